// The updater window with the program's own sessions against loopback servers on 127.0.0.1.
#include "compressed_bytes.h"
#include "file_bytes.h"
#include "loopback_server.h"
#include "scripted_messages.h"
#include "setup_fixtures.h"
#include "platform/own_temp_files.h"
#include "updater/ftp_win.h"
#include "updater/my_list_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTimer>
#include <QElapsedTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace vexo;
using namespace vexo::test;

namespace {

const QString kPassword = QStringLiteral("KoMuTeL!5274*");

// Bytes a setup program may be: from 352 on, a Windows program's headers and then a pattern.
QByteArray bytesOf(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    const QByteArray head = windowsProgramHead();
    if (n >= head.size())
        b.replace(0, head.size(), head);
    return b;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

InetSessionFactory curlSessions(int lowSpeedSeconds = 1, qint64 unknownSizeCeiling = kUnknownSizeCeiling)
{
    return [lowSpeedSeconds, unknownSizeCeiling](bool http, const QString &agent, InetSession::StatusHook hook) {
        InetSession::Limits fast;
        fast.connectTimeoutMs = 3000;
        fast.lowSpeedSeconds = lowSpeedSeconds;
        fast.unknownSizeCeiling = unknownSizeCeiling;
        return makeInetSession(http, agent, std::move(hook), fast);
    };
}

// Connects to the FTP server on 127.0.0.1:`port` as another client would and reads its greeting;
// the connection stays open in *fd.
QByteArray greetingOn(int port, int *fd)
{
    *fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (*fd < 0)
        return {};
    timeval wait{5, 0};
    ::setsockopt(*fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(*fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return {};
    QByteArray greeting;
    char buffer[512];
    while (!greeting.contains('\n')) {
        const ssize_t n = ::recv(*fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        greeting.append(buffer, qsizetype(n));
    }
    return greeting;
}

} // namespace

class UpdaterWindowOnLoopback : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    UpdaterBuiltins m_builtins;

    QString root() const { return m_tmp->filePath(QStringLiteral("server")); }
    QString remote(const QString &name) const { return root() + QStringLiteral("/public_html/") + name; }
    QString local(const QString &name) const { return QDir(m_builtins.setupDir).filePath(name); }
    QStringList ftpArgs() const { return {"--user", "vexo", "--password", kPassword}; }

    std::unique_ptr<FTPWIN> window(const LoopbackServer &server, int lowSpeedSeconds = 1)
    {
        m_builtins.server = server.address();
        return std::make_unique<FTPWIN>(nullptr, m_builtins, curlSessions(lowSpeedSeconds),
                                        m_tmp->filePath(QStringLiteral("prog")));
    }
    // The setup file's earlier copy in the local folder, dated before any copy on a server.
    void placeEarlierCopy(const QByteArray &bytes)
    {
        writeFile(local(m_builtins.setupFile), bytes);
        QFile f(local(m_builtins.setupFile));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(1, 0)), QFileDevice::FileModificationTime));
    }
    // The window after an update over HTTP from the hostile server, which serves `served` as the
    // setup file the way `reply` says (hostile_server.py's ".reply"), over an earlier copy of
    // earlierBytes(); the server stays until the window goes. No window where the server did not start.
    struct HostileUpdate
    {
        std::unique_ptr<LoopbackServer> server;
        std::unique_ptr<FTPWIN> w;
    };
    static QByteArray earlierBytes() { return bytesOf(1100); }
    HostileUpdate updateFromHostile(const QByteArray &served, const QByteArray &reply, int lowSpeedSeconds = 1)
    {
        writeFile(remote(m_builtins.setupFile), served);
        writeFile(remote(m_builtins.setupFile + QStringLiteral(".reply")), reply);
        placeEarlierCopy(earlierBytes());
        HostileUpdate u{std::make_unique<LoopbackServer>(QStringLiteral("hostile"), root()), nullptr};
        if (u.server->port() > 0) {
            u.w = window(*u.server, lowSpeedSeconds);
            updateOverHttp(*u.w);
        }
        return u;
    }
    // Connects over HTTP, finds the setup file and asks for the update.
    static void updateOverHttp(FTPWIN &w)
    {
        w.useHttpBox()->setChecked(true);
        w.connectButton()->click();
        QVERIFY(w.connected());
        QCOMPARE(w.FILEBOX()->rowCount(), 1);
        w.updateButton()->click();
    }
    static void expectNoPassword(const QStringList &statuses, const ScriptedMessages &messages)
    {
        for (const QString &t : statuses)
            QVERIFY2(!t.contains(kPassword), qPrintable(t));
        for (const MessageRequest &r : messages.shown())
            QVERIFY(!r.text.contains(kPassword) && !r.caption.contains(kPassword));
    }

