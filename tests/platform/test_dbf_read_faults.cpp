// Reads that fail once, as a USB stick or a network share refuses one read and answers the next. Every
// job on tables is run undisturbed to count its reads, then once with each of them failing: the job
// answers exactly as undisturbed, or refuses with words naming the file and the cause and leaves every
// file as it was. A read that failed never makes a table look smaller: a move that could not read is
// no end, and the table keeps the failure (readError) until it is opened again.
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/posix_io.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "file_bytes.h"
#include "read_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>

using namespace vexo;

namespace {

DbfStructure structure()
{
    return {{QStringLiteral("AD"), u'C', 10, 0},
            {QStringLiteral("KOD"), u'N', 5, 0},
            {QStringLiteral("FIYAT"), u'N', 8, 2}};
}

// What a job did: what it read or made, or the words it refused with.
struct Outcome
{
    bool refused = false;
    QString words;
    QStringList seen;
};

Outcome refusal(const DbfTable &t)
{
    return {true, t.status() ? t.status()->text() : QStringLiteral("(no words)"), {}};
}

// A save as the program's saves go: the copy begun, `change` made in it, the copy put in place, or
// dropped when a step refuses.
Outcome save(DbfTable &t, const std::function<bool()> &change)
{
    if (!t.beginReplacement())
        return refusal(t);
    if (!change() || !t.finishReplacement()) {
        const Outcome o = refusal(t);
        t.abandonReplacement();
        return o;
    }
    return {};
}

// The records as the table shows them: number, name and deletion mark.
QString recordText(DbfTable &t)
{
    return QStringLiteral("%1:%2%3")
        .arg(t.recNo())
        .arg(t.fieldGet(QStringLiteral("AD")).toString().trimmed(), t.deleted() ? QStringLiteral("*") : QString());
}

class ReadFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DbfTable::setDeleted(false);
        folder = dir.path();
        table = dir.filePath(QStringLiteral("T.DBF"));
        other = dir.filePath(QStringLiteral("S.DBF"));
        index = dir.filePath(QStringLiteral("T.CDX"));
        // Five records, the third deleted; another table of the same fields for the copies.
        ASSERT_TRUE(DbfFileSpec(table).create(structure()));
        {
            DbfTable t(table, false, false);
            for (const char *name : {"ARPA", "BUGDAY", "CAVDAR", "DARI", "ELMA"}) {
                ASSERT_TRUE(t.append());
                ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QString::fromLatin1(name)));
                ASSERT_TRUE(t.fieldPut(QStringLiteral("KOD"), double(t.recNo())));
            }
            ASSERT_TRUE(t.goTo(3));
            ASSERT_TRUE(t.deleteRecord());
            ASSERT_TRUE(t.createIndex(index, QStringLiteral("ADIDX"), QStringLiteral("AD"), true));
            ASSERT_TRUE(t.commit());
        }
        ASSERT_TRUE(DbfFileSpec(other).create(structure()));
        {
            DbfTable t(other, false, false);
            for (const char *name : {"KEPEK", "MISIR"}) {
                ASSERT_TRUE(t.append());
                ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QString::fromLatin1(name)));
            }
        }
        start = test::folderFiles(folder);
    }
    void TearDown() override
    {
        failReadOnce(0, 0);
        DbfTable::setDeleted(false);
    }

    // Puts the folder back as SetUp left it.
    void restore()
    {
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!start.contains(name))
                QFile::remove(QDir(folder).filePath(name));
        for (auto it = start.cbegin(); it != start.cend(); ++it)
            ASSERT_TRUE(test::writeFileBytes(QDir(folder).filePath(it.key()), it.value()));
    }

    // Runs `job` undisturbed and then with each of its reads failing once, and judges every run: the
    // same outcome and files as undisturbed, or refused with words naming one of `named` and the
    // read's cause, every file as it was (but those `changedByRefusal` a refusal may leave, which the
    // job judges itself).
    void sweep(const char *what, const QStringList &named, const std::function<Outcome()> &job,
               const QStringList &changedByRefusal = {})
    {
        SCOPED_TRACE(what);
        Outcome outcome;
        const auto run = [&] { outcome = job(); };
        const qint64 reads = test::readsOf([&] { restore(); }, run);
        const Outcome undisturbed = outcome;
        const QMap<QString, QByteArray> after = test::folderFiles(folder);
        ASSERT_FALSE(undisturbed.refused) << undisturbed.words.toStdString();
        ASSERT_GT(reads, 0);
        qint64 refusals = 0;
        test::eachReadFailing(reads, [&] { restore(); }, run, [&](qint64 read) {
            SCOPED_TRACE(test::readTrace(read));
            if (!outcome.refused) {
                EXPECT_EQ(outcome.seen, undisturbed.seen);
                EXPECT_EQ(test::folderFiles(folder), after);
                return;
            }
            ++refusals;
            EXPECT_TRUE(std::any_of(named.begin(), named.end(), [&](const QString &file) {
                return test::toldWithReadCause({outcome.words}, file);
            })) << outcome.words.toStdString();
            QMap<QString, QByteArray> now = test::folderFiles(folder);
            QMap<QString, QByteArray> before = start;
            for (const QString &name : changedByRefusal) {
                now.remove(name);
                before.remove(name);
            }
            EXPECT_EQ(now, before);
        });
        EXPECT_GT(refusals, 0) << "no read of the job was refused";
    }

    QTemporaryDir dir;
    QString folder, table, other, index;
    QMap<QString, QByteArray> start;
};

