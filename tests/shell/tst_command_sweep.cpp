// Every command of every window, fired in the windows' empty states and with every kind of clipboard
// a user may have: the program keeps running and the open problem keeps its unsaved change.
//
// Nothing here names a command. The commands are found where the user finds them: the menu the main
// window shows (its table's items, keys and tool-bar buttons), the context menu a right click pops up
// in the current window, the edit keys pressed in the focused field, and the actions and edit keys
// of every dialog those commands open. A command added to any menu table, or a dialog added behind
// one, is fired here without a change to this file. Dialogs are answered by a closer that walks them
// first; boxes and file choosers are answered through the seams.
//
// VEXO_SWEEP_TRACE=1 prints every firing before it happens (where a crash leaves off).
#include "feed_fixture.h"
#include "process_helpers.h"
#include "quiet_file_host.h"

#include "controls/command_registry.h"
#include "controls/menu_builder.h"
#include "editors/constraint_edit_window.h"
#include "editors/editor_dialogs.h"
#include "matrix/bamat_gir_win.h"
#include "matrix/group_window.h"
#include "platform/file_dialogs.h"
#include "platform/message_sink.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/name_match.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_file_commands.h"
#include "refdb/bm_edit_win.h"
#include "refdb/cb_hsec.h"
#include "refdb/nutrient_add_dialog.h"
#include "refdb/reference_backup.h"
#include "refdb/rm_edit_window.h"
#include "refdb/starter_database.h"
#include "reports/last_report.h"
#include "reports/pad_print.h"
#include "reports/pad_rich_edit.h"
#include "reports/pad_window.h"
#include "reports/report_pads.h"
#include "scripted_messages.h"
#include "shell/shell_window.h"
#include "solver/widgets/report_road.h"
#include "updater/updater_commands.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vexo;

namespace {

bool tracing()
{
    return qEnvironmentVariableIntValue("VEXO_SWEEP_TRACE") != 0;
}

// What the clipboard holds when a command is fired.
enum class Clip { Unfilled, ImageOnly, HtmlOnly, HugeText };

const struct
{
    Clip clip;
    const char *name;
} kClips[] = {
    // An X11 clipboard nobody has filled since the log-in: a source that offers no format at all.
    {Clip::Unfilled, "boş"},
    {Clip::ImageOnly, "yalnız resim"},
    {Clip::HtmlOnly, "yalnız HTML"},
    {Clip::HugeText, "çok büyük metin"},
};

const QString &hugeText()
{
    // About 2 MB of lines a spreadsheet would copy: names, numbers and tabs.
    static const QString text = [] {
        QString line = QStringLiteral("MISIR\t12.5000\t0.300\t-1\tŞÇĞÜÖİı\r\n");
        QString all;
        all.reserve(line.size() * 60000);
        for (int i = 0; i < 60000; ++i)
            all += line;
        return all;
    }();
    return text;
}

void fillClipboard(Clip clip)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *data = new QMimeData;
    switch (clip) {
    case Clip::Unfilled:
        break;
    case Clip::ImageOnly: {
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        data->setImageData(picture);
        break;
    }
    case Clip::HtmlOnly:
        data->setHtml(QStringLiteral("<table><tr><td><b>MISIR</b></td><td>12.5</td></tr></table>"));
        break;
    case Clip::HugeText:
        data->setText(hugeText());
        break;
    }
    clipboard->setMimeData(data);
}

// The boxes: the cancelling button to every question while commands are fired (Escape, as a user
// who did not mean it), No to a question while the sweep clears up between firings, so that pads and
// dialogs with changes let themselves be closed.
class SweepMessages : public MessageSink
{
public:
    SweepMessages() { setMessageSink(this); }
    ~SweepMessages() override { setMessageSink(nullptr); }

    MessageAnswer show(const MessageRequest &request) override
    {
        if (request.buttons() == MB_OK)
            return MessageAnswer::Ok;
        ++questions;
        if (discarding)
            return request.buttons() == MB_OKCANCEL || request.buttons() == MB_RETRYCANCEL ? MessageAnswer::Cancel
                                                                                             : MessageAnswer::No;
        return request.buttons() == MB_YESNO ? MessageAnswer::No : MessageAnswer::Cancel;
    }
    void tones(const QList<Tone> &) override {}

    bool discarding = false;
    int questions = 0;
};

class NoPrinting : public PrintDialogs
{
public:
    NoPrinting() { setPrintDialogs(this); }
    ~NoPrinting() override { setPrintDialogs(nullptr); }
    bool print(QWidget *, QPrinter &) override { return false; }
    bool setup(QWidget *, QPrinter &) override { return false; }
};

