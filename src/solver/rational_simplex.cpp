/*
 * Runs an exact simplex over rationals. Each vector is a Scaled: integer numerators over one
 * shared denominator. The basis is a list of column positions, one per row, factored by
 * BasisFactors; each later pivot is kept as an eta column until kMostUpdates, and then everything
 * is factored again. ftran applies the factors and then the etas in order, and btran applies them
 * in reverse. The pivoting loops primal, dual and mend share m_basis, m_isBasic and m_x, the basic
 * values. Every basis change bumps m_version, which invalidates the cached prices. After
 * kStillBeforeBland pivots that move nothing, each loop switches to a first-found rule so it
 * cannot cycle.
 */
#include "solver/rational_simplex.h"

#include "solver/simplex_tableau.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vexo::exact {

// Only the address of keepGoing is kept, so the function passed in must outlive this object. The
// pass limit is exactPassCap when it is not negative, otherwise 10(m+n); for m=3 and n=5 that is
// 80 pivots per loop.
RationalSimplex::RationalSimplex(const WholeProgramme &p, std::vector<int> positions, const std::function<bool()> &keepGoing,
                                 Guide &guide)
    : m_p(p)
    , m_basis(std::move(positions))
    , m_keepGoing(&keepGoing)
    , m_guide(guide)
    , m_rhs(static_cast<std::size_t>(p.m))
    , m_passLimit(simplexLimits().exactPassCap >= 0 ? simplexLimits().exactPassCap : 10L * (p.m + p.n))
{
    // The right-hand side must be set before refactor, which computes m_x from it.
    m_rhs.num = p.rhs;
    refactor();
}

void RationalSimplex::guide()
{
    const std::vector<int> guided = m_guide.solve(m_basis, *m_keepGoing);
    // The basis is factored again only when the guide actually changed it, so the etas built so
    // far survive an unchanged basis.
    if (guided != m_basis)
        setBasis(guided);
}

void RationalSimplex::setBasis(const std::vector<int> &positions)
{
    m_basis = positions;
    refactor();
}

bool RationalSimplex::feasible(bool holdArtificial) const
{
    // Only the signs of the numerators are read, which takes the shared denominator as positive.
    // Under holdArtificial, a basic artificial column must be exactly 0.
    for (int k = 0; k < m_p.m; ++k) {
        const int s = sgn(m_x.num[std::size_t(k)]);
        if (s < 0 || (s > 0 && holdArtificial && m_p.artificial[std::size_t(m_basis[std::size_t(k)])]))
            return false;
    }
    return true;
}

bool RationalSimplex::artificialSumAboveZero() const
{
    mpz_class sum = 0;
    for (int k = 0; k < m_p.m; ++k) {
        if (m_p.artificial[std::size_t(m_basis[std::size_t(k)])])
            sum += m_x.num[std::size_t(k)];
    }
    // A positive sum means the artificial columns still carry weight.
    return sgn(sum) > 0;
}

Scaled RationalSimplex::reducedCosts(const Scaled &cost) const
{
    const Scaled &y = prices(cost);
    mpz_class f, t;
    // f rescales the costs onto y's denominator, and it requires cost.den to divide y.den. For
    // example, with cost.den=2 and y.den=6, f=3, so a cost numerator of 1 (one half) becomes 3
    // over 6.
    mpz_divexact(f.get_mpz_t(), y.den.get_mpz_t(), cost.den.get_mpz_t());
    Scaled d(static_cast<std::size_t>(m_p.n));
    d.den = y.den;
    for (int j = 0; j < m_p.n; ++j) {
        // A basic column's reduced cost is 0 by construction and is left as it was made.
        if (m_isBasic[std::size_t(j)])
            continue;
        y.dot(m_p.columns[std::size_t(j)], t);
        d.num[std::size_t(j)] = cost.num[std::size_t(j)] * f - t;
    }
    return d;
}

