// Deleting and adding rows in the three editors, with what is linked to them in the open problem.
#include "editors/constraint_edit_model.h"

#include "editor_fixture.h"
#include "problem/open_problem.h"
#include "problem/problem_saver.h"
#include "problem/reference_tables.h"
#include "scripted_messages.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vexo;
using vexo::test::ScriptedDialogs;
using vexo::test::ScriptedMessages;

namespace {

// Exercises the row operations of ConstraintEditModel against the small problem installed before
// each test: PBSIL deletion, the YEMMADEKLE, BESMADEKLE and PBEKLE additions, the stock toggle and
// the viewers. Answers to yes/no boxes are queued on ScriptedMessages before the call that asks.
// ScriptedDialogs stands in for the add dialogs' actions and the group and choice picks, and
// records each dialog it was asked to open. After each operation, expectInStep checks the
// problem's own invariants and that the grid still matches its list. For the nutrient editor it
// also checks that AOFDECS has one entry per row.
class EditorOperations : public ::testing::Test
{
protected:
    void SetUp() override { test::installSmallProblem(); }

    // The problem's own rules, plus the grid in step with its list.
    void expectInStep(const ConstraintEditModel &m, const char *when)
    {
        // checkInvariants returns the broken rules by name, so an empty list means every rule
        // holds.
        EXPECT_EQ(openProblem().checkInvariants(), QStringList()) << when;
        OpenProblem &p = openProblem();
        // The ratio editor's list is ABMOLIST; the other two kinds go through editorList.
        const RowList &list = m.kind() == EditorKind::Ratio ? p.ABMOLIST() : editorList(p, m.kind());
        // The grid's size is checked against its list only for the ingredient and nutrient
        // editors.
        if (m.kind() != EditorKind::Ratio) {
            EXPECT_EQ(m.rows().size(), list.size()) << when;
        }
        if (m.kind() == EditorKind::Nutrient) {
            // The nutrient editor keeps one decimal count per row, so additions and deletions must
            // keep the two in step.
            EXPECT_EQ(m.AOFDECS.size(), m.rows().size()) << when;
        }
    }

    // Gives each ratio as its two trimmed names joined by '/', such as "HP/KM".
    static QStringList ratioNames(const OpenProblem &p)
    {
        QStringList out;
        for (const Row &r : p.ABMOLIST())
            out << r.value(BMONAME1).trimmed() + u'/' + r.value(BMONAME2).trimmed();
        return out;
    }

    // Trims the given column of each grid row; column 0 holds the name.
    QStringList names(const ConstraintEditModel &m, int column = 0)
    {
        QStringList out;
        for (const Row &r : m.rows())
            out << r.value(column).trimmed();
        return out;
    }

    test::EditorEnvironment env;
    ScriptedMessages messages;
    // Supplies scripted answers for the add, group and choice dialogs and records which dialogs
    // were opened.
    ScriptedDialogs dialogs;
};

TEST_F(EditorOperations, DeletingAnIngredientTakesItsMatrixAndMembershipCells)
{
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    // The KM row of the content matrix has one cell per ingredient; this keeps every cell but
    // SOYA's, the second one.
    const Row arpaContent{openProblem().AAMAT()[1][0], openProblem().AAMAT()[1][2], openProblem().AAMAT()[1][3]};
    // Row 2 is SOYA. The Yes is queued before PBSIL so its confirmation box is answered.
    m.setCurrent(2, 3);
    messages.answer(MessageAnswer::Yes);
    m.PBSIL();

    OpenProblem &p = openProblem();
    EXPECT_EQ(names(m), (QStringList{"MISIR", "ARPA", "KEPEK"}));
    EXPECT_EQ(p.AYMADLARI(), (QStringList{"MISIR", "ARPA", "KEPEK"}));
    EXPECT_EQ(p.AAMAT()[1], arpaContent) << "the KM row lost SOYA's cell only";
    // Each group-membership row loses SOYA's column too.
    EXPECT_EQ(p.AGMAT()[0], (Row{"1.0", "1.0", "0.0"}));
    EXPECT_EQ(p.AGMAT()[1], (Row{"0.0", "0.0", "0.0"}));
    EXPECT_TRUE(p.LYMSTOKDEG() && p.LAMATDEG() && p.LYMGDEG());
    EXPECT_TRUE(m.GIRDEG);
    EXPECT_EQ(m.status(), SolutionStatus::NotSolved);
    // After deleting a middle row, the current cell stays where it was.
    EXPECT_EQ(m.currentRow(), 2);
    EXPECT_EQ(m.currentColumn(), 3);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("Seçili Yem Maddesi Siliniyor!"));
    expectInStep(m, "after deleting SOYA");

