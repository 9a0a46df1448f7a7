#include "solver/exact_basis.h"
#include "solver/exact_optimum.h"

#include "solver/exact_programme.h"
#include "solver/simplex_tableau.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vexo {

namespace {

// Whole numbers for a set of rationals, all times one factor (the least common multiple of their
// denominators, over the greatest common divisor of what that makes), which changes no solution of a
// row and no optimum of the costs.
std::vector<mpz_class> wholeNumbers(const std::vector<const mpq_class *> &numbers, mpq_class *factor = nullptr)
{
    // Most denominators are powers of ten that divide the multiple so far, and once the common
    // divisor is 1 it stays 1: neither asks for a greatest common divisor then.
    mpz_class common = 1;
    for (const mpq_class *q : numbers) {
        if (!mpz_divisible_p(common.get_mpz_t(), q->get_den_mpz_t()))
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), q->get_den_mpz_t());
    }
    std::vector<mpz_class> whole(numbers.size());
    mpz_class divisor = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (mpz_cmp(common.get_mpz_t(), numbers[i]->get_den_mpz_t()) == 0)
            whole[i] = numbers[i]->get_num();
        else {
            mpz_divexact(whole[i].get_mpz_t(), common.get_mpz_t(), numbers[i]->get_den_mpz_t());
            whole[i] *= numbers[i]->get_num();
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

struct Term
{
    int row;
    mpz_class a;
};

// The programme in whole numbers: each row (its entries and right-hand side) times one factor, which
// changes no solution, and the costs times one factor, which changes no optimum.
struct Programme
{
    int m = 0, n = 0;
    std::vector<std::vector<Term>> columns;
    std::vector<mpz_class> rhs;
    std::vector<mpz_class> cost; // of an artificial column 0
    std::vector<char> artificial;
    std::vector<int> startingBasis;
    // What each row's numbers, and the costs, were multiplied by to make them whole.
    std::vector<mpq_class> rowFactor;
    mpq_class costFactor = 1;

    explicit Programme(const ExactProgramme &e)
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
};

// The programme in floating point, for the guide below: each row, with its right-hand side, scaled by
// a power of two to a largest entry of about 1, and the costs likewise (which changes no basis that
// is optimal or feasible).
struct FloatProgramme
{
    int m = 0, n = 0;
    std::vector<std::vector<std::pair<int, double>>> columns;
    std::vector<double> rhs, cost;
    std::vector<char> artificial;
    std::vector<int> startingBasis;

    explicit FloatProgramme(const Programme &p)
        : m(p.m)
        , n(p.n)
        , columns(std::size_t(p.n))
        , rhs(std::size_t(p.m))
        , cost(std::size_t(p.n))
        , artificial(p.artificial)
        , startingBasis(p.startingBasis)
    {
        std::vector<long> rowExponent(std::size_t(m), LONG_MIN);
        long e = 0;
        for (const auto &column : p.columns) {
            for (const Term &term : column) {
                mpz_get_d_2exp(&e, term.a.get_mpz_t());
                rowExponent[std::size_t(term.row)] = std::max(rowExponent[std::size_t(term.row)], e);
            }
        }
        for (int i = 0; i < m; ++i) {
            if (sgn(p.rhs[std::size_t(i)]) != 0) {
                mpz_get_d_2exp(&e, p.rhs[std::size_t(i)].get_mpz_t());
                rowExponent[std::size_t(i)] = std::max(rowExponent[std::size_t(i)], e);
            }
        }
        const auto scaled = [](const mpz_class &z, long exponent) {
            long own = 0;
            const double d = mpz_get_d_2exp(&own, z.get_mpz_t());
            return std::ldexp(d, int(std::max(own - exponent, -1000L)));
        };
        for (int j = 0; j < n; ++j) {
            for (const Term &term : p.columns[std::size_t(j)])
                columns[std::size_t(j)].emplace_back(term.row, scaled(term.a, rowExponent[std::size_t(term.row)]));
        }
        for (int i = 0; i < m; ++i)
            rhs[std::size_t(i)] = sgn(p.rhs[std::size_t(i)]) == 0 ? 0.0 : scaled(p.rhs[std::size_t(i)], rowExponent[std::size_t(i)]);
        long costExponent = LONG_MIN;
        for (const mpz_class &c : p.cost) {
            if (sgn(c) != 0) {
                mpz_get_d_2exp(&e, c.get_mpz_t());
                costExponent = std::max(costExponent, e);
            }
        }
        for (int j = 0; j < n; ++j)
            cost[std::size_t(j)] = sgn(p.cost[std::size_t(j)]) == 0 ? 0.0 : scaled(p.cost[std::size_t(j)], costExponent);
    }
};

// The simplex method in floating point (a dense basis inverse, updated per pivot and computed afresh
// now and then), which takes a basis close to the end in a fraction of the time the rational pivots
// take. It proves nothing: the basis it ends on is only where the rational stage goes on from.
class Guide
{
public:
    enum class Phase { One, Two };

    // The floating-point programme is made when the guide is first asked.
    explicit Guide(const Programme &p)
        : m_exact(p)
    {
    }

    // Floating-point pivots taken so far.
    long steps() const { return m_steps; }

    // From `basis`, phase one (the sum of the artificial variables least), then, where that sum
    // reaches 0, the real costs with the artificial variables held at 0. A basis whose values are
    // not all at or above 0 gives way to the starting one first.
    std::vector<int> solve(std::vector<int> basis)
    {
        ready();
        if (!load(basis) || !feasible()) {
            if (!load(m_p->startingBasis))
                return basis;
        }
        iterate(Phase::One);
        double sum = 0.0;
        for (int k = 0; k < m_p->m; ++k) {
            if (m_p->artificial[std::size_t(m_basis[std::size_t(k)])])
                sum += m_x[std::size_t(k)];
        }
        if (sum <= 1e-9)
            iterate(Phase::Two);
        return m_basis;
    }

    // From `basis`, the one phase; where the basis is not feasible for it, the basis as it is.
    std::vector<int> solve(std::vector<int> basis, Phase phase)
    {
        ready();
        if (!load(basis) || !feasible())
            return basis;
        iterate(phase);
        return m_basis;
    }

private:
    static constexpr double kFeasible = 1e-9;
    static constexpr double kOptimal = 1e-9;
    static constexpr double kPivot = 1e-9;
    static constexpr int kFreshEvery = 50;
    // A step shorter than this moves nothing but rounding: it counts towards a run of stalled steps
    // (values a hair above 0 that rounding left would otherwise end the run every few steps).
    static constexpr double kStalled = 1e-11;
    // After this many stalled steps in a row, the values at 0 are raised apart (raiseValuesAtZero).
    static constexpr int kStallRun = 50;
    // What a value at 0 is raised by: between one and two times this, in the rows' scaled units.
    static constexpr double kRaise = 1e-7;

    // The floating-point programme, made when the guide is first asked; every solve starts from its
    // own right-hand sides.
    void ready()
    {
        if (!m_floating)
            m_p = &m_floating.emplace(m_exact);
        m_rhs = m_p->rhs;
    }

    // Where many rows of a basis hold values at 0 (rows of groups and ratios at 0, contents of 0),
    // one step after another moves nothing and the pricing goes round among them. The basis's values
    // at 0 (but an artificial variable's) are then raised by small amounts that differ from row to
    // row, as moving the right-hand sides by the basis times those amounts would: the basis stays a
    // feasible one, ties in the ratio test are gone and the steps move again. A programme that has a
    // formula keeps one (the raised columns add to every formula), and one without keeps its least
    // sum of the artificial variables. The basis reached is a warm start for the rational pivots,
    // which take the programme as it is. (The smallest index entering instead took 28,640 steps on a
    // 68 x 23 problem whose phase one had rows at 0 in their dozens.)
    void raiseValuesAtZero()
    {
        for (int k = 0; k < m_p->m; ++k) {
            const int b = m_basis[std::size_t(k)];
            if (m_p->artificial[std::size_t(b)] || m_x[std::size_t(k)] > kStalled)
                continue;
            m_draw = m_draw * 6364136223846793005ULL + 1442695040888963407ULL;
            const double raise = kRaise * (1.0 + double(m_draw >> 11) * 0x1p-53);
            m_x[std::size_t(k)] += raise;
            for (const auto &[row, v] : m_p->columns[std::size_t(b)])
                m_rhs[std::size_t(row)] += raise * v;
        }
    }

    double &inv(int r, int c) { return m_inv[std::size_t(r) * std::size_t(m_p->m) + std::size_t(c)]; }

    bool feasible() const
    {
        return std::all_of(m_x.begin(), m_x.end(), [](double v) { return v >= -kFeasible; });
    }

    // The inverse of the basis by Gauss-Jordan elimination with the largest pivot per column; a
    // column that depends on those before it gives way to a starting column of a row left over.
    bool load(const std::vector<int> &basis)
    {
        const int m = m_p->m;
        m_basis = basis;
        for (int round = 0; round < 2; ++round) {
            std::vector<double> a(std::size_t(m) * std::size_t(m), 0.0);
            for (int k = 0; k < m; ++k) {
                for (const auto &[row, v] : m_p->columns[std::size_t(m_basis[std::size_t(k)])])
                    a[std::size_t(row) * std::size_t(m) + std::size_t(k)] = v;
            }
            m_inv.assign(std::size_t(m) * std::size_t(m), 0.0);
            for (int i = 0; i < m; ++i)
                inv(i, i) = 1.0;
            // Row i of the eliminated matrix ends as the row of position rowOf[k].
            std::vector<int> rowOf(std::size_t(m), -1);
            std::vector<char> used(std::size_t(m), 0);
            std::vector<int> dependent;
            for (int k = 0; k < m; ++k) {
                int best = -1;
                double most = 1e-11;
                for (int i = 0; i < m; ++i) {
                    const double v = std::fabs(a[std::size_t(i) * std::size_t(m) + std::size_t(k)]);
                    if (!used[std::size_t(i)] && v > most) {
                        most = v;
                        best = i;
                    }
                }
                if (best < 0) {
                    dependent.push_back(k);
                    continue;
                }
                used[std::size_t(best)] = 1;
                rowOf[std::size_t(k)] = best;
                double *pr = &a[std::size_t(best) * std::size_t(m)];
                double *pi = &inv(best, 0);
                const double p = pr[k];
                for (int c = 0; c < m; ++c) {
                    pr[c] /= p;
                    pi[c] /= p;
                }
                for (int i = 0; i < m; ++i) {
                    double *ar = &a[std::size_t(i) * std::size_t(m)];
                    const double f = ar[k];
                    if (i == best || f == 0.0)
                        continue;
                    double *ir = &inv(i, 0);
                    for (int c = 0; c < m; ++c) {
                        ar[c] -= f * pr[c];
                        ir[c] -= f * pi[c];
                    }
                }
            }
            if (!dependent.empty()) {
                if (round > 0)
                    return false;
                std::size_t d = 0;
                for (int i = 0; i < m && d < dependent.size(); ++i) {
                    if (!used[std::size_t(i)])
                        m_basis[std::size_t(dependent[d++])] = m_p->startingBasis[std::size_t(i)];
                }
                continue;
            }
            // Rows of the inverse in position order.
            std::vector<double> ordered(m_inv.size());
            for (int k = 0; k < m; ++k)
                std::copy_n(&inv(rowOf[std::size_t(k)], 0), m, &ordered[std::size_t(k) * std::size_t(m)]);
            m_inv = std::move(ordered);
            m_x.assign(std::size_t(m), 0.0);
            for (int k = 0; k < m; ++k) {
                double v = 0.0;
                for (int i = 0; i < m; ++i)
                    v += inv(k, i) * m_rhs[std::size_t(i)];
                m_x[std::size_t(k)] = v;
            }
            m_isBasic.assign(std::size_t(m_p->n), 0);
            for (int b : m_basis)
                m_isBasic[std::size_t(b)] = 1;
            m_sinceFresh = 0;
            return true;
        }
        return false;
    }

    double costOf(int j, Phase phase) const
    {
        if (phase == Phase::One)
            return m_p->artificial[std::size_t(j)] ? 1.0 : 0.0;
        return m_p->artificial[std::size_t(j)] ? 0.0 : m_p->cost[std::size_t(j)];
    }

    // Dantzig's rule; a run of steps that move nothing raises the values at 0.
    void iterate(Phase phase)
    {
        const int m = m_p->m, n = m_p->n;
        const bool hold = phase == Phase::Two;
        std::vector<double> y(static_cast<std::size_t>(m)), alpha(static_cast<std::size_t>(m));
        int stalled = 0;
        for (long step = 0, most = 20L * (m + n); step < most; ++step) {
            std::fill(y.begin(), y.end(), 0.0);
            for (int k = 0; k < m; ++k) {
                const double c = costOf(m_basis[std::size_t(k)], phase);
                if (c == 0.0)
                    continue;
                const double *row = &inv(k, 0);
                for (int i = 0; i < m; ++i)
                    y[std::size_t(i)] += c * row[i];
            }
            int e = -1;
            double steepest = 0.0;
            for (int j = 0; j < n; ++j) {
                if (m_isBasic[std::size_t(j)] || (hold && m_p->artificial[std::size_t(j)]))
                    continue;
                double d = costOf(j, phase), size = std::fabs(d);
                for (const auto &[row, v] : m_p->columns[std::size_t(j)]) {
                    d -= y[std::size_t(row)] * v;
                    size += std::fabs(y[std::size_t(row)] * v);
                }
                if (d >= -kOptimal * (1.0 + size))
                    continue;
                if (d < steepest) {
                    steepest = d;
                    e = j;
                }
            }
            if (e < 0)
                return;
            std::fill(alpha.begin(), alpha.end(), 0.0);
            for (const auto &[row, v] : m_p->columns[std::size_t(e)]) {
                for (int k = 0; k < m; ++k)
                    alpha[std::size_t(k)] += inv(k, row) * v;
            }
            // An artificial variable held at 0 leaves wherever the column moves it; otherwise the
            // ratio test with room for rounding (Harris): the least bound loosened by the tolerance,
            // then the largest entry within it.
            int r = -1;
            double largest = 0.0, theta = 0.0;
            for (int k = 0; k < m && hold; ++k) {
                const double a = std::fabs(alpha[std::size_t(k)]);
                if (m_p->artificial[std::size_t(m_basis[std::size_t(k)])] && a > kPivot && a > largest) {
                    r = k;
                    largest = a;
                }
            }
            if (r < 0) {
                double bound = HUGE_VAL;
                for (int k = 0; k < m; ++k) {
                    const double a = alpha[std::size_t(k)];
                    if (a > kPivot)
                        bound = std::min(bound, (std::max(m_x[std::size_t(k)], 0.0) + kFeasible) / a);
                }
                for (int k = 0; k < m; ++k) {
                    const double a = alpha[std::size_t(k)];
                    if (a > kPivot && std::max(m_x[std::size_t(k)], 0.0) / a <= bound && a > largest) {
                        r = k;
                        largest = a;
                    }
                }
                if (r < 0)
                    return; // unbounded: the rational stage says so
                theta = std::max(m_x[std::size_t(r)], 0.0) / alpha[std::size_t(r)];
            }
            stalled = theta > kStalled ? 0 : stalled + 1;
            ++m_steps;
            pivot(r, e, alpha, theta);
            if (stalled >= kStallRun) {
                raiseValuesAtZero();
                stalled = 0;
            }
        }
    }

    void pivot(int r, int e, const std::vector<double> &alpha, double theta)
    {
        const int m = m_p->m;
        const double p = alpha[std::size_t(r)];
        double *pr = &inv(r, 0);
        for (int c = 0; c < m; ++c)
            pr[c] /= p;
        for (int k = 0; k < m; ++k) {
            const double f = alpha[std::size_t(k)];
            if (k == r || f == 0.0)
                continue;
            double *row = &inv(k, 0);
            for (int c = 0; c < m; ++c)
                row[c] -= f * pr[c];
            m_x[std::size_t(k)] -= f * theta;
        }
        m_x[std::size_t(r)] = theta;
        m_isBasic[std::size_t(m_basis[std::size_t(r)])] = 0;
        m_isBasic[std::size_t(e)] = 1;
        m_basis[std::size_t(r)] = e;
        if (++m_sinceFresh >= kFreshEvery)
            load(std::vector<int>(m_basis));
    }

    const Programme &m_exact;
    std::optional<FloatProgramme> m_floating;
    const FloatProgramme *m_p = nullptr;
    std::vector<double> m_rhs; // the right-hand sides of this solve, moved where values were raised
    std::uint64_t m_draw = 88172645463325252ULL; // the amounts raised, drawn the same way every run
    std::vector<int> m_basis;
    std::vector<char> m_isBasic;
    std::vector<double> m_inv; // per position, its row of the basis inverse
    std::vector<double> m_x;
    int m_sinceFresh = 0;
    long m_steps = 0;
};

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
    void dot(const std::vector<Term> &column, mpz_class &out) const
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
            if (sgn(v) != 0)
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

// A dense square matrix of whole numbers factorized without fractions, in place. The rows that are
// left with one entry, one after another (the bounds of single columns, mostly), are taken first as
// a triangle that needs no elimination: the rest is solved only after them. The part left is
// eliminated by Bareiss's method: after its step k every entry left is a minor of that part of order
// k + 1, and every division is exact. Taking the triangle out first keeps its pivots out of the
// part's minors, and its rows out of the part's steps.
class Bareiss
{
public:
    void reset(int q)
    {
        m_q = q;
        // Entries made anew hold no memory until they are set; entries kept are set to 0 in place.
        for (mpz_class &v : m_a)
            v = 0;
        m_a.resize(std::size_t(q) * std::size_t(q));
        pr.clear();
        pc.clear();
    }
    mpz_class &at(int r, int c) { return m_a[std::size_t(r) * std::size_t(m_q) + std::size_t(c)]; }
    const mpz_class &at(int r, int c) const { return m_a[std::size_t(r) * std::size_t(m_q) + std::size_t(c)]; }
    int size() const { return m_q; }

    // Eliminates with the pivots chosen for the least fill (Markowitz). Answers whether every step
    // found a pivot (pr, pc then hold them, in order).
    bool eliminate()
    {
        const int q = m_q;
        pr.clear();
        pc.clear();
        // Which entries are not 0, kept beside the numbers: the search for pivots reads it alone.
        std::vector<char> nz(std::size_t(q) * std::size_t(q), 0);
        const auto isNz = [&](int r, int c) -> char & { return nz[std::size_t(r) * std::size_t(q) + std::size_t(c)]; };
        std::vector<int> rowCount(std::size_t(q), 0), colCount(std::size_t(q), 0);
        for (int r = 0; r < q; ++r) {
            for (int c = 0; c < q; ++c) {
                if (sgn(at(r, c)) != 0) {
                    isNz(r, c) = 1;
                    ++rowCount[std::size_t(r)];
                    ++colCount[std::size_t(c)];
                }
            }
        }
        std::vector<char> rowDone(std::size_t(q), 0), colDone(std::size_t(q), 0);
        m_pivots.clear();
        m_pivots.reserve(std::size_t(q));
        const auto take = [&](int br, int bc) {
            rowDone[std::size_t(br)] = 1;
            colDone[std::size_t(bc)] = 1;
            pr.push_back(br);
            pc.push_back(bc);
            m_pivots.push_back(at(br, bc));
        };

        // The triangle: a row with one entry left among the columns left fixes that column's value.
        m_triangleDen = 1;
        for (bool found = true; found;) {
            found = false;
            for (int r = 0; r < q; ++r) {
                if (rowDone[std::size_t(r)] || rowCount[std::size_t(r)] != 1)
                    continue;
                int bc = 0;
                while (colDone[std::size_t(bc)] || !isNz(r, bc))
                    ++bc;
                take(r, bc);
                m_triangleDen *= at(r, bc);
                for (int i = 0; i < q; ++i) {
                    if (!rowDone[std::size_t(i)] && isNz(i, bc))
                        --rowCount[std::size_t(i)];
                }
                found = true;
            }
        }
        m_triangle = int(pr.size());

        // The rest by Bareiss's method. The rows a step leaves alone are scaled by its pivot over the
        // one before; that is put off until the row changes (per row, the step it stands after).
        const int s = m_triangle;
        std::vector<int> current(std::size_t(q), s - 1);
        const auto bringUp = [&](int r, int step) {
            const int j = current[std::size_t(r)];
            if (j == step - 1)
                return;
            for (int c = 0; c < q; ++c) {
                if (!colDone[std::size_t(c)] && isNz(r, c))
                    scaleOn(at(r, c), j, step);
            }
            current[std::size_t(r)] = step - 1;
        };
        for (int step = s; step < q; ++step) {
            int br = -1, bc = -1;
            long best = -1;
            // No column whose count times the least row count left cannot beat the best so far is
            // searched (the choice is the same: a tie never replaces the best).
            int fewest = q + 1;
            for (int r = 0; r < q; ++r) {
                if (!rowDone[std::size_t(r)] && rowCount[std::size_t(r)] > 0)
                    fewest = std::min(fewest, rowCount[std::size_t(r)]);
            }
            for (int c = 0; c < q && best != 0; ++c) {
                if (colDone[std::size_t(c)] || colCount[std::size_t(c)] == 0)
                    continue;
                if (best >= 0 && long(fewest - 1) * long(colCount[std::size_t(c)] - 1) >= best)
                    continue;
                for (int r = 0; r < q; ++r) {
                    if (rowDone[std::size_t(r)] || !isNz(r, c))
                        continue;
                    const long cost = long(rowCount[std::size_t(r)] - 1) * long(colCount[std::size_t(c)] - 1);
                    if (best < 0 || cost < best) {
                        best = cost;
                        br = r;
                        bc = c;
                    }
                }
            }
            if (br < 0)
                return false;
            // Only the pivot row and the rows with an entry in the pivot column change. A row that
            // stands after step j < step - 1 changes by (p v - l u) / (pivot of step j) from the
            // values it kept, l among them: the scalings it missed cancel.
            bringUp(br, step);
            take(br, bc);
            const mpz_class &p = m_pivots.back();
            for (int r = 0; r < q; ++r) {
                if (rowDone[std::size_t(r)] || !isNz(r, bc))
                    continue;
                mpz_class &l = at(r, bc);
                const int j = current[std::size_t(r)];
                const mpz_class &prev = pivotBefore(j + 1);
                const bool scales = p != prev;
                for (int c = 0; c < q; ++c) {
                    if (colDone[std::size_t(c)])
                        continue;
                    const bool was = isNz(r, c) != 0;
                    const bool moves = isNz(br, c) != 0;
                    if (!moves && (!was || !scales))
                        continue; // (p v - 0) / prev is v where p is prev
                    mpz_class &v = at(r, c);
                    v *= p;
                    if (moves)
                        mpz_submul(v.get_mpz_t(), l.get_mpz_t(), at(br, c).get_mpz_t());
                    if (prev != 1)
                        mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), prev.get_mpz_t());
                    const bool is = sgn(v) != 0;
                    isNz(r, c) = char(is);
                    rowCount[std::size_t(r)] += int(is) - int(was);
                    colCount[std::size_t(c)] += int(is) - int(was);
                }
                // l stays in the matrix as the multiplier of this step: as it stands after step - 1.
                if (j != step - 1)
                    scaleOn(l, j, step);
                --rowCount[std::size_t(r)];
                current[std::size_t(r)] = step;
            }
            for (int c = 0; c < q; ++c) {
                if (!colDone[std::size_t(c)] && isNz(br, c))
                    --colCount[std::size_t(c)];
            }
        }
        m_det = m_triangleDen * lastPivot();
        return true;
    }

    // The determinant of the matrix with its rows and columns in pivot order (1 of an empty one):
    // the triangle's pivots times the last pivot of the part left.
    const mpz_class &det() const { return m_det; }
    // How many steps the triangle took.
    int triangle() const { return m_triangle; }

    // X = det * K^-1 R: R per row, X per column, all whole numbers. `transposed`: of the transposed
    // matrix, from the same elimination (the transposed matrix, eliminated with the pivots swapped,
    // is this one transposed: each entry is the same minor, kept from the same step on).
    void solve(std::vector<mpz_class> R, std::vector<mpz_class> &X, bool transposed = false) const
    {
        const int q = m_q;
        const int s = m_triangle;
        X.clear(); // made anew at 0, holding no memory until set
        X.resize(std::size_t(q));
        mpz_class acc;
        if (!transposed) {
            // The triangle's values first, times its denominator ...
            for (int t = 0; t < s; ++t) {
                const int r = pr[std::size_t(t)];
                acc = R[std::size_t(r)] * m_triangleDen;
                for (int u = 0; u < t; ++u) {
                    const int c = pc[std::size_t(u)];
                    if (sgn(X[std::size_t(c)]) != 0 && sgn(at(r, c)) != 0)
                        mpz_submul(acc.get_mpz_t(), at(r, c).get_mpz_t(), X[std::size_t(c)].get_mpz_t());
                }
                mpz_divexact(X[std::size_t(pc[std::size_t(t)])].get_mpz_t(), acc.get_mpz_t(),
                             m_pivots[std::size_t(t)].get_mpz_t());
            }
            // ... then the rest's rows less the triangle's columns, over the same denominator.
            for (int k = s; k < q; ++k) {
                const int r = pr[std::size_t(k)];
                mpz_class &v = R[std::size_t(r)];
                if (m_triangleDen != 1)
                    v *= m_triangleDen;
                for (int u = 0; u < s; ++u) {
                    const int c = pc[std::size_t(u)];
                    if (sgn(X[std::size_t(c)]) != 0 && sgn(at(r, c)) != 0)
                        mpz_submul(v.get_mpz_t(), at(r, c).get_mpz_t(), X[std::size_t(c)].get_mpz_t());
                }
            }
            solveRest(R, X, false);
            const mpz_class &d = lastPivot();
            if (d != 1) {
                for (int t = 0; t < s; ++t)
                    X[std::size_t(pc[std::size_t(t)])] *= d;
            }
            return;
        }
        // Transposed: the rest's prices need none of the triangle's; the triangle's follow, last first.
        solveRest(R, X, true);
        if (m_triangleDen != 1) {
            for (int k = s; k < q; ++k)
                X[std::size_t(pr[std::size_t(k)])] *= m_triangleDen;
        }
        for (int t = s - 1; t >= 0; --t) {
            const int c = pc[std::size_t(t)];
            acc = R[std::size_t(c)] * m_det;
            for (int k = t + 1; k < q; ++k) {
                const int r = pr[std::size_t(k)];
                if (sgn(X[std::size_t(r)]) != 0 && sgn(at(r, c)) != 0)
                    mpz_submul(acc.get_mpz_t(), at(r, c).get_mpz_t(), X[std::size_t(r)].get_mpz_t());
            }
            mpz_divexact(X[std::size_t(pr[std::size_t(t)])].get_mpz_t(), acc.get_mpz_t(),
                         m_pivots[std::size_t(t)].get_mpz_t());
        }
    }

