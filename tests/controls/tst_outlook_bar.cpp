// Mouse scripts on the navigation bar: presses, drags and releases on headers, items and arrows, the
// events the owner gets, hovering, and the re-styling after a theme change.
#include "controls/outlook_bar.h"

#include "quiet_waits.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vexo;

namespace {

// Records every event the bar sends, in order, by name.
struct RecordingOwner : OutlookBarOwner
{
    // Only sets the three handlers; `bar` stays null until `init` links it, so an event sent
    // before then is logged but its layout is not sampled.
    RecordingOwner()
    {
        // Logs "header:" plus the header's name, then samples the bar's open header and inside
        // rectangle from within the handler, so a test can tell what the bar held while the owner
        // was being told.
        OLBHEADERCHANGED = [this](OUTLOOKBARHEADER &h) {
            log << QStringLiteral("header:") + h.NAMESYM();
            // Guards the window between building the owner and building the bar that points back
            // to it.
            if (bar)
                activeDuringEvent = bar->ACTIVEHEADER(), insideDuringEvent = bar->GETINSIDERECT();
        };
        // Each item event logs a prefix plus the item's name, so a test can compare the whole
        // sequence in order, for example "clicked:CMD12" then "changed:CMD12".
        OLBITEMCLICKED = [this](OUTLOOKBARITEM &i) { log << QStringLiteral("clicked:") + i.NAMESYM(); };
        OLBITEMCHANGED = [this](OUTLOOKBARITEM &i) { log << QStringLiteral("changed:") + i.NAMESYM(); };
    }
    QStringList log;
    // Back-link set by `init` after the bar exists; not owned here.
    OUTLOOKBAR *bar = nullptr;
    QString activeDuringEvent;
    WRECT insideDuringEvent;
};

// Counts the bar's paints.
class CountingBar : public OUTLOOKBAR
{
public:
    using OUTLOOKBAR::OUTLOOKBAR;
    // Incremented once per paint event the bar receives; tests compare it before and after a
    // change rather than expecting a fixed count.
    int paints = 0;

protected:
    // Counts, then hands the event on, so the bar still draws and lays itself out as it normally
    // would.
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        OUTLOOKBAR::paintEvent(event);
    }
};

// Integer midpoint of a rectangle whose edges are stored as coordinates, for example LEFT 0 and
// RIGHT 159 give x 79.
QPoint centre(const WRECT &r)
{
    return {(r.LEFT + r.RIGHT) / 2, (r.TOP + r.BOTTOM) / 2};
}

} // namespace

// Qt Test runs `init` before and `cleanup` after each private slot, so every test starts from the
// same freshly built and laid-out bar.
class OutlookBarMouse : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pressAndReleaseOnOneItemClicksOnce();
    void clickedAndChangedFollowTheLastClick();
    void draggingOffGivesNoClick();
    void draggingOffAndBackClicks();
    void disabledItemGivesNoClick();
    void disabledOpenHeaderIgnoresItsItems();
    void arrowClickScrollsExactlyOneItem();
    void arrowDraggedOffDoesNotScroll();
    void headerChangeComesFirstAndBeforeTheRelayout();
    void openHeaderClickedAgainDoesNothing();
    void modifiedOrOtherButtonsDoNothing();
    void ownerWithoutHandlersGetsNothing();
    void hoverHighlightsItems();
    void restylesOneSecondAfterAThemeChange();
    void assigningTheOpenHeaderRepaints();

private:
    // `header` is an index into the bar's headers, where header 0 is H1; `position` starts at 1,
    // so item(0, 2) is the item named CMD12.
    OUTLOOKBARITEM *item(int header, int position) const { return bar->header(header)->GETITEM(position); }
    // Aiming at the centre of an item's area keeps the point clear of its edges and of the spacing
    // between items.
    QPoint itemPoint(int header, int position) const { return centre(item(header, position)->AREA()); }
    void layOut();

    // Declared before `bar`, so even without `cleanup` the bar is destroyed before the owner it
    // points to.
    std::unique_ptr<RecordingOwner> owner;
    std::unique_ptr<OUTLOOKBAR> bar;
};

