// Every verdict is proved in rational arithmetic from the basis the floating-point iterations leave.
// The problems in fixtures/numbers are ones the floating-point stage alone got wrong (an optimum
// dearer than the least cost, a run that could not be settled, feasible or not, minimums priced off
// their unique shadow price); each is solved by the headless driver on the detailed report's road
// and held against the truth beside it (GLPK's exact solver, its basis checked in 80 digits, and
// finite differences of the cost at two steps on both sides).

#include "degenerate_problems.h"
#include "glpk_oracle.h"
#include "quiet_file_host.h"
#include "scripted_messages.h"
#include "solver_fixture.h"
#include "source_tree.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/problem_file_commands.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

using vexo::test::sourceTree;

namespace {

const QString kFixtures = QStringLiteral("/tests/solver/fixtures/numbers/");

QJsonObject readJson(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// A writable copy of the fixture in `dir`; empty where it cannot be made.
QString copiedFixture(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QStringLiteral(".VKD"));
    if (!QFile::copy(sourceTree() + kFixtures + name + QStringLiteral(".VKD"), path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The fixture solved by the driver, from a copy in a folder of its own (a report is written beside
// it): the outcome and the unrounded cost, and with `detailed` the detailed report's road instead.
QJsonObject solveFixture(const QString &name, bool detailed)
{
    QTemporaryDir dir;
    const QString path = copiedFixture(dir, name);
    if (path.isEmpty())
        return {};
    QProcess process;
    process.start(QStringLiteral(VEXO_SOLVE_DRIVER),
                  detailed ? QStringList{QStringLiteral("--detailed"), path} : QStringList{path});
    process.waitForFinished(120000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// Both roads: the automatic solve's figures, with the detailed report's text as "report".
QJsonObject solveWithReport(const QString &name)
{
    QJsonObject out = solveFixture(name, false);
    out[QStringLiteral("report")] = solveFixture(name, true)[QStringLiteral("report")];
    return out;
}

QStringList reportLines(const QJsonObject &out)
{
    return out[QStringLiteral("report")].toString().split(u'\n');
}

// The lines of the report's table of limits.
QStringList limitLines(const QStringList &lines)
{
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const QString &l) { return l.contains(QStringLiteral("§ SINIRLIKLAR:")); });
    return at == lines.end() ? QStringList() : QStringList(at, lines.end());
}

bool toldUnsettled(const QJsonObject &out)
{
    return QJsonDocument(out[QStringLiteral("messages")].toArray()).toJson().contains("sonuçlandırılamadı");
}

// The exact optimum's cost, from the truth's "optimal at <cost>".
double truthCost(const QJsonObject &truth)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("optimal at ([0-9.]+)")).match(truth[QStringLiteral("truth")].toString());
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

} // namespace

TEST(ProvedVerdicts, FeasibleProblemsEndAtTheExactOptimum)
{
    // C1 was called optimal at 12.482, 5.6 % dearer than the least cost; U1 could not be settled.
    for (const QString &name : {QStringLiteral("C1_z0760_shrunk"), QStringLiteral("U1_z0024_shrunk")}) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject truth = readJson(sourceTree() + kFixtures + name + QStringLiteral(".truth.json"));
        const double cost = truthCost(truth);
        ASSERT_GT(cost, 0.0);
        const QJsonObject out = solveWithReport(name);
        EXPECT_EQ(out[QStringLiteral("outcome")].toString(), QStringLiteral("optimum"));
        EXPECT_EQ(out[QStringLiteral("result")].toInt(), 1);
        EXPECT_FALSE(toldUnsettled(out));
        EXPECT_NEAR(out[QStringLiteral("costSum")].toDouble(), cost, 1e-9 * cost);
        EXPECT_TRUE(out[QStringLiteral("report")].toString().contains(QStringLiteral("Çözüm Optimum.")));
        // The formula is the exact optimum's, share by share as the list shows it.
        const QJsonObject formula = truth[QStringLiteral("truth_formula_percent")].toObject();
        int compared = 0;
        for (const QJsonValue v : out[QStringLiteral("ingredients")].toArray()) {
            const QJsonObject row = v.toObject();
            const QString ingredient = row[QStringLiteral("YMNAME")].toString().trimmed();
            if (!formula.contains(ingredient))
                continue;
            ++compared;
            const double share = formula[ingredient].toDouble();
            const QString shown = row[QStringLiteral("YMACOZUM")].toString().trimmed();
            if (share == 0.0)
                EXPECT_TRUE(shown.isEmpty() || shown.toDouble() == 0.0) << ingredient.toStdString();
            else
                EXPECT_NEAR(shown.toDouble(), share, 0.0006) << ingredient.toStdString();
        }
        EXPECT_EQ(compared, formula.size());
    }
}

TEST(ProvedVerdicts, InfeasibleProblemsEndInfeasibleWithTheirBreaksMarked)
{
    // U3's maximum lies 1e-9 of its size below the least level any formula reaches; U2 ended
    // unsettled after 24,781 iterations. Both said they could not settle. V1 (two nutrient rows one
    // unit of the last decimal apart) and V2 (contents from 1e-3 to 1e4, ratios over divisors only
    // ingredients out of stock hold) gave no verdict at all, however long the user waited.
    for (const QString &name :
         {QStringLiteral("U2_z2269_infeasible_unsettled"), QStringLiteral("U3_n001_hi_inf_1e-09"),
          QStringLiteral("V1_near_dependent_rows_infeasible_28x34"),
          QStringLiteral("V2_mixed_scale_zero_divisors_infeasible_77x44")}) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject out = solveWithReport(name);
        EXPECT_EQ(out[QStringLiteral("outcome")].toString(), QStringLiteral("infeasible"));
        EXPECT_EQ(out[QStringLiteral("result")].toInt(), 1);
        EXPECT_FALSE(out[QStringLiteral("optimum")].toBool());
        EXPECT_FALSE(toldUnsettled(out));
        const QStringList lines = reportLines(out);
        EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("Optimum Çözüm Bulunamadı.")));
        const QStringList limits = limitLines(lines);
        ASSERT_FALSE(limits.isEmpty());
        EXPECT_TRUE(std::any_of(limits.begin(), limits.end(),
                                [](const QString &l) { return l.startsWith(QStringLiteral("      *")); }))
            << out[QStringLiteral("report")].toString().toStdString();
    }
}

