// The floating-point loop leaves a vertex where many rows sit at 0, and hands its basis over once its
// cost stops falling, well before its cap: dozens of ratio rows start at 0 on their limits, and pivot
// after pivot there moved nothing (21,846 to 38,656 pivots on the problems below; on others of the
// kind the cap, 82,401 pivots and over a second). The exact stage decides from the basis handed over,
// with the verdict GLPK's rational solver finds.

#include "degenerate_problems.h"
#include "glpk_oracle.h"
#include "scripted_messages.h"
#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "solver/exact_basis.h"
#include "solver/ky_optimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

using namespace vexo;
using namespace vexo::test;

namespace {

struct StallCase
{
    std::string name;
    std::function<FeedProblem()> make;
};

} // namespace

TEST(LoopProgress, ALoopThatStopsFallingHandsOverWellBeforeItsCapAndTheVerdictStands)
{
    const RandomShape shape{72, 51, true};
    const StallCase cases[] = {
        {"no formula, 60 held ratios", [&] { return heldRatiosProblem(31, shape, 60, true); }},
        {"no formula, 60 held ratios, another seed", [&] { return heldRatiosProblem(46, shape, 60, true); }},
        {"nearly dependent rows, 60 held ratios",
         [&] { return withNearlyDependentRows(heldRatiosProblem(12, shape, 60, false), 12); }},
    };
    for (const StallCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.make().install();
        const std::optional<RationalVerdict> exact = glpkRationalOracle();
        ASSERT_TRUE(exact);
        ScriptedMessages messages;
        KY_OPTIMIZER s;
        const ExactWork before = exactWorkSoFar();
        const SolveRun run = solveShown(s, SolveRequest{openProblem()});
        const ExactWork after = exactWorkSoFar();
        EXPECT_EQ(run.outcome, exact->optimum ? SolveOutcome::Optimum : SolveOutcome::Infeasible);
        if (exact->optimum) {
            EXPECT_NEAR(s.costSum(), exact->cost, 1e-9 * (1.0 + std::fabs(exact->cost)));
        }
        // The cap is 100 pivots per row and column and 10,000 more; the window of pivots without a
        // fall is the smallest index's wait (two per row here) and one pivot per row and column.
        const long rowsAndColumns = long(s.tableau().rows()) + s.tableau().columns();
        EXPECT_GT(s.loopIterations(), 0);
        EXPECT_LE(s.loopIterations(), 2 * rowsAndColumns)
            << s.tableau().rows() << " rows, " << s.tableau().columns() << " columns";
        // The values at 0 raised apart, the loop leaves that vertex and hands over a basis the exact
        // stage proves at once; handed over from the vertex itself, its guide took 430 to 565 steps.
        EXPECT_LE(after.guideSteps - before.guideSteps, 25);
    }
}
