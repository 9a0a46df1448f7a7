#pragma once

namespace vexo {

// On an X11 desktop a window reaches the screen only when the window manager maps it: the program's
// request waits in the manager's queue. A manager far behind its queue (one seen re-grabbing its keys
// for each of hundreds of keyboard-map changes, half a minute) or hung leaves the window unmapped for
// as long; a modal box then blocks every other window of the program while nobody can see or answer it.
//
// The window watch gives the window manager kWindowManagerGraceMs to show each dialog, box or other
// modal window the program shows (not the main window, menus or tips). One still not on the screen
// then is put there by the program itself: mapped past the window manager (X11: override-redirect),
// on top, with the keyboard; elsewhere the system shows its windows itself. It stays so until it is
// hidden; shown again, it goes through the window manager as before. Installed once by
// installWidgetSeams(); a second call changes nothing.
void installWindowWatch();

inline constexpr int kWindowManagerGraceMs = 2000;

} // namespace vexo
