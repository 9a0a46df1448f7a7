#pragma once

namespace vexo {

// Every modal dialog of the program, however it ends (a button, Enter, Escape, a question answered
// on its way out, its own code), gives the keyboard back to the window that opened it: that window
// is made the active one again and the widget that had its focus gets it back. A desktop without a
// window manager (or one that does not pass the focus on) would otherwise leave no window with the
// focus, and keys would reach nothing until a menu was opened. Installed once on the application;
// calling it again changes nothing.
void installModalFocusReturn();

} // namespace vexo
