/*
 * Tests the shared open problem: reset, whether the last solve's outcome still holds after an
 * edit, ingredient and nutrient deletion, out-of-range matrix deletions, the saved-solution flags,
 * the stock list and the invariant check. Each test takes the object from openProblem(), fills it
 * with buildProblem and resets it at the end, so the next test starts from an empty problem.
 * Writes to the lists go through a ProblemChange scope's lists() or through OpenProblem's own
 * deletion methods. Reads go through the accessors such as AYMLIST() and AAMAT().
 */
#include "problem/open_problem.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vexo;

namespace {

// Cells are fixed-width texts. Names are padded to 25 for ingredients and groups and to 15 for
// nutrients and ratio names; units and numbers are padded to 11.
QString pad(const QString &s, int w) { return s.leftJustified(w, u' '); }
// An 11-blank cell stands for an empty numeric column.
const QString B11(11, u' ');

// Five ingredients A..E, three nutrients, two ratios, one group; a consistent open problem.
void buildProblem(OpenProblem &p)
{
    // The scope stays open until the function returns, so reset and markStored below both run
    // while it is open.
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    p.reset();
    for (const char *n : {"A", "B", "C", "D", "E"}) {
        l.AYMADLARI << QString::fromLatin1(n);
        // An ingredient row is the padded name followed by ten blank cells, 11 cells in all.
        l.AYMLIST << Row{pad(QString::fromLatin1(n), 25), B11, B11, B11, B11, B11, B11, B11, B11, B11, B11};
        // The stock list keeps one entry per ingredient, and every ingredient starts in stock.
        l.AYMSTOK << true;
    }
    for (const char *n : {"HP", "KALSIYUM", "TFOSFOR"}) {
        l.ABMADLARI << QString::fromLatin1(n);
        l.ABMBIRIMLERI << QStringLiteral("%");
        // A nutrient row is the name, the unit and ten blank cells, 12 cells in all.
        l.ABMLIST << Row{pad(QString::fromLatin1(n), 15), pad(QStringLiteral("%"), 11), B11, B11, B11, B11,
                         B11, B11, B11, B11, B11, B11};
        // There is one matrix row per nutrient and one cell per ingredient. Each cell reads
        // nutrient name plus ingredient number, right-justified to 11: HP with ingredient C reads
        // "        HP3". The deletion tests follow these texts to see which cells survive.
        Row cells;
        for (int i = 1; i <= 5; ++i)
            cells << QStringLiteral("%1").arg(QString::fromLatin1(n) + QString::number(i), 11);
        l.AAMAT << cells;
    }
    // The ratios are KALSIYUM/TFOSFOR, HP/TFOSFOR and TFOSFOR/KALSIYUM. TFOSFOR is named by all
    // three, which the nutrient deletion cases rely on.
    l.ABMOLIST << Row{pad(QStringLiteral("KALSIYUM"), 15), pad(QStringLiteral("TFOSFOR"), 15), B11, B11, B11,
                      B11, B11, B11, B11, B11, B11};
    l.ABMOLIST << Row{pad(QStringLiteral("HP"), 15), pad(QStringLiteral("TFOSFOR"), 15), B11, B11, B11, B11,
                      B11, B11, B11, B11, B11};
    l.ABMOLIST << Row{pad(QStringLiteral("TFOSFOR"), 15), pad(QStringLiteral("KALSIYUM"), 15), B11, B11, B11,
                      B11, B11, B11, B11, B11, B11};
    // There is a single group, TAHIL. Its AGMAT row holds one membership per ingredient: A and C
    // are in, B, D and E are out.
    l.AYMGADLARI << QStringLiteral("TAHIL");
    l.AYMGLIST << Row{pad(QStringLiteral("TAHIL"), 25), B11, B11, B11, B11, B11, B11, B11, B11, B11};
    l.AGMAT << Row{QStringLiteral("1.0"), QStringLiteral("0.0"), QStringLiteral("1.0"), QStringLiteral("0.0"),
                   QStringLiteral("0.0")};
    // As a load leaves it: the file holds every part.
    p.markStored();
}

} // namespace

