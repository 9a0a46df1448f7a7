// Where the floating-point basis is no proof, the exact stage solves the programme again in floating
// point from there and proves the basis it reaches, leaving rational pivots to the last few. Its work
// is held here by what it did (rational pivots and factorizations), which a busy machine does not
// change; the processor time is printed beside it.

#include "degenerate_problems.h"
#include "exact_lp.h"
#include "glpk_oracle.h"
#include "quiet_file_host.h"
#include "scripted_messages.h"
#include "solver_fixture.h"
#include "source_tree.h"

#include "problem/open_problem.h"
#include "problem/problem_file_commands.h"
#include "solver/exact_basis.h"
#include "solver/simplex_tableau.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace vexo;
using namespace vexo::test;

namespace {

// The exact stage's work over one solve of the open problem.
struct SolveWork
{
    SolveVerdict verdict;
    long proofs = 0, pivots = 0, factorisations = 0;
    long guideSteps = 0;
    long triangleSteps = 0, eliminationSteps = 0;
    double seconds = 0.0;
};

SolveWork solveCounted()
{
    const ExactWork before = exactWorkSoFar();
    SolveWork w;
    w.verdict = solveInstalled();
    const ExactWork after = exactWorkSoFar();
    w.proofs = after.proofs - before.proofs;
    w.pivots = after.pivots - before.pivots;
    w.factorisations = after.factorisations - before.factorisations;
    w.guideSteps = after.guideSteps - before.guideSteps;
    w.triangleSteps = after.triangleSteps - before.triangleSteps;
    w.eliminationSteps = after.eliminationSteps - before.eliminationSteps;
    w.seconds = after.processorSeconds - before.processorSeconds;
    return w;
}

// Opens a problem of the numbers fixtures (from a writable copy) as the open problem.
void openNumbersFixture(const QString &name, QTemporaryDir &dir)
{
    QuietHost host;
    const QString path = dir.filePath(name + QStringLiteral(".VKD"));
    ASSERT_TRUE(QFile::copy(sourceTree() + QStringLiteral("/tests/solver/fixtures/numbers/") + name
                                + QStringLiteral(".VKD"),
                            path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    openProblem().reset();
    ASSERT_TRUE(DOOPENFILE(host, path));
}

// The exact stage's work over one solve of a numbers fixture, which is closed again after.
SolveWork solveNumbersFixture(const QString &name)
{
    ScriptedMessages messages;
    QTemporaryDir dir;
    openNumbersFixture(name, dir);
    SolveWork w;
    if (!::testing::Test::HasFatalFailure())
        w = solveCounted();
    openProblem().reset();
    return w;
}

// Problems of 85 ingredients (the file format's cap) and 60 nutrients of every kind the solver
// meets: plain, degenerate, mixed scale, with rows that hold ingredients at 0 or repeat each other,
// feasible or not; per kind, a maker by seed.
std::vector<std::pair<std::string, std::function<FeedProblem(unsigned)>>> kindsAtTheCap()
{
    const RandomShape cap{85, 60, true};
    return {
        {"plain", [cap](unsigned s) { return randomProblem(s, cap); }},
        {"degenerate", [cap](unsigned s) { return degenerateProblem(s, cap); }},
        {"mixed scale", [cap](unsigned s) { return mixedScaleProblem(s, cap); }},
        {"zero-holding", [cap](unsigned s) { return zeroDivisorProblem(s, Base::Random, cap); }},
        {"zero-holding, mixed scale", [cap](unsigned s) { return zeroDivisorProblem(s, Base::MixedScale, cap); }},
        {"full group, degenerate", [cap](unsigned s) { return fullGroupProblem(s, Base::Degenerate, cap); }},
    };
}

} // namespace

TEST(ExactStageWork, TheSlowProofOfAnInfeasibleProblemTakesFewRationalSteps)
{
    // By the smallest-index rule from the floating-point basis this took 550 rational pivots, the
    // basis factorized afresh at each (0.36 s of processor time).
    const SolveWork w = solveNumbersFixture(QStringLiteral("F5_slow_proof_infeasible_79x34"));
    EXPECT_EQ(w.verdict.outcome, SolveOutcome::Infeasible);
    EXPECT_EQ(w.proofs, 1);
    EXPECT_LE(w.pivots, 10);
    EXPECT_LE(w.factorisations, 8);
    // Before them, the guide: where rounding left basic values a hair above 0 and every step of that
    // size counted as a move, its steps went round until their cap of 20 times the rows and columns
    // (8,740 steps over its two calls, some 0.3 s of processor time).
    EXPECT_LE(w.guideSteps, 1000);
    std::printf("F5: %ld rational pivots, %ld factorizations, %ld steps of the guide, %.1f ms of processor time\n",
                w.pivots, w.factorisations, w.guideSteps, 1e3 * w.seconds);
}

TEST(ExactStageWork, InfeasibleProblemsWithManyRowsAtZeroTakeFewStepsOfTheGuide)
{
    // Rows of groups and ratios held at 0, and a ratio over a divisor no ingredient may hold: phase
    // one has rows at 0 in their dozens, and one step of the guide after another moved nothing. With
    // the smallest index entering after a run of such steps, the guide took 28,640 steps on P1 and
    // 11,338 on P2 (0.13 to 0.44 s), and the rational pivots 75 and 67 after it.
    struct Case
    {
        const char *name;
    };
    for (const Case c : {Case{"P1_slow_infeasible_proof_68x23"}, Case{"P2_slow_infeasible_proof_64x34"}}) {
        const SolveWork w = solveNumbersFixture(QString::fromLatin1(c.name));
        EXPECT_EQ(w.verdict.outcome, SolveOutcome::Infeasible) << c.name;
        EXPECT_EQ(w.proofs, 1) << c.name;
        EXPECT_LE(w.guideSteps, 1000) << c.name;
        EXPECT_LE(w.pivots, 20) << c.name;
        EXPECT_LE(w.factorisations, 4) << c.name;
        std::printf("%s: %ld steps of the guide, %ld rational pivots, %ld factorizations, %.1f ms of processor time\n",
                    c.name, w.guideSteps, w.pivots, w.factorisations, 1e3 * w.seconds);
    }
}

TEST(ExactStageWork, GeneratedProblemsOfRowsAtZeroTakeFewSteps)
{
    // The kinds of P1 and P2 (ratios and groups held at 0, a divisor of no content), plain,
    // degenerate and of mixed scale, at their sizes and at 85 ingredients (the file format's cap).
    const RandomShape shapes[] = {{68, 23, true}, {64, 34, true}, {85, 60, true}};
    const Base bases[] = {Base::Random, Base::Degenerate, Base::MixedScale};
    long mostGuideSteps = 0, mostPivots = 0;
    for (const RandomShape &shape : shapes) {
        for (const Base base : bases) {
            for (unsigned seed = 1; seed <= 8; ++seed) {
                for (const bool group : {false, true}) {
                    (group ? fullGroupProblem(seed, base, shape) : zeroDivisorProblem(seed, base, shape)).install();
                    const SolveWork w = solveCounted();
                    const std::string what = std::string(group ? "full group " : "zero-holding ") + std::to_string(shape.ingredients)
                                             + " x " + std::to_string(shape.nutrients) + " base " + std::to_string(int(base))
                                             + " seed " + std::to_string(seed);
                    EXPECT_LE(w.proofs, 1) << what;
                    EXPECT_LE(w.guideSteps, 1000) << what;
                    EXPECT_LE(w.pivots, 20) << what;
                    mostGuideSteps = std::max(mostGuideSteps, w.guideSteps);
                    mostPivots = std::max(mostPivots, w.pivots);
                }
            }
        }
    }
    std::printf("at most %ld steps of the guide and %ld rational pivots a proof\n", mostGuideSteps, mostPivots);
}

TEST(ExactStageWork, GeneratedProblemsAtTheCapTakeFewRationalSteps)
{
    const auto kinds = kindsAtTheCap();
    long mostPivots = 0, mostFactorisations = 0;
    double slowest = 0.0;
    std::string slowestOne;
    int infeasible = 0;
    for (const auto &[kind, make] : kinds) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            make(seed).install();
            const SolveWork w = solveCounted();
            const std::string what = kind + " seed " + std::to_string(seed);
            EXPECT_LE(w.proofs, 1) << what; // none where the run stopped at the iteration cap
            infeasible += w.verdict.outcome == SolveOutcome::Infeasible;
            mostPivots = std::max(mostPivots, w.pivots);
            mostFactorisations = std::max(mostFactorisations, w.factorisations);
            if (w.seconds > slowest) {
                slowest = w.seconds;
                slowestOne = what;
            }
            EXPECT_LE(w.pivots, 10) << what;
            EXPECT_LE(w.factorisations, 8) << what;
        }
    }
    EXPECT_GE(infeasible, 4);
    std::printf("at most %ld rational pivots and %ld factorizations a proof; slowest %.1f ms (%s); %d infeasible\n",
                mostPivots, mostFactorisations, 1e3 * slowest, slowestOne.c_str(), infeasible);
}

