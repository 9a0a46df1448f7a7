/*
 * Exercises the two ways of filling the open problem from a reference matrix table:
 * IngredientAddition appends chosen records as ingredients, and NutrientAddition appends chosen
 * definitions as nutrient rows read from each ingredient's record. The fixture writes a
 * five-record DBF table with three nutrient columns, and makeProblem lays a problem straight into
 * the shared openProblem() lists, marked as stored so that dirty flags start clear. Name matching
 * and message boxes are answered from scripts queued before each call, so each test decides which
 * step the addition reaches. Tests check names, padded cell texts, dirty flags and the problem's
 * own invariants, and that a refused or cancelled pass leaves the problem as before apart from
 * answers already confirmed.
 */
#include "refdb/reference_additions.h"

#include "platform/dbf_filespec.h"
#include "problem/dbserverr.h"
#include "problem/name_match.h"
#include "problem/open_problem.h"
#include "scripted_matcher.h"
#include "scripted_messages.h"

#include <QQueue>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

using vexo::test::ScriptedMatcher;

// An empty 11-wide cell; num right-justifies a value to the same width, so num("0.310") is six
// blanks then 0.310.
const QString B11(11, u' ');
QString num(const QString &text) { return text.rightJustified(11, u' '); }
// The weight row's matrix cells as an ingredient addition writes them.
const QString kWeightRight = QStringLiteral("     1.0000");
// The weight row's fixed value, and its matrix cells after a nutrient addition: eleven minus six
// leaves five blanks, two before and three after.
const QString kWeightCentred = QStringLiteral("  1.0000   ");

// One reference record: the name, then texts already padded to their 11-wide character fields; B11
// stands for a blank value such as SOYA's price or ARPA's CA.
struct RefRecord { QString name, price, group, km, hp, ca; };

// Records 1 to 5: MISIR, SOYA, ARPA, a second MISIR, "Arpa" in other letter case.
const QList<RefRecord> kReference = {
    {"MISIR", num("0.310"), "TAHIL", num("88.0000"), num("8.5000"), num("0.0200")},
    {"SOYA", B11, "KUSPE", num("89.0000"), num("44.0000"), num("0.3000")},
    {"ARPA", num("0.250"), "TAHIL", num("89.5000"), num("11.0000"), B11},
    {"MISIR", num("9.999"), "TAHIL", num("1.0000"), num("2.0000"), num("3.0000")},
    {"Arpa", num("0.260"), "TAHIL", num("90.0000"), num("12.0000"), num("0.0100")},
};

