// Every read of the shell's jobs failing once in turn (EIO), as a USB stick or a network share refuses
// one read and answers the next: the logon, the start's look at the users table, the password dialog,
// the settings store's openings and writers, the main window's option toggles and the start's reading
// of the registry and the settings. Each run ends exactly as the undisturbed run, or refused with words
// naming the file and the cause, every file as it was: a read that failed is never a missing user, a
// wrong password, a blank setting or a machine without an installation.
#include "platform/dbf_table.h"
#include "platform/posix_io.h"
#include "platform/special_folders.h"
#include "problem/messages.h"
#include "shell/password_dialog.h"
#include "shell/registry.h"
#include "shell/registry_setup.h"
#include "shell/registry_store.h"
#include "shell/settings_store.h"
#include "shell/shell_window.h"
#include "shell/startup.h"
#include "shell/startup_program.h"
#include "shell/user_table.h"
#include "file_bytes.h"
#include "read_faults.h"
#include "shell_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>

using namespace vexo;

namespace {

const QString kBlame = QStringLiteral("Geçersiz giriş teşebbüsü!");
const QString kNoRecord = QStringLiteral("Oturum açan kullanıcının kaydı bulunamadı!");
const QString kStore = QStringLiteral("VEXO_Rir26.VSF");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

class ShellReadFaults : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        setRegistryFilePath(m_dir.filePath(QStringLiteral("registry.ini")));
        QDir(defaultProgramFolder()).removeRecursively();
        // Three users, their index, and a store with the logon off.
        ASSERT_TRUE(KONTPWDBF());
        {
            KSERVER users;
            ASSERT_FALSE(users.status());
            for (const auto &[name, password] : {std::pair{"ALİ", "A1"}, std::pair{"VELİ", "V1"}}) {
                ASSERT_TRUE(users.append());
                ASSERT_TRUE(users.KULL_ID(QString::fromUtf8(name)));
                ASSERT_TRUE(users.PASSWORD(QString::fromUtf8(password)));
            }
            ASSERT_TRUE(users.commit());
        }
        ASSERT_TRUE(writeSetting(QStringLiteral("VKldlg"), QStringLiteral("0")));
        ASSERT_TRUE(writeSetting(QStringLiteral("VKlogo"), QStringLiteral("1")));
        ASSERT_TRUE(writeSetting(QStringLiteral("VKScrPos"), QStringLiteral("10,20,900,600")));
        m_messages.clear();
    }
    void TearDown() override
    {
        failReadOnce(0, 0);
        setRegistryFilePath(QString());
        QDir(defaultProgramFolder()).removeRecursively();
        ProgramFolderTest::TearDown();
    }

    // Every file under the test's folder, hidden ones too, by its path there: a temporary left behind,
    // a file set aside or made anew is a change.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> out;
        for (QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            out.insert(QDir(m_dir.path()).relativeFilePath(path), test::readBytes(path));
        }
        return out;
    }
    // Puts every file back as the snapshot holds it and removes the others.
    void restore(const QMap<QString, QByteArray> &snapshot)
    {
        const QMap<QString, QByteArray> now = files();
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!snapshot.contains(it.key()))
                QFile::remove(QDir(m_dir.path()).filePath(it.key()));
        for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
            if (now.value(it.key()) == it.value() && now.contains(it.key()))
                continue;
            QFile f(QDir(m_dir.path()).filePath(it.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(it.key());
            ASSERT_EQ(f.write(it.value()), it.value().size());
        }
    }

    // How a refusal is judged besides its words: `refused` on its outcome and messages; the files of
    // `mayChange` left to it; `orAsUndisturbed`: a job of several steps that goes on past a step that
    // refused (the start past the users table) may leave the files as the undisturbed run does.
    struct Judge
    {
        using Refused = std::function<void(const QString &outcome, const QStringList &told)>;
        Judge(Refused r = {}, QStringList may = {}, bool orAfter = false)
            : refused(std::move(r))
            , mayChange(std::move(may))
            , orAsUndisturbed(orAfter)
        {
        }
        Refused refused;
        QStringList mayChange;
        bool orAsUndisturbed;
    };

    // Runs the job undisturbed, then once with each of its reads failing. A run is the undisturbed
    // one (its outcome, its messages and every file) or a refusal: a message naming one of `named`
    // and the read's cause, every file as it was before the job, and the judge's own checks.
    void sweep(const char *what, const QStringList &named, const std::function<void()> &prepare,
               const std::function<QString()> &job, const Judge &judge = {})
    {
        SCOPED_TRACE(what);
        const QMap<QString, QByteArray> start = files();
        QString outcome;
        QStringList told;
        const auto begin = [&] {
            restore(start);
            prepare();
            m_messages.clear();
        };
        const auto run = [&] {
            outcome = job();
            told = texts();
        };
        const qint64 reads = test::readsOf(begin, run);
        const QString undisturbed = outcome;
        const QStringList undisturbedTold = told;
        const QMap<QString, QByteArray> after = files();
        EXPECT_GT(reads, 0);
        qint64 refusals = 0;
        const auto without = [&](QMap<QString, QByteArray> all) {
            for (const QString &name : judge.mayChange)
                all.remove(name);
            return all;
        };
        test::eachReadFailing(reads, begin, run, [&](qint64 read) {
            SCOPED_TRACE(test::readTrace(read));
            if (outcome == undisturbed && told == undisturbedTold && files() == after)
                return;
            ++refusals;
            EXPECT_TRUE(std::any_of(named.begin(), named.end(),
                                    [&](const QString &file) { return test::toldWithReadCause(told, file); }))
                << qPrintable(outcome) << " | " << qPrintable(told.join(u'|'));
            const QMap<QString, QByteArray> now = without(files());
            EXPECT_TRUE(now == without(start) || (judge.orAsUndisturbed && now == without(after)))
                << qPrintable(told.join(u'|'));
            if (judge.refused)
                judge.refused(outcome, told);
        });
        restore(start);
        EXPECT_GT(refusals, 0) << "no read of the job was refused";
        std::printf("%s: %lld reads, %lld refused\n", what, static_cast<long long>(reads),
                    static_cast<long long>(refusals));
    }
};

