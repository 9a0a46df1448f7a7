// Other programs' fields as a user is shown them (dbf::shownText): what the bytes hold, never the
// program's own words for a value ("true") nor the bytes of a memo link as letters.
#include "platform/dbf_field.h"

#include <QDate>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Four bytes of v, lowest first, the way binary integers and FoxPro memo links are stored in these
// cases; le32(8), for example, gives 08 00 00 00.
QByteArray le32(qint32 v)
{
    // The array is sized first because qToLittleEndian writes exactly four bytes into the buffer
    // it is given.
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Builds eight date-time bytes: the Julian day number, then the milliseconds since midnight, each
// as four little-endian bytes.
QByteArray dateTime(qint32 julianDay, qint32 msecs)
{
    // For example, 37800000 ms is 37800 s, which is 10:30:00, so that case expects "2024-05-01
    // 10:30:00".
    return le32(julianDay) + le32(msecs);
}

} // namespace

TEST(DbfShownText, EachFieldShowsWhatItsBytesHold)
{
    // Taken from QDate, so the date-time case holds the same day that the date case shows.
    const qint32 may2024 = qint32(QDate(2024, 5, 1).toJulianDay());
    const struct
    {
        const char *what;
        DbfField field;
        QByteArray bytes;
        std::optional<QString> shown; // nothing: the field's value is what a user reads
    } cases[] = {
        {"a logical T", {"A", u'L', 1, 0}, "T", QStringLiteral("T")},
        {"a logical F", {"A", u'L', 1, 0}, "F", QStringLiteral("F")},
        {"a logical Y", {"A", u'L', 1, 0}, "Y", QStringLiteral("Y")},
        {"a logical N", {"A", u'L', 1, 0}, "N", QStringLiteral("N")},
        {"a logical not known", {"A", u'L', 1, 0}, "?", QStringLiteral("?")},
        {"a logical in lower case", {"A", u'L', 1, 0}, "y", QStringLiteral("Y")},
        {"an unset logical", {"A", u'L', 1, 0}, " ", QString()},
        {"a logical of zero bytes", {"A", u'L', 1, 0}, QByteArray(1, '\0'), QString()},
        {"a date", {"D", u'D', 8, 0}, "20240501", QStringLiteral("2024-05-01")},
        {"a blank date", {"D", u'D', 8, 0}, "        ", QString()},
        {"a date-time", {"T", u'T', 8, 0}, dateTime(may2024, 37800000), QStringLiteral("2024-05-01 10:30:00")},
        {"an empty date-time", {"T", u'T', 8, 0}, QByteArray(8, '\0'), QString()},
        {"a FoxPro memo link", {"M", u'M', 4, 0}, le32(8), QStringLiteral("(not)")},
        {"a FoxPro memo link to no memo", {"M", u'M', 4, 0}, le32(0), QString()},
        {"a FoxPro general link", {"G", u'G', 4, 0}, le32(3), QStringLiteral("(not)")},
        {"a dBASE memo link", {"M", u'M', 10, 0}, "         1", QStringLiteral("(not)")},
        {"a dBASE memo link to no memo", {"M", u'M', 10, 0}, "          ", QString()},
        {"a dBASE binary memo link", {"B", u'B', 10, 0}, "        12", QStringLiteral("(not)")},
        {"a text", {"C", u'C', 3, 0}, "abc", std::nullopt},
        {"a number", {"N", u'N', 3, 0}, "  7", std::nullopt},
        {"a FoxPro integer", {"I", u'I', 4, 0}, le32(7), std::nullopt},
        {"a FoxPro double", {"B", u'B', 8, 0}, QByteArray(8, '\0'), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // shownText reads field.width bytes from the pointer, so each case's bytes must be exactly
        // that long.
        ASSERT_EQ(c.bytes.size(), c.field.width);
        const std::optional<QString> shown = dbf::shownText(c.field, c.bytes.constData());
        ASSERT_EQ(shown.has_value(), c.shown.has_value());
        if (!shown) {
            // A field with no shown text of its own gets no shown width either.
            EXPECT_EQ(dbf::shownWidth(c.field), 0);
            continue;
        }
        EXPECT_EQ(*shown, *c.shown);
        // Every shown text must fit the width that shownWidth gives its field.
        EXPECT_LE(shown->size(), dbf::shownWidth(c.field));
        // A logical's letter and a date go back into the field as the value they show.
        if (c.field.type == u'L' || c.field.type == u'D') {
            // Filled with 'x', so any byte encodeValue leaves unwritten stays wrong instead of
            // blending in.
            QByteArray again(c.field.width, 'x');
            ASSERT_EQ(dbf::encodeValue(c.field, *shown, again.data()), dbf::PutResult::Ok);
            // Compared as decoded values rather than bytes, because a lower-case "y" is shown as
            // "Y" and re-encodes to a different byte with the same value.
            EXPECT_EQ(dbf::decodeValue(c.field, again.constData()), dbf::decodeValue(c.field, c.bytes.constData()));
        }
    }
}
