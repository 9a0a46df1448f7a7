// The solve without a window (the solve driver's road: the file opened, loaded and solved) with each
// read of the open and the load failing once (EIO), as a USB stick or a network share refuses one read
// and answers the next: the solve gives the optimum of the whole feed problem, or the load refuses
// with words naming the file and the cause and nothing is solved. Never the optimum of a part.
#include "feed_file.h"
#include "problem_fixture.h"

#include "platform/posix_io.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_loader.h"
#include "read_faults.h"
#include "scripted_messages.h"
#include "solver/ky_optimizer.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

struct HeadlessSolve
{
    bool loaded = false;
    bool optimum = false;
    double cost = 0.0;
    QStringList ingredients;
    QStringList shown;
};

HeadlessSolve solveFile(const QString &path)
{
    HeadlessSolve out;
    test::ScriptedMessages messages;
    OpenProblem &p = openProblem();
    p.reset();
    out.loaded = DATAFOPEN(nullptr, path) && AKTPRODIZOLUSTUR(nullptr);
    if (out.loaded) {
        KY_OPTIMIZER solver;
        const SolveRun run = solveShown(solver, SolveRequest{p});
        out.optimum = run.optimum;
        out.cost = p.NMALIYET();
        out.ingredients = p.AYMADLARI();
    }
    for (const MessageRequest &m : messages.shown())
        out.shown << m.text;
    p.reset();
    return out;
}

} // namespace

TEST(SolveReadFaults, ASolveAfterAFailedReadIsOfTheWholeProblemOrNone)
{
    test::ProblemEnvironment env;
    const QString path = env.path("KARMA.VKD");
    test::writeProblemFile(path, test::feedFileRecords());
    const QByteArray file = test::fileBytes(path);
    HeadlessSolve run;
    const qint64 reads = test::readsOf([] {}, [&] { run = solveFile(path); });
    const HeadlessSolve undisturbed = run;
    ASSERT_TRUE(undisturbed.optimum) << undisturbed.shown.join(u'\n').toStdString();
    EXPECT_EQ(undisturbed.ingredients, test::feedIngredients());
    qint64 refusals = 0;
    test::eachReadFailing(reads, [] {}, [&] { run = solveFile(path); }, [&](qint64 read) {
        SCOPED_TRACE(test::readTrace(read));
        EXPECT_EQ(test::fileBytes(path), file);
        if (run.loaded) {
            EXPECT_EQ(run.ingredients, undisturbed.ingredients);
            EXPECT_EQ(run.optimum, undisturbed.optimum);
            EXPECT_EQ(run.cost, undisturbed.cost);
            return;
        }
        ++refusals;
        EXPECT_TRUE(test::toldWithReadCause(run.shown, QStringLiteral("KARMA.VKD"))) << run.shown.join(u'\n').toStdString();
    });
    EXPECT_GT(refusals, 0);
    std::printf("headless solve: %lld reads, %lld refused, cost %.3f\n", static_cast<long long>(reads),
                static_cast<long long>(refusals), undisturbed.cost);
}
