// shell_window.h holds SSHELLWINDOW, the main window.
#pragma once

#include "controls/menu_builder.h"
#include "controls/shell_host.h"
#include "controls/split_shell_window.h"
#include "problem/problem_file_commands.h"
#include "shell/help_topics.h"
#include "shell/help_window.h"
#include "shell/nav_pane.h"

#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class QMdiSubWindow;
class QTimer;

namespace vexo {

// The program's main window: the main menu with its tool bar and keys, the navigation pane on the
// left, the canvas of the child windows and a status bar with a clock. It is the ShellHost every window
// plugs into and the host of the problem file commands. Its own commands are registered in
// shellCommands() for its lifetime.
class SSHELLWINDOW : public JOVSPLITSHELLWINDOW, public ShellHost, public ProblemFileHost
{
    Q_OBJECT
public:
    explicit SSHELLWINDOW(QWidget *owner = nullptr);
    ~SSHELLWINDOW() override;

    // ShellHost
    QWidget *mainWindow() override { return this; }
    QMdiArea *canvas() override { return mdiArea(); }
    bool runCommand(const QString &name) override;
    // A child's message: it belongs to the child window current now and goes when that window closes.
    void setStatusText(const QString &text) override;
    void setMainStatusText(const QString &text) override { STATUSMESSAGE(text); }
    void withdrawStatusText(const QString &text) override;
    void clearStatusTextOf(QWidget *window) override;
    void showHelp(const QString &topic) override;
    void showAbout() override { OHAKKINDA(); }
    BuiltMenu &mainMenu() override { return *menu_; }
    BuiltMenu *shownMenu() override { return shown_; }
    void showMenu(BuiltMenu *menu) override;
    void rebuildMainMenu() override;
    // Enables the menu items that suit the open problem, and sets LAMATHAZIR.
    void MI_ENADISABLE() override;
    // The child-window registry: add, remove, find by name, list, hide all as they close.
    void ADDDATAWINDOW(QWidget *window) override;
    void REMOVEDATAWINDOW(QWidget *window) override;
    QWidget *GETDATAWINDOW(const QString &name) const override;
    QList<QWidget *> GETDATAWINDOWS() const override;
    void CLOSINGDATAWINDOWS() override;
    bool CLOSEWINDOWSEXIST() override;
    void WHOCHANGES() override;
    QWidget *openDataWindow(const QString &name, const std::function<QWidget *()> &create) override;
    void addCloseParticipant(CloseParticipant *participant) override;
    void removeCloseParticipant(CloseParticipant *participant) override;
    void setDropHandler(std::function<void(const QStringList &)> handler) override;

    // ProblemFileHost
    QWidget *owner() override { return this; }
    void setCaption(const QString &caption) override { setWindowTitle(caption); }
    // Shows the program's own status text (no child window owns it).
    void STATUSMESSAGE(const QString &text) override;
    bool closeEditors() override { return CLOSEWINDOWSEXIST(); }
    // Opens the ingredient editor.
    void YM_GIRIS() override { runCommand(QStringLiteral("YM_GIRIS")); }
    // Opens the first header of the navigation pane.
    void OBFIRST() override;
    std::optional<QString> askNewFileName() override;

    // The rest of the window.
    // GETOBDLG: the navigation pane.
    VKOLBARDLG *GETOBDLG() const { return pane_; }
    QString statusText() const;
    // Enables the navigation pane's items that suit the open problem.
    void MI_ENADISABAR();
    // Sets the check marks of the start-up options in the menu from the settings.
    void POSTMENUEXDUZEN();
    // Puts the window where the setting VKScrPos says.
    void RESETSHELLPOSITION();
    // Saves the window's corner and size in the setting VKScrPos.
    void SAVESCREENSIZEPOS();
    void HELPINDEX() { showHelp(kHelpIndexTopic); }
    void HELPCONTENTS() { showHelp(kHelpContentsTopic); }
    // Arranges the child windows: cascaded, tiled, minimised ones along the bottom.
    void WINDOWCASCADE();
    void WINDOWTILE();
    void WINDOWICON();
    // Solves the open problem after closing the child windows, and shows the report.
    void COZUM();
    void FILEEXIT() { close(); }
    // The exit question and the offer to save; true when the window may close.
    bool QUERYCLOSE();
    // Turns the start-up options on or off: tip of the day, logo, user name and password.
    void TUYOGOSTER();
    void LOGOGOSTER();
    void ADPAROLASOR();
    // Switches where a load takes contents and prices: the reference matrix or the problem (LRMDENOKU).
    void ACTMATMUHTEVASI();
    // Shows the about box.
    void OHAKKINDA();
    // Opens the last report in the desktop's text editor; when none can be started the status line
    // says so and where the report is.
    void WNOTEPAD();
    // The text reports: each closes the child windows, writes its report and opens it in a pad.
    void AMATREPORT();
    void HMFIATLIST();
    void RM_REPORT();
    HelpWindow *helpWindow() const { return help_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Builds the window after construction: commands, navigation pane, menus, status bar, clock.
    void POSTINIT();
    void registerCommands();
    std::unique_ptr<BuiltMenu> buildMainMenu();
    void toggleStartupOption(int id, bool (*writer)(bool));
    void childActivated();
    void titleClosed();
    // The description of the menu item or button under the pointer, shown until it is left.
    void showItemDescription(const QString &text);

    std::unique_ptr<BuiltMenu> menu_;
    BuiltMenu *shown_ = nullptr;
    QPointer<VKOLBARDLG> pane_;
    QLabel *status_ = nullptr;
    QString message_; // the program's last status message, shown when no item is pointed at
    QMetaObject::Connection messageOwnerGone_; // clears a child's message when the child goes
    QPointer<QMdiSubWindow> messageOwner_;      // the child the message speaks of; none: the main window
    QLabel *clock_ = nullptr;
    QTimer *clockTimer_ = nullptr;
    QPointer<HelpWindow> help_;
    QList<QPointer<QWidget>> dataWindows_;
    std::vector<CloseParticipant *> participants_;
    QStringList ownCommands_;
    std::function<void(const QStringList &)> dropHandler_;
};

} // namespace vexo
