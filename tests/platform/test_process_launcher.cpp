/*
 * Tests the launching of outside programs: taking the executable out of a registered command line,
 * a task object that keeps a command line, starts it and reports its state and exit code, a
 * calculator launcher that tries candidate programs found on PATH, and the desktop opener behind
 * links. Several tests point PATH at a temporary folder under an EnvGuard and put small shell
 * scripts there that record their arguments. Since the started programs run on their own, results
 * are polled with waitFor. A start that fails at once shows as a zero TASKID, while a program that
 * starts and soon fails is reported later, through WHENFAILED or the launch notice, once events
 * run.
 */
#include "platform/process_launcher.h"
#include "platform/shell_open.h"
#include "process_helpers.h"
#include "quiet_waits.h"
#include "scripted_messages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace vexo;
using namespace vexo::test;

namespace {

struct CmdCase
{
    const char *command;
    const char *exe;
};

TEST(QvGetCmdExe, TakesTheExecutableOutOfARegisteredCommand)
{
    // A quoted executable comes out without its quotes and arguments; an unquoted command, or one
    // whose opening quote is never closed, comes back whole; empty input and an empty pair of
    // quotes both give an empty string.
    const CmdCase cases[] = {
        {"\"C:\\Program Files\\Adobe\\AcroRd32.exe\" \"%1\"", "C:\\Program Files\\Adobe\\AcroRd32.exe"},
        {"C:\\Viewer\\viewer.exe /p %1", "C:\\Viewer\\viewer.exe /p %1"},
        {"\"C:\\Viewer\\viewer.exe /p %1", "C:\\Viewer\\viewer.exe /p %1"},
        {"", ""},
        {"\"\"", ""},
    };
    for (const CmdCase &c : cases)
        EXPECT_EQ(QVGETCMDEXE(QString::fromLatin1(c.command)), QString::fromLatin1(c.exe)) << c.command;
}

TEST(TkTask, KeepsTheCaseOfTheCommandLineAndIgnoresAnEmptyOne)
{
    TKTASK task;
    // Setting the command line also sets the task name, as the check two lines down shows.
    task.COMMANDLINE(QStringLiteral("c:\\windows\\system32\\calc.exe"));
    // Paths keep their case here: a file system that tells capitals apart would not find the
    // upper-cased program.
    EXPECT_EQ(task.COMMANDLINE(), QStringLiteral("c:\\windows\\system32\\calc.exe"));
    EXPECT_EQ(task.TASKNAME(), QStringLiteral("c:\\windows\\system32\\calc.exe"));
    // A null or blank command line leaves the earlier one in place; an empty task name is ignored
    // the same way.
    task.COMMANDLINE(QString());
    task.COMMANDLINE(QStringLiteral("   "));
    EXPECT_EQ(task.COMMANDLINE(), QStringLiteral("c:\\windows\\system32\\calc.exe"));

    task.TASKNAME(QStringLiteral("Hesap Makinesi"));
    EXPECT_EQ(task.TASKNAME(), QStringLiteral("Hesap Makinesi"));
    task.TASKNAME(QString());
    EXPECT_EQ(task.TASKNAME(), QStringLiteral("Hesap Makinesi"));
    // A new command line replaces the task name; PROGRAM and ARGUMENTS come from splitting it,
    // with the quotes around the document removed.
    task.COMMANDLINE(QStringLiteral("/usr/bin/Viewer \"/tmp/My Report.pdf\""));
    EXPECT_EQ(task.TASKNAME(), QStringLiteral("/usr/bin/Viewer \"/tmp/My Report.pdf\""));
    EXPECT_EQ(task.PROGRAM(), QStringLiteral("/usr/bin/Viewer"));
    EXPECT_EQ(task.ARGUMENTS(), QStringList{QStringLiteral("/tmp/My Report.pdf")});

    // Given an argument list, each part holding a blank is wrapped in quotes and each embedded
    // quote is tripled, while "-x" stays bare, so QProcess::splitCommand gives back the same three
    // parts.
    task.COMMANDLINE(QStringLiteral("/opt/pdf viewer/view"), {QStringLiteral("/tmp/a \"b\".pdf"), QStringLiteral("-x")});
    EXPECT_EQ(task.COMMANDLINE(), QStringLiteral("\"/opt/pdf viewer/view\" \"/tmp/a \"\"\"b\"\"\".pdf\" -x"));
    EXPECT_EQ(QProcess::splitCommand(task.COMMANDLINE()),
              (QStringList{QStringLiteral("/opt/pdf viewer/view"), QStringLiteral("/tmp/a \"b\".pdf"), QStringLiteral("-x")}));
}

TEST(TkTask, LaunchWithoutACommandLineStartsNothing)
{
    TKTASK task;
    // Nothing starts without a command line, and RETURNCODE reads zero rather than kStillActive.
    task.LAUNCH();
    EXPECT_EQ(task.TASKID(), 0);
    EXPECT_EQ(task.HANDLE(), nullptr);
    EXPECT_FALSE(task.ISTASK());
    EXPECT_FALSE(task.RUNNING());
    EXPECT_EQ(task.RETURNCODE(), 0u);
    task.LAUNCH1();
    EXPECT_EQ(task.HANDLE(), nullptr);
}

TEST(TkTask, ReportsRunningEndedWellAndEndedBadly)
{
    TKTASK running;
    running.COMMANDLINE(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.4")});
    running.LAUNCH();
    ASSERT_GT(running.PROCESSID(), 0);
    // kStillActive is what RETURNCODE reads while the program runs, so waitFor polls until it
    // changes; after a clean end ISTASK and RUNNING are false and the code is zero.
    EXPECT_EQ(running.THREADID(), running.PROCESSID());
    EXPECT_TRUE(running.ISTASK());
    EXPECT_TRUE(running.STILLRUNNING());
    EXPECT_EQ(running.RETURNCODE(), TKTASK::kStillActive);
    EXPECT_TRUE(waitFor([&] { return running.RETURNCODE() != TKTASK::kStillActive; }));
    EXPECT_FALSE(running.ISTASK());
    EXPECT_FALSE(running.RUNNING());
    EXPECT_EQ(running.RETURNCODE(), 0u);

    TKTASK failing;
    failing.COMMANDLINE(QStringLiteral("/bin/sh -c \"exit 1\""));
    failing.CREATE();
    EXPECT_TRUE(waitFor([&] { return failing.RETURNCODE() != TKTASK::kStillActive; }));
    // After CREATE and an exit of 1, ISTASK still holds, unlike the task above after its clean
    // end.
    EXPECT_TRUE(failing.ISTASK());
    EXPECT_EQ(failing.RETURNCODE(), 1u);
}

TEST(TkTask, AFailedStartIsSilentAndKeepsTheSystemsText)
{
    // Records any message the code shows, so the test can check that the failed start showed none
    // while lastErrorText still keeps the system's text.
    test::ScriptedMessages messages;
    TKTASK task;
    task.COMMANDLINE(QStringLiteral("/nonexistent/folder/program --flag"));
    task.LAUNCH();
    EXPECT_FALSE(task.lastErrorText().isEmpty());
    EXPECT_EQ(task.TASKID(), 0);
    EXPECT_FALSE(task.ISTASK());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(TkTask, ArgumentsWithBlanksArriveWholeAndTheProgramOutlivesItsTask)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // From the expected file below, the script writes each argument it gets as its own bracketed
    // line; the script's name holds a blank.
    const QString script = argumentRecorder(dir.filePath(QStringLiteral("Record Args.sh")), out);
    {
        TKTASK task;
        task.COMMANDLINE(script, {QStringLiteral("/tmp/My Folder/rapor 1.pdf"), QStringLiteral("İkinci")});
        task.LAUNCH();
    }
    // The task was destroyed at the closing brace above, before the script could write, so this
    // wait also shows the program ran on without it.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(out) && readAll(out).contains(u'\n'); }));
    EXPECT_TRUE(waitFor([&] { return readAll(out).count(u'\n') == 2; }));
    EXPECT_EQ(readAll(out), QStringLiteral("[/tmp/My Folder/rapor 1.pdf]\n[İkinci]\n"));

    // A task dropped while its program runs does not end the program.
    const QString late = dir.filePath(QStringLiteral("late.txt"));
    {
        TKTASK task;
        task.COMMANDLINE(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.3; echo done > '%1'").arg(late)});
        task.LAUNCH();
        ASSERT_TRUE(task.RUNNING());
    }
    EXPECT_TRUE(waitFor([&] { return readAll(late) == QStringLiteral("done\n"); }));
}

// True once the process is gone and reaped, with the events of its end delivered.
bool endedAndHeard(qint64 pid)
{
    // Signal 0 only tests whether the pid still exists; the short loop then runs the event loop so
    // queued end notifications reach their callbacks.
    const bool gone = waitFor([pid] { return ::kill(pid_t(pid), 0) != 0; }, 10000);
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return gone;
}

// The launch notice pointed at a list for the length of a test.
struct NoticeLog
{
    NoticeLog() { setLaunchNotice([this](const QString &text) { told << text; }); }
    ~NoticeLog() { setLaunchNotice({}); }
    QStringList told;
};

TEST(TkTask, AProgramEndingInFailureSoonAfterItsStartIsTold)
{
    QTemporaryDir dir;
    // With a 2000 ms verdict time, the script that sleeps 3 seconds before failing ends too late
    // to be told, while the ones that fail at once are told.
    setLaunchVerdictTime(std::chrono::milliseconds(2000));
    const struct
    {
        const char *name;
        QString body;
        bool told;
    } cases[] = {
        {"ends well", QStringLiteral("exit 0"), false},
        {"no viewer for the document", QStringLiteral("echo 'xdg-open: no method available' >&2\nexit 3"), true},
        {"killed by a signal", QStringLiteral("kill -9 $$"), true},
        {"ends in failure after the verdict time: the user closed a program that ran",
         QStringLiteral("sleep 3\nexit 1"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString script = writeScript(dir.filePath(QStringLiteral("helper.sh")), c.body);
        int failures = 0;
        qint64 pid = 0;
        {
            // As the windows use it: the task is gone right after the launch; its verdict is not.
            TKTASK task;
            task.COMMANDLINE(script, {QStringLiteral("/tmp/Çözüm özeti.pdf")});
            task.WHENFAILED([&failures] { ++failures; });
            task.LAUNCH();
            pid = task.TASKID();
            ASSERT_GT(pid, 0);
            // Never from inside the launch.
            EXPECT_EQ(failures, 0);
        }
        // failures is counted by reference from the callback, which runs only after the task was
        // destroyed and events were processed.
        ASSERT_TRUE(endedAndHeard(pid));
        EXPECT_EQ(failures, c.told ? 1 : 0);
    }
    // Setting zero brings the verdict time back to 10000 ms, as the next check reads.
    setLaunchVerdictTime(std::chrono::milliseconds(0));
    EXPECT_EQ(launchVerdictTime(), std::chrono::milliseconds(10000));

    // A program that cannot be started at all is seen at once, not through the callback.
    int failures = 0;
    TKTASK missing;
    missing.COMMANDLINE(QStringLiteral("/nonexistent/xdg-open"), {QStringLiteral("a.pdf")});
    missing.WHENFAILED([&failures] { ++failures; });
    missing.LAUNCH();
    EXPECT_EQ(missing.TASKID(), 0);
    // Runs pending events so that a queued callback would have shown up; none may.
    QCoreApplication::processEvents();
    EXPECT_EQ(failures, 0);
}

TEST(TkTask, LaunchOneStartsTheTaskNameWithoutArguments)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QString script = argumentRecorder(dir.filePath(QStringLiteral("rec.sh")), out);
    TKTASK task;
    // LAUNCH1 runs only the task name: the recorder writes an empty file and the exit code is the
    // script's zero, not the 1 of /bin/false.
    task.COMMANDLINE(QStringLiteral("/bin/false"), {QStringLiteral("ignored")});
    task.TASKNAME(script);
    task.LAUNCH1();
    EXPECT_TRUE(waitFor([&] { return task.RETURNCODE() != TKTASK::kStillActive; }));
    EXPECT_EQ(task.RETURNCODE(), 0u);
    EXPECT_EQ(readAll(out), QString());
    EXPECT_TRUE(QFile::exists(out));
}

TEST(Calculator, TheFirstProgramFoundOnThePathStartsAndNoneIsTold)
{
    // EnvGuard puts PATH back at the end of the test.
    EnvGuard path("PATH");
    NoticeLog notice;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("started.txt"));
    // Two candidates present: the earlier in the list is the one started.
    argumentRecorder(dir.filePath(calculatorPrograms().at(1)), out);
    argumentRecorder(dir.filePath(calculatorPrograms().at(3)), dir.filePath(QStringLiteral("wrong.txt")));
    qputenv("PATH", dir.path().toLocal8Bit());
    EXPECT_TRUE(launchCalculator());
    EXPECT_TRUE(waitFor([&] { return QFile::exists(out); }));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("wrong.txt"))));

