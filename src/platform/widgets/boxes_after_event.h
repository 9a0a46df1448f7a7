#pragma once

namespace vexo {

// A box opened in the middle of an input event (a mouse press that moves the focus, a key the cell
// editor's delegate is handling, the focus leaving for another window) may never reach the screen:
// its nested loop runs while the press, the focus change or the editor's commit is half done, and on
// a desktop with a window manager the box can stay unmapped while it blocks every other window.
//
// While a BoxesAfterEvent lives, a box that asks nothing (OK alone) is not opened there and then: it
// is answered OK at once and opened through the message seam once the program is back in its event
// loop, after the event being handled has finished. Boxes held so open one after the other, in the
// order they were asked for; a box whose owner has gone opens without one. A question opens at once
// (its answer is needed now), and so do tones. Scopes nest; the last one to end puts the message
// seam back as it was.
class BoxesAfterEvent
{
public:
    BoxesAfterEvent();
    ~BoxesAfterEvent();
    BoxesAfterEvent(const BoxesAfterEvent &) = delete;
    BoxesAfterEvent &operator=(const BoxesAfterEvent &) = delete;
};

} // namespace vexo
