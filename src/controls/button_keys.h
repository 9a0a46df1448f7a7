#pragma once

namespace vexo {

// Enter on a focused push or tool button presses it, as Space does, in every window of the program.
// Qt lets only an "auto default" button answer Enter, and the program's dialogs turn that off so
// that Enter in a field never presses a button nobody chose; without this a focused button ignored
// Enter. Installed once on the application; calling it again changes nothing.
void installButtonKeys();

} // namespace vexo
