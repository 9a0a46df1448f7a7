// Readers of the reference tables share them: two program instances opening the reference matrix
// editor at the same moment never refuse each other. A writer has a table alone: it waits for the
// readers and for another writer as the standard opener's append waits (silently for five seconds,
// then Retry/Cancel), and two writers never hold a table at once.
#include "refdb/rm_rules.h"

#include "child_process.h"
#include "platform/message_sink.h"
#include "problem/reference_tables.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <gtest/gtest.h>

#include <ctime>
#include <unistd.h>

using namespace vexo;
using vexo::test::RefDbRoot;

namespace {

qint64 nowUs()
{
    timespec ts = {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Children wait for one byte each on the pipe, so that they start together.
struct StartLine
{
    int fds[2] = {-1, -1};
    StartLine() { EXPECT_EQ(::pipe(fds), 0); }
    ~StartLine()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void waitForStart() const
    {
        char c;
        while (::read(fds[0], &c, 1) < 0) {
        }
    }
    void start(int children) const
    {
        for (int i = 0; i < children; ++i)
            EXPECT_EQ(::write(fds[1], "s", 1), 1);
    }
};

void writeReference(RefDbRoot &root)
{
    ASSERT_TRUE(root.writeDefinitions({{QStringLiteral("Kuru Madde"), QStringLiteral("KM"), QStringLiteral("%"), 2},
                                       {QStringLiteral("Ham Protein"), QStringLiteral("HP"), QStringLiteral("%"), 2}}));
    ASSERT_TRUE(root.writeMatrix({QStringLiteral("KM"), QStringLiteral("HP")}, 40));
}

} // namespace

// Ten rounds of two processes reading the editor's tables over and over at the same moment, as two
// program instances opening the reference matrix editor do.
TEST(ReferenceSharing, TwoInstancesOpeningTheEditorNeverRefuseEachOther)
{
    RefDbRoot root;
    writeReference(root);
    test::ScriptedMessages messages; // a refusal in a child would be a box there; the child then fails
    constexpr int kOpens = 40;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        StartLine line;
        int pids[2];
        for (int &pid : pids) {
            pid = test::startChild([&] {
                line.waitForStart();
                for (int i = 0; i < kOpens; ++i) {
                    const std::optional<RmDescriptions> descriptions = GETBMDATA();
                    const std::optional<RmTableData> table = readReferenceMatrix();
                    if (!descriptions || !table || table->rows.size() != 40 || !messages.shown().isEmpty())
                        return false;
                }
                return true;
            });
            ASSERT_GT(pid, 0);
        }
        line.start(2);
        for (const int pid : pids)
            EXPECT_EQ(test::waitChild(pid), 0) << "a reader was refused";
    }
}

// Two writers that want a table at the same moment: the second waits for the first, and never do both
// hold it at once.
TEST(ReferenceSharing, TwoWritersNeverHoldATableAtOnce)
{
    RefDbRoot root;
    writeReference(root);
    test::ScriptedMessages messages;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        StartLine line;
        int times[2];
        ASSERT_EQ(::pipe(times), 0);
        int pids[2];
        for (int &pid : pids) {
            pid = test::startChild([&] {
                line.waitForStart();
                if (!RMDATAFOPEN(TableUse::Write))
                    return false;
                const qint64 from = nowUs();
                ::usleep(300 * 1000);
                const qint64 until = nowUs();
                closeReferenceTables();
                const qint64 span[2] = {from, until};
                return ::write(times[1], span, sizeof span) == sizeof span;
            });
            ASSERT_GT(pid, 0);
        }
        line.start(2);
        for (const int pid : pids)
            EXPECT_EQ(test::waitChild(pid), 0) << "a writer was refused instead of waiting";
        ::close(times[1]);
        qint64 spans[4] = {};
        ASSERT_EQ(::read(times[0], spans, sizeof spans), ssize_t(sizeof spans));
        ::close(times[0]);
        const bool firstBefore = spans[1] <= spans[2];
        const bool secondBefore = spans[3] <= spans[0];
        EXPECT_TRUE(firstBefore || secondBefore) << "both writers held the matrix at once";
    }
}

// Within the standard wait: a reader beside a reader opens at once; a writer beside any holder, and a
// reader beside a writer, waits five seconds and then offers Retry and Cancel; Cancel refuses with
// the table's message.
TEST(ReferenceSharing, OnlyAWriterWaitsAndOnlyAWriterIsWaitedFor)
{
    RefDbRoot root;
    writeReference(root);
    const struct
    {
        const char *what;
        bool holderWrites;
        TableUse use;
        bool waits;
    } cases[] = {
        {"a reader beside a reader", false, TableUse::Read, false},
        {"a writer beside a reader", false, TableUse::Write, true},
        {"a writer beside a writer", true, TableUse::Write, true},
        {"a reader beside a writer", true, TableUse::Read, true},
    };
    for (const auto &c : cases) {
        for (const bool matrix : {true, false}) {
            const QString file = matrix ? kReferenceMatrixFile : kNutrientDefinitionFile;
            SCOPED_TRACE(std::string(c.what) + ", " + file.toStdString());
            test::ScriptedMessages messages;
            test::ManualClock clock;
            DbfTable holder(root.path(file), !c.holderWrites, false);
            ASSERT_TRUE(holder.isOpen());
            const bool opened = matrix ? RMDATAFOPEN(c.use) : BMDATAFOPEN(c.use);
            EXPECT_EQ(opened, !c.waits);
            if (!c.waits) {
                EXPECT_EQ(clock.sleeps(), 0);
                EXPECT_TRUE(messages.shown().isEmpty());
            } else {
                EXPECT_EQ(clock.sleeps(), DBSERVERR::kTimeoutMs / DBSERVERR::kPauseMs + 1);
                ASSERT_EQ(messages.shown().size(), 2);
                EXPECT_EQ(messages.shown()[0].caption, file);
                EXPECT_TRUE(messages.shown()[0].text.startsWith(
                    QStringLiteral("Dosya Açma:\r\n\r\nHata: Dosya başka bir işlem tarafından kullanılıyor")))
                    << messages.shown()[0].text.toStdString();
                EXPECT_EQ(messages.shown()[0].buttons(), unsigned(MB_RETRYCANCEL));
                EXPECT_TRUE(messages.shown()[1].text.startsWith(
                    file + QStringLiteral(" veri dosyası açılamadı! : Dosya başka bir işlem tarafından kullanılıyor")))
                    << messages.shown()[1].text.toStdString();
            }
            closeReferenceTables();
        }
    }
}
