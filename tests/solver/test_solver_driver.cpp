// The driver: refusals, the stop button, the report step, the progress counter, the guards, and the
// solve as a call (run() shows nothing, writes nothing and returns its outcome and messages; only
// deliver() writes into the problem).

#include "degenerate_problems.h"
#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "scripted_messages.h"
#include "solver/report_step.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>

#include <sys/resource.h>

using namespace vexo;
using namespace vexo::test;

namespace {

// Three ingredients, weight fixed at 1, one protein minimum: a few iterations.
FeedProblem smallFeed()
{
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{"ARPA", 10.0, {}, {}, {}}, IngredientSpec{"MISIR", 12.0, {}, {}, {}},
                      IngredientSpec{"SOYA", 30.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"}, NutrientSpec{"HP", {}, 18.0, {}}};
    fp.content = {{1, 1, 1}, {11, 9, 44}};
    return fp;
}

struct ListsSnapshot
{
    RowList ym, bm, bmo, ymg;
    double cost;
    int solves;
    explicit ListsSnapshot(const OpenProblem &p)
        : ym(p.AYMLIST()), bm(p.ABMLIST()), bmo(p.ABMOLIST()), ymg(p.AYMGLIST()), cost(p.NMALIYET()), solves(p.NCOZUMSAYISI())
    {
    }
    bool operator==(const ListsSnapshot &o) const
    {
        return ym == o.ym && bm == o.bm && bmo == o.bmo && ymg == o.ymg && cost == o.cost && solves == o.solves;
    }
};

class RecordingReport : public ReportStep
{
public:
    bool confirm = true;
    unsigned short type = 1;
    bool written = true;
    int asked = 0, summaries = 0, details = 0;
    std::optional<ReportData> PARMGIR(OpenProblem &) override
    {
        ++asked;
        if (!confirm)
            return std::nullopt;
        ReportData data;
        data.kind = type;
        data.format = 2;
        return data;
    }
    bool SONUCOZET(const KY_OPTIMIZER &, const ReportData &) override { return ++summaries, written; }
    bool SONUCDOSYA(const KY_OPTIMIZER &, const ReportData &) override { return ++details, written; }
};

} // namespace

TEST(SolverDriver, StopButtonLeavesTheListsUntouched)
{
    ScriptedMessages messages;
    ProgressScope progress;
    progress.log.stopAfterCounts = 1;
    smallFeed().install();
    openProblem().CCOZUMDURUMU = "E";
    const ListsSnapshot before(openProblem());
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    EXPECT_EQ(s.RESULT(), 0);
    EXPECT_FALSE(s.LOPTI_);
    EXPECT_EQ(s.outcome(), SolveOutcome::Stopped);
    EXPECT_EQ(openProblem().CCOZUMDURUMU, "H");
    EXPECT_TRUE(ListsSnapshot(openProblem()) == before);
    EXPECT_TRUE(s.AAUTOYM_.isEmpty());
    EXPECT_EQ(progress.log.opened, 1);
    EXPECT_EQ(progress.log.closed, 1);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(SolverDriver, ProgressCountsEverySecondIterationAcrossSolves)
{
    ScriptedMessages messages;
    ProgressScope progress;
    // The worked example runs four passes; with one more nutrient limit that never binds, an odd
    // number makes the process-wide counter carry over into the next solve.
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{"ARPA", 10.0, {}, {}, {}}, IngredientSpec{"SOYA", 30.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{"HP", {}, 20.0, {}}};
    fp.content = {{8.0, 44.0}};
    fp.install();
    long passes = 0;
    int counts[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
        const int before = progress.log.counted;
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        passes += s.iterations();
        counts[round] = progress.log.counted - before;
    }
    EXPECT_EQ(counts[0] + counts[1], int(passes / 2));
    // With the weight fixed as well the problem takes five passes. A solve of an odd number of
    // passes leaves the counter half-way, whatever it started from: the next solve of the same
    // problem shows one count more or one less, and the two together count every second pass. A
    // counter that started afresh with every solve would show the same count twice, one short.
    fp.nutrients.append(NutrientSpec{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"});
    fp.content.push_back({1.0, 1.0});
    fp.install();
    int odd[2] = {0, 0};
    long oddPasses[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
        const int before = progress.log.counted;
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        oddPasses[round] = s.iterations();
        odd[round] = progress.log.counted - before;
    }
    ASSERT_EQ(oddPasses[0], 5);
    ASSERT_EQ(oddPasses[1], 5);
    EXPECT_EQ(std::abs(odd[0] - odd[1]), 1);
    EXPECT_EQ(odd[0] + odd[1], 5);
}

TEST(SolverDriver, RefusesFewerThanTwoIngredientsInStock)
{
    ScriptedMessages messages;
    FeedProblem fp = smallFeed();
    fp.ingredients[0].stock = false;
    fp.ingredients[1].stock = false;
    fp.install();
    const ListsSnapshot before(openProblem());
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    EXPECT_EQ(s.RESULT(), 0);
    EXPECT_FALSE(s.LOPTI_);
    EXPECT_EQ(s.outcome(), SolveOutcome::Refused);
    EXPECT_EQ(openProblem().CCOZUMDURUMU, "H");
    EXPECT_TRUE(ListsSnapshot(openProblem()) == before);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, "Çözüm için en az iki yem maddesi stokta bulunmalı...");
    EXPECT_EQ(messages.shown()[0].caption, "Hata...");
    EXPECT_EQ(messages.shown()[0].owner, nullptr);
    ASSERT_EQ(messages.toneLog().size(), 1);
}

TEST(SolverDriver, RefusesFewerThanTwoPricedIngredients)
{
    ScriptedMessages messages;
    FeedProblem fp = smallFeed();
    fp.ingredients[1].price.reset();
    fp.ingredients[2].price.reset();
    fp.install();
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    EXPECT_EQ(s.RESULT(), 0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text,
              "Yem maddelerine fiyat verilmedi...\n\n"
              "NOT: VEXO_Zud 2.6 çözümleri En Düşük Maliyetli olarak yürütmektedir.\n"
              "Bir çözüm elde edebilmek için, en az iki yem maddesine fiyat verilmelidir.\n"
              "Fiyat verilmeyen diğer yem maddeleri ise hesaplamaya girmez ve sonuç\n"
              "raporunda yer almazlar.");
    EXPECT_EQ(messages.shown()[0].caption, "Hata...");
    EXPECT_EQ(messages.toneLog().size(), 1);
    EXPECT_EQ(openProblem().CCOZUMDURUMU, "H");
}

TEST(SolverDriver, OutOfStockAndUnpricedIngredientsAreLeftOutQuietly)
{
    ScriptedMessages messages;
    FeedProblem fp = smallFeed();
    fp.ingredients.append(IngredientSpec{"KEPEK", 1.0, {}, {}, {}, false});
    fp.ingredients.append(IngredientSpec{"MELAS", {}, {}, {}, {}});
    fp.ingredients.append(IngredientSpec{"BEDAVA", 0.0, {}, {}, {}}); // a price of 0 keeps it
    for (auto &row : fp.content)
        row.insert(row.end(), {row[0], row[0], 1.0});
    fp.content[1][3] = 80; // the cheap one would be chosen if it took part
    fp.content[1][4] = 80;
    fp.install();
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    EXPECT_EQ(s.RESULT(), 1);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(s.AYMADI(), (QStringList{"ARPA", "MISIR", "SOYA", "BEDAVA"}));
    EXPECT_EQ(s.AAUTOYM_.size(), 4);
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMLIST()[3][YMACOZUM], "           ");
    EXPECT_EQ(p.AYMLIST()[3][YMAZFIAT], "           ");
    EXPECT_EQ(p.AYMLIST()[4][YMACOZUM], "           ");
}

TEST(SolverDriver, RefusesAProblemWithoutAnyNutrientLimit)
{
    ScriptedMessages messages;
    FeedProblem fp = smallFeed();
    fp.nutrients[0].fix.reset();
    fp.nutrients[1].min.reset();
    fp.install();
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    EXPECT_EQ(s.RESULT(), 0);
    EXPECT_EQ(s.outcome(), SolveOutcome::Refused);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("Hiç besin maddesi sınırı verilmedi...\n\nNOT: Bir hesap"));
    EXPECT_TRUE(messages.shown()[0].text.endsWith("hesaplamada dikkate alınmazlar."));
    EXPECT_EQ(messages.toneLog().size(), 1);

    // A problem without any nutrient at all is refused the same way.
    messages.clear();
    fp.nutrients.clear();
    fp.content.clear();
    fp.install();
    KY_OPTIMIZER none;
    solveShown(none, SolveRequest{openProblem()});
    EXPECT_EQ(none.RESULT(), 0);
    EXPECT_EQ(none.outcome(), SolveOutcome::Refused);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("Hiç besin maddesi sınırı verilmedi..."));
}