    // Row 3 is now the last row, KEPEK.
    m.setCurrent(3, 1);
    messages.answer(MessageAnswer::Yes);
    m.PBSIL();
    EXPECT_EQ(m.currentRow(), 2) << "deleting the last row goes to the new last row";
    expectInStep(m, "after deleting the last row");
}

TEST_F(EditorOperations, DeclinedOrEmptyDeletionChangesNothing)
{
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    const RowList before = m.rows();
    messages.answer(MessageAnswer::No);
    m.PBSIL();
    EXPECT_EQ(m.rows(), before);
    EXPECT_EQ(openProblem().AYMLIST().size(), 4);
    EXPECT_FALSE(m.GIRDEG);

    // An empty grid asks nothing: the count stays at the single box from the declined deletion.
    m.rows().clear();
    m.PBSIL();
    EXPECT_EQ(messages.shown().size(), 1) << "no question without rows";
}

TEST_F(EditorOperations, DeletingDownToOneRowCommitsAndAsksForTheCommandRules)
{
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    QSignalSpy rules(&m, &ConstraintEditModel::commandRulesNeeded);
    // Each pass deletes one row, leaving left rows. commandRulesNeeded is first emitted when one
    // row is left and again at zero, so the expected count goes 0, 0, 1, 2.
    for (int left = 3; left >= 0; --left) {
        messages.answer(MessageAnswer::Yes);
        m.PBSIL();
        expectInStep(m, "while deleting");
        EXPECT_EQ(rules.size(), left <= 1 ? 3 - left - 1 : 0) << left << " rows left";
    }
    EXPECT_TRUE(m.rows().isEmpty());
    EXPECT_EQ(m.currentRow(), 0);
}

TEST_F(EditorOperations, DeletingANutrientTakesItsMatrixRowAndItsRatios)
{
    OpenProblem &p = openProblem();
    // A second and a third ratio naming HP, the last one as denominator, next to each other.
    {
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        // A copy of the HP/KM ratio is turned into KM/HP, so two ratios now name HP, once on each
        // side.
        l.ABMOLIST.append(p.ABMOLIST().first());
        l.ABMOLIST.last()[BMONAME1] = kDryMatterNutrient.leftJustified(15);
        l.ABMOLIST.last()[BMONAME2] = QStringLiteral("HP").leftJustified(15);
    }
    ConstraintEditModel m(EditorKind::Nutrient);
    m.setUp();
    const Row kmRow = p.AAMAT()[1];
    // Row 3 is HP.
    m.setCurrent(3, 4);
    messages.answer(MessageAnswer::Yes);
    m.PBSIL();
    EXPECT_EQ(names(m), (QStringList{kWeightNutrient, kDryMatterNutrient}));
    // The content matrix loses HP's row, and the KM row before it stays as it was.
    EXPECT_EQ(p.AAMAT().size(), 2);
    EXPECT_EQ(p.AAMAT()[1], kmRow);
    EXPECT_TRUE(p.ABMOLIST().isEmpty()) << "both ratios naming HP are gone";
    EXPECT_TRUE(p.LBMODEG());
    EXPECT_EQ(m.currentRow(), 2);
    expectInStep(m, "after deleting HP");
}

