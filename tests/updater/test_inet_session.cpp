// The FTP and HTTP sessions against loopback servers started here: connecting, listing, safe
// downloads, uploads, remote commands, proxies from the environment, and no password anywhere.
#include "loopback_server.h"
#include "process_helpers.h"
#include "real_servers.h"
#include "scripted_messages.h"
#include "setup_fixtures.h"

#include "platform/own_temp_files.h"
#include "updater/inet_session.h"
#include "updater/listing.h"
#include "updater/session_status.h"
#include "updater/transfers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vexo;
using vexo::test::ClosedPort;
using vexo::test::LoopbackServer;

namespace {

const QString kUser = QStringLiteral("vexo");
const QString kPassword = QStringLiteral("Gizli-Parola-93");
const QString kSetup = QStringLiteral("VXO_Rir26-setup.exe");
const QString kAgent = QStringLiteral("VEXO FTP Alıcısı");

// Bytes a setup program may be: from 352 on, a Windows program's headers and random bytes.
QByteArray bytesOf(qint64 n, quint32 seed)
{
    return vexo::test::programBytes(n, seed);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

QStringList folderNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

InetSession::Limits fastLimits()
{
    InetSession::Limits l;
    l.connectTimeoutMs = 3000;
    l.lowSpeedSeconds = 1;
    return l;
}

// Everything a session said, as the status line would show it.
struct StatusLog
{
    QList<int> stages;
    QStringList texts;
    InetSession::StatusHook hook()
    {
        return [this](int s) {
            stages << s;
            if (auto t = sessionStatusText(s))
                texts << *t;
        };
    }
};

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(m_local.isValid());
    }

    QString remote(const QString &name) const { return m_root.filePath(name); }
    QString local(const QString &name) const { return m_local.filePath(name); }

    std::unique_ptr<InetSession> session(bool http, const InetSession::Limits &limits = fastLimits())
    {
        auto s = makeInetSession(http, kAgent, m_log.hook(), limits);
        s->setProxy(QString());
        return s;
    }
    std::unique_ptr<InetSession> connected(LoopbackServer &server, bool http)
    {
        auto s = session(http);
        EXPECT_TRUE(s->ConnectRemote(server.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
        return s;
    }
    QStringList ftpArgs() const { return {QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword}; }
    // `s` connects to `redirecting`, finds the setup file `name` there and fails to download it
    // where the redirect of its GET sends it, the earlier copy `earlier` staying.
    void failRedirectedDownload(InetSession &s, const LoopbackServer &redirecting, const QString &name,
                                const QByteArray &earlier)
    {
        ASSERT_TRUE(s.ConnectRemote(redirecting.address(), kUser, kPassword)) << s.ErrorMsg().toStdString();
        const QList<ListingEntry> listing = s.Directory(name);
        ASSERT_EQ(listing.size(), 1) << s.ErrorMsg().toStdString();
        ASSERT_TRUE(writeFile(local(name), earlier));
        EXPECT_FALSE(s.getFile(name, local(name), expectedDownloadSize(listing, name), {}));
        EXPECT_EQ(readFile(local(name)), earlier);
    }

    // No status text, error text or box holds the password.
    void expectNoPassword(const InetSession &s, const vexo::test::ScriptedMessages *boxes = nullptr) const
    {
        for (const QString &t : m_log.texts)
            EXPECT_FALSE(t.contains(kPassword));
        EXPECT_FALSE(s.ErrorMsg().contains(kPassword));
        if (boxes) {
            for (const MessageRequest &r : boxes->shown()) {
                EXPECT_FALSE(r.text.contains(kPassword));
                EXPECT_FALSE(r.caption.contains(kPassword));
            }
        }
    }

    QTemporaryDir m_root;
    QTemporaryDir m_local;
    StatusLog m_log;
};

// ---------------------------------------------------------------------------------------------
// Connecting

TEST_F(SessionTest, FtpConnectsWithTheRightPasswordAndPassesTheStagesInOrder)
{
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, false);
    EXPECT_FALSE(s->isHttp());
    EXPECT_EQ(s->Error(), 0);
    EXPECT_EQ(s->GetCurDir(), QStringLiteral("/"));
    ASSERT_FALSE(m_log.stages.isEmpty());
    EXPECT_EQ(m_log.stages.first(), StageResolving);
    EXPECT_TRUE(m_log.stages.contains(StageConnecting));
    EXPECT_TRUE(m_log.stages.contains(StageConnected));
    EXPECT_EQ(m_log.stages.last(), StageComplete);
    s->CloseRemote();
    EXPECT_EQ(m_log.stages.last(), StageClosed);
    EXPECT_EQ(s->GetCurDir(), QString());
    expectNoPassword(*s);
}

TEST_F(SessionTest, FtpWrongPasswordFailsWithAnErrorBoxThatHoldsNoPassword)
{
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    vexo::test::ScriptedMessages boxes;
    auto s = session(false);
    const QString wrong = kPassword + QStringLiteral("x");
    EXPECT_FALSE(s->ConnectRemote(server.address(), kUser, wrong));
    EXPECT_GT(s->Error(), 0);
    EXPECT_FALSE(s->ErrorMsg().isEmpty());
    EXPECT_EQ(s->GetCurDir(), QString());
    EXPECT_EQ(RAISEFTPERROR(s.get()), s->Error());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("FTP hatası ") + QString::number(s->Error()));
    EXPECT_EQ(boxes.shown()[0].text, s->ErrorMsg());
    EXPECT_EQ(boxes.shown()[0].style, unsigned(MB_OK));
    for (const MessageRequest &r : boxes.shown())
        EXPECT_FALSE(r.text.contains(wrong));
    expectNoPassword(*s, &boxes);
    // A later operation on the unconnected session fails without reaching anything.
    EXPECT_TRUE(s->Directory(QStringLiteral("*.*")).isEmpty());
    EXPECT_GT(s->Error(), 0);
}

TEST_F(SessionTest, RaiseFtpErrorShowsNothingWithoutASessionOrAnError)
{
    vexo::test::ScriptedMessages boxes;
    EXPECT_EQ(RAISEFTPERROR(nullptr), 0);
    auto s = session(false);
    EXPECT_EQ(RAISEFTPERROR(s.get()), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SessionTest, ServerTextsThatAreNotAHostAndPortAreRefusedBeforeAnyRequest)
{
    for (const QString &server : {QStringLiteral(""), QStringLiteral("   "), QStringLiteral("host/path"),
                                  QStringLiteral("user:pw@127.0.0.1"), QStringLiteral("127.0.0.1:99999"),
                                  QStringLiteral("host\r\nQUIT")}) {
        SCOPED_TRACE(server.toStdString());
        for (bool http : {false, true}) {
            auto s = session(http);
            EXPECT_FALSE(s->ConnectRemote(server, kUser, kPassword));
            EXPECT_GT(s->Error(), 0);
            EXPECT_TRUE(m_log.stages.isEmpty());
        }
    }
}

TEST_F(SessionTest, NoServerListeningFailsWithAnError)
{
    const ClosedPort closed;
    const int deadPort = closed.port();
    ASSERT_GT(deadPort, 0);
    for (bool http : {false, true}) {
        auto s = session(http);
        EXPECT_FALSE(s->ConnectRemote(QStringLiteral("127.0.0.1:") + QString::number(deadPort), kUser, kPassword));
        EXPECT_EQ(s->Error(), 7); // could not connect
    }
}

// A failure's text is a Turkish sentence with libcurl's message on the line after it, and ends with
// that message: no zero bytes, blanks or boxes after it.
TEST_F(SessionTest, ErrorTextsAreTheMessageAndNothingAfterIt)
{
    const ClosedPort closed;
    const int deadPort = closed.port();
    ASSERT_GT(deadPort, 0);
    const QString dead = QStringLiteral("127.0.0.1:") + QString::number(deadPort);
    ASSERT_TRUE(writeFile(remote(QStringLiteral("cut.exe")), bytesOf(6000, 11)));
    LoopbackServer ftp(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    LoopbackServer http(QStringLiteral("http"), m_root.path());
    LoopbackServer silent(QStringLiteral("silent"), m_root.path());
    ASSERT_GT(ftp.port(), 0);
    ASSERT_GT(http.port(), 0);
    ASSERT_GT(silent.port(), 0);

    enum Action { Connect, WrongPassword, CutDownload };
    struct Case
    {
        const char *label;
        bool http;
        QString server;
        Action action;
        int number;
        QString text; // the whole text, as a pattern
    };
    const QString noServer = QStringLiteral("Sunucuya bağlanılamadı\r\n\\(Failed to connect to 127\\.0\\.0\\.1 port %1 "
                                            "after \\d+ ms: Couldn't connect to server\\)")
                                 .arg(deadPort);
    // Whichever of libcurl's clocks or the session's own idle clock runs out first.
    const QString timeOut = QStringLiteral("Sunucu zamanında cevap vermedi; bağlantı zaman aşımına uğradı\r\n"
                                           "\\((server response timeout|Timeout was reached|Operation too slow\\. "
                                           "Less than 512 bytes/sec transferred the last 1 seconds)\\)");
    const QString cut = QStringLiteral("Sunucu aktarımı yarıda kesti; dosya eksik geldi\r\n"
                                       "\\(transfer closed with 3000 bytes remaining to read\\)");
    const QList<Case> cases{
        {"FTP, no server", false, dead, Connect, 7, noServer},
        {"HTTP, no server", true, dead, Connect, 7, noServer},
        {"FTP, refused login", false, ftp.address(), WrongPassword, 67,
         QStringLiteral("Sunucu kullanıcı adını ya da şifreyi kabul etmedi\r\n\\(Access denied: 530\\)")},
        {"FTP, time-out", false, silent.address(), Connect, 28, timeOut},
        {"HTTP, time-out", true, silent.address(), Connect, 28, timeOut},
        // FTP holds the stream to the size itself, so libcurl sees the server's refusal of the end.
        {"FTP, cut transfer", false, ftp.address(), CutDownload, 18,
         QStringLiteral("Sunucu aktarımı yarıda kesti; dosya eksik geldi\r\n"
                        "\\(server did not report OK, got 426\\)")},
        {"HTTP, cut transfer", true, http.address(), CutDownload, 18, cut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The server answers a refused login only after a pause of its own.
        InetSession::Limits limits = fastLimits();
        if (c.action == WrongPassword)
            limits = InetSession::Limits{};
        auto s = makeInetSession(c.http, kAgent, m_log.hook(), limits);
        s->setProxy(QString());
        switch (c.action) {
        case Connect:
            EXPECT_FALSE(s->ConnectRemote(c.server, kUser, kPassword));
            break;
        case WrongPassword:
            EXPECT_FALSE(s->ConnectRemote(c.server, kUser, kPassword + QStringLiteral("x")));
            break;
        case CutDownload:
            ASSERT_TRUE(s->ConnectRemote(c.server, kUser, kPassword)) << s->ErrorMsg().toStdString();
            EXPECT_FALSE(s->getFile(QStringLiteral("cut.exe"), local(QStringLiteral("cut.exe")), 6000, {}));
            break;
        }
        EXPECT_EQ(s->Error(), c.number);
        const QString text = s->ErrorMsg();
        EXPECT_FALSE(text.contains(QChar(0))) << text.size() << " characters";
        const QRegularExpression whole(QRegularExpression::anchoredPattern(c.text));
        EXPECT_TRUE(whole.match(text).hasMatch()) << text.toStdString();
        // The box shows the same text.
        vexo::test::ScriptedMessages boxes;
        RAISEFTPERROR(s.get());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, text);
    }
}

// A password of one letter, or of one digit, leaves the messages whole: it is hidden only where it
// stands as the password.
TEST_F(SessionTest, AShortPasswordLeavesTheErrorTextsWhole)
{
    const ClosedPort closed;
    const int deadPort = closed.port();
    ASSERT_GT(deadPort, 0);
    LoopbackServer silent(QStringLiteral("silent"), m_root.path());
    ASSERT_GT(silent.port(), 0);
    const QString dead = QStringLiteral("127.0.0.1:") + QString::number(deadPort);
    const QRegularExpression noServer(QRegularExpression::anchoredPattern(
        QStringLiteral("Sunucuya bağlanılamadı\r\n\\(Failed to connect to 127\\.0\\.0\\.1 port %1 after \\d+ ms: "
                       "Couldn't connect to server\\)")
            .arg(deadPort)));
    const QRegularExpression timeOut(QRegularExpression::anchoredPattern(
        QStringLiteral("Sunucu zamanında cevap vermedi; bağlantı zaman aşımına uğradı\r\n"
                       "\\((server response timeout|Timeout was reached|Operation too slow\\. "
                       "Less than 512 bytes/sec transferred the last 1 seconds)\\)")));
    for (const QString &password : {QStringLiteral("p"), QStringLiteral("o"), QStringLiteral("1"), QStringLiteral("0")}) {
        for (bool http : {false, true}) {
            SCOPED_TRACE((password + QString::fromUtf8(http ? " HTTP" : " FTP")).toStdString());
            auto s = session(http);
            EXPECT_FALSE(s->ConnectRemote(dead, kUser, password));
            EXPECT_TRUE(noServer.match(s->ErrorMsg()).hasMatch()) << s->ErrorMsg().toStdString();
            auto quiet = session(http);
            EXPECT_FALSE(quiet->ConnectRemote(silent.address(), kUser, password));
            EXPECT_TRUE(timeOut.match(quiet->ErrorMsg()).hasMatch()) << quiet->ErrorMsg().toStdString();
        }
    }
}

TEST_F(SessionTest, AServerThatNeverAnswersIsGivenUpAfterTheLowSpeedTime)
{
    LoopbackServer server(QStringLiteral("silent"), m_root.path());
    ASSERT_GT(server.port(), 0);
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        auto s = session(http);
        EXPECT_FALSE(s->ConnectRemote(server.address(), kUser, kPassword));
        EXPECT_EQ(s->Error(), 28); // timed out: the code says why, whatever time a busy machine took
    }
}

// ---------------------------------------------------------------------------------------------
// Listings and directories

TEST_F(SessionTest, FtpListsWithMlsdAndWithListAlikeAndOnlyTheSetupRowPassesTheFilter)
{
    const QDateTime stamp(QDate(2025, 3, 15), QTime(12, 30, 0), QTimeZone::utc());
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(5001, 1)));
    setModified(remote(kSetup), stamp);
    ASSERT_TRUE(writeFile(remote(QStringLiteral("vxo_rir26-setup.exe.old")), bytesOf(10, 2)));
    ASSERT_TRUE(writeFile(remote(QStringLiteral("readme.txt")), bytesOf(7, 3)));
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("older")));

    ListingEntry expected;
    utcToLocal(stamp.date(), stamp.time(), expected);

    for (bool machine : {true, false}) {
        SCOPED_TRACE(machine ? "MLSD" : "LIST");
        QStringList args = ftpArgs();
        if (!machine)
            args << QStringLiteral("--no-mlsd");
        LoopbackServer server(QStringLiteral("ftp"), m_root.path(), args);
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, false);
        const QList<ListingEntry> listing = s->Directory(QStringLiteral("*.*"));
        EXPECT_EQ(s->Error(), 0) << s->ErrorMsg().toStdString();
        QStringList names;
        for (const ListingEntry &e : listing)
            names << e.name;
        names.sort();
        EXPECT_EQ(names, (QStringList{kSetup, QStringLiteral("older"), QStringLiteral("readme.txt"),
                                      QStringLiteral("vxo_rir26-setup.exe.old")}));

        const QList<ListRow> rows = setupFileRows(GETDIR_(listing, QDateTime::currentDateTime()), kSetup);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].name, kSetup);
        EXPECT_EQ(rows[0].size, std::optional<qint64>(5001));
        EXPECT_EQ(rows[0].date, expected.date);
        if (machine) {
            EXPECT_EQ(rows[0].time, expected.time);
        }
        EXPECT_EQ(GETSIZE_(listing, kSetup), 5001);

        // The mask matches without regard to case.
        const QList<ListingEntry> masked = s->Directory(QStringLiteral("VXO*.EXE"));
        ASSERT_EQ(masked.size(), 1);
        EXPECT_EQ(masked[0].name, kSetup);
    }
}

