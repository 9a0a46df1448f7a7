#pragma once

// Numbers over one common denominator, in whole numbers, as the rational pivots hold their vectors;
// and a ratio compared by cross products. Solver-internal (GMP).

#include "solver/whole_programme.h"

#include <gmpxx.h>

#include <cstddef>
#include <span>
#include <vector>

namespace vexo::exact {

// Numbers over one common denominator above 0: value i is num[i] / den. The sums over many columns
// and the comparisons of the simplex method are then made in whole numbers, without a greatest
// common divisor per operation (which, on numbers of thousands of bits, is most of the time a
// rational takes).
struct Scaled
{
    std::vector<mpz_class> num;
    mpz_class den = 1;

    Scaled() = default;
    explicit Scaled(std::size_t n)
        : num(n)
    {
    }
    // The sum over a column's entries, times den.
    void dot(std::span<const Term> column, mpz_class &out) const
    {
        out = 0;
        for (const Term &term : column) {
            const mpz_class &y = num[std::size_t(term.row)];
            if (sgn(y) != 0)
                mpz_addmul(out.get_mpz_t(), y.get_mpz_t(), term.a.get_mpz_t());
        }
    }
    // The numbers over their greatest common divisor with the denominator: the same values in
    // smaller numbers.
    void reduce()
    {
        mpz_class g = den;
        for (const mpz_class &v : num) {
            if (g == 1)
                return;
            // The divisor found so far divides most numbers after the first few: a division tells
            // that sooner than a greatest common divisor would.
            if (sgn(v) != 0 && !mpz_divisible_p(v.get_mpz_t(), g.get_mpz_t()))
                mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), v.get_mpz_t());
        }
        if (g == 1 || sgn(g) == 0)
            return;
        for (mpz_class &v : num) {
            if (sgn(v) != 0)
                mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), g.get_mpz_t());
        }
        mpz_divexact(den.get_mpz_t(), den.get_mpz_t(), g.get_mpz_t());
    }
    // The denominator made positive.
    void settleSign()
    {
        if (sgn(den) >= 0)
            return;
        den = -den;
        for (mpz_class &v : num)
            v = -v;
    }
};

// A ratio num / den with den above 0, compared by cross products.
struct Ratio
{
    mpz_class num, den;
    bool operator<(const Ratio &o) const { return num * o.den < o.num * den; }
    bool operator==(const Ratio &o) const { return num * o.den == o.num * den; }
};

} // namespace vexo::exact
