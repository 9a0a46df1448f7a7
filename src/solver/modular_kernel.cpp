#include "solver/modular_kernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <span>
#include <utility>

namespace vexo::exact {

namespace {

std::uint64_t powerModulo(std::uint64_t a, std::uint64_t e, std::uint64_t m)
{
    Wide r = 1, b = a % m;
    for (; e != 0; e >>= 1) {
        if ((e & 1U) != 0)
            r = r * b % m;
        b = b * b % m;
    }
    return std::uint64_t(r);
}

// Miller and Rabin's test with the seven bases that decide every number below 2^64.
bool isPrime(std::uint64_t n)
{
    for (const std::uint64_t small : {2U, 3U, 5U, 7U, 11U, 13U, 17U, 19U, 23U, 29U, 31U, 37U}) {
        if (n % small == 0)
            return n == small;
    }
    std::uint64_t d = n - 1;
    int s = 0;
    for (; (d & 1U) == 0; d >>= 1)
        ++s;
    for (const std::uint64_t base : {2ULL, 325ULL, 9375ULL, 28178ULL, 450775ULL, 9780504ULL, 1795265022ULL}) {
        const std::uint64_t a = base % n;
        if (a == 0)
            continue;
        std::uint64_t x = powerModulo(a, d, n);
        if (x == 1 || x == n - 1)
            continue;
        bool composite = true;
        for (int i = 1; i < s && composite; ++i) {
            x = std::uint64_t(static_cast<Wide>(x) * x % n);
            composite = x != n - 1;
        }
        if (composite)
            return false;
    }
    return true;
}

// (a x + minus y) / R mod p, for a and minus up to p and x and y below 2 p: the sum is below
// 4 p^2 < p R (p below 2^62), and Montgomery's reduction without its last subtraction leaves it
// below 2 p. An elimination keeps its numbers so, and brings them below p where it reads them.
// (p and -1/p mod R are passed as values: held in a Field that the rows could alias, they would be
// read from memory at every entry.)
std::uint64_t mulAddBelowTwice(std::uint64_t a, std::uint64_t x, std::uint64_t minus, std::uint64_t y, std::uint64_t p,
                               std::uint64_t neg)
{
    const Wide t = static_cast<Wide>(a) * x + static_cast<Wide>(minus) * y;
    const std::uint64_t q = std::uint64_t(t) * neg;
    return std::uint64_t((t + static_cast<Wide>(q) * p) >> 64);
}

// log2 of the length of a vector of whole numbers, not below the true one (minus infinity for 0).
// Each entry is below (|d| + 2^-52) 2^e for the mantissa d GMP truncates it to.
class LengthBits
{
public:
    void add(const mpz_class &v)
    {
        if (sgn(v) == 0)
            return;
        long e = 0;
        const double d = std::fabs(mpz_get_d_2exp(&e, v.get_mpz_t())) + 0x1p-52;
        m_terms.emplace_back(d, e);
        m_top = std::max(m_top, e);
    }
    void add(std::int64_t v)
    {
        if (v == 0)
            return;
        int e = 0;
        const double d = std::fabs(std::frexp(double(v), &e)) + 0x1p-52; // rounded: within 2^-53
        m_terms.emplace_back(d, e);
        m_top = std::max(m_top, long(e));
    }
    double bits() const
    {
        if (m_terms.empty())
            return -std::numeric_limits<double>::infinity();
        double sum = 0;
        for (const auto &[d, e] : m_terms)
            sum += std::ldexp(d * d, int(2 * (e - m_top)));
        // The sum's own rounding, a few parts in 2^53 of it, is far inside the margin.
        return double(m_top) + 0.5 * std::log2(sum) + 1e-6;
    }

private:
    std::vector<std::pair<double, long>> m_terms;
    long m_top = std::numeric_limits<long>::min();
};

// The fraction a / b of u modulo M with |a| and b at most `bound` (Wang's reconstruction: the
// extended Euclidean algorithm on M and u, stopped at the first remainder not above the bound),
// u in [0, M). False where the multiplier there is 0 or above the bound: no such fraction.
bool reconstruct(const mpz_class &u, const mpz_class &M, const mpz_class &bound, mpz_class &a, mpz_class &b)
{
    mpz_class r0 = M, r1 = u, t0 = 0, t1 = 1, q, r2, t2;
    while (r1 > bound) {
        mpz_fdiv_qr(q.get_mpz_t(), r2.get_mpz_t(), r0.get_mpz_t(), r1.get_mpz_t());
        t2 = t0 - q * t1;
        r0.swap(r1);
        r1.swap(r2);
        t0.swap(t1);
        t1.swap(t2);
    }
    if (sgn(t1) == 0 || abs(t1) > bound)
        return false;
    a = sgn(t1) < 0 ? mpz_class(-r1) : r1;
    b = abs(t1);
    return true;
}

} // namespace

std::uint64_t wordPrime(std::size_t i)
{
    static std::mutex lock;
    static std::vector<std::uint64_t> primes;
    const std::lock_guard<std::mutex> hold(lock);
    while (primes.size() <= i) {
        std::uint64_t n = primes.empty() ? (std::uint64_t(1) << 62) - 1 : primes.back() - 2;
        while (!isPrime(n))
            n -= 2;
        primes.push_back(n);
    }
    return primes[i];
}

ModularKernel::Field::Field(std::uint64_t prime) : p(prime)
{
    std::uint64_t inv = p; // right to 3 bits for an odd p; each step doubles them
    for (int i = 0; i < 5; ++i)
        inv *= 2 - p * inv;
    neg = 0 - inv;
    const auto r = static_cast<Wide>((static_cast<Wide>(1) << 64) % p);
    one = std::uint64_t(r);
    r2 = std::uint64_t(r * r % p);
}

std::uint64_t ModularKernel::Field::inverse(std::uint64_t a) const
{
    std::uint64_t r = one;
    for (std::uint64_t e = p - 2; e != 0; e >>= 1) {
        if ((e & 1U) != 0)
            r = mul(r, a);
        a = mul(a, a);
    }
    return r;
}

void ModularKernel::keep(int r, int c, const mpz_class &v)
{
    const std::size_t at = std::size_t(r) * std::size_t(m_n) + std::size_t(c);
    if (mpz_sizeinbase(v.get_mpz_t(), 2) <= 60)
        m_small[at] = v.get_si();
    else
        m_big.emplace_back(at, v);
}

std::size_t ModularKernel::primesFor(double bits)
{
    // |value| < 2^bits and M > 2^(61 k): M > 2 |value| once 61 k >= bits + 1.
    return std::size_t(std::max(1.0, std::ceil((bits + 2) / 61)));
}

bool ModularKernel::factorEntries(bool whole)
{
    const int n = m_n;
    m_rowOrder.clear();
    m_residues.clear();
    m_tried = 0;
    m_products.assign(1, mpz_class(1));
    std::vector<LengthBits> columns(static_cast<std::size_t>(n)), rows(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const std::int64_t v = m_small[std::size_t(r) * std::size_t(n) + std::size_t(c)];
            columns[std::size_t(c)].add(v);
            rows[std::size_t(r)].add(v);
        }
    }
    for (const auto &[at, v] : m_big) {
        columns[at % std::size_t(n)].add(v);
        rows[at / std::size_t(n)].add(v);
    }
    m_columnBits = m_rowBits = 0;
    m_leastColumn = m_leastRow = std::numeric_limits<double>::infinity();
    for (int k = 0; k < n; ++k) {
        const double c = columns[std::size_t(k)].bits(), r = rows[std::size_t(k)].bits();
        if (std::isinf(c) || std::isinf(r))
            return false; // a column or a row of 0: singular
        m_columnBits += c;
        m_rowBits += r;
        m_leastColumn = std::min(m_leastColumn, c);
        m_leastRow = std::min(m_leastRow, r);
    }
    const std::size_t k = whole ? primesFor(std::min(m_columnBits, m_rowBits)) : 1;
    // Room for the solves' few primes more too, taken once.
    m_factors.clear();
    m_factors.reserve((k + k / 4 + (whole ? 4 : 24)) * std::size_t(n) * std::size_t(n));
    m_factors.resize(k * std::size_t(n) * std::size_t(n));
    m_detMade = false;
    Residue first;
    std::vector<int> order;
    const bool regular = factorModulo(wordPrime(m_tried++), first, &order);
    if (!regular)
        return false;
    m_rowOrder = std::move(order);
    m_residues.push_back(std::move(first));
    if (whole)
        makeDet();
    return true;
}