// A row the grid shows but the problem does not hold (here one repeating the last row's name, which
// the problem never took) goes from the grid alone: the problem's lists, the nutrient's ratios and
// the decimals stay as they are.
TEST_F(EditorOperations, DeletingARowTheProblemNeverStoredTakesNothingElse)
{
    for (const EditorKind kind : {EditorKind::Ingredient, EditorKind::Nutrient}) {
        SCOPED_TRACE(kind == EditorKind::Ingredient ? "ingredient" : "nutrient");
        // Reinstalled for each kind, and then marked as stored, so that anyChanged starts false.
        test::installSmallProblem();
        OpenProblem &p = openProblem();
        p.markStored();
        ConstraintEditModel m(kind);
        m.setUp();
        const RowList list = editorList(p, kind);
        const QList<int> decimals = m.AOFDECS;
        // The duplicate exists in the grid only, and becomes its last and current row.
        m.rows().append(m.rows().last());
        m.setCurrent(int(m.rows().size()), 1);
        messages.answer(MessageAnswer::Yes);
        m.PBSIL();
        EXPECT_EQ(m.rows(), list) << "the grid lost the row";
        EXPECT_EQ(editorList(p, kind), list);
        EXPECT_EQ(ratioNames(p), QStringList{"HP/KM"}) << "the ratio of the stored HP stays";
        EXPECT_EQ(m.AOFDECS, decimals);
        EXPECT_FALSE(p.anyChanged()) << "the problem holds what it held";
        expectInStep(m, "after deleting the row never stored");
    }
}

TEST_F(EditorOperations, ReservedNutrientsCannotBeDeleted)
{
    ConstraintEditModel m(EditorKind::Nutrient);
    m.setUp();
    // Rows 1 and 2 are the weight and KM. The messages are cleared before each try, so each try
    // shows exactly one box.
    for (int row : {1, 2}) {
        m.setCurrent(row, 1);
        messages.clear();
        m.PBSIL();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().text,
                  m.rows().at(row - 1).value(BMNAME).trimmed() + QStringLiteral(" rezerve değişken. Silmeye çalışmayınız!"));
    }
    EXPECT_EQ(m.rows().size(), 3);
    // A reserved row is refused outright, and no deletion question is asked.
    EXPECT_EQ(messages.unexpectedQuestions(), 0);
}

TEST_F(EditorOperations, DeletingARatioTakesItFromTheListAtOnce)
{
    ConstraintEditModel m(EditorKind::Ratio);
    m.setUp();
    messages.answer(MessageAnswer::Yes);
    // Deleting a ratio writes to ABMOLIST at once; the later SONKONT2 must leave it empty and
    // still marked as changed.
    m.PBSIL();
    EXPECT_TRUE(m.rows().isEmpty());
    EXPECT_TRUE(openProblem().ABMOLIST().isEmpty());
    EXPECT_TRUE(openProblem().LBMODEG());
    m.SONKONT2();
    EXPECT_TRUE(openProblem().ABMOLIST().isEmpty());
    EXPECT_TRUE(openProblem().LBMODEG());
}

TEST_F(EditorOperations, AddedIngredientsAreInStockAndAskTheirGroup)
{
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    // The argument is the number of rows still free: 85 - 4 = 81, as the recorded "addIngredients
    // 81" shows.
    dialogs.onAddIngredients = [](int) {
        test::addIngredientAsDialogDoes(QStringLiteral("BALIK UNU"), QStringLiteral("30.000"));
        test::addIngredientAsDialogDoes(QStringLiteral("MELAS"), QStringLiteral("6.000"));
        return true;
    };
    dialogs.groups = {2, 0}; // PROTEIN, then "Atla"
    m.YEMMADEKLE();

    OpenProblem &p = openProblem();
    EXPECT_EQ(names(m), (QStringList{"MISIR", "SOYA", "ARPA", "KEPEK", "BALIK UNU", "MELAS"}));
    // Both new ingredients start in stock.
    EXPECT_EQ(p.AYMSTOK().mid(4), (QList<bool>{true, true}));
    EXPECT_EQ(dialogs.asked, (QStringList{"addIngredients 81", "assignGroup BALIK UNU", "assignGroup MELAS"}));
    // BALIK UNU enters the second group row, and MELAS, skipped, gets 0 in every group.
    EXPECT_EQ(p.AGMAT()[0].mid(4), (Row{"0.0000", "0.0000"}));
    EXPECT_EQ(p.AGMAT()[1].mid(4), (Row{"1.0000", "0.0000"}));
    EXPECT_TRUE(p.LYMGDEG() && p.LYMSTOKDEG() && m.GIRDEG);
    // A new grid row gets the full ingredient column count.
    EXPECT_EQ(m.rows().at(4).size(), YM_COLUMNS);
    expectInStep(m, "after adding two");
}

