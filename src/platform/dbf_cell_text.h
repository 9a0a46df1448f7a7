#pragma once

#include "platform/dbf_field.h"

#include <QString>

namespace vexo {

class DbfTable;

// Whether the field holds numbers (types N and F).
bool isNumericField(const DbfField &field);

// The current record's field as text, the way readers of number texts take it (dbf::valueText): a
// number of any field type as its exact plain decimal text (a currency from its own integer,
// dbf::currencyText), a numeric field's blank or NULL cell as empty text. A field the
// table lacks reads as fieldGet reads it (empty, the table's status set).
QString fieldText(DbfTable &table, int pos);
QString fieldText(DbfTable &table, const QString &name);

} // namespace vexo
