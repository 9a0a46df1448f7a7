#include "child_process.h"
#include "platform/cp1254_codec.h"
#include "platform/posix_io.h"
#include "file_bytes.h"
#include "read_faults.h"
#include "problem/ini_file.h"
#include "updater/ftp_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {
namespace {

// Read and write for the owner (who is the user running the tests), nothing for anyone else.
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                             | QFileDevice::ReadUser | QFileDevice::WriteUser;

constexpr mode_t kPrivateMode = 0600;

class FtpSettings : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("VXOFTP.INI")); }
    void writeRaw(const QByteArray &bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readRaw() const { return test::readBytes(path()); }
    static UpdaterBuiltins builtins()
    {
        UpdaterBuiltins b;
        b.server = QStringLiteral("127.0.0.1:2121");
        b.user = QStringLiteral("vexo");
        b.password = QStringLiteral("KoMuTeL!5274*");
        b.directory = QStringLiteral("public_html");
        b.pwdKey = QStringLiteral("jwz");
        return b;
    }
    QByteArray fileFor(const UpdaterFields &f) const
    {
        return "[FTP]\r\nUSER=" + f.user.toLatin1() + "\r\nPASSWORD="
               + Cp1254Codec::encode(scramblePassword(f.password, QStringLiteral("jwz"))) + "\r\nDIRECTORY="
               + f.directory.toLatin1() + "\r\nSERVER=" + f.server.toLatin1() + "\r\nPROXY=" + f.proxy.toLatin1()
               + "\r\nUSEHTTP=" + (f.useHttp ? "1" : "0") + "\r\n";
    }

    QTemporaryDir m_dir;
};