TEST_F(EditorOperations, AddingWithoutGroupsAsksNothing)
{
    OpenProblem &p = openProblem();
    {
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        // With no groups defined, the group question is never asked.
        l.AYMGLIST.clear();
        l.AYMGADLARI.clear();
        l.AGMAT.clear();
    }
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    dialogs.onAddIngredients = [](int) {
        test::addIngredientAsDialogDoes(QStringLiteral("MELAS"), QStringLiteral("6.000"));
        return true;
    };
    m.YEMMADEKLE();
    EXPECT_EQ(dialogs.asked, QStringList{"addIngredients 81"});
    expectInStep(m, "after adding without groups");
}

TEST_F(EditorOperations, AnIngredientTheGridRefusesLeavesTheProblem)
{
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    int calls = 0;
    // The first new row is refused three times; the second is taken.
    m.setRowAppender([&calls](RowList &rows) {
        if (++calls <= 3)
            return false;
        rows.append(Row(YM_COLUMNS, QString(11, u' ')));
        return true;
    });
    dialogs.onAddIngredients = [](int) {
        test::addIngredientAsDialogDoes(QStringLiteral("BALIK UNU"), QStringLiteral("30.000"));
        test::addIngredientAsDialogDoes(QStringLiteral("MELAS"), QStringLiteral("6.000"));
        return true;
    };
    m.YEMMADEKLE();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(names(m).last(), QStringLiteral("MELAS"));
    EXPECT_EQ(openProblem().AYMADLARI().last(), QStringLiteral("MELAS"));
    // Only the kept ingredient is asked for its group.
    EXPECT_EQ(dialogs.asked.mid(1), QStringList{"assignGroup MELAS"});
    expectInStep(m, "after a refused row");
}

TEST_F(EditorOperations, TheIngredientListNeverGrowsPast85)
{
    // Adds 80 ingredients to the four of the small problem, making 84, one short of the limit.
    for (int i = 4; i < 84; ++i)
        test::addIngredientAsDialogDoes(QStringLiteral("YM%1").arg(i), QStringLiteral("1.000"));
    {
        ProblemChange change(openProblem());
        ProblemLists &l = change.lists();
        l.AYMSTOK = QList<bool>(84, true);
        l.AGMAT.clear();
        l.AYMGLIST.clear();
        l.AYMGADLARI.clear();
    }
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    dialogs.onAddIngredients = [](int) {
        for (const char *name : {"FAZLA1", "FAZLA2", "FAZLA3"})
            test::addIngredientAsDialogDoes(QString::fromLatin1(name), QStringLiteral("1.000"));
        return true;
    };
    m.YEMMADEKLE();
    // With 84 rows the dialog is offered one free row.
    EXPECT_EQ(dialogs.asked, QStringList{"addIngredients 1"});
    EXPECT_EQ(m.rows().size(), kMaxIngredients);
    EXPECT_EQ(names(m).last(), QStringLiteral("FAZLA1"));
    ASSERT_EQ(messages.shown().size(), 1);
    // Only FAZLA1 fits. The message is built from 87, the 84 rows plus the three the dialog added.
    EXPECT_EQ(messages.shown().first().text, tooManyIngredientsText(87));
    expectInStep(m, "after an add past the limit");

    messages.clear();
    // Adding to a full list opens no dialog, and the message is built from 86, one past the 85.
    m.YEMMADEKLE();
    EXPECT_EQ(dialogs.asked.size(), 1) << "a full list opens no dialog";
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, tooManyIngredientsText(86));
    expectInStep(m, "after an add to a full list");
}

