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

// Creates a table and fills it; a failed create, open or append answers false. A value a column
// refuses is named in *why with its row (the name in the row's second column), column and value.
bool writeTable(const QString &path, const DbfStructure &fields, const QList<QList<QVariant>> &rows,
                QString *why = nullptr)
{
    QFile::remove(path);
    if (!DbfFileSpec(path).create(fields))
        return false;
    DbfTable table(path, false, false);
    if (!table.isOpen())
        return false;
    for (const QList<QVariant> &row : rows) {
        if (!table.append())
            return false;
        for (int i = 0; i < row.size(); ++i) {
            // A text longer than its column is refused too, never cut.
            const bool tooLong = fields.at(i).type == u'C' && row.at(i).typeId() == QMetaType::QString
                                 && row.at(i).toString().trimmed().size() > fields.at(i).width;
            if (row.at(i).isValid() && (tooLong || !table.fieldPut(i + 1, row.at(i)))) {
                if (why) {
                    const DbfField &f = fields.at(i);
                    const QVariant &value = row.at(i);
                    const QString shown =
                        value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString::number(value.toDouble(), 'g', 15);
                    *why = QStringLiteral("%1 yem maddesinin %2 değeri \"%3\" %4 karakterlik alana sığmıyor.")
                               .arg(row.value(1).toString().trimmed(), f.name, shown)
                               .arg(f.width);
                }
                return false;
            }
        }
    }
    return table.commit();
}

QString parentFolder(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

bool sameFolder(const QString &a, const QString &b)
{
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a.toStdString(), b.toStdString(), ec);
    return !ec && same;
}

} // namespace

bool VKAR25_DONUS(QWidget *owner, const QString &olderPath)
{
    DbfTable older;
    if (!older.open(olderPath, true, true)) {
        fail(owner, QStringLiteral("VEXO_Zud 2.5 veritabanı açılamadı!"));
        return false;
    }
    const int kmo = older.fieldPos(QStringLiteral("KMO"));
    if (older.fieldPos(QStringLiteral("YM_ADI")) <= 0 || kmo <= 0) {
        // Without its name and dry-matter columns it is no older-edition matrix.
        fail(owner, QStringLiteral("Seçili dosya VEXO_Zud 2.5 RM dosyası değil!"));
        return false;
    }

    // Definitions: "KM" first, then one per older nutrient column numbered by its record; KMO's goes.
    QList<Definition> definitions{{1, QStringLiteral("Kuru Madde"), QStringLiteral("KM"), QStringLiteral("%")}};
    const bool firstRead = older.goTop();
    for (int n = 5; n <= older.fCount(); ++n) {
        const int num = int(definitions.size()) + 1;
        const QString unit = older.eof() || !firstRead ? QString() : fieldText(older, n).left(11);
        definitions.append({num, QStringLiteral("Yazılacak..."), older.fieldName(n), unit});
    }
    QStringList abbreviations;
    QList<QList<QVariant>> definitionRows;
    for (const Definition &d : definitions) {
        if (d.abbreviation.trimmed() == u"KMO")
            continue;
        abbreviations << d.abbreviation;
        definitionRows.append({d.num, d.name, d.abbreviation, d.unit, 4});
    }
    DbfStructure definitionFields = nutrientDefinitionStructure();
    definitionFields.last().width = 5; // DECIM as the conversion has always written it

    // The matrix in the layout the definitions give, KOD wide enough for any number of rows.
    DbfStructure matrixFields = referenceLayoutFromAbbreviations(abbreviations);
    matrixFields.first().width = 5;
    QList<QList<QVariant>> matrixRows;
    bool first = true;
    for (bool more = older.goTop(); more && !older.eof(); more = older.skip()) {
        if (first && older.fieldGet(QStringLiteral("YM_ADI")).toString().trimmed() == u"BIRIM") {
            first = false;
            continue;
        }
        first = false;
        QList<QVariant> row;
        for (const DbfField &f : matrixFields) {
            if (f.name == u"KOD")
                row << int(matrixRows.size()) + 1;
            else if (f.name == u"KM")
                row << dbf::carriedValue(older.dbStruct().at(kmo - 1), f, older.fieldGet(kmo));
            else if (const int pos = older.fieldPos(f.name); pos > 0)
                row << dbf::carriedValue(older.dbStruct().at(pos - 1), f, older.fieldGet(pos));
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
    if (!writeTable(newDefinitions, definitionFields, definitionRows)) {
        cleanUp();
        fail(owner, QStringLiteral("BM kontrol dosyası oluşturma başarısız..."));
        return false;
    }
    if (QString why; !writeTable(newMatrix, matrixFields, matrixRows, &why)) {
        cleanUp();
        fail(owner, why.isEmpty() ? QStringLiteral("Yeni RM dosyasına veriler aktarılamadı!")
                                  : QStringLiteral("Yeni RM dosyasına veriler aktarılamadı!\n") + why);
        return false;
    }
    const QString root = appGlobals().CVERIKOK;
    const PairReplaceResult result =
        replaceFilePair({newMatrix, newDefinitions},
                        {FileSpec(QDir(root).filePath(kReferenceMatrixFile)).fullPath(),
                         FileSpec(QDir(root).filePath(kNutrientDefinitionFile)).fullPath()});
    cleanUp();
    if (!result.ok()) {
        fail(owner, QStringLiteral("Dosya kopyalama başarısız..."));
        return false;
    }
    loadNutrientDecimals();
    showMessage(owner, QStringLiteral("Bilgi..."), QStringLiteral("Veritabanı dönüşümü başarıyla uygulandı..."),
                MB_ICONINFORMATION);
    return true;
}

bool convertChosenOlderTable(QWidget *owner, const QString &chosen)
{
    ShellHost *host = shellHost();
    if (!owner && host)
        owner = host->mainWindow();
    if (chosen.isEmpty() || !QDir::isAbsolutePath(chosen))
        return false;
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
    VXODEFAULTS();
    return convertChosenOlderTable(nullptr, chosen);
}

} // namespace vexo
