#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace vexo {

// Guards that keep a run finite and its memory bounded. A long run of degenerate pivots (no fall of the cost) switches the
// pricing to the smallest improving column, which cannot cycle, until a pivot lowers the cost again;
// the cap is the last guard against a run that never ends.
struct SimplexLimits
{
    long degenerateRunBeforeBland = 200; // also at least twice the number of rows
    long iterationCap = 0;               // 0: 100 * (rows + columns) + 10000
    // Passes of the entry-price programme for one column (below 0: 50 * (rows + width) + 1000); a
    // column not settled within them has no entry price (NaN), never a guessed one. The prices of a
    // proved optimum (a limit's and an entry price) are read exactly to their end, whatever this
    // allows.
    long entryPricePassCap = -1;
    // Rational pivots one pass of the exact stage may take (below 0: 10 * (rows + columns) of its
    // programme); a pass that reaches it ends the solve as not settled, with its message.
    long exactPassCap = -1;
    // The largest tableau a solve may build, in bytes (every column of every row as a double); a
    // larger problem is refused before anything of that size is allocated.
    unsigned long long tableauBytesCap = 1ULL << 30; // 1 GB
};

// The process-wide guards; tests lower them.
SimplexLimits &simplexLimits();

// Storage that starts on a 64-byte boundary (a cache line, one AVX-512 vector), so that rows whose
// stride is a multiple of eight numbers all start on one.
template<typename T>
struct CacheLineAllocator
{
    using value_type = T;
    static constexpr std::align_val_t kAlign{64};
    CacheLineAllocator() = default;
    template<typename U>
    CacheLineAllocator(const CacheLineAllocator<U> &) noexcept {}
    T *allocate(std::size_t n) { return static_cast<T *>(::operator new(n * sizeof(T), kAlign)); }
    void deallocate(T *p, std::size_t) noexcept { ::operator delete(p, kAlign); }
    template<typename U>
    bool operator==(const CacheLineAllocator<U> &) const noexcept { return true; }
};
template<typename T>
using AlignedVector = std::vector<T, CacheLineAllocator<T>>;

// A dense simplex tableau without an objective row: rows are contiguous in memory (a fixed stride),
// z is the sum of the rounded products of the basic costs and the entries (KRITER). Rows and
// columns count from 0 here.
//
// The artificial column of a minimum row is the negation of that row's surplus column, at the start
// and after every pivot (the same row operations act on both, and negation is exact). Such a
// column may be declared a mirror: it is not stored, its entries and its z are the negated ones of
// the surplus column, which saves a third of the work of every iteration.
class SimplexTableau
{
public:
    SimplexTableau() = default;
    // mirrorOf: for each column, the column it is the negation of, or -1 (empty: none).
    SimplexTableau(int rows, int columns, const std::vector<int> &mirrorOf = {});

    int rows() const { return m_rows; }
    int columns() const { return m_cols; }

    double at(int i, int j) const
    {
        const int m = m_mirrorOf.empty() ? -1 : m_mirrorOf[std::size_t(j)];
        if (m >= 0)
            return -row(i)[m_phys[std::size_t(m)]] + 0.0;
        return row(i)[m_phys[std::size_t(j)]];
    }
    // The largest magnitude of row i's entries, over every column (a mirror's are its column's,
    // negated): read from the stored row alone.
    double rowMagnitude(int i) const;
    // Fills an entry before indexRows(); a mirror column takes nothing.
    void set(int i, int j, double v)
    {
        const int p = m_phys[std::size_t(j)];
        if (p >= m_active)
            return;
        row(i)[p] = v;
        m_zValid = false;
        m_cleanZeros = false;
        m_columnOf = -1;
    }

    std::vector<double> rhs;        // value of each row's basic variable
    std::vector<int> basis;         // basic column of each row
    std::vector<double> cb;         // cost of each row's basic variable
    std::vector<double> cost;       // cost of each column
    std::vector<double> zj;         // z of each column, from the last pricing
    std::vector<double> zjcj;       // z minus cost of each column, from the last pricing
    std::vector<char> artificial;   // 1 for an artificial column
    std::vector<char> barred;       // 1 for a column that may not enter (an artificial one, at a proved optimum)

