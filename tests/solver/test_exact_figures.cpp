// The figures of a proved optimum are read exactly from its basis: a level, a ratio, a group's
// share, the total of the shares, a shadow price and an entry price are each the double nearest to
// the rational the typed decimals make, not a sum of products rounded on the way.

#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "scripted_messages.h"
#include "solver/ky_optimizer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vexo;
using namespace vexo::test;

namespace {

// The double nearest to num / den: one division of two whole numbers a double holds is rounded once.
double exactly(long num, long den)
{
    return double(num) / double(den);
}

} // namespace


// A 3 (N 0.1, M 0.3), B 7 (N 0.7, M 0.1), C 10 (N 0.45, M 0.2), the weight fixed at 1 and N at
// least 0.3: A 2/3 and B 1/3 at 13/3. M is 7/30, M/N 7/9, the group of A 2/3; N's price is 20/3, the
// weight's 7/3, and C is worth 7/3 + 0.45 × 20/3 = 16/3.
TEST(ExactFigures, LevelsRatiosSharesAndPricesAreTheNearestDoublesOfTheExactFigures)
{
    ScriptedMessages messages;
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{QStringLiteral("A"), 3.0, {}, {}, {}}, IngredientSpec{QStringLiteral("B"), 7.0, {}, {}, {}},
                      IngredientSpec{QStringLiteral("C"), 10.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")},
                    NutrientSpec{QStringLiteral("N"), {}, 0.3, {}}, NutrientSpec{QStringLiteral("M"), {}, {}, {}}};
    fp.content = {{1.0, 1.0, 1.0}, {0.1, 0.7, 0.45}, {0.3, 0.1, 0.2}};
    fp.ratios = {RatioSpec{QStringLiteral("M"), QStringLiteral("N"), {}, {}, 5.0}};
    fp.groups = {GroupSpec{QStringLiteral("G"), {}, {}, 90.0}};
    fp.membership = {{1.0, 0.0, 0.0}};
    fp.install();
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_TRUE(s.LOPTI_);

    // The rows: AĞIRLIK, N, M, M/N, then the ingredients' own minimums of 0, then G.
    const std::vector<double> &v = s.rowLevels();
    ASSERT_EQ(v.size(), 8u);
    const double third = exactly(1, 3), twoThirds = exactly(2, 3);
    EXPECT_EQ(s.shares()[0], twoThirds);
    EXPECT_EQ(s.shares()[1], third);
    EXPECT_EQ(s.costSum(), exactly(13, 3));
    EXPECT_EQ(s.shareTotal(), 1.0);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], exactly(3, 10));
    EXPECT_EQ(v[2], exactly(7, 30));
    EXPECT_EQ(v[3], exactly(7, 9));
    EXPECT_EQ(v[7], twoThirds);

    ASSERT_TRUE(s.shadowPrices()[0] && s.shadowPrices()[1]);
    EXPECT_EQ(*s.shadowPrices()[0], exactly(7, 3));
    EXPECT_EQ(*s.shadowPrices()[1], exactly(20, 3));
    EXPECT_EQ(s.entryPrices()[2], exactly(16, 3));
    EXPECT_EQ(s.reducedCosts()[2], exactly(16 - 30, 3));
    openProblem().reset();
}

// ARPA 10, SOYA 30, BALIK 80, MERMER 2 (HP 11, 44, 60, 0; Ca 0.05, 0.3, 5, 38), the weight fixed at
// 1, HP at least 20, Ca at least 1: SOYA 5/11 and MERMER 6/11 at 162/11, every other share held at 0
// by its minimum of 0. Raising BALIK's minimum takes a value at 0 off its bound, so the optimal
// basis's own price does not tell what it costs: the prices of the basis one dual pivot reaches do.
// The weight's 2 and HP's 7/11 make BALIK worth 442/11, 438/11 below its price of 80: the double
// nearest that, not the eight decimals a floating-point reading of the optimal face gives.
TEST(ExactFigures, AMoveThatLeavesTheOptimalBasisIsPricedExactly)
{
    ScriptedMessages messages;
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{QStringLiteral("ARPA"), 10.0, {}, {}, {}},
                      IngredientSpec{QStringLiteral("SOYA"), 30.0, {}, {}, {}},
                      IngredientSpec{QStringLiteral("BALIK"), 80.0, {}, {}, {}},
                      IngredientSpec{QStringLiteral("MERMER"), 2.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")},
                    NutrientSpec{QStringLiteral("HP"), {}, 20.0, {}}, NutrientSpec{QStringLiteral("KALSİYUM"), {}, 1.0, {}}};
    fp.content = {{1, 1, 1, 1}, {11, 44, 60, 0}, {0.05, 0.3, 5, 38}};
    fp.install();
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_TRUE(s.LOPTI_);
    EXPECT_EQ(s.costSum(), exactly(162, 11));

    // The rows: AĞIRLIK, HP, KALSİYUM, then the ingredients' own minimums of 0.
    const std::vector<Limit> &y = s.shadowPrices();
    ASSERT_EQ(y.size(), 7u);
    ASSERT_TRUE(y[1] && y[5]);
    EXPECT_EQ(*y[1], exactly(7, 11));
    EXPECT_EQ(*y[5], exactly(438, 11));
    EXPECT_EQ(s.entryPrices()[2], exactly(442, 11));

    // The entry price is the boundary it claims: a hair below it BALIK enters, a hair above it not.
    for (const auto &[price, enters] : {std::pair{40.18, true}, std::pair{40.19, false}}) {
        fp.ingredients[2].price = price;
        fp.install();
        KY_OPTIMIZER at;
        solveShown(at, SolveRequest{openProblem()});
        ASSERT_TRUE(at.LOPTI_) << price;
        EXPECT_EQ(at.shares()[2] > 0.0, enters) << price;
    }
    openProblem().reset();
}
