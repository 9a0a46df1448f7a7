#include "shell/unreadable_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>

namespace vexo {

QString setAsideUnreadable(const QString &path)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n < 1000; ++n) {
        const QString aside = path + QStringLiteral(".okunamadi") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(aside).constData(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST)
            break;
    }
    return {};
}

bool readRefusedByDisk(const std::optional<DbfError> &failure)
{
    // A file that ends before its header's bytes is Read too, with no errno: that is the file's fault.
    return failure && failure->code == DbfErrorCode::Read && failure->errorNumber != 0;
}

} // namespace vexo
