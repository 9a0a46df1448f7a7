/*
 * Keeps each record's field bytes as its row's origin, tags the server's rows with those origins,
 * and writes rows back so that an unchanged cell keeps its record's bytes as read while a changed
 * one goes through its field's type; recordOrigin runs per record on reading, tagRowsWithOrigins
 * after loading, putRow on saving.
 */
#include "refdb/row_origin.h"

#include "platform/dbf_table.h"

namespace vexo {

RowOrigin recordOrigin(DbfTable &table)
{
    RowOrigin origin;
    // Every field the record holds, the table's own NULL marks after the user's columns, so that a
    // row moved to another record takes its NULLs with it.
    origin.bytes.reserve(table.storedFieldCount());
    for (int j = 1; j <= table.storedFieldCount(); ++j)
        origin.bytes.append(table.fieldBytes(j));
    return origin;
}

void tagRowsWithOrigins(BARRAYSERVER &server, QList<RowOrigin> origins)
{
    QVariantList tags;
    tags.reserve(origins.size());
    for (qsizetype i = 0; i < origins.size(); ++i) {
        // An origin without shown texts takes the server's row at the same index, so later
        // comparisons see the cells as loaded.
        if (origins[i].shown.isEmpty() && i < server.DATA().size())
            origins[i].shown = server.DATA().at(i);
        tags.append(QVariant::fromValue(origins[i]));
    }
    server.setRowTags(tags);
}

std::optional<RowOrigin> rowOrigin(const QVariant &tag)
{
    // The exact type check refuses tags that merely convert to RowOrigin.
    if (!tag.canConvert<RowOrigin>() || tag.typeId() != qMetaTypeId<RowOrigin>())
        return std::nullopt;
    return tag.value<RowOrigin>();
}

bool putRow(DbfTable &table, const ServerRow &cells, const std::optional<RowOrigin> &origin, int *refusedField)
{
    for (int j = 1; j <= table.storedFieldCount(); ++j) {
        const qsizetype i = j - 1;
        const bool held = i < cells.size();
        // A field beyond both the row's cells and the origin's bytes is left unwritten.
        const bool kept = origin && i < origin->bytes.size() && (!held || (i < origin->shown.size() && cells.at(i) == origin->shown.at(i)));
        bool ok = true;
        if (kept)
            ok = table.fieldPutBytes(j, origin->bytes.at(i));
        else if (held)
            ok = table.fieldPut(j, cells.at(i));
        // The first refused field stops the row and reports its 1-based number; earlier fields are
        // already put.
        if (!ok) {
            if (refusedField)
                *refusedField = j;
            return false;
        }
    }
    return true;
}

} // namespace vexo
