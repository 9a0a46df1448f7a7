// Sync clients, and `cp -p` followed by `mv`, replace a table with a copy of the same bytes: another
// file, the same table. A table holding the file it opened saves where its name leads then, on every
// road a table writes by (in place, as the users table and the settings store write, and by a whole
// copy renamed over the file, as problems and reference tables are saved), and the saved file keeps
// the rights of the copy it replaces. A copy with other bytes is another program's change and stays.
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"

#include "file_bytes.h"
#include "sync_copy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace vexo;

namespace {

struct stat statOf(const QString &path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

class RenamedCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::haveCpAndMv())
            GTEST_SKIP() << "cp and mv are needed";
        path = dir.filePath(QStringLiteral("KULLANICI.DBF"));
        DbfFileSpec spec(path);
        ASSERT_TRUE(spec.create({{QStringLiteral("AD"), u'C', 10, 0}, {QStringLiteral("SIFRE"), u'C', 10, 0}}));
        DbfTable t(path, false, false);
        for (const char *name : {"PLNV", "AYSE", "MEHMET"}) {
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.fieldPut(1, QString::fromLatin1(name)));
            ASSERT_TRUE(t.fieldPut(2, QStringLiteral("KV47")));
        }
        ASSERT_TRUE(t.commit());
    }

    // What a sync client does (test::renameCopyOver), `change` acting on the copy.
    void renameCopyOver(const std::function<bool(const QString &copy)> &change = {})
    {
        ASSERT_TRUE(test::renameCopyOver(path, change));
    }

    static std::function<bool(const QString &)> withMode(mode_t mode)
    {
        return [mode](const QString &copy) { return ::chmod(QFile::encodeName(copy).constData(), mode) == 0; };
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

// The users table's road: open exclusively, write a record in place, commit. Five times an identical
// copy with a narrower mode is renamed over the file between the open and the write: every write goes
// into the file under the name, which keeps the copy's mode. The file the table opened is not written.
TEST_F(RenamedCopy, AnInPlaceWriteFollowsAnIdenticalCopyUnderTheName)
{
    DbfTable t(path, false, false);
    ASSERT_FALSE(t.status());
    for (int round = 0; round < 5; ++round) {
        const mode_t mode = round % 2 ? 0600 : 0640;
        renameCopyOver(withMode(mode));
        const ino_t copied = statOf(path).st_ino;
        ASSERT_TRUE(t.goTo(2));
        ASSERT_TRUE(t.fieldPut(2, QStringLiteral("YENI%1").arg(round)));
        ASSERT_TRUE(t.commit()) << round << ": " << t.status()->text().toStdString();
        EXPECT_EQ(statOf(path).st_ino, copied);
        EXPECT_EQ(statOf(path).st_mode & 07777, mode);
        EXPECT_TRUE(test::readBytes(path).contains(QStringLiteral("YENI%1").arg(round).toLatin1())) << round;
    }
    // An append, too.
    renameCopyOver();
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.fieldPut(1, QStringLiteral("ALI")));
    ASSERT_TRUE(t.commit());
    t.close();
    DbfTable reader(path, true, true);
    EXPECT_EQ(reader.lastRec(), 4u);
    EXPECT_TRUE(reader.goBottom());
    EXPECT_EQ(reader.fieldGet(1).toString().trimmed(), QStringLiteral("ALI"));
}

// A copy with one byte changed is another program's file: the write and the append are refused as a
// change, and that file keeps its bytes.
TEST_F(RenamedCopy, AnInPlaceWriteOverACopyWithOtherBytesIsRefused)
{
    DbfTable t(path, false, false);
    ASSERT_FALSE(t.status());
    renameCopyOver(test::changeOneByteOf);
    const QByteArray theirs = test::readBytes(path);
    ASSERT_TRUE(t.goTo(1));
    ASSERT_TRUE(t.fieldPut(2, QStringLiteral("YENI")));
    EXPECT_FALSE(t.commit());
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->code, DbfErrorCode::Changed);
    EXPECT_FALSE(t.append());
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->code, DbfErrorCode::Changed);
    t.close();
    EXPECT_EQ(test::readBytes(path), theirs);
}

