#include "platform/widgets/qt_message_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace vexo {

namespace {

QMessageBox::Icon qtIcon(unsigned icon)
{
    switch (icon) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonSet
{
    QList<QPair<QMessageBox::StandardButton, MessageAnswer>> buttons;
};

ButtonSet buttonSet(unsigned buttons)
{
    using SB = QMessageBox;
    switch (buttons) {
    case MB_OKCANCEL: return {{{SB::Ok, MessageAnswer::Ok}, {SB::Cancel, MessageAnswer::Cancel}}};
    case MB_ABORTRETRYIGNORE:
        return {{{SB::Abort, MessageAnswer::Abort}, {SB::Retry, MessageAnswer::Retry}, {SB::Ignore, MessageAnswer::Ignore}}};
    case MB_YESNOCANCEL:
        return {{{SB::Yes, MessageAnswer::Yes}, {SB::No, MessageAnswer::No}, {SB::Cancel, MessageAnswer::Cancel}}};
    case MB_YESNO: return {{{SB::Yes, MessageAnswer::Yes}, {SB::No, MessageAnswer::No}}};
    case MB_RETRYCANCEL: return {{{SB::Retry, MessageAnswer::Retry}, {SB::Cancel, MessageAnswer::Cancel}}};
    default: return {{{SB::Ok, MessageAnswer::Ok}}};
    }
}

// The window a box belongs to. A box parented to a window that is hidden (or being hidden) is
// transient for a window the desktop no longer shows, and may never be mapped while it blocks every
// other window: it belongs to the active window then, or to none.
QWidget *boxParent(QWidget *owner)
{
    if (!owner || owner->window()->isVisible())
        return owner;
    QWidget *active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

} // namespace

MessageAnswer QtMessageSink::show(const MessageRequest &request)
{
    // A grab a widget holds would keep the box's keys and clicks from it.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget *grabber = QWidget::keyboardGrabber())
        grabber->releaseKeyboard();
    QMessageBox box(qtIcon(request.icon()), request.caption, request.text, QMessageBox::NoButton,
                    boxParent(request.owner));
    const ButtonSet set = buttonSet(request.buttons());
    for (const auto &b : set.buttons)
        box.addButton(b.first);
    const int defaultIndex = (request.style & MB_DEFBUTTON2) && set.buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(set.buttons.at(defaultIndex).first);
    const int pressed = box.exec();
    for (const auto &b : set.buttons) {
        if (b.first == pressed)
            return b.second;
    }
    // Closing the box with Escape or the title bar counts as its cancelling button.
    if (request.buttons() == MB_YESNO)
        return MessageAnswer::No;
    return set.buttons.size() == 1 ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

void QtMessageSink::tones(const QList<Tone> &sequence)
{
    // Qt can only ring the desktop's bell; one ring stands for the whole sequence.
    if (!sequence.isEmpty())
        QApplication::beep();
}

} // namespace vexo
