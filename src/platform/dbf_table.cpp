#include "platform/dbf_table.h"

#include "platform/atomic_file.h"
#include "platform/cp1254_codec.h"
#include "platform/dbf_index.h"
#include "platform/file_attributes.h"
#include "platform/own_temp_files.h"
#include "platform/posix_io.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vexo {

namespace {

bool g_hideDeleted = false;

// An existing file whose name differs only in case is the same table.
QString resolveCase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.absoluteFilePath();
    const QDir dir = info.absoluteDir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        if (n.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return info.absoluteFilePath();
}

// The append and save bytes: write locks held only while one record is added or one save runs
// (fcntl open-file-description locks, so two tables of one process exclude each other like two
// processes do).
bool lockByte(int fd, qint64 offset, bool lock, short type = F_WRLCK)
{
    struct flock fl = {};
    fl.l_type = lock ? type : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool lockAppendByte(int fd, bool lock)
{
    return lockByte(fd, DbfTable::kAppendLockOffset, lock);
}

// Keeps appends of other holders out while a table's header and size are read together: an append
// writes its record before the count, so in between the file holds one record more than the header
// says. A read lock on the append byte, taken with a few short waits (an append is quick); false when
// the byte is still held after them.
bool holdAppendsOff(int fd)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (lockByte(fd, DbfTable::kAppendLockOffset, true, F_RDLCK))
            return true;
        if (errno != EAGAIN && errno != EACCES)
            return false;
        ::usleep(5000);
    }
    return false;
}

// The records the file open as fd, with this header and size, holds: those the header counts, then
// every whole record up to the 0x1A end mark or a zero byte at a record's start, or the file's end.
// What follows the end mark, or the zero byte no record starts with, is no record (the zero bytes, blanks or further end marks that some tools pad with and
// crashed file systems leave), nor are bytes too few for a record; many writers end the file right
// after the last record, without the mark. -1 when the file cannot be read.
qint64 recordsHeldIn(int fd, const DbfHeader &h, qint64 size)
{
    qint64 held = h.recordCount;
    for (qint64 pos = h.dataEnd(); pos + h.recordLength <= size; pos += h.recordLength, ++held) {
        char first = 0;
        if (!preadAll(fd, &first, 1, pos))
            return -1;
        if (first == '\x1A' || first == '\0')
            break;
    }
    return held;
}

// Zero bytes in a record's text. Some writers pad a character field with zero bytes instead of
// blanks (the rest of the field after its text, the whole field when it is blank); the program and
// most writers pad with blanks, and then a zero byte in a record is what a power cut or a bad block
// left. Only the fields whose bytes are text count (character, numeric, float, date, logical); the
// binary fields of other writers (integers, doubles, times) hold zero bytes as data, and memo block
// numbers are left out with them. A run of whole fields each zero bytes from its first byte to its
// last, with a byte that is no zero on each side of the run, is its writer's empty values, however
// many fields it covers (several writers store an empty date, number or text so, padding their texts
// with blanks or with zero bytes, and a sparse table holds such cells side by side): neither damage
// nor a sign of either padding. Its left side is the byte before its first field (the last of the
// field before it, or the record's deletion flag), its right side the byte after its last field (the
// first of the next field, or, after the record's last field, the next record's flag or the end
// mark); nothing after the last record is no side, since a file a power cut cut short ends so too. A
// binary field of zero bytes throughout is a whole field of the run like any other; a binary field's
// zero byte beside the run is no side. A zero run that begins or ends inside a field is none.
enum class ZeroBytes {
    None,    // no zero byte in the record's text but its fields' empty values
    Padding, // each text field's zero bytes run from its text to the field's end
    Other,   // a zero byte with text after it in its field
};

bool isTextField(QChar type)
{
    return type == u'C' || type == u'N' || type == u'F' || type == u'D' || type == u'L';
}

bool allZero(const char *from, qsizetype size)
{
    return std::all_of(from, from + size, [](char c) { return c == '\0'; });
}

ZeroBytes zeroBytesIn(const DbfHeader &h, const char *record, const char *after)
{
    if (std::memchr(record, '\0', size_t(h.recordLength)) == nullptr)
        return ZeroBytes::None;
    const qsizetype count = h.fields.size();
    const auto wholeZero = [&](qsizetype i) { return allZero(record + h.offsets[i], h.fields[i].width); };
    ZeroBytes found = ZeroBytes::None;
    for (qsizetype i = 0; i < count;) {
        if (wholeZero(i)) {
            // The run of whole fields of zero bytes from field i, and the bytes on its sides.
            qsizetype next = i + 1;
            bool text = isTextField(h.fields[i].type);
            for (; next < count && wholeZero(next); ++next)
                text = text || isTextField(h.fields[next].type);
            const qsizetype end = next < count ? h.offsets[next] : h.recordLength;
            const char right = end < h.recordLength ? record[end] : (after != nullptr ? *after : '\0');
            if (text && (record[h.offsets[i] - 1] == '\0' || right == '\0'))
                found = ZeroBytes::Padding;
            i = next;
            continue;
        }
        if (isTextField(h.fields[i].type)) {
            const char *field = record + h.offsets[i];
            const char *end = field + h.fields[i].width;
            const char *zero = static_cast<const char *>(std::memchr(field, '\0', size_t(end - field)));
            if (zero != nullptr && !allZero(zero, end - zero))
                return ZeroBytes::Other;
            if (zero != nullptr)
                found = ZeroBytes::Padding;
        }
        ++i;
    }
    return found;
}

// Whether a record pads a character field with blanks: a field whose last byte is a blank, its text
// shorter than the field (or none). A writer that pads with zero bytes ends such a field with a zero
// byte; a text that fills its field ends with its own last character. Only a record holding no zero
// byte in its text but its fields' empty values counts as padding with blanks: some writers that pad
// with zero bytes leave blanks past the part of a wide field they know (its width's low byte, say),
// but none of their records is without zero bytes, since nearly every record has a text shorter than
// its field.
bool padsWithBlanks(const DbfHeader &h, const char *record)
{
    for (qsizetype i = 0; i < h.fields.size(); ++i) {
        if (h.fields[i].type == u'C' && h.fields[i].width > 0 && record[h.offsets[i] + h.fields[i].width - 1] == ' ')
            return true;
    }
    return false;
}

// What the open learns of a table's records.
struct RecordsVerdict
{
    qint64 damaged = 0;      // the first record that is no record; 0 when none; -1 when unreadable
    bool zeroPadded = false; // the table's writer pads its texts with zero bytes
};

