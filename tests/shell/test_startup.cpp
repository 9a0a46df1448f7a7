#include "controls/barray_server.h"
#include "controls/grid_subclasses.h"
#include "matrix/bamat_gir_win.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "controls/shell_host.h"
#include "problem/open_problem.h"
#include "problem/reference_tables.h"
#include "refdb/file_pair_replace.h"
#include "refdb/reference_backup.h"
#include "refdb/starter_database.h"
#include "shell/settings_store.h"
#include "shell/startup.h"
#include "shell/startup_program.h"
#include "shell/registry.h"
#include "shell/registry_setup.h"
#include "shell/registry_store.h"
#include "shell/shell_window.h"
#include "shell/tip_of_the_day_dialog.h"
#include "shell/unreadable_file.h"
#include "shell/user_table.h"
#include "platform/seam.h"
#include "platform/special_folders.h"
#include "child_process.h"
#include "file_bytes.h"
#include "foreign_files.h"
#include "platform/own_temp_files.h"
#include "shell_fixture.h"
#include "source_tree.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unistd.h>

using namespace vexo;

namespace {

// The machine: a registry key as a map, a lock that is free or held, a documents folder.
class FakeEnvironment : public StartupEnvironment
{
public:
    explicit FakeEnvironment(QStringList *log) : m_log(log) {}
    bool anotherCopyRuns(const QString &name) override
    {
        m_log->append("lock " + name);
        return held;
    }
    QString prepareInstallation() override
    {
        m_log->append("prepare");
        return {};
    }
    QString registryString(const QString &name) override { return registry.value(name); }
    void writeRegistryString(const QString &name, const QString &value) override
    {
        m_log->append("registry " + name + "=" + value);
        registry[name] = value;
    }
    QString documentsFolder() override { return documents; }

    bool held = false;
    QMap<QString, QString> registry;
    QString documents;

private:
    QStringList *m_log;
};

// The windows: each call recorded; the logon and the tip answer as told.
class FakeUi : public StartupUi
{
public:
    explicit FakeUi(QStringList *log) : m_log(log) {}
    void showSplash() override { m_log->append("splash"); }
    void showMainWindow(const std::optional<QRect> &position) override
    {
        m_log->append("main");
        mainPosition = position;
    }
    std::optional<QString> runLogon() override
    {
        m_log->append("logon");
        return logonAnswer;
    }
    void runTipOfTheDay(TipSettings &settings, const std::function<void()> &switchOff) override
    {
        m_log->append("tip " + settings.get(QString::fromUtf16(kLastTipSetting)));
        if (untickShowAtStart)
            switchOff();
        LASTTIPCONT(settings, quint32(lastTipFromSetting(settings.get(QString::fromUtf16(kLastTipSetting))) + 1));
    }
    void switchTipOptionOff() override
    {
        m_log->append("tip option off");
        STARTUPTIPCONT(false);
    }
    void openFile(const QString &path) override { m_log->append("open " + path); }

    std::optional<QString> logonAnswer;
    bool untickShowAtStart = false;
    std::optional<QRect> mainPosition;

private:
    QStringList *m_log;
};

class StartupTest : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        m_env.documents = m_dir.filePath("Belgeler");
        ASSERT_TRUE(QDir().mkpath(m_env.documents));
        // What the setup leaves on a fresh machine.
        m_env.registry = {{"VKpath", m_program}, {"VKlstrt", "1"}, {"VKlogo", "1"}, {"VKldlg", "0"}};
        appGlobals() = AppGlobals();
        appGlobals().CPROGDIZIN = m_program; // for the tests' own reads of the store
        shellGlobals() = ShellGlobals();
    }
    void TearDown() override
    {
        setSettingsFileEraser({});
        ProgramFolderTest::TearDown();
    }
    StartupSequence::Outcome start(const QStringList &arguments = {"/opt/vexo/VEXO_Zud"})
    {
        m_log.clear();
        StartupSequence s(m_env, m_ui);
        return s.run(arguments);
    }
    QString stored(const char *field) { return readSetting(QString::fromLatin1(field)); }
    void store(const char *field, const char *value)
    {
        appGlobals().CPROGDIZIN = m_program;
        ASSERT_TRUE(writeSetting(QString::fromLatin1(field), QString::fromUtf8(value)));
    }
    QString storePath() const { return inProgram("VEXO_Rir26.VSF"); }

    QStringList m_log;
    FakeEnvironment m_env{&m_log};
    FakeUi m_ui{&m_log};
};

TEST_F(StartupTest, AFreshMachineStartsWithSplashMainWindowAndTip)
{
    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    EXPECT_EQ(m_log, QStringList({"lock VEXO_Rir26", "prepare", "splash", "main", "tip "}));
    EXPECT_TRUE(m_messages.shown().isEmpty());

    EXPECT_EQ(appGlobals().CPROGDIZIN, m_program);
    EXPECT_EQ(appGlobals().CPROGSURUCU, QString());
    const QString root = QDir(m_env.documents).filePath("VEXO_Rir26 Veriler");
    EXPECT_EQ(appGlobals().CVERIKOK, root);
    EXPECT_EQ(appGlobals().CVERIDIZIN, root + "/Data");
    for (const char *sub : {"Data", "Temp_Data", "PDF_Out"})
        EXPECT_TRUE(QFileInfo(QDir(root).filePath(sub)).isDir()) << sub;
    EXPECT_EQ(QDir::currentPath(), m_program) << "files named without a folder go to the program folder";

    // The store took the setup's values, and the user table holds the default account alone.
    EXPECT_EQ(stored("VKpath"), m_program);
    EXPECT_EQ(stored("VKlstrt"), "1");
    EXPECT_EQ(stored("VKlogo"), "1");
    EXPECT_EQ(stored("VKldlg"), "0");
    DbfTable users(userTablePath(), true, true);
    ASSERT_TRUE(users.isOpen());
    EXPECT_EQ(users.lastRec(), 1u);
    EXPECT_TRUE(users.goTop());
    EXPECT_EQ(users.fieldGet("KULL_ID").toString().trimmed(), "PLNV");
    EXPECT_EQ(users.fieldGet("PASSWORD").toString().trimmed(), "KV47");
    EXPECT_FALSE(m_ui.mainPosition.has_value());
}

