#pragma once

// The simplex method in rational arithmetic on the programme in whole numbers: primal and dual pivots
// by the most negative reduced cost or the row furthest outside, by the smallest index after a run of
// pivots that moved nothing (which cannot cycle), the basis's factors updated pivot by pivot.
// Solver-internal (GMP).

#include "solver/basis_factors.h"
#include "solver/common_denominator.h"
#include "solver/float_guide.h"
#include "solver/whole_programme.h"

#include <functional>
#include <memory>
#include <vector>

namespace vexo::exact {

// How the pivots ended.
enum class End { Optimal, Feasible, Infeasible, Unbounded, Stopped, Unfinished };

// The simplex method on the programme in whole numbers from a basis (a column that depends on the
// others gives way to its row's starting column), every vector over one common denominator.
class RationalSimplex
{
public:
    RationalSimplex(const WholeProgramme &p, std::vector<int> positions, const std::function<bool()> &keepGoing,
                    Guide &guide);

    const std::vector<int> &basis() const { return m_basis; }
    const Scaled &values() const { return m_x; }
    // What is asked before every rational pivot of the primal and dual methods.
    void keepGoing(const std::function<bool()> &f) { m_keepGoing = &f; }
    // The prices of the basis under `cost` (kept until the basis or the costs priced change).
    const Scaled &pricesOf(const Scaled &cost) const { return prices(cost); }
    // Of an unbounded end: the column that lowers the cost without end and its entries in the basis.
    int rayColumn() const { return m_rayColumn; }
    const Scaled &ray() const { return m_ray; }
    long pivots() const { return m_pivots; }
    long factorisations() const { return m_factorisations; }
    long triangleSteps() const { return m_factor->triangleSteps(); }
    long eliminationSteps() const { return m_factor->eliminationSteps(); }

    // Goes to the basis the guide reaches from this one (both phases).
    void guide();
    // No more guided passes: for pivots that must keep to columns the guide does not know of.
    void unguided() { m_guidesLeft = 0; }

    void setBasis(const std::vector<int> &positions);

    // With the artificial variables held at 0 (the programme as built) or free above 0 (phase one).
    bool feasible(bool holdArtificial) const;

    bool artificialSumAboveZero() const;

    // Per column, its reduced cost at this basis under `cost` (0 for a basic column).
    Scaled reducedCosts(const Scaled &cost) const;

    bool dualFeasible(const Scaled &cost, bool holdArtificial) const;

    // Primal simplex from a feasible basis: the column whose reduced cost is most below 0 enters,
    // and of the values that stop it the smallest column leaves; after a run of pivots that move
    // nothing, the smallest index enters until one moves again (which cannot cycle). After a few
    // rational pivots the guide goes on in floating point from where they are, and its basis is
    // taken where it is feasible (a few times at most, and no more once it saw no way on or missed).
    // `may`: where given, only the columns it marks may enter. Unfinished at the pass limit.
    End primal(const Scaled &cost, bool holdArtificial, const std::vector<char> *may = nullptr);

    // Dual simplex from a basis whose reduced costs under `cost` are at or above 0, until its values
    // are feasible; Infeasible where a row proves that none are, Unfinished after `most` pivots or the
    // pass limit. The row furthest outside its bound leaves (from near-singular bases a hair outside,
    // the smallest index walked 86 pivots where this takes 30); the smallest index after a run of
    // pivots that moved no price, until one moves again, and the first of equal ratios entering.
    End dual(const Scaled &cost, bool holdArtificial, long most = -1);

    // From a basis with values below 0, primal pivots that make the sum of those values' shortfalls
    // least, until every value is at or above 0 (the artificial ones free, as in phase one): Feasible.
    // Each pivot enters the column whose reduced cost under that sum is most below 0 and stops at the
    // first value that meets 0 on its way; after a run of pivots that move nothing, the smallest index
    // enters instead (which cannot cycle) until one moves again. Phase one's programme always has a
    // formula, so the sum reaches 0.
    End mend();

