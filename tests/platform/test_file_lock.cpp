// The lock between processes that dies with its holder: held on an open descriptor, never judged by
// what the lock file holds, so a holder killed at any moment keeps nobody out, while a living one
// keeps every other taker out.
#include "child_process.h"
#include "file_opens.h"
#include "platform/file_lock.h"
#include "platform/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;

namespace {

class FileLocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_lock = m_dir.filePath(QStringLiteral("x.lock"));
    }

    // A child process that takes the lock and keeps it until it is killed (or lets it go after
    // `holdMs`, when given, and ends). The answer is its process number once it holds the lock.
    int childHolding(int holdMs = -1)
    {
        return test::startHoldingChild(
            [&] {
                static FileLock lock; // the child's own, kept until it ends
                return lock.take(m_lock) == FileLock::Outcome::Taken;
            },
            holdMs);
    }

    // The outcome of one take of the lock in another process.
    int outcomeInChild(int waitMs = 0)
    {
        return test::runInChild([&] {
            FileLock lock;
            const FileLock::Outcome outcome = lock.take(m_lock, waitMs);
            ::_exit(outcome == FileLock::Outcome::Taken ? 0 : outcome == FileLock::Outcome::Held ? 1 : 2);
            return false;
        });
    }

    QTemporaryDir m_dir;
    QString m_lock;
};

// Whatever a lock file left behind holds, nobody living holds its lock: it is taken at once.
TEST_F(FileLocks, NoFileLeftBehindKeepsATakerOut)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool make;
    } cases[] = {
        {"no file", {}, false},
        {"an empty file (a holder killed before it wrote anything)", {}, true},
        {"the number of a living process that is no holder", QByteArray::number(qint64(::getppid())) + "\n", true},
        {"this process's own number", QByteArray::number(qint64(::getpid())) + "\nVEXO_Zud\nhost\n", true},
        {"random bytes", QByteArray("\x01\xff\x7f garbage \x00 123", 18), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_lock);
        if (c.make) {
            QFile f(m_lock);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        }
        test::FileOpens opens(m_dir.path(), QStringLiteral("x.lock"));
        ASSERT_TRUE(opens.isWatching());
        FileLock lock;
        EXPECT_EQ(lock.take(m_lock, 5000), FileLock::Outcome::Taken);
        EXPECT_EQ(opens.take(), 1) << "taken at the first try, without waiting";
        EXPECT_EQ(outcomeInChild(), 1) << "and then held against another process";
    }
}

// A living holder keeps the lock from every other process; killed, it keeps it from nobody.
TEST_F(FileLocks, ALivingHolderKeepsOthersOutAndAKilledOneNobody)
{
    const int holder = childHolding();
    ASSERT_GT(holder, 0);
    EXPECT_EQ(outcomeInChild(), 1);
    FileLock mine;
    test::FileOpens opens(m_dir.path(), QStringLiteral("x.lock"));
    ASSERT_TRUE(opens.isWatching());
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(mine.take(m_lock, 200), FileLock::Outcome::Held);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200)) << "it waited";
    EXPECT_GT(opens.take(), 1) << "and tried again while it waited";
    EXPECT_FALSE(mine.isTaken());

    ASSERT_EQ(::kill(holder, SIGKILL), 0);
    EXPECT_EQ(test::waitChild(holder), -1);
    EXPECT_TRUE(QFile::exists(m_lock)) << "the killed holder left its file";
    EXPECT_EQ(mine.take(m_lock), FileLock::Outcome::Taken);
    EXPECT_EQ(outcomeInChild(), 1);
}

