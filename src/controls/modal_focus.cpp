#include "controls/modal_focus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace vexo {

namespace {

class ModalFocusReturn : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal)
            return false;
        if (event->type() == QEvent::Show)
            remember(dialog);
        else
            giveBack(dialog);
        return false;
    }

private:
    struct Opener
    {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };

    // The window that opens a dialog is its owner's window, else the one active when it showed.
    void remember(QDialog *dialog)
    {
        QWidget *window = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
        if (!window || window == dialog)
            return;
        QWidget *focus = window->focusWidget();
        m_openers.insert(dialog, Opener{window, focus});
    }

    void giveBack(QDialog *dialog)
    {
        const auto it = m_openers.constFind(dialog);
        if (it == m_openers.constEnd())
            return;
        const Opener opener = it.value();
        m_openers.erase(it);
        // Once the code that ran the dialog has gone on: it may open the next dialog, or move the
        // focus in its window itself.
        QMetaObject::invokeMethod(this, [opener] { restore(opener); }, Qt::QueuedConnection);
    }

    static void restore(const Opener &opener)
    {
        QWidget *window = opener.window;
        if (!window || !window->isVisible() || QApplication::activePopupWidget())
            return;
        // Another modal dialog is up now (the next question): the keyboard is its.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window)
            return;
        // A focus the opener's code set meanwhile stands; otherwise the one the window had.
        QWidget *focus = window->focusWidget();
        if (!focus || !focus->isVisible() || !focus->isEnabled())
            focus = opener.focus;
        // Asked even where Qt counts the window active still: the desktop may have passed the
        // keyboard to nobody.
        window->activateWindow();
        if (focus && focus->isVisible() && focus->isEnabled() && focus->window() == window && !focus->hasFocus())
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }

    // By the dialog's address, only compared: a dialog ended without hiding leaves its entry until
    // a dialog at that address shows.
    QHash<const QDialog *, Opener> m_openers;
};

} // namespace

void installModalFocusReturn()
{
    static QPointer<QObject> installed; // goes with the application that holds it
    if (installed || !qApp)
        return;
    installed = new ModalFocusReturn(qApp);
    qApp->installEventFilter(installed);
}

} // namespace vexo
