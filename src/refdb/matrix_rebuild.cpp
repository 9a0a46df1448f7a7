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

// Every row of the old table arrived in the new one, and every column the new table keeps holds
// the old values in the old order.
bool carriedOver(const QString &oldPath, const QString &newPath)
{
    DbfTable before(oldPath, true, true);
    DbfTable after(newPath, true, true);
    if (before.status() || after.status())
        return false;
    QList<QPair<int, int>> kept; // positions in the old and the new table
    const DbfStructure fields = after.dbStruct();
    const DbfStructure oldFields = before.dbStruct();
    for (int i = 0; i < fields.size(); ++i) {
        const int from = before.fieldPos(fields[i].name);
        if (from > 0)
            kept.append({from, i + 1});
    }
    if (!before.goTop() || !after.goTop())
        return false;
    while (!before.eof() && !after.eof()) {
        for (const auto &[from, to] : std::as_const(kept)) {
            if (!sameValue(oldFields[from - 1], before.fieldGet(from), fields[to - 1], after.fieldGet(to)))
                return false;
        }
        if (!before.skip() || !after.skip())
            return false;
    }
    return before.eof() && after.eof() && !before.status() && !after.status();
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

DbfStructure RM_CREATESTRUCT()
{
    return withWideCode(referenceLayoutFromDefinitions());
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
    {
        QFile source(live);
        if (injected(fault, RebuildStep::Copy) || !source.open(QIODevice::ReadOnly))
            return failed(kRebuildCopyFailed);
        liveBytes = source.readAll();
        if (source.error() != QFileDevice::NoError)
            return failed(kRebuildCopyFailed);
    }
    copy = OwnTempFile::create(matrixCopyPath(), OwnTempFile::Hold::Shared);
    if (!copy.isOpen())
        return writeFailed(kRebuildCopyFailed, QFileInfo(matrixCopyPath()).fileName(), copy.errorNumber());
    if (!copy.write(liveBytes))
        return writeFailed(kRebuildCopyFailed, QFileInfo(matrixCopyPath()).fileName(), copy.errorNumber());

    {
        DbfTable target(fresh.path(), true, false);
        if (target.status() || injected(fault, RebuildStep::OpenNew))
            return failed(kRebuildOpenNewFailed);
        DbfTable source(copy.path(), true, true);
        if (source.status() || injected(fault, RebuildStep::OpenCopy))
            return failed(kRebuildOpenCopyFailed);
        target.setLabel(QFileInfo(newMatrixPath()).fileName()); // not the temporary's name
        const bool appended = !injected(fault, RebuildStep::Append) && target.appendDb(source) && target.commit();
        const QString cause = !appended && target.writeError() ? QStringLiteral(" : ") + target.writeError()->text() : QString();
        target.close();
        source.close();
        if (!appended)
            return failed(kRebuildAppendFailed + cause);
    }
    if (injected(fault, RebuildStep::Check) || !carriedOver(copy.path(), fresh.path()))
        return failed(kRebuildAppendFailed);

    // The live matrix must still be the one copied, and nobody may hold it.
    {
        DbfTable now(live, false, true);
        if (now.status()) {
            const DbfErrorCode code = now.status()->code;
            return failed(code == DbfErrorCode::Locked || code == DbfErrorCode::Exclusive
                              ? kRebuildLiveHeld
                              : kRebuildReplaceFailed + QStringLiteral(" : ") + now.status()->text());
        }
        QFile again(live);
        if (!again.open(QIODevice::ReadOnly) || again.readAll() != liveBytes)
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

RebuildLoss rebuildLoss(const DbfStructure &layout)
{
    RebuildLoss loss;
    DbfTable live(referenceMatrixPath(), true, true);
    if (live.status())
        return loss; // the rebuild itself tells why it cannot read the matrix
    const DbfStructure fields = live.dbStruct();
    auto holds = [](const DbfStructure &in, const QString &name) {
        return std::any_of(in.cbegin() + std::min<qsizetype>(kReferenceFixedFields, in.size()), in.cend(),
                           [&](const DbfField &f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    for (int i = kReferenceFixedFields + 1; i <= fields.size(); ++i) {
        const QString name = fields.at(i - 1).name;
        if (holds(layout, name))
            continue;
        int values = 0;
        for (bool more = live.goTop(); more && !live.eof(); more = live.skip()) {
            if (!fieldText(live, i).trimmed().isEmpty())
                ++values;
        }
        if (values > 0)
            loss.dropped.append({name, values});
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
        layout = RM_CREATESTRUCT();
    } else {
        DbfTable definitions(newDefinitions, true, true);
        QStringList abbreviations;
        for (bool more = definitions.goTop(); more && !definitions.eof(); more = definitions.skip())
            abbreviations.append(definitions.fieldGet(QStringLiteral("ABRRE")).toString());
        if (!definitions.status())
            layout = matrixLayoutForAbbreviations(abbreviations);
    }
    std::optional<RebuildKeep> keep;
    if (!layout.isEmpty()) {
        const RebuildLoss loss = rebuildLoss(layout);
        const bool told = std::all_of(loss.dropped.cbegin(), loss.dropped.cend(), [&](const auto &column) {
            return deletedColumns.contains(column.first, Qt::CaseInsensitive);
        });
        if (!told && !askYesNo(owner, QStringLiteral("Uyarı..."), rebuildLossQuestion(loss), MB_ICONEXCLAMATION))
            return false;
        if (!loss.dropped.isEmpty())
            keep = RebuildKeep{definitionsBefore, QString()};
    }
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
