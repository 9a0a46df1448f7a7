/*
 * Places a window in its area from a position code and optional offsets. placementOrigin gives the
 * window's left and lower edges measured from the area's left and bottom, and topLeftFromLowerLeft
 * converts that to the top-left point QWidget::move takes. QVMOVEWINDOW chooses the area (the
 * parent's contents, the owner's contents or the primary screen), moves the window and returns the
 * origin.
 */
#include "controls/window_placement.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace vexo {

namespace {

// The offset's size, cut to the free space.
int clip(int value, int limit)
{
    return std::min(std::abs(value), limit);
}

// Halves rounding down, negatives included: 5 gives 2, -5 gives -3.
int halfDown(int v)
{
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

} // namespace

QPoint placementOrigin(QSize area, QSize window, std::optional<int> position, std::optional<int> xOffset,
                       std::optional<int> yOffset)
{
    const int W = area.width() - window.width();
    const int H = area.height() - window.height();
    const int x = xOffset.value_or(0);
    const int y = yOffset.value_or(0);

    int left = 0;
    int bottom = 0;
    // Codes 1 and 2 keep the window near the top-left and top-right, 3 centres it, and 4 and 5
    // keep it near the bottom-right and bottom-left, with the offsets counting in from those
    // sides. Example: area 800x600, window 200x100, code 1, offsets 10 and 20 give W=600 and
    // H=500, origin (10, 480), and top 600-480-100 = 20.
    switch (position.value_or(0)) {
    case 1:
        left = clip(x, W);
        bottom = H - clip(y, H);
        break;
    case 2:
        left = W - clip(x, W);
        bottom = H - clip(y, H);
        break;
    case 3:
        left = halfDown(W);
        bottom = halfDown(H);
        break;
    case 4:
        left = W - clip(x, W);
        bottom = clip(y, H);
        break;
    case 5:
        left = clip(x, W);
        bottom = clip(y, H);
        break;
    default:
        left = halfDown(W) + clip(x, W);
        // By default the window is centred plus the x offset, with its lower edge at six sevenths
        // of the free height, so H=500 gives 428; only a negative y moves it, and it moves it
        // down.
        bottom = H * 6 / 7 + (y < 0 ? y : 0);
        break;
    }
    // Too large for the area: pin the top-left corner rather than push the title bar out of reach.
    if (W < 0)
        left = 0;
    // With bottom = H the converted top comes out as 0.
    if (H < 0)
        bottom = H;
    return {left, bottom};
}

QPoint topLeftFromLowerLeft(QPoint lowerLeft, int areaHeight, int windowHeight)
{
    return {lowerLeft.x(), areaHeight - lowerLeft.y() - windowHeight};
}

QPoint QVMOVEWINDOW(QWidget *window, std::optional<int> position, std::optional<int> xOffset,
                    std::optional<int> yOffset)
{
    if (!window)
        return {};
    // An MDI child moves as its frame inside the MDI area's viewport.
    QWidget *moved = window;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()); sub && !window->isWindow())
        moved = sub;

    QSize area;
    QPoint areaTopLeft; // in the coordinates QWidget::move uses for `moved`
    QSize outer;
    if (!moved->isWindow()) {
        area = moved->parentWidget() ? moved->parentWidget()->contentsRect().size() : moved->size();
        areaTopLeft = moved->parentWidget() ? moved->parentWidget()->contentsRect().topLeft() : QPoint();
        outer = moved->size();
    } else if (QWidget *owner = moved->parentWidget()) {
        const QRect client = owner->contentsRect();
        area = client.size();
        areaTopLeft = owner->mapToGlobal(client.topLeft());
        outer = moved->frameGeometry().size();
    } else {
        area = FULLWINSIZE();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            areaTopLeft = screen->geometry().topLeft();
        outer = moved->frameGeometry().size();
    }

    const QPoint origin = placementOrigin(area, outer, position, xOffset, yOffset);
    moved->move(areaTopLeft + topLeftFromLowerLeft(origin, area.height(), outer.height()));
    return origin;
}

QSize FULLWINSIZE()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

} // namespace vexo
