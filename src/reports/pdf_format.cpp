/*
 * Stateless helpers that turn numbers and texts into PDF syntax for the writer: number text,
 * literal-string escaping, the text-font encoding for the Turkish letters, document-information
 * strings and rounding. holdsTurkishLetters and textFontEncoding read the same letter table. The
 * codes a text is checked for are therefore exactly the codes renamed in /Differences.
 */
#include "reports/pdf_format.h"

#include <algorithm>
#include <cmath>

namespace vexo {

namespace {

struct CodeGlyph
{
    unsigned char code;
    const char *glyph;
};

// Where Windows-1254 differs from WinAnsi, and the standard glyph names of its letters there.
constexpr CodeGlyph kTurkishGlyphs[] = {
    {0xD0, "Gbreve"}, {0xDD, "Idotaccent"}, {0xDE, "Scedilla"},
    {0xF0, "gbreve"}, {0xFD, "dotlessi"},   {0xFE, "scedilla"},
};

} // namespace

QByteArray FMTREAL_(double value, unsigned decimals)
{
    // FMTREAL_(12.5, 2) gives "12.50" and then "12.5". FMTREAL_(100, 2) gives "100.00" and then
    // "100". Zeros are only stripped after a point, so "100" itself keeps its zeros.
    QByteArray text = QByteArray::number(value, 'f', static_cast<int>(decimals)).trimmed();
    text.replace(',', '.');
    if (text.contains('.')) {
        while (text.size() > 1 && text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // A value that rounds to zero from below would otherwise read "-0".
    if (text == "-0")
        text = "0";
    return text;
}

QByteArray pdfEscape(const QByteArray &text)
{
    QByteArray out = text;
    // Backslashes are doubled first, so the backslashes added before parentheses are not doubled
    // again.
    out.replace("\\", "\\\\");
    out.replace(")", "\\)");
    out.replace("(", "\\(");
    return out;
}

bool holdsTurkishLetters(const QByteArray &text)
{
    for (const char c : text) {
        for (const CodeGlyph &g : kTurkishGlyphs) {
            if (static_cast<unsigned char>(c) == g.code)
                return true;
        }
    }
    return false;
}

QByteArray textFontEncoding(bool turkishLetters)
{
    if (!turkishLetters)
        return "/Encoding /WinAnsiEncoding";
    QByteArray differences;
    for (const CodeGlyph &g : kTurkishGlyphs)
        differences += ' ' + QByteArray::number(g.code) + " /" + g.glyph;
    // With the letters, this gives "[208 /Gbreve 221 /Idotaccent ...]". mid(1) drops the space in
    // front of the first pair.
    return "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [" + differences.mid(1)
           + "] >>";
}

QByteArray pdfTextString(const QString &text)
{
    // Only characters 0x20 to 0x7E stay a literal string, so toLatin1 loses nothing there.
    const bool printableAscii = std::all_of(text.cbegin(), text.cend(), [](QChar ch) {
        return ch.unicode() >= 0x20 && ch.unicode() < 0x7F;
    });
    if (printableAscii)
        return '(' + pdfEscape(text.toLatin1()) + ')';
    // Each UTF-16 unit is written high byte first after the FE FF mark. For example, "Ş" (U+015E)
    // becomes "<FEFF015E>".
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar ch : text) {
        utf16 += static_cast<char>(ch.unicode() >> 8);
        utf16 += static_cast<char>(ch.unicode() & 0xFF);
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

double pdfRound(double value, int places)
{
    // std::round rounds halves away from zero, so pdfRound(2.5, 0) is 3 and pdfRound(-2.5, 0) is
    // -3.
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

} // namespace vexo