// The first record the header counts that is no record, and the table's writer. The rule, the only
// one of the program for damage inside the records (every reader of a table meets it at the open):
// - a deletion flag neither blank nor '*' (a record turned to zero bytes, say) is damage;
// - so is a record whose last byte is zero with a zero byte right after it (the next record's flag,
//   or the place of the end mark after the last record): zero bytes that began inside it and ran on;
// - the writer is judged from the table as a whole, by how its texts are padded; fields that are
//   their writer's empty values (a run of whole fields of zero bytes between bytes that are no
//   zero, however many, see zeroBytesIn) are neither damage nor a sign of either padding. A table
//   any of whose records pads a character field with blanks and holds no other zero byte in its
//   text is a blank-padding writer's (the program's among them): any other zero byte in the text of
//   any of its records is damage, wherever the zero run ends, at a field's end and at the record's
//   end included; the first such record is the one named. A table with no such record shows a
//   writer that pads with zero bytes when one of its records holds zero bytes only as padding
//   (ZeroBytes::Padding) and a byte that is no zero follows that record in the file (the next
//   record's flag, or the end mark); its zero bytes are text, and it opens with or without the end
//   mark. Nothing after the last record tells its zero bytes from padding, which is why a record
//   followed by nothing shows no writer: a table of one record holding zero bytes in its text opens
//   only when the end mark follows it (without the mark it cannot be told from one a power cut cut
//   short, and a refusal leaves the file as it is, where an open would let the next save keep the
//   loss). A table that pads with zero bytes throughout cannot tell its last record cut so without
//   the end mark (with the mark, the second rule tells it), nor a zeroed stretch of a record that
//   ends where a field ends; no table tells a stretch zeroed over whole fields, from the first byte
//   of one to the last of another between bytes that are no zero, from those fields' empty values.
RecordsVerdict judgeRecords(int fd, const DbfHeader &h, qint64 size)
{
    const qint64 length = h.recordLength;
    const qint64 perRead = std::max<qint64>(1, (1 << 16) / length);
    QByteArray bytes;
    qint64 broken = 0;       // the first record the first two rules refuse
    qint64 zeroed = 0;       // the first record holding a zero byte in its text
    bool zeroPadding = false; // a record shows a writer that pads with zero bytes
    bool blankPadding = false; // a record pads a character field with blanks
    for (qint64 first = 1; first <= qint64(h.recordCount); first += perRead) {
        const qint64 count = std::min<qint64>(perRead, qint64(h.recordCount) - first + 1);
        const qint64 from = h.recordPos(quint32(first));
        const qint64 wanted = std::min(count * length + 1, size - from);
        bytes.resize(wanted);
        if (!preadAll(fd, bytes.data(), wanted, from))
            return {-1, false};
        for (qint64 i = 0; i < count; ++i) {
            const char *record = bytes.constData() + i * length;
            const qint64 after = (i + 1) * length;
            const bool followed = after < wanted;
            if ((record[0] != ' ' && record[0] != '*')
                || (record[length - 1] == '\0' && followed && bytes.at(after) == '\0')) {
                if (broken == 0)
                    broken = first + i;
                continue;
            }
            const ZeroBytes zeros = zeroBytesIn(h, record, followed ? bytes.constData() + after : nullptr);
            if (zeros == ZeroBytes::None) {
                blankPadding = blankPadding || padsWithBlanks(h, record);
                continue;
            }
            if (zeroed == 0)
                zeroed = first + i;
            zeroPadding = zeroPadding || (zeros == ZeroBytes::Padding && followed && bytes.at(after) != '\0');
        }
        // The verdict is known once the first refused record can no longer change: a broken record
        // before any zeroed one, or a zeroed one in a table that shows blank padding.
        if ((broken != 0 && (zeroed == 0 || zeroed > broken)) || (zeroed != 0 && blankPadding))
            break;
    }
    const bool zeroPadded = zeroPadding && !blankPadding;
    if (zeroPadded || zeroed == 0)
        return {broken, zeroPadded};
    return {broken == 0 ? zeroed : std::min(broken, zeroed), false};
}

// A file's identity, size, modification time and change time (DbfTable::FileState).
template <typename State>
State fileStateOf(const struct stat &st)
{
    return {quint64(st.st_dev),          quint64(st.st_ino),           qint64(st.st_size),
            qint64(st.st_mtim.tv_sec),   qint64(st.st_mtim.tv_nsec),   qint64(st.st_ctim.tv_sec),
            qint64(st.st_ctim.tv_nsec)};
}

// Reads the whole file in pieces, handing each with its place to `piece`; false when a read fails or
// `piece` answers false.
bool readPieces(int fd, qsizetype size, const std::function<bool(const char *, qsizetype, qint64)> &piece)
{
    QByteArray buffer(size, Qt::Uninitialized);
    for (qint64 pos = 0;;) {
        const qint64 n = preadSome(fd, buffer.data(), buffer.size(), pos);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!piece(buffer.constData(), n, pos))
            return false;
        pos += n;
    }
}

// The digest of a file's bytes; empty when it cannot be read, with errno set.
QByteArray digestOf(int fd)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const bool read = readPieces(fd, 1 << 16, [&](const char *bytes, qsizetype n, qint64) {
        hash.addData(QByteArrayView(bytes, n));
        return true;
    });
    const int err = errno;
    QByteArray digest = read ? hash.result() : QByteArray();
    errno = err;
    return digest;
}

bool sameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether two existing paths name one entry of one folder (links followed), whatever file it holds.
bool sameEntry(const QString &a, const QString &b)
{
    const QFileInfo x(QFileInfo(a).canonicalFilePath());
    const QFileInfo y(QFileInfo(b).canonicalFilePath());
    struct stat xFolder = {};
    struct stat yFolder = {};
    return !x.filePath().isEmpty() && !y.filePath().isEmpty() && x.fileName() == y.fileName()
           && ::stat(QFile::encodeName(x.absolutePath()).constData(), &xFolder) == 0
           && ::stat(QFile::encodeName(y.absolutePath()).constData(), &yFolder) == 0 && sameInode(xFolder, yFolder);
}

// Removes from the copy the extended attributes a file's rights are copied with (all but the
// system's security. and system. ones) that the file lacks, so that copying the file's rights over
// an earlier file's leaves none of the earlier file's behind.
void dropAttributesLackedBy(int fileFd, int copyFd)
{
    const ssize_t size = ::flistxattr(copyFd, nullptr, 0);
    if (size <= 0)
        return;
    QByteArray list(size, '\0');
    const ssize_t got = ::flistxattr(copyFd, list.data(), size_t(list.size()));
    for (const QByteArray &name : list.left(got < 0 ? 0 : got).split('\0')) {
        if (name.isEmpty() || name.startsWith("security.") || name.startsWith("system."))
            continue;
        if (::fgetxattr(fileFd, name.constData(), nullptr, 0) < 0 && errno == ENODATA)
            ::fremovexattr(copyFd, name.constData());
    }
}

// Swaps what two names of one folder hold, in one step (renameat2 with RENAME_EXCHANGE).
int exchangeNames(const char *a, const char *b)
{
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
#else
    return int(::syscall(SYS_renameat2, AT_FDCWD, a, AT_FDCWD, b, 1u << 1)); // RENAME_EXCHANGE of <linux/fs.h>
#endif
}

// Copies the whole file open as `from` into `to`; false with errno set when a read or a write failed,
// *readFailed telling which.
bool copyFileBytes(int from, int to, bool *readFailed)
{
    bool written = true;
    const bool copied = readPieces(from, 1 << 20, [&](const char *bytes, qsizetype n, qint64 pos) {
        written = pwriteAll(to, bytes, n, pos);
        return written;
    });
    *readFailed = !copied && written;
    return copied;
}

} // namespace

QString dbfErrorText(DbfErrorCode code)
{
    switch (code) {
    case DbfErrorCode::NotOpen: return QStringLiteral("Tablo açık değil");
    case DbfErrorCode::NoFile: return QStringLiteral("Dosya bulunamadı");
    case DbfErrorCode::Access: return QStringLiteral("Dosyaya erişim izni yok");
    case DbfErrorCode::Locked: return QStringLiteral("Dosya başka bir işlem tarafından kullanılıyor");
    case DbfErrorCode::Corrupt: return QStringLiteral("Dosya bozuk veya bir tablo değil");
    case DbfErrorCode::ReadOnly: return QStringLiteral("Tablo salt okunur açık");
    case DbfErrorCode::Read: return QStringLiteral("Dosya okunamadı");
    case DbfErrorCode::Write: return QStringLiteral("Dosyaya yazılamadı");
    case DbfErrorCode::NoField: return QStringLiteral("Alan bulunamadı");
    case DbfErrorCode::DataType: return QStringLiteral("Değer alanın türüne uymuyor");
    case DbfErrorCode::DataWidth: return QStringLiteral("Değer alanın genişliğine sığmıyor");
    case DbfErrorCode::NoRecord: return QStringLiteral("Geçerli kayıt yok");
    case DbfErrorCode::Exclusive: return QStringLiteral("İşlem tablonun özel kullanımını gerektirir");
    case DbfErrorCode::Create: return QStringLiteral("Tablo oluşturulamadı");
    case DbfErrorCode::Index: return QStringLiteral("İndeks hatası");
    case DbfErrorCode::Changed: return QStringLiteral("Dosya başka bir program tarafından değiştirilmiş");
    case DbfErrorCode::Rights: return QStringLiteral("Dosyaya kimlerin yazabileceği değişirdi");
    case DbfErrorCode::Folder: return QStringLiteral("Klasöre yeni dosya yazılamıyor");
    case DbfErrorCode::Deleted: return QStringLiteral("Dosya silinmiş");
    case DbfErrorCode::Moved: return QStringLiteral("Dosya ya da klasörü taşınmış");
    case DbfErrorCode::Attributes: return QStringLiteral("Dosyanın öznitelikleri korunamıyor");
    case DbfErrorCode::DataDecimals: return QStringLiteral("Sayı, alanın ondalık hanelerine yuvarlanmadan sığmıyor");
    }
    return {};
}

DbfTable::DbfTable()
{
    setError(DbfErrorCode::NotOpen);
}

DbfTable::DbfTable(const QString &path, bool shared, bool readOnly, const QString &driver)
{
    Q_UNUSED(driver); // one driver serves every table
    open(path, shared, readOnly);
}

DbfTable::~DbfTable()
{
    close();
}

