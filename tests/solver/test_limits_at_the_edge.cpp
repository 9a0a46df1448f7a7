// Problems at the edge of what can be met, beside GLPK (in rational arithmetic where it decides):
// limits a hair beyond the reach of any formula, premixes of a few tenths of a per cent carrying
// millions of units, rows that hold ingredients at 0 over contents of many orders of magnitude. A
// formula called optimal meets every limit to less than its printed decimals can show; one that
// cannot be brought there is infeasible, with its results delivered and no message.

#include "degenerate_problems.h"
#include "glpk_oracle.h"
#include "solver_fixture.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "scripted_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

using namespace vexo;
using namespace vexo::test;

namespace {

// A premix: a few tenths of a per cent of the formula, dear, the only carrier of vitamins counted in
// millions of units per kilogram. Two to four premixes and two or three vitamin rows join the
// problem; each vitamin's minimum is what a share of 0.1 to 0.5 % of one premix gives.
void addPremixes(FeedProblem &fp, unsigned seed)
{
    std::mt19937 rng(seed * 104729u + 3u);
    const auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const int premixes = 2 + int(rng() % 3);
    const int vitamins = 2 + int(rng() % 2);
    const int first = int(fp.ingredients.size());
    for (int q = 0; q < premixes; ++q) {
        IngredientSpec s{QStringLiteral("PREMIKS%1").arg(q + 1), MROUND2(uni(1000.0, 5000.0), 3), {}, {}, {}};
        if (rng() % 3 == 0)
            s.max = MROUND2(uni(0.1, 0.5), 3);
        fp.ingredients.append(s);
        for (auto &row : fp.content)
            row.push_back(row.size() > 1 && rng() % 4 == 0 ? MROUND2(uni(0.0, 2.0), 4) : 0.0);
        for (auto &m : fp.membership)
            m.resize(std::size_t(fp.ingredients.size()), 0.0);
    }
    for (int v = 0; v < vitamins; ++v) {
        std::vector<double> content(std::size_t(fp.ingredients.size()), 0.0);
        for (int q = 0; q < premixes; ++q) {
            if (rng() % 3 != 0)
                content[std::size_t(first + q)] = MROUND2(std::pow(10.0, uni(5.5, 7.0)), 0);
        }
        const int carrier = first + int(rng() % unsigned(premixes));
        if (content[std::size_t(carrier)] == 0.0)
            content[std::size_t(carrier)] = MROUND2(std::pow(10.0, uni(5.5, 7.0)), 0);
        NutrientSpec s{QStringLiteral("VIT %1").arg(v + 1), {}, {}, {}, QStringLiteral("IU/Kg")};
        s.min = MROUND2(content[std::size_t(carrier)] * uni(0.1, 0.5) / 100.0, 4);
        if (rng() % 3 == 0)
            s.max = MROUND2(*s.min * uni(1.2, 3.0), 4);
        fp.nutrients.append(s);
        fp.content.push_back(content);
    }
}

FeedProblem premixProblem(unsigned seed, const RandomShape &shape)
{
    FeedProblem fp = (seed % 2) ? mixedScaleProblem(seed, shape) : randomProblem(seed, shape);
    addPremixes(fp, seed);
    return fp;
}

// A limit text of the problem's lists holding v to as many decimals as eleven characters take,
// rounded up or down.
Opt outward(double v, bool up)
{
    const int whole = int(std::floor(std::log10(std::max(1.0, std::fabs(v))))) + 1;
    const int decimals = std::clamp(9 - whole - (v < 0 ? 1 : 0), 0, 8);
    const double unit = std::pow(10.0, decimals);
    const double r = (up ? std::ceil(v * unit) : std::floor(v * unit)) / unit;
    return Val(Str(r, 11, decimals));
}

// The problem with one nutrient limit moved `beyond` (relative) past the highest or lowest level the
// other limits allow; nil when the problem has no such level.
std::optional<FeedProblem> pushedBeyond(FeedProblem fp, unsigned seed, double beyond)
{
    fp.install();
    const int k = int(fp.nutrients.size());
    for (int t = 0; t < k; ++t) {
        const int b = 1 + int((seed + unsigned(t)) % unsigned(k - 1));
        const bool highest = ((seed / 7u) + unsigned(t)) % 2 == 0;
        const std::optional<double> reach = glpkExtremeLevel(b, highest);
        if (!reach || std::fabs(*reach) < 1e-3)
            continue;
        NutrientSpec &s = fp.nutrients[b];
        s.fix.reset();
        s.min.reset();
        s.max.reset();
        const double past = *reach + (highest ? 1.0 : -1.0) * beyond * std::max(1.0, std::fabs(*reach));
        (highest ? s.min : s.max) = outward(past, highest);
        return fp;
    }
    return std::nullopt;
}

// Below what a limit's printed decimals (three of a per cent, four of a nutrient) can show.
constexpr double kUnseen = 1e-6;

struct Tally
{
    int solves = 0, optimum = 0, infeasible = 0, unsettled = 0, wrong = 0;
};

// The installed problem solved beside GLPK (with `exact`, its rational arithmetic): the same verdict; an optimum at
// GLPK's cost (to less than the printed cost can show) whose shares and rows meet their limits to
// less than their printed decimals show; an infeasible problem delivered as such without a message.
// `hairline`: a limit within 1e-9 of its size of the reach of every formula, where the verdict is
// the last bits': either is right, and an optimum still meets every limit.
void expectGlpkVerdict(const std::string &what, Tally &tally, bool exact, bool hairline = false)
{
    OracleResult o = glpkOracle(exact);
    const SolveVerdict v = solveInstalled();
    if (!exact && v.optimum != o.optimum)
        o = glpkOracle(true); // GLPK's floating point may misjudge contents of millions of units
    ++tally.solves;
    if (v.outcome == SolveOutcome::Unsettled) {
        ++tally.unsettled;
        return;
    }
    EXPECT_EQ(v.result, 1) << what;
    EXPECT_TRUE(v.messages.isEmpty()) << what << ": " << v.messages.value(0).toStdString();
    v.optimum ? ++tally.optimum : ++tally.infeasible;
    if (v.optimum != o.optimum && !hairline) {
        ++tally.wrong;
        ADD_FAILURE() << what << ": outcome " << int(v.outcome) << ", GLPK " << (o.optimum ? "optimum" : "infeasible");
        return;
    }
    if (!v.optimum) {
        EXPECT_EQ(v.outcome, SolveOutcome::Infeasible) << what;
        return;
    }
    const std::vector<int> columnOf = glpkOracle(false).columnOf;
    const double broken = limitBreak(v.shares, columnOf);
    EXPECT_LE(broken, kUnseen) << what;
    const bool cheaper = o.optimum && std::fabs(v.cost - o.cost) > 1e-7 * std::max(1.0, std::fabs(o.cost));
    EXPECT_FALSE(cheaper) << what << ": cost " << v.cost << ", GLPK " << o.cost;
    if (broken > kUnseen || cheaper)
        ++tally.wrong;
}

void print(const char *name, const Tally &t)
{
    std::printf("%s: solves %d, optimum %d, infeasible %d, unsettled %d, wrong %d\n", name, t.solves, t.optimum,
                t.infeasible, t.unsettled, t.wrong);
}

} // namespace

