// Pasting into the report pad whatever the clipboard holds: nothing at all (the clipboard of a fresh
// log-in offers no format), a picture, a file list, only HTML, or more text than the pad takes. Both
// roads, the pad's "PASTE" command and Ctrl+V in the text, into an empty pad, a report and a selection.
#include "reports/pad_rich_edit.h"
#include "reports/pad_rules.h"
#include "reports/pad_window.h"
#include "scripted_messages.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

using namespace vexo;

namespace {

// Each kind of clipboard content the rows put up. NoFormat leaves the mime data with no format at
// all.
enum class Content { NoFormat, Picture, Files, HtmlOnly, TooMuchText };

// Builds a new QMimeData holding only the one format asked for. The caller hands it to the
// clipboard, which takes ownership of it.
QMimeData *clipboardData(Content content)
{
    auto *data = new QMimeData;
    switch (content) {
    case Content::NoFormat:
        break;
    case Content::Picture: {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        data->setImageData(picture);
        break;
    }
    case Content::Files:
        data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/RAPOR.TXT"))});
        break;
    case Content::HtmlOnly:
        data->setHtml(QStringLiteral("<p><b>MISIR</b> 45.000</p>"));
        break;
    case Content::TooMuchText:
        // This is 5000 characters more than the pad takes, so the pasted text has to be cut.
        data->setText(QString(kPadTextLimit + 5000, u'x'));
        break;
    }
    return data;
}

const QString kReport = QStringLiteral("   YEM FORMULU\n   MISIR   45.000");

} // namespace

class PadPasteTest : public QObject
{
    Q_OBJECT

private slots:
    // Clearing the clipboard after each row keeps one row's content from reaching the next row,
    // whose pad would otherwise paste it.
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    void pasteTakesTextOnlyAndNeverFails_data()
    {
        QTest::addColumn<int>("content");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        // The expected text may be "=", which the test turns into the text the pad had before.
        QTest::addColumn<QString>("after"); // "=" : the text as it was
        QTest::addColumn<bool>("changed");

        const QString same = QStringLiteral("=");
        const struct
        {
            const char *name;
            QString before;
            bool selectAll;
        } pads[] = {{"empty pad", QString(), false}, {"report", kReport, false}, {"selected report", kReport, true}};
        for (const auto &pad : pads) {
            // This names the row after the content and the pad, for example "a picture, selected
            // report".
            const auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s, %s", what, pad.name); };
            // Pasting nothing or a picture leaves the text as it was and the change flag unset.
            row("nothing copied") << int(Content::NoFormat) << pad.before << pad.selectAll << same << false;
            row("a picture") << int(Content::Picture) << pad.before << pad.selectAll << same << false;
            // A file list comes as its addresses, as text editors take it.
            const QString file = QStringLiteral("file:///tmp/RAPOR.TXT");
            row("a file list") << int(Content::Files) << pad.before << pad.selectAll
                               << (pad.selectAll ? file : pad.before + file) << true;
            // These are the HTML's words without their tags, as the pad keeps them.
            const QString html = QStringLiteral("MISIR 45.000");
            row("only HTML") << int(Content::HtmlOnly) << pad.before << pad.selectAll
                             << (pad.selectAll ? html : pad.before + html) << true;
            // The text is cut where the pad is full.
            const int room = pad.selectAll ? kPadTextLimit : kPadTextLimit - int(pad.before.size());
            row("too much text") << int(Content::TooMuchText) << pad.before << pad.selectAll
                                 << (pad.selectAll ? QString() : pad.before) + QString(room, u'x') << true;
        }
    }

    void pasteTakesTextOnlyAndNeverFails()
    {
        QFETCH(int, content);
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, after);
        QFETCH(bool, changed);
        // Here the "=" marker becomes the text the pad started with.
        if (after == QStringLiteral("="))
            after = before;
        test::ScriptedMessages messages;

        // A QVERIFY inside these lambdas returns only from the lambda. A failed command is
        // therefore noticed by the currentTestFailed check after the call.
        const std::function<void(PADWIN &)> roads[] = {
            [](PADWIN &pad) { QVERIFY(pad.runCommand(QStringLiteral("PASTE"))); },
            [](PADWIN &pad) { QTest::keyClick(pad.ODCRICHEDIT(), Qt::Key_V, Qt::ControlModifier); },
        };
        for (const auto &paste : roads) {
            // Each road gets a fresh pad shown on screen, so that the key click reaches an exposed
            // widget with focus.
            PADWIN pad;
            pad.show();
            QVERIFY(QTest::qWaitForWindowExposed(&pad));
            pad.setPlainText(before);
            QVRICHEDIT *edit = pad.ODCRICHEDIT();
            edit->setFocus();
            if (selectAll)
                edit->selectAll();
            else
                edit->moveCursor(QTextCursor::End);
            // The clipboard is filled after the caret or selection is set, just before pasting.
            QGuiApplication::clipboard()->setMimeData(clipboardData(Content(content)));

            paste(pad);
            if (QTest::currentTestFailed())
                return;

            QCOMPARE(pad.plainText(), after);
            // The change flag shows whether the paste altered anything. It stays false for the
            // rows that paste nothing.
            QCOMPARE(pad.LCHANGE(), changed);
            QVERIFY(edit->textLength() <= kPadTextLimit);
            // No message box is shown for any content, whichever road is used.
            QVERIFY(messages.shown().isEmpty());
        }
    }
};

QTEST_MAIN(PadPasteTest)
#include "tst_pad_paste.moc"
