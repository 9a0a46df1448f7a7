#pragma once
// Undoing the compression an HTTP reply travelled in (its Content-Encoding, and a Transfer-Encoding
// other than chunked): gzip, deflate, br and zstd, stacked in any order, decoded here by zlib, brotli
// and zstd rather than by libcurl, so that a stream cut short is told from a whole one: a reply
// counts only when every stream of its chain reached its own end (gzip and deflate with their
// check values, br its last block, zstd the end of its frame).
#include <QByteArrayList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vexo {

// Adds the codings one Content-Encoding or Transfer-Encoding value names to `codings`, in the order
// they were applied: lower case, "x-gzip" as "gzip", and "identity", "none" (as common clients read
// it) and "chunked" left out (they change no byte libcurl hands over). "gzip, identity" is gzip.
void appendCodings(QByteArrayList &codings, const QByteArray &headerValue);

class ContentDecoder
{
public:
    // Takes decoded bytes; false stops the decoding (the taker's own reason).
    using Sink = std::function<bool(const char *data, qsizetype size)>;
    // At most this many codings are undone in a row; a longer chain is refused.
    static constexpr int kMaxCodings = 5;

    // `codings` in the order the server applied them (appendCodings); they are undone last to first.
    explicit ContentDecoder(const QByteArrayList &codings);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Decodes the next `size` bytes of the reply, handing what they stand for to `sink`. False when
    // they cannot be decoded (error() says why: bad data, bytes after a stream's end, a coding we do
    // not know) or when the sink said stop (error() stays empty).
    bool feed(const char *data, qsizetype size, const Sink &sink);
    // True when every stream of the chain reached its end and nothing followed it.
    bool ended() const;
    // Why the bytes could not be decoded, naming the coding; empty while they could.
    QString error() const { return m_error; }

    class Stage;

private:
    bool feedFrom(std::size_t stage, const char *data, qsizetype size, const Sink &sink);

    std::vector<std::unique_ptr<Stage>> m_stages; // in the order they are undone
    QString m_error;
};

} // namespace vexo