// Each test gets a fresh temporary folder holding MATNRC6.DBF with the five kReference records, a
// DBSERVERR opened on it, and scripted messages; the open problem is shared global state, so it is
// reset on both ends of each test.
class ReferenceAdditionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openProblem().reset();
        const QString path = m_dir.filePath("MATNRC6.DBF");
        // Code and name lead, then price and group, then the nutrient columns KM, HP and CA; all
        // but KOD are character fields, so values are stored as the padded texts of kReference.
        DbfStructure fields = {{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0},
                               {"GRUBU", u'C', 11, 0}, {"KM", u'C', 11, 0}, {"HP", u'C', 11, 0},
                               {"CA", u'C', 11, 0}};
        ASSERT_TRUE(DbfFileSpec(path).create(fields));
        m_rm = std::make_unique<DBSERVERR>(path, false, false);
        // KOD counts 1 to 5 in list order, the same numbers as the records the tests pass.
        int kod = 0;
        for (const RefRecord &r : kReference) {
            ASSERT_TRUE(m_rm->append());
            EXPECT_TRUE(m_rm->fieldPut("KOD", ++kod));
            EXPECT_TRUE(m_rm->fieldPut("YM_ADI", r.name));
            EXPECT_TRUE(m_rm->fieldPut("FIATI", r.price));
            EXPECT_TRUE(m_rm->fieldPut("GRUBU", r.group));
            EXPECT_TRUE(m_rm->fieldPut("KM", r.km));
            EXPECT_TRUE(m_rm->fieldPut("HP", r.hp));
            EXPECT_TRUE(m_rm->fieldPut("CA", r.ca));
        }
        EXPECT_TRUE(m_rm->commit());
    }
    void TearDown() override
    {
        m_rm.reset();
        // Reset again so the shared problem does not carry into the next test.
        openProblem().reset();
    }

    // A problem with the ingredients and nutrients named, every matrix cell "c<nutrient><ingredient>",
    // as it was loaded.
    static void makeProblem(const QStringList &ingredients, const QStringList &nutrients)
    {
        OpenProblem &p = openProblem();
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        // Each ingredient gets a blank row with its name padded to 25, its name in AYMADLARI and a
        // stock flag, keeping the three lists the same length.
        for (const QString &y : ingredients) {
            Row row(YM_COLUMNS, B11);
            row[YMNAME] = y.leftJustified(25);
            l.AYMLIST.append(row);
            l.AYMADLARI.append(y);
            l.AYMSTOK.append(true);
        }
        // Each nutrient gets a row with its name padded to 15 and unit "u", and a matrix row of
        // one cell per ingredient: nutrient 2 of ingredient 1 reads "c21", right-justified to 11.
        for (int j = 0; j < nutrients.size(); ++j) {
            Row row(BM_COLUMNS, B11);
            row[BMNAME] = nutrients.at(j).leftJustified(15);
            row[BMUNIT] = QStringLiteral("u").leftJustified(11);
            l.ABMLIST.append(row);
            l.ABMADLARI.append(nutrients.at(j));
            l.ABMBIRIMLERI.append("u");
            Row cells;
            for (int i = 0; i < ingredients.size(); ++i)
                cells.append(QStringLiteral("c%1%2").arg(j + 1).arg(i + 1).rightJustified(11));
            l.AAMAT.append(cells);
        }
        // Dirty flags read after this point are the addition's doing; a refused call is expected
        // to leave LYMDEG false.
        p.markStored(); // as the file holds it
    }
    static void addRatio(const QString &a, const QString &b)
    {
        // The ratio names are padded to 15 like nutrient names, so renames and removals in the
        // tests compare against the same widths.
        Row row(BMO_COLUMNS, B11);
        row[BMONAME1] = a.leftJustified(15);
        row[BMONAME2] = b.leftJustified(15);
        {
            ProblemChange change(openProblem());
            change.lists().ABMOLIST.append(row);
        }
    }
    // What the ingredient editor does after a successful addition, then the problem's rules.
    static void expectConsistentAfterCaller()
    {
        OpenProblem &p = openProblem();
        // The addition leaves AYMSTOK shorter than AYMLIST; each missing flag is appended as true,
        // one ProblemChange per pass, before the invariants are checked.
        while (p.AYMSTOK().size() < p.AYMLIST().size()) {
            ProblemChange change(p);
            change.lists().AYMSTOK.append(true);
        }
        EXPECT_EQ(p.checkInvariants(), QStringList());
    }
    static QStringList column(const RowList &rows, int c)
    {
        // QList::value gives an empty string for a row too short to hold cell c, so a short row
        // shows up as a blank entry rather than a crash.
        QStringList out;
        for (const Row &r : rows)
            out.append(r.value(c));
        return out;
    }

    // A reference matrix without a KM column, one record: MISIR.
    std::unique_ptr<DBSERVERR> referenceWithoutDryMatter()
    {
        // A second table in the same folder with no KM column and HP as its only nutrient column;
        // only YM_ADI and HP of its one record are set. Returns null when creating the file or
        // appending fails.
        const QString path = m_dir.filePath("NOKM.DBF");
        if (!DbfFileSpec(path).create({{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0},
                                       {"GRUBU", u'C', 11, 0}, {"HP", u'C', 11, 0}}))
            return nullptr;
        auto table = std::make_unique<DBSERVERR>(path, false, false);
        if (!table->append())
            return nullptr;
        EXPECT_TRUE(table->fieldPut("YM_ADI", QStringLiteral("MISIR")));
        EXPECT_TRUE(table->fieldPut("HP", num("8.5000")));
        EXPECT_TRUE(table->commit());
        return table;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DBSERVERR> m_rm;
    test::ScriptedMessages m_messages;
};

// Everything of the open problem that an addition could change.
struct ProblemState
{
    // Member order matters: of() fills them by aggregate initialisation in exactly this order.
    QStringList ingredientNames, nutrientNames, units, groupNames;
    RowList ingredients, nutrients, ratios, groups, matrix, groupMatrix;
    QList<bool> stock;
    // The seven dirty flags in the order named in expectIn's message (YM, YMSTOK, BM, BMO, YMG,
    // AMAT, PRM); matchedAndRemoved indexes them by that order.
    QList<bool> flags;

    static ProblemState of(const OpenProblem &p)
    {
        return {p.AYMADLARI(), p.ABMADLARI(), p.ABMBIRIMLERI(), p.AYMGADLARI(), p.AYMLIST(), p.ABMLIST(), p.ABMOLIST(),
                p.AYMGLIST(), p.AAMAT(), p.AGMAT(), p.AYMSTOK(),
                {p.LYMDEG(), p.LYMSTOKDEG(), p.LBMDEG(), p.LBMODEG(), p.LYMGDEG(), p.LAMATDEG(), p.LPRMDEG()}};
    }
    void expectIn(const OpenProblem &p) const
    {
        // Compares list by list rather than the whole state, so a failure names the list that
        // differs.
        const ProblemState now = of(p);
        EXPECT_EQ(now.ingredientNames, ingredientNames);
        EXPECT_EQ(now.ingredients, ingredients);
        EXPECT_EQ(now.stock, stock);
        EXPECT_EQ(now.nutrientNames, nutrientNames);
        EXPECT_EQ(now.units, units);
        EXPECT_EQ(now.nutrients, nutrients);
        EXPECT_EQ(now.ratios, ratios);
        EXPECT_EQ(now.matrix, matrix);
        EXPECT_EQ(now.groupNames, groupNames);
        EXPECT_EQ(now.groups, groups);
        EXPECT_EQ(now.groupMatrix, groupMatrix);
        EXPECT_EQ(now.flags, flags) << "dirty flags: YM, YMSTOK, BM, BMO, YMG, AMAT, PRM";
    }
};

