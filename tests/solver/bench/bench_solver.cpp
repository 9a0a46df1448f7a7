// The whole proved solve (copy, build, iterate, the verdict proved in rational arithmetic from the
// final basis, results with the exact entry prices) against GLPK's glp_simplex on the same linear
// programme, for growing feed problems and for degenerate and mixed-scale ones (contents from 0.001
// to 10,000 in one row) of 85 ingredients (the file format's cap) and 60 nutrients, 72 x 51 ones with
// 60 ratios held about a mix's, and 85 x 63 ones whose limits are typed at a formula's levels (30 %,
// 60 %, every row bound): a set of seeded problems per size, each timed in turns with GLPK in the
// same loop, then the median ratio per size.

#include "degenerate_problems.h"
#include "glpk_oracle.h"
#include "solver_fixture.h"

#include "platform/message_sink.h"
#include "problem/open_problem.h"
#include "solver/ky_optimizer.h"

#include <benchmark/benchmark.h>
#include <glpk.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

using namespace vexo;
using namespace vexo::test;

namespace {

// Boxes would block a benchmark; none is expected, and any that comes is answered at once.
class QuietMessages : public MessageSink
{
public:
    MessageAnswer show(const MessageRequest &) override { return MessageAnswer::Ok; }
    void tones(const QList<Tone> &) override {}
};

constexpr int kSeedsPerSize = 11;

// The processor time of this thread: on a busy machine the time other processes take is not
// counted against either solver.
struct ThreadClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadClock>;
    static constexpr bool is_steady = true;
    static time_point now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
    }
};

// A problem size, and the kind of its problems: plain (randomProblem), made degenerate
// (degenerateProblem), of mixed scale (mixedScaleProblem), with 60 ratios held about a mix's,
// contents of large primes (heldRatiosProblem: dozens of ratio rows at 0 where the loop starts), or
// with limits typed at a formula's levels, 30 %, 60 % or every one of its nutrient rows bound there
// (boundAtFormulaProblem).
enum Kind { Plain = 0, Degenerate = 1, MixedScale = 2, HeldRatios = 3, Bound30 = 4, Bound60 = 5, BoundAll = 6 };
constexpr int kHeldRatios = 60;

const char *kindName(int kind)
{
    switch (kind) {
    case Degenerate: return "deg";
    case MixedScale: return "mix";
    case HeldRatios: return "rat";
    case Bound30: return "b30";
    case Bound60: return "b60";
    case BoundAll: return "b100";
    default: return "";
    }
}
struct Size
{
    int ingredients = 0, nutrients = 0;
    int kind = Plain;
    bool operator<(const Size &o) const
    {
        return std::tie(kind, ingredients, nutrients) < std::tie(o.kind, o.ingredients, o.nutrients);
    }
};

FeedProblem problemOf(unsigned seed, const Size &size)
{
    const RandomShape shape{size.ingredients, size.nutrients, true};
    if (size.kind == Degenerate)
        return degenerateProblem(seed, shape);
    if (size.kind == HeldRatios)
        return heldRatiosProblem(seed, shape, kHeldRatios, false);
    if (size.kind >= Bound30)
        return boundAtFormulaProblem(seed, shape, BoundAtFormula{size.kind == Bound30 ? 30 : size.kind == Bound60 ? 60 : 100});
    return size.kind == MixedScale ? mixedScaleProblem(seed, shape) : randomProblem(seed, shape);
}

// The first seed from `seed` on whose problem of this size has an optimum (a degenerate one: with a
// left-out ingredient whose entry price the final basis alone would not give).
unsigned feasibleSeed(unsigned seed, const Size &size)
{
    for (;; ++seed) {
        problemOf(seed, size).install();
        const OracleResult o = glpkOracle();
        if (o.optimum && (size.kind != Degenerate || !o.nonDegenerate))
            return seed;
    }
}

