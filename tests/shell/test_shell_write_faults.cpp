// Every write of the settings store's save and of a users-table record failing once in turn (EIO,
// then ENOSPC): the file is byte for byte as it was, the failure told with the file and its cause, or
// byte for byte what an undisturbed run leaves.
#include "platform/dbf_table.h"
#include "problem/dbserverr.h"
#include "shell/settings_store.h"
#include "shell/user_table.h"
#include "shell_fixture.h"
#include "write_faults.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

class ShellWriteFaults : public test::ProgramFolderTest
{
protected:
    QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }
    // The job undisturbed, then with each write failing; `told` is the text the failure gave (a
    // message or the job's own answer). Answers the writes.
    qint64 check(const QString &path, const std::function<void()> &prepare, const std::function<bool(QString *)> &job)
    {
        const QByteArray before = bytes(path);
        bool succeeded = false;
        QString told;
        auto start = [&] {
            put(path, before);
            prepare();
        };
        auto run = [&] {
            m_messages.clear();
            told.clear();
            succeeded = job(&told);
            for (const MessageRequest &m : m_messages.shown())
                told += u'\n' + m.text;
        };
        const qint64 writes = test::writesOf(start, run);
        EXPECT_TRUE(succeeded) << told.toStdString();
        const QByteArray after = bytes(path);
        EXPECT_NE(after, before);
        test::eachWriteFailing(writes, start, run, [&](const test::WriteFault &fault) {
            SCOPED_TRACE(fault.trace());
            if (succeeded) {
                EXPECT_EQ(bytes(path), after);
                return;
            }
            EXPECT_EQ(bytes(path), before);
            EXPECT_TRUE(test::toldWithCause({told}, QFileInfo(path).fileName(), fault.error)) << told.toStdString();
        });
        put(path, before);
        return writes;
    }
};

} // namespace

TEST_F(ShellWriteFaults, TheSettingsStoresSaveFailsOnAnyFailedWriteAndLeavesTheStoreAsItWas)
{
    const QString path = inProgram(QStringLiteral("VEXO_Rir26.VSF"));
    {
        REGFREECONTROL store(m_program, kSettingsStoreName, kSettingsStoreKey);
        ASSERT_EQ(store.RESULT(), 1);
        store.PUTSTR(QStringLiteral("VKpath"), QStringLiteral("/eski/yol"));
        ASSERT_TRUE(store.KAPAT());
    }
    std::unique_ptr<REGFREECONTROL> store;
    const qint64 writes = check(
        path,
        [&] {
            store = std::make_unique<REGFREECONTROL>(m_program, kSettingsStoreName, kSettingsStoreKey);
            store->PUTSTR(QStringLiteral("VKpath"), QStringLiteral("/yeni/yol"));
            store->PUTSTR(QStringLiteral("VKlstrt"), QStringLiteral("E"));
        },
        [&](QString *) {
            const bool saved = store->KAPAT();
            store.reset();
            return saved;
        });
    EXPECT_GT(writes, 1);
    std::printf("settings store: %lld writes\n", static_cast<long long>(writes));
}

TEST_F(ShellWriteFaults, AUsersRecordFailsOnAnyFailedWriteAndLeavesTheTableAsItWas)
{
    ASSERT_TRUE(CREAPWDBF());
    const QString path = userTablePath();
    std::unique_ptr<DBSERVERR> table;
    const qint64 writes = check(
        path, [&] { table = std::make_unique<DBSERVERR>(path, false, false); },
        [&](QString *why) {
            const bool written = writeUserRecord(*table, 0, QStringLiteral("YENI"), QStringLiteral("SIFRE"), why);
            table.reset();
            return written;
        });
    EXPECT_GT(writes, 1);
    std::printf("users table: %lld writes\n", static_cast<long long>(writes));
}

// A missing users table or settings store is made whole or not at all: any failed write leaves no
// file, and says so with the file and the cause.
TEST_F(ShellWriteFaults, AMissingUsersTableOrSettingsStoreIsMadeWholeOrNotAtAll)
{
    struct Job
    {
        const char *what;
        QString file;
        std::function<bool()> make;
    };
    const Job jobs[] = {
        {"users table", kUserTableFile, [] { return CREAPWDBF(); }},
        {"settings store", QStringLiteral("VEXO_Rir26.VSF"),
         [&] { return REGFREECONTROL(m_program, kSettingsStoreName, kSettingsStoreKey).RESULT() == 1; }},
    };
    for (const Job &job : jobs) {
        SCOPED_TRACE(job.what);
        const QString path = inProgram(job.file);
        auto start = [&] { QFile::remove(path); };
        QString told;
        bool made = false;
        auto run = [&] {
            m_messages.clear();
            made = job.make();
            told.clear();
            for (const MessageRequest &m : m_messages.shown())
                told += u'\n' + m.text;
        };
        const qint64 writes = test::writesOf(start, run);
        ASSERT_TRUE(made) << told.toStdString();
        const QByteArray whole = bytes(path);
        test::eachWriteFailing(writes, start, run, [&](const test::WriteFault &fault) {
            SCOPED_TRACE(fault.trace());
            if (made) {
                // The file an undisturbed run makes.
                EXPECT_EQ(bytes(path), whole);
                return;
            }
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_TRUE(test::toldWithCause({told}, job.file, fault.error)) << told.toStdString();
        });
        std::printf("%s made: %lld writes\n", job.what, static_cast<long long>(writes));
    }
}
