#include "solver/whole_programme.h"

#include <cstddef>
#include <limits>
#include <numeric>
#include <utility>

namespace vexo::exact {

namespace {

// The magnitude of a whole number of one machine word at most (false for a longer one).
bool inOneWord(mpz_srcptr z, unsigned long &magnitude)
{
    const int size = z->_mp_size;
    if (size < -1 || size > 1)
        return false;
    magnitude = size == 0 ? 0 : z->_mp_d[0];
    return true;
}

// wholeNumbers() in machine words, where every denominator, the multiple and every whole number fit
// in one (nearly every row typed with a few decimals): the same numbers, into `words`, without a
// call to GMP's arithmetic for each. False, having set no factor, where one does not fit.
bool wholeNumbersInWords(const std::vector<const mpq_class *> &numbers, std::vector<long> &words, mpq_class *factor)
{
    constexpr auto kLargest = static_cast<unsigned long>(std::numeric_limits<long>::max());
    // A row's digits lie apart in memory, made long before: asked for at once, they come in
    // together rather than one after the other.
    for (const mpq_class *q : numbers) {
        __builtin_prefetch(q->get_num_mpz_t()->_mp_d);
        __builtin_prefetch(q->get_den_mpz_t()->_mp_d);
    }
    // A row's numbers share a few denominators: one met just before asks for no division.
    unsigned long common = 1, last = 1;
    for (const mpq_class *q : numbers) {
        unsigned long den = 0, num = 0;
        if (!inOneWord(q->get_den_mpz_t(), den) || !inOneWord(q->get_num_mpz_t(), num) || num > kLargest)
            return false;
        if (den == last || common % den == 0)
            continue;
        last = den;
        const unsigned long over = den / std::gcd(common, den);
        if (__builtin_mul_overflow(common, over, &common))
            return false;
    }
    if (common > kLargest)
        return false;
    words.resize(numbers.size());
    unsigned long divisor = 0;
    last = 1;
    long over = static_cast<long>(common);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const mpq_class &q = *numbers[i];
        const unsigned long den = q.get_den_mpz_t()->_mp_d[0];
        if (den != last) {
            last = den;
            over = static_cast<long>(common / den);
        }
        unsigned long num = 0;
        inOneWord(q.get_num_mpz_t(), num);
        const long signedNum = q.get_num_mpz_t()->_mp_size < 0 ? -static_cast<long>(num) : static_cast<long>(num);
        if (__builtin_mul_overflow(signedNum, over, &words[i]) || words[i] == std::numeric_limits<long>::min())
            return false;
        // The common divisor so far divides most numbers whole: a remainder asks for a greatest
        // common divisor of small numbers, and none is asked once it is 1.
        if (divisor != 1) {
            const unsigned long magnitude = static_cast<unsigned long>(words[i] < 0 ? -words[i] : words[i]);
            if (divisor == 0)
                divisor = magnitude;
            else if (const unsigned long rest = magnitude % divisor; rest != 0)
                divisor = std::gcd(divisor, rest);
        }
    }
    const long by = divisor > 1 ? static_cast<long>(divisor) : 1L;
    if (by != 1) {
        for (long &w : words)
            w /= by;
    }
    if (factor != nullptr) {
        const unsigned long g = std::gcd(common, static_cast<unsigned long>(by));
        mpz_set_ui(factor->get_num_mpz_t(), common / g);
        mpz_set_ui(factor->get_den_mpz_t(), static_cast<unsigned long>(by) / g);
    }
    return true;
}

// A machine word as a whole number (0 without an allocation).
mpz_class wholeOf(long word)
{
    mpz_class z;
    if (word != 0)
        mpz_set_si(z.get_mpz_t(), word);
    return z;
}

// wholeNumbers() in GMP's arithmetic, for numbers of any size.
std::vector<mpz_class> wholeNumbersOfAnySize(const std::vector<const mpq_class *> &numbers, mpq_class *factor)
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

} // namespace

std::vector<mpz_class> wholeNumbers(const std::vector<const mpq_class *> &numbers, mpq_class *factor)
{
    if (std::vector<long> words; wholeNumbersInWords(numbers, words, factor)) {
        std::vector<mpz_class> whole;
        whole.reserve(words.size());
        for (long w : words)
            whole.push_back(wholeOf(w));
        return whole;
    }
    return wholeNumbersOfAnySize(numbers, factor);
}


WholeProgramme::WholeProgramme(const ExactProgramme &e)
    : m(e.rows)
    , n(e.columns)
    , rhs(std::size_t(e.rows))
    , artificial(e.artificial)
    , startingBasis(e.startingBasis)
    , rowFactor(std::size_t(e.rows))
{
    // The columns' entries in one array, each column's in the order of its rows: made in place (a
    // number is set where it lies), with one allocation for all.
    columns.start.assign(std::size_t(n) + 1, 0);
    for (const auto &entries : e.entries) {
        for (const auto &entry : entries)
            ++columns.start[std::size_t(entry.first) + 1];
    }
    for (std::size_t j = 0; j < std::size_t(n); ++j)
        columns.start[j + 1] += columns.start[j];
    columns.terms.resize(columns.start.back());
    std::vector<std::size_t> next(columns.start.begin(), columns.start.end() - 1);
    const auto termAt = [&](int i, int j) -> mpz_class & {
        Term &term = columns.terms[next[std::size_t(j)]++];
        term.row = i;
        return term.a;
    };
    std::vector<const mpq_class *> row;
    std::vector<long> words; // a row's whole numbers where they fit in machine words
    for (int i = 0; i < m; ++i) {
        const auto &entries = e.entries[std::size_t(i)];
        row.clear();
        for (const auto &entry : entries)
            row.push_back(&entry.second);
        row.push_back(&e.rhs[std::size_t(i)]);
        // Where they fit in machine words, the row's whole numbers go into its terms from the words.
        if (wholeNumbersInWords(row, words, &rowFactor[std::size_t(i)])) {
            for (std::size_t u = 0; u < entries.size(); ++u) {
                mpz_class &a = termAt(i, entries[u].first);
                if (words[u] != 0)
                    mpz_set_si(a.get_mpz_t(), words[u]);
            }
            rhs[std::size_t(i)] = wholeOf(words.back());
            continue;
        }
        std::vector<mpz_class> whole = wholeNumbersOfAnySize(row, &rowFactor[std::size_t(i)]);
        for (std::size_t u = 0; u < entries.size(); ++u)
            mpz_swap(termAt(i, entries[u].first).get_mpz_t(), whole[u].get_mpz_t());
        rhs[std::size_t(i)] = std::move(whole.back());
    }
    std::vector<const mpq_class *> prices(static_cast<std::size_t>(n));
    static const mpq_class zero(0);
    for (int j = 0; j < n; ++j)
        prices[std::size_t(j)] = artificial[std::size_t(j)] ? &zero : &e.cost[std::size_t(j)];
    cost = wholeNumbers(prices, &costFactor);
}

} // namespace vexo::exact