TEST(SolverDriver, InteractiveModeHandsOverToTheReportStep)
{
    ScriptedMessages messages;
    RecordingReport report;
    setReportStep(&report);
    smallFeed().install();
    {
        // Cancelled report data: nothing delivered, the lists keep what they had, status untouched.
        report.confirm = false;
        openProblem().CCOZUMDURUMU = "E";
        const ListsSnapshot before(openProblem());
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem(), false});
        EXPECT_EQ(s.RESULT(), 0);
        EXPECT_TRUE(s.LOPTI_);
        EXPECT_TRUE(ListsSnapshot(openProblem()) == before);
        EXPECT_EQ(openProblem().CCOZUMDURUMU, "E");
    }
    {
        report.confirm = true;
        report.type = 1;
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem(), false});
        EXPECT_EQ(s.RESULT(), 1);
        EXPECT_EQ(report.summaries, 1);
        EXPECT_EQ(openProblem().NCOZUMSAYISI(), 1);
    }
    {
        // The report cannot be written: RESULT 0, although the lists hold the results.
        report.type = 2;
        report.written = false;
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem(), false});
        EXPECT_EQ(s.RESULT(), 0);
        EXPECT_EQ(report.details, 1);
        EXPECT_EQ(openProblem().NCOZUMSAYISI(), 2);
    }
    setReportStep(nullptr);
    {
        // Without a report step an interactive solve delivers nothing.
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem(), false});
        EXPECT_EQ(s.RESULT(), 0);
        EXPECT_EQ(openProblem().NCOZUMSAYISI(), 2);
    }
}