// Reset must empty the lists, counters, outcome and change marks, yet leave UPANODEGER and
// ADONUSENBM as they were.
TEST(OpenProblem, ResetGivesTheNoProblemStateAndKeepsTheClipboard)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    // These are set before the reset so the test can see that they survive it.
    p.UPANODEGER = QStringLiteral("     1.2500");
    p.ADONUSENBM = {QStringLiteral("ME_KA")};
    {
        ProblemChange change(p);
        change.lists().NMALIYET = 3.5;
    }
    {
        ProblemChange change(p);
        change.lists().NCOZUMSAYISI = 2;
    }
    p.CCOZUMDURUMU = QStringLiteral("E");
    // markUnstored makes every part differ from its file, so anyChanged stays false afterwards
    // only because reset cleared it.
    p.markUnstored();
    {
        ProblemChange change(p);
        change.lists().LBMKCOZUMVAR = true;
    }
    p.reset();
    EXPECT_TRUE(p.AYMLIST().isEmpty() && p.ABMLIST().isEmpty() && p.AAMAT().isEmpty() && p.AGMAT().isEmpty()
                && p.AYMSTOK().isEmpty() && p.APARMLIST().isEmpty() && p.AYMGADLARI().isEmpty());
    EXPECT_EQ(p.NMALIYET(), 0.0);
    EXPECT_EQ(p.NCOZUMSAYISI(), 0);
    EXPECT_TRUE(p.CCOZUMDURUMU.isEmpty());
    EXPECT_FALSE(p.anyChanged());
    EXPECT_FALSE(p.LBMKCOZUMVAR());
    EXPECT_FALSE(p.isOpen());
    EXPECT_EQ(p.UPANODEGER, QStringLiteral("     1.2500"));
    EXPECT_EQ(p.ADONUSENBM, QStringList{QStringLiteral("ME_KA")});
    // An empty list from checkInvariants means no broken rule; the empty problem must pass.
    EXPECT_TRUE(p.checkInvariants().isEmpty());
    // Both survive reset, so the test clears them itself; otherwise later tests would start with
    // them set.
    p.UPANODEGER.reset();
    p.ADONUSENBM.clear();
}

