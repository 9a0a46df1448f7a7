#include "updater/content_decoder.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <array>

namespace vexo {

void appendCodings(QByteArrayList &codings, const QByteArray &headerValue)
{
    for (const QByteArray &part : headerValue.split(',')) {
        QByteArray name = part.trimmed().toLower();
        // A coding may carry parameters after ";" (none of ours has any).
        if (const qsizetype semicolon = name.indexOf(';'); semicolon >= 0)
            name = name.left(semicolon).trimmed();
        if (name.isEmpty() || name == "identity" || name == "none" || name == "chunked")
            continue;
        codings << (name == "x-gzip" ? QByteArray("gzip") : name);
    }
}

namespace {

// The most bytes of each coding a real stream may take in before it hands on its next byte. The
// decoders below hand on what they decode as they decode it, but for the parts of a stream that
// carry no byte of the file: heads, code tables and, in zstd, a whole block.
//
// deflate: a block with codes of its own opens with its code tables, under 300 bytes (a stored
// block's head is 5, a block with the fixed codes has none); zlib's wrapper adds 2 bytes before and
// 4 after. Every other byte is handed on as it is read.
constexpr qint64 kDeflateSilence = 1024;
// gzip: deflate's, and a member's head (10 bytes, an extra field of at most 2 + 65,535, a file's
// name and a comment, taken here as at most 4 KiB each, and the head's own check of 2) after the
// end of the member before (8).
constexpr qint64 kGzipSilence = kDeflateSilence + 10 + 2 + 65535 + 2 * 4096 + 2 + 8;
// br: a meta-block's head with its code tables and context maps. At their largest (256 block types
// of each kind, each with its own tree) these are under 288 KiB: a literal context map of 16,384
// entries in at most 15 bits (30 KiB), a distance one of 1,024 (2 KiB), and 256 trees each of
// literals (170 bytes), insert-and-copy lengths (450) and distances (334). The encoder writes a few
// KiB at most.
constexpr qint64 kBrotliSilence = 288 * 1024;
// zstd: a compressed block comes whole before any byte of it is handed on: at most ZSTD_BLOCKSIZE_MAX
// (128 KiB) and its 3-byte head, after a frame's head (at most 18) and the check (4) of the frame
// before, with 1 KiB for skippable frames that writers put between frames as marks (12 bytes each).
constexpr qint64 kZstdSilence = ZSTD_BLOCKSIZE_MAX + 3 + 18 + 4 + 1024;

// A coding may take more bytes than it hands on where it cannot compress: up to 9 bits for a byte
// (deflate's fixed codes); the other writers' stored blocks take far less.
qint64 withEighth(qint64 handedOn)
{
    return handedOn + handedOn / 8;
}

} // namespace

// One coding of the chain: the bytes it was given and has not yet taken, and its decoder, which
// each step calls once.
class ContentDecoder::Stage
{
public:
    Stage(QByteArray coding, qint64 silence) : m_coding(std::move(coding)), m_silence(silence) {}
    virtual ~Stage() = default;
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    void take(const char *data, qsizetype size)
    {
        if (m_at > 0) {
            m_in.remove(0, m_at);
            m_at = 0;
        }
        m_in.append(data, size);
    }
    // Bytes wait that the decoder can take, or its last step filled the output block, so that
    // more may wait inside the decoder.
    bool hasWork() const { return m_more || (waiting() > 0 && canStart(waiting())); }
    // One call of the decoder over at most kStepBytes of what waits, its output (at most
    // kStepBytes) handed to `out`. False on bad data (*error set) or when `out` said stop.
    bool step(const Sink &out, QString *error)
    {
        const std::size_t offered = std::size_t(qMin(waiting(), kStepBytes));
        std::size_t taken = 0;
        std::size_t made = 0;
        if (!decode(reinterpret_cast<const unsigned char *>(m_in.constData() + m_at), offered, &taken, &made, error))
            return false;
        // Every decoder takes input or makes output while it has both to work with.
        if (taken == 0 && made == 0 && offered > 0)
            return fail(error, QStringLiteral("akış ilerlemiyor"));
        m_at += qsizetype(taken);
        m_taken += qint64(taken);
        if (m_at == m_in.size()) {
            m_in.truncate(0);
            m_at = 0;
        }
        m_more = made == m_out.size();
        m_handedOn += qint64(made);
        return made == 0 || out(m_out.data(), qsizetype(made));
    }
    // The stream reached its end and nothing waits after it.
    bool ended() const { return waiting() == 0 && streamEnded(); }
    bool hasRoom() const { return waiting() < kStepBytes; }
    qint64 handedOn() const { return m_handedOn; }
    qint64 taken() const { return m_taken; }
    qint64 given() const { return m_taken + waiting(); }
    // The longest stretch a real stream of this coding takes in and hands on nothing.
    qint64 silence() const { return m_silence; }

protected:
    // One call of the decoder over `size` bytes at `in` into m_out: *taken and *made say how many it
    // took and made. False on bad data, with *error set.
    virtual bool decode(const unsigned char *in, std::size_t size, std::size_t *taken, std::size_t *made,
                        QString *error) = 0;
    // Whether the decoder can begin with `waiting` bytes (deflate waits for two to tell its kind).
    virtual bool canStart(qsizetype waiting) const
    {
        Q_UNUSED(waiting);
        return true;
    }
    virtual bool streamEnded() const = 0;