bool DbfTable::setError(DbfErrorCode code, const QString &description)
{
    m_status = DbfError{code, dbfErrorText(code), description};
    return false;
}

bool DbfTable::writeFailed(DbfErrorCode code, int err, const QString &description, bool sticky)
{
    m_status = DbfError{code, dbfErrorText(code),
                        description.isEmpty() ? m_label + QStringLiteral(": ") + writeFailureCause(err) : description,
                        err};
    if (sticky && !m_writeError)
        m_writeError = m_status;
    return false;
}

bool DbfTable::readFailed(int err, const QString &where)
{
    m_status = DbfError{DbfErrorCode::Read, dbfErrorText(DbfErrorCode::Read),
                        m_label + (where.isEmpty() ? QString() : QStringLiteral(", ") + where) + QStringLiteral(": ")
                            + readFailureCause(err),
                        err};
    if (!m_readError)
        m_readError = m_status;
    return false;
}

bool DbfTable::readDamage(const QString &why)
{
    m_status = DbfError{DbfErrorCode::Corrupt, dbfErrorText(DbfErrorCode::Corrupt), m_label + QStringLiteral(": ") + why};
    if (!m_readError)
        m_readError = m_status;
    return false;
}

bool DbfTable::unreadRecord()
{
    return setError(DbfErrorCode::NoRecord, m_label + QStringLiteral(", kayıt %1: kayıt okunamadı").arg(m_recNo));
}

bool DbfTable::keepWriteFailure()
{
    if (m_status && !m_writeError)
        m_writeError = m_status;
    return false;
}

bool DbfTable::open(const QString &path, bool shared, bool readOnly)
{
    close();
    clearStatus();
    m_writeError.reset();
    m_readError.reset();
    m_path = resolveCase(path);
    m_label = QFileInfo(m_path).fileName();
    m_shared = shared;
    m_readOnly = readOnly;
    DbfHeader h;
    const int fd = openFile(m_path, shared, readOnly, &h, &m_textPad);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_hdr = h;
    noteFileState();
    (void)settleDigest(false); // taken ahead; one that cannot be read is taken where it is needed
    // Copies that interrupted saves left behind go now, unless a save of the file is running.
    if (!readOnly && lockByte(m_fd, kSaveLockOffset, true)) {
        const QString canonical = QFileInfo(m_path).canonicalFilePath();
        sweepOwnTempFiles(canonical.isEmpty() ? m_path : canonical);
        lockByte(m_fd, kSaveLockOffset, false);
    }
    return goTop();
}

QByteArray DbfTable::contentDigest()
{
    return settleDigest() ? m_digest : QByteArray();
}

void DbfTable::noteFileState()
{
    struct stat st = {};
    if (m_fd < 0 || replacing() || ::fstat(m_fd, &st) != 0)
        return;
    m_fileState = fileStateOf<FileState>(st);
    m_digest.clear();
    m_digestUnread = 0;
}

bool DbfTable::settleDigest(bool needed)
{
    struct stat st = {};
    if (!m_digest.isEmpty() || m_fd < 0 || replacing() || ::fstat(m_fd, &st) != 0
        || !(fileStateOf<FileState>(st) == m_fileState))
        return true;
    const QByteArray digest = digestOf(m_fd);
    if (digest.isEmpty()) {
        m_digestUnread = errno;
        return needed ? readFailed(m_digestUnread) : true;
    }
    // A write during the reading leaves the digest due.
    if (::fstat(m_fd, &st) == 0 && fileStateOf<FileState>(st) == m_fileState)
        m_digest = digest;
    return true;
}

bool DbfTable::digestUnread()
{
    if (!m_digest.isEmpty() || m_digestUnread == 0)
        return false;
    readFailed(m_digestUnread);
    return true;
}

DbfTable::Sameness DbfTable::sameAsRead(int fd, const struct stat &st, bool withChangeTime)
{
    FileState state = fileStateOf<FileState>(st);
    if (!withChangeTime) {
        state.changeSeconds = m_fileState.changeSeconds;
        state.changeNanoseconds = m_fileState.changeNanoseconds;
    }
    if (state == m_fileState)
        return Sameness::Same;
    if (digestUnread())
        return Sameness::Unread;
    if (m_digest.isEmpty() || state.device != m_fileState.device || state.inode != m_fileState.inode)
        return Sameness::Other;
    const QByteArray digest = digestOf(fd);
    if (digest.isEmpty()) {
        readFailed(errno);
        return Sameness::Unread;
    }
    if (digest != m_digest)
        return Sameness::Other;
    // The same bytes: what changed is the file's metadata, which the file now keeps.
    struct stat now = {};
    if (withChangeTime && ::fstat(fd, &now) == 0 && fileStateOf<FileState>(now) == state)
        m_fileState = state;
    return Sameness::Same;
}

bool DbfTable::holdsUnchangedFileAt(const QString &path)
{
    if (m_fd < 0)
        return false;
    const int fd = replacing() ? m_originalFd : m_fd;
    if (!settleDigest())
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat own = {};
    struct stat there = {};
    if (::fstat(fd, &own) != 0 || ::stat(name.constData(), &there) != 0)
        return false;
    if (sameInode(own, there))
        return sameAsRead(fd, own, true) == Sameness::Same;
    // Another file under the table's own name holding the same bytes is the table's file, renamed in.
    if (!sameEntry(path, m_path))
        return false;
    const int other = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (other < 0)
        return false;
    struct stat st = {};
    FileState state;
    const bool same =
        ::fstat(other, &st) == 0 && sameInode(st, there) && holdsReadBytes(other, &state) == Sameness::Same;
    ::close(other);
    return same;
}

DbfTable::Sameness DbfTable::holdsReadBytes(int fd, FileState *state)
{
    struct stat before = {};
    struct stat after = {};
    if (digestUnread())
        return Sameness::Unread;
    if (m_digest.isEmpty() || ::fstat(fd, &before) != 0 || qint64(before.st_size) != m_fileState.size)
        return Sameness::Other;
    const QByteArray digest = digestOf(fd);
    if (digest.isEmpty()) {
        readFailed(errno);
        return Sameness::Unread;
    }
    if (digest != m_digest || ::fstat(fd, &after) != 0
        || !(fileStateOf<FileState>(before) == fileStateOf<FileState>(after)))
        return Sameness::Other;
    *state = fileStateOf<FileState>(after);
    return Sameness::Same;
}

