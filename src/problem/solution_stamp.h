#pragma once

#include <QByteArray>

namespace vexo {

class OpenProblem;
enum class ProblemPart : unsigned;

// What a report of the problem's solution depends on, as one short value: the file, the solve
// counter, the typed columns of the lists (names, prices, fixed values, limits), the matrices, the
// stock and the parameters but the saved cost. Results written back, a save and the solution status
// leave it as it is; a solve or a change of the data gives another value. Empty while no problem is
// open.
QByteArray solutionStamp(const OpenProblem &problem);

// What the outcome of a solve depends on, as one short value: the typed columns of the ingredient,
// nutrient and ratio lists (names, prices, fixed values, limits), the groups' limits, the matrices
// and the stock. Results written back, the groups' names, the report parameters, the file and the
// solve counter leave it as it is.
QByteArray solveInputStamp(const OpenProblem &problem);

// What a save stores of one part of the problem (stored_rows.h), and for a part a solve writes
// results into, the solve they come from: one short value that is never empty, which the open
// problem compares with the value of the last load or save to tell a change.
QByteArray storedStamp(const OpenProblem &problem, ProblemPart part);

} // namespace vexo
