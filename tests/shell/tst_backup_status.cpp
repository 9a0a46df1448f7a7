// A backup of the reference database that went well says where it went, in the main window's status
// line, and the word stays when the window that was current (the matrix editor, closing) is gone.
#include "problem/app_globals.h"
#include "problem/reference_tables.h"
#include "refdb/reference_backup.h"
#include "refdb/rm_edit_window.h"
#include "refdb/rm_rules.h"
#include "refdb/starter_database.h"
#include "scripted_messages.h"
#include "shell/shell_window.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexo;

class BackupStatusTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    AppGlobals saved;

    QString backupFolder() const { return QDir::toNativeSeparators(QDir::cleanPath(proposedBackupFolder())); }

    RM_EDIT_WINDOW *openMatrixEditor(SSHELLWINDOW &window)
    {
        RM_YAZIM();
        return qobject_cast<RM_EDIT_WINDOW *>(window.GETDATAWINDOW(QStringLiteral("RM_EDIT_WINDOW")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        saved = appGlobals();
        appGlobals().CVERIKOK = dir.path();
        appGlobals().CPROGDIZIN = dir.path();
        QString why;
        QVERIFY2(writeStarterReferenceDatabase(&why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        closeReferenceTables();
        appGlobals() = saved;
    }

    void theEditorsBackupIsToldAfterItHasClosed()
    {
        test::ScriptedMessages messages;
        SSHELLWINDOW window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<RM_EDIT_WINDOW> editor = openMatrixEditor(window);
        QVERIFY(editor);
        QCOMPARE(window.mdiArea()->currentSubWindow()->widget(), editor.data());
        editor->rows()->saved = true; // a save happened while it was open
        messages.answer(MessageAnswer::Yes); // "Değişen veritabanı dosyaları yedeklensin mi?."
        editor->CLOSE();
        QTRY_VERIFY(!editor);
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(QFileInfo::exists(QDir(proposedBackupFolder()).filePath(kReferenceMatrixFile)));
        QCOMPARE(window.statusText(),
                 QStringLiteral("Referans matris ek dosyası da '%1' dizinine yedeklendi!").arg(backupFolder()));
        // The main window's next command makes it old.
        QVERIFY(window.runCommand(QStringLiteral("WINDOWCASCADE")));
        QCOMPARE(window.statusText(), QString());
    }

    void theMenuBackupNamesItsFolderWhateverWindowIsCurrent()
    {
        test::ScriptedMessages messages;
        SSHELLWINDOW window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The matrix editor is current when the backup runs, and closes afterwards.
        QPointer<RM_EDIT_WINDOW> editor = openMatrixEditor(window);
        QVERIFY(editor);
        const QString chosen = QDir(dir.path()).filePath(QStringLiteral("yedek klasörü"));
        QVERIFY(QDir().mkpath(chosen));
        QVERIFY(backupReferenceDatabase(nullptr, chosen));
        const QString told = QStringLiteral("Referans veritabanı dosyaları (MATNRC6.DBF, VMKBMDESC.DBF) '%1' dizinine yedeklendi!")
                                 .arg(QDir::toNativeSeparators(chosen));
        QCOMPARE(backupDoneText(chosen + u'/'), told);
        QCOMPARE(window.statusText(), told);
        editor->CLOSE();
        QTRY_VERIFY(!editor);
        QCOMPARE(window.statusText(), told);

        // A backup that fails says why in a box and leaves no word of success.
        window.STATUSMESSAGE(QString());
        QVERIFY(!backupReferenceDatabase(nullptr, QDir(dir.path()).filePath(QStringLiteral("yok"))));
        QCOMPARE(window.statusText(), QString());
        QCOMPARE(messages.shown().size(), 1);
    }
};

QTEST_MAIN(BackupStatusTest)
#include "tst_backup_status.moc"
