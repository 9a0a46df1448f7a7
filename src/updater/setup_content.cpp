#include "updater/setup_content.h"

#include "platform/utf16_text.h"

#include <QByteArray>
#include <QRegularExpression>

#include <magic.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {

namespace {

// The bytes read at a time, and the first bytes libmagic is shown.
constexpr qsizetype kChunk = 64 * 1024;
constexpr qsizetype kMagicBytes = 1024 * 1024;

// Up to `n` bytes of `fd` from `offset`; fewer at the file's end, none after a read error.
QByteArray readAt(int fd, qint64 offset, qsizetype n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, bytes.data() + got, size_t(n - got), off_t(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += qsizetype(r);
    }
    bytes.truncate(got);
    return bytes;
}

// The MIME type libmagic gives the bytes ("application/gzip", "text/html"); empty when its
// database cannot be loaded.
QByteArray magicType(const QByteArray &bytes)
{
    magic_t cookie = magic_open(MAGIC_MIME_TYPE);
    if (!cookie)
        return {};
    QByteArray type;
    if (magic_load(cookie, nullptr) == 0) {
        if (const char *t = magic_buffer(cookie, bytes.constData(), size_t(bytes.size())))
            type = QByteArray(t);
    }
    magic_close(cookie);
    return type;
}

// The name of a compressed stream's format by its MIME type; empty for any other type. Archives
// (zip, 7z, cab) are what a setup may come as and are not among them.
QString compressionName(const QByteArray &type)
{
    static const struct
    {
        const char *type;
        const char *name;
    } known[] = {
        {"application/gzip", "gzip"},       {"application/x-gzip", "gzip"},   {"application/x-bzip2", "bzip2"},
        {"application/x-xz", "xz"},         {"application/x-lzma", "lzma"},   {"application/zstd", "zstd"},
        {"application/x-zstd", "zstd"},     {"application/x-compress", "compress"},
        {"application/x-lzip", "lzip"},     {"application/x-lz4", "lz4"},
    };
    for (const auto &k : known) {
        if (type == k.type)
            return QString::fromLatin1(k.name);
    }
    return {};
}

bool isTextType(const QByteArray &type)
{
    return type.startsWith("text/") || type == "application/xml" || type == "application/json"
        || type == "application/javascript" || type == "image/svg+xml";
}

bool isXmlType(const QByteArray &type)
{
    return type == "text/xml" || type == "application/xml" || type == "image/svg+xml";
}

// A control character text holds (as libmagic counts them): bell, backspace, tab, line feed, form
// feed, carriage return and escape. Any other below the blank, and DEL, make bytes binary.
bool textControl(char32_t c)
{
    return c == 0x07 || c == 0x08 || c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x1B;
}

bool binaryCharacter(char32_t c)
{
    return (c < 0x20 && !textControl(c)) || c == 0x7F;
}

// The bytes Windows-1254 leaves undefined.
bool cp1254Undefined(uchar c)
{
    return c == 0x81 || c == 0x8D || c == 0x8E || c == 0x8F || c == 0x90 || c == 0x9D || c == 0x9E;
}

// Strict UTF-8 over bytes that come in pieces: no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence left open at the end.
class Utf8Check
{
public:
    void feed(const QByteArray &bytes)
    {
        for (const char ch : bytes) {
            if (!m_valid)
                return;
            const auto c = uchar(ch);
            if (m_need == 0) {
                if (c < 0x80)
                    continue;
                if (c >= 0xC2 && c <= 0xDF) {
                    m_need = 1;
                    m_low = 0x80, m_high = 0xBF;
                } else if (c >= 0xE0 && c <= 0xEF) {
                    m_need = 2;
                    m_low = c == 0xE0 ? 0xA0 : 0x80;
                    m_high = c == 0xED ? 0x9F : 0xBF;
                } else if (c >= 0xF0 && c <= 0xF4) {
                    m_need = 3;
                    m_low = c == 0xF0 ? 0x90 : 0x80;
                    m_high = c == 0xF4 ? 0x8F : 0xBF;
                } else {
                    m_valid = false;
                }
                continue;
            }
            if (c < m_low || c > m_high) {
                m_valid = false;
                continue;
            }
            --m_need;
            m_low = 0x80, m_high = 0xBF;
        }
    }
    // No fault so far (a sequence may still be open).
    bool sound() const { return m_valid; }
    // No fault, and no sequence left open.
    bool valid() const { return m_valid && m_need == 0; }

private:
    bool m_valid = true;
    int m_need = 0;
    uchar m_low = 0x80;
    uchar m_high = 0xBF;
};

enum class Encoding { EightBit, Utf16LE, Utf16BE };

// Goes over a file's bytes and tells whether all of them are text, keeping the letters below 0x80
// (anything else as "?") to tell a page by.
class TextScan
{
public:
    explicit TextScan(Encoding encoding) : m_encoding(encoding) {}

