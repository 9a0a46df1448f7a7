/*
 * Checks how the reference matrix is laid out from the nutrient definitions and rebuilt. The
 * layout tests derive columns from abbreviations. The rebuild tests carry rows into the new
 * columns, check the messages shown, and confirm that a failed step, whether injected through the
 * step hook or real, leaves the live matrix's bytes unchanged and the temporary folder empty. Most
 * tests set up a RefDbRoot for the data and a ScriptedMessages to answer the questions, then
 * compare the live file's bytes before and after. One result is read back through python3 and
 * dbfread, a reader independent of DbfTable.
 */
#include "refdb/matrix_rebuild.h"

#include "platform/posix_io.h"
#include "problem/app_globals.h"
#include "problem/reference_tables.h"
#include "child_process.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cerrno>
#include <cstdio>

#include <gtest/gtest.h>

using namespace vexo;
using vexo::test::Definition;
using vexo::test::RefDbRoot;

namespace {

// Runs a short dbfread script that decodes text as cp1254 and prints the fields (name, type,
// length) and all records as JSON. If python3 or dbfread is absent, the exit code fails the test
// and the returned object is empty, because the output is not JSON.
QJsonObject readWithDbfread(const QString &path)
{
    static const char *kReader = R"(
import json, sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1254', load=True)
print(json.dumps({'fields': [[f.name, f.type, f.length] for f in t.fields],
                  'records': [list(r.values()) for r in t.records]}))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Gives the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the field names in layout order, so layouts can be compared as plain string lists.
QStringList names(const DbfStructure &s)
{
    QStringList out;
    for (const DbfField &f : s)
        out.append(f.name);
    return out;
}

} // namespace

TEST(MatrixLayout, ColumnsFollowTheDefinitions)
{
    struct Case
    {
        QStringList abbreviations;
        QStringList columns; // after the four fixed ones
    };
    // These cases require the following: blank and all-space abbreviations add nothing, padding is
    // trimmed, a repeat is kept once at its first place, names of fixed columns such as FIATI and
    // KOD are dropped, and case matters, so km and KM are two columns.
    const QList<Case> cases = {
        {{}, {}},
        {{"", "   "}, {}},
        {{" KM ", "HP"}, {"KM", "HP"}},
        {{"KM", "HP", "KM"}, {"KM", "HP"}},
        {{"FIATI", "KOD", "CA"}, {"CA"}},
        {{"km", "KM"}, {"km", "KM"}},
    };
    for (const Case &c : cases) {
        const DbfStructure s = matrixLayoutForAbbreviations(c.abbreviations);
        EXPECT_EQ(names(s), QStringList({"KOD", "YM_ADI", "FIATI", "GRUBU"}) + c.columns) << c.abbreviations.join(',').toStdString();
        // KOD is numeric with width 5 and no decimals. Every added column is character with width
        // 11.
        EXPECT_EQ(s[0], (DbfField{QStringLiteral("KOD"), u'N', 5, 0}));
        for (qsizetype i = 4; i < s.size(); ++i)
            EXPECT_EQ(s[i], (DbfField{c.columns[i - 4], u'C', 11, 0}));
    }
    // These checks expect MASCAN to count the fields whose name equals the trimmed text,
    // case-sensitively. Padded KM finds one, km finds none, and a layout that names A twice gives
    // 2.
    EXPECT_EQ(MASCAN(matrixLayoutForAbbreviations({"KM"}), QStringLiteral("  KM ")), 1);
    EXPECT_EQ(MASCAN(matrixLayoutForAbbreviations({"KM"}), QStringLiteral("km")), 0);
    EXPECT_EQ(MASCAN({{"A", u'C', 1, 0}, {"A", u'C', 1, 0}}, QStringLiteral("A")), 2);
}

TEST(MatrixRebuild, CarriesEveryRowOverToTheNewColumns)
{
    RefDbRoot root;
    test::ScriptedMessages messages;
    // The old matrix has KM before HP and 1200 rows, enough that the carry-over is not a single
    // small batch.
    ASSERT_TRUE(root.writeMatrix({"KM", "HP", "CA"}, 1200));
    // HP moved before KM, CA deleted, a new YENI, KM twice and FIATI add nothing, a blank row none.
    ASSERT_TRUE(root.writeDefinitions({{"Ham protein", "HP", "%", 2},
                                       {"Kuru Madde", "KM", "%", 4},
                                       {"Yeni", "YENI", "mg", 1},
                                       {"Kopya", "KM", "%", 1},
                                       {"Fiyat", "FIATI", "TL", 2},
                                       {"Boş", "", "", 0}}));
    // CA's values go: the user is asked first, and the tables as they were are kept.
    messages.answer(MessageAnswer::Yes);
    // Yes was scripted above, so the question about CA's values is answered and the rebuild goes
    // on. The null argument is passed as the parent.
    ASSERT_TRUE(rebuildReferenceMatrixFromDefinitions(nullptr));
    ASSERT_EQ(messages.shown().size(), 2);
    // The question lists each column to be dropped with the number of values it holds: all 1200 of
    // CA's.
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("    CA: 1200 değer\n")));
    EXPECT_EQ(messages.shown()[1].caption, QStringLiteral("Bilgi..."));
    EXPECT_EQ(messages.shown()[1].text, kRebuildDone + QStringLiteral("\n\nÖnceki tablolar: ")
                                            + root.path(QStringLiteral("Temp_Data/Onceki_Tablolar_1")));
    // The previous tables are the only thing left in the temporary folder, under the numbered name
    // the final message gives.
    EXPECT_EQ(root.tempEntries(), QStringList{QStringLiteral("Onceki_Tablolar_1")});

    const QJsonObject t = readWithDbfread(root.path(kReferenceMatrixFile));
    const QJsonArray fields = t[QStringLiteral("fields")].toArray();
    QStringList got;
    for (const QJsonValue &f : fields)
        got.append(f.toArray()[0].toString());
    // The new columns follow the definitions' order. FIATI and the second KM add no column, and CA
    // is gone.
    EXPECT_EQ(got, QStringList({"KOD", "YM_ADI", "FIATI", "GRUBU", "HP", "KM", "YENI"}));
    EXPECT_EQ(fields[0].toArray()[2].toInt(), 5);
    const QJsonArray records = t[QStringLiteral("records")].toArray();
    ASSERT_EQ(records.size(), 1200);
    // Values follow their column by name, not by old position. For row 7 the fixture's values come
    // out as HP "7.2" and KM "7.1" even though KM came first before.
    for (int r = 1; r <= 1200; ++r) {
        const QJsonArray v = records[r - 1].toArray();
        ASSERT_EQ(v[0].toInt(), r);
        ASSERT_EQ(v[1].toString(), QStringLiteral("YEM %1").arg(r));
        ASSERT_EQ(v[2].toString(), QStringLiteral("%1.5").arg(r));
        ASSERT_EQ(v[4].toString(), QStringLiteral("%1.2").arg(r)); // HP
        ASSERT_EQ(v[5].toString(), QStringLiteral("%1.1").arg(r)); // KM
        ASSERT_EQ(v[6].toString(), QString());                     // YENI starts empty
    }
}

