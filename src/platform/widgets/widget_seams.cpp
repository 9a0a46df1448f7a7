#include "platform/widgets/widget_seams.h"

#include "platform/widgets/qt_file_dialogs.h"
#include "platform/widgets/qt_message_sink.h"

namespace vexo {

void installWidgetSeams()
{
    static QtMessageSink boxes;
    static QtFileDialogs choosers;
    setMessageSink(&boxes);
    setFileDialogs(&choosers);
}

} // namespace vexo
