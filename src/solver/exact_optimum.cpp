#include "solver/exact_optimum.h"
#include "solver/exact_optimum_impl.h"

#include "solver/simplex_tableau.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

namespace vexo {

using namespace exact;

namespace {

// Σ number × value over the terms (a number, and the numerator of a value over `den`), over one
// common denominator: the least common multiple of the numbers' own times `den`. Not in lowest
// terms.
Fraction sumOver(const std::vector<std::pair<const mpq_class *, const mpz_class *>> &terms, const mpz_class &den)
{
    mpz_class common = 1, sum = 0, f;
    for (const auto &[a, x] : terms) {
        if (!mpz_divisible_p(common.get_mpz_t(), a->get_den_mpz_t()))
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), a->get_den_mpz_t());
    }
    for (const auto &[a, x] : terms) {
        mpz_divexact(f.get_mpz_t(), common.get_mpz_t(), a->get_den_mpz_t());
        f *= a->get_num();
        mpz_addmul(sum.get_mpz_t(), f.get_mpz_t(), x->get_mpz_t());
    }
    return Fraction(sum, common * den);
}

} // namespace

ExactOptimum::Impl::Impl(const ExactProgramme &e)
    : p(e)
    , guide(p)
    , real(static_cast<std::size_t>(p.n))
{
    real.num = p.cost;
}

void ExactOptimum::Impl::adopt(bool optimalBasis)
{
    s->keepGoing(always);
    valued = true;
    // In their smallest numbers: every figure below divides by these denominators.
    x = s->values();
    x.reduce();
    positionOf.assign(std::size_t(p.n), -1);
    for (std::size_t k = 0; k < s->basis().size(); ++k)
        positionOf[std::size_t(s->basis()[k])] = int(k);
    if (!optimalBasis)
        return;
    usable = true;
    y = s->pricesOf(real);
    y.reduce();
    const std::vector<int> &basis = s->basis();
    // How many basic columns have an entry in each row: a basic column alone in a row makes its
    // position's row of the inverse that row's unit over its entry, with no solve. It is kept as
    // the unit times the entry's sign, a multiple above 0 of it: the rows of the inverse are read
    // for signs, and for ratios in which their multiples cancel.
    std::vector<int> basicEntries(std::size_t(p.m), 0);
    for (int b : basis) {
        for (const Term &term : p.columns[std::size_t(b)])
            basicEntries[std::size_t(term.row)] += sgn(term.a) != 0 ? 1 : 0;
    }
    for (int k = 0; k < p.m; ++k) {
        if (sgn(s->values().num[std::size_t(k)]) != 0)
            continue;
        zero.push_back(k);
        std::optional<Scaled> &row = inverse.emplace_back();
        std::vector<int> &nonZero = inverseNonZero.emplace_back();
        for (const Term &term : p.columns[std::size_t(basis[std::size_t(k)])]) {
            if (sgn(term.a) != 0 && basicEntries[std::size_t(term.row)] == 1) {
                row.emplace(static_cast<std::size_t>(p.m));
                row->num[std::size_t(term.row)] = sgn(term.a);
                nonZero.push_back(term.row);
                break;
            }
        }
    }
}

Fraction ExactOptimum::Impl::weighted(const std::vector<std::pair<int, const mpq_class *>> &entries) const
{
    if (!valued)
        return Fraction();
    std::vector<std::pair<const mpq_class *, const mpz_class *>> terms;
    for (const auto &[j, a] : entries) {
        const int k = positionOf[std::size_t(j)];
        if (k >= 0 && sgn(x.num[std::size_t(k)]) != 0)
            terms.emplace_back(a, &x.num[std::size_t(k)]);
    }
    return sumOver(terms, x.den);
}

const Scaled &ExactOptimum::Impl::inverseRow(std::size_t z)
{
    std::optional<Scaled> &row = inverse[z];
    if (!row) {
        row = s->inverseRow(zero[z]);
        row->reduce();
        inverseNonZero[z] = nonZeroOf(*row);
    }
    return *row;
}

ExactOptimum::End ExactOptimum::Impl::moved(const RowEntries &d, int sign, const FaceBasis *&at, bool pivot,
                                            const std::vector<signed char> *screened)
{
    at = nullptr;
    mpz_class t;
    bool off = false;
    for (std::size_t z = 0; z < zero.size() && !off; ++z) {
        int moves = 0;
        if (screened != nullptr && z < screened->size() && (*screened)[z] != ExactOptimum::kUnknown) {
            const signed char told = (*screened)[z];
            moves = told < 0 ? -1 : told > 0 ? 1
                                             : 0;
        } else if (d.size() == 1) {
            moves = sgn(inverseRow(z).num[std::size_t(d.front().first)]) * sgn(*d.front().second) * sign;
        } else {
            const Scaled &row = inverseRow(z);
            t = 0;
            for (const auto &[i, v] : d) {
                const mpz_class &w = row.num[std::size_t(i)];
                if (sgn(w) != 0)
                    mpz_addmul(t.get_mpz_t(), w.get_mpz_t(), v->get_mpz_t());
            }
            moves = sgn(t) * sign;
        }
        off = moves < 0 || (moves > 0 && p.artificial[std::size_t(s->basis()[std::size_t(zero[z])])]);
    }
    if (!off)
        return End::Settled;
    if (!pivot)
        return End::Unsettled;
    return pivotOnZeroRows(d, sign, at);
}

Fraction ExactOptimum::Impl::pricesTimes(const FaceBasis *at, const RowEntries &w) const
{
    mpz_class t;
    const auto times = [&](const std::vector<mpz_class> &num) {
        t = 0;
        for (const auto &[i, v] : w) {
            const mpz_class &n = num[std::size_t(i)];
            if (sgn(n) != 0)
                mpz_addmul(t.get_mpz_t(), n.get_mpz_t(), v->get_mpz_t());
        }
    };
    // Summed over the product of the denominators: a greatest common divisor at each step took
    // longer than all the products. Only where the denominator has grown well past the prices' the
    // way starts from and the step's own is the sum brought to lowest terms, so that it does not
    // grow with every pivot of a long way.
    const FaceBasis *from = at;
    while (from != nullptr && from->prices == nullptr)
        from = from->parent;
    const Scaled &base = from != nullptr ? *from->prices : y;
    times(base.num);
    Fraction sum(t, base.den);
    mpz_class g;
    for (; at != nullptr && at->prices == nullptr && at->parent != nullptr; at = at->parent) {
        if (sgn(at->stepNum) == 0)
            continue;
        times(at->parent->rows[std::size_t(at->r)]->num);
        if (sgn(t) == 0)
            continue;
        t *= at->stepNum;
        sum.num *= at->stepDen;
        mpz_addmul(sum.num.get_mpz_t(), t.get_mpz_t(), sum.den.get_mpz_t());
        sum.den *= at->stepDen;
        if (mpz_size(sum.den.get_mpz_t()) > 2 * (mpz_size(base.den.get_mpz_t()) + mpz_size(at->stepDen.get_mpz_t())) + 2) {
            mpz_gcd(g.get_mpz_t(), sum.num.get_mpz_t(), sum.den.get_mpz_t());
            mpz_divexact(sum.num.get_mpz_t(), sum.num.get_mpz_t(), g.get_mpz_t());
            mpz_divexact(sum.den.get_mpz_t(), sum.den.get_mpz_t(), g.get_mpz_t());
        }
    }
    return Fraction(std::move(sum.num), std::move(sum.den)); // a step's denominator may be below 0
}

const Scaled &ExactOptimum::Impl::reducedCosts()
{
    if (!reduced) {
        Scaled &dc = reduced.emplace(static_cast<std::size_t>(p.n));
        dc.den = y.den * real.den;
        mpz_class t;
        for (int j = 0; j < p.n; ++j) {
            if (positionOf[std::size_t(j)] >= 0)
                continue;
            y.dot(p.columns[std::size_t(j)], t);
            mpz_class &d = dc.num[std::size_t(j)];
            mpz_mul(d.get_mpz_t(), real.num[std::size_t(j)].get_mpz_t(), y.den.get_mpz_t());
            mpz_submul(d.get_mpz_t(), t.get_mpz_t(), real.den.get_mpz_t());
        }
        dc.reduce();
    }
    return *reduced;
}

