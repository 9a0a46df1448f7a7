// A start of the program without its windows, for the tests that kill it at a chosen system call:
//   tables_probe start PROGRAM_FOLDER DOCUMENTS_FOLDER   the start-up (settings store, user table, logon
//                                                        with PLNV / KV47 when the logon option is on)
//   tables_probe program [hold]                          the same on the machine as the program finds
//                                                        it (its single-instance lock, its registry file,
//                                                        the desktop's documents folder); with "hold" a
//                                                        running start says "running" on its standard
//                                                        output and stays until its standard input ends
//   tables_probe adduser PROGRAM_FOLDER NAME PASSWORD    PLNV adds a user in the password dialog
//   tables_probe older FILE                              writes FILE as a problem of the older layout
//                                                        (ingredients ARPA and MISIR)
//   tables_probe convert DOCUMENTS_FOLDER FILE           opens FILE, converting the older layout, in the
//                                                        data root of the documents folder
//   tables_probe start PROGRAM_FOLDER DOCUMENTS_FOLDER FILE   the start, then the opening of FILE; a
//                                                        file of its name in the data root's Temp_Data
//                                                        after the start fails it
// Exit status 0 when the start reached a running program with PLNV logged on (or the user was added,
// or the file was written, or it opened holding ARPA and MISIR), 3 when another copy ran, 1 otherwise. Every message goes to the standard error, answered as nobody
// saw it.

#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/message_sink.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_file_commands.h"
#include "shell/password_dialog.h"
#include "shell/startup.h"
#include "shell/startup_program.h"
#include "shell/user_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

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

// The main window as the file commands see it, with nothing to show.
class ProbeFileHost : public vexo::ProblemFileHost
{
public:
    QWidget *owner() override { return nullptr; }
    void setCaption(const QString &) override {}
    void STATUSMESSAGE(const QString &) override {}
    bool closeEditors() override { return true; }
    void WHOCHANGES() override {}
    void MI_ENADISABLE() override {}
    void YM_GIRIS() override {}
    void OBFIRST() override {}
    std::optional<QString> askNewFileName() override { return std::nullopt; }
};

const QStringList kOlderIngredients = {QStringLiteral("ARPA"), QStringLiteral("MISIR")};

bool writeOlderProblem(const QString &path)
{
    vexo::DbfStructure older;
    for (const vexo::DbfField &f : vexo::DATAFILESTRUCT())
        if (f.name != u"YMSTOKVY" && !f.name.endsWith(QStringLiteral("KCOZUM")))
            older.append(f);
    if (!vexo::DbfFileSpec(path).create(older))
        return false;
    vexo::DbfTable t(path, false, false);
    const QString cell = QStringLiteral("8.5000").rightJustified(11) + u',';
    const QList<QList<std::pair<const char *, QString>>> records = {
        {{"YMADI", kOlderIngredients[0]}, {"BMADI", QStringLiteral("HP")}, {"YMBMAT", cell + cell}},
        {{"YMADI", kOlderIngredients[1]}, {"YMBMAT", vexo::kPrmMarker}},
        {{"YMBMAT", QStringLiteral("K,1000.00,Krş,Kg,")}}};
    for (const auto &record : records) {
        if (!t.append())
            return false;
        for (const auto &[field, value] : record)
            if (!t.fieldPut(QString::fromLatin1(field), value))
                return false;
    }
    return t.commit() && !t.status();
}

// Whether the data root's temporary folder holds a file of the problem's name (what a conversion cut
// short there would leave).
bool heldInTemporaryFolder(const QString &path)
{
    const QDir temp(QDir(vexo::appGlobals().CVERIKOK).filePath(QStringLiteral("Temp_Data")));
    const QString name = QFileInfo(path).fileName();
    const QStringList held = temp.entryList(QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(held.cbegin(), held.cend(), [&](const QString &f) { return f.contains(name, Qt::CaseInsensitive); });
}

// Opens the problem as the file menu does; true when it holds the older problem's ingredients.
bool openOlderProblem(const QString &path)
{
    ProbeFileHost host;
    return vexo::DOOPENFILE(host, path) && vexo::openProblem().AYMADLARI() == kOlderIngredients;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    StderrMessages messages;
    vexo::setMessageSink(&messages);
    const QStringList args = app.arguments();
    if ((args.size() == 4 || args.size() == 5) && args.at(1) == u"start") {
        ProbeEnvironment env(args.at(2), args.at(3));
        ProbeUi ui;
        vexo::StartupSequence start(env, ui);
        const bool running = start.run({args.at(0)}) == vexo::StartupSequence::Outcome::Running;
        const bool opened = args.size() == 4 || (!heldInTemporaryFolder(args.at(4)) && openOlderProblem(args.at(4)));
        return running && ui.mainWindow && ui.loggedOn && opened ? 0 : 1;
    }
    if (args.size() == 3 && args.at(1) == u"older")
        return writeOlderProblem(args.at(2)) ? 0 : 1;
    if (args.size() == 4 && args.at(1) == u"convert") {
        vexo::AppGlobals &g = vexo::appGlobals();
        g.CVERIKOK = QDir(args.at(2)).filePath(vexo::kDataRootName);
        g.CVERIDIZIN = QDir(g.CVERIKOK).filePath(QStringLiteral("Data"));
        return openOlderProblem(args.at(3)) ? 0 : 1;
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
    std::fprintf(stderr, "usage: tables_probe start PROGRAM DOCUMENTS [FILE] | program [hold] | adduser PROGRAM NAME PASSWORD"
                         " | older FILE | convert DOCUMENTS FILE\n");
    return 2;
}
