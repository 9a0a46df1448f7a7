#include "platform/seam.h"
#include "shell/unreadable_file.h"
#include "child_process.h"
#include "file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace vexo;

namespace {

// A file system that refuses some of the calls that set a file aside, each with its errno (0: the
// system's own call answers); every call is recorded.
struct RefusingCalls : AsideCalls
{
    int noReplace = 0;
    int hardLink = 0;
    int plainRename = 0;
    QStringList calls;

    int answer(const char *call, int err, const std::function<int()> &system)
    {
        calls << QString::fromLatin1(call);
        if (err == 0)
            return system();
        errno = err;
        return -1;
    }
    int renameNoReplace(const char *from, const char *to) override
    {
        return answer("no-replace rename", noReplace, [&] { return AsideCalls::renameNoReplace(from, to); });
    }
    int link(const char *from, const char *to) override
    {
        return answer("link", hardLink, [&] { return AsideCalls::link(from, to); });
    }
    int rename(const char *from, const char *to) override
    {
        return answer("rename", plainRename, [&] { return AsideCalls::rename(from, to); });
    }
};

// What a folder holds: each file's bytes, a folder as "<folder>" with its files' names.
QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        out.insert(name, QFileInfo(path).isDir() ? "<folder>" + QDir(path).entryList(QDir::Files).join(u' ').toUtf8()
                                                 : test::readBytes(path));
    }
    return out;
}

} // namespace

// A damaged file goes aside under a free name, never over a file already there, on every file system:
// where the no-replace rename is refused (NFS and FUSE answer EINVAL) through a hard link and the old
// name's removal, and where hard links are refused too (FAT, sshfs) through an empty file made only
// where none was and the rename over it; a folder in the file's place the same way. Only when every
// way is refused does it stay, with the last refusal's errno, and nothing is left beside it.
TEST(SetAsideUnreadable, EveryFileSystemTakesTheFileAsideWithoutReplacingAnything)
{
    const struct
    {
        const char *what;
        int noReplace, hardLink, plainRename;
        bool folder;
        const char *aside; // empty: it stays
        QStringList calls;
    } cases[] = {
        {"the no-replace rename", 0, 0, 0, false, "X.DBF.okunamadi-2", {"no-replace rename", "no-replace rename"}},
        {"the no-replace rename refused (EINVAL): a hard link", EINVAL, 0, 0, false, "X.DBF.okunamadi-2",
         {"no-replace rename", "link", "link"}},
        {"the no-replace rename refused (EOPNOTSUPP), no hard links (EPERM): an empty file first", EOPNOTSUPP, EPERM, 0,
         false, "X.DBF.okunamadi-2", {"no-replace rename", "link", "rename"}},
        {"a folder in the file's place, the no-replace rename refused (ENOSYS)", ENOSYS, 0, 0, true,
         "X.DBF.okunamadi-2", {"no-replace rename", "link", "link", "rename"}},
        {"every way refused", EINVAL, EPERM, EIO, false, "", {"no-replace rename", "link", "rename"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("X.DBF");
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(path) && test::writeFileBytes(path + "/icinde", "x"));
        else
            ASSERT_TRUE(test::writeFileBytes(path, "damaged"));
        ASSERT_TRUE(test::writeFileBytes(path + ".okunamadi", "an earlier one"));
        QMap<QString, QByteArray> expected = contents(dir.path());
        RefusingCalls calls;
        calls.noReplace = c.noReplace;
        calls.hardLink = c.hardLink;
        calls.plainRename = c.plainRename;
        ScopedSeam<AsideCalls> seam(asideCalls, setAsideCalls, &calls);
        errno = 0;
        const QString aside = setAsideUnreadable(path);
        const int err = errno;
        EXPECT_EQ(calls.calls.join(", ").toStdString(), c.calls.join(", ").toStdString());
        if (*c.aside) {
            EXPECT_EQ(aside, dir.filePath(QString::fromLatin1(c.aside)));
            expected.insert(QString::fromLatin1(c.aside), expected.take("X.DBF"));
        } else {
            EXPECT_TRUE(aside.isEmpty()) << aside.toStdString();
            EXPECT_EQ(err, c.plainRename) << std::strerror(err);
        }
        EXPECT_EQ(contents(dir.path()), expected);
    }
}

// On a FUSE mount (bindfs), which refuses the no-replace rename with EINVAL as NFS does, a file goes
// aside under a free name with its bytes.
TEST(SetAsideUnreadable, AFuseMountTakesTheFileAside)
{
    const int status = test::runOnFuseMount([](const QString &folder) {
        const QString path = folder + QStringLiteral("/registry.ini");
        if (!test::writeFileBytes(path, "damaged") || !test::writeFileBytes(path + ".okunamadi", "an earlier one"))
            return false;
        const QString aside = setAsideUnreadable(path);
        const bool ok = aside == path + QStringLiteral(".okunamadi-2") && test::readBytes(aside) == "damaged"
                        && test::readBytes(path + ".okunamadi") == "an earlier one" && !QFileInfo::exists(path);
        if (!ok)
            std::fprintf(stderr, "on FUSE: %s (%s)\n", qPrintable(aside), std::strerror(errno));
        return ok;
    });
    if (status == test::kNoFuseMount)
        GTEST_SKIP() << "no FUSE mount here (bindfs and /dev/fuse are needed, and a mount of its own)";
    EXPECT_EQ(status, 0);
}
