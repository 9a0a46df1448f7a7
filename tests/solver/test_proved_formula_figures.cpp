// Every figure of an optimum is read from the basis the exact stage proved, not from the tableau that
// was brought to it. Of nearly proportional nutrient rows the optimal basis is nearly singular, and
// the floating-point tableau could not take one of its columns in (no entry of it left above the
// rounding where it would go): that ingredient showed a blank share with an entry price beside it,
// the shares shown added up to 97.3 % of a formula whose total said 100 %, and the reports printed a
// 1,000 kg batch of 973 kg. The figures are now read from the proved basis wherever the tableau
// stands.

#include "degenerate_problems.h"
#include "glpk_oracle.h"
#include "quiet_file_host.h"
#include "scripted_messages.h"
#include "solver_fixture.h"
#include "source_tree.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/problem_file_commands.h"
#include "solver/ky_optimizer.h"
#include "solver/report_input.h"
#include "solver/simplex_tableau.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace vexo;
using namespace vexo::test;

namespace {

const QString kName = QStringLiteral("V3_formula_short_of_an_ingredient_45x15");

QString fixturePath(const QString &suffix)
{
    return sourceTree() + QStringLiteral("/tests/solver/fixtures/numbers/") + kName + suffix;
}

// A writable copy of the fixture in `dir`.
QString copiedFixture(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(kName + QStringLiteral(".VKD"));
    if (!QFile::copy(fixturePath(QStringLiteral(".VKD")), path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The fixture solved by the headless driver on one road (no option: automatic; --detailed or
// --summary: the report's road, the report's text as "report").
QJsonObject driven(const QString &option)
{
    QTemporaryDir dir;
    const QString path = copiedFixture(dir);
    if (path.isEmpty())
        return {};
    QProcess process;
    process.start(QStringLiteral(VEXO_SOLVE_DRIVER), option.isEmpty() ? QStringList{path} : QStringList{option, path});
    process.waitForFinished(120000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// Per ingredient of a report's table of chosen ingredients (the lines from `from` to the total):
// its share as printed (the column before the mixer's amount) and the mixer's amount.
struct Printed
{
    QHash<QString, QString> share, amount;
    QString totalShare, totalAmount;
    QStringList leftOut; // the detailed report's table of left-out ingredients
};

Printed printed(const QString &report, const QString &from)
{
    Printed out;
    const QStringList lines = report.split(u'\n');
    const QRegularExpression chosen(QStringLiteral("^\\s+(YM\\d+)\\s+.*\\s(\\S+)\\s+(\\S+)\\s*$"));
    const QRegularExpression total(QStringLiteral("^\\s+TOPLAM:.*\\s(\\S+)\\s+(\\S+)\\s*$"));
    const QRegularExpression name(QStringLiteral("^\\s+(YM\\d+)\\s"));
    int section = 0; // 1 chosen, 2 after the total, 3 left out
    for (const QString &l : lines) {
        if (l.contains(from))
            section = 1;
        else if (l.contains(QStringLiteral("b) Seçilmeyen")))
            section = 3;
        else if (l.contains(QStringLiteral("§")) && section == 3)
            section = 2;
        if (section == 1) {
            if (const QRegularExpressionMatch m = total.match(l); m.hasMatch()) {
                out.totalShare = m.captured(1);
                out.totalAmount = m.captured(2);
                section = 2;
            } else if (const QRegularExpressionMatch c = chosen.match(l); c.hasMatch()) {
                out.share[c.captured(1)] = c.captured(2);
                out.amount[c.captured(1)] = c.captured(3);
            }
        } else if (section == 3) {
            if (const QRegularExpressionMatch m = name.match(l); m.hasMatch())
                out.leftOut.append(m.captured(1));
        }
    }
    return out;
}

// Reads the 1,000 kg sheet: every ingredient's amount adds up to the total printed.
void expectWholeBatch(const Printed &p, const QJsonObject &formula, const std::string &what)
{
    EXPECT_EQ(p.share.size(), formula.size()) << what;
    double amounts = 0.0;
    for (auto it = formula.begin(); it != formula.end(); ++it) {
        EXPECT_EQ(p.share.value(it.key()), QString::number(it.value().toDouble(), 'f', 3))
            << what << " " << it.key().toStdString();
        amounts += p.amount.value(it.key()).toDouble();
    }
    EXPECT_EQ(p.totalShare, QStringLiteral("100.000")) << what;
    EXPECT_EQ(p.totalAmount, QStringLiteral("1000.00")) << what;
    // Each amount is rounded to the hundredth on its own.
    EXPECT_NEAR(amounts, 1000.0, 0.005 * double(formula.size())) << what;
}

// The figures a test compares between two solves of one problem.
struct Shown
{
    std::vector<double> shares, entryPrices, values;
    std::vector<char> basic, inFormula, broken;
    std::vector<Limit> shadows;
    double cost = 0.0, total = 0.0;
    std::vector<std::string> ingredients, nutrients; // the result tables' texts, row by row
    std::vector<char> reportBasic;
};

std::vector<std::string> texts(const ResultTable &table)
{
    std::vector<std::string> out;
    for (const QStringList &row : table)
        out.push_back(row.join(u'|').toStdString());
    return out;
}

Shown shownOf(const KY_OPTIMIZER &s)
{
    const SolutionFigures &f = s.figures();
    Shown out{f.shares, f.entryPrices, f.values, f.basic, f.inFormula, f.shownBroken, f.limitShadows,
              s.costSum(), s.shareTotal(), texts(s.AAUTOYM_), texts(s.AAUTOBM_), {}};
    for (const ReportInput::Column &c : reportInputOf(s, ReportData{}).columns)
        out.reportBasic.push_back(c.basic ? 1 : 0);
    return out;
}

// Every share a solve shows adds up to the total it shows, and the list shows a share of every
// ingredient in the formula and an entry price of every other one.
void expectSharesAddUp(const KY_OPTIMIZER &s, const std::string &what)
{
    long double sum = 0.0L;
    for (double x : s.shares())
        sum += x;
    EXPECT_NEAR(double(sum), s.shareTotal(), 1e-12) << what;
    for (std::size_t j = 0; j < s.shares().size(); ++j) {
        const bool in = s.figures().inFormula[j] != 0;
        EXPECT_EQ(isBlank(s.AAUTOYM_[qsizetype(j)][0]), !s.figures().basic[j]) << what << " ingredient " << j;
        EXPECT_EQ(isBlank(s.AAUTOYM_[qsizetype(j)][1]), in) << what << " ingredient " << j;
    }
}

} // namespace

TEST(ProvedFormulaFigures, TheFixtureShowsEveryIngredientOfItsOptimumOnEveryRoad)
{
    QFile truthFile(fixturePath(QStringLiteral(".truth.json")));
    ASSERT_TRUE(truthFile.open(QIODevice::ReadOnly));
    const QJsonObject truth = QJsonDocument::fromJson(truthFile.readAll()).object();
    const QJsonObject formula = truth[QStringLiteral("truth_formula_percent")].toObject();
    ASSERT_EQ(formula.size(), 11);

    // The automatic solve: the results stored in the ingredient list.
    const QJsonObject automatic = driven(QString());
    ASSERT_EQ(automatic[QStringLiteral("outcome")].toString(), QStringLiteral("optimum"));
    EXPECT_NEAR(automatic[QStringLiteral("costSum")].toDouble(), 303.39128516234433, 1e-9);
    int chosen = 0;
    double shown = 0.0;
    for (const QJsonValue v : automatic[QStringLiteral("ingredients")].toArray()) {
        const QJsonObject row = v.toObject();
        const QString name = row[QStringLiteral("YMNAME")].toString().trimmed();
        const QString share = row[QStringLiteral("YMACOZUM")].toString().trimmed();
        const QString entry = row[QStringLiteral("YMAZFIAT")].toString().trimmed();
        if (formula.contains(name)) {
            ++chosen;
            EXPECT_EQ(share, QString::number(formula[name].toDouble(), 'f', 3)) << name.toStdString();
            EXPECT_TRUE(entry.isEmpty()) << name.toStdString() << " " << entry.toStdString();
        } else {
            EXPECT_TRUE(share.isEmpty()) << name.toStdString();
            EXPECT_FALSE(entry.isEmpty()) << name.toStdString();
        }
        shown += share.toDouble();
    }
    EXPECT_EQ(chosen, 11);
    EXPECT_NEAR(shown, 100.0, 0.0005 * 11);

    // The detailed report lists YM31 among the chosen ingredients, not among the left-out ones, and
    // its sheet is the whole batch.
    const Printed detailed = printed(driven(QStringLiteral("--detailed"))[QStringLiteral("report")].toString(),
                                     QStringLiteral("a) Seçilen"));
    expectWholeBatch(detailed, formula, "detailed");
    EXPECT_FALSE(detailed.leftOut.contains(QStringLiteral("YM31")));
    EXPECT_EQ(detailed.leftOut.size(), 45 - 11);
    // So is the summary's.
    const Printed summary =
        printed(driven(QStringLiteral("--summary"))[QStringLiteral("report")].toString(), QStringLiteral("Yem Maddesi"));
    expectWholeBatch(summary, formula, "summary");
}

TEST(ProvedFormulaFigures, NearlyProportionalRowsShowTheExactVertex)
{
    // The fixture's kind, many times over: its three nearly equal rows and contents over fifteen
    // orders of magnitude, with the prices of three ingredients moved by up to 3 % a seed, so that
    // the optimal basis changes from seed to seed and stays nearly singular. Each optimum is held
    // against GLPK's exact mode: the same verdict, cost, formula and shares; the list shows a share
    // of every ingredient of that formula and an entry price of every other one. (GLPK takes each
    // ten-digit number as a nearby simple fraction; its formula and cost stay, but the prices of a
    // nearly singular vertex move by far more than that, so they are held against the solve whose
    // tableau stands on the proved basis instead: FiguresComeFromTheProvedBasis… below.)
    ScriptedMessages messages;
    QuietHost host;
    QTemporaryDir dir;
    const QString path = copiedFixture(dir);
    ASSERT_FALSE(path.isEmpty());
    openProblem().reset();
    ASSERT_TRUE(DOOPENFILE(host, path));
    const RowList typed = openProblem().AYMLIST();
    int optima = 0, tableauElsewhere = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const std::string what = "seed " + std::to_string(seed);
        moveThreePrices(typed, seed, 3);
        const OracleResult o = glpkOracle(true);
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_EQ(s.RESULT(), 1) << what;
        ASSERT_EQ(s.LOPTI_, o.optimum) << what;
        if (!o.optimum)
            continue;
        ++optima;
        EXPECT_NEAR(s.costSum(), o.cost, 1e-9 * std::fabs(o.cost)) << what;
        expectSharesAddUp(s, what);
        ASSERT_EQ(s.shares().size(), o.columnOf.size()) << what;
        // Where the tableau could not take the proved basis (an ingredient of the formula not
        // basic in it), the figures come from the proved basis all the same.
        std::vector<char> inTableau(s.shares().size(), 0);
        for (int c : s.tableau().basis) {
            if (c >= 0 && std::size_t(c) < inTableau.size())
                inTableau[std::size_t(c)] = 1;
        }
        bool elsewhere = false;
        for (std::size_t c = 0; c < o.columnOf.size(); ++c) {
            const std::string col = what + " ingredient " + std::to_string(c);
            EXPECT_EQ(s.figures().inFormula[c] != 0, o.x[c] > 1e-7) << col;
            EXPECT_NEAR(s.shares()[c], o.x[c], 1e-8) << col;
            elsewhere = elsewhere || (s.shares()[c] > 0.0 && !inTableau[c]);
        }
        tableauElsewhere += elsewhere ? 1 : 0;
    }
    std::printf("optima %d, of which the tableau stood elsewhere %d\n", optima, tableauElsewhere);
    EXPECT_GE(optima, 30);
    EXPECT_GE(tableauElsewhere, 10);
    openProblem().reset();
}

TEST(ProvedFormulaFigures, FiguresComeFromTheProvedBasisWhereTheTableauStandsElsewhere)
{
    // The tableau is moved off the proved basis just before the figures are read (one pivot takes
    // an ingredient of the formula out of it), as when it cannot take that basis: every figure, the
    // result tables and the report's chosen ingredients are those of the solve that left it there.
    // So are those of limits that cannot be met: the closest formula and the limits it marks broken
    // (which were read from the tableau, and marked another row once the tableau stood elsewhere).
    ScriptedMessages messages;
    int ingredients = 0;
    const auto moveOff = [&ingredients](const SimplexTableau &shown, SolveEvent event) {
        if (event != SolveEvent::ReadingFigures)
            return;
        // The solver's own tableau, not a constant one: only the figures' reading sees it so.
        auto &t = const_cast<SimplexTableau &>(shown);
        int row = -1, column = -1;
        double best = 0.0;
        for (int i = 0; i < t.rows(); ++i) {
            const int b = t.basis[std::size_t(i)];
            if (b >= t.columns() || t.artificial[std::size_t(b)] || t.rhs[std::size_t(i)] <= 1e-6 || b >= ingredients)
                continue;
            for (int e = 0; e < t.columns(); ++e) {
                if (t.artificial[std::size_t(e)] || std::find(t.basis.begin(), t.basis.end(), e) != t.basis.end())
                    continue;
                if (std::fabs(t.at(i, e)) > best) {
                    best = std::fabs(t.at(i, e));
                    row = i;
                    column = e;
                }
            }
            if (row >= 0)
                break;
        }
        if (row >= 0)
            t.pivot(row, column);
    };
    int moved = 0, movedWithoutFormula = 0;
    const auto check = [&](const FeedProblem &fp, const std::string &what) {
        fp.install();
        KY_OPTIMIZER plain;
        solveShown(plain, SolveRequest{openProblem()});
        if (plain.RESULT() != 1)
            return;
        const Shown before = shownOf(plain);
        ingredients = int(plain.NYMSAYISI());
        fp.install();
        KY_OPTIMIZER::setObserver(moveOff);
        KY_OPTIMIZER forced;
        solveShown(forced, SolveRequest{openProblem()});
        KY_OPTIMIZER::setObserver({});
        ASSERT_EQ(forced.RESULT(), 1) << what;
        ASSERT_EQ(forced.LOPTI_, plain.LOPTI_) << what;
        std::vector<int> held = forced.tableau().basis, proved = plain.tableau().basis;
        std::sort(held.begin(), held.end());
        std::sort(proved.begin(), proved.end());
        moved += held != proved && plain.LOPTI_ ? 1 : 0;
        movedWithoutFormula += held != proved && !plain.LOPTI_ ? 1 : 0;
        const Shown after = shownOf(forced);
        EXPECT_EQ(after.broken, before.broken) << what;
        if (plain.LOPTI_)
            expectSharesAddUp(forced, what);
        EXPECT_EQ(after.shares, before.shares) << what;
        EXPECT_EQ(after.basic, before.basic) << what;
        EXPECT_EQ(after.inFormula, before.inFormula) << what;
        EXPECT_EQ(after.values, before.values) << what;
        // Without an optimum they mean nothing and are shown nowhere: the tableau's own.
        if (plain.LOPTI_) {
            EXPECT_EQ(after.entryPrices, before.entryPrices) << what;
            EXPECT_EQ(after.shadows, before.shadows) << what;
        }
        EXPECT_EQ(after.cost, before.cost) << what;
        EXPECT_EQ(after.total, before.total) << what;
        EXPECT_EQ(after.ingredients, before.ingredients) << what;
        EXPECT_EQ(after.nutrients, before.nutrients) << what;
        EXPECT_EQ(after.reportBasic, before.reportBasic) << what;
    };
    check(fourGrainProblem(), "four grains");
    for (unsigned seed = 1; seed <= 12; ++seed) {
        check(randomProblem(seed, RandomShape{14, 9, true}), "random seed " + std::to_string(seed));
        check(degenerateProblem(seed, RandomShape{16, 10, true}), "degenerate seed " + std::to_string(seed));
    }
    // Nearly dependent rows met in a sliver or missed by a hair: most leave no formula, and the
    // limits missed by a hair are the ones whose marks the tableau's rounding decided.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        check(nearlyDependentProblem(seed, Base::Random, RandomShape{16, 10, true}),
              "nearly dependent seed " + std::to_string(seed));
    }
    std::printf("moved off the proved basis: %d optima, %d without a formula\n", moved, movedWithoutFormula);
    EXPECT_GE(moved, 10);
    EXPECT_GE(movedWithoutFormula, 20);
    openProblem().reset();
}
