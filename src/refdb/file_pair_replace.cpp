#include "refdb/file_pair_replace.h"

#include "platform/atomic_file.h"
#include "platform/dbf_table.h"
#include "platform/file_attributes.h"
#include "platform/own_temp_files.h"
#include "platform/posix_io.h"
#include "platform/seam.h"
#include "platform/special_folders.h"
#include "problem/reference_tables.h"
#include "refdb/read_failures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <vector>

namespace vexo {

const QString kPairChangeRecord = QStringLiteral(".vexo-pair-change");

namespace {

constinit Seam<FileTransfer> g_transfer{stockOf<FileTransfer>};

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdString());
}

// The whole file, never a part of it; false with the file and the cause in *why.
bool readAll(const QString &path, QByteArray *bytes, QString *why = nullptr)
{
    if (readWholeFile(path, bytes))
        return true;
    if (why)
        *why = unreadFileText(path, errno);
    return false;
}

// The transfer's own reason for its last failure, or the step's words when it gave none.
QString transferReason(const QString &fallback)
{
    const QString why = fileTransfer().lastError();
    return why.isEmpty() ? fallback : why;
}

// A copy is made with the permissions of any new file (under the umask); one that replaces a file
// then takes that file's rights (giveRightsOfTarget).
constexpr mode_t kNewFileMode = 0666;

const QString kNotWritten = QStringLiteral("kopya yazılamadı");
const QString kNotMatching = QStringLiteral("yazılan kopya kaynağıyla aynı değil");
const QString kNotRenamed = QStringLiteral("kopya eski dosyanın yerine konamadı");
const QString kOldNotKept = QStringLiteral("eski dosya saklanamadı");

// The copy holds the source's bytes and opens as a table shaped like it; otherwise false with the reason
// in *why: the source's own fault when it is a table the program refuses, that the copy differs when
// it is not the same.
bool copyMatches(const QString &source, const QByteArray &sourceBytes, const QString &copy, QString *why)
{
    *why = kNotMatching;
    QByteArray copied;
    if (!readAll(copy, &copied, why))
        return false;
    if (copied != sourceBytes)
        return false;
    DbfTable original;
    DbfTable made;
    if (!original.open(source, true, true)) {
        if (original.status())
            *why = original.status()->text();
        return false;
    }
    const bool same = made.open(copy, true, true) && original.dbStruct() == made.dbStruct()
                      && original.lastRec() == made.lastRec();
    // A copy or a source that could not be read is told as such, not as a copy that differs.
    for (const DbfTable *t : {&original, &made}) {
        if (t->readError()) {
            *why = t->readError()->text();
            return false;
        }
    }
    return same;
}

// Gives the copy that is to replace the target the rights of the file the target holds, as every
// replacement does (copyRightsOfFileAt: owner, group, mode, access-control list, extended attributes);
// a target that holds no file gives nothing. (The target is the file a link names, never the link.)
// False with the reason when the copy may not take the file's place; in *narrowed what it could not
// keep although it may.
bool giveRightsOfTarget(const QString &target, const OwnTempFile &copy, QString *why, QString *narrowed)
{
    *why = copyRightsOfFileAt(QFile::encodeName(target), copy.fd(), copy.nativePath(), narrowed);
    return why->isEmpty();
}

// Keeps the file a target has now under a second name, so that it can be put back: a second link
// to the same file where the folder allows it, a copy otherwise. Either is one of our temporaries,
// held until the replacement is over.
bool keepOld(const QString &target, OwnTempFile *keep, QString *why)
{
    *keep = OwnTempFile::linkTo(target);
    if (keep->isOpen())
        return true;
    QByteArray bytes;
    if (!readAll(target, &bytes, why))
        return false;
    *keep = OwnTempFile::create(target, OwnTempFile::Hold::Shared, kNewFileMode);
    if (!keep->isOpen()) {
        *why = keep->errorString();
        return false;
    }
    fileTransfer().setLastError(QString());
    if (fileTransfer().write(keep->path(), bytes))
        return true;
    *why = transferReason(kOldNotKept);
    return false;
}