TEST_F(SessionTest, FtpChangesDirectoriesAndRefusesOneThatIsNotThere)
{
    ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("pub/sub")));
    ASSERT_TRUE(writeFile(remote(QStringLiteral("pub/sub/") + kSetup), bytesOf(2500, 4)));
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, false);

    ASSERT_TRUE(s->SetCurDir(QStringLiteral("pub")));
    EXPECT_EQ(s->GetCurDir(), QStringLiteral("/pub"));
    ASSERT_TRUE(s->SetCurDir(QStringLiteral("sub")));
    EXPECT_EQ(s->GetCurDir(), QStringLiteral("/pub/sub"));
    const QList<ListingEntry> listing = s->Directory(QStringLiteral("*.*"));
    ASSERT_EQ(listing.size(), 1);
    EXPECT_EQ(listing[0].name, kSetup);

    ASSERT_TRUE(s->SetCurDir(QStringLiteral("..")));
    EXPECT_EQ(s->GetCurDir(), QStringLiteral("/pub"));
    ASSERT_TRUE(s->SetCurDir(QStringLiteral("/pub/sub")));
    EXPECT_EQ(s->GetCurDir(), QStringLiteral("/pub/sub"));

    EXPECT_FALSE(s->SetCurDir(QStringLiteral("/nowhere")));
    EXPECT_GT(s->Error(), 0);
    EXPECT_EQ(s->GetCurDir(), QStringLiteral("/pub/sub"));
    // The connection is still usable after the refusal.
    EXPECT_EQ(s->Directory(QStringLiteral("*.*")).size(), 1);
    EXPECT_EQ(s->Error(), 0);
}

TEST_F(SessionTest, HttpConnectsListsTheSetupFileByOneHeadAndShowsNoStatus)
{
    const QDateTime stamp(QDate(2026, 2, 1), QTime(8, 15, 30), QTimeZone::utc());
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("guncel")));
    ASSERT_TRUE(writeFile(remote(QStringLiteral("guncel/") + kSetup), bytesOf(5000, 5)));
    setModified(remote(QStringLiteral("guncel/") + kSetup), stamp);
    LoopbackServer server(QStringLiteral("http"), m_root.path());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, true);
    EXPECT_TRUE(s->isHttp());
    ASSERT_TRUE(s->SetCurDir(QStringLiteral("guncel")));
    EXPECT_EQ(s->GetCurDir(), QStringLiteral("/guncel"));

    const QList<ListingEntry> listing = s->Directory(kSetup);
    ASSERT_EQ(listing.size(), 1);
    ListingEntry expected;
    utcToLocal(stamp.date(), stamp.time(), expected);
    EXPECT_EQ(listing[0].name, kSetup);
    EXPECT_EQ(listing[0].size, 5000);
    EXPECT_EQ(listing[0].date, expected.date);
    EXPECT_EQ(listing[0].time, expected.time);

    EXPECT_TRUE(s->Directory(QStringLiteral("*.*")).isEmpty());
    EXPECT_TRUE(s->Directory(QStringLiteral("missing.exe")).isEmpty());
    EXPECT_EQ(s->Error(), 0); // a missing file is an empty listing, not an error
    EXPECT_TRUE(m_log.stages.isEmpty());
}

TEST_F(SessionTest, HttpWithAuthenticationAcceptsTheRightPasswordOnly)
{
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(2500, 6)));
    LoopbackServer server(QStringLiteral("http"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto wrong = session(true);
    EXPECT_FALSE(wrong->ConnectRemote(server.address(), kUser, QStringLiteral("yanlis")));
    EXPECT_GT(wrong->Error(), 0);
    expectNoPassword(*wrong);

    auto s = connected(server, true);
    ASSERT_TRUE(s->getFile(kSetup, local(kSetup), 2500, {}));
    EXPECT_EQ(readFile(local(kSetup)), bytesOf(2500, 6));
}

TEST_F(SessionTest, HttpNamesTheAgentAndSendsNoCredentialsUnasked)
{
    LoopbackServer server(QStringLiteral("http"), m_root.path());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, true);
    // (The server sends a NUL byte first: a reply of text is never taken as a download.)
    const QByteArray expected = QByteArray(1, '\0') + "agent=" + kAgent.toUtf8() + "\nauth=no\n";
    ASSERT_TRUE(s->getFile(QStringLiteral("echo-headers"), local(QStringLiteral("echo")), expected.size(), {}))
        << s->ErrorMsg().toStdString();
    EXPECT_EQ(readFile(local(QStringLiteral("echo"))), expected);
}

// User and password go to the server as they are, whatever characters they hold.
TEST_F(SessionTest, CredentialsWithUrlCharactersLogIn)
{
    const QString user = QStringLiteral("kullanıcı@firma");
    const QString password = QStringLiteral("p@ss:w%rd/?#ğ ");
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(1000, 42)));
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(),
                          {QStringLiteral("--user"), user, QStringLiteral("--password"), password});
    ASSERT_GT(server.port(), 0);
    auto s = session(false);
    ASSERT_TRUE(s->ConnectRemote(server.address(), user, password)) << s->ErrorMsg().toStdString();
    ASSERT_TRUE(s->getFile(kSetup, local(kSetup), 1000, {}));
    EXPECT_EQ(readFile(local(kSetup)), bytesOf(1000, 42));
    auto wrong = session(false);
    EXPECT_FALSE(wrong->ConnectRemote(server.address(), user, password.trimmed()));
    EXPECT_FALSE(wrong->ErrorMsg().contains(password.trimmed()));
}

// Names with blanks, Turkish letters and URL characters are fetched and listed whole.
TEST_F(SessionTest, NamesWithBlanksAndTurkishLettersTravelWhole)
{
    const QString name = QStringLiteral("Güncel Kur #1 %20 ş.exe");
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("yeni sürüm")));
    ASSERT_TRUE(writeFile(remote(QStringLiteral("yeni sürüm/") + name), bytesOf(2600, 43)));
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, http);
        ASSERT_TRUE(s->SetCurDir(QStringLiteral("yeni sürüm")));
        EXPECT_EQ(s->GetCurDir(), QStringLiteral("/yeni sürüm"));
        const QList<ListingEntry> listing = s->Directory(http ? name : QStringLiteral("*.*"));
        ASSERT_EQ(listing.size(), 1);
        EXPECT_EQ(listing[0].name, name);
        EXPECT_EQ(listing[0].size, 2600);
        ASSERT_TRUE(s->getFile(name, local(name), 2600, {})) << s->ErrorMsg().toStdString();
        EXPECT_EQ(readFile(local(name)), bytesOf(2600, 43));
        ASSERT_TRUE(QFile::remove(local(name)));
    }
}

// ---------------------------------------------------------------------------------------------
// Downloads

TEST_F(SessionTest, DownloadsAreIdenticalToTheSourceAndReportBlocksOf2500Bytes)
{
    // (An empty file is no setup program and is refused: test_session_refusals.cpp.)
    // A program's bytes are binary: each file begins with a NUL byte (a text, even of one letter, is no
    // setup program: AnythingButAProgramNeverReplacesTheEarlierCopy).
    const QList<qint64> sizes{1, 2499, 2500, 5000, 5001, 1024 * 1024};
    for (qint64 n : sizes) {
        QByteArray content = bytesOf(n, quint32(n) + 7);
        content[0] = '\0';
        ASSERT_TRUE(writeFile(remote(QStringLiteral("f%1.bin").arg(n)), content));
    }
    for (bool http : {false, true}) {
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, http);
        for (qint64 n : sizes) {
            SCOPED_TRACE(std::string(http ? "HTTP " : "FTP ") + std::to_string(n));
            const QString name = QStringLiteral("f%1.bin").arg(n);
            // An earlier copy of other content is replaced.
            ASSERT_TRUE(writeFile(local(name), QByteArray("earlier copy")));
            QList<qint64> calls;
            const bool ok = s->getFile(name, local(name), n, [&](qint64 done) {
                calls << done;
                return true;
            });
            ASSERT_TRUE(ok) << s->ErrorMsg().toStdString();
            EXPECT_EQ(s->Error(), 0);
            EXPECT_EQ(readFile(local(name)), readFile(remote(name)));
            ASSERT_EQ(calls.size(), n / 2500 + 1);
            for (int i = 0; i + 1 < calls.size(); ++i)
                EXPECT_EQ(calls[i], 2500 * (i + 1));
            EXPECT_EQ(calls.last(), n);
        }
        s->CloseRemote();
    }
    // Nothing but the downloads is left in the folder.
    QStringList expected;
    for (qint64 n : sizes)
        expected << QStringLiteral("f%1.bin").arg(n);
    expected.sort();
    EXPECT_EQ(folderNames(m_local.path()), expected);
}

// The server misbehaves or the file changes; the earlier copy stays and no temporary file is left.
TEST_F(SessionTest, FailedDownloadsLeaveTheEarlierCopyAndNoTemporaryFile)
{
    struct Case
    {
        const char *label;
        bool http;
        QString name;
        qint64 serverSize;
        qint64 listedSize;
        bool abortAfterFirstBlock;
    };
    const QList<Case> cases{
        {"FTP server closes mid-file", false, QStringLiteral("cut.exe"), 6000, 6000, false},
        {"HTTP server closes mid-file", true, QStringLiteral("cut.exe"), 6000, 6000, false},
        {"FTP server stalls", false, QStringLiteral("stall.exe"), 6000, 6000, false},
        {"HTTP server stalls", true, QStringLiteral("stall.exe"), 6000, 6000, false},
        {"FTP file shrank after the listing", false, QStringLiteral("shrunk.exe"), 4000, 6000, false},
        {"HTTP file shrank after the listing", true, QStringLiteral("shrunk.exe"), 4000, 6000, false},
        {"FTP file grew after the listing", false, QStringLiteral("grown.exe"), 8000, 6000, false},
        {"HTTP file grew after the listing", true, QStringLiteral("grown.exe"), 8000, 6000, false},
        {"FTP file not there", false, QStringLiteral("missing.exe"), -1, 6000, false},
        {"HTTP file not there", true, QStringLiteral("missing.exe"), -1, 6000, false},
        {"FTP transfer aborted", false, QStringLiteral("whole.exe"), 6000, 6000, true},
        {"HTTP transfer aborted", true, QStringLiteral("whole.exe"), 6000, 6000, true},
    };
    for (const Case &c : cases) {
        if (c.serverSize >= 0) {
            ASSERT_TRUE(writeFile(remote(c.name), bytesOf(c.serverSize, 11)));
        }
    }
    LoopbackServer ftp(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    LoopbackServer http(QStringLiteral("http"), m_root.path());
    ASSERT_GT(ftp.port(), 0);
    ASSERT_GT(http.port(), 0);
    const QByteArray earlier("the earlier copy, which must survive");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto s = connected(c.http ? http : ftp, c.http);
        ASSERT_TRUE(writeFile(local(c.name), earlier));
        const bool ok = s->getFile(c.name, local(c.name), c.listedSize, [&](qint64 done) {
            return !(c.abortAfterFirstBlock && done >= 2500);
        });
        EXPECT_FALSE(ok);
        EXPECT_GT(s->Error(), 0);
        EXPECT_FALSE(s->ErrorMsg().isEmpty());
        EXPECT_EQ(readFile(local(c.name)), earlier);
        EXPECT_EQ(folderNames(m_local.path()), QStringList{c.name});
        ASSERT_TRUE(QFile::remove(local(c.name)));
        // Without an earlier copy nothing at all is left.
        EXPECT_FALSE(s->getFile(c.name, local(c.name), c.listedSize,
                                [&](qint64 done) { return !(c.abortAfterFirstBlock && done >= 2500); }));
        EXPECT_TRUE(folderNames(m_local.path()).isEmpty());
    }
}

// A server that names no length (a reply in chunks): the listing has no size, and the download takes
// what the server sends as complete; a size the caller does know must still match.
TEST_F(SessionTest, HttpWithoutLengthsListsNoSizeAndDownloadsWhatComes)
{
    const QByteArray content = bytesOf(7501, 51);
    ASSERT_TRUE(writeFile(remote(kSetup), content));
    LoopbackServer server(QStringLiteral("http"), m_root.path(), {QStringLiteral("--chunked")});
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, true);

    const QList<ListingEntry> listing = s->Directory(kSetup);
    ASSERT_EQ(listing.size(), 1);
    EXPECT_FALSE(listing[0].sizeKnown);
    EXPECT_EQ(listing[0].size, 0);
    EXPECT_EQ(expectedDownloadSize(listing, kSetup), kUnknownSize);
    EXPECT_EQ(expectedDownloadSize(listing, QStringLiteral("other.exe")), 0);

    QList<qint64> calls;
    ASSERT_TRUE(s->getFile(kSetup, local(kSetup), kUnknownSize, [&](qint64 done) {
        calls << done;
        return true;
    })) << s->ErrorMsg().toStdString();
    EXPECT_EQ(readFile(local(kSetup)), content);
    EXPECT_EQ(calls, (QList<qint64>{2500, 5000, 7500, 7501}));
    EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});

    // A known size still has to match, in both directions.
    const QByteArray earlier("earlier copy");
    for (qint64 listed : {qint64(7500), qint64(7502)}) {
        SCOPED_TRACE(listed);
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        EXPECT_FALSE(s->getFile(kSetup, local(kSetup), listed, {}));
        EXPECT_EQ(s->Error(), 18);
        EXPECT_EQ(readFile(local(kSetup)), earlier);
        EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
    }
    // Without a length a transfer that breaks off is still a failure.
    ASSERT_TRUE(writeFile(remote(QStringLiteral("cut.exe")), bytesOf(6000, 52)));
    EXPECT_FALSE(s->getFile(QStringLiteral("cut.exe"), local(QStringLiteral("cut.exe")), kUnknownSize, {}));
    EXPECT_GT(s->Error(), 0);
    EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
}

