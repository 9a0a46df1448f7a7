#pragma once

namespace vexo {

// Installs the Qt Widgets side of the platform's seams: real message boxes and tones
// (`QtMessageSink`) and Qt's file choosers (`QtFileDialogs`). Every program that shows windows calls
// it once at start-up, after making its QApplication; without it boxes are unattended and choosers
// choose nothing.
void installWidgetSeams();

} // namespace vexo