TEST(SolverDriver, IterationCapHandsItsBasisToTheExactStage)
{
    // The floating-point stage's cap is no verdict: the basis it reached goes on to the exact stage,
    // which ends with the optimum an uncapped run finds, and delivers it.
    ScriptedMessages messages;
    smallFeed().install();
    const SolveVerdict uncapped = solveInstalled();
    ASSERT_TRUE(uncapped.optimum);
    smallFeed().install();
    const SimplexLimits saved = simplexLimits();
    simplexLimits().iterationCap = 2;
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    simplexLimits() = saved;
    EXPECT_EQ(s.RESULT(), 1);
    EXPECT_EQ(s.outcome(), SolveOutcome::Optimum);
    EXPECT_TRUE(s.LOPTI_);
    EXPECT_EQ(s.costSum(), uncapped.cost);
    EXPECT_EQ(openProblem().CCOZUMDURUMU, "E");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(SolverDriver, TableauAboveTheMemoryCapIsRefusedWithAMessage)
{
    ScriptedMessages messages;
    smallFeed().install();
    // The size of the tableau the solver builds for this problem, every column of every row.
    unsigned long long built = 0;
    KY_OPTIMIZER::setObserver([&](const SimplexTableau &t, SolveEvent e) {
        if (e == SolveEvent::Built)
            built = static_cast<unsigned long long>(t.rows()) * static_cast<unsigned long long>(t.columns()) * 8;
    });
    {
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_EQ(s.RESULT(), 1);
    }
    KY_OPTIMIZER::setObserver(nullptr);
    ASSERT_GT(built, 0u);
    const SimplexLimits saved = simplexLimits();
    struct Case
    {
        unsigned long long cap;
        bool solved;
    };
    for (const Case c : {Case{built, true}, Case{built - 1, false}}) {
        SCOPED_TRACE(c.cap);
        smallFeed().install();
        const ListsSnapshot before(openProblem());
        simplexLimits().tableauBytesCap = c.cap;
        ScriptedMessages shown;
        ProgressScope progress;
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        EXPECT_EQ(s.RESULT(), c.solved ? 1 : 0);
        EXPECT_EQ(progress.log.opened, c.solved ? 1 : 0);
        ASSERT_EQ(shown.shown().size(), c.solved ? 0 : 1);
        if (!c.solved) {
            EXPECT_TRUE(shown.shown()[0].text.startsWith("Problem çözülemeyecek kadar büyük..."));
            EXPECT_EQ(s.outcome(), SolveOutcome::Refused);
            EXPECT_EQ(openProblem().CCOZUMDURUMU, "H");
            EXPECT_TRUE(ListsSnapshot(openProblem()) == before);
        }
    }
    simplexLimits() = saved;
}

TEST(SolverDriver, ProblemNeedingMoreThanAGigabyteIsRefusedBeforeItIsBuilt)
{
    // 9,000 minimum rows over two ingredients: about 9,000 rows of 18,000 columns, 1.3 GB.
    ScriptedMessages messages;
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{"ARPA", 10.0, {}, {}, {}}, IngredientSpec{"SOYA", 30.0, {}, {}, {}}};
    for (int k = 0; k < 9000; ++k) {
        fp.nutrients.append(NutrientSpec{QStringLiteral("B%1").arg(k), {}, 1.0, {}});
        fp.content.push_back({2.0, 3.0});
    }
    fp.install();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(s.RESULT(), 0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains("9002 satır ve 18006 sütundan oluşacak ve 1237 MB"))
        << messages.shown()[0].text.toStdString();
    // Nothing near the tableau's size was taken (the peak would have grown by a gigabyte).
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256L * 1024);
    openProblem().reset();
}

