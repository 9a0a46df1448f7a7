// Downloads on a simulated clock: an HTTP server in this process sends its reply at a rate of the
// simulated time, which moves only when the session waits for the network (and where a test holds
// the program back), so that the time rules of a slow download are met in a moment of real time.
#include "compressed_bytes.h"
#include "file_bytes.h"
#include "loopback_server.h"
#include "scripted_messages.h"

#include "updater/inet_session.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vexo;

namespace {

const QString kSetup = QStringLiteral("VXO_Rir26-setup.exe");

// An HTTP server on 127.0.0.1 in this process, pumped by hand. The setup file's GET gets its head at
// once and its body at `rate` bytes a second of the simulated time from the request on, the first
// `stopAfter` bytes only where that is not below 0 (the connection then stays open, silent); any
// other request a 404.
class PacedServer
{
public:
    PacedServer()
    {
        sockaddr_in address{};
        if (test::bindLoopback(&m_listener, &address, SOCK_NONBLOCK) && ::listen(m_listener, 8) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~PacedServer()
    {
        for (const Connection &c : m_connections)
            ::close(c.fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    PacedServer(const PacedServer &) = delete;
    PacedServer &operator=(const PacedServer &) = delete;

    int port() const { return m_port; }
    void serve(const QByteArray &body, const QByteArray &coding, int rate, qint64 stopAfter = -1)
    {
        m_body = body;
        m_coding = coding;
        m_rate = rate;
        m_stopAfter = stopAfter < 0 ? body.size() : qMin<qint64>(stopAfter, body.size());
    }

    // Takes new connections and requests, and sends what is due at `nowMs`.
    void pump(qint64 nowMs)
    {
        for (int fd; (fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
            // Each piece goes at once, as the time sends it, not held for the last one's ACK.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            Connection c;
            c.fd = fd;
            m_connections.push_back(c);
        }
        for (Connection &c : m_connections) {
            std::array<char, 4096> buffer{};
            for (ssize_t n; (n = ::recv(c.fd, buffer.data(), buffer.size(), 0)) > 0;)
                c.in.append(buffer.data(), qsizetype(n));
            for (qsizetype end; (end = c.in.indexOf("\r\n\r\n")) >= 0;) {
                const QByteArray request = c.in.left(end);
                c.in.remove(0, end + 4);
                answer(c, request, nowMs);
            }
            if (c.streaming) {
                const qint64 due = qMin(m_stopAfter, m_rate * (nowMs - c.from) / 1000);
                if (due > c.sent) {
                    c.out += m_body.mid(qsizetype(c.sent), qsizetype(due - c.sent));
                    c.sent = due;
                }
            }
            while (!c.out.isEmpty()) {
                const ssize_t n = ::send(c.fd, c.out.constData(), size_t(c.out.size()), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                c.out.remove(0, qsizetype(n));
            }
        }
    }

private:
    struct Connection
    {
        int fd = -1;
        QByteArray in;
        QByteArray out;
        bool streaming = false;
        qint64 from = 0;
        qint64 sent = 0;
    };

    void answer(Connection &c, const QByteArray &request, qint64 nowMs)
    {
        if (!request.startsWith("GET /" + kSetup.toUtf8() + ' ')) {
            c.out += "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            return;
        }
        c.out += "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (m_coding != "identity")
            c.out += "Content-Encoding: " + m_coding + "\r\n";
        c.out += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n";
        c.streaming = true;
        c.from = nowMs;
        c.sent = 0;
    }

    int m_listener = -1;
    int m_port = 0;
    std::vector<Connection> m_connections;
    QByteArray m_body;
    QByteArray m_coding;
    qint64 m_rate = 0;
    qint64 m_stopAfter = 0;
};

// The simulated time: every wait for the network moves it by a step, and the server sends what is
// due. Every reading of the clock and every wait is a moment; at the moment `holdAt` (from 1) the
// machine holds the program back for `holdMs`, the server sending meanwhile as before. On a machine
// whose every turn takes time (`turnMs`), each reading moves the time on by that much too.
class HeldClock : public test::ManualClock
{
public:
    explicit HeldClock(PacedServer &server) : m_server(server) {}

    qint64 monotonicMs() const override
    {
        m_self->moment();
        return ManualClock::monotonicMs();
    }
    void wait()
    {
        moment();
        m_server.pump(ManualClock::monotonicMs());
        advance(kStepMs);
        m_server.pump(ManualClock::monotonicMs());
    }
    void holdAt(int moment, qint64 holdMs)
    {
        m_moments = 0;
        m_holdAt = moment;
        m_holdMs = holdMs;
    }
    int moments() const { return m_moments; }
    void setTurnMs(qint64 turnMs) { m_turnMs = turnMs; }
    // The simulated time, read without it being a moment.
    qint64 timeMs() const { return ManualClock::monotonicMs(); }

    static constexpr qint64 kStepMs = 250;

private:
    void moment()
    {
        if (m_turnMs > 0)
            advance(m_turnMs);
        if (++m_moments != m_holdAt)
            return;
        m_server.pump(ManualClock::monotonicMs());
        advance(m_holdMs);
        m_server.pump(ManualClock::monotonicMs());
    }

    PacedServer &m_server;
    HeldClock *m_self = this;
    int m_moments = 0;
    int m_holdAt = 0;
    qint64 m_holdMs = 0;
    qint64 m_turnMs = 0;
};

class HeldDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        ASSERT_GT(m_server.port(), 0);
    }
    // A session whose waits move the simulated clock; low-speed time 2 s at 512 bytes a second.
    std::unique_ptr<InetSession> connected(InetSession::Limits limits = {})
    {
        limits.connectTimeoutMs = 3000;
        limits.lowSpeedSeconds = 2;
        limits.networkWait = [this] { m_clock.wait(); };
        auto s = makeInetSession(true, QStringLiteral("VEXO FTP Alıcısı"), {}, limits);
        EXPECT_TRUE(s->ConnectRemote(QStringLiteral("127.0.0.1:%1").arg(m_server.port()), {}, {}))
            << s->ErrorMsg().toStdString();
        return s;
    }
    QString local() const { return m_local.filePath(kSetup); }

    QTemporaryDir m_local;
    PacedServer m_server;
    HeldClock m_clock{m_server};
};

} // namespace

// A setup that comes at a legal rate (600 bytes a second, above the 512 of the low-speed rule) is
// taken whole whenever and however long the machine holds the program back: a hold of 20 s (ten
// low-speed times) at every moment of the download, plain and in every coding. The bytes that came
// are counted, undone, before the watch judges; the body's end is no stall; and the time the program
// was held counts for no more than a turn the server had, whatever the server sent meanwhile.
TEST_F(HeldDownload, ASetupAtALegalRateIsNeverToldSlowHoweverTheProgramIsHeldBack)
{
    const QByteArray program = vexo::test::narrowBytes(12000, 31, 6);
    for (const QByteArray coding : {"identity", "gzip", "deflate", "zstd", "br"}) {
        SCOPED_TRACE(coding.toStdString());
        const QByteArray body = coding == "identity" ? program : vexo::test::compressed(coding, program);
        m_server.serve(body, coding, 600);
        auto s = connected();
        // The moments of a download without a hold; a hold at any of them, or after them all.
        m_clock.holdAt(0, 0);
        ASSERT_TRUE(s->getFile(kSetup, local(), kUnknownSize, {})) << s->ErrorMsg().toStdString();
        const int moments = m_clock.moments();
        ASSERT_GT(moments, body.size() / 600 * 1000 / HeldClock::kStepMs);
        QStringList refused; // "moment: the box's words"
        for (int at = 1; at <= moments + 1; ++at) {
            QFile::remove(local());
            m_clock.holdAt(at, 20000);
            if (!s->getFile(kSetup, local(), kUnknownSize, {}))
                refused << QStringLiteral("%1: %2").arg(at).arg(s->ErrorMsg());
            else
                EXPECT_TRUE(vexo::test::readBytes(local()) == program) << "held at moment " << at;
        }
        EXPECT_TRUE(refused.isEmpty()) << refused.size() << " of " << moments + 1 << " refused, the first "
                                       << refused.first().toStdString();
        QFile::remove(local());
    }
}

// Bytes that unfold to nothing but take long to undo: a zstd stream of a zstd stream of about 100 GB
// of empty gzip members ("gzip, zstd, zstd"), a few kilobytes on the wire that the decoder would
// undo for as long as it takes to reach the limit of what a stack may unfold to. On a machine whose
// every turn takes a millisecond, the watch judges what the undoing has made so far as it goes: the
// download is given up as filler (its words), within the idle time and one grace at the low-speed
// rate of the request, and the earlier copy stays.
TEST_F(HeldDownload, BytesThatTakeLongToUnfoldToNothingAreStoppedAsFiller)
{
    const QByteArray member = vexo::test::compressed("gzip", QByteArray()); // decodes to no byte
    const QByteArray frame = vexo::test::compressed("zstd", member.repeated(64 * 1024)); // 1.25 MiB of members
    const QByteArray inner = frame.repeated(80 * 1024);                                  // 100 GiB of members
    const QByteArray body = vexo::test::compressed("zstd", inner);
    ASSERT_FALSE(member.isEmpty());
    ASSERT_FALSE(body.isEmpty());
    m_server.serve(body, "gzip, zstd, zstd", 600);
    const QByteArray earlier = vexo::test::narrowBytes(1100, 3, 6);
    QFile earlierCopy(local());
    ASSERT_TRUE(earlierCopy.open(QIODevice::WriteOnly) && earlierCopy.write(earlier) == earlier.size() && earlierCopy.flush());
    earlierCopy.close();
    InetSession::Limits limits;
    limits.unknownSizeCeiling = 16 * 1024 * 1024; // what a stack may unfold to: 21 MB, reached long after the idle time
    auto s = connected(limits);
    m_clock.holdAt(0, 0);
    m_clock.setTurnMs(1);
    const qint64 from = m_clock.timeMs();
    EXPECT_FALSE(s->getFile(kSetup, local(), kUnknownSize, {}));
    const qint64 took = m_clock.timeMs() - from;
    // The idle time, and one grace (a zstd block's stretch, the longest of these codings) at 512
    // bytes a second.
    const qint64 bound = 2000 + (128 * 1024 + 3 + 18 + 4 + 1024) * 1000 / 512;
    const QRegularExpression filler(QStringLiteral("^Sunucu (\\d+) saniye boyunca sıkıştırılmış veri gönderdi \\((\\d+) bayt\\), "
                                                   "ama açılınca dosyanın tek baytı çıkmadı; indirme durduruldu$"));
    const QRegularExpressionMatch told = filler.match(s->ErrorMsg());
    ASSERT_TRUE(told.hasMatch()) << s->ErrorMsg().toStdString();
    EXPECT_LE(told.captured(1).toLongLong() * 1000, bound);
    EXPECT_GT(told.captured(2).toLongLong(), 0);
    EXPECT_LE(took, bound) << "on the simulated clock";
    EXPECT_TRUE(vexo::test::readBytes(local()) == earlier);
}
