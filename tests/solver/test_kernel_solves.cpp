// The dense kernel of a basis, factorized and solved in whole numbers: by Bareiss's method and, from
// kModularFrom rows of the part left on, modulo word primes put together by the Chinese remainder
// theorem. Every answer is held against Gaussian elimination in rationals, which shares none of
// either's arithmetic: |det| is the matrix's own, and X = det A^-1 b entry for entry, of A and of its
// transpose. The cases sit at the edges of the modular road: its first size, entries at the edge of
// a machine word, a determinant as long as Hadamard's bound allows, primes that divide it, a matrix
// that is singular.

#include "solver/bareiss_kernel.h"
#include "solver/modular_kernel.h"

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace vexo::exact;

namespace {

using Matrix = std::vector<std::vector<mpz_class>>; // by row

// The determinant and A^-1 b (nothing where A is singular), by Gaussian elimination in rationals.
struct Rational
{
    mpq_class det;
    std::vector<mpq_class> x;
};
Rational rationalSolve(const Matrix &A, const std::vector<mpz_class> &b)
{
    const std::size_t n = A.size();
    std::vector<std::vector<mpq_class>> m(n, std::vector<mpq_class>(n + 1));
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c)
            m[r][c] = A[r][c];
        m[r][n] = b[r];
    }
    Rational out{1, {}};
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        while (p < n && m[p][k] == 0)
            ++p;
        if (p == n)
            return {0, {}};
        if (p != k) {
            std::swap(m[p], m[k]);
            out.det = -out.det;
        }
        out.det *= m[k][k];
        for (std::size_t r = 0; r < n; ++r) {
            if (r == k || m[r][k] == 0)
                continue;
            const mpq_class l = m[r][k] / m[k][k];
            for (std::size_t c = k; c <= n; ++c)
                m[r][c] -= l * m[k][c];
        }
    }
    for (std::size_t r = 0; r < n; ++r)
        out.x.push_back(m[r][n] / m[r][r]);
    return out;
}

Matrix zeros(std::size_t n)
{
    return Matrix(n, std::vector<mpz_class>(n));
}

Matrix transpose(const Matrix &A)
{
    Matrix t = zeros(A.size());
    for (std::size_t r = 0; r < A.size(); ++r) {
        for (std::size_t c = 0; c < A.size(); ++c)
            t[c][r] = A[r][c];
    }
    return t;
}

mpz_class randomWhole(std::mt19937_64 &g, int bits)
{
    mpz_class v = 0;
    for (int left = bits; left > 0; left -= 32)
        v = (v << std::min(left, 32)) + (g() >> (64 - std::min(left, 32)));
    return (g() & 1U) != 0 ? mpz_class(-v) : v;
}

