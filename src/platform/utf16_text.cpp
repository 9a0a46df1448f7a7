/*
 * Guesses the byte order of UTF-16 text that has no byte-order mark: first by which byte of each
 * unit is NUL, then by checking that surrogates pair up.
 */
#include "platform/utf16_text.h"

#include <QChar>

namespace vexo {

Utf16Order bareUtf16Order(const QByteArray &bytes)
{
    const qsizetype units = bytes.size() / 2;
    // An odd size, or fewer than two bytes, is never UTF-16.
    if (units == 0 || bytes.size() % 2 != 0)
        return Utf16Order::None;
    qsizetype evenNuls = 0; // the low bytes of little-endian characters
    qsizetype oddNuls = 0;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        evenNuls += bytes[i] == '\0';
        oddNuls += bytes[i + 1] == '\0';
    }
    Utf16Order order = Utf16Order::None;
    // E.g. "Ab" little-endian is 41 00 62 00: evenNuls 0, oddNuls 2 of 2 units, so LittleEndian.
    if (evenNuls == 0 && oddNuls * 2 >= units)
        order = Utf16Order::LittleEndian;
    else if (oddNuls == 0 && evenNuls * 2 >= units)
        order = Utf16Order::BigEndian;
    else
        return Utf16Order::None;
    // Every high surrogate needs its low one, and no low one stands alone.
    const bool little = order == Utf16Order::LittleEndian;
    bool wantLow = false;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto lo = uchar(bytes[little ? i : i + 1]);
        const auto hi = uchar(bytes[little ? i + 1 : i]);
        const char16_t unit = char16_t(hi << 8 | lo);
        const bool high = QChar::isHighSurrogate(unit);
        // A low surrogate is taken only right after a high one.
        if (wantLow != QChar::isLowSurrogate(unit))
            return Utf16Order::None;
        wantLow = high;
    }
    // A high surrogate in the last unit has no partner.
    return wantLow ? Utf16Order::None : order;
}

} // namespace vexo
