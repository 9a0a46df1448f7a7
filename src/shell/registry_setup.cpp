#include "shell/registry_setup.h"

#include "platform/atomic_file.h"
#include "platform/posix_io.h"
#include "platform/special_folders.h"
#include "shell/registry.h"
#include "shell/registry_store.h"

#include <QDir>
#include <QFileInfo>

namespace vexo {

QString settingsRegistryKey()
{
    return QStringLiteral("Software\\Tarvex_Int\\VK6Setings");
}

QString defaultProgramFolder()
{
    return configFolder() + QStringLiteral("/Program");
}

QString ensureProgramFolderRegistered(QString *why)
{
    CLASS_HKLM registry;
    registry.WORKING_SUBKEY(settingsRegistryKey());
    // A registry that could not be read is no machine without an installation: nothing is recorded
    // over it, and *why names the file and the cause.
    const auto unread = [&] {
        if (registryReadFailure().isEmpty())
            return false;
        if (why)
            *why = registryReadFailure();
        return true;
    };
    const QString current = registry.GETSTRING(QString(), QStringLiteral("VKpath"));
    if (unread())
        return {};
    if (!current.isEmpty()) {
        if (QDir(current) == QDir(defaultProgramFolder()))
            QDir().mkpath(current);
        return current;
    }

    const QString folder = defaultProgramFolder();
    // The folders this call makes go again when the setup cannot be recorded: a start that fails
    // leaves nothing behind.
    QStringList made;
    for (QString f = folder; !f.isEmpty() && f != QStringLiteral("/") && !QFileInfo::exists(f);
         f = QFileInfo(f).absolutePath())
        made.append(f);
    auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        for (const QString &f : made)
            QDir().rmdir(f);
        return QString();
    };
    QString failed;
    if (const int err = makeFolders(folder, &failed); err != 0)
        return fail(folderFailureText(failed, err));
    struct Default
    {
        const char *name;
        const char *value;
    };
    // The options a fresh installation starts with; the program folder goes last, so that a
    // half-done setup is done again at the next start.
    static const Default defaults[] = {{"VKlstrt", "1"}, {"VKlogo", "1"}, {"VKldlg", "0"}};
    for (const Default &d : defaults) {
        const QString name = QString::fromLatin1(d.name);
        const bool unset = registry.GETSTRING(QString(), name).isEmpty();
        if (unread())
            return fail(registryReadFailure());
        if (unset && registry.WRITESTRING(QString(), name, QString::fromLatin1(d.value)) != REG_OK)
            return fail(registryWriteFailure());
    }
    if (registry.WRITESTRING(QString(), QStringLiteral("VKpath"), folder) != REG_OK)
        return fail(registryWriteFailure());
    // Recorded: a read back that fails changes nothing of that.
    const QString recorded = registry.GETSTRING(QString(), QStringLiteral("VKpath"));
    return registryReadFailure().isEmpty() ? recorded : folder;
}

} // namespace vexo
