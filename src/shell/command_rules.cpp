/*
 * Decides which menu items, navigation pane items and start-up check marks the shell enables or
 * checks, working from a ProblemShape snapshot rather than from the problem itself.
 * ProblemShape::of counts names and matrix cells once. menuItemStates and paneItemStates map that
 * snapshot to fixed lists of on/off pairs, and startupMarkSteps turns the start-up settings into
 * an ordered list of check, uncheck and disable steps.
 */
#include "shell/command_rules.h"

#include "controls/shell_menus.h"
#include "problem/open_problem.h"

namespace vexo {

ProblemShape ProblemShape::of(const OpenProblem &problem)
{
    ProblemShape s;
    s.open = problem.isOpen();
    s.ingredients = int(problem.AYMADLARI().size());
    s.nutrients = int(problem.ABMADLARI().size());
    s.matrixRows = int(problem.AAMAT().size());
    // An empty matrix gives 0 cells instead of reading a first row that does not exist.
    s.firstRowCells = problem.AAMAT().isEmpty() ? 0 : int(problem.AAMAT().first().size());
    return s;
}

std::vector<ItemState> menuItemStates(const ProblemShape &shape)
{
    // With no problem open, every problem item is off; these are the same ten items the open case
    // lists.
    if (!shape.open)
        return {{kFileCloseItem, false},        {kFileSaveItem, false},         {kFileSaveAsItem, false},
                {kSolveItem, false},            {kActiveMatrixReportItem, false}, {kGroupInputItem, false},
                {kRatioInputItem, false},       {kActiveMatrixInputItem, false}, {kNutrientInputItem, false},
                {kIngredientInputItem, false}};
    const bool names = shape.namesReady();
    const bool matrix = shape.matrixReady();
    return {{kFileCloseItem, true},         {kFileSaveItem, true},          {kFileSaveAsItem, true},
            {kNutrientInputItem, true},     {kIngredientInputItem, true},   {kActiveMatrixInputItem, names},
            {kRatioInputItem, names},       {kSolveItem, matrix},           {kActiveMatrixReportItem, matrix},
            {kGroupInputItem, matrix}};
}

std::vector<PaneItemState> paneItemStates(const ProblemShape &shape)
{
    const QString inputs = QStringLiteral("AKTIF_PROBLEM_GIRISLERI");
    const QString solutions = QStringLiteral("COZUMLER");
    const QString reports = QStringLiteral("VERI_RAPORU");
    const bool open = shape.open;
    // open is folded into each gate here because, unlike menuItemStates, this list has no separate
    // closed case.
    const bool names = open && shape.namesReady();
    const bool matrix = open && shape.matrixReady();
    // The price list report is always enabled, whether a problem is open or not.
    return {{inputs, QStringLiteral("YM_GIRIS"), open},     {inputs, QStringLiteral("BM_GIRIS"), open},
            {inputs, QStringLiteral("AMAT_GIRIS"), names},  {inputs, QStringLiteral("BMO_GIRIS"), names},
            {inputs, QStringLiteral("YMGRUBU"), names},     {solutions, QStringLiteral("COZUM"), matrix},
            {reports, QStringLiteral("AMATREPORT"), matrix}, {reports, QStringLiteral("HMFIATLIST"), true}};
}

std::vector<MarkStep> startupMarkSteps(const StartupMarks &marks)
{
    std::vector<MarkStep> steps;
    if (marks.tipAtStart)
        steps.push_back({MarkAction::Check, kTipAtStartItem});
    if (marks.logoAtStart)
        steps.push_back({MarkAction::Check, kLogoAtStartItem});
    if (marks.logonAtStart)
        steps.push_back({MarkAction::Check, kLogonAtStartItem});
    else {
        // Without logon at start, adding or changing a user is disabled.
        steps.push_back({MarkAction::Disable, kAddUserItem});
        steps.push_back({MarkAction::Disable, kChangeUserItem});
    }
    // When the reference is not read, the source data file item is checked and the reference item
    // unchecked.
    if (!marks.readReference) {
        steps.push_back({MarkAction::Check, kSourceDataFileItem});
        steps.push_back({MarkAction::Uncheck, kSourceReferenceItem});
    }
    return steps;
}

} // namespace vexo
