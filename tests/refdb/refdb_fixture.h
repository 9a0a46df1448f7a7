#pragma once

#include "platform/dbf_field.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vexo::test {

// Writes a table through the table layer: each row gives the values of the first fields in order.
void writeRows(const QString &path, const DbfStructure &fields, const QList<QVariantList> &rows);
QByteArray bytesOf(const QString &path);
// The given fields of every record, read by python3-dbfread with the encoding the table's code page
// byte names: one line per record, the trimmed texts joined by '|' (no value as an empty text).
QStringList readByPeer(const QString &path, const QStringList &fields);
// Appends nutrients of the given names to the open problem, each with an empty row and no unit.
void addBlankNutrients(const QStringList &names);
// Every entry of a folder, hidden ones too, with a digest of its bytes.
QMap<QString, QByteArray> snapshot(const QString &folder);

} // namespace vexo::test