bool DbfTable::openIdenticalCopy(const QByteArray &name, const struct stat &there, bool shared, IdenticalCopy *copy)
{
    const QString changed =
        m_label + QStringLiteral(": dosya açıldıktan sonra başka bir program tarafından değiştirilmiş");
    if (!settleDigest() || digestUnread())
        return false;
    if (m_digest.isEmpty() || !S_ISREG(there.st_mode) || qint64(there.st_size) != m_fileState.size)
        return setError(DbfErrorCode::Changed, changed);
    const int fd = ::open(name.constData(), (m_readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return setError(err == EACCES || err == EPERM ? DbfErrorCode::Access : DbfErrorCode::Changed,
                        changed + QStringLiteral(" (") + osError(err) + u')');
    }
    // Locked first, so that no writer of this program changes it while its bytes are compared.
    if (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return setError(err == EWOULDBLOCK ? DbfErrorCode::Locked : DbfErrorCode::Read,
                        m_label + QStringLiteral(": ") + osError(err));
    }
    struct stat st = {};
    FileState state;
    const Sameness same = ::fstat(fd, &st) == 0 && sameInode(st, there) ? holdsReadBytes(fd, &state) : Sameness::Other;
    if (same != Sameness::Same) {
        ::close(fd);
        return same == Sameness::Unread ? false : setError(DbfErrorCode::Changed, changed);
    }
    copy->fd = fd;
    copy->state = state;
    return true;
}

bool DbfTable::followName()
{
    if (m_fd < 0 || replacing())
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    struct stat own = {};
    struct stat there = {};
    if (::fstat(m_fd, &own) != 0 || ::stat(name.constData(), &there) != 0 || sameInode(own, there))
        return true;
    IdenticalCopy copy;
    if (!openIdenticalCopy(name, there, m_shared, &copy))
        return false;
    ::close(m_fd); // and the locks this table held on the file that left the name
    m_fd = copy.fd;
    m_fileState = copy.state;
    return true;
}

bool DbfTable::fileInPlace(int fd, const QByteArray &name, IdenticalCopy *copy)
{
    struct stat own = {};
    if (::fstat(fd, &own) != 0)
        return setError(DbfErrorCode::Read, m_label + QStringLiteral(": ") + osError(errno));
    struct stat there = {};
    if (::stat(name.constData(), &there) == 0) {
        (void)settleDigest(false); // for the looks that follow; this one needs none while the file is as read
        const Sameness same = sameInode(own, there) ? sameAsRead(fd, own, true) : Sameness::Other;
        if (same == Sameness::Same)
            return true;
        if (same == Sameness::Unread)
            return false;
        if (copy && !sameInode(own, there))
            return openIdenticalCopy(name, there, replacing() ? m_originalShared : m_shared, copy);
        return setError(DbfErrorCode::Changed,
                        m_label + QStringLiteral(": dosya açıldıktan sonra başka bir program tarafından değiştirilmiş"));
    }
    const int err = errno;
    if (err != ENOENT && err != ENOTDIR)
        return setError(DbfErrorCode::Read, m_label + QStringLiteral(": ") + osError(err));
    // Nothing has the name any more: the file was deleted (no name leads to it), or it or its
    // folder went elsewhere.
    if (own.st_nlink == 0)
        return setError(DbfErrorCode::Deleted, m_label + QStringLiteral(": dosya açıldıktan sonra silinmiş"));
    const QString folder = QFileInfo(QFile::decodeName(name)).absolutePath();
    if (!QFileInfo(folder).isDir())
        return setError(DbfErrorCode::Moved, QDir::toNativeSeparators(folder)
                                                 + QStringLiteral(": klasör, dosya açıldıktan sonra taşınmış, adı "
                                                                  "değiştirilmiş ya da silinmiş"));
    return setError(DbfErrorCode::Moved,
                    m_label + QStringLiteral(": dosya açıldıktan sonra taşınmış ya da adı değiştirilmiş"));
}

int DbfTable::openFile(const QString &path, bool shared, bool readOnly, DbfHeader *header, char *textPad)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        setError(err == ENOENT ? DbfErrorCode::NoFile
                 : (err == EACCES || err == EPERM || err == EROFS) ? DbfErrorCode::Access
                                                                    : DbfErrorCode::Read,
                 m_label + QStringLiteral(": ") + osError(err));
        return -1;
    }
    auto fail = [&](DbfErrorCode code, const QString &description) {
        ::close(fd);
        setError(code, m_label + description);
        return -1;
    };
    // A read that failed: its cause, kept as the table's read error.
    auto unread = [&] {
        readFailed(errno);
        ::close(fd);
        return -1;
    };
    if (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int err = errno;
        return fail(err == EWOULDBLOCK ? DbfErrorCode::Locked : DbfErrorCode::Read, QStringLiteral(": ") + osError(err));
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(DbfErrorCode::Corrupt, QStringLiteral(": bir dosya değil"));
    // The count and the records are read with no append of another holder between them.
    const bool appendsOff = holdAppendsOff(fd);
    if (appendsOff && ::fstat(fd, &st) != 0)
        return fail(DbfErrorCode::Read, QStringLiteral(": ") + osError(errno));
    QByteArray head(int(std::min<qint64>(st.st_size, DbfHeader::kMaxHeader)), '\0');
    if (!preadAll(fd, head.data(), head.size(), 0))
        return unread();
    QString why;
    std::optional<DbfHeader> h = DbfHeader::parse(head, st.st_size, &why);
    if (!h)
        return fail(DbfErrorCode::Corrupt, QStringLiteral(": ") + why);
    // A header counting fewer records than the file holds (a writer stopped before it counted what it
    // appended, a count of 0 included) is refused: the records left out would be lost to the next save.
    const qint64 held = recordsHeldIn(fd, *h, st.st_size);
    if (held < 0)
        return unread();
    if (const QString miscount = dbfMiscountText(h->recordCount, held); !miscount.isEmpty())
        return fail(DbfErrorCode::Corrupt, QStringLiteral(": ") + miscount);
    // So is one whose counted records are not all records: read as an end, the records from the
    // damaged one on would be lost to the next save.
    const RecordsVerdict records = judgeRecords(fd, *h, st.st_size);
    if (records.damaged < 0)
        return unread();
    if (records.damaged > 0)
        return fail(DbfErrorCode::Corrupt, QStringLiteral(": ") + dbfDamagedRecordText(records.damaged));
    if (appendsOff)
        lockByte(fd, kAppendLockOffset, false);
    *header = *h;
    if (textPad)
        *textPad = records.zeroPadded ? '\0' : ' ';
    return fd;
}

void DbfTable::close()
{
    if (m_fd < 0)
        return;
    abandonReplacement();
    // A failed commit leaves its error in status(); writers that must know commit before closing.
    (void)commit();
    ::close(m_fd); // releases the flock and any byte lock of this description
    m_fd = -1;
    m_index.reset();
    m_order = 0;
    m_recNo = 0;
    m_eof = m_bof = true;
    m_unread = false;
    m_dirty = m_changed = false;
    m_rec.clear();
}

bool DbfTable::writable(const char *what)
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    if (m_readOnly)
        return setError(DbfErrorCode::ReadOnly, m_label + QStringLiteral(": ") + QLatin1String(what));
    // What a writer changes after a read failed may rest on a part of the table: nothing is written
    // (and a table that could not be read whole is never saved as a whole).
    if (m_readError) {
        m_status = m_readError;
        return false;
    }
    return true;
}

bool DbfTable::refreshCount()
{
    if (m_fd < 0 || !m_shared)
        return true;
    // Another holder of a shared table may have appended since we last looked.
    uchar b[4];
    if (!preadAll(m_fd, reinterpret_cast<char *>(b), 4, 4))
        return readFailed(errno, QStringLiteral("kayıt sayısı"));
    const quint32 count = qFromLittleEndian<quint32>(b);
    struct stat st = {};
    if (::fstat(m_fd, &st) != 0)
        return readFailed(errno);
    if (m_hdr.headerLength + qint64(count) * m_hdr.recordLength > st.st_size)
        return readDamage(QStringLiteral("dosya kayıt sayısına göre kısa"));
    m_hdr.recordCount = count;
    return true;
}

quint32 DbfTable::lastRec()
{
    refreshCount();
    return m_hdr.recordCount;
}

qint64 DbfTable::recordsInFile()
{
    struct stat st = {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || m_hdr.recordLength <= 0)
        return -1;
    const qint64 held = recordsHeldIn(m_fd, m_hdr, st.st_size);
    if (held < 0)
        readFailed(errno);
    return held;
}

bool DbfTable::readRecord(quint32 recNo, QByteArray *into)
{
    into->resize(m_hdr.recordLength);
    if (recNo < 1 || recNo > m_hdr.recordCount) { // no record of the count: nothing was read
        into->fill(' ');
        return setError(DbfErrorCode::NoRecord, m_label + QStringLiteral(": kayıt %1").arg(recNo));
    }
    if (!preadAll(m_fd, into->data(), m_hdr.recordLength, m_hdr.recordPos(recNo))) {
        const int err = errno;
        into->fill(' ');
        return readFailed(err, QStringLiteral("kayıt %1").arg(recNo));
    }
    if (into->at(0) != ' ' && into->at(0) != '*') {
        into->fill(' ');
        return readDamage(dbfDamagedRecordText(recNo));
    }
    return true;
}

qint64 DbfTable::scan(qint64 from, int step)
{
    const qint64 size = orderSize();
    QByteArray record;
    for (qint64 p = from; p >= 0 && p < size; p += step) {
        const quint32 r = recordAt(p);
        if (!readRecord(r, &record)) {
            standUnread(r);
            return kReadFailed;
        }
        if (!(hidesDeleted() && record.at(0) == '*')) {
            standOn(r, record);
            return p;
        }
    }
    return kLeftOrder;
}

void DbfTable::standOn(quint32 recNo, const QByteArray &record)
{
    m_recNo = recNo;
    m_eof = m_bof = false;
    m_unread = false;
    m_rec = record;
    m_nullsPut.clear();
}

bool DbfTable::standUnread(quint32 recNo)
{
    standOn(recNo, QByteArray(m_hdr.recordLength, ' '));
    m_unread = true;
    return false;
}

void DbfTable::positionEof()
{
    m_recNo = m_hdr.recordCount + 1;
    m_eof = true;
    m_unread = false;
    m_rec = QByteArray(m_hdr.recordLength, ' ');
    m_nullsPut.clear();
}

qint64 DbfTable::orderSize()
{
    return m_order > 0 && m_index ? m_index->entries.size() : qint64(m_hdr.recordCount);
}

