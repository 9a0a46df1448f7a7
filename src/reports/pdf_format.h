#pragma once

#include <QByteArray>
#include <QString>

namespace vexo {

// Number text for the PDF file: fixed-point with the given places, then trailing zeros and a trailing
// point removed ("12.5", "100", "0").
QByteArray FMTREAL_(double value, unsigned decimals);

// The text made safe inside a PDF literal string: "\" → "\\", ")" → "\)", "(" → "\(", in that order.
QByteArray pdfEscape(const QByteArray &text);

// True when the Windows-1254 bytes hold one of the six Turkish letters (Ğ İ Ş ğ ı ş) that WinAnsi has
// other letters at.
bool holdsTurkishLetters(const QByteArray &text);

// The /Encoding entry of the text fonts: WinAnsi, or, for a document whose texts hold those letters,
// WinAnsi with their glyphs named at their Windows-1254 codes. The standard fonts hold these glyphs,
// so nothing needs to be embedded.
QByteArray textFontEncoding(bool turkishLetters);

// A text of the document information as a PDF text string: printable ASCII as a literal string,
// anything else in UTF-16BE with its byte order mark, written in hex so that no byte needs escaping.
QByteArray pdfTextString(const QString &text);

// Rounds half away from zero to the given places; the writer keeps its page sizes, margins and font
// sizes rounded this way.
double pdfRound(double value, int places);

} // namespace vexo
