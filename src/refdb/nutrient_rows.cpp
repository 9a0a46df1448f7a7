/*
 * Keeps the nutrient-definition editor's rows in an array server and carries out adding,
 * inserting, deleting, moving and saving them, with flags recording what the save must do:
 * BMCHANGE (definitions to write), ALAN3DEG (matrix columns to rebuild) and LBOSKAY (blank rows to
 * drop). loadDefinitions reads the table whole, tags each row with its origin and returns the
 * table's content digest. Each save first checks through unchangedStructure that the live table
 * still has that digest, then writeRows builds a whole new table in a temporary file, which either
 * replaces the live table (BMKAYDI) or goes, with a rebuilt matrix, to
 * rebuildReferenceMatrixFromDefinitions (KAYDET). Field 1 of a row holds its 1-based position, set
 * by appendRow, renumberFrom and the insert and move code.
 */
#include "refdb/nutrient_rows.h"

#include "platform/atomic_file.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "problem/file_ops.h"
#include "platform/message_sink.h"
#include "problem/dbserverr.h"
#include "problem/messages.h"
#include "problem/number_text.h"
#include "problem/reference_tables.h"
#include "refdb/read_failures.h"
#include "refdb/row_origin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexo {

namespace {

const QString kWarning = QStringLiteral("Uyarı...");
// 1-based field positions in the server; field 1 is the row number.
constexpr int kName = 2, kAbbreviation = 3, kUnit = 4, kDecimals = 5;

// Blank or whitespace-only text becomes width spaces, so padded("  ", 25) gives 25 spaces; other
// text is returned as it is, untrimmed.
QString padded(const QString &text, int width)
{
    return text.trimmed().isEmpty() ? QString(width, u' ') : text;
}

// The header of the live definitions table counting no record, its writer's descriptors kept (the
// fields' places and flags some writers store, a FoxPro table's version and backlink, Visual FoxPro's
// hidden NULL marks, which the rows' origins carry); the program's
// own header for the structure where the live one cannot be read or no longer has that structure.
QByteArray emptyHeaderLike(const QString &live, const DbfStructure &structure)
{
    QFile file(live);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray head = file.read(DbfHeader::kMaxHeader);
        const std::optional<DbfHeader> h = DbfHeader::parse(head, file.size(), nullptr);
        // The live header is reused only when it parses, its user fields equal the structure being
        // written and enough bytes were read to cover its full length.
        if (h && h->userFields() == structure && head.size() >= h->headerLength) {
            head.truncate(h->headerLength);
            // Bytes 4 to 7 of a DBF header hold the record count; zeroing them makes the copy
            // describe an empty table for the rows appended after it.
            head.replace(4, 4, QByteArray(4, '\0'));
            return head;
        }
    }
    return DbfHeader::forStructure(structure).bytes();
}

} // namespace

NutrientDefinitionRows::NutrientDefinitionRows(std::shared_ptr<BARRAYSERVER> server, QWidget *owner,
                                               QByteArray readDigest)
    : m_server(std::move(server)), m_owner(owner), m_digest(std::move(readDigest))
{
    // When no digest is given and the table exists, its digest now is taken; when the file is
    // missing it stays empty and unchangedStructure then skips the change check.
    if (m_digest.isEmpty() && QFileInfo::exists(nutrientDefinitionPath()))
        m_digest = DbfTable(nutrientDefinitionPath(), true, true).contentDigest();
}

ServerFields NutrientDefinitionRows::definitionFields()
{
    ServerFields out;
    for (const DbfField &f : nutrientDefinitionStructure())
        out.append({f.name, f.type, f.width, f.decimals});
    return out;
}

