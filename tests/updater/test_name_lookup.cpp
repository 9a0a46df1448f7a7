// Names looked up by the system's resolver, against a name server of the test's own in a network of
// its own (name_server.h): a look-up that never ends holds neither the window nor the box of its
// time-out, and a name that is not found, the server's, a mirror's a redirect names, the proxy's, or
// one a proxy looks up in the program's place, is told naming it.
#include "file_bytes.h"
#include "loopback_server.h"
#include "name_server.h"
#include "scripted_messages.h"
#include "setup_fixtures.h"

#include "updater/ftp_win.h"
#include "updater/inet_session.h"
#include "updater/listing.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace vexo;
using vexo::test::LoopbackServer;

namespace {

const QString kSetup = QStringLiteral("VXO_Rir26-setup.exe");
const QString kAgent = QStringLiteral("VEXO FTP Alıcısı");
// How long the resolver waits for an answer before it asks again (name_server.h).
constexpr qint64 kResolverRetryMs = 30000;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QString firstLine(const QString &text)
{
    return text.section(QStringLiteral("\r\n"), 0, 0);
}

// `connectMs` for a connection; the low-speed time as short (a second at least): the watch would
// speak first were it to run during a look-up.
InetSession::Limits limitsOf(int connectMs)
{
    InetSession::Limits limits;
    limits.connectTimeoutMs = connectMs;
    limits.lowSpeedSeconds = qMax(1, connectMs / 1000);
    return limits;
}

class LookUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(m_local.isValid());
        if (!m_names.whyNot().isEmpty())
            GTEST_SKIP() << m_names.whyNot().toStdString();
        m_builtins.user = QStringLiteral("vexo");
        m_builtins.password = QStringLiteral("Gizli-Parola-93");
        m_builtins.setupDir = m_local.filePath(QStringLiteral("VXO-Setup"));
        m_builtins.progFile = m_local.filePath(QStringLiteral("prog/VEXO_Rir26"));
        m_builtins.setupFile = kSetup;
        m_builtins.pwdKey = QStringLiteral("jwz");
        ASSERT_TRUE(QDir().mkpath(m_local.filePath(QStringLiteral("prog"))));
    }

    // The window, its server `server` over HTTP or FTP, its sessions giving up a connection after
    // `connectMs`.
    std::unique_ptr<FTPWIN> window(const QString &server, bool http, int connectMs)
    {
        m_builtins.server = server;
        auto w = std::make_unique<FTPWIN>(
            nullptr, m_builtins,
            [connectMs](bool overHttp, const QString &agent, InetSession::StatusHook hook) {
                return makeInetSession(overHttp, agent, std::move(hook), limitsOf(connectMs));
            },
            m_local.filePath(QStringLiteral("prog")));
        w->useHttpBox()->setChecked(http);
        return w;
    }
    std::unique_ptr<InetSession> session(bool http, const QString &proxy = {}, int connectMs = 3000)
    {
        auto s = makeInetSession(http, kAgent, {}, limitsOf(connectMs));
        s->setProxy(proxy);
        return s;
    }
    // The hostile server, whose setup file's GET (and its HEAD where `head`) is redirected to `to`.
    std::unique_ptr<LoopbackServer> redirecting(const QString &to, bool head)
    {
        const QString reply = head ? QStringLiteral(R"({"redirect": "%1", "head": {"redirect": "%1"}})").arg(to)
                                   : QStringLiteral(R"({"redirect": "%1"})").arg(to);
        EXPECT_TRUE(writeFile(m_root.filePath(kSetup), vexo::test::programBytes(5000, 7)));
        EXPECT_TRUE(writeFile(m_root.filePath(kSetup + QStringLiteral(".reply")), reply.toUtf8()));
        return std::make_unique<LoopbackServer>(QStringLiteral("hostile"), m_root.path());
    }
    QString local() const { return m_local.filePath(kSetup); }
    // The window connecting over HTTP or FTP to a server whose name the name server never answers,
    // its sessions giving up a connection after `connectMs`, once FTPCONNECT returned. `onTick`
    // runs at every tick of the window's own timer (every 10 ms) once the name server was asked.
    std::unique_ptr<FTPWIN> connectToSilentName(const QByteArray &name, bool http, int connectMs,
                                                const std::function<void(FTPWIN &, QTimer &)> &onTick)
    {
        m_names.silent(name);
        auto w = window(QString::fromLatin1(name), http, connectMs);
        QTimer tick(w.get());
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (m_names.questions(name) > 0)
                onTick(*w, tick);
        });
        tick.start();
        w->FTPCONNECT();
        return w;
    }

    QTemporaryDir m_root;
    QTemporaryDir m_local;
    vexo::test::PrivateNameServer m_names;
    UpdaterBuiltins m_builtins;
};

} // namespace