const struct
{
    QKeyCombination key;
    const char *name;
} kEditKeys[] = {
    {Qt::CTRL | Qt::Key_X, "Ctrl+X"},         {Qt::CTRL | Qt::Key_C, "Ctrl+C"},
    {Qt::CTRL | Qt::Key_V, "Ctrl+V"},         {Qt::SHIFT | Qt::Key_Insert, "Shift+Insert"},
    {Qt::CTRL | Qt::Key_Insert, "Ctrl+Insert"}, {Qt::SHIFT | Qt::Key_Delete, "Shift+Delete"},
    {Qt::CTRL | Qt::Key_Z, "Ctrl+Z"},         {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, "Ctrl+Shift+Z"},
    {Qt::CTRL | Qt::Key_Y, "Ctrl+Y"},         {Qt::CTRL | Qt::Key_A, "Ctrl+A"},
    {QKeyCombination(Qt::Key_Delete), "Delete"}, {QKeyCombination(Qt::Key_Backspace), "Backspace"},
};

void pressKey(QWidget *widget, QKeyCombination key)
{
    if (widget)
        QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

// Lets queued work and deferred deletions run.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The actions of a menu a user can choose, submenus walked, separators and submenu titles left out.
QList<QAction *> choosable(const QMenu *menu)
{
    QList<QAction *> out;
    if (!menu)
        return out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            out += choosable(a->menu());
        else
            out.append(a);
    }
    return out;
}

QWidget *focusIn(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *focus = window->focusWidget();
    return focus && focus->isVisible() ? focus : window;
}

// Right-clicks (from the keyboard) the widget and answers the context menu that popped up, if any.
QMenu *popContextMenu(QWidget *widget)
{
    if (!widget)
        return nullptr;
    QPoint local(4, 4);
    if (auto *view = qobject_cast<QAbstractScrollArea *>(widget))
        local = view->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Answers every dialog that a command opens: first (once for each kind of dialog in a pass) its
// edit keys and every action it holds are fired, as the commands of the windows are; then it is
// rejected, and after two refusals (a question answered with Cancel) rejected with changes
// discarded. Runs from a timer, so it reaches dialogs whose exec() the command is inside.
class DialogCloser : public QObject
{
public:
    explicit DialogCloser(SweepMessages &messages, std::function<void()> prepare)
        : m_messages(messages), m_prepare(std::move(prepare))
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogCloser::tick);
        m_timer.start(1);
    }

    bool walking = true;
    // The kinds of dialog walked, each once in a pass (the pass's name goes before the kind).
    QString pass;
    QSet<QString> walked;
    QStringList seen;
    int fired = 0;

private:
    void tick()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || m_busy.contains(modal))
            return;
        m_busy.insert(modal);
        QPointer<QWidget> guard(modal);
        // Handled by a timer of its own, so that this one goes on ticking in the dialogs it opens.
        QTimer::singleShot(0, this, [this, guard, modal] {
            handle(guard);
            m_busy.remove(modal);
        });
    }

    void handle(const QPointer<QWidget> &dialog)
    {
        if (!dialog)
            return;
        const QString kind = QString::fromLatin1(dialog->metaObject()->className()) + u'/' + dialog->objectName();
        if (!seen.contains(kind))
            seen.append(kind);
        if (walking && !walked.contains(pass + kind)) {
            walked.insert(pass + kind);
            walk(dialog);
        }
        const bool discarding = m_messages.discarding;
        for (int tries = 0; dialog && dialog->isVisible() && tries < 6; ++tries) {
            m_messages.discarding = discarding || tries >= 2;
            if (auto *d = qobject_cast<QDialog *>(dialog.data()))
                d->reject();
            else
                dialog->close();
            settle();
        }
        m_messages.discarding = discarding;
    }

    void walk(const QPointer<QWidget> &dialog)
    {
        for (const auto &key : kEditKeys) {
            if (!dialog || !dialog->isVisible())
                return;
            m_prepare();
            pressKey(focusIn(dialog), key.key);
            ++fired;
            settle();
        }
        QList<QPointer<QAction>> actions;
        for (QAction *a : dialog->findChildren<QAction *>())
            if (!a->isSeparator() && !a->menu() && !a->text().isEmpty())
                actions.append(a);
        for (const QPointer<QAction> &a : actions) {
            if (!dialog || !dialog->isVisible())
                return;
            if (!a || !a->isEnabled())
                continue;
            m_prepare();
            if (tracing())
                qInfo("  dialog %s: %s", dialog->metaObject()->className(), qPrintable(a->text()));
            a->trigger();
            ++fired;
            settle();
        }
    }

    SweepMessages &m_messages;
    std::function<void()> m_prepare;
    QTimer m_timer;
    QSet<QWidget *> m_busy;
};

