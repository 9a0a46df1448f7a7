/*
 * Tests of NewPasswordSession and NEWPASSWORDDIALOG against a users table in a temporary program
 * folder. Each case starts from a table holding PLNV/KV47, ALİ/A1 and VELİ/V1, and reads the
 * records back untrimmed, so width and case are checked too. Session tests call commit directly
 * and check its Check result, the messages shown and the records. Dialog tests set the logged-on
 * user first, drive the fields with QTest and wait for the focus moves the dialog queues. The last
 * test replaces the table file with cp and mv while a session holds it.
 */
#include "controls/balloon_tip.h"
#include "controls/edit_subclasses.h"
#include "platform/dbf_table.h"
#include "shell/password_dialog.h"
#include "shell/user_table.h"
#include "shell_fixture.h"
#include "sync_copy.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace vexo;

namespace {

using Check = NewPasswordSession::Check;
using Users = QList<QPair<QString, QString>>;

class PasswordDialogTest : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // KONTPWDBF makes the start's table, whose one record is PLNV/KV47 as m_start shows; the
        // two users are appended after it and written by a single commit.
        ASSERT_TRUE(KONTPWDBF());
        KSERVER table;
        for (const auto &u : Users{{"ALİ", "A1"}, {"VELİ", "V1"}}) {
            ASSERT_TRUE(table.append());
            ASSERT_TRUE(table.KULL_ID(u.first));
            ASSERT_TRUE(table.PASSWORD(u.second));
        }
        ASSERT_TRUE(table.commit());
    }
    // Every record in file order, the fields as stored; the tests compare these against padded
    // values.
    Users records()
    {
        Users out;
        DbfTable t(userTablePath(), true, true);
        for (bool more = t.goTop(); more && !t.eof(); more = t.skip(1))
            out.append({t.fieldGet("KULL_ID").toString(), t.fieldGet("PASSWORD").toString()});
        return out;
    }
    // leftJustified pads with spaces to the 20-character field width and never cuts, so "A1"
    // becomes "A1" and 18 spaces.
    static QString padded(const char *text) { return QString::fromUtf8(text).leftJustified(20); }
    // The table as SetUp leaves it, in record order; a test that writes nothing must end with
    // exactly this.
    const Users m_start = {{padded("PLNV"), padded("KV47")}, {padded("ALİ"), padded("A1")}, {padded("VELİ"), padded("V1")}};
};

TEST_F(PasswordDialogTest, ChangingReplacesTheLoggedOnUsersNameAndPassword)
{
    {
        NewPasswordSession s(padded("PLNV"), false);
        ASSERT_TRUE(s.userFound());
        // The current password matches whatever its case, and commit also accepts it with a
        // leading space (" kv47").
        EXPECT_TRUE(s.currentPasswordMatches("kv47"));
        EXPECT_EQ(s.commit(nullptr, " kv47", "yeni", "YENİ", "ahmet"), Check::Written);
    }
    // Name and password are stored in capitals with the dotted İ: "ahmet" becomes "AHMET" and
    // "YENİ" is stored although "yeni" and "YENİ" were typed.
    EXPECT_EQ(records().at(0), qMakePair(padded("AHMET"), padded("YENİ")));
    EXPECT_TRUE(m_messages.shown().isEmpty());

    LogonSession logon;
    logon.NTRIES = 3;
    logon.attempt(nullptr, "PLNV", "KV47");
    EXPECT_FALSE(logon.LOGONOK) << "the old name and password are gone";
    logon.attempt(nullptr, "ahmet", "yeni");
    EXPECT_TRUE(logon.LOGONOK);
}