    // False as soon as the bytes cannot be text.
    bool feed(const QByteArray &bytes)
    {
        m_ascii.clear();
        if (m_encoding == Encoding::EightBit) {
            for (const char ch : bytes) {
                const auto c = uchar(ch);
                if (binaryCharacter(c))
                    return m_text = false;
                m_cp1254 = m_cp1254 && !cp1254Undefined(c);
                m_ascii += c < 0x80 ? ch : '?';
            }
            m_utf8.feed(bytes);
            return m_text = m_cp1254 || m_utf8.sound();
        }
        const bool little = m_encoding == Encoding::Utf16LE;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const auto lo = uchar(bytes[little ? i : i + 1]);
            const auto hi = uchar(bytes[little ? i + 1 : i]);
            const char16_t unit = char16_t(hi << 8 | lo);
            if (m_wantLow != QChar::isLowSurrogate(unit) || binaryCharacter(unit) || unit == 0xFFFE || unit == 0xFFFF)
                return m_text = false;
            m_wantLow = QChar::isHighSurrogate(unit);
            m_ascii += unit < 0x80 ? char(unit) : '?';
        }
        m_odd = bytes.size() % 2 != 0;
        return m_text;
    }
    // After the last bytes: whether they all were text.
    bool text() const
    {
        if (!m_text)
            return false;
        if (m_encoding == Encoding::EightBit)
            return m_cp1254 || m_utf8.valid();
        return !m_wantLow && !m_odd;
    }
    // The letters of the last bytes fed.
    const QByteArray &ascii() const { return m_ascii; }

private:
    Encoding m_encoding;
    bool m_text = true;
    bool m_cp1254 = true; // no byte Windows-1254 leaves undefined
    Utf8Check m_utf8;
    bool m_wantLow = false; // UTF-16: a high surrogate waits for its low one
    bool m_odd = false;     // UTF-16: an odd byte at the end
    QByteArray m_ascii;
};

// A tag only a web page holds, anywhere in it: after blanks, comments or an XML declaration.
bool holdsHtmlTag(const QByteArray &ascii)
{
    static const QRegularExpression tag(
        QStringLiteral("<\\s*(?:!doctype\\s+html|html|head|body|meta|title|script|style|noscript|i?frame|frameset|"
                       "form|input|button|center|link|img|div|span|table|tr|td|th|p|a|b|i|u|br|hr|h[1-6]|font|"
                       "ul|ol|li|pre|section|article|header|footer|nav|main)(?=[\\s/>])"),
        QRegularExpression::CaseInsensitiveOption);
    return tag.match(QString::fromLatin1(ascii)).hasMatch();
}

} // namespace

ContentVerdict judgeDownloadContent(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || st.st_size == 0)
        return {DownloadContent::Empty, {}};
    const qint64 size = qint64(st.st_size);
    const QByteArray head = readAt(fd, 0, qsizetype(qMin<qint64>(size, kMagicBytes)));
    const QByteArray type = magicType(head);
    if (const QString name = compressionName(type); !name.isEmpty())
        return {DownloadContent::Compressed, name};

    // The encoding by the first bytes: a mark, UTF-16 without one, or 8-bit bytes.
    Encoding encoding = Encoding::EightBit;
    qint64 offset = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        offset = 3; // UTF-8's mark
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        encoding = head.startsWith("\xFF\xFE") ? Encoding::Utf16LE : Encoding::Utf16BE;
        offset = 2;
    } else {
        const Utf16Order order = bareUtf16Order(head.left(qMin(head.size(), kChunk) & ~qsizetype(1)));
        if (order != Utf16Order::None)
            encoding = order == Utf16Order::LittleEndian ? Encoding::Utf16LE : Encoding::Utf16BE;
    }
    TextScan scan(encoding);
    bool html = false;
    QByteArray lead; // the first letters after blanks, for the XML declaration
    QByteArray tail;  // the end of the last piece, where a tag may begin
    while (offset < size) {
        const QByteArray piece = readAt(fd, offset, kChunk);
        if (piece.isEmpty() || !scan.feed(piece))
            break;
        offset += piece.size();
        for (qsizetype i = 0; i < scan.ascii().size() && lead.size() < 5; ++i) {
            const char c = scan.ascii()[i];
            if (!lead.isEmpty() || !(c == ' ' || c == '\t' || c == '\r' || c == '\n'))
                lead += c;
        }
        html = html || holdsHtmlTag(tail + scan.ascii());
        tail = scan.ascii().right(64);
    }
    const bool wholeText = offset >= size && scan.text();
    // libmagic's own text types, where it saw every byte.
    const bool magicText = isTextType(type) && size <= head.size();
    if (!wholeText && !magicText)
        return {DownloadContent::Binary, {}};
    if (type == "text/html" || html)
        return {DownloadContent::WebPage, {}};
    if (isXmlType(type) || lead.toLower() == "<?xml")
        return {DownloadContent::Xml, {}};
    return {DownloadContent::Text, {}};
}

QString contentWord(const ContentVerdict &verdict)
{
    switch (verdict.kind) {
    case DownloadContent::Binary:
        return {};
    case DownloadContent::Empty:
        return QStringLiteral("boş");
    case DownloadContent::WebPage:
        return QStringLiteral("bir web sayfası (HTML)");
    case DownloadContent::Xml:
        return QStringLiteral("bir XML belgesi");
    case DownloadContent::Text:
        return QStringLiteral("düz metin");
    case DownloadContent::Compressed:
        return QStringLiteral("sıkıştırılmış veri (%1)").arg(verdict.detail);
    }
    return {};
}

} // namespace vexo
