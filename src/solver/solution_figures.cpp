#include "solver/solution_figures.h"

#include "solver/entry_prices.h"
#include "solver/exact_basis.h"
#include "solver/exact_optimum.h"
#include "solver/exact_programme.h"
#include "solver/ky_optimizer.h"
#include "solver/simplex_tableau.h"

#include "problem/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace vexo {

namespace {

constexpr double kEqual = 1e-15;

Limit limitOf(const FinalBasis &b, std::size_t r)
{
    return r < b.limits.size() ? b.limits.active(r) : std::nullopt;
}

// Whether a value whose comparison with row k's limit is `c` (below 0, 0 or above) lies beyond it.
bool beyondBy(const LimitTriple &limits, std::size_t k, int c)
{
    if (limits.fix[k])
        return c != 0;
    if (limits.min[k])
        return c < 0;
    return limits.max[k] && c > 0;
}

int compare(const Fraction &a, const Fraction &b)
{
    return cmp(a.num * b.den, b.num * a.den);
}

// Whether a value lies on the far side of its limit, however little: exactly where the value is
// known exactly (a ratio over a divisor below 0 can meet its row of the programme where the value
// does not, and the other way round).
bool beyondLimit(const LimitTriple &limits, std::size_t r, const Figure &value, double limit)
{
    const Figure typed = Figure::typed(limit);
    if (value.exact() != nullptr && typed.exact() != nullptr)
        return beyondBy(limits, r, compare(*value.exact(), *typed.exact()));
    const double v = value.value();
    return beyondBy(limits, r, int(v > limit) - int(v < limit));
}

// Whether the tableau stands on the basis the exact stage proved (the same columns, in any order).
// adoptBasis cannot always bring it there: of nearly dependent rows a column of the proved basis
// may have no entry left above the rounding where it would go in. The figures are then read from
// the proved basis alone. True where there is no proved formula to read (the tableau's basis is
// read afresh).
bool tableauOnProvedBasis(const FinalBasis &b)
{
    if (b.proved == nullptr || !b.proved->valued())
        return true;
    std::vector<int> held = b.tableau.basis, proved = b.proved->basis();
    std::sort(held.begin(), held.end());
    std::sort(proved.begin(), proved.end());
    return held == proved;
}

// The levels of a formula the exact stage proved (an optimum, or the closest formula of no formula),
// in rational arithmetic on the programme as built from the typed texts: what the mix holds of a
// row's contents or members, and each nutrient row's level.
struct ExactLevels
{
    const ExactOptimum &formula;
    std::vector<int> tableauRowOf; // per row of the full row list, its tableau row (-1 without a limit)
    std::vector<std::optional<Fraction>> levels; // per nutrient row, once summed
    std::vector<Fraction> rows;                  // per tableau row, its level there (made when first wanted)

    ExactLevels(const FinalBasis &b, const ExactOptimum &proved)
        : formula(proved)
        , tableauRowOf(b.rows, -1)
    {
        for (std::size_t r = 0, t = 0; r < b.rows; ++r) {
            if (limitOf(b, r))
                tableauRowOf[r] = int(t++);
        }
    }

    // What the mix holds of a row of contents or members (over the ingredient columns).
    Fraction sum(const std::vector<mpq_class> &row) const { return formula.weighted(row); }

    // The weights of nutrient row r over the ingredient columns: its contents, or where the row
    // holds none of its own its row of the programme (turned back where it was turned).
    std::vector<mpq_class> contentsOf(const FinalBasis &b, std::size_t r) const
    {
        if (r < b.exact->content.size() && !b.exact->content[r].empty())
            return b.exact->content[r];
        std::vector<mpq_class> out(b.ingredients);
        const int t = r < tableauRowOf.size() ? tableauRowOf[r] : -1;
        if (t < 0 || std::size_t(t) >= b.exact->entries.size())
            return out;
        for (const auto &[j, a] : b.exact->entries[std::size_t(t)]) {
            if (j >= 0 && std::size_t(j) < b.ingredients)
                out[std::size_t(j)] = b.flipped[std::size_t(t)] ? mpq_class(-a) : a;
        }
        return out;
    }

    // Per row of the programme, what the mix holds of it (over the ingredient columns, a turned row
    // as the programme holds it).
    const std::vector<Fraction> &programmeLevels(const FinalBasis &b)
    {
        if (rows.empty())
            rows = formula.rowLevels(int(b.ingredients));
        return rows;
    }

    // The level of row r of the full row list (a nutrient's or a group's) where it is a row of the
    // programme (turned back where it was turned); nil where it has no limit.
    std::optional<Fraction> programmeRowLevel(const FinalBasis &b, std::size_t r)
    {
        const int t = r < tableauRowOf.size() ? tableauRowOf[r] : -1;
        if (t < 0 || std::size_t(t) >= b.flipped.size() || std::size_t(t) >= programmeLevels(b).size())
            return std::nullopt;
        return b.flipped[std::size_t(t)] ? -rows[std::size_t(t)] : rows[std::size_t(t)];
    }

    // Per row of the programme, whether the formula misses its limit, however little, in rational
    // arithmetic: a row whose starting column is a slack is a maximum, one with a surplus column
    // beside its artificial one a minimum, any other a fixed value (as the programme holds the row,
    // a turned one turned).
    std::vector<char> missedRows(const FinalBasis &b)
    {
        const ExactProgramme &e = *b.exact;
        const std::vector<Fraction> &level = programmeLevels(b);
        std::vector<char> missed(level.size(), 0);
        for (std::size_t t = 0; t < level.size() && t < e.entries.size(); ++t) {
            const int start = t < e.startingBasis.size() ? e.startingBasis[t] : -1;
            int kind = -1;
            if (start >= 0 && e.artificial[std::size_t(start)]) {
                const auto &row = e.entries[t];
                const bool surplus = std::any_of(row.begin(), row.end(), [&](const auto &entry) {
                    return entry.first >= int(b.ingredients) && entry.first != start && sgn(entry.second) < 0;
                });
                kind = surplus ? 1 : 0;
            }
            const int c = compare(level[t], Fraction(e.rhs[t]));
            missed[t] = kind == 0 ? c != 0 : kind * c < 0;
        }
        return missed;
    }

