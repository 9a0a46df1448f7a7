#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/posix_io.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "ordinary_file_rights.h"
#include "spreadsheet_dbf.h"
#include "source_tree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;

namespace {

QString sourceDir()
{
    return vexo::test::sourceTree();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString fixture(const QString &name)
{
    return sourceDir() + QStringLiteral("/tests/platform/fixtures/") + name;
}

// The problem file's 25 fields: the widest structure the program writes.
DbfStructure problemStructure()
{
    const QList<std::pair<const char *, int>> c = {
        {"YMADI", 25},   {"YMFIAT", 11},  {"YMSABIT", 12}, {"YMALTLIM", 12}, {"YMUSTLIM", 12}, {"YMKCOZUM", 12},
        {"YMSTOKVY", 1}, {"BMADI", 15},   {"BMBIRIM", 11}, {"BMSABIT", 11},  {"BMALTLIM", 11}, {"BMUSTLIM", 11},
        {"BMKCOZUM", 11}, {"BMADIA", 15}, {"BMADIB", 15},  {"OSABIT", 11},   {"OALTLIM", 11},  {"OUSTLIM", 11},
        {"OKCOZUM", 11}, {"GADI", 15},    {"GSABIT", 11},  {"GALTLIM", 11},  {"GUSTLIM", 11},  {"GKCOZUM", 11},
        {"YMBMAT", 1020}};
    DbfStructure s;
    for (const auto &[name, width] : c)
        s.append({QString::fromLatin1(name), QString::fromLatin1(name) == u"YMSTOKVY" ? u'L' : u'C', width, 0});
    return s;
}

DbfStructure smallStructure()
{
    return {{QStringLiteral("AD"), u'C', 10, 0},
            {QStringLiteral("KOD"), u'N', 5, 0},
            {QStringLiteral("FIYAT"), u'N', 8, 2},
            {QStringLiteral("STOK"), u'L', 1, 0},
            {QStringLiteral("TARIH"), u'D', 8, 0}};
}

class DbfTableTest : public ::testing::Test
{
protected:
    void SetUp() override { DbfTable::setDeleted(false); }
    void TearDown() override { DbfTable::setDeleted(false); }

    QString create(const QString &name, const DbfStructure &s)
    {
        const QString path = dir.filePath(name);
        DbfFileSpec spec(path);
        EXPECT_TRUE(spec.create(s)) << (spec.status() ? spec.status()->text().toStdString() : "");
        return path;
    }

    // A table with the given names in field AD, KOD = record number.
    QString filled(const QStringList &names)
    {
        const QString path = create(QStringLiteral("T.DBF"), smallStructure());
        DbfTable t(path, false, false);
        for (const QString &n : names) {
            EXPECT_TRUE(t.append());
            EXPECT_TRUE(t.fieldPut(QStringLiteral("AD"), n));
            EXPECT_TRUE(t.fieldPut(QStringLiteral("KOD"), double(t.recNo())));
        }
        t.close();
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(DbfTableTest, WideFieldTableMatchesThePublishedLayoutAndRoundTrips)
{
    const QString path = create(QStringLiteral("P.VKD"), problemStructure());
    QByteArray bytes = readBytes(path);
    const int headerLength = 32 + 32 * 25 + 1;
    ASSERT_EQ(bytes.size(), headerLength + 1);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    EXPECT_EQ(p[0], 0x03);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 4), 0u);
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 8), headerLength);
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 10), 1309);
    EXPECT_EQ(p[32 + 24 * 32 + 16], 252); // YMBMAT: low byte of 1020 ...
    EXPECT_EQ(p[32 + 24 * 32 + 17], 3);   // ... and its high byte in the decimal count
    EXPECT_EQ(p[headerLength - 1], 0x0D);
    EXPECT_EQ(p[headerLength], 0x1A);

    const QString matrix = QStringLiteral("      1.0000,").repeated(78) + QStringLiteral("Şİğüöç");
    ASSERT_EQ(matrix.size(), 1020);
    {
        DbfTable t(path, true, false);
        ASSERT_FALSE(t.status());
        EXPECT_EQ(t.dbStruct(), problemStructure());
        EXPECT_EQ(t.fCount(), 25);
        ASSERT_TRUE(t.append());
        EXPECT_TRUE(t.fieldPut(QStringLiteral("YMADI"), QStringLiteral("Arpa Ğİ")));
        EXPECT_TRUE(t.fieldPut(QStringLiteral("YMSTOKVY"), true));
        EXPECT_TRUE(t.fieldPut(25, matrix + QStringLiteral("kesilir")));
        EXPECT_TRUE(t.commit());
    }
    bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), headerLength + 1309 + 1);
    EXPECT_EQ(bytes.at(bytes.size() - 1), '\x1A');
    DbfTable t(path, true, true);
    ASSERT_FALSE(t.status());
    EXPECT_EQ(t.lastRec(), 1u);
    EXPECT_EQ(t.fieldGet(QStringLiteral("YMADI")).toString(), QStringLiteral("Arpa Ğİ").leftJustified(25));
    EXPECT_EQ(t.fieldGet(QStringLiteral("YMBMAT")).toString(), matrix);
    EXPECT_EQ(t.fieldGet(QStringLiteral("YMSTOKVY")).toBool(), true);
    EXPECT_EQ(t.fieldGet(QStringLiteral("BMADI")).toString(), QString(15, u' '));
}

TEST_F(DbfTableTest, ValuesAreCutPaddedAndTypedAsTheFieldSays)
{
    const QString path = create(QStringLiteral("V.DBF"), smallStructure());
    DbfTable t(path, false, false);
    ASSERT_TRUE(t.append());
    // A fresh record is blank: blanks, zero, false, no date.
    EXPECT_EQ(t.fieldGet(1).toString(), QString(10, u' '));
    EXPECT_EQ(t.fieldGet(2).toDouble(), 0.0);
    EXPECT_EQ(t.fieldGet(4).toBool(), false);
    EXPECT_TRUE(t.fieldGet(5).toDate().isNull());

    EXPECT_TRUE(t.fieldPut(QStringLiteral("ad"), QStringLiteral("ÇOK UZUN BİR AD")));
    EXPECT_EQ(t.fieldGet(QStringLiteral("AD")).toString(), QStringLiteral("ÇOK UZUN B"));
    EXPECT_TRUE(t.fieldPut(QStringLiteral("FIYAT"), 12.34));
    EXPECT_DOUBLE_EQ(t.fieldGet(QStringLiteral("FIYAT")).toDouble(), 12.34);
    EXPECT_TRUE(t.fieldPut(QStringLiteral("FIYAT"), 0.1 + 0.2)); // the last bits of a double are no decimals
    EXPECT_EQ(t.fieldGet(QStringLiteral("FIYAT")).toDouble(), 0.3);
    // A number the field's decimals cannot hold is refused, never rounded, and the field keeps its value.
    EXPECT_FALSE(t.fieldPut(QStringLiteral("FIYAT"), 12.345));
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->code, DbfErrorCode::DataDecimals);
    EXPECT_EQ(t.status()->description, QStringLiteral("FIYAT (N 8,2): 12.345"));
    EXPECT_FALSE(t.fieldPut(QStringLiteral("KOD"), QStringLiteral("   12.5000")));
    EXPECT_EQ(t.status()->description, QStringLiteral("KOD (N 5,0): 12.5000"));
    EXPECT_EQ(t.fieldGet(QStringLiteral("FIYAT")).toDouble(), 0.3);
    EXPECT_TRUE(t.fieldPut(QStringLiteral("FIYAT"), QStringLiteral(" 7.5 ")));
    EXPECT_DOUBLE_EQ(t.fieldGet(QStringLiteral("FIYAT")).toDouble(), 7.5);
    EXPECT_TRUE(t.fieldPut(QStringLiteral("KOD"), -4321));
    EXPECT_EQ(t.fieldGet(2).typeId(), QMetaType::Double);
    EXPECT_EQ(t.fieldGet(2).toDouble(), -4321.0);

    // A number wider than the field, or no number at all, is refused and the field keeps its value.
    EXPECT_FALSE(t.fieldPut(QStringLiteral("KOD"), 123456));
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->code, DbfErrorCode::DataWidth);
    EXPECT_FALSE(t.fieldPut(QStringLiteral("KOD"), QStringLiteral("abc")));
    EXPECT_EQ(t.status()->code, DbfErrorCode::DataType);
    EXPECT_EQ(t.fieldGet(2).toDouble(), -4321.0);

    EXPECT_TRUE(t.fieldPut(QStringLiteral("STOK"), true));
    EXPECT_TRUE(t.fieldPut(QStringLiteral("TARIH"), QDate(2026, 2, 28)));
    EXPECT_FALSE(t.fieldPut(QStringLiteral("YOK"), 1));
    EXPECT_EQ(t.status()->code, DbfErrorCode::NoField);
    EXPECT_FALSE(t.fieldGet(QStringLiteral("YOK")).isValid());
    EXPECT_EQ(t.fieldPos(QStringLiteral("YOK")), 0);
    EXPECT_EQ(t.fieldName(3), QStringLiteral("FIYAT"));
    t.close();

    const QByteArray bytes = readBytes(path);
    const QByteArray rec = bytes.mid(32 + 5 * 32 + 1, 1 + 10 + 5 + 8 + 1 + 8);
    EXPECT_EQ(rec, QByteArray(" \xC7OK UZUN B-4321    7.50T20260228"));
    DbfTable r(path, true, true);
    EXPECT_EQ(r.fieldGet(4).toBool(), true);
    EXPECT_EQ(r.fieldGet(5).toDate(), QDate(2026, 2, 28));
}

