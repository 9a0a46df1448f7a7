// One editor's copy of its list: typing, the clipboard, the commits, the result displays and the solve.
#include "editors/constraint_edit_model.h"

#include "editor_fixture.h"
#include "solver_fixture.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "scripted_messages.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vexo;
using vexo::test::ScriptedMessages;

namespace {

// Drives ConstraintEditModel for the ingredient, nutrient and ratio editors against the small
// problem installed before each test. It checks that setUp copies the editor's list into a grid of
// its own, and that typed or pasted values are formatted, refused or flagged. It also checks that
// SONKONT and SONKONT2 write the grid back to the open problem and empty the copied value, and
// that PBCOZUM solves and writes its results into both grid and list. Signals are caught with
// QSignalSpy, and message boxes and tones are recorded by ScriptedMessages. B is a blank
// 11-character cell, the width every grid cell here has.
const QString B(11, u' ');

// Pads text on the left to the 11-character cell width, so "20.000" becomes five spaces and then
// "20.000". Longer text comes back whole, since rightJustified does not truncate by default.
QString c(const QString &text)
{
    return text.rightJustified(11, u' ');
}

class EditorModel : public ::testing::Test
{
protected:
    // Runs before every test, so each test starts from the same four ingredients, three nutrients
    // and one ratio, whatever the test before it changed.
    void SetUp() override { test::installSmallProblem(); }

    test::EditorEnvironment env;
    // Collects every box and tone the models show, so a test can count them and read their text.
    ScriptedMessages messages;
};

TEST_F(EditorModel, SetUpCopiesTheListAndStartsOnTheWindowsColumn)
{
    OpenProblem &p = openProblem();
    for (EditorKind kind : {EditorKind::Ingredient, EditorKind::Nutrient, EditorKind::Ratio}) {
        ConstraintEditModel m(kind);
        // The spy is attached before setUp, so it catches the one emission setUp makes.
        QSignalSpy enabled(&m, &ConstraintEditModel::menuItemEnabled);
        m.setUp();
        EXPECT_EQ(m.rows(), editorList(p, kind));
        EXPECT_TRUE(m.LFILTERON);
        EXPECT_EQ(m.currentRow(), 1);
        // The ratio editor starts on column 3, the other two on column 1.
        EXPECT_EQ(m.currentColumn(), kind == EditorKind::Ratio ? 3 : 1);
        ASSERT_EQ(enabled.size(), 1) << "the solve item, since the matrix is ready";
        EXPECT_EQ(enabled.first().at(0).toInt(), m.traits().solveItem);
        // Writing into the grid must leave the problem's list untouched, which the next check
        // proves by the two now differing.
        m.rows()[0][3] = c(QStringLiteral("1.0"));
        EXPECT_NE(m.rows(), editorList(p, kind)) << "the grid holds a copy, not the list";
    }
}

TEST_F(EditorModel, AProblemNeverSolvedShowsNotSolvedWhateverItsOutcome)
{
    // The outcome is recorded while the solution count is still zero, so the editor must still
    // show NotSolved.
    openProblem().recordOutcome(QStringLiteral("E"));
    ConstraintEditModel m(EditorKind::Nutrient);
    m.setUp();
    EXPECT_EQ(m.status(), SolutionStatus::NotSolved);
    {
        ProblemChange change(openProblem());
        // With a solution count above zero, the same recorded outcome now shows as Optimal in a
        // freshly set up model.
        change.lists().NCOZUMSAYISI = 1;
    }
    ConstraintEditModel solved(EditorKind::Nutrient);
    solved.setUp();
    EXPECT_EQ(solved.status(), SolutionStatus::Optimal);
    openProblem().CCOZUMDURUMU.clear();
    // COZDURUM is run again with an empty outcome, and the status already shown must stay.
    solved.COZDURUM();
    EXPECT_EQ(solved.status(), SolutionStatus::Optimal) << "an empty outcome leaves the button";
}

TEST_F(EditorModel, TypedPriceMarksThePricesChangedAndEnablesSaving)
{
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    // Attached after setUp, so only the emissions caused by the edit are counted: two, both
    // enabling an item.
    QSignalSpy enabled(&m, &ConstraintEditModel::menuItemEnabled);
    m.setCurrent(1, 2);
    ASSERT_TRUE(m.beginEdit(2));
    // A comma is taken as the decimal separator: "12,5" becomes 12.5, shown with three decimals
    // and padded to 11 characters.
    EXPECT_EQ(m.endEdit(2, QStringLiteral("12,5")), QStringLiteral("     12.500"));
    // The flags are set only once the value is reported as stored, not by endEdit alone.
    m.valueStored(2);
    EXPECT_TRUE(m.LFIATDEG);
    EXPECT_TRUE(m.GIRDEG);
    EXPECT_EQ(m.rows()[0][YMPRICE], QStringLiteral("     12.500"));
    EXPECT_EQ(m.status(), SolutionStatus::NotSolved);
    ASSERT_EQ(enabled.size(), 2);
    EXPECT_EQ(enabled.at(0), (QList<QVariant>{29171, true}));
    EXPECT_EQ(enabled.at(1), (QList<QVariant>{3403, true}));

    ConstraintEditModel other(EditorKind::Ingredient);
    other.setUp();
    other.setCurrent(1, 4);
    other.endEdit(4, QStringLiteral("5"));
    // Column 4 is not the price, so the same kind of edit leaves LFIATDEG unset.
    EXPECT_FALSE(other.LFIATDEG) << "only the price column sets the flag";
}

TEST_F(EditorModel, RefusedLimitKeepsTheRowAndShowsTheBoxAfterTheTone)
{
    ConstraintEditModel m(EditorKind::Nutrient);
    m.setUp();
    m.setCurrent(1, 4); // AĞIRLIK has a fixed value
    const Row before = m.rows()[0];
    // A refused edit returns the cell's old text, so the grid keeps showing the old limit.
    EXPECT_EQ(m.endEdit(4, QStringLiteral("2")), before[BMLLIMIT]);
    EXPECT_EQ(m.rows()[0], before);
    EXPECT_FALSE(m.GIRDEG);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("Alt/Üst sınır girişi için önce sabit girişi siliniz!"));
    // Exactly one tone goes with the one box.
    EXPECT_EQ(messages.toneLog().size(), 1);
}

