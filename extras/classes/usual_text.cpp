/*
 * Turns a variant into the runtime's text by its type; dates go through DToC and any other type
 * uses QVariant's own conversion.
 */
#include "classes/usual_text.h"

#include "problem/date_text.h"

#include <QDate>

namespace vexo {

QString usualText(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("NIL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case QMetaType::QDate:
        return DToC(v.toDate());
    case QMetaType::Double:
        // Fifteen significant digits in the 'g' form, so 0.1 gives "0.1" and 1e20 gives "1e+20".
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

} // namespace vexo
