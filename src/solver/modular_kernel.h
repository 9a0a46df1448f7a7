#pragma once

// A dense square matrix of whole numbers solved modulo primes of one machine word each, the exact
// answer put together from the remainders. Solver-internal (GMP).

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vexo::exact {

// Products of two words, in two words (GCC's and Clang's own type).
__extension__ using Wide = unsigned __int128;

// The i-th prime below 2^62, counting down from the greatest (0: the greatest). Every one is above
// 2^61, so each holds more than 61 bits of an answer.
std::uint64_t wordPrime(std::size_t i);

// Factorizes an n x n matrix A of whole numbers modulo as many word primes as its determinant
// needs, with one order of pivots for all of them; a solve works modulo as many as its answer
// needs (factorizing more where it needs more) and puts the answer together by the Chinese
// remainder theorem. How many is read off Hadamard's bound: |det A| is at most the product of its
// columns' lengths, and by Cramer's rule an entry of det A^-1 b is the determinant of A with one
// column replaced by b. Each step works in machine words where Bareiss's method works on minors
// of hundreds of bits: a dense kernel of 26 rows is factorized three times faster.
//
// A prime that divides a pivot of that order is passed over. Where the first prime finds no pivot
// in a column (A is singular, or that prime divides its determinant), factor() answers false, and
// the caller eliminates exactly instead.
class ModularKernel
{
public:
    // `at(r, c)` gives A's entries. Answers whether A was factorized (see above).
    template <class At> bool factor(int n, At at)
    {
        keepAll(n, at);
        return factorEntries();
    }

    // The same entries factorized modulo the first prime alone, for solveFraction (det() is not
    // made). Answers false where that prime finds no pivot in a column, as factor().
    template <class At> bool factorFirst(int n, At at)
    {
        keepAll(n, at);
        return factorEntries(false);
    }

    // The pivots' rows in order (a row of A per step; the columns are taken in their own order).
    const std::vector<int> &rowOrder() const { return m_rowOrder; }
    // The determinant of A with its rows in that order.
    const mpz_class &det() const { return m_det; }

    // X = det() * A^-1 b (b per row of A, X per column); `transposed`: of A's transpose (b per
    // column, X per row). Both b and X in A's own order.
    void solve(const std::vector<mpz_class> &b, std::vector<mpz_class> &X, bool transposed) const;

    // X / den = A^-1 b (of A's transpose where `transposed`), den above 0, whether A was
    // factorized by factor() or factorFirst(): the answer is read from as many primes as it takes
    // rather than as many as Cramer's rule bounds it by. Each entry is put together from its
    // remainders as the fraction of least terms they allow (rational reconstruction), checked
    // against one prime more, and the whole answer checked exactly (A X = den b) before it is
    // given: more primes are taken while a check fails. A solve whose answer's denominator is far
    // shorter than det A (a block whose rows carry their own denominators) takes a few primes where
    // solve() takes tens. Past the primes solve() would take, it is solve() with den = |det A|.
    void solveFraction(const std::vector<mpz_class> &b, std::vector<mpz_class> &X, mpz_class &den,
                       bool transposed) const;

    // How many primes the factorization holds so far.
    std::size_t primes() const { return m_residues.size(); }

private:
    // Arithmetic modulo one odd prime below 2^62 in Montgomery's form (x R mod p, R = 2^64):
    // a product is reduced without a division.
    struct Field
    {
        std::uint64_t p = 0, neg = 0, one = 0, r2 = 0; // p, -1/p mod R, R mod p, R^2 mod p
        Field() = default;
        explicit Field(std::uint64_t prime);
        // t / R mod p, for t < p R.
        std::uint64_t reduce(Wide t) const
        {
            const std::uint64_t m = std::uint64_t(t) * neg;
            const auto u = std::uint64_t((t + static_cast<Wide>(m) * p) >> 64);
            return u >= p ? u - p : u;
        }
        std::uint64_t mul(std::uint64_t a, std::uint64_t b) const { return reduce(static_cast<Wide>(a) * b); }
        std::uint64_t add(std::uint64_t a, std::uint64_t b) const { return a + b >= p ? a + b - p : a + b; }
        std::uint64_t sub(std::uint64_t a, std::uint64_t b) const { return a >= b ? a - b : a + p - b; }
        std::uint64_t in(std::uint64_t x) const { return mul(x, r2); } // x < p
        std::uint64_t out(std::uint64_t x) const { return reduce(x); }
        std::uint64_t inverse(std::uint64_t a) const; // of a Montgomery form that is not 0
    };
    // Σ a b over Montgomery forms below p: four products are summed in two words before one
    // reduction (4 p^2 < p R), which gives what a reduction per product gives.
    struct Dot
    {
        const Field &f;
        Wide sum = 0;
        int terms = 0;
        std::uint64_t total = 0;
        void add(std::uint64_t a, std::uint64_t b)
        {
            sum += static_cast<Wide>(a) * b;
            if (++terms == 4) {
                total = f.add(total, f.reduce(sum));
                sum = 0;
                terms = 0;
            }
        }
        std::uint64_t value() const { return f.add(total, f.reduce(sum)); }
    };
    // A factorized modulo one prime: every row below a step's pivot row that has an entry in its
    // column is made pivot * row - entry * pivot row, with no inverse taken; the entries below the
    // diagonal keep those multipliers. A row's scaling is its pivots' product, taken out of the
    // determinant at the end.
    struct Residue
    {
        Field f;
        std::vector<std::uint64_t> invDiag; // the inverses of the diagonal
        std::uint64_t det = 0;              // the determinant in pivot order
        // Garner's coefficients: the primes before it, and the inverse of their product, modulo
        // this prime (Montgomery forms).
        std::vector<std::uint64_t> before;
        std::uint64_t invBefore = 0;
    };

    // An entry kept: in a machine word where it is below 2^60 (below every prime, so its remainder
    // is itself or itself plus the prime), else as it is.
    void keep(int r, int c, const mpz_class &v);
    template <class At> void keepAll(int n, At at)
    {
        m_n = n;
        m_small.assign(std::size_t(n) * std::size_t(n), 0);
        m_big.clear();
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                keep(r, c, at(r, c));
        }
    }
    // `whole`: modulo as many primes as the determinant needs, and the determinant made; else
    // modulo the first prime alone.
    bool factorEntries(bool whole = true);
    // A^-1 b (times det A where `timesDet`) modulo residue j's prime, plain: entry i (in A's order)
    // into out[i * stride]. w and y are room.
    void solveModulo(std::size_t j, const std::vector<mpz_class> &rhs, bool transposed, bool timesDet, std::uint64_t *out,
                     std::size_t stride, std::vector<std::uint64_t> &w, std::vector<std::uint64_t> &y) const;
    // Makes det(), once, where factorFirst() left it unmade.
    void makeDet() const;
    // Whether A X = den b (transposed: A^T X = den b) holds exactly.
    bool solves(const std::vector<mpz_class> &b, const std::vector<mpz_class> &X, const mpz_class &den,
                bool transposed) const;
    // Factorizes modulo `p` in the pivot order, into the room of the next residue (factors()); where
    // `search`, the order is searched for (a row per column, the first whose remainder is not 0) and
    // left there. False where a pivot is 0.
    bool factorModulo(std::uint64_t p, Residue &z, std::vector<int> *search) const;
    // Residue k's factors: n x n, in pivot order.
    std::uint64_t *factors(std::size_t k) const { return m_factors.data() + k * std::size_t(m_n) * std::size_t(m_n); }
    // Adds the next prime not yet tried that divides no pivot.
    void factorNext() const;
    // Makes sure the primes held cover |value| < 2^bits.
    void cover(double bits) const;
    // Puts the whole number in (-M/2, M/2) together from its remainders (plain) modulo the first k
    // primes, M their product.
    void combine(const std::uint64_t *remainders, std::size_t k, mpz_class &out) const;
    // The primes that cover |value| < 2^bits.
    static std::size_t primesFor(double bits);

    int m_n = 0;
    std::vector<std::int64_t> m_small;                  // n x n, by row; 0 where big
    std::vector<std::pair<std::size_t, mpz_class>> m_big; // (where, entry) of the others
    std::vector<int> m_rowOrder;
    // log2 of the columns' and rows' lengths: their sums, and their least.
    double m_columnBits = 0, m_rowBits = 0, m_leastColumn = 0, m_leastRow = 0;
    mutable mpz_class m_det;
    mutable bool m_detMade = false;
    // More primes are factorized as solves need them: the matrix is the same, only known modulo
    // more primes. (A basis and its factors belong to one solve, in one thread.)
    mutable std::vector<Residue> m_residues;
    // Their factors, one after another in one block (a residue's own would be a few kilobytes, taken
    // and kept for every prime).
    mutable std::vector<std::uint64_t> m_factors;
    mutable std::size_t m_tried = 0; // primes tried, the ones passed over among them
    mutable std::vector<mpz_class> m_products; // m_products[k]: the first k primes' product
};

} // namespace vexo::exact