TEST_F(DbfTableTest, HeaderCountAndDateAreOnDiskAfterEveryAppendAndCommit)
{
    const QString path = create(QStringLiteral("H.DBF"), smallStructure());
    QByteArray head = readBytes(path);
    head[1] = 80; // an old date, so the rewrite shows
    writeBytes(path, head);
    DbfTable t(path, true, false);
    for (quint32 n = 1; n <= 3; ++n) {
        ASSERT_TRUE(t.append());
        const QByteArray b = readBytes(path);
        const auto *p = reinterpret_cast<const uchar *>(b.constData());
        EXPECT_EQ(qFromLittleEndian<quint32>(p + 4), n);
        const QDate today = QDate::currentDate();
        EXPECT_EQ(QDate(1900 + p[1], p[2], p[3]), today);
        EXPECT_EQ(b.size(), 32 + 5 * 32 + 1 + qsizetype(n) * 33 + 1);
        EXPECT_EQ(b.back(), '\x1A');
    }
    ASSERT_TRUE(t.fieldPut(1, QStringLiteral("son")));
    EXPECT_TRUE(t.commit());
    EXPECT_EQ(readBytes(path).mid(32 + 5 * 32 + 1 + 2 * 33 + 1, 10), QByteArray("son       "));
}

TEST_F(DbfTableTest, NavigationFollowsRecordOrderWithEofAndBof)
{
    const QString path = filled({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    DbfTable t(path, true, true);
    ASSERT_FALSE(t.status());
    EXPECT_EQ(t.recNo(), 1u);
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.lastRec(), 3u);
    QStringList seen;
    for (bool more = t.goTop(); more && !t.eof(); more = t.skip())
        seen << t.fieldGet(1).toString().trimmed();
    EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(t.recNo(), 4u);
    EXPECT_EQ(t.fieldGet(1).toString(), QString(10, u' ')); // past the end every field is blank
    EXPECT_TRUE(t.skip(-1));
    EXPECT_EQ(t.recNo(), 3u);
    EXPECT_TRUE(t.goTo(2));
    EXPECT_EQ(t.fieldGet(QStringLiteral("KOD")).toDouble(), 2.0);
    EXPECT_TRUE(t.skip(-5));
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1u);
    EXPECT_TRUE(t.goTo(99));
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 4u);
    EXPECT_TRUE(t.goBottom());
    EXPECT_EQ(t.recNo(), 3u);

    const QString empty = create(QStringLiteral("E.DBF"), smallStructure());
    DbfTable e(empty, true, true);
    ASSERT_FALSE(e.status());
    EXPECT_TRUE(e.eof());
    EXPECT_EQ(e.recNo(), 1u);
    EXPECT_EQ(e.lastRec(), 0u);
}

TEST_F(DbfTableTest, DeletedRecordsAreMarkedHiddenOnRequestAndPackedAway)
{
    const QString path = filled({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    DbfTable t(path, false, false);
    EXPECT_TRUE(t.goTo(2));
    EXPECT_TRUE(t.deleteRecord());
    EXPECT_TRUE(t.deleted());
    EXPECT_FALSE(DbfTable::setDeleted(true));
    QStringList seen;
    for (bool more = t.goTop(); more && !t.eof(); more = t.skip())
        seen << t.fieldGet(1).toString().trimmed();
    EXPECT_EQ(seen, (QStringList{"a", "c"}));
    EXPECT_TRUE(DbfTable::setDeleted(false));
    EXPECT_TRUE(t.goTop());
    EXPECT_TRUE(t.skip());
    EXPECT_EQ(t.recNo(), 2u); // visible again

    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    const ino_t before = st.st_ino;
    ASSERT_TRUE(t.pack());
    EXPECT_EQ(t.lastRec(), 2u);
    EXPECT_EQ(t.recNo(), 1u);
    EXPECT_TRUE(t.goTo(2));
    EXPECT_EQ(t.fieldGet(1).toString().trimmed(), QStringLiteral("c"));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_NE(st.st_ino, before); // a new file took the old one's name
    EXPECT_EQ(readBytes(path).size(), 32 + 5 * 32 + 1 + 2 * 33 + 1);
    // The packed file is still held exclusively.
    DbfTable other(path, true, true);
    ASSERT_TRUE(other.status());
    EXPECT_EQ(other.status()->code, DbfErrorCode::Locked);
    EXPECT_TRUE(t.append()); // and still ours to write
    EXPECT_EQ(t.recNo(), 3u);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".T.DBF")).isEmpty());
}

// A table opened through a link is packed into the file the link names: the link stays a link, and
// the file it names holds the packed records.
TEST_F(DbfTableTest, APackThroughALinkPacksTheFileTheLinkNames)
{
    const QString path = filled({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const QString link = dir.filePath(QStringLiteral("LINK.DBF"));
    ASSERT_EQ(::symlink(QFile::encodeName(QFileInfo(path).fileName()).constData(), QFile::encodeName(link).constData()), 0);
    {
        DbfTable t(link, false, false);
        ASSERT_TRUE(t.isOpen());
        ASSERT_TRUE(t.goTo(2));
        ASSERT_TRUE(t.deleteRecord());
        ASSERT_TRUE(t.pack());
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(path).absoluteFilePath());
    DbfTable packed(path, true, true);
    ASSERT_TRUE(packed.isOpen());
    EXPECT_EQ(packed.lastRec(), 2u);
    ASSERT_TRUE(packed.goTo(2));
    EXPECT_EQ(packed.fieldGet(1).toString().trimmed(), QStringLiteral("c"));
}

TEST_F(DbfTableTest, PackNeedsTheTableExclusive)
{
    const QString path = filled({QStringLiteral("a")});
    DbfTable t(path, true, false);
    EXPECT_FALSE(t.pack());
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->code, DbfErrorCode::Exclusive);
}

TEST_F(DbfTableTest, AppendDbCopiesEveryRecordByFieldName)
{
    const QString src = create(QStringLiteral("S.DBF"),
                               {{QStringLiteral("FIYAT"), u'N', 8, 2}, {QStringLiteral("AD"), u'C', 15, 0},
                                {QStringLiteral("FAZLA"), u'C', 4, 0}});
    {
        DbfTable s(src, false, false);
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(s.append());
            ASSERT_TRUE(s.fieldPut(1, i * 1.25));
            ASSERT_TRUE(s.fieldPut(2, QStringLiteral("Kaynak kaydı %1").arg(i)));
            ASSERT_TRUE(s.fieldPut(3, QStringLiteral("xx")));
        }
        EXPECT_TRUE(s.goTo(2));
        ASSERT_TRUE(s.deleteRecord());
    }
    const QString dst = filled({QStringLiteral("önceki")});
    DbfTable s(src, true, true);
    DbfTable d(dst, false, false);
    ASSERT_TRUE(d.appendDb(s));
    EXPECT_EQ(d.lastRec(), 4u); // deleted records come along while they are visible
    EXPECT_TRUE(d.goTo(4));
    EXPECT_EQ(d.fieldGet(QStringLiteral("AD")).toString(), QStringLiteral("Kaynak kay"));
    EXPECT_DOUBLE_EQ(d.fieldGet(QStringLiteral("FIYAT")).toDouble(), 3.75);
    EXPECT_EQ(d.fieldGet(QStringLiteral("KOD")).toDouble(), 0.0); // missing in the source: blank
    EXPECT_TRUE(d.goTo(1));
    EXPECT_EQ(d.fieldGet(QStringLiteral("AD")).toString().trimmed(), QStringLiteral("önceki"));
}