TEST_F(PasswordDialogTest, TheChecksRunInOrderAndWriteNothingUntilAllPass)
{
    struct Case
    {
        const char *current, *newPassword, *retyped, *name;
        Check expected;
    };
    // Current password first, even when every field is empty, then an empty new password, then the
    // retyped one, then a blank name. The retype compare ignores case ("N1" against "n1" passes on
    // to the name check) but not a trailing space.
    const Case cases[] = {
        {"KV4", "N", "N", "X", Check::CurrentPassword},
        {"", "", "", "", Check::CurrentPassword},
        {"KV47", "", "", "X", Check::NewPassword},
        {"KV47", "N1", "N2", "X", Check::Retype},
        {"KV47", "n1", "N1 ", "X", Check::Retype}, // compared untrimmed
        {"KV47", "N1", "n1", "", Check::NewName},
        {"KV47", "N1", "N1", "   ", Check::NewName},
    };
    // One session serves every case, so a refused commit leaves it usable for the next.
    NewPasswordSession s(padded("PLNV"), true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current + std::string("/") + c.newPassword + "/" + c.retyped + "/" + c.name);
        const qsizetype before = m_messages.shown().size();
        EXPECT_EQ(s.commit(nullptr, c.current, c.newPassword, c.retyped, c.name), c.expected);
        // Two different new passwords are said to differ; the other checks only move the focus.
        if (c.expected == Check::Retype) {
            ASSERT_EQ(m_messages.shown().size(), before + 1);
            EXPECT_EQ(m_messages.shown().last().caption, QStringLiteral("Uyarı..."));
            EXPECT_EQ(m_messages.shown().last().text, kRetypeDiffersText);
        } else {
            EXPECT_EQ(m_messages.shown().size(), before);
        }
    }
    s.close();
    EXPECT_EQ(records(), m_start);
}

TEST_F(PasswordDialogTest, AddingRefusesATakenNameOrItsBeginningAndAcceptsALongerOne)
{
    NewPasswordSession s(padded("PLNV"), true);
    // A name equal to a user's in any case, or the beginning of one ("PL" of PLNV, "VEL" of VELİ),
    // counts as taken; "plnvx", which only begins with a taken name, is accepted and appended
    // last.
    for (const char *name : {"plnv", "PL", "ali", "VEL"}) {
        SCOPED_TRACE(name);
        m_messages.clear();
        EXPECT_EQ(s.commit(nullptr, "KV47", "P", "P", name), Check::NameTaken);
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(m_messages.shown().at(0).caption, QStringLiteral("Uyarı..."));
        EXPECT_EQ(m_messages.shown().at(0).text, QStringLiteral("Aynı isimde bir kullanıcı var!"));
        EXPECT_EQ(m_messages.shown().at(0).icon(), unsigned(MB_ICONINFORMATION));
    }
    EXPECT_EQ(s.commit(nullptr, "KV47", "yeni", "yeni", "plnvx"), Check::Written);
    Users expected = m_start;
    expected.append({padded("PLNVX"), padded("YENİ")});
    EXPECT_EQ(records(), expected);
}

TEST_F(PasswordDialogTest, RenamingToAnotherUsersNameIsRefusedButKeepingOnesOwnIsNot)
{
    {
        NewPasswordSession s(padded("ALİ"), false);
        // Another user's name is refused whatever the case; renaming to one's own name ("ali" for
        // ALİ) is not.
        EXPECT_EQ(s.commit(nullptr, "a1", "x", "x", "veli"), Check::NameTaken);
        EXPECT_EQ(s.commit(nullptr, "a1", "x", "x", "PLNV"), Check::NameTaken);
        s.close();
        EXPECT_EQ(records(), m_start);
    }
    NewPasswordSession s(padded("ALİ"), false);
    EXPECT_EQ(s.commit(nullptr, "a1", "x", "x", "ali"), Check::Written);
    // ALİ is the second record, now holding the new password X.
    EXPECT_EQ(records().at(1), qMakePair(padded("ALİ"), padded("X")));
}

TEST_F(PasswordDialogTest, WithoutTheLoggedOnUsersRecordNothingIsWritten)
{
    // Lookup needs the whole name: empty, blank, unknown and the prefix "AL" all find no record,
    // in change and add mode alike.
    for (const char *user : {"", "   ", "NOBODY", "AL"}) {
        SCOPED_TRACE(user);
        m_messages.clear();
        NewPasswordSession s(QString::fromUtf8(user), false);
        EXPECT_FALSE(s.userFound());
        EXPECT_FALSE(s.currentPasswordMatches(""));
        EXPECT_FALSE(s.currentPasswordMatches("KV47"));
        EXPECT_EQ(s.commit(nullptr, "KV47", "N", "N", "NEW"), Check::UserNotFound);
        // Only the change-mode commit's message is counted; the add-mode one that follows is not
        // checked.
        EXPECT_EQ(m_messages.shown().size(), 1);
        NewPasswordSession add(QString::fromUtf8(user), true);
        EXPECT_EQ(add.commit(nullptr, "", "N", "N", "NEW"), Check::UserNotFound);
    }
    EXPECT_EQ(records(), m_start);
}

