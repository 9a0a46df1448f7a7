/*
 * Tests the progress dialog ACTALERT, the notice dialog ALERT and the AlertScope helper. ACTALERT
 * starts in a preparing state with no close box and counts COUNTER calls into its label. Its stop
 * button only raises LDURDUR, and a click still waiting in the queue is picked up during the next
 * COUNTER call. ALERT shows its template text or the text passed to AMESS, and exec returns 0 at
 * once. AlertScope shows a notice for as long as it lives and removes it on exit, unless the owner
 * has already taken it.
 */
#include "solver/widgets/act_alert.h"
#include "matrix/alert.h"
#include "scripted_messages.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vexo;

class TestActAlert : public QObject
{
    Q_OBJECT
private slots:
    void startsPreparingWithoutCloseBox()
    {
        ACTALERT d(nullptr);
        QCOMPARE(d.windowTitle(), QStringLiteral("İşlemler yürütülüyor! Lütfen bekleyiniz..."));
        QCOMPARE(d.FT_COUNTER()->text(), QStringLiteral("Hazırlanıyor..."));
        QCOMPARE(d.stopButton()->text(), QStringLiteral("Durdur"));
        QCOMPARE(d.count(), 0u);
        QVERIFY(!d.LDURDUR);
        QVERIFY(!d.isModal());
        // The close box is absent, so close() must return false and Escape must leave the dialog
        // open; only code can remove it.
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        // Showing it "modally" returns at once; the user cannot close it.
        QCOMPARE(d.exec(), 0);
        d.show();
        QVERIFY(!d.close());
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
    }

    void countsAndStops()
    {
        ACTALERT d(nullptr);
        d.show();
        for (int i = 0; i < 7; ++i)
            d.COUNTER();
        QCOMPARE(d.FT_COUNTER()->text(), QStringLiteral("iterasyon: 7"));
        // YIELD is true here, before any stop has been requested.
        QVERIFY(d.YIELD());
        // A click waiting in the queue is handled by the next count; twice is once.
        QTimer::singleShot(0, d.stopButton(), &QPushButton::click);
        QVERIFY(!d.LDURDUR);
        // The flag flips only inside this call, so COUNTER must process pending events for the
        // queued click to land.
        d.COUNTER();
        QVERIFY(d.LDURDUR);
        d.stopButton()->click();
        QVERIFY(d.LDURDUR);
        QVERIFY(d.isVisible()); // the button only raises the flag
        // Clicks never count: seven calls before the stop and one after give 8.
        QCOMPARE(d.count(), 8u);
    }

    void noticeShowsTheTemplateTextOrTheCallers()
    {
        ALERT a(nullptr);
        QCOMPARE(a.windowTitle(), QStringLiteral("İşlem Mesajı..."));
        QCOMPARE(a.ODCFT_MESS->text(), QStringLiteral("Veriler okunuyor... Lütfen bekleyiniz"));
        QCOMPARE(a.AMESS(QStringLiteral("İşlemler Yürütülüyor..!")), QStringLiteral("İşlemler Yürütülüyor..!"));
        QCOMPARE(a.ODCFT_MESS->text(), QStringLiteral("İşlemler Yürütülüyor..!"));
        QCOMPARE(a.exec(), 0);
        QVERIFY(!a.isModal());
    }

    void scopeShowsPausesAndRemovesTheNotice()
    {
        // The 500 passed to the scope below appears on this clock as one recorded sleep.
        test::ManualClock clock;
        QWidget owner;
        QPointer<ALERT> seen;
        {
            AlertScope scope(&owner, QStringLiteral("İşlemler yürütülüyor. Lütfen bekleyiniz..."), 500);
            seen = scope.dialog();
            QVERIFY(seen);
            QVERIFY(seen->isVisible());
            QCOMPARE(seen->ODCFT_MESS->text(), QStringLiteral("İşlemler yürütülüyor. Lütfen bekleyiniz..."));
            QCOMPARE(clock.sleeps(), 1);
        }
        // The QPointer turns null, which shows the scope deleted its dialog when the block ended.
        QVERIFY(!seen);

        // The owner closing meanwhile takes the notice with it; the scope then removes nothing.
        auto *doomed = new QWidget;
        {
            AlertScope scope(doomed);
            // With no text given, the scope uses the dialog's template message.
            QCOMPARE(scope.dialog()->ODCFT_MESS->text(), QStringLiteral("Veriler okunuyor... Lütfen bekleyiniz"));
            delete doomed;
            // The dialog died as a child of its owner, so dialog() returns null and the scope's
            // destructor must cope with nothing left to remove.
            QVERIFY(!scope.dialog());
        }
    }
};

QTEST_MAIN(TestActAlert)
#include "tst_act_alert.moc"
