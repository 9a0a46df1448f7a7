// The rule against cycling where it acts: the rational primal and mending passes of the exact stage
// enter the column whose reduced cost is most below 0, and the dual pass takes out the row furthest
// outside, which on a degenerate vertex can go round for ever; after eight pivots in a row that
// moved nothing, each takes the smallest index until one moves. Each pass is run here on programmes
// that go round under the plain rule (Beale's, and Chvatal's with a row at 0 added), and must reach
// the right end in a few pivots (11 to 13): going round, it would stop at its limit of ten pivots per
// row and column, and end unfinished.

#include "solver/exact_programme.h"
#include "solver/float_guide.h"
#include "solver/rational_simplex.h"
#include "solver/whole_programme.h"

#include <gmpxx.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vexo;
using namespace vexo::exact;

namespace {

// A programme of rows of "<=" with a slack column each (the starting basis, before the others), its
// least cost and the basis cost of that least; `name` for the messages.
struct Example
{
    std::string name;
    std::vector<std::vector<mpq_class>> rows; // over the programme's own columns, slacks left out
    std::vector<mpq_class> rhs;
    std::vector<mpq_class> cost; // over the same columns
    mpq_class least;
};

mpq_class q(long num, long den = 1)
{
    mpq_class r(num, den);
    r.canonicalize();
    return r;
}

// Min -3/4 x1 + 150 x2 - 1/50 x3 + 6 x4: Dantzig's rule with the first of equal ratios leaving goes
// round six bases at the cost of 0.
Example beale()
{
    return {"Beale's",
            {{q(1, 4), q(-60), q(-1, 25), q(9)}, {q(1, 2), q(-90), q(-1, 50), q(3)}, {q(0), q(0), q(1), q(0)}},
            {q(0), q(0), q(1)},
            {q(-3, 4), q(150), q(-1, 50), q(6)},
            q(-1, 20)};
}

// Chvatal's textbook example of cycling (max 10 x1 - 57 x2 - 9 x3 - 24 x4 over two rows at 0 and
// x1 <= 1), with a row at 0 of our own added: x1 - 2 x2 - x3 + 3 x4 <= 0, met at the optimum
// x1 = x3 = 1. The plain rule goes round on it too.
Example chvatal()
{
    return {"Chvatal's, with a row at 0",
            {{q(1, 2), q(-11, 2), q(-5, 2), q(9)},
             {q(1, 2), q(-3, 2), q(-1, 2), q(1)},
             {q(1), q(-2), q(-1), q(3)},
             {q(1), q(0), q(0), q(0)}},
            {q(0), q(0), q(0), q(1)},
            {q(-10), q(57), q(9), q(24)},
            q(-1)};
}

// The programme with a slack column per row first: the starting basis.
ExactProgramme programmeOf(const Example &x)
{
    ExactProgramme e;
    e.rows = int(x.rows.size());
    const int own = int(x.cost.size());
    e.columns = e.rows + own;
    for (int i = 0; i < e.rows; ++i) {
        e.entries.emplace_back();
        e.entries.back().emplace_back(i, q(1));
        for (int j = 0; j < own; ++j) {
            if (sgn(x.rows[std::size_t(i)][std::size_t(j)]) != 0)
                e.entries.back().emplace_back(e.rows + j, x.rows[std::size_t(i)][std::size_t(j)]);
        }
        e.startingBasis.push_back(i);
    }
    e.rhs = x.rhs;
    e.cost.assign(std::size_t(e.rows), q(0));
    e.cost.insert(e.cost.end(), x.cost.begin(), x.cost.end());
    e.artificial.assign(std::size_t(e.columns), 0);
    return e;
}

// The dual of an example as a programme of the same kind: min rhs' v over A' v >= -cost, v >= 0, each
// row turned to "<=" (-A' v <= cost); its least is minus the example's. From the starting basis every
// price is at or above 0 and the rows of the costs below 0 are outside: the dual pass's start, where
// the plain rule goes round as the primal pass does on the example.
Example dualOf(const Example &x)
{
    Example d{x.name + " dual", {}, x.cost, x.rhs, -x.least};
    for (std::size_t j = 0; j < x.cost.size(); ++j) {
        d.rows.emplace_back();
        for (const std::vector<mpq_class> &row : x.rows)
            d.rows.back().push_back(-row[j]);
    }
    return d;
}

Scaled costsOf(const WholeProgramme &p)
{
    Scaled c(std::size_t(p.n));
    c.num = p.cost;
    return c;
}

// The cost of the simplex's basis, in the programme's own units.
mpq_class costAt(const RationalSimplex &s, const WholeProgramme &p)
{
    mpq_class sum = 0;
    for (std::size_t k = 0; k < s.basis().size(); ++k) {
        mpq_class term(p.cost[std::size_t(s.basis()[k])] * s.values().num[k], s.values().den);
        term.canonicalize();
        sum += term;
    }
    return sum / p.costFactor;
}

const std::function<bool()> kGoOn = [] { return true; };

// The rational passes on an example's programme from its starting basis, without the guide.
struct Passes
{
    ExactProgramme e;
    WholeProgramme p;
    Guide guide;
    RationalSimplex s;
    Scaled cost;

