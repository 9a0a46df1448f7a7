/*
 * Wraps the POSIX calls that write, read and look at files so that each call is counted and a test
 * can make one chosen call fail once with a chosen errno. Writes and reads are repeated after
 * EINTR and after short transfers until every byte has gone or a real error stops them. Failures
 * become user-facing cause text: fixed words per errno, then the system's own message in
 * parentheses. Smaller helpers read a whole file under a size limit, sync a folder, make a folder
 * path level by level and sort rename errors.
 */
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

// A fault a test sets on the writes or the reads: every call is counted, and the one set fails once.
struct CallFault
{
    // Calls counted since the last set(); failing holds the number of the call that is to fail,
    // with 0 meaning none.
    std::atomic<qint64> calls{0};
    std::atomic<qint64> failing{0};
    std::atomic<int> error{0};

    // The count restarts, so nth counts only calls made after this; failing is stored last, so a
    // call that sees it set already finds error set.
    void set(qint64 nth, int err)
    {
        calls = 0;
        error = err;
        failing = nth;
    }

    // Counts the call, and answers whether it is the one a test set to fail (errno set then).
    bool failedOnPurpose()
    {
        const qint64 call = ++calls;
        qint64 nth = call;
        // Only the call whose number equals failing swaps it to 0, so exactly one call fails:
        // after set(3, EIO), calls 1 and 2 pass, call 3 fails with EIO, and call 4 passes.
        if (failing.load() == 0 || !failing.compare_exchange_strong(nth, 0))
            return false;
        errno = error.load();
        return true;
    }
};

CallFault g_writes;
CallFault g_reads;
CallFault g_looks;