// A nutrient limit 1e-7 (relative) beyond the highest or lowest level the other limits allow: no
// formula meets it (GLPK's rational arithmetic says so), and none is called optimal, on plain,
// mixed-scale and premix problems.
TEST(LimitsAtTheEdge, ALimitJustBeyondReachIsInfeasible)
{
    Tally tally;
    int pushed = 0;
    for (unsigned seed = 1; seed <= 90; ++seed) {
        const RandomShape shape{8 + int(seed * 7 % 30), 4 + int(seed * 5 % 12), true};
        const FeedProblem base = seed % 3 == 0   ? randomProblem(seed, shape)
                                 : seed % 3 == 1 ? mixedScaleProblem(seed, shape)
                                                 : premixProblem(seed, shape);
        base.install();
        if (!glpkOracle(true).optimum)
            continue;
        const std::optional<FeedProblem> fp = pushedBeyond(base, seed, 1e-7);
        if (!fp)
            continue;
        fp->install();
        if (glpkOracle(true).optimum)
            continue; // the text's decimals brought the limit back within reach
        ++pushed;
        expectGlpkVerdict("seed " + std::to_string(seed), tally, true);
    }
    print("beyond reach", tally);
    EXPECT_GE(pushed, 40);
    EXPECT_EQ(tally.unsettled, 0);
    openProblem().reset();
}

// Premixes beside ordinary ingredients: an optimum meets every limit to less than its printed
// decimals show, at GLPK's cost.
TEST(LimitsAtTheEdge, PremixProblemsMeetEveryLimitTheyClaim)
{
    Tally tally;
    for (unsigned seed = 1; seed <= 90; ++seed) {
        const RandomShape shape{6 + int(seed * 11 % 30), 3 + int(seed * 3 % 12), true};
        premixProblem(seed, shape).install();
        expectGlpkVerdict("premix seed " + std::to_string(seed), tally, false);
    }
    print("premix", tally);
    EXPECT_EQ(tally.unsettled, 0);
    EXPECT_GE(tally.optimum, 30);
    openProblem().reset();
}

// Rows holding ingredients at 0 (a maximum of 0, a group fixed at 0, a ratio over a divisor only
// such ingredients hold) in problems of 57 ingredients and 14 nutrients of many orders of magnitude:
// GLPK's verdict, an infeasible one delivered with its results, an optimum at GLPK's cost meeting its
// limits.
TEST(LimitsAtTheEdge, ZeroHoldingRowsOverManyScales)
{
    Tally tally;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const RandomShape shape{57, 14, true};
        zeroDivisorProblem(seed, seed % 4 == 0 ? Base::Degenerate : Base::MixedScale, shape).install();
        expectGlpkVerdict("zero rows seed " + std::to_string(seed), tally, false);
    }
    print("zero rows", tally);
    EXPECT_EQ(tally.unsettled, 0);
    EXPECT_GE(tally.optimum, 5);
    openProblem().reset();
}