// A failed read of the users table or its index is told as such, naming the file and the cause, and
// never as "Geçersiz giriş teşebbüsü!": the right password still gets in when every read works, and
// a wrong one is still refused.
TEST_F(ShellReadFaults, TheLogonTellsAFailedReadAndNeverBlamesThePassword)
{
    const struct
    {
        const char *what, *name, *password;
    } cases[] = {
        {"the right password", "veli", "v1"},
        {"a wrong password", "ALİ", "B2"},
        {"a name nobody has", "AHMET", "A1"},
    };
    for (const auto &c : cases) {
        sweep(c.what, {kUserTableFile, kUserIndexFile}, [] {},
              [&] {
                  LogonSession session;
                  session.attempt(nullptr, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
                  return flag(session.LOGONOK) + session.LOGONID;
              },
              {[](const QString &outcome, const QStringList &told) {
                  EXPECT_EQ(outcome, flag(false));
                  EXPECT_FALSE(told.contains(kBlame));
              }});
    }
}

// The start's look at the users table: a read that fails neither sets the table aside nor makes a
// new one with the default account over the users; with a damaged index, which the start builds
// again, a failed read of the table sets the index aside no more than the table.
TEST_F(ShellReadFaults, TheStartsLookAtTheUsersTableNeverReplacesItAfterAFailedRead)
{
    const Judge refused([](const QString &outcome, const QStringList &) { EXPECT_EQ(outcome, flag(false)); });
    sweep("KONTPWDBF", {kUserTableFile, kUserIndexFile}, [] {}, [] { return flag(KONTPWDBF()); }, refused);
    QFile index(userIndexPath());
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(index.write(QByteArray(600, '\x5A')), 600);
    index.close();
    // The index built from a whole read of the table may be in place when the read that follows it
    // (the first record in the new order) fails: the start then says so over a whole index.
    sweep("KONTPWDBF, a damaged index", {kUserTableFile, kUserIndexFile}, [] {}, [] { return flag(KONTPWDBF()); },
          {refused.refused, {}, true});
}

// The password dialog, changing the logged-on user's name and password and adding a user: a read that
// failed is told with the file and the cause, never as a missing user, a wrong password or a free name.
TEST_F(ShellReadFaults, ThePasswordDialogTellsAFailedReadAndWritesNothing)
{
    using Check = NewPasswordSession::Check;
    const struct
    {
        const char *what;
        bool add;
        const char *current, *password, *name;
    } cases[] = {
        {"changing", false, "kv47", "YENİ", "PLNV2"},
        {"adding", true, "KV47", "P9", "VELİ2"},
        {"adding a taken name", true, "KV47", "P9", "VEL"},
    };
    for (const auto &c : cases) {
        sweep(c.what, {kUserTableFile, kUserIndexFile}, [] {},
              [&] {
                  NewPasswordSession session(QStringLiteral("PLNV").leftJustified(kUserFieldWidth), c.add);
                  const QString password = QString::fromUtf8(c.password);
                  return QString::number(int(session.commit(nullptr, QString::fromUtf8(c.current), password, password,
                                                            QString::fromUtf8(c.name))));
              },
              {[](const QString &outcome, const QStringList &told) {
                  EXPECT_TRUE(outcome == QString::number(int(Check::ReadFailed))
                              || outcome == QString::number(int(Check::WriteFailed)))
                      << qPrintable(outcome);
                  EXPECT_FALSE(told.contains(kNoRecord));
              }});
    }
}

// Every opening of the settings store that reads it: a failed read leaves the store unusable, told with
// the file and the cause, and the store where it is; it is never read as blank settings nor set aside
// as a store the program cannot read.
TEST_F(ShellReadFaults, ASettingsStoreThatCouldNotBeReadIsToldAndLeftAsItIs)
{
    sweep("reading every setting", {kStore}, [] {},
          [&] {
              REGFREECONTROL store(m_program, kSettingsStoreName, kSettingsStoreKey);
              if (store.RESULT() == 0)
                  return QStringLiteral("not ready");
              QStringList values;
              for (const auto &[field, value] : store.GETVTABLE())
                  values.append(field + u'=' + value);
              return values.join(u' ');
          },
          {[](const QString &outcome, const QStringList &) { EXPECT_EQ(outcome, QStringLiteral("not ready")); }});
}

// A writer that could not read the store answers false, having written nothing, and its option stays
// as it was: turning the logon on never leaves it off while answering that it is on.
TEST_F(ShellReadFaults, AnOptionTheStoreCouldNotTakeIsNeverAnsweredAsStored)
{
    sweep("STARTLOGONCONT", {kStore}, [] { shellGlobals().LACILISGIRIS = false; },
          [] { return flag(STARTLOGONCONT(true)) + flag(shellGlobals().LACILISGIRIS); },
          {[](const QString &outcome, const QStringList &) { EXPECT_EQ(outcome, flag(false) + flag(false)); }});
}

// Three settings in one opening go in together or not at all: a refused one stops the others (before,
// the first was refused and the next two written).
TEST_F(ShellReadFaults, SettingsOfOneOpeningAreStoredAllOrNone)
{
    sweep("three settings", {kStore}, [] {},
          [&] {
              REGFREECONTROL store(m_program, kSettingsStoreName, kSettingsStoreKey);
              if (store.RESULT() == 0)
                  return QStringLiteral("not ready");
              store.PUTSTRS({QStringLiteral("VKlogo"), QStringLiteral("VKldlg"), QStringLiteral("VKlstrt")},
                            {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}, {});
              return flag(store.KAPAT());
          },
          {[](const QString &outcome, const QStringList &) { EXPECT_NE(outcome, flag(true)); }});
}

// The main window's option toggle: its mark follows what the store took.
TEST_F(ShellReadFaults, AToggleWhoseSettingWasNotStoredKeepsItsMark)
{
    std::unique_ptr<SSHELLWINDOW> window;
    sweep("the logon toggle", {kStore},
          [&] {
              shellGlobals().LACILISGIRIS = false;
              window = std::make_unique<SSHELLWINDOW>();
          },
          [&] {
              window->ADPAROLASOR();
              return flag(window->mainMenu().ISCHECKED(28437)) + flag(shellGlobals().LACILISGIRIS);
          },
          {[](const QString &outcome, const QStringList &) { EXPECT_EQ(outcome, flag(false) + flag(false)); }});
    window.reset();
}

// A whole start, with a setting to carry over from the registry into the store: a failed read of the
// registry is told as such (never as a program that is not installed, nor recorded over), one of the
// store ends the start, told, and one of the users table is told while the start goes on.
TEST_F(ShellReadFaults, TheStartTellsAFailedReadOfTheRegistryOrTheSettings)
{
    struct Environment : ProgramStartupEnvironment
    {
        QString documents;
        bool anotherCopyRuns(const QString &) override { return false; }
        QString documentsFolder() override { return documents; }
    } env;
    env.documents = m_dir.filePath(QStringLiteral("Belgeler"));
    ASSERT_TRUE(QDir().mkpath(env.documents));
    struct Ui : StartupUi
    {
        void showSplash() override {}
        void showMainWindow(const std::optional<QRect> &) override {}
        std::optional<QString> runLogon() override { return std::nullopt; }
        void runTipOfTheDay(TipSettings &, const std::function<void()> &) override {}
        void switchTipOptionOff() override {}
        void openFile(const QString &) override {}
    } ui;
    CLASS_HKLM registry;
    registry.WORKING_SUBKEY(settingsRegistryKey());
    ASSERT_EQ(registry.WRITESTRING(QString(), QStringLiteral("VKpath"), m_program), REG_OK);
    ASSERT_EQ(registry.WRITESTRING(QString(), QStringLiteral("VKrmdo"), QStringLiteral("1")), REG_OK);
    ASSERT_EQ(registry.WRITESTRING(QString(), QStringLiteral("VKlstrt"), QStringLiteral("1")), REG_OK);
    // A first start makes the data root; the store then lacks the setting the start carries over.
    {
        StartupSequence first(env, ui);
        ASSERT_EQ(first.run({QStringLiteral("VEXO_Zud")}), StartupSequence::Outcome::Running);
    }
    {
        REGFREECONTROL store(m_program, kSettingsStoreName, kSettingsStoreKey);
        store.PUTSTR(QStringLiteral("VKrmdo"), QString());
        ASSERT_TRUE(store.KAPAT());
    }
    const auto globals = [] {
        const AppGlobals &g = appGlobals();
        const ShellGlobals &s = shellGlobals();
        return QStringLiteral("%1 %2%3%4%5 %6").arg(g.CPROGDIZIN, flag(s.LACILISGIRIS), flag(s.LACILISTUYO),
                                                     flag(g.LRMDENOKU), flag(s.LACILISLOGO), QString::number(s.NSONTUYO));
    };
    const auto reset = [] {
        appGlobals() = AppGlobals();
        shellGlobals() = ShellGlobals();
    };
    sweep("the start's settings", {QStringLiteral("registry.ini"), kStore, kUserTableFile, kUserIndexFile}, reset,
          [&] {
              StartupSequence start(env, ui);
              const StartupSequence::Outcome outcome = start.run({QStringLiteral("VEXO_Zud")});
              return QString::number(int(outcome)) + u' ' + globals();
          },
          {[&](const QString &outcome, const QStringList &told) {
               // Neither a missing installation nor a folder that cannot be written.
               EXPECT_FALSE(told.join(u'|').contains(QStringLiteral("kurulu"))) << qPrintable(outcome);
               EXPECT_FALSE(told.join(u'|').contains(QStringLiteral("yazılamıyor"))) << qPrintable(outcome);
           },
           {},
           true});
    // The settings were taken from the store and carried over from the registry.
    reset();
    StartupSequence start(env, ui);
    ASSERT_TRUE(start.STARTSETTINGSCONT());
    EXPECT_EQ(readSetting(QStringLiteral("VKrmdo")), QStringLiteral("1"));
    EXPECT_EQ(globals(), m_program + QStringLiteral(" 0111 0"));
}

// The setup's part on a machine where the registry holds some of it: a read of the registry that fails
// records nothing over it and leaves no folder; the words name the registry and the cause.
TEST_F(ShellReadFaults, TheSetupRecordsNothingOverARegistryItCouldNotRead)
{
    CLASS_HKLM registry;
    registry.WORKING_SUBKEY(settingsRegistryKey());
    ASSERT_EQ(registry.WRITESTRING(QString(), QStringLiteral("VKlogo"), QStringLiteral("0")), REG_OK);
    // The setup's answer, the default folder's presence and its words, which it shows as start-up does.
    const auto setup = [&] {
        QString why;
        const QString folder = ensureProgramFolderRegistered(&why);
        m_messages.clear();
        if (!why.isEmpty())
            MESS2(why);
        return folder + u'|' + flag(QFileInfo::exists(defaultProgramFolder())) + u'|' + why;
    };
    const auto noFolder = [] { QDir(defaultProgramFolder()).removeRecursively(); };
    const auto recordedNothing = [](const QString &result) { EXPECT_TRUE(result.startsWith(u"|0|")) << qPrintable(result); };
    // A change of the registry whose own reading failed fails as its write would: the options it
    // recorded before stay, to be done again with the folder at the next start.
    const auto value = [&](const char *name) { return registry.GETSTRING(QString(), QString::fromLatin1(name)); };
    sweep("a setup half done", {QStringLiteral("registry.ini")}, noFolder, setup,
          {[&](const QString &result, const QStringList &) {
               recordedNothing(result);
               EXPECT_EQ(value("VKpath"), QString());
               EXPECT_EQ(value("VKlogo"), QStringLiteral("0"));
           },
           {QStringLiteral("registry.ini")}});
    // On an installed machine a failed read records nothing either.
    ASSERT_EQ(registry.WRITESTRING(QString(), QStringLiteral("VKpath"), m_program), REG_OK);
    sweep("an installed machine", {QStringLiteral("registry.ini")}, noFolder, setup,
          {[&](const QString &result, const QStringList &) { recordedNothing(result); }});
}

} // namespace
