// Our rich-text reader and writer: round trips, what word processors write, and an independent reader.
#include "pdf_test_support.h"

#include "reports/pad_document.h"
#include "reports/rich_text_units.h"
#include "reports/rtf_reader.h"
#include "reports/rtf_writer.h"
#include "source_tree.h"
#include "unrtf_html.h"
#include "file_bytes.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

using namespace vexo;
using namespace vexo::test;

namespace {

// Shared by the rich document and the unrtf check, so the same letters are tested through our
// writer and reader and through an outside reader.
const QString kTurkish = QStringLiteral("Çiğ ÖĞÜŞİ ışık üzüm çörek");

// One run of text: what the tests compare of a fragment.
struct Run
{
    QString text;
    QString family;
    // Point size as the resolved font reports it; a font set in pixels is converted, so pixel and
    // point sizes compare on one scale.
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Left invalid when the fragment sets no foreground brush, so two uncoloured runs compare
    // equal whatever the default colour is.
    QColor colour;
    // Defaulted equality compares every field, text included; paragraphs() relies on this to test
    // two runs for the same format by giving them the same text first.
    bool operator==(const Run &) const = default;
};

// One text block as the tests compare it: horizontal alignment, margins and first-line indent in
// twips, and its runs.
struct Paragraph
{
    Qt::Alignment alignment = Qt::AlignLeft;
    // Converted from the block format's pixel margins with pixelsToTwips, so expected values can
    // be written in twips, e.g. 720 for a half-inch indent.
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;
    QList<Run> runs;
    // An empty paragraph's own format: the size and font of an empty line.
    Run mark;
    // Paragraphs with text keep a default-constructed mark, so only empty paragraphs can differ by
    // it.
    bool operator==(const Paragraph &) const = default;
};

// The three flags stream as adjacent digits, e.g. "101" for bold, not italic, underlined, because
// the stream prints bools as 1 and 0.
void printRun(const Run &r, std::ostream *os)
{
    *os << " [" << r.text.toStdString() << "|" << r.family.toStdString() << "|" << r.points << "|" << r.bold
        << r.italic << r.underline << "|" << r.colour.name().toStdString() << "]";
}

// Googletest finds this overload by argument lookup and uses it in failure messages for Paragraph
// instead of a byte dump.
void PrintTo(const Paragraph &p, std::ostream *os)
{
    *os << "align " << int(p.alignment) << " li " << p.leftTwips << " ri " << p.rightTwips << " fi "
        << p.firstTwips;
    for (const Run &r : p.runs)
        printRun(r, os);
    // An empty paragraph has no runs, so its mark is the only format worth printing.
    if (p.runs.isEmpty())
        printRun(p.mark, os);
}

// Builds a Run from a fragment's format, with properties the format leaves unset taken from the
// document's default font.
Run runOf(const QString &text, const QTextCharFormat &f, const QTextDocument &document)
{
    const QFont font = f.font().resolve(document.defaultFont());
    // A font given in pixels reports a non-positive point size, so its pixel size is converted
    // instead; in the rich document the tab line sets no size and so reports the 14-pixel default
    // converted to points.
    return Run{text, font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : pixelsToPoints(font.pixelSize()),
               font.bold(), font.italic(), font.underline(),
               f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor()};
}

// Flattens a document into comparable paragraphs, one per block in document order, empty blocks
// included.
QList<Paragraph> paragraphs(const QTextDocument &document)
{
    QList<Paragraph> out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph p;
        // Masked so that vertical alignment bits cannot make two otherwise equal paragraphs
        // differ.
        p.alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        p.leftTwips = pixelsToTwips(block.blockFormat().leftMargin());
        p.rightTwips = pixelsToTwips(block.blockFormat().rightMargin());
        p.firstTwips = pixelsToTwips(block.blockFormat().textIndent());
        // A block's length counts its separator, so a length of 1 is an empty line whose font
        // lives only in the block's char format.
        if (block.length() <= 1)
            p.mark = runOf(QString(), block.charFormat(), document);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const Run r = runOf(it.fragment().text(), it.fragment().charFormat(), document);
            // Runs of one format read back as one run.
            if (!p.runs.isEmpty()) {
                Run &last = p.runs.last();
                Run joined = last;
                joined.text = r.text;
                if (joined == r) {
                    last.text += r.text;
                    continue;
                }
            }
            p.runs.append(r);
        }
        out.append(p);
    }
    return out;
}