    // The level of nutrient row r of the full row list: its contents where it has no limit, else
    // its row of the programme (turned back where it was turned).
    const Fraction &nutrientLevel(const FinalBasis &b, std::size_t r)
    {
        if (levels.size() < b.nutrients)
            levels.resize(b.nutrients);
        std::optional<Fraction> &level = levels[r];
        if (level)
            return *level;
        if (r < b.exact->content.size() && !b.exact->content[r].empty())
            return level.emplace(sum(b.exact->content[r]));
        if (std::optional<Fraction> row = programmeRowLevel(b, r))
            return level.emplace(std::move(*row));
        return level.emplace(sum(contentsOf(b, r)));
    }
};

// The figures of a proved optimum in rational arithmetic, read on the programme as built from the
// typed texts: the shares, every level, ratio and group share, the shadow prices and the worths of
// the columns. Nil (the floating-point reading alone) for a result that is no optimum.
struct Exact
{
    std::unique_ptr<ExactOptimum> own; // where the exact stage's was not at hand
    ExactOptimum &optimum;
    std::vector<double> shares; // per ingredient column, the doubles nearest
    // Per row of the full row list: its shadow price as the programme holds the row (turned back
    // where it was turned), nil where the tableau's own price is shown (a row no move prices).
    std::vector<std::optional<Fraction>> shadows;
    // Per tableau row: whether it counts in a column's worth (every row but the ingredients' own),
    // and its price as shown (nil where the tableau's own price is shown).
    std::vector<char> counted;
    std::vector<std::optional<Fraction>> tableauShown;

    // The tableau on the same basis, whose rows tell most of what moving a limit does to the values
    // at 0 (screenRow; an entry price asks the exact rows alone), and its starting column of each
    // row (a unit column there). Where it could not take the proved basis (`onTableau` false) it
    // tells nothing: every value at 0 is left to a solve, and a move that does not settle takes the
    // proved basis's own price rather than one read off the floating-point face of another basis.
    const SimplexTableau &tableau;
    bool onTableau;
    const std::vector<int> &start;
    ExactLevels levels;
    const std::vector<int> &tableauRowOf; // per row of the full row list, its tableau row (-1 without a limit)
    std::vector<int> zeroRow;      // per column of optimum.zeroColumns(): its tableau row
    std::vector<double> zeroScale; // and the largest magnitude in that row

    explicit Exact(const FinalBasis &b)
        : own(b.proved != nullptr ? nullptr : std::make_unique<ExactOptimum>(*b.exact, b.tableau.basis))
        , optimum(b.proved != nullptr ? *b.proved : *own)
        , tableau(b.tableau)
        , onTableau(b.proved == nullptr || tableauOnProvedBasis(b))
        , start(b.startingBasis)
        , levels(b, optimum)
        , tableauRowOf(levels.tableauRowOf)
    {
        if (!optimum.usable())
            return;
        std::vector<int> rowOf(std::size_t(tableau.columns()), -1);
        for (int i = 0; onTableau && i < tableau.rows(); ++i)
            rowOf[std::size_t(tableau.basis[std::size_t(i)])] = i;
        // The shares are the doubles nearest the proved values, whatever the tableau holds.
        shares = optimum.nearestValues();
        shares.resize(b.ingredients);
        for (int c : optimum.zeroColumns()) {
            const int i = c >= 0 && c < tableau.columns() ? rowOf[std::size_t(c)] : -1;
            zeroRow.push_back(i);
            zeroScale.push_back(i >= 0 ? tableau.rowMagnitude(i) : 0.0);
        }
    }

    // The sign of a change of the value at 0 in tableau row i that the tableau shows as `v`: an
    // entry the eliminations never touched is 0.0 as it stands, and so is a sum of whole numbers
    // (`whole`); one within a billionth of its row's largest, or another sum that cancels there, is
    // left to a solve.
    signed char screened(std::size_t z, double v, bool whole) const
    {
        if (zeroRow[z] < 0)
            return ExactOptimum::kUnknown;
        if (v == 0.0 && whole)
            return 0;
        if (std::fabs(v) <= 1e-9 * zeroScale[z])
            return ExactOptimum::kUnknown;
        return v > 0.0 ? 1 : -1;
    }

    // What raising tableau row t's right-hand side (`move` +1, lowered -1) does to each value at 0:
    // the row's starting unit column in the tableau is the basis inverse's column of the row.
    std::vector<signed char> screenRow(std::size_t t, int move) const
    {
        std::vector<signed char> out(zeroRow.size(), ExactOptimum::kUnknown);
        if (t >= start.size())
            return out;
        for (std::size_t z = 0; z < zeroRow.size(); ++z) {
            out[z] = screened(z, zeroRow[z] < 0 ? 0.0 : move * tableau.at(zeroRow[z], start[t]), true);
        }
        return out;
    }

    Fraction sum(const std::vector<mpq_class> &row) const { return levels.sum(row); }
    const Fraction &nutrientLevel(const FinalBasis &b, std::size_t r) { return levels.nutrientLevel(b, r); }
    std::vector<mpq_class> contentsOf(const FinalBasis &b, std::size_t r) const { return levels.contentsOf(b, r); }