// A server that names no size and streams without end is stopped at the ceiling, or before the
// folder's free space runs out, whichever comes first; the earlier copy stays as it was and no
// temporary is left. A download whose size is named is held to that size alone.
TEST_F(SessionTest, ADownloadOfUnknownSizeStopsAtItsLimitAndKeepsTheEarlierCopy)
{
    EXPECT_EQ(InetSession::Limits{}.unknownSizeCeiling, qint64(512) * 1024 * 1024);
    const QString endless = QStringLiteral("endless-setup.exe");
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(5000, 61)));
    LoopbackServer unsized(QStringLiteral("http"), m_root.path(), {QStringLiteral("--no-length")});
    LoopbackServer sized(QStringLiteral("http"), m_root.path());
    ASSERT_GT(unsized.port(), 0);
    ASSERT_GT(sized.port(), 0);

    struct Case
    {
        const char *label;
        qint64 ceiling;
        qint64 free; // below 0: the file system does not say
        qint64 limit;
        QString message;
    };
    const QList<Case> cases{
        {"the ceiling", qint64(2) * 1024 * 1024, -1, qint64(2) * 1024 * 1024,
         QStringLiteral("Sunucu dosyanın boyunu bildirmedi; indirme 2 MB sınırında durduruldu")},
        {"the free space", kUnknownSizeCeiling, kFreeSpaceReserve + 100000, 100000,
         QStringLiteral("Sunucu dosyanın boyunu bildirmedi; indirme, klasördeki boş yerin sınırında (100000 bayt) "
                        "durduruldu")},
        {"no free space", kUnknownSizeCeiling, kFreeSpaceReserve / 2, 0,
         QStringLiteral("Sunucu dosyanın boyunu bildirmedi; indirme, klasördeki boş yerin sınırında (0 bayt) "
                        "durduruldu")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        InetSession::Limits limits = fastLimits();
        limits.unknownSizeCeiling = c.ceiling;
        QStringList asked;
        limits.freeSpace = [&](const QString &folder) {
            asked << folder;
            return c.free;
        };
        auto s = makeInetSession(true, kAgent, {}, limits);
        s->setProxy(QString());
        ASSERT_TRUE(s->ConnectRemote(unsized.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
        const QList<ListingEntry> listing = s->Directory(endless);
        ASSERT_EQ(listing.size(), 1);
        EXPECT_EQ(expectedDownloadSize(listing, endless), kUnknownSize);

        ASSERT_TRUE(writeFile(local(endless), "earlier copy"));
        qint64 last = 0;
        EXPECT_FALSE(s->getFile(endless, local(endless), kUnknownSize, [&](qint64 done) {
            last = done;
            return true;
        }));
        EXPECT_EQ(s->Error(), 63);
        EXPECT_EQ(s->ErrorMsg(), c.message);
        EXPECT_LE(last, c.limit);
        EXPECT_EQ(asked, QStringList{m_local.path()});
        EXPECT_EQ(readFile(local(endless)), QByteArray("earlier copy"));
        EXPECT_EQ(folderNames(m_local.path()), QStringList{endless});

        // A listed size is the limit there, whatever the ceiling; one that does not fit the free
        // space is not begun.
        auto known = makeInetSession(true, kAgent, {}, limits);
        known->setProxy(QString());
        ASSERT_TRUE(known->ConnectRemote(sized.address(), kUser, kPassword));
        const bool fits = c.free < 0 || c.free - kFreeSpaceReserve >= 5000;
        EXPECT_EQ(known->getFile(kSetup, local(kSetup), 5000, {}), fits) << known->ErrorMsg().toStdString();
        EXPECT_EQ(readFile(local(kSetup)), fits ? bytesOf(5000, 61) : QByteArray());
        QFile::remove(local(kSetup));
        ASSERT_TRUE(QFile::remove(local(endless)));
    }
}

// Where neither the listing nor the reply names a size, a file the server cuts short cannot be told
// from a whole one: the download is taken, its size reported unchecked, and the copy it replaced kept
// beside it until a download whose size was checked.
TEST_F(SessionTest, ADownloadWhoseSizeNoOneNamedKeepsTheCopyItReplaced)
{
    const QString name = QStringLiteral("cut-setup.exe"); // the unsized server ends it after 3000 bytes
    const QString kept = m_local.filePath(QStringLiteral("cut-setup.onceki.exe"));
    EXPECT_EQ(earlierCopyPath(local(name)), kept);
    EXPECT_EQ(earlierCopyPath(local(QStringLiteral("kur"))), local(QStringLiteral("kur.onceki")));
    const QByteArray content = bytesOf(8000, 62);
    ASSERT_TRUE(writeFile(remote(name), content));
    ASSERT_TRUE(writeFile(remote(kSetup), content));
    LoopbackServer unsized(QStringLiteral("http"), m_root.path(), {QStringLiteral("--no-length")});
    LoopbackServer sized(QStringLiteral("http"), m_root.path());
    ASSERT_GT(unsized.port(), 0);
    ASSERT_GT(sized.port(), 0);
    auto s = connected(unsized, true);

    // No earlier copy: nothing to keep.
    ASSERT_TRUE(s->getFile(name, local(name), kUnknownSize, {})) << s->ErrorMsg().toStdString();
    EXPECT_FALSE(s->lastSizeChecked());
    EXPECT_EQ(readFile(local(name)), content.left(3000));
    EXPECT_EQ(folderNames(m_local.path()), QStringList{name});

    // An earlier copy is kept under its own name, and stays the one kept through further downloads
    // whose size no one named.
    ASSERT_TRUE(writeFile(local(name), "earlier copy"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(s->getFile(name, local(name), kUnknownSize, {})) << s->ErrorMsg().toStdString();
        EXPECT_FALSE(s->lastSizeChecked());
        EXPECT_EQ(readFile(local(name)), content.left(3000));
        EXPECT_EQ(readFile(kept), QByteArray("earlier copy"));
        EXPECT_EQ(folderNames(m_local.path()), (QStringList{name, QFileInfo(kept).fileName()}));
    }

    // A failed download changes nothing.
    EXPECT_FALSE(s->getFile(QStringLiteral("missing.exe"), local(name), kUnknownSize, {}));
    EXPECT_EQ(readFile(kept), QByteArray("earlier copy"));
    EXPECT_EQ(folderNames(m_local.path()), (QStringList{name, QFileInfo(kept).fileName()}));

    // A reply that names the length checks the size even where the listing named none; the kept
    // copy then goes.
    auto checked = connected(sized, true);
    ASSERT_TRUE(checked->getFile(kSetup, local(name), kUnknownSize, {})) << checked->ErrorMsg().toStdString();
    EXPECT_TRUE(checked->lastSizeChecked());
    EXPECT_EQ(readFile(local(name)), content);
    EXPECT_EQ(folderNames(m_local.path()), QStringList{name});
}

// A process that ends mid-download leaves its temporary beside the file; the next download removes it
// and lands whole. Files that only look like one (a browser's "<name>.part", rsync's hidden copy, a
// user's own hidden file) are other programs' and stay as they are.
TEST_F(SessionTest, ATemporaryLeftByAKilledDownloadGoesAtTheNextAndNothingElse)
{
    const QByteArray content = bytesOf(12000, 53);
    ASSERT_TRUE(writeFile(remote(kSetup), content));
    const QStringList foreign = {kSetup + QStringLiteral(".part"), u'.' + kSetup + QStringLiteral(".Ab12Cd"),
                                 u'.' + kSetup + QStringLiteral(".yedek1")};
    for (const QString &name : foreign)
        ASSERT_TRUE(writeFile(local(name), "another program's"));
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        EXPECT_EXIT(
            {
                auto s = connected(server, http);
                s->getFile(kSetup, local(kSetup), content.size(), [](qint64 done) {
                    if (done >= 5000)
                        std::raise(SIGKILL);
                    return true;
                });
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        QStringList left = folderNames(m_local.path());
        for (const QString &name : foreign)
            EXPECT_TRUE(left.removeOne(name)) << name.toStdString();
        ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
        EXPECT_TRUE(isOwnTempName(left[0], kSetup)) << left[0].toStdString();

        auto s = connected(server, http);
        ASSERT_TRUE(s->getFile(kSetup, local(kSetup), content.size(), {})) << s->ErrorMsg().toStdString();
        EXPECT_EQ(readFile(local(kSetup)), content);
        QStringList expected = foreign + QStringList{kSetup};
        expected.sort();
        EXPECT_EQ(folderNames(m_local.path()), expected);
        for (const QString &name : foreign)
            EXPECT_EQ(readFile(local(name)), QByteArray("another program's")) << name.toStdString();
        ASSERT_TRUE(QFile::remove(local(kSetup)));
    }
}

// Events run while a transfer waits; a call of the same session made from them is turned away and
// the transfer goes on undisturbed.
TEST_F(SessionTest, ACallMadeDuringATransferIsTurnedAway)
{
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(12000, 41)));
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, false);
    int nested = 0;
    const bool ok = s->getFile(kSetup, local(kSetup), 12000, [&](qint64) {
        ++nested;
        EXPECT_TRUE(s->Directory(QStringLiteral("*.*")).isEmpty());
        EXPECT_FALSE(s->getFile(kSetup, local(QStringLiteral("second")), 12000, {}));
        EXPECT_FALSE(s->SetCurDir(QStringLiteral("/")));
        s->CloseRemote(); // turned away too: the transfer goes on
        return true;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(nested, 5);
    EXPECT_EQ(s->Error(), 0);
    EXPECT_EQ(readFile(local(kSetup)), bytesOf(12000, 41));
    EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
    EXPECT_EQ(s->Directory(QStringLiteral("*.*")).size(), 1);
}

TEST_F(SessionTest, ALocalFileThatCannotBeMadeFailsWithItsOwnNumber)
{
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(100, 12)));
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, false);
    EXPECT_FALSE(s->getFile(kSetup, local(QStringLiteral("no-such-folder/") + kSetup), 100, {}));
    EXPECT_EQ(s->Error(), 12016);
    EXPECT_TRUE(folderNames(m_local.path()).isEmpty());
}

TEST_F(SessionTest, NamesThatWouldLeaveTheDirectoryAreRefused)
{
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, false);
    for (const QString &name : {QStringLiteral("../etc/passwd"), QStringLiteral(".."), QStringLiteral("a/b"),
                                QStringLiteral("a\\b"), QStringLiteral("x\r\nDELE y"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(s->getFile(name, local(QStringLiteral("out")), 0, {}));
        EXPECT_GT(s->Error(), 0);
        EXPECT_FALSE(s->DeleteFile(name));
        EXPECT_FALSE(s->CreateDir(name));
    }
    EXPECT_TRUE(folderNames(m_local.path()).isEmpty());
}

TEST_F(SessionTest, GetLowLevelShowsTheStatusTextsAndStepsTheBar)
{
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(5000, 13)));
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, false);

    QStringList status;
    QList<int> shown;
    int steps = 0;
    int resets = 0;
    TransferView view;
    view.status = [&](const QString &t) { status << t; };
    view.barShown = [&](int max) { shown << max; };
    view.barStep = [&] {
        ++steps;
        return true;
    };
    view.barReset = [&] { ++resets; };

    ASSERT_TRUE(GETLOWLEVEL(*s, m_local.path(), kSetup, 5000, view));
    EXPECT_EQ(status, (QStringList{QStringLiteral("Dosya alınıyor ..."), QStringLiteral("Dosya alındı")}));
    EXPECT_EQ(shown, QList<int>{4});
    EXPECT_EQ(steps, 3); // 2500, 2500 and the empty last block
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(readFile(local(kSetup)), bytesOf(5000, 13));

    status.clear();
    EXPECT_FALSE(GETLOWLEVEL(*s, m_local.path(), kSetup, 4999, view)); // not the listed size
    EXPECT_EQ(status.last(), QStringLiteral("Dosya ") + kSetup + QStringLiteral(" alınamıyor"));
    EXPECT_EQ(readFile(local(kSetup)), bytesOf(5000, 13));

    // The window going away stops the transfer.
    status.clear();
    ASSERT_TRUE(QFile::remove(local(kSetup)));
    view.barStep = [] { return false; };
    EXPECT_FALSE(GETLOWLEVEL(*s, m_local.path(), kSetup, 5000, view));
    EXPECT_EQ(status.last(), QStringLiteral("Dosya ") + kSetup + QStringLiteral(" alınamıyor"));
    EXPECT_TRUE(folderNames(m_local.path()).isEmpty());

    status.clear();
    EXPECT_FALSE(GETLOWLEVEL(*s, m_local.path(), QStringLiteral("../x"), 0, view));
    EXPECT_EQ(status.last(), QStringLiteral("Dosya ../x alınamıyor"));
}

TEST(TransferBar, RangeRunsToTheBlockCountPlusTwo)
{
    const QList<QPair<qint64, int>> cases{{kUnknownSize, 0}, {0, 2}, {1, 2}, {2499, 2}, {2500, 3}, {5000, 4}, {5001, 4}, {1048576, 421}};
    for (const auto &[size, max] : cases)
        EXPECT_EQ(transferBarMaximum(size), max) << size;
}

// ---------------------------------------------------------------------------------------------
// Uploads and remote commands

TEST_F(SessionTest, AnFtpUploadLandsAndAFailedWriteIsReportedAsFailure)
{
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("readonly")));
    const QByteArray content = bytesOf(7501, 21);
    ASSERT_TRUE(writeFile(local(kSetup), content));
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, false);

    QStringList status;
    int steps = 0;
    QList<int> shown;
    TransferView view;
    view.status = [&](const QString &t) { status << t; };
    view.barShown = [&](int max) { shown << max; };
    view.barStep = [&] {
        ++steps;
        return true;
    };
    ASSERT_TRUE(PUTLOWLEVEL(*s, m_local.path(), kSetup, content.size(), view)) << s->ErrorMsg().toStdString();
    EXPECT_EQ(status, (QStringList{QStringLiteral("Dosya gönderiliyor ..."), QStringLiteral("Dosya gönderildi!")}));
    EXPECT_EQ(shown, QList<int>{5});
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(readFile(remote(kSetup)), content);

    // A folder that takes no uploads: false with the session's error, not success.
    status.clear();
    ASSERT_TRUE(s->SetCurDir(QStringLiteral("readonly")));
    EXPECT_FALSE(PUTLOWLEVEL(*s, m_local.path(), kSetup, content.size(), view));
    EXPECT_GT(s->Error(), 0);
    EXPECT_EQ(status.last(), QStringLiteral("Dosya gönderilemedi!"));
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("readonly/") + kSetup)));

    // A local file that is not there.
    status.clear();
    ASSERT_TRUE(s->SetCurDir(QStringLiteral("/")));
    EXPECT_FALSE(PUTLOWLEVEL(*s, m_local.path(), QStringLiteral("absent.exe"), 0, view));
    EXPECT_EQ(s->Error(), 12016);
    EXPECT_EQ(status.last(), QStringLiteral("Dosya gönderilemedi!"));
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("absent.exe"))));
}

TEST_F(SessionTest, FtpRemoteCommandsCreateRemoveAndDelete)
{
    ASSERT_TRUE(writeFile(remote(QStringLiteral("old.exe")), bytesOf(10, 22)));
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, false);
    vexo::test::ScriptedMessages boxes;
    EXPECT_TRUE(remoteCommandAllowed(true, s.get()));
    EXPECT_TRUE(boxes.shown().isEmpty());

    EXPECT_TRUE(createRemoteDir(*s, QStringLiteral("yeni")));
    EXPECT_TRUE(QFileInfo(remote(QStringLiteral("yeni"))).isDir());
    EXPECT_FALSE(createRemoteDir(*s, QStringLiteral("yeni"))); // already there
    EXPECT_GT(s->Error(), 0);
    EXPECT_TRUE(removeRemoteDir(*s, QStringLiteral("[yeni]")));
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("yeni"))));
    EXPECT_FALSE(removeRemoteDir(*s, QStringLiteral("[..]")));
    EXPECT_FALSE(removeRemoteDir(*s, QStringLiteral("plain")));

    EXPECT_TRUE(deleteRemoteFile(*s, QStringLiteral("old.exe")));
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("old.exe"))));
    EXPECT_FALSE(deleteRemoteFile(*s, QStringLiteral("old.exe")));
    EXPECT_GT(s->Error(), 0);
    EXPECT_FALSE(deleteRemoteFile(*s, QString()));
    EXPECT_TRUE(GETDIRNAME({}).isEmpty());
    // The listing still works after the failures.
    EXPECT_TRUE(s->Directory(QStringLiteral("*.*")).isEmpty());
    EXPECT_EQ(s->Error(), 0);
}

