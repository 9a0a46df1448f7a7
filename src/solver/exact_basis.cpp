#include "solver/exact_basis.h"

#include "solver/simplex_tableau.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vexo {

namespace {

// The exponent of the lowest bit set in a finite double that is not 0: the double is a whole number
// times two to that power.
int lowestBit(double v)
{
    int e = 0;
    const double f = std::frexp(std::fabs(v), &e);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(f, 53));
    return e - 53 + __builtin_ctzll(mantissa);
}

// v times 2^s, a whole number where s is at least minus lowestBit(v).
mpz_class wholeTimesTwoTo(double v, int s)
{
    int e = 0;
    const double f = std::frexp(v, &e);
    mpz_class z(static_cast<long>(std::ldexp(f, 53)));
    const int shift = e - 53 + s;
    if (shift >= 0)
        mpz_mul_2exp(z.get_mpz_t(), z.get_mpz_t(), mp_bitcnt_t(shift));
    else
        mpz_divexact(z.get_mpz_t(), z.get_mpz_t(), mpz_class(mpz_class(1) << -shift).get_mpz_t());
    return z;
}

// A number of the programme as the rationals take it. The programme's numbers are decimals as typed
// (contents, prices, limits, a per cent over 100) or made of them (a ratio row's numerator less the
// ratio times its divisor), held as the nearest doubles: 0.1 is not a tenth there, and limits that
// meet exactly as typed (a calcium minimum of 1, a phosphorus minimum of 0.5 and their ratio at most
// 2) may miss by 1e-17 in binary, which would make a problem without a formula of one whose limits
// are all met. Each double is taken as the decimal of the fewest places within four units of its
// last bit (p / 10^k), where there is one of up to 15 places; otherwise as the double it is.
struct Number
{
    bool decimal = false;
    long long p = 0;
    int k = 0;
    double v = 0.0;
};

constexpr int kMostPlaces = 15;

Number numberOf(double v)
{
    Number n;
    n.v = v;
    if (v == 0.0 || !std::isfinite(v)) {
        n.decimal = v == 0.0;
        return n;
    }
    const long double within = 4.0L * (std::nextafter(std::fabs(v), HUGE_VAL) - std::fabs(v));
    long double scale = 1.0L;
    for (int k = 0; k <= kMostPlaces; ++k, scale *= 10.0L) {
        const long double t = static_cast<long double>(v) * scale;
        if (std::fabs(t) >= 9e18L)
            break;
        const long double r = std::round(t);
        if (std::fabs(r - t) <= within * scale) {
            n.decimal = true;
            n.p = static_cast<long long>(r);
            n.k = k;
            return n;
        }
    }
    return n;
}