TEST(SolverDriver, UnboundedCostIsNotReportedAsAnOptimum)
{
    // A negative price and nothing that bounds the mix: the cost can fall without end.
    ScriptedMessages messages;
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{"A", -5.0, {}, {}, {}}, IngredientSpec{"B", 10.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{"N", {}, 1.0, {}}};
    fp.content = {{1, 1}};
    fp.install();
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    EXPECT_EQ(s.RESULT(), 1);
    EXPECT_FALSE(s.LOPTI_);
    EXPECT_EQ(s.outcome(), SolveOutcome::Unbounded);
}

namespace {

struct Refusal
{
    const char *what;
    FeedProblem problem;
    const char *textStart;
    bool overOwner;
};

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
        const int solves = openProblem().NCOZUMSAYISI();

        const SolveRun run = solveProblem(SolveRequest{openProblem()});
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
        KY_OPTIMIZER shown;
        solveShown(shown, SolveRequest{openProblem(), true, &owner});
        EXPECT_EQ(shown.RESULT(), 0);
        ASSERT_EQ(messages.shown().size(), 1);
        const MessageRequest &box = messages.shown().front();
        EXPECT_EQ(box.caption, m.caption);
        EXPECT_EQ(box.text, m.text);
        EXPECT_EQ(box.style, unsigned(MB_ICONSTOP | MB_OK));
        EXPECT_EQ(box.owner, c.overOwner ? &owner : nullptr);
        EXPECT_EQ(messages.toneLog().size(), 1);
        EXPECT_EQ(openProblem().NCOZUMSAYISI(), solves);
    }
}