std::shared_ptr<BARRAYSERVER> NutrientDefinitionRows::loadDefinitions(QByteArray *digest)
{
    DbfTable::setDeleted(true);
    // A missing table is created first; failure to create or open returns null.
    if (!QFileInfo::exists(nutrientDefinitionPath()) && !CREATEDATAFILE())
        return nullptr;
    if (!BMDATAFOPEN())
        return nullptr;
    ReferenceTables &r = referenceTables();
    DBSERVERR &t = *r.OBMDESCDBF;
    ServerRows rows;
    QList<RowOrigin> origins;
    const ServerFields fields = definitionFields();
    // The digest is taken before the records are read, and handed out only when the whole read
    // succeeds.
    const QByteArray read = t.contentDigest();
    // A table read in part is never shown, nor saved, as the whole (its digest read included).
    const bool whole = t.forEachRecord([&] {
        ServerRow row;
        for (int i = 1; i <= t.fCount(); ++i)
            row.append(t.fieldGet(i));
        // The origin keeps the record's values as the server shows them, taken before the decimals
        // cell is replaced below.
        RowOrigin origin = recordOrigin(t);
        for (qsizetype i = 0; i < fields.size() && i < row.size(); ++i)
            origin.shown.append(BARRAYSERVER::convert(fields.at(i), row.at(i)));
        // A blank decimals cell is shown, and saved, as the decimals the program gives the nutrient.
        if (row.size() >= kDecimals)
            row[kDecimals - 1] = definitionDecimals(row.at(kDecimals - 1));
        rows.append(row);
        origins.append(std::move(origin));
        return true;
    });
    if (!whole)
        tellUnreadTable(nullptr, t);
    // The table is closed and its shared slot released on both paths, before a failed read returns
    // null.
    t.close();
    r.OBMDESCDBF.reset();
    if (!whole)
        return nullptr;
    if (digest)
        *digest = read;
    auto server = std::make_shared<BARRAYSERVER>(fields, rows);
    // Each row's tag carries its origin; insert and move copy tags along with the rows' values.
    tagRowsWithOrigins(*server, std::move(origins));
    server->GOTOP();
    return server;
}

void NutrientDefinitionRows::info(const QString &caption, const QString &text) const
{
    showMessage(m_owner, caption, text, MB_OK | MB_ICONINFORMATION);
}

void NutrientDefinitionRows::refuseReadOnly(const QString &path, const QString &cause) const
{
    ERRMESS(m_owner, QString(), referenceReadOnlySaveText(path, cause));
}

QString NutrientDefinitionRows::abbreviationAt(int row) const
{
    return m_server->textAt(row, kAbbreviation).trimmed();
}

// A new row gets its position in field 1, so with 7 rows the appended row's number becomes 8.
bool NutrientDefinitionRows::appendRow()
{
    for (int i = 0; i < 3; ++i) {
        if (m_server->APPEND()) {
            m_server->FIELDPUT(1, double(m_server->RECNO()));
            return true;
        }
    }
    return false;
}

void NutrientDefinitionRows::renumberFrom(int row)
{
    for (int r = row; r <= m_server->LASTREC(); ++r) {
        m_server->GOTO(r);
        m_server->FIELDPUT(1, double(r));
    }
}

bool NutrientDefinitionRows::PBEKLE()
{
    // A successful add sets LBOSKAY, so the row is removed again at closing or saving if it is
    // still blank then.
    const bool added = BMEKLE();
    if (added)
        LBOSKAY = true;
    return added;
}

bool NutrientDefinitionRows::BMEKLE()
{
    if (!usable())
        return false;
    // No row is added while any row has a blank abbreviation; the cursor goes to the first such
    // row before the message.
    for (int r = 1; r <= m_server->LASTREC(); ++r) {
        if (abbreviationAt(r).isEmpty()) {
            m_server->GOTO(r);
            info(kWarning, kAddFailed);
            return false;
        }
    }
    if (!appendRow()) {
        info(kWarning, kAddFailed);
        return false;
    }
    return true;
}

