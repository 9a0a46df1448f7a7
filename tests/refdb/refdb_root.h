/*
 * RefDbRoot points the data root (CVERIKOK) at its own temporary folder as soon as it is
 * constructed. Its writers fill that folder's definitions table and reference matrix through the
 * table layer, stopping with false at the first step that fails. bytes and tempEntries then read
 * back what the code under test left there, either the raw bytes of a file or the entries of its
 * Temp_Data subfolder.
 */
#pragma once

// A data root in a temporary folder with a nutrient-definition table and a reference matrix.
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "problem/app_globals.h"
#include "problem/reference_tables.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace vexo::test {

// One definitions record. decimals is written as DECIM and is 0 unless set.
struct Definition
{
    QString name, abbreviation, unit;
    int decimals = 0;
};

class RefDbRoot
{
public:
    // Each construction overwrites the global data root, so among several live roots the last one
    // constructed wins.
    RefDbRoot() { appGlobals().CVERIKOK = dir.path(); }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // NUM runs from 1 to n in list order. An empty list leaves a table with no records.
    bool writeDefinitions(const QList<Definition> &defs)
    {
        const QString file = path(kNutrientDefinitionFile);
        if (!DbfFileSpec(file).create(nutrientDefinitionStructure()))
            return false;
        DbfTable t(file, false, false);
        int n = 0;
        for (const Definition &d : defs) {
            if (!t.append())
                return false;
            if (!t.fieldPut(QStringLiteral("NUM"), double(++n)))
                return false;
            if (!t.fieldPut(QStringLiteral("NAME"), d.name))
                return false;
            if (!t.fieldPut(QStringLiteral("ABRRE"), d.abbreviation))
                return false;
            if (!t.fieldPut(QStringLiteral("UNIT"), d.unit))
                return false;
            if (!t.fieldPut(QStringLiteral("DECIM"), double(d.decimals)))
                return false;
        }
        return t.commit();
    }

    // A matrix with KOD N 5, the three fixed texts and the given nutrient columns; row r holds
    // KOD r, "YEM r" and in nutrient column c the text "r.c".
    bool writeMatrix(const QStringList &nutrients, int rows)
    {
        // GRUBU is left unset. For example, writeMatrix({"KM", "HP"}, 2) gives row 2 KOD 2, YM_ADI
        // "YEM 2", FIATI "2.5", KM "2.1" and HP "2.2".
        DbfStructure s = {{QStringLiteral("KOD"), u'N', 5, 0},
                          {QStringLiteral("YM_ADI"), u'C', 25, 0},
                          {QStringLiteral("FIATI"), u'C', 11, 0},
                          {QStringLiteral("GRUBU"), u'C', 11, 0}};
        for (const QString &n : nutrients)
            s.append({n, u'C', 11, 0});
        const QString file = path(kReferenceMatrixFile);
        if (!DbfFileSpec(file).create(s))
            return false;
        DbfTable t(file, false, false);
        for (int r = 1; r <= rows; ++r) {
            if (!t.append())
                return false;
            if (!t.fieldPut(1, double(r)))
                return false;
            if (!t.fieldPut(2, QStringLiteral("YEM %1").arg(r)))
                return false;
            if (!t.fieldPut(3, QStringLiteral("%1.5").arg(r)))
                return false;
            for (int c = 0; c < nutrients.size(); ++c)
                if (!t.fieldPut(5 + c, QStringLiteral("%1.%2").arg(r).arg(c + 1)))
                    return false;
        }
        return t.commit();
    }

    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray bytes(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Lists hidden entries too, but not "." or "..". A missing Temp_Data folder gives an empty
    // list.
    QStringList tempEntries() const
    {
        return QDir(path(QStringLiteral("Temp_Data"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
};

} // namespace vexo::test