// A random n x n matrix whose first `triangle` rows settle one column after another (row t has
// entries in columns 0..t only), the rest dense, rows and columns then shuffled; entries of up to
// `bits` bits, a fifth of the dense part 0.
Matrix randomMatrix(unsigned seed, int n, int triangle, int bits)
{
    std::mt19937_64 g(seed);
    Matrix A = zeros(std::size_t(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (r < triangle ? c <= r : g() % 5 != 0)
                A[std::size_t(r)][std::size_t(c)] = randomWhole(g, bits);
            if (r < triangle && c == r && A[std::size_t(r)][std::size_t(c)] == 0)
                A[std::size_t(r)][std::size_t(c)] = 1;
        }
    }
    std::vector<int> rows(static_cast<std::size_t>(n)), columns(static_cast<std::size_t>(n));
    std::iota(rows.begin(), rows.end(), 0);
    std::iota(columns.begin(), columns.end(), 0);
    std::shuffle(rows.begin(), rows.end(), g);
    std::shuffle(columns.begin(), columns.end(), g);
    Matrix S = zeros(std::size_t(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            S[std::size_t(rows[std::size_t(r)])][std::size_t(columns[std::size_t(c)])] = A[std::size_t(r)][std::size_t(c)];
    }
    return S;
}

std::vector<mpz_class> randomVector(unsigned seed, int n, int bits, const mpz_class &factor = 1)
{
    std::mt19937_64 g(seed);
    std::vector<mpz_class> b(static_cast<std::size_t>(n));
    for (mpz_class &v : b)
        v = g() % 4 == 0 ? mpz_class(0) : mpz_class(randomWhole(g, bits) * factor);
    return b;
}

// L U with L unit lower triangular and U upper triangular, small entries but U's first pivot: the
// determinant is that pivot times small ones. Every row holds several entries.
Matrix withDeterminantFactor(unsigned seed, int n, std::uint64_t factor)
{
    std::mt19937_64 g(seed);
    Matrix L = zeros(std::size_t(n)), U = L;
    for (int r = 0; r < n; ++r) {
        L[std::size_t(r)][std::size_t(r)] = 1;
        for (int c = 0; c < r; ++c)
            L[std::size_t(r)][std::size_t(c)] = long(g() % 7) - 3;
        U[std::size_t(r)][std::size_t(r)] = r == 0 ? mpz_class(factor) : mpz_class(long(g() % 3) + 1);
        for (int c = r + 1; c < n; ++c)
            U[std::size_t(r)][std::size_t(c)] = long(g() % 9) + 1;
    }
    Matrix A = zeros(std::size_t(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            for (int k = 0; k < n; ++k)
                A[std::size_t(r)][std::size_t(c)] += L[std::size_t(r)][std::size_t(k)] * U[std::size_t(k)][std::size_t(c)];
        }
    }
    return A;
}

// Sylvester's Hadamard matrix of order 2^k times s: its determinant is Hadamard's bound itself.
Matrix hadamard(int k, const mpz_class &s)
{
    const int n = 1 << k;
    Matrix H = zeros(std::size_t(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            H[std::size_t(r)][std::size_t(c)] = (std::popcount(unsigned(r & c)) % 2 == 0) ? s : mpz_class(-s);
    }
    return H;
}

// What the kernel gives: its determinant and X for b, of A and of its transpose.
struct Solved
{
    bool regular = false;
    bool modular = false;
    mpz_class det;
    std::vector<mpz_class> X, XT;
};
Solved bareissSolve(const Matrix &A, const std::vector<mpz_class> &b)
{
    const int n = int(A.size());
    Bareiss k;
    k.reset(n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            k.at(r, c) = A[std::size_t(r)][std::size_t(c)];
    }
    Solved s;
    s.regular = k.eliminate();
    s.modular = k.solvedModulo();
    if (!s.regular)
        return s;
    s.det = k.det();
    k.solve(b, s.X);
    k.solve(b, s.XT, true);
    return s;
}

// X against det A^-1 b from the rational elimination.
void expectExact(const mpz_class &det, const std::vector<mpz_class> &X, const Matrix &A, const std::vector<mpz_class> &b)
{
    const Rational truth = rationalSolve(A, b);
    ASSERT_NE(truth.det, 0);
    EXPECT_EQ(abs(mpq_class(det)), abs(truth.det));
    ASSERT_EQ(X.size(), truth.x.size());
    for (std::size_t i = 0; i < X.size(); ++i)
        EXPECT_EQ(mpq_class(X[i]), det * truth.x[i]) << "entry " << i;
}

void expectBoth(const Solved &s, const Matrix &A, const std::vector<mpz_class> &b)
{
    ASSERT_TRUE(s.regular);
    {
        SCOPED_TRACE("A");
        expectExact(s.det, s.X, A, b);
    }
    SCOPED_TRACE("A transposed");
    expectExact(s.det, s.XT, transpose(A), b);
}

} // namespace

TEST(KernelSolves, EveryAnswerIsTheRationalOneOnBothRoads)
{
    const mpz_class longFactor = mpz_class(1) << 700;
    const struct
    {
        std::string what;
        int n, triangle, bits;
        int rhsBits;
        bool modular;
        mpz_class rhsFactor = 1;
    } cases[] = {
        {"one row below the modular size", Bareiss::kModularFrom - 1, 0, 27, 20, false},
        {"the modular size", Bareiss::kModularFrom, 0, 27, 20, true},
        {"a triangle leaving one row below it", 12, 12 - Bareiss::kModularFrom + 1, 27, 20, false},
        {"a triangle leaving it", 12, 12 - Bareiss::kModularFrom, 27, 20, true},
        {"a bench-sized kernel behind a triangle", 48, 22, 27, 30, true},
        {"entries of 200 bits", 12, 0, 200, 64, true},
        {"entries just inside a machine word", 10, 0, 60, 60, true},
        {"entries just past a machine word", 10, 0, 62, 62, true},
        {"an answer with a long common factor", 16, 3, 27, 40, true, longFactor},
        {"a long answer with no common factor", 16, 3, 27, 1500, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(seed);
            const Matrix A = randomMatrix(seed, c.n, c.triangle, c.bits);
            const std::vector<mpz_class> b = randomVector(seed + 100, c.n, c.rhsBits, c.rhsFactor);
            const Solved s = bareissSolve(A, b);
            EXPECT_EQ(s.modular, c.modular);
            expectBoth(s, A, b);
        }
    }
}

// Hadamard's bound is met with equality by a Hadamard matrix, and Cramer's for b one of its columns
// (X is det times a column of the identity): primes fewer than the bound asks would wrap the answers.
TEST(KernelSolves, AnswersAsLongAsTheBoundAllowsArePutTogetherWhole)
{
    const mpz_class scales[] = {1, 3, mpz_class(mpz_class(1) << 59), mpz_class((mpz_class(1) << 200) + 1)};
    for (const mpz_class &s : scales) {
        SCOPED_TRACE(s.get_str());
        const Matrix H = hadamard(4, s);
        std::vector<mpz_class> column(H.size());
        for (std::size_t r = 0; r < H.size(); ++r)
            column[r] = H[r][5];
        const Solved solved = bareissSolve(H, column);
        EXPECT_TRUE(solved.modular);
        mpz_class expected;
        mpz_pow_ui(expected.get_mpz_t(), mpz_class(4 * s).get_mpz_t(), 16);
        EXPECT_EQ(abs(solved.det), expected);
        expectBoth(solved, H, column);
        for (std::size_t i = 0; i < solved.X.size(); ++i)
            EXPECT_EQ(solved.X[i], i == 5 ? solved.det : mpz_class(0));
    }
}

// A prime that divides the determinant finds a pivot of 0. The first one gives the modular road up
// for Bareiss's; any later one is passed over for the next.
TEST(KernelSolves, APrimeThatDividesTheDeterminantIsPassedOver)
{
    const int n = 10;
    const std::vector<mpz_class> b = randomVector(7, n, 30);
    for (std::size_t which : {std::size_t(0), std::size_t(1), std::size_t(2)}) {
        SCOPED_TRACE(which);
        const Matrix A = withDeterminantFactor(unsigned(11 + which), n, wordPrime(which));
        const mpq_class det = rationalSolve(A, b).det;
        ASSERT_EQ(det.get_den(), 1);
        ASSERT_EQ(mpz_class(det.get_num() % mpz_class(wordPrime(which))), 0); // the premise
        ModularKernel m;
        const bool factorized = m.factor(n, [&A](int r, int c) -> const mpz_class & {
            return A[std::size_t(r)][std::size_t(c)];
        });
        EXPECT_EQ(factorized, which != 0);
        if (factorized) {
            std::vector<mpz_class> X;
            m.solve(b, X, false);
            expectExact(m.det(), X, A, b);
            m.solve(b, X, true);
            expectExact(m.det(), X, transpose(A), b);
        }
        const Solved s = bareissSolve(A, b);
        EXPECT_EQ(s.modular, which != 0);
        expectBoth(s, A, b);
    }
}

TEST(KernelSolves, ASingularKernelIsTheSameOnBothRoads)
{
    // Row 9 is the sum of rows 2 and 5: rank 9, and the pivots found stop there.
    Matrix A = randomMatrix(5, 10, 0, 27);
    for (std::size_t c = 0; c < 10; ++c)
        A[9][c] = A[2][c] + A[5][c];
    ModularKernel m;
    EXPECT_FALSE(m.factor(10, [&A](int r, int c) -> const mpz_class & { return A[std::size_t(r)][std::size_t(c)]; }));
    Bareiss k;
    k.reset(10);
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c)
            k.at(r, c) = A[std::size_t(r)][std::size_t(c)];
    }
    EXPECT_FALSE(k.eliminate());
    EXPECT_FALSE(k.solvedModulo());
    EXPECT_EQ(k.pr.size(), 9U);
}

