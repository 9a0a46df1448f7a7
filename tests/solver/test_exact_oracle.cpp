// Problems whose limits leave a formula met with no slack, and ratio rows whose terms cancel, solved
// by the solver and refereed by `glpsol --exact` on LP text whose every number is the exact decimal
// the problem's texts write (exact_lp.h): a coefficient made in double precision cannot agree with
// itself there. The no-slack problems are made around a formula that meets every limit exactly, so
// their truth is known before any solver runs: they have a formula.

#include "degenerate_problems.h"
#include "exact_lp.h"
#include "glpk_oracle.h"
#include "solver_fixture.h"
#include "typed_limits.h"

#include "problem/open_problem.h"
#include "scripted_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace vexo;
using namespace vexo::test;

namespace {

// Whole numbers of hundredths, ten-thousandths ... as the doubles the fixture writes as texts.
double hundredths(long long v) { return double(v) / 100.0; }
double tenThousandths(long long v) { return double(v) / 10000.0; }

QString name(const char *prefix, int k)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k, 2, 10, QLatin1Char('0'));
}

// A problem made around a formula (per cent shares, whole numbers summing to 100) that meets every
// limit it gets with no slack: nutrient levels, ratios met exactly (the numerator's contents the
// divisor's times the ratio, plus terms that cancel over the formula), group shares, fixed shares
// and shares tied by a fixed ratio, each limit a minimum, a maximum or a fixed value at the
// formula's own figure. `cost` receives the formula's cost.
FeedProblem noSlackProblem(unsigned seed, double &cost)
{
    std::mt19937 rng(seed * 7919u + 11u);
    const auto pick = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    const int n = pick(2, 6);
    // The formula: per cent shares of at least 2 summing to 100.
    std::vector<int> share(std::size_t(n), 2);
    for (int left = 100 - 2 * n; left > 0; --left)
        ++share[rng() % share.size()];
    FeedProblem fp;
    cost = 0.0;
    for (int j = 0; j < n; ++j) {
        const double price = double(pick(1000, 60000)) / 1000.0;
        fp.ingredients.append(IngredientSpec{name("YM", j + 1), price, {}, {}, {}});
        cost += price * share[std::size_t(j)] / 100.0;
    }
    fp.nutrients.append(NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")});
    fp.content.push_back(std::vector<double>(std::size_t(n), 1.0));
    const auto limitAt = [&](double v, Opt &fix, Opt &min, Opt &max) {
        switch (rng() % 3) {
        case 0: fix = v; break;
        case 1: min = v; break;
        default: max = v; break;
        }
    };
    const int limits = pick(2, 5);
    for (int k = 0; k < limits; ++k) {
        const int kind = pick(0, 4);
        if (kind == 0) {
            // A nutrient level: contents of two decimals, the level of four.
            std::vector<double> c(static_cast<std::size_t>(n));
            long long level = 0;
            for (int j = 0; j < n; ++j) {
                const long long v = pick(0, 6000);
                c[std::size_t(j)] = hundredths(v);
                level += v * share[std::size_t(j)];
            }
            NutrientSpec b{name("BM", k), {}, {}, {}};
            limitAt(tenThousandths(level), b.fix, b.min, b.max);
            fp.nutrients.append(b);
            fp.content.push_back(c);
        } else if (kind == 1 || kind == 4) {
            // A ratio met exactly: numerator = ratio × divisor + terms that cancel over the formula
            // (t × share of b in a, −t × share of a in b), in ten-thousandths.
            const long long ratio = pick(50, 300); // hundredths
            const int a = pick(0, n - 1), b = (a + pick(1, n - 1)) % n;
            const long long t = pick(1, 100); // hundredths
            std::vector<double> num(static_cast<std::size_t>(n)), den(static_cast<std::size_t>(n));
            for (int j = 0; j < n; ++j) {
                const long long d = pick(200, 3000); // hundredths
                long long v = ratio * d;              // ten-thousandths
                if (j == a)
                    v += t * share[std::size_t(b)];
                if (j == b)
                    v -= t * share[std::size_t(a)];
                num[std::size_t(j)] = tenThousandths(v);
                den[std::size_t(j)] = hundredths(d);
            }
            const QString top = name("PAY", k), bottom = name("PAYDA", k);
            fp.nutrients.append(NutrientSpec{top, {}, {}, {}});
            fp.content.push_back(num);
            fp.nutrients.append(NutrientSpec{bottom, {}, {}, {}});
            fp.content.push_back(den);
            RatioSpec r{top, bottom, {}, {}, {}};
            limitAt(hundredths(ratio), r.fix, r.min, r.max);
            fp.ratios.append(r);
        } else if (kind == 2) {
            // A group's share.
            std::vector<double> members(std::size_t(n), 0.0);
            int sum = 0;
            for (int j = 0; j < n; ++j) {
                if (rng() % 2) {
                    members[std::size_t(j)] = 1.0;
                    sum += share[std::size_t(j)];
                }
            }
            GroupSpec g{name("GRUP", k), {}, {}, {}};
            limitAt(double(sum), g.fix, g.min, g.max);
            fp.groups.append(g);
            fp.membership.push_back(members);
        } else {
            // An ingredient's own share.
            const int j = pick(0, n - 1);
            IngredientSpec &i = fp.ingredients[j];
            i.fix.reset();
            i.min.reset();
            i.max.reset();
            limitAt(double(share[std::size_t(j)]), i.fix, i.min, i.max);
        }
    }
    // Two shares tied by a fixed ratio: nutrients found only in one ingredient each.
    if (rng() % 2) {
        const int a = pick(0, n - 1), b = (a + pick(1, n - 1)) % n;
        // Their ratio as the decimal it is: a divisor of 2s and 5s keeps it one of four places.
        if ((share[std::size_t(a)] * 10000) % share[std::size_t(b)] == 0) {
            std::vector<double> u(std::size_t(n), 0.0), v(std::size_t(n), 0.0);
            u[std::size_t(a)] = 1.0;
            v[std::size_t(b)] = 1.0;
            fp.nutrients.append(NutrientSpec{QStringLiteral("U"), {}, {}, {}});
            fp.content.push_back(u);
            fp.nutrients.append(NutrientSpec{QStringLiteral("V"), {}, {}, {}});
            fp.content.push_back(v);
            fp.ratios.append(RatioSpec{QStringLiteral("U"), QStringLiteral("V"),
                                       double(share[std::size_t(a)]) / double(share[std::size_t(b)]), {}, {}});
        }
    }
    return fp;
}

// A problem whose ratio row cancels: numerator contents near 100,000 against divisor contents near
// 10 at a ratio near 10,000, each coefficient a few 1e-7 (ten thousand times its double's rounding
// of the numerator); the cheapest ingredient holds the ratio back, so the optimum sits on the row.
FeedProblem cancellingProblem(unsigned seed)
{
    std::mt19937 rng(seed * 104723u + 5u);
    const auto pick = [&](long long lo, long long hi) { return lo + (long long)(rng() % (unsigned long long)(hi - lo + 1)); };
    const int n = int(pick(2, 4));
    // The ratio in ten-thousandths, its last digit prime to 10 so that its products with the
    // divisor's contents end in every four digits.
    static const long long lastDigit[] = {1, 3, 7, 9};
    const long long R = pick(5000000, 9000000) * 10 + lastDigit[rng() % 4];
    std::vector<double> num, den;
    FeedProblem fp;
    for (int j = 0; j < n; ++j) {
        // Below the ratio for the first (the cheapest), above it for the others.
        const bool below = j == 0;
        for (;;) {
            const long long D = pick(100000, 1000000); // ten-thousandths
            const long long product = R * D; // 1e-8
            const long long N = (long long)(product / 10000) + (below ? 0 : 1);
            const long long c = N * 10000 - product; // 1e-8
            if ((below && c < 0 && c > -60) || (!below && c > 0 && c < 60)) {
                num.push_back(tenThousandths(N));
                den.push_back(tenThousandths(D));
                break;
            }
        }
        fp.ingredients.append(IngredientSpec{name("YM", j + 1), double(pick(1000, 9000) + 2000 * j) / 1000.0, {}, {}, {}});
    }
    fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")},
                    NutrientSpec{QStringLiteral("PAY"), {}, {}, {}}, NutrientSpec{QStringLiteral("PAYDA"), {}, {}, {}}};
    fp.content = {std::vector<double>(std::size_t(n), 1.0), num, den};
    fp.ratios = {RatioSpec{QStringLiteral("PAY"), QStringLiteral("PAYDA"), {}, tenThousandths(R), {}}};
    return fp;
}