struct LockCase
{
    bool firstShared, firstReadOnly, secondShared, secondReadOnly, secondOpens;
};

TEST_F(DbfTableTest, SecondOpenerIsRefusedExactlyWhenTheModesClash)
{
    const QString path = filled({QStringLiteral("a")});
    const LockCase cases[] = {
        {true, false, true, false, true},  {true, true, true, true, true},   {true, false, true, true, true},
        {true, false, false, false, false}, {true, true, false, true, false}, {false, false, true, true, false},
        {false, true, true, false, false},  {false, false, false, false, false},
    };
    for (const LockCase &c : cases) {
        DbfTable first(path, c.firstShared, c.firstReadOnly);
        ASSERT_FALSE(first.status());
        DbfTable second(path, c.secondShared, c.secondReadOnly);
        EXPECT_EQ(!second.status(), c.secondOpens) << c.firstShared << c.firstReadOnly << c.secondShared;
        if (second.status()) {
            EXPECT_EQ(second.status()->code, DbfErrorCode::Locked);
            EXPECT_FALSE(second.status()->text().isEmpty());
            EXPECT_FALSE(second.isOpen());
        }
        first.close();
        second.close();
        DbfTable third(path, false, false); // every lock went with the close
        EXPECT_FALSE(third.status());
    }
}

TEST_F(DbfTableTest, ReadOnlyTableRefusesEveryWriteAndLeavesTheFile)
{
    const QString path = filled({QStringLiteral("a"), QStringLiteral("b")});
    const QByteArray before = readBytes(path);
    DbfTable t(path, false, true);
    ASSERT_FALSE(t.status());
    EXPECT_FALSE(t.fieldPut(1, QStringLiteral("x")));
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->code, DbfErrorCode::ReadOnly);
    EXPECT_FALSE(t.append());
    EXPECT_FALSE(t.deleteRecord());
    EXPECT_FALSE(t.pack());
    EXPECT_EQ(t.status()->code, DbfErrorCode::ReadOnly);
    t.close();
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(DbfTableTest, MissingFileAndWriteProtectedFileGiveAStatus)
{
    DbfTable missing(dir.filePath(QStringLiteral("YOK.DBF")), true, false);
    ASSERT_TRUE(missing.status());
    EXPECT_EQ(missing.status()->code, DbfErrorCode::NoFile);
    EXPECT_EQ(missing.status()->caption, QStringLiteral("Dosya bulunamadı"));
    EXPECT_FALSE(missing.append());

    const QString path = filled({QStringLiteral("a")});
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, readable));
    {
        // The superuser writes through permissions: the opens run with an ordinary user's file rights.
        test::OrdinaryFileRights user;
        DbfTable rw(path, true, false);
        ASSERT_TRUE(rw.status());
        EXPECT_EQ(rw.status()->code, DbfErrorCode::Access);
        DbfTable ro(path, true, true);
        EXPECT_FALSE(ro.status());
        EXPECT_EQ(ro.lastRec(), 1u);
    }
    // Given its write permission back, the file opens for writing again.
    ASSERT_TRUE(QFile::setPermissions(path, readable | QFileDevice::WriteOwner));
    DbfTable rw(path, true, false);
    EXPECT_FALSE(rw.status());
    EXPECT_TRUE(rw.append());
}

TEST_F(DbfTableTest, NameDifferingOnlyInCaseOpensTheExistingFile)
{
    create(QStringLiteral("MATNRC6.DBF"), smallStructure());
    DbfTable t(dir.filePath(QStringLiteral("matnrc6.dbf")), true, true);
    EXPECT_FALSE(t.status());
    EXPECT_EQ(t.label(), QStringLiteral("MATNRC6.DBF"));
}

// Each case spoils a good two-record file; the table must be refused without a change to the file.
TEST_F(DbfTableTest, DamagedFilesAreRefusedAndLeftUntouched)
{
    const QByteArray good = readBytes(filled({QStringLiteral("a"), QStringLiteral("b")}));
    const int hl = 32 + 5 * 32 + 1;
    auto with = [&](auto change) {
        QByteArray b = good;
        change(b);
        return b;
    };
    auto put16 = [](QByteArray &b, int at, int v) { qToLittleEndian<quint16>(quint16(v), b.data() + at); };
    auto put32 = [](QByteArray &b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); };
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty file", QByteArray()},
        {"header cut short", good.left(20)},
        {"descriptors cut short", good.left(100)},
        {"unknown version", with([](QByteArray &b) { b[0] = 0x04; })},
        {"header length beyond the file", with([&](QByteArray &b) { put16(b, 8, 60000); })},
        {"header length too small", with([&](QByteArray &b) { put16(b, 8, 10); })},
        {"header length one short", with([&](QByteArray &b) { put16(b, 8, hl - 1); })},
        {"record length too long", with([&](QByteArray &b) { put16(b, 10, 40); })},
        {"record length too short", with([&](QByteArray &b) { put16(b, 10, 20); })},
        {"no terminator", with([&](QByteArray &b) { b[hl - 1] = 'X'; })},
        {"width 0", with([](QByteArray &b) { b[32 + 16] = 0; })},
        {"empty field name", with([](QByteArray &b) { b[32] = 0; })},
        {"more records than the file holds", with([&](QByteArray &b) { put32(b, 4, 3); })},
        {"huge record count", with([&](QByteArray &b) { put32(b, 4, 0xFFFFFFFFu); })},
    };
    for (const auto &[what, bytes] : cases) {
        const QString path = dir.filePath(QStringLiteral("BOZUK.DBF"));
        writeBytes(path, bytes);
        for (const bool readOnly : {true, false}) {
            DbfTable t(path, false, readOnly);
            ASSERT_TRUE(t.status()) << what;
            EXPECT_EQ(t.status()->code, DbfErrorCode::Corrupt) << what;
            EXPECT_FALSE(t.status()->description.isEmpty()) << what;
            EXPECT_FALSE(t.isOpen());
            EXPECT_FALSE(t.append());
            EXPECT_FALSE(t.fieldGet(1).isValid());
            t.close();
        }
        EXPECT_EQ(readBytes(path), bytes) << what;
    }
}

