/*
 * Performs file-level work for the table runtime: checking, copying and removing a file by path,
 * and creating an empty table file. Every write goes through replaceFileContents, which probes the
 * target with a non-blocking exclusive flock and refuses it when that try fails, then keeps the
 * probe's lock while replaceWholeFile puts the new contents in place. FileSpec's operations clear
 * m_status first and leave a DbfError there when they return false, so callers read status() right
 * after a failed call.
 */
#include "platform/dbf_filespec.h"

#include "platform/atomic_file.h"
#include "platform/dbf_header.h"
#include "platform/file_attributes.h"
#include "platform/posix_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vexo {

namespace {

// Fills the error's standard text from the code, so callers pass only the specific description,
// here always starting with the file name.
DbfError makeError(DbfErrorCode code, const QString &description)
{
    return DbfError{code, dbfErrorText(code), description};
}

// An opener of the target in any mode holds a flock; an exclusive try tells whether one exists. The
// returned descriptor keeps the target locked until the replacement is in place (-1 when the target
// does not exist yet).
int lockTarget(const QString &target, bool *held)
{
    *held = false;
    // A missing or unopenable target gives -1 with *held still false, so the replacement goes
    // ahead with no lock to keep.
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Any failure of the try, not only a conflicting lock, counts as held; the probe descriptor is
    // closed so no lock of ours lingers.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *held = true;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool replaceFileContents(const QString &target, const QByteArray &contents, DbfError *error)
{
    const QString name = QFileInfo(target).fileName();
    bool held = false;
    // The lock taken here is kept until replaceWholeFile returns, so another flock user cannot
    // lock the target between the check and the replacement.
    const int lockFd = lockTarget(target, &held);
    if (held) {
        if (error)
            *error = makeError(DbfErrorCode::Locked, name);
        return false;
    }
    const FileReplacement done = replaceWholeFile(target, {contents});
    if (lockFd >= 0)
        ::close(lockFd);
    if (done.ok)
        tellRightsChanged(name, done.narrowed);
    else if (error) {
        *error = makeError(DbfErrorCode::Write, name + QStringLiteral(": ") + done.error);
        error->errorNumber = done.errorNumber;
    }
    return done.ok;
}

FileSpec::FileSpec(const QString &path)
    : m_path(QFileInfo(path).absoluteFilePath())
{
    // An existing file whose name differs only in case is this file.
    const QFileInfo info(m_path);
    // Only a missing path is searched for a case-insensitive match, and the first match in the
    // folder listing wins: asking for musteri.dbf when only MUSTERI.DBF exists makes m_path the
    // latter.
    if (!info.exists()) {
        const QDir dir = info.absoluteDir();
        for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (n.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
                m_path = dir.filePath(n);
                break;
            }
    }
}

QString FileSpec::fileName() const
{
    return QFileInfo(m_path).fileName();
}

bool FileSpec::fail(DbfErrorCode code, const QString &description)
{
    m_status = makeError(code, description);
    return false;
}

bool FileSpec::find() const
{
    return QFileInfo(m_path).isFile();
}

QString FileSpec::attributes() const
{
    const std::optional<quint32> flags = readFileAttributes(m_path);
    if (!flags)
        return {};
    QString letters;
    // Letters come in this fixed order, e.g. a read-only archived file gives "RA".
    if (*flags & FA_READONLY)
        letters += u'R';
    if (*flags & FA_HIDDEN)
        letters += u'H';
    if (*flags & FA_SYSTEM)
        letters += u'S';
    if (*flags & FA_DIRECTORY)
        letters += u'D';
    if (*flags & FA_ARCHIVE)
        letters += u'A';
    return letters;
}

bool FileSpec::copy(const QString &target)
{
    m_status.reset();
    QByteArray bytes;
    if (!readWholeFile(m_path, &bytes)) {
        // errno is saved at once, before fileName() and other calls can change it; ENOENT becomes
        // NoFile, anything else Read.
        const int err = errno;
        fail(err == ENOENT ? DbfErrorCode::NoFile : DbfErrorCode::Read, fileName() + QStringLiteral(": ") + readFailureCause(err));
        m_status->errorNumber = err;
        return false;
    }
    const QFileInfo t(target);
    // Checked only after the source was read and only when the target exists, since
    // canonicalFilePath gives an empty string for a missing file.
    if (t.exists() && QFileInfo(m_path).canonicalFilePath() == t.canonicalFilePath())
        return true; // copying a file onto itself leaves it as it is
    DbfError e;
    if (!replaceFileContents(t.absoluteFilePath(), bytes, &e)) {
        m_status = e;
        return false;
    }
    return true;
}

bool FileSpec::remove()
{
    m_status.reset();
    if (!QFileInfo::exists(m_path))
        return fail(DbfErrorCode::NoFile, fileName());
    QFile f(m_path);
    if (!f.remove())
        return fail(DbfErrorCode::Write, fileName() + QStringLiteral(": ") + f.errorString());
    return true;
}

DbfFileSpec::DbfFileSpec(const QString &path)
    : FileSpec(path)
{
}

bool DbfFileSpec::create(const DbfStructure &fields, const QString &driver)
{
    Q_UNUSED(driver);
    m_status.reset();
    // Structure problems are refused before the folder is checked or anything is written.
    const QString problem = dbf::structureProblem(fields);
    if (!problem.isEmpty())
        return fail(DbfErrorCode::Create, fileName() + QStringLiteral(": ") + problem);
    if (!QFileInfo(QFileInfo(m_path).absolutePath()).isDir()) {
        fail(DbfErrorCode::Create, fileName() + QStringLiteral(": klasör yok"));
        m_status->errorNumber = ENOENT;
        return false;
    }
    // A new table has no records: the header counts 0, and the 0x1A end byte follows the
    // terminator straight away.
    QByteArray bytes = DbfHeader::forStructure(fields).bytes();
    bytes += '\x1A';
    DbfError e;
    if (!replaceFileContents(m_path, bytes, &e)) {
        m_status = e;
        return false;
    }
    return true;
}

} // namespace vexo
