#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <ostream>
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

} // namespace vexo::test
