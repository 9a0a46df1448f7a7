// Every way the reference tables are written anew keeps the rights of the table it replaces, and
// writes into the table a link names.

#include "platform/file_attributes.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/reference_tables.h"
#include "refdb/matrix_rebuild.h"
#include "refdb/nutrient_rows.h"
#include "refdb/older_edition.h"
#include "refdb/reference_backup.h"
#include "refdb/rm_rules.h"
#include "refdb_fixture.h"
#include "look_faults.h"
#include "refdb_root.h"
#include "scripted_messages.h"
#include "shared_file_rights.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;

namespace {

const QStringList kNutrients = {"KM", "HP", "CA", "P", "ME"};

QList<test::Definition> fiveDefinitions()
{
    return {{"Kuru Madde", "KM", "%", 4}, {"Ham protein", "HP", "%", 2}, {"Kalsiyum", "CA", "%", 3},
            {"Fosfor", "P", "%", 3}, {"Enerji", "ME", "kcal", 0}};
}

// The reference pair written by RefDbRoot, copied into another folder as a backup.
bool backUpPair(const test::RefDbRoot &root, const QString &folder)
{
    for (const QString &name : {kReferenceMatrixFile, kNutrientDefinitionFile}) {
        const QString to = QDir(folder).filePath(name);
        QFile::remove(to);
        if (!QFile::copy(root.path(name), to))
            return false;
    }
    return true;
}

// One way the tables are written anew: the folder whose tables it replaces (after `prepare`, which
// the data root's pair and a second folder already exist for), which of them, and the step itself.
struct Road
{
    const char *what;
    QStringList replaced;
    bool inSecondFolder;
    std::function<bool(test::RefDbRoot &root, const QString &second, test::ScriptedMessages &messages)> prepare;
    std::function<bool(test::RefDbRoot &root, const QString &second, test::ScriptedMessages &messages)> run;
};

const auto nothingToPrepare = [](test::RefDbRoot &, const QString &, test::ScriptedMessages &) { return true; };

QList<Road> roads()
{
    return {
        {"an ingredient deleted in the matrix editor and saved (the pack)", {kReferenceMatrixFile}, false,
         nothingToPrepare,
         [](test::RefDbRoot &, const QString &, test::ScriptedMessages &) {
             std::optional<RmTableData> table = readReferenceMatrix();
             const std::optional<RmDescriptions> descriptions = GETBMDATA();
             if (!table || !descriptions)
                 return false;
             ownMatrixNumbers(*table, *descriptions, nullptr);
             ReferenceMatrixRows rows(nullptr, std::move(*table), *descriptions);
             rows.server()->GOTO(2);
             if (!rows.DODELETE())
                 return false;
             rows.changed = true;
             // Saved, and packed: the ingredient's record is gone from the file.
             return rows.KAYDET() && DbfTable(referenceMatrixPath(), true, true).recordsInFile() == 3;
         }},
        {"the matrix rebuilt from the definitions", {kReferenceMatrixFile}, false, nothingToPrepare,
         [](test::RefDbRoot &, const QString &, test::ScriptedMessages &) {
             return rebuildReferenceMatrixFromDefinitions(nullptr);
         }},
        {"a definition deleted and saved: both tables rebuilt", {kReferenceMatrixFile, kNutrientDefinitionFile}, false,
         nothingToPrepare,
         [](test::RefDbRoot &, const QString &, test::ScriptedMessages &messages) {
             NutrientDefinitionRows rows = NutrientDefinitionRows::loadDefinitions();
             rows.server().GOTO(3);
             messages.answer(MessageAnswer::Yes);
             messages.answer(MessageAnswer::Yes);
             rows.BMDELETE();
             return rows.PBKAYDET();
         }},
        {"an older edition's matrix converted", {kReferenceMatrixFile, kNutrientDefinitionFile}, false,
         [](test::RefDbRoot &, const QString &second, test::ScriptedMessages &) {
             test::writeRows(QDir(second).filePath(QStringLiteral("MATNRC.DBF")),
                             {{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0},
                              {"GRUBU", u'C', 11, 0}, {"KMO", u'C', 11, 0}, {"HP", u'C', 15, 0}},
                             {{0, "BIRIM", "", "", "%", "%"}, {1, "MISIR", "      0.310", "TAHIL", "     88.000", "      8.500"}});
             referenceTables().ABMDESC = {{2, QStringLiteral("HP"), 2}};
             return true;
         },
         [](test::RefDbRoot &, const QString &second, test::ScriptedMessages &) {
             return VKAR25_DONUS(nullptr, QDir(second).filePath(QStringLiteral("MATNRC.DBF")));
         }},
        {"a backup restored", {kReferenceMatrixFile, kNutrientDefinitionFile}, false,
         [](test::RefDbRoot &root, const QString &second, test::ScriptedMessages &) { return backUpPair(root, second); },
         [](test::RefDbRoot &, const QString &second, test::ScriptedMessages &messages) {
             messages.answer(MessageAnswer::Yes);
             return restoreReferenceDatabase(nullptr, second);
         }},
        {"a backup made over an older one", {kReferenceMatrixFile, kNutrientDefinitionFile}, true,
         [](test::RefDbRoot &root, const QString &second, test::ScriptedMessages &) { return backUpPair(root, second); },
         [](test::RefDbRoot &, const QString &second, test::ScriptedMessages &messages) {
             messages.answer(MessageAnswer::Yes);
             return backupReferenceDatabase(nullptr, second);
         }},
    };
}

// The data root's pair and a second folder, as every road starts from, and the messages it shows.
struct RoadFolders
{
    test::RefDbRoot root;
    QTemporaryDir second;
    test::ScriptedMessages messages;

