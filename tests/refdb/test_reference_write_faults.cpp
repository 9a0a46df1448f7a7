// Every write of a reference job failing once in turn (EIO, then ENOSPC): the matrix editor's save,
// the matrix rebuild after the nutrient definitions changed, a backup and a restore. After each run
// the files the job replaces are either byte for byte as they were, with a message naming a file and
// the cause, or byte for byte what an undisturbed run leaves.
#include "refdb/matrix_rebuild.h"
#include "refdb/nutrient_rows.h"
#include "refdb/reference_backup.h"
#include "refdb/rm_rules.h"
#include "platform/dbf_table.h"
#include "problem/reference_tables.h"
#include "refdb_root.h"
#include "scripted_messages.h"
#include "write_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vexo;
using vexo::test::RefDbRoot;

namespace {

using Files = QList<std::optional<QByteArray>>;

Files bytesOf(const QStringList &paths)
{
    Files out;
    for (const QString &p : paths) {
        QFile f(p);
        out << (f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt);
    }
    return out;
}

void putBack(const QStringList &paths, const Files &files)
{
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QFile::remove(paths[i]);
        if (!files[i])
            continue;
        QFile f(paths[i]);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(*files[i]), files[i]->size());
    }
}

// Runs the job undisturbed and then with each of its writes failing; `paths` are the files it
// replaces, `named` the file names one of which a failure message must give. Answers the writes.
qint64 checkJob(const QStringList &paths, const QStringList &named, const std::function<void()> &prepare,
                const std::function<bool(test::ScriptedMessages &)> &job)
{
    const Files before = bytesOf(paths);
    bool succeeded = false;
    QStringList shown;
    auto start = [&] {
        putBack(paths, before);
        referenceTables().ABMDESC.clear();
        prepare();
    };
    auto run = [&] {
        test::ScriptedMessages messages;
        succeeded = job(messages);
        shown.clear();
        for (const MessageRequest &m : messages.shown())
            shown << m.text;
    };
    const qint64 writes = test::writesOf(start, run);
    EXPECT_TRUE(succeeded) << shown.join(u'\n').toStdString();
    const Files after = bytesOf(paths);
    EXPECT_NE(after, before);
    test::eachWriteFailing(writes, start, run, [&](const test::WriteFault &fault) {
        SCOPED_TRACE(fault.trace());
        if (succeeded) {
            EXPECT_EQ(bytesOf(paths), after) << "a job that says it succeeded leaves what an undisturbed one does";
            return;
        }
        EXPECT_EQ(bytesOf(paths), before) << "a job that failed leaves every file as it was";
        const bool told = std::any_of(named.begin(), named.end(), [&](const QString &file) {
            return test::toldWithCause(shown, file, fault.error);
        });
        EXPECT_TRUE(told) << "no message names the file and " << test::causeWords(fault.error).toStdString() << ":\n"
                          << shown.join(u'\n').toStdString();
    });
    putBack(paths, before);
    return writes;
}

} // namespace

TEST(ReferenceWriteFaults, TheMatrixEditorsSaveFailsOnAnyFailedWriteAndLeavesTheMatrixAsItWas)
{
    RefDbRoot root;
    ASSERT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham Protein", "HP", "%", 2}}));
    ASSERT_TRUE(root.writeMatrix({"KM", "HP"}, 4));
    std::unique_ptr<ReferenceMatrixRows> rows;
    const qint64 writes = checkJob(
        {root.path(kReferenceMatrixFile)}, {kReferenceMatrixFile},
        [&] {
            auto t = readReferenceMatrix();
            auto d = GETBMDATA();
            ASSERT_TRUE(t && d);
            rows = std::make_unique<ReferenceMatrixRows>(nullptr, *t, *d);
            // A row edited in the middle, and one more at the end.
            rows->server()->GOTO(2);
            rows->server()->FIELDPUT(2, QStringLiteral("Çavdar"));
            ASSERT_TRUE(rows->YM_EKLE());
            rows->server()->FIELDPUT(2, QStringLiteral("Yulaf"));
            rows->changed = true;
        },
        [&](test::ScriptedMessages &) { return rows->RMATRIXKAYDI(); });
    EXPECT_GT(writes, 5);
    std::printf("matrix editor save: %lld writes\n", static_cast<long long>(writes));
}

