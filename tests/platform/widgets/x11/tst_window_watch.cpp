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

#include <cstdlib>
#include <functional>
#include <memory>

#include "quiet_waits.h"

using namespace vexo;

namespace {

// A deadline that only stops a hung test.
constexpr int kFar = 60000;

// Takes the window manager's place on the display: the redirection of the root window's children.
class WindowManagerDouble
{
public:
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

    bool viewable(WId window) const
    {
        return attributes(window, [](const xcb_get_window_attributes_reply_t &a) {
            return a.map_state == XCB_MAP_STATE_VIEWABLE;
        });
    }
    bool overrideRedirect(WId window) const
    {
        return attributes(window, [](const xcb_get_window_attributes_reply_t &a) { return a.override_redirect != 0; });
    }
    WId focus() const
    {
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr), &std::free);
        return reply ? WId(reply->focus) : 0;
    }
    // Where the window is on the screen (it has no frame: the double makes none).
    QRect geometry(WId window) const
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, xcb_window_t(window)), nullptr),
            &std::free);
        return reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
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

    void takeRequests()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
            const auto type = event->response_type & 0x7f;
            if (answering_ && type == XCB_MAP_REQUEST) {
                xcb_map_window(connection_, reinterpret_cast<xcb_map_request_event_t *>(event)->window);
            } else if (answering_ && type == XCB_CONFIGURE_REQUEST) {
                // The place and size asked for (the first four bits of the mask), in the mask's order.
                const auto *request = reinterpret_cast<xcb_configure_request_event_t *>(event);
                const quint32 asked[] = {quint32(request->x), quint32(request->y), request->width, request->height};
                const quint16 mask = request->value_mask & 0xf;
                quint32 values[4];
                int n = 0;
                for (int bit = 0; bit < 4; ++bit) {
                    if (mask & (1u << bit))
                        values[n++] = asked[bit];
                }
                xcb_configure_window(connection_, request->window, mask, values);
            }
            std::free(event);
        }
        xcb_flush(connection_);
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool started_ = false;
    bool answering_ = true;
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

private:
    // Shows the owner window while the window manager answers, so that it is on the screen.
    void showOwner();
    // Opens a box of `style` through the message seam; `look` runs in the box's loop once the box is
    // open and ends it (or the far deadline does, so that no test hangs); answers the box's answer.
    MessageAnswer openBox(unsigned style, const std::function<void(QMessageBox *)> &look);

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
    owner_.reset();
    wm_->setAnswering(true);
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

MessageAnswer WindowWatchTest::openBox(unsigned style, const std::function<void(QMessageBox *)> &look)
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
    return showMessage(owner_.get(), QStringLiteral("Uyarı..."),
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

QTEST_MAIN(WindowWatchTest)
#include "tst_window_watch.moc"