private:
    static const mpz_class &one()
    {
        static const mpz_class value = 1;
        return value;
    }
    // The pivot the steps of the part left divide by at `step`: the one before (1 at its first).
    const mpz_class &pivotBefore(int step) const
    {
        return step - 1 < m_triangle ? one() : m_pivots[std::size_t(step - 1)];
    }
    const mpz_class &lastPivot() const { return m_q > m_triangle ? m_pivots.back() : one(); }
    // A value as it stood after step j of the part left (or before its first), brought to where it
    // stands before `step`: each step it sat out multiplied it by its pivot over the one before, and
    // the products telescope to the pivot of step - 1 over that of step j.
    void scaleOn(mpz_class &v, int j, int step) const
    {
        v *= m_pivots[std::size_t(step - 1)];
        if (j >= m_triangle)
            mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), m_pivots[std::size_t(j)].get_mpz_t());
    }

    // The part left after the triangle, with R less the triangle's terms: X = (its last pivot) times
    // its inverse times R, over its rows and columns (per column; transposed, per row).
    void solveRest(std::vector<mpz_class> &R, std::vector<mpz_class> &X, bool transposed) const
    {
        const int q = m_q;
        const int s = m_triangle;
        const std::vector<int> &rows = transposed ? pc : pr;
        const std::vector<int> &cols = transposed ? pr : pc;
        const auto entry = [&](int r, int c) -> const mpz_class & { return transposed ? at(c, r) : at(r, c); };
        // As in the elimination, a value a step leaves alone waits for its scaling until it changes.
        std::vector<int> current(static_cast<std::size_t>(q), s - 1);
        const auto bringUp = [&](int i, int k) {
            const int j = current[std::size_t(i)];
            if (j == k - 1)
                return;
            if (sgn(R[std::size_t(i)]) != 0)
                scaleOn(R[std::size_t(i)], j, k);
            current[std::size_t(i)] = k - 1;
        };
        for (int k = s; k < q; ++k) {
            const int r = rows[std::size_t(k)];
            const int c = cols[std::size_t(k)];
            bringUp(r, k);
            const mpz_class &u = R[std::size_t(r)];
            if (sgn(u) == 0)
                continue;
            const mpz_class &p = m_pivots[std::size_t(k)];
            const mpz_class &prev = pivotBefore(k);
            for (int l = k + 1; l < q; ++l) {
                const int i = rows[std::size_t(l)];
                const mpz_class &m = entry(i, c);
                if (sgn(m) == 0)
                    continue;
                bringUp(i, k);
                mpz_class &v = R[std::size_t(i)];
                v *= p;
                mpz_submul(v.get_mpz_t(), m.get_mpz_t(), u.get_mpz_t());
                if (prev != 1)
                    mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), prev.get_mpz_t());
                current[std::size_t(i)] = k;
            }
        }
        const mpz_class &d = lastPivot();
        mpz_class acc;
        for (int k = q - 1; k >= s; --k) {
            const int r = rows[std::size_t(k)];
            const int c = cols[std::size_t(k)];
            acc = d * R[std::size_t(r)];
            for (int l = k + 1; l < q; ++l) {
                const int j = cols[std::size_t(l)];
                if (sgn(X[std::size_t(j)]) != 0 && sgn(entry(r, j)) != 0)
                    mpz_submul(acc.get_mpz_t(), entry(r, j).get_mpz_t(), X[std::size_t(j)].get_mpz_t());
            }
            mpz_divexact(X[std::size_t(c)].get_mpz_t(), acc.get_mpz_t(), entry(r, c).get_mpz_t());
        }
    }

    int m_q = 0;
    std::vector<mpz_class> m_a;
    std::vector<mpz_class> m_pivots; // per step, its pivot
    int m_triangle = 0;              // how many steps the triangle takes
    mpz_class m_triangleDen = 1;     // the product of its pivots
    mpz_class m_det = 1;

