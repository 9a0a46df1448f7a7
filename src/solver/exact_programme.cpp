#include "solver/exact_programme.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace vexo {

namespace {

// QStringView::trimmed() without a call into the library: a solve reads thousands of short cells.
QStringView withoutOuterBlanks(QStringView t)
{
    while (!t.isEmpty() && t.front().isSpace())
        t = t.sliced(1);
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

} // namespace

int readExactNumber(const QString &text, mpq_class &into)
{
    // The same reading as readNumberText's: outer blanks aside, an optional leading minus, digits
    // with at most one "." or ","; a blank text is no value and no fault.
    const QStringView t = withoutOuterBlanks(text);
    if (t.isEmpty())
        return 0;
    qsizetype i = 0;
    const bool negative = t.front() == u'-';
    if (negative)
        i = 1;
    const qsizetype first = i;
    int count = 0;
    unsigned long long small = 0;
    int places = -1;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            ++count;
            small = small * 10 + (c - u'0');
            if (places >= 0)
                ++places;
        } else if ((c == u'.' || c == u',') && places < 0) {
            places = 0;
        } else {
            break;
        }
    }
    if (i < t.size() || count == 0)
        return -1;
    places = std::max(places, 0);
    // Most numbers: whole numbers of a machine word over a power of ten, reduced in machine words.
    static const unsigned long long powers[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                                10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL,
                                                100000000000ULL, 1000000000000ULL, 10000000000000ULL,
                                                100000000000000ULL, 1000000000000000ULL,
                                                10000000000000000ULL, 100000000000000000ULL,
                                                1000000000000000000ULL};
    constexpr unsigned long long kWord = std::numeric_limits<unsigned long>::max();
    if (count <= 18 && places <= 18 && powers[places] <= kWord) {
        // The fraction small / 10^places reduced: the factors 2 and 5 the two share taken out.
        unsigned long long num = small;
        int twos = places, fives = places; // of the denominator
        if (num == 0) {
            twos = fives = 0;
        } else {
            while (twos > 0 && (num & 1) == 0) {
                num >>= 1;
                --twos;
            }
            while (fives > 0 && num % 5 == 0) {
                num /= 5;
                --fives;
            }
        }
        unsigned long long den = 1;
        for (int k = 0; k < fives; ++k)
            den *= 5;
        mpz_set_ui(into.get_num_mpz_t(), static_cast<unsigned long>(num));
        mpz_set_ui(into.get_den_mpz_t(), static_cast<unsigned long>(den << twos));
    } else {
        std::string digits;
        for (qsizetype k = first; k < t.size(); ++k) {
            if (t.at(k).isDigit())
                digits += char(t.at(k).unicode());
        }
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(places));
        into = mpq_class(mpz_class(digits, 10), scale);
        into.canonicalize();
    }
    if (negative)
        mpq_neg(into.get_mpq_t(), into.get_mpq_t());
    return 1;
}

std::optional<mpq_class> exactNumberText(const QString &text, bool *ok)
{
    std::optional<mpq_class> q(std::in_place);
    const int read = readExactNumber(text, *q);
    if (ok)
        *ok = read >= 0;
    if (read <= 0)
        q.reset();
    return q;
}

Fraction::Fraction(mpz_class n, mpz_class d)
    : num(std::move(n))
    , den(std::move(d))
{
    if (sgn(den) < 0) {
        num = -num;
        den = -den;
    }
}

Fraction operator-(const Fraction &a)
{
    return Fraction(-a.num, a.den);
}

Fraction operator+(const Fraction &a, const Fraction &b)
{
    if (a.den == b.den)
        return Fraction(a.num + b.num, a.den);
    return Fraction(a.num * b.den + b.num * a.den, a.den * b.den);
}

Fraction operator-(const Fraction &a, const Fraction &b)
{
    return a + (-b);
}

Fraction operator*(const Fraction &a, const Fraction &b)
{
    return Fraction(a.num * b.num, a.den * b.den);
}

Fraction operator/(const Fraction &a, const Fraction &b)
{
    return Fraction(a.num * b.den, a.den * b.num);
}