TEST(ProvedVerdicts, UniqueShadowPricesOfMinimumsAreTheCostsChangePerUnit)
{
    // Five nutrient minimums whose price is unique (every step on both sides agrees) showed up to
    // 1.9 times their price: a basic variable at 6e-8 counted as sitting at 0 and widened the face.
    const QString name = QStringLiteral("S1_z0089_shadow_off");
    const QJsonObject truth = readJson(sourceTree() + kFixtures + name + QStringLiteral(".truth.json"));
    const QJsonObject expected = truth[QStringLiteral("lines")].toObject();
    ASSERT_EQ(expected.size(), 5);
    const QJsonObject out = solveWithReport(name);
    ASSERT_EQ(out[QStringLiteral("outcome")].toString(), QStringLiteral("optimum"));
    const QStringList limits = limitLines(reportLines(out));
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // "BM07 Alt 91.7706": the nutrient, the kind and the limit of the line.
        const QStringList key = it.key().split(u' ');
        ASSERT_EQ(key.size(), 3);
        const QRegularExpression line(QStringLiteral("^\\s+%1,\\S*\\s+%2\\s+%3\\s+\\S+\\s+(\\S+)\\s*$")
                                          .arg(QRegularExpression::escape(key[0]), key[1],
                                               QRegularExpression::escape(key[2])));
        QString shown;
        for (const QString &l : limits) {
            const QRegularExpressionMatch m = line.match(l);
            if (m.hasMatch())
                shown = m.captured(1);
        }
        const double price = it.value().toObject()[QStringLiteral("true")].toDouble();
        EXPECT_EQ(shown, QString::number(price, 'f', 4)) << it.key().toStdString();
    }
}