// Inserts a blank row at the cursor. Returns false only for an unusable or empty server; a refused
// append is reported and still returns true, so callers compare row counts to tell the cases
// apart.
bool NutrientDefinitionRows::INSBLNKREC()
{
    if (!usable() || m_server->LASTREC() == 0)
        return false;
    // At eof the insert position is clamped to the last row.
    const int n = std::min(m_server->RECNO(), m_server->LASTREC());
    LBOSKAY = true;
    // One row is added at the end first; only then do the rows from n on move down by one, so a
    // refused append leaves every row where it was.
    if (!appendRow()) {
        m_server->GOTO(n);
        info(kWarning, kInsertFailed);
        return true;
    }
    // Working upwards from the bottom, each row takes the one above it: with 5 rows and n = 2, row
    // 6 is appended, then rows 6, 5, 4 and 3 take rows 5, 4, 3 and 2, leaving row 2 to be blanked.
    for (int r = m_server->LASTREC(); r > n; --r) {
        for (int f = kName; f <= kDecimals; ++f) {
            const QVariant above = m_server->valueAt(r - 1, f);
            m_server->GOTO(r);
            m_server->FIELDPUT(f, above);
        }
        m_server->FIELDPUT(1, double(r));
        m_server->setRowTag(r, m_server->rowTag(r - 1)); // the row's origin moves with it
    }
    m_server->GOTO(n);
    // Every field from the name on is blanked and the row's origin cleared, so the saved table
    // treats it as a new record.
    for (const ServerField &f : m_server->fields().mid(kName - 1))
        m_server->FIELDPUT(f.name, BARRAYSERVER::blankValue(f));
    m_server->FIELDPUT(1, double(n));
    m_server->setRowTag(n, QVariant());
    return true;
}

bool NutrientDefinitionRows::BMDELETE()
{
    if (!usable() || m_server->LASTREC() == 0 || m_server->eof())
        return false;
    if (showMessage(m_owner, kWarning, kDeleteQuestion, MB_YESNO | MB_ICONQUESTION) != MessageAnswer::Yes)
        return false;
    // The second question is asked only for a row with an abbreviation, since only then does a
    // matrix column go too; the abbreviation is captured before DODELETE removes the row.
    const bool defined = !abbreviationAt(m_server->RECNO()).isEmpty();
    if (defined
        && showMessage(m_owner, kWarning, kDeleteColumnQuestion, MB_YESNO | MB_ICONQUESTION) != MessageAnswer::Yes)
        return false;
    const int n = m_server->RECNO();
    const QString abbreviation = abbreviationAt(n);
    if (!DODELETE())
        return false;
    // Only a defined row sets both save flags and is remembered for the rebuild; deleting a blank
    // row changes neither.
    if (defined) {
        BMCHANGE = true;
        ALAN3DEG = true;
        m_deletedColumns.append(abbreviation);
    }
    // After deleting the last row the cursor moves to the new last row; otherwise the rows from n
    // on are renumbered and the cursor stays at n.
    if (n > m_server->LASTREC()) {
        m_server->GOTO(m_server->LASTREC());
    } else {
        renumberFrom(n);
        m_server->GOTO(n);
    }
    return true;
}

bool NutrientDefinitionRows::DODELETE()
{
    if (!usable() || m_server->eof())
        return false;
    // Delete followed by pack removes the row physically, so later rows move up by one.
    return m_server->DELETE() && m_server->PACK();
}

// Compares trimmed abbreviations over all rows; on a match the cursor stays on that row, on a miss
// it goes past the last row.
bool NutrientDefinitionRows::ALANSEEK(const QString &abbreviation)
{
    const QString wanted = abbreviation.trimmed();
    for (int r = 1; r <= m_server->LASTREC(); ++r) {
        if (abbreviationAt(r) == wanted) {
            m_server->GOTO(r);
            return true;
        }
    }
    m_server->GOTO(m_server->LASTREC() + 1);
    return false;
}

