/*
 * Turns read failures into messages for the user: a reference table's failed read shown in an
 * error box, or a file's name with the cause.
 */
#include "refdb/read_failures.h"

#include "platform/dbf_table.h"
#include "platform/posix_io.h"
#include "problem/messages.h"
#include "problem/reference_tables.h"

#include <QFileInfo>

namespace vexo {

void tellUnreadTable(QWidget *owner, const DbfTable &table)
{
    ERRMESS(owner, QString(), referenceUnreadText(table));
}

QString unreadFileText(const QString &path, int err)
{
    return QStringLiteral("%1 okunamadı: %2").arg(QFileInfo(path).fileName(), readFailureCause(err));
}

} // namespace vexo
