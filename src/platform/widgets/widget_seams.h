#pragma once

namespace vexo {

// Installs the Qt Widgets side of the platform's seams: real message boxes and tones
// (`QtMessageSink`) and Qt's file choosers (`QtFileDialogs`). Every program that shows windows calls
// it once at start-up, after making its QApplication; without it boxes are unattended and choosers
// choose nothing. It also installs the state report of the end-to-end scripts (state_report.h),
// which says nothing unless VEXO_STATE_REPORT is set, and the window watch (window_watch.h), which
// shows a dialog or box the window manager leaves unmapped.
void installWidgetSeams();

} // namespace vexo