TEST(ExactStageWork, ProblemsThatGaveNoVerdictEndInFewRationalSteps)
{
    // V1 (two nutrient rows one unit of the last decimal apart) and V2 (contents from 1e-3 to 1e4,
    // ratios over divisors only ingredients out of stock hold) gave no verdict after 10 to 25
    // minutes: the guide's basis was no formula of the programme (a value -8.8e-10 its rounding took
    // for 0; values thousands below 0 where its steps had drifted from its near-singular basis), and
    // the dual pivots on phase one's costs that were to mend it tied at every step and moved nothing.
    // U3's limit lies 1e-9 of its size beyond reach: it took 28 rational pivots from the basis a
    // phase two on the float tableau once left, before the guide was given the exact reduced costs.
    for (const char *name : {"V1_near_dependent_rows_infeasible_28x34", "V2_mixed_scale_zero_divisors_infeasible_77x44",
                             "U3_n001_hi_inf_1e-09"}) {
        const SolveWork w = solveNumbersFixture(QString::fromLatin1(name));
        EXPECT_EQ(w.verdict.outcome, SolveOutcome::Infeasible) << name;
        EXPECT_EQ(w.proofs, 1) << name;
        // V1: eight dual pivots tried before the guide, twelve after it to the row that proves no
        // formula meets the rows, and phase one's five to the closest formula.
        EXPECT_LE(w.pivots, 32) << name;
        EXPECT_LE(w.factorisations, 5) << name;
        EXPECT_LE(w.guideSteps, 1000) << name;
        std::printf("%s: %ld rational pivots, %ld factorizations, %ld steps of the guide, %.1f ms of processor time\n",
                    name, w.pivots, w.factorisations, w.guideSteps, 1e3 * w.seconds);
    }
}

