#pragma once

// The figures of an optimum read in rational arithmetic on the programme as built from the typed
// texts (ExactProgramme), from the optimal basis the exact stage proved: the values, the shadow
// prices, and, where the optimum is degenerate and prices range over the optimal face, the price a
// limit moved one way meets and the least or greatest worth of a column. Solver-internal (GMP).

#include <gmpxx.h>

#include <memory>
#include <vector>

namespace vexo {

struct ExactProgramme;

class ExactOptimum
{
public:
    // `basis`: one column per row, optimal for the programme (as proveBasis gives it).
    ExactOptimum(const ExactProgramme &programme, const std::vector<int> &basis);
    ~ExactOptimum();
    ExactOptimum(const ExactOptimum &) = delete;
    ExactOptimum &operator=(const ExactOptimum &) = delete;

    // Whether the basis is one of the programme's and optimal: its values at or above 0 and its
    // artificial ones at 0, no column that may enter lowering the cost. Nothing below holds otherwise.
    bool usable() const;

    // Per column, its value (0 off the basis).
    std::vector<mpq_class> values() const;
    // The basis's own shadow price of each row: the change of the cost per unit of its right-hand
    // side, in the programme's units (a turned row as the programme holds it).
    std::vector<mpq_class> prices() const;

    enum class End {
        Settled,   // `value` holds the figure
        NoFormula, // the move leaves no formula
        Unsettled, // the pivots did not settle within their bound
    };
    struct Moved
    {
        End end = End::Unsettled;
        mpq_class value;
    };

    // The change of the least cost per unit of row i's right-hand side raised (`direction` +1) or
    // lowered (-1): the greatest (least) shadow price of the row over every optimal set of prices.
    Moved rowPrice(int row, int direction);

    // What column j is worth at the optimal prices, the rows with `counted` 0 left out (Σ price ×
    // entry over the counted rows): `direction` 0 at the basis's own prices, +1 the least worth over
    // every optimal set of prices (what raising the column's value against the counted rows costs
    // them per unit), -1 the greatest. NoFormula where the column cannot move that way against them.
    Moved columnWorth(int column, const std::vector<char> &counted, int direction);

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

} // namespace vexo