public:
    std::vector<int> pr, pc; // the pivots in order
};

// The basis factorized: the columns with one entry (slack, surplus and artificial columns) cover their
// rows at once; the rest, over the rows left, are a small dense kernel eliminated without fractions,
// once as it is and once transposed.
class Factor
{
public:
    // Factorizes the basis of `positions`; where columns depend on the others, answers false with
    // those positions in `dependent` and the rows no column covers in `uncovered`.
    bool factor(const Programme &p, const std::vector<int> &positions, std::vector<int> &dependent,
                std::vector<int> &uncovered)
    {
        m_p = &p;
        m_positions = positions;
        const int m = p.m;
        m_rowSingle.assign(std::size_t(m), -1);
        std::vector<char> single(std::size_t(m), 0);
        for (int k = 0; k < m; ++k) {
            const auto &col = p.columns[std::size_t(positions[std::size_t(k)])];
            if (col.size() == 1 && m_rowSingle[std::size_t(col.front().row)] < 0) {
                single[std::size_t(k)] = 1;
                m_rowSingle[std::size_t(col.front().row)] = k;
            }
        }
        m_singleLcm = 1;
        for (int k = 0; k < m; ++k) {
            if (single[std::size_t(k)])
                mpz_lcm(m_singleLcm.get_mpz_t(), m_singleLcm.get_mpz_t(),
                        p.columns[std::size_t(positions[std::size_t(k)])].front().a.get_mpz_t());
        }
        std::vector<int> kRowOf(std::size_t(m), -1);
        m_kRows.clear();
        m_kPos.clear();
        for (int i = 0; i < m; ++i) {
            if (m_rowSingle[std::size_t(i)] < 0) {
                kRowOf[std::size_t(i)] = int(m_kRows.size());
                m_kRows.push_back(i);
            }
        }
        for (int k = 0; k < m; ++k) {
            if (!single[std::size_t(k)])
                m_kPos.push_back(k);
        }
        const int q = int(m_kRows.size());
        m_k.reset(q);
        m_coveredTerms.assign(std::size_t(m), {});
        for (int c = 0; c < q; ++c) {
            for (const Term &term : p.columns[std::size_t(positions[std::size_t(m_kPos[std::size_t(c)])])]) {
                const int r = kRowOf[std::size_t(term.row)];
                if (r >= 0)
                    m_k.at(r, c) = term.a;
                else
                    m_coveredTerms[std::size_t(term.row)].push_back({c, &term.a});
            }
        }
        dependent.clear();
        uncovered.clear();
        const bool regular = m_k.eliminate();
        m_triangleSteps += m_k.triangle();
        m_eliminationSteps += long(m_k.pr.size()) - m_k.triangle();
        if (!regular) {
            std::vector<char> rowDone(std::size_t(q), 0), colDone(std::size_t(q), 0);
            for (std::size_t k = 0; k < m_k.pr.size(); ++k) {
                rowDone[std::size_t(m_k.pr[k])] = 1;
                colDone[std::size_t(m_k.pc[k])] = 1;
            }
            for (int c = 0; c < q; ++c) {
                if (!colDone[std::size_t(c)])
                    dependent.push_back(m_kPos[std::size_t(c)]);
            }
            for (int r = 0; r < q; ++r) {
                if (!rowDone[std::size_t(r)])
                    uncovered.push_back(m_kRows[std::size_t(r)]);
            }
            return false;
        }
        return true;
    }

