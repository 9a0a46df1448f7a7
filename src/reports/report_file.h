#pragma once

#include "problem/report_lines.h"

#include <QString>

class QWidget;

namespace vexo {

// The line and file primitives of text reports and the message of a failed write are in
// problem/report_lines.h.

// Writes a text report and makes it the last report. A failed write is told to the user and leaves
// the last report as it was.
bool RFILEANDTEXT(QWidget *owner, const QString &file, const QString &text);

} // namespace vexo