TEST(MatrixRebuild, NoAbbreviationLeavesTheFourFixedColumns)
{
    RefDbRoot root;
    test::ScriptedMessages messages;
    // Only a blank definition remains, so KM is dropped and just the fixed columns stay, with all
    // 3 rows kept.
    ASSERT_TRUE(root.writeMatrix({"KM"}, 3));
    ASSERT_TRUE(root.writeDefinitions({{"Boş", "", "", 0}}));
    messages.answer(MessageAnswer::Yes); // KM's values go
    ASSERT_TRUE(rebuildReferenceMatrixFromDefinitions(nullptr));
    DbfTable t(root.path(kReferenceMatrixFile), true, true);
    EXPECT_EQ(names(t.dbStruct()), QStringList({"KOD", "YM_ADI", "FIATI", "GRUBU"}));
    EXPECT_EQ(t.lastRec(), 3u);
}

// Each step that fails leaves the live matrix as it was, says the step's message and leaves nothing
// in the temporary folder.
TEST(MatrixRebuild, AFailedStepLeavesTheLiveMatrixAsItWas)
{
    struct Case
    {
        RebuildStep step;
        QString message;
    };
    // A failed Check reports the same message as a failed Append.
    const QList<Case> cases = {
        {RebuildStep::Create, kRebuildCreateFailed},    {RebuildStep::Copy, kRebuildCopyFailed},
        {RebuildStep::OpenNew, kRebuildOpenNewFailed},  {RebuildStep::OpenCopy, kRebuildOpenCopyFailed},
        {RebuildStep::Append, kRebuildAppendFailed},    {RebuildStep::Check, kRebuildAppendFailed},
        {RebuildStep::Replace, kRebuildReplaceFailed},
    };
    for (const Case &c : cases) {
        RefDbRoot root;
        test::ScriptedMessages messages;
        ASSERT_TRUE(root.writeMatrix({"KM", "HP"}, 20));
        ASSERT_TRUE(root.writeDefinitions({{"Ham protein", "HP", "%", 2}, {"Yeni", "YENI", "mg", 1}}));
        const QByteArray live = root.bytes(kReferenceMatrixFile);
        const QByteArray defs = root.bytes(kNutrientDefinitionFile);
        messages.answer(MessageAnswer::Yes); // KM's values go; the copy kept of the tables goes with the failure
        // The hook is called with each step, and returning true makes that step fail, so each case
        // fails exactly one step.
        EXPECT_FALSE(rebuildReferenceMatrixFromDefinitions(nullptr, [&](RebuildStep s) { return s == c.step; }));
        // Two messages appear: the question about KM's values, then the failed step's own message.
        ASSERT_EQ(messages.shown().size(), 2) << c.message.toStdString();
        EXPECT_EQ(messages.shown()[1].text, c.message);
        EXPECT_EQ(messages.shown()[1].caption, QStringLiteral("Bilgi..."));
        EXPECT_EQ(root.bytes(kReferenceMatrixFile), live) << c.message.toStdString();
        EXPECT_EQ(root.bytes(kNutrientDefinitionFile), defs);
        EXPECT_TRUE(root.tempEntries().isEmpty()) << root.tempEntries().join(',').toStdString();
    }
}

