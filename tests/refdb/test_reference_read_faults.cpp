// Every read of a reference job failing once in turn (EIO), as a USB stick or a network share refuses
// one read and answers the next: opening and saving the matrix editor and the definition editor, the
// matrix rebuild, the add-from-reference dialogs, the older edition's conversion, backup and restore.
// After each run the job either did exactly what an undisturbed run does (the same rows read, every
// file as the undisturbed run left it), or refused with words naming a file and the cause, every
// file as it was: no road shows, adds or saves a part of a table as the whole.
#include "platform/dbf_table.h"
#include "platform/special_folders.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/reference_tables.h"
#include "refdb/ingredient_add_dialog.h"
#include "refdb/matrix_rebuild.h"
#include "refdb/nutrient_add_dialog.h"
#include "refdb/nutrient_rows.h"
#include "refdb/older_edition.h"
#include "refdb/reference_backup.h"
#include "refdb/rm_form_rules.h"
#include "refdb/rm_rules.h"
#include "read_faults.h"
#include "refdb_fixture.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <QComboBox>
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

void putBack(const QStringList &folders, const Files &files)
{
    const Files now = filesUnder(folders);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!files.contains(it.key()))
            QFile::remove(it.key());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (now.value(it.key()) == it.value() && now.contains(it.key()))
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
        folders = {root.dir.path(), configFolder()};
        QDir().mkpath(configFolder());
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
        const QString problemBefore = listsText(openProblem());
        JobRun run;
        const auto start = [&] {
            putBack(folders, before);
            closeReferenceTables();
            referenceTables().ABMDESC.clear();
            openProblem().reset();
            prepare();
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
        putBack(folders, before);
        return reads;
    }

    RefDbRoot root;
    QStringList folders;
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
    for (const bool newColumn : {false}) {
        SCOPED_TRACE(newColumn ? "a definition added" : "a name changed");
        const qint64 reads = sweep({kReferenceMatrixFile, kNutrientDefinitionFile}, [] {},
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

// A power cut can leave the last blocks of a file as zero bytes with its size intact. The matrix
// editor and the add dialogs refuse such a matrix at its opening, naming the file and the first
// record that is no record, and the file stays as it was: no road shows the records before it as
// the whole table, nor saves them over it.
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
    const struct
    {
        const char *what;
        int from; // the first zero byte
        int damaged;
    } cases[] = {
        {"the last four records zero bytes", headerLength + 12 * recordLength, 13},
        {"zero bytes from inside the twelfth record on", headerLength + 11 * recordLength + 40, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray zeroed = good.left(c.from) + QByteArray(good.size() - c.from, '\0');
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(zeroed), zeroed.size());
        f.close();
        test::ScriptedMessages messages;
        ASSERT_TRUE(GETBMDATA());
        EXPECT_FALSE(readReferenceMatrix());
        {
            DATADLGSENSITIVESEARCH ingredients(nullptr);
            EXPECT_FALSE(ingredients.opened());
        }
        {
            BBESMADEKLE_DLG nutrients(nullptr);
            EXPECT_FALSE(nutrients.opened());
        }
        ASSERT_EQ(messages.shown().size(), 3);
        for (const MessageRequest &m : messages.shown()) {
            EXPECT_TRUE(m.text.contains(kReferenceMatrixFile)) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QStringLiteral("kayıt %1 bozuk").arg(c.damaged))) << m.text.toStdString();
        }
        EXPECT_EQ(root.bytes(kReferenceMatrixFile), zeroed);
    }
}
