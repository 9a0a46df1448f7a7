#include "solver/entry_prices.h"

#include "solver/simplex_tableau.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace vexo {

namespace {

constexpr double kPivot = 1e-9;     // smallest entry to pivot on
constexpr double kFeasible = 1e-9;  // a row off its bound by less than this is on it
constexpr double kClean = 1e-12;    // entries below this become exactly 0 after a pivot
constexpr long kBlandAfter = 50;    // pivots without a rise of the objective before the smallest-index rule
// A reduced cost below this is the rounding of the sums (the shadow prices carry 8 decimals); below
// it, a column the final basis's prices do not price out.
constexpr double kDualFeasible = 1e-7;
// A basic variable within this of 0 sits on its bound. The values are the proved basis's, exact but
// for their last bit: limits that meet exactly as typed (a calcium minimum, a phosphorus minimum and
// their ratio's maximum) leave a level some 1e-17 off its bound in the doubles the contents are; a
// level of 1e-8 is one a small step of a limit does not cross, and its row is no part of the face.
constexpr double kFaceZero = 1e-11;

} // namespace

// The programme over the optimal face, for one column after another. The unknowns are the rates at
// which the nonbasic columns move while the column enters at rate 1: each row whose basic variable
// sits at 0 keeps that variable at or above 0 (exactly at 0 for an artificial one). The objective is
// the sum of the reduced costs times the rates: what the rest of the formula costs more per unit of
// the column than the final basis's shadow prices say. Its least value is the worth lost.
//
// Every column's programme has the same rows and coefficients; only the right-hand sides (the
// entering column's entries in those rows) differ. They are made once, and kept for every price read
// from the same optimum.
class OptimalFace::Programme
{
public:
    Programme(const SimplexTableau &t, const std::vector<double> &reduced)
        : m_t(t)
        , m_reduced(reduced)
    {
        for (int i = 0; i < t.rows(); ++i) {
            if (std::fabs(t.rhs[std::size_t(i)]) <= kFaceZero) {
                m_rows.push_back(i);
                m_equality.push_back(t.artificial[std::size_t(t.basis[std::size_t(i)])]);
            }
        }
        std::vector<char> basic(std::size_t(t.columns()), 0);
        for (int b : t.basis)
            basic[std::size_t(b)] = 1;
        for (int j = 0; j < t.columns(); ++j) {
            if (!basic[std::size_t(j)] && !t.artificial[std::size_t(j)] && !t.barred[std::size_t(j)])
                m_columns.push_back(j);
        }
        m_n = int(m_columns.size());
        m_m = int(m_rows.size());
        m_width = m_n + m_m;
        // A basis can be optimal with prices that do not price out every column: an artificial
        // variable at 0 in an equality row, whose columns would move it off 0, keeps them out
        // whatever their cost. The optimal sets of prices are then elsewhere on the face.
        for (int k = 0; k < m_n && m_m > 0; ++k)
            m_offFace = m_offFace || reducedCost(m_columns[std::size_t(k)]) < -kDualFeasible;
    }

    // The tableau rows whose basic variable sits at 0; none: the shadow prices are the only optimal ones.
    const std::vector<int> &rowsAtZero() const { return m_rows; }

