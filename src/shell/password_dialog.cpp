/*
 * Lets the logged-on user change their name and password, or add a new user, against the user
 * table held by KSERVER. NewPasswordSession owns that table for the dialog's life: its constructor
 * finds the user's record once, and commit runs the checks in a fixed order, writes the record and
 * closes the table. NEWPASSWORDDIALOG lays out four fields that must be filled in order and shows
 * an open lock while the typed current password matches. It maps each commit result to where the
 * focus goes, and cancel and reject both close the session before the dialog ends.
 */
#include "shell/password_dialog.h"

#include "controls/balloon_tip.h"
#include "controls/edit_subclasses.h"
#include "platform/dialog_units.h"
#include "problem/messages.h"
#include "problem/turkish_text.h"
#include "resources/resource_library.h"
#include "shell/logon_dialog.h"
#include "shell/shell_globals.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace vexo {

NewPasswordSession::NewPasswordSession(const QString &loggedOnUser, bool addMode)
    : m_server(std::make_unique<KSERVER>())
    , m_addMode(addMode)
{
    if (!tableOpen())
        return;
    if (m_server->seekUser(loggedOnUser)) {
        // The logon keeps the whole stored name, so only that record is the user's.
        m_userFound = TRUPPER(m_server->KULL_ID()).trimmed() == TRUPPER(loggedOnUser).trimmed();
        // The record number is kept so later checks can return to it after other seeks have moved
        // the table.
        m_userRecord = m_server->recNo();
    }
}

NewPasswordSession::~NewPasswordSession() = default;

bool NewPasswordSession::tableOpen() const
{
    return m_server && m_server->isOpen() && !m_server->status();
}

bool NewPasswordSession::currentPasswordMatches(const QString &typed)
{
    // goTo returns the table to the user's record, since nameTaken may have moved it.
    if (!tableOpen() || !m_userFound || !m_server->goTo(m_userRecord))
        return false;
    return passwordMatches(typed, m_server->PASSWORD());
}

bool NewPasswordSession::nameTaken(const QString &name)
{
    const QString key = TRUPPER(name);
    // A failed move or seek answers "not taken"; commit calls unread right after, so a read fault
    // is not mistaken for a free name.
    if (!m_server->goTop() || !m_server->seekUser(key))
        return false;
    // Every name that begins with the typed one counts, except the user's own record when renaming.
    for (bool more = true; more && !m_server->eof() && m_server->KULL_ID().startsWith(key); more = m_server->skip(1)) {
        // In add mode any match is taken; when renaming, only the user's own record is passed
        // over.
        if (m_addMode || m_server->recNo() != m_userRecord)
            return true;
    }
    return false;
}

bool NewPasswordSession::unread(QWidget *owner)
{
    // Either a read error or a non-empty index fault counts; when both are present, the read
    // error's text is shown.
    if (!m_server || (!m_server->readError() && m_server->indexFault().isEmpty()))
        return false;
    ERRMESS(owner, QString(),
            m_server->readError() ? userTableUnreadText(*m_server)
                                  : QStringLiteral("Koruma dosyası açılamadı... :") + m_server->indexFault());
    return true;
}

NewPasswordSession::Check NewPasswordSession::commit(QWidget *owner, const QString &current,
                                                     const QString &newPassword, const QString &retyped,
                                                     const QString &newName)
{
    // A read that failed is told as such: no missing user, no wrong password, no free name.
    if (unread(owner))
        return Check::ReadFailed;
    if (!tableOpen() || !m_userFound) {
        UYARI(owner, QString(), QStringLiteral("Oturum açan kullanıcının kaydı bulunamadı!"));
        return Check::UserNotFound;
    }
    // A mismatch is checked again with unread, because currentPasswordMatches also answers false
    // when the table could not be read.
    if (!currentPasswordMatches(current))
        return unread(owner) ? Check::ReadFailed : Check::CurrentPassword;
    if (newPassword.isEmpty())
        return Check::NewPassword;
    // Both are compared upper-cased with TRUPPER, so case alone never fails the retype.
    if (TRUPPER(newPassword) != TRUPPER(retyped)) {
        showMessage(owner, QStringLiteral("Uyarı..."), kRetypeDiffersText, MB_OK | MB_ICONINFORMATION);
        return Check::Retype;
    }
    if (newName.trimmed().isEmpty())
        return Check::NewName;
    const bool taken = nameTaken(newName);
    if (unread(owner))
        return Check::ReadFailed;
    if (taken) {
        showMessage(owner, QStringLiteral("Uyarı..."), QStringLiteral("Aynı isimde bir kullanıcı var!"),
                    MB_OK | MB_ICONINFORMATION);
        return Check::NameTaken;
    }
    QString why;
    // In add mode, 0 is passed instead of the user's record number; the name and password are
    // stored upper-cased.
    if (!writeUserRecord(*m_server, m_addMode ? 0 : m_userRecord, TRUPPER(newName), TRUPPER(newPassword), &why)) {
        ERRMESS(owner, QString(), QStringLiteral("Koruma dosyasına yazılamadı... :") + why);
        return Check::WriteFailed;
    }
    // The table is closed only after a successful write; after any failure the session stays open
    // for another try.
    close();
    return Check::Written;
}

