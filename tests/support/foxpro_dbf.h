#pragma once
// A Visual FoxPro table (version 0x30, no memo file) as Visual FoxPro writes one: the 263 bytes of
// the database link after the field descriptors, each field's place in the record in its
// descriptor, its binary numbers little-endian (integer I, double B, currency Y in ten-thousandths).
// Written byte by byte here, not through the program's own table code.

#include "spreadsheet_dbf.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

namespace vexo::test {

inline QByteArray foxInteger(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

inline QByteArray foxDouble(double v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<double>(v, b.data());
    return b;
}

// A currency of `scaled` ten-thousandths: foxCurrency(20000000000) is 2000000.0000.
inline QByteArray foxCurrency(qint64 scaled)
{
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(scaled, b.data());
    return b;
}

// A text cell: left-aligned in Windows-1254 (right-aligned for N and F), padded with blanks.
inline QByteArray foxText(const SheetField &f, const QString &text)
{
    const QByteArray bytes = windows1254(text).left(f.width);
    return f.type == 'N' || f.type == 'F' ? bytes.rightJustified(f.width, ' ') : bytes.leftJustified(f.width, ' ');
}

// Writes the table; each row holds every field's bytes (foxText, foxInteger, ...). `flags` gives each
// field's flags byte (0x02 nullable; 0x05 for the hidden `_NullFlags` field of type '0'), none by
// default. Answers whether the whole file was written.
inline bool writeFoxProDbf(const QString &path, const QList<SheetField> &fields, const QList<QList<QByteArray>> &rows,
                           const QList<char> &flags = {})
{
    int recordLength = 1;
    for (const SheetField &f : fields)
        recordLength += f.width;
    const int headerLength = 32 + 32 * int(fields.size()) + 1 + 263;
    QByteArray bytes(32, '\0');
    bytes[0] = 0x30;
    bytes[1] = char(124); // 2024
    bytes[2] = 5;
    bytes[3] = 17;
    const auto putLe = [](QByteArray &to, int at, quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            to[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    putLe(bytes, 4, quint32(rows.size()), 4);
    putLe(bytes, 8, quint32(headerLength), 2);
    putLe(bytes, 10, quint32(recordLength), 2);
    bytes[29] = char(0xCA);
    int at = 1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const SheetField &f = fields.at(i);
        QByteArray d(32, '\0');
        d.replace(0, int(qMin<qsizetype>(f.name.size(), 10)), f.name.left(10));
        d[11] = f.type;
        putLe(d, 12, quint32(at), 4);
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        d[18] = flags.value(i, '\0');
        bytes += d;
        at += f.width;
    }
    bytes += '\x0D';
    bytes += QByteArray(263, '\0');
    for (const QList<QByteArray> &row : rows) {
        bytes += ' ';
        for (qsizetype i = 0; i < fields.size(); ++i)
            bytes += row.value(i).leftJustified(fields.at(i).width, ' ', true);
    }
    bytes += '\x1A';
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush();
}

} // namespace vexo::test
