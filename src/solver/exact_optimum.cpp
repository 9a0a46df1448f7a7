#include "solver/exact_optimum.h"
#include "solver/exact_optimum_impl.h"

#include "solver/simplex_tableau.h"

#include <algorithm>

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

long ExactOptimum::Impl::mostPivots()
{
    const long given = simplexLimits().entryPricePassCap;
    return given >= 0 ? std::min(given, 200L) : 200L;
}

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
                                            const std::vector<signed char> *screened, long most)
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
    return pivotOnZeroRows(d, sign, at, most);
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
    // longer than all the products. Only where the denominator has grown well past the optimal
    // prices' and the step's own is the sum brought to lowest terms, so that it does not grow with
    // every pivot of a long way.
    times(y.num);
    Fraction sum(t, y.den);
    mpz_class g;
    for (; at != nullptr && at->parent != nullptr; at = at->parent) {
        if (sgn(at->stepNum) == 0)
            continue;
        times(at->parent->rows[std::size_t(at->r)]->num);
        if (sgn(t) == 0)
            continue;
        t *= at->stepNum;
        sum.num *= at->stepDen;
        mpz_addmul(sum.num.get_mpz_t(), t.get_mpz_t(), sum.den.get_mpz_t());
        sum.den *= at->stepDen;
        if (mpz_size(sum.den.get_mpz_t()) > 2 * (mpz_size(y.den.get_mpz_t()) + mpz_size(at->stepDen.get_mpz_t())) + 2) {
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

const std::vector<mpz_class> &ExactOptimum::Impl::leavingRowTimesColumns(const FaceBasis &from, int r)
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

ExactOptimum::End ExactOptimum::Impl::pivotOnZeroRows(const RowEntries &d, int sign, const FaceBasis *&settled,
                                                      long most)
{
    // The move set out by row for moveSigns, taken away again after.
    moveAt.resize(std::size_t(p.m), nullptr);
    for (const auto &[i, v] : d)
        moveAt[std::size_t(i)] = v;
    const End end = pivotAlong(d, sign, settled, most);
    for (const auto &entry : d)
        moveAt[std::size_t(entry.first)] = nullptr;
    return end;
}

ExactOptimum::End ExactOptimum::Impl::pivotAlong(const RowEntries &d, int sign, const FaceBasis *&settled, long most)
{
    FaceBasis *at = &faceRoot();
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
    out.end = m->moved(unit, direction, at, pivot, screened, Impl::mostPivots());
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

ExactOptimum::Moved ExactOptimum::columnWorth(int column, const std::vector<char> &counted, int direction,
                                              const Fraction *atBasis)
{
    return worthMoved(column, counted, direction, atBasis, Impl::mostPivots());
}

std::optional<Fraction> ExactOptimum::entryPrice(int column, const std::vector<char> &counted, const Fraction &atBasis)
{
    Moved least = worthMoved(column, counted, 1, &atBasis, -1);
    if (least.end != End::Settled)
        return std::nullopt;
    return std::move(least.value);
}

ExactOptimum::Moved ExactOptimum::worthMoved(int column, const std::vector<char> &counted, int direction,
                                             const Fraction *atBasis, long most)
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
    out.end = direction == 0 ? End::Settled : m->moved(entries, direction > 0 ? -1 : 1, at, true, nullptr, most);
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
    long left = Impl::mostPivots();
    const std::function<bool()> budget = [&left] { return left-- > 0; };
    face.keepGoing(budget);
    if (face.primal(cost, true, &may) != exact::End::Optimal) {
        out.end = ExactOptimum::End::Unsettled;
        return out;
    }
    out.value = sumAt(face.basis(), face.values());
    return out;
}

} // namespace vexo