// A live reference table whose owner may not write it is one the user protected: it is not replaced,
// even where the folder would allow the rename (or the user is the superuser). Backup copies elsewhere
// are the program's own and are replaced as before.
QString protectedReferenceCause(const QString &target)
{
    const QString path = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    bool live = false;
    for (const QString &reference : {referenceMatrixPath(), nutrientDefinitionPath()})
        live = live || path == QDir::cleanPath(QFileInfo(reference).absoluteFilePath());
    const std::optional<quint32> flags = live ? readFileAttributes(target) : std::nullopt;
    if (!flags || !(*flags & FA_READONLY))
        return {};
    return QStringLiteral("%1 (%2)").arg(QFileInfo(target).fileName(), referenceReadOnlyCause(target));
}

// --- the record of a change in progress ------------------------------------------------------
// One heading line, then one line per target: its name, its new copy's name, its kept old file's
// name (empty when it had none) and the digest of the new bytes, each percent-encoded, separated by
// blanks. Names are of files in the record's folder; a file elsewhere (the file a link in the folder
// names, with its copy and its kept old file beside it) is named by its whole path.

const QByteArray kRecordHeading = QByteArrayLiteral("vexo pair change 1");

struct ChangeEntry
{
    QString target;
    QString copy;
    QString kept;
    QByteArray digest;
};

QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The digest of the file's bytes; empty when there is no such file. False, with the file and the
// cause in *why, when it could not be read.
bool fileDigest(const QString &path, QByteArray *digest, QString *why)
{
    QByteArray bytes;
    digest->clear();
    if (readWholeFile(path, &bytes)) {
        *digest = digestOf(bytes);
        return true;
    }
    if (errno == ENOENT)
        return true;
    *why = unreadFileText(path, errno);
    return false;
}

QByteArray recordText(const QList<ChangeEntry> &entries)
{
    QByteArray text = kRecordHeading + '\n';
    for (const ChangeEntry &e : entries) {
        for (const QString &name : {e.target, e.copy, e.kept})
            text += QUrl::toPercentEncoding(name) + ' ';
        text += e.digest + '\n';
    }
    return text;
}

std::optional<QList<ChangeEntry>> parseRecord(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kRecordHeading || lines.isEmpty() || !lines.last().isEmpty())
        return std::nullopt;
    lines.removeLast();
    QList<ChangeEntry> entries;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 4 || parts.at(0).isEmpty() || parts.at(1).isEmpty() || parts.at(3).isEmpty())
            return std::nullopt;
        const auto name = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(i))); };
        entries.append({name(0), name(1), name(2), parts.at(3)});
    }
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

// Written whole under a temporary name, synced and renamed into place: the record is there complete
// or not at all.
bool writeRecord(const QString &folder, const QList<ChangeEntry> &entries, QString *why)
{
    const QString path = QDir(folder).filePath(kPairChangeRecord);
    OwnTempFile record = OwnTempFile::create(path, OwnTempFile::Hold::Exclusive, kNewFileMode);
    if (record.isOpen() && record.write(recordText(entries)) && record.renameOver(path))
        return true;
    *why = record.errorString().isEmpty() ? kNotWritten : record.errorString();
    return false;
}

bool renameFile(const QString &from, const QString &to, QString *why)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        *why = QStringLiteral("%1 yerine konamadı: %2").arg(QFileInfo(to).fileName(), writeFailureCause(ec.value()));
    return !ec;
}

void removeFile(const QString &path)
{
    std::error_code ec;
    std::filesystem::remove(fsPath(path), ec);
}

// Syncs each folder, so that the renames in all of them reach the disk.
void syncFolders(const QStringList &folders)
{
    for (const QString &folder : folders)
        syncFolder(folder);
}