// A reader's roads over a table: every move, in record order and in the index's, deleted records
// shown and hidden, the count and what the file holds.
TEST_F(ReadFaults, EveryReadOfATableIsHeldOrTheReadIsWhole)
{
    for (const bool hide : {false, true}) {
        const char *what = hide ? "walking, deleted records hidden" : "walking, deleted records shown";
        sweep(what, {QStringLiteral("T.DBF")}, [&] {
            DbfTable::setDeleted(hide);
            DbfTable t(table, true, true);
            if (t.status())
                return refusal(t);
            Outcome o;
            if (!t.forEachRecord([&] {
                    o.seen << recordText(t);
                    return true;
                }))
                return refusal(t);
            return o;
        });
    }
    DbfTable::setDeleted(false);
    sweep("walking backwards with the moves", {QStringLiteral("T.DBF")}, [&] {
        DbfTable t(table, true, true);
        if (t.status())
            return refusal(t);
        Outcome o;
        bool more = t.goBottom();
        for (; more && !t.eof() && !t.bof(); more = t.skip(-1))
            o.seen << recordText(t);
        if (!more) {
            EXPECT_FALSE(t.eof()) << "a move that could not read is no end";
            EXPECT_TRUE(t.readError());
            return refusal(t);
        }
        return o;
    });
    sweep("going to each record, the count and the records the file holds", {QStringLiteral("T.DBF")}, [&] {
        DbfTable t(table, false, true);
        if (t.status())
            return refusal(t);
        Outcome o;
        const quint32 count = t.lastRec();
        for (quint32 r = 1; r <= count; ++r) {
            if (!t.goTo(r)) {
                EXPECT_FALSE(t.eof());
                EXPECT_EQ(t.recNo(), r) << "the move stands on the record it could not read";
                EXPECT_TRUE(t.fieldGet(QStringLiteral("AD")).toString().trimmed().isEmpty());
                return refusal(t);
            }
            o.seen << recordText(t);
        }
        o.seen << QString::number(t.recordsInFile());
        if (t.readError())
            return refusal(t);
        return o;
    });
    sweep("the index taken up, sought and walked", {QStringLiteral("T.DBF"), QStringLiteral("T.CDX")}, [&] {
        DbfTable t(table, false, false);
        if (t.status())
            return refusal(t);
        Outcome o;
        if (!t.setIndex(index) || !t.setOrder(1))
            return refusal(t);
        if (!t.seek(QStringLiteral("DA")) && t.status())
            return refusal(t);
        o.seen << recordText(t);
        if (!t.forEachRecord([&] {
                o.seen << recordText(t);
                return true;
            }))
            return refusal(t);
        return o;
    });
    sweep("the digest a save compares with", {QStringLiteral("T.DBF")}, [&] {
        DbfTable t(table, true, true);
        if (t.status())
            return refusal(t);
        const QByteArray digest = t.contentDigest();
        if (digest.isEmpty())
            return refusal(t);
        return Outcome{false, {}, {QString::fromLatin1(digest.toHex())}};
    });
}