// --- ingredients ----------------------------------------------------------------------------------

TEST_F(ReferenceAdditionTest, EmptyProblemGetsTheBaseRowsAndTheReferenceTexts)
{
    // Records 3 then 1 on an empty problem: ingredients come in the order given (ARPA, MISIR), and
    // the two base rows AĞIRLIK and KM are laid, KM filled from its column (89.5 and 88.0). No
    // problem nutrient lacks a column, so the matcher is never asked.
    ScriptedMatcher matcher;
    IngredientAddition add(*m_rm, nullptr);
    ASSERT_TRUE(add.AMAT_YMEKLE_KY({3, 1}));
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMADLARI(), (QStringList{"ARPA", "MISIR"}));
    EXPECT_EQ(column(p.AYMLIST(), YMPRICE), (QStringList{num("0.250"), num("0.310")}));
    EXPECT_EQ(p.AYMLIST().at(0).size(), YM_COLUMNS);
    EXPECT_EQ(p.ABMADLARI(), (QStringList{"AĞIRLIK", "KM"}));
    EXPECT_EQ(p.ABMBIRIMLERI(), (QStringList{"Kg/Kg", "%"}));
    // The weight row carries the centred weight in its third field and blanks in the other nine of
    // its twelve; KM's fixed field stays blank.
    EXPECT_EQ(p.ABMLIST().at(0), (Row{"AĞIRLIK        ", "Kg/Kg      ", kWeightCentred, B11, B11, B11, B11, B11,
                                    B11, B11, B11, B11}));
    EXPECT_EQ(p.ABMLIST().at(1).at(BMFIX), B11);
    EXPECT_EQ(p.AAMAT(), (RowList{{kWeightRight, kWeightRight}, {num("89.5000"), num("88.0000")}}));
    EXPECT_TRUE(p.LBMDEG() && p.LYMDEG() && p.LAMATDEG());
    EXPECT_TRUE(matcher.asked.isEmpty());
    expectConsistentAfterCaller();
}

TEST_F(ReferenceAdditionTest, WhichRecordsAreAppended)
{
    // records are the record numbers passed; before and after are the problem's ingredient names.
    struct Case { const char *what; QList<quint32> records; QStringList before, after; };
    const QList<Case> cases = {
        {"an exact name is skipped, another letter case is added", {3, 5}, {"ARPA"}, {"ARPA", "Arpa"}},
        {"all present: nothing appended", {1, 2}, {"MISIR", "SOYA"}, {"MISIR", "SOYA"}},
        {"two records of one name: the first in the given order", {4, 1}, {}, {"MISIR"}},
    };
    // After the loop the problem is the last case's, so the check below sees record 4's HP 2.0000
    // and not record 1's 8.5000.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openProblem().reset();
        // Only AĞIRLIK and HP as nutrients, so no name needs matching.
        makeProblem(c.before, {"AĞIRLIK", "HP"});
        IngredientAddition add(*m_rm, nullptr);
        EXPECT_TRUE(add.AMAT_YMEKLE_KY(c.records));
        const OpenProblem &p = openProblem();
        EXPECT_EQ(p.AYMADLARI(), c.after);
        // A pass that appends nothing changes nothing a save would write.
        EXPECT_EQ(p.LYMDEG() && p.LAMATDEG(), c.after != c.before);
        // With the line above: both flags are set when something was appended, and neither when
        // nothing was.
        EXPECT_EQ(p.LYMDEG() || p.LAMATDEG(), c.after != c.before);
        expectConsistentAfterCaller();
    }
    // The record first in the list's order supplies the values.
    EXPECT_EQ(openProblem().AAMAT().at(1), Row{num("2.0000")});
}

TEST_F(ReferenceAdditionTest, NutrientWithoutAColumnIsMatchedOnceAndRenamedEverywhere)
{
    // km differs from the column KM only in letter case, so it has no column and is asked once; HP
    // has its column and AĞIRLIK is not asked.
    ScriptedMatcher matcher;
    makeProblem({}, {"AĞIRLIK", "km", "HP"});
    addRatio("km", "HP");
    addRatio("HP", "km");
    // The scripted answer renames km to KM; the rename reaches the nutrient row and both ratio
    // rows, on whichever side km stands.
    matcher.script.enqueue({NameMatchAnswer::Chosen, "KM"});
    IngredientAddition add(*m_rm, nullptr);
    ASSERT_TRUE(add.AMAT_YMEKLE_KY({1, 2}));
    ASSERT_EQ(matcher.asked.size(), 1);
    EXPECT_EQ(matcher.asked.at(0).name, "km");
    EXPECT_TRUE(matcher.asked.at(0).caption.isEmpty()); // the dialog keeps its own caption
    // Only nutrient columns the problem does not use yet are offered.
    EXPECT_EQ(matcher.asked.at(0).candidates, (QStringList{"KM", "CA"}));
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.ABMADLARI(), (QStringList{"AĞIRLIK", "KM", "HP"}));
    EXPECT_EQ(p.ABMLIST().at(1).at(BMNAME), "KM             ");
    EXPECT_EQ(column(p.ABMOLIST(), BMONAME1), (QStringList{"KM             ", "HP             "}));
    EXPECT_EQ(column(p.ABMOLIST(), BMONAME2), (QStringList{"HP             ", "KM             "}));
    // KM's row then reads the KM column: 88.0 for MISIR and 89.0 for SOYA.
    EXPECT_EQ(p.AAMAT().at(1), (Row{num("88.0000"), num("89.0000")}));
    EXPECT_TRUE(p.LBMODEG() && p.LBMDEG());
    expectConsistentAfterCaller();
}