    // z with B z = r (r per row): per position.
    Scaled solve(const Scaled &r) const
    {
        const Programme &p = *m_p;
        const int q = m_k.size();
        std::vector<mpz_class> R(static_cast<std::size_t>(q)), X;
        for (int k = 0; k < q; ++k)
            R[std::size_t(k)] = r.num[std::size_t(m_kRows[std::size_t(k)])];
        m_k.solve(std::move(R), X);
        const mpz_class det = m_k.det();
        Scaled z(static_cast<std::size_t>(p.m));
        z.den = det * r.den * m_singleLcm;
        // A covered row's value: (det r_i - the kernel's terms) / (det coefficient), over z.den.
        std::vector<mpz_class> covered(static_cast<std::size_t>(p.m));
        for (int i = 0; i < p.m; ++i) {
            if (m_rowSingle[std::size_t(i)] >= 0 && sgn(r.num[std::size_t(i)]) != 0)
                covered[std::size_t(i)] = det * r.num[std::size_t(i)];
        }
        for (int c = 0; c < q; ++c) {
            const mpz_class &x = X[std::size_t(c)];
            const int k = m_kPos[std::size_t(c)];
            z.num[std::size_t(k)] = x * m_singleLcm;
            if (sgn(x) == 0)
                continue;
            for (const Term &term : p.columns[std::size_t(m_positions[std::size_t(k)])]) {
                if (m_rowSingle[std::size_t(term.row)] >= 0)
                    mpz_submul(covered[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t(), x.get_mpz_t());
            }
        }
        mpz_class f;
        for (int i = 0; i < p.m; ++i) {
            const int k = m_rowSingle[std::size_t(i)];
            if (k < 0 || sgn(covered[std::size_t(i)]) == 0)
                continue;
            mpz_divexact(f.get_mpz_t(), m_singleLcm.get_mpz_t(), coefficient(k).get_mpz_t());
            z.num[std::size_t(k)] = covered[std::size_t(i)] * f;
        }
        z.settleSign();
        return z;
    }

    // w with w B = s (s per position): per row.
    Scaled solveTransposed(const Scaled &s) const
    {
        const Programme &p = *m_p;
        const int q = m_k.size();
        // A covered row's price, s / coefficient, over s.den m_singleLcm: s times m_singleLcm / coefficient.
        std::vector<mpz_class> covered(static_cast<std::size_t>(p.m));
        mpz_class f;
        for (int i = 0; i < p.m; ++i) {
            const int k = m_rowSingle[std::size_t(i)];
            if (k < 0 || sgn(s.num[std::size_t(k)]) == 0)
                continue;
            mpz_divexact(f.get_mpz_t(), m_singleLcm.get_mpz_t(), coefficient(k).get_mpz_t());
            covered[std::size_t(i)] = s.num[std::size_t(k)] * f;
        }
        std::vector<mpz_class> G(static_cast<std::size_t>(q)), W;
        for (int c = 0; c < q; ++c) {
            const mpz_class &v = s.num[std::size_t(m_kPos[std::size_t(c)])];
            if (sgn(v) != 0)
                mpz_mul(G[std::size_t(c)].get_mpz_t(), v.get_mpz_t(), m_singleLcm.get_mpz_t());
        }
        for (int i = 0; i < p.m; ++i) {
            const mpz_class &w = covered[std::size_t(i)];
            if (sgn(w) == 0)
                continue;
            for (const auto &[c, a] : m_coveredTerms[std::size_t(i)])
                mpz_submul(G[std::size_t(c)].get_mpz_t(), a->get_mpz_t(), w.get_mpz_t());
        }
        m_k.solve(std::move(G), W, true);
        const mpz_class det = m_k.det();
        Scaled w(static_cast<std::size_t>(p.m));
        w.den = det * s.den * m_singleLcm;
        for (int r = 0; r < q; ++r)
            w.num[std::size_t(m_kRows[std::size_t(r)])] = W[std::size_t(r)];
        for (int i = 0; i < p.m; ++i) {
            if (m_rowSingle[std::size_t(i)] >= 0 && sgn(covered[std::size_t(i)]) != 0)
                w.num[std::size_t(i)] = covered[std::size_t(i)] * det;
        }
        w.settleSign();
        return w;
    }

    // Steps of the kernels over every factorization: settled by a row's one entry, and eliminated.
    long triangleSteps() const { return m_triangleSteps; }
    long eliminationSteps() const { return m_eliminationSteps; }

private:
    const mpz_class &coefficient(int position) const
    {
        return m_p->columns[std::size_t(m_positions[std::size_t(position)])].front().a;
    }

    const Programme *m_p = nullptr;
    std::vector<int> m_positions;    // the basis factorized, per position
    std::vector<int> m_rowSingle; // per row: the position of the one-entry column covering it, -1
    mpz_class m_singleLcm = 1;    // the least common multiple of those columns' entries
    std::vector<int> m_kRows;     // kernel rows
    std::vector<int> m_kPos;      // kernel positions
    Bareiss m_k;                  // the kernel
    // Per covered row: the kernel columns with an entry there (column, entry in the programme).
    std::vector<std::vector<std::pair<int, const mpz_class *>>> m_coveredTerms;
    long m_triangleSteps = 0;
    long m_eliminationSteps = 0;
};

// A ratio num / den with den above 0, compared by cross products.
struct Ratio
{
    mpz_class num, den;
    bool operator<(const Ratio &o) const { return num * o.den < o.num * den; }
    bool operator==(const Ratio &o) const { return num * o.den == o.num * den; }
};

enum class End { Optimal, Feasible, Infeasible, Unbounded, Stopped, Unfinished };

class ExactSimplex
{
public:
    ExactSimplex(const Programme &p, std::vector<int> positions, const std::function<bool()> &keepGoing,
                 Guide &guide)
        : m_p(p)
        , m_basis(std::move(positions))
        , m_keepGoing(&keepGoing)
        , m_guide(guide)
        , m_rhs(static_cast<std::size_t>(p.m))
    {
        m_rhs.num = p.rhs;
        refactor();
    }

    const std::vector<int> &basis() const { return m_basis; }
    const Scaled &values() const { return m_x; }
    // What is asked before every rational pivot of the primal and dual methods.
    void keepGoing(const std::function<bool()> &f) { m_keepGoing = &f; }
    // The prices of the basis under `cost`.
    Scaled pricesOf(const Scaled &cost) const { return prices(cost); }
    // Of an unbounded end: the column that lowers the cost without end and its entries in the basis.
    int rayColumn() const { return m_rayColumn; }
    const Scaled &ray() const { return m_ray; }
    long pivots() const { return m_pivots; }
    long factorisations() const { return m_factorisations; }
    long triangleSteps() const { return m_factor.triangleSteps(); }
    long eliminationSteps() const { return m_factor.eliminationSteps(); }

    // Goes to the basis the guide reaches from this one (both phases).
    void guide() { setBasis(m_guide.solve(m_basis)); }
    // No more guided passes: for pivots that must keep to columns the guide does not know of.
    void unguided() { m_guidesLeft = 0; }

    void setBasis(const std::vector<int> &positions)
    {
        m_basis = positions;
        refactor();
    }

    // With the artificial variables held at 0 (the programme as built) or free above 0 (phase one).
    bool feasible(bool holdArtificial) const
    {
        for (int k = 0; k < m_p.m; ++k) {
            const int s = sgn(m_x.num[std::size_t(k)]);
            if (s < 0 || (s > 0 && holdArtificial && m_p.artificial[std::size_t(m_basis[std::size_t(k)])]))
                return false;
        }
        return true;
    }

    bool artificialSumAboveZero() const
    {
        mpz_class sum = 0;
        for (int k = 0; k < m_p.m; ++k) {
            if (m_p.artificial[std::size_t(m_basis[std::size_t(k)])])
                sum += m_x.num[std::size_t(k)];
        }
        return sgn(sum) > 0;
    }

    // Per column, its reduced cost at this basis under `cost` (0 for a basic column).
    Scaled reducedCosts(const Scaled &cost) const
    {
        const Scaled y = prices(cost);
        mpz_class f, t;
        mpz_divexact(f.get_mpz_t(), y.den.get_mpz_t(), cost.den.get_mpz_t());
        Scaled d(static_cast<std::size_t>(m_p.n));
        d.den = y.den;
        for (int j = 0; j < m_p.n; ++j) {
            if (m_isBasic[std::size_t(j)])
                continue;
            y.dot(m_p.columns[std::size_t(j)], t);
            d.num[std::size_t(j)] = cost.num[std::size_t(j)] * f - t;
        }
        return d;
    }

    bool dualFeasible(const Scaled &cost, bool holdArtificial) const
    {
        const Scaled d = reducedCosts(cost);
        for (int j = 0; j < m_p.n; ++j) {
            if (mayEnter(j, holdArtificial) && sgn(d.num[std::size_t(j)]) < 0)
                return false;
        }
        return true;
    }

    // Primal simplex from a feasible basis, the smallest-index rule on both choices. After a few
    // rational pivots the guide goes on in floating point from where they are, and its basis is
    // taken where it is feasible (a few times at most, so that the rule's end is never lost).
    // `may`: where given, only the columns it marks may enter.
    End primal(const Scaled &cost, bool holdArtificial, const std::vector<char> *may = nullptr)
    {
        mpz_class f, t;
        for (long since = 0;; ++since) {
            if (since >= kGuideAfter && m_guidesLeft > 0) {
                --m_guidesLeft;
                since = 0;
                const std::vector<int> was = m_basis;
                setBasis(m_guide.solve(m_basis, holdArtificial ? Guide::Phase::Two : Guide::Phase::One));
                if (!feasible(holdArtificial))
                    setBasis(was);
            }
            const Scaled y = prices(cost);
            mpz_divexact(f.get_mpz_t(), y.den.get_mpz_t(), cost.den.get_mpz_t());
            int e = -1;
            for (int j = 0; j < m_p.n && e < 0; ++j) {
                if (!mayEnter(j, holdArtificial) || (may != nullptr && !(*may)[std::size_t(j)]))
                    continue;
                y.dot(m_p.columns[std::size_t(j)], t);
                if (cmp(mpz_class(cost.num[std::size_t(j)] * f), t) < 0)
                    e = j;
            }
            if (e < 0)
                return End::Optimal;
            if (!(*m_keepGoing)())
                return End::Stopped;
            const Scaled alpha = ftran(columnByRow(e));
            int r = -1;
            Ratio best, ratio;
            for (int k = 0; k < m_p.m; ++k) {
                const int s = sgn(alpha.num[std::size_t(k)]);
                const int b = m_basis[std::size_t(k)];
                if (s == 0)
                    continue;
                if (holdArtificial && m_p.artificial[std::size_t(b)])
                    ratio = Ratio{0, 1};
                else if (s > 0)
                    ratio = Ratio{m_x.num[std::size_t(k)], alpha.num[std::size_t(k)]};
                else
                    continue;
                if (r < 0 || ratio < best || (ratio == best && b < m_basis[std::size_t(r)])) {
                    r = k;
                    best = ratio;
                }
            }
            if (r < 0) {
                m_rayColumn = e;
                m_ray = alpha;
                return End::Unbounded;
            }
            pivot(r, e, &alpha);
        }
    }

    // Dual simplex from a basis whose reduced costs under `cost` are at or above 0, until its values
    // are feasible; Infeasible where a row proves that none are, Unfinished after `most` pivots. The
    // smallest-index rule on both choices.
    End dual(const Scaled &cost, bool holdArtificial, long most = -1)
    {
        for (long taken = 0;; ++taken) {
            int r = -1;
            for (int k = 0; k < m_p.m; ++k) {
                const int s = sgn(m_x.num[std::size_t(k)]);
                const int b = m_basis[std::size_t(k)];
                const bool off = s < 0 || (s > 0 && holdArtificial && m_p.artificial[std::size_t(b)]);
                if (off && (r < 0 || b < m_basis[std::size_t(r)]))
                    r = k;
            }
            if (r < 0)
                return End::Feasible;
            if (taken == most)
                return End::Unfinished;
            if (!(*m_keepGoing)())
                return End::Stopped;
            const int e = dualEntering(cost, holdArtificial, r, sgn(m_x.num[std::size_t(r)]) < 0 ? -1 : 1);
            if (e < 0)
                return End::Infeasible;
            pivot(r, e);
        }
    }