void ModularKernel::makeDet() const
{
    if (m_detMade)
        return;
    const double bits = std::min(m_columnBits, m_rowBits);
    cover(bits);
    const std::size_t k = primesFor(bits);
    std::vector<std::uint64_t> dets;
    dets.reserve(k);
    for (std::size_t i = 0; i < k; ++i)
        dets.push_back(m_residues[i].det);
    combine(dets.data(), k, m_det);
    m_detMade = true;
}

void ModularKernel::factorNext() const
{
    for (;;) {
        Residue z;
        if (factorModulo(wordPrime(m_tried++), z, nullptr)) {
            // Garner's coefficients against the primes held.
            std::uint64_t product = z.f.one;
            for (const Residue &earlier : m_residues) {
                const std::uint64_t q = earlier.f.p;
                const std::uint64_t m = z.f.in(q >= z.f.p ? q - z.f.p : q); // q < 2 p
                z.before.push_back(m);
                product = z.f.mul(product, m);
            }
            z.invBefore = z.f.inverse(product);
            m_residues.push_back(std::move(z));
            return;
        }
    }
}

bool ModularKernel::factorModulo(std::uint64_t p, Residue &z, std::vector<int> *search) const
{
    const int n = m_n;
    const auto N = std::size_t(n);
    z.f = Field(p);
    const Field f = z.f; // a copy: the entries written are not its words
    // The entries' Montgomery forms, in A's order of rows where the order is searched for, else in
    // pivot order.
    const std::size_t slot = m_residues.size();
    const std::size_t need = (slot + 1) * N * N;
    if (m_factors.size() < need) {
        // A solve wants a few primes more than the determinant did, seldom twice as many.
        if (m_factors.capacity() < need)
            m_factors.reserve(std::max(need, m_factors.capacity() + m_factors.capacity() / 4));
        m_factors.resize(need);
    }
    const std::span<std::uint64_t> a(factors(slot), N * N);
    std::vector<std::size_t> placed(N); // where A's row r stands
    for (std::size_t r = 0; r < N; ++r) {
        const std::size_t from = search != nullptr ? r : std::size_t(m_rowOrder[r]);
        placed[from] = r;
        for (std::size_t c = 0; c < N; ++c) {
            const std::int64_t v = m_small[from * N + c];
            a[r * N + c] = v == 0 ? 0 : f.in(v > 0 ? std::uint64_t(v) : p - std::uint64_t(-v));
        }
    }
    for (const auto &[at, v] : m_big)
        a[placed[at / N] * N + at % N] = f.in(mpz_fdiv_ui(v.get_mpz_t(), p));
    if (search != nullptr) {
        search->resize(N);
        for (int r = 0; r < n; ++r)
            (*search)[std::size_t(r)] = r;
    }
    // Per row, the product of the pivots it was multiplied by.
    std::vector<std::uint64_t> scale(N, f.one);
    // The rows' numbers are kept below 2 p (mulAddBelowTwice): each step's column is brought below
    // p before it is read, and every entry once at the end, so that the numbers kept are those a
    // full reduction gives.
    const std::uint64_t prime = f.p, neg = f.neg;
    const auto below = [prime](std::uint64_t &v) {
        if (v >= prime)
            v -= prime;
    };
    for (std::size_t k = 0; k < N; ++k) {
        for (std::size_t i = k; i < N; ++i)
            below(a[i * N + k]);
        if (search != nullptr && a[k * N + k] == 0) {
            std::size_t i = k + 1;
            while (i < N && a[i * N + k] == 0)
                ++i;
            if (i == N)
                return false;
            std::swap_ranges(a.begin() + std::ptrdiff_t(k * N), a.begin() + std::ptrdiff_t(k * N + N),
                             a.begin() + std::ptrdiff_t(i * N));
            std::swap(scale[k], scale[i]);
            std::swap((*search)[k], (*search)[i]);
        }
        const std::uint64_t pivot = a[k * N + k];
        if (pivot == 0)
            return false;
        const std::uint64_t *pivotRow = &a[k * N];
        for (std::size_t i = k + 1; i < N; ++i) {
            std::uint64_t *row = &a[i * N];
            const std::uint64_t m = row[k];
            if (m == 0)
                continue; // the multiplier 0 is kept, and the row is left as it is
            const std::uint64_t minus = prime - m;
            for (std::size_t j = k + 1; j < N; ++j)
                row[j] = mulAddBelowTwice(pivot, row[j], minus, pivotRow[j], prime, neg);
            scale[i] = f.mul(scale[i], pivot);
        }
    }
    for (std::uint64_t &v : a)
        below(v);
    // The diagonal's inverses and that of the scalings' product, with one inverse taken.
    std::vector<std::uint64_t> prefix(N + 1);
    std::uint64_t running = f.one;
    std::uint64_t scales = f.one;
    for (std::size_t k = 0; k < N; ++k)
        scales = f.mul(scales, scale[k]);
    for (std::size_t k = 0; k < N; ++k) {
        prefix[k] = running;
        running = f.mul(running, a[k * N + k]);
    }
    const std::uint64_t diagonal = running;
    std::uint64_t inv = f.inverse(f.mul(diagonal, scales));
    const std::uint64_t invScales = f.mul(inv, diagonal);
    inv = f.mul(inv, scales); // 1 / the diagonal's product
    z.invDiag.resize(N);
    for (std::size_t k = N; k-- > 0;) {
        z.invDiag[k] = f.mul(inv, prefix[k]);
        inv = f.mul(inv, a[k * N + k]);
    }
    z.det = f.out(f.mul(diagonal, invScales));
    return true;
}

