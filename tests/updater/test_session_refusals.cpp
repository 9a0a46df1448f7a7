// Replies that carry no file, listings that fail, downloads that trickle and FTP through an HTTP
// proxy, against loopback servers: what reaches the user is a Turkish sentence, the earlier setup
// file stays byte for byte, and the proxy never sees the password.
#include "file_bytes.h"
#include "loopback_server.h"
#include "scripted_messages.h"

#include "updater/inet_session.h"
#include "updater/transfers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vexo;
using vexo::test::LoopbackServer;

namespace {

const QString kUser = QStringLiteral("vexo");
const QString kPassword = QStringLiteral("Gizli-Parola-93");
const QString kSetup = QStringLiteral("VXO_Rir26-setup.exe");

QByteArray content(qint64 n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        b[i] = char((i * 131 + 7) & 0xFF);
    return b;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QStringList folderNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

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

class SessionRefusals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(m_local.isValid());
    }
    QString remote(const QString &name) const { return m_root.filePath(name); }
    QString local(const QString &name) const { return m_local.filePath(name); }
    QStringList ftpArgs(const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword} + more;
    }
    static InetSession::Limits limits()
    {
        InetSession::Limits l;
        l.connectTimeoutMs = 3000;
        l.lowSpeedSeconds = 2;
        return l;
    }
    std::unique_ptr<InetSession> connected(LoopbackServer &server, bool http, const QString &proxy = QString())
    {
        auto s = makeInetSession(http, QStringLiteral("VEXO FTP Alıcısı"), {}, limits());
        s->setProxy(proxy);
        EXPECT_TRUE(s->ConnectRemote(server.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
        return s;
    }

    QTemporaryDir m_root;
    QTemporaryDir m_local;
};

// Over HTTP only a 200 reply carries the file; every other status, and an empty file over either
// protocol, is refused with a Turkish word, and the earlier 1,100-byte setup file stays as it was
// (no kept copy beside it, no temporary).
TEST_F(SessionRefusals, AReplyThatCarriesNoFileNeverReplacesTheEarlierCopy)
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
    const QByteArray earlier = content(1100);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " listed " + std::to_string(c.listed));
        const bool ftp = QByteArray(c.reply) == "ftp-empty";
        ASSERT_TRUE(writeFile(remote(kSetup), ftp ? QByteArray() : content(5000)));
        LoopbackServer server(ftp ? QStringLiteral("ftp") : QStringLiteral("http"), m_root.path(),
                              ftp ? ftpArgs() : QStringList{QStringLiteral("--reply"), QString::fromUtf8(c.reply)});
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, !ftp);
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        EXPECT_FALSE(s->getFile(kSetup, local(kSetup), c.listed, {}));
        EXPECT_GT(s->Error(), 0);
        expectTurkishFirstLine(s->ErrorMsg());
        EXPECT_TRUE(firstLine(s->ErrorMsg()).contains(c.word)) << s->ErrorMsg().toStdString();
        EXPECT_EQ(test::readBytes(local(kSetup)), earlier);
        EXPECT_EQ(folderNames(m_local.path()), QStringList{kSetup});
    }

    // A plain 200 with the whole file still replaces it, over both protocols.
    ASSERT_TRUE(writeFile(remote(kSetup), content(5000)));
    for (bool http : {true, false}) {
        SCOPED_TRACE(http ? "HTTP 200" : "FTP whole file");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, http);
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        EXPECT_TRUE(s->getFile(kSetup, local(kSetup), 5000, {})) << s->ErrorMsg().toStdString();
        EXPECT_EQ(test::readBytes(local(kSetup)), content(5000));
    }
}

