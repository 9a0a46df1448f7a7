// The figures of a proved optimum are read exactly from its basis: a level, a ratio, a group's
// share, the total of the shares, a shadow price and an entry price are each the double nearest to
// the rational the typed decimals make, not a sum of products rounded on the way.

#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "scripted_messages.h"
#include "solver/exact_basis.h"
#include "solver/exact_optimum.h"
#include "solver/exact_programme.h"
#include "solver/ky_optimizer.h"
#include "solver/simplex_tableau.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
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

namespace {

// The least cost of the programme with its right-hand sides moved by t × d, solved afresh by the
// exact stage from `from` (a road of its own: primal and dual simplex on the whole programme, no
// figure read): nothing where it proves no optimum.
std::optional<mpq_class> leastCostMoved(ExactProgramme e, const std::vector<mpq_class> &d, const mpq_class &t,
                                        const std::vector<int> &from)
{
    for (std::size_t i = 0; i < d.size(); ++i)
        e.rhs[i] += t * d[i];
    const ExactProof proof = proveBasis(e, from, [] { return true; });
    if (proof.verdict != ExactVerdict::Optimal || !proof.checked || !proof.optimum)
        return std::nullopt;
    const Fraction cost = proof.optimum->weighted(e.cost);
    mpq_class q(cost.num, cost.den);
    q.canonicalize();
    return q;
}

} // namespace

