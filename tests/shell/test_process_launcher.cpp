/*
 * Tests launching WordPad and turning Windows version data into a display name. WordPad is looked
 * for under the folders named by the ProgramFiles and ProgramFiles(x86) variables, so each WordPad
 * test puts both variables under an EnvGuard before it changes them. The version tests first check
 * the pure naming functions on fixed version, build and display-version values. They then check
 * the registry-backed queries, whose registry is a temporary file set by setRegistryFilePath. When
 * that file holds nothing, the queries fall back to the running system's names from QSysInfo.
 */
#include "process_helpers.h"
#include "scripted_messages.h"
#include "shell/process_launcher.h"
#include "shell/registry.h"

#include <QDir>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexo;
using namespace vexo::test;

namespace {

TEST(WordPad, IsMissingHereAndRunningItSaysSo)
{
    EnvGuard pf("ProgramFiles");
    EnvGuard pf86("ProgramFiles(x86)");
    // With neither variable set no folder is searched, so both the check and the run must fail.
    qunsetenv("ProgramFiles");
    qunsetenv("ProgramFiles(x86)");
    // The boxes shown while this object lives are read back through shown(), each with its
    // caption, text, style and owner.
    test::ScriptedMessages messages;
    EXPECT_FALSE(HASWORDPAD());
    EXPECT_FALSE(RUNWORDPAD(QStringLiteral("/tmp/x.rtf")));
    // Across both calls exactly one box appears: an OK-only box with no owner window.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).caption, QStringLiteral("Hata..."));
    EXPECT_EQ(messages.shown().at(0).text, QStringLiteral("WordPad bulunamadı!"));
    EXPECT_EQ(messages.shown().at(0).style, unsigned(MB_OK));
    EXPECT_EQ(messages.shown().at(0).owner, nullptr);
}

TEST(WordPad, IsStartedWithTheFileAsOneArgumentWhereItExists)
{
    EnvGuard pf("ProgramFiles");
    EnvGuard pf86("ProgramFiles(x86)");
    QTemporaryDir dir;
    QTemporaryDir dir86;
    // Only the x86 folder gets the Windows NT/Accessories path, so finding WordPad shows that the
    // second variable's folder is searched; the ProgramFiles folder holds just the argument file.
    ASSERT_TRUE(QDir(dir86.path()).mkpath(QStringLiteral("Windows NT/Accessories")));
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // The recorder at the WordPad path writes the arguments it gets into out; the expected text
    // below shows the path, blank included, arriving as one bracketed argument followed by a line
    // end.
    argumentRecorder(dir86.filePath(QStringLiteral("Windows NT/Accessories/wordpad.exe")), out);
    qputenv("ProgramFiles", dir.path().toLocal8Bit());
    qputenv("ProgramFiles(x86)", dir86.path().toLocal8Bit());
    test::ScriptedMessages messages;
    EXPECT_TRUE(HASWORDPAD());
    EXPECT_TRUE(RUNWORDPAD(QStringLiteral("/tmp/Rapor Dosyası.rtf")));
    // The started program runs apart from the test, so the file is polled until its closing line
    // end shows the write is complete.
    EXPECT_TRUE(waitFor([&] { return readAll(out).endsWith(u'\n'); }));
    EXPECT_EQ(readAll(out), QStringLiteral("[/tmp/Rapor Dosyası.rtf]\n"));
    EXPECT_TRUE(messages.shown().isEmpty());

    qunsetenv("ProgramFiles(x86)");
    EXPECT_FALSE(HASWORDPAD()) << "the second folder counts only when its variable is set";
}

// One naming case: version, build number, display version (empty when there is none) and the name
// expected from them.
struct VersionCase
{
    const char *version;
    const char *build;
    const char *display;
    const char *name;
};

TEST(WindowsVersion, NamesFollowVersionAndBuild)
{
    // Version 10.0 is named Windows 11 from build 22000 up and Windows 10 below it, while other
    // versions keep their number; the display version is added in parentheses only when it is not
    // empty.
    const VersionCase cases[] = {
        {"10.0", "22631", "23H2", "Windows 11 (23H2) Build: 22631"},
        {"6.3", "9600", "", "Windows 6.3 Build: 9600"},
        {"10.0", "19045", "22H2", "Windows 10 (22H2) Build: 19045"},
        {"10.0", "22000", "", "Windows 11 Build: 22000"},
    };
    for (const VersionCase &c : cases) {
        EXPECT_EQ(windowsNameFromVersion(QString::fromLatin1(c.version), QString::fromLatin1(c.build),
                                         QString::fromLatin1(c.display)),
                  QString::fromLatin1(c.name));
    }
    // Only the build decides here: 9600 and an empty build both give Windows 10, and 22000 is the
    // first build named Windows 11.
    EXPECT_EQ(windows10Or11FromBuild(QStringLiteral("19045")), QStringLiteral("Windows 10"));
    EXPECT_EQ(windows10Or11FromBuild(QStringLiteral("9600")), QStringLiteral("Windows 10"));
    EXPECT_EQ(windows10Or11FromBuild(QString()), QStringLiteral("Windows 10"));
    EXPECT_EQ(windows10Or11FromBuild(QStringLiteral("22000")), QStringLiteral("Windows 11"));
}

TEST(WindowsVersion, QueriesReadTheRegistryAndOtherwiseNameThisSystem)
{
    QTemporaryDir dir;
    // With an empty registry file both queries fall back to the names QSysInfo gives for this
    // system.
    setRegistryFilePath(dir.filePath(QStringLiteral("registry.ini")));
    const QString linuxName = QSysInfo::prettyProductName() + QStringLiteral(" Build: ") + QSysInfo::kernelVersion();
    EXPECT_EQ(GETWINDOWSNAMEVO(), linuxName);
    EXPECT_EQ(GETWIN10OR11(), QSysInfo::prettyProductName());

    CLASS_HKLM reg;
    reg.WORKING_SUBKEY(QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"));
    reg.WRITESTRING(QString(), QStringLiteral("CurrentBuildNumber"), QStringLiteral("9600"));
    // The build alone is enough for GETWIN10OR11: 9600 gives Windows 10.
    EXPECT_EQ(GETWIN10OR11(), QStringLiteral("Windows 10"));
    CLASS_HKLM wow;
    wow.WORKING_SUBKEY(QStringLiteral("SOFTWARE\\WOW6432Node\\Microsoft\\Windows NT\\CurrentVersion"));
    // CurrentVersion is found under the WOW6432Node key while the main key lacks it, and the build
    // still comes from the main key, giving "Windows 6.3 Build: 9600"; once the main key has its
    // own version, that one wins.
    wow.WRITESTRING(QString(), QStringLiteral("CurrentVersion"), QStringLiteral("6.3"));
    EXPECT_EQ(GETWINDOWSNAMEVO(), QStringLiteral("Windows 6.3 Build: 9600"));
    reg.WRITESTRING(QString(), QStringLiteral("CurrentVersion"), QStringLiteral("10.0"));
    reg.WRITESTRING(QString(), QStringLiteral("CurrentBuildNumber"), QStringLiteral("22631"));
    reg.WRITESTRING(QString(), QStringLiteral("DisplayVersion"), QStringLiteral("23H2"));
    EXPECT_EQ(GETWINDOWSNAMEVO(), QStringLiteral("Windows 11 (23H2) Build: 22631"));
    EXPECT_EQ(GETWIN10OR11(), QStringLiteral("Windows 11"));
    // Undoes the path set above, whose folder goes away with dir.
    setRegistryFilePath(QString());
}

} // namespace
