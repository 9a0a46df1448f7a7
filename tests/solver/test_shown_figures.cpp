// Every figure the lists and the reports show is rounded from its exact value, by the rule each
// uses: the lists' MROUND (a value below 0 cut toward 0) for levels and shares, half away from zero
// for prices. On the edge of its last shown place the double nearest a value lies on either side of
// it, and rounding that double lost a unit there. The texts expected here are worked out from exact
// values in this file's own arithmetic (GMP's rationals from the typed decimals, its own rounding),
// never by the program's rounding.

#include "exact_decimal.h"
#include "quiet_file_host.h"
#include "scripted_messages.h"
#include "solver_fixture.h"
#include "source_tree.h"

#include "platform/clock.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/problem_file_commands.h"
#include "solver/ky_optimizer.h"
#include "solver/report_detailed.h"
#include "solver/report_input.h"
#include "solver/exact_programme.h"
#include "solver/shown_figure.h"

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vexo;
using namespace vexo::test;

namespace {

mpq_class dec(const char *text)
{
    return exactDecimal(QString::fromLatin1(text)).value();
}

// v × 10^decimals as a whole number, by the rule given, then written with `decimals` places.
QString placesText(const mpz_class &n, int decimals)
{
    mpz_class a = abs(n);
    std::string digits = a.get_str();
    if (digits.size() <= std::size_t(decimals))
        digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
    if (decimals > 0)
        digits.insert(digits.size() - std::size_t(decimals), 1, '.');
    return (sgn(n) < 0 ? QStringLiteral("-") : QString()) + QString::fromStdString(digits);
}

mpq_class scaled(const mpq_class &v, int decimals)
{
    mpz_class ten;
    mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
    return v * ten;
}

// The lists' rule: at or above 0 up where the fraction is above one half less 1e-10, else cut; below
// 0 cut toward 0. The whole number of places, and its text.
mpz_class listRuleWhole(const mpq_class &v, int decimals)
{
    const mpq_class s = scaled(v, decimals);
    mpz_class whole;
    mpz_tdiv_q(whole.get_mpz_t(), s.get_num_mpz_t(), s.get_den_mpz_t());
    if (sgn(v) > 0 && s - whole > mpq_class(1, 2) - mpq_class(1, 10000000000L))
        whole += 1;
    return whole;
}

QString listRule(const mpq_class &v, int decimals)
{
    return placesText(listRuleWhole(v, decimals), decimals);
}

// Half away from zero.
QString halfAway(const mpq_class &v, int decimals)
{
    const mpq_class s = abs(scaled(v, decimals)) + mpq_class(1, 2);
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), s.get_num_mpz_t(), s.get_den_mpz_t());
    return placesText(sgn(v) < 0 ? mpz_class(-whole) : whole, decimals);
}

IngredientSpec ing(const char *name, double price)
{
    return IngredientSpec{QString::fromUtf8(name), price, {}, {}, {}};
}

NutrientSpec weight()
{
    return NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")};
}

// The list row of `name` in a list whose names stand in column `nameColumn`.
Row rowNamed(const RowList &list, int nameColumn, const QString &name)
{
    for (const Row &r : list) {
        if (r.value(nameColumn).trimmed() == name)
            return r;
    }
    return {};
}

// The detailed report of the solve, line by line.
QStringList detailedLines(const KY_OPTIMIZER &s)
{
    ReportData data;
    data.mixer = QStringLiteral("1000.00");
    return detailedReportText(reportInputOf(s, data), QDateTime(QDate(2026, 3, 14), QTime(9, 0)))
        .split(QStringLiteral("\r\n"));
}

// The first line of the report that begins with `start` after `indent` characters.
QString lineOf(const QStringList &lines, int indent, const QString &start)
{
    for (const QString &l : lines) {
        if (l.mid(indent).startsWith(start))
            return l;
    }
    return {};
}

// A column of a report line: in the table of limits the value at 54 and the shadow price at 66, in
// the table of left-out ingredients the change of price at 48 and the maximum price at 62.
QString column(const QString &line, int at, int width)
{
    return line.mid(at, width).trimmed();
}

} // namespace

