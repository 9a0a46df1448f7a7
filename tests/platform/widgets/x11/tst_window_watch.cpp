// The window watch (platform/widgets/window_watch.h) on a real X server, whose window manager is a
// double in this program: while it answers, it maps and places the windows it is asked to; while it
// does not, the requests stay with it, as with a window manager far behind its queue or hung. Run on an
// Xvfb of its own through x11/on_display.sh, with Qt's xcb platform.
#include "platform/message_sink.h"
#include "platform/widgets/widget_seams.h"
#include "platform/widgets/window_watch.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <map>
#include <functional>
#include <memory>
#include <vector>

#include "quiet_waits.h"

using namespace vexo;

namespace {

// A deadline that only stops a hung test.
constexpr int kFar = 60000;

// Takes the window manager's place on the display: the redirection of the root window's children.
// Like a reparenting window manager (openbox), it puts each window it shows into a frame of its own
// under a title strip, gives it a WM_STATE, and stacks its frames beneath a window of its own made at
// its start, so that a window made later and mapped past it (override-redirect) stays above them. The
// user may be on another desktop: the windows it manages are hidden there, frame and all.
class WindowManagerDouble
{
public:
    static constexpr int kTitle = 20;

    WindowManagerDouble()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const quint32 events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection_,
                              xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &events)),
            &std::free);
        started_ = error == nullptr;
        support_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, support_, root_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        static const char name[] = "WM_STATE";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr),
            &std::free);
        wmState_ = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        // Requests are taken as they come, in whatever loop the program runs.
        QObject::connect(&poll_, &QTimer::timeout, [this] { takeRequests(); });
        poll_.start(5);
    }
    ~WindowManagerDouble() { xcb_disconnect(connection_); }
    WindowManagerDouble(const WindowManagerDouble &) = delete;
    WindowManagerDouble &operator=(const WindowManagerDouble &) = delete;

    // False when another client already manages the display.
    bool started() const { return started_; }
    void setAnswering(bool answering) { answering_ = answering; }

    // The user goes to another desktop (true) or comes back (false): the managed windows are hidden
    // (iconic) or shown again (normal), frame and all.
    void setElsewhere(bool elsewhere)
    {
        elsewhere_ = elsewhere;
        for (const auto &[window, frame] : frames_) {
            if (elsewhere) {
                xcb_unmap_window(connection_, frame);
                xcb_unmap_window(connection_, window);
            } else {
                xcb_map_window(connection_, window);
                xcb_map_window(connection_, frame);
            }
            setState(window);
        }
        xcb_flush(connection_);
    }

    bool viewable(WId window) const
    {
        return attributes(window, [](const xcb_get_window_attributes_reply_t &a) {
            return a.map_state == XCB_MAP_STATE_VIEWABLE;
        });
    }
    // Mapped, whether or not its frame is.
    bool mapped(WId window) const
    {
        return attributes(window, [](const xcb_get_window_attributes_reply_t &a) {
            return a.map_state != XCB_MAP_STATE_UNMAPPED;
        });
    }
    bool overrideRedirect(WId window) const
    {
        return attributes(window, [](const xcb_get_window_attributes_reply_t &a) { return a.override_redirect != 0; });
    }
    // Whether the double manages the window: it sits in its frame under the title strip.
    bool inItsFrame(WId window) const
    {
        const auto frame = frames_.find(xcb_window_t(window));
        if (frame == frames_.end())
            return false;
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, xcb_window_t(window)), nullptr),
            &std::free);
        return parent(xcb_window_t(window)) == frame->second && reply && reply->x == 0 && reply->y == kTitle;
    }
    WId focus() const
    {
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr), &std::free);
        return reply ? WId(reply->focus) : 0;
    }
    // Where the window is on the screen.
    QRect geometry(WId window) const
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, xcb_window_t(window)), nullptr),
            &std::free);
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
            xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, xcb_window_t(window), root_, 0, 0), nullptr),
            &std::free);
        return reply && place ? QRect(place->dst_x, place->dst_y, reply->width, reply->height) : QRect();
    }
    // Whether `window` is stacked above `other` on the screen (each with its frame, if it has one).
    bool above(WId window, WId other) const
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr), &std::free);
        if (!tree)
            return false;
        // The root's children, from the bottom up.
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        const xcb_window_t *end = children + xcb_query_tree_children_length(tree.get());
        return std::find(children, end, topLevel(xcb_window_t(other)))
            < std::find(children, end, topLevel(xcb_window_t(window)));
    }
    // The keyboard to no window, as when the user has gone to another program.
    void takeKeyboardAway()
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