// The outcome of the last solve holds while the data it was made on stay, whatever it was; any
// change of those data makes it old, and what a solve writes back or a save touches does not.
TEST(OpenProblem, TheLastOutcomeHoldsOnlyForTheDataItWasMadeOn)
{
    // Each entry is a label, an edit made inside a scope, and whether that edit should empty the
    // held outcome.
    struct Change
    {
        const char *what;
        std::function<void(ProblemChange &)> apply;
        bool outdates;
    };
    // An 11-wide value that differs from every cell buildProblem writes.
    const QString v = QStringLiteral("     12.500");
    const QList<Change> changes = {
        {"stock", [](ProblemChange &c) { c.lists().AYMSTOK[1] = false; }, true},
        {"price", [&](ProblemChange &c) { c.lists().AYMLIST[0][YMPRICE] = v; }, true},
        {"ingredient fixed value", [&](ProblemChange &c) { c.lists().AYMLIST[2][YMFIX] = v; }, true},
        {"ingredient lower limit", [&](ProblemChange &c) { c.lists().AYMLIST[2][YMLLIMIT] = v; }, true},
        {"ingredient upper limit", [&](ProblemChange &c) { c.lists().AYMLIST[2][YMULIMIT] = v; }, true},
        {"nutrient fixed value", [&](ProblemChange &c) { c.lists().ABMLIST[0][BMFIX] = v; }, true},
        {"nutrient limit", [&](ProblemChange &c) { c.lists().ABMLIST[1][BMULIMIT] = v; }, true},
        {"ratio limit", [&](ProblemChange &c) { c.lists().ABMOLIST[0][BMOLLIMIT] = v; }, true},
        {"group limit", [&](ProblemChange &c) { c.lists().AYMGLIST[0][YMGFIX] = v; }, true},
        {"group member", [](ProblemChange &c) { c.lists().AGMAT[0][1] = QStringLiteral("1.0"); }, true},
        {"matrix cell", [&](ProblemChange &c) { c.lists().AAMAT[2][4] = v; }, true},
        {"a digit moved into the next cell, the texts end to end the same",
         [](ProblemChange &c) {
             // The joined text is 22 characters. chopped(12) keeps 10 and right(12) takes 12, so
             // the boundary moves by one. "   TFOSFOR4" and "   TFOSFOR5" become "   TFOSFOR" and
             // "4   TFOSFOR5". Only a cell-by-cell comparison sees this edit.
             const QString both = c.lists().AAMAT[2][3] + c.lists().AAMAT[2][4];
             c.lists().AAMAT[2][3] = both.chopped(12);
             c.lists().AAMAT[2][4] = both.right(12);
         },
         true},
        {"ingredient removed", [](ProblemChange &c) { c.problem().deleteIngredient(5); }, true},
        {"nutrient removed", [](ProblemChange &c) { c.problem().deleteNutrient(3); }, true},
        {"ratio removed", [](ProblemChange &c) { c.lists().ABMOLIST.removeLast(); }, true},
        {"ingredient added",
         [&](ProblemChange &c) {
             // An added ingredient needs its name, row, stock mark and one new cell in every
             // matrix row to keep the shapes aligned; its price is v.
             c.lists().AYMADLARI << QStringLiteral("F");
             c.lists().AYMLIST << Row{pad(QStringLiteral("F"), 25), v, B11, B11, B11, B11, B11, B11, B11, B11, B11};
             c.lists().AYMSTOK << true;
             for (Row &cells : c.lists().AAMAT)
                 cells << B11;
         },
         true},
        {"nutrient added",
         [](ProblemChange &c) {
             // An added nutrient is a row of BM_COLUMNS blanks plus a matrix row of five blanks,
             // one per ingredient.
             c.lists().ABMLIST << Row(BM_COLUMNS, B11);
             c.lists().AAMAT << Row(5, B11);
         },
         true},
        {"results written back",
         [&](ProblemChange &c) {
             // These are the result columns, counter and cost a solve fills in; writing them must
             // not outdate the outcome.
             c.lists().AYMLIST[0][YMACOZUM] = QStringLiteral("     *3.897");
             c.lists().ABMLIST[0][BMACOZUM] = v;
             c.lists().ABMOLIST[0][BMOACOZUM] = v;
             c.lists().AYMGLIST[0][YMGACOZUM] = v;
             c.lists().NCOZUMSAYISI = 3;
             c.lists().NMALIYET = 9.5;
         },
         false},
        {"group renamed",
         [](ProblemChange &c) {
             // A group name is not solve input, so renaming it leaves the outcome holding.
             c.lists().AYMGLIST[0][YMGNAME] = pad(QStringLiteral("TANE"), 25);
             c.lists().AYMGADLARI[0] = QStringLiteral("TANE");
         },
         false},
        {"saved, report data",
         [](ProblemChange &c) {
             // Marking stored and writing the report parameters do not touch the solve's data.
             c.problem().markStored();
             c.lists().APARMLIST = {QStringLiteral("1"), QStringLiteral("1000")};
         },
         false},
        {"the same value again", [](ProblemChange &c) { c.lists().AYMLIST[0][YMPRICE] = QString(c.lists().AYMLIST[0][YMPRICE]); }, false},
    };
    // Both outcomes are run through every change, to show that holding does not depend on which
    // outcome was recorded.
    for (const QString &outcome : {QStringLiteral("E"), QStringLiteral("H")}) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(change.what) + " after " + outcome.toStdString());
            OpenProblem &p = openProblem();
            buildProblem(p);
            // A freshly built problem holds no outcome until recordOutcome is called.
            EXPECT_TRUE(p.holdingOutcome().isEmpty()) << "no solve yet";
            p.recordOutcome(outcome);
            EXPECT_EQ(p.holdingOutcome(), outcome);
            {
                ProblemChange scope(p);
                change.apply(scope);
            }
            EXPECT_EQ(p.holdingOutcome(), change.outdates ? QString() : outcome);
            // CCOZUMDURUMU keeps the recorded outcome even when holdingOutcome has emptied.
            EXPECT_EQ(p.CCOZUMDURUMU, outcome) << "the outcome itself is kept";
            // The next solve holds again.
            p.recordOutcome(QStringLiteral("E"));
            EXPECT_EQ(p.holdingOutcome(), QStringLiteral("E"));
        }
    }
    // Reset also drops the held outcome.
    openProblem().reset();
    EXPECT_TRUE(openProblem().holdingOutcome().isEmpty());
}

