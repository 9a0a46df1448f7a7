// The entry price of an ingredient left out of an optimal formula ("Azami Fiyat", and the detailed
// report's GİMFD beside it) is the price below which it enters: on a degenerate optimum, the least
// it is worth over every optimal set of shadow prices, whatever basis the solve ends on. GLPK finds
// that least worth its own way, over the optimal face of the dual, and re-solving with the price
// moved a little either side shows the ingredient entering below it and staying out above it.

#include "degenerate_problems.h"
#include "exact_lp.h"
#include "glpk_oracle.h"
#include "quiet_file_host.h"
#include "solver_fixture.h"
#include "source_tree.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/problem_file_commands.h"
#include "scripted_messages.h"
#include "solver/exact_programme.h"
#include "solver/report_detailed.h"
#include "solver/report_input.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>

using namespace vexo;
using namespace vexo::test;

namespace {

IngredientSpec ing(const char *name, double price, Opt max = {}, Opt fix = {})
{
    return IngredientSpec{QString::fromUtf8(name), price, fix, {}, max};
}

NutrientSpec weight()
{
    return NutrientSpec{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"};
}

// The text the list shows for an entry price.
QString entryText(double m)
{
    if (m >= 0.0005)
        return Str(m, 11, 3);
    if (m <= -0.0005)
        return QStringLiteral("    < 0.000");
    return QStringLiteral("      0.000");
}

// The detailed report's line of a left-out ingredient (its name, price, GİMFD and maximum price).
QString leftOutLine(const KY_OPTIMIZER &s, const QString &name)
{
    const QString text =
        detailedReportText(reportInputFrom(s, ReportData{}), QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    const QString start = QString(10, u' ') + name.leftJustified(25) + u' ';
    const QString b = QStringLiteral("b) Seçilmeyen Yem Maddeleri:");
    for (const QString &line : text.mid(text.indexOf(b)).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(start))
            return line.trimmed();
    }
    return QStringLiteral("<missing>");
}

// Re-solved by GLPK with the ingredient's price just below and just above `threshold`: below it the
// ingredient enters (and the cost does not rise); above it no formula costs less than the optimum
// (the ingredient in it or not: where the price barely pays GLPK may stop a hair above the optimum
// with some of it in).
void expectEntersBelowOnly(int column, double threshold, double cost, bool dropOwnLimits, const std::string &what)
{
    const double step = 1e-3 * (1.0 + std::fabs(threshold));
    const auto below = glpkRepriced(column, threshold - step, dropOwnLimits);
    const auto above = glpkRepriced(column, threshold + step, dropOwnLimits);
    ASSERT_TRUE(below && above) << what;
    EXPECT_GT(below->share, 1e-7) << what << ": stays out below " << threshold;
    EXPECT_LE(below->cost, cost + 1e-9 * (1.0 + std::fabs(cost))) << what;
    EXPECT_NEAR(above->cost, cost, 1e-7 * (1.0 + std::fabs(cost))) << what << ": cheaper above " << threshold;
}

// The final tableau holds a basic variable a hair above 0 (see GLPK's nearlyOnABound).
bool nearlyOnABound(const KY_OPTIMIZER &s)
{
    for (double v : s.tableau().rhs) {
        if (std::fabs(v) > 1e-9 && std::fabs(v) < 1e-6)
            return true;
    }
    return false;
}

} // namespace

// A and C meet P at least 5 and Q at most 5 together, and the weight row makes three binding rows
// for two ingredients: the optimum is degenerate. Its shadow prices are P 1 + t and Q -t for any t
// from 0 to 2 (the weight's is 0): F (P 10, Q 5) is worth 10 + 5t, D (P 5, Q 10) 5 - 5t. Whichever
// basis the solve ends on, one of them was shown at the far end of that range: F entering at 20
// though it enters only below 10, or D at 5 though it stays out down to -5.
TEST(EntryPrices, DegenerateOptimumShowsTheLeastWorthNotTheBasis)
{
    ScriptedMessages messages;
    degenerateFourIngredients().install();
    const OracleResult o = glpkOracle();
    ASSERT_TRUE(o.optimum);
    ASSERT_FALSE(o.nonDegenerate);
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_TRUE(s.LOPTI_);
    EXPECT_NEAR(s.costSum(), 5.0, 1e-9);
    EXPECT_EQ(s.entryPrices()[2], 10.0);
    EXPECT_EQ(s.entryPrices()[3], -5.0);
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMLIST()[2][YMAZFIAT], "     10.000");
    EXPECT_EQ(p.AYMLIST()[3][YMAZFIAT], "    < 0.000");
    // GİMFD: how far the price must fall.
    EXPECT_EQ(leftOutLine(s, "F"), "F                              20.000       10.0000      10.000");
    EXPECT_EQ(leftOutLine(s, "D"), "D                               8.000       13.0000     < 0.000");

