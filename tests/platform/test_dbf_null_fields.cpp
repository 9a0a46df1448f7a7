// Visual FoxPro's NULL: a field whose bit in the hidden `_NullFlags` field is set holds no value,
// whatever its bytes hold, in every type a nullable column can have. The table layer reads it as the
// field's empty value, keeps the bit and the bytes where a save leaves the field alone, and clears or
// sets the bit where a save writes the field. The tables are written byte by byte here (foxpro_dbf.h)
// and what a save wrote is read back by python3-dbfread as well.
#include "platform/dbf_cell_text.h"
#include "platform/dbf_table.h"

#include "foxpro_dbf.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexo;
using test::SheetField;

namespace {

// Every type a nullable column can have, a varchar among them, a column that is not nullable, and the
// hidden field. NOTU, a varchar, takes the bit that says where its length is (6) before its null bit
// (7), so the null bits of the fields after it are one further on than their order alone gives.
const QList<SheetField> kFields = {{"NAME", 'C', 6, 0},  {"KOD", 'N', 5, 0},   {"ORAN", 'F', 8, 2},
                                   {"TARIH", 'D', 8, 0}, {"ZAMAN", 'T', 8, 0}, {"AKTIF", 'L', 1, 0},
                                   {"NOTU", 'V', 10, 0}, {"PARA", 'Y', 8, 4},  {"ORANB", 'B', 8, 2},
                                   {"SAYI", 'I', 4, 0},  {"SABIT", 'C', 4, 0}, {"_NullFlags", '0', 2, 0}};
const QList<char> kFlags = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 5};
const QList<int> kNullBit = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, -1, -1};
constexpr int kLengthBitOfNotu = 6;
constexpr int kSabit = 10;
constexpr int kNullFlags = 11;

const QDateTime kWhen(QDate(2024, 5, 1), QTime(12, 30));

// The bytes of a record holding a value in every field, with the given bits set in `_NullFlags`.
QList<QByteArray> record(const QList<int> &bits)
{
    QByteArray flags(2, '\0');
    for (const int bit : bits)
        flags[bit / 8] = char(uchar(flags[bit / 8]) | (1u << (bit % 8)));
    return {test::foxText(kFields[0], QStringLiteral("MISIR")),
            test::foxText(kFields[1], QStringLiteral("12")),
            test::foxText(kFields[2], QStringLiteral("1.25")),
            "20240501",
            test::foxInteger(qint32(kWhen.date().toJulianDay())) + test::foxInteger(kWhen.time().msecsSinceStartOfDay()),
            "T",
            QByteArray("not").leftJustified(10, ' '),
            test::foxCurrency(32500),
            test::foxDouble(2.5),
            test::foxInteger(7),
            "SBT ",
            flags};
}

// What each field reads as when it holds its value, and when it is NULL.
const QList<QVariant> kValue = {QStringLiteral("MISIR "), 12.0, 1.25, QDate(2024, 5, 1), kWhen, true,
                                QStringLiteral("not       "), 3.25, 2.5, 7.0, QStringLiteral("SBT ")};
const QList<QVariant> kEmpty = {QString(6, u' '), QVariant(), QVariant(), QDate(), QDateTime(), false,
                                QString(10, u' '), QVariant(), QVariant(), QVariant()};