TEST(OpenProblem, DeletingTheThirdOfFiveIngredientsClosesTheGapEverywhere)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    // This is an assert, so the deletion is never judged against a start that was already broken.
    ASSERT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u';').toStdString();
    p.deleteIngredient(3);
    EXPECT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u';').toStdString();
    EXPECT_EQ(p.AYMADLARI(), (QStringList{"A", "B", "D", "E"}));
    // With C removed, the HP row reads HP1, HP2, HP4, HP5, so column 2 now holds HP4.
    EXPECT_EQ(p.AAMAT()[0][2].trimmed(), QStringLiteral("HP4"));
    // The TAHIL memberships for A, B, D and E are 1, 0, 0, 0; C's entry is gone.
    EXPECT_EQ(p.AGMAT()[0], (Row{"1.0", "0.0", "0.0", "0.0"}));
    EXPECT_TRUE(p.LYMDEG() && p.LYMSTOKDEG() && p.LAMATDEG() && p.LYMGDEG());
    p.reset();
}

TEST(OpenProblem, DeletingANutrientRemovesItsRowAndEveryRatioNamingIt)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    // Index 2 is KALSIYUM, counted from 1. Ratios 0 and 2 name it, so only HP/TFOSFOR remains.
    p.deleteNutrient(2); // KALSIYUM
    EXPECT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u';').toStdString();
    EXPECT_EQ(p.ABMADLARI(), (QStringList{"HP", "TFOSFOR"}));
    EXPECT_EQ(p.AAMAT().size(), 2);
    // The former TFOSFOR row moves up to index 1.
    EXPECT_EQ(p.AAMAT()[1][0].trimmed(), QStringLiteral("TFOSFOR1"));
    ASSERT_EQ(p.ABMOLIST().size(), 1);
    EXPECT_EQ(p.ABMOLIST()[0][BMONAME1].trimmed(), QStringLiteral("HP"));
    EXPECT_TRUE(p.LBMDEG() && p.LAMATDEG() && p.LBMODEG());
    p.reset();
}

namespace {

// Strips the padding so cells compare with bare texts such as "HP4".
QStringList trimmedCells(const Row &row)
{
    QStringList out;
    for (const QString &cell : row)
        out << cell.trimmed();
    return out;
}

// Writes each ratio as "NUM/DEN". row.value gives an empty text for a short row instead of reading
// past its end.
QStringList ratioNames(const OpenProblem &p)
{
    QStringList out;
    for (const Row &row : p.ABMOLIST())
        out << row.value(BMONAME1).trimmed() + u'/' + row.value(BMONAME2).trimmed();
    return out;
}

} // namespace