// 10^k as a whole number.
const mpz_class &tenTo(int k)
{
    static const std::vector<mpz_class> powers = [] {
        std::vector<mpz_class> t(2 * kMostPlaces + 1);
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    return powers[std::size_t(k)];
}

// Whole numbers for a set of numbers, all times one factor 10^K 2^S (which changes no solution of
// a row, and no optimum of the costs).
std::vector<mpz_class> wholeNumbers(const std::vector<Number> &numbers)
{
    int places = 0, bits = 0;
    for (const Number &n : numbers) {
        if (n.decimal)
            places = std::max(places, n.k);
        else if (std::isfinite(n.v))
            bits = std::max(bits, -lowestBit(n.v));
    }
    std::vector<mpz_class> whole(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const Number &n = numbers[i];
        mpz_class &z = whole[i];
        if (n.decimal) {
            if (n.p == 0)
                continue;
            z = static_cast<long>(n.p);
            z *= tenTo(places - n.k);
            mpz_mul_2exp(z.get_mpz_t(), z.get_mpz_t(), mp_bitcnt_t(bits));
        } else if (std::isfinite(n.v)) {
            z = wholeTimesTwoTo(n.v, bits);
            z *= tenTo(places);
        }
    }
    return whole;
}

struct Term
{
    int row;
    mpz_class a;
};

// The programme in whole numbers: each row (its entries and right-hand side) times one factor, which
// changes no solution, and the costs times one factor, which changes no optimum. Every column is
// kept, a mirror as the negation of its source.
struct Programme
{
    int m = 0, n = 0;
    std::vector<std::vector<Term>> columns;
    std::vector<mpz_class> rhs;
    std::vector<mpz_class> cost; // of an artificial column 0
    std::vector<char> artificial;
    std::vector<int> startingBasis;

    Programme(const SimplexTableau &t, const std::vector<double> &realCost)
        : m(t.rows())
        , n(t.columns())
        , columns(std::size_t(t.columns()))
        , rhs(std::size_t(t.rows()))
        , cost(std::size_t(t.columns()))
        , artificial(t.artificial)
    {
        const SimplexTableau::KeptProgramme kept = t.keptProgramme();
        startingBasis = kept.startingBasis;
        std::vector<Number> row;
        for (int i = 0; i < m; ++i) {
            const auto ui = std::size_t(i);
            row.clear();
            for (int e = kept.start[ui]; e < kept.start[ui + 1]; ++e)
                row.push_back(numberOf(kept.value[std::size_t(e)]));
            row.push_back(numberOf(kept.rhs[ui]));
            std::vector<mpz_class> whole = wholeNumbers(row);
            for (int e = kept.start[ui], u = 0; e < kept.start[ui + 1]; ++e, ++u)
                columns[std::size_t(kept.column[std::size_t(e)])].push_back(Term{i, std::move(whole[std::size_t(u)])});
            rhs[ui] = std::move(whole.back());
        }
        for (int j = 0; j < n && !kept.mirrorOf.empty(); ++j) {
            const int src = kept.mirrorOf[std::size_t(j)];
            if (src < 0)
                continue;
            columns[std::size_t(j)] = columns[std::size_t(src)];
            for (Term &term : columns[std::size_t(j)])
                term.a = -term.a;
        }
        std::vector<Number> prices(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            if (!artificial[std::size_t(j)] && std::size_t(j) < realCost.size())
                prices[std::size_t(j)] = numberOf(realCost[std::size_t(j)]);
            else
                prices[std::size_t(j)].decimal = true;
        }
        cost = wholeNumbers(prices);
    }
};

// The basis factorized: the columns with one entry (slack, surplus and artificial columns) cover their
// rows at once; the rest, over the rows left, are a small dense kernel factorized by Gaussian
// elimination in rationals, pivots chosen for the least fill (Markowitz).
class Factor
{
public:
    // Factorizes the basis of `positions`; where columns depend on the others, answers false with
    // those positions in `dependent` and the rows no column covers in `uncovered`.
    bool factor(const Programme &p, const std::vector<int> &positions, std::vector<int> &dependent,
                std::vector<int> &uncovered)
    {
        m_p = &p;
        m_positions = &positions;
        const int m = p.m;
        m_singleRow.assign(std::size_t(m), -1);
        m_rowSingle.assign(std::size_t(m), -1);
        for (int k = 0; k < m; ++k) {
            const auto &col = p.columns[std::size_t(positions[std::size_t(k)])];
            if (col.size() == 1 && m_rowSingle[std::size_t(col.front().row)] < 0) {
                m_singleRow[std::size_t(k)] = col.front().row;
                m_rowSingle[std::size_t(col.front().row)] = k;
            }
        }
        m_kRowOf.assign(std::size_t(m), -1);
        m_kRows.clear();
        m_kPos.clear();
        for (int i = 0; i < m; ++i) {
            if (m_rowSingle[std::size_t(i)] < 0) {
                m_kRowOf[std::size_t(i)] = int(m_kRows.size());
                m_kRows.push_back(i);
            }
        }
        for (int k = 0; k < m; ++k) {
            if (m_singleRow[std::size_t(k)] < 0)
                m_kPos.push_back(k);
        }
        const int q = int(m_kRows.size());
        m_q = q;
        m_lu.assign(std::size_t(q) * std::size_t(q), mpq_class(0));
        std::vector<int> rowCount(std::size_t(q), 0), colCount(std::size_t(q), 0);
        for (int c = 0; c < q; ++c) {
            for (const Term &term : p.columns[std::size_t(positions[std::size_t(m_kPos[std::size_t(c)])])]) {
                const int r = m_kRowOf[std::size_t(term.row)];
                if (r >= 0) {
                    at(r, c) = term.a;
                    ++rowCount[std::size_t(r)];
                    ++colCount[std::size_t(c)];
                }
            }
        }
        std::vector<char> rowDone(std::size_t(q), 0), colDone(std::size_t(q), 0);
        m_pr.clear();
        m_pc.clear();
        mpq_class f, t;
        for (int step = 0; step < q; ++step) {
            int br = -1, bc = -1;
            long best = -1;
            for (int c = 0; c < q; ++c) {
                if (colDone[std::size_t(c)] || colCount[std::size_t(c)] == 0)
                    continue;
                for (int r = 0; r < q; ++r) {
                    if (rowDone[std::size_t(r)] || sgn(at(r, c)) == 0)
                        continue;
                    const long cost = long(rowCount[std::size_t(r)] - 1) * long(colCount[std::size_t(c)] - 1);
                    if (best < 0 || cost < best) {
                        best = cost;
                        br = r;
                        bc = c;
                    }
                }
                if (best == 0)
                    break;
            }
            if (br < 0)
                break;
            rowDone[std::size_t(br)] = 1;
            colDone[std::size_t(bc)] = 1;
            m_pr.push_back(br);
            m_pc.push_back(bc);
            for (int r = 0; r < q; ++r) {
                if (rowDone[std::size_t(r)] || sgn(at(r, bc)) == 0)
                    continue;
                f = at(r, bc) / at(br, bc);
                at(r, bc) = f; // the multiplier, kept for the solves
                --colCount[std::size_t(bc)];
                --rowCount[std::size_t(r)];
                for (int c = 0; c < q; ++c) {
                    if (colDone[std::size_t(c)] || sgn(at(br, c)) == 0)
                        continue;
                    mpq_class &v = at(r, c);
                    const bool was = sgn(v) != 0;
                    t = f * at(br, c);
                    v -= t;
                    const bool is = sgn(v) != 0;
                    rowCount[std::size_t(r)] += int(is) - int(was);
                    colCount[std::size_t(c)] += int(is) - int(was);
                }
            }
            for (int c = 0; c < q; ++c) {
                if (!colDone[std::size_t(c)] && sgn(at(br, c)) != 0)
                    --colCount[std::size_t(c)];
            }
        }
        dependent.clear();
        uncovered.clear();
        if (int(m_pr.size()) == q)
            return true;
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

    // z with B z = r (r per row): per position.
    std::vector<mpq_class> solve(const std::vector<mpq_class> &r) const
    {
        const Programme &p = *m_p;
        std::vector<mpq_class> z(static_cast<std::size_t>(p.m));
        std::vector<mpq_class> v(static_cast<std::size_t>(m_q));
        for (int k = 0; k < m_q; ++k)
            v[std::size_t(k)] = r[std::size_t(m_kRows[std::size_t(k)])];
        mpq_class t;
        for (int k = 0; k < m_q; ++k) {
            const int pr = m_pr[std::size_t(k)];
            if (sgn(v[std::size_t(pr)]) == 0)
                continue;
            for (int l = k + 1; l < m_q; ++l) {
                const int i = m_pr[std::size_t(l)];
                const mpq_class &mult = at(i, m_pc[std::size_t(k)]);
                if (sgn(mult) != 0) {
                    t = mult * v[std::size_t(pr)];
                    v[std::size_t(i)] -= t;
                }
            }
        }
        std::vector<mpq_class> w(static_cast<std::size_t>(m_q));
        for (int k = m_q - 1; k >= 0; --k) {
            const int pr = m_pr[std::size_t(k)];
            const int pc = m_pc[std::size_t(k)];
            mpq_class acc = v[std::size_t(pr)];
            for (int l = k + 1; l < m_q; ++l) {
                const int c = m_pc[std::size_t(l)];
                const mpq_class &u = at(pr, c);
                if (sgn(u) != 0 && sgn(w[std::size_t(c)]) != 0) {
                    t = u * w[std::size_t(c)];
                    acc -= t;
                }
            }
            if (sgn(acc) != 0)
                acc /= at(pr, pc);
            w[std::size_t(pc)] = acc;
        }
        std::vector<mpq_class> single(static_cast<std::size_t>(p.m));
        for (int c = 0; c < m_q; ++c) {
            const int k = m_kPos[std::size_t(c)];
            z[std::size_t(k)] = w[std::size_t(c)];
        }
        for (int i = 0; i < p.m; ++i) {
            if (m_rowSingle[std::size_t(i)] >= 0)
                single[std::size_t(i)] = r[std::size_t(i)];
        }
        for (int c = 0; c < m_q; ++c) {
            const mpq_class &zc = w[std::size_t(c)];
            if (sgn(zc) == 0)
                continue;
            for (const Term &term : p.columns[std::size_t((*m_positions)[std::size_t(m_kPos[std::size_t(c)])])]) {
                if (m_rowSingle[std::size_t(term.row)] >= 0) {
                    t = zc * term.a;
                    single[std::size_t(term.row)] -= t;
                }
            }
        }
        for (int i = 0; i < p.m; ++i) {
            const int k = m_rowSingle[std::size_t(i)];
            if (k < 0)
                continue;
            const mpz_class &coefficient = p.columns[std::size_t((*m_positions)[std::size_t(k)])].front().a;
            z[std::size_t(k)] = single[std::size_t(i)] / coefficient;
        }
        return z;
    }

    // w with w B = s (s per position): per row.
    std::vector<mpq_class> solveTransposed(const std::vector<mpq_class> &s) const
    {
        const Programme &p = *m_p;
        std::vector<mpq_class> w(static_cast<std::size_t>(p.m));
        for (int i = 0; i < p.m; ++i) {
            const int k = m_rowSingle[std::size_t(i)];
            if (k < 0 || sgn(s[std::size_t(k)]) == 0)
                continue;
            w[std::size_t(i)] = s[std::size_t(k)] / p.columns[std::size_t((*m_positions)[std::size_t(k)])].front().a;
        }
        mpq_class t;
        std::vector<mpq_class> g(static_cast<std::size_t>(m_q));
        for (int c = 0; c < m_q; ++c) {
            const int k = m_kPos[std::size_t(c)];
            g[std::size_t(c)] = s[std::size_t(k)];
            for (const Term &term : p.columns[std::size_t((*m_positions)[std::size_t(k)])]) {
                if (m_rowSingle[std::size_t(term.row)] >= 0 && sgn(w[std::size_t(term.row)]) != 0) {
                    t = w[std::size_t(term.row)] * term.a;
                    g[std::size_t(c)] -= t;
                }
            }
        }
        std::vector<mpq_class> h(static_cast<std::size_t>(m_q));
        for (int k = 0; k < m_q; ++k) {
            const int pr = m_pr[std::size_t(k)];
            const int pc = m_pc[std::size_t(k)];
            mpq_class acc = g[std::size_t(pc)];
            for (int l = 0; l < k; ++l) {
                const int r = m_pr[std::size_t(l)];
                const mpq_class &u = at(r, pc);
                if (sgn(u) != 0 && sgn(h[std::size_t(r)]) != 0) {
                    t = u * h[std::size_t(r)];
                    acc -= t;
                }
            }
            if (sgn(acc) != 0)
                acc /= at(pr, pc);
            h[std::size_t(pr)] = acc;
        }
        for (int k = m_q - 1; k >= 0; --k) {
            const int pr = m_pr[std::size_t(k)];
            const int pc = m_pc[std::size_t(k)];
            mpq_class acc = h[std::size_t(pr)];
            for (int l = k + 1; l < m_q; ++l) {
                const int i = m_pr[std::size_t(l)];
                const mpq_class &mult = at(i, pc);
                if (sgn(mult) != 0 && sgn(h[std::size_t(i)]) != 0) {
                    t = mult * h[std::size_t(i)];
                    acc -= t;
                }
            }
            h[std::size_t(pr)] = acc;
            w[std::size_t(m_kRows[std::size_t(pr)])] = acc;
        }
        return w;
    }

private:
    mpq_class &at(int r, int c) { return m_lu[std::size_t(r) * std::size_t(m_q) + std::size_t(c)]; }
    const mpq_class &at(int r, int c) const { return m_lu[std::size_t(r) * std::size_t(m_q) + std::size_t(c)]; }

    const Programme *m_p = nullptr;
    const std::vector<int> *m_positions = nullptr;
    std::vector<int> m_singleRow; // per position: the row its one entry covers, -1 in the kernel
    std::vector<int> m_rowSingle; // per row: the position covering it, -1 for a kernel row
    std::vector<int> m_kRowOf;    // per row: its kernel index, -1
    std::vector<int> m_kRows;     // kernel rows
    std::vector<int> m_kPos;      // kernel positions
    int m_q = 0;
    std::vector<mpq_class> m_lu; // kernel row by kernel column, eliminated in place
    std::vector<int> m_pr, m_pc; // the pivots in order
};

// A vector of rationals over one common denominator, for sums over many columns in whole numbers.
struct Common
{
    std::vector<mpz_class> num;
    mpz_class den = 1;

    explicit Common(const std::vector<mpq_class> &v)
        : num(v.size())
    {
        for (const mpq_class &q : v) {
            if (sgn(q) != 0)
                mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), q.get_den_mpz_t());
        }
        mpz_class f;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (sgn(v[i]) == 0)
                continue;
            mpz_divexact(f.get_mpz_t(), den.get_mpz_t(), v[i].get_den_mpz_t());
            num[i] = v[i].get_num() * f;
        }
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
};

