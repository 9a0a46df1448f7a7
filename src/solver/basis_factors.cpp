/*
 * Factorizes a basis of whole-number columns so that systems with it, or with its transpose, are
 * solved without fractions. factor sends each one-entry column that is the first to reach its row
 * to cover that row, and takes the least common multiple of their entries. It builds a dense
 * kernel over the rows and positions left, and indexes the kernel's entries in covered rows row by
 * row. solve and solveTransposed then read that state, and the programme through a pointer. Their
 * results lie over a denominator of determinant times input denominator times that multiple.
 */
#include "solver/basis_factors.h"

#include <utility>

namespace vexo::exact {

bool BasisFactors::factor(const WholeProgramme &p, const std::vector<int> &positions, std::vector<int> &dependent,
                          std::vector<int> &uncovered)
{
    m_p = &p;
    m_positions = positions;
    const int m = p.m;
    m_rowSingle.assign(std::size_t(m), -1);
    std::vector<char> single(std::size_t(m), 0);
    for (int k = 0; k < m; ++k) {
        const auto &col = p.columns[std::size_t(positions[std::size_t(k)])];
        // A one-entry column on a row already covered stays in the kernel: of two slack columns in
        // row 3, only the first in position order covers it.
        if (col.size() == 1 && m_rowSingle[std::size_t(col.front().row)] < 0) {
            single[std::size_t(k)] = 1;
            m_rowSingle[std::size_t(col.front().row)] = k;
        }
    }
    // With the entries' least common multiple, every covered row's division by its own coefficient
    // stays whole: entries 2 and 3 give 6, and a row over 2 is multiplied by 3.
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
    // The kernel's entries, and per covered row how many kernel terms it holds; then those terms,
    // row by row in one array, each row's in the order of its columns.
    m_coveredStart.assign(std::size_t(m) + 1, 0);
    // Counts are stored one row ahead so that the running sum below turns them into each row's
    // start.
    for (int c = 0; c < q; ++c) {
        for (const Term &term : p.columns[std::size_t(positions[std::size_t(m_kPos[std::size_t(c)])])]) {
            const int r = kRowOf[std::size_t(term.row)];
            if (r >= 0)
                m_k.at(r, c) = term.a;
            else
                ++m_coveredStart[std::size_t(term.row) + 1];
        }
    }
    // Counts [0,2,0,1] become starts [0,2,2,3]; the last is the total number of terms.
    for (std::size_t i = 1; i < m_coveredStart.size(); ++i)
        m_coveredStart[i] += m_coveredStart[i - 1];
    m_coveredTerms.resize(m_coveredStart.back());
    // One write cursor per row, starting at that row's start.
    std::vector<std::size_t> next(m_coveredStart.begin(), m_coveredStart.end() - 1);
    for (int c = 0; c < q; ++c) {
        for (const Term &term : p.columns[std::size_t(positions[std::size_t(m_kPos[std::size_t(c)])])]) {
            if (kRowOf[std::size_t(term.row)] < 0)
                m_coveredTerms[next[std::size_t(term.row)]++] = {c, &term.a};
        }
    }
    dependent.clear();
    uncovered.clear();
    // The step counters add up over every call; the pivots not taken from a row's one entry count
    // as eliminated.
    const bool regular = m_k.eliminate();
    m_triangleSteps += m_k.triangle();
    m_eliminationSteps += long(m_k.pr.size()) - m_k.triangle();
    // Kernel columns never pivoted are reported as their basis positions, and rows never pivoted
    // as programme rows.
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

Scaled BasisFactors::solve(const Scaled &r) const
{
    const WholeProgramme &p = *m_p;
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
        // A zero right-hand side is not multiplied; the row changes only if a kernel column
        // subtracts from it.
        if (m_rowSingle[std::size_t(i)] >= 0 && sgn(r.num[std::size_t(i)]) != 0)
            covered[std::size_t(i)] = det * r.num[std::size_t(i)];
    }
    for (int c = 0; c < q; ++c) {
        mpz_class &x = X[std::size_t(c)];
        const int k = m_kPos[std::size_t(c)];
        // A zero kernel value leaves its position at 0 and takes nothing from the covered rows.
        if (sgn(x) == 0)
            continue;
        for (const Term &term : p.columns[std::size_t(m_positions[std::size_t(k)])]) {
            if (m_rowSingle[std::size_t(term.row)] >= 0)
                mpz_submul(covered[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t(), x.get_mpz_t());
        }
        // Kernel values gain the multiple so that they share the denominator with the covered
        // ones.
        if (m_singleLcm != 1)
            x *= m_singleLcm;
        z.num[std::size_t(k)] = std::move(x);
    }
    mpz_class f;
    for (int i = 0; i < p.m; ++i) {
        const int k = m_rowSingle[std::size_t(i)];
        if (k < 0 || sgn(covered[std::size_t(i)]) == 0)
            continue;
        // E.g. multiple 6, coefficient 2, remainder 10: numerator 30 over det r.den 6, the value
        // 10 over 2 det r.den.
        mpz_divexact(f.get_mpz_t(), m_singleLcm.get_mpz_t(), coefficient(k).get_mpz_t());
        z.num[std::size_t(k)] = covered[std::size_t(i)] * f;
    }
    // The determinant may be negative, which would leave z.den below 0.
    z.settleSign();
    return z;
}

Scaled BasisFactors::solveTransposed(const Scaled &s) const
{
    const WholeProgramme &p = *m_p;
    const int q = m_k.size();
    // A covered row's price, s / coefficient, over s.den m_singleLcm: s times m_singleLcm / coefficient.
    // Worked in the result's own numbers (the kernel's rows are others), and times the determinant
    // once the kernel is solved.
    Scaled w(static_cast<std::size_t>(p.m));
    mpz_class f;
    for (int i = 0; i < p.m; ++i) {
        const int k = m_rowSingle[std::size_t(i)];
        if (k < 0 || sgn(s.num[std::size_t(k)]) == 0)
            continue;
        mpz_divexact(f.get_mpz_t(), m_singleLcm.get_mpz_t(), coefficient(k).get_mpz_t());
        mpz_mul(w.num[std::size_t(i)].get_mpz_t(), s.num[std::size_t(k)].get_mpz_t(), f.get_mpz_t());
    }
    std::vector<mpz_class> G(static_cast<std::size_t>(q)), W;
    for (int c = 0; c < q; ++c) {
        // The kernel's right-hand side: s at each kernel position times the multiple, less the
        // covered rows' prices times their entries in that kernel column.
        const mpz_class &v = s.num[std::size_t(m_kPos[std::size_t(c)])];
        if (sgn(v) != 0)
            mpz_mul(G[std::size_t(c)].get_mpz_t(), v.get_mpz_t(), m_singleLcm.get_mpz_t());
    }
    for (int i = 0; i < p.m; ++i) {
        const mpz_class &covered = w.num[std::size_t(i)];
        if (sgn(covered) == 0)
            continue;
        for (std::size_t t = m_coveredStart[std::size_t(i)]; t < m_coveredStart[std::size_t(i) + 1]; ++t) {
            const auto &[c, a] = m_coveredTerms[t];
            mpz_submul(G[std::size_t(c)].get_mpz_t(), a->get_mpz_t(), covered.get_mpz_t());
        }
    }
    m_k.solve(std::move(G), W, true);
    const mpz_class &det = m_k.det();
    w.den = det * s.den * m_singleLcm;
    // The covered prices are scaled by the determinant before the kernel rows are written, so the
    // kernel's answers are not multiplied a second time.
    for (int i = 0; i < p.m; ++i) {
        if (sgn(w.num[std::size_t(i)]) != 0)
            w.num[std::size_t(i)] *= det;
    }
    for (int r = 0; r < q; ++r)
        w.num[std::size_t(m_kRows[std::size_t(r)])] = std::move(W[std::size_t(r)]);
    w.settleSign();
    return w;
}

// Reads the one entry of a one-entry column; only positions that cover a row are passed here.
const mpz_class &BasisFactors::coefficient(int position) const
{
    return m_p->columns[std::size_t(m_positions[std::size_t(position)])].front().a;
}

} // namespace vexo::exact
