#include "reports/pdf_input.h"

#include "platform/posix_io.h"

#include <QFile>

#include <cerrno>

namespace vexo {

bool readPdfInput(const QString &name, QByteArray *bytes, qint64 limit)
{
    if (!name.startsWith(u':'))
        return readWholeFile(name, bytes, limit);
    // A resource is compiled into the program: it is there whole or not at all.
    bytes->clear();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        errno = ENOENT;
        return false;
    }
    if (file.size() > limit) {
        errno = EFBIG;
        return false;
    }
    *bytes = file.readAll();
    return true;
}

} // namespace vexo