ExactOptimum::Impl::FaceBasis &ExactOptimum::Impl::faceRoot()
{
    if (!face) {
        face = std::make_unique<FaceBasis>();
        face->rows.resize(zero.size());
        face->nonZero.resize(zero.size());
        face->basic.resize(zero.size());
        for (std::size_t z = 0; z < zero.size(); ++z) {
            face->rows[z] = &inverseRow(z);
            face->nonZero[z] = &inverseNonZero[z];
            face->basic[z] = s->basis()[std::size_t(zero[z])];
        }
        face->isBasic.assign(std::size_t(p.n), 0);
        for (int b : s->basis())
            face->isBasic[std::size_t(b)] = 1;
        face->reduced = &reducedCosts();
        face->prices = &y;
        face->made = true;
    }
    return *face;
}

std::vector<int> ExactOptimum::Impl::nonZeroOf(const Scaled &row)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < row.num.size(); ++i) {
        if (sgn(row.num[i]) != 0)
            out.push_back(int(i));
    }
    return out;
}

void ExactOptimum::Impl::makeByRow()
{
    if (byRowStart.empty()) {
        byRowStart.assign(std::size_t(p.m) + 1, 0);
        for (const Term &term : p.columns.terms)
            byRowStart[std::size_t(term.row) + 1] += sgn(term.a) != 0 ? 1 : 0;
        for (std::size_t i = 0; i < std::size_t(p.m); ++i)
            byRowStart[i + 1] += byRowStart[i];
        byRow.resize(byRowStart.back());
        std::vector<std::size_t> next(byRowStart.begin(), byRowStart.end() - 1);
        for (int j = 0; j < p.n; ++j) {
            for (const Term &term : p.columns[std::size_t(j)]) {
                if (sgn(term.a) != 0)
                    byRow[next[std::size_t(term.row)]++] = {j, &term.a};
            }
        }
    }
}

const std::vector<mpz_class> &ExactOptimum::Impl::leavingRowTimesColumns(const FaceBasis &from, int r)
{
    makeByRow();
    const auto mayEnter = [&](int j) { return !from.isBasic[std::size_t(j)] && !p.artificial[std::size_t(j)]; };
    const Scaled &u = *from.rows[std::size_t(r)];
    // Only the numbers the last product set are other than 0: they are cleared, not every column.
    scratch.resize(std::size_t(p.n));
    for (int j : scratchSet)
        scratch[std::size_t(j)] = 0;
    scratchSet.clear();
    for (int i : *from.nonZero[std::size_t(r)]) {
        const mpz_class &w = u.num[std::size_t(i)];
        for (std::size_t k = byRowStart[std::size_t(i)]; k < byRowStart[std::size_t(i) + 1]; ++k) {
            const auto &[j, a] = byRow[k];
            if (mayEnter(j)) {
                mpz_addmul(scratch[std::size_t(j)].get_mpz_t(), w.get_mpz_t(), a->get_mpz_t());
                scratchSet.push_back(j);
            }
        }
    }
    scratch[std::size_t(from.basic[std::size_t(r)])] = u.den;
    scratchSet.push_back(from.basic[std::size_t(r)]);
    std::sort(scratchSet.begin(), scratchSet.end());
    scratchSet.erase(std::unique(scratchSet.begin(), scratchSet.end()), scratchSet.end());
    return scratch;
}