TEST_F(SessionTest, HttpRefusesTheRemoteCommandsButDownloads)
{
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(5001, 23)));
    ASSERT_TRUE(writeFile(local(QStringLiteral("up.exe")), bytesOf(10, 24)));
    LoopbackServer server(QStringLiteral("http"), m_root.path());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, true);
    vexo::test::ScriptedMessages boxes;

    EXPECT_FALSE(remoteCommandAllowed(true, s.get()));
    EXPECT_FALSE(remoteCommandAllowed(false, s.get()));
    EXPECT_FALSE(remoteCommandAllowed(false, nullptr));
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("HTTP ile işlem mümkün değil..."));
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Uyarı..."));
    for (int i : {1, 2}) {
        EXPECT_EQ(boxes.shown()[i].text, QStringLiteral("Bağlantı kurulamadı..."));
        EXPECT_EQ(boxes.shown()[i].caption, QStringLiteral("Hata..."));
    }

    EXPECT_FALSE(s->putFile(local(QStringLiteral("up.exe")), QStringLiteral("up.exe"), {}));
    EXPECT_FALSE(s->DeleteFile(kSetup));
    EXPECT_FALSE(s->CreateDir(QStringLiteral("x")));
    EXPECT_FALSE(s->RemoveDir(QStringLiteral("x")));
    EXPECT_GT(s->Error(), 0);
    EXPECT_EQ(folderNames(m_root.path()), QStringList{kSetup});

    ASSERT_TRUE(s->getFile(kSetup, local(kSetup), 5001, {}));
    EXPECT_EQ(readFile(local(kSetup)), bytesOf(5001, 23));
}

TEST_F(SessionTest, HttpFollowsNoRedirectToAnotherScheme)
{
    LoopbackServer server(QStringLiteral("http"), m_root.path());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, true);
    ASSERT_TRUE(s->SetCurDir(QStringLiteral("redirect-ftp")));
    EXPECT_FALSE(s->getFile(kSetup, local(kSetup), 0, {}));
    EXPECT_GT(s->Error(), 0);
    EXPECT_TRUE(folderNames(m_local.path()).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Proxies

TEST_F(SessionTest, ProxyVariablesInTheEnvironmentChangeNothing)
{
    const char *names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"};
    std::vector<std::unique_ptr<vexo::test::EnvGuard>> guards;
    for (const char *n : names) {
        guards.push_back(std::make_unique<vexo::test::EnvGuard>(n));
        qputenv(n, "http://127.0.0.1:9");
    }
    vexo::test::EnvGuard noProxy("no_proxy");
    qunsetenv("no_proxy");
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(3000, 31)));
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, http);
        ASSERT_TRUE(s->getFile(kSetup, local(kSetup), 3000, {})) << s->ErrorMsg().toStdString();
        EXPECT_EQ(readFile(local(kSetup)), bytesOf(3000, 31));

        // A proxy the user names is used: this one is not listening.
        auto viaProxy = session(http);
        viaProxy->setProxy(QStringLiteral("http://127.0.0.1:9"));
        EXPECT_FALSE(viaProxy->ConnectRemote(server.address(), kUser, kPassword));
        EXPECT_GT(viaProxy->Error(), 0);
        expectNoPassword(*viaProxy);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Servers that lie about listings and sizes, and a folder without room

namespace {

// The process's resident memory in bytes.
qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

// A listing that never ends, fast or a line at a time, ends the connection at the answer ceiling or
// time with a message naming the limit; memory stays small and a new connection works.
TEST_F(SessionTest, AnFtpListingThatNeverEndsEndsTheConnectionAtItsLimit)
{
    struct Case
    {
        const char *label;
        QStringList options;
        int answerSeconds;
        int error;
        QString message;
        int lowSpeedSeconds = 5; // a server that trickles is not a stalled one
    };
    const QList<Case> cases{
        {"endless MLSD", {QStringLiteral("--listing"), QStringLiteral("endless")}, kAnswerSeconds, 63,
         QStringLiteral("Dizin listesi 4 MB sınırını aştı; bağlantı kesildi")},
        {"endless LIST",
         {QStringLiteral("--listing"), QStringLiteral("endless"), QStringLiteral("--no-mlsd")},
         kAnswerSeconds, 63, QStringLiteral("Dizin listesi 4 MB sınırını aştı; bağlantı kesildi")},
        {"MLSD a line at a time", {QStringLiteral("--listing"), QStringLiteral("trickle")}, 2, 28,
         QStringLiteral("Dizin listesi 2 saniyede bitmedi; bağlantı kesildi")},
        // A listing that stops coming is no empty folder.
        {"MLSD that sends nothing", {QStringLiteral("--listing"), QStringLiteral("silent")}, kAnswerSeconds, 28,
         QStringLiteral("Dizin listesi 2 saniye boyunca gelmedi; bağlantı kesildi"), 2},
        {"LIST that sends nothing",
         {QStringLiteral("--listing"), QStringLiteral("silent"), QStringLiteral("--no-mlsd")}, kAnswerSeconds, 28,
         QStringLiteral("Dizin listesi 2 saniye boyunca gelmedi; bağlantı kesildi"), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs() + c.options);
        ASSERT_GT(server.port(), 0);
        InetSession::Limits limits = fastLimits();
        limits.lowSpeedSeconds = c.lowSpeedSeconds;
        limits.answerSeconds = c.answerSeconds;
        auto s = makeInetSession(false, kAgent, {}, limits);
        s->setProxy(QString());
        ASSERT_TRUE(s->ConnectRemote(server.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
        const qint64 before = residentBytes();
        EXPECT_TRUE(s->Directory(QStringLiteral("*.*")).isEmpty());
        EXPECT_LT(residentBytes() - before, qint64(64) * 1024 * 1024);
        EXPECT_EQ(s->Error(), c.error);
        EXPECT_EQ(s->ErrorMsg(), c.message) << s->ErrorMsg().toStdString();
        EXPECT_EQ(s->GetCurDir(), QString()); // the connection is gone
        // The session goes on: it connects again.
        EXPECT_TRUE(s->ConnectRemote(server.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
    }
    EXPECT_EQ(InetSession::Limits{}.answerCeiling, kAnswerCeiling);
}

// Over HTTP the setup file is looked up with a HEAD: one that gets no answer is no missing file either.
TEST_F(SessionTest, AnHttpLookUpThatGetsNoAnswerEndsTheConnectionAtItsLimit)
{
    LoopbackServer server(QStringLiteral("http"), m_root.path());
    ASSERT_GT(server.port(), 0);
    InetSession::Limits limits = fastLimits();
    limits.lowSpeedSeconds = 2;
    auto s = makeInetSession(true, kAgent, {}, limits);
    s->setProxy(QString());
    ASSERT_TRUE(s->ConnectRemote(server.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
    EXPECT_TRUE(s->Directory(QStringLiteral("silent-setup.exe")).isEmpty());
    EXPECT_EQ(s->Error(), 28);
    EXPECT_EQ(s->ErrorMsg(), QStringLiteral("Sunucunun cevabı 2 saniye boyunca gelmedi; bağlantı kesildi"))
        << s->ErrorMsg().toStdString();
    EXPECT_EQ(s->GetCurDir(), QString()); // the connection is gone
    // A file the server does not have is still no error: an empty look-up.
    ASSERT_TRUE(s->ConnectRemote(server.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
    EXPECT_TRUE(s->Directory(QStringLiteral("missing-setup.exe")).isEmpty());
    EXPECT_EQ(s->Error(), 0);
}

// The listing and SIZE say one size and RETR sends more or fewer bytes: the download is refused and
// the earlier copy stays, as over HTTP.
TEST_F(SessionTest, AnFtpStreamLongerOrShorterThanListedIsRefusedAndTheEarlierCopyStays)
{
    ASSERT_TRUE(writeFile(remote(QStringLiteral("long.exe")), bytesOf(5000, 71)));  // sends 7000
    ASSERT_TRUE(writeFile(remote(QStringLiteral("short.exe")), bytesOf(6000, 72))); // sends 3000
    struct Case
    {
        const char *label;
        QStringList options;
        QString name;
        QString message;
    };
    const QList<Case> cases{
        {"longer, listed", {}, QStringLiteral("long.exe"), QStringLiteral("Dosya listelenen 5000 bayttan uzun")},
        {"longer, sized by SIZE only", {QStringLiteral("--no-size")}, QStringLiteral("long.exe"),
         QStringLiteral("Dosya listelenen 5000 bayttan uzun")},
        {"shorter, listed", {}, QStringLiteral("short.exe"), QStringLiteral("6000 bayt beklenirken 3000 bayt alındı")},
        {"shorter, sized by SIZE only", {QStringLiteral("--no-size")}, QStringLiteral("short.exe"),
         QStringLiteral("6000 bayt beklenirken 3000 bayt alındı")},
    };
    const QByteArray earlier("the good earlier copy");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs() + c.options);
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, false);
        const qint64 size = expectedDownloadSize(s->Directory(QStringLiteral("*.*")), c.name);
        EXPECT_EQ(size, c.options.isEmpty() ? QFileInfo(remote(c.name)).size() : kUnknownSize);
        ASSERT_TRUE(writeFile(local(c.name), earlier));
        EXPECT_FALSE(s->getFile(c.name, local(c.name), size, {}));
        EXPECT_EQ(s->ErrorMsg(), c.message);
        EXPECT_EQ(readFile(local(c.name)), earlier);
        EXPECT_EQ(folderNames(m_local.path()), QStringList{c.name});
        ASSERT_TRUE(QFile::remove(local(c.name)));
    }
}

// A listing that names no size leaves it unknown, not 0; where SIZE names none either the download
// takes the unknown-size road: the file comes whole, unchecked, the copy it replaced kept beside it.
// Where SIZE names it, the size is checked.
TEST_F(SessionTest, AnFtpListingThatNamesNoSizeTakesTheUnknownSizeRoad)
{
    const QByteArray content = bytesOf(9000, 73);
    ASSERT_TRUE(writeFile(remote(kSetup), content));
    const QString kept = earlierCopyPath(local(kSetup));
    for (bool mlsd : {true, false}) {
        for (bool sizeCommand : {false, true}) {
            SCOPED_TRACE(std::string(mlsd ? "MLSD" : "LIST") + (sizeCommand ? ", SIZE answers" : ", SIZE refused"));
            QStringList options{QStringLiteral("--no-size")};
            if (!mlsd)
                options << QStringLiteral("--no-mlsd");
            if (!sizeCommand)
                options << QStringLiteral("--no-size-command");
            LoopbackServer server(QStringLiteral("ftp"), m_root.path(), ftpArgs() + options);
            ASSERT_GT(server.port(), 0);
            auto s = connected(server, false);
            const QList<ListingEntry> listing = s->Directory(QStringLiteral("*.*"));
            ASSERT_EQ(listing.size(), 1);
            EXPECT_FALSE(listing[0].sizeKnown);
            EXPECT_EQ(expectedDownloadSize(listing, kSetup), kUnknownSize);

            ASSERT_TRUE(writeFile(local(kSetup), "earlier copy"));
            ASSERT_TRUE(s->getFile(kSetup, local(kSetup), kUnknownSize, {})) << s->ErrorMsg().toStdString();
            EXPECT_EQ(readFile(local(kSetup)), content);
            EXPECT_EQ(s->lastSizeChecked(), sizeCommand);
            if (sizeCommand) {
                EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
            } else {
                EXPECT_EQ(readFile(kept), QByteArray("earlier copy"));
                EXPECT_EQ(folderNames(m_local.path()), (QStringList{kSetup, QFileInfo(kept).fileName()}));
            }
            QFile::remove(kept);
            ASSERT_TRUE(QFile::remove(local(kSetup)));
        }
    }
}

// A named size that does not fit the folder's free space with the reserve to spare is refused before
// anything is fetched, saying how much room is needed and how much there is.
TEST_F(SessionTest, AKnownSizeBeyondTheFreeSpaceIsRefusedBeforeAnythingIsWritten)
{
    const QByteArray content = bytesOf(5000, 74);
    ASSERT_TRUE(writeFile(remote(kSetup), content));
    LoopbackServer ftp(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    LoopbackServer ftpSizeOnly(QStringLiteral("ftp"), m_root.path(), ftpArgs() + QStringList{"--no-size"});
    LoopbackServer http(QStringLiteral("http"), m_root.path());
    ASSERT_GT(ftp.port(), 0);
    ASSERT_GT(ftpSizeOnly.port(), 0);
    ASSERT_GT(http.port(), 0);
    struct Server
    {
        const char *label;
        LoopbackServer *server;
        bool http;
    };
    const QByteArray earlier("earlier copy");
    for (const Server &srv : {Server{"FTP", &ftp, false}, Server{"FTP, size from SIZE", &ftpSizeOnly, false},
                              Server{"HTTP", &http, true}}) {
        for (qint64 spare : {qint64(4999), qint64(5000)}) {
            SCOPED_TRACE(std::string(srv.label) + " " + std::to_string(spare));
            InetSession::Limits limits = fastLimits();
            limits.freeSpace = [&](const QString &) { return kFreeSpaceReserve + spare; };
            auto s = makeInetSession(srv.http, kAgent, {}, limits);
            s->setProxy(QString());
            ASSERT_TRUE(s->ConnectRemote(srv.server->address(), kUser, kPassword));
            const qint64 size = expectedDownloadSize(s->Directory(srv.http ? kSetup : QStringLiteral("*.*")), kSetup);
            ASSERT_TRUE(writeFile(local(kSetup), earlier));
            const bool ok = s->getFile(kSetup, local(kSetup), size, {});
            EXPECT_EQ(ok, spare >= 5000) << s->ErrorMsg().toStdString();
            if (!ok) {
                EXPECT_EQ(s->Error(), 12016);
                EXPECT_EQ(s->ErrorMsg(), QStringLiteral("Klasörde yer yok: dosya için 17 MB boş yer gerekiyor (16 MB "
                                                        "pay ile), klasörde 16 MB boş yer var"));
                EXPECT_EQ(readFile(local(kSetup)), earlier);
            } else {
                EXPECT_EQ(readFile(local(kSetup)), content);
            }
            EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
        }
    }
    // The file system's own figure: no folder has room for a file of an exabyte.
    auto s = connected(http, true);
    ASSERT_TRUE(writeFile(local(kSetup), earlier));
    EXPECT_FALSE(s->getFile(kSetup, local(kSetup), qint64(1) << 60, {}));
    EXPECT_TRUE(s->ErrorMsg().startsWith(QStringLiteral("Klasörde yer yok: dosya için 1099511627792 MB boş yer "
                                                        "gerekiyor (16 MB pay ile), klasörde ")))
        << s->ErrorMsg().toStdString();
    EXPECT_EQ(readFile(local(kSetup)), earlier);
    EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
}

// A disk that fills during a download all the same (another program writing meanwhile): the
// download fails saying the disk is full, and the earlier copy stays. Run in a child with a small
// file system of its own; skipped where no file system can be mounted.
TEST_F(SessionTest, ADiskThatFillsDuringADownloadIsToldAsFull)
{
    const QByteArray content = bytesOf(400000, 75);
    ASSERT_TRUE(writeFile(remote(kSetup), content));
    const QString small = m_local.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(small));
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const QByteArray dir = QFile::encodeName(small);
            if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("tmpfs", dir.constData(), "tmpfs", 0, "size=128k") != 0)
                ::_exit(77);
            const QString target = QDir(small).filePath(kSetup);
            if (!writeFile(target, "earlier copy"))
                ::_exit(10);
            InetSession::Limits limits = fastLimits();
            limits.freeSpace = [](const QString &) { return qint64(1) << 40; }; // says there is room
            auto s = makeInetSession(http, kAgent, {}, limits);
            s->setProxy(QString());
            if (!s->ConnectRemote(server.address(), kUser, kPassword))
                ::_exit(11);
            if (s->getFile(kSetup, target, content.size(), {}))
                ::_exit(12);
            if (s->ErrorMsg() != QStringLiteral("Disk dolu: indirilen dosya klasöre yazılamadı; önceki kopya yerinde "
                                                "duruyor")) {
                std::fprintf(stderr, "%s\n", qPrintable(s->ErrorMsg()));
                ::_exit(13);
            }
            if (readFile(target) != QByteArray("earlier copy") || folderNames(small) != QStringList{kSetup})
                ::_exit(14);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "no file system of its own can be mounted here";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Replies that carry no file, listings that fail, downloads that trickle, FTP through an HTTP
// proxy: what reaches the user is a Turkish sentence, the earlier setup file stays byte for byte,
// and the proxy never sees the password.

namespace {

// The first line of a message: what the user reads before any technical text.
QString firstLine(const QString &text)
{
    return text.section(QStringLiteral("\r\n"), 0, 0);
}

// A first line in Turkish: none of libcurl's own English words begin it.
void expectTurkishFirstLine(const QString &text)
{
    const QString first = firstLine(text);
    EXPECT_FALSE(first.isEmpty());
    for (const char *english : {"Failed", "Could", "Couldn't", "Operation", "The requested", "transfer", "SSL",
                                "Out of memory", "RETR", "Access denied", "server", "Timeout", "Server", "Remote",
                                "FTP", "Received", "Recv", "Send", "Connection"}) {
        EXPECT_FALSE(first.startsWith(QString::fromUtf8(english))) << first.toStdString();
    }
}

} // namespace

// Over HTTP only a 200 reply carries the file; every other status, and an empty file over either
// protocol, is refused with a Turkish word, and the earlier 1,100-byte setup file stays as it was
// (no kept copy beside it, no temporary).
TEST_F(SessionTest, AReplyThatCarriesNoFileNeverReplacesTheEarlierCopy)
{
    struct Case
    {
        const char *reply; // the loopback server's --reply, or "ftp-empty"
        qint64 listed;     // the size the listing gave
        QString word;      // what the first line must hold
    };
    const QList<Case> cases{
        {"204", 5000, QStringLiteral("İçerik yok (HTTP 204)")},
        {"206", 5000, QStringLiteral("Dosyanın yalnız bir parçası (HTTP 206)")},
        {"206", kUnknownSize, QStringLiteral("Dosyanın yalnız bir parçası (HTTP 206)")},
        {"304", 5000, QStringLiteral("Değişmedi (HTTP 304)")},
        {"300", kUnknownSize, QStringLiteral("Birden çok seçenek (HTTP 300)")},
        {"302", 22, QStringLiteral("Geçici olarak taşındı (HTTP 302)")},
        {"303", kUnknownSize, QStringLiteral("Başka adrese bakılmalı (HTTP 303)")},
        {"307", kUnknownSize, QStringLiteral("Geçici yönlendirme (HTTP 307)")},
        {"200-empty", 0, QStringLiteral("boş (0 bayt)")},
        {"200-empty", kUnknownSize, QStringLiteral("boş (0 bayt)")},
        {"ftp-empty", 0, QStringLiteral("boş (0 bayt)")},
        {"ftp-empty", kUnknownSize, QStringLiteral("boş (0 bayt)")},
    };
    const QByteArray earlier = bytesOf(1100, 71);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " listed " + std::to_string(c.listed));
        const bool ftp = QByteArray(c.reply) == "ftp-empty";
        ASSERT_TRUE(writeFile(remote(kSetup), ftp ? QByteArray() : bytesOf(5000, 71)));
        LoopbackServer server(ftp ? QStringLiteral("ftp") : QStringLiteral("http"), m_root.path(),
                              ftp ? ftpArgs() : QStringList{QStringLiteral("--reply"), QString::fromUtf8(c.reply)});
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, !ftp);
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        EXPECT_FALSE(s->getFile(kSetup, local(kSetup), c.listed, {}));
        EXPECT_GT(s->Error(), 0);
        expectTurkishFirstLine(s->ErrorMsg());
        EXPECT_TRUE(firstLine(s->ErrorMsg()).contains(c.word)) << s->ErrorMsg().toStdString();
        EXPECT_EQ(readFile(local(kSetup)), earlier);
        EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
    }

    // A plain 200 with the whole file still replaces it, over both protocols.
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(5000, 71)));
    for (bool http : {true, false}) {
        SCOPED_TRACE(http ? "HTTP 200" : "FTP whole file");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, http);
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        EXPECT_TRUE(s->getFile(kSetup, local(kSetup), 5000, {})) << s->ErrorMsg().toStdString();
        EXPECT_EQ(readFile(local(kSetup)), bytesOf(5000, 71));
    }
}

