#include "updater/setup_structure.h"

#include "platform/posix_io.h"

#include <QByteArray>
#include <QList>

namespace vexo {

namespace {

// `n` bytes at `pos`, or nothing where the file holds fewer or cannot be read.
QByteArray bytesAt(int fd, qint64 pos, qint64 n)
{
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    if (n > 0 && !preadAll(fd, bytes.data(), n, pos))
        return {};
    return bytes;
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

} // namespace

ProgramStructure windowsProgramStructure(int fd, qint64 size)
{
    ProgramStructure result;
    const QByteArray dos = bytesAt(fd, 0, qMin<qint64>(size, 64));
    if (!dos.startsWith("MZ"))
        return result;
    result.structure = Structure::Broken;
    if (dos.size() < 64)
        return result;
    // The "PE" signature, the file header (20 bytes) and the optional header's magic.
    const qint64 pe = u32(dos, 0x3C);
    const QByteArray head = bytesAt(fd, pe, pe + 26 <= size ? 26 : 0);
    if (head.size() < 26 || !head.startsWith(QByteArray("PE\0\0", 4)))
        return result;
    const int sections = u16(head, 6);
    const qint64 optionalSize = u16(head, 20);
    const quint16 characteristics = u16(head, 22);
    const quint16 magic = u16(head, 24);
    const qint64 optionalNeeded = magic == 0x10B ? 96 : magic == 0x20B ? 112 : -1;
    if (sections < 1 || sections > 96 || optionalNeeded < 0 || optionalSize < optionalNeeded
        || !(characteristics & 0x0002)) // an image the system can load
        return result;
    const QByteArray optional = bytesAt(fd, pe + 24, pe + 24 + optionalSize <= size ? optionalSize : 0);
    const qint64 tableAt = pe + 24 + optionalSize;
    const QByteArray table = bytesAt(fd, tableAt, tableAt + sections * 40 <= size ? sections * 40 : 0);
    if (optional.isEmpty() || table.isEmpty() || qint64(u32(optional, 60)) > size) // SizeOfHeaders
        return result;
    for (int i = 0; i < sections; ++i) {
        const qint64 rawSize = u32(table, i * 40 + 16);
        const qint64 rawAt = u32(table, i * 40 + 20);
        if (rawSize > 0 && rawAt + rawSize > size)
            return result;
    }
    result.structure = Structure::Sound;
    result.library = characteristics & 0x2000;
    return result;
}

Structure compoundFileStructure(int fd, qint64 size)
{
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const QByteArray header = bytesAt(fd, 0, qMin<qint64>(size, 512));
    if (!header.startsWith(signature))
        return Structure::None;
    if (header.size() < 512 || u16(header, 0x1C) != 0xFFFE)
        return Structure::Broken;
    const int shift = u16(header, 0x1E);
    if (shift != 9 && shift != 12)
        return Structure::Broken;
    const qint64 sectorSize = qint64(1) << shift;
    // Sector n begins at (n + 1) sector sizes: the header takes the place of the first one.
    const qint64 sectors = size / sectorSize - 1;
    const auto inside = [sectors](quint32 s) { return qint64(s) < sectors; };
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC;
    const auto sector = [&](quint32 s) { return bytesAt(fd, (qint64(s) + 1) * sectorSize, sectorSize); };

    // The allocation table's sectors: the first 109 named in the header, the others in a chain of
    // sectors of their own.
    const qint64 fatCount = u32(header, 0x2C);
    if (fatCount < 1 || fatCount > sectors)
        return Structure::Broken;
    QList<quint32> fat;
    for (int i = 0; i < 109 && fat.size() < fatCount; ++i)
        fat << u32(header, 0x4C + i * 4);
    quint32 difat = u32(header, 0x44);
    const qint64 perSector = sectorSize / 4;
    for (qint64 left = u32(header, 0x48); fat.size() < fatCount; --left) {
        if (left <= 0 || !inside(difat))
            return Structure::Broken;
        const QByteArray d = sector(difat);
        if (d.size() != sectorSize)
            return Structure::Broken;
        for (qint64 i = 0; i < perSector - 1 && fat.size() < fatCount; ++i)
            fat << u32(d, qsizetype(i * 4));
        difat = u32(d, qsizetype((perSector - 1) * 4));
    }
    QByteArray table;
    for (const quint32 s : fat) {
        const QByteArray part = inside(s) ? sector(s) : QByteArray();
        if (part.size() != sectorSize)
            return Structure::Broken;
        table += part;
    }
    // Every sector in use lies inside the file, and so does the one it leads to.
    const qint64 entries = table.size() / 4;
    const auto next = [&](quint32 s) { return u32(table, qsizetype(s) * 4); };
    for (qint64 i = 0; i < entries; ++i) {
        const quint32 to = u32(table, qsizetype(i * 4));
        if (to == kFree)
            continue;
        if (i >= sectors || (to != kEnd && to != kFatSector && to != kDifatSector && !inside(to)))
            return Structure::Broken;
    }
    // The directory's chain, and the small-stream table's where there is one, end inside the file.
    const auto chainSound = [&](quint32 s) {
        for (qint64 steps = 0; steps <= sectors; ++steps) {
            if (!inside(s) || qint64(s) >= entries)
                return false;
            s = next(s);
            if (s == kEnd)
                return true;
        }
        return false; // a loop
    };
    if (!chainSound(u32(header, 0x30)))
        return Structure::Broken;
    if (u32(header, 0x40) > 0 && !chainSound(u32(header, 0x3C)))
        return Structure::Broken;
    return Structure::Sound;
}

} // namespace vexo
