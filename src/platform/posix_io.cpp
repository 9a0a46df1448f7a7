#include "platform/posix_io.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {

namespace {

std::atomic<qint64> g_writeCalls{0};
std::atomic<qint64> g_failingWrite{0};
std::atomic<int> g_failingError{0};

// Counts the call, and answers whether it is the one a test set to fail (errno set then).
bool failedOnPurpose()
{
    const qint64 call = ++g_writeCalls;
    qint64 nth = call;
    if (g_failingWrite.load() == 0 || !g_failingWrite.compare_exchange_strong(nth, 0))
        return false;
    errno = g_failingError.load();
    return true;
}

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

QString writeFailureCause(int err)
{
    struct Known
    {
        int error;
        const char *words;
    };
    static const Known known[] = {
        {ENOSPC, "diskte yer kalmadı"},
        {EDQUOT, "disk kotası doldu"},
        {EROFS, "dosya sistemi salt okunur"},
        {EACCES, "bu klasöre ya da dosyaya yazma izniniz yok"},
        {EPERM, "bu klasöre ya da dosyaya yazma izniniz yok"},
        {EISDIR, "bu adda bir klasör var"},
        {ENOTDIR, "yoldaki bir ad klasör değil"},
        {EEXIST, "bu adda bir dosya var"},
        {ENOENT, "klasör yok"},
        {ENAMETOOLONG, "ad çok uzun"},
        {EFBIG, "dosya izin verilen boyu aşıyor"},
        {EIO, "disk okunamadı ya da yazılamadı"},
    };
    const auto found = std::find_if(std::begin(known), std::end(known), [err](const Known &k) { return k.error == err; });
    // A cause without words of its own is still said in Turkish first, the system's text after it.
    const char *words = found != std::end(known) ? found->words : "sistem hatası";
    return QString::fromUtf8(words) + QStringLiteral(" (") + osError(err) + u')';
}

void failWriteOnce(qint64 nth, int err)
{
    g_writeCalls = 0;
    g_failingError = err;
    g_failingWrite = nth;
}

qint64 writeCalls()
{
    return g_writeCalls.load();
}

bool writeAll(int fd, const char *data, qint64 size)
{
    if (failedOnPurpose())
        return false;
    return transferAll(data, size, 0, [fd](const char *bytes, size_t n, off_t) { return ::write(fd, bytes, n); });
}

bool pwriteAll(int fd, const char *data, qint64 size, qint64 pos)
{
    if (failedOnPurpose())
        return false;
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

int makeFolders(const QString &folder, QString *failed)
{
    const QByteArray native = QFile::encodeName(folder);
    // Every folder from the top down: the first that is missing and cannot be made names the fault.
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native.at(end) != '/')
            continue;
        const QByteArray part = native.left(end);
        struct stat st = {};
        if (::stat(part.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                continue;
            if (failed)
                *failed = QFile::decodeName(part);
            return EEXIST;
        }
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            const int err = errno;
            if (failed)
                *failed = QFile::decodeName(part);
            return err;
        }
    }
    return 0;
}

} // namespace vexo
