// The program's start against a crash: a real start of the program (tests/shell/crash/tables_probe.cpp)
// is killed by strace's fault injection at every call of each writing system call, one kill per run,
// and the start that follows must let PLNV in, with no word of another copy or of a missing
// installation, and must leave none of the program's temporaries behind. The kill points run side by
// side, each on folders of its own.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString kProbe = QStringLiteral(VEXO_TABLES_PROBE);

// What no start may say when no other copy runs and the program is installed.
const QStringList kWrongWords = {QStringLiteral("halen çalışıyor"), QStringLiteral("Program tam kurulu değil")};

// One machine of a run: a home with its configuration, data and runtime folders, a program folder and
// a documents folder, all in a folder of its own.
class Machine
{
public:
    Machine()
    {
        m_ready = m_dir.isValid();
        for (const char *sub : {"home/.config", "home/runtime", "program", "documents"})
            m_ready = m_ready && QDir().mkpath(path(sub));
        // The runtime folder is the user's alone, as the system makes it.
        m_ready = m_ready && QFile::setPermissions(path("home/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ready() const { return m_ready; }
    QString path(const char *sub) const { return m_dir.filePath(QString::fromLatin1(sub)); }
    QString program() const { return path("program"); }
    QString documents() const { return path("documents"); }

    // Runs a program to its end: its exit status, -1 when it did not end normally.
    int run(const QString &exe, const QStringList &args, QString *errors = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(exe, args);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The action run under strace with its n-th call of the system call killing it. True when the
    // kill came (false: the action made fewer calls than n).
    bool killedAt(const QString &syscall, int n, const QStringList &action) const
    {
        const QString log = m_dir.filePath(QStringLiteral("strace.log"));
        QStringList args{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log,
                         QStringLiteral("-e"), QStringLiteral("trace=") + syscall, QStringLiteral("-e"),
                         QStringLiteral("inject=%1:signal=KILL:when=%2").arg(syscall).arg(n), kProbe};
        args += action;
        run(QStringLiteral("strace"), args);
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("killed by SIGKILL");
    }

    // The program's temporaries and work folders anywhere on the machine.
    QStringList leftovers() const
    {
        QStringList found;
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            if (name.contains(QStringLiteral(".vexo-tmp-")) || name.startsWith(QStringLiteral(".starter-")))
                found.append(QDir(m_dir.path()).relativeFilePath(it.filePath()));
        }
        return found;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("home/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("home/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("home/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("home/runtime"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

// One way to start the program and what is killed in it.
struct Scenario
{
    const char *name;
    // Makes the machine ready for the action; false when it could not.
    std::function<bool(const Machine &)> prepare;
    std::function<QStringList(const Machine &)> action;
    std::function<QStringList(const Machine &)> check; // the start that must let PLNV in afterwards
};

QStringList startArgs(const Machine &m)
{
    return {QStringLiteral("start"), m.program(), m.documents()};
}

QStringList addUserArgs(const Machine &m)
{
    return {QStringLiteral("adduser"), m.program(), QStringLiteral("ALI"), QStringLiteral("GIZLI")};
}

QStringList programArgs(const Machine &)
{
    return {QStringLiteral("program")};
}

// The registry of a machine where nothing was installed but the logon option.
bool askForLogon(const Machine &m)
{
    const QString folder = m.path("home/.config/VEXO_Zud");
    QFile registry(QDir(folder).filePath(QStringLiteral("registry.ini")));
    return QDir().mkpath(folder) && registry.open(QIODevice::WriteOnly)
           && registry.write("[HKEY_LOCAL_MACHINE\\Software\\Tarvex_Int\\VK6Setings]\n\"VKldlg\"=\"1\"\n") > 0;
}

// What one kill point came to.
struct KillPoint
{
    bool prepared = false;
    bool killed = false;
    int next = -1; // the exit status of the start after the kill
    QString errors;
    QStringList leftovers;
};

KillPoint killAt(const Scenario &s, const QString &syscall, int n)
{
    KillPoint point;
    const Machine m;
    point.prepared = m.ready() && s.prepare(m);
    if (!point.prepared)
        return point;
    point.killed = m.killedAt(syscall, n, s.action(m));
    if (point.killed) {
        point.next = m.run(kProbe, s.check(m), &point.errors);
        point.leftovers = m.leftovers();
    }
    return point;
}

class TableCrashes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            GTEST_SKIP() << "strace is not installed (tools/deps.sh)";
    }

    // Kills the action at every call of every writing system call, each time on a machine that
    // `prepare` made ready; after each kill a start must let PLNV in and sweep what the kill left.
    void killEverywhere(const Scenario &s)
    {
        const int side = int(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 6u));
        QMap<QString, int> kills;
        for (const QString syscall : {"write", "pwrite64", "fsync", "fdatasync", "rename", "renameat2"}) {
            bool more = true;
            for (int first = 1; more && first < 400; first += side) {
                std::vector<KillPoint> points(static_cast<std::size_t>(side));
                std::vector<std::thread> runs;
                for (int i = 0; i < side; ++i)
                    runs.emplace_back([&, i] { points[std::size_t(i)] = killAt(s, syscall, first + i); });
                for (std::thread &t : runs)
                    t.join();
                for (int i = 0; i < side && more; ++i) {
                    const KillPoint &p = points[std::size_t(i)];
                    ASSERT_TRUE(p.prepared) << s.name << ": the machine could not be made ready";
                    if (!p.killed) {
                        more = false; // the action made fewer calls
                        break;
                    }
                    ++kills[syscall];
                    const auto where = [&] {
                        return std::string(s.name) + ": killed at " + syscall.toStdString() + " call "
                               + std::to_string(first + i);
                    };
                    EXPECT_EQ(p.next, 0) << where() << ", the next start did not let PLNV in:\n"
                                         << qPrintable(p.errors);
                    for (const QString &word : kWrongWords)
                        EXPECT_FALSE(p.errors.contains(word)) << where() << ", the next start said:\n"
                                                              << qPrintable(p.errors);
                    EXPECT_TRUE(p.leftovers.isEmpty()) << where() << ", the next start left these behind:\n"
                                                       << qPrintable(p.leftovers.join(u'\n'));
                    if (HasFailure())
                        return;
                }
            }
        }
        QStringList counts;
        for (auto it = kills.cbegin(); it != kills.cend(); ++it)
            counts << it.key() + u' ' + QString::number(it.value());
        std::printf("%s: killed at %s\n", s.name, qPrintable(counts.join(QStringLiteral(", "))));
        // The runs reached the table writes at all: each kind of writing call was met.
        EXPECT_GT(kills.value(QStringLiteral("pwrite64")) + kills.value(QStringLiteral("write")), 0) << s.name;
        EXPECT_GT(kills.value(QStringLiteral("rename")) + kills.value(QStringLiteral("renameat2")), 0) << s.name;
        EXPECT_GT(kills.value(QStringLiteral("fsync")) + kills.value(QStringLiteral("fdatasync")), 0) << s.name;
    }
};

// The program folder is new; the data root (with its starter reference tables, which have crash
// tests of their own) was made by a start from another program folder.
TEST_F(TableCrashes, AFirstStartKilledAtAnyWriteLeavesAProgramThatLetsPlnvIn)
{
    killEverywhere({"first start",
                    [](const Machine &m) {
                        const QString other = m.path("other");
                        return QDir().mkpath(other)
                               && m.run(kProbe, {QStringLiteral("start"), other, m.documents()}) == 0;
                    },
                    startArgs, startArgs});
}

TEST_F(TableCrashes, AStartAfterTheStoreWasDeletedKilledAtAnyWriteLeavesAProgramThatLetsPlnvIn)
{
    killEverywhere({"store deleted",
                    [](const Machine &m) {
                        return m.run(kProbe, startArgs(m)) == 0
                               && QFile::remove(QDir(m.program()).filePath(QStringLiteral("VEXO_Rir26.VSF")));
                    },
                    startArgs, startArgs});
}

TEST_F(TableCrashes, AUserAdditionKilledAtAnyWriteLeavesAProgramThatLetsPlnvIn)
{
    killEverywhere({"user added", [](const Machine &m) { return m.run(kProbe, startArgs(m)) == 0; }, addUserArgs,
                    startArgs});
}

// Opening a problem of the older layout in the data folder converts it; a conversion killed anywhere
// leaves the older file or the converted one, each opening to the same problem, and the next start
// sweeps what the conversion had begun.
TEST_F(TableCrashes, AConversionOfAnOlderProblemKilledAtAnyWriteLeavesItsProblemAndNothingElse)
{
    const auto problem = [](const Machine &m) {
        return QDir(m.documents()).filePath(QStringLiteral("VEXO_Rir26 Veriler/Data/ESKI.VKD"));
    };
    killEverywhere({"older layout converted",
                    [&](const Machine &m) {
                        return m.run(kProbe, startArgs(m)) == 0
                               && m.run(kProbe, {QStringLiteral("older"), problem(m)}) == 0;
                    },
                    [&](const Machine &m) {
                        return QStringList{QStringLiteral("convert"), m.documents(), problem(m)};
                    },
                    [&](const Machine &m) { return startArgs(m) << problem(m); }});
}

// The whole first start on a machine where nothing was installed, as the program finds it: its
// single-instance lock, its registry file (which asks for the logon), the program folder it records
// there, the documents folder, the starter reference tables.
TEST_F(TableCrashes, AFirstStartOfTheProgramKilledAtAnyWriteLeavesAProgramThatStartsAndLetsPlnvIn)
{
    killEverywhere({"the program's first start", askForLogon, programArgs, programArgs});
}

// Two living copies refuse each other, through the lock alone: the second says so and ends, the first
// runs on; once the first is killed, the next start runs, though the lock file is still there.
TEST_F(TableCrashes, TwoLivingCopiesRefuseEachOtherAndAKilledOneNobody)
{
    const Machine m;
    ASSERT_TRUE(m.ready() && askForLogon(m));
    QProcess first;
    first.setProcessEnvironment(m.environment());
    first.start(kProbe, {QStringLiteral("program"), QStringLiteral("hold")});
    ASSERT_TRUE(first.waitForStarted());
    QByteArray said;
    while (!said.contains("running\n") && first.state() == QProcess::Running) {
        first.waitForReadyRead(1000);
        said += first.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("running\n")) << qPrintable(QString::fromLocal8Bit(first.readAllStandardError()));

    QString errors;
    EXPECT_EQ(m.run(kProbe, programArgs(m), &errors), 3);
    EXPECT_TRUE(errors.contains(QStringLiteral("VEXO_Zud 2.6 programı sisteminizde halen çalışıyor."))) << qPrintable(errors);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy runs on";

    first.kill(); // SIGKILL: nothing of it runs at its end
    ASSERT_TRUE(first.waitForFinished());
    EXPECT_TRUE(QFile::exists(m.path("home/runtime/vexo-VEXO_Rir26.lock")));
    EXPECT_EQ(m.run(kProbe, programArgs(m), &errors), 0) << qPrintable(errors);
    for (const QString &word : kWrongWords)
        EXPECT_FALSE(errors.contains(word)) << qPrintable(errors);
}

} // namespace