// The application's bar: 12 icons of 32x32, three headers of five, one and two items, Jov style.
void OutlookBarMouse::init()
{
    // The owner is built first because the bar takes a pointer to it; the back-link is set only
    // once the bar exists.
    owner = std::make_unique<RecordingOwner>();
    bar = std::make_unique<OUTLOOKBAR>(owner.get());
    owner->bar = bar.get();
    QPixmap pm(32, 32);
    pm.fill(Qt::darkGreen);
    // Twelve identical icons; the tests never check which icon an item shows.
    bar->setIMAGELIST(OutlookBarImageList(QSize(32, 32), QList<QIcon>(12, QIcon(pm))));
    const int counts[] = {5, 1, 2};
    for (int h = 0; h < 3; ++h) {
        // Headers are named H1 to H3 and items CMD followed by the header number and the item
        // number, which are the names the logs are checked against.
        auto header = std::make_unique<OUTLOOKBARHEADER>(QStringLiteral("H%1").arg(h + 1),
                                                         QStringLiteral("Başlık %1").arg(h + 1), 100 + h, 10 + h);
        for (int i = 1; i <= counts[h]; ++i)
            header->ADDITEM(std::make_unique<OUTLOOKBARITEM>(QStringLiteral("CMD%1%2").arg(h + 1).arg(i),
                                                             QStringLiteral("Komut %1").arg(i), i));
        bar->ADDHEADER(std::move(header));
    }
    bar->setACTIVEHEADER(QStringLiteral("H1"));
    // The style is set before the colours, and the colours are then read back unchanged by the
    // restyle test until the palette changes.
    bar->setSTYLE(OutlookBarStyle::JOVSTYLE);
    bar->setITEMSPACING(8);
    bar->setBACKGROUNDCOLOR(QColor(127, 127, 127));
    bar->setHILITEBACKGROUNDCOLOR(QColor(127, 127, 127));
    bar->resize(160, 400);
    bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    // Recalculates at once, so that item and header areas are valid before any test turns them
    // into mouse positions.
    layOut();
}

void OutlookBarMouse::cleanup()
{
    bar.reset();
    owner.reset();
}

void OutlookBarMouse::layOut()
{
    bar->RECALC();
}

void OutlookBarMouse::pressAndReleaseOnOneItemClicksOnce()
{
    const QPoint p = itemPoint(0, 2);
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, p);
    // While the button is held, the bar names the pressed item, draws it pressed and keeps the
    // mouse captured.
    QCOMPARE(bar->PRESSEDITEM(), QStringLiteral("CMD12"));
    QVERIFY(item(0, 2)->ISPRESSED());
    QVERIFY(bar->isMouseTrapped());
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, p);
    // A release on the item that was pressed gives the click, then the change, because CMD12
    // differs from the last clicked item (none yet).
    QCOMPARE(owner->log, QStringList({"clicked:CMD12", "changed:CMD12"}));
    QVERIFY(!item(0, 2)->ISPRESSED());
    QVERIFY(bar->PRESSEDITEM().isEmpty());
    QVERIFY(!bar->isMouseTrapped());
    QCOMPARE(bar->LASTCLICKEDITEM(), QStringLiteral("CMD12"));

    // The caption counts as the item too.
    const QPoint onLabel = centre(item(0, 3)->labelRect());
    QCOMPARE(bar->GETITEMFROMPOINT(onLabel), item(0, 3));
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, onLabel);
    // Skips the two entries from the first click.
    QCOMPARE(owner->log.mid(2), QStringList({"clicked:CMD13", "changed:CMD13"}));
}

void OutlookBarMouse::clickedAndChangedFollowTheLastClick()
{
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemPoint(0, 2));
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    // Changed follows a click only when the item differs from the last clicked one. The second
    // click on CMD11 gives only "clicked", CMD12 gives both, and going back to CMD11 gives both
    // again.
    QCOMPARE(owner->log, QStringList({"clicked:CMD11", "changed:CMD11", "clicked:CMD11", "clicked:CMD12",
                                      "changed:CMD12", "clicked:CMD11", "changed:CMD11"}));
}

void OutlookBarMouse::draggingOffGivesNoClick()
{
    // Onto another item.
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    // Moving onto another item raises the pressed one and presses nothing else, so the release has
    // nothing to click.
    QTest::mouseMove(bar.get(), itemPoint(0, 2));
    QVERIFY(!item(0, 1)->ISPRESSED()); // raised while the pointer is off it
    QVERIFY(!item(0, 2)->ISPRESSED());
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, itemPoint(0, 2));
    QVERIFY(owner->log.isEmpty());
    QVERIFY(!item(0, 1)->ISPRESSED());

    // Onto the empty area beside the items, and onto a header.
    for (const QPoint off : {QPoint(5, itemPoint(0, 1).y()), centre(bar->header(1)->AREA())}) {
        // Two off targets, each reached after a fresh press: empty space at x 5 beside the item,
        // and H2's header. Releasing on H2's header must not open it.
        QTest::mousePress(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
        QTest::mouseMove(bar.get(), off);
        QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, off);
    }
    QVERIFY(owner->log.isEmpty());
    QCOMPARE(bar->ACTIVEHEADER(), QStringLiteral("H1"));
}

