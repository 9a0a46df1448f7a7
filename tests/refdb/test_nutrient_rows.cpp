/*
 * Tests the nutrient definitions editor, NutrientDefinitionRows, over its row server. Each test
 * builds its own data root with five definitions and a matrix whose nutrient columns follow them.
 * ScriptedMessages takes the answers queued before a call and records every box shown. The editing
 * tests check the rows' shape, the current record, the three flags and the messages after each
 * operation. The saving tests check the definitions table and the rebuilt matrix after a save that
 * fails at a chosen rebuild step, runs out of disk, is killed in a child process, or meets a
 * definitions table another program has changed.
 */
#include "refdb/nutrient_rows.h"

#include "child_process.h"
#include "killing_transfer.h"
#include "problem/app_globals.h"
#include "problem/reference_tables.h"
#include "refdb/file_pair_replace.h"
#include "refdb/matrix_rebuild.h"
#include "refdb/reference_backup.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace vexo;
using vexo::test::Definition;
using vexo::test::RefDbRoot;

namespace {

// Rows as "NUM:ABRRE" texts, which show both the order and the numbering.
QStringList shape(BARRAYSERVER &s)
{
    // Rows run from 1 to LASTREC; column 1 is NUM and column 3 is ABRRE. A blank row shows as its
    // number with an empty abbreviation, such as "6:" after an add.
    QStringList out;
    for (int r = 1; r <= s.LASTREC(); ++r)
        out.append(QStringLiteral("%1:%2").arg(s.valueAt(r, 1).toInt()).arg(s.textAt(r, 3).trimmed()));
    return out;
}

// Name, abbreviation, unit and decimals, in the same order as the five nutrient columns that
// Editor writes into the matrix. ME's 0 decimals is the case the dialog test opens as an empty
// field.
QList<Definition> fiveDefinitions()
{
    return {{"Kuru Madde", "KM", "%", 4}, {"Ham protein", "HP", "%", 2}, {"Kalsiyum", "CA", "%", 3},
            {"Fosfor", "P", "%", 3}, {"Enerji", "ME", "kcal", 0}};
}

// Writes both tables into a fresh root, then loads the rows from them. root is declared first, so
// it is destroyed last, after messages and rows.
struct Editor
{
    explicit Editor(const QList<Definition> &defs)
    {
        EXPECT_TRUE(root.writeDefinitions(defs));
        EXPECT_TRUE(root.writeMatrix({"KM", "HP", "CA", "P", "ME"}, 4));
        // loadDefinitions reads the definitions table that was just written, so it must come after
        // both writes.
        rows = std::make_unique<NutrientDefinitionRows>(NutrientDefinitionRows::loadDefinitions());
    }
    BARRAYSERVER &s() { return rows->server(); }
    QString flags() const
    {
        // One letter per flag, '-' where it is clear: "BA-" means BMCHANGE and ALAN3DEG are set
        // and LBOSKAY is clear.
        return QStringLiteral("%1%2%3").arg(rows->BMCHANGE ? "B" : "-", rows->ALAN3DEG ? "A" : "-",
                                            rows->LBOSKAY ? "L" : "-");
    }

    RefDbRoot root;
    test::ScriptedMessages messages;
    std::unique_ptr<NutrientDefinitionRows> rows;
};

} // namespace

// Even with no definitions table, one row is loaded: dry matter KM with NUM 1. Its decimals cell
// is compared untrimmed, so it must read exactly "4".
TEST(NutrientRows, MissingTableStartsWithDryMatter)
{
    RefDbRoot root;
    test::ScriptedMessages messages;
    auto server = NutrientDefinitionRows::loadDefinitions();
    ASSERT_TRUE(server);
    ASSERT_EQ(server->LASTREC(), 1);
    const QStringList got = {server->textAt(1, 2).trimmed(), server->textAt(1, 3).trimmed(),
                             server->textAt(1, 4).trimmed(), server->textAt(1, 5)};
    EXPECT_EQ(got, QStringList({"Kuru Madde", "KM", "%", "4"}));
    EXPECT_EQ(server->valueAt(1, 1).toInt(), 1);
}