bool RationalSimplex::dualFeasible(const Scaled &cost, bool holdArtificial) const
{
    const Scaled d = reducedCosts(cost);
    for (int j = 0; j < m_p.n; ++j) {
        if (mayEnter(j, holdArtificial) && sgn(d.num[std::size_t(j)]) < 0)
            return false;
    }
    return true;
}

End RationalSimplex::primal(const Scaled &cost, bool holdArtificial, const std::vector<char> *may)
{
    mpz_class f, t, c, steepest;
    for (long since = 0, taken = 0, still = 0;; ++since, ++taken) {
        // Every kGuideAfter iterations, while guides remain, the floating-point guide proposes a
        // basis; once it fails, it is not asked again in this solve.
        if (since >= kGuideAfter && m_guidesLeft > 0) {
            --m_guidesLeft;
            since = 0;
            const std::vector<int> was = m_basis;
            // The guide takes the exact reduced costs here (see Guide::solve): the phase's own costs
            // leave it blind to gains below its rounding.
            const std::vector<int> guided = m_guide.solve(m_basis, holdArtificial ? Guide::Phase::Two : Guide::Phase::One,
                                                          nearestDoubles(reducedCosts(cost)), *m_keepGoing);
            if (guided != was)
                setBasis(guided);
            // Where the guide sees no way on, or its basis lies a hair outside the bounds that its
            // rounding cannot tell, the rule goes on alone.
            if (guided == was || !feasible(holdArtificial))
                m_guidesLeft = 0;
            // An infeasible guided basis is undone; m_guidesLeft is already 0 here, so this is not
            // retried.
            if (!feasible(holdArtificial))
                setBasis(was);
        }
        const Scaled &y = prices(cost);
        mpz_divexact(f.get_mpz_t(), y.den.get_mpz_t(), cost.den.get_mpz_t());
        // The column whose reduced cost is most below 0 (all are over y's denominator); after a run of
        // pivots that moved nothing, the first one below 0 until one moves again.
        const bool bland = still >= kStillBeforeBland;
        int e = -1;
        // In the first-found mode the loop stops at the first eligible column below 0.
        for (int j = 0; j < m_p.n && !(bland && e >= 0); ++j) {
            if (!mayEnter(j, holdArtificial) || (may != nullptr && !(*may)[std::size_t(j)]))
                continue;
            y.dot(m_p.columns[std::size_t(j)], t);
            mpz_mul(c.get_mpz_t(), cost.num[std::size_t(j)].get_mpz_t(), f.get_mpz_t());
            c -= t;
            if (sgn(c) < 0 && (e < 0 || cmp(c, steepest) < 0)) {
                e = j;
                steepest = c;
            }
        }
        // Optimality is checked before keepGoing and the pass limit, so a finished basis reports
        // Optimal even when a stop was also due.
        if (e < 0)
            return End::Optimal;
        if (!(*m_keepGoing)())
            return End::Stopped;
        if (taken >= m_passLimit)
            return End::Unfinished;
        const Scaled alpha = ftran(columnByRow(e));
        int r = -1;
        Ratio best, ratio;
        for (int k = 0; k < m_p.m; ++k) {
            const int s = sgn(alpha.num[std::size_t(k)]);
            const int b = m_basis[std::size_t(k)];
            if (s == 0)
                continue;
            // A basic artificial column under holdArtificial gets ratio 0 whatever the sign of its
            // entry, so it leaves at once and the artificial value never grows.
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
        // No row bounds the entering column's rise, so the column and its direction are kept as
        // the ray.
        if (r < 0) {
            m_rayColumn = e;
            m_ray = alpha;
            return End::Unbounded;
        }
        still = sgn(best.num) == 0 ? still + 1 : 0;
        // Passing alpha spares pivot from running ftran again.
        pivot(r, e, &alpha);
    }
}

std::vector<double> RationalSimplex::nearestDoubles(const Scaled &v)
{
    long denExponent = 0;
    const double den = mpz_get_d_2exp(&denExponent, v.den.get_mpz_t());
    std::vector<double> out(v.num.size(), 0.0);
    for (std::size_t i = 0; i < v.num.size(); ++i) {
        if (sgn(v.num[i]) == 0)
            continue;
        long exponent = 0;
        const double num = mpz_get_d_2exp(&exponent, v.num[i].get_mpz_t());
        // mpz_get_d_2exp gives a mantissa in [0.5, 1) and an exponent. For 12 over 3 that is
        // 0.75·2^4 over 0.75·2^2, which gives 1.0·2^2 = 4. The clamp keeps the argument within
        // int; past ±2000 the double would overflow or reach 0 anyway.
        out[i] = std::ldexp(num / den, int(std::clamp(exponent - denExponent, -2000L, 2000L)));
    }
    return out;
}

End RationalSimplex::dual(const Scaled &cost, bool holdArtificial, long most)
{
    for (long taken = 0, still = 0;; ++taken) {
        // The row furthest outside its bound leaves (all values are over one denominator); after a
        // run of pivots that moved no price, the smallest index, until one moves again.
        const bool bland = still >= kStillBeforeBland;
        int r = -1;
        for (int k = 0; k < m_p.m; ++k) {
            const int s = sgn(m_x.num[std::size_t(k)]);
            const int b = m_basis[std::size_t(k)];
            const bool off = s < 0 || (s > 0 && holdArtificial && m_p.artificial[std::size_t(b)]);
            if (!off)
                continue;
            if (r < 0) {
                r = k;
                continue;
            }
            // In the first-found mode, c is always 0, so the tie-break picks the smallest basic
            // column index.
            const int c = bland ? 0 : mpz_cmpabs(m_x.num[std::size_t(k)].get_mpz_t(), m_x.num[std::size_t(r)].get_mpz_t());
            if (c > 0 || (c == 0 && b < m_basis[std::size_t(r)]))
                r = k;
        }
        if (r < 0)
            return End::Feasible;
        // taken never equals a negative most, so a negative most leaves only the pass limit.
        if (taken == most || taken >= m_passLimit)
            return End::Unfinished;
        if (!(*m_keepGoing)())
            return End::Stopped;
        bool moved = false;
        // The direction is -1 when the value is below 0, and +1 for an artificial column above 0
        // that must fall.
        const int e = dualEntering(cost, holdArtificial, r, sgn(m_x.num[std::size_t(r)]) < 0 ? -1 : 1, &moved);
        // No column can move this row toward its bound, so no basis is feasible.
        if (e < 0)
            return End::Infeasible;
        still = moved ? 0 : still + 1;
        pivot(r, e);
    }
}

End RationalSimplex::mend()
{
    mpz_class t;
    Scaled shortfall(static_cast<std::size_t>(m_p.m));
    for (long taken = 0, still = 0;; ++taken) {
        // The sum of the values below 0, turned: each such position costs -1 (it should rise).
        bool any = false;
        for (int k = 0; k < m_p.m; ++k) {
            const bool below = sgn(m_x.num[std::size_t(k)]) < 0;
            shortfall.num[std::size_t(k)] = below ? -1 : 0;
            any = any || below;
        }
        if (!any)
            return End::Feasible;
        if (!(*m_keepGoing)())
            return End::Stopped;
        if (taken >= m_passLimit)
            return End::Unfinished;
        // The reduced cost of column j is -y a_j over y's denominator: the most below 0 is the one
        // whose y a_j is greatest.
        const Scaled y = btran(shortfall);
        int e = -1;
        mpz_class best;
        for (int j = 0; j < m_p.n; ++j) {
            if (m_isBasic[std::size_t(j)])
                continue;
            y.dot(m_p.columns[std::size_t(j)], t);
            // The entering column is the one with the greatest positive y·a_j. In the first-found
            // mode, the first positive one is kept.
            if (sgn(t) <= 0 || (e >= 0 && (still >= kStillBeforeBland || cmp(t, best) <= 0)))
                continue;
            e = j;
            best = t;
        }
        if (e < 0)
            return End::Unfinished; // never met: phase one's programme has a formula
        const Scaled alpha = ftran(columnByRow(e));
        // The first value to meet 0: one at or above 0 that falls, or one below 0 that rises.
        int r = -1;
        Ratio least, ratio;
        for (int k = 0; k < m_p.m; ++k) {
            const int a = sgn(alpha.num[std::size_t(k)]);
            const int x = sgn(m_x.num[std::size_t(k)]);
            // Only rows that move toward 0 limit the step: a > 0 with x ≥ 0 falls, and a < 0 with
            // x < 0 rises.
            if (a == 0 || (a > 0) != (x >= 0))
                continue;
            ratio = Ratio{abs(m_x.num[std::size_t(k)]), abs(alpha.num[std::size_t(k)])};
            if (r < 0 || ratio < least || (ratio == least && m_basis[std::size_t(k)] < m_basis[std::size_t(r)])) {
                r = k;
                least = ratio;
            }
        }
        if (r < 0)
            return End::Unfinished; // never met: the sum is bounded below by 0
        still = sgn(least.num) == 0 ? still + 1 : 0;
        pivot(r, e, &alpha);
    }
}

Scaled RationalSimplex::inverseRow(int k) const
{
    // Row k of the basis inverse is btran applied to the k-th unit vector.
    Scaled unit(static_cast<std::size_t>(m_p.m));
    unit.num[std::size_t(k)] = 1;
    return btran(std::move(unit));
}

int RationalSimplex::dualEntering(const Scaled &cost, bool holdArtificial, int r, int direction, bool *moved) const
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
        // t is the pivot row's entry for column j.
        u.dot(m_p.columns[std::size_t(j)], t);
        if (sgn(t) * direction <= 0)
            continue;
        ratio = Ratio{d.num[std::size_t(j)], abs(t)};
        // The least d_j/|t| keeps every reduced cost at or above 0. The strict < gives ties to the
        // lowest column index.
        if (e < 0 || ratio < best) {
            e = j;
            best = ratio;
        }
    }
    // A nonzero ratio means the prices change with this pivot.
    if (moved != nullptr)
        *moved = e >= 0 && sgn(best.num) != 0;
    return e;
}

