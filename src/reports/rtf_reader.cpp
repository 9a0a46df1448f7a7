/*
 * Parses RTF bytes into a QTextDocument in one pass. run walks the bytes, pushing a copy of the
 * current GroupState on each '{' and popping it on '}'. It hands control words, control symbols
 * and plain bytes to handlers that act by the group's destination: font table, colour table,
 * skipped or text. Characters gather in a pending run that is inserted with a single format
 * whenever the format changes or a paragraph ends. Font table names resolve to installed faces
 * through rtfFace and are cached per font, bold and italic.
 */
#include "reports/rtf_reader.h"

#include "platform/cp1254_codec.h"
#include "reports/rich_text_units.h"
#include "reports/rtf_font_names.h"

#include <QColor>
#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace vexo {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Under code page 1252 the bytes 0x80..0x9F go through the table and every other byte keeps its
// code point; any other code page number, known or not, goes through Cp1254Codec.
QChar decodeByte(unsigned char byte, int codepage)
{
    if (codepage == 1252) {
        if (byte >= 0x80 && byte < 0xA0)
            return QChar(kCp1252High[byte - 0x80]);
        return QChar(byte);
    }
    // The program's own code page serves every other one: the ASCII half is shared by all.
    return Cp1254Codec::toUnicode(byte);
}

// Only charsets 0 and 162 get a code page of their own; any other charset, including the -1 of an
// entry that named none, uses the document's code page.
int codepageOfCharset(int charset, int documentCodepage)
{
    switch (charset) {
    case 0:
        return 1252;
    case 162:
        return 1254;
    default:
        return documentCodepage;
    }
}

// Groups whose content is never text of the document.
const QSet<QByteArray> &skippedDestinations()
{
    // Names are matched against the control word without its backslash; a match turns the current
    // group to Skip, and nested groups inherit that because each '{' copies the state.
    static const QSet<QByteArray> names = {
        "stylesheet", "info",     "pict",      "object",    "header",    "headerl",    "headerr",
        "headerf",    "footer",   "footerl",   "footerr",   "footerf",   "footnote",   "annotation",
        "fldinst",    "nonshppict", "shp",     "xe",        "tc",        "bkmkstart",  "bkmkend",
        "filetbl",    "revtbl",   "listtable", "listoverridetable",      "rsidtbl",    "generator",
        "themedata",  "colorschememapping",    "latentstyles",           "datastore",  "xmlnstbl",
        "userprops",  "docvar",   "template",  "pgdsctbl", "atnid",      "atnauthor",  "objdata",
        "ftnsep",     "ftnsepc",  "ftncn",     "aftnsep",  "aftnsepc",   "aftncn",     "private",
    };
    return names;
}

// Where the characters of the current group go; a new group starts with its parent's destination.
enum class Destination { Text, FontTable, ColourTable, Skip };

struct CharState
{
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0;
    int unicodeSkip = 1;
};

// left, right and first are in twips and are converted only when a block format is built.
struct ParaState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
};

// One entry of the group stack; because '{' pushes a copy, properties set inside a group end with
// it.
struct GroupState
{
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
};

struct FontEntry
{
    QString name;
    int charset = -1;
};

class RtfReader
{
public:
    RtfReader(const QByteArray &bytes, QTextDocument *document)
        : m_in(bytes)
        , m_cursor(document)
    {
    }

    void run();

private:
    void controlWord(const QByteArray &word, bool hasParam, int param);
    void controlSymbol(char symbol);
    void text(QChar ch);
    void byte(unsigned char b);
    void flush();
    void endParagraph();
    void closeBlock();
    void resetChars();
    QTextCharFormat charFormat() const;
    QTextBlockFormat blockFormat() const;
    int codepage() const;

    GroupState &state() { return m_stack.last(); }
    const GroupState &state() const { return m_stack.last(); }

