// The report pads in the real main window: the pad menu on the menu bar while pads are open, the
// close-all before exit, the report-pad key after a PDF summary, and a main window that goes while a
// pad is still open.
#include "feed_fixture.h"
#include "process_helpers.h"

#include "controls/command_registry.h"
#include "controls/menu_builder.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/problem_file_commands.h"
#include "reports/last_report.h"
#include "reports/pad_rich_edit.h"
#include "reports/pad_window.h"
#include "reports/pdf_summary.h"
#include "recording_pdf_viewer.h"
#include "reports/report_pads.h"
#include "scripted_messages.h"
#include "shell/process_launcher.h"
#include "shell/shell_window.h"
#include "solver/report_data_form.h"
#include "solver/widgets/report_road.h"

#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexo;

namespace {

QStringList barTitles(QMainWindow &window)
{
    QStringList titles;
    for (QAction *a : window.menuBar()->actions())
        titles << a->text();
    return titles;
}

using vexo::test::RecordingViewer;

} // namespace

class ShellReportPadsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    AppGlobals saved;

    // Opens a fixture problem of that name in the window, shown, and solves it with a PDF summary.
    void solveWithAPdfSummary(SSHELLWINDOW &window, const QString &name)
    {
        appGlobals().LRMDENOKU = false; // contents from the file, not the reference matrix
        const QString path = dir.filePath(name);
        QString error;
        QVERIFY2(test::writeFeedFixture(path, &error), qPrintable(error));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(DOOPENFILE(window, path));
        setReportDataAsker([](QWidget *, ReportDataForm &form) {
            form.clickOzet();
            form.clickPdf();
            form.accept();
            return true;
        });
        window.COZUM();
    }