TEST_F(EditorModel, ValueStoredMarksTheSolutionOutOfDate)
{
    {
        ProblemChange change(openProblem());
        change.lists().NCOZUMSAYISI = 1;
    }
    openProblem().recordOutcome(QStringLiteral("E"));
    ConstraintEditModel bm(EditorKind::Nutrient);
    bm.setUp();
    // Column 1 is not an input column of the nutrient editor, so the status stays Optimal; column
    // 3 then resets it.
    bm.valueStored(1);
    EXPECT_EQ(bm.status(), SolutionStatus::Optimal) << "the nutrient window only reacts to its input columns";
    bm.valueStored(3);
    EXPECT_EQ(bm.status(), SolutionStatus::NotSolved);
    ConstraintEditModel bmo(EditorKind::Ratio);
    bmo.setUp();
    bmo.valueStored(1);
    // The ratio editor treats column 1 as an input, so the same call resets its status at once.
    EXPECT_EQ(bmo.status(), SolutionStatus::NotSolved);
}

TEST_F(EditorModel, ClipboardCommandsWorkOnTheCurrentCell)
{
    OpenProblem &p = openProblem();
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    m.setCurrent(2, 2);
    // Row 2 is SOYA and column 2 its price, so its cell text becomes the copied value.
    m.COPY();
    EXPECT_EQ(p.UPANODEGER, std::optional<QString>(c("20.000")));
    m.setCurrent(3, 5);
    m.PASTE();
    // Row 3, column 5 is ARPA's upper limit; the pasted text goes in unchanged.
    EXPECT_EQ(m.rows()[2][YMULIMIT], c("20.000"));
    EXPECT_FALSE(m.LFIATDEG) << "pasting is no typed price";
    m.setCurrent(3, 4);
    m.PASTE(); // a lower limit equal to the upper one
    // The refused paste leaves the lower limit blank and shows one incompatibility box.
    EXPECT_EQ(m.rows()[2][YMLLIMIT], B);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("Uyumsuz veri girişi..."));
    m.setCurrent(3, 5);
    m.CUT();
    EXPECT_EQ(m.rows()[2][YMULIMIT], B);
    // Both CUT and FDELETE blank the cell, and the editor is marked as having pending input.
    m.FDELETE();
    EXPECT_TRUE(m.GIRDEG);

    m.setCurrent(1, 6);
    m.COPY();
    // The copied value is still the earlier one, because copying from column 6 is ignored.
    EXPECT_EQ(p.UPANODEGER, std::optional<QString>(c("20.000"))) << "a result column is never copied";

    // Paste into an out-of-stock row, which typing refuses.
    {
        ProblemChange change(p);
        // Index 3 is the fourth ingredient, the row the next steps use.
        change.lists().AYMSTOK[3] = false;
    }
    m.setCurrent(4, 3);
    EXPECT_FALSE(m.beginEdit(3));
    m.PASTE();
    // PASTE bypasses the stock check that blocks beginEdit, so the fixed value still lands.
    EXPECT_EQ(m.rows()[3][YMFIX], c("20.000"));
}