void NutrientDefinitionRows::BMSSEC()
{
    if (!usable() || m_server->eof())
        return;
    const QString c = abbreviationAt(m_server->RECNO());
    // AGIRLIK and KM cannot be marked for moving.
    if (c == QStringLiteral("AGIRLIK") || c == QStringLiteral("KM")) {
        info(kWarning, c + kReservedSuffix);
        return;
    }
    NSECKAY = m_server->RECNO();
    kaydirEnabled = true;
}

// Moves the marked row NSECKAY to the cursor row t: a blank row is inserted at t, the marked row's
// fields and tag are copied into it and the original is deleted. With NSECKAY = 5 and t = 2 the
// insert shifts the marked row to 6, which is copied to 2 and deleted; with NSECKAY = 2 and t = 5
// the copy lands at 5, row 2 goes, and the cursor ends at 4.
void NutrientDefinitionRows::BMSKAYDIR()
{
    if (!usable() || NSECKAY < 1 || NSECKAY > m_server->LASTREC())
        return;
    const int t = m_server->RECNO();
    // Choosing the marked row itself only cancels the move.
    if (t == NSECKAY) {
        kaydirEnabled = false;
        return;
    }
    const int rowsBefore = m_server->LASTREC();
    if (!INSBLNKREC() || m_server->LASTREC() == rowsBefore)
        return; // the insert was refused and said so
    if (t < NSECKAY)
        ++NSECKAY;
    for (int f = kName; f <= kDecimals; ++f) {
        const QVariant v = m_server->valueAt(NSECKAY, f);
        m_server->GOTO(t);
        m_server->FIELDPUT(f, v);
    }
    m_server->setRowTag(t, m_server->rowTag(NSECKAY));
    m_server->GOTO(NSECKAY);
    DODELETE();
    renumberFrom(std::min(NSECKAY, m_server->LASTREC()));
    m_server->GOTO(t > NSECKAY ? t - 1 : t);
    kaydirEnabled = false;
    // A completed move marks both the definitions and the matrix's columns for the save.
    BMCHANGE = true;
    ALAN3DEG = true;
}

void NutrientDefinitionRows::BOSKAYSIL()
{
    if (usable()) {
        const int current = m_server->RECNO();
        bool any = false;
        // Every row with a blank abbreviation is deleted and the table packed once; the cursor
        // returns to its old position clamped to what remains, so row 8 becomes row 6 when only 6
        // rows are left. LBOSKAY is cleared even when the server cannot be used.
        for (int r = 1; r <= m_server->LASTREC(); ++r) {
            if (abbreviationAt(r).isEmpty()) {
                m_server->GOTO(r);
                any = m_server->DELETE() || any;
            }
        }
        if (any)
            m_server->PACK();
        m_server->GOTO(std::clamp(current, 1, std::max(1, m_server->LASTREC())));
    }
    LBOSKAY = false;
}

QStringList NutrientDefinitionRows::dialogValues() const
{
    const int n = m_server->RECNO();
    const double decimals = m_server->valueAt(n, kDecimals).toDouble();
    return {padded(m_server->textAt(n, kName), 25), padded(m_server->textAt(n, kAbbreviation), 15),
            padded(m_server->textAt(n, kUnit), 11),
            decimals == 0 ? QString(5, u' ') : QString::number(qRound(decimals)).rightJustified(5, u' ')};
}