TEST(SolveCall, AutomaticSolveDeliversAndReturnsTheResultTables)
{
    ScriptedMessages messages;
    ProgressScope progress;
    smallFeed().install();
    const OpenProblem &p = openProblem();
    const int solves = p.NCOZUMSAYISI();
    KY_OPTIMIZER solver;
    const SolveRun run = solveShown(solver, SolveRequest{openProblem()});
    EXPECT_EQ(run.outcome, SolveOutcome::Optimum);
    EXPECT_TRUE(run.deliverable);
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.optimum);
    EXPECT_EQ(run.iterations, solver.iterations());
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(progress.log.opened, 1);
    EXPECT_EQ(progress.log.closed, 1);
    EXPECT_EQ(p.NCOZUMSAYISI(), solves + 1);
    ASSERT_EQ(run.ingredients.size(), 3);
    EXPECT_EQ(run.ingredients, solver.ownResults(ResultRows::Ingredients));
    EXPECT_EQ(run.nutrients, solver.ownResults(ResultRows::Nutrients));
    EXPECT_EQ(run.nutrients.size(), 2);
    EXPECT_TRUE(run.ratios.isEmpty());
    EXPECT_TRUE(run.groups.isEmpty());
    for (qsizetype j = 0; j < run.ingredients.size(); ++j)
        EXPECT_EQ(p.AYMLIST().at(j).value(YMACOZUM), run.ingredients.at(j).value(0)) << j;
    // A solver runs once.
    const SolveRun again = solver.run(SolveRequest{openProblem()});
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(p.NCOZUMSAYISI(), solves + 1);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(SolveCall, ReportModeWritesNothingBeforeDeliver)
{
    ScriptedMessages messages;
    smallFeed().install();
    const OpenProblem &p = openProblem();
    const RowList ingredients = p.AYMLIST();
    const int solves = p.NCOZUMSAYISI();
    KY_OPTIMIZER solver;
    const SolveRun run = solver.run(SolveRequest{openProblem(), false});
    EXPECT_EQ(run.outcome, SolveOutcome::Optimum);
    EXPECT_TRUE(run.deliverable);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.ingredients.isEmpty());
    EXPECT_EQ(solver.RESULT(), 0);
    EXPECT_EQ(p.AYMLIST(), ingredients);
    EXPECT_EQ(p.NCOZUMSAYISI(), solves);

    EXPECT_TRUE(solver.deliver().isEmpty());
    EXPECT_EQ(solver.RESULT(), 1);
    EXPECT_EQ(p.NCOZUMSAYISI(), solves + 1);
    EXPECT_NE(p.AYMLIST(), ingredients);
    // Delivered once.
    const RowList delivered = p.AYMLIST();
    solver.deliver();
    EXPECT_EQ(p.NCOZUMSAYISI(), solves + 1);
    EXPECT_EQ(p.AYMLIST(), delivered);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(SolveCall, NothingToDeliverAfterAStop)
{
    ScriptedMessages messages;
    ProgressScope progress;
    progress.log.stopAfterCounts = 1;
    smallFeed().install();
    const int solves = openProblem().NCOZUMSAYISI();
    KY_OPTIMIZER solver;
    const SolveRun run = solver.run(SolveRequest{openProblem(), false});
    EXPECT_EQ(run.outcome, SolveOutcome::Stopped);
    EXPECT_FALSE(run.deliverable);
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_TRUE(solver.deliver().isEmpty());
    EXPECT_EQ(solver.RESULT(), 0);
    EXPECT_EQ(openProblem().NCOZUMSAYISI(), solves);
}