std::unique_ptr<ExactOptimum::Impl::FaceBasis> ExactOptimum::Impl::dualPivot(const FaceBasis &from, int r, int direction)
{
    const std::vector<mpz_class> &across = leavingRowTimesColumns(from, r);
    int e = -1;
    // Of the ratios d_j / |a_j|, compared by cross products where they stand (every |a_j| is a_j
    // times `direction`, which turns both sides alike).
    mpz_class left, right;
    // Only a column the product set may have a number other than 0 there (in their order).
    for (int j : scratchSet) {
        if (from.isBasic[std::size_t(j)] || p.artificial[std::size_t(j)])
            continue;
        const mpz_class &a = across[std::size_t(j)];
        if (sgn(a) * direction <= 0)
            continue;
        if (e >= 0) {
            mpz_mul(left.get_mpz_t(), from.reduced->num[std::size_t(j)].get_mpz_t(), across[std::size_t(e)].get_mpz_t());
            mpz_mul(right.get_mpz_t(), from.reduced->num[std::size_t(e)].get_mpz_t(), a.get_mpz_t());
            if (cmp(left, right) * direction >= 0)
                continue;
        }
        e = j;
    }
    if (e < 0)
        return nullptr;
    auto to = std::make_unique<FaceBasis>();
    to->parent = &from;
    to->r = r;
    to->entering = e;
    to->pivot = across[std::size_t(e)];
    // Each row times the entering column, over the row's numbers other than 0.
    enteringAt.resize(std::size_t(p.m), nullptr);
    for (const Term &term : p.columns[std::size_t(e)])
        enteringAt[std::size_t(term.row)] = &term.a;
    to->entries.resize(from.rows.size());
    for (std::size_t z = 0; z < from.rows.size(); ++z) {
        for (int i : *from.nonZero[z]) {
            if (const mpz_class *a = enteringAt[std::size_t(i)])
                mpz_addmul(to->entries[z].get_mpz_t(), from.rows[z]->num[std::size_t(i)].get_mpz_t(), a->get_mpz_t());
        }
    }
    for (const Term &term : p.columns[std::size_t(e)])
        enteringAt[std::size_t(term.row)] = nullptr;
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

void ExactOptimum::Impl::make(FaceBasis &at)
{
    if (at.made)
        return;
    const FaceBasis &from = *at.parent;
    const Scaled &u = *from.rows[std::size_t(at.r)];
    const mpz_class &pivot = at.pivot;
    at.rows = from.rows;
    at.nonZero = from.nonZero;
    for (std::size_t z = 0; z < from.rows.size(); ++z) {
        const mpz_class &entry = at.entries[z];
        if (int(z) == at.r || sgn(entry) == 0)
            continue;
        // Made afresh rather than copied: an entry at 0 then takes no memory.
        const Scaled &old = *from.rows[z];
        Scaled row(old.num.size());
        for (std::size_t i = 0; i < row.num.size(); ++i) {
            mpz_class &v = row.num[i];
            if (sgn(old.num[i]) != 0)
                mpz_mul(v.get_mpz_t(), old.num[i].get_mpz_t(), pivot.get_mpz_t());
            if (sgn(u.num[i]) != 0)
                mpz_submul(v.get_mpz_t(), entry.get_mpz_t(), u.num[i].get_mpz_t());
        }
        row.den = old.den * pivot;
        row.settleSign();
        row.reduce();
        at.keepRow(z, std::move(row));
    }
    Scaled leaving(u.num.size());
    for (std::size_t i = 0; i < u.num.size(); ++i) {
        if (sgn(u.num[i]) != 0)
            leaving.num[i] = u.num[i];
    }
    leaving.den = pivot;
    leaving.settleSign();
    leaving.reduce();
    at.keepRow(std::size_t(at.r), std::move(leaving));
    at.reduced = from.reduced;
    const mpz_class &de = from.reduced->num[std::size_t(at.entering)];
    if (sgn(de) != 0) {
        const std::vector<mpz_class> &across = leavingRowTimesColumns(from, at.r);
        const int left = from.basic[std::size_t(at.r)];
        Scaled next(from.reduced->num.size());
        for (int j = 0; j < p.n; ++j) {
            const bool moves = j == left || (!from.isBasic[std::size_t(j)] && !p.artificial[std::size_t(j)]);
            mpz_class &v = next.num[std::size_t(j)];
            const mpz_class &d = from.reduced->num[std::size_t(j)];
            if (sgn(d) != 0)
                mpz_mul(v.get_mpz_t(), d.get_mpz_t(), pivot.get_mpz_t());
            if (moves && sgn(across[std::size_t(j)]) != 0)
                mpz_submul(v.get_mpz_t(), de.get_mpz_t(), across[std::size_t(j)].get_mpz_t());
        }
        next.num[std::size_t(at.entering)] = 0;
        next.den = from.reduced->den * pivot;
        next.settleSign();
        next.reduce();
        at.reduced = at.keep(std::move(next));
    }
    at.made = true;
}

void ExactOptimum::Impl::moveSigns(const FaceBasis &at, const RowEntries &d, int sign, std::vector<int> &signs)
{
    // A row times the move, over the shorter of the row's numbers other than 0 (most rows here have
    // one or two) and the move's entries (a row's unit move reads one number): the sum is the same.
    const auto times = [&](const Scaled &row, const std::vector<int> &nonZero, mpz_class &out) {
        out = 0;
        if (d.size() > 1 && nonZero.size() < d.size()) {
            for (int i : nonZero) {
                if (const mpz_class *v = moveAt[std::size_t(i)])
                    mpz_addmul(out.get_mpz_t(), row.num[std::size_t(i)].get_mpz_t(), v->get_mpz_t());
            }
            return;
        }
        for (const auto &[i, v] : d) {
            const mpz_class &w = row.num[std::size_t(i)];
            if (sgn(w) != 0)
                mpz_addmul(out.get_mpz_t(), w.get_mpz_t(), v->get_mpz_t());
        }
    };
    const std::size_t zeros = at.basic.size();
    signs.assign(zeros, 0);
    mpz_class t, ud;
    if (at.made) {
        for (std::size_t z = 0; z < zeros; ++z) {
            times(*at.rows[z], *at.nonZero[z], t);
            signs[z] = sgn(t) * sign;
        }
        return;
    }
    const FaceBasis &from = *at.parent;
    const int pivotSign = sgn(at.pivot);
    times(*from.rows[std::size_t(at.r)], *from.nonZero[std::size_t(at.r)], ud);
    for (std::size_t z = 0; z < zeros; ++z) {
        if (int(z) == at.r) {
            signs[z] = sgn(ud) * pivotSign * sign;
            continue;
        }
        // (row.num d pivot - entry u.num d) over row.den pivot, row.den above 0: the sign of
        // row.num d alone where the second term is 0.
        times(*from.rows[z], *from.nonZero[z], t);
        if (sgn(at.entries[z]) == 0 || sgn(ud) == 0) {
            signs[z] = sgn(t) * sign;
            continue;
        }
        t *= at.pivot;
        mpz_submul(t.get_mpz_t(), at.entries[z].get_mpz_t(), ud.get_mpz_t());
        signs[z] = sgn(t) * pivotSign * sign;
    }
}

ExactOptimum::End ExactOptimum::Impl::pivotOnZeroRows(const RowEntries &d, int sign, const FaceBasis *&settled)
{
    checkStop();
    // The move set out by row for moveSigns, taken away again after.
    moveAt.resize(std::size_t(p.m), nullptr);
    for (const auto &[i, v] : d)
        moveAt[std::size_t(i)] = v;
    End end = End::Unsettled;
    try {
        end = walk(d, sign, settled);
    } catch (const Stopped &) {
        for (const auto &entry : d)
            moveAt[std::size_t(entry.first)] = nullptr;
        throw;
    }
    for (const auto &entry : d)
        moveAt[std::size_t(entry.first)] = nullptr;
    return end;
}

ExactOptimum::End ExactOptimum::Impl::walk(const RowEntries &d, int sign, const FaceBasis *&settled)
{
    // A row an earlier move proved to leave no formula may prove this one's too.
    if (rayProves(d, sign))
        return End::NoFormula;
    // A basis an earlier walk ended on may settle this move.
    if (const FaceBasis *at = settledByKept(d, sign)) {
        settled = at;
        return End::Settled;
    }
    // A walk of a pivot or two is made exactly at once, sharing its pivots with the other moves. A
    // second pivot makes the rows of the inverse at the first one's basis in rationals; once the
    // walks in floating point have their numbers (the first longer walk makes them), a walk there
    // and one exact step cost less, and only the first pivot is tried exactly.
    const long shortWalk = floating ? 1 : 2;
    const End shortEnd = pivotAlong(d, sign, settled, &faceRoot(), shortWalk);
    if (shortEnd != End::Unsettled)
        return shortEnd;
    // A longer one is walked in floating point to where the pivots end; one exact step takes the
    // optimal basis there, whose prices are the figure where the move keeps it optimal. Otherwise
    // the exact pivots go on from it.
    FaceBasis *start = &faceRoot();
    int stuck = -1;
    if (const std::optional<std::vector<int>> target = floatWalk(d, sign, stuck)) {
        // Where it found no column to enter, the exact row there may prove that no formula meets
        // the move; that wants the block alone, not the prices.
        if (stuck >= 0) {
            if (Jump *block = blockTo(*target)) {
                std::vector<mpz_class> row;
                if (leavesNoFormula(*block, std::size_t(stuck), d, sign, row)) {
                    keepRay(std::move(row), d, sign);
                    return End::NoFormula;
                }
            }
        }
        if (Jump *jump = jumpTo(*target)) {
            keepBasis(*jump);
            if (settlesAt(*jump, d, sign)) {
                settled = jump->basis.get();
                return End::Settled;
            }
            if (!jump->basis->made) {
                if (std::unique_ptr<FaceBasis> full = fullJump(*target))
                    jump->basis = std::move(full);
            }
            if (jump->basis->made)
                start = jump->basis.get();
        }
    }
    return pivotAlong(d, sign, settled, start, -1);
}

void ExactOptimum::Impl::checkStop() const
{
    if (keepGoing && !keepGoing())
        throw Stopped{};
}

bool ExactOptimum::Impl::rayProves(const RowEntries &d, int sign) const
{
    mpz_class t;
    for (const std::vector<std::pair<int, mpz_class>> &ray : rays) {
        t = 0;
        // The ray's numbers are in row order; the move has few entries.
        for (const auto &[i, a] : d) {
            const auto v = std::lower_bound(ray.begin(), ray.end(), i, [](const auto &entry, int row) { return entry.first < row; });
            if (v != ray.end() && v->first == i)
                mpz_addmul(t.get_mpz_t(), v->second.get_mpz_t(), a->get_mpz_t());
        }
        if (sgn(t) * sign > 0)
            return true;
    }
    return false;
}

void ExactOptimum::Impl::keepRay(std::vector<mpz_class> u, const RowEntries &d, int sign)
{
    mpz_class t = 0;
    for (const auto &[i, v] : d)
        mpz_addmul(t.get_mpz_t(), u[std::size_t(i)].get_mpz_t(), v->get_mpz_t());
    const int moves = sgn(t) * sign;
    std::vector<std::pair<int, mpz_class>> &ray = rays.emplace_back();
    for (std::size_t i = 0; i < u.size(); ++i) {
        if (sgn(u[i]) != 0)
            ray.emplace_back(int(i), moves < 0 ? mpz_class(-u[i]) : std::move(u[i]));
    }
}

void ExactOptimum::Impl::keepBasis(Jump &jump)
{
    const auto found = std::find_if(kept.begin(), kept.end(), [&jump](const KeptBasis &k) { return k.jump == &jump; });
    if (found != kept.end())
        return;
    const auto m = std::size_t(p.m);
    const std::size_t zeros = zero.size();
    const std::vector<double> &rows = floatFace().walkRows;
    KeptBasis basis;
    basis.jump = &jump;
    basis.top.assign(zeros, 0.0);
    basis.start.assign(m + 1, 0);
    for (std::size_t z = 0; z < zeros; ++z) {
        for (std::size_t i = 0; i < m; ++i) {
            const double v = rows[z * m + i];
            if (v != 0.0) {
                ++basis.start[i + 1];
                basis.top[z] = std::max(basis.top[z], std::fabs(v));
            }
        }
    }
    for (std::size_t i = 0; i < m; ++i)
        basis.start[i + 1] += basis.start[i];
    basis.at.resize(basis.start[m]);
    std::vector<std::size_t> next(basis.start.begin(), basis.start.end() - 1);
    for (std::size_t z = 0; z < zeros; ++z) {
        for (std::size_t i = 0; i < m; ++i) {
            const double v = rows[z * m + i];
            if (v != 0.0)
                basis.at[next[i]++] = {z, v};
        }
    }
    keptNumbers += basis.at.size();
    while (!kept.empty() && keptNumbers > kKeptNumbers) {
        keptNumbers -= kept.back().at.size();
        kept.pop_back();
    }
    kept.insert(kept.begin(), std::move(basis));
}

const ExactOptimum::Impl::FaceBasis *ExactOptimum::Impl::settledByKept(const RowEntries &d, int sign)
{
    if (kept.empty())
        return nullptr;
    const FloatFace &f = floatFace();
    const std::vector<std::pair<std::size_t, double>> move = floatMove(f, d, sign);
    // A sum within this part of its row's largest number times the move's may be 0 (a number the
    // walk's rounding left where the exact one is 0 among them): settlesAt tells.
    constexpr double kTie = 1e-9;
    double size = 0.0;
    for (const auto &entry : move)
        size += std::fabs(entry.second);
    keptSum.assign(zero.size(), 0.0);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const KeptBasis &basis = kept[k];
        // A position the move reaches in no row sums to 0: it stays on its bound.
        keptTouched.clear();
        for (const auto &[i, v] : move) {
            for (std::size_t e = basis.start[i]; e < basis.start[i + 1]; ++e) {
                const auto &[z, a] = basis.at[e];
                if (keptSum[z] == 0.0)
                    keptTouched.push_back(z);
                keptSum[z] += a * v;
            }
        }
        bool settles = true;
        for (std::size_t z : keptTouched) {
            const double sum = keptSum[z];
            keptSum[z] = 0.0;
            if (!settles || std::fabs(sum) <= kTie * basis.top[z] * size)
                continue;
            settles = sum > 0.0 && !p.artificial[std::size_t(basis.jump->basis->basic[z])];
        }
        if (!settles)
            continue;
        checkStop();
        Jump *jump = basis.jump;
        if (!settlesAt(*jump, d, sign))
            continue;
        std::rotate(kept.begin(), kept.begin() + std::ptrdiff_t(k), kept.begin() + std::ptrdiff_t(k) + 1);
        return jump->basis.get();
    }
    return nullptr;
}

