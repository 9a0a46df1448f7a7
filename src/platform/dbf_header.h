#pragma once

#include "platform/dbf_field.h"

#include <QByteArray>
#include <QDate>
#include <QList>

#include <optional>

namespace vexo {

// The fixed part of a dBASE-family table file: 32 bytes of table data, one 32-byte descriptor per
// field, a 0x0D terminator (FoxPro adds a 263-byte backlink area, which the header length covers),
// then the records, each a deletion flag and the fields' bytes, and an optional 0x1A end byte.
struct DbfHeader
{
    static constexpr int kPrefix = 32;
    static constexpr int kDescriptor = 32;
    static constexpr quint8 kVersion = 0x03;   // dBASE III without memo, as written for new tables
    static constexpr quint8 kCodePage = 0xCA;  // language byte for Windows-1254 (Turkish)
    // Enough bytes to hold any header: its length is a 16-bit number.
    static constexpr int kMaxHeader = 65535;

    quint8 version = kVersion;
    QDate lastUpdate;
    quint32 recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    quint8 codePage = kCodePage;
    DbfStructure fields;
    QList<int> offsets; // byte position of each field within a record (the flag is byte 0)
    // Visual FoxPro's NULL marks. A table holding the hidden field `_NullFlags` (type '0') keeps there
    // one bit for each field its descriptor marks nullable (flag 0x02), in the fields' order, the
    // lowest bit of the field's first byte first; a varchar or varbinary field (V, Q) takes a bit of
    // its own there before its null bit, which tells where its length is. nullBits holds each
    // field's null bit (-1: the field is not nullable, or the table keeps no such field) and
    // nullFlagsField the hidden field's place in `fields` (-1: none). The hidden field is the table's
    // own bookkeeping, never a column of the user's (userFields).
    QList<int> nullBits;
    int nullFlagsField = -1;

    // The user's columns: every field but the hidden `_NullFlags`, in their order.
    DbfStructure userFields() const;

    qint64 recordPos(quint32 recNo) const { return headerLength + qint64(recNo - 1) * recordLength; }
    qint64 dataEnd() const { return headerLength + qint64(recordCount) * recordLength; }
    // Whether field `i` (from 0) of the record is NULL: its bit in `_NullFlags` set.
    bool isNull(const char *record, qsizetype i) const;
    // Sets or clears that bit; nothing for a field that is not nullable.
    void setNull(char *record, qsizetype i, bool null) const;

    // Reads a header from the first bytes of a file (at most kMaxHeader of them) and checks it against
    // the file's size. Anything that does not add up gives nothing and a short reason in *why.
    static std::optional<DbfHeader> parse(const QByteArray &head, qint64 fileSize, QString *why);
    // The header of a table with these fields; the structure must be valid.
    static DbfHeader forStructure(const DbfStructure &fields);
    // The header bytes (prefix, descriptors, terminator) for writing.
    QByteArray bytes() const;
    // The 8 bytes at file position 4..11 hold count, header and record length; the date is at 1..3.
    QByteArray countAndDate() const;
};

// Why a table whose header counts fewer records than its file holds is refused: read as counted, the
// records left out would never be read and the next save would drop them (a count of 0 included,
// which would open as an empty table). Empty when the count covers every record held.
QString dbfMiscountText(qint64 counted, qint64 held);

// Why a table is refused whose record `recNo` (one the header counts) is no record: its deletion flag
// is neither blank nor '*', zero bytes begin inside it and run on past it, or it holds zero bytes in
// its text while the table shows a writer that pads with blanks (see judgeRecords in
// dbf_table.cpp). A power cut leaves the last blocks of a file as zero bytes with its size intact;
// read as an end or as blanks, the records there would be lost to the next save.
QString dbfDamagedRecordText(qint64 recNo);

} // namespace vexo
