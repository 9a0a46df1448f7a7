#include "platform/instance_lock.h"

#include "platform/file_lock.h"

#include <QDir>
#include <QStandardPaths>

#include <map>

#include <unistd.h>

namespace vexo {

namespace {

// The user's runtime folder, which only the user may write; without one the shared temporary folder,
// where the user's number in the name keeps other users' copies apart.
QString lockFilePath(const QString &name)
{
    QString safe;
    for (QChar c : name)
        safe.append(c.isLetterOrNumber() || c == u'_' || c == u'-' ? c : QChar(u'_'));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/vexo-") + safe + QStringLiteral(".lock");
    return QDir::tempPath() + QStringLiteral("/vexo-%1-").arg(::geteuid()) + safe + QStringLiteral(".lock");
}

std::map<QString, FileLock> &heldNames()
{
    static std::map<QString, FileLock> held;
    return held;
}

} // namespace

void releaseHeldNames()
{
    heldNames().clear();
}

bool isNameHeld(const QString &name)
{
    auto &held = heldNames();
    if (held.count(name))
        return true;
    // The lock lives on an open descriptor, which the system closes however the process ends: a
    // name is held only while its holder lives, whatever the lock file holds. A lock that cannot be
    // taken at all (no folder for it, a file of another user) holds nobody out.
    FileLock lock;
    const FileLock::Outcome outcome = lock.take(lockFilePath(name));
    if (outcome == FileLock::Outcome::Held)
        return true;
    if (outcome == FileLock::Outcome::Taken)
        held.emplace(name, std::move(lock));
    return false;
}

} // namespace vexo
