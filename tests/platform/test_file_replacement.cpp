// Whole-file replacement (replaceWholeFile, under every text report, pad document and settings file)
// never replaces what the user protected or what a link the system would not let the user follow
// points at, whoever runs the program; an ordinary user's own link still works, and a file the user
// replaces keeps its owner or the user is told that it could not.
#include "child_process.h"
#include "look_faults.h"
#include "platform/atomic_file.h"
#include "platform/file_attributes.h"
#include "platform/posix_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr uid_t kSomebodyElse = 4242; // a user who is neither the writer nor any folder's owner

const QByteArray kOld = "eski rapor\r\n";
const QByteArray kNew = "yeni rapor\r\n";

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writePlain(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return ::chmod(native(path).constData(), mode) == 0;
}

// Who replaces the file.
enum class Writer { Superuser, Nobody };

// How the name the writer is given reaches the file.
enum class Layout {
    File,                  // the name is the file
    LinkInSharedFolder,    // a link in a folder everybody may write, with the sticky bit (like /tmp)
    LinkInOpenFolder,      // a link in a folder everybody may write, without the sticky bit
    FolderLinkInShared,    // the folder above the name is a link in the shared sticky folder
};

struct Case
{
    const char *what;
    Writer writer;
    Layout layout;
    uid_t fileOwner;  // the file the name leads to; uid_t(-1) is the writer
    mode_t fileMode;
    uid_t linkOwner;  // uid_t(-1) is the writer, 0 the shared folder's owner
    bool replaced;    // else refused, the file and the link left as they were
    const char *word; // in the refusal, or in what was not kept after a replacement (nullptr: all kept)
};

uid_t uidOf(Writer w)
{
    return w == Writer::Superuser ? 0 : kNobody;
}

// What the writing process saw: the outcome and what the new file could not keep.
struct Seen
{
    bool ok = false;
    bool refused = false;
    QString error;
    QString notice;
};

