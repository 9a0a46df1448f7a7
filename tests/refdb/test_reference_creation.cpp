// A missing reference table (the matrix the matrix editor makes, the definitions the definitions
// editor makes) is created whole or not at all. A creation killed at any writing system call (strace's
// fault injection, as the start-up's crash tests do) or failing on a full disk leaves no table under
// the name, or the whole one: never an empty table that later opens would take for the reference. A
// failure is told, and the next creation makes the table.
#include "refdb/matrix_rebuild.h"

#include "child_process.h"
#include "platform/dbf_table.h"
#include "problem/app_globals.h"
#include "problem/reference_tables.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;

namespace {

const QString kProbe = QStringLiteral(VEXO_REFERENCE_CREATE_PROBE);

struct TableKind
{
    const char *probeArgument;
    QString file;
    const char *firstField; // with the value 1 in the one record
    std::function<bool()> create;
    QString failureText; // what a failed creation begins with
};

const QList<TableKind> &kinds()
{
    static const QList<TableKind> all = {
        {"matrix", kReferenceMatrixFile, "KOD", [] { return RMAT_CREATE(nullptr); },
         QStringLiteral("Referans matris dosyası (MATNRC6.DBF) oluşturulamadı! : ")},
        {"definitions", kNutrientDefinitionFile, "NUM", [] { return CREATEDATAFILE(); },
         QStringLiteral("Dosya oluşturma başarısız... : ")},
    };
    return all;
}

// Empty when the table is missing or whole (its one record numbered 1); what is wrong otherwise.
QString missingOrWhole(const QString &path, const TableKind &kind)
{
    if (!QFileInfo::exists(path))
        return {};
    DbfTable t(path, true, true);
    if (t.status())
        return QStringLiteral("does not open: ") + t.status()->text();
    if (t.lastRec() != 1 || t.recordsInFile() != 1)
        return QStringLiteral("holds %1 records").arg(t.lastRec());
    EXPECT_TRUE(t.goTop());
    if (t.fieldGet(QString::fromLatin1(kind.firstField)).toInt() != 1)
        return QStringLiteral("its record is not the first one made");
    return {};
}

// What the folder holds besides the program's own temporaries of the table.
QStringList entriesBesideTemporaries(const QString &folder)
{
    QStringList out;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!name.contains(QStringLiteral(".vexo-tmp-")))
            out << name;
    }
    return out;
}

int run(const QString &exe, const QStringList &args)
{
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(ReferenceCreation, AKilledCreationLeavesNoTableOrTheWholeOne)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed (tools/deps.sh)";
    for (const TableKind &kind : kinds()) {
        SCOPED_TRACE(kind.probeArgument);
        QMap<QString, int> kills;
        for (const QString syscall : {"write", "pwrite64", "fsync", "fdatasync", "rename", "renameat2"}) {
            for (int n = 1; n < 200; ++n) {
                QTemporaryDir root;
                ASSERT_TRUE(root.isValid());
                const QString log = root.filePath(QStringLiteral("strace.log"));
                const QString folder = root.filePath(QStringLiteral("veri"));
                ASSERT_TRUE(QDir().mkpath(folder));
                run(QStringLiteral("strace"),
                    {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                     QStringLiteral("trace=") + syscall, QStringLiteral("-e"),
                     QStringLiteral("inject=%1:signal=KILL:when=%2").arg(syscall).arg(n), kProbe, folder,
                     QString::fromLatin1(kind.probeArgument)});
                QFile traced(log);
                if (!traced.open(QIODevice::ReadOnly) || !traced.readAll().contains("killed by SIGKILL"))
                    break;
                ++kills[syscall];
                const QString table = QDir(folder).filePath(kind.file);
                const QString state = missingOrWhole(table, kind);
                EXPECT_TRUE(state.isEmpty()) << "killed at " << qPrintable(syscall) << " call " << n << ": the table "
                                             << qPrintable(state);
                const QStringList beside = entriesBesideTemporaries(folder);
                EXPECT_TRUE(beside.isEmpty() || beside == QStringList{kind.file}) << qPrintable(beside.join(u' '));
                // The next creation makes the whole table and leaves nothing else.
                if (!QFileInfo::exists(table)) {
                    EXPECT_EQ(run(kProbe, {folder, QString::fromLatin1(kind.probeArgument)}), 0);
                }
                EXPECT_TRUE(QFileInfo::exists(table));
                EXPECT_TRUE(missingOrWhole(table, kind).isEmpty());
                if (HasFailure())
                    return;
            }
        }
        // The runs met every kind of writing call.
        EXPECT_GT(kills.value(QStringLiteral("write")) + kills.value(QStringLiteral("pwrite64")), 0);
        EXPECT_GT(kills.value(QStringLiteral("fsync")) + kills.value(QStringLiteral("fdatasync")), 0);
        EXPECT_GT(kills.value(QStringLiteral("rename")) + kills.value(QStringLiteral("renameat2")), 0);
    }
}

