// Numeric fields (N, F) as other programs write them: GDAL's ogr2ogr (numbers right-aligned with the
// column's decimals, NULL as a cell of '*'), spreadsheets and Python dbf writers (blanks, fewer
// decimals, a decimal comma). Tables are written byte by byte, not by the program's table code.
#include "platform/dbf_cell_text.h"
#include "platform/dbf_table.h"

#include "foxpro_dbf.h"
#include "spreadsheet_dbf.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vexo;

namespace {

struct StoredCell
{
    char type;
    int width;
    int decimals;
    QString stored;
    QVariant value; // what fieldGet gives; invalid: no value
    QString text;   // what fieldText gives, trimmed
};

} // namespace

TEST(DbfNumericCells, ANumberIsReadWholeAndABlankOrNullCellIsNoValue)
{
    const QString nul(10, QChar(0));
    const StoredCell cells[] = {
        {'N', 24, 15, "100000.000000000000000", 100000.0, "100000.000000000000000"},
        {'N', 10, 0, "100000", 100000.0, "100000"},
        {'N', 20, 0, "1000000", 1000000.0, "1000000"},
        {'N', 10, 4, "0.0001", 0.0001, "0.0001"},
        {'N', 11, 3, "0.25", 0.25, "0.250"},          // fewer decimals than the column's
        {'N', 10, 0, "0.25", 0.25, "0.25"},           // more: the number as it is
        {'F', 19, 11, "1.00000000000e+05", 100000.0, "100000.00000000000"},
        {'F', 12, 4, "1E-4", 0.0001, "0.0001"},
        {'N', 10, 2, "0,25", 0.25, "0.25"},
        {'N', 10, 3, "-0.000", 0.0, "0.000"},
        {'N', 10, 2, "-2.50", -2.5, "-2.50"},
        {'N', 10, 0, "", QVariant(), ""},
        {'N', 10, 0, "**********", QVariant(), ""}, // NULL as GDAL writes it
        {'F', 10, 3, "*****", QVariant(), ""},
        {'N', 10, 0, nul, QVariant(), ""},
        {'N', 10, 0, "12abc", QStringLiteral("12abc"), "12abc"},   // no number: its own text, to be named
        {'N', 10, 0, "1.234,5", QStringLiteral("1.234,5"), "1.234,5"},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const StoredCell &c : cells) {
        SCOPED_TRACE(c.stored.toStdString());
        const QString path = dir.filePath(QStringLiteral("T%1.DBF").arg(++n));
        ASSERT_TRUE(test::writeSpreadsheetDbf(path, {{"V", c.type, c.width, c.decimals}}, {{c.stored}}));
        DbfTable t(path, true, true);
        ASSERT_FALSE(t.status().has_value());
        const QVariant got = t.fieldGet(1);
        EXPECT_EQ(got.isValid(), c.value.isValid());
        if (c.value.typeId() == QMetaType::Double) {
            EXPECT_EQ(got.typeId(), QMetaType::Double);
            EXPECT_DOUBLE_EQ(got.toDouble(), c.value.toDouble());
        } else if (c.value.isValid()) {
            EXPECT_EQ(got, c.value);
        }
        const QString text = fieldText(t, QStringLiteral("V"));
        EXPECT_EQ(text.trimmed(), c.text);
        EXPECT_FALSE(text.contains(u'e') && c.value.typeId() == QMetaType::Double);
        // A number that fits is right-aligned in the field, as the table holds it.
        if (c.value.typeId() == QMetaType::Double && c.text.size() <= c.width) {
            EXPECT_EQ(text.size(), c.width);
        }
    }
}