// The folders of the files, each once.
QStringList foldersOf(const QStringList &paths)
{
    QStringList folders;
    for (const QString &path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

// --- the folders with a change in progress ----------------------------------------------------
// The start finishes changes in the folders it knows (the data root, the proposed backup folder);
// any other folder a change was begun in is kept in a list in the user's configuration folder from
// before the first rename until the change is over. One folder a line, UTF-8.

QString unfinishedListPath()
{
    return QDir(configFolder()).filePath(QStringLiteral("pair-changes"));
}

QString folderKey(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// The list; nothing, with the file and the cause in *why, when it could not be read (it is never taken
// for a shorter list).
std::optional<QStringList> readUnfinishedList(QString *why)
{
    QByteArray text;
    if (QFileInfo::exists(unfinishedListPath()) && !readAll(unfinishedListPath(), &text, why))
        return std::nullopt;
    QStringList folders;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty())
            folders.append(QString::fromUtf8(line));
    }
    return folders;
}

bool writeUnfinishedList(const QStringList &folders, QString *why)
{
    QByteArray text;
    for (const QString &folder : folders)
        text += folder.toUtf8() + '\n';
    QString failedFolder;
    if (const int err = makeFolders(configFolder(), &failedFolder); err != 0) {
        *why = folderFailureText(failedFolder, err);
        return false;
    }
    const FileReplacement done = replaceWholeFile(unfinishedListPath(), {text});
    if (done.ok)
        tellRightsChanged(QFileInfo(unfinishedListPath()).fileName(), done.narrowed);
    else
        *why = replacementFailureText(unfinishedListPath(), done);
    return done.ok;
}

bool rememberUnfinished(const QString &folder, QString *why)
{
    std::optional<QStringList> folders = readUnfinishedList(why);
    if (folders && folders->contains(folderKey(folder)))
        return true;
    if (folders) {
        folders->append(folderKey(folder));
        if (writeUnfinishedList(*folders, why))
            return true;
    }
    *why = QStringLiteral("yarım kalabilecek değişikliğin klasörü kaydedilemedi: %1").arg(*why);
    return false;
}

// A failure only leaves the folder to be looked at again by the next start.
void forgetUnfinished(const QString &folder)
{
    QString why;
    std::optional<QStringList> folders = readUnfinishedList(&why);
    if (!folders || folders->removeAll(folderKey(folder)) == 0)
        return;
    if (folders->isEmpty())
        removeFile(unfinishedListPath());
    else
        writeUnfinishedList(*folders, &why);
}

} // namespace

QStringList unfinishedPairChangeFolders(QString *unread)
{
    QString why;
    const std::optional<QStringList> folders = readUnfinishedList(&why);
    if (unread)
        *unread = why;
    return folders.value_or(QStringList());
}

PairRecovery finishInterruptedPairChange(const QString &folder)
{
    using Outcome = PairRecovery::Outcome;
    const QDir dir(folder);
    const QString recordPath = dir.filePath(kPairChangeRecord);
    if (!QFileInfo(recordPath).isFile()) {
        // A folder that is not there (a disk not plugged in) is looked at again next time.
        if (QFileInfo(folder).isDir())
            forgetUnfinished(folder);
        return {};
    }
    QByteArray text;
    QString why;
    if (!readAll(recordPath, &text, &why))
        return {Outcome::Failed, why};
    const std::optional<QList<ChangeEntry>> entries = parseRecord(text);
    if (!entries)
        return {Outcome::Failed, QStringLiteral("%1 kaydı okunamadı").arg(QDir::toNativeSeparators(recordPath))};

    // A new file is either still under its temporary name or already in its target's place.
    // A target that could not be read leaves the change as it is, for the next attempt: whether it is
    // new decides between completing and undoing.
    QList<bool> copyThere;
    QList<bool> targetIsNew;
    bool everyNewThere = true;
    for (const ChangeEntry &e : *entries) {
        copyThere.append(QFileInfo(dir.filePath(e.copy)).isFile());
        QByteArray digest;
        if (!copyThere.last() && !fileDigest(dir.filePath(e.target), &digest, &why))
            return {Outcome::Failed, why};
        targetIsNew.append(!copyThere.last() && digest == e.digest);
        everyNewThere = everyNewThere && (copyThere.last() || targetIsNew.last());
    }
    const Outcome outcome = everyNewThere ? Outcome::Completed : Outcome::Undone;
    QStringList folders = {folder};
    for (const ChangeEntry &e : *entries) {
        if (const QString f = QFileInfo(dir.filePath(e.target)).absolutePath(); !folders.contains(f))
            folders.append(f);
    }
    for (qsizetype i = 0; i < entries->size(); ++i) {
        const ChangeEntry &e = entries->at(i);
        const QString target = dir.filePath(e.target);
        if (everyNewThere && copyThere.at(i) && !renameFile(dir.filePath(e.copy), target, &why))
            return {Outcome::Failed, why};
        if (everyNewThere || !targetIsNew.at(i))
            continue;
        if (e.kept.isEmpty()) {
            removeFile(target); // it had no old file
        } else if (!QFileInfo(dir.filePath(e.kept)).isFile()) {
            return {Outcome::Failed, QStringLiteral("%1 dosyasının eski hâli bulunamadı").arg(e.target)};
        } else if (!renameFile(dir.filePath(e.kept), target, &why)) {
            return {Outcome::Failed, why};
        }
    }
    syncFolders(folders);
    for (const ChangeEntry &e : *entries) {
        removeFile(dir.filePath(e.copy));
        if (!e.kept.isEmpty())
            removeFile(dir.filePath(e.kept));
    }
    removeFile(recordPath);
    syncFolders(folders);
    forgetUnfinished(folder);
    return {outcome, QString()};
}