// The words of a failure's cause (see writeFailureCause), of a read where `reading` is set.
QString failureCause(int err, bool reading)
{
    struct Known
    {
        int error;
        const char *words;
    };
    static const Known readWords[] = {
        {EACCES, "bu dosyayı okuma izniniz yok"},
        {EPERM, "bu dosyayı okuma izniniz yok"},
        {ENOENT, "dosya yok"},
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
    auto find = [err](const auto &table) {
        const auto found = std::find_if(std::begin(table), std::end(table), [err](const Known &k) { return k.error == err; });
        return found != std::end(table) ? found->words : nullptr;
    };
    // While reading, EACCES, EPERM and ENOENT take the read table's words; any other errno falls
    // through to the general table.
    const char *words = reading ? find(readWords) : nullptr;
    if (!words)
        words = find(known);
    // A cause without words of its own is still said in Turkish first, the system's text after it.
    return QString::fromUtf8(words ? words : "sistem hatası") + QStringLiteral(" (") + osError(err) + u')';
}

// Hands `size` bytes to `step` (one write at `pos`) until all went.
template <typename Step>
bool transferAll(const char *data, qint64 size, qint64 pos, Step step)
{
    while (size > 0) {
        const ssize_t n = step(data, size_t(size), off_t(pos));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 would loop forever, so it ends the transfer as a full disk
        // instead.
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

// One pread, taken again when a signal interrupts it.
qint64 readOnce(int fd, char *data, qint64 size, qint64 pos)
{
    for (;;) {
        const ssize_t n = ::pread(fd, data, size_t(size), off_t(pos));
        if (n >= 0 || errno != EINTR)
            return qint64(n);
    }
}

} // namespace

QString osError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString writeFailureCause(int err)
{
    return failureCause(err, false);
}

QString readFailureCause(int err)
{
    if (err == 0)
        return QStringLiteral("dosya beklenenden kısa");
    return failureCause(err, true);
}

void failWriteOnce(qint64 nth, int err)
{
    g_writes.set(nth, err);
}

qint64 writeCalls()
{
    return g_writes.calls.load();
}

void failReadOnce(qint64 nth, int err)
{
    g_reads.set(nth, err);
}

qint64 readCalls()
{
    return g_reads.calls.load();
}

void failLookOnce(qint64 nth, int err)
{
    g_looks.set(nth, err);
}

qint64 lookCalls()
{
    return g_looks.calls.load();
}

int lookAtName(const char *path, struct stat *st)
{
    // A planned failure returns -1 with errno set and never reaches the system call.
    if (g_looks.failedOnPurpose())
        return -1;
    return ::lstat(path, st);
}

int lookThrough(const char *path, struct stat *st)
{
    if (g_looks.failedOnPurpose())
        return -1;
    return ::stat(path, st);
}

ssize_t readLinkText(const char *path, char *text, size_t size)
{
    if (g_looks.failedOnPurpose())
        return -1;
    return ::readlink(path, text, size);
}

bool writeAll(int fd, const char *data, qint64 size)
{
    // The fault counts whole writeAll calls, not the write system calls made inside one.
    if (g_writes.failedOnPurpose())
        return false;
    return transferAll(data, size, 0, [fd](const char *bytes, size_t n, off_t) { return ::write(fd, bytes, n); });
}

bool pwriteAll(int fd, const char *data, qint64 size, qint64 pos)
{
    if (g_writes.failedOnPurpose())
        return false;
    return transferAll(data, size, pos,
                       [fd](const char *bytes, size_t n, off_t at) { return ::pwrite(fd, bytes, n, at); });
}

qint64 preadSome(int fd, char *data, qint64 size, qint64 pos)
{
    if (g_reads.failedOnPurpose())
        return -1;
    return readOnce(fd, data, size, pos);
}

bool preadAll(int fd, char *data, qint64 size, qint64 pos)
{
    if (g_reads.failedOnPurpose())
        return false;
    while (size > 0) {
        const qint64 n = readOnce(fd, data, size, pos);
        if (n <= 0) {
            // Errno 0 marks an end of file reached before all bytes came, which readFailureCause
            // turns into the short-file text.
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

bool readWholeFile(const QString &path, QByteArray *bytes, qint64 limit)
{
    bytes->clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray read;
    bool ok = true;
    for (;;) {
        const qsizetype at = read.size();
        // Reads in 64 KiB steps at the current size, with the limit checked after each step: a
        // 70000-byte file under a 100000 limit is read whole, while a 200000-byte one stops at
        // 131072 bytes with EFBIG.
        read.resize(at + (1 << 16));
        const qint64 n = preadSome(fd, read.data() + at, 1 << 16, at);
        if (n < 0) {
            ok = false;
            break;
        }
        read.resize(at + n);
        if (n == 0)
            break;
        if (read.size() > limit) {
            errno = EFBIG;
            ok = false;
            break;
        }
    }
    // Errno is kept across close, so the caller sees the failing read's error.
    const int err = errno;
    ::close(fd);
    errno = err;
    // bytes was cleared first, so a failure leaves it empty.
    if (ok)
        *bytes = read;
    return ok;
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
        // Stops at each slash and at the end: for "/a/b" the parts are "/a" and then "/a/b", and
        // the root itself is never looked at.
        if (end < native.size() && native.at(end) != '/')
            continue;
        const QByteArray part = native.left(end);
        struct stat st = {};
        // stat follows links, so a link to a folder counts as a folder; any other existing entry
        // fails with EEXIST and its path.
        if (::stat(part.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                continue;
            if (failed)
                *failed = QFile::decodeName(part);
            return EEXIST;
        }
        // EEXIST from mkdir counts as success, as when the folder appeared after the stat; folders
        // are made 0777 under the umask.
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            const int err = errno;
            if (failed)
                *failed = QFile::decodeName(part);
            return err;
        }
    }
    return 0;
}

bool renameFlagRefused(int err)
{
    // True only for EINVAL, ENOSYS, ENOTSUP and EOPNOTSUPP, the errnos that say a call or flag is
    // not supported.
    return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
}

} // namespace vexo
