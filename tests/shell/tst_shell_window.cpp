/*
 * Drives the shell's main window through Qt Test: commands reached from menu items, keys, tool
 * buttons and the pane, status-bar descriptions and messages, the menu swap for an active MDI
 * child, the registry of data windows and close participants, enabling rules that follow the open
 * problem, exit questions, stored settings, the solve, help topics and file drops. The doubles at
 * the top stand in for a data window (FakeDataWindow), a close participant (FakePads) and a child
 * with its own menu (MenuChild). Every case shares the process-wide openProblem(),
 * shellCommands(), appGlobals() and shellGlobals(). initTestCase saves the globals and points the
 * program's directories at a temporary directory, cleanupTestCase restores them, and cleanup
 * resets the problem after each case so no case sees another's problem. Most cases remove the
 * handlers they add to shellCommands() before they end.
 */
#include "feed_fixture.h"

#include "controls/command_registry.h"
#include "controls/shell_menus.h"
#include "platform/file_attributes.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "quiet_waits.h"
#include "scripted_messages.h"
#include "shell/settings_store.h"
#include "shell/shell_globals.h"
#include "shell/shell_window.h"
#include "solver/report_data_form.h"
#include "solver/widgets/report_road.h"

#include <QAction>
#include <algorithm>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

using namespace vexo;

namespace {

// A registered window: counts its closes and commits; it may refuse to close.
struct FakeDataWindow : QWidget, DataWindow
{
    // The object name is the key GETDATAWINDOW looks windows up by, and refuse decides whether
    // CLOSE takes the window out of the registry.
    explicit FakeDataWindow(const QString &name, bool refuse = false) : refuse(refuse) { setObjectName(name); }
    // Every close attempt is counted, but only a window that does not refuse removes itself from
    // the shell host's registry. The registry tests read a window still listed after a close as a
    // refusal.
    void CLOSE() override
    {
        ++closes;
        if (!refuse)
            shellHost()->REMOVEDATAWINDOW(this);
    }
    // Reports the commits flag; the opener test sets it so that WHOCHANGES should call SONKONT2
    // exactly once.
    bool canCommit() const override { return commits; }
    void SONKONT2() override { ++commitsDone; }
    int closes = 0;
    int commitsDone = 0;
    bool refuse = false;
    bool commits = false;
};

// A close participant whose answer is set by agree. asked counts how often the shell asked it to
// close.
struct FakePads : CloseParticipant
{
    bool open = true;
    bool agree = true;
    int asked = 0;
    bool hasWindows() const override { return open; }
    bool closeAll() override
    {
        ++asked;
        // Agreeing closes the pads, so hasWindows turns false; a refusal leaves them open and they
        // are asked again next time.
        open = !agree;
        return agree;
    }
};

// A child with the reference-matrix editor's menu, which cuts on Ctrl+X.
struct MenuChild : QWidget, ShellChild
{
    // Each command chosen from this child's menu goes through runChildCommand with this child. Its
    // registry holds only CUT, so any other command falls through to the main window, as the
    // WINDOWTILE check shows.
    MenuChild() : menu(standardShellMenu(), [this](const QString &c) { runChildCommand(*this, c); })
    {
        commands.add(QStringLiteral("CUT"), [this] { ++cuts; });
    }
    BuiltMenu *childMenu() override { return &menu; }
    CommandRegistry &childCommands() override { return commands; }
    // Declared before menu, so the registry is built before the menu. The constructor body adds
    // CUT only after both exist.
    CommandRegistry commands;
    BuiltMenu menu;
    int cuts = 0;
};

// Integer mid-point of an item's area, used to click a pane item. For example, LEFT 10, RIGHT 31,
// TOP 4, BOTTOM 9 gives (20, 6), because the division truncates.
QPoint centre(const WRECT &r)
{
    return {(r.LEFT + r.RIGHT) / 2, (r.TOP + r.BOTTOM) / 2};
}

} // namespace

class ShellWindowTest : public QObject
{
    Q_OBJECT

private:
    // Serves as program, data and root directory for every case, so the files the cases write stay
    // out of the real directories.
    QTemporaryDir dir;
    // Copies taken in initTestCase and written back in cleanupTestCase, so the directory overrides
    // and toggled flags do not outlive the test run.
    AppGlobals savedGlobals;
    ShellGlobals savedShell;

