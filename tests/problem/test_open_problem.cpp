#include "problem/open_problem.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vexo;

namespace {

QString pad(const QString &s, int w) { return s.leftJustified(w, u' '); }
const QString B11(11, u' ');

// Five ingredients A..E, three nutrients, two ratios, one group; a consistent open problem.
void buildProblem(OpenProblem &p)
{
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    p.reset();
    for (const char *n : {"A", "B", "C", "D", "E"}) {
        l.AYMADLARI << QString::fromLatin1(n);
        l.AYMLIST << Row{pad(QString::fromLatin1(n), 25), B11, B11, B11, B11, B11, B11, B11, B11, B11, B11};
        l.AYMSTOK << true;
    }
    for (const char *n : {"HP", "KALSIYUM", "TFOSFOR"}) {
        l.ABMADLARI << QString::fromLatin1(n);
        l.ABMBIRIMLERI << QStringLiteral("%");
        l.ABMLIST << Row{pad(QString::fromLatin1(n), 15), pad(QStringLiteral("%"), 11), B11, B11, B11, B11,
                         B11, B11, B11, B11, B11, B11};
        Row cells;
        for (int i = 1; i <= 5; ++i)
            cells << QStringLiteral("%1").arg(QString::fromLatin1(n) + QString::number(i), 11);
        l.AAMAT << cells;
    }
    l.ABMOLIST << Row{pad(QStringLiteral("KALSIYUM"), 15), pad(QStringLiteral("TFOSFOR"), 15), B11, B11, B11,
                      B11, B11, B11, B11, B11, B11};
    l.ABMOLIST << Row{pad(QStringLiteral("HP"), 15), pad(QStringLiteral("TFOSFOR"), 15), B11, B11, B11, B11,
                      B11, B11, B11, B11, B11};
    l.ABMOLIST << Row{pad(QStringLiteral("TFOSFOR"), 15), pad(QStringLiteral("KALSIYUM"), 15), B11, B11, B11,
                      B11, B11, B11, B11, B11, B11};
    l.AYMGADLARI << QStringLiteral("TAHIL");
    l.AYMGLIST << Row{pad(QStringLiteral("TAHIL"), 25), B11, B11, B11, B11, B11, B11, B11, B11, B11};
    l.AGMAT << Row{QStringLiteral("1.0"), QStringLiteral("0.0"), QStringLiteral("1.0"), QStringLiteral("0.0"),
                   QStringLiteral("0.0")};
    // As a load leaves it: the file holds every part.
    p.markStored();
}

} // namespace

TEST(OpenProblem, ResetGivesTheNoProblemStateAndKeepsTheClipboard)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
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
    EXPECT_TRUE(p.checkInvariants().isEmpty());
    p.UPANODEGER.reset();
    p.ADONUSENBM.clear();
}

// The outcome of the last solve holds while the data it was made on stay, whatever it was; any
// change of those data makes it old, and what a solve writes back or a save touches does not.
TEST(OpenProblem, TheLastOutcomeHoldsOnlyForTheDataItWasMadeOn)
{
    struct Change
    {
        const char *what;
        std::function<void(ProblemChange &)> apply;
        bool outdates;
    };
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
             c.lists().AYMADLARI << QStringLiteral("F");
             c.lists().AYMLIST << Row{pad(QStringLiteral("F"), 25), v, B11, B11, B11, B11, B11, B11, B11, B11, B11};
             c.lists().AYMSTOK << true;
             for (Row &cells : c.lists().AAMAT)
                 cells << B11;
         },
         true},
        {"nutrient added",
         [](ProblemChange &c) {
             c.lists().ABMLIST << Row(BM_COLUMNS, B11);
             c.lists().AAMAT << Row(5, B11);
         },
         true},
        {"results written back",
         [&](ProblemChange &c) {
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
             c.lists().AYMGLIST[0][YMGNAME] = pad(QStringLiteral("TANE"), 25);
             c.lists().AYMGADLARI[0] = QStringLiteral("TANE");
         },
         false},
        {"saved, report data",
         [](ProblemChange &c) {
             c.problem().markStored();
             c.lists().APARMLIST = {QStringLiteral("1"), QStringLiteral("1000")};
         },
         false},
        {"the same value again", [](ProblemChange &c) { c.lists().AYMLIST[0][YMPRICE] = QString(c.lists().AYMLIST[0][YMPRICE]); }, false},
    };
    for (const QString &outcome : {QStringLiteral("E"), QStringLiteral("H")}) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(change.what) + " after " + outcome.toStdString());
            OpenProblem &p = openProblem();
            buildProblem(p);
            EXPECT_TRUE(p.holdingOutcome().isEmpty()) << "no solve yet";
            p.recordOutcome(outcome);
            EXPECT_EQ(p.holdingOutcome(), outcome);
            {
                ProblemChange scope(p);
                change.apply(scope);
            }
            EXPECT_EQ(p.holdingOutcome(), change.outdates ? QString() : outcome);
            EXPECT_EQ(p.CCOZUMDURUMU, outcome) << "the outcome itself is kept";
            // The next solve holds again.
            p.recordOutcome(QStringLiteral("E"));
            EXPECT_EQ(p.holdingOutcome(), QStringLiteral("E"));
        }
    }
    openProblem().reset();
    EXPECT_TRUE(openProblem().holdingOutcome().isEmpty());
}