TEST_F(ReferenceAdditionTest, SkippedNutrientsLeaveWithTheirRowsAndRatios)
{
    ScriptedMatcher matcher;
    // AGIRLIK spelt without Ğ has no column, nor has km; both are asked and skipped, and each
    // leaves with its matrix row and every ratio naming it, so both ratios go.
    makeProblem({"SOYA"}, {"AGIRLIK", "km", "HP"});
    addRatio("HP", "km");
    addRatio("HP", "AGIRLIK");
    matcher.script.enqueue({NameMatchAnswer::Skipped, {}});
    matcher.script.enqueue({NameMatchAnswer::Skipped, {}});
    IngredientAddition add(*m_rm, nullptr);
    ASSERT_TRUE(add.AMAT_YMEKLE_KY({1, 3}));
    EXPECT_EQ(matcher.asked.size(), 2);
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.ABMADLARI(), QStringList{"HP"});
    EXPECT_TRUE(p.ABMOLIST().isEmpty());
    // HP keeps SOYA's loaded cell c31 (nutrient 3, ingredient 1) and gains 8.5 for MISIR and 11.0
    // for ARPA from the HP column.
    EXPECT_EQ(p.AAMAT(), (RowList{{num("c31"), num("8.5000"), num("11.0000")}}));
    expectConsistentAfterCaller();
}

TEST_F(ReferenceAdditionTest, CancelTakesBackThisPassButKeepsConfirmedRenames)
{
    ScriptedMatcher matcher;
    makeProblem({"SOYA"}, {"kalsiyum", "HP", "fosfor"});
    // kalsiyum is matched to CA, HP has its column, then fosfor's match is cancelled: the call
    // fails and no ingredient is appended, but the confirmed rename to CA stays and marks the
    // nutrients changed.
    matcher.script.enqueue({NameMatchAnswer::Chosen, "CA"});
    matcher.script.enqueue({NameMatchAnswer::Cancelled, {}});
    IngredientAddition add(*m_rm, nullptr);
    EXPECT_FALSE(add.AMAT_YMEKLE_KY({1, 3}));
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMADLARI(), QStringList{"SOYA"});
    EXPECT_EQ(p.ABMADLARI(), (QStringList{"CA", "HP", "fosfor"}));
    EXPECT_TRUE(p.LBMDEG());
    EXPECT_EQ(p.checkInvariants(), QStringList());
}

TEST_F(ReferenceAdditionTest, MoreThanTheProblemHoldsIsRefusedBeforeAnyChange)
{
    QStringList many;
    // Filled to one below kMaxIngredients, so two new records overflow by one while one new record
    // fills the limit exactly.
    for (int i = 0; i < kMaxIngredients - 1; ++i)
        many.append(QStringLiteral("YM%1").arg(i));
    makeProblem(many, {"AĞIRLIK"});
    IngredientAddition add(*m_rm, nullptr);
    EXPECT_FALSE(add.AMAT_YMEKLE_KY({1, 2}));
    // The refusal is told in one message, before anything in the problem changes.
    EXPECT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(openProblem().AYMADLARI(), many);
    EXPECT_FALSE(openProblem().LYMDEG());
    // One more still fits.
    EXPECT_TRUE(add.AMAT_YMEKLE_KY({2}));
    EXPECT_EQ(openProblem().AYMADLARI().size(), kMaxIngredients);
    expectConsistentAfterCaller();
}

TEST_F(ReferenceAdditionTest, IngredientsAlreadyPresentGetCellsInTheNewBaseRows)
{
    // A problem with ingredients but no nutrient: every matrix row keeps one cell per ingredient.
    makeProblem({"SOYA", "OT"}, {});
    // The new base rows give the present ingredients weight cells and blank KM cells; only ARPA's
    // KM cell is read from the table.
    IngredientAddition add(*m_rm, nullptr);
    ASSERT_TRUE(add.AMAT_YMEKLE_KY({3}));
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMADLARI(), (QStringList{"SOYA", "OT", "ARPA"}));
    EXPECT_EQ(p.AAMAT(), (RowList{{kWeightRight, kWeightRight, kWeightRight}, {B11, B11, num("89.5000")}}));
    expectConsistentAfterCaller();
}