TEST(FtpSettingsReader, SectionSettingFindsTheKeyThatBeginsALine)
{
    struct Case
    {
        const char *text;
        const char *key;
        const char *expected;
    } cases[] = {
        {"\r\nUSER=ali\r\nSERVER=x\r\n", "USER", "ali"},
        {"\r\nUSER=ali\r\n", "user  ", "ali"},               // key upper-cased, trailing blanks dropped
        {"\r\nUSER =ali\r\n", "USER", "<default>"},          // blank before "=" does not match
        {"\r\nUSER= ali \r\n", "USER", " ali "},             // blanks around the value stay
        {"\r\nUSER=a\nb\r\nX=1", "USER", "a\nb"},            // a bare LF does not end the value
        {"\r\nUSER=last", "USER", "last"},                   // runs to the end without CR LF
        {"\r\nXUSER=1\r\nUSER=2\r\n", "USER", "2"},          // a longer key ending in the name is another key
        {"\r\nDIRECTORY=x;USER=1\r\nUSER=2\r\n", "USER", "2"}, // the name inside a value is no key
        {"\r\nPROXY=a USER=1\r\n", "USER", "<default>"},
        {"USER=first\r\n", "USER", "first"},                // the section's text may begin with the key
        {"\r\n  USER=ali\r\n", "USER", "ali"},            // blanks before the key
        {"\r\nuser=ali\r\n", "USER", "<default>"},           // case-sensitive
        {"\r\nUSER=\r\n", "USER", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GETSECTIONSETTING(QString::fromLatin1(c.text), QString::fromLatin1(c.key),
                                    QStringLiteral("<default>")),
                  QString::fromLatin1(c.expected))
            << c.text;
}

TEST_F(FtpSettings, ReaderFindsOnlyTheUpperCaseHeaderAndStopsAtTheNextHeader)
{
    struct Case
    {
        const char *file;
        const char *key;
        const char *expected;
    } cases[] = {
        {"[FTP]\r\nUSER=ali\r\n", "USER", "ali"},
        {"[ftp]\r\nUSER=ali\r\n", "USER", ""},
        {"[OTHER]\r\nUSER=no\r\n[FTP]\r\nUSER=yes\r\n", "USER", "yes"},
        // A "[" inside a value belongs to the value; only a line that begins with one is a header.
        {"[FTP]\r\nDIRECTORY=a[b\r\nSERVER=h\r\n", "SERVER", "h"},
        {"[FTP]\r\nDIRECTORY=a[b\r\nSERVER=h\r\n", "DIRECTORY", "a[b"},
        {"[FTP]\r\nPROXY=http://[::1]:3128\r\nUSEHTTP=1\r\n", "PROXY", "http://[::1]:3128"},
        {"[FTP]\r\nPROXY=http://[::1]:3128\r\nUSEHTTP=1\r\n", "USEHTTP", "1"},
        {"[FTP]\r\nUSER=ali\r\n[NEXT]\r\nSERVER=h\r\n", "SERVER", ""},
        {"[FTP]\r\nUSER=ali\r\n  [NEXT]\r\nSERVER=h\r\n", "SERVER", ""},
        {"[FTP]\nUSER=ali\n[NEXT]\nSERVER=h\n", "SERVER", ""},
        {"", "USER", ""},
    };
    for (const Case &c : cases) {
        writeRaw(c.file);
        EXPECT_EQ(GETINISTRING(QStringLiteral("ftp"), QString::fromLatin1(c.key), path()),
                  QString::fromLatin1(c.expected))
            << c.file << " / " << c.key;
    }
    QFile::remove(path());
    EXPECT_EQ(GETINISTRING(QStringLiteral("FTP"), QStringLiteral("USER"), path()), QString());
}

TEST_F(FtpSettings, SaveCreatesTheFileInOrderAndPrivate)
{
    UpdaterFields f = builtins().fields();
    f.proxy = QStringLiteral("http://127.0.0.1:3128");
    f.useHttp = true;
    ASSERT_TRUE(saveUpdaterSetup(path(), f, QStringLiteral("jwz")));
    EXPECT_EQ(readRaw(), fileFor(f));
    EXPECT_EQ(QFile::permissions(path()), kPrivate);
    // The stored password is not the password itself.
    EXPECT_FALSE(readRaw().contains("KoMuTeL"));

    // A second save replaces the values and keeps the mode.
    f.useHttp = false;
    ASSERT_TRUE(saveUpdaterSetup(path(), f, QStringLiteral("jwz")));
    EXPECT_EQ(readRaw(), fileFor(f));
    EXPECT_EQ(QFile::permissions(path()), kPrivate);

    EXPECT_FALSE(SETFTPSETUP(path(), {QStringLiteral("only one")}));
    EXPECT_EQ(readRaw(), fileFor(f));
}

// The file's mode as the system holds it.
mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A read-only settings file whose values differ from the built-ins stays byte for byte with its
// mode through the window's rule (which cannot rewrite it) and through a save (refused whole); a
// writable file with other rights keeps them through both.
TEST_F(FtpSettings, AFileKeepsItsBytesAndItsRightsWhenItCannotBeWritten)
{
    const UpdaterBuiltins b = builtins();
    UpdaterFields other = b.fields();
    other.server = QStringLiteral("eski.sunucu.invalid");
    other.proxy = QStringLiteral("http://127.0.0.1:3128");
    other.useHttp = true;
    const QByteArray old = fileFor(other);
    for (const mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0440)}) {
        SCOPED_TRACE(mode);
        writeRaw(old);
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), mode), 0);
        UpdaterFields f = b.fields();
        ASSERT_TRUE(readUpdaterSetup(path(), f, b.pwdKey));
        EXPECT_EQ(readRaw(), old);
        EXPECT_EQ(modeOf(path()), mode);
        // The window shows what the file holds, as it could not be brought to the built-ins.
        EXPECT_EQ(f.server, other.server);
        EXPECT_EQ(f.proxy, other.proxy);
        EXPECT_TRUE(f.useHttp);

        EXPECT_FALSE(saveUpdaterSetup(path(), b.fields(), b.pwdKey));
        EXPECT_EQ(readRaw(), old);
        EXPECT_EQ(modeOf(path()), mode);
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0600), 0);
        ASSERT_TRUE(QFile::remove(path()));
    }
    // A writable file shared with the group keeps that through the rule's rewrite and a save.
    writeRaw(old);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0664), 0);
    UpdaterFields f = b.fields();
    ASSERT_TRUE(readUpdaterSetup(path(), f, b.pwdKey));
    EXPECT_EQ(readRaw(), fileFor(b.fields()));
    EXPECT_EQ(modeOf(path()), mode_t(0664));
    f.proxy = QStringLiteral("p:1");
    ASSERT_TRUE(saveUpdaterSetup(path(), f, b.pwdKey));
    EXPECT_EQ(modeOf(path()), mode_t(0664));
}