void ModularKernel::combine(const std::uint64_t *remainders, std::size_t k, mpz_class &out) const
{
    std::vector<std::uint64_t> v(k);
    v[0] = remainders[0];
    for (std::size_t j = 1; j < k; ++j) {
        const Residue &z = m_residues[j];
        const Field &f = z.f;
        // v_0 + v_1 p_0 + ... + v_(j-1) p_0 ... p_(j-2), modulo p_j, by Horner's rule (the product
        // of a plain number and a Montgomery form is plain).
        const auto reduced = [&f](std::uint64_t x) { return x >= f.p ? x - f.p : x; }; // x < 2 p
        std::uint64_t t = reduced(v[j - 1]);
        for (std::size_t i = j - 1; i-- > 0;)
            t = f.add(f.mul(t, z.before[i]), reduced(v[i]));
        v[j] = f.mul(f.sub(remainders[j], t), z.invBefore);
    }
    out = v[k - 1];
    for (std::size_t i = k - 1; i-- > 0;) {
        mpz_mul_ui(out.get_mpz_t(), out.get_mpz_t(), m_residues[i].f.p);
        mpz_add_ui(out.get_mpz_t(), out.get_mpz_t(), v[i]);
    }
    while (m_products.size() <= k) {
        mpz_class next = m_products.back() * m_residues[m_products.size() - 1].f.p;
        m_products.push_back(std::move(next));
    }
    const mpz_class &M = m_products[k];
    if (2 * out > M)
        out -= M;
}

