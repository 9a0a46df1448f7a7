#pragma once

// What reads the figures of an optimum the exact stage proved: the programme in whole numbers, the
// rational simplex standing on the optimal basis, its prices and values, and the bases dual pivots
// reach from it where a move takes a value at 0 off its bound. Solver-internal (GMP).

#include "solver/bareiss_kernel.h"
#include "solver/common_denominator.h"
#include "solver/exact_optimum.h"
#include "solver/float_guide.h"
#include "solver/rational_simplex.h"
#include "solver/whole_programme.h"

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vexo {

namespace exact {

// The rows of the inverse at the positions valued 0, the reduced costs and the programme's
// entries in doubles, for the walks in floating point (ExactOptimum::Impl::floatWalk): each row of
// the programme scaled by a power of two (its largest entry near 1), the inverse's columns by its
// inverse.
struct FloatFace
{
    std::vector<double> rows;    // per position valued 0, its row over the programme's rows
    std::vector<double> norm;    // per position, the sum of its row's squares
    std::vector<double> reduced; // per column, over the largest in magnitude
    std::vector<double> byRow;   // per entry of the programme by row (Impl::byRow), its number
    std::vector<std::vector<std::pair<int, double>>> columns;
    std::vector<long> shift; // per row of the programme, the power of two taken out
    bool finite = true;
    // The walk's own: the rows of the inverse (positions x the programme's rows, row-major), the
    // sums of their squares, the reduced costs and the basis the last walk ended on. The next walk
    // puts back the optimal basis's where that one changed them (the positions and columns listed),
    // and takes no room anew.
    std::vector<double> walkRows, walkNorm, walkReduced;
    std::vector<int> walkBasic;
    std::vector<char> walkOut; // per column, 1 where it cannot enter: basic, or artificial
    // Sets of the programme's rows, `words` bits apiece: per position the places its walk row may
    // not be 0 (every place it is not; the optimal basis's in `rootPlaces`), per column its rows. A
    // row of the inverse is read and updated over them alone: a row times a column over the places
    // both hold.
    std::size_t words = 0;
    std::vector<std::uint64_t> places, rootPlaces, columnPlaces, movePlaces;
    std::vector<int> changedRows, changedColumns;
    std::vector<char> rowChanged, columnChanged;
    bool walked = false;
    // Per pivot: the leaving row times the columns that may enter (and the sums of the magnitudes),
    // the columns it reaches, the entering column by row, and where the leaving row is not 0.
    std::vector<double> across, size, entering;
    std::vector<int> touched;
    std::vector<std::size_t> where;
    // Per walk: the move by row (its entries, and over every row), per position the row times the
    // move (0 where it is 0 within the tolerance).
    std::vector<std::pair<std::size_t, double>> move;
    std::vector<double> moveAt, moved;
};

} // namespace exact

struct ExactOptimum::Impl
{
    exact::WholeProgramme p;
    exact::Guide guide;
    std::function<bool()> always = [] { return true; };
    // Asked before every exact pivot of a move and every walk in floating point (nil: never stops);
    // false ends the reading (ExactOptimum::Stopped).
    std::function<bool()> keepGoing;
    std::optional<exact::RationalSimplex> s;
    exact::Scaled real;
    bool usable = false;         // its prices are read: the basis is optimal
    bool valued = false;         // its values are read
    bool pending = false;        // the simplex stands on a proved basis not yet read
    bool optimal = false;        // of a pending basis: whether it is optimal
    exact::Scaled y;             // the basis's prices, of the whole rows
    exact::Scaled x;             // its values per position
    std::vector<int> positionOf; // per column, its position in the basis (-1 off it)
    std::vector<int> zero;       // the positions whose value is 0
    // Per position of `zero`, its row of the basis inverse, or a multiple of it above 0 (nil until
    // wanted).
    std::vector<std::optional<exact::Scaled>> inverse;
    std::vector<std::vector<int>> inverseNonZero; // and where that row is not 0 (once it is known)
    std::optional<exact::Scaled> reduced; // reducedCosts()
    std::vector<mpz_class> scratch;       // dualPivot: the leaving row times each column
    std::vector<int> scratchSet;          // the columns whose number there may not be 0, in order
    // The programme's entries other than 0 by row (column and whole number, in column order), row i
    // from byRowStart[i] to byRowStart[i + 1]: made when a dual pivot first wants them.
    std::vector<std::pair<int, const mpz_class *>> byRow;
    std::vector<std::size_t> byRowStart;

    explicit Impl(const ExactProgramme &e);

    // Reads the basis the simplex stands on: its values, and of an optimal one its prices and the rows
    // of its inverse at the positions valued 0.
    void adopt(bool optimalBasis);

    // Σ number × value of its column over the entries, over one common denominator: the least
    // common multiple of the numbers' own times the values'.
    Fraction weighted(const std::vector<std::pair<int, const mpq_class *>> &entries) const;

    // Row z of the inverse at the positions valued 0, solved for when first wanted.
    const exact::Scaled &inverseRow(std::size_t z);

    // A basis dual pivots reach from the optimal one, on the positions valued 0 alone (below): per
    // position, its basic column, and (once `rows` are made) its row of the inverse; the prices, and
    // (with the rows) the reduced costs. A pivot's rows are its parent's plus a multiple of the
    // parent's leaving row, made only where the basis pivots again: most moves settle after one
    // pivot, which the parent's rows and the entering column's entries tell. What a pivot left as
    // it was is its parent's; the bases each pivot leads to are kept, since moves share pivots.
    struct FaceBasis
    {
        const FaceBasis *parent = nullptr;
        int r = -1;                     // the parent's position the pivot was made on
        int entering = -1;              // the column that took it
        mpz_class pivot;                // the parent's row r times the entering column (over that row's den)
        std::vector<mpz_class> entries; // per position, the parent's row times the entering column
        std::vector<int> basic;
        std::vector<char> isBasic; // per column
        // The prices are the parent's plus stepNum / stepDen times the numerators of the parent's
        // leaving row: d_e / t_e times that row, d_e the entering column's reduced cost. A basis
        // reached in one jump (jumpTo), and the optimal one, hold their own prices instead.
        mpz_class stepNum, stepDen;
        const exact::Scaled *prices = nullptr;
        bool made = false; // rows and reduced costs
        std::vector<const exact::Scaled *> rows;
        // Per position, where its row has numbers other than 0 (most rows here have one or two).
        std::vector<const std::vector<int> *> nonZero;
        const exact::Scaled *reduced = nullptr;
        std::vector<std::unique_ptr<exact::Scaled>> own;
        std::vector<std::unique_ptr<std::vector<int>>> ownNonZero;
        // Per pivot taken from here (the position, and the sign of its value's move): the basis it
        // leads to, nil where no column can enter (no formula that way).
        std::map<std::pair<int, int>, std::unique_ptr<FaceBasis>> next;

        const exact::Scaled *keep(exact::Scaled value)
        {
            own.push_back(std::make_unique<exact::Scaled>(std::move(value)));
            return own.back().get();
        }
        // Keeps a row of the inverse at position z, and where its numbers other than 0 are.
        void keepRow(std::size_t z, exact::Scaled row)
        {
            rows[z] = keep(std::move(row));
            ownNonZero.push_back(std::make_unique<std::vector<int>>(nonZeroOf(*rows[z])));
            nonZero[z] = ownNonZero.back().get();
        }
    };
    std::unique_ptr<FaceBasis> face; // faceRoot()
    // A basis a walk in floating point ended on, reached from the optimal one in one exact step
    // (jumpTo): the positions valued 0 whose basic column changed, the block the optimal basis's
    // rows of the inverse there make with the entering columns, factorized, and the basis with its
    // prices (its rows and reduced costs made only where exact pivots go on from it).
    //
    // W's determinant is the product of its rows' denominators (the optimal basis's, each about as
    // long as its determinant) times the ratio of the two bases' determinants, far longer than the
    // answers its solves give (whose denominators divide the reached basis's determinant times a
    // row's): the block is eliminated for fractions (Bareiss::eliminate), each solve taking the
    // primes its own answer wants rather than those of W's determinant.
    //
    // The prices are worked out only where wanted (jumpTo): a walk that ended with no column to
    // enter is proved by the block alone (leavesNoFormula), whatever the prices there.
    struct Jump
    {
        std::vector<std::size_t> changed;
        exact::Bareiss block;
        std::unique_ptr<FaceBasis> basis; // its prices nil until worked out
        bool priced = false;              // they were worked out
        bool optimal = false;             // and they stay optimal
    };
    // By their basic columns at the positions valued 0; nil where those columns make no basis.
    std::map<std::vector<int>, std::unique_ptr<Jump>> jumps;

    std::optional<exact::FloatFace> floating;
    // Per row of the programme, the entering column's number there (nil: 0), while dualPivot (or a
    // jump) reads it.
    std::vector<const mpz_class *> enteringAt;
    // settlesAt: per row of the programme, the move less the entering columns' part of it, and the
    // rows where it may not be 0 (room kept from jump to jump).
    std::vector<mpz_class> jumpScratch;
    std::vector<int> jumpScratchSet;
    // Per row of the programme, the number of the move there (nil: 0), while pivotOnZeroRows prices
    // it. (A column has one number at most in a row.)
    std::vector<const mpz_class *> moveAt;

    // Where the numbers of a row are not 0, in order.
    static std::vector<int> nonZeroOf(const exact::Scaled &row);

    // Numbers over the rows: per entry its row and a whole number held elsewhere (the programme's
    // own, or 1), with no copy of it.
    using RowEntries = std::vector<std::pair<int, const mpz_class *>>;

    // The optimal basis that stays optimal as the right-hand sides move by a small multiple of `d`
    // (its entries, row and whole number) times `sign` (+1 or -1), whose prices are the change of the least cost per unit of
    // the move: this basis (`at` nil) where no value at 0 moves off its bound, which the rows of the
    // inverse at those positions tell without a solve; otherwise the one dual pivots reach
    // (pivotOnZeroRows, at most `most` pivots, no bound where below 0), or Unsettled where `pivot`
    // is not asked.
    End moved(const RowEntries &d, int sign, const FaceBasis *&at, bool pivot,
              const std::vector<signed char> *screened);

    // Σ price × w over w's entries (row, whole number), at the basis `at` (nil: the optimal one):
    // the optimal prices plus, per pivot on the way, its step along its leaving row (not in lowest
    // terms).
    Fraction pricesTimes(const FaceBasis *at, const RowEntries &w) const;

    // Per column, its reduced cost at the optimal basis (0 for a basic one), worked out when first
    // wanted.
    const exact::Scaled &reducedCosts();


    FaceBasis &faceRoot();

    // The leaving row of `from` (at position r) times every column that may enter, into `scratch`;
    // the leaving column's entry is 1, over the row's denominator.
    // The product is made over the rows where the leaving row is not 0 (one or two, most of the
    // time), from the programme's rows, rather than down every column.
    const std::vector<mpz_class> &leavingRowTimesColumns(const FaceBasis &from, int r);
    // Makes byRow and byRowStart, once.
    void makeByRow();

    // The basis a dual pivot on position r takes `from` (whose rows are made) to, the value there
    // moving `direction` off its bound; nil where no column can enter. The entering column is, of
    // those whose entry in row r has the sign that takes the value back, the one of least reduced
    // cost per unit of that entry, the first of equals.
    std::unique_ptr<FaceBasis> dualPivot(const FaceBasis &from, int r, int direction);

    // Makes the rows and reduced costs of a basis a pivot reached: its parent's, the leaving row
    // over its entry, the others less their entry times that; the reduced costs d - (d_e / t_e) t,
    // t the leaving row times each column. (Of the columns off the basis only those that may enter
    // are worked out; the others never enter, and their reduced costs are not read.)
    void make(FaceBasis &at);

    // Per position of `at`, the sign of its row of the inverse times the move `d` times `sign`: from its own rows
    // where they are made, else from its parent's (its row plus the multiple of the leaving row).
    void moveSigns(const FaceBasis &at, const RowEntries &d, int sign, std::vector<int> &signs);

    // The dual pivots of a move that takes values at 0 off their bounds, made on the positions valued
    // 0 alone. A move of the right-hand sides by a small multiple of `d` (times `sign`) changes every value above 0
    // by as little as it likes, so only the values at 0 bound it; a dual pivot on one of them takes
    // in a column at 0 and leaves every value where it was. The rows of the basis inverse at those
    // positions, the reduced costs and the prices are updated pivot by pivot (each is the one before
    // plus a multiple of the leaving row), with no solve of the basis. The rules are those of the
    // dual simplex method on the whole basis: the least basic column leaves first, the column of
    // least reduced cost per unit of its entry enters, the first of equals (the least column). That
    // is Bland's rule on the move's own programme, which cannot cycle: without a bound (`most` below
    // 0) the pivots end, settled or with no column to enter. Unsettled after `most` pivots.
    End pivotOnZeroRows(const RowEntries &d, int sign, const FaceBasis *&settled);
    // Its walk, with the move set out in `moveAt`: a ray an earlier move proved, a basis an earlier
    // walk ended on, a pivot or two exactly, a longer walk in floating point, then exactly from
    // where it ended (below).
    End walk(const RowEntries &d, int sign, const FaceBasis *&settled);
    // Its pivots, with the move set out in `moveAt`, from `at` (a basis of the face whose prices are
    // optimal) on: Unsettled after `most` of them (no bound where below 0).
    End pivotAlong(const RowEntries &d, int sign, const FaceBasis *&settled, FaceBasis *at, long most);

    // The same walk made in floating point on the rows of the inverse at the positions valued 0:
    // the basic columns at those positions of the basis it ends on (where it finds none to enter,
    // the one it stands on), nil where it gave up; `f.walkRows` then holds the rows of the inverse
    // of that basis. Its rules are its own (it proves nothing: pivotOnZeroRows takes the exact walk
    // from that basis on, jumpTo, and the exact pivots end it): the row whose move is largest for
    // its length leaves (dual steepest edge; a position already off the optimal basis's column
    // weighed up, which keeps the exact step's block small), the column of least reduced cost per
    // unit of its entry enters, within a tolerance. After a run of pivots that leave every reduced cost as it was, the
    // least basic column leaves (Bland's rule, which cannot cycle) until one changes them; a cap
    // ends it nil. `stuck`: where it found no column to enter, the position it stood on (-1
    // otherwise).
    std::optional<std::vector<int>> floatWalk(const RowEntries &d, int sign, int &stuck);
    exact::FloatFace &floatFace();
    // The move's entries (row, number) over the rows' scales there, times sign.
    static std::vector<std::pair<std::size_t, double>> floatMove(const exact::FloatFace &f, const RowEntries &d, int sign);
    // The optimal basis with `target` as its basic columns at the positions valued 0, reached from
    // it in one exact step: with W the block the optimal basis's rows of the inverse at the changed
    // positions make with the entering columns, the prices are the optimal ones plus the entering
    // columns' reduced costs times W^-1 times those rows, and the move of a value at 0 is its row
    // times the move less its row's numbers in the entering columns times W^-1 times the changed
    // rows times the move: solves with W's fraction-free factors alone. Nil where W is singular or a
    // reduced cost there is below 0 (those prices are not optimal), or the target is the optimal
    // basis itself: the walk then starts from the optimal basis.
    Jump *jumpTo(const std::vector<int> &target);
    // The same basis with W factorized and its prices not yet worked out (kept in `jumps`); nil
    // where W is singular or the target is the optimal basis.
    Jump *blockTo(const std::vector<int> &target);
    // The optimal basis's row of the inverse at position z (its numerators) times the column set
    // out in enteringAt.
    void rowTimesEntering(std::size_t z, mpz_class &out) const;
    // A basis of the face with `target` as its basic columns at the positions valued 0 (the others
    // the optimal basis's), nothing of it made.
    static std::unique_ptr<FaceBasis> basisWith(const FaceBasis &root, const std::vector<int> &target);
    // Whether the move keeps that basis optimal: no value at 0 there moves below 0 (an artificial
    // one not above 0 either). Its prices are then the figure.
    bool settlesAt(const Jump &jump, const RowEntries &d, int sign);
    // Whether the move leaves no formula as that basis's row of the inverse at position z tells: its
    // value moves off its bound and no column that may enter takes it back (the end of a dual
    // pivot with no column to enter). `row`: that row, where it does.
    bool leavesNoFormula(const Jump &jump, std::size_t z, const RowEntries &d, int sign, std::vector<mpz_class> &row);
    // The same basis with its rows of the inverse at the positions valued 0 and its reduced costs
    // made (in rationals, Gauss-Jordan on the block), for exact pivots from it; nil as jumpTo.
    std::unique_ptr<FaceBasis> fullJump(const std::vector<int> &target);
    // Asks keepGoing; throws ExactOptimum::Stopped where it says no.
    void checkStop() const;

    // What the walks of earlier moves proved, kept for the later moves of the same optimum. A move's
    // answer does not hang on the walk that finds it: its figure is the same at every basis the move
    // keeps optimal (the one-sided slope), and where no formula meets the move, none does. So what
    // one move's walk proved proves another's.
    //
    // A row v that leaves no formula: row z of a basis's inverse times the sign its value moved,
    // where no column that may enter takes that value back. Then v times every column that is not
    // artificial is at or below 0 (the basic ones 0, or the basic one at z below 0 or artificial),
    // and v times the right-hand sides 0 (the value at z): no values at or above 0 with the
    // artificial ones at 0 meet a move d (times sign) with v·d·sign above 0, however small.
    // Per ray, its numbers other than 0 (row, number).
    std::vector<std::vector<std::pair<int, mpz_class>>> rays;
    // Whether a kept ray proves the move leaves no formula.
    bool rayProves(const RowEntries &d, int sign) const;
    // Keeps the ray a row of the inverse makes (as leavesNoFormula read it) where it proved that the
    // move leaves no formula.
    void keepRay(std::vector<mpz_class> u, const RowEntries &d, int sign);
    // Row z of the inverse of the basis `jump` reached, times a number above 0, over the
    // programme's rows.
    std::vector<mpz_class> jumpRow(const Jump &jump, std::size_t z);
    // A basis reached in one jump whose prices are optimal (jumpTo), kept with the rows of its
    // inverse at the positions valued 0 in floating point (the walk's that ended on it), their
    // numbers other than 0 by the programme's row: where they say no value at 0 moves off its
    // bound, settlesAt proves it exactly, and its prices are the figure.
    struct KeptBasis
    {
        Jump *jump = nullptr;
        std::vector<std::size_t> start;                // per programme row, where its numbers begin
        std::vector<std::pair<std::size_t, double>> at; // (position, number)
        std::vector<double> top; // per position, its row's largest number in magnitude
    };
    // The last one reached or to settle a move first; the least recent are dropped where their
    // numbers would pass kKeptNumbers (most rows of the inverse here have one or two).
    std::vector<KeptBasis> kept;
    std::size_t keptNumbers = 0;
    static constexpr std::size_t kKeptNumbers = std::size_t(1) << 20;
    // settledByKept's sums per position, and the positions it touched.
    std::vector<double> keptSum;
    std::vector<std::size_t> keptTouched;
    // Keeps the basis the walk in floating point ended on (its rows in the walk's rows now).
    void keepBasis(Jump &jump);
    // The kept basis the move settles at (moved to the front), or nil.
    const FaceBasis *settledByKept(const RowEntries &d, int sign);

    // A price of the whole row i in the programme's units: the whole row is the programme's times
    // its factor, the costs likewise.
    Fraction rowPrice(const exact::Scaled &prices, int i) const;
};

} // namespace vexo
