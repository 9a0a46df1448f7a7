#include "solver/float_guide.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vexo::exact {

FloatProgramme::FloatProgramme(const WholeProgramme &p)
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
    for (const Term &term : p.columns.terms) {
        mpz_get_d_2exp(&e, term.a.get_mpz_t());
        rowExponent[std::size_t(term.row)] = std::max(rowExponent[std::size_t(term.row)], e);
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

std::vector<int> Guide::solve(std::vector<int> basis)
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

std::vector<int> Guide::solve(std::vector<int> basis, Phase phase)
{
    ready();
    if (!load(basis) || !feasible())
        return basis;
    iterate(phase);
    return m_basis;
}

void Guide::ready()
{
    if (!m_floating)
        m_p = &m_floating.emplace(m_exact);
    m_rhs = m_p->rhs;
}

void Guide::raiseValuesAtZero()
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

bool Guide::feasible() const
{
    return std::all_of(m_x.begin(), m_x.end(), [](double v) { return v >= -kFeasible; });
}

bool Guide::load(const std::vector<int> &basis)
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

double Guide::costOf(int j, Phase phase) const
{
    if (phase == Phase::One)
        return m_p->artificial[std::size_t(j)] ? 1.0 : 0.0;
    return m_p->artificial[std::size_t(j)] ? 0.0 : m_p->cost[std::size_t(j)];
}

void Guide::iterate(Phase phase)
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

void Guide::pivot(int r, int e, const std::vector<double> &alpha, double theta)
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

} // namespace vexo::exact
