/*
 * Implements a one-line link control. It paints its caption in an underlined copy of its font, in
 * blue, and can size itself to the caption's extent. A left-button release inside it runs click,
 * which opens the action text, calls the owner's named handler or opens the caption, in that
 * order.
 */
#include "controls/hyperlink.h"

#include "controls/named_owner.h"
#include "platform/shell_open.h"
#include "resources/resource_library.h"

#include <QMouseEvent>
#include <QPainter>

namespace vexo {

JOVHYPERLINK::JOVHYPERLINK(QWidget *owner, const QString &caption) : JOVCUSTOMTEXTCNTRL(owner, caption)
{
    if (owner)
        show(); // also when the owner is already on screen
    FontOp(std::nullopt);
    // A copy of the reported font is underlined, so an owner's font shared with the link never changes.
    QFont underlined = Font();
    underlined.setUnderline(true);
    JOVCUSTOMTEXTCNTRL::setFont(underlined);
    setTextColor(QColor(0, 0, 255));
    setCursor(ResourceLibrary::cursor(QStringLiteral("CURSOR_HAND")));
    update();
}

bool JOVHYPERLINK::setTransparent(bool on)
{
    m_transparent = on;
    Update();
    return m_transparent;
}

QSize JOVHYPERLINK::textExtent() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(Caption()), metrics.height());
}

QSize JOVHYPERLINK::sizeHint() const
{
    // Auto-sized, the hint is the caption's horizontal advance by the font's line height.
    return m_autoSize ? textExtent() : JOVCUSTOMTEXTCNTRL::sizeHint();
}

void JOVHYPERLINK::Draw(QPainter &painter)
{
    painter.setFont(font());
    // The resize happens only when the sizes differ, so the repaint it triggers finds them equal
    // and does not resize again.
    if (m_autoSize && size() != textExtent())
        resize(textExtent()); // keeps the place; the new size paints again
    const QBrush background = __SetColors(painter);
    // The brush from __SetColors is used only for this fill; a transparent link leaves what lies
    // under it showing.
    if (!m_transparent)
        painter.fillRect(rect(), background);
    // Transparent mode keeps drawText from filling a background box behind the glyphs.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Caption());
}

JOVHYPERLINK::ClickResult JOVHYPERLINK::click()
{
    if (!m_action.isEmpty()) {
        shellOpener().open(window(), m_action);
        return ClickResult::OpenedAction;
    }
    // When no owner handler takes the click, the caption itself is opened.
    if (callOwnerByName(this))
        return ClickResult::CalledOwner;
    shellOpener().open(window(), Caption());
    return ClickResult::OpenedCaption;
}

void JOVHYPERLINK::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the control, so a press dragged off the link and released
    // outside opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        click();
        event->accept();
        return;
    }
    JOVCUSTOMTEXTCNTRL::mouseReleaseEvent(event);
}

} // namespace vexo