    int entering = -1;              // column of the current iteration
    int leaving = -1;               // row of the current iteration
    bool blandMode = false;         // smallest improving column enters
    bool lastPivotDegenerate = false;
    long degenerateRun = 0;         // degenerate pivots since the cost last fell

    // After a pivot: counts a degenerate one, switches to the smallest improving column after
    // `runBeforeBland` of them in a row, and back when a pivot lowers the cost.
    void noteDegeneracy(long runBeforeBland);

    // The steps of one iteration, in the order the loop calls them.
    // KRITER: prices every column (z and z minus cost) at the current basic costs.
    void KRITER();
    // HEPSI: true when no column may enter and lower the cost (optimal for the tableau).
    bool HEPSI() const;
    // GVEKTOR: chooses the entering column (largest z minus cost, or the first under Bland's rule).
    bool GVEKTOR();
    // HESTETA: the ratio test; chooses the leaving row, false when the column is unbounded.
    bool HESTETA();
    // TABLODEGIS: pivots on the chosen row and column.
    void TABLODEGIS();

    // Raises the basic values at 0 apart, each to between one and two times 1e-7 (the amounts drawn
    // the same way every run), as moving the right-hand sides by the basis times them would: ties of
    // the ratio test at a vertex where many rows sit at 0 are gone, and the steps move again. An
    // artificial variable's too: the loop only looks for a basis, which the exact stage judges on the
    // programme as built. Answers whether it raised any. lowerRaisedValues() puts them back.
    bool raiseValuesAtZero();
    bool valuesRaised() const { return m_raised; }
    // The basic values of the programme as kept, in its own units (call it unscaled): the raised
    // ones brought back by refinement against the kept rows (values below 0 stay as they come).
    void lowerRaisedValues();

    // Pivots on any row and column (used to drive artificial variables out at level 0).
    void pivot(int r, int e);

    // Cleans the entries after the rows were filled through set(): below the cleaning
    // bound becomes 0.0, as every pivot leaves them.
    void indexRows();

    // Keeps the programme as it stands now (the rows as filled, the right-hand sides and the basis,
    // which must be unit columns, as the starting slack and artificial columns are), so that the
    // results can be read against it and the tableau rebuilt from it. Call it before the first pivot.
    void keepOriginal();
    bool hasOriginal() const { return !m_origStart.empty(); }
    // The starting basic column of each row of the kept programme (a unit column there: the final
    // tableau holds the row's column of the basis inverse in it).
    const std::vector<int> &startingBasis() const { return m_origBasis; }

    // Scales the programme (the rows, the right-hand sides, the costs and the kept programme) before
    // the first pivot, when the entries of a row or a column span more than a few orders of
    // magnitude: each row and each column is multiplied by a power of two (no rounding is added), so
    // that the entries lie near 1 and the fixed tolerances of the iterations mean the same in every
    // row. A column of the starting basis, and the column it mirrors, takes the inverse of its row's
    // factor, so it stays a unit column. Call it after keepOriginal(); answers whether it scaled.
    bool scale();
    bool scaled() const { return !m_rowScale.empty(); }
    // Back to the programme's own units (entries, values, costs, z and z minus cost, the kept
    // programme), then priced afresh; nothing when not scaled.
    void unscale();