namespace {

// A small problem of the kind whose verdicts the floating-point stage alone got wrong: contents from
// 0.001 to 10,000 in one row, a ratio over a divisor that only ingredients held at 0 contain, a group
// fixed at 0, and a group fixed at a share over part of the ingredients. Most ratios over the empty
// divisor become minimums (a maximum or a fixed value of them holds the numerator at 0, which few
// formulas can), and the fixed share is mostly the one GLPK's optimum gives those ingredients, to
// three decimals, so that about half the problems have a formula.
vexo::test::FeedProblem zeroHoldingProblem(unsigned seed)
{
    using namespace vexo::test;
    FeedProblem fp = zeroDivisorProblem(seed, Base::MixedScale, RandomShape{9, 7, true});
    std::mt19937 rng(seed * 104729u + 3u);
    // The two ordinary ratios between contents of many orders of magnitude leave few formulas.
    fp.ratios = fp.ratios.mid(fp.ratios.size() - 1);
    RatioSpec &zero = fp.ratios.back();
    if (rng() % 3 != 0) {
        const Opt r = zero.fix ? zero.fix : zero.min ? zero.min : zero.max;
        zero = RatioSpec{zero.numerator, zero.denominator, {}, r, {}};
    }
    std::vector<double> members(std::size_t(fp.ingredients.size()), 0.0);
    for (double &m : members)
        m = rng() % 2 ? 1.0 : 0.0;
    members[rng() % members.size()] = 1.0;
    double share = double(10 + rng() % 81);
    fp.install();
    const OracleResult o = glpkOracle();
    if (o.optimum && rng() % 4 != 0) {
        double sum = 0.0;
        for (std::size_t c = 0; c < o.columnOf.size(); ++c)
            sum += members[std::size_t(o.columnOf[c])] * o.x[c];
        share = std::round(sum * 1e5) / 1e3;
    }
    fp.membership.resize(std::size_t(fp.groups.size()));
    fp.groups.append(GroupSpec{QStringLiteral("SABIT"), share, {}, {}});
    fp.membership.push_back(members);
    return fp;
}

} // namespace

namespace {

// The open problem's verdict and cost against GLPK's rational solver's, on the problem as typed where
// its numbers allow (else on the programme as given, counted in `asGiven`).
void expectGlpksExactVerdict(const std::string &what, int &optimum, int &infeasible, int &asGiven)
{
    using namespace vexo;
    using namespace vexo::test;
    std::optional<RationalVerdict> exact = glpkRationalOracle();
    if (!exact) {
        const OracleResult o = glpkOracle(true);
        exact = RationalVerdict{o.optimum, o.cost, o.x};
        ++asGiven;
    }
    const SolveVerdict v = solveInstalled();
    ASSERT_EQ(v.result, 1) << what << " outcome " << int(v.outcome);
    EXPECT_TRUE(v.messages.isEmpty()) << what;
    EXPECT_EQ(v.optimum, exact->optimum) << what << " outcome " << int(v.outcome);
    if (exact->optimum) {
        ++optimum;
        EXPECT_EQ(v.outcome, SolveOutcome::Optimum) << what;
        EXPECT_NEAR(v.cost, exact->cost, 1e-9 * std::max(1.0, std::fabs(exact->cost))) << what;
    } else {
        ++infeasible;
        EXPECT_EQ(v.outcome, SolveOutcome::Infeasible) << what;
    }
}

} // namespace

TEST(ProvedVerdicts, NeighboursOfTheFixturesAgreeWithGlpksExactSolver)
{
    // Every price of C1 and U1 moved by up to 0.1 %: the floating-point stage alone called such
    // neighbours of C1 optimal some 15 % above the least cost, and left those of U1 unsettled.
    using namespace vexo;
    using namespace vexo::test;
    ScriptedMessages messages;
    QuietHost host;
    int optimum = 0, infeasible = 0, asGiven = 0;
    for (const QString &name : {QStringLiteral("C1_z0760_shrunk"), QStringLiteral("U1_z0024_shrunk")}) {
        QTemporaryDir dir;
        const QString path = copiedFixture(dir, name);
        ASSERT_FALSE(path.isEmpty());
        openProblem().reset();
        ASSERT_TRUE(DOOPENFILE(host, path)) << name.toStdString();
        std::vector<double> prices;
        for (const Row &row : openProblem().AYMLIST())
            prices.push_back(Val(row.value(YMPRICE)));
        std::mt19937 rng(7u);
        for (int k = 0; k < 20; ++k) {
            {
                ProblemChange change(openProblem());
                RowList &ingredients = change.lists().AYMLIST;
                for (qsizetype j = 0; j < ingredients.size(); ++j) {
                    const double moved =
                        prices[std::size_t(j)] * (1.0 + std::uniform_real_distribution<double>(-1e-3, 1e-3)(rng));
                    ingredients[j][YMPRICE] = Str(moved, 11, 4);
                }
            }
            expectGlpksExactVerdict(name.toStdString() + " neighbour " + std::to_string(k), optimum, infeasible, asGiven);
        }
    }
    EXPECT_EQ(optimum, 40);
    openProblem().reset();
}

