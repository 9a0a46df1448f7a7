// The plumbing under every writer: a write goes on through short transfers and signals until every
// byte is out, and a failure comes back with the system's reason; a folder sync says when it could
// not be done.
#include "child_process.h"
#include "platform/posix_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vexo;

namespace {

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

void onSignal(int) {}

// A pipe of one page whose reader takes its bytes a hundred at a time, while this thread is hit by a
// signal every fraction of a millisecond. The handler is installed without SA_RESTART, so a blocked
// write comes back early: short when it had moved some bytes, with EINTR when it had moved none.
class InterruptedPipe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART
        ASSERT_EQ(::sigaction(SIGUSR1, &action, &m_previous), 0);
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        m_read = fds[0];
        m_write = fds[1];
        ::fcntl(m_write, F_SETPIPE_SZ, 4096);
        m_reader = std::thread([this] {
            char piece[100];
            for (;;) {
                const ssize_t n = ::read(m_read, piece, sizeof piece);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return;
                m_received.append(piece, n);
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
        const pthread_t writer = ::pthread_self();
        m_signaller = std::thread([this, writer] {
            while (!m_stop) {
                ::pthread_kill(writer, SIGUSR1);
                std::this_thread::sleep_for(std::chrono::microseconds(150));
            }
        });
    }

    void TearDown() override
    {
        finish();
        ::close(m_read);
        ::sigaction(SIGUSR1, &m_previous, nullptr);
    }

    // Ends the writing side and waits for the reader; what it received.
    QByteArray finish()
    {
        m_stop = true;
        if (m_signaller.joinable())
            m_signaller.join();
        if (m_write >= 0)
            ::close(m_write);
        m_write = -1;
        if (m_reader.joinable())
            m_reader.join();
        return m_received;
    }

    int m_read = -1;
    int m_write = -1;
    QByteArray m_received;
    std::atomic<bool> m_stop = false;
    std::thread m_reader;
    std::thread m_signaller;
    struct sigaction m_previous = {};
};

TEST_F(InterruptedPipe, APlainWriteComesBackEarly)
{
    // What the helpers are for: one write of many pages does not move them all.
    const QByteArray bytes = pattern(256 * 1024);
    const ssize_t n = ::write(m_write, bytes.constData(), size_t(bytes.size()));
    const int err = errno;
    const QByteArray received = finish();
    EXPECT_TRUE(n < bytes.size()) << n;
    if (n < 0) {
        EXPECT_EQ(err, EINTR);
    }
    EXPECT_TRUE(received == bytes.left(qMax<ssize_t>(n, 0)));
}

TEST_F(InterruptedPipe, WriteAllDeliversEveryByteInOrder)
{
    const QByteArray bytes = pattern(256 * 1024);
    const bool written = writeAll(m_write, bytes.constData(), bytes.size());
    const int err = errno;
    const QByteArray received = finish();
    EXPECT_TRUE(written) << osError(err).toStdString();
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
}

TEST(PosixIo, AFullDeviceFailsWithTheFullDiskText)
{
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const QByteArray bytes = pattern(5000);
    errno = 0;
    EXPECT_FALSE(writeAll(fd, bytes.constData(), bytes.size()));
    EXPECT_EQ(osError(errno), QStringLiteral("No space left on device"));
    errno = 0;
    EXPECT_FALSE(pwriteAll(fd, bytes.constData(), bytes.size(), 100));
    EXPECT_EQ(osError(errno), QStringLiteral("No space left on device"));
    ::close(fd);
}

TEST(PosixIo, APositionedWriteCutShortByTheFileSizeLimitNamesTheLimit)
{
    // The first write stops at the limit and moves some bytes; the next one is refused with EFBIG.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("T.DBF")));
    const QByteArray bytes = pattern(3000);
    const int answer = test::runWithFileSizeLimit(1500, [&] {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        errno = 0;
        const bool written = pwriteAll(fd, bytes.constData(), bytes.size(), 500);
        const int err = errno;
        struct stat st = {};
        ::fstat(fd, &st);
        QByteArray head(1000, '\0');
        const bool read = preadAll(fd, head.data(), head.size(), 500);
        ::close(fd);
        return !written && err == EFBIG && st.st_size == 1500 && read && head == bytes.left(1000);
    });
    EXPECT_EQ(answer, 0);
}

TEST(PosixIo, PositionedReadsTakeTheirRangeAndStopAtTheFilesEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("T.DBF"));
    const QByteArray bytes = pattern(10);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QByteArray got(4, '\0');
    EXPECT_TRUE(preadAll(fd, got.data(), got.size(), 6));
    EXPECT_EQ(got, bytes.mid(6));
    QByteArray past(8, '\0');
    errno = EINVAL;
    EXPECT_FALSE(preadAll(fd, past.data(), past.size(), 4));
    EXPECT_EQ(errno, 0); // the end of the file, no fault
    EXPECT_EQ(preadSome(fd, past.data(), past.size(), 4), 6);
    EXPECT_EQ(preadSome(fd, past.data(), past.size(), 10), 0);
    ::close(fd);
    EXPECT_FALSE(preadAll(fd, past.data(), 1, 0));
    EXPECT_EQ(errno, EBADF);
}

// The read fault of the tests: the nth read call from the set fails once with the cause set and the
// next one reads; every call of preadAll, preadSome and the whole-file reader's preadSome counts.
// A whole file whose read fails is no shorter file.
TEST(PosixIo, AReadSetToFailFailsOnceAndAWholeFileIsReadWholeOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("T.CDX"));
    const QByteArray bytes = pattern(200000); // four pieces of the whole-file reader
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(writeAll(fd, bytes.constData(), bytes.size()));
    QByteArray got(4, '\0');
    failReadOnce(2, EIO);
    EXPECT_TRUE(preadAll(fd, got.data(), got.size(), 0));
    EXPECT_FALSE(preadAll(fd, got.data(), got.size(), 0));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(preadSome(fd, got.data(), got.size(), 4), 4);
    EXPECT_EQ(got, bytes.mid(4, 4));
    EXPECT_EQ(readCalls(), 3);
    failReadOnce(1, EIO);
    EXPECT_LT(preadSome(fd, got.data(), got.size(), 0), 0);
    EXPECT_EQ(errno, EIO);
    ::close(fd);