// Every operation with its rows, current row, flags and messages afterwards.
TEST(NutrientRows, OperationsTable)
{
    // current is the record selected before run. answers are queued in order. after is the
    // expected record, clamped to LASTREC when checked. messages are the texts of the boxes in the
    // order they were shown.
    struct Case
    {
        const char *what;
        int current;
        std::function<void(NutrientDefinitionRows &)> run;
        QList<MessageAnswer> answers;
        QStringList rows;
        int after;
        QString flags;
        QStringList messages;
    };
    const QStringList five = {"1:KM", "2:HP", "3:CA", "4:P", "5:ME"};
    auto add = [](NutrientDefinitionRows &r) { r.PBEKLE(); };
    // The source row is picked with BMSSEC and dropped on the target with BMSKAYDIR. In the
    // expected shapes a row moved down lands just above the target (HP from 2 to 5 ends at 4),
    // while a row moved up takes the target's place (ME from 5 to 2 ends at 2), and the numbers
    // are renumbered in both cases.
    auto move = [](int from, int to) {
        return [=](NutrientDefinitionRows &r) {
            r.server().GOTO(from);
            r.BMSSEC();
            r.server().GOTO(to);
            r.BMSKAYDIR();
        };
    };
    // A second add while a blank row exists shows kAddFailed and leaves one blank row. Deleting a
    // defined row asks two questions, and a No to the second keeps every row and clears the flags.
    // Deleting a blank row asks only the first question. Moving KM shows the reserved message and
    // changes nothing.
    const QList<Case> cases = {
        {"add", 2, add, {}, five + QStringList{"6:"}, 6, "--L", {}},
        {"add twice", 2, [&](NutrientDefinitionRows &r) { r.PBEKLE(); r.server().GOTO(1); r.PBEKLE(); },
         {}, five + QStringList{"6:"}, 6, "--L", {kAddFailed}},
        {"insert on 3", 3, [](NutrientDefinitionRows &r) { r.INSBLNKREC(); }, {},
         {"1:KM", "2:HP", "3:", "4:CA", "5:P", "6:ME"}, 3, "--L", {}},
        {"delete defined", 3, [](NutrientDefinitionRows &r) { r.BMDELETE(); },
         {MessageAnswer::Yes, MessageAnswer::Yes}, {"1:KM", "2:HP", "3:P", "4:ME"}, 3, "BA-",
         {kDeleteQuestion, kDeleteColumnQuestion}},
        {"delete last", 5, [](NutrientDefinitionRows &r) { r.BMDELETE(); },
         {MessageAnswer::Yes, MessageAnswer::Yes}, {"1:KM", "2:HP", "3:CA", "4:P"}, 4, "BA-",
         {kDeleteQuestion, kDeleteColumnQuestion}},
        {"delete defined, No to the second", 3, [](NutrientDefinitionRows &r) { r.BMDELETE(); },
         {MessageAnswer::Yes, MessageAnswer::No}, five, 3, "---", {kDeleteQuestion, kDeleteColumnQuestion}},
        {"delete blank", 2, [](NutrientDefinitionRows &r) { r.INSBLNKREC(); r.BMDELETE(); },
         {MessageAnswer::Yes}, five, 2, "--L", {kDeleteQuestion}},
        {"move 2 to 5", 1, move(2, 5), {}, {"1:KM", "2:CA", "3:P", "4:HP", "5:ME"}, 4, "BAL", {}},
        {"move 5 to 2", 1, move(5, 2), {}, {"1:KM", "2:ME", "3:HP", "4:CA", "5:P"}, 2, "BAL", {}},
        {"move onto itself", 1, move(3, 3), {}, five, 3, "---", {}},
        {"reserved KM", 1, move(1, 4), {}, five, 4, "---", {QStringLiteral("KM") + kReservedSuffix}},
        {"blank rows dropped", 1, [](NutrientDefinitionRows &r) {
             // BOSKAYSIL drops the blank row inserted at 2 without renumbering the rows after it,
             // so the expected shape skips 2 and LBOSKAY ends clear.
             r.server().GOTO(2); r.INSBLNKREC(); r.BOSKAYSIL(); },
         {}, {"1:KM", "3:HP", "4:CA", "5:P", "6:ME"}, 2, "---", {}},
    };
    // Each case gets a fresh Editor, so no case sees another's rows, flags or queued answers.
    for (const Case &c : cases) {
        Editor e(fiveDefinitions());
        for (MessageAnswer a : c.answers)
            e.messages.answer(a);
        e.s().GOTO(c.current);
        c.run(*e.rows);
        EXPECT_EQ(shape(e.s()), c.rows) << c.what;
        EXPECT_EQ(e.s().RECNO(), std::min(c.after, e.s().LASTREC())) << c.what;
        EXPECT_EQ(e.flags(), c.flags) << c.what;
        QStringList shown;
        for (const MessageRequest &m : e.messages.shown()) {
            shown.append(m.text);
            EXPECT_EQ(m.caption, QStringLiteral("Uyarı...")) << c.what;
        }
        EXPECT_EQ(shown, c.messages) << c.what;
        // Zero pending answers means each queued answer was taken by a question, so no case queues
        // more answers than it asks for.
        EXPECT_EQ(e.messages.pendingAnswers(), 0) << c.what;
        EXPECT_FALSE(e.rows->kaydirEnabled) << c.what;
    }
}