// A listing that fails is told with its cause and never passes for an empty folder; an empty
// folder still lists as empty without an error.
TEST_F(SessionTest, AFailedListingSaysWhyAndAnEmptyFolderDoesNot)
{
    struct Case
    {
        const char *label;
        bool http;
        QStringList args;
        QString lead; // the first line begins so
    };
    const QList<Case> cases{
        {"MLSD and LIST 550", false, ftpArgs() + QStringList{QStringLiteral("--list-reply"), QStringLiteral("550")},
         QStringLiteral("Dizin listesi alınamadı: ")},
        {"MLSD and LIST 425", false, ftpArgs() + QStringList{QStringLiteral("--list-reply"), QStringLiteral("425")},
         QStringLiteral("Dizin listesi alınamadı: ")},
        {"LIST 550 after MLSD refused", false,
         ftpArgs() + QStringList{QStringLiteral("--no-mlsd"), QStringLiteral("--list-reply"), QStringLiteral("550")},
         QStringLiteral("Dizin listesi alınamadı: ")},
        {"no data connection", false, ftpArgs() + QStringList{QStringLiteral("--dead-data")},
         QStringLiteral("Dizin listesi alınamadı: ")},
        {"HTTP 401", true, {QStringLiteral("--reply"), QStringLiteral("401")},
         QStringLiteral("Dosya sunucuda aranamadı: Sunucu isteği geri çevirdi: Kullanıcı adı ya da şifre kabul "
                        "edilmedi (HTTP 401)")},
        {"HTTP 403", true, {QStringLiteral("--reply"), QStringLiteral("403")},
         QStringLiteral("Dosya sunucuda aranamadı: Sunucu isteği geri çevirdi: Erişim yasak (HTTP 403)")},
        {"HTTP 500", true, {QStringLiteral("--reply"), QStringLiteral("500")},
         QStringLiteral("Dosya sunucuda aranamadı: Sunucu isteği geri çevirdi: Sunucu iç hatası (HTTP 500)")},
    };
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(3000, 71)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackServer server(c.http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), c.args);
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, c.http);
        const QList<ListingEntry> listed = s->Directory(c.http ? kSetup : QStringLiteral("*.*"));
        EXPECT_TRUE(listed.isEmpty());
        EXPECT_GT(s->Error(), 0);
        expectTurkishFirstLine(s->ErrorMsg());
        EXPECT_TRUE(s->ErrorMsg().startsWith(c.lead)) << s->ErrorMsg().toStdString();
    }

    // An empty folder: an empty list and no error.
    QTemporaryDir empty;
    LoopbackServer server(QStringLiteral("ftp"), empty.path(), ftpArgs());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, false);
    EXPECT_TRUE(s->Directory(QStringLiteral("*.*")).isEmpty());
    EXPECT_EQ(s->Error(), 0) << s->ErrorMsg().toStdString();
}

// A download whose body comes a byte at a time (the whole file would take 200 s) is given up with a
// word saying so, not before the low-speed time; one whose server sends part of the file and then
// nothing at all, with a word saying that it stopped after so many bytes, however few came (over
// FTP too, where libcurl's own low-speed rule, running from the request on, would speak first and
// tell a slow file). The earlier copy stays.
TEST_F(SessionTest, ADownloadThatTricklesOrStopsEndsWithAWord)
{
    struct Case
    {
        QString name;
        qint64 size;
        QString message;
    };
    const QList<Case> cases{
        {QStringLiteral("trickle.exe"), 2000,
         QStringLiteral("Dosya çok yavaş geliyor: son 1 saniyede saniyede 512 bayttan az geldi; indirme durduruldu")},
        {QStringLiteral("stall.exe"), 6000,
         QStringLiteral("Sunucu 3000 bayt gönderdikten sonra durdu: 1 saniye boyunca hiç veri göndermedi; indirme "
                        "durduruldu")},
        {QStringLiteral("stall-100-.exe"), 6000,
         QStringLiteral("Sunucu 100 bayt gönderdikten sonra durdu: 1 saniye boyunca hiç veri göndermedi; indirme "
                        "durduruldu")},
    };
    const QByteArray earlier = bytesOf(1100, 71);
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(remote(c.name), bytesOf(c.size, 71)));
        for (bool http : {false, true}) {
            SCOPED_TRACE(c.name.toStdString() + (http ? " over HTTP" : " over FTP"));
            LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
            ASSERT_GT(server.port(), 0);
            auto s = connected(server, http);
            ASSERT_TRUE(writeFile(local(c.name), earlier));
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(s->getFile(c.name, local(c.name), c.size, {}));
            EXPECT_GE(clock.elapsed(), 1000); // the low-speed time of fastLimits()
            EXPECT_EQ(s->Error(), 28);
            EXPECT_EQ(s->ErrorMsg(), c.message);
            EXPECT_EQ(readFile(local(c.name)), earlier);
            EXPECT_EQ(folderNames(m_local.path()), QStringList{c.name});
            ASSERT_TRUE(QFile::remove(local(c.name)));
        }
    }
}

// A connection that is never made is told as such, naming the server and the step, with the seconds
// the program tried, never as a late answer or a slow file: a server whose packets are dropped (a
// port whose queue is full), reached directly over FTP and HTTP, or through a redirect of the setup
// file's HEAD or of its GET (the server the redirect named is the one told), and an encrypted port a
// redirect names that takes the connection and never begins the encryption. The low-speed time
// (1 s) is as short as the connect time: it does not run while a connection is being made. The
// seconds told are those that passed; the earlier copy stays.
TEST_F(SessionTest, AConnectionNeverMadeIsToldWithTheSecondsTried)
{
    vexo::test::DeafPort full(vexo::test::DeafPort::Kind::Full);
    vexo::test::DeafPort mute(vexo::test::DeafPort::Kind::Mute);
    ASSERT_GT(full.port(), 0);
    ASSERT_GT(mute.port(), 0);
    const QString dropped = QStringLiteral("http://127.0.0.1:%1/kurulum.exe").arg(full.port());
    const QString encrypted = QStringLiteral("https://127.0.0.1:%1/kurulum.exe").arg(mute.port());
    LoopbackServer redirecting(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(redirecting.port(), 0);
    struct Case
    {
        const char *label;
        bool http;
        QString reply;   // hostile_server.py's, for the redirects; empty: connecting to `full`
        bool getOnly;    // the HEAD is answered, the GET redirected
        QString lead;    // before the sentence
        bool encrypted = false; // the server took the connection and never began its encryption
    };
    const QList<Case> cases{
        {"FTP, directly", false, {}, false, {}},
        {"HTTP, directly", true, {}, false, {}},
        {"HTTP, the HEAD redirected", true, QStringLiteral(R"({"head": {"redirect": "%1"}})").arg(dropped), false,
         QStringLiteral("Dosya sunucuda aranamadı: ")},
        {"HTTP, the GET redirected", true, QStringLiteral(R"({"redirect": "%1"})").arg(dropped), true, {}},
        {"HTTP, the GET redirected to an encrypted port that never answers", true,
         QStringLiteral(R"({"redirect": "%1"})").arg(encrypted), true, {}, true},
    };
    const QString name = QStringLiteral("VXO_Rir26-setup.exe");
    const QByteArray earlier = bytesOf(1100, 72);
    ASSERT_TRUE(writeFile(remote(name), vexo::test::programBytes(5000, 72)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        InetSession::Limits limits = fastLimits();
        limits.connectTimeoutMs = 1000;
        auto s = session(c.http, limits);
        QElapsedTimer took;
        took.start();
        if (c.reply.isEmpty()) {
            EXPECT_FALSE(s->ConnectRemote(QStringLiteral("127.0.0.1:%1").arg(full.port()), kUser, kPassword));
        } else {
            ASSERT_TRUE(writeFile(remote(name + QStringLiteral(".reply")), c.reply.toUtf8()));
            ASSERT_TRUE(writeFile(local(name), earlier));
            ASSERT_TRUE(s->ConnectRemote(redirecting.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
            took.restart();
            const QList<ListingEntry> listing = s->Directory(name);
            EXPECT_EQ(listing.size(), c.getOnly ? 1 : 0);
            if (c.getOnly) {
                EXPECT_FALSE(s->getFile(name, local(name), expectedDownloadSize(listing, name), {}));
            }
            EXPECT_EQ(readFile(local(name)), earlier);
            EXPECT_EQ(folderNames(m_local.path()), QStringList{name});
        }
        const qint64 elapsed = took.elapsed();
        EXPECT_EQ(s->Error(), 28);
        const QRegularExpression told(
            QStringLiteral("^Sunucuya \\(127\\.0\\.0\\.1:%1\\) ulaşılamadı: (\\d+) saniye denendi, %2bağlantı kurulamadı\r\n\\(.+\\)$")
                .arg(c.encrypted ? mute.port() : full.port())
                .arg(c.encrypted ? QStringLiteral("güvenli ") : QString()));
        const QRegularExpressionMatch match = told.match(s->ErrorMsg().mid(c.lead.size()));
        if (!s->ErrorMsg().startsWith(c.lead) || !match.hasMatch()) {
            ADD_FAILURE() << s->ErrorMsg().toStdString();
            continue;
        }
        const qint64 seconds = match.captured(1).toLongLong();
        EXPECT_GE(seconds, 1);
        EXPECT_LE(seconds * 1000, elapsed + 500) << "the call took " << elapsed << " ms";
    }
}

// FTP through an HTTP proxy goes in a tunnel: the proxy's log holds the server's address and no
// password, plain or as a Basic header; the listing and the download work through it.
TEST_F(SessionTest, AnHttpProxyNeverSeesTheFtpPassword)
{
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(3000, 71)));
    const QString log = m_local.filePath(QStringLiteral("proxy.log"));
    LoopbackServer proxy(QStringLiteral("proxy"), m_root.path(), {QStringLiteral("--log"), log});
    LoopbackServer ftp(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(proxy.port(), 0);
    ASSERT_GT(ftp.port(), 0);
    const QString download = m_local.filePath(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(download));
    {
        auto s = session(false);
        s->setProxy(QStringLiteral("http://") + proxy.address());
        ASSERT_TRUE(s->ConnectRemote(ftp.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
        const QList<ListingEntry> listed = s->Directory(QStringLiteral("*.*"));
        EXPECT_EQ(s->Error(), 0) << s->ErrorMsg().toStdString();
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed.first().name, kSetup);
        EXPECT_TRUE(s->getFile(kSetup, QDir(download).filePath(kSetup), 3000, {})) << s->ErrorMsg().toStdString();
        EXPECT_EQ(readFile(QDir(download).filePath(kSetup)), bytesOf(3000, 71));
        s->CloseRemote();
    }
    const QByteArray seen = readFile(log);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.startsWith("CONNECT 127.0.0.1:" + QByteArray::number(ftp.port()) + " ")) << seen.toStdString();
    EXPECT_FALSE(seen.contains(kPassword.toUtf8())) << seen.toStdString();
    EXPECT_FALSE(seen.contains((kUser + u':' + kPassword).toUtf8().toBase64())) << seen.toStdString();
    EXPECT_FALSE(seen.contains(QUrl::toPercentEncoding(kPassword))) << seen.toStdString();
    EXPECT_FALSE(seen.contains("ftp://")) << seen.toStdString();
}

// The error box names the protocol in use.
TEST_F(SessionTest, TheErrorBoxNamesTheProtocolInUse)
{
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(3000, 71)));
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, http);
        EXPECT_FALSE(s->getFile(QStringLiteral("missing.exe"), local(QStringLiteral("missing.exe")), 10, {}));
        vexo::test::ScriptedMessages boxes;
        RAISEFTPERROR(s.get());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].caption,
                  (http ? QStringLiteral("HTTP hatası ") : QStringLiteral("FTP hatası ")) + QString::number(s->Error()));
        expectTurkishFirstLine(boxes.shown()[0].text);
    }
}