    // Opens a problem file whose lists have the given numbers of names and matrix cells.
    void openShape(int ingredients, int nutrients, int rows, int cells)
    {
        // The problem is reset and any earlier SEKIL.VKD is removed, so DATAFILECREATE always
        // starts from a new file. A QVERIFY failing here returns only from this helper, and the
        // case goes on with whatever was opened.
        openProblem().reset();
        const QString path = dir.filePath(QStringLiteral("SEKIL.VKD"));
        QFile::remove(path);
        QVERIFY(DATAFILECREATE(nullptr, path));
        QVERIFY(DATAFOPEN(nullptr, path));
        OpenProblem &p = openProblem();
        // Ingredient names, nutrient names and matrix rows are filled through one ProblemChange.
        // For example, openShape(2, 2, 2, 1) gives two names in each list but matrix rows of one
        // cell, which the enabling case treats as a matrix that is not ready.
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        for (int i = 0; i < ingredients; ++i)
            l.AYMADLARI << QStringLiteral("Y%1").arg(i);
        for (int i = 0; i < nutrients; ++i)
            l.ABMADLARI << QStringLiteral("B%1").arg(i);
        for (int r = 0; r < rows; ++r)
            l.AAMAT << Row(cells, QStringLiteral("1"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The globals are saved before the three directory fields are pointed at the temporary
        // directory.
        savedGlobals = appGlobals();
        savedShell = shellGlobals();
        appGlobals().CPROGDIZIN = dir.path();
        appGlobals().CVERIDIZIN = dir.path();
        appGlobals().CVERIKOK = dir.path();
    }

    void cleanupTestCase()
    {
        openProblem().reset();
        appGlobals() = savedGlobals;
        shellGlobals() = savedShell;
    }

    // Runs after every case, so a problem opened by openShape or DOOPENFILE never carries into the
    // next case.
    void cleanup() { openProblem().reset(); }

    void aRegisteredHandlerIsReachedFromItemKeyButtonAndPaneItem()
    {
        SSHELLWINDOW window;
        window.show();
        QStringList ran;
        for (const char *name : {"REPORTPAD", "HMFIATLIST", "COZUM"}) {
            const QString command = QString::fromLatin1(name);
            // Each handler records its own name, so the order of ran tells which input reached
            // which command.
            shellCommands().add(command, [&ran, command] { ran << command; });
        }
        BuiltMenu &menu = window.mainMenu();
        QCOMPARE(window.shownMenu(), &menu);

        // A menu item, Ctrl+T on the MDI canvas and a tool button are fired in turn. The expected
        // list shows the item reaching HMFIATLIST and both the key and the button reaching
        // REPORTPAD.
        menu.action(28417)->trigger();                                            // menu item
        QTest::keyClick(window.mdiArea()->viewport(), Qt::Key_T, Qt::ControlModifier); // key
        QToolBar *bar = menu.toolBar();
        QTest::mouseClick(bar->widgetForAction(menu.toolAction(28419)), Qt::LeftButton); // button
        QCOMPARE(ran, (QStringList{"HMFIATLIST", "REPORTPAD", "REPORTPAD"}));

        // The solve button and pane item stay dead until the rules enable them.
        QTest::mouseClick(bar->widgetForAction(menu.toolAction(28413)), Qt::LeftButton);
        OUTLOOKBAR *pane = window.GETOBDLG()->ODCOOBAR();
        pane->setACTIVEHEADER(QStringLiteral("COZUMLER"));
        // RECALC lays the items out again for the new header; without it, the area read next could
        // still be that of the old layout.
        pane->RECALC();
        const QPoint solve = centre(pane->GETITEMFROMSYMBOL(QStringLiteral("COZUM"))->AREA());
        QTest::mouseClick(pane, Qt::LeftButton, {}, solve);
        // Still three entries: with no problem open, neither the solve button nor the pane item
        // ran COZUM.
        QCOMPARE(ran.size(), 3);
        // A complete 2×2 matrix makes the problem solvable. MI_ENADISABLE applies the rules again,
        // so both of the same clicks now run COZUM.
        openShape(2, 2, 2, 2);
        window.MI_ENADISABLE();
        QTest::mouseClick(bar->widgetForAction(menu.toolAction(28413)), Qt::LeftButton);
        QTest::mouseClick(pane, Qt::LeftButton, {}, solve);
        QCOMPARE(ran, (QStringList{"HMFIATLIST", "REPORTPAD", "REPORTPAD", "COZUM", "COZUM"}));

        // An item whose command nobody has does nothing.
        shellCommands().remove(QStringLiteral("HMFIATLIST"));
        pane->setACTIVEHEADER(QStringLiteral("VERI_RAPORU"));
        pane->RECALC();
        QTest::mouseClick(pane, Qt::LeftButton, {}, centre(pane->GETITEMFROMSYMBOL(QStringLiteral("HMFIATLIST"))->AREA()));
        QCOMPARE(ran.size(), 5);
        // The handlers are removed so that later cases start without them.
        shellCommands().remove(QStringLiteral("REPORTPAD"));
        shellCommands().remove(QStringLiteral("COZUM"));
    }

    void keysOfTheTableComeBeforeMnemonicsAndTipsFillTheStatusBar()
    {
        SSHELLWINDOW window;
        window.show();
        int updates = 0;
        // VXOFTP is bound to Alt+G in the key table, and the comparison with one update shows that
        // the table is served before the menu's mnemonic.
        shellCommands().add(QStringLiteral("VXOFTP"), [&updates] { ++updates; });
        // Alt+G is also the mnemonic of "Aktif Problem &Girişleri"; the key table wins.
        QTest::keyClick(window.mdiArea()->viewport(), Qt::Key_G, Qt::AltModifier);
        QCOMPARE(updates, 1);
        shellCommands().remove(QStringLiteral("VXOFTP"));

        // Pointing at a button puts its item's description in the status bar; its tip is its own.
        BuiltMenu &menu = window.mainMenu();
        // hover() sends the action's hover signal without a pointer, which puts the item's
        // description in the status bar.
        menu.toolAction(28398)->hover();
        QCOMPARE(window.statusText(), QStringLiteral("Mevcut bir veri dosyası aç"));
        // The tool tip is compared with a different text than the status description, so the two
        // come from separate sources.
        QCOMPARE(menu.toolAction(28413)->toolTip(), QStringLiteral("Çözüm raporu hazırla"));
        menu.action(28404)->hover();
        QCOMPARE(window.statusText(), QStringLiteral("Programı sonlandır "));
    }

    // A file the program replaced without all of its old rights (its owner or group could not be
    // kept) is told in the status bar, as the save's other outcomes are.
    void aFileReplacedWithNarrowerRightsIsToldInTheStatusBar()
    {
        SSHELLWINDOW window;
        window.show();
        // The status line joins the file name, a fixed phrase and the reason, and adds a closing
        // full stop.
        tellRightsChanged(QStringLiteral("MATNRC6.DBF"), QStringLiteral("dosyanın grubu (root) korunamadı, nogroup oldu"));
        QCOMPARE(window.statusText(), QStringLiteral("MATNRC6.DBF kaydedildi, ancak dosyanın grubu (root) korunamadı, nogroup oldu."));
        // An empty reason means nothing was lost, so the earlier message must remain as it was.
        tellRightsChanged(QStringLiteral("MATNRC6.DBF"), QString()); // everything kept: nothing to tell
        QCOMPARE(window.statusText(), QStringLiteral("MATNRC6.DBF kaydedildi, ancak dosyanın grubu (root) korunamadı, nogroup oldu."));
    }

    // A button's or item's description shows only while it is pointed at; then the status bar shows
    // again what the program last put there (nothing at first), and a message a command puts there
    // while the pointer is on the button stays after the pointer leaves.
    void descriptionsLastWhileTheirItemIsPointedAt()
    {
        // Real pointer moves are used here, and hover and leave arrive through queued events, so
        // the checks use QTRY_ to wait for them.
        SSHELLWINDOW window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BuiltMenu &menu = window.mainMenu();
        QWidget *open = menu.toolBar()->widgetForAction(menu.toolAction(28398));
        QVERIFY(open);
        // The centre of the MDI area, mapped into window coordinates because the pointer is moved
        // relative to the window itself.
        const QPoint away = window.mdiArea()->mapTo(&window, window.mdiArea()->rect().center());
        auto pointAt = [&](QWidget *button) { QTest::mouseMove(button, button->rect().center()); };
        auto leave = [&] { QTest::mouseMove(&window, away); };

        pointAt(open);
        QTRY_COMPARE(window.statusText(), QStringLiteral("Mevcut bir veri dosyası aç"));
        leave();
        QTRY_COMPARE(window.statusText(), QString());

        // The message set here is what the status bar must return to once a description goes away.
        window.STATUSMESSAGE(QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
        pointAt(open);
        QTRY_COMPARE(window.statusText(), QStringLiteral("Mevcut bir veri dosyası aç"));
        leave();
        QTRY_COMPARE(window.statusText(), QStringLiteral("Dosya başarıyla farklı kaydedildi..."));

        // A menu item of the menu bar highlighted, and the menu closed.
        QMenuBar *bar = window.menuBar();
        QAction *fileTitle = bar->actions().first();
        QMenu *file = fileTitle->menu();
        QVERIFY(file);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileTitle).center());
        QVERIFY(QTest::qWaitForWindowExposed(file));
        // Highlighting the item without the pointer must show its description too.
        file->setActiveAction(menu.action(28404));
        QCOMPARE(window.statusText(), QStringLiteral("Programı sonlandır "));
        // Two Escapes are needed: the first closes the popup and the second takes the menu bar out
        // of its keyboard mode; only then is the message restored.
        QTest::keyClick(file, Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QCOMPARE(window.statusText(), QStringLiteral("Dosya başarıyla farklı kaydedildi..."));

        // A command run from the button under the pointer leaves its message behind.
        shellCommands().add(QStringLiteral("FILEOPEN"), [&window] { window.STATUSMESSAGE(QStringLiteral("Açıldı")); });
        pointAt(open);
        menu.toolAction(28398)->trigger();
        QCOMPARE(window.statusText(), QStringLiteral("Açıldı"));
        leave();
        QCOMPARE(window.statusText(), QStringLiteral("Açıldı"));
        shellCommands().remove(QStringLiteral("FILEOPEN"));
    }

    // A menu title's description shows while its menu is open; the Escape that closes the menu takes
    // it back, whether the menu was opened from the keyboard or with the pointer.
    void aMenuTitlesDescriptionLeavesWithEscape()
    {
        SSHELLWINDOW window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.STATUSMESSAGE(QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
        QMenuBar *bar = window.menuBar();
        QAction *fileTitle = bar->actions().first();
        QMenu *file = fileTitle->menu();
        QVERIFY(file && !fileTitle->statusTip().isEmpty());
        // Opened from the keyboard, closed with Escape.
        QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QVERIFY(window.statusText() != QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QTRY_COMPARE(window.statusText(), QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
        QTest::keyClick(bar, Qt::Key_Escape);
        // Flushes queued events, so a delayed restore or clear set off by the second Escape would
        // show up in the next check.
        test::runQueuedEvents(); // nothing the bar's Escape sets off may take the word away
        QCOMPARE(window.statusText(), QStringLiteral("Dosya başarıyla farklı kaydedildi..."));

        // Opened with the pointer on its title, closed with Escape, the pointer moved away.
        QTest::mouseMove(bar, bar->actionGeometry(fileTitle).center());
        // Moving the pointer onto the title first makes sure the menu is opened with the pointer
        // already there, as in real use.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileTitle).center());
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QCOMPARE(window.statusText(), fileTitle->statusTip());
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QTRY_COMPARE(window.statusText(), QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
        QTest::keyClick(bar, Qt::Key_Escape);
        QTest::mouseMove(&window, window.mdiArea()->mapTo(&window, window.mdiArea()->rect().center()));
        test::runQueuedEvents(); // nor may the pointer's leaving
        QCOMPARE(window.statusText(), QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
    }

    // The word of a finished save speaks of the main window: it leaves at the main window's next
    // command, and a command's own word stays.
    void aSavesWordLeavesAtTheNextCommand()
    {
        // Installed before the window exists, so any message box the commands raise is answered by
        // script instead of waiting for a user.
        test::ScriptedMessages messages;
        SSHELLWINDOW window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.STATUSMESSAGE(QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
        // WINDOWCASCADE is a main-window command, so the save's message is cleared and the status
        // becomes empty.
        QVERIFY(window.runCommand(QStringLiteral("WINDOWCASCADE")));
        QCOMPARE(window.statusText(), QString());
        window.STATUSMESSAGE(QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
        // SAVESCREENSIZEPOS puts its own message in place of the save's message, and that message
        // must stay.
        QVERIFY(window.runCommand(QStringLiteral("SAVESCREENSIZEPOS")));
        QCOMPARE(window.statusText(), QStringLiteral("Pencere boyutları, açılışta hatırlanmak için, saklandı..."));
    }

    void anActiveChildsMenuTakesCtrlXUntilItCloses()
    {
        SSHELLWINDOW window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int exits = 0;
        shellCommands().add(QStringLiteral("FILEEXIT"), [&exits] { ++exits; });
        // addSubWindow reparents the child, so deleting the sub window later also destroys the
        // child.
        auto *child = new MenuChild;
        QMdiSubWindow *sub = window.mdiArea()->addSubWindow(child);
        sub->show();
        window.mdiArea()->setActiveSubWindow(sub);
        // Activating the child swaps in its menu: five titles instead of seven, with the child's
        // tool bar shown and the main one hidden.
        QCOMPARE(window.shownMenu(), &child->menu);
        QCOMPARE(window.menuBar()->actions().size(), 5);
        QVERIFY(child->menu.toolBar()->isVisible());
        QVERIFY(!window.mainMenu().toolBar()->isVisible());

        // Ctrl+X reaches the child's CUT and not the main menu's FILEEXIT, which is bound to the
        // same key.
        QTest::keyClick(window.mdiArea()->viewport(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(child->cuts, 1);
        QCOMPARE(exits, 0);
        // A command the child lacks goes on to the main window.
        int tiles = 0;
        shellCommands().add(QStringLiteral("WINDOWTILE"), [&tiles] { ++tiles; });
        // The child's registry lacks WINDOWTILE, so runChildCommand passes the command on to the
        // main window's handler.
        child->menu.action(28391)->trigger();
        QCOMPARE(tiles, 1);

        // Once the child is destroyed, the main menu must come back, and Ctrl+X must run FILEEXIT
        // again.
        delete sub;
        QCOMPARE(window.shownMenu(), &window.mainMenu());
        QCOMPARE(window.menuBar()->actions().size(), 7);
        QTest::keyClick(window.mdiArea()->viewport(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(exits, 1);
    }

    void closingTheRegistryClosesEachWindowOnceAndStopsOnARefusal()
    {
        SSHELLWINDOW window;
        auto *a = new FakeDataWindow(QStringLiteral("BYM_GIR_WIN"));
        auto *stubborn = new FakeDataWindow(QStringLiteral("BAMAT_GIR_WIN"), true);
        auto *c = new FakeDataWindow(QStringLiteral("BBM_GIR_WIN"));
        // QPointer lets the test delete this window later and still pass a pointer that the
        // registry must recognise as gone.
        QPointer<QWidget> plain = new QWidget; // registered without a close of its own
        plain->setObjectName(QStringLiteral("PLAIN"));
        for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(stubborn), static_cast<QWidget *>(c), plain.data()})
            window.ADDDATAWINDOW(w);
        // A second registration of the same widget is ignored; the count stays at four.
        window.ADDDATAWINDOW(a); // registered once only
        QCOMPARE(window.GETDATAWINDOWS().size(), 4);
        QCOMPARE(window.GETDATAWINDOW(QStringLiteral("BBM_GIR_WIN")), c);

        FakePads pads;
        window.addCloseParticipant(&pads);
        // CLOSEWINDOWSEXIST fails because one window refuses. Even so, each fake window gets
        // exactly one close, and the pads are asked once.
        QVERIFY(!window.CLOSEWINDOWSEXIST());
        QCOMPARE(a->closes, 1);
        QCOMPARE(stubborn->closes, 1);
        QCOMPARE(c->closes, 1);
        QCOMPARE(pads.asked, 1);
        // What remains is the refusing window and the plain one, which has no close of its own, in
        // their registration order.
        QCOMPARE(window.GETDATAWINDOWS(), (QList<QWidget *>{stubborn, plain.data()}));
        QVERIFY(!stubborn->isHidden()); // not left hidden
        QVERIFY(!window.GETDATAWINDOW(QStringLiteral("BYM_GIR_WIN")));

        // A window that is gone is dropped, not returned.
        delete plain.data();
        QVERIFY(!window.GETDATAWINDOW(QStringLiteral("PLAIN")));
        stubborn->refuse = false;
        // With the refusal lifted and the pads already closed by the first round, the second round
        // succeeds and empties the registry.
        QVERIFY(window.CLOSEWINDOWSEXIST());
        QVERIFY(window.GETDATAWINDOWS().isEmpty());
        // The participant is removed before it goes out of scope, so the window never holds a
        // pointer to a destroyed object.
        window.removeCloseParticipant(&pads);
        delete stubborn;
        delete a;
        delete c;
    }

    void theOpenerBringsAnOpenWindowForwardAndStopsWhenACloseIsRefused()
    {
        SSHELLWINDOW window;
        window.show();
        int made = 0;
        auto make = [&made]() -> QWidget * {
            ++made;
            return new FakeDataWindow(QStringLiteral("BYM_GIR_WIN"));
        };
        QWidget *first = window.openDataWindow(QStringLiteral("BYM_GIR_WIN"), make);
        QVERIFY(first);
        // A second open under the same name returns the open window; made staying at one shows the
        // factory was not called.
        QCOMPARE(window.openDataWindow(QStringLiteral("BYM_GIR_WIN"), make), first);
        QCOMPARE(made, 1);
        auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
        QVERIFY(sub);
        // A newly opened data window's sub window sits at the origin and fills the MDI viewport.
        QCOMPARE(sub->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(sub->size(), window.mdiArea()->viewport()->size());

        static_cast<FakeDataWindow *>(first)->refuse = true;
        // Opening another window first closes the one already open. Because that close is refused,
        // the open fails and no new window is made.
        QVERIFY(!window.openDataWindow(QStringLiteral("BBM_GIR_WIN"), make));
        QCOMPARE(made, 1);
        static_cast<FakeDataWindow *>(first)->refuse = false;
        static_cast<FakeDataWindow *>(first)->commits = true;
        // WHOCHANGES commits each window that can commit; the open window's SONKONT2 count goes to
        // one.
        window.WHOCHANGES();
        QCOMPARE(static_cast<FakeDataWindow *>(first)->commitsDone, 1);
        // With the refusal lifted, the old window closes and unregisters itself, and only the new
        // one is left in the registry.
        QWidget *second = window.openDataWindow(QStringLiteral("BBM_GIR_WIN"), make);
        QVERIFY(second && second != first);
        QCOMPARE(window.GETDATAWINDOWS(), QList<QWidget *>{second});
    }

    void enablingFollowsTheProblemAndClosingResetsIt()
    {
        SSHELLWINDOW window;
        // Matrix rows of one cell each make the name lists ready and the matrix not ready, so the
        // commands that need the matrix stay disabled.
        openShape(2, 2, 2, 1); // names ready, matrix not
        window.MI_ENADISABLE();
        BuiltMenu &menu = window.mainMenu();
        QVERIFY(menu.isEnabled(28408) && menu.isEnabled(28410) && menu.isEnabled(28406));
        QVERIFY(!menu.isEnabled(28411) && !menu.isEnabled(28413) && !menu.toolAction(28413)->isEnabled());
        VKOLBARDLG *pane = window.GETOBDLG();
        QVERIFY(pane->isItemEnabled(QStringLiteral("AKTIF_PROBLEM_GIRISLERI"), QStringLiteral("YMGRUBU")));
        QVERIFY(!pane->isItemEnabled(QStringLiteral("COZUMLER"), QStringLiteral("COZUM")));
        QVERIFY(!openProblem().LAMATHAZIR);

        window.setWindowTitle(QStringLiteral("VEXO_Zud 2.6 - SEKIL.VKD"));
        // Dropping OPROBDBF makes the problem closed. The change is scoped so that it ends before
        // MI_ENADISABLE runs.
        openProblem().OPROBDBF.reset();
        {
            ProblemChange change(openProblem());
            change.lists().NCOZUMSAYISI = 3;
        }
        // Seeing no open problem, MI_ENADISABLE resets the title to kProgramTitle and clears the
        // lists and the solution count; the items that need no problem stay enabled.
        window.MI_ENADISABLE();
        QCOMPARE(window.windowTitle(), kProgramTitle);
        QVERIFY(openProblem().AYMADLARI().isEmpty() && openProblem().AAMAT().isEmpty());
        QCOMPARE(openProblem().NCOZUMSAYISI(), 0);
        QVERIFY(!menu.isEnabled(28406) && menu.isEnabled(28417) && menu.isEnabled(28420));
        QVERIFY(pane->isItemEnabled(QStringLiteral("VERI_RAPORU"), QStringLiteral("HMFIATLIST")));
    }

    void exitAsksOnceWithoutAProblemAndOffersToSaveChanges()
    {
        SSHELLWINDOW window;
        {
            // With no problem open, exiting asks one question, and the scripted No keeps the
            // program running.
            test::ScriptedMessages messages;
            messages.answer(MessageAnswer::No);
            QVERIFY(!window.QUERYCLOSE());
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown()[0].caption, QStringLiteral("Çıkış..."));
            QCOMPARE(messages.shown()[0].text, QStringLiteral("VEXO_Zud 2.6'dan çıkmak istediğinizden emin misiniz?"));
        }
        {
            test::ScriptedMessages messages;
            openShape(2, 2, 2, 2);
            // The ingredients are marked unstored, so after the Yes to exit, a second question
            // offers to save; the No skips saving. The problem is closed anyway.
            openProblem().markUnstored(ProblemPart::Ingredients);
            messages.answer(MessageAnswer::Yes);
            messages.answer(MessageAnswer::No);
            QVERIFY(window.QUERYCLOSE());
            QCOMPARE(messages.shown().size(), 2);
            QCOMPARE(messages.shown()[1].text,
                     QStringLiteral("SEKIL.VKD dosyasındaki veriler değişti!\n\nKaydetmek istiyor musunuz?"));
            QVERIFY(!openProblem().isOpen());
        }
        {
            // A pad whose save question was cancelled keeps the program open without asking.
            test::ScriptedMessages messages;
            FakePads pads;
            // A participant that refuses stops the exit before any question is shown; the problem
            // from the previous block is already closed.
            pads.agree = false;
            window.addCloseParticipant(&pads);
            QVERIFY(!window.QUERYCLOSE());
            QVERIFY(messages.shown().isEmpty());
            window.removeCloseParticipant(&pads);
        }
    }

    void togglesAndTheDataSourcePairFlipAndStoreTheirSettings()
    {
        test::ScriptedMessages messages;
        // The globals are set before the window is built, because the menu takes its check marks
        // and enabled states from them when it is built.
        shellGlobals().LACILISGIRIS = false;
        shellGlobals().LACILISTUYO = true;
        appGlobals().LRMDENOKU = true;
        SSHELLWINDOW window;
        BuiltMenu &menu = window.mainMenu();
        QVERIFY(menu.ISCHECKED(28434) && !menu.ISCHECKED(28437));
        QVERIFY(!menu.isEnabled(28441) && !menu.isEnabled(28442));

        // TUYOGOSTER flips LACILISTUYO, its check mark and the stored VKlstrt value together.
        window.TUYOGOSTER();
        QVERIFY(!menu.ISCHECKED(28434));
        QCOMPARE(readSetting(QStringLiteral("VKlstrt")), QStringLiteral("0"));
        QVERIFY(!shellGlobals().LACILISTUYO);
        // ADPAROLASOR checks its item and stores VKldlg as 1.
        window.ADPAROLASOR();
        QVERIFY(menu.ISCHECKED(28437));
        QCOMPARE(readSetting(QStringLiteral("VKldlg")), QStringLiteral("1"));

        // Either item flips the pair, the one already checked included.
        menu.action(28429)->trigger();
        QVERIFY(!menu.ISCHECKED(28429) && menu.ISCHECKED(28430));
        QVERIFY(!appGlobals().LRMDENOKU);
        QCOMPARE(readSetting(QStringLiteral("VKrmdo")), QStringLiteral("0"));
        menu.action(28430)->trigger();
        QVERIFY(menu.ISCHECKED(28429) && !menu.ISCHECKED(28430));
        QVERIFY(appGlobals().LRMDENOKU);
        QCOMPARE(readSetting(QStringLiteral("VKrmdo")), QStringLiteral("1"));

        // The user commands follow the logon option only when the menu is built again.
        QVERIFY(!menu.isEnabled(28441));
        // After rebuilding, the test takes mainMenu() again instead of using the earlier
        // reference. The bar keeps seven titles and exactly one tool bar, so the old ones are not
        // left behind.
        window.rebuildMainMenu();
        BuiltMenu &rebuilt = window.mainMenu();
        QCOMPARE(window.shownMenu(), &rebuilt);
        QVERIFY(rebuilt.isEnabled(28441) && rebuilt.isEnabled(28442));
        QVERIFY(rebuilt.ISCHECKED(28437) && !rebuilt.ISCHECKED(28434));
        QCOMPARE(window.menuBar()->actions().size(), 7);
        QCOMPARE(window.findChildren<QToolBar *>().size(), 1);
    }

    void theSolveClosesEditorsFirstAndRecordsItsOutcome()
    {
        test::ScriptedMessages messages;
        static InteractiveReportStep step;
        setReportStep(&step);
        // Cleared so that the solve reads its contents from the file written just below.
        appGlobals().LRMDENOKU = false; // contents from the file, not the reference matrix
        const QString path = dir.filePath(QStringLiteral("COZ.VKD"));
        QString error;
        QVERIFY2(test::writeFeedFixture(path, &error), qPrintable(error));
        SSHELLWINDOW window;
        QVERIFY(DOOPENFILE(window, path));
        QVERIFY(window.mainMenu().isEnabled(28413));
        int pads = 0;
        shellCommands().add(QStringLiteral("REPORTPAD"), [&pads] { ++pads; });
        int asked = 0;
        bool accept = false;
        // The asker stands in for the report data dialog: it always selects the detailed report,
        // then accepts or cancels as accept says, and reports the same choice back.
        setReportDataAsker([&](QWidget *, ReportDataForm &form) {
            ++asked;
            form.clickDetay();
            if (accept)
                form.accept();
            else
                form.cancel();
            return accept;
        });

        // An editor that refuses to close stops the solve before it starts.
        auto *stubborn = new FakeDataWindow(QStringLiteral("BYM_GIR_WIN"), true);
        window.ADDDATAWINDOW(stubborn);
        // An editor that refuses is asked to close once, and the solve stops before asking for
        // report data.
        window.mainMenu().action(28413)->trigger();
        QCOMPARE(asked, 0);
        QCOMPARE(stubborn->closes, 1);
        stubborn->refuse = false;

        // Cancelling the report data: the editor closed, no report, no status.
        auto *editor = new FakeDataWindow(QStringLiteral("BBM_GIR_WIN"));
        window.ADDDATAWINDOW(editor);
        // The editor is closed and unregistered before the question. Cancelling leaves no report,
        // no REPORTPAD call and no recorded status.
        window.COZUM();
        QCOMPARE(asked, 1);
        QCOMPARE(editor->closes, 1);
        QVERIFY(window.GETDATAWINDOWS().isEmpty());
        QCOMPARE(pads, 0);
        QVERIFY(openProblem().CCOZUMDURUMU.isEmpty());

        // Accepted for a detailed report: the status is recorded and the pad is asked for.
        accept = true;
        // Once accepted, the solve records status E, asks once for the report pad and writes a
        // non-empty COZ.TXT next to the problem file.
        window.COZUM();
        QCOMPARE(openProblem().CCOZUMDURUMU, QStringLiteral("E"));
        QCOMPARE(pads, 1);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("COZ.TXT"))).size() > 0);

        // The hooks and the handler are reset, so later cases see the program's own dialog and
        // step.
        setReportDataAsker({});
        setReportStep(nullptr);
        shellCommands().remove(QStringLiteral("REPORTPAD"));
        // Deletes now any object queued for deferred deletion during the solve, before the next
        // case runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void savingThePositionStoresWhatRestoringApplies()
    {
        test::ScriptedMessages messages;
        SSHELLWINDOW window;
        // The negative x is stored as 0: a window moved to (-30, 40) at 700×500 gives a value
        // starting "0," and ending ",700,500".
        window.move(-30, 40);
        window.resize(700, 500);
        window.SAVESCREENSIZEPOS();
        const QString stored = readSetting(QStringLiteral("VKScrPos"));
        QVERIFY(stored.startsWith(QStringLiteral("0,")));
        QVERIFY(stored.endsWith(QStringLiteral(",700,500")));
        QCOMPARE(window.statusText(), QStringLiteral("Pencere boyutları, açılışta hatırlanmak için, saklandı..."));
        SSHELLWINDOW other;
        // A second window applying the stored value takes on the saved size.
        other.RESETSHELLPOSITION();
        QCOMPARE(other.size(), QSize(700, 500));
    }

    void openingAProblemReopensTheFirstHeaderAndDropsGoToTheirHandler()
    {
        SSHELLWINDOW window;
        OUTLOOKBAR *bar = window.GETOBDLG()->ODCOOBAR();
        bar->setACTIVEHEADER(QStringLiteral("VERI_RAPORU"));
        // OBFIRST brings the first header back from whichever one was open.
        window.OBFIRST();
        QCOMPARE(bar->ACTIVEHEADER(), QStringLiteral("AKTIF_PROBLEM_GIRISLERI"));
        // The pane is 170 pixels wide, or wider where the open header's caption needs it, and
        // keeps a margin of two pixels around the bar.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        VKOLBARDLG *pane = window.GETOBDLG();
        const int wide = std::max(170, pane->neededWidth());
        QCOMPARE(pane->width(), wide);
        QCOMPARE(bar->geometry(), QRect(2, 2, pane->width() - 4, pane->height() - 4));
        QCOMPARE(bar->GETACTIVEHEADER()->shownCaption(), QStringLiteral("Aktif Problem Girişleri"));
        for (const char *header : {"COZUMLER", "VERI_RAPORU"}) {
            bar->setACTIVEHEADER(QString::fromLatin1(header));
            QCOMPARE(bar->GETACTIVEHEADER()->shownCaption(), bar->GETACTIVEHEADER()->CAPTION());
        }
        bar->setACTIVEHEADER(QStringLiteral("AKTIF_PROBLEM_GIRISLERI"));
        // Moving the split bar by 30 widens the pane by 30. processEvents lets the new width be
        // laid out before it is compared.
        window.ONVERTSPLITBARMOVE(30);
        QCoreApplication::processEvents();
        QCOMPARE(pane->width(), wide + 30);
        QCOMPARE(bar->geometry(), QRect(2, 2, pane->width() - 4, pane->height() - 4));

        QStringList dropped;
        QWidget *canvas = window.mdiArea()->viewport();
        // Sends a drag-enter and then a drop carrying one local file URL to the MDI canvas. The
        // files need not exist; only their paths are passed on.
        auto drop = [canvas](const QString &path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &enter);
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        };
        // With no handler set, the drop must be ignored; dropped stays empty, as the later
        // comparison with a single path shows.
        drop(QStringLiteral("/tmp/a.txt")); // no handler yet: ignored
        window.setDropHandler([&dropped](const QStringList &paths) { dropped << paths; });
        drop(QStringLiteral("/tmp/b.txt"));
        QCOMPARE(dropped, QStringList{QStringLiteral("/tmp/b.txt")});
        // The handler is cleared, because it captures a local list that goes away when the case
        // ends.
        window.setDropHandler({});
    }

    void helpShowsTopicsAndFallsBackToTheIndex()
    {
        SSHELLWINDOW window;
        // The contents command opens the help window on the HelpContents topic.
        window.HELPCONTENTS();
        QVERIFY(window.helpWindow());
        QCOMPARE(window.helpWindow()->shownTopic(), QStringLiteral("HelpContents"));
        QVERIFY(window.helpWindow()->browser()->toPlainText().contains(QStringLiteral("İçindekiler")));
        // An unknown topic falls back to HelpIndex and names the missing topic in the status bar.
        window.showHelp(QStringLiteral("Böyle bir konu yok"));
        QCOMPARE(window.helpWindow()->shownTopic(), QStringLiteral("HelpIndex"));
        QVERIFY(window.statusText().contains(QStringLiteral("Yardım konusu bulunamadı: Böyle bir konu yok")));
    }

    // Every topic the program names opens its own page: the window's keyword or the menu row's help
    // context, never the index with "Yardım konusu bulunamadı".
    void everyTopicTheProgramNamesOpensItsPage()
    {
        SSHELLWINDOW window;
        for (const QString &topic : programHelpTopics()) {
            // The status is cleared before each topic, so a "not found" message from one topic
            // cannot be blamed on the next.
            window.STATUSMESSAGE(QString());
            window.showHelp(topic);
            QVERIFY2(!window.statusText().contains(QStringLiteral("bulunamadı")), qPrintable(topic));
            QCOMPARE(window.helpWindow()->shownTopic(), topic);
            QVERIFY2(!window.helpWindow()->browser()->documentTitle().isEmpty(), qPrintable(topic));
        }
        window.showHelp(QStringLiteral("Yem Maddesi Verileri"));
        const QString text = window.helpWindow()->browser()->toPlainText();
        for (const char *told : {"Krş/Kg", "Azami Fiyat", "Stokda Var/Yok"})
            QVERIFY2(text.contains(QString::fromUtf8(told)), told);
        // A link, then Alt+Left back, as the help's own page says.
        QTextBrowser *browser = window.helpWindow()->browser();
        // Going to another page and then pressing Alt+Left must come back to the page of the topic
        // shown before.
        browser->setSource(QUrl(QStringLiteral("qrc:/help/cozum.html")));
        QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(browser->source().fileName(), QStringLiteral("yem_maddeleri.html"));
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ShellWindowTest)
#include "tst_shell_window.moc"
