// The exact programme's numbers: each text read as the decimal it writes, with the same refusals as
// the solve's number reading, and the doubles the float stage takes from them the nearest ones; a
// row's numbers made whole by the one least factor that does it.

#include "solver/exact_programme.h"
#include "solver/whole_programme.h"

#include "problem/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

using namespace vexo;

TEST(ExactProgramme, NumberTextsReadAsTheDecimalsTheyWrite)
{
    const struct
    {
        const char *text;
        const char *exact; // empty: no value
        bool ok;
    } cases[] = {
        {"      0.1130", "113/1000", true},  {"  1.1300", "113/100", true},    {"77,5", "155/2", true},
        {"-0.05", "-1/20", true},           {",5", "1/2", true},              {"7.", "7", true},
        {"           ", "", true},          {"", "", true},                   {"12abc", "", false},
        {"1.2.3", "", false},               {"1-2", "", false},               {"-", "", false},
        {"155338745.5", "310677491/2", true}, {"12345.6789", "123456789/10000", true},
        {"123456789012345678901.25", "493827156049382715605/4", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = !c.ok, floatOk = !c.ok;
        const std::optional<mpq_class> q = exactNumberText(QString::fromLatin1(c.text), &ok);
        const std::optional<double> d = readNumberText(QString::fromLatin1(c.text), &floatOk);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(ok, floatOk);
        EXPECT_EQ(q.has_value(), d.has_value());
        if (std::string(c.exact).empty()) {
            EXPECT_FALSE(q);
        } else {
            ASSERT_TRUE(q);
            EXPECT_EQ(q->get_str(), c.exact);
            EXPECT_EQ(nearestDouble(*q), *d);
        }
    }
}

TEST(ExactProgramme, TheFloatStageTakesTheNearestDoubles)
{
    // Decimals of up to 20 digits and 12 places, and quotients of large whole numbers: strtod
    // rounds each once, as the nearest double must be.
    std::mt19937_64 rng(5);
    for (int k = 0; k < 20000; ++k) {
        std::string digits = std::to_string(rng() % 100000000000ULL) + std::to_string(rng() % 1000000000ULL);
        const int places = int(rng() % 13);
        const std::string text = (k % 2 ? "-" : "") + digits.substr(0, digits.size() - std::size_t(places)) + "."
                                 + digits.substr(digits.size() - std::size_t(places));
        const std::optional<mpq_class> q = exactNumberText(QString::fromStdString(text));
        ASSERT_TRUE(q) << text;
        EXPECT_EQ(nearestDouble(*q), std::strtod(text.c_str(), nullptr)) << text;
    }
    // 1/3 and its kin, beyond 53 bits on both sides.
    mpz_class big = 1;
    big <<= 80;
    for (int k = 1; k < 200; ++k) {
        const mpq_class q(big + k, big * 3 + 7 * k);
        const double d = nearestDouble(q);
        // No double between d and the rational: the neighbours of d lie farther from it.
        const mpq_class at(d), below(std::nextafter(d, 0.0)), above(std::nextafter(d, 1.0));
        EXPECT_LE(abs(q - at), abs(q - below)) << k;
        EXPECT_LE(abs(q - at), abs(q - above)) << k;
    }
}

// A numerator and a denominator both below 2^53 are divided as the doubles they are; from 2^53 on,
// where a double no longer holds every whole number, the quotient is rounded from its bits. Around
// that edge, on both sides and of either sign, each road gives the nearest double (ties to even).
TEST(ExactProgramme, QuotientsAroundTwoToThe53AreTheNearestDoubles)
{
    const mpz_class edge = mpz_class(1) << 53;
    std::vector<mpz_class> wholes = {1, 3, 7, 10, 1000, mpz_class(1) << 52, (mpz_class(1) << 52) + 1};
    for (int k = -3; k <= 3; ++k)
        wholes.push_back(edge + k);
    wholes.push_back(edge * 2 + 1);
    wholes.push_back(edge * 3 - 1);
    for (const mpz_class &a : wholes) {
        for (const mpz_class &b : wholes) {
            for (const int sign : {1, -1}) {
                mpq_class q(a * sign, b);
                q.canonicalize();
                const double d = nearestDouble(q);
                SCOPED_TRACE(q.get_str());
                const mpq_class at(d), below(std::nextafter(d, -INFINITY)), above(std::nextafter(d, INFINITY));
                const mpq_class off = abs(q - at);
                EXPECT_LE(off, abs(q - below));
                EXPECT_LE(off, abs(q - above));
                // A tie goes to the even mantissa.
                if (off == abs(q - below) || off == abs(q - above)) {
                    int exponent = 0;
                    const double mantissa = std::frexp(d, &exponent) * 9007199254740992.0;
                    EXPECT_EQ(std::fmod(mantissa, 2.0), 0.0);
                }
            }
        }
    }
}

TEST(ExactProgramme, ARatioRowIsTheNumeratorLessTheRatioTimesTheDivisorAndNothingBelow1e8)
{
    const auto q = [](const char *t) { return *exactNumberText(QString::fromLatin1(t)); };
    const std::vector<mpq_class> row = exactRatioCoefficients(
        {q("155338745.5"), q("160493325.7"), q("1.00000001"), q("0.114")},
        {q("12582.4385"), q("12999.9595"), q("1"), q("0.1")}, q("12345.6789"));
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], q("0.00000235"));
    EXPECT_EQ(row[1], q("-0.00000455"));
    // 1.00000001 - 12345.6789: far from 0; the 1e-8 rule takes a coefficient below it in magnitude.
    EXPECT_EQ(row[2], q("1.00000001") - q("12345.6789"));
    const std::vector<mpq_class> tiny = exactRatioCoefficients({q("1.000000009"), q("1.00000001")}, {q("1"), q("1")}, q("1"));
    EXPECT_EQ(tiny[0], 0);
    EXPECT_EQ(tiny[1], q("0.00000001"));
}

