#pragma once

// The dense kernel of a basis, factorized without fractions. Solver-internal (GMP).

#include "solver/modular_kernel.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vexo::exact {

// A dense square matrix of whole numbers factorized without fractions, in place. The rows that are
// left with one entry, one after another (the bounds of single columns, mostly), are taken first as
// a triangle that needs no elimination: the rest is solved only after them. The part left is
// eliminated by Bareiss's method: after its step k every entry left is a minor of that part of order
// k + 1, and every division is exact. Taking the triangle out first keeps its pivots out of the
// part's minors, and its rows out of the part's steps. A part left of kModularFrom rows or more is
// solved modulo word primes instead (modular_kernel.h), and by Bareiss's method only where the first
// of them finds it singular.
class Bareiss
{
public:
    void reset(int q);
    mpz_class &at(int r, int c) { return m_a[std::size_t(r) * std::size_t(m_q) + std::size_t(c)]; }
    const mpz_class &at(int r, int c) const { return m_a[std::size_t(r) * std::size_t(m_q) + std::size_t(c)]; }
    int size() const { return m_q; }

    // Eliminates with the pivots chosen for the least fill (Markowitz). Answers whether every step
    // found a pivot (pr, pc then hold them, in order). `fractions`: a part left that is solved
    // modulo primes is factorized modulo the first alone, and its determinant is not made: each
    // solve then gives its answer over a denominator of its own, from the primes that answer wants
    // (ModularKernel::solveFraction), and det() is not read.
    bool eliminate(bool fractions = false);

    // The determinant of the matrix with its rows and columns in pivot order (1 of an empty one):
    // the triangle's pivots times the last pivot of the part left.
    const mpz_class &det() const { return m_det; }
    // How many steps the triangle took.
    int triangle() const { return m_triangle; }
    // Whether the part left was solved modulo primes.
    bool solvedModulo() const { return m_modular; }

    // X = det * K^-1 R: R per row, X per column, all whole numbers. `transposed`: of the transposed
    // matrix, from the same elimination (the transposed matrix, eliminated with the pivots swapped,
    // is this one transposed: each entry is the same minor, kept from the same step on).
    void solve(std::vector<mpz_class> R, std::vector<mpz_class> &X, bool transposed = false) const;
    // X / den = K^-1 R (`transposed`: of K's transpose), den not 0: den = det() but where the part
    // left was eliminated for fractions.
    void solve(std::vector<mpz_class> R, std::vector<mpz_class> &X, mpz_class &den, bool transposed) const;

private:
    static const mpz_class &one();
    // Gives v room for the quotient n / d, twice what that takes where it has less (an entry of the
    // elimination grows step by step: it is then reallocated a few times, not at every step).
    static void makeRoom(mpz_class &v, const mpz_class &n, const mpz_class &d);
    // The pivot the steps of the part left divide by at `step`: the one before (1 at its first).
    const mpz_class &pivotBefore(int step) const;
    const mpz_class &lastPivot() const
    {
        if (m_modular)
            return m_mod.det();
        return m_q > m_triangle ? m_pivots.back() : one();
    }
    // A value as it stood after step j of the part left (or before its first), brought to where it
    // stands before `step`: each step it sat out multiplied it by its pivot over the one before, and
    // the products telescope to the pivot of step - 1 over that of step j.
    void scaleOn(mpz_class &v, int j, int step) const;

    // The part left after the triangle, with R less the triangle's terms: X = den times its inverse
    // times R, over its rows and columns (per column; transposed, per row); den its last pivot, or
    // the solve's own denominator where it was eliminated for fractions.
    void solveRest(std::vector<mpz_class> &R, std::vector<mpz_class> &X, mpz_class &den, bool transposed) const;

    // Where the eliminated matrix has entries that are not 0 in the triangle's columns: per row,
    // by the step that pivoted it, the steps of the triangle's columns it has them in, in order; per
    // column of the triangle likewise the steps of the rows. The triangle's rows hold few entries,
    // and the solves go over these alone, in the order of their steps as before.
    void listEntries();
    struct Steps
    {
        const int *first = nullptr, *last = nullptr;
        const int *begin() const { return first; }
        const int *end() const { return last; }
        // Those below step k, and those above it.
        Steps before(int k) const { return {first, std::lower_bound(first, last, k)}; }
        Steps after(int k) const { return {std::upper_bound(first, last, k), last}; }
    };
    Steps rowSteps(int k) const { return {m_rowSteps.data() + m_rowStart[std::size_t(k)], m_rowSteps.data() + m_rowStart[std::size_t(k) + 1]}; }
    Steps columnSteps(int k) const
    {
        return {m_columnSteps.data() + m_columnStart[std::size_t(k)], m_columnSteps.data() + m_columnStart[std::size_t(k) + 1]};
    }

    int m_q = 0;
    std::vector<mpz_class> m_a;
    std::vector<mpz_class> m_pivots; // per step, its pivot
    int m_triangle = 0;              // how many steps the triangle takes
    mpz_class m_triangleDen = 1;     // the product of its pivots
    mpz_class m_det = 1;
    // The part left, where it was solved modulo primes: its rows and columns, in order.
    bool m_modular = false;
    bool m_fractions = false; // and factorized modulo its first prime alone (eliminate(true))
    ModularKernel m_mod;
    std::vector<int> m_restRows, m_restColumns;
    // listEntries(): per step, where its row's (the triangle's column's) steps begin in m_rowSteps
    // (m_columnSteps).
    std::vector<std::size_t> m_rowStart, m_columnStart;
    std::vector<int> m_rowSteps, m_columnSteps;

public:
    std::vector<int> pr, pc; // the pivots in order
    // From this many rows on, the part left is solved modulo primes: below it, the minors are short
    // and Bareiss's method is as quick.
    static constexpr int kModularFrom = 8;
};

} // namespace vexo::exact
