#pragma once

#include "platform/dbf_field.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace vexo::test {

// Writes a table through the table layer: each row gives the values of the first fields in order.
void writeRows(const QString &path, const DbfStructure &fields, const QList<QVariantList> &rows);
QByteArray bytesOf(const QString &path);
// The given fields of every record, read by python3-dbfread with the encoding the table's code page
// byte names: one line per record, the trimmed texts joined by '|' (no value as an empty text).
// A table whose header marks a memo file it does not have (as Visual FoxPro may leave one without
// memo fields) is read with `memoless`.
QStringList readByPeer(const QString &path, const QStringList &fields, bool memoless = false);
// Appends nutrients of the given names to the open problem, each with an empty row and no unit.
void addBlankNutrients(const QStringList &names);
// Copies the reference pair in tests/refdb/fixtures/<fixture> (another writer's tables) into the
// folder, writable there.
void copyReferenceFixture(const QString &fixture, const QString &folder);
// A test whose reference tables live in a temporary folder of its own (CVERIKOK), beginning and
// ending with an empty open problem and no nutrient decimals read.
class ReferenceFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString &name) const { return QDir(m_root.path()).filePath(name); }

    QTemporaryDir m_root;
};
// Every entry of a folder, hidden ones too, with a digest of its bytes.
QMap<QString, QByteArray> snapshot(const QString &folder);

} // namespace vexo::test
