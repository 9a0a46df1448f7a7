/*
 * Turns a font given by height, width, weight, charset and pitch-and-family values into a Qt font,
 * and offers the pad's font dialog: a Qt font chooser embedded with a list of text colours.
 * chooseFont runs the dialog and writes the font and colour back only when it is accepted.
 * fontDialogs and setFontDialogs reach the dialogs through a replaceable seam.
 */
#include "reports/pad_font.h"

#include "platform/seam.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexo {

// The height is stored negated, and only its magnitude is used for the pixel size; charset and
// pitch-and-family keep only their low byte.
MYFONT::MYFONT(QSize size, int pitchAndFamily, int charset, int escapement, int weight)
    : m_height(-size.height())
    , m_width(size.width())
    , m_escapement(escapement)
    , m_weight(weight)
    , m_charset(charset & 0xFF)
    , m_pitchAndFamily(pitchAndFamily & 0xFF)
{
}

QFont MYFONT::controlFont() const
{
    QFont f(m_face);
    f.setPixelSize(qAbs(m_height));
    // Weights are on the same 100..900 scale; 0 asks for the face's normal weight.
    f.setWeight(QFont::Weight(qBound(100, m_weight == 0 ? 400 : m_weight, 900)));
    // The upper nibble alone selects the style hint, and the low two bits alone select fixed
    // pitch; CREATEFONT's 0x31 gives both a typewriter hint and fixed pitch.
    f.setStyleHint((m_pitchAndFamily & 0xF0) == 0x30 ? QFont::TypeWriter : QFont::AnyStyle);
    f.setFixedPitch((m_pitchAndFamily & 0x03) == 1);
    return f;
}

QFont MYFONT::font() const
{
    QFont f = controlFont();
    // A positive width stretches the face to that average character width: a width of 14 on a face
    // averaging 7 pixels gives stretch 200, bounded to 1..4000. A zero or negative width keeps the
    // natural width.
    if (m_width > 0) {
        const qreal natural = QFontMetricsF(f).averageCharWidth();
        if (natural > 0)
            f.setStretch(qBound(1, qRound(100.0 * m_width / natural), 4000));
    }
    return f;
}

MYFONT CREATEFONT(int width, int height)
{
    // Weight 400 and no escapement; CREATEFONT(14, 14) yields a 14-pixel font with fixed pitch.
    return MYFONT(QSize(width, height), 0x31, 162, 0, 400);
}

namespace {

constinit Seam<FontDialogs> g_fontDialogs{stockOf<FontDialogs>};

// The standard text colours a font dialog offers.
struct NamedColour
{
    const char16_t *name;
    QRgb rgb;
};
constexpr NamedColour kTextColours[] = {
    {u"Siyah", 0x000000},   {u"Bordo", 0x800000},  {u"Yeşil", 0x008000},  {u"Zeytin", 0x808000},
    {u"Lacivert", 0x000080}, {u"Mor", 0x800080},    {u"Deniz Yeşili", 0x008080}, {u"Gri", 0x808080},
    {u"Gümüş", 0xC0C0C0},   {u"Kırmızı", 0xFF0000}, {u"Açık Yeşil", 0x00FF00}, {u"Sarı", 0xFFFF00},
    {u"Mavi", 0x0000FF},    {u"Fuşya", 0xFF00FF},  {u"Su Mavisi", 0x00FFFF}, {u"Beyaz", 0xFFFFFF},
};

QIcon swatch(const QColor &colour)
{
    QPixmap pixmap(24, 12);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Compares only what the chooser lets the user change, so a font that the chooser merely
// normalised still counts as unchanged.
bool sameChoice(const QFont &a, const QFont &b)
{
    return a.family() == b.family() && a.styleName() == b.styleName()
        && qFuzzyCompare(a.pointSizeF(), b.pointSizeF()) && a.weight() == b.weight()
        && a.italic() == b.italic() && a.underline() == b.underline() && a.strikeOut() == b.strikeOut();
}

} // namespace

PadFontDialog::PadFontDialog(QWidget *owner, const QFont &font, const QColor &colour)
    : QDialog(owner)
    , m_chooser(new QFontDialog(this))
    , m_colours(new QComboBox(this))
    , m_buttons(new QDialogButtonBox(this))
    , m_preset(font)
{
    setWindowTitle(QStringLiteral("Yazı Tipi"));
    // The chooser lives inside this dialog as a plain widget, without buttons of its own.
    m_chooser->setWindowFlags(Qt::Widget);
    m_chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    QFont shown = font;
    // A font sized in pixels has no point size, so the chooser gets the point size the font
    // actually renders at.
    if (shown.pointSizeF() <= 0) // the chooser lists point sizes
        shown.setPointSizeF(QFontInfo(font).pointSizeF());
    m_chooser->setCurrentFont(shown);
    // The chooser's own reading of the shown font is kept so chosenFont can tell whether the user
    // changed anything.
    m_initial = m_chooser->currentFont();

    bool listed = false;
    for (const NamedColour &c : kTextColours) {
        const QColor value = QColor::fromRgb(c.rgb);
        m_colours->addItem(swatch(value), QString::fromUtf16(c.name), value);
        // Colours are matched by RGB, ignoring alpha; a matching entry becomes the current one.
        if (value.rgb() == colour.rgb()) {
            m_colours->setCurrentIndex(m_colours->count() - 1);
            listed = true;
        }
    }
    // A valid colour outside the standard list is added as a custom last entry; an invalid one
    // leaves the combo on its first entry.
    if (!listed && colour.isValid()) {
        m_colours->addItem(swatch(colour), QStringLiteral("Özel"), colour);
        m_colours->setCurrentIndex(m_colours->count() - 1);
    }
    auto *colourLabel = new QLabel(QStringLiteral("&Renk:"), this);
    colourLabel->setBuddy(m_colours);

    m_buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole)->setDefault(true);
    m_buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(m_colours);
    colourRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_chooser);
    layout->addLayout(colourRow);
    layout->addWidget(m_buttons);
}

QFont PadFontDialog::chosenFont() const
{
    const QFont current = m_chooser->currentFont();
    // With nothing changed, the caller's preset font comes back intact, keeping properties such as
    // a pixel size that the chooser's point-size version would lose.
    return sameChoice(current, m_initial) ? m_preset : current;
}

QColor PadFontDialog::chosenColour() const
{
    return m_colours->currentData().value<QColor>();
}

bool FontDialogs::chooseFont(QWidget *owner, QFont &font, QColor &colour)
{
    PadFontDialog dialog(owner, font, colour);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.chosenFont();
    colour = dialog.chosenColour();
    return true;
}

FontDialogs &fontDialogs()
{
    return g_fontDialogs.get();
}

void setFontDialogs(FontDialogs *dialogs)
{
    g_fontDialogs.install(dialogs);
}

} // namespace vexo
