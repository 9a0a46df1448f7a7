/*
 * Checks how messages, tones and file choosers behave behind replaceable seams. With
 * test::ScriptedMessages in place, a box returns a queued answer or a default, and the test can
 * read back each request and tone list. Qt's own strings are checked in Turkish once the
 * translation is installed. With the message and dialog seams set to nullptr, boxes answer without
 * a user and write to standard error, and choosers return nothing.
 */
#include "platform/file_dialogs.h"
#include "platform/message_sink.h"
#include "platform/qt_translation.h"
#include "platform/seam.h"
#include "scripted_messages.h"

#include <QMimeDatabase>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vexo;

TEST(MessageSink, ScriptedAnswerAndRecordedBox)
{
    test::ScriptedMessages messages;
    QWidget owner;
    // The answer is queued before the box is shown, so showMessage returns Retry instead of
    // waiting for a press.
    messages.answer(MessageAnswer::Retry);
    const MessageAnswer a = showMessage(&owner, QStringLiteral("Uyarı..."), QStringLiteral("Tekrar denensin mi?"),
                                        MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(a, MessageAnswer::Retry);
    ASSERT_EQ(messages.shown().size(), 1);
    const MessageRequest &r = messages.shown().first();
    EXPECT_EQ(r.owner, &owner);
    EXPECT_EQ(r.caption, QStringLiteral("Uyarı..."));
    EXPECT_EQ(r.text, QStringLiteral("Tekrar denensin mi?"));
    // icon() and buttons() split the one style value passed to showMessage back into its icon part
    // and its button part.
    EXPECT_EQ(r.icon(), unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(r.buttons(), unsigned(MB_RETRYCANCEL));
    EXPECT_EQ(messages.unexpectedQuestions(), 0);
}

TEST(MessageSink, UnscriptedQuestionCancelsInsteadOfBlocking)
{
    test::ScriptedMessages messages;
    EXPECT_EQ(showMessage(nullptr, QStringLiteral("c"), QStringLiteral("t"), MB_YESNO), MessageAnswer::No);
    EXPECT_EQ(showMessage(nullptr, QStringLiteral("c"), QStringLiteral("t"), MB_RETRYCANCEL), MessageAnswer::Cancel);
    EXPECT_EQ(showMessage(nullptr, QStringLiteral("c"), QStringLiteral("t"), MB_OK), MessageAnswer::Ok);
    // Only the yes/no and retry/cancel boxes count as unexpected questions, which makes 2; the
    // plain MB_OK box asks nothing.
    EXPECT_EQ(messages.unexpectedQuestions(), 2);
}

TEST(MessageSink, TonesGoThroughTheSeam)
{
    test::ScriptedMessages messages;
    playTones({{100, 3}});
    ASSERT_EQ(messages.toneLog().size(), 1);
    // One playTones call gives one log entry that holds the whole tone list as it was passed.
    EXPECT_EQ(messages.toneLog().first(), (QList<Tone>{{100, 3}}));
}

TEST(MessageSink, QtsFileKindsReadInTurkish)
{
    // The default locale is saved here and set back at the end, so later tests keep the locale
    // they started with.
    const QLocale before;
    ASSERT_NE(installQtTurkishTranslation(), nullptr);
    // The kind a file dialog shows for a file of no known type.
    EXPECT_EQ(QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")).comment(),
              QStringLiteral("bilinmeyen"));
    QLocale::setDefault(before);
}

// Without the windows' side installed (a tool, the solve driver, a test), no box waits for a user:
// each answers as nobody pressing a button would and leaves its words on the standard error, and the
// choosers choose nothing.
TEST(MessageSink, WithoutWindowsABoxIsUnattendedAndAChooserCancels)
{
    // Both seams are given nullptr, which stands for running with no windows at all.
    const ScopedSeam<MessageSink> stock(messageSink, setMessageSink, nullptr);
    const ScopedSeam<FileDialogs> noChooser(fileDialogs, setFileDialogs, nullptr);
    const struct {
        unsigned style;
        MessageAnswer answer;
    } cases[] = {
        {MB_OK | MB_ICONSTOP, MessageAnswer::Ok},
        {MB_YESNO | MB_ICONQUESTION, MessageAnswer::No},
        {MB_YESNOCANCEL, MessageAnswer::No},
        {MB_OKCANCEL, MessageAnswer::Cancel},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, MessageAnswer::Cancel},
    };
    for (const auto &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(showMessage(nullptr, QStringLiteral("Uyarı..."), QStringLiteral("Dosya açılamadı."), c.style), c.answer);
        // Every style gives the same line, the caption and the text joined by ": " and ending in a
        // newline.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Uyarı...: Dosya açılamadı.\n");
    }
    playTones({{440, 2}}); // nothing to play it on, and nothing fails
    // The filter index starts at 2 and must still be 2 after the cancelled chooser, so a chooser
    // that picks nothing leaves it unchanged.
    int filter = 2;
    EXPECT_EQ(fileDialogs().openFile(nullptr, QStringLiteral("Aç..."), QStringLiteral("/tmp"), QString()), QString());
    EXPECT_EQ(fileDialogs().saveFile(nullptr, QStringLiteral("Kaydet"), QStringLiteral("/tmp/A.VKD"), QString()), QString());
    EXPECT_EQ(fileDialogs().folder(nullptr, QStringLiteral("Klasör"), QStringLiteral("/tmp")), QString());
    EXPECT_EQ(fileDialogs().saveFileWithFilter(nullptr, QStringLiteral("Farklı Kaydet"), QStringLiteral("/tmp/A.VKD"),
                                               {QStringLiteral("a (*.VKD)"), QStringLiteral("b (*.VVD)")}, filter),
              QString());
    EXPECT_EQ(filter, 2);
}
