#pragma once

#include "platform/dbf_field.h"

#include <QString>
#include <QVariant>

namespace vexo {

class DbfTable;

// Whether the field holds numbers (types N and F).
bool isNumericField(const DbfField &field);

// The current record's field as text, the way readers of number texts take it (dbf::valueText): a
// number of any field type as its exact plain decimal text (a currency from its own integer,
// dbf::currencyText), a numeric field's blank or NULL cell (its cell of asterisks, or a Visual FoxPro
// NULL of any number field) as empty text. A field the table lacks reads as fieldGet reads it (empty,
// the table's status set).
QString fieldText(DbfTable &table, int pos);
QString fieldText(DbfTable &table, const QString &name);

// The current record's field as a user is shown it: dbf::shownText of its bytes (a logical's letter,
// a date-time, a memo link's mark) where the field has one, otherwise its value as fieldGet reads it;
// a NULL (DbfTable::fieldIsNull) as empty text, or as fieldGet's empty value of a field with no such text.
QVariant shownValue(DbfTable &table, int pos);

} // namespace vexo