bool RationalSimplex::mayEnter(int j, bool holdArtificial) const
{
    return !m_isBasic[std::size_t(j)] && !(holdArtificial && m_p.artificial[std::size_t(j)]);
}

const Scaled &RationalSimplex::prices(const Scaled &cost) const
{
    // The optimum's prices are asked by the last pricing, the check and the figures alike: those of
    // the costs last priced are kept until the basis changes.
    if (m_pricedAt == m_version && m_pricedCost.den == cost.den && m_pricedCost.num == cost.num)
        return m_lastPrices;
    Scaled cb(static_cast<std::size_t>(m_p.m));
    cb.den = cost.den;
    // The prices are y = c_B·B⁻¹, made from each basic column's cost.
    for (int k = 0; k < m_p.m; ++k)
        cb.num[std::size_t(k)] = cost.num[std::size_t(m_basis[std::size_t(k)])];
    m_lastPrices = btran(std::move(cb));
    m_pricedCost = cost;
    m_pricedAt = m_version;
    return m_lastPrices;
}

Scaled RationalSimplex::columnByRow(int j) const
{
    Scaled a(static_cast<std::size_t>(m_p.m));
    for (const Term &term : m_p.columns[std::size_t(j)])
        a.num[std::size_t(term.row)] = term.a;
    return a;
}

