#pragma once

#include <QByteArray>

namespace vexo {

// The byte order of UTF-16 text saved without its byte-order mark, as some editors save it, or
// None. Such text is an even number of bytes that reads as UTF-16 without a fault, one byte of
// every character never NUL and the other NUL in at least half of them (the high bytes of Latin
// and Turkish letters). A few NUL bytes among 8-bit text make no UTF-16.
enum class Utf16Order { None, LittleEndian, BigEndian };
Utf16Order bareUtf16Order(const QByteArray &bytes);

} // namespace vexo
