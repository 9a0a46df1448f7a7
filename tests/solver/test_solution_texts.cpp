// Everything a solve delivers, byte for byte: the result tables, the numbers behind them, the
// problem's lists after the write-back and the detailed report of the solve, for problems that end on
// an optimum, on limits that cannot be met and on a cost without bound, with ratios (one over a
// divisor the mix does not contain), groups, two-sided limits, negative limits and every form of
// entry price. Each is compared with its golden file in golden/solutions/; VEXO_UPDATE_GOLDEN=1
// writes them afresh.

#include "degenerate_problems.h"
#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "scripted_messages.h"
#include "solver/report_detailed.h"
#include "solver/report_input.h"
#include "solver/simplex_tableau.h"
#include "source_tree.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace vexo;
using namespace vexo::test;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 26, 53));

IngredientSpec ing(const char *name, double price, Opt min = {}, Opt max = {}, Opt fix = {})
{
    return IngredientSpec{QString::fromUtf8(name), price, fix, min, max};
}

NutrientSpec weight()
{
    return NutrientSpec{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"};
}

// Every digit of a double, so that a change in the arithmetic shows.
QString exact(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return QString::fromLatin1(buf);
}

QString exact(const std::optional<double> &v)
{
    return v ? exact(*v) : QStringLiteral("nil");
}

QString quoted(const QStringList &cells)
{
    QStringList out;
    for (const QString &c : cells)
        out << u'[' + c + u']';
    return out.join(u' ');
}

class Dump
{
public:
    void line(const QString &s) { m_text += s + u'\n'; }
    void heading(const QString &s) { line(QStringLiteral("== ") + s); }
    void table(const QString &name, const QList<QStringList> &rows)
    {
        heading(name);
        for (const QStringList &r : rows)
            line(quoted(r));
    }
    template<class T>
    void numbers(const QString &name, const std::vector<T> &values)
    {
        QStringList out;
        for (const T &v : values)
            out << exact(v);
        heading(name);
        line(out.join(u' '));
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The detailed report, each line ended by a bar before its line break.
QString reportDump(const ReportInput &in)
{
    return QStringLiteral("== detailed report\n")
           + detailedReportText(in, kNow).replace(QStringLiteral("\r\n"), QStringLiteral("|\n"));
}

// What the solve of the installed problem delivered; `before` runs a solve first and changes the
// problem after it.
QString solveDump(const std::function<void()> &before = {})
{
    Dump d;
    if (before) {
        KY_OPTIMIZER first;
        solveShown(first, SolveRequest{openProblem()});
        before();
    }
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    const OpenProblem &p = openProblem();
    d.line(QStringLiteral("result %1 optimum %2 outcome %3").arg(s.RESULT()).arg(s.LOPTI_).arg(int(s.outcome())));
    if (s.RESULT() != 1)
        return d.text();
    d.table(QStringLiteral("AAUTOYM"), s.AAUTOYM_);
    d.table(QStringLiteral("AAUTOBM"), s.AAUTOBM_);
    d.table(QStringLiteral("AAUTOBMO"), s.AAUTOBMO_);
    d.table(QStringLiteral("AAUTOYMG"), s.AAUTOYMG_);
    d.table(QStringLiteral("own nutrients"), s.ownResults(ResultRows::Nutrients));
    d.table(QStringLiteral("own ratios"), s.ownResults(ResultRows::Ratios));
    d.table(QStringLiteral("own groups"), s.ownResults(ResultRows::Groups));
    d.heading(QStringLiteral("rows"));
    for (qsizetype r = 0; r < s.ASATIRADI().size(); ++r)
        d.line(QStringLiteral("%1 [%2] [%3] [%4] %5").arg(s.ASATIRADI()[r], s.rowValues()[std::size_t(r)],
                                                        s.rowMarks()[std::size_t(r)],
                                                        exact(s.shadowPrices()[std::size_t(r)]),
                                                        exact(s.ACTSINVALUE(unsigned(r + 1)))));
    d.numbers(QStringLiteral("shares"), s.shares());
    d.numbers(QStringLiteral("reduced costs"), s.reducedCosts());
    d.numbers(QStringLiteral("entry prices"), s.entryPrices());
    d.line(QStringLiteral("cost sum %1 cost %2 previous %3 solves %4 changed %5")
               .arg(exact(s.costSum()), exact(p.NMALIYET()), exact(p.NONCEKIMALIYET()))
               .arg(p.NCOZUMSAYISI())
               .arg(p.LPRMDEG()));
    d.line(QStringLiteral("list changes %1 %2 %3 %4").arg(p.LYMDEG()).arg(p.LBMDEG()).arg(p.LBMODEG()).arg(p.LYMGDEG()));
    d.table(QStringLiteral("AYMLIST"), p.AYMLIST());
    d.table(QStringLiteral("ABMLIST"), p.ABMLIST());
    d.table(QStringLiteral("ABMOLIST"), p.ABMOLIST());
    d.table(QStringLiteral("AYMGLIST"), p.AYMGLIST());
    ReportInput in = reportInputFrom(s, ReportData{});
    in.mixer = QStringLiteral("1000.00");
    in.currency = QStringLiteral("TL");
    in.weightUnit = QStringLiteral("Kg");
    in.company = QStringLiteral("Örnek Yem Sanayi");
    in.feedName = QStringLiteral("Besi Yemi");
    in.preparer = QStringLiteral("Şükrü Çağlar");
    in.fileName = QStringLiteral("ORNEK");
    in.fileDir = QStringLiteral("/veri");
    return d.text() + reportDump(in);
}

void expectGolden(const QString &text, const QString &name)
{
    const QString golden = sourceTree() + QStringLiteral("/tests/solver/golden/solutions/") + name + QStringLiteral(".txt");
    const QByteArray bytes = text.toUtf8();
    if (qEnvironmentVariableIsSet("VEXO_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << golden.toStdString();
        ASSERT_EQ(out.write(bytes), bytes.size());
        ASSERT_TRUE(out.flush());
    }
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(bytes.toStdString(), f.readAll().toStdString()) << name.toStdString();
}

FeedProblem feedOptimum()
{
    FeedProblem fp;
    fp.ingredients = {ing("ARPA", 10.0), ing("SOYA KÜSPESİ", 30.0), ing("BALIK UNU", 80.0), ing("MERMER TOZU", 2.0)};
    fp.nutrients = {weight(), NutrientSpec{"HP", {}, 20.0, {}}, NutrientSpec{"KALSİYUM", {}, 1.0, {}},
                    NutrientSpec{"LİF", {}, {}, {}}};
    fp.content = {{1, 1, 1, 1}, {11, 44, 60, 0}, {0.05, 0.3, 5, 38}, {5, 7, 1, 0}};
    return fp;
}

// Two-sided limits of nutrients, ratios, ingredients and groups, a ratio and a group without a
// limit, and a long ratio name; the ratio of HP to the weight cannot be met.
FeedProblem splitRowsBroken()
{
    FeedProblem fp = feedOptimum();
    fp.ingredients.append(ing("MISIR", 12.0, 5.0, 50.0));
    fp.ingredients[0].min = 10.0;
    fp.ingredients[0].max = 60.0;
    fp.content = {{1, 1, 1, 1, 1}, {11, 44, 60, 0, 9}, {0.05, 0.3, 5, 38, 0.02}, {5, 7, 1, 0, 2.5}};
    fp.nutrients[1].min = 18.0;
    fp.nutrients[1].max = 22.0;
    fp.nutrients[3].max = 6.0;
    fp.nutrients.append(NutrientSpec{"FOSFOR VE BAŞKA BİR UZUN AD", {}, 0.5, {}, "%"});
    fp.content.push_back({0.35, 0.6, 3, 0, 0.28});
    fp.ratios = {RatioSpec{"KALSİYUM", "FOSFOR VE BAŞKA BİR UZUN AD", {}, 1.5, 2.0},
                 RatioSpec{"LİF", "AĞIRLIK", {}, {}, {}}, RatioSpec{"HP", "AĞIRLIK", {}, 0.1, 0.3}};
    fp.groups = {GroupSpec{"TAHILLAR", {}, 30.0, 60.0}, GroupSpec{"HAYVANSAL", {}, 2.0, {}},
                 GroupSpec{"SERBEST", {}, {}, {}}};
    fp.membership = {{1, 0, 0, 0, 1}, {0, 0, 1, 0, 0}, {0, 1, 0, 1, 0}};
    return fp;
}

// The same with limits that can be met.
FeedProblem splitRows()
{
    FeedProblem fp = splitRowsBroken();
    fp.ratios[2] = RatioSpec{"HP", "LİF", {}, 2.0, 8.0};
    fp.groups[0].max = 70.0;
    return fp;
}

// B alone meets N; A's minimum cannot be kept beside it: a mark in front of A's amount.
FeedProblem brokenIngredientMinimum()
{
    FeedProblem fp;
    fp.ingredients = {ing("A", 10, 5.0), ing("B", 20)};
    fp.nutrients = {weight(), NutrientSpec{"N", {}, 10.0, {}}};
    fp.content = {{1, 1}, {0, 10}};
    return fp;
}

// A balance between -10 and -5 that no mix brings below 0: the broken maximum of a two-sided limit.
FeedProblem brokenSplitMaximum()
{
    FeedProblem fp;
    fp.ingredients = {ing("A", 10), ing("B", 20)};
    fp.nutrients = {weight(), NutrientSpec{"KAB", {}, -10.0, -5.0}};
    fp.content = {{1, 1}, {2, 3}};
    return fp;
}

FeedProblem negativeLimits()
{
    FeedProblem fp;
    fp.ingredients = {ing("A", 20), ing("B", 10)};
    fp.nutrients = {weight(), NutrientSpec{"KAB", {}, -5.0, -1.0}};
    fp.content = {{1, 1}, {-10, 4}};
    return fp;
}

FeedProblem unbounded()
{
    FeedProblem fp;
    fp.ingredients = {ing("A", -5.0), ing("B", 10.0)};
    fp.nutrients = {NutrientSpec{"N", {}, 1.0, {}}};
    fp.content = {{1, 1}};
    return fp;
}

// Entry prices above 0, below 0 and 0; a nutrient without a limit; a share too small to show.
FeedProblem entryPriceForms()
{
    FeedProblem fp;
    fp.ingredients = {ing("A", 10), ing("B", 20), ing("C", 0), ing("D", 3), ing("E", 10), ing("F", 20)};
    fp.nutrients = {weight(), NutrientSpec{"N", {}, {}, 2.0}, NutrientSpec{"KM", {}, 80.0, {}},
                    NutrientSpec{"X", {}, {}, {}}, NutrientSpec{"T", {}, 0.004, {}}};
    fp.content = {{1, 1, 1, 1, 1, 1}, {1, 1, 5, 9, 1, 1}, {90, 85, 80, 50, 90, 85}, {1, 2, 3, 4, 1, 2},
                  {0, 0, 0, 0, 0, 1000}};
    return fp;
}

// Z: no price lets it in; K: kept out by its own maximum of 0 although worth more than its price.
FeedProblem entryPriceLimits()
{
    FeedProblem fp;
    fp.ingredients = {ing("A", 10), ing("C", 0), ing("Z", 3), ing("K", 20, {}, 0.0)};
    fp.nutrients = {weight(), NutrientSpec{"P", {}, 5.0, {}}, NutrientSpec{"Q", {}, {}, 0.0}};
    fp.content = {{1, 1, 1, 1}, {10, 0, 10, 30}, {0, 0, 1, 0}};
    return fp;
}

// Shares that sit on their own limits in the formula: A at its maximum, B fixed.
FeedProblem sharesOnTheirLimits()
{
    FeedProblem fp;
    fp.ingredients = {ing("A", 10, {}, 50.0), ing("B", 20, {}, {}, 30.0), ing("C", 15, 20.0)};
    fp.nutrients = {weight(), NutrientSpec{"N", {}, 2.0, {}}};
    fp.content = {{1, 1, 1}, {1, 3, 2}};
    return fp;
}

} // namespace

TEST(SolutionTexts, EverythingASolveDeliversIsAsBefore)
{
    ScriptedMessages messages;
    const struct
    {
        const char *name;
        std::function<FeedProblem()> problem;
        std::function<void()> before = {};
    } cases[] = {
        {"optimum", feedOptimum},
        {"split_rows", splitRows},
        {"split_rows_broken", splitRowsBroken},
        {"broken_ingredient_minimum", brokenIngredientMinimum},
        {"broken_split_maximum", brokenSplitMaximum},
        {"negative_limits", negativeLimits},
        {"unbounded", unbounded},
        {"entry_price_forms", entryPriceForms},
        {"entry_price_limits", entryPriceLimits},
        {"shares_on_their_limits", sharesOnTheirLimits},
        // The second solve with ARPA dearer: the previous cost and the lists' previous columns.
        {"split_rows_second_solve", splitRows, [] {
             ProblemChange change(openProblem());
             change.lists().AYMLIST[0][YMPRICE] = QStringLiteral("     40.000");
         }},
        {"random_7", [] { return randomProblem(7, RandomShape{12, 9, true}); }},
        {"random_23", [] { return randomProblem(23, RandomShape{20, 12, true}); }},
        {"mixed_scale_5", [] { return mixedScaleProblem(5, RandomShape{14, 10, true}); }},
        {"degenerate_4", [] { return degenerateProblem(4, RandomShape{12, 8, true}); }},
        {"degenerate_13", [] { return degenerateProblem(13, RandomShape{12, 8, true}); }},
        {"zero_divisor_2", [] { return zeroDivisorProblem(2, Base::Random); }},
        {"zero_divisor_9", [] { return zeroDivisorProblem(9, Base::Degenerate); }},
        {"zero_divisor_13", [] { return zeroDivisorProblem(13, Base::MixedScale); }},
        {"zero_divisor_12", [] { return zeroDivisorProblem(12, Base::Random); }},
        {"zero_divisor_4", [] { return zeroDivisorProblem(4, Base::Degenerate); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.problem().install();
        expectGolden(solveDump(c.before), QString::fromLatin1(c.name));
        openProblem().reset();
    }
}

// Entry prices where the passes of the prices are held to none: proved all the same, a number in
// the list and the report, never a blank; and so is every limit's price (F's minimum of 0 costs
// 20 - 10 a unit raised, 0.1000 per cent, where the face read 0.0000).
TEST(SolutionTexts, AnEntryPriceBeyondThePassesIsAsBefore)
{
    ScriptedMessages messages;
    degenerateFourIngredients().install();
    const SimplexLimits saved = simplexLimits();
    simplexLimits().entryPricePassCap = 0;
    const QString dump = solveDump();
    simplexLimits() = saved;
    expectGolden(dump, QStringLiteral("entry_price_beyond_the_passes"));
    openProblem().reset();
}

// What no solve gives: a mixer that is no number, names longer than their columns, a folder longer
// than a line, a mark on a row without a limit and a limit without a shadow price.
TEST(SolutionTexts, TheDetailedReportOfAHandMadeStateIsAsBefore)
{
    using G = ReportInput::RowGroup;
    const QString mark = QStringLiteral("      *");
    ReportInput in;
    in.cost = 1234.5675;
    in.mixer = QStringLiteral("yok");
    in.currency = QStringLiteral("EUR");
    in.weightUnit = QStringLiteral("ton");
    in.company = QStringLiteral("  Firma\t  ");
    in.feedName = QStringLiteral("Yem");
    in.fileName = QString(90, u'D');
    in.fileDir = QStringLiteral("/ev/") + QString(120, u'k') + QStringLiteral("/alt dizin/") + QString(30, u'y');
    in.columns = {{QStringLiteral("ÇOK UZUN BİR YEM MADDESİ ADI"), 12.5, 0.25, true, 12.5},
                  {QStringLiteral("İKİNCİ"), 7.0, 0.75, true, 7.0},
                  {QStringLiteral("DIŞARIDA KALAN UZUN BİR YEM ADI"), 3.0, 0.0, false, 1.25},
                  {QStringLiteral("AYARSIZ"), 4.0, 0.0, false, std::nan("")}};
    in.rows = {{G::Nutrient, QStringLiteral("ÇOK UZUN BİR BESİN MADDESİ ADI,%"), QStringLiteral("Sabit"), 2.5,
                QStringLiteral("     2.5000"), QString(), std::nullopt},
               {G::Nutrient, QStringLiteral("LİF,%"), QStringLiteral("Yok"), std::nullopt, QStringLiteral("     3.0000"),
                mark, 4.0},
               {G::Ratio, QStringLiteral("CA/P"), QStringLiteral("Alt"), 1.5, QStringLiteral("      -    "), QString(), 0.0},
               {G::Ratio, QStringLiteral("CA/P"), QStringLiteral("Üst"), 2.0, QStringLiteral("     1.0000"), mark, -0.25},
               {G::Ingredient, QStringLiteral("İKİNCİ"), QStringLiteral("Alt"), 0.8, QStringLiteral("     75.000"), mark,
                12.0},
               {G::Group, QStringLiteral("TAHIL"), QStringLiteral("Yok"), std::nullopt, QStringLiteral("     25.000"),
                QString(), std::nullopt},
               {G::Group, QStringLiteral("HAYVANSAL"), QStringLiteral("Üst"), 0.1, QStringLiteral("      0.000"),
                QStringLiteral("**********"), 1e-9}};
    QString dump;
    for (bool optimum : {true, false}) {
        in.optimum = optimum;
        dump += reportDump(in);
    }
    in.columns.resize(2);
    in.optimum = true;
    dump += reportDump(in);
    in.columns.clear();
    in.rows.erase(in.rows.begin(), in.rows.begin() + 1);
    dump += reportDump(in);
    expectGolden(dump, QStringLiteral("hand_made_report"));
}