struct Tally
{
    int optimum = 0, infeasible = 0;
};

// The installed problem solved beside glpsol --exact: the same verdict, an optimum at its cost.
void expectExactVerdict(const std::string &what, Tally &tally, std::optional<double> knownCostAtMost = {})
{
    const std::optional<ExactLpVerdict> exact = glpsolExactVerdict();
    ASSERT_TRUE(exact) << what << ": no exact LP text";
    const SolveVerdict v = solveInstalled();
    ASSERT_EQ(v.result, 1) << what << " outcome " << int(v.outcome);
    EXPECT_TRUE(v.messages.isEmpty()) << what;
    EXPECT_EQ(v.optimum, exact->optimum) << what << " outcome " << int(v.outcome);
    if (knownCostAtMost.has_value()) {
        EXPECT_TRUE(exact->optimum) << what << ": the formula made for it meets every limit";
        EXPECT_TRUE(v.optimum) << what << ": the formula made for it meets every limit";
    }
    if (!exact->optimum || !v.optimum) {
        ++tally.infeasible;
        return;
    }
    ++tally.optimum;
    EXPECT_EQ(v.outcome, SolveOutcome::Optimum) << what;
    EXPECT_NEAR(v.cost, exact->cost, 1e-11 * std::max(1.0, std::fabs(exact->cost))) << what;
    if (knownCostAtMost.has_value()) {
        EXPECT_LE(v.cost, *knownCostAtMost * (1.0 + 1e-12)) << what;
    }
    ASSERT_EQ(v.shares.size(), exact->x.size()) << what;
}

} // namespace