TEST(ReferenceWriteFaults, TheRebuildFailsOnAnyFailedWriteAndLeavesTheTablesAsTheyWere)
{
    RefDbRoot root;
    ASSERT_TRUE(root.writeMatrix({"KM", "HP"}, 3));
    ASSERT_TRUE(root.writeDefinitions({{"Ham protein", "HP", "%", 2}, {"Kuru Madde", "KM", "%", 4}, {"Yeni", "YENI", "mg", 1}}));
    const QStringList paths = {root.path(kReferenceMatrixFile), root.path(kNutrientDefinitionFile)};
    const qint64 writes = checkJob(paths, {kReferenceMatrixFile, kNutrientDefinitionFile, QStringLiteral("NEWMAT.DBF")},
                                   [] {}, [](test::ScriptedMessages &) { return rebuildReferenceMatrixFromDefinitions(nullptr); });
    EXPECT_GT(writes, 5);
    std::printf("rebuild: %lld writes\n", static_cast<long long>(writes));
}

TEST(ReferenceWriteFaults, BackupAndRestoreFailOnAnyFailedWriteAndLeaveThePairAsItWas)
{
    RefDbRoot root;
    ASSERT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham Protein", "HP", "%", 2}}));
    ASSERT_TRUE(root.writeMatrix({"KM", "HP"}, 4));
    const QString backup = root.path(QStringLiteral("Yedek"));
    ASSERT_TRUE(QDir().mkpath(backup));
    // An older backup in the folder: a backup replaces it, a restore puts it back.
    {
        RefDbRoot older;
        ASSERT_TRUE(older.writeDefinitions({{"Kuru Madde", "KM", "%", 4}}));
        ASSERT_TRUE(older.writeMatrix({"KM"}, 2));
        for (const QString &name : referenceFileSet())
            ASSERT_TRUE(QFile::copy(older.path(name), backup + u'/' + name));
    }
    appGlobals().CVERIKOK = root.path(QStringLiteral("."));
    QStringList live, saved;
    for (const QString &name : referenceFileSet()) {
        live << root.path(name);
        saved << backup + u'/' + name;
    }
    const qint64 backupWrites = checkJob(saved, referenceFileSet(), [] {}, [&](test::ScriptedMessages &) {
        return backupReferenceDatabase(nullptr, backup);
    });
    const qint64 restoreWrites = checkJob(live, referenceFileSet(), [] {}, [&](test::ScriptedMessages &messages) {
        messages.answer(MessageAnswer::Yes);
        return restoreReferenceDatabase(nullptr, backup + u'/');
    });
    EXPECT_GT(backupWrites, 1);
    EXPECT_GT(restoreWrites, 1);
    std::printf("backup: %lld writes, restore: %lld writes\n", static_cast<long long>(backupWrites),
                static_cast<long long>(restoreWrites));
}

TEST(ReferenceWriteFaults, TheDefinitionsSaveFailsOnAnyFailedWriteAndLeavesTheDefinitionsAsTheyWere)
{
    RefDbRoot root;
    ASSERT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham Protein", "HP", "%", 2}, {"Kalsiyum", "CA", "%", 3}}));
    ASSERT_TRUE(root.writeMatrix({"KM", "HP", "CA"}, 3));
    std::unique_ptr<NutrientDefinitionRows> rows;
    const qint64 writes = checkJob(
        {root.path(kNutrientDefinitionFile)}, {kNutrientDefinitionFile},
        [&] {
            rows = std::make_unique<NutrientDefinitionRows>(NutrientDefinitionRows::loadDefinitions());
            // A name changed: the columns stay, so only the definitions are written.
            rows->server().GOTO(2);
            rows->server().FIELDPUT(2, QStringLiteral("Ham protein, sindirilebilir"));
            rows->BMCHANGE = true;
        },
        [&](test::ScriptedMessages &) { return rows->KAYDET(); });
    EXPECT_GT(writes, 3);
    std::printf("definitions save: %lld writes\n", static_cast<long long>(writes));
}
