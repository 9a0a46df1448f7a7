#pragma once

#include "editors/cell_rules.h"
#include "editors/editor_traits.h"
#include "solver/result_fields.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>

#include <functional>
#include <optional>

namespace vexo {

// Everything an editor window does that needs no widget: the rows its grid shows, written into the
// problem's list at every change (OpenProblem::setRows) and taken again when the list changes
// elsewhere, the current cell, the edit and clipboard rules, the deletions and adds with their
// linked changes in the open problem, the price write-back into the reference matrix, the solve and
// its write-back, the status button and the cost fields. The window shows the rows and forwards the
// grid's events and the menu commands here.
class ConstraintEditModel : public QObject
{
    Q_OBJECT
public:
    // Appends one blank row to the grid's rows; false when the grid refuses.
    using RowAppender = std::function<bool(RowList &rows)>;

    explicit ConstraintEditModel(EditorKind kind, QWidget *owner = nullptr, QObject *parent = nullptr);

    EditorKind kind() const { return m_kind; }
    const EditorTraits &traits() const { return editorTraits(m_kind); }
    QWidget *owner() const { return m_owner; }

    // The rows the grid shows; hasServer() is false once the commit before closing released them.
    const RowList &rows() const { return m_rows; }
    RowList &rows() { return m_rows; }
    bool hasServer() const { return m_hasServer; }
    // The current row (from 1; 0 when there are none) and column (from 1).
    int currentRow() const { return m_row; }
    int currentColumn() const { return m_column; }
    void setCurrent(int row, int column);
    void setRowAppender(RowAppender appender) { m_append = std::move(appender); }

    SolutionStatus status() const { return m_status; }
    const CostTexts &costs() const { return m_costs; }

    // GIRDEG: the grid's rows were edited since the last commit. Every stored edit is in the
    // problem's list at once; a commit ends the edit still in progress.
    bool GIRDEG = false;
    // LFILTERON: the typing filter is armed for the next cell edit.
    bool LFILTERON = false;
    // LFIATDEG: a price was typed that is not yet written into the reference matrix.
    bool LFIATDEG = false;
    // AOFDECS: the decimals of every nutrient row (GETAOFDECS).
    QList<int> AOFDECS;

    // Set-up: the copy of the list, the status, the cost fields, the decimals, the armed filter.
    void setUp();

    // The grid's three moments of a cell edit: may it begin; the typed value (answers the text the
    // edit field must show); the value was stored in the row.
    bool beginEdit(int column);
    // `filtered`: the typing filter took characters out during this edit.
    QString endEdit(int column, const QString &typed, bool filtered = false);
    void valueStored(int column);
    // A keystroke changed the cell's edit field.
    void typingChanged() { GIRDEG = true; }

    // The clipboard commands on the current cell: copy, cut, delete (clear), paste.
    void COPY();
    void CUT();
    void FDELETE();
    void CLEAR() { FDELETE(); }
    void PASTE();

    // Ends the cell edit in progress, marks the rows changed and redraws them.
    void TRICKSERVER();
    // The commit before closing; false when the window has to stay open (the price question was
    // cancelled), with its rows committed and its server kept.
    bool SONKONT();
    // Ends the edit in progress, so that its value is in the problem's list.
    void SONKONT2();
    // A matrix that is ready with at most one row: commits the list and asks for the command rules again.
    bool MATYAZVDCLOSE();
    // Shows the outcome of the last solve on the status button, while it still holds.
    void COZDURUM();
    // Sets the status button to "not solved".
    void BASDURUM();
    // After the problem's lists were changed outside the grid (the add dialogs): the not-solved
    // state once the outcome shown no longer holds.
    void showWhetherTheSolutionHolds();
    // Shows the costs (current, previous, saved) and their differences in the cost fields.
    void MALIYETVEFARKLARI();

