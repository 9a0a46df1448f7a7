/*
 * Builds a floating-point copy of the exact programme and runs a two-phase simplex on it, giving
 * the rational stage a basis to continue from. FloatProgramme scales each row, then each column,
 * and the costs by powers of two, so entries keep their signs and mantissas. Guide::solve calls
 * ready, which builds that copy once and resets m_rhs, then load, which factors the basis into the
 * dense inverse m_inv and computes the values m_x. runPhase then alternates primal steps (iterate)
 * and dual steps (dualIterate). Both share m_basis, m_isBasic, m_inv, m_x and m_rhs through pivot,
 * which updates them in place and refactors every kFreshEvery pivots.
 */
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
    // For each row, the largest binary exponent of its entries and right-hand side. mpz_get_d_2exp
    // gives a mantissa in [0.5, 1) and sets the exponent, so 12 gives 0.75 and 4.
    std::vector<long> rowExponent(std::size_t(m), LONG_MIN);
    long e = 0;
    for (const Term &term : p.columns.terms) {
        mpz_get_d_2exp(&e, term.a.get_mpz_t());
        rowExponent[std::size_t(term.row)] = std::max(rowExponent[std::size_t(term.row)], e);
    }
    for (int i = 0; i < m; ++i) {
        // A zero right-hand side is skipped: it has no magnitude to add to the row's exponent.
        if (sgn(p.rhs[std::size_t(i)]) != 0) {
            mpz_get_d_2exp(&e, p.rhs[std::size_t(i)].get_mpz_t());
            rowExponent[std::size_t(i)] = std::max(rowExponent[std::size_t(i)], e);
        }
    }
    // Divides z by 2^exponent by joining its mantissa to its own exponent minus the row's. For 12
    // in a row of exponent 6 this is 0.75 * 2^-2 = 12/64, so each row's largest entry lands in
    // [0.5, 1). The clamp at -1000 keeps the int passed to ldexp in range; such values underflow
    // to about 0.
    const auto scaled = [](const mpz_class &z, long exponent) {
        long own = 0;
        const double d = mpz_get_d_2exp(&own, z.get_mpz_t());
        return std::ldexp(d, int(std::max(own - exponent, -1000L)));
    };
    // Then each column to a largest entry of about 1 (its value in the guide is the programme's
    // times that power of two, which moves no value across 0): a basis of contents from 1e-3 to 1e4
    // is near singular otherwise, and the values the steps update drift from those of the basis by
    // thousands.
    columnExponent.assign(std::size_t(n), 0);
    for (int j = 0; j < n; ++j) {
        double largest = 0.0;
        for (const Term &term : p.columns[std::size_t(j)]) {
            const double v = scaled(term.a, rowExponent[std::size_t(term.row)]);
            columns[std::size_t(j)].emplace_back(term.row, v);
            largest = std::max(largest, std::fabs(v));
        }
        // A column whose entries all came out 0.0 keeps exponent 0 and is left as it is.
        if (largest > 0.0) {
            int exponent = 0;
            // frexp gives the exponent that puts the largest entry in [0.5, 1). For 0.1875 it is
            // -2, so the column is multiplied by 4.
            std::frexp(largest, &exponent);
            columnExponent[std::size_t(j)] = exponent;
            for (auto &entry : columns[std::size_t(j)])
                entry.second = std::ldexp(entry.second, -exponent);
        }
    }
    // The right-hand sides get only the row scaling. Column scaling changes the units of the
    // variables, not the rows' sums.
    for (int i = 0; i < m; ++i)
        rhs[std::size_t(i)] = sgn(p.rhs[std::size_t(i)]) == 0 ? 0.0 : scaled(p.rhs[std::size_t(i)], rowExponent[std::size_t(i)]);
    // One shared exponent for all costs keeps their ratios. Dividing each cost by its column's
    // 2^columnExponent then matches the change of units. For a cost of 12 with costExponent 4 and
    // columnExponent -2, this gives 0.75 * 4 = 3.
    long costExponent = LONG_MIN;
    for (const mpz_class &c : p.cost) {
        if (sgn(c) != 0) {
            mpz_get_d_2exp(&e, c.get_mpz_t());
            costExponent = std::max(costExponent, e);
        }
    }
    for (int j = 0; j < n; ++j) {
        cost[std::size_t(j)] = sgn(p.cost[std::size_t(j)]) == 0
                                   ? 0.0
                                   : std::ldexp(scaled(p.cost[std::size_t(j)], costExponent), -int(columnExponent[std::size_t(j)]));
    }
}