// Where a firing goes.
enum class Road { Menu, Key, Tool, Context, EditKey };

const char *roadName(Road road)
{
    switch (road) {
    case Road::Menu:
        return "menü";
    case Road::Key:
        return "tuş";
    case Road::Tool:
        return "araç çubuğu";
    case Road::Context:
        return "bağlam menüsü";
    case Road::EditKey:
        return "düzen tuşu";
    }
    return "";
}

enum class Problem { None, Empty, Feed };

const char *problemName(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return "problem yok";
    case Problem::Empty:
        return "boş problem";
    case Problem::Feed:
        return "değişmiş problem";
    }
    return "";
}

// A state to fire commands in: the main window with or without a problem, and the window a command
// of the main menu opens there. The windows are found by firing the main menu's items (see
// discoverWindows); only a report selected whole in the pad is written here.
struct Scenario
{
    QString name;
    Problem problem = Problem::None;
    QString command;     // the main-window command that opens the window; empty: the main window alone
    bool report = false; // a text report is the last report (the report pad opens it)
    bool selectAll = false;
};

const Scenario kReportScenarios[] = {
    {QStringLiteral("raporu seçili rapor editörü"), Problem::Feed, QStringLiteral("REPORTPAD"), true, true},
};

// The state a firing is judged against: a firing that changes it is followed by a fresh start.
QString stateOf(SSHELLWINDOW &window)
{
    QStringList parts;
    const OpenProblem &p = openProblem();
    parts << (window.shownMenu() ? window.shownMenu()->table().name : QStringLiteral("-"));
    parts << QString::number(p.isOpen()) << PROBFILENAME() << QString::number(p.anyChanged())
          << QString::number(p.AYMLIST().size()) << QString::number(p.ABMLIST().size())
          << QString::number(p.ABMOLIST().size()) << QString::number(p.AYMGLIST().size())
          << QString::number(p.AAMAT().size()) << QString::number(p.AGMAT().size());
    const QList<QMdiSubWindow *> subs = window.canvas()->subWindowList();
    parts << QString::number(subs.size());
    for (QMdiSubWindow *sub : subs) {
        QWidget *w = sub->widget();
        parts << QString::fromLatin1(w ? w->metaObject()->className() : "-") << sub->windowTitle();
        if (!w)
            continue;
        for (QAbstractItemView *view : w->findChildren<QAbstractItemView *>())
            if (view->model())
                parts << QStringLiteral("%1x%2@%3,%4")
                             .arg(view->model()->rowCount())
                             .arg(view->model()->columnCount())
                             .arg(view->currentIndex().row())
                             .arg(view->currentIndex().column());
        for (QTextEdit *edit : w->findChildren<QTextEdit *>())
            parts << QString::number(edit->document()->characterCount())
                  << QString::number(edit->textCursor().selectionEnd() - edit->textCursor().selectionStart());
    }
    parts << (window.canvas()->currentSubWindow() ? window.canvas()->currentSubWindow()->windowTitle() : QString());
    return parts.join(u'|');
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class CommandSweepTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    AppGlobals saved;
    AppGlobals sweepGlobals;
    QString feedTemplate;
    QString emptyTemplate;
    std::unique_ptr<SweepMessages> messages;
    std::unique_ptr<test::ScriptedFileDialogs> files;
    std::unique_ptr<NoPrinting> printing;
    std::unique_ptr<test::EnvGuard> path;
    std::unique_ptr<ReferenceEditorDialogs> editorDialogs;
    std::unique_ptr<DialogNameMatcher> nameMatcher;
    std::unique_ptr<SSHELLWINDOW> window;
    std::unique_ptr<DialogCloser> closer;
    Clip clip = Clip::Unfilled;
    int firings = 0;
    QList<Scenario> scenarios;

    QString problemPath() const { return dir.filePath(QStringLiteral("problems/SUPURME.VKD")); }
    QString reportPath() const { return dir.filePath(QStringLiteral("problems/SUPURME.TXT")); }

    // Everything closed with changes discarded, no problem open.
    void clearUp()
    {
        messages->discarding = true;
        closer->walking = false;
        settle();
        if (ReportPads *pads = reportPads())
            pads->closeAll();
        window->CLOSEWINDOWSEXIST();
        for (QMdiSubWindow *sub : window->canvas()->subWindowList())
            sub->close();
        if (window->helpWindow())
            window->helpWindow()->close();
        settle();
        openProblem().reset();
        lastReport().clear();
        // Commands switch settings (where a load takes contents from, ...): each scenario starts
        // from the same ones.
        appGlobals() = sweepGlobals;
        window->MI_ENADISABLE();
        settle();
        messages->discarding = false;
        closer->walking = true;
    }

    // Builds the scenario afresh; false (with a failure) when its window did not open.
    bool build(const Scenario &s)
    {
        clearUp();
        QFile::remove(problemPath());
        QFile::remove(reportPath());
        if (s.problem != Problem::None) {
            const QString from = s.problem == Problem::Feed ? feedTemplate : emptyTemplate;
            if (!QFile::copy(from, problemPath()))
                return false;
            // Opened as the main window opens it, without the ingredient editor it would show.
            test::QuietHost host;
            if (!DOOPENFILE(host, problemPath()))
                return false;
            if (s.problem == Problem::Feed) {
                // An unsaved change the program must never lose.
                OpenProblem &p = openProblem();
                ProblemChange change(p);
                {
                    ProblemChange change(p);
                    change.lists().AYMLIST[0][YMPRICE] = QStringLiteral("0.777").rightJustified(kCellWidth);
                }
            }
            window->MI_ENADISABLE();
        }
        if (s.report) {
            QFile report(reportPath());
            if (!report.open(QIODevice::WriteOnly))
                return false;
            const QByteArray text = "   YEM FORMULU\r\n\r\n   MISIR          45.000\r\n   SOYA KUSPESI   55.000\r\n";
            report.write(text);
            report.close();
            lastReport().recordText(reportPath(), QString::fromLatin1(text));
        }
        if (!s.command.isEmpty())
            window->runCommand(s.command);
        settle();
        if (s.selectAll)
            if (ReportPads *pads = reportPads(); pads && pads->activePad())
                pads->activePad()->ODCRICHEDIT()->selectAll();
        if (!s.command.isEmpty() && !window->canvas()->currentSubWindow())
            return false;
        if (QMdiSubWindow *sub = window->canvas()->currentSubWindow())
            sub->widget()->setFocus();
        settle();
        return true;
    }

    // The main window in each problem state, and every window that an item of its menu opens
    // there: one scenario for each kind of window (and each state of the open problem).
    void discoverWindows()
    {
        scenarios.clear();
        QSet<QString> kinds;
        closer->walking = false;
        for (Problem problem : {Problem::None, Problem::Empty, Problem::Feed}) {
            const Scenario main{QStringLiteral("ana pencere, ") + QString::fromUtf8(problemName(problem)), problem, {}, false, false};
            scenarios.append(main);
            if (!build(main))
                continue;
            const MenuTable table = window->shownMenu()->table();
            for (const MenuRow &row : table.rows) {
                if (row.kind != MenuRowKind::Item || !build(main))
                    continue;
                QAction *item = window->shownMenu()->action(row.id);
                if (!item || !item->isEnabled())
                    continue;
                item->trigger();
                settle();
                QMdiSubWindow *sub = window->canvas()->currentSubWindow();
                if (!sub || !sub->widget())
                    continue;
                // A kind of window: its class and its menu, and whether it shows a text or none.
                QWidget *shown = sub->widget();
                const QString kind = QString::fromLatin1(shown->metaObject()->className());
                const QString menu = window->shownMenu() ? window->shownMenu()->table().name : QString();
                bool text = false;
                for (QTextEdit *edit : shown->findChildren<QTextEdit *>())
                    text = text || !edit->document()->isEmpty();
                const QString key = QStringLiteral("%1|%2|%3|%4").arg(kind, menu).arg(text).arg(int(problem));
                if (kinds.contains(key))
                    continue;
                kinds.insert(key);
                scenarios.append({QStringLiteral("%1 %2 (%3), %4")
                                      .arg(kind, menu, row.command, QString::fromUtf8(problemName(problem))),
                                  problem, row.command, false, false});
            }
        }
        for (const Scenario &s : kReportScenarios)
            scenarios.append(s);
        clearUp();
        closer->walking = true;
    }

    QWidget *target() const
    {
        QMdiSubWindow *sub = window->canvas()->currentSubWindow();
        QWidget *w = sub ? sub->widget() : window.get();
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == w || w->isAncestorOf(focus)) ? focus : focusIn(w);
    }

    // Fires the index-th command of a road in the state as it is now; false when it has none there
    // (or it is disabled, as the user finds it).
    bool fire(Road road, int index, QString *what)
    {
        BuiltMenu *menu = window->shownMenu();
        switch (road) {
        case Road::Menu: {
            if (!menu || index >= int(menu->table().rows.size()))
                return false;
            const MenuRow &row = menu->table().rows[std::size_t(index)];
            QAction *a = row.kind == MenuRowKind::Item ? menu->action(row.id) : nullptr;
            if (!a || !a->isEnabled())
                return false;
            *what = menu->table().name + u' ' + row.text + u' ' + row.command;
            trace(road, *what);
            a->trigger();
            return true;
        }
        case Road::Key: {
            if (!menu || index >= int(menu->table().keys.size()))
                return false;
            const KeyRow &key = menu->table().keys[std::size_t(index)];
            *what = menu->table().name + u' ' + key.key.toString();
            trace(road, *what);
            pressKey(target(), key.key[0]);
            return true;
        }
        case Road::Tool: {
            if (!menu || index >= int(menu->table().tools.size()))
                return false;
            const ToolRow &tool = menu->table().tools[std::size_t(index)];
            QAction *button = tool.isSeparator() ? nullptr : menu->toolAction(tool.id);
            if (!button || !button->isEnabled())
                return false;
            *what = menu->table().name + u' ' + tool.tip;
            trace(road, *what);
            button->trigger();
            return true;
        }
        case Road::Context: {
            QMenu *popup = popContextMenu(target());
            const QList<QAction *> actions = choosable(popup);
            if (popup)
                popup->close();
            if (index >= actions.size() || !actions[index]->isEnabled())
                return false;
            *what = (popup ? popup->title() : QString()) + u' ' + actions[index]->text();
            trace(road, *what);
            actions[index]->trigger();
            return true;
        }
        case Road::EditKey:
            if (index >= int(std::size(kEditKeys)))
                return false;
            *what = QString::fromLatin1(kEditKeys[index].name);
            trace(road, *what);
            pressKey(target(), kEditKeys[index].key);
            return true;
        }
        return false;
    }

    void trace(Road road, const QString &what) const
    {
        if (tracing())
            qInfo("%s: %s", roadName(road), qPrintable(what));
    }

    // How many commands each road has in the scenario's fresh state.
    int roadSize(Road road)
    {
        BuiltMenu *menu = window->shownMenu();
        switch (road) {
        case Road::Menu:
            return menu ? int(menu->table().rows.size()) : 0;
        case Road::Key:
            return menu ? int(menu->table().keys.size()) : 0;
        case Road::Tool:
            return menu ? int(menu->table().tools.size()) : 0;
        case Road::Context: {
            QMenu *popup = popContextMenu(target());
            const int n = int(choosable(popup).size());
            if (popup)
                popup->close();
            return n;
        }
        case Road::EditKey:
            return int(std::size(kEditKeys));
        }
        return 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        saved = appGlobals();
        appGlobals().CPROGDIZIN = dir.path();
        appGlobals().CVERIKOK = dir.path();
        appGlobals().CVERIDIZIN = dir.filePath(QStringLiteral("problems"));
        appGlobals().LRMDENOKU = false;
        QVERIFY(QDir().mkpath(appGlobals().CVERIDIZIN));
        sweepGlobals = appGlobals();
        QString error;
        QVERIFY2(writeStarterReferenceDatabase(&error), qPrintable(error));

        // The problems every scenario starts from: the feed problem, and one without any row.
        feedTemplate = dir.filePath(QStringLiteral("FEED.VKD"));
        QVERIFY2(test::writeFeedFixture(feedTemplate, &error), qPrintable(error));
        emptyTemplate = dir.filePath(QStringLiteral("BOS.VKD"));
        QVERIFY(DATAFILECREATE(nullptr, emptyTemplate));
        openProblem().reset();

        // No program of the desktop is started: the calculator and the text editor are not found.
        path = std::make_unique<test::EnvGuard>("PATH");
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        qputenv("PATH", bin.toLocal8Bit());

        messages = std::make_unique<SweepMessages>();
        files = std::make_unique<test::ScriptedFileDialogs>();
        printing = std::make_unique<NoPrinting>();
        nameMatcher = std::make_unique<DialogNameMatcher>();
        setNameMatcher(nameMatcher.get());
        editorDialogs = std::make_unique<ReferenceEditorDialogs>();
        setEditorDialogs(editorDialogs.get());
        installSolverDialogs();
        installReportCommands();
        installReferenceCommands();
        installEditorCommands();
        installActiveMatrixCommands();
        installGroupCommands();
        installNutrientDefinitionCommands();
        installReferenceMatrixEditorCommands();
        // The updater's window without any connection: no session is made.
        installUpdaterCommands(InetSessionFactory{});

        window = std::make_unique<SSHELLWINDOW>();
        // Shown as far as its widgets know, but never painted: painting after every firing would be
        // most of the sweep's time.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        QApplication::setActiveWindow(window.get());
        reportPads();
        closer = std::make_unique<DialogCloser>(*messages, [this] { fillClipboard(clip); });
    }

    void cleanupTestCase()
    {
        qInfo("%d commands fired; dialogs answered: %s", firings, qPrintable(closer ? closer->seen.join(u' ') : QString()));
        if (window) {
            clearUp();
            closer.reset();
            window.reset();
        }
        setEditorDialogs(nullptr);
        setNameMatcher(nullptr);
        printing.reset();
        files.reset();
        messages.reset();
        path.reset();
        appGlobals() = saved;
        QGuiApplication::clipboard()->clear();
    }

    void everyCommandKeepsTheProgramAndTheProblem_data()
    {
        discoverWindows();
        QTest::addColumn<int>("scenario");
        QTest::addColumn<int>("clipboard");
        for (int s = 0; s < scenarios.size(); ++s)
            for (int c = 0; c < int(std::size(kClips)); ++c)
                QTest::addRow("%s / %s", qPrintable(scenarios[s].name), kClips[c].name) << s << c;
    }

    void everyCommandKeepsTheProgramAndTheProblem()
    {
        QFETCH(int, scenario);
        QFETCH(int, clipboard);
        const Scenario s = scenarios.at(scenario);
        clip = kClips[clipboard].clip;
        // A dialog is walked once for each clipboard and each state of the open problem.
        closer->pass = QStringLiteral("%1|%2|").arg(clipboard).arg(int(s.problem));
        QPointer<SSHELLWINDOW> alive(window.get());

        QElapsedTimer clock;
        clock.start();
        int rebuilds = 0;
        QVERIFY2(build(s), "the scenario's window did not open");
        const QString fresh = stateOf(*window);
        QByteArray savedBytes = fileDigest(problemPath());
        int fired = 0;
        for (Road road : {Road::Menu, Road::Key, Road::Tool, Road::Context, Road::EditKey}) {
            const int count = roadSize(road);
            for (int i = 0; i < count; ++i) {
                if (stateOf(*window) != fresh) {
                    ++rebuilds;
                    QVERIFY2(build(s), "the scenario's window did not open again");
                    savedBytes = fileDigest(problemPath());
                }
                fillClipboard(clip);
                const int questionsBefore = messages->questions;
                QString what;
                if (!fire(road, i, &what))
                    continue;
                ++fired;
                settle();
                const QString where = QStringLiteral("%1: %2").arg(QString::fromUtf8(roadName(road)), what);
                QVERIFY2(alive && alive->isVisible(), qPrintable(where + QStringLiteral(" ended the main window")));
                // A dialog opened without waiting for it is closed by the closer's next tick.
                QTRY_VERIFY2_WITH_TIMEOUT(!QApplication::activeModalWidget(),
                                          qPrintable(where + QStringLiteral(" left a dialog open")), 10000);
                if (s.problem == Problem::Feed && messages->questions == questionsBefore) {
                    // Nobody was asked: the problem is still open, and its change is kept or saved.
                    const OpenProblem &p = openProblem();
                    QVERIFY2(p.isOpen() && QFileInfo(p.OPROBDBF->path()) == QFileInfo(problemPath()),
                             qPrintable(where + QStringLiteral(" closed the problem")));
                    QVERIFY2(p.anyChanged() || fileDigest(problemPath()) != savedBytes,
                             qPrintable(where + QStringLiteral(" lost the problem's unsaved change")));
                }
            }
        }
        if (tracing())
            qInfo("%d fired, %d in dialogs, %d fresh starts, %lld ms", fired, closer->fired, rebuilds,
                  clock.elapsed());
        firings += fired + closer->fired;
        closer->fired = 0;
        QVERIFY2(fired > 0, "no command was fired");
    }
};

QTEST_MAIN(CommandSweepTest)
#include "tst_command_sweep.moc"
