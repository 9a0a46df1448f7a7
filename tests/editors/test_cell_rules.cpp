// Typing, copying, cutting, clearing and pasting one cell of an editor's row.
#include "editors/cell_rules.h"

#include "platform/message_sink.h"
#include "problem/number_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using namespace vexo;

namespace {

// A blank cell is 11 spaces. row() fills every column with it, and cleared or cut cells are
// compared against it.
const QString B(11, u' ');

QString c(const QString &text)
{
    // An empty text becomes the blank cell, and any other text is right-aligned to 11. For
    // example, "9.000" becomes six spaces then 9.000. A text longer than 11 is kept whole, since
    // rightJustified does not cut by default.
    return text.isEmpty() ? B : text.rightJustified(11, u' ');
}

// A row of the given kind whose columns 2 to 5 hold the given texts (short texts right-aligned).
Row row(EditorKind kind, const QString &second, const QString &fix, const QString &lo, const QString &hi)
{
    const int columns = editorTraits(kind).columnCount;
    Row r(columns, B);
    // The name is MISIR for ingredients and HP otherwise. The second column is a right-aligned
    // price for ingredients, but a left-aligned unit or second name for the others, 15 wide for
    // ratios and 11 for nutrients.
    r[0] = kind == EditorKind::Ingredient ? QStringLiteral("MISIR").leftJustified(25)
                                          : QStringLiteral("HP").leftJustified(15);
    r[1] = kind == EditorKind::Ingredient ? c(second) : second.leftJustified(kind == EditorKind::Ratio ? 15 : 11);
    r[2] = c(fix);
    r[3] = c(lo);
    r[4] = c(hi);
    return r;
}

// Notices compare by title, text and buttons. The table expects kFixedFirst for a limit beside a
// fixed value and kMismatch for text that is no fitting number.
const Notice kFixedFirst{QStringLiteral("Uyarı..."), QStringLiteral("Alt/Üst sınır girişi için önce sabit girişi siliniz!"),
                         MB_OK | MB_ICONINFORMATION};
const Notice kMismatch{QStringLiteral("Hata..."), QStringLiteral("Uyumsuz veri girişi..."), MB_OK | MB_ICONSTOP};

struct TypeCase
{
    const char *what;
    EditorKind kind;
    QStringList before; // columns 2..5
    // Counted from 1: column 2 is the price or unit, 3 the fixed value, 4 and 5 the lower and
    // upper limits, and 6 the result.
    int column;
    QString typed;
    // Passed to endCellEdit as the row's decimals; only the nutrient cases show it changing the
    // result.
    int decimals;
    QStringList after; // columns 2..5, right-aligned to 11 unless blank
    // price is compared with priceChanged; tone is whether the outcome asks for the warning sound.
    bool changed, tone, price;
    QList<Notice> notices;
    QString status = {};    // what the status bar says
    bool filtered = false; // the typing filter took characters out during the edit
};

// Cases are named by what they test ("price with a comma" runs as PriceWithAComma), so a failing
// case can be named and the output read.
std::string caseName(const char *what)
{
    // Drops every character that is not a letter or digit and capitalises the first kept character
    // after each dropped run. For example, "price cut to 3 decimals" gives PriceCutTo3Decimals.
    // Cases must therefore differ in their letters or digits to get distinct names.
    std::string name;
    bool upper = true;
    for (const char *p = what; *p; ++p) {
        // The cast keeps std::isalnum defined for bytes above 127; in the default locale such
        // bytes count as separators.
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch)) {
            name += upper ? char(std::toupper(ch)) : char(ch);
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

template <typename Case>
std::string nameOf(const ::testing::TestParamInfo<Case> &info)
{
    return caseName(info.param.what);
}

// gtest prints a failing parameter through this, so a failure shows the case's words instead of
// raw bytes.
void PrintTo(const TypeCase &t, std::ostream *out)
{
    *out << t.what;
}

class Typing : public ::testing::TestWithParam<TypeCase>
{
};

// Only columns 2 to 5 vary between the before and expected rows. Cases that end without status and
// filtered expect an empty status and unfiltered typing.
TEST_P(Typing, AppliesTheRulesInOrder)
{
    const TypeCase &t = GetParam();
    const Row before = row(t.kind, t.before[0], t.before[1], t.before[2], t.before[3]);
    const EditOutcome out = endCellEdit(t.kind, before, t.column, t.typed, t.decimals, t.filtered);
    const Row expected = row(t.kind, t.after[0], t.after[1], t.after[2], t.after[3]);
    EXPECT_EQ(out.row, expected) << t.what;
    EXPECT_EQ(out.changed, t.changed) << t.what;
    EXPECT_EQ(out.tone, t.tone) << t.what;
    EXPECT_EQ(out.priceChanged, t.price) << t.what;
    EXPECT_EQ(out.notices, t.notices) << t.what;
    EXPECT_EQ(out.status, t.status) << t.what;
}

// Short names that keep each table row on one line.
const auto I = EditorKind::Ingredient;
const auto N = EditorKind::Nutrient;
const auto R = EditorKind::Ratio;

INSTANTIATE_TEST_SUITE_P(
    CellEdit, Typing,
    ::testing::Values(
        TypeCase{"price with a comma", I, {"", "", "", ""}, 2, "12,5", 4, {"12.500", "", "", ""}, true, false, true, {}},
        TypeCase{"price cut to 3 decimals", I, {"1.000", "", "", ""}, 2, "3.14159", 4, {"3.141", "", "", ""}, true, false, true, {}},
        TypeCase{"price of zero is a price", I, {"", "", "", ""}, 2, "0", 4, {"0.000", "", "", ""}, true, false, true, {}},
        TypeCase{"emptied price is no price change", I, {"4.000", "", "", ""}, 2, "", 4, {"", "", "", ""}, true, false, false, {}},
        TypeCase{"nutrient keeps its row's decimals", N, {"%", "", "", ""}, 3, "1.23456", 2, {"%", "1.2300", "", ""}, true, false, false, {}},
        TypeCase{"nutrient with no definition cuts to 4", N, {"%", "", "", ""}, 4, "1.23456", 4, {"%", "", "1.2345", ""}, true, false, false, {}},
        TypeCase{"nutrient of 0 decimals keeps whole numbers", N, {"%", "", "", ""}, 5, "7.6", 0, {"%", "", "", "7.0000"}, true, false, false, {}},
        TypeCase{"ratio written with 4 decimals", R, {"KM", "", "", ""}, 3, "2,5", 4, {"KM", "2.5000", "", ""}, true, false, false, {}},
        TypeCase{"fixed value blanks both limits", I, {"1.000", "", "2.000", "9.000"}, 3, "5", 4, {"1.000", "5.000", "", ""}, true, false, false, {}},
        TypeCase{"lower equal to upper blanks the upper", I, {"1.000", "", "", "9.000"}, 4, "9", 4, {"1.000", "", "9.000", ""}, true, false, false, {}},
        TypeCase{"lower equal to upper, typed with a comma", N, {"%", "", "", "2.5000"}, 4, "2,5", 4, {"%", "", "2.5000", ""}, true, false, false, {}},
        TypeCase{"lower above upper is refused and the old lower kept", I, {"1.000", "", "1.000", "9.000"}, 4, "10", 4, {"1.000", "", "1.000", "9.000"}, false, true, false, {},
                 lowerAboveUpperText(QStringLiteral("10.000"), QStringLiteral("9.000"))},
        TypeCase{"upper equal to lower blanks the lower", R, {"KM", "", "3.0000", ""}, 5, "3", 4, {"KM", "", "", "3.0000"}, true, false, false, {}},
        TypeCase{"upper below lower is refused and the old upper kept", N, {"%", "", "3.0000", "5.0000"}, 5, "2", 4, {"%", "", "3.0000", "5.0000"}, false, true, false, {},
                 upperBelowLowerText(QStringLiteral("2.0000"), QStringLiteral("3.0000"))},
        // A problem file written by another program may hold a limit with a comma; it is read as the
        // solver reads it, not cut at the comma.
        TypeCase{"upper below a stored lower written with a comma is refused", N, {"%", "", "1,5000", ""}, 5, "1.2", 4, {"%", "", "1,5000", ""}, false, true, false, {},
                 upperBelowLowerText(QStringLiteral("1.2000"), c(QStringLiteral("1,5000")))},
        TypeCase{"lower under a stored upper written with a comma is taken", I, {"1.000", "", "", "9,500"}, 4, "9.2", 4, {"1.000", "", "9.200", "9,500"}, true, false, false, {}},
        TypeCase{"limits above 100 are accepted", I, {"1.000", "", "", ""}, 5, "150", 4, {"1.000", "", "", "150.000"}, true, false, false, {}},
        TypeCase{"limit beside a fixed value is refused and changes nothing", I, {"1.000", "5.000", "", "9.000"}, 4, "9", 4, {"1.000", "5.000", "", "9.000"}, false, true, false, {kFixedFirst}},
        TypeCase{"upper beside a fixed value is refused", N, {"%", "1.0000", "", ""}, 5, "2", 4, {"%", "1.0000", "", ""}, false, true, false, {kFixedFirst}},
        TypeCase{"emptying a limit beside a fixed value is accepted", R, {"KM", "1.0000", "", "2.0000"}, 5, "", 4, {"KM", "1.0000", "", ""}, true, false, false, {}},
        TypeCase{"a value too wide for a cell is refused", I, {"1.000", "", "", ""}, 2, "123456789012", 4, {"1.000", "", "", ""}, false, false, false, {kMismatch}},
        TypeCase{"name column is not editable", I, {"1.000", "", "", ""}, 1, "5", 4, {"1.000", "", "", ""}, false, false, false, {}},
        TypeCase{"result column is not editable", N, {"%", "", "", ""}, 6, "5", 4, {"%", "", "", ""}, false, false, false, {}},
        TypeCase{"unit column is not editable", N, {"%", "", "", ""}, 2, "5", 4, {"%", "", "", ""}, false, false, false, {}},
        TypeCase{"letters typed over a price keep it", I, {"780.000", "", "", ""}, 2, "", 4, {"780.000", "", "", ""}, false, true, false, {},
                 notANumberText(), true},
        TypeCase{"letters typed over a limit keep it", N, {"%", "", "21.0000", ""}, 4, "", 4, {"%", "", "21.0000", ""}, false, true, false, {},
                 notANumberText(), true},
        TypeCase{"two decimal points are no number", I, {"780.000", "", "", ""}, 2, "1.2.3", 4, {"780.000", "", "", ""}, false, true, false, {},
                 notANumberText()},
        TypeCase{"a lone comma is no number", R, {"KM", "2.0000", "", ""}, 3, ",", 4, {"KM", "2.0000", "", ""}, false, true, false, {},
                 notANumberText()},
        TypeCase{"a number left after letters goes in", I, {"780.000", "", "", ""}, 2, "12", 4, {"12.000", "", "", ""}, true, false, true, {},
                 {}, true},
        TypeCase{"a negative price keeps the old price", I, {"780.000", "", "", ""}, 2, "-5", 4, {"780.000", "", "", ""}, false, true, false, {},
                 QStringLiteral("Fiyat negatif olamaz: hücredeki eski değer korundu...")},
        TypeCase{"minus zero is zero", I, {"780.000", "", "", ""}, 2, "-0", 4, {"0.000", "", "", ""}, true, false, true, {}},
        TypeCase{"a minus inside a number is no number", N, {"%", "", "21.0000", ""}, 4, "2-1", 4, {"%", "", "21.0000", ""}, false, true, false, {},
                 notANumberText()}),
    nameOf<TypeCase>);

// isTypedNumber allows surrounding spaces and a leading or trailing separator, and allows a
// leading minus only when its second argument is true. A lone separator, two separators or an
// inner minus fail. filterTyping keeps only digits, separators and the minus, so " 1a2.b3 "
// becomes 12.3.
TEST(TypingFilter, KeepsOnlyTheCharactersOfANumber)
{
    EXPECT_TRUE(isTypedNumber(QStringLiteral(" 12,5 "), false));
    EXPECT_TRUE(isTypedNumber(QStringLiteral(",5"), false));
    EXPECT_TRUE(isTypedNumber(QStringLiteral("7."), false));
    EXPECT_TRUE(isTypedNumber(QStringLiteral("-3"), true));
    for (const char *no : {"", ".", "1.2.3", "1,2.3", "1-2", "-3", "a1"})
        EXPECT_FALSE(isTypedNumber(QString::fromLatin1(no), false)) << no;
    // The minus stays in sight: the end of the edit refuses it in words.
    EXPECT_EQ(filterTyping(QStringLiteral("-12,5")), QStringLiteral("-12,5"));
    EXPECT_EQ(filterTyping(QStringLiteral(" 1a2.b3 ")), QStringLiteral("12.3"));
    EXPECT_EQ(filterTyping(QStringLiteral("abc")), QString());
}

// Every cell the user types into, with what is already in its row: what is not a number, a negative
// and a limit on the wrong side of the other limit are refused, the row stays as it was, the tone
// sounds and the status bar names the cell's own rule.
struct TypedCellCase
{
    const char *what;
    EditorKind kind;
    int column;
    QStringList before; // columns 2..5
    const char *cell;   // the cell's name in the status text
    const char *crossing; // a value that crosses the other limit; none outside the limit columns
    // The status expected when crossing is typed; empty when crossing is null.
    QString crossedText;
};

// Every refused entry leaves the row equal to before and raises no notice, only the tone and a
// status. A lone minus is no number at all, while -5 is a number that the cell refuses with its
// own name in the text.
TEST(Typing, RefusedEntriesKeepTheOldValueAndSayWhy)
{
    const TypedCellCase cells[] = {
        {"ingredient price", I, 2, {"780.000", "", "", ""}, "Fiyat", nullptr, {}},
        {"ingredient fixed share", I, 3, {"780.000", "5.000", "", ""}, "Sabit değer", nullptr, {}},
        {"ingredient lower limit", I, 4, {"780.000", "", "2.000", "9.000"}, "Alt sınır", "10",
         lowerAboveUpperText(QStringLiteral("10.000"), QStringLiteral("9.000"))},
        {"ingredient upper limit", I, 5, {"780.000", "", "2.000", "9.000"}, "Üst sınır", "1",
         upperBelowLowerText(QStringLiteral("1.000"), QStringLiteral("2.000"))},
        {"nutrient fixed value", N, 3, {"%", "3.0000", "", ""}, "Sabit değer", nullptr, {}},
        {"nutrient lower limit", N, 4, {"%", "", "3.0000", "5.0000"}, "Alt sınır", "5,5",
         lowerAboveUpperText(QStringLiteral("5.5000"), QStringLiteral("5.0000"))},
        {"nutrient upper limit", N, 5, {"%", "", "3.0000", "5.0000"}, "Üst sınır", "2.99",
         upperBelowLowerText(QStringLiteral("2.9900"), QStringLiteral("3.0000"))},
        {"ratio fixed value", R, 3, {"KM", "1.5000", "", ""}, "Sabit değer", nullptr, {}},
        {"ratio lower limit", R, 4, {"KM", "", "1.0000", "2.0000"}, "Alt sınır", "3",
         lowerAboveUpperText(QStringLiteral("3.0000"), QStringLiteral("2.0000"))},
        {"ratio upper limit", R, 5, {"KM", "", "1.0000", "2.0000"}, "Üst sınır", "0,5",
         upperBelowLowerText(QStringLiteral("0.5000"), QStringLiteral("1.0000"))},
    };
    for (const TypedCellCase &t : cells) {
        const Row before = row(t.kind, t.before[0], t.before[1], t.before[2], t.before[3]);
        struct Entry
        {
            QString typed;
            bool filtered;
            QString status;
        };
        // Letters arrive as empty text with filtered true. Only that flag tells them apart from
        // the emptied cell below, which is accepted.
        QList<Entry> entries = {
            {QString(), true, notANumberText()},             // letters, all taken out by the filter
            {QStringLiteral("-"), false, notANumberText()},   // a lone minus
            {QStringLiteral("1.2.3"), false, notANumberText()},
            {QStringLiteral("-5"), false, noNegativeText(QString::fromUtf8(t.cell))},
        };
        // Price and fixed-value cells have no other limit to cross, so only the four limit cells
        // per window add this entry.
        if (t.crossing)
            entries.append({QString::fromLatin1(t.crossing), false, t.crossedText});
        for (const Entry &e : entries) {
            SCOPED_TRACE(std::string(t.what) + " <- \"" + e.typed.toStdString() + "\"");
            const EditOutcome out = endCellEdit(t.kind, before, t.column, e.typed, 4, e.filtered);
            EXPECT_EQ(out.row, before);
            EXPECT_FALSE(out.changed);
            EXPECT_FALSE(out.priceChanged);
            EXPECT_TRUE(out.tone);
            EXPECT_TRUE(out.notices.isEmpty());
            EXPECT_EQ(out.status, e.status);
        }
        // Emptying the cell is the user's own choice: no value is given from now on.
        const EditOutcome emptied = endCellEdit(t.kind, before, t.column, QString(), 4, false);
        EXPECT_TRUE(emptied.changed) << t.what;
        // column counts from 1, so column - 1 is the cell's index in the row.
        EXPECT_TRUE(isBlank(emptied.row.at(t.column - 1))) << t.what;
    }
}

TEST(BeginEdit, RefusesOutOfStockRowsAndTheWeightRowsFixedCell)
{
    const Row ym = row(I, "1.000", "", "", "");
    // With the fourth argument false, the ingredient's price cell is refused without any notice;
    // with it true, the fixed cell opens.
    EXPECT_FALSE(beginCellEdit(I, ym, 2, false).allowed);
    EXPECT_TRUE(beginCellEdit(I, ym, 2, false).notices.isEmpty());
    EXPECT_TRUE(beginCellEdit(I, ym, 3, true).allowed);

    // Both spellings of the weight row's name are tried. Its fixed cell holding 1.0000 refuses the
    // edit with exactly one notice, while its lower limit stays editable.
    for (const QString &name : {QStringLiteral("AĞIRLIK"), QStringLiteral("AGIRLIK")}) {
        Row bm = row(N, "", "1.0000", "", "");
        bm[0] = name.leftJustified(15);
        const BeginEdit fixed = beginCellEdit(N, bm, 3, false);
        EXPECT_FALSE(fixed.allowed);
        ASSERT_EQ(fixed.notices.size(), 1);
        EXPECT_EQ(fixed.notices.first().text, QStringLiteral("AGIRLIK rezerve bir alan, değiştirmeye çalışmayınız..."));
        EXPECT_TRUE(beginCellEdit(N, bm, 4, true).allowed) << "the weight row's limits stay open";
    }
    // Stock means nothing to the nutrient and ratio windows.
    EXPECT_TRUE(beginCellEdit(N, row(N, "", "", "", ""), 3, false).allowed);
    EXPECT_TRUE(beginCellEdit(R, row(R, "", "", "", ""), 3, false).allowed);
}

// --- clipboard --------------------------------------------------------------------------------------

TEST(Clipboard, CopyAndCutWorkOnlyOnEditableColumns)
{
    // r holds a price of 12.500 and a lower limit of 1.000; old is what the clipboard held before
    // each call.
    const Row r = row(I, "12.500", "", "1.000", "");
    const std::optional<QString> old = c("7.000");
    // A copy from a column that cannot be edited returns the old clipboard, so what was there is
    // kept.
    EXPECT_EQ(copyCell(I, r, 6, old).clipboard, old) << "a result column leaves the clipboard";
    EXPECT_EQ(copyCell(I, r, 2, old).clipboard, c("12.500"));
    EXPECT_EQ(copyCell(N, row(N, "%", "", "", ""), 2, old).clipboard, old) << "the unit is not editable";

    // Cutting the lower limit puts its padded text on the clipboard and leaves that cell blank.
    const EditOutcome cut = cutCell(I, r, 4, old);
    EXPECT_EQ(cut.clipboard, c("1.000"));
    EXPECT_EQ(cut.row, row(I, "12.500", "", "", ""));
    EXPECT_TRUE(cut.changed);

    const EditOutcome blankCut = cutCell(I, r, 3, old);
    EXPECT_EQ(blankCut.clipboard, B) << "cutting a blank cell leaves a blank clipboard";
    EXPECT_TRUE(blankCut.changed) << "and still counts as a change";
}

TEST(Clipboard, ClearBlanksOneCellOnly)
{
    // Column 3 is the fixed value. Clearing column 1, the name, is refused without a change.
    const EditOutcome out = clearCell(N, row(N, "%", "1.0000", "", ""), 3);
    EXPECT_EQ(out.row, row(N, "%", "", "", ""));
    EXPECT_TRUE(out.changed);
    EXPECT_TRUE(out.notices.isEmpty());
    EXPECT_FALSE(clearCell(N, row(N, "%", "1.0000", "", ""), 1).changed);
}

struct PasteCase
{
    const char *what;
    EditorKind kind;
    QStringList before;
    int column;
    std::optional<QString> clipboard;
    QStringList after;
    std::optional<QString> clipboardAfter;
    bool changed, tone;
    QList<Notice> notices;
};

void PrintTo(const PasteCase &t, std::ostream *out)
{
    *out << t.what;
}

class Pasting : public ::testing::TestWithParam<PasteCase>
{
};

TEST_P(Pasting, FollowsThePasteRules)
{
    const PasteCase &t = GetParam();
    const EditOutcome out = pasteCell(t.kind, row(t.kind, t.before[0], t.before[1], t.before[2], t.before[3]), t.column,
                                      t.clipboard);
    // The expected clipboard is compared as an optional, so nothing copied and a copied blank cell
    // are told apart.
    EXPECT_EQ(out.row, row(t.kind, t.after[0], t.after[1], t.after[2], t.after[3])) << t.what;
    EXPECT_EQ(out.clipboard, t.clipboardAfter) << t.what;
    EXPECT_EQ(out.changed, t.changed) << t.what;
    EXPECT_EQ(out.tone, t.tone) << t.what;
    EXPECT_EQ(out.notices, t.notices) << t.what;
}

// Nothing on the clipboard, as against B, a copied blank cell; both leave the row as it was, with
// no tone and no notice.
const std::optional<QString> kNone;

// Paste puts the clipboard text in right-aligned but not normalised: 12.500 stays 12.500 in a
// nutrient cell, and 2.5 stays 2.5. Unlike typing, a limit equal to the other limit is refused
// rather than blanking it. A negative is refused like any non-number, with kMismatch and no
// status. Each refusal keeps the clipboard. Only a limit beside a fixed value sounds the tone.
INSTANTIATE_TEST_SUITE_P(
    CellPaste, Pasting,
    ::testing::Values(
        PasteCase{"nothing copied", I, {"1.000", "", "", ""}, 2, kNone, {"1.000", "", "", ""}, kNone, false, false, {}},
        PasteCase{"blank copied", I, {"1.000", "", "", ""}, 2, B, {"1.000", "", "", ""}, B, false, false, {}},
        PasteCase{"price keeps its form in a limit", I, {"1.000", "", "", "20.000"}, 4, c("12.500"), {"1.000", "", "12.500", "20.000"}, c("12.500"), true, false, {}},
        PasteCase{"not kept normalised", N, {"%", "", "", ""}, 3, c("12.500"), {"%", "12.500", "", ""}, c("12.500"), true, false, {}},
        PasteCase{"a short number is right-aligned", R, {"KM", "", "", ""}, 3, QStringLiteral("2.5"), {"KM", "2.5", "", ""}, QStringLiteral("2.5"), true, false, {}},
        PasteCase{"lower equal to upper is refused", I, {"1.000", "", "", "9.000"}, 4, c("9.000"), {"1.000", "", "", "9.000"}, c("9.000"), false, false, {kMismatch}},
        PasteCase{"lower above upper is refused", N, {"%", "", "", "9.0000"}, 4, c("9.5"), {"%", "", "", "9.0000"}, c("9.5"), false, false, {kMismatch}},
        PasteCase{"upper equal to lower is refused", R, {"KM", "", "3.0000", ""}, 5, c("3"), {"KM", "", "3.0000", ""}, c("3"), false, false, {kMismatch}},
        PasteCase{"upper above lower is taken", R, {"KM", "", "3.0000", ""}, 5, c("3.5"), {"KM", "", "3.0000", "3.5"}, c("3.5"), true, false, {}},
        PasteCase{"lower under a stored upper written with a comma is taken", I, {"1.000", "", "", "9,500"}, 4, c("9.2"), {"1.000", "", "9.2", "9,500"}, c("9.2"), true, false, {}},
        PasteCase{"upper under a stored lower written with a comma is refused", R, {"KM", "", "3,5000", ""}, 5, c("3.2"), {"KM", "", "3,5000", ""}, c("3.2"), false, false, {kMismatch}},
        PasteCase{"limit beside a fixed value keeps row and clipboard", I, {"1.000", "5.000", "", ""}, 5, c("7.000"), {"1.000", "5.000", "", ""}, c("7.000"), false, true, {kFixedFirst}},
        PasteCase{"fixed value blanks the limits", N, {"%", "", "1.0000", "2.0000"}, 3, c("1.5000"), {"%", "1.5000", "", ""}, c("1.5000"), true, false, {}},
        PasteCase{"a group name is no number", I, {"1.000", "", "", ""}, 2, QStringLiteral("TAHILLAR").leftJustified(25), {"1.000", "", "", ""}, QStringLiteral("TAHILLAR").leftJustified(25), false, false, {kMismatch}},
        PasteCase{"a text of twelve digits is too wide", I, {"1.000", "", "", ""}, 2, QStringLiteral("123456789012"), {"1.000", "", "", ""}, QStringLiteral("123456789012"), false, false, {kMismatch}},
        PasteCase{"a marked result is no number", I, {"1.000", "", "", ""}, 3, c("*12.000"), {"1.000", "", "", ""}, c("*12.000"), false, false, {kMismatch}},
        PasteCase{"a negative is pasted into no cell", I, {"1.000", "", "", ""}, 2, c("-5.000"), {"1.000", "", "", ""}, c("-5.000"), false, false, {kMismatch}},
        PasteCase{"read-only column", N, {"%", "", "", ""}, 2, c("1.0"), {"%", "", "", ""}, c("1.0"), false, false, {}}),
    nameOf<PasteCase>);

// The weight row's fixed value holds a formula's shares at 100 %: typing refuses it when the edit
// begins, and every other road that would change it (the end of an edit, cut, Delete and clear,
// paste) is refused alike, with the same box, leaving the row and the clipboard as they were. The
// row's limits stay open; copying it is no change.
TEST(Clipboard, NoRoadChangesTheWeightRowsFixedValue)
{
    // The same notice that beginCellEdit gives for this cell, compared in full with title and
    // buttons.
    const Notice reserved{QStringLiteral("Uyarı..."), QStringLiteral("AGIRLIK rezerve bir alan, değiştirmeye çalışmayınız..."),
                          MB_OK | MB_ICONINFORMATION};
    const std::optional<QString> clip = c("2.5000");
    for (const QString &name : {QStringLiteral("AĞIRLIK"), QStringLiteral("AGIRLIK")}) {
        // Held at 1, and cleared by another program: neither changes.
        for (const QString &fixed : {QStringLiteral("1.0000"), QString()}) {
            SCOPED_TRACE((name + u' ' + fixed).toStdString());
            Row weight = row(N, "Kg/Kg", fixed, "", "");
            weight[0] = name.leftJustified(15);
            // Each road runs on the same unchanged weight row. Cut and paste must hand back the
            // clipboard passed in, and the roads that take none must return none.
            const struct
            {
                const char *road;
                EditOutcome out;
                std::optional<QString> clipboard;
            } roads[] = {
                {"typed", endCellEdit(N, weight, 3, QStringLiteral("2.5"), 4, false), std::nullopt},
                {"emptied", endCellEdit(N, weight, 3, QString(), 4, false), std::nullopt},
                {"cut", cutCell(N, weight, 3, clip), clip},
                {"cleared", clearCell(N, weight, 3), std::nullopt},
                {"pasted", pasteCell(N, weight, 3, clip), clip},
            };
            for (const auto &r : roads) {
                EXPECT_FALSE(r.out.changed) << r.road;
                EXPECT_EQ(r.out.row, weight) << r.road;
                EXPECT_EQ(r.out.notices, QList<Notice>{reserved}) << r.road;
                EXPECT_EQ(r.out.clipboard, r.clipboard) << r.road;
            }
            // Copying the fixed cell gives its padded text, a blank cell when the stored value was
            // cleared.
            EXPECT_EQ(copyCell(N, weight, 3, clip).clipboard, std::optional<QString>(c(fixed)));
            EXPECT_TRUE(copyCell(N, weight, 3, clip).notices.isEmpty());
            // Nothing on the clipboard: paste does nothing, and says nothing.
            EXPECT_TRUE(pasteCell(N, weight, 3, std::nullopt).notices.isEmpty());

            // The limits of the weight row are open to every road (beside a fixed value the usual
            // rule refuses them).
            const EditOutcome lower = pasteCell(N, weight, 4, c("0.9000"));
            // Beside a fixed 1.0000 the usual rule refuses a lower limit, so the paste changes the
            // row only when the fixed cell is blank. Either way the reserved notice is not the one
            // given.
            EXPECT_EQ(lower.changed, fixed.isEmpty());
            EXPECT_EQ(lower.notices.contains(reserved), false);
            // The upper limit, index 4, gets 1.1000 so that clearing column 5 has something to
            // blank.
            Row limited = weight;
            limited[4] = c("1.1000");
            const EditOutcome cleared = clearCell(N, limited, 5);
            EXPECT_TRUE(cleared.changed);
            EXPECT_EQ(cleared.row.at(4), B);
        }
    }
    // The same cell of any other nutrient, and the weight row's name in the other windows, are no
    // such cell.
    EXPECT_TRUE(pasteCell(N, row(N, "%", "", "", ""), 3, clip).changed);
    // The name is reserved only in the nutrient window; an ingredient with it clears its fixed
    // cell as usual.
    Row ingredient = row(I, "1.000", "", "", "");
    ingredient[0] = QStringLiteral("AĞIRLIK").leftJustified(25);
    EXPECT_TRUE(clearCell(I, ingredient, 3).changed);
}

// A weight row whose fixed value is not 1 (another program stored another number, or left it blank)
// can be mended in the editor: 1, typed or pasted in any form, goes in as the program lays it, and
// its limits go as beside any fixed value. Nothing else goes in, and a cell holding 1 takes nothing.
TEST(Clipboard, TheWeightRowsFixedCellTakesOnlyOneWhereItHoldsAnythingElse)
{
    const Notice reserved{QStringLiteral("Uyarı..."), QStringLiteral("AGIRLIK rezerve bir alan, değiştirmeye çalışmayınız..."),
                          MB_OK | MB_ICONINFORMATION};
    // The exact 11-character text a mended cell must hold: two spaces, 1.0000, then three spaces.
    // It is not what c("1.0000") gives, since c right-aligns.
    const QString one = QStringLiteral("  1.0000   ");
    // Each text reads as exactly 1, with a comma or point, padding, a trailing point or leading
    // zeros.
    const QStringList formsOfOne = {QStringLiteral("1"), QStringLiteral("1,0"), QStringLiteral("1.0000"), QStringLiteral(" 1 "),
                                    QStringLiteral("1."), QStringLiteral("001,000")};
    // Texts to refuse: numbers near 1, exponent form, a word, two points, a negative and the empty
    // text.
    const QStringList others = {QStringLiteral("1.0001"), QStringLiteral("10"), QStringLiteral("0.1"), QStringLiteral("1e0"),
                                QStringLiteral("bir"), QStringLiteral("1.0.0"), QStringLiteral("-1"), QString()};
    for (const QString &name : {QStringLiteral("AĞIRLIK"), QStringLiteral("AGIRLIK")}) {
        // Values other than 1 that a file might hold, blank included. With a blank fixed cell the
        // row also gets a lower limit of 0.9000, which mending must blank as well.
        for (const QString &stored : {QString(), QStringLiteral("2.5000"), QStringLiteral("1,05"), QStringLiteral("0")}) {
            SCOPED_TRACE((name + QStringLiteral(" holding '") + stored + u'\'').toStdString());
            Row weight = row(N, "Kg/Kg", stored, stored.isEmpty() ? QStringLiteral("0.9000") : QString(), "");
            weight[0] = name.leftJustified(15);
            const BeginEdit begin = beginCellEdit(N, weight, 3, false);
            EXPECT_TRUE(begin.allowed);
            EXPECT_TRUE(begin.notices.isEmpty());
            // After mending, the fixed cell holds one and both limits are blank.
            Row mended = weight;
            mended[2] = one;
            mended[3] = B;
            mended[4] = B;
            for (const QString &typed : formsOfOne) {
                SCOPED_TRACE(typed.toStdString());
                const EditOutcome t = endCellEdit(N, weight, 3, typed, 4, false);
                EXPECT_TRUE(t.changed);
                EXPECT_EQ(t.row, mended);
                EXPECT_TRUE(t.notices.isEmpty());
                const EditOutcome p = pasteCell(N, weight, 3, typed);
                EXPECT_TRUE(p.changed);
                EXPECT_EQ(p.row, mended);
                EXPECT_TRUE(p.notices.isEmpty());
                // A paste that mends still leaves the pasted text on the clipboard.
                EXPECT_EQ(p.clipboard, std::optional<QString>(typed));
            }
            for (const QString &typed : others) {
                SCOPED_TRACE(typed.toStdString());
                const EditOutcome t = endCellEdit(N, weight, 3, typed, 4, false);
                EXPECT_FALSE(t.changed);
                EXPECT_EQ(t.row, weight);
                EXPECT_EQ(t.notices, QList<Notice>{reserved});
                // The empty text is checked only by typing; paste is tried with the other texts.
                if (!typed.isEmpty()) {
                    const EditOutcome p = pasteCell(N, weight, 3, typed);
                    EXPECT_FALSE(p.changed);
                    EXPECT_EQ(p.row, weight);
                    EXPECT_EQ(p.notices, QList<Notice>{reserved});
                }
            }
            // Clearing the fixed cell is refused, even while it holds something other than 1.
            EXPECT_FALSE(clearCell(N, weight, 3).changed);
        }
        // A cell holding 1, in whatever form it was stored, takes nothing: not even 1 again.
        for (const QString &stored : {QStringLiteral("1.0000"), QStringLiteral("1,0"), one}) {
            Row weight = row(N, "Kg/Kg", stored, "", "");
            weight[0] = name.leftJustified(15);
            // row() right-aligns the stored text, so this form is written back as it stands to
            // test that exact layout.
            if (stored == one)
                weight[2] = one;
            // With 1 in the cell the edit does not begin, and ending an edit or pasting still
            // leaves the row as it was.
            EXPECT_FALSE(beginCellEdit(N, weight, 3, false).allowed);
            for (const QString &typed : formsOfOne) {
                EXPECT_EQ(endCellEdit(N, weight, 3, typed, 4, false).row, weight);
                EXPECT_EQ(endCellEdit(N, weight, 3, typed, 4, false).notices, QList<Notice>{reserved});
                EXPECT_FALSE(pasteCell(N, weight, 3, typed).changed);
            }
        }
    }
}

} // namespace
