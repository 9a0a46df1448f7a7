#pragma once

#include <QString>

class QWidget;

namespace vexo {

class DbfTable;

// What a reader of a reference table says when it could not read the table whole (a read the system
// refused, a record that is no record): "<file> veri dosyası okunamadı! : " and the table's first
// failed read, which names the file, the record and the cause. Taken before the table is closed.
QString unreadTableText(const DbfTable &table);
// Tells it in a box owned by `owner`.
void tellUnreadTable(QWidget *owner, const DbfTable &table);
// What a reader says of a file it could not read whole (readWholeFile failed with `err`): "<name>
// okunamadı: " and the cause (readFailureCause).
QString unreadFileText(const QString &path, int err);

} // namespace vexo