// The k-th seed (from 0) with an optimum at this size, the same in every run.
unsigned nthFeasibleSeed(int k, const Size &size)
{
    static std::map<Size, std::vector<unsigned>> found;
    std::vector<unsigned> &seeds = found[size];
    while (int(seeds.size()) <= k)
        seeds.push_back(feasibleSeed(seeds.empty() ? 7u : seeds.back() + 1, size));
    return seeds[std::size_t(k)];
}

// The last measurement of every problem, by size and seed: ours, GLPK with column bounds, GLPK on
// the solver's own rows (microseconds per solve), pivots, and the rational work within ours.
struct Measured
{
    double ours = 0, glpk = 0, glpkRows = 0;
    long pivots = 0;
    double exact = 0;   // the exact stage: the verdict proved from the floating-point stage's basis
    double figures = 0; // the figures of the result read from the proved basis in rationals
    double loop = 0;    // the floating-point loop alone, from the built rows to its end (within ours)
    double glpkMoves = 0; // GLPK re-solving the figures' moves from its optimal basis (glpkMoves)
    long glpkMovePivots = 0; // and its pivots for them
    // Everything of ours but the rational work: reading, building, iterating, the result's texts.
    double floatStage() const { return ours - exact - figures; }
};
std::map<Size, std::map<int, Measured>> &measured()
{
    static std::map<Size, std::map<int, Measured>> all;
    return all;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printMedians()
{
    std::printf("\nMedians per size over the seeded problems (thread processor time per solve; ours: the proved "
                "solve; ratio: ours / glp_simplex's in the same loop; exact_us: the exact stage, figures_us: "
                "the result's figures read in rationals, both within ours; float_rows: ours less both, the "
                "floating-point stage, / glpk_rows_us; proved_float: ours / that stage; loop_rows: the loop "
                "alone, from the built rows to its end, / glpk_rows_us; fig_proof: figures_us / (the loop + "
                "exact_us), and its largest over the seeds; glpk_moves: glp_simplex's dual simplex "
                "re-solving, from its optimal basis, each row's right-hand side moved either way and each "
                "ingredient at 0 moved in, the figures' moves with no proof, microseconds for them all, and "
                "move_piv its pivots; fig_glpk: figures_us / glpk_moves)\n");
    std::printf("%-12s %6s %10s %10s %12s %12s %10s %8s %9s %10s %10s %12s %9s %9s %9s %12s %10s %9s\n", "size",
                "seeds", "ours_us", "glpk_us", "glpk_rows_us", "ratio_rows", "ratio", "pivots", "exact_us", "figures_us",
                "float_rows", "proved_float", "loop_rows", "fig_proof", "fig_max", "glpk_moves", "move_piv",
                "fig_glpk");
    for (const auto &[size, seeds] : measured()) {
        std::vector<double> ours, glpk, rows, ratioRows, ratio, pivots, exact, figures, floatRows, provedFloat, loopRows,
            figuresProof, moves, movePivots, figuresGlpk;
        for (const auto &[seed, m] : seeds) {
            ours.push_back(m.ours);
            glpk.push_back(m.glpk);
            rows.push_back(m.glpkRows);
            ratioRows.push_back(m.glpkRows > 0 ? m.ours / m.glpkRows : 0.0);
            ratio.push_back(m.glpk > 0 ? m.ours / m.glpk : 0.0);
            pivots.push_back(double(m.pivots));
            exact.push_back(m.exact);
            figures.push_back(m.figures);
            floatRows.push_back(m.glpkRows > 0 ? m.floatStage() / m.glpkRows : 0.0);
            provedFloat.push_back(m.floatStage() > 0 ? m.ours / m.floatStage() : 0.0);
            loopRows.push_back(m.glpkRows > 0 ? m.loop / m.glpkRows : 0.0);
            figuresProof.push_back(m.loop + m.exact > 0 ? m.figures / (m.loop + m.exact) : 0.0);
            moves.push_back(m.glpkMoves);
            movePivots.push_back(double(m.glpkMovePivots));
            figuresGlpk.push_back(m.glpkMoves > 0 ? m.figures / m.glpkMoves : 0.0);
        }
        std::printf(
            "%3dx%-3d %-4s %6zu %10.1f %10.1f %12.1f %12.2f %10.2f %8.0f %9.1f %10.1f %10.2f %12.2f %9.2f %9.2f %9.2f "
            "%12.1f %10.0f %9.2f\n",
            size.ingredients, size.nutrients, kindName(size.kind), seeds.size(), median(ours), median(glpk),
            median(rows), median(ratioRows), median(ratio), median(pivots), median(exact), median(figures),
            median(floatRows), median(provedFloat), median(loopRows), median(figuresProof),
            *std::max_element(figuresProof.begin(), figuresProof.end()), median(moves), median(movePivots),
            median(figuresGlpk));
    }
}

// The programme exactly as the solver builds it (its rows, with the ingredient-limit rows and the
// turned negative rows), read from its starting tableau: structural columns are the ingredient
// columns; a row whose starting column is a slack is a maximum, an artificial one with a surplus
// column a minimum, one without a fixed value.
glp_prob *sameProgramme(const SimplexTableau &t, int ingredients)
{
    glp_prob *lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    glp_add_cols(lp, ingredients);
    for (int j = 0; j < ingredients; ++j) {
        glp_set_col_bnds(lp, j + 1, GLP_LO, 0.0, 0.0);
        glp_set_obj_coef(lp, j + 1, t.cost[std::size_t(j)]);
    }
    for (int i = 0; i < t.rows(); ++i) {
        const int own = t.basis[std::size_t(i)];
        bool surplus = false;
        for (int j = ingredients; j < t.columns(); ++j)
            surplus = surplus || (j != own && t.at(i, j) == -1.0 && !t.artificial[std::size_t(j)]);
        const double b = t.rhs[std::size_t(i)];
        const int r = glp_add_rows(lp, 1);
        if (!t.artificial[std::size_t(own)])
            glp_set_row_bnds(lp, r, GLP_UP, 0.0, b);
        else if (surplus)
            glp_set_row_bnds(lp, r, GLP_LO, b, 0.0);
        else
            glp_set_row_bnds(lp, r, GLP_FX, b, b);
        std::vector<int> ind(1);
        std::vector<double> val(1);
        for (int j = 0; j < ingredients; ++j) {
            if (t.at(i, j) != 0.0) {
                ind.push_back(j + 1);
                val.push_back(t.at(i, j));
            }
        }
        glp_set_mat_row(lp, r, int(ind.size()) - 1, ind.data(), val.data());
    }
    return lp;
}

// The moves the figures read, made in floating point: from `lp`'s optimal basis, each row's
// right-hand side moved a little either way and each ingredient at 0 given a small least share, each
// re-solved by the dual simplex method from that basis (the basis and the bound put back after).
// Thread processor time for them all, in microseconds, and their pivots: what reading the one-sided
// slopes costs with no proof and nothing shared between the moves.
struct GlpkMoves
{
    double us = 0;
    long pivots = 0;
};
GlpkMoves glpkMoves(glp_prob *lp, const glp_smcp &parm)
{
    glp_std_basis(lp);
    glp_simplex(lp, &parm);
    const int rows = glp_get_num_rows(lp), columns = glp_get_num_cols(lp);
    std::vector<int> rowStat(std::size_t(rows) + 1), columnStat(std::size_t(columns) + 1);
    for (int i = 1; i <= rows; ++i)
        rowStat[std::size_t(i)] = glp_get_row_stat(lp, i);
    for (int j = 1; j <= columns; ++j)
        columnStat[std::size_t(j)] = glp_get_col_stat(lp, j);
    const auto putBack = [&] {
        for (int i = 1; i <= rows; ++i)
            glp_set_row_stat(lp, i, rowStat[std::size_t(i)]);
        for (int j = 1; j <= columns; ++j)
            glp_set_col_stat(lp, j, columnStat[std::size_t(j)]);
    };
    glp_smcp dual = parm;
    dual.meth = GLP_DUAL;
    // Far above GLPK's tolerances, far below any range of these problems.
    constexpr double kStep = 1e-4;
    const int pivotsBefore = glp_get_it_cnt(lp);
    const auto t0 = ThreadClock::now();
    for (int i = 1; i <= rows; ++i) {
        const int type = glp_get_row_type(lp, i);
        const double lb = glp_get_row_lb(lp, i), ub = glp_get_row_ub(lp, i);
        const double b = type == GLP_UP ? ub : lb;
        for (const int sign : {-1, 1}) {
            const double moved = b + sign * kStep * std::max(1.0, std::fabs(b));
            glp_set_row_bnds(lp, i, type, type == GLP_UP ? 0.0 : moved, type == GLP_LO ? 0.0 : moved);
            glp_simplex(lp, &dual);
            benchmark::DoNotOptimize(glp_get_obj_val(lp));
            glp_set_row_bnds(lp, i, type, lb, ub);
            putBack();
        }
    }
    for (int j = 1; j <= columns; ++j) {
        if (columnStat[std::size_t(j)] == GLP_BS)
            continue;
        glp_set_col_bnds(lp, j, GLP_LO, kStep, 0.0);
        glp_simplex(lp, &dual);
        benchmark::DoNotOptimize(glp_get_obj_val(lp));
        glp_set_col_bnds(lp, j, GLP_LO, 0.0, 0.0);
        putBack();
    }
    const double us = std::chrono::duration<double, std::micro>(ThreadClock::now() - t0).count();
    return {us, glp_get_it_cnt(lp) - pivotsBefore};
}

void solveSideBySide(benchmark::State &state)
{
    QuietMessages quiet;
    setMessageSink(&quiet);
    const Size size{int(state.range(0)), int(state.range(1)), int(state.range(3))};
    const int k = int(state.range(2));
    const unsigned seed = nthFeasibleSeed(k, size);
    problemOf(seed, size).install();
    GlpkLp *lp = buildGlpkLp();
    SimplexTableau start;
    KY_OPTIMIZER::setObserver([&](const SimplexTableau &t, SolveEvent e) {
        if (e == SolveEvent::Built)
            start = t;
    });
    int ingredients = 0;
    {
        KY_OPTIMIZER first;
        solveShown(first, SolveRequest{openProblem()});
        ingredients = int(first.NYMSAYISI());
    }
    glp_prob *same = sameProgramme(start, ingredients);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;

    using Clock = ThreadClock;
    double ours = 0.0, glpk = 0.0, glpkSame = 0.0, exact = 0.0, figures = 0.0, loop = 0.0;
    // The exact stage runs from the floating-point loop's end to the verdict; the figures are read
    // between the two events that bound them.
    Clock::time_point built, loopEnded, readingFigures;
    KY_OPTIMIZER::setObserver([&](const SimplexTableau &, SolveEvent e) {
        if (e == SolveEvent::Built)
            built = Clock::now();
        else if (e == SolveEvent::LoopEnded) {
            loopEnded = Clock::now();
            loop += std::chrono::duration<double, std::micro>(loopEnded - built).count();
        }
        else if (e == SolveEvent::Proved)
            exact += std::chrono::duration<double, std::micro>(Clock::now() - loopEnded).count();
        else if (e == SolveEvent::ReadingFigures)
            readingFigures = Clock::now();
        else if (e == SolveEvent::FiguresRead)
            figures += std::chrono::duration<double, std::micro>(Clock::now() - readingFigures).count();
    });
    long iterations = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            KY_OPTIMIZER s;
            solveShown(s, SolveRequest{openProblem()});
            benchmark::DoNotOptimize(s.costSum());
            iterations = s.iterations();
            if (!s.LOPTI_)
                state.SkipWithError("no optimum");
        }
        const auto t1 = Clock::now();
        const OracleResult r = solveGlpkLp(lp);
        benchmark::DoNotOptimize(r.cost);
        const auto t2 = Clock::now();
        glp_std_basis(same);
        glp_simplex(same, &parm);
        benchmark::DoNotOptimize(glp_get_obj_val(same));
        const auto t3 = Clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        glpk += std::chrono::duration<double, std::micro>(t2 - t1).count();
        glpkSame += std::chrono::duration<double, std::micro>(t3 - t2).count();
    }
    KY_OPTIMIZER::setObserver(nullptr);
    const GlpkMoves moves = glpkMoves(same, parm);
    freeGlpkLp(lp);
    glp_delete_prob(same);
    setMessageSink(nullptr);
    const double n = double(state.iterations());
    state.counters["ours_us"] = ours / n;
    state.counters["glpk_us"] = glpk / n;
    state.counters["glpk_rows_us"] = glpkSame / n;
    // Against GLPK on the problem with its ingredient limits as column bounds, and on the very rows
    // the solver builds.
    state.counters["ratio"] = glpk > 0 ? ours / glpk : 0.0;
    state.counters["ratio_rows"] = glpkSame > 0 ? ours / glpkSame : 0.0;
    state.counters["pivots"] = double(iterations);
    state.counters["seed"] = double(seed);
    state.counters["exact_us"] = exact / n;
    state.counters["figures_us"] = figures / n;
    state.counters["loop_us"] = loop / n;
    state.counters["fig_proof"] = loop + exact > 0 ? figures / (loop + exact) : 0.0;
    state.counters["glpk_moves_us"] = moves.us;
    state.counters["glpk_move_pivots"] = double(moves.pivots);
    state.counters["fig_glpk"] = moves.us > 0 ? figures / n / moves.us : 0.0;
    const Measured m{ours / n, glpk / n, glpkSame / n, iterations, exact / n, figures / n, loop / n,
                     moves.us, moves.pivots};
    state.counters["float_rows"] = m.glpkRows > 0 ? m.floatStage() / m.glpkRows : 0.0;
    measured()[size][k] = m;
}

} // namespace