    // Row k of the basis inverse: how the value at position k moves per unit of each right-hand side.
    Scaled inverseRow(int k) const
    {
        Scaled unit(static_cast<std::size_t>(m_p.m));
        unit.num[std::size_t(k)] = 1;
        return btran(std::move(unit));
    }

private:
    // The column a dual pivot on row r takes in: of those whose entry in row r has the sign
    // `direction` (raising column j moves the leaving value by minus its entry: a value below 0 needs
    // an entry below 0, an artificial value above 0 one above 0), the one whose reduced cost over the
    // entry's magnitude is least, the first of equals; -1 where none has.
    int dualEntering(const Scaled &cost, bool holdArtificial, int r, int direction) const
    {
        const Scaled d = reducedCosts(cost);
        Scaled unit(static_cast<std::size_t>(m_p.m));
        unit.num[std::size_t(r)] = 1;
        const Scaled u = btran(std::move(unit));
        mpz_class t;
        int e = -1;
        Ratio best, ratio;
        for (int j = 0; j < m_p.n; ++j) {
            if (!mayEnter(j, holdArtificial))
                continue;
            u.dot(m_p.columns[std::size_t(j)], t);
            if (sgn(t) * direction <= 0)
                continue;
            ratio = Ratio{d.num[std::size_t(j)], abs(t)};
            if (e < 0 || ratio < best) {
                e = j;
                best = ratio;
            }
        }
        return e;
    }

    bool mayEnter(int j, bool holdArtificial) const
    {
        return !m_isBasic[std::size_t(j)] && !(holdArtificial && m_p.artificial[std::size_t(j)]);
    }

    Scaled prices(const Scaled &cost) const
    {
        Scaled cb(static_cast<std::size_t>(m_p.m));
        cb.den = cost.den;
        for (int k = 0; k < m_p.m; ++k)
            cb.num[std::size_t(k)] = cost.num[std::size_t(m_basis[std::size_t(k)])];
        return btran(std::move(cb));
    }

    Scaled columnByRow(int j) const
    {
        Scaled a(static_cast<std::size_t>(m_p.m));
        for (const Term &term : m_p.columns[std::size_t(j)])
            a.num[std::size_t(term.row)] = term.a;
        return a;
    }

    // Column e takes position r. The factors are updated (product form: the inverse is the factorized
    // basis's times one elementary matrix per pivot since) and made afresh after kMostUpdates pivots.
    // `alpha`: column e's entries in the basis before the pivot, where the caller has them.
    void pivot(int r, int e, const Scaled *alpha = nullptr)
    {
        ++m_pivots;
        if (m_etas.size() >= kMostUpdates) {
            m_basis[std::size_t(r)] = e;
            refactor();
            return;
        }
        m_etas.push_back(Eta{r, alpha != nullptr ? *alpha : ftran(columnByRow(e))});
        m_etas.back().alpha.reduce();
        m_isBasic[std::size_t(m_basis[std::size_t(r)])] = 0;
        m_isBasic[std::size_t(e)] = 1;
        m_basis[std::size_t(r)] = e;
        applyEta(m_etas.back(), m_x);
        m_x.reduce();
    }

    // One pivot's elementary matrix E: the identity but for column r, which is 1 / alpha_r at r and
    // -alpha_k / alpha_r elsewhere (alpha: the entering column's entries in the basis before it).
    struct Eta
    {
        int r = 0;
        Scaled alpha;
    };

    // z := E z (z per position).
    static void applyEta(const Eta &eta, Scaled &z)
    {
        const auto r = std::size_t(eta.r);
        if (sgn(z.num[r]) == 0)
            return;
        const mpz_class &ar = eta.alpha.num[r];
        const mpz_class zr = z.num[r];
        for (std::size_t k = 0; k < z.num.size(); ++k) {
            if (k == r)
                continue;
            mpz_class &v = z.num[k];
            if (sgn(v) != 0)
                v *= ar;
            if (sgn(eta.alpha.num[k]) != 0)
                mpz_submul(v.get_mpz_t(), eta.alpha.num[k].get_mpz_t(), zr.get_mpz_t());
        }
        z.num[r] = zr * eta.alpha.den;
        z.den *= ar;
        z.settleSign();
    }

    // s := s E (s per position).
    static void applyEtaToRow(const Eta &eta, Scaled &s)
    {
        const auto r = std::size_t(eta.r);
        const mpz_class &ar = eta.alpha.num[r];
        mpz_class sum = s.num[r] * eta.alpha.den;
        bool any = sgn(sum) != 0;
        for (std::size_t k = 0; k < s.num.size(); ++k) {
            mpz_class &v = s.num[k];
            if (k == r || sgn(v) == 0)
                continue;
            any = true;
            if (sgn(eta.alpha.num[k]) != 0)
                mpz_submul(sum.get_mpz_t(), v.get_mpz_t(), eta.alpha.num[k].get_mpz_t());
            v *= ar;
        }
        if (!any)
            return;
        s.num[r] = std::move(sum);
        s.den *= ar;
        s.settleSign();
    }

    // z with B z = r, B the basis now (per position). Each update multiplies the denominator by its
    // pivot; the values' own denominators divide the basis's determinant, to which the common
    // divisor brings them back, so that the numbers do not grow with every update.
    Scaled ftran(const Scaled &r) const
    {
        Scaled z = m_factor.solve(r);
        for (const Eta &eta : m_etas) {
            applyEta(eta, z);
            z.reduce();
        }
        return z;
    }

    // w with w B = s, B the basis now (s per position, w per row).
    Scaled btran(Scaled s) const
    {
        for (auto it = m_etas.rbegin(); it != m_etas.rend(); ++it) {
            applyEtaToRow(*it, s);
            s.reduce();
        }
        return m_factor.solveTransposed(s);
    }

    // Pivots whose updates the factors take before they are made afresh.
    static constexpr std::size_t kMostUpdates = 16;

    // Rational pivots before the guide is asked again, and how often it may be.
    static constexpr long kGuideAfter = 4;

    // Factorizes the basis; columns that depend on the others give way to the starting columns
    // (unit columns) of the rows left uncovered.
    void refactor()
    {
        std::vector<int> dependent, uncovered;
        for (int round = 0; !m_factor.factor(m_p, m_basis, dependent, uncovered); ++round) {
            if (round > 0 || dependent.size() != uncovered.size())
                m_basis = m_p.startingBasis; // never met: unit columns are regular
            else {
                for (std::size_t k = 0; k < dependent.size(); ++k)
                    m_basis[std::size_t(dependent[k])] = m_p.startingBasis[std::size_t(uncovered[k])];
            }
        }
        ++m_factorisations;
        m_etas.clear();
        m_isBasic.assign(std::size_t(m_p.n), 0);
        for (int b : m_basis)
            m_isBasic[std::size_t(b)] = 1;
        m_x = m_factor.solve(m_rhs);
    }

