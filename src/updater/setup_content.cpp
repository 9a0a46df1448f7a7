#include "updater/setup_content.h"

#include "platform/utf16_text.h"
#include "updater/setup_structure.h"

#include <QByteArray>
#include <QRegularExpression>

#include <magic.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {

namespace {

// The bytes read at a time, and the most libmagic is shown at once: its text checks take about ten
// times as much memory as the bytes they look at.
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

// What libmagic says of the bytes under `flags` (MAGIC_MIME_TYPE: "application/gzip",
// "text/html"; MAGIC_NONE: its description); empty when its database cannot be loaded. Its text
// checks look at `textBytes` of them (its own default where 0).
QByteArray magicType(const char *data, size_t size, int flags, size_t textBytes = 0)
{
    magic_t cookie = magic_open(flags);
    if (!cookie)
        return {};
    QByteArray type;
    if (textBytes > 0)
        magic_setparam(cookie, MAGIC_PARAM_ENCODING_MAX, &textBytes);
    if (magic_load(cookie, nullptr) == 0) {
        if (const char *t = magic_buffer(cookie, data, size))
            type = QByteArray(t);
    }
    magic_close(cookie);
    return type;
}

QByteArray magicType(const QByteArray &bytes, int flags, size_t textBytes = 0)
{
    return magicType(bytes.constData(), size_t(bytes.size()), flags, textBytes);
}

// Whether libmagic's text checks take the file after its first bytes (`head`, which they took for
// text) for text too, as they would take the whole file, a piece of kMagicBytes at a time so that
// they cost what one piece costs. They read kinds of text our own scan does not (Shift_JIS, an ISO
// 8859 letter that Windows-1254 lacks); UTF-16 they read by its mark only, which each piece is
// shown behind.
bool magicTextThroughout(int fd, qint64 size, const QByteArray &head)
{
    magic_t cookie = magic_open(MAGIC_MIME_ENCODING | MAGIC_NO_CHECK_COMPRESS | MAGIC_NO_CHECK_TAR | MAGIC_NO_CHECK_SOFT
                                | MAGIC_NO_CHECK_APPTYPE | MAGIC_NO_CHECK_ELF | MAGIC_NO_CHECK_CDF | MAGIC_NO_CHECK_CSV
                                | MAGIC_NO_CHECK_TOKENS | MAGIC_NO_CHECK_JSON);
    if (!cookie)
        return false;
    const QByteArray mark = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") ? head.left(2) : QByteArray();
    const size_t textBytes = size_t(kMagicBytes + mark.size());
    magic_setparam(cookie, MAGIC_PARAM_ENCODING_MAX, &textBytes);
    bool text = magic_load(cookie, nullptr) == 0;
    QByteArray piece;
    for (qint64 offset = head.size(); text && offset < size; offset += piece.size() - mark.size()) {
        piece = mark + readAt(fd, offset, kMagicBytes);
        const char *encoding =
            piece.size() > mark.size() ? magic_buffer(cookie, piece.constData(), size_t(piece.size())) : nullptr;
        text = encoding && qstrcmp(encoding, "binary") != 0;
    }
    magic_close(cookie);
    return text;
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

// The names of the elements only a web page holds.
const QString &htmlElementNames()
{
    static const QString names = QStringLiteral(
        "!doctype\\s+html|html|head|body|meta|title|script|style|noscript|i?frame|frameset|form|input|button|center|"
        "link|img|div|span|table|tr|td|th|p|a|b|i|u|br|hr|h[1-6]|font|ul|ol|li|pre|section|article|header|footer|nav|"
        "main");
    return names;
}

// A tag only a web page holds, anywhere in it: after blanks, comments or an XML declaration.
bool holdsHtmlTag(const QByteArray &ascii)
{
    static const QRegularExpression tag(QStringLiteral("<\\s*(?:%1)(?=[\\s/>])").arg(htmlElementNames()),
                                        QRegularExpression::CaseInsensitiveOption);
    return tag.match(QString::fromLatin1(ascii)).hasMatch();
}

// How a document that begins with markup begins: after blanks, comments, processing instructions
// and a document type, its first element.
struct Markup
{
    bool declaration = false; // "<?xml ...?>" first
    QString first;            // the first element's name, or "!doctype html"; empty for no markup
    bool html = false;        // that element (or the document type) is a web page's
};

Markup markupOf(const QByteArray &ascii)
{
    static const QRegularExpression lead(
        QStringLiteral("^\\s*((?:(?:<!--.*?-->|<\\?.*?\\?>|<!(?!--|doctype\\s+html)[^>]*>)\\s*)*)"
                       "<\\s*(!doctype\\s+html|[A-Za-z_][\\w:.-]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression htmlName(QStringLiteral("^(?:%1)$").arg(htmlElementNames()),
                                             QRegularExpression::CaseInsensitiveOption);
    Markup m;
    const QString text = QString::fromLatin1(ascii);
    m.declaration = text.trimmed().startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive);
    const QRegularExpressionMatch match = lead.match(text);
    if (match.hasMatch()) {
        m.first = match.captured(2);
        m.html = htmlName.match(m.first).hasMatch();
    }
    return m;
}

// A text's kind: an XML document (by its declaration, libmagic's type or a first element no web
// page has) unless its first element is a page's own; a web page where a page's tag stands
// anywhere; other text otherwise.
ContentVerdict textVerdict(const QByteArray &type, bool htmlTag, const QByteArray &start)
{
    const Markup markup = markupOf(start);
    const bool xml = markup.declaration || isXmlType(type) || (!markup.first.isEmpty() && !markup.html);
    if (xml && !markup.html)
        return {DownloadContent::Xml, {}};
    if (type == "text/html" || htmlTag)
        return {DownloadContent::WebPage, {}};
    return {xml ? DownloadContent::Xml : DownloadContent::Text, {}};
}

// Bytes read as text: whether every byte of the file is text, whether a page's tag stands in it,
// and the letters of its first piece.
struct TextReading
{
    bool utf16 = false;
    bool whole = false;
    bool htmlTag = false;
    QByteArray start;
};

TextReading readAsText(int fd, qint64 size, const QByteArray &head)
{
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
    TextReading reading;
    reading.utf16 = encoding != Encoding::EightBit;
    QByteArray tail; // the end of the last piece, where a tag may begin
    while (offset < size) {
        const QByteArray piece = readAt(fd, offset, kChunk);
        if (piece.isEmpty() || !scan.feed(piece))
            break;
        offset += piece.size();
        if (reading.start.isEmpty())
            reading.start = scan.ascii();
        reading.htmlTag = reading.htmlTag || holdsHtmlTag(tail + scan.ascii());
        tail = scan.ascii().right(64);
    }
    reading.whole = offset >= size && scan.text();
    return reading;
}

// libmagic's description of the bytes up to its first comma ("PDF document"); empty where it
// knows nothing better than "data".
QString magicDescription(const QByteArray &bytes)
{
    const QByteArray description = magicType(bytes, MAGIC_NONE);
    const QString word = QString::fromUtf8(description).section(QLatin1String(", "), 0, 0).trimmed().left(80);
    return word == u"data" || word == u"very short file (no magic)" ? QString() : word;
}

// What a file that is not the setup asked for holds, for the refusal: what its bytes say first, then
// what text it seems to be though a byte of it is no text's (one foreign letter, a control
// character, a letter cut off at the end), then libmagic's word.
ContentVerdict whatItHolds(int fd, qint64 size, const QByteArray &head, const QByteArray &type)
{
    if (const QString name = compressionName(type); !name.isEmpty())
        return {DownloadContent::Compressed, name};
    if (type.startsWith("image/"))
        return {DownloadContent::Image, {}};
    // libmagic calls a few letters followed by NUL bytes text: 8-bit text holds none.
    const TextReading reading = readAsText(fd, size, head);
    if (reading.whole || (isTextType(type) && (reading.utf16 || !head.contains('\0')))) {
        const QByteArray start = reading.start.isEmpty() ? head.left(kChunk) : reading.start;
        return textVerdict(type, reading.htmlTag || holdsHtmlTag(head), start);
    }
    const ProgramStructure program = windowsProgramStructure(fd, size);
    if (program.structure == Structure::Broken)
        return {DownloadContent::BrokenProgram, {}};
    if (program.structure == Structure::Sound && !program.library)
        return {DownloadContent::WindowsProgram, {}};
    const Structure package = compoundFileStructure(fd, size);
    if (package == Structure::Broken)
        return {DownloadContent::BrokenPackage, {}};
    if (package == Structure::Sound && type == "application/x-msi")
        return {DownloadContent::InstallerPackage, {}};
    return {DownloadContent::Other, magicDescription(head)};
}

} // namespace

SetupForm setupFormOf(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return SetupForm::WindowsProgram;
    if (fileName.endsWith(QLatin1String(".msi"), Qt::CaseInsensitive))
        return SetupForm::InstallerPackage;
    return SetupForm::AnyBinary;
}

ContentVerdict judgeDownloadContent(int fd, SetupForm form)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || st.st_size == 0)
        return {DownloadContent::Empty, {}};
    const qint64 size = qint64(st.st_size);
    const QByteArray head = readAt(fd, 0, qsizetype(qMin<qint64>(size, kMagicBytes)));
    if (form != SetupForm::AnyBinary) {
        const ProgramStructure program = windowsProgramStructure(fd, size);
        const bool whole = form == SetupForm::WindowsProgram
                               ? program.structure == Structure::Sound && !program.library
                               : compoundFileStructure(fd, size) == Structure::Sound;
        return whole ? ContentVerdict{DownloadContent::Setup, {}}
                     : whatItHolds(fd, size, head, magicType(head, MAGIC_MIME_TYPE));
    }
    // Any other name: binary bytes. libmagic names the type by the first bytes, its text checks
    // over all of them; a file is text where our scan or libmagic's checks take every byte for it.
    const QByteArray type = magicType(head, MAGIC_MIME_TYPE, size_t(head.size()));
    if (const QString name = compressionName(type); !name.isEmpty())
        return {DownloadContent::Compressed, name};
    const TextReading reading = readAsText(fd, size, head);
    if (!reading.whole && !(isTextType(type) && magicTextThroughout(fd, size, head)))
        return {DownloadContent::Setup, {}};
    return textVerdict(type, reading.htmlTag, reading.start.isEmpty() ? head.left(kChunk) : reading.start);
}