namespace {

// The double nearest num / den, den above 0 (neither copied: most numbers of a programme are of a
// few digits, and made into doubles once each).
double nearestQuotient(mpz_srcptr num, mpz_srcptr den)
{
    const int s = mpz_sgn(num);
    if (s == 0)
        return 0.0;
    // Both whole numbers of at most 53 bits are doubles as they stand, and their quotient is
    // rounded once. (Each is one word below 2^53: asked of the words, which gmp.h reads inline.)
    constexpr mp_limb_t kDoubleWhole = mp_limb_t(1) << 53;
    if (mpz_size(num) == 1 && mpz_size(den) == 1 && mpz_getlimbn(num, 0) < kDoubleWhole
        && mpz_getlimbn(den, 0) < kDoubleWhole) {
        const double magnitude = double(mpz_getlimbn(num, 0));
        return (s < 0 ? -magnitude : magnitude) / double(mpz_getlimbn(den, 0));
    }
    // A quotient of 55 bits: 53 for the mantissa, a rounding bit and one more, the rest sticky.
    const long shift = 55 - (long(mpz_sizeinbase(num, 2)) - long(mpz_sizeinbase(den, 2)));
    // Kept from call to call, so that their room is made once (a solve makes hundreds of these).
    thread_local mpz_class a, b, quotient, remainder, mantissa;
    // Only the shifted one is copied; the quotient, truncated, is the magnitude's with the sign of
    // num, and so is the remainder.
    mpz_srcptr dividend = num, divisor = den;
    if (shift > 0) {
        mpz_mul_2exp(a.get_mpz_t(), num, mp_bitcnt_t(shift));
        dividend = a.get_mpz_t();
    } else if (shift < 0) {
        mpz_mul_2exp(b.get_mpz_t(), den, mp_bitcnt_t(-shift));
        divisor = b.get_mpz_t();
    }
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend, divisor);
    mpz_abs(quotient.get_mpz_t(), quotient.get_mpz_t());
    // The quotient has 55 or 56 bits; keep 53 of them.
    const long extra = long(mpz_sizeinbase(quotient.get_mpz_t(), 2)) - 53;
    bool sticky = sgn(remainder) != 0;
    for (long k = 0; k < extra - 1; ++k)
        sticky = sticky || mpz_tstbit(quotient.get_mpz_t(), mp_bitcnt_t(k));
    const bool half = mpz_tstbit(quotient.get_mpz_t(), mp_bitcnt_t(extra - 1));
    mpz_fdiv_q_2exp(mantissa.get_mpz_t(), quotient.get_mpz_t(), mp_bitcnt_t(extra));
    if (half && (sticky || mpz_odd_p(mantissa.get_mpz_t())))
        ++mantissa;
    const double v = std::ldexp(static_cast<double>(mpz_get_ui(mantissa.get_mpz_t())), int(extra - shift));
    return s < 0 ? -v : v;
}

} // namespace

double nearestDouble(const mpq_class &q)
{
    return nearestQuotient(q.get_num_mpz_t(), q.get_den_mpz_t());
}

double nearestDouble(const Fraction &q)
{
    return nearestQuotient(q.num.get_mpz_t(), q.den.get_mpz_t());
}

std::optional<double> nearestDouble(const std::optional<mpq_class> &q)
{
    if (!q)
        return std::nullopt;
    return nearestDouble(*q);
}

LimitTriple nearestDoubles(const ExactTriple &t)
{
    LimitTriple d;
    for (std::size_t k = 0; k < t.size(); ++k)
        d.append(nearestDouble(t.fix[k]), nearestDouble(t.min[k]), nearestDouble(t.max[k]));
    return d;
}

std::vector<double> nearestDoubles(const std::vector<mpq_class> &v)
{
    std::vector<double> d(v.size());
    for (std::size_t k = 0; k < v.size(); ++k)
        d[k] = nearestDouble(v[k]);
    return d;
}

std::vector<mpq_class> exactRatioCoefficients(const std::vector<mpq_class> &numerator,
                                              const std::vector<mpq_class> &denominator, const mpq_class &ratio)
{
    static const mpq_class below(1, 100000000); // 1e-8
    std::vector<mpq_class> row(std::min(numerator.size(), denominator.size()));
    for (std::size_t j = 0; j < row.size(); ++j) {
        mpq_class c = numerator[j] - ratio * denominator[j];
        if (abs(c) < below)
            c = 0;
        row[j] = std::move(c);
    }
    return row;
}

} // namespace vexo
