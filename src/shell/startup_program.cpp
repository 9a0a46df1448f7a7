#include "shell/startup_program.h"

#include "platform/instance_lock.h"
#include "platform/posix_io.h"
#include "problem/messages.h"
#include "problem/open_problem.h"
#include "problem/system_queries.h"
#include "shell/about_box.h"
#include "shell/logon_dialog.h"
#include "shell/registry.h"
#include "shell/settings_store.h"
#include "shell/registry_setup.h"
#include "shell/registry_store.h"
#include "shell/shell_window.h"
#include "shell/splash_screen.h"
#include "shell/unreadable_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>

#include <cerrno>

namespace vexo {

void ProgramStartupEnvironment::applyRuntimeDefaults()
{
    // Number texts keep "." as their decimal point whatever the desktop's language.
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
}

bool ProgramStartupEnvironment::anotherCopyRuns(const QString &name)
{
    return isNameHeld(name);
}

QString ProgramStartupEnvironment::prepareInstallation()
{
    m_notSetAside.clear();
    QString why;
    ensureProgramFolderRegistered(&why);
    // A registry file whose bytes are damaged would keep the program out at every start: it goes
    // aside under a name that says so, kept for the user, and the start goes on as on a machine
    // without one. A read the disk refused, or one the user may not make, says nothing of the file,
    // which stays where it is; so does a damaged file that cannot be renamed (told with the refusal).
    const QString damage = registryReadDamage();
    if (why.isEmpty() || damage.isEmpty())
        return why;
    const QString file = registryFilePath();
    const QString aside = setAsideUnreadable(file);
    if (aside.isEmpty()) {
        const int err = errno;
        m_notSetAside = QStringLiteral("%1 dosyası bir kenara konamadı: %2.").arg(QDir::toNativeSeparators(file), writeFailureCause(err));
        return why;
    }
    why.clear();
    const QString folder = ensureProgramFolderRegistered(&why);
    QString told = QDir::toNativeSeparators(file) + QStringLiteral(" ayar dosyası okunamadı (") + damage + QStringLiteral(").\n\n")
                   + asideName(file, aside) + QStringLiteral(" adıyla bir kenara kondu; program varsayılan ayarlarla başlıyor.");
    // A program folder of the user's own that the damaged file named (one the user put there, as the
    // README tells) is no longer the one in use: said, so that the user can name it again.
    QByteArray kept;
    const std::optional<QString> named =
        readWholeFile(aside, &kept)
            ? textInDamagedRegistry(kept, QStringLiteral("HKEY_LOCAL_MACHINE\\") + settingsRegistryKey(), QStringLiteral("VKpath"))
            : std::nullopt;
    if (!folder.isEmpty() && named && QDir::cleanPath(named->trimmed()) != QDir::cleanPath(folder))
        told += QStringLiteral("\n\nDosyanın adını verdiği program klasörü artık kullanılmıyor; program klasörü şimdi ")
                + QDir::toNativeSeparators(folder) + u'.';
    MESS2(told);
    return why;
}

QString ProgramStartupEnvironment::registryString(const QString &name)
{
    CLASS_HKLM registry;
    registry.WORKING_SUBKEY(settingsRegistryKey());
    return registry.GETSTRING(QString(), name);
}

QString ProgramStartupEnvironment::registryFailure()
{
    const QString unread = registryReadFailure();
    return unread.isEmpty() || m_notSetAside.isEmpty() ? unread : unread + u' ' + m_notSetAside;
}

void ProgramStartupEnvironment::writeRegistryString(const QString &name, const QString &value)
{
    CLASS_HKLM registry;
    registry.WORKING_SUBKEY(settingsRegistryKey());
    registry.WRITESTRING(QString(), name, value);
}

QString ProgramStartupEnvironment::documentsFolder()
{
    return MYDOCUMENTQV();
}

ProgramStartupUi::~ProgramStartupUi()
{
    delete m_window.data();
}

void ProgramStartupUi::showSplash()
{
    (new SPLASHSCREEN(nullptr))->SHOW();
}

void ProgramStartupUi::showMainWindow(const std::optional<QRect> &position)
{
    m_window = new SSHELLWINDOW;
    const QRect r = position.value_or(defaultMainWindowRect());
    m_window->resize(r.size());
    m_window->move(r.topLeft());
    m_window->showNormal();
    m_window->raise();
}

std::optional<QString> ProgramStartupUi::runLogon()
{
    return runLogonDialog(m_window);
}

void ProgramStartupUi::runTipOfTheDay(TipSettings &settings, const std::function<void()> &switchTipOptionOff)
{
    vexo::runTipOfTheDay(m_window, settings, switchTipOptionOff);
}

void ProgramStartupUi::switchTipOptionOff()
{
    if (auto *shell = qobject_cast<SSHELLWINDOW *>(m_window.data()))
        shell->TUYOGOSTER();
    else
        STARTUPTIPCONT(false);
}

void ProgramStartupUi::openFile(const QString &path)
{
    m_file = path;
    if (m_openFile)
        m_openFile(path);
    else if (auto *shell = qobject_cast<SSHELLWINDOW *>(m_window.data()))
        (void)DOOPENFILE(*shell, path); // the opening tells the user of every failure itself
}

} // namespace vexo