enum class End { Optimal, Feasible, Infeasible, Unbounded, Stopped };

class ExactSimplex
{
public:
    ExactSimplex(const Programme &p, std::vector<int> positions, const std::function<bool()> &keepGoing)
        : m_p(p)
        , m_basis(std::move(positions))
        , m_keepGoing(keepGoing)
    {
        m_rhs.reserve(std::size_t(p.m));
        for (const mpz_class &b : p.rhs)
            m_rhs.emplace_back(b);
        refactor();
    }

    const std::vector<int> &basis() const { return m_basis; }
    const std::vector<mpq_class> &values() const { return m_x; }
    long pivots() const { return m_pivots; }

    void setBasis(const std::vector<int> &positions)
    {
        m_basis = positions;
        refactor();
    }

    // With the artificial variables held at 0 (the programme as built) or free above 0 (phase one).
    bool feasible(bool holdArtificial) const
    {
        for (int k = 0; k < m_p.m; ++k) {
            const int s = sgn(m_x[std::size_t(k)]);
            if (s < 0 || (s > 0 && holdArtificial && m_p.artificial[std::size_t(m_basis[std::size_t(k)])]))
                return false;
        }
        return true;
    }

    mpq_class artificialSum() const
    {
        mpq_class sum = 0;
        for (int k = 0; k < m_p.m; ++k) {
            if (m_p.artificial[std::size_t(m_basis[std::size_t(k)])])
                sum += m_x[std::size_t(k)];
        }
        return sum;
    }