TEST_F(ReferenceAdditionTest, RoomLeftByTheCallerLimitsTheAddition)
{
    // SOYA is record 2, so records 1, 2 and 3 bring two new names and records 1 and 2 bring one;
    // the second argument is the room the caller leaves.
    makeProblem({"SOYA"}, {"AĞIRLIK"});
    IngredientAddition add(*m_rm, nullptr);
    // Two new names (SOYA is skipped) but room for one: refused whole, with the message.
    EXPECT_FALSE(add.AMAT_YMEKLE_KY({1, 2, 3}, 1));
    EXPECT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(openProblem().AYMADLARI(), QStringList{"SOYA"});
    EXPECT_TRUE(add.AMAT_YMEKLE_KY({1, 2}, 1));
    EXPECT_EQ(openProblem().AYMADLARI(), (QStringList{"SOYA", "MISIR"}));
    expectConsistentAfterCaller();
}

TEST_F(ReferenceAdditionTest, CancelWhileLayingTheBaseRowsTakesThemBack)
{
    // A reference matrix without a KM column: the base row "KM" goes to the matcher.
    const std::unique_ptr<DBSERVERR> reference = referenceWithoutDryMatter();
    ASSERT_TRUE(reference);
    DBSERVERR &table = *reference;

    // Without a KM column the base row KM has no source and goes to the matcher; the cancel
    // removes both base rows again, leaving every nutrient list empty and the flags clear.
    ScriptedMatcher matcher;
    makeProblem({"SOYA"}, {});
    matcher.script.enqueue({NameMatchAnswer::Cancelled, {}});
    IngredientAddition add(table, nullptr);
    EXPECT_FALSE(add.AMAT_YMEKLE_KY({1}));
    ASSERT_EQ(matcher.asked.size(), 1);
    EXPECT_EQ(matcher.asked.at(0).name, "KM");
    // The leading fields are no nutrient's column.
    EXPECT_EQ(matcher.asked.at(0).candidates, QStringList{"HP"});
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMADLARI(), QStringList{"SOYA"});
    EXPECT_TRUE(p.ABMADLARI().isEmpty() && p.ABMLIST().isEmpty() && p.ABMBIRIMLERI().isEmpty() && p.AAMAT().isEmpty());
    EXPECT_FALSE(p.LBMDEG() || p.LYMDEG());
    EXPECT_EQ(p.checkInvariants(), QStringList());
    table.close();
}

