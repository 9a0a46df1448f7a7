#pragma once

// The file plumbing under every writer of the program: the system's text for a failure, reads and
// writes that take a short transfer or a signal's interruption in their stride, and the folder sync
// that takes a rename to the disk. The table layer, the temporaries, the pair replacement and the
// updater's downloads all write through these.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <limits>

#include <sys/stat.h>
#include <sys/types.h>

namespace vexo {

// The system's own words for an errno value, in the user's language.
QString osError(int err);

// Why a file or folder could not be written, in Turkish words with the system's own text after them in
// brackets ("diskte yer kalmadı (No space left on device)"); a cause without words of its own is a
// "sistem hatası" with the system's text, never the system's text alone. Every writer's failure that
// reaches a box names its cause through this.
QString writeFailureCause(int err);
// Why a file could not be read, in the same words ("disk okunamadı ya da yazılamadı (Input/output
// error)" for EIO); errno 0, a file that ended before the bytes asked for (preadAll), is "dosya
// beklenenden kısa". Every reader's failure that reaches a box names its cause through this.
QString readFailureCause(int err);

// Writes all `size` bytes from `data` to `fd`, going on after short writes and interruptions.
// False with errno set when the file takes no more; a write that takes nothing and names no fault
// counts as a full disk (ENOSPC).
[[nodiscard]] bool writeAll(int fd, const char *data, qint64 size);
// The same at the place `pos` of the file, leaving the file offset alone.
[[nodiscard]] bool pwriteAll(int fd, const char *data, qint64 size, qint64 pos);
// A fault for tests: the `nth` writeAll or pwriteAll call from now on (1 is the next) fails once with
// `err`, as a disk or share that refuses one write and takes the next; 0 sets none. The calls are
// counted from here on, whether a fault is set or not.
void failWriteOnce(qint64 nth, int err);
// The writeAll and pwriteAll calls since the last failWriteOnce (the writes of an undisturbed job).
qint64 writeCalls();

// Reads exactly `size` bytes from the place `pos` into `data`; false with errno set when reading
// fails, and false with errno 0 when the file ends before them.
bool preadAll(int fd, char *data, qint64 size, qint64 pos);
// One read of at most `size` bytes from the place `pos`, taken again when a signal interrupts it:
// the bytes read, 0 at the file's end, below 0 with errno set when reading fails.
qint64 preadSome(int fd, char *data, qint64 size, qint64 pos);
// The whole file at `path`, read through preadSome to its end; false with errno set when it cannot be
// opened or a read fails (never a shorter file), and with EFBIG when it holds more than `limit` bytes.
bool readWholeFile(const QString &path, QByteArray *bytes, qint64 limit = std::numeric_limits<qint64>::max());
// A fault for tests, as failWriteOnce for writes: the `nth` preadAll or preadSome call from now on
// fails once with `err` (a disk or share that refuses one read and answers the next); 0 sets none.
// Every file read of the table layer and of the other readers in platform goes through these two.
void failReadOnce(qint64 nth, int err);
// The preadAll and preadSome calls since the last failReadOnce (the reads of an undisturbed job).
qint64 readCalls();

// The looks on the way to a file that a replacement follows (resolveLinksAsAllowed, replaceWholeFile):
// the status of a name itself (lstat), of what it names (stat), and the text of a link (readlink).
// Each answers as the system's call does, -1 with errno set when it fails.
int lookAtName(const char *path, struct stat *st);
int lookThrough(const char *path, struct stat *st);
ssize_t readLinkText(const char *path, char *text, size_t size);
// A fault for tests, as failWriteOnce for writes: the `nth` of these looks from now on (1 is the
// next) fails once with `err`, as a share or a disk that answers one look with an error; 0 sets none.
void failLookOnce(qint64 nth, int err);
// The looks since the last failLookOnce (those of an undisturbed job).
qint64 lookCalls();

// Takes the names in `folder` (a rename or removal in it) to the disk; false with errno set when the
// folder cannot be opened or synced. The writers call it after a rename that has already happened
// and may not be undone, where it is a best effort: a failure there changes nothing the caller could
// tell the user, so its result may go unread.
bool syncFolder(const QString &folder);

// Whether a rename's errno says the kernel or the file system does not take the rename's flag
// (RENAME_EXCHANGE, RENAME_NOREPLACE): NFS and FUSE answer EINVAL, older kernels ENOSYS.
bool renameFlagRefused(int err);

// Makes the folder and every missing folder above it, as `mkdir -p` does: 0 when the folder is there
// afterwards, otherwise the errno of the step that failed (EEXIST for a file in a folder's place),
// with the path of the folder that could not be made in *failed when given.
int makeFolders(const QString &folder, QString *failed = nullptr);

} // namespace vexo