    explicit Passes(const Example &x)
        : e(programmeOf(x))
        , p(e)
        , guide(p)
        , s(p, p.startingBasis, kGoOn, guide)
        , cost(costsOf(p))
    {
        s.unguided();
    }
};

// Going round, a pass stops at its limit: ten pivots per row and column, 100 to 140 here. The rule
// settles these in 11 to 13.
constexpr long kFewPivots = 20;

} // namespace

TEST(RuleAgainstCycling, ThePrimalPassEndsOptimal)
{
    for (const Example &x : {beale(), chvatal()}) {
        SCOPED_TRACE(x.name);
        Passes r(x);
        ASSERT_TRUE(r.s.feasible(true));
        EXPECT_EQ(r.s.primal(r.cost, true), End::Optimal);
        EXPECT_LE(r.s.pivots(), kFewPivots);
        EXPECT_EQ(costAt(r.s, r.p), x.least);
    }
}

TEST(RuleAgainstCycling, TheDualPassEndsFeasibleAtTheOptimum)
{
    for (const Example &x : {dualOf(beale()), dualOf(chvatal())}) {
        SCOPED_TRACE(x.name);
        Passes r(x);
        ASSERT_TRUE(r.s.dualFeasible(r.cost, true));
        ASSERT_FALSE(r.s.feasible(true));
        EXPECT_EQ(r.s.dual(r.cost, true), End::Feasible);
        EXPECT_LE(r.s.pivots(), kFewPivots);
        EXPECT_TRUE(r.s.dualFeasible(r.cost, true));
        EXPECT_EQ(costAt(r.s, r.p), x.least);
    }
}

// The mending pass on the example with a row of its cost added, cost + s = least / 2 (the slack
// starts below 0): the sum of the shortfalls falls where the example's cost does, so the pass goes
// the example's way until that cost reaches least / 2, where the slack meets 0.
TEST(RuleAgainstCycling, TheMendingPassEndsFeasible)
{
    for (Example x : {beale(), chvatal()}) {
        SCOPED_TRACE(x.name);
        x.rows.push_back(x.cost);
        x.rhs.push_back(x.least / 2);
        Passes r(x);
        ASSERT_FALSE(r.s.feasible(false));
        EXPECT_EQ(r.s.mend(), End::Feasible);
        EXPECT_LE(r.s.pivots(), kFewPivots);
        EXPECT_TRUE(r.s.feasible(false));
    }
}

// The floating-point guide on the same programmes. It has no smallest-index rule: against stalling it
// raises the values at 0 apart after fifty steps that moved nothing. It settles each in a few steps,
// and the rational primal pass proves the basis it ends on optimal without a pivot.
TEST(RuleAgainstCycling, TheFloatGuideEndsAtTheOptimum)
{
    for (const Example &x : {beale(), chvatal()}) {
        SCOPED_TRACE(x.name);
        Passes r(x);
        const std::vector<int> basis = r.guide.solve(r.p.startingBasis, Guide::Phase::Two, kGoOn);
        EXPECT_LE(r.guide.steps(), kFewPivots);
        RationalSimplex proof(r.p, basis, kGoOn, r.guide);
        proof.unguided();
        ASSERT_TRUE(proof.feasible(true));
        EXPECT_EQ(proof.primal(r.cost, true), End::Optimal);
        EXPECT_EQ(proof.pivots(), 0);
        EXPECT_EQ(costAt(proof, r.p), x.least);
    }
}