    const Programme &m_p;
    std::vector<int> m_basis;
    const std::function<bool()> *m_keepGoing;
    Guide &m_guide;
    int m_guidesLeft = 3;
    Scaled m_rhs;
    Factor m_factor;
    std::vector<Eta> m_etas; // the pivots since m_factor was made, in order
    std::vector<char> m_isBasic;
    Scaled m_x;
    long m_pivots = 0;
    long m_factorisations = 0;
    int m_rayColumn = -1;
    Scaled m_ray;
};

// The checks of a verdict, each on its own from the programme's rows and costs (not from the
// factors the pivots used): values that meet every row exactly and stand at or above 0 (with the
// artificial variables at 0 where `holdArtificial`) ...
bool valuesMeetRows(const Programme &p, const std::vector<int> &basis, const Scaled &x, bool holdArtificial)
{
    if (sgn(x.den) <= 0)
        return false;
    std::vector<mpz_class> level(static_cast<std::size_t>(p.m));
    for (std::size_t k = 0; k < basis.size(); ++k) {
        const int s = sgn(x.num[k]);
        if (s < 0 || (s > 0 && holdArtificial && p.artificial[std::size_t(basis[k])]))
            return false;
        if (s == 0)
            continue;
        for (const Term &term : p.columns[std::size_t(basis[k])])
            mpz_addmul(level[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t(), x.num[k].get_mpz_t());
    }
    for (int i = 0; i < p.m; ++i) {
        if (level[std::size_t(i)] != p.rhs[std::size_t(i)] * x.den)
            return false;
    }
    return true;
}

// ... prices under which every basic column costs what it is worth and no column that may enter
// lowers the cost ...
bool pricesOptimal(const Programme &p, const std::vector<int> &basis, const Scaled &y, const Scaled &cost,
                   bool holdArtificial)
{
    if (sgn(y.den) <= 0 || sgn(cost.den) <= 0 || !mpz_divisible_p(y.den.get_mpz_t(), cost.den.get_mpz_t()))
        return false;
    mpz_class f, t, d;
    mpz_divexact(f.get_mpz_t(), y.den.get_mpz_t(), cost.den.get_mpz_t());
    std::vector<char> basic(static_cast<std::size_t>(p.n), 0);
    for (int b : basis)
        basic[std::size_t(b)] = 1;
    for (int j = 0; j < p.n; ++j) {
        if (!basic[std::size_t(j)] && holdArtificial && p.artificial[std::size_t(j)])
            continue;
        y.dot(p.columns[std::size_t(j)], t);
        d = cost.num[std::size_t(j)] * f - t;
        if (basic[std::size_t(j)] ? sgn(d) != 0 : sgn(d) < 0)
            return false;
    }
    return true;
}

// ... and a ray: a direction that meets every row with 0, keeps every value at or above 0 and the
// artificial ones at 0, and lowers the cost.
bool rayLowersCost(const Programme &p, const std::vector<int> &basis, int e, const Scaled &alpha, const Scaled &cost)
{
    if (e < 0 || p.artificial[std::size_t(e)] || sgn(alpha.den) <= 0)
        return false;
    std::vector<mpz_class> level(static_cast<std::size_t>(p.m));
    for (const Term &term : p.columns[std::size_t(e)])
        mpz_addmul(level[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t(), alpha.den.get_mpz_t());
    mpz_class costChange = cost.num[std::size_t(e)] * alpha.den;
    for (std::size_t k = 0; k < basis.size(); ++k) {
        const mpz_class &a = alpha.num[k];
        if (sgn(a) == 0)
            continue;
        if (sgn(a) > 0 || p.artificial[std::size_t(basis[k])])
            return false;
        for (const Term &term : p.columns[std::size_t(basis[k])])
            mpz_submul(level[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t(), a.get_mpz_t());
        mpz_submul(costChange.get_mpz_t(), cost.num[std::size_t(basis[k])].get_mpz_t(), a.get_mpz_t());
    }
    for (const mpz_class &v : level) {
        if (sgn(v) != 0)
            return false;
    }
    return sgn(costChange) < 0;
}

} // namespace

struct ExactOptimum::Impl
{
    // Dual pivots one moved price may take before it is given up (the floating-point face then reads
    // it), unless the guards hold the entry-price programme to fewer passes.
    static long mostPivots()
    {
        const long given = simplexLimits().entryPricePassCap;
        return given >= 0 ? std::min(given, 200L) : 200L;
    }

    Programme p;
    Guide guide;
    std::function<bool()> always = [] { return true; };
    std::optional<ExactSimplex> s;
    Scaled real;
    bool usable = false;
    bool pending = false;        // the simplex stands on an optimal basis not yet read
    Scaled y;                    // the basis's prices, of the whole rows
    Scaled x;                    // its values per position
    std::vector<int> positionOf; // per column, its position in the basis (-1 off it)
    std::vector<int> zero;       // the positions whose value is 0
    // Per position of `zero`, its row of the basis inverse (nil until wanted).
    std::vector<std::optional<Scaled>> inverse;
    std::optional<Scaled> reduced; // reducedCosts()
    std::vector<mpz_class> scratch; // dualPivot: the leaving row times each column

    explicit Impl(const ExactProgramme &e)
        : p(e)
        , guide(p)
        , real(static_cast<std::size_t>(p.n))
    {
        real.num = p.cost;
    }

    // Reads the optimal basis the simplex stands on: its prices, and the rows of its inverse at the
    // positions valued 0.
    void adopt()
    {
        s->keepGoing(always);
        usable = true;
        // In their smallest numbers: every figure below divides by these denominators.
        y = s->pricesOf(real);
        y.reduce();
        x = s->values();
        x.reduce();
        positionOf.assign(std::size_t(p.n), -1);
        for (std::size_t k = 0; k < s->basis().size(); ++k)
            positionOf[std::size_t(s->basis()[k])] = int(k);
        const std::vector<int> &basis = s->basis();
        // How many basic columns have an entry in each row: a one-entry column alone in its row
        // makes that position's row of the inverse the row's unit over its entry (only its sign is
        // wanted here), with no solve.
        std::vector<int> basicEntries(std::size_t(p.m), 0);
        for (int b : basis) {
            for (const Term &term : p.columns[std::size_t(b)])
                ++basicEntries[std::size_t(term.row)];
        }
        for (int k = 0; k < p.m; ++k) {
            if (sgn(s->values().num[std::size_t(k)]) != 0)
                continue;
            zero.push_back(k);
            const auto &column = p.columns[std::size_t(basis[std::size_t(k)])];
            std::optional<Scaled> &row = inverse.emplace_back();
            if (column.size() == 1 && basicEntries[std::size_t(column.front().row)] == 1) {
                row.emplace(static_cast<std::size_t>(p.m));
                row->num[std::size_t(column.front().row)] = sgn(column.front().a);
            }
        }
    }

    // Σ number × value of its column over the entries, over one common denominator: the least
    // common multiple of the numbers' own times the values'.
    Fraction weighted(const std::vector<std::pair<int, const mpq_class *>> &entries) const
    {
        if (!usable)
            return Fraction();
        mpz_class common = 1, sum = 0, f;
        for (const auto &[j, a] : entries) {
            const int k = positionOf[std::size_t(j)];
            if (k >= 0 && sgn(x.num[std::size_t(k)]) != 0 && !mpz_divisible_p(common.get_mpz_t(), a->get_den_mpz_t()))
                mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), a->get_den_mpz_t());
        }
        for (const auto &[j, a] : entries) {
            const int k = positionOf[std::size_t(j)];
            if (k < 0 || sgn(x.num[std::size_t(k)]) == 0)
                continue;
            mpz_divexact(f.get_mpz_t(), common.get_mpz_t(), a->get_den_mpz_t());
            f *= a->get_num();
            mpz_addmul(sum.get_mpz_t(), f.get_mpz_t(), x.num[std::size_t(k)].get_mpz_t());
        }
        return Fraction(sum, common * x.den);
    }

    // Row z of the inverse at the positions valued 0, solved for when first wanted.
    const Scaled &inverseRow(std::size_t z)
    {
        std::optional<Scaled> &row = inverse[z];
        if (!row) {
            row = s->inverseRow(zero[z]);
            row->reduce();
        }
        return *row;
    }

    // A basis dual pivots reach from the optimal one, on the positions valued 0 alone (below): per
    // position, its basic column, and (once `rows` are made) its row of the inverse; the prices, and
    // (with the rows) the reduced costs. A pivot's rows are its parent's plus a multiple of the
    // parent's leaving row, made only where the basis pivots again: most moves settle after one
    // pivot, which the parent's rows and the entering column's entries tell. What a pivot left as
    // it was is its parent's; the bases each pivot leads to are kept, since moves share pivots.
    struct FaceBasis
    {
        const FaceBasis *parent = nullptr;
        int r = -1;          // the parent's position the pivot was made on
        int entering = -1;   // the column that took it
        mpz_class pivot;     // the parent's row r times the entering column (over that row's den)
        std::vector<mpz_class> entries; // per position, the parent's row times the entering column
        std::vector<int> basic;
        std::vector<char> isBasic; // per column
        // The prices are the parent's plus stepNum / stepDen times the numerators of the parent's
        // leaving row: d_e / t_e times that row, d_e the entering column's reduced cost.
        mpz_class stepNum, stepDen;
        bool made = false; // rows and reduced costs
        std::vector<const Scaled *> rows;
        const Scaled *reduced = nullptr;
        std::vector<std::unique_ptr<Scaled>> own;
        // Per pivot taken from here (the position, and the sign of its value's move): the basis it
        // leads to, nil where no column can enter (no formula that way).
        std::map<std::pair<int, int>, std::unique_ptr<FaceBasis>> next;

        const Scaled *keep(Scaled value)
        {
            own.push_back(std::make_unique<Scaled>(std::move(value)));
            return own.back().get();
        }
    };
    std::unique_ptr<FaceBasis> face; // faceRoot()

    // The optimal basis that stays optimal as the right-hand sides move by a small multiple of `d`
    // (its entries, row and whole number), whose prices are the change of the least cost per unit of
    // the move: this basis (`at` nil) where no value at 0 moves off its bound, which the rows of the
    // inverse at those positions tell without a solve; otherwise the one dual pivots reach
    // (pivotOnZeroRows), or Unsettled where `pivot` is not asked.
    End moved(const std::vector<std::pair<int, mpz_class>> &d, const FaceBasis *&at, bool pivot,
              const std::vector<signed char> *screened)
    {
        at = nullptr;
        mpz_class t;
        bool off = false;
        for (std::size_t z = 0; z < zero.size() && !off; ++z) {
            int sign = 0;
            if (screened != nullptr && z < screened->size() && (*screened)[z] != ExactOptimum::kUnknown) {
                const signed char told = (*screened)[z];
                sign = told < 0 ? -1 : told > 0 ? 1 : 0;
            } else if (d.size() == 1) {
                sign = sgn(inverseRow(z).num[std::size_t(d.front().first)]) * sgn(d.front().second);
            } else {
                const Scaled &row = inverseRow(z);
                t = 0;
                for (const auto &[i, v] : d) {
                    const mpz_class &w = row.num[std::size_t(i)];
                    if (sgn(w) != 0)
                        mpz_addmul(t.get_mpz_t(), w.get_mpz_t(), v.get_mpz_t());
                }
                sign = sgn(t);
            }
            off = sign < 0 || (sign > 0 && p.artificial[std::size_t(s->basis()[std::size_t(zero[z])])]);
        }
        if (!off)
            return End::Settled;
        if (!pivot)
            return End::Unsettled;
        return pivotOnZeroRows(d, at);
    }

    // Σ price × w over w's entries (row, whole number), at the basis `at` (nil: the optimal one):
    // the optimal prices plus, per pivot on the way, its step along its leaving row.
    mpq_class pricesTimes(const FaceBasis *at, const std::vector<std::pair<int, mpz_class>> &w) const
    {
        mpz_class t;
        const auto times = [&](const std::vector<mpz_class> &num) {
            t = 0;
            for (const auto &[i, v] : w) {
                const mpz_class &n = num[std::size_t(i)];
                if (sgn(n) != 0)
                    mpz_addmul(t.get_mpz_t(), n.get_mpz_t(), v.get_mpz_t());
            }
        };
        times(y.num);
        mpq_class sum(t, y.den);
        sum.canonicalize();
        for (; at != nullptr && at->parent != nullptr; at = at->parent) {
            if (sgn(at->stepNum) == 0)
                continue;
            times(at->parent->rows[std::size_t(at->r)]->num);
            mpq_class step(t * at->stepNum, at->stepDen);
            step.canonicalize();
            sum += step;
        }
        return sum;
    }

    // Per column, its reduced cost at the optimal basis (0 for a basic one), worked out when first
    // wanted.
    const Scaled &reducedCosts()
    {
        if (!reduced) {
            Scaled &dc = reduced.emplace(static_cast<std::size_t>(p.n));
            dc.den = y.den * real.den;
            mpz_class t;
            for (int j = 0; j < p.n; ++j) {
                if (positionOf[std::size_t(j)] >= 0)
                    continue;
                y.dot(p.columns[std::size_t(j)], t);
                dc.num[std::size_t(j)] = real.num[std::size_t(j)] * y.den - t * real.den;
            }
            dc.reduce();
        }
        return *reduced;
    }


    FaceBasis &faceRoot()
    {
        if (!face) {
            face = std::make_unique<FaceBasis>();
            face->rows.resize(zero.size());
            face->basic.resize(zero.size());
            for (std::size_t z = 0; z < zero.size(); ++z) {
                face->rows[z] = &inverseRow(z);
                face->basic[z] = s->basis()[std::size_t(zero[z])];
            }
            face->isBasic.assign(std::size_t(p.n), 0);
            for (int b : s->basis())
                face->isBasic[std::size_t(b)] = 1;
            face->reduced = &reducedCosts();
            face->made = true;
        }
        return *face;
    }

    // The leaving row of `from` (at position r) times every column that may enter, into `scratch`;
    // the leaving column's entry is 1, over the row's denominator.
    const std::vector<mpz_class> &leavingRowTimesColumns(const FaceBasis &from, int r)
    {
        const Scaled &u = *from.rows[std::size_t(r)];
        scratch.resize(std::size_t(p.n));
        for (int j = 0; j < p.n; ++j) {
            if (!from.isBasic[std::size_t(j)] && !p.artificial[std::size_t(j)])
                u.dot(p.columns[std::size_t(j)], scratch[std::size_t(j)]);
        }
        scratch[std::size_t(from.basic[std::size_t(r)])] = u.den;
        return scratch;
    }

    // The basis a dual pivot on position r takes `from` (whose rows are made) to, the value there
    // moving `direction` off its bound; nil where no column can enter. The entering column is, of
    // those whose entry in row r has the sign that takes the value back, the one of least reduced
    // cost per unit of that entry, the first of equals.
    std::unique_ptr<FaceBasis> dualPivot(const FaceBasis &from, int r, int direction)
    {
        const std::vector<mpz_class> &across = leavingRowTimesColumns(from, r);
        int e = -1;
        Ratio least, ratio;
        for (int j = 0; j < p.n; ++j) {
            if (from.isBasic[std::size_t(j)] || p.artificial[std::size_t(j)])
                continue;
            const mpz_class &a = across[std::size_t(j)];
            if (sgn(a) * direction <= 0)
                continue;
            ratio = Ratio{from.reduced->num[std::size_t(j)], abs(a)};
            if (e < 0 || ratio < least) {
                e = j;
                least = ratio;
            }
        }
        if (e < 0)
            return nullptr;
        auto to = std::make_unique<FaceBasis>();
        to->parent = &from;
        to->r = r;
        to->entering = e;
        to->pivot = across[std::size_t(e)];
        to->entries.resize(from.rows.size());
        for (std::size_t z = 0; z < from.rows.size(); ++z)
            from.rows[z]->dot(p.columns[std::size_t(e)], to->entries[z]);
        to->basic = from.basic;
        to->basic[std::size_t(r)] = e;
        to->isBasic = from.isBasic;
        to->isBasic[std::size_t(from.basic[std::size_t(r)])] = 0;
        to->isBasic[std::size_t(e)] = 1;
        // Prices: y + (d_e / t_e) u, whose step is d_e u.num / (d.den t_e).
        to->stepNum = from.reduced->num[std::size_t(e)];
        to->stepDen = from.reduced->den * to->pivot;
        return to;
    }

    // Makes the rows and reduced costs of a basis a pivot reached: its parent's, the leaving row
    // over its entry, the others less their entry times that; the reduced costs d - (d_e / t_e) t,
    // t the leaving row times each column. (Of the columns off the basis only those that may enter
    // are worked out; the others never enter, and their reduced costs are not read.)
    void make(FaceBasis &at)
    {
        if (at.made)
            return;
        const FaceBasis &from = *at.parent;
        const Scaled &u = *from.rows[std::size_t(at.r)];
        const mpz_class &pivot = at.pivot;
        at.rows = from.rows;
        for (std::size_t z = 0; z < from.rows.size(); ++z) {
            const mpz_class &entry = at.entries[z];
            if (int(z) == at.r || sgn(entry) == 0)
                continue;
            Scaled row = *from.rows[z];
            for (std::size_t i = 0; i < row.num.size(); ++i) {
                mpz_class &v = row.num[i];
                if (sgn(v) != 0)
                    v *= pivot;
                if (sgn(u.num[i]) != 0)
                    mpz_submul(v.get_mpz_t(), entry.get_mpz_t(), u.num[i].get_mpz_t());
            }
            row.den *= pivot;
            row.settleSign();
            row.reduce();
            at.rows[z] = at.keep(std::move(row));
        }
        Scaled leaving = u;
        leaving.den = pivot;
        leaving.settleSign();
        leaving.reduce();
        at.rows[std::size_t(at.r)] = at.keep(std::move(leaving));
        at.reduced = from.reduced;
        const mpz_class &de = from.reduced->num[std::size_t(at.entering)];
        if (sgn(de) != 0) {
            const std::vector<mpz_class> &across = leavingRowTimesColumns(from, at.r);
            const int left = from.basic[std::size_t(at.r)];
            Scaled next = *from.reduced;
            for (int j = 0; j < p.n; ++j) {
                const bool moves = j == left || (!from.isBasic[std::size_t(j)] && !p.artificial[std::size_t(j)]);
                mpz_class &v = next.num[std::size_t(j)];
                if (sgn(v) != 0)
                    v *= pivot;
                if (moves && sgn(across[std::size_t(j)]) != 0)
                    mpz_submul(v.get_mpz_t(), de.get_mpz_t(), across[std::size_t(j)].get_mpz_t());
            }
            next.num[std::size_t(at.entering)] = 0;
            next.den *= pivot;
            next.settleSign();
            next.reduce();
            at.reduced = at.keep(std::move(next));
        }
        at.made = true;
    }

    // Per position of `at`, the sign of its row of the inverse times the move `d`: from its own rows
    // where they are made, else from its parent's (its row plus the multiple of the leaving row).
    void moveSigns(const FaceBasis &at, const std::vector<std::pair<int, mpz_class>> &d, std::vector<int> &signs)
    {
        const auto times = [&](const Scaled &row, mpz_class &out) {
            out = 0;
            for (const auto &[i, v] : d) {
                const mpz_class &w = row.num[std::size_t(i)];
                if (sgn(w) != 0)
                    mpz_addmul(out.get_mpz_t(), w.get_mpz_t(), v.get_mpz_t());
            }
        };
        const std::size_t zeros = at.basic.size();
        signs.assign(zeros, 0);
        mpz_class t, ud;
        if (at.made) {
            for (std::size_t z = 0; z < zeros; ++z) {
                times(*at.rows[z], t);
                signs[z] = sgn(t);
            }
            return;
        }
        const FaceBasis &from = *at.parent;
        const int pivotSign = sgn(at.pivot);
        times(*from.rows[std::size_t(at.r)], ud);
        for (std::size_t z = 0; z < zeros; ++z) {
            if (int(z) == at.r) {
                signs[z] = sgn(ud) * pivotSign;
                continue;
            }
            // (row.num d pivot - entry u.num d) over row.den pivot, row.den above 0.
            times(*from.rows[z], t);
            t *= at.pivot;
            mpz_submul(t.get_mpz_t(), at.entries[z].get_mpz_t(), ud.get_mpz_t());
            signs[z] = sgn(t) * pivotSign;
        }
    }

    // The dual pivots of a move that takes values at 0 off their bounds, made on the positions valued
    // 0 alone. A move of the right-hand sides by a small multiple of `d` changes every value above 0
    // by as little as it likes, so only the values at 0 bound it; a dual pivot on one of them takes
    // in a column at 0 and leaves every value where it was. The rows of the basis inverse at those
    // positions, the reduced costs and the prices are updated pivot by pivot (each is the one before
    // plus a multiple of the leaving row), with no solve of the basis. The rules are those of the
    // dual simplex method on the whole basis: the least basic column leaves first, the column of
    // least reduced cost per unit of its entry enters, the first of equals.
    End pivotOnZeroRows(const std::vector<std::pair<int, mpz_class>> &d, const FaceBasis *&settled)
    {
        FaceBasis *at = &faceRoot();
        std::vector<int> signs;
        const long most = mostPivots();
        for (long taken = 0;; ++taken) {
            // The position whose value the move takes off its bound, the least basic column's first.
            moveSigns(*at, d, signs);
            int r = -1;
            for (std::size_t z = 0; z < signs.size(); ++z) {
                const int sign = signs[z];
                const bool off = sign < 0 || (sign > 0 && p.artificial[std::size_t(at->basic[z])]);
                if (off && (r < 0 || at->basic[z] < at->basic[std::size_t(r)]))
                    r = int(z);
            }
            if (r < 0) {
                settled = at;
                return End::Settled;
            }
            if (taken == most)
                return End::Unsettled;
            const int direction = signs[std::size_t(r)] < 0 ? -1 : 1;
            const std::pair<int, int> key{r, direction};
            auto step = at->next.find(key);
            if (step == at->next.end()) {
                make(*at);
                step = at->next.emplace(key, dualPivot(*at, r, direction)).first;
            }
            if (!step->second)
                return End::NoFormula;
            at = step->second.get();
        }
    }

    // A price of the whole row i in the programme's units: the whole row is the programme's times
    // its factor, the costs likewise.
    Fraction rowPrice(const Scaled &prices, int i) const
    {
        const mpq_class &f = p.rowFactor[std::size_t(i)];
        return Fraction(prices.num[std::size_t(i)] * f.get_num() * p.costFactor.get_den(),
                        prices.den * f.get_den() * p.costFactor.get_num());
    }
};

namespace {

ExactProof proofOf(ExactVerdict verdict, const ExactSimplex &s, const ExactProgramme &e)
{
    ExactProof proof;
    proof.verdict = verdict;
    proof.basis = s.basis();
    proof.values.assign(std::size_t(e.columns), 0.0);
    // The nearest double of a fraction is that of its value: neither the values nor the cost are
    // reduced (a greatest common divisor of numbers of thousands of bits each). The cost is the sum
    // of the prices times the values' numerators, over their common denominator (above 0).
    mpq_class cost = 0, x;
    for (std::size_t k = 0; k < proof.basis.size(); ++k) {
        const auto b = std::size_t(proof.basis[k]);
        const mpz_class &num = s.values().num[k];
        if (sgn(num) == 0)
            continue;
        mpz_set(x.get_num_mpz_t(), num.get_mpz_t());
        mpz_set(x.get_den_mpz_t(), s.values().den.get_mpz_t());
        proof.values[b] = nearestDouble(x);
        if (!e.artificial[b])
            cost += e.cost[b] * mpq_class(num);
    }
    mpz_mul(cost.get_den_mpz_t(), cost.get_den_mpz_t(), s.values().den.get_mpz_t());
    proof.cost = nearestDouble(cost);
    proof.pivots = s.pivots();
    proof.factorisations = s.factorisations();
    proof.triangleSteps = s.triangleSteps();
    proof.eliminationSteps = s.eliminationSteps();
    return proof;
}

// Dual pivots from the floating-point basis before the guide takes over.
constexpr long kDualBeforeGuide = 8;

std::mutex &workLock()
{
    static std::mutex lock;
    return lock;
}

ExactWork &work()
{
    static ExactWork w;
    return w;
}

ExactProof proveBasisTimed(const ExactProgramme &e, const std::vector<int> &basis,
                           const std::function<bool()> &keepGoing);

} // namespace

ExactWork exactWorkSoFar()
{
    const std::lock_guard<std::mutex> hold(workLock());
    return work();
}

ExactProof proveBasis(const ExactProgramme &e, const std::vector<int> &basis, const std::function<bool()> &keepGoing)
{
    const std::clock_t began = std::clock();
    ExactProof proof = proveBasisTimed(e, basis, keepGoing);
    const double seconds = double(std::clock() - began) / CLOCKS_PER_SEC;
    const std::lock_guard<std::mutex> hold(workLock());
    ExactWork &w = work();
    ++w.proofs;
    w.pivots += proof.pivots;
    w.factorisations += proof.factorisations;
    w.triangleSteps += proof.triangleSteps;
    w.eliminationSteps += proof.eliminationSteps;
    w.guideSteps += proof.guideSteps;
    w.mostGuideSteps = std::max(w.mostGuideSteps, proof.guideSteps);
    w.processorSeconds += seconds;
    w.mostProcessorSeconds = std::max(w.mostProcessorSeconds, seconds);
    w.mostFactorisations = std::max(w.mostFactorisations, proof.factorisations);
    return proof;
}

namespace {

ExactProof proveBasisTimed(const ExactProgramme &e, const std::vector<int> &basis,
                           const std::function<bool()> &keepGoing)
{
    // The programme and the simplex live in what reads an optimum's figures afterwards.
    auto impl = std::make_unique<ExactOptimum::Impl>(e);
    const Programme &p = impl->p;
    std::vector<int> start = basis;
    start.resize(std::size_t(p.m), -1);
    std::vector<char> taken(std::size_t(p.n), 0);
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] < 0 || start[i] >= p.n || taken[std::size_t(start[i])])
            start[i] = p.startingBasis[i];
        taken[std::size_t(start[i])] = 1;
    }
    ExactSimplex &s = impl->s.emplace(p, start, keepGoing, impl->guide);
    start = s.basis(); // with any dependent column given way
    Scaled real(static_cast<std::size_t>(p.n)), phaseOne(static_cast<std::size_t>(p.n));
    real.num = p.cost;
    for (int j = 0; j < p.n; ++j)
        phaseOne.num[std::size_t(j)] = p.artificial[std::size_t(j)] ? 1 : 0;
    const auto finish = [&](ExactVerdict verdict, bool checked) {
        ExactProof proof = proofOf(verdict, s, e);
        proof.checked = checked;
        proof.guideSteps = impl->guide.steps();
        std::vector<int> a = proof.basis, b = basis;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        proof.sameBasis = a == b;
        return proof;
    };
    const auto optimise = [&]() {
        const End end = s.primal(real, true);
        if (end == End::Optimal) {
            ExactProof proof = finish(ExactVerdict::Optimal, valuesMeetRows(p, s.basis(), s.values(), true)
                                                                 && pricesOptimal(p, s.basis(), s.pricesOf(real), real, true));
            if (proof.checked)
                proof.optimum = std::make_shared<ExactOptimum>(std::move(impl));
            return proof;
        }
        if (end == End::Unbounded)
            return finish(ExactVerdict::Unbounded, valuesMeetRows(p, s.basis(), s.values(), true)
                                                       && rayLowersCost(p, s.basis(), s.rayColumn(), s.ray(), real));
        return finish(ExactVerdict::Stopped, true);
    };
    // The common case: the basis meets the programme, and its reduced costs prove it optimal or
    // lead on to the optimum in a few pivots.
    if (s.feasible(true))
        return optimise();
    // A basis of phase one whose sum stays above 0 and whose reduced costs prove it least.
    const bool startFeasibleInPhaseOne = s.feasible(false);
    if (startFeasibleInPhaseOne && s.artificialSumAboveZero() && s.dualFeasible(phaseOne, false))
        return finish(ExactVerdict::Infeasible, valuesMeetRows(p, s.basis(), s.values(), false)
                                                    && pricesOptimal(p, s.basis(), s.pricesOf(phaseOne), phaseOne, false));
    // A basis a hair outside the limits whose prices are optimal: a few dual pivots reach the
    // optimum, or a row that proves no formula exists (phase one below then gives the closest one).
    bool dualTried = false;
    if (!startFeasibleInPhaseOne && s.dualFeasible(real, true)) {
        const End end = s.dual(real, true, kDualBeforeGuide);
        if (end == End::Stopped)
            return finish(ExactVerdict::Stopped, true);
        if (end == End::Feasible)
            return optimise();
        dualTried = end == End::Infeasible;
        s.setBasis(start);
    }
    // Otherwise the guide solves the programme again in floating point from this basis, and the
    // rational pivots go on from where it ends: none or a few.
    if (!dualTried) {
        s.guide();
        if (s.feasible(true))
            return optimise();
        const std::vector<int> guided = s.basis();
        if (!s.feasible(false) && s.dualFeasible(real, true)) {
            const End end = s.dual(real, true);
            if (end == End::Stopped)
                return finish(ExactVerdict::Stopped, true);
            if (end == End::Feasible)
                return optimise();
            s.setBasis(guided);
        }
    }
    // Phase one: the sum of the artificial variables made least, from a basis whose values are at
    // or above 0 (dual pivots on costs shifted so that the basis prices them out reach one).
    if (!s.feasible(false)) {
        const Scaled d = s.reducedCosts(phaseOne);
        Scaled shifted(static_cast<std::size_t>(p.n));
        shifted.den = d.den;
        for (int j = 0; j < p.n; ++j) {
            const mpz_class &dj = d.num[std::size_t(j)];
            shifted.num[std::size_t(j)] = phaseOne.num[std::size_t(j)] * d.den - (sgn(dj) < 0 ? dj : mpz_class(0));
        }
        const End end = s.dual(shifted, false);
        if (end == End::Stopped)
            return finish(ExactVerdict::Stopped, true);
        // (The starting basis meets phase one's rows, so a proof that nothing does cannot come.)
    }
    const End end = s.primal(phaseOne, false);
    if (end == End::Stopped)
        return finish(ExactVerdict::Stopped, true);
    if (s.artificialSumAboveZero()) {
        // Phase one's least sum above 0, checked: its values meet the rows, and its prices price out
        // every column.
        const bool checked = valuesMeetRows(p, s.basis(), s.values(), false)
                             && pricesOptimal(p, s.basis(), s.pricesOf(phaseOne), phaseOne, false);
        // The basis given is one of phase one: its formula is the closest one shown.
        if (startFeasibleInPhaseOne)
            s.setBasis(start);
        return finish(ExactVerdict::Infeasible, checked);
    }
    return optimise();
}

} // namespace

