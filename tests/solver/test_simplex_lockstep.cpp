// The tableau's fast paths (pricing carried from pivot to pivot, pivots that visit only the pivot
// row's non-zero columns) against a plain dense tableau that recomputes everything, step by step:
// the same z and z minus cost of every column bit for bit, the same entering column and leaving
// row in every iteration, the same right-hand sides after every pivot, and the same entries after
// every eighth pivot and at the end.

#include "solver_fixture.h"

#include "scripted_messages.h"
#include "solver/ky_optimizer.h"
#include "solver/simplex_tableau.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

using namespace vexo;
using namespace vexo::test;

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every step done the slow way: every column stored (mirrors too), every product computed, nothing
// carried over from the previous iteration.
class PlainTableau
{
public:
    explicit PlainTableau(const SimplexTableau &t) { load(t); }

    void load(const SimplexTableau &t)
    {
        m = t.rows();
        n = t.columns();
        a.assign(std::size_t(m) * std::size_t(n), 0.0);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j)
                at(i, j) = t.at(i, j);
        rhs = t.rhs;
        basis = t.basis;
        cb = t.cb;
        cost = t.cost;
        barred = t.barred;
        blandMode = t.blandMode;
    }

    double &at(int i, int j) { return a[std::size_t(i) * std::size_t(n) + std::size_t(j)]; }

    static double scaled(double x) // x * 10^8 rounded half away from zero
    {
        const double y = x * 1e8;
        if (std::fabs(y) >= 4503599627370496.0)
            return y;
        const double r = std::round(std::fabs(y));
        return std::copysign(r, y);
    }
    static double round8(double x) { return scaled(x) / 1e8 + 0.0; }

    void KRITER()
    {
        std::vector<double> z(std::size_t(n), 0.0);
        for (int i = 0; i < m; ++i) {
            const double c = cb[std::size_t(i)];
            if (std::fabs(c) < 1e-15)
                continue;
            for (int j = 0; j < n; ++j)
                z[std::size_t(j)] += scaled(c * at(i, j));
        }
        zj.assign(std::size_t(n), 0.0);
        zjcj.assign(std::size_t(n), 0.0);
        for (int j = 0; j < n; ++j) {
            zj[std::size_t(j)] = z[std::size_t(j)] / 1e8 + 0.0;
            zjcj[std::size_t(j)] = round8(zj[std::size_t(j)] - cost[std::size_t(j)]);
        }
    }

    int GVEKTOR()
    {
        double best = 0.0;
        int column = -1;
        for (int j = 0; j < n; ++j) {
            if (barred[std::size_t(j)])
                continue;
            const double d = zjcj[std::size_t(j)];
            if (blandMode) {
                if (d > 1e-8) {
                    column = j;
                    break;
                }
            } else if (d > best + 1e-8) {
                best = d;
                column = j;
            }
        }
        if (column < 0)
            return -1;
        for (int i = 0; i < m; ++i)
            if (at(i, column) > 1e-8)
                return column;
        return -1;
    }

    int HESTETA(int e)
    {
        // Entries above 1e-9 and above 1e-9 times the column's largest magnitude take part.
        double largest = 0.0;
        for (int i = 0; i < m; ++i)
            largest = std::max(largest, std::fabs(at(i, e)));
        const double takesPart = std::max(1e-9, 1e-9 * largest);
        std::vector<int> rows;
        std::vector<double> ratios;
        for (int i = 0; i < m; ++i) {
            if (!(at(i, e) > takesPart))
                continue;
            double q = 0.0;
            if (std::fabs(rhs[std::size_t(i)]) >= 1e-9) {
                q = rhs[std::size_t(i)] / at(i, e);
                if (std::fabs(q) < 1e-9)
                    q = 0.0;
                q = round8(q);
            }
            rows.push_back(i);
            ratios.push_back(q);
        }
        if (rows.empty())
            return -1;
        std::size_t first = 0;
        for (std::size_t k = 1; k < ratios.size(); ++k)
            if (ratios[k] < ratios[first] - 1e-15)
                first = k;
        std::vector<int> ties;
        for (std::size_t k = 0; k < ratios.size(); ++k)
            if (std::fabs(ratios[k] - ratios[first]) < 1e-9)
                ties.push_back(rows[k]);
        int chosen = rows[first];
        if (ties.size() > 1) {
            chosen = ties.front();
            for (int i : ties)
                if (basis[std::size_t(i)] < basis[std::size_t(chosen)])
                    chosen = i;
        }
        // A step that would drive a row more than 1e-9 below 0: the largest entry among the rows
        // whose step stays within that bound leaves instead.
        auto step = [&](int i) { return std::max(rhs[std::size_t(i)], 0.0) / at(i, e); };
        bool falls = false;
        for (int i : rows)
            falls = falls || step(chosen) * at(i, e) - std::max(rhs[std::size_t(i)], 0.0) > 1e-9;
        if (falls) {
            double bound = std::numeric_limits<double>::infinity();
            for (int i : rows)
                bound = std::min(bound, (std::max(rhs[std::size_t(i)], 0.0) + 1e-9) / at(i, e));
            double best = 0.0;
            for (int i : rows) {
                if (step(i) <= bound && at(i, e) > best) {
                    best = at(i, e);
                    chosen = i;
                }
            }
        }
        return chosen;
    }

    void pivot(int r, int e)
    {
        auto clean = [](double v) { return std::fabs(v) < 1e-10 ? 0.0 : v; };
        // A right-hand side a hair below 0 becomes 0.
        auto settle = [&](double v) {
            v = clean(v);
            return v < 0.0 && v > -1e-9 ? 0.0 : v;
        };
        bool unit = basis[std::size_t(r)] == e && std::fabs(at(r, e) - 1.0) < 1e-15;
        for (int i = 0; i < m && unit; ++i)
            unit = i == r || std::fabs(at(i, e)) <= 1e-9;
        if (unit) {
            // A basic column chosen to enter its own row becomes the unit column it stands for.
            for (int i = 0; i < m; ++i)
                at(i, e) = i == r ? 1.0 : 0.0;
            return;
        }
        const double p = at(r, e);
        if (std::fabs(p - 1.0) >= 1e-15) {
            for (int j = 0; j < n; ++j)
                at(r, j) = clean(at(r, j) / p);
            rhs[std::size_t(r)] = settle(rhs[std::size_t(r)] / p);
        }
        for (int i = 0; i < m; ++i) {
            const double f = at(i, e);
            if (i == r || std::fabs(f) < 1e-15)
                continue;
            for (int j = 0; j < n; ++j)
                at(i, j) = clean(at(i, j) - at(r, j) * f);
            rhs[std::size_t(i)] = settle(rhs[std::size_t(i)] - rhs[std::size_t(r)] * f);
        }
        cb[std::size_t(r)] = cost[std::size_t(e)];
        basis[std::size_t(r)] = e;
    }

    int m = 0, n = 0;
    std::vector<double> a, rhs, cb, cost, zj, zjcj;
    std::vector<int> basis;
    std::vector<char> barred;
    bool blandMode = false;
};