    // The change of the least cost per unit of tableau row t's right-hand side moved `move` (the
    // other way where that way leaves no formula, the basis's own price where neither does).
    // `screen`: what the move does to each value at 0, where the tableau tells it (screenRow).
    Fraction movedPrice(std::size_t t, int move, const std::vector<signed char> *screen = nullptr)
    {
        if (move == 0)
            return optimum.price(int(t));
        ExactOptimum::Moved price = optimum.rowPrice(int(t), move, true, screen);
        if (price.end == ExactOptimum::End::NoFormula) {
            std::vector<signed char> back;
            if (screen != nullptr) {
                back = *screen;
                for (signed char &sign : back) {
                    if (sign != ExactOptimum::kUnknown)
                        sign = static_cast<signed char>(-sign);
                }
            }
            price = optimum.rowPrice(int(t), -move, true, screen != nullptr ? &back : nullptr);
        }
        if (price.end != ExactOptimum::End::Settled)
            return optimum.price(int(t));
        return price.value;
    }

    // The change of the least cost per unit of the typed limit of ratio q (row r of the full list)
    // moved the way a user tightening it moves it (a minimum raised, a maximum or a fixed value
    // lowered); the other way where that way leaves no formula, or where it costs nothing and the
    // other way lowers the cost. Nil where a move does not settle, or neither way keeps a formula.
    //
    // The limit is a coefficient of its row (numerator less ratio times divisor), not a right-hand
    // side: raising it by a unit moves the row as raising its right-hand side by D, the divisor's
    // level in the formula. Where the optimum is not the only one, D ranges over the optimal
    // formulas [Dlo, Dhi] and the row's price y over the optimal prices [ylo, yhi], and the cost's
    // rate raising the ratio is the least over D of the greatest over y of y D; lowering it, the
    // greatest over D of the least over y. Each is met at an end of the range of D or at D = 0.
    // Unlike a right-hand side's, these two rates need not agree in what they tell: where an optimal
    // formula without the divisor meets a maximum, lowering it costs nothing while raising it lets a
    // formula with the divisor, as cheap now, save. That saving is the limit's price. (Of a
    // right-hand side, a tightening that costs nothing leaves a loosening that saves nothing.)
    std::optional<Fraction> ratioPrice(const FinalBasis &b, std::size_t q, std::size_t r)
    {
        const int t = r < tableauRowOf.size() ? tableauRowOf[r] : -1;
        const Limit limit = limitOf(b, r);
        if (t < 0 || !limit)
            return std::nullopt;
        // A rate with its ends: `inf` -1 or +1 for no end that way (no formula), the value else.
        struct Rate
        {
            int inf = 0;
            Fraction v;
        };
        const auto compare = [](const Rate &a, const Rate &c) {
            if (a.inf != c.inf)
                return a.inf < c.inf ? -1 : 1;
            return a.inf != 0 ? 0 : cmp(a.v.num * c.v.den, c.v.num * a.v.den);
        };
        const auto times = [](const Rate &y, const Fraction &d) {
            const int s = sgn(d.num);
            if (s == 0)
                return Rate{};
            return y.inf != 0 ? Rate{y.inf * s, {}} : Rate{0, y.v * d};
        };
        // The row's price raised (the greatest) and lowered (the least), as the row was typed.
        const bool turned = b.flipped[std::size_t(t)] != 0;
        Rate y[2]; // least, greatest
        for (int side = 0; side < 2; ++side) {
            const int way = side == 1 ? 1 : -1;
            const ExactOptimum::Moved m = optimum.rowPrice(t, turned ? -way : way);
            if (m.end == ExactOptimum::End::Unsettled)
                return std::nullopt;
            y[side] = m.end == ExactOptimum::End::NoFormula ? Rate{way, {}} : Rate{0, turned ? -m.value : m.value};
        }
        const std::vector<mpq_class> divisor = contentsOf(b, std::size_t(b.ratioDenominator[q]));
        Fraction d[2];
        for (int side = 0; side < 2; ++side) {
            const ExactOptimum::Moved m = optimum.faceRange(divisor, side == 1 ? 1 : -1);
            if (m.end != ExactOptimum::End::Settled)
                return std::nullopt;
            d[side] = m.value;
        }
        std::vector<Fraction> ends{d[0], d[1]};
        if (sgn(d[0].num) < 0 && sgn(d[1].num) > 0)
            ends.emplace_back();
        Rate raised{1, {}}, lowered{-1, {}};
        for (const Fraction &e : ends) {
            const bool up = sgn(e.num) >= 0;
            const Rate most = times(y[up ? 1 : 0], e), least = times(y[up ? 0 : 1], e);
            if (compare(most, raised) < 0)
                raised = most;
            if (compare(least, lowered) > 0)
                lowered = least;
        }
        const bool raise = b.limits.min[r] && !b.limits.fix[r];
        const Rate &tight = raise ? raised : lowered;
        const Rate &loose = raise ? lowered : raised;
        // Loosening lowers the cost: a rate below 0 raising, above 0 lowering.
        const bool saves = loose.inf == 0 && sgn(loose.v.num) == (raise ? 1 : -1);
        if (tight.inf == 0 && (sgn(tight.v.num) != 0 || !saves))
            return tight.v;
        if (loose.inf == 0)
            return loose.v;
        return std::nullopt;
    }
};

std::unique_ptr<Exact> exactReading(const FinalBasis &b)
{
    if (!b.optimum || b.exact == nullptr || b.tableau.scaled())
        return nullptr;
    auto e = std::make_unique<Exact>(b);
    if (!e->optimum.usable())
        return nullptr;
    return e;
}

// The final basis read in floating point: its shadow prices (SimplexTableau::shadowPrices), the
// optimal face made from them, and what each ingredient column is worth at them. The figures of a
// proved optimum are read exactly and ask for these only where a move does not settle, so each is
// made when first asked.
class FloatReading
{
public:
    explicit FloatReading(const SimplexTableau &t)
        : m_tableau(t)
    {
    }