TEST(ExactStageWork, RowsLeftWithOneEntryTakeNoEliminationStep)
{
    // Most rows of a proved basis that no slack covers hold one ingredient at its limit or its
    // fixed share: such a row, or one left with a single entry once those before it are settled,
    // gives its column's value by one division. Those rows are taken first, as a triangle, and only
    // the rows and columns left are eliminated (every row was, each step scaling the rows left by
    // its pivot).
    const auto kinds = kindsAtTheCap();
    for (const auto &[kind, make] : kinds) {
        long triangle = 0, eliminated = 0;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            make(seed).install();
            const SolveWork w = solveCounted();
            triangle += w.triangleSteps;
            eliminated += w.eliminationSteps;
        }
        EXPECT_GT(triangle, 0) << kind;
        std::printf("%s: %ld steps of the triangle, %ld of elimination\n", kind.c_str(), triangle, eliminated);
    }
}

namespace {

// The kinds whose exact stage once walked the rational simplex from far away (for hours on some): two
// nutrient rows one unit of the last decimal apart with limits through a random mix; contents from
// 1e-3 to 1e4; ratios over divisors only ingredients out of stock hold.
std::vector<std::pair<std::string, std::function<FeedProblem(unsigned, const RandomShape &)>>> hardKinds()
{
    return {
        {"nearly dependent",
         [](unsigned s, const RandomShape &shape) {
             return nearlyDependentProblem(s, s % 2 == 0 ? Base::Random : Base::MixedScale, shape);
         }},
        {"mixed scale", [](unsigned s, const RandomShape &shape) { return mixedScaleProblem(s, shape); }},
        {"zero divisors, stock off",
         [](unsigned s, const RandomShape &shape) {
             return zeroDivisorStockOffProblem(s, s % 3 == 0 ? Base::Random : Base::MixedScale, shape);
         }},
    };
}

// Problems drawn per kind and size (VEXO_HARD_KINDS_DRAWN sets it for a longer census).
unsigned hardKindsDrawn()
{
    const char *given = std::getenv("VEXO_HARD_KINDS_DRAWN");
    return given != nullptr && std::atoi(given) > 0 ? unsigned(std::atoi(given)) : 30u;
}

} // namespace