// Sets weight, italic and underline even when false, so a run is fully specified and does not
// inherit those properties from the default font.
QTextCharFormat runFormat(const QString &family, double points, bool bold = false, bool italic = false,
                          bool underline = false, const QColor &colour = QColor())
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    // Without a colour no foreground brush is set, which runOf reads back as an invalid colour.
    if (colour.isValid())
        f.setForeground(colour);
    return f;
}

// A document with every property the pad keeps in rich text.
void buildRichDocument(QTextDocument &doc)
{
    // The default is set in pixels, like the pad's, so runs without their own size exercise the
    // pixel-to-point path.
    QFont base(QStringLiteral("Courier New"));
    base.setPixelSize(14);
    doc.setDefaultFont(base);
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("Başlık: "), runFormat(QStringLiteral("Arial"), 14, true));
    c.insertText(kTurkish, runFormat(QStringLiteral("Arial"), 14, true, true));

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // Margins are given in twips and stored as pixels: 1440 twips is one inch, 4320 three inches.
    right.setLeftMargin(twipsToPixels(1440));
    right.setRightMargin(twipsToPixels(4320));
    c.insertBlock(right);
    c.insertText(QStringLiteral("altı çizili {küme} \\ ters"), runFormat(QStringLiteral("Times New Roman"), 11, false, false, true));
    c.insertText(QStringLiteral(" kırmızı"), runFormat(QStringLiteral("Times New Roman"), 11, false, false, false, Qt::red));

    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    c.insertBlock(left);
    // The tab and form feed must come out as \tab and \page, which the round-trip test checks for
    // in the bytes.
    c.insertText(QStringLiteral("Sütun\tsütun\fyeni sayfa € ‰"));
    c.insertBlock(left);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    justified.setLeftMargin(twipsToPixels(720));
    // A negative first-line indent of 360 twips against a 720-twip left margin makes a hanging
    // indent.
    justified.setTextIndent(twipsToPixels(-360));
    // The block's own char format, Arial 20, differs from the run typed into it, so the writer
    // must keep paragraph and run formats apart.
    c.insertBlock(justified, runFormat(QStringLiteral("Arial"), 20));
    c.insertText(QStringLiteral("iki yana yaslı, asılı girinti"), runFormat(QStringLiteral("Arial"), 9, false, true));
    // An empty line of its own size between paragraphs.
    c.insertBlock(left, runFormat(QStringLiteral("Arial"), 20));

    // The last paragraph has no paragraph mark after it: it keeps its properties all the same.
    QTextBlockFormat last;
    last.setAlignment(Qt::AlignHCenter);
    last.setLeftMargin(twipsToPixels(1440));
    last.setRightMargin(twipsToPixels(8640));
    last.setTextIndent(twipsToPixels(360));
    // Its right margin of 8640 twips is the widest in the document, and it is the block that ends
    // without a paragraph mark.
    c.insertBlock(last);
    c.insertText(QStringLiteral("son "), runFormat(QStringLiteral("Times New Roman"), 16, false, false, false, Qt::blue));
    c.insertText(QStringLiteral("satır"), runFormat(QStringLiteral("Arial"), 12, true));
}

// The text of unrtf's HTML, its character references resolved, blanks collapsed.
QString htmlText(const QString &html)
{
    // Parsing as HTML resolves unrtf's character references into the letters themselves before the
    // text is compared.
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().simplified();
}

} // namespace

