#include "refdb/matrix_rebuild.h"

#include "platform/atomic_file.h"
#include "platform/dbf_cell_text.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/own_temp_files.h"
#include "platform/message_sink.h"
#include "platform/posix_io.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/file_ops.h"
#include "problem/messages.h"
#include "problem/number_text.h"
#include "problem/reference_tables.h"
#include "refdb/file_pair_replace.h"
#include "refdb/read_failures.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

#include <cstdio>
#include <unistd.h>

namespace vexo {

namespace {

const QString kCaption = QStringLiteral("Bilgi...");

bool injected(const RebuildFault &fault, RebuildStep step)
{
    return fault && fault(step);
}

// A kept value survived when its text (blanks at the end are padding) or its number is the same; a
// number that moved between a numeric and a text field is compared as the number it is, and no value
// stays no value (between numeric fields a cell that held no number is no value).
bool sameValue(const DbfField &from, const QVariant &before, const DbfField &to, const QVariant &after)
{
    auto cut = [](QString s) {
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    };
    const QString a = cut(dbf::valueText(from, before));
    const QString b = cut(dbf::valueText(to, after));
    if (!isNumericField(from) && !isNumericField(to))
        return a == b;
    if (a.trimmed() == b.trimmed())
        return true;
    bool readA = false;
    bool readB = false;
    const std::optional<double> x = readNumberText(a, &readA);
    const std::optional<double> y = readNumberText(b, &readB);
    if (!(readA && readB) && !(isNumericField(from) && isNumericField(to)))
        return false;
    return x.has_value() == y.has_value() && (!x || std::abs(*x - *y) <= 1e-9 * std::max(1.0, std::abs(*x)));
}

// Why the rebuilt table is not the old one carried over (empty when it is): a row of the old table
// that did not arrive in the new one, or a column the new table keeps that does not hold the old
// values in the old order; a table that could not be read whole is told with its file and cause.
QString carriedOverFault(const QString &oldPath, const QString &newPath)
{
    DbfTable before(oldPath, true, true);
    DbfTable after(newPath, true, true);
    before.setLabel(kReferenceMatrixFile); // not the temporaries' names
    before.hideDeletedRecords();          // as the rebuild read it
    after.setLabel(QFileInfo(newMatrixPath()).fileName());
    for (const DbfTable *t : {&before, &after}) {
        if (!t->isOpen())
            return referenceUnreadText(*t);
    }
    QList<QPair<int, int>> kept; // positions in the old and the new table
    const DbfStructure fields = after.dbStruct();
    const DbfStructure oldFields = before.dbStruct();
    for (int i = 0; i < fields.size(); ++i) {
        const int from = before.fieldPos(fields[i].name);
        if (from > 0)
            kept.append({from, i + 1});
    }
    bool same = true;
    bool first = true;
    const auto nextNew = [&] {
        const bool moved = first ? after.goTop() : after.skip();
        first = false;
        return moved;
    };
    const bool read = before.forEachRecord([&] {
        if (!nextNew() || after.eof()) {
            same = false;
            return false;
        }
        for (const auto &[from, to] : std::as_const(kept)) {
            if (!sameValue(oldFields[from - 1], before.fieldGet(from), fields[to - 1], after.fieldGet(to))) {
                same = false;
                return false;
            }
        }
        return true;
    });
    if (!read)
        return referenceUnreadText(before);
    // The new table ends where the old one did.
    same = same && nextNew() && after.eof();
    if (after.readError())
        return referenceUnreadText(after);
    return same ? QString() : kRebuildAppendFailed;
}

} // namespace

DbfStructure withWideCode(DbfStructure layout)
{
    if (!layout.isEmpty() && layout[0].name == QStringLiteral("KOD"))
        layout[0].width = 5;
    return layout;
}

DbfStructure matrixLayoutForAbbreviations(const QStringList &abbreviations)
{
    return withWideCode(referenceLayoutFromAbbreviations(abbreviations));
}

int MASCAN(const DbfStructure &structure, const QString &name)
{
    const QString wanted = name.trimmed();
    return int(std::count_if(structure.cbegin(), structure.cend(),
                             [&](const DbfField &f) { return f.name == wanted; }));
}

DbfStructure layoutFromDefinitions(DbfTable &definitions, QWidget *owner)
{
    QStringList abbreviations;
    const bool read = definitions.isOpen() && definitions.forEachRecord([&] {
        abbreviations.append(definitions.fieldGet(QStringLiteral("ABRRE")).toString());
        return true;
    });
    if (!read) {
        tellUnreadTable(owner, definitions);
        return {};
    }
    return matrixLayoutForAbbreviations(abbreviations);
}

QString rebuildFolder()
{
    return QDir(appGlobals().CVERIKOK).filePath(QStringLiteral("Temp_Data"));
}

QString rebuildFolderFailure()
{
    QString failedFolder;
    const int err = makeFolders(rebuildFolder(), &failedFolder);
    return err == 0 ? QString() : folderFailureText(failedFolder, err);
}

QString newMatrixPath()
{
    return QDir(rebuildFolder()).filePath(QStringLiteral("NEWMAT.DBF"));
}

QString matrixCopyPath()
{
    return QDir(rebuildFolder()).filePath(kReferenceMatrixFile);
}

RebuildOutcome rebuildReferenceMatrix(const DbfStructure &layout, const RebuildFault &fault, RebuildKeep *keep,
                                      const QString &newDefinitions)
{
    if (layout.isEmpty())
        return {};
    const QString live = referenceMatrixPath();
    // The new table and the copy of the live one are the program's own temporaries in Temp_Data,
    // held (shared, so that the tables below can open them) until they go on every way out; what a
    // killed rebuild leaves is swept at the next start.
    OwnTempFile fresh;
    OwnTempFile copy;
    auto failed = [&](const QString &message) {
        fresh.remove();
        copy.remove();
        return RebuildOutcome{false, message};
    };
    // A write that failed names its file and its cause after the message.
    auto writeFailed = [&](const QString &message, const QString &file, int err) {
        return failed(message + QStringLiteral(" : ") + file + QStringLiteral(": ") + writeFailureCause(err));
    };

    if (const QString why = rebuildFolderFailure(); !why.isEmpty())
        return {false, kRebuildCreateFailed + QStringLiteral(" : ") + why};
    if (injected(fault, RebuildStep::Create) || !dbf::structureProblem(layout).isEmpty())
        return failed(kRebuildCreateFailed);
    fresh = OwnTempFile::create(newMatrixPath(), OwnTempFile::Hold::Shared);
    if (!fresh.isOpen())
        return writeFailed(kRebuildCreateFailed, QFileInfo(newMatrixPath()).fileName(), fresh.errorNumber());
    if (!fresh.write(DbfHeader::forStructure(layout).bytes() + '\x1A'))
        return writeFailed(kRebuildCreateFailed, QFileInfo(newMatrixPath()).fileName(), fresh.errorNumber());

    QByteArray liveBytes;
    if (injected(fault, RebuildStep::Copy))
        return failed(kRebuildCopyFailed);
    if (!readWholeFile(live, &liveBytes))
        return failed(kRebuildCopyFailed + QStringLiteral(" : ") + unreadFileText(live, errno));
    copy = OwnTempFile::create(matrixCopyPath(), OwnTempFile::Hold::Shared);
    if (!copy.isOpen())
        return writeFailed(kRebuildCopyFailed, QFileInfo(matrixCopyPath()).fileName(), copy.errorNumber());
    if (!copy.write(liveBytes))
        return writeFailed(kRebuildCopyFailed, QFileInfo(matrixCopyPath()).fileName(), copy.errorNumber());

    {
        // A table that does not open says why after the message.
        const auto openFailed = [&](const QString &message, const DbfTable &table) {
            return failed(table.status() ? message + QStringLiteral(" : ") + table.status()->text() : message);
        };
        DbfTable target(fresh.path(), true, false);
        if (target.status() || injected(fault, RebuildStep::OpenNew))
            return openFailed(kRebuildOpenNewFailed, target);
        DbfTable source(copy.path(), true, true);
        if (source.status() || injected(fault, RebuildStep::OpenCopy))
            return openFailed(kRebuildOpenCopyFailed, source);
        target.setLabel(QFileInfo(newMatrixPath()).fileName()); // not the temporaries' names
        source.setLabel(kReferenceMatrixFile);
        // Records another program marked deleted stay behind, as a pack leaves them.
        source.hideDeletedRecords();
        const bool appended = !injected(fault, RebuildStep::Append) && target.appendDb(source) && target.commit();
        // A failed read of the copy is held by the target too, which took a part of it.
        const std::optional<DbfError> &why = target.writeError() ? target.writeError() : target.readError();
        const QString cause = !appended && why ? QStringLiteral(" : ") + why->text() : QString();
        target.close();
        source.close();
        if (!appended)
            return failed(kRebuildAppendFailed + cause);
    }
    if (injected(fault, RebuildStep::Check))
        return failed(kRebuildAppendFailed);
    if (const QString why = carriedOverFault(copy.path(), fresh.path()); !why.isEmpty())
        return failed(why == kRebuildAppendFailed ? why : kRebuildAppendFailed + QStringLiteral(" : ") + why);

    // The live matrix must still be the one copied, and nobody may hold it.
    {
        DbfTable now(live, false, true);
        if (now.status()) {
            const DbfErrorCode code = now.status()->code;
            return failed(code == DbfErrorCode::Locked || code == DbfErrorCode::Exclusive
                              ? kRebuildLiveHeld
                              : kRebuildReplaceFailed + QStringLiteral(" : ") + now.status()->text());
        }
        QByteArray again;
        if (!readWholeFile(live, &again))
            return failed(kRebuildReplaceFailed + QStringLiteral(" : ") + unreadFileText(live, errno));
        if (again != liveBytes)
            return failed(referenceChangedText(kReferenceMatrixFile));
    }
    if (keep) {
        QString why;
        const QString kept = copy.path();
        keep->folder = keepTablesBeforeRebuild(kept, keep->definitions, &why);
        if (keep->folder.isEmpty())
            return failed(kRebuildKeepFailed + why);
        ::close(copy.release()); // moved into the kept folder
    }
    // The matrix, with the definitions it was built from, replaces the live ones both or neither;
    // a kill in between is completed or undone at the next start.
    QStringList sources = {fresh.path()};
    QStringList targets = {live};
    if (!newDefinitions.isEmpty()) {
        sources.append(newDefinitions);
        targets.append(nutrientDefinitionPath());
    }
    PairReplaceResult replaced;
    if (!injected(fault, RebuildStep::Replace))
        replaced = replaceFilePair(sources, targets);
    if (injected(fault, RebuildStep::Replace) || !replaced.ok()) {
        if (keep) {
            QDir(keep->folder).removeRecursively(); // the live matrix stays as it was
            keep->folder.clear();
        }
        // The file whose replacement failed is named before its cause.
        const QString file = replaced.file >= 0 && replaced.file < targets.size()
                                 ? QFileInfo(targets.at(replaced.file)).fileName() + QStringLiteral(": ")
                                 : QString();
        return failed(replaced.reason.isEmpty() ? kRebuildReplaceFailed
                                                : kRebuildReplaceFailed + QStringLiteral(" : ") + file + replaced.reason);
    }
    fresh.remove();
    copy.remove();
    return {true, kRebuildDone};
}

std::optional<RebuildLoss> rebuildLoss(const DbfStructure &layout, QString *why)
{
    RebuildLoss loss;
    DbfTable live(referenceMatrixPath(), true, true);
    live.hideDeletedRecords(); // the values the rebuild carries over
    // The rebuild itself tells why it cannot open the matrix; a matrix that could not be read is told
    // here, since nobody knows then what its columns hold.
    if (!live.isOpen() && !live.readError())
        return loss;
    const DbfStructure fields = live.dbStruct();
    auto holds = [](const DbfStructure &in, const QString &name) {
        return std::any_of(in.cbegin() + std::min<qsizetype>(kReferenceFixedFields, in.size()), in.cend(),
                           [&](const DbfField &f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    QList<int> gone; // the nutrient columns the layout lacks
    for (int i = kReferenceFixedFields + 1; i <= fields.size(); ++i) {
        if (!holds(layout, fields.at(i - 1).name))
            gone.append(i);
    }
    QList<int> values(gone.size(), 0);
    const bool read = live.isOpen() && (gone.isEmpty() || live.forEachRecord([&] {
        for (qsizetype k = 0; k < gone.size(); ++k) {
            if (!fieldText(live, gone.at(k)).trimmed().isEmpty())
                ++values[k];
        }
        return true;
    }));
    if (!read) {
        *why = referenceUnreadText(live);
        return std::nullopt;
    }
    for (qsizetype k = 0; k < gone.size(); ++k) {
        if (values.at(k) > 0)
            loss.dropped.append({fields.at(gone.at(k) - 1).name, values.at(k)});
    }
    for (qsizetype i = kReferenceFixedFields; i < layout.size(); ++i) {
        if (!holds(fields, layout.at(i).name))
            loss.added.append(layout.at(i).name);
    }
    return loss;
}

QString rebuildLossQuestion(const RebuildLoss &loss)
{
    QStringList lines = {QStringLiteral("Referans Matrisin şu sütunlarının tanımlarda karşılığı yok; "
                                        "yeniden düzenlemede değerleri silinecek:")};
    for (const auto &[column, values] : loss.dropped)
        lines.append(QStringLiteral("    %1: %2 değer").arg(column).arg(values));
    if (!loss.added.isEmpty())
        lines << QStringLiteral("Boş açılacak yeni sütunlar: %1").arg(loss.added.join(QStringLiteral(", ")));
    lines << QString() << QStringLiteral("Devam edilirse önceki tablolar Temp_Data klasöründe saklanır.")
          << QStringLiteral("Devam edilsin mi?");
    return lines.join(u'\n');
}

QString keepTablesBeforeRebuild(const QString &matrixCopy, const QByteArray &definitions, QString *why)
{
    QString folder;
    for (int n = 1; folder.isEmpty(); ++n) {
        const QString candidate = QDir(rebuildFolder()).filePath(QStringLiteral("Onceki_Tablolar_%1").arg(n));
        if (!QFileInfo::exists(candidate))
            folder = candidate;
    }
    QString failed;
    if (const int err = makeFolders(folder, &failed); err != 0) {
        *why = folderFailureText(failed, err);
        return {};
    }
    const QString defs = QDir(folder).filePath(kNutrientDefinitionFile);
    bool ok = true;
    if (definitions.isEmpty()) {
        FileSpec current(nutrientDefinitionPath());
        ok = current.copy(defs);
        if (!ok)
            *why = current.status() ? current.status()->text() : kNutrientDefinitionFile;
    } else {
        ok = writeFileAtomically(defs, definitions, why);
    }
    const QString keptMatrix = QDir(folder).filePath(kReferenceMatrixFile);
    if (ok && ::rename(QFile::encodeName(matrixCopy).constData(), QFile::encodeName(keptMatrix).constData()) != 0) {
        ok = false;
        *why = writeFailureText(keptMatrix, errno);
    }
    if (!ok) {
        QDir(folder).removeRecursively();
        return {};
    }
    return folder;
}

bool rebuildReferenceMatrixFromDefinitions(QWidget *owner, const RebuildFault &fault,
                                           const QByteArray &definitionsBefore, const QStringList &deletedColumns,
                                           const QString &newDefinitions)
{
    DbfStructure layout;
    if (newDefinitions.isEmpty()) {
        if (!BMDATAFOPEN())
            return false; // the opener told why
        ReferenceTables &r = referenceTables();
        layout = layoutFromDefinitions(*r.OBMDESCDBF, owner);
        r.OBMDESCDBF->close();
        r.OBMDESCDBF.reset();
    } else {
        DbfTable definitions(newDefinitions, true, true);
        definitions.setLabel(kNutrientDefinitionFile); // not the temporary's name
        layout = layoutFromDefinitions(definitions, owner);
    }
    if (layout.isEmpty())
        return false;
    QString unread;
    const std::optional<RebuildLoss> loss = rebuildLoss(layout, &unread);
    if (!loss) {
        ERRMESS(owner, QString(), unread);
        return false;
    }
    const bool told = std::all_of(loss->dropped.cbegin(), loss->dropped.cend(), [&](const auto &column) {
        return deletedColumns.contains(column.first, Qt::CaseInsensitive);
    });
    if (!told && !askYesNo(owner, QStringLiteral("Uyarı..."), rebuildLossQuestion(*loss), MB_ICONEXCLAMATION))
        return false;
    std::optional<RebuildKeep> keep;
    if (!loss->dropped.isEmpty())
        keep = RebuildKeep{definitionsBefore, QString()};
    RebuildOutcome outcome = rebuildReferenceMatrix(layout, fault, keep ? &*keep : nullptr, newDefinitions);
    if (outcome.ok && keep)
        outcome.message += QStringLiteral("\n\nÖnceki tablolar: ") + QDir::toNativeSeparators(keep->folder);
    if (!outcome.message.isEmpty())
        showMessage(owner, kCaption, outcome.message, MB_OK | MB_ICONINFORMATION);
    return outcome.ok;
}

DbfStructure BM_CREATESTRUCT()
{
    return nutrientDefinitionStructure();
}

bool CREATEDATAFILE()
{
    QString why;
    const bool made = createTableWhole(nutrientDefinitionPath(), BM_CREATESTRUCT(), [](DbfTable &table) {
        return table.append() && table.fieldPut(QStringLiteral("NUM"), double(table.recNo()))
               && table.fieldPut(QStringLiteral("NAME"), QStringLiteral("Kuru Madde"))
               && table.fieldPut(QStringLiteral("ABRRE"), QStringLiteral("KM"))
               && table.fieldPut(QStringLiteral("UNIT"), QStringLiteral("%"))
               && table.fieldPut(QStringLiteral("DECIM"), 4.0);
    }, &why);
    if (!made) {
        MESS2(QStringLiteral("Dosya oluşturma başarısız... : ") + why);
        return false;
    }
    return true;
}

} // namespace vexo