    // Held by reference, so the bytes must outlive the reader; readRtf only ever uses it as a
    // temporary.
    const QByteArray &m_in;
    // Index of the next unread byte; \bin and \' advance it on their own.
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    QList<GroupState> m_stack;
    // The characters not yet inserted, and below them the character state they were collected
    // under.
    QString m_pending;
    CharState m_pendingChars;
    bool m_havePending = false;
    int m_toSkip = 0;
    // Set by \* and consumed by the very next control word; a '{' also clears it.
    bool m_ignorableNext = false;
    // State captured as the outermost group closes, for the last paragraph, which has no \par.
    std::optional<GroupState> m_documentEnd;

    int m_documentCodepage = 1252;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    // What each font of the table stands for, by font number, bold and italic.
    mutable QHash<qint64, RtfFace> m_faces;
    // The font table entry that names, charsets and name bytes are written to.
    int m_fontNumber = 0;
    QList<QColor> m_colours;
    // Components of the colour entry being read; m_colourSet tells an entry that named none.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
};

void RtfReader::run()
{
    m_stack.append(GroupState{});
    // Past kMaxDepth a '{' pushes nothing, which bounds the stack's size.
    constexpr int kMaxDepth = 4096;
    while (m_pos < m_in.size()) {
        const char c = m_in.at(m_pos++);
        if (c == '{') {
            if (m_stack.size() >= kMaxDepth)
                continue;
            m_stack.append(state());
            m_ignorableNext = false;
        } else if (c == '}') {
            // A font table group closing ensures the current font number has an entry, even if
            // nothing was recorded for it.
            if (state().destination == Destination::FontTable && !m_fonts.contains(m_fontNumber))
                m_fonts.insert(m_fontNumber, FontEntry{});
            // Size 2 means the group directly inside the base entry, the outer {\rtf1 ...} group.
            if (m_stack.size() == 2) {
                // The document's own group ends: its last paragraph takes the properties in force
                // here, as a paragraph mark would.
                m_documentEnd = state();
            }
            // The base entry is never popped, so surplus '}' bytes change nothing.
            if (m_stack.size() > 1)
                m_stack.removeLast();
        } else if (c == '\\') {
            if (m_pos >= m_in.size())
                break;
            const char next = m_in.at(m_pos);
            // A letter after the backslash starts a control word; any other character is a
            // one-character control symbol.
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                const qsizetype start = m_pos;
                while (m_pos < m_in.size() && ((m_in.at(m_pos) >= 'a' && m_in.at(m_pos) <= 'z')
                                               || (m_in.at(m_pos) >= 'A' && m_in.at(m_pos) <= 'Z')))
                    ++m_pos;
                const QByteArray word = m_in.mid(start, m_pos - start);
                bool hasParam = false;
                bool negative = false;
                qint64 param = 0;
                if (m_pos < m_in.size() && m_in.at(m_pos) == '-') {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < m_in.size() && m_in.at(m_pos) >= '0' && m_in.at(m_pos) <= '9') {
                    hasParam = true;
                    // Digits stop adding once the value reaches 100000000, so the parameter can
                    // never exceed 999999999 and fits an int; \fs123456789012 yields 123456789.
                    if (param < 100000000)
                        param = param * 10 + (m_in.at(m_pos) - '0');
                    ++m_pos;
                }
                // One space after a control word is its delimiter and is consumed; further spaces
                // are text.
                if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
                    ++m_pos;
                controlWord(word, hasParam, int(negative ? -param : param));
            } else {
                ++m_pos;
                controlSymbol(next);
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends in the file carry no meaning.
        } else {
            // Every other byte, the ';' separators of the tables included, goes to byte().
            byte(static_cast<unsigned char>(c));
        }
    }
    // Pending text is inserted before the end state replaces the current one, so it keeps the
    // format it was collected under.
    flush();
    // The last paragraph has no paragraph mark; it takes what was in force where the document ended.
    if (m_documentEnd)
        state() = *m_documentEnd;
    // If the input ended inside a non-text destination, no final block format is set.
    if (state().destination == Destination::Text)
        closeBlock();
}