// A costs 2 and holds N 1, M 2; B 6 (N 2, M 2), C 8 (2, 3), D 6 (1, 3), E 5 (0, 3), F 20 (2, 4);
// the weight fixed at 1, N at least 1, M at least 2. A alone meets both minimums exactly: the
// optimum is A at 1 for 2, and N's and M's surpluses are 0 in every basis of it, so its shadow
// prices range. A priced out makes the weight's price 2 - y1 - 2 y2 and a column's worth
// 2 + (N - 1) y1 + (M - 2) y2, (y1, y2) the prices of N and M; those that stay optimal are the ones
// at or above 0 that price out B (y1 <= 4), C (y1 + y2 <= 6), D (y2 <= 4) and E (y2 - y1 <= 3): a
// hexagon with corners (0, 0), (4, 0), (4, 2), (2, 4), (1, 4), (0, 3) (F's y1 + 2 y2 <= 18 is
// nowhere met), each the prices of one optimal basis: A with the two surpluses, with B and M's
// surplus, B and C, C and D, D and E, E and N's surplus. A limit moved one way costs its greatest
// price over the hexagon per unit (the least the other way), and a column raised against the rows
// its least worth: the weight's -8 and F's 12 at (2, 4), their 2 at (0, 0), E's -2 at (4, 0) and 5
// at (0, 3), and so on. From one corner the dual pivots walk along the edges, a corner at a time,
// so that a figure read at the opposite corner takes three, each from the basis the one before
// made. Every figure is also the slope of the least cost, the programme solved again with the
// limit (or the column's entries) moved by a small step and by half of it: the same slope over both
// proves the cost straight between, the cost being convex in its right-hand sides.
TEST(ExactFigures, PricesThatTakeSeveralDualPivotsAreTheSlopesOfTheLeastCost)
{
    using Row = std::vector<std::pair<int, mpq_class>>;
    // Columns A B C D E F, N's surplus, M's surplus; rows the weight, N, M.
    ExactProgramme e = programmeOf(8,
                                   {Row{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
                                    Row{{0, 1}, {1, 2}, {2, 2}, {3, 1}, {5, 2}, {6, -1}},
                                    Row{{0, 2}, {1, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 4}, {7, -1}}},
                                   {2, 6, 8, 6, 5, 20, 0, 0});
    e.rhs = {1, 1, 2};
    // The optimal bases, corner by corner round the hexagon from (0, 0).
    const std::vector<std::vector<int>> corners = {{0, 6, 7}, {0, 1, 7}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 6}};
    const std::vector<char> counted(3, 1);

    struct Figure
    {
        const char *name;
        bool row; // a row's price, else a column's worth
        int index;
        int least, greatest;
    };
    const std::vector<Figure> figures = {
        {"weight", true, 0, -8, 2},
        {"N", true, 1, 0, 4},
        {"M", true, 2, 0, 4},
        {"A", false, 0, 2, 2},
        {"B", false, 1, 2, 6},
        {"C", false, 2, 2, 8},
        {"D", false, 3, 2, 6},
        {"E", false, 4, -2, 5},
        {"F", false, 5, 2, 12},
        {"N's surplus", false, 6, -4, 0},
        {"M's surplus", false, 7, -4, 0},
    };
    // Least (-1) or greatest (+1): a row lowered or raised, a column raised against the rows or
    // lowered.
    const auto read = [&](ExactOptimum &optimum, const Figure &f, int way) {
        return f.row ? optimum.rowPrice(f.index, way) : optimum.columnWorth(f.index, counted, -way);
    };

    // The slopes of the least cost: the move is the row's unit or the column's entries, made
    // downwards for the least figure and upwards for the greatest.
    const std::optional<mpq_class> atOptimum = leastCostMoved(e, {0, 0, 0}, 0, corners[0]);
    ASSERT_TRUE(atOptimum);
    ASSERT_EQ(*atOptimum, 2);
    for (const Figure &f : figures) {
        std::vector<mpq_class> d(3, 0);
        if (f.row) {
            d[std::size_t(f.index)] = 1;
        } else {
            for (std::size_t i = 0; i < 3; ++i) {
                for (const auto &[j, a] : e.entries[i]) {
                    if (j == f.index)
                        d[i] = a;
                }
            }
        }
        for (const auto &[way, expected] : {std::pair{-1, f.least}, std::pair{1, f.greatest}}) {
            SCOPED_TRACE(std::string(f.name) + (way < 0 ? " least" : " greatest"));
            std::vector<mpq_class> slopes;
            for (const mpq_class &t : {mpq_class(way, 64), mpq_class(way, 128)}) {
                const std::optional<mpq_class> moved = leastCostMoved(e, d, t, corners[0]);
                ASSERT_TRUE(moved);
                slopes.push_back((*moved - *atOptimum) / t);
            }
            EXPECT_EQ(slopes[0], slopes[1]);
            EXPECT_EQ(slopes[0], expected);
        }
    }

    // Every optimal basis reads every figure alike, the moves sharing their pivots.
    for (std::size_t k = 0; k < corners.size(); ++k) {
        ExactOptimum optimum(e, corners[k]);
        ASSERT_TRUE(optimum.usable()) << k;
        for (const Figure &f : figures) {
            SCOPED_TRACE(std::string(f.name) + " from corner " + std::to_string(k));
            EXPECT_EQ(shown(read(optimum, f, -1)), std::to_string(f.least));
            EXPECT_EQ(shown(read(optimum, f, 1)), std::to_string(f.greatest));
        }
    }

    // The weight's and F's figures are read at (2, 4) and at (0, 0), corners 3 and 0: from corner k
    // the pivots take at least one per edge between (three from the opposite corner, two from the
    // next but one), and held to one fewer by the guards' passes the move is settled all the same:
    // the pivots of a move run to their end.
    struct Far
    {
        const Figure &figure;
        int way;
        int at;
    };
    for (const Far &far : {Far{figures[0], -1, 3}, Far{figures[0], 1, 0}, Far{figures[8], -1, 0}, Far{figures[8], 1, 3}}) {
        for (int k = 0; k < int(corners.size()); ++k) {
            SCOPED_TRACE(std::string(far.figure.name) + (far.way < 0 ? " least" : " greatest") + " from corner "
                         + std::to_string(k));
            const int edges = std::min(std::abs(k - far.at), 6 - std::abs(k - far.at));
            if (edges == 0)
                continue;
            const SimplexLimits saved = simplexLimits();
            simplexLimits().entryPricePassCap = edges - 1;
            ExactOptimum optimum(e, corners[std::size_t(k)]);
            const std::string fewer = shown(read(optimum, far.figure, far.way));
            simplexLimits() = saved;
            EXPECT_EQ(fewer, std::to_string(far.way < 0 ? far.figure.least : far.figure.greatest));
        }
    }
}