    // The least cost (the reduced costs of the final basis) of the moves of the nonbasic columns that
    // keep each basic variable sitting at 0 at or above 0 (an artificial one at 0) while the basic
    // variables of those rows move by `b` per unit (in the order of rowsAtZero()). By duality it is
    // the greatest change of the final basis's shadow prices, times b, over the optimal sets of
    // shadow prices. Infinity where no move does; NaN where the programme did not settle.
    double leastCost(const std::vector<double> &b)
    {
        if (!m_offFace) {
            bool feasible = true;
            for (int u = 0; u < m_m && feasible; ++u)
                feasible = violation(b[std::size_t(u)], m_equality[std::size_t(u)]) == 0.0;
            // No basic variable goes below 0: the final basis's shadow prices are the optimal ones.
            if (feasible)
                return 0.0;
        }
        if (m_a0.empty())
            makeRows();
        if (m_broken)
            return std::numeric_limits<double>::quiet_NaN();
        // b in terms of the basis the rows start from (the columns of the rows' own variables hold its inverse).
        m_b.assign(std::size_t(m_m), 0.0);
        double objective = 0.0;
        bool feasible = true;
        for (int u = 0; u < m_m; ++u) {
            double v = 0.0;
            if (m_settled) {
                const double *a = m_a0.data() + std::size_t(u) * std::size_t(m_width) + m_n;
                for (int w = 0; w < m_m; ++w)
                    v += a[w] * b[std::size_t(w)];
            } else {
                v = b[std::size_t(u)];
            }
            m_b[std::size_t(u)] = v;
            const int basic = m_basic0[std::size_t(u)];
            objective += m_cost[std::size_t(basic)] * v;
            feasible = feasible && violation(v, m_equalVariable[std::size_t(basic)]) == 0.0;
        }
        return feasible ? objective : dualSimplex(objective);
    }

    // The change of the shadow prices, times b, from the final basis's to the optimal ones the rows
    // start from (0 when the final basis's are optimal).
    double faceOffset(const std::vector<double> &b)
    {
        if (!m_offFace)
            return 0.0;
        if (m_a0.empty())
            makeRows();
        if (m_broken)
            return 0.0;
        double v = 0.0;
        for (int u = 0; u < m_m; ++u)
            v -= m_r0[std::size_t(m_n + u)] * b[std::size_t(u)];
        return v;
    }

    // The worth lost by the cheapest way of letting the column in (`by` +1) or gained by the dearest
    // way of taking it out (-1): the least or greatest worth over the optimal face, less or more than
    // at the final basis's prices. Infinity when there is none.
    double worthLost(const EntryColumn &c, double by = 1.0)
    {
        // The entering column's entries in the rows at 0, without its own limit rows: the right-hand
        // side is what the basic variable of each row loses per unit of it.
        std::vector<double> b(std::size_t(m_m), 0.0);
        for (int u = 0; u < m_m; ++u) {
            const int i = m_rows[std::size_t(u)];
            double alpha = m_t.at(i, c.column);
            for (const auto &[own, coefficient] : c.ownRows)
                alpha -= coefficient * m_t.at(i, own);
            b[std::size_t(u)] = -by * alpha;
        }
        return leastCost(b);
    }

private:
    double reducedCost(int j) const
    {
        return m_reduced[std::size_t(j)];
    }

    // The rows' coefficients, made when a column first needs them.
    void makeRows()
    {
        const SimplexTableau &t = m_t;
        const std::size_t w = std::size_t(m_width);
        m_a0.assign(std::size_t(m_m) * w, 0.0);
        for (int u = 0; u < m_m; ++u) {
            double *a = m_a0.data() + std::size_t(u) * w;
            for (int k = 0; k < m_n; ++k)
                a[k] = t.at(m_rows[std::size_t(u)], m_columns[std::size_t(k)]);
            a[m_n + u] = 1.0;
        }
        // The reduced costs (cost less z) of the final basis; an optimum has none below 0, apart from
        // the rounding of the sums and the columns an artificial variable at 0 keeps out.
        m_cost.assign(w, 0.0);
        for (int k = 0; k < m_n; ++k) {
            const double d = reducedCost(m_columns[std::size_t(k)]);
            m_cost[std::size_t(k)] = d < -kDualFeasible ? d : std::max(0.0, d);
        }
        m_r0 = m_cost;
        m_basic0.resize(std::size_t(m_m));
        m_isBasic0.assign(w, 0);
        m_fixed0.assign(w, 0);
        m_equalVariable.assign(w, 0);
        for (int u = 0; u < m_m; ++u) {
            m_basic0[std::size_t(u)] = m_n + u;
            m_isBasic0[std::size_t(m_n + u)] = 1;
            m_equalVariable[std::size_t(m_n + u)] = m_equality[std::size_t(u)];
        }
        if (m_offFace)
            settleOnTheFace();
    }