    // Row k of the basis inverse: how the value at position k moves per unit of each right-hand side.
    Scaled inverseRow(int k) const;

private:
    // The column a dual pivot on row r takes in: of those whose entry in row r has the sign
    // `direction` (raising column j moves the leaving value by minus its entry: a value below 0 needs
    // an entry below 0, an artificial value above 0 one above 0), the one whose reduced cost over the
    // entry's magnitude is least, the first of equals; -1 where none has. `moved`: whether that
    // least is above 0 (the pivot moves the prices).
    int dualEntering(const Scaled &cost, bool holdArtificial, int r, int direction, bool *moved = nullptr) const;

    bool mayEnter(int j, bool holdArtificial) const;

    const Scaled &prices(const Scaled &cost) const;

    // Each value of v, near enough for the guide.
    static std::vector<double> nearestDoubles(const Scaled &v);

    Scaled columnByRow(int j) const;

    // Column e takes position r. The factors are updated (product form: the inverse is the factorized
    // basis's times one elementary matrix per pivot since) and made afresh after kMostUpdates pivots.
    // `alpha`: column e's entries in the basis before the pivot, where the caller has them.
    void pivot(int r, int e, const Scaled *alpha = nullptr);

    // One pivot's elementary matrix E: the identity but for column r, which is 1 / alpha_r at r and
    // -alpha_k / alpha_r elsewhere (alpha: the entering column's entries in the basis before it).
    struct Eta
    {
        int r = 0;
        Scaled alpha;
    };

    // z := E z (z per position).
    static void applyEta(const Eta &eta, Scaled &z);

    // s := s E (s per position).
    static void applyEtaToRow(const Eta &eta, Scaled &s);

    // z with B z = r, B the basis now (per position). Each update multiplies the denominator by its
    // pivot; the values' own denominators divide the basis's determinant, to which the common
    // divisor brings them back, so that the numbers do not grow with every update.
    Scaled ftran(const Scaled &r) const;

    // w with w B = s, B the basis now (s per position, w per row).
    Scaled btran(Scaled s) const;

    // Pivots whose updates the factors take before they are made afresh.
    static constexpr std::size_t kMostUpdates = 16;

    // Rational pivots before the guide is asked again, and how often it may be.
    static constexpr long kGuideAfter = 4;

    // Pivots that move nothing in a row before primal() and mend() enter, and dual() leaves, by the
    // smallest index.
    static constexpr long kStillBeforeBland = 8;

    // Factorizes the basis; columns that depend on the others give way to the starting columns
    // (unit columns) of the rows left uncovered.
    void refactor();

    const WholeProgramme &m_p;
    std::vector<int> m_basis;
    long m_version = 0; // counts the changes of the basis: every pivot and factorization
    // The prices last computed: of the costs `m_pricedCost`, on the basis of version `m_pricedAt`.
    mutable Scaled m_pricedCost;
    mutable long m_pricedAt = -1;
    mutable Scaled m_lastPrices;
    const std::function<bool()> *m_keepGoing;
    Guide &m_guide;
    int m_guidesLeft = 3;
    Scaled m_rhs;
    // A copy of the simplex shares the factors it was made with until one of the two factorizes
    // afresh (refactor): most copies take a few pivots and are dropped.
    std::shared_ptr<BasisFactors> m_factor = std::make_shared<BasisFactors>();
    std::vector<Eta> m_etas; // the pivots since m_factor was made, in order
    std::vector<char> m_isBasic;
    Scaled m_x;
    long m_pivots = 0;
    // Rational pivots any one pass (primal, dual, mend) may take before it ends Unfinished: ten per
    // row and column of the programme (simplexLimits().exactPassCap where set), far above what a
    // proof takes (the longest passes measured took 203 and 1,029 pivots).
    long m_passLimit = 0;
    long m_factorisations = 0;
    int m_rayColumn = -1;
    Scaled m_ray;
};

} // namespace vexo::exact
