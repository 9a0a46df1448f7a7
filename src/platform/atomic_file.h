#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

namespace vexo {

// How a whole-file replacement went (replaceWholeFile).
struct FileReplacement
{
    bool ok = false;
    // The temporary beside the file was made: what failed was the writing, not the start.
    bool opened = false;
    // The file may not be replaced, whoever runs the program: the user protected it (its owner may
    // not write it), this user may not write it, the name is a link the system would not let this user
    // follow, or the new file could not keep who may write it. `error` says so in words for the user.
    bool refused = false;
    // Why it failed: the refusal's words, or the system's text for a failed step, whose errno is
    // `errorNumber` (0 for a refusal).
    QString error;
    int errorNumber = 0;
    // The file written into (the one a link names), once the way to it was followed; empty before.
    QString target;
    // What the new file could not keep of the old one's rights although it took its place (its owner,
    // its group, a narrower mode; see copyFileRights), for the caller to tell; empty when it kept all.
    QString narrowed;
};

// Replaces a whole file: the bytes go into one of this program's temporary files beside it (marked,
// held while written, see own_temp_files.h), which is renamed over the old file only when every
// write and the sync to disk succeeded. On any failure the old file stays byte for byte and the
// temporary is removed.
//
// A symbolic link is followed to the file it names, which is the one replaced (the link stays), but
// only where the system lets this user follow it: a link in a folder that everybody may write and
// that has the sticky bit (such as /tmp) is followed only when it belongs to this user or to the
// folder's owner (resolveLinksAsAllowed). A file its owner may not write (read-only) is refused, also
// for the superuser, whom the system never refuses; so is a file this user may not write. The new
// file takes the old one's owner, group, mode, access-control list and attributes (copyFileRights);
// where it cannot keep the owner or the group, its mode is narrowed and `narrowed` says what changed,
// and where that would take writing from somebody who had it, it is refused.
//
// The file is written unbuffered and every write is checked, so a write that fails (a full disk, a
// size limit) is never followed by a rename that would leave a short file where the old one was.
// A file that did not exist is made with `newFileMode` (before the umask); a name whose status cannot
// be taken, or on whose way a link cannot be read, is a failure with the system's errno, never a
// file that is not there.
[[nodiscard]] FileReplacement replaceWholeFile(const QString &path, const QList<QByteArray> &chunks, mode_t newFileMode = 0666);

// Why the replacement of the file at `path` failed, in words for the user: a refusal's own words;
// otherwise the file, the folder it was to be written into and the cause ("RAPOR.TXT dosyası
// /home/u/Temp_Data klasörüne yazılamadı: diskte yer kalmadı (No space left on device)."). Through a
// link that folder is the one the link leads into, which is the one that refused.
QString replacementFailureText(const QString &path, const FileReplacement &done);
// The same words for a write into the file at `path` that failed with the errno `err`.
QString writeFailureText(const QString &path, int err);
// The same words for a file whose folder could not be made: the folder that failed and the cause.
QString folderFailureText(const QString &folder, int err);

// The same, answering only whether it went; *error (when given) is replaceWholeFile's error and
// *opened its `opened`. What the new file could not keep is told through the rights notice.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QList<QByteArray> &chunks, QString *error = nullptr,
                         bool *opened = nullptr, mode_t newFileMode = 0666);
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &contents, QString *error = nullptr);

// A path resolved link by link as the system resolves it, except that a link is followed only where
// the system's rule for protected links lets this user (the file-system user) follow it: in a folder
// that everybody may write and that carries the sticky bit, only a link of this user's or of the
// folder's owner's. (The system applies that rule only where it is switched on; the program applies
// it always.)
struct ResolvedPath
{
    // The path with every followed link replaced by what it names; a missing last part stays as named.
    QString path;
    // The link that was not followed, empty when none was refused.
    QString refusedLink;
    // The refused link's owner and the shared folder that holds it.
    uid_t linkOwner = 0;
    QString sharedFolder;
    // An errno value when the path could not be resolved (too many links, or a look on the way that
    // failed: a status other than "no such file", a link whose text could not be read), 0 otherwise.
    // Such a path is never taken for a file that is no link, nor for one that is not there.
    int error = 0;
};
ResolvedPath resolveLinksAsAllowed(const QString &path);

// The words for a link that was not followed (resolveLinksAsAllowed), naming the link, its owner and
// the shared folder.
QString refusedLinkText(const ResolvedPath &resolved);

// The file that a replacement of the file at `path` writes into, resolved once before anything is
// written: the path with every link followed as resolveLinksAsAllowed follows it, so that a name
// that is a link keeps being that link and the file it names takes the new bytes (with that file's
// rights). Every road that writes a file anew takes its place from here: the whole-file writer, the
// pair replacement, a table's save and pack, a problem's save as. A hard link is another name of the
// same file: the replacement puts a new file under the name it writes, and the other names keep the
// old one.
struct ReplacementTarget
{
    // The file to write into; empty when the path may not be followed.
    QString path;
    // The words for a link that may not be followed (refusedLinkText); empty otherwise.
    QString refusal;
    // An errno value when the path could not be resolved (resolveLinksAsAllowed), 0 otherwise: the
    // caller writes nothing and tells the file and this cause.
    int error = 0;

    bool ok() const { return refusal.isEmpty() && error == 0; }
};
ReplacementTarget replacementTarget(const QString &path);

} // namespace vexo