void NewPasswordSession::close()
{
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}

NEWPASSWORDDIALOG::NEWPASSWORDDIALOG(QWidget *owner, const QString &caption, bool addMode)
    : QDialog(owner)
    , m_session(shellGlobals().CAKTIFKULLANICI, addMode)
{
    setWindowTitle(caption);
    setWindowIcon(ResourceLibrary::icon(QStringLiteral("VXOTOD")));
    QFont font(QStringLiteral("MS Shell Dlg"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    auto dlu = [&](int x, int y, int w, int h) { return dluRect(font, x, y, w, h); };
    setFixedSize(dlu(0, 0, 236, 92).size());

    auto label = [&](const char *text, QRect r) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(r);
    };
    auto field = [&](QRect r, bool masked, bool upper, const QString &tip) {
        auto *f = new QVSLE(this);
        f->setGeometry(r);
        f->setMaxLength(kUserFieldWidth); // the table keeps 20 characters
        f->setToolTip(tip);
        if (masked)
            f->setEchoMode(QLineEdit::Password);
        if (upper)
            forceTurkishUpperCase(f);
        f->installEventFilter(this);
        return f;
    };
    label("Mevcut parolayı gir.....:", dlu(8, 7, 73, 12));
    // Only the new password and its retype are forced to upper case; the current password and the
    // user name are taken as typed.
    m_current = field(dlu(84, 7, 75, 11), true, false, QStringLiteral("Aktif parolayı gir"));
    label("Yeni parola gir............:", dlu(8, 25, 73, 11));
    m_new = field(dlu(84, 25, 111, 11), true, true, QStringLiteral("Yeni kullanıcı parolasını gir"));
    label("Yeni parolayı tekrar gir:", dlu(8, 44, 73, 11));
    m_retype = field(dlu(84, 44, 111, 11), true, true, QStringLiteral("Yeni kullanıcı parolasını tekrar gir"));
    m_user = field(dlu(84, 62, 111, 11), false, false, QStringLiteral("Yeni kullanıcı adını gir"));
    label("Yeni kullanıcı adı gir....:", dlu(8, 62, 72, 11));

    m_ok = new QPushButton(this);
    m_ok->setGeometry(dlu(204, 22, 24, 22));
    m_ok->setIcon(ResourceLibrary::icon(QStringLiteral("VXOOK2")));
    m_ok->setIconSize(m_ok->size() * 2 / 3);
    m_ok->setToolTip(QStringLiteral("Tamam"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setGeometry(dlu(204, 48, 24, 22));
    m_cancel->setIcon(ResourceLibrary::icon(QStringLiteral("VXOIPTAL2")));
    m_cancel->setIconSize(m_cancel->size() * 2 / 3);
    m_cancel->setToolTip(QStringLiteral("İptal"));
    connect(m_ok, &QPushButton::clicked, this, &NEWPASSWORDDIALOG::PBTAMAM);
    connect(m_cancel, &QPushButton::clicked, this, &NEWPASSWORDDIALOG::PBIPTAL);

    const QRect lockRect = dlu(176, 3, 20, 19);
    auto lock = [&](const QString &picture) {
        auto *l = new QLabel(this);
        l->setGeometry(lockRect);
        l->setAlignment(Qt::AlignCenter);
        const int side = std::min(lockRect.width(), lockRect.height());
        l->setPixmap(ResourceLibrary::icon(picture).pixmap(side, side));
        return l;
    };
    // Both pictures share one rectangle and only one is shown at a time; lockOpen reads which from
    // the unlocked label.
    m_locked = lock(QStringLiteral("LOCKEDBITMAP"));
    m_unlocked = lock(QStringLiteral("UNLOCKEDBITMAP"));
    // Each edit of the current password is checked against the table at once.
    connect(m_current, &QLineEdit::textChanged, this, &NEWPASSWORDDIALOG::currentPasswordEdited);

    showLock(false);
    m_current->setFocus();
}

bool NEWPASSWORDDIALOG::lockOpen() const
{
    return !m_unlocked->isHidden();
}

void NEWPASSWORDDIALOG::showLock(bool open)
{
    m_unlocked->setHidden(!open);
    m_locked->setHidden(open);
}

void NEWPASSWORDDIALOG::currentPasswordEdited(const QString &text)
{
    // Empty text is skipped, which leaves the lock as it was, for example closed after the fields
    // are cleared on focus.
    if (text.isEmpty())
        return;
    const bool match = m_session.currentPasswordMatches(text);
    showLock(match);
    if (match)
        m_new->setFocus();
}

bool NEWPASSWORDDIALOG::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn)
        return QDialog::eventFilter(watched, event);
    // Focus changes are queued so they run after the current FocusIn has finished, not inside it.
    auto refocus = [](QWidget *w) { QMetaObject::invokeMethod(w, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection); };
    if (watched == m_current) {
        showLock(false);
        // Signals are blocked so that clearing the fields does not fire currentPasswordEdited.
        for (QVSLE *f : {m_current, m_new, m_retype, m_user}) {
            const QSignalBlocker block(f);
            f->clear();
        }
        showBalloonTip(m_current, QStringLiteral("Mevcut parolayı giriniz!"));
    } else if (watched == m_new) {
        // A later field takes focus only when the field before it has text; otherwise focus goes
        // back to that field.
        if (m_current->text().isEmpty()) {
            refocus(m_current);
            return false;
        }
        showBalloonTip(m_new, QStringLiteral("Yeni parolayı giriniz!"));
    } else if (watched == m_retype) {
        if (m_new->text().isEmpty()) {
            refocus(m_new);
            return false;
        }
        showBalloonTip(m_retype, QStringLiteral("Yeni parolayı tekrar giriniz!"));
    } else if (watched == m_user) {
        if (m_retype->text().isEmpty()) {
            refocus(m_retype);
            return false;
        }
        showBalloonTip(m_user, QStringLiteral("Yeni kullanıcı adı giriniz!"));
    } else {
        return QDialog::eventFilter(watched, event);
    }
    // Until the lock opens, focus in any later field is sent back to the current password.
    if (!lockOpen() && watched != m_current)
        refocus(m_current);
    // Returning false lets the focus event go on to the field itself.
    return false;
}

void NEWPASSWORDDIALOG::PBTAMAM()
{
    using Check = NewPasswordSession::Check;
    switch (m_session.commit(this, m_current->text(), m_new->text(), m_retype->text(), m_user->text())) {
    // Written ends the dialog with 1. Other results keep it open with focus on the field to
    // correct; failures whose message commit already showed just return.
    case Check::Written: done(1); return;
    case Check::CurrentPassword: m_current->setFocus(); return;
    case Check::NewPassword:
    case Check::Retype: m_new->setFocus(); return;
    case Check::NewName:
    case Check::NameTaken: m_user->setFocus(); return;
    case Check::UserNotFound:
    case Check::WriteFailed:
    case Check::ReadFailed: return;
    }
}

void NEWPASSWORDDIALOG::PBIPTAL()
{
    m_session.close();
    done(0);
}

// Escape and the close button also go through PBIPTAL, so the table is closed on every way out.
void NEWPASSWORDDIALOG::reject()
{
    PBIPTAL();
}

void CHANGEUANDP(QWidget *owner)
{
    // false renames the logged-on user's record; ADDNEWUSER passes true to write a new one.
    NEWPASSWORDDIALOG dialog(owner, QStringLiteral("Ad ve Parola Değiştir"), false);
    dialog.exec();
}

void ADDNEWUSER(QWidget *owner)
{
    NEWPASSWORDDIALOG dialog(owner, QStringLiteral("Yeni Kullanıcı Ekle"), true);
    dialog.exec();
}

} // namespace vexo
