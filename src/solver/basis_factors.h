#pragma once

// A basis of the programme factorized in whole numbers: the columns with one entry cover their rows,
// the rest is a dense kernel (bareiss_kernel.h). Solver-internal (GMP).

#include "solver/bareiss_kernel.h"
#include "solver/common_denominator.h"
#include "solver/whole_programme.h"

#include <gmpxx.h>

#include <utility>
#include <vector>

namespace vexo::exact {

// The basis factorized: the columns with one entry (slack, surplus and artificial columns) cover their
// rows at once; the rest, over the rows left, are a small dense kernel eliminated without fractions,
// once as it is and once transposed.
class BasisFactors
{
public:
    // Factorizes the basis of `positions`; where columns depend on the others, answers false with
    // those positions in `dependent` and the rows no column covers in `uncovered`.
    bool factor(const WholeProgramme &p, const std::vector<int> &positions, std::vector<int> &dependent,
                std::vector<int> &uncovered);

    // z with B z = r (r per row): per position.
    Scaled solve(const Scaled &r) const;

    // w with w B = s (s per position): per row.
    Scaled solveTransposed(const Scaled &s) const;

    // Steps of the kernels over every factorization: settled by a row's one entry, and eliminated.
    long triangleSteps() const { return m_triangleSteps; }
    long eliminationSteps() const { return m_eliminationSteps; }

private:
    const mpz_class &coefficient(int position) const;

    const WholeProgramme *m_p = nullptr;
    std::vector<int> m_positions; // the basis factorized, per position
    std::vector<int> m_rowSingle; // per row: the position of the one-entry column covering it, -1
    mpz_class m_singleLcm = 1;    // the least common multiple of those columns' entries
    std::vector<int> m_kRows;     // kernel rows
    std::vector<int> m_kPos;      // kernel positions
    Bareiss m_k;                  // the kernel
    // Per covered row i: the kernel columns with an entry there (column, entry in the programme),
    // m_coveredTerms[m_coveredStart[i]] up to m_coveredTerms[m_coveredStart[i + 1]].
    std::vector<std::size_t> m_coveredStart;
    std::vector<std::pair<int, const mpz_class *>> m_coveredTerms;
    long m_triangleSteps = 0;
    long m_eliminationSteps = 0;
};

} // namespace vexo::exact