// The same programme with the hexagon's edges replaced by K = 80 columns whose prices bound the
// quarter of a disc: column j (0 .. K - 1) holds N 1 + p, M 2 + q and costs 2 + r, (p, q) =
// (K - j, j + 1) and r = R |(p, q)| rounded down, R = 10^6, so that it prices out where
// p y1 + q y2 <= r. Every line is an edge of the prices that stay optimal, the lines taken by the
// angle of (p, q), and their corners run from the y1 axis to the y2 axis. Read from the corner on
// the y1 axis, M's greatest price is at the other end: the dual pivots walk every edge between, and
// the price summed along the way is the slope of the least cost as before.
TEST(ExactFigures, APriceReadAfterManyDualPivotsIsTheSlopeOfTheLeastCost)
{
    using Row = std::vector<std::pair<int, mpq_class>>;
    constexpr int K = 80;
    const int nSurplus = K + 1, mSurplus = K + 2;
    Row weight{{0, 1}}, n{{0, 1}, {nSurplus, -1}}, m{{0, 2}, {mSurplus, -1}};
    std::vector<mpq_class> cost{2};
    for (int j = 0; j < K; ++j) {
        const int p = K - j, q = j + 1;
        weight.emplace_back(1 + j, 1);
        n.emplace_back(1 + j, 1 + p);
        m.emplace_back(1 + j, 2 + q);
        cost.emplace_back(2 + std::floor(1e6 * std::sqrt(double(p * p + q * q))));
    }
    cost.resize(std::size_t(K) + 3, 0);
    ExactProgramme e = programmeOf(K + 3, {weight, n, m}, cost);
    e.rhs = {1, 1, 2};
    // A with the first column and M's surplus: the corner on the y1 axis.
    const std::vector<int> start{0, 1, mSurplus};

    std::vector<mpq_class> slopes;
    const std::optional<mpq_class> atOptimum = leastCostMoved(e, {0, 0, 0}, 0, start);
    ASSERT_TRUE(atOptimum);
    ASSERT_EQ(*atOptimum, 2);
    for (const mpq_class &t : {mpq_class(1, 64), mpq_class(1, 128)}) {
        const std::optional<mpq_class> moved = leastCostMoved(e, {0, 0, 1}, t, start);
        ASSERT_TRUE(moved);
        slopes.push_back((*moved - *atOptimum) / t);
    }
    ASSERT_EQ(slopes[0], slopes[1]);

    ExactOptimum optimum(e, start);
    ASSERT_TRUE(optimum.usable());
    const ExactOptimum::Moved greatest = optimum.rowPrice(2, 1);
    ASSERT_EQ(greatest.end, ExactOptimum::End::Settled);
    mpq_class read(greatest.value.num, greatest.value.den);
    read.canonicalize();
    EXPECT_EQ(read, slopes[0]);
    // Worked by hand: the greatest y2 is where the last column's line (p, q) = (1, K) meets the y2
    // axis, every other line lying above it there (r / q falls as q nears |(p, q)|).
    EXPECT_EQ(read, mpq_class(cost[std::size_t(K)] - 2) / K);
    // Nor does the price grow with the way: its denominator stays within six 64-bit words (the
    // product of every pivot's denominator on the way is about 900 bits).
    EXPECT_LE(mpz_sizeinbase(greatest.value.den.get_mpz_t(), 2), 384u);

    // The walk takes a pivot per edge: where the guards' passes allow K - 2, the move is settled all
    // the same, at the same price.
    const SimplexLimits saved = simplexLimits();
    simplexLimits().entryPricePassCap = K - 2;
    ExactOptimum held(e, start);
    const std::string fewer = shown(held.rowPrice(2, 1));
    simplexLimits() = saved;
    EXPECT_EQ(fewer, read.get_str());
}