// Runs the replacement as the writer: the superuser in this process, nobody in a child that became it.
Seen replaceAs(Writer writer, const QString &path)
{
    Seen seen;
    auto replace = [&] {
        const FileReplacement done = replaceWholeFile(path, {kNew});
        seen.ok = done.ok;
        seen.refused = done.refused;
        seen.error = done.error;
        seen.notice = done.narrowed;
    };
    if (writer == Writer::Superuser) {
        replace();
        return seen;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return seen;
    const int status = test::runInChild([&] {
        ::close(pipeFds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            return false;
        replace();
        const QByteArray out = QByteArray(seen.ok ? "1" : "0") + (seen.refused ? "1" : "0") + seen.error.toUtf8() + '\0'
                               + seen.notice.toUtf8();
        return ::write(pipeFds[1], out.constData(), size_t(out.size())) == out.size();
    });
    ::close(pipeFds[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(pipeFds[0]);
    if (status != 0 || out.size() < 2)
        return seen;
    seen.ok = out.at(0) == '1';
    seen.refused = out.at(1) == '1';
    const QList<QByteArray> parts = out.mid(2).split('\0');
    seen.error = QString::fromUtf8(parts.value(0));
    seen.notice = QString::fromUtf8(parts.value(1));
    return seen;
}

// Every layout for both writers, as the system itself would treat the links: a link in the shared
// sticky folder is followed only when it is the writer's or the folder owner's (the superuser is no
// exception); a read-only file is refused to the superuser too.
TEST(FileReplacement, ProtectedFilesAndForeignLinksAreRefusedWhoeverWrites)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test makes files and links of other users and writes as the user nobody, which needs "
                        "the superuser";
    if (!::getgrgid(kNoGroup))
        GTEST_SKIP() << "no group nogroup (65534) here";
    const uid_t me = uid_t(-1);
    const Case cases[] = {
        {"a read-only file of the writer's", Writer::Superuser, Layout::File, me, 0444, me, false, "yazma izni kapalı"},
        {"a read-only file of the writer's", Writer::Nobody, Layout::File, me, 0444, me, false, "yazma izni kapalı"},
        {"a read-only file of another's", Writer::Superuser, Layout::File, kSomebodyElse, 0444, me, false,
         "yazma izni kapalı"},
        {"a file only its owner may write", Writer::Nobody, Layout::File, kSomebodyElse, 0644, me, false,
         "yazma izni yok"},
        {"another's link in the shared folder", Writer::Superuser, Layout::LinkInSharedFolder, kSomebodyElse, 0666,
         kSomebodyElse, false, "bağlantısı"},
        {"another's link in the shared folder", Writer::Nobody, Layout::LinkInSharedFolder, me, 0644, kSomebodyElse,
         false, "bağlantısı"},
        {"another's link to a folder in the shared folder", Writer::Superuser, Layout::FolderLinkInShared,
         kSomebodyElse, 0666, kSomebodyElse, false, "bağlantısı"},
        {"another's link to a folder in the shared folder", Writer::Nobody, Layout::FolderLinkInShared, me, 0644,
         kSomebodyElse, false, "bağlantısı"},
        {"the writer's own link in the shared folder", Writer::Nobody, Layout::LinkInSharedFolder, me, 0644, me, true,
         nullptr},
        {"the writer's own link in the shared folder", Writer::Superuser, Layout::LinkInSharedFolder, kSomebodyElse,
         0644, me, true, nullptr},
        {"the folder owner's link in the shared folder", Writer::Nobody, Layout::LinkInSharedFolder, me, 0644, 0, true,
         nullptr},
        {"another's link in an open folder without the sticky bit", Writer::Nobody, Layout::LinkInOpenFolder, me,
         0644, kSomebodyElse, true, nullptr},
        {"a read-only file behind the writer's own link", Writer::Nobody, Layout::LinkInSharedFolder, me, 0444, me,
         false, "yazma izni kapalı"},
        // Replaced, but the new file cannot be another's: the user is told.
        {"another's file everybody may write", Writer::Nobody, Layout::File, kSomebodyElse, 0666, me, true,
         "dosyanın sahibi (4242) korunamadı, nobody oldu"},
        {"another's file everybody may write", Writer::Superuser, Layout::File, kSomebodyElse, 0666, me, true,
         nullptr},
    };
    for (const Case &c : cases) {
        const uid_t writer = uidOf(c.writer);
        SCOPED_TRACE(std::string(c.what) + (c.writer == Writer::Superuser ? ", as the superuser" : ", as nobody"));
        char tmpl[] = "/tmp/vexo-replace-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        const QDir base(QString::fromLocal8Bit(tmpl));
        ASSERT_EQ(::chmod(tmpl, 0755), 0);
        // The file lives in a folder of its own that everybody may write, so that a writer who may
        // follow the name may replace it.
        ASSERT_TRUE(base.mkdir(QStringLiteral("real")));
        const QString realFolder = base.filePath(QStringLiteral("real"));
        ASSERT_EQ(::chmod(native(realFolder).constData(), 0777), 0);
        const QString file = QDir(realFolder).filePath(QStringLiteral("NAME.TXT"));
        ASSERT_TRUE(writePlain(file, kOld, c.fileMode));
        const uid_t fileOwner = c.fileOwner == uid_t(-1) ? writer : c.fileOwner;
        ASSERT_EQ(::chown(native(file).constData(), fileOwner, kNoGroup), 0);
        ASSERT_EQ(::chmod(native(file).constData(), c.fileMode), 0);

        QString name = file;
        QString link;
        if (c.layout != Layout::File) {
            ASSERT_TRUE(base.mkdir(QStringLiteral("shared")));
            const QString shared = base.filePath(QStringLiteral("shared"));
            ASSERT_EQ(::chmod(native(shared).constData(), c.layout == Layout::LinkInOpenFolder ? 0777 : 01777), 0);
            const bool folderLink = c.layout == Layout::FolderLinkInShared;
            link = QDir(shared).filePath(folderLink ? QStringLiteral("rapor") : QStringLiteral("NAME.TXT"));
            ASSERT_EQ(::symlink(native(folderLink ? realFolder : file).constData(), native(link).constData()), 0);
            const uid_t linkOwner = c.linkOwner == uid_t(-1) ? writer : c.linkOwner;
            ASSERT_EQ(::lchown(native(link).constData(), linkOwner, kNoGroup), 0);
            name = folderLink ? QDir(link).filePath(QStringLiteral("NAME.TXT")) : link;
        }
        struct stat before = {};
        ASSERT_EQ(::stat(native(file).constData(), &before), 0);

        const Seen seen = replaceAs(c.writer, name);

        struct stat after = {};
        ASSERT_EQ(::stat(native(file).constData(), &after), 0);
        if (!link.isEmpty()) {
            EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link itself was replaced";
        }
        if (c.replaced) {
            EXPECT_TRUE(seen.ok) << seen.error.toStdString();
            EXPECT_EQ(bytesOf(file), kNew);
            EXPECT_EQ(after.st_uid, c.writer == Writer::Superuser ? before.st_uid : writer);
            if (c.word) {
                EXPECT_TRUE(seen.notice.contains(QString::fromUtf8(c.word))) << seen.notice.toStdString();
            } else {
                EXPECT_TRUE(seen.notice.isEmpty()) << seen.notice.toStdString();
            }
        } else {
            EXPECT_FALSE(seen.ok);
            EXPECT_TRUE(seen.refused) << seen.error.toStdString();
            EXPECT_TRUE(seen.error.contains(QString::fromUtf8(c.word))) << seen.error.toStdString();
            EXPECT_TRUE(seen.error.contains(QStringLiteral("yazılmadı"))) << seen.error.toStdString();
            EXPECT_EQ(bytesOf(file), kOld);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_mode, before.st_mode);
            // Nothing was left beside the file or the link.
            EXPECT_EQ(QDir(realFolder).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
        if (c.layout == Layout::LinkInSharedFolder && !c.replaced && c.linkOwner == kSomebodyElse) {
            EXPECT_TRUE(seen.error.contains(QStringLiteral("4242"))) << "the link's owner is named";
        }
        QDir(base.path()).removeRecursively();
    }
}

// Whoever runs it, a read-only file is refused with words and a writable one behind the user's own
// link is replaced, the link staying a link.
TEST(FileReplacement, AReadOnlyFileIsRefusedAndAnOwnLinkIsFollowed)
{
    char tmpl[] = "/tmp/vexo-replace-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const QDir base(QString::fromLocal8Bit(tmpl));
    const QString file = base.filePath(QStringLiteral("NAME.TXT"));
    ASSERT_TRUE(writePlain(file, kOld, 0444));
    const FileReplacement refused = replaceWholeFile(file, {kNew});
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.refused);
    EXPECT_FALSE(refused.opened);
    EXPECT_EQ(refused.error,
              QStringLiteral("NAME.TXT dosyası korunuyor (dosyanın yazma izni kapalı); üzerine yazılmadı."));
    EXPECT_EQ(bytesOf(file), kOld);
    EXPECT_EQ(QFile::permissions(file) & QFileDevice::WriteOwner, 0);

    ASSERT_EQ(::chmod(native(file).constData(), 0644), 0);
    ASSERT_TRUE(base.mkdir(QStringLiteral("shared")));
    const QString shared = base.filePath(QStringLiteral("shared"));
    ASSERT_EQ(::chmod(native(shared).constData(), 01777), 0);
    const QString link = QDir(shared).filePath(QStringLiteral("RAPOR.TXT"));
    ASSERT_EQ(::symlink("../NAME.TXT", native(link).constData()), 0);
    const FileReplacement done = replaceWholeFile(link, {kNew});
    EXPECT_TRUE(done.ok) << done.error.toStdString();
    EXPECT_EQ(bytesOf(file), kNew);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("RAPOR.TXT")});
    QDir(base.path()).removeRecursively();
}

// A path resolves as the system resolves it: relative links, "..", chains of links, a missing last
// part, and a loop told as such.
TEST(FileReplacement, PathsResolveLinkByLink)
{
    char tmpl[] = "/tmp/vexo-resolve-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const QString base = QFileInfo(QString::fromLocal8Bit(tmpl)).canonicalFilePath();
    const QDir dir(base);
    ASSERT_TRUE(dir.mkpath(QStringLiteral("a/b")));
    ASSERT_EQ(::symlink("a/b", native(dir.filePath(QStringLiteral("ab"))).constData()), 0);
    ASSERT_EQ(::symlink("../ab", native(dir.filePath(QStringLiteral("a/up"))).constData()), 0);
    ASSERT_EQ(::symlink("loop2", native(dir.filePath(QStringLiteral("loop1"))).constData()), 0);
    ASSERT_EQ(::symlink("loop1", native(dir.filePath(QStringLiteral("loop2"))).constData()), 0);
    const struct
    {
        const char *given;
        const char *resolved; // below the base
        int error;
    } cases[] = {
        {"ab/NAME.TXT", "a/b/NAME.TXT", 0},
        {"a/up/NAME.TXT", "a/b/NAME.TXT", 0},
        {"a/up/../NAME.TXT", "a/NAME.TXT", 0},
        {"a/./b/YOK/NAME.TXT", "a/b/YOK/NAME.TXT", 0},
        {"loop1", "loop1", ELOOP},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        const ResolvedPath r = resolveLinksAsAllowed(dir.filePath(QString::fromLatin1(c.given)));
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.refusedLink.isEmpty());
        if (c.error == 0) {
            EXPECT_EQ(r.path, dir.filePath(QString::fromLatin1(c.resolved)));
        }
    }
    QDir(base).removeRecursively();
}

