#pragma once
// The shapes zero bytes take in a table the program wrote (its fields padded with blanks, the 0x1A end
// mark after its records), as a power cut or a bad block leaves them, with and without the end mark
// (other writers leave it out, and the program opens their files), wherever the zero run ends; and
// the same table as a writer that pads its texts with zero bytes leaves it, which opens as the table
// written. A run over whole fields, one or several side by side, between bytes that are no zero, is no
// such shape: several writers store empty values so. Every reader of a table meets them through the
// table's open.

#include "platform/dbf_header.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <optional>
#include <string>

namespace vexo::test {

struct ZeroedTable
{
    std::string what;
    QByteArray bytes;
    qint64 damaged = 0; // the record a refusal names; 0: it opens as the table written
};

// The shapes of `table` (bytes of a table of one record or more that the program wrote); none when the
// bytes are no such table.
inline QList<ZeroedTable> zeroedTables(const QByteArray &table)
{
    const qint64 records = qFromLittleEndian<quint32>(table.constData() + 4);
    const std::optional<DbfHeader> h = DbfHeader::parse(table, table.size(), nullptr);
    if (!h || records < 1)
        return {};
    const qsizetype last = h->recordPos(quint32(records));
    const QByteArray noMark = table.left(h->dataEnd());
    const auto zeroedFrom = [](QByteArray bytes, qsizetype from) {
        return bytes.replace(from, bytes.size() - from, QByteArray(bytes.size() - from, '\0'));
    };
    // Every character field's trailing blanks as zero bytes, in every record.
    const auto zeroPadded = [&](QByteArray bytes) {
        for (qint64 r = 1; r <= records; ++r) {
            for (qsizetype i = 0; i < h->fields.size(); ++i) {
                if (h->fields[i].type != u'C')
                    continue;
                char *field = bytes.data() + h->recordPos(quint32(r)) + h->offsets[i];
                for (int k = h->fields[i].width - 1; k >= 0 && field[k] == ' '; --k)
                    field[k] = '\0';
            }
        }
        return bytes;
    };
    QList<ZeroedTable> shapes = {
        {"no end mark, zero bytes from inside the last record to the file's end",
         zeroedFrom(noMark, last + h->recordLength / 2), records},
        {"zero bytes from inside the last record through the end mark", zeroedFrom(table, last + h->recordLength / 2),
         records},
        {"no end mark, the last record zero bytes after its deletion flag", zeroedFrom(noMark, last + 1), records},
        {"a writer padding with zero bytes, end mark", zeroPadded(table), 0},
        // A table of one record shows such a writer only with the end mark after its record.
        {"a writer padding with zero bytes, no end mark", zeroPadded(noMark), records == 1 ? 1 : 0},
    };
    // Zero runs that end where a record or a field ends, as a writer padding with zero bytes would leave
    // them, in a table whose other records pad with blanks: damage wherever they end.
    const auto padsWithBlanks = [&](const QByteArray &bytes, qint64 record) {
        for (qsizetype i = 0; i < h->fields.size(); ++i) {
            if (h->fields[i].type == u'C' && bytes.at(h->recordPos(quint32(record)) + h->offsets[i] + h->fields[i].width - 1) == ' ')
                return true;
        }
        return false;
    };
    if (records >= 2 && padsWithBlanks(table, 1) && padsWithBlanks(table, records)) {
        const auto zeroedStretch = [](QByteArray bytes, qsizetype from, qsizetype to) {
            return bytes.replace(from, to - from, QByteArray(to - from, '\0'));
        };
        // From inside a field near the record's middle: whole fields zeroed to the record's end would
        // be their writer's empty values.
        qsizetype middle = h->recordLength / 2;
        while (middle < h->recordLength - 1 && h->offsets.contains(int(middle)))
            ++middle;
        shapes.append({"zero bytes from inside the last record to its end, the end mark after it",
                       zeroedStretch(table, last + middle, last + h->recordLength), records});
        const qsizetype before = h->recordPos(quint32(records - 1));
        shapes.append({"zero bytes from inside the record before the last to its end",
                       zeroedStretch(table, before + middle, before + h->recordLength), records - 1});
        // The first record's first field that pads with blanks, its blanks zero bytes.
        QByteArray field = table;
        for (qsizetype i = 0; i < h->fields.size(); ++i) {
            char *bytes = field.data() + h->recordPos(1) + h->offsets[i];
            if (h->fields[i].type != u'C' || bytes[h->fields[i].width - 1] != ' ')
                continue;
            for (int k = h->fields[i].width - 1; k >= 0 && bytes[k] == ' '; --k)
                bytes[k] = '\0';
            break;
        }
        shapes.append({"the first record's text padded with zero bytes, the others' with blanks", field, 1});
        // Whole fields zero bytes between bytes that are no zero are their writer's empty values; a
        // run that begins inside the first field and covers the second is not, though it ends where
        // a field ends with a byte that is no zero after it.
        const auto text = [&](qsizetype i) { return QStringLiteral("CNFDL").contains(h->fields[i].type); };
        const qsizetype second = h->fields.size() >= 2 && text(0) && text(1) && h->fields[0].width >= 2
                                     ? h->offsets[1] + h->fields[1].width
                                     : 0;
        if (second != 0 && second < h->recordLength) {
            QByteArray two = table;
            two.replace(h->recordPos(1) + 2, second - 2, QByteArray(second - 2, '\0'));
            shapes.append({"the first record zero bytes from inside its first field to its second field's end", two, 1});
        }
    }
    // Two bytes inside the first record's first field, text or a blank after them in the field.
    if (h->fields[0].width >= 3) {
        QByteArray stretch = noMark;
        stretch.replace(h->recordPos(1) + 1, 2, QByteArray(2, '\0'));
        shapes.append({"no end mark, a zeroed stretch inside the first record's first field", stretch, 1});
    }
    return shapes;
}

} // namespace vexo::test
