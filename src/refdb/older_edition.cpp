/*
 * Converts an older edition's reference matrix into this program's pair of tables, the nutrient
 * definitions and the reference matrix. VKAR25_DONUS reads the older table whole, derives one
 * definition per nutrient column (units from the first record), builds matrix rows in the layout
 * those definitions give, writes both tables into Temp_Data and puts them in the data folder
 * together through replaceFilePair. convertChosenOlderTable requires an absolute path to a file
 * outside the data folder and has the shell close its windows first; VKAR25_DONUS_COMMAND gets the
 * path from a folder dialog and calls VXODEFAULTS before converting.
 */
#include "refdb/older_edition.h"

#include "controls/shell_host.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_cell_text.h"
#include "platform/dbf_table.h"
#include "platform/message_sink.h"
#include "problem/app_globals.h"
#include "problem/messages.h"
#include "problem/reference_tables.h"
#include "problem/system_queries.h"
#include "refdb/file_pair_replace.h"
#include "refdb/qv_folder_dialog.h"
#include "refdb/reference_backup.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace vexo {

namespace {

// One definitions-table row as the conversion builds it; num is written to its NUM field.
struct Definition
{
    int num;
    QString name;
    QString abbreviation;
    QString unit;
};

void fail(QWidget *owner, const QString &text)
{
    ERRMESS(owner, QStringLiteral("Hata..."), text);
}

// Creates a table and fills it; false with why in *why: the table's own words for a failed create,
// open, append or commit (the file and the cause), or a value a column refuses, named with its row
// (the name in the row's second column), column and value.
bool writeTable(const QString &path, const DbfStructure &fields, const QList<QList<QVariant>> &rows, QString *why)
{
    // Any existing file is removed so the create starts from nothing.
    QFile::remove(path);
    DbfFileSpec spec(path);
    if (!spec.create(fields)) {
        *why = spec.status() ? spec.status()->text() : QFileInfo(path).fileName();
        return false;
    }
    DbfTable table(path, false, false);
    const auto failed = [&] {
        *why = table.status() ? table.status()->text() : QFileInfo(path).fileName();
        return false;
    };
    if (!table.isOpen())
        return failed();
    for (const QList<QVariant> &row : rows) {
        if (!table.append())
            return failed();
        for (int i = 0; i < row.size(); ++i) {
            // Cells without a value are skipped, keeping whatever the append gave them.
            if (!row.at(i).isValid())
                continue;
            // A text longer than its column is refused too, never cut.
            const bool tooLong = fields.at(i).type == u'C' && row.at(i).typeId() == QMetaType::QString
                                 && row.at(i).toString().trimmed().size() > fields.at(i).width;
            if (!tooLong && table.fieldPut(i + 1, row.at(i)))
                continue;
            // A failure other than a too-wide value is the table's own fault and is reported with
            // its status; a too-wide value falls through to the message naming the row.
            if (!tooLong && table.status() && table.status()->code != DbfErrorCode::DataWidth)
                return failed();
            const DbfField &f = fields.at(i);
            const QVariant &value = row.at(i);
            const QString shown =
                value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString::number(value.toDouble(), 'g', 15);
            *why = QStringLiteral("%1 yem maddesinin %2 değeri \"%3\" %4 karakterlik alana sığmıyor.")
                       .arg(row.value(1).toString().trimmed(), f.name, shown)
                       .arg(f.width);
            return false;
        }
    }
    return table.commit() || failed();
}

QString parentFolder(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

bool sameFolder(const QString &a, const QString &b)
{
    std::error_code ec;
    // Compares the file-system entries themselves, so two spellings of one folder count as the
    // same; an error, such as a missing path, counts as different.
    const bool same = std::filesystem::equivalent(a.toStdString(), b.toStdString(), ec);
    return !ec && same;
}

} // namespace

bool VKAR25_DONUS(QWidget *owner, const QString &olderPath)
{
    DbfTable older;
    older.hideDeletedRecords(); // a record the older edition deleted and never packed is no ingredient
    if (!older.open(olderPath, true, true)) {
        fail(owner, QStringLiteral("VEXO_Zud 2.5 veritabanı açılamadı!")
                        + (older.status() ? QStringLiteral(" : ") + older.status()->text() : QString()));
        return false;
    }
    const int name = older.fieldPos(QStringLiteral("YM_ADI"));
    const int kmo = older.fieldPos(QStringLiteral("KMO"));
    // fieldPos gives 0 or less for a missing column.
    if (name <= 0 || kmo <= 0) {
        // Without its name and dry-matter columns it is no older-edition matrix.
        fail(owner, QStringLiteral("Seçili dosya VEXO_Zud 2.5 RM dosyası değil!"));
        return false;
    }
    // The whole table, or nothing converted: a part is never written as the reference database.
    const DbfStructure olderFields = older.dbStruct();
    QList<QList<QVariant>> records;
    QStringList units; // the first record's texts of the nutrient columns
    const bool whole = older.forEachRecord([&] {
        QList<QVariant> record;
        for (int n = 1; n <= older.fCount(); ++n)
            record << older.fieldGet(n);
        // Only while the first record is read: the text of each column from 5 on, cut to 11
        // characters, becomes that nutrient's unit.
        for (int n = 5; records.isEmpty() && n <= older.fCount(); ++n)
            units << fieldText(older, n).left(11);
        records << record;
        return true;
    });
    if (!whole) {
        fail(owner, QStringLiteral("VEXO_Zud 2.5 veritabanı okunamadı! : ") + older.status()->text());
        return false;
    }

    // Definitions: "KM" first, then one per older nutrient column numbered by its record; KMO's goes.
    QList<Definition> definitions{{1, QStringLiteral("Kuru Madde"), QStringLiteral("KM"), QStringLiteral("%")}};
    // Each older column from 5 on gets the next number after KM's 1, so column 5 becomes 2 and
    // column 6 becomes 3; a missing unit becomes empty.
    for (int n = 5; n <= olderFields.size(); ++n) {
        const int num = int(definitions.size()) + 1;
        definitions.append({num, QStringLiteral("Yazılacak..."), olderFields.at(n - 1).name, units.value(n - 5)});
    }
    QStringList abbreviations;
    QList<QList<QVariant>> definitionRows;
    for (const Definition &d : definitions) {
        // KMO's definition is dropped without renumbering the rest, so when KMO is column 6 the
        // numbers run 1, 2, 4 and on.
        if (d.abbreviation.trimmed() == u"KMO")
            continue;
        abbreviations << d.abbreviation;
        // Each definition is written with 4 decimals.
        definitionRows.append({d.num, d.name, d.abbreviation, d.unit, 4});
    }
    DbfStructure definitionFields = nutrientDefinitionStructure();
    definitionFields.last().width = 5; // DECIM as the conversion has always written it

    // The matrix in the layout the definitions give, KOD wide enough for any number of rows.
    DbfStructure matrixFields = referenceLayoutFromAbbreviations(abbreviations);
    matrixFields.first().width = 5;
    QList<QList<QVariant>> matrixRows;
    for (qsizetype r = 0; r < records.size(); ++r) {
        const QList<QVariant> &record = records.at(r);
        // A first record whose name is BIRIM holds the units read above and is not copied; KOD
        // counts written rows, so it stays consecutive after the skip.
        if (r == 0 && record.at(name - 1).toString().trimmed() == u"BIRIM")
            continue;
        QList<QVariant> row;
        for (const DbfField &f : matrixFields) {
            if (f.name == u"KOD")
                row << int(matrixRows.size()) + 1;
            else if (f.name == u"KM")
                row << dbf::carriedValue(olderFields.at(kmo - 1), f, record.at(kmo - 1));
            else if (const int pos = older.fieldPos(f.name); pos > 0)
                row << dbf::carriedValue(olderFields.at(pos - 1), f, record.at(pos - 1));
            else
                row << QVariant();
        }
        matrixRows.append(row);
    }
    older.close();

    const QString work = QDir(appGlobals().CVERIKOK).filePath(QStringLiteral("Temp_Data"));
    QDir().mkpath(work);
    const QString newDefinitions = QDir(work).filePath(kNutrientDefinitionFile);
    const QString newMatrix = QDir(work).filePath(QStringLiteral("NEWMAT.DBF"));
    const auto cleanUp = [&] {
        QFile::remove(newDefinitions);
        QFile::remove(newMatrix);
    };
    if (QString why; !writeTable(newDefinitions, definitionFields, definitionRows, &why)) {
        cleanUp();
        fail(owner, QStringLiteral("BM kontrol dosyası oluşturma başarısız...\n") + why);
        return false;
    }
    if (QString why; !writeTable(newMatrix, matrixFields, matrixRows, &why)) {
        cleanUp();
        fail(owner, QStringLiteral("Yeni RM dosyasına veriler aktarılamadı!\n") + why);
        return false;
    }
    const QString root = appGlobals().CVERIKOK;
    // The targets are in the same order as the sources, matrix first, so result.file indexes both
    // lists.
    const QStringList targets = {FileSpec(QDir(root).filePath(kReferenceMatrixFile)).fullPath(),
                                 FileSpec(QDir(root).filePath(kNutrientDefinitionFile)).fullPath()};
    const PairReplaceResult result = replaceFilePair({newMatrix, newDefinitions}, targets);
    // The temporaries are removed whatever the outcome of the replace.
    cleanUp();
    if (!result.ok()) {
        // The file whose replacement failed is named before its cause.
        const QString file = QFileInfo(targets.value(result.file)).fileName();
        fail(owner, QStringLiteral("Dosya kopyalama başarısız...")
                        + (result.reason.isEmpty() ? QString() : QStringLiteral("\n") + file + QStringLiteral(": ") + result.reason));
        return false;
    }
    // Reached only after both tables were replaced.
    loadNutrientDecimals();
    showMessage(owner, QStringLiteral("Bilgi..."), QStringLiteral("Veritabanı dönüşümü başarıyla uygulandı..."),
                MB_ICONINFORMATION);
    return true;
}

bool convertChosenOlderTable(QWidget *owner, const QString &chosen)
{
    ShellHost *host = shellHost();
    // Without an owner, messages go to the shell's main window when there is one.
    if (!owner && host)
        owner = host->mainWindow();
    // An empty or relative path returns false with no message.
    if (chosen.isEmpty() || !QDir::isAbsolutePath(chosen))
        return false;
    // The chosen file must not sit in the data folder itself, since the conversion writes that
    // folder's tables.
    if (sameFolder(parentFolder(chosen), appGlobals().CVERIKOK)) {
        showMessage(owner, QStringLiteral("Uyarı..."), QStringLiteral("Program dizininden farklı bir dizin seçilmedi!"),
                    MB_ICONINFORMATION);
        return false;
    }
    const QString older = FileSpec(chosen).fullPath();
    if (!QFileInfo(older).isFile()) {
        showMessage(owner, QStringLiteral("Uyarı..."), QStringLiteral("Seçili dizinde VEXO_Zud 2.5 RM dosyası yok!"),
                    MB_ICONINFORMATION);
        return false;
    }
    // When the shell does not close its windows the conversion stops; without a shell it goes on.
    if (host && !host->CLOSEWINDOWSEXIST())
        return false;
    return VKAR25_DONUS(owner, older);
}

bool VKAR25_DONUS_COMMAND()
{
    ShellHost *host = shellHost();
    QVFOLDERDIALOGWINDOW dialog(host ? host->mainWindow() : nullptr,
                                QStringList{QStringLiteral("MATNRC.DBF"), QStringLiteral("VEXO_Zud 2.5 Veritabanı Dönüşümü")});
    const QString chosen = dialog.run();
    // Runs whether or not a path was chosen; an empty choice then returns false in
    // convertChosenOlderTable.
    VXODEFAULTS();
    return convertChosenOlderTable(nullptr, chosen);
}

} // namespace vexo