TEST(ProvedVerdicts, GeneratedZeroHoldingProblemsAgreeWithGlpksExactSolver)
{
    // GLPK's rational solver, on a copy of the programme whose numbers are made whole by powers of
    // ten, decides each problem as typed (where a number is too long for that, on the programme as
    // given); every verdict and every optimum's cost is its.
    using namespace vexo;
    using namespace vexo::test;
    ScriptedMessages messages;
    int optimum = 0, infeasible = 0, asGiven = 0;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        zeroHoldingProblem(seed).install();
        expectGlpksExactVerdict("seed " + std::to_string(seed), optimum, infeasible, asGiven);
    }
    EXPECT_GE(optimum, 60);
    EXPECT_GE(infeasible, 60);
    EXPECT_LE(asGiven, 30);
    std::printf("%d optimal, %d infeasible, %d decided on the programme as given\n", optimum, infeasible, asGiven);
}

namespace {

// The share the ingredient list shows for each ingredient of a driver's run, by name.
QHash<QString, QString> shownShares(const QJsonObject &out)
{
    QHash<QString, QString> shares;
    for (const QJsonValue v : out[QStringLiteral("ingredients")].toArray()) {
        const QJsonObject row = v.toObject();
        shares.insert(row[QStringLiteral("YMNAME")].toString().trimmed(), row[QStringLiteral("YMACOZUM")].toString().trimmed());
    }
    return shares;
}

} // namespace

TEST(ProvedVerdicts, ARatioMetWithNoSlackLeavesItsOneFormula)
{
    // A at least 50 %, CA/P at most 1.13: only 50/50 meets both, its ratio 0.113/0.1 exactly. Made
    // of doubles, the ratio row's coefficients miss by a few units of their last bit, and the
    // programme proved was one without a formula.
    const QJsonObject out = solveWithReport(QStringLiteral("R1_ratio_met_exactly_2x3"));
    EXPECT_EQ(out[QStringLiteral("outcome")].toString(), QStringLiteral("optimum"));
    EXPECT_EQ(out[QStringLiteral("result")].toInt(), 1);
    EXPECT_EQ(out[QStringLiteral("costSum")].toDouble(), 1.5);
    const QHash<QString, QString> shares = shownShares(out);
    EXPECT_EQ(shares.value(QStringLiteral("A")), QStringLiteral("50.000"));
    EXPECT_EQ(shares.value(QStringLiteral("B")), QStringLiteral("50.000"));
    EXPECT_TRUE(out[QStringLiteral("report")].toString().contains(QStringLiteral("Çözüm Optimum.")));
}

TEST(ProvedVerdicts, ARatioRowThatCancelsIsTheOneTheDecimalsMake)
{
    // Contents of 155,338,745.5 against 12,582.4385 at a ratio of 12,345.6789: the row's
    // coefficients are 2.35e-6 and -4.55e-6 exactly; in doubles 2.32e-6 and -4.59e-6, whose optimum
    // costs 23.276 where the problem's costs 1600/69 = 23.188.
    const QString name = QStringLiteral("R2_ratio_cancels_2x3");
    const QJsonObject truth = readJson(sourceTree() + kFixtures + name + QStringLiteral(".truth.json"));
    const QJsonObject exact = truth[QStringLiteral("truth")].toObject();
    ASSERT_FALSE(exact.isEmpty());
    const QJsonObject out = solveWithReport(name);
    EXPECT_EQ(out[QStringLiteral("outcome")].toString(), QStringLiteral("optimum"));
    EXPECT_EQ(out[QStringLiteral("costSum")].toDouble(), 1600.0 / 69.0);
    EXPECT_NEAR(out[QStringLiteral("costSum")].toDouble(), exact[QStringLiteral("cost")].toDouble(), 1e-12);
    const QHash<QString, QString> shares = shownShares(out);
    EXPECT_EQ(shares.value(QStringLiteral("YM01")), vexo::Str(exact[QStringLiteral("YM01_pct")].toDouble(), 11, 3).trimmed());
    EXPECT_EQ(shares.value(QStringLiteral("YM02")), vexo::Str(exact[QStringLiteral("YM02_pct")].toDouble(), 11, 3).trimmed());
    EXPECT_TRUE(out[QStringLiteral("report")].toString().contains(QStringLiteral("23.188 TL/")));
}