// The figures of an optimum are read under the progress dialog: it counts through them (and lets
// the window's events through), and "Durdur" pressed as they begin ends the solve as a stop in the
// loop does: stopped, the dialog closed once, nothing to deliver. A problem whose limits bind at one
// point, so that reading its prices takes dual pivots.
TEST(SolveCall, TheProgressDialogCountsAndStopsThroughTheFigures)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped as the figures begin" : "run to its end");
        ScriptedMessages messages;
        ProgressScope progress;
        boundAtFormulaProblem(3, RandomShape{30, 20, false}, BoundAtFormula{100, false, false, false}).install();
        const int solves = openProblem().NCOZUMSAYISI();
        int atStart = -1, atEnd = -1;
        KY_OPTIMIZER::setObserver([&](const SimplexTableau &, SolveEvent e) {
            if (e == SolveEvent::ReadingFigures) {
                atStart = progress.log.counted;
                if (stop)
                    progress.log.stopAfterCounts = progress.log.counted;
            } else if (e == SolveEvent::FiguresRead) {
                atEnd = progress.log.counted;
            }
        });
        KY_OPTIMIZER solver;
        const SolveRun run = solver.run(SolveRequest{openProblem(), true});
        KY_OPTIMIZER::setObserver(nullptr);
        EXPECT_GE(atStart, 0);
        EXPECT_EQ(progress.log.opened, 1);
        EXPECT_EQ(progress.log.closed, 1);
        if (!stop) {
            EXPECT_EQ(run.outcome, SolveOutcome::Optimum);
            EXPECT_GT(atEnd, atStart) << "the dialog did not count while the figures were read";
            continue;
        }
        EXPECT_EQ(run.outcome, SolveOutcome::Stopped);
        EXPECT_FALSE(run.deliverable);
        EXPECT_EQ(atEnd, -1);
        EXPECT_TRUE(run.messages.isEmpty());
        EXPECT_TRUE(solver.deliver().isEmpty());
        EXPECT_EQ(solver.RESULT(), 0);
        EXPECT_EQ(openProblem().NCOZUMSAYISI(), solves);
    }
    openProblem().reset();
}