TEST(ExactStageWork, TheHardKindsEndWithAVerdictInFewRationalPivots)
{
    // From the floating-point basis of such a problem the guide's basis was no formula of the
    // programme (a value a hair below 0 its rounding could not see, or, of contents over seven orders
    // of magnitude, values thousands below 0 where its steps had drifted from its basis), and the
    // rational stage reached phase one's basis by dual pivots on phase one's costs, which are 0 on
    // every column but the artificial ones: every ratio tied, the pivots moved nothing and went on
    // by the smallest index for hours. Each proof's work is held to a small multiple of the
    // problem's size; every 30th problem's verdict and cost are GLPK's in rational arithmetic.
    const RandomShape shapes[] = {{28, 34, true}, {40, 20, true}, {77, 44, true}, {85, 60, true}};
    const unsigned drawn = hardKindsDrawn();
    int refereed = 0;
    for (const auto &[kind, make] : hardKinds()) {
        long mostPivots = 0, mostGuideSteps = 0, mostFactorisations = 0;
        double slowest = 0.0;
        int infeasible = 0, solves = 0;
        for (const RandomShape &shape : shapes) {
            const long size = shape.ingredients + shape.nutrients;
            for (unsigned seed = 1; seed <= drawn; ++seed) {
                make(seed, shape).install();
                const SolveWork w = solveCounted();
                const std::string what = kind + " " + std::to_string(shape.ingredients) + " x "
                                         + std::to_string(shape.nutrients) + " seed " + std::to_string(seed);
                ++solves;
                EXPECT_TRUE(w.verdict.outcome == SolveOutcome::Optimum || w.verdict.outcome == SolveOutcome::Infeasible)
                    << what << ": outcome " << int(w.verdict.outcome);
                EXPECT_LE(w.proofs, 1) << what;
                EXPECT_LE(w.pivots, size) << what;
                EXPECT_LE(w.factorisations, 8) << what;
                EXPECT_LE(w.guideSteps, 10 * size) << what;
                infeasible += w.verdict.outcome == SolveOutcome::Infeasible;
                mostPivots = std::max(mostPivots, w.pivots);
                mostGuideSteps = std::max(mostGuideSteps, w.guideSteps);
                mostFactorisations = std::max(mostFactorisations, w.factorisations);
                slowest = std::max(slowest, w.seconds);
                if (seed % 30 != 0)
                    continue;
                const std::optional<ExactLpVerdict> referee = glpsolExactVerdict();
                if (!referee)
                    continue;
                ++refereed;
                EXPECT_EQ(w.verdict.optimum, referee->optimum) << what;
                if (w.verdict.optimum && referee->optimum) {
                    EXPECT_NEAR(w.verdict.cost, referee->cost, 1e-9 * std::max(1.0, std::fabs(referee->cost))) << what;
                }
            }
        }
        std::printf("%s: %d solves, %d infeasible; at most %ld rational pivots, %ld factorizations, %ld steps of the "
                    "guide a proof; slowest proof %.1f ms\n",
                    kind.c_str(), solves, infeasible, mostPivots, mostFactorisations, mostGuideSteps, 1e3 * slowest);
    }
    EXPECT_GE(refereed, 9);
    openProblem().reset();
}