TEST_F(EditorModel, CommitsChangeOnlyWhatWasEditedAndEmptyTheClipboard)
{
    OpenProblem &p = openProblem();
    // The copied value is set first so the test can see the commit clear it.
    p.UPANODEGER = c("1.000");
    ConstraintEditModel ym(EditorKind::Ingredient);
    ym.setUp();
    QSignalSpy endEdit(&ym, &ConstraintEditModel::endEditRequested);
    ym.SONKONT2();
    EXPECT_EQ(endEdit.size(), 1);
    // SONKONT2 asks the view to end its edit once and writes the grid back, equal to the list
    // because nothing was edited.
    EXPECT_EQ(p.AYMLIST(), ym.rows());
    EXPECT_FALSE(p.LYMDEG()) << "a commit without an edit changes nothing, so closing asks nothing";
    EXPECT_FALSE(ym.GIRDEG);
    EXPECT_FALSE(p.UPANODEGER.has_value());

    p.UPANODEGER = c("1.000");
    ConstraintEditModel bm(EditorKind::Nutrient);
    bm.setUp();
    bm.SONKONT2();
    EXPECT_FALSE(p.LBMDEG()) << "no change, no mark";
    EXPECT_FALSE(p.UPANODEGER.has_value());

    bm.setCurrent(3, 5);
    // Nutrient values get four decimals, so "25" is stored as 25.0000.
    bm.endEdit(5, QStringLiteral("25"));
    bm.SONKONT();
    EXPECT_TRUE(p.LBMDEG());
    EXPECT_EQ(p.ABMLIST()[2][BMULIMIT], c("25.0000"));
    // After SONKONT the model has no server, so the PASTE and COPY that follow must not touch the
    // copied value.
    EXPECT_FALSE(bm.hasServer());
    bm.PASTE();
    bm.COPY();
    EXPECT_FALSE(p.UPANODEGER.has_value()) << "a closed editor copies nothing";
}

TEST_F(EditorModel, CostFieldsKeepTheirTextWhenACostIsMissing)
{
    CostTexts shown;
    // The first two numbers become texts, and their difference becomes a text too: 123.457 - 120.5
    // = 2.957. The third is zero, so its field stays empty.
    shown = costTexts(shown, 123.457, 120.5, 0.0);
    EXPECT_EQ(shown, (CostTexts{c("123.457"), c("120.500"), c("2.957"), {}, {}}));
    // Swapping the two numbers gives a negative difference, 120.5 - 123.457 = -2.957.
    EXPECT_EQ(costTexts({}, 120.5, 123.457, 0.0).currentDifference, c("-2.957"));
    // A zero first number keeps the first text and the difference from the earlier result, while
    // the nonzero third number is now shown.
    const CostTexts later = costTexts(shown, 0.0, 99.0, 100.0);
    EXPECT_EQ(later, (CostTexts{c("123.457"), c("99.000"), c("2.957"), c("100.000"), {}}));
}

TEST_F(EditorModel, SolveWithoutAReadyMatrixOnlyTellsTheStatusBar)
{
    // Without a ready matrix PBCOZUM must not solve; it only emits one status bar text.
    openProblem().LAMATHAZIR = false;
    ConstraintEditModel m(EditorKind::Ratio);
    m.setUp();
    QSignalSpy bar(&m, &ConstraintEditModel::statusBarText);
    m.PBCOZUM();
    ASSERT_EQ(bar.size(), 1);
    EXPECT_EQ(bar.first().first().toString(), QStringLiteral("Yeterli veri girişi yapılmadı..."));
    EXPECT_EQ(openProblem().NCOZUMSAYISI(), 0);
}

TEST_F(EditorModel, SolveWritesTheResultsIntoTheGridAsIntoTheList)
{
    OpenProblem &p = openProblem();
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    m.setCurrent(2, 4);
    m.endEdit(4, QStringLiteral("10")); // SOYA at least 10 %
    // The edit is still only in the grid; PBCOZUM commits it to the list before solving.
    m.PBCOZUM();
    ASSERT_EQ(p.NCOZUMSAYISI(), 1);
    EXPECT_EQ(p.CCOZUMDURUMU, QStringLiteral("E"));
    EXPECT_EQ(m.status(), SolutionStatus::Optimal);
    EXPECT_FALSE(m.GIRDEG) << "the solver holds the results itself";
    EXPECT_TRUE(p.LYMDEG());
    EXPECT_EQ(m.rows(), p.AYMLIST()) << "the grid shows what the solver wrote into the list";
    EXPECT_EQ(p.AYMLIST()[1][YMLLIMIT], c("10.000"));
    // The solve keeps the current cell where it was.
    EXPECT_EQ(m.currentRow(), 2);
    EXPECT_EQ(m.currentColumn(), 4);
    // The current cost is NMALIYET formatted 11 wide with 3 decimals.
    EXPECT_EQ(m.costs().current, Str(p.NMALIYET(), 11, 3));
    // The result column holds each ingredient's share of the ration, so the shares must add up to
    // 100 within rounding.
    double share = 0.0;
    for (const Row &r : m.rows())
        share += Val(r[YMACOZUM]);
    EXPECT_NEAR(share, 100.0, 0.01);

    const RowList first = m.rows();
    // A second solve of the unchanged problem moves each previous result into YMOCOZUM. The
    // difference column reads 0.000 where there was a result and stays blank where there was none.
    m.PBCOZUM();
    ASSERT_EQ(p.NCOZUMSAYISI(), 2);
    for (int n = 0; n < first.size(); ++n) {
        EXPECT_EQ(m.rows()[n][YMOCOZUM], first[n][YMACOZUM]);
        EXPECT_EQ(m.rows()[n][YMCFARKI], isBlank(first[n][YMACOZUM]) ? B : c("0.000"));
    }
    EXPECT_EQ(m.costs().currentDifference, c("0.000"));
}