// Every caller deletes an ingredient by one road; what it takes, case by case. The problem holds
// A..E with their stock marks alternating and one group of A and C.
TEST(DeletionRoad, AnIngredientTakesEveryEntryTheProblemHoldsForIt)
{
    // n is the 1-based number passed to deleteIngredient, deleted is its expected return, and the
    // rest are the expected lists afterwards.
    struct Case
    {
        const char *what;
        std::function<void(ProblemLists &)> before; // after the load
        int n;
        bool deleted;
        QStringList names;
        QList<bool> stock;
        QStringList hpCells;
        Row members;
    };
    const QStringList all{"A", "B", "C", "D", "E"};
    const QStringList allHp{"HP1", "HP2", "HP3", "HP4", "HP5"};
    const Row allMembers{"1.0", "0.0", "1.0", "0.0", "0.0"};
    // Stock alternates so that a shift is visible. Deleting C turns true,false,true,false,true
    // into true,false,false,true.
    const QList<bool> allStock{true, false, true, false, true};
    // n of 0, or 6 with five rows, must return false and change nothing.
    const QList<Case> cases = {
        {"a stored ingredient in the middle", {}, 3, true, {"A", "B", "D", "E"}, {true, false, false, true},
         {"HP1", "HP2", "HP4", "HP5"}, {"1.0", "0.0", "0.0", "0.0"}},
        {"the first", {}, 1, true, {"B", "C", "D", "E"}, {false, true, false, true}, {"HP2", "HP3", "HP4", "HP5"},
         {"0.0", "1.0", "0.0", "0.0"}},
        {"the last", {}, 5, true, {"A", "B", "C", "D"}, {true, false, true, false}, {"HP1", "HP2", "HP3", "HP4"},
         {"1.0", "0.0", "1.0", "0.0"}},
        {"a row a grid appended but the problem never stored", {}, 6, false, all, allStock, allHp, allMembers},
        {"no row", {}, 0, false, all, allStock, allHp, allMembers},
        {"a row a grid appended, with matrices a cell longer than the list",
         [](ProblemLists &l) {
             // The matrices get a sixth cell but there is no sixth ingredient, so nothing is
             // deleted. The extra cell stays and trims to "".
             for (Row &row : l.AAMAT)
                 row << B11;
             l.AGMAT[0] << QStringLiteral("1.0");
         },
         6, false, all, allStock, allHp + QStringList{""}, allMembers + Row{"1.0"}},
        {"an ingredient an add dialog put in and takes back: no stock mark or membership yet",
         [](ProblemLists &l) {
             // F exists in the names, the list and the matrix, but not in the stock or the groups;
             // deleting 6 must still remove it.
             l.AYMADLARI << QStringLiteral("F");
             l.AYMLIST << Row{pad(QStringLiteral("F"), 25), B11, B11, B11, B11, B11, B11, B11, B11, B11, B11};
             for (Row &row : l.AAMAT)
                 row << QStringLiteral("%1").arg(QStringLiteral("F"), 11);
         },
         6, true, all, allStock, allHp, allMembers},
        {"a problem without groups",
         [](ProblemLists &l) {
             // With no groups, AGMAT.value(0) yields an empty Row, which matches the expected {}.
             l.AYMGLIST.clear();
             l.AYMGADLARI.clear();
             l.AGMAT.clear();
         },
         2, true, {"A", "C", "D", "E"}, {true, true, false, true}, {"HP1", "HP3", "HP4", "HP5"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OpenProblem &p = openProblem();
        buildProblem(p);
        {
            ProblemChange change(p);
            // The alternating stock is written through a scope like every other edit.
            change.lists().AYMSTOK = allStock;
            if (c.before)
                c.before(change.lists());
        }
        // Stored after the setup, so the "nothing changed" check below measures only the deletion.
        p.markStored();
        // A snapshot is taken to prove that the nutrient, ratio and group lists are left
        // untouched.
        const ProblemLists before = p.lists();
        EXPECT_EQ(p.deleteIngredient(c.n), c.deleted);
        EXPECT_EQ(p.AYMADLARI(), c.names);
        QStringList rowNames;
        for (const Row &row : p.AYMLIST())
            rowNames << row.value(YMNAME).trimmed();
        EXPECT_EQ(rowNames, c.names);
        EXPECT_EQ(p.AYMSTOK(), c.stock);
        for (qsizetype j = 0; j < p.AAMAT().size(); ++j) {
            // The expected cells for nutrient j swap "HP" for that nutrient's name: "HP4" becomes
            // "KALSIYUM4". Empty expected cells stay empty.
            QStringList expected = c.hpCells;
            for (QString &cell : expected) {
                if (!cell.isEmpty())
                    cell.replace(QStringLiteral("HP"), p.ABMADLARI().at(j));
            }
            EXPECT_EQ(trimmedCells(p.AAMAT().at(j)), expected) << "nutrient " << j;
        }
        EXPECT_EQ(p.AGMAT().value(0), c.members);
        EXPECT_EQ(p.ABMLIST(), before.ABMLIST) << "the nutrients stay";
        EXPECT_EQ(p.ABMOLIST(), before.ABMOLIST) << "the ratios stay";
        EXPECT_EQ(p.AYMGLIST(), before.AYMGLIST) << "the groups stay";
        if (c.deleted)
            EXPECT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u';').toStdString();
        else
            EXPECT_FALSE(p.anyChanged()) << "nothing changed";
    }
    openProblem().reset();
}

// The same for a nutrient. The ratios are KALSIYUM/TFOSFOR, HP/TFOSFOR and TFOSFOR/KALSIYUM.
TEST(DeletionRoad, ANutrientTakesItsRowItsUnitAndEveryRatioNamingIt)
{
    struct Case
    {
        const char *what;
        std::function<void(ProblemLists &)> before;
        int n;
        bool deleted;
        QStringList names;
        QStringList ratios;
    };
    const QStringList all{"HP", "KALSIYUM", "TFOSFOR"};
    const QStringList allRatios{"KALSIYUM/TFOSFOR", "HP/TFOSFOR", "TFOSFOR/KALSIYUM"};
    const QList<Case> cases = {
        {"one named by two ratios next to each other, as numerator and denominator", {}, 2, true,
         {"HP", "TFOSFOR"}, {"HP/TFOSFOR"}},
        {"one named by every ratio", {}, 3, true, {"HP", "KALSIYUM"}, {}},
        {"one named by a ratio as numerator only", {}, 1, true, {"KALSIYUM", "TFOSFOR"},
         {"KALSIYUM/TFOSFOR", "TFOSFOR/KALSIYUM"}},
        {"a name list entry carrying trailing blanks",
         [](ProblemLists &l) { l.ABMADLARI[1] = pad(QStringLiteral("KALSIYUM"), 15); }, 2, true,
         {"HP", "TFOSFOR"}, {"HP/TFOSFOR"}},
        {"ratio names with blanks around them",
         [](ProblemLists &l) { l.ABMOLIST[1][BMONAME1] = QStringLiteral("   HP").leftJustified(15); }, 1, true,
         {"KALSIYUM", "TFOSFOR"}, {"KALSIYUM/TFOSFOR", "TFOSFOR/KALSIYUM"}},
        {"a row a grid appended but the problem never stored", {}, 4, false, all, allRatios},
        {"no row", {}, 0, false, all, allRatios},
        {"a nutrient an add dialog put in and takes back, its matrix row not filled yet",
         [](ProblemLists &l) {
             // SHP is added with an empty matrix row, and deleting 4 must still return true and
             // restore the original lists.
             l.ABMADLARI << QStringLiteral("SHP");
             l.ABMBIRIMLERI << QStringLiteral("%");
             l.ABMLIST << Row{pad(QStringLiteral("SHP"), 15), pad(QStringLiteral("%"), 11), B11, B11, B11, B11,
                              B11, B11, B11, B11, B11, B11};
             l.AAMAT << Row();
         },
         4, true, all, allRatios},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OpenProblem &p = openProblem();
        buildProblem(p);
        // The setup scope closes before markStored, so the stored state includes the setup.
        if (c.before) {
            ProblemChange change(p);
            c.before(change.lists());
        }
        p.markStored();
        const ProblemLists before = p.lists();
        EXPECT_EQ(p.deleteNutrient(c.n), c.deleted);
        QStringList names;
        for (const QString &name : p.ABMADLARI())
            names << name.trimmed();
        EXPECT_EQ(names, c.names);
        QStringList rowNames;
        for (const Row &row : p.ABMLIST())
            rowNames << row.value(BMNAME).trimmed();
        EXPECT_EQ(rowNames, c.names);
        // There must be one unit and one matrix row per remaining nutrient.
        EXPECT_EQ(p.ABMBIRIMLERI().size(), c.names.size());
        ASSERT_EQ(p.AAMAT().size(), c.names.size());
        for (qsizetype j = 0; j < c.names.size(); ++j)
            EXPECT_EQ(p.AAMAT().at(j).value(0).trimmed(), c.names.at(j) + u'1') << "row " << j;
        EXPECT_EQ(ratioNames(p), c.ratios);
        EXPECT_EQ(p.AYMLIST(), before.AYMLIST) << "the ingredients stay";
        EXPECT_EQ(p.AGMAT(), before.AGMAT) << "the groups stay";
        if (c.deleted)
            EXPECT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u';').toStdString();
        else
            EXPECT_FALSE(p.anyChanged()) << "nothing changed";
    }
    openProblem().reset();
}

