#pragma once

// The exact stage of a solve, and its only judge. The floating-point simplex ends on a basis (at its
// optimum, at its iteration cap or wherever it stalled); here that basis is taken on the programme
// as built in rationals from the texts typed (ExactProgramme: the kept rows, the real costs, no
// penalty costs, no scaling), and the simplex method goes on from it in rational arithmetic, most of
// the way taken by a guide in floating point (float_guide.h): the column whose reduced cost is most
// below 0 enters, in a dual pass the row furthest outside its bound leaves, and after eight pivots in
// a row that moved nothing the smallest index does, until one moves again (which cannot cycle; see
// rational_simplex.h). It goes on until there is a verdict: an optimal basis (every value at or
// above 0, every artificial variable at 0, no column that lowers the cost), a basis of phase one
// (the sum of the artificial variables least) whose sum stays above 0, which proves that no
// formula meets the limits, or a column that lowers the cost without end. Each verdict is then
// checked on its own from the programme's rows and costs: the values recomputed against every row,
// the reduced costs of every column, the ray against every row.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vexo {

struct ExactProgramme;
class ExactOptimum;

enum class ExactVerdict {
    Optimal,    // the basis proves its formula the least-cost one
    Infeasible, // phase one ends above 0: no formula meets the limits
    Unbounded,  // a column lowers the cost without end
    Stopped,    // the user stopped the solve
    Unsettled,  // a pass reached its limit of pivots or steps (never met): no verdict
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
    // The cost of the formula at the real prices, the double nearest the exact one.
    double cost = 0.0;
    // The verdict stood its own check (never false but by a fault of this code).
    bool checked = false;
    // Whether the basis is the one the tableau held.
    bool sameBasis = false;
    long pivots = 0;         // rational pivots taken
    long factorisations = 0; // bases factorized in rational arithmetic
    // Over those factorizations: the steps a row left with one entry settled, and the steps taken
    // by elimination.
    long triangleSteps = 0;
    long eliminationSteps = 0;
    long guideSteps = 0;     // floating-point pivots of the guide (the programme solved again)
    // Of a checked verdict: its formula's figures, read on the programme and factors the proof ended
    // with (exact_optimum.h): the values of any, the prices of an optimum (`optimum`, the same).
    std::shared_ptr<ExactOptimum> formula;
    std::shared_ptr<ExactOptimum> optimum;
};

// What the exact stage did in this process, summed over every proof since it started: for tests
// and measurements that hold its work to a bound.
struct ExactWork
{
    long proofs = 0;
    long pivots = 0;         // rational pivots
    long factorisations = 0; // bases factorized in rational arithmetic
    long triangleSteps = 0;    // factorization steps a row left with one entry settled
    long eliminationSteps = 0; // factorization steps taken by elimination
    double processorSeconds = 0.0;
    double mostProcessorSeconds = 0.0; // of the slowest proof
    long mostFactorisations = 0;       // of the proof that factorized most
    long guideSteps = 0;               // floating-point pivots of the guide
    long mostGuideSteps = 0;           // of the proof whose guide took most
};
ExactWork exactWorkSoFar();

// Settles the programme from `basis` (one column per row; a column out of range, twice or dependent
// on the others gives way to its row's starting column). `keepGoing` is asked before every rational
// pivot and every step of the guide; the first false stops the proof.
ExactProof proveBasis(const ExactProgramme &programme, const std::vector<int> &basis,
                      const std::function<bool()> &keepGoing);

} // namespace vexo