TEST(NutrientRows, RefusedInsertKeepsEveryRow)
{
    Editor e(fiveDefinitions());
    // An append gate that returns false makes the server refuse the new record, so the insert must
    // show kInsertFailed and leave all five rows as they were.
    e.s().setAppendGate([] { return false; });
    e.s().GOTO(3);
    e.rows->INSBLNKREC();
    EXPECT_EQ(shape(e.s()), QStringList({"1:KM", "2:HP", "3:CA", "4:P", "5:ME"}));
    ASSERT_EQ(e.messages.shown().size(), 1);
    EXPECT_EQ(e.messages.shown()[0].text, kInsertFailed);
}

TEST(NutrientRows, DialogValuesAndTheirWritingBack)
{
    Editor e(fiveDefinitions());
    e.s().GOTO(5); // 0 decimals opens an empty field
    // The decimals field is five characters wide and right-aligned, as "    2" below shows for
    // HP's two decimals.
    EXPECT_EQ(e.rows->dialogValues(), QStringList({QStringLiteral("Enerji").leftJustified(30), QStringLiteral("ME").leftJustified(15),
                                                   QStringLiteral("kcal").leftJustified(11), QString(5, u' ')}));
    e.s().GOTO(2);
    EXPECT_EQ(e.rows->dialogValues()[3], QStringLiteral("    2"));

    e.rows->PBEKLE();
    const int blank = e.s().RECNO();
    EXPECT_EQ(e.rows->dialogValues(), QStringList({QString(25, u' '), QString(15, u' '), QString(11, u' '), QString(5, u' ')}));
    // HP is already used, so applyDialog refuses it with kAbbreviationTaken and writes nothing to
    // the row. The flags stay "--L" from the add. The free abbreviation YENI is then written, its
    // decimals text parses to 1, and all three flags are set.
    NutrientDialogResult taken{1, true, true, "Yeni", "HP", "mg", "          1"};
    EXPECT_FALSE(e.rows->applyDialog(blank, taken));
    EXPECT_EQ(e.messages.shown().last().text, kAbbreviationTaken);
    EXPECT_EQ(e.s().textAt(blank, 2).trimmed(), QString()); // nothing of the dialog written
    EXPECT_EQ(e.flags(), QStringLiteral("--L"));

    NutrientDialogResult fresh{1, true, true, "Yeni", "YENI", "mg", "          1"};
    EXPECT_TRUE(e.rows->applyDialog(blank, fresh));
    EXPECT_EQ(shape(e.s()).last(), QStringLiteral("6:YENI"));
    EXPECT_EQ(e.s().valueAt(blank, 5).toInt(), 1);
    EXPECT_EQ(e.flags(), QStringLiteral("BAL"));
}