// ---------------------------------------------------------------------------------------------
// The setup program and nothing else, from the folder asked for, and a cause for every failure:
// real servers from Debian (vsftpd, squid, tinyproxy; tests/updater/real_server.py) where one can
// play the part, hand-written loopback servers where none can (a web page, a hostile proxy).

namespace {

using vexo::test::openToAll;

const QString kAnonymous = QStringLiteral("anonymous");

} // namespace

// vsftpd answers "CWD" into a folder it lacks with 550: the change fails with the server's reply
// and the folder, and the session stays in the folder it was in.
TEST_F(SessionTest, VsftpdRefusesAMissingFolderWithItsReply)
{
    openToAll(m_root.path());
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(3000, 91)));
    START_REAL_SERVER(server, "vsftpd", m_root.path(), QStringList());
    auto s = session(false);
    ASSERT_TRUE(s->ConnectRemote(server.address(), kAnonymous, kPassword)) << s->ErrorMsg().toStdString();
    const QString home = s->GetCurDir();
    ASSERT_FALSE(home.isEmpty());
    EXPECT_FALSE(s->SetCurDir(QStringLiteral("/yok")));
    EXPECT_GT(s->Error(), 0);
    EXPECT_TRUE(s->ErrorMsg().startsWith(
        QStringLiteral("Sunucuda /yok dizinine geçilemedi: Sunucunun cevabı: \"550 Failed to change directory.\"")))
        << s->ErrorMsg().toStdString();
    EXPECT_EQ(s->GetCurDir(), home);
    // The server is still there for the next command.
    EXPECT_EQ(s->Directory(kSetup).size(), 1);
    EXPECT_EQ(s->Error(), 0);
}

// A setup file published as a symbolic link: vsftpd lists the link's own length (27, the length of
// the name it points to); the download takes the file's size from the server and brings it whole,
// its size checked.
TEST_F(SessionTest, VsftpdSetupFilePublishedAsALinkDownloadsWhole)
{
    openToAll(m_root.path());
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("surum")));
    openToAll(remote(QStringLiteral("surum")));
    const QByteArray content = bytesOf(7500, 92);
    ASSERT_TRUE(writeFile(remote(QStringLiteral("surum/VXO_Rir26-setup-2.exe")), content));
    ASSERT_TRUE(QFile::link(QStringLiteral("surum/VXO_Rir26-setup-2.exe"), remote(kSetup)));
    START_REAL_SERVER(server, "vsftpd", m_root.path(), QStringList());
    auto s = session(false);
    ASSERT_TRUE(s->ConnectRemote(server.address(), kAnonymous, kPassword)) << s->ErrorMsg().toStdString();
    const QList<ListingEntry> listing = s->Directory(QStringLiteral("*.*"));
    ASSERT_EQ(s->Error(), 0) << s->ErrorMsg().toStdString();
    const qint64 size = expectedDownloadSize(listing, kSetup);
    EXPECT_EQ(size, kUnknownSize);
    ASSERT_TRUE(writeFile(local(kSetup), "earlier copy"));
    ASSERT_TRUE(s->getFile(kSetup, local(kSetup), size, {})) << s->ErrorMsg().toStdString();
    EXPECT_EQ(readFile(local(kSetup)), content);
    EXPECT_TRUE(s->lastSizeChecked());
    EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup}); // no earlier copy kept: the size was checked
}

// A server that takes encrypted log-ins only (vsftpd: "530 Anonymous sessions must use
// encryption.") is told as asking for an encrypted connection, which the program does not offer,
// with the server's own reply; never as a wrong user name or password.
TEST_F(SessionTest, ATlsOnlyServerIsToldAsAskingForEncryption)
{
    openToAll(m_root.path());
    START_REAL_SERVER(server, "vsftpd", m_root.path(), QStringList{QStringLiteral("--tls-only")});
    auto s = session(false);
    EXPECT_FALSE(s->ConnectRemote(server.address(), kAnonymous, kPassword));
    EXPECT_GT(s->Error(), 0);
    EXPECT_TRUE(s->ErrorMsg().startsWith(
        QStringLiteral("Sunucu şifreli (TLS) bağlantı istiyor; program şifreli FTP bağlantısı kurmuyor.\r\n"
                       "Sunucunun cevabı: \"530 Anonymous sessions must use encryption.\"")))
        << s->ErrorMsg().toStdString();
    EXPECT_FALSE(s->ErrorMsg().contains(QStringLiteral("kullanıcı adını"))) << s->ErrorMsg().toStdString();
    expectNoPassword(*s);

    // A plain refusal of the log-in is still told as one: vsftpd without encryption takes anonymous
    // log-ins only ("530 This FTP server is anonymous only.").
    START_REAL_SERVER(plain, "vsftpd", m_root.path(), QStringList());
    auto wrong = session(false);
    EXPECT_FALSE(wrong->ConnectRemote(plain.address(), kUser, kPassword));
    EXPECT_TRUE(wrong->ErrorMsg().startsWith(QStringLiteral("Sunucu kullanıcı adını ya da şifreyi kabul etmedi")))
        << wrong->ErrorMsg().toStdString();
}

