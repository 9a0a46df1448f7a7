// Problems whose limits hold many columns at 0 at once: a ratio whose divisor is a nutrient held only
// by ingredients at a maximum of 0 (its contents not filled in yet), and a group fixed at 0 (a group
// switched off). Phase one may end at an all but singular basis there; the verdict must still be the
// one GLPK finds, an infeasible problem delivered with its report, not "could not settle".

#include "degenerate_problems.h"
#include "glpk_oracle.h"
#include "solver_fixture.h"

#include "problem/number_text.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "reports/last_report.h"
#include "scripted_messages.h"
#include "solver/progress_sink.h"
#include "solver/report_data_form.h"
#include "solver/widgets/report_road.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>

using namespace vexo;
using namespace vexo::test;

namespace {

// 15 ingredients, 11 nutrients of many orders of magnitude, three ratios, the last one's divisor only
// in ingredients at a maximum of 0, a group fixed at 0: it cannot be met, and without the ratio or
// without the group neither. Phase one once ended at a basis that, rebuilt from the programme, held
// a value below 0, and the solve stopped after 102 iterations as one that could not be settled.
FeedProblem seenProblem()
{
    return zeroDivisorProblem(2151, Base::MixedScale);
}

// The installed problem: no mix meets its limits (GLPK, also in rational arithmetic), and the solve
// says so and delivers the mix it ended on, with no message.
void expectDeliveredAsInfeasible()
{
    const OracleResult o = glpkOracle(false);
    EXPECT_FALSE(o.optimum);
    EXPECT_FALSE(glpkOracle(true).optimum);
    const SolveVerdict v = solveInstalled();
    EXPECT_EQ(v.result, 1);
    EXPECT_EQ(v.outcome, SolveOutcome::Infeasible);
    EXPECT_FALSE(v.optimum);
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'\n').toStdString();
    EXPECT_EQ(v.shares.size(), o.columnOf.size());
}

} // namespace

TEST(PhaseOneVerdict, ZeroDivisorRatioWithAGroupSwitchedOffIsInfeasible)
{
    const FeedProblem fp = seenProblem();
    // The problem is what the description says.
    ASSERT_EQ(fp.ingredients.size(), 15);
    ASSERT_EQ(fp.nutrients.size(), 11);
    ASSERT_EQ(fp.ratios.size(), 3);
    ASSERT_TRUE(fp.groups.last().fix && *fp.groups.last().fix == 0.0);
    {
        const QString divisor = fp.ratios.last().denominator;
        qsizetype d = 0;
        while (fp.nutrients.at(d).name != divisor)
            ++d;
        int holders = 0;
        for (qsizetype j = 0; j < fp.ingredients.size(); ++j) {
            if (fp.content[std::size_t(d)][std::size_t(j)] == 0.0)
                continue;
            ++holders;
            ASSERT_TRUE(fp.ingredients.at(j).max && *fp.ingredients.at(j).max == 0.0) << j;
        }
        ASSERT_GE(holders, 1);
    }

    // Without the ratio, without the group, and with both: no mix meets the limits (GLPK, also in
    // rational arithmetic), and the solve says so and delivers the mix it ended on.
    FeedProblem noRatio = fp;
    noRatio.ratios.removeLast();
    FeedProblem noGroup = fp;
    noGroup.groups.removeLast();
    noGroup.membership.pop_back();
    const struct
    {
        const char *what;
        const FeedProblem *problem;
    } cases[] = {{"without the ratio", &noRatio}, {"without the group", &noGroup}, {"with both", &fp}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.problem->install();
        expectDeliveredAsInfeasible();
    }
    openProblem().reset();
}

// Problems of the same kind over which phase one, started over from the starting basis, took the same
// pivots to the same all but singular corner and the solve ended as one that could not be settled.
// Another road (the smallest improving column on every pivot) settles them: GLPK's verdict, the mix
// delivered with its marks and no message.
TEST(PhaseOneVerdict, WhereTheSameRoadLeadsBackToTheCornerAnotherOneSettlesIt)
{
    for (const unsigned seed : {165u, 843u}) {
        SCOPED_TRACE(seed);
        zeroDivisorProblem(seed, Base::MixedScale).install();
        expectDeliveredAsInfeasible();
    }
    openProblem().reset();
}