TEST(ProvedVerdicts, AnInfeasibleProblemGetsItsVerdictAndReportWhereverTheFloatingPointStops)
{
    // K1 has no formula. Its floating-point run once stayed at the iteration cap, which ended the
    // solve without a verdict or a report: the cap hands its basis on like any other end.
    const QString name = QStringLiteral("K1_cap_infeasible_71x45");
    const QJsonObject out = solveWithReport(name);
    EXPECT_EQ(out[QStringLiteral("outcome")].toString(), QStringLiteral("infeasible"));
    EXPECT_EQ(out[QStringLiteral("result")].toInt(), 1);
    EXPECT_TRUE(out[QStringLiteral("messages")].toArray().isEmpty());
    const QStringList lines = reportLines(out);
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("Optimum Çözüm Bulunamadı.")));
    const QStringList limits = limitLines(lines);
    EXPECT_TRUE(std::any_of(limits.begin(), limits.end(),
                            [](const QString &l) { return l.startsWith(QStringLiteral("      *")); }));

    // With the cap at a handful of iterations (and at none to speak of) the verdict is the same.
    using namespace vexo;
    using namespace vexo::test;
    ScriptedMessages messages;
    QuietHost host;
    QTemporaryDir dir;
    const QString path = copiedFixture(dir, name);
    ASSERT_FALSE(path.isEmpty());
    const SimplexLimits saved = simplexLimits();
    for (const long cap : {1L, 10L, 60L}) {
        openProblem().reset();
        ASSERT_TRUE(DOOPENFILE(host, path));
        simplexLimits().iterationCap = cap;
        const SolveVerdict v = solveInstalled();
        simplexLimits() = saved;
        EXPECT_EQ(v.result, 1) << "cap " << cap;
        EXPECT_EQ(v.outcome, SolveOutcome::Infeasible) << "cap " << cap;
        EXPECT_TRUE(v.messages.isEmpty()) << "cap " << cap;
    }
    simplexLimits() = saved;
    openProblem().reset();
}

TEST(ProvedVerdicts, AGroupFixedAtZeroShowsWhatRaisingItCosts)
{
    // SGRUP1 fixed at 0 % showed 0.2390, an end of the optimal face read in floating point that no
    // move of the limit meets: lowering it leaves no formula, raising it costs 0.0349 per per cent
    // (GLPK's exact solver at three steps).
    const QString name = QStringLiteral("S1_group_fixed_at_0_shadow");
    const QJsonObject out = solveWithReport(name);
    ASSERT_EQ(out[QStringLiteral("outcome")].toString(), QStringLiteral("optimum"));
    QString shown;
    for (const QString &l : limitLines(reportLines(out))) {
        if (l.mid(7).startsWith(QStringLiteral("SGRUP1 ")))
            shown = l.mid(66, 11).trimmed();
    }
    EXPECT_EQ(shown.toStdString(), "0.0349");

    // Our own solver, re-solving with the group fixed a small step higher, meets the same price.
    using namespace vexo;
    using namespace vexo::test;
    ScriptedMessages messages;
    QuietHost host;
    QTemporaryDir dir;
    const QString path = copiedFixture(dir, name);
    ASSERT_FALSE(path.isEmpty());
    openProblem().reset();
    ASSERT_TRUE(DOOPENFILE(host, path));
    const SolveVerdict at = solveInstalled();
    ASSERT_TRUE(at.optimum);
    EXPECT_NEAR(at.cost, 2.904, 0.0005);
    qsizetype group = -1;
    for (qsizetype k = 0; k < openProblem().AYMGLIST().size(); ++k) {
        if (openProblem().AYMGLIST()[k][YMGNAME].trimmed() == QStringLiteral("SGRUP1"))
            group = k;
    }
    ASSERT_GE(group, 0);
    EXPECT_EQ(openProblem().AYMGLIST()[group][YMGGFIAT].trimmed().toStdString(), "0.0349");
    constexpr double kStep = 0.001; // per cent
    {
        ProblemChange change(openProblem());
        change.lists().AYMGLIST[group][YMGFIX] = QString::number(kStep, 'f', 3);
    }
    const SolveVerdict raised = solveInstalled();
    ASSERT_TRUE(raised.optimum);
    EXPECT_NEAR((raised.cost - at.cost) / kStep, 0.034872, 1e-6);
    openProblem().reset();
}