std::vector<mpz_class> ExactOptimum::Impl::jumpRow(const Jump &jump, std::size_t z)
{
    const FaceBasis &root = faceRoot();
    const std::size_t l = jump.changed.size();
    // With x / det = (the block transposed)^-1 times e_b (z the changed position b) or times z's
    // numbers in the entering columns (det the solve's denominator, not 0): Σ_a x_a × (changed row
    // a's numerators), or det × z's numerators less that; times det's sign.
    std::vector<mpz_class> rhs(l), x;
    const auto at = std::find(jump.changed.begin(), jump.changed.end(), z);
    const bool changed = at != jump.changed.end();
    if (changed) {
        rhs[std::size_t(at - jump.changed.begin())] = 1;
    } else {
        enteringAt.resize(std::size_t(p.m), nullptr);
        for (std::size_t b = 0; b < l; ++b) {
            const std::span<const Term> column = p.columns[std::size_t(jump.basis->basic[jump.changed[b]])];
            for (const Term &term : column)
                enteringAt[std::size_t(term.row)] = &term.a;
            rowTimesEntering(z, rhs[b]);
            for (const Term &term : column)
                enteringAt[std::size_t(term.row)] = nullptr;
        }
    }
    mpz_class det;
    jump.block.solve(std::move(rhs), x, det, true);
    std::vector<mpz_class> u(std::size_t(p.m));
    if (!changed) {
        const Scaled &own = *root.rows[z];
        for (int i : *root.nonZero[z])
            mpz_mul(u[std::size_t(i)].get_mpz_t(), own.num[std::size_t(i)].get_mpz_t(), det.get_mpz_t());
    }
    for (std::size_t a = 0; a < l; ++a) {
        if (sgn(x[a]) == 0)
            continue;
        const Scaled &row = *root.rows[jump.changed[a]];
        for (int i : *root.nonZero[jump.changed[a]]) {
            if (changed)
                mpz_addmul(u[std::size_t(i)].get_mpz_t(), x[a].get_mpz_t(), row.num[std::size_t(i)].get_mpz_t());
            else
                mpz_submul(u[std::size_t(i)].get_mpz_t(), x[a].get_mpz_t(), row.num[std::size_t(i)].get_mpz_t());
        }
    }
    if (sgn(det) < 0) {
        for (mpz_class &v : u)
            v = -v;
    }
    return u;
}

ExactOptimum::End ExactOptimum::Impl::pivotAlong(const RowEntries &d, int sign, const FaceBasis *&settled, FaceBasis *at,
                                                 long most)
{
    std::vector<int> signs;
    for (long taken = 0;; ++taken) {
        // The position whose value the move takes off its bound, the least basic column's first.
        moveSigns(*at, d, sign, signs);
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
        checkStop();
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

namespace {

// Calls `visit` with each place both sets of `words` bits hold (`b` nil: each `a` holds), in order.
template<class Visit>
void eachPlace(const std::uint64_t *a, const std::uint64_t *b, std::size_t words, Visit &&visit)
{
    for (std::size_t k = 0; k < words; ++k) {
        for (std::uint64_t bits = b ? a[k] & b[k] : a[k]; bits != 0; bits &= bits - 1)
            visit(k * 64 + std::size_t(std::countr_zero(bits)));
    }
}

} // namespace

FloatFace &ExactOptimum::Impl::floatFace()
{
    if (floating)
        return *floating;
    FloatFace &f = floating.emplace();
    FaceBasis &root = faceRoot();
    makeByRow();
    const auto m = std::size_t(p.m);
    const auto n = std::size_t(p.n);
    const auto finite = [&f](double v) {
        f.finite = f.finite && std::isfinite(v);
        return v;
    };
    // Each row of the programme over a power of two near its largest entry.
    f.shift.assign(m, 0);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t k = byRowStart[i]; k < byRowStart[i + 1]; ++k)
            f.shift[i] = std::max(f.shift[i], long(mpz_sizeinbase(byRow[k].second->get_mpz_t(), 2)));
    }
    const auto scaled = [](const mpz_class &v, long by) {
        long e = 0;
        const double d = mpz_get_d_2exp(&e, v.get_mpz_t());
        return std::ldexp(d, int(std::clamp(e - by, -2000L, 2000L)));
    };
    f.byRow.resize(byRow.size());
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t k = byRowStart[i]; k < byRowStart[i + 1]; ++k)
            f.byRow[k] = finite(scaled(*byRow[k].second, f.shift[i]));
    }
    f.columns.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        for (const Term &term : p.columns[j]) {
            if (sgn(term.a) != 0)
                f.columns[j].emplace_back(term.row, finite(scaled(term.a, f.shift[std::size_t(term.row)])));
        }
    }
    // A row of the inverse times a positive number is as good: each over its own largest number.
    f.rows.assign(zero.size() * m, 0.0);
    for (std::size_t z = 0; z < zero.size(); ++z) {
        const Scaled &row = *root.rows[z];
        long top = 0;
        for (int i : *root.nonZero[z])
            top = std::max(top, long(mpz_sizeinbase(row.num[std::size_t(i)].get_mpz_t(), 2)));
        for (int i : *root.nonZero[z])
            f.rows[z * m + std::size_t(i)] = finite(scaled(row.num[std::size_t(i)], top - f.shift[std::size_t(i)]));
    }
    f.words = (m + 63) / 64;
    f.norm.assign(zero.size(), 0.0);
    f.rootPlaces.assign(zero.size() * f.words, 0);
    for (std::size_t z = 0; z < zero.size(); ++z) {
        for (int i : *root.nonZero[z]) {
            f.norm[z] += f.rows[z * m + std::size_t(i)] * f.rows[z * m + std::size_t(i)];
            f.rootPlaces[z * f.words + std::size_t(i) / 64] |= std::uint64_t(1) << (std::size_t(i) % 64);
        }
    }
    f.columnPlaces.assign(n * f.words, 0);
    for (std::size_t j = 0; j < n; ++j) {
        for (const auto &entry : f.columns[j])
            f.columnPlaces[j * f.words + std::size_t(entry.first) / 64] |= std::uint64_t(1) << (std::size_t(entry.first) % 64);
    }
    const Scaled &dc = *root.reduced;
    long top = 0;
    for (const mpz_class &v : dc.num)
        top = std::max(top, long(mpz_sizeinbase(v.get_mpz_t(), 2)));
    f.reduced.resize(n);
    for (std::size_t j = 0; j < n; ++j)
        f.reduced[j] = sgn(dc.num[j]) == 0 ? 0.0 : finite(scaled(dc.num[j], top));
    return f;
}

std::vector<std::pair<std::size_t, double>> ExactOptimum::Impl::floatMove(const FloatFace &f, const RowEntries &d, int sign)
{
    std::vector<std::pair<std::size_t, double>> move;
    for (const auto &[i, v] : d) {
        long e = 0;
        const double x = mpz_get_d_2exp(&e, v->get_mpz_t());
        move.emplace_back(std::size_t(i), std::ldexp(x, int(std::clamp(e - f.shift[std::size_t(i)], -2000L, 2000L))) * sign);
    }
    return move;
}

