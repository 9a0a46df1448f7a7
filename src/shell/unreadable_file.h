#pragma once

#include "platform/dbf_table.h"

#include <QString>

#include <optional>

namespace vexo {

// Renames a file the program cannot read (or a folder in a file's place) to "<file>.okunamadi", or
// "<file>.okunamadi-2", "-3", ... when that name is taken, never over anything, so that a new file
// can take its place and the old bytes stay for whoever wants them. A file system that refuses the
// no-replace rename (NFS, FUSE mounts such as sshfs and bindfs) gets a hard link under the new name
// and the old name's removal; one that takes no hard links either gets an empty file (or folder)
// made under the new name only where none was, and the rename over that. A name that is a link stays
// that link: the file it names is the one set aside, beside itself (a link the program may not follow,
// or a way it cannot follow, sets nothing aside: errno EACCES or the way's cause). The new path; empty
// when every way failed (errno tells why, from the last way tried).
QString setAsideUnreadable(const QString &path);
// How a message names where the file at `path` was set aside (setAsideUnreadable's `aside`): its name
// alone beside the file, its whole path where a link led elsewhere.
QString asideName(const QString &path, const QString &aside);

// The system calls setAsideUnreadable tries, so that tests can play a file system that refuses some
// of them. Each answers 0, or -1 with errno set.
class AsideCalls
{
public:
    virtual ~AsideCalls() = default;
    // renameat2 with RENAME_NOREPLACE.
    virtual int renameNoReplace(const char *from, const char *to);
    virtual int link(const char *from, const char *to);
    // rename, which replaces what `to` names.
    virtual int rename(const char *from, const char *to);
};

AsideCalls &asideCalls();
// Installs calls (not owned); nullptr puts the system's back.
void setAsideCalls(AsideCalls *calls);

// Whether a table failed because the disk refused a read (an input/output error of a USB stick or a
// network share, say): that says nothing of the file, which may read at the next try, so it is told
// and left where it is, never set aside as a file the program cannot read.
bool readRefusedByDisk(const std::optional<DbfError> &failure);

} // namespace vexo