namespace {

// The first header's signature a setup of `form` begins with; empty for any other name.
QByteArray setupSignature(SetupForm form)
{
    if (form == SetupForm::WindowsProgram)
        return QByteArrayLiteral("MZ");
    if (form == SetupForm::InstallerPackage)
        return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return {};
}

// The file's bytes where it holds fewer than `most`; empty otherwise.
QByteArray bytesUnder(int fd, qint64 most)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0 || st.st_size >= most)
        return {};
    return readAt(fd, 0, qsizetype(st.st_size));
}

} // namespace

bool shortOfHeader(int fd, SetupForm form)
{
    const QByteArray signature = setupSignature(form);
    if (signature.isEmpty())
        return false;
    const QByteArray bytes = bytesUnder(fd, form == SetupForm::WindowsProgram ? 64 : 512);
    return !bytes.isEmpty() && (signature.startsWith(bytes) || bytes.startsWith(signature));
}

bool signatureStartOnly(int fd, SetupForm form)
{
    const QByteArray signature = setupSignature(form);
    const QByteArray bytes = signature.isEmpty() ? QByteArray() : bytesUnder(fd, signature.size() + 1);
    return !bytes.isEmpty() && signature.startsWith(bytes);
}

QString contentWord(const ContentVerdict &verdict)
{
    switch (verdict.kind) {
    case DownloadContent::Setup:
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
    case DownloadContent::Image:
        return QStringLiteral("bir resim");
    case DownloadContent::WindowsProgram:
        return QStringLiteral("bir Windows programı (beklenen: MSI kurulum paketi)");
    case DownloadContent::InstallerPackage:
        return QStringLiteral("bir MSI kurulum paketi (beklenen: Windows programı)");
    case DownloadContent::BrokenProgram:
        return QStringLiteral("eksik ya da bozuk bir Windows programı");
    case DownloadContent::BrokenPackage:
        return QStringLiteral("eksik ya da bozuk bir kurulum paketi (MSI)");
    case DownloadContent::Other:
        return verdict.detail.isEmpty() ? QStringLiteral("tanınmayan bir veri")
                                        : QStringLiteral("başka türden bir dosya (%1)").arg(verdict.detail);
    }
    return {};
}

} // namespace vexo