// The record a move writes back, and an append, that find another file under the name are not written:
// the table keeps that as its write error, so the commit and the close's commit refuse with it rather
// than answer that all went in; the other file keeps its bytes.
TEST_F(RenamedCopy, AWriteRefusedOverAnotherFileStaysWithTheTable)
{
    const QByteArray original = test::readBytes(path);
    for (const bool byMove : {true, false}) {
        SCOPED_TRACE(byMove ? "a record written back by a move" : "an append");
        {
            QFile::remove(path);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(original) == original.size());
        }
        DbfTable t(path, false, false);
        ASSERT_FALSE(t.status());
        ASSERT_TRUE(t.fieldPut(2, QStringLiteral("YENI")));
        if (!byMove) {
            ASSERT_TRUE(t.commit());
        }
        renameCopyOver(test::changeOneByteOf);
        const QByteArray theirs = test::readBytes(path);
        EXPECT_FALSE(byMove ? t.skip() : t.append());
        ASSERT_TRUE(t.writeError());
        EXPECT_EQ(t.writeError()->code, DbfErrorCode::Changed);
        EXPECT_TRUE(t.goTop()) << "the moves go on";
        EXPECT_FALSE(t.commit());
        ASSERT_TRUE(t.status());
        EXPECT_EQ(t.status()->code, DbfErrorCode::Changed);
        EXPECT_TRUE(t.status()->description.startsWith(QStringLiteral("KULLANICI.DBF: ")));
        t.close();
        EXPECT_EQ(test::readBytes(path), theirs);
    }
}

// The save road of problems and reference tables: a whole copy renamed over the file. Five saves,
// each after an identical copy with its own mode was renamed over the file, all go through and the
// saved file has that copy's mode; a copy with one byte changed refuses the next save and stays.
TEST_F(RenamedCopy, AWholeSaveReplacesAnIdenticalCopyKeepingItsRightsAndRefusesOtherBytes)
{
    DbfTable t(path, true, false);
    ASSERT_FALSE(t.status());
    for (int round = 0; round < 5; ++round) {
        const mode_t mode = round % 2 ? 0600 : 0604;
        renameCopyOver(withMode(mode));
        ASSERT_TRUE(t.beginReplacement()) << round << ": " << t.status()->text().toStdString();
        ASSERT_TRUE(t.goTo(3));
        ASSERT_TRUE(t.fieldPut(2, QStringLiteral("KAYIT%1").arg(round)));
        ASSERT_TRUE(t.finishReplacement()) << round << ": " << t.status()->text().toStdString();
        EXPECT_EQ(statOf(path).st_mode & 07777, mode) << round;
        DbfTable reader(path, true, true);
        ASSERT_TRUE(reader.goTo(3));
        EXPECT_EQ(reader.fieldGet(2).toString().trimmed(), QStringLiteral("KAYIT%1").arg(round));
    }
    renameCopyOver(test::changeOneByteOf);
    const QByteArray theirs = test::readBytes(path);
    EXPECT_FALSE(t.beginReplacement());
    ASSERT_TRUE(t.status());
    EXPECT_EQ(t.status()->code, DbfErrorCode::Changed);
    t.close();
    EXPECT_EQ(test::readBytes(path), theirs);
    QDir folder(dir.path());
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KULLANICI.DBF")});
}

// "Farklı Kaydet" asks whether its target is the open file: an identical copy renamed over the table's
// own name is; the same bytes under another name (a backup the user made) are another file, and so is
// the own name holding other bytes.
TEST_F(RenamedCopy, AnIdenticalCopyUnderTheOwnNameIsTheOpenFileAndNoOtherNameIs)
{
    DbfTable t(path, true, false);
    ASSERT_FALSE(t.status());
    const QString backup = dir.filePath(QStringLiteral("YEDEK.DBF"));
    ASSERT_TRUE(QFile::copy(path, backup));
    EXPECT_TRUE(t.holdsUnchangedFileAt(path));
    EXPECT_FALSE(t.holdsUnchangedFileAt(backup));
    renameCopyOver();
    EXPECT_TRUE(t.holdsUnchangedFileAt(path));
    EXPECT_TRUE(t.holdsUnchangedFileAt(dir.path() + QStringLiteral("/./KULLANICI.DBF")));
    EXPECT_FALSE(t.holdsUnchangedFileAt(backup));
    renameCopyOver(test::changeOneByteOf);
    EXPECT_FALSE(t.holdsUnchangedFileAt(path));
}
