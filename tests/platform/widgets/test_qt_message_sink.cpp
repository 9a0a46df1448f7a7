#include "platform/qt_translation.h"
#include "platform/widgets/qt_file_dialogs.h"
#include "platform/widgets/qt_message_sink.h"
#include "platform/widgets/widget_seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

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
