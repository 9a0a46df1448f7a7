// The solve as a call: run() shows nothing and returns its outcome, its messages and its results;
// the windows' constructor shows those messages, and report mode writes nothing before deliver().

#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "scripted_messages.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace vexo;
using namespace vexo::test;

namespace {

// Three stocked, priced ingredients with the weight fixed at 1 and an HP minimum of 18: the
// refusal cases break one part of it, and the other tests solve it as it is.
FeedProblem smallFeed()
{
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{"ARPA", 10.0, {}, {}, {}}, IngredientSpec{"MISIR", 12.0, {}, {}, {}},
                      IngredientSpec{"SOYA", 30.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"}, NutrientSpec{"HP", {}, 18.0, {}}};
    fp.content = {{1, 1, 1}, {11, 9, 44}};
    return fp;
}

// One problem the solve must refuse, how the message it returns must begin, and whether the
// window's box must be shown over its owner.
struct Refusal
{
    const char *what;
    FeedProblem problem;
    const char *textStart;
    bool overOwner;
};

// Each case breaks smallFeed in one way: two of the three ingredients out of stock, two prices
// removed, or the weight's fixed value and HP's minimum both dropped so that no nutrient limit is
// left. Only the stock message is expected without an owner.
std::vector<Refusal> refusals()
{
    FeedProblem noStock = smallFeed();
    noStock.ingredients[0].stock = false;
    noStock.ingredients[1].stock = false;
    FeedProblem noPrice = smallFeed();
    noPrice.ingredients[0].price.reset();
    noPrice.ingredients[2].price.reset();
    FeedProblem noLimit = smallFeed();
    noLimit.nutrients[0].fix.reset();
    noLimit.nutrients[1].min.reset();
    return {
        {"stock", noStock, "Çözüm için en az iki yem maddesi stokta bulunmalı...", false},
        {"price", noPrice, "Yem maddelerine fiyat verilmedi...", true},
        {"limit", noLimit, "Hiç besin maddesi sınırı verilmedi...", true},
    };
}

} // namespace

TEST(SolveCall, RefusalsComeBackAsMessagesThatTheWindowsSolveShows)
{
    for (const Refusal &c : refusals()) {
        SCOPED_TRACE(c.what);
        ScriptedMessages messages;
        ProgressScope progress;
        c.problem.install();
        // Read before either solve so that both the plain call and the windows' solve can be
        // checked to leave the count of solves unchanged.
        const int solves = openProblem().NCOZUMSAYISI;

        // The plain call must show no box, play no tone and open no progress; everything comes
        // back in the returned run.
        const SolveRun run = solveProblem(SolveRequest{});
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_TRUE(messages.toneLog().isEmpty());
        EXPECT_EQ(run.outcome, SolveOutcome::Refused);
        EXPECT_FALSE(run.deliverable);
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.ingredients.isEmpty());
        EXPECT_EQ(progress.log.opened, 0);
        ASSERT_EQ(run.messages.size(), 1);
        const SolveMessage &m = run.messages.front();
        EXPECT_EQ(m.caption, QStringLiteral("Hata..."));
        EXPECT_TRUE(m.text.startsWith(QString::fromUtf8(c.textStart))) << m.text.toStdString();
        EXPECT_EQ(m.icon, unsigned(MB_ICONSTOP));
        EXPECT_TRUE(m.tone);
        EXPECT_EQ(m.overOwner, c.overOwner);

        // The windows' solve shows the same box, after the error tone, over its window where the
        // message belongs to it.
        QWidget owner;
        // Building this solver runs the solve again and shows the returned message through the
        // scripted boxes, so exactly one box and one tone are logged.
        KY_OPTIMIZER shown(&owner, true);
        EXPECT_EQ(shown.RESULT(), 0);
        ASSERT_EQ(messages.shown().size(), 1);
        const MessageRequest &box = messages.shown().front();
        EXPECT_EQ(box.caption, m.caption);
        EXPECT_EQ(box.text, m.text);
        EXPECT_EQ(box.style, unsigned(MB_ICONSTOP | MB_OK));
        // Where the message does not belong over its window, the box has no owner even though one
        // was passed to the solver.
        EXPECT_EQ(box.owner.data(), c.overOwner ? &owner : nullptr);
        EXPECT_EQ(messages.toneLog().size(), 1);
        EXPECT_EQ(openProblem().NCOZUMSAYISI, solves);
    }
}