void RtfReader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '\'': {
        // A \' without two bytes left ends the input.
        if (m_pos + 2 > m_in.size()) {
            m_pos = m_in.size();
            return;
        }
        bool ok = false;
        const int value = m_in.mid(m_pos, 2).toInt(&ok, 16);
        m_pos += 2;
        // Two non-hex bytes are consumed and produce nothing.
        if (!ok)
            return;
        if (m_toSkip > 0) {
            --m_toSkip;
            return;
        }
        // The byte is decoded with the code page of the current font, whether it is document text
        // or part of a font name.
        if (state().destination == Destination::Text)
            text(decodeByte(static_cast<unsigned char>(value), codepage()));
        else if (state().destination == Destination::FontTable)
            m_fonts[m_fontNumber].name += decodeByte(static_cast<unsigned char>(value), codepage());
        return;
    }
    case '*':
        m_ignorableNext = true;
        return;
    case '~':
        text(QChar::Nbsp);
        return;
    case '_':
        text(u'-');
        return;
    case '-':
        return;
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslash go through byte() as ordinary characters, so destination
        // and fallback skipping still apply to them.
        byte(static_cast<unsigned char>(symbol));
        return;
    case '\r':
    case '\n':
        // A backslash before a line end ends a paragraph, as \par does.
        if (state().destination == Destination::Text)
            endParagraph();
        return;
    case '\t':
        text(u'\t');
        return;
    default:
        return;
    }
}

void RtfReader::controlWord(const QByteArray &word, bool hasParam, int param)
{
    // The \* flag applies to this word only and is cleared whatever the word turns out to be.
    const bool ignorable = m_ignorableNext;
    m_ignorableNext = false;
    GroupState &s = state();

    if (word == "bin") {
        // Binary data: its bytes are skipped whole.
        m_pos = qMin<qsizetype>(m_in.size(), m_pos + qMax(0, param));
        return;
    }
    if (word == "fonttbl") {
        s.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        s.destination = Destination::ColourTable;
        return;
    }
    if (skippedDestinations().contains(word)) {
        s.destination = Destination::Skip;
        return;
    }
    // Inside a skipped group every other word is ignored, while \bin above still consumes its data
    // so binary bytes are not read as syntax.
    if (s.destination == Destination::Skip)
        return;

    if (s.destination == Destination::FontTable) {
        // \f starts a new entry, replacing any earlier entry of the same number.
        if (word == "f") {
            m_fontNumber = param;
            m_fonts.insert(param, FontEntry{});
        } else if (word == "fcharset") {
            m_fonts[m_fontNumber].charset = param;
        } else if (ignorable) {
            s.destination = Destination::Skip;
        }
        return;
    }
    if (s.destination == Destination::ColourTable) {
        // Components only; the colour is appended when ';' arrives in byte().
        if (word == "red")
            m_red = param, m_colourSet = true;
        else if (word == "green")
            m_green = param, m_colourSet = true;
        else if (word == "blue")
            m_blue = param, m_colourSet = true;
        return;
    }

    CharState &ch = s.chars;
    ParaState &para = s.para;
    // A toggle with no parameter or a nonzero one turns on; \b0 turns off.
    const bool on = !hasParam || param != 0;
    if (word == "ansicpg") {
        m_documentCodepage = param;
    } else if (word == "ansi") {
        m_documentCodepage = 1252;
    } else if (word == "deff") {
        m_defaultFont = param;
        ch.font = param;
    } else if (word == "par" || word == "sect" || word == "row") {
        endParagraph();
    } else if (word == "line") {
        text(QChar::LineSeparator);
    } else if (word == "page") {
        text(u'\f');
    } else if (word == "tab" || word == "cell") {
        text(u'\t');
    } else if (word == "emdash") {
        text(QChar(0x2014));
    } else if (word == "endash") {
        text(QChar(0x2013));
    } else if (word == "bullet") {
        text(QChar(0x2022));
    } else if (word == "lquote") {
        text(QChar(0x2018));
    } else if (word == "rquote") {
        text(QChar(0x2019));
    } else if (word == "ldblquote") {
        text(QChar(0x201C));
    } else if (word == "rdblquote") {
        text(QChar(0x201D));
    } else if (word == "u") {
        text(QChar(char16_t(param < 0 ? param + 65536 : param)));
        // The next unicodeSkip bytes or hex escapes are the fallback and are dropped.
        m_toSkip = ch.unicodeSkip;
    } else if (word == "uc") {
        ch.unicodeSkip = qMax(0, param);
    } else if (word == "plain") {
        resetChars();
    } else if (word == "f") {
        ch.font = param;
    } else if (word == "fs") {
        // A zero, negative or missing size falls back to 24 half-points.
        ch.halfPoints = hasParam && param > 0 ? param : 24;
    } else if (word == "b") {
        ch.bold = on;
    } else if (word == "i") {
        ch.italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash"
               || word == "ulth") {
        ch.underline = on;
    } else if (word == "ulnone") {
        ch.underline = false;
    } else if (word == "cf") {
        // Index into m_colours; charFormat ignores 0 and indexes outside the table.
        ch.colour = param;
    } else if (word == "pard") {
        para = ParaState{};
    } else if (word == "ql") {
        para.alignment = Qt::AlignLeft;
    } else if (word == "qr") {
        para.alignment = Qt::AlignRight;
    } else if (word == "qc") {
        para.alignment = Qt::AlignHCenter;
    } else if (word == "qj") {
        para.alignment = Qt::AlignJustify;
    } else if (word == "li") {
        para.left = param;
    } else if (word == "ri") {
        para.right = param;
    } else if (word == "fi") {
        para.first = param;
    } else if (ignorable) {
        // An ignorable destination this reader does not know.
        s.destination = Destination::Skip;
    }
}