struct Lockstep
{
    std::unique_ptr<PlainTableau> plain;
    long pivots = 0;
    long pricedChecks = 0;
    long rebuilds = 0;

    // Entries (as the mirrors show them, +0.0 for a zero) and values must match bit for bit.
    void expectSameState(const SimplexTableau &t, unsigned seed, bool entries)
    {
        for (int i = 0; i < t.rows(); ++i) {
            ASSERT_TRUE(sameBits(plain->rhs[std::size_t(i)], t.rhs[std::size_t(i)])) << "seed " << seed << " row " << i;
            ASSERT_EQ(plain->basis[std::size_t(i)], t.basis[std::size_t(i)]) << "seed " << seed;
            double largest = 0.0;
            for (int j = 0; entries && j < t.columns(); ++j) {
                ASSERT_TRUE(sameBits(plain->at(i, j) + 0.0, t.at(i, j)))
                    << "seed " << seed << " entry " << i << ", " << j << ": " << plain->at(i, j) << " vs "
                    << t.at(i, j);
                largest = std::max(largest, std::fabs(plain->at(i, j)));
            }
            // The row's largest magnitude, read from the stored row alone, is the largest of every
            // column's entry, mirrors too.
            if (entries) {
                ASSERT_EQ(t.rowMagnitude(i), largest) << "seed " << seed << " row " << i;
            }
        }
    }