// A folder in the settings file's place is left alone: nothing is written into it, its mode stays.
TEST_F(FtpSettings, AFolderInThePlaceOfTheFileIsLeftAlone)
{
    ASSERT_TRUE(QDir().mkdir(path()));
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0755), 0);
    EXPECT_FALSE(saveUpdaterSetup(path(), builtins().fields(), QStringLiteral("jwz")));
    UpdaterFields f = builtins().fields();
    ASSERT_TRUE(readUpdaterSetup(path(), f, QStringLiteral("jwz")));
    EXPECT_EQ(modeOf(path()), mode_t(0755));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_TRUE(QDir(path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("VXOFTP.INI")});
}

// A save killed at any moment leaves the old file or the new one, whole.
TEST_F(FtpSettings, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    UpdaterFields a = builtins().fields();
    a.proxy = QStringLiteral("http://127.0.0.1:3128");
    UpdaterFields c = a;
    c.proxy = QStringLiteral("socks5://10.0.0.1:1080");
    c.useHttp = true;
    ASSERT_TRUE(saveUpdaterSetup(path(), a, QStringLiteral("jwz")));
    std::mt19937 random(20261212);
    for (int round = 0; round < 30; ++round) {
        const int pid = test::startChild([&] {
            for (int i = 0;; ++i) {
                if (!saveUpdaterSetup(path(), i % 2 == 0 ? c : a, QStringLiteral("jwz")))
                    return false;
            }
        });
        ASSERT_GT(pid, 0);
        ::usleep(useconds_t(1000 + random() % 20000));
        ::kill(pid_t(pid), SIGKILL);
        EXPECT_EQ(test::waitChild(pid), -1) << "round " << round << ": the saver ended by itself";
        const QByteArray now = readRaw();
        EXPECT_TRUE(now == fileFor(a) || now == fileFor(c)) << "round " << round << ": " << now.toStdString();
        EXPECT_EQ(modeOf(path()), kPrivateMode);
    }
}

TEST_F(FtpSettings, EveryPrintablePasswordReadsBackWholeAfterASave)
{
    QString password;
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F || (b >= 0x80 && b <= 0x9F && Cp1254Codec::toUnicode(uchar(b)).unicode() == b))
            continue; // DEL and the code page's empty places
        password += Cp1254Codec::toUnicode(uchar(b));
    }
    UpdaterFields f = builtins().fields();
    f.password = password;
    f.proxy = QStringLiteral("after the password");
    ASSERT_TRUE(saveUpdaterSetup(path(), f, QStringLiteral("jwz")));
    const QStringList a = GETFTPSETUP(path()).value_or(QStringList{QStringLiteral("unread")});
    ASSERT_EQ(a.size(), 6);
    EXPECT_EQ(scramblePassword(a.at(1), QStringLiteral("jwz")), password);
    EXPECT_EQ(a.at(4), f.proxy);
    EXPECT_EQ(scramblePassword(scramblePassword(password, QStringLiteral("jwz")), QStringLiteral("jwz")),
              password);
}

