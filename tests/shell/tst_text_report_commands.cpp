// The text-report commands of the real main window: the menu item that reaches the active-matrix
// report only while the matrix is ready, the pad that opens with a written report, and the roads
// where no pad may open (no reference matrix, no report folder).
#include "controls/command_registry.h"
#include "controls/menu_builder.h"
#include "platform/dbf_filespec.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/reference_tables.h"
#include "reports/last_report.h"
#include "reports/pad_window.h"
#include "reports/report_pads.h"
#include "reports/text_reports.h"
#include "scripted_messages.h"
#include "shell/shell_window.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexo;

// Each case runs against a temporary folder that stands as the program folder and both data
// folders, so reports and the reference file are written there and nowhere else.
class TextReportCommandsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The application globals as they were before initTestCase; cleanupTestCase writes them back.
    AppGlobals saved;

    // The same path is used to build the reference file, to delete it, and to open it exclusively
    // after a report has run.
    QString referencePath() const { return QDir(dir.path()).filePath(kReferenceMatrixFile); }

    void makeReferenceMatrix()
    {
        // Any earlier file is removed first, so create always starts an empty table.
        QFile::remove(referencePath());
        QVERIFY(DbfFileSpec(referencePath()).create(HKM_STRCREATE()));
        DBSERVERR table(referencePath(), false, false);
        // Three rows, so row 3 holds KOD 3, YEM_ADI "YEM 3" and FIATI "3.25"; the report checks
        // look for "YEM 3" as proof that the last row was printed.
        for (int r = 1; r <= 3; ++r) {
            QVERIFY(table.append());
            QVERIFY(table.fieldPut(QStringLiteral("KOD"), double(r)));
            QVERIFY(table.fieldPut(QStringLiteral("YM_ADI"), QStringLiteral("YEM %1").arg(r)));
            QVERIFY(table.fieldPut(QStringLiteral("FIATI"), QStringLiteral("%1.25").arg(r)));
        }
        // The test's own handle is closed before any command runs, so the later exclusive open
        // sees only what the commands left open.
        table.close();
    }

    // With matrixReady false, AAMAT has one row while ABMADLARI names two, and the menu item stays
    // disabled; true adds a second row and the item becomes enabled.
    void openMatrixProblem(bool matrixReady)
    {
        // Resetting first lets one test call this twice and start each time from no open problem.
        openProblem().reset();
        const QString path = dir.filePath(QStringLiteral("DANA.VKD"));
        QFile::remove(path);
        QVERIFY(DATAFILECREATE(nullptr, path));
        QVERIFY(DATAFOPEN(nullptr, path));
        OpenProblem &p = openProblem();
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        l.AYMADLARI = {QStringLiteral("ARPA"), QStringLiteral("MISIR")};
        l.ABMADLARI = {QStringLiteral("KM"), QStringLiteral("HP")};
        l.AAMAT = {Row{QStringLiteral("88.0"), QStringLiteral("87.5")}};
        if (matrixReady)
            l.AAMAT << Row{QStringLiteral("11.5"), QStringLiteral("8.75")};
    }

    // Gives an empty list when reportPads() is null, so "no pad" can be checked before any pad
    // window exists.
    static QList<PADWIN *> pads() { return reportPads() ? reportPads()->GETCHILDWINDOWS() : QList<PADWIN *>(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        saved = appGlobals();
        appGlobals().CPROGDIZIN = dir.path();
        appGlobals().CVERIDIZIN = dir.path();
        appGlobals().CVERIKOK = dir.path();
        // The report commands are installed once, before any window is built, so every
        // SSHELLWINDOW below can run them by name.
        installReportCommands();
    }
    void cleanupTestCase()
    {
        openProblem().reset();
        appGlobals() = saved;
    }
    void init()
    {
        lastReport().clear();
        // Temp_Data is removed both as a folder and as a plain file, because
        // anUnwritableReportOpensNoPad leaves a file by that name.
        QDir(dir.filePath(QStringLiteral("Temp_Data"))).removeRecursively();
        QFile::remove(dir.filePath(QStringLiteral("Temp_Data")));
    }
    void cleanup() { openProblem().reset(); }

    void activeMatrixItemFollowsTheMatrixAndOpensThePad()
    {
        SSHELLWINDOW window;
        window.show();
        openMatrixProblem(false);
        // MI_ENADISABLE is called after each change, because the menu state is only read when it
        // runs.
        window.MI_ENADISABLE();
        QVERIFY(!window.mainMenu().isEnabled(28415));
        openMatrixProblem(true);
        window.MI_ENADISABLE();
        QVERIFY(window.mainMenu().isEnabled(28415));

        test::ScriptedMessages messages;
        // The command is reached through the menu action rather than runCommand, so this also
        // checks the wiring of item 28415.
        window.mainMenu().action(28415)->trigger(); // "&Aktif Matris"
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(pads().size(), 1);
        QCOMPARE(lastReport().CSONRAPOR(), activeMatrixReportPath());
        const QString text = pads()[0]->plainText();
        QVERIFY2(text.contains(QStringLiteral("DANA.VKD MATRİSİ")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("  HP             ")));
    }

    void referenceReportsOpenThePadAndLeaveTheTableClosed()
    {
        makeReferenceMatrix();
        SSHELLWINDOW window;
        window.show();
        const struct
        {
            const char *command;
            QString path;
            QString seen;
        } cases[] = {
            {"HMFIATLIST", priceListReportPath(), QStringLiteral("VEXO_Zud S 2.6 YEM MADDESİ FİYATLARI")},
            {"RM_REPORT", referenceMatrixReportPath(), QStringLiteral("VEXO_Zud S 2.6 TEMEL MATRİS'i")},
        };
        for (const auto &c : cases) {
            test::ScriptedMessages messages;
            QVERIFY(window.runCommand(QString::fromLatin1(c.command)));
            QVERIFY(messages.shown().isEmpty());
            // The command closed the pad of the report before.
            QCOMPARE(pads().size(), 1);
            QCOMPARE(lastReport().CSONRAPOR(), c.path);
            QVERIFY2(pads()[0]->plainText().contains(c.seen), c.command);
            QVERIFY(pads()[0]->plainText().contains(QStringLiteral("YEM 3")));
            // After either report, the reference table must no longer be held through
            // referenceTables().
            QVERIFY(!referenceTables().ORMDBF);
            DBSERVERR exclusive(referencePath(), false, false);
            QVERIFY2(!exclusive.status(), c.command);
        }
    }

    void aMissingReferenceMatrixOpensNoPad()
    {
        // With the reference file gone, both commands must stop with the same single message and
        // open no pad.
        QFile::remove(referencePath());
        SSHELLWINDOW window;
        for (const char *command : {"HMFIATLIST", "RM_REPORT"}) {
            test::ScriptedMessages messages;
            QVERIFY(window.runCommand(QString::fromLatin1(command)));
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown()[0].text, QStringLiteral("MATNRC6.DBF dosyası yok..!"));
            QVERIFY(pads().isEmpty());
        }
    }

    void anUnwritableReportOpensNoPad()
    {
        makeReferenceMatrix();
        openMatrixProblem(true);
        // An empty plain file named Temp_Data sits where the report folder would be made, so
        // making that folder fails and the expected message names this file's path.
        QFile blocker(dir.filePath(QStringLiteral("Temp_Data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SSHELLWINDOW window;
        for (const char *command : {"AMATREPORT", "HMFIATLIST", "RM_REPORT"}) {
            test::ScriptedMessages messages;
            QVERIFY(window.runCommand(QString::fromLatin1(command)));
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown()[0].text,
                     QStringLiteral("Rapor dosyası oluşturma başarısız!\r\n\r\n%1 klasörü oluşturulamadı: bu adda bir "
                                    "dosya var (File exists).")
                         .arg(blocker.fileName()));
            QVERIFY2(pads().isEmpty(), command);
            // The failed write must not leave the reference table open either.
            QVERIFY(!referenceTables().ORMDBF);
        }
    }
};

QTEST_MAIN(TextReportCommandsTest)
#include "tst_text_report_commands.moc"
