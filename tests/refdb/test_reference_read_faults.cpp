// Every read of a reference job failing once in turn (EIO), as a USB stick or a network share refuses
// one read and answers the next: opening and saving the matrix editor and the definition editor, the
// matrix rebuild, the add-from-reference dialogs, the older edition's conversion, backup and restore.
// After each run the job either did exactly what an undisturbed run does (the same rows read, every
// file as the undisturbed run left it), or refused with words naming a file and the cause, every
// file as it was: no road shows, adds or saves a part of a table as the whole.
#include "controls/barray_server.h"
#include "controls/grid_subclasses.h"
#include "platform/dbf_table.h"
#include "platform/special_folders.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/reference_tables.h"
#include "refdb/file_pair_replace.h"
#include "refdb/ingredient_add_dialog.h"
#include "refdb/matrix_rebuild.h"
#include "refdb/nutrient_add_dialog.h"
#include "refdb/nutrient_rows.h"
#include "refdb/older_edition.h"
#include "refdb/reference_additions.h"
#include "refdb/reference_backup.h"
#include "refdb/rm_form_rules.h"
#include "refdb/rm_rules.h"
#include "read_faults.h"
#include "refdb_fixture.h"
#include "refdb_root.h"
#include "scripted_messages.h"
#include "zeroed_tables.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace vexo;
using vexo::test::RefDbRoot;

namespace {

// Every file under the folders, by path, with its bytes.
using Files = QMap<QString, QByteArray>;

Files filesUnder(const QStringList &folders)
{
    Files files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            files.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
        }
    }
    return files;
}

// The files as the failures show them: one line each with the path below the folders, the size and
// the digest of the bytes.
std::string described(const Files &files)
{
    std::string out;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        out += QStringLiteral("%1 %2 %3\n")
                   .arg(it.key())
                   .arg(it.value().size())
                   .arg(QString::fromLatin1(QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex().left(12)))
                   .toStdString();
    return out;
}

// Every folder under the folders.
QStringList foldersUnder(const QStringList &folders)
{
    QStringList out;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
    }
    return out;
}

// Puts the files back as they were, and takes away every file and folder that was not there.
void putBack(const QStringList &folders, const Files &files, const QStringList &subfolders)
{
    const Files now = filesUnder(folders);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!files.contains(it.key()))
            QFile::remove(it.key());
    QStringList made = foldersUnder(folders);
    std::sort(made.begin(), made.end(), std::greater<>()); // the deepest first
    for (const QString &folder : made)
        if (!subfolders.contains(folder))
            QDir().rmdir(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (now.contains(it.key()) && now.value(it.key()) == it.value())
            continue;
        QDir().mkpath(QFileInfo(it.key()).absolutePath());
        QFile::remove(it.key());
        QFile f(it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(it.value()), it.value().size());
    }
}

// What one run of a job did: whether it went through, what it read (as text), and what it said.
struct JobRun
{
    bool done = false;
    QString seen;
    QStringList told;
};

QString listsText(const OpenProblem &p)
{
    QStringList parts = {p.AYMADLARI().join(u'|'), p.ABMADLARI().join(u'|'), p.ABMBIRIMLERI().join(u'|')};
    for (const RowList *rows : {&p.AYMLIST(), &p.ABMLIST(), &p.ABMOLIST(), &p.AAMAT()})
        for (const Row &row : *rows)
            parts << row.join(u'|');
    return parts.join(u'\n');
}

class ReferenceReadFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openProblem().reset();
        closeReferenceTables();
        // Sixteen ingredients in three groups, five nutrients; the definitions name a sixth.
        ASSERT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4},
                                           {"Ham Protein", "HP", "%", 2},
                                           {"Ham Selüloz", "HS", "%", 2},
                                           {"Kalsiyum", "KALSIYUM", "%", 3},
                                           {"Metabolik Enerji", "ME_KA", "kcal/kg", 1}}));
        ASSERT_TRUE(root.writeMatrix({"KM", "HP", "HS", "KALSIYUM", "ME_KA"}, 16));
        DbfTable t(root.path(kReferenceMatrixFile), false, false);
        for (int r = 1; r <= 16; ++r) {
            ASSERT_TRUE(t.goTo(r));
            ASSERT_TRUE(t.fieldPut(4, QStringList{"TAHIL", "PROTEIN", "MINERAL"}.at(r % 3)));
        }
        ASSERT_TRUE(t.commit());
        t.close();
        // The data root with its backup folder and Temp_Data. The list of folders with a change that
        // may be unfinished (in the configuration folder) is not judged: a folder a failed read
        // leaves on it is only looked at again by the next start.
        folders = {root.dir.path()};
    }
    void TearDown() override
    {
        failReadOnce(0, 0);
        closeReferenceTables();
        openProblem().reset();
    }

    // Runs `job` undisturbed, then once with each of its reads failing, each from the files as they
    // were and after `prepare`; judges every run (see the file's comment). `named`: the files one of
    // which a refusal names. Answers the reads of the job.
    qint64 sweep(const QStringList &named, const std::function<void()> &prepare,
                 const std::function<bool(test::ScriptedMessages &, QString *)> &job)
    {
        const Files before = filesUnder(folders);
        const QStringList subfolders = foldersUnder(folders);
        QString problemBefore; // the open problem as `prepare` left it
        JobRun run;
        const auto start = [&] {
            putBack(folders, before, subfolders);
            closeReferenceTables();
            referenceTables().ABMDESC.clear();
            openProblem().reset();
            prepare();
            problemBefore = listsText(openProblem());
        };
        const auto go = [&] {
            test::ScriptedMessages messages;
            messages.answer(MessageAnswer::Yes);
            run = JobRun();
            run.done = job(messages, &run.seen);
            run.seen += u'\n' + listsText(openProblem());
            for (const MessageRequest &m : messages.shown())
                run.told << m.text;
        };
        const qint64 reads = test::readsOf(start, go);
        const JobRun undisturbed = run;
        const Files after = filesUnder(folders);
        EXPECT_TRUE(undisturbed.done) << undisturbed.told.join(u'\n').toStdString();
        qint64 refusals = 0;
        test::eachReadFailing(reads, start, go, [&](qint64 read) {
            SCOPED_TRACE(test::readTrace(read));
            if (run.done) {
                EXPECT_EQ(run.seen.toStdString(), undisturbed.seen.toStdString())
                    << "a job that went through read what an undisturbed one does";
                // It says what an undisturbed one does; a read that failed in what follows the job
                // (the decimals read again after a restore) is told besides.
                QStringList more = run.told;
                for (const QString &text : undisturbed.told)
                    EXPECT_TRUE(more.removeOne(text)) << "a job that went through says what an undisturbed one does";
                for (const QString &text : std::as_const(more))
                    EXPECT_TRUE(std::any_of(named.begin(), named.end(), [&](const QString &file) {
                        return test::toldWithReadCause({text}, file);
                    })) << text.toStdString();
                EXPECT_EQ(described(filesUnder(folders)), described(after))
                    << "a job that went through leaves what an undisturbed one does";
                return;
            }
            ++refusals;
            EXPECT_EQ(described(filesUnder(folders)), described(before)) << "a refused job leaves every file as it was";
            EXPECT_EQ(listsText(openProblem()).toStdString(), problemBefore.toStdString())
                << "a refused job leaves the open problem as it was";
            const bool told = std::any_of(named.begin(), named.end(), [&](const QString &file) {
                return test::toldWithReadCause(run.told, file);
            });
            EXPECT_TRUE(told) << "no message names the file and the cause:\n" << run.told.join(u'\n').toStdString();
        });
        EXPECT_GT(refusals, 0);
        putBack(folders, before, subfolders);
        return reads;
    }

    RefDbRoot root;
    QStringList folders;
    test::ManualClock clock; // the notices' pauses and the openers' waits pass at once
};

QString rowsText(const BARRAYSERVER &server)
{
    QStringList rows;
    for (const ServerRow &row : server.DATA()) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << v.toString();
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

} // namespace

TEST_F(ReferenceReadFaults, TheMatrixEditorOpensWithEveryIngredientOrRefusesAndSavesNoPart)
{
    const qint64 reads = sweep({kReferenceMatrixFile, kNutrientDefinitionFile}, [] {},
                               [](test::ScriptedMessages &, QString *seen) {
        std::optional<RmDescriptions> descriptions = GETBMDATA();
        if (!descriptions)
            return false;
        std::optional<RmTableData> table = readReferenceMatrix();
        if (!table)
            return false;
        ownMatrixNumbers(*table, *descriptions, nullptr);
        ReferenceMatrixRows rows(nullptr, std::move(*table), std::move(*descriptions));
        *seen = rowsText(*rows.server());
        // One price typed, then the save.
        rows.server()->GOTO(5);
        rows.server()->FIELDPUT(3, QStringLiteral("      9.125"));
        rows.changed = true;
        return rows.RMATRIXKAYDI();
    });
    std::printf("matrix editor open and save: %lld reads\n", static_cast<long long>(reads));
}