// A creation whose writes fail part way (a file-size limit fails a write as a full disk does): at the
// header, or at the first record after a header that fitted. It is told, and no table is left.
TEST(ReferenceCreation, AFailedCreationIsToldAndLeavesNoTable)
{
    const struct
    {
        const char *kind;
        qint64 limit;
    } cases[] = {{"matrix", 100}, {"matrix", 1900}, {"definitions", 100}, {"definitions", 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.limit) + " bytes");
        const TableKind &kind = kinds()[std::strcmp(c.kind, "matrix") == 0 ? 0 : 1];
        test::RefDbRoot root;
        const int status = test::runWithFileSizeLimit(c.limit, [&] {
            test::ScriptedMessages messages;
            return !kind.create() && messages.shown().size() == 1
                   && messages.shown()[0].text.startsWith(kind.failureText)
                   && messages.shown()[0].text.size() > kind.failureText.size();
        });
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(QDir(root.dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << qPrintable(QDir(root.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' '));
        // Without the limit the same creation makes the whole table.
        test::ScriptedMessages messages;
        EXPECT_TRUE(kind.create());
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(root.path(kind.file)));
        EXPECT_TRUE(missingOrWhole(root.path(kind.file), kind).isEmpty());
    }
}

// A table another instance made in the meantime stands: the creation takes nothing from it.
TEST(ReferenceCreation, ATableMadeMeanwhileStands)
{
    for (const TableKind &kind : kinds()) {
        SCOPED_TRACE(kind.probeArgument);
        test::RefDbRoot root;
        ASSERT_TRUE(root.writeMatrix({QStringLiteral("KM")}, 3));
        ASSERT_TRUE(root.writeDefinitions({{QStringLiteral("Kuru Madde"), QStringLiteral("KM"), QStringLiteral("%"), 2},
                                           {QStringLiteral("Ham Protein"), QStringLiteral("HP"), QStringLiteral("%"), 2}}));
        const QByteArray before = root.bytes(kind.file);
        QString why;
        EXPECT_TRUE(createTableWhole(root.path(kind.file), {{QStringLiteral("A"), u'C', 5, 0}},
                                     [](DbfTable &t) { return t.append(); }, &why))
            << why.toStdString();
        EXPECT_EQ(root.bytes(kind.file), before);
        EXPECT_EQ(entriesBesideTemporaries(root.dir.path()), QStringList({kReferenceMatrixFile, kNutrientDefinitionFile}));
        EXPECT_TRUE(QDir(root.dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".vexo-tmp-")).isEmpty());
    }
}

// A missing table whose name is a link to a table yet to be made (one kept in a shared folder): the
// table is made whole where the link leads and the link stays a link. Another user's link in a
// sticky folder everybody may write is not followed: refused in words, nothing made. Before, the
// link stood for a table made meanwhile, and the table, missing, could not be opened.
TEST(ReferenceCreation, AMissingTableBehindALinkIsMadeWhereTheLinkLeads)
{
    for (const TableKind &kind : kinds()) {
        for (const bool another : {false, true}) {
            SCOPED_TRACE(std::string(kind.probeArgument) + (another ? ", another user's link" : ", the user's link"));
            if (another && ::geteuid() != 0)
                continue; // giving a link to another user needs the superuser
            test::RefDbRoot root;
            QTemporaryDir shared;
            ASSERT_TRUE(shared.isValid());
            const QString file = QDir(shared.path()).filePath(kind.file);
            const QByteArray link = QFile::encodeName(root.path(kind.file));
            ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), link.constData()), 0);
            if (another) {
                ASSERT_EQ(::lchown(link.constData(), 4242, 4242), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(root.dir.path()).constData(), 01777), 0);
            }
            test::ScriptedMessages messages;
            EXPECT_EQ(kind.create(), !another);
            EXPECT_TRUE(QFileInfo(root.path(kind.file)).isSymLink());
            // The link, dangling or not, alone (a dangling link is listed among the system's entries).
            EXPECT_EQ(QDir(root.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{kind.file});
            if (another) {
                ASSERT_EQ(messages.shown().size(), 1);
                EXPECT_TRUE(messages.shown()[0].text.startsWith(kind.failureText)) << messages.shown()[0].text.toStdString();
                EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("başka bir kullanıcının (4242) bağlantısı")))
                    << messages.shown()[0].text.toStdString();
                EXPECT_FALSE(QFileInfo::exists(file));
            } else {
                EXPECT_TRUE(messages.shown().isEmpty());
                EXPECT_TRUE(QFileInfo::exists(file));
                EXPECT_TRUE(missingOrWhole(file, kind).isEmpty()) << missingOrWhole(file, kind).toStdString();
            }
            EXPECT_TRUE(QDir(shared.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".vexo-tmp-")).isEmpty());
            ::chmod(QFile::encodeName(root.dir.path()).constData(), 0700);
        }
    }
}
