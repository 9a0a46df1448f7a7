/*
 * Points the platform's message and file-chooser seams at the Qt Widgets implementations, then
 * installs the state report and the window watch.
 */
#include "platform/widgets/widget_seams.h"

#include "platform/widgets/qt_file_dialogs.h"
#include "platform/widgets/qt_message_sink.h"
#include "platform/widgets/state_report.h"
#include "platform/widgets/window_watch.h"

namespace vexo {

void installWidgetSeams()
{
    // These are statics, so the seams keep pointing at objects that last until the program ends.
    static QtMessageSink boxes;
    static QtFileDialogs choosers;
    setMessageSink(&boxes);
    setFileDialogs(&choosers);
    installStateReport();
    installWindowWatch();
}

} // namespace vexo
