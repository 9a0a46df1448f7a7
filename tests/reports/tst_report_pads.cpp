// The main window's report pads: opening, numbering, the limit, the failure table, the pad menu and
// its keys, and the close-all.
#include "controls/command_registry.h"
#include "controls/menu_builder.h"
#include "controls/shell_host.h"
#include "platform/posix_io.h"
#include "problem/app_globals.h"
#include "reports/last_report.h"
#include "reports/pad_menus.h"
#include "reports/pad_print.h"
#include "reports/pad_rich_edit.h"
#include "reports/pad_window.h"
#include "reports/pdf_summary.h"
#include "recording_pdf_viewer.h"
#include "reports/report_pads.h"
#include "read_faults.h"
#include "scripted_messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexo;
using namespace vexo::test;

namespace {

// A main window as far as the pads need one: a canvas, a shown menu with its key router, the
// close participants, and records of what the pads asked of it.
class FakeHost : public ShellHost
{
public:
    // Builds a main window whose central widget is the MDI canvas, installs a key router that asks
    // for the shown menu on each key, and registers itself as the shell host. Registering lets
    // reportPads() and the report commands find it. The window is shown so that geometry, focus
    // and visibility checks in the tests see real values.
    FakeHost()
    {
        area = new QMdiArea(&window);
        window.setCentralWidget(area);
        window.resize(900, 700);
        // The router is parented to the window, so it dies with it. The lambda reads shownMenu()
        // on every key, so keys follow whichever menu is current, the pad menu or the main one.
        new MenuKeyRouter(&window, [this] { return shownMenu(); });
        setShellHost(this);
        window.show();
    }
    // Unregisters on destruction so a later test cannot reach a host that no longer exists. Each
    // test declares the host before its pads, so the pads are destroyed first.
    ~FakeHost() override { setShellHost(nullptr); }

    QWidget *mainWindow() override { return &window; }
    QMdiArea *canvas() override { return area; }
    // The name is recorded before the registry runs it, so a test can see that a command was asked
    // for even when running it fails.
    bool runCommand(const QString &name) override
    {
        commands << name;
        return shellCommands().run(name);
    }
    void setStatusText(const QString &text) override { status = text; }
    void showHelp(const QString &topic) override { help << topic; }
    void showAbout() override {}
    BuiltMenu &mainMenu() override { return main; }
    // QPointer turns null once the shown BuiltMenu is destroyed, so a deleted pad menu falls back
    // to the main menu instead of leaving a dangling pointer.
    BuiltMenu *shownMenu() override { return shown ? shown.data() : &main; }
    void showMenu(BuiltMenu *menu) override { shown = menu; }
    void rebuildMainMenu() override {}
    // Counts the calls so a test can check how many times the pads asked for the main menu's
    // enable state to be refreshed.
    void MI_ENADISABLE() override { ++enadisable; }
    void ADDDATAWINDOW(QWidget *) override {}
    void REMOVEDATAWINDOW(QWidget *) override {}
    QWidget *GETDATAWINDOW(const QString &) const override { return nullptr; }
    QList<QWidget *> GETDATAWINDOWS() const override { return {}; }
    void CLOSINGDATAWINDOWS() override {}
    // Asks each participant that has windows to close them all, and keeps asking the rest after a
    // refusal. The result is false if any refused. For example, with two participants where the
    // first refuses, the second still closes and the result is false.
    bool CLOSEWINDOWSEXIST() override
    {
        bool closed = true;
        for (CloseParticipant *p : participants)
            if (p->hasWindows() && !p->closeAll())
                closed = false;
        return closed;
    }
    void WHOCHANGES() override {}
    QWidget *openDataWindow(const QString &, const std::function<QWidget *()> &) override { return nullptr; }
    // The pads add themselves here, and the tests check for that entry and drive the close-all
    // through CLOSEWINDOWSEXIST.
    void addCloseParticipant(CloseParticipant *p) override { participants.append(p); }
    void removeCloseParticipant(CloseParticipant *p) override { participants.removeAll(p); }
    // Keeps the handler the pads install, so a test can simulate dropping a list of paths by
    // calling it.
    void setDropHandler(std::function<void(const QStringList &)> handler) override { drop = std::move(handler); }