    // Per tableau row, its shadow price as the tableau gives it.
    const std::vector<double> &prices()
    {
        if (!m_prices)
            m_prices = m_tableau.shadowPrices();
        return *m_prices;
    }
    OptimalFace &face()
    {
        if (!m_face)
            m_face.emplace(m_tableau, m_tableau.reducedCosts(prices()));
        return *m_face;
    }
    // Per ingredient column: what it is worth at those prices over the rows marked `counted` (the
    // nutrient, ratio and group rows), the programme's own rows.
    const std::vector<double> &worth(const std::vector<char> &counted, std::size_t ingredients)
    {
        if (!m_worth) {
            std::vector<double> w = m_tableau.worths(prices(), counted);
            w.resize(ingredients, 0.0);
            m_worth = std::move(w);
        }
        return *m_worth;
    }

private:
    const SimplexTableau &m_tableau;
    std::optional<std::vector<double>> m_prices;
    std::optional<OptimalFace> m_face;
    std::optional<std::vector<double>> m_worth;
};

// What the pass over the rows leaves for the entry prices.
struct RowPricing
{
    FloatReading &floating;
    std::vector<int> tableauRow; // per row of the full row list; -1 for a row without a limit
    std::vector<char> counted;   // per tableau row: not an ingredient's own limit
    std::size_t ingredients = 0;
    // Per ingredient column: what it is worth at the floating-point shadow prices of the nutrient,
    // ratio and group rows.
    const std::vector<double> &worth() const { return floating.worth(counted, ingredients); }
};

// Which ingredients are basic, and their shares: of a formula the exact stage proved, its basis's
// columns, each valued the double nearest its exact value (the floating-point one where the tableau
// stands on that basis and no optimum is read exactly: the closest formula of no formula);
// otherwise the tableau's.
void readShares(const FinalBasis &b, SolutionFigures &f, const Exact *exact, const ExactLevels *levels)
{
    const SimplexTableau &t = b.tableau;
    std::vector<int> rowOfColumn(std::size_t(t.columns()), -1);
    for (int i = 0; i < t.rows(); ++i)
        rowOfColumn[std::size_t(t.basis[std::size_t(i)])] = i;
    const ExactOptimum *proved = levels != nullptr ? &levels->formula : nullptr;
    const bool fromTableau = proved == nullptr || tableauOnProvedBasis(b);
    std::vector<char> basic(b.ingredients, 0);
    if (proved != nullptr) {
        for (int c : proved->basis()) {
            if (c >= 0 && std::size_t(c) < b.ingredients)
                basic[std::size_t(c)] = 1;
        }
    } else {
        for (std::size_t j = 0; j < b.ingredients; ++j)
            basic[j] = rowOfColumn[j] >= 0 ? 1 : 0;
    }
    f.shares.assign(b.ingredients, 0.0);
    f.basic.assign(b.ingredients, 0);
    f.inFormula.assign(b.ingredients, 0);
    double costSum = 0.0;
    long double total = 0.0L;
    for (std::size_t j = 0; j < b.ingredients; ++j) {
        if (!basic[j])
            continue;
        const int n = rowOfColumn[j];
        const double x = exact != nullptr ? exact->shares[j]
                         : fromTableau    ? t.rhs[std::size_t(n)]
                                          : nearestDouble(proved->value(int(j))) + 0.0;
        f.shares[j] = x;
        f.basic[j] = 1;
        f.inFormula[j] = shareInFormula(x);
        costSum += (j < b.prices.size() ? b.prices[j] : 0.0) * x;
        total += x;
    }
    f.costSum = costSum;
    f.total = double(total);
    f.shareFigures.assign(b.ingredients, Figure());
    for (std::size_t j = 0; j < b.ingredients; ++j) {
        f.shareFigures[j] = levels != nullptr && f.basic[j] ? Figure(levels->formula.value(int(j)), f.shares[j])
                                                            : Figure(f.shares[j]);
    }
    f.costFigure = f.costSum;
    f.totalFigure = f.total;
    if (levels == nullptr)
        return;
    // The cost at the prices typed and the total of every share, exactly; of an optimum their
    // doubles too.
    std::vector<mpq_class> cost(b.exact->cost.begin(), b.exact->cost.begin() + std::ptrdiff_t(b.ingredients));
    f.costFigure = Figure(levels->sum(cost));
    f.totalFigure = Figure(levels->sum(std::vector<mpq_class>(b.ingredients, mpq_class(1))));
    if (exact == nullptr)
        return;
    f.costSum = f.costFigure.value();
    f.total = f.totalFigure.value();
}

// What the mix holds of a row's contents.
double contentSum(const std::vector<double> &content, const std::vector<double> &shares)
{
    double v = 0.0;
    for (std::size_t j = 0; j < shares.size() && j < content.size(); ++j) {
        if (content[j] != 0.0 && shares[j] != 0.0)
            v += MROUND(content[j] * shares[j], 14);
    }
    return v;
}

// The level in the mix of ratio q's divisor: how far one unit of the ratio moves the ratio's row
// (numerator less ratio times divisor) at the optimum.
double divisorLevel(const FinalBasis &b, const std::vector<double> &shares, std::size_t q)
{
    return contentSum(b.content[std::size_t(b.ratioDenominator[q])], shares);
}

// The prices of a proved optimum, every row's own limits included (an ingredient's are priced like
// any other: a minimum raised, a maximum or a fixed value lowered). A move that keeps every value at
// 0 on its bound is priced by the proved basis's own exact price; one that would take such a value
// off it by the basis the dual pivots reach from there, proved exactly and run to their end
// (ExactOptimum::rowPrice), the other way where that way leaves no formula, the proved basis's own
// price where neither way has one. No price is read off the floating-point face.
std::vector<double> exactPrices(const FinalBasis &b, FloatReading &floating, Exact &exact, std::vector<int> move)
{
    const std::size_t ingredientRows0 = b.nutrients + b.ratioNumerator.size();
    for (std::size_t r = 0, t = 0; r < b.rows && t < move.size(); ++r) {
        if (!limitOf(b, r))
            continue;
        if (r >= ingredientRows0 && r < ingredientRows0 + b.ingredientRowColumn.size()) {
            move[t] = !b.limits.fix[r] && b.limits.min[r] ? 1 : -1;
            if (b.flipped[t])
                move[t] = -move[t];
        }
        ++t;
    }
    std::vector<double> shown(move.size(), 0.0);
    exact.tableauShown.assign(shown.size(), std::nullopt);
    for (std::size_t t = 0; t < move.size(); ++t) {
        if (move[t] == 0 && exact.onTableau) {
            shown[t] = floating.prices()[t];
            continue;
        }
        const std::vector<signed char> screen = exact.screenRow(t, move[t]);
        exact.tableauShown[t] = exact.movedPrice(t, move[t], &screen);
        shown[t] = nearestDouble(*exact.tableauShown[t]) + 0.0;
    }
    return shown;
}

// The price shown of a limit is the one a user moving it meets where it is not the only optimal one:
// a minimum raised, a maximum lowered, a fixed value lowered (a group fixed at 100 % can only be).
// A ratio moves its row the other way where its divisor is below 0 in the mix. A price read off the
// face is cut to the eight decimals of the reduced costs the face is made of, so that a price that is
// 0 reads 0, not a few 1e-9 below it ("< 0.0000"). The ingredient rows are priced from the reduced
// costs (priceOwnLimits).
std::vector<double> shownPrices(const FinalBasis &b, const std::vector<double> &shares, FloatReading &floating,
                                Exact *exact)
{
    // Only an optimum has an optimal face; the closest result of an infeasible run shows its basis's
    // prices as they are.
    if (!b.optimum)
        return floating.prices();
    std::vector<int> move(std::size_t(b.tableau.rows()), 0);
    const std::size_t ingredientRows0 = b.nutrients + b.ratioNumerator.size();
    const LimitTriple &l = b.tableauLimits;
    for (std::size_t r = 0, t = 0; r < b.rows && t < move.size(); ++r) {
        if (!limitOf(b, r))
            continue;
        const bool ingredient = r >= ingredientRows0 && r < ingredientRows0 + b.ingredientRowColumn.size();
        if (!ingredient && t < l.size()) {
            move[t] = l.min[t] ? 1 : l.max[t] ? -1 : b.flipped[t] ? 1 : -1;
            if (r >= b.nutrients && r < ingredientRows0) {
                const std::size_t q = r - b.nutrients;
                const bool below = exact != nullptr ? sgn(exact->nutrientLevel(b, std::size_t(b.ratioDenominator[q])).num) < 0
                                                    : divisorLevel(b, shares, q) < 0.0;
                if (below)
                    move[t] = -move[t];
            }
        }
        ++t;
    }
    if (exact != nullptr)
        return exactPrices(b, floating, *exact, std::move(move));
    // Only where the optimum could not be read exactly: the face in floating point.
    const std::vector<double> &prices = floating.prices();
    std::vector<double> shown = limitPrices(floating.face(), prices, move);
    for (std::size_t t = 0; t < shown.size(); ++t) {
        if (shown[t] != prices[t])
            shown[t] = round8(shown[t]) + 0.0;
    }
    return shown;
}

// The value of every row, in the order of the full row list: nutrients, ratios, ingredient limits,
// groups. Each row with a limit is the next row of the tableau, which gives its shadow price
// (`tableauPrices`, the prices `face` was made with).
RowPricing readRows(const FinalBasis &b, SolutionFigures &f, FloatReading &floating, Exact *exact, ExactLevels *levels)
{
    const auto tableauRows = std::size_t(b.tableau.rows());
    RowPricing p{floating, std::vector<int>(b.rows, -1), std::vector<char>(tableauRows, 1), b.ingredients};
    const std::vector<double> shown = shownPrices(b, f.shares, floating, exact);
    if (exact != nullptr) {
        exact->shadows.assign(b.rows, std::nullopt);
        exact->counted.assign(tableauRows, 1);
    }
    f.values.assign(b.rows, 0.0);
    f.valueFigures.assign(b.rows, Figure());
    f.undefined.assign(b.rows, 0);
    f.broken.assign(b.rows, 0);
    f.shadows.assign(b.rows, std::nullopt);
    int k = 0;
    // Of a result that is no optimum, the tableau rows whose limit the formula misses, however little:
    // such a limit is marked where its value lies beyond it, whatever its printed decimals show. Of a
    // formula the exact stage proved, from its exact levels, wherever the tableau stands.
    std::vector<char> missed;
    if (!b.optimum && levels != nullptr) {
        missed = levels->missedRows(b);
    } else if (!b.optimum) {
        SimplexTableau refined = b.tableau;
        refined.refine();
        missed = refined.missedRows();
    }
    const auto misses = [&](int t) { return t >= 0 && std::size_t(t) < missed.size() && missed[std::size_t(t)]; };
    // A row's value, and as it is shown: exactly where the formula's levels are known.
    const auto take = [&](std::size_t r, double v, const Figure &shownValue, int decimals) {
        f.values[r] = v;
        f.valueFigures[r] = shownValue;
        const Limit limit = limitOf(b, r);
        if (!limit)
            return;
        p.tableauRow[r] = k;
        const double turn = b.flipped[std::size_t(k)] ? -1.0 : 1.0;
        const double s = turn * shown[std::size_t(k)];
        if (exact != nullptr && exact->tableauShown[std::size_t(p.tableauRow[r])])
            exact->shadows[r] = b.flipped[std::size_t(k)] ? -*exact->tableauShown[std::size_t(p.tableauRow[r])]
                                                          : *exact->tableauShown[std::size_t(p.tableauRow[r])];
        ++k;
        f.shadows[r] = s == 0.0 ? 0.0 : s;
        // An optimum breaks no limit (limitBroken): the typed limit's figure is made only for another
        // result.
        f.broken[r] = !b.optimum
            && (limitBroken(b.limits, b.optimum, r, shownValue, Figure::typed(*limit), decimals)
                || (misses(p.tableauRow[r]) && beyondLimit(b.limits, r, shownValue, *limit)));
    };

    // Of an optimum, the levels are the exact sums, each the double nearest to it; of another proved
    // formula they are shown from the exact sums.
    for (std::size_t r = 0; r < b.nutrients; ++r) {
        if (exact != nullptr) {
            const Fraction &level = exact->nutrientLevel(b, r);
            const double v = nearestDouble(level);
            take(r, v, Figure(level, v), 4);
        } else {
            const double v = contentSum(b.content[r], f.shares);
            take(r, v, levels != nullptr ? Figure(levels->nutrientLevel(b, r)) : Figure(v), 4);
        }
    }
    f.ratioFirst = b.nutrients;
    const std::size_t ratios = b.ratioNumerator.size();
    for (std::size_t q = 0; q < ratios; ++q) {
        const std::size_t r = f.ratioFirst + q;
        const std::vector<double> &numerator = b.content[std::size_t(b.ratioNumerator[q])];
        const std::vector<double> &denominator = b.content[std::size_t(b.ratioDenominator[q])];
        double num = 0.0, den = 0.0;
        std::optional<Fraction> ratio;
        if (levels != nullptr) {
            const Fraction &d = levels->nutrientLevel(b, std::size_t(b.ratioDenominator[q]));
            if (sgn(d.num) != 0)
                ratio = levels->nutrientLevel(b, std::size_t(b.ratioNumerator[q])) / d;
        }
        if (exact != nullptr) {
            den = nearestDouble(levels->nutrientLevel(b, std::size_t(b.ratioDenominator[q])));
            num = ratio ? nearestDouble(*ratio) : 0.0;
        } else {
            num = contentSum(numerator, f.shares);
            den = contentSum(denominator, f.shares);
            num = den != 0.0 ? num / den : 0.0;
        }
        // A divisor without content in the mix leaves the ratio undefined: never a number that would
        // break its limit; the row may still be missed (a numerator where the limit wants none).
        if (den == 0.0) {
            take(r, 0.0, 0.0, 4);
            f.undefined[r] = 1;
            f.broken[r] = misses(p.tableauRow[r]);
        } else {
            take(r, num, ratio ? Figure(*ratio, exact != nullptr ? num : nearestDouble(*ratio)) : Figure(num), 4);
        }
    }
    f.ingredientFirst = f.ratioFirst + ratios;
    for (std::size_t q = 0; q < b.ingredientRowColumn.size(); ++q) {
        const std::size_t r = f.ingredientFirst + q;
        const auto j = std::size_t(b.ingredientRowColumn[q]);
        take(r, f.shares[j], f.shareFigures[j], 5);
        if (exact != nullptr && p.tableauRow[r] >= 0)
            exact->counted[std::size_t(p.tableauRow[r])] = 0;
    }
    f.groupFirst = f.ingredientFirst + b.ingredientRowColumn.size();
    for (std::size_t r = f.groupFirst; r < b.rows; ++r) {
        const std::size_t g = r - f.groupFirst;
        const bool members = g < b.groupMembers.size();
        const bool exactMembers = levels != nullptr && g < b.exact->members.size();
        std::optional<Fraction> share;
        if (members && exactMembers) {
            share = levels->programmeRowLevel(b, r);
            if (!share)
                share = levels->sum(b.exact->members[g]);
        }
        const double v = !members ? 0.0 : exact != nullptr && share ? nearestDouble(*share) : contentSum(b.groupMembers[g], f.shares);
        take(r, v, share ? Figure(*share, exact != nullptr ? v : nearestDouble(*share)) : Figure(v), 5);
    }
    // A ratio over a divisor below 0 may show a value that meets its limit while the formula breaks
    // the ratio's row of the programme (numerator less the ratio times the divisor). Where no other
    // limit is marked, that row is: the report always points at a limit the formula breaks.
    if (!b.optimum && std::find(f.broken.begin(), f.broken.end(), char(1)) == f.broken.end()) {
        for (std::size_t r = 0; r < b.rows; ++r)
            f.broken[r] = misses(p.tableauRow[r]);
    }
    // The entry prices start from what each ingredient column is worth at the final basis's shadow
    // prices of the nutrient, ratio and group rows.
    for (std::size_t q = 0; q < b.ingredientRowColumn.size(); ++q) {
        const int t = p.tableauRow[f.ingredientFirst + q];
        if (t >= 0 && std::size_t(t) < p.counted.size())
            p.counted[std::size_t(t)] = 0;
    }
    return p;
}

// Each listed column's own limit rows: the column that started basic in the row and the ingredient's
// coefficient there.
void addOwnRows(const FinalBasis &b, const SolutionFigures &f, const RowPricing &p, std::vector<EntryColumn> &columns)
{
    for (std::size_t q = 0; q < b.ingredientRowColumn.size() && !columns.empty(); ++q) {
        const int t = p.tableauRow[f.ingredientFirst + q];
        const int j = b.ingredientRowColumn[q];
        const auto c = std::find_if(columns.begin(), columns.end(), [&](const EntryColumn &e) { return e.column == j; });
        if (t >= 0 && c != columns.end())
            c->ownRows.emplace_back(b.startingBasis[std::size_t(t)], b.flipped[std::size_t(t)] ? -1.0 : 1.0);
    }
}

// Of an optimum, an ingredient at 0 enters below the least it is worth over every optimal set of
// shadow prices, its own limit rows left out; otherwise, and for a share too small to show, the
// price less the magnitude of the reduced cost. Of a proved optimum the entry price is proved in
// rational arithmetic, whatever the tableau holds (ExactOptimum::entryPrice): the worth at the
// proved basis's exact prices where raising the ingredient keeps every value at 0 on its bound,
// which the exact rows of the basis inverse tell, else the worth at the basis the dual pivots reach
// from there, run to their end; where they find no formula holding the ingredient above 0, no price
// lets it in (-infinity, "< 0.000"). Only a result read in floating point takes the face
// (entryThresholds), its sums cut to the eight decimals of the shadow prices, so that a price that
// is 0 reads 0.
void readEntryPrices(const FinalBasis &b, SolutionFigures &f, const RowPricing &p, Exact *exact)
{
    f.reducedCosts.assign(b.ingredients, 0.0);
    f.entryPrices.assign(b.ingredients, 0.0);
    f.entryPriceFigures.assign(b.ingredients, Figure());
    std::vector<EntryColumn> atZero;
    for (std::size_t j = 0; j < b.ingredients; ++j) {
        if (exact != nullptr) {
            const ExactOptimum::Moved worth = exact->optimum.columnWorth(int(j), exact->counted, 0);
            const Fraction price(b.exact->cost[j]);
            const Fraction reduced = worth.value - price;
            f.reducedCosts[j] = nearestDouble(reduced) + 0.0;
            std::optional<Fraction> entry;
            if (!f.inFormula[j]) {
                entry = exact->optimum.entryPrice(int(j), exact->counted, worth.value);
            } else {
                // The price less the magnitude of the reduced cost: the worth where it is below the
                // price (never shown beside a share).
                entry = sgn(reduced.num) < 0 ? worth.value : price - reduced;
            }
            f.entryPrices[j] = entry ? nearestDouble(*entry) + 0.0 : -std::numeric_limits<double>::infinity();
            f.entryPriceFigures[j] = entry ? Figure(std::move(*entry), f.entryPrices[j]) : Figure(f.entryPrices[j]);
            continue;
        }
        f.reducedCosts[j] = round8(p.worth()[j] - b.prices[j]) + 0.0;
        f.entryPrices[j] = round8(b.prices[j] - std::fabs(f.reducedCosts[j])) + 0.0;
        f.entryPriceFigures[j] = f.entryPrices[j];
        if (b.optimum && !f.inFormula[j])
            atZero.push_back(EntryColumn{int(j), p.worth()[j], {}});
    }
    if (atZero.empty())
        return;
    addOwnRows(b, f, p, atZero);
    const std::vector<double> thresholds = entryThresholds(p.floating.face(), atZero);
    for (std::size_t n = 0; n < atZero.size(); ++n) {
        const double m = thresholds[n];
        const auto j = std::size_t(atZero[n].column);
        f.entryPrices[j] = std::isfinite(m) ? round8(m) + 0.0 : m;
        f.entryPriceFigures[j] = f.entryPrices[j];
    }
}

// The shadow price of an ingredient's own limit is what moving that limit costs. Of a proved
// optimum it is read exactly, row by row, as every other row's: the change of the least cost per
// unit of the limit moved the way a user tightening it moves it (a minimum raised, a maximum or a
// fixed value lowered), the other way where that leaves no formula. A row that does not settle so,
// and every row of a result read in floating point, takes the reduced cost with its sign turned, on
// the limit the share sits on (the first one), 0 on the others. The final tableau may carry it in
// the ingredient's column instead (a column at 0 that is not basic) and then prices a limit that
// binds at 0. Where a basic variable sits at 0 the reduced cost may range over the optimal face (and
// the final basis's may lie off it): the price is then the end of the face a user moving the limit
// meets.
void priceOwnLimits(const FinalBasis &b, SolutionFigures &f, const RowPricing &p, Exact *exact)
{
    if (!b.optimum)
        return;
    // A proved optimum's own limits were priced with every other row's (exactPrices).
    if (exact != nullptr)
        return;
    std::vector<char> sitting(b.ingredients, 0);
    std::vector<std::size_t> sitRows;
    std::vector<EntryColumn> sat;
    std::vector<int> move;
    for (std::size_t q = 0; q < b.ingredientRowColumn.size(); ++q) {
        const std::size_t r = f.ingredientFirst + q;
        const auto j = std::size_t(b.ingredientRowColumn[q]);
        const Limit limit = limitOf(b, r);
        if (!f.shadows[r] || !limit)
            continue;
        const bool sits = !sitting[j] && std::fabs(f.shares[j] - *limit) < 1e-9;
        sitting[j] = sitting[j] || sits;
        f.shadows[r] = sits ? MROUND2(-f.reducedCosts[j], 6) + 0.0 : 0.0;
        if (sits) {
            sitRows.push_back(r);
            sat.push_back(EntryColumn{int(j), p.worth()[j], {}});
            move.push_back(!b.limits.fix[r] && b.limits.min[r] ? 1 : -1);
        }
    }
    addOwnRows(b, f, p, sat);
    const std::vector<double> worths = ownLimitWorths(p.floating.face(), sat, move);
    for (std::size_t n = 0; n < sat.size(); ++n) {
        if (worths[n] == sat[n].worth)
            continue;
        const auto j = std::size_t(sat[n].column);
        f.shadows[sitRows[n]] = MROUND2(-(round8(worths[n] - b.prices[j]) + 0.0), 6) + 0.0;
    }
}

// The shadow prices per unit of each limit as typed. Ingredient and group limits are typed in per
// cent and held as fractions: one per cent moves the row by 1/100. A ratio's row is numerator less
// ratio r times divisor D over the shares, at least (at most, equal to) 0: raising r by one unit
// changes the row at the optimum as raising its right-hand side by D, the divisor's level in the mix
// (the sum of its contents times the shares, as the nutrient row shows it). The cost then changes by
// the row's price times D, with the same sign; a divisor the mix does not hold leaves the cost as it
// is. Of a proved optimum that is not the only one, D ranges over the optimal formulas, and the
// price is read over that range (Exact::ratioPrice).
void priceTypedUnits(const FinalBasis &b, SolutionFigures &f, Exact *exact)
{
    f.limitShadows = f.shadows;
    f.limitShadowFigures.assign(b.rows, std::nullopt);
    const auto exactShadow = [&](std::size_t r) -> const std::optional<Fraction> * {
        return exact != nullptr && r < exact->shadows.size() && exact->shadows[r] ? &exact->shadows[r] : nullptr;
    };
    // The price as shown: the double, and the exact value where the move settled.
    const auto show = [&](std::size_t r, const std::optional<Fraction> &price) {
        Limit &s = f.limitShadows[r];
        if (price)
            s = nearestDouble(*price) + 0.0;
        f.limitShadowFigures[r] = price ? Figure(*price, *s) : Figure(*s);
    };
    for (std::size_t r = 0; r < f.ratioFirst; ++r) {
        if (f.limitShadows[r])
            f.limitShadowFigures[r] = exactShadow(r) != nullptr ? Figure(**exactShadow(r), *f.limitShadows[r])
                                                                : Figure(*f.limitShadows[r]);
    }
    for (std::size_t q = 0; q < b.ratioNumerator.size(); ++q) {
        const std::size_t r = f.ratioFirst + q;
        Limit &s = f.limitShadows[r];
        if (!s)
            continue;
        if (const auto *e = exactShadow(r)) {
            const std::optional<Fraction> rate = exact->ratioPrice(b, q, r);
            show(r, rate ? *rate : **e * exact->nutrientLevel(b, std::size_t(b.ratioDenominator[q])));
        } else {
            s = *s * divisorLevel(b, f.shares, q) + 0.0;
            show(r, std::nullopt);
        }
    }
    for (std::size_t r = f.ingredientFirst; r < b.rows; ++r) {
        Limit &s = f.limitShadows[r];
        if (!s)
            continue;
        if (const auto *e = exactShadow(r)) {
            show(r, **e * Fraction(mpz_class(1), mpz_class(100)));
        } else {
            s = *s / 100.0 + 0.0;
            show(r, std::nullopt);
        }
    }
}

// A two-sided limit shows in its own row whichever of its two rows is broken or binds.
void foldSplitRows(const FinalBasis &b, SolutionFigures &f)
{
    f.shownBroken = f.broken;
    f.shownShadows = f.limitShadows;
    f.shownShadowFigures = f.limitShadowFigures;
    for (const auto &[copy, own] : b.splitRows) {
        const auto c = std::size_t(copy);
        const auto o = std::size_t(own);
        if (f.broken[c])
            f.shownBroken[o] = 1;
        if (f.shownShadows[o] && f.shownShadows[c] && *f.shownShadows[o] == 0.0) {
            f.shownShadows[o] = f.shownShadows[c];
            f.shownShadowFigures[o] = f.shownShadowFigures[c];
        }
    }
}

} // namespace

