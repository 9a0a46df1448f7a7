#pragma once

// The figures of an optimum read in rational arithmetic on the programme as built from the typed
// texts (ExactProgramme), from the optimal basis the exact stage proved: the values, the shadow
// prices, and, where the optimum is degenerate and prices range over the optimal face, the price a
// limit moved one way meets and the least or greatest worth of a column. Solver-internal (GMP).

#include "solver/exact_programme.h"

#include <gmpxx.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vexo {

class ExactOptimum
{
public:
    // `basis`: one column per row, optimal for the programme (as proveBasis gives it).
    ExactOptimum(const ExactProgramme &programme, const std::vector<int> &basis);
    ~ExactOptimum();
    ExactOptimum(const ExactOptimum &) = delete;
    ExactOptimum &operator=(const ExactOptimum &) = delete;

    // Whether the basis is one of the programme's and optimal: its values at or above 0 and its
    // artificial ones at 0, no column that may enter lowering the cost. Nothing below but the values
    // holds otherwise.
    bool usable() const;
    // Whether its values are known: of an optimum, and of any other verdict the exact stage proved
    // and checked (the closest formula of no formula, the basis an unbounded cost was found from).
    // The values below are read only then.
    bool valued() const;

    // The basis read: one column per row of the programme, in the order of its positions.
    const std::vector<int> &basis() const;

    // Per column, its value (0 off the basis), and the double nearest it.
    Fraction value(int column) const;
    std::vector<double> nearestValues() const;
    // Σ row[j] × value of column j, over the columns the row reaches (a row may end early), or over
    // the listed (column, number) entries of the columns below `columns`.
    Fraction weighted(const std::vector<mpq_class> &row) const;
    Fraction weighted(const std::vector<std::pair<int, mpq_class>> &entries, int columns) const;
    // Per row of the programme, what its first `columns` columns hold at the values (Σ entry × value
    // over them, in the programme's own units: a turned row as the programme holds it), all read in
    // one pass over the basic columns.
    std::vector<Fraction> rowLevels(int columns) const;
    // The basis's own shadow price of a row: the change of the cost per unit of its right-hand side,
    // in the programme's units (a turned row as the programme holds it).
    Fraction price(int row) const;

    enum class End {
        Settled,   // `value` holds the figure
        NoFormula, // the move leaves no formula
        Unsettled, // not read: a move that takes a value at 0 off its bound, asked without pivots
    };
    struct Moved
    {
        End end = End::Unsettled;
        Fraction value;
    };

    // The basic columns valued 0, in one order: where the optimum is degenerate, a move may take
    // one of them off its bound, and the prices that stay optimal are then reached by dual pivots,
    // made on these columns' rows alone: walked in floating point to the basis where they end, which
    // one exact step reaches and checks, and exact pivots from there where it is not the end (kept
    // for the next move). They run to their end, with no bound. Without `pivot`, such a move answers
    // Unsettled at once. Whether it does is told by the rows of the basis inverse at these columns (a solve each,
    // made when first wanted); `screened`, per column of this list, may tell it instead: the sign
    // of the move's change of that value (-1, 0, +1), or kUnknown where a solve must tell.
    std::vector<int> zeroColumns() const;
    static constexpr signed char kUnknown = 2;

    // The change of the least cost per unit of row i's right-hand side raised (`direction` +1) or
    // lowered (-1): the greatest (least) shadow price of the row over every optimal set of prices.
    Moved rowPrice(int row, int direction, bool pivot = true, const std::vector<signed char> *screened = nullptr);

    // What column j is worth at the optimal prices, the rows with `counted` 0 left out (Σ price ×
    // entry over the counted rows): `direction` 0 at the basis's own prices, +1 the least worth over
    // every optimal set of prices (what raising the column's value against the counted rows costs
    // them per unit), -1 the greatest. NoFormula where the column cannot move that way against them.
    // `atBasis`: its worth at the
    // basis's own prices (direction 0) where the caller has it, taken as it is where the move leaves
    // the basis optimal rather than summed again.
    Moved columnWorth(int column, const std::vector<char> &counted, int direction, const Fraction *atBasis = nullptr);

    // The price below which column j enters an optimal formula, the rows with `counted` 0 (its own
    // limits) left out: its least worth (columnWorth, +1), the dual pivots run to their end, which
    // Bland's rule guarantees (Impl::pivotOnZeroRows). Nil where no formula holds the column above 0
    // against the counted rows: no price lets it in. `atBasis`: its worth at the basis's own prices.
    // Of a usable optimum only.
    std::optional<Fraction> entryPrice(int column, const std::vector<char> &counted, const Fraction &atBasis);

    // The least (`direction` -1) or greatest (+1) of Σ weights[j] × value of column j over every
    // optimal formula, not only this basis's (where the optimum is not the only one): the primal
    // simplex method from the optimal basis, only columns whose reduced cost is 0 entering, to its
    // end. Unsettled where the sum has no end that way.
    Moved faceRange(const std::vector<mpq_class> &weights, int direction);

    // What ends a reading the user stopped: thrown by the calls above once `keepGoing` (asked before
    // every walk and exact pivot of a move, and every pivot of faceRange) says no.
    struct Stopped : std::exception
    {
    };
    void setKeepGoing(std::function<bool()> keepGoing);

    struct Impl;
    // Of a basis the exact stage proved (proveBasis), whose programme and factors it already holds:
    // an optimal one or another.
    ExactOptimum(std::unique_ptr<Impl> impl, bool optimal);

private:
    Impl &ready() const;

    std::unique_ptr<Impl> m;
};

} // namespace vexo