// What follows the records a header counts. A writer that stopped after appending records but before
// counting them leaves whole records past the count: read with the count, they would be lost to the
// next save, so the file is refused in every mode, naming both counts, and left as it was (a count of
// 0 included, which would read as an empty table). The 0x1A end mark right after the counted records
// ends the table, and so does one at the start of a later record: what follows it (zero bytes, blanks
// or more end marks, as tools pad and crashed file systems leave) is no record, and such a file reads,
// takes appends and opens again. Without the mark the file may end right after the records, or with
// bytes too few for a record (a record cut short is none); a whole record's bytes are a record, even
// zeros.
TEST_F(DbfTableTest, RecordsPastTheHeadersCountAreRefusedAndPaddingAfterTheEndMarkIsNoRecord)
{
    const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const QByteArray good = readBytes(filled(names));
    const int hl = 32 + 5 * 32 + 1;
    const int rl = 1 + 10 + 5 + 8 + 1 + 8;
    ASSERT_EQ(good.size(), hl + 3 * rl + 1);
    // The header counting `count`, the first `kept` records, then `tail`.
    auto file = [&](quint32 count, int kept, const QByteArray &tail) {
        QByteArray b = good.left(hl + kept * rl) + tail;
        qToLittleEndian<quint32>(count, b.data() + 4);
        return b;
    };
    const QByteArray mark("\x1A", 1);
    const struct
    {
        const char *what;
        QByteArray bytes;
        qint64 count; // the records read
        qint64 held;  // more than count: refused
    } cases[] = {
        {"three counted, end mark", file(3, 3, mark), 3, 3},
        {"three counted, no end mark", file(3, 3, {}), 3, 3},
        {"end mark, then 1,310 zero bytes", file(3, 3, mark + QByteArray(1310, '\0')), 3, 3},
        {"end mark, then two records' worth of blanks", file(3, 3, mark + QByteArray(2 * rl, ' ')), 3, 3},
        {"a record's worth of end marks", file(3, 3, QByteArray(rl, '\x1A')), 3, 3},
        {"no end mark, a record cut short", file(3, 3, QByteArray(rl - 1, ' ')), 3, 3},
        {"none counted, end mark first, then padding", file(0, 0, mark + QByteArray(2 * rl, '\0')), 0, 0},
        {"none counted, three held", file(0, 3, mark), 0, 3},
        {"none counted, three held, no end mark", file(0, 3, {}), 0, 3},
        {"none counted, three held, then end mark and padding", file(0, 3, mark + QByteArray(1310, '\0')), 0, 3},
        {"two counted, three held", file(2, 3, mark), 2, 3},
        {"three counted, a record of blanks after them, no end mark", file(3, 3, QByteArray(rl, ' ') + mark), 3, 4},
        // No record starts with a zero byte: zeros where a record would start are padding.
        {"none counted, two records' worth of zero bytes, no end mark", file(0, 0, QByteArray(2 * rl, '\0')), 0, 0},
        {"three counted, a record's worth of zero bytes and more, no end mark", file(3, 3, QByteArray(rl + 7, '\0')), 3, 3},
        {"two counted, three held, then zero bytes", file(2, 3, QByteArray(2 * rl, '\0')), 2, 3},
    };
    const QString path = dir.filePath(QStringLiteral("UZUN.DBF"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.bytes);
        if (c.held > c.count) {
            const QString why = dbfMiscountText(c.count, c.held);
            EXPECT_TRUE(why.startsWith(QStringLiteral("Dosyanın başlığında %1 kayıt sayılı, dosyada %2 kayıt var")
                                           .arg(c.count)
                                           .arg(c.held)))
                << why.toStdString();
            for (const auto &[shared, readOnly] : {std::pair{true, false}, {false, false}, {true, true}}) {
                DbfTable t(path, shared, readOnly);
                ASSERT_TRUE(t.status());
                EXPECT_EQ(t.status()->code, DbfErrorCode::Corrupt);
                EXPECT_TRUE(t.status()->description.endsWith(why)) << t.status()->text().toStdString();
                EXPECT_FALSE(t.isOpen());
            }
            EXPECT_EQ(readBytes(path), c.bytes);
            continue;
        }
        {
            DbfTable t(path, true, false);
            ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
            EXPECT_EQ(t.lastRec(), quint32(c.count));
            EXPECT_EQ(t.recordsInFile(), c.count);
            QStringList seen;
            for (bool more = t.goTop(); more && !t.eof(); more = t.skip())
                seen << t.fieldGet(QStringLiteral("AD")).toString().trimmed();
            EXPECT_EQ(seen, names.first(c.count));
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("yeni")));
            EXPECT_EQ(t.recNo(), c.count + 1);
        }
        DbfTable again(path, true, true);
        ASSERT_FALSE(again.status()) << again.status()->text().toStdString();
        EXPECT_EQ(again.lastRec(), quint32(c.count + 1));
        EXPECT_TRUE(again.goBottom());
        EXPECT_EQ(again.fieldGet(QStringLiteral("AD")).toString().trimmed(), QStringLiteral("yeni"));
    }
}

