// The last step of judging a run: its verdict proved in rational arithmetic.

#include "solver/exact_basis.h"
#include "solver/ky_optimizer.h"

namespace vexo {

void KY_OPTIMIZER::proveVerdict()
{
    if (m_outcome != SolveOutcome::Optimum && m_outcome != SolveOutcome::Infeasible
        && m_outcome != SolveOutcome::Unsettled && m_outcome != SolveOutcome::Unbounded)
        return;
    if (m_t.scaled())
        m_t.unscale();
    // The programme's own costs: the prices of the ingredient columns, 0 for the others (the big
    // cost of an artificial column is not read).
    if (AMALIYET_.size() == std::size_t(m_t.columns()))
        m_t.cost = AMALIYET_;
    const ExactProof proof = proveBasis(m_t, m_t.cost, [this] { return DOCOUNT(); });
    m_iterations += proof.pivots;
    if (proof.verdict == ExactVerdict::Stopped) {
        m_outcome = SolveOutcome::Stopped;
        return;
    }
    m_t.adoptBasis(proof.basis, proof.values);
    LOPTI_ = proof.verdict == ExactVerdict::Optimal;
    if (LOPTI_) {
        // Phase two's tableau: the artificial columns barred, one left at 0 in the basis costs nothing.
        for (int j = 0; j < m_t.columns(); ++j)
            m_t.barred[std::size_t(j)] = m_t.artificial[std::size_t(j)];
        for (int i = 0; i < m_t.rows(); ++i) {
            if (m_t.artificial[std::size_t(m_t.basis[std::size_t(i)])])
                m_t.cb[std::size_t(i)] = 0.0;
        }
    }
    m_t.KRITER();
    m_outcome = proof.verdict == ExactVerdict::Optimal      ? SolveOutcome::Optimum
                : proof.verdict == ExactVerdict::Infeasible ? SolveOutcome::Infeasible
                                                            : SolveOutcome::Unbounded;
}

} // namespace vexo