// The request names the problem a solve reads and delivers into: a problem that is not the open one
// is solved from its own lists, and only its lists, costs, counter and outcome change, through its
// own change signal; the open problem hears nothing and keeps what it had.
TEST(SolveCall, TheRequestsProblemIsTheOneSolvedAndDeliveredInto)
{
    struct Case
    {
        const char *what;
        bool automatic;
        bool refused;
        const char *outcome;
        int solves;
    };
    const Case cases[] = {
        {"automatic", true, false, "E", 1},
        {"report mode, delivered", false, false, "E", 1},
        {"refused", true, true, "H", 0},
        {"refused in report mode", false, true, "H", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessages messages;
        smallFeed().install();
        OpenProblem &open = openProblem();
        open.CCOZUMDURUMU = QStringLiteral("E");
        const ListsSnapshot openBefore(open);
        int openSignals = 0;
        const QMetaObject::Connection heard =
            QObject::connect(&open, &OpenProblem::changed, [&](ProblemPart) { ++openSignals; });

        // Another problem: oats where the open one has barley, and, to be refused, two out of stock.
        FeedProblem fp = smallFeed();
        fp.ingredients[0].name = QStringLiteral("YULAF");
        if (c.refused)
            fp.ingredients[0].stock = fp.ingredients[1].stock = false;
        OpenProblem other;
        fp.installInto(other);
        ProblemParts otherChanged;
        QObject::connect(&other, &OpenProblem::changed, [&](ProblemPart part) { otherChanged |= part; });

        KY_OPTIMIZER solver;
        const SolveRun run = solver.run(SolveRequest{other, c.automatic});
        // Nothing of a run is written before its delivery, not even its outcome.
        EXPECT_EQ(other.NCOZUMSAYISI(), 0);
        EXPECT_TRUE(other.CCOZUMDURUMU.isEmpty());
        EXPECT_EQ(otherChanged, ProblemParts());
        EXPECT_TRUE(solver.deliver().isEmpty());
        EXPECT_EQ(run.outcome, c.refused ? SolveOutcome::Refused : SolveOutcome::Optimum);
        EXPECT_EQ(other.NCOZUMSAYISI(), c.solves);
        EXPECT_EQ(other.CCOZUMDURUMU, QString::fromLatin1(c.outcome));
        EXPECT_EQ(other.holdingOutcome(), QString::fromLatin1(c.outcome));
        if (!c.refused) {
            EXPECT_EQ(solver.RESULT(), 1);
            EXPECT_EQ(solver.AYMADI(), QStringList({"YULAF", "MISIR", "SOYA"}));
            EXPECT_GT(other.NMALIYET(), 0.0);
            EXPECT_TRUE(otherChanged.testFlag(ProblemPart::Ingredients));
            EXPECT_TRUE(otherChanged.testFlag(ProblemPart::Nutrients));
            const ResultTable delivered = solver.ownResults(ResultRows::Ingredients);
            ASSERT_EQ(delivered.size(), 3);
            for (qsizetype j = 0; j < delivered.size(); ++j)
                EXPECT_EQ(other.AYMLIST().at(j).value(YMACOZUM), delivered.at(j).value(0)) << j;
        } else {
            EXPECT_EQ(otherChanged, ProblemParts());
            ASSERT_EQ(run.messages.size(), 1);
        }

        // The open problem was neither read nor written.
        EXPECT_TRUE(ListsSnapshot(open) == openBefore);
        EXPECT_EQ(open.CCOZUMDURUMU, QStringLiteral("E"));
        EXPECT_EQ(openSignals, 0);
        QObject::disconnect(heard);
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

namespace {

// Everything of a problem a solve could write, compared whole.
struct WholeProblem
{
    RowList ym, bm, bmo, ymg, amat, gmat;
    QStringList ingredientNames, nutrientNames, units, groupNames, parameters;
    QList<bool> stock;
    double cost, previousCost, savedCost;
    int solves;
    QString status, holding;
    ProblemParts changed;
    explicit WholeProblem(const OpenProblem &p)
        : ym(p.AYMLIST()), bm(p.ABMLIST()), bmo(p.ABMOLIST()), ymg(p.AYMGLIST()), amat(p.AAMAT()), gmat(p.AGMAT()),
          ingredientNames(p.AYMADLARI()), nutrientNames(p.ABMADLARI()), units(p.ABMBIRIMLERI()),
          groupNames(p.AYMGADLARI()), parameters(p.APARMLIST()), stock(p.AYMSTOK()), cost(p.NMALIYET()),
          previousCost(p.NONCEKIMALIYET()), savedCost(p.NKAYITLIMALIYET()), solves(p.NCOZUMSAYISI()),
          status(p.CCOZUMDURUMU), holding(p.holdingOutcome()), changed(p.changedParts())
    {
    }
    bool operator==(const WholeProblem &) const = default;
};

} // namespace

// run() writes nothing into the problem, whatever it comes to and in either mode: every list, the
// parameters, the costs, the counter and the outcome stay as they were, and no change is told.
// deliver() then writes what the run came to: of a judged run the results, the costs, the counter and
// its outcome, and nothing it read; of a run without results the outcome "H" alone.
TEST(SolveCall, RunWritesNothingUntilDeliver)
{
    FeedProblem refused = smallFeed();
    refused.ingredients[0].stock = refused.ingredients[1].stock = false;
    FeedProblem infeasible = smallFeed();
    infeasible.nutrients[1].min = 50.0; // no ingredient holds that much
    struct Case
    {
        const char *what;
        FeedProblem problem;
        bool automatic;
        int stopAfterCounts;
        SolveOutcome outcome;
    };
    const Case cases[] = {
        {"optimum, automatic", smallFeed(), true, -1, SolveOutcome::Optimum},
        {"optimum, report mode", smallFeed(), false, -1, SolveOutcome::Optimum},
        {"infeasible", infeasible, true, -1, SolveOutcome::Infeasible},
        {"refused", refused, true, -1, SolveOutcome::Refused},
        {"stopped", smallFeed(), false, 1, SolveOutcome::Stopped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessages messages;
        ProgressScope progress;
        progress.log.stopAfterCounts = c.stopAfterCounts;
        OpenProblem p;
        c.problem.installInto(p);
        p.setParameters({QStringLiteral("K"), QStringLiteral("    1000.00"), QStringLiteral("TL")});
        {
            ProblemChange change(p);
            change.lists().NMALIYET = 12.5;
            change.lists().NCOZUMSAYISI = 3;
        }
        p.recordOutcome(QStringLiteral("E"));
        int told = 0;
        QObject::connect(&p, &OpenProblem::changed, [&](ProblemPart) { ++told; });
        const WholeProblem before(p);

        KY_OPTIMIZER solver;
        const SolveRun run = solver.run(SolveRequest{p, c.automatic});
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.ingredients.isEmpty());
        EXPECT_TRUE(WholeProblem(p) == before);
        EXPECT_EQ(told, 0);

        EXPECT_TRUE(solver.deliver().isEmpty());
        const WholeProblem after(p);
        if (!run.deliverable) {
            WholeProblem expected = before;
            expected.status = expected.holding = QStringLiteral("H");
            EXPECT_TRUE(after == expected);
            EXPECT_EQ(told, 0);
            EXPECT_EQ(solver.RESULT(), 0);
            continue;
        }
        EXPECT_EQ(solver.RESULT(), 1);
        // The run's result tables went into the rows the run read, through the lists' one writer, and
        // nothing else changed.
        const WriteBackInput input{after.solves, false, before.stock, before.nutrientNames};
        WholeProblem expected = before;
        ASSERT_EQ(solver.ownResults(ResultRows::Ingredients).size(), before.ym.size());
        ASSERT_TRUE(writeBackResults(ResultRows::Ingredients, expected.ym, solver.ownResults(ResultRows::Ingredients),
                                     input).ok);
        ASSERT_TRUE(writeBackResults(ResultRows::Nutrients, expected.bm, solver.ownResults(ResultRows::Nutrients),
                                     input).ok);
        EXPECT_NE(expected.ym, before.ym);
        expected.cost = after.cost;
        expected.previousCost = 12.5;
        expected.solves = 4;
        expected.status = expected.holding = run.optimum ? QStringLiteral("E") : QStringLiteral("H");
        expected.changed = after.changed;
        EXPECT_TRUE(after == expected);
        EXPECT_NEAR(after.cost, solver.costSum(), 5e-4);
        EXPECT_GT(told, 0);
    }
}

// A list changed between the run and its delivery no longer fits the run's results: the delivery
// tells so once and leaves that list alone, rather than put one row's numbers beside another's name.
TEST(SolveCall, DeliveryLeavesAListThatNoLongerFitsTheResults)
{
    ScriptedMessages messages;
    OpenProblem p;
    smallFeed().installInto(p);
    KY_OPTIMIZER solver;
    const SolveRun run = solver.run(SolveRequest{p, false});
    ASSERT_TRUE(run.deliverable);
    RowList ingredients = p.AYMLIST();
    ingredients.append(ingredients.first());
    ingredients.last()[YMNAME] = QStringLiteral("KEPEK").leftJustified(kYmNameWidth);
    p.setRows(&ProblemLists::AYMLIST, ingredients);
    const RowList nutrients = p.ABMLIST();

    const QList<SolveMessage> told = solver.deliver();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().text, resultMismatchText());
    EXPECT_FALSE(told.first().overOwner);
    EXPECT_EQ(p.AYMLIST(), ingredients);
    EXPECT_NE(p.ABMLIST(), nutrients);
    EXPECT_EQ(p.NCOZUMSAYISI(), 1);
    EXPECT_TRUE(messages.shown().isEmpty());
}
