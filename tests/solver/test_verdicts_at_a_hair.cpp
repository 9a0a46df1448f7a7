// Verdicts a hair from the edge of what can be met, judged by GLPK's rational solver on the problem
// as written (glpkRationalOracle: GLPK's own rational solver moves every number that is not whole by
// up to 1e-9 of its size, which decides nothing here). A limit a few units of its last printed digit
// inside the reach of every formula is met by the optimum, at the exact optimum's cost; a limit a
// little beyond it ends infeasible, and the report marks the limits the closest formula breaks,
// however little. Runs that once cycled to the iteration cap, or ended as ones that could not be
// settled, end with the verdict GLPK finds.

#include "degenerate_problems.h"
#include "glpk_oracle.h"
#include "solver_fixture.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "scripted_messages.h"
#include "solver/ky_optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

using namespace vexo;
using namespace vexo::test;

namespace {

// A seeded problem with one nutrient whose contents run from 100,000 to 900,000 (no ratio names it),
// its limit a minimum or maximum 2 to 7 units of its fourth decimal inside the highest or lowest
// level the other limits allow (relative to the level, 1e-9 or less). Nil where the problem has no
// optimum or the level no bound.
std::optional<FeedProblem> insideReachProblem(unsigned seed)
{
    const RandomShape shape{8 + int(seed * 7 % 30), 4 + int(seed * 5 % 12), true};
    FeedProblem fp = seed % 2 ? mixedScaleProblem(seed, shape) : randomProblem(seed, shape);
    std::mt19937 rng(seed * 31u + 5u);
    const auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const int k = int(fp.nutrients.size());
    if (k < 2)
        return std::nullopt;
    const int b = 1 + int(rng() % unsigned(k - 1));
    for (double &v : fp.content[std::size_t(b)]) {
        if (v != 0.0)
            v = MROUND2(uni(1e5, 9e5), 4);
    }
    NutrientSpec &s = fp.nutrients[b];
    s.fix.reset();
    s.min.reset();
    s.max.reset();
    for (qsizetype q = fp.ratios.size() - 1; q >= 0; --q) {
        if (fp.ratios[q].numerator == s.name || fp.ratios[q].denominator == s.name)
            fp.ratios.removeAt(q);
    }
    fp.install();
    const bool highest = rng() % 2 == 0;
    const std::optional<double> reach = glpkRationalExtremeLevel(b, highest);
    if (!reach || std::fabs(*reach) < 1.0)
        return std::nullopt;
    const double units = double(2 + rng() % 6);
    const double inside = *reach + (highest ? -units : units) * 1e-4;
    const double limit = highest ? std::floor(inside * 1e4) / 1e4 : std::ceil(inside * 1e4) / 1e4;
    (highest ? s.min : s.max) = Val(Str(limit, 11, 4));
    return fp;
}

// A seeded problem with one nutrient limit moved 1e-9 to 1e-6 (relative) past the highest or lowest
// level the other limits allow (as `extreme` finds it), rounded outward to its four decimals. Nil
// where none can be made.
using ExtremeLevel = std::optional<double> (*)(int nutrient, bool highest);
std::optional<FeedProblem> beyondReachProblem(unsigned seed, ExtremeLevel extreme = glpkRationalExtremeLevel)
{
    const RandomShape shape{8 + int(seed * 7 % 30), 4 + int(seed * 5 % 12), true};
    const FeedProblem base = seed % 2 ? mixedScaleProblem(seed, shape) : randomProblem(seed, shape);
    const int k = int(base.nutrients.size());
    for (int t = 0; t + 1 < k; ++t) {
        FeedProblem fp = base;
        const int b = 1 + int((seed + unsigned(t)) % unsigned(k - 1));
        const bool highest = ((seed / 7u) + unsigned(t)) % 2 == 0;
        fp.install();
        const std::optional<double> reach = extreme(b, highest);
        if (!reach || std::fabs(*reach) < 1e-3)
            continue;
        NutrientSpec &s = fp.nutrients[b];
        s.fix.reset();
        s.min.reset();
        s.max.reset();
        const double beyond = std::pow(10.0, -9.0 + double(seed % 4)) * std::max(1.0, std::fabs(*reach));
        const double past = *reach + (highest ? beyond : -beyond);
        (highest ? s.min : s.max) = Val(Str(highest ? std::ceil(past * 1e4) / 1e4 : std::floor(past * 1e4) / 1e4, 11, 4));
        return fp;
    }
    return std::nullopt;
}

// Whether any limit of the solve's rows, or any amount or value of its lists, carries the mark.
bool anyMark(const KY_OPTIMIZER &s)
{
    const auto marked = [](const ResultTable &t) {
        return std::any_of(t.begin(), t.end(), [](const QStringList &row) { return row.value(0).contains(u'*'); });
    };
    const bool rows = std::any_of(s.rowMarks().begin(), s.rowMarks().end(), [](const QString &m) { return m.contains(u'*'); });
    return rows && (marked(s.AAUTOYM_) || marked(s.AAUTOBM_) || marked(s.AAUTOBMO_) || marked(s.AAUTOYMG_));
}

struct Tally
{
    int solves = 0, optimum = 0, infeasible = 0, other = 0, wrong = 0;
};

// The installed problem solved beside the rational verdict: the same verdict, an optimum at the
// exact cost meeting every limit, an infeasible problem delivered without a message and with at
// least one limit marked.
void expectRationalVerdict(const std::string &what, Tally &tally)
{
    const std::optional<RationalVerdict> exact = glpkRationalOracle();
    ASSERT_TRUE(exact) << what;
    ScriptedMessages messages;
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ++tally.solves;
    if (s.outcome() != SolveOutcome::Optimum && s.outcome() != SolveOutcome::Infeasible) {
        ++tally.other;
        ADD_FAILURE() << what << ": outcome " << int(s.outcome()) << " after " << s.iterations() << " iterations";
        return;
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << what;
    s.LOPTI_ ? ++tally.optimum : ++tally.infeasible;
    if (s.LOPTI_ != exact->optimum) {
        ++tally.wrong;
        ADD_FAILURE() << what << ": " << (s.LOPTI_ ? "optimum" : "infeasible") << ", exactly "
                      << (exact->optimum ? "optimum" : "infeasible");
        return;
    }
    if (!s.LOPTI_) {
        EXPECT_TRUE(anyMark(s)) << what << ": no limit marked";
        return;
    }
    const std::vector<int> columnOf = glpkOracle(false).columnOf;
    const double broken = limitBreak(s.shares(), columnOf);
    const double off = std::fabs(s.costSum() - exact->cost) / std::max(1.0, std::fabs(exact->cost));
    EXPECT_LE(broken, 1e-6) << what;
    EXPECT_LE(off, 1e-9) << what << ": cost " << s.costSum() << ", exactly " << exact->cost;
    tally.wrong += int(broken > 1e-6 || off > 1e-9);
}

// Seeds 1 to 110 of a generator solved beside the rational verdict, where it makes a problem whose
// verdict is `wanted`; the tally printed under `name`.
Tally sweep(const char *name, std::optional<FeedProblem> (*make)(unsigned), bool wanted)
{
    Tally tally;
    for (unsigned seed = 1; seed <= 110; ++seed) {
        const std::optional<FeedProblem> fp = make(seed);
        if (!fp)
            continue;
        fp->install();
        const std::optional<RationalVerdict> exact = glpkRationalOracle();
        if (!exact || exact->optimum != wanted)
            continue; // the limit's decimals put it on the other side
        expectRationalVerdict(std::string(name) + " seed " + std::to_string(seed), tally);
    }
    std::printf("%s: solves %d, optimum %d, infeasible %d, other %d, wrong %d\n", name, tally.solves, tally.optimum,
                tally.infeasible, tally.other, tally.wrong);
    openProblem().reset();
    return tally;
}

} // namespace

// Contents of 100,000 to 900,000 and a limit 2 to 7 units of its last printed digit inside reach:
// every one ends at the exact optimum's cost with every limit met. The final check once refused a
// fifth of them as infeasible (most with no limit marked), and a few ended cents above the optimum
// (an artificial variable left at 0 carried its big cost into the prices of contents of millions).
TEST(VerdictsAtAHair, LimitsJustInsideReachEndAtTheExactOptimum)
{
    const Tally tally = sweep("inside reach", [](unsigned seed) { return insideReachProblem(seed); }, true);
    EXPECT_GE(tally.solves, 60);
    EXPECT_EQ(tally.optimum, tally.solves);
}

// The smallest problem of that kind the final check refused: 18 ingredients, 6 nutrients, one
// group; the nutrient of contents near 500,000 has a minimum of 675379.3213, three units of its
// last digit below the highest level the other limits allow. The formula the iterations reached
// held a share fixed at 2.253 % a hair above it, and was delivered with no limit marked.
TEST(VerdictsAtAHair, ASmallProblemJustInsideReachIsSolved)
{
    const std::optional<FeedProblem> fp = insideReachProblem(10);
    ASSERT_TRUE(fp);
    ASSERT_EQ(fp->ingredients.size(), 18);
    ASSERT_EQ(fp->nutrients.size(), 6);
    fp->install();
    Tally tally;
    expectRationalVerdict("inside reach seed 10", tally);
    EXPECT_EQ(tally.optimum, 1);
    openProblem().reset();
}

// A limit 1e-9 to 1e-6 beyond reach: infeasible, and the closest formula's breaks are marked even
// where they lie below the printed decimals (once most such reports marked nothing at all).
TEST(VerdictsAtAHair, EveryInfeasibleReportMarksTheLimitsItBreaks)
{
    const Tally tally = sweep("beyond reach", [](unsigned seed) { return beyondReachProblem(seed); }, false);
    EXPECT_GE(tally.solves, 60);
    EXPECT_EQ(tally.infeasible, tally.solves);
}

// A limit 1e-6 beyond reach: the Big-M run ends with an artificial variable above 0, which the
// floating point would take for 0 (once, taken on to a phase two, it stayed above 0 on a rebuilt
// tableau, where it cost nothing, and the run called that an optimum). The exact stage goes on from
// there to the verdict GLPK finds.
TEST(VerdictsAtAHair, AnArtificialVariableTheFloatsTakeForZeroEndsInfeasible)
{
    const std::optional<FeedProblem> fp = beyondReachProblem(97, glpkExtremeLevel);
    ASSERT_TRUE(fp);
    fp->install();
    // Its numbers do not all become whole within 2^53: GLPK's rational solver as it is decides.
    ASSERT_FALSE(glpkRationalOracle());
    ASSERT_FALSE(glpkOracle(true).optimum);
    ScriptedMessages messages;
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    EXPECT_EQ(s.outcome(), SolveOutcome::Infeasible);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(anyMark(s));
    openProblem().reset();
}

// A group minimum of 2.048 % over one ingredient that a nutrient maximum holds at 2.0477 %: no formula
// meets both, and the closest one shows the group at 2.048 (its share rounded to three decimals) and
// the nutrient at its maximum. The report still marks where it breaks.
TEST(VerdictsAtAHair, ALimitBrokenBelowItsPrintedDecimalsIsMarked)
{
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{QStringLiteral("PREMİKS"), 10.0, {}, {}, {}},
                      IngredientSpec{QStringLiteral("MISIR"), 1.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")},
                    NutrientSpec{QStringLiteral("VİTAMİN"), {}, {}, 2.0477, QStringLiteral("%")}};
    fp.content = {{1, 1}, {100, 0}};
    fp.groups = {GroupSpec{QStringLiteral("KATKI"), {}, 2.048, {}}};
    fp.membership = {{1, 0}};
    fp.install();
    EXPECT_FALSE(glpkOracle(true).optimum);
    ScriptedMessages messages;
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    EXPECT_EQ(s.outcome(), SolveOutcome::Infeasible);
    EXPECT_TRUE(messages.shown().isEmpty());
    ASSERT_EQ(s.AAUTOYMG_.size(), 1);
    ASSERT_EQ(s.AAUTOBM_.size(), 2);
    // Both rows show their limits' figures; the group, short of its minimum by 0.0003 %, carries
    // the mark in its list and in the report's rows.
    const QString group = s.AAUTOYMG_[0][0];
    const QString vitamin = s.AAUTOBM_[1][0];
    EXPECT_EQ(group, QStringLiteral("     *2.048"));
    EXPECT_EQ(vitamin, QStringLiteral("     2.0477"));
    ASSERT_EQ(s.rowMarks().size(), 5u);
    EXPECT_EQ(s.rowMarks().back(), QStringLiteral("      *"));
    EXPECT_TRUE(anyMark(s));
    openProblem().reset();
}

// 57 ingredients and 14 nutrients of many orders of magnitude, rows holding ingredients at 0, that no
// formula meets (GLPK, also in rational arithmetic: far beyond what its fractions move). One ran to the iteration cap: a basic column
// whose rounded products left a z minus cost of 6e-8 under costs of millions entered its own row
// again and again. The others ended as runs that could not be settled, phase one's prices proving
// nothing as the basis's own. All end infeasible, with their results, long before the cap.
TEST(VerdictsAtAHair, RunsThatCycledOrCouldNotSettleEndInfeasible)
{
    struct Case
    {
        unsigned seed;
        Base base;
    };
    const Case cases[] = {{635, Base::MixedScale},  {1090, Base::MixedScale}, {1435, Base::MixedScale},
                          {1470, Base::MixedScale}, {3249, Base::MixedScale}, {3689, Base::MixedScale},
                          {3875, Base::MixedScale}, {4277, Base::MixedScale}, {5530, Base::MixedScale},
                          {6786, Base::MixedScale}, {7065, Base::MixedScale}, {7291, Base::MixedScale},
                          {1048, Base::Degenerate}, {6220, Base::Degenerate}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        zeroDivisorProblem(c.seed, c.base, RandomShape{57, 14, true}).install();
        EXPECT_FALSE(glpkOracle(false).optimum);
        EXPECT_FALSE(glpkOracle(true).optimum);
        ScriptedMessages messages;
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        EXPECT_EQ(s.outcome(), SolveOutcome::Infeasible);
        EXPECT_EQ(s.RESULT(), 1);
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().value(0).text.toStdString();
        EXPECT_LT(s.iterations(), 2000);
        EXPECT_TRUE(anyMark(s));
    }
    openProblem().reset();
}