// Closing the window while the server's name is being looked up, the name server silent, returns at
// once, over FTP and HTTP: the window's own timer ticks while the look-up lasts (it is that timer
// that closes the window, at its fifth tick after the name server was asked), and the close is back
// before the resolver asks again (after 30 s), let alone gives up (after a minute). No box: the user
// asked for the stop.
TEST_F(LookUpTest, ClosingTheWindowDuringALookUpReturnsAtOnce)
{
    for (const bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        const QByteArray name = http ? "sessiz-http.test" : "sessiz-ftp.test";
        vexo::test::ScriptedMessages messages;
        int ticks = 0;
        QElapsedTimer closed;
        const auto w = connectToSilentName(name, http, 600000, [&ticks, &closed](FTPWIN &window, QTimer &tick) {
            if (++ticks == 5) {
                tick.stop();
                closed.start();
                window.reject();
            }
        });
        EXPECT_EQ(ticks, 5);
        EXPECT_FALSE(w->connected());
        EXPECT_LE(m_names.questions(name), 2) << "the close waited for the resolver to ask again";
        ASSERT_TRUE(closed.isValid());
        // A far deadline, only to catch a close that waited for the resolver (30 s to its next
        // question): the close is back within half a second of the stop's patience by design.
        EXPECT_LT(closed.elapsed(), kResolverRetryMs) << "the close waited for the look-up";
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

// Closing the window during a download whose mirror's name is being looked up (a redirect of the
// setup file's GET names it, the name server silent) stops it at once the same way: the stop is
// asked for by the window's own timer, at its fifth tick after the name server was asked, and the
// call is back as stopped before the resolver asks again. The earlier copy stays.
TEST_F(LookUpTest, StoppingADownloadDuringAMirrorsLookUpReturnsAtOnce)
{
    const QByteArray name = "sessiz-ayna.test";
    m_names.silent(name);
    const auto hostile = redirecting(QStringLiteral("http://sessiz-ayna.test/") + kSetup, false);
    ASSERT_GT(hostile->port(), 0);
    auto s = session(true, {}, 600000);
    ASSERT_TRUE(s->ConnectRemote(hostile->address(), {}, {})) << s->ErrorMsg().toStdString();
    const QList<ListingEntry> listing = s->Directory(kSetup);
    ASSERT_EQ(listing.size(), 1) << s->ErrorMsg().toStdString();
    const QByteArray earlier = vexo::test::programBytes(1100, 9);
    ASSERT_TRUE(writeFile(local(), earlier));
    int ticks = 0;
    QElapsedTimer stopped;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (m_names.questions(name) == 0 || ++ticks < 5)
            return;
        tick.stop();
        stopped.start();
        s->abortCall();
    });
    tick.start();
    EXPECT_FALSE(s->getFile(kSetup, local(), expectedDownloadSize(listing, kSetup), {}));
    EXPECT_EQ(ticks, 5);
    ASSERT_TRUE(stopped.isValid());
    EXPECT_LT(stopped.elapsed(), kResolverRetryMs) << "the stop waited for the look-up"; // a far deadline, as above
    EXPECT_LE(m_names.questions(name), 2) << "the stop waited for the resolver to ask again";
    EXPECT_EQ(s->Error(), 42); // CURLE_ABORTED_BY_CALLBACK
    EXPECT_EQ(s->ErrorMsg().toStdString(), "Aktarım durduruldu");
    EXPECT_TRUE(vexo::test::readBytes(local()) == earlier);
}