TEST_F(StartupTest, ASecondCopyWarnsOnceAndTouchesNothing)
{
    m_env.held = true;
    EXPECT_EQ(start(), StartupSequence::Outcome::AnotherCopyRuns);
    EXPECT_EQ(m_log, QStringList({"lock VEXO_Rir26"}));
    ASSERT_EQ(m_messages.shown().size(), 1);
    const MessageRequest &box = m_messages.shown().at(0);
    EXPECT_EQ(box.caption, QStringLiteral("Uyarı..."));
    EXPECT_EQ(box.text, QStringLiteral("VEXO_Zud 2.6 programı sisteminizde halen çalışıyor.\nGörev çubuğunda olabilir!"));
    EXPECT_EQ(box.icon(), unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(box.buttons(), unsigned(MB_OK));
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_FALSE(QFileInfo::exists(storePath()));
}

TEST_F(StartupTest, WithoutAProgramFolderTheSetupMessageEndsStartUpBeforeAnyFile)
{
    for (const char *path : {"", "    "}) {
        SCOPED_TRACE(path);
        m_messages.clear();
        m_env.registry["VKpath"] = path;
        EXPECT_EQ(start(), StartupSequence::Outcome::NotInstalled);
        EXPECT_EQ(m_log, QStringList({"lock VEXO_Rir26", "prepare"}));
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(m_messages.shown().at(0).caption, QStringLiteral("Hata..."));
        EXPECT_EQ(m_messages.shown().at(0).text,
                  QStringLiteral("Program tam kurulu değil!\r\rÖnce CD/Flash Disk'ten VEXO_Rir26-setup.EXE ile programı kurunuz."));
        EXPECT_TRUE(QDir(m_program).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(QDir(m_env.documents).filePath("VEXO_Rir26 Veriler")));
    }
}

TEST_F(StartupTest, AnOptionIsOnOnlyWhenItIsOne)
{
    const struct
    {
        const char *value;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"x", false}, {" ", false}, {"E", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        QFile::remove(storePath());
        for (const char *field : {"VKldlg", "VKlstrt", "VKlogo", "VKrmdo"})
            m_env.registry[field] = c.value;
        m_ui.logonAnswer = QStringLiteral("PLNV");
        ASSERT_EQ(start(), StartupSequence::Outcome::Running);
        EXPECT_EQ(shellGlobals().LACILISGIRIS, c.on);
        EXPECT_EQ(shellGlobals().LACILISTUYO, c.on);
        EXPECT_EQ(shellGlobals().LACILISLOGO, c.on);
        EXPECT_EQ(appGlobals().LRMDENOKU, c.on);
        EXPECT_EQ(m_log.contains("splash"), c.on);
        EXPECT_EQ(m_log.contains("logon"), c.on);
    }
}

TEST_F(StartupTest, TheRegistryFillsOnlyEmptyStoreFields)
{
    store("VKlstrt", "0");
    store("VKlatip", "12");
    store("VKScrPos", "5,6,700,500");
    m_env.registry = {{"VKpath", m_program}, {"VKlstrt", "1"}, {"VKlatip", " 3"}, {"VKldlg", "0"},
                      {"VKlogo", "0"}, {"VKrmdo", "1"}, {"VKScrPos", "1,2,3,4"}, {"VKkvtt", "2"},
                      {"VKtpdf", "1"}};
    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    EXPECT_EQ(stored("VKlstrt"), "0");
    EXPECT_EQ(stored("VKlatip"), "12");
    EXPECT_EQ(stored("VKScrPos"), "5,6,700,500");
    EXPECT_EQ(stored("VKrmdo"), "1");
    EXPECT_EQ(stored("VKlogo"), "0");
    EXPECT_EQ(stored("VKkvtt"), "2");
    EXPECT_EQ(stored("VKtpdf"), "") << "the report form is never carried over";
    EXPECT_EQ(shellGlobals().NSONTUYO, 12);
    EXPECT_FALSE(shellGlobals().LACILISTUYO);
    EXPECT_EQ(m_log, QStringList({"lock VEXO_Rir26", "prepare", "main"}));
    EXPECT_EQ(m_ui.mainPosition, QRect(5, 6, 700, 500));
}

TEST_F(StartupTest, TheOneTimeMarkerTurnsFromOneToTwoInBothPlaces)
{
    m_env.registry["VKkvtt"] = "1";
    start();
    EXPECT_TRUE(m_log.contains("registry VKkvtt=2"));
    EXPECT_EQ(m_env.registry["VKkvtt"], "2");
    EXPECT_EQ(stored("VKkvtt"), "2");
    start();
    EXPECT_FALSE(m_log.contains("registry VKkvtt=2")) << "written once only";
    EXPECT_EQ(stored("VKkvtt"), "2");
}

TEST_F(StartupTest, ARefusedLogonEndsTheProgramBeforeTheTipAndTheFile)
{
    m_env.registry["VKldlg"] = "1";
    m_ui.logonAnswer.reset();
    EXPECT_EQ(start({"/opt/VEXO_Zud", "/data/a.VKD"}), StartupSequence::Outcome::LogonRefused);
    EXPECT_EQ(m_log, QStringList({"lock VEXO_Rir26", "prepare", "splash", "main", "logon"}));
    EXPECT_EQ(shellGlobals().CAKTIFKULLANICI, QString());

    m_ui.logonAnswer = QStringLiteral("PLNV").leftJustified(20);
    EXPECT_EQ(start({"/opt/VEXO_Zud", "/data/a b.VKD"}), StartupSequence::Outcome::Running);
    EXPECT_EQ(m_log, QStringList({"lock VEXO_Rir26", "prepare", "splash", "main", "logon", "tip ", "open /data/a b.VKD"}));
    EXPECT_EQ(shellGlobals().CAKTIFKULLANICI, QStringLiteral("PLNV").leftJustified(20));
}

TEST_F(StartupTest, TipsRotateAcrossStartsAndUntickingSwitchesTheOptionOff)
{
    start();
    start();
    EXPECT_EQ(m_log.last(), "tip 1");
    EXPECT_EQ(stored("VKlatip"), "2");
    m_ui.untickShowAtStart = true;
    start();
    EXPECT_EQ(stored("VKlstrt"), "0");
    EXPECT_FALSE(shellGlobals().LACILISTUYO);
    EXPECT_EQ(stored("VKlatip"), "3");
    m_ui.untickShowAtStart = false;
    start();
    EXPECT_FALSE(m_log.join(",").contains("tip")) << "no tip on the next start";
}

TEST_F(StartupTest, ASettingsStoreThatCannotBeRebuiltEndsStartUpWithAMessage)
{
    ASSERT_TRUE(DbfFileSpec(storePath()).create({{"VKpath", u'C', 100, 0}}));
    int erasures = 0;
    setSettingsFileEraser([&](const QString &) {
        ++erasures;
        return false;
    });
    EXPECT_EQ(start(), StartupSequence::Outcome::StoreNotReady);
    EXPECT_EQ(erasures, 1);
    EXPECT_EQ(m_log, QStringList({"lock VEXO_Rir26", "prepare"}));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.shown().at(0).text.startsWith("VEXO_Rir26.VSF"));
}

TEST_F(StartupTest, AMissingDocumentsFolderPutsTheDataInTheHomeFolder)
{
    m_env.documents.clear();
    start();
    EXPECT_EQ(appGlobals().CVERIKOK, QDir(QDir::homePath()).filePath("VEXO_Rir26 Veriler"));
    EXPECT_TRUE(QFileInfo(appGlobals().CVERIDIZIN).isDir());
}

TEST(StartupCommandLine, TheFileIsTheFirstArgumentAfterTheProgram)
{
    EXPECT_EQ(commandLineFile({"VEXO_Zud"}), QString());
    EXPECT_EQ(commandLineFile({}), QString());
    EXPECT_EQ(commandLineFile({"VEXO_Zud", "/home/u/Yem 1.VKD"}), "/home/u/Yem 1.VKD");
    EXPECT_EQ(commandLineFile({"VEXO_Zud", "\"/home/u/a.VKD\""}), "/home/u/a.VKD");
    EXPECT_EQ(commandLineFile({"VEXO_Zud", "/a.VKD", "/b.VKD"}), "/a.VKD");
}

TEST(StartupCommandLine, ARelativeFileIsResolvedAgainstTheStartFolder)
{
    EXPECT_EQ(commandLineFile({"VEXO_Zud", "Yem 1.VKD"}, "/home/u/Yemler"), "/home/u/Yemler/Yem 1.VKD");
    EXPECT_EQ(commandLineFile({"VEXO_Zud", "\"../b/Yem.VKD\""}, "/home/u/a"), "/home/u/b/Yem.VKD");
    EXPECT_EQ(commandLineFile({"VEXO_Zud", "/x/Yem.VKD"}, "/home/u"), "/x/Yem.VKD");
    EXPECT_EQ(commandLineFile({"VEXO_Zud"}, "/home/u"), QString());
}

TEST_F(StartupTest, AFileNamedRelativelyIsOpenedFromTheFolderTheProgramWasStartedIn)
{
    const QString started = m_dir.filePath("Calisma");
    ASSERT_TRUE(QDir().mkpath(started));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started));
    m_env.registry["VKlstrt"] = "0";
    EXPECT_EQ(start({"/opt/vexo/VEXO_Zud", "Yem 1.VKD"}), StartupSequence::Outcome::Running);
    QDir::setCurrent(before);
    EXPECT_EQ(m_log.last(), "open " + QDir(started).filePath("Yem 1.VKD"));
}

TEST(StartupCommandLine, TheWindowsCommandLineIsCutAfterTheProgramsExe)
{
    const QString line = "\"C:\\Program Files\\VEXO_Zud 2.6\\VEXO_Zud.EXE\" \"D:\\Veri\\Sığır Yemi.VKD\"";
    EXPECT_EQ(GETCOMANDLINE(line), " \"D:\\Veri\\Sığır Yemi.VKD\"");
    EXPECT_EQ(commandLineLiteral(GETCOMANDLINE(line)), "D:\\Veri\\Sığır Yemi.VKD");
    EXPECT_EQ(GETCOMANDLINE(QString(line).replace(".EXE", ".exe")), QString());
    EXPECT_EQ(GETCOMANDLINE("\"C:\\P\\VEXO_Zud.EXE\""), QString());
    EXPECT_EQ(GETCOMANDLINEFILE(line), "D:\\Veri\\Sığır Yemi.VKD");
    EXPECT_EQ(GETCOMANDLINEFILE("\"C:\\P\\VEXO_Zud.EXE\""), QString());
    EXPECT_EQ(commandLineLiteral("  stray words "), "stray words");
}

