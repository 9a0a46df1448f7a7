/*
 * Turns a QTextDocument into an RTF byte stream in one pass. run walks the blocks, writes each
 * paragraph's properties through paragraphStart and each fragment's character format through
 * startFormat or switchTo, then the fragment's text through appendText. Fonts and colours are
 * numbered in the order runFormat first meets them, so their tables can only be written after the
 * body, and run puts them in front as the header. The body, the current format and the
 * pending-delimiter flag are state shared by these calls; the body is only ever appended to.
 */
#include "reports/rtf_writer.h"

#include "platform/cp1254_codec.h"
#include "reports/rich_text_units.h"
#include "reports/rtf_font_names.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace vexo {

namespace {

// The character properties one RTF run carries. Only font and size are set when startFormat builds
// the state after \plain; the other fields keep these defaults.
struct RunFormat
{
    int font = 0;
    // Size in half-points, as \fs takes it: 24 is 12 points.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // 0 is the colour table's empty first entry, the reader's default colour; n of 1 or more is
    // m_colours[n - 1].
    int colour = 0;
};

class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument &document)
        : m_document(document)
    {
    }

    QByteArray run();

private:
    RunFormat runFormat(const QTextCharFormat &format);
    void switchTo(const RunFormat &next);
    void startFormat(const RunFormat &first);
    void paragraphStart(const QTextBlockFormat &format);
    void appendText(const QString &text);
    void word(const char *name, int value);
    void word(const char *name);

    const QTextDocument &m_document;
    // Face names in first-seen order; a name's index here is its \f number in the font table.
    QStringList m_fonts;
    QList<QColor> m_colours;
    QByteArray m_body;
    // The format the reader is in at this point of m_body, so switchTo writes only what differs.
    RunFormat m_current;
    // Set after a control word so the next literal character is preceded by a space that ends the
    // word: \b then 'x' gives "\b x", not "\bx".
    bool m_needDelimiter = false;
};

int halfPointsOf(const QFont &font)
{
    // pointSizeF is -1 for a font sized in pixels, so its pixel size is converted instead; 10.5
    // points gives 21 half-points, and qMax keeps the size at least 1.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : pixelsToPoints(font.pixelSize());
    return qMax(1, qRound(points * 2));
}

RunFormat RtfWriter::runFormat(const QTextCharFormat &format)
{
    // Properties the fragment leaves unset come from the document's default font.
    const QFont font = format.font().resolve(m_document.defaultFont());
    RunFormat run;
    const QString face = rtfFaceName(font);
    run.font = int(m_fonts.indexOf(face));
    if (run.font < 0) {
        run.font = int(m_fonts.size());
        m_fonts.append(face);
    }
    run.halfPoints = halfPointsOf(font);
    // DemiBold and heavier count as bold; lighter weights write no \b.
    run.bold = font.weight() >= QFont::DemiBold;
    run.italic = font.italic();
    run.underline = font.underline();
    // A fragment without a foreground brush of its own keeps colour 0, the reader's default.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        const QColor colour = format.foreground().color();
        qsizetype index = m_colours.indexOf(colour);
        if (index < 0) {
            index = m_colours.size();
            m_colours.append(colour);
        }
        // The +1 skips the empty first entry of \colortbl, so the first colour met is \cf1.
        run.colour = int(index) + 1;
    }
    return run;
}

void RtfWriter::word(const char *name, int value)
{
    m_body += '\\';
    m_body += name;
    m_body += QByteArray::number(value);
    m_needDelimiter = true;
}

void RtfWriter::word(const char *name)
{
    m_body += '\\';
    m_body += name;
    m_needDelimiter = true;
}

void RtfWriter::switchTo(const RunFormat &next)
{
    if (next.font != m_current.font)
        word("f", next.font);
    if (next.halfPoints != m_current.halfPoints)
        word("fs", next.halfPoints);
    if (next.bold != m_current.bold)
        next.bold ? word("b") : word("b", 0);
    if (next.italic != m_current.italic)
        next.italic ? word("i") : word("i", 0);
    if (next.underline != m_current.underline)
        next.underline ? word("ul") : word("ulnone");
    if (next.colour != m_current.colour)
        word("cf", next.colour);
    m_current = next;
}

// A paragraph's first run says its whole format, from the plain one: each paragraph is read the
// same on its own, whatever a reader kept or dropped at the paragraph before.
void RtfWriter::startFormat(const RunFormat &first)
{
    word("plain");
    word("f", first.font);
    word("fs", first.halfPoints);
    // After \plain, bold, italic and underline are off and the colour is 0, while font and size
    // were just written, so switchTo adds only what else differs.
    m_current = RunFormat{first.font, first.halfPoints};
    switchTo(first);
}