std::optional<std::vector<int>> ExactOptimum::Impl::floatWalk(const RowEntries &d, int sign, int &stuck)
{
    stuck = -1;
    FloatFace &f = floatFace();
    if (!f.finite)
        return std::nullopt;
    const FaceBasis &root = faceRoot();
    const auto m = std::size_t(p.m);
    const auto n = std::size_t(p.n);
    const std::size_t zeros = zero.size();
    std::vector<double> &rows = f.walkRows;
    std::vector<double> &norm = f.walkNorm;
    std::vector<double> &reduced = f.walkReduced;
    std::vector<int> &basic = f.walkBasic;
    std::vector<char> &out = f.walkOut;
    const std::size_t words = f.words;
    // The optimal basis's rows, reduced costs and basic columns where the last walk changed them.
    const auto rootRow = [&](std::size_t z) {
        std::uint64_t *at = &f.places[z * words];
        eachPlace(at, nullptr, words, [&](std::size_t i) { rows[z * m + i] = 0.0; });
        std::copy_n(&f.rootPlaces[z * words], words, at);
        eachPlace(at, nullptr, words, [&](std::size_t i) { rows[z * m + i] = f.rows[z * m + i]; });
        norm[z] = f.norm[z];
    };
    if (!f.walked) {
        f.walked = true;
        rows = f.rows;
        f.places = f.rootPlaces;
        norm = f.norm;
        f.movePlaces.assign(words, 0);
        reduced = f.reduced;
        basic = root.basic;
        out = root.isBasic;
        for (std::size_t j = 0; j < n; ++j)
            out[j] = char(out[j] || p.artificial[j]);
        f.rowChanged.assign(zeros, 0);
        f.columnChanged.assign(n, 0);
        f.across.assign(n, 0.0);
        f.size.assign(n, 0.0);
        f.entering.assign(m, 0.0);
        f.moveAt.assign(m, 0.0);
        f.moved.assign(zeros, 0.0);
    } else {
        for (int j : f.changedColumns) {
            reduced[std::size_t(j)] = f.reduced[std::size_t(j)];
            f.columnChanged[std::size_t(j)] = 0;
        }
        for (int z : f.changedRows) {
            rootRow(std::size_t(z));
            const auto j = std::size_t(basic[std::size_t(z)]);
            out[j] = char(p.artificial[j]);
            f.rowChanged[std::size_t(z)] = 0;
        }
        for (int z : f.changedRows) {
            basic[std::size_t(z)] = root.basic[std::size_t(z)];
            out[std::size_t(basic[std::size_t(z)])] = 1;
        }
        for (const auto &entry : f.move)
            f.moveAt[entry.first] = 0.0;
        std::fill(f.movePlaces.begin(), f.movePlaces.end(), 0);
    }
    f.changedRows.clear();
    f.changedColumns.clear();
    const auto changeRow = [&](std::size_t z) {
        if (!f.rowChanged[z]) {
            f.rowChanged[z] = 1;
            f.changedRows.push_back(int(z));
        }
    };
    const auto changeColumn = [&](int j) {
        if (!f.columnChanged[std::size_t(j)]) {
            f.columnChanged[std::size_t(j)] = 1;
            f.changedColumns.push_back(j);
        }
    };
    std::vector<std::pair<std::size_t, double>> &move = f.move;
    move = floatMove(f, d, sign);
    for (const auto &[i, v] : move) {
        f.moveAt[i] += v;
        f.movePlaces[i / 64] |= std::uint64_t(1) << (i % 64);
    }
    // Below these parts of the sums' magnitudes a number counts as 0; a reduced cost below this part
    // of the largest is 0.
    constexpr double kTie = 1e-9;
    constexpr double kZeroCost = 1e-11;
    // A row times the move, over the places both hold; 0 where it is 0 within the tolerance.
    std::vector<double> &moved = f.moved;
    const auto rowTimesMove = [&](std::size_t z) {
        const double *row = &rows[z * m];
        double sum = 0.0, magnitude = 0.0;
        eachPlace(&f.places[z * words], f.movePlaces.data(), words, [&](std::size_t i) {
            const double t = row[i] * f.moveAt[i];
            sum += t;
            magnitude += std::fabs(t);
        });
        moved[z] = std::fabs(sum) <= kTie * magnitude ? 0.0 : sum;
    };
    for (std::size_t z = 0; z < zeros; ++z)
        rowTimesMove(z);
    std::vector<double> &across = f.across;
    std::vector<double> &size = f.size;
    std::vector<int> &touched = f.touched;
    std::vector<std::size_t> &where = f.where;
    // After this many pivots in a row that leave the reduced costs as they were, the least basic
    // column leaves until one does not.
    const auto stall = long(zeros);
    long still = 0;
    // A position whose basic column the walk already changed counts this many times over: each
    // position the walk takes off the optimal basis's column grows the block of the exact step
    // (jumpTo) by one.
    constexpr double kChanged = 4.0;
    const long cap = 20L * (p.m + p.n) + 100;
    for (long taken = 0;; ++taken) {
        // The position whose value the move takes off its bound: the one whose move is largest for
        // its row's length (a changed one's weighed up), or the least basic column's after a stall.
        const bool bland = still >= stall;
        int r = -1;
        double score = 0.0;
        for (std::size_t z = 0; z < zeros; ++z) {
            const double s = moved[z];
            if (!(s < 0.0 || (s > 0.0 && p.artificial[std::size_t(basic[z])])))
                continue;
            if (bland) {
                if (r < 0 || basic[z] < basic[std::size_t(r)])
                    r = int(z);
                continue;
            }
            const double by = s * s / std::max(norm[z], 1e-300) * (basic[z] != root.basic[z] ? kChanged : 1.0);
            if (r < 0 || by > score) {
                r = int(z);
                score = by;
            }
        }
        if (r < 0)
            return basic;
        if (taken == cap)
            return std::nullopt;
        const auto rr = std::size_t(r);
        const int direction = moved[rr] < 0.0 ? -1 : 1;
        // The leaving row times every column that may enter, over where that row is not 0.
        double *ur = &rows[rr * m];
        touched.clear();
        where.clear();
        std::uint64_t *leaving = &f.places[rr * words];
        eachPlace(leaving, nullptr, words, [&](std::size_t i) {
            if (ur[i] != 0.0)
                where.push_back(i);
        });
        for (std::size_t i : where) {
            for (std::size_t k = byRowStart[i]; k < byRowStart[i + 1]; ++k) {
                const auto j = std::size_t(byRow[k].first);
                if (out[j])
                    continue;
                if (size[j] == 0.0)
                    touched.push_back(int(j));
                const double t = ur[i] * f.byRow[k];
                across[j] += t;
                size[j] += std::fabs(t) + 1e-300;
            }
        }
        // Of the columns whose entry takes the value back, the least reduced cost per unit of it
        // enters, the least column of equals.
        const auto ratio = [&](int j) {
            const double a = across[std::size_t(j)];
            if (std::fabs(a) <= kTie * size[std::size_t(j)] || a * direction <= 0.0)
                return std::numeric_limits<double>::infinity();
            const double c = reduced[std::size_t(j)];
            return c <= kZeroCost ? 0.0 : c / std::fabs(a);
        };
        double best = std::numeric_limits<double>::infinity();
        for (int j : touched)
            best = std::min(best, ratio(j));
        int e = -1;
        if (std::isfinite(best)) {
            for (int j : touched) {
                if ((e < 0 || j < e) && ratio(j) <= best * (1.0 + kTie))
                    e = j;
            }
        }
        if (e < 0) {
            for (int j : touched) {
                across[std::size_t(j)] = 0.0;
                size[std::size_t(j)] = 0.0;
            }
            stuck = r; // no column enters: no formula that way, which the exact row there tells
            return basic;
        }
        still = best > 0.0 ? 0 : still + 1;
        const double pivot = across[std::size_t(e)];
        const double step = reduced[std::size_t(e)] / pivot;
        for (int j : touched) {
            reduced[std::size_t(j)] -= step * across[std::size_t(j)];
            changeColumn(j);
        }
        // The leaving column's number in its own row: 1 times the row's scale.
        const int left = basic[rr];
        double own = 0.0;
        for (const auto &[i, a] : f.columns[std::size_t(left)])
            own += ur[std::size_t(i)] * a;
        reduced[std::size_t(left)] = -step * own;
        reduced[std::size_t(e)] = 0.0;
        changeColumn(left);
        for (int j : touched) {
            across[std::size_t(j)] = 0.0;
            size[std::size_t(j)] = 0.0;
        }
        // The leaving row over the pivot, the others less their number in the entering column times
        // it, over where the leaving row is not 0; each row's number in that column over the places
        // both hold.
        for (std::size_t i : where)
            ur[i] /= pivot;
        const std::vector<std::pair<int, double>> &column = f.columns[std::size_t(e)];
        for (const auto &[i, a] : column)
            f.entering[std::size_t(i)] = a;
        const std::uint64_t *enteringPlaces = &f.columnPlaces[std::size_t(e) * words];
        for (std::size_t z = 0; z < zeros; ++z) {
            if (z == rr)
                continue;
            double *uz = &rows[z * m];
            std::uint64_t *at = &f.places[z * words];
            double w = 0.0;
            eachPlace(at, enteringPlaces, words, [&](std::size_t i) { w += uz[i] * f.entering[i]; });
            if (w == 0.0)
                continue;
            for (std::size_t k = 0; k < words; ++k)
                at[k] |= leaving[k];
            // Its sum of squares changes where the row does.
            double grown = 0.0;
            for (std::size_t i : where) {
                const double was = uz[i];
                uz[i] -= w * ur[i];
                grown += (uz[i] - was) * (uz[i] + was);
            }
            norm[z] += grown;
            rowTimesMove(z);
            changeRow(z);
        }
        for (const auto &entry : column)
            f.entering[std::size_t(entry.first)] = 0.0;
        norm[rr] /= pivot * pivot;
        rowTimesMove(rr);
        changeRow(rr);
        basic[rr] = e;
        out[std::size_t(left)] = char(p.artificial[std::size_t(left)]);
        out[std::size_t(e)] = 1;
    }
}