quint32 DbfTable::recordAt(qint64 pos)
{
    return m_order > 0 && m_index ? m_index->entries[pos].recNo : quint32(pos + 1);
}

qint64 DbfTable::placeOf(quint32 recNo)
{
    return m_order > 0 && m_index ? m_index->positionOf(recNo) : qint64(recNo) - 1;
}

bool DbfTable::goTop()
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    clearStatus();
    if (!flush())
        return false;
    // A count that could not be read again leaves the one read last (see the moves in the header).
    const bool counted = refreshCount();
    return standAtEnd(1) && counted;
}

bool DbfTable::goBottom()
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    clearStatus();
    if (!flush())
        return false;
    const bool counted = refreshCount();
    return standAtEnd(-1) && counted;
}

bool DbfTable::standAtEnd(int step)
{
    const qint64 at = scan(step > 0 ? 0 : orderSize() - 1, step);
    if (at == kReadFailed)
        return false;
    if (at == kLeftOrder) {
        positionEof();
        m_bof = true;
    }
    return true;
}

bool DbfTable::skip(int n)
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    clearStatus();
    if (!flush())
        return false;
    const bool counted = refreshCount();
    if (n == 0) {
        if (m_eof)
            return counted;
        const bool bof = m_bof;
        QByteArray record;
        if (!readRecord(m_recNo, &record))
            return standUnread(m_recNo);
        standOn(m_recNo, record);
        m_bof = bof;
        return counted;
    }
    const qint64 size = orderSize();
    qint64 place = m_eof ? size : placeOf(m_recNo);
    if (place < 0) // the current record is not in the order (a key left out of a unique index)
        place = n > 0 ? -1 : size;
    m_bof = false;
    const int step = n > 0 ? 1 : -1;
    for (int left = std::abs(n); left > 0; --left) {
        const qint64 at = scan(place + step, step);
        if (at == kReadFailed)
            return false;
        if (at == kLeftOrder) {
            if (step > 0) {
                positionEof();
                return counted;
            }
            // Before the first record: stay on the first visible one, with bof set.
            if (!standAtEnd(1))
                return false;
            m_bof = true;
            return counted;
        }
        place = at;
    }
    return counted;
}

bool DbfTable::goTo(qint64 recNo)
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    clearStatus();
    if (!flush())
        return false;
    const bool counted = refreshCount();
    m_bof = false;
    if (recNo < 1 || recNo > qint64(m_hdr.recordCount)) {
        positionEof();
        m_bof = m_hdr.recordCount == 0;
        return counted;
    }
    QByteArray record;
    if (!readRecord(quint32(recNo), &record))
        return standUnread(quint32(recNo));
    standOn(quint32(recNo), record);
    return counted;
}

bool DbfTable::forEachRecord(const std::function<bool()> &visit)
{
    bool moved = goTop();
    while (moved && !m_eof && visit())
        moved = skip(1);
    if (m_readError) {
        m_status = m_readError;
        return false;
    }
    return moved;
}

int DbfTable::fieldIndex(int pos) const
{
    const int stored = storedFieldCount();
    if (pos < 1 || pos > stored)
        return -1;
    const int own = m_hdr.nullFlagsField;
    if (own < 0)
        return pos - 1;
    if (pos == stored)
        return own;
    return pos - 1 < own ? pos - 1 : pos;
}

QString DbfTable::fieldName(int pos) const
{
    const int i = fieldIndex(pos);
    return i < 0 ? QString() : m_hdr.fields[i].name;
}

int DbfTable::fieldPos(const QString &name) const
{
    const QString want = name.trimmed();
    for (int pos = 1; pos <= fCount(); ++pos)
        if (fieldName(pos).compare(want, Qt::CaseInsensitive) == 0)
            return pos;
    return 0;
}

bool DbfTable::fieldToRead(int pos)
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    if (fieldIndex(pos) < 0)
        return setError(DbfErrorCode::NoField, m_label + QStringLiteral(": %1").arg(pos));
    return true;
}

QVariant DbfTable::fieldGet(int pos)
{
    if (!fieldToRead(pos))
        return {};
    if (m_rec.size() != m_hdr.recordLength)
        m_rec = QByteArray(m_hdr.recordLength, ' ');
    const int i = fieldIndex(pos);
    if (m_hdr.isNull(m_rec.constData(), i))
        return dbf::emptyValue(m_hdr.fields[i]);
    return dbf::decodeValue(m_hdr.fields[i], m_rec.constData() + m_hdr.offsets[i]);
}

bool DbfTable::fieldIsNull(int pos)
{
    return fieldToRead(pos) && m_rec.size() == m_hdr.recordLength && m_hdr.isNull(m_rec.constData(), fieldIndex(pos));
}

QVariant DbfTable::fieldGet(const QString &name)
{
    const int pos = fieldPos(name);
    if (pos == 0 && m_fd >= 0) {
        setError(DbfErrorCode::NoField, m_label + QStringLiteral(": ") + name);
        return {};
    }
    return fieldGet(pos);
}

char *DbfTable::fieldToWrite(int pos)
{
    if (!writable("FIELDPUT"))
        return nullptr;
    const int i = fieldIndex(pos);
    if (i < 0) {
        setError(DbfErrorCode::NoField, m_label + QStringLiteral(": %1").arg(pos));
        return nullptr;
    }
    if (m_eof) {
        setError(DbfErrorCode::NoRecord, m_label);
        return nullptr;
    }
    if (m_unread) {
        (void)unreadRecord();
        return nullptr;
    }
    return m_rec.data() + m_hdr.offsets[i];
}

bool DbfTable::fieldPut(int pos, const QVariant &value)
{
    char *bytes = fieldToWrite(pos);
    if (bytes == nullptr)
        return false;
    const int i = fieldIndex(pos);
    const DbfField &f = m_hdr.fields[i];
    // The null bits are the table's to keep: a blank (a new row's) leaves them as they are.
    if (i == m_hdr.nullFlagsField && dbf::isEmptyValue(value))
        return true;
    switch (dbf::encodeValue(f, value, bytes, m_textPad)) {
    case dbf::PutResult::Ok:
        if (const int bit = m_hdr.nullBits.value(i, -1); bit >= 0) {
            m_hdr.setNull(m_rec.data(), i, dbf::isEmptyValue(value));
            m_nullsPut.resize(m_hdr.fields[m_hdr.nullFlagsField].width, '\0');
            m_nullsPut[bit / 8] = char(uchar(m_nullsPut[bit / 8]) | (1u << (bit % 8)));
        }
        m_dirty = true;
        return true;
    case dbf::PutResult::BadType:
        return setError(DbfErrorCode::DataType, f.name);
    case dbf::PutResult::TooWide:
        return setError(DbfErrorCode::DataWidth, f.name);
    case dbf::PutResult::TooPrecise:
        return setError(DbfErrorCode::DataDecimals,
                        QStringLiteral("%1 (%2 %3,%4): %5")
                            .arg(f.name, QString(f.type))
                            .arg(f.width)
                            .arg(f.decimals)
                            .arg(value.toString().trimmed()));
    }
    return false;
}

QByteArray DbfTable::fieldBytes(int pos)
{
    if (!fieldToRead(pos))
        return {};
    if (m_eof || m_unread || m_rec.size() != m_hdr.recordLength)
        return {};
    const int i = fieldIndex(pos);
    return m_rec.mid(m_hdr.offsets[i], m_hdr.fields[i].width);
}

bool DbfTable::fieldPutBytes(int pos, const QByteArray &bytes)
{
    char *field = fieldToWrite(pos);
    if (field == nullptr)
        return false;
    const int i = fieldIndex(pos);
    const DbfField &f = m_hdr.fields[i];
    if (bytes.size() != f.width)
        return setError(DbfErrorCode::DataWidth, f.name);
    QByteArray put = bytes;
    // The null bits of the fields written by value in this record stay as those writes left them.
    for (qsizetype k = 0; i == m_hdr.nullFlagsField && k < m_nullsPut.size(); ++k)
        put[k] = char((uchar(put[k]) & ~uchar(m_nullsPut[k])) | (uchar(field[k]) & uchar(m_nullsPut[k])));
    if (std::memcmp(field, put.constData(), size_t(f.width)) != 0) {
        std::memcpy(field, put.constData(), size_t(f.width));
        m_dirty = true;
    }
    return true;
}

