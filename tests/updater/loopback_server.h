#pragma once
// A loopback FTP or HTTP server (tests/updater/loopback_server.py), a hostile HTTP server that sends
// files in the codings and framing a file beside each names (tests/updater/hostile_server.py,
// "hostile"), or a real one from Debian (tests/updater/real_server.py: "vsftpd", "squid",
// "tinyproxy", "lighttpd", "nginx", "apache2"), for the duration of a test: started on 127.0.0.1
// with a free port, ended by its process id.
#include "source_tree.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace vexo::test {

class LoopbackServer
{
public:
    // kind "ftp", "http", "silent", "proxy" or "hostile" (hand-written), or "vsftpd", "squid",
    // "tinyproxy", "lighttpd", "nginx" or "apache2" (real); `extra` adds options such as
    // "--no-mlsd", "--user" or "--coding".
    LoopbackServer(const QString &kind, const QString &root, const QStringList &extra = {})
    {
        const bool real = kind == u"vsftpd" || kind == u"squid" || kind == u"tinyproxy" || kind == u"lighttpd"
                          || kind == u"nginx" || kind == u"apache2";
        const QString script = real                ? QStringLiteral("/tests/updater/real_server.py")
                               : kind == u"hostile" ? QStringLiteral("/tests/updater/hostile_server.py")
                                                    : QStringLiteral("/tests/updater/loopback_server.py");
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        QStringList arguments{sourceTree() + script, kind};
        if (!root.isEmpty())
            arguments << QStringLiteral("--root") << root;
        m_process.setArguments(arguments + extra);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        QByteArray out;
        QDeadlineTimer deadline(30000);
        while (!out.contains('\n') && !deadline.hasExpired()) {
            if (!m_process.waitForReadyRead(200) && m_process.state() != QProcess::Running)
                break;
            out += m_process.readAllStandardOutput();
        }
        if (out.startsWith("PORT "))
            m_port = out.mid(5).trimmed().toInt();
        else if (out.startsWith("MISSING "))
            m_missing = QString::fromLocal8Bit(out.mid(8).trimmed());
    }
    ~LoopbackServer()
    {
        const qint64 pid = m_process.processId();
        if (pid > 0) {
            ::kill(pid_t(pid), SIGTERM);
            if (!m_process.waitForFinished(3000)) {
                ::kill(pid_t(pid), SIGKILL);
                m_process.waitForFinished(3000);
            }
        }
    }
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return m_port; }
    // The program a real server needs that is not installed; empty when it is.
    const QString &missing() const { return m_missing; }
    QString address() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
    int m_port = 0;
    QString m_missing;
};

// A TCP socket bound to a free port of 127.0.0.1, `flags` added to its type; *address gets the
// address, *fd the socket (-1 where none could be made). False where it could not be bound.
inline bool bindLoopback(int *fd, sockaddr_in *address, int flags = 0)
{
    *fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    *address = sockaddr_in{};
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof *address;
    return *fd >= 0 && ::bind(*fd, reinterpret_cast<sockaddr *>(address), length) == 0
           && ::getsockname(*fd, reinterpret_cast<sockaddr *>(address), &length) == 0;
}

// A port of 127.0.0.1 where nobody listens, for as long as it lives: a socket bound to it that never
// listens, so a connection is refused at once and no other program (a server another test starts
// meanwhile) can take the port. A port taken from a server that ended is free for anybody.
class ClosedPort
{
public:
    ClosedPort()
    {
        sockaddr_in address{};
        if (bindLoopback(&m_fd, &address))
            m_port = ntohs(address.sin_port);
    }
    ~ClosedPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A port on 127.0.0.1 that listens and never answers. `Full`: its queue of waiting connections is
// full (connections made here fill a queue of none, and nobody takes them), so the system drops the
// packets of every further attempt and a connection there never completes, as with a server behind
// a firewall that drops them. `Mute`: a connection is made, and then not a byte comes (an encrypted
// port whose encryption never begins).
class DeafPort
{
public:
    enum class Kind { Full, Mute };
    explicit DeafPort(Kind kind)
    {
        sockaddr_in address{};
        if (!bindLoopback(&m_fd, &address) || ::listen(m_fd, kind == Kind::Full ? 0 : 16) != 0)
            return;
        for (int i = 0; kind == Kind::Full && i < 3; ++i) {
            m_fillers[i] = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (m_fillers[i] < 0)
                return;
            // Taken into the queue, or under way with its packets dropped: either way the queue
            // stays full.
            (void)::connect(m_fillers[i], reinterpret_cast<sockaddr *>(&address), sizeof address);
        }
        m_port = ntohs(address.sin_port);
    }
    ~DeafPort()
    {
        for (int filler : m_fillers) {
            if (filler >= 0)
                ::close(filler);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DeafPort(const DeafPort &) = delete;
    DeafPort &operator=(const DeafPort &) = delete;

    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::array<int, 3> m_fillers{-1, -1, -1};
};

} // namespace vexo::test