private:
    bool attributes(WId window, bool (*test)(const xcb_get_window_attributes_reply_t &)) const
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(connection_,
                                            xcb_get_window_attributes(connection_, xcb_window_t(window)), nullptr),
            &std::free);
        return reply && test(*reply);
    }
    xcb_window_t parent(xcb_window_t window) const
    {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr), &std::free);
        return tree ? tree->parent : XCB_NONE;
    }
    // The root's child that holds `window`: its frame, or itself.
    xcb_window_t topLevel(xcb_window_t window) const
    {
        for (xcb_window_t up = parent(window); up != XCB_NONE && up != root_; up = parent(window))
            window = up;
        return window;
    }

    void setState(xcb_window_t window)
    {
        // NormalState 1, IconicState 3, and no icon window.
        const quint32 state[] = {elsewhere_ ? 3u : 1u, quint32(XCB_NONE)};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, wmState_, wmState_, 32, 2, state);
    }

    // Takes the window into a frame where it stands now, under a title strip, stacked beneath the
    // double's own window; shown at once unless the user is elsewhere.
    void manage(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> place(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr), &std::free);
        if (!place)
            return;
        const xcb_window_t frame = xcb_generate_id(connection_);
        const quint32 events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, frame, root_, place->x, place->y, place->width,
                          place->height + kTitle, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &events);
        const quint32 below[] = {support_, XCB_STACK_MODE_BELOW};
        xcb_configure_window(connection_, frame, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, below);
        xcb_change_save_set(connection_, XCB_SET_MODE_INSERT, window);
        xcb_reparent_window(connection_, window, frame, 0, kTitle);
        frames_[window] = frame;
        // Taken while the user is elsewhere, it is given no state until it is first shown (openbox).
        if (!elsewhere_) {
            setState(window);
            xcb_map_window(connection_, window);
            xcb_map_window(connection_, frame);
        }
    }

    // The program withdrew the window (hid it): out of its frame, back on the root window.
    void release(xcb_window_t window, bool exists)
    {
        const auto frame = frames_.find(window);
        if (frame == frames_.end())
            return;
        if (exists) {
            std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> place(
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, frame->second), nullptr),
                &std::free);
            xcb_reparent_window(connection_, window, root_, place ? place->x : 0, place ? place->y + kTitle : 0);
            xcb_delete_property(connection_, window, wmState_);
            xcb_change_save_set(connection_, XCB_SET_MODE_DELETE, window);
        }
        xcb_destroy_window(connection_, frame->second);
        frames_.erase(frame);
    }

    // The place and size asked for (the first four bits of the mask): a managed window's place goes
    // to its frame, its size to both.
    void configure(const xcb_configure_request_event_t &request)
    {
        const quint32 asked[] = {quint32(request.x), quint32(request.y), request.width, request.height};
        const quint16 mask = request.value_mask & 0xf;
        quint32 values[4];
        int n = 0;
        for (int bit = 0; bit < 4; ++bit) {
            if (mask & (1u << bit))
                values[n++] = asked[bit];
        }
        const auto frame = frames_.find(request.window);
        if (frame == frames_.end()) {
            xcb_configure_window(connection_, request.window, mask, values);
            return;
        }
        const quint16 size = mask & (XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT);
        if (size != 0)
            xcb_configure_window(connection_, request.window, size, values + (n - std::popcount(size)));
        if (mask & XCB_CONFIG_WINDOW_HEIGHT)
            values[n - 1] += kTitle;
        xcb_configure_window(connection_, frame->second, mask, values);
    }

    using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;
    using Events = std::vector<Event>;

    // Takes what came since the last look, in order; nothing while it does not answer.
    void takeRequests()
    {
        if (!answering_)
            return;
        Events events;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_))
            events.emplace_back(event, &std::free);
        for (auto event = events.cbegin(); event != events.cend(); ++event)
            take(event->get(), std::next(event), events.cend());
        xcb_flush(connection_);
    }

    static bool withdrawal(const xcb_generic_event_t *event)
    {
        return (event->response_type & 0x7f) == XCB_UNMAP_NOTIFY && (event->response_type & 0x80) != 0;
    }

    // `later` to `end`: the events that came after this one.
    void take(xcb_generic_event_t *event, Events::const_iterator later, Events::const_iterator end)
    {
        const auto type = event->response_type & 0x7f;
        if (type == XCB_MAP_REQUEST) {
            const auto window = reinterpret_cast<xcb_map_request_event_t *>(event)->window;
            // Taken late, as openbox takes it: a window the program has withdrawn since, or mapped
            // itself past the window manager, is not taken.
            const bool withdrawnSince = std::any_of(later, end, [window](const Event &next) {
                return withdrawal(next.get()) && reinterpret_cast<xcb_unmap_notify_event_t *>(next.get())->window == window;
            });
            if (frames_.count(window) != 0 && !elsewhere_)
                xcb_map_window(connection_, window);
            else if (frames_.count(window) == 0 && !withdrawnSince && !overrideRedirect(window))
                manage(window);
        } else if (type == XCB_CONFIGURE_REQUEST) {
            configure(*reinterpret_cast<xcb_configure_request_event_t *>(event));
        } else if (withdrawal(event)) {
            // The program's own word that it withdrew the window; the double's unmaps send none.
            release(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window, true);
        } else if (type == XCB_DESTROY_NOTIFY) {
            release(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window, false);
        }
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t support_ = 0;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    bool started_ = false;
    bool answering_ = true;
    bool elsewhere_ = false;
    // The managed windows and their frames.
    std::map<xcb_window_t, xcb_window_t> frames_;
    QTimer poll_;
};

