#include "solver/bareiss_kernel.h"

#include <algorithm>

namespace vexo::exact {

void Bareiss::reset(int q)
{
    m_q = q;
    // Entries made anew hold no memory until they are set; entries kept are set to 0 in place.
    for (mpz_class &v : m_a)
        v = 0;
    m_a.resize(std::size_t(q) * std::size_t(q));
    pr.clear();
    pc.clear();
    m_modular = false;
    m_fractions = false;
}

bool Bareiss::eliminate(bool fractions)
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
    // A part left large enough is solved modulo word primes; by Bareiss's method below only where
    // the first prime finds it singular (so that a singular part stops where it always did).
    m_modular = false;
    if (q - m_triangle >= kModularFrom) {
        m_restRows.clear();
        m_restColumns.clear();
        for (int k = 0; k < q; ++k) {
            if (!rowDone[std::size_t(k)])
                m_restRows.push_back(k);
            if (!colDone[std::size_t(k)])
                m_restColumns.push_back(k);
        }
        const auto entry = [this](int r, int c) -> const mpz_class & {
            return at(m_restRows[std::size_t(r)], m_restColumns[std::size_t(c)]);
        };
        if (fractions ? m_mod.factorFirst(q - m_triangle, entry) : m_mod.factor(q - m_triangle, entry)) {
            m_modular = true;
            m_fractions = fractions;
            for (std::size_t k = 0; k < m_restColumns.size(); ++k) {
                pr.push_back(m_restRows[std::size_t(m_mod.rowOrder()[k])]);
                pc.push_back(m_restColumns[k]);
            }
            m_det = fractions ? mpz_class(0) : m_triangleDen * lastPivot();
            listEntries();
            return true;
        }
    }

    // The rest by Bareiss's method. The rows a step leaves alone are scaled by its pivot over the
    // one before; that is put off until the row changes (per row, the step it stands after).
    const int s = m_triangle;
    std::vector<int> current(std::size_t(q), s - 1);
    mpz_class t; // p v - l u before its division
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
                // Worked in the scratch number, whose room is kept from entry to entry; the entry
                // takes the quotient, in room that grows by doubling as its minors grow.
                mpz_class &v = at(r, c);
                mpz_mul(t.get_mpz_t(), v.get_mpz_t(), p.get_mpz_t());
                if (moves)
                    mpz_submul(t.get_mpz_t(), l.get_mpz_t(), at(br, c).get_mpz_t());
                makeRoom(v, t, prev);
                if (prev != 1)
                    mpz_divexact(v.get_mpz_t(), t.get_mpz_t(), prev.get_mpz_t());
                else
                    mpz_set(v.get_mpz_t(), t.get_mpz_t());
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
    listEntries();
    return true;
}

void Bareiss::listEntries()
{
    const int q = m_q;
    const int s = m_triangle;
    m_rowStart.assign(std::size_t(q) + 1, 0);
    m_rowSteps.clear();
    m_columnStart.assign(std::size_t(s) + 1, 0);
    for (int kr = 0; kr < q; ++kr) {
        const int r = pr[std::size_t(kr)];
        for (int kc = 0; kc < s; ++kc) {
            if (sgn(at(r, pc[std::size_t(kc)])) != 0) {
                m_rowSteps.push_back(kc);
                ++m_columnStart[std::size_t(kc) + 1];
            }
        }
        m_rowStart[std::size_t(kr) + 1] = m_rowSteps.size();
    }
    for (std::size_t k = 1; k < m_columnStart.size(); ++k)
        m_columnStart[k] += m_columnStart[k - 1];
    m_columnSteps.resize(m_rowSteps.size());
    std::vector<std::size_t> next(m_columnStart.begin(), m_columnStart.end() - 1);
    for (int kr = 0; kr < q; ++kr) {
        for (int kc : rowSteps(kr))
            m_columnSteps[next[std::size_t(kc)]++] = kr;
    }
}

void Bareiss::solve(std::vector<mpz_class> R, std::vector<mpz_class> &X, bool transposed) const
{
    mpz_class den;
    solve(std::move(R), X, den, transposed);
}

