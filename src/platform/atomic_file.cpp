#include "platform/atomic_file.h"

#include "platform/file_attributes.h"
#include "platform/own_temp_files.h"
#include "platform/posix_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {

namespace {

// The links one resolution follows at most, as the system's own limit (ELOOP beyond).
constexpr int kMaxLinks = 40;

// The user the system checks file access for: the file-system user, which is the effective user
// unless a thread set it aside. (Asking with an invalid id changes nothing and answers the current one.)
uid_t fileSystemUser()
{
    return uid_t(::setfsuid(uid_t(-1)));
}

QString ownerName(uid_t uid)
{
    const struct passwd *pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// Why an existing file may not be replaced by this user, in words; empty when it may. Its owner's
// write bit decides first, so that the superuser, whom the system lets write anything, leaves a file
// the user protected as it is, as the table openers do.
QString replacementRefusal(const QByteArray &native, const struct stat &st, const QString &shown)
{
    if (!(st.st_mode & S_IWUSR))
        return QStringLiteral("%1 dosyası korunuyor (dosyanın yazma izni kapalı); üzerine yazılmadı.").arg(shown);
    if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) == 0)
        return {};
    switch (errno) {
    case EROFS:
        return QStringLiteral("%1 dosyası salt okunur bir ortamda; üzerine yazılmadı.").arg(shown);
    case EACCES:
    case EPERM:
        return QStringLiteral("%1 dosyasına bu kullanıcının yazma izni yok; üzerine yazılmadı.").arg(shown);
    default:
        return QStringLiteral("%1 dosyasına yazılamıyor (%2); üzerine yazılmadı.").arg(shown, writeFailureCause(errno));
    }
}

// Gives the new file the rights of the one it replaces (copyRightsOfFileAt); the refusal's words when
// it may not take its place, in *narrowed what it could not keep although it may.
QString giveRights(const QByteArray &native, int copyFd, const QByteArray &copyPath, const QString &shown,
                   QString *narrowed)
{
    const QString refused = copyRightsOfFileAt(native, copyFd, copyPath, narrowed);
    if (refused.isEmpty())
        return {};
    return QStringLiteral("%1 dosyasının üzerine yazılmadı: %2.").arg(shown, refused);
}

} // namespace

ResolvedPath resolveLinksAsAllowed(const QString &path)
{
    ResolvedPath out;
    QByteArray native = QFile::encodeName(path);
    if (!native.startsWith('/'))
        native = QFile::encodeName(QDir::currentPath()) + '/' + native;
    std::deque<QByteArray> rest;
    for (const QByteArray &part : native.split('/')) {
        if (!part.isEmpty())
            rest.push_back(part);
    }
    const uid_t me = fileSystemUser();
    QByteArray done; // the folders resolved so far, without a trailing slash ("" is the root)
    int links = 0;
    while (!rest.empty()) {
        const QByteArray part = rest.front();
        rest.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            done.truncate(std::max<qsizetype>(0, done.lastIndexOf('/')));
            continue;
        }
        const QByteArray next = done + '/' + part;
        struct stat link = {};
        if (lookAtName(next.constData(), &link) != 0) {
            // A name that is not there is a file yet to be made (with what would follow it); any other
            // failure leaves it unknown whether a link leads elsewhere, and nothing may be written.
            const int err = errno;
            done = next;
            if (err == ENOENT)
                continue;
            out.error = err;
            break;
        }
        if (!S_ISLNK(link.st_mode)) {
            done = next;
            continue;
        }
        if (++links > kMaxLinks) {
            out.error = ELOOP;
            done = next;
            break;
        }
        const QByteArray folderPath = done.isEmpty() ? QByteArray("/") : done;
        struct stat folder = {};
        if (lookThrough(folderPath.constData(), &folder) != 0) {
            out.error = errno;
            done = next;
            break;
        }
        if ((folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) && link.st_uid != me
            && link.st_uid != folder.st_uid) {
            out.refusedLink = QFile::decodeName(next);
            out.linkOwner = link.st_uid;
            out.sharedFolder = QFile::decodeName(folderPath);
            done = next;
            break;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = readLinkText(next.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size()) {
            // A link whose text cannot be read is never taken for the file itself. (The system makes
            // no empty link, and follows none: ENOENT; nor one of PATH_MAX bytes or more.)
            out.error = n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
            done = next;
            break;
        }
        target.truncate(n);
        if (target.startsWith('/'))
            done.clear();
        const QList<QByteArray> parts = target.split('/');
        for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
            if (!it->isEmpty())
                rest.push_front(*it);
        }
    }
    for (const QByteArray &part : rest)
        done += '/' + part;
    out.path = done.isEmpty() ? QStringLiteral("/") : QFile::decodeName(done);
    return out;
}

