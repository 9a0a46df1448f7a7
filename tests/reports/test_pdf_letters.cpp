// Letters and signs of the Turkish code page in the writer's documents: declared, measured, read
// back and drawn by independent readers (poppler and mupdf).
#include "pdf_test_support.h"

#include "platform/cp1254_codec.h"

#include <QDir>
#include <QMap>

using namespace vexo;
using namespace vexo::test;

namespace {

struct TextFont
{
    const char *family;
    const char *style;
};

// The twelve text fonts; Symbol and ZapfDingbats have glyphs of their own.
const TextFont kTextFonts[] = {
    {"courier", ""},   {"courier", "B"},   {"courier", "I"},   {"courier", "BI"},
    {"helvetica", ""}, {"helvetica", "B"}, {"helvetica", "I"}, {"helvetica", "BI"},
    {"times", ""},     {"times", "B"},     {"times", "I"},     {"times", "BI"},
};

QString fontName(const TextFont &f)
{
    return QString::fromLatin1(f.family) + QString::fromLatin1(f.style);
}

// Every sign a user can type that the code page holds, without the blank ones (the no-break space
// and the soft hyphen, which readers give back as a blank and a hyphen).
QString codePageSigns()
{
    QString signs;
    for (int b = 0x21; b <= 0xFF; ++b) {
        const QChar ch = Cp1254Codec::toUnicode(static_cast<unsigned char>(b));
        const bool control = ch.unicode() == 0x7F || (ch.unicode() >= 0x80 && ch.unicode() < 0xA0);
        if (!control && ch != QChar(0xA0) && ch != QChar(0xAD))
            signs += ch;
    }
    return signs;
}

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

class PdfLetters : public PdfTest
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    static void write(ProbePdf &pdf, const QString &file)
    {
        pdf.OUTPUT(file);
        const ToolResult check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
        ASSERT_TRUE(check.found) << "qpdf is not installed (tools/deps.sh installs it)";
        EXPECT_EQ(check.exitCode, 0) << check.out.constData() << check.err.constData();
    }
};

// A Turkish letter and the plain letter it is built on, with where its mark sits.
struct MarkedLetter
{
    char16_t letter;
    char16_t base;
    Mark mark;
};
const MarkedLetter kMarkedLetters[] = {
    {u'ç', u'c', Mark::Below}, {u'ğ', u'g', Mark::Above}, {u'ı', u'i', Mark::NoDot}, {u'İ', u'I', Mark::Above},
    {u'ö', u'o', Mark::Above}, {u'ş', u's', Mark::Below}, {u'ü', u'u', Mark::Above}, {u'Ç', u'C', Mark::Below},
    {u'Ğ', u'G', Mark::Above}, {u'Ş', u'S', Mark::Below}, {u'Ö', u'O', Mark::Above}, {u'Ü', u'U', Mark::Above},
};

} // namespace