TEST_F(PasswordDialogTest, TheDialogHoldsTheTableAndCancelWritesNothing)
{
    // The dialog takes the logged-on user from this global, so it is set before the dialog is
    // built.
    shellGlobals().CAKTIFKULLANICI = padded("PLNV");
    NEWPASSWORDDIALOG dialog(nullptr, "Yeni Kullanıcı Ekle", true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Yeni Kullanıcı Ekle"));
    EXPECT_FALSE(dialog.lockOpen());
    {
        // Scoped so this second handle is gone before the dialog goes on.
        DbfTable other(userTablePath(), true, true);
        EXPECT_FALSE(other.isOpen()) << "the dialog holds the table exclusively";
    }
    dialog.show();
    QTest::keyClicks(dialog.currentPasswordField(), "kv4");
    EXPECT_FALSE(dialog.lockOpen());
    QTest::keyClicks(dialog.currentPasswordField(), "7");
    // The lock is checked on each keystroke: "kv4" leaves it shut, the "7" that completes KV47 in
    // any case opens it.
    EXPECT_TRUE(dialog.lockOpen()) << "the lock opens with the last character";
    QTest::keyClicks(dialog.newPasswordField(), "gizli");
    EXPECT_EQ(dialog.newPasswordField()->text(), QStringLiteral("GİZLİ")) << "forced to capitals as typed";
    // Escape rejects: result 0, the dialog hidden, no record changed, and the table released, as
    // the open below shows.
    QTest::keyClick(dialog.newPasswordField(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(records(), m_start);
    DbfTable after(userTablePath(), false, false);
    EXPECT_TRUE(after.isOpen()) << "cancel closed the table";
}

TEST_F(PasswordDialogTest, TheDialogsOkAddsTheUser)
{
    shellGlobals().CAKTIFKULLANICI = padded("PLNV");
    NEWPASSWORDDIALOG dialog(nullptr, "Yeni Kullanıcı Ekle", true);
    dialog.show();
    // setText sends no key events, yet OK still runs every check and writes the user, "selin"
    // stored as SELİN.
    dialog.currentPasswordField()->setText("KV47");
    dialog.newPasswordField()->setText("S3");
    dialog.retypePasswordField()->setText("S3");
    dialog.newUserField()->setText("selin");
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(records().last(), qMakePair(padded("SELİN"), padded("S3")));
}

// The dialog sends its focus moves on through the event queue: wait until the focus reaches the
// expected field (or a hung test gives up) and give where it is.
QWidget *focusSettlesOn(QWidget *expected)
{
    (void)QTest::qWaitFor([expected] { return QApplication::focusWidget() == expected; }, 20000);
    return QApplication::focusWidget();
}

// Two different new passwords: the dialog says they differ, stays open on the new password and
// writes nothing.
TEST_F(PasswordDialogTest, TheDialogSaysTwoNewPasswordsDiffer)
{
    shellGlobals().CAKTIFKULLANICI = padded("PLNV");
    NEWPASSWORDDIALOG dialog(nullptr, "Ad ve Parola Değiştir", false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.currentPasswordField()->setText("KV47");
    dialog.newPasswordField()->setText("S3");
    dialog.retypePasswordField()->setText("S4");
    dialog.newUserField()->setText("selin");
    dialog.okButton()->click();
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().at(0).text, kRetypeDiffersText);
    // The warning is owned by the dialog itself.
    EXPECT_EQ(m_messages.shown().at(0).owner, &dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(focusSettlesOn(dialog.newPasswordField()), dialog.newPasswordField());
    dialog.cancelButton()->click();
    EXPECT_EQ(records(), m_start);
}

TEST_F(PasswordDialogTest, FieldsAreFilledInOrderOnceTheLockIsOpen)
{
    shellGlobals().CAKTIFKULLANICI = padded("PLNV");
    NEWPASSWORDDIALOG dialog(nullptr, "Ad ve Parola Değiştir", false);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.currentPasswordField()->setFocus();
    QTest::keyClicks(dialog.currentPasswordField(), "yanlis");
    // Leaving a wrong current password sends the focus back to it and empties every field, keeping
    // the lock shut.
    dialog.retypePasswordField()->setFocus();
    EXPECT_EQ(focusSettlesOn(dialog.currentPasswordField()), dialog.currentPasswordField()) << "back to the current password";
    EXPECT_TRUE(dialog.currentPasswordField()->text().isEmpty()) << "which empties every field";
    EXPECT_FALSE(dialog.lockOpen());

    QTest::keyClicks(dialog.currentPasswordField(), "kv47");
    EXPECT_TRUE(dialog.lockOpen());
    EXPECT_EQ(focusSettlesOn(dialog.newPasswordField()), dialog.newPasswordField()) << "the focus jumps on";
    // With the new password still empty, a jump to the name field is sent back to the new password
    // field.
    dialog.newUserField()->setFocus();
    EXPECT_EQ(focusSettlesOn(dialog.newPasswordField()), dialog.newPasswordField()) << "the retyped password is still missing";
}

TEST_F(PasswordDialogTest, EachFieldsHintShowsWhenTheFocusReachesIt)
{
    shellGlobals().CAKTIFKULLANICI = padded("PLNV");
    NEWPASSWORDDIALOG dialog(nullptr, "Ad ve Parola Değiştir", false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto balloonText = [] {
        const QLabel *balloon = visibleBalloonTip();
        return balloon ? balloon->text() : QString();
    };
    // The hint shown once it is the one expected: the focus moves the dialog sends on are queued.
    auto hint = [&](const QString &expected) {
        (void)QTest::qWaitFor([&] { return balloonText() == expected; }, 20000);
        return balloonText();
    };
    dialog.currentPasswordField()->setFocus();
    EXPECT_EQ(hint(QStringLiteral("Mevcut parolayı giriniz!")), QStringLiteral("Mevcut parolayı giriniz!"));
    QTest::keyClicks(dialog.currentPasswordField(), "KV47"); // the lock opens, the focus jumps on
    EXPECT_EQ(hint(QStringLiteral("Yeni parolayı giriniz!")), QStringLiteral("Yeni parolayı giriniz!"));
    QTest::keyClicks(dialog.newPasswordField(), "N");
    QTest::keyClick(dialog.newPasswordField(), Qt::Key_Tab);
    EXPECT_EQ(hint(QStringLiteral("Yeni parolayı tekrar giriniz!")), QStringLiteral("Yeni parolayı tekrar giriniz!"));
    QTest::keyClicks(dialog.retypePasswordField(), "N");
    // With every field before it filled, a mouse click keeps the focus on the name field.
    QTest::mouseClick(dialog.newUserField(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), dialog.newUserField());
    EXPECT_EQ(hint(QStringLiteral("Yeni kullanıcı adı giriniz!")), QStringLiteral("Yeni kullanıcı adı giriniz!"));
}

} // namespace

// While the dialog holds the users table, a sync client replaces it with a copy of the same bytes
// (`cp -p` and `mv`, real processes). Before, the new password went into the file that had left the
// name, and the logon never saw it. Now it goes into the file under the name; a copy with other bytes
// is another program's change: nothing is written, the dialog says so, and that file stays.
TEST_F(PasswordDialogTest, ANewPasswordGoesIntoTheIdenticalCopyRenamedOverTheTable)
{
    if (!test::haveCpAndMv())
        GTEST_SKIP() << "cp and mv are needed";
    const QString path = userTablePath();
    // First a copy with the same bytes, then one with a byte changed.
    for (const bool identical : {true, false}) {
        NewPasswordSession s(padded("PLNV"), false);
        ASSERT_TRUE(s.userFound());
        // The file under the table's name is replaced while the session holds the table; for the
        // changed round the lambda passes on whether the byte change succeeded.
        ASSERT_TRUE(test::renameCopyOver(path, [&](const QString &copy) { return identical || test::changeOneByteOf(copy); }));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The replacing file's bytes, kept to show the refused write left them as they were.
        const QByteArray theirs = file.readAll();
        file.close();
        // The first round stored YENİ as PLNV's password, so the second round gives "yeni" as the
        // current password.
        const Check written = s.commit(nullptr, identical ? "kv47" : "yeni", "yeni", "yeni", "PLNV");
        s.close();
        if (identical) {
            EXPECT_EQ(written, Check::Written);
            EXPECT_EQ(records().at(0), qMakePair(padded("PLNV"), padded("YENİ")));
            EXPECT_TRUE(m_messages.shown().isEmpty());
        } else {
            EXPECT_EQ(written, Check::WriteFailed);
            ASSERT_EQ(m_messages.shown().size(), 1);
            // The refusal names the change found in the file, using the same text the table layer
            // uses for DbfErrorCode::Changed.
            EXPECT_TRUE(m_messages.shown().at(0).text.contains(dbfErrorText(DbfErrorCode::Changed)))
                << m_messages.shown().at(0).text.toStdString();
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), theirs);
        }
    }
}
