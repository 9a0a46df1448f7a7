// A solve's result tables written into the result columns of list rows.
#include "solver/result_write_back.h"

#include "problem/number_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using namespace vexo;
using namespace Qt::StringLiterals;

namespace {

// The blank cell is eleven spaces, the width of every result cell.
const QString B(11, u' ');

// Right-justifies text to the 11-character cell width and maps an empty text to the blank cell, so
// test data can be written as plain numbers such as "42.125".
QString c(const QString &text)
{
    return text.isEmpty() ? B : text.rightJustified(11, u' ');
}

// Builds an ingredient list row in which every cell is blank except the padded name, the price and
// the current and saved solutions.
Row ingredient(const QString &name, const QString &price, const QString &current = {}, const QString &saved = {})
{
    Row r(YM_COLUMNS, B);
    r[YMNAME] = name.leftJustified(kYmNameWidth);
    r[YMPRICE] = c(price);
    r[YMACOZUM] = c(current);
    r[YMKCOZUM] = c(saved);
    return r;
}

// A nutrient list row, blank except for its padded name and its current result.
Row nutrient(const QString &name, const QString &current = {})
{
    Row r(BM_COLUMNS, B);
    r[BMNAME] = name.leftJustified(kBmNameWidth);
    r[BMACOZUM] = c(current);
    return r;
}

Row ratio(const QString &a, const QString &b)
{
    // Every cell starts as eleven 'x' characters, so a cell the writer blanks can be told apart
    // from one it leaves alone.
    Row r(BMO_COLUMNS, QString(11, u'x'));
    r[BMONAME1] = a.leftJustified(kBmNameWidth);
    r[BMONAME2] = b.leftJustified(kBmNameWidth);
    return r;
}

struct IngredientCase
{
    const char *what;
    QString before, saved;  // YMACOZUM and YMKCOZUM before the write
    QStringList result;     // the result row
    // The solve count handed to the writer: 1 for a first solve and 2 for a second, which moves
    // the old current result into the previous column.
    int counter;
    // Whether a saved solution is flagged, which decides whether the saved-difference column is
    // written.
    bool savedFlag;
    QString current, second, previous, diffPrevious, diffSaved; // after
};

// The case by what it shows, in failure messages and in the names the test runner lists.
void PrintTo(const IngredientCase &t, std::ostream *out)
{
    *out << t.what;
}

// Builds the test name from the case text. Letters and digits are kept, the first of each run is
// made upper case and everything else is dropped, so "second solve, same value" becomes
// "SecondSolveSameValue".
std::string ingredientCaseName(const ::testing::TestParamInfo<IngredientCase> &info)
{
    std::string name;
    bool upper = true;
    for (const char *p = info.param.what; *p; ++p) {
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

class IngredientWriteBack : public ::testing::TestWithParam<IngredientCase>
{
};

TEST_P(IngredientWriteBack, FillsTheResultColumns)
{
    const IngredientCase &t = GetParam();
    RowList rows{ingredient(QStringLiteral("MISIR"), QStringLiteral("10.000"), t.before, t.saved)};
    // The previous and difference cells start with marker texts, so each case shows which of them
    // the write leaves untouched.
    rows[0][YMOCOZUM] = c(QStringLiteral("old"));
    rows[0][YMCFARKI] = c(QStringLiteral("oldI"));
    rows[0][YMKCFARKI] = c(QStringLiteral("oldII"));
    // One result row serves the one ingredient, which the take-part list marks as taking part; the
    // names list is left empty.
    const WriteBackResult r =
        writeBackResults(ResultRows::Ingredients, rows, {t.result}, WriteBackInput{t.counter, t.savedFlag, {true}, {}});
    ASSERT_TRUE(r.ok);
    const Row &row = rows.at(0);
    EXPECT_EQ(row[YMACOZUM], t.current) << t.what;
    EXPECT_EQ(row[YMAZFIAT], t.second) << t.what;
    EXPECT_EQ(row[YMOCOZUM], t.previous) << t.what;
    EXPECT_EQ(row[YMCFARKI], t.diffPrevious) << t.what;
    EXPECT_EQ(row[YMKCFARKI], t.diffSaved) << t.what;
    EXPECT_EQ(row[YMKCOZUM], c(t.saved)) << t.what << ": the saved solution is never written";
}

INSTANTIATE_TEST_SUITE_P(
    Results, IngredientWriteBack,
    ::testing::Values(
        IngredientCase{"first solve", "", "", {c("42.125"), B}, 1, false, c("42.125"), B, c("old"), c("oldI"), c("oldII")},
        IngredientCase{"first solve with a saved solution", "", "40.000", {c("42.125"), B}, 1, true, c("42.125"), B,
                       c("old"), c("oldI"), c("2.125")},
        IngredientCase{"second solve moves the current solution", "40.000", "", {c("42.125"), B}, 2, false, c("42.125"),
                       B, c("40.000"), c("2.125"), c("oldII")},
        IngredientCase{"second solve, same value", "42.125", "", {c("42.125"), B}, 2, false, c("42.125"), B,
                       c("42.125"), c("0.000"), c("oldII")},
        IngredientCase{"second solve, both zero", "", "", {B, c("3.500")}, 2, false, B, c("3.500"), B, B, c("oldII")},
        IngredientCase{"zero below the threshold shows blank", "", "", {c("0.0009"), c("3.500")}, 1, false, B,
                       c("3.500"), c("old"), c("oldI"), c("oldII")},
        IngredientCase{"marked zero shows a centred mark", "", "", {c("*0.000"), c("1.000")}, 1, false,
                       QStringLiteral("     *     "), c("1.000"), c("old"), c("oldI"), c("oldII")},
        IngredientCase{"marked value is kept as delivered", "", "", {c("*12.500"), B}, 1, false, c("*12.500"), B,
                       c("old"), c("oldI"), c("oldII")},
        IngredientCase{"marked previous value reads without its mark", "*5.000", "", {c("7.000"), B}, 2, false,
                       c("7.000"), B, c("*5.000"), c("2.000"), c("oldII")},
        IngredientCase{"negative entry price", "", "", {B, c("-1.500")}, 1, false, B, c("< 0.000"), c("old"), c("oldI"),
                       c("oldII")},
        IngredientCase{"basic at level zero", "", "", {B, B}, 1, false, B, c("0.000"), c("old"), c("oldI"), c("oldII")},
        // In the formula (no entry price) at a share too small to show: it shows as in.
        IngredientCase{"saved difference against a zero", "", "", {c("0.0001"), B}, 1, true, c("0.0001"), B, c("old"),
                       c("oldI"), B},
        IngredientCase{"in the formula below the shown decimals", "", "", {c("0.000"), B}, 1, false, c("0.000"), B,
                       c("old"), c("oldI"), c("oldII")}),
    ingredientCaseName);

TEST(WriteBack, IngredientsThatDoNotTakePartLoseOnlyTheirCurrentResults)
{
    RowList rows{ingredient(QStringLiteral("MISIR"), QStringLiteral("10.000"), QStringLiteral("50.000")),
                 ingredient(QStringLiteral("SOYA"), QString(), QStringLiteral("10.000")),
                 ingredient(QStringLiteral("ARPA"), QStringLiteral("12.000"), QStringLiteral("40.000")),
                 ingredient(QStringLiteral("KEPEK"), QStringLiteral("8.000"), QStringLiteral("9.000"))};
    for (Row &r : rows) {
        r[YMAZFIAT] = c(QStringLiteral("9.999"));
        r[YMOCOZUM] = c(QStringLiteral("1.000"));
    }
    // Four rows share two results. SOYA (no price) and ARPA (false in the take-part list) are
    // skipped, so result 0 goes to MISIR and result 1 to KEPEK rather than to the next row in
    // order.
    const ResultTable results{{c("60.000"), B}, {c("40.000"), B}};
    // SOYA has no price, ARPA is out of stock.
    const WriteBackResult r =
        writeBackResults(ResultRows::Ingredients, rows, results, WriteBackInput{1, false, {true, true, false, true}, {}});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(rows[0][YMACOZUM], c("60.000"));
    EXPECT_EQ(rows[3][YMACOZUM], c("40.000")) << "KEPEK owns the second result";
    // Skipped rows have their current result and entry price blanked, although both held values
    // before the write.
    for (int n : {1, 2}) {
        EXPECT_EQ(rows[n][YMACOZUM], B);
        EXPECT_EQ(rows[n][YMAZFIAT], B);
        EXPECT_EQ(rows[n][YMOCOZUM], c("1.000")) << "the other result cells keep their contents";
    }
}

TEST(WriteBack, ACountThatDiffersFromTheTableWritesNothing)
{
    RowList rows{ingredient(QStringLiteral("MISIR"), QStringLiteral("10.000"), QStringLiteral("50.000")),
                 ingredient(QStringLiteral("SOYA"), QStringLiteral("20.000"), QStringLiteral("50.000"))};
    const RowList before = rows;
    // One result for two rows, then three for two: either mismatch makes the write fail and,
    // compared against the copy, leaves every row as it was.
    EXPECT_FALSE(writeBackResults(ResultRows::Ingredients, rows, {{c("60.000"), B}}, WriteBackInput{1, false, {}, {}}).ok);
    EXPECT_EQ(rows, before);
    EXPECT_FALSE(writeBackResults(ResultRows::Ingredients, rows, {{B, B}, {B, B}, {B, B}}, WriteBackInput{1, false, {}, {}}).ok);
    EXPECT_EQ(rows, before);
}

TEST(WriteBack, DryMatterAmountsWithKm)
{
    RowList rows{nutrient(QStringLiteral("AĞIRLIK")), nutrient(QStringLiteral("KM")), nutrient(QStringLiteral("HP")),
                 nutrient(QString())};
    // Three results serve the three named rows, and the nameless fourth gets none. Each result's
    // second text is the shadow price, written to the price column even in its "< 0.0000" form.
    const ResultTable results{{c("1.0000"), c("12.0000")}, {c("88.0000"), B}, {c("*17.6000"), c("< 0.0000")}};
    const WriteBackResult r = writeBackResults(ResultRows::Nutrients, rows, results, WriteBackInput{1, false, {}, {}});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.statusTexts.isEmpty());
    // In the dry-matter column the weight row and KM keep their own values, while the other rows
    // are scaled to KM's value.
    EXPECT_EQ(rows[0][BMKMYYUZ], c("1.0000"));
    EXPECT_EQ(rows[1][BMKMYYUZ], c("88.0000"));
    EXPECT_EQ(rows[2][BMKMYYUZ], c("20.0000")) << "17.6 / 88 * 100, the mark removed";
    EXPECT_EQ(rows[2][BMACOZUM], c("*17.6000"));
    EXPECT_EQ(rows[2][BMSPRICE], c("< 0.0000"));
    EXPECT_EQ(rows[0][BMSPRICE], c("12.0000"));
    EXPECT_EQ(rows[3][BMACOZUM], B) << "a nameless row takes no part";
    EXPECT_EQ(rows[3][BMKMYYUZ], B);
}

TEST(WriteBack, DryMatterAmountsWithoutKm)
{
    RowList rows{nutrient(QStringLiteral("AĞIRLIK")), nutrient(QStringLiteral("HP"))};
    // With no row named KM the write still succeeds, reports one status text and fills every
    // dry-matter cell with 0.0000.
    const WriteBackResult r = writeBackResults(ResultRows::Nutrients, rows, {{c("1.0000"), B}, {c("17.6000"), B}},
                                               WriteBackInput{1, false, {}, {}});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.statusTexts, QStringList{QStringLiteral("BM girişinde KM yok, 'KM deki miktarlar' hesaplanamaz!")});
    EXPECT_EQ(rows[0][BMKMYYUZ], c("0.0000"));
    EXPECT_EQ(rows[1][BMKMYYUZ], c("0.0000"));
}

TEST(WriteBack, RatiosNamingAMissingNutrientKeepEverything)
{
    RowList rows{ratio(QStringLiteral("HP"), QStringLiteral("KM")), ratio(QStringLiteral("HP"), QStringLiteral("YOK")),
                 ratio(QStringLiteral("KM"), QString()), ratio(QStringLiteral("KM"), QStringLiteral("HP"))};
    const RowList before = rows;
    const QStringList names{QStringLiteral("KM"), QStringLiteral("HP")};
    // Only KM and HP are known names, and the two results go to rows 0 and 3, the only ratio rows
    // that take part.
    const WriteBackResult r = writeBackResults(ResultRows::Ratios, rows, {{c("0.2000"), B}, {c("5.0000"), c("1.0000")}},
                                               WriteBackInput{1, false, {}, names});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(rows[0][BMOACOZUM], c("0.2000"));
    // Row 1 names YOK, which is absent from the names list, so the whole row is left as it was.
    EXPECT_EQ(rows[1], before[1]);
    // Row 2 has an empty second name: it takes no part, its current result and price are blanked,
    // and its previous result stays.
    EXPECT_EQ(rows[2][BMOACOZUM], B);
    EXPECT_EQ(rows[2][BMOSPRICE], B);
    EXPECT_EQ(rows[2][BMOOCOZUM], before[2][BMOOCOZUM]);
    EXPECT_EQ(rows[3][BMOACOZUM], c("5.0000"));
    EXPECT_EQ(rows[3][BMOSPRICE], c("1.0000"));
}

// The group window's rows go through the same writer as every list.
Row group(const QString &name, const QString &current = {}, const QString &saved = {})
{
    Row r(YMG_COLUMNS, B);
    r[YMGNAME] = name.leftJustified(kYmgNameWidth);
    r[YMGACOZUM] = c(current);
    r[YMGKCOZUM] = c(saved);
    return r;
}

TEST(WriteBack, GroupRowsThroughTwoSolves)
{
    const WriteBackInput firstSolve{1, true, {}, {}};
    // First solve with a saved solution: Fark-II only.
    RowList grid = {group(u"G1"_s, {}, u"10.000"_s), group(u"G2"_s, {}, u"0.000"_s), group(u"G3"_s)};
    // G2's 0.000 result shows blank, and G3's marked value is kept exactly as delivered.
    const ResultTable first = {{c(u"12.345"_s), c(u"1.500"_s)}, {c(u"0.000"_s), B}, {u"    *12.345"_s, c(u"2.000"_s)}};
    ASSERT_TRUE(writeBackResults(ResultRows::Groups, grid, first, firstSolve).ok);
    EXPECT_EQ(grid[0][YMGACOZUM], c(u"12.345"_s));
    EXPECT_EQ(grid[0][YMGGFIAT], c(u"1.500"_s));
    // A first solve leaves G1's previous and Fark-I cells alone, so they stay blank, while Fark-II
    // is 12.345 - 10.000 = 2.345.
    EXPECT_EQ(grid[0][YMGOCOZUM], B);
    EXPECT_EQ(grid[0][YMGCFARKI], B);
    EXPECT_EQ(grid[0][YMGKCFARKI], c(u"2.345"_s));
    EXPECT_EQ(grid[1][YMGACOZUM], B);
    // G2's current is blank and its saved value is 0.000, so Fark-II is blank as well.
    EXPECT_EQ(grid[1][YMGKCFARKI], B);
    EXPECT_EQ(grid[2][YMGACOZUM], u"    *12.345"_s);

    // Second solve: the first result moves to the previous column, Fark-I filled.
    const ResultTable second = {{c(u"10.000"_s), B}, {u"     *0.000"_s, B}, {c(u"12.345"_s), B}};
    ASSERT_TRUE(writeBackResults(ResultRows::Groups, grid, second, WriteBackInput{2, true, {}, {}}).ok);
    EXPECT_EQ(grid[0][YMGOCOZUM], c(u"12.345"_s));
    // Fark-I is current minus previous: 10.000 - 12.345 = -2.345.
    EXPECT_EQ(grid[0][YMGCFARKI], c(u"-2.345"_s));
    EXPECT_EQ(grid[1][YMGACOZUM], u"     *     "_s);
    // A marked zero current against a blank previous leaves Fark-I blank.
    EXPECT_EQ(grid[1][YMGCFARKI], B);
    // The previous cell keeps G3's mark, but Fark-I reads the value without it: 12.345 - 12.345 =
    // 0.000.
    EXPECT_EQ(grid[2][YMGOCOZUM], u"    *12.345"_s);
    EXPECT_EQ(grid[2][YMGCFARKI], c(u"0.000"_s));
}

TEST(WriteBack, GroupRowsWithoutANameOrAResult)
{
    // The k-th row with a name takes result k; a row without a name took no part and shows no
    // result, whatever it showed before.
    RowList named = {group(u"G1"_s), group(QString(), u"9.000"_s), group(u"G3"_s)};
    // The unnamed row also holds an old entry price, which the write must clear.
    named[1][YMGGFIAT] = c(u"1.500"_s);
    ASSERT_TRUE(writeBackResults(ResultRows::Groups, named, {{c(u"1.000"_s), B}, {c(u"2.000"_s), c(u"0.500"_s)}},
                                 WriteBackInput{1, false, {}, {}})
                    .ok);
    EXPECT_EQ(named[0][YMGACOZUM], c(u"1.000"_s));
    EXPECT_EQ(named[1][YMGACOZUM], B);
    EXPECT_EQ(named[1][YMGGFIAT], B);
    EXPECT_EQ(named[2][YMGACOZUM], c(u"2.000"_s));
    EXPECT_EQ(named[2][YMGGFIAT], c(u"0.500"_s));

    // Fewer results than named rows are never read past, nor written shifted: nothing is written.
    RowList three = {group(u"G1"_s), group(u"G2"_s), group(u"G3"_s)};
    const RowList before = three;
    EXPECT_FALSE(writeBackResults(ResultRows::Groups, three, {{c(u"1.000"_s), B}}, WriteBackInput{1, false, {}, {}}).ok);
    EXPECT_EQ(three, before);

    // Without an optimum the shadow price means nothing: an empty price text leaves its cell blank.
    RowList unsolved = {group(u"G1"_s)};
    // An old shadow price, to show that an empty price text clears the cell rather than leaving it
    // as it was.
    unsolved[0][YMGGFIAT] = c(u"7.000"_s);
    ASSERT_TRUE(writeBackResults(ResultRows::Groups, unsolved, {{c(u"4.000"_s), QString()}},
                                 WriteBackInput{1, false, {}, {}})
                    .ok);
    EXPECT_EQ(unsolved[0][YMGACOZUM], c(u"4.000"_s));
    EXPECT_EQ(unsolved[0][YMGGFIAT], B);
}

} // namespace

