// The report pad window: documents in and out, saving, the save question, the typing limit, effects,
// margins, the font dialog and the ruler.
#include "pdf_test_support.h"

#include "controls/edit_subclasses.h"
#include "problem/app_globals.h"
#include "reports/last_report.h"
#include "reports/margin_dialog.h"
#include "reports/pad_document.h"
#include "reports/pad_font.h"
#include "reports/pad_print.h"
#include "reports/pad_rich_edit.h"
#include "reports/pad_rules.h"
#include "reports/pad_window.h"
#include "reports/rich_text_units.h"
#include "scripted_messages.h"
#include "resources/resource_library.h"
#include "source_tree.h"
#include "unrtf_html.h"
#include "file_bytes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QScrollBar>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;
using namespace vexo::test;

namespace {

// Answers the next modal dialog once it is up.
template <typename Dialog, typename Answer>
void whenDialogShows(Answer answer)
{
    // A zero timeout runs the answer from the event loop of the dialog's own exec. By then the
    // dialog is the active modal widget, and the code that opened it is still waiting.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // A failure here returns only from the timer lambda. The test then fails once the blocked
        // call returns.
        QVERIFY(dialog);
        answer(dialog);
    });
}

// While alive, this object stands in as the program's font dialog. It records the font the pad
// preset, and returns the chosen font and colour, or false as a Cancel when answer is cleared.
class FontScript : public FontDialogs
{
public:
    // Registration happens in the constructor, and the destructor takes it back. The script is
    // therefore active only in the scope of the test that makes it.
    FontScript() { setFontDialogs(this); }
    ~FontScript() override { setFontDialogs(nullptr); }
    bool chooseFont(QWidget *, QFont &font, QColor &colour) override
    {
        // The incoming font is kept even on Cancel, so a test can check what the pad offered the
        // dialog.
        presetFont = font;
        if (!answer)
            return false;
        font = chosen;
        colour = chosenColour;
        return true;
    }
    bool answer = true;
    QFont chosen;
    QColor chosenColour;
    QFont presetFont;
};

// The print dialog answered: Qt's PDF printer into a file, or Cancel.
class PrintScript : public PrintDialogs
{
public:
    PrintScript() { setPrintDialogs(this); }
    ~PrintScript() override { setPrintDialogs(nullptr); }
    // Each call is counted. An empty pdf path answers Cancel; otherwise the printer writes a PDF
    // file at that path.
    bool print(QWidget *, QPrinter &printer) override
    {
        ++asked;
        if (pdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
    // Page setup is always answered with Cancel.
    bool setup(QWidget *, QPrinter &) override { return false; }
    QString pdf;
    int asked = 0;
};

} // namespace

class PadWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    QString m_savedData;

private slots:
    void init()
    {
        m_savedData = appGlobals().CVERIDIZIN;
        appGlobals().CVERIDIZIN = m_data.path();
        // The last-report record is emptied, so that every check of it sees only what the current
        // test saved.
        lastReport().clear();
    }
    void cleanup() { appGlobals().CVERIDIZIN = m_savedData; }