TEST(ExactStageWork, DualPivotsFromANearSingularBasisLeaveByTheRowFurthestOutside)
{
    // Of a nearly-dependent 85 x 60 problem the guide reaches an optimal basis, near singular, whose
    // exact values leave one row 2e-6 below 0. The dual pivots from there move values by hundreds;
    // leaving by the smallest index, they walked 86 pivots (150 ms) to the optimum, by the row
    // furthest outside 30.
    nearlyDependentProblem(1659, Base::MixedScale, RandomShape{85, 60, true}).install();
    const SolveWork w = solveCounted();
    EXPECT_EQ(w.verdict.outcome, SolveOutcome::Optimum);
    EXPECT_EQ(w.proofs, 1);
    EXPECT_LE(w.pivots, 40);
    // GLPK's floating-point simplex on the same problem (its exact mode takes half a minute here).
    const OracleResult referee = glpkOracle();
    EXPECT_TRUE(referee.optimum);
    EXPECT_NEAR(w.verdict.cost, referee.cost, 1e-6 * std::max(1.0, std::fabs(referee.cost)));
    std::printf("%ld rational pivots, %ld factorizations, %ld steps of the guide\n", w.pivots, w.factorisations,
                w.guideSteps);
    openProblem().reset();
}

// "Durdur" pressed (or the window closed, which presses it) once the floating-point loop has ended:
// the exact stage hears it within a step or two of its guide, whose steps ask too (V2's guide takes
// some hundred steps before any rational pivot), and every pass after the guide hears it as well
// (the dialog says it once), so the solve ends stopped, with nothing said and nothing delivered.
TEST(ExactStageWork, DurdurStopsTheExactStage)
{
    const QString name = QStringLiteral("V2_mixed_scale_zero_divisors_infeasible_77x44");
    const SolveWork whole = solveNumbersFixture(name);
    ASSERT_EQ(whole.verdict.outcome, SolveOutcome::Infeasible);
    ASSERT_GE(whole.guideSteps, 20);

    ProgressScope progress;
    int loopEnded = 0;
    KY_OPTIMIZER::setObserver([&](const SimplexTableau &, SolveEvent e) {
        if (e == SolveEvent::LoopEnded) {
            ++loopEnded;
            progress.log.stopAfterCounts = progress.log.counted + 1;
        }
    });
    const SolveWork stopped = solveNumbersFixture(name);
    KY_OPTIMIZER::setObserver(nullptr);
    EXPECT_EQ(loopEnded, 1);
    EXPECT_EQ(stopped.verdict.outcome, SolveOutcome::Stopped);
    EXPECT_EQ(stopped.verdict.result, 0);
    EXPECT_TRUE(stopped.verdict.messages.isEmpty());
    EXPECT_EQ(stopped.proofs, 1); // the exact stage began
    EXPECT_EQ(stopped.pivots, 0);
    EXPECT_LE(stopped.guideSteps, 4);
    EXPECT_EQ(progress.log.closed, 1);
}

// Every pass of the exact stage has a limit of rational pivots (ten per row and column of its
// programme, far above what any proof took): one that reaches it ends the solve as not settled, in
// the words that say so, with no verdict and nothing delivered. V1's proof takes rational pivots in
// each of its passes; with the limit lowered to none it reaches it.
TEST(ExactStageWork, APassAtItsLimitEndsWithWordsNotAVerdict)
{
    const QString name = QStringLiteral("V1_near_dependent_rows_infeasible_28x34");
    ASSERT_GE(solveNumbersFixture(name).pivots, 1);
    const SimplexLimits saved = simplexLimits();
    simplexLimits().exactPassCap = 0;
    const SolveWork w = solveNumbersFixture(name);
    simplexLimits() = saved;
    EXPECT_EQ(w.verdict.outcome, SolveOutcome::Unsettled);
    EXPECT_EQ(w.verdict.result, 0);
    EXPECT_FALSE(w.verdict.optimum);
    EXPECT_EQ(w.pivots, 0);
    ASSERT_EQ(w.verdict.messages.size(), 1);
    EXPECT_TRUE(w.verdict.messages[0].startsWith(QStringLiteral("Hesaplama sayısal olarak sonuçlandırılamadı...")))
        << w.verdict.messages[0].toStdString();
}