// Each step of an addition that can refuse it or be cancelled, and what the problem holds after:
// exactly what it held before, but for the user's answers about the problem's own nutrients.
TEST_F(ReferenceAdditionTest, AnAdditionCutShortAtAnyStepLeavesNothingOfItself)
{
    using Matches = QList<std::pair<NameMatchAnswer::Result, QString>>;
    struct Case
    {
        const char *what;
        QStringList ingredients, nutrients; // the problem before: nutrient rows in unit "u"
        QHash<QString, QString> units;      // the definitions' units
        Matches matches;
        QList<MessageAnswer> answers;
        int shown;                          // messages told or asked
        // Defaults: records MISIR and ARPA, room -1 for the cases that give none, the fixture's
        // table, nothing prepared and nothing kept.
        QList<quint32> records = {1, 3};
        int room = -1;
        bool withoutDryMatter = false;      // the reference has no KM column
        std::function<void(OpenProblem &)> prepare = [](OpenProblem &) {};
        // prepare changes the problem before its state is taken; confirmed edits the expected
        // state into what a cut-short pass keeps.
        std::function<void(ProblemState &)> confirmed = [](ProblemState &) {}; // what stays
    };
    // Sets every nutrient's unit to kcal/kg, both in the unit list and in the row's padded unit
    // field, then writes an HP of 123456789.0 into record 5 of the fixture's table; the later
    // cases read records 1 and 3 or another table, so the changed record reaches no other case.
    const auto wideValue = [&](OpenProblem &p) {
        for (qsizetype j = 0; j < p.ABMLIST().size(); ++j) {
            {
                ProblemChange change(p);
                change.lists().ABMBIRIMLERI[j] = "kcal/kg";
            }
            {
                ProblemChange change(p);
                change.lists().ABMLIST[j][BMUNIT] = QStringLiteral("kcal/kg").leftJustified(11);
            }
        }
        ASSERT_TRUE(m_rm->goTo(5));
        EXPECT_TRUE(m_rm->fieldPut("HP", QStringLiteral("123456789.0"))); // twelve digits in kcal/kg
        ASSERT_TRUE(m_rm->commit());
    };
    // Expected state after kalsiyum became CA and eski was skipped before fosfor's cancel: eski's
    // unit, row, matrix row and its ratio go (index 1 of each), the first ratio now names CA, and
    // the BM, BMO and AMAT flags stay set.
    const auto matchedAndRemoved = [](ProblemState &s) {
        s.nutrientNames = {"CA", "HP", "fosfor"};
        s.units.removeAt(1);
        s.nutrients.removeAt(1);
        s.nutrients[0][BMNAME] = QStringLiteral("CA").leftJustified(15);
        s.matrix.removeAt(1);
        s.ratios.removeAt(1);
        s.ratios[0][BMONAME1] = QStringLiteral("CA").leftJustified(15);
        s.flags[2] = s.flags[3] = s.flags[5] = true; // BM, BMO, AMAT
    };
    const Matches cancelled = {{NameMatchAnswer::Cancelled, {}}};
    // shown counts the messages told or asked; it is 0 where the pass stops at the matcher alone,
    // and 1 where a unit question answered No or a refusal ends it.
    const QList<Case> cases = {
        {"more than the room left", {"SOYA"}, {"AĞIRLIK", "HP"}, {}, {}, {}, 1, {1, 2, 3}, 1},
        {"a row's differing unit declined", {"SOYA"}, {"AĞIRLIK", "HP"}, {{"HP", "g/kg"}}, {},
         {MessageAnswer::No}, 1},
        {"a value too wide for its row's unit", {"SOYA"}, {"AĞIRLIK", "HP"}, {{"HP", "Mcal/kg"}}, {}, {}, 1,
         {5}, -1, false, wideValue},
        {"a match cancelled after a confirmed match and a removal", {"SOYA"}, {"kalsiyum", "eski", "HP", "fosfor"},
         {}, {{NameMatchAnswer::Chosen, "CA"}, {NameMatchAnswer::Skipped, {}}, cancelled.first()}, {}, 0, {1, 3},
         -1, false, [](OpenProblem &) {}, matchedAndRemoved},
        {"the chosen column's differing unit declined", {"SOYA"}, {"AĞIRLIK", "kalsiyum"}, {{"CA", "g/kg"}},
         {{NameMatchAnswer::Chosen, "CA"}}, {MessageAnswer::No}, 1},
        {"the base rows' match cancelled", {"SOYA"}, {}, {}, cancelled, {}, 0, {1}, -1, true},
        {"the base rows' chosen column declined for its unit", {"SOYA"}, {}, {{"HP", "g/kg"}},
         {{NameMatchAnswer::Chosen, "HP"}}, {MessageAnswer::No}, 1, {1}, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openProblem().reset();
        m_messages.clear();
        makeProblem(c.ingredients, c.nutrients);
        // Adds each of these ratios whose two nutrients the case's problem holds, so removals and
        // renames must reach ratio rows too.
        for (const auto &[a, b] : {std::pair{"kalsiyum", "HP"}, {"eski", "HP"}, {"HP", "fosfor"}, {"AĞIRLIK", "HP"},
                                   {"AĞIRLIK", "kalsiyum"}}) {
            if (c.nutrients.contains(QString::fromUtf8(a)) && c.nutrients.contains(QString::fromUtf8(b)))
                addRatio(QString::fromUtf8(a), QString::fromUtf8(b));
        }
        OpenProblem &p = openProblem();
        c.prepare(p);
        // The state is taken after prepare, so each case expects the problem exactly as prepared,
        // changed only by confirmed.
        ProblemState want = ProblemState::of(p);
        c.confirmed(want);

        ScriptedMatcher matcher;
        for (const auto &m : c.matches)
            matcher.script.enqueue(m);
        for (MessageAnswer a : c.answers)
            m_messages.answer(a);
        std::unique_ptr<DBSERVERR> other = c.withoutDryMatter ? referenceWithoutDryMatter() : nullptr;
        // The definitions' units go in by nutrient name; a case that gives none passes an empty
        // map.
        IngredientAddition add(other ? *other : *m_rm, nullptr, c.units);
        EXPECT_FALSE(add.AMAT_YMEKLE_KY(c.records, c.room));
        // The pass ended at the step meant.
        EXPECT_EQ(matcher.asked.size(), c.matches.size());
        // Every scripted answer was used and no question came unscripted, so the pass went through
        // each expected step and no further.
        EXPECT_EQ(m_messages.pendingAnswers(), 0);
        EXPECT_EQ(m_messages.unexpectedQuestions(), 0);
        EXPECT_EQ(m_messages.shown().size(), c.shown);
        want.expectIn(p);
        EXPECT_EQ(p.checkInvariants(), QStringList());
        if (other)
            other->close();
    }
}

TEST_F(ReferenceAdditionTest, NutrientNamedLikeALeadingFieldIsAskedNotFilledWithIt)
{
    // FIATI is the price field, not a nutrient column, so the nutrient is asked rather than filled
    // with MISIR's price; the candidates are the three nutrient columns, and skipping removes it.
    ScriptedMatcher matcher;
    makeProblem({}, {"AĞIRLIK", "FIATI"});
    matcher.script.enqueue({NameMatchAnswer::Skipped, {}});
    IngredientAddition add(*m_rm, nullptr);
    ASSERT_TRUE(add.AMAT_YMEKLE_KY({1}));
    ASSERT_EQ(matcher.asked.size(), 1);
    EXPECT_EQ(matcher.asked.at(0).candidates, (QStringList{"KM", "HP", "CA"}));
    EXPECT_EQ(openProblem().ABMADLARI(), QStringList{"AĞIRLIK"});
    expectConsistentAfterCaller();
}

// --- nutrients ------------------------------------------------------------------------------------

class NutrientAdditionTest : public ReferenceAdditionTest
{
protected:
    std::unique_ptr<NutrientAddition> adder()
    {
        // Four definitions, AABRRE names with ABIRIM units by index; YOK names no column of the
        // table. GETRNOOFYM then fills ARMYMADI and ARMRECNO from the table, as the next test
        // checks.
        auto a = std::make_unique<NutrientAddition>(*m_rm, nullptr);
        a->AABRRE = {"CA", "HP", "KM", "YOK"};
        a->ABIRIM = {"g/kg", "% HP", "% KM", "?"};
        a->GETRNOOFYM();
        return a;
    }
};

TEST_F(NutrientAdditionTest, ReferenceNamesAndRecordNumbers)
{
    auto a = adder();
    // Every record in table order, the repeated MISIR and the differently cased Arpa included.
    EXPECT_EQ(a->ARMYMADI, (QStringList{"MISIR", "SOYA", "ARPA", "MISIR", "Arpa"}));
    EXPECT_EQ(a->ARMRECNO, (QList<quint32>{1, 2, 3, 4, 5}));
}

TEST_F(NutrientAdditionTest, BaseRowsWithAndWithoutIngredients)
{
    {
        // BESINMADDESIEKLE counts definitions from 1, so 2 is HP; a problem with no nutrients gets
        // the base rows AĞIRLIK and KM first.
        makeProblem({"SOYA", "MISIR"}, {});
        ASSERT_TRUE(adder()->BESINMADDESIEKLE({2}));
        const OpenProblem &p = openProblem();
        EXPECT_EQ(p.ABMADLARI(), (QStringList{"AĞIRLIK", "KM", "HP"}));
        // KM's contents come from its reference column, so its row takes its definition's unit.
        EXPECT_EQ(p.ABMBIRIMLERI(), (QStringList{"Kg/Kg", "% KM", "% HP"}));
        EXPECT_EQ(p.ABMLIST().at(1).at(BMUNIT), QStringLiteral("% KM").leftJustified(11));
        EXPECT_EQ(p.ABMLIST().at(0).at(BMFIX), kWeightCentred);
        // The first of two equal reference names supplies the values.
        EXPECT_EQ(p.AAMAT(), (RowList{{kWeightCentred, kWeightCentred}, {num("89.0000"), num("88.0000")},
                                    {num("44.0000"), num("8.5000")}}));
        EXPECT_TRUE(p.LAMATDEG() && p.LBMDEG());
        EXPECT_EQ(p.checkInvariants(), QStringList());
    }
    openProblem().reset();
    // Without ingredients the same three rows are laid, each with an empty matrix row.
    ASSERT_TRUE(adder()->BESINMADDESIEKLE({2}));
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.ABMADLARI(), (QStringList{"AĞIRLIK", "KM", "HP"}));
    EXPECT_EQ(p.ABMBIRIMLERI(), (QStringList{"Kg/Kg", "% KM", "% HP"}));
    EXPECT_EQ(p.AAMAT(), (RowList{{}, {}, {}}));
    EXPECT_EQ(p.checkInvariants(), QStringList());
}