// What a box showed while it was open, looked at from inside its own loop.
struct Seen
{
    bool onScreen = false;
    bool pastWindowManager = false;
    bool keyboard = false;
    QRect placed;
    QRect wanted;
};

} // namespace

class WindowWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aBoxReachesTheScreenWhenTheWindowManagerDoesNotAnswer_data();
    void aBoxReachesTheScreenWhenTheWindowManagerDoesNotAnswer();
    void aClickGivesSuchABoxTheKeyboardBack();
    void aDialogShownAgainGoesThroughTheWindowManager();
    void aWindowTheWindowManagerShowedStaysItsOwn();
    void aWindowHiddenWithAnotherDesktopStaysTheWindowManagers_data();
    void aWindowHiddenWithAnotherDesktopStaysTheWindowManagers();
    void aWindowOpenedOverOneTheWatchShowedComesAboveIt_data();
    void aWindowOpenedOverOneTheWatchShowedComesAboveIt();

private:
    // Shows the owner window while the window manager answers, so that it is on the screen.
    void showOwner();
    // Opens a box of `style` over `owner` (the owner window by default) through the message seam;
    // `look` runs in the box's loop once the box is open and ends it (or the far deadline does, so
    // that no test hangs); answers the box's answer.
    MessageAnswer openBox(unsigned style, const std::function<void(QMessageBox *)> &look, QWidget *owner = nullptr);

    std::unique_ptr<WindowManagerDouble> wm_;
    std::unique_ptr<QWidget> owner_;
};

void WindowWatchTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    wm_ = std::make_unique<WindowManagerDouble>();
    QVERIFY2(wm_->started(), "another window manager has the display");
    installWidgetSeams();
}

void WindowWatchTest::cleanup()
{
    wm_->setAnswering(true);
    wm_->setElsewhere(false);
    owner_.reset();
}

void WindowWatchTest::showOwner()
{
    wm_->setAnswering(true);
    owner_ = std::make_unique<QWidget>();
    owner_->setWindowTitle(QStringLiteral("owner"));
    owner_->setGeometry(100, 100, 600, 400);
    owner_->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner_.get(), kFar));
    owner_->activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(wm_->focus(), owner_->winId(), kFar);
}

MessageAnswer WindowWatchTest::openBox(unsigned style, const std::function<void(QMessageBox *)> &look, QWidget *owner)
{
    QTimer::singleShot(0, [&look] {
        QMessageBox *box = nullptr;
        const bool open = QTest::qWaitFor(
            [&box] {
                box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return box != nullptr;
            },
            kFar);
        if (!open)
            return;
        look(box);
        if (box->isVisible())
            box->done(QMessageBox::Cancel);
    });
    return showMessage(owner != nullptr ? owner : owner_.get(), QStringLiteral("Uyarı..."),
                       QStringLiteral("Alt/Üst sınır girişi için önce sabit girişi siliniz!"), style);
}

void WindowWatchTest::aBoxReachesTheScreenWhenTheWindowManagerDoesNotAnswer_data()
{
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("a warning, Return") << unsigned(MB_OK | MB_ICONINFORMATION) << int(Qt::Key_Return) << MessageAnswer::Ok;
    QTest::newRow("a question, Escape") << unsigned(MB_YESNO | MB_ICONQUESTION) << int(Qt::Key_Escape) << MessageAnswer::No;
}

