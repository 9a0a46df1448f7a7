#include "solver/exact_basis.h"
#include "solver/exact_optimum.h"
#include "solver/exact_optimum_impl.h"

#include "solver/exact_programme.h"
#include "solver/rational_simplex.h"
#include "solver/verdict_checks.h"

#include <gmpxx.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>

namespace vexo {

using namespace exact;

namespace {

ExactProof proofOf(ExactVerdict verdict, const RationalSimplex &s, const WholeProgramme &p)
{
    ExactProof proof;
    proof.verdict = verdict;
    proof.basis = s.basis();
    proof.values.assign(std::size_t(p.n), 0.0);
    // The nearest double of a fraction is that of its value: neither the values nor the cost are
    // reduced (a greatest common divisor of numbers of thousands of bits each). The cost is the sum
    // of the whole costs times the values' numerators (an artificial column's cost is 0), over
    // their common denominator times the costs' factor (both above 0).
    mpz_class sum = 0;
    mpq_class x;
    for (std::size_t k = 0; k < proof.basis.size(); ++k) {
        const auto b = std::size_t(proof.basis[k]);
        const mpz_class &num = s.values().num[k];
        if (sgn(num) == 0)
            continue;
        mpz_set(x.get_num_mpz_t(), num.get_mpz_t());
        mpz_set(x.get_den_mpz_t(), s.values().den.get_mpz_t());
        proof.values[b] = nearestDouble(x);
        mpz_addmul(sum.get_mpz_t(), p.cost[b].get_mpz_t(), num.get_mpz_t());
    }
    mpq_class cost;
    mpz_mul(cost.get_num_mpz_t(), sum.get_mpz_t(), p.costFactor.get_den_mpz_t());
    mpz_mul(cost.get_den_mpz_t(), s.values().den.get_mpz_t(), p.costFactor.get_num_mpz_t());
    proof.cost = nearestDouble(cost);
    proof.pivots = s.pivots();
    proof.factorisations = s.factorisations();
    proof.triangleSteps = s.triangleSteps();
    proof.eliminationSteps = s.eliminationSteps();
    return proof;
}

// Dual pivots from the floating-point basis before the guide takes over.
constexpr long kDualBeforeGuide = 8;

std::mutex &workLock()
{
    static std::mutex lock;
    return lock;
}

ExactWork &work()
{
    static ExactWork w;
    return w;
}

ExactProof proveBasisTimed(const ExactProgramme &e, const std::vector<int> &basis,
                           const std::function<bool()> &keepGoing);

} // namespace

ExactWork exactWorkSoFar()
{
    const std::lock_guard<std::mutex> hold(workLock());
    return work();
}

ExactProof proveBasis(const ExactProgramme &e, const std::vector<int> &basis, const std::function<bool()> &keepGoing)
{
    const std::clock_t began = std::clock();
    ExactProof proof = proveBasisTimed(e, basis, keepGoing);
    const double seconds = double(std::clock() - began) / CLOCKS_PER_SEC;
    const std::lock_guard<std::mutex> hold(workLock());
    ExactWork &w = work();
    ++w.proofs;
    w.pivots += proof.pivots;
    w.factorisations += proof.factorisations;
    w.triangleSteps += proof.triangleSteps;
    w.eliminationSteps += proof.eliminationSteps;
    w.guideSteps += proof.guideSteps;
    w.mostGuideSteps = std::max(w.mostGuideSteps, proof.guideSteps);
    w.processorSeconds += seconds;
    w.mostProcessorSeconds = std::max(w.mostProcessorSeconds, seconds);
    w.mostFactorisations = std::max(w.mostFactorisations, proof.factorisations);
    return proof;
}

namespace {

ExactProof proveBasisTimed(const ExactProgramme &e, const std::vector<int> &basis,
                           const std::function<bool()> &keepGoing)
{
    // The programme and the simplex live in what reads an optimum's figures afterwards.
    auto impl = std::make_unique<ExactOptimum::Impl>(e);
    const WholeProgramme &p = impl->p;
    std::vector<int> start = basis;
    start.resize(std::size_t(p.m), -1);
    std::vector<char> taken(std::size_t(p.n), 0);
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] < 0 || start[i] >= p.n || taken[std::size_t(start[i])])
            start[i] = p.startingBasis[i];
        taken[std::size_t(start[i])] = 1;
    }
    // A stop is said once (the progress dialog closes on it), and every pass after it must hear it.
    bool stopped = false;
    const std::function<bool()> going = [&stopped, &keepGoing] {
        stopped = stopped || !keepGoing();
        return !stopped;
    };
    RationalSimplex &s = impl->s.emplace(p, start, going, impl->guide);
    start = s.basis(); // with any dependent column given way
    // The real costs are the ones the figures read the optimum with: its prices are computed once.
    const Scaled &real = impl->real;
    // The figures of a checked verdict are read, when asked, from the programme and the simplex
    // as they end (the exact stage's time is the proof's alone).
    const auto finish = [&](ExactVerdict verdict, bool checked) {
        ExactProof proof = proofOf(verdict, s, p);
        proof.checked = checked;
        proof.guideSteps = impl->guide.steps();
        std::vector<int> a = proof.basis, b = basis;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        proof.sameBasis = a == b;
        if (checked && verdict != ExactVerdict::Stopped) {
            const bool optimal = verdict == ExactVerdict::Optimal;
            proof.formula = std::make_shared<ExactOptimum>(std::move(impl), optimal);
            if (optimal)
                proof.optimum = proof.formula;
        }
        return proof;
    };
    // A pass that ended without its end: stopped by the user, or at its limit of pivots.
    const auto cut = [&](End end) {
        return end == End::Stopped ? finish(ExactVerdict::Stopped, true) : finish(ExactVerdict::Unsettled, false);
    };
    const auto optimise = [&]() {
        const End end = s.primal(real, true);
        if (end == End::Optimal)
            return finish(ExactVerdict::Optimal, valuesMeetRows(p, s.basis(), s.values(), true)
                                                     && pricesOptimal(p, s.basis(), s.pricesOf(real), real, true));
        if (end == End::Unbounded)
            return finish(ExactVerdict::Unbounded, valuesMeetRows(p, s.basis(), s.values(), true) && rayLowersCost(p, s.basis(), s.rayColumn(), s.ray(), real));
        return cut(end);
    };
    // The common case: the basis meets the programme, and its reduced costs prove it optimal or
    // lead on to the optimum in a few pivots.
    if (s.feasible(true))
        return optimise();
    // Phase one's costs: 1 on each artificial column (a number made anew is 0 and holds no memory).
    Scaled phaseOne(static_cast<std::size_t>(p.n));
    for (int j = 0; j < p.n; ++j) {
        if (p.artificial[std::size_t(j)])
            phaseOne.num[std::size_t(j)] = 1;
    }
    // A basis of phase one whose sum stays above 0 and whose reduced costs prove it least.
    const bool startFeasibleInPhaseOne = s.feasible(false);
    if (startFeasibleInPhaseOne && s.artificialSumAboveZero() && s.dualFeasible(phaseOne, false))
        return finish(ExactVerdict::Infeasible, valuesMeetRows(p, s.basis(), s.values(), false) && pricesOptimal(p, s.basis(), s.pricesOf(phaseOne), phaseOne, false));
    // A basis a hair outside the limits whose prices are optimal: a few dual pivots reach the
    // optimum, or a row that proves no formula exists (phase one below then gives the closest one).
    bool dualRan = false;
    if (!startFeasibleInPhaseOne && s.dualFeasible(real, true)) {
        dualRan = true;
        const End end = s.dual(real, true, kDualBeforeGuide);
        if (end == End::Stopped)
            return finish(ExactVerdict::Stopped, true);
        if (end == End::Feasible)
            return optimise();
        s.setBasis(start);
    }
    // Otherwise the guide solves the programme again in floating point from this basis, and the
    // rational pivots go on from where it ends: none or a few.
    {
        s.guide();
        // (Where the guide stayed on the basis the dual pivots above started from, they would only
        // go the same way again.)
        const bool stayed = s.basis() == start;
        if (s.feasible(true))
            return optimise();
        const std::vector<int> guided = s.basis();
        if (!s.feasible(false) && !(stayed && dualRan) && s.dualFeasible(real, true)) {
            const End end = s.dual(real, true);
            if (end == End::Stopped)
                return finish(ExactVerdict::Stopped, true);
            if (end == End::Feasible)
                return optimise();
            s.setBasis(guided);
        }
    }
    // Phase one: the sum of the artificial variables made least, from a basis whose values are at
    // or above 0 (primal pivots that make the shortfalls of those below 0 least reach one).
    if (!s.feasible(false)) {
        const End end = s.mend();
        if (end != End::Feasible)
            return cut(end);
    }
    const End end = s.primal(phaseOne, false);
    if (end == End::Stopped || end == End::Unfinished)
        return cut(end);
    if (s.artificialSumAboveZero()) {
        // Phase one's least sum above 0, checked: its values meet the rows, and its prices price out
        // every column.
        const bool checked = valuesMeetRows(p, s.basis(), s.values(), false)
            && pricesOptimal(p, s.basis(), s.pricesOf(phaseOne), phaseOne, false);
        // The basis given is one of phase one: its formula is the closest one shown.
        if (startFeasibleInPhaseOne)
            s.setBasis(start);
        return finish(ExactVerdict::Infeasible, checked);
    }
    return optimise();
}

} // namespace

} // namespace vexo