void OutlookBarMouse::draggingOffAndBackClicks()
{
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    QTest::mouseMove(bar.get(), itemPoint(0, 3));
    QVERIFY(!item(0, 1)->ISPRESSED());
    QTest::mouseMove(bar.get(), itemPoint(0, 1));
    // Coming back over the pressed item presses it again, so the release counts as a click.
    QVERIFY(item(0, 1)->ISPRESSED());
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    QCOMPARE(owner->log, QStringList({"clicked:CMD11", "changed:CMD11"}));
}

void OutlookBarMouse::disabledItemGivesNoClick()
{
    item(0, 2)->DISABLE();
    // A disabled item neither takes the press nor captures the mouse.
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, itemPoint(0, 2));
    QVERIFY(bar->PRESSEDITEM().isEmpty());
    QVERIFY(!item(0, 2)->ISPRESSED());
    QVERIFY(!bar->isMouseTrapped());
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, itemPoint(0, 2));
    QVERIFY(owner->log.isEmpty());

    // Enabled again, it clicks.
    item(0, 2)->ENABLE();
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemPoint(0, 2));
    QCOMPARE(owner->log.size(), 2);

    // Disabled between the press and the release: no click either.
    owner->log.clear();
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, itemPoint(0, 3));
    // Disabling between press and release is checked at the release.
    item(0, 3)->DISABLE();
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, itemPoint(0, 3));
    QVERIFY(owner->log.isEmpty());
}

void OutlookBarMouse::disabledOpenHeaderIgnoresItsItems()
{
    // With its header disabled, the open header's items take no clicks, even though they remain
    // laid out.
    bar->header(0)->DISABLE();
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    QVERIFY(owner->log.isEmpty());
    // A disabled header cannot be opened either.
    bar->header(1)->DISABLE();
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, centre(bar->header(1)->AREA()));
    QCOMPARE(bar->ACTIVEHEADER(), QStringLiteral("H1"));
    QVERIFY(owner->log.isEmpty());
}

void OutlookBarMouse::arrowClickScrollsExactlyOneItem()
{
    // Height 260 leaves room for fewer than five items, so the down arrow appears and the up arrow
    // does not while the first item is at the top.
    bar->resize(160, 260); // five items no longer fit
    layOut();
    OUTLOOKBARHEADER *h = bar->header(0);
    QVERIFY(h->ISDOWNARROW());
    QVERIFY(!h->ISUPARROW());
    const int lastBefore = h->LASTVISIBLEITEM();
    QVERIFY(lastBefore < 5);

    const QPoint down = centre(h->DOWNARROW().AREA());
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, down);
    QCOMPARE(bar->PRESSEDARROW(), DOWN_ARROW);
    QVERIFY(h->DOWNARROW().ISPRESSED());
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, down);
    QVERIFY(!h->DOWNARROW().ISPRESSED());
    // One arrow click moves the first and last visible items by exactly one.
    QCOMPARE(h->FIRSTVISIBLEITEM(), 2);
    QCOMPARE(h->LASTVISIBLEITEM(), lastBefore + 1);
    QVERIFY(h->ISUPARROW());
    QVERIFY(owner->log.isEmpty()); // scrolling sends nothing
    // After scrolling, item 2 sits at the top of the inside area, 5 pixels below its edge.
    QCOMPARE(item(0, 2)->AREA().TOP, bar->GETINSIDERECT().TOP + 5);

    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, centre(h->UPARROW().AREA()));
    QCOMPARE(h->FIRSTVISIBLEITEM(), 1);
    QVERIFY(!h->ISUPARROW());

    // Each header keeps its own scroll position.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, centre(h->DOWNARROW().AREA()));
    QCOMPARE(h->FIRSTVISIBLEITEM(), 2);
    bar->setACTIVEHEADER(QStringLiteral("H2"));
    bar->setACTIVEHEADER(QStringLiteral("H1"));
    // Switching to H2 and back keeps H1's scroll position.
    QCOMPARE(h->FIRSTVISIBLEITEM(), 2);
}

void OutlookBarMouse::arrowDraggedOffDoesNotScroll()
{
    bar->resize(160, 260);
    layOut();
    OUTLOOKBARHEADER *h = bar->header(0);
    const QPoint down = centre(h->DOWNARROW().AREA());
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, down);
    // Leaving the arrow raises it, so the release neither scrolls nor clicks the item under the
    // pointer.
    QTest::mouseMove(bar.get(), itemPoint(0, 1));
    QVERIFY(!h->DOWNARROW().ISPRESSED());
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    QCOMPARE(h->FIRSTVISIBLEITEM(), 1);
    QVERIFY(owner->log.isEmpty()); // released over an item that was not pressed
}

