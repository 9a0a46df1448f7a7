/*
 * Maps a solution status to the status button's icon name and tool tip, and a solve's outcome
 * letter to a status. costTexts rebuilds the five cost field texts, writing each number 11 wide
 * with 3 decimals.
 */
#include "solver/result_fields.h"

#include "problem/number_text.h"

namespace vexo {

QString statusIcon(SolutionStatus status)
{
    switch (status) {
    case SolutionStatus::Optimal:
        return QStringLiteral("OKCVAR");
    case SolutionStatus::NoSolution:
        return QStringLiteral("EXIS");
    case SolutionStatus::NotSolved:
        // NotSolved breaks out of the switch, so the return after it also covers any value outside
        // the enum.
        break;
    }
    return QStringLiteral("SPOROLOG");
}

QString statusTip(SolutionStatus status)
{
    switch (status) {
    case SolutionStatus::Optimal:
        return QStringLiteral("Çözüm optimum");
    case SolutionStatus::NoSolution:
        return QStringLiteral("Çözüm Yok");
    case SolutionStatus::NotSolved:
        break;
    }
    return QStringLiteral("Çözüm yapılmadı");
}

SolutionStatus statusAfterSolve(const QString &outcome, SolutionStatus shown)
{
    if (outcome == QStringLiteral("E"))
        return SolutionStatus::Optimal;
    if (outcome == QStringLiteral("H"))
        return SolutionStatus::NoSolution;
    return shown;
}

CostTexts costTexts(const CostTexts &shown, double current, double previous, double saved)
{
    // Starts from the shown texts, so a zero cost leaves its field's old text in place. A
    // difference is written only when both of its costs are nonzero: current 12.5 and previous
    // 12.0 give 0.5 to 3 decimals.
    CostTexts out = shown;
    if (previous != 0.0)
        out.previous = Str(previous, 11, 3);
    if (current != 0.0)
        out.current = Str(current, 11, 3);
    if (current != 0.0 && previous != 0.0)
        out.currentDifference = Str(current - previous, 11, 3);
    if (saved != 0.0)
        out.saved = Str(saved, 11, 3);
    if (current != 0.0 && saved != 0.0)
        out.savedDifference = Str(current - saved, 11, 3);
    return out;
}

} // namespace vexo