    // The folder whose tables the road replaces.
    QString folder(const Road &road) const { return road.inSecondFolder ? second.path() : root.dir.path(); }
    // Writes the pair and prepares the road; false when a step failed.
    bool prepare(const Road &road)
    {
        return second.isValid() && root.writeDefinitions(fiveDefinitions()) && root.writeMatrix(kNutrients, 4)
               && road.prepare(root, second.path(), messages);
    }
    bool run(const Road &road) { return road.run(root, second.path(), messages); }
};

} // namespace

// Each table a road writes anew was shared with a colleague (an access-control list entry under a
// mask narrower than the owning group's entry, a note in an extended attribute, and, run by the
// superuser, another owner and group): the new table keeps all of it, and nothing is told. Before,
// every road but the editor's save made its new file with the rights of any new file, or (the pack)
// with the owner, group and mode alone.
TEST(ReplacedTableRights, EveryRoadThatWritesATableAnewKeepsItsRights)
{
    if (const QString missing = test::fileSharingMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString savedRoot = appGlobals().CVERIKOK;
    for (const Road &road : roads()) {
        SCOPED_TRACE(road.what);
        openProblem().reset();
        referenceTables().ABMDESC.clear();
        RoadFolders folders;
        ASSERT_TRUE(folders.prepare(road));
        const test::ScriptedMessages &messages = folders.messages;
        const QString folder = folders.folder(road);
        QMap<QString, test::FileRights> before;
        // Each old file stays open (no lock), so that its inode cannot pass to the new one.
        QMap<QString, int> old;
        const auto closeOld = qScopeGuard([&] {
            for (const int fd : std::as_const(old))
                ::close(fd);
        });
        for (const QString &name : road.replaced) {
            const QString path = QDir(folder).filePath(name);
            ASSERT_TRUE(test::shareWithColleague(path)) << name.toStdString();
            before[name] = test::fileRightsOf(path);
            ASSERT_TRUE(before[name].acl.contains(QStringLiteral("user:daemon:rw-"))) << before[name].acl.toStdString();
            old[name] = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(old[name], 0);
        }
        QStringList told;
        setRightsNotice([&](const QString &text) { told << text; });
        const bool done = folders.run(road);
        setRightsNotice({});
        ASSERT_TRUE(done) << (messages.shown().isEmpty() ? std::string() : messages.shown().last().text.toStdString());
        for (const QString &name : road.replaced) {
            SCOPED_TRACE(name.toStdString());
            const QString path = QDir(folder).filePath(name);
            struct stat was = {};
            struct stat now = {};
            ASSERT_EQ(::fstat(old[name], &was), 0);
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &now), 0);
            EXPECT_NE(now.st_ino, was.st_ino) << "not written anew";
            EXPECT_EQ(test::fileRightsOf(path), before[name]);
        }
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        openProblem().reset();
        referenceTables().ABMDESC.clear();
    }
    appGlobals().CVERIKOK = savedRoot;
}

