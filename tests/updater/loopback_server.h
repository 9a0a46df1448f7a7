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
#include <sys/types.h>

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

} // namespace vexo::test