    // Per column, its reduced cost at this basis under `cost` (0 for a basic column).
    std::vector<mpq_class> reducedCosts(const std::vector<mpq_class> &cost) const
    {
        std::vector<mpq_class> d(static_cast<std::size_t>(m_p.n));
        const Common y(prices(cost));
        mpz_class t;
        for (int j = 0; j < m_p.n; ++j) {
            if (m_isBasic[std::size_t(j)])
                continue;
            y.dot(m_p.columns[std::size_t(j)], t);
            d[std::size_t(j)] = cost[std::size_t(j)] - mpq_class(t, y.den);
        }
        return d;
    }

    bool dualFeasible(const std::vector<mpq_class> &cost, bool holdArtificial) const
    {
        const std::vector<mpq_class> d = reducedCosts(cost);
        for (int j = 0; j < m_p.n; ++j) {
            if (mayEnter(j, holdArtificial) && sgn(d[std::size_t(j)]) < 0)
                return false;
        }
        return true;
    }

    // Primal simplex from a feasible basis, the smallest-index rule on both choices.
    End primal(const std::vector<mpq_class> &cost, bool holdArtificial)
    {
        mpz_class t;
        for (;;) {
            const Common y(prices(cost));
            int e = -1;
            for (int j = 0; j < m_p.n && e < 0; ++j) {
                if (!mayEnter(j, holdArtificial))
                    continue;
                y.dot(m_p.columns[std::size_t(j)], t);
                // The cost less t / den, below 0 (both denominators are above 0).
                const mpq_class &c = cost[std::size_t(j)];
                if (cmp(mpz_class(c.get_num() * y.den), mpz_class(t * c.get_den())) < 0)
                    e = j;
            }
            if (e < 0)
                return End::Optimal;
            if (!m_keepGoing())
                return End::Stopped;
            const std::vector<mpq_class> alpha = m_factor.solve(columnByRow(e));
            int r = -1;
            mpq_class best, ratio;
            for (int k = 0; k < m_p.m; ++k) {
                const int s = sgn(alpha[std::size_t(k)]);
                const int b = m_basis[std::size_t(k)];
                if (s == 0)
                    continue;
                if (holdArtificial && m_p.artificial[std::size_t(b)])
                    ratio = 0;
                else if (s > 0)
                    ratio = m_x[std::size_t(k)] / alpha[std::size_t(k)];
                else
                    continue;
                const int c = r < 0 ? -1 : cmp(ratio, best);
                if (r < 0 || c < 0 || (c == 0 && b < m_basis[std::size_t(r)])) {
                    r = k;
                    best = ratio;
                }
            }
            if (r < 0)
                return End::Unbounded;
            pivot(r, e);
        }
    }