// The text fonts declare WinAnsi as long as no text needs more, and name the six letters WinAnsi
// lacks at their Windows-1254 codes once a text of any kind holds one; Symbol never gets an encoding.
TEST_F(PdfLetters, FontsNameTheTurkishGlyphsOnceATextHoldsOne)
{
    const QByteArray differences = "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [208 /Gbreve "
                                   "221 /Idotaccent 222 /Scedilla 240 /gbreve 253 /dotlessi 254 /scedilla] >>\n";
    struct Case
    {
        const char *name;
        std::function<void(ProbePdf &)> write;
        bool turkish;
    };
    const Case cases[] = {
        {"plain cell", [](ProbePdf &p) { p.CELL(40, 10, QStringLiteral("Çözüm § 12 €")); }, false},
        {"cell", [](ProbePdf &p) { p.CELL(40, 10, QStringLiteral("Buğday")); }, true},
        {"block", [](ProbePdf &p) { p.MULTICELL(0, 5, QStringLiteral("Mısır\r\nArpa")); }, true},
        {"text at a point", [](ProbePdf &p) { p.DRAWTEXT(20, 20, QStringLiteral("KİREÇTAŞI")); }, true},
        {"title only", [](ProbePdf &p) { p.SETTITLE(QStringLiteral("Işık")); }, false},
        {"each letter", [](ProbePdf &p) { p.CELL(40, 10, QStringLiteral("ş")); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProbePdf pdf(std::nullopt, std::nullopt, pdfDataFolder());
        pdf.OPEN();
        pdf.ADDPAGE();
        pdf.SETFONT(QStringLiteral("symbol"));
        pdf.CELL(20, 10, QStringLiteral("abc"));
        pdf.SETFONT(QStringLiteral("helvetica"), QString(), 12);
        c.write(pdf);
        pdf.SETFONT(QStringLiteral("courier"), QStringLiteral("B"));
        pdf.CLOSE();
        const QByteArray doc = pdf.documentBytes();
        EXPECT_EQ(doc.count("/Subtype /Type1\n"), 3);
        EXPECT_TRUE(doc.contains("/BaseFont /Symbol\n >>\n"));
        EXPECT_EQ(doc.count(differences), c.turkish ? 2 : 0);
        EXPECT_EQ(doc.count("/Encoding /WinAnsiEncoding\n"), c.turkish ? 0 : 2);
    }
    for (const QChar ch : QStringLiteral("ğĞıİşŞ")) {
        ProbePdf pdf(std::nullopt, std::nullopt, pdfDataFolder());
        pdf.OPEN();
        pdf.ADDPAGE();
        pdf.SETFONT(QStringLiteral("times"), QString(), 12);
        pdf.CELL(40, 10, QStringLiteral("a") + ch);
        pdf.CLOSE();
        EXPECT_TRUE(pdf.documentBytes().contains(differences)) << int(ch.unicode());
    }
}

// Each of the twelve text fonts on a page of its own with every sign of the code page: both readers
// give back what was written.
TEST_F(PdfLetters, EveryCodePageSignComesBackAsTyped)
{
    const QString signs = codePageSigns();
    ASSERT_EQ(signs.size(), 213);
    ProbePdf pdf(std::nullopt, std::nullopt, pdfDataFolder());
    pdf.OPEN();
    for (const TextFont &f : kTextFonts) {
        pdf.ADDPAGE();
        pdf.SETFONT(QString::fromLatin1(f.family), QString::fromLatin1(f.style), 10);
        for (qsizetype from = 0; from < signs.size(); from += 30)
            pdf.CELL(0, 6, signs.mid(from, 30), 0, 1);
    }
    const QString file = path("signs.pdf");
    write(pdf, file);

    for (const QString &tool : {QStringLiteral("pdftotext"), QStringLiteral("mutool")}) {
        SCOPED_TRACE(tool.toStdString());
        bool found = false;
        const QStringList pages = extractedText(tool, file, &found).split(u'\f', Qt::SkipEmptyParts);
        ASSERT_TRUE(found) << tool.toStdString() << " is not installed (tools/deps.sh installs it)";
        // mutool separates pages with blank lines only: every page ends with the last sign.
        const QString all = withoutBlanks(pages.join(QString()));
        ASSERT_EQ(all.size(), 12 * signs.size()) << all.toStdString();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(all.mid(i * signs.size(), signs.size()), signs) << fontName(kTextFonts[i]).toStdString();
    }
}

// Measuring, right alignment and centring use the glyphs' own widths: poppler places the words by
// the standard fonts' metrics, which it carries itself.
TEST_F(PdfLetters, TurkishLettersAreMeasuredWithTheirOwnWidths)
{
    const QString word = QStringLiteral("ĞğİıŞşÇçÖöÜü§Işıklı");
    ProbePdf pdf(std::nullopt, QStringLiteral("pt"), pdfDataFolder());
    pdf.OPEN();
    pdf.ADDPAGE();
    QList<double> widths;
    for (const TextFont &f : kTextFonts) {
        pdf.SETFONT(QString::fromLatin1(f.family), QString::fromLatin1(f.style), 14);
        widths << pdf.GETSTRINGWIDTH(word);
        pdf.SETX(100);
        pdf.CELL(400, 30, word, 0, 1, QStringLiteral("R"));
        pdf.SETX(100);
        pdf.CELL(400, 30, word, 0, 1, QStringLiteral("C"));
    }
    const QString file = path("widths.pdf");
    write(pdf, file);

    const QList<PlacedWord> words = placedWords(file);
    ASSERT_EQ(words.size(), 24) << "pdftotext is not installed (tools/deps.sh installs it)";
    const double cellMargin = pdf.NCMARGIN;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(fontName(kTextFonts[i]).toStdString());
        const PlacedWord &right = words.at(2 * i);
        const PlacedWord &centred = words.at(2 * i + 1);
        EXPECT_EQ(right.text, word);
        EXPECT_NEAR(right.box.width(), widths.at(i), 0.01);
        EXPECT_NEAR(right.box.right(), 500 - cellMargin, 0.01);
        EXPECT_NEAR(centred.box.center().x(), 300, 0.01);
    }
    // Where the code page and WinAnsi differ the widths differ too (Times: ı 278, ý 500).
    pdf.SETFONT(QStringLiteral("times"), QString(), 10);
    EXPECT_NEAR(pdf.GETSTRINGWIDTH(QStringLiteral("ı")), 2.78, 1e-9);
    EXPECT_NEAR(pdf.GETSTRINGWIDTH(QStringLiteral("Ğ")), 7.22, 1e-9);
}

// Every Turkish letter in every text font is drawn with its mark by poppler and by mupdf: next to the
// plain letter it is built on, it has the same body and ink above (breve, dot, dieresis), ink below
// (cedilla) or, for the dotless i, no dot. A missing glyph (no ink, or a box) or a WinAnsi letter
// at its code (Ð Ý Þ ð ý þ) fails.
TEST_F(PdfLetters, TurkishLettersAreDrawnWithTheirMarks)
{
    constexpr double kSize = 28;
    constexpr double kStep = 34;
    constexpr double kRow = 47;
    constexpr int kScale = 2; // pixels per point at 144 dpi
    ProbePdf pdf(QStringLiteral("L"), QStringLiteral("pt"), pdfDataFolder());
    pdf.OPEN();
    pdf.ADDPAGE();
    for (int row = 0; row < 12; ++row) {
        pdf.SETFONT(QString::fromLatin1(kTextFonts[row].family), QString::fromLatin1(kTextFonts[row].style), kSize);
        for (int i = 0; i < 12; ++i) {
            // Whole points, so that the letter and its base sit alike on the pixel grid.
            const double x = 10 + 2 * i * kStep;
            const double baseline = 40 + row * kRow;
            pdf.DRAWTEXT(x, baseline, QString(QChar(kMarkedLetters[i].letter)));
            pdf.DRAWTEXT(x + kStep, baseline, QString(QChar(kMarkedLetters[i].base)));
        }
    }
    const QString file = path("letters.pdf");
    write(pdf, file);

    for (const QString &tool : {QStringLiteral("pdftoppm"), QStringLiteral("mutool")}) {
        SCOPED_TRACE(tool.toStdString());
        const QImage page = renderedPage(tool, file, 72 * kScale, dir.path());
        ASSERT_FALSE(page.isNull()) << tool.toStdString() << " is not installed (tools/deps.sh installs it)";
        for (int row = 0; row < 12; ++row) {
            for (int i = 0; i < 12; ++i) {
                const MarkedLetter &m = kMarkedLetters[i];
                SCOPED_TRACE(fontName(kTextFonts[row]).toStdString() + ' ' + QString(QChar(m.letter)).toStdString());
                const int x = int(10 + 2 * i * kStep) * kScale;
                const int baseline = int(40 + row * kRow) * kScale;
                const auto box = [&](int left) {
                    return QRect(QPoint(left - 4, baseline - int(1.1 * kSize) * kScale),
                                 QPoint(left + int(kStep) * kScale - 5, baseline + int(0.4 * kSize) * kScale));
                };
                const QRect letterBox = box(x);
                const QRect baseBox = box(x + int(kStep) * kScale);
                // A mark stands at least two points off the plain letter.
                const QString fault = markFault(page, letterBox, page, baseBox, m.mark, 2 * kScale);
                EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
            }
        }
    }
}

// The document information keeps its letters too: poppler's pdfinfo reads them back.
TEST_F(PdfLetters, InformationTextsKeepTheirLetters)
{
    ProbePdf pdf(std::nullopt, std::nullopt, pdfDataFolder());
    pdf.OPEN();
    pdf.SETTITLE(QStringLiteral("Işıklı Yem Sanayi A.Ş."));
    pdf.SETAUTHOR(QStringLiteral("Gülşen Öztürk (Çağ) \\ § €"));
    pdf.SETSUBJECT(QStringLiteral("Plain (ASCII) \\ text"));
    pdf.ADDPAGE();
    const QString file = path("info.pdf");
    write(pdf, file);
    const QByteArray doc = pdf.documentBytes();
    EXPECT_TRUE(doc.contains("/Subject (Plain \\(ASCII\\) \\\\ text)\n"));

    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file});
    ASSERT_TRUE(info.found) << "pdfinfo is not installed (tools/deps.sh installs it)";
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    QMap<QString, QString> entries;
    for (const QString &line : QString::fromUtf8(info.out).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            entries.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    EXPECT_EQ(entries.value(QStringLiteral("Title")), QStringLiteral("Işıklı Yem Sanayi A.Ş."));
    EXPECT_EQ(entries.value(QStringLiteral("Author")), QStringLiteral("Gülşen Öztürk (Çağ) \\ § €"));
    EXPECT_EQ(entries.value(QStringLiteral("Subject")), QStringLiteral("Plain (ASCII) \\ text"));
}