namespace {

// Rows of small decimals, and rows whose denominators, multiple or whole numbers pass a machine word.
std::vector<std::vector<mpq_class>> rowsAtTheWordEdge()
{
    const mpz_class word = mpz_class(LONG_MAX);
    const mpq_class big(word, 1), bigger(word + 1, 1), tiny(1, mpz_class(ULONG_MAX)), least(mpz_class(LONG_MIN), 1);
    const mpq_class halfWord(mpz_class(LONG_MAX / 2 + 1), 1);
    std::vector<std::vector<mpq_class>> rows = {
        {},
        {0, 0},
        {mpq_class(3, 10), mpq_class(-7, 4), 0, mpq_class(125, 1000), 2},
        {mpq_class(6, 1), mpq_class(-9, 1), mpq_class(15, 1)},
        // A zero first, then a common divisor that falls by steps (12, 6, 2).
        {0, mpq_class(12, 1), mpq_class(18, 1), mpq_class(8, 1), mpq_class(-30, 1)},
        {mpq_class(-4, 5), mpq_class(8, 5)},
        {big, mpq_class(1, 2)},
        {big, bigger},
        {least, mpq_class(1, 1)},
        {halfWord, mpq_class(-1, 2)},
        {tiny, mpq_class(1, 3)},
        {mpq_class(1, mpz_class(LONG_MAX)), mpq_class(1, 1)},
        {mpq_class(1, 4294967291UL), mpq_class(1, 4294967279UL), mpq_class(1, 4294967231UL)},
    };
    for (std::vector<mpq_class> &row : rows) {
        for (mpq_class &q : row)
            q.canonicalize();
    }
    return rows;
}

} // namespace

// The factor is the least above 0 that makes every number whole with no common divisor left: the
// whole numbers are the numbers times it, their greatest common divisor is 1, and it is above 0.
// Rows of small decimals, and rows whose denominators, multiple or whole numbers pass a machine
// word, give that factor alike.
TEST(ExactProgramme, ARowIsMadeWholeByTheLeastFactorThatDoesIt)
{
    const std::vector<std::vector<mpq_class>> rows = rowsAtTheWordEdge();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        const std::vector<mpq_class> &row = rows[k];
        std::vector<const mpq_class *> numbers;
        for (const mpq_class &q : row)
            numbers.push_back(&q);
        mpq_class factor;
        const std::vector<mpz_class> whole = exact::wholeNumbers(numbers, &factor);
        ASSERT_EQ(whole.size(), row.size());
        EXPECT_GT(factor, 0);
        mpz_class common = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const mpq_class times = row[i] * factor;
            EXPECT_EQ(times.get_den(), 1) << i;
            EXPECT_EQ(whole[i], times.get_num()) << i;
            mpz_gcd(common.get_mpz_t(), common.get_mpz_t(), whole[i].get_mpz_t());
        }
        // All zero: nothing to divide out, and the factor 1.
        if (common == 0)
            EXPECT_EQ(factor, 1);
        else
            EXPECT_EQ(common, 1);
    }
}

// The programme in whole numbers makes each row (its entries and right-hand side) whole by the least
// factor that does it, whichever road the row's numbers take: every term and right-hand side is the
// row's number times the row's factor, and the row's whole numbers share no divisor.
TEST(ExactProgramme, TheProgrammesRowsAreMadeWholeByTheLeastFactorOnEitherRoad)
{
    // Each row of the table a row of the programme: its last number the right-hand side, the others
    // its entries over the columns in order (the zeros left out, as the programme holds none).
    const std::vector<std::vector<mpq_class>> rows = rowsAtTheWordEdge();
    ExactProgramme e;
    e.rows = int(rows.size());
    for (const std::vector<mpq_class> &row : rows) {
        e.entries.emplace_back();
        for (std::size_t j = 0; j + 1 < row.size(); ++j) {
            if (sgn(row[j]) != 0)
                e.entries.back().emplace_back(int(j), row[j]);
        }
        e.rhs.push_back(row.empty() ? mpq_class(0) : row.back());
        e.columns = std::max(e.columns, int(row.size()));
    }
    e.cost.assign(std::size_t(e.columns), mpq_class(1));
    e.artificial.assign(std::size_t(e.columns), 0);
    const exact::WholeProgramme p(e);
    for (int i = 0; i < e.rows; ++i) {
        SCOPED_TRACE(i);
        const mpq_class &factor = p.rowFactor[std::size_t(i)];
        EXPECT_GT(factor, 0);
        mpz_class common = p.rhs[std::size_t(i)];
        EXPECT_EQ(mpq_class(p.rhs[std::size_t(i)]), e.rhs[std::size_t(i)] * factor);
        std::size_t terms = 0;
        for (int j = 0; j < p.n; ++j) {
            for (const exact::Term &t : p.columns[std::size_t(j)]) {
                if (t.row != i)
                    continue;
                ++terms;
                EXPECT_EQ(mpq_class(t.a), rows[std::size_t(i)][std::size_t(j)] * factor) << j;
                mpz_gcd(common.get_mpz_t(), common.get_mpz_t(), t.a.get_mpz_t());
            }
        }
        EXPECT_EQ(terms, e.entries[std::size_t(i)].size());
        // All zero: nothing to divide out, and the factor 1.
        if (common == 0)
            EXPECT_EQ(factor, 1);
        else
            EXPECT_EQ(common, 1);
    }
}
