#pragma once

// The programme a solve proves, in rationals made from the texts the user typed: prices, limits,
// contents and group members as the decimals they are, a per cent over 100 as the fraction it is,
// a ratio row's coefficients computed from them. Nothing of it comes from a double: the doubles of
// the floating-point stage are taken from it. Solver-internal (GMP is no dependency of the solver's
// users).

#include "solver/limit_triple.h"

#include <gmpxx.h>

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vexo {

using ExactTriple = Triple<mpq_class>;

// A number text of the lists read whole, as readNumberText reads it ("," counts as the point), as
// the exact decimal it writes. Nothing for a blank text or one that is no number (*ok false then).
std::optional<mpq_class> exactNumberText(const QString &text, bool *ok = nullptr);
// The same reading into `into`: 1 when the text is a number (into holds it), 0 for a blank text and
// -1 for one that is no number (into unchanged in both).
int readExactNumber(const QString &text, mpq_class &into);

// A rational as a whole numerator over a whole denominator above 0, not brought to lowest terms:
// for figures that are only shown, without the greatest common divisor every step of mpq_class
// takes (on numbers of hundreds of digits, most of the time a figure takes).
struct Fraction
{
    mpz_class num = 0, den = 1;

    Fraction() = default;
    Fraction(mpz_class n, mpz_class d); // d not 0
    explicit Fraction(const mpq_class &q)
        : num(q.get_num())
        , den(q.get_den())
    {
    }
};
Fraction operator-(const Fraction &a);
Fraction operator+(const Fraction &a, const Fraction &b);
Fraction operator-(const Fraction &a, const Fraction &b);
Fraction operator*(const Fraction &a, const Fraction &b);
Fraction operator/(const Fraction &a, const Fraction &b); // b not 0

// The double nearest to q (ties to even).
double nearestDouble(const mpq_class &q);
double nearestDouble(const Fraction &q);
std::optional<double> nearestDouble(const std::optional<mpq_class> &q);
LimitTriple nearestDoubles(const ExactTriple &t);
std::vector<double> nearestDoubles(const std::vector<mpq_class> &v);

// The coefficients of a ratio row: the numerator's content less the ratio times the divisor's,
// 0 where that is below 1e-8 in magnitude.
std::vector<mpq_class> exactRatioCoefficients(const std::vector<mpq_class> &numerator,
                                              const std::vector<mpq_class> &denominator, const mpq_class &ratio);

// A row being built: its non-zero numbers with their ingredient columns, in column order, as the
// programme as built holds them (its rows are moved there whole, with room kept for the two unit
// columns a row takes at most).
struct BuildRow
{
    std::vector<std::pair<int, mpq_class>> entries;
};

// The working lists of the builder in rationals (readProblem fills them, buildProgramme turns them
// into rows).
struct ProgrammeBuild
{
    std::vector<std::optional<mpq_class>> price; // per ingredient column, nil without a price
    ExactTriple ingredientLimits;                // fractions
    ExactTriple rowLimits;                       // per row of the table being built
    ExactTriple ratioLimits;                     // per ratio definition
    ExactTriple groupLimits;                     // fractions
    // The rows being built, over the ingredient columns.
    std::vector<BuildRow> table;
    // The surplus, slack and artificial columns after the ingredients, in order: each its row and
    // its one entry.
    std::vector<std::pair<std::size_t, double>> unitColumns;
    std::vector<std::vector<mpq_class>> members; // per group entry, over the ingredient columns
    // The contents of the nutrient rows without a limit (a row with one is a row of the programme;
    // others are empty here), for the figures.
    std::vector<std::vector<mpq_class>> content;
};

// The programme as built, in its own units: every column of every row (a surplus column's -1 and
// the artificial +1 beside it both), the right-hand sides, the real costs (0 for the slack, surplus
// and artificial columns), which columns are artificial and the starting basis (one column per row).
struct ExactProgramme
{
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<std::pair<int, mpq_class>>> entries; // per row, the non-zero ones
    std::vector<mpq_class> rhs;
    std::vector<mpq_class> cost;
    std::vector<char> artificial;
    std::vector<int> startingBasis;
    // For the figures of a solve: per nutrient row of the row list (a split maximum's copy too)
    // without a limit its contents (empty for a row with one: its row of the programme holds them,
    // turned where the row was), per group entry (the same) its members, over the ingredient
    // columns; a row may end early, the rest is 0.
    std::vector<std::vector<mpq_class>> content, members;
};

} // namespace vexo