TEST_F(EditorModel, NutrientSolveFillsTheDryMatterAmounts)
{
    ConstraintEditModel m(EditorKind::Nutrient);
    m.setUp();
    m.PBCOZUM();
    ASSERT_EQ(openProblem().NCOZUMSAYISI(), 1);
    // The weight row's dry-matter amount is 1.0000, and each other row's equals its own result.
    EXPECT_EQ(m.rows()[0][BMKMYYUZ], c("1.0000"));
    EXPECT_EQ(m.rows()[1][BMKMYYUZ], m.rows()[1][BMACOZUM]);
    EXPECT_EQ(m.rows(), openProblem().ABMLIST());
}

// Without a dry-matter nutrient the amounts on a dry-matter basis cannot be worked out: the nutrient
// editor says so on the status bar after its solve, the other editors say nothing.
TEST_F(EditorModel, ANutrientSolveWithoutDryMatterSaysSoOnTheStatusBar)
{
    test::FeedProblem fp;
    // Two ingredients and only the weight and HP as nutrients, so no dry-matter nutrient exists.
    fp.ingredients = {test::IngredientSpec{"MISIR", 10.0, {}, {}, {}}, test::IngredientSpec{"SOYA", 20.0, {}, {}, {}}};
    fp.nutrients = {test::NutrientSpec{kWeightNutrient, 1.0, {}, {}, "Kg/Kg"}, test::NutrientSpec{"HP", {}, 18.0, {}}};
    // One row per nutrient, one column per ingredient: the weight row is 1 for both, and HP is 8.5
    // in MISIR and 44 in SOYA.
    fp.content = {{1, 1}, {8.5, 44}};
    for (EditorKind kind : {EditorKind::Ingredient, EditorKind::Nutrient, EditorKind::Ratio}) {
        SCOPED_TRACE(int(kind));
        // Reinstalled for each kind, because the previous pass's solve changed the problem and its
        // solution count.
        fp.install();
        // The matrix is marked ready after installing, so PBCOZUM goes on to solve.
        openProblem().LAMATHAZIR = true;
        ConstraintEditModel m(kind);
        m.setUp();
        QSignalSpy bar(&m, &ConstraintEditModel::statusBarText);
        m.PBCOZUM();
        ASSERT_EQ(openProblem().NCOZUMSAYISI(), 1);
        QStringList texts;
        for (const QList<QVariant> &signal : bar)
            texts << signal.first().toString();
        EXPECT_EQ(texts, kind == EditorKind::Nutrient
                             ? QStringList{QStringLiteral("BM girişinde KM yok, 'KM deki miktarlar' hesaplanamaz!")}
                             : QStringList());
    }
}

TEST_F(EditorModel, AFailedSolveLeavesTheGridButKeepsTheCommit)
{
    OpenProblem &p = openProblem();
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    // After this loop only KEPEK keeps a price.
    for (int row = 1; row <= 3; ++row) {
        m.setCurrent(row, 2);
        m.endEdit(2, QString()); // no price: fewer than two priced ingredients
    }
    const RowList before = m.rows();
    m.PBCOZUM();
    EXPECT_EQ(p.NCOZUMSAYISI(), 0);
    // The failed solve leaves the grid as it was before PBCOZUM, while the edits it committed stay
    // in the list.
    EXPECT_EQ(m.rows(), before);
    EXPECT_TRUE(p.LYMDEG()) << "the edits reached the list before the solve";
    EXPECT_EQ(p.AYMLIST(), before);
    EXPECT_EQ(m.status(), SolutionStatus::NotSolved);
    EXPECT_FALSE(messages.shown().isEmpty()) << "the solver told why";
}

} // namespace
