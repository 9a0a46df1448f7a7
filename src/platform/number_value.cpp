/*
 * Tells whether a QVariant holds one of six integer or floating-point metatypes, judged by its
 * type id alone.
 */
#include "platform/number_value.h"

namespace vexo {

bool isNumberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace vexo