    bool fail(QString *error, const QString &why) const
    {
        *error = QString::fromLatin1(m_coding) + QStringLiteral(": ") + why;
        return false;
    }
    qsizetype waiting() const { return m_in.size() - m_at; }
    std::array<char, std::size_t(kStepBytes)> m_out{};

private:
    QByteArray m_coding;
    qint64 m_silence; // the most a real stream takes in before its next byte (kDeflateSilence ...)
    QByteArray m_in;  // given, taken from m_at on
    qsizetype m_at = 0;
    bool m_more = false;
    qint64 m_taken = 0;
    qint64 m_handedOn = 0;
};

namespace {

// gzip (one member after another, as gzip itself reads them) or deflate (with zlib's wrapper, or
// the bare stream some servers send under that name).
class ZlibStage final : public ContentDecoder::Stage
{
public:
    ZlibStage(const QByteArray &coding, bool gzip)
        : Stage(coding, gzip ? kGzipSilence : kDeflateSilence), m_gzip(gzip)
    {
    }
    ~ZlibStage() override
    {
        if (m_open)
            inflateEnd(&m_z);
    }

protected:
    bool decode(const unsigned char *in, std::size_t size, std::size_t *taken, std::size_t *made,
                QString *error) override
    {
        if (!m_open && !open(in, error))
            return false;
        if (m_ended && size > 0) {
            // After a gzip member another may follow; after a deflate stream nothing may.
            if (!m_gzip)
                return fail(error, QStringLiteral("akışın sonundan sonra veri geldi"));
            inflateReset(&m_z);
            m_ended = false;
        }
        // zlib takes its input through a pointer to non-const (it never writes through it).
        m_z.next_in = const_cast<unsigned char *>(in); // NOLINT(cppcoreguidelines-pro-type-const-cast)
        m_z.avail_in = uInt(size);
        m_z.next_out = reinterpret_cast<unsigned char *>(m_out.data());
        m_z.avail_out = uInt(m_out.size());
        const int rc = inflate(&m_z, Z_NO_FLUSH);
        *taken = size - m_z.avail_in;
        *made = m_out.size() - m_z.avail_out;
        if (rc == Z_STREAM_END)
            m_ended = true;
        else if (rc != Z_OK && rc != Z_BUF_ERROR)
            return fail(error, QString::fromLatin1(m_z.msg ? m_z.msg : zError(rc)));
        return true;
    }
    bool canStart(qsizetype waiting) const override { return m_open || m_gzip || waiting >= 2; }
    bool streamEnded() const override { return m_open && m_ended; }

private:
    // Opens the stream at its first bytes: deflate with zlib's wrapper begins with two bytes whose
    // number is a multiple of 31 and whose method is 8; other deflate is the bare stream.
    bool open(const unsigned char *first, QString *error)
    {
        int windowBits = 16 + MAX_WBITS;
        if (!m_gzip) {
            const unsigned cmf = first[0];
            const unsigned flg = first[1];
            const bool wrapped = (cmf & 0x0F) == Z_DEFLATED && (cmf * 256 + flg) % 31 == 0;
            windowBits = wrapped ? MAX_WBITS : -MAX_WBITS;
        }
        if (inflateInit2(&m_z, windowBits) != Z_OK)
            return fail(error, QStringLiteral("zlib başlatılamadı"));
        m_open = true;
        return true;
    }

