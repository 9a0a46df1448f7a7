// The exact stage's factorization on a basis whose rows settle one after another (a row holding one
// column, then a row holding that column and one more) before a part that must be eliminated: the
// values, the cost and the prices it proves are the programme's own, from the basis given, from the
// starting basis, and from a basis with a column twice (one gives way to its row's starting column).
// Rational pivots update the factors; a copy of a simplex pivots on its own.

#include "solver/exact_basis.h"
#include "solver/exact_optimum.h"
#include "solver/exact_programme.h"
#include "solver/float_guide.h"
#include "solver/rational_simplex.h"
#include "solver/whole_programme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace vexo;

namespace {

// min c x over A x + s = b, x, s >= 0, with
//   2 x1                     + s0 = 6     x1 = 3 alone
//   3 x1 + 4 x2              + s1 = 17    then x2 = 2
//   2 x1 +   x2 + 3 x3 +   x4 + s2 = 20   then x3 = 18/5, x4 = 6/5 together
//     x1 -   x2 +   x3 + 2 x4 + s3 = 7
// and costs making every row's price -1: c = (-8, -4, -4, -3), the least cost -50. Column 8 is x1
// again at the cost -7, which never enters.
ExactProgramme settlingProgramme()
{
    ExactProgramme p;
    p.rows = 4;
    p.columns = 9;
    const auto q = [](long n, long d = 1) { return mpq_class(n, d); };
    p.entries = {
        {{0, q(2)}, {4, q(1)}, {8, q(2)}},
        {{0, q(3)}, {1, q(4)}, {5, q(1)}, {8, q(3)}},
        {{0, q(2)}, {1, q(1)}, {2, q(3)}, {3, q(1)}, {6, q(1)}, {8, q(2)}},
        {{0, q(1)}, {1, q(-1)}, {2, q(1)}, {3, q(2)}, {7, q(1)}, {8, q(1)}},
    };
    p.rhs = {q(6), q(17), q(20), q(7)};
    p.cost = {q(-8), q(-4), q(-4), q(-3), q(0), q(0), q(0), q(0), q(-7)};
    p.artificial.assign(9, 0);
    p.startingBasis = {4, 5, 6, 7};
    return p;
}

// max over 30 rows of whole numbers, A x + s = b, from the slack basis: dozens of rational pivots
// without the guide.
ExactProgramme manyPivotsProgramme()
{
    constexpr int rows = 30, structural = 60;
    std::mt19937 rng(20240601u);
    ExactProgramme p;
    p.rows = rows;
    p.columns = structural + rows;
    p.entries.resize(rows);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < structural; ++j) {
            if (rng() % 3 == 0)
                p.entries[std::size_t(i)].emplace_back(j, mpq_class(long(1 + rng() % 9), long(1 + rng() % 4)));
        }
        p.entries[std::size_t(i)].emplace_back(structural + i, mpq_class(1));
        p.rhs.emplace_back(long(100 + rng() % 900));
        p.startingBasis.push_back(structural + i);
    }
    for (int j = 0; j < p.columns; ++j)
        p.cost.emplace_back(j < structural ? -long(1 + rng() % 20) : 0L);
    p.artificial.assign(std::size_t(p.columns), 0);
    return p;
}

} // namespace