TEST(MatrixRebuild, RealFailuresAreToldAndChangeNothing)
{
    struct Case
    {
        const char *what;
        QString message;
    };
    // Each case sets up a real fault instead of the hook. The missing-matrix case also expects the
    // file name and the cause for ENOENT.
    for (const Case &c : {Case{"temp folder is a file", kRebuildCreateFailed},
                          Case{"abbreviation no table takes", kRebuildCreateFailed},
                          Case{"live matrix held open", kRebuildLiveHeld},
                          Case{"value too wide for its new column", kRebuildAppendFailed},
                          // The copy names the file it could not read and why.
                          Case{"live matrix missing", kRebuildCopyFailed + QStringLiteral(" : MATNRC6.DBF okunamadı: ")
                                                          + readFailureCause(ENOENT)}}) {
        RefDbRoot root;
        test::ScriptedMessages messages;
        const QString what = QString::fromLatin1(c.what);
        ASSERT_TRUE(root.writeMatrix({"KM"}, 5));
        DbfStructure layout = matrixLayoutForAbbreviations({"KM"});
        std::unique_ptr<DbfTable> holder;
        // A file named Temp_Data stands where the temporary folder must be made.
        if (what.startsWith(u"temp")) {
            QFile f(root.path(QStringLiteral("Temp_Data")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else if (what.startsWith(u"abbreviation")) {
            // The abbreviation is longer than the ten characters a dBase field name holds.
            layout = matrixLayoutForAbbreviations({"BU_AD_COK_UZUN"});
        } else if (what.startsWith(u"live matrix held")) {
            // Another DbfTable keeps the live matrix open for the whole rebuild.
            holder = std::make_unique<DbfTable>(root.path(kReferenceMatrixFile), true, true);
            ASSERT_FALSE(holder->status());
        } else if (what.startsWith(u"value")) {
            layout[4].width = 2; // "1.1" no longer fits
        } else {
            // The copy step now finds no live matrix to read.
            QFile::remove(root.path(kReferenceMatrixFile));
        }
        // The bytes are taken after the setup, so in the missing case the file is expected to stay
        // missing, that is, empty.
        const QByteArray live = root.bytes(kReferenceMatrixFile);
        // Unlike the previous tests, this one calls rebuildReferenceMatrix with a layout directly
        // and reads the outcome instead of shown messages.
        const RebuildOutcome out = rebuildReferenceMatrix(layout);
        EXPECT_FALSE(out.ok) << c.what;
        if (what.startsWith(u"temp")) {
            // The fixed first line, then the folder that could not be made and the cause.
            EXPECT_TRUE(out.message.startsWith(c.message + QStringLiteral(" : ") + root.path(QStringLiteral("Temp_Data"))
                                               + QStringLiteral(" klasörü oluşturulamadı: bu adda bir dosya var (")))
                << out.message.toStdString();
        } else {
            EXPECT_EQ(out.message, c.message) << c.what;
        }
        EXPECT_EQ(root.bytes(kReferenceMatrixFile), live) << c.what;
        // This check is skipped in the temp-file case because Temp_Data is a file there, not a
        // folder to list.
        if (!what.startsWith(u"temp")) {
            EXPECT_TRUE(root.tempEntries().isEmpty()) << c.what;
        }
    }
}

// A rebuild on a disk that takes no new file (full, read-only, not the user's to write): the fixed
// first line names the new table, or the temporary folder that could not be made, and the cause in
// Turkish words; the live matrix stays as it was.
TEST(MatrixRebuild, AFolderThatTakesNoNewFileIsNamedWithItsCause)
{
    // A matrix is prepared once on the normal disk and copied into each small disk.
    RefDbRoot prepared;
    ASSERT_TRUE(prepared.writeMatrix({"KM"}, 5));
    for (const bool folderThere : {true, false}) {
        for (const test::FolderFaultCase &f : test::kFolderFaults) {
            // A full disk still takes a folder.
            if (!folderThere && f.fault == test::FolderFault::FullDisk)
                continue;
            // Runs the check on a 64 KiB tmpfs. Only a status comes back: 0 when the lambda
            // returned true, kNoSmallDisk when no mount is allowed.
            const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &folder) {
                const QString live = folder + u'/' + kReferenceMatrixFile;
                if (!QFile::copy(prepared.path(kReferenceMatrixFile), live))
                    return false;
                const QString temp = folder + QStringLiteral("/Temp_Data");
                if (folderThere && !QDir().mkdir(temp))
                    return false;
                const QByteArray before = bytesOf(live);
                if (!test::makeFolderFault(f.fault, folder))
                    return false;
                // Points the application at the small disk so the rebuild writes there.
                appGlobals().CVERIKOK = folder;
                const RebuildOutcome out = rebuildReferenceMatrix(matrixLayoutForAbbreviations({"KM"}));
                // With the folder present, the message names the new table NEWMAT.DBF. Without it,
                // the message names the folder that could not be made. Either way the fault's own
                // cause follows.
                const QString expected = kRebuildCreateFailed + QStringLiteral(" : ")
                                         + (folderThere ? QStringLiteral("NEWMAT.DBF: ")
                                                        : temp + QStringLiteral(" klasörü oluşturulamadı: "))
                                         + QString::fromUtf8(f.cause);
                const bool named = !out.ok && out.message.startsWith(expected) && bytesOf(live) == before
                                   && (!folderThere || QDir(temp).isEmpty());
                // The message is printed here because only the status reaches the test.
                if (!named)
                    std::fprintf(stderr, "%s, folder %d: %s\n", f.what, int(folderThere), qPrintable(out.message));
                return named;
            });
            if (status == test::kNoSmallDisk)
                GTEST_SKIP() << "this machine allows no tmpfs mount";
            EXPECT_EQ(status, 0) << f.what << ", folder there: " << folderThere;
        }
    }
}

TEST(DefinitionsTable, CreatedWithItsFirstDefinition)
{
    RefDbRoot root;
    test::ScriptedMessages messages;
    // With no definitions table present, CREATEDATAFILE makes one holding a single KM definition
    // and shows no message.
    ASSERT_TRUE(CREATEDATAFILE());
    DbfTable t(root.path(kNutrientDefinitionFile), true, true);
    EXPECT_EQ(t.dbStruct(), nutrientDefinitionStructure());
    ASSERT_EQ(t.lastRec(), 1u);
    EXPECT_TRUE(t.goTop());
    EXPECT_EQ(t.fieldGet(QStringLiteral("NUM")).toInt(), 1);
    EXPECT_EQ(t.fieldGet(QStringLiteral("NAME")).toString().trimmed(), QStringLiteral("Kuru Madde"));
    EXPECT_EQ(t.fieldGet(QStringLiteral("ABRRE")).toString().trimmed(), QStringLiteral("KM"));
    EXPECT_EQ(t.fieldGet(QStringLiteral("UNIT")).toString().trimmed(), QStringLiteral("%"));
    EXPECT_EQ(t.fieldGet(QStringLiteral("DECIM")).toInt(), 4);
    EXPECT_TRUE(messages.shown().isEmpty());
}