TEST(StartupWindowPosition, TheSavedPositionIsReadAsLeftTopWidthHeight)
{
    EXPECT_EQ(screenPositionFromSetting(""), std::nullopt);
    EXPECT_EQ(screenPositionFromSetting("   "), std::nullopt);
    EXPECT_EQ(screenPositionFromSetting("11,200,914,533"), QRect(11, 200, 914, 533));
    EXPECT_EQ(screenPositionFromSetting("0,0,800,600,9"), QRect(0, 0, 800, 600)) << "the height's leading number";
    EXPECT_EQ(screenPositionFromSetting("10,x,300,y"), QRect(10, 0, 300, 0)) << "a part without digits is 0";
    // Fewer than four numbers were never written by the program: no saved position.
    for (const char *partial : {"10,x,300", "800", "12,40", "1,2,3 4"})
        EXPECT_EQ(screenPositionFromSetting(partial), std::nullopt) << partial;
}

// Without a saved position the window takes three quarters of the free screen, its left edge 11
// pixels in and its bottom edge 200 pixels above the bottom; a small screen keeps the title bar on it.
TEST(StartupWindowPosition, TheDefaultWindowTakesThreeQuartersOfTheFreeScreen)
{
    struct Case
    {
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        {QRect(0, 0, 1280, 900), QRect(11, 25, 960, 675)},
        {QRect(0, 0, 1280, 1024), QRect(11, 56, 960, 768)},
        {QRect(0, 0, 1920, 1050), QRect(11, 63, 1440, 787)},
        {QRect(1280, 30, 1024, 738), QRect(1291, 30, 914, 553)}, // a panel above, a second screen
        {QRect(0, 0, 800, 600), QRect(0, 0, 800, 533)},
    };
    for (const Case &c : cases) {
        const QRect r = defaultMainWindowRect(c.available);
        EXPECT_EQ(r, c.expected) << c.available.width() << "x" << c.available.height();
        EXPECT_TRUE(c.available.contains(r)) << c.available.width() << "x" << c.available.height();
    }
}

// The program's own tip window, closed as soon as it shows, so that the last tip moves on per start.
TEST_F(StartupTest, TheRealTipDialogRotatesTheTipAcrossStarts)
{
    ProgramStartupUi ui;
    ui.showMainWindow(std::nullopt);
    ASSERT_NE(ui.mainWindow(), nullptr);
    EXPECT_EQ(ui.mainWindow()->windowTitle(), QStringLiteral("VEXO_Zud 2.6 - DUD Karma Yem Formülü Hazırlama Programı"));
    for (int start = 1; start <= 3; ++start) {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        closer.start(10);
        StoreTipSettings settings;
        ui.runTipOfTheDay(settings, [] { STARTUPTIPCONT(false); });
        EXPECT_EQ(lastTipFromSetting(readSetting("VKlatip")), start);
    }
    store("VKlatip", "44");
    QTimer::singleShot(10, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    StoreTipSettings settings;
    ui.runTipOfTheDay(settings, [] { STARTUPTIPCONT(false); });
    EXPECT_EQ(lastTipFromSetting(readSetting("VKlatip")), 1) << "after the last tip the first comes again";
}

// Unticking "Başlarken göster" at start goes through the main window's toggle: the menu item
// "Tüyo Göster" loses its tick with the stored option, and one choice of it turns both on again.
TEST_F(StartupTest, UntickingShowAtStartUnticksTheMenuItemToo)
{
    m_env.registry["VKlogo"] = "0";
    ProgramStartupUi ui;
    QTimer untick;
    QObject::connect(&untick, &QTimer::timeout, [] {
        auto *dialog = qobject_cast<WINTIPOFDAY *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        dialog->showOnStartupBox()->click();
        dialog->closeButton()->click();
    });
    untick.start(10);
    StartupSequence sequence(m_env, ui);
    ASSERT_EQ(sequence.run({"/opt/vexo/VEXO_Zud"}), StartupSequence::Outcome::Running);
    untick.stop();
    auto *shell = qobject_cast<SSHELLWINDOW *>(ui.mainWindow());
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(stored("VKlstrt"), "0");
    EXPECT_FALSE(shellGlobals().LACILISTUYO);
    EXPECT_FALSE(shell->mainMenu().ISCHECKED(28434)) << "the menu item follows the unticked box";

    shell->TUYOGOSTER();
    EXPECT_TRUE(shell->mainMenu().ISCHECKED(28434));
    EXPECT_EQ(stored("VKlstrt"), "1") << "one choice turns the option back on";
    EXPECT_TRUE(shellGlobals().LACILISTUYO);
}

// The program's own environment on a machine where nobody installed anything: the program folder is
// recorded by start-up itself, and the process then holds the instance name.
TEST_F(StartupTest, TheProgramsEnvironmentStartsOnAFreshMachineAndHoldsTheInstance)
{
    setRegistryFilePath(m_dir.filePath("registry.ini"));
    QDir(defaultProgramFolder()).removeRecursively();
    ProgramStartupEnvironment env;
    StartupSequence first(env, m_ui);
    m_log.clear();
    EXPECT_EQ(first.run({"VEXO_Zud"}), StartupSequence::Outcome::Running);
    EXPECT_EQ(appGlobals().CPROGDIZIN, defaultProgramFolder());
    EXPECT_TRUE(QFileInfo::exists(QDir(defaultProgramFolder()).filePath("VEXO_Rir26.VSF")));
    EXPECT_TRUE(QFileInfo::exists(QDir(defaultProgramFolder()).filePath("KULLANICIID.DBF")));
    EXPECT_EQ(appGlobals().CVERIKOK, QDir(documentsFolder()).filePath("VEXO_Rir26 Veriler"));
    EXPECT_EQ(m_log, QStringList({"splash", "main", "tip "}));
    EXPECT_EQ(QLocale().toString(1234.5), "1234.5") << "numbers with a decimal point, whatever the desktop";

    StartupSequence second(env, m_ui);
    EXPECT_EQ(second.run({"VEXO_Zud"}), StartupSequence::Outcome::AnotherCopyRuns);
    EXPECT_EQ(m_messages.shown().size(), 1);

    QDir::setCurrent(m_savedCurrent);
    QDir(defaultProgramFolder()).removeRecursively();
    setRegistryFilePath(QString());
}

// The machine's own registry, setup and folders; this process holds the program's name already.
struct OwnMachine : ProgramStartupEnvironment
{
    QString documents;
    bool anotherCopyRuns(const QString &) override { return false; }
    QString documentsFolder() override { return documents; }
};

// A start of the machine's own environment on a registry file of these bytes, the globals and the
// boxes fresh.
StartupSequence::Outcome startOnRegistry(const QString &file, const QByteArray &bytes, OwnMachine &env, StartupUi &ui,
                                         test::ScriptedMessages &messages)
{
    EXPECT_TRUE(test::writeFileBytes(file, bytes));
    appGlobals() = AppGlobals();
    shellGlobals() = ShellGlobals();
    messages.clear();
    StartupSequence start(env, ui);
    return start.run({"VEXO_Zud"});
}

// A registry file holding zero bytes (what a power cut leaves of its last lines or of the whole file,
// its size intact; a stray one among the lines too) is damage, never a shorter registry, and would keep
// the program out at every start: it goes aside as "registry.ini.okunamadi" (numbered when that name is
// taken) with its bytes as they were, one box names both files, and the start goes on with the setup's
// defaults in a new file. The next start says nothing.
TEST_F(StartupTest, ARegistryFileHoldingZeroBytesIsSetAsideAndTheStartGoesOnWithTheDefaults)
{
    const QString file = m_dir.filePath("registry.ini");
    setRegistryFilePath(file);
    QDir(defaultProgramFolder()).removeRecursively();
    OwnMachine env;
    env.documents = m_env.documents;
    {
        StartupSequence first(env, m_ui);
        ASSERT_EQ(first.run({"VEXO_Zud"}), StartupSequence::Outcome::Running);
    }
    CLASS_HKLM registry;
    registry.WORKING_SUBKEY(settingsRegistryKey());
    ASSERT_EQ(registry.WRITESTRING(QString(), "VKlogo", "0"), REG_OK);
    const QByteArray good = test::readBytes(file);
    const qsizetype path = good.indexOf("\"VKpath\"");
    ASSERT_GT(path, 0) << good.toStdString();
    QByteArray zeroedTail = good;
    zeroedTail.replace(path + 3, good.size() - path - 3, QByteArray(good.size() - path - 3, '\0'));
    QByteArray stray = good;
    stray[path - 1] = '\0';
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *aside;
    } cases[] = {
        {"zero bytes from inside the program folder's line on", zeroedTail, "registry.ini.okunamadi"},
        {"a stray zero byte among the lines", stray, "registry.ini.okunamadi-2"},
        {"zero bytes only", QByteArray(good.size(), '\0'), "registry.ini.okunamadi-3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(startOnRegistry(file, c.bytes, env, m_ui, m_messages), StartupSequence::Outcome::Running);
        const QString aside = m_dir.filePath(QString::fromLatin1(c.aside));
        EXPECT_EQ(test::readBytes(aside), c.bytes) << "the damaged file is kept as it was";
        ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
        const QString told = texts().at(0);
        EXPECT_TRUE(told.startsWith(QDir::toNativeSeparators(file) + " ayar dosyası okunamadı (dosyada sıfır baytlar var"))
            << told.toStdString();
        EXPECT_TRUE(told.contains("\n\n" + QString::fromLatin1(c.aside) + " adıyla bir kenara kondu; program varsayılan "
                                  "ayarlarla başlıyor."))
            << told.toStdString();
        // A new file with the setup's defaults, the splash screen on again.
        EXPECT_FALSE(test::readBytes(file).contains('\0'));
        EXPECT_EQ(registry.GETSTRING(QString(), "VKpath"), defaultProgramFolder());
        EXPECT_EQ(registry.GETSTRING(QString(), "VKlogo"), "1");
        EXPECT_EQ(appGlobals().CPROGDIZIN, defaultProgramFolder());

        m_messages.clear();
        appGlobals() = AppGlobals();
        StartupSequence next(env, m_ui);
        EXPECT_EQ(next.run({"VEXO_Zud"}), StartupSequence::Outcome::Running);
        EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(test::readBytes(aside), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("registry.ini.okunamadi-4")));
        if (HasFailure())
            break;
    }

    // The file as it was starts the program with the options it holds, and nothing is set aside.
    ASSERT_TRUE(test::writeFileBytes(file, good));
    appGlobals() = AppGlobals();
    shellGlobals() = ShellGlobals();
    m_messages.clear();
    StartupSequence again(env, m_ui);
    EXPECT_EQ(again.run({"VEXO_Zud"}), StartupSequence::Outcome::Running);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(test::readBytes(file), good);
    QDir::setCurrent(m_savedCurrent);
    QDir(defaultProgramFolder()).removeRecursively();
    setRegistryFilePath(QString());
}

