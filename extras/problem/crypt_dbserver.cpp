/*
 * Stores a DbfTable's character fields scrambled. fieldPut scrambles and fieldGet unscrambles,
 * both through Crypt with the one key, while other field types pass through unchanged.
 */
#include "problem/crypt_dbserver.h"

#include "platform/crypt.h"

namespace vexo {

QString CRYPTDBSERVER::CRYPTIT(const QString &text) const
{
    return Crypt(text, m_key);
}

QString CRYPTDBSERVER::DECRYPT(const QString &text) const
{
    return Crypt(text, m_key);
}

QVariant CRYPTDBSERVER::fieldGet(int pos)
{
    const QVariant stored = DbfTable::fieldGet(pos);
    // Positions count from 1. Anything but a string read from an in-range 'C' field comes back as
    // stored.
    if (stored.typeId() != QMetaType::QString || pos < 1 || pos > fCount() || dbStruct().at(pos - 1).type != u'C')
        return stored;
    return DECRYPT(stored.toString());
}

bool CRYPTDBSERVER::fieldPut(int pos, const QVariant &value)
{
    if (pos < 1 || pos > fCount() || dbStruct().at(pos - 1).type != u'C')
        return DbfTable::fieldPut(pos, value);
    const int width = dbStruct().at(pos - 1).width;
    // Width 5 turns "ab" into "ab" followed by three blanks before scrambling.
    const QString text = value.toString().left(width).leftJustified(width, u' ');
    return DbfTable::fieldPut(pos, CRYPTIT(text));
}

} // namespace vexo