TEST(NutrientRows, SaveWritesDefinitionsAndRebuildsTheMatrix)
{
    // Two Yes answers confirm deleting CA and dropping its matrix column. The blank row from
    // PBEKLE is never filled, so the save must leave it out.
    Editor e(fiveDefinitions());
    e.s().GOTO(3);
    e.messages.answer(MessageAnswer::Yes);
    e.messages.answer(MessageAnswer::Yes);
    e.rows->BMDELETE();
    e.rows->PBEKLE(); // an unfilled blank row is dropped, not written
    ASSERT_TRUE(e.rows->PBKAYDET());
    EXPECT_EQ(e.flags(), QStringLiteral("---"));
    DbfTable defs(e.root.path(kNutrientDefinitionFile), true, true);
    // Five definitions less CA make four, and the blank row adds none.
    EXPECT_EQ(defs.lastRec(), 4u);
    DbfTable matrix(e.root.path(kReferenceMatrixFile), true, true);
    // fieldPos gives 0 for a column the table lacks, so CA's column is gone. P now follows KM and
    // HP, which puts it at 7.
    EXPECT_EQ(matrix.fieldPos(QStringLiteral("CA")), 0);
    EXPECT_EQ(matrix.fieldPos(QStringLiteral("P")), 7);
    EXPECT_EQ(matrix.lastRec(), 4u);
    EXPECT_EQ(e.messages.shown().last().text, kSaved);
    // The user confirmed that CA's column goes, so the rebuild does not ask again; its values are
    // still kept in a copy of the tables as they were.
    EXPECT_EQ(e.messages.unexpectedQuestions(), 0);
    // Exactly one copy of the earlier tables is kept, under the first numbered name.
    EXPECT_EQ(e.root.tempEntries(), QStringList{QStringLiteral("Onceki_Tablolar_1")});
}

TEST(NutrientRows, FailedRebuildChangesNeitherTableAndStaysOpen)
{
    // The callback returns true only at the chosen step, which injects a failure there. PBKAYDET
    // must then leave both files byte for byte as they were, leave no temporary behind and keep
    // "BA-" so that a retry has work to do.
    for (RebuildStep step : {RebuildStep::Create, RebuildStep::Append, RebuildStep::Replace}) {
        Editor e(fiveDefinitions());
        const QByteArray defs = e.root.bytes(kNutrientDefinitionFile);
        const QByteArray live = e.root.bytes(kReferenceMatrixFile);
        e.s().GOTO(2);
        e.messages.answer(MessageAnswer::Yes);
        e.messages.answer(MessageAnswer::Yes);
        e.rows->BMDELETE();
        EXPECT_FALSE(e.rows->PBKAYDET([&](RebuildStep s) { return s == step; }));
        EXPECT_EQ(e.flags(), QStringLiteral("BA-"));
        EXPECT_EQ(e.root.bytes(kNutrientDefinitionFile), defs);
        EXPECT_EQ(e.root.bytes(kReferenceMatrixFile), live);
        EXPECT_TRUE(e.root.tempEntries().isEmpty());
        // The retry succeeds with the same rows.
        EXPECT_TRUE(e.rows->PBKAYDET());
        EXPECT_EQ(e.flags(), QStringLiteral("---"));
    }
}

TEST(NutrientRows, ClosingWithNoWritesNothing)
{
    Editor e(fiveDefinitions());
    const QByteArray defs = e.root.bytes(kNutrientDefinitionFile);
    const QByteArray live = e.root.bytes(kReferenceMatrixFile);
    e.s().GOTO(2);
    // The move marks the rows changed, so closing asks kSaveQuestion. A No lets SONKONT return
    // true, and neither file is written.
    e.rows->BMSSEC();
    e.s().GOTO(4);
    e.rows->BMSKAYDIR();
    e.messages.answer(MessageAnswer::No);
    EXPECT_TRUE(e.rows->SONKONT());
    EXPECT_EQ(e.messages.shown().last().text, kSaveQuestion);
    EXPECT_EQ(e.root.bytes(kNutrientDefinitionFile), defs);
    EXPECT_EQ(e.root.bytes(kReferenceMatrixFile), live);
}