void RationalSimplex::pivot(int r, int e, const Scaled *alpha)
{
    ++m_pivots;
    ++m_version;
    if (m_etas.size() >= kMostUpdates) {
        // After kMostUpdates etas, the basis is factored afresh, which also rebuilds m_x and
        // m_isBasic.
        m_basis[std::size_t(r)] = e;
        refactor();
        return;
    }
    // ftran runs here before m_basis changes, so the eta holds the entering column in terms of the
    // old basis, as it must.
    m_etas.push_back(Eta{r, alpha != nullptr ? *alpha : ftran(columnByRow(e))});
    m_etas.back().alpha.reduce();
    m_isBasic[std::size_t(m_basis[std::size_t(r)])] = 0;
    m_isBasic[std::size_t(e)] = 1;
    m_basis[std::size_t(r)] = e;
    applyEta(m_etas.back(), m_x);
    m_x.reduce();
}

void RationalSimplex::applyEta(const Eta &eta, Scaled &z)
{
    const auto r = std::size_t(eta.r);
    // With z_r = 0, the new z_r is 0 and the other entries are unchanged.
    if (sgn(z.num[r]) == 0)
        return;
    const mpz_class &ar = eta.alpha.num[r];
    const mpz_class zr = z.num[r];
    for (std::size_t k = 0; k < z.num.size(); ++k) {
        if (k == r)
            continue;
        mpz_class &v = z.num[k];
        // Everything is scaled by the pivot numerator so the values stay integers: z_k·a_r −
        // a_k·z_r over den·a_r. For example, z=(4,6)/1 and alpha=(2,3)/1 with r=0 give (4,0)/2,
        // which is (2,0).
        if (sgn(v) != 0)
            v *= ar;
        if (sgn(eta.alpha.num[k]) != 0)
            mpz_submul(v.get_mpz_t(), eta.alpha.num[k].get_mpz_t(), zr.get_mpz_t());
    }
    z.num[r] = zr * eta.alpha.den;
    // a_r can be negative, so the denominator's sign can flip here, ahead of settleSign.
    z.den *= ar;
    z.settleSign();
}