std::vector<int> Guide::solve(std::vector<int> basis, const std::function<bool()> &keepGoing)
{
    ready();
    // Falls back to the starting basis where the given one cannot be factored or has values below
    // -kFeasible. Where that also fails to load, the caller's basis comes back untouched.
    if (!load(basis) || !feasible()) {
        if (!load(m_p->startingBasis))
            return basis;
    }
    runPhase(Phase::One, keepGoing);
    // The artificial variables' total at phase one's end. Only a total within 1e-9 of 0 goes on to
    // the real costs.
    double sum = 0.0;
    for (int k = 0; k < m_p->m; ++k) {
        if (m_p->artificial[std::size_t(m_basis[std::size_t(k)])])
            sum += m_x[std::size_t(k)];
    }
    if (sum <= 1e-9) {
        // Where phase two's values leave the bounds (its dual steps found a row no formula meets, the
        // sum of phase one being above 0 by less than the rounding), phase one's end is the guide's.
        const std::vector<int> phaseOneEnd = m_basis;
        // The return value of this load is not checked; m_basis holds whatever load left there.
        runPhase(Phase::Two, keepGoing);
        if (!feasible())
            load(phaseOneEnd);
    }
    return m_basis;
}

std::vector<int> Guide::solve(std::vector<int> basis, Phase phase, const std::vector<double> &reduced,
                              const std::function<bool()> &keepGoing)
{
    ready();
    double least = 0.0;
    m_cost.assign(std::size_t(m_p->n), 0.0);
    for (int j = 0; j < m_p->n && std::size_t(j) < reduced.size(); ++j) {
        m_cost[std::size_t(j)] = std::ldexp(reduced[std::size_t(j)], -m_p->columnExponent[std::size_t(j)]);
        least = std::min(least, m_cost[std::size_t(j)]);
    }
    // least starts at 0, so only a negative reduced cost rescales. For a least of -12, frexp gives
    // exponent 4, and every cost is divided by 16, making the least -0.75.
    if (least < 0.0) {
        int exponent = 0;
        std::frexp(-least, &exponent);
        for (double &c : m_cost)
            c = std::ldexp(c, -exponent);
    }
    basis = solve(std::move(basis), phase, keepGoing);
    // costOf reads m_cost whenever it is not empty, so it is cleared here. The next solve then
    // uses the programme's own costs.
    m_cost.clear();
    return basis;
}

std::vector<int> Guide::solve(std::vector<int> basis, Phase phase, const std::function<bool()> &keepGoing)
{
    ready();
    // Unlike the two-phase solve, there is no fallback: a basis that will not factor or is
    // infeasible is returned as given.
    if (!load(basis) || !feasible())
        return basis;
    runPhase(phase, keepGoing);
    return m_basis;
}

void Guide::runPhase(Phase phase, const std::function<bool()> &keepGoing)
{
    for (int round = 0; round < kRounds; ++round) {
        const long before = m_steps;
        if (!iterate(phase, keepGoing))
            return;
        // Puts back any values raised during the primal steps and refactors, since m_x was
        // computed from the moved right-hand sides. A copy is passed because load assigns m_basis
        // from its argument.
        m_rhs = m_p->rhs;
        m_raised = false;
        if (!load(std::vector<int>(m_basis)))
            return;
        if (feasible()) {
            // A round that is feasible and took no pivot has nothing more to do. One that pivoted
            // may have raised values again, so it goes round once more.
            if (m_steps == before)
                return;
            continue;
        }
        // Putting raised values back left some below 0. Dual steps restore feasibility, and the
        // reload recomputes the values with a fresh inverse.
        if (!dualIterate(phase, keepGoing))
            return;
        if (!load(std::vector<int>(m_basis)))
            return;
    }
}

void Guide::ready()
{
    // The floating programme is built on the first call only; every call starts from the
    // programme's right-hand sides.
    if (!m_floating)
        m_p = &m_floating.emplace(m_exact);
    m_rhs = m_p->rhs;
    m_raised = false;
}