// The registry file of the user's own program folder (fixtures/registry_cut_inside_a_value): whole,
// and cut inside the folder's value as a write cut short leaves it.
struct OwnFolderRegistry
{
    QByteArray whole;
    QByteArray cut;
};

OwnFolderRegistry ownFolderRegistry(const QString &folder)
{
    const QString fixture = test::sourceTree() + QStringLiteral("/tests/shell/fixtures/registry_cut_inside_a_value/");
    return {test::readBytes(fixture + QStringLiteral("registry.ini.whole")).replace("@PROGRAM@", folder.toUtf8()),
            test::readBytes(fixture + QStringLiteral("registry.ini"))};
}

const QString kFolderNoLongerUsed = QStringLiteral("\n\nDosyanın adını verdiği program klasörü artık kullanılmıyor; program klasörü şimdi ");

// A registry file the start cannot take in whole (empty, cut inside a line, a line that is none of the
// file's, a quote left open) is damage as zero bytes are: read as far as it goes, the start wrote the
// setup's defaults over it without a word, and a program folder the user had named was forgotten. It
// goes aside as "registry.ini.okunamadi" with its bytes, one box names both files and the damage and,
// when the file named a program folder other than the one now used, says that folder is no longer
// used; the start goes on with the defaults.
TEST_F(StartupTest, ARegistryFileTheStartCannotTakeInWholeIsSetAsideAndItsFolderToldAsNoLongerUsed)
{
    const QString file = m_dir.filePath("registry.ini");
    setRegistryFilePath(file);
    QDir(defaultProgramFolder()).removeRecursively();
    const QString own = m_dir.filePath("Kendi");
    ASSERT_TRUE(QDir().mkpath(own));
    const OwnFolderRegistry registry = ownFolderRegistry(own);
    ASSERT_TRUE(registry.whole.contains("\"VKpath\"=\"" + own.toUtf8() + "\"\n")) << registry.whole.toStdString();
    auto replaced = [&](const QByteArray &bytes, const QByteArray &line, const QByteArray &by) {
        return QByteArray(bytes).replace(line, by);
    };
    const QByteArray setupsOwn = replaced(registry.whole, own.toUtf8(), defaultProgramFolder().toUtf8());
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *damage;
        bool folderNamed;
    } cases[] = {
        {"an empty file", QByteArray(), "dosya boş", false},
        {"blank lines only", "\n\r\n  \n", "dosya boş", false},
        {"cut inside the program folder's value", registry.cut, "dosya 12. satırın ortasında bitiyor", true},
        {"cut before the last value's closing quote", registry.whole.chopped(2), "dosya 14. satırın ortasında bitiyor", true},
        {"a line that is none of the file's", replaced(registry.whole, "\"VKlogo\"=\"0\"", "VKlogo=0"),
         "13. satır bir bölüm başlığı, açıklama ya da \"Ad\"=değer satırı değil", true},
        {"garbled bytes without a zero byte", replaced(registry.whole, "\"VKlstrt\"=\"0\"", "\x9c\xe1\x7f\x03\xb4=\x01\"\xfe"),
         "11. satır bir bölüm başlığı", true},
        {"more after a value's closing quote", replaced(registry.whole, "\"VKlogo\"=\"0\"", "\"VKlogo\"=\"0\"0\"\""),
         "13. satır bir bölüm başlığı", true},
        {"a quote left open", replaced(registry.whole, "\"VKlstrt\"=\"0\"", "\"VKlstrt\"=\"0"), "11. satırdaki tırnak kapanmamış", true},
        {"a name's quote left open", replaced(registry.whole, "\"VKlstrt\"=\"0\"", "\"VKlst"), "11. satırdaki tırnak kapanmamış", true},
        {"the setup's own folder, the file damaged below it", setupsOwn.chopped(2), "dosya 14. satırın ortasında bitiyor", false},
    };
    OwnMachine env;
    env.documents = m_env.documents;
    CLASS_HKLM reg;
    reg.WORKING_SUBKEY(settingsRegistryKey());
    const QString aside = file + QStringLiteral(".okunamadi");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        EXPECT_EQ(startOnRegistry(file, c.bytes, env, m_ui, m_messages), StartupSequence::Outcome::Running);
        EXPECT_EQ(test::readBytes(aside), c.bytes) << "the damaged file is kept as it was";
        ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
        const QString told = texts().at(0);
        EXPECT_TRUE(told.startsWith(QDir::toNativeSeparators(file) + " ayar dosyası okunamadı (" + QString::fromUtf8(c.damage)))
            << told.toStdString();
        EXPECT_TRUE(told.contains("\n\nregistry.ini.okunamadi adıyla bir kenara kondu; program varsayılan ayarlarla başlıyor."))
            << told.toStdString();
        EXPECT_EQ(told.contains(kFolderNoLongerUsed + QDir::toNativeSeparators(defaultProgramFolder()) + u'.'), c.folderNamed)
            << told.toStdString();
        // A new file with the setup's defaults: the logon off, nobody kept out.
        EXPECT_EQ(reg.GETSTRING(QString(), "VKpath"), defaultProgramFolder());
        EXPECT_EQ(reg.GETSTRING(QString(), "VKldlg"), "0");
        EXPECT_EQ(appGlobals().CPROGDIZIN, defaultProgramFolder());
        EXPECT_FALSE(m_log.contains("logon"));
        ASSERT_TRUE(QFile::remove(aside));
        if (HasFailure())
            break;
    }

    // The same file whole, and written by hand in the program's form (CR LF line ends, a byte order
    // mark, blank lines, comments of either kind, no heading, Windows-1254, a value of a type the
    // program does not know), reads as it is: the user's folder and the logon, nothing set aside.
    QByteArray byHand = "\xEF\xBB\xBF# by hand\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Tarvex_Int\\VK6Setings]\r\n"
                        "  \"VKpath\" = \"" + own.toUtf8() + "\"  \r\n\r\n; the logon\r\n\"VKldlg\"=\"1\"\r\n"
                        "\"Odd\"=hex:01,02\r\n\r\n";
    const QByteArray windows1254 = "[HKEY_LOCAL_MACHINE\\Software\\Tarvex_Int\\VK6Setings]\n\"VKpath\"=\"" + own.toUtf8()
                                   + "\"\n\"VKldlg\"=\"1\"\n\"Not\"=\"\xD0\xFD\xFE\"\n";
    m_ui.logonAnswer = QStringLiteral("PLNV");
    for (const QByteArray &bytes : {registry.whole, byHand, windows1254}) {
        SCOPED_TRACE(bytes.toStdString());
        m_log.clear();
        EXPECT_EQ(startOnRegistry(file, bytes, env, m_ui, m_messages), StartupSequence::Outcome::Running);
        EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(appGlobals().CPROGDIZIN, own);
        EXPECT_TRUE(m_log.contains("logon"));
        EXPECT_EQ(test::readBytes(file), bytes);
        EXPECT_FALSE(QFileInfo::exists(aside));
    }
    QDir::setCurrent(m_savedCurrent);
    QDir(defaultProgramFolder()).removeRecursively();
    setRegistryFilePath(QString());
}

