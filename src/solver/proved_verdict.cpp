// The last step of a run: the exact stage, the one judge of its verdict.

#include "solver/exact_basis.h"
#include "solver/exact_programme.h"
#include "solver/ky_optimizer.h"

namespace vexo {

void KY_OPTIMIZER::proveVerdict()
{
    if (m_t.scaled())
        m_t.unscale();
    // The tableau's costs are the programme's own as built (the float loop's scaling undone), the big
    // cost of an artificial column kept for the reports.
    if (AMALIYET_.size() == std::size_t(m_t.columns()))
        m_t.cost = AMALIYET_;
    for (int j = 0; j < m_t.columns(); ++j)
        m_t.barred[std::size_t(j)] = 0;
    const ExactProof proof = proveBasis(*m_exact, m_t.basis, [this] { return DOCOUNT(); });
    m_iterations += proof.pivots;
    if (proof.verdict == ExactVerdict::Stopped) {
        m_outcome = SolveOutcome::Stopped;
        return;
    }
    if (!proof.checked) {
        LOPTI_ = false;
        m_outcome = SolveOutcome::Unsettled;
        return;
    }
    if (m_t.adoptBasis(proof.basis, proof.values))
        notify(SolveEvent::Rebuilt);
    LOPTI_ = proof.verdict == ExactVerdict::Optimal;
    m_exactCost.reset();
    m_exactOptimum = proof.formula;
    if (LOPTI_) {
        m_exactCost = proof.cost;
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
