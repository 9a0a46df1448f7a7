#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexo {

// One column of a table as a structure list gives it: {name, type letter, width, decimals}.
struct DbfField
{
    QString name;
    QChar type = u'C';
    int width = 0;
    int decimals = 0;

    bool operator==(const DbfField &) const = default;
};

using DbfStructure = QList<DbfField>;

// How values travel between QVariant and a field's bytes. Character fields come back at their full
// width, padded with blanks as stored, because the callers cut and compare fixed-width texts;
// logicals come back as bool, dates as QDate (null when blank). A numeric field (N, F) gives its
// number as double; a blank cell, and one filled with '*' as other writers store NULL, is no value
// (an invalid QVariant, never 0); a cell holding anything else gives its stored text, trimmed, so a
// reader can name it. Visual FoxPro's binary numbers (integer I, double B, currency Y) give their
// number as double and its date-time (T) a QDateTime; the types the program cannot read (memo block
// numbers, general, ...) read as their raw text.
namespace dbf {

enum class PutResult { Ok, BadType, TooWide, TooPrecise };

QVariant decodeValue(const DbfField &field, const char *bytes);
// What the field reads as when it holds no value (a Visual FoxPro NULL): what decodeValue gives for
// its blank cell, whatever its type: blanks of a character field, no number (an invalid QVariant) of
// a numeric or binary number field, a null date or date-time, false of a logical.
QVariant emptyValue(const DbfField &field);
// Whether a value put into a field is none: invalid, null, a text of blanks, a null date or date-time.
bool isEmptyValue(const QVariant &value);
// Writes exactly field.width bytes. Character values are cut to the width and padded with `textPad`
// (blanks, or the zero bytes of a table whose writer pads with them); a number that does not fit the
// width is refused rather than stored as asterisks, and the bytes are then left untouched. A number a
// numeric field's decimals cannot hold (12.5 into a field of 0 decimals, as another program may have
// made a column whose numbers were all whole) is refused too (TooPrecise), never rounded. A number put
// into a character field is written as plain decimal text (no exponent, never cut): TooWide when it
// does not fit. A logical takes a bool or the texts T, F, Y, N, ? (.T. and the like, true and false as
// shown) and blank; a date a QDate, yyyyMMdd or yyyy-MM-dd; a binary number a number that it holds
// (whole for I, to four decimals for Y); a date-time a QDateTime. Anything else is BadType, and so is
// any value but a blank for a field whose bytes only another program writes (memo block numbers and
// the other types the program does not know): a blank writes the field's blank.
PutResult encodeValue(const DbfField &field, const QVariant &value, char *bytes, char textPad = ' ');
// What a user is shown for a field whose value says less than its bytes, or would say it in the
// program's words: a logical as the letter its writer stored (T, F, Y, N or ?, in upper case; empty
// when unset), a date as yyyy-MM-dd and a FoxPro date-time as yyyy-MM-dd hh:mm:ss (empty when none),
// and a link into the memo file (M, G and P, and dBASE's B of ten digits) as memoMark() when it links
// a block (empty when it links none), never its bytes. Nothing for the other fields, whose value is
// what a user reads. The codec takes the letter and the date back (encodeValue) but neither the
// date-time nor the mark, which only a save that keeps a cell's bytes as read writes back.
std::optional<QString> shownText(const DbfField &field, const char *bytes);
// Whether a text typed by a user can go into the field (encodeValue takes more than a blank from a
// text): not into a FoxPro date-time, a memo link or a type the program does not know.
bool takesText(const DbfField &field);
// The widest text shownText gives for the field (0 for a field it gives none).
int shownWidth(const DbfField &field);
// The mark of a memo link that holds a memo.
QString memoMark();

// Whether the field's bytes are text (character, numeric, float, date, logical, and a dBASE memo's
// ten-digit block number), which writers pad with blanks or zero bytes; the others are binary
// (FoxPro's integers, doubles, currency, date-times and memo block numbers), where zero bytes are data.
bool holdsText(const DbfField &field);
// A new record's bytes for the field: a character field all `textPad`, the other text fields blanks,
// the binary ones zero bytes (0, and no memo).
void blankField(const DbfField &field, char *bytes, char textPad = ' ');

// A value as text, the way readers of number texts take it. A numeric field's number becomes plain
// decimal text with the column's decimals (more when the number holds more), never an exponent, and
// right-aligned in the field's width when it fits; no value is empty text; a cell that held no
// number gives its stored text. A binary number is plain decimal text too, never an exponent: an
// integer's digits, a double's shortest text that reads back as the same double, a currency's
// decimals without the zeros at their end (exact up to 2^52 ten-thousandths as a double carries it;
// currencyText reads the field's own integer); a double that is no number (NaN, infinity) gives Qt's
// text of it ("nan", "inf"). Any other field's value gives its own text.
QString valueText(const DbfField &field, const QVariant &value);
// A currency field's eight bytes (a 64-bit integer of ten-thousandths) as their exact decimal text,
// its four decimals without the zeros at their end, as a number typed into a text column would
// stand: "2000000", "-2.5", "0.0001", "922337203685477.5807".
QString currencyText(const char *bytes);
// `value` of field `from` as it is put into field `to` (a table appended to another): a number
// going into a character field as the text valueText gives, right-aligned in `to` (trailing zeros
// of the decimals dropped where the width needs it); a text going into a field that is not a
// character field without the blanks that pad it, and one that is no number into a numeric field as
// no value.
QVariant carriedValue(const DbfField &from, const DbfField &to, const QVariant &value);

// Why a structure cannot be created (empty when it can): names of 1 to 10 characters that the code
// page holds and not used twice, known types, widths the layout can store.
QString structureProblem(const DbfStructure &fields);

} // namespace dbf
} // namespace vexo
