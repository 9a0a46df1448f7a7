#include "solver/whole_programme.h"

#include <cstddef>
#include <utility>

namespace vexo::exact {

std::vector<mpz_class> wholeNumbers(const std::vector<const mpq_class *> &numbers, mpq_class *factor)
{
    // Most denominators are powers of ten that divide the multiple so far, and once the common
    // divisor is 1 it stays 1: neither asks for a greatest common divisor then.
    mpz_class common = 1;
    mpz_srcptr checked = nullptr; // a denominator the multiple is known to be one of
    for (const mpq_class *q : numbers) {
        mpz_srcptr den = q->get_den_mpz_t();
        if (checked != nullptr && mpz_cmp(checked, den) == 0)
            continue;
        if (!mpz_divisible_p(common.get_mpz_t(), den))
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), den);
        checked = den;
    }
    std::vector<mpz_class> whole(numbers.size());
    mpz_class divisor = 0;
    // The multiple over the last denominator met: a row's numbers share a few.
    mpz_class lastDen = 1, over = common;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        mpz_srcptr den = numbers[i]->get_den_mpz_t();
        if (mpz_cmp(common.get_mpz_t(), den) == 0)
            whole[i] = numbers[i]->get_num();
        else {
            if (mpz_cmp(lastDen.get_mpz_t(), den) != 0) {
                mpz_set(lastDen.get_mpz_t(), den);
                mpz_divexact(over.get_mpz_t(), common.get_mpz_t(), den);
            }
            mpz_mul(whole[i].get_mpz_t(), over.get_mpz_t(), numbers[i]->get_num_mpz_t());
        }
        if (divisor != 1)
            mpz_gcd(divisor.get_mpz_t(), divisor.get_mpz_t(), whole[i].get_mpz_t());
    }
    if (divisor > 1) {
        for (mpz_class &z : whole)
            mpz_divexact(z.get_mpz_t(), z.get_mpz_t(), divisor.get_mpz_t());
    }
    if (factor != nullptr) {
        *factor = mpq_class(common, divisor > 0 ? divisor : mpz_class(1));
        factor->canonicalize();
    }
    return whole;
}


WholeProgramme::WholeProgramme(const ExactProgramme &e)
    : m(e.rows)
    , n(e.columns)
    , columns(std::size_t(e.columns))
    , rhs(std::size_t(e.rows))
    , artificial(e.artificial)
    , startingBasis(e.startingBasis)
    , rowFactor(std::size_t(e.rows))
{
    std::vector<std::size_t> perColumn(std::size_t(n), 0);
    for (const auto &entries : e.entries) {
        for (const auto &entry : entries)
            ++perColumn[std::size_t(entry.first)];
    }
    for (int j = 0; j < n; ++j)
        columns[std::size_t(j)].reserve(perColumn[std::size_t(j)]);
    std::vector<const mpq_class *> row;
    for (int i = 0; i < m; ++i) {
        const auto &entries = e.entries[std::size_t(i)];
        row.clear();
        for (const auto &entry : entries)
            row.push_back(&entry.second);
        row.push_back(&e.rhs[std::size_t(i)]);
        std::vector<mpz_class> whole = wholeNumbers(row, &rowFactor[std::size_t(i)]);
        for (std::size_t u = 0; u < entries.size(); ++u)
            columns[std::size_t(entries[u].first)].push_back(Term{i, std::move(whole[u])});
        rhs[std::size_t(i)] = std::move(whole.back());
    }
    std::vector<const mpq_class *> prices(static_cast<std::size_t>(n));
    static const mpq_class zero(0);
    for (int j = 0; j < n; ++j)
        prices[std::size_t(j)] = artificial[std::size_t(j)] ? &zero : &e.cost[std::size_t(j)];
    cost = wholeNumbers(prices, &costFactor);
}

} // namespace vexo::exact
