#pragma once
// Bytes compressed as servers send them in transit, by the libraries' own encoders: "gzip",
// "deflate" (with zlib's wrapper), "deflate-raw" (the bare stream some servers send as deflate),
// "br" and "zstd".
#include <QByteArray>
#include <QByteArrayList>
#include <QRandomGenerator>

#include "setup_fixtures.h"

#include <brotli/encode.h>
#include <zlib.h>
#include <zstd.h>

#include <vector>

namespace vexo::test {

// A setup program's bytes: a Windows program's headers, then stretches that compress well and
// stretches that do not.
inline QByteArray setupBytes(qsizetype n, quint32 seed)
{
    QByteArray b = windowsProgramHead();
    QRandomGenerator gen(seed);
    while (b.size() < n) {
        if (gen.bounded(2) == 0)
            b += QByteArray(int(gen.bounded(1, 3000)), char(gen.bounded(256)));
        else
            for (int i = gen.bounded(1, 3000); i > 0; --i)
                b += char(gen.generate() & 0xFF);
    }
    b.truncate(n);
    return b;
}

// A setup program's bytes that hardly compress: a Windows program's headers, then random bytes of
// `kinds` kinds. zstd sends such bytes in compressed blocks of nearly their whole size, the longest
// stretches a real stream takes in before it hands on anything.
inline QByteArray narrowBytes(qsizetype n, quint32 seed, int kinds)
{
    QByteArray b = windowsProgramHead();
    QRandomGenerator gen(seed);
    while (b.size() < n)
        b += char(gen.bounded(kinds));
    b.truncate(n);
    return b;
}

// `gzipHead`, where given, is the gzip member's head (a comment, a name). `flush` Z_SYNC_FLUSH leaves
// the stream open after the bytes, flushed to the end of a byte.
inline QByteArray zlibCompressed(const QByteArray &bytes, int windowBits, gz_header *gzipHead = nullptr,
                                 int flush = Z_FINISH)
{
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    if (gzipHead)
        deflateSetHeader(&z, gzipHead);
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, flush);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return rc == (flush == Z_FINISH ? Z_STREAM_END : Z_OK) && z.avail_in == 0 ? out : QByteArray();
}

// `bytes` in one coding; empty for a coding not listed above.
inline QByteArray compressed(const QByteArray &coding, const QByteArray &bytes)
{
    if (coding == "gzip")
        return zlibCompressed(bytes, 16 + MAX_WBITS);
    if (coding == "deflate")
        return zlibCompressed(bytes, MAX_WBITS);
    if (coding == "deflate-raw")
        return zlibCompressed(bytes, -MAX_WBITS);
    if (coding == "br") {
        std::size_t size = BrotliEncoderMaxCompressedSize(std::size_t(bytes.size()));
        std::vector<uint8_t> out(size);
        if (!BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, std::size_t(bytes.size()),
                                   reinterpret_cast<const uint8_t *>(bytes.constData()), &size, out.data()))
            return {};
        return QByteArray(reinterpret_cast<const char *>(out.data()), qsizetype(size));
    }
    if (coding == "zstd") {
        QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(bytes.size()))), Qt::Uninitialized);
        const std::size_t size = ZSTD_compress(out.data(), std::size_t(out.size()), bytes.constData(),
                                               std::size_t(bytes.size()), 3);
        if (ZSTD_isError(size))
            return {};
        out.resize(qsizetype(size));
        return out;
    }
    return {};
}

// `bytes` in one coding, its stream left open after them: deflate and br flushed to the end of a
// byte but not ended, so that more blocks of the stream may follow; gzip and zstd whole, as another
// member or frame may follow.
inline QByteArray openEnded(const QByteArray &coding, const QByteArray &bytes)
{
    if (coding == "deflate")
        return zlibCompressed(bytes, MAX_WBITS, nullptr, Z_SYNC_FLUSH);
    if (coding == "br") {
        BrotliEncoderState *state = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
        if (!state)
            return {};
        BrotliEncoderSetParameter(state, BROTLI_PARAM_QUALITY, 5);
        std::size_t availIn = std::size_t(bytes.size());
        const auto *nextIn = reinterpret_cast<const uint8_t *>(bytes.constData());
        std::vector<uint8_t> buffer(64 * 1024);
        QByteArray out;
        bool ok = true;
        do {
            std::size_t availOut = buffer.size();
            uint8_t *nextOut = buffer.data();
            ok = BrotliEncoderCompressStream(state, BROTLI_OPERATION_FLUSH, &availIn, &nextIn, &availOut, &nextOut,
                                             nullptr);
            out.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size() - availOut));
        } while (ok && (availIn > 0 || BrotliEncoderHasMoreOutput(state)));
        BrotliEncoderDestroyInstance(state);
        return ok ? out : QByteArray();
    }
    return compressed(coding, bytes);
}