void Bareiss::solve(std::vector<mpz_class> R, std::vector<mpz_class> &X, mpz_class &den, bool transposed) const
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
            mpz_mul(acc.get_mpz_t(), R[std::size_t(r)].get_mpz_t(), m_triangleDen.get_mpz_t());
            for (int u : rowSteps(t).before(t)) {
                const int c = pc[std::size_t(u)];
                if (sgn(X[std::size_t(c)]) != 0 && sgn(at(r, c)) != 0)
                    mpz_submul(acc.get_mpz_t(), at(r, c).get_mpz_t(), X[std::size_t(c)].get_mpz_t());
            }
            if (sgn(acc) != 0) // else the value stays 0
                mpz_divexact(X[std::size_t(pc[std::size_t(t)])].get_mpz_t(), acc.get_mpz_t(),
                             m_pivots[std::size_t(t)].get_mpz_t());
        }
        // ... then the rest's rows less the triangle's columns, over the same denominator.
        for (int k = s; k < q; ++k) {
            const int r = pr[std::size_t(k)];
            mpz_class &v = R[std::size_t(r)];
            if (m_triangleDen != 1 && sgn(v) != 0)
                v *= m_triangleDen;
            for (int u : rowSteps(k)) {
                const int c = pc[std::size_t(u)];
                if (sgn(X[std::size_t(c)]) != 0 && sgn(at(r, c)) != 0)
                    mpz_submul(v.get_mpz_t(), at(r, c).get_mpz_t(), X[std::size_t(c)].get_mpz_t());
            }
        }
        mpz_class d;
        solveRest(R, X, d, false);
        den = m_triangleDen * d;
        if (d != 1) {
            for (int t = 0; t < s; ++t) {
                if (sgn(X[std::size_t(pc[std::size_t(t)])]) != 0)
                    X[std::size_t(pc[std::size_t(t)])] *= d;
            }
        }
        return;
    }
    // Transposed: the rest's prices need none of the triangle's; the triangle's follow, last first.
    mpz_class d;
    solveRest(R, X, d, true);
    den = m_triangleDen * d;
    if (m_triangleDen != 1) {
        for (int k = s; k < q; ++k) {
            if (sgn(X[std::size_t(pr[std::size_t(k)])]) != 0)
                X[std::size_t(pr[std::size_t(k)])] *= m_triangleDen;
        }
    }
    for (int t = s - 1; t >= 0; --t) {
        const int c = pc[std::size_t(t)];
        mpz_mul(acc.get_mpz_t(), R[std::size_t(c)].get_mpz_t(), den.get_mpz_t());
        for (int k : columnSteps(t).after(t)) {
            const int r = pr[std::size_t(k)];
            if (sgn(X[std::size_t(r)]) != 0 && sgn(at(r, c)) != 0)
                mpz_submul(acc.get_mpz_t(), at(r, c).get_mpz_t(), X[std::size_t(r)].get_mpz_t());
        }
        if (sgn(acc) != 0) // else the price stays 0
            mpz_divexact(X[std::size_t(pr[std::size_t(t)])].get_mpz_t(), acc.get_mpz_t(),
                         m_pivots[std::size_t(t)].get_mpz_t());
    }
}

void Bareiss::makeRoom(mpz_class &v, const mpz_class &n, const mpz_class &d)
{
    const std::size_t nn = mpz_size(n.get_mpz_t()), dn = mpz_size(d.get_mpz_t());
    if (nn >= dn && std::size_t(v.get_mpz_t()->_mp_alloc) < nn - dn + 1)
        mpz_realloc2(v.get_mpz_t(), 2 * (nn - dn + 1) * GMP_NUMB_BITS);
}

const mpz_class &Bareiss::one()
{
    static const mpz_class value = 1;
    return value;
}

const mpz_class &Bareiss::pivotBefore(int step) const
{
    return step - 1 < m_triangle ? one() : m_pivots[std::size_t(step - 1)];
}

void Bareiss::scaleOn(mpz_class &v, int j, int step) const
{
    v *= m_pivots[std::size_t(step - 1)];
    if (j >= m_triangle)
        mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), m_pivots[std::size_t(j)].get_mpz_t());
}

void Bareiss::solveRest(std::vector<mpz_class> &R, std::vector<mpz_class> &X, mpz_class &den, bool transposed) const
{
    den = lastPivot();
    if (m_modular) {
        const std::vector<int> &in = transposed ? m_restColumns : m_restRows;
        const std::vector<int> &out = transposed ? m_restRows : m_restColumns;
        std::vector<mpz_class> b(in.size()), x;
        for (std::size_t k = 0; k < in.size(); ++k)
            b[k].swap(R[std::size_t(in[k])]);
        if (m_fractions)
            m_mod.solveFraction(b, x, den, transposed);
        else
            m_mod.solve(b, x, transposed);
        for (std::size_t k = 0; k < out.size(); ++k)
            X[std::size_t(out[k])].swap(x[k]);
        return;
    }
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

} // namespace vexo::exact
