#pragma once

#include <QByteArray>
#include <QString>

#include <limits>

namespace vexo {

// The whole of a file the PDF writer reads (a width table, a picture): one of the program's own
// resources (a name beginning with ":") through Qt, any other file through the counted reads
// (readWholeFile), so that a read that fails is never taken as a shorter file. False with errno set
// when it cannot be read whole: EFBIG past `limit` bytes, ENOENT for a file that is not there.
bool readPdfInput(const QString &name, QByteArray *bytes, qint64 limit = std::numeric_limits<qint64>::max());

} // namespace vexo