// The matrix editor's form view reads the definitions as the editor does: all of them, or none with
// words.
TEST_F(ReferenceReadFaults, TheFormReadsEveryDefinitionOrNone)
{
    sweep({kNutrientDefinitionFile}, [] {}, [](test::ScriptedMessages &, QString *seen) {
        bool opened = false;
        for (const FormDefinition &d : readFormDefinitions(&opened))
            *seen += d.ABRRE.trimmed() + u' ';
        return opened;
    });
}

// The definition editor's save after a name changed (the definitions alone are written) and after a
// definition with a new abbreviation was added (the matrix is rebuilt with a new column and replaces
// the live one together with the definitions).
TEST_F(ReferenceReadFaults, TheDefinitionEditorReadsEveryDefinitionOrRefusesAndSavesNoPart)
{
    for (const bool newColumn : {false, true}) {
        SCOPED_TRACE(newColumn ? "a definition added" : "a name changed");
        const qint64 reads = sweep({kReferenceMatrixFile, kNutrientDefinitionFile, QStringLiteral("NEWMAT.DBF")}, [] {},
                                   [&](test::ScriptedMessages &messages, QString *seen) {
            QByteArray digest;
            const std::shared_ptr<BARRAYSERVER> server = NutrientDefinitionRows::loadDefinitions(&digest);
            if (!server)
                return false;
            NutrientDefinitionRows rows(server, nullptr, digest);
            *seen = rowsText(*server);
            if (newColumn) {
                if (!rows.PBEKLE())
                    return false;
                const NutrientDialogResult added{1, true, true, "Fosfor", "TFOSFOR", "%", "    3"};
                if (!rows.applyDialog(server->RECNO(), added))
                    return false;
            } else {
                server->GOTO(2);
                server->FIELDPUT(2, QStringLiteral("Ham protein, sindirilebilir"));
                rows.BMCHANGE = true;
            }
            const bool saved = rows.KAYDET();
            // "Değişiklikler kaydedildi..." is said only of a save that went through.
            const bool saidSaved = std::any_of(messages.shown().cbegin(), messages.shown().cend(),
                                               [](const MessageRequest &m) { return m.text == kSaved; });
            EXPECT_EQ(saidSaved, saved);
            return saved;
        });
        std::printf("definition editor open and save%s: %lld reads\n", newColumn ? " with a new column" : "",
                    static_cast<long long>(reads));
    }
}