// A folder whose name holds one of those words ("tls", "ssl") is no demand for encryption: a server
// that names the missing folder in its refusal ("550 /tls: No such file or directory.", as proftpd
// answers) is quoted as a refusal of the folder, beside one whose folder has another name.
TEST_F(SessionTest, AMissingFolderNamedLikeEncryptionIsNoDemandForIt)
{
    LoopbackServer server(QStringLiteral("ftp"), m_root.path(),
                          ftpArgs() << QStringLiteral("--cwd-reply-names-folder"));
    ASSERT_GT(server.port(), 0);
    auto s = session(false);
    ASSERT_TRUE(s->ConnectRemote(server.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
    for (const QString &folder : {QStringLiteral("/tls"), QStringLiteral("/SSL"), QStringLiteral("/yok")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(s->SetCurDir(folder));
        EXPECT_GT(s->Error(), 0);
        EXPECT_TRUE(s->ErrorMsg().startsWith(QStringLiteral("Sunucuda %1 dizinine geçilemedi: Sunucunun cevabı: \"550 "
                                                            "%1: No such file or directory.\"")
                                                 .arg(folder)))
            << s->ErrorMsg().toStdString();
        EXPECT_FALSE(s->ErrorMsg().contains(QStringLiteral("şifreli"))) << s->ErrorMsg().toStdString();
    }
}

// A proxy that fails is named: one that is down, one that refuses the tunnel (squid's and
// tinyproxy's own rules allow CONNECT to port 443 only), one that drops the connection without a
// word, one that floods its reply with headers, and over HTTP (where the proxy fetches the file in
// the program's place) also one that answers with bytes that are no HTTP or with a line of 10 MB.
// The server behind it is fine all along.
TEST_F(SessionTest, AProxyThatFailsIsNamed)
{
    ASSERT_TRUE(writeFile(remote(kSetup), bytesOf(3000, 93)));
    LoopbackServer ftp(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(ftp.port(), 0);
    const ClosedPort closed;
    const int deadPort = closed.port();
    ASSERT_GT(deadPort, 0);
    struct Case
    {
        QString proxy;       // "loopback", or a real one
        QStringList options; // the loopback proxy's
        QString cause;       // what follows "Proxy sunucusu" and the proxy
        bool http = false;   // the session's protocol
    };
    const QList<Case> cases{
        {QStringLiteral("down"), {}, QStringLiteral("Proxy sunucusuna bağlanılamadı: %1")},
        {QStringLiteral("loopback"), {QStringLiteral("--misbehave"), QStringLiteral("drop")},
         QStringLiteral("Proxy sunucusu (%1) bağlantıyı kesti; sunucuya bağlanılamadı")},
        {QStringLiteral("loopback"), {QStringLiteral("--misbehave"), QStringLiteral("flood")},
         QStringLiteral("Proxy sunucusunun (%1) cevabı anlaşılamadı; sunucuya bağlanılamadı")},
        {QStringLiteral("squid"), {}, QStringLiteral("Proxy sunucusu (%1) sunucuya bağlantıyı geri çevirdi: Erişim yasak (HTTP 403)")},
        {QStringLiteral("tinyproxy"), {},
         QStringLiteral("Proxy sunucusu (%1) sunucuya bağlantıyı geri çevirdi: Erişim yasak (HTTP 403)")},
        {QStringLiteral("loopback"), {QStringLiteral("--misbehave"), QStringLiteral("longline")},
         QStringLiteral("Proxy sunucusunun (%1) cevabı anlaşılamadı; sunucuya bağlanılamadı")},
        {QStringLiteral("loopback"), {QStringLiteral("--misbehave"), QStringLiteral("flood")},
         QStringLiteral("Proxy sunucusunun (%1) cevabı anlaşılamadı; sunucuya ulaşılamadı"), true},
        {QStringLiteral("loopback"), {QStringLiteral("--misbehave"), QStringLiteral("garbage")},
         QStringLiteral("Proxy sunucusunun (%1) cevabı anlaşılamadı; sunucuya ulaşılamadı"), true},
        {QStringLiteral("loopback"), {QStringLiteral("--misbehave"), QStringLiteral("longline")},
         QStringLiteral("Proxy sunucusunun (%1) cevabı anlaşılamadı; sunucuya ulaşılamadı"), true},
        {QStringLiteral("loopback"), {QStringLiteral("--misbehave"), QStringLiteral("drop")},
         QStringLiteral("Proxy sunucusu (%1) bağlantıyı kesti; sunucuya ulaşılamadı"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.http ? "HTTP " : "FTP ") + c.proxy.toStdString() + ' ' + c.options.join(u' ').toStdString());
        std::unique_ptr<LoopbackServer> proxy;
        QString address = QStringLiteral("127.0.0.1:") + QString::number(deadPort);
        if (c.proxy != u"down") {
            proxy = std::make_unique<LoopbackServer>(c.proxy == u"loopback" ? QStringLiteral("proxy") : c.proxy,
                                                     c.proxy == u"loopback" ? m_root.path() : QString(), c.options);
            if (!proxy->missing().isEmpty())
                GTEST_SKIP() << proxy->missing().toStdString() << " is not installed (tools/deps.sh installs it)";
            ASSERT_GT(proxy->port(), 0) << proxy->errors().toStdString();
            address = proxy->address();
        }
        const QString typed = QStringLiteral("http://") + address;
        // The program's own times: a proxy that answers at once with bytes nobody can read is told
        // as such however long a busy machine takes to pass them, never as a time-out.
        auto s = session(c.http, InetSession::Limits{});
        s->setProxy(typed);
        EXPECT_FALSE(s->ConnectRemote(ftp.address(), kUser, kPassword));
        EXPECT_GT(s->Error(), 0);
        EXPECT_EQ(firstLine(s->ErrorMsg()), c.cause.arg(typed)) << s->ErrorMsg().toStdString();
        expectNoPassword(*s);
    }
    // Over HTTP a proxy that is down is named too.
    auto http = session(true);
    http->setProxy(QStringLiteral("127.0.0.1:") + QString::number(deadPort));
    EXPECT_FALSE(http->ConnectRemote(ftp.address(), kUser, kPassword));
    EXPECT_EQ(firstLine(http->ErrorMsg()), QStringLiteral("Proxy sunucusuna bağlanılamadı: 127.0.0.1:%1").arg(deadPort));
    // A proxy typed once the session is connected is the one its next call goes through.
    LoopbackServer web(QStringLiteral("http"), m_root.path());
    ASSERT_GT(web.port(), 0);
    auto later = session(true);
    ASSERT_TRUE(later->ConnectRemote(web.address(), kUser, kPassword)) << later->ErrorMsg().toStdString();
    later->setProxy(QStringLiteral("127.0.0.1:") + QString::number(deadPort));
    EXPECT_TRUE(later->Directory(kSetup).isEmpty());
    EXPECT_EQ(firstLine(later->ErrorMsg()).toStdString(),
              QStringLiteral("Dosya sunucuda aranamadı: Proxy sunucusuna bağlanılamadı: 127.0.0.1:%1").arg(deadPort).toStdString());
}

// A proxy that takes the connection at once and cannot reach the server behind it, or reaches a
// server that never agrees its encryption, is told as that server not reached, naming it and the
// step, with the seconds tried: never as the proxy, never as a slow file (the low-speed time is as
// short as the connect time, 3 s, which leaves a busy machine's proxy the time to open its tunnel).
// FTP's tunnel and an HTTPS mirror's (a redirect of the setup file's
// GET names it), through squid and through tinyproxy, whose administrators allow tunnels to those
// ports; a server whose packets are dropped (a port whose queue is full) and one that takes the
// connection and never answers. A proxy that takes no connection is told as the proxy. The
// earlier copy stays.
TEST_F(SessionTest, AServerAProxyCannotReachIsNamedNotTheProxy)
{
    vexo::test::DeafPort full(vexo::test::DeafPort::Kind::Full);
    vexo::test::DeafPort mute(vexo::test::DeafPort::Kind::Mute);
    ASSERT_GT(full.port(), 0);
    ASSERT_GT(mute.port(), 0);
    const QString name = QStringLiteral("VXO_Rir26-setup.exe");
    ASSERT_TRUE(writeFile(remote(name), bytesOf(5000, 17)));
    LoopbackServer redirecting(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(redirecting.port(), 0);
    const QString unreached = QStringLiteral("Sunucuya \\(127\\.0\\.0\\.1:%1\\) ulaşılamadı: \\d+ saniye denendi, bağlantı kurulamadı");
    const QString unencrypted =
        QStringLiteral("Sunucuya \\(127\\.0\\.0\\.1:%1\\) ulaşılamadı: \\d+ saniye denendi, güvenli bağlantı kurulamadı");
    struct Case
    {
        const char *label;
        bool http;
        int mirror;    // the port of an HTTPS mirror the GET is redirected to; 0: FTP to `full`
        QString words; // the first line, as a pattern
    };
    const QList<Case> cases{
        {"FTP, a server whose packets are dropped", false, 0, unreached.arg(full.port())},
        {"an HTTPS mirror whose packets are dropped", true, full.port(), unreached.arg(full.port())},
        {"an HTTPS mirror that never agrees its encryption", true, mute.port(), unencrypted.arg(mute.port())},
    };
    const QByteArray earlier = bytesOf(1100, 18);
    for (const QString &kind : {QStringLiteral("squid"), QStringLiteral("tinyproxy")}) {
        LoopbackServer proxy(kind, {},
                             {QStringLiteral("--tunnel-port"), QString::number(full.port()), QStringLiteral("--tunnel-port"),
                              QString::number(mute.port())});
        if (!proxy.missing().isEmpty())
            GTEST_SKIP() << proxy.missing().toStdString() << " is not installed (tools/deps.sh installs it)";
        ASSERT_GT(proxy.port(), 0) << proxy.errors().toStdString();
        for (const Case &c : cases) {
            SCOPED_TRACE((kind + u' ' + QString::fromLatin1(c.label)).toStdString());
            InetSession::Limits limits;
            limits.connectTimeoutMs = 3000;
            limits.lowSpeedSeconds = 3;
            auto s = session(c.http, limits);
            s->setProxy(QStringLiteral("http://") + proxy.address());
            if (c.mirror == 0) {
                EXPECT_FALSE(s->ConnectRemote(QStringLiteral("127.0.0.1:%1").arg(full.port()), kUser, kPassword));
            } else {
                ASSERT_TRUE(writeFile(remote(name + QStringLiteral(".reply")),
                                      QStringLiteral(R"({"redirect": "https://127.0.0.1:%1/x.exe"})").arg(c.mirror).toUtf8()));
                failRedirectedDownload(*s, redirecting, name, earlier);
            }
            EXPECT_EQ(s->Error(), 28);
            const QRegularExpression words(QRegularExpression::anchoredPattern(c.words));
            EXPECT_TRUE(words.match(firstLine(s->ErrorMsg())).hasMatch()) << s->ErrorMsg().toStdString();
        }
    }
    // A proxy that takes no connection is the one not reached, over FTP and HTTP.
    for (const bool http : {false, true}) {
        SCOPED_TRACE(http ? "a proxy not reached, HTTP" : "a proxy not reached, FTP");
        InetSession::Limits limits = fastLimits();
        limits.connectTimeoutMs = 1000;
        limits.lowSpeedSeconds = 1;
        auto s = session(http, limits);
        const QString typed = QStringLiteral("http://127.0.0.1:%1").arg(full.port());
        s->setProxy(typed);
        EXPECT_FALSE(s->ConnectRemote(redirecting.address(), kUser, kPassword));
        const QRegularExpression words(QRegularExpression::anchoredPattern(
            QStringLiteral("Proxy sunucusuna \\(%1\\) ulaşılamadı: \\d+ saniye denendi, bağlantı kurulamadı")
                .arg(QRegularExpression::escape(typed))));
        EXPECT_TRUE(words.match(firstLine(s->ErrorMsg())).hasMatch()) << s->ErrorMsg().toStdString();
    }
}

// A proxy that did not find the server's name and says so (the standard Proxy-Status, squid's
// X-Squid-Error) is told in the words for a name not found, naming that server: FTP's tunnel, a
// plain HTTP server, and an HTTPS mirror a redirect of the setup file's GET names (its tunnel). A
// proxy that answers with a gateway's error and names no cause is told as the server not reached,
// by its status. No name is looked up but the proxy's. The earlier copy stays.
TEST_F(SessionTest, ANameAProxySaysItDidNotFindIsToldAsNotFound)
{
    const QString name = QStringLiteral("VXO_Rir26-setup.exe");
    ASSERT_TRUE(writeFile(remote(name), bytesOf(5000, 19)));
    ASSERT_TRUE(writeFile(remote(name + QStringLiteral(".reply")),
                          QStringLiteral(R"({"redirect": "https://ayna.invalid/x.exe"})").toUtf8()));
    LoopbackServer redirecting(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(redirecting.port(), 0);
    const QString notFound = QStringLiteral("Sunucunun adı (%1) bulunamadı; adı ve internet bağlantınızı denetleyiniz");
    const QString unreached = QStringLiteral("Sunucuya (%1) ulaşılamadı: proxy sunucusu sunucuya bağlanamadı (HTTP %2)");
    struct Say
    {
        const char *label;
        int status;
        QString header; // empty: none
        bool named;     // the proxy names a name not found
    };
    const QList<Say> says{
        {"Proxy-Status, dns_error", 502, QStringLiteral("Proxy-Status: vexo-test; error=dns_error; rcode=NXDOMAIN"), true},
        {"Proxy-Status, dns_timeout", 504, QStringLiteral("Proxy-Status: vexo-test; error=dns_timeout"), true},
        {"X-Squid-Error", 503, QStringLiteral("X-Squid-Error: ERR_DNS_FAIL 0"), true},
        {"no cause", 502, {}, false},
    };
    struct Where
    {
        const char *label;
        bool http;
        bool mirror;    // the setup file's GET is redirected to the HTTPS mirror
        QString server; // the one named
    };
    const QList<Where> wheres{
        {"FTP", false, false, QStringLiteral("yok.invalid:21")},
        {"HTTP", true, false, QStringLiteral("yok.invalid:80")},
        {"an HTTPS mirror", true, true, QStringLiteral("ayna.invalid:443")},
    };
    const QByteArray earlier = bytesOf(1100, 20);
    for (const Say &say : says) {
        QStringList options{QStringLiteral("--unknown-host-status"), QString::number(say.status)};
        if (!say.header.isEmpty())
            options << QStringLiteral("--unknown-host-header") << say.header;
        LoopbackServer proxy(QStringLiteral("proxy"), m_root.path(), options);
        ASSERT_GT(proxy.port(), 0) << proxy.errors().toStdString();
        for (const Where &where : wheres) {
            SCOPED_TRACE(std::string(say.label) + ", " + where.label);
            auto s = session(where.http);
            s->setProxy(QStringLiteral("http://") + proxy.address());
            if (!where.mirror) {
                EXPECT_FALSE(s->ConnectRemote(QStringLiteral("yok.invalid"), kUser, kPassword));
            } else {
                failRedirectedDownload(*s, redirecting, name, earlier);
            }
            const QString words = say.named ? notFound.arg(where.server.section(u':', 0, 0))
                                            : unreached.arg(where.server).arg(say.status);
            EXPECT_EQ(firstLine(s->ErrorMsg()).toStdString(), words.toStdString()) << s->ErrorMsg().toStdString();
        }
    }
}

// A session ended by the window's events during one of its calls (its window going while a server
// that took the connection never answers) leaves the call at once: the call returns false, the
// window's timer having ended the session at its fifth tick, and touches nothing of the session
// after it went; the call ends on its own thread.
TEST_F(SessionTest, ASessionEndedDuringACallLeavesItAtOnce)
{
    vexo::test::DeafPort mute(vexo::test::DeafPort::Kind::Mute);
    ASSERT_GT(mute.port(), 0);
    for (const bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        InetSession::Limits limits;
        limits.connectTimeoutMs = 600000;
        limits.lowSpeedSeconds = 600;
        auto s = session(http, limits);
        InetSession *const calling = s.get();
        int ticks = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (++ticks == 5) {
                tick.stop();
                s.reset();
            }
        });
        tick.start();
        EXPECT_FALSE(calling->ConnectRemote(QStringLiteral("127.0.0.1:%1").arg(mute.port()), kUser, kPassword));
        EXPECT_EQ(ticks, 5);
        EXPECT_EQ(s, nullptr);
    }
}

// Only the setup program replaces the setup program: a web page in its place (a log-in or portal
// page of 64 bytes with its true length, typed as one, sent as a file, or reached through a 302;
// over FTP a file whose bytes are a page) is refused with a Turkish word and the earlier copy
// stays byte for byte; the real file still replaces it.
TEST_F(SessionTest, AWebPageInThePlaceOfTheSetupFileNeverReplacesTheEarlierCopy)
{
    struct Case
    {
        bool http;
        QStringList options; // the loopback server's
        QByteArray served;   // the setup file on the server
        QString word;        // empty: the file is taken
    };
    const QByteArray page = "<!DOCTYPE html>\n<html><head><title>Giris</title></head></html>\n\n";
    const QString byType = QStringLiteral("Sunucu kurulum programı yerine bir web sayfası gönderdi (text/html); önceki "
                                          "kopya yerinde duruyor");
    const QString byBytes = QStringLiteral("Sunucudan gelen dosya bir web sayfası (HTML), kurulum programı değil; önceki "
                                           "kopya yerinde duruyor");
    const QList<Case> cases{
        {true, {QStringLiteral("--reply"), QStringLiteral("html")}, bytesOf(5000, 94), byType},
        {true, {QStringLiteral("--portal")}, bytesOf(5000, 94), byType},
        {true, {QStringLiteral("--reply"), QStringLiteral("html-untyped")}, bytesOf(5000, 94), byBytes},
        {false, {}, page, byBytes},
        {false, {}, "  \r\n<HTML>\r\n<body>bakim</body></HTML>", byBytes},
        {false, {}, "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"></html>", byBytes},
        {true, {}, bytesOf(5000, 94), QString()},
        // A program may hold any bytes after its header; a text that begins with the header's two
        // letters is still a text.
        {false, {}, vexo::test::windowsProgramHead() + "<html> a program may hold any bytes after its header", QString()},
        // A program's first bytes with nothing of the rest are no program.
        {false,
         {},
         QByteArray("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0<html> a program may hold any bytes after its header", 68),
         QStringLiteral("Sunucudan gelen dosya eksik ya da bozuk bir Windows programı, kurulum programı değil; önceki "
                        "kopya yerinde duruyor")},
        {false, {}, "MZ<html> a program may hold any bytes after its header", byBytes},
    };
    const QByteArray earlier = bytesOf(1100, 95);
    for (const Case &c : cases) {
        SCOPED_TRACE((c.http ? "HTTP " : "FTP ") + c.options.join(u' ').toStdString() + ' ' + c.served.left(20).toStdString());
        ASSERT_TRUE(writeFile(remote(kSetup), c.served));
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        LoopbackServer server(c.http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(),
                              ftpArgs() + c.options);
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, c.http);
        const QList<ListingEntry> listing = s->Directory(c.http ? kSetup : QStringLiteral("*.*"));
        ASSERT_EQ(listing.size(), 1) << s->ErrorMsg().toStdString();
        const bool taken = s->getFile(kSetup, local(kSetup), expectedDownloadSize(listing, kSetup), {});
        if (c.word.isEmpty()) {
            EXPECT_TRUE(taken) << s->ErrorMsg().toStdString();
            EXPECT_EQ(readFile(local(kSetup)), c.served);
            continue;
        }
        EXPECT_FALSE(taken);
        EXPECT_EQ(s->ErrorMsg(), c.word);
        EXPECT_GT(s->Error(), 0);
        EXPECT_EQ(readFile(local(kSetup)), earlier);
        EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
    }
}

namespace {

// `text` in UTF-16, little-endian or big-endian, with its byte-order mark or without it.
QByteArray utf16(const QString &text, bool little, bool mark)
{
    QByteArray bytes;
    if (mark)
        bytes += little ? "\xFF\xFE" : "\xFE\xFF";
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        bytes += little ? lo : hi;
        bytes += little ? hi : lo;
    }
    return bytes;
}

QByteArray gzipped(const QByteArray &bytes)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-n")});
    gzip.write(bytes);
    gzip.closeWriteChannel();
    gzip.waitForFinished(10000);
    return gzip.readAllStandardOutput();
}

} // namespace

// What arrives is judged by its bytes as a whole, whatever it is called and however it travels:
// a page (in any of the forms portals and panels send, in UTF-8, Windows-1254 or UTF-16, after any
// amount of blanks or comments), any other text (one letter, XML), a stream still compressed or
// nothing at all never replaces the earlier setup file, and the refusal names what came. Each is
// sent over HTTP as a file of its true length under three types and compressed in transit
// (Content-Encoding: gzip), and over FTP. A program's binary bytes are taken, as they are or
// decoded from the compression in transit.
TEST_F(SessionTest, AnythingButAProgramNeverReplacesTheEarlierCopy)
{
    const QString page = QStringLiteral("Sunucudan gelen dosya bir web sayfası (HTML), kurulum programı değil; önceki "
                                        "kopya yerinde duruyor");
    const QString text = QStringLiteral("Sunucudan gelen dosya düz metin, kurulum programı değil; önceki kopya yerinde "
                                        "duruyor");
    const QString xml = QStringLiteral("Sunucudan gelen dosya bir XML belgesi, kurulum programı değil; önceki kopya "
                                       "yerinde duruyor");
    const QString compressed = QStringLiteral("Sunucudan gelen dosya sıkıştırılmış veri (gzip), kurulum programı "
                                              "değil; önceki kopya yerinde duruyor");
    const QString empty = QStringLiteral("Sunucudaki dosya boş (0 bayt); kurulum programı olamaz, önceki kopya "
                                         "yerinde duruyor");
    const QString html = QStringLiteral("<html><head><title>Giriş</title></head><body>Bakımdayız</body></html>\r\n");
    struct Case
    {
        const char *label;
        QByteArray served; // the setup file on the server
        QString message;   // empty: the file is taken
    };
    QByteArray program = bytesOf(7000, 96);
    program.replace(0, 2, "MZ");
    const QList<Case> cases{
        {"comment without a blank", "<!--x--><html><body>Bakim</body></html>", page},
        {"conditional comment", "<!--[if IE]><p>Tarayicinizi guncelleyiniz</p><![endif]-->\n", page},
        {"refresh", "<meta http-equiv=refresh content=\"0; url=/giris\">", page},
        {"center", "<center><b>Site bakimda</b></center>", page},
        {"form", "<form action=/giris method=post><input name=kullanici></form>", page},
        {"link", "<link rel=stylesheet href=site.css>\n<title>Giris</title>", page},
        {"img", "<img src=logo.png alt=\"logo\">", page},
        {"UTF-16 LE with its mark", utf16(html, true, true), page},
        {"UTF-16 BE with its mark", utf16(html, false, true), page},
        {"UTF-16 LE without a mark", utf16(html, true, false), page},
        {"600 blanks first", QByteArray(600, ' ') + html.toUtf8(), page},
        {"comments first, UTF-8 mark", "\xEF\xBB\xBF<!-- ust -->\r\n<!-- menu -->\r\n" + html.toUtf8(), page},
        {"Windows-1254", "<html><body>Giri\xFE sayfas\xFD</body></html>", page},
        {"one letter", "a", text},
        {"Turkish text", QStringLiteral("Sunucu bakımda; lütfen sonra deneyiniz.\n").toUtf8(), text},
        {"XML", "<?xml version=\"1.0\"?>\n<surum><numara>26</numara></surum>\n", xml},
        {"gzip stream of a page", gzipped(html.toUtf8()), compressed},
        {"empty", QByteArray(), empty},
        {"a program", program, QString()},
    };
    struct Road
    {
        const char *label;
        bool http;
        QStringList options; // the loopback server's
    };
    const QList<Road> roads{
        {"HTTP application/octet-stream", true, {QStringLiteral("--type"), QStringLiteral("application/octet-stream")}},
        {"HTTP without a type", true, {QStringLiteral("--type"), QStringLiteral("none")}},
        {"HTTP text/plain", true, {QStringLiteral("--type"), QStringLiteral("text/plain")}},
        {"HTTP compressed in transit", true, {QStringLiteral("--encoding"), QStringLiteral("gzip")}},
        {"FTP", false, ftpArgs()},
    };
    const QByteArray earlier = bytesOf(1100, 97);
    for (const Road &road : roads) {
        LoopbackServer server(road.http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), road.options);
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, road.http);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(road.label) + ": " + c.label);
            ASSERT_TRUE(writeFile(remote(kSetup), c.served));
            ASSERT_TRUE(writeFile(local(kSetup), earlier));
            const QList<ListingEntry> listing = s->Directory(road.http ? kSetup : QStringLiteral("*.*"));
            ASSERT_EQ(listing.size(), 1) << s->ErrorMsg().toStdString();
            const bool taken = s->getFile(kSetup, local(kSetup), expectedDownloadSize(listing, kSetup), {});
            if (c.message.isEmpty()) {
                EXPECT_TRUE(taken) << s->ErrorMsg().toStdString();
                EXPECT_EQ(readFile(local(kSetup)), c.served);
                EXPECT_TRUE(s->lastSizeChecked());
            } else {
                EXPECT_FALSE(taken);
                EXPECT_GT(s->Error(), 0);
                EXPECT_EQ(s->ErrorMsg(), c.message);
                EXPECT_EQ(readFile(local(kSetup)), earlier);
            }
            EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
        }
    }

    // A reply that says it is compressed and is not cannot be undone, and is told so.
    ASSERT_TRUE(writeFile(remote(kSetup), program));
    ASSERT_TRUE(writeFile(local(kSetup), earlier));
    LoopbackServer broken(QStringLiteral("http"), m_root.path(),
                          {QStringLiteral("--encoding"), QStringLiteral("broken")});
    ASSERT_GT(broken.port(), 0);
    auto s = connected(broken, true);
    EXPECT_FALSE(s->getFile(kSetup, local(kSetup), program.size(), {}));
    EXPECT_EQ(firstLine(s->ErrorMsg()), QStringLiteral("Sunucunun sıkıştırarak gönderdiği veri açılamadı"))
        << s->ErrorMsg().toStdString();
    EXPECT_EQ(readFile(local(kSetup)), earlier);
    EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
}

namespace {

// `unit` again and again up to at least `size` bytes.
QByteArray repeated(const QByteArray &unit, qint64 size)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(size + unit.size()));
    while (bytes.size() < size)
        bytes += unit;
    return bytes;
}

QByteArray pngImage()
{
    QProcess convert;
    convert.start(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("xc:red"),
                                             QStringLiteral("png:-")});
    convert.waitForFinished(20000);
    return convert.readAllStandardOutput();
}

} // namespace

// A setup named as a program (".exe") is taken only as a whole Windows program, one named as a
// package (".msi") only as a whole installer package, judged on every byte: real setups made here
// by Debian's own tools pass (NSIS installers small and large with megabytes of text inside, an
// MSI package, a self-extracting zip, NSIS's own launcher, a program with text appended), and
// anything else is refused naming what it is, whatever a first megabyte looks like: texts and
// pages of more than 1 MB with one byte no text of theirs has (a Windows-1254 letter in UTF-8, a
// vertical tab, a letter cut at the end), Shift_JIS, XML, gzip, an image, a program or package
// cut inside its parts, one form where the other is named, a Linux program. A setup of another
// name is judged on all of its bytes too. Over HTTP and over FTP; the earlier copy stays.
TEST_F(SessionTest, ASetupIsAWholeProgramJudgedOnEveryByte)
{
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    QString why;
    const auto madeIn = [&](const QString &name) {
        const QString folder = tools.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    };
    const QByteArray nsis = vexo::test::nsisInstaller(madeIn(QStringLiteral("nsis")), 0, &why);
    ASSERT_FALSE(nsis.isEmpty()) << why.toStdString() << " (tools/deps.sh installs nsis)";
    const QByteArray largeNsis = vexo::test::nsisInstaller(madeIn(QStringLiteral("nsis-large")), 3 * 1024 * 1024, &why);
    ASSERT_GT(largeNsis.size(), 3 * 1024 * 1024) << why.toStdString();
    const QByteArray msi = vexo::test::msiPackage(madeIn(QStringLiteral("msi")), &why);
    ASSERT_FALSE(msi.isEmpty()) << why.toStdString() << " (tools/deps.sh installs wixl)";
    const QByteArray launcher = vexo::test::nsisStub();
    ASSERT_FALSE(launcher.isEmpty());
    const QByteArray sfx = vexo::test::selfExtractingZip(madeIn(QStringLiteral("sfx")), launcher, &why);
    ASSERT_FALSE(sfx.isEmpty()) << why.toStdString();
    const QByteArray png = pngImage();
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QByteArray elf = readFile(QStringLiteral("/bin/true"));
    ASSERT_TRUE(elf.startsWith("\x7F" "ELF"));

    const QByteArray turkish = repeated(QStringLiteral("Sürüm notları: yağ, şeker, ılık süt, ÇÖĞÜŞİ.\n").toUtf8(),
                                        1536 * 1024);
    const QByteArray page = "<!DOCTYPE html><html><head><title>Giriş</title></head><body>\n"
                            + repeated(QStringLiteral("<p>Bakım çalışması sürüyor.</p>\n").toUtf8(), 1200 * 1024);
    const QByteArray shiftJis = repeated("\x8D\x58\x90\x56\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9\x81\x42\x90\x56\x82\xB5"
                                         "\x82\xA2\x94\xC5\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42\x0A",
                                         1200 * 1024);
    const QByteArray rss = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>Güncelleme</title>"
                           "<link>http://127.0.0.1/</link><item><title>Sürüm 26</title><p>yeni</p></item>"
                           "</channel></rss>\n";
    const QByteArray xmlNoDeclaration = "<surum>\n <title>26</title>\n <link>indir</link>\n</surum>\n";

    const QString exe = kSetup;
    const QString msiName = QStringLiteral("VXO_Rir26-setup.msi");
    const QString zipName = QStringLiteral("VXO_Rir26-setup.zip");
    const auto refused = [](const QString &word) {
        return QStringLiteral("Sunucudan gelen dosya %1, kurulum programı değil; önceki kopya yerinde duruyor").arg(word);
    };
    const QString text = refused(QStringLiteral("düz metin"));
    const QString webPage = refused(QStringLiteral("bir web sayfası (HTML)"));
    const QString xml = refused(QStringLiteral("bir XML belgesi"));
    struct Case
    {
        const char *label;
        QString name;
        QByteArray served;
        QString message; // empty: taken
        bool prefix = false; // the message begins so (libmagic's own words follow)
    };
    const QList<Case> cases{
        {"a small NSIS installer", exe, nsis, {}},
        {"an NSIS installer with 3 MB of text", exe, largeNsis, {}},
        {"NSIS's launcher", exe, launcher, {}},
        {"a self-extracting zip", exe, sfx, {}},
        {"2 MB of text appended to a program", exe, launcher + turkish.left(2 * 1024 * 1024), {}},
        {"an MSI package", msiName, msi, {}},
        {"a program cut inside its sections", exe, launcher.left(launcher.size() / 2),
         refused(QStringLiteral("eksik ya da bozuk bir Windows programı"))},
        {"a package cut", msiName, msi.left(msi.size() - 1024),
         refused(QStringLiteral("eksik ya da bozuk bir kurulum paketi (MSI)"))},
        {"a package named as a program", exe, msi, refused(QStringLiteral("bir MSI kurulum paketi (beklenen: Windows programı)"))},
        {"a program named as a package", msiName, nsis,
         refused(QStringLiteral("bir Windows programı (beklenen: MSI kurulum paketi)"))},
        {"UTF-8 text with one Windows-1254 letter past 1 MB", exe, turkish + "\xFD\n" + turkish.left(4096), text},
        {"UTF-8 text with one Windows-1254 letter first", exe, "\xFD\n" + turkish, text},
        {"a page with a vertical tab past 1 MB", exe, page + "\v</body></html>\n", webPage},
        {"a page cut inside a letter", exe, page + QByteArray("\xC5"), webPage},
        {"Shift_JIS text", exe, shiftJis, text},
        {"Shift_JIS text for a package", msiName, shiftJis, text},
        {"an RSS document", exe, rss, xml},
        {"XML without a declaration", exe, xmlNoDeclaration, xml},
        {"gzip data", exe, gzipped(turkish), refused(QStringLiteral("sıkıştırılmış veri (gzip)"))},
        {"an image", exe, png, refused(QStringLiteral("bir resim"))},
        {"a Linux program", exe, elf, refused(QStringLiteral("başka türden bir dosya (ELF")), true},
        {"text past 1 MB under another name", zipName, turkish + "\xFD\n", text},
        {"a page with a vertical tab under another name", zipName, page + "\v</body></html>\n", webPage},
        {"a program after 1.5 MB of text under another name", zipName, turkish + launcher, {}},
        {"an archive under another name", zipName, readFile(tools.filePath(QStringLiteral("sfx/arsiv.zip"))), {}},
    };
    const QByteArray earlier = bytesOf(1100, 99);
    for (const bool http : {true, false}) {
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(),
                              http ? QStringList{QStringLiteral("--type"), QStringLiteral("application/octet-stream")}
                                   : ftpArgs());
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, http);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(http ? "HTTP: " : "FTP: ") + c.label);
            for (const QString &name : folderNames(m_local.path()))
                QFile::remove(local(name));
            ASSERT_TRUE(writeFile(remote(c.name), c.served));
            ASSERT_TRUE(writeFile(local(c.name), earlier));
            const bool taken = s->getFile(c.name, local(c.name), c.served.size(), {});
            if (c.message.isEmpty()) {
                EXPECT_TRUE(taken) << s->ErrorMsg().toStdString();
                EXPECT_EQ(readFile(local(c.name)), c.served);
            } else {
                EXPECT_FALSE(taken);
                EXPECT_GT(s->Error(), 0);
                if (c.prefix) {
                    EXPECT_TRUE(s->ErrorMsg().startsWith(c.message.section(u',', 0, 0))) << s->ErrorMsg().toStdString();
                } else {
                    EXPECT_EQ(s->ErrorMsg(), c.message) << s->ErrorMsg().toStdString();
                }
                EXPECT_EQ(readFile(local(c.name)), earlier);
            }
            EXPECT_EQ(folderNames(m_local.path()), QStringList{c.name});
        }
    }
}