namespace {

// Whether the system itself refuses to follow another user's link in a sticky folder everybody may
// write (fs.protected_symlinks); where it does, the road stops at the opening of the table already.
bool systemProtectsLinks()
{
    QFile setting(QStringLiteral("/proc/sys/fs/protected_symlinks"));
    return setting.open(QIODevice::ReadOnly) && setting.readAll().trimmed() != "0";
}

} // namespace

// Each road's tables reached through links to a shared folder. Where the links may be followed (the
// user's own, in a plain folder or a sticky one), each link stays a link and the table it names is
// written anew, keeping the rights it was shared with; where they may not (another user's links in
// a sticky folder everybody may write), the road is refused in words naming the link and the tables
// stay as they were. Before, every road but the matrix editor's save replaced the links with local
// tables of the rights of any new file and left the shared ones with their old bytes.
TEST(ReplacedTableRights, EveryRoadWritesIntoTheTablesTheLinksName)
{
    if (const QString missing = test::fileSharingMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString savedRoot = appGlobals().CVERIKOK;
    for (const test::LinkShape &shape : test::linkShapes()) {
        if (!shape.possible()) {
            std::printf("skipped %s: giving a link to another user needs the superuser\n", shape.what);
            continue;
        }
        for (const Road &road : roads()) {
            SCOPED_TRACE(std::string(road.what) + ", " + shape.what);
            openProblem().reset();
            referenceTables().ABMDESC.clear();
            RoadFolders folders;
            QTemporaryDir shared;
            ASSERT_TRUE(shared.isValid());
            ASSERT_TRUE(folders.prepare(road));
            const test::ScriptedMessages &messages = folders.messages;
            const QString folder = folders.folder(road);
            QMap<QString, test::FileRights> before;
            QMap<QString, QByteArray> bytes;
            QMap<QString, int> old; // each table stays open, so that its inode cannot pass to a new one
            const auto closeOld = qScopeGuard([&] {
                for (const int fd : std::as_const(old))
                    ::close(fd);
                ::chmod(QFile::encodeName(folder).constData(), 0700);
            });
            for (const QString &name : road.replaced) {
                const QString file = QDir(shared.path()).filePath(name);
                const QByteArray link = QFile::encodeName(QDir(folder).filePath(name));
                ASSERT_TRUE(QFile::rename(QDir(folder).filePath(name), file));
                ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), link.constData()), 0);
                if (!shape.followed()) {
                    ASSERT_EQ(::lchown(link.constData(), shape.linkOwner, shape.linkOwner), 0);
                }
                ASSERT_TRUE(test::shareWithColleague(file)) << name.toStdString();
                before[name] = test::fileRightsOf(file);
                bytes[name] = test::bytesOf(file);
                old[name] = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(old[name], 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), shape.folderMode), 0);
            const bool done = folders.run(road);
            const QString told = messages.shown().isEmpty() ? QString() : messages.shown().last().text;
            EXPECT_EQ(done, shape.followed()) << told.toStdString();
            for (const QString &name : road.replaced) {
                SCOPED_TRACE(name.toStdString());
                const QString link = QDir(folder).filePath(name);
                const QString file = QDir(shared.path()).filePath(name);
                EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a table of its own";
                EXPECT_EQ(QFile::symLinkTarget(link), file);
                struct stat was = {};
                struct stat now = {};
                ASSERT_EQ(::fstat(old[name], &was), 0);
                ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &now), 0);
                EXPECT_EQ(now.st_ino != was.st_ino, shape.followed()) << "the linked table written anew";
                EXPECT_EQ(test::fileRightsOf(file), before[name]);
                if (!shape.followed()) {
                    EXPECT_EQ(test::bytesOf(file), bytes[name]);
                }
            }
            if (!shape.followed() && !systemProtectsLinks()) {
                EXPECT_TRUE(told.contains(QStringLiteral("başka bir kullanıcının (4242) bağlantısı (symlink)"))) << told.toStdString();
            }
            openProblem().reset();
            referenceTables().ABMDESC.clear();
        }
    }
    appGlobals().CVERIKOK = savedRoot;
}