    // Dual simplex from a basis whose reduced costs under `cost` are at or above 0, until its values
    // are feasible; Infeasible where a row proves that none are. The smallest-index rule on both
    // choices.
    End dual(const std::vector<mpq_class> &cost, bool holdArtificial)
    {
        mpz_class t;
        for (;;) {
            int r = -1;
            for (int k = 0; k < m_p.m; ++k) {
                const int s = sgn(m_x[std::size_t(k)]);
                const int b = m_basis[std::size_t(k)];
                const bool off = s < 0 || (s > 0 && holdArtificial && m_p.artificial[std::size_t(b)]);
                if (off && (r < 0 || b < m_basis[std::size_t(r)]))
                    r = k;
            }
            if (r < 0)
                return End::Feasible;
            if (!m_keepGoing())
                return End::Stopped;
            // Raising column j moves the leaving value by minus its entry: a value below 0 needs an
            // entry below 0, an artificial value above 0 one above 0.
            const int direction = sgn(m_x[std::size_t(r)]) < 0 ? -1 : 1;
            const std::vector<mpq_class> d = reducedCosts(cost);
            std::vector<mpq_class> unit(static_cast<std::size_t>(m_p.m));
            unit[std::size_t(r)] = 1;
            const Common u(m_factor.solveTransposed(unit));
            int e = -1;
            mpq_class best, ratio;
            for (int j = 0; j < m_p.n; ++j) {
                if (!mayEnter(j, holdArtificial))
                    continue;
                u.dot(m_p.columns[std::size_t(j)], t);
                if (sgn(t) * sgn(u.den) * direction <= 0)
                    continue;
                ratio = d[std::size_t(j)] * u.den / abs(t);
                if (e < 0 || cmp(ratio, best) < 0) {
                    e = j;
                    best = ratio;
                }
            }
            if (e < 0)
                return End::Infeasible;
            pivot(r, e);
        }
    }

private:
    bool mayEnter(int j, bool holdArtificial) const
    {
        return !m_isBasic[std::size_t(j)] && !(holdArtificial && m_p.artificial[std::size_t(j)]);
    }

