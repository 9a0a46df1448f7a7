#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace vexo::test {

// Counts the times any process opens one file of a folder (inotify). A lock taker opens its file on
// each try, so the count tells whether a lock was taken at the first try or waited for, without a
// clock. The kernel queues each open as it happens: after a call returns, its opens are counted. The
// closes are watched too: the kernel merges an event into an unread one just like it, and a close
// between two opens keeps them apart.
class FileOpens
{
public:
    FileOpens(const QString &folder, const QString &name)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_name(QFile::encodeName(name))
    {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileOpens()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileOpens(const FileOpens &) = delete;
    FileOpens &operator=(const FileOpens &) = delete;

    bool isWatching() const { return m_fd >= 0; }

    // The opens of the file since the watch began or since the last call; -1 when the kernel's queue
    // overflowed (some were lost).
    int take()
    {
        int count = 0;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return count;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW)
                    count = -1;
                else if (count >= 0 && (event->mask & IN_OPEN) && event->len > 0
                         && QByteArray(event->name) == m_name)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    QByteArray m_name;
};

} // namespace vexo::test
