#pragma once

#include "solver/shown_figure.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vexo {

class KY_OPTIMIZER;
class SimplexTableau;
struct ReportData;

// Everything the summary and the detailed report print, taken from a finished solve. The report
// writers read only this, so their layout can be checked against a hand-made state as well. The
// figures hold their exact values where the solve knows them (shown_figure.h), from which the
// reports round them; a state made by hand holds doubles.
struct ReportInput
{
    struct Column
    {
        QString name;
        double price = 0.0;        // as typed
        Figure x = 0.0;            // share as a fraction
        bool basic = false;        // basic in the final tableau (possibly at level 0)
        // The price below which the column enters the formula (KY_OPTIMIZER::entryPrices);
        // meaningful when the column is left out (x == 0); -infinity when no price lets it in.
        Figure entryPrice = 0.0;
    };
    enum class RowGroup { Nutrient, Ratio, Ingredient, Group };
    struct LimitRow
    {
        RowGroup group = RowGroup::Nutrient;
        QString name;              // as printed (a nutrient carries ",unit")
        QString kind;              // "Sabit", "Alt", "Üst", "Yok"
        std::optional<Figure> limit; // as the row holds it (a fraction for an ingredient or a group)
        QString value;             // calculated value text (11 characters, no mark)
        QString mark;              // 7 characters: "      *" for a broken limit
        std::optional<Figure> shadow; // per unit of the limit as typed (KY_OPTIMIZER::limitShadowPrices)
    };

    bool optimum = false;
    Figure cost = 0.0;
    // The sum of every share as the solve made it (of a proved formula, the exact sum); nil for a
    // state made by hand, whose columns' shares are summed.
    std::optional<Figure> total;
    std::vector<Column> columns;
    std::vector<LimitRow> rows;

    // Report data of the report-data dialog.
    QString mixer, currency, weightUnit, company, feedName, preparer;
    unsigned short format = 2; // 1 PDF, 2 text

    // The open problem file: name without folder and extension, and its folder.
    QString fileName, fileDir;
};

// The sum of the shares of every ingredient (fractions of the mix), those too small to count as in the
// formula included: the total every report prints and judges a batch by.
Figure formulaTotal(const ReportInput &in);
// Whether a formula with this total is a batch the mixer can be loaded by: its shares total 100 %
// as the sheets print the total, "100.000". The weight row AĞIRLIK (every ingredient holds 1.0000
// Kg/Kg of it, fixed at 1.0000: a fraction of the mix, not per cent) holds every formula there; so do
// a group of every ingredient fixed at 100 % and ingredient shares fixed to 100 %. A weight row
// cleared, changed or left with one limit (a file of another program, the matrix changed) leaves the
// total wherever the cheapest mix lands, and such a formula is no batch: its shares times the mixer
// would not fill the mixer. The summary, its PDF body and the detailed report all follow this rule.
bool isBatch(const Figure &total);
// What the sheets say in place of the mixer amounts of a formula that is no batch: its total and the
// weight row to check. Two lines, without indent.
QStringList notABatchLines(const Figure &total);
// A share (a fraction) as a per cent, exactly where the share is exact.
Figure percentOf(const Figure &fraction);
// The mixer's capacity as typed in the report data (what Val reads of it), exactly where its text is
// that number.
Figure mixerCapacity(const QString &text);

// What the final tableau knows about the ingredient columns beyond the solver's public results.
struct ColumnSnapshot
{
    std::vector<char> basic;
};
ColumnSnapshot snapshotColumns(const SimplexTableau &t, unsigned ingredientColumns);

// Reads a finished solve (results delivered), the nutrient units of the problem it was delivered into
// (KY_OPTIMIZER::problem()), the report data and the open problem file's name and folder. Without a
// snapshot a column counts as basic when it is in the formula or has no entry-price text.
ReportInput reportInputFrom(const KY_OPTIMIZER &solver, const ReportData &data,
                            const ColumnSnapshot *snapshot = nullptr);

// The report input of a solve whose results were just delivered: the basic columns of its figures
// (the proved basis) are taken as the snapshot when they agree with the results.
ReportInput reportInputOf(const KY_OPTIMIZER &solver, const ReportData &data);

} // namespace vexo