void Guide::raiseValuesAtZero()
{
    for (int k = 0; k < m_p->m; ++k) {
        const int b = m_basis[std::size_t(k)];
        // Artificial variables and values above kStalled are left as they are; only values at
        // about 0 are raised.
        if (m_p->artificial[std::size_t(b)] || m_x[std::size_t(k)] > kStalled)
            continue;
        // Linear congruential step, modulo 2^64 by unsigned wraparound.
        m_draw = m_draw * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits times 2^-53 lie in [0, 1), so each raise lies in [kRaise, 2·kRaise) and
        // differs from row to row.
        const double raise = kRaise * (1.0 + double(m_draw >> 11) * 0x1p-53);
        m_x[std::size_t(k)] += raise;
        m_raised = true;
        // Moving the right-hand sides by raise times column b keeps B·x = m_rhs true with the new
        // value. That is what lets a later load reproduce it.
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
    // The first pass factors the given basis. If columns turn out dependent, they are replaced and
    // a second pass refactors; dependence on the second pass returns false.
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
            // Partial pivoting over rows not yet used. A column with no entry above 1e-11 in those
            // rows depends on the columns before it.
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
            // Gauss-Jordan: the pivot row is normalized in both a and the inverse (started as the
            // identity), then eliminated from every other row. Row rowOf[k] of the result ends up
            // as the unit row for position k.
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
            // Each dependent position takes the starting column of the next unused row, in row
            // order.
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
        // x = B^-1 · m_rhs, so any raised right-hand sides are included.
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
    // Under reduced costs, phase two still prices the artificial variables at 0. Phase one gives
    // them 1 and everything else 0, so it minimizes their sum.
    if (!m_cost.empty())
        return phase == Phase::Two && m_p->artificial[std::size_t(j)] ? 0.0 : m_cost[std::size_t(j)];
    if (phase == Phase::One)
        return m_p->artificial[std::size_t(j)] ? 1.0 : 0.0;
    return m_p->artificial[std::size_t(j)] ? 0.0 : m_p->cost[std::size_t(j)];
}

void Guide::columnInBasis(int j, std::vector<double> &alpha)
{
    std::fill(alpha.begin(), alpha.end(), 0.0);
    // alpha = B^-1 · a_j, built from the column's nonzero entries. Each one adds v times one
    // column of the inverse.
    for (const auto &[row, v] : m_p->columns[std::size_t(j)]) {
        for (int k = 0; k < m_p->m; ++k)
            alpha[std::size_t(k)] += inv(k, row) * v;
    }
}

void Guide::pricesOf(Phase phase, std::vector<double> &y)
{
    const int m = m_p->m;
    y.assign(std::size_t(m), 0.0);
    // y = c_B · B^-1, summing the inverse's rows weighted by the basic costs. Positions with zero
    // cost are skipped.
    for (int k = 0; k < m; ++k) {
        const double c = costOf(m_basis[std::size_t(k)], phase);
        if (c == 0.0)
            continue;
        const double *row = &inv(k, 0);
        for (int i = 0; i < m; ++i)
            y[std::size_t(i)] += c * row[i];
    }
}

bool Guide::dualIterate(Phase phase, const std::function<bool()> &keepGoing)
{
    const int m = m_p->m, n = m_p->n;
    const bool hold = phase == Phase::Two;
    std::vector<double> y, alpha(static_cast<std::size_t>(m));
    for (long step = 0, most = 20L * (m + n); step < most; ++step) {
        // The value furthest out: below 0, or an artificial one held at 0 above it.
        int r = -1;
        // Starting at kFeasible leaves values within the tolerance alone. In phase two, an
        // artificial variable counts by its absolute value, since any value off 0 is out.
        double worst = kFeasible;
        for (int k = 0; k < m; ++k) {
            const double v = m_x[std::size_t(k)];
            const double out = hold && m_p->artificial[std::size_t(m_basis[std::size_t(k)])] ? std::fabs(v) : -v;
            if (out > worst) {
                worst = out;
                r = k;
            }
        }
        if (r < 0)
            return true;
        if (!keepGoing())
            return false;
        // Raising column j moves the value by minus its entry: one below 0 wants an entry below 0.
        const double direction = m_x[std::size_t(r)] < 0.0 ? -1.0 : 1.0;
        pricesOf(phase, y);
        const double *rho = &inv(r, 0);
        std::vector<std::pair<int, double>> candidates; // column, its entry's size
        std::vector<double> slack;                       // its reduced cost, at or above 0
        double bound = HUGE_VAL;
        for (int j = 0; j < n; ++j) {
            if (m_isBasic[std::size_t(j)] || (hold && m_p->artificial[std::size_t(j)]))
                continue;
            double a = 0.0, d = costOf(j, phase);
            for (const auto &[row, v] : m_p->columns[std::size_t(j)]) {
                // a is the entry in row r of B^-1·A_j and d is the reduced cost c_j - y·A_j. After
                // the sign flip, only a positive a moves x_r back toward its bound.
                a += rho[row] * v;
                d -= y[std::size_t(row)] * v;
            }
            a *= direction;
            if (a <= kPivot)
                continue;
            // A slightly negative reduced cost counts as 0, within the tolerance.
            d = std::max(d, 0.0);
            candidates.emplace_back(j, a);
            slack.push_back(d);
            // Harris's first pass is the least ratio, loosened by kOptimal over the entry.
            bound = std::min(bound, (d + kOptimal) / a);
        }
        int e = -1;
        double largest = 0.0;
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const auto [j, a] = candidates[c];
            // For example, (a=1e-6, d=0) and (a=0.5, d=1e-10) give bound = min(1e-3, 2.2e-9) =
            // 2.2e-9. Both ratios, 0 and 2e-10, lie within it, so the larger entry, 0.5, enters.
            if (slack[c] / a <= bound && a > largest) {
                e = j;
                largest = a;
            }
        }
        if (e < 0)
            return false; // the row proves there is no formula (the rational stage says so)
        columnInBasis(e, alpha);
        ++m_steps;
        // theta = x_r / alpha_r is the entering value. A negative x_r over a negative alpha_r
        // gives a positive one.
        pivot(r, e, alpha, m_x[std::size_t(r)] / alpha[std::size_t(r)]);
    }
    return false;
}

