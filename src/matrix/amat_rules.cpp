/*
 * Converts between the open problem's active matrix and the rows of its editing grid. matrixFields
 * and matrixRows put a name-and-unit cell in front of every nutrient row, and committedMatrix
 * strips that cell again, so the two directions must stay mirror images. It also works out
 * captions, the decimals per nutrient row, pasted values, and the scaled cells of a macro-nutrient
 * link. None of these functions touches windows or the problem itself.
 */
#include "matrix/amat_rules.h"

#include "matrix/macro_link.h"
#include "problem/number_text.h"
#include "problem/turkish_text.h"

namespace vexo {

QString matrixNameCell(const QStringList &names, const QStringList &units, int index0)
{
    // value() returns an empty string for an index past either list, so a missing name or unit
    // yields an empty part, not an error.
    QString cell = names.value(index0).trimmed();
    const QString unit = units.value(index0).trimmed();
    if (!unit.isEmpty())
        cell += QStringLiteral(", ") + unit;
    return cell;
}

QString ingredientCaption(const QString &name)
{
    // Stored names carry trailing blanks; they are no words.
    const QString trimmed = name.trimmed();
    const QStringList words = STRING2ARRAYUSINGSEPS(trimmed, QStringLiteral(" .,;:"));
    if (words.size() < 2)
        return QStringLiteral("\r\n") + trimmed;
    const QStringList halves = SPLITARRAYASASTRING(words, 2);
    return halves.value(0).simplified() + QStringLiteral("\r\n") + halves.value(1).simplified();
}

ServerFields matrixFields(int ingredients)
{
    ServerFields fields{{QStringLiteral("MATFNAMEUNIT"), u'C', 20, 0}};
    // Field i+1 belongs to ingredient i. This matches the matrix row order after the name field,
    // and the editor relies on it to map columns to ingredients.
    for (int i = 1; i <= ingredients; ++i)
        fields.append({QStringLiteral("MATYMNAME") + QString::number(i), u'C', kCellWidth, 0});
    return fields;
}

QList<QStringList> matrixRows(const RowList &matrix, const QStringList &names, const QStringList &units)
{
    QList<QStringList> rows;
    // The row count follows the names, not the matrix. A nutrient with no matrix row gets a row
    // holding only its name cell.
    for (int j = 0; j < names.size(); ++j) {
        QStringList row = matrix.value(j);
        row.prepend(matrixNameCell(names, units, j));
        rows.append(row);
    }
    return rows;
}

QStringList AKILL(const QStringList &list, int position)
{
    QStringList copy = list;
    // position is 1-based, so 1 removes the first element.
    copy.removeAt(position - 1);
    return copy;
}

RowList committedMatrix(const QList<QStringList> &rows)
{
    RowList matrix;
    // Undoes matrixRows by dropping the name cell, which is always element 1.
    for (const QStringList &row : rows)
        matrix.append(AKILL(row, 1));
    return matrix;
}

QList<int> rowDecimals(const QStringList &names, const QList<NutrientDecimals> &definitions)
{
    QList<int> decimals(names.size(), 4);
    // Later definitions overwrite earlier ones for the same nutrient, so the last match wins.
    // indexOf finds only the first nutrient with that name.
    for (const NutrientDecimals &d : definitions) {
        const int at = names.indexOf(d.abbreviation);
        if (at >= 0)
            decimals[at] = d.decimals;
    }
    return decimals;
}

std::optional<QString> pastedCell(const QString &clipboard, int decimals)
{
    const QString t = clipboard.trimmed();
    // Length is checked before parsing, so a value wider than a cell is refused without being
    // read.
    if (t.size() > kCellWidth)
        return std::nullopt;
    if (t.isEmpty())
        return emptyNumberText();
    // A pasted value is taken as a stored cell is read: wholly one number, a comma as its point.
    if (!readNumberText(t))
        return std::nullopt;
    bool ok = false;
    // A negative decimals value is clamped to 0 before the conversion, and a failed conversion
    // yields nothing.
    const QString cell = SDAYA3(t, unsigned(qMax(0, decimals)), 4, &ok);
    if (!ok)
        return std::nullopt;
    return cell;
}

QStringList macroCandidates(const QStringList &names)
{
    QStringList candidates = names;
    // removeOne drops only the first exact match, so a second weight nutrient would still be
    // offered.
    candidates.removeOne(kWeightNutrient);
    return candidates;
}

std::optional<QString> activeMatrixCell(double value)
{
    const QString text = Str(MROUND2(value, 4), kCellWidth, 4);
    // Text containing "*" is refused as well as text that is too wide.
    if (text.size() > kCellWidth || text.contains(u'*'))
        return std::nullopt;
    return text;
}

std::optional<QString> scaledLinkedCell(const QString &linked, double oldValue, double newValue)
{
    const std::optional<QStringList> cells = scaleLinkedCells({linked}, oldValue, newValue, activeMatrixCell);
    if (!cells)
        return std::nullopt;
    return cells->first();
}

std::optional<LinkResult> linkColumn(const QStringList &column, const QStringList &names, const QString &macro,
                                     const QString &newText, const QStringList &linked)
{
    const int macroRow = int(names.indexOf(macro));
    // Linking scales from the macro's current value, so a blank macro cell leaves nothing to scale
    // by.
    if (macroRow < 0 || column.value(macroRow).trimmed().isEmpty())
        return std::nullopt;
    QList<int> rows;
    QStringList cells;
    for (const QString &name : linked) {
        const int row = int(names.indexOf(name));
        // Names that are not found are skipped. rows and cells are appended together, so
        // scaled->at(i) always belongs to rows.at(i).
        if (row < 0)
            continue;
        rows.append(row);
        cells.append(column.value(row));
    }
    const std::optional<QStringList> scaled =
        scaleLinkedCells(cells, linkNumber(column.value(macroRow)), linkNumber(newText), activeMatrixCell);
    if (!scaled)
        return std::nullopt;
    LinkResult result;
    for (qsizetype i = 0; i < rows.size(); ++i)
        result.writes.append({rows.at(i), scaled->at(i)});
    // The macro gets the text exactly as typed, written after the scaled cells.
    result.writes.append({macroRow, newText});
    return result;
}

} // namespace vexo