// Bytes that compress well but not to nothing: a Windows program's headers, then runs of one byte
// broken now and then by a few random ones.
inline QByteArray compressibleBytes(qsizetype n, quint32 seed)
{
    QByteArray b = windowsProgramHead();
    QRandomGenerator gen(seed);
    while (b.size() < n) {
        b += QByteArray(int(gen.bounded(50, 400)), char(gen.bounded(256)));
        for (int i = gen.bounded(1, 6); i > 0; --i)
            b += char(gen.generate() & 0xFF);
    }
    b.truncate(n);
    return b;
}

// `bytes` gzip-compressed into a stream of exactly `size` bytes, the room filled by a comment in the
// member's head; empty where `size` is too small for the stream with a comment.
inline QByteArray gzipOfSize(const QByteArray &bytes, qsizetype size)
{
    const qsizetype bare = zlibCompressed(bytes, 16 + MAX_WBITS).size();
    if (size < bare + 1)
        return {};
    QByteArray comment(size - bare - 1, 'c'); // with its closing zero byte
    gz_header head{};
    head.comment = reinterpret_cast<Bytef *>(comment.data());
    const QByteArray out = zlibCompressed(bytes, 16 + MAX_WBITS, &head);
    return out.size() == size ? out : QByteArray();
}

// The head of a zstd skippable frame of `n` bytes, which decodes to nothing.
inline QByteArray zstdSkippableHead(quint32 n)
{
    QByteArray head("\x50\x2A\x4D\x18", 4);
    for (int shift = 0; shift < 32; shift += 8)
        head += char((n >> shift) & 0xFF);
    return head;
}

inline QByteArray zstdSkippableFrame(quint32 n)
{
    return zstdSkippableHead(n) + QByteArray(qsizetype(n), 's');
}

// A brotli stream left open that unfolds to nothing: its head (a window of 64 KiB and an empty
// metadata block), then `blocks` metadata blocks of 64 KiB of random bytes each, which no outer
// coding compresses away. Each block's head: not the last, metadata, two bytes of length (65,535,
// the length less one) from bit 6 on, then the rest of its byte.
inline QByteArray brotliMetadata(int blocks, quint32 seed)
{
    QByteArray stream = QByteArray::fromHex("0c");
    for (int i = 0; i < blocks; ++i)
        stream += QByteArray::fromHex("e6ff3f") + programBytes(64 * 1024, seed + quint32(i));
    return stream;
}

// A zstd frame that unfolds to `lead` and then `blocks` blocks of 128 KiB of zero bytes, each block
// written as one repeated byte: a few bytes a block.
inline QByteArray zstdRunsFrame(const QByteArray &lead, int blocks)
{
    constexpr quint32 kBlock = 128 * 1024;
    const auto blockHead = [](quint32 size, quint32 type, bool last) {
        const quint32 head = size << 3 | type << 1 | (last ? 1 : 0);
        QByteArray bytes;
        for (int shift = 0; shift < 24; shift += 8)
            bytes += char(head >> shift & 0xFF);
        return bytes;
    };
    // The magic number, a head naming no size, a window of 128 KiB; the lead as a raw block.
    QByteArray frame = QByteArray::fromHex("28b52ffd0038") + blockHead(quint32(lead.size()), 0, blocks == 0) + lead;
    for (int i = 0; i < blocks; ++i)
        frame += blockHead(kBlock, 1, i + 1 == blocks) + '\0';
    return frame;
}

// A reply that unfolds to gigabytes on its way to nothing, coded "zstd, zstd, gzip": gzip of a zstd
// frame of runs that unfolds to a zstd skippable frame of `blocks` × 128 KiB zero bytes, which
// decodes to no byte at all. A few hundred bytes.
inline QByteArray nestedNothing(int blocks)
{
    return compressed("gzip", zstdRunsFrame(zstdSkippableHead(quint32(blocks) * 128 * 1024), blocks));
}

// `bytes` zstd-compressed into a stream of exactly `size` bytes, a skippable frame after the data
// filling the room; empty where `size` is too small.
inline QByteArray zstdOfSize(const QByteArray &bytes, qsizetype size)
{
    const QByteArray bare = compressed("zstd", bytes);
    if (size < bare.size() + 8)
        return {};
    return bare + zstdSkippableFrame(quint32(size - bare.size() - 8));
}

// `bytes` with `codings` applied in their order (the first innermost), as "Content-Encoding: a, b"
// names them.
inline QByteArray compressedInTurn(const QByteArrayList &codings, QByteArray bytes)
{
    for (const QByteArray &coding : codings)
        bytes = compressed(coding, bytes);
    return bytes;
}

} // namespace vexo::test