TEST(ExactOracle, LimitsMetWithNoSlackLeaveTheirFormula)
{
    ScriptedMessages messages;
    Tally tally;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        double cost = 0.0;
        noSlackProblem(seed, cost).install();
        expectExactVerdict("seed " + std::to_string(seed), tally, cost);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("optimum %d, infeasible %d\n", tally.optimum, tally.infeasible);
    EXPECT_EQ(tally.optimum, 300);
    openProblem().reset();
}

TEST(ExactOracle, RatioRowsThatCancelAreTheOnesTheDecimalsMake)
{
    ScriptedMessages messages;
    Tally tally;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        cancellingProblem(seed).install();
        expectExactVerdict("seed " + std::to_string(seed), tally);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("optimum %d, infeasible %d\n", tally.optimum, tally.infeasible);
    EXPECT_GE(tally.optimum, 140);
    openProblem().reset();
}

namespace {

struct PriceTally
{
    int compared = 0, otherWay = 0, broken = 0;
};

// Each shown price of the installed problem's optimum against glpsol --exact re-solving it with that
// typed limit moved by a small step: the change of the least cost per unit of the limit moved the
// way a user tightening it moves it (a minimum raised, a maximum or a fixed value lowered), the other
// way where that leaves no formula. A share never goes below 0: a minimum of a share lowered below 0
// moves nothing, a maximum or a fixed share below 0 is no formula. Two steps must give one rate, else
// the cost breaks within the step and the limit is left out. (A ratio's cost need not bend the same
// way on both sides of its limit: where tightening it costs nothing and loosening saves, the saving is
// shown, which ShadowPriceUnits checks.)
void expectPricesAreWhatMovingCosts(const std::string &what, PriceTally &tally)
{
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    if (!s.LOPTI_)
        return;
    const std::optional<ExactLpVerdict> base = glpsolExactVerdict();
    ASSERT_TRUE(base && base->optimum) << what;
    forEachPricedLimit(s, [&](std::size_t r, const TypedLimit &t, double shown) {
        const QString typed = t.cell.text();
        const double v = Val(typed);
        const int tighten = s.ASATIRTIPI()[qsizetype(r)] == QStringLiteral("Alt") ? 1 : -1;
        std::optional<double> rate;
        bool oneWay = false, breaks = false;
        for (const int way : {tighten, -tighten}) {
            std::optional<double> rates[2];
            int formulas = 0;
            const double steps[2] = {1e-5, 1e-7};
            for (int k = 0; k < 2; ++k) {
                const double moved = v + way * steps[k];
                if (t.kind >= 2 && moved < 0.0) {
                    if (s.ASATIRTIPI()[qsizetype(r)] == QStringLiteral("Alt")) {
                        rates[k] = 0.0;
                        ++formulas;
                    }
                    continue;
                }
                t.cell.set(QString::number(moved, 'f', 12));
                const std::optional<ExactLpVerdict> m = glpsolExactVerdict();
                if (m && m->optimum) {
                    rates[k] = (m->cost - base->cost) / (way * steps[k]);
                    ++formulas;
                }
            }
            t.cell.set(typed);
            if (formulas == 0)
                continue;
            if (formulas == 2 && std::fabs(*rates[0] - *rates[1]) <= 1e-6 * (1.0 + std::fabs(*rates[1])))
                rate = rates[1];
            else
                breaks = true;
            oneWay = way != tighten;
            break;
        }
        tally.broken += breaks ? 1 : 0;
        if (!rate)
            return;
        ++tally.compared;
        tally.otherWay += oneWay ? 1 : 0;
        EXPECT_NEAR(shown, *rate, 1e-6 * (1.0 + std::fabs(*rate)))
            << what << " row " << s.ASATIRADI()[qsizetype(r)].toStdString() << " "
            << s.ASATIRTIPI()[qsizetype(r)].toStdString() << (oneWay ? " (the other way)" : "");
    });
}

} // namespace