QByteArray DbfTable::blankRecord() const
{
    QByteArray rec(m_hdr.recordLength, ' ');
    for (qsizetype i = 0; i < m_hdr.fields.size(); ++i)
        dbf::blankField(m_hdr.fields[i], rec.data() + m_hdr.offsets[i], m_textPad);
    return rec;
}

bool DbfTable::fieldPut(const QString &name, const QVariant &value)
{
    const int pos = fieldPos(name);
    if (pos == 0 && m_fd >= 0)
        return setError(DbfErrorCode::NoField, m_label + QStringLiteral(": ") + name);
    return fieldPut(pos, value);
}

bool DbfTable::flush()
{
    if (!m_dirty || m_fd < 0)
        return true;
    m_dirty = false;
    if (m_eof || m_recNo < 1 || m_recNo > m_hdr.recordCount)
        return true;
    if (!followName())
        return keepWriteFailure(); // the record is not written: the job failed
    const bool written = pwriteAll(m_fd, m_rec.constData(), m_rec.size(), m_hdr.recordPos(m_recNo));
    const int err = errno;
    noteFileState();
    if (!written)
        return writeFailed(DbfErrorCode::Write, err);
    m_changed = true;
    if (m_index)
        return rebuildIndex(true);
    return true;
}

bool DbfTable::writeHeaderCounts()
{
    if (!followName())
        return keepWriteFailure();
    m_hdr.lastUpdate = QDate::currentDate();
    const QByteArray b = m_hdr.countAndDate();
    bool written = pwriteAll(m_fd, b.constData(), b.size(), 1);
    // The texts this table writes are Windows-1254, so a table another program saved with another
    // code page byte (or none) says so from its first change on.
    if (written && m_hdr.codePage != DbfHeader::kCodePage) {
        const char codePage = char(DbfHeader::kCodePage);
        written = pwriteAll(m_fd, &codePage, 1, 29);
        if (written)
            m_hdr.codePage = DbfHeader::kCodePage;
    }
    const int err = errno;
    noteFileState();
    if (!written)
        return writeFailed(DbfErrorCode::Write, err);
    return true;
}

bool DbfTable::append()
{
    return appendRecord();
}

bool DbfTable::appendRecord()
{
    if (!writable("APPEND"))
        return false;
    clearStatus();
    if (!flush())
        return false;
    if (!followName())
        return keepWriteFailure();
    const bool lock = m_shared;
    if (lock && !lockAppendByte(m_fd, true))
        return setError(DbfErrorCode::Locked, m_label + QStringLiteral(": kayıt ekleme kilitli"));
    bool ok = refreshCount();
    if (ok) {
        const quint32 recNo = m_hdr.recordCount + 1;
        QByteArray rec = blankRecord();
        rec.append('\x1A');
        if (!pwriteAll(m_fd, rec.constData(), rec.size(), m_hdr.recordPos(recNo))) {
            ok = writeFailed(DbfErrorCode::Write, errno);
            // Leave the file as its header describes it.
            if (::ftruncate(m_fd, m_hdr.dataEnd()) == 0) {
                const char eofByte = '\x1A';
                // Best effort on a file that already refused a write: the error told is that one.
                (void)pwriteAll(m_fd, &eofByte, 1, m_hdr.dataEnd());
            }
        } else {
            m_hdr.recordCount = recNo;
            ok = writeHeaderCounts();
            if (!ok) {
                m_hdr.recordCount = recNo - 1;
            } else {
                rec.chop(1);
                standOn(recNo, rec);
                m_changed = false;
            }
        }
    }
    noteFileState();
    if (lock)
        lockAppendByte(m_fd, false);
    if (ok && m_index)
        ok = rebuildIndex(true);
    return ok;
}

bool DbfTable::deleteRecord()
{
    if (!writable("DELETE"))
        return false;
    if (m_eof)
        return setError(DbfErrorCode::NoRecord, m_label);
    if (m_unread)
        return unreadRecord();
    m_rec[0] = '*';
    m_dirty = true;
    return flush();
}

bool DbfTable::recall()
{
    if (!writable("RECALL"))
        return false;
    if (m_eof)
        return setError(DbfErrorCode::NoRecord, m_label);
    if (m_unread)
        return unreadRecord();
    m_rec[0] = ' ';
    m_dirty = true;
    return flush();
}

bool DbfTable::deleted() const
{
    return !m_eof && !m_rec.isEmpty() && m_rec.at(0) == '*';
}

bool DbfTable::commit()
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    if (!m_readOnly) {
        if (!flush())
            return false;
        if (m_changed) {
            if (!writeHeaderCounts())
                return false;
            m_changed = false;
        }
    }
    // A write that failed earlier left the file short of what its writer put, and a read that failed
    // left the writer with a part of the table: the job failed.
    if (m_writeError || m_readError) {
        m_status = m_writeError ? m_writeError : m_readError;
        return false;
    }
    if (!m_readOnly)
        (void)settleDigest(false);
    return true;
}

bool DbfTable::pack()
{
    if (!writable("PACK"))
        return false;
    if (m_shared)
        return setError(DbfErrorCode::Exclusive, m_label);
    clearStatus();
    if (!commit() || !followName())
        return false;
    // The new file is locked before it takes the table's name, so no other opener slips in between,
    // and keeps the table's rights as a save's copy does. A table opened through a link is packed into
    // the file the link names; the link stays.
    const QByteArray place = placeToReplace();
    if (place.isEmpty())
        return false;
    QByteArray tmpl;
    QString narrowed;
    const int fd = makeReplacingCopy(place, &tmpl, &narrowed);
    if (fd < 0)
        return false;

    // The header as its writer left it, every byte; only the count and the date change below.
    QByteArray out(m_hdr.headerLength, '\0');
    bool ok = preadAll(m_fd, out.data(), out.size(), 0) || readFailed(errno, QStringLiteral("tablo başlığı"));
    DbfHeader h = m_hdr;
    QByteArray rec;
    quint32 kept = 0;
    for (quint32 r = 1; r <= m_hdr.recordCount && ok; ++r) {
        ok = readRecord(r, &rec);
        if (ok && rec.at(0) != '*') {
            out += rec;
            ++kept;
        }
    }
    out += '\x1A';
    h.recordCount = kept;
    h.lastUpdate = QDate::currentDate();
    const QByteArray cd = h.countAndDate();
    std::copy(cd.begin(), cd.end(), out.begin() + 1);
    if (ok && !(pwriteAll(fd, out.constData(), out.size(), 0) && ::fsync(fd) == 0))
        ok = writeFailed(DbfErrorCode::Write, errno, {}, false);
    if (ok && ::rename(tmpl.constData(), place.constData()) != 0)
        ok = writeFailed(DbfErrorCode::Write, errno, {}, false);
    if (!ok) {
        ::close(fd);
        ::unlink(tmpl.constData());
        return false;
    }
    ::close(m_fd);
    m_fd = fd;
    m_hdr = h;
    noteFileState();
    (void)settleDigest(false);
    tellRightsChanged(m_label, narrowed);
    if (m_index && !rebuildIndex(true))
        return false;
    // The pack went; a first record that cannot be read now is a read error of what follows.
    (void)goTop();
    return true;
}

bool DbfTable::lockCurrentFileForSave()
{
    const QString saving = m_label + QStringLiteral(": başka bir program bu dosyayı kaydediyor");
    if (!lockByte(m_fd, kSaveLockOffset, true))
        return setError(DbfErrorCode::Locked, saving);
    // The writers change only what differs from what this table read; on a file that another program
    // replaced or wrote since, that would mix two problems. A copy of the same bytes renamed over the
    // name is saved in its place, and gives the saved file its rights.
    IdenticalCopy copy;
    if (!fileInPlace(m_fd, QFile::encodeName(m_path), &copy)) {
        lockByte(m_fd, kSaveLockOffset, false);
        return false;
    }
    if (copy.fd >= 0) {
        if (!lockByte(copy.fd, kSaveLockOffset, true)) {
            ::close(copy.fd);
            lockByte(m_fd, kSaveLockOffset, false);
            return setError(DbfErrorCode::Locked, saving);
        }
        ::close(m_fd); // with its locks
        m_fd = copy.fd;
        m_fileState = copy.state;
    }
    return true;
}

bool DbfTable::beginReplacement()
{
    if (!writable("SAVE"))
        return false;
    if (replacing() || m_index)
        return setError(DbfErrorCode::Exclusive, m_label + QStringLiteral(": kayıt sırasında"));
    clearStatus();
    m_writeError.reset(); // the save is a job of its own
    m_rightsNarrowed.clear();
    if (startReplacement())
        return true;
    // A read that failed on the way failed this save alone; the table's readers read before it.
    m_readError.reset();
    return false;
}