ExactOptimum::ExactOptimum(const ExactProgramme &programme, const std::vector<int> &basis)
    : m(std::make_unique<Impl>(programme))
{
    const Programme &p = m->p;
    if (basis.size() != std::size_t(p.m))
        return;
    std::vector<char> taken(std::size_t(p.n), 0);
    for (int b : basis) {
        if (b < 0 || b >= p.n || taken[std::size_t(b)])
            return;
        taken[std::size_t(b)] = 1;
    }
    m->s.emplace(p, basis, m->always, m->guide);
    // A dependent column would have given way: that is another basis.
    if (m->s->basis() == basis && m->s->feasible(true) && m->s->dualFeasible(m->real, true))
        m->adopt();
}

ExactOptimum::ExactOptimum(std::unique_ptr<Impl> impl)
    : m(std::move(impl))
{
    // Read when first asked: the exact stage's time is the proof's alone.
    m->pending = true;
}

ExactOptimum::Impl &ExactOptimum::ready() const
{
    if (m->pending) {
        m->pending = false;
        m->adopt();
    }
    return *m;
}

ExactOptimum::~ExactOptimum() = default;

bool ExactOptimum::usable() const
{
    return ready().usable;
}

std::vector<double> ExactOptimum::nearestValues() const
{
    ready();
    std::vector<double> v(std::size_t(m->p.n), 0.0);
    if (!m->usable)
        return v;
    const Scaled &x = m->x;
    for (std::size_t k = 0; k < x.num.size(); ++k) {
        if (sgn(x.num[k]) != 0)
            v[std::size_t(m->s->basis()[k])] = nearestDouble(Fraction(x.num[k], x.den));
    }
    return v;
}

