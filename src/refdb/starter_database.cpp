/*
 * Builds the reference database a fresh data root begins with. writeStarterReferenceDatabase first
 * clears work folders that a killed start left behind, and returns at once when either table
 * already exists. Otherwise it writes the matrix with writeMatrix and the definitions with
 * writeDefinitions into a fresh work folder, then hands both to replaceFilePair so they arrive
 * together. starterDefinitions walks the matrix layout's columns past the fixed fields and
 * captions each from the compiled-in list that namesAndUnits reads, so the definitions follow the
 * matrix column for column.
 */
#include "refdb/starter_database.h"

#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/own_temp_files.h"
#include "problem/app_globals.h"
#include "problem/reference_tables.h"
#include "refdb/file_pair_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

// The list is compiled into this static library; its registration has to be asked for.
static void initStarterResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper sits above namespace
    // vexo.
    Q_INIT_RESOURCE(starter_database);
}

namespace vexo {

namespace {

const QString kStarterFolderStem = QStringLiteral("starter");

struct NameAndUnit
{
    QString name;
    QString unit;
};

// abbreviation | name | unit, one per line; "#" starts a comment line.
QHash<QString, NameAndUnit> namesAndUnits()
{
    // Registration has to happen before the resource path is opened; without it the file is not
    // found and the map comes back empty.
    initStarterResources();
    QHash<QString, NameAndUnit> out;
    QFile file(QStringLiteral(":/refdb/starter_definitions.txt"));
    // An unreadable list yields an empty map, so every definition keeps the placeholder name and
    // an empty unit.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'|');
        // A line needs exactly two bars and a non-blank name: "X|Y" with one bar, or "X| |u" with
        // a blank middle part, is skipped.
        if (parts.size() != 3 || parts[1].trimmed().isEmpty())
            continue;
        const QString abbreviation = parts[0].trimmed();
        // For an abbreviation listed twice, the first line wins.
        if (!out.contains(abbreviation))
            out.insert(abbreviation, {parts[1].trimmed(), parts[2].trimmed()});
    }
    return out;
}

// Fills *error when one is given and always answers false, so callers can write return fail(...).
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool writeMatrix(const QString &path, QString *error)
{
    if (!DbfFileSpec(path).create(HKM_STRCREATE()))
        return fail(error, QStringLiteral("%1 could not be created").arg(path));
    DbfTable t(path, false, false);
    // The chain stops at the first failing step; the single record's KOD is its own record number,
    // which is 1 in a new table.
    const bool ok = t.isOpen() && t.append() && t.fieldPut(QStringLiteral("KOD"), double(t.recNo())) && t.commit();
    // The status is read before close, while it still holds the reason for a failure.
    const QString reason = t.status() ? t.status()->text() : QString();
    t.close();
    return ok || fail(error, QStringLiteral("%1 could not be written: %2").arg(path, reason));
}

bool writeDefinitions(const QString &path, QString *error)
{
    if (!DbfFileSpec(path).create(nutrientDefinitionStructure()))
        return fail(error, QStringLiteral("%1 could not be created").arg(path));
    DbfTable t(path, false, false);
    bool ok = t.isOpen();
    for (const StarterDefinition &d : starterDefinitions()) {
        // Once ok is false, the remaining definitions are skipped although the loop runs to its
        // end; commit happens only if every field of every record went in.
        ok = ok && t.append() && t.fieldPut(QStringLiteral("NUM"), double(d.NUM))
             && t.fieldPut(QStringLiteral("NAME"), d.NAME) && t.fieldPut(QStringLiteral("ABRRE"), d.ABRRE)
             && t.fieldPut(QStringLiteral("UNIT"), d.UNIT) && t.fieldPut(QStringLiteral("DECIM"), double(d.DECIM));
    }
    ok = ok && t.commit();
    const QString reason = t.status() ? t.status()->text() : QString();
    t.close();
    return ok || fail(error, QStringLiteral("%1 could not be written: %2").arg(path, reason));
}

} // namespace

QList<StarterDefinition> starterDefinitions()
{
    const QHash<QString, NameAndUnit> known = namesAndUnits();
    QList<StarterDefinition> out;
    const DbfStructure layout = HKM_STRCREATE();
    // Columns before kReferenceFixedFields are skipped. NUM counts from 1 over the remaining
    // columns, so the first nutrient column is NUM 1 whatever its index in the layout.
    for (qsizetype i = kReferenceFixedFields; i < layout.size(); ++i) {
        StarterDefinition d;
        d.NUM = int(out.size()) + 1;
        d.ABRRE = layout[i].name;
        d.NAME = kStarterPlaceholderName;
        if (const auto it = known.constFind(d.ABRRE); it != known.cend()) {
            d.NAME = it->name;
            d.UNIT = it->unit;
        }
        out.append(d);
    }
    return out;
}

bool writeStarterReferenceDatabase(QString *error)
{
    const QString root = appGlobals().CVERIKOK;
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return fail(error, QStringLiteral("the data root %1 is no folder").arg(root));
    // The work folder of a start that was killed goes first, whether or not it put the pair in place.
    const QString temp = QDir(root).filePath(QStringLiteral("Temp_Data"));
    // Both possible parents are swept, because the work folder goes into Temp_Data only when that
    // folder exists.
    for (const QString &parent : {temp, root})
        sweepOwnWorkFolders(parent, kStarterFolderStem);
    // Either table present (in any spelling) means the user's own data: nothing is touched.
    if (QFileInfo::exists(referenceMatrixPath()) || QFileInfo::exists(nutrientDefinitionPath()))
        return true;

    // Both tables are made complete in a folder of their own and then put in place together.
    const OwnWorkFolder work(QFileInfo(temp).isDir() ? temp : root, kStarterFolderStem);
    // The work folder is placed in Temp_Data when that is a folder, otherwise in the data root
    // itself.
    if (!work.isValid())
        return fail(error, QStringLiteral("no work folder for the starter tables: %1").arg(work.errorString()));
    const QString matrix = work.filePath(kReferenceMatrixFile);
    const QString definitions = work.filePath(kNutrientDefinitionFile);
    // A failed write returns with the helper's reason; nothing has been moved into the root yet,
    // so the root's own files are untouched.
    if (!writeMatrix(matrix, error) || !writeDefinitions(definitions, error))
        return false;
    // The two finished files are moved into the root under their standard names as one pair.
    const PairReplaceResult result = replaceFilePair(
        {matrix, definitions},
        {QDir(root).filePath(kReferenceMatrixFile), QDir(root).filePath(kNutrientDefinitionFile)});
    if (!result.ok())
        return fail(error, QStringLiteral("the starter tables could not be put in place"));
    return true;
}

} // namespace vexo