// A default request both solves and delivers. Progress opens and closes once, the solve count
// rises by one, and the returned tables equal the solver's own result rows.
TEST(SolveCall, AutomaticRunDeliversAndReturnsTheResultTables)
{
    ScriptedMessages messages;
    ProgressScope progress;
    smallFeed().install();
    const OpenProblem &p = openProblem();
    const int solves = p.NCOZUMSAYISI;
    KY_OPTIMIZER solver;
    const SolveRun run = solver.run(SolveRequest{});
    EXPECT_EQ(run.outcome, SolveOutcome::Optimum);
    EXPECT_TRUE(run.deliverable);
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.optimum);
    EXPECT_EQ(run.iterations, solver.iterations());
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(progress.log.opened, 1);
    EXPECT_EQ(progress.log.closed, 1);
    EXPECT_EQ(p.NCOZUMSAYISI, solves + 1);
    ASSERT_EQ(run.ingredients.size(), 3);
    EXPECT_EQ(run.ingredients, solver.ownResults(ResultRows::Ingredients));
    EXPECT_EQ(run.nutrients, solver.ownResults(ResultRows::Nutrients));
    EXPECT_EQ(run.nutrients.size(), 2);
    EXPECT_TRUE(run.ratios.isEmpty());
    EXPECT_TRUE(run.groups.isEmpty());
    // The write-back check: each ingredient's solved amount in the problem's list equals the first
    // cell of its result row.
    for (qsizetype j = 0; j < run.ingredients.size(); ++j)
        EXPECT_EQ(p.AYMLIST.at(j).value(YMACOZUM), run.ingredients.at(j).value(0)) << j;
    // A solver runs once.
    const SolveRun again = solver.run(SolveRequest{});
    // A second run on the same solver returns result 0 and counts no further solve.
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(p.NCOZUMSAYISI, solves + 1);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(SolveCall, ReportModeWritesNothingBeforeDeliver)
{
    ScriptedMessages messages;
    smallFeed().install();
    const OpenProblem &p = openProblem();
    const RowList ingredients = p.AYMLIST;
    const int solves = p.NCOZUMSAYISI;
    KY_OPTIMIZER solver;
    // A request built with false runs in report mode. The run reaches the optimum and can be
    // delivered, yet it returns result 0 and no tables, and it leaves the list and the count as
    // they were.
    const SolveRun run = solver.run(SolveRequest{false});
    EXPECT_EQ(run.outcome, SolveOutcome::Optimum);
    EXPECT_TRUE(run.deliverable);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.ingredients.isEmpty());
    EXPECT_EQ(solver.RESULT(), 0);
    EXPECT_EQ(p.AYMLIST, ingredients);
    EXPECT_EQ(p.NCOZUMSAYISI, solves);

    // deliver() returns no messages here, writes the results back and counts the solve; calling it
    // again changes neither the count nor the list.
    EXPECT_TRUE(solver.deliver().isEmpty());
    EXPECT_EQ(solver.RESULT(), 1);
    EXPECT_EQ(p.NCOZUMSAYISI, solves + 1);
    EXPECT_NE(p.AYMLIST, ingredients);
    // Delivered once.
    const RowList delivered = p.AYMLIST;
    solver.deliver();
    EXPECT_EQ(p.NCOZUMSAYISI, solves + 1);
    EXPECT_EQ(p.AYMLIST, delivered);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(SolveCall, NothingToDeliverAfterAStop)
{
    ScriptedMessages messages;
    ProgressScope progress;
    // The progress log asks to stop after one count, so the run ends Stopped with no messages. A
    // later deliver() then writes nothing, and the result stays 0.
    progress.log.stopAfterCounts = 1;
    smallFeed().install();
    const int solves = openProblem().NCOZUMSAYISI;
    KY_OPTIMIZER solver;
    const SolveRun run = solver.run(SolveRequest{false});
    EXPECT_EQ(run.outcome, SolveOutcome::Stopped);
    EXPECT_FALSE(run.deliverable);
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_TRUE(solver.deliver().isEmpty());
    EXPECT_EQ(solver.RESULT(), 0);
    EXPECT_EQ(openProblem().NCOZUMSAYISI, solves);
}