// Visual FoxPro's binary numbers read as their exact plain decimals, never an exponent: an integer's
// digits, a double's shortest text that reads back as the same double, a currency's decimals from
// its own integer (without the zeros at their end), the largest and smallest each field holds included.
TEST(DbfNumericCells, ABinaryNumberIsReadAsItsExactDecimal)
{
    using L = std::numeric_limits<double>;
    const struct
    {
        char type;
        QByteArray bytes;
        QString text;
    } cells[] = {
        {'I', test::foxInteger(100000), "100000"},
        {'I', test::foxInteger(1000000), "1000000"},
        {'I', test::foxInteger(12000000), "12000000"},
        {'I', test::foxInteger(-7), "-7"},
        {'I', test::foxInteger(std::numeric_limits<qint32>::max()), "2147483647"},
        {'I', test::foxInteger(std::numeric_limits<qint32>::min()), "-2147483648"},
        {'B', test::foxDouble(1e5), "100000"},
        {'B', test::foxDouble(1e6), "1000000"},
        {'B', test::foxDouble(1.2e7), "12000000"},
        {'B', test::foxDouble(1e-4), "0.0001"},
        {'B', test::foxDouble(5e-4), "0.0005"},
        {'B', test::foxDouble(0.00002), "0.00002"},
        {'B', test::foxDouble(-2.5), "-2.5"},
        {'B', test::foxDouble(0.1), "0.1"},
        {'B', test::foxDouble(-0.0), "0"},
        {'B', test::foxDouble(1e21), "1000000000000000000000"},
        {'B', test::foxDouble(L::max()), "17976931348623157" + QString(292, u'0')},
        {'B', test::foxDouble(-L::max()), "-17976931348623157" + QString(292, u'0')},
        {'B', test::foxDouble(L::denorm_min()), "0." + QString(323, u'0') + "5"},
        {'B', test::foxDouble(std::nan("")), "nan"}, // no number: named as such
        {'Y', test::foxCurrency(1000000000), "100000"},
        {'Y', test::foxCurrency(10000000000), "1000000"},
        {'Y', test::foxCurrency(120000000000), "12000000"},
        {'Y', test::foxCurrency(1), "0.0001"},
        {'Y', test::foxCurrency(5), "0.0005"},
        {'Y', test::foxCurrency(-25000), "-2.5"},
        {'Y', test::foxCurrency(0), "0"},
        {'Y', test::foxCurrency(std::numeric_limits<qint64>::max()), "922337203685477.5807"},
        {'Y', test::foxCurrency(std::numeric_limits<qint64>::min()), "-922337203685477.5808"},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto &c : cells) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QChar::fromLatin1(c.type), c.text).toStdString());
        const QString path = dir.filePath(QStringLiteral("T%1.DBF").arg(++n));
        const test::SheetField field{"V", c.type, int(c.bytes.size()), c.type == 'Y' ? 4 : 0};
        ASSERT_TRUE(test::writeFoxProDbf(path, {field}, {{c.bytes}}));
        DbfTable t(path, true, true);
        ASSERT_FALSE(t.status().has_value());
        EXPECT_EQ(fieldText(t, QStringLiteral("V")), c.text);
        // The value in hand says the same, but for a currency past what a double carries exactly.
        if (c.type != 'Y' || c.text.size() < 16) {
            EXPECT_EQ(dbf::valueText(t.dbStruct().at(0), t.fieldGet(1)), c.text);
        }
    }
}

// A number carried into a character field (a rebuild, an older edition's conversion) is written as
// the number it is, a blank as blanks; a number is never cut to fit.
TEST(DbfNumericCells, ANumberCarriedIntoATextFieldKeepsItsValue)
{
    const DbfField text11{QStringLiteral("V"), u'C', 11, 0};
    const DbfField wide{QStringLiteral("V"), u'N', 24, 15};
    const DbfField three{QStringLiteral("V"), u'N', 11, 3};
    const DbfField whole{QStringLiteral("V"), u'N', 20, 0};
    // QVariant's == converts between numbers and texts, so the texts are compared as texts.
    const auto carried = [](const DbfField &from, const DbfField &to, const QVariant &v) {
        const QVariant out = dbf::carriedValue(from, to, v);
        return out.typeId() == QMetaType::QString ? out.toString() : QStringLiteral("<not a text>");
    };
    EXPECT_EQ(carried(wide, text11, 100000.0), QStringLiteral("     100000"));
    EXPECT_EQ(carried(wide, text11, 0.0001), QStringLiteral("     0.0001"));
    EXPECT_EQ(carried(three, text11, 0.25), QStringLiteral("      0.250"));
    EXPECT_FALSE(dbf::carriedValue(three, text11, QVariant()).isValid());
    EXPECT_FALSE(dbf::carriedValue(three, wide, QStringLiteral("12abc")).isValid());
    EXPECT_EQ(carried(text11, three, QStringLiteral("  12  ")), QStringLiteral("12"));

    char bytes[11];
    EXPECT_EQ(dbf::encodeValue(text11, dbf::carriedValue(whole, text11, 1e15), bytes), dbf::PutResult::TooWide);
    ASSERT_EQ(dbf::encodeValue(text11, 100000.0, bytes), dbf::PutResult::Ok);
    EXPECT_EQ(QByteArray(bytes, 11), QByteArray("100000     "));
    ASSERT_EQ(dbf::encodeValue(text11, QVariant(), bytes), dbf::PutResult::Ok);
    EXPECT_EQ(QByteArray(bytes, 11), QByteArray(11, ' '));
    // No value put into a numeric field stays blank.
    ASSERT_EQ(dbf::encodeValue(three, dbf::carriedValue(wide, three, QVariant()), bytes), dbf::PutResult::Ok);
    EXPECT_EQ(QByteArray(bytes, 11), QByteArray(11, ' '));
}
