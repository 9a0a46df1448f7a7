/*
 * Reads a JPEG's pixel size and channel count without decoding it. It starts after the FFD8
 * start-of-image marker and walks the marker segments, using each segment's length to skip ahead.
 * It stops at the first start-of-frame segment. Any malformed or truncated structure, or reaching
 * scan data first, gives false. MDGETJPEGINFO loads the file whole through readPdfInput before the
 * walk.
 */
#include "reports/pdf_jpeg_info.h"

#include "reports/pdf_input.h"

namespace vexo {

namespace {

// Big-endian 16-bit value at `at`; callers first check that both bytes lie inside the array.
int be16(const QByteArray &b, qsizetype at)
{
    return (static_cast<unsigned char>(b.at(at)) << 8) | static_cast<unsigned char>(b.at(at + 1));
}

// Start-of-frame markers: C0..CF except DHT (C4), JPG (C8) and DAC (CC).
bool isFrameMarker(unsigned char m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

} // namespace

bool readJpegInfo(const QByteArray &bytes, JpegInfo *info)
{
    const qsizetype n = bytes.size();
    if (n < 4 || static_cast<unsigned char>(bytes.at(0)) != 0xFF
        || static_cast<unsigned char>(bytes.at(1)) != 0xD8)
        return false;
    qsizetype pos = 2;
    while (pos < n) {
        if (static_cast<unsigned char>(bytes.at(pos)) != 0xFF)
            return false;
        // Any number of fill bytes may precede a marker.
        while (pos < n && static_cast<unsigned char>(bytes.at(pos)) == 0xFF)
            ++pos;
        if (pos >= n)
            return false;
        const auto marker = static_cast<unsigned char>(bytes.at(pos++));
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        if (marker == 0xD9 || marker == 0xDA)
            return false; // end of image or image data before any frame header
        if (pos + 2 > n)
            return false;
        // The length counts its own two bytes, so pos + length is the next marker; a length of 17
        // read at pos 20 moves on to 37.
        const int length = be16(bytes, pos);
        if (length < 2 || pos + length > n)
            return false;
        if (isFrameMarker(marker)) {
            if (length < 8)
                return false;
            // A frame header holds the length (2 bytes), precision (1), height (2), width (2) and
            // component count (1), hence offsets 3, 5 and 7; a length of at least 8 keeps pos + 7
            // inside the array.
            const int height = be16(bytes, pos + 3);
            const int width = be16(bytes, pos + 5);
            const int channels = static_cast<unsigned char>(bytes.at(pos + 7));
            if (width <= 0 || height <= 0 || channels <= 0)
                return false;
            // `info` is written only on success and may be null when only the check is wanted.
            if (info)
                *info = {width, height, channels};
            return true;
        }
        pos += length;
    }
    return false;
}

bool MDGETJPEGINFO(const QString &fileName, JpegInfo *info)
{
    QByteArray bytes;
    return readPdfInput(fileName, &bytes) && readJpegInfo(bytes, info);
}

} // namespace vexo