TEST_F(FtpSettings, ReadSetupHoldsTheBuiltInsAndKeepsProxyAndHttpOnlyWhileTheyMatch)
{
    const UpdaterBuiltins b = builtins();
    UpdaterFields saved = b.fields();
    saved.proxy = QStringLiteral("p:1");
    const QByteArray good = fileFor(saved);
    auto withLine = [&](const QByteArray &from, const QByteArray &to) {
        QByteArray t = good;
        return t.replace(from, to);
    };
    struct Case
    {
        const char *what;
        QByteArray file;
        bool rewritten;   // the file ends up as the built-ins with no proxy and "0"
        bool useHttp;
        QString proxy;
    } cases[] = {
        {"matching", good, false, false, QStringLiteral("p:1")},
        {"USEHTTP 2", withLine("USEHTTP=0", "USEHTTP=2"), false, true, QStringLiteral("p:1")},
        {"USEHTTP abc", withLine("USEHTTP=0", "USEHTTP=abc"), false, false, QStringLiteral("p:1")},
        {"USEHTTP 2abc", withLine("USEHTTP=0", "USEHTTP=2abc"), false, true, QStringLiteral("p:1")},
        {"USER with blanks", withLine("USER=vexo", "USER = vexo"), true, false, QString()},
        {"trailing blank after SERVER", withLine("SERVER=127.0.0.1:2121", "SERVER=127.0.0.1:2121 "), true,
         false, QString()},
        {"other password", withLine("PASSWORD=", "PASSWORD=x"), true, false, QString()},
    };
    for (const Case &c : cases) {
        writeRaw(c.file);
        UpdaterFields f = b.fields();
        ASSERT_TRUE(readUpdaterSetup(path(), f, b.pwdKey));
        EXPECT_EQ(f.user, b.user) << c.what;
        EXPECT_EQ(f.password, b.password) << c.what;
        EXPECT_EQ(f.directory, b.directory) << c.what;
        EXPECT_EQ(f.server, b.server) << c.what;
        EXPECT_EQ(f.proxy, c.proxy) << c.what;
        EXPECT_EQ(f.useHttp, c.useHttp) << c.what;
        if (c.rewritten)
            EXPECT_EQ(readRaw(), fileFor(b.fields())) << c.what;
        else
            EXPECT_EQ(readRaw(), c.file) << c.what;
    }
}