void RtfReader::byte(unsigned char b)
{
    GroupState &s = state();
    if (s.destination == Destination::Skip)
        return;
    if (s.destination == Destination::FontTable) {
        // ';' ends a font name and trims the spaces gathered around it.
        if (b == ';') {
            m_fonts[m_fontNumber].name = m_fonts[m_fontNumber].name.trimmed();
            return;
        }
        m_fonts[m_fontNumber].name += decodeByte(b, codepage());
        return;
    }
    if (s.destination == Destination::ColourTable) {
        if (b == ';') {
            // Each ';' appends an entry, so indexes line up with \cf numbers; an entry with no
            // components becomes an invalid colour that charFormat skips.
            m_colours.append(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colourSet = false;
        }
        return;
    }
    // Fallback skipping applies only to text, after the tables have taken their bytes.
    if (m_toSkip > 0) {
        --m_toSkip;
        return;
    }
    text(decodeByte(b, codepage()));
}

void RtfReader::text(QChar ch)
{
    if (state().destination != Destination::Text)
        return;
    const CharState &now = state().chars;
    // A change in any character field ends the pending run, so each insertText call covers text of
    // one format.
    if (m_havePending
        && (now.font != m_pendingChars.font || now.halfPoints != m_pendingChars.halfPoints
            || now.bold != m_pendingChars.bold || now.italic != m_pendingChars.italic
            || now.underline != m_pendingChars.underline || now.colour != m_pendingChars.colour))
        flush();
    if (!m_havePending) {
        m_pendingChars = now;
        m_havePending = true;
    }
    m_pending += ch;
}

void RtfReader::flush()
{
    if (!m_havePending)
        return;
    // charFormat reads the current state, so the pending state is swapped in for that call and the
    // current one restored afterwards.
    const CharState saved = state().chars;
    state().chars = m_pendingChars;
    const QTextCharFormat format = charFormat();
    state().chars = saved;
    m_cursor.insertText(m_pending, format);
    m_pending.clear();
    m_havePending = false;
}

// The paragraph being read takes the paragraph properties in force and, when it holds no text, the
// character format in force, so an empty line keeps its size.
void RtfReader::closeBlock()
{
    flush();
    m_cursor.setBlockFormat(blockFormat());
    // A length of 1 is only the block separator, meaning the paragraph is empty.
    if (m_cursor.block().length() <= 1)
        m_cursor.setBlockCharFormat(charFormat());
}

void RtfReader::endParagraph()
{
    closeBlock();
    // The new block starts with the formats now in force; closeBlock sets its final block format
    // when it ends.
    m_cursor.insertBlock(blockFormat(), charFormat());
}

void RtfReader::resetChars()
{
    CharState &ch = state().chars;
    // \plain resets every character property except the fallback count, and the font becomes the
    // document default.
    const int skip = ch.unicodeSkip;
    ch = CharState{};
    ch.font = m_defaultFont;
    ch.unicodeSkip = skip;
}

int RtfReader::codepage() const
{
    // A font of -1 means the default; a font missing from the table uses the document code page.
    const int font = state().chars.font < 0 ? m_defaultFont : state().chars.font;
    const auto it = m_fonts.constFind(font);
    if (it == m_fonts.constEnd())
        return m_documentCodepage;
    return codepageOfCharset(it->charset, m_documentCodepage);
}

QTextCharFormat RtfReader::charFormat() const
{
    const CharState &ch = state().chars;
    QTextCharFormat format;
    const int font = ch.font < 0 ? m_defaultFont : ch.font;
    const auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd() && !it->name.isEmpty()) {
        // The key packs the font number with bold and italic bits: font 3, bold, not italic gives
        // 3*4+2 = 14, so rtfFace runs once for each combination.
        const qint64 key = qint64(font) * 4 + (ch.bold ? 2 : 0) + (ch.italic ? 1 : 0);
        auto face = m_faces.constFind(key);
        if (face == m_faces.constEnd())
            face = m_faces.insert(key, rtfFace(it->name, ch.bold, ch.italic));
        format.setFontFamilies({face->family});
        if (!face->styleName.isEmpty())
            format.setFontStyleName(face->styleName);
    }
    format.setFontPointSize(ch.halfPoints / 2.0);
    format.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    // A style of its own weight (light, thin) keeps it where the text is not bold.
    if (const QString style = format.fontStyleName().toString(); !style.isEmpty() && !ch.bold) {
        // Only the first family is asked for the style's weight; a weight of 0 or below leaves
        // Normal.
        if (const int weight = QFontDatabase::weight(format.fontFamilies().toStringList().value(0), style); weight > 0)
            format.setFontWeight(weight);
    }
    format.setFontItalic(ch.italic);
    format.setFontUnderline(ch.underline);
    // Index 0 and indexes outside the table keep the default colour.
    if (ch.colour > 0 && ch.colour < m_colours.size() && m_colours.at(ch.colour).isValid())
        format.setForeground(m_colours.at(ch.colour));
    return format;
}

QTextBlockFormat RtfReader::blockFormat() const
{
    const ParaState &para = state().para;
    QTextBlockFormat format;
    format.setAlignment(para.alignment);
    // Margins and first-line indent go from twips to pixels.
    format.setLeftMargin(twipsToPixels(para.left));
    format.setRightMargin(twipsToPixels(para.right));
    format.setTextIndent(twipsToPixels(para.first));
    return format;
}

} // namespace

// Spaces, tabs and line ends before the group are skipped; the next five bytes must be exactly
// {\rtf, so case matters and empty input fails.
bool isRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r'
                                || bytes.at(i) == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

bool readRtf(const QByteArray &bytes, QTextDocument *document)
{
    // The document is cleared even when the bytes are not RTF, so a false return leaves it empty.
    document->clear();
    if (!isRtf(bytes))
        return false;
    // Undo is off during the read so the inserted content does not become undo steps, and it is
    // turned back on afterwards.
    document->setUndoRedoEnabled(false);
    RtfReader(bytes, document).run();
    document->setUndoRedoEnabled(true);
    return true;
}

} // namespace vexo