// A record that is no record is damage, not an end. A power cut can leave the last blocks of a file as
// zero bytes with its size intact: read as blank or as the end, the records there would be dropped by
// the next save. A counted record whose deletion flag is neither blank nor '*', or in which zero bytes
// begin that run on past it, refuses the open in every mode, naming the file and the record, and the
// file stays as it was; a record that turns so after the open is a read error of the move that meets
// it. A table any of whose records pads a text with blanks is a writer's that pads with blanks, as the
// program does: a zero byte in any record's text is damage there, wherever its run ends (inside a
// field, at a field's end, at the record's end with the end mark after it, from inside the last
// record to the file's end), but for whole fields zero bytes from the first byte of one to the last of
// another with a byte that is no zero on each side, its writer's empty values (nothing after the last
// record is no side). A table padded with zero bytes throughout (a record holding zero bytes
// only as the padding of its fields, with a record or the end mark after it, shows its writer) opens
// with and without the mark, as before. A table of one record shows its writer only with the end mark
// after it. Zero bytes in the binary fields of other writers are data.
TEST_F(DbfTableTest, ARecordThatIsNoRecordRefusesTheOpenNamingIt)
{
    const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                               QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")};
    const QByteArray good = readBytes(filled(names));
    const QByteArray single = readBytes(filled(names.first(1)));
    const int hl = 32 + 5 * 32 + 1;
    const int rl = 1 + 10 + 5 + 8 + 1 + 8;
    ASSERT_EQ(good.size(), hl + 6 * rl + 1);
    auto at = [&](int record, int offset = 0) { return hl + (record - 1) * rl + offset; };
    auto zeroedFrom = [](const QByteArray &b, int from) { return b.left(from) + QByteArray(b.size() - from, '\0'); };
    auto with = [&](int from, const QByteArray &bytes, QByteArray b) {
        b.replace(from, bytes.size(), bytes);
        return b;
    };
    // As a writer that pads texts with zero bytes leaves it: each name followed by nine.
    auto zeroPadded = [&](QByteArray b) {
        for (int record = 1; hl + record * rl <= b.size(); ++record)
            b.replace(at(record, 2), 9, QByteArray(9, '\0'));
        return b;
    };
    const QByteArray dateOfZeros(8, '\0'); // the record's last field
    const QByteArray noMark = good.chopped(1);
    // Another writer's table with a binary integer field, each record holding 256 (bytes 00 01 00 00).
    auto withInteger = [](int records) {
        DbfHeader h = DbfHeader::forStructure({{QStringLiteral("AD"), u'C', 10, 0}, {QStringLiteral("SAYI"), u'I', 4, 0}});
        h.recordCount = quint32(records);
        QByteArray b = h.bytes();
        for (int record = 0; record < records; ++record)
            b += QByteArray(" ") + char('a' + record) + QByteArray(9, ' ') + QByteArray("\0\x01\0\0", 4);
        return b + "\x1A";
    };
    const struct
    {
        const char *what;
        QByteArray bytes;
        int damaged; // 0: opens with every record
        int records = 6;
    } cases[] = {
        {"the last two records zero bytes, the size intact", zeroedFrom(good, at(5)), 5},
        {"zero bytes from inside the fourth record on", zeroedFrom(good, at(4, 12)), 4},
        {"zero bytes from inside the last record on", zeroedFrom(good, at(6, 20)), 6},
        {"a record of zero bytes before the end", with(at(3), QByteArray(rl, '\0'), good), 3},
        {"a deletion flag that is neither blank nor *", with(at(2), "X", good), 2},
        {"a zero flag, the rest of the record as written", with(at(6), QByteArray(1, '\0'), good), 6},
        // One field zero bytes from its first byte to its last, a byte that is no zero on each side of
        // it (here the logical before it and the next record's flag or the end mark after it): an empty
        // date as some writers store it.
        {"the last record's last field zero bytes, the end mark after it", with(at(6, rl - 8), dateOfZeros, good), 0},
        {"a middle record's last field zero bytes", with(at(3, rl - 8), dateOfZeros, good), 0},
        // So are whole fields side by side: an empty logical beside an empty date.
        {"a middle record's logical and date zero bytes", with(at(3, rl - 9), QByteArray(9, '\0'), good), 0},
        // The other records pad their texts with blanks: zero bytes are damage wherever their run ends,
        // but for whole fields between bytes that are no zero.
        {"a middle record's logical and date zero bytes from the number's last byte",
         with(at(3, rl - 10), QByteArray(10, '\0'), good), 3},
        {"a middle record's text and number zero bytes from the text's second byte",
         with(at(3, 2), QByteArray(9 + 5, '\0'), good), 3},
        {"a middle record's numbers and logical zero bytes, and the date's first bytes",
         with(at(3, 11), QByteArray(5 + 8 + 1 + 3, '\0'), good), 3},
        {"a middle record's date zero bytes from its second byte", with(at(3, rl - 7), QByteArray(7, '\0'), good), 3},
        {"a record's date and the next record's flag zero bytes", with(at(3, rl - 8), QByteArray(9, '\0'), good), 3},
        {"the last record's date and the end mark zero bytes", with(at(6, rl - 8), QByteArray(9, '\0'), good), 6},
        {"a text padded with zero bytes", with(at(2, 2), QByteArray(9, '\0'), good), 2},
        {"zero bytes from inside the last record to its end, the end mark after it",
         with(at(6, 5), QByteArray(rl - 5, '\0'), good), 6},
        {"zero bytes from inside a middle record to its end", with(at(4, 5), QByteArray(rl - 5, '\0'), good), 4},
        {"the same in the first record, a writer padding with zero bytes after it",
         with(at(1, 5), QByteArray(rl - 5, '\0'), zeroPadded(good)), 0},
        {"the same in the last record, a writer padding with zero bytes, end mark",
         with(at(6, 5), QByteArray(rl - 5, '\0'), zeroPadded(good)), 0},
        {"the end mark a zero byte", with(at(7), QByteArray(1, '\0'), good), 0},
        // Without the end mark nothing follows the last record: its zero bytes show no padding writer.
        {"no end mark, zero bytes from inside the last record on", zeroedFrom(noMark, at(6, 20)), 6},
        {"no end mark, the last record zero bytes after its flag", zeroedFrom(noMark, at(6, 1)), 6},
        {"no end mark, the last record's last field zero bytes", with(at(6, rl - 8), dateOfZeros, noMark), 6},
        {"zero bytes inside a record's text, blanks after them", with(at(3, 3), QByteArray(5, '\0'), good), 3},
        {"zero bytes inside a record's number, its digit after them", with(at(4, 11), QByteArray(3, '\0'), good), 4},
        {"the same without the end mark", with(at(4, 11), QByteArray(3, '\0'), noMark), 4},
        {"a zeroed stretch inside a record, and the last one cut", zeroedFrom(with(at(2, 3), QByteArray(4, '\0'), noMark), at(6, 20)), 2},
        {"one record, zero bytes from inside it on, no end mark", zeroedFrom(single.chopped(1), at(1, 12)), 1, 1},
        {"one record, zero bytes from inside it on, the end mark a zero byte", zeroedFrom(single, at(1, 12)), 1, 1},
        {"a writer padding with zero bytes, end mark", zeroPadded(good), 0},
        {"a writer padding with zero bytes, no end mark", zeroPadded(noMark), 0},
        {"a writer padding with zero bytes, its dates zero bytes too", with(at(6, rl - 8), dateOfZeros, zeroPadded(noMark)), 0},
        {"a writer padding with zero bytes, zero bytes from inside the last record on",
         zeroedFrom(zeroPadded(good), at(6, 20)), 6},
        {"one record padded with zero bytes, end mark", zeroPadded(single), 0, 1},
        {"one record padded with zero bytes, no end mark", zeroPadded(single.chopped(1)), 1, 1},
        {"zero bytes in another writer's binary field", withInteger(2), 0, 2},
    };
    const QString path = dir.filePath(QStringLiteral("KESIK.DBF"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.bytes);
        for (const auto &[shared, readOnly] : {std::pair{true, false}, {false, false}, {true, true}}) {
            DbfTable t(path, shared, readOnly);
            if (c.damaged == 0) {
                ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
                QStringList seen;
                EXPECT_TRUE(t.forEachRecord([&] {
                    seen << t.fieldGet(QStringLiteral("AD")).toString().trimmed();
                    return true;
                }));
                EXPECT_EQ(seen, names.first(c.records));
                continue;
            }
            ASSERT_TRUE(t.status());
            EXPECT_FALSE(t.isOpen());
            EXPECT_EQ(t.status()->code, DbfErrorCode::Corrupt);
            EXPECT_EQ(t.status()->description, QStringLiteral("KESIK.DBF: ") + dbfDamagedRecordText(c.damaged));
            EXPECT_TRUE(t.status()->text().contains(QStringLiteral("kayıt %1 bozuk").arg(c.damaged)));
        }
        EXPECT_EQ(readBytes(path), c.bytes);
    }

    // Zero bytes written over a record after the open: the move that meets it fails, and is no end.
    writeBytes(path, good);
    DbfTable t(path, true, true);
    ASSERT_FALSE(t.status());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(at(4)));
        ASSERT_EQ(f.write(QByteArray(2 * rl, '\0')), 2 * rl);
    }
    ASSERT_TRUE(t.goTo(3));
    EXPECT_FALSE(t.skip());
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.recNo(), 4u);
    ASSERT_TRUE(t.readError());
    EXPECT_EQ(t.readError()->code, DbfErrorCode::Corrupt);
    EXPECT_EQ(t.readError()->description, QStringLiteral("KESIK.DBF: ") + dbfDamagedRecordText(4));
    EXPECT_FALSE(t.skip()) << "the next record is no record either";
    EXPECT_EQ(t.recNo(), 5u);
    EXPECT_TRUE(t.skip());
    EXPECT_EQ(t.fieldGet(QStringLiteral("AD")).toString().trimmed(), QStringLiteral("f"));
    EXPECT_EQ(t.readError()->description, QStringLiteral("KESIK.DBF: ") + dbfDamagedRecordText(4)) << "the first kept";
}