    QByteArray whole;
    failReadOnce(0, 0);
    EXPECT_TRUE(readWholeFile(path, &whole));
    EXPECT_EQ(whole, bytes);
    const qint64 reads = readCalls();
    EXPECT_EQ(reads, 5); // four pieces and the end
    for (qint64 n = 1; n <= reads; ++n) {
        failReadOnce(n, EIO);
        whole = "earlier";
        EXPECT_FALSE(readWholeFile(path, &whole)) << n;
        EXPECT_EQ(errno, EIO);
        EXPECT_TRUE(whole.isEmpty()) << n;
    }
    failReadOnce(0, 0);
    EXPECT_FALSE(readWholeFile(path, &whole, 199999));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(readWholeFile(dir.filePath(QStringLiteral("YOK.CDX")), &whole));
    EXPECT_EQ(errno, ENOENT);
    // The causes in the readers' words.
    EXPECT_EQ(readFailureCause(EIO), QStringLiteral("disk okunamadı ya da yazılamadı (") + osError(EIO) + u')');
    EXPECT_EQ(readFailureCause(EACCES), QStringLiteral("bu dosyayı okuma izniniz yok (") + osError(EACCES) + u')');
    EXPECT_EQ(readFailureCause(0), QStringLiteral("dosya beklenenden kısa"));
    EXPECT_TRUE(readFailureCause(EBADMSG).startsWith(QStringLiteral("sistem hatası (")));
    EXPECT_EQ(writeFailureCause(EACCES), QStringLiteral("bu klasöre ya da dosyaya yazma izniniz yok (") + osError(EACCES) + u')');
}

TEST(PosixIo, AFolderSyncFailsWhereThereIsNoFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("MATNRC6.DBF"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct
    {
        QString folder;
        bool synced;
        int err;
    } cases[] = {
        {dir.path(), true, 0},
        {dir.filePath(QStringLiteral("YEDEK")), false, ENOENT}, // missing
        {file, false, ENOTDIR},                                // a file, not a folder
        {dir.filePath(QStringLiteral("YEDEK/ALT")), false, ENOENT},
    };
    for (const auto &c : cases) {
        errno = 0;
        EXPECT_EQ(syncFolder(c.folder), c.synced) << c.folder.toStdString();
        if (!c.synced) {
            EXPECT_EQ(errno, c.err) << c.folder.toStdString();
        }
    }
}

} // namespace
