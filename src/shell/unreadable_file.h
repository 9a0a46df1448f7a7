#pragma once

#include "platform/dbf_table.h"

#include <QString>

#include <optional>

namespace vexo {

// Renames a file the program cannot read (or a folder in a file's place) to "<file>.okunamadi", or
// "<file>.okunamadi-2", "-3", ... when that name is taken, never over anything, so that a new file
// can take its place and the old bytes stay for whoever wants them. The new path; empty when the file
// could not be renamed (errno tells why).
QString setAsideUnreadable(const QString &path);

// Whether a table failed because the disk refused a read (an input/output error of a USB stick or a
// network share, say): that says nothing of the file, which may read at the next try, so it is told
// and left where it is, never set aside as a file the program cannot read.
bool readRefusedByDisk(const std::optional<DbfError> &failure);

} // namespace vexo
