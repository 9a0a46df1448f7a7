// The program's own tables (the settings store and the user table) against a crash: a real start of
// the program (tests/shell/crash/tables_probe.cpp) is killed by strace's fault injection at every
// call of each writing system call, one kill per run, and the start that follows must let PLNV in.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString kProbe = QStringLiteral(VEXO_TABLES_PROBE);

class TableCrashes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            GTEST_SKIP() << "strace is not installed (tools/deps.sh)";
    }

    // A fresh home, program folder and documents folder for one run.
    void freshFolders()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_dir->isValid());
        for (const char *sub : {"home/.config", "program", "documents"})
            ASSERT_TRUE(QDir().mkpath(m_dir->filePath(QString::fromLatin1(sub))));
    }
    QString program() const { return m_dir->filePath(QStringLiteral("program")); }
    QString documents() const { return m_dir->filePath(QStringLiteral("documents")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir->filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Runs a program to its end: its exit status, -1 when it did not end normally.
    int run(const QString &exe, const QStringList &args, QString *errors = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(exe, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QStringList startArgs() const { return {QStringLiteral("start"), program(), documents()}; }
    QStringList addUserArgs() const
    {
        return {QStringLiteral("adduser"), program(), QStringLiteral("ALI"), QStringLiteral("GIZLI")};
    }

    // The action run under strace with its n-th call of the system call killing it. True when the
    // kill came (false: the action made fewer calls than n).
    bool killedAt(const QString &syscall, int n, const QStringList &action)
    {
        const QString log = m_dir->filePath(QStringLiteral("strace.log"));
        QStringList args{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log,
                         QStringLiteral("-e"), QStringLiteral("trace=") + syscall, QStringLiteral("-e"),
                         QStringLiteral("inject=%1:signal=KILL:when=%2").arg(syscall).arg(n), kProbe};
        args += action;
        run(QStringLiteral("strace"), args);
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("killed by SIGKILL");
    }

    // Kills the action at every call of every writing system call, each time on folders that
    // `prepare` made ready; after each kill a start must let PLNV in.
    void killEverywhere(const char *scenario, const std::function<void()> &prepare, bool addUser)
    {
        QMap<QString, int> kills;
        for (const QString syscall : {"write", "pwrite64", "fsync", "fdatasync", "rename", "renameat2"}) {
            for (int n = 1; n < 400; ++n) {
                freshFolders();
                prepare();
                if (HasFatalFailure())
                    return;
                if (!killedAt(syscall, n, addUser ? addUserArgs() : startArgs()))
                    break;
                ++kills[syscall];
                QString errors;
                EXPECT_EQ(run(kProbe, startArgs(), &errors), 0)
                    << scenario << ": killed at " << qPrintable(syscall) << " call " << n
                    << ", the next start did not let PLNV in:\n"
                    << qPrintable(errors);
                if (HasFailure())
                    return;
            }
        }
        // The runs reached the table writes at all: each kind of writing call was met.
        EXPECT_GT(kills.value(QStringLiteral("pwrite64")) + kills.value(QStringLiteral("write")), 0) << scenario;
        EXPECT_GT(kills.value(QStringLiteral("rename")) + kills.value(QStringLiteral("renameat2")), 0) << scenario;
        EXPECT_GT(kills.value(QStringLiteral("fsync")) + kills.value(QStringLiteral("fdatasync")), 0) << scenario;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The program folder is new; the data root (with its starter reference tables, which have crash
// tests of their own) was made by a start from another program folder.
TEST_F(TableCrashes, AFirstStartKilledAtAnyWriteLeavesAProgramThatLetsPlnvIn)
{
    killEverywhere("first start", [this] {
        const QString other = m_dir->filePath(QStringLiteral("other"));
        ASSERT_TRUE(QDir().mkpath(other));
        ASSERT_EQ(run(kProbe, {QStringLiteral("start"), other, documents()}), 0);
    }, false);
}

TEST_F(TableCrashes, AStartAfterTheStoreWasDeletedKilledAtAnyWriteLeavesAProgramThatLetsPlnvIn)
{
    killEverywhere("store deleted", [this] {
        ASSERT_EQ(run(kProbe, startArgs()), 0);
        ASSERT_TRUE(QFile::remove(QDir(program()).filePath(QStringLiteral("VEXO_Rir26.VSF"))));
    }, false);
}

TEST_F(TableCrashes, AUserAdditionKilledAtAnyWriteLeavesAProgramThatLetsPlnvIn)
{
    killEverywhere("user added", [this] { ASSERT_EQ(run(kProbe, startArgs()), 0); }, true);
}

} // namespace
