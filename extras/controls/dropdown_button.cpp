/*
 * Paints a drop-down arrow and a separator over the base bitmap button, with every position taken
 * from dropDownMarks for the current size and state. It also provides a tree whose items carry a
 * name in a user data role beside their caption. Insertion resolves the parent and the sibling by
 * name, each through a scan in tree order that stops at the first match, and checks both before it
 * creates anything.
 */
#include "controls/dropdown_button.h"

#include <QPainter>

namespace vexo {

QSize JOVDROPDOWNBITMAPBUTTON::_GetClientRect() const
{
    // The base button lays out image and caption inside the area dropDownLayoutArea returns for
    // the current size.
    return dropDownLayoutArea(size());
}

void JOVDROPDOWNBITMAPBUTTON::_DrawControl(QPainter &painter)
{
    JOVBITMAPBUTTON::_DrawControl(painter);
    const DropDownMarks m = dropDownMarks(size(), isPressed(), isFocused());
    painter.save();
    // Antialiasing off and a zero-width cosmetic pen keep the one-pixel arrow rows and separator
    // lines on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    for (int row = 0; row < 3; ++row) // 5, 3 and 1 pixels
        painter.drawLine(m.arrowLeft + row, m.arrowTop + row, m.arrowLeft + 4 - row, m.arrowTop + row);
    painter.setPen(QPen(Qt::white, 0));
    // lineBottom is used as an exclusive end, because drawLine includes its end point.
    painter.drawLine(m.lightX, m.lineTop, m.lightX, m.lineBottom - 1);
    painter.setPen(QPen(palette().color(QPalette::Dark), 0));
    painter.drawLine(m.shadowX, m.lineTop, m.shadowX, m.lineBottom - 1);
    painter.restore();
}

namespace {

// Names live in column 0 under this role, apart from the caption shown in the display role.
constexpr int kNameRole = Qt::UserRole + 1;

} // namespace

JOVTREEVIEW::JOVTREEVIEW(QWidget *owner) : QTreeWidget(owner)
{
    setHeaderHidden(true);
}

QTreeWidgetItem *JOVTREEVIEW::itemByName(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // The iterator needs a non-const tree; the scan only reads data.
    for (QTreeWidgetItemIterator it(const_cast<JOVTREEVIEW *>(this)); *it; ++it)
        if ((*it)->data(0, kNameRole).toString() == name)
            return *it;
    return nullptr;
}

bool JOVTREEVIEW::InsertItem(const QString &parent, const QString &after, const QString &name,
                             const QString &caption, bool hasChildren)
{
    if (name.isEmpty() || itemByName(name))
        return false;
    QTreeWidgetItem *parentItem = nullptr;
    // A named parent that cannot be found fails the insertion; it does not fall back to the top
    // level.
    if (!parent.isEmpty() && !(parentItem = itemByName(parent)))
        return false;
    const int count = parentItem ? parentItem->childCount() : topLevelItemCount();
    int at = count;
    if (after.compare(QLatin1String("FIRST"), Qt::CaseInsensitive) == 0) {
        at = 0;
    } else if (!after.isEmpty() && after.compare(QLatin1String("LAST"), Qt::CaseInsensitive) != 0) {
        QTreeWidgetItem *sibling = itemByName(after);
        // The sibling must share the parent, so naming a child of some other item as `after`
        // fails.
        if (!sibling || sibling->parent() != parentItem)
            return false;
        // The item goes just after the sibling: a sibling at index 2 gives at = 3.
        at = (parentItem ? parentItem->indexOfChild(sibling) : indexOfTopLevelItem(sibling)) + 1;
    }
    auto *item = new QTreeWidgetItem(QStringList{caption});
    item->setData(0, kNameRole, name);
    if (parentItem)
        parentItem->insertChild(at, item);
    else
        insertTopLevelItem(at, item);
    if (hasChildren)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return true;
}

} // namespace vexo