TEST_F(NutrientAdditionTest, PresentNutrientKeepsItsValuesAndUnknownFieldGivesBlanks)
{
    // HP is present and keeps its loaded cell c21; YOK names no column, so its one new cell is
    // blank.
    makeProblem({"ARPA"}, {"AĞIRLIK", "HP"});
    ASSERT_TRUE(adder()->BESINMADDESIEKLE({2, 4}));
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.ABMADLARI(), (QStringList{"AĞIRLIK", "HP", "YOK"}));
    EXPECT_EQ(p.AAMAT().at(1), Row{num("c21")});
    EXPECT_EQ(p.AAMAT().at(2), Row{B11});
    EXPECT_EQ(p.checkInvariants(), QStringList());
}

TEST_F(NutrientAdditionTest, DefinitionsNamedLikeTheLeadingFieldsGiveBlanks)
{
    // Code, name, price and group are no nutrient's content: a definition so named reads nothing.
    makeProblem({"MISIR"}, {"AĞIRLIK"});
    auto a = adder();
    a->AABRRE = {"KOD", "YM_ADI", "FIATI", "GRUBU"};
    a->ABIRIM = {"a", "b", "c", "d"};
    ASSERT_TRUE(a->BESINMADDESIEKLE({1, 2, 3, 4}));
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.ABMADLARI(), (QStringList{"AĞIRLIK", "KOD", "YM_ADI", "FIATI", "GRUBU"}));
    EXPECT_EQ(p.AAMAT().mid(1), (RowList{{B11}, {B11}, {B11}, {B11}}));
    EXPECT_EQ(p.checkInvariants(), QStringList());
}