bool DbfTable::startReplacement()
{
    if (!commit() || !lockCurrentFileForSave())
        return false;
    auto fail = [&](int copyFd, const QByteArray &copyPath, DbfErrorCode code, const QString &why) {
        if (copyFd >= 0) {
            ::close(copyFd);
            ::unlink(copyPath.constData());
        }
        lockByte(m_fd, kSaveLockOffset, false);
        return setError(code, why);
    };
    if (!refreshCount()) {
        lockByte(m_fd, kSaveLockOffset, false);
        return false;
    }
    // A table opened through a link is saved into the file the link names; the link stays.
    m_replacedPath = placeToReplace();
    if (m_replacedPath.isEmpty()) {
        lockByte(m_fd, kSaveLockOffset, false);
        return false;
    }
    QByteArray copyPath;
    const int copyFd = makeReplacingCopy(m_replacedPath, &copyPath, &m_rightsNarrowed);
    if (copyFd < 0) {
        lockByte(m_fd, kSaveLockOffset, false);
        return false;
    }
    bool readFault = false;
    if (!copyFileBytes(m_fd, copyFd, &readFault)) {
        if (!readFault) {
            const int err = errno;
            fail(copyFd, copyPath, DbfErrorCode::Write, m_label + QStringLiteral(": ") + writeFailureCause(err));
            m_status->errorNumber = err;
            return false;
        }
        const int err = errno;
        fail(copyFd, copyPath, DbfErrorCode::Read, {});
        return readFailed(err);
    }
    m_originalFd = m_fd;
    m_originalHdr = m_hdr;
    m_originalShared = m_shared;
    m_copyPath = copyPath;
    m_fd = copyFd;
    m_shared = false; // nobody else knows the copy
    if (goTop())
        return true;
    const std::optional<DbfError> failure = m_status;
    abandonReplacement();
    m_status = failure;
    return false;
}

QByteArray DbfTable::placeToReplace()
{
    const ReplacementTarget place = replacementTarget(QFileInfo(m_path).absoluteFilePath());
    if (place.ok())
        return QFile::encodeName(place.path);
    const QString why = place.refusal.isEmpty() ? m_label + QStringLiteral(": ") + writeFailureCause(place.error)
                                                : place.refusal;
    setError(DbfErrorCode::Access, why);
    if (place.error != 0)
        m_status->errorNumber = place.error;
    return {};
}

int DbfTable::makeReplacingCopy(const QByteArray &place, QByteArray *copyPath, QString *narrowed)
{
    struct stat st = {};
    if (::fstat(m_fd, &st) != 0) {
        const int err = errno;
        setError(DbfErrorCode::Read, m_label + QStringLiteral(": ") + osError(err));
        return -1;
    }
    // One of our marked temporaries, locked from creation: the lock says that a writer is at work on
    // it (see own_temp_files.h). Leftovers of killed saves go first.
    const QFileInfo info(QFile::decodeName(place));
    const int copyFd = createOwnTempFile(info.absoluteFilePath(), copyPath, LOCK_EX, st.st_mode & 0777);
    if (copyFd < 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM || err == EROFS) {
            setError(DbfErrorCode::Folder,
                     QDir::toNativeSeparators(info.absolutePath()) + QStringLiteral(": ") + writeFailureCause(err));
        } else {
            setError(DbfErrorCode::Write, m_label + QStringLiteral(": ") + writeFailureCause(err));
            m_status->errorNumber = err;
        }
        return -1;
    }
    const CopiedRights rights = copyFileRights(m_fd, place, copyFd, *copyPath);
    if (rights.refusal != CopiedRights::Refusal::None) {
        ::close(copyFd);
        ::unlink(copyPath->constData());
        setError(rights.refusal == CopiedRights::Refusal::Rights ? DbfErrorCode::Rights : DbfErrorCode::Attributes,
                 m_label + QStringLiteral(": ") + rights.why);
        return -1;
    }
    *narrowed = rights.narrowed;
    return copyFd;
}

bool DbfTable::fillCopyFrom(DbfTable &source)
{
    if (!replacing())
        return setError(DbfErrorCode::NotOpen, m_label);
    if (m_readError) {
        m_status = m_readError;
        return false;
    }
    // A source that took a failed write or a failed read refuses its commit with it.
    if (!source.commit()) {
        setError(source.m_status ? source.m_status->code : DbfErrorCode::Read,
                 source.m_status ? source.m_status->description : source.m_label);
        m_status->errorNumber = source.m_status ? source.m_status->errorNumber : 0;
        return false;
    }
    clearStatus();
    m_dirty = m_changed = false;
    if (::ftruncate(m_fd, 0) != 0)
        return writeFailed(DbfErrorCode::Write, errno);
    bool readFault = false;
    if (!copyFileBytes(source.m_fd, m_fd, &readFault)) {
        if (!readFault)
            return writeFailed(DbfErrorCode::Write, errno);
        source.readFailed(errno);
        return takeReadFailure(source);
    }
    m_hdr = source.m_hdr;
    m_textPad = source.m_textPad;
    m_rec.clear();
    return goTop();
}

bool DbfTable::finishReplacement()
{
    if (!replacing())
        return setError(DbfErrorCode::NotOpen, m_label);
    clearStatus();
    if (!commit())
        return false;
    if (::fsync(m_fd) != 0)
        return writeFailed(DbfErrorCode::Write, errno);
    // The copy takes the table's own mode before it takes the name, so an opener of the path never
    // meets the copy's exclusive lock.
    if (m_originalShared && ::flock(m_fd, LOCK_SH | LOCK_NB) != 0)
        return setError(DbfErrorCode::Locked, m_label + QStringLiteral(": ") + osError(errno));
    if (!putCopyInPlace())
        return false;
    // The rename itself reaches the disk with the folder.
    syncFolder(QFileInfo(QFile::decodeName(m_replacedPath)).absolutePath());
    m_shared = m_originalShared;
    ::close(m_originalFd); // releases the save byte and the old file
    m_originalFd = -1;
    m_copyPath.clear();
    noteFileState();
    (void)settleDigest(false);
    return true;
}

bool DbfTable::putCopyInPlace()
{
    const char *copy = m_copyPath.constData();
    const char *name = m_replacedPath.constData();
    // The last look before the name changes. A copy of the same bytes renamed over the name meanwhile
    // is what the save replaces: it holds the save byte from now on and gives the copy its rights.
    IdenticalCopy identical;
    if (!fileInPlace(m_originalFd, m_replacedPath, &identical))
        return false;
    if (identical.fd >= 0) {
        if (!lockByte(identical.fd, kSaveLockOffset, true)) {
            ::close(identical.fd);
            return setError(DbfErrorCode::Locked, m_label + QStringLiteral(": başka bir program bu dosyayı kaydediyor"));
        }
        dropAttributesLackedBy(identical.fd, m_fd);
        const CopiedRights rights = copyFileRights(identical.fd, m_replacedPath, m_fd, m_copyPath);
        if (rights.refusal != CopiedRights::Refusal::None) {
            ::close(identical.fd);
            return setError(rights.refusal == CopiedRights::Refusal::Rights ? DbfErrorCode::Rights
                                                                             : DbfErrorCode::Attributes,
                            m_label + QStringLiteral(": ") + rights.why);
        }
        m_rightsNarrowed = rights.narrowed;
        ::close(m_originalFd);
        m_originalFd = identical.fd;
        m_fileState = identical.state;
    }
    beforeNameChange();
    if (exchangeNames(copy, name) != 0) {
        const int err = errno;
        if (err == ENOENT && !fileInPlace(m_originalFd, m_replacedPath))
            return false; // the name went in the meantime
        if (!renameFlagRefused(err))
            return writeFailed(DbfErrorCode::Write, err);
        // This file system cannot exchange two names: the plain rename follows the last look at once,
        // and nothing can see what it replaced.
        if (::rename(copy, name) != 0)
            return writeFailed(DbfErrorCode::Write, errno);
        return true;
    }
    // The name holds the copy now, and the copy's name whatever the name held until now: that must be
    // the file this table read, as it read it. (The exchange itself sets the change time.)
    struct stat own = {};
    struct stat displaced = {};
    const bool read = ::fstat(m_originalFd, &own) == 0 && ::lstat(copy, &displaced) == 0 && sameInode(own, displaced);
    const Sameness same = read ? sameAsRead(m_originalFd, own, false) : Sameness::Other;
    if (same == Sameness::Same) {
        ::unlink(copy);
        return true;
    }
    // Another program put its file in place or wrote into it meanwhile (or what the name held could
    // not be read to tell): that file goes back under the name, and the save is refused.
    if (same != Sameness::Unread)
        setError(DbfErrorCode::Changed,
                 m_label + QStringLiteral(": dosya açıldıktan sonra başka bir program tarafından değiştirilmiş"));
    struct stat ours = {};
    struct stat atCopy = {};
    if (exchangeNames(copy, name) == 0) {
        // Still another program may have put a file under the name just now; then that file is what
        // the exchange brought here, and it stays.
        if (!(::fstat(m_fd, &ours) == 0 && ::lstat(copy, &atCopy) == 0 && sameInode(ours, atCopy)))
            m_copyPath.clear();
    } else if (::rename(copy, name) == 0) {
        m_copyPath.clear(); // the rename took the copy's name away with the copy
    } else {
        const int err = errno;
        m_status->description += QStringLiteral("; diğer programın dosyası şimdi %1 adını taşıyor (%2)")
                                     .arg(QDir::toNativeSeparators(QFile::decodeName(m_copyPath)), osError(err));
        m_copyPath.clear();
    }
    return false;
}

