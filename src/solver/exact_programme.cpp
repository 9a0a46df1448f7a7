#include "solver/exact_programme.h"

#include "problem/number_text.h"

#include <cmath>
#include <string>

namespace vexo {

std::optional<mpq_class> exactNumberText(const QString &text, bool *ok)
{
    // Validated as the float reading is, then its digits taken as they stand.
    bool read = true;
    if (!readNumberText(text, &read)) {
        if (ok)
            *ok = read;
        return std::nullopt;
    }
    if (ok)
        *ok = true;
    const QString t = text.trimmed();
    std::string digits;
    long places = -1;
    bool negative = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (i == 0 && c == u'-')
            negative = true;
        else if (c == u'.' || c == u',')
            places = 0;
        else {
            digits += char(c.unicode());
            if (places >= 0)
                ++places;
        }
    }
    mpz_class whole(digits, 10);
    if (negative)
        whole = -whole;
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::max(places, 0L)));
    mpq_class q(whole, scale);
    q.canonicalize();
    return q;
}

double nearestDouble(const mpq_class &q)
{
    const int s = sgn(q);
    if (s == 0)
        return 0.0;
    const mpz_class num = abs(q.get_num());
    const mpz_class &den = q.get_den();
    // A quotient of 55 bits: 53 for the mantissa, a rounding bit and one more, the rest sticky.
    const long shift = 55 - (long(mpz_sizeinbase(num.get_mpz_t(), 2)) - long(mpz_sizeinbase(den.get_mpz_t(), 2)));
    mpz_class a = num, b = den, quotient, remainder;
    if (shift >= 0)
        mpz_mul_2exp(a.get_mpz_t(), a.get_mpz_t(), mp_bitcnt_t(shift));
    else
        mpz_mul_2exp(b.get_mpz_t(), b.get_mpz_t(), mp_bitcnt_t(-shift));
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    // The quotient has 55 or 56 bits; keep 53 of them.
    const long extra = long(mpz_sizeinbase(quotient.get_mpz_t(), 2)) - 53;
    bool sticky = sgn(remainder) != 0;
    for (long k = 0; k < extra - 1; ++k)
        sticky = sticky || mpz_tstbit(quotient.get_mpz_t(), mp_bitcnt_t(k));
    const bool half = mpz_tstbit(quotient.get_mpz_t(), mp_bitcnt_t(extra - 1));
    mpz_class mantissa;
    mpz_fdiv_q_2exp(mantissa.get_mpz_t(), quotient.get_mpz_t(), mp_bitcnt_t(extra));
    if (half && (sticky || mpz_odd_p(mantissa.get_mpz_t())))
        ++mantissa;
    const double v = std::ldexp(static_cast<double>(mpz_get_ui(mantissa.get_mpz_t())), int(extra - shift));
    return s < 0 ? -v : v;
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