TEST_F(NutrientAdditionTest, UnknownIngredientAskedPerNutrientUntilMatched)
{
    ScriptedMatcher matcher;
    // YULAF is not in the table, and the group G holds one cell per ingredient; skipping YULAF
    // removes it from the ingredient lists, the stock flags and the group matrix, leaving G's cell
    // for MISIR only.
    makeProblem({"MISIR", "YULAF"}, {"AĞIRLIK"});
    matcher.script.enqueue({NameMatchAnswer::Skipped, {}});
    {
        ProblemChange change(openProblem());
        ProblemLists &l = change.lists();
        l.AYMGLIST.append(Row(YMG_COLUMNS, B11));
        l.AYMGADLARI.append("G");
        l.AGMAT.append(Row{"1.0000", "0.0000"});
    }
    {
        ASSERT_TRUE(adder()->BESINMADDESIEKLE({1, 2}));
        ASSERT_EQ(matcher.asked.size(), 1);
        EXPECT_EQ(matcher.asked.at(0).caption, "Yem Maddelerini Eşleştir");
        // Names the problem uses and repeated names are not offered.
        EXPECT_EQ(matcher.asked.at(0).candidates, (QStringList{"SOYA", "ARPA", "Arpa"}));
        const OpenProblem &p = openProblem();
        EXPECT_EQ(p.AYMADLARI(), QStringList{"MISIR"});
        EXPECT_EQ(p.AYMSTOK().size(), 1);
        EXPECT_EQ(p.AGMAT(), RowList{{"1.0000"}});
        // The problem already had AĞIRLIK, so no KM row is laid: the rows are the weight (MISIR's
        // c11), CA 0.02 and HP 8.5.
        EXPECT_EQ(p.AAMAT(), (RowList{{num("c11")}, {num("0.0200")}, {num("8.5000")}}));
        EXPECT_TRUE(p.LYMDEG() && p.LYMSTOKDEG() && p.LYMGDEG());
        EXPECT_EQ(p.checkInvariants(), QStringList());
    }
    openProblem().reset();
    matcher.asked.clear();
    makeProblem({"YULAF", "SOYA"}, {"AĞIRLIK"});
    // Choosing ARPA renames YULAF in its row and name list, and its cells come from record 3: HP
    // 11.0 beside SOYA's 44.0.
    matcher.script.enqueue({NameMatchAnswer::Chosen, "ARPA"});
    ASSERT_TRUE(adder()->BESINMADDESIEKLE({1, 2}));
    EXPECT_EQ(matcher.asked.size(), 1);
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMADLARI(), (QStringList{"ARPA", "SOYA"}));
    EXPECT_EQ(p.AYMLIST().at(0).at(YMNAME), QStringLiteral("ARPA").leftJustified(25));
    EXPECT_EQ(p.AAMAT().at(2), (Row{num("11.0000"), num("44.0000")}));
    EXPECT_EQ(p.checkInvariants(), QStringList());
}

TEST_F(NutrientAdditionTest, CancelTakesBackTheAppendedRows)
{
    ScriptedMatcher matcher;
    // YULAF is skipped, then OT's match is cancelled: the call fails and nothing is added, but
    // YULAF's removal stays.
    makeProblem({"MISIR", "YULAF", "OT"}, {"AĞIRLIK"});
    matcher.script.enqueue({NameMatchAnswer::Skipped, {}});
    matcher.script.enqueue({NameMatchAnswer::Cancelled, {}});
    EXPECT_FALSE(adder()->BESINMADDESIEKLE({1, 2}));
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMADLARI(), (QStringList{"MISIR", "OT"}));
    EXPECT_EQ(p.ABMADLARI(), QStringList{"AĞIRLIK"});
    EXPECT_EQ(p.checkInvariants(), QStringList());

    // Cancelled while laying the base rows: nothing of them stays.
    openProblem().reset();
    // OT is not in the table, so the one scripted answer, a cancel, falls while the base rows are
    // laid; none of them stays.
    makeProblem({"OT"}, {});
    matcher.script.enqueue({NameMatchAnswer::Cancelled, {}});
    EXPECT_FALSE(adder()->BESINMADDESIEKLE({2}));
    EXPECT_TRUE(openProblem().ABMADLARI().isEmpty());
    EXPECT_EQ(openProblem().checkInvariants(), QStringList());
}

TEST(RecordNumberText, WideEnoughForTheTable)
{
    // The number is padded to the width of the last record's number, never under three: 7 of 5
    // gives "  7", 7 of 1200 gives "   7", 999 of 999 gives "999".
    struct Case { quint32 record, last; const char *text; };
    for (const Case &c : {Case{7, 5, "  7"}, Case{7, 1200, "   7"}, Case{1000, 1200, "1000"},
                          Case{999, 999, "999"}}) {
        EXPECT_EQ(recordNumberText(c.record, c.last), QString::fromLatin1(c.text));
    }
    // centredIn puts the odd blank on the right: eleven minus six leaves five, two before and
    // three after.
    EXPECT_EQ(centredIn("1.0000", 11), kWeightCentred);
}

} // namespace
