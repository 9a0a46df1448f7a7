#include "matrix/contribution_viewers.h"
#include "problem/number_text.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

QString cell(double v)
{
    return Str(v, 11, 4);
}

Row ingredient(const QString &name, const QString &solution)
{
    Row r(YM_COLUMNS, QStringLiteral("           "));
    r[YMNAME] = name.leftJustified(25);
    r[YMACOZUM] = solution;
    return r;
}

// Three ingredients; the second is out of the solution. Columns: MISIR, ARPA, SOYA.
struct Fixture
{
    OpenProblem p;
    Fixture()
    {
    ProblemChange change(p);
    ProblemLists &l = change.lists();
        l.AYMADLARI = {"MISIR", "ARPA", "SOYA"};
        l.ABMADLARI = {"AĞIRLIK", "KM", "HP", "CA"};
        l.ABMBIRIMLERI = {"", "%", "%"};
        l.AAMAT = {{cell(1), cell(1), cell(1)},
                   {cell(88), "           ", cell(80)},
                   {cell(8.8), cell(11), cell(44)},
                   {cell(0.02), cell(0.05), cell(0.3)}};
        l.AYMLIST = {ingredient("MISIR", "    60.0000"), ingredient("ARPA", "           "),
                     ingredient("SOYA", "   *40.0000")};
    }
};

} // namespace

TEST(ContributionRows, DryMatterColumn)
{
    Fixture f;
    const auto rows = nutrientContentRows(f.p, "MISIR");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{" 1", "AĞIRLIK", "", cell(1), "     1.0000"}));
    EXPECT_EQ(rows[1], (QStringList{" 2", "KM", "%", cell(88), "    88.0000"}));
    EXPECT_EQ(rows[2][4], "    10.0000"); // 8.8 / 0.88
    EXPECT_EQ(rows[3][2], "");           // no unit entry
    // An empty dry matter, and a problem without KM, give zeros except for KM and AĞIRLIK.
    const auto empty = nutrientContentRows(f.p, "ARPA");
    EXPECT_EQ(empty[0][4], "     1.0000");
    EXPECT_EQ(empty[1][4], "     0.0000");
    EXPECT_EQ(empty[2][4], "     0.0000");
    {
        ProblemChange change(f.p);
        change.lists().ABMADLARI[1] = "KMX";
    }
    EXPECT_EQ(nutrientContentRows(f.p, "SOYA")[2][4], "     0.0000");
}

TEST(ContributionRows, ContributionsOfTheSolution)
{
    Fixture f;
    // HP level: 0.6*8.8 + 0.4*44 = 5.28 + 17.6 = 22.88, marked as broken.
    const auto rows = contributionRows(f.p, "HP             ", "   *22.8800");
    ASSERT_EQ(rows.size(), 2); // ARPA has no solution value
    EXPECT_EQ(rows[0], (QStringList{" 1", "MISIR                    ", "    60.0000", " 23.08"}));
    EXPECT_EQ(rows[1][0], " 3");           // keeps its place in the list
    EXPECT_EQ(rows[1][2], "   *40.0000");  // the mark stays in the shown cell
    EXPECT_EQ(rows[1][3], " 76.92");
    EXPECT_NEAR(Val(rows[0][3]) + Val(rows[1][3]), 100.0, 0.011);
}

TEST(ContributionRows, ZeroBlankAndUnknown)
{
    Fixture f;
    const auto zero = contributionRows(f.p, "HP", "     0.0000");
    ASSERT_EQ(zero.size(), 2);
    EXPECT_EQ(zero[0][3], "  0.00");
    EXPECT_TRUE(contributionRows(f.p, "HP", "    *      ").isEmpty());
    EXPECT_TRUE(contributionRows(f.p, "ZN", "    12.0000").isEmpty());
    EXPECT_TRUE(nutrientContentRows(f.p, "YULAF").isEmpty());
}

// Contents are read as the solve reads them: a comma is the decimal point.
TEST(ContributionRows, CommaContentsReadAsTheSolveReadsThem)
{
    Fixture f;
    {
        ProblemChange change(f.p);
        change.lists().AAMAT[1][0] = QStringLiteral("       88,0");
    }
    {
        ProblemChange change(f.p);
        change.lists().AAMAT[2][0] = QStringLiteral("        8,8");
    }
    EXPECT_EQ(nutrientContentRows(f.p, "MISIR")[2][4], "    10.0000");
    EXPECT_EQ(contributionRows(f.p, "HP", "   *22.8800")[0][3], " 23.08");
}

// A contribution is shown from the exact value of the texts it is read from: 0.0022 of a content
// at 94.000 % of the mix against a level of -0.0517 is -4.00 % of it exactly, and its double
// (-3.9999999...) was cut toward 0 to -3.99.
TEST(ContributionRows, AContributionOnTheEdgeOfItsLastPlaceIsShownFromItsExactValue)
{
    Fixture f;
    {
        ProblemChange change(f.p);
        change.lists().AAMAT[3][0] = QStringLiteral("     0.0022");
        change.lists().AYMLIST[0][YMACOZUM] = QStringLiteral("     94.000");
    }
    const auto rows = contributionRows(f.p, "CA", "    -0.0517");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][3].toStdString(), " -4.00");
}