// A power cut can leave the last blocks of a file as zero bytes with its size intact, and a bad block
// a zeroed stretch inside a record; a file written without the end mark is left with zero bytes from
// inside its last record to its end. The matrix editor and the add dialogs refuse such a matrix at its
// opening, and the editors such definitions, naming the file and the first record that is no record,
// and every file stays as it was: no road shows the records before it as the whole table, nor saves
// them over it. The same tables as a writer that pads its texts with zero bytes leaves them read as
// written.
TEST_F(ReferenceReadFaults, AMatrixWhoseLastRecordsTurnedToZerosRefusesToOpenNamingTheRecord)
{
    const QString path = root.path(kReferenceMatrixFile);
    const QByteArray good = root.bytes(kReferenceMatrixFile);
    DbfStructure fields;
    {
        DbfTable t(path, true, true);
        fields = t.dbStruct();
    }
    int recordLength = 1;
    for (const DbfField &f : fields)
        recordLength += f.width;
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    ASSERT_EQ(good.size(), headerLength + 16 * recordLength + 1);
    const auto zeroedFrom = [&](int from) { return good.left(from) + QByteArray(good.size() - from, '\0'); };
    QList<test::ZeroedTable> cases = {
        {"the last four records zero bytes", zeroedFrom(headerLength + 12 * recordLength), 13},
        {"zero bytes from inside the twelfth record on", zeroedFrom(headerLength + 11 * recordLength + 40), 12},
    };
    cases += test::zeroedTables(good);
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(root.path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write(kReferenceMatrixFile, c.bytes);
        const Files written = filesUnder(folders);
        test::ScriptedMessages messages;
        ASSERT_TRUE(GETBMDATA());
        EXPECT_EQ(readReferenceMatrix().has_value(), c.damaged == 0);
        {
            DATADLGSENSITIVESEARCH ingredients(nullptr);
            EXPECT_EQ(ingredients.opened(), c.damaged == 0);
        }
        {
            BBESMADEKLE_DLG nutrients(nullptr);
            EXPECT_EQ(nutrients.opened(), c.damaged == 0);
        }
        EXPECT_EQ(messages.shown().size(), c.damaged == 0 ? 0 : 3);
        for (const MessageRequest &m : messages.shown()) {
            EXPECT_TRUE(m.text.contains(kReferenceMatrixFile)) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QStringLiteral("kayıt %1 bozuk").arg(c.damaged))) << m.text.toStdString();
        }
        EXPECT_EQ(root.bytes(kReferenceMatrixFile), c.bytes);
        EXPECT_EQ(described(filesUnder(folders)), described(written)) << "every file as it was";
    }
    write(kReferenceMatrixFile, good);

    const QByteArray definitions = root.bytes(kNutrientDefinitionFile);
    for (const test::ZeroedTable &c : test::zeroedTables(definitions)) {
        SCOPED_TRACE(c.what + ", the definitions");
        write(kNutrientDefinitionFile, c.bytes);
        const Files written = filesUnder(folders);
        test::ScriptedMessages messages;
        referenceTables().ABMDESC.clear();
        EXPECT_EQ(GETBMDATA().has_value(), c.damaged == 0);
        EXPECT_EQ(NutrientDefinitionRows::loadDefinitions(nullptr) != nullptr, c.damaged == 0);
        EXPECT_EQ(messages.shown().size(), c.damaged == 0 ? 0 : 2);
        for (const MessageRequest &m : messages.shown()) {
            EXPECT_TRUE(m.text.contains(kNutrientDefinitionFile)) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QStringLiteral("kayıt %1 bozuk").arg(c.damaged))) << m.text.toStdString();
        }
        EXPECT_EQ(described(filesUnder(folders)), described(written)) << "every file as it was";
    }
}

// The rebuild after the definitions changed: a column that holds values goes (the user is asked and
// says yes; the tables before are kept in Temp_Data), and a new one comes. A failed read of the
// matrix never passes for a column without values, so nothing is dropped unasked.
TEST_F(ReferenceReadFaults, TheRebuildReadsEveryTableWholeOrRefusesWithWords)
{
    ASSERT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4},
                                       {"Ham Protein", "HP", "%", 2},
                                       {"Kalsiyum", "KALSIYUM", "%", 3},
                                       {"Metabolik Enerji", "ME_KA", "kcal/kg", 1},
                                       {"Fosfor", "TFOSFOR", "%", 3}}));
    const qint64 reads = sweep({kReferenceMatrixFile, kNutrientDefinitionFile, QStringLiteral("NEWMAT.DBF")}, [] {},
                               [](test::ScriptedMessages &, QString *) { return rebuildReferenceMatrixFromDefinitions(nullptr); });
    std::printf("rebuild: %lld reads\n", static_cast<long long>(reads));
}

namespace {

// A backup folder beside the data root holding an older pair.
QString olderBackup(const RefDbRoot &root)
{
    const QString folder = root.path(QStringLiteral("Yedek"));
    EXPECT_TRUE(QDir().mkpath(folder));
    RefDbRoot older;
    EXPECT_TRUE(older.writeDefinitions({{"Kuru Madde", "KM", "%", 4}}));
    EXPECT_TRUE(older.writeMatrix({"KM"}, 3));
    for (const QString &name : referenceFileSet())
        EXPECT_TRUE(QFile::copy(older.path(name), folder + u'/' + name));
    appGlobals().CVERIKOK = root.dir.path();
    return folder;
}

} // namespace

TEST_F(ReferenceReadFaults, BackupsCopyEveryByteOrRefuseWithWords)
{
    const QString folder = olderBackup(root);
    const qint64 chosen = sweep(referenceFileSet(), [] {}, [&](test::ScriptedMessages &, QString *) {
        return backupReferenceDatabase(nullptr, folder);
    });
    // The matrix editor's backup into the proposed folder, made on its first use.
    const qint64 quick = sweep(referenceFileSet(), [] {}, [](test::ScriptedMessages &, QString *) {
        return quickBackupReferenceDatabase(nullptr);
    });
    std::printf("backup: %lld reads, the editor's backup: %lld reads\n", static_cast<long long>(chosen),
                static_cast<long long>(quick));
}