// A registry file edited by hand (fixtures/registry_last_line_without_end) with an editor that ends the
// file without a line end after its last line: every line whole, LF or CR LF. It reads as it is, the
// program folder it names used, no box, nothing set aside; before, it was set aside as a file that
// ends inside a line and the start went on with the setup's folder. The same file cut inside its last
// value's quote, or inside its last number, is what a write cut short leaves and goes aside as before.
TEST_F(StartupTest, ARegistryFileWhoseWholeLastLineHasNoLineEndIsReadAsItIs)
{
    const QString file = m_dir.filePath("registry.ini");
    setRegistryFilePath(file);
    QDir(defaultProgramFolder()).removeRecursively();
    const QString own = m_dir.filePath("Kendi");
    ASSERT_TRUE(QDir().mkpath(own));
    const QString fixture = test::sourceTree() + QStringLiteral("/tests/shell/fixtures/registry_last_line_without_end/");
    auto fixtureFile = [&](const char *name) {
        return test::readBytes(fixture + QString::fromLatin1(name)).replace("@PROGRAM@", own.toUtf8());
    };
    OwnMachine env;
    env.documents = m_env.documents;
    const QString aside = file + QStringLiteral(".okunamadi");
    m_ui.logonAnswer = QStringLiteral("PLNV");
    const struct
    {
        const char *name;
        bool logon;
    } whole[] = {{"registry.ini", true}, {"registry.ini.crlf", false}};
    for (const auto &c : whole) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = fixtureFile(c.name);
        ASSERT_FALSE(bytes.endsWith('\n'));
        m_log.clear();
        EXPECT_EQ(startOnRegistry(file, bytes, env, m_ui, m_messages), StartupSequence::Outcome::Running);
        EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(appGlobals().CPROGDIZIN, own);
        if (c.logon) {
            EXPECT_TRUE(m_log.contains("logon")) << "the file turns the logon on";
        }
        EXPECT_EQ(test::readBytes(file), bytes);
        EXPECT_FALSE(QFileInfo::exists(aside));
    }
    const struct
    {
        const char *name;
        const char *damage;
    } cut[] = {
        {"registry.ini.cut-quote", "dosya 4. satırın ortasında bitiyor"},
        {"registry.ini.cut-dword", "dosya 5. satırın ortasında bitiyor"},
    };
    for (const auto &c : cut) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = fixtureFile(c.name);
        m_log.clear();
        EXPECT_EQ(startOnRegistry(file, bytes, env, m_ui, m_messages), StartupSequence::Outcome::Running);
        EXPECT_EQ(test::readBytes(aside), bytes) << "the damaged file is kept as it was";
        ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
        const QString told = texts().at(0);
        EXPECT_TRUE(told.startsWith(QDir::toNativeSeparators(file) + " ayar dosyası okunamadı (" + QString::fromUtf8(c.damage)))
            << told.toStdString();
        EXPECT_TRUE(told.contains(kFolderNoLongerUsed + QDir::toNativeSeparators(defaultProgramFolder()) + u'.'))
            << told.toStdString();
        EXPECT_EQ(appGlobals().CPROGDIZIN, defaultProgramFolder());
        ASSERT_TRUE(QFile::remove(aside));
    }
    QDir::setCurrent(m_savedCurrent);
    QDir(defaultProgramFolder()).removeRecursively();
    setRegistryFilePath(QString());
}

// Where the file system refuses the no-replace rename (NFS and FUSE answer EINVAL), a damaged
// registry file still goes aside, never over a file already under the name; before, the start ended
// after its box at every try.
TEST_F(StartupTest, ADamagedRegistryFileGoesAsideWhereTheNoReplaceRenameIsRefused)
{
    struct NoReplaceRefused : AsideCalls
    {
        int renameNoReplace(const char *, const char *) override
        {
            errno = EINVAL;
            return -1;
        }
    } refused;
    ScopedSeam<AsideCalls> seam(asideCalls, setAsideCalls, &refused);
    const QString file = m_dir.filePath("registry.ini");
    setRegistryFilePath(file);
    QDir(defaultProgramFolder()).removeRecursively();
    const OwnFolderRegistry registry = ownFolderRegistry(m_dir.filePath("Kendi"));
    ASSERT_TRUE(test::writeFileBytes(file + QStringLiteral(".okunamadi"), "an earlier one"));
    OwnMachine env;
    env.documents = m_env.documents;
    EXPECT_EQ(startOnRegistry(file, registry.cut, env, m_ui, m_messages), StartupSequence::Outcome::Running);
    EXPECT_EQ(test::readBytes(file + QStringLiteral(".okunamadi-2")), registry.cut);
    EXPECT_EQ(test::readBytes(file + QStringLiteral(".okunamadi")), "an earlier one");
    ASSERT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(texts().at(0).contains("registry.ini.okunamadi-2 adıyla bir kenara kondu")) << texts().at(0).toStdString();
    EXPECT_EQ(appGlobals().CPROGDIZIN, defaultProgramFolder());
    QDir::setCurrent(m_savedCurrent);
    QDir(defaultProgramFolder()).removeRecursively();
    setRegistryFilePath(QString());
}

} // namespace

// A fresh data root gets the starter reference tables; a root that holds one of them keeps it alone.
TEST_F(StartupTest, AFreshDataRootGetsTheStarterReferenceTables)
{
    const QString root = QDir(m_env.documents).filePath("VEXO_Rir26 Veriler");
    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    DbfTable matrix(QDir(root).filePath("MATNRC6.DBF"), true, true);
    ASSERT_TRUE(matrix.isOpen());
    EXPECT_EQ(matrix.lastRec(), 1u);
    DbfTable definitions(QDir(root).filePath("VMKBMDESC.DBF"), true, true);
    ASSERT_TRUE(definitions.isOpen());
    EXPECT_EQ(definitions.lastRec(), 52u);
    matrix.close();
    definitions.close();

    // The user's lone matrix stays as it is and gets no definitions beside it.
    ASSERT_TRUE(QFile::remove(QDir(root).filePath("VMKBMDESC.DBF")));
    QFile own(QDir(root).filePath("MATNRC6.DBF"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    const QByteArray before = own.readAll();
    own.close();
    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath("VMKBMDESC.DBF")));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), before);
}