// The road of the solve button with the detailed report asked for: the report is written, says that
// no optimum was found, shows the mix the solve ended on and marks its broken limits; the lists keep
// the mix with the same marks.
TEST(PhaseOneVerdict, ZeroDivisorProblemGetsItsDetailedReport)
{
    ScriptedMessages messages;
    QTemporaryDir root;
    appGlobals().CVERIKOK = root.path();
    lastReport().clear();
    installSolverDialogs();
    setProgressFactory({});
    seenProblem().install();
    const QString path = QDir(root.path()).filePath(QStringLiteral("ORANSIZ.VKD"));
    ASSERT_TRUE(DATAFILECREATE(nullptr, path));
    ASSERT_TRUE(DATAFOPEN(nullptr, path));
    setReportDataAsker([](QWidget *, ReportDataForm &form) {
        form.accept();
        return true;
    });
    const SolveRoadResult r = runInteractiveSolve(nullptr);
    setReportDataAsker({});
    setReportStep(nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().value(0).text.toStdString();
    ASSERT_EQ(r.result, 1);
    EXPECT_FALSE(r.optimum);
    EXPECT_EQ(r.status, QStringLiteral("H"));
    EXPECT_EQ(r.NRTIPI, 2); // the detailed report
    const QString report = lastReport().CSONRAPORMETNI();
    EXPECT_TRUE(QFileInfo(r.report).size() > 0) << r.report.toStdString();
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("     § ÇÖZÜM DURUMU: Optimum Çözüm Bulunamadı.").leftJustified(100)))
        << report.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("       Sınırlık ve imkanlari kontrol ediniz...").leftJustified(100)));
    EXPECT_TRUE(lines.contains(QStringLiteral("     § MEVCUT ÇÖZÜM:").leftJustified(100)));

    // The mix: each ingredient in it has its line in part a); the weight its shares add up to is the
    // weight row's value, marked where it is not the whole batch.
    const OpenProblem &p = openProblem();
    double total = 0.0;
    for (const Row &row : p.AYMLIST()) {
        const double share = Val(QString(row[YMACOZUM]).remove(u'*'));
        total += share;
        if (share > 0.0005) {
            const QString start = QString(10, u' ') + row[YMNAME].trimmed() + u' ';
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); }))
                << start.toStdString();
        }
    }
    EXPECT_GT(total, 0.0);
    const QString weight = p.ABMLIST()[0][BMACOZUM];
    EXPECT_NEAR(Val(QString(weight).remove(u'*')), total / 100.0, 1e-3) << weight.toStdString();
    EXPECT_EQ(weight.contains(u'*'), std::fabs(total - 100.0) > 0.01) << weight.toStdString();
    // Broken limits are marked in the report's table of limits and in the lists.
    const qsizetype limits = lines.indexOf(QStringLiteral("     § SINIRLIKLAR:").leftJustified(100));
    ASSERT_GT(limits, 0);
    EXPECT_TRUE(std::any_of(lines.begin() + limits, lines.end(),
                            [](const QString &l) { return l.startsWith(QStringLiteral("      *")); }))
        << report.toStdString();
    int markedInLists = 0;
    const std::pair<const RowList *, int> results[] = {
        {&p.AYMLIST(), YMACOZUM}, {&p.ABMLIST(), BMACOZUM}, {&p.ABMOLIST(), BMOACOZUM}, {&p.AYMGLIST(), YMGACOZUM}};
    for (const auto &[list, column] : results) {
        for (const Row &row : *list)
            markedInLists += row[column].contains(u'*') ? 1 : 0;
    }
    EXPECT_GE(markedInLists, 1);
    openProblem().reset();
    lastReport().clear();
    appGlobals().CVERIKOK.clear();
}

// Generated problems of the same kind: the solver's verdict is GLPK's on every one (where GLPK's two
// solvers agree), an infeasible one is delivered as such without a message, and an optimum costs what
// GLPK's does. Over contents of many orders of magnitude a run may still end as one that could not be
// settled, said so; never with a wrong verdict, and rarely.
TEST(PhaseOneVerdict, GeneratedZeroDivisorProblemsAgreeWithGlpk)
{
    struct Run
    {
        Base base;
        const char *name;
        unsigned seeds;
        int unsettledAtMost;
    };
    for (const Run run : {Run{Base::Random, "random", 2400, 0}, Run{Base::Degenerate, "degenerate", 3400, 0},
                          Run{Base::MixedScale, "mixed scale", 1000, 0}}) {
        int infeasible = 0, optimum = 0, unsettled = 0;
        for (unsigned seed = 1; seed <= run.seeds; ++seed) {
            zeroDivisorProblem(seed, run.base).install();
            const OracleResult plain = glpkOracle(false);
            if (plain.optimum != glpkOracle(true).optimum)
                continue; // a limit met to the last bit in decimal, a hair off in binary
            const SolveVerdict v = solveInstalled();
            const std::string what = std::string(run.name) + " seed " + std::to_string(seed);
            if (v.outcome == SolveOutcome::Unsettled) {
                ++unsettled;
                EXPECT_EQ(v.result, 0) << what;
                EXPECT_EQ(v.messages.size(), 1) << what;
                continue;
            }
            ASSERT_EQ(v.result, 1) << what << " outcome " << int(v.outcome);
            EXPECT_TRUE(v.messages.isEmpty()) << what;
            EXPECT_EQ(v.optimum, plain.optimum) << what << " outcome " << int(v.outcome);
            if (plain.optimum) {
                ++optimum;
                EXPECT_NEAR(v.cost, plain.cost, 1e-6 * std::max(1.0, std::fabs(plain.cost))) << what;
                EXPECT_LE(limitBreak(v.shares, plain.columnOf), 1e-7) << what;
            } else {
                ++infeasible;
                EXPECT_EQ(v.outcome, SolveOutcome::Infeasible) << what;
            }
        }
        EXPECT_LE(unsettled, run.unsettledAtMost) << run.name;
        EXPECT_GE(infeasible, int(run.seeds) / 2) << run.name;
        EXPECT_GE(optimum, int(run.seeds) / 40) << run.name;
    }
    openProblem().reset();
}

// Problems of 57 ingredients and 14 nutrients of many orders of magnitude with rows holding
// ingredients at 0, none of which can be met, that ended as ones that could not be settled. Phase one
// ended on a sound basis whose shadow prices proved it, and the rebuild that followed blurred the
// proof (388, 581); or on every road on a tableau that pivots on entries of 1e-9 had taken apart,
// where ties going to the largest entry keep it whole (320, 492); 177 took either. Each ends
// infeasible with its mix delivered.
TEST(PhaseOneVerdict, ZeroHoldingRowsOverManyScalesEndInfeasible)
{
    for (const unsigned seed : {177u, 388u, 581u, 320u, 492u}) {
        SCOPED_TRACE(seed);
        zeroDivisorProblem(seed, Base::MixedScale, RandomShape{57, 14, true}).install();
        expectDeliveredAsInfeasible();
    }
    openProblem().reset();
}