TEST_F(ReferenceReadFaults, ARestorePutsBackEveryByteOrRefusesWithWords)
{
    const QString folder = olderBackup(root);
    const qint64 reads = sweep(referenceFileSet(), [] {}, [&](test::ScriptedMessages &, QString *) {
        return restoreReferenceDatabase(nullptr, folder);
    });
    std::printf("restore: %lld reads\n", static_cast<long long>(reads));
}

// The list of folders in which a change of the pair was begun, as the program keeps it.
QString unfinishedList()
{
    return QDir(configFolder()).filePath(QStringLiteral("pair-changes"));
}

void writeUnfinishedList(const QStringList &folders)
{
    ASSERT_TRUE(QDir().mkpath(configFolder()));
    QFile f(unfinishedList());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString &folder : folders)
        f.write(folder.toUtf8() + '\n');
}

// A backup into a folder on another disk was cut short after the matrix had taken its place and
// before the definitions did; the next start finds the folder on its list and finishes the change.
// A list it cannot read is told, and a target it cannot read leaves the change as it was for the
// next start, since whether the target is new decides between completing and undoing it.
TEST_F(ReferenceReadFaults, AnInterruptedBackupIsFinishedWholeOrLeftAsItWas)
{
    const QString folder = root.path(QStringLiteral("Disk/Yedek"));
    ASSERT_TRUE(QDir().mkpath(folder));
    RefDbRoot older;
    ASSERT_TRUE(older.writeDefinitions({{"Kuru Madde", "KM", "%", 4}}));
    ASSERT_TRUE(older.writeMatrix({"KM"}, 3));
    appGlobals().CVERIKOK = root.dir.path();
    const QByteArray oldMatrix = older.bytes(kReferenceMatrixFile);
    const QByteArray oldDefinitions = older.bytes(kNutrientDefinitionFile);
    const QByteArray newMatrix = root.bytes(kReferenceMatrixFile);
    const QByteArray newDefinitions = root.bytes(kNutrientDefinitionFile);
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const auto digest = [](const QByteArray &bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    };
    write(kReferenceMatrixFile, newMatrix);
    write(kNutrientDefinitionFile, oldDefinitions);
    write(QStringLiteral(".MATNRC6.DBF.vexo-tmp-kept01"), oldMatrix);
    write(QStringLiteral(".VMKBMDESC.DBF.vexo-tmp-copy02"), newDefinitions);
    write(QStringLiteral(".VMKBMDESC.DBF.vexo-tmp-kept02"), oldDefinitions);
    write(kPairChangeRecord, "vexo pair change 1\n"
                             "MATNRC6.DBF .MATNRC6.DBF.vexo-tmp-copy01 .MATNRC6.DBF.vexo-tmp-kept01 " + digest(newMatrix) + "\n"
                             "VMKBMDESC.DBF .VMKBMDESC.DBF.vexo-tmp-copy02 .VMKBMDESC.DBF.vexo-tmp-kept02 "
                                 + digest(newDefinitions) + "\n");
    const auto listed = [&] { writeUnfinishedList({folder}); };
    const qint64 reads = sweep(referenceFileSet() << kPairChangeRecord << QStringLiteral("pair-changes"), listed,
                               [](test::ScriptedMessages &, QString *) { return finishInterruptedReferenceChanges(nullptr); });
    listed();
    EXPECT_TRUE(finishInterruptedReferenceChanges(nullptr));
    EXPECT_EQ(test::bytesOf(folder + u'/' + kReferenceMatrixFile), newMatrix) << "the backup was finished";
    EXPECT_EQ(test::bytesOf(folder + u'/' + kNutrientDefinitionFile), newDefinitions);
    std::printf("finishing an interrupted backup: %lld reads\n", static_cast<long long>(reads));
}

