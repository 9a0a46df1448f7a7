#pragma once

// The typed limit behind a row of a solve's full row list: the cell of the open problem's lists that
// holds it, read and written through the problem's own road, for tests that move a limit and
// re-solve.

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "solver/ky_optimizer.h"

#include <cmath>

namespace vexo::test {

// A cell of one of the open problem's row lists, read and written through the problem's own road.
struct ListCell
{
    RowListField list = nullptr; // nullptr: no cell
    qsizetype row = 0;
    int column = 0;

    QString text() const { return (openProblem().lists().*list).at(row).at(column); }
    void set(const QString &text) const
    {
        ProblemChange change;
        (change.lists().*list)[row][column] = text;
    }
};

// The cell of the open problem's lists that holds the typed limit of row r of the solve's full row
// list, and what one typed unit is in the row (100 for a per cent of the mix); no list where the row
// has no cell of its own to raise (a name held twice, a limit the solve took other than typed).
struct TypedLimit
{
    ListCell cell;
    double perRow = 1.0;
    int kind = 0; // 0 nutrient, 1 ratio, 2 ingredient, 3 group
};

inline TypedLimit typedLimitOf(const KY_OPTIMIZER &s, std::size_t r)
{
    OpenProblem &p = openProblem();
    const QString name = s.ASATIRADI()[qsizetype(r)].trimmed();
    const QString kind = s.ASATIRTIPI()[qsizetype(r)];
    const int which = kind == QStringLiteral("Sabit") ? 0 : kind == QStringLiteral("Alt") ? 1 : 2;
    const std::size_t ratioFirst = s.NBMSAYISI(), ingredientFirst = ratioFirst + s.ratioRowCount();
    const std::size_t groupFirst = ingredientFirst + s.ingredientRowCount();
    TypedLimit t;
    t.kind = r < ratioFirst ? 0 : r < ingredientFirst ? 1 : r < groupFirst ? 2 : 3;
    // Per kind of row: its list, the cells of a fixed value, a minimum and a maximum, and the name
    // the row list gives a list row.
    const struct
    {
        RowList ProblemLists::*list;
        int cells[3];
        QString (*name)(const Row &);
    } sections[4] = {
        {&ProblemLists::ABMLIST, {BMFIX, BMLLIMIT, BMULIMIT}, [](const Row &row) { return row[BMNAME].trimmed(); }},
        {&ProblemLists::ABMOLIST, {BMOFIX, BMOLLIMIT, BMOULIMIT},
         [](const Row &row) { return KY_OPTIMIZER::GETNTRUNCATED(row[BMONAME1].trimmed(), row[BMONAME2].trimmed()); }},
        {&ProblemLists::AYMLIST, {YMFIX, YMLLIMIT, YMULIMIT}, [](const Row &row) { return row[YMNAME].trimmed(); }},
        {&ProblemLists::AYMGLIST, {YMGFIX, YMGLLIMIT, YMGULIMIT}, [](const Row &row) { return row[YMGNAME].trimmed(); }},
    };
    const auto &section = sections[t.kind];
    t.perRow = t.kind >= 2 ? 100.0 : 1.0;
    int found = 0;
    const RowList &rows = p.lists().*section.list;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        if (section.name(rows.at(k)) == name) {
            ++found;
            t.cell = {section.list, k, section.cells[which]};
        }
    }
    const Limit limit = s.ACTSINVALUE(unsigned(r + 1));
    if (found != 1 || !limit || std::fabs(Val(t.cell.text()) / t.perRow - *limit) > 1e-12 * (1.0 + std::fabs(*limit)))
        t.cell = {};
    return t;
}

// Calls f(r, t, shown) for each row r of the solve's full row list that has a typed limit t of its
// own and a shown price, per unit of that limit.
template <class F>
void forEachPricedLimit(const KY_OPTIMIZER &s, F &&f)
{
    for (std::size_t r = 0; r < std::size_t(s.ASATIRADI().size()); ++r) {
        const TypedLimit t = typedLimitOf(s, r);
        const Limit shown = s.limitShadowPrices()[r];
        if (t.cell.list && shown)
            f(r, t, *shown);
    }
}

} // namespace vexo::test