Fraction ExactOptimum::weighted(const std::vector<mpq_class> &row) const
{
    ready();
    std::vector<std::pair<int, const mpq_class *>> entries;
    for (std::size_t j = 0; j < row.size(); ++j) {
        if (sgn(row[j]) != 0)
            entries.emplace_back(int(j), &row[j]);
    }
    return m->weighted(entries);
}

Fraction ExactOptimum::weighted(const std::vector<std::pair<int, mpq_class>> &row, int columns) const
{
    ready();
    std::vector<std::pair<int, const mpq_class *>> entries;
    for (const auto &[j, a] : row) {
        if (j >= 0 && j < columns && sgn(a) != 0)
            entries.emplace_back(j, &a);
    }
    return m->weighted(entries);
}

std::vector<int> ExactOptimum::zeroColumns() const
{
    std::vector<int> out;
    const Impl &impl = ready();
    if (!impl.usable)
        return out;
    for (int k : impl.zero)
        out.push_back(impl.s->basis()[std::size_t(k)]);
    return out;
}

Fraction ExactOptimum::price(int row) const
{
    ready();
    if (!m->usable || row < 0 || row >= m->p.m)
        return Fraction();
    return m->rowPrice(m->y, row);
}

ExactOptimum::Moved ExactOptimum::rowPrice(int row, int direction, bool pivot, const std::vector<signed char> *screened)
{
    ready();
    Moved out;
    if (!m->usable || row < 0 || row >= m->p.m || direction == 0)
        return out;
    const std::vector<std::pair<int, mpz_class>> d{{row, mpz_class(direction)}};
    const Impl::FaceBasis *at = nullptr;
    out.end = m->moved(d, at, pivot, screened);
    if (out.end != End::Settled)
        return out;
    if (at == nullptr) {
        out.value = m->rowPrice(m->y, row);
    } else {
        const mpq_class v = m->pricesTimes(at, {{row, mpz_class(1)}});
        const mpq_class &f = m->p.rowFactor[std::size_t(row)];
        out.value = Fraction(v.get_num() * f.get_num() * m->p.costFactor.get_den(),
                             v.get_den() * f.get_den() * m->p.costFactor.get_num());
    }
    return out;
}

ExactOptimum::Moved ExactOptimum::columnWorth(int column, const std::vector<char> &counted, int direction, bool pivot,
                                              const std::vector<signed char> *screened)
{
    ready();
    Moved out;
    if (!m->usable || column < 0 || column >= m->p.n)
        return out;
    const auto isCounted = [&](int row) { return std::size_t(row) < counted.size() && counted[std::size_t(row)]; };
    const Impl::FaceBasis *at = nullptr;
    if (direction == 0) {
        out.end = End::Settled;
    } else {
        // Where the screen tells every value at 0 and none moves off its bound, the basis's own
        // prices, without making the move.
        const bool told = screened != nullptr && screened->size() == m->zero.size()
                          && std::find(screened->begin(), screened->end(), kUnknown) == screened->end();
        if (told) {
            bool off = false;
            for (std::size_t z = 0; z < m->zero.size() && !off; ++z) {
                const signed char sign = (*screened)[z];
                off = sign < 0 || (sign > 0 && m->p.artificial[std::size_t(m->s->basis()[std::size_t(m->zero[z])])]);
            }
            if (off && !pivot)
                return out;
            if (!off)
                out.end = End::Settled;
        }
        if (out.end != End::Settled) {
            // Raising the column's value takes its entries off the counted rows' right-hand sides.
            std::vector<std::pair<int, mpz_class>> d;
            for (const Term &term : m->p.columns[std::size_t(column)]) {
                if (isCounted(term.row))
                    d.emplace_back(term.row, direction > 0 ? mpz_class(-term.a) : term.a);
            }
            out.end = m->moved(d, at, pivot, screened);
            if (out.end != End::Settled)
                return out;
        }
    }
    if (at != nullptr) {
        std::vector<std::pair<int, mpz_class>> w;
        for (const Term &term : m->p.columns[std::size_t(column)]) {
            if (isCounted(term.row))
                w.emplace_back(term.row, term.a);
        }
        const mpq_class v = m->pricesTimes(at, w);
        out.value = Fraction(v.get_num() * m->p.costFactor.get_den(), v.get_den() * m->p.costFactor.get_num());
        return out;
    }
    mpz_class sum = 0;
    for (const Term &term : m->p.columns[std::size_t(column)]) {
        if (isCounted(term.row))
            mpz_addmul(sum.get_mpz_t(), m->y.num[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t());
    }
    out.value = Fraction(sum * m->p.costFactor.get_den(), m->y.den * m->p.costFactor.get_num());
    return out;
}

ExactOptimum::Moved ExactOptimum::faceRange(const std::vector<mpq_class> &weights, int direction)
{
    ready();
    Moved out;
    if (!m->usable || direction == 0)
        return out;
    const Programme &p = m->p;
    const auto n = std::size_t(p.n);
    // The optimal formulas are those that leave every column of reduced cost above 0 at 0: the
    // others may enter, a basic column that leaves included.
    const Scaled &dc = m->reducedCosts();
    std::vector<char> may(n, 0);
    bool any = false;
    for (std::size_t j = 0; j < n; ++j) {
        may[j] = !p.artificial[j] && sgn(dc.num[j]) == 0 ? 1 : 0;
        any = any || (may[j] && m->positionOf[j] < 0);
    }
    const auto sumAt = [&](const std::vector<int> &basis, const Scaled &x) {
        mpq_class sum = 0;
        for (std::size_t k = 0; k < basis.size(); ++k) {
            const auto j = std::size_t(basis[k]);
            if (j < weights.size() && sgn(weights[j]) != 0 && sgn(x.num[k]) != 0)
                sum += weights[j] * mpq_class(x.num[k], x.den);
        }
        return Fraction(sum);
    };
    out.end = End::Settled;
    if (!any) {
        out.value = sumAt(m->s->basis(), m->x);
        return out;
    }
    static const mpq_class zero(0);
    std::vector<const mpq_class *> w(n, &zero);
    for (std::size_t j = 0; j < n && j < weights.size(); ++j)
        w[j] = &weights[j];
    Scaled cost(n);
    cost.num = wholeNumbers(w);
    // The least of the sum with its sign turned is the greatest.
    if (direction > 0) {
        for (mpz_class &v : cost.num)
            v = -v;
    }
    ExactSimplex face(*m->s);
    face.unguided();
    long left = Impl::mostPivots();
    const std::function<bool()> budget = [&left] { return left-- > 0; };
    face.keepGoing(budget);
    if (face.primal(cost, true, &may) != vexo::End::Optimal) {
        out.end = ExactOptimum::End::Unsettled;
        return out;
    }
    out.value = sumAt(face.basis(), face.values());
    return out;
}

} // namespace vexo