    void expectSamePricing(const SimplexTableau &t, unsigned seed)
    {
        plain->KRITER();
        ++pricedChecks;
        for (int j = 0; j < t.columns(); ++j) {
            ASSERT_TRUE(sameBits(plain->zj[std::size_t(j)], t.zj[std::size_t(j)]))
                << "seed " << seed << " z of column " << j << ": " << plain->zj[std::size_t(j)] << " vs "
                << t.zj[std::size_t(j)];
            ASSERT_TRUE(sameBits(plain->zjcj[std::size_t(j)], t.zjcj[std::size_t(j)]))
                << "seed " << seed << " z minus cost of column " << j;
        }
    }

    void onEvent(const SimplexTableau &t, SolveEvent e, unsigned seed)
    {
        if (e == SolveEvent::Built) {
            plain = std::make_unique<PlainTableau>(t);
            return;
        }
        if (!plain)
            return;
        if (e == SolveEvent::Rebuilt || e == SolveEvent::Rescaled) {
            // Computed afresh from the programme, or in other units: the plain tableau follows from
            // there.
            plain->load(t);
            rebuilds += e == SolveEvent::Rebuilt ? 1 : 0;
            return;
        }
        if (e == SolveEvent::LoopEnded) {
            // The last pricing of the Big-M run is what the results read.
            expectSameState(t, seed, true);
            expectSamePricing(t, seed);
            return;
        }
        // The exact stage and the results come after the loop; only its pivots are followed here.
        if (e != SolveEvent::BeforePivot)
            return;
        // The loop is the Big-M run alone: its costs never change between its pivots.
        ASSERT_TRUE(plain->cost == t.cost && plain->cb == t.cb && plain->barred == t.barred)
            << "seed " << seed << " pivot " << pivots;
        // Right-hand sides and basis always, every entry now and then (the plain pivot is slow).
        expectSameState(t, seed, pivots % 8 == 0);
        plain->blandMode = t.blandMode;
        expectSamePricing(t, seed);
        const int entering = plain->GVEKTOR();
        ASSERT_EQ(entering, t.entering) << "seed " << seed << " pivot " << pivots;
        const int leaving = plain->HESTETA(entering);
        ASSERT_EQ(leaving, t.leaving) << "seed " << seed << " pivot " << pivots;
        plain->pivot(leaving, entering);
        ++pivots;
    }
};

long runInLockstep(unsigned seed, const RandomShape &shape)
{
    randomProblem(seed, shape).install();
    ScriptedMessages messages;
    Lockstep step;
    KY_OPTIMIZER::setObserver([&](const SimplexTableau &t, SolveEvent e) { step.onEvent(t, e, seed); });
    {
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        EXPECT_EQ(s.RESULT(), 1) << "seed " << seed;
    }
    KY_OPTIMIZER::setObserver(nullptr);
    return step.pivots;
}

} // namespace

TEST(SimplexLockstep, EveryPivotAndPricingMatchesPlainRecomputation)
{
    long pivots = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RandomShape shape;
        shape.ingredients = 2 + int((seed * 37) % 60);
        shape.nutrients = 1 + int((seed * 13) % 40);
        pivots += runInLockstep(seed, shape);
        if (HasFatalFailure())
            return;
    }
    // Small problems without extras end in few pivots; include them for the degenerate cases.
    for (unsigned seed = 500; seed < 560; ++seed) {
        RandomShape shape{2 + int(seed % 8), 2 + int(seed % 6), false};
        pivots += runInLockstep(seed, shape);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(pivots, 2000);
}