    std::vector<mpq_class> prices(const std::vector<mpq_class> &cost) const
    {
        std::vector<mpq_class> cb(static_cast<std::size_t>(m_p.m));
        for (int k = 0; k < m_p.m; ++k)
            cb[std::size_t(k)] = cost[std::size_t(m_basis[std::size_t(k)])];
        return m_factor.solveTransposed(cb);
    }

    std::vector<mpq_class> columnByRow(int j) const
    {
        std::vector<mpq_class> a(static_cast<std::size_t>(m_p.m));
        for (const Term &term : m_p.columns[std::size_t(j)])
            a[std::size_t(term.row)] = term.a;
        return a;
    }

    void pivot(int r, int e)
    {
        m_basis[std::size_t(r)] = e;
        ++m_pivots;
        refactor();
    }

    // Factorizes the basis; columns that depend on the others give way to the starting columns
    // (unit columns) of the rows left uncovered.
    void refactor()
    {
        std::vector<int> dependent, uncovered;
        while (!m_factor.factor(m_p, m_basis, dependent, uncovered)) {
            for (std::size_t k = 0; k < dependent.size() && k < uncovered.size(); ++k)
                m_basis[std::size_t(dependent[k])] = m_p.startingBasis[std::size_t(uncovered[k])];
        }
        m_isBasic.assign(std::size_t(m_p.n), 0);
        for (int b : m_basis)
            m_isBasic[std::size_t(b)] = 1;
        m_x = m_factor.solve(m_rhs);
    }

