#include "platform/atomic_file.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/file_attributes.h"

#include "child_process.h"
#include "shared_file_rights.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Somebody who may meet the file: a user and the groups they belong to.
struct Person
{
    const char *who;
    uid_t uid;
    QList<gid_t> groups;
};

// The read, write and execute bits the person has on a file of that owner, group and mode.
mode_t accessOf(const Person &p, const struct stat &st)
{
    const mode_t mode = st.st_mode;
    if (p.uid == st.st_uid)
        return (mode >> 6) & 07;
    if (p.groups.contains(st.st_gid))
        return (mode >> 3) & 07;
    return mode & 07;
}

// Everybody whom a replacement of a root-owned file by the user nobody may concern: the file's old
// owner, a member of its old group, a member of the saver's group, the saver, and anybody else.
const QList<Person> &people()
{
    static const QList<Person> all = {
        {"the old owner (root)", 0, {0}},
        {"a member of the group root", 4242, {0}},
        {"a member of the group nogroup", 4243, {kNoGroup}},
        {"the saver (nobody)", kNobody, {kNoGroup}},
        {"anybody else", 4244, {4244}},
    };
    return all;
}

// A table of one field and two records.
bool makeTable(const QString &path)
{
    DbfFileSpec spec(path);
    if (!spec.create({{QStringLiteral("AD"), u'C', 10, 0}}))
        return false;
    DbfTable t(path, false, false);
    for (const char *name : {"BIR", "IKI"}) {
        if (!t.append() || !t.fieldPut(QStringLiteral("AD"), QString::fromLatin1(name)))
            return false;
    }
    return t.commit();
}

// Each way the program replaces a whole file, done by the saving process on the file at the path.
struct Replacer
{
    const char *what;
    std::function<bool(const QString &path)> replace;
};

const QList<Replacer> &replacers()
{
    static const QList<Replacer> all = {
        {"an atomic write", [](const QString &path) { return writeFileAtomically(path, QByteArray("yeni")); }},
        {"a table's replacement",
         [](const QString &path) {
             DbfTable t(path, false, false);
             if (!t.isOpen() || !t.beginReplacement() || !t.fieldPut(QStringLiteral("AD"), QStringLiteral("UC")))
                 return false;
             if (t.finishReplacement()) {
                 tellRightsChanged(QStringLiteral("T.DBF"), t.rightsNarrowed());
                 return true;
             }
             t.abandonReplacement();
             return false;
         }},
        {"a table's pack",
         [](const QString &path) {
             DbfTable t(path, false, false);
             return t.isOpen() && t.goTop() && t.deleteRecord() && t.pack();
         }},
    };
    return all;
}

// A file of the superuser's that the user nobody may write, replaced by nobody, whose group it cannot
// keep (nobody is no member of root) and whose owner it cannot keep when it is root's: nobody gains
// any access to the replacement that they did not have to the file, and the user is told what changed.
TEST(FileRights, AnOwnerOrGroupThatCannotBeKeptNeverGivesAnybodyMore)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test prepares files of other users and saves as the user nobody, which needs the superuser";
    if (!::getgrgid(kNoGroup))
        GTEST_SKIP() << "no group nogroup (65534) here";
    const struct
    {
        uid_t owner;
        gid_t group;
        mode_t mode;
        mode_t expected; // the mode the replacement gets, as nobody:nogroup
    } cases[] = {
        {kNobody, 0, 0640, 0600}, // the group root may read: nogroup may not
        {kNobody, 0, 0604, 0600}, // all but the group root may read: its members, now others, may not
        {0, 0, 0646, 0644},       // everybody may write but the group root: the others may not
        {0, 0, 0666, 0666},       // everybody may write: nothing to narrow
    };
    char tmpl[] = "/tmp/vexo-rights-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const QString folder = QString::fromLocal8Bit(tmpl);
    ASSERT_EQ(::chmod(tmpl, 0777), 0);
    for (const Replacer &r : replacers()) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(r.what) + ", " + std::to_string(c.owner) + ":" + std::to_string(c.group) + " 0"
                         + QByteArray::number(c.mode, 8).toStdString());
            const QString path = QDir(folder).filePath(QStringLiteral("T.DBF"));
            QFile::remove(path);
            ASSERT_TRUE(makeTable(path));
            ASSERT_EQ(::chown(native(path).constData(), c.owner, c.group), 0);
            ASSERT_EQ(::chmod(native(path).constData(), c.mode), 0);
            struct stat before = {};
            ASSERT_EQ(::stat(native(path).constData(), &before), 0);
            int told[2];
            ASSERT_EQ(::pipe(told), 0);
            const int status = test::runInChild([&] {
                ::close(told[0]);
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
                    return false;
                QByteArray notice;
                setRightsNotice([&](const QString &text) { notice = text.toUtf8(); });
                const bool done = r.replace(path);
                return done && ::write(told[1], notice.constData(), size_t(notice.size())) == notice.size();
            });
            ::close(told[1]);
            QByteArray notice(4096, '\0');
            const ssize_t n = ::read(told[0], notice.data(), size_t(notice.size()));
            ::close(told[0]);
            notice.resize(n < 0 ? 0 : int(n));
            ASSERT_EQ(status, 0);
            struct stat after = {};
            ASSERT_EQ(::stat(native(path).constData(), &after), 0);
            ASSERT_NE(after.st_ino, before.st_ino) << "not replaced";
            EXPECT_EQ(after.st_uid, kNobody);
            EXPECT_EQ(after.st_gid, kNoGroup);
            EXPECT_EQ(after.st_mode & 07777, c.expected) << std::oct << (after.st_mode & 07777);
            for (const Person &p : people()) {
                const mode_t had = accessOf(p, before);
                const mode_t has = accessOf(p, after);
                EXPECT_EQ(has & ~had, 0u) << p.who << " gained " << std::oct << (has & ~had);
            }
            const QString text = QString::fromUtf8(notice);
            EXPECT_TRUE(text.startsWith(QStringLiteral("T.DBF kaydedildi, ancak "))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("dosyanın grubu (root) korunamadı, nogroup oldu"))) << text.toStdString();
            if (c.expected != (c.mode & 07777)) {
                const QString narrowed = QStringLiteral("izinleri %1 yerine %2 oldu")
                                             .arg(QString::number(c.mode, 8).rightJustified(4, u'0'),
                                                  QString::number(c.expected, 8).rightJustified(4, u'0'));
                EXPECT_TRUE(text.contains(narrowed)) << text.toStdString();
            }
        }
    }
    QDir(folder).removeRecursively();
}

