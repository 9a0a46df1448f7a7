#pragma once

#include "controls/barray_server.h"
#include "controls/browser_owner.h"
#include "controls/command_registry.h"
#include "controls/menu_table.h"
#include "controls/shell_host.h"
#include "problem/open_problem.h"

#include <QWidget>

#include <memory>

namespace vexo {

class AMAT_BBROWSER;
class BuiltMenu;

inline const QString kActiveMatrixCaption = QStringLiteral("Yem Maddesi & Besin Maddesi Matrisi Yazımı");

MenuTable amatGirMenu();
MenuTable amContMenu();

// BAMAT_GIR_WIN: edits the open problem's matrix, one row per nutrient and one column per ingredient.
// Every stored cell reaches AAMAT at once (OpenProblem::setRows); the grid shows the matrix again
// when it changes elsewhere.
class BAMAT_GIR_WIN : public QWidget, public ShellChild, public DataWindow, public BrowserOwner
{
    Q_OBJECT
public:
    explicit BAMAT_GIR_WIN(QWidget *parent = nullptr);
    ~BAMAT_GIR_WIN() override;

    // The help topic that "İlgili Yardım" (F3) opens.
    static QString helpKeyword() { return QStringLiteral("Aktif Matris Yazımı"); }

    AMAT_BBROWSER *BROWSER() const { return m_grid; }
    BARRAYSERVER *server() const { return m_server.get(); }
    const QList<int> &decimals() const { return m_decimals; }
    bool girdeg() const { return m_girdeg; }
    void setGIRDEG(bool on) { m_girdeg = on; }

    void CUT();
    void COPY();
    void PASTE();
    void FDELETE();
    void GOTOP();
    void GOPREVIOUS();
    void GONEXT();
    void GOBOTTOM();
    void BMBAGLA();
    void SONKONT();
    void TRICKSERVER();

    // DataWindow
    void CLOSE() override;
    bool canCommit() const override { return true; }
    void SONKONT2() override;
    // ShellChild
    BuiltMenu *childMenu() override { return m_menu.get(); }
    CommandRegistry &childCommands() override { return m_commands; }
    BuiltMenu *contextMenu() const { return m_context.get(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildGrid();
    void commit();
    // Writes the grid's cells into AAMAT.
    void store();
    void problemChanged(ProblemPart part);
    void editChange(BCellEditEvent &event);
    bool cellEdit(BCellEditEvent &event);
    // The current cell's field when the current column is an editable ingredient column, else 0.
    int editableField() const;
    void writeCurrent(const QString &value);

    // A copy of AAMAT: the grid edits and draws an array server's text rows, each led by its
    // nutrient's name and unit; taken again from the matrix on `changed`.
    std::shared_ptr<BARRAYSERVER> m_server;
    AMAT_BBROWSER *m_grid = nullptr;
    QList<int> m_decimals;
    bool m_girdeg = false;
    bool m_guard = true;
    bool m_closing = false;
    bool m_storing = false; // the window is writing AAMAT itself
    CommandRegistry m_commands;
    std::unique_ptr<BuiltMenu> m_menu;
    std::unique_ptr<BuiltMenu> m_context;
};

// Registers AMAT_GIRIS with the main window's commands.
void installActiveMatrixCommands();

} // namespace vexo