TEST(DeletionRoad, RatiosNamingANutrientAreFoundByTheTrimmedName)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    // Given "HP   " with trailing blanks, ORANIDASIL2 still removes HP/TFOSFOR.
    p.ORANIDASIL2(QStringLiteral("HP   "));
    EXPECT_EQ(ratioNames(p), (QStringList{"KALSIYUM/TFOSFOR", "TFOSFOR/KALSIYUM"}));
    p.reset();
}

TEST(OpenProblem, MatrixDeletionsOutOfRangeChangeNothing)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    const RowList before = p.AAMAT();
    // Column 6 of five, row 4 of three, row 0 (numbers count from 1) and group column 9 are all
    // out of range.
    p.DELMATCOL(6);
    p.DELMATROW(4);
    p.DELMATROW(0);
    p.DELGMATCOL(9);
    EXPECT_EQ(p.AAMAT(), before);
    // No deletion happened, so neither flag is set.
    EXPECT_FALSE(p.LAMATDEG());
    EXPECT_FALSE(p.LYMGDEG());
    {
        ProblemChange change(p);
        // The matrix is emptied and then marked stored, as for a file with no matrix. Deleting
        // column 1 from it must leave LAMATDEG false.
        change.lists().AAMAT.clear();
    }
    p.markStored(ProblemPart::Matrix); // a problem whose file holds no matrix
    p.DELMATCOL(1);
    EXPECT_FALSE(p.LAMATDEG());
    p.reset();
}

