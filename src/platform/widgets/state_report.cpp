#include "platform/widgets/state_report.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <cstdio>

namespace vexo {
namespace {

// XF86Launch1: on the keymap of every X server (Xvfb's too), sent by no key a user of this program
// presses on purpose.
constexpr quint32 kMarkKeySym = 0x1008FF41;

void say(const QString &line)
{
    std::fputs(("state: " + line + '\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

QString quoted(const QString &title)
{
    return '"' + title + '"';
}

class StateReport final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent *>(event)->nativeVirtualKey() != kMarkKeySym)
                break;
            // The key reaches the program's window first; it goes no further.
            if (event->type() == QEvent::KeyPress && watched->isWindowType())
                postLast(kFirstStep);
            return true;
        case QEvent::Show:
        case QEvent::Hide:
            tell(watched, event->type() == QEvent::Show ? "shown" : "hidden");
            break;
        default:
            break;
        }
        return false;
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == kFirstStep) {
            // Behind everything posted so far (paint requests are posted too), then behind the
            // zero timers, then once more behind what those posted.
            QTimer::singleShot(0, this, [this] { postLast(kLastStep); });
            return true;
        }
        if (event->type() == kLastStep) {
            say(QStringLiteral("settled"));
            return true;
        }
        return QObject::event(event);
    }

private:
    static inline const auto kFirstStep = static_cast<QEvent::Type>(QEvent::registerEventType());
    static inline const auto kLastStep = static_cast<QEvent::Type>(QEvent::registerEventType());

    void postLast(QEvent::Type step) { QCoreApplication::postEvent(this, new QEvent(step), INT_MIN); }

    static void tell(QObject *watched, const char *what)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == nullptr)
            return;
        if (auto *menu = qobject_cast<QMenu *>(widget))
            say(QStringLiteral("%1 menu %2").arg(what, quoted(menu->title())));
        else if (qobject_cast<QMdiSubWindow *>(widget) != nullptr)
            say(QStringLiteral("%1 subwindow %2").arg(what, quoted(widget->windowTitle())));
        else if (widget->isWindow())
            say(QStringLiteral("%1 window %2").arg(what, quoted(widget->windowTitle())));
    }
};

} // namespace

void installStateReport()
{
    static StateReport *report = nullptr;
    if (report != nullptr || !qEnvironmentVariableIsSet("VEXO_STATE_REPORT") || qApp == nullptr)
        return;
    report = new StateReport;
    report->setParent(qApp);
    qApp->installEventFilter(report);
}

} // namespace vexo