// A taker waits for a holder that lets go within the wait; a holder that removes the file as it lets
// go leaves a waiting taker on the file the name gives afterwards, never on the removed one.
TEST_F(FileLocks, AWaitingTakerGetsTheLockAHolderLetsGo)
{
    const int holder = childHolding(300);
    ASSERT_GT(holder, 0);
    FileLock lock;
    EXPECT_EQ(lock.take(m_lock, 10000), FileLock::Outcome::Taken);
    EXPECT_EQ(test::waitChild(holder), 0);

    lock.release(true);
    EXPECT_FALSE(QFile::exists(m_lock)) << "the file goes with the lock";
    FileLock first;
    ASSERT_EQ(first.take(m_lock), FileLock::Outcome::Taken);
    const int pid = test::startChild([&] {
        FileLock second;
        // Waits on the file the first holder removes, and must then hold the new file's lock.
        if (second.take(m_lock, 10000) != FileLock::Outcome::Taken)
            return false;
        struct stat named = {};
        return ::stat(QFile::encodeName(m_lock).constData(), &named) == 0;
    });
    ::usleep(100 * 1000);
    first.release(true);
    EXPECT_EQ(test::waitChild(pid), 0);
}

// A program started while the lock is held does not inherit it: once the holder lets go, the lock is
// free although the program still runs.
TEST_F(FileLocks, AProgramStartedMeanwhileDoesNotKeepTheLock)
{
    FileLock lock;
    ASSERT_EQ(lock.take(m_lock), FileLock::Outcome::Taken);
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    lock.release();
    EXPECT_EQ(outcomeInChild(), 0);
    sleeper.kill();
    sleeper.waitForFinished();
}

// What is no lock file of the user's own is not taken: a link, a folder, another user's file.
TEST_F(FileLocks, OnlyTheUsersOwnRegularFileIsALockFile)
{
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("elsewhere")), m_lock));
    FileLock lock;
    EXPECT_EQ(lock.take(m_lock), FileLock::Outcome::Failed);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("elsewhere")))) << "no file made through the link";
    ASSERT_TRUE(QFile::remove(m_lock));
    ASSERT_TRUE(QDir().mkdir(m_lock));
    EXPECT_EQ(lock.take(m_lock), FileLock::Outcome::Failed);
    ASSERT_TRUE(QDir().rmdir(m_lock));
    if (::geteuid() != 0) {
        std::printf("(not run as the superuser: no file of another user was made)\n");
        return;
    }
    QFile(m_lock).open(QIODevice::WriteOnly);
    ASSERT_EQ(::chown(QFile::encodeName(m_lock).constData(), 1234, 1234), 0);
    EXPECT_EQ(lock.take(m_lock), FileLock::Outcome::Failed);
    EXPECT_EQ(lock.error(), EPERM);
}

// The single-instance name: whatever a lock file left behind holds (a copy killed before it wrote a
// word, the number of a living process that is another program), the name is free.
TEST_F(FileLocks, NoInstanceLockFileLeftBehindHoldsTheName)
{
    const QString name = QStringLiteral("VEXO_LeftTest_%1").arg(::getpid());
    const QString file = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/vexo-")
                         + name + QStringLiteral(".lock");
    const struct
    {
        const char *what;
        QByteArray bytes;
    } left[] = {
        {"empty", {}},
        {"a living process's number", QByteArray::number(qint64(::getppid())) + "\nVEXO_Zud\n"
                                          + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"garbage", QByteArray("\x01\x02 not a number", 16)},
    };
    for (const auto &l : left) {
        SCOPED_TRACE(l.what);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(l.bytes), l.bytes.size());
        f.close();
        EXPECT_EQ(test::runInChild([&] { return !isNameHeld(name); }), 0);
    }
}

// The single-instance name: held by a living process, free once it is killed, whatever its lock file
// then holds.
TEST_F(FileLocks, AnInstanceNameDiesWithItsHolder)
{
    const QString name = QStringLiteral("VEXO_LockTest_%1").arg(::getpid());
    const int holder = test::startHoldingChild([&] { return !isNameHeld(name); });
    ASSERT_GT(holder, 0);
    EXPECT_EQ(test::runInChild([&] { return isNameHeld(name); }), 0) << "held by the living holder";
    ASSERT_EQ(::kill(holder, SIGKILL), 0);
    test::waitChild(holder);
    EXPECT_EQ(test::runInChild([&] { return !isNameHeld(name); }), 0) << "free once it was killed";
}

} // namespace
