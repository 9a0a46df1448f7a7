#include "platform/posix_io.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vexo {

namespace {

// Hands `size` bytes to `step` (one write at `pos`) until all went.
template <typename Step>
bool transferAll(const char *data, qint64 size, qint64 pos, Step step)
{
    while (size > 0) {
        const ssize_t n = step(data, size_t(size), off_t(pos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
        pos += n;
    }
    return true;
}

} // namespace

QString osError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool writeAll(int fd, const char *data, qint64 size)
{
    return transferAll(data, size, 0, [fd](const char *bytes, size_t n, off_t) { return ::write(fd, bytes, n); });
}

bool pwriteAll(int fd, const char *data, qint64 size, qint64 pos)
{
    return transferAll(data, size, pos,
                       [fd](const char *bytes, size_t n, off_t at) { return ::pwrite(fd, bytes, n, at); });
}

qint64 preadSome(int fd, char *data, qint64 size, qint64 pos)
{
    for (;;) {
        const ssize_t n = ::pread(fd, data, size_t(size), off_t(pos));
        if (n >= 0 || errno != EINTR)
            return qint64(n);
    }
}

bool preadAll(int fd, char *data, qint64 size, qint64 pos)
{
    while (size > 0) {
        const qint64 n = preadSome(fd, data, size, pos);
        if (n <= 0) {
            if (n == 0)
                errno = 0;
            return false;
        }
        data += n;
        size -= n;
        pos += n;
    }
    return true;
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    errno = err;
    return synced;
}

} // namespace vexo