TEST(OpenProblem, SavedSolutionFlagsAndStockList)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    // All saved-solution columns are blank, so every flag that KAYITLICOZUM sets comes out false.
    p.KAYITLICOZUM();
    EXPECT_FALSE(p.LYMKCOZUMVAR() || p.LBMKCOZUMVAR() || p.LBMOKCOZUMVAR() || p.LYMGKCOZUMVAR());
    {
        ProblemChange change(p);
        // Filling one group's saved-solution cell sets only the group flag.
        change.lists().AYMGLIST[0][YMGKCOZUM] = QStringLiteral("     40.000");
    }
    p.KAYITLICOZUM();
    EXPECT_TRUE(p.LYMGKCOZUMVAR());
    EXPECT_FALSE(p.LYMKCOZUMVAR() || p.LBMKCOZUMVAR() || p.LBMOKCOZUMVAR());

    {
        ProblemChange change(p);
        // With an empty stock list and three names, STOKARRAY fills one true per name.
        change.lists().AYMSTOK.clear();
    }
    {
        ProblemChange change(p);
        change.lists().AYMADLARI = {"A", "B", "C"};
    }
    p.STOKARRAY();
    EXPECT_EQ(p.AYMSTOK(), (QList<bool>{true, true, true}));
    {
        ProblemChange change(p);
        // A non-empty stock list is kept as it is, even when it is shorter than the name list.
        change.lists().AYMSTOK = {false};
    }
    p.STOKARRAY();
    EXPECT_EQ(p.AYMSTOK(), (QList<bool>{false}));
    p.reset();
}

// Three rules are broken: one matrix row is a cell short, a ratio names YOK, which is no nutrient,
// and the name A appears twice. Exactly three entries are expected.
TEST(OpenProblem, InvariantCheckNamesBrokenRules)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    {
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        l.AAMAT[1].removeLast();
        l.ABMOLIST[0][BMONAME2] = pad(QStringLiteral("YOK"), 15);
        l.AYMADLARI[1] = QStringLiteral("A");
        l.AYMLIST[1][YMNAME] = pad(QStringLiteral("A"), 25);
    }
    const QStringList broken = p.checkInvariants();
    EXPECT_EQ(broken.size(), 3) << broken.join(u';').toStdString();
    p.reset();
}

// With no problem open, both file names are empty.
TEST(OpenProblem, FileNamesOfTheOpenProblem)
{
    OpenProblem &p = openProblem();
    p.reset();
    EXPECT_TRUE(PROBFILENAME().isEmpty());
    EXPECT_TRUE(PROBFILEBASE().isEmpty());
}
