// The pair replacement behind rebuilds, conversions, backups and restores, on tables whose names are
// links to tables kept elsewhere (a shared folder): the links stay links and the files they name
// take the new bytes, with their rights, also when a kill interrupts the change; a link the system
// would not let the user follow is refused in words and nothing is touched.
#include "child_process.h"
#include "killing_transfer.h"
#include "refdb_fixture.h"
#include "shared_file_rights.h"
#include "platform/own_temp_files.h"
#include "refdb/file_pair_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;
using vexo::test::bytesOf;
using vexo::test::KillingTransfer;

namespace {

const QStringList kNames = {QStringLiteral("MATNRC6.DBF"), QStringLiteral("VMKBMDESC.DBF")};

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

void writeTable(const QString &path, const QStringList &names)
{
    QList<QVariantList> rows;
    for (const QString &name : names)
        rows.append({int(rows.size()) + 1, name});
    test::writeRows(path, {{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}}, rows);
}

// A data folder whose two tables are links to tables in a shared folder, and the new tables to put
// in their place, written in a work folder.
class LinkedTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        data = m_dir.filePath(QStringLiteral("Veriler"));
        shared = m_dir.filePath(QStringLiteral("Ortak"));
        work = m_dir.filePath(QStringLiteral("Temp_Data"));
        for (const QString &folder : {data, shared, work})
            ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &name : kNames) {
            writeTable(QDir(shared).filePath(name), {QStringLiteral("ESKI ") + name});
            writeTable(QDir(work).filePath(name), {QStringLiteral("YENI ") + name, QStringLiteral("IKINCI")});
            ASSERT_EQ(::symlink(native(QStringLiteral("../Ortak/") + name).constData(), native(target(name)).constData()), 0);
        }
    }
    void TearDown() override { ::chmod(native(data).constData(), 0755); }

    QString target(const QString &name) const { return QDir(data).filePath(name); }
    QString linked(const QString &name) const { return QDir(shared).filePath(name); }
    QString source(const QString &name) const { return QDir(work).filePath(name); }
    QStringList sources() const { return {source(kNames[0]), source(kNames[1])}; }
    QStringList targets() const { return {target(kNames[0]), target(kNames[1])}; }

    // Both names are still the links they were, and the shared folder holds the two tables alone.
    void expectLinksAsTheyWere()
    {
        for (const QString &name : kNames) {
            EXPECT_TRUE(QFileInfo(target(name)).isSymLink()) << name.toStdString();
            EXPECT_EQ(QFile::symLinkTarget(target(name)), QFileInfo(linked(name)).absoluteFilePath());
        }
        EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), (QStringList{kNames[0], kNames[1]}))
            << "something left beside the linked tables";
        EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), (QStringList{kNames[0], kNames[1]}))
            << "something left beside the links";
    }

    QTemporaryDir m_dir;
    QString data;
    QString shared;
    QString work;
};

// Replaced through their links, in a plain folder and in one everybody may write with the sticky bit
// (the user's own links are followed there): each link stays and the file it names holds the new
// table, keeping the rights it was shared with (an access-control list entry under a narrower mask,
// a note in an attribute, another owner and group). Before, the copies were renamed over the links'
// names: local tables with the rights of any new file, and the shared ones as they were.
TEST_F(LinkedTables, APairReachedThroughLinksIsReplacedInTheFilesTheLinksName)
{
    if (const QString missing = test::fileSharingMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    for (const mode_t folderMode : {mode_t(0755), mode_t(01777)}) {
        SCOPED_TRACE(folderMode == 0755 ? "a plain folder" : "a sticky folder everybody may write");
        ASSERT_EQ(::chmod(native(data).constData(), folderMode), 0);
        QMap<QString, test::FileRights> before;
        for (const QString &name : kNames) {
            writeTable(linked(name), {QStringLiteral("ESKI ") + name});
            ASSERT_TRUE(test::shareWithColleague(linked(name)));
            before[name] = test::fileRightsOf(linked(name));
        }
        const PairReplaceResult done = replaceFilePair(sources(), targets());
        ASSERT_TRUE(done.ok()) << done.reason.toStdString();
        for (const QString &name : kNames) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(bytesOf(linked(name)), bytesOf(source(name)));
            EXPECT_EQ(test::fileRightsOf(linked(name)), before[name]);
        }
        expectLinksAsTheyWere();
    }
}

