#include "refdb/read_failures.h"

#include "platform/dbf_table.h"
#include "platform/posix_io.h"
#include "problem/messages.h"

#include <QFileInfo>

namespace vexo {

QString unreadTableText(const DbfTable &table)
{
    const std::optional<DbfError> &failure = table.readError() ? table.readError() : table.status();
    return table.label() + QStringLiteral(" veri dosyası okunamadı! : ")
           + (failure ? failure->text() : QStringLiteral("tablonun tamamı okunamadı"));
}

void tellUnreadTable(QWidget *owner, const DbfTable &table)
{
    ERRMESS(owner, QString(), unreadTableText(table));
}

QString unreadFileText(const QString &path, int err)
{
    return QStringLiteral("%1 okunamadı: %2").arg(QFileInfo(path).fileName(), readFailureCause(err));
}

} // namespace vexo