// The box a refused cell asks for, opened while the window manager leaves every request unanswered:
// on the screen where Qt placed it and at its size, with the keyboard; the key answers it, and the
// keyboard goes back to the owner's window.
void WindowWatchTest::aBoxReachesTheScreenWhenTheWindowManagerDoesNotAnswer()
{
    QFETCH(unsigned, style);
    QFETCH(int, key);
    QFETCH(MessageAnswer, answer);
    showOwner();
    wm_->setAnswering(false);
    Seen seen;
    const MessageAnswer given = openBox(style, [&](QMessageBox *box) {
        const WId id = box->winId();
        seen.onScreen = QTest::qWaitFor([&] { return wm_->viewable(id) && wm_->focus() == id; }, kFar);
        seen.pastWindowManager = wm_->overrideRedirect(id);
        seen.keyboard = wm_->focus() == id;
        seen.placed = wm_->geometry(id);
        seen.wanted = box->windowHandle()->geometry();
        if (seen.onScreen)
            QTest::keyClick(box, Qt::Key(key));
    });
    QVERIFY2(seen.onScreen, "the box never reached the screen");
    QVERIFY(seen.pastWindowManager);
    QVERIFY(seen.keyboard);
    QCOMPARE(seen.placed, seen.wanted);
    QCOMPARE(given, answer);
    QTRY_COMPARE_WITH_TIMEOUT(wm_->focus(), owner_->winId(), kFar);
}

// The user went to another program meanwhile; a click on the box brings the keyboard back to it,
// which the window manager, not knowing the box, would not do.
void WindowWatchTest::aClickGivesSuchABoxTheKeyboardBack()
{
    showOwner();
    wm_->setAnswering(false);
    bool onScreen = false;
    bool keyboardBack = false;
    const MessageAnswer given = openBox(MB_OK, [&](QMessageBox *box) {
        const WId id = box->winId();
        onScreen = QTest::qWaitFor([&] { return wm_->viewable(id) && wm_->focus() == id; }, kFar);
        if (!onScreen)
            return;
        wm_->takeKeyboardAway();
        if (!QTest::qWaitFor([&] { return wm_->focus() != id && !box->isActiveWindow(); }, kFar))
            return;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 4));
        keyboardBack = QTest::qWaitFor([&] { return wm_->focus() == id; }, kFar);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY2(onScreen, "the box never reached the screen");
    QVERIFY(keyboardBack);
    QCOMPARE(given, MessageAnswer::Ok);
}

// A dialog that is no box (the help is one): put on the screen past a window manager that does not
// answer, and once hidden, shown again through the window manager, which answers by then.
void WindowWatchTest::aDialogShownAgainGoesThroughTheWindowManager()
{
    showOwner();
    wm_->setAnswering(false);
    QDialog help(owner_.get());
    help.setWindowTitle(QStringLiteral("Yardım"));
    help.resize(300, 200);
    help.show();
    const WId id = help.winId();
    QTRY_VERIFY_WITH_TIMEOUT(wm_->viewable(id), kFar);
    QVERIFY(wm_->overrideRedirect(id));
    help.hide();
    QTRY_VERIFY_WITH_TIMEOUT(!wm_->viewable(id), kFar);
    wm_->setAnswering(true);
    help.show();
    QTRY_VERIFY_WITH_TIMEOUT(wm_->viewable(id), kFar);
    QVERIFY(!wm_->overrideRedirect(id));
    QVERIFY(!help.windowHandle()->flags().testFlag(Qt::BypassWindowManagerHint));
}

