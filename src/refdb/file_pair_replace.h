#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vexo {

// The two steps a file replacement is made of, so that tests can make either fail.
class FileTransfer
{
public:
    virtual ~FileTransfer() = default;
    // Writes the bytes as the whole contents of an existing file (a temporary its maker holds, which
    // is written where it is, not replaced); every write and the sync are checked.
    [[nodiscard]] virtual bool write(const QString &path, const QByteArray &bytes);
    // Renames a file over another in one step.
    [[nodiscard]] virtual bool rename(const QString &from, const QString &to);
    // Removes the record of a finished replacement (see replaceFilePair); its last step.
    [[nodiscard]] virtual bool removeRecord(const QString &path);

    // Why the last write or rename of the real transfer failed (empty after a success). A transfer
    // standing in for it may set its own.
    const QString &lastError() const { return m_lastError; }
    void setLastError(const QString &error) { m_lastError = error; }

private:
    QString m_lastError;
};

FileTransfer &fileTransfer();
// Installs a transfer (not owned); nullptr puts the real one back.
void setFileTransfer(FileTransfer *transfer);

// Where a replacement stopped: the index of the file and the step that failed.
struct PairReplaceResult
{
    enum class Step { None, Copy, Check, Rename };
    int file = -1;
    Step step = Step::None;
    QString reason; // why, in a few words, for the user; empty on success
    bool ok() const { return step == Step::None; }
};

// Replaces each target with a copy of its source, all or none. A target whose name is a link is the
// file the link names (replacementTarget, resolved once before anything is touched): the link stays,
// the file it names takes the new bytes, and a link that may not be followed refuses the replacement
// in words, nothing replaced. Every source is copied beside its target under a temporary name and
// checked (the same bytes, and it opens as a table with the source's fields and record count); a copy
// whose target holds a file takes that file's owner, group, mode, access-control list and extended
// attributes (copyRightsOfFileAt: refused, nothing replaced, where it may not take the file's place;
// what it could not keep is told through the rights notice once the change is made); only then are
// the copies renamed over the targets. When a rename fails the targets already replaced get their old
// files back (or are removed when there were none). No temporary file is left on any way out; the
// temporaries are this program's marked and held ones (platform/own_temp_files.h), so a replacement
// that was killed leaves nothing the next replacement of the same target does not remove.
//
// The targets lie in one folder (the files their links name may lie elsewhere). Before the first
// rename a record of the change (kPairChangeRecord: each target with its new copy, its kept old file
// and the new bytes' digest) is written there and synced; it is removed after the last rename. A
// replacement killed between the two leaves the record, and finishInterruptedPairChange() then
// completes or undoes the change. Every replacement first finishes one left in its sources' and its
// targets' folders. The folder is also added to the list of unfinishedPairChangeFolders() before the
// record is written (the replacement is refused, nothing replaced, when it cannot be), and taken off it
// once the change is over. A live reference table (the data root's matrix or definitions) whose owner
// has no write bit is not replaced: the replacement is refused before anything is touched, its reason
// naming the file and the cause.
PairReplaceResult replaceFilePair(const QStringList &sources, const QStringList &targets);

// The name of the record of a change in progress, in the targets' folder.
extern const QString kPairChangeRecord;

// What finishing an interrupted change found and did.
struct PairRecovery
{
    enum class Outcome { None, Completed, Undone, Failed };
    Outcome outcome = Outcome::None;
    QString reason; // why it failed, for the user; the record then stays for the next attempt
    bool ok() const { return outcome != Outcome::Failed; }
};

// Finishes a change of the folder's files that a kill or a power cut interrupted: when every new
// file is there (still under its temporary name, or already in place) the change is completed,
// otherwise every target gets its old file back (or is removed when it had none). Either way the
// files of the change are whole old or whole new, the leftovers are removed and so is the record.
// Nothing is done in a folder without a record; such a folder, and one whose change was finished, is
// taken off the list of unfinished changes (a folder that is not there stays on it).
PairRecovery finishInterruptedPairChange(const QString &folder);

// The folders in which a change of files was begun and may not be over (kept in the user's
// configuration folder), so that the start finishes a change in any folder, not only in those it
// knows. A list that could not be read gives none, with the file and the cause in *unread (empty
// otherwise); while it cannot be read no replacement begins.
QStringList unfinishedPairChangeFolders(QString *unread = nullptr);

} // namespace vexo