// Every look on the way to the file failing in turn (the status of each name, of the folder a link is
// in, the text of each link of a chain of two): the replacement is refused with the file and the
// cause, both links stay as they were, and nothing is written anywhere. Before, a failed status or
// link text ended the way there, and the new bytes were renamed over the link.
TEST(FileReplacement, ALookThatFailsOnTheWayStopsTheReplacement)
{
    char tmpl[] = "/tmp/vexo-looks-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const QDir base(QFileInfo(QString::fromLocal8Bit(tmpl)).canonicalFilePath());
    ASSERT_TRUE(base.mkpath(QStringLiteral("data")) && base.mkpath(QStringLiteral("shared")));
    const QString file = base.filePath(QStringLiteral("shared/NAME.TXT"));
    const QString middle = base.filePath(QStringLiteral("shared/ARA.TXT"));
    const QString link = base.filePath(QStringLiteral("data/RAPOR.TXT"));
    ASSERT_EQ(::symlink("NAME.TXT", native(middle).constData()), 0);
    ASSERT_EQ(::symlink("../shared/ARA.TXT", native(link).constData()), 0);
    const auto entries = [&](const QString &folder) {
        return QDir(base.filePath(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    FileReplacement done;
    const auto prepare = [&] { ASSERT_TRUE(writePlain(file, kOld, 0640)); };
    const auto job = [&] { done = replaceWholeFile(link, {kNew}); };
    const qint64 looks = test::looksOf(prepare, job);
    ASSERT_TRUE(done.ok) << done.error.toStdString();
    ASSERT_EQ(bytesOf(file), kNew);
    ASSERT_GE(looks, 6); // the names on the way, the links' folders, the links' texts, the file
    test::eachLookFailing(looks, prepare, job, [&](const test::LookFault &fault) {
        SCOPED_TRACE(fault.trace());
        EXPECT_FALSE(done.ok);
        const QString told = replacementFailureText(link, done);
        EXPECT_TRUE(test::toldWithLookCause({told}, QStringLiteral("RAPOR.TXT"), fault.error)) << told.toStdString();
        EXPECT_EQ(bytesOf(file), kOld);
        EXPECT_EQ(QFile::symLinkTarget(link), middle);
        EXPECT_EQ(QFile::symLinkTarget(middle), file);
        EXPECT_EQ(entries(QStringLiteral("data")), QStringList{QStringLiteral("RAPOR.TXT")});
        EXPECT_EQ(entries(QStringLiteral("shared")), (QStringList{QStringLiteral("ARA.TXT"), QStringLiteral("NAME.TXT")}));
    });
    // A name that is not there is a file to make, whatever it was reached through.
    ASSERT_TRUE(QFile::remove(file));
    const FileReplacement made = replaceWholeFile(link, {kNew});
    EXPECT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(bytesOf(file), kNew);
    // A write that fails through the link names the folder the link leads into, which refused it.
    failWriteOnce(1, ENOSPC);
    const FileReplacement full = replaceWholeFile(link, {kOld});
    failWriteOnce(0, 0);
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(replacementFailureText(link, full),
              QStringLiteral("RAPOR.TXT dosyası %1 klasörüne yazılamadı: %2.")
                  .arg(QDir::toNativeSeparators(base.filePath(QStringLiteral("shared"))), writeFailureCause(ENOSPC)));
    QDir(base.path()).removeRecursively();
}

} // namespace
} // namespace vexo
