/*
 * Keeps the rows as nodes in a list whose ids ascend, while a QStandardItemModel holds one item
 * per row that carries only the node's id under IdRole. The delegate paints a row by finding its
 * node with TREESEEK on that id, then calls DRAWITEMTEXT, which ends in DRAWBITMAP. NACTIVEINDEX
 * is updated from selection changes, current-index changes and focus-in, but only while the box
 * has focus. After focus leaves, it still names the last row picked, and that row is drawn
 * selected. PAINT swaps normal painting for a grey fill through a flag that paintEvent reads.
 */
#include "classes/bitmap_list_box.h"

#include "classes/bitmap_file.h"

#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

namespace vexo {

namespace {

// The item data role that holds the node id. It sits one above Qt::UserRole, and every model item
// gets it in ADDNODE.
constexpr int IdRole = Qt::UserRole + 1;

// Draws each row through the list box, which owns the nodes; every row is the image cell's height.
class BitmapListDelegate : public QStyledItemDelegate
{
public:
    explicit BitmapListDelegate(BITMAPLISTBOX *box) : QStyledItemDelegate(box), m_box(box) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A row whose id has no node gives position 0 and is left unpainted, so DRAWITEMTEXT is
        // never handed position 0.
        const int pos = TREESEEK(m_box->ALISTBOX(), index.data(IdRole).toInt());
        if (pos == 0)
            return;
        const BitmapListRowLook look =
            bitmapListRowLook(m_box->hasFocusFlag(), index.row(), m_box->NACTIVEINDEX,
                              option.state.testFlag(QStyle::State_Selected), m_box->currentRow() == index.row());
        // DRAWITEMTEXT changes the pen, and the save and restore keep that change from reaching
        // later rows.
        painter->save();
        m_box->DRAWITEMTEXT(*painter, option.rect, pos, look.selected, look.frame);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // With uniform item sizes, the view takes this height for every row; setNBITMAPHEIGHT
        // relayouts so that a new height is used.
        return QSize(option.rect.width(), m_box->NBITMAPHEIGHT());
    }

private:
    BITMAPLISTBOX *m_box;
};

} // namespace

