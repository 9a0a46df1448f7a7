#include "platform/widgets/window_watch.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vexo {
namespace {

// The program's connection to the X server; none on another platform.
xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The windows the watch looks after: every dialog and box, and any modal window; not the main window
// (nothing waits on it), and not menus, tool tips or splash screens, which bypass the window manager
// or ask nothing.
bool watched(const QWidget *widget)
{
    return widget->isWindow() && (widget->windowType() == Qt::Dialog || widget->isModal());
}

// Whether the program put the window past the window manager: its native window carries the flag,
// which the widget itself was never given.
bool pastWindowManager(const QWidget *widget)
{
    const QWindow *handle = widget->windowHandle();
    return handle != nullptr && handle->flags().testFlag(Qt::BypassWindowManagerHint)
        && !widget->windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

// Maps the top-level `window` without the window manager, raises it and gives it the keyboard.
void showWithoutWindowManager(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    xcb_connection_t *connection = xConnection();
    if (connection == nullptr)
        return;
    // Override-redirect: the X server maps the window at once instead of handing the request to the
    // window manager. Qt sets it on the native window and, for such a window, later gives it the
    // keyboard itself rather than asking the window manager to.
    handle->setFlags(handle->flags() | Qt::BypassWindowManagerHint);
    const auto id = static_cast<xcb_window_t>(handle->winId());
    // Its place and size went to the window manager too, which has not applied them either: the
    // window still has those it was made with. Given again, they now reach the server.
    const qreal ratio = handle->devicePixelRatio();
    const QRect place = handle->geometry();
    const quint32 values[] = {quint32(qRound(place.x() * ratio)), quint32(qRound(place.y() * ratio)),
                              quint32(qRound(place.width() * ratio)), quint32(qRound(place.height() * ratio))};
    xcb_configure_window(connection, id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // The window is shown as far as Qt knows (the request sits with the window manager), so it is
    // mapped here; Qt hears of it from the server as of any map, draws it, and then activates it.
    xcb_map_window(connection, id);
    xcb_flush(connection);
    window->raise();
    handle->requestActivate();
}

// Whether the window manager has taken `window`: it put the window in a frame of its own (its parent
// is no longer the root window) or gave it a WM_STATE, as it does with every window it manages, shown,
// minimized or hidden with another desktop alike. Such a window is the window manager's, however long
// it keeps it off the screen: mapped by the program, it would be shown inside a frame the window
// manager hides or places as it will, an empty frame when the user comes back to it. A window that is
// gone meanwhile counts as taken too (there is nothing to map).
bool takenByWindowManager(xcb_connection_t *connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    if (!tree || tree->parent != tree->root)
        return true;
    static const char name[] = "WM_STATE";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> state(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
                               nullptr),
        &std::free);
    // The first field is the state; 0 (withdrawn) is what a window manager leaves on a window it let go.
    return state && state->format == 32 && xcb_get_property_value_length(state.get()) >= 4
        && *static_cast<const quint32 *>(xcb_get_property_value(state.get())) != 0;
}

// Past the grace: a window whose map request the window manager has not answered is put on the screen.
void putOnScreen(QWidget *widget)
{
    const QWindow *handle = widget->windowHandle();
    xcb_connection_t *connection = xConnection();
    // Left alone: a window hidden meanwhile, one the user minimized, one on the screen, one the window
    // manager took.
    if (connection == nullptr || !widget->isVisible() || widget->isMinimized() || handle == nullptr
        || handle->isExposed() || pastWindowManager(widget)
        || takenByWindowManager(connection, static_cast<xcb_window_t>(handle->winId())))
        return;
    showWithoutWindowManager(widget);
}

// Whether a window the program put past the window manager is on the screen, other than `except`.
bool anyPastWindowManager(const QWidget *except)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [except](const QWidget *w) {
        return w != except && w->isVisible() && pastWindowManager(w);
    });
}

// A window shown while one the program put past the window manager is on the screen: that one stands
// above every window the window manager stacks, which would put this one beneath it, the keyboard
// with a window nobody sees. So this one is put past the window manager too, before Qt maps it (the
// show event comes first): the X server maps it at once, above the others; once Qt has placed it, it
// is raised and given the keyboard.
void showAbove(QWidget *widget)
{
    QWindow *handle = widget->windowHandle();
    if (xConnection() == nullptr || handle == nullptr)
        return;
    handle->setFlags(handle->flags() | Qt::BypassWindowManagerHint);
    QTimer::singleShot(0, widget, [widget] {
        if (widget->isVisible() && pastWindowManager(widget))
            showWithoutWindowManager(widget);
    });
}

// The keyboard straight to `window`, without asking the window manager (which may be far behind):
// the program had it, in a window of its own the window manager does not know.
void giveKeyboard(const QWidget *window)
{
    xcb_connection_t *connection = xConnection();
    const QWindow *handle = window != nullptr && window->isVisible() ? window->windowHandle() : nullptr;
    if (connection == nullptr || handle == nullptr)
        return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(handle->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
}

// Whether the keyboard is with no window now: with the window that had it gone, the X server gives it
// to the root window (or to none).
bool keyboardNowhere(xcb_connection_t *connection, xcb_window_t window)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    if (!tree || !focus)
        return false;
    return focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus->focus == tree->root;
}

// The window that stands for the program once `hidden` is gone: another modal window still open, else
// the one it belonged to, else a main window.
const QWidget *nextWindow(const QWidget *hidden)
{
    if (const QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (hidden->parentWidget() != nullptr)
        return hidden->parentWidget()->window();
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto main = std::find_if(windows.cbegin(), windows.cend(), [hidden](const QWidget *w) {
        return w != hidden && w->isVisible() && w->windowType() == Qt::Window;
    });
    return main != windows.cend() ? *main : nullptr;
}

// A window put past the window manager is hidden: shown again, it goes through the window manager as
// any window does. The keyboard it had (the X server then gives it to no window) goes to the window
// that now stands for the program; the window manager would give it back only once it came through
// its queue.
void handBack(QWidget *widget)
{
    QWindow *handle = widget->windowHandle();
    handle->setFlags(handle->flags() & ~Qt::BypassWindowManagerHint);
    xcb_connection_t *connection = xConnection();
    if (connection == nullptr || !keyboardNowhere(connection, static_cast<xcb_window_t>(handle->winId())))
        return;
    giveKeyboard(nextWindow(widget));
}

class WindowWatch final : public QObject
{
public:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::MouseButtonPress)
            || !object->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(object);
        if (type == QEvent::MouseButtonPress) {
            // Qt leaves a window the window manager does not know to take the keyboard by itself.
            QWidget *window = widget->window();
            if (pastWindowManager(window) && !window->isActiveWindow())
                giveKeyboard(window);
            return false;
        }
        if (!watched(widget))
            return false;
        if (type == QEvent::Show && anyPastWindowManager(widget))
            showAbove(widget);
        else if (type == QEvent::Show)
            // A timer in the widget's name: it goes with the widget, and runs in a box's own loop.
            QTimer::singleShot(kWindowManagerGraceMs, Qt::PreciseTimer, widget, [widget] { putOnScreen(widget); });
        else if (pastWindowManager(widget))
            handBack(widget);
        return false;
    }
};

} // namespace

void installWindowWatch()
{
    static WindowWatch *watch = nullptr;
    if (watch != nullptr || qApp == nullptr)
        return;
    watch = new WindowWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
}

} // namespace vexo
