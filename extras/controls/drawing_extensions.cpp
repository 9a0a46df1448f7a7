/*
 * Gives a control's drawing area in its own coordinates and copies fonts, brushes and pens into
 * values the caller holds.
 */
#include "controls/drawing_extensions.h"

#include <QWidget>

namespace vexo {

QRect CANVASAREA(const QWidget &control)
{
    // Only the size of contentsRect is kept, so the origin stays (0, 0) even when frame margins
    // push the contents inward.
    return QRect(QPoint(0, 0), control.contentsRect().size());
}

QFont FONTFROMHANDLE(const QFont &source)
{
    QFont font;
    font.setFamilies(source.families().isEmpty() ? QStringList{source.family()} : source.families());
    // A font holds either a pixel size or a point size; pixelSize() is not positive for a
    // point-sized font, which then copies its point size.
    if (source.pixelSize() > 0)
        font.setPixelSize(source.pixelSize());
    else
        font.setPointSizeF(source.pointSizeF());
    font.setWeight(source.weight());
    font.setItalic(source.italic());
    font.setUnderline(source.underline());
    font.setStrikeOut(source.strikeOut());
    font.setStyleHint(source.styleHint(), source.styleStrategy());
    font.setStretch(source.stretch());
    font.setFixedPitch(source.fixedPitch());
    return font;
}

QBrush &BRUSHFROMHANDLE(QBrush &brush, const QBrush &handle)
{
    brush = handle;
    return brush;
}

QPen &PENFROMHANDLE(QPen &pen, const QPen &handle)
{
    pen = handle;
    return pen;
}

} // namespace vexo