// The superuser keeps every owner and group, and an ordinary user a file of their own: nothing is
// narrowed and nothing told. So it is for a table shared with a colleague through its access-control
// list, under a mask narrower than the owning group's own entry, with a note in an extended
// attribute: the list, its mask and the note stay too, whichever way the table is replaced. Before,
// the pack gave its new file the owner, group and mode alone: the colleague's entry and the note were
// gone, and the mode's group bits, which showed the mask, became the group's own.
TEST(FileRights, AnOwnerAndGroupKeptChangeNothing)
{
    const struct
    {
        const char *what;
        std::function<bool(const QString &path)> prepare;
    } files[] = {
        {"a private table",
         [](const QString &path) {
             return ::chmod(native(path).constData(), 0640) == 0
                    && (::geteuid() != 0 || ::chown(native(path).constData(), kNobody, 0) == 0);
         }},
        {"a table shared with a colleague", test::shareWithColleague},
    };
    const bool sharing = test::fileSharingMissing().isEmpty();
    char tmpl[] = "/tmp/vexo-rights-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const QString path = QDir(QString::fromLocal8Bit(tmpl)).filePath(QStringLiteral("T.DBF"));
    for (const auto &file : files) {
        for (const Replacer &r : replacers()) {
            SCOPED_TRACE(std::string(file.what) + ", " + r.what);
            QFile::remove(path);
            ASSERT_TRUE(makeTable(path));
            ASSERT_TRUE(file.prepare(path));
            const test::FileRights before = test::fileRightsOf(path);
            struct stat old = {};
            ASSERT_EQ(::stat(native(path).constData(), &old), 0);
            QString notice;
            setRightsNotice([&](const QString &text) { notice = text; });
            ASSERT_TRUE(r.replace(path));
            setRightsNotice({});
            struct stat now = {};
            ASSERT_EQ(::stat(native(path).constData(), &now), 0);
            EXPECT_NE(now.st_ino, old.st_ino) << "not replaced";
            const test::FileRights after = test::fileRightsOf(path);
            EXPECT_EQ(after.uid, before.uid);
            EXPECT_EQ(after.gid, before.gid);
            EXPECT_EQ(after.mode, before.mode) << std::oct << after.mode;
            EXPECT_EQ(after.note.toStdString(), before.note.toStdString());
            EXPECT_EQ(after.acl.toStdString(), before.acl.toStdString());
            EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
        }
        if (!sharing) {
            std::printf("skipped the shared table: %s\n", qPrintable(test::fileSharingMissing()));
            break;
        }
    }
    QDir(QString::fromLocal8Bit(tmpl)).removeRecursively();
}

} // namespace
} // namespace vexo
