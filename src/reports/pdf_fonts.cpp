// Fonts of the PDF writer: the 14 standard fonts, the fonts a document uses, their width files and
// text measurement.
#include "reports/pdf_document.h"

#include "platform/cp1254_codec.h"
#include "platform/posix_io.h"
#include "reports/pdf_format.h"
#include "reports/pdf_input.h"

#include <QFile>

#include <cerrno>

namespace vexo {

namespace {

// Size limit, in bytes, passed to readPdfInput for a width file; a failed read with errno EFBIG is
// reported as "File too big".
constexpr qint64 kMaxWidthFileSize = 32000;

// Only these three families have one width file per style, such as "times" with "BI" giving
// "timesbi.ftb". Any other family uses one file, such as "symbol.ftb".
bool hasStyles(const QString &family)
{
    return family == u"courier" || family == u"helvetica" || family == u"times";
}

} // namespace

// Keys are stored upper-cased, so a lookup matches in any case. Registering a key that is already
// known replaces its base name in place rather than adding a duplicate.
void MDPDF::ADDFONT_(const QString &key, const QString &baseName)
{
    const QString upper = key.toUpper();
    for (KnownFont &font : AKNOWNFONTS) {
        if (font.key == upper) {
            font.baseName = baseName;
            return;
        }
    }
    AKNOWNFONTS.append({upper, baseName});
}

// Returns the 1-based position, so that 0 can mean "not known"; callers subtract 1 before at().
int MDPDF::FINDFONT_(const QString &key) const
{
    const QString upper = key.toUpper();
    for (qsizetype i = 0; i < AKNOWNFONTS.size(); ++i) {
        if (AKNOWNFONTS.at(i).key == upper)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// Used fonts are numbered 1, 2, ... in order of first use, and that number is the /F name in the
// content. A base name seen before, in any case, keeps its number and reports isNew false. A new
// entry starts without a width table.
int MDPDF::FONTINDEX_(const QString &baseName, bool *isNew)
{
    for (const UsedFont &font : AUSEDFONTS) {
        if (font.baseName.compare(baseName, Qt::CaseInsensitive) == 0) {
            *isNew = false;
            return font.number;
        }
    }
    const int number = static_cast<int>(AUSEDFONTS.size()) + 1;
    AUSEDFONTS.push_back({baseName, number, nullptr});
    *isNew = true;
    return number;
}

// The file name is the lower-cased family, plus the lower-cased style for styled families, plus
// ".ftb". CFONTPATH is prefixed as plain text, so it must end in a separator. For example,
// "Courier" with "B" becomes "courierb.ftb".
void MDPDF::LOADFONTTABLE_(int usedFont, const QString &family, const QString &style)
{
    const QString lowerFamily = family.toLower();
    QString name = lowerFamily;
    if (hasStyles(lowerFamily))
        name += style.toLower();
    name += QStringLiteral(".ftb");
    if (!CFONTPATH.isEmpty())
        name = CFONTPATH + name;

    if (!QFile::exists(name))
        ERROR(QStringLiteral("File not found: ") + name);
    // The table is created and zeroed before the file is read, and the file's entries are then
    // applied on top of the zeros.
    UsedFont &entry = AUSEDFONTS[static_cast<size_t>(usedFont - 1)];
    entry.widths = std::make_unique<FontWidthTable>();
    entry.widths->fill(0);

    QByteArray bytes;
    if (!readPdfInput(name, &bytes, kMaxWidthFileSize)) {
        if (errno == EFBIG)
            ERROR(QStringLiteral("File too big: ") + name);
        ERROR(QStringLiteral("Error reading file: ") + name + QStringLiteral(": ") + readFailureCause(errno));
    }

    QByteArray badEntry;
    // badEntry receives the bytes that could not be parsed; they are decoded as Windows-1254 for
    // the message.
    if (!applyFontWidths(bytes, *entry.widths, &badEntry))
        ERROR(QStringLiteral("Error in font width table: ") + Cp1254Codec::decode(badEntry));
}

void MDPDF::writeFontSelection(int usedFont)
{
    // Selects the font in a text object of its own. For example, font 2 with NFONTSIZE 4.24 gives
    // "BT /F2 4.24 Tf ET".
    OUT_("BT /F" + QByteArray::number(usedFont) + ' ' + FMTREAL_(NFONTSIZE, 2) + " Tf ET");
}

// The request is normalised first. An empty family keeps the current one, and "arial" becomes
// helvetica. Symbol and zapfdingbats take no style; other styles are upper-cased, with "IB"
// treated as "BI". A size of 0 keeps the current size. An unknown family+style returns false,
// which SETFONT turns into ERROR.
bool MDPDF::SETFONT_(const QString &familyArg, const QString &styleArg, double size)
{
    QString family = familyArg.toLower();
    if (family.isEmpty())
        family = CFONTFAMILY;
    if (family == u"arial")
        family = QStringLiteral("helvetica");
    QString style;
    if (family != u"symbol" && family != u"zapfdingbats") {
        style = styleArg.toUpper();
        if (style == u"IB")
            style = QStringLiteral("BI");
    }
    if (size == 0)
        size = NFONTSIZEPT;
    // A request equal to the current font writes nothing.
    if (family == CFONTFAMILY && style == CFONTSTYLE && size == NFONTSIZEPT)
        return true;

    const int known = FINDFONT_(family + style);
    if (known == 0)
        return false;
    bool isNew = false;
    const int used = FONTINDEX_(AKNOWNFONTS.at(known - 1).baseName, &isNew);
    // The width file is read only once per base name, on first use.
    if (isNew && !AUSEDFONTS[static_cast<size_t>(used - 1)].widths)
        LOADFONTTABLE_(used, family, style);

    CFONTFAMILY = family;
    CFONTSTYLE = style;
    NFONTSIZEPT = size;
    NFONTSIZE = pdfRound(size / NK, 2);
    // Before the first page only the state changes; nothing is written.
    if (NPAGE > 0)
        writeFontSelection(used);
    return true;
}

void MDPDF::SETFONT(const QString &family, const QString &style, double size)
{
    if (!SETFONT_(family, style, size))
        ERROR(QStringLiteral("Incorrect font family or style : ") + family + u' ' + style);
}

// Changes the size of the current font only. It does nothing when the size is unchanged or when no
// known font is current.
void MDPDF::SETFONTSIZE_(double size)
{
    if (size == NFONTSIZEPT)
        return;
    const int known = FINDFONT_(CFONTFAMILY + CFONTSTYLE);
    if (known == 0)
        return;
    bool isNew = false;
    const int used = FONTINDEX_(AKNOWNFONTS.at(known - 1).baseName, &isNew);
    NFONTSIZEPT = size;
    NFONTSIZE = pdfRound(size / NK, 2);
    if (NPAGE > 0)
        writeFontSelection(used);
}

void MDPDF::SETFONTSIZE(double size)
{
    SETFONTSIZE_(size);
}

// Found through the current family+style key and then its base name. Returns null when that font
// has no used-font entry.
const FontWidthTable *MDPDF::currentWidths() const
{
    const int known = FINDFONT_(CFONTFAMILY + CFONTSTYLE);
    if (known == 0)
        return nullptr;
    const QString &baseName = AKNOWNFONTS.at(known - 1).baseName;
    for (const UsedFont &font : AUSEDFONTS) {
        if (font.baseName.compare(baseName, Qt::CaseInsensitive) == 0)
            return font.widths.get();
    }
    return nullptr;
}

// The sum of per-byte widths times NFONTSIZE / 1000. For example, two bytes of width 556 at
// NFONTSIZE 4.23 give 1112 × 4.23 / 1000 = 4.70376.
double MDPDF::GETSTRINGWIDTH_(const QByteArray &text, const FontWidthTable *widths) const
{
    if (!widths || text.isEmpty())
        return 0;
    qint64 sum = 0;
    for (const char c : text)
        sum += (*widths)[static_cast<unsigned char>(c)];
    return static_cast<double>(sum) * NFONTSIZE / 1000;
}

double MDPDF::GETSTRINGWIDTH(const QString &text)
{
    // The text is measured as the Windows-1254 bytes that would be written, so the table is
    // indexed by the same codes.
    return GETSTRINGWIDTH_(encode(text), currentWidths());
}

} // namespace vexo