// The jobs that write what they read: none of them writes a part of what a read could not take.
TEST_F(ReadFaults, NoJobWritesWhatAFailedReadLeftOut)
{
    sweep("packing", {QStringLiteral("T.DBF")}, [&] {
        DbfTable t(table, false, false);
        if (t.status() || !t.pack())
            return refusal(t);
        return Outcome{};
    });
    // The rebuild's road: the target is a temporary of its own, dropped when the append refuses; the
    // part it took is held by the target, whose commit refuses.
    sweep("appending a table to another", {QStringLiteral("T.DBF"), QStringLiteral("S.DBF")}, [&] {
        DbfTable source(table, true, true);
        DbfTable target(other, false, false);
        if (source.status() || target.status())
            return refusal(source.status() ? source : target);
        if (!target.appendDb(source)) {
            EXPECT_FALSE(target.commit());
            return refusal(target);
        }
        Outcome o;
        o.seen << QString::number(target.lastRec());
        return o;
    }, {QStringLiteral("S.DBF")});
    // A loader that walks without asking, then a save: the save never takes the place of the file
    // when the walk could not read it whole.
    sweep("a walk whose answer nobody asks, then a save", {QStringLiteral("T.DBF")}, [&] {
        DbfTable t(table, false, false);
        if (t.status())
            return refusal(t);
        (void)t.forEachRecord([] { return true; });
        return save(t, [&] { return t.goTo(2) && t.fieldPut(QStringLiteral("AD"), QStringLiteral("YULAF")); });
    });
    sweep("a walk whose answer nobody asks, then a change in place", {QStringLiteral("T.DBF")}, [&] {
        DbfTable t(table, false, false);
        if (t.status())
            return refusal(t);
        (void)t.forEachRecord([] { return true; });
        if (!t.goTo(4) || !t.fieldPut(QStringLiteral("AD"), QStringLiteral("YULAF")) || !t.commit())
            return refusal(t);
        return Outcome{};
    });
    // An older layout's conversion: another table copied into the save's copy.
    sweep("a copy filled from another table", {QStringLiteral("T.DBF"), QStringLiteral("S.DBF")}, [&] {
        DbfTable source(other, false, false);
        DbfTable t(table, false, false);
        if (source.status() || t.status())
            return refusal(source.status() ? source : t);
        return save(t, [&] { return t.fillCopyFrom(source); });
    });
    // A change of the file's mode (another program, a sync client) makes the save compare the bytes.
    sweep("a save of a file whose mode changed since it was opened", {QStringLiteral("T.DBF")}, [&] {
        DbfTable t(table, false, false);
        if (t.status())
            return refusal(t);
        ::chmod(QFile::encodeName(table).constData(), 0640);
        return save(t, [&] { return t.fieldPut(QStringLiteral("AD"), QStringLiteral("YULAF")); });
    });
    sweep("a copy of the file", {QStringLiteral("T.DBF")}, [&] {
        FileSpec spec(table);
        if (!spec.copy(dir.filePath(QStringLiteral("K.DBF"))))
            return Outcome{true, spec.status() ? spec.status()->text() : QString(), {}};
        return Outcome{};
    });
}

// A loop that ignores what the moves answer still ends, at the table's real end: it meets the record
// that could not be read (blank) and goes on past it, so it neither stops early nor spins there.
TEST_F(ReadFaults, ALoopThatAsksNothingNeitherEndsEarlyNorSpins)
{
    QStringList undisturbed;
    const auto careless = [&](QStringList *numbers, QStringList *names) {
        DbfTable t(table, false, true);
        if (t.status())
            return false;
        for (int guard = 0; !t.eof() && guard < 50; ++guard) {
            *numbers << QString::number(t.recNo());
            *names << t.fieldGet(QStringLiteral("AD")).toString().trimmed();
            if (!t.skip()) {
                EXPECT_FALSE(t.eof()) << "a move that could not read is no end";
            }
        }
        EXPECT_TRUE(t.eof());
        const bool whole = !t.readError();
        EXPECT_EQ(t.commit(), whole) << "a table that could not be read whole is not committed";
        return whole;
    };
    QStringList numbers;
    QStringList names;
    const qint64 reads = test::readsOf([&] { numbers.clear(), names.clear(); }, [&] { careless(&numbers, &names); });
    const QStringList allNumbers = numbers;
    const QStringList allNames = names;
    ASSERT_EQ(allNumbers, QStringList({"1", "2", "3", "4", "5"}));
    bool whole = true;
    test::eachReadFailing(reads, [&] { numbers.clear(), names.clear(); }, [&] { whole = careless(&numbers, &names); },
                          [&](qint64 read) {
                              SCOPED_TRACE(test::readTrace(read));
                              if (numbers.isEmpty())
                                  return; // the open refused
                              EXPECT_EQ(numbers, allNumbers) << "every record met once, in order";
                              EXPECT_EQ(names == allNames, whole);
                          });
}