// A replacement killed at each of its steps (the copies written, each rename, the removal of the
// record of the change) is finished as the start finishes it, from the record in the data folder,
// which names the files in the shared folder by their whole paths: the pair is whole old or whole
// new, the links stay links, and neither folder keeps a copy or the record.
TEST_F(LinkedTables, AKilledReplacementThroughLinksIsFinishedWhole)
{
    const int steps = test::stepsOfReplacement([&] { return replaceFilePair(sources(), targets()).ok(); });
    ASSERT_GE(steps, 5); // two copies, two renames, the record's removal
    const auto pairNow = [&] { return QList<QByteArray>{bytesOf(linked(kNames[0])), bytesOf(linked(kNames[1]))}; };
    const QList<QByteArray> after = pairNow();
    int wholeOld = 0;
    int wholeNew = 0;
    for (int at = 1; at <= steps; ++at) {
        SCOPED_TRACE("killed at step " + std::to_string(at));
        for (const QString &name : kNames)
            writeTable(linked(name), {QStringLiteral("ESKI ") + name});
        const QList<QByteArray> old = pairNow();
        EXPECT_EQ(test::runInChild([&] {
                      KillingTransfer kill(at);
                      return replaceFilePair(sources(), targets()).ok();
                  }),
                  -1);
        const PairRecovery recovery = finishInterruptedPairChange(data);
        EXPECT_TRUE(recovery.ok()) << recovery.reason.toStdString();
        const QList<QByteArray> now = pairNow();
        EXPECT_TRUE(now == old || now == after) << "a mixed pair";
        wholeOld += now == old ? 1 : 0;
        wholeNew += now == after ? 1 : 0;
        EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath(kPairChangeRecord)));
        // The copies the kill left unrecorded are swept by the next replacement of the same tables.
        for (const QString &name : kNames)
            sweepOwnTempFiles(linked(name));
        expectLinksAsTheyWere();
    }
    EXPECT_GT(wholeOld, 0);
    EXPECT_GT(wholeNew, 0);
}

// Another user's link in a folder everybody may write that has the sticky bit is not followed (the
// rule the system applies to protected links): the replacement is refused in words naming the link
// and its owner, before anything is copied, and both tables stay as they were.
TEST_F(LinkedTables, AnotherUsersLinkInASharedStickyFolderIsRefusedInWords)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test gives a link to another user, which needs the superuser";
    ASSERT_EQ(::chmod(native(data).constData(), 01777), 0);
    ASSERT_EQ(::lchown(native(target(kNames[1])).constData(), 4242, 4242), 0);
    const QList<QByteArray> old = {bytesOf(linked(kNames[0])), bytesOf(linked(kNames[1]))};
    const PairReplaceResult done = replaceFilePair(sources(), targets());
    EXPECT_FALSE(done.ok());
    EXPECT_EQ(done.file, 1);
    EXPECT_TRUE(done.reason.contains(QStringLiteral("başka bir kullanıcının (4242) bağlantısı"))) << done.reason.toStdString();
    const QString link = QDir(QFileInfo(data).canonicalFilePath()).filePath(kNames[1]);
    EXPECT_TRUE(done.reason.contains(QDir::toNativeSeparators(link))) << done.reason.toStdString();
    EXPECT_TRUE(done.reason.contains(QStringLiteral("hiçbir dosyaya yazılmadı"))) << done.reason.toStdString();
    EXPECT_EQ(bytesOf(linked(kNames[0])), old[0]);
    EXPECT_EQ(bytesOf(linked(kNames[1])), old[1]);
    expectLinksAsTheyWere();
    EXPECT_TRUE(unfinishedPairChangeFolders().isEmpty());
}

} // namespace
