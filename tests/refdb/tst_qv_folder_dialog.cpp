/*
 * Checks the dialog that picks a backup or restore folder. The tests cover its title, the settings
 * its path field takes from the extra constructor argument, what run() returns after OK, Cancel or
 * a plain close, the folder checks for backup and restore, and the field's own browse button.
 * run() is modal, so each test queues a zero-delay timer on the dialog, and the lambda then clicks
 * inside run()'s event loop. ScriptedMessages and ScriptedFileDialogs record what was shown and
 * give back answers queued beforehand. init sets CVERIKOK to "/veri", so every expected default
 * path starts there.
 */
#include "editfields/file_sle.h"
#include "problem/app_globals.h"
#include "refdb/qv_folder_dialog.h"
#include "scripted_messages.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vexo;

class FolderDialog : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so each data row sees the same root and its expected text
    // begins with "/veri/VEXO_KData/RMD_Yed".
    void init() { appGlobals().CVERIKOK = QStringLiteral("/veri"); }

    // There are three forms of the extra argument: an empty string, a bare file name, and a
    // two-item list of file name and caption. Only the list form changes the title and the prompt
    // and adds filter descriptions.
    void preparedFromTheExtraArgument_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QVariant>("descriptions");

        const QString backupPrompt = QStringLiteral("RM Dosyasını Yedeklemek/Almak İstediğiniz Dizini Seçiniz:");
        QTest::newRow("empty text") << QVariant(QString()) << "RM Dosyası (dBF) Yedekleme/Alma"
                                    << "/veri/VEXO_KData/RMD_Yed" << "" << backupPrompt << QVariant();
        // A bare name is appended to the backup folder in the field's text and kept alone in
        // SDBFNAME. With "A.DBF" the text is "/veri/VEXO_KData/RMD_Yed/A.DBF".
        QTest::newRow("a file name") << QVariant(QStringLiteral("A.DBF")) << "RM Dosyası (dBF) Yedekleme/Alma"
                                     << "/veri/VEXO_KData/RMD_Yed/A.DBF" << "A.DBF" << backupPrompt << QVariant();
        QTest::newRow("name and caption")
            << QVariant(QStringList{"MATNRC.DBF", "VEXO_Zud 2.5 Veritabanı Dönüşümü"})
            << "VEXO_Zud 2.5 Veritabanı Dönüşümü" << "/veri/VEXO_KData/RMD_Yed/MATNRC.DBF" << "MATNRC.DBF"
            << "VEXO_Zud 2.5 RM Dosyası Yedekli Dizini Seçiniz"
            << QVariant(QStringList{"Veritabanı Dosyaları", "Tüm Dosyalar"});
    }
    void preparedFromTheExtraArgument()
    {
        QFETCH(QVariant, extra);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(QString, prompt);
        QFETCH(QVariant, descriptions);
        QVFOLDERDIALOGWINDOW dialog(nullptr, extra);
        QCOMPARE(dialog.windowTitle(), title);
        PBFILESLE *field = dialog.SLEYEDDIZ();
        // The dialog type 2 and the "*.DBF", "*.*" filter pair are expected in every row, whatever
        // the extra argument holds.
        QCOMPARE(field->NDIALOGTYPE, 2);
        QCOMPARE(field->text(), text);
        QCOMPARE(field->SDBFNAME, kept);
        QCOMPARE(field->SFDIALOGCAPTION, prompt);
        QCOMPARE(field->XFILTER.toStringList(), (QStringList{"*.DBF", "*.*"}));
        // The non-list rows expect an empty QVariant, meaning no descriptions were set at all.
        QCOMPARE(field->XFILTERDESC, descriptions);
    }

    void confirmAndCancel()
    {
        QVFOLDERDIALOGWINDOW dialog(nullptr, QString());
        // The last click in this lambda is what ends run(). If the lambda stopped earlier, run()
        // would wait for input that never comes.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.SLEYEDDIZ()->clear();
            dialog.okButton()->click(); // an empty path keeps the dialog open
            QVERIFY(dialog.isVisible());
            // The rejected click stores nothing in SFFTXTVAL.
            QCOMPARE(dialog.SFFTXTVAL, QString());
            // The trailing blank is kept: run() returns the text exactly as typed, without
            // trimming.
            dialog.SLEYEDDIZ()->setText(QStringLiteral("/yedek/ "));
            dialog.okButton()->click();
        });
        QCOMPARE(dialog.run(), QStringLiteral("/yedek/ "));
        // result() is 1 after an accepted OK and 0 after Cancel.
        QCOMPARE(dialog.result(), 1);

        QVFOLDERDIALOGWINDOW cancelled(nullptr, QString());
        QTimer::singleShot(0, &cancelled, [&] { cancelled.cancelButton()->click(); });
        QCOMPARE(cancelled.run(), QString());
        QCOMPARE(cancelled.result(), 0);

        QVFOLDERDIALOGWINDOW closed(nullptr, QString());
        // Closing the window counts as Cancel: run() returns an empty string.
        QTimer::singleShot(0, &closed, [&] { closed.close(); });
        QCOMPARE(closed.run(), QString());
    }

    // "Tamam" on a backup's folder typed as a bare name, or as a full path to no folder: the dialog
    // says what is wrong and stays open; a backup's missing folder is made on the user's yes.
    void aBackupsFolderIsAFullPathToAFolder()
    {
        // A real temporary parent folder lets the test create a missing folder and check on disk
        // that it now exists.
        QTemporaryDir dir;
        test::ScriptedMessages messages;
        const QString missing = dir.filePath(QStringLiteral("yedek1"));
        QVFOLDERDIALOGWINDOW dialog(nullptr, QString());
        dialog.setUse(QVFOLDERDIALOGWINDOW::FolderUse::Backup);
        QTimer::singleShot(0, &dialog, [&] {
            // A bare name with no path is refused before any folder check, with exactly one
            // message.
            dialog.SLEYEDDIZ()->setText(QStringLiteral("yedek1"));
            dialog.okButton()->click();
            QVERIFY(dialog.isVisible());
            QCOMPARE(messages.shown().size(), 1);
            QVERIFY(messages.shown().last().text.startsWith(QStringLiteral("\"yedek1\" bir klasörün tam yolu değil.")));

            dialog.SLEYEDDIZ()->setText(missing);
            // The answer is queued before the click that raises the create question.
            messages.answer(MessageAnswer::No);
            dialog.okButton()->click();
            QVERIFY(dialog.isVisible());
            QCOMPARE(messages.shown().size(), 2);
            QCOMPARE(messages.shown().last().text, QStringLiteral("\"%1\" klasörü yok.\n\nOluşturulsun mu?").arg(missing));
            // Answering No leaves the folder uncreated and the dialog open.
            QVERIFY(!QFileInfo::exists(missing));

            messages.answer(MessageAnswer::Yes);
            // Answering Yes creates the folder. This click then accepts, so run() returns the full
            // path.
            dialog.okButton()->click();
        });
        QCOMPARE(dialog.run(), missing);
        QVERIFY(QFileInfo(missing).isDir());

        // A restore's folder must be there already.
        const QString gone = dir.filePath(QStringLiteral("yok"));
        QVFOLDERDIALOGWINDOW restore(nullptr, QString());
        restore.setUse(QVFOLDERDIALOGWINDOW::FolderUse::Restore);
        QTimer::singleShot(0, &restore, [&] {
            restore.SLEYEDDIZ()->setText(gone);
            restore.okButton()->click();
            QVERIFY(restore.isVisible());
            // For Restore the message states only that the folder is missing, with no question.
            // unexpectedQuestions() being 0 below confirms that no yes/no box was raised without a
            // queued answer.
            QCOMPARE(messages.shown().last().text, QStringLiteral("\"%1\" klasörü yok.").arg(gone));
            restore.cancelButton()->click();
        });
        QCOMPARE(restore.run(), QString());
        QCOMPARE(messages.unexpectedQuestions(), 0);
    }

    void theFieldsButtonPicksAFolder()
    {
        test::ScriptedFileDialogs dialogs;
        // The browse button gets "/mnt/usb/", and the field appends the kept file name to it.
        dialogs.answer(QStringLiteral("/mnt/usb/"));
        QVFOLDERDIALOGWINDOW dialog(nullptr, QStringList{"MATNRC.DBF", "Dönüşüm"});
        dialog.SLEYEDDIZ()->OBUTTON()->click();
        QCOMPARE(dialog.SLEYEDDIZ()->text(), QStringLiteral("/mnt/usb/MATNRC.DBF"));
        // The file dialog's caption is the prompt that the list form of the extra argument
        // selects.
        QCOMPARE(dialogs.captions(), QStringList{QStringLiteral("VEXO_Zud 2.5 RM Dosyası Yedekli Dizini Seçiniz")});
    }
};

QTEST_MAIN(FolderDialog)
#include "tst_qv_folder_dialog.moc"