// Limits met with no slack leave most optima degenerate, and cancelling ratio rows hold numbers a
// double cannot: every shown price, the ingredients' own limits too, is what moving its limit costs
// in exact arithmetic.
TEST(ExactOracle, ShownPricesAreWhatMovingTheLimitCosts)
{
    ScriptedMessages messages;
    PriceTally tally;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        double cost = 0.0;
        noSlackProblem(seed, cost).install();
        expectPricesAreWhatMovingCosts("no slack, seed " + std::to_string(seed), tally);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    for (unsigned seed = 1; seed <= 40; ++seed) {
        cancellingProblem(seed).install();
        expectPricesAreWhatMovingCosts("cancelling, seed " + std::to_string(seed), tally);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("compared %d, of which %d the other way; %d left out (the cost breaks within the step)\n",
                tally.compared, tally.otherWay, tally.broken);
    EXPECT_GE(tally.compared, 400);
    EXPECT_GE(tally.otherWay, 20);
    openProblem().reset();
}

namespace {

// The figures of the problem installed, limits typed at a formula's levels: every shown price is
// what moving its limit costs, every entry price GLPK's least worth over the optimal face; each is
// read exactly (a price is never read off the floating-point face).
void expectFiguresOfBoundAtFormula(const std::string &what, PriceTally &tally, int &entries, int &neverEnter)
{
    const OracleResult o = glpkOracle();
    ASSERT_TRUE(o.optimum) << what << ": the formula made for it meets every limit";
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_TRUE(s.LOPTI_) << what;
    forEachPricedLimit(s, [&](std::size_t r, const TypedLimit &, double) {
        const std::optional<Figure> &shown = s.figures().limitShadowFigures[r];
        EXPECT_TRUE(shown && shown->exact() != nullptr) << what << " row " << r << " read off the face";
    });
    std::vector<int> leftOut;
    for (std::size_t c = 0; c < s.shares().size(); ++c) {
        if (s.shares()[c] == 0.0)
            leftOut.push_back(int(c));
    }
    const std::vector<std::optional<double>> least = glpkEntryThresholds(leftOut);
    for (std::size_t k = 0; k < leftOut.size() && !o.nearlyOnABound; ++k) {
        const auto c = std::size_t(leftOut[k]);
        ASSERT_TRUE(least[k]) << what << " column " << c;
        ++entries;
        if (std::isinf(*least[k])) {
            ++neverEnter;
            EXPECT_EQ(s.entryPrices()[c], *least[k]) << what << " column " << c;
            continue;
        }
        EXPECT_NEAR(s.entryPrices()[c], *least[k], 1e-6 * (1.0 + std::fabs(*least[k]))) << what << " column " << c;
        EXPECT_TRUE(s.figures().entryPriceFigures[c].exact() != nullptr) << what << " column " << c;
    }
    expectPricesAreWhatMovingCosts(what, tally);
}

// A shape of problem whose limits are typed at a formula's levels: its name, its size and how its
// limits bind.
struct BoundShape
{
    const char *name;
    RandomShape size;
    BoundAtFormula how;
};

// Every figure of seeds 1 to 3 of each shape against the oracle, and enough of them compared.
void expectFiguresOfBoundShapes(const std::vector<BoundShape> &shapes)
{
    ScriptedMessages messages;
    PriceTally tally;
    int entries = 0, neverEnter = 0;
    for (const BoundShape &shape : shapes) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const std::string what = std::string(shape.name) + ", seed " + std::to_string(seed);
            boundAtFormulaProblem(seed, shape.size, shape.how).install();
            expectFiguresOfBoundAtFormula(what, tally, entries, neverEnter);
            if (::testing::Test::HasFatalFailure())
                break;
        }
    }
    std::printf("prices compared %d, of which %d the other way; %d left out (the cost breaks within the step); "
                "entry prices %d, of which no price lets in %d\n",
                tally.compared, tally.otherWay, tally.broken, entries, neverEnter);
    EXPECT_GE(tally.compared, 150);
    EXPECT_GE(entries, 60);
    openProblem().reset();
}

} // namespace

