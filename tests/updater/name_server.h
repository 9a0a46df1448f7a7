#pragma once
// A name server of the test's own, for the system's resolver as libcurl's look-up threads use it.
// The test's main thread, and all it starts from then on (the sessions' threads, libcurl's look-up
// threads, the servers and proxies the test starts), moves into a network and a mount namespace of
// its own: a loopback that is up and where nothing else listens, an /etc/resolv.conf naming
// 127.0.0.1 alone, and a /dev/shm of its own (squid keeps shared memory there under fixed names).
// There this object answers on 127.0.0.1:53: a name it was told is not found gets NXDOMAIN, a
// silent name never gets an answer, any other name 127.0.0.1 (and no IPv6 address). The resolver
// waits 30 s for an answer and asks twice: a look-up of a silent name lasts a minute, and its
// second question comes only after 30 s. The namespaces go back as they were when the object goes.
// Needs the superuser; whyNot() says why the server could not be made.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexo::test {

class PrivateNameServer
{
public:
    PrivateNameServer()
    {
        if (::geteuid() != 0) {
            m_whyNot = QStringLiteral("only the superuser may make a network namespace");
            return;
        }
        m_savedNet = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        m_savedMount = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        m_savedFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const QString resolv = m_dir.filePath(QStringLiteral("resolv.conf"));
        QFile conf(resolv);
        if (m_savedNet < 0 || m_savedMount < 0 || m_savedFolder < 0 || !m_dir.isValid()
            || !conf.open(QIODevice::WriteOnly)
            || conf.write("nameserver 127.0.0.1\noptions timeout:30 attempts:2\n") < 0 || !conf.flush()) {
            m_whyNot = QStringLiteral("the namespaces or the resolver's file could not be prepared");
            return;
        }
        conf.close();
        if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
            m_whyNot = QStringLiteral("no namespace of its own: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_moved = true;
        const QByteArray resolvPath = QFile::encodeName(resolv);
        const QByteArray empty = QFile::encodeName(m_dir.path());
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(resolvPath.constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0
            || ::mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") != 0
            // A name service cache would answer from the machine's own resolver.
            || (QDir(QStringLiteral("/run/nscd")).exists()
                && ::mount(empty.constData(), "/run/nscd", nullptr, MS_BIND, nullptr) != 0)
            || !loopbackUp()) {
            m_whyNot = QStringLiteral("the namespace could not be set up: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            m_whyNot = QStringLiteral("no name server on 127.0.0.1:53: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_thread = std::thread([this] { serve(); });
    }
    ~PrivateNameServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_moved) {
            // The sessions' threads share this thread's folders: it takes a copy of its own first,
            // which may then go back (and the folder it was in, which going back forgets).
            (void)::unshare(CLONE_FS);
            (void)::setns(m_savedMount, CLONE_NEWNS);
            (void)::setns(m_savedNet, CLONE_NEWNET);
            (void)::fchdir(m_savedFolder);
        }
        for (int fd : {m_savedNet, m_savedMount, m_savedFolder}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    PrivateNameServer(const PrivateNameServer &) = delete;
    PrivateNameServer &operator=(const PrivateNameServer &) = delete;

    // Empty when the server runs.
    const QString &whyNot() const { return m_whyNot; }
    void notFound(const QByteArray &name)
    {
        const std::lock_guard lock(m_mutex);
        m_notFound.insert(name.toLower());
    }
    void silent(const QByteArray &name)
    {
        const std::lock_guard lock(m_mutex);
        m_silent.insert(name.toLower());
    }
    // The questions asked for `name` so far (an IPv4 and an IPv6 address are two).
    int questions(const QByteArray &name) const
    {
        const std::lock_guard lock(m_mutex);
        return m_questions.value(name.toLower());
    }

private:
    static bool loopbackUp()
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
        request.ifr_flags = short(request.ifr_flags | IFF_UP | IFF_RUNNING);
        up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
        if (fd >= 0)
            ::close(fd);
        return up;
    }

    void serve()
    {
        while (!m_stop) {
            pollfd wait{m_socket, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            unsigned char query[512];
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t n = ::recvfrom(m_socket, query, sizeof query, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
            if (n > 12)
                answer(query, qsizetype(n), from);
        }
    }

    void answer(const unsigned char *query, qsizetype size, const sockaddr_in &to)
    {
        // The question: its name's labels, its type and class.
        QByteArray name;
        qsizetype at = 12;
        while (at < size && query[at] != 0) {
            const int length = query[at];
            if (at + 1 + length >= size)
                return;
            if (!name.isEmpty())
                name += '.';
            name += QByteArray(reinterpret_cast<const char *>(query + at + 1), length).toLower();
            at += 1 + length;
        }
        if (at + 5 > size)
            return;
        const qsizetype questionEnd = at + 5;
        const bool ipv4 = query[at + 1] == 0 && query[at + 2] == 1;
        bool notFound = false;
        {
            const std::lock_guard lock(m_mutex);
            ++m_questions[name];
            if (m_silent.contains(name))
                return;
            notFound = m_notFound.contains(name);
        }
        QByteArray reply(reinterpret_cast<const char *>(query), questionEnd);
        reply[2] = char(0x80 | (query[2] & 0x01)); // an answer, the recursion asked for as asked
        reply[3] = char(0x80 | (notFound ? 3 : 0)); // recursion available; NXDOMAIN or none
        reply[4] = 0;
        reply[5] = 1;
        reply[6] = 0;
        reply[7] = char(!notFound && ipv4 ? 1 : 0);
        for (int i = 8; i < 12; ++i)
            reply[i] = 0;
        if (!notFound && ipv4)
            reply += QByteArray::fromHex("c00c000100010000003c00047f000001"); // 127.0.0.1 for a minute
        (void)::sendto(m_socket, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                       sizeof to);
    }

    QTemporaryDir m_dir;
    QString m_whyNot;
    int m_savedNet = -1;
    int m_savedMount = -1;
    int m_savedFolder = -1;
    bool m_moved = false;
    int m_socket = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QSet<QByteArray> m_notFound;
    QSet<QByteArray> m_silent;
    QHash<QByteArray, int> m_questions;
};

} // namespace vexo::test