// Whole fields zero bytes from the first byte of one to the last of another, one field or several
// side by side, with a byte that is no zero on each side (the deletion flag before the first field;
// the next record's flag or the end mark after the last), are how several writers that pad their
// texts with blanks store an empty text, number, logical or date: the table opens, those fields read
// as empty and the others as written, and the table stays a blank-padding writer's, every record's
// fields so included: what the program writes into it is padded with blanks, the empty values it did
// not touch stay as they were, and the table opens again after a dated record is added.
TEST_F(DbfTableTest, WholeFieldsOfZeroBytesBetweenSoundBytesAreTheirWritersEmptyValues)
{
    const QString written = create(QStringLiteral("T.DBF"), smallStructure());
    {
        DbfTable t(written, false, false);
        for (int record = 1; record <= 3; ++record) {
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("ad%1").arg(record)));
            ASSERT_TRUE(t.fieldPut(QStringLiteral("KOD"), double(record)));
            ASSERT_TRUE(t.fieldPut(QStringLiteral("FIYAT"), 1.25 * record));
            ASSERT_TRUE(t.fieldPut(QStringLiteral("STOK"), true));
            ASSERT_TRUE(t.fieldPut(QStringLiteral("TARIH"), QDate(2024, 5, record)));
        }
    }
    const QByteArray good = readBytes(written);
    const int hl = 32 + 5 * 32 + 1;
    const int rl = 1 + 10 + 5 + 8 + 1 + 8;
    ASSERT_EQ(good.size(), hl + 3 * rl + 1);
    const QList<int> offsets = {1, 11, 16, 24, 25};
    const auto zeroed = [&](QByteArray bytes, int record, int field) {
        const int width = smallStructure().at(field).width;
        return bytes.replace(hl + (record - 1) * rl + offsets[field], width, QByteArray(width, '\0'));
    };
    const QByteArray everyDate = zeroed(zeroed(zeroed(good, 1, 4), 2, 4), 3, 4);
    const auto zeroedFields = [&](QByteArray bytes, const QList<int> &records, const QList<int> &fields) {
        for (const int record : records) {
            for (const int field : fields)
                bytes = zeroed(bytes, record, field);
        }
        return bytes;
    };
    const struct
    {
        const char *what;
        QByteArray bytes;
        QList<std::pair<int, int>> empty; // {record, field} that read as empty
    } cases[] = {
        {"a text, the deletion flag before it", zeroed(good, 2, 0), {{2, 0}}},
        {"a number between two fields", zeroed(good, 2, 1), {{2, 1}}},
        {"a number with decimals between two fields", zeroed(good, 1, 2), {{1, 2}}},
        {"a date, the next record's flag after it", zeroed(good, 2, 4), {{2, 4}}},
        {"the last record's date, the end mark after it", zeroed(good, 3, 4), {{3, 4}}},
        {"every record's date", everyDate, {{1, 4}, {2, 4}, {3, 4}}},
        {"two numbers side by side", zeroedFields(good, {2}, {1, 2}), {{2, 1}, {2, 2}}},
        {"two numbers and a logical side by side", zeroedFields(good, {2}, {1, 2, 3}), {{2, 1}, {2, 2}, {2, 3}}},
        {"the text and a number, the deletion flag before them", zeroedFields(good, {2}, {0, 1}), {{2, 0}, {2, 1}}},
        {"a logical and a date, the next record's flag after them", zeroedFields(good, {1}, {3, 4}), {{1, 3}, {1, 4}}},
        {"the last record's logical and date, the end mark after them", zeroedFields(good, {3}, {3, 4}), {{3, 3}, {3, 4}}},
        {"every record's two numbers", zeroedFields(good, {1, 2, 3}, {1, 2}),
         {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
        {"every record's logical and date", zeroedFields(good, {1, 2, 3}, {3, 4}),
         {{1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 3}, {3, 4}}},
    };
    const QString path = dir.filePath(QStringLiteral("BOS.DBF"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.bytes);
        for (const auto &[shared, readOnly] : {std::pair{true, false}, {false, false}, {true, true}}) {
            DbfTable t(path, shared, readOnly);
            ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
            EXPECT_FALSE(t.padsWithZeroBytes());
            for (int record = 1; record <= 3; ++record) {
                ASSERT_TRUE(t.goTo(quint32(record)));
                for (int field = 0; field < 5; ++field) {
                    SCOPED_TRACE(record * 10 + field);
                    const QVariant v = t.fieldGet(field + 1);
                    if (!c.empty.contains(std::pair{record, field})) {
                        const QList<QVariant> stored = {QStringLiteral("ad%1").arg(record).leftJustified(10), double(record),
                                                        1.25 * record, true, QDate(2024, 5, record)};
                        EXPECT_EQ(v, stored[field]);
                    } else if (field == 0) {
                        EXPECT_EQ(v.toString(), QString(10, u' '));
                    } else if (field == 4) {
                        EXPECT_TRUE(v.toDate().isNull());
                    } else if (field == 3) {
                        EXPECT_EQ(v, QVariant(false)); // as a blank logical reads
                    } else {
                        EXPECT_FALSE(v.isValid());
                    }
                }
            }
        }
        {
            DbfTable t(path, false, false);
            ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
            ASSERT_TRUE(t.goTo(1));
            ASSERT_TRUE(t.fieldPut(QStringLiteral("FIYAT"), 9.5));
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("yeni")));
            ASSERT_TRUE(t.fieldPut(QStringLiteral("TARIH"), QDate(2024, 6, 1)));
        }
        QByteArray expected = c.bytes.chopped(1);
        expected.replace(hl + offsets[2], 8, "    9.50");
        expected += QByteArray(" yeni      ") + QByteArray(5 + 8 + 1, ' ') + "20240601\x1A";
        QByteArray saved = readBytes(path);
        saved.replace(1, 3, c.bytes.mid(1, 3)); // the date of the last change
        expected.replace(4, 4, saved.mid(4, 4)); // the count
        EXPECT_EQ(saved, expected);
        DbfTable again(path, true, true);
        ASSERT_FALSE(again.status()) << again.status()->text().toStdString();
        EXPECT_EQ(again.lastRec(), 4u);
        EXPECT_FALSE(again.padsWithZeroBytes());
    }
}

// Tables in the reference matrix's shape from a writer that pads its texts with blanks and stores an
// empty number as eleven zero bytes (fixtures/empty_values_side_by_side): two empty cells side by side
// open as empty cells; a table whose every record holds such a pair stays a blank-padding writer's,
// so what the program writes into it is padded with blanks and the table opens again after that
// writer adds a record with every cell set; a record zeroed from inside its name to its end is still
// refused.
TEST_F(DbfTableTest, EmptyValuesSideBySideInAnotherWritersMatrix)
{
    const auto folder = [](const char *name) { return fixture(QStringLiteral("empty_values_side_by_side/") + QLatin1String(name)); };
    {
        DbfTable t(folder("matrix_two_null_cells_side_by_side.dbf"), true, true);
        ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
        EXPECT_FALSE(t.padsWithZeroBytes());
        ASSERT_TRUE(t.goTo(2));
        EXPECT_EQ(t.fieldGet(QStringLiteral("YM_ADI")).toString().trimmed(), QStringLiteral("ARPA"));
        EXPECT_EQ(t.fieldGet(QStringLiteral("KM")).toDouble(), 89.0);
        EXPECT_FALSE(t.fieldGet(QStringLiteral("HP")).isValid());
        EXPECT_FALSE(t.fieldGet(QStringLiteral("CA")).isValid());
        EXPECT_EQ(t.fieldGet(QStringLiteral("P")).toDouble(), 0.34);
        ASSERT_TRUE(t.goTo(3));
        EXPECT_EQ(t.fieldGet(QStringLiteral("HP")).toDouble(), 44.0);
    }
    {
        DbfTable t(folder("damage_two_fields_zeroed.dbf"), true, true);
        ASSERT_TRUE(t.status());
        EXPECT_EQ(t.status()->code, DbfErrorCode::Corrupt);
        EXPECT_EQ(t.status()->description, QStringLiteral("damage_two_fields_zeroed.dbf: ") + dbfDamagedRecordText(2));
    }
    const QString path = dir.filePath(QStringLiteral("MATRIS.DBF"));
    const QByteArray before = readBytes(folder("matrix_every_record_two_null_cells.dbf"));
    writeBytes(path, before);
    {
        DbfTable t(path, false, false);
        ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
        EXPECT_FALSE(t.padsWithZeroBytes());
        ASSERT_TRUE(t.goTo(1));
        EXPECT_FALSE(t.fieldGet(QStringLiteral("HP")).isValid());
        EXPECT_FALSE(t.fieldGet(QStringLiteral("CA")).isValid());
        ASSERT_TRUE(t.fieldPut(QStringLiteral("YM_ADI"), QStringLiteral("MISIR2")));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.fieldPut(QStringLiteral("YM_ADI"), QStringLiteral("YULAF")));
        ASSERT_TRUE(t.commit());
    }
    QByteArray bytes = readBytes(path);
    const int hl = 289;
    const int rl = 78;
    EXPECT_EQ(bytes.mid(hl + 5, 12), QByteArray("MISIR2      "));
    EXPECT_EQ(bytes.mid(hl + 3 * rl + 5, 12), QByteArray("YULAF       "));
    // That writer adds a record with every cell set, padded with blanks as it pads.
    bytes.chop(1);
    bytes += QByteArray(" ") + "   5" + "KEPEK       " + "     11.000" + "KEPEK " + "    89.0000" + "    15.0000"
             + "     0.1200" + "     1.0000" + "\x1A";
    ASSERT_EQ(bytes.size(), hl + 5 * rl + 1);
    qToLittleEndian<quint32>(5, bytes.data() + 4);
    writeBytes(path, bytes);
    DbfTable t(path, true, true);
    ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
    EXPECT_EQ(t.lastRec(), 5u);
    ASSERT_TRUE(t.goTo(5));
    EXPECT_EQ(t.fieldGet(QStringLiteral("HP")).toDouble(), 15.0);
}

