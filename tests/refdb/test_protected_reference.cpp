// A live reference table whose owner may not write it (the user protected it) is replaced by no road:
// not by a rebuild after an added nutrient, not by a restore, whoever the user is (the tests run as
// the superuser, whom the system never refuses).
#include "refdb/matrix_rebuild.h"
#include "refdb/reference_backup.h"

#include "platform/message_sink.h"
#include "problem/reference_tables.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexo;
using vexo::test::RefDbRoot;

namespace {

enum class Road { RebuildAfterAdd, Restore };

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ProtectedReference, NoRoadReplacesATableItsOwnerMayNotWrite)
{
    struct Case
    {
        std::string name;
        Road road;
        QString file; // the protected one
        QFileDevice::Permissions mode;
    };
    const QFileDevice::Permissions r444 = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup
                                          | QFileDevice::ReadOther;
    const QFileDevice::Permissions r400 = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    // The bits of the running user (the superuser may write anything), not those of the file.
    const QFileDevice::Permissions kUserBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QList<Case> cases;
    for (const auto &[road, roadName] : {std::pair{Road::RebuildAfterAdd, "rebuild"}, std::pair{Road::Restore, "restore"}}) {
        for (const QString &file : {kReferenceMatrixFile, kNutrientDefinitionFile}) {
            for (const auto &[mode, modeName] : {std::pair{r444, "0444"}, std::pair{r400, "0400"}})
                cases.append({std::string(roadName) + ' ' + file.toStdString() + ' ' + modeName, road, file, mode});
        }
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RefDbRoot root;
        test::ScriptedMessages messages;
        QTemporaryDir other;
        // The other tables (a backup, or the definitions with an added nutrient) differ from the live ones.
        ASSERT_TRUE(root.writeMatrix({"KM"}, 2));
        ASSERT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 2}, {"Yeni", "YENI", "mg", 1}}));
        for (const QString &name : {kReferenceMatrixFile, kNutrientDefinitionFile})
            ASSERT_TRUE(QFile::copy(root.path(name), other.filePath(name)));
        ASSERT_TRUE(root.writeMatrix({"KM"}, 3));
        ASSERT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 2}}));
        ASSERT_TRUE(QFile::setPermissions(root.path(c.file), c.mode));
        const QByteArray matrix = root.bytes(kReferenceMatrixFile);
        const QByteArray definitions = root.bytes(kNutrientDefinitionFile);

        messages.answer(MessageAnswer::Yes);
        const bool done = c.road == Road::Restore
                              ? restoreReferenceDatabase(nullptr, other.path() + u'/')
                              : rebuildReferenceMatrixFromDefinitions(nullptr, {}, {}, {},
                                                                      other.filePath(kNutrientDefinitionFile));
        EXPECT_FALSE(done);
        EXPECT_EQ(root.bytes(kReferenceMatrixFile), matrix);
        EXPECT_EQ(root.bytes(kNutrientDefinitionFile), definitions);
        EXPECT_EQ(QFile::permissions(root.path(c.file)) & ~kUserBits, c.mode & ~kUserBits);
        const QString cause = c.file + QStringLiteral(" (dosyanın yazma izni kapalı)");
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_TRUE(messages.shown().last().text.contains(cause)) << messages.shown().last().text.toStdString();
        EXPECT_EQ(QDir(root.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        EXPECT_TRUE(bytesOf(other.filePath(kReferenceMatrixFile)) != matrix);
        QFile::setPermissions(root.path(c.file), r444 | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
}