// The settings file keeps a proxy as typed through a save and a new start; what it cannot hold is
// named before anything is written.
TEST_F(FtpSettings, AProxyReadsBackAsSavedOrIsRefusedBeforehand)
{
    struct Case
    {
        QString proxy;
        bool fits;
    };
    const QList<Case> cases{
        {QStringLiteral("http://[::1]:3128"), true},
        {QStringLiteral("http://[2001:db8::7]:8080/"), true},
        {QStringLiteral("http://ağ:şifre@[::1]:3128"), true},
        {QStringLiteral("[FTP]"), true},
        {QStringLiteral("  blanks around  "), true},
        {QStringLiteral("http://прокси:3128"), false},
        {QStringLiteral("http://代理:3128"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proxy.toStdString());
        EXPECT_EQ(proxyRefusal(c.proxy).isEmpty(), c.fits) << proxyRefusal(c.proxy).toStdString();
        if (!c.fits)
            continue;
        UpdaterFields saved = builtins().fields();
        saved.proxy = c.proxy;
        saved.useHttp = true;
        ASSERT_TRUE(saveUpdaterSetup(path(), saved, QStringLiteral("jwz")));
        UpdaterFields f = builtins().fields(); // a new start
        ASSERT_TRUE(readUpdaterSetup(path(), f, QStringLiteral("jwz")));
        EXPECT_EQ(f.proxy, c.proxy);
        EXPECT_TRUE(f.useHttp);
        EXPECT_EQ(f.server, saved.server);
    }
    EXPECT_EQ(proxyRefusal(QStringLiteral("http://прокси:3128")),
              QStringLiteral("Proxy \"п\" harfini içeriyor; ayar dosyası (Windows-1254) bu harfi saklayamaz. "
                             "Ayarlar kaydedilmedi..."));
    // A value the file cannot take is reported, not dropped without a word.
    UpdaterFields f = builtins().fields();
    EXPECT_FALSE(SETFTPSETUP(path(), {f.user, QStringLiteral("x"), f.directory, f.server,
                                      QStringLiteral("http://прокси:3128"), QStringLiteral("0")}));
}

TEST_F(FtpSettings, LowerCaseHeaderEndsWithEmptyFields)
{
    writeRaw("[ftp]\r\nUSER=vexo\r\n");
    UpdaterFields f = builtins().fields();
    ASSERT_TRUE(readUpdaterSetup(path(), f, QStringLiteral("jwz")));
    EXPECT_EQ(f.user, QString());
    EXPECT_EQ(f.password, QString());
    EXPECT_EQ(f.directory, QString());
    EXPECT_EQ(f.server, QString());
    // The profile writer put the built-ins into the lower-case section the reader cannot see.
    EXPECT_TRUE(readRaw().startsWith("[ftp]\r\nUSER=vexo\r\nPASSWORD="));
}

TEST_F(FtpSettings, BareLineFeedRunsTheValueOn)
{
    writeRaw("[FTP]\r\nUSER=vexo\nPASSWORD=zz\r\nDIRECTORY=d\r\n");
    EXPECT_EQ(GETINISTRING(QStringLiteral("FTP"), QStringLiteral("USER"), path()),
              QStringLiteral("vexo\nPASSWORD=zz"));
    // A key still begins the line after the bare LF.
    EXPECT_EQ(GETINISTRING(QStringLiteral("FTP"), QStringLiteral("PASSWORD"), path()), QStringLiteral("zz"));
}

// What a field holds is read back as saved, whatever other key's name it holds: a directory holding
// "SERVER=" once sent the window to that other server, a user holding "PROXY=" set the proxy.
TEST_F(FtpSettings, AValueHoldingAnotherKeysNameReadsBackAsSaved)
{
    UpdaterFields saved = builtins().fields();
    saved.directory = QStringLiteral("x;SERVER=127.0.0.1:2121");
    saved.user = QStringLiteral("a;PROXY=zz USEHTTP=0");
    saved.proxy = QStringLiteral("http://h/?DIRECTORY=y&USER=u");
    saved.useHttp = true;
    ASSERT_TRUE(saveUpdaterSetup(path(), saved, QStringLiteral("jwz")));
    const QStringList read = GETFTPSETUP(path()).value_or(QStringList{QStringLiteral("unread")});
    ASSERT_EQ(read.size(), 6);
    EXPECT_EQ(read[0], saved.user);
    EXPECT_EQ(read[2], saved.directory);
    EXPECT_EQ(read[3], saved.server);
    EXPECT_EQ(read[4], saved.proxy);
    EXPECT_EQ(read[5], QStringLiteral("1"));
}

TEST_F(FtpSettings, ProfileReadersGoThroughTheIniFile)
{
    writeRaw("[ftp]\r\nUSEHTTP = 7 \r\nPROXY = \"p\" \r\n");
    EXPECT_EQ(GETINIINT(QStringLiteral("FTP"), QStringLiteral("usehttp"), path()), 7);
    EXPECT_EQ(GETINISTRINGX(QStringLiteral("FTP"), QStringLiteral("PROXY"), path()), QStringLiteral("p"));
    EXPECT_EQ(GETINIINT(QStringLiteral("FTP"), QStringLiteral("NONE"), path()), 0);
    EXPECT_TRUE(SETINISTRING(QStringLiteral("FTP"), QStringLiteral("PROXY"), path(), QStringLiteral("q")));
    EXPECT_EQ(readRaw(), QByteArray("[ftp]\r\nUSEHTTP = 7 \r\nPROXY=q\r\n"));
}

} // namespace
} // namespace vexo

