#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace vexo::test {

// Runs the work in a forked child of the test process, so that a real fault can be put on the child
// alone. The answer is the child's exit status: 0 when the work answered true, 1 when it answered
// false, and -1 when the child died (also after two minutes without an answer) or could not be
// started.
int runInChild(const std::function<bool()> &work);

// The same with a limit on the size of any file the child writes (RLIMIT_FSIZE, with SIGXFSZ
// ignored so that a write past the limit fails with EFBIG as a full disk fails with ENOSPC).
int runWithFileSizeLimit(qint64 limitBytes, const std::function<bool()> &work);

// The same on a full disk: the child mounts a tmpfs of `bytes` bytes in a mount namespace of its own
// (which needs the rights to do so) and runs the work with that folder. The answer is 77 when the
// machine does not allow the mount.
constexpr int kNoSmallDisk = 77;
int runOnSmallDisk(qint64 bytes, const std::function<bool(const QString &folder)> &work);

// The same on a folder mounted through FUSE: bindfs over a folder of its own, in a mount namespace
// of its own (which needs the rights to do so), with bindfs's `options` (none: every file as it is).
// Such a file system, like NFS, refuses the no-replace rename and the exchange of two names. The
// answer is 77 when the machine has no bindfs or allows no such mount.
constexpr int kNoFuseMount = 77;
int runOnFuseMount(const std::function<bool(const QString &folder)> &work, const QList<QByteArray> &options = {});

// The faults a write into a folder meets, each made inside runOnSmallDisk's child (the superuser
// too, whom the system lets write any folder): the disk is full (filled up with a file "DOLGU"), the
// disk is read-only (remounted so), or the folder is not this user's to write (the child checks file
// access as the unprivileged user "nobody" from then on; the folder keeps its owner). The fault is
// put on the small disk whose folder is given; false when it could not be made.
enum class FolderFault { FullDisk, ReadOnlyDisk, NoPermission };
bool makeFolderFault(FolderFault fault, const QString &smallDisk);

// Every fault, with the words a failed write names it by (writeFailureCause).
struct FolderFaultCase
{
    FolderFault fault;
    const char *what;
    const char *cause;
};
inline constexpr FolderFaultCase kFolderFaults[] = {
    {FolderFault::FullDisk, "full disk", "diskte yer kalmadı ("},
    {FolderFault::ReadOnlyDisk, "read-only disk", "dosya sistemi salt okunur ("},
    {FolderFault::NoPermission, "no permission", "bu klasöre ya da dosyaya yazma izniniz yok ("},
};

// Starts a child without waiting for it; waitChild then gives its exit status as above.
int startChild(const std::function<bool()> &work);
int waitChild(int pid);

// Starts a child that runs `take` (taking a lock, say) and then stays until it is killed, or, when
// `holdMs` is not negative, for that many milliseconds before it ends with 0. The answer, once `take`
// answered in the child, is the child's process id; -1 when `take` answered false.
int startHoldingChild(const std::function<bool()> &take, int holdMs = -1);

} // namespace vexo::test
