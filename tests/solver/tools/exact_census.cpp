// The exact stage's work and processor time over generated problems of the kinds that once left it
// walking without end: two nutrient rows one unit of the last decimal apart with limits through a
// random mix, contents from 1e-3 to 1e4, ratios over divisors only ingredients out of stock hold.
// Per kind and size: the problems drawn, those without a verdict within the deadline (the progress
// dialog's stop is pressed then), those whose proof took over 100 ms, the slowest proof, the most
// rational pivots, and the rational pivots and processor time of all the proofs together. Run it by hand from a Release build:
//
//     exact_census [problems per kind and size, 200] [deadline in seconds, 20] [first seed, 1000]
//
// The slowest proof of each kind and size is told with its work: rational pivots, factorizations and
// steps of the guide.

#include "degenerate_problems.h"
#include "solver_fixture.h"

#include "platform/message_sink.h"
#include "problem/open_problem.h"
#include "solver/exact_basis.h"
#include "solver/ky_optimizer.h"
#include "solver/progress_sink.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace vexo;
using namespace vexo::test;

namespace {

class QuietMessages : public MessageSink
{
public:
    MessageAnswer show(const MessageRequest &) override { return MessageAnswer::Ok; }
    void tones(const QList<Tone> &) override {}
};

std::chrono::steady_clock::time_point g_start;
double g_deadline = 20.0;

// Presses "Durdur" once the solve has run past the deadline.
class DeadlineProgress : public ProgressSink
{
public:
    void open() override {}
    bool LDURDUR() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count() > g_deadline;
    }
    void COUNTER() override {}
    void close() override {}
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const unsigned drawn = argc > 1 ? unsigned(std::max(1, std::atoi(argv[1]))) : 200u;
    if (argc > 2)
        g_deadline = std::atof(argv[2]);
    const unsigned firstSeed = argc > 3 ? unsigned(std::max(0, std::atoi(argv[3]))) : 1000u;
    QuietMessages quiet;
    setMessageSink(&quiet);
    setProgressFactory([](QWidget *) { return std::make_unique<DeadlineProgress>(); });
    const std::pair<std::string, std::function<FeedProblem(unsigned, const RandomShape &)>> kinds[] = {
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
    const RandomShape shapes[] = {{28, 34, true}, {40, 20, true}, {77, 44, true}, {85, 60, true}};
    for (const auto &[kind, make] : kinds) {
        for (const RandomShape &shape : shapes) {
            double slowest = 0.0;
            long mostPivots = 0, allPivots = 0;
            double allSeconds = 0.0;
            unsigned slowestSeed = 0;
            ExactWork slowestWork;
            int noVerdict = 0, over100 = 0, infeasible = 0;
            for (unsigned seed = firstSeed; seed < firstSeed + drawn; ++seed) {
                make(seed, shape).install();
                const ExactWork before = exactWorkSoFar();
                g_start = std::chrono::steady_clock::now();
                KY_OPTIMIZER solver;
                const SolveRun run = solveShown(solver, SolveRequest{openProblem()});
                const ExactWork after = exactWorkSoFar();
                if (run.outcome != SolveOutcome::Optimum && run.outcome != SolveOutcome::Infeasible) {
                    ++noVerdict;
                    continue;
                }
                infeasible += run.outcome == SolveOutcome::Infeasible;
                const double seconds = after.processorSeconds - before.processorSeconds;
                over100 += seconds > 0.1;
                mostPivots = std::max(mostPivots, after.pivots - before.pivots);
                allPivots += after.pivots - before.pivots;
                allSeconds += seconds;
                if (seconds > slowest) {
                    slowest = seconds;
                    slowestSeed = seed;
                    slowestWork.pivots = after.pivots - before.pivots;
                    slowestWork.factorisations = after.factorisations - before.factorisations;
                    slowestWork.guideSteps = after.guideSteps - before.guideSteps;
                }
            }
            std::printf("%s %d x %d: %u drawn (%d infeasible), %d without a verdict in %.0f s, %d proofs over 100 ms, "
                        "slowest %.1f ms (seed %u: %ld rational pivots, %ld factorizations, %ld guide steps), "
                        "at most %ld rational pivots; in all %ld rational pivots, %.0f ms\n",
                        kind.c_str(), shape.ingredients, shape.nutrients, drawn, infeasible, noVerdict, g_deadline,
                        over100, 1e3 * slowest, slowestSeed, slowestWork.pivots, slowestWork.factorisations,
                        slowestWork.guideSteps, mostPivots, allPivots, 1e3 * allSeconds);
            std::fflush(stdout);
        }
    }
    setProgressFactory({});
    setMessageSink(nullptr);
    openProblem().reset();
    return 0;
}