namespace vexo {
namespace {

const QByteArray kUtf8Mark = "\xEF\xBB\xBF";

// The settings file as a Windows editor saves it as "UTF-8": the mark, then the text in UTF-8.
QByteArray markedFile(const QByteArray &cp1254File)
{
    return kUtf8Mark + Cp1254Codec::decode(cp1254File).toUtf8();
}

// A file a Windows editor saved as "UTF-8" begins with the byte-order mark: the reader and the writer
// both know it, so a saved proxy is read back at the next opening, the file keeps one "[FTP]"
// section and its mark however often it is saved, and its letters are read as UTF-8.
TEST_F(FtpSettings, AFileMarkedAsUtf8KeepsOneSectionAndASavedProxy)
{
    const UpdaterBuiltins b = builtins();
    writeRaw(markedFile(fileFor(b.fields())));
    UpdaterFields f = b.fields();
    ASSERT_TRUE(readUpdaterSetup(path(), f, b.pwdKey));
    EXPECT_EQ(readRaw(), markedFile(fileFor(b.fields()))); // it holds the built-ins: nothing to rewrite

    f.proxy = QStringLiteral("http://vekil.şirket.invalid:3128");
    f.useHttp = true;
    for (int save = 0; save < 3; ++save)
        ASSERT_TRUE(saveUpdaterSetup(path(), f, b.pwdKey));
    UpdaterFields placeholder = f;
    placeholder.proxy = QStringLiteral("@PROXY@");
    QByteArray expected = markedFile(fileFor(placeholder));
    expected.replace("@PROXY@", f.proxy.toUtf8());
    EXPECT_EQ(readRaw(), expected);
    EXPECT_EQ(readRaw().count("[FTP]"), 1);

    // The next opening reads what was saved.
    UpdaterFields reopened = b.fields();
    ASSERT_TRUE(readUpdaterSetup(path(), reopened, b.pwdKey));
    EXPECT_EQ(reopened.proxy, f.proxy);
    EXPECT_TRUE(reopened.useHttp);
    EXPECT_EQ(reopened.password, b.password);
    EXPECT_EQ(readRaw(), expected);

    // A marked file whose values differ from the built-ins is brought to them in its own section.
    UpdaterFields other = b.fields();
    other.server = QStringLiteral("eski.sunucu.invalid");
    writeRaw(markedFile(fileFor(other)));
    UpdaterFields held = b.fields();
    ASSERT_TRUE(readUpdaterSetup(path(), held, b.pwdKey));
    EXPECT_EQ(held.server, b.server);
    EXPECT_EQ(readRaw(), markedFile(fileFor(b.fields())));
}

// A UTF-16 file (either byte order, with or without its mark) is no text the program reads or
// writes: refused with a word naming it, and left byte for byte as it is, never appended to.
TEST_F(FtpSettings, AUtf16FileIsRefusedAndLeftAsItIs)
{
    const UpdaterBuiltins b = builtins();
    UpdaterFields saved = b.fields();
    saved.proxy = QStringLiteral("p:1");
    const QString text = QString::fromLatin1(fileFor(saved));
    QByteArray little = "\xFF\xFE";
    QByteArray big = "\xFE\xFF";
    QByteArray bare;
    for (QChar c : text) {
        little += char(c.unicode() & 0xFF);
        little += char(c.unicode() >> 8);
        big += char(c.unicode() >> 8);
        big += char(c.unicode() & 0xFF);
        bare += char(c.unicode() & 0xFF);
        bare += char(c.unicode() >> 8);
    }
    for (const QByteArray &bytes : {little, big, bare}) {
        SCOPED_TRACE(bytes.left(4).toHex().toStdString());
        writeRaw(bytes);
        EXPECT_TRUE(settingsFileUnreadable(path()).contains(QStringLiteral("UTF-16")));
        UpdaterFields f = b.fields();
        ASSERT_TRUE(readUpdaterSetup(path(), f, b.pwdKey));
        EXPECT_EQ(readRaw(), bytes);
        QString why;
        f.proxy = QStringLiteral("http://127.0.0.1:3128");
        EXPECT_FALSE(saveUpdaterSetup(path(), f, b.pwdKey, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("UTF-16"))) << why.toStdString();
        EXPECT_EQ(readRaw(), bytes);
    }
    // A plain file and a missing one are readable.
    writeRaw(fileFor(saved));
    EXPECT_EQ(settingsFileUnreadable(path()), QString());
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_EQ(settingsFileUnreadable(path()), QString());
}

// Zero bytes among Windows-1254 text make no UTF-16 file, but no settings text holds one: a stray
// NUL byte, or the last lines turned to zero bytes with the size intact (what a power cut leaves), is
// damage. The settings are not read (never up to the zero bytes, which would lose the values after
// them), the words name the cause, and a save refuses and leaves the file as it was.
TEST_F(FtpSettings, ZeroBytesInTheSettingsAreDamage)
{
    const UpdaterBuiltins b = builtins();
    UpdaterFields saved = b.fields();
    saved.proxy = QStringLiteral("p:1");
    saved.useHttp = true;
    const QByteArray plain = fileFor(saved);
    const qsizetype proxy = plain.indexOf("PROXY=");
    ASSERT_GT(proxy, 0);
    const QList<QByteArray> files{
        plain + QByteArray(1, '\0'),
        "; G\xFCncelleme ayarlar\xFD" + QByteArray(1, '\0') + "\r\n" + plain,
        plain.left(proxy + 3) + QByteArray(plain.size() - proxy - 3, '\0'),
    };
    for (const QByteArray &bytes : files) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        writeRaw(bytes);
        EXPECT_EQ(iniEncoding(bytes), IniEncoding::Cp1254);
        const QString cause = settingsFileUnreadable(path());
        EXPECT_TRUE(cause.startsWith(QStringLiteral("dosyada sıfır baytlar var (ilki %1. bayt)").arg(bytes.indexOf('\0') + 1)))
            << cause.toStdString();
        UpdaterFields f = b.fields();
        QString why;
        EXPECT_FALSE(readUpdaterSetup(path(), f, b.pwdKey, &why));
        EXPECT_EQ(why, cause);
        EXPECT_EQ(f.proxy, b.fields().proxy) << "nothing read in part is taken";
        EXPECT_EQ(GETINISTRING(QStringLiteral("FTP"), QStringLiteral("SERVER"), path()), QString());
        f.proxy = QStringLiteral("http://127.0.0.1:3128");
        EXPECT_FALSE(saveUpdaterSetup(path(), f, b.pwdKey, &why));
        EXPECT_EQ(why, cause);
        EXPECT_EQ(readRaw(), bytes);
    }
}

// A save that cannot be made says why, in the user's words; the file stays as it was.
TEST_F(FtpSettings, ASaveThatFailsSaysWhy)
{
    const UpdaterBuiltins b = builtins();
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString cause;
    };
    const QList<Case> cases{
        {"read-only",
         [&] {
             UpdaterFields other = b.fields();
             other.proxy = QStringLiteral("eski:1");
             writeRaw(fileFor(other));
             ::chmod(QFile::encodeName(path()).constData(), 0444);
         },
         QStringLiteral("dosya salt okunur")},
        {"a folder", [&] { QDir().mkdir(path()); }, QStringLiteral("bu adda bir klasör var")},
        {"UTF-16", [&] { writeRaw(QByteArray("\xFF\xFE[\0F\0T\0P\0]\0", 12)); },
         QStringLiteral("dosya UTF-16 (Unicode) olarak kaydedilmiş; program yalnız ANSI (Windows-1254) ya da UTF-8 "
                        "dosyalarını okur ve yazar")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        QString why;
        EXPECT_FALSE(saveUpdaterSetup(path(), b.fields(), b.pwdKey, &why));
        EXPECT_EQ(why, c.cause);
        ::chmod(QFile::encodeName(path()).constData(), 0700);
        QFileInfo(path()).isDir() ? QDir(path()).removeRecursively() : QFile::remove(path());
    }
    if (::geteuid() != 0) {
        // A folder the user may not write into (root writes into any).
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0500), 0);
        QString why;
        EXPECT_FALSE(saveUpdaterSetup(path(), b.fields(), b.pwdKey, &why));
        EXPECT_TRUE(why.startsWith(QStringLiteral("bu klasöre ya da dosyaya yazma izniniz yok"))) << why.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0700), 0);
    }
}