// A solve works modulo as many primes as its answer needs: b = 0 needs none beyond the
// factorization's, and a factor common to b's entries is taken out before the primes are counted.
TEST(KernelSolves, ASolveFactorizesOnlyThePrimesItsAnswerNeeds)
{
    const int n = 12;
    const Matrix A = randomMatrix(3, n, 0, 27);
    const auto entry = [&A](int r, int c) -> const mpz_class & { return A[std::size_t(r)][std::size_t(c)]; };
    ModularKernel m;
    ASSERT_TRUE(m.factor(n, entry));
    const std::size_t afterFactor = m.primes();
    std::vector<mpz_class> X;
    m.solve(std::vector<mpz_class>(std::size_t(n)), X, false);
    EXPECT_EQ(m.primes(), afterFactor);
    EXPECT_EQ(X, std::vector<mpz_class>(std::size_t(n)));

    const std::vector<mpz_class> small = randomVector(4, n, 30);
    m.solve(small, X, false);
    const std::size_t forSmall = m.primes();
    EXPECT_LE(forSmall, afterFactor + 1);

    const mpz_class factor = (mpz_class(1) << 1000) + 7;
    const std::vector<mpz_class> scaled = randomVector(4, n, 30, factor);
    m.solve(scaled, X, false);
    EXPECT_EQ(m.primes(), forSmall);
    expectExact(m.det(), X, A, scaled);

    const std::vector<mpz_class> longer = randomVector(4, n, 1030);
    m.solve(longer, X, true);
    EXPECT_GE(m.primes(), forSmall + 16);
    expectExact(m.det(), X, transpose(A), longer);
}