TEST_F(EditorOperations, AddedNutrientsGetTheirDecimals)
{
    // HP is defined twice; the later entry's 3 wins.
    referenceTables().ABMDESC = {NutrientDecimals{1, QStringLiteral("SHP"), 2}, NutrientDecimals{2, QStringLiteral("HP"), 1},
                                 NutrientDecimals{3, QStringLiteral("HP"), 3}};
    ConstraintEditModel m(EditorKind::Nutrient);
    m.setUp();
    // Nutrients with no entry get 4 decimals.
    EXPECT_EQ(m.AOFDECS, (QList<int>{4, 4, 3})) << "a later definition overrides an earlier one";
    dialogs.onAddNutrients = [] {
        test::addNutrientAsDialogDoes(QStringLiteral("SHP"), QStringLiteral("%"));
        test::addNutrientAsDialogDoes(QStringLiteral("NEL"), QStringLiteral("MJ"));
        return true;
    };
    m.BESMADEKLE();
    // The new SHP row gets 2 from its entry, and NEL, without one, gets 4.
    EXPECT_EQ(m.AOFDECS, (QList<int>{4, 4, 3, 2, 4}));
    expectInStep(m, "after adding nutrients");

    m.setCurrent(4, 3);
    // Row 4 is SHP: 1.23456 is rounded to 2 decimals and shown with four, as 1.2300.
    EXPECT_EQ(m.endEdit(3, QStringLiteral("1.23456")), QStringLiteral("     1.2300"));

    // Deleting HP takes its entry along: SHP, now the third row, keeps its 2 decimals.
    m.setCurrent(3, 1);
    messages.answer(MessageAnswer::Yes);
    m.PBSIL();
    EXPECT_EQ(names(m), (QStringList{kWeightNutrient, kDryMatterNutrient, "SHP", "NEL"}));
    // Deleting a row removes its entry, so SHP's 2 moves up with it.
    EXPECT_EQ(m.AOFDECS, (QList<int>{4, 4, 2, 4}));
    expectInStep(m, "after deleting HP");
    m.setCurrent(3, 3);
    EXPECT_EQ(m.endEdit(3, QStringLiteral("2.34567")), QStringLiteral("     2.3400"));
}

TEST_F(EditorOperations, ANutrientTheGridRefusesLeavesTheProblem)
{
    ConstraintEditModel m(EditorKind::Nutrient);
    m.setUp();
    // Every new row is refused, so the added nutrient must leave the problem again.
    m.setRowAppender([](RowList &) { return false; });
    dialogs.onAddNutrients = [] {
        test::addNutrientAsDialogDoes(QStringLiteral("SHP"), QStringLiteral("%"));
        return true;
    };
    m.BESMADEKLE();
    EXPECT_EQ(openProblem().ABMADLARI().size(), 3);
    expectInStep(m, "after a refused nutrient");
}

TEST_F(EditorOperations, RatiosAreAddedByChoosingTwoNutrients)
{
    ConstraintEditModel m(EditorKind::Ratio);
    m.setUp();
    // Candidates leave out the weight: {KM, HP}; then the numerator leaves the second list.
    dialogs.choices = {2, 1}; // HP over KM: exists
    m.PBEKLE();
    // The first list offers KM and HP. Picking HP, the second list offers only KM, and that pair
    // already exists.
    EXPECT_EQ(dialogs.choiceItems, (QList<QStringList>{{"KM", "HP"}, {"KM"}}));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("Girilen BMO halen mevcut..."));
    EXPECT_EQ(m.rows().size(), 1);

    dialogs.choices = {1, 1}; // KM over HP: new
    m.PBEKLE();
    ASSERT_EQ(m.rows().size(), 2);
    EXPECT_EQ(m.rows().last().value(BMONAME1), kDryMatterNutrient.leftJustified(15));
    EXPECT_EQ(m.rows().last().value(BMONAME2), QStringLiteral("HP").leftJustified(15));
    // A new ratio starts with a blank fixed value and marks the editor as changed and unsolved.
    EXPECT_EQ(m.rows().last().value(BMOFIX), QString(11, u' '));
    EXPECT_TRUE(m.GIRDEG);
    EXPECT_EQ(m.status(), SolutionStatus::NotSolved);

    dialogs.choices = {1}; // the second list closed without a choice
    m.PBEKLE();
    EXPECT_EQ(m.rows().size(), 2);
}

