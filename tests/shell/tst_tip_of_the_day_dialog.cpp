/*
 * Drives the tip-of-the-day dialog in two ways: through runTipOfTheDay with an in-memory
 * FakeTipSettings store, and by building the dialog directly to page, lay out and draw it.
 * runTipOfTheDay blocks while its dialog is modal, so whenShown must be called before it: a timer
 * keeps checking for the modal dialog and runs the test's checks inside it. The stored VKlatip
 * value picks the next tip shown, and the value written back is the last tip on screen at close.
 * VKlstrt holds the show-on-startup choice, and is changed only when the box is unticked.
 */
#include "drawn_pixels.h"
#include "problem/app_globals.h"
#include "scripted_messages.h"
#include "shell/tip_of_the_day.h"
#include "shell/tip_of_the_day_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vexo;

namespace {

// A settings store kept in a map; the available flag makes every write fail, so a test can model a
// store that cannot be written.
class FakeTipSettings : public TipSettings
{
public:
    // Values are trimmed on reading, so a stored " 6" reads as "6"; the map itself keeps the
    // padded text that the tests compare.
    QString get(const QString &name) override { return values.value(name).trimmed(); }
    bool set(const QString &name, const QString &value) override
    {
        // A refused write leaves the map unchanged, which is what keeps the same tip coming back
        // in anUnavailableStoreShowsTheSameTipNextTime.
        if (!available)
            return false;
        values[name] = value;
        return true;
    }
    QMap<QString, QString> values;
    bool available = true;
};

// Runs `inside` on the tip dialog once it is up and modal; the test then closes it.
void whenShown(const std::function<void(WINTIPOFDAY *)> &inside)
{
    // The timer has no parent; once it finds the dialog it stops and is freed with deleteLater.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, inside] {
        auto *dialog = qobject_cast<WINTIPOFDAY *>(QApplication::activeModalWidget());
        // Until the dialog is up, the active modal widget is null or some other widget, so the
        // timer simply fires again 5 ms later.
        if (!dialog || !dialog->isVisible())
            return;
        // The timer is stopped before inside runs, so the checks run once even if they take longer
        // than the interval.
        poll->stop();
        poll->deleteLater();
        // inside may close the dialog or let it be deleted; the QPointer becomes null on deletion,
        // so the reject below only touches a live, still visible dialog.
        QPointer<WINTIPOFDAY> guard(dialog);
        inside(dialog);
        // A failed check returns early; the dialog must still close so the test goes on.
        if (guard && guard->isVisible())
            guard->reject();
    });
    poll->start();
}

QString shownText(WINTIPOFDAY *d)
{
    return d->tipTextEdit()->toPlainText();
}

} // namespace

class TipDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void firstRunShowsTheFirstTip()
    {
        FakeTipSettings settings;
        // An empty stored number counts as a first run: tip 1 is shown and " 1" is written back,
        // padded to two characters.
        settings.values[QStringLiteral("VKlatip")] = QString();
        const QList<TipRow> table = CREATETIPARRAY();
        bool checked = false;
        whenShown([&](WINTIPOFDAY *d) {
            QCOMPARE(d->LASTTIP(), 1u);
            QCOMPARE(shownText(d), table.at(0).text);
            QCOMPARE(d->headingLabel()->text(), QStringLiteral("Biliyor muydunuz?"));
            QVERIFY(!d->previousButton()->isEnabled());
            QVERIFY(d->nextButton()->isEnabled());
            QVERIFY(d->moreButton()->isVisible());
            QVERIFY(d->SHOWONSTARTUP());
            QCOMPARE(d->focusWidget(), d->closeButton()); // showing ends with the focus on Close
            checked = true;
            d->closeButton()->click();
        });
        runTipOfTheDay(nullptr, settings);
        QVERIFY(checked);
        QCOMPARE(settings.values.value(QStringLiteral("VKlatip")), QStringLiteral(" 1"));
        // With the box still ticked, the startup choice is never written.
        QVERIFY(!settings.values.contains(QStringLiteral("VKlstrt")));
    }

    void theLastTipIsFollowedByTheFirstAtTheNextStart()
    {
        FakeTipSettings settings;
        settings.values[QStringLiteral("VKlatip")] = QStringLiteral("43");
        const QList<TipRow> table = CREATETIPARRAY();
        whenShown([&](WINTIPOFDAY *d) {
            // Stored 43 plus one gives 44, the last row of the table, which sits at index 43.
            QCOMPARE(d->LASTTIP(), 44u);
            QCOMPARE(shownText(d), table.at(43).text);
            QVERIFY(!d->nextButton()->isEnabled());
            QVERIFY(d->previousButton()->isEnabled());
            QCOMPARE(d->focusWidget(), d->closeButton());
            d->closeButton()->click();
        });
        runTipOfTheDay(nullptr, settings);
        QCOMPARE(settings.values.value(QStringLiteral("VKlatip")), QStringLiteral("44"));

        quint32 second = 0;
        whenShown([&](WINTIPOFDAY *d) {
            second = d->LASTTIP();
            d->closeButton()->click();
        });
        // The second run reads "44"; tip 45 is past the table's end, so the count wraps back to
        // tip 1.
        runTipOfTheDay(nullptr, settings);
        QCOMPARE(second, 1u);
        QCOMPARE(settings.values.value(QStringLiteral("VKlatip")), QStringLiteral(" 1"));
    }

    void aStoredNumberBeyondTheTableShowsTheFirstTip()
    {
        FakeTipSettings settings;
        // 99 is past the end of the table, so the dialog falls back to tip 1 instead of failing.
        settings.values[QStringLiteral("VKlatip")] = QStringLiteral("99");
        quint32 shown = 0;
        whenShown([&](WINTIPOFDAY *d) {
            shown = d->LASTTIP();
            d->closeButton()->click();
        });
        runTipOfTheDay(nullptr, settings);
        QCOMPARE(shown, 1u);
    }

    void pagingGoesForwardToTheEndAndBackToTheStart()
    {
        WTIPOFDAY dialog(nullptr);
        const QList<TipRow> table = CREATETIPARRAY();
        dialog.TIP(table);
        // LASTTIP 0 followed by NEXTTIP lands on tip 1, so the loop's first click shows tip 2.
        dialog.LASTTIP(0);
        dialog.NEXTTIP();
        for (int row = 2; row <= 44; ++row) {
            QVERIFY(dialog.nextButton()->isEnabled());
            QTest::mouseClick(dialog.nextButton(), Qt::LeftButton);
            QCOMPARE(dialog.LASTTIP(), quint32(row));
            QCOMPARE(shownText(&dialog), table.at(row - 1).text);
        }
        // Once Next is disabled at the end, the focus moves to Previous; at the start it moves
        // back to Next.
        QVERIFY(!dialog.nextButton()->isEnabled());
        QCOMPARE(dialog.focusWidget(), dialog.previousButton());
        for (int row = 43; row >= 1; --row) {
            QTest::mouseClick(dialog.previousButton(), Qt::LeftButton);
            QCOMPARE(dialog.LASTTIP(), quint32(row));
        }
        QVERIFY(!dialog.previousButton()->isEnabled());
        QCOMPARE(dialog.focusWidget(), dialog.nextButton());
        // Calling the slot at tip 1 keeps tip 1 rather than stepping to 0.
        dialog.PBPREVIOUS();
        QCOMPARE(dialog.LASTTIP(), 1u);
        QCOMPARE(shownText(&dialog), table.at(0).text);
    }

    void aRowWithoutMoreHidesTheButton()
    {
        WINTIPOFDAY dialog(nullptr);
        // A one-row table whose more flag is false: 5 wraps to tip 1, and both paging buttons and
        // More are off.
        dialog.TIP({{QStringLiteral("H"), QStringLiteral("only tip"), false}});
        dialog.LASTTIP(5);
        dialog.NEXTTIP();
        QCOMPARE(dialog.LASTTIP(), 1u);
        QVERIFY(dialog.moreButton()->isHidden());
        QVERIFY(!dialog.nextButton()->isEnabled());
        QVERIFY(!dialog.previousButton()->isEnabled());
    }

    void untickingSwitchesTheOptionOff_data()
    {
        QTest::addColumn<bool>("untick");
        QTest::addColumn<bool>("withToggle");
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("ticked, Close") << false << true << false;
        // Rows cover the box left ticked, unticked and closed with Close or with the frame, and
        // unticked with no toggle given.
        QTest::newRow("unticked, Close, main window's toggle") << true << true << false;
        QTest::newRow("unticked, frame's close box, main window's toggle") << true << true << true;
        QTest::newRow("unticked, no toggle given") << true << false << false;
    }

    void untickingSwitchesTheOptionOff()
    {
        QFETCH(bool, untick);
        QFETCH(bool, withToggle);
        QFETCH(bool, byFrame);
        FakeTipSettings settings;
        settings.values[QStringLiteral("VKlstrt")] = QStringLiteral("1");
        // Stored " 6" shows tip 7, and PBNEXT moves to 8, so " 8" is expected whichever way the
        // dialog is closed.
        settings.values[QStringLiteral("VKlatip")] = QStringLiteral(" 6");
        int toggles = 0;
        whenShown([&](WINTIPOFDAY *d) {
            if (untick)
                QTest::mouseClick(d->showOnStartupBox(), Qt::LeftButton, {}, QPoint(4, d->showOnStartupBox()->height() / 2));
            QCOMPARE(d->SHOWONSTARTUP(), !untick);
            d->PBNEXT();
            if (byFrame)
                d->close();
            else
                d->closeButton()->click();
        });
        std::function<void()> toggle;
        if (withToggle)
            toggle = [&] {
                ++toggles;
                settings.set(QStringLiteral("VKlstrt"), QStringLiteral("0"));
            };
        runTipOfTheDay(nullptr, settings, toggle);
        // The toggle runs exactly once, and only when it is given and the box was unticked.
        QCOMPARE(toggles, withToggle && untick ? 1 : 0);
        // Even with no toggle, unticking must change VKlstrt from "1".
        QCOMPARE(settings.get(QStringLiteral("VKlstrt")) == QStringLiteral("1"), !untick);
        QCOMPARE(settings.values.value(QStringLiteral("VKlatip")), QStringLiteral(" 8"));
    }

    void anUnavailableStoreShowsTheSameTipNextTime()
    {
        FakeTipSettings settings;
        settings.values[QStringLiteral("VKlatip")] = QStringLiteral(" 4");
        settings.available = false;
        // Stored " 4" shows tip 5, and because the write-back fails, the next run shows tip 5
        // again.
        for (int run = 0; run < 2; ++run) {
            quint32 shown = 0;
            whenShown([&](WINTIPOFDAY *d) {
                shown = d->LASTTIP();
                d->closeButton()->click();
            });
            runTipOfTheDay(nullptr, settings);
            QCOMPARE(shown, 5u);
        }
    }

    void moreInfoTellsWhereToReadFurther()
    {
        test::ScriptedMessages messages;
        WINTIPOFDAY plain(nullptr);
        plain.TIP(CREATETIPARRAY());
        plain.NEXTTIP();
        // This WINTIPOFDAY click must raise no box; only the WTIPOFDAY dialog below is checked for
        // the message.
        plain.moreButton()->click();
        QVERIFY(messages.shown().isEmpty());

        // With the paper in the program folder, the box names it.
        QTemporaryDir program;
        const AppGlobals saved = appGlobals();
        appGlobals().CPROGDIZIN = program.path();
        QFile paper(QDir(program.path()).filePath(QStringLiteral("VEXO_Zud_Bildiri.doc")));
        QVERIFY(paper.open(QIODevice::WriteOnly));
        paper.close();

        WTIPOFDAY dialog(nullptr);
        dialog.TIP(CREATETIPARRAY());
        dialog.NEXTTIP();
        dialog.moreButton()->click();
        QCOMPARE(messages.shown().size(), 1);
        const MessageRequest &box = messages.shown().at(0);
        QCOMPARE(box.caption, QStringLiteral("Daha Fazla Bilgi"));
        QCOMPARE(box.owner, static_cast<QWidget *>(&dialog));
        QCOMPARE(box.icon(), unsigned(MB_ICONINFORMATION));
        const QStringList lines = box.text.split(u'\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("Daha  Fazla  bilgi  için,  program  katoloğunda  bulunan"));
        QCOMPARE(lines.at(1), QStringLiteral("veya  program  dizininde  Word dosyası  olarak sunulan"));
        QVERIFY(lines.at(2).startsWith(u'"'));
        QVERIFY(lines.at(3).endsWith(u'"'));
        QCOMPARE(lines.at(4), QStringLiteral("okuyunuz, ve programın yardım sistemini inceleyiniz."));

        // Without it, the box does not send the user looking for a file that is not there: it says
        // so, where it looked, and points to the help.
        QVERIFY(paper.remove());
        // The same dialog is clicked again after the paper is removed, so the message is built
        // anew on each click and must name the native path it looked for.
        dialog.moreButton()->click();
        QCOMPARE(messages.shown().size(), 2);
        const MessageRequest &missing = messages.shown().at(1);
        QCOMPARE(missing.caption, QStringLiteral("Daha Fazla Bilgi"));
        QCOMPARE(missing.icon(), unsigned(MB_ICONINFORMATION));
        QVERIFY(!missing.text.contains(QStringLiteral("Word dosyası  olarak sunulan")));
        QVERIFY(missing.text.contains(QStringLiteral("bulunamadı")));
        QVERIFY(missing.text.contains(QDir::toNativeSeparators(paper.fileName())));
        QVERIFY(missing.text.contains(QStringLiteral("Yardım > İndeks (F1)")));
        appGlobals() = saved;
    }

    void looksAsItShould()
    {
        WTIPOFDAY dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Günün Tüyosu"));
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.windowIcon().isNull());
        struct Button
        {
            QPushButton *button;
            const char *text;
            const char *tip;
        };
        const Button buttons[] = {
            {dialog.previousButton(), "< &Önceki", "Önceki tüyoyu gör"},
            {dialog.nextButton(), "&Sonraki >", "Sonraki tüyoyu gör"},
            {dialog.closeButton(), "&Kapat", "Günün tüyosunu kapat"},
            {dialog.moreButton(), "&Daha fazla bilgi", "Bu tüyo hakkında daha fazla bilgi"},
        };
        for (const Button &b : buttons) {
            QCOMPARE(b.button->text(), QString::fromUtf8(b.text));
            QCOMPARE(b.button->toolTip(), QString::fromUtf8(b.tip));
        }
        QVERIFY(dialog.closeButton()->isDefault());
        QCOMPARE(dialog.showOnStartupBox()->text(), QStringLiteral("Başlarken göster"));
        QCOMPARE(dialog.showOnStartupBox()->toolTip(), QStringLiteral("Program başladığında günün tüyosunu göster"));
        QVERIFY(dialog.tipTextEdit()->isReadOnly());
        QCOMPARE(dialog.headingLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(dialog.headingLabel()->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(dialog.headingLabel()->font().bold());
        QCOMPARE(dialog.tipTextEdit()->palette().color(QPalette::Text), QColor(Qt::blue));
        QCOMPARE(dialog.tipTextEdit()->palette().color(QPalette::Base), QColor(Qt::white));
        // The controls stand in the template's order, left to right along the bottom.
        QVERIFY(dialog.showOnStartupBox()->geometry().right() < dialog.previousButton()->geometry().left());
        QVERIFY(dialog.previousButton()->geometry().right() < dialog.nextButton()->geometry().left());
        QVERIFY(dialog.nextButton()->geometry().right() < dialog.closeButton()->geometry().left());
        QVERIFY(dialog.rect().contains(dialog.closeButton()->geometry()));
    }

    // What the dialog shows: the heading in red on white and the tip in blue on white.
    void drawnAsShown()
    {
        WTIPOFDAY dialog(nullptr);
        dialog.TIP(CREATETIPARRAY());
        // 19 followed by NEXTTIP shows tip 20, whose text must be non-empty so there is blue to
        // find.
        dialog.LASTTIP(19);
        dialog.NEXTTIP();
        dialog.SHOWONSTARTUP(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.tipTextEdit()->toPlainText().isEmpty());
        const QImage image = test::drawnWindow(&dialog);
        const QRect heading = test::rectInWindow(dialog.headingLabel());
        // White must cover over half of the heading with a tolerance of 4, while red only needs
        // more than 20 pixels at tolerance 60, which lets smoothed glyph edges count.
        QVERIFY(test::pixelsNear(image, heading, Qt::white, 4) > heading.width() * heading.height() / 2);
        QVERIFY(test::pixelsNear(image, heading, Qt::red, 60) > 20);
        const QRect text = test::rectInWindow(dialog.tipTextEdit()->viewport());
        QVERIFY(test::pixelsNear(image, text, Qt::white, 4) > text.width() * text.height() / 2);
        QVERIFY(test::pixelsNear(image, text, Qt::blue, 60) > 20);
        // Not one pixel near red is allowed in the tip's area, so red in the heading cannot bleed
        // into the text.
        QCOMPARE(test::pixelsNear(image, text, Qt::red, 60), 0);
        // The drawn image is kept as a file so the dialog can be looked at.
        QVERIFY(test::keepForLooking(image, QStringLiteral("tip_of_the_day.png")));
    }
};

QTEST_MAIN(TipDialogTest)
#include "tst_tip_of_the_day_dialog.moc"