void OutlookBarMouse::headerChangeComesFirstAndBeforeTheRelayout()
{
    const QPoint second = centre(bar->header(1)->AREA());
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, second);
    QVERIFY(bar->header(1)->ISPRESSED());
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, second);
    // A header release sends only the header event, with no item events.
    QCOMPARE(owner->log, QStringList({"header:H2"}));
    QVERIFY(!bar->header(1)->ISPRESSED());
    QCOMPARE(bar->ACTIVEHEADER(), QStringLiteral("H2"));
    // While the owner handled the event the layout was still the first header's.
    QCOMPARE(owner->activeDuringEvent, QStringLiteral("H2"));
    // The new header's name is already set while the inside rectangle still holds the old layout,
    // unlike the value awaited below.
    QCOMPARE(owner->insideDuringEvent, WRECT(0, 36, 159, 327));

    // The repaint lays the bar out for the new header.
    QTRY_COMPARE(bar->GETINSIDERECT(), WRECT(0, 72, 159, 363));
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemPoint(1, 1));
    QCOMPARE(owner->log, QStringList({"header:H2", "clicked:CMD21", "changed:CMD21"}));

    // Pressed on one header and released on another: nothing.
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, centre(bar->header(0)->AREA()));
    // A press on H1's header dragged to H3's is cancelled: H1 is raised, H3 does not open, and the
    // log keeps its three entries.
    QTest::mouseMove(bar.get(), centre(bar->header(2)->AREA()));
    QVERIFY(!bar->header(0)->ISPRESSED());
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, centre(bar->header(2)->AREA()));
    QCOMPARE(bar->ACTIVEHEADER(), QStringLiteral("H2"));
    QCOMPARE(owner->log.size(), 3);
}

void OutlookBarMouse::openHeaderClickedAgainDoesNothing()
{
    // Clicking the header that is already open sends nothing.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, centre(bar->header(0)->AREA()));
    QVERIFY(owner->log.isEmpty());
    QCOMPARE(bar->ACTIVEHEADER(), QStringLiteral("H1"));
}

void OutlookBarMouse::modifiedOrOtherButtonsDoNothing()
{
    // Shift or Control with the left button does not even press the item; a right click sends
    // nothing either.
    for (const Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier}) {
        QTest::mousePress(bar.get(), Qt::LeftButton, m, itemPoint(0, 1));
        QVERIFY(bar->PRESSEDITEM().isEmpty());
        QTest::mouseRelease(bar.get(), Qt::LeftButton, m, itemPoint(0, 1));
    }
    QTest::mouseClick(bar.get(), Qt::RightButton, {}, itemPoint(0, 1));
    QVERIFY(owner->log.isEmpty());

    // A right-button release keeps the capture; the left release always frees it.
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    // Only a left-button release ends the press, so the item stays pressed and the mouse stays
    // captured.
    QTest::mouseRelease(bar.get(), Qt::RightButton, {}, itemPoint(0, 1));
    QVERIFY(bar->isMouseTrapped());
    QCOMPARE(bar->PRESSEDITEM(), QStringLiteral("CMD11"));
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    QVERIFY(!bar->isMouseTrapped());
    QCOMPARE(owner->log, QStringList({"clicked:CMD11", "changed:CMD11"}));
}

void OutlookBarMouse::ownerWithoutHandlersGetsNothing()
{
    OutlookBarOwner silent;
    // This owner offers only the click handler. Entries without a prefix come from it, since the
    // recording owner is no longer attached.
    silent.OLBITEMCLICKED = [this](OUTLOOKBARITEM &i) { owner->log << i.NAMESYM(); };
    bar->setOwner(&silent);
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    // A header change with no handler offered still opens H3.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, centre(bar->header(2)->AREA()));
    QCOMPARE(owner->log, QStringList({"CMD11"})); // only the offered handler ran
    QCOMPARE(bar->ACTIVEHEADER(), QStringLiteral("H3"));

    // With no owner at all the bar keeps working and still records the last clicked item.
    bar->setOwner(nullptr);
    // Waits for the relayout after H3, the last header, opened. Its inside area then reaches the
    // bottom pixel row of the 400-high bar, which is 399 because the edges are stored as inclusive
    // coordinates.
    QTRY_COMPARE(bar->GETINSIDERECT().BOTTOM, 399);
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemPoint(2, 1));
    QCOMPARE(bar->LASTCLICKEDITEM(), QStringLiteral("CMD31"));
}

