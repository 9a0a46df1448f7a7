// A start of the program without its windows, for the tests that kill it at a chosen system call:
//   tables_probe start PROGRAM_FOLDER DOCUMENTS_FOLDER   the start-up (settings store, user table, logon
//                                                        with PLNV / KV47 when the logon option is on)
//   tables_probe program [hold]                          the same on the machine as the program finds
//                                                        it (its single-instance lock, its registry file,
//                                                        the desktop's documents folder); with "hold" a
//                                                        running start says "running" on its standard
//                                                        output and stays until its standard input ends
//   tables_probe adduser PROGRAM_FOLDER NAME PASSWORD    PLNV adds a user in the password dialog
// Exit status 0 when the start reached a running program with PLNV logged on (or the user was added),
// 3 when another copy ran, 1 otherwise. Every message goes to the standard error, answered as nobody
// saw it.

#include "platform/message_sink.h"
#include "problem/app_globals.h"
#include "shell/password_dialog.h"
#include "shell/startup.h"
#include "shell/startup_program.h"
#include "shell/user_table.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

class StderrMessages : public vexo::MessageSink
{
public:
    vexo::MessageAnswer show(const vexo::MessageRequest &request) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return vexo::unattendedAnswer(request);
    }
    void tones(const QList<vexo::Tone> &) override {}
};

// The program folder recorded, the logon option on, and the rest of the start's options off.
class ProbeEnvironment : public vexo::StartupEnvironment
{
public:
    ProbeEnvironment(QString program, QString documents)
        : m_program(std::move(program))
        , m_documents(std::move(documents))
    {
    }
    bool anotherCopyRuns(const QString &) override { return false; }
    QString registryString(const QString &name) override
    {
        if (name == u"VKpath")
            return m_program;
        if (name == u"VKldlg")
            return QStringLiteral("1");
        return name == u"VKlstrt" || name == u"VKlogo" || name == u"VKrmdo" ? QStringLiteral("0") : QString();
    }
    void writeRegistryString(const QString &, const QString &) override {}
    QString documentsFolder() override { return m_documents; }

private:
    QString m_program, m_documents;
};

class ProbeUi : public vexo::StartupUi
{
public:
    void showSplash() override {}
    void showMainWindow(const std::optional<QRect> &) override { mainWindow = true; }
    std::optional<QString> runLogon() override
    {
        vexo::LogonSession session;
        while (session.attempt(nullptr, QStringLiteral("PLNV"), QStringLiteral("KV47"))
               == vexo::LogonSession::Step::TryAgain) {
        }
        loggedOn = session.LOGONOK;
        return session.LOGONOK ? std::optional<QString>(session.LOGONID) : std::nullopt;
    }
    // The tip dialog's one write: the last tip shown.
    void runTipOfTheDay(vexo::TipSettings &settings, const std::function<void()> &) override
    {
        const QString last = settings.get(QString::fromUtf16(vexo::kLastTipSetting));
        vexo::LASTTIPCONT(settings, quint32(vexo::lastTipFromSetting(last) + 1));
    }
    void switchTipOptionOff() override {}
    void openFile(const QString &) override {}

    bool mainWindow = false;
    bool loggedOn = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    StderrMessages messages;
    vexo::setMessageSink(&messages);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == u"start") {
        ProbeEnvironment env(args.at(2), args.at(3));
        ProbeUi ui;
        vexo::StartupSequence start(env, ui);
        const bool running = start.run({args.at(0)}) == vexo::StartupSequence::Outcome::Running;
        return running && ui.mainWindow && ui.loggedOn ? 0 : 1;
    }
    if ((args.size() == 2 || (args.size() == 3 && args.at(2) == u"hold")) && args.at(1) == u"program") {
        vexo::ProgramStartupEnvironment env;
        ProbeUi ui;
        vexo::StartupSequence start(env, ui);
        const vexo::StartupSequence::Outcome outcome = start.run({args.at(0)});
        if (outcome == vexo::StartupSequence::Outcome::AnotherCopyRuns)
            return 3;
        const bool running = outcome == vexo::StartupSequence::Outcome::Running && ui.mainWindow && ui.loggedOn;
        if (running && args.size() == 3) {
            std::printf("running\n");
            std::fflush(stdout);
            for (std::string line; std::getline(std::cin, line);) {
            }
        }
        return running ? 0 : 1;
    }
    if (args.size() == 5 && args.at(1) == u"adduser") {
        vexo::appGlobals().CPROGDIZIN = QDir::cleanPath(args.at(2));
        vexo::NewPasswordSession session(QStringLiteral("PLNV"), true);
        const auto check = session.commit(nullptr, QStringLiteral("KV47"), args.at(4), args.at(4), args.at(3));
        return check == vexo::NewPasswordSession::Check::Written ? 0 : 1;
    }
    std::fprintf(stderr, "usage: tables_probe start PROGRAM DOCUMENTS | program [hold] | adduser PROGRAM NAME PASSWORD\n");
    return 2;
}
