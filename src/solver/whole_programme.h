#pragma once

// The programme a proof works on, in whole numbers. Solver-internal (GMP).

#include "solver/exact_programme.h"

#include <gmpxx.h>

#include <cstddef>
#include <span>
#include <vector>

namespace vexo::exact {

// Whole numbers for a set of rationals, all times one factor (the least common multiple of their
// denominators, over the greatest common divisor of what that makes), which changes no solution of a
// row and no optimum of the costs.
std::vector<mpz_class> wholeNumbers(const std::vector<const mpq_class *> &numbers, mpq_class *factor = nullptr);

// An entry of a column: its row and whole number.
struct Term
{
    int row;
    mpz_class a;
};

// The entries of every column, in one array: column j's, in the order of their rows, from start[j]
// to start[j + 1].
struct Columns
{
    std::vector<Term> terms;
    std::vector<std::size_t> start{0};

    std::span<const Term> operator[](std::size_t j) const
    {
        return {terms.data() + start[j], terms.data() + start[j + 1]};
    }
};

// The programme in whole numbers: each row (its entries and right-hand side) times one factor, which
// changes no solution, and the costs times one factor, which changes no optimum.
struct WholeProgramme
{
    int m = 0, n = 0;
    Columns columns;
    std::vector<mpz_class> rhs;
    std::vector<mpz_class> cost; // of an artificial column 0
    std::vector<char> artificial;
    std::vector<int> startingBasis;
    // What each row's numbers, and the costs, were multiplied by to make them whole.
    std::vector<mpq_class> rowFactor;
    mpq_class costFactor = 1;

    explicit WholeProgramme(const ExactProgramme &e);
};

} // namespace vexo::exact