// A disk with no room left: the save says so, and the file stays as it was. Run on a small file
// system of its own; skipped where none can be mounted.
TEST_F(FtpSettings, AFullDiskIsToldAsTheCause)
{
    const int status = test::runOnSmallDisk(64 * 1024, [](const QString &small) {
        const QString ini = QDir(small).filePath(QStringLiteral("VXOFTP.INI"));
        const UpdaterBuiltins b = builtins();
        const QByteArray old = "[FTP]\r\nPROXY=eski\r\n";
        {
            QFile f(ini);
            if (!f.open(QIODevice::WriteOnly) || f.write(old) != old.size())
                return false;
        }
        QFile filler(QDir(small).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        QString why;
        UpdaterFields f = b.fields();
        f.proxy = QString(3000, u'p');
        if (saveUpdaterSetup(ini, f, b.pwdKey, &why))
            return false;
        if (!why.startsWith(QStringLiteral("diskte yer kalmadı"))) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return false;
        }
        return test::readBytes(ini) == old;
    });
    if (status == test::kNoSmallDisk)
        GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace vexo

namespace vexo {
namespace {

// The window's reading of VXOFTP.INI with each of its reads failing once (EIO), as a USB stick or a
// network share refuses one read and answers the next. The stored settings are the built-ins with a
// proxy and HTTP on, which an undisturbed reading keeps and does not write. A reading that failed
// answers false with the cause, leaves the fields as given and writes nothing: before, an empty value
// read from a failed read was taken as a difference from the built-ins, and the file was rewritten with
// the window's values, its proxy and HTTP lost.
TEST_F(FtpSettings, AReadThatFailsIsToldAndNothingIsWrittenFromAPart)
{
    const UpdaterBuiltins b = builtins();
    UpdaterFields stored = b.fields();
    stored.proxy = QStringLiteral("http://127.0.0.1:3128");
    stored.useHttp = true;
    const QByteArray old = fileFor(stored);
    UpdaterFields f;
    bool read = false;
    QString why;
    const auto prepare = [&] {
        writeRaw(old);
        f = b.fields();
    };
    const auto job = [&] {
        why.clear();
        read = readUpdaterSetup(path(), f, b.pwdKey, &why);
    };
    const qint64 reads = test::readsOf(prepare, job);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(f.proxy, stored.proxy);
    EXPECT_TRUE(f.useHttp);
    ASSERT_EQ(readRaw(), old);
    qint64 refusals = 0;
    test::eachReadFailing(reads, prepare, job, [&](qint64 n) {
        SCOPED_TRACE(test::readTrace(n));
        EXPECT_EQ(readRaw(), old) << "nothing is written over the settings";
        if (read) {
            EXPECT_EQ(f.proxy, stored.proxy);
            EXPECT_TRUE(f.useHttp);
            return;
        }
        ++refusals;
        EXPECT_EQ(why, readFailureCause(EIO));
        EXPECT_TRUE(f.proxy.isEmpty()) << "the fields stay as given";
        EXPECT_FALSE(f.useHttp);
    });
    EXPECT_GT(refusals, 0);
}

} // namespace
} // namespace vexo
