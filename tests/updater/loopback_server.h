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

// A port of 127.0.0.1 where nobody listens, for as long as it lives: a socket bound to it that never
// listens, so a connection is refused at once and no other program (a server another test starts
// meanwhile) can take the port. A port taken from a server that ended is free for anybody.
class ClosedPort
{
public:
    ClosedPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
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

} // namespace vexo::test