// A replacement of the reference pair that this process does not survive: it is killed at the
// second of its two renames.
namespace {
struct KilledAtTheSecondRename : FileTransfer
{
    int renames = 0;
    bool rename(const QString &from, const QString &to) override
    {
        if (++renames == 2)
            ::kill(::getpid(), SIGKILL);
        return FileTransfer::rename(from, to);
    }
};

const QStringList kReferencePair = {QStringLiteral("MATNRC6.DBF"), QStringLiteral("VMKBMDESC.DBF")};

// The bytes of the pair in the folder; empty for a missing table.
QList<QByteArray> pairIn(const QString &folder)
{
    QList<QByteArray> pair;
    for (const QString &name : kReferencePair) {
        QFile f(QDir(folder).filePath(name));
        pair << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return pair;
}

// Writes another pair into the folder: the data root's tables with a few bytes after their records
// (other, still whole tables). Answers what it wrote, empty when it could not.
QList<QByteArray> writeOtherPair(const QString &root, const QString &folder, const QByteArray &tail)
{
    QList<QByteArray> written;
    for (qsizetype i = 0; i < kReferencePair.size(); ++i) {
        const QByteArray bytes = pairIn(root).at(i) + tail;
        QFile copy(QDir(folder).filePath(kReferencePair[i]));
        if (!QDir().mkpath(folder) || !copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
            return {};
        written << bytes;
    }
    return written;
}
} // namespace

// A restore of the reference pair killed between its two renames left the new matrix beside the
// old definitions; the next start completes it before anything (the starter tables among them)
// reads the pair.
TEST_F(StartupTest, AStartCompletesAChangeOfTheReferencePairThatWasCutShort)
{
    const QString root = QDir(m_env.documents).filePath("VEXO_Rir26 Veriler");
    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    const QStringList names = kReferencePair;
    const QString backup = m_dir.filePath("Yedek");
    const QList<QByteArray> restored = writeOtherPair(root, backup, "YEDEK");
    ASSERT_EQ(restored.size(), 2);
    EXPECT_EQ(test::runInChild([&] {
                  KilledAtTheSecondRename killed;
                  setFileTransfer(&killed);
                  return replaceFilePair({QDir(backup).filePath(names[0]), QDir(backup).filePath(names[1])},
                                         {QDir(root).filePath(names[0]), QDir(root).filePath(names[1])})
                      .ok();
              }),
              -1);

    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    for (qsizetype i = 0; i < names.size(); ++i) {
        QFile live(QDir(root).filePath(names[i]));
        ASSERT_TRUE(live.open(QIODevice::ReadOnly));
        EXPECT_EQ(live.readAll(), restored[i]) << names[i].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(kPairChangeRecord)));
}

// A backup of the reference pair into a folder the user chose (which the start does not know by
// itself), killed between its two renames, left a new matrix beside old definitions there; the next
// start finishes that folder too: both tables are the data root's, and nothing of the change is left.
TEST_F(StartupTest, AStartFinishesABackupIntoAChosenFolderThatWasCutShort)
{
    const QString root = QDir(m_env.documents).filePath("VEXO_Rir26 Veriler");
    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    const QString chosen = m_dir.filePath("Secilen Yedek");
    const QList<QByteArray> live = pairIn(root);
    const QList<QByteArray> old = writeOtherPair(root, chosen, "ESKI");
    ASSERT_EQ(old.size(), 2);
    EXPECT_EQ(test::runInChild([&] {
                  KilledAtTheSecondRename killed;
                  setFileTransfer(&killed);
                  return backupReferenceDatabase(nullptr, chosen);
              }),
              -1);
    const QList<QByteArray> mixed = pairIn(chosen);
    ASSERT_EQ(mixed, QList<QByteArray>({live[0], old[1]})) << "the kill did not come between the renames";

    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    EXPECT_EQ(pairIn(chosen), live) << "a mixed pair in the chosen folder";
    EXPECT_EQ(pairIn(root), live);
    EXPECT_EQ(QDir(chosen).entryList(QDir::Files | QDir::Hidden), kReferencePair);
    EXPECT_TRUE(unfinishedPairChangeFolders().isEmpty()) << unfinishedPairChangeFolders().join(u' ').toStdString();
}

// The nutrients' decimals reach the problem through the real start-up: the main window loads the
// definitions, and a content typed into the active matrix is cut to its nutrient's decimals.
TEST_F(StartupTest, TheMainWindowLoadsTheNutrientDecimals)
{
    m_env.registry["VKlstrt"] = "0";
    m_env.registry["VKlogo"] = "0";
    const QString root = QDir(m_env.documents).filePath("VEXO_Rir26 Veriler");
    ASSERT_TRUE(QDir().mkpath(root));
    appGlobals().CVERIKOK = root;
    ASSERT_TRUE(writeStarterReferenceDatabase());
    {
        DbfTable definitions(QDir(root).filePath("VMKBMDESC.DBF"), false, false);
        ASSERT_TRUE(definitions.isOpen());
        bool found = false;
        for (bool more = definitions.goTop(); more && !definitions.eof() && !found; more = definitions.skip()) {
            if (definitions.fieldGet("ABRRE").toString().trimmed() == "HP") {
                ASSERT_TRUE(definitions.fieldPut("DECIM", 1.0));
                found = true;
            }
        }
        ASSERT_TRUE(found);
        ASSERT_TRUE(definitions.commit());
        definitions.close();
    }
    referenceTables().ABMDESC.clear();

    ProgramStartupUi ui;
    StartupSequence sequence(m_env, ui);
    ASSERT_EQ(sequence.run({"/opt/vexo/VEXO_Zud"}), StartupSequence::Outcome::Running);
    ASSERT_NE(ui.mainWindow(), nullptr);
    EXPECT_EQ(nutrientDecimals("HP"), 1);
    EXPECT_EQ(nutrientDecimals("KM"), 4);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();

    OpenProblem &p = openProblem();
    p.reset();
    {
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        l.AYMADLARI = {"MISIR", "SOYA"};
        l.ABMADLARI = {"KM", "HP"};
        l.ABMBIRIMLERI = {"%", "%"};
        l.AAMAT = {{QString(11, u' '), QString(11, u' ')}, {QString(11, u' '), QString(11, u' ')}};
    }
    // The active matrix editor, opened in the main window as its command opens it.
    QApplication::setActiveWindow(ui.mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui.mainWindow()));
    auto *w = qobject_cast<BAMAT_GIR_WIN *>(
        shellHost()->openDataWindow(QStringLiteral("BAMAT_GIR_WIN"), [] { return new BAMAT_GIR_WIN(); }));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->decimals(), QList<int>({4, 1}));
    for (int row : {1, 2}) {
        w->server()->GOTO(row);
        w->BROWSER()->setCURRENTCOLUMN(2);
        w->BROWSER()->setFocus();
        QTest::keyClick(w->BROWSER(), '8');
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, ",56");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    w->CLOSE();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.AAMAT().at(0).at(0), QStringLiteral("     8.5600")); // KM: four decimals
    EXPECT_EQ(p.AAMAT().at(1).at(0), QStringLiteral("     8.5000")); // HP: one decimal
    p.reset();
    referenceTables().ABMDESC.clear();
}