// A window manager that answers keeps the boxes it shows: the watch leaves them alone.
void WindowWatchTest::aWindowTheWindowManagerShowedStaysItsOwn()
{
    showOwner();
    bool stayed = false;
    openBox(MB_OK, [&](QMessageBox *box) {
        const WId id = box->winId();
        if (!QTest::qWaitFor([&] { return wm_->viewable(id); }, kFar))
            return;
        // Proves the watch does nothing to it: beyond the grace it gives the window manager.
        test::letTimePass(kWindowManagerGraceMs + 500);
        stayed = !wm_->overrideRedirect(id);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(stayed);
}

// When the user goes to another desktop: before the box opens, after it was asked for but before the
// window manager came to it, or once the window manager showed it.
enum class Leaving { BeforeTheBox,
                     BeforeTheWindowManagerCame,
                     OnceShown };

void WindowWatchTest::aWindowHiddenWithAnotherDesktopStaysTheWindowManagers_data()
{
    QTest::addColumn<Leaving>("leaving");
    QTest::newRow("the user on another desktop as the box opens") << Leaving::BeforeTheBox;
    QTest::newRow("the desktop switched at once") << Leaving::BeforeTheWindowManagerCame;
    QTest::newRow("the desktop switched once the box is shown") << Leaving::OnceShown;
}

// The window manager takes the box into its frame and hides it with the desktop the user is on, for
// as long as the user stays there: the box is the window manager's, and back on the desktop it is
// shown in its frame, whole, and answers its key.
void WindowWatchTest::aWindowHiddenWithAnotherDesktopStaysTheWindowManagers()
{
    QFETCH(Leaving, leaving);
    showOwner();
    wm_->setElsewhere(leaving == Leaving::BeforeTheBox);
    wm_->setAnswering(leaving != Leaving::BeforeTheWindowManagerCame);
    bool taken = false;
    bool leftAlone = false;
    bool back = false;
    const MessageAnswer given = openBox(MB_OK, [&](QMessageBox *box) {
        const WId id = box->winId();
        if (leaving == Leaving::BeforeTheWindowManagerCame) {
            wm_->setElsewhere(true);
            wm_->setAnswering(true);
        }
        taken = QTest::qWaitFor([&] { return wm_->inItsFrame(id) && (leaving != Leaving::OnceShown || wm_->viewable(id)); },
                                kFar);
        if (!taken)
            return;
        if (leaving == Leaving::OnceShown)
            wm_->setElsewhere(true);
        // Proves the watch leaves it to the window manager: beyond the grace it gives it.
        test::letTimePass(kWindowManagerGraceMs + 500);
        leftAlone = !wm_->mapped(id) && !wm_->overrideRedirect(id);
        wm_->setElsewhere(false);
        back = QTest::qWaitFor([&] { return wm_->viewable(id); }, kFar) && wm_->inItsFrame(id)
            && !wm_->overrideRedirect(id);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY2(taken, "the window manager never took the box");
    QVERIFY2(leftAlone, "the watch mapped a box the window manager hides");
    QVERIFY2(back, "the box is not whole in its frame");
    QCOMPARE(given, MessageAnswer::Ok);
}

void WindowWatchTest::aWindowOpenedOverOneTheWatchShowedComesAboveIt_data()
{
    QTest::addColumn<bool>("answeringAgain");
    QTest::addColumn<bool>("box");
    QTest::newRow("a box, the window manager answering again") << true << true;
    QTest::newRow("a box, the window manager still behind") << false << true;
    QTest::newRow("a dialog, the window manager answering again") << true << false;
}

// The window manager leaves the dialog "Yeni…" unanswered, and the watch shows it; a box the dialog
// asks for, or a dialog it opens, comes above it with the keyboard, whether the window manager
// answers by then (it would stack its windows beneath) or not. Closed, it gives the keyboard back.
void WindowWatchTest::aWindowOpenedOverOneTheWatchShowedComesAboveIt()
{
    QFETCH(bool, answeringAgain);
    QFETCH(bool, box);
    showOwner();
    wm_->setAnswering(false);
    QDialog named(owner_.get());
    named.setWindowTitle(QStringLiteral("Yeni…"));
    named.resize(400, 250);
    named.setModal(true);
    named.show();
    const WId under = named.winId();
    QTRY_VERIFY_WITH_TIMEOUT(wm_->viewable(under) && wm_->focus() == under, kFar);
    QVERIFY(wm_->overrideRedirect(under));
    wm_->setAnswering(answeringAgain);
    bool onTop = false;
    bool placed = false;
    const auto look = [&](QWidget *window) {
        const WId id = window->winId();
        onTop = QTest::qWaitFor([&] { return wm_->viewable(id) && wm_->above(id, under) && wm_->focus() == id; },
                                kFar);
        placed = wm_->geometry(id) == window->windowHandle()->geometry();
    };
    if (box) {
        openBox(
            MB_OK,
            [&](QMessageBox *opened) {
                look(opened);
                QTest::keyClick(opened, Qt::Key_Return);
            },
            &named);
    } else {
        QDialog help(&named);
        help.setWindowTitle(QStringLiteral("Yardım"));
        help.resize(300, 200);
        help.show();
        look(&help);
        help.hide();
    }
    QVERIFY2(onTop, "the window is not above the one the watch showed, with the keyboard");
    QVERIFY2(placed, "the window is not where Qt placed it");
    QTRY_COMPARE_WITH_TIMEOUT(wm_->focus(), under, kFar);
}

QTEST_MAIN(WindowWatchTest)
#include "tst_window_watch.moc"