    QMainWindow window;
    QMdiArea *area = nullptr;
    // A main menu table named MAIN with no items. Tests compare its address against shownMenu() to
    // see that the main menu is back.
    BuiltMenu main{MenuTable{QStringLiteral("MAIN"), {}, {}, {}}, {}};
    QPointer<BuiltMenu> shown;
    QString status;
    QStringList help;
    QStringList commands;
    int enadisable = 0;
    QList<CloseParticipant *> participants;
    std::function<void(const QStringList &)> drop;
};

// True only when the file opens and every byte is written; a short write or a failed open gives
// false.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Window titles in the order GETCHILDWINDOWS gives the pads.
QStringList captions(const ReportPads &pads)
{
    QStringList out;
    for (PADWIN *pad : pads.GETCHILDWINDOWS())
        out << pad->windowTitle();
    return out;
}

// The printer set-up dialog answered: it records the printer it was given and chooses landscape.
class PrinterSetupScript : public PrintDialogs
{
public:
    // Installed as the print dialogs for its lifetime and removed on destruction, so only the test
    // that declares it is answered by it.
    PrinterSetupScript() { setPrintDialogs(this); }
    ~PrinterSetupScript() override { setPrintDialogs(nullptr); }
    // The print dialog is always declined; only set-up is exercised.
    bool print(QWidget *, QPrinter &) override { return false; }
    bool setup(QWidget *owner, QPrinter &printer) override
    {
        owners << owner;
        printers << &printer;
        // Landscape is set so the test can see the choice reach the printer object it was handed.
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    }
    QList<QWidget *> owners;
    QList<QPrinter *> printers;
};

} // namespace

class ReportPadsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_savedData;

    // Writes the bytes into the temporary folder and returns the path. The write result is
    // ignored, so a write failure shows up later as a failed comparison.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        writeBytes(path, bytes);
        return path;
    }