void OutlookBarMouse::hoverHighlightsItems()
{
    QTest::mouseMove(bar.get(), itemPoint(0, 1));
    QCOMPARE(bar->HILITEDITEM(), QStringLiteral("CMD11"));
    QTest::mouseMove(bar.get(), itemPoint(0, 2));
    QCOMPARE(bar->HILITEDITEM(), QStringLiteral("CMD12"));
    QTest::mouseMove(bar.get(), centre(bar->header(0)->AREA()));
    QVERIFY(bar->HILITEDITEM().isEmpty());

    // Hover follows disabled items as well, and empty space beside an item clears the highlight.
    item(0, 3)->DISABLE(); // disabled items are highlighted as well
    QTest::mouseMove(bar.get(), itemPoint(0, 3));
    QCOMPARE(bar->HILITEDITEM(), QStringLiteral("CMD13"));
    QTest::mouseMove(bar.get(), QPoint(5, itemPoint(0, 3).y()));
    QVERIFY(bar->HILITEDITEM().isEmpty());

    // While the button is held hovering is not followed.
    QTest::mouseMove(bar.get(), itemPoint(0, 1));
    // The highlight freezes at CMD11 while the button is held, even when the pointer moves over
    // CMD12.
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, itemPoint(0, 1));
    QTest::mouseMove(bar.get(), itemPoint(0, 2));
    QCOMPARE(bar->HILITEDITEM(), QStringLiteral("CMD11"));
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, itemPoint(0, 2));

    // Leaving the bar takes the highlight away.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar.get(), &leave);
    QVERIFY(bar->HILITEDITEM().isEmpty());
}

void OutlookBarMouse::restylesOneSecondAfterAThemeChange()
{
    // The owner's colours after the style hold until the theme changes.
    QCOMPARE(bar->BACKGROUNDCOLOR(), QColor(127, 127, 127));
    QPalette theme = bar->palette();
    theme.setColor(QPalette::Button, QColor(10, 80, 160));
    // A palette change does not restyle at once; it starts the bar's timer.
    bar->setPalette(theme);
    QVERIFY(bar->restyleTimer().isActive());
    QVERIFY(bar->restyleTimer().isSingleShot());
    // One shot after 1000 ms, checked through the timer itself rather than by waiting for it.
    QCOMPARE(bar->restyleTimer().interval(), 1000);
    test::letTimePass(500); // the new colours must not come within half the second
    // Not before the second is up (a busy machine may have let it pass meanwhile).
    if (bar->restyleTimer().isActive())
        QCOMPARE(bar->BACKGROUNDCOLOR(), QColor(127, 127, 127));
    // The long timeout allows for a slow machine; the colours come from the palette's Button
    // colour.
    QTRY_COMPARE_WITH_TIMEOUT(bar->BACKGROUNDCOLOR(), QColor(10, 80, 160), 20000);
    // The highlight colour follows the theme as well, while the style set in `init` is kept.
    QCOMPARE(bar->HILITEBACKGROUNDCOLOR(), QColor(10, 80, 160));
    QCOMPARE(bar->STYLE(), OutlookBarStyle::JOVSTYLE);
    QVERIFY(!bar->restyleTimer().isActive()); // it does not repeat
}

// The main window re-opens a header by assigning it; the bar must show it without waiting for some
// other repaint.
void OutlookBarMouse::assigningTheOpenHeaderRepaints()
{
    // A separate bar with no owner and no icons, so only its paints are counted.
    CountingBar counting;
    counting.ADDHEADER(std::make_unique<OUTLOOKBARHEADER>(QStringLiteral("A"), QStringLiteral("A")));
    counting.ADDHEADER(std::make_unique<OUTLOOKBARHEADER>(QStringLiteral("B"), QStringLiteral("B")));
    counting.setACTIVEHEADER(QStringLiteral("A"));
    counting.resize(160, 300);
    counting.show();
    QVERIFY(QTest::qWaitForWindowExposed(&counting));
    QTRY_VERIFY(counting.paints > 0);
    test::runQueuedEvents(); // the paints the showing set off, before counting
    // The baseline is taken after the paints from showing have run, so any increase comes from
    // assigning the header.
    const int before = counting.paints;
    counting.setACTIVEHEADER(QStringLiteral("B"));
    // Assigning the open header lays the bar out immediately, even before the repaint.
    QCOMPARE(counting.header(1)->AREA().TOP, 22); // laid out at once
    // Assigning the header must schedule a paint of its own.
    QTRY_VERIFY(counting.paints > before);
}

QTEST_MAIN(OutlookBarMouse)
#include "tst_outlook_bar.moc"
