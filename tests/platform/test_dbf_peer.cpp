// The table layer against an independent reader of the format (Debian's python3-dbfread).
#include "platform/cp1254_codec.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "source_tree.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

QString sourceDir()
{
    return vexo::test::sourceTree();
}

// Python script run with the table's path as its one argument. Strict decoding makes a byte that
// cp1254 cannot decode fail the run. It prints one JSON object: the header's record count and
// lengths, each field's descriptor, and each record's values, with None kept as null and dates as
// ISO text.
const char *kReader = R"(
import json, sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict', load=True)
out = {'numrecords': t.header.numrecords, 'headerlen': t.header.headerlen, 'recordlen': t.header.recordlen,
       'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
       'records': [[None if v is None else (v.isoformat() if hasattr(v, 'isoformat') else v) for v in r.values()]
                   for r in t.records]}
print(json.dumps(out))
)";

// True only when python3 runs to a normal exit within 20 seconds and the import succeeds; the
// tests then fail rather than skip.
bool haveDbfread()
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbfread")});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A run that times out or exits non-zero is reported as a failure with the script's stderr; its
// output then parses as no object, so the checks that follow fail instead of reading stale data.
QJsonObject readWithDbfread(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QString fixture(const QString &name)
{
    return sourceDir() + QStringLiteral("/tests/platform/fixtures/") + name;
}

// Our value in the form the other reader gives it: texts without trailing blanks, dates as ISO text.
QJsonValue asPeerValue(const DbfField &f, const QVariant &v)
{
    // Only trailing blanks are dropped, as the other reader does; leading blanks stay part of the
    // text.
    if (f.type == u'C') {
        QString s = v.toString();
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    }
    if (f.type == u'N')
        return v.toDouble();
    if (f.type == u'L')
        return v.toBool();
    // A blank date is no date here and None in the other reader, so both become JSON null.
    if (f.type == u'D')
        return v.toDate().isNull() ? QJsonValue() : QJsonValue(v.toDate().toString(Qt::ISODate));
    // Any other type is compared as its text.
    return v.toString();
}

void expectSameAsPeer(DbfTable &t, const QJsonObject &peer)
{
    ASSERT_FALSE(t.status());
    // Both counts come from the header, so they include deleted records, unlike the record list
    // compared below.
    EXPECT_EQ(peer.value(QStringLiteral("numrecords")).toInt(), int(t.lastRec()));
    const QJsonArray fields = peer.value(QStringLiteral("fields")).toArray();
    ASSERT_EQ(fields.size(), t.fCount());
    for (int i = 0; i < t.fCount(); ++i) {
        const QJsonArray f = fields.at(i).toArray();
        const DbfField mine = t.dbStruct().at(i);
        EXPECT_EQ(f.at(0).toString(), mine.name);
        EXPECT_EQ(f.at(1).toString(), QString(mine.type));
        // Decimals are not compared, only name, type and width.
        EXPECT_EQ(f.at(2).toInt(), mine.width);
    }
    const QJsonArray records = peer.value(QStringLiteral("records")).toArray();
    int r = 0;
    // A deleted record takes `--r` and then `continue` runs `++r`, so `r` stays put. For example,
    // with record 2 deleted, record 3 is compared with the peer's second entry (index 1).
    for (bool more = t.goTop(); more && !t.eof(); more = t.skip(), ++r) {
        if (t.deleted()) { // the other reader leaves deleted records out
            --r;
            continue;
        }
        ASSERT_LT(r, records.size());
        const QJsonArray values = records.at(r).toArray();
        for (int i = 0; i < t.fCount(); ++i) {
            const DbfField f = t.dbStruct().at(i);
            // Fields are numbered from 1 in the table and from 0 in the peer's list.
            EXPECT_EQ(values.at(i), asPeerValue(f, t.fieldGet(i + 1)))
                << "record " << t.recNo() << " field " << f.name.toStdString();
        }
    }
    // Every record the peer read was matched by one this walk showed.
    EXPECT_EQ(r, records.size());
}

TEST(DbfPeer, TablesWeWriteReadTheSameInAnIndependentReader)
{
    if (!haveDbfread())
        FAIL() << "/usr/bin/python3 has no dbfread (tools/deps.sh installs it)";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PEER.VKD"));
    DbfStructure s = {{QStringLiteral("YMADI"), u'C', 25, 0},  {QStringLiteral("KOD"), u'N', 5, 0},
                      {QStringLiteral("FIYAT"), u'N', 10, 3}, {QStringLiteral("STOK"), u'L', 1, 0},
                      {QStringLiteral("TARIH"), u'D', 8, 0},  {QStringLiteral("BY-P"), u'C', 11, 0}};
    // Fields F6 to F23, 11 wide each, bring the table to 24 fields before the wide one.
    for (int i = s.size(); i < 24; ++i)
        s.append({QStringLiteral("F%1").arg(i), u'C', 11, 0});
    s.append({QStringLiteral("YMBMAT"), u'C', 1020, 0});
    ASSERT_EQ(s.size(), 25);
    ASSERT_TRUE(DbfFileSpec(path).create(s));
    // Ten characters, each one byte in cp1254, repeated 102 times: 1020 characters, exactly
    // YMBMAT's width.
    const QString wide = QStringLiteral("Ğİ şçöü ı,").repeated(102);
    {
        DbfTable t(path, false, false);
        const QStringList names = {QStringLiteral("ŞEKER PANCARI"), QStringLiteral("Ayçiçeği küspesi"), QStringLiteral("Mısır")};
        for (int i = 0; i < names.size(); ++i) {
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.fieldPut(1, names[i]));
            ASSERT_TRUE(t.fieldPut(2, i + 1));
            ASSERT_TRUE(t.fieldPut(3, -12.5 * i));
            ASSERT_TRUE(t.fieldPut(4, i % 2 == 0));
            // The second record gets no date, which the peer reads as None.
            ASSERT_TRUE(t.fieldPut(5, i == 1 ? QVariant() : QVariant(QDate(2026, 12, 10 + i))));
            ASSERT_TRUE(t.fieldPut(6, QStringLiteral("  2.1000")));
            ASSERT_TRUE(t.fieldPut(QStringLiteral("YMBMAT"), i == 0 ? wide : QStringLiteral("Prm_Bilgileri_Kaydi")));
        }
        EXPECT_TRUE(t.goTo(3));
        // Record 3 is deleted, so the header still counts 3 records while the peer's record list
        // holds 2.
        ASSERT_TRUE(t.deleteRecord());
    }
    const QJsonObject peer = readWithDbfread(path);
    // A 32-byte header, one 32-byte descriptor per field (25), and the one terminating byte: 833.
    EXPECT_EQ(peer.value(QStringLiteral("headerlen")).toInt(), 32 + 32 * 25 + 1);
    // One deletion-mark byte and every field's width: the first six, then 18 fields of 11 and the
    // 1020 one.
    EXPECT_EQ(peer.value(QStringLiteral("recordlen")).toInt(), 1 + 25 + 5 + 10 + 1 + 8 + 11 + 18 * 11 + 1020);
    const QJsonArray first = peer.value(QStringLiteral("records")).toArray().at(0).toArray();
    EXPECT_EQ(first.at(24).toString(), wide);
    EXPECT_EQ(first.at(0).toString(), QStringLiteral("ŞEKER PANCARI"));
    EXPECT_EQ(peer.value(QStringLiteral("records")).toArray().size(), 2);
    // The table that wrote has been destroyed by the end of its block, so this read-only open sees
    // what was written to the file.
    DbfTable t(path, true, true);
    expectSameAsPeer(t, peer);
}

