#pragma once

#include "problem/open_problem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vexo {

// What a save stores of the open problem, part by part: the one rule the saver writes by and the
// change stamps are taken from, so that "changed" means "a save would store something else".

struct FieldSlot
{
    QString name;
    int blankWidth;
};

// One list as its writer stores it: the fields of its group and the texts of row i for them.
struct ListLayout
{
    QList<FieldSlot> columns;
    qsizetype rows = 0;
    std::function<QStringList(qsizetype)> values;
};

ListLayout ingredientLayout(const OpenProblem &p);
ListLayout nutrientLayout(const OpenProblem &p);
ListLayout groupLayout(const OpenProblem &p);
ListLayout ratioLayout(const OpenProblem &p);

// The text of one YMBMAT record holding `count` cells (a comma in a cell becomes a blank).
QString cellsText(const QStringList &cells, qsizetype count);
// The cells of every active-matrix row as stored: as many as its first row holds.
qsizetype widthOf(const RowList &matrix);
// A membership row is written for every ingredient, whatever the width it was read with.
qsizetype membershipCells(const Row &row, const OpenProblem &p);
// The parameters as a save stores them: completed, with the cost of the last solve, when there is
// one, in place of the saved cost.
// The parameter list as every save completes it: an empty one takes the defaults, one of an older
// file's four or seven entries is padded with blank entries to the whole list.
QStringList arrangedParameters(QStringList parameters);
QStringList storedParameters(const OpenProblem &p);

// A saved-solution field whose result the save left out (its whole part alone is wider than the
// field) is filled with "*", as dBASE fills a number too wide for its field: no saved value, where a
// blank field is a saved 0. A saved cost left out is blank, which reads as no saved cost.
QString leftOutResultText();
bool isLeftOutResult(const QString &cell);

// The key of a result in ProblemLists::wideResults: the list (one of the four row lists), the row's
// name (a ratio's two names) and the text its current-solution cell shows; of the cost, its text.
QString wideResultKey(RowListField list, const Row &row);
QString wideCostKey(const QString &cost);

// The results (saved solution, saved cost) of the given parts that a save leaves out because their
// whole part alone is wider than the field, as "name (value)" in list order; every other result is
// stored in its field with the decimals that fit: as the solve rounded it from its exact value
// (ProblemLists::wideResults), else rounded on its text's digits (fittedResultText).
QStringList resultsLeftOut(const OpenProblem &p, ProblemParts parts);
// The status line's word on them: empty when there are none.
QString resultsLeftOutText(const QStringList &leftOut);

} // namespace vexo