TEST_F(DbfTableTest, TablesOfOtherDbaseProgramsAreRead)
{
    {
        DbfTable t(fixture(QStringLiteral("dbase3_eof.dbf")), true, true);
        ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
        EXPECT_EQ(t.lastRec(), 3u);
        EXPECT_EQ(t.fieldGet(QStringLiteral("NAME")).toString(), QStringLiteral("ŞEKER     "));
        EXPECT_DOUBLE_EQ(t.fieldGet(QStringLiteral("QTY")).toDouble(), 1.5);
        EXPECT_EQ(t.fieldGet(QStringLiteral("DAY")).toDate(), QDate(2026, 12, 10));
        EXPECT_TRUE(t.skip());
        EXPECT_EQ(t.fieldGet(1).toString(), QStringLiteral("İĞNE ığne "));
        EXPECT_DOUBLE_EQ(t.fieldGet(2).toDouble(), -2.25);
        EXPECT_TRUE(t.fieldGet(4).toDate().isNull());
        EXPECT_TRUE(t.skip());
        EXPECT_TRUE(t.deleted());
        EXPECT_FALSE(t.fieldGet(3).toBool()); // "?" is no true
    }
    {
        DbfTable t(fixture(QStringLiteral("foxpro_cp.dbf")), true, true);
        ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
        EXPECT_EQ(t.dbStruct().at(1), (DbfField{QStringLiteral("ACIKLAMA"), u'C', 300, 0}));
        EXPECT_EQ(t.fieldGet(2).toString().trimmed(), QStringLiteral("Çok uzun alan"));
        EXPECT_EQ(t.fieldGet(3).toString(), QStringLiteral("ab      "));
        EXPECT_TRUE(t.skip());
        EXPECT_EQ(t.fieldGet(1).toDouble(), 12.0);
        EXPECT_EQ(t.fieldGet(2).toString(), QString(300, u'x'));
    }
    {
        // The same table as a writer that pads every text with zero bytes leaves it reads the same,
        // its padding as blanks; a writer's table whose texts pad with blanks holding one that pads
        // with zero bytes is damaged there.
        const QByteArray blanks = readBytes(fixture(QStringLiteral("foxpro_cp.dbf")));
        const int headerLength = qFromLittleEndian<quint16>(blanks.constData() + 8);
        const int kisa = headerLength + 1 + 3 + 300;
        ASSERT_EQ(blanks.mid(kisa, 8), QByteArray("ab      "));
        QByteArray zeros = blanks;
        zeros.replace(kisa + 2, 6, QByteArray(6, '\0'));
        QByteArray allZeros = zeros;
        const int aciklama = headerLength + 1 + 3;
        const int recordLength = qFromLittleEndian<quint16>(blanks.constData() + 10);
        allZeros.replace(aciklama + 13, 287, QByteArray(287, '\0'));
        ASSERT_EQ(allZeros.mid(kisa + recordLength + 3, 5), QByteArray(5, ' '));
        allZeros.replace(kisa + recordLength + 3, 5, QByteArray(5, '\0'));
        const QString path = dir.filePath(QStringLiteral("FOXPRO.DBF"));
        writeBytes(path, allZeros);
        DbfTable padded(path, true, true);
        ASSERT_FALSE(padded.status()) << padded.status()->text().toStdString();
        EXPECT_TRUE(padded.padsWithZeroBytes());
        EXPECT_EQ(padded.fieldGet(2).toString(), QStringLiteral("Çok uzun alan").leftJustified(300, u' '));
        EXPECT_EQ(padded.fieldGet(3).toString(), QStringLiteral("ab      "));
        padded.close();
        writeBytes(path, zeros);
        DbfTable mixed(path, true, true);
        ASSERT_TRUE(mixed.status());
        EXPECT_EQ(mixed.status()->description, QStringLiteral("FOXPRO.DBF: ") + dbfDamagedRecordText(1));
    }
    {
        DbfTable t(fixture(QStringLiteral("clipper_wide.dbf")), true, true);
        ASSERT_FALSE(t.status());
        EXPECT_EQ(t.dbStruct().at(1).width, 1020);
        EXPECT_EQ(t.fieldGet(QStringLiteral("YMBMAT")).toString().trimmed(), QStringLiteral("      1.0000,").repeated(3).trimmed());
    }
    // A file without the end byte takes appends and gets one.
    const QString copy = dir.filePath(QStringLiteral("NOEOF.DBF"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("dbase3_noeof.dbf")), copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray before = readBytes(copy);
    ASSERT_NE(before.back(), '\x1A');
    {
        DbfTable t(copy, false, false);
        ASSERT_FALSE(t.status());
        EXPECT_EQ(t.lastRec(), 2u);
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.fieldPut(1, QStringLiteral("yeni")));
    }
    const QByteArray after = readBytes(copy);
    EXPECT_EQ(after.size(), before.size() + 26 + 1);
    EXPECT_EQ(after.back(), '\x1A');
    EXPECT_EQ(after.left(before.size()).mid(32), before.mid(32)); // old records untouched
    DbfTable t(copy, true, true);
    EXPECT_TRUE(t.goTo(3));
    EXPECT_EQ(t.fieldGet(1).toString(), QStringLiteral("yeni      "));
}

