// Text of the PDF writer: single cells (where automatic page breaks happen), flowing text blocks and
// text at a position.
#include "reports/pdf_document.h"

#include "reports/pdf_format.h"

namespace vexo {

void MDPDF::CELL(double width, double height, const QString &text, int frame, int lineBreak,
                 const QString &align, int fill)
{
    cellBytes(width, height, encode(text), frame, lineBreak, align, fill);
}

void MDPDF::cellBytes(double width, double height, const QByteArray &text, int frame, int lineBreak,
                      const QString &align, int fill)
{
    // Breaks the page only outside the footer, so the footer's own cells cannot start another
    // page; the cursor's x is kept across the break.
    if (NY + height > NPAGEBREAKTRIGGER && LAUTOPAGEBREAK && !LINFOOTER) {
        const double x = NX;
        ADDPAGE();
        NX = x;
        // A new content stream starts without the word spacing a justified block relies on.
        if (NWS > 0)
            OUT_(FMTREAL_(NWS, 4) + " Tw");
    }
    // A width of 0 runs from the cursor up to NW less NLMARGIN.
    if (width == 0)
        width = NW - NLMARGIN - NX;

    QByteArray s;
    if (fill == 1 || frame == 1) {
        // The rectangle's y values are negated to match the page's flipped coordinates.
        s = FMTREAL_(NX, 4) + " -" + FMTREAL_(NY, 4) + ' ' + FMTREAL_(width, 4) + " -"
            + FMTREAL_(height, 4) + " re ";
        if (fill == 1 && frame == 1)
            s += "B ";
        else if (fill == 1)
            s += "f ";
        else
            s += "S ";
    }
    if (!text.isEmpty()) {
        turkishLetters = turkishLetters || holdsTurkishLetters(text);
        const double t = GETSTRINGWIDTH_(text, currentWidths());
        double d = NCMARGIN;
        // The offset d places the text: with a width of 50 and text 20 wide, "C" gives d = 15.
        if (align == u"R")
            d = width - NCMARGIN - t;
        else if (align == u"C")
            d = (width - t) / 2;
        if (LCOLORFLAG)
            s += "q " + CTEXTCOLOR + ' ';
        // The baseline sits half the cell height plus 0.3 font size below the cell's top.
        s += "BT " + FMTREAL_(NX + d, 5) + " -" + FMTREAL_(NY + 0.5 * height + 0.3 * NFONTSIZE, 5)
             + " Td (" + ESCAPE_(text) + ") Tj ET";
        if (LCOLORFLAG)
            s += " Q";
    }
    if (!s.isEmpty())
        OUT_(s);
    NLASTH = height;
    if (lineBreak == 1) {
        NX = NLMARGIN;
        NY += height;
    } else {
        NX += width;
    }
}

void MDPDF::MULTICELL(double width, double height, const QString &text, int frame,
                      const QString &align, int fill)
{
    const FontWidthTable *widths = currentWidths();
    if (!widths)
        return;
    MULTICELL_(width, height, encode(text), frame, align, fill, *widths);
}

void MDPDF::MULTICELL_(double width, double height, const QByteArray &textArg, int frame,
                       const QString &align, int fill, const FontWidthTable &cw)
{
    const double x0 = NX;
    if (width == 0)
        width = NW - NLMARGIN - x0;
    // Width available in thousandths of the font size, the units of the width table: a width of
    // 100, a cell margin of 1 and a size of 10 give 9800.
    const double wmax = (width - 2 * NCMARGIN) * 1000 / NFONTSIZE;
    QByteArray text = textArg;
    // Only '\r' ends a line; '\n' is dropped, so "\r\n" breaks once.
    text.replace('\n', QByteArray());
    if (text.endsWith('\r'))
        text.chop(1);
    const qsizetype n = text.size();
    const bool justify = align == u"J";

    enum class Piece { CarriageReturn, Broken };
    int k = 1;
    const auto frameFor = [&](Piece piece) {
        if (frame <= 0)
            return;
        const double yt = NY - height;
        const QByteArray left = FMTREAL_(x0, 5);
        const QByteArray right = FMTREAL_(x0 + width, 5);
        const QByteArray top = FMTREAL_(yt, 5);
        const QByteArray bottom = FMTREAL_(NY, 5);
        // The top edge is drawn only above the first line; each piece adds its sides, and a broken
        // line also closes the bottom.
        if (k == 1)
            OUT_(left + " -" + top + " m " + right + " -" + top + " l");
        if (piece == Piece::CarriageReturn)
            OUT_(left + " -" + top + " m " + left + " -" + bottom + " l " + right + " -" + top + " m "
                 + right + " -" + bottom + " l S");
        else
            OUT_(left + " -" + top + " m " + left + " -" + bottom + " l " + right + " -" + bottom
                 + " l " + right + " -" + top + " l S");
    };
    const auto noSpacing = [&] {
        if (justify) {
            NWS = 0;
            OUT_("0 Tw");
        }
    };
    const auto line = [&](qsizetype from, qsizetype to) {
        cellBytes(width, height, text.mid(from, to - from), 0, 1, align, fill);
    };

    qsizetype sep = -1;
    qsizetype i = 0;
    qsizetype j = 0;
    qint64 l = 0;
    qint64 ls = 0;
    int s = 0;
    while (i < n) {
        const char c = text.at(i);
        if (c == '\r') {
            noSpacing();
            line(j, i);
            ++i;
            NX = x0;
            sep = -1;
            j = i;
            l = 0;
            s = 0;
            frameFor(Piece::CarriageReturn);
            ++k;
            continue;
        }
        if (c == ' ') {
            sep = i;
            ls = l;
            ++s;
        }
        // `l` includes the space itself, while `ls` holds the width before the last space, so `ls`
        // measures the line that ends at that space.
        l += cw[static_cast<unsigned char>(c)];
        if (l > wmax) {
            if (sep == -1) {
                // A single character wider than the whole line still takes a line of its own, so
                // the loop always moves forward.
                if (i == j)
                    ++i;
                noSpacing();
                line(j, i);
            } else {
                if (justify) {
                    // The spare width is spread over the s - 1 spaces inside the line. With wmax
                    // 9800, ls 9200, size 10 and s = 4, this gives 600 / 1000 × 10 / 3 = 2 per
                    // space.
                    NWS = s > 1 ? (wmax - ls) / 1000 * NFONTSIZE / (s - 1) : 0;
                    OUT_(FMTREAL_(NWS, 6) + " Tw");
                }
                line(j, sep);
                i = sep + 1;
            }
            NX = x0;
            sep = -1;
            j = i;
            l = 0;
            s = 0;
            frameFor(Piece::Broken);
            ++k;
        } else {
            ++i;
        }
    }
    noSpacing();
    // The remaining text, which may be empty, is printed unjustified as the last line.
    line(j, i);
    frameFor(Piece::Broken);
}

// Prints at an absolute position without moving the cursor or checking for a page break.
void MDPDF::DRAWTEXT(double x, double y, const QString &text)
{
    const QByteArray bytes = encode(text);
    turkishLetters = turkishLetters || holdsTurkishLetters(bytes);
    QByteArray s = "BT " + FMTREAL_(x, 5) + " -" + FMTREAL_(y, 5) + " Td (" + ESCAPE_(bytes) + ") Tj ET";
    if (LCOLORFLAG)
        s = "q " + CTEXTCOLOR + ' ' + s + " Q";
    OUT_(s);
}

} // namespace vexo