// Arguments: ingredients, nutrients, the k-th seed, the kind of problem.
BENCHMARK(solveSideBySide)
    ->ArgsProduct({{10}, {10}, benchmark::CreateDenseRange(0, kSeedsPerSize - 1, 1), {0}})
    ->ArgsProduct({{25}, {20}, benchmark::CreateDenseRange(0, kSeedsPerSize - 1, 1), {0}})
    ->ArgsProduct({{40}, {30}, benchmark::CreateDenseRange(0, kSeedsPerSize - 1, 1), {0}})
    ->ArgsProduct({{60}, {45}, benchmark::CreateDenseRange(0, kSeedsPerSize - 1, 1), {0}})
    ->ArgsProduct({{85}, {60}, benchmark::CreateDenseRange(0, kSeedsPerSize - 1, 1), {Plain}})
    ->ArgsProduct({{85}, {60}, benchmark::CreateDenseRange(0, kSeedsPerSize - 1, 1), {Degenerate}})
    ->ArgsProduct({{85}, {60}, benchmark::CreateDenseRange(0, kSeedsPerSize - 1, 1), {MixedScale}})
    ->ArgsProduct({{72}, {51}, benchmark::CreateDenseRange(0, kSeedsPerSize - 1, 1), {HeldRatios}})
    ->ArgsProduct({{85}, {63}, benchmark::CreateDenseRange(0, kSeedsPerSize - 1, 1), {Bound30, Bound60, BoundAll}})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printMedians();
    return 0;
}