QList<int> everyNullBit()
{
    QList<int> bits;
    for (const int bit : kNullBit) {
        if (bit >= 0)
            bits.append(bit);
    }
    return bits;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every record's fields as python3-dbfread parses them (the hidden field as hex), and each field's flags.
QJsonObject readWithDbfread(const QString &path)
{
    static const char *reader = R"(
import json, sys, dbfread
class Parser(dbfread.FieldParser):
    def parseV(self, field, data):
        return data.rstrip(b' ').decode('cp1254')
t = dbfread.DBF(sys.argv[1], encoding='cp1254', parserclass=Parser, ignore_missing_memofile=True, load=True)
print(json.dumps({'flags': {f.name: f.reserved1 & 0xFF for f in t.fields},
                  'records': [{k: v.hex() if isinstance(v, bytes) else str(v) for k, v in r.items()} for r in t.records]}))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(reader), path});
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class DbfNullFields : public ::testing::Test
{
protected:
    QString write(const QList<QList<QByteArray>> &rows, const QList<SheetField> &fields = kFields,
                  const QList<char> &flags = kFlags)
    {
        const QString path = m_dir.filePath(QStringLiteral("FOX.DBF"));
        EXPECT_TRUE(test::writeFoxProDbf(path, fields, rows, flags));
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

// A NULL of every type reads as that type's empty value: no number (never the 0 or the stale number
// its bytes hold), a null date and date-time, a false logical, a blank text; shown and read as text it
// is empty. Only the field's own bit counts: a varchar's length bit belongs to no field, and a
// record with no bit set reads every value. A table without the hidden field has no NULL, whatever its
// descriptors' flags say.
TEST_F(DbfNullFields, ANullOfEveryTypeReadsAsItsEmptyValue)
{
    const struct
    {
        const char *what;
        QList<int> bits;
        QList<int> nullFields;
    } cases[] = {
        {"no bit set", {}, {}},
        {"every nullable field NULL", everyNullBit(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the varchar's length bit alone", {kLengthBitOfNotu}, {}},
        {"the varchar NULL beside its length bit", {kLengthBitOfNotu, 7}, {6}},
        {"the currency NULL, the bit after the varchar's two", {8}, {7}},
        {"the text, the date and the integer NULL", {0, 3, 10}, {0, 3, 9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write({record({}), record(c.bits)});
        DbfTable t(path, true, true);
        ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
        ASSERT_TRUE(t.goTo(2));
        for (int i = 0; i < kNullFlags; ++i) {
            SCOPED_TRACE(kFields[i].name.toStdString());
            const bool null = c.nullFields.contains(i);
            EXPECT_EQ(t.fieldIsNull(i + 1), null);
            EXPECT_EQ(t.fieldGet(i + 1), null ? kEmpty[i] : kValue[i]);
            if (null) {
                EXPECT_EQ(shownValue(t, i + 1).toString().trimmed(), QString());
                if (QByteArrayLiteral("NFYBI").contains(kFields[i].type)) {
                    EXPECT_EQ(fieldText(t, i + 1), QString()) << "a number's text";
                }
            }
        }
        EXPECT_EQ(t.fieldBytes(kNullFlags + 1), record(c.bits).at(kNullFlags)) << "the bytes as held";
        ASSERT_TRUE(t.goTo(1));
        for (int i = 0; i < kNullFlags; ++i)
            EXPECT_EQ(t.fieldGet(i + 1), kValue[i]) << kFields[i].name.constData();
    }

    // Without the hidden field the flags byte is no null mark (some writers leave other bytes there).
    const QList<SheetField> withoutFlags = kFields.first(kNullFlags);
    QList<QByteArray> bytes = record({});
    bytes.removeLast();
    const QString path = write({bytes}, withoutFlags, QList<char>(kNullFlags, char(0xFF)));
    DbfTable t(path, true, true);
    ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
    for (int i = 0; i < kNullFlags; ++i) {
        EXPECT_FALSE(t.fieldIsNull(i + 1));
        EXPECT_EQ(t.fieldGet(i + 1), kValue[i]) << kFields[i].name.constData();
    }
}

// A save keeps what it does not write: a NULL field keeps its bit and its bytes when another field of
// its record is written, and when the record's hidden field is put back as it was read (as a save
// writing a row back does, after the fields the user changed); a value written into a NULL field
// clears its bit, and a field the user empties is written as NULL. The table reads back so, and so
// does python3-dbfread, which finds the bits and the values where they belong.
TEST_F(DbfNullFields, ASaveKeepsTheNullsItLeavesAndWritesTheOnesItChanges)
{
    const QList<int> every = everyNullBit();
    const QString path = write({record({kLengthBitOfNotu, 7}), record(every), record({})});
    const QByteArray before = readBytes(path);
    {
        DbfTable t(path, false, false);
        ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
        ASSERT_TRUE(t.goTo(2));
        const QByteArray flagsAsRead = t.fieldBytes(kNullFlags + 1);
        ASSERT_TRUE(t.fieldPut(kSabit + 1, QStringLiteral("XY")));
        ASSERT_TRUE(t.fieldPut(QStringLiteral("PARA"), 7.5));
        ASSERT_TRUE(t.fieldPut(QStringLiteral("ORANB"), QStringLiteral("4.5")));
        // The row written back: its hidden field as read, and blank as a new row's cell.
        ASSERT_TRUE(t.fieldPutBytes(kNullFlags + 1, flagsAsRead));
        ASSERT_TRUE(t.fieldPut(kNullFlags + 1, QString()));
        ASSERT_TRUE(t.goTo(1));
        ASSERT_TRUE(t.fieldPut(QStringLiteral("KOD"), QVariant()));
        ASSERT_TRUE(t.goTo(3));
        ASSERT_TRUE(t.fieldPut(QStringLiteral("TARIH"), QStringLiteral("  ")));
        ASSERT_TRUE(t.fieldPut(QStringLiteral("AKTIF"), QStringLiteral("F")));
        ASSERT_TRUE(t.commit());
    }

    // Byte for byte: the second record's NULL fields and their bits are as they were.
    const QByteArray after = readBytes(path);
    ASSERT_EQ(after.size(), before.size());
    const int recordLength = 1 + 6 + 5 + 8 + 8 + 8 + 1 + 10 + 8 + 8 + 4 + 4 + 2;
    const qsizetype second = after.size() - 1 - 2 * recordLength;
    const QList<QByteArray> was = record(every);
    int at = 1;
    for (int i = 0; i < kFields.size(); ++i) {
        const QByteArray field = after.mid(second + at, kFields[i].width);
        if (i == kSabit) {
            EXPECT_EQ(field, QByteArray("XY  "));
        } else if (i == kNullFlags) {
            EXPECT_EQ(field, QByteArray("\xBF\x04", 2)) << "PARA's and ORANB's bits cleared, no other";
        } else if (kFields[i].name != "PARA" && kFields[i].name != "ORANB") {
            EXPECT_EQ(field, was[i]) << kFields[i].name.constData();
        }
        at += kFields[i].width;
    }

    DbfTable t(path, true, true);
    ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
    ASSERT_TRUE(t.goTo(1));
    EXPECT_TRUE(t.fieldIsNull(2));
    EXPECT_FALSE(t.fieldGet(QStringLiteral("KOD")).isValid());
    EXPECT_TRUE(t.fieldIsNull(7)) << "NOTU, left alone";
    ASSERT_TRUE(t.goTo(2));
    for (int i = 0; i < kNullFlags; ++i) {
        const QByteArray name = kFields[i].name;
        if (name == "PARA" || name == "ORANB" || i == kSabit) {
            EXPECT_FALSE(t.fieldIsNull(i + 1)) << name.constData();
        } else {
            EXPECT_EQ(t.fieldGet(i + 1), kEmpty[i]) << name.constData();
        }
    }
    EXPECT_EQ(t.fieldGet(QStringLiteral("PARA")).toDouble(), 7.5);
    EXPECT_EQ(t.fieldGet(QStringLiteral("ORANB")).toDouble(), 4.5);
    ASSERT_TRUE(t.goTo(3));
    EXPECT_TRUE(t.fieldGet(QStringLiteral("TARIH")).toDate().isNull());
    EXPECT_TRUE(t.fieldIsNull(4));
    EXPECT_EQ(t.fieldGet(QStringLiteral("AKTIF")), QVariant(false));
    EXPECT_FALSE(t.fieldIsNull(6));
    t.close();

    const QJsonObject peer = readWithDbfread(path);
    const QJsonObject flags = peer.value(QStringLiteral("flags")).toObject();
    EXPECT_EQ(flags.value(QStringLiteral("PARA")).toInt(), 2);
    EXPECT_EQ(flags.value(QStringLiteral("_NullFlags")).toInt(), 5);
    const QVariantList records = peer.value(QStringLiteral("records")).toVariant().toList();
    ASSERT_EQ(records.size(), 3);
    const QVariantMap first = records[0].toMap();
    const QVariantMap middle = records[1].toMap();
    const QVariantMap last = records[2].toMap();
    EXPECT_EQ(first.value(QStringLiteral("_NullFlags")).toString(), QStringLiteral("c200")) << "KOD's bit set";
    EXPECT_EQ(first.value(QStringLiteral("KOD")).toString(), QStringLiteral("None"));
    EXPECT_EQ(middle.value(QStringLiteral("_NullFlags")).toString(), QStringLiteral("bf04"));
    EXPECT_EQ(middle.value(QStringLiteral("PARA")).toString(), QStringLiteral("7.5"));
    EXPECT_EQ(middle.value(QStringLiteral("ORANB")).toString(), QStringLiteral("4.5"));
    EXPECT_EQ(middle.value(QStringLiteral("SABIT")).toString(), QStringLiteral("XY"));
    EXPECT_EQ(middle.value(QStringLiteral("SAYI")).toString(), QStringLiteral("7")) << "a NULL's bytes kept";
    EXPECT_EQ(last.value(QStringLiteral("_NullFlags")).toString(), QStringLiteral("0800")) << "TARIH's bit set";
    EXPECT_EQ(last.value(QStringLiteral("TARIH")).toString(), QStringLiteral("None"));
    EXPECT_EQ(last.value(QStringLiteral("AKTIF")).toString(), QStringLiteral("False"));
}