TEST_F(EditorOperations, TheDuplicateTestComparesBothNamesSeparately)
{
    ConstraintEditModel m(EditorKind::Ratio);
    m.setUp();
    m.rows().first()[BMONAME1] = QStringLiteral("Aİ").leftJustified(15);
    m.rows().first()[BMONAME2] = QStringLiteral("C").leftJustified(15);
    // The match ignores surrounding spaces and letter case, as "ai" and " c " against "Aİ" and "C"
    // show.
    EXPECT_TRUE(m.ISBMOEXIST(QStringLiteral("ai"), QStringLiteral(" c ")));
    EXPECT_FALSE(m.ISBMOEXIST(QStringLiteral("A"), QStringLiteral("İC"))) << "AİC joined is not the pair";
    EXPECT_FALSE(m.ISBMOEXIST(QStringLiteral("C"), QStringLiteral("Aİ"))) << "the order of the pair counts";
}

TEST_F(EditorOperations, OnlyTheWeightAndOneNutrientGiveNoRatio)
{
    OpenProblem &p = openProblem();
    // With HP deleted, only the weight and KM are left.
    p.deleteNutrient(3);
    ConstraintEditModel m(EditorKind::Ratio);
    m.setUp();
    m.rows().clear();
    dialogs.choices = {1, 1};
    m.PBEKLE();
    // KM is the only candidate, and once it is picked as the numerator the second list is empty,
    // so nothing is added.
    EXPECT_EQ(dialogs.choiceItems, (QList<QStringList>{{"KM"}, {}}));
    EXPECT_TRUE(m.rows().isEmpty());
}

TEST_F(EditorOperations, StockToggleFlipsTheFlagAndBlocksTyping)
{
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    m.setCurrent(3, 2);
    // Row 3 is ARPA; its flag is the third in AYMSTOK. A second toggle makes it editable again.
    m.YMSTOKKONT();
    EXPECT_EQ(openProblem().AYMSTOK(), (QList<bool>{true, true, false, true}));
    EXPECT_TRUE(openProblem().LYMSTOKDEG() && m.GIRDEG);
    EXPECT_FALSE(m.beginEdit(2));
    m.YMSTOKKONT();
    EXPECT_TRUE(m.beginEdit(2));
}

TEST_F(EditorOperations, ViewersGetTheCurrentRow)
{
    ConstraintEditModel ym(EditorKind::Ingredient);
    ym.setUp();
    ym.setCurrent(2, 1);
    ym.YMBMMUHTGOR();
    ConstraintEditModel bm(EditorKind::Nutrient);
    bm.setUp();
    bm.setCurrent(3, 1);
    // HYMADKATILIYOR before any solution only tells that none has been made; it opens nothing.
    bm.HYMADKATILIYOR();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("Henüz çözüm yapılmadı!"));
    {
        ProblemChange change(openProblem());
        change.lists().NCOZUMSAYISI = 1;
    }
    bm.HYMADKATILIYOR();
    // After a solution, the contributions viewer is opened with HP's name padded to 15, a '|' and
    // an 11-space blank.
    const QString contributions =
        QStringLiteral("contributions ") + QStringLiteral("HP").leftJustified(15) + u'|' + QString(11, u' ');
    EXPECT_EQ(dialogs.asked, (QStringList{"content SOYA", contributions}));
}

} // namespace
