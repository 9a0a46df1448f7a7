// The bitmap list box's rules and its node list, without showing it.
#include "classes/bitmap_list_box.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Builds nodes whose text is the id in decimal and whose value is ten times the id, with the other
// fields left empty.
QList<BitmapListNode> nodesWithIds(std::initializer_list<int> ids)
{
    QList<BitmapListNode> nodes;
    for (int id : ids)
        nodes.append(BitmapListNode{id, QString::number(id), id * 10, {}, 0, {}});
    return nodes;
}

TEST(BitmapListBoxRules, TreeSeekFindsEveryIdAndNothingElse)
{
    // TREESEEK returns a 1-based position, or 0 when the id is absent; ids here rise with gaps, so
    // each present id is found at its place and every id between or beyond them gives 0.
    EXPECT_EQ(TREESEEK({}, 2), 0);
    const auto nodes = nodesWithIds({2, 3, 5, 8, 13, 21, 34});
    for (int pos = 1; pos <= nodes.size(); ++pos)
        EXPECT_EQ(TREESEEK(nodes, nodes.at(pos - 1).id), pos) << pos;
    for (int missing : {0, 1, 4, 9, 33, 35, 1000, -1})
        EXPECT_EQ(TREESEEK(nodes, missing), 0) << missing;
    EXPECT_EQ(TREESEEK(nodesWithIds({7}), 7), 1);
    EXPECT_EQ(TREESEEK(nodesWithIds({7}), 8), 0);
}

TEST(BitmapListBoxRules, TreeSeekReachesTheEndOfALongList)
{
    // Beyond 32767 nodes a 16-bit position would wrap; every node is still found.
    QList<BitmapListNode> nodes;
    // Ids 2 to 40001 make 40000 nodes, so id n sits at position n-1: 40001 at 40000, 32770 at
    // 32769, both past 32767.
    for (int id = 2; id < 40002; ++id)
        nodes.append(BitmapListNode{id, {}, {}, {}, 0, {}});
    EXPECT_EQ(TREESEEK(nodes, 40001), 40000);
    EXPECT_EQ(TREESEEK(nodes, 32770), 32769);
    EXPECT_EQ(TREESEEK(nodes, 40002), 0);
}