void ModularKernel::cover(double bits) const
{
    const std::size_t k = primesFor(bits);
    while (m_residues.size() < k)
        factorNext();
}

void ModularKernel::solveModulo(std::size_t j, const std::vector<mpz_class> &rhs, bool transposed, bool timesDet,
                               std::uint64_t *out, std::size_t stride, std::vector<std::uint64_t> &w,
                               std::vector<std::uint64_t> &y) const
{
    const auto N = std::size_t(m_n);
    const Residue &z = m_residues[j];
    const Field f = z.f;
    const std::uint64_t prime = f.p, neg = f.neg;
    const std::uint64_t *a = factors(j);
    const std::uint64_t det = timesDet ? f.in(z.det) : f.one;
    if (!transposed) {
        for (std::size_t s = 0; s < N; ++s)
            w[s] = f.in(mpz_fdiv_ui(rhs[std::size_t(m_rowOrder[s])].get_mpz_t(), f.p));
        // The elimination's steps on b (each number kept below 2 p, as the factorization's),
        // then the triangle left, last row first.
        for (std::size_t s = 0; s < N; ++s) {
            const std::uint64_t pivot = a[s * N + s];
            for (std::size_t i = s + 1; i < N; ++i) {
                const std::uint64_t m = a[i * N + s];
                if (m != 0)
                    w[i] = mulAddBelowTwice(pivot, w[i], prime - m, w[s], prime, neg);
            }
        }
        for (std::size_t s = N; s-- > 0;) {
            Dot dot{f};
            for (std::size_t c = s + 1; c < N; ++c)
                dot.add(a[s * N + c], y[c]);
            const std::uint64_t ws = w[s] >= prime ? w[s] - prime : w[s];
            y[s] = f.mul(f.sub(ws, dot.value()), z.invDiag[s]);
        }
        for (std::size_t c = 0; c < N; ++c)
            out[c * stride] = f.out(f.mul(y[c], det));
        return;
    }
    // Transposed: the triangle's transpose first, then the elimination's steps transposed,
    // last step first.
    for (std::size_t s = 0; s < N; ++s) {
        Dot dot{f};
        for (std::size_t r = 0; r < s; ++r)
            dot.add(a[r * N + s], y[r]);
        y[s] = f.mul(f.sub(f.in(mpz_fdiv_ui(rhs[s].get_mpz_t(), f.p)), dot.value()), z.invDiag[s]);
    }
    for (std::size_t s = N; s-- > 0;) {
        const std::uint64_t pivot = a[s * N + s];
        Dot dot{f};
        for (std::size_t i = s + 1; i < N; ++i) {
            const std::uint64_t m = a[i * N + s];
            if (m == 0)
                continue;
            dot.add(m, y[i]);
            y[i] = f.mul(pivot, y[i]);
        }
        y[s] = f.sub(y[s], dot.value());
    }
    for (std::size_t s = 0; s < N; ++s)
        out[std::size_t(m_rowOrder[s]) * stride] = f.out(f.mul(y[s], det));
}

