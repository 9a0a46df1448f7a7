#pragma once

#include <QString>

class QWidget;

namespace vexo {

class DbfTable;

// Tells a reference table's first failed read (referenceUnreadText: the file, the record and the cause)
// in a box owned by `owner`; taken before the table is closed.
void tellUnreadTable(QWidget *owner, const DbfTable &table);
// What a reader says of a file it could not read whole (readWholeFile failed with `err`): "<name>
// okunamadı: " and the cause (readFailureCause).
QString unreadFileText(const QString &path, int err);

} // namespace vexo