    bool m_gzip;
    bool m_open = false;
    bool m_ended = false;
    z_stream m_z{};
};

class BrotliStage final : public ContentDecoder::Stage
{
public:
    explicit BrotliStage(const QByteArray &coding)
        : Stage(coding, kBrotliSilence), m_state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr))
    {
    }
    ~BrotliStage() override
    {
        if (m_state)
            BrotliDecoderDestroyInstance(m_state);
    }

protected:
    bool decode(const unsigned char *in, std::size_t size, std::size_t *taken, std::size_t *made,
                QString *error) override
    {
        if (!m_state)
            return fail(error, QStringLiteral("brotli başlatılamadı"));
        if (m_ended) {
            if (size > 0)
                return fail(error, QStringLiteral("akışın sonundan sonra veri geldi"));
            return true;
        }
        std::size_t availIn = size;
        const uint8_t *nextIn = in;
        std::size_t availOut = m_out.size();
        auto *nextOut = reinterpret_cast<uint8_t *>(m_out.data());
        const BrotliDecoderResult rc =
            BrotliDecoderDecompressStream(m_state, &availIn, &nextIn, &availOut, &nextOut, nullptr);
        *taken = size - availIn;
        *made = m_out.size() - availOut;
        if (rc == BROTLI_DECODER_RESULT_SUCCESS)
            m_ended = true;
        else if (rc == BROTLI_DECODER_RESULT_ERROR)
            return fail(error, QString::fromLatin1(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(m_state))));
        return true;
    }
    bool streamEnded() const override { return m_ended; }

private:
    BrotliDecoderState *m_state;
    bool m_ended = false;
};

