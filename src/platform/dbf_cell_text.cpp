#include "platform/dbf_cell_text.h"

#include "platform/dbf_table.h"

namespace vexo {

bool isNumericField(const DbfField &field)
{
    return field.type == u'N' || field.type == u'F';
}

QString fieldText(DbfTable &table, int pos)
{
    const QVariant value = table.fieldGet(pos);
    if (pos < 1 || pos > table.fCount())
        return value.toString();
    return dbf::valueText(table.dbStruct().at(pos - 1), value);
}

QString fieldText(DbfTable &table, const QString &name)
{
    const int pos = table.fieldPos(name);
    if (pos == 0)
        return table.fieldGet(name).toString();
    return fieldText(table, pos);
}

} // namespace vexo