namespace {

// Rationals over their least common denominator.
Scaled overOneDenominator(const std::vector<mpq_class> &v)
{
    Scaled out(v.size());
    for (const mpq_class &q : v) {
        if (sgn(q) != 0 && !mpz_divisible_p(out.den.get_mpz_t(), q.get_den_mpz_t()))
            mpz_lcm(out.den.get_mpz_t(), out.den.get_mpz_t(), q.get_den_mpz_t());
    }
    mpz_class f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (sgn(v[i]) == 0)
            continue;
        mpz_divexact(f.get_mpz_t(), out.den.get_mpz_t(), v[i].get_den_mpz_t());
        mpz_mul(out.num[i].get_mpz_t(), f.get_mpz_t(), v[i].get_num_mpz_t());
    }
    out.reduce();
    return out;
}

} // namespace

std::unique_ptr<ExactOptimum::Impl::FaceBasis> ExactOptimum::Impl::basisWith(const FaceBasis &root,
                                                                           const std::vector<int> &target)
{
    auto to = std::make_unique<FaceBasis>();
    to->basic = target;
    to->isBasic = root.isBasic;
    for (std::size_t z = 0; z < target.size(); ++z)
        to->isBasic[std::size_t(root.basic[z])] = 0;
    for (int b : target)
        to->isBasic[std::size_t(b)] = 1;
    return to;
}

ExactOptimum::Impl::Jump *ExactOptimum::Impl::blockTo(const std::vector<int> &target)
{
    FaceBasis &root = faceRoot();
    if (target == root.basic)
        return nullptr;
    const auto found = jumps.find(target);
    if (found != jumps.end())
        return found->second.get();
    std::unique_ptr<Jump> &slot = jumps[target];
    auto jump = std::make_unique<Jump>();
    const std::size_t zeros = zero.size();
    for (std::size_t z = 0; z < zeros; ++z) {
        if (target[z] != root.basic[z])
            jump->changed.push_back(z);
    }
    const std::vector<std::size_t> &changed = jump->changed;
    const std::size_t l = changed.size();
    // The block: the changed positions' rows' numerators times each entering column, factorized.
    // (Over each row's numbers other than 0, most rows here having one or two.) The other
    // positions' rows times those columns are not made: settlesAt and leavesNoFormula read them as
    // a row times a sum of the columns, or take the few they want.
    Bareiss &block = jump->block;
    block.reset(int(l));
    enteringAt.resize(std::size_t(p.m), nullptr);
    for (std::size_t b = 0; b < l; ++b) {
        const std::span<const Term> column = p.columns[std::size_t(target[changed[b]])];
        for (const Term &term : column)
            enteringAt[std::size_t(term.row)] = &term.a;
        for (std::size_t a = 0; a < l; ++a)
            rowTimesEntering(changed[a], block.at(int(a), int(b)));
        for (const Term &term : column)
            enteringAt[std::size_t(term.row)] = nullptr;
    }
    if (!block.eliminate(true))
        return nullptr; // not a basis
    jump->basis = basisWith(root, target);
    slot = std::move(jump);
    return slot.get();
}

ExactOptimum::Impl::Jump *ExactOptimum::Impl::jumpTo(const std::vector<int> &target)
{
    Jump *jump = blockTo(target);
    if (jump == nullptr || jump->priced)
        return jump != nullptr && jump->optimal ? jump : nullptr;
    jump->priced = true;
    const FaceBasis &root = faceRoot();
    const std::vector<std::size_t> &changed = jump->changed;
    const std::size_t l = changed.size();
    // The prices: y + Σ_a λ_a u_a, λ the entering columns' reduced costs times the block's inverse:
    // with x / det = (the block transposed)^-1 times their numerators (det the solve's denominator,
    // not 0), λ_a u_a = x_a × (row a's numerators) / (det × the reduced costs' denominator).
    const Scaled &dc = *root.reduced;
    std::vector<mpz_class> rhs(l), x;
    for (std::size_t b = 0; b < l; ++b)
        rhs[b] = dc.num[std::size_t(target[changed[b]])];
    mpz_class det;
    jump->block.solve(std::move(rhs), x, det, true);
    const auto m = std::size_t(p.m);
    std::vector<mpz_class> delta(m);
    for (std::size_t a = 0; a < l; ++a) {
        if (sgn(x[a]) == 0)
            continue;
        const Scaled &row = *root.rows[changed[a]];
        for (int i : *root.nonZero[changed[a]])
            mpz_addmul(delta[std::size_t(i)].get_mpz_t(), x[a].get_mpz_t(), row.num[std::size_t(i)].get_mpz_t());
    }
    const int detSign = sgn(det);
    FaceBasis &to = *jump->basis;
    // Every column that may enter keeps a reduced cost at or above 0: (dc_j × det - delta · a_j)
    // over det × dc.den.
    mpz_class t;
    for (int j = 0; j < p.n; ++j) {
        if (to.isBasic[std::size_t(j)] || p.artificial[std::size_t(j)])
            continue;
        mpz_mul(t.get_mpz_t(), dc.num[std::size_t(j)].get_mpz_t(), det.get_mpz_t());
        for (const Term &term : p.columns[std::size_t(j)]) {
            const mpz_class &v = delta[std::size_t(term.row)];
            if (sgn(v) != 0)
                mpz_submul(t.get_mpz_t(), v.get_mpz_t(), term.a.get_mpz_t());
        }
        if (sgn(t) * detSign < 0)
            return nullptr; // these prices are not optimal
    }
    Scaled prices(m);
    const mpz_class scale = det * dc.den;
    for (std::size_t i = 0; i < m; ++i) {
        mpz_mul(prices.num[i].get_mpz_t(), y.num[i].get_mpz_t(), scale.get_mpz_t());
        if (sgn(delta[i]) != 0)
            mpz_addmul(prices.num[i].get_mpz_t(), delta[i].get_mpz_t(), y.den.get_mpz_t());
    }
    prices.den = y.den * scale;
    prices.settleSign();
    prices.reduce();
    to.prices = to.keep(std::move(prices));
    jump->optimal = true;
    return jump;
}

void ExactOptimum::Impl::rowTimesEntering(std::size_t z, mpz_class &out) const
{
    const Scaled &row = *face->rows[z];
    out = 0;
    for (int i : *face->nonZero[z]) {
        if (const mpz_class *a = enteringAt[std::size_t(i)])
            mpz_addmul(out.get_mpz_t(), row.num[std::size_t(i)].get_mpz_t(), a->get_mpz_t());
    }
}