namespace {

// Fills the disk the folder is on, so that the next write fails as on a full disk.
bool fillDisk(const QString &folder)
{
    // Unbuffered, so each 512-byte block reaches the disk at once. The loop stops at the first
    // short or failed write, which leaves the disk full.
    QFile filler(folder + QStringLiteral("/DOLGU"));
    if (!filler.open(QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
    return true;
}

} // namespace

// On a disk with no room left: a definitions save that cannot be written says why, and when the
// disk fills up during the rebuild, both tables stay as they were; the flags stay set for a later
// save.
TEST(NutrientRows, AFullDiskSaveSaysWhyAndChangesNeitherTable)
{
    // The tables are prepared on an ordinary root and copied onto a 64 KiB disk. check records
    // each failure on stderr and in ok, because the lambda reports only through its return value
    // and gtest assertions are not used inside it.
    RefDbRoot prepared;
    ASSERT_TRUE(prepared.writeDefinitions(fiveDefinitions()));
    ASSERT_TRUE(prepared.writeMatrix({"KM", "HP", "CA", "P", "ME"}, 4));
    test::ScriptedMessages messages;
    // The message must end with the system's own text for ENOSPC, in parentheses.
    const QString full = QStringLiteral("diskte yer kalmadı (") + QString::fromLocal8Bit(std::strerror(ENOSPC)) + u')';
    const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &folder) {
        bool ok = true;
        auto check = [&](bool condition, const char *what) {
            if (!condition) {
                std::fprintf(stderr, "full disk: %s; messages: %s\n", what,
                             qPrintable(messages.shown().isEmpty() ? QString() : messages.shown().last().text));
                ok = false;
            }
        };
        for (const QString &name : {kNutrientDefinitionFile, kReferenceMatrixFile})
            check(QFile::copy(prepared.path(name), folder + u'/' + name), "the tables are copied");
        // The data root now points at the small disk, so the loads and saves below work on the
        // copies.
        appGlobals().CVERIKOK = folder;
        NutrientDefinitionRows rows(NutrientDefinitionRows::loadDefinitions());
        check(rows.usable(), "the rows are loaded");
        const auto readBack = [&](const QString &name) {
            QFile f(folder + u'/' + name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray defs = readBack(kNutrientDefinitionFile);
        const QByteArray matrix = readBack(kReferenceMatrixFile);

        // The definitions themselves cannot be written.
        rows.server().GOTO(2);
        messages.answer(MessageAnswer::Yes);
        messages.answer(MessageAnswer::Yes);
        check(rows.BMDELETE(), "a definition is deleted");
        check(fillDisk(folder), "the disk is filled");
        messages.clear();
        // The definitions cannot be written. The save must name the reason, keep BMCHANGE and
        // ALAN3DEG set, and leave both files as they were.
        check(!rows.KAYDET(), "the save fails");
        const QString failed = QStringLiteral("Besin maddesi tanımları yazılamadı! : ");
        check(messages.shown().size() == 1, "one message");
        check(!messages.shown().isEmpty() && messages.shown()[0].text.startsWith(failed)
                  && messages.shown()[0].text.endsWith(full),
              "the message gives the disk's reason");
        check(rows.BMCHANGE && rows.ALAN3DEG, "the flags stay set");
        check(readBack(kNutrientDefinitionFile) == defs && readBack(kReferenceMatrixFile) == matrix,
              "both tables as they were");

        // With room again the definitions are written, and the disk fills up during the rebuild.
        check(QFile::remove(folder + QStringLiteral("/DOLGU")), "room again");
        messages.clear();
        // The callback fills the disk at the Create step and returns the result of fillDisk, so
        // the rebuild fails there, once the definitions write has already found room.
        check(!rows.KAYDET([&](RebuildStep step) { return step == RebuildStep::Create && fillDisk(folder); }),
              "the rebuild fails");
        check(messages.shown().size() == 1 && messages.shown()[0].text == kRebuildCreateFailed,
              "the rebuild's message");
        check(rows.BMCHANGE && rows.ALAN3DEG, "the flags stay set after the rebuild");
        // The definitions replace the live ones only together with the matrix: nothing to put back.
        check(readBack(kNutrientDefinitionFile) == defs && readBack(kReferenceMatrixFile) == matrix,
              "both tables as they were after the rebuild");
        return ok;
    });
    // kNoSmallDisk means no small disk could be mounted, so the test is skipped rather than
    // failed.
    if (status == test::kNoSmallDisk)
        GTEST_SKIP() << "this machine allows no tmpfs mount";
    EXPECT_EQ(status, 0);
}

// A save that adds a nutrient (new definitions and a rebuilt matrix) killed at each step of the
// rebuild and of the replacement, in a real process: after the next start's recovery the data root
// holds the old pair or the new pair, never one of each, and no temporary is left in it or in
// Temp_Data. Another program's change of the definitions since they were read is never overwritten.
TEST(NutrientRows, ASaveKilledAtAnyStepLeavesTheOldOrTheNewPair)
{
    Editor e(fiveDefinitions());
    const QByteArray oldDefs = e.root.bytes(kNutrientDefinitionFile);
    const QByteArray oldMatrix = e.root.bytes(kReferenceMatrixFile);
    // The save's work: one definition more, so the matrix gains a column.
    const auto save = [&](const RebuildFault &fault) {
        e.messages.clear();
        NutrientDefinitionRows rows(NutrientDefinitionRows::loadDefinitions());
        if (!rows.server().APPEND())
            return false;
        rows.server().FIELDPUT(1, 6.0);
        rows.server().FIELDPUT(2, QStringLiteral("Lizin"));
        rows.server().FIELDPUT(3, QStringLiteral("LIZ"));
        rows.server().FIELDPUT(4, QStringLiteral("%"));
        rows.server().FIELDPUT(5, 3.0);
        rows.BMCHANGE = rows.ALAN3DEG = true;
        return rows.KAYDET(fault);
    };
    // The new pair, from a run nobody kills.
    ASSERT_EQ(test::runInChild([&] { return save({}); }), 0);
    const QByteArray newDefs = e.root.bytes(kNutrientDefinitionFile);
    const QByteArray newMatrix = e.root.bytes(kReferenceMatrixFile);
    ASSERT_NE(newDefs, oldDefs);
    ASSERT_NE(newMatrix, oldMatrix);
    int steps = 0;
    {
        // The count of transfer steps comes from a child process, so it returns to this process
        // through a pipe. The old pair is restored first, because the run above replaced it.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_TRUE(e.root.writeDefinitions(fiveDefinitions()));
        ASSERT_TRUE(e.root.writeMatrix({"KM", "HP", "CA", "P", "ME"}, 4));
        ASSERT_EQ(test::runInChild([&] {
                      test::KillingTransfer count(0);
                      const bool done = save({});
                      const int n = count.steps();
                      return done && ::write(fds[1], &n, sizeof n) == sizeof n;
                  }),
                  0);
        ::close(fds[1]);
        ASSERT_EQ(::read(fds[0], &steps, sizeof steps), ssize_t(sizeof steps));
        ::close(fds[0]);
    }
    ASSERT_GE(steps, 5);
    const QList<RebuildStep> rebuildSteps = {RebuildStep::Create, RebuildStep::Copy,   RebuildStep::OpenNew,
                                             RebuildStep::OpenCopy, RebuildStep::Append, RebuildStep::Check,
                                             RebuildStep::Replace};
    int wholeOld = 0;
    int wholeNew = 0;
    // The first seven rounds kill the child with SIGKILL at one rebuild step each. The rest kill
    // it at transfer step 1 up to steps. Every round starts from the old pair, expects runInChild
    // to report -1 for the killed child, then runs the start-up recovery.
    for (int round = 0; round < rebuildSteps.size() + steps; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(e.root.writeDefinitions(fiveDefinitions()));
        ASSERT_TRUE(e.root.writeMatrix({"KM", "HP", "CA", "P", "ME"}, 4));
        ASSERT_EQ(e.root.bytes(kNutrientDefinitionFile), oldDefs);
        EXPECT_EQ(test::runInChild([&] {
                      if (round < rebuildSteps.size()) {
                          const RebuildStep at = rebuildSteps.at(round);
                          return save([&](RebuildStep step) {
                              if (step == at)
                                  ::kill(::getpid(), SIGKILL);
                              return false;
                          });
                      }
                      test::KillingTransfer kill(round - int(rebuildSteps.size()) + 1);
                      return save({});
                  }),
                  -1);
        // What the next start does.
        e.messages.clear();
        EXPECT_TRUE(finishInterruptedReferenceChanges(nullptr));
        const QByteArray defs = e.root.bytes(kNutrientDefinitionFile);
        const QByteArray matrix = e.root.bytes(kReferenceMatrixFile);
        const bool old = defs == oldDefs && matrix == oldMatrix;
        const bool fresh = defs == newDefs && matrix == newMatrix;
        // Each round may end with either pair. Over all rounds both must occur at least once, so
        // that kills before and after the point where the new pair is kept are both tried.
        EXPECT_TRUE(old || fresh) << "a mixed pair";
        wholeOld += old;
        wholeNew += fresh;
        EXPECT_FALSE(QFileInfo::exists(e.root.path(kPairChangeRecord)));
        EXPECT_TRUE(e.root.tempEntries().isEmpty()) << e.root.tempEntries().join(u' ').toStdString();
        // Hidden files count too: no file in the data root may carry kOwnTempMarker after
        // recovery.
        const QStringList hidden = QDir(e.root.path(QString())).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : hidden)
            EXPECT_FALSE(name.contains(QLatin1String(kOwnTempMarker))) << name.toStdString();
    }
    EXPECT_GT(wholeOld, 0);
    EXPECT_GT(wholeNew, 0);
}

// The definitions editor refuses to save over a definitions table another program changed since
// the rows were read, with or without a rebuild; the edits and flags stay.
TEST(NutrientRows, ASaveNeverOverwritesDefinitionsAnotherProgramChanged)
{
    // With ALAN3DEG false the save only writes definitions, and with it true it also rebuilds.
    // Both must be refused.
    for (const bool rebuild : {false, true}) {
        SCOPED_TRACE(rebuild);
        Editor e(fiveDefinitions());
        {
            // Another writer changes row 2 after the editor loaded the rows. The editor's own
            // change is to row 1, so the refusal does not depend on the same row being touched.
            DbfTable other(e.root.path(kNutrientDefinitionFile), true, false);
            ASSERT_TRUE(other.goTo(2));
            ASSERT_TRUE(other.fieldPut(QStringLiteral("NAME"), QStringLiteral("Başka program")));
            ASSERT_TRUE(other.commit());
        }
        const QByteArray theirs = e.root.bytes(kNutrientDefinitionFile);
        const QByteArray matrix = e.root.bytes(kReferenceMatrixFile);
        e.s().GOTO(1);
        e.s().FIELDPUT(2, QStringLiteral("Kuru madde (düzeltildi)"));
        e.rows->BMCHANGE = true;
        e.rows->ALAN3DEG = rebuild;
        EXPECT_FALSE(e.rows->KAYDET());
        EXPECT_EQ(e.root.bytes(kNutrientDefinitionFile), theirs);
        EXPECT_EQ(e.root.bytes(kReferenceMatrixFile), matrix);
        EXPECT_TRUE(e.rows->BMCHANGE);
        EXPECT_EQ(e.s().textAt(1, 2).trimmed(), QStringLiteral("Kuru madde (düzeltildi)"));
        ASSERT_EQ(e.messages.shown().size(), 1);
        EXPECT_EQ(e.messages.shown()[0].text, referenceChangedText(kNutrientDefinitionFile));
    }
}