// A look-up that never ends is given up at the connect time, and its box comes then, naming the
// server's name as not found: not once the resolver gave up (after a minute; it asks again after
// 30 s, which the box comes before). The window's timer ticks meanwhile.
TEST_F(LookUpTest, ALookUpThatNeverEndsIsToldAtTheConnectTime)
{
    for (const bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        const QByteArray name = http ? "sessiz-http.test" : "sessiz-ftp.test";
        vexo::test::ScriptedMessages messages;
        int ticks = 0;
        const auto w = connectToSilentName(name, http, 1000, [&ticks](FTPWIN &, QTimer &) { ++ticks; });
        EXPECT_GT(ticks, 0);
        EXPECT_FALSE(w->connected());
        EXPECT_LE(m_names.questions(name), 2) << "the box waited for the resolver to ask again";
        ASSERT_EQ(messages.shown().size(), 1);
        const QRegularExpression told(QRegularExpression::anchoredPattern(
            QStringLiteral("Sunucunun adı \\(%1\\) bulunamadı; adı ve internet bağlantınızı denetleyiniz\r\n"
                           "\\(Resolving timed out after \\d+ milliseconds\\)")
                .arg(QRegularExpression::escape(QString::fromLatin1(name)))));
        EXPECT_TRUE(told.match(messages.shown()[0].text).hasMatch()) << messages.shown()[0].text.toStdString();
    }
}

// A name the name server does not know, or does not answer for within the connect time, is told as
// a name not found, naming it, whichever machine it names: the server (FTP, HTTP), a mirror a
// redirect of the setup file's HEAD or GET names (never as a slow file: the watch does not run
// while a name is looked up), or the proxy. The earlier copy stays.
TEST_F(LookUpTest, ANameNotFoundIsToldNamingIt)
{
    m_names.notFound("yok.test");
    m_names.notFound("yok-proxy.test");
    m_names.silent("sessiz-ayna.test");
    m_names.silent("sessiz-proxy.test");
    const QString notFound = QStringLiteral("Sunucunun adı (%1) bulunamadı; adı ve internet bağlantınızı denetleyiniz");
    struct Case
    {
        const char *label;
        bool http;
        QString server;   // empty: the hostile server, redirecting
        QString mirror;   // where the redirect sends the setup file's requests
        bool head;        // the HEAD is redirected too
        QString proxy;
        QString words;    // the first line
    };
    const QList<Case> cases{
        {"FTP server", false, QStringLiteral("yok.test"), {}, false, {}, notFound.arg(u"yok.test")},
        {"HTTP server", true, QStringLiteral("yok.test"), {}, false, {}, notFound.arg(u"yok.test")},
        {"a mirror the GET is sent to", true, {}, QStringLiteral("http://yok.test:8080/") + kSetup, false, {},
         notFound.arg(u"yok.test")},
        {"a mirror the HEAD is sent to", true, {}, QStringLiteral("http://yok.test/") + kSetup, true, {},
         QStringLiteral("Dosya sunucuda aranamadı: ") + notFound.arg(u"yok.test")},
        {"a mirror whose name is never answered", true, {}, QStringLiteral("https://sessiz-ayna.test/") + kSetup, false,
         {}, notFound.arg(u"sessiz-ayna.test")},
        {"the proxy, FTP", false, QStringLiteral("127.0.0.1:21"), {}, false, QStringLiteral("http://yok-proxy.test:3128"),
         QStringLiteral("Proxy sunucusunun adı bulunamadı: http://yok-proxy.test:3128")},
        {"the proxy, HTTP", true, QStringLiteral("127.0.0.1"), {}, false, QStringLiteral("yok-proxy.test:3128"),
         QStringLiteral("Proxy sunucusunun adı bulunamadı: yok-proxy.test:3128")},
        {"the proxy, its name never answered", true, QStringLiteral("127.0.0.1"), {}, false,
         QStringLiteral("sessiz-proxy.test:3128"), QStringLiteral("Proxy sunucusunun adı bulunamadı: sessiz-proxy.test:3128")},
    };
    const QByteArray earlier = vexo::test::programBytes(1100, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<LoopbackServer> hostile;
        QString server = c.server;
        if (server.isEmpty()) {
            hostile = redirecting(c.mirror, c.head);
            ASSERT_GT(hostile->port(), 0);
            server = hostile->address();
        }
        auto s = session(c.http, c.proxy, 1000);
        QString told;
        if (!c.server.isEmpty()) {
            EXPECT_FALSE(s->ConnectRemote(server, QStringLiteral("vexo"), QStringLiteral("x")));
            told = s->ErrorMsg();
        } else {
            ASSERT_TRUE(s->ConnectRemote(server, {}, {})) << s->ErrorMsg().toStdString();
            ASSERT_TRUE(writeFile(local(), earlier));
            const QList<ListingEntry> listing = s->Directory(kSetup);
            if (c.head) {
                EXPECT_TRUE(listing.isEmpty());
            } else {
                ASSERT_EQ(listing.size(), 1);
                EXPECT_FALSE(s->getFile(kSetup, local(), expectedDownloadSize(listing, kSetup), {}));
            }
            told = s->ErrorMsg();
            EXPECT_TRUE(vexo::test::readBytes(local()) == earlier);
        }
        EXPECT_EQ(firstLine(told).toStdString(), c.words.toStdString()) << told.toStdString();
    }
}