// A list of folders with an unfinished change that could not be read is never taken for a shorter
// one: a backup that cannot read it begins no change, and one that went through keeps every folder
// it named.
TEST_F(ReferenceReadFaults, TheListOfUnfinishedChangesIsNeverReadShort)
{
    const QString folder = olderBackup(root);
    const QString elsewhere = root.path(QStringLiteral("Disk"));
    sweep(referenceFileSet() << QStringLiteral("pair-changes"), [&] { writeUnfinishedList({elsewhere}); },
          [&](test::ScriptedMessages &, QString *) {
              const bool done = backupReferenceDatabase(nullptr, folder);
              EXPECT_TRUE(test::bytesOf(unfinishedList()).split('\n').contains(elsewhere.toUtf8()))
                  << "a folder left the list"; // read past the counted reads
              return done;
          });
}

// The older edition's conversion reads its single table whole, or refuses naming the file and the
// cause; the live pair is replaced only by what a whole read gave.
TEST_F(ReferenceReadFaults, TheOlderEditionsConversionReadsItsTableWholeOrRefusesWithWords)
{
    const QString older = root.path(QStringLiteral("eski/MATNRC.DBF"));
    ASSERT_TRUE(QDir().mkpath(root.path(QStringLiteral("eski"))));
    QList<QVariantList> rows = {{0, "BIRIM", "", "", "%", "%", "kcal/kg"}};
    for (int r = 1; r <= 12; ++r)
        rows.append({r, QStringLiteral("YEM %1").arg(r), QStringLiteral("%1.250").arg(r), QStringLiteral("TAHIL"),
                     QStringLiteral("%1.5").arg(80 + r), QStringLiteral("%1.25").arg(r), QStringLiteral("%1").arg(2000 + r)});
    test::writeRows(older,
                    {{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0}, {"GRUBU", u'C', 11, 0},
                     {"KMO", u'C', 11, 0}, {"HP", u'C', 11, 0}, {"ME_KA", u'C', 11, 0}},
                    rows);
    const qint64 reads = sweep({QStringLiteral("MATNRC.DBF"), kReferenceMatrixFile, kNutrientDefinitionFile,
                                QStringLiteral("NEWMAT.DBF")},
                               [] {}, [&](test::ScriptedMessages &, QString *) { return VKAR25_DONUS(nullptr, older); });
    std::printf("the older edition's conversion: %lld reads\n", static_cast<long long>(reads));
}

// The add-from-reference dialogs list the whole reference or do not open, and add what the user
// ticked from a whole read or nothing: every ingredient of every group ticked and added to an empty
// problem; every definition ticked and added to a problem holding five of the reference's
// ingredients.
TEST_F(ReferenceReadFaults, TheAddDialogsListAndAddFromAWholeReadOrRefuseWithWords)
{
    const auto shown = [](BBROWSER *grid) {
        QString text;
        BARRAYSERVER *s = grid->SERVER();
        for (int pos = 1; s && pos <= s->shownCount(); ++pos)
            text += s->textAt(s->recNoAt(pos), 3).trimmed() + u' ';
        return text;
    };
    const qint64 ingredients = sweep({kReferenceMatrixFile, kNutrientDefinitionFile}, [] {},
                                     [&](test::ScriptedMessages &, QString *seen) {
        DATADLGSENSITIVESEARCH d(nullptr);
        if (!d.opened())
            return false;
        for (int i = 0; i < d.CBGROUPS->count(); ++i)
            *seen += d.CBGROUPS->itemText(i).trimmed() + u'|';
        d.CBGROUPS->setCurrentIndex(1); // every group
        QCoreApplication::processEvents();
        *seen += shown(d.BROWSER);
        d.PBHSEC();
        d.PBEKLE();
        return d.NRESULT == 1;
    });
    const auto fiveIngredients = [] {
        test::ScriptedMessages messages;
        DBSERVERR reference(referenceMatrixPath(), true, true);
        IngredientAddition addition(reference, nullptr);
        ASSERT_TRUE(addition.AMAT_YMEKLE_KY({2, 4, 6, 8, 10}));
    };
    const qint64 nutrients = sweep({kReferenceMatrixFile, kNutrientDefinitionFile}, fiveIngredients,
                                   [&](test::ScriptedMessages &, QString *seen) {
        BBESMADEKLE_DLG d(nullptr);
        if (!d.opened())
            return false;
        *seen += shown(d.BROWSER);
        d.PBHSEC();
        d.PBEKLE();
        return d.NRESULT == 1;
    });
    std::printf("adding ingredients: %lld reads, adding nutrients: %lld reads\n", static_cast<long long>(ingredients),
                static_cast<long long>(nutrients));
}
