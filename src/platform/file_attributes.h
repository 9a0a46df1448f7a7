#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

namespace vexo {

// Windows file-attribute flags, mapped onto what a POSIX file has: read-only is the lack of the
// owner's write permission, hidden a name beginning with ".", directory the file type; every plain
// file carries the archive flag. Flags with no POSIX meaning are accepted and ignored on writing.
enum FileAttributeFlag : quint32 {
    FA_READONLY = 0x1,
    FA_HIDDEN = 0x2,
    FA_SYSTEM = 0x4,
    FA_DIRECTORY = 0x10,
    FA_ARCHIVE = 0x20,
    FA_DEVICE = 0x40,
    FA_NORMAL = 0x80,
    FA_TEMPORARY = 0x100,
    FA_SPARSE = 0x200,
    FA_REPARSE = 0x400,
    FA_COMPRESSED = 0x800,
};

constexpr quint32 kInvalidFileAttributes = 0xFFFFFFFFu;

// The flags of an existing file or folder; nothing when it does not exist.
std::optional<quint32> readFileAttributes(const QString &path);
// Sets read-only or writable as the flags say; false when the file is missing or cannot be changed.
[[nodiscard]] bool writeFileAttributes(const QString &path, quint32 flags);

} // namespace vexo

namespace vexo {

// A new file made to take another's place: the owner and the group it could take, and the mode it
// may have (keepOwnerAndGroup).
struct KeptOwner
{
    // The file's mode, narrowed where the owner or the group could not be kept; 0 when the files
    // could not even be examined (refused then says why).
    mode_t mode = 0;
    // Why the new file may not take the file's place (somebody who may write the file could not
    // write it), or the system's error; empty when it may.
    QString refused;
    // What changed, for the user (the owner, the group, the narrower mode); empty when nothing did.
    QString changed;
};

// Gives the new file (open as copyFd) the owner and the group of the file open as fileFd (at
// filePath) where the system allows it (only the superuser may give a file away; a group needs
// membership), and answers the mode the new file may have: where the owner or the group could not
// be kept, the file's mode without what would let anybody do more with the new file than with the
// old one (those now in the new owner's group, or among the others, may have had less), without the
// set-user and set-group bits, as `cp -p` drops them.
KeptOwner keepOwnerAndGroup(int fileFd, const QByteArray &filePath, int copyFd);

// What a copy that takes a file's place kept of the file's rights (copyFileRights).
struct CopiedRights
{
    enum class Refusal { None, Rights, Attributes };
    Refusal refusal = Refusal::None;
    // Why the copy may not take the file's place: it would let somebody read or write it whom the file
    // did not let, or take writing from the file's owner or group.
    QString why;
    // What the copy could not keep although it may take the file's place: it gives less access than
    // the file did (a narrower mode, a lost access-control list). Empty when everything was kept.
    QString narrowed;
};

// Gives the copy (open as copyFd) the owner, group, extended attributes, access-control list and mode
// of the file open as fileFd, with libattr's and libacl's copy functions; the paths name the two in
// their messages. Attributes that an ordinary user cannot set (the security. and system. namespaces
// beyond the access-control list) are not copied. Where the owner or the group cannot be kept, the
// copy is refused when somebody who may write the file could not write the copy, and otherwise its
// mode is narrowed as keepOwnerAndGroup says (told as narrowed); where the mode or
// the list cannot be kept (file systems that refuse every change of mode), the copy is refused when
// its own mode gives more than the file's did, and otherwise told as narrowed. A mode the copy
// already has is not set again.
CopiedRights copyFileRights(int fileFd, const QByteArray &filePath, int copyFd, const QByteArray &copyPath);

// copyFileRights from the file at `filePath` (a path whose links were followed; a name that holds a
// link, or nothing, gives nothing), opened here and closed again, for a copy about to take its place.
// A file this user may write but not read gives only its owner, group and mode (keepOwnerAndGroup).
// Answers why the copy may not take the file's place (empty when it may), and in *narrowed what it
// could not keep although it may.
QString copyRightsOfFileAt(const QByteArray &filePath, int copyFd, const QByteArray &copyPath, QString *narrowed);

// Where a file replaced by the program that could not keep all of the old file's rights is told to
// the user (the program points it at the main window's status line); without one nothing is told.
void setRightsNotice(std::function<void(const QString &text)> notice);
// Tells "<file> kaydedildi, ancak <changed>." through the notice; nothing when changed is empty.
void tellRightsChanged(const QString &file, const QString &changed);

} // namespace vexo