    // Pivots, at no move of anything (every right-hand side 0), until every reduced cost is at or
    // above 0: a basis of the programme whose prices are optimal ones, from which every move starts.
    // The smallest-index rule on both sides, which cannot cycle.
    void settleOnTheFace()
    {
        resetToStart();
        m_b.assign(std::size_t(m_m), 0.0);
        const long cap = passCap();
        for (long pass = 0; pass < cap; ++pass) {
            int e = -1;
            for (int k = 0; k < m_width && e < 0; ++k) {
                if (!m_isBasic[std::size_t(k)] && !m_fixed[std::size_t(k)] && m_r[std::size_t(k)] < -kDualFeasible)
                    e = k;
            }
            if (e < 0) {
                for (double &r : m_r)
                    r = std::max(0.0, r);
                for (int u = 0; u < m_m; ++u) {
                    double *start = m_a0.data() + std::size_t(u) * std::size_t(m_width);
                    if (m_row[std::size_t(u)] != start)
                        std::copy_n(m_row[std::size_t(u)], m_width, start);
                }
                m_r0 = m_r;
                m_basic0 = m_basic;
                m_isBasic0 = m_isBasic;
                m_fixed0 = m_fixed;
                m_settled = true;
                return;
            }
            int p = -1;
            for (int u = 0; u < m_m; ++u) {
                const int v = m_basic[std::size_t(u)];
                const double entry = m_row[std::size_t(u)][e];
                const bool blocks = m_equalVariable[std::size_t(v)] ? std::fabs(entry) > kPivot : entry > kPivot;
                if (blocks && (p < 0 || v < m_basic[std::size_t(p)]))
                    p = u;
            }
            if (p < 0)
                break; // no optimal prices at all: the basis was no optimum
            pivot(p, e);
        }
        m_broken = true;
    }

    // Back to the basis the rows start from. The rows are read where they start until a pivot
    // changes them (most moves change few), so that no move pays for a copy of every row.
    void resetToStart()
    {
        m_row.resize(std::size_t(m_m));
        for (int u = 0; u < m_m; ++u)
            m_row[std::size_t(u)] = m_a0.data() + std::size_t(u) * std::size_t(m_width);
        m_a.resize(m_a0.size());
        m_r = m_r0;
        m_basic = m_basic0;
        m_isBasic = m_isBasic0;
        m_fixed = m_fixed0;
    }

    long passCap() const
    {
        const long given = simplexLimits().entryPricePassCap;
        return given >= 0 ? given : 50L * (m_m + m_width) + 1000;
    }

    static double violation(double b, bool equality)
    {
        if (equality)
            return std::fabs(b) > kFeasible ? std::fabs(b) : 0.0;
        return b < -kFeasible ? -b : 0.0;
    }

