#pragma once

// The exact stage's warm start: the programme solved again in floating point from a basis that is no
// proof, so that the rational pivots are left to the last few. Solver-internal.

#include "solver/whole_programme.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vexo::exact {

// The programme in floating point, for the guide below: each row, with its right-hand side, scaled by
// a power of two to a largest entry of about 1, and the costs likewise (which changes no basis that
// is optimal or feasible).
struct FloatProgramme
{
    int m = 0, n = 0;
    std::vector<std::vector<std::pair<int, double>>> columns;
    std::vector<double> rhs, cost;
    std::vector<int> columnExponent; // each column's entries are the programme's times 2^-this
    std::vector<char> artificial;
    std::vector<int> startingBasis;

    explicit FloatProgramme(const WholeProgramme &p);
};

// The simplex method in floating point (a dense basis inverse, updated per pivot and computed afresh
// now and then), which takes a basis close to the end in a fraction of the time the rational pivots
// take. It proves nothing: the basis it ends on is only where the rational stage goes on from.
class Guide
{
public:
    enum class Phase { One, Two };

    // The floating-point programme is made when the guide is first asked.
    explicit Guide(const WholeProgramme &p)
        : m_exact(p)
    {
    }

    // Floating-point pivots taken so far.
    long steps() const { return m_steps; }

    // From `basis`, phase one (the sum of the artificial variables least), then, where that sum
    // reaches 0, the real costs with the artificial variables held at 0. A basis whose values are
    // not all at or above 0 gives way to the starting one first. `keepGoing` is asked before every
    // step; where it says false, the basis reached so far.
    std::vector<int> solve(std::vector<int> basis, const std::function<bool()> &keepGoing);

    // From `basis`, the one phase; where the basis is not feasible for it, the basis as it is.
    std::vector<int> solve(std::vector<int> basis, Phase phase, const std::function<bool()> &keepGoing);

    // The same, the phase's costs replaced by `reduced`, the reduced costs of the programme's columns
    // at `basis` (0 on its own), which the rational stage computed exactly: their least below 0 is
    // made -1 (times a power of two), so that the steps see what the phase's own costs hid below the
    // rounding. Reduced costs differ from the costs by a sum of rows, so they have the same optimal
    // bases; where the basis is hundreds of tiny gains from the optimum (nearly dependent rows:
    // phase one's sum falling by 1e-10 a step), the rational pivots walked them one by one (300 to
    // 700 pivots, 0.2 to 0.6 s at 85 x 60).
    std::vector<int> solve(std::vector<int> basis, Phase phase, const std::vector<double> &reduced,
                           const std::function<bool()> &keepGoing);

private:
    static constexpr double kFeasible = 1e-9;
    static constexpr double kOptimal = 1e-9;
    static constexpr double kPivot = 1e-9;
    static constexpr int kFreshEvery = 50;
    // A step shorter than this moves nothing but rounding: it counts towards a run of stalled steps
    // (values a hair above 0 that rounding left would otherwise end the run every few steps).
    static constexpr double kStalled = 1e-11;
    // After this many stalled steps in a row, the values at 0 are raised apart (raiseValuesAtZero).
    static constexpr int kStallRun = 50;
    // What a value at 0 is raised by: between one and two times this, in the rows' scaled units.
    static constexpr double kRaise = 1e-7;
    // Times a phase goes on after its raised values were put back (below).
    static constexpr int kRounds = 3;

    // The floating-point programme, made when the guide is first asked; every solve starts from its
    // own right-hand sides.
    void ready();

    // Where many rows of a basis hold values at 0 (rows of groups and ratios at 0, contents of 0),
    // one step after another moves nothing and the pricing goes round among them. The basis's values
    // at 0 (but an artificial variable's) are then raised by small amounts that differ from row to
    // row, as moving the right-hand sides by the basis times those amounts would: the basis stays a
    // feasible one, ties in the ratio test are gone and the steps move again. A programme that has a
    // formula keeps one (the raised columns add to every formula), and one without keeps its least
    // sum of the artificial variables. The basis reached is a warm start for the rational pivots,
    // which take the programme as it is. (The smallest index entering instead took 28,640 steps on a
    // 68 x 23 problem whose phase one had rows at 0 in their dozens.)
    void raiseValuesAtZero();

    double &inv(int r, int c) { return m_inv[std::size_t(r) * std::size_t(m_p->m) + std::size_t(c)]; }

    bool feasible() const;

    // The inverse of the basis by Gauss-Jordan elimination with the largest pivot per column; a
    // column that depends on those before it gives way to a starting column of a row left over.
    bool load(const std::vector<int> &basis);

    double costOf(int j, Phase phase) const;

    // Dantzig's rule; a run of steps that move nothing raises the values at 0. At most 20 steps per
    // row and column of the programme a call (runPhase calls it kRounds times at most, and
    // dualIterate as often: a phase takes 120 steps per row and column at most); false where
    // `keepGoing` said so.
    bool iterate(Phase phase, const std::function<bool()> &keepGoing);

    // One phase to its end on the programme's own right-hand sides: where values were raised on the
    // way, they are put back, which leaves values below 0 where the basis the raised programme
    // reached is no formula of the programme itself (a few of them, by up to thousands where the
    // basis is near singular: the rational stage, left to mend them, ran for hours on a 77 x 44
    // problem). That basis is still optimal, so dual steps take it back to a feasible one, and the
    // phase goes on from there (kRounds times at most).
    void runPhase(Phase phase, const std::function<bool()> &keepGoing);

    // The dual simplex method in floating point for the phase's costs, from a basis whose reduced
    // costs are at or above 0 (as far as the tolerance sees), until every value is at or above 0 (and
    // of phase two, every artificial one at 0): the value furthest out leaves, and of the columns that
    // move it back in, the one whose reduced cost over its entry is least enters (with room for
    // rounding, the largest entry among those near the least). False where a row has no such column,
    // or `keepGoing` said to stop; at most 20 steps per row and column of the programme.
    bool dualIterate(Phase phase, const std::function<bool()> &keepGoing);

    // The prices of the phase's costs at the basis.
    void pricesOf(Phase phase, std::vector<double> &y);

    // Column j's entries in the basis (its column times the inverse), per position.
    void columnInBasis(int j, std::vector<double> &alpha);

    void pivot(int r, int e, const std::vector<double> &alpha, double theta);

    const WholeProgramme &m_exact;
    std::optional<FloatProgramme> m_floating;
    const FloatProgramme *m_p = nullptr;
    std::vector<double> m_rhs;                   // the right-hand sides of this solve, moved where values were raised
    std::uint64_t m_draw = 88172645463325252ULL; // the amounts raised, drawn the same way every run
    std::vector<int> m_basis;
    std::vector<char> m_isBasic;
    std::vector<double> m_inv; // per position, its row of the basis inverse
    std::vector<double> m_x;
    std::vector<double> m_cost; // where not empty, the costs of this solve (both phases), in the guide's units
    int m_sinceFresh = 0;
    long m_steps = 0;
    bool m_raised = false; // values at 0 were raised since the right-hand sides were the programme's
};

} // namespace vexo::exact
