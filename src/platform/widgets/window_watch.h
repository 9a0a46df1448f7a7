#pragma once

namespace vexo {

// On an X11 desktop a window reaches the screen only when the window manager maps it: the program's
// request waits in the manager's queue. A manager far behind its queue (one seen re-grabbing its keys
// for each of hundreds of keyboard-map changes, half a minute) or hung leaves the window unmapped for
// as long; a modal box then blocks every other window of the program while nobody can see or answer it.
//
// The window watch gives the window manager kWindowManagerGraceMs to show each dialog, box or other
// modal window the program shows (not the main window, menus or tips). One still not on the screen
// then, and not taken by the window manager either (framed, given a state: hidden with another
// desktop, minimized), is put there by the program itself: mapped past the window manager (X11:
// override-redirect), on top, with the keyboard; elsewhere the system shows its windows itself. A
// window the window manager took stays its own however long it keeps it off the screen. A dialog or
// box shown while a window the watch put on the screen is there goes past the window manager at
// once, above it with the keyboard (the window manager would stack it beneath). Each stays so until it is hidden; shown
// again, it goes through the window manager as before. Installed once by installWidgetSeams(); a
// second call changes nothing.
void installWindowWatch();

inline constexpr int kWindowManagerGraceMs = 2000;

} // namespace vexo
