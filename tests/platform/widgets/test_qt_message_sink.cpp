#include "platform/qt_translation.h"
#include "platform/widgets/qt_file_dialogs.h"
#include "platform/widgets/boxes_after_event.h"
#include "platform/widgets/qt_message_sink.h"
#include "platform/widgets/widget_seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

#include "quiet_waits.h"
#include "scripted_messages.h"

using namespace vexo;

namespace {

// The texts of a box's buttons as the user reads them (the mnemonic's "&" only underlines a letter).
QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (const QAbstractButton *b : box.buttons())
        texts << QString(b->text()).remove(u'&');
    texts.sort();
    return texts;
}

} // namespace

TEST(MessageSink, StandardButtonsReadInTurkish)
{
    QTranslator *turkish = installQtTurkishTranslation();
    ASSERT_NE(turkish, nullptr) << "Qt's Turkish catalogue (qt6-translations-l10n, tools/deps.sh) is missing";
    const struct {
        unsigned style;
        QStringList buttons;
        QString press;
        MessageAnswer answer;
    } cases[] = {
        {MB_OK, {"Tamam"}, "Tamam", MessageAnswer::Ok},
        {MB_OKCANCEL | MB_ICONQUESTION, {"Tamam", "İptal"}, "İptal", MessageAnswer::Cancel},
        {MB_YESNO | MB_ICONQUESTION, {"Evet", "Hayır"}, "Hayır", MessageAnswer::No},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, {"Evet", "Hayır", "İptal"}, "Evet", MessageAnswer::Yes},
    };
    QtMessageSink sink;
    setMessageSink(&sink);
    for (const auto &c : cases) {
        QStringList seen;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = buttonTexts(*box);
            // Press a button by its Turkish text, as a user would.
            for (QAbstractButton *b : box->buttons()) {
                if (QString(b->text()).remove(u'&') == c.press)
                    b->click();
            }
        });
        EXPECT_EQ(showMessage(nullptr, QStringLiteral("Uyarı..."), QStringLiteral("Kaydedilsin mi?"), c.style), c.answer);
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(seen, expected);
    }
    setMessageSink(nullptr);
    QCoreApplication::removeTranslator(turkish);
    delete turkish;
}

// The program's start-up installs the real boxes and choosers in place of the unattended defaults.
TEST(MessageSink, TheWidgetSeamsAreTheRealBoxesAndChoosers)
{
    ASSERT_EQ(dynamic_cast<QtMessageSink *>(&messageSink()), nullptr);
    ASSERT_EQ(dynamic_cast<QtFileDialogs *>(&fileDialogs()), nullptr);
    installWidgetSeams();
    EXPECT_NE(dynamic_cast<QtMessageSink *>(&messageSink()), nullptr);
    EXPECT_NE(dynamic_cast<QtFileDialogs *>(&fileDialogs()), nullptr);
    setMessageSink(nullptr);
    setFileDialogs(nullptr);
}

// A box whose owner's window is hidden belongs to the active window (one transient for a window the
// desktop no longer shows may never be mapped), and no widget keeps the mouse or the keyboard grabbed
// from it while it is open.
TEST(MessageSink, ABoxOpensOverTheActiveWindowWithNoGrabLeft)
{
    QWidget active;
    active.show();
    active.activateWindow();
    QApplication::setActiveWindow(&active);
    QWidget hidden;
    QWidget grabber;
    grabber.show();
    grabber.grabMouse();
    grabber.grabKeyboard();
    QtMessageSink sink;
    setMessageSink(&sink);
    QWidget *parent = &hidden;
    bool mouseGrabbed = true;
    bool keyboardGrabbed = true;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parent = box->parentWidget();
        mouseGrabbed = QWidget::mouseGrabber() != nullptr;
        keyboardGrabbed = QWidget::keyboardGrabber() != nullptr;
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(showMessage(&hidden, QStringLiteral("Uyarı..."), QStringLiteral("Bilgi"), MB_OK), MessageAnswer::Ok);
    EXPECT_EQ(parent, &active);
    EXPECT_FALSE(mouseGrabbed);
    EXPECT_FALSE(keyboardGrabbed);
    setMessageSink(nullptr);
}

// While a scope lives a box that asks nothing is answered OK and opens once the loop runs again, in
// order and through the sink installed; a question opens at once; the scope's end puts the sink back.
TEST(MessageSink, BoxesAfterTheEventWaitForTheLoop)
{
    test::ScriptedMessages messages;
    messages.answer(MessageAnswer::Yes);
    auto owner = std::make_unique<QWidget>();
    {
        const BoxesAfterEvent held;
        {
            const BoxesAfterEvent nested;
            EXPECT_EQ(showMessage(owner.get(), QStringLiteral("Uyarı..."), QStringLiteral("bir"), MB_OK | MB_ICONINFORMATION),
                      MessageAnswer::Ok);
        }
        EXPECT_EQ(showMessage(nullptr, QStringLiteral("Hata..."), QStringLiteral("iki"), MB_OK | MB_ICONSTOP),
                  MessageAnswer::Ok);
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_EQ(showMessage(nullptr, QStringLiteral("Soru"), QStringLiteral("soru"), MB_YESNO), MessageAnswer::Yes);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().text, QStringLiteral("soru"));
    }
    EXPECT_EQ(&messageSink(), &messages);
    // The owner goes before its box opens: the box opens without one.
    owner.reset();
    test::runQueuedEvents();
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(messages.shown().at(1).text, QStringLiteral("bir"));
    EXPECT_EQ(messages.shown().at(1).owner, nullptr);
    EXPECT_EQ(messages.shown().at(2).text, QStringLiteral("iki"));
    EXPECT_EQ(messages.unexpectedQuestions(), 0);
}