int TREESEEK(const QList<BitmapListNode> &nodes, int id)
{
    // Returns 0 when the id is absent. Because ADDNODE issues ids from m_lastId starting at 2, an
    // id of -1 from an empty row also gives 0.
    if (nodes.isEmpty())
        return 0;
    // Whole-size positions, so that a list longer than 32767 nodes is searched to its end.
    qsizetype low = 1;
    qsizetype high = nodes.size();
    while (low <= high) {
        // Example: for ids 2, 3, 5 and a search for 5, mid 2 finds 3, which is lower, so low
        // becomes 3. Then mid 3 finds 5 and returns position 3. A search for 4 ends with high 2
        // below low 3 and returns 0.
        const qsizetype mid = low + ((high - low) >> 1);
        const int found = nodes.at(mid - 1).id;
        if (found == id)
            return static_cast<int>(mid);
        if (found < id)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return 0;
}

std::optional<int> bitmapListKeyTarget(int key, int current, int count)
{
    if (key == Qt::Key_Down) {
        // Down with no selection (current -1) gives row 0 when the list has rows. Down on the last
        // row and Up on row 0 give nothing.
        if (current + 1 < count)
            return current + 1;
    } else if (key == Qt::Key_Up) {
        if (current > 0)
            return current - 1;
    }
    return std::nullopt;
}

QPoint bitmapListIconOrigin(QPoint cellTopLeft, int cellWidth, int cellHeight)
{
    // Example: a 20 by 16 cell gives (-12 >> 1, -16 >> 1) = (-6, -8), so the 32-pixel icon starts
    // above and left of the cell. A 40 by 40 cell gives (4, 4).
    return cellTopLeft + QPoint((cellWidth - 32) >> 1, (cellHeight - 32) >> 1);
}

int centredBlockTop(int rectTop, int rectHeight, int measuredHeight)
{
    // Example: top 10, height 20 and a measured height of 30 give 10 + (-10 >> 1) = 5.
    return rectTop + ((rectHeight - measuredHeight) >> 1);
}

BitmapListRowLook bitmapListRowLook(bool hasFocus, int row, int activeIndex, bool rowSelected, bool rowCurrent)
{
    // Without focus, only the row at NACTIVEINDEX shows selected, e.g. row 3 with active index 3
    // gives {true, false}, whatever the view's selection is.
    if (!hasFocus)
        return {row == activeIndex, false};
    if (rowCurrent && rowSelected)
        return {true, true};
    return {false, false};
}

bool DRAWCENTERTEXT(QPainter &painter, const QString &text, const QRect &rect)
{
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    // Measures with top alignment inside the rectangle, so the height covers every line of the
    // text.
    const QRect measured = painter.fontMetrics().boundingRect(rect, flags, text);
    QRect target = rect;
    target.setTop(centredBlockTop(rect.top(), rect.height(), measured.height()));
    painter.save();
    // The target's top may lie above the rectangle, and the clip keeps the lines that overflow
    // from drawing outside it.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(target, flags, text);
    painter.restore();
    return true;
}

BITMAPLISTBOX::BITMAPLISTBOX(QWidget *owner) : QListView(owner), m_model(new QStandardItemModel(this))
{
    // The model must be set first, because the view creates the selection model whose signal is
    // connected below only once a model is set.
    setModel(m_model);
    setItemDelegate(new BitmapListDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row gets the delegate's size hint of the first row, which is the same for all rows
    // anyway.
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { noteActiveRow(); });
}

BITMAPLISTBOX::~BITMAPLISTBOX() = default;

int BITMAPLISTBOX::ADDNODE(const QString &text, const QVariant &value, const QVariant &image, int kind,
                           const QString &file, std::optional<int> index)
{
    // The counter is incremented before use and never reset, even by LISTCLEAR, so appended nodes
    // keep m_nodes in ascending id order for TREESEEK.
    const int id = ++m_lastId;
    m_nodes.append(BitmapListNode{id, text, value, image, kind, file});
    auto *item = new QStandardItem;
    item->setData(id, IdRole);
    item->setEditable(false);
    // An index from 0 to the row count inserts the row there; a missing or out-of-range index
    // appends it. Only the row moves: the node is still appended, so row order can differ from
    // node order.
    if (index && *index >= 0 && *index <= m_model->rowCount())
        m_model->insertRow(*index, item);
    else
        m_model->appendRow(item);
    return id;
}

void BITMAPLISTBOX::REMOVENODE(std::optional<int> id)
{
    // Without an id, the node at the active row is removed. When that row does not exist, the id
    // is -1, nothing matches it, and nothing is removed, though BONDELETE is still asked.
    const int nodeId = id ? *id : GETACTIVEID();
    if (m_nodes.isEmpty())
        return;
    if (BONDELETE && BONDELETE(*this))
        return;
    // The row that shows this node goes, so that the view and the nodes stay in step.
    const int row = rowOfId(nodeId);
    if (row >= 0)
        m_model->removeRow(row);
    const int pos = TREESEEK(m_nodes, nodeId);
    if (pos > 0)
        m_nodes.removeAt(pos - 1);
}

void BITMAPLISTBOX::LISTCLEAR()
{
    // m_lastId is kept, so ids issued after a clear still rise above every earlier id.
    m_nodes.clear();
    m_model->clear();
}

void BITMAPLISTBOX::SETACTIVETEXT(const QString &text)
{
    // Only the node changes; the row shows the new text at its next painting.
    if (const int pos = TREESEEK(m_nodes, GETACTIVEID()))
        m_nodes[pos - 1].text = text;
}

void BITMAPLISTBOX::SETACTIVEVALUE(const QVariant &value)
{
    if (const int pos = TREESEEK(m_nodes, GETACTIVEID()))
        m_nodes[pos - 1].value = value;
}

int BITMAPLISTBOX::idOfRow(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return -1;
    // Returns -1 for a row outside the model, which later lookups never match.
    return m_model->item(row)->data(IdRole).toInt();
}

int BITMAPLISTBOX::rowOfId(int id) const
{
    // Uses a linear scan, because inserted rows do not follow the node order that TREESEEK relies
    // on.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->item(row)->data(IdRole).toInt() == id)
            return row;
    return -1;
}

QVariant BITMAPLISTBOX::valueOfId(int id) const
{
    const int pos = TREESEEK(m_nodes, id);
    // An unknown id gives a QVariant that holds an empty string, not an invalid QVariant.
    return pos ? m_nodes.at(pos - 1).value : QVariant(QString());
}

int BITMAPLISTBOX::GETACTIVEID() const { return idOfRow(NACTIVEINDEX); }
int BITMAPLISTBOX::GETDROPPEDID() const { return idOfRow(NDROPINDEX); }
QVariant BITMAPLISTBOX::GETACTIVEVALUE() const { return valueOfId(GETACTIVEID()); }
QVariant BITMAPLISTBOX::GETDROPPEDVALUE() const { return valueOfId(GETDROPPEDID()); }

QList<int> BITMAPLISTBOX::rowIds() const
{
    QList<int> ids;
    for (int row = 0; row < m_model->rowCount(); ++row)
        ids << idOfRow(row);
    return ids;
}

int BITMAPLISTBOX::rowCount() const { return m_model->rowCount(); }

int BITMAPLISTBOX::currentRow() const
{
    const QModelIndex current = currentIndex();
    // A current index that is not also selected counts as no row.
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void BITMAPLISTBOX::setCurrentRow(int row)
{
    // Makes the row current and its only selection, which fires selectionChanged and so
    // noteActiveRow.
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void BITMAPLISTBOX::REFRESH() { viewport()->update(); }

void BITMAPLISTBOX::REDRAW(bool on)
{
    setUpdatesEnabled(on);
}

// The stock light-grey brush of the list box's class background.
const QColor BITMAPLISTBOX::kLightGrey(192, 192, 192);

void BITMAPLISTBOX::PAINT()
{
    // The viewport is the client area. Painting it now also paints whatever of it was waiting to be
    // painted, so nothing is left over to bring the rows back before the next invalidation.
    m_paintingGrey = true;
    // repaint paints at once, inside this call, so paintEvent sees the flag set only for this one
    // pass. Later paint events take the normal path.
    viewport()->repaint();
    m_paintingGrey = false;
}

void BITMAPLISTBOX::paintEvent(QPaintEvent *event)
{
    if (!m_paintingGrey) {
        QListView::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kLightGrey);
}

void BITMAPLISTBOX::setNBITMAPHEIGHT(int height)
{
    m_bitmapHeight = height;
    // Rows must be laid out again, because the uniform row height was taken from the old size
    // hint.
    doItemsLayout();
}

void BITMAPLISTBOX::TEXTPRINT(QPainter &painter, bool selected, const QRect &rect, const QString &text) const
{
    painter.save();
    // The pen change stays inside the save and restore, so the caller's painter state is kept.
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void BITMAPLISTBOX::DRAWITEMTEXT(QPainter &painter, const QRect &rect, int pos, bool selected, bool frame) const
{
    // pos is a 1-based TREESEEK position and must be above 0. The delegate makes sure of this.
    const BitmapListNode &node = m_nodes.at(pos - 1);
    const QColor fill = palette().color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor ink = palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The fill comes first, so the text, frame and image are drawn on top of it.
    painter.fillRect(rect, fill);
    painter.setPen(ink);
    QRect textRect = rect;
    // The text starts two pixels past the image column, e.g. a row at left 0 with a width of 20
    // gets text from x 22.
    textRect.setLeft(rect.left() + NBITMAPWIDTH + 2);
    if (MULTILINE) {
        // A copy is taken because replace changes the string in place, and the node's text must
        // keep its semicolons.
        QString text = node.text;
        DRAWCENTERTEXT(painter, text.replace(QLatin1Char(';'), QLatin1Char('\n')), textRect);
    } else {
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, node.text);
    }
    if (frame) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect;
        option.backgroundColor = fill;
        // The frame is drawn over the text and before the image, and the style gets the row's fill
        // colour as its background.
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    DRAWBITMAP(painter, rect, pos);
}

void BITMAPLISTBOX::DRAWBITMAP(QPainter &painter, const QRect &rect, int pos) const
{
    const BitmapListNode &node = m_nodes.at(pos - 1);
    // Used as a source rectangle, so only the top-left NBITMAPWIDTH by row-height part of a bitmap
    // is drawn.
    const QRect cell(0, 0, NBITMAPWIDTH, m_bitmapHeight);
    switch (node.kind) {
    case 1:
        if (node.image.canConvert<QPixmap>())
            painter.drawPixmap(rect.topLeft(), node.image.value<QPixmap>(), cell);
        break;
    case 2:
        if (node.image.canConvert<QIcon>()) {
            const QIcon icon = node.image.value<QIcon>();
            // The icon is drawn whole at 32 by 32 without the cell rectangle, so it can extend
            // past a smaller cell.
            painter.drawPixmap(bitmapListIconOrigin(rect.topLeft(), NBITMAPWIDTH, m_bitmapHeight),
                               icon.pixmap(QSize(32, 32), 1.0));
        }
        break;
    case 4: {
        // Read from its file at every drawing and let go right after.
        const QPixmap picture = QPixmap::fromImage(loadBitmapFile(node.file, palette().color(QPalette::Base)));
        if (!picture.isNull())
            painter.drawPixmap(rect.topLeft(), picture, cell);
        break;
    }
    default:
        break;
    }
}

void BITMAPLISTBOX::noteActiveRow()
{
    // A selected row that takes the focus drawing becomes the active row.
    if (m_hasFocus && currentRow() >= 0)
        NACTIVEINDEX = currentRow();
}

void BITMAPLISTBOX::TVKEYDOWN(int key)
{
    if (key == Qt::Key_Delete) {
        // Delete removes the node at NACTIVEINDEX through GETACTIVEID, which can be a different
        // row from the current one.
        REMOVENODE();
        return;
    }
    if (const auto row = bitmapListKeyTarget(key, currentRow(), rowCount()))
        setCurrentRow(*row);
}

void BITMAPLISTBOX::MOUSEBUTTONDOUBLECLICK()
{
    // The view's own double-click handling has run first, so the row under the pointer is already
    // current and selected.
    const int row = currentRow();
    if (row < 0)
        return;
    const int pos = TREESEEK(m_nodes, idOfRow(row));
    if (pos && BONMOUSEDBLCLK)
        BONMOUSEDBLCLK(*this, m_nodes.at(pos - 1).value);
}

void BITMAPLISTBOX::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Delete:
        TVKEYDOWN(event->key());
        // Accepting the event keeps these keys from reaching the parent; all other keys keep the
        // view's usual handling.
        event->accept();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

bool BITMAPLISTBOX::LBUTTONDOWN(QMouseEvent *)
{
    return false;
}

void BITMAPLISTBOX::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The flag is set before LBUTTONDOWN runs, so a subclass can read it through
        // buttonDownFlag.
        m_buttonDown = true;
        if (LBUTTONDOWN(event)) {
            event->accept();
            return;
        }
    }
    QListView::mousePressEvent(event);
}

void BITMAPLISTBOX::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_buttonDown = false;
    QListView::mouseReleaseEvent(event);
}

void BITMAPLISTBOX::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler runs first so that the selection reflects the clicked row before the hook
    // reads it.
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        MOUSEBUTTONDOUBLECLICK();
}

void BITMAPLISTBOX::focusInEvent(QFocusEvent *event)
{
    // The flag must be set before noteActiveRow, which does nothing without it. The update redraws
    // rows whose look depends on focus.
    m_hasFocus = true;
    QListView::focusInEvent(event);
    noteActiveRow();
    viewport()->update();
}

void BITMAPLISTBOX::focusOutEvent(QFocusEvent *event)
{
    // NACTIVEINDEX is left as it is, so the last active row is drawn selected while focus is away.
    m_hasFocus = false;
    QListView::focusOutEvent(event);
    viewport()->update();
}

void BITMAPLISTBOX::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // Keyboard moves that change the current row update the active row even when the selection
    // signal does not fire.
    noteActiveRow();
}

} // namespace vexo