TEST(ShownFigures, ANegativeMinimumMetExactlyShowsItsValue)
{
    // BM01 holds -1 and -2 of the two ingredients, at least -1.5292: the cheaper one at its most,
    // 52.920 %, meets the minimum exactly. Its level was shown from the double nearest -1.5292,
    // -1.52919999..., cut toward 0 to -1.5291.
    const QString name = QStringLiteral("N1_negative_minimum_met_exactly");
    QFile truthFile(sourceTree() + QStringLiteral("/tests/solver/fixtures/numbers/") + name + QStringLiteral(".truth.json"));
    ASSERT_TRUE(truthFile.open(QIODevice::ReadOnly));
    const QJsonObject truth = QJsonDocument::fromJson(truthFile.readAll()).object();
    ScriptedMessages messages;
    QuietHost host;
    QTemporaryDir dir;
    const QString path = dir.filePath(name + QStringLiteral(".VKD"));
    ASSERT_TRUE(QFile::copy(sourceTree() + QStringLiteral("/tests/solver/fixtures/numbers/") + name + QStringLiteral(".VKD"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    openProblem().reset();
    ASSERT_TRUE(DOOPENFILE(host, path));
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_TRUE(s.LOPTI_);
    ASSERT_EQ(truth[QStringLiteral("outcome")].toString(), QStringLiteral("optimum"));

    // The level from the shares the list shows and the contents typed, in this file's arithmetic.
    const OpenProblem &p = openProblem();
    const qsizetype bm = p.ABMADLARI().indexOf(QStringLiteral("BM01"));
    ASSERT_GE(bm, 0);
    mpq_class level = 0;
    for (qsizetype j = 0; j < p.AYMLIST().size(); ++j)
        level += dec(p.AAMAT()[bm][j].trimmed().toLatin1().constData())
                 * dec(p.AYMLIST()[j][YMACOZUM].trimmed().toLatin1().constData()) / 100;
    EXPECT_EQ(level, dec("-1.5292"));
    const QString shown = truth[QStringLiteral("shown")].toObject()[QStringLiteral("BM01 level")].toString();
    EXPECT_EQ(listRule(level, 4).toStdString(), shown.toStdString());
    EXPECT_EQ(rowNamed(p.ABMLIST(), BMNAME, QStringLiteral("BM01"))[BMACOZUM].trimmed().toStdString(), shown.toStdString());
    EXPECT_EQ(p.NMALIYET(), 19.416);
    EXPECT_EQ(Str(p.NMALIYET(), 0, 3).toStdString(), truth[QStringLiteral("cost")].toString().toStdString());

    const QStringList lines = detailedLines(s);
    EXPECT_EQ(column(lineOf(lines, 7, QStringLiteral("BM01,")), 54, 11).toStdString(), shown.toStdString());
    openProblem().reset();
}

// Figures on the edge of their last shown place, each where its double lies on the other side.
TEST(ShownFigures, FiguresOnTheEdgeOfTheirLastPlaceAreShownFromTheirExactValues)
{
    ScriptedMessages messages;

    // A weight's price: A 23.035 (N 0.4785) and B 31.237 (N 0.6873), N at least 0.5. N's price is
    // (pB - pA) / (nB - nA), the weight's pA - nA times that: 4.23875, whose double 4.2387499... was
    // shown 4.2387.
    {
        FeedProblem fp;
        fp.ingredients = {ing("A", 23.035), ing("B", 31.237)};
        fp.nutrients = {weight(), NutrientSpec{QStringLiteral("N"), {}, 0.5, {}}};
        fp.content = {{1, 1}, {0.4785, 0.6873}};
        fp.install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_TRUE(s.LOPTI_);
        const mpq_class yN = (dec("31.237") - dec("23.035")) / (dec("0.6873") - dec("0.4785"));
        const mpq_class yw = dec("23.035") - dec("0.4785") * yN;
        const QString expected = halfAway(yw, 4);
        EXPECT_EQ(expected, QStringLiteral("4.2388"));
        const Row w = rowNamed(openProblem().ABMLIST(), BMNAME, QStringLiteral("AĞIRLIK"));
        EXPECT_EQ(w[BMSPRICE].trimmed().toStdString(), expected.toStdString());
        EXPECT_EQ(column(lineOf(detailedLines(s), 7, QStringLiteral("AĞIRLIK,Kg/Kg ")), 66, 11).toStdString(),
                  expected.toStdString());
    }

    // An entry price and the change of price it asks: C (N 0.2916 and 0.1050 below) is worth the
    // weight's price and N's times its N at the optimum of A and B. Beside A 4.884 (N 0.3916) and
    // B 6.465 (N 0.5916) that is 4.0935, shown 4.093 from its double; beside A 10.014 (N 0.1) and
    // B 12.015 (N 0.2) C at 15.014 is 4.89995 dearer than its entry price, shown 4.8999.
    struct EntryCase
    {
        const char *pA, *pB, *nA, *nB, *pC, *nC;
        double minimum;
    };
    for (const EntryCase c : {EntryCase{"4.884", "6.465", "0.3916", "0.5916", "10.000", "0.2916", 0.5},
                              EntryCase{"10.014", "12.015", "0.1000", "0.2000", "15.014", "0.1050", 0.15}}) {
        FeedProblem fp;
        fp.ingredients = {ing("A", dec(c.pA).get_d()), ing("B", dec(c.pB).get_d()), ing("C", dec(c.pC).get_d())};
        fp.nutrients = {weight(), NutrientSpec{QStringLiteral("N"), {}, c.minimum, {}}};
        fp.content = {{1, 1, 1}, {dec(c.nA).get_d(), dec(c.nB).get_d(), dec(c.nC).get_d()}};
        fp.install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_TRUE(s.LOPTI_) << c.pA;
        const mpq_class yN = (dec(c.pB) - dec(c.pA)) / (dec(c.nB) - dec(c.nA));
        const mpq_class entry = dec(c.pA) - dec(c.nA) * yN + dec(c.nC) * yN;
        const Row row = rowNamed(openProblem().AYMLIST(), YMNAME, QStringLiteral("C"));
        EXPECT_EQ(row[YMAZFIAT].trimmed().toStdString(), halfAway(entry, 3).toStdString()) << c.pA;
        const QString line = lineOf(detailedLines(s), 10, QStringLiteral("C "));
        EXPECT_EQ(column(line, 48, 13).toStdString(), halfAway(dec(c.pC) - entry, 4).toStdString()) << c.pA;
        EXPECT_EQ(column(line, 62, 11).toStdString(), halfAway(entry, 3).toStdString()) << c.pA;
    }
    EXPECT_EQ(halfAway(dec("4.0935"), 3), QStringLiteral("4.094"));
    EXPECT_EQ(halfAway(dec("4.89995"), 4), QStringLiteral("4.9000"));

    // A level below 0 met exactly, and in the dry matter: A 30 (N -1, KM 50) and B 10 (N -2, KM 50),
    // N at least -1.5292: B 52.92 %, N -1.5292, in the dry matter -1.5292 / 50 x 100 = -3.0584, which
    // were shown -1.5291 and -3.0583. With M (1 and 2) at least 5 no formula is left, and the closest
    // one the list shows holds N at its minimum the same way.
    for (const bool withM : {false, true}) {
        FeedProblem fp;
        fp.ingredients = {ing("A", 30.0), ing("B", 10.0)};
        fp.nutrients = {weight(), NutrientSpec{QStringLiteral("N"), {}, -1.5292, {}}, NutrientSpec{QStringLiteral("KM"), {}, {}, {}}};
        fp.content = {{1, 1}, {-1, -2}, {50, 50}};
        if (withM) {
            fp.nutrients.append(NutrientSpec{QStringLiteral("M"), {}, 5.0, {}});
            fp.content.push_back({1, 2});
        }
        fp.install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_EQ(s.RESULT(), 1);
        EXPECT_EQ(s.outcome(), withM ? SolveOutcome::Infeasible : SolveOutcome::Optimum);
        const mpq_class b = (dec("-1.5292") - dec("-1")) / (dec("-2") - dec("-1"));
        const mpq_class n = -(1 - b) - 2 * b;
        const Row row = rowNamed(openProblem().ABMLIST(), BMNAME, QStringLiteral("N"));
        EXPECT_EQ(row[BMACOZUM].trimmed().toStdString(), listRule(n, 4).toStdString()) << withM;
        EXPECT_EQ(row[BMKMYYUZ].trimmed().toStdString(), listRule(n / 50 * 100, 4).toStdString()) << withM;
        EXPECT_EQ(column(lineOf(detailedLines(s), 7, QStringLiteral("N,% ")), 54, 11).toStdString(),
                  listRule(n, 4).toStdString())
            << withM;
    }
    EXPECT_EQ(listRule(dec("-1.5292"), 4), QStringLiteral("-1.5292"));
    EXPECT_EQ(listRule(dec("-3.0584"), 4), QStringLiteral("-3.0584"));
    openProblem().reset();
}

// MROUND and Str of a figure known exactly, against this file's rules, on values at and beside the
// places where the rules' results change (a half, a half less 1e-10, a whole number below 0) and
// on values far from them, which the double rounds as the exact value does: the rounded figure
// keeps its exact value (its later sums and roundings are exact too), and its double is the nearest.
TEST(ShownFigures, AFigureKnownExactlyIsRoundedByTheListsRulesAtAndBesideTheEdges)
{
    const auto fraction = [](const mpq_class &q) { return Fraction(q.get_num(), q.get_den()); };
    const auto ten = [](int n) {
        mpz_class t;
        mpz_ui_pow_ui(t.get_mpz_t(), 10, static_cast<unsigned long>(n));
        return t;
    };
    // Whether d is the double nearest q: no double beside it is nearer.
    const auto nearest = [](double d, const mpq_class &q) {
        const mpq_class off = abs(mpq_class(d) - q);
        return off <= abs(mpq_class(std::nextafter(d, INFINITY)) - q)
               && off <= abs(mpq_class(std::nextafter(d, -INFINITY)) - q);
    };
    struct Case
    {
        mpq_class value;
        int decimals;
    };
    const mpq_class hair(1, 1000000000000000L);
    std::vector<Case> cases = {
        {dec("-1.5292"), 4},      {dec("-3.0584"), 4},          {dec("4.23875"), 4},
        {dec("-4.23875"), 4},     {dec("2.5"), 0},              {dec("-2.5"), 0},
        {dec("0.4999999999"), 0}, {dec("0.4999999999") + hair, 0}, {dec("0.4999999999") - hair, 0},
        {dec("1.0005") + hair, 3}, {dec("1.0005") - hair, 3},    {dec("-1.0005") - hair, 3},
        {dec("-7") + hair, 0},     {dec("-7") - hair, 0},        {dec("-7"), 0},
        {mpq_class(1, 3), 4},      {mpq_class(-1, 3), 4},        {mpq_class(2, 3), 4},
        {mpq_class(-2, 3), 4},     {mpq_class(0), 3},            {-hair, 3},
        {hair, 3},                 {dec("123456789012.3455"), 3}, {dec("-123456789012.3455"), 3},
        {mpq_class(1, 7), 21},     {mpq_class(-22, 7), 21},
    };
    // Figures whose digits fill one machine word, and one more: 2^64 less 1, 2^64 and 2^64 and 1 of
    // either sign over powers of ten, and rounded to fewer places.
    const mpz_class word = mpz_class(1) << 64;
    for (const mpz_class &whole : {mpz_class(word - 1), word, mpz_class(word + 1)}) {
        for (int places : {0, 3, 4, 20}) {
            for (const mpz_class &n : {whole, mpz_class(-whole)}) {
                cases.push_back({mpq_class(n, ten(places)), places});
                cases.push_back({mpq_class(n, ten(places)), std::max(places - 2, 0)});
            }
        }
    }
    // Quotients of whole numbers of many sizes, most of them far from the edges; and the halves of
    // the last place with a hair either side.
    unsigned long long state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return long(state >> 33);
    };
    for (int k = 0; k < 2000; ++k) {
        const int decimals = int(next() % 6);
        const mpq_class q(mpz_class(next() % 2000000000L - 1000000000L), mpz_class(next() % 999983 + 1));
        cases.push_back({mpq_class(q / 1000), decimals});
        const mpq_class half = (mpz_class(next() % 100000000L - 50000000L) + mpq_class(1, 2)) / ten(decimals);
        cases.push_back({half, decimals});
        cases.push_back({mpq_class(half + hair), decimals});
        cases.push_back({mpq_class(half - hair), decimals});
    }
    for (Case &c : cases) {
        c.value.canonicalize();
        const Figure f(fraction(c.value));
        const std::string at = c.value.get_str() + " to " + std::to_string(c.decimals);
        const Figure rounded = MROUND(f, c.decimals);
        ASSERT_NE(rounded.exact(), nullptr) << at;
        const mpq_class expected(listRuleWhole(c.value, c.decimals), ten(c.decimals));
        EXPECT_EQ(mpq_class(mpz_class(rounded.exact()->num), mpz_class(rounded.exact()->den)), expected) << at;
        EXPECT_TRUE(nearest(rounded.value(), expected)) << at;
        EXPECT_EQ(Str(f, 0, c.decimals).toStdString(), halfAway(c.value, c.decimals).toStdString()) << at;
        // The rounded figure, a whole number over 10^decimals, shows as that number's digits at its
        // own places, and rounded again at one place more or fewer.
        for (int places = std::max(c.decimals - 1, 0); places <= c.decimals + 1; ++places)
            EXPECT_EQ(Str(rounded, 0, places).toStdString(), halfAway(expected, places).toStdString())
                << at << " at " << places;
    }
}

// A result wider than the saved solution's eleven characters is stored rounded once, half away from
// zero, from its value to the decimals that fit beside its marks, never from its shown text (four
// decimals, rounded by the lists' rule already): 1234567.123475 shows 1234567.1235, which rounded
// again stored 1234567.124. A whole part wider than the field alone has no stored text.
TEST(ShownFigures, AWideResultIsStoredRoundedOnceFromItsValue)
{
    const auto exact = [](const char *text) {
        const mpq_class q = dec(text);
        return Figure(Fraction(q.get_num(), q.get_den()));
    };
    // 12000000 / 0.0000976 = 122950819672.13...: twelve whole digits.
    const Figure tooWide(Fraction(mpz_class(12000000) * 10000000, mpz_class(976)));
    const struct
    {
        Figure value;
        const char *mark;
        std::optional<QString> stored;
    } cases[] = {
        {exact("1234567.123475"), "", "1234567.123"}, // shown 1234567.1235
        {Figure(1234567.123475), "", "1234567.123"},  // known as a double only
        {exact("1234567.1235"), "", "1234567.124"},   // a half goes away from zero
        {exact("-1234567.125"), "", "-1234567.13"},   // below 0 too (shown cut toward 0)
        {exact("-1234567.12499"), "", "-1234567.12"},
        {exact("-123456.1235"), "", "-123456.124"},
        {exact("12345678.12499"), "", "12345678.12"},    // shown 12345678.1250
        {exact("9999999.9994999"), "", "9999999.999"},   // shown 9999999.9995, which carries
        {exact("9999999.99996"), "", "10000000.00"},     // shown 10000000.0000
        {exact("1234567.12499"), "*", "*1234567.12"},    // a broken limit's mark keeps its place
        {exact("99999999999.49999"), "", "99999999999"}, // shown 99999999999.5000
        {tooWide, "", std::nullopt},
        {exact("0.25"), "", "     0.2500"}, // what fits stays as shown
    };
    for (const auto &c : cases) {
        const QString shown = (QString::fromLatin1(c.mark) + Str(MROUND(c.value, 4), 0, 4)).rightJustified(11, u' ');
        EXPECT_EQ(storedResultText(shown, c.value), c.stored) << shown.toStdString();
    }
}
