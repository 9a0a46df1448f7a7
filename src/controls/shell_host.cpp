/*
 * Gives windows plugged into the main window their route to it through one installed ShellHost,
 * and each helper still works without one: opening returns null, child commands fall back to
 * shellCommands(), descriptions go nowhere, and an ended window is hidden and deleted directly.
 */
#include "controls/shell_host.h"

#include "controls/command_registry.h"

#include "controls/menu_builder.h"
#include "platform/file_attributes.h"
#include "platform/process_launcher.h"
#include "platform/seam.h"

#include <QCoreApplication>
#include <QMenu>
#include <QStatusTipEvent>
#include <QWidget>

namespace vexo {

namespace {
// The one host shellHost() returns.
constinit Seam<ShellHost> g_seam;
}

ShellHost *shellHost()
{
    return g_seam.installed();
}

void setShellHost(ShellHost *host)
{
    g_seam.install(host);
    // A file replaced without all of its old rights is told in the main window's status line.
    // So is a program (calculator, text editor) that could not be started.
    const auto toStatusLine = [](const QString &text) {
        // Looked up per notice rather than captured, so notices reach whichever host is installed
        // when they fire.
        if (ShellHost *shown = shellHost())
            shown->setStatusText(text);
    };
    setRightsNotice(toStatusLine);
    setLaunchNotice(toStatusLine);
}

QWidget *openDataWindow(const QString &name, const std::function<QWidget *()> &create)
{
    ShellHost *host = shellHost();
    return host ? host->openDataWindow(name, create) : nullptr;
}

bool runChildCommand(ShellChild &child, const QString &name)
{
    // A child's previous message goes before its next command; a child that is not a QWidget
    // passes null.
    if (ShellHost *host = shellHost())
        host->clearStatusTextOf(dynamic_cast<QWidget *>(&child));
    if (child.childCommands().run(name))
        return true;
    ShellHost *host = shellHost();
    return host ? host->runCommand(name) : shellCommands().run(name);
}

void describeInMainWindow(BuiltMenu &menu, BuiltMenu *context)
{
    auto describe = [](const QString &text) {
        ShellHost *host = shellHost();
        if (QWidget *main = host ? host->mainWindow() : nullptr) {
            QStatusTipEvent tip(text);
            QCoreApplication::sendEvent(main, &tip);
        }
    };
    menu.setStatusSink(describe);
    if (!context)
        return;
    context->setStatusSink(describe);
    // An empty description when the context menu hides takes the last one back.
    if (QMenu *popup = context->popup())
        QObject::connect(popup, &QMenu::aboutToHide, popup, [describe] { describe(QString()); });
}

void endDataWindow(QWidget *window)
{
    if (ShellHost *host = shellHost(); host && host->GETDATAWINDOWS().contains(window)) {
        host->REMOVEDATAWINDOW(window);
        return;
    }
    // Deleted later rather than at once, since the caller may still be running inside the window.
    window->hide();
    window->deleteLater();
}

} // namespace vexo
