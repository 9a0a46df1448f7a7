// The figures of a proved optimum are read exactly from its basis: a level, a ratio, a group's
// share, the total of the shares, a shadow price and an entry price are each the double nearest to
// the rational the typed decimals make, not a sum of products rounded on the way.

#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "scripted_messages.h"
#include "solver/exact_optimum.h"
#include "solver/exact_programme.h"
#include "solver/ky_optimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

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

namespace {

// A programme of rows over columns, each row's entries given as (column, number); no artificial
// column, the starting basis of no interest here.
ExactProgramme programmeOf(int columns, const std::vector<std::vector<std::pair<int, mpq_class>>> &rows,
                           const std::vector<mpq_class> &cost)
{
    ExactProgramme e;
    e.rows = int(rows.size());
    e.columns = columns;
    e.entries = rows;
    e.rhs.assign(rows.size(), 0);
    e.rhs[0] = 1;
    e.cost = cost;
    e.artificial.assign(std::size_t(columns), 0);
    for (int i = 0; i < e.rows; ++i)
        e.startingBasis.push_back(columns - e.rows + i);
    return e;
}

std::string shown(const ExactOptimum::Moved &m)
{
    if (m.end == ExactOptimum::End::NoFormula)
        return "no formula";
    if (m.end == ExactOptimum::End::Unsettled)
        return "unsettled";
    mpq_class q(m.value.num, m.value.den);
    q.canonicalize();
    return q.get_str();
}

} // namespace

// x1 + x2 + x3 - s0 = 1 and x2 - x3 + s1 = 0 (x2 at most x3), costs 3, 1, 6: x1 is 1 and x2 is
// basic at 0, the only basic column in the second row, so that its row of the basis inverse is read
// from that row without a solve. The same programme with the second row's slack written as a column
// z = s2 of a row of its own (x2 - x3 + z + s1 = 0, z - s2 = 0) shares each of x2's rows with
// another basic column, and x2's row is solved for. Both price every move alike: the second row
// raised lets x2 in at 1 for x1's 3 (-2), lowered it takes x3 in and x1 out (-3); the first row
// is 3 either way; x3 is worth 5 at the basis's prices and 6 at the end of the face it moves to.
TEST(ExactFigures, ARowOfTheInverseReadFromARowOfTheProgrammeIsTheOneASolveGives)
{
    using Row = std::vector<std::pair<int, mpq_class>>;
    // Columns x1 x2 x3 s0 s1.
    const ExactProgramme alone = programmeOf(5, {Row{{0, 1}, {1, 1}, {2, 1}, {3, -1}}, Row{{1, 1}, {2, -1}, {4, 1}}},
                                             {3, 1, 6, 0, 0});
    // Columns x1 x2 x3 s0 s1 z s2.
    const ExactProgramme shared = programmeOf(
        7, {Row{{0, 1}, {1, 1}, {2, 1}, {3, -1}}, Row{{1, 1}, {2, -1}, {4, 1}, {5, 1}}, Row{{5, 1}, {6, -1}}},
        {3, 1, 6, 0, 0, 0, 0});
    ExactOptimum byRow(alone, {0, 1});
    ExactOptimum bySolve(shared, {0, 1, 5});
    ASSERT_TRUE(byRow.usable());
    ASSERT_TRUE(bySolve.usable());
    ASSERT_EQ(byRow.zeroColumns(), std::vector<int>{1});

    struct Move
    {
        int row, direction;
        const char *price;
    };
    for (const Move &move : {Move{1, 1, "-2"}, Move{1, -1, "-3"}, Move{0, 1, "3"}, Move{0, -1, "3"}}) {
        SCOPED_TRACE(std::to_string(move.row) + " " + std::to_string(move.direction));
        EXPECT_EQ(shown(byRow.rowPrice(move.row, move.direction)), move.price);
        EXPECT_EQ(shown(bySolve.rowPrice(move.row, move.direction)), move.price);
    }
    for (const auto &[direction, worth] : {std::pair{0, "5"}, std::pair{1, "5"}, std::pair{-1, "6"}}) {
        SCOPED_TRACE(direction);
        EXPECT_EQ(shown(byRow.columnWorth(2, {1, 1}, direction)), worth);
        EXPECT_EQ(shown(bySolve.columnWorth(2, {1, 1, 1}, direction)), worth);
    }
}
