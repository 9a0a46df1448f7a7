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
    const DbfField field = table.dbStruct().at(pos - 1);
    // A currency is read from its integer, exactly, whatever its size.
    if (field.type == u'Y' && field.width == 8 && value.isValid()) {
        const QByteArray bytes = table.fieldBytes(pos);
        if (bytes.size() == 8)
            return dbf::currencyText(bytes.constData());
    }
    return dbf::valueText(field, value);
}

QString fieldText(DbfTable &table, const QString &name)
{
    const int pos = table.fieldPos(name);
    if (pos == 0)
        return table.fieldGet(name).toString();
    return fieldText(table, pos);
}

QVariant shownValue(DbfTable &table, int pos)
{
    if (pos >= 1 && pos <= table.fCount()) {
        const QByteArray bytes = table.fieldBytes(pos);
        const DbfField field = table.dbStruct().at(pos - 1);
        // A NULL shows as nothing, whatever its bytes hold.
        if (table.fieldIsNull(pos))
            return dbf::shownWidth(field) > 0 ? QVariant(QString()) : table.fieldGet(pos);
        if (bytes.size() == field.width)
            if (const std::optional<QString> shown = dbf::shownText(field, bytes.constData()))
                return *shown;
    }
    return table.fieldGet(pos);
}

} // namespace vexo