// Limits typed at a formula's levels, 30 %, 60 % or every one of the rows bound there, with ties
// among the prices, a group or a ratio bound at the formula too: the optimum is degenerate over
// dozens of rows, and a limit moved takes values at 0 off their bounds. Every figure is right,
// however few passes the guards allow.
TEST(ExactOracle, FiguresOfLimitsBoundAtOnePointAreWhatMovingThemCosts)
{
    const RandomShape size{14, 11, false};
    const SimplexLimits saved = simplexLimits();
    simplexLimits().entryPricePassCap = 0;
    expectFiguresOfBoundShapes({
        {"30 %", size, {30, false, false, false}},
        {"60 %", size, {60, false, false, false}},
        {"every row", size, {100, false, false, false}},
        {"ties", size, {60, true, false, false}},
        {"a group", size, {60, false, true, false}},
        {"a ratio", size, {60, false, false, true}},
    });
    simplexLimits() = saved;
}

// Larger optima bound at one point, where the moves of one solve share what their walks proved: a
// row that left no formula, a basis that settled a move. Each move's figure is still its own.
TEST(ExactOracle, FiguresOfMovesThatShareTheirProofsAreEachTheirOwn)
{
    expectFiguresOfBoundShapes({
        {"20 x 14, 60 %", {20, 14, false}, {60, false, false, false}},
        {"20 x 14, every row", {20, 14, false}, {100, false, false, false}},
    });
}
