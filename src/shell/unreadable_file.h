#pragma once

#include <QString>

namespace vexo {

// Renames a file the program cannot read (or a folder in a file's place) to "<file>.okunamadi", or
// "<file>.okunamadi-2", "-3", ... when that name is taken, never over anything, so that a new file
// can take its place and the old bytes stay for whoever wants them. The new path; empty when the file
// could not be renamed (errno tells why).
QString setAsideUnreadable(const QString &path);

} // namespace vexo