TEST(DbfPeer, TablesOfOtherWritersReadTheSameAsTheIndependentReaderReadsThem)
{
    if (!haveDbfread())
        FAIL() << "/usr/bin/python3 has no dbfread (tools/deps.sh installs it)";
    const QStringList files = {QStringLiteral("dbase3_eof.dbf"), QStringLiteral("dbase3_noeof.dbf"),
                               QStringLiteral("foxpro_cp.dbf"), QStringLiteral("clipper_wide.dbf")};
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        DbfTable t(fixture(name), true, true);
        expectSameAsPeer(t, readWithDbfread(fixture(name)));
    }
}

// Zero bytes after the records (after the end mark, or where a record would start in a file without
// one), as tools pad and file systems leave, are no damage: such files of other writers still open and
// read as the independent reader reads them.
TEST(DbfPeer, TablesOfOtherWritersPaddedWithZeroBytesReadAsTheIndependentReaderReadsThem)
{
    if (!haveDbfread())
        FAIL() << "/usr/bin/python3 has no dbfread (tools/deps.sh installs it)";
    QTemporaryDir dir;
    const QStringList files = {QStringLiteral("dbase3_eof.dbf"), QStringLiteral("dbase3_noeof.dbf"),
                               QStringLiteral("foxpro_cp.dbf"), QStringLiteral("clipper_wide.dbf")};
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile in(fixture(name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QString path = dir.filePath(name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The fixture's own bytes followed by 4096 zero bytes, as padding after the records.
        const QByteArray bytes = in.readAll() + QByteArray(4096, '\0');
        ASSERT_EQ(out.write(bytes), bytes.size());
        out.close();
        DbfTable t(path, true, true);
        expectSameAsPeer(t, readWithDbfread(path));
    }
}

// The index file against an independent reader of compound indexes (Perl's XBase::Index).
TEST(DbfPeer, TheUserIndexReadsTheSameInAnIndependentIndexReader)
{
    QProcess probe;
    probe.start(QStringLiteral("perl"), {QStringLiteral("-MXBase::Index"), QStringLiteral("-e1")});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        FAIL() << "perl has no XBase::Index (Debian libdbd-xbase-perl) (tools/deps.sh installs it)";
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("KULLANICIID.DBF"));
    const QString index = dir.filePath(QStringLiteral("KULLIDX.CDX"));
    ASSERT_TRUE(DbfFileSpec(table).create({{QStringLiteral("KULL_ID"), u'C', 20, 0}, {QStringLiteral("PASSWORD"), u'C', 20, 0}}));
    DbfTable t(table, false, false);
    QStringList expected;
    for (int i = 0; i < 200; ++i) {
        // Record 1 is PLNV. Record i+1 gets i·7919 mod 10007 as five zero-padded digits, then "
        // Ş"; for i = 1 that is "K07919 Ş".
        const QString name = i == 0 ? QStringLiteral("PLNV") : QStringLiteral("K%1 Ş").arg((i * 7919) % 10007, 5, 10, QChar(u'0'));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.fieldPut(1, name));
        // Each key paired with its record number, as the Perl script prints them.
        expected << QStringLiteral("%1=%2").arg(name).arg(i + 1);
    }
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.fieldPut(1, QStringLiteral("PLNV"))); // a second PLNV: not in the index
    ASSERT_TRUE(t.createIndex(index, QStringLiteral("KULLIDX"), QStringLiteral("KULL_ID"), true));
    t.close();
    // The walk is expected in the keys' cp1254 byte order, which QByteArray's `<` gives. Comparing
    // as QString would put Ş elsewhere.
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        return Cp1254Codec::encode(a.section(u'=', 0, 0)) < Cp1254Codec::encode(b.section(u'=', 0, 0));
    });

    // Prints every key in index order, then the first entry found for the partial key "P".
    const char *script = R"(
use XBase::Index;
my $idx = XBase::Index->new($ARGV[0], tag => 'KULLIDX', type => 'C') or die XBase::Index->errstr;
$idx->prepare_select;
while (my ($key, $val) = $idx->fetch) { print "$key=$val\n" }
$idx->prepare_select_eq('P');
my ($key, $val) = $idx->fetch;
print "seek P: $key=$val\n";
)";
    QProcess p;
    p.start(QStringLiteral("perl"), {QStringLiteral("-e"), QString::fromLatin1(script), index});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The keys carry Ş, so the output is decoded from cp1254 before being compared.
    QStringList lines = Cp1254Codec::decode(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The seek line is printed last; taking it off leaves only the walk to compare.
    EXPECT_EQ(lines.takeLast(), QStringLiteral("seek P: PLNV=1"));
    EXPECT_EQ(lines, expected);
}

} // namespace