TEST(Rtf, RoundTripKeepsParagraphsRunsAndTurkishLetters)
{
    QTextDocument original;
    buildRichDocument(original);
    const QByteArray rtf = writeRtf(original);
    // The header must declare code page 1254, the page the Turkish bytes below are written in.
    ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1254")) << rtf.constData();
    // Turkish letters travel as code-page bytes, characters outside it as Unicode escapes.
    EXPECT_TRUE(rtf.contains("\\'fe")) << "ş";
    EXPECT_TRUE(rtf.contains("\\'dd")) << "İ";
    EXPECT_TRUE(rtf.contains("\\page"));
    EXPECT_TRUE(rtf.contains("\\tab"));

    // The pad reads into a document whose default is the pad's font, as the original's.
    QTextDocument back;
    // Runs without their own size resolve against this font, so a different default would change
    // their points and break the comparison.
    back.setDefaultFont(original.defaultFont());
    ASSERT_TRUE(readRtf(rtf, &back));
    const QList<Paragraph> expected = paragraphs(original);
    const QList<Paragraph> actual = paragraphs(back);
    ASSERT_EQ(actual.size(), expected.size());
    // Compared one paragraph at a time so that a failure names the paragraph and prints it through
    // PrintTo.
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual.at(i), expected.at(i)) << "paragraph " << i;
    EXPECT_EQ(padPlainText(back), padPlainText(original));
    // A second round is byte-identical: nothing drifts.
    EXPECT_EQ(writeRtf(back).toStdString(), rtf.toStdString());
}