bool Guide::iterate(Phase phase, const std::function<bool()> &keepGoing)
{
    const int m = m_p->m, n = m_p->n;
    const bool hold = phase == Phase::Two;
    std::vector<double> y, alpha(static_cast<std::size_t>(m));
    int stalled = 0;
    for (long step = 0, most = 20L * (m + n); step < most; ++step) {
        pricesOf(phase, y);
        int e = -1;
        double steepest = 0.0;
        for (int j = 0; j < n; ++j) {
            if (m_isBasic[std::size_t(j)] || (hold && m_p->artificial[std::size_t(j)]))
                continue;
            // The tolerance is relative: d must lie below -1e-9 times (1 plus the magnitude of the
            // terms it was summed from). This keeps the rounding of large prices from reading as a
            // gain.
            double d = costOf(j, phase), size = std::fabs(d);
            for (const auto &[row, v] : m_p->columns[std::size_t(j)]) {
                d -= y[std::size_t(row)] * v;
                size += std::fabs(y[std::size_t(row)] * v);
            }
            if (d >= -kOptimal * (1.0 + size))
                continue;
            // Dantzig's rule: the most negative reduced cost enters.
            if (d < steepest) {
                steepest = d;
                e = j;
            }
        }
        if (e < 0)
            return true;
        if (!keepGoing())
            return false;
        columnInBasis(e, alpha);
        // An artificial variable held at 0 leaves wherever the column moves it; otherwise the
        // ratio test with room for rounding (Harris): the least bound loosened by the tolerance,
        // then the largest entry within it.
        int r = -1;
        double largest = 0.0, theta = 0.0;
        // In phase two, an artificial variable in the basis leaves at the largest entry, and theta
        // stays 0, so its value stays at 0.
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
                // Negative values count as 0 in the ratio, so a value rounded below 0 gives a zero
                // step, not a negative one.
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
            // No positive entry means no row limits the step.
            if (r < 0)
                return true; // unbounded: the rational stage says so
            theta = std::max(m_x[std::size_t(r)], 0.0) / alpha[std::size_t(r)];
        }
        // A step of at most kStalled adds to the run; any longer step resets it.
        stalled = theta > kStalled ? 0 : stalled + 1;
        ++m_steps;
        pivot(r, e, alpha, theta);
        if (stalled >= kStallRun) {
            raiseValuesAtZero();
            stalled = 0;
        }
    }
    return true;
}

void Guide::pivot(int r, int e, const std::vector<double> &alpha, double theta)
{
    const int m = m_p->m;
    const double p = alpha[std::size_t(r)];
    double *pr = &inv(r, 0);
    for (int c = 0; c < m; ++c)
        pr[c] /= p;
    // Row-wise update of the dense inverse: position r's row is divided by the pivot, then alpha_k
    // times it is subtracted from each other row. Each value falls by alpha_k · theta.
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
    // Every kFreshEvery pivots, the inverse and values are recomputed from m_rhs, which drops the
    // error built up by the updates. Dependent columns may be swapped here too.
    if (++m_sinceFresh >= kFreshEvery)
        load(std::vector<int>(m_basis));
}

} // namespace vexo::exact