TEST(BitmapListBoxRules, KeysMoveWithinTheRows)
{
    // Down moves one row on, starting at row 0 when none is current, and gives nothing past the
    // last row or in an empty list; Up moves back only from a current row above 0; other keys give
    // nothing.
    const struct { int key; int current; int count; std::optional<int> want; } cases[] = {
        {Qt::Key_Down, -1, 3, 0},              // nothing selected: the first row
        {Qt::Key_Down, 0, 3, 1},
        {Qt::Key_Down, 2, 3, std::nullopt},    // already last
        {Qt::Key_Down, -1, 0, std::nullopt},   // no rows at all
        {Qt::Key_Up, -1, 3, std::nullopt},     // nothing selected: nothing happens
        {Qt::Key_Up, 0, 3, std::nullopt},
        {Qt::Key_Up, 2, 3, 1},
        {Qt::Key_Left, 1, 3, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bitmapListKeyTarget(c.key, c.current, c.count), c.want)
            << c.key << " " << c.current << " " << c.count;
}

TEST(BitmapListBoxRules, IconCentredOnTheDefaultCellSitsLeftAndAbove)
{
    // The origin is the point moved by half the difference between the image and a 32 by 32 cell:
    // (20-32)/2 = -6 and (16-32)/2 = -8, so (10,48) becomes (4,40) and a 32 by 32 image stays put.
    EXPECT_EQ(bitmapListIconOrigin(QPoint(0, 0), 20, 16), QPoint(-6, -8));
    EXPECT_EQ(bitmapListIconOrigin(QPoint(10, 48), 20, 16), QPoint(4, 40));
    EXPECT_EQ(bitmapListIconOrigin(QPoint(0, 0), 32, 32), QPoint(0, 0));
    // Halving rounds down, not toward zero: (21-32)/2 = -5.5 gives -6 and (17-32)/2 = -7.5 gives
    // -8.
    EXPECT_EQ(bitmapListIconOrigin(QPoint(0, 0), 21, 17), QPoint(-6, -8)); // arithmetic halving
}

TEST(BitmapListBoxRules, BlockTopHalvesArithmetically)
{
    // The top is the first argument plus half of the second minus the third, rounded down:
    // 0+(40-26)/2 = 7, 16+(16-26)/2 = 11, 0+(16-27)/2 = -5.5 giving -6.
    EXPECT_EQ(centredBlockTop(0, 40, 26), 7);
    EXPECT_EQ(centredBlockTop(16, 16, 26), 11); // a taller block starts above the row
    EXPECT_EQ(centredBlockTop(0, 16, 27), -6);
    EXPECT_EQ(centredBlockTop(5, 10, 10), 5);
}

TEST(BitmapListBoxRules, RowLookFollowsTheFocus)
{
    // Without focus, being the active row alone decides the selected look and no frame is drawn;
    // with focus a row looks selected and framed only when it is both selected and current.
    const struct { bool focus; int row; int active; bool sel; bool cur; bool wantSel; bool wantFrame; } cases[] = {
        {false, 2, 2, false, false, true, false}, // without focus the active row shows selected
        {false, 1, 2, true, true, false, false},  // ... and no other, selected or not
        {true, 2, 2, false, false, false, false}, // with focus the active row alone is not enough
        {true, 1, 2, true, true, true, true},     // the selected current row, with its frame
        {true, 1, 2, true, false, false, false},
    };
    for (const auto &c : cases) {
        const auto look = bitmapListRowLook(c.focus, c.row, c.active, c.sel, c.cur);
        EXPECT_EQ(look.selected, c.wantSel) << c.focus << c.row << c.sel << c.cur;
        EXPECT_EQ(look.frame, c.wantFrame) << c.focus << c.row << c.sel << c.cur;
    }
}

TEST(BitmapListBox, IdsStartAtTwoAndAreNeverReused)
{
    BITMAPLISTBOX box;
    EXPECT_TRUE(box.EMPTY());
    // ADDNODE returns the new id. Ids start at 2 and the counter keeps going through REMOVENODE
    // and LISTCLEAR, so a removed id is never handed out again.
    EXPECT_EQ(box.ADDNODE(QStringLiteral("a")), 2);
    EXPECT_EQ(box.ADDNODE(QStringLiteral("b")), 3);
    box.NACTIVEINDEX = 0;
    box.REMOVENODE();
    EXPECT_EQ(box.ADDNODE(QStringLiteral("c")), 4);
    box.LISTCLEAR();
    EXPECT_TRUE(box.EMPTY());
    EXPECT_EQ(box.rowCount(), 0);
    EXPECT_EQ(box.ADDNODE(QStringLiteral("d")), 5);
    EXPECT_EQ(box.rowIds(), QList<int>{5});
}

TEST(BitmapListBox, InsertedNodeShowsAtItsRowButStaysLastInTheList)
{
    BITMAPLISTBOX box;
    box.ADDNODE(QStringLiteral("a"), 1);
    box.ADDNODE(QStringLiteral("b"), 2);
    // The last argument places the row at index 0, so rows show 4, 2, 3, while ALISTBOX keeps the
    // order of adding and finds the new node at position 3.
    const int id = box.ADDNODE(QStringLiteral("c"), 3, {}, 0, {}, 0);
    EXPECT_EQ(box.rowIds(), (QList<int>{4, 2, 3}));
    ASSERT_EQ(box.ALISTBOX().size(), 3);
    EXPECT_EQ(box.ALISTBOX().last().id, id);
    EXPECT_EQ(TREESEEK(box.ALISTBOX(), id), 3);
    box.NACTIVEINDEX = 0;
    // With row 0 active, the id and value come from the inserted node, whose value is 3.
    EXPECT_EQ(box.GETACTIVEID(), id);
    EXPECT_EQ(box.GETACTIVEVALUE(), QVariant(3));
}

TEST(BitmapListBox, ActiveAndDroppedReads)
{
    BITMAPLISTBOX box;
    // With no rows the active id is -1 and the value an empty string.
    EXPECT_EQ(box.GETACTIVEID(), -1);
    EXPECT_EQ(box.GETACTIVEVALUE(), QVariant(QString()));
    box.SETACTIVETEXT(QStringLiteral("nowhere")); // no row: nothing happens
    box.ADDNODE(QStringLiteral("a"), QStringLiteral("va"));
    box.ADDNODE(QStringLiteral("b"), QStringLiteral("vb"));
    box.NACTIVEINDEX = 1;
    box.NDROPINDEX = 0;
    EXPECT_EQ(box.GETACTIVEID(), 3);
    EXPECT_EQ(box.GETDROPPEDID(), 2);
    EXPECT_EQ(box.GETACTIVEVALUE().toString(), QStringLiteral("vb"));
    EXPECT_EQ(box.GETDROPPEDVALUE().toString(), QStringLiteral("va"));
    box.SETACTIVETEXT(QStringLiteral("b2"));
    box.SETACTIVEVALUE(42);
    EXPECT_EQ(box.ALISTBOX().at(1).text, QStringLiteral("b2"));
    EXPECT_EQ(box.ALISTBOX().at(1).value, QVariant(42));
    EXPECT_EQ(box.ALISTBOX().at(0).text, QStringLiteral("a"));
    // An index past the rows gives the same empty answers as an empty box.
    box.NDROPINDEX = 7;
    EXPECT_EQ(box.GETDROPPEDID(), -1);
    EXPECT_EQ(box.GETDROPPEDVALUE(), QVariant(QString()));
}

TEST(BitmapListBox, RemoveNodeKeepsRowsAndNodesInStep)
{
    // Rows show ids 2, 5, 3, 4; the active row is the first. Removing another id takes that id's
    // row, not the active one.
    BITMAPLISTBOX box;
    // The fourth node is placed at row 1, so it shows as 5 between 2 and 3.
    box.ADDNODE(QStringLiteral("a"));
    box.ADDNODE(QStringLiteral("b"));
    box.ADDNODE(QStringLiteral("c"));
    box.ADDNODE(QStringLiteral("d"), {}, {}, 0, {}, 1);
    box.NACTIVEINDEX = 0;
    box.REMOVENODE(4);
    EXPECT_EQ(box.rowIds(), (QList<int>{2, 5, 3}));
    QList<int> nodeIds;
    for (const auto &n : box.ALISTBOX())
        nodeIds << n.id;
    // The node list stays in id order; id 4 leaves both lists, while the active row 0 is
    // untouched.
    EXPECT_EQ(nodeIds, (QList<int>{2, 3, 5}));
    EXPECT_EQ(box.NACTIVEINDEX, 0); // the active index is left as it was

    box.REMOVENODE(99); // an id no row shows removes nothing
    EXPECT_EQ(box.rowIds(), (QList<int>{2, 5, 3}));
    EXPECT_EQ(box.ALISTBOX().size(), 3);

    // Without an id the active row's node goes, here id 2, which TREESEEK then no longer finds.
    box.REMOVENODE(); // the active row's node
    EXPECT_EQ(box.rowIds(), (QList<int>{5, 3}));
    EXPECT_EQ(TREESEEK(box.ALISTBOX(), 2), 0);
}

TEST(BitmapListBox, DeleteHookCanKeepTheNode)
{
    BITMAPLISTBOX box;
    box.ADDNODE(QStringLiteral("a"));
    box.ADDNODE(QStringLiteral("b"));
    int asked = 0;
    bool keep = true;
    // Returning true keeps the node; the hook receives the box itself and is asked before anything
    // is removed.
    box.BONDELETE = [&](BITMAPLISTBOX &b) {
        EXPECT_EQ(&b, &box);
        ++asked;
        return keep;
    };
    box.REMOVENODE(3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box.rowIds(), (QList<int>{2, 3}));
    EXPECT_EQ(box.ALISTBOX().size(), 2);
    keep = false;
    box.REMOVENODE(3);
    EXPECT_EQ(box.rowIds(), QList<int>{2});

    box.LISTCLEAR();
    // With nothing left to remove the hook is not called.
    box.REMOVENODE(2); // an empty list asks nobody
    EXPECT_EQ(asked, 2);
}

TEST(BitmapListBox, RowsAreTheImageCellHigh)
{
    BITMAPLISTBOX box;
    box.resize(200, 200);
    box.ADDNODE(QStringLiteral("a"));
    box.ADDNODE(QStringLiteral("b"));
    // Rows are as high as the image cell, 16 by default, and follow setNBITMAPHEIGHT.
    EXPECT_EQ(box.NBITMAPHEIGHT(), 16);
    EXPECT_EQ(box.NBITMAPWIDTH, 20);
    EXPECT_EQ(box.sizeHintForRow(0), 16);
    box.setNBITMAPHEIGHT(40);
    EXPECT_EQ(box.sizeHintForRow(1), 40);
}

TEST(BitmapListBox, DoubleClickHandsTheSelectedRowsValue)
{
    BITMAPLISTBOX box;
    box.ADDNODE(QStringLiteral("a"), QStringLiteral("va"));
    box.ADDNODE(QStringLiteral("b"), QStringLiteral("vb"));
    QVariantList got;
    // Both a hook and a current row are needed; until both are set no value is handed on.
    box.MOUSEBUTTONDOUBLECLICK(); // no hook, no row: nothing
    box.BONMOUSEDBLCLK = [&](BITMAPLISTBOX &, const QVariant &v) { got << v; };
    box.MOUSEBUTTONDOUBLECLICK(); // no selected row
    EXPECT_TRUE(got.isEmpty());
    box.setCurrentRow(1);
    box.MOUSEBUTTONDOUBLECLICK();
    EXPECT_EQ(got, QVariantList{QStringLiteral("vb")});
}

TEST(BitmapListBox, DeleteKeyRemovesTheActiveNode)
{
    BITMAPLISTBOX box;
    box.ADDNODE(QStringLiteral("a"));
    box.ADDNODE(QStringLiteral("b"));
    box.NACTIVEINDEX = 1;
    // Delete removes the active row's node, id 3 here, whatever row is current.
    box.TVKEYDOWN(Qt::Key_Delete);
    EXPECT_EQ(box.rowIds(), QList<int>{2});
    box.TVKEYDOWN(Qt::Key_Up); // nothing selected: nothing happens
    EXPECT_EQ(box.currentRow(), -1);
    box.TVKEYDOWN(Qt::Key_Down);
    EXPECT_EQ(box.currentRow(), 0);
}

TEST(BitmapListBox, UnloadableFileOrUnknownKindDrawsNoImage)
{
    BITMAPLISTBOX box;
    QPixmap red(20, 16);
    red.fill(Qt::red);
    box.ADDNODE(QStringLiteral("x"), {}, QVariant::fromValue(red), 3);
    box.ADDNODE(QStringLiteral("y"), {}, {}, 4, QStringLiteral("/nonexistent/picture.bmp"));
    // Neither the pixmap given with kind 3 nor the missing file given with kind 4 leaves any mark
    // on the white image.
    for (int pos : {1, 2}) {
        QImage img(20, 16, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        box.DRAWBITMAP(p, QRect(0, 0, 100, 16), pos);
        p.end();
        EXPECT_EQ(img.pixelColor(10, 8), QColor(Qt::white)) << pos;
    }
}

TEST(BitmapListBox, TextPrintInSelectionOrWindowColours)
{
    BITMAPLISTBOX box;
    QPalette pal = box.palette();
    pal.setColor(QPalette::Text, QColor(0, 160, 0));
    pal.setColor(QPalette::HighlightedText, QColor(200, 0, 0));
    box.setPalette(pal);
    for (bool selected : {false, true}) {
        QImage img(120, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        box.TEXTPRINT(p, selected, QRect(0, 0, 120, 30), QStringLiteral("HHHH"));
        p.end();
        // Each non-white pixel counts as the highlighted red or the plain green by which channel
        // is stronger, so blended edge pixels side with their ink; a single pixel of the other
        // colour fails the case.
        int ours = 0, theirs = 0, top = 30, bottom = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c == QColor(Qt::white))
                    continue;
                const bool red = c.red() > c.green();
                (red == selected ? ours : theirs)++;
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        EXPECT_GT(ours, 0) << selected;
        EXPECT_EQ(theirs, 0) << selected;
        // The ink's vertical middle must lie within 3 pixels of 15, half the rect's height.
        EXPECT_LE(qAbs((top + bottom) / 2 - 15), 3) << selected; // one line, vertically centred
    }
}

} // namespace