TEST(SimplexLockstep, LargestBenchmarkShapeMatchesPlainRecomputation)
{
    // The benchmark's largest size, where big costs times large entries leave the exact range of
    // the carried sums in some iterations.
    RandomShape shape;
    shape.ingredients = 85;
    shape.nutrients = 60;
    long pivots = 0;
    for (unsigned seed = 7; seed < 9; ++seed)
        pivots += runInLockstep(seed, shape);
    EXPECT_GT(pivots, 600);
}

namespace {

// A random tableau that the solver would never build: basic columns that are not unit columns,
// mirrored columns, entries near the cleaning bound, large basic costs whose sums leave the exact
// range. Random pivots and changes of the basic costs from outside, pricing after each.
void runRandomTableau(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int m = 6 + int(seed % 9);
    const int n = 14 + int(seed % 11);
    std::vector<int> mirrorOf(std::size_t(n), -1);
    for (int k = 0; k < 3; ++k)
        mirrorOf[std::size_t(n - 1 - k)] = 2 * k + 1; // the last three columns mirror stored ones
    SimplexTableau t(m, n, mirrorOf);
    auto entry = [&] {
        const double u = unit(rng);
        if (u < 0.45)
            return 0.0;
        if (u < 0.5)
            return (unit(rng) - 0.5) * 4e-10; // cleaned by indexRows()
        if (u < 0.55)
            return std::round(unit(rng) * 8.0) / 4.0; // exact halves and quarters
        return (unit(rng) - 0.3) * std::pow(10.0, std::floor(unit(rng) * 7.0) - 3.0);
    };
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            if (mirrorOf[std::size_t(j)] < 0)
                t.set(i, j, entry());
    t.indexRows();
    for (int j = 0; j < n; ++j) {
        const double u = unit(rng);
        t.cost[std::size_t(j)] = u < 0.3 ? 0.0 : u < 0.5 ? 3e6 + std::floor(unit(rng) * 1e3) : std::floor(unit(rng) * 1e5) / 7.0;
    }
    for (int i = 0; i < m; ++i) {
        t.basis[std::size_t(i)] = i; // not unit columns
        t.cb[std::size_t(i)] = t.cost[std::size_t(i)];
        t.rhs[std::size_t(i)] = std::floor(unit(rng) * 100.0) / 8.0;
    }
    Lockstep check;
    check.plain = std::make_unique<PlainTableau>(t);
    for (int step = 0; step < 24; ++step) {
        t.KRITER();
        check.expectSamePricing(t, seed);
        check.expectSameState(t, seed, true);
        if (::testing::Test::HasFatalFailure())
            return;
        if (step % 5 == 4) {
            // A basic cost changed from outside: the carried sums must not be trusted.
            const int i = int(unit(rng) * m);
            t.cb[std::size_t(i)] = check.plain->cb[std::size_t(i)] = std::floor(unit(rng) * 5e6);
            continue;
        }
        // Sometimes the solver's own choice, otherwise any pivot that keeps the numbers in range.
        int r = -1, e = -1;
        if (step % 3 == 0 && t.GVEKTOR()) {
            const int plainColumn = check.plain->GVEKTOR();
            ASSERT_EQ(plainColumn, t.entering) << "seed " << seed;
            if (t.HESTETA()) {
                ASSERT_EQ(check.plain->HESTETA(t.entering), t.leaving) << "seed " << seed;
                r = t.leaving;
                e = t.entering;
            }
        }
        for (int tries = 0; r < 0 && tries < 50; ++tries) {
            const int i = int(unit(rng) * m);
            const int j = int(unit(rng) * n);
            if (std::fabs(t.at(i, j)) > 0.05 && std::fabs(t.at(i, j)) < 50.0) {
                r = i;
                e = j;
            }
        }
        if (r < 0)
            return;
        t.pivot(r, e);
        check.plain->pivot(r, e);
    }
}

} // namespace

TEST(SimplexLockstep, RandomTableauxWithPivotsAndOutsideChanges)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        runRandomTableau(seed);
        if (HasFatalFailure())
            return;
    }
}
