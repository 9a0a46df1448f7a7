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

constexpr std::size_t kOutBlock = 64 * 1024;

} // namespace

class ContentDecoder::Stage
{
public:
    explicit Stage(QByteArray coding) : m_coding(std::move(coding)) {}
    virtual ~Stage() = default;
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;
    // Decodes `size` bytes and hands the output on; false on bad data (*error set) or when `out`
    // said stop.
    virtual bool feed(const unsigned char *data, std::size_t size, const Sink &out, QString *error) = 0;
    virtual bool ended() const = 0;

protected:
    bool fail(QString *error, const QString &why) const
    {
        *error = QString::fromLatin1(m_coding) + QStringLiteral(": ") + why;
        return false;
    }
    std::array<char, kOutBlock> m_out{};

private:
    QByteArray m_coding;
};

namespace {

// gzip (one member after another, as gzip itself reads them) or deflate (with zlib's wrapper, or
// the bare stream some servers send under that name).
class ZlibStage final : public ContentDecoder::Stage
{
public:
    ZlibStage(const QByteArray &coding, bool gzip) : Stage(coding), m_gzip(gzip) {}
    ~ZlibStage() override
    {
        if (m_open)
            inflateEnd(&m_z);
    }

    bool feed(const unsigned char *data, std::size_t size, const ContentDecoder::Sink &out, QString *error) override
    {
        QByteArray first; // deflate's first bytes, held until they tell its kind
        if (!m_open) {
            if (!m_gzip) {
                m_pending.append(reinterpret_cast<const char *>(data), qsizetype(size));
                if (m_pending.size() < 2)
                    return true;
                first.swap(m_pending);
                data = reinterpret_cast<const unsigned char *>(first.constData());
                size = std::size_t(first.size());
            }
            if (!open(data, error))
                return false;
        }
        // zlib takes its input through a pointer to non-const (it never writes through it).
        m_z.next_in = const_cast<unsigned char *>(data); // NOLINT(cppcoreguidelines-pro-type-const-cast)
        m_z.avail_in = uInt(size);
        for (;;) {
            if (m_ended && m_z.avail_in > 0) {
                // After a gzip member another may follow; after a deflate stream nothing may.
                if (!m_gzip)
                    return fail(error, QStringLiteral("akışın sonundan sonra veri geldi"));
                inflateReset(&m_z);
                m_ended = false;
            }
            m_z.next_out = reinterpret_cast<unsigned char *>(m_out.data());
            m_z.avail_out = uInt(m_out.size());
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            const std::size_t produced = m_out.size() - m_z.avail_out;
            if (produced > 0 && !out(m_out.data(), qsizetype(produced)))
                return false;
            if (rc == Z_STREAM_END) {
                m_ended = true;
                if (m_z.avail_in == 0)
                    return true;
                continue;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                return fail(error, QString::fromLatin1(m_z.msg ? m_z.msg : zError(rc)));
            if (m_z.avail_in == 0 && m_z.avail_out > 0)
                return true;
        }
    }
    bool ended() const override { return m_open && m_ended && m_pending.isEmpty(); }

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
    QByteArray m_pending; // deflate's first byte, until the second tells the kind
};

class BrotliStage final : public ContentDecoder::Stage
{
public:
    explicit BrotliStage(const QByteArray &coding)
        : Stage(coding), m_state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr))
    {
    }
    ~BrotliStage() override
    {
        if (m_state)
            BrotliDecoderDestroyInstance(m_state);
    }

    bool feed(const unsigned char *data, std::size_t size, const ContentDecoder::Sink &out, QString *error) override
    {
        if (!m_state)
            return fail(error, QStringLiteral("brotli başlatılamadı"));
        std::size_t availIn = size;
        const uint8_t *nextIn = data;
        for (;;) {
            if (m_ended) {
                if (availIn > 0)
                    return fail(error, QStringLiteral("akışın sonundan sonra veri geldi"));
                return true;
            }
            std::size_t availOut = m_out.size();
            auto *nextOut = reinterpret_cast<uint8_t *>(m_out.data());
            const BrotliDecoderResult rc =
                BrotliDecoderDecompressStream(m_state, &availIn, &nextIn, &availOut, &nextOut, nullptr);
            const std::size_t produced = m_out.size() - availOut;
            if (produced > 0 && !out(m_out.data(), qsizetype(produced)))
                return false;
            switch (rc) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                m_ended = true;
                break;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                return true;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                break;
            default:
                return fail(error, QString::fromLatin1(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(m_state))));
            }
        }
    }
    bool ended() const override { return m_ended; }

private:
    BrotliDecoderState *m_state;
    bool m_ended = false;
};

// zstd: one frame after another; the stream has ended where a frame ended with nothing after it.
class ZstdStage final : public ContentDecoder::Stage
{
public:
    explicit ZstdStage(const QByteArray &coding) : Stage(coding), m_stream(ZSTD_createDStream())
    {
        if (m_stream)
            ZSTD_initDStream(m_stream);
    }
    ~ZstdStage() override
    {
        if (m_stream)
            ZSTD_freeDStream(m_stream);
    }

    bool feed(const unsigned char *data, std::size_t size, const ContentDecoder::Sink &out, QString *error) override
    {
        if (!m_stream)
            return fail(error, QStringLiteral("zstd başlatılamadı"));
        ZSTD_inBuffer in{data, size, 0};
        for (;;) {
            ZSTD_outBuffer buffer{m_out.data(), m_out.size(), 0};
            const std::size_t before = in.pos;
            const std::size_t rc = ZSTD_decompressStream(m_stream, &buffer, &in);
            if (ZSTD_isError(rc))
                return fail(error, QString::fromLatin1(ZSTD_getErrorName(rc)));
            if (buffer.pos > 0 && !out(m_out.data(), qsizetype(buffer.pos)))
                return false;
            m_started = m_started || in.pos > before;
            // A call that moved nothing (asked again after a full output block, with no input left)
            // says nothing of the frame: after an end it already reads as the next frame's start.
            if (in.pos > before || buffer.pos > 0)
                m_ended = rc == 0;
            // A full output block may leave more waiting inside the decoder.
            if (in.pos == in.size && buffer.pos < buffer.size)
                return true;
        }
    }
    bool ended() const override { return m_started && m_ended; }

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

bool ContentDecoder::feed(const char *data, qsizetype size, const Sink &sink)
{
    if (!m_error.isEmpty())
        return false;
    return feedFrom(0, data, size, sink);
}

bool ContentDecoder::feedFrom(std::size_t stage, const char *data, qsizetype size, const Sink &sink)
{
    if (stage == m_stages.size())
        return size == 0 || sink(data, size);
    const Sink next = [this, stage, &sink](const char *d, qsizetype n) { return feedFrom(stage + 1, d, n, sink); };
    return m_stages[stage]->feed(reinterpret_cast<const unsigned char *>(data), std::size_t(size), next, &m_error);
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

} // namespace vexo