TEST(OpenProblem, DeletingTheThirdOfFiveIngredientsClosesTheGapEverywhere)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    ASSERT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u';').toStdString();
    p.deleteIngredient(3);
    EXPECT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u';').toStdString();
    EXPECT_EQ(p.AYMADLARI(), (QStringList{"A", "B", "D", "E"}));
    EXPECT_EQ(p.AAMAT()[0][2].trimmed(), QStringLiteral("HP4"));
    EXPECT_EQ(p.AGMAT()[0], (Row{"1.0", "0.0", "0.0", "0.0"}));
    EXPECT_TRUE(p.LYMDEG() && p.LYMSTOKDEG() && p.LAMATDEG() && p.LYMGDEG());
    p.reset();
}

TEST(OpenProblem, DeletingANutrientRemovesItsRowAndEveryRatioNamingIt)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    p.deleteNutrient(2); // KALSIYUM
    EXPECT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u';').toStdString();
    EXPECT_EQ(p.ABMADLARI(), (QStringList{"HP", "TFOSFOR"}));
    EXPECT_EQ(p.AAMAT().size(), 2);
    EXPECT_EQ(p.AAMAT()[1][0].trimmed(), QStringLiteral("TFOSFOR1"));
    ASSERT_EQ(p.ABMOLIST().size(), 1);
    EXPECT_EQ(p.ABMOLIST()[0][BMONAME1].trimmed(), QStringLiteral("HP"));
    EXPECT_TRUE(p.LBMDEG() && p.LAMATDEG() && p.LBMODEG());
    p.reset();
}

TEST(OpenProblem, MatrixDeletionsOutOfRangeChangeNothing)
{
    OpenProblem &p = openProblem();
    buildProblem(p);
    const RowList before = p.AAMAT();
    p.DELMATCOL(6);
    p.DELMATROW(4);
    p.DELMATROW(0);
    p.DELGMATCOL(9);
    EXPECT_EQ(p.AAMAT(), before);
    EXPECT_FALSE(p.LAMATDEG());
    EXPECT_FALSE(p.LYMGDEG());
    {
        ProblemChange change(p);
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
    p.KAYITLICOZUM();
    EXPECT_FALSE(p.LYMKCOZUMVAR() || p.LBMKCOZUMVAR() || p.LBMOKCOZUMVAR() || p.LYMGKCOZUMVAR());
    {
        ProblemChange change(p);
        change.lists().AYMGLIST[0][YMGKCOZUM] = QStringLiteral("     40.000");
    }
    p.KAYITLICOZUM();
    EXPECT_TRUE(p.LYMGKCOZUMVAR());
    EXPECT_FALSE(p.LYMKCOZUMVAR() || p.LBMKCOZUMVAR() || p.LBMOKCOZUMVAR());

    {
        ProblemChange change(p);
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
        change.lists().AYMSTOK = {false};
    }
    p.STOKARRAY();
    EXPECT_EQ(p.AYMSTOK(), (QList<bool>{false}));
    p.reset();
}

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

TEST(OpenProblem, FileNamesOfTheOpenProblem)
{
    OpenProblem &p = openProblem();
    p.reset();
    EXPECT_TRUE(PROBFILENAME().isEmpty());
    EXPECT_TRUE(PROBFILEBASE().isEmpty());
}