namespace {

void leaveFile(const QString &path, const QByteArray &bytes = "left by a job that was killed")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What killed jobs left in the program's own folders goes at the next start: the program's marked
// temporaries and the starter tables' work folder, in the program folder, the configuration folder,
// the data root with its folders and the updater's download folder. Other programs' and other
// people's files stay, and so do the program's own that a living writer holds.
TEST_F(StartupTest, AStartSweepsWhatKilledJobsLeftInTheProgramsOwnFolders)
{
    const QString root = QDir(m_env.documents).filePath("VEXO_Rir26 Veriler");
    ASSERT_EQ(start(), StartupSequence::Outcome::Running);
    const QString setup = QDir(root).filePath("VXO-Setup");
    ASSERT_TRUE(QDir().mkpath(setup));
    const QStringList left = {
        QDir(m_program).filePath(".VXOFTP.INI.vexo-tmp-Ab12Cd"),       // the updater's settings
        QDir(m_program).filePath(".KULLIDX.CDX.vexo-tmp-Ix12Cd"),      // the users' index
        QDir(configFolder()).filePath(".registry.ini.vexo-tmp-Rg12Cd"),
        QDir(configFolder()).filePath(".pair-changes.vexo-tmp-Pc12Cd"),
        QDir(root).filePath("..vexo-pair-change.vexo-tmp-Rc12Cd"),     // a pair change's record
        QDir(root).filePath("Data/.BROILER.VKD.vexo-tmp-Sv12Cd"),
        QDir(root).filePath("Temp_Data/.MATNRC6.DBF.vexo-tmp-Rb12Cd"), // a matrix rebuild's
        QDir(root).filePath("PDF_Out/.rapor.pdf.vexo-tmp-Pd12Cd"),
        QDir(setup).filePath(".VXO_Rir26-setup.exe.vexo-tmp-Dw12Cd"),  // a download
    };
    // A backup killed while it wrote the record of its change, in the folder backups go to.
    ASSERT_TRUE(QDir().mkpath(proposedBackupFolder()));
    const QString backupRecord = QDir(proposedBackupFolder()).filePath("..vexo-pair-change.vexo-tmp-Bk12Cd");
    leaveFile(backupRecord);
    for (const QString &path : left)
        leaveFile(path);
    // The work folder of a first start killed while it made the starter tables.
    const QString starter = QDir(root).filePath("Temp_Data/.starter-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(starter));
    leaveFile(QDir(starter).filePath("MATNRC6.DBF"));
    leaveFile(QDir(starter).filePath(".VMKBMDESC.DBF.vexo-tmp-St12Cd"));
    // What must stay: a download at work, a starter folder in use, others' files beside the setup.
    const OwnTempFile downloading = OwnTempFile::create(QDir(setup).filePath("VXO_Rir26-setup.exe"));
    ASSERT_TRUE(downloading.isOpen());
    const OwnWorkFolder working(QDir(root).filePath("Temp_Data"), QStringLiteral("starter"));
    ASSERT_TRUE(working.isValid());
    leaveFile(working.filePath("MATNRC6.DBF"));
    const test::ForeignFiles foreign(setup, QStringLiteral("VXO_Rir26-setup.exe"));

    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    for (const QString &path : left)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(starter));
    EXPECT_FALSE(QFileInfo::exists(backupRecord));
    EXPECT_TRUE(QFileInfo::exists(downloading.path()));
    EXPECT_TRUE(QFileInfo::exists(working.filePath("MATNRC6.DBF")));
    EXPECT_EQ(foreign.damage(), QStringLiteral(".BASKA.VKD.vexo-tmp-Ab12Cd is gone"))
        << "only the program's own leftover of another file of the folder went";
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
}

// A change of the reference pair that the start cannot finish keeps every file of its folder for the
// next attempt; once it is over, the next start sweeps what is left.
TEST_F(StartupTest, AStartKeepsTheFilesOfAPairChangeItCannotFinish)
{
    const QString root = QDir(m_env.documents).filePath("VEXO_Rir26 Veriler");
    ASSERT_EQ(start(), StartupSequence::Outcome::Running);
    const QString record = QDir(root).filePath(kPairChangeRecord);
    const QString copy = QDir(root).filePath(".MATNRC6.DBF.vexo-tmp-Kp12Cd");
    leaveFile(record, "not a record the program can read");
    leaveFile(copy);

    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_FALSE(texts().isEmpty()) << "the change that cannot be finished is told";

    ASSERT_TRUE(QFile::remove(record));
    EXPECT_EQ(start(), StartupSequence::Outcome::Running);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

} // namespace

namespace {

// Every file and folder under the folder (hidden ones too), but the filler of a full disk.
QStringList everythingIn(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() != QStringLiteral("DOLGU"))
            out.append(QDir(folder).relativeFilePath(path));
    }
    out.sort();
    return out;
}

// The program's own environment, but for the instance name, which an earlier test of this process may
// hold.
struct OnlyCopy : ProgramStartupEnvironment
{
    bool anotherCopyRuns(const QString &) override { return false; }
};

} // namespace

// A first start on a full disk, a read-only disk or in a home the user may not write: the program
// cannot record itself, and says so, naming the folder and the cause, instead of "Program tam kurulu
// değil!", which sent the user to install it again. Nothing is left behind.
TEST_F(StartupTest, AFirstStartThatCannotWriteNamesTheFolderAndLeavesNothing)
{
    for (const test::FolderFaultCase &f : test::kFolderFaults) {
        const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &disk) {
            qputenv("HOME", QFile::encodeName(disk));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk + QStringLiteral("/.config")));
            qputenv("XDG_DATA_HOME", QFile::encodeName(disk + QStringLiteral("/.local/share")));
            setRegistryFilePath(QString());
            if (!test::makeFolderFault(f.fault, disk))
                return false;
            OnlyCopy env;
            StartupSequence first(env, m_ui);
            m_log.clear();
            const StartupSequence::Outcome outcome = first.run({"VEXO_Zud"});
            const QString told = texts().join(u'|');
            const QStringList left = everythingIn(disk);
            const bool named = outcome == StartupSequence::Outcome::FolderNotWritable && texts().size() == 1
                               && told.startsWith(QStringLiteral("Programın veri klasörüne yazılamıyor; program "
                                                                 "başlatılamadı.\r\r"))
                               && told.contains(disk + QStringLiteral("/.config")) && told.contains(QString::fromUtf8(f.cause)) && !told.contains(QStringLiteral("kurulu"))
                               && m_log.isEmpty() && left.isEmpty();
            if (!named)
                std::fprintf(stderr, "%s: %s\nleft: %s\n", f.what, qPrintable(told), qPrintable(left.join(u' ')));
            return named;
        });
        if (status == test::kNoSmallDisk)
            GTEST_SKIP() << "this machine allows no tmpfs mount";
        EXPECT_EQ(status, 0) << f.what;
    }
}

// A registry file holding zero bytes on a read-only disk, or in a folder the user may not write, cannot
// be set aside: the start ends as before, its one box saying the file could not be read, that it could
// not be set aside and why; the file stays as it is and nothing is made.
TEST_F(StartupTest, ADamagedRegistryFileThatCannotBeSetAsideEndsTheStartAndIsLeftAsItIs)
{
    for (const test::FolderFaultCase &f : test::kFolderFaults) {
        if (f.fault == test::FolderFault::FullDisk)
            continue; // a rename takes no room
        const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &disk) {
            qputenv("HOME", QFile::encodeName(disk));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk + QStringLiteral("/.config")));
            qputenv("XDG_DATA_HOME", QFile::encodeName(disk + QStringLiteral("/.local/share")));
            const QString file = disk + QStringLiteral("/registry.ini");
            setRegistryFilePath(file);
            QByteArray damaged("[HKEY_LOCAL_MACHINE\\Software\\Tarvex_Int\\VK6Setings]\n\"VKlogo\"=\"0\"\n");
            damaged.append(40, '\0');
            if (!test::writeFileBytes(file, damaged) || !test::makeFolderFault(f.fault, disk))
                return false;
            const QStringList before = everythingIn(disk);
            OnlyCopy env;
            StartupSequence start(env, m_ui);
            m_log.clear();
            const StartupSequence::Outcome outcome = start.run({"VEXO_Zud"});
            const QString told = texts().join(u'|');
            const bool refused = outcome == StartupSequence::Outcome::RegistryUnreadable && texts().size() == 1
                                 && told.startsWith(QStringLiteral("Programın ayarları okunamadı; program başlatılamadı.\r\r"))
                                 && told.contains(file + QStringLiteral(" dosyası okunamadı: dosyada sıfır baytlar var"))
                                 && told.contains(file + QStringLiteral(" dosyası bir kenara konamadı: ") + QString::fromUtf8(f.cause))
                                 && test::readBytes(file) == damaged && everythingIn(disk) == before && m_log.isEmpty();
            if (!refused)
                std::fprintf(stderr, "%s: %s\nleft: %s\n", f.what, qPrintable(told), qPrintable(everythingIn(disk).join(u' ')));
            return refused;
        });
        if (status == test::kNoSmallDisk)
            GTEST_SKIP() << "this machine allows no tmpfs mount";
        EXPECT_EQ(status, 0) << f.what;
    }
}