TEST(Rtf, IndependentReaderGetsOurTextBack)
{
    QTemporaryDir dir;
    QTextDocument doc;
    buildRichDocument(doc);
    const QString path = dir.filePath(QStringLiteral("round.rtf"));
    ASSERT_TRUE(writeBytes(path, writeRtf(doc)));
    // unrtf's plain-text output knows no Turkish code page; its HTML names every letter.
    const ToolResult r = runTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    ASSERT_TRUE(r.found) << "unrtf is not installed (tools/deps.sh installs it)";
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Blanks are collapsed, so the expected texts are matched without regard to spacing or line
    // breaks in the HTML.
    const QString text = htmlText(QString::fromUtf8(r.out));
    for (const QString &expected : {QStringLiteral("Başlık:"), kTurkish, QStringLiteral("altı çizili {küme} \\ ters"),
                                    QStringLiteral("kırmızı"), QStringLiteral("son satır")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST(Rtf, IndependentReaderSeesEveryParagraphsAlignmentAndFontsAfterAReopen)
{
    // Saved, read back and saved again: what the second file holds is what the document held.
    QTemporaryDir dir;
    QTextDocument original;
    buildRichDocument(original);
    QTextDocument back;
    back.setDefaultFont(original.defaultFont());
    // The file handed to unrtf is written from the read-back document, so what the reader keeps is
    // what gets checked.
    ASSERT_TRUE(readRtf(writeRtf(original), &back));
    const QString path = dir.filePath(QStringLiteral("again.rtf"));
    ASSERT_TRUE(writeBytes(path, writeRtf(back)));
    QString failure;
    QList<UnrtfRun> seen = unrtfRunsOfFile(path, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const auto alignmentName = [](Qt::Alignment a) {
        return a == Qt::AlignHCenter ? QStringLiteral("center")
            : a == Qt::AlignRight    ? QStringLiteral("right")
            : a == Qt::AlignJustify  ? QStringLiteral("justify")
                                     : QStringLiteral("left");
    };
    // Counts the matched runs; the rich document has seven runs without a tab or form feed, so
    // every one must be found.
    int checked = 0;
    for (const Paragraph &p : paragraphs(original)) {
        for (const ::Run &run : p.runs) {
            // Runs holding a tab or a form feed are left out, since each search matches one whole
            // run's text.
            if (run.text.contains(u'\t') || run.text.contains(u'\f'))
                continue;
            // Each unrtf run found is erased below, so two runs with the same text would each need
            // their own match.
            const auto it = std::find_if(seen.begin(), seen.end(), [&](const UnrtfRun &u) { return u.text == run.text; });
            ASSERT_NE(it, seen.end()) << run.text.toStdString();
            EXPECT_EQ(it->alignment.toStdString(), alignmentName(p.alignment).toStdString()) << run.text.toStdString();
            EXPECT_EQ(it->face.toStdString(), run.family.toStdString()) << run.text.toStdString();
            // The run's size is truncated to an integer before comparing with unrtf's size.
            EXPECT_EQ(it->points, int(run.points)) << run.text.toStdString();
            seen.erase(it);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 7);
}

TEST(Rtf, EveryParagraphCarriesItsFontAndASecondSaveIsTheSame)
{
    // As the pad makes them: its own default font, then a font chosen for the whole text becomes the
    // document's default and every paragraph's format. Some paragraphs bold or empty.
    const auto padDefault = [] {
        QFont font(QStringLiteral("Courier New"));
        font.setPixelSize(14);
        return font;
    };
    const struct
    {
        const char *name;
        QFont chosen;
        QString face; // as another reader names it
    } cases[] = {
        {"a family", QFont(QStringLiteral("Liberation Serif"), 13), QStringLiteral("Liberation Serif")},
        {"a style with a family of its name", QFontDatabase::font(QStringLiteral("DejaVu Serif"), QStringLiteral("Condensed"), 11),
         QStringLiteral("DejaVu Serif Condensed")},
        {"a style without one", QFontDatabase::font(QStringLiteral("DejaVu Sans"), QStringLiteral("ExtraLight"), 15),
         QStringLiteral("DejaVu Sans ExtraLight")},
    };
    // Four paragraphs, the third empty, so both a run's format and an empty line's format are
    // exercised.
    const QStringList lines = {QStringLiteral("Birinci paragraf"), QStringLiteral("İkinci, kalın"), QString(),
                               QStringLiteral("Üçüncü")};
    for (const auto &c : cases) {
        QTextDocument doc;
        doc.setDefaultFont(padDefault());
        QTextCursor cursor(&doc);
        // insertText turns each line feed into a block separator, giving four blocks before any
        // font is chosen.
        cursor.insertText(lines.join(u'\n'));
        // The chosen font becomes the default and is also merged into every character below, as
        // the pad does when a font is chosen for the whole text.
        doc.setDefaultFont(c.chosen);
        QTextCharFormat format;
        format.setFont(c.chosen, QTextCharFormat::FontPropertiesAll);
        QTextCursor all(&doc);
        all.select(QTextCursor::Document);
        all.mergeCharFormat(format);
        // Block 1 is "İkinci, kalın"; its selection is given a bold weight on top of the chosen
        // font.
        QTextCursor bold(doc.findBlockByNumber(1));
        bold.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat heavy;
        heavy.setFontWeight(QFont::Bold);
        bold.mergeCharFormat(heavy);

        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("bir.rtf"));
        ASSERT_TRUE(writeBytes(first, writeRtf(doc))) << c.name;
        // Opened again the pad's way, with its own default font, and saved again: the same bytes.
        QTextDocument back;
        back.setDefaultFont(padDefault());
        ASSERT_TRUE(readRtf(readBytes(first), &back)) << c.name;
        EXPECT_EQ(writeRtf(back).toStdString(), readBytes(first).toStdString()) << c.name;
        for (QTextBlock block = back.begin(); block.isValid(); block = block.next()) {
            // An empty block has no fragment, so its font comes from the block's char format.
            const QTextCharFormat f = block.length() > 1 ? block.begin().fragment().charFormat() : block.charFormat();
            const QFontInfo drawn(f.font().resolve(back.defaultFont()));
            const QFontInfo meant(c.chosen);
            // The face itself, by whichever of its names the font database gives.
            EXPECT_TRUE(drawn.family().startsWith(meant.family()))
                << c.name << " paragraph " << block.blockNumber() << ": " << drawn.family().toStdString();
            EXPECT_EQ(drawn.styleName().contains(QStringLiteral("Condensed")), meant.styleName().contains(QStringLiteral("Condensed")))
                << c.name << " paragraph " << block.blockNumber();
            const bool bold = block.blockNumber() == 1;
            EXPECT_EQ(drawn.bold(), bold) << c.name << " paragraph " << block.blockNumber();
            if (!bold) { // a light style stays light
                // Checks only that a weight below Normal stays below Normal, not the exact weight,
                // which the font database may round.
                EXPECT_EQ(drawn.weight() < QFont::Normal, meant.weight() < QFont::Normal) << c.name;
            }
        }

        // unrtf shows every paragraph in the face and size chosen.
        QString failure;
        const QList<UnrtfRun> seen = unrtfRunsOfFile(first, &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_EQ(seen.size(), 3) << c.name << "\n" << readBytes(first).toStdString();
        for (qsizetype i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].text, QStringList({lines[0], lines[1], lines[3]}).at(i)) << c.name;
            EXPECT_EQ(seen[i].face.toStdString(), c.face.toStdString()) << c.name << " " << seen[i].text.toStdString();
            // Compared after rounding the chosen size; the cases' sizes are 13, 11 and 15.
            EXPECT_EQ(seen[i].points, qRound(c.chosen.pointSizeF())) << c.name << " " << seen[i].text.toStdString();
        }
    }
}

TEST(Rtf, WordProcessorDocumentsOpenWithTextAndFormatting)
{
    // A document in the form word processors write: generator, style sheet, theme and list tables,
    // fonts with character sets, \uN with fallbacks, fields and a picture.
    QTextDocument doc;
    // Loaded through the pad's file loader, as a user would open it, from a fixture in the source
    // tree.
    ASSERT_TRUE(loadPadFile(sourceTree() + QStringLiteral("/tests/reports/fixtures/word_processor.rtf"), &doc));
    const QList<Paragraph> p = paragraphs(doc);
    ASSERT_GE(p.size(), 5);
    EXPECT_EQ(p[0].alignment, Qt::AlignHCenter);
    ASSERT_EQ(p[0].runs.size(), 1);
    EXPECT_EQ(p[0].runs[0].text, QStringLiteral("Yem Formülü Raporu"));
    EXPECT_TRUE(p[0].runs[0].bold);
    // Word processors store sizes in half points, so 16 here is a half-point value divided by two.
    EXPECT_EQ(p[0].runs[0].points, 16);
    EXPECT_EQ(p[0].runs[0].family, QStringLiteral("Arial"));

    EXPECT_EQ(p[1].leftTwips, 720);
    ASSERT_EQ(p[1].runs.size(), 3);
    EXPECT_EQ(p[1].runs[0].text, QStringLiteral("Şeker pancarı küspesi "));
    EXPECT_EQ(p[1].runs[1].text, QStringLiteral("italik"));
    EXPECT_TRUE(p[1].runs[1].italic);
    EXPECT_EQ(p[1].runs[2].text, QStringLiteral(" ve altı çizili ğ"));
    EXPECT_TRUE(p[1].runs[2].underline);
    // The underlined run's colour comes from the fixture's colour table, entry by entry.
    EXPECT_EQ(p[1].runs[2].colour, QColor(0, 0, 192));

    // Unicode escapes skip their fallback; a field shows its result; the picture is gone.
    EXPECT_EQ(p[2].runs.value(0).text, QStringLiteral("İşçi ücreti: 12 € — bağlantı"));
    EXPECT_EQ(p[3].alignment, Qt::AlignRight);
    EXPECT_EQ(p[3].runs.value(0).text, QStringLiteral("Sayfa sonu"));
    // A Western font's bytes are read in its own code page.
    EXPECT_EQ(p[4].runs.value(0).text, QStringLiteral("Ørsted œuvre þ"));
    // The style sheet's style names must not leak into the text.
    EXPECT_FALSE(padPlainText(doc).contains(QStringLiteral("Normal")));
    // The picture's hex data must not leak into the text either.
    EXPECT_FALSE(padPlainText(doc).contains(QStringLiteral("89504e47")));
}

TEST(Rtf, ControlsAndMalformedInput)
{
    struct Case
    {
        const char *name;
        QByteArray rtf;
        QString text;
    };
    const QList<Case> cases = {
        {"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", QStringLiteral("a{b}c\\d")},
        {"hex in the document's code page", "{\\rtf1\\ansi\\ansicpg1254 \\'fe\\'dd\\'f0}", QStringLiteral("şİğ")},
        {"plain ansi is Western", "{\\rtf1\\ansi \\'fe\\'80}", QStringLiteral("þ€")},
        {"unknown ignorable group", "{\\rtf1 a{\\*\\unknownthing secret}b}", QStringLiteral("ab")},
        {"binary data", "{\\rtf1 a{\\*\\blob\\bin4 }}}}}b}", QStringLiteral("ab")},
        {"unicode with two fallbacks", "{\\rtf1\\uc2 \\u351ssb}", QStringLiteral("şb")},
        {"negative unicode", "{\\rtf1 \\u-3936?}", QString(QChar(0xF0A0))},
        {"line, tab, page, no-break space", "{\\rtf1 a\\line b\\tab c\\page d\\~e}",
         QStringLiteral("a\nb\tc\fd") + QChar::Nbsp + u'e'},
        {"table cells and rows", "{\\rtf1 \\trowd a\\cell b\\cell\\row c}", QStringLiteral("a\tb\t\nc")},
        {"unbalanced close", "{\\rtf1 a}}}b", QStringLiteral("ab")},
        {"unclosed groups", "{\\rtf1 a{\\b b{\\i c", QStringLiteral("abc")},
        {"cut inside an escape", "{\\rtf1 a\\'f", QStringLiteral("a")},
        {"line ends are not text", "{\\rtf1 a\r\nb\\par\r\nc}", QStringLiteral("ab\nc")},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        // Every case must still be accepted; only the text reached is compared.
        ASSERT_TRUE(readRtf(c.rtf, &doc)) << c.name;
        EXPECT_EQ(padPlainText(doc), c.text) << c.name;
    }
    // Deep nesting stays within bounds.
    QTextDocument deep;
    // 100000 opening braces, none closed, before the one letter; reading must succeed and keep it.
    EXPECT_TRUE(readRtf("{\\rtf1 " + QByteArray(100000, '{') + "x", &deep));
    EXPECT_EQ(padPlainText(deep), QStringLiteral("x"));
}

TEST(Rtf, PlainTextNamedRtfOpensAsPlainText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DUZ.RTF"));
    // The bytes have braces and a backslash word but no \rtf1 header, so they are not taken as
    // rich text.
    const QByteArray bytes = "  {not rich} \\par \xfe\r\nikinci\r\n";
    ASSERT_TRUE(writeBytes(path, bytes));
    EXPECT_FALSE(isRtf(bytes));
    QTextDocument doc;
    QTextDocument probe;
    // readRtf refuses the bytes, so loadPadFile has to fall back to plain text.
    EXPECT_FALSE(readRtf(bytes, &probe));
    ASSERT_TRUE(loadPadFile(path, &doc));
    // Read as plain text, the CR LF pairs become single line feeds and the braces and backslash
    // stay as typed.
    EXPECT_EQ(padPlainText(doc), QStringLiteral("  {not rich} \\par ş\nikinci\n"));
    // Blanks and line ends before the header do not stop a file from counting as rich text.
    EXPECT_TRUE(isRtf(" \r\n{\\rtf1}"));
}
