#include "shell/unreadable_file.h"

#include "platform/atomic_file.h"
#include "platform/posix_io.h"
#include "platform/seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {

namespace {

constinit Seam<AsideCalls> g_calls{stockOf<AsideCalls>};

// Gives the file or folder at `from` the name `to`, which must name nothing yet: an empty file (or
// folder, for a folder) is made there only where nothing was, and `from` is renamed over it. 0, or -1
// with errno set (EEXIST when `to` was taken); nothing is left under `to` after a failure.
int renameOverOwnPlaceholder(const char *from, const char *to)
{
    struct stat st{};
    if (::lstat(from, &st) != 0)
        return -1;
    const bool folder = S_ISDIR(st.st_mode);
    if (folder) {
        if (::mkdir(to, 0700) != 0)
            return -1;
    } else {
        const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        ::close(fd);
    }
    if (asideCalls().rename(from, to) == 0)
        return 0;
    const int err = errno;
    if (folder)
        ::rmdir(to);
    else
        ::unlink(to);
    errno = err;
    return -1;
}

} // namespace

int AsideCalls::renameNoReplace(const char *from, const char *to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int AsideCalls::link(const char *from, const char *to)
{
    return ::link(from, to);
}

int AsideCalls::rename(const char *from, const char *to)
{
    return ::rename(from, to);
}

AsideCalls &asideCalls()
{
    return g_calls.get();
}

void setAsideCalls(AsideCalls *calls)
{
    g_calls.install(calls);
}

QString setAsideUnreadable(const QString &named)
{
    // A name that is a link stays that link: the file it names goes aside beside itself, and a file
    // made under the name afterwards goes where the link leads (replacementTarget).
    const ReplacementTarget place = replacementTarget(QFileInfo(named).absoluteFilePath());
    if (!place.ok()) {
        errno = place.error != 0 ? place.error : EACCES;
        return {};
    }
    const QString path = place.path;
    const QByteArray from = QFile::encodeName(path);
    // The ways to a new name that never replace anything, from the one the most file systems take
    // in one step to the one every file system takes; a way refused is not tried again.
    enum class Way { NoReplaceRename, HardLink, OwnPlaceholder };
    Way way = Way::NoReplaceRename;
    for (int n = 1; n < 1000;) {
        const QString aside = path + QStringLiteral(".okunamadi") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        const QByteArray to = QFile::encodeName(aside);
        int done = -1;
        switch (way) {
        case Way::NoReplaceRename:
            done = asideCalls().renameNoReplace(from.constData(), to.constData());
            if (done != 0 && renameFlagRefused(errno)) {
                way = Way::HardLink;
                continue;
            }
            break;
        case Way::HardLink:
            done = asideCalls().link(from.constData(), to.constData());
            if (done == 0) {
                if (::unlink(from.constData()) == 0)
                    return aside;
                const int err = errno;
                ::unlink(to.constData());
                errno = err;
                return {};
            }
            // FAT, sshfs without its link option, a folder in the file's place: no hard link.
            if (errno != EEXIST) {
                way = Way::OwnPlaceholder;
                continue;
            }
            break;
        case Way::OwnPlaceholder: done = renameOverOwnPlaceholder(from.constData(), to.constData()); break;
        }
        if (done == 0)
            return aside;
        if (errno != EEXIST)
            return {};
        ++n;
    }
    return {};
}

QString asideName(const QString &named, const QString &aside)
{
    const QFileInfo name(named);
    const QFileInfo put(aside);
    return put.absolutePath() == name.absolutePath() ? put.fileName() : QDir::toNativeSeparators(put.absoluteFilePath());
}

bool readRefusedByDisk(const std::optional<DbfError> &failure)
{
    // A file that ends before its header's bytes is Read too, with no errno: that is the file's fault.
    return failure && failure->code == DbfErrorCode::Read && failure->errorNumber != 0;
}

} // namespace vexo
