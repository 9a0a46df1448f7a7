#pragma once

// The numbers of a finished solve, before any of them becomes a text: the shares and the cost of the
// final basis, the value, violation and shadow price of every row of the full row list, and the
// reduced cost and entry price of every ingredient column. The result tables are made from these.

#include "solver/limit_triple.h"
#include "solver/shown_figure.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vexo {

struct ExactProgramme;
class ExactOptimum;

class SimplexTableau;

// What the figures are read from: the final tableau and the programme as it was built.
struct FinalBasis
{
    const SimplexTableau &tableau;
    bool optimum; // no artificial variable above 0 in the basis
    std::size_t ingredients; // the ingredient columns, first in the tableau
    std::size_t nutrients; // the nutrient rows (split copies included), first in the row list
    // Per nutrient row, its contents over the ingredient columns.
    const std::vector<std::vector<double>> &content;
    // Per ratio row, its numerator's and its denominator's nutrient rows.
    const std::vector<int> &ratioNumerator;
    const std::vector<int> &ratioDenominator;
    // Per ingredient-limit row, its ingredient column.
    const std::vector<int> &ingredientRowColumn;
    // Per group row, its membership over the ingredient columns.
    const std::vector<std::vector<double>> &groupMembers;
    const LimitTriple &limits; // of the full row list
    std::size_t rows; // the full row list
    const std::vector<char> &flipped; // per tableau row: turned around for a limit below zero
    const std::vector<double> &prices; // per ingredient column
    const std::vector<int> &startingBasis; // per tableau row
    // For each split maximum copy, its row and the row it was split from.
    const std::vector<std::pair<int, int>> &splitRows;
    // Per tableau row: its limit as the tableau holds it (a turned row's minimum is a maximum there).
    const LimitTriple &tableauLimits;
    // The programme as built in rationals, row for row the tableau's (prices of limits a formula
    // cannot cross are read from it).
    const ExactProgramme *exact;
    // The figures of the verdict as the exact stage proved it, on the same programme and basis: the
    // values of any, the prices of an optimum (nil: of an optimum read afresh from `exact` and the
    // tableau's basis).
    ExactOptimum *proved = nullptr;
    // Asked before every walk of a price that leaves the proved basis and every exact pivot of one
    // (ExactOptimum::setKeepGoing): false ends the reading with ExactOptimum::Stopped, the user
    // having stopped the solve. Nil: never stops.
    std::function<bool()> keepGoing = {};
};

struct SolutionFigures
{
    // Where the kinds of rows of the full row list begin (nutrients begin at 0); group rows run to
    // the end.
    std::size_t ratioFirst = 0, ingredientFirst = 0, groupFirst = 0;

    // Per ingredient column: its share (a fraction), whether it is basic (its amount shows, at level 0
    // too) and whether it is in the formula (its share is above what counts as 0, however small it
    // shows; one that is not has an entry price).
    std::vector<double> shares;
    std::vector<char> basic;
    std::vector<char> inFormula;
    double costSum = 0.0;
    // The sum of every share, however small (of an optimum, the double nearest the exact sum).
    double total = 0.0;
    std::vector<double> reducedCosts; // KY_OPTIMIZER::reducedCosts
    std::vector<double> entryPrices; // KY_OPTIMIZER::entryPrices

    // Per row of the full row list: the calculated value (a content, a ratio, or a share of the mix
    // as a fraction), whether it breaks the row's limit, and the shadow price (nil without a limit).
    // A ratio whose divisor the mix does not contain is undefined: value 0, never broken.
    // `shadows` are the prices of the rows as the programme holds them (shares in fractions, a ratio
    // as its numerator less the ratio times its divisor); `limitShadows` the same per unit of the
    // limit as the user types it: a per cent of an ingredient's or a group's limit, one unit of a
    // ratio (a nutrient's row is in its own unit already).
    std::vector<double> values;
    std::vector<char> undefined;
    std::vector<char> broken;
    std::vector<Limit> shadows;
    std::vector<Limit> limitShadows;
    // As the row's own list row shows it: a two-sided limit shows whichever of its two rows is
    // broken or binds; its shadow price per unit of the typed limit.
    std::vector<char> shownBroken;
    std::vector<Limit> shownShadows;

    // The same figures as the lists and the reports show them, each with its exact value where the
    // solve knows it (the values of a formula the exact stage proved; an optimum's prices but where
    // a move did not settle and the floating-point face gave them): per ingredient column its share
    // and entry price; per row of the full row list its value and shadow price per unit of the typed
    // limit, and that price as its own list row shows it; the cost and the total of the shares.
    std::vector<Figure> shareFigures, entryPriceFigures, valueFigures;
    std::vector<std::optional<Figure>> limitShadowFigures, shownShadowFigures;
    Figure costFigure, totalFigure;
};

SolutionFigures solutionFigures(const FinalBasis &basis);

// Whether the value of row k (from 0) breaks its limit as both show to `decimals` (each rounded by the
// lists' rule from its exact value where known); never of an optimum.
bool limitBroken(const LimitTriple &limits, bool optimum, std::size_t k, const Figure &calculated, const Figure &limit,
                 int decimals);

} // namespace vexo
