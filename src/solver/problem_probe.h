#pragma once

#include <QByteArray>
#include <QStringList>

namespace vexo {

// What became of a problem file's bytes on the road from opening to solving. Broken: the load left
// the problem breaking an invariant no load may break (see `invariantsNoLoadBreaks`); it is not
// solved, and the fuzz target stops on it.
enum class ProblemProbeEnd { Refused, NotLoaded, Solved, Broken };

// Writes the bytes to a problem file in a private folder, opens it as the open problem, loads it
// (reference option off) and, when that succeeds, checks the model's invariants and, unless the load
// broke one it may not, solves it in automatic mode; messages are answered silently. The open problem is closed again afterwards. It
// exists so that arbitrary bytes can be pushed through the whole open, load and solve path, by the
// fuzz target and by the tests that replay its corpus.
//
// `broken` receives the invariants the loaded problem breaks (`OpenProblem::checkInvariants`), empty
// when none is or nothing loaded.
ProblemProbeEnd probeProblemBytes(const QByteArray &bytes, QStringList *broken = nullptr);

// The invariants among `broken` (texts of `OpenProblem::checkInvariants`) that no load may leave
// broken. A stored file may break the others on its own, and the load keeps them as stored for the
// user to see and mend: a ratio on a nutrient the file lacks, a name or a ratio twice (every stored
// row is kept, none is lost), a group or a nutrient without its matrix row, a membership row short of
// ingredients. A solve reads those rows and cells by place and takes a missing one as empty.
QStringList invariantsNoLoadBreaks(const QStringList &broken);

} // namespace vexo