// Behind a real proxy the proxy looks the server's name up in the program's place, and tells its
// failure as it tells any server it cannot reach (squid 5.7 with ERR_CANNOT_FORWARD or
// ERR_READ_ERROR, tinyproxy with a 500), naming no look-up: the program names the server as not
// reached (never the proxy, never a slow file), for FTP and for an HTTPS mirror, both through the
// proxy's tunnel, and over plain HTTP where the proxy says it (squid's page of its own).
TEST_F(LookUpTest, ANameAProxyDoesNotFindIsToldAsThatServerNotReached)
{
    m_names.notFound("yok.test");
    struct Case
    {
        const char *label;
        QString proxy;
        bool http;
        QString mirror; // where the hostile server redirects the setup file's GET; empty: the server
                        // itself is "yok.test"
        QString server; // the server named
    };
    const QString mirror = QStringLiteral("https://yok.test/") + kSetup;
    const QList<Case> cases{
        {"squid, FTP", QStringLiteral("squid"), false, {}, QStringLiteral("yok.test:21")},
        {"squid, HTTP", QStringLiteral("squid"), true, {}, QStringLiteral("yok.test:80")},
        {"squid, an HTTPS mirror", QStringLiteral("squid"), true, mirror, QStringLiteral("yok.test:443")},
        {"tinyproxy, FTP", QStringLiteral("tinyproxy"), false, {}, QStringLiteral("yok.test:21")},
        {"tinyproxy, an HTTPS mirror", QStringLiteral("tinyproxy"), true, mirror, QStringLiteral("yok.test:443")},
    };
    const QByteArray earlier = vexo::test::programBytes(1100, 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackServer proxy(c.proxy, {}, {QStringLiteral("--tunnel-port"), QStringLiteral("21")});
        if (!proxy.missing().isEmpty())
            GTEST_SKIP() << proxy.missing().toStdString() << " is not installed (tools/deps.sh installs it)";
        ASSERT_GT(proxy.port(), 0) << proxy.errors().toStdString();
        auto s = session(c.http, QStringLiteral("http://") + proxy.address());
        QString told;
        if (c.mirror.isEmpty()) {
            EXPECT_FALSE(s->ConnectRemote(QStringLiteral("yok.test"), QStringLiteral("vexo"), QStringLiteral("x")));
            told = s->ErrorMsg();
        } else {
            auto hostile = redirecting(c.mirror, false);
            ASSERT_GT(hostile->port(), 0);
            ASSERT_TRUE(s->ConnectRemote(hostile->address(), {}, {})) << s->ErrorMsg().toStdString();
            const QList<ListingEntry> listing = s->Directory(kSetup);
            ASSERT_EQ(listing.size(), 1) << s->ErrorMsg().toStdString();
            ASSERT_TRUE(writeFile(local(), earlier));
            EXPECT_FALSE(s->getFile(kSetup, local(), expectedDownloadSize(listing, kSetup), {}));
            told = s->ErrorMsg();
            EXPECT_TRUE(vexo::test::readBytes(local()) == earlier);
        }
        const QRegularExpression words(QRegularExpression::anchoredPattern(
            QStringLiteral("Sunucuya \\(%1\\) ulaşılamadı: proxy sunucusu sunucuya bağlanamadı \\(HTTP 5\\d\\d\\)")
                .arg(QRegularExpression::escape(c.server))));
        EXPECT_TRUE(words.match(firstLine(told)).hasMatch()) << told.toStdString();
    }
}