bool FileTransfer::write(const QString &path, const QByteArray &bytes)
{
    // The file is a temporary that its maker holds: it is written where it is, never replaced.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    int err = fd < 0 ? errno : 0;
    if (err == 0 && !writeAll(fd, bytes.constData(), bytes.size()))
        err = errno;
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (fd >= 0 && ::close(fd) != 0 && err == 0)
        err = errno;
    m_lastError = err == 0 ? QString() : writeFailureCause(err);
    return err == 0;
}

bool FileTransfer::rename(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    m_lastError = ec ? writeFailureCause(ec.value()) : QString();
    return !ec;
}

bool FileTransfer::removeRecord(const QString &path)
{
    const bool removed = ::unlink(QFile::encodeName(path).constData()) == 0;
    m_lastError = removed ? QString() : writeFailureCause(errno);
    syncFolder(QFileInfo(path).absolutePath());
    return removed;
}

FileTransfer &fileTransfer()
{
    return g_transfer.get();
}

void setFileTransfer(FileTransfer *transfer)
{
    g_transfer.install(transfer);
}

PairReplaceResult replaceFilePair(const QStringList &sources, const QStringList &targets)
{
    using Step = PairReplaceResult::Step;
    const int count = int(qMin(sources.size(), targets.size()));
    // Each copy and each kept old file is one of our temporaries beside its target, held from its
    // creation to the end and removed on every way out (unless renamed over its target). Those that
    // killed replacements left behind go when the next copy beside the same target is made.
    std::vector<OwnTempFile> copies(size_t(qMax(count, 0)));
    std::vector<OwnTempFile> kept(size_t(qMax(count, 0))); // per target: its old file, or none
    std::vector<QString> narrowed(size_t(qMax(count, 0))); // per target: what its copy could not keep
    if (count <= 0)
        return {};
    const QString folder = QFileInfo(targets.first()).absolutePath();
    if (foldersOf(targets.mid(0, count)).size() != 1)
        return {0, Step::Copy, QStringLiteral("dosyalar tek bir klasörde değil")};
    // Each target is replaced where its name leads, resolved once: a name that is a link stays that
    // link, and the file it names takes the new bytes with its own rights (replacementTarget). A link
    // that may not be followed refuses the change before anything is touched.
    QStringList places;
    for (int i = 0; i < count; ++i) {
        const ReplacementTarget place = replacementTarget(QFileInfo(targets.at(i)).absoluteFilePath());
        if (!place.ok())
            return {i, Step::Copy, place.refusal.isEmpty() ? writeFailureCause(place.error) : place.refusal};
        places.append(place.path);
    }
    // The record stays in the targets' folder and names a file elsewhere by its whole path.
    const ResolvedPath resolvedFolder = resolveLinksAsAllowed(folder);
    if (resolvedFolder.error != 0)
        return {0, Step::Copy, writeFailureCause(resolvedFolder.error)};
    const QString recordFolder = resolvedFolder.path;
    const auto recordName = [&](const QString &path) {
        const QFileInfo info(path);
        return info.absolutePath() == recordFolder ? info.fileName() : info.absoluteFilePath();
    };
    QStringList changedFolders = foldersOf(places);
    if (!changedFolders.contains(folder))
        changedFolders.prepend(folder);
    for (int i = 0; i < count; ++i) {
        if (const QString cause = protectedReferenceCause(targets.at(i)); !cause.isEmpty())
            return {i, Step::Copy, cause};
    }
    // A change a kill interrupted in either folder is finished before its files are read or replaced.
    for (const QString &f : foldersOf(sources.mid(0, count) + targets.mid(0, count))) {
        if (const PairRecovery r = finishInterruptedPairChange(f); !r.ok())
            return {0, Step::Copy, r.reason};
    }

    // The folder is remembered before the first copy is made beside a target and before its record is
    // written, so that the start sweeps the copies and finishes a change that a kill interrupted in
    // any folder; a replacement that ends before its record is written takes it off again.
    if (QString why; !rememberUnfinished(folder, &why))
        return {0, Step::Copy, why};
    bool recorded = false;
    const auto forget = qScopeGuard([&] {
        if (recorded)
            return;
        for (std::vector<OwnTempFile> *files : {&copies, &kept}) {
            for (OwnTempFile &f : *files)
                f.remove();
        }
        forgetUnfinished(folder);
    });
    QList<ChangeEntry> entries;
    for (int i = 0; i < count; ++i) {
        QByteArray bytes;
        QString why;
        OwnTempFile &copy = copies[size_t(i)];
        if (!readAll(sources.at(i), &bytes, &why))
            return {i, Step::Copy, why};
        entries.append({recordName(places.at(i)), QString(), QString(), digestOf(bytes)});
        // Shared, so that the check below can open the copy as a table.
        copy = OwnTempFile::create(places.at(i), OwnTempFile::Hold::Shared, kNewFileMode);
        if (!copy.isOpen())
            return {i, Step::Copy, copy.errorString().isEmpty() ? kNotWritten : copy.errorString()};
        fileTransfer().setLastError(QString());
        if (!fileTransfer().write(copy.path(), bytes))
            return {i, Step::Copy, transferReason(kNotWritten)};
        if (QString why; !copyMatches(sources.at(i), bytes, copy.path(), &why))
            return {i, Step::Check, why};
        if (QString why; !giveRightsOfTarget(places.at(i), copy, &why, &narrowed[size_t(i)]))
            return {i, Step::Copy, why};
        entries[i].copy = recordName(copy.path());
    }
    for (int i = 0; i < count; ++i) {
        if (QFileInfo::exists(places.at(i))) {
            QString why;
            if (!keepOld(places.at(i), &kept[size_t(i)], &why))
                return {i, Step::Rename, why};
            entries[i].kept = recordName(kept[size_t(i)].path());
        }
    }
    if (QString why; !writeRecord(folder, entries, &why))
        return {0, Step::Rename, why};
    recorded = true;
    const QString recordPath = QDir(folder).filePath(kPairChangeRecord);
    for (int i = 0; i < count; ++i) {
        OwnTempFile &copy = copies[size_t(i)];
        fileTransfer().setLastError(QString());
        if (fileTransfer().rename(copy.path(), places.at(i))) {
            ::close(copy.release()); // it is the target now
            continue;
        }
        const QString why = transferReason(kNotRenamed);
        // Put back what was replaced before this one, so the targets stay one consistent set.
        bool putBack = true;
        for (int j = 0; j < i; ++j) {
            std::error_code ec;
            OwnTempFile &old = kept[size_t(j)];
            if (!old.isOpen())
                std::filesystem::remove(fsPath(places.at(j)), ec);
            else if (std::filesystem::rename(fsPath(old.path()), fsPath(places.at(j)), ec); !ec)
                ::close(old.release()); // back under its own name
            putBack = putBack && !ec;
        }
        if (putBack) {
            syncFolders(changedFolders);
            removeFile(recordPath);
            forgetUnfinished(folder);
        } else {
            // The record and the files it names stay, so that the next start finishes the change.
            for (std::vector<OwnTempFile> *files : {&copies, &kept}) {
                for (OwnTempFile &f : *files) {
                    if (f.isOpen())
                        ::close(f.release());
                }
            }
        }
        return {i, Step::Rename, why};
    }
    // The renames reach the disk before the record goes; a record left by a failed removal is
    // finished (found complete) by the next replacement or start.
    syncFolders(changedFolders);
    if (fileTransfer().removeRecord(recordPath))
        forgetUnfinished(folder);
    for (int i = 0; i < count; ++i)
        tellRightsChanged(QFileInfo(targets.at(i)).fileName(), narrowed[size_t(i)]);
    return {};
}

} // namespace vexo
