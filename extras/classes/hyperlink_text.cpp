/*
 * Small building blocks for window-library controls. They include a number-to-colour map, a holder
 * for a background brush, and a label that opens its link on a left click. The label shows the
 * hand pointer while a mouse tracker reports the mouse over it. A bitmap read straight from a file
 * completes the set.
 */
#include "classes/hyperlink_text.h"

#include "classes/bitmap_file.h"

#include "platform/shell_open.h"
#include "resources/resource_library.h"

#include <QImage>
#include <QMouseEvent>

namespace vexo {

// Only 0, 1, 2, 3, 4 and 7 have colours; 5, 6 and every other number give an invalid QColor.
QColor predefinedColour(int number)
{
    switch (number) {
    case 0: return QColor(0, 0, 0);
    case 1: return QColor(0, 0, 255);
    case 2: return QColor(0, 255, 0);
    case 3: return QColor(0, 255, 255);
    case 4: return QColor(255, 0, 0);
    case 7: return QColor(255, 255, 255);
    default: return QColor();
    }
}

FTHBRUSH_::FTHBRUSH_(const QColor &colour, Qt::BrushStyle style) : m_brush(colour, style) {}

FTHBRUSH_::~FTHBRUSH_()
{
    AXIT();
}

void FTHBRUSH_::Destroy()
{
    m_brush = QBrush();
    m_destroyed = true;
}

// Text colour 1 (blue) on the white brush; without autoFillBackground the Window brush would not
// be painted behind the text.
FIXEDTEXTHYPERLINK::FIXEDTEXTHYPERLINK(QWidget *owner, const QString &caption)
    : QLabel(caption, owner), m_brush(new FTHBRUSH_(predefinedColour(7)))
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, predefinedColour(1));
    pal.setBrush(QPalette::Window, m_brush->brush());
    setPalette(pal);
    setAutoFillBackground(true);
}

FIXEDTEXTHYPERLINK::~FIXEDTEXTHYPERLINK()
{
    // The label owns its brush; the brush's destructor clears it through AXIT.
    delete m_brush;
}

QString FIXEDTEXTHYPERLINK::target() const
{
    return LINK.isEmpty() ? text() : LINK;
}

void FIXEDTEXTHYPERLINK::mousePressEvent(QMouseEvent *event)
{
    // Only a left click opens the target, but every press, left or not, still reaches QLabel.
    if (event->button() == Qt::LeftButton)
        shellOpener().open(parentWidget() ? parentWidget() : this, target()); // the answer is not used
    QLabel::mousePressEvent(event);
}

void FIXEDTEXTHYPERLINK::MOUSEENTER()
{
    m_saved = cursor();
    setCursor(ResourceLibrary::cursor(QStringLiteral("CURSOR_HAND")));
}

void FIXEDTEXTHYPERLINK::MOUSEEXIT()
{
    // Before any MOUSEENTER nothing is saved, so the label falls back to its parent's pointer.
    if (m_saved)
        setCursor(*m_saved);
    else
        unsetCursor();
}

VOBITMAPFROMDISK::VOBITMAPFROMDISK(const QVariant &, const QString &file)
{
    const QImage image = loadBitmapFile(file);
    // An unreadable file leaves m_pixmap null, which isNull() and an empty Size() then report.
    if (!image.isNull())
        m_pixmap = QPixmap::fromImage(image);
}

} // namespace vexo