    QCoreApplication::processEvents();
    EXPECT_TRUE(notice.told.isEmpty());

    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    // With no candidate on PATH, launchCalculator returns false and the notice is given at once.
    EXPECT_FALSE(launchCalculator());
    EXPECT_EQ(notice.told, QStringList{kCalculatorFailed});

    // One that starts and ends in failure at once (no display, say) is told once it has ended.
    notice.told.clear();
    QTemporaryDir broken;
    // The first candidate now starts and exits 1 at once: the launch counts as a success, and the
    // notice comes only after it has ended.
    writeScript(broken.filePath(calculatorPrograms().at(0)), QStringLiteral("exit 1"));
    qputenv("PATH", broken.path().toLocal8Bit());
    EXPECT_TRUE(launchCalculator());
    EXPECT_TRUE(notice.told.isEmpty());
    EXPECT_TRUE(waitFor([&] { return !notice.told.isEmpty(); }));
    EXPECT_EQ(notice.told, QStringList{kCalculatorFailed});
}

// The desktop's opener behind links: xdg-open gets the target whole; one that finds no program for
// it is told, once it has ended.
TEST(ShellOpener, ATargetTheDesktopCannotOpenIsTold)
{
    EnvGuard path("PATH");
    NoticeLog notice;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("opened.txt"));
    argumentRecorder(dir.filePath(QStringLiteral("xdg-open")), out);
    qputenv("PATH", dir.path().toLocal8Bit());
    const QString document = dir.filePath(QStringLiteral("Belge ve Rapor.txt"));
    QFile(document).open(QIODevice::WriteOnly);
    ShellOpener desktop;
    // The leading blanks are dropped and the path with blanks reaches xdg-open as one argument.
    EXPECT_TRUE(desktop.open(nullptr, QStringLiteral("  ") + document));
    EXPECT_TRUE(waitFor([&] { return readAll(out) == QStringLiteral("[%1]\n").arg(document); }));
    test::letTimePass(200); // no notice may follow a document that opened
    EXPECT_TRUE(notice.told.isEmpty());

    // Replaces the recording opener with one that fails; its notice is kOpenerFailed followed by
    // the target.
    failingOpener(dir.filePath(QStringLiteral("xdg-open")));
    EXPECT_TRUE(desktop.open(nullptr, QStringLiteral("https://example.invalid/yem")));
    EXPECT_TRUE(waitFor([&] { return !notice.told.isEmpty(); }));
    EXPECT_EQ(notice.told, QStringList{kOpenerFailed + QStringLiteral("https://example.invalid/yem")});
}

} // namespace
