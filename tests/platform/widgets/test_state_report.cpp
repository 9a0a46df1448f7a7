/*
 * Tests the state report on the error output, once installStateReport() runs with
 * VEXO_STATE_REPORT set: windows, subwindows and menus each print a "state:" line when shown or
 * hidden, and the mark key prints "state: settled" once the work queued before it has run, without
 * reaching any widget. ErrorOutput points stderr at a temporary file for its lifetime and reads it
 * back. Each test turns the report on first and makes its ErrorOutput before the events it checks,
 * so that their lines land in the file.
 */
#include "platform/widgets/state_report.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace vexo;

namespace {

constexpr quint32 kMarkKeySym = 0x1008FF41; // XF86Launch1, as the scripts send it

// What the program writes on its error output meanwhile, line by line.
class ErrorOutput
{
public:
    // Flushes stdio before the descriptor is swapped, so that text buffered earlier is not written
    // into the file, and keeps a duplicate of the old stderr to put back.
    ErrorOutput()
    {
        EXPECT_TRUE(file_.open());
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~ErrorOutput() { restore(); }
    // Opens the file again by name, so the read starts at its beginning whatever file_'s position
    // is.
    QStringList lines() const
    {
        std::fflush(stderr);
        QFile written(file_.fileName());
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        return QString::fromUtf8(written.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    void restore()
    {
        // A second restore does nothing, since saved_ is -1 by then.
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

void reportStates()
{
    // The variable is set before the install, so that the install sees it.
    qputenv("VEXO_STATE_REPORT", "1");
    installStateReport();
    installStateReport(); // a second call changes nothing: each line comes once
}

// Counts the keys a widget is given.
class KeyCounter : public QWidget
{
public:
    // Press and release both count, so a mark that got through would make this 2.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
    void keyReleaseEvent(QKeyEvent *) override { ++keys; }
};

// Press then release, sent straight to the QWindow with the native keysym.
void sendMark(QWindow *window)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Launch1, Qt::NoModifier, 0, kMarkKeySym, 0);
        QCoreApplication::sendEvent(window, &key);
    }
}

} // namespace

TEST(StateReport, MenusEditorsAndWindowsSayWhenTheyOpenAndClose)
{
    reportStates();
    QMainWindow main;
    main.setWindowTitle("Ana");
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    QMenu menu("&Rapor");
    menu.addAction("Yem &Formülü");
    ErrorOutput output;
    main.show();
    QWidget *editor = new QWidget;
    editor->setWindowTitle("Yem Maddesi Verileri Girişi");
    QMdiSubWindow *sub = area->addSubWindow(editor);
    sub->show();
    menu.popup(QPoint(10, 10));
    menu.hide();
    sub->close();
    main.hide();
    // Qt's own warnings go to the same output.
    const QStringList said = output.lines().filter(QRegularExpression("^state: "));
    // Shown outward in, then hidden in the reverse order of the calls above.
    const QStringList expected = {
        R"(state: shown window "Ana")",
        R"(state: shown subwindow "Yem Maddesi Verileri Girişi")",
        R"(state: shown menu "&Rapor")",
        R"(state: hidden menu "&Rapor")",
        R"(state: hidden subwindow "Yem Maddesi Verileri Girişi")",
        R"(state: hidden window "Ana")",
    };
    EXPECT_EQ(said, expected);
}

TEST(StateReport, TheMarkSettlesAfterTheWorkQueuedBeforeItAndReachesNoWidget)
{
    reportStates();
    KeyCounter widget;
    widget.show();
    ASSERT_NE(widget.windowHandle(), nullptr);
    widget.setFocus();
    ErrorOutput output;
    // What the input before the mark queued: a posted call and a zero timer, each queuing more.
    QMetaObject::invokeMethod(&widget, [] {
        QMetaObject::invokeMethod(qApp, [] { std::fputs("posted work done\n", stderr); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    QTimer::singleShot(0, &widget, [] { std::fputs("timer work done\n", stderr); });
    sendMark(widget.windowHandle());
    QStringList said;
    // Settling needs several passes, since the queued work queues more; 50 rounds bound a hang.
    for (int round = 0; round < 50 && !said.contains("state: settled"); ++round) {
        QCoreApplication::processEvents();
        said = output.lines();
    }
    EXPECT_EQ(widget.keys, 0) << "the mark key reached the widget";
    ASSERT_TRUE(said.contains("state: settled")) << said.join('\n').toStdString();
    EXPECT_EQ(said.count("state: settled"), 1);
    // An index of -1 would pass these comparisons, hence the checks below.
    EXPECT_LT(said.indexOf("posted work done"), said.indexOf("state: settled"));
    EXPECT_LT(said.indexOf("timer work done"), said.indexOf("state: settled"));
    EXPECT_NE(said.indexOf("posted work done"), -1);
    EXPECT_NE(said.indexOf("timer work done"), -1);
}