bool NutrientDefinitionRows::applyDialog(int row, const NutrientDialogResult &d)
{
    if (d.result != 1)
        return false;
    if (d.LADEG) {
        // A new abbreviation already held by any row is refused, leaving the row unchanged.
        if (ALANSEEK(d.SKISALTMA)) {
            info(kWarning, kAbbreviationTaken);
            return false;
        }
        m_server->GOTO(row);
        m_server->FIELDPUT(kAbbreviation, d.SKISALTMA);
        ALAN3DEG = true;
        // BMCHANGE is set alongside ALAN3DEG here.
        BMCHANGE = true; // the new column's definition must reach the table the rebuild reads
    }
    if (d.LBDEG) {
        m_server->GOTO(row);
        m_server->FIELDPUT(kName, d.SBMADI);
        m_server->FIELDPUT(kUnit, d.SBRIM);
        // The decimals text is trimmed and converted; text that is not a number stores 0.
        m_server->FIELDPUT(kDecimals, d.SDESIM.trimmed().toDouble());
        BMCHANGE = true;
    }
    m_server->GOTO(row);
    return true;
}

// Opens the live table for writing, reads its padding, read-only state, digest and structure, and
// closes and releases it before any message. An empty structure means the save must stop.
DbfStructure NutrientDefinitionRows::unchangedStructure(bool *zeroPadded)
{
    if (!BMDATAFOPEN(TableUse::Write))
        return {};
    ReferenceTables &r = referenceTables();
    *zeroPadded = r.OBMDESCDBF->padsWithZeroBytes();
    const bool readOnly = r.OBMDESCDBF->isReadOnly();
    // A change is detected only when a digest is known, by comparing the table's digest now with
    // the one read or last saved.
    const bool changed = !m_digest.isEmpty() && r.OBMDESCDBF->contentDigest() != m_digest;
    const DbfStructure structure = r.OBMDESCDBF->dbStruct();
    r.OBMDESCDBF->close();
    r.OBMDESCDBF.reset();
    if (readOnly) {
        const QString cause = referenceReadOnlyCause(nutrientDefinitionPath());
        refuseReadOnly(nutrientDefinitionPath(), cause.isEmpty() ? QStringLiteral("dosyaya yazılamıyor") : cause);
        return {};
    }
    if (changed) {
        ERRMESS(m_owner, QString(), referenceChangedText(kNutrientDefinitionFile));
        return {};
    }
    return structure;
}

QString NutrientDefinitionRows::writeRows(const DbfStructure &structure, bool zeroPadded, const QString &target,
                                          OwnTempFile *into)
{
    *into = OwnTempFile::create(target, OwnTempFile::Hold::Shared);
    QString why = into->errorString();
    // The file starts as a header with no records followed by 0x1A, the DBF end-of-file mark; the
    // rows are then appended through DbfTable.
    bool ok = into->isOpen() && into->write(emptyHeaderLike(nutrientDefinitionPath(), structure) + '\x1A');
    // Keeps the temporary's creation error when there is one; otherwise the write's own error text
    // is used.
    if (!ok && why.isEmpty())
        why = kNutrientDefinitionFile + QStringLiteral(": ") + into->errorString(); // the system's text of the write
    if (ok) {
        DbfTable t(into->path(), true, false);
        t.setLabel(kNutrientDefinitionFile); // messages name the user's table, not the temporary
        t.padTextsWithZeroBytes(zeroPadded); // the table stays its writer's
        ok = !t.status();
        // What the user did not change, other programs' columns included, is written as it was read.
        for (int r = 1; ok && r <= m_server->LASTREC(); ++r)
            ok = t.append() && putRow(t, m_server->DATA().at(r - 1), rowOrigin(m_server->rowTag(r)));
        ok = ok && t.commit();
        if (!ok && t.status())
            why = t.status()->text();
    }
    // On success the temporary is kept and its path returned; on failure it is removed and the
    // cause shown.
    if (ok)
        return into->path();
    into->remove();
    if (why.trimmed().isEmpty())
        why = QStringLiteral("%1 yazılamadı").arg(kNutrientDefinitionFile);
    ERRMESS(m_owner, QString(), QStringLiteral("Besin maddesi tanımları yazılamadı! : ") + why);
    return {};
}