void RtfWriter::paragraphStart(const QTextBlockFormat &format)
{
    // \pard resets the paragraph properties, which is why zero indents below can be left out.
    word("pard");
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // Right is tested first, so a format with more than one horizontal flag is written as right,
    // then centre, then justify; anything else is \ql.
    if (alignment & Qt::AlignRight)
        word("qr");
    else if (alignment & Qt::AlignHCenter)
        word("qc");
    else if (alignment & Qt::AlignJustify)
        word("qj");
    else
        word("ql");
    // Margins are pixels in the document and twips in RTF; a margin that converts to 0 writes
    // nothing.
    const int left = pixelsToTwips(format.leftMargin());
    const int right = pixelsToTwips(format.rightMargin());
    const int first = pixelsToTwips(format.textIndent());
    if (left)
        word("li", left);
    if (right)
        word("ri", right);
    if (first)
        word("fi", first);
}

void RtfWriter::appendText(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\t') {
            word("tab");
            continue;
        }
        if (u == u'\f') {
            word("page");
            continue;
        }
        if (u == QChar::LineSeparator || u == u'\n') {
            word("line");
            continue;
        }
        if (u == QChar::Nbsp) {
            m_body += "\\~";
            // \~ is a control symbol and ends itself, so no space is owed.
            m_needDelimiter = false;
            continue;
        }
        // Object placeholders and carriage returns are dropped.
        if (u == QChar::ObjectReplacementCharacter || u == u'\r')
            continue;
        if (m_needDelimiter) {
            m_body += ' ';
            m_needDelimiter = false;
        }
        if (u == u'\\' || u == u'{' || u == u'}') {
            m_body += '\\';
            m_body += char(u);
        } else if (u >= 0x20 && u < 0x7F) {
            m_body += char(u);
        } else {
            const int byte = Cp1254Codec::fromUnicode(ch);
            if (byte >= 0) {
                m_body += "\\'";
                // Two lowercase hex digits, padded: byte 10 gives \'0a.
                m_body += QByteArray::number(byte, 16).rightJustified(2, '0');
            } else {
                m_body += "\\u";
                m_body += QByteArray::number(qint16(u));
                m_body += '?';
            }
        }
    }
}

QByteArray RtfWriter::run()
{
    // Every paragraph but the last is a group of its own, so that no reader carries a paragraph's
    // format over into the next; the last one stays in the document's group, where a reader takes
    // the properties in force at the document's end for it.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const bool last = !block.next().isValid();
        if (!last)
            m_body += '{';
        paragraphStart(block.blockFormat());
        bool started = false;
        auto use = [&](const QTextCharFormat &format) {
            const RunFormat next = runFormat(format);
            if (started) {
                switchTo(next);
            } else {
                startFormat(next);
                started = true;
            }
        };
        // A length of 1 is only the block separator, an empty paragraph; its format is still
        // written so the empty line keeps its font and size.
        if (block.length() <= 1)
            use(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            use(fragment.charFormat());
            appendText(fragment.text());
        }
        // A block whose fragments are all invalid still gets a full format before \par.
        if (!started)
            use(block.charFormat());
        if (!last) {
            word("par");
            m_body += "}\r\n";
            // The line break already ends the control word, so no space is owed before the next
            // text.
            m_needDelimiter = false;
        } else if (block.length() > 1) {
            // A reader that holds a letter back until the next word (unrtf) would otherwise give an
            // escaped last letter after the paragraph's format has ended.
            word("plain");
        }
    }

    // The header is built last because the tables hold what the body used; \deff0 makes the first
    // font met the default.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1254\\deff0\\deflang1055{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset162 ";
        const QByteArray name = Cp1254Codec::encode(m_fonts.at(i));
        for (const char c : name) {
            // Backslash and braces would start control words or groups, and ';' ends a font entry,
            // so they are dropped from the name.
            if (c == '\\' || c == '{' || c == '}' || c == ';')
                continue;
            out += c;
        }
        out += ";}";
    }
    out += "}\r\n";
    if (!m_colours.isEmpty()) {
        // The lone ';' is entry 0, the default colour that runFormat's +1 keeps free.
        out += "{\\colortbl ;";
        for (const QColor &c : m_colours)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
                + "\\blue" + QByteArray::number(c.blue()) + ';';
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1";
    out += m_body;
    out += "}\r\n";
    return out;
}

} // namespace

QByteArray writeRtf(const QTextDocument &document)
{
    return RtfWriter(document).run();
}

} // namespace vexo