TEST(ExactFactorShapes, RowsThatSettleOneAfterAnotherProveTheProgrammesOwnOptimum)
{
    const ExactProgramme p = settlingProgramme();
    // A budget of rational pivots far above what the proofs take, so that a wrong solve that sends
    // the pivots round fails here rather than running on.
    int pivotsLeft = 0;
    const std::function<bool()> keepGoing = [&pivotsLeft] { return pivotsLeft-- > 0; };
    const struct
    {
        std::string what;
        std::vector<int> basis;
    } starts[] = {
        {"the optimal basis", {0, 1, 2, 3}},
        {"the same basis in another order", {3, 0, 2, 1}},
        {"the starting basis", {4, 5, 6, 7}},
        {"x1 twice", {0, 8, 2, 3}},
    };
    for (const auto &start : starts) {
        pivotsLeft = 100;
        const ExactWork before = exactWorkSoFar();
        const ExactProof proof = proveBasis(p, start.basis, keepGoing);
        const ExactWork after = exactWorkSoFar();
        ASSERT_EQ(proof.verdict, ExactVerdict::Optimal) << start.what;
        EXPECT_TRUE(proof.checked) << start.what;
        EXPECT_EQ(proof.cost, -50.0) << start.what;
        ASSERT_EQ(proof.values.size(), 9U) << start.what;
        const double expected[9] = {3.0, 2.0, 3.6, 1.2, 0.0, 0.0, 0.0, 0.0, 0.0};
        for (int j = 0; j < 9; ++j)
            EXPECT_EQ(proof.values[std::size_t(j)], expected[j]) << start.what << ", column " << j;
        ASSERT_TRUE(proof.optimum) << start.what;
        for (int i = 0; i < 4; ++i) {
            const Fraction y = proof.optimum->price(i);
            EXPECT_EQ(mpq_class(y.num, y.den), mpq_class(-1)) << start.what << ", row " << i;
        }
        if (start.basis == std::vector<int>{0, 1, 2, 3}) {
            // x1 from the first row, x2 from the second: two steps of the triangle; the two rows left
            // take two steps of elimination.
            EXPECT_EQ(proof.pivots, 0);
            EXPECT_EQ(proof.factorisations, 1);
            EXPECT_EQ(after.triangleSteps - before.triangleSteps, 2);
            EXPECT_EQ(after.eliminationSteps - before.eliminationSteps, 2);
        }
    }
}

TEST(ExactFactorShapes, RationalPivotsUpdateTheFactorsInsteadOfMakingThemAfresh)
{
    // Each pivot's change of the basis is kept as an update of its factors, which are made afresh
    // only at the start and after every 16 updates (they were made at every pivot; the proofs of
    // the solver's fixtures now take too few pivots to show it).
    const ExactProgramme p = manyPivotsProgramme();
    const exact::WholeProgramme whole(p);
    exact::Guide guide(whole);
    const std::function<bool()> keepGoing = [] { return true; };
    exact::RationalSimplex simplex(whole, whole.startingBasis, keepGoing, guide);
    simplex.unguided();
    exact::Scaled cost(static_cast<std::size_t>(whole.n));
    cost.num = whole.cost;
    ASSERT_EQ(simplex.primal(cost, true), exact::End::Optimal);
    EXPECT_GE(simplex.pivots(), 32);
    EXPECT_LE(simplex.factorisations(), 1 + simplex.pivots() / 16);
    EXPECT_EQ(guide.steps(), 0);
    std::printf("%ld rational pivots, %ld factorizations\n", simplex.pivots(), simplex.factorisations());
}

TEST(ExactFactorShapes, ACopyOfTheSimplexPivotsOnWithoutChangingTheOriginal)
{
    // A copy shares the factors it was made with: its pivots and fresh factorizations must leave
    // the original's solves on the original's basis, and the original's own pivots after, as they
    // were.
    const ExactProgramme p = manyPivotsProgramme();
    const exact::WholeProgramme whole(p);
    exact::Guide guide(whole);
    const std::function<bool()> keepGoing = [] { return true; };
    exact::RationalSimplex original(whole, whole.startingBasis, keepGoing, guide);
    original.unguided();
    const auto same = [](const exact::Scaled &a, const exact::Scaled &b) {
        return a.num == b.num && a.den == b.den;
    };
    std::vector<exact::Scaled> rows;
    for (int k = 0; k < whole.m; ++k)
        rows.push_back(original.inverseRow(k));
    exact::Scaled cost(static_cast<std::size_t>(whole.n));
    cost.num = whole.cost;

    exact::RationalSimplex copy(original);
    ASSERT_EQ(copy.primal(cost, true), exact::End::Optimal);
    ASSERT_GT(copy.factorisations(), original.factorisations());
    EXPECT_EQ(original.basis(), whole.startingBasis);
    for (int k = 0; k < whole.m; ++k)
        EXPECT_TRUE(same(original.inverseRow(k), rows[std::size_t(k)])) << "row " << k;

    ASSERT_EQ(original.primal(cost, true), exact::End::Optimal);
    EXPECT_EQ(original.basis(), copy.basis());
    EXPECT_TRUE(same(original.values(), copy.values()));
}
