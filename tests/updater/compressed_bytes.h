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

inline QByteArray zlibCompressed(const QByteArray &bytes, int windowBits)
{
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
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

// `bytes` with `codings` applied in their order (the first innermost), as "Content-Encoding: a, b"
// names them.
inline QByteArray compressedInTurn(const QByteArrayList &codings, QByteArray bytes)
{
    for (const QByteArray &coding : codings)
        bytes = compressed(coding, bytes);
    return bytes;
}

} // namespace vexo::test