    const auto exact = glpkEntryThresholds({2, 3});
    ASSERT_TRUE(exact[0] && exact[1]);
    EXPECT_NEAR(*exact[0], 10.0, 1e-9);
    EXPECT_NEAR(*exact[1], -5.0, 1e-9);
    expectEntersBelowOnly(2, 10.0, 5.0, false, "F");
    expectEntersBelowOnly(3, -5.0, 5.0, false, "D");
    // Where the final basis may have put them, they stay out.
    for (const auto &[column, price] : {std::pair{2, 19.9}, std::pair{2, 10.1}, std::pair{3, 4.9}, std::pair{3, -4.9}}) {
        const auto r = glpkRepriced(column, price, false);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->share, 0.0) << column << " at " << price;
        EXPECT_NEAR(r->cost, 5.0, 1e-12) << column << " at " << price;
    }
    openProblem().reset();
}

// The same problem with the floating-point face and the rational dual pivots of the prices allowed
// no pass: an entry price is proved all the same (its dual pivots end by their rule, not by a cap),
// so it is never blank (a price the face did not settle was shown as no number) nor the final
// basis's guess (F at 20, D at 8).
TEST(EntryPrices, AnEntryPriceIsProvedWhateverThePassesAllow)
{
    ScriptedMessages messages;
    degenerateFourIngredients().install();
    const SimplexLimits saved = simplexLimits();
    simplexLimits().entryPricePassCap = 0;
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    simplexLimits() = saved;
    ASSERT_TRUE(s.LOPTI_);
    EXPECT_EQ(s.entryPrices()[2], 10.0);
    EXPECT_EQ(s.entryPrices()[3], -5.0);
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMLIST()[2][YMAZFIAT], "     10.000");
    EXPECT_EQ(p.AYMLIST()[3][YMAZFIAT], "    < 0.000");
    EXPECT_EQ(leftOutLine(s, "F"), "F                              20.000       10.0000      10.000");
    EXPECT_EQ(leftOutLine(s, "D"), "D                               8.000       13.0000     < 0.000");
    openProblem().reset();
}

