#pragma once

// The open problem's programme as GLPK's LP text, every number the exact decimal its text writes:
// a per cent over 100, a ratio row's coefficients as the numerator's content less the ratio times
// the divisor's (0 below 1e-8), all in rationals of their own here (GMP), each row then multiplied
// by the least whole number that makes all its numbers whole and divided by their common divisor,
// the costs likewise, so that GLPK reads each number as the whole number it is. `glpsol --exact`
// referees it.

#include <QString>

#include <optional>
#include <vector>

namespace vexo::test {

struct ExactLpVerdict
{
    bool optimum = false;
    double cost = 0.0;     // of an optimum, in the problem's units
    std::vector<double> x; // shares, fractions, per column (columnOf)
    std::vector<int> columnOf; // the ingredient list row of each column
};

// The LP text of the open problem; nothing where a whole number would pass 2^53 (GLPK reads
// numbers as doubles) or the problem has a row no solver's programme has (a ratio over an unknown
// nutrient is left out, as the solver leaves it).
std::optional<QString> exactLpText(std::vector<int> *columnOf = nullptr, QString *costScale = nullptr);

// glpsol --exact on that text: nothing where there is no text or glpsol fails.
std::optional<ExactLpVerdict> glpsolExactVerdict();
// The same rational simplex (glp_exact) on the same text, read by GLPK's own LP reader in this
// process: no program started, for tests that referee hundreds of solves.
std::optional<ExactLpVerdict> glpkExactVerdict();

} // namespace vexo::test
