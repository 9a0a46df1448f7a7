#include "platform/file_lock.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vexo {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Whether the name still names the file open on the descriptor.
bool namesFile(int fd, const QByteArray &path)
{
    struct stat open = {};
    struct stat named = {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(FileLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
    , m_path(std::move(other.m_path))
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_path = std::move(other.m_path);
    }
    return *this;
}

FileLock::~FileLock()
{
    release();
}

FileLock::Outcome FileLock::take(const QString &path, int waitMs)
{
    release();
    m_error = 0;
    const QByteArray native = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            m_error = errno;
            return Outcome::Failed;
        }
        // A file someone else made (in a folder others may write) could be held by them for ever.
        struct stat st = {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            m_error = S_ISREG(st.st_mode) ? EPERM : EINVAL;
            ::close(fd);
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
            ::close(fd);
            if (std::chrono::steady_clock::now() >= deadline)
                return Outcome::Held;
            std::this_thread::sleep_for(kPollInterval);
            continue;
        }
        // A holder that removed the file as it let go leaves this descriptor on a nameless file:
        // the lock is on the file the name gives now.
        if (!namesFile(fd, native)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_path = native;
        return Outcome::Taken;
    }
}

void FileLock::release(bool removeFile)
{
    if (m_fd < 0)
        return;
    if (removeFile && namesFile(m_fd, m_path))
        ::unlink(m_path.constData());
    // Closing lets the lock go; no LOCK_UN, which in a forked child would let its parent's lock go too.
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

} // namespace vexo
