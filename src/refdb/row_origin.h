#pragma once
// Where an editor's row of a reference table came from, so that a save writes every field the user
// did not change back byte for byte as the file held it: another program's columns (a logical T, F,
// Y, N or ?, a date, FoxPro's binary numbers and memo block numbers) and its own way of writing
// numbers and padding texts. The origin travels with the row as the server's row tag
// (BARRAYSERVER::rowTag); rows the user appended have none.
#include "controls/barray_server.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QVariant>

#include <optional>

namespace vexo {

class DbfTable;

struct RowOrigin
{
    QList<QByteArray> bytes; // the record's fields as the file held them (DbfTable::storedFieldCount)
    ServerRow shown;         // the row as the editor first held it
};

// The current record of `table` as an origin; the row the editor first shows for it is set by the
// reader, or by tagRowsWithOrigins.
RowOrigin recordOrigin(DbfTable &table);
// Ties each of the server's rows to its record's origin (in order); an origin without its shown row
// takes the row as the server holds it now.
void tagRowsWithOrigins(BARRAYSERVER &server, QList<RowOrigin> origins);
std::optional<RowOrigin> rowOrigin(const QVariant &tag);

// Writes a row into the table's current record: a field the row holds and the user changed since it
// was read (or every field the row holds, for a row without an origin) is encoded by its type, every
// other field keeps its origin's bytes (a row without an origin leaves the record's own). False when
// the table refuses a value (its status says which field and why), `refusedField` then its 1-based
// position.
[[nodiscard]] bool putRow(DbfTable &table, const ServerRow &cells, const std::optional<RowOrigin> &origin,
                          int *refusedField = nullptr);

} // namespace vexo

Q_DECLARE_METATYPE(vexo::RowOrigin)
