#pragma once

// The exact stage of a solve. The floating-point simplex ends on a basis; here that basis is judged
// in rational arithmetic on the programme as built (its rows and right-hand sides as the tableau
// kept them, the real costs, no penalty costs, no scaling), and where it is no proof, the simplex
// method goes on from it in rational arithmetic, with the smallest-index rule (which cannot cycle),
// until there is one: an optimal basis (every value at or above 0, every artificial variable at 0,
// no column that lowers the cost), or a basis of phase one (the sum of the artificial variables
// least) whose sum stays above 0, which proves that no formula meets the limits.

#include <functional>
#include <utility>
#include <vector>

namespace vexo {

class SimplexTableau;

enum class ExactVerdict {
    Optimal,    // the basis proves its formula the least-cost one
    Infeasible, // phase one ends above 0: no formula meets the limits
    Unbounded,  // a column lowers the cost without end
    Stopped,    // the user stopped the solve
};

struct ExactProof
{
    ExactVerdict verdict = ExactVerdict::Stopped;
    // The proved basis (one column per row, in no particular order): of an optimum the optimal one;
    // of an infeasible programme the closest formula, with its artificial variables above 0 where
    // limits are broken (the basis given, where it was one of phase one, else phase one's last).
    std::vector<int> basis;
    // Per column: its value in that basis (0 off the basis), the double nearest the exact one.
    std::vector<double> values;
    // Whether the basis is the one the tableau held.
    bool sameBasis = false;
    long pivots = 0;         // rational pivots taken
    long factorisations = 0; // bases factorized in rational arithmetic
};

// What the exact stage did in this process, summed over every proof since it started: for tests
// and measurements that hold its work to a bound.
struct ExactWork
{
    long proofs = 0;
    long pivots = 0;         // rational pivots
    long factorisations = 0; // bases factorized in rational arithmetic
    double processorSeconds = 0.0;
    double mostProcessorSeconds = 0.0; // of the slowest proof
    long mostFactorisations = 0;       // of the proof that factorized most
};
ExactWork exactWorkSoFar();

// Proves or settles the tableau's basis. `cost` holds the real cost of each column (that of an
// artificial one is not read). `keepGoing` is asked before every rational pivot; false stops.
// The tableau must be unscaled, with its programme kept.
ExactProof proveBasis(const SimplexTableau &t, const std::vector<double> &cost,
                      const std::function<bool()> &keepGoing);

// The change of the least cost per unit of the right-hand side of each listed tableau row moved
// from the optimal basis the tableau holds, in rational arithmetic on the programme as built: per
// row (its index, +1 raised or -1 lowered) the shadow price of the optimal basis that stays optimal
// as the row moves that way; the other way where that way leaves no formula; NaN where neither
// settles. In the programme's own units (rows turned as the tableau holds them). The tableau must be
// unscaled, with its programme kept; `cost` as proveBasis takes it.
std::vector<double> movedPrices(const SimplexTableau &t, const std::vector<double> &cost,
                                const std::vector<std::pair<int, int>> &rows);

} // namespace vexo