void DbfTable::abandonReplacement()
{
    if (!replacing())
        return;
    const std::optional<DbfError> status = m_status;
    m_dirty = m_changed = false;
    ::close(m_fd);
    ::unlink(m_copyPath.constData());
    m_copyPath.clear();
    m_fd = m_originalFd;
    m_originalFd = -1;
    m_hdr = m_originalHdr;
    m_shared = m_originalShared;
    lockByte(m_fd, kSaveLockOffset, false);
    // The failed writes went into the copy, which is gone: the file is as it was. So did what the
    // save's reads could not take (a table holding a read error never begins one).
    m_writeError.reset();
    m_readError.reset();
    (void)goTop(); // the file as it was; a failure to read it stays in status() unless the save's is there
    if (status)
        m_status = status;
}

bool DbfTable::appendDb(DbfTable &source)
{
    if (!writable("APPENDDB"))
        return false;
    if (!source.isOpen())
        return setError(DbfErrorCode::NotOpen, source.label());
    if (source.m_readError) {
        m_status = source.m_readError;
        return false;
    }
    clearStatus();
    const DbfStructure fields = dbStruct();
    QList<int> from;
    for (const DbfField &f : fields)
        from.append(source.fieldPos(f.name));
    const DbfStructure sourceFields = source.dbStruct();
    bool appended = true;
    const bool read = source.forEachRecord([&] {
        appended = appendRecord();
        for (qsizetype i = 0; appended && i < from.size(); ++i) {
            if (from[i] != 0)
                appended = fieldPut(int(i) + 1, dbf::carriedValue(sourceFields[from[i] - 1], fields[i],
                                                                   source.fieldGet(from[i])));
        }
        return appended;
    });
    if (!appended)
        return false;
    if (!read) {
        if (source.m_readError)
            return takeReadFailure(source);
        return setError(source.status()->code, source.status()->description);
    }
    return commit();
}

bool DbfTable::takeReadFailure(const DbfTable &source)
{
    m_status = source.m_readError;
    if (!m_readError)
        m_readError = m_status;
    return false;
}

bool DbfTable::rebuildIndex(bool writeFile)
{
    if (!m_index)
        return true;
    const int pos = fieldPos(m_index->keyField);
    if (pos == 0)
        return setError(DbfErrorCode::Index, m_index->keyField);
    const DbfField &f = m_hdr.fields[fieldIndex(pos)];
    const int offset = m_hdr.offsets[fieldIndex(pos)];
    const QList<DbfIndex::Entry> before = m_index->entries;
    m_index->clear();
    m_index->keyLength = f.width;
    QByteArray rec;
    for (quint32 r = 1; r <= m_hdr.recordCount; ++r) {
        if (r == m_recNo && !m_eof && !m_unread)
            rec = m_rec;
        else if (!readRecord(r, &rec))
            return false;
        m_index->add(rec.mid(offset, f.width), r);
    }
    m_index->finish();
    const bool same = before.size() == m_index->entries.size()
                      && std::equal(before.begin(), before.end(), m_index->entries.begin(),
                                    [](const DbfIndex::Entry &a, const DbfIndex::Entry &b) {
                                        return a.key == b.key && a.recNo == b.recNo;
                                    });
    if (!writeFile || same || m_readOnly)
        return true;
    QString why;
    if (!m_index->save(m_indexPath, &why)) {
        const int err = errno;
        return writeFailed(DbfErrorCode::Index, err, why);
    }
    return true;
}

bool DbfTable::createIndex(const QString &indexPath, const QString &tag, const QString &keyField, bool unique)
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    clearStatus();
    if (!flush())
        return false;
    const int pos = fieldPos(keyField);
    if (pos == 0 || m_hdr.fields[fieldIndex(pos)].type != u'C')
        return setError(DbfErrorCode::Index, keyField);
    auto idx = std::make_unique<DbfIndex>();
    idx->tag = tag.trimmed().toUpper();
    idx->keyField = fieldName(pos);
    idx->unique = unique;
    m_index = std::move(idx);
    m_indexPath = QFileInfo(indexPath).absoluteFilePath();
    m_index->entries.append({QByteArray("\x01", 1), 0}); // forces the first write
    if (!rebuildIndex(true)) {
        m_index.reset();
        return false;
    }
    m_order = 1;
    return goTop();
}

bool DbfTable::setIndex(const QString &indexPath)
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    clearStatus();
    QString why;
    const QString path = resolveCase(indexPath);
    std::optional<DbfIndex> file = DbfIndex::load(path, &why);
    if (!file)
        return setError(DbfErrorCode::Index, QFileInfo(path).fileName() + QStringLiteral(": ") + why);
    const int pos = fieldPos(file->keyField);
    if (pos == 0 || m_hdr.fields[fieldIndex(pos)].type != u'C')
        return setError(DbfErrorCode::Index, QFileInfo(path).fileName() + QStringLiteral(": ") + file->keyField);
    if (!flush())
        return false;
    m_index = std::make_unique<DbfIndex>(std::move(*file));
    m_indexPath = path;
    // The keys come from the table itself; the file is brought up to date when they differ.
    if (!rebuildIndex(!m_readOnly)) {
        m_index.reset();
        return false;
    }
    return true;
}

bool DbfTable::closeIndex()
{
    if (m_fd >= 0 && !commit())
        return false;
    m_index.reset();
    m_indexPath.clear();
    m_order = 0;
    return true;
}

bool DbfTable::setOrder(int order)
{
    if (order < 0 || order > (m_index ? 1 : 0))
        return setError(DbfErrorCode::Index, QString::number(order));
    m_order = order;
    return true;
}

bool DbfTable::seek(const QString &key)
{
    if (m_fd < 0)
        return setError(DbfErrorCode::NotOpen, m_label);
    clearStatus();
    m_found = false;
    if (!m_index || m_order == 0)
        return setError(DbfErrorCode::Index, QStringLiteral("sıralama seçilmedi"));
    if (!flush())
        return false;
    const bool counted = refreshCount();
    m_bof = false;
    const QByteArray prefix = Cp1254Codec::encode(key);
    QByteArray record;
    const QList<DbfIndex::Entry> &entries = m_index->entries;
    for (qsizetype p = m_index->seek(prefix); p >= 0 && p < entries.size() && entries[p].key.startsWith(prefix); ++p) {
        const quint32 r = entries[p].recNo;
        if (!readRecord(r, &record))
            return standUnread(r);
        if (!(hidesDeleted() && record.at(0) == '*')) {
            standOn(r, record);
            m_found = true;
            return counted;
        }
    }
    positionEof();
    return false;
}

QVariant DbfTable::orderKeyVal()
{
    if (m_fd < 0 || !m_index || m_order == 0 || m_eof)
        return {};
    const int pos = fieldPos(m_index->keyField);
    if (pos == 0)
        return {};
    return fieldGet(pos).toString().leftJustified(m_index->keyLength, u' ', true);
}

bool DbfTable::setDeleted(bool hide)
{
    const bool previous = g_hideDeleted;
    g_hideDeleted = hide;
    return previous;
}

bool DbfTable::deletedHidden()
{
    return g_hideDeleted;
}

bool DbfTable::hidesDeleted() const
{
    return m_hideDeleted || g_hideDeleted;
}

} // namespace vexo