bool ExactOptimum::Impl::settlesAt(const Jump &jump, const RowEntries &d, int sign)
{
    const FaceBasis &root = faceRoot();
    const std::size_t zeros = zero.size();
    const std::size_t l = jump.changed.size();
    // The changed positions' rows' numerators times the move.
    std::vector<mpz_class> rhs(l), x;
    for (std::size_t a = 0; a < l; ++a) {
        const Scaled &row = *root.rows[jump.changed[a]];
        for (const auto &[i, v] : d) {
            const mpz_class &u = row.num[std::size_t(i)];
            if (sgn(u) != 0)
                mpz_addmul(rhs[a].get_mpz_t(), u.get_mpz_t(), v->get_mpz_t());
        }
    }
    mpz_class det;
    jump.block.solve(std::move(rhs), x, det, false);
    // The move of the value at a changed position is x_b / det; elsewhere its row's numerators
    // times (det × the move less Σ_b x_b × entering column b), over det times the row's
    // denominator.
    const int detSign = sgn(det);
    for (std::size_t b = 0; b < l; ++b) {
        if (sgn(x[b]) * detSign * sign < 0)
            return false;
    }
    const auto m = std::size_t(p.m);
    std::vector<mpz_class> &rest = jumpScratch;
    std::vector<int> &restAt = jumpScratchSet;
    for (int i : restAt)
        rest[std::size_t(i)] = 0;
    restAt.clear();
    rest.resize(m);
    for (const auto &[i, v] : d) {
        mpz_addmul(rest[std::size_t(i)].get_mpz_t(), det.get_mpz_t(), v->get_mpz_t());
        restAt.push_back(i);
    }
    for (std::size_t b = 0; b < l; ++b) {
        if (sgn(x[b]) == 0)
            continue;
        for (const Term &term : p.columns[std::size_t(jump.basis->basic[jump.changed[b]])]) {
            mpz_submul(rest[std::size_t(term.row)].get_mpz_t(), x[b].get_mpz_t(), term.a.get_mpz_t());
            restAt.push_back(term.row);
        }
    }
    std::vector<char> isChanged(zeros, 0);
    for (std::size_t z : jump.changed)
        isChanged[z] = 1;
    mpz_class v;
    for (std::size_t z = 0; z < zeros; ++z) {
        if (isChanged[z])
            continue;
        const Scaled &row = *root.rows[z];
        v = 0;
        for (int i : *root.nonZero[z]) {
            const mpz_class &e = rest[std::size_t(i)];
            if (sgn(e) != 0)
                mpz_addmul(v.get_mpz_t(), row.num[std::size_t(i)].get_mpz_t(), e.get_mpz_t());
        }
        const int moves = sgn(v) * detSign * sign;
        if (moves < 0 || (moves > 0 && p.artificial[std::size_t(jump.basis->basic[z])]))
            return false;
    }
    return true;
}

bool ExactOptimum::Impl::leavesNoFormula(const Jump &jump, std::size_t z, const RowEntries &d, int sign,
                                         std::vector<mpz_class> &row)
{
    std::vector<mpz_class> u = jumpRow(jump, z);
    // The value there moves off its bound, and no column that may enter takes it back: no formula
    // meets the moved rows (that row's sum over them is beyond what the columns can make it).
    mpz_class t = 0;
    for (const auto &[i, v] : d) {
        if (sgn(u[std::size_t(i)]) != 0)
            mpz_addmul(t.get_mpz_t(), u[std::size_t(i)].get_mpz_t(), v->get_mpz_t());
    }
    const int moves = sgn(t) * sign;
    const FaceBasis &basis = *jump.basis;
    if (!(moves < 0 || (moves > 0 && p.artificial[std::size_t(basis.basic[z])])))
        return false;
    for (int j = 0; j < p.n; ++j) {
        if (basis.isBasic[std::size_t(j)] || p.artificial[std::size_t(j)])
            continue;
        t = 0;
        for (const Term &term : p.columns[std::size_t(j)]) {
            const mpz_class &v = u[std::size_t(term.row)];
            if (sgn(v) != 0)
                mpz_addmul(t.get_mpz_t(), v.get_mpz_t(), term.a.get_mpz_t());
        }
        if (sgn(t) * moves > 0)
            return false;
    }
    row = std::move(u);
    return true;
}

std::unique_ptr<ExactOptimum::Impl::FaceBasis> ExactOptimum::Impl::fullJump(const std::vector<int> &target)
{
    FaceBasis &root = faceRoot();
    const auto m = std::size_t(p.m);
    const std::size_t zeros = zero.size();
    std::vector<std::size_t> changed; // the positions whose basic column changes
    for (std::size_t z = 0; z < zeros; ++z) {
        if (target[z] != root.basic[z])
            changed.push_back(z);
    }
    const std::size_t l = changed.size();
    // w[z][b]: row z of the optimal basis's inverse times the column entering at changed[b].
    std::vector<std::vector<mpq_class>> w(zeros, std::vector<mpq_class>(l));
    mpz_class t;
    for (std::size_t b = 0; b < l; ++b) {
        const std::span<const Term> column = p.columns[std::size_t(target[changed[b]])];
        for (std::size_t z = 0; z < zeros; ++z) {
            const Scaled &row = *root.rows[z];
            t = 0;
            for (const Term &term : column) {
                const mpz_class &v = row.num[std::size_t(term.row)];
                if (sgn(v) != 0)
                    mpz_addmul(t.get_mpz_t(), v.get_mpz_t(), term.a.get_mpz_t());
            }
            if (sgn(t) != 0) {
                w[z][b] = mpq_class(t, row.den);
                w[z][b].canonicalize();
            }
        }
    }
    // x = the block of the changed positions' rows inverted, times their rows of the inverse:
    // Gauss-Jordan on [block | rows].
    std::vector<std::vector<mpq_class>> a(l), x(l);
    for (std::size_t k = 0; k < l; ++k) {
        a[k] = w[changed[k]];
        const Scaled &row = *root.rows[changed[k]];
        x[k].resize(m);
        for (int i : *root.nonZero[changed[k]]) {
            x[k][std::size_t(i)] = mpq_class(row.num[std::size_t(i)], row.den);
            x[k][std::size_t(i)].canonicalize();
        }
    }
    mpq_class f;
    for (std::size_t c = 0; c < l; ++c) {
        std::size_t q = c;
        while (q < l && sgn(a[q][c]) == 0)
            ++q;
        if (q == l)
            return nullptr;
        std::swap(a[q], a[c]);
        std::swap(x[q], x[c]);
        const mpq_class inv = 1 / a[c][c];
        for (std::size_t k = c; k < l; ++k) {
            if (sgn(a[c][k]) != 0)
                a[c][k] *= inv;
        }
        for (mpq_class &v : x[c]) {
            if (sgn(v) != 0)
                v *= inv;
        }
        for (std::size_t k = 0; k < l; ++k) {
            if (k == c || sgn(a[k][c]) == 0)
                continue;
            f = a[k][c];
            for (std::size_t j = c; j < l; ++j) {
                if (sgn(a[c][j]) != 0)
                    a[k][j] -= f * a[c][j];
            }
            for (std::size_t i = 0; i < m; ++i) {
                if (sgn(x[c][i]) != 0)
                    x[k][i] -= f * x[c][i];
            }
        }
    }
    // The prices: the optimal ones plus the entering columns' reduced costs times those rows; the
    // reduced costs of the columns at them, none of those that may enter below 0.
    const Scaled &dc = *root.reduced;
    std::vector<mpq_class> step(m);
    for (std::size_t b = 0; b < l; ++b) {
        const mpz_class &de = dc.num[std::size_t(target[changed[b]])];
        if (sgn(de) == 0)
            continue;
        const mpq_class by(de, dc.den);
        for (std::size_t i = 0; i < m; ++i) {
            if (sgn(x[b][i]) != 0)
                step[i] += by * x[b][i];
        }
    }
    std::unique_ptr<FaceBasis> to = basisWith(root, target);
    std::vector<mpq_class> reducedAt(std::size_t(p.n));
    mpq_class sum;
    for (int j = 0; j < p.n; ++j) {
        if (to->isBasic[std::size_t(j)])
            continue;
        sum = 0;
        for (const Term &term : p.columns[std::size_t(j)]) {
            if (sgn(step[std::size_t(term.row)]) != 0)
                sum += step[std::size_t(term.row)] * term.a;
        }
        mpq_class &d = reducedAt[std::size_t(j)];
        d = mpq_class(dc.num[std::size_t(j)], dc.den);
        d.canonicalize();
        d -= sum;
        if (sgn(d) < 0 && !p.artificial[std::size_t(j)])
            return nullptr;
    }
    std::vector<mpq_class> prices(m);
    for (std::size_t i = 0; i < m; ++i) {
        prices[i] = mpq_class(y.num[i], y.den);
        prices[i].canonicalize();
        prices[i] += step[i];
    }
    to->prices = to->keep(overOneDenominator(prices));
    to->reduced = to->keep(overOneDenominator(reducedAt));
    to->rows.resize(zeros);
    to->nonZero.resize(zeros);
    std::vector<char> isChanged(zeros, 0);
    for (std::size_t b = 0; b < l; ++b) {
        isChanged[changed[b]] = 1;
        to->keepRow(changed[b], overOneDenominator(x[b]));
    }
    // The other rows: their own less their numbers in the entering columns times the new rows.
    std::vector<mpq_class> row(m);
    for (std::size_t z = 0; z < zeros; ++z) {
        if (isChanged[z])
            continue;
        bool moves = false;
        for (std::size_t b = 0; b < l && !moves; ++b)
            moves = sgn(w[z][b]) != 0;
        if (!moves) {
            to->rows[z] = root.rows[z];
            to->nonZero[z] = root.nonZero[z];
            continue;
        }
        const Scaled &own = *root.rows[z];
        for (std::size_t i = 0; i < m; ++i) {
            row[i] = mpq_class(own.num[i], own.den);
            row[i].canonicalize();
        }
        for (std::size_t b = 0; b < l; ++b) {
            if (sgn(w[z][b]) == 0)
                continue;
            for (std::size_t i = 0; i < m; ++i) {
                if (sgn(x[b][i]) != 0)
                    row[i] -= w[z][b] * x[b][i];
            }
        }
        to->keepRow(z, overOneDenominator(row));
    }
    to->made = true;
    return to;
}