    // Rebuilds the tableau from the kept programme for the current basis: Gaussian elimination with
    // partial pivoting over the basic columns, starting from the starting basis. A basic column that
    // depends on the others is left out and its row keeps its starting column. Right-hand sides a
    // hair below 0 become 0. Answers whether every basic value is at or above 0.
    bool rebuild();
    // Iterative refinement of the basic values against the kept programme, in its own units (not
    // scaled): the residual of every original row, carried back through the basis inverse (the
    // columns of the starting basis), twice. A value that lands under the cleaning bound or a hair
    // below 0 becomes 0, as after a pivot.
    void refine();
    // The shadow price of each row of the kept programme at the current basis, in its own units:
    // the basic costs carried through the basis inverse (the columns of the starting basis) without
    // the rounding of the pricing's products, then refined once against the original columns. The
    // pricing's sums of products rounded to 1e-8 are off by up to 1e-8 times the rows, which a content
    // of millions of units turns into cents of an ingredient's worth. Of a scaled tableau, or one
    // without its programme kept: the z of the starting basic columns.
    std::vector<double> shadowPrices() const;
    // Each column's cost less its worth at the shadow prices y (of shadowPrices()), from the kept
    // programme; of a scaled tableau, or one without its programme kept: cost less z of the last pricing.
    std::vector<double> reducedCosts(const std::vector<double> &y) const;
    // Per column, what it is worth at the prices y (one per kept row) over the kept rows marked in
    // `counted`: each marked row's price times the column's entry there, summed row after row in
    // doubles (a row priced 0 adds nothing). Empty of a scaled tableau or one without its programme kept.
    std::vector<double> worths(const std::vector<double> &y, const std::vector<char> &counted) const;
    // Per row of the kept programme, whether the free columns at their basic values miss its limit
    // by more than 1e-10 of the size of the limit and terms (never more than 1e-7 of its own units,
    // nor less than four units of the last bit of its terms' magnitudes): a row whose starting
    // column is a slack is a maximum, one whose artificial variable mirrors a surplus column a
    // minimum, any other row a fixed value. The values as they stand, in the programme's own units;
    // all false of a scaled tableau or one without its programme kept.
    std::vector<char> missedRows() const;
    // Takes on a basis settled elsewhere (one column per row, in any order) with its basic values
    // (per column): where it is not the basis the tableau holds, the tableau is computed afresh from
    // the kept programme for it, every column of it pivoted in however small its entry (the basic
    // costs then follow `cost`); a column whose entries the pivots' rounding took to 0 in every row
    // it could take stays out, and its row keeps another column (of a nearly singular basis), so a
    // caller that reads the basis compares it. The values are the ones given. Call it unscaled.
    // Answers whether the tableau was computed afresh.
    bool adoptBasis(const std::vector<int> &columns, const std::vector<double> &valueOf);

private:
    double *row(int i) { return m_a.data() + std::size_t(i) * m_stride; }
    const double *row(int i) const { return m_a.data() + std::size_t(i) * m_stride; }
    // Where column j's entries are read: the stored column and the sign.
    int storedColumn(int j, double *sign) const;
    void priceAll();
    void swapStored(int p, int q);
    void placeStored(int p, bool basic);
    void partitionByBasis();
    // Column e, basic in row r, chosen to enter there: it becomes the unit column it stands for.
    // Only where it is one but for remnants (1 in its row as the pivot takes it, nothing the ratio
    // test takes elsewhere).
    bool isUnitColumn(int r, int e) const;
    void settleBasicColumn(int r, int e);
    // Reads column e into m_column and lists its rows in m_columnRows.
    void readColumn(int e);
    // refine(), leaving values below 0 as the programme gives them when `settleValues` is false.
    void refineValues(bool settleValues);
    // The kind of kept row i: -1 a maximum (its starting column is a slack), 1 a minimum (its
    // artificial variable mirrors a surplus column), 0 a fixed value.
    int rowKind(int i) const
    {
        const int b = m_origBasis[std::size_t(i)];
        if (b < 0 || b >= m_cols)
            return 0;
        const int m = m_mirrorOf.empty() ? -1 : m_mirrorOf[std::size_t(b)];
        return !artificial[std::size_t(b)] ? -1 : m >= 0 ? 1 : 0;
    }
    // What scaling multiplied kept row i and column j by (1 unscaled): an entry of the tableau is the
    // programme's times both, a right-hand side times its row's.
    long double rowScaleFactor(std::size_t i) const
    {
        return m_rowScale.empty() ? 1.0L : static_cast<long double>(m_rowScale[i]);
    }
    long double columnScaleFactor(std::size_t j) const
    {
        return m_colScale.empty() ? 1.0L : static_cast<long double>(m_colScale[j]);
    }
    // The basic values of the free columns, 0 for the others and for a row's own columns (a
    // starting basic column and the column it mirrors).
    std::vector<double> freeValues() const;
    // Whether the free columns' values x miss kept row i of that kind (missedRows()).
    bool missesRow(int i, const std::vector<double> &x, int kind) const;
    std::vector<int> m_mirrorOf;   // per column
    std::vector<int> m_phys;       // stored position of each column (mirrors after the others)
    std::vector<int> m_logical;    // column of each stored position
    std::vector<int> m_readAt;     // per column: the stored position its entries are read from
    std::vector<double> m_readSign; // per column: -1 for a mirror, else 1
    std::vector<std::vector<int>> m_mirrors; // per column: the columns that mirror it
    // The stored positions are kept in two blocks: from m_basicFrom on the columns that are basic
    // (themselves or their mirror), before it the others. A basic column is a unit column, so a
    // pivot row holds zeros there, apart from the leaving column, which moves to the other block
    // before the pivot; the pivot then visits only the first block. Where a column is stored
    // changes nothing in any number, and where the blocks are wrong only time is lost.
    int m_basicFrom = 0;
    bool m_partitioned = false;
    int m_active = 0;              // stored columns that are not mirrors
    AlignedVector<double> m_zs;    // z in units of 10^-8, per stored position (and the padding)
    // The pricing is carried from pivot to pivot: the pivot takes the products of the entries it
    // changes out of m_zs and puts the new ones in. The products are whole numbers of 10^-8, and
    // a sum of whole numbers whose magnitudes add up to at most 2^53 is exact in any order, so the
    // carried sum is the one a fresh pricing makes row by row. m_zabs holds that sum of magnitudes
    // per column, infinite once it left the exact range: such a column is summed afresh, row by
    // row, by the next pricing after one of its entries changed. When the basic costs were changed from outside (m_zcb holds the
    // ones the sums were made with) or an entry was set, the next pricing starts afresh.
    AlignedVector<double> m_zabs;
    std::vector<double> m_zcb;
    // Per stored position: an entry changed since the column was last summed.
    std::vector<char> m_touched;
    bool m_zValid = false;
    // Every entry is 0.0 or at least the cleaning bound (after indexRows(), scale() and every pivot).
    bool m_cleanZeros = false;
    // Scratch of the pricing (columns to sum afresh), of the ratio test and of the pivot (the rows
    // that change).
    std::vector<int> m_recount;
    std::vector<int> m_candidates;
    std::vector<int> m_pricedRows;
    std::vector<int> m_plainRows;
    std::vector<int> m_wideRows;
    // The entries of column m_columnOf (-1: none) as the tableau holds them now, mirrors negated,
    // and the rows where that entry is not near 0 (not below kEqual in magnitude), in order: the
    // only rows the ratio test may take and a pivot on the column changes.
    std::vector<double> m_column;
    std::vector<int> m_columnRows;
    int m_columnRowCount = 0;
    int m_columnOf = -1;
    std::vector<double> m_ratio;
    std::vector<double> m_scratch; // of the columns summed afresh
    // The kept programme: per row its non-zero entries (column, value) of the columns that are not
    // mirrors, the right-hand sides and the starting basis.
    std::vector<int> m_origStart;
    std::vector<int> m_origColumn;
    std::vector<double> m_origValue;
    std::vector<double> m_origRhs;
    std::vector<int> m_origBasis;
    // The factors of scale(): per row, per column (empty: not scaled). A scaled entry is the
    // programme's entry times its row's and its column's factor, a scaled right-hand side the
    // programme's times its row's, a scaled cost the programme's times its column's.
    std::vector<double> m_rowScale;
    std::vector<double> m_colScale;
    bool m_raised = false;                       // values were raised since the values were the programme's
    std::uint64_t m_draw = 88172645463325252ULL; // the amounts raised
    int m_rows = 0;
    int m_cols = 0;
    std::size_t m_stride = 0;
    AlignedVector<double> m_a;
};

// Half away from zero to 8 decimals, the same number as MROUND2(x, 8).
double round8(double x);

} // namespace vexo