// A listing that fails is told with its cause and never passes for an empty folder; an empty
// folder still lists as empty without an error.
TEST_F(SessionRefusals, AFailedListingSaysWhyAndAnEmptyFolderDoesNot)
{
    struct Case
    {
        const char *label;
        bool http;
        QStringList args;
        QString lead; // the first line begins so
    };
    const QList<Case> cases{
        {"MLSD and LIST 550", false, ftpArgs({QStringLiteral("--list-reply"), QStringLiteral("550")}),
         QStringLiteral("Dizin listesi alınamadı: ")},
        {"MLSD and LIST 425", false, ftpArgs({QStringLiteral("--list-reply"), QStringLiteral("425")}),
         QStringLiteral("Dizin listesi alınamadı: ")},
        {"LIST 550 after MLSD refused", false,
         ftpArgs({QStringLiteral("--no-mlsd"), QStringLiteral("--list-reply"), QStringLiteral("550")}),
         QStringLiteral("Dizin listesi alınamadı: ")},
        {"no data connection", false, ftpArgs({QStringLiteral("--dead-data")}),
         QStringLiteral("Dizin listesi alınamadı: ")},
        {"HTTP 401", true, {QStringLiteral("--reply"), QStringLiteral("401")},
         QStringLiteral("Dosya sunucuda aranamadı: Sunucu isteği geri çevirdi: Kullanıcı adı ya da şifre kabul "
                        "edilmedi (HTTP 401)")},
        {"HTTP 403", true, {QStringLiteral("--reply"), QStringLiteral("403")},
         QStringLiteral("Dosya sunucuda aranamadı: Sunucu isteği geri çevirdi: Erişim yasak (HTTP 403)")},
        {"HTTP 500", true, {QStringLiteral("--reply"), QStringLiteral("500")},
         QStringLiteral("Dosya sunucuda aranamadı: Sunucu isteği geri çevirdi: Sunucu iç hatası (HTTP 500)")},
    };
    ASSERT_TRUE(writeFile(remote(kSetup), content(3000)));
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

// A download whose body comes a byte at a time is given up after the low-speed time with a word;
// the earlier copy stays.
TEST_F(SessionRefusals, ADownloadThatTricklesEndsWithAWord)
{
    const QString name = QStringLiteral("trickle.exe");
    ASSERT_TRUE(writeFile(remote(name), content(2000)));
    const QByteArray earlier = content(1100);
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, http);
        ASSERT_TRUE(writeFile(local(name), earlier));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(s->getFile(name, local(name), 2000, {}));
        EXPECT_LT(clock.elapsed(), 30000); // the whole file would take 200 s
        EXPECT_EQ(s->Error(), 28);
        EXPECT_EQ(s->ErrorMsg(), QStringLiteral("Dosya çok yavaş geliyor: son 2 saniyede saniyede 512 bayttan az "
                                                "geldi; indirme durduruldu"));
        EXPECT_EQ(test::readBytes(local(name)), earlier);
        EXPECT_EQ(folderNames(m_local.path()), QStringList{name});
    }
}

// FTP through an HTTP proxy goes in a tunnel: the proxy's log holds the server's address and no
// password, plain or as a Basic header; the listing and the download work through it.
TEST_F(SessionRefusals, AnHttpProxyNeverSeesTheFtpPassword)
{
    ASSERT_TRUE(writeFile(remote(kSetup), content(3000)));
    const QString log = m_local.filePath(QStringLiteral("proxy.log"));
    LoopbackServer proxy(QStringLiteral("proxy"), m_root.path(), {QStringLiteral("--log"), log});
    LoopbackServer ftp(QStringLiteral("ftp"), m_root.path(), ftpArgs());
    ASSERT_GT(proxy.port(), 0);
    ASSERT_GT(ftp.port(), 0);
    const QString download = m_local.filePath(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(download));
    {
        auto s = connected(ftp, false, QStringLiteral("http://") + proxy.address());
        const QList<ListingEntry> listed = s->Directory(QStringLiteral("*.*"));
        EXPECT_EQ(s->Error(), 0) << s->ErrorMsg().toStdString();
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed.first().name, kSetup);
        EXPECT_TRUE(s->getFile(kSetup, QDir(download).filePath(kSetup), 3000, {})) << s->ErrorMsg().toStdString();
        EXPECT_EQ(test::readBytes(QDir(download).filePath(kSetup)), content(3000));
        s->CloseRemote();
    }
    const QByteArray seen = test::readBytes(log);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.startsWith("CONNECT 127.0.0.1:" + QByteArray::number(ftp.port()) + " ")) << seen.toStdString();
    EXPECT_FALSE(seen.contains(kPassword.toUtf8())) << seen.toStdString();
    EXPECT_FALSE(seen.contains((kUser + u':' + kPassword).toUtf8().toBase64())) << seen.toStdString();
    EXPECT_FALSE(seen.contains(QUrl::toPercentEncoding(kPassword))) << seen.toStdString();
    EXPECT_FALSE(seen.contains("ftp://")) << seen.toStdString();
}

// The error box names the protocol in use.
TEST_F(SessionRefusals, TheErrorBoxNamesTheProtocolInUse)
{
    ASSERT_TRUE(writeFile(remote(kSetup), content(3000)));
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "FTP");
        LoopbackServer server(http ? QStringLiteral("http") : QStringLiteral("ftp"), m_root.path(), ftpArgs());
        ASSERT_GT(server.port(), 0);
        auto s = connected(server, http);
        EXPECT_FALSE(s->getFile(QStringLiteral("missing.exe"), local(QStringLiteral("missing.exe")), 10, {}));
        test::ScriptedMessages boxes;
        RAISEFTPERROR(s.get());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].caption,
                  (http ? QStringLiteral("HTTP hatası ") : QStringLiteral("FTP hatası ")) + QString::number(s->Error()));
        expectTurkishFirstLine(boxes.shown()[0].text);
    }
}

} // namespace