private slots:
    // The report commands are installed once for the whole run, so REPORTPAD sent through
    // runCommand resolves.
    void initTestCase() { installReportCommands(); }
    void init()
    {
        // Every test points the data folder at the temporary folder and starts with no last
        // report. cleanup puts the saved folder back.
        m_savedData = appGlobals().CVERIDIZIN;
        appGlobals().CVERIDIZIN = m_dir.path();
        lastReport().clear();
    }
    void cleanup() { appGlobals().CVERIDIZIN = m_savedData; }

    void reportPadWithoutLastReportOpensAdsiz1UnderThePadMenu()
    {
        FakeHost host;
        ReportPads *pads = reportPads();
        QVERIFY(pads);
        // Creating the pads through reportPads() while the host is registered adds them as a close
        // participant and installs the drop handler.
        QVERIFY(host.participants.contains(pads));
        QVERIFY(host.drop);
        QVERIFY(host.runCommand(QStringLiteral("REPORTPAD")));
        QCOMPARE(captions(*pads), QStringList{QStringLiteral("Adsız1")});
        QVERIFY(pads->padMenu());
        QCOMPARE(host.shownMenu(), pads->padMenu());
        // A fresh untitled pad has no changes, so the save item starts disabled.
        QVERIFY(!pads->padMenu()->isEnabled(kPadSaveItem));
        QCOMPARE(pads->activePad(), pads->GETCHILDWINDOWS()[0]);
        // Lookup by class name: the pad answers to PADWIN, and nothing answers to RICHEDIT.
        QCOMPARE(pads->GETCHILDWINDOW(QStringLiteral("PADWIN")), pads->GETCHILDWINDOWS()[0]);
        QCOMPARE(pads->GETCHILDWINDOW(QStringLiteral("RICHEDIT")), nullptr);
        // The pad fills the canvas from its top-left corner.
        QMdiSubWindow *frame = host.area->subWindowList().value(0);
        QVERIFY(frame);
        QCOMPARE(frame->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(frame->size(), host.area->viewport()->size());
    }

    void reportPadShowsTheLastReportFromItsRecordedText()
    {
        FakeHost host;
        ReportPads pads(host);
        const QString path = file(QStringLiteral("SONUC.TXT"), "on disk\r\n");
        // The recorded text differs from the bytes on disk, so the comparison below proves the pad
        // shows the recorded text and not the file.
        lastReport().recordText(path, QStringLiteral("Kayıtlı\r\nmetin\r\n"));
        pads.REPORTPAD();
        QCOMPARE(captions(pads), QStringList{QStringLiteral("SONUC.TXT")});
        // The CRLF pairs of the recorded text arrive in the pad as single newlines, and loading
        // the text does not mark the pad as changed.
        QCOMPARE(pads.GETCHILDWINDOWS()[0]->plainText(), QStringLiteral("Kayıtlı\nmetin\n"));
        QVERIFY(!pads.GETCHILDWINDOWS()[0]->LCHANGE());

    }

    // After a PDF summary the last report is that document: the report-pad command shows it in the
    // viewer, as the solve did, and opens no pad (neither an empty one nor one named after it).
    void reportPadAfterAPdfSummaryOpensThatDocumentInTheViewer()
    {
        ScriptedMessages messages;
        RecordingViewer viewer;
        FakeHost host;
        ReportPads *pads = reportPads();
        QVERIFY(pads);
        const QString pdf = file(QStringLiteral("VEXO_Zud_Cozum_Sonuclari.pdf"), "%PDF-1.3");
        lastReport().recordText(file(QStringLiteral("SONUC.TXT"), "x\r\n"), QStringLiteral("Özet\r\n"));
        lastReport().recordDocument(pdf);
        QVERIFY(host.runCommand(QStringLiteral("REPORTPAD")));
        QCOMPARE(viewer.opened, QStringList{pdf});
        QVERIFY(pads->GETCHILDWINDOWS().isEmpty());
        // The untitled counter staying at 0 shows that no number was used up by the viewer route.
        QCOMPARE(pads->untitledCounter(), 0);
        QCOMPARE(host.shownMenu(), &host.main);
        QVERIFY(messages.shown().isEmpty());
        // Again, the same document; the last report stays what it was.
        QVERIFY(host.runCommand(QStringLiteral("REPORTPAD")));
        QCOMPARE(viewer.opened, (QStringList{pdf, pdf}));
        QCOMPARE(lastReport().CSONRAPOR(), pdf);
        QCOMPARE(lastReport().CSONRAPORMETNI(), QStringLiteral("Özet\r\n"));

        // Without a viewer the user is told where the document is; still no pad.
        viewer.starts = false;
        QVERIFY(host.runCommand(QStringLiteral("REPORTPAD")));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).caption, QStringLiteral("Uyarı..."));
        QVERIFY(messages.shown().at(0).text.endsWith(QDir::toNativeSeparators(pdf)));
        QVERIFY(pads->GETCHILDWINDOWS().isEmpty());

        // A document that is gone: a new document, as with no last report.
        viewer.starts = true;
        QVERIFY(QFile::remove(pdf));
        QVERIFY(host.runCommand(QStringLiteral("REPORTPAD")));
        QCOMPARE(viewer.opened.size(), 3);
        QCOMPARE(captions(*pads), QStringList{QStringLiteral("Adsız1")});
        // The close-all reports one pad closed, the Adsız1 opened just before.
        QVERIFY(pads->CLOSINGCHILD2() == 1);
    }

    // Each row reaches the pad limit by another route: the open dialog, a new document, or a
    // dropped file.
    void eleventhPadIsRefusedForOpenNewAndDrop_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("open") << QStringLiteral("open");
        QTest::newRow("new") << QStringLiteral("new");
        QTest::newRow("drop") << QStringLiteral("drop");
    }
    void eleventhPadIsRefusedForOpenNewAndDrop()
    {
        QFETCH(QString, route);
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        FakeHost host;
        ReportPads pads(host);
        // Ten new documents fill the limit, so the next attempt in each route is the eleventh.
        for (int i = 0; i < 10; ++i)
            pads.RE_FILENEW();
        QCOMPARE(pads.GETCHILDWINDOWS().size(), 10);
        const QString path = file(QStringLiteral("ONBIR.TXT"), "on bir\r\n");
        if (route == u"open") {
            files.answer(path);
            // The open dialog answers with an existing file, yet opening is refused, and
            // RE_FILEOPEN returns false.
            QVERIFY(!pads.RE_FILEOPEN());
        } else if (route == u"new") {
            pads.RE_FILENEW();
        } else {
            host.drop({path});
        }
        QCOMPARE(pads.GETCHILDWINDOWS().size(), 10);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("Uyarı..."));
        QCOMPARE(messages.shown()[0].text, QStringLiteral("Dinamik hafızayı zorluyorsunuz..."));
        QCOMPARE(messages.shown()[0].icon(), unsigned(MB_ICONINFORMATION));
        // The refusal is an information message owned by the main window.
        QCOMPARE(messages.shown()[0].owner, &host.window);
        // The refused new document still used its number.
        if (route == u"new") {
            // Ten pads took Adsız1 to Adsız10, and the refused one took 11. After freeing a slot,
            // the next new document is therefore Adsız12.
            pads.GETCHILDWINDOWS()[0]->CLOSE();
            pads.RE_FILENEW();
            QCOMPARE(captions(pads).last(), QStringLiteral("Adsız12"));
        }
    }

    void failuresOfOpeningAreToldAndOpenNothing()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        FakeHost host;
        ReportPads pads(host);
        const QString small = file(QStringLiteral("kucuk.txt"), "k\xfc\xe7\xfck\r\n");
        const QString empty = file(QStringLiteral("BOS.TXT"), "");
        const QString other = file(QStringLiteral("RESIM.PNG"), "png");
        const QString rich = file(QStringLiteral("ZENGIN.RTF"), "{\\rtf1\\ansi\\ansicpg1254 \\b kal\\'fdn\\b0\\par}");

        struct Case
        {
            QString path;
            bool opens;
            QString caption;
            QString text;
        };
        // Each case gives a path, whether it should open, and the caption and text of the error
        // expected otherwise. The cases cover a plain text file, a rich-text file, a non-report
        // extension, an empty file and a missing file.
        const QList<Case> cases = {
            {small, true, {}, {}},
            {rich, true, {}, {}},
            {other, false, QStringLiteral("Hata..."), QStringLiteral("RESIM.PNG bir VEXO_Zud 2.6 rapor dosyası değil...")},
            {empty, false, QStringLiteral("Hata..."), QStringLiteral("BOS.TXT dosyası okunamıyor...")},
            {m_dir.filePath(QStringLiteral("YOK.TXT")), false, QStringLiteral("Hata..."),
             QStringLiteral("YOK.TXT dosyası okunamıyor...")},
        };
        for (const Case &c : cases) {
            messages.clear();
            const int before = int(pads.GETCHILDWINDOWS().size());
            // RE_DOOPENFILE returns whether a pad opened. The pad list and the canvas's
            // sub-windows both grow by exactly one on success and stay the same on failure.
            QCOMPARE(pads.RE_DOOPENFILE(c.path), c.opens);
            QCOMPARE(int(pads.GETCHILDWINDOWS().size()), before + (c.opens ? 1 : 0));
            QCOMPARE(host.area->subWindowList().size(), before + (c.opens ? 1 : 0));
            QCOMPARE(messages.shown().size(), c.opens ? 0 : 1);
            if (!c.opens) {
                QCOMPARE(messages.shown()[0].caption, c.caption);
                QCOMPARE(messages.shown()[0].text, c.text);
                QCOMPARE(messages.shown()[0].icon(), unsigned(MB_ICONSTOP));
            }
        }
        // Pads keep the order they were opened in. The rich-text file shows as its plain text.
        QCOMPARE(captions(pads), (QStringList{QStringLiteral("kucuk.txt"), QStringLiteral("ZENGIN.RTF")}));
        QCOMPARE(pads.GETCHILDWINDOWS()[0]->plainText(), QStringLiteral("küçük\n"));
        QCOMPARE(pads.GETCHILDWINDOWS()[1]->plainText(), QStringLiteral("kalın\n"));

        // The same name again through the open dialog, even from another folder.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("baska")));
        messages.clear();
        files.answer(file(QStringLiteral("baska/kucuk.txt"), "x"));
        // A file whose name matches an open pad is refused, even though it lives in another
        // folder.
        QVERIFY(!pads.RE_FILEOPEN());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text, QStringLiteral("Bu dosya şu anda açık..."));
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("Uyarı..."));
        QCOMPARE(files.captions().last(), QStringLiteral("Aç..."));
        // A cancelled dialog opens nothing and says nothing.
        messages.clear();
        // The dialog is asked again with no answer queued, and this counts as a cancel: no pad and
        // no message.
        QVERIFY(!pads.RE_FILEOPEN());
        QVERIFY(messages.shown().isEmpty());

        // A file that is not the last report becomes the last report with its own name.
        QCOMPARE(lastReport().CSONRAPOR(), small);
        QCOMPARE(lastReport().CSONRAPORMETNI(), QStringLiteral("küçük\r\n"));
        // Dropped files that do not exist are passed over.
        messages.clear();
        // The missing dropped file produces no message; only the file with the wrong extension is
        // reported.
        host.drop({m_dir.filePath(QStringLiteral("hic.TXT")), other});
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text, QStringLiteral("RESIM.PNG bir VEXO_Zud 2.6 rapor dosyası değil..."));
    }

    // A document read with each of its reads failing once (EIO), as a USB stick or a network share
    // refuses one read and answers the next: the pad shows the whole document, or none opens and the
    // message names the file and the cause. A part is never shown as the document.
    void aReadThatFailsOpensNoPartOfTheDocument()
    {
        ScriptedMessages messages;
        FakeHost host;
        ReportPads pads(host);
        QByteArray lines;
        // Numbered lines are appended until the content reaches 200000 bytes, so reading the
        // document takes more than two reads.
        for (int i = 0; lines.size() < 200000; ++i)
            lines += "Sat\xfdr " + QByteArray::number(i) + "\r\n";
        const QStringList paths = {file(QStringLiteral("BUYUK.TXT"), lines),
                                   file(QStringLiteral("BUYUK.RTF"), "{\\rtf1\\ansi\\ansicpg1254 " + lines + "\\par}")};
        for (const QString &path : paths) {
            bool opened = false;
            QString text;
            QStringList said;
            qsizetype shownPads = 0;
            // One attempt: it records the outcome, the messages, the text and the pad count. It
            // then closes every pad and flushes deferred deletes, so the next attempt starts with
            // no open pad of the same name.
            const auto open = [&] {
                messages.clear();
                opened = pads.RE_DOOPENFILE(path);
                said.clear();
                for (const MessageRequest &m : messages.shown())
                    said << m.text;
                text = opened ? pads.GETCHILDWINDOWS().last()->plainText() : QString();
                shownPads = pads.GETCHILDWINDOWS().size();
                for (PADWIN *pad : pads.GETCHILDWINDOWS())
                    QVERIFY(pad->CLOSE());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            };
            // Cleared so the open reads the file from disk instead of reusing a recorded text.
            lastReport().clear();
            // A run with no failure counts the reads the open makes; the empty lambda is the
            // set-up step.
            const qint64 reads = test::readsOf([] {}, open);
            QVERIFY2(opened, qPrintable(said.join(u'\n')));
            const QString whole = text;
            QVERIFY(whole.size() > 150000);
            QVERIFY(reads > 2);
            qint64 refusals = 0;
            // Reruns the attempt once per read, with that read failing. The set-up clears the last
            // report each time, so every rerun reads the file again. Each rerun must either show
            // the same text as the clean open or refuse with no pad.
            test::eachReadFailing(reads, [] { lastReport().clear(); }, open, [&](qint64 read) {
                const QByteArray trace = QByteArray::fromStdString(test::readTrace(read));
                if (opened) {
                    QVERIFY2(text == whole, trace.constData());
                    return;
                }
                ++refusals;
                // The refusal names the file, followed by the cause text that readFailureCause
                // gives for EIO.
                QVERIFY2(said == QStringList{QFileInfo(path).fileName() + QStringLiteral(" dosyası okunamıyor... : ")
                                             + readFailureCause(EIO)},
                         qPrintable(said.join(u'\n') + u' ' + QString::fromLatin1(trace)));
                QVERIFY2(shownPads == 0, trace.constData());
            });
            // At least one failing read must lead to a refusal; otherwise the retry of a failed
            // read is never tested.
            QVERIFY(refusals > 0);
        }
    }

    void closingTheLastPadBringsTheMainMenuBackAndNumbersFromOneAgain()
    {
        FakeHost host;
        ReportPads pads(host);
        pads.REPORTPAD();
        pads.RE_FILENEW();
        QCOMPARE(captions(pads), (QStringList{QStringLiteral("Adsız1"), QStringLiteral("Adsız2")}));
        for (PADWIN *pad : pads.GETCHILDWINDOWS())
            QVERIFY(pad->CLOSE());
        QVERIFY(pads.GETCHILDWINDOWS().isEmpty());
        QCOMPARE(host.shownMenu(), &host.main);
        // Closing both pads asked for the enable refresh only once across the two closes.
        QCOMPARE(host.enadisable, 1);
        QCOMPARE(pads.untitledCounter(), 0);
        // The pad menu is removed by deferred deletion, so it is null only after posted deletions
        // run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pads.padMenu());
        pads.REPORTPAD();
        QCOMPARE(captions(pads), QStringList{QStringLiteral("Adsız1")});
    }

    void closeAllStopsAtARefusalAndTheCallerDoesNotGoOn()
    {
        ScriptedMessages messages;
        FakeHost host;
        ReportPads pads(host);
        pads.REPORTPAD();
        pads.RE_FILENEW();
        pads.RE_FILENEW();
        QList<PADWIN *> open = pads.GETCHILDWINDOWS();
        // A pad whose caption is no document name is closed too.
        open[0]->setWindowTitle(QStringLiteral("DataWindow Caption"));
        // Typing marks the second pad as changed, so closing it asks whether to save.
        QTest::keyClicks(open[1]->ODCRICHEDIT(), QStringLiteral("changed"));
        // Cancel answers that question, which stops the close-all at the changed pad.
        messages.answer(MessageAnswer::Cancel);
        QVERIFY(!host.CLOSEWINDOWSEXIST());
        QVERIFY(pads.CLOSINGREFUSED());
        // The retitled pad closed before the refusal. The changed pad and the one after it both
        // remain, because the close-all does not go past a refusal.
        QCOMPARE(captions(pads), (QStringList{QStringLiteral("Adsız2"), QStringLiteral("Adsız3")}));
        QVERIFY(open[1]->isVisible());
        QCOMPARE(host.shownMenu(), pads.padMenu());

        // No discards the changes. CLOSINGCHILD2 then closes the two remaining pads and returns
        // the count it closed.
        messages.answer(MessageAnswer::No);
        QCOMPARE(pads.CLOSINGCHILD2(), 2);
        QVERIFY(!pads.CLOSINGREFUSED());
        QVERIFY(pads.GETCHILDWINDOWS().isEmpty());
        QCOMPARE(host.shownMenu(), &host.main);
        QVERIFY(host.CLOSEWINDOWSEXIST());
    }

    void savingFromThePadMenuTellsTheStatusBarAndPrinterSetUpIsShared()
    {
        ScriptedMessages messages;
        PrinterSetupScript printers;
        FakeHost host;
        ReportPads pads(host);
        const QString path = file(QStringLiteral("KAYIT.TXT"), "eski\r\n");
        QVERIFY(pads.RE_DOOPENFILE(path));
        // The keys land at the start of the text, before the existing line.
        QTest::keyClicks(pads.activePad()->ODCRICHEDIT(), QStringLiteral("yeni "));
        QVERIFY(pads.padMenu()->trigger(kPadSaveItem));
        QCOMPARE(host.status, QStringLiteral("Dosya başarıyla kaydedildi!"));
        QVERIFY(!pads.activePad()->LCHANGE());
        QFile saved(m_dir.filePath(QStringLiteral("KAYIT.TXT")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file keeps the CRLF line end of the original.
        QCOMPARE(saved.readAll(), QByteArray("yeni eski\r\n"));

        // This item reaches the printer set-up with the main window as owner and the shared pad
        // printer.
        QVERIFY(pads.padMenu()->trigger(29005));
        QCOMPARE(printers.owners, QList<QWidget *>{&host.window});
        QCOMPARE(printers.printers, QList<QPrinter *>{&padPrinter()});
        QCOMPARE(padPrinter().pageLayout().orientation(), QPageLayout::Landscape);
        // The shared printer outlives the test, so its orientation is put back.
        padPrinter().setPageOrientation(QPageLayout::Portrait);
    }

    void hepsiniKapatClosesEveryPad()
    {
        FakeHost host;
        ReportPads pads(host);
        pads.REPORTPAD();
        pads.RE_FILENEW();
        // The item closes both pads at once and brings the main menu back.
        QVERIFY(pads.padMenu()->trigger(28999));
        QVERIFY(pads.GETCHILDWINDOWS().isEmpty());
        QCOMPARE(host.shownMenu(), &host.main);
    }

    void padMenuCommandsReachTheCurrentPadTheListAndTheMainWindow()
    {
        FakeHost host;
        ReportPads pads(host);
        pads.REPORTPAD();
        PADWIN *pad = pads.activePad();
        QVERIFY(pad);
        BuiltMenu *menu = pads.padMenu();

        // Editing makes "&Kaydet" available; switching pads follows each pad's own state.
        QTest::keyClicks(pad->ODCRICHEDIT(), QStringLiteral("Satir bir"));
        QVERIFY(menu->isEnabled(kPadSaveItem));
        pads.RE_FILENEW();
        // The new pad has no changes, so the save item turns off. Making the first pad active
        // again turns it back on.
        QVERIFY(!menu->isEnabled(kPadSaveItem));
        host.area->setActiveSubWindow(host.area->subWindowList().first());
        QCOMPARE(pads.activePad(), pad);
        QVERIFY(menu->isEnabled(kPadSaveItem));

        // The alignment items go to the pad's menu-command handler.
        QVERIFY(menu->trigger(29012));
        // The item sets the pad's text to horizontal centre alignment.
        QCOMPARE(pad->ODCRICHEDIT()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // Keys of the pad menu: F3 opens the editor's help topic, Ctrl+X cuts in the pad.
        pad->ODCRICHEDIT()->setFocus();
        // F3 is routed through the shown pad menu and asks the host for the editor's help topic.
        QTest::keyClick(pad->ODCRICHEDIT(), Qt::Key_F3);
        QCOMPARE(host.help, QStringList{QStringLiteral("Rapor Editörü")});
        pad->ODCRICHEDIT()->selectAll();
        // With all text selected, Ctrl+X empties the pad and puts the text on the clipboard.
        QTest::keyClick(pad->ODCRICHEDIT(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(pad->plainText(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Satir bir"));
        // "&Yeni..." is the list's; "&Küçült" the main window's.
        QVERIFY(menu->trigger(28995));
        // The item added a pad, making three.
        QCOMPARE(pads.GETCHILDWINDOWS().size(), 3);
        QVERIFY(menu->trigger(29021));
        // The item runs through the host as a command, which the recorded command list shows.
        QVERIFY(host.commands.contains(QStringLiteral("WINDOWCASCADE")));
        // The context menu of the text reaches the same pad.
        pads.activePad()->setPlainText(QStringLiteral("metin"));
        QVERIFY(pads.activePad()->contextMenu()->trigger(29012));
        // Both context-menu items act on the active pad; the second leaves its text empty.
        QVERIFY(pads.activePad()->contextMenu()->trigger(29008));
        QCOMPARE(pads.activePad()->plainText(), QString());
    }
};

QTEST_MAIN(ReportPadsTest)
#include "tst_report_pads.moc"