// A solve as a fraction X / den is read from the primes its answer needs, not those Cramer's rule
// bounds it by: a block whose rows carry long factors of their own (the rows of a basis's inverse
// over their denominators, times columns) has a determinant of thousands of bits and answers of a
// few hundred. Every answer is the rational one, with den above 0; where the answer is as long as
// the bounds (a dense matrix of long entries), or a prime divides the determinant, it still is.
TEST(KernelSolves, AFractionSolveTakesThePrimesItsAnswerNeeds)
{
    const int n = 20;
    // Rows of small entries, each times its own factor of about 170 bits: a divisor of one number
    // D (as a basis's rows of the inverse have denominators dividing its determinant).
    Matrix small = randomMatrix(8, n, 6, 12);
    std::vector<mpz_class> factors(static_cast<std::size_t>(n));
    std::mt19937_64 g(9);
    const mpz_class D = (abs(randomWhole(g, 170)) + 1) * 720720; // 720720 = lcm(1, ..., 16)
    Matrix scaled = small;
    for (std::size_t r = 0; r < factors.size(); ++r) {
        factors[r] = D / mpz_class(r % 16 + 1);
        for (mpz_class &v : scaled[r])
            v *= factors[r];
    }
    std::vector<mpz_class> b = randomVector(10, n, 30), scaledB = b;
    for (std::size_t r = 0; r < b.size(); ++r)
        scaledB[r] *= factors[r];
    const struct
    {
        std::string what;
        Matrix A;
        std::vector<mpz_class> b;
        bool transposed;
        bool few; // far fewer primes than the determinant's
    } cases[] = {
        {"rows with long factors of their own", scaled, scaledB, false, true},
        {"their transpose", scaled, b, true, true},
        {"a dense matrix of long entries", randomMatrix(11, 12, 0, 200), randomVector(12, 12, 64), false, false},
        {"its transpose", randomMatrix(11, 12, 0, 200), randomVector(12, 12, 64), true, false},
        {"a prime dividing the determinant", withDeterminantFactor(12, 10, wordPrime(1)), randomVector(7, 10, 30), false, false},
        {"b = 0", small, std::vector<mpz_class>(std::size_t(n)), true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ModularKernel m;
        ASSERT_TRUE(m.factorFirst(int(c.A.size()), [&c](int r, int col) -> const mpz_class & {
            return c.A[std::size_t(r)][std::size_t(col)];
        }));
        std::vector<mpz_class> X;
        mpz_class den;
        m.solveFraction(c.b, X, den, c.transposed);
        EXPECT_GT(den, 0);
        const Rational truth = rationalSolve(c.transposed ? transpose(c.A) : c.A, c.b);
        ASSERT_EQ(X.size(), truth.x.size());
        for (std::size_t i = 0; i < X.size(); ++i)
            EXPECT_EQ(mpq_class(X[i]) / den, truth.x[i]) << "entry " << i;
        if (c.few) {
            ModularKernel whole; // the determinant's primes
            ASSERT_TRUE(whole.factor(int(c.A.size()), [&c](int r, int col) -> const mpz_class & {
                return c.A[std::size_t(r)][std::size_t(col)];
            }));
            EXPECT_LT(2 * m.primes(), whole.primes());
        }
    }
}

// Bareiss's kernel eliminated for fractions: the triangle's values and prices take the part left's
// own denominator in place of its last pivot, of the matrix and of its transpose.
TEST(KernelSolves, AKernelEliminatedForFractionsGivesTheRationalAnswerBehindItsTriangle)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const Matrix A = randomMatrix(seed, 40, 18, 27);
        const std::vector<mpz_class> b = randomVector(seed + 100, 40, 30);
        Bareiss k;
        k.reset(40);
        for (int r = 0; r < 40; ++r) {
            for (int c = 0; c < 40; ++c)
                k.at(r, c) = A[std::size_t(r)][std::size_t(c)];
        }
        ASSERT_TRUE(k.eliminate(true));
        EXPECT_TRUE(k.solvedModulo());
        EXPECT_GT(k.triangle(), 0);
        for (const bool transposed : {false, true}) {
            SCOPED_TRACE(transposed);
            std::vector<mpz_class> X;
            mpz_class den;
            k.solve(b, X, den, transposed);
            ASSERT_NE(den, 0);
            const Rational truth = rationalSolve(transposed ? transpose(A) : A, b);
            ASSERT_EQ(X.size(), truth.x.size());
            for (std::size_t i = 0; i < X.size(); ++i)
                EXPECT_EQ(mpq_class(X[i]) / den, truth.x[i]) << "entry " << i;
        }
    }
}

// The primes are the greatest below 2^62, in order, none left out (GMP's own test and search).
TEST(KernelSolves, TheWordPrimesAreTheGreatestBelowTwoToTheSixtyTwo)
{
    const mpz_class top = mpz_class(1) << 62;
    mpz_class next;
    for (std::size_t i = 0; i < 40; ++i) {
        const mpz_class p(wordPrime(i));
        SCOPED_TRACE(p.get_str());
        EXPECT_GT(mpz_probab_prime_p(p.get_mpz_t(), 30), 0);
        EXPECT_GT(p, mpz_class(1) << 61);
        mpz_nextprime(next.get_mpz_t(), p.get_mpz_t());
        if (i == 0)
            EXPECT_GT(next, top);
        else
            EXPECT_EQ(next, mpz_class(wordPrime(i - 1)));
    }
}