void RationalSimplex::applyEtaToRow(const Eta &eta, Scaled &s)
{
    const auto r = std::size_t(eta.r);
    const mpz_class &ar = eta.alpha.num[r];
    // The transposed update is (s_r·alpha.den − Σ s_k·a_k) over den·a_r, and the other entries are
    // scaled by a_r to share the new denominator.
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
    // With every entry 0, nothing was scaled and the vector stays as it was.
    if (!any)
        return;
    s.num[r] = std::move(sum);
    s.den *= ar;
    s.settleSign();
}

Scaled RationalSimplex::ftran(const Scaled &r) const
{
    Scaled z = m_factor->solve(r);
    for (const Eta &eta : m_etas) {
        applyEta(eta, z);
        // Reducing after each eta keeps the numbers from growing across the chain.
        z.reduce();
    }
    return z;
}

Scaled RationalSimplex::btran(Scaled s) const
{
    // Row vectors pass the etas in reverse order, the transpose of ftran's.
    for (auto it = m_etas.rbegin(); it != m_etas.rend(); ++it) {
        applyEtaToRow(*it, s);
        s.reduce();
    }
    return m_factor->solveTransposed(s);
}

void RationalSimplex::refactor()
{
    std::vector<int> dependent, uncovered;
    // A factor object shared with another holder is cloned first, so refactoring here leaves that
    // holder's factors untouched.
    if (m_factor.use_count() > 1)
        m_factor = std::make_shared<BasisFactors>(*m_factor);
    for (int round = 0; !m_factor->factor(m_p, m_basis, dependent, uncovered); ++round) {
        if (round > 0 || dependent.size() != uncovered.size())
            m_basis = m_p.startingBasis; // never met: unit columns are regular
        else {
            // On the first failure, each dependent row takes the starting-basis column of an
            // uncovered row.
            for (std::size_t k = 0; k < dependent.size(); ++k)
                m_basis[std::size_t(dependent[k])] = m_p.startingBasis[std::size_t(uncovered[k])];
        }
    }
    ++m_factorisations;
    // The version bump invalidates the cached prices; the etas and the basic values restart from
    // the new factors.
    ++m_version;
    m_etas.clear();
    m_isBasic.assign(std::size_t(m_p.n), 0);
    for (int b : m_basis)
        m_isBasic[std::size_t(b)] = 1;
    m_x = m_factor->solve(m_rhs);
}

} // namespace vexo::exact
