#include "platform/shell_open.h"

#include "platform/process_launcher.h"
#include "platform/seam.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace vexo {

namespace {

constinit Seam<ShellOpener> g_opener{stockOf<ShellOpener>};

} // namespace

bool ShellOpener::open(QWidget *, const QString &target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return false;
    // An existing file is opened as a file, even when its name looks like an address.
    const QUrl url = QFileInfo::exists(text) ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath())
                                             : QUrl::fromUserInput(text);
    if (!url.isValid())
        return false;
    // xdg-open is started and watched: it ends in failure when the desktop has no program for the
    // target, and that is told like a program that could not be started.
    const QString notice = kOpenerFailed + text;
    if (const QString helper = QStandardPaths::findExecutable(QStringLiteral("xdg-open")); !helper.isEmpty()) {
        TKTASK task;
        task.COMMANDLINE(helper, {url.isLocalFile() ? url.toLocalFile() : url.toString()});
        task.WHENFAILED([notice] { tellLaunchFailed(notice); });
        task.LAUNCH();
        if (task.TASKID() != 0)
            return true;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    tellLaunchFailed(notice);
    return false;
}

ShellOpener &shellOpener()
{
    return g_opener.get();
}

void setShellOpener(ShellOpener *opener)
{
    g_opener.install(opener);
}

} // namespace vexo