    // Connects the window to `server` as "anonymous" and gives the text of the one box it shows; where
    // it connected, showed no box or more than one, or did not end disconnected, a text saying so.
    QString refusalOfConnecting(const LoopbackServer &server, const ScriptedMessages &messages)
    {
        m_builtins.user = QStringLiteral("anonymous");
        auto w = window(server);
        w->connectButton()->click();
        if (w->connected() || w->FTPSTATUS() != QStringLiteral("Bağlantı kesik"))
            return QStringLiteral("connected, or the status is ") + w->FTPSTATUS();
        if (messages.shown().size() != 1)
            return QString::number(messages.shown().size()) + QStringLiteral(" boxes: ") + texts(messages);
        return messages.shown()[0].text;
    }

private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QDir().mkpath(m_tmp->filePath(QStringLiteral("prog")));
        m_builtins.user = QStringLiteral("vexo");
        m_builtins.password = kPassword;
        m_builtins.directory = QStringLiteral("public_html");
        m_builtins.setupDir = m_tmp->filePath(QStringLiteral("veri/VXO-Setup"));
        m_builtins.progFile = m_tmp->filePath(QStringLiteral("prog/VEXO_Rir26"));
        m_builtins.setupFile = QStringLiteral("VXO_Rir26-setup.exe");
        m_builtins.pwdKey = QStringLiteral("jwz");
    }

    // Every download also finds the part file a killed earlier download left, and removes it.
    void downloadThroughTheWindow_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<bool>("chunked"); // the server names no lengths
        QTest::newRow("FTP") << false << false;
        QTest::newRow("HTTP") << true << false;
        QTest::newRow("HTTP without lengths") << true << true;
    }
    void downloadThroughTheWindow()
    {
        QFETCH(bool, http);
        QFETCH(bool, chunked);
        ScriptedMessages messages;
        const QByteArray setup = bytesOf(5001);
        writeFile(remote(m_builtins.setupFile), setup);
        writeFile(remote(QStringLiteral("notes.txt")), "not offered");
        // What a download that was killed leaves beside the setup file: the next one removes it.
        writeFile(local(u'.' + m_builtins.setupFile + QLatin1String(kOwnTempMarker) + QStringLiteral("Ab12Cd")),
                  "left by a download that was killed");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), root(),
                              ftpArgs() + (chunked ? QStringList{QStringLiteral("--chunked")} : QStringList()));
        QVERIFY(server.port() > 0);
        auto w = window(server);
        QStringList statuses;
        connect(w.get(), &FTPWIN::statusChanged, this, [&](const QString &t) { statuses << t; });
        w->useHttpBox()->setChecked(http);
        w->connectButton()->click();
        QVERIFY2(w->connected(), qPrintable(texts(messages)));
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Bağlandı"));
        QCOMPARE(w->CURDIR(), QStringLiteral("/public_html"));
        QCOMPARE(w->FILEBOX()->rowCount(), 1);
        QCOMPARE(w->FILEBOX()->GETITEMVALUE(), m_builtins.setupFile);
        qint64 size = 0;
        w->CURRENTREMOTEFILE(false, &size);
        QCOMPARE(size, chunked ? kUnknownSize : 5001);

        w->updateButton()->click();
        QCOMPARE(readBytes(local(m_builtins.setupFile)), setup);
        QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{m_builtins.setupFile});
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Dosya alındı"));
        QCOMPARE(w->FTPBAR()->maximum(), chunked ? 1 : 4);
        QCOMPARE(w->LOCALBOX()->rowCount(), 1);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().caption, QStringLiteral("Durum..."));
        if (!http)
            QVERIFY(statuses.contains(QStringLiteral("Server'e Bağlanıldı ...")));

        w->okButton()->click();
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Bağlantı kesik"));
        expectNoPassword(statuses, messages);
    }

    void wrongPassword()
    {
        ScriptedMessages messages;
        writeFile(remote(m_builtins.setupFile), "x");
        LoopbackServer server(QStringLiteral("ftp"), root(), ftpArgs());
        m_builtins.password = QStringLiteral("wrong one");
        auto w = window(server);
        QStringList statuses;
        connect(w.get(), &FTPWIN::statusChanged, this, [&](const QString &t) { statuses << t; });
        w->connectButton()->click();
        QVERIFY(!w->connected());
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.shown().first().caption.startsWith(QStringLiteral("FTP hatası ")));
        QVERIFY(w->session()->Error() > 0);
        QCOMPARE(messages.shown().first().caption, "FTP hatası " + QString::number(w->session()->Error()));
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Bağlantı kesik"));
        QVERIFY(w->connectButton()->isEnabled());
        QVERIFY(!w->updateButton()->isEnabled());
        expectNoPassword(statuses, messages);
        for (const MessageRequest &r : messages.shown())
            QVERIFY(!r.text.contains(QStringLiteral("wrong one")));
    }

    // A password of one letter is hidden where it stands as the password, not in the status line
    // and the error box, which read whole.
    void aOneLetterPasswordLeavesTheTextsWhole()
    {
        ScriptedMessages messages;
        const ClosedPort closed;
        const int deadPort = closed.port();
        QVERIFY(deadPort > 0);
        m_builtins.password = QStringLiteral("a");
        m_builtins.server = QStringLiteral("127.0.0.1:") + QString::number(deadPort);
        auto w = std::make_unique<FTPWIN>(nullptr, m_builtins, curlSessions(), m_tmp->filePath(QStringLiteral("prog")));
        QStringList statuses;
        connect(w.get(), &FTPWIN::statusChanged, this, [&](const QString &t) { statuses << t; });
        w->connectButton()->click();
        QVERIFY(!w->connected());
        QVERIFY2(statuses.contains(QStringLiteral("Server'e bağlanılıyor ...")), qPrintable(statuses.join(u'|')));
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Bağlantı kesik"));
        QCOMPARE(messages.shown().size(), 1);
        const QRegularExpression whole(QRegularExpression::anchoredPattern(
            QStringLiteral("Sunucuya bağlanılamadı\r\n\\(Failed to connect to 127\\.0\\.0\\.1 port %1 after \\d+ ms: "
                           "Couldn't connect to server\\)")
                .arg(deadPort)));
        QVERIFY2(whole.match(messages.shown().first().text).hasMatch(), qPrintable(messages.shown().first().text));
    }

    void aCutDownloadKeepsTheEarlierCopy()
    {
        ScriptedMessages messages;
        m_builtins.setupFile = QStringLiteral("cut-setup.exe"); // the server drops it after 3000 bytes
        writeFile(remote(m_builtins.setupFile), bytesOf(8000));
        LoopbackServer server(QStringLiteral("ftp"), root(), ftpArgs());
        writeFile(local(m_builtins.setupFile), "earlier copy");
        QFile f(local(m_builtins.setupFile));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(1, 0)), QFileDevice::FileModificationTime));
        f.close();
        auto w = window(server);
        w->FTPCONNECT();
        QVERIFY(w->connected());
        w->FTPGETFILE();
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Dosya cut-setup.exe alınamıyor"));
        QCOMPARE(readBytes(local(m_builtins.setupFile)), QByteArray("earlier copy"));
        QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{m_builtins.setupFile});
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.shown().first().caption.startsWith(QStringLiteral("FTP hatası ")));
        QVERIFY(w->connected());
    }

    // A server that names no size anywhere: a file it cuts short passes, with the closing box saying
    // so and the earlier copy kept beside it; one that streams without end is stopped at the ceiling
    // with an error box naming it, and the earlier copy stays as it was.
    void aServerThatNamesNoSize_data()
    {
        QTest::addColumn<QString>("setupFile");
        QTest::newRow("cut short") << QStringLiteral("cut-setup.exe");
        QTest::newRow("without end") << QStringLiteral("endless-setup.exe");
    }
    void aServerThatNamesNoSize()
    {
        QFETCH(QString, setupFile);
        const bool endless = setupFile.startsWith(u"endless");
        ScriptedMessages messages;
        m_builtins.setupFile = setupFile;
        writeFile(remote(setupFile), bytesOf(8000));
        writeFile(local(setupFile), "earlier copy");
        QFile f(local(setupFile));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(1, 0)), QFileDevice::FileModificationTime));
        f.close();
        LoopbackServer server(QStringLiteral("http"), root(), {QStringLiteral("--no-length")});
        QVERIFY(server.port() > 0);
        m_builtins.server = server.address();
        FTPWIN w(nullptr, m_builtins, curlSessions(1, 1024 * 1024), m_tmp->filePath(QStringLiteral("prog")));
        w.useHttpBox()->setChecked(true);
        w.FTPCONNECT();
        QVERIFY(w.connected());
        w.FTPGETFILE();
        QCOMPARE(messages.shown().size(), 1);
        const QString kept = QStringLiteral("%1.onceki.exe").arg(QFileInfo(setupFile).completeBaseName());
        if (endless) {
            QCOMPARE(texts(messages),
                     QStringLiteral("HTTP hatası 63|Sunucu dosyanın boyunu bildirmedi; indirme 1 MB sınırında durduruldu"));
            QCOMPARE(w.FTPSTATUS(), "Dosya " + setupFile + " alınamıyor");
            QCOMPARE(readBytes(local(setupFile)), QByteArray("earlier copy"));
            QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{setupFile});
        } else {
            QCOMPARE(texts(messages),
                     "Durum...|Programdan çıktıktan sonra, <" + QDir::toNativeSeparators(m_builtins.setupDir)
                         + "> dizinine geçip,\r\nindirilen <Setup> programını çalıştırarak programı yeniden kurunuz..."
                           "\r\n\r\nSunucu dosyanın boyunu bildirmediği için dosyanın tam inip inmediği denetlenemedi..."
                           "\r\nÖnceki kopya <"
                         + kept + "> adıyla saklandı...");
            QCOMPARE(w.FTPSTATUS(), QStringLiteral("Dosya alındı"));
            QCOMPARE(readBytes(local(setupFile)), bytesOf(3000));
            QCOMPARE(readBytes(local(kept)), QByteArray("earlier copy"));
            QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                     (QStringList{setupFile, kept}));
            QCOMPARE(w.LOCALBOX()->rowCount(), 1);
        }
        QVERIFY(w.connected());
    }

    // An FTP listing that never ends, or one that stops coming: the connection ends at the limit with
    // a box naming it, the window shows itself unconnected (no empty folder) and takes a new
    // connection.
    void anFtpListingWithoutEndEndsTheConnection_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("message");
        QTest::newRow("without end") << QStringLiteral("endless")
                                     << QStringLiteral("FTP hatası 63|Dizin listesi 4 MB sınırını aştı; bağlantı kesildi");
        QTest::newRow("nothing comes") << QStringLiteral("silent")
                                       << QStringLiteral("FTP hatası 28|Dizin listesi 1 saniye boyunca gelmedi; "
                                                         "bağlantı kesildi");
    }
    void anFtpListingWithoutEndEndsTheConnection()
    {
        QFETCH(QString, listing);
        QFETCH(QString, message);
        ScriptedMessages messages;
        writeFile(remote(m_builtins.setupFile), bytesOf(100));
        LoopbackServer endless(QStringLiteral("ftp"), root(), ftpArgs() + QStringList{QStringLiteral("--listing"), listing});
        QVERIFY(endless.port() > 0);
        auto w = window(endless);
        w->connectButton()->click();
        QVERIFY(!w->connected());
        QCOMPARE(texts(messages), message);
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Bağlantı kesik"));
        QCOMPARE(w->FILEBOX()->rowCount(), 0);
        QVERIFY(w->connectButton()->isEnabled());
        QVERIFY(!w->updateButton()->isEnabled());

        LoopbackServer honest(QStringLiteral("ftp"), root(), ftpArgs());
        QVERIFY(honest.port() > 0);
        w->serverField()->setText(honest.address());
        w->connectButton()->click();
        QVERIFY(w->connected());
        QCOMPARE(w->FILEBOX()->rowCount(), 1);
        QCOMPARE(messages.shown().size(), 1);
    }

    // FTP servers that name no size, or stream more than they name, through the window.
    void anFtpServerThatNamesNoSizeOrSendsMore_data()
    {
        QTest::addColumn<QString>("setupFile");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("no size anywhere") << QStringLiteral("VXO_Rir26-setup.exe")
                                          << QStringList{QStringLiteral("--no-size"),
                                                         QStringLiteral("--no-size-command")};
        QTest::newRow("more than listed") << QStringLiteral("long-setup.exe") << QStringList();
    }
    void anFtpServerThatNamesNoSizeOrSendsMore()
    {
        QFETCH(QString, setupFile);
        QFETCH(QStringList, options);
        const bool unsized = !options.isEmpty();
        ScriptedMessages messages;
        m_builtins.setupFile = setupFile;
        writeFile(remote(setupFile), bytesOf(5000)); // "long" files come with 2000 bytes more
        writeFile(local(setupFile), "earlier copy");
        QFile f(local(setupFile));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(1, 0)), QFileDevice::FileModificationTime));
        f.close();
        LoopbackServer server(QStringLiteral("ftp"), root(), ftpArgs() + options);
        QVERIFY(server.port() > 0);
        auto w = window(server);
        w->FTPCONNECT();
        QVERIFY(w->connected());
        qint64 size = 0;
        w->CURRENTREMOTEFILE(false, &size);
        QCOMPARE(size, unsized ? kUnknownSize : 5000);
        w->FTPGETFILE();
        QCOMPARE(messages.shown().size(), 1);
        const QString kept = QStringLiteral("%1.onceki.exe").arg(QFileInfo(setupFile).completeBaseName());
        if (unsized) {
            QVERIFY2(messages.shown()[0].text.endsWith(
                         QStringLiteral("denetlenemedi...\r\nÖnceki kopya <") + kept + QStringLiteral("> adıyla saklandı...")),
                     qPrintable(texts(messages)));
            QCOMPARE(w->FTPSTATUS(), QStringLiteral("Dosya alındı"));
            QCOMPARE(readBytes(local(setupFile)), bytesOf(5000));
            QCOMPARE(readBytes(local(kept)), QByteArray("earlier copy"));
        } else {
            QCOMPARE(texts(messages), QStringLiteral("FTP hatası 18|Dosya listelenen 5000 bayttan uzun"));
            QCOMPARE(w->FTPSTATUS(), "Dosya " + setupFile + " alınamıyor");
            QCOMPARE(readBytes(local(setupFile)), QByteArray("earlier copy"));
            QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{setupFile});
        }
        QVERIFY(w->connected());
    }

    // The server sends part of the file and then goes quiet, with a long low-speed time: closing
    // the window ends the download at once, not when the server is given up.
    void closingDuringAStalledDownloadEndsItAtOnce_data()
    {
        QTest::addColumn<bool>("http");
        QTest::newRow("FTP") << false;
        QTest::newRow("HTTP") << true;
    }
    void closingDuringAStalledDownloadEndsItAtOnce()
    {
        QFETCH(bool, http);
        ScriptedMessages messages;
        m_builtins.setupFile = QStringLiteral("stall-setup.exe");
        writeFile(remote(m_builtins.setupFile), bytesOf(8000));
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), root(), ftpArgs());
        QVERIFY(server.port() > 0);
        writeFile(local(m_builtins.setupFile), "earlier copy");
        QFile f(local(m_builtins.setupFile));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(1, 0)), QFileDevice::FileModificationTime));
        f.close();
        auto w = window(server, 30);
        w->useHttpBox()->setChecked(http);
        w->FTPCONNECT();
        QVERIFY(w->connected());
        QTimer::singleShot(700, w.get(), [&] { w->reject(); });
        QElapsedTimer clock;
        clock.start();
        w->FTPGETFILE();
        QVERIFY2(clock.elapsed() >= 700, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!w->connected());
        QVERIFY(messages.shown().isEmpty()); // an abort the user asked for is no error
        QCOMPARE(readBytes(local(m_builtins.setupFile)), QByteArray("earlier copy"));
        QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{m_builtins.setupFile});
    }

    // A reply that carries no file is refused with a word in a box that names the protocol; the
    // earlier setup file stays byte for byte and nothing is told as received.
    void aReplyWithoutTheFileIsRefused_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("word");
        QTest::newRow("HTTP 204") << true << QStringList{"--reply", "204"} << QStringLiteral("(HTTP 204)");
        QTest::newRow("HTTP 206") << true << QStringList{"--reply", "206"} << QStringLiteral("(HTTP 206)");
        QTest::newRow("HTTP 304") << true << QStringList{"--reply", "304"} << QStringLiteral("(HTTP 304)");
        QTest::newRow("HTTP 302 without Location") << true << QStringList{"--reply", "302"} << QStringLiteral("(HTTP 302)");
        QTest::newRow("HTTP 200 of 0 bytes") << true << QStringList{"--reply", "200-empty"} << QStringLiteral("(0 bayt)");
        QTest::newRow("FTP file of 0 bytes") << false << QStringList() << QStringLiteral("(0 bayt)");
    }
    void aReplyWithoutTheFileIsRefused()
    {
        QFETCH(bool, http);
        QFETCH(QStringList, options);
        QFETCH(QString, word);
        ScriptedMessages messages;
        writeFile(remote(m_builtins.setupFile), http ? bytesOf(5000) : QByteArray());
        const QByteArray earlier = bytesOf(1100);
        writeFile(local(m_builtins.setupFile), earlier);
        QFile f(local(m_builtins.setupFile));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(1, 0)), QFileDevice::FileModificationTime));
        f.close();
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), root(), ftpArgs() + options);
        QVERIFY(server.port() > 0);
        auto w = window(server);
        w->useHttpBox()->setChecked(http);
        w->connectButton()->click();
        QVERIFY2(w->connected(), qPrintable(texts(messages)));
        QCOMPARE(w->FILEBOX()->rowCount(), 1);
        w->updateButton()->click();
        QCOMPARE(messages.shown().size(), 1);
        const MessageRequest box = messages.shown().first();
        QCOMPARE(box.caption, (http ? QStringLiteral("HTTP hatası ") : QStringLiteral("FTP hatası "))
                                  + QString::number(w->session()->Error()));
        QVERIFY2(box.text.startsWith(QStringLiteral("Sunucu")), qPrintable(box.text));
        QVERIFY2(box.text.contains(word), qPrintable(box.text));
        QVERIFY(box.text.contains(QStringLiteral("önceki kopya yerinde duruyor")));
        QCOMPARE(w->FTPSTATUS(), "Dosya " + m_builtins.setupFile + " alınamıyor");
        QCOMPARE(readBytes(local(m_builtins.setupFile)), earlier);
        QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{m_builtins.setupFile});
    }

    // A listing that fails shows its cause and never "Bağlandı" over an empty list; an empty folder
    // does.
    void aFailedListingIsNoEmptyFolder_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("lead"); // empty: the folder is empty and that is all
        const QString ftpLead = QStringLiteral("Dizin listesi alınamadı: ");
        const QString httpLead = QStringLiteral("Dosya sunucuda aranamadı: Sunucu isteği geri çevirdi: ");
        QTest::newRow("MLSD and LIST 550") << false << QStringList{"--list-reply", "550"} << ftpLead;
        QTest::newRow("MLSD and LIST 425") << false << QStringList{"--list-reply", "425"} << ftpLead;
        QTest::newRow("no data connection") << false << QStringList{"--dead-data"} << ftpLead;
        QTest::newRow("HTTP 401") << true << QStringList{"--reply", "401"} << httpLead;
        QTest::newRow("HTTP 403") << true << QStringList{"--reply", "403"} << httpLead;
        QTest::newRow("HTTP 500") << true << QStringList{"--reply", "500"} << httpLead;
        QTest::newRow("empty folder") << false << QStringList{} << QString();
    }
    void aFailedListingIsNoEmptyFolder()
    {
        QFETCH(bool, http);
        QFETCH(QStringList, options);
        QFETCH(QString, lead);
        ScriptedMessages messages;
        if (lead.isEmpty())
            QVERIFY(QDir().mkpath(root() + QStringLiteral("/public_html")));
        else
            writeFile(remote(m_builtins.setupFile), bytesOf(100));
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), root(), ftpArgs() + options);
        QVERIFY(server.port() > 0);
        auto w = window(server);
        w->useHttpBox()->setChecked(http);
        w->connectButton()->click();
        QCOMPARE(w->FILEBOX()->rowCount(), 0);
        if (lead.isEmpty()) {
            // Connected, and the folder holds no setup file: said on the status line, no box.
            QCOMPARE(w->FTPSTATUS(), "Bağlandı; kur dosyası yok: " + m_builtins.setupFile);
            QCOMPARE(messages.shown().size(), 0);
            return;
        }
        QVERIFY(w->FTPSTATUS() != QStringLiteral("Bağlandı"));
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Dizin listesi alınamadı"));
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.shown().first().text.startsWith(lead), qPrintable(texts(messages)));
        QVERIFY(messages.shown().first().caption.startsWith(http ? QStringLiteral("HTTP hatası ")
                                                                 : QStringLiteral("FTP hatası ")));
    }

    // A read-only settings file is the same byte for byte, with its mode, after the window opened
    // and closed, and "Ayarları Kaydet" into it is refused whole with a word.
    void aReadOnlySettingsFileStaysAsItIs()
    {
        ScriptedMessages messages;
        const QString ini = m_tmp->filePath(QStringLiteral("prog/VXOFTP.INI"));
        const QByteArray old = "[FTP]\r\nUSER=baska\r\nPASSWORD=x\r\nDIRECTORY=eski\r\nSERVER=eski.invalid\r\n"
                               "PROXY=http://127.0.0.1:3128\r\nUSEHTTP=1\r\n";
        writeFile(ini, old);
        QCOMPARE(::chmod(QFile::encodeName(ini).constData(), 0444), 0);
        m_builtins.server = QStringLiteral("127.0.0.1:9");
        {
            FTPWIN w(nullptr, m_builtins, curlSessions(), m_tmp->filePath(QStringLiteral("prog")));
            QCOMPARE(readBytes(ini), old);
            QCOMPARE(w.proxyField()->text(), QStringLiteral("http://127.0.0.1:3128"));
            QCOMPARE(messages.shown().size(), 0);
            w.proxyField()->setText(QStringLiteral("http://127.0.0.1:8080"));
            w.saveButton()->click();
            QCOMPARE(texts(messages),
                     "Hata...|Ayarlar kaydedilemedi: " + QDir::toNativeSeparators(ini) + "\r\nNedeni: dosya salt okunur");
            w.okButton()->click();
        }
        QCOMPARE(readBytes(ini), old);
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(ini).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0444);
    }

    // ---- The setup program, from the folder the settings name, and a cause for every failure.
    // Real servers from Debian (tests/updater/real_server.py) where one plays the part.

    // vsftpd answers "550 Failed to change directory." for a folder it lacks: the window tells it with
    // the server's reply, lists nothing (not the log-in folder, which holds a setup file), and
    // "Güncellemeleri Al" tells it again and takes nothing: the earlier copy stays byte for byte.
    void aMissingFolderIsToldAndNothingIsTaken()
    {
        ScriptedMessages messages;
        writeFile(root() + u'/' + m_builtins.setupFile, bytesOf(5000)); // in the log-in folder
        openToAll(root());
        const QByteArray earlier = bytesOf(1100);
        writeFile(local(m_builtins.setupFile), earlier);
        LoopbackServer server(QStringLiteral("vsftpd"), root());
        if (!server.missing().isEmpty())
            QSKIP(qPrintable(server.missing() + QStringLiteral(" is not installed (tools/deps.sh installs it)")));
        QVERIFY2(server.port() > 0, server.errors().constData());
        m_builtins.user = QStringLiteral("anonymous");
        m_builtins.directory = QStringLiteral("/yok");
        auto w = window(server);
        w->connectButton()->click();
        QVERIFY(w->connected());
        const QString cause = QStringLiteral("Sunucuda /yok dizinine geçilemedi: Sunucunun cevabı: \"550 Failed to change "
                                             "directory.\"");
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("FTP hatası 21"));
        QVERIFY2(messages.shown()[0].text.startsWith(cause), qPrintable(texts(messages)));
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Dizine geçilemedi: /yok"));
        QCOMPARE(w->FILEBOX()->rowCount(), 0);
        QCOMPARE(w->curDirField()->text(), QStringLiteral("/yok"));

        w->updateButton()->click();
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown()[1].caption, QStringLiteral("FTP hatası 21"));
        QVERIFY2(messages.shown()[1].text.startsWith(cause), qPrintable(texts(messages)));
        QCOMPARE(readBytes(local(m_builtins.setupFile)), earlier);
        QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{m_builtins.setupFile});
    }

    // The setup file published as a symbolic link on vsftpd (listed with the link's length, 27)
    // downloads whole, its size taken from the server.
    void aSetupFilePublishedAsALinkDownloadsWhole()
    {
        ScriptedMessages messages;
        QVERIFY(QDir().mkpath(remote(QStringLiteral("surum"))));
        openToAll(root());
        openToAll(remote(QString()));
        openToAll(remote(QStringLiteral("surum")));
        const QByteArray setup = bytesOf(7501);
        writeFile(remote(QStringLiteral("surum/VXO_Rir26-setup-2.exe")), setup);
        QVERIFY(QFile::link(QStringLiteral("surum/VXO_Rir26-setup-2.exe"), remote(m_builtins.setupFile)));
        writeFile(local(m_builtins.setupFile), "earlier copy");
        QFile f(local(m_builtins.setupFile));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(1, 0)), QFileDevice::FileModificationTime));
        f.close();
        LoopbackServer server(QStringLiteral("vsftpd"), root());
        if (!server.missing().isEmpty())
            QSKIP(qPrintable(server.missing() + QStringLiteral(" is not installed (tools/deps.sh installs it)")));
        QVERIFY2(server.port() > 0, server.errors().constData());
        m_builtins.user = QStringLiteral("anonymous");
        auto w = window(server);
        w->connectButton()->click();
        QVERIFY2(w->connected(), qPrintable(texts(messages)));
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Bağlandı"));
        QCOMPARE(w->FILEBOX()->rowCount(), 1);
        w->updateButton()->click();
        QCOMPARE(texts(messages).section(u'|', 0, 0), QStringLiteral("Durum..."));
        QVERIFY2(!messages.shown()[0].text.contains(QStringLiteral("denetlenemedi")), qPrintable(texts(messages)));
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Dosya alındı"));
        QCOMPARE(readBytes(local(m_builtins.setupFile)), setup);
        QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{m_builtins.setupFile});
    }

    // A server without the setup file (a 404 on the HEAD, a listing whose name differs in letter case
    // only) is told on the status line and by "Güncellemeleri Al", naming the file looked for.
    void noSetupFileOnTheServerIsTold_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<QString>("served"); // the name the server holds
        QTest::addColumn<QString>("more");   // what the box says after the first line
        QTest::newRow("HTTP 404") << true << QStringLiteral("baska.exe") << QString();
        QTest::newRow("FTP, another case")
            << false << QStringLiteral("vxo_rir26-SETUP.exe")
            << QStringLiteral("\r\nSunucudaki vxo_rir26-SETUP.exe dosyasının adı harf büyüklüğünde farklı; program "
                              "yalnız VXO_Rir26-setup.exe adıyla yayımlanan kur dosyasını alır...");
        QTest::newRow("HTTP, another case") << true << QStringLiteral("vxo_rir26-SETUP.exe") << QString();
    }
    void noSetupFileOnTheServerIsTold()
    {
        QFETCH(bool, http);
        QFETCH(QString, served);
        QFETCH(QString, more);
        ScriptedMessages messages;
        writeFile(remote(served), bytesOf(3000));
        const QByteArray earlier = bytesOf(1100);
        writeFile(local(m_builtins.setupFile), earlier);
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), root(), ftpArgs());
        QVERIFY(server.port() > 0);
        auto w = window(server);
        w->useHttpBox()->setChecked(http);
        w->connectButton()->click();
        QVERIFY(w->connected());
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Bağlandı; kur dosyası yok: VXO_Rir26-setup.exe"));
        // The status line shows it whole.
        QVERIFY(w->statusLine()->fontMetrics().horizontalAdvance(w->FTPSTATUS())
                <= w->statusLine()->contentsRect().width());
        QCOMPARE(w->FILEBOX()->rowCount(), 0);
        QCOMPARE(messages.shown().size(), 0);
        w->updateButton()->click();
        QCOMPARE(texts(messages),
                 "Uyarı...|Sunucunun /public_html dizininde VXO_Rir26-setup.exe kur dosyası yok..." + more);
        QCOMPARE(readBytes(local(m_builtins.setupFile)), earlier);
    }

    // A web page in the place of the setup file (typed as one, directly or after a 302) keeps the
    // earlier copy with a Turkish word; the real file replaces it.
    void aWebPageNeverReplacesTheSetupFile_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("word"); // empty: the file is taken
        const QString page = QStringLiteral("HTTP hatası 8|Sunucu kurulum programı yerine bir web sayfası gönderdi "
                                            "(text/html); önceki kopya yerinde duruyor");
        QTest::newRow("200 text/html") << QStringList{"--reply", "html"} << page;
        QTest::newRow("302 to a page") << QStringList{"--portal"} << page;
        QTest::newRow("the setup file") << QStringList() << QString();
    }
    void aWebPageNeverReplacesTheSetupFile()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, word);
        ScriptedMessages messages;
        const QByteArray setup = bytesOf(5000);
        writeFile(remote(m_builtins.setupFile), setup);
        const QByteArray earlier = bytesOf(1100);
        placeEarlierCopy(earlier);
        LoopbackServer server(QStringLiteral("http"), root(), options);
        QVERIFY(server.port() > 0);
        auto w = window(server);
        updateOverHttp(*w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(messages.shown().size(), 1);
        if (word.isEmpty()) {
            QCOMPARE(messages.shown()[0].caption, QStringLiteral("Durum..."));
            QCOMPARE(readBytes(local(m_builtins.setupFile)), setup);
            return;
        }
        QCOMPARE(texts(messages), word);
        QCOMPARE(w->FTPSTATUS(), "Dosya " + m_builtins.setupFile + " alınamıyor");
        QCOMPARE(readBytes(local(m_builtins.setupFile)), earlier);
        QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{m_builtins.setupFile});
    }

    // A setup file that comes compressed in transit is taken only whole: cut short (with a true length
    // for the cut bytes, or in chunks) or followed by filler without end, the box says so, the status
    // never reads "Dosya alındı" and the earlier copy stays.
    void aCompressedSetupFileIsTakenOnlyWhole_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QByteArray>("reply"); // hostile_server.py's
        QTest::addColumn<QString>("word");     // empty: the file is taken
        QTest::addColumn<QString>("wordEnd");  // ... and how the box ends, where it says more
        const QByteArray setup = setupBytes(178413, 12);
        const QByteArray gzip = compressed("gzip", setup);
        const QByteArray br = compressed("br", setup);
        const QString cut = QStringLiteral("HTTP hatası 18|Sunucunun sıkıştırarak gönderdiği dosya yarıda kesildi: %1 "
                                           "bayt geldi, sıkıştırılmış verinin sonu gelmedi; önceki kopya yerinde duruyor");
        const qsizetype gzipCut = gzip.size() * 3 / 5;
        const qsizetype brCut = br.size() / 2;
        QTest::newRow("gzip cut, its length true") << gzip.left(gzipCut) << QByteArray(R"({"encoding": ["gzip"]})")
                                                   << cut.arg(gzipCut) << QString();
        QTest::newRow("br cut, in chunks") << br.left(brCut)
                                           << QByteArray(R"({"encoding": ["br"], "framing": "chunked"})") << cut.arg(brCut)
                                           << QString();
        // How long the filler came and how many bytes, from the reply's first byte.
        QTest::newRow("gzip filler without end")
            << QByteArray::fromHex("1f8b0800000000000003")
            << QByteArray(R"({"encoding": ["gzip"], "framing": "close", "repeat": "000000ffff"})")
            << QStringLiteral("HTTP hatası 28|Sunucu ")
            << QStringLiteral(" saniye boyunca sıkıştırılmış veri gönderdi (%1 bayt), ama açılınca dosyanın tek baytı "
                              "çıkmadı; indirme durduruldu");
        QTest::newRow("gzip whole") << gzip << QByteArray(R"({"encoding": ["gzip"]})") << QString() << QString();
    }
    void aCompressedSetupFileIsTakenOnlyWhole()
    {
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, reply);
        QFETCH(QString, word);
        QFETCH(QString, wordEnd);
        ScriptedMessages messages;
        const HostileUpdate u = updateFromHostile(served, reply);
        QVERIFY(u.w);
        if (QTest::currentTestFailed())
            return;
        FTPWIN *w = u.w.get();
        const QByteArray earlier = earlierBytes();
        QCOMPARE(messages.shown().size(), 1);
        if (word.isEmpty()) {
            QCOMPARE(messages.shown()[0].caption, QStringLiteral("Durum..."));
            QCOMPARE(w->FTPSTATUS(), QStringLiteral("Dosya alındı"));
            QVERIFY(readBytes(local(m_builtins.setupFile)) == setupBytes(178413, 12));
            return;
        }
        QVERIFY2(texts(messages).startsWith(word), qPrintable(texts(messages)));
        if (!wordEnd.isEmpty()) {
            const QString told = texts(messages);
            const qsizetype open = told.lastIndexOf(u'(');
            const QString bytes = told.mid(open + 1, told.indexOf(u' ', open) - open - 1);
            QVERIFY2(bytes.toLongLong() > 0, qPrintable(told));
            QVERIFY2(told.endsWith(wordEnd.arg(bytes)), qPrintable(told));
        }
        QCOMPARE(w->FTPSTATUS(), "Dosya " + m_builtins.setupFile + " alınamıyor");
        QCOMPARE(readBytes(local(m_builtins.setupFile)), earlier);
        QCOMPARE(QDir(m_builtins.setupDir).entryList(QDir::Files | QDir::Hidden), QStringList{m_builtins.setupFile});
    }

    // A stop names its cause, with the low-speed time at 3 seconds. A server that sends its reply's
    // head (with a length or without, plain or compressed) and then nothing sent no data: a head is
    // none, and it is no slow file. One that sends some of the file and then nothing stopped, after
    // so many bytes, however few: it is no slow file, and a byte or two of a program's head are no
    // text to judge, nor where the reply named no length and ended after them: they are a program
    // cut short. Empty deflate blocks at 64 KiB a second, whose body began a second
    // and a half after the connection, spend their allowance (about a kilobyte, under the 1,536 bytes
    // the slow rule asks of a span) at once: the slow rule's span and the filler's time judge the
    // same stretch, so the box names the filler, however the turns fall.
    void aStopNamesItsCause_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QByteArray>("reply"); // hostile_server.py's
        QTest::addColumn<QString>("word");     // the box, as a pattern
        const QString silence = QRegularExpression::escape(
            QStringLiteral("HTTP hatası 28|Sunucu 3 saniye boyunca hiç veri göndermedi; indirme durduruldu"));
        const QByteArray setup = setupBytes(178413, 13);
        QTest::newRow("a head with a length, then nothing") << setup << QByteArray(R"({"hold": 0})") << silence;
        QTest::newRow("a head without a length, then nothing")
            << setup << QByteArray(R"({"framing": "close", "hold": 0})") << silence;
        QTest::newRow("a head naming gzip, then nothing")
            << compressed("gzip", setup) << QByteArray(R"({"encoding": ["gzip"], "hold": 0})") << silence;
        const auto stopped = [](int bytes) {
            return QRegularExpression::escape(QStringLiteral("HTTP hatası 28|Sunucu %1 bayt gönderdikten sonra durdu: 3 "
                                                             "saniye boyunca hiç veri göndermedi; indirme durduruldu")
                                                  .arg(bytes));
        };
        for (const int bytes : {1, 2, 100, 60000})
            QTest::addRow("%d bytes of the file, then nothing", bytes)
                << setup << QByteArray(R"({"hold": )" + QByteArray::number(bytes) + "}") << stopped(bytes);
        const QString cutProgram = QRegularExpression::escape(
            QStringLiteral("HTTP hatası 8|Sunucudan gelen dosya eksik ya da bozuk bir Windows programı, kurulum programı "
                           "değil; önceki kopya yerinde duruyor"));
        for (const int bytes : {1, 2})
            QTest::addRow("%d bytes of the file without a length, then the end", bytes)
                << setup.left(bytes) << QByteArray(R"({"framing": "close"})") << cutProgram;
        QTest::newRow("deflate filler after a pause")
            << QByteArray::fromHex("7801")
            << QByteArray(R"({"encoding": ["deflate"], "framing": "close", "repeat": "000000ffff", "wait": 1.5,)"
                          R"( "rate": 65536})")
            << QStringLiteral("HTTP hatası 28\\|Sunucu \\d+ saniye boyunca sıkıştırılmış veri gönderdi \\([1-9]\\d* "
                              "bayt\\), ama açılınca dosyanın tek baytı çıkmadı; indirme durduruldu");
    }
    void aStopNamesItsCause()
    {
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, reply);
        QFETCH(QString, word);
        ScriptedMessages messages;
        const HostileUpdate u = updateFromHostile(served, reply, 3);
        QVERIFY(u.w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(word)).match(texts(messages)).hasMatch(),
                 qPrintable(texts(messages)));
        QCOMPARE(u.w->FTPSTATUS(), "Dosya " + m_builtins.setupFile + " alınamıyor");
        QCOMPARE(readBytes(local(m_builtins.setupFile)), earlierBytes());
    }

    // squid and tinyproxy with their own rules (CONNECT to port 443 only) refuse the tunnel to the FTP
    // server: the box names the proxy, not the server.
    void aProxyThatRefusesTheTunnelIsNamed_data()
    {
        QTest::addColumn<QString>("proxy");
        QTest::newRow("squid") << QStringLiteral("squid");
        QTest::newRow("tinyproxy") << QStringLiteral("tinyproxy");
    }
    void aProxyThatRefusesTheTunnelIsNamed()
    {
        QFETCH(QString, proxy);
        ScriptedMessages messages;
        writeFile(remote(m_builtins.setupFile), bytesOf(3000));
        LoopbackServer ftp(QStringLiteral("ftp"), root(), ftpArgs());
        QVERIFY(ftp.port() > 0);
        LoopbackServer refusing(proxy, QString());
        if (!refusing.missing().isEmpty())
            QSKIP(qPrintable(refusing.missing() + QStringLiteral(" is not installed (tools/deps.sh installs it)")));
        QVERIFY2(refusing.port() > 0, refusing.errors().constData());
        auto w = window(ftp);
        w->proxyField()->setText(refusing.address());
        w->connectButton()->click();
        QVERIFY(!w->connected());
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.shown()[0].text.startsWith(QStringLiteral("Proxy sunucusu (%1) sunucuya bağlantıyı geri "
                                                                    "çevirdi: Erişim yasak (HTTP 403)")
                                                         .arg(refusing.address())),
                 qPrintable(texts(messages)));
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Bağlantı kesik"));
    }

    // A server that takes encrypted log-ins only: the box says so, with the server's own reply.
    void aTlsOnlyServerIsTold()
    {
        ScriptedMessages messages;
        QVERIFY(QDir().mkpath(root()));
        openToAll(root());
        LoopbackServer server(QStringLiteral("vsftpd"), root(), {QStringLiteral("--tls-only")});
        if (!server.missing().isEmpty())
            QSKIP(qPrintable(server.missing() + QStringLiteral(" is not installed (tools/deps.sh installs it)")));
        QVERIFY2(server.port() > 0, server.errors().constData());
        const QString told = refusalOfConnecting(server, messages);
        QVERIFY2(told.startsWith(
                     QStringLiteral("Sunucu şifreli (TLS) bağlantı istiyor; program şifreli FTP bağlantısı kurmuyor.\r\n"
                                    "Sunucunun cevabı: \"530 Anonymous sessions must use encryption.\"")),
                 qPrintable(told));
    }

    // vsftpd at its limit of connections answers 421: the box says the server is busy, with its own
    // line, once; never that it did not answer in time.
    void aBusyServerIsToldAsBusy()
    {
        ScriptedMessages messages;
        QVERIFY(QDir().mkpath(root()));
        openToAll(root());
        LoopbackServer server(QStringLiteral("vsftpd"), root(), {QStringLiteral("--max-clients"), QStringLiteral("1")});
        if (!server.missing().isEmpty())
            QSKIP(qPrintable(server.missing() + QStringLiteral(" is not installed (tools/deps.sh installs it)")));
        QVERIFY2(server.port() > 0, server.errors().constData());
        // Another client holds the one connection the server takes (once the server has let go of
        // the one that saw it start).
        int other = -1;
        QByteArray greeting;
        QDeadlineTimer deadline(20000);
        while (!greeting.startsWith("220") && !deadline.hasExpired()) {
            if (other >= 0)
                ::close(other);
            greeting = greetingOn(server.port(), &other);
        }
        const auto closeOther = qScopeGuard([&other] {
            if (other >= 0)
                ::close(other);
        });
        QVERIFY2(greeting.startsWith("220"), greeting.constData());
        const QString told = refusalOfConnecting(server, messages);
        QVERIFY2(told.startsWith(
                     QStringLiteral("Sunucu meşgul; şu an bağlantı kabul etmiyor, bir süre sonra yeniden deneyiniz.\r\n"
                                    "Sunucunun cevabı: \"421 ")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("zaman")), qPrintable(told));
    }

    // A server that answers the listing with 421 is busy: one box says so with its line, not that the
    // listing stopped coming.
    void aListingAnsweredBusyIsToldOnce()
    {
        ScriptedMessages messages;
        writeFile(remote(m_builtins.setupFile), bytesOf(1000));
        LoopbackServer server(QStringLiteral("ftp"), root(), ftpArgs() + QStringList{"--list-reply", "421"});
        QVERIFY(server.port() > 0);
        auto w = window(server);
        w->connectButton()->click();
        QCOMPARE(w->FILEBOX()->rowCount(), 0);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text,
                 QStringLiteral("Dizin listesi alınamadı: Sunucu meşgul; şu an bağlantı kabul etmiyor, bir süre sonra "
                                "yeniden deneyiniz.\r\nSunucunun cevabı: \"421 Listing refused.\"\r\n(")
                     + messages.shown()[0].text.section(u'(', -1));
        QCOMPARE(w->FTPSTATUS(), QStringLiteral("Dizin listesi alınamadı"));
    }

    // ---- The settings file

    // A settings file a Windows editor saved as "UTF-8" (with the byte-order mark) keeps a saved
    // proxy after the window is opened again, and keeps one "[FTP]" section.
    void aSettingsFileMarkedAsUtf8KeepsASavedProxy()
    {
        ScriptedMessages messages;
        const QString ini = m_tmp->filePath(QStringLiteral("prog/VXOFTP.INI"));
        m_builtins.server = QStringLiteral("127.0.0.1:9");
        {
            FTPWIN w(nullptr, m_builtins, curlSessions(), m_tmp->filePath(QStringLiteral("prog")));
            w.saveButton()->click();
        }
        writeFile(ini, "\xEF\xBB\xBF" + readBytes(ini)); // saved again by the editor
        for (const QString &proxy : {QStringLiteral("http://127.0.0.1:3128"), QStringLiteral("http://127.0.0.1:8080")}) {
            FTPWIN w(nullptr, m_builtins, curlSessions(), m_tmp->filePath(QStringLiteral("prog")));
            w.proxyField()->setText(proxy);
            w.saveButton()->click();
            FTPWIN again(nullptr, m_builtins, curlSessions(), m_tmp->filePath(QStringLiteral("prog")));
            QCOMPARE(again.proxyField()->text(), proxy);
        }
        QVERIFY(readBytes(ini).startsWith("\xEF\xBB\xBF[FTP]\r\n"));
        QCOMPARE(readBytes(ini).count("[FTP]"), 1);
        QCOMPARE(messages.shown().size(), 0);
    }

    // A UTF-16 settings file is refused with a word when the window opens and when it saves, and
    // stays byte for byte.
    void aUtf16SettingsFileIsRefusedWithAWord()
    {
        ScriptedMessages messages;
        const QString ini = m_tmp->filePath(QStringLiteral("prog/VXOFTP.INI"));
        QByteArray utf16 = "\xFF\xFE";
        for (char c : QByteArray("[FTP]\r\nPROXY=http://127.0.0.1:3128\r\n")) {
            utf16 += c;
            utf16 += '\0';
        }
        writeFile(ini, utf16);
        m_builtins.server = QStringLiteral("127.0.0.1:9");
        const QString why = QStringLiteral("Nedeni: dosya UTF-16 (Unicode) olarak kaydedilmiş; program yalnız ANSI "
                                           "(Windows-1254) ya da UTF-8 dosyalarını okur ve yazar");
        FTPWIN w(nullptr, m_builtins, curlSessions(), m_tmp->filePath(QStringLiteral("prog")));
        QCOMPARE(texts(messages), "Uyarı...|Ayar dosyası okunamadı: " + QDir::toNativeSeparators(ini) + "\r\n" + why);
        QCOMPARE(w.serverField()->text(), m_builtins.server);
        QCOMPARE(w.proxyField()->text(), QString());
        w.saveButton()->click();
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown()[1].caption + u'|' + messages.shown()[1].text,
                 "Hata...|Ayarlar kaydedilemedi: " + QDir::toNativeSeparators(ini) + "\r\n" + why);
        QCOMPARE(readBytes(ini), utf16);
    }

    // "Ayarlar kaydedilemedi" says why: a folder in the file's place.
    void aSaveIntoAFolderSaysWhy()
    {
        ScriptedMessages messages;
        const QString ini = m_tmp->filePath(QStringLiteral("prog/VXOFTP.INI"));
        QVERIFY(QDir().mkpath(ini));
        m_builtins.server = QStringLiteral("127.0.0.1:9");
        FTPWIN w(nullptr, m_builtins, curlSessions(), m_tmp->filePath(QStringLiteral("prog")));
        w.saveButton()->click();
        QCOMPARE(texts(messages),
                 "Hata...|Ayarlar kaydedilemedi: " + QDir::toNativeSeparators(ini) + "\r\nNedeni: bu adda bir klasör var");
        QVERIFY(QFileInfo(ini).isDir());
    }

private:
    // A folder a real server can read and enter when it runs as another user (started by root, it
    // runs as "nobody").
    static void openToAll(const QString &path)
    {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther));
        // and every folder above it that the test made
        for (QString up = QFileInfo(path).absolutePath(); up.startsWith(QDir::tempPath() + u'/');
             up = QFileInfo(up).absolutePath())
            QFile::setPermissions(up, QFile::permissions(up) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    }
    static QString texts(const ScriptedMessages &m)
    {
        QStringList out;
        for (const MessageRequest &r : m.shown())
            out << r.caption + u'|' + r.text;
        return out.join(u'\n');
    }
};

QTEST_MAIN(UpdaterWindowOnLoopback)
#include "tst_ftp_win_loopback.moc"