// An ingredient kept out only by its own limit of 0 (a maximum of 0, or fixed at 0) shows the price
// up to which it would pay if its limit let it in: what it is worth at the other rows' shadow prices.
// K is worth 30 (P at 1 a unit) at a price of 20, or 45 at 10; a price less the reduced cost's
// magnitude made that 10 and "< 0.000".
TEST(EntryPrices, OwnLimitOfZeroShowsWhatTheIngredientIsWorth)
{
    ScriptedMessages messages;
    const struct
    {
        const char *what;
        double price, content;
        Opt max, fix;
        const char *list;
        const char *line;
    } cases[] = {
        {"maximum 0", 20.0, 30.0, 0.0, {}, "     30.000", "K                              20.000      -10.0000      30.000"},
        {"fixed 0", 20.0, 30.0, {}, 0.0, "     30.000", "K                              20.000      -10.0000      30.000"},
        {"worth over twice its price", 10.0, 45.0, 0.0, {}, "     45.000",
         "K                              10.000      -35.0000      45.000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FeedProblem fp;
        fp.ingredients = {ing("A", 10), ing("C", 0), ing("K", c.price, c.max, c.fix)};
        fp.nutrients = {weight(), NutrientSpec{"P", {}, 5.0, {}}};
        fp.content = {{1, 1, 1}, {10, 0, c.content}};
        fp.install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_TRUE(s.LOPTI_);
        EXPECT_NEAR(s.costSum(), 5.0, 1e-9);
        ASSERT_EQ(s.shares()[2], 0.0);
        EXPECT_EQ(s.AAUTOYM_[2][1], QString::fromUtf8(c.list));
        EXPECT_EQ(openProblem().AYMLIST()[2][YMAZFIAT], QString::fromUtf8(c.list));
        EXPECT_EQ(leftOutLine(s, "K"), QString::fromUtf8(c.line));
        const auto exact = glpkEntryThresholds({2});
        ASSERT_TRUE(exact[0]);
        EXPECT_NEAR(*exact[0], c.content, 1e-9);
        // With the limit gone, it enters below its worth and not above.
        expectEntersBelowOnly(2, c.content, 5.0, true, c.what);
        const auto above = glpkRepriced(2, c.content + 0.1, true);
        ASSERT_TRUE(above);
        EXPECT_EQ(above->share, 0.0);
    }
    openProblem().reset();
}

// Entry prices a hair either side of 0, read exactly: P is worth 1e-8 a unit (A's price over its
// content), so Z is worth its content of P times that, 1e-16 or -1e-16. Each reads by the sign of its
// exact value, in the list as in the report: the list took one within 1e-15 of 0 for 0.
TEST(EntryPrices, AnEntryPriceAHairBelowZeroReadsBelowZero)
{
    ScriptedMessages messages;
    for (const double z : {-1e-8, 1e-8}) {
        SCOPED_TRACE(z);
        FeedProblem fp;
        fp.ingredients = {ing("A", 0.00000001), ing("C", 0), ing("Z", 5)};
        fp.nutrients = {weight(), NutrientSpec{"P", {}, 0.5, {}}};
        fp.install();
        {
            ProblemChange change(openProblem());
            ProblemLists &l = change.lists();
            l.AYMLIST[0][YMPRICE] = QStringLiteral(" 0.00000001");
            l.AAMAT[0] = QStringList{QStringLiteral("     1.0000"), QStringLiteral("     1.0000"), QStringLiteral("     1.0000")};
            l.AAMAT[1] = QStringList{QStringLiteral("     1.0000"), QString(11, u' '), Str(z, 11, 8)};
        }
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_TRUE(s.LOPTI_);
        ASSERT_EQ(s.shares()[2], 0.0);
        const Fraction *m = s.figures().entryPriceFigures[2].exact();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(sgn(m->num), z < 0.0 ? -1 : 1);
        const QString shown = z < 0.0 ? QStringLiteral("    < 0.000") : QStringLiteral("      0.000");
        EXPECT_EQ(openProblem().AYMLIST()[2][YMAZFIAT], shown);
        EXPECT_TRUE(leftOutLine(s, "Z").endsWith(shown.trimmed())) << leftOutLine(s, "Z").toStdString();
    }
    openProblem().reset();
}

// An ingredient that no price lets in: it carries the only Q, and Q may not be above 0.
TEST(EntryPrices, NoPriceLetsItIn)
{
    ScriptedMessages messages;
    FeedProblem fp;
    fp.ingredients = {ing("A", 10), ing("C", 0), ing("Z", 3)};
    fp.nutrients = {weight(), NutrientSpec{"P", {}, 5.0, {}}, NutrientSpec{"Q", {}, {}, 0.0}};
    fp.content = {{1, 1, 1}, {10, 0, 10}, {0, 0, 1}};
    fp.install();
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_TRUE(s.LOPTI_);
    EXPECT_EQ(s.entryPrices()[2], -std::numeric_limits<double>::infinity());
    EXPECT_EQ(openProblem().AYMLIST()[2][YMAZFIAT], "    < 0.000");
    EXPECT_EQ(leftOutLine(s, "Z"), "Z                               3.000 *************     < 0.000");
    const auto exact = glpkEntryThresholds({2});
    ASSERT_TRUE(exact[0]);
    EXPECT_EQ(*exact[0], -std::numeric_limits<double>::infinity());
    const auto cheap = glpkRepriced(2, -1e6, false);
    ASSERT_TRUE(cheap);
    EXPECT_LT(cheap->share, 1e-9);
    openProblem().reset();
}

// Seeded degenerate problems of every size up to 85 ingredients (the file format's cap) and 60
// nutrients (twins, blends, own limits of 0, a group maximum equal to its member's, rows tight at
// the optimum): every entry price of every left-out ingredient is GLPK's least worth over the
// optimal face, and the list says so. Many of them differ from what the final basis alone gives.
TEST(EntryPrices, SeededDegenerateProblemsMatchTheLeastWorthOverTheOptimalFace)
{
    ScriptedMessages messages;
    int problems = 0, unclear = 0, compared = 0, basisAbove = 0, farAbove = 0, neverEnter = 0, worthAbovePrice = 0,
        repriced = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        RandomShape shape;
        shape.ingredients = 6 + int((seed * 37) % 80);
        shape.nutrients = 4 + int((seed * 13) % 57);
        const FeedProblem fp = degenerateProblem(seed, shape);
        ASSERT_LE(fp.ingredients.size(), 85) << seed;
        ASSERT_LE(fp.nutrients.size(), 60) << seed;
        fp.install();
        const OracleResult o = glpkOracle();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_EQ(s.RESULT(), 1) << seed;
        ASSERT_EQ(s.LOPTI_, o.optimum) << seed;
        if (!o.optimum)
            continue;
        ASSERT_NEAR(s.costSum(), o.cost, 1e-6 * (1.0 + std::fabs(o.cost))) << seed;
        // A formula with a value a hair off a bound: whether it is on it (and with it the optimal
        // face) depends on the tolerance, which differs between the two solvers.
        if (o.nearlyOnABound || nearlyOnABound(s)) {
            ++unclear;
            continue;
        }
        ++problems;
        std::vector<int> leftOut;
        for (std::size_t c = 0; c < s.shares().size(); ++c) {
            if (s.shares()[c] == 0.0)
                leftOut.push_back(int(c));
        }
        const auto exact = glpkEntryThresholds(leftOut);
        int checkedHere = 0;
        for (std::size_t k = 0; k < leftOut.size(); ++k) {
            const auto c = std::size_t(leftOut[k]);
            const std::string what = "seed " + std::to_string(seed) + " column " + std::to_string(c);
            ASSERT_TRUE(exact[k]) << what;
            const double want = *exact[k];
            const double ours = s.entryPrices()[c];
            const double price = s.AMALIYET()[c];
            ++compared;
            if (std::isinf(want)) {
                EXPECT_EQ(ours, want) << what;
                ++neverEnter;
            } else {
                // The shadow prices are sums of products rounded to 8 decimals: the tolerance of the
                // reduced costs against GLPK's.
                EXPECT_NEAR(ours, want, 1e-5 * (1.0 + std::fabs(price))) << what;
            }
            worthAbovePrice += want > price + 1e-6 ? 1 : 0;
            // What the final basis alone gave.
            const double basis = price - std::fabs(s.reducedCosts()[c]);
            basisAbove += basis > want + 1e-3 * (1.0 + std::fabs(want)) ? 1 : 0;
            farAbove += basis > want + 1.0 ? 1 : 0;
            const QString text = s.AAUTOYM_[qsizetype(c)][1];
            // The text, unless the number lies too near 0 or a rounding boundary to tell.
            const double thousandths = std::fabs(want * 1000.0);
            if (std::isinf(want) || (std::fabs(want) > 1e-4 && std::fabs(thousandths - std::floor(thousandths) - 0.5) > 0.05)) {
                EXPECT_EQ(text, entryText(want)) << what;
            }
            // A few re-solved with the price moved either side.
            if (std::isfinite(want) && checkedHere < 2 && basis > want + 1e-3 * (1.0 + std::fabs(want))) {
                const QString &name = s.AYMADI()[qsizetype(c)];
                bool ownZero = false;
                for (const IngredientSpec &i : fp.ingredients) {
                    if (i.name == name)
                        ownZero = (i.max && *i.max == 0.0) || (i.fix && *i.fix == 0.0);
                }
                expectEntersBelowOnly(int(c), want, o.cost, ownZero, what);
                ++checkedHere;
                ++repriced;
            }
        }
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("problems %d (a value a hair off a bound: %d more), entry prices compared %d, the basis's above "
                "the least %d (by more than 1: %d), no price lets in %d, worth above the price %d, re-solved %d\n",
                problems, unclear, compared, basisAbove, farAbove, neverEnter, worthAbovePrice, repriced);
    EXPECT_GT(problems, 100);
    EXPECT_LT(unclear, problems / 10);
    EXPECT_GT(basisAbove, 100);
    EXPECT_GT(farAbove, 20);
    EXPECT_GT(worthAbovePrice, 5);
    EXPECT_GT(repriced, 50);
    openProblem().reset();
}

// Seeded degenerate problems with ingredients that enter at a price of exactly 0 (a twin of one at
// 0, a blend of others): each shows "0.000", never "< 0.000", and every "< 0.000" shown is a price
// GLPK also finds below 0. The pricing's rounding of products to 1e-8 left such a 0 at a few 1e-8
// below it.
TEST(EntryPrices, AnEntryPriceOfZeroShowsZero)
{
    ScriptedMessages messages;
    int belowZero = 0, zero = 0;
    for (unsigned seed = 4; seed <= 1500; seed += 4) {
        const RandomShape shape{6 + int((seed * 37) % 60), 4 + int((seed * 13) % 40), true};
        degenerateProblem(seed, shape).install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        if (!s.LOPTI_)
            continue;
        for (std::size_t c = 0; c < s.shares().size(); ++c) {
            const QString text = s.AAUTOYM_[qsizetype(c)][1];
            const double m = s.entryPrices()[c];
            const bool below = text.contains(u'<');
            if ((!below && text.trimmed() != QStringLiteral("0.000")) || std::isinf(m))
                continue;
            const auto exact = glpkEntryThresholds({int(c)});
            ASSERT_TRUE(exact[0]) << seed << " column " << c;
            const std::string what = "seed " + std::to_string(seed) + " column " + std::to_string(c);
            if (std::fabs(*exact[0]) <= 1e-9) {
                ++zero;
                EXPECT_EQ(text, "      0.000") << what << ": " << m;
                EXPECT_EQ(m, 0.0) << what;
            } else if (below) {
                ++belowZero;
                EXPECT_LT(*exact[0], 0.0) << what;
            }
        }
    }
    std::printf("entry prices of 0 %d, below 0 %d\n", zero, belowZero);
    EXPECT_GE(zero, 8);
    EXPECT_GT(belowZero, 100);
    openProblem().reset();
}

namespace {

const QString kNumbers = QStringLiteral("/tests/solver/fixtures/numbers/");

// Opens a writable copy (in `dir`) of a problem of fixtures/numbers.
bool openFixture(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QStringLiteral(".VKD"));
    if (!QFile::copy(sourceTree() + kNumbers + name + QStringLiteral(".VKD"), path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QuietHost host;
    openProblem().reset();
    return DOOPENFILE(host, path);
}

// The ingredient list row of the ingredient named `name`.
int listRowOf(const QString &name)
{
    const RowList &list = openProblem().AYMLIST();
    for (int n = 0; n < list.size(); ++n) {
        if (list[n][YMNAME].trimmed() == name.trimmed())
            return n;
    }
    return -1;
}

// The decimal of six places next below (`way` -1) or above (+1) an exact price, never the price.
QString decimalBeside(const Fraction &t, int way)
{
    const mpz_class scaled = t.num * 1000000;
    mpz_class q;
    if (way < 0)
        mpz_fdiv_q(q.get_mpz_t(), scaled.get_mpz_t(), t.den.get_mpz_t());
    else
        mpz_cdiv_q(q.get_mpz_t(), scaled.get_mpz_t(), t.den.get_mpz_t());
    if (q * t.den == scaled)
        q += way;
    std::string digits = mpz_class(abs(q)).get_str();
    if (digits.size() < 7)
        digits.insert(0, 7 - digits.size(), '0');
    const std::size_t point = digits.size() - 6;
    return QString::fromStdString((sgn(q) < 0 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point));
}

// The open problem with ingredient list row `row` priced `price` and its own limits left out, as
// its entry price leaves them, solved by GLPK's rational simplex (exact_lp.h: every number the
// decimal its text writes): the least cost and the ingredient's share. Nil where GLPK cannot take
// the problem whole (a row whose numbers made whole pass 2^53) or finds no optimum. The list is put
// back after.
struct Resolved
{
    double cost = 0.0, share = 0.0;
};
std::optional<Resolved> exactRepriced(int row, const QString &price)
{
    const RowList typed = openProblem().AYMLIST();
    {
        ProblemChange change(openProblem());
        Row &r = change.lists().AYMLIST[row];
        r[YMPRICE] = price.rightJustified(11);
        r[YMFIX] = r[YMLLIMIT] = r[YMULIMIT] = QString(11, u' ');
    }
    const std::optional<ExactLpVerdict> v = glpkExactVerdict();
    {
        ProblemChange change(openProblem());
        change.lists().AYMLIST = typed;
    }
    if (!v || !v->optimum)
        return std::nullopt;
    Resolved out{v->cost, 0.0};
    for (std::size_t c = 0; c < v->columnOf.size(); ++c) {
        if (v->columnOf[c] == row)
            out.share = v->x[c];
    }
    return out;
}

struct EntryTally
{
    int optima = 0, entering = 0, belowZero = 0, noPrice = 0;
};

// Every entry price of the optimum `s` of the open problem, held against exact re-solves by GLPK:
// an ingredient priced just below its entry price comes in, just above it stays out and the least
// cost is as it was; one shown "< 0.000" stays out priced 0, the least cost as it was, and one no
// price lets in stays out however cheap. The list shows each price by the rule from its exact value.
void expectEntryPricesHold(const KY_OPTIMIZER &s, const std::string &what, EntryTally &tally)
{
    ++tally.optima;
    const SolutionFigures &f = s.figures();
    const double cost = s.costSum(), near = 1e-9 * (1.0 + std::fabs(cost));
    for (std::size_t c = 0; c < s.shares().size(); ++c) {
        // A share above 0, however small, may stay at a price a hair above: it is not out.
        if (s.shares()[c] != 0.0)
            continue;
        const QString name = s.AYMADI()[qsizetype(c)];
        const std::string col = what + " " + name.trimmed().toStdString();
        const int row = listRowOf(name);
        ASSERT_GE(row, 0) << col;
        const QString text = s.AAUTOYM_[qsizetype(c)][1];
        const Fraction *t = f.entryPriceFigures[c].exact();
        if (t == nullptr || sgn(t->num) < 0) {
            EXPECT_EQ(text, "    < 0.000") << col;
            EXPECT_TRUE(t != nullptr || f.entryPrices[c] == -std::numeric_limits<double>::infinity()) << col;
            for (const QString &price : t == nullptr ? QStringList{"0", "-1000000"} : QStringList{"0"}) {
                const std::optional<Resolved> r = exactRepriced(row, price);
                ASSERT_TRUE(r) << col;
                EXPECT_EQ(r->share, 0.0) << col << ": comes in at " << price.toStdString();
                EXPECT_NEAR(r->cost, cost, near) << col << " at " << price.toStdString();
            }
            ++(t == nullptr ? tally.noPrice : tally.belowZero);
            continue;
        }
        EXPECT_EQ(text, sgn(t->num) == 0 ? QStringLiteral("      0.000") : Str(f.entryPriceFigures[c], 11, 3)) << col;
        const std::optional<Resolved> below = exactRepriced(row, decimalBeside(*t, -1));
        const std::optional<Resolved> above = exactRepriced(row, decimalBeside(*t, 1));
        ASSERT_TRUE(below && above) << col;
        EXPECT_GT(below->share, 0.0) << col << ": stays out below " << f.entryPrices[c];
        EXPECT_EQ(above->share, 0.0) << col << ": comes in above " << f.entryPrices[c];
        EXPECT_NEAR(above->cost, cost, near) << col << " above " << f.entryPrices[c];
        ++tally.entering;
    }
}

// A number text of the lists with nine figures, in eleven characters.
QString nineFigures(double v)
{
    const int whole = std::fabs(v) >= 1.0 ? int(std::floor(std::log10(std::fabs(v)))) + 1 : 1;
    return QString::number(v, 'f', std::clamp(9 - whole, 0, 8)).rightJustified(11);
}

// A seeded problem of nearly proportional rows, as feed makers get them when a table gives one
// nutrient in two units or a premix repeats another's analysis: 14 to 18 ingredients, the weight
// fixed at 1, four or five rows of contents at their own scale (1e-5 to 1e6, nine figures), and three
// or four rows each another's times a power of ten with one or two contents a unit of their last
// figure apart. Every limit passes through a random mix of about half the ingredients: most fixed
// values, some a minimum or a maximum a hair on the mix's side (so most are met in a sliver, if at
// all).
void installNearMultiples(unsigned seed)
{
    std::mt19937 rng(seed * 7919u + 13u);
    const auto uniform = [&](double a, double b) { return a + (b - a) * double(rng() % 1000000) / 1000000.0; };
    const int n = 14 + int(rng() % 5);
    FeedProblem fp;
    for (int j = 0; j < n; ++j)
        fp.ingredients.append(IngredientSpec{QStringLiteral("YM%1").arg(j + 1, 2, 10, QLatin1Char('0')), uniform(50, 2000), {}, {}, {}});
    fp.nutrients.append(NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg")});
    std::vector<std::vector<QString>> cells{std::vector<QString>(std::size_t(n), QStringLiteral("     1.0000"))};
    std::vector<std::vector<double>> content;
    const int base = 4 + int(rng() % 2), copies = 3 + int(rng() % 2);
    for (int k = 0; k < base + copies; ++k) {
        std::vector<double> row(std::size_t(n), 0.0);
        if (k < base) {
            const double scale = std::pow(10.0, double(int(rng() % 12)) - 5.0);
            for (double &c : row)
                c = rng() % 4 == 0 ? 0.0 : Val(nineFigures(scale * uniform(0.1, 10.0)));
        } else {
            const std::vector<double> &of = content[std::size_t(rng() % unsigned(base))];
            const double factor = std::pow(10.0, double(int(rng() % 7)) - 4.0);
            for (std::size_t j = 0; j < row.size(); ++j)
                row[j] = of[j] == 0.0 ? 0.0 : Val(nineFigures(of[j] * factor));
            for (int moved = 1 + int(rng() % 2); moved > 0; --moved) {
                const auto j = std::size_t(rng() % unsigned(n));
                const QString text = nineFigures(row[j]).trimmed();
                const int decimals = text.contains(u'.') ? int(text.size() - text.indexOf(u'.') - 1) : 0;
                if (row[j] != 0.0)
                    row[j] = Val(nineFigures(row[j] + (rng() % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, -decimals)));
            }
        }
        content.push_back(row);
        std::vector<QString> texts;
        for (double c : row)
            texts.push_back(c == 0.0 ? QString(11, u' ') : nineFigures(c));
        cells.push_back(texts);
        fp.nutrients.append(NutrientSpec{QStringLiteral("BM%1").arg(k + 1, 2, 10, QLatin1Char('0')), {}, {}, {}});
    }
    std::vector<double> mix(std::size_t(n), 0.0);
    double total = 0.0;
    for (double &m : mix) {
        m = rng() % 2 == 0 ? uniform(0.05, 1.0) : 0.0;
        total += m;
    }
    fp.install();
    ProblemChange change(openProblem());
    ProblemLists &l = change.lists();
    for (std::size_t k = 0; k < cells.size(); ++k)
        l.AAMAT[qsizetype(k)] = QStringList(cells[k].begin(), cells[k].end());
    for (std::size_t k = 0; k < content.size(); ++k) {
        double level = 0.0;
        for (std::size_t j = 0; j < mix.size(); ++j)
            level += content[k][j] * mix[j] / total;
        Row &row = l.ABMLIST[qsizetype(k) + 1];
        const int columns[] = {BMFIX, BMFIX, BMLLIMIT, BMULIMIT};
        const double sides[] = {1.0, 1.0, 1.0 - 1e-8, 1.0 + 1e-8};
        const std::size_t kind = rng() % 4;
        row[columns[kind]] = nineFigures(level * sides[kind]);
    }
}

} // namespace

// Of nearly proportional nutrient rows the proved optimum is degenerate and its basis nearly
// singular. YM16 of the first problem and YM14 of the second stay out of the formula at every price
// down to 0; the dual pivots that price them end with no column to enter: no formula holds them
// above 0. That answer was passed to the floating-point face, which showed YM16 entering below
// 451.811 and YM14 as no number at all (a blank in the list and in part b) of the report).
TEST(EntryPrices, AnIngredientNoPriceLetsInShowsBelowZeroInTheListAndTheReport)
{
    ScriptedMessages messages;
    const struct
    {
        const char *fixture, *ingredient;
        double cost;
        bool refereed; // GLPK takes it whole (the second has contents from 1.5e-6 to 4.8e7 in one row)
    } cases[] = {
        {"entry_price_where_no_price_lets_in_17x12", "YM16", 696.2134324606, true},
        {"entry_price_blank_16x17", "YM14", 1103.2999627810, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        QTemporaryDir dir;
        ASSERT_TRUE(openFixture(dir, QString::fromLatin1(c.fixture)));
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_TRUE(s.LOPTI_);
        EXPECT_NEAR(s.costSum(), c.cost, 1e-9);
        const QString name = QString::fromLatin1(c.ingredient);
        const int row = listRowOf(name);
        ASSERT_GE(row, 0);
        const Row &shown = openProblem().AYMLIST()[row];
        EXPECT_EQ(shown[YMACOZUM], QString(11, u' '));
        EXPECT_EQ(shown[YMAZFIAT], "    < 0.000");
        EXPECT_EQ(leftOutLine(s, name),
                  name.leftJustified(25) + u' ' + Str(Val(shown[YMPRICE]), 11, 3) + QStringLiteral(" *************     < 0.000"));
        ASSERT_EQ(exactLpText().has_value(), c.refereed);
        if (!c.refereed) {
            // Typed at 0 it stays out, the least cost as it was, by the exact stage's own proof.
            {
                ProblemChange change(openProblem());
                change.lists().AYMLIST[row][YMPRICE] = QStringLiteral("0").rightJustified(11);
            }
            KY_OPTIMIZER free;
            solveShown(free, SolveRequest{openProblem()});
            ASSERT_TRUE(free.LOPTI_);
            EXPECT_EQ(free.shares()[std::size_t(row)], 0.0);
            EXPECT_EQ(free.costSum(), s.costSum());
            continue;
        }
        // Typed at the price once shown, or at 0, it stays out and the least cost stays.
        for (const char *price : {"451.8105", "0"}) {
            const std::optional<Resolved> r = exactRepriced(row, QString::fromLatin1(price));
            ASSERT_TRUE(r) << price;
            EXPECT_EQ(r->share, 0.0) << price;
            EXPECT_NEAR(r->cost, c.cost, 1e-9) << price;
        }
        // Every other entry price of the optimum holds too.
        EntryTally tally;
        expectEntryPricesHold(s, c.fixture, tally);
        EXPECT_GE(tally.noPrice, 1);
    }
    openProblem().reset();
}

// Nearly proportional problems, many times over: the first fixture above with three prices moved by
// up to 3 % a seed (so that the optimal basis changes from seed to seed and stays nearly singular),
// rows that are near multiples of others made from scratch, and nearly dependent rows met in a
// sliver. Every entry price of every optimum is held against exact re-solves by GLPK at a price just
// below and just above it, every "< 0.000" at a price of 0. (The second fixture and the 45 x 15 one
// of ProvedFormulaFigures hold rows GLPK cannot take whole.)
TEST(EntryPrices, EveryEntryPriceOfNearlyProportionalRowsHoldsAgainstExactResolves)
{
    ScriptedMessages messages;
    EntryTally tally;
    int unrefereed = 0;
    const auto solveAndCheck = [&](const std::string &what) {
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_EQ(s.RESULT(), 1) << what;
        if (!s.LOPTI_)
            return;
        if (!exactLpText()) {
            ++unrefereed;
            return;
        }
        expectEntryPricesHold(s, what, tally);
    };
    {
        QTemporaryDir dir;
        ASSERT_TRUE(openFixture(dir, QStringLiteral("entry_price_where_no_price_lets_in_17x12")));
        const RowList typed = openProblem().AYMLIST();
        for (unsigned seed = 1; seed <= 16; ++seed) {
            moveThreePrices(typed, seed, 4);
            solveAndCheck("17 x 12 seed " + std::to_string(seed));
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
    for (unsigned seed = 1; seed <= 200; ++seed) {
        installNearMultiples(seed);
        solveAndCheck("near multiples seed " + std::to_string(seed));
        if (::testing::Test::HasFatalFailure())
            return;
    }
    for (unsigned seed = 1; seed <= 30; ++seed) {
        nearlyDependentProblem(seed, seed % 2 == 0 ? Base::Degenerate : Base::Random, RandomShape{16, 12, true}).install();
        solveAndCheck("nearly dependent seed " + std::to_string(seed));
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("optima %d (%d more GLPK cannot take whole): entry prices %d, below 0 %d, no price lets in %d\n",
                tally.optima, unrefereed, tally.entering, tally.belowZero, tally.noPrice);
    EXPECT_GE(tally.optima, 100);
    EXPECT_LE(unrefereed, tally.optima / 10);
    EXPECT_GE(tally.noPrice, 50);
    openProblem().reset();
}