// What a table holds after a read failed: the moves go on, but nothing is written and nothing saved
// until the table is opened again.
TEST_F(ReadFaults, ATableThatFailedToReadWritesNothingUntilOpenedAgain)
{
    const QByteArray before = test::readBytes(table);
    DbfTable t(table, false, false);
    ASSERT_FALSE(t.status());
    failReadOnce(1, EIO);
    EXPECT_FALSE(t.goTo(2));
    failReadOnce(0, 0);
    ASSERT_TRUE(t.readError());
    EXPECT_EQ(t.readError()->code, DbfErrorCode::Read);
    EXPECT_EQ(t.readError()->errorNumber, EIO);
    EXPECT_EQ(t.readError()->text(), QStringLiteral("Dosya okunamadı: T.DBF, kayıt 2: disk okunamadı ya da yazılamadı (")
                                         + osError(EIO) + u')');
    EXPECT_EQ(t.recNo(), 2u);
    EXPECT_FALSE(t.eof());
    EXPECT_FALSE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("YULAF"))) << "the record's bytes are unknown";
    EXPECT_FALSE(t.deleteRecord());
    // The next moves read, and the failure stays.
    EXPECT_TRUE(t.skip());
    EXPECT_EQ(recordText(t), QStringLiteral("3:CAVDAR*"));
    EXPECT_TRUE(t.goTo(1));
    EXPECT_FALSE(t.status());
    EXPECT_FALSE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("YULAF")));
    EXPECT_FALSE(t.append());
    EXPECT_FALSE(t.recall());
    EXPECT_FALSE(t.pack());
    EXPECT_FALSE(t.commit());
    EXPECT_FALSE(t.beginReplacement());
    EXPECT_FALSE(t.forEachRecord([] { return true; })) << "the walk is whole, the table's reads were not";
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->text(), t.readError()->text());
    t.close();
    EXPECT_EQ(test::readBytes(table), before);
    ASSERT_TRUE(t.open(table, false, false));
    EXPECT_FALSE(t.readError());
    ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("YULAF")));
    EXPECT_TRUE(t.commit());
}

// The walk: every record once in the table's order, deleted ones as the switch says; a visit may stop
// it, which is no failure.
TEST_F(ReadFaults, TheWalkFollowsTheOrderAndTheDeletedSwitchAndStopsWhereAsked)
{
    const auto walk = [&](DbfTable &t, int stopAfter = 99) {
        QStringList seen;
        EXPECT_TRUE(t.forEachRecord([&] {
            seen << recordText(t);
            return seen.size() < stopAfter;
        }));
        EXPECT_FALSE(t.status());
        return seen;
    };
    DbfTable t(table, false, false);
    EXPECT_EQ(walk(t), QStringList({"1:ARPA", "2:BUGDAY", "3:CAVDAR*", "4:DARI", "5:ELMA"}));
    EXPECT_EQ(walk(t, 2), QStringList({"1:ARPA", "2:BUGDAY"}));
    EXPECT_EQ(t.recNo(), 2u);
    DbfTable::setDeleted(true);
    EXPECT_EQ(walk(t), QStringList({"1:ARPA", "2:BUGDAY", "4:DARI", "5:ELMA"}));
    ASSERT_TRUE(t.goTo(1));
    ASSERT_TRUE(t.fieldPut(QStringLiteral("AD"), QStringLiteral("ZEYTIN")));
    ASSERT_TRUE(t.setIndex(index));
    ASSERT_TRUE(t.setOrder(1));
    EXPECT_EQ(walk(t), QStringList({"2:BUGDAY", "4:DARI", "5:ELMA", "1:ZEYTIN"}));
    t.close();
    DbfTable empty(other, false, false);
    ASSERT_TRUE(empty.goTo(1));
    ASSERT_TRUE(empty.deleteRecord());
    ASSERT_TRUE(empty.goTo(2));
    ASSERT_TRUE(empty.deleteRecord());
    EXPECT_EQ(walk(empty), QStringList());
    EXPECT_TRUE(empty.eof());
}

} // namespace