    void reportsOpenedAndSavedUnchangedAreByteIdentical_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString golden = sourceTree() + QStringLiteral("/tests/solver/golden/");
        // The four detailed and one summary report are taken from the solver's golden outputs in
        // the source tree.
        for (const char *name : {"optimum_detay.TXT", "infeasible_detay.TXT", "ratios_groups_detay.TXT",
                                 "two_sided_detay.TXT", "ratios_groups_ozet.TXT"})
            QTest::newRow(name) << readBytes(golden + QLatin1String(name));
        // A paged report: form feeds in front of a page's first line and after a strip's last line,
        // blank lines of 100 blanks, Turkish letters and a no-break space.
        QByteArray paged;
        for (int page = 1; page <= 3; ++page) {
            // Each page starts with a form feed and a header line of non-ASCII bytes. The line
            // also holds the page number followed by 70 blanks.
            paged += QByteArray("\x0c") + QByteArray("\xdd\xfe\xe7i \xf0\xfd\xfc Sayfa  1.") + QByteArray::number(page)
                + QByteArray(70, ' ') + "\r\n";
            paged += QByteArray(100, ' ') + "\r\n";
            // The page's last line ends with CR LF and then a form feed, so the next page's
            // leading form feed follows it directly.
            paged += "a\xa0" "b\tc" + QByteArray(95, ' ') + "\r\n\x0c";
        }
        QTest::newRow("form feeds") << paged;
    }
    void reportsOpenedAndSavedUnchangedAreByteIdentical()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        // The document is read from a subfolder, so a file written back beside it would not match
        // the path checked below.
        const QString source = m_data.filePath(QStringLiteral("source/RAPOR.TXT"));
        QVERIFY(QDir().mkpath(m_data.filePath(QStringLiteral("source"))));
        QVERIFY(writeBytes(source, bytes));
        ScriptedMessages messages;
        PADWIN pad;
        QVERIFY(pad.loadFile(source));
        pad.setCFNAME(QStringLiteral("RAPOR.TXT"));
        // RTFSAVE writes under the pad's name into the data folder, here m_data/RAPOR.TXT.
        QVERIFY(pad.RTFSAVE());
        // Saved into the data folder, not back where the document came from.
        QCOMPARE(readBytes(m_data.filePath(QStringLiteral("RAPOR.TXT"))), bytes);
        QCOMPARE(lastReport().CSONRAPOR(), m_data.filePath(QStringLiteral("RAPOR.TXT")));
        // The recorded text is the pad text with each newline turned into CR LF.
        QCOMPARE(lastReport().CSONRAPORMETNI(), padTextFromBytes(bytes).replace(u'\n', QStringLiteral("\r\n")));
        QVERIFY(messages.shown().isEmpty());
    }

    void typingStopsAtTheLimitButAnOpenedDocumentStaysWhole()
    {
        PADWIN pad;
        pad.show();
        QVRICHEDIT *edit = pad.ODCRICHEDIT();
        // A limit of 20 keeps the numbers small. The default of 65536 is checked at the end.
        edit->setTextLimit(20);
        pad.setPlainText(QString(18, u'a'));
        edit->moveCursor(QTextCursor::End);
        // After 18 letters only two of the three typed ones fit, so the z is dropped.
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        QCOMPARE(pad.plainText(), QString(18, u'a') + QStringLiteral("xy"));
        // Return would add a paragraph break as a 21st character, so it is refused too.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->textLength(), 20);

        // A longer document opens whole and takes nothing more, not even a pasted text.
        pad.setPlainText(QString(30, u'b'));
        QCOMPARE(edit->textLength(), 30);
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, QStringLiteral("c"));
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        edit->paste();
        QCOMPARE(pad.plainText(), QString(30, u'b'));

        // Pasting cuts what does not fit; a selection being replaced makes room.
        pad.setPlainText(QString(16, u'd'));
        edit->moveCursor(QTextCursor::End);
        edit->paste();
        // Sixteen characters leave room for 4, so "pasted" becomes "past".
        QCOMPARE(pad.plainText(), QString(16, u'd') + QStringLiteral("past"));
        edit->selectAll();
        edit->paste();
        // With all 20 characters selected, the six pasted ones replace them and fit.
        QCOMPARE(pad.plainText(), QStringLiteral("pasted"));
        QCOMPARE(PADWIN().ODCRICHEDIT()->textLimit(), 65536);
    }

    void escAsksTheSaveQuestionAndCancelKeepsThePad()
    {
        ScriptedMessages messages;
        PADWIN pad;
        pad.setCFNAME(QStringLiteral("DENEME.TXT"));
        pad.show();
        QTest::keyClicks(pad.ODCRICHEDIT(), QStringLiteral("yeni"));
        QVERIFY(pad.LCHANGE());
        // The scripted answer applies to the next message box the pad shows.
        messages.answer(MessageAnswer::Cancel);
        QTest::keyClick(pad.ODCRICHEDIT(), Qt::Key_Escape);
        QVERIFY(pad.isVisible());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("Uyarı..."));
        QCOMPARE(messages.shown()[0].text,
                 QStringLiteral("DENEME.TXT dosyasındaki metin değişti.\n\nKaydetmek istiyor musunuz?"));
        // The question offers Yes, No and Cancel, with the question icon.
        QCOMPARE(messages.shown()[0].buttons(), unsigned(MB_YESNOCANCEL));
        QCOMPARE(messages.shown()[0].icon(), unsigned(MB_ICONQUESTION));

        // No closes without saving.
        QSignalSpy closed(&pad, &PADWIN::closed);
        messages.answer(MessageAnswer::No);
        QTest::keyClick(pad.ODCRICHEDIT(), Qt::Key_Escape);
        QVERIFY(!pad.isVisible());
        QCOMPARE(closed.size(), 1);
        // Answering No writes nothing into the data folder under the pad's name.
        QVERIFY(!QFileInfo::exists(m_data.filePath(QStringLiteral("DENEME.TXT"))));

        // An unchanged pad closes without a question.
        PADWIN quiet;
        quiet.show();
        messages.clear();
        // CLOSE returns true when the pad closes.
        QVERIFY(quiet.CLOSE());
        QVERIFY(messages.shown().isEmpty());
    }

    void yesWithACancelledOrFailedSaveKeepsThePadOpenAndChanged()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        PADWIN pad;
        // An untitled pad has no real file, so Yes leads to the save-as dialog.
        pad.setCFNAME(untitledName(1));
        pad.show();
        QTest::keyClicks(pad.ODCRICHEDIT(), QStringLiteral("metin"));
        messages.answer(MessageAnswer::Yes);
        // No file answer is scripted, so the scripted file dialog is cancelled and CLOSE returns
        // false.
        QVERIFY(!pad.CLOSE()); // the save dialog is cancelled: nothing scripted
        QVERIFY(pad.isVisible());
        QVERIFY(pad.LCHANGE());
        QCOMPARE(files.captions(), QStringList{QStringLiteral("Farklı Kaydet")});
        // The save-as dialog opens in the data folder, at the untitled name.
        QCOMPARE(files.lastInitialPath(), m_data.filePath(QStringLiteral("Adsız1")));
        QCOMPARE(files.lastFilters(), padSaveFilters());

        // A write that fails is told, and the text stays unsaved.
        pad.setCFNAME(QStringLiteral("KAYIT.TXT"));
        // This data folder path is taken by a plain file, so creating the folder fails and the
        // save with it.
        appGlobals().CVERIDIZIN = m_data.filePath(QStringLiteral("not-a-folder"));
        QVERIFY(writeBytes(appGlobals().CVERIDIZIN, "file in the way"));
        messages.clear();
        messages.answer(MessageAnswer::Yes);
        QVERIFY(!pad.CLOSE());
        QVERIFY(pad.isVisible());
        QVERIFY(pad.LCHANGE());
        // Two messages are shown: the save question first, then the error.
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown()[1].caption, QStringLiteral("Hata..."));
        QCOMPARE(messages.shown()[1].text,
                 QStringLiteral("Rapor dosyası oluşturma başarısız!\r\n\r\n%1 klasörü oluşturulamadı: bu adda bir dosya "
                                "var (File exists).")
                     .arg(appGlobals().CVERIDIZIN));
        QVERIFY(lastReport().CSONRAPOR().isEmpty());
    }

    // A document the user protected is never replaced, whoever runs the program: plain or rich, by
    // "Kaydet" or "Farklı Kaydet", the save is refused with words and the pad keeps its changes. So is
    // a document behind another user's link in a folder everybody may write (the sticky bit set).
    void aProtectedDocumentIsRefusedWithWordsAndKeepsItsChanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("foreignLink");
        QTest::addColumn<bool>("saveAs");
        for (const bool saveAs : {false, true}) {
            const char *how = saveAs ? "Farklı Kaydet" : "Kaydet";
            QTest::addRow("%s, read-only text", how) << QStringLiteral("KORUNAN.TXT") << false << saveAs;
            QTest::addRow("%s, read-only rich text", how) << QStringLiteral("KORUNAN.RTF") << false << saveAs;
            QTest::addRow("%s, another user's link", how) << QStringLiteral("BAGLANTI.TXT") << true << saveAs;
        }
    }
    void aProtectedDocumentIsRefusedWithWordsAndKeepsItsChanges()
    {
        QFETCH(QString, name);
        QFETCH(bool, foreignLink);
        QFETCH(bool, saveAs);
        // lchown to another user's id needs the superuser, so this row is skipped for anyone else.
        if (foreignLink && ::geteuid() != 0)
            QSKIP("another user's link needs the superuser to make it");
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        const QByteArray old = "korunan belge\r\n";
        const QString path = m_data.filePath(name);
        QTemporaryDir elsewhere;
        QString file = path;
        if (foreignLink) {
            file = elsewhere.filePath(QStringLiteral("KURBAN.TXT"));
            QVERIFY(writeBytes(file, old));
            // Mode 01777 makes the data folder writable by all, with the sticky bit set. That is
            // the folder kind the refusal is about.
            QCOMPARE(::chmod(QFile::encodeName(m_data.path()).constData(), 01777), 0);
            QCOMPARE(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(path).constData()), 0);
            // The link, not its target, is given owner 4242.
            QCOMPARE(::lchown(QFile::encodeName(path).constData(), 4242, 4242), 0);
        } else {
            QVERIFY(writeBytes(file, old));
            // Dropping every write bit protects the plain file.
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        PADWIN pad;
        pad.setCFNAME(name);
        pad.setPlainText(QStringLiteral("yeni metin\n"));
        pad.LCHANGE(true);
        if (saveAs) {
            files.answer(path);
            // Save-as onto an existing name first asks to overwrite, and Yes goes on to the
            // refusal.
            messages.answer(MessageAnswer::Yes); // the overwrite question
            QVERIFY(!pad.RTFSAVEAS());
        } else {
            QVERIFY(!pad.RTFSAVE());
        }
        QVERIFY(pad.LCHANGE());
        // Whether by link or directly, the protected file still holds its old bytes.
        QCOMPARE(readBytes(file), old);
        QVERIFY(!messages.shown().isEmpty());
        const MessageRequest &told = messages.shown().last();
        QCOMPARE(told.caption, QStringLiteral("Hata..."));
        // The error text has to name the link owner's id, or the file name with the reason it is
        // protected.
        const QString why = foreignLink ? QStringLiteral("başka bir kullanıcının (4242) bağlantısı")
                                        : name + QStringLiteral(" dosyası korunuyor (dosyanın yazma izni kapalı); üzerine yazılmadı.");
        QVERIFY2(told.text.startsWith(QStringLiteral("Rapor dosyası oluşturma başarısız!\r\n\r\n")), qPrintable(told.text));
        QVERIFY2(told.text.contains(why), qPrintable(told.text));
        QVERIFY(lastReport().CSONRAPOR().isEmpty());
        if (foreignLink) {
            QVERIFY(QFileInfo(path).isSymLink());
            // The folder's mode is restored, and the link is removed while the file behind it
            // stays.
            QCOMPARE(::chmod(QFile::encodeName(m_data.path()).constData(), 0700), 0);
            QVERIFY(QFile::remove(path));
        } else {
            // Write permission is given back so that the test can delete the file.
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QVERIFY(QFile::remove(file));
        }
    }

    // "Farklı Kaydet" with a name that differs from an existing document's only in letter case (the
    // Turkish letters included) asks about that document and writes nothing beside it: No leaves it as
    // it was, Yes replaces it under its own name.
    void saveAsANameDifferingOnlyInCaseIsThatDocument_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::newRow("small letters") << QStringLiteral("rapor.txt") << QStringLiteral("RAPOR.TXT");
        QTest::newRow("no extension typed") << QStringLiteral("Rapor.TXT") << QStringLiteral("rapor");
        QTest::newRow("dotted capital") << QStringLiteral("bilgi.txt") << QStringLiteral("BİLGİ.TXT");
        QTest::newRow("dotless small") << QStringLiteral("KILIÇ.TXT") << QStringLiteral("kılıç");
        QTest::newRow("rich text") << QStringLiteral("şema.rtf") << QStringLiteral("ŞEMA.RTF");
    }
    void saveAsANameDifferingOnlyInCaseIsThatDocument()
    {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        QTemporaryDir folder;
        const QString path = folder.filePath(existing);
        QVERIFY(writeBytes(path, "eski"));
        PADWIN pad;
        pad.setCFNAME(untitledName(1));
        pad.setPlainText(QStringLiteral("yeni\n"));
        pad.LCHANGE(true);
        // A listing of the folder before any save shows that neither answer adds a file next to
        // the existing one.
        const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        messages.answer(MessageAnswer::No);
        files.answer(folder.filePath(typed));
        QVERIFY(!pad.RTFSAVEAS());
        // The question names the document as it is spelled on disk, not the typed name.
        QCOMPARE(messages.shown().last().text, existing + QStringLiteral(" dosyası mevcut!\n\nÜzerine yazılsın mı?"));
        QCOMPARE(readBytes(path), QByteArray("eski"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        messages.answer(MessageAnswer::Yes);
        files.answer(folder.filePath(typed));
        QVERIFY(pad.RTFSAVEAS());
        QVERIFY(readBytes(path) != QByteArray("eski"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // After Yes the pad takes on the existing document's spelling of the name.
        QCOMPARE(pad.CFNAME(), existing);
        QVERIFY(QFile::remove(path));
    }

    // A name longer than the file system takes is told as too long; nothing is written.
    void saveAsANameTooLongIsToldAsSuch()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        QTemporaryDir folder;
        PADWIN pad;
        pad.setCFNAME(untitledName(1));
        pad.setPlainText(QStringLiteral("metin\n"));
        pad.LCHANGE(true);
        // Each Ş is two bytes in UTF-8.
        files.answer(folder.filePath(QString(120, u'Ş'))); // 240 bytes, 244 with ".TXT"
        QVERIFY(!pad.RTFSAVEAS());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text, QString(120, u'Ş') + QStringLiteral(".TXT dosyası oluşturulamadı... : dosya adı "
                                                                               "çok uzun: 244 bayt; bu klasörde bir dosya "
                                                                               "adı en çok 238 bayt olabilir"));
        QVERIFY(pad.LCHANGE());
        QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // The longest name that fits is written.
        files.answer(folder.filePath(QString(117, u'Ş'))); // 234 bytes, 238 with ".TXT"
        QVERIFY(pad.RTFSAVEAS());
        QVERIFY(QFileInfo::exists(folder.filePath(QString(117, u'Ş') + QStringLiteral(".TXT"))));
    }

    void saveAsCompletesTheNameAsksBeforeOverwritingAndWritesRichTextForRtfInAnyCase()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        PADWIN pad;
        pad.setCFNAME(untitledName(2));
        pad.setPlainText(QStringLiteral("Şekerli içerik\n"));
        // Each status message the pad emits is recorded here. It is checked after the rich-text
        // saves and after the plain-text overwrite.
        QSignalSpy status(&pad, &PADWIN::statusMessage);

        // A name without an extension takes the chosen filter's: rich text.
        files.answer(m_data.filePath(QStringLiteral("zengin")));
        // Filter 2 is the rich-text filter, so its extension .RTF is added to the bare name.
        files.answerFilter(2);
        QVERIFY(pad.RTFSAVEAS());
        QVERIFY(readBytes(m_data.filePath(QStringLiteral("zengin.RTF"))).startsWith("{\\rtf1"));
        QCOMPARE(pad.CFNAME(), QStringLiteral("zengin.RTF"));
        QCOMPARE(pad.windowTitle(), QStringLiteral("zengin.RTF"));
        // The rich-text save emitted no status message.
        QVERIFY(status.isEmpty());

        // Small letters select rich text too.
        files.answer(m_data.filePath(QStringLiteral("kucuk.rtf")));
        QVERIFY(pad.RTFSAVEAS());
        QVERIFY(readBytes(m_data.filePath(QStringLiteral("kucuk.rtf"))).startsWith("{\\rtf1"));

        // An existing file: No keeps it, the name and the change flag.
        const QString existing = m_data.filePath(QStringLiteral("VAR.TXT"));
        QVERIFY(writeBytes(existing, "eski"));
        pad.LCHANGE(true);
        messages.answer(MessageAnswer::No);
        files.answer(existing);
        QVERIFY(!pad.RTFSAVEAS());
        QCOMPARE(readBytes(existing), QByteArray("eski"));
        // After No, the pad keeps the name of its last successful save.
        QCOMPARE(pad.CFNAME(), QStringLiteral("kucuk.rtf"));
        QVERIFY(pad.LCHANGE());
        QCOMPARE(messages.shown().last().text, QStringLiteral("VAR.TXT dosyası mevcut!\n\nÜzerine yazılsın mı?"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("Uyarı..."));
        QCOMPARE(messages.shown().last().buttons(), unsigned(MB_YESNO));

        // Yes overwrites, as plain text in the Turkish code page with CR LF.
        messages.answer(MessageAnswer::Yes);
        files.answer(existing);
        QVERIFY(pad.RTFSAVEAS());
        // The expected bytes are the code-page encoding of the pad text, with CR LF at the line's
        // end.
        QCOMPARE(readBytes(existing), QByteArray("\xde" "ekerli i\xe7" "erik\r\n"));
        QVERIFY(!pad.LCHANGE());
        QCOMPARE(pad.CFNAME(), QStringLiteral("VAR.TXT"));
        // Only this plain-text save emitted a status message, none of the rich-text saves before
        // it.
        QCOMPARE(status.size(), 1);
        QCOMPARE(status[0][0].toString(), QStringLiteral("Dosya başarıyla kaydedildi!"));
        QCOMPARE(lastReport().CSONRAPOR(), existing);
        QCOMPARE(lastReport().CSONRAPORMETNI(), QStringLiteral("Şekerli içerik\r\n"));

        // RTFSAVE of a pad whose name ends in .rtf writes rich text into the data folder.
        pad.setCFNAME(QStringLiteral("sonra.rtf"));
        QVERIFY(pad.RTFSAVE());
        QVERIFY(readBytes(m_data.filePath(QStringLiteral("sonra.rtf"))).startsWith("{\\rtf1"));
        // The rich-text save leaves the last-report record at the plain-text file saved before.
        QCOMPARE(lastReport().CSONRAPOR(), existing);
    }

    void setBoldTogglesUniformSelectionsAndTheWordAtTheCaret_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Positions 0 to 15 of "alpha beta gamma" are: alpha 0–4, blank 5, beta 6–9, blank 10,
        // gamma 11–15.
        QTest::addColumn<QString>("boldAfter"); // one letter per character: B bold, - not
        // "alpha beta gamma" with "beta" bold.
        QTest::newRow("bold throughout loses bold") << 6 << 10 << QStringLiteral("----------------");
        QTest::newRow("not bold gains bold") << 0 << 5 << QStringLiteral("BBBBB-BBBB------");
        // The selection 3 to 8 covers plain and bold characters, so SETBOLD leaves all of them as
        // they were.
        QTest::newRow("mixed stays as it is") << 3 << 8 << QStringLiteral("------BBBB------");
        // Caret 13 is inside "gamma", so characters 11–15 become bold.
        QTest::newRow("caret in a plain word") << 13 << 13 << QStringLiteral("------BBBB-BBBBB");
        QTest::newRow("caret in a bold word") << 8 << 8 << QStringLiteral("----------------");
    }
    void setBoldTogglesUniformSelectionsAndTheWordAtTheCaret()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, boldAfter);
        PADWIN pad;
        QVRICHEDIT *edit = pad.ODCRICHEDIT();
        pad.setPlainText(QStringLiteral("alpha beta gamma"));
        QTextCursor c(edit->document());
        // This makes "beta" bold before the selection under test is set.
        c.setPosition(6);
        c.setPosition(10, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);

        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
        edit->SETBOLD();
        QString after;
        for (int i = 0; i < 16; ++i) {
            QTextCursor probe(edit->document());
            // A cursor's char format is that of the character before it, so position i+1 reads
            // character i.
            probe.setPosition(i + 1);
            after += probe.charFormat().fontWeight() >= QFont::Bold ? u'B' : u'-';
        }
        QCOMPARE(after, boldAfter);
    }

    void italicAndUnderlineToggleTheirOwnEffect()
    {
        PADWIN pad;
        QVRICHEDIT *edit = pad.ODCRICHEDIT();
        pad.setPlainText(QStringLiteral("abc"));
        edit->selectAll();
        // Both effects go to the whole selection.
        edit->SETITALIC();
        edit->SETUNDERLINE();
        QTextCursor probe(edit->document());
        probe.setPosition(2);
        QVERIFY(probe.charFormat().fontItalic());
        QVERIFY(probe.charFormat().fontUnderline());
        // Setting italic and underline must leave the weight untouched.
        QVERIFY(probe.charFormat().fontWeight() < QFont::Bold);
        // A second SETUNDERLINE removes the underline and keeps the italic.
        edit->SETUNDERLINE();
        probe.setPosition(2);
        QVERIFY(!probe.charFormat().fontUnderline());
        QVERIFY(probe.charFormat().fontItalic());
    }

    void marginDialogStoresTwipsAndIndentsTheParagraph_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("storedLeft");
        QTest::addColumn<int>("storedRight");
        QTest::addColumn<int>("indentLeft");
        QTest::addColumn<int>("indentRight");
        // The fields hold inches, stored at 1440 twips each: 7 gives 10080. The right indent is
        // 14400 minus the stored right margin, so 14400 − 10080 = 4320.
        QTest::newRow("1 and 7") << QStringLiteral("1") << QStringLiteral("7") << 1440 << 10080 << 1440 << 4320;
        // Here 2 inches store 2880 and 6 store 8640. The right indent is 14400 − 8640 = 5760
        // twips.
        QTest::newRow("2 and 6") << QStringLiteral("2") << QStringLiteral("6") << 2880 << 8640 << 2880 << 5760;
    }
    void marginDialogStoresTwipsAndIndentsTheParagraph()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        PADWIN pad;
        pad.setPlainText(QStringLiteral("bir\niki"));
        // The caret is put in the first paragraph, so only that paragraph is indented.
        pad.ODCRICHEDIT()->moveCursor(QTextCursor::Start);
        whenDialogShows<MARGINDIALOG>([&](MARGINDIALOG *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Sayfa Marjı"));
            // The dialog opens with 0 and 7 in its fields.
            QCOMPARE(d->DCSLELM()->text(), QStringLiteral("0"));
            QCOMPARE(d->DCSLERM()->text(), QStringLiteral("7"));
            QCOMPARE(d->okButton()->toolTip(), QStringLiteral("Tamam"));
            QCOMPARE(d->cancelButton()->toolTip(), QStringLiteral("İptal"));
            d->DCSLELM()->setText(left);
            d->DCSLERM()->setText(right);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        // SETMARGINS blocks in the dialog until the timer's answer presses OK.
        pad.SETMARGINS();
        QFETCH(int, storedLeft);
        QFETCH(int, storedRight);
        QFETCH(int, indentLeft);
        QFETCH(int, indentRight);
        QCOMPARE(pad.NLEFTMARGIN, storedLeft);
        QCOMPARE(pad.NRIGHTMARGIN, storedRight);
        const QTextBlockFormat first = pad.ODCRICHEDIT()->document()->firstBlock().blockFormat();
        // The block format holds pixels, which are turned back into twips for the comparison.
        QCOMPARE(pixelsToTwips(first.leftMargin()), indentLeft);
        QCOMPARE(pixelsToTwips(first.rightMargin()), indentRight);
        // Only the paragraph of the insertion point.
        QCOMPARE(pad.ODCRICHEDIT()->document()->lastBlock().blockFormat().leftMargin(), 0.0);
    }

    void cancelledMarginDialogChangesNothing()
    {
        PADWIN pad;
        pad.setPlainText(QStringLiteral("bir"));
        whenDialogShows<MARGINDIALOG>([](MARGINDIALOG *d) {
            d->DCSLELM()->setText(QStringLiteral("3"));
            // Escape closes the dialog like Cancel, so the 3 typed before it is dropped.
            QTest::keyClick(d->DCSLELM(), Qt::Key_Escape);
        });
        pad.SETMARGINS();
        QCOMPARE(pad.NLEFTMARGIN, 0);
        // These are the margins a new pad starts with: 0 on the left and 14400 twips on the right.
        QCOMPARE(pad.NRIGHTMARGIN, 14400);
        QCOMPARE(pad.ODCRICHEDIT()->document()->firstBlock().blockFormat().leftMargin(), 0.0);
    }

    void marginThatIsNoNumberIsRefusedAndTheDialogStays_data()
    {
        QTest::addColumn<bool>("leftField");
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters on the left") << true << QStringLiteral("abc");
        QTest::newRow("empty left") << true << QString();
        QTest::newRow("negative left") << true << QStringLiteral("-2");
        // A number with two decimal points is refused like letters.
        QTest::newRow("two points on the right") << false << QStringLiteral("1.2.3");
        QTest::newRow("letters on the right") << false << QStringLiteral("7x");
    }
    void marginThatIsNoNumberIsRefusedAndTheDialogStays()
    {
        QFETCH(bool, leftField);
        QFETCH(QString, typed);
        ScriptedMessages messages;
        PADWIN pad;
        pad.setPlainText(QStringLiteral("bir"));
        bool stayed = false;
        QString kept;
        whenDialogShows<MARGINDIALOG>([&](MARGINDIALOG *d) {
            QLineEdit *field = leftField ? d->DCSLELM() : d->DCSLERM();
            // The other field gets a valid value, so the refusal can only come from the field
            // under test.
            d->DCSLELM()->setText(QStringLiteral("2"));
            field->setText(typed);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
            stayed = d->isVisible();
            // A refused field goes back to the value the dialog opened with.
            kept = field->text();
            // PBCANCEL closes the dialog, so SETMARGINS can return.
            d->PBCANCEL();
        });
        pad.SETMARGINS();
        QVERIFY(stayed);
        QCOMPARE(kept, leftField ? QStringLiteral("0") : QStringLiteral("7"));
        // Exactly one warning tone is logged, and no message box.
        QCOMPARE(messages.toneLog().size(), 1);
        // Nothing reached the pad.
        QCOMPARE(pad.NLEFTMARGIN, 0);
        QCOMPARE(pad.NRIGHTMARGIN, 14400);
        QCOMPARE(pad.ODCRICHEDIT()->document()->firstBlock().blockFormat().leftMargin(), 0.0);
    }

    // Typed lines, all centred and given margins, the last in a font of its own: saved as rich text,
    // closed and opened again, every line comes back as it was, and saving again writes the same file.
    void centredLinesWithMarginsComeBackAfterASaveAndAReopen()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        FontScript fonts;
        const QString first = m_data.filePath(QStringLiteral("ORTALI.RTF"));
        {
            PADWIN pad;
            QVRICHEDIT *edit = pad.ODCRICHEDIT();
            QTest::keyClicks(edit, "Satir bir");
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, "Satir iki");
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, "Satir uc");
            // Shift+Home selects only the third line, so only that line gets the chosen font.
            QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
            fonts.chosen = QFont(QStringLiteral("Liberation Serif"), 15);
            fonts.chosenColour = QColor(0, 128, 0);
            pad.SETFONT();
            // Selecting everything first makes centring and the margins reach all three
            // paragraphs.
            pad.SELECTALL();
            QVERIFY(pad.runCommand(QStringLiteral("YAZıM_DÜZENLE_ORTA")));
            whenDialogShows<MARGINDIALOG>([](MARGINDIALOG *d) {
                d->DCSLELM()->setText(QStringLiteral("1"));
                // The fields give 1440 twips on the left and 14400 − 8640 = 5760 twips of right
                // indent.
                d->DCSLERM()->setText(QStringLiteral("6"));
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
            });
            pad.SETMARGINS();
            files.answer(first);
            QVERIFY(pad.RTFSAVEAS());
        }

        PADWIN reopened;
        QVERIFY(reopened.loadFile(first));
        const QTextDocument *doc = reopened.ODCRICHEDIT()->document();
        QCOMPARE(doc->blockCount(), 3);
        const QStringList lines = {QStringLiteral("Satir bir"), QStringLiteral("Satir iki"), QStringLiteral("Satir uc")};
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QString line = lines.at(block.blockNumber());
            QCOMPARE(block.text(), line);
            QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QCOMPARE(pixelsToTwips(block.blockFormat().leftMargin()), 1440);
            QCOMPARE(pixelsToTwips(block.blockFormat().rightMargin()), 5760);
        }
        const QTextCharFormat last = doc->lastBlock().begin().fragment().charFormat();
        QCOMPARE(last.fontFamilies().toStringList(), QStringList{QStringLiteral("Liberation Serif")});
        QCOMPARE(last.fontPointSize(), 15.0);
        QCOMPARE(last.foreground().color(), QColor(0, 128, 0));

        const QString again = m_data.filePath(QStringLiteral("YENIDEN.RTF"));
        files.answer(again);
        QVERIFY(reopened.RTFSAVEAS());
        // Saving the reopened document has to give the same bytes as the first save.
        QCOMPARE(readBytes(again), readBytes(first));
        QString failure;
        // An outside RTF reader parses the saved file into runs, and these are compared with the
        // lines.
        const QList<UnrtfRun> seen = unrtfRunsOfFile(again, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(seen.size(), 3);
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].text, lines.at(i));
            QCOMPARE(seen[i].alignment, QStringLiteral("center"));
        }
        QCOMPARE(seen[2].face, QStringLiteral("Liberation Serif"));
        QCOMPARE(seen[2].points, 15);
        QVERIFY(messages.shown().isEmpty());
    }

    // A font and a style of its family (DejaVu Serif in its style Condensed) chosen in the pad's own
    // dialog for the whole text: every paragraph is in it for another reader too, it comes back in it
    // after a reopen, and the reopened document saves to the same bytes.
    void aFontStyleChosenForTheWholeTextIsKeptEverywhere()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        const QStringList lines = {QStringLiteral("Birinci satır"), QString(), QStringLiteral("İkinci satır"),
                                   QStringLiteral("Üçüncü satır")};
        const QString first = m_data.filePath(QStringLiteral("DAR.RTF"));
        {
            PADWIN pad;
            pad.setPlainText(lines.join(u'\n'));
            whenDialogShows<PadFontDialog>([](PadFontDialog *d) {
                // The real dialog is used. Button 0 is its OK.
                d->fontChooser()->setCurrentFont(QFontDatabase::font(QStringLiteral("DejaVu Serif"), QStringLiteral("Condensed"), 13));
                d->buttons()->buttons().value(0)->click();
            });
            // With no selection, the chosen font goes to the whole text.
            pad.SETFONT();
            files.answer(first);
            QVERIFY(pad.RTFSAVEAS());
        }
        // The condensed face itself, by whichever name the font database gives it.
        const auto condensed = [](const QTextCharFormat &format, const QTextDocument *doc) {
            // The face actually drawn comes from resolving the char format against the document's
            // default font.
            const QFontInfo drawn(format.font().resolve(doc->defaultFont()));
            return drawn.family().startsWith(QStringLiteral("DejaVu Serif")) && drawn.styleName().contains(QStringLiteral("Condensed"))
                && qRound(drawn.pointSizeF()) == 13;
        };
        PADWIN reopened;
        QVERIFY(reopened.loadFile(first));
        const QTextDocument *doc = reopened.ODCRICHEDIT()->document();
        QCOMPARE(doc->blockCount(), 4);
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.text(), lines.at(block.blockNumber()));
            // The empty second paragraph has no fragment, so its block char format is checked
            // instead.
            const QTextCharFormat format = block.length() > 1 ? block.begin().fragment().charFormat() : block.charFormat();
            QVERIFY2(condensed(format, doc), qPrintable(QFontInfo(format.font()).family() + u' ' + QFontInfo(format.font()).styleName()));
        }

        const QString again = m_data.filePath(QStringLiteral("DAR2.RTF"));
        files.answer(again);
        QVERIFY(reopened.RTFSAVEAS());
        QCOMPARE(readBytes(again).toStdString(), readBytes(first).toStdString());
        for (const QString &path : {first, again}) {
            QString failure;
            const QList<UnrtfRun> seen = unrtfRunsOfFile(path, &failure);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            // The four paragraphs give three runs, because the empty paragraph adds no text run.
            QCOMPARE(seen.size(), 3);
            for (const UnrtfRun &run : seen) {
                // The outside reader sees the style in the face name.
                QCOMPARE(run.face, QStringLiteral("DejaVu Serif Condensed"));
                QCOMPARE(run.points, 13);
            }
        }
        QVERIFY(messages.shown().isEmpty());
    }

    // Another style of the family the dialog opened with is a change too.
    void fontDialogHandsBackAStyleOfTheSameFamily()
    {
        PadFontDialog dialog(nullptr, QFontDatabase::font(QStringLiteral("DejaVu Serif"), QStringLiteral("Book"), 13), Qt::black);
        // The style the dialog opened with is the one it hands back first.
        QCOMPARE(dialog.chosenFont().styleName(), QStringLiteral("Book"));
        dialog.fontChooser()->setCurrentFont(QFontDatabase::font(QStringLiteral("DejaVu Serif"), QStringLiteral("Condensed"), 13));
        const QFont chosen = dialog.chosenFont();
        QCOMPARE(chosen.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(chosen.styleName(), QStringLiteral("Condensed"));
        QCOMPARE(QFontInfo(chosen).styleName(), QStringLiteral("Condensed"));
    }

    void alignmentItemsReachThePadThroughItsMenuCommands()
    {
        PADWIN pad;
        pad.setPlainText(QStringLiteral("satır"));
        QVERIFY(pad.runCommand(QStringLiteral("YAZıM_DÜZENLE_ORTA")));
        QCOMPARE(pad.ODCRICHEDIT()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(pad.runCommand(QStringLiteral("YAZıM_DÜZENLE_SAĞ")));
        QCOMPARE(pad.ODCRICHEDIT()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(pad.runCommand(QStringLiteral("YAZıM_DÜZENLE_SOL")));
        QCOMPARE(pad.ODCRICHEDIT()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // Neither a menu name without its alignment nor a command the pad does not own is run, and
        // both return false.
        QVERIFY(!pad.runCommand(QStringLiteral("YAZıM_DÜZENLE")));
        QVERIFY(!pad.runCommand(QStringLiteral("RE_FILENEW")));
    }

    void fontDialogIsPresetAndItsChoiceGoesToSelectionOrWholeText()
    {
        FontScript fonts;
        PADWIN pad;
        pad.setPlainText(QStringLiteral("bir iki"));
        fonts.chosen = QFont(QStringLiteral("Liberation Serif"), 15);
        fonts.chosenColour = QColor(0, 0, 200);
        pad.SETFONT();
        // The dialog starts from the font the pad shows: Courier New as Qt found it, 14 pixels.
        const QFont padFont = CREATEFONT(14, 14).controlFont();
        QCOMPARE(fonts.presetFont.family(), QFontInfo(padFont).family());
        QCOMPARE(fonts.presetFont.pixelSize(), 14);
        // Position 1 is inside "bir" and 7 is at the end of "iki", so both words got the font.
        for (int pos : {1, 7}) {
            QTextCursor probe(pad.ODCRICHEDIT()->document());
            probe.setPosition(pos);
            QCOMPARE(probe.charFormat().font().family(), QStringLiteral("Liberation Serif"));
            QCOMPARE(probe.charFormat().foreground().color(), QColor(0, 0, 200));
        }
        QTextCursor c(pad.ODCRICHEDIT()->document());
        // The selection 4–7 is "iki", which alone gets the second font.
        c.setPosition(4);
        c.setPosition(7, QTextCursor::KeepAnchor);
        pad.ODCRICHEDIT()->setTextCursor(c);
        fonts.chosen = QFont(QStringLiteral("Liberation Sans"), 9);
        pad.SETFONT();
        QTextCursor probe(pad.ODCRICHEDIT()->document());
        probe.setPosition(2);
        QCOMPARE(probe.charFormat().font().family(), QStringLiteral("Liberation Serif"));
        probe.setPosition(6);
        QCOMPARE(probe.charFormat().font().family(), QStringLiteral("Liberation Sans"));

        // With answer false, the dialog's Cancel leaves the selected text's font as it was.
        fonts.answer = false;
        pad.ODCRICHEDIT()->selectAll();
        pad.SETFONT();
        probe.setPosition(6);
        QCOMPARE(probe.charFormat().font().family(), QStringLiteral("Liberation Sans"));
    }

    // The real dialog: it shows the face the text is drawn in and the text colour, and "Tamam" without
    // a change leaves the report as it was, fixed pitch and all.
    void fontDialogShowsThePadsFontAndAnUnchangedOneChangesNothing()
    {
        PADWIN pad;
        pad.setPlainText(QStringLiteral("Hammadde        Miktar\nMISIR             12.5"));
        const QFont padFont = CREATEFONT(14, 14).controlFont();
        const QString face = QFontInfo(padFont).family();
        QVERIFY(QFontInfo(padFont).fixedPitch());
        // The document's HTML is taken before the dialog, so the comparison after OK catches any
        // change in formatting.
        const QString before = pad.ODCRICHEDIT()->document()->toHtml();
        QString shownFamily;
        bool shownFixed = false;
        QString shownColour;
        whenDialogShows<PadFontDialog>([&](PadFontDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Yazı Tipi"));
            shownFamily = d->fontChooser()->currentFont().family();
            shownFixed = QFontInfo(d->fontChooser()->currentFont()).fixedPitch();
            shownColour = d->colourChoice()->currentText();
            // The colour list holds sixteen colours.
            QCOMPARE(d->colourChoice()->count(), 16);
            QPushButton *ok = qobject_cast<QPushButton *>(d->buttons()->buttons().value(0));
            QVERIFY(ok);
            QCOMPARE(ok->text(), QStringLiteral("Tamam"));
            ok->click();
        });
        pad.SETFONT();
        QCOMPARE(shownFamily, face);
        QVERIFY(shownFixed);
        QCOMPARE(shownColour, QStringLiteral("Siyah"));
        QCOMPARE(pad.ODCRICHEDIT()->document()->toHtml(), before);
        // These positions fall in the first line, in the second line and near the text's end.
        for (int pos : {1, 20, 30}) {
            QTextCursor probe(pad.ODCRICHEDIT()->document());
            probe.setPosition(pos);
            const QFontInfo drawn(probe.charFormat().font().resolve(pad.ODCRICHEDIT()->document()->defaultFont()));
            QCOMPARE(drawn.family(), face);
            QVERIFY(drawn.fixedPitch());
            QCOMPARE(drawn.pixelSize(), 14);
        }
    }

    // The colour chosen beside the font goes to the selection with it; the rest keeps its colour.
    void fontDialogColourGoesToTheSelection()
    {
        PADWIN pad;
        pad.setPlainText(QStringLiteral("bir iki"));
        QTextCursor c(pad.ODCRICHEDIT()->document());
        c.setPosition(4);
        c.setPosition(7, QTextCursor::KeepAnchor);
        pad.ODCRICHEDIT()->setTextCursor(c);
        whenDialogShows<PadFontDialog>([](PadFontDialog *d) {
            // The colour is found by its shown name, so a change in the list's order does not
            // matter.
            const int red = d->colourChoice()->findText(QStringLiteral("Kırmızı"));
            QVERIFY(red >= 0);
            d->colourChoice()->setCurrentIndex(red);
            d->buttons()->buttons().value(0)->click();
        });
        pad.SETFONT();
        QTextCursor probe(pad.ODCRICHEDIT()->document());
        probe.setPosition(6);
        QCOMPARE(probe.charFormat().foreground().color(), QColor(255, 0, 0));
        // Only the colour changes; the font stays the pad's own.
        QCOMPARE(QFontInfo(probe.charFormat().font()).family(), QFontInfo(CREATEFONT(14, 14).controlFont()).family());
        probe.setPosition(2);
        QVERIFY(probe.charFormat().foreground().color() != QColor(255, 0, 0));

        // Cancel changes nothing.
        pad.ODCRICHEDIT()->selectAll();
        whenDialogShows<PadFontDialog>([](PadFontDialog *d) {
            d->colourChoice()->setCurrentIndex(d->colourChoice()->findText(QStringLiteral("Mavi")));
            // Button 1 is Cancel, so the blue choice is dropped.
            d->buttons()->buttons().value(1)->click();
        });
        pad.SETFONT();
        probe.setPosition(6);
        QCOMPARE(probe.charFormat().foreground().color(), QColor(255, 0, 0));
    }

    // A reopened rich-text report whose paragraphs are indented opens at the left edge.
    void reopenedIndentedRtfOpensAtTheLeftEdge()
    {
        const QString path = m_data.filePath(QStringLiteral("girinti.rtf"));
        // The left indent of 2880 twips is two inches.
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\\pard\\li2880\\ri0 ";
        // Forty lines make the document taller than the 300-pixel window, so it has something to
        // scroll.
        for (int i = 0; i < 40; ++i)
            rtf += "Girintili bir rapor sat\\'fdr\\'fd\\par ";
        rtf += "}";
        QVERIFY(writeBytes(path, rtf));
        PADWIN pad;
        pad.resize(500, 300);
        QVERIFY(pad.loadFile(path));
        QCOMPARE(pixelsToTwips(pad.ODCRICHEDIT()->document()->firstBlock().blockFormat().leftMargin()), 2880);
        pad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pad));
        // Pending layout and scroll events are processed before the scroll bars are read.
        QCoreApplication::processEvents();
        QCOMPARE(pad.ODCRICHEDIT()->horizontalScrollBar()->value(), 0);
        QCOMPARE(pad.ODCRICHEDIT()->verticalScrollBar()->value(), 0);
    }

    void rulerPageEdgeStaysPutWhateverTheWidth()
    {
        for (int width : {1400, 1800}) {
            PADWIN pad;
            pad.resize(width, 300);
            pad.show();
            // NWIDTH is derived from the screen's dpi only, so both window widths give the same
            // page edge.
            QCOMPARE(pad.NWIDTH, rulerPageEdge(pad.logicalDpiX()));
            // The ruler takes the top 25 pixels, and the editor fills the rest of the window.
            QCOMPARE(pad.ODCRICHEDIT()->geometry(), QRect(0, 25, width, 275));
            QImage image(pad.size(), QImage::Format_RGB32);
            image.fill(Qt::black);
            pad.render(&image);
            const int edge = pad.NWIDTH;
            // The ruler is white left of the edge. Beyond the edge it is light grey, and the edge
            // line itself is darker grey.
            QCOMPARE(QColor(image.pixel(edge - 20, 10)), QColor(Qt::white));
            QCOMPARE(QColor(image.pixel(edge + 40, 10)), QColor(191, 191, 191));
            QCOMPARE(QColor(image.pixel(edge + 1, 10)), QColor(127, 127, 127));
            QCOMPARE(QColor(image.pixel(edge - 20, 4)), QColor(Qt::black)); // the page's top line
            // Strokes half-way between the numbers: dark pixels around x = 48 + 96 k.
            bool stroke = false;
            // The band of columns searched lies around x = 48.
            for (int y = 5; y < 22; ++y)
                for (int x = 46; x <= 50; ++x)
                    stroke = stroke || qGray(image.pixel(x, y)) < 128;
            QVERIFY(stroke);
        }
    }

    void aReportPrintsToPdfWithANewPageAtEveryFormFeed()
    {
        PrintScript prints;
        PADWIN pad;
        const QString golden = sourceTree() + QStringLiteral("/tests/solver/golden/");
        const QByteArray first = readBytes(golden + QStringLiteral("optimum_detay.TXT"));
        const QByteArray second = readBytes(golden + QStringLiteral("ratios_groups_detay.TXT"));
        // A form feed between the two reports has to start a new printed page.
        pad.setPlainText(padTextFromBytes(first + "\x0c" + second));

        // Cancel prints nothing.
        pad.FILEPRINT();
        // The print dialog was asked once, and its Cancel printed nothing.
        QCOMPARE(prints.asked, 1);

        prints.pdf = m_data.filePath(QStringLiteral("rapor.pdf"));
        pad.FILEPRINT();
        QVERIFY(QFileInfo(prints.pdf).size() > 0);
        const ToolResult check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), prints.pdf});
        QVERIFY2(check.found, "qpdf is not installed (tools/deps.sh installs it)");
        QVERIFY2(check.exitCode == 0, check.out.constData());
        const ToolResult pages = runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), prints.pdf});
        // Two reports with one form feed between them make two pages.
        QCOMPARE(pages.out.trimmed(), QByteArray("2"));

        const ToolResult text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), prints.pdf, QStringLiteral("-")});
        QVERIFY2(text.found, "pdftotext is not installed (tools/deps.sh installs it)");
        const QStringList printed = QString::fromUtf8(text.out).split(u'\f');
        // pdftotext ends each page with a form feed, which leaves an empty third piece after the
        // split.
        QCOMPARE(printed.size(), 3); // two pages and what follows the last form feed
        // Every non-blank line of each report comes back, Turkish letters included, on its own page.
        const auto lines = [](const QByteArray &bytes) {
            QStringList out;
            for (const QString &line : padTextFromBytes(bytes).split(u'\n'))
                if (!line.trimmed().isEmpty())
                    out << line.simplified();
            return out;
        };
        const auto pageLines = [](const QString &page) {
            QStringList out;
            for (const QString &line : page.split(u'\n'))
                if (!line.trimmed().isEmpty())
                    out << line.simplified();
            return out;
        };
        QCOMPARE(pageLines(printed[0]), lines(first));
        QCOMPARE(pageLines(printed[1]), lines(second));
        QVERIFY(printed[0].contains(QStringLiteral("ENDÜŞÜK MALİYETLİ KARMA YEM FORMÜLÜ")));

        // A picture of the first page, to be looked at.
        const QString picture = m_data.filePath(QStringLiteral("page"));
        // Only page 1 is drawn, at 40 dpi, into page-1.png.
        const ToolResult ppm = runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                                                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                  QStringLiteral("1"), prints.pdf, picture});
        QVERIFY(ppm.found);
        QImage page(picture + QStringLiteral("-1.png"));
        QVERIFY(!page.isNull());
        QVERIFY(page.height() > page.width()); // portrait
    }

    void padAndMarginDialogCarryThePadIcon()
    {
        // The icon resource itself is 46 by 48 pixels.
        QCOMPARE(ResourceLibrary::nativeSize(QStringLiteral("IDI_COCPADICON")), QSize(46, 48));
        PADWIN pad;
        QVERIFY(!pad.windowIcon().isNull());
        MARGINDIALOG dialog(&pad);
        QVERIFY(!dialog.windowIcon().isNull());
    }

    void linesWrapAtTheTenInchPageNotTheWindow()
    {
        PADWIN pad;
        pad.resize(400, 300);
        // Lines wrap at a fixed pixel width taken from the dpi, not at the window's width.
        QCOMPARE(pad.ODCRICHEDIT()->lineWrapMode(), QTextEdit::FixedPixelWidth);
        QCOMPARE(pad.ODCRICHEDIT()->lineWrapColumnOrWidth(), padLineWidth(pad.logicalDpiX()));
        // The pad's font: a report line of 100 characters is one line.
        pad.setPlainText(QString(100, u'x'));
        pad.show();
        const QTextBlock block = pad.ODCRICHEDIT()->document()->firstBlock();
        // Asking for the block's bounding rectangle forces its layout, so the line count read next
        // is set.
        pad.ODCRICHEDIT()->document()->documentLayout()->blockBoundingRect(block);
        QCOMPARE(block.layout()->lineCount(), 1);
        // The default font is 14 pixels. In this 400-pixel window a 100-character line still lays
        // out as one line.
        QCOMPARE(pad.ODCRICHEDIT()->document()->defaultFont().pixelSize(), 14);
    }
};

QTEST_MAIN(PadWindowTest)
#include "tst_pad_window.moc"