private slots:
    void initTestCase()
    {
        saved = appGlobals();
        appGlobals().CPROGDIZIN = dir.path();
        appGlobals().CVERIDIZIN = dir.path();
        appGlobals().CVERIKOK = dir.path();
        installReportCommands();
        lastReport().clear();
    }
    void cleanupTestCase() { appGlobals() = saved; }

    void padMenuReplacesTheMainMenuWhilePadsAreOpen()
    {
        SSHELLWINDOW window;
        const QStringList mainTitles = barTitles(window);
        QVERIFY(window.runCommand(QStringLiteral("REPORTPAD")));
        ReportPads *pads = reportPads();
        QVERIFY(pads);
        QCOMPARE(pads->GETCHILDWINDOWS().size(), 1);
        QCOMPARE(window.shownMenu(), pads->padMenu());
        QCOMPARE(barTitles(window), (QStringList{QStringLiteral("&Dosya"), QStringLiteral("&Yazım"),
                                                 QStringLiteral("&Pencere"), QStringLiteral("&Araçlar"),
                                                 QStringLiteral("&Yardım")}));
        QVERIFY(pads->padMenu()->trigger(28995)); // "&Yeni..."
        QCOMPARE(pads->GETCHILDWINDOWS().size(), 2);
        QVERIFY(pads->padMenu()->trigger(28999)); // "&Hepsini Kapat"
        QVERIFY(pads->GETCHILDWINDOWS().isEmpty());
        QCOMPARE(barTitles(window), mainTitles);
    }

    // F3 ("İlgili Yardım") in a pad opens the report pad's page, not the index.
    void contextHelpInAPadOpensTheReportPadPage()
    {
        SSHELLWINDOW window;
        QVERIFY(window.runCommand(QStringLiteral("REPORTPAD")));
        ReportPads *pads = reportPads();
        QVERIFY(pads->padMenu()->trigger(29029)); // "İ&lgili Yardım\tF3"
        QVERIFY(window.helpWindow());
        QCOMPARE(window.helpWindow()->shownTopic(), QStringLiteral("Rapor Editörü"));
        QVERIFY(!window.statusText().contains(QStringLiteral("bulunamadı")));
        QVERIFY(window.helpWindow()->browser()->toPlainText().contains(QStringLiteral("eşit aralıklı")));
        QVERIFY(pads->padMenu()->trigger(28999)); // "&Hepsini Kapat"
    }

    void exitClosesThePadsFirstAndACancelledPadKeepsTheProgram()
    {
        SSHELLWINDOW window;
        window.show();
        QVERIFY(window.runCommand(QStringLiteral("REPORTPAD")));
        PADWIN *pad = reportPads()->activePad();
        QVERIFY(pad);
        QTest::keyClicks(pad->ODCRICHEDIT(), QStringLiteral("not saved"));
        {
            test::ScriptedMessages messages;
            messages.answer(MessageAnswer::Cancel);
            QVERIFY(!window.QUERYCLOSE());
            QCOMPARE(messages.shown().size(), 1); // the pad's question, not the exit question
            QCOMPARE(messages.shown()[0].text,
                     QStringLiteral("Adsız1 dosyasındaki metin değişti.\n\nKaydetmek istiyor musunuz?"));
            QCOMPARE(reportPads()->GETCHILDWINDOWS().size(), 1);
        }
        {
            test::ScriptedMessages messages;
            messages.answer(MessageAnswer::No); // the pad: do not save
            messages.answer(MessageAnswer::No); // the exit question: stay
            QVERIFY(!window.QUERYCLOSE());
            QCOMPARE(messages.shown().size(), 2);
            QCOMPARE(messages.shown()[1].caption, QStringLiteral("Çıkış..."));
            QVERIFY(reportPads()->GETCHILDWINDOWS().isEmpty());
            QCOMPARE(window.shownMenu(), &window.mainMenu());
        }
    }

    // A PDF summary opens in the viewer; Ctrl+T ("&Tekst Editöründe") afterwards shows that same
    // document again rather than an empty pad, and says so first when the problem was solved or
    // changed since.
    void ctrlTAfterAPdfSummaryShowsThatDocument()
    {
        test::ScriptedMessages messages;
        RecordingViewer viewer;
        SSHELLWINDOW window;
        solveWithAPdfSummary(window, QStringLiteral("PDFOZET.VKD"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(openProblem().CCOZUMDURUMU, QStringLiteral("E"));
        const QString pdf = summaryPdfPath();
        QCOMPARE(viewer.opened, QStringList{pdf});
        QCOMPARE(lastReport().CSONRAPOR(), pdf);
        ReportPads *pads = reportPads();
        QVERIFY(pads);
        QVERIFY(pads->GETCHILDWINDOWS().isEmpty());

        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(viewer.opened, (QStringList{pdf, pdf}));
        QVERIFY(pads->GETCHILDWINDOWS().isEmpty());
        QCOMPARE(window.shownMenu(), &window.mainMenu());
        QVERIFY(messages.shown().isEmpty());

        // A changed price makes the document older than the problem: the question first; No shows it
        // all the same.
        {
            ProblemChange change(openProblem());
            change.lists().AYMLIST[0][YMPRICE] = QStringLiteral("0.900").rightJustified(kCellWidth);
        }
        messages.answer(MessageAnswer::No);
        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.shown().at(0).text.startsWith(QStringLiteral("Son rapor, problem en son çözülmeden")));
        QCOMPARE(viewer.opened.size(), 3);
        QVERIFY(pads->GETCHILDWINDOWS().isEmpty());

        setReportDataAsker({});
        openProblem().reset();
        lastReport().clear();
    }

    // No viewer on the desktop: xdg-open says "no method available" on standard error and ends in
    // failure. The PDF summary and Ctrl+T then say where the document is; the text editor and the
    // calculator that cannot be started are told in the status line.
    void withoutAViewerThePdfSummaryAndCtrlTSayWhereTheDocumentIs()
    {
        test::ScriptedMessages messages;
        test::EnvGuard pathVariable("PATH");
        const QString bin = dir.filePath(QStringLiteral("yalniz-xdg-open"));
        QVERIFY(QDir().mkpath(bin));
        test::failingOpener(bin + QStringLiteral("/xdg-open"));
        qputenv("PATH", bin.toLocal8Bit());
        SSHELLWINDOW window;
        solveWithAPdfSummary(window, QStringLiteral("GORUNTULEYICISIZ.VKD"));
        if (QTest::currentTestFailed())
            return;
        const QString pdf = summaryPdfPath();
        QVERIFY(QFileInfo(pdf).size() > 0);
        const QString where = QStringLiteral("PDF görüntüleyici başlatılamadı.\n\nÇözüm özeti şu dosyaya yazıldı:\n")
            + QDir::toNativeSeparators(pdf);
        QTRY_COMPARE_WITH_TIMEOUT(messages.shown().size(), 1, 10000);
        QCOMPARE(messages.shown().at(0).caption, QStringLiteral("Uyarı..."));
        QCOMPARE(messages.shown().at(0).text, where);

        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(messages.shown().size(), 2, 10000);
        QCOMPARE(messages.shown().at(1).text, where);
        QVERIFY(reportPads()->GETCHILDWINDOWS().isEmpty());

        window.WNOTEPAD();
        QTRY_COMPARE_WITH_TIMEOUT(window.statusText(), kTextEditorFailed + QDir::toNativeSeparators(pdf), 10000);

        ReportPads *pads = reportPads();
        pads->RE_FILENEW();
        QVERIFY(pads->padMenu()->trigger(29025)); // "&Hesap Makinesi"
        QCOMPARE(window.statusText(), kCalculatorFailed);
        QVERIFY(pads->padMenu()->trigger(28999)); // "&Hepsini Kapat"
        QCOMPARE(messages.shown().size(), 2);

        setReportDataAsker({});
        openProblem().reset();
        lastReport().clear();
    }

    // The summary and the detailed report of a problem are written into the same file beside it: the
    // pad that shows the file after a solve says after its name which of them it holds. The name is
    // still the document's own: the save question names the file, and the file counts as open.
    void aSolutionReportsPadSaysWhichReportTheFileHolds()
    {
        test::ScriptedMessages messages;
        test::ScriptedFileDialogs files;
        SSHELLWINDOW window;
        appGlobals().LRMDENOKU = false;
        const QString path = dir.filePath(QStringLiteral("TURLER.VKD"));
        QString error;
        QVERIFY2(test::writeFeedFixture(path, &error), qPrintable(error));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(DOOPENFILE(window, path));
        const struct
        {
            bool summary;
            const char *title;
        } steps[] = {{true, "TURLER.TXT - Özet çözüm raporu"}, {false, "TURLER.TXT - Detaylı çözüm raporu"}};
        for (const auto &step : steps) {
            setReportDataAsker([summary = step.summary](QWidget *, ReportDataForm &form) {
                if (summary)
                    form.clickOzet();
                form.accept();
                return true;
            });
            window.COZUM();
            ReportPads *pads = reportPads();
            QVERIFY(pads);
            QCOMPARE(pads->GETCHILDWINDOWS().size(), 1);
            PADWIN *pad = pads->GETCHILDWINDOWS()[0];
            QCOMPARE(pad->windowTitle(), QString::fromUtf8(step.title));
            QCOMPARE(pad->CFNAME(), QStringLiteral("TURLER.TXT"));

            // The file is open already, whatever the caption adds.
            files.answer(dir.filePath(QStringLiteral("TURLER.TXT")));
            messages.clear();
            QVERIFY(!pads->RE_FILEOPEN());
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown()[0].text, QStringLiteral("Bu dosya şu anda açık..."));

            // The save question names the file.
            QTest::keyClicks(pad->ODCRICHEDIT(), QStringLiteral("x"));
            messages.clear();
            messages.answer(MessageAnswer::No);
            QVERIFY(pads->padMenu()->trigger(28999)); // "&Hepsini Kapat"
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown()[0].text,
                     QStringLiteral("TURLER.TXT dosyasındaki metin değişti.\n\nKaydetmek istiyor musunuz?"));
            QVERIFY(pads->GETCHILDWINDOWS().isEmpty());
        }
        setReportDataAsker({});
        openProblem().reset();
        lastReport().clear();
    }

    void aMainWindowThatGoesWithAPadOpenLeavesNothingBehind()
    {
        {
            SSHELLWINDOW window;
            QVERIFY(window.runCommand(QStringLiteral("REPORTPAD")));
            QVERIFY(reportPads()->padMenu());
        }
        QVERIFY(!shellHost());
        QVERIFY(!reportPads());
        SSHELLWINDOW again;
        QVERIFY(again.runCommand(QStringLiteral("REPORTPAD")));
        QCOMPARE(reportPads()->GETCHILDWINDOWS().size(), 1);
        QCOMPARE(reportPads()->GETCHILDWINDOWS()[0]->windowTitle(), QStringLiteral("Adsız1"));
    }

    // A shown main window that goes while a pad is open (as the program's own window goes at the end
    // of main): closing the frame hides the pads and the canvas announces a new active child while
    // the window is half destroyed; nobody may ask the window anything then.
    void aShownMainWindowThatGoesWithPadsOpenLeavesNothingBehind()
    {
        {
            SSHELLWINDOW window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(window.runCommand(QStringLiteral("REPORTPAD")));
            QVERIFY(reportPads()->padMenu()->trigger(28995)); // "&Yeni...": a second pad
            QCOMPARE(reportPads()->GETCHILDWINDOWS().size(), 2);
            QVERIFY(reportPads()->activePad());
        }
        QVERIFY(!shellHost());
        QVERIFY(!reportPads());
    }

    // The program's own way out with a pad open: the frame's close asks the pad and the exit
    // question, the pads go once control is back, and the window is destroyed after that.
    void closingTheProgramWithAPadOpenClosesThePadFirst()
    {
        auto *window = new SSHELLWINDOW;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->runCommand(QStringLiteral("REPORTPAD")));
        QPointer<PADWIN> pad = reportPads()->activePad();
        QVERIFY(pad);
        QTest::keyClicks(pad->ODCRICHEDIT(), QStringLiteral("not saved"));
        {
            test::ScriptedMessages messages;
            messages.answer(MessageAnswer::No);  // the pad: do not save
            messages.answer(MessageAnswer::Yes); // the exit question: leave
            QVERIFY(window->close());
            QCOMPARE(messages.shown().size(), 2);
        }
        QVERIFY(!window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pad);
        delete window;
        QVERIFY(!shellHost());
    }
};

QTEST_MAIN(ShellReportPadsTest)
#include "tst_shell_report_pads.moc"
