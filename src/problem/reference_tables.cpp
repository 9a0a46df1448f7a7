/*
 * Opens, reads and creates the two reference tables, the reference matrix and the nutrient
 * definitions, which live in one shared ReferenceTables holder, and turns their stored cells into
 * number texts. While a load runs, ReferenceNumberReader collects every cell that is not a number,
 * every negative price and every ingredient without a price; tell() then shows them all in one
 * warning and empties the lists. The open functions fill the holder's table pointers. The readers
 * here open the definitions table, walk every record, then close and reset it, so it is never left
 * open between calls. createTableWhole builds a new table in a temporary file beside its target
 * and gives it the target's name only when no file took that name meanwhile.
 */
#include "problem/reference_tables.h"

#include "platform/atomic_file.h"
#include "platform/dbf_cell_text.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_header.h"
#include "platform/file_attributes.h"
#include "platform/own_temp_files.h"
#include "platform/path_case.h"
#include "platform/posix_io.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/file_ops.h"
#include "problem/messages.h"
#include "problem/number_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>

#include <unistd.h>

namespace vexo {

// One holder for the whole process, built on the first call as a function-local static; every
// reader and opener shares its table pointers and ABMDESC.
ReferenceTables &referenceTables()
{
    static ReferenceTables tables;
    return tables;
}

// Whether a field's cells can be read as numbers: character fields, numeric fields, and binary
// fields that take text without holding text.
bool holdsNumbers(const DbfField &field)
{
    // Of the binary fields, only the integer, double and currency take a typed text.
    return field.type == u'C' || isNumericField(field) || (dbf::takesText(field) && !dbf::holdsText(field));
}

// Only binary number fields are read as their field text; character and numeric fields, and any
// position outside 1..fCount(), fall through to shownValue.
QVariant referenceCellValue(DbfTable &table, int pos)
{
    if (pos >= 1 && pos <= table.fCount()) {
        const DbfField field = table.dbStruct().at(pos - 1);
        if (field.type != u'C' && !isNumericField(field) && holdsNumbers(field))
            return fieldText(table, pos);
    }
    return shownValue(table, pos);
}

ReferenceNumberReader::ReferenceNumberReader(QString table)
    : m_table(std::move(table))
{
}

// Records the cell as "ingredient - column: stored", each part trimmed, and answers the empty
// number text, so the bad cell is taken as valueless rather than as zero.
QString ReferenceNumberReader::noted(const QString &ingredient, const QString &column, const QString &stored)
{
    m_faults.append(QStringLiteral("%1 - %2: \"%3\"").arg(ingredient.trimmed(), column.trimmed(), stored.trimmed()));
    return emptyNumberText();
}

// A price that tablePriceText cannot read is noted under the FIATI column.
QString ReferenceNumberReader::price(const QString &ingredient, const QString &stored)
{
    const std::optional<QString> text = tablePriceText(stored);
    return text ? *text : noted(ingredient, QStringLiteral("FIATI"), stored);
}

// A price read below zero, for example "-3", is listed apart and replaced by the empty text. An
// empty price reads as no number, counts as 0 through value_or, and is kept.
QString ReferenceNumberReader::problemPrice(const QString &ingredient, const QString &stored)
{
    const QString text = price(ingredient, stored);
    if (readNumberText(text).value_or(0.0) >= 0.0)
        return text;
    m_negativePrices.append(QStringLiteral("%1 - FIATI: \"%2\"").arg(ingredient.trimmed(), stored.trimmed()));
    return emptyNumberText();
}

void ReferenceNumberReader::noteNoPrice(const QString &ingredient)
{
    m_noPrices.append(ingredient.trimmed());
}

// The decimals come from the definitions loaded into ABMDESC for the trimmed column name; a
// nutrient they do not list gets 4.
QString ReferenceNumberReader::content(const QString &ingredient, const QString &column, const QString &stored)
{
    return content(ingredient, column, stored, nutrientDecimals(column.trimmed()));
}

QString ReferenceNumberReader::content(const QString &ingredient, const QString &column, const QString &stored,
                                       int decimals)
{
    const std::optional<QString> text = tableContentText(stored, decimals);
    return text ? *text : noted(ingredient, column, stored);
}

// The caller's typed converter decides how the stored text becomes a number; a cell it rejects is
// noted like any other.
QString ReferenceNumberReader::number(const QString &row, const QString &column, const QString &stored,
                                      const std::function<QString(const QString &, bool *)> &typed)
{
    const std::optional<QString> text = tableNumberText(stored, typed);
    return text ? *text : noted(row, column, stored);
}

// Joins up to three paragraphs, separated by a blank line: unreadable cells, negative prices,
// missing prices, in that order. The answer is empty when all three lists are empty.
QString ReferenceNumberReader::faultText() const
{
    QStringList parts;
    if (!m_faults.isEmpty())
        parts.append(noNumberCellsText(
            QStringLiteral("%1 tablosunda sayı olmayan değerler var; bunlar değersiz (boş) alındı:").arg(m_table),
            m_faults));
    if (!m_negativePrices.isEmpty())
        parts.append(noNumberCellsText(
            QStringLiteral("%1 tablosunda negatif fiyatlar var; fiyat negatif olamaz, bunlar alınmadı:").arg(m_table),
            m_negativePrices));
    if (!m_noPrices.isEmpty())
        parts.append(noNumberCellsText(
            QStringLiteral("Fiyatı olmayan yem maddeleri (fiyat verilene kadar çözüme katılmazlar):"), m_noPrices));
    return parts.join(QStringLiteral("\n\n"));
}

// The lists are cleared only after the warning is shown, so a second call with nothing new noted
// shows nothing.
void ReferenceNumberReader::tell(QWidget *owner)
{
    if (!hasFaults())
        return;
    UYARI(owner, QStringLiteral("Uyarı..."), faultText());
    m_faults.clear();
    m_negativePrices.clear();
    m_noPrices.clear();
}

// The file is looked for in the data root CVERIKOK, with the case of its name ignored.
QString referenceMatrixPath()
{
    return existingPathIgnoringCase(QDir(appGlobals().CVERIKOK).filePath(kReferenceMatrixFile));
}

QString nutrientDefinitionPath()
{
    return existingPathIgnoringCase(QDir(appGlobals().CVERIKOK).filePath(kNutrientDefinitionFile));
}

namespace {

// When the file is missing, `into` is left as it was. When the open reports a status, the table is
// dropped and `into` is reset before the message, so callers never see a half-open table.
bool openReference(const QString &path, const QString &fileName, std::unique_ptr<DBSERVERR> &into, TableUse use)
{
    if (!QFileInfo::exists(path)) {
        showMessage(nullptr, QStringLiteral("Uyarı..."), fileName + QStringLiteral(" dosyası yok..!"),
                    MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Readers share the table; a writer has it alone, waiting for the others as an append does. A
    // table the user protected is opened read-only for a writer too; its save then says it cannot be
    // written.
    into = openTableFor(path, use);
    if (into->status()) {
        const QString error = into->status()->text();
        into.reset();
        MESS2(fileName + QStringLiteral(" veri dosyası açılamadı! : ") + error);
        return false;
    }
    // Other programs mark a record deleted and leave it until a pack: no reader offers it, and no
    // save takes it back.
    into->hideDeletedRecords();
    return true;
}

} // namespace

bool RMDATAFOPEN(TableUse use)
{
    return openReference(referenceMatrixPath(), kReferenceMatrixFile, referenceTables().ORMDBF, use);
}

bool BMDATAFOPEN(TableUse use)
{
    return openReference(nutrientDefinitionPath(), kNutrientDefinitionFile, referenceTables().OBMDESCDBF, use);
}

// Empty when the file's attributes cannot be read or the file is writable. The read-only attribute
// is checked before access(), and access()'s errno picks the cause: a read-only medium, no
// permission for this user, or the general write failure text.
QString referenceReadOnlyCause(const QString &path)
{
    const std::optional<quint32> flags = readFileAttributes(path);
    if (!flags)
        return {};
    if (*flags & FA_READONLY)
        return QStringLiteral("dosyanın yazma izni kapalı");
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
        return {};
    switch (errno) {
    case EROFS:
        return QStringLiteral("dosya salt okunur bir ortamda");
    case EACCES:
    case EPERM:
        return QStringLiteral("bu kullanıcının dosyaya yazma izni yok");
    default:
        return QStringLiteral("dosyaya yazılamıyor: ") + writeFailureCause(errno);
    }
}

QString referenceOpenedReadOnlyText(const QString &path, const QString &cause)
{
    return QStringLiteral("%1 dosyası salt okunur açıldı (%2): değişiklikler bu dosyaya kaydedilemez.")
        .arg(QFileInfo(path).fileName(), cause);
}

QString referenceReadOnlySaveText(const QString &path, const QString &cause)
{
    return QStringLiteral("%1 dosyası salt okunur açıldı (%2); dosyaya yazılmadı, sizin değişiklikleriniz "
                          "pencerede duruyor.")
        .arg(QFileInfo(path).fileName(), cause);
}

// The table's label, then the reason its last read failed.
QString referenceUnreadText(const DbfTable &table)
{
    return table.label() + QStringLiteral(" veri dosyası okunamadı! : ") + readFailureText(table);
}

// Closes and releases both tables; either pointer may already be empty.
void closeReferenceTables()
{
    ReferenceTables &r = referenceTables();
    if (r.ORMDBF)
        r.ORMDBF->close();
    r.ORMDBF.reset();
    if (r.OBMDESCDBF)
        r.OBMDESCDBF->close();
    r.OBMDESCDBF.reset();
}

// The built-in reference matrix layout: KOD (numeric, width 5), YM_ADI, FIATI and GRUBU, then the
// 52 listed nutrients in order, each a character field of width 11.
DbfStructure HKM_STRCREATE()
{
    static const char *const nutrients[] = {
        "KM", "HP", "SHP", "BY-P", "HY", "HS", "HK", "ME_KA", "ME_BB", "NB", "TSBM", "NEL", "KALSIYUM",
        "TFOSFOR", "FFOSFOR", "SODYUM", "POTASYUM", "KLOR", "DEMIR", "MAGNEZYUM", "MANGANEZ", "SULFUR",
        "BAKIR", "SELENYUM", "CINKO", "FOLIKASIT", "PANTASIT", "LINASIT", "BIYOTIN", "KOLIN", "NIASIN",
        "VITB6", "VITB12", "VITE", "ARGININ", "RFLAVIN", "THIAMIN", "GLISIN", "SERIN", "HISTIDIN",
        "ISOLOSIN", "LOSIN", "LIZIN", "METIONIN", "SISTIN", "MET+SIST", "FALANIN", "TYROZIN", "FENATYRO",
        "TRIONIN", "TRIPTOFAN", "VALIN",
    };
    DbfStructure fields = {
        {QStringLiteral("KOD"), u'N', 5, 0},
        {QStringLiteral("YM_ADI"), u'C', 25, 0},
        {QStringLiteral("FIATI"), u'C', 11, 0},
        {QStringLiteral("GRUBU"), u'C', 11, 0},
    };
    for (const char *name : nutrients)
        fields.append({QString::fromLatin1(name), u'C', 11, 0});
    return fields;
}

DbfStructure nutrientDefinitionStructure()
{
    return {
        {QStringLiteral("NUM"), u'N', 3, 0},     {QStringLiteral("NAME"), u'C', 30, 0},
        {QStringLiteral("ABRRE"), u'C', 15, 0},  {QStringLiteral("UNIT"), u'C', 11, 0},
        {QStringLiteral("DECIM"), u'N', 3, 0},
    };
}

// Each abbreviation is trimmed. Empty names, and names already present (the four fixed fields
// included), are skipped, so ["HP ", "", "KOD", "HP"] adds a single HP column. Order follows the
// definitions.
DbfStructure referenceLayoutFromAbbreviations(const QStringList &abbreviations)
{
    DbfStructure fields = {
        {QStringLiteral("KOD"), u'N', 3, 0},
        {QStringLiteral("YM_ADI"), u'C', 25, 0},
        {QStringLiteral("FIATI"), u'C', 11, 0},
        {QStringLiteral("GRUBU"), u'C', 11, 0},
    };
    for (const QString &stored : abbreviations) {
        const QString name = stored.trimmed();
        const bool taken = std::any_of(fields.cbegin(), fields.cend(),
                                       [&](const DbfField &f) { return f.name == name; });
        if (!name.isEmpty() && !taken)
            fields.append({name, u'C', 11, 0});
    }
    return fields;
}

// Answers an empty structure when the definitions table cannot be opened or read; the table is
// closed and released in both cases.
DbfStructure referenceLayoutFromDefinitions()
{
    if (!BMDATAFOPEN())
        return {};
    ReferenceTables &r = referenceTables();
    DBSERVERR &t = *r.OBMDESCDBF;
    QStringList abbreviations;
    const bool read = t.forEachRecord([&] {
        abbreviations.append(t.fieldGet(QStringLiteral("ABRRE")).toString());
        return true;
    });
    if (!read)
        MESS2(referenceUnreadText(t));
    t.close();
    r.OBMDESCDBF.reset();
    return read ? referenceLayoutFromAbbreviations(abbreviations) : DbfStructure();
}

// The target name is taken only by a finished table: header, records and commit go into a
// temporary file, which is synced and, when rightsOf is 0 or more, given rights copied from
// rightsOf. `why` receives the reason for any failure.
bool createTableWhole(const QString &path, const DbfStructure &fields, const std::function<bool(DbfTable &)> &fill,
                      QString *why, int rightsOf)
{
    auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const ReplacementTarget place = replacementTarget(QFileInfo(path).absoluteFilePath());
    if (!place.ok())
        return fail(place.refusal.isEmpty() ? writeFailureText(path, place.error) : place.refusal);
    const QString made = place.path;
    OwnTempFile part = OwnTempFile::create(made, OwnTempFile::Hold::Shared, 0666);
    if (!part.isOpen())
        return fail(writeFailureText(made, part.errorNumber()));
    // The header is followed by the 0x1A end-of-file byte, so the table is empty but complete
    // before `fill` runs.
    if (!part.write(DbfHeader::forStructure(fields).bytes() + '\x1A'))
        return fail(writeFailureText(made, part.errorNumber()));
    {
        // The table is closed at the end of this scope, before fsync and rename work on the
        // temporary's descriptor.
        DbfTable table(part.path(), true, false);
        table.setLabel(QFileInfo(path).fileName());
        const bool filled = !table.status() && fill(table) && table.commit();
        if (!filled)
            return fail(table.status() ? table.status()->text() : osError(EIO));
        table.close();
    }
    // Syncing before the rename keeps the name from pointing at data that is not yet on disk.
    if (::fsync(part.fd()) != 0)
        return fail(writeFailureText(made, errno));
    QString narrowed;
    if (rightsOf >= 0) {
        // The file now under the temporary's name: the table's commit may have put a new one there.
        const int fd = ::open(part.nativePath().constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return fail(writeFailureText(made, errno));
        const CopiedRights rights = copyFileRights(rightsOf, QFile::encodeName(made), fd, part.nativePath());
        ::close(fd);
        if (rights.refusal != CopiedRights::Refusal::None)
            return fail(QFileInfo(path).fileName() + QStringLiteral(": ") + rights.why);
        narrowed = rights.narrowed;
    }
    const auto told = [&] {
        tellRightsChanged(QFileInfo(path).fileName(), narrowed);
        return true;
    };
    // The whole table takes the name, which it never takes from a table made meanwhile (another
    // instance of the program creating the same table): that one stands.
    const QByteArray from = part.nativePath();
    const QByteArray to = QFile::encodeName(made);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        const int err = errno;
        // Another table got the name first: the temporary is removed and the call still succeeds,
        // with no rights message, since this table was not placed.
        if (err == EEXIST) {
            part.remove();
            return true;
        }
        // A file system without the no-replace rename: the name was free a moment ago.
        if (err != EINVAL && err != ENOSYS)
            return fail(writeFailureText(made, err));
        if (QFileInfo::exists(made)) {
            part.remove();
            return true;
        }
        // Falls back to a plain rename over the name once a fresh check finds it still free.
        if (!part.renameOver(made))
            return fail(part.errorString());
        return told();
    }
    ::close(part.release());
    if (!syncFolder(QFileInfo(made).absolutePath()))
        return fail(writeFailureText(made, errno));
    return told();
}

// The new matrix gets one record, whose KOD is its record number, 1. rightsOf is left at its
// default.
bool RMAT_CREATE(QWidget *owner)
{
    const QString path = QDir(appGlobals().CVERIKOK).filePath(kReferenceMatrixFile);
    QString why;
    const bool made = createTableWhole(path, HKM_STRCREATE(), [](DbfTable &table) {
        return table.append() && table.fieldPut(QStringLiteral("KOD"), double(table.recNo()));
    }, &why);
    if (!made) {
        ERRMESS(owner, QString(), QStringLiteral("Referans matris dosyası (MATNRC6.DBF) oluşturulamadı! : ") + why);
        return false;
    }
    return true;
}

// Only records with a non-empty abbreviation are kept, and ABMDESC is replaced only after the
// whole table was read, so a failed read leaves the earlier decimals in place.
bool GETBMDESC()
{
    if (!BMDATAFOPEN())
        return false;
    ReferenceTables &r = referenceTables();
    DBSERVERR &t = *r.OBMDESCDBF;
    QList<NutrientDecimals> decimals;
    const bool read = t.forEachRecord([&] {
        const QString abbreviation = t.fieldGet(QStringLiteral("ABRRE")).toString().trimmed();
        if (!abbreviation.isEmpty())
            decimals.append({t.fieldGet(QStringLiteral("NUM")).toInt(), abbreviation,
                             definitionDecimals(t.fieldGet(QStringLiteral("DECIM")))});
        return true;
    });
    if (read)
        r.ABMDESC = decimals;
    else
        MESS2(referenceUnreadText(t));
    t.close();
    r.OBMDESCDBF.reset();
    return read;
}

void loadNutrientDecimals()
{
    if (QFileInfo::exists(nutrientDefinitionPath()))
        (void)GETBMDESC(); // a failure is told and keeps the decimals the editors use
}

// Exact, case-sensitive match on the abbreviation; the first entry wins when one is listed twice,
// and 4 is the answer when none matches.
int nutrientDecimals(const QString &abbreviation)
{
    for (const NutrientDecimals &d : referenceTables().ABMDESC) {
        if (d.abbreviation == abbreviation)
            return d.decimals;
    }
    return 4;
}

// A number cell is used as it is. A text such as " 2" is trimmed and parsed to 2, and an
// unreadable text such as "x" gives 4.
int definitionDecimals(const QVariant &cell)
{
    if (isNumberValue(cell))
        return cell.toInt();
    bool ok = false;
    const int stated = cell.toString().trimmed().toInt(&ok);
    return ok ? stated : 4;
}

} // namespace vexo