    double dualSimplex(double objective)
    {
        resetToStart();
        bool bland = false;
        long flat = 0;
        const long cap = passCap();
        for (long pass = 0; pass < cap; ++pass) {
            // The leaving row: the one furthest off its bound, or the one whose basic variable comes
            // first after a long run without progress (which cannot cycle).
            int p = -1;
            double worst = 0.0;
            for (int u = 0; u < m_m; ++u) {
                const int v = m_basic[std::size_t(u)];
                const double off = violation(m_b[std::size_t(u)], m_equalVariable[std::size_t(v)]);
                if (off == 0.0)
                    continue;
                if (bland ? (p < 0 || v < m_basic[std::size_t(p)]) : off > worst) {
                    p = u;
                    worst = off;
                }
            }
            if (p < 0)
                return objective;
            // The entering variable: the least reduced cost per unit of the row's move toward its
            // bound, ties to the largest entry (or the first, in the smallest-index rule).
            const double sign = m_b[std::size_t(p)] < 0.0 ? -1.0 : 1.0;
            const double *ap = m_row[std::size_t(p)];
            int e = -1;
            double best = 0.0, bestEntry = 0.0;
            for (int k = 0; k < m_width; ++k) {
                if (m_isBasic[std::size_t(k)] || m_fixed[std::size_t(k)])
                    continue;
                const double entry = sign * ap[k];
                if (entry <= kPivot)
                    continue;
                const double ratio = m_r[std::size_t(k)] / entry;
                const bool better = e < 0 || ratio < best - 1e-12 * (1.0 + best)
                                    || (!bland && ratio <= best + 1e-12 * (1.0 + best) && entry > bestEntry);
                if (better) {
                    e = k;
                    best = ratio;
                    bestEntry = entry;
                }
            }
            if (e < 0)
                return std::numeric_limits<double>::infinity();
            const double rise = pivot(p, e);
            objective += rise;
            if (rise > 1e-12) {
                flat = 0;
                bland = false;
            } else if (++flat >= kBlandAfter) {
                bland = true;
            }
        }
        // Not settled within the cap: no answer, rather than the final basis's value.
        return std::numeric_limits<double>::quiet_NaN();
    }

    // Pivots on row p and column e; answers the rise of the objective.
    double pivot(int p, int e)
    {
        const std::size_t w = std::size_t(m_width);
        // A changed row is written to the working rows, from wherever it was read.
        double *ap = m_a.data() + std::size_t(p) * w;
        const double *from = m_row[std::size_t(p)];
        const double d = from[e];
        for (std::size_t k = 0; k < w; ++k)
            ap[k] = from[k] / d;
        ap[e] = 1.0;
        m_row[std::size_t(p)] = ap;
        m_b[std::size_t(p)] /= d;
        for (int u = 0; u < m_m; ++u) {
            if (u == p)
                continue;
            from = m_row[std::size_t(u)];
            const double f = from[e];
            if (f == 0.0)
                continue;
            double *a = m_a.data() + std::size_t(u) * w;
            for (std::size_t k = 0; k < w; ++k) {
                const double v = from[k] - f * ap[k];
                a[k] = std::fabs(v) < kClean ? 0.0 : v;
            }
            a[e] = 0.0;
            m_row[std::size_t(u)] = a;
            m_b[std::size_t(u)] -= f * m_b[std::size_t(p)];
        }
        const double re = m_r[std::size_t(e)];
        if (re != 0.0) {
            for (std::size_t k = 0; k < w; ++k) {
                const double v = m_r[k] - re * ap[k];
                m_r[k] = std::fabs(v) < kClean ? 0.0 : v;
            }
        }
        m_r[std::size_t(e)] = 0.0;
        const int leaving = m_basic[std::size_t(p)];
        m_isBasic[std::size_t(leaving)] = 0;
        m_fixed[std::size_t(leaving)] = m_equalVariable[std::size_t(leaving)];
        m_isBasic[std::size_t(e)] = 1;
        m_basic[std::size_t(p)] = e;
        return re * m_b[std::size_t(p)];
    }

    const SimplexTableau &m_t;
    const std::vector<double> &m_reduced;
    std::vector<int> m_rows;       // tableau rows whose basic variable sits at 0
    std::vector<char> m_equality;  // per such row: the basic variable is artificial
    std::vector<int> m_columns;    // the nonbasic columns that may move
    int m_n = 0, m_m = 0, m_width = 0;
    bool m_offFace = false;        // the final basis's prices leave a column below 0
    bool m_settled = false;        // the rows start from a basis settled on the face
    bool m_broken = false;         // no basis on the face was found
    // The rows by (columns, then one variable per row) and the reduced costs, at the basis the
    // rows start from (its basic variable per row, which are basic, which are fixed at 0).
    std::vector<double> m_a0, m_r0;
    std::vector<int> m_basic0;
    std::vector<char> m_isBasic0, m_fixed0;
    std::vector<double> m_cost;    // per variable: its reduced cost at the final basis
    std::vector<double> m_a, m_r, m_b; // the working rows, reduced costs and right-hand sides
    std::vector<const double *> m_row; // per row: where it is read, its start or the working rows
    std::vector<int> m_basic;
    std::vector<char> m_isBasic, m_fixed, m_equalVariable;
};