TEST_F(DbfTableTest, FileSpecificationsCreateCopyFindAndDescribe)
{
    const QString path = dir.filePath(QStringLiteral("YENI.DBF"));
    DbfFileSpec spec(path);
    EXPECT_FALSE(spec.find());
    EXPECT_EQ(spec.attributes(), QString());
    ASSERT_TRUE(spec.create(smallStructure()));
    EXPECT_TRUE(spec.find());
    EXPECT_EQ(spec.attributes(), QStringLiteral("A"));
    EXPECT_EQ(DbfTable(path, true, true).dbStruct(), smallStructure());

    const QString target = dir.filePath(QStringLiteral("KOPYA.DBF"));
    writeBytes(target, "eski");
    EXPECT_TRUE(spec.copy(target));
    EXPECT_EQ(readBytes(target), readBytes(path));

    // A target someone holds open is refused and stays as it was.
    DbfTable holder(target, true, true);
    ASSERT_FALSE(holder.status());
    writeBytes(path, readBytes(path)); // unchanged source
    EXPECT_FALSE(DbfFileSpec(dir.filePath(QStringLiteral("KOPYA.DBF"))).create(smallStructure()));
    FileSpec busy(path);
    EXPECT_FALSE(busy.copy(target));
    ASSERT_TRUE(busy.status());
    EXPECT_EQ(busy.status()->code, DbfErrorCode::Locked);
    holder.close();

    QFile::setPermissions(target, QFileDevice::ReadOwner);
    EXPECT_EQ(FileSpec(target).attributes(), QStringLiteral("RA"));

    const DbfStructure bad[] = {
        {},
        {{QStringLiteral("UZUNALANADI1"), u'C', 5, 0}},
        {{QStringLiteral("A"), u'C', 0, 0}},
        {{QStringLiteral("A"), u'N', 21, 0}},
        {{QStringLiteral("A"), u'C', 5, 0}, {QStringLiteral("a"), u'C', 5, 0}},
        {{QStringLiteral("A"), u'X', 5, 0}},
        {{QStringLiteral("A"), u'C', 65535, 0}},
    };
    for (const DbfStructure &s : bad) {
        DbfFileSpec b(dir.filePath(QStringLiteral("KOTU.DBF")));
        EXPECT_FALSE(b.create(s));
        ASSERT_TRUE(b.status());
        EXPECT_EQ(b.status()->code, DbfErrorCode::Create);
        EXPECT_FALSE(b.find());
    }
    EXPECT_FALSE(DbfFileSpec(dir.filePath(QStringLiteral("yok/A.DBF"))).create(smallStructure()));
    // Field names with signs are stored as they stand.
    const QString signs = dir.filePath(QStringLiteral("ISARET.DBF"));
    ASSERT_TRUE(DbfFileSpec(signs).create({{QStringLiteral("BY-P"), u'C', 11, 0}, {QStringLiteral("MET+SIST"), u'C', 11, 0}}));
    DbfTable s(signs, true, true);
    EXPECT_EQ(s.fieldPos(QStringLiteral("MET+SIST")), 2);

    FileSpec gone(signs);
    s.close();
    EXPECT_TRUE(gone.remove());
    EXPECT_FALSE(gone.find());
    EXPECT_FALSE(gone.remove());
}

} // namespace

// A table a spreadsheet saved without a code page byte: reading leaves it as it is, and from the first
// change on it says Windows-1254, the code page of every text this table layer writes, so that other
// readers (here python3-dbfread, which honours the byte) read its Turkish letters.
namespace {

const char *kLanguageReader = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], char_decode_errors='strict', load=True)
print('|'.join(r['YM_ADI'] for r in t.records))
)";

QByteArray codePageByte(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(32).mid(29, 1);
}

} // namespace

TEST(DbfTable, ChangingASpreadsheetTableMarksItWindows1254)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("MATNRC6.DBF"));
    for (const bool byAppend : {false, true}) {
        ASSERT_TRUE(test::writeSpreadsheetDbf(path, test::sheetMatrixFields({"HS"}),
                                              {{"1", "ÇAVDAR", "0,425", "", "12,5"}}));
        {
            DbfTable t(path, false, false);
            ASSERT_FALSE(t.status().has_value());
            EXPECT_EQ(t.fieldGet(QStringLiteral("YM_ADI")).toString().trimmed(), QStringLiteral("ÇAVDAR"));
            t.close();
        }
        EXPECT_EQ(codePageByte(path), QByteArray(1, '\0')) << "reading alone changes nothing";
        {
            DbfTable t(path, false, false);
            if (byAppend) {
                ASSERT_TRUE(t.append());
                ASSERT_TRUE(t.fieldPut(QStringLiteral("YM_ADI"), QStringLiteral("İSPANAKÇIK")));
            } else {
                ASSERT_TRUE(t.fieldPut(QStringLiteral("FIATI"), QStringLiteral("      0.425")));
            }
            ASSERT_TRUE(t.commit());
            t.close();
        }
        EXPECT_EQ(codePageByte(path), QByteArray(1, '\xCA')) << byAppend;

        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kLanguageReader), path});
        ASSERT_TRUE(reader.waitForFinished(20000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(),
                  byAppend ? QStringLiteral("ÇAVDAR|İSPANAKÇIK") : QStringLiteral("ÇAVDAR"));
    }
}

// A record whose write fails in a move (a disk that refuses one write and takes the next): the move
// answers false and stays on the record, and the failure stays with the table however the moves go
// on, so the commit, the close's commit and a save's finish refuse with it and the file that took a
// failed write never takes another's place. A new save or an open starts clean.
TEST_F(DbfTableTest, AFailedWriteInAMoveStaysWithTheTableUntilItsJobEnds)
{
    const QString path = filled({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const QByteArray before = readBytes(path);
    DbfTable t(path, false, false);
    ASSERT_TRUE(t.beginReplacement());
    ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("X")));
    failWriteOnce(1, EIO);
    EXPECT_FALSE(t.skip());
    failWriteOnce(0, 0);
    EXPECT_EQ(t.recNo(), 1u) << "the move stays on the record it could not write";
    ASSERT_TRUE(t.writeError());
    EXPECT_EQ(t.writeError()->code, DbfErrorCode::Write);
    EXPECT_EQ(t.writeError()->errorNumber, EIO);
    EXPECT_EQ(t.writeError()->description, QStringLiteral("T.DBF: ") + writeFailureCause(EIO));
    // The next moves and writes work, and the failure is still the table's.
    EXPECT_TRUE(t.skip());
    ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("Y")));
    EXPECT_TRUE(t.skip());
    EXPECT_FALSE(t.status());
    ASSERT_TRUE(t.writeError());
    EXPECT_FALSE(t.commit());
    EXPECT_FALSE(t.finishReplacement());
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->errorNumber, EIO);
    t.abandonReplacement();
    EXPECT_EQ(readBytes(path), before);
    EXPECT_FALSE(t.writeError()) << "the copy that took the failed write is gone";

    // Written in place: the commit refuses, however often it is asked, until the table is opened again.
    ASSERT_TRUE(t.goTo(2));
    ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("Z")));
    failWriteOnce(1, ENOSPC);
    EXPECT_FALSE(t.goTop());
    failWriteOnce(0, 0);
    EXPECT_TRUE(t.goTop());
    EXPECT_FALSE(t.commit());
    EXPECT_EQ(t.status()->errorNumber, ENOSPC);
    EXPECT_FALSE(t.commit());
    EXPECT_EQ(t.status()->errorNumber, ENOSPC);
    ASSERT_TRUE(t.open(path, false, false));
    EXPECT_FALSE(t.writeError());
    EXPECT_TRUE(t.commit());
    // A save begun afresh starts without the failures of earlier jobs, and one that writes all goes in.
    ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("W")));
    failWriteOnce(1, EIO);
    EXPECT_FALSE(t.commit());
    failWriteOnce(0, 0);
    ASSERT_TRUE(t.beginReplacement());
    EXPECT_FALSE(t.writeError());
    ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("V")));
    EXPECT_TRUE(t.finishReplacement());
    t.close();
    DbfTable again(path, true, true);
    EXPECT_FALSE(again.writeError());
    EXPECT_EQ(again.fieldGet(QStringLiteral("AD")).toString().trimmed(), QStringLiteral("V"));
}

// A conversion's source table that took a failed write is not copied into a save.
TEST_F(DbfTableTest, ACopyIsNotFilledFromATableThatTookAFailedWrite)
{
    const QString path = filled({QStringLiteral("A"), QStringLiteral("B")});
    const QString other = dir.filePath(QStringLiteral("O.DBF"));
    ASSERT_TRUE(QFile::copy(path, other));
    const QByteArray before = readBytes(path);
    DbfTable source(other, false, false);
    ASSERT_TRUE(source.fieldPut(QStringLiteral("AD"), QStringLiteral("X")));
    failWriteOnce(1, EIO);
    EXPECT_FALSE(source.skip());
    failWriteOnce(0, 0);
    EXPECT_TRUE(source.skip());
    DbfTable t(path, false, false);
    ASSERT_TRUE(t.beginReplacement());
    EXPECT_FALSE(t.fillCopyFrom(source));
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->errorNumber, EIO);
    t.abandonReplacement();
    EXPECT_EQ(readBytes(path), before);
}
