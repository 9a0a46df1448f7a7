#pragma once

class QWidget;

namespace vexo {

// On an X11 desktop a window reaches the screen only when the window manager maps it: the program's
// request waits in the manager's queue. A manager far behind its queue (one seen re-grabbing its keys
// for each of hundreds of keyboard-map changes, half a minute) or hung leaves the window unmapped for
// as long; a modal box then blocks every other window of the program while nobody can see or answer it.
//
// The window watch gives the window manager kWindowManagerGraceMs to show each dialog, box or other
// modal window the program shows (not the main window, menus or tips). One still not on the screen
// then is put there by the program itself (`showWithoutWindowManager`): mapped past the window
// manager, on top, with the keyboard. It stays so until it is hidden; shown again, it goes through the
// window manager as before. Installed once by installWidgetSeams(); a second call changes nothing.
void installWindowWatch();

inline constexpr int kWindowManagerGraceMs = 2000;

// Maps the top-level `window` without the window manager (X11: override-redirect), raises it and gives
// it the keyboard. Answers false where the platform has no such road (it shows its windows itself).
bool showWithoutWindowManager(QWidget *window);

} // namespace vexo