QString refusedLinkText(const ResolvedPath &resolved)
{
    return QStringLiteral("%1 başka bir kullanıcının (%2) bağlantısı (symlink); herkesin yazabildiği ortak %3 "
                          "klasöründe böyle bir bağlantı izlenmez, hiçbir dosyaya yazılmadı.")
        .arg(QDir::toNativeSeparators(resolved.refusedLink), ownerName(resolved.linkOwner),
             QDir::toNativeSeparators(resolved.sharedFolder));
}

ReplacementTarget replacementTarget(const QString &path)
{
    const ResolvedPath resolved = resolveLinksAsAllowed(path);
    if (!resolved.refusedLink.isEmpty())
        return {{}, refusedLinkText(resolved), 0};
    if (resolved.error != 0)
        return {{}, {}, resolved.error};
    return {resolved.path, {}, 0};
}

FileReplacement replaceWholeFile(const QString &path, const QList<QByteArray> &chunks, mode_t newFileMode)
{
    FileReplacement out;
    auto fail = [&](const QString &why, bool refused = false, int err = 0) {
        out.error = why;
        out.refused = refused;
        out.errorNumber = err;
        return out;
    };
    auto failWith = [&](int err) { return fail(writeFailureCause(err), false, err); };
    // Messages name the file as the caller knows it; a link is followed to the file it names.
    const QString shown = QFileInfo(path).fileName();
    const ReplacementTarget place = replacementTarget(path);
    if (!place.refusal.isEmpty())
        return fail(place.refusal, true);
    if (place.error != 0)
        return failWith(place.error);
    const QString target = place.path;
    out.target = target;
    const QByteArray native = QFile::encodeName(target);
    struct stat existing = {};
    const bool exists = lookAtName(native.constData(), &existing) == 0;
    // Only a name that is not there is a new file; a status that cannot be taken stops the write.
    if (!exists && errno != ENOENT)
        return failWith(errno);
    if (exists && S_ISDIR(existing.st_mode))
        return failWith(EISDIR);
    if (exists && S_ISLNK(existing.st_mode))
        return failWith(ELOOP); // a link put in the name this moment: nothing is followed blindly
    if (exists) {
        const QString refusal = replacementRefusal(native, existing, shown);
        if (!refusal.isEmpty())
            return fail(refusal, true);
    }
    // The new file has the old one's permissions, or those of any new file.
    const mode_t mode = exists ? mode_t(existing.st_mode & 07777) : mode_t(newFileMode & 07777);
    OwnTempFile temp = OwnTempFile::create(target, OwnTempFile::Hold::Exclusive, mode);
    if (!temp.isOpen())
        return fail(temp.errorString(), false, temp.errorNumber());
    out.opened = true;
    // The new file takes the old one's owner, group and rights where it may, and a mode narrowed where
    // it may not, so that nobody gets more of it than of the old one.
    QString narrowed;
    if (exists) {
        const QString refusal = giveRights(native, temp.fd(), temp.nativePath(), shown, &narrowed);
        if (!refusal.isEmpty())
            return fail(refusal, true);
    }
    for (const QByteArray &chunk : chunks) {
        if (!temp.write(chunk))
            return fail(temp.errorString(), false, temp.errorNumber());
    }
    if (!temp.renameOver(target))
        return fail(temp.errorString(), false, temp.errorNumber());
    out.ok = true;
    out.narrowed = narrowed;
    return out;
}

QString replacementFailureText(const QString &path, const FileReplacement &done)
{
    if (done.refused || done.errorNumber == 0)
        return done.error;
    if (done.target.isEmpty())
        return writeFailureText(path, done.errorNumber);
    // The user's name for the file, in the folder it was written into.
    return writeFailureText(QDir(QFileInfo(done.target).absolutePath()).filePath(QFileInfo(path).fileName()),
                            done.errorNumber);
}

QString writeFailureText(const QString &path, int err)
{
    const QFileInfo info(path);
    return QStringLiteral("%1 dosyası %2 klasörüne yazılamadı: %3.")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), writeFailureCause(err));
}

QString folderFailureText(const QString &folder, int err)
{
    return QStringLiteral("%1 klasörü oluşturulamadı: %2.").arg(QDir::toNativeSeparators(folder), writeFailureCause(err));
}

bool writeFileAtomically(const QString &path, const QList<QByteArray> &chunks, QString *error, bool *opened,
                         mode_t newFileMode)
{
    const FileReplacement done = replaceWholeFile(path, chunks, newFileMode);
    if (error)
        *error = done.error;
    if (opened)
        *opened = done.opened;
    if (done.ok)
        tellRightsChanged(QFileInfo(path).fileName(), done.narrowed);
    return done.ok;
}

bool writeFileAtomically(const QString &path, const QByteArray &contents, QString *error)
{
    return writeFileAtomically(path, QList<QByteArray>{contents}, error);
}

} // namespace vexo