// A saved solution the save left out (its field filled with "*") is no saved value: in every list the
// row's "current minus saved" is blank, where a blank saved solution is a saved 0 and the current
// value is the change. A result with a third text (what a save stores of it) is handed back by row.
TEST(WriteBack, AResultLeftOutOfTheSaveHasNoCurrentMinusSaved)
{
    const QString leftOut(11, u'*');
    // Pairs each list with its column count and the columns of its saved solution and its
    // current-minus-saved difference, so one loop checks all four lists.
    const struct
    {
        ResultRows which;
        int columns, saved, diffSaved;
    } lists[] = {{ResultRows::Ingredients, YM_COLUMNS, YMKCOZUM, YMKCFARKI},
                 {ResultRows::Nutrients, BM_COLUMNS, BMKCOZUM, BMKCFARKI},
                 {ResultRows::Ratios, BMO_COLUMNS, BMOKCOZUM, BMOKCFARKI},
                 {ResultRows::Groups, YMG_COLUMNS, YMGKCOZUM, YMGKCFARKI}};
    for (const auto &l : lists) {
        // Names the list in any failure message from this iteration.
        SCOPED_TRACE(int(l.which));
        // Every row's first two cells name it (a ratio's two nutrients) and, for an ingredient, price it.
        const auto row = [&l](const QString &saved) {
            Row r(l.columns, B);
            r[0] = u"A"_s;
            r[1] = l.which == ResultRows::Ratios ? u"B"_s : c(u"1.000"_s);
            r[l.saved] = saved;
            return r;
        };
        // The three rows hold a left-out, a blank and a 7.000 saved solution, in that order.
        RowList rows = {row(leftOut), row(B), row(c(u"7.000"_s))};
        const ResultTable results = {{u"122950819672.1311"_s, B, leftOut}, {c(u"5.000"_s), B}, {c(u"7.000"_s), B}};
        const WriteBackResult r =
            writeBackResults(l.which, rows, results, WriteBackInput{1, true, {true, true, true}, {u"A"_s, u"B"_s}});
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(rows[0][l.diffSaved], B);
        // A blank saved value counts as 0, so 5.000 - 0 = 5.000, and row 2 gives 7.000 - 7.000 =
        // 0.000.
        EXPECT_EQ(rows[1][l.diffSaved], c(u"5.000"_s));
        EXPECT_EQ(rows[2][l.diffSaved], c(u"0.000"_s));
        EXPECT_EQ(rows[0][l.saved], leftOut) << "the saved solution is never written";
        // Only result 0 carries a third text, so exactly one stored text comes back, keyed by row
        // 0.
        ASSERT_EQ(r.storedTexts.size(), 1);
        EXPECT_EQ(r.storedTexts[0], std::make_pair(qsizetype(0), leftOut));
    }
}