// Premixes joining problems with rows holding ingredients at 0, where the premixes weigh nothing (no
// content in the weight row) and a balance row's terms of billions cancel to a few thousand: the
// optimum meets that row as closely as shares held as doubles can, a few 1e-7 off, far below its
// printed decimals, and is delivered as the optimum it is, not as a problem whose limits cannot be met.
TEST(LimitsAtTheEdge, RowsWhoseTermsOfBillionsCancelStayOptimal)
{
    for (const unsigned seed : {922u, 1256u, 2419u}) {
        FeedProblem fp = zeroDivisorProblem(seed, Base::MixedScale, RandomShape{53, 11, true});
        addPremixes(fp, seed);
        fp.install();
        Tally tally;
        expectGlpkVerdict("premix over zero rows seed " + std::to_string(seed), tally, true);
        EXPECT_EQ(tally.optimum, 1) << seed;
    }
    openProblem().reset();
}

namespace {

struct EntryTally
{
    int shown = 0, off = 0;
};

// Every entry price the list shows of the installed problem's optimum, re-solved by GLPK with the
// price 0.002 either side of the printed figure: below it the ingredient enters (its own limit of
// 0 left out, as the entry price is what it would pay were that limit to let it in), above it no
// formula costs less than the optimum. The figure is GLPK's least worth over the optimal face to
// its printed decimals.
void expectEntryPricesHold(const FeedProblem &fp, const std::string &what, EntryTally &tally)
{
    ScriptedMessages messages;
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    if (!s.LOPTI_)
        return;
    const double cost = s.costSum();
    for (std::size_t j = 0; j < std::size_t(s.AAUTOYM_.size()); ++j) {
        const QString text = s.AAUTOYM_[qsizetype(j)][1];
        const double m = s.entryPrices()[j];
        if (text.trimmed().isEmpty() || text.contains(u'<') || !std::isfinite(m))
            continue;
        const std::string where = what + " column " + std::to_string(j) + " shown " + text.toStdString();
        bool ownZero = false;
        for (const IngredientSpec &i : fp.ingredients) {
            if (i.name == s.AYMADI()[qsizetype(j)])
                ownZero = (i.max && *i.max == 0.0) || (i.fix && *i.fix == 0.0);
        }
        const double shown = Val(text.trimmed());
        const auto exact = glpkEntryThresholds({int(j)});
        const auto below = glpkRepriced(int(j), shown - 0.002, ownZero);
        const auto above = glpkRepriced(int(j), shown + 0.002, ownZero);
        if (!exact[0] || !below || !above)
            continue; // GLPK finds no optimum of one of them: nothing to hold the figure against
        ++tally.shown;
        const bool near = std::fabs(shown - *exact[0]) <= 0.0005 + 1e-9 * std::fabs(shown);
        const bool enters = below->share > 1e-7;
        const bool holds = above->cost >= cost - 1e-9 * (1.0 + std::fabs(cost));
        EXPECT_TRUE(near) << where << ": GLPK " << *exact[0];
        EXPECT_TRUE(enters) << where << ": stays out 0.002 below";
        EXPECT_TRUE(holds) << where << ": cheaper 0.002 above, by " << cost - above->cost;
        tally.off += int(!near || !enters || !holds);
    }
}

} // namespace

// Premixes of millions of units beside grains, and rows holding ingredients at 0 over contents of
// many orders of magnitude: every shown entry price is the threshold to its printed decimals. The
// shadow prices of the final basis, summed from products rounded to 1e-8, were off by cents once a
// content of millions multiplied them.
TEST(LimitsAtTheEdge, EveryShownEntryPriceIsTheThresholdToItsDecimals)
{
    EntryTally tally;
    for (unsigned seed = 1; seed <= 90; ++seed) {
        const RandomShape shape{6 + int(seed * 11 % 30), 3 + int(seed * 3 % 12), true};
        const FeedProblem fp = premixProblem(seed, shape);
        fp.install();
        expectEntryPricesHold(fp, "premix seed " + std::to_string(seed), tally);
    }
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const FeedProblem fp = zeroDivisorProblem(seed, seed % 4 == 0 ? Base::Degenerate : Base::MixedScale, RandomShape{57, 14, true});
        fp.install();
        expectEntryPricesHold(fp, "zero rows seed " + std::to_string(seed), tally);
    }
    std::printf("entry prices shown %d, off %d\n", tally.shown, tally.off);
    EXPECT_GT(tally.shown, 500);
    openProblem().reset();
}
