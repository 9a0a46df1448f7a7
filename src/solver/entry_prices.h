#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace vexo {

class SimplexTableau;

// A basic variable at or below this counts as sitting on its bound: were a column to enter only as far
// as such a variable lets it, no figure the program shows would change (shares show to 1e-5). It is
// also the usual primal feasibility tolerance of simplex codes.
inline constexpr double kLevelZero = 1e-7;

// Whether a share (a fraction) puts its ingredient in the formula: above what counts as 0, however
// small it shows. One that is not is left out, with an entry price, in the lists and the reports alike.
inline bool shareInFormula(double share)
{
    return share > kLevelZero;
}

// An ingredient column left out of an optimal formula, whose entry price is wanted.
struct EntryColumn
{
    int column = -1;    // its tableau column
    double worth = 0.0; // what it is worth at the final basis's shadow prices, its own limit rows left out
    // Its own limit rows: for each, the column that was basic in the row at the start (a unit column
    // there, so the final tableau holds the row's part of the basis inverse in it) and the
    // ingredient's coefficient in the row.
    std::vector<std::pair<int, double>> ownRows;
};

// The optimal face of the optimum a tableau holds, read by the prices below. Where a basic variable
// sits at 0 the prices range over it, and finding their ends needs a programme over the rows at 0:
// its coefficients, and where the final basis's prices lie off the face a settling of them onto it.
// It is made once, when a price first needs it, and kept for every price read from the same optimum. The tableau must outlive it and stay as it is.
class OptimalFace
{
public:
    // `reduced`: each column's cost less its worth at the shadow prices the worths and prices read
    // through this face were made with (SimplexTableau::reducedCosts).
    OptimalFace(const SimplexTableau &t, const std::vector<double> &reduced);
    ~OptimalFace();
    OptimalFace(const OptimalFace &) = delete;
    OptimalFace &operator=(const OptimalFace &) = delete;

    const SimplexTableau &tableau() const { return m_tableau; }

    class Programme;
    Programme &programme();

private:
    const SimplexTableau &m_tableau;
    const std::vector<double> m_reduced;
    std::unique_ptr<Programme> m_programme;
};

// The entry prices of columns left out of the optimum the tableau holds: for each, the least it is
// worth over every optimal set of shadow prices, its own limit rows left out (so an ingredient kept
// out only by its own limit of 0 shows what it would pay for if that limit let it in). Below that
// price the ingredient enters the formula at a positive level; at or above it the formula stays.
//
// The final basis's shadow prices are one optimal set. Where no basic variable sits at 0 they are
// the only one and the entry price is the worth at them. Otherwise the other optimal sets are reached
// by lowering the price parametrically: the column (without its own limit rows) enters, degenerate
// pivots change the basis at no change of the formula, and the price at which a pivot first moves
// the formula is the entry price. This is a dual simplex over the rows whose basic variable sits at
// 0, warm-started from the final tableau, on the reduced costs of the columns that may move.
//
// -infinity where no price makes the column enter (the other limits keep it at 0); NaN where the
// programme did not settle within its passes (simplexLimits().entryPricePassCap). Only an optimum
// that could not be read in rational arithmetic is priced so; a proved one's entry prices are
// proved (ExactOptimum::entryPrice).
std::vector<double> entryThresholds(OptimalFace &optimum, const std::vector<EntryColumn> &columns);

// What each column (its own limit rows left out) is worth at the end of the optimal face that a user
// moving its own limit meets: `move` per column +1 for the share raised (the least worth, so the
// greatest price of the limit), -1 lowered (the greatest worth); the other way where that way leaves
// no formula. Where no basic variable sits at 0 the worths come back as they are.
std::vector<double> ownLimitWorths(OptimalFace &optimum, const std::vector<EntryColumn> &columns,
                                   const std::vector<int> &move);

// The shadow price of each row of the optimum the tableau holds that a user moving the row's limit
// meets: `move` per row +1 for the change of the cost per unit of the right-hand side raised, -1
// lowered, 0 for a row whose price is taken elsewhere (left as y has it). Where no basic variable
// sits at 0 the shadow prices y (of SimplexTableau::shadowPrices(), the face's reduced costs made
// from them) are the only optimal ones and come back as they are. Otherwise a row's price may range over the optimal face, and the
// basis's split between rows that depend on one another is arbitrary (a group of every ingredient
// fixed at 100 % beside the weight row took 0 and left the whole price to the weight): raised, the
// cost rises by the greatest price over the face; lowered, it falls by the least. Where the limit
// cannot move that way (no formula), the other way; where neither, an optimal one.
std::vector<double> limitPrices(OptimalFace &optimum, const std::vector<double> &y, const std::vector<int> &move);

} // namespace vexo