    const Programme &m_p;
    std::vector<int> m_basis;
    const std::function<bool()> &m_keepGoing;
    std::vector<mpq_class> m_rhs;
    Factor m_factor;
    std::vector<char> m_isBasic;
    std::vector<mpq_class> m_x;
    long m_pivots = 0;
};

// The double nearest to q (GMP's own conversion cuts toward 0).
double nearestDouble(const mpq_class &q)
{
    const double d = q.get_d();
    if (sgn(q) == 0 || !std::isfinite(d))
        return d + 0.0;
    const double away = std::nextafter(d, sgn(q) > 0 ? HUGE_VAL : -HUGE_VAL);
    const mpq_class below = abs(q - mpq_class(d)), above = abs(mpq_class(away) - q);
    return (above < below ? away : d) + 0.0;
}

ExactProof proofOf(ExactVerdict verdict, const ExactSimplex &s, int columns)
{
    ExactProof proof;
    proof.verdict = verdict;
    proof.basis = s.basis();
    proof.values.assign(std::size_t(columns), 0.0);
    for (std::size_t k = 0; k < proof.basis.size(); ++k)
        proof.values[std::size_t(proof.basis[k])] = nearestDouble(s.values()[k]);
    proof.pivots = s.pivots();
    return proof;
}

} // namespace

ExactProof proveBasis(const SimplexTableau &t, const std::vector<double> &cost, const std::function<bool()> &keepGoing)
{
    const Programme p(t, cost);
    std::vector<int> start = t.basis;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] < 0 || start[i] >= p.n)
            start[i] = p.startingBasis[i];
    }
    ExactSimplex s(p, start, keepGoing);
    start = s.basis(); // with any dependent column given way
    std::vector<mpq_class> real(static_cast<std::size_t>(p.n)), phaseOne(static_cast<std::size_t>(p.n));
    for (int j = 0; j < p.n; ++j) {
        real[std::size_t(j)] = p.cost[std::size_t(j)];
        phaseOne[std::size_t(j)] = p.artificial[std::size_t(j)] ? 1 : 0;
    }
    const auto finish = [&](ExactVerdict verdict) {
        ExactProof proof = proofOf(verdict, s, p.n);
        std::vector<int> a = proof.basis, b = t.basis;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        proof.sameBasis = a == b;
        return proof;
    };
    const auto optimise = [&]() {
        const End end = s.primal(real, true);
        return finish(end == End::Optimal ? ExactVerdict::Optimal
                      : end == End::Unbounded ? ExactVerdict::Unbounded
                                              : ExactVerdict::Stopped);
    };
    // The common case: the basis meets the programme, and its reduced costs prove it optimal or
    // lead on to the optimum.
    if (s.feasible(true))
        return optimise();
    // A basis a hair outside the limits whose prices are optimal: dual pivots reach the optimum, or
    // a row that proves no formula exists (phase one below then gives the closest formula).
    const bool startFeasibleInPhaseOne = s.feasible(false);
    if (!startFeasibleInPhaseOne && s.dualFeasible(real, true)) {
        const End end = s.dual(real, true);
        if (end == End::Stopped)
            return finish(ExactVerdict::Stopped);
        if (end == End::Feasible)
            return optimise();
        s.setBasis(start);
    }
    // Phase one: the sum of the artificial variables made least, from a basis whose values are at
    // or above 0 (dual pivots on costs shifted so that the basis prices them out reach one).
    if (!s.feasible(false)) {
        std::vector<mpq_class> shifted = phaseOne;
        const std::vector<mpq_class> d = s.reducedCosts(phaseOne);
        for (int j = 0; j < p.n; ++j) {
            if (sgn(d[std::size_t(j)]) < 0)
                shifted[std::size_t(j)] -= d[std::size_t(j)];
        }
        const End end = s.dual(shifted, false);
        if (end == End::Stopped)
            return finish(ExactVerdict::Stopped);
        // (The starting basis meets phase one's rows, so a proof that nothing does cannot come.)
    }
    const End end = s.primal(phaseOne, false);
    if (end == End::Stopped)
        return finish(ExactVerdict::Stopped);
    if (sgn(s.artificialSum()) > 0) {
        if (startFeasibleInPhaseOne) {
            // The basis given is one of phase one: its formula is the closest one shown.
            s.setBasis(start);
        }
        return finish(ExactVerdict::Infeasible);
    }
    return optimise();
}

} // namespace vexo