// Bytes compressed in transit are held to their listed size as they came; what they stand for
// stops at the ceiling (a few kilobytes may unfold to gigabytes), and the earlier copy stays.
TEST_F(SessionTest, ACompressedReplyStopsAtTheCeilingOnceDecoded)
{
    ASSERT_TRUE(writeFile(remote(kSetup), QByteArray(3 * 1024 * 1024, '\0')));
    LoopbackServer server(QStringLiteral("http"), m_root.path(), {QStringLiteral("--encoding"), QStringLiteral("gzip")});
    ASSERT_GT(server.port(), 0);
    InetSession::Limits limits = fastLimits();
    limits.unknownSizeCeiling = 2 * 1024 * 1024;
    auto s = makeInetSession(true, kAgent, {}, limits);
    s->setProxy(QString());
    ASSERT_TRUE(s->ConnectRemote(server.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
    const QList<ListingEntry> listing = s->Directory(kSetup);
    ASSERT_EQ(listing.size(), 1);
    EXPECT_LT(expectedDownloadSize(listing, kSetup), 64 * 1024); // the compressed bytes
    const QByteArray earlier = bytesOf(1100, 98);
    ASSERT_TRUE(writeFile(local(kSetup), earlier));
    EXPECT_FALSE(s->getFile(kSetup, local(kSetup), expectedDownloadSize(listing, kSetup), {}));
    EXPECT_EQ(s->ErrorMsg(), QStringLiteral("Sunucunun sıkıştırarak gönderdiği dosya açılınca 2 MB sınırını aştı; "
                                            "indirme durduruldu"));
    EXPECT_EQ(readFile(local(kSetup)), earlier);
    EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
}

// A server that answers no HTTP at all ("HTTP Kullan" ticked against an FTP server) is told as
// such: nothing redirected anywhere.
TEST_F(SessionTest, AServerThatAnswersNoHttpIsToldSo)
{
    LoopbackServer ftp(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(ftp.port(), 0);
    auto s = session(true);
    EXPECT_FALSE(s->ConnectRemote(ftp.address(), kUser, kPassword));
    EXPECT_GT(s->Error(), 0);
    EXPECT_EQ(firstLine(s->ErrorMsg()),
              QStringLiteral("Sunucu HTTP ile cevap vermiyor; bir FTP sunucusuysa \"HTTP Kullan\" seçimini kaldırınız"))
        << s->ErrorMsg().toStdString();
    expectNoPassword(*s);
}

// Only a refusal that asks for encryption is told as one: the policy code 534 or words that demand
// it. A user whose name is such a word ("530 User ssl cannot log in.", as IIS refuses a log-in) was
// refused a log-in, nothing more; a server that asks for SFTP asks for another protocol, and one
// that answers 421 is busy unless its words demand encryption. Each is told with the server's own
// line.
TEST_F(SessionTest, OnlyARefusalThatAsksForEncryptionIsToldAsOne)
{
    const QString login = QStringLiteral("Sunucu kullanıcı adını ya da şifreyi kabul etmedi");
    const QString encryption = QStringLiteral("Sunucu şifreli (TLS) bağlantı istiyor; program şifreli FTP bağlantısı "
                                              "kurmuyor.");
    const QString sftp = QStringLiteral("Sunucu SFTP (SSH) bağlantısı istiyor; program SFTP ile bağlanmıyor, yalnız FTP "
                                        "ya da HTTP kullanır.");
    const QString busy = QStringLiteral("Sunucu meşgul; şu an bağlantı kabul etmiyor, bir süre sonra yeniden deneyiniz.");
    struct Case
    {
        QString user;
        QString reply; // the server's refusal of every log-in ("%s": the user)
        QString first; // the message's first line
    };
    const QList<Case> cases{
        {QStringLiteral("ssl"), QStringLiteral("530 User %s cannot log in."), login},
        {QStringLiteral("TLS"), QStringLiteral("530 User %s cannot log in."), login},
        {QStringLiteral("ali"), QStringLiteral("530 Login incorrect."), login},
        {QStringLiteral("ali"), QStringLiteral("534 Policy requires SSL."), encryption},
        {QStringLiteral("ali"), QStringLiteral("530 SSL/TLS required on the control channel"), encryption},
        {QStringLiteral("ali"),
         QStringLiteral("530 This server does not allow plain FTP. You have to use FTP over TLS."), encryption},
        {QStringLiteral("ali"), QStringLiteral("530 Non-anonymous sessions must use encryption."), encryption},
        // A server that wants SSH's file transfer asks for no TLS.
        {QStringLiteral("ali"), QStringLiteral("530 Plain FTP is disabled, please use SFTP."), sftp},
        {QStringLiteral("ali"), QStringLiteral("530 Only SSH connections (SFTP, port 22) are accepted; use encryption."),
         sftp},
        // 421: a server at its limit is busy, whatever libcurl calls it; one that timed out says so.
        {QStringLiteral("ali"), QStringLiteral("421 There are too many connections from your internet address."), busy},
        {QStringLiteral("ali"), QStringLiteral("421 Timeout."), QStringLiteral("Sunucu bağlantıyı zaman aşımı nedeniyle kapattı.")},
        // A 421 that demands encryption is no busy server.
        {QStringLiteral("ali"), QStringLiteral("421 Sorry, cleartext sessions are not accepted"), encryption},
        {QStringLiteral("ali"),
         QStringLiteral("421 Sorry, cleartext sessions and weak ciphers are not accepted on this server."), encryption},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.user + u' ' + c.reply).toStdString());
        LoopbackServer server(QStringLiteral("ftp"), m_root.path(),
                              {QStringLiteral("--user"), c.user, QStringLiteral("--password"), kPassword,
                               QStringLiteral("--login-reply"), c.reply});
        ASSERT_GT(server.port(), 0);
        auto s = session(false);
        EXPECT_FALSE(s->ConnectRemote(server.address(), c.user, kPassword));
        EXPECT_EQ(firstLine(s->ErrorMsg()), c.first) << s->ErrorMsg().toStdString();
        if (c.first != login) {
            EXPECT_TRUE(s->ErrorMsg().contains(QStringLiteral("\r\nSunucunun cevabı: \"%1\"").arg(c.reply)))
                << s->ErrorMsg().toStdString();
        }
        expectNoPassword(*s);
    }
    // An SSH server (the port of SFTP) greets with no FTP reply at all.
    const QString banner = QStringLiteral("SSH-2.0-OpenSSH_9.2p1 Debian-2+deb12u3");
    LoopbackServer ssh(QStringLiteral("silent"), m_root.path(), {QStringLiteral("--banner"), banner});
    ASSERT_GT(ssh.port(), 0);
    auto s = session(false);
    EXPECT_FALSE(s->ConnectRemote(ssh.address(), kUser, kPassword));
    EXPECT_EQ(firstLine(s->ErrorMsg()), sftp) << s->ErrorMsg().toStdString();
    EXPECT_TRUE(s->ErrorMsg().contains(QStringLiteral("\r\nSunucunun cevabı: \"%1\"").arg(banner)))
        << s->ErrorMsg().toStdString();
}