// Writes the rows over the definitions table alone, without a matrix rebuild; ALAN3DEG is left as
// it is. On success the digest is retaken from the written table so a later save compares against
// it.
bool NutrientDefinitionRows::BMKAYDI()
{
    bool zeroPadded = false;
    const DbfStructure structure = unchangedStructure(&zeroPadded);
    if (structure.isEmpty())
        return false;
    const QString path = nutrientDefinitionPath();
    // The rows become a whole new table beside the old one, which then replaces it in one rename.
    OwnTempFile built;
    if (writeRows(structure, zeroPadded, path, &built).isEmpty())
        return false;
    FileSpec file(built.path());
    if (!file.copy(path)) {
        QString why = file.status() ? file.status()->text() : QString();
        if (why.trimmed().isEmpty())
            why = QStringLiteral("%1 yazılamadı").arg(kNutrientDefinitionFile);
        ERRMESS(m_owner, QString(), QStringLiteral("Besin maddesi tanımları yazılamadı! : ") + why);
        return false;
    }
    m_digest = DbfTable(path, true, true).contentDigest();
    BMCHANGE = false;
    return true;
}

bool NutrientDefinitionRows::KAYDET(const RebuildFault &fault)
{
    // Without column changes, only a definitions write is needed, and only when BMCHANGE is set;
    // the saved message appears only when something was written.
    if (!ALAN3DEG) {
        const bool wrote = BMCHANGE;
        if (BMCHANGE && !BMKAYDI())
            return false;
        if (wrote)
            info(QStringLiteral("Bilgi..."), kSaved);
        return true;
    }
    // The matrix's columns change: the new definitions are written in Temp_Data and replace the live
    // ones together with the matrix rebuilt to them.
    bool zeroPadded = false;
    const DbfStructure structure = unchangedStructure(&zeroPadded);
    if (structure.isEmpty())
        return false;
    // The rebuild replaces the matrix too.
    if (const QString cause = referenceReadOnlyCause(referenceMatrixPath()); !cause.isEmpty()) {
        refuseReadOnly(referenceMatrixPath(), cause);
        return false;
    }
    if (const QString why = rebuildFolderFailure(); !why.isEmpty()) {
        ERRMESS(m_owner, QString(), kRebuildCreateFailed + QStringLiteral(" : ") + why);
        return false;
    }
    // Taken before BMCHANGE is cleared below, so the saved message reflects whether definitions
    // were written.
    const bool wrote = BMCHANGE;
    OwnTempFile built;
    const QString newDefinitions =
        writeRows(structure, zeroPadded, QDir(rebuildFolder()).filePath(kNutrientDefinitionFile), &built);
    if (newDefinitions.isEmpty())
        return false;
    // The new definitions go to the rebuild together with the columns whose deletion was
    // confirmed; on failure every flag and the deleted-column list stay set for another try.
    if (!rebuildReferenceMatrixFromDefinitions(m_owner, fault, {}, m_deletedColumns, newDefinitions))
        return false;
    built.remove();
    m_digest = DbfTable(nutrientDefinitionPath(), true, true).contentDigest();
    BMCHANGE = false;
    ALAN3DEG = false;
    m_deletedColumns.clear();
    if (wrote)
        info(QStringLiteral("Bilgi..."), kSaved);
    return true;
}

bool NutrientDefinitionRows::SONKONT(const RebuildFault &fault)
{
    // Blank rows go first, so an editor where rows were only added and left blank closes without a
    // question.
    if (LBOSKAY)
        BOSKAYSIL();
    if (!BMCHANGE)
        return true;
    switch (askSaveBeforeClosing(m_owner, kWarning, kSaveQuestion)) {
    case MessageAnswer::Yes:
        return KAYDET(fault);
    case MessageAnswer::No:
        return true;
    default:
        return false; // the editor stays open with its changes
    }
}

bool NutrientDefinitionRows::PBKAYDET(const RebuildFault &fault)
{
    if (LBOSKAY)
        BOSKAYSIL();
    return KAYDET(fault);
}

} // namespace vexo