Fraction ExactOptimum::Impl::rowPrice(const Scaled &prices, int i) const
{
    const mpq_class &f = p.rowFactor[std::size_t(i)];
    return Fraction(prices.num[std::size_t(i)] * f.get_num() * p.costFactor.get_den(),
                    prices.den * f.get_den() * p.costFactor.get_num());
}

ExactOptimum::ExactOptimum(const ExactProgramme &programme, const std::vector<int> &basis)
    : m(std::make_unique<Impl>(programme))
{
    const WholeProgramme &p = m->p;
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
        m->adopt(true);
}

ExactOptimum::ExactOptimum(std::unique_ptr<Impl> impl, bool optimal)
    : m(std::move(impl))
{
    // Read when first asked: the exact stage's time is the proof's alone.
    m->pending = true;
    m->optimal = optimal;
}

ExactOptimum::Impl &ExactOptimum::ready() const
{
    if (m->pending) {
        m->pending = false;
        m->adopt(m->optimal);
    }
    return *m;
}

ExactOptimum::~ExactOptimum() = default;

bool ExactOptimum::usable() const
{
    return ready().usable;
}

bool ExactOptimum::valued() const
{
    return ready().valued;
}

const std::vector<int> &ExactOptimum::basis() const
{
    static const std::vector<int> none;
    ready();
    return m->s ? m->s->basis() : none;
}

Fraction ExactOptimum::value(int column) const
{
    ready();
    if (!m->valued || column < 0 || column >= m->p.n || m->positionOf[std::size_t(column)] < 0)
        return Fraction();
    return Fraction(m->x.num[std::size_t(m->positionOf[std::size_t(column)])], m->x.den);
}

std::vector<double> ExactOptimum::nearestValues() const
{
    ready();
    std::vector<double> v(std::size_t(m->p.n), 0.0);
    if (!m->valued)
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

std::vector<Fraction> ExactOptimum::rowLevels(int columns) const
{
    ready();
    const WholeProgramme &p = m->p;
    std::vector<Fraction> out(std::size_t(p.m));
    if (!m->valued)
        return out;
    // The whole rows times the values' numerators; a whole row is the programme's times its factor.
    std::vector<mpz_class> sum(std::size_t(p.m));
    const Scaled &x = m->x;
    const std::vector<int> &basis = m->s->basis();
    for (std::size_t k = 0; k < basis.size(); ++k) {
        if (basis[k] >= columns || sgn(x.num[k]) == 0)
            continue;
        for (const Term &term : p.columns[std::size_t(basis[k])])
            mpz_addmul(sum[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t(), x.num[k].get_mpz_t());
    }
    for (int i = 0; i < p.m; ++i) {
        const mpq_class &f = p.rowFactor[std::size_t(i)];
        out[std::size_t(i)] = Fraction(sum[std::size_t(i)] * f.get_den(), x.den * f.get_num());
    }
    return out;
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
    static const mpz_class one(1);
    const Impl::RowEntries unit{{row, &one}};
    const Impl::FaceBasis *at = nullptr;
    out.end = m->moved(unit, direction, at, pivot, screened);
    if (out.end != End::Settled)
        return out;
    if (at == nullptr) {
        out.value = m->rowPrice(m->y, row);
    } else {
        const Fraction v = m->pricesTimes(at, unit);
        const mpq_class &f = m->p.rowFactor[std::size_t(row)];
        out.value = Fraction(v.num * f.get_num() * m->p.costFactor.get_den(), v.den * f.get_den() * m->p.costFactor.get_num());
    }
    return out;
}

std::optional<Fraction> ExactOptimum::entryPrice(int column, const std::vector<char> &counted, const Fraction &atBasis)
{
    Moved least = columnWorth(column, counted, 1, &atBasis);
    if (least.end != End::Settled)
        return std::nullopt;
    return std::move(least.value);
}

void ExactOptimum::setKeepGoing(std::function<bool()> keepGoing)
{
    m->keepGoing = std::move(keepGoing);
}

ExactOptimum::Moved ExactOptimum::columnWorth(int column, const std::vector<char> &counted, int direction,
                                              const Fraction *atBasis)
{
    ready();
    Moved out;
    if (!m->usable || column < 0 || column >= m->p.n)
        return out;
    const auto isCounted = [&](int row) { return std::size_t(row) < counted.size() && counted[std::size_t(row)]; };
    // The column's entries in the counted rows, where a move is made.
    Impl::RowEntries entries;
    for (const Term &term : m->p.columns[std::size_t(column)]) {
        if (isCounted(term.row))
            entries.emplace_back(term.row, &term.a);
    }
    const Impl::FaceBasis *at = nullptr;
    // Raising the column's value takes its entries off the counted rows' right-hand sides; whether
    // that moves a value at 0 off its bound is told by the exact rows of the basis inverse.
    out.end = direction == 0 ? End::Settled : m->moved(entries, direction > 0 ? -1 : 1, at, true, nullptr);
    if (out.end != End::Settled)
        return out;
    if (at != nullptr) {
        const Fraction v = m->pricesTimes(at, entries);
        out.value = Fraction(v.num * m->p.costFactor.get_den(), v.den * m->p.costFactor.get_num());
        return out;
    }
    if (atBasis != nullptr) {
        out.value = *atBasis;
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
    const WholeProgramme &p = m->p;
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
    // The sum in lowest terms, brought there once.
    const auto sumAt = [&](const std::vector<int> &basis, const Scaled &x) {
        std::vector<std::pair<const mpq_class *, const mpz_class *>> terms;
        for (std::size_t k = 0; k < basis.size(); ++k) {
            const auto j = std::size_t(basis[k]);
            if (j < weights.size() && sgn(weights[j]) != 0 && sgn(x.num[k]) != 0)
                terms.emplace_back(&weights[j], &x.num[k]);
        }
        const Fraction sum = sumOver(terms, x.den);
        mpq_class lowest(sum.num, sum.den);
        lowest.canonicalize();
        return Fraction(lowest);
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
    RationalSimplex face(*m->s);
    face.unguided();
    // Its pivots run to their end (the rule that cannot cycle ends them); only the user stops them.
    bool stopped = false;
    const std::function<bool()> asked = [this, &stopped] {
        stopped = m->keepGoing && !m->keepGoing();
        return !stopped;
    };
    face.keepGoing(asked);
    const exact::End end = face.primal(cost, true, &may);
    if (stopped)
        throw Stopped{};
    if (end != exact::End::Optimal) {
        out.end = ExactOptimum::End::Unsettled;
        return out;
    }
    out.value = sumAt(face.basis(), face.values());
    return out;
}

} // namespace vexo
