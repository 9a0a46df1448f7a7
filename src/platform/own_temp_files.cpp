#include "platform/own_temp_files.h"

#include "platform/posix_io.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace vexo {

namespace {

constexpr int kRandomLength = 6;
static_assert(kOwnTempNameExtra == 1 + int(sizeof kOwnTempMarker) - 1 + kRandomLength);
constexpr int kNameTries = 100;

bool isLetterOrDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString randomLetters()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < kRandomLength; ++i)
        text += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet) - 1)]);
    return text;
}

// "." + the target's name + the marker, in the target's folder; six letters or digits complete it.
QString namePrefix(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1String(kOwnTempMarker);
}

bool sameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still names the file open on the descriptor.
bool namesFile(int fd, const QByteArray &path)
{
    struct stat open = {};
    struct stat named = {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && sameInode(open, named);
}

} // namespace

namespace {

// The name of the file whose temporary `fileName` is (for a temporary of a temporary, the inner
// temporary's name); empty when `fileName` has not the shape of one.
QString tempTarget(const QString &fileName)
{
    const QLatin1String marker(kOwnTempMarker);
    const qsizetype tail = marker.size() + kRandomLength;
    if (fileName.size() <= tail + 1 || !fileName.startsWith(u'.'))
        return {};
    for (qsizetype i = fileName.size() - kRandomLength; i < fileName.size(); ++i) {
        if (!isLetterOrDigit(fileName.at(i).unicode()))
            return {};
    }
    if (QStringView(fileName).mid(fileName.size() - tail, marker.size()) != marker)
        return {};
    return fileName.mid(1, fileName.size() - 1 - tail);
}

// Removes the user's own files (and links) in the folder open on `dirFd`; what is not the user's, and
// any folder inside, stays, and so then does the folder.
void emptyWorkFolder(int dirFd)
{
    const int listFd = ::dup(dirFd);
    DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    ::rewinddir(dir);
    const uid_t me = ::geteuid();
    while (const struct dirent *entry = ::readdir(dir)) {
        struct stat st = {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == me
            && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

enum class Entries { Files, WorkFolders };

// Removes the entries of the folder whose names `ours` accepts, when they are the user's own regular
// files (or work folders, emptied of the user's files first) and nobody holds them (see the header).
template<typename Predicate>
int sweepMatching(const QString &folderPath, Predicate ours, Entries kind = Entries::Files)
{
    const bool folders = kind == Entries::WorkFolders;
    const QByteArray folder = QFile::encodeName(folderPath);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    const uid_t me = ::geteuid();
    int removed = 0;
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (!ours(QFile::decodeName(name)))
            continue;
        // Only the user's own regular files or folders; nothing is opened that is not one (a device
        // or a pipe could act on being opened).
        struct stat seen = {};
        if (::fstatat(dirFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || seen.st_uid != me
            || !(folders ? S_ISDIR(seen.st_mode) : S_ISREG(seen.st_mode)))
            continue;
        const int fd = ::openat(dirFd, name, (folders ? O_DIRECTORY : O_NONBLOCK | O_NOCTTY) | O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened = {};
        struct stat named = {};
        // Every maker holds a flock on its file (or folder) from the moment it has its name: one that
        // takes an exclusive lock has no maker any more. The name must still be the one locked.
        if (::fstat(fd, &opened) == 0 && sameInode(opened, seen) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(named, opened)) {
            if (folders)
                emptyWorkFolder(fd);
            if (::unlinkat(dirFd, name, folders ? AT_REMOVEDIR : 0) == 0)
                ++removed;
        }
        ::close(fd); // releases the lock
    }
    ::closedir(dir);
    return removed;
}

} // namespace

bool isOwnTempName(const QString &fileName, const QString &targetName)
{
    const QString inner = tempTarget(fileName);
    if (targetName.isEmpty() || inner.isEmpty())
        return false;
    return inner == targetName || isOwnTempName(inner, targetName);
}

int sweepOwnTempFiles(const QString &target)
{
    const QFileInfo info(target);
    const QString targetName = info.fileName();
    return sweepMatching(info.absolutePath(),
                         [&](const QString &name) { return isOwnTempName(name, targetName); });
}

int sweepOwnTempFilesIn(const QString &folder)
{
    return sweepMatching(folder, [](const QString &name) { return !tempTarget(name).isEmpty(); });
}

int createOwnTempFile(const QString &target, QByteArray *path, int lockOperation, mode_t mode)
{
    sweepOwnTempFiles(target);
    const QString prefix = namePrefix(target);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const QByteArray name = QFile::encodeName(prefix + randomLetters());
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A sweep of another process may have locked the new file in the moment before this lock;
        // it removes the file, and a new name is taken. (Where the file system has no flock the
        // file cannot be held, but for the same reason no sweep can remove it.)
        if (::flock(fd, lockOperation | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            continue;
        }
        if (!namesFile(fd, name)) {
            ::close(fd);
            continue;
        }
        *path = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

OwnTempFile::OwnTempFile(OwnTempFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_error(std::move(other.m_error)),
      m_errorNumber(other.m_errorNumber)
{
    other.m_path.clear();
}

OwnTempFile &OwnTempFile::operator=(OwnTempFile &&other) noexcept
{
    if (this != &other) {
        remove();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        m_errorNumber = other.m_errorNumber;
        other.m_path.clear();
    }
    return *this;
}

OwnTempFile::~OwnTempFile()
{
    remove();
}

OwnTempFile OwnTempFile::create(const QString &target, Hold hold, mode_t mode)
{
    OwnTempFile file;
    file.m_fd = createOwnTempFile(target, &file.m_path, hold == Hold::Shared ? LOCK_SH : LOCK_EX, mode);
    if (file.m_fd < 0) {
        file.fail(errno);
        file.m_path.clear();
    }
    return file;
}

OwnTempFile OwnTempFile::linkTo(const QString &target)
{
    OwnTempFile file;
    const QByteArray native = QFile::encodeName(target);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        file.fail(errno);
        return file;
    }
    struct stat st = {};
    const int err = ::fstat(fd, &st) != 0 ? errno
                    : !S_ISREG(st.st_mode)  ? EINVAL
                    : ::flock(fd, LOCK_SH | LOCK_NB) != 0 ? errno
                                                          : 0;
    if (err != 0) {
        file.fail(err);
        ::close(fd);
        return file;
    }
    // The lock on the target's file holds the new name too, from the moment it exists.
    const QString prefix = namePrefix(target);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const QByteArray name = QFile::encodeName(prefix + randomLetters());
        if (::link(native.constData(), name.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        if (!namesFile(fd, name)) { // the target was replaced in between: not the file held
            ::unlink(name.constData());
            errno = EAGAIN;
            break;
        }
        file.m_fd = fd;
        file.m_path = name;
        return file;
    }
    file.fail(errno);
    ::close(fd);
    return file;
}

QString OwnTempFile::path() const
{
    return QFile::decodeName(m_path);
}

bool OwnTempFile::fail(int err)
{
    m_error = writeFailureCause(err);
    m_errorNumber = err;
    return false;
}

bool OwnTempFile::write(const QByteArray &bytes)
{
    if (m_fd < 0)
        return fail(EBADF);
    if (!writeAll(m_fd, bytes.constData(), bytes.size()))
        return fail(errno);
    m_error.clear();
    m_errorNumber = 0;
    return true;
}

bool OwnTempFile::renameOver(const QString &target)
{
    if (m_fd < 0)
        return fail(EBADF);
    if (::fsync(m_fd) != 0)
        return fail(errno);
    if (::rename(m_path.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(errno);
    syncFolder(QFileInfo(QFile::decodeName(m_path)).absolutePath());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_error.clear();
    m_errorNumber = 0;
    return true;
}

void OwnTempFile::remove()
{
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

int OwnTempFile::release()
{
    const int fd = m_fd;
    m_fd = -1;
    m_path.clear();
    return fd;
}

namespace {

bool isWorkFolderName(const QString &name, const QString &stem)
{
    const QString prefix = u'.' + stem + u'-';
    if (stem.isEmpty() || name.size() != prefix.size() + kRandomLength || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        if (!isLetterOrDigit(name.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

OwnWorkFolder::OwnWorkFolder(const QString &parent, const QString &stem)
{
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        QByteArray name = QFile::encodeName(parent + QStringLiteral("/.") + stem + QStringLiteral("-XXXXXX"));
        if (!::mkdtemp(name.data())) {
            m_error = writeFailureCause(errno);
            return;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A sweep may have taken the new folder in the moment before the lock: a new name is taken.
        if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0 && namesFile(fd, name)) {
            m_fd = fd;
            m_path = name;
            m_error.clear();
            return;
        }
        if (fd >= 0)
            ::close(fd);
    }
    m_error = writeFailureCause(EEXIST);
}

OwnWorkFolder::~OwnWorkFolder()
{
    if (m_fd < 0)
        return;
    emptyWorkFolder(m_fd);
    ::rmdir(m_path.constData());
    ::close(m_fd);
}

QString OwnWorkFolder::path() const
{
    return QFile::decodeName(m_path);
}

QString OwnWorkFolder::filePath(const QString &name) const
{
    return path() + u'/' + name;
}

int sweepOwnWorkFolders(const QString &parent, const QString &stem)
{
    return sweepMatching(parent, [&](const QString &name) { return isWorkFolderName(name, stem); },
                         Entries::WorkFolders);
}

} // namespace vexo