    // Deletes the current row after asking, with its linked changes in the open problem.
    void PBSIL();
    // Removes the current row from the window's rows; false when there is none.
    bool DODELETE();
    // Solves the problem from the window; the grid shows the results the solve delivered into the list.
    void PBCOZUM();

    // Ingredient editor.
    // Adds ingredients from the reference database and appends their rows.
    void YEMMADEKLE();
    // Turns the stock mark of the current ingredient on or off.
    void YMSTOKKONT();
    // Enables the "save prices" menu items while a typed price is pending (LFIATDEG).
    void EDISABLE_FD_KAYDET();
    // Asks about writing pending prices back when the problem reads the reference matrix.
    void YMFIAKAYDISOR();
    // Asks whether the typed prices go into the reference matrix; false when the question was
    // cancelled, and the prices then stay pending.
    bool YMFIAKAYDET();
    // The reference-matrix record (from 1) of the ingredient of this name; 0 when none, -1 when the
    // matrix could not be read whole.
    static int GETRMRECNO(const QString &name);
    // The record (from 1) of every ingredient name of the open reference matrix, the first record of a
    // name, by its whole trimmed name; nothing when a read of the matrix failed.
    static std::optional<QHash<QString, int>> referenceRecords();
    // Shows the nutrient content of the current ingredient.
    void YMBMMUHTGOR();

    // Nutrient editor.
    // Adds nutrients from the reference database and appends their rows.
    void BESMADEKLE();
    // Reads every nutrient's decimals from the nutrient definitions (4 when none).
    void GETAOFDECS();
    // Shows what every ingredient brings to the current nutrient in the last solution.
    void HYMADKATILIYOR();

    // Ratio editor.
    // Adds a ratio: asks for its numerator and denominator nutrients.
    void PBEKLE();
    // True when a row holds this numerator and this denominator (trimmed, letter case ignored).
    bool ISBMOEXIST(const QString &numerator, const QString &denominator) const;

signals:
    // The grid ends the cell edit in progress and writes it into the current row.
    void endEditRequested();
    // The rows changed as a whole (re-read and redraw), or one row changed.
    void rowsReset();
    void rowChanged(int row);
    void currentChanged(int row, int column);
    void statusChanged(SolutionStatus status);
    void costsChanged(const CostTexts &costs);
    void menuItemEnabled(int id, bool enabled);
    void statusBarText(const QString &text);
    // The main window applies its command rules again.
    void commandRulesNeeded();

private:
    // A change the model makes to the open problem: its listeners hear of it when the change ends,
    // and the model takes no refresh from it.
    class OwnChange
    {
    public:
        explicit OwnChange(ConstraintEditModel &model)
            : m_guard(model.m_own, true)
        {
        }
        ProblemLists &lists() & { return m_change.lists(); }
        ProblemLists &lists() && = delete;

    private:
        QScopedValueRollback<bool> m_guard;
        ProblemChange m_change; // ends first: the listeners hear of it while the guard holds
    };

    // Writes the grid's rows into the problem's list.
    void store();
    // Another window, a dialog or the solver changed a list of the problem: the grid shows it.
    void problemChanged(ProblemPart part);
    void applyToCurrentRow(const EditOutcome &outcome, bool outOfDate);
    bool appendRow();
    void finishDeletion(int n);
    void askGroups();

    EditorKind m_kind;
    QPointer<QWidget> m_owner;
    // A copy of the list: the grid's rows, which hold the rows the grid appended before an edit stored
    // them; written into the list at every stored edit and taken again from it on `changed`.
    RowList m_rows;
    bool m_hasServer = true;
    int m_row = 0;
    int m_column = 1;
    SolutionStatus m_status = SolutionStatus::NotSolved;
    CostTexts m_costs;
    RowAppender m_append;
    // The reference matrix's digest when the first of the pending prices was typed: the price
    // write-back writes nothing over a matrix another program changed since (empty: not known).
    QByteArray m_referenceDigest;
    bool m_own = false; // the model is changing the open problem itself
};

} // namespace vexo