bool limitBroken(const LimitTriple &limits, bool optimum, std::size_t k, const Figure &calculated, const Figure &limit,
                 int decimals)
{
    if (optimum || k >= limits.size())
        return false;
    const Figure shownValue = MROUND(calculated, decimals);
    const Figure shownLimit = MROUND(limit, decimals);
    if (shownValue.exact() != nullptr && shownLimit.exact() != nullptr)
        return beyondBy(limits, k, compare(*shownValue.exact(), *shownLimit.exact()));
    const double a = shownValue.value();
    const double b = shownLimit.value();
    if (limits.fix[k])
        return std::fabs(a - b) >= kEqual;
    if (limits.min[k])
        return a < b - kEqual;
    if (limits.max[k])
        return a > b + kEqual;
    return false;
}

SolutionFigures solutionFigures(const FinalBasis &basis)
{
    SolutionFigures f;
    // Of an optimum the exact stage proved, the figures are read on its basis in rational arithmetic
    // (but the prices of moves that leave that basis: exactPrices).
    const std::unique_ptr<Exact> exact = exactReading(basis);
    // The exact reading asks the user before every walk of a price and every exact pivot (a price
    // its basis gives takes no time); it is told no more once done.
    struct Asking
    {
        ExactOptimum *optimum;
        explicit Asking(ExactOptimum *o, const std::function<bool()> &keepGoing)
            : optimum(o)
        {
            if (optimum != nullptr)
                optimum->setKeepGoing(keepGoing);
        }
        ~Asking()
        {
            if (optimum != nullptr)
                optimum->setKeepGoing(nullptr);
        }
        Asking(const Asking &) = delete;
        Asking &operator=(const Asking &) = delete;
    } asking(exact != nullptr ? &exact->optimum : nullptr, basis.keepGoing);
    // The levels of any formula the exact stage proved, from which its figures are shown.
    std::unique_ptr<ExactLevels> ownLevels;
    if (exact == nullptr && basis.proved != nullptr && basis.exact != nullptr && basis.proved->valued())
        ownLevels = std::make_unique<ExactLevels>(basis, *basis.proved);
    ExactLevels *levels = exact != nullptr ? &exact->levels : ownLevels.get();
    readShares(basis, f, exact.get(), levels);
    // One reading in floating point, and one face of the optimum, for the prices of the limits, the
    // entry prices and the prices of the own limits that are read in floating point: where a basic
    // variable sits at 0, its programme is made once for all three, when first needed.
    FloatReading floating(basis.tableau);
    const RowPricing pricing = readRows(basis, f, floating, exact.get(), levels);
    readEntryPrices(basis, f, pricing, exact.get());
    priceOwnLimits(basis, f, pricing, exact.get());
    priceTypedUnits(basis, f, exact.get());
    foldSplitRows(basis, f);
    return f;
}

} // namespace vexo
