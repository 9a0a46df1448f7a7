#pragma once

namespace vexo {

// What a script driving the program from outside cannot see: with VEXO_STATE_REPORT set in the
// environment, the program writes one line to its error output for each thing below, and nothing
// without it (the end-to-end scripts set it and wait for these lines).
//   state: shown menu "TITLE"        a menu popped up (its title as built, with its '&')
//   state: hidden menu "TITLE"       it closed
//   state: shown subwindow "TITLE"   an editor or pad opened in the main window (hidden: it closed)
//   state: shown window "TITLE"      a window of its own (a dialog, a box; hidden: it closed)
//   state: settled                   the program took the mark key (XF86Launch1, which it then
//                                    drops) and, after it, all the work that the input before it
//                                    had queued: what came before the mark has been handled and
//                                    painted
// Installed once by installWidgetSeams(); a second call changes nothing.
void installStateReport();

} // namespace vexo