OptimalFace::OptimalFace(const SimplexTableau &t, const std::vector<double> &reduced)
    : m_tableau(t)
    , m_reduced(reduced)
{
}

OptimalFace::~OptimalFace() = default;

OptimalFace::Programme &OptimalFace::programme()
{
    if (!m_programme)
        m_programme = std::make_unique<Programme>(m_tableau, m_reduced);
    return *m_programme;
}

std::vector<double> entryThresholds(OptimalFace &optimum, const std::vector<EntryColumn> &columns)
{
    std::vector<double> out;
    out.reserve(columns.size());
    if (columns.empty())
        return out;
    OptimalFace::Programme &face = optimum.programme();
    for (const EntryColumn &c : columns) {
        const double lost = face.worthLost(c);
        out.push_back(std::isinf(lost) ? -std::numeric_limits<double>::infinity() : c.worth - lost); // NaN stays
    }
    return out;
}

std::vector<double> ownLimitWorths(OptimalFace &optimum, const std::vector<EntryColumn> &columns,
                                   const std::vector<int> &move)
{
    std::vector<double> out;
    for (const EntryColumn &c : columns)
        out.push_back(c.worth);
    if (columns.empty() || move.size() != columns.size())
        return out;
    OptimalFace::Programme &face = optimum.programme();
    if (face.rowsAtZero().empty())
        return out; // no basic variable at 0: the shadow prices are the only optimal ones
    for (std::size_t n = 0; n < columns.size(); ++n) {
        const EntryColumn &c = columns[n];
        // Raised: the least worth over the face (the greatest price of the limit); lowered: the greatest.
        // Where that way has no formula, the other way; where neither settles, the final basis's worth.
        double by = move[n] > 0 ? 1.0 : -1.0;
        double change = face.worthLost(c, by);
        if (std::isinf(change)) {
            by = -by;
            change = face.worthLost(c, by);
        }
        if (std::isfinite(change))
            out[n] = c.worth - by * change;
    }
    return out;
}

std::vector<double> limitPrices(OptimalFace &optimum, const std::vector<double> &y, const std::vector<int> &move)
{
    const SimplexTableau &t = optimum.tableau();
    std::vector<double> out = y;
    if (!t.hasOriginal() || t.scaled() || y.size() != std::size_t(t.rows()) || move.size() != y.size())
        return out;
    OptimalFace::Programme &face = optimum.programme();
    const std::vector<int> &rows = face.rowsAtZero();
    if (rows.empty())
        return out; // no basic variable at 0: the shadow prices are the only optimal ones
    const std::vector<int> &start = t.startingBasis();
    std::vector<double> up(rows.size()), down(rows.size());
    for (std::size_t k = 0; k < y.size(); ++k) {
        if (move[k] == 0)
            continue;
        // What the basic variables at 0 gain per unit of the row's right-hand side: the row's column of
        // the basis inverse, held in the row's starting column.
        bool moves = false;
        for (std::size_t u = 0; u < rows.size(); ++u) {
            up[u] = t.at(rows[u], start[k]);
            down[u] = -up[u];
            moves = moves || up[u] != 0.0;
        }
        if (!moves)
            continue; // no move of this limit touches a variable at 0: its price is the only one
        // Raised: the greatest price over the optimal face; lowered: the least.
        const auto raised = [&] { return y[k] + face.leastCost(up); };
        const auto lowered = [&] { return y[k] - face.leastCost(down); };
        double price = move[k] > 0 ? raised() : lowered();
        if (std::isinf(price))
            price = move[k] > 0 ? lowered() : raised();
        out[k] = std::isfinite(price) ? price : y[k] + face.faceOffset(up);
    }
    return out;
}

} // namespace vexo