void ModularKernel::solve(const std::vector<mpz_class> &b, std::vector<mpz_class> &X, bool transposed) const
{
    const int n = m_n;
    const auto N = std::size_t(n);
    X.clear();
    X.resize(N);
    // A factor common to b's entries is taken out first and multiplied in at the end: the answers
    // modulo the primes are then shorter by it, and fewer primes cover them. (A value solved for
    // behind a triangle of pivots carries their product.)
    mpz_class common = 0;
    for (const mpz_class &v : b) {
        if (sgn(v) != 0)
            mpz_gcd(common.get_mpz_t(), common.get_mpz_t(), v.get_mpz_t());
        if (common == 1)
            break;
    }
    if (common == 0)
        return; // b = 0
    std::vector<mpz_class> divided;
    if (common != 1) {
        divided.resize(N);
        for (std::size_t i = 0; i < N; ++i)
            mpz_divexact(divided[i].get_mpz_t(), b[i].get_mpz_t(), common.get_mpz_t());
    }
    const std::vector<mpz_class> &rhs = common != 1 ? divided : b;
    LengthBits length;
    for (const mpz_class &v : rhs)
        length.add(v);
    const double lengthBits = length.bits();
    // By Cramer's rule an answer is a determinant with one column of A (a row, transposed) given
    // for b: at most |b| times the other columns' lengths.
    const double bits = lengthBits + (transposed ? m_rowBits - m_leastRow : m_columnBits - m_leastColumn);
    cover(bits);
    const std::size_t k = primesFor(bits);
    std::vector<std::uint64_t> remainders(N * k);
    std::vector<std::uint64_t> w(N), y(N);
    for (std::size_t j = 0; j < k; ++j)
        solveModulo(j, rhs, transposed, true, &remainders[j], k, w, y);
    for (std::size_t i = 0; i < N; ++i) {
        combine(&remainders[i * k], k, X[i]);
        if (common != 1 && sgn(X[i]) != 0)
            X[i] *= common;
    }
}