// On a FUSE mount (bindfs here; NFS, sshfs and encrypted homes alike), which refuses the no-replace
// rename, a damaged registry file, and then a damaged settings store and users table, still go aside
// with their bytes and the start goes on; before, it ended after its box at every try.
TEST_F(StartupTest, OnAFuseMountDamagedSettingsFilesGoAsideAndTheStartGoesOn)
{
    const int status = test::runOnFuseMount([&](const QString &home) {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        const QString file = home + QStringLiteral("/registry.ini");
        setRegistryFilePath(file);
        const QByteArray cut = ownFolderRegistry(home + QStringLiteral("/Kendi")).cut;
        if (!test::writeFileBytes(file, cut))
            return false;
        bool ok = true;
        auto check = [&](bool condition, const char *what) {
            if (!condition)
                std::fprintf(stderr, "on FUSE: %s; told: %s\n", what, qPrintable(texts().join(u'|')));
            ok = ok && condition;
        };
        OnlyCopy env;
        m_messages.clear();
        StartupSequence start(env, m_ui);
        check(start.run({"VEXO_Zud"}) == StartupSequence::Outcome::Running, "the start with the cut registry file ended");
        check(test::readBytes(file + QStringLiteral(".okunamadi")) == cut, "the registry file was not set aside");
        check(texts().size() == 1, "one box");

        const QDir program(defaultProgramFolder());
        const QStringList damaged = {QStringLiteral("VEXO_Rir26.VSF"), QStringLiteral("KULLANICIID.DBF")};
        for (const QString &name : damaged)
            check(program.exists(name) && test::writeFileBytes(program.filePath(name), "damaged"), "a table to damage");
        appGlobals() = AppGlobals();
        shellGlobals() = ShellGlobals();
        m_messages.clear();
        StartupSequence next(env, m_ui);
        check(next.run({"VEXO_Zud"}) == StartupSequence::Outcome::Running, "the start with the damaged tables ended");
        for (const QString &name : damaged)
            check(test::readBytes(program.filePath(name + QStringLiteral(".okunamadi"))) == "damaged", "a table was not set aside");
        return ok;
    });
    if (status == test::kNoFuseMount)
        GTEST_SKIP() << "no FUSE mount here (bindfs and /dev/fuse are needed, and a mount of its own)";
    EXPECT_EQ(status, 0);
}

// The program is recorded, but its folder takes no more: the settings store and the users table that
// a start makes are made whole or not at all, and their failures name the file, the folder and the
// cause. Before, a full disk left a store without its record and a users table without a user.
TEST_F(StartupTest, TheStoreAndTheUsersTableAreMadeWholeOrNotAtAll)
{
    const struct
    {
        const char *what;
        const char *file;
        bool storeMadeBefore;
        StartupSequence::Outcome outcome;
        const char *message;
    } cases[] = {
        {"the settings store", "VEXO_Rir26.VSF", false, StartupSequence::Outcome::StoreNotReady,
         "VEXO_Rir26.VSF dosyası oluşturulamadı... : "},
        {"the users table", "KULLANICIID.DBF", true, StartupSequence::Outcome::Running,
         "Koruma dosyası oluşturma başarısız... : "},
    };
    for (const test::FolderFaultCase &f : test::kFolderFaults) {
        for (const auto &c : cases) {
            const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &disk) {
                const QString program = disk + QStringLiteral("/Program");
                m_env.registry[QStringLiteral("VKpath")] = program;
                m_env.documents = disk + QStringLiteral("/Belgeler");
                if (!QDir().mkpath(program) || !QDir().mkpath(m_env.documents))
                    return false;
                if (c.storeMadeBefore) {
                    // A start that went through, whose users table has gone since.
                    if (start() != StartupSequence::Outcome::Running || !QFile::remove(QDir(program).filePath(c.file))
                        || !QFile::remove(QDir(program).filePath(QStringLiteral("KULLIDX.CDX"))))
                        return false;
                }
                const QStringList before = everythingIn(disk);
                m_messages.clear();
                if (!test::makeFolderFault(f.fault, disk))
                    return false;
                const StartupSequence::Outcome outcome = start();
                const QString told = texts().join(u'|');
                const QString cause = QString::fromUtf8(c.message)
                                      + QStringLiteral("%1 dosyası %2 klasörüne yazılamadı: %3")
                                            .arg(QString::fromUtf8(c.file), program, QString::fromUtf8(f.cause));
                const QStringList left = everythingIn(disk);
                const bool whole = outcome == c.outcome && told.contains(cause) && left == before;
                if (!whole)
                    std::fprintf(stderr, "%s, %s: %s\nbefore: %s\nleft: %s\n", f.what, c.what, qPrintable(told),
                                 qPrintable(before.join(u' ')), qPrintable(left.join(u' ')));
                return whole;
            });
            if (status == test::kNoSmallDisk)
                GTEST_SKIP() << "this machine allows no tmpfs mount";
            EXPECT_EQ(status, 0) << f.what << ", " << c.what;
        }
    }
}

// A first start whose disk has only a few kilobytes left: it either records the setup's settings in
// the store, or says that it could not, naming the store, its folder and the cause in Turkish, and
// does not go on with a store that lacks them. No box gives the system's text alone.
TEST_F(StartupTest, AFirstStartOnANearlyFullDiskWritesTheStoreWholeOrSaysSo)
{
    for (const qint64 free : {4 * 1024, 8 * 1024, 12 * 1024, 16 * 1024, 24 * 1024}) {
        const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &disk) {
            const QString program = disk + QStringLiteral("/Program");
            m_env.registry[QStringLiteral("VKpath")] = program;
            if (!QDir().mkpath(program))
                return false;
            // Everything but `free` bytes taken up.
            const QStorageInfo info(disk);
            QFile filler(disk + QStringLiteral("/DOLGU"));
            const qint64 taken = info.bytesAvailable() - free;
            if (!filler.open(QIODevice::WriteOnly) || filler.write(QByteArray(int(taken), 'f')) != taken)
                return false;
            filler.close();
            m_messages.clear();
            const StartupSequence::Outcome outcome = start();
            const QStringList told = texts();
            bool plain = true;
            for (const QString &t : told) {
                if (t.contains(QStringLiteral("No space left on device")) && !t.contains(QStringLiteral("diskte yer kalmadı (No space left on device)")))
                    plain = false;
            }
            appGlobals().CPROGDIZIN = program;
            const bool recorded = outcome == StartupSequence::Outcome::Running && stored("VKpath") == program
                                  && stored("VKlstrt") == QStringLiteral("1") && stored("VKlogo") == QStringLiteral("1");
            const QString file = QStringLiteral("VEXO_Rir26.VSF dosyası %1 klasörüne yazılamadı").arg(program);
            const bool saidSo = outcome == StartupSequence::Outcome::StoreNotReady
                                && std::any_of(told.begin(), told.end(), [&](const QString &t) {
                                       return t.contains(file) && t.contains(QStringLiteral("diskte yer kalmadı ("));
                                   });
            if (!plain || !(recorded || saidSo))
                std::fprintf(stderr, "%lld bytes free: outcome %d: %s\n", free, int(outcome), qPrintable(told.join(u'|')));
            return plain && (recorded || saidSo);
        });
        if (status == test::kNoSmallDisk)
            GTEST_SKIP() << "this machine allows no tmpfs mount";
        EXPECT_EQ(status, 0) << free << " bytes free";
    }
}

// A data root that cannot be made (here: the documents folder on a read-only disk) is told once at
// the start, naming the folder and the cause; the program starts all the same. (A full disk still
// takes empty folders; as the user nobody the program folder itself would be out of reach.)
TEST_F(StartupTest, ADataRootThatCannotBeMadeIsToldWithItsCause)
{
    for (const test::FolderFaultCase &f : test::kFolderFaults) {
        if (f.fault != test::FolderFault::ReadOnlyDisk)
            continue;
        const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &disk) {
            m_env.documents = disk;
            m_messages.clear();
            if (!test::makeFolderFault(f.fault, disk))
                return false;
            const StartupSequence::Outcome outcome = start();
            const QString told = texts().join(u'|');
            const QString expected = QStringLiteral("Veri klasörü oluşturulamadı; problemler ve raporlar kaydedilemeyecek.\r\r"
                                                    "%1/VEXO_Rir26 Veriler klasörü oluşturulamadı: %2")
                                         .arg(disk, QString::fromUtf8(f.cause));
            const bool told1 = outcome == StartupSequence::Outcome::Running && texts().size() == 1 && told.startsWith(expected);
            if (!told1)
                std::fprintf(stderr, "%s: %s\n", f.what, qPrintable(told));
            return told1;
        });
        if (status == test::kNoSmallDisk)
            GTEST_SKIP() << "this machine allows no tmpfs mount";
        EXPECT_EQ(status, 0) << f.what;
    }
}