// zstd: one frame after another; the stream has ended where a frame ended with nothing after it.
class ZstdStage final : public ContentDecoder::Stage
{
public:
    explicit ZstdStage(const QByteArray &coding) : Stage(coding, kZstdSilence), m_stream(ZSTD_createDStream())
    {
        if (m_stream)
            ZSTD_initDStream(m_stream);
    }
    ~ZstdStage() override
    {
        if (m_stream)
            ZSTD_freeDStream(m_stream);
    }

protected:
    bool decode(const unsigned char *in, std::size_t size, std::size_t *taken, std::size_t *made,
                QString *error) override
    {
        if (!m_stream)
            return fail(error, QStringLiteral("zstd başlatılamadı"));
        ZSTD_inBuffer input{in, size, 0};
        ZSTD_outBuffer output{m_out.data(), m_out.size(), 0};
        const std::size_t rc = ZSTD_decompressStream(m_stream, &output, &input);
        if (ZSTD_isError(rc))
            return fail(error, QString::fromLatin1(ZSTD_getErrorName(rc)));
        *taken = input.pos;
        *made = output.pos;
        m_started = m_started || input.pos > 0;
        // A call that moved nothing (asked again after a full output block, with no input left)
        // says nothing of the frame: after an end it already reads as the next frame's start.
        if (input.pos > 0 || output.pos > 0)
            m_ended = rc == 0;
        return true;
    }
    bool streamEnded() const override { return m_started && m_ended; }

private:
    ZSTD_DStream *m_stream;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace

ContentDecoder::ContentDecoder(const QByteArrayList &codings)
{
    if (codings.size() > kMaxCodings) {
        m_error = QStringLiteral("art arda %1 sıkıştırma var, en çok %2 olabilir").arg(codings.size()).arg(kMaxCodings);
        return;
    }
    for (auto it = codings.crbegin(); it != codings.crend(); ++it) {
        const QByteArray &coding = *it;
        if (coding == "gzip")
            m_stages.push_back(std::make_unique<ZlibStage>(coding, true));
        else if (coding == "deflate")
            m_stages.push_back(std::make_unique<ZlibStage>(coding, false));
        else if (coding == "br")
            m_stages.push_back(std::make_unique<BrotliStage>(coding));
        else if (coding == "zstd")
            m_stages.push_back(std::make_unique<ZstdStage>(coding));
        else {
            m_error = QStringLiteral("bilinmeyen sıkıştırma: %1").arg(QString::fromLatin1(coding));
            m_stages.clear();
            return;
        }
    }
}

ContentDecoder::~ContentDecoder() = default;

void ContentDecoder::give(const char *data, qsizetype size)
{
    if (!m_stages.empty() && size > 0)
        m_stages.front()->take(data, size);
    noteSilence();
}

bool ContentDecoder::busy() const
{
    if (!m_error.isEmpty())
        return false;
    for (const auto &stage : m_stages) {
        if (stage->hasWork())
            return true;
    }
    return false;
}

bool ContentDecoder::hasRoom() const
{
    return m_error.isEmpty() && (m_stages.empty() || m_stages.front()->hasRoom());
}

bool ContentDecoder::step(const Sink &sink)
{
    if (!m_error.isEmpty())
        return false;
    // The stage nearest the file goes first, so that what waits between two stages is never more
    // than one step's output.
    for (std::size_t i = m_stages.size(); i-- > 0;) {
        if (!m_stages[i]->hasWork())
            continue;
        bool stepped = false;
        if (i + 1 == m_stages.size()) {
            stepped = m_stages[i]->step(sink, &m_error);
        } else {
            Stage &next = *m_stages[i + 1];
            stepped = m_stages[i]->step(
                [&next](const char *data, qsizetype size) {
                    next.take(data, size);
                    return true;
                },
                &m_error);
        }
        if (stepped)
            noteSilence();
        return stepped;
    }
    return true;
}

bool ContentDecoder::feed(const char *data, qsizetype size, const Sink &sink)
{
    if (!m_error.isEmpty())
        return false;
    give(data, size);
    while (busy()) {
        if (!step(sink))
            return false;
    }
    return true;
}

bool ContentDecoder::ended() const
{
    if (!m_error.isEmpty() || m_stages.empty())
        return false;
    for (const auto &stage : m_stages) {
        if (!stage->ended())
            return false;
    }
    return true;
}

qint64 ContentDecoder::innerBytes() const
{
    qint64 most = 0;
    for (std::size_t i = 0; i + 1 < m_stages.size(); ++i)
        most = qMax(most, m_stages[i]->handedOn());
    return most;
}

qint64 ContentDecoder::codedFor(qint64 fileBytes) const
{
    // From the file outwards: each coding an eighth more than the coding after it took.
    qint64 most = fileBytes;
    for (auto it = m_stages.crbegin(); it != m_stages.crend(); ++it)
        most = withEighth(most);
    return most;
}

qint64 ContentDecoder::grace() const
{
    // One coding's longest stretch, wherever in the stack it lies: the codings undone before it
    // hand it on as they take it, and a real writer of an outer coding keeps bytes that were
    // compressed already near their size (stored, raw or uncompressed blocks, a few bytes each of
    // 64 KiB or more), far less than the room each stretch above holds beyond its largest real
    // form. The eighth more of each coding is the file's room (codedFor), not the stretch's.
    qint64 most = 0;
    for (const auto &stage : m_stages) {
        if (stage->given() > 0)
            most = qMax(most, stage->silence());
    }
    return most;
}

qint64 ContentDecoder::mostCodedFor(qint64 fileBytes) const
{
    return codedFor(fileBytes) + grace();
}

void ContentDecoder::noteSilence()
{
    // Judged only where every stage has taken what it could: bytes that wait for a step are no
    // stretch of the stream.
    if (m_stages.empty() || busy())
        return;
    const qint64 over = m_stages.front()->taken() - codedFor(m_stages.back()->handedOn());
    m_leastOver = qMin(m_leastOver, over);
    if (m_graceSpent) {
        m_leastOverSince = qMin(m_leastOverSince, over);
    } else if (over > m_leastOver + grace()) {
        m_graceSpent = true;
        m_leastOverSince = over;
    }
}

qint64 ContentDecoder::arrivedBytes() const
{
    if (m_stages.empty())
        return 0;
    qint64 beyond = m_leastOver + grace();
    if (m_graceSpent)
        beyond = qMin(beyond, m_leastOverSince);
    const qint64 most = codedFor(m_stages.back()->handedOn()) + beyond;
    return qMax<qint64>(0, qMin(m_stages.front()->given(), most));
}

} // namespace vexo