bool ModularKernel::solves(const std::vector<mpz_class> &b, const std::vector<mpz_class> &X, const mpz_class &den,
                          bool transposed) const
{
    const auto N = std::size_t(m_n);
    std::vector<mpz_class> sum(N);
    for (std::size_t r = 0; r < N; ++r) {
        for (std::size_t c = 0; c < N; ++c) {
            const std::int64_t v = m_small[r * N + c];
            const mpz_class &x = X[transposed ? r : c];
            if (v == 0 || sgn(x) == 0)
                continue;
            mpz_class &to = sum[transposed ? c : r];
            if (v > 0)
                mpz_addmul_ui(to.get_mpz_t(), x.get_mpz_t(), std::uint64_t(v));
            else
                mpz_submul_ui(to.get_mpz_t(), x.get_mpz_t(), std::uint64_t(-v));
        }
    }
    for (const auto &[at, v] : m_big) {
        const std::size_t r = at / N, c = at % N;
        mpz_addmul(sum[transposed ? c : r].get_mpz_t(), v.get_mpz_t(), X[transposed ? r : c].get_mpz_t());
    }
    mpz_class want;
    for (std::size_t i = 0; i < N; ++i) {
        mpz_mul(want.get_mpz_t(), den.get_mpz_t(), b[i].get_mpz_t());
        if (sum[i] != want)
            return false;
    }
    return true;
}

void ModularKernel::solveFraction(const std::vector<mpz_class> &b, std::vector<mpz_class> &X, mpz_class &den,
                                  bool transposed) const
{
    const auto N = std::size_t(m_n);
    X.assign(N, mpz_class(0));
    den = 1;
    if (std::all_of(b.begin(), b.end(), [](const mpz_class &v) { return sgn(v) == 0; }))
        return;
    // solve()'s primes, and the determinant's it wants: past them, it is taken instead.
    LengthBits length;
    for (const mpz_class &v : b)
        length.add(v);
    const std::size_t most =
        std::max(primesFor(std::min(m_columnBits, m_rowBits)),
                 primesFor(length.bits() + (transposed ? m_rowBits - m_leastRow : m_columnBits - m_leastColumn)));
    // Per prime, A^-1 b modulo it (plain, in A's order).
    std::vector<std::uint64_t> remainders, w(N), y(N), gathered;
    std::size_t solved = 0;
    mpz_class u, t, M2, bound, a, c;
    // Tried while the primes taken stay well below solve()'s: past that, solve() is the cheaper.
    for (std::size_t k = 2; 3 * (k + 1) <= 2 * most; k += std::max<std::size_t>(1, k / 2)) {
        // Put together from the first k primes, checked against prime k.
        while (m_residues.size() < k + 1)
            factorNext();
        remainders.resize((k + 1) * N);
        for (; solved < k + 1; ++solved)
            solveModulo(solved, b, transposed, false, &remainders[solved * N], 1, w, y);
        gathered.resize(k);
        bool found = true;
        den = 1;
        for (std::size_t i = 0; i < N && found; ++i) {
            for (std::size_t j = 0; j < k; ++j)
                gathered[j] = remainders[j * N + i];
            combine(gathered.data(), k, u);
            const mpz_class &M = m_products[k];
            if (i == 0) {
                mpz_fdiv_q_2exp(M2.get_mpz_t(), M.get_mpz_t(), 1);
                mpz_sqrt(bound.get_mpz_t(), M2.get_mpz_t());
            }
            // The entries found so far share den: most of the others are whole numbers over it.
            mpz_mul(t.get_mpz_t(), u.get_mpz_t(), den.get_mpz_t());
            mpz_fdiv_r(t.get_mpz_t(), t.get_mpz_t(), M.get_mpz_t());
            if (t <= bound) {
                X[i] = t;
                continue;
            }
            if (M - t <= bound) {
                X[i] = t - M;
                continue;
            }
            found = reconstruct(t, M, bound, a, c);
            if (!found)
                break;
            den *= c;
            found = den <= bound;
            for (std::size_t e = 0; e < i; ++e)
                X[e] *= c;
            X[i] = a;
        }
        if (!found)
            continue;
        // Prime k: den × (A^-1 b) is X there too.
        const Field &f = m_residues[k].f;
        const std::uint64_t d = mpz_fdiv_ui(den.get_mpz_t(), f.p);
        bool agrees = true;
        for (std::size_t i = 0; i < N && agrees; ++i)
            agrees = std::uint64_t(static_cast<Wide>(d) * remainders[k * N + i] % f.p) == mpz_fdiv_ui(X[i].get_mpz_t(), f.p);
        if (agrees && solves(b, X, den, transposed))
            return;
    }
    makeDet();
    solve(b, X, transposed);
    den = m_det;
    if (sgn(den) < 0) {
        den = -den;
        for (mpz_class &v : X)
            v = -v;
    }
}

} // namespace vexo::exact
