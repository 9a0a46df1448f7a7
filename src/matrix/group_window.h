// group_window.h holds BYM_GRUBU_WIN, the ingredient-group window.
#pragma once

#include "controls/browser_owner.h"
#include "controls/command_registry.h"
#include "controls/shell_host.h"
#include "matrix/group_dialogs.h"
#include "matrix/group_rules.h"
#include "solver/result_fields.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace vexo {

class BARRAYSERVER;
class BCLASSBROWSER;
class BuiltMenu;
class ScrolledForm;

// What the member dialog hands back.
struct GroupDialogResult
{
    int RESULT = 0;
    QString CGRPNAME;
    QList<int> ANSELECTED;
};
// What a solve hands back: its result and whether it is an optimum. The solve has delivered its
// results into the open problem's lists, its outcome recorded; the window shows them from there.
struct GroupSolveResult
{
    int RESULT = 0;
    bool LOPTI = false;
};

// BYM_GRUBU_WIN: the open problem's ingredient groups in a grid, the solution status button and the
// five cost fields; adding, defining and deleting groups, and solving from the window. Every change
// the grid stores reaches the group list at once (commitGroupRows); the grid shows the list again when
// it changes elsewhere.
class BYM_GRUBU_WIN : public QWidget, public DataWindow, public ShellChild
{
    Q_OBJECT
public:
    explicit BYM_GRUBU_WIN(QWidget *parent = nullptr);
    ~BYM_GRUBU_WIN() override;

    // The help topic that "İlgili Yardım" (F3) opens.
    static QString helpKeyword() { return QStringLiteral("Yem Maddesi Grupları"); }

    // The member dialog and the solver; tests put scripted ones in.
    using MemberDialog = std::function<GroupDialogResult(QWidget *owner, std::optional<GRUP_BELIR_DLG::Existing>)>;
    using Solver = std::function<GroupSolveResult(QWidget *owner)>;
    static void setMemberDialog(MemberDialog dialog);
    static void setSolver(Solver solver);

    // The grid, its row server and the solution status button (PBDURUM).
    BCLASSBROWSER *BROWSER() const { return m_grid; }
    BARRAYSERVER *server() const { return m_server.get(); }
    QPushButton *PBDURUM() const { return m_status; }
    QLineEdit *costField(int id) const; // 102 to 106
    BuiltMenu *menu() const { return m_menu.get(); }
    BuiltMenu *contextMenu() const { return m_context.get(); }
    bool girdeg() const { return m_girdeg; }
    RowList gridRows() const;

    bool runCommand(const QString &name);

    // DataWindow
    // Commits the rows, releases the server and closes (after the solve, when one is running).
    void CLOSE() override;
    bool canCommit() const override { return true; }
    // Ends the edit in progress: its value reaches the problem's group list.
    void SONKONT2() override;

    // ShellChild
    BuiltMenu *childMenu() override { return m_menu.get(); }
    CommandRegistry &childCommands() override { return m_commands; }

    // The clipboard commands on the current cell: copy, cut, clear, delete (the same as clear), paste.
    void COPY();
    void CUT();
    void CLEAR();
    void FDELETE();
    void PASTE();
    // Tells the grid that the whole row server changed, so it re-reads and redraws it.
    void TRICKSERVER();
    // Adds a new group through the member dialog.
    void PBEKLE() { DOGRPBELIRLE(true); }
    // Defines the members of the current group through the member dialog.
    void GRPBELIRLE() { DOGRPBELIRLE(false); }
    // The member dialog for a new group or the current one; writes its name and members into the problem.
    void DOGRPBELIRLE(bool newGroup);
    // Deletes the current group after asking, with its membership row.
    void PBSIL();
    // Commits the rows, solves the problem and shows the group results.
    void PBCOZUM();
    // Sets the status button to "not solved".
    void BASDURUM();
    // Shows the outcome of the last solve on the status button, while it still holds.
    void COZDURUM();
    // Shows the costs (current, previous, saved) and their differences in the five cost fields.
    void MALIYETVEFARKLARI();

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Places the grid and the fields below it for a form of that size.
    void layOut(QSize size);
    void setUpGrid();
    void registerCommands();
    bool commit();
    // Writes the grid's rows into the problem's group list.
    void store();
    void problemChanged(ProblemPart part);
    Row currentRow() const;
    // Applies a rule's outcome to the current row: tone, box, cells, flags.
    void apply(const GroupCellOutcome &out);
    void writeRow(int recNo, const Row &row);
    bool cellEdit(BCellEditEvent &ev);
    void editChange(BCellEditEvent &ev);
    void statusBar(const QString &text);
    void showStatus(SolutionStatus status);
    // After a solve: the grid at the row and column it was on, showing the results delivered.
    void showResultsAt(int recNo, int column);

    BrowserOwner m_owner;
    // A copy of AYMGLIST: the grid edits and draws records of its own array server, including rows
    // not yet named; taken again from the list on `changed`.
    std::shared_ptr<BARRAYSERVER> m_server;
    BCLASSBROWSER *m_grid = nullptr;
    QPushButton *m_status = nullptr;
    SolutionStatus m_shownStatus = SolutionStatus::NotSolved;
    ScrolledForm *m_form = nullptr;
    QLineEdit *m_fields[5] = {};
    std::unique_ptr<BuiltMenu> m_menu;
    std::unique_ptr<BuiltMenu> m_context;
    CommandRegistry m_commands;
    bool m_girdeg = false;
    bool m_filtering = true;
    // The cell editor the typing filter took characters out of (its edit's blank is no emptying).
    QPointer<QLineEdit> m_filteredEditor;
    bool m_closing = false;
    bool m_solving = false;
    bool m_closeAsked = false;
    bool m_storing = false; // the window is changing the open problem itself
};

// Opens the group window through the main window (brought forward when it is open).
QWidget *openGroupWindow();
// Registers YMGRUBU with the main window's commands.
void installGroupCommands();

} // namespace vexo
