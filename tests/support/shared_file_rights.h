#pragma once

#include "child_process.h"
#include "platform/file_attributes.h"
#include "scripted_messages.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <functional>
#include <grp.h>
#include <optional>
#include <ostream>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vexo::test {

// What a file replaced by the program must keep of its rights: its owner, group and mode, its
// access-control list (getfacl's text, the mask and the named entries included) and an extended
// attribute of the user's.
struct FileRights
{
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    QString acl;
    QByteArray note; // the attribute user.vexo.not
    bool operator==(const FileRights &) const = default;
};

inline void PrintTo(const FileRights &r, std::ostream *os)
{
    *os << "mode 0" << std::oct << r.mode << std::dec << ", " << r.uid << ':' << r.gid << ", note \""
        << r.note.toStdString() << "\", acl:\n"
        << r.acl.toStdString();
}

// Why a file cannot be shared here as shareWithColleague does (the acl package's tools missing);
// empty when it can.
inline QString fileSharingMissing()
{
    for (const char *tool : {"setfacl", "getfacl"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("setfacl and getfacl (the acl package) are needed");
    }
    return {};
}

inline FileRights fileRightsOf(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    FileRights r;
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0)
        return r;
    r.mode = st.st_mode & 07777;
    r.uid = st.st_uid;
    r.gid = st.st_gid;
    QProcess getfacl;
    getfacl.start(QStringLiteral("getfacl"), {QStringLiteral("-cp"), path});
    getfacl.waitForFinished(-1);
    r.acl = QString::fromUtf8(getfacl.readAllStandardOutput());
    char value[256] = {};
    const ssize_t n = ::getxattr(native.constData(), "user.vexo.not", value, sizeof value);
    r.note = n < 0 ? QByteArray() : QByteArray(value, int(n));
    return r;
}

// Shares the file with a colleague as a user does: the access-control list gives the user daemon
// reading and writing, its mask lets the named entries and the owning group (whose own entry may
// write) only read, and the file carries a note in an extended attribute. Run by the superuser, the
// file also belongs to nobody:nogroup, which a replacement made by the superuser must keep. False
// when a step failed.
inline bool shareWithColleague(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::geteuid() == 0 && ::chown(native.constData(), 65534, 65534) != 0)
        return false;
    const QByteArray note = QStringLiteral("meslektaşla paylaşıldı").toUtf8();
    return ::chmod(native.constData(), 0660) == 0
           && QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:daemon:rw,m::r"), path}) == 0
           && ::setxattr(native.constData(), "user.vexo.not", note.constData(), size_t(note.size()), 0) == 0;
}

// How a name reaches a file kept elsewhere: a link in a plain folder or in a sticky one everybody may
// write (like /tmp), made by the user or by another user, whose link there is not to be followed.
struct LinkShape
{
    const char *what;
    mode_t folderMode;
    uid_t linkOwner; // uid_t(-1): the user's own

    bool followed() const { return linkOwner == uid_t(-1); }
    // Whether this process can make it: giving a link to another user needs the superuser.
    bool possible() const { return followed() || ::geteuid() == 0; }
};

inline QList<LinkShape> linkShapes()
{
    return {
        {"the user's link in a plain folder", 0755, uid_t(-1)},
        {"the user's link in a sticky folder everybody may write", 01777, uid_t(-1)},
        {"another user's link in a sticky folder everybody may write", 01777, 4242},
    };
}

// A file shared with a group whose member replaces it: the user daemon owns it and the group daemon
// may write it too (mode 0660); a member of the group who is not its owner may replace it but cannot
// give the new file to daemon (groupMemberWrites). False when a step failed (or the system has no user
// daemon of the group daemon).
inline bool shareWithGroup(const QString &path)
{
    const struct passwd *daemon = ::getpwnam("daemon");
    const QByteArray native = QFile::encodeName(path);
    return daemon && ::chown(native.constData(), daemon->pw_uid, daemon->pw_gid) == 0
           && ::chmod(native.constData(), 0660) == 0;
}

// Runs `work` in a child that writes files as the user nobody in the group daemon (its file-system
// user and group; the superuser's other powers over files go with its user), and answers what the
// rights notice told there, one text for each notice, then (with `boxes`) the texts of the boxes
// shown meanwhile; nothing when the work failed or the child died. Needs the superuser; the folders
// the work writes into must let nobody write.
inline std::optional<QStringList> noticesOfGroupMember(const std::function<bool()> &work,
                                                       const ScriptedMessages *boxes = nullptr)
{
    int told[2];
    if (::pipe(told) != 0)
        return std::nullopt;
    const int status = runInChild([&] {
        ::close(told[0]);
        const struct passwd *daemon = ::getpwnam("daemon");
        if (!daemon)
            return false;
        ::setfsgid(daemon->pw_gid);
        ::setfsuid(65534);
        if (uid_t(::setfsuid(uid_t(-1))) != 65534)
            return false;
        QByteArray notice;
        setRightsNotice([&](const QString &text) { notice += text.toUtf8() + '\0'; });
        const qsizetype before = boxes ? boxes->shown().size() : 0;
        const bool done = work();
        setRightsNotice({});
        for (qsizetype i = before; boxes && i < boxes->shown().size(); ++i)
            notice += boxes->shown().at(i).text.toUtf8() + '\0';
        return done && ::write(told[1], notice.constData(), size_t(notice.size())) == notice.size();
    });
    ::close(told[1]);
    QByteArray notice;
    char buffer[4096];
    for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) > 0;)
        notice.append(buffer, int(n));
    ::close(told[0]);
    if (status != 0)
        return std::nullopt;
    QStringList texts;
    for (const QByteArray &text : notice.split('\0')) {
        if (!text.isEmpty())
            texts.append(QString::fromUtf8(text));
    }
    return texts;
}

} // namespace vexo::test