// Each road's tables reached through the user's own links, with each look on the way to a table
// failing in turn (a name's status, a link's folder, a link's text): the road is refused with a table
// and the system's cause, never as another program's change; every link stays a link and the tables
// they name keep their bytes. Before, a failed look was taken for "no link", and the road put a table
// of its own under the link's name (or, saving, blamed another program).
TEST(ReplacedTableRights, EveryRoadStopsAtALookThatFailsOnTheWay)
{
    const QString savedRoot = appGlobals().CVERIKOK;
    // The pair replacement's list of unfinished changes starts empty at each run (earlier tests leave
    // folders in it, whose removal from it afterwards is a best effort), so that every look a road
    // makes is one on its way to a table.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const auto restoreConfig = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", savedConfig); });
    for (const Road &road : roads()) {
        SCOPED_TRACE(road.what);
        std::unique_ptr<RoadFolders> folders;
        std::unique_ptr<QTemporaryDir> shared;
        QMap<QString, QByteArray> bytes;
        const auto prepare = [&] {
            QDir(config.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(config.path()));
            openProblem().reset();
            referenceTables().ABMDESC.clear();
            folders.reset();
            folders = std::make_unique<RoadFolders>();
            shared = std::make_unique<QTemporaryDir>();
            ASSERT_TRUE(shared->isValid());
            ASSERT_TRUE(folders->prepare(road));
            const QString folder = folders->folder(road);
            for (const QString &name : road.replaced) {
                const QString file = QDir(shared->path()).filePath(name);
                ASSERT_TRUE(QFile::rename(QDir(folder).filePath(name), file));
                ASSERT_TRUE(QFile::link(file, QDir(folder).filePath(name)));
                bytes[name] = test::bytesOf(file);
            }
        };
        bool done = false;
        const auto job = [&] { done = folders->run(road); };
        const qint64 looks = test::looksOf(prepare, job);
        ASSERT_TRUE(done);
        ASSERT_GT(looks, 0);
        test::eachLookFailing(looks, prepare, job, [&](const test::LookFault &fault) {
            SCOPED_TRACE(fault.trace());
            EXPECT_FALSE(done);
            QStringList told;
            for (const MessageRequest &shown : folders->messages.shown())
                told << shown.text;
            // The table named is the one whose writing stopped: a linked one, or a work table of the
            // road's own written before them (the conversion's new matrix).
            EXPECT_TRUE(test::toldWithLookCause(told, QStringLiteral(".DBF"), fault.error)) << told.join(u'|').toStdString();
            EXPECT_FALSE(told.join(u'|').contains(QStringLiteral("başka bir program"))) << told.join(u'|').toStdString();
            for (const QString &name : road.replaced) {
                SCOPED_TRACE(name.toStdString());
                const QString link = QDir(folders->folder(road)).filePath(name);
                const QString file = QDir(shared->path()).filePath(name);
                EXPECT_EQ(QFile::symLinkTarget(link), file) << "the link was replaced by a table of its own";
                // The editor's save is whole before its pack starts: a pack that fails leaves the saved
                // table, its deleted ingredient still in the file.
                if (test::bytesOf(file) != bytes[name]) {
                    EXPECT_TRUE(QByteArray(road.what).contains("(the pack)")) << "the failed step wrote into the table";
                    EXPECT_EQ(DbfTable(file, true, true).recordsInFile(), 4) << "not the whole saved table";
                }
            }
            EXPECT_EQ(QDir(shared->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                      road.replaced.size())
                << "something left beside the linked tables";
        }, {EIO}); // one cause: the roads are long, and the cause only changes the words
    }
    openProblem().reset();
    referenceTables().ABMDESC.clear();
    appGlobals().CVERIKOK = savedRoot;
}
