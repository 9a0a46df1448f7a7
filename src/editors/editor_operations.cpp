// The editors' own commands: deleting rows with what is linked to them, adding ingredients, nutrients
// and ratios, the stock flag, and saving typed prices into the reference matrix.

#include "editors/constraint_edit_model.h"

#include "editors/editor_dialogs.h"
#include "editors/editor_menus.h"
#include "matrix/alert.h"
#include "matrix/group_rules.h"
#include "platform/dbf_cell_text.h"
#include "platform/file_attributes.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/messages.h"
#include "problem/number_text.h"
#include "problem/problem_saver.h"
#include "problem/reference_tables.h"
#include "problem/turkish_text.h"

namespace vexo {

namespace {

const QString kWarning = QStringLiteral("Uyarı...");
constexpr int kAppendTries = 3;

// A list row as the grid holds it: every field present and as wide as its column.
Row gridRow(EditorKind kind, const Row &listRow)
{
    Row row;
    const QList<EditorColumn> columns = editorColumns(kind);
    for (qsizetype j = 0; j < columns.size(); ++j) {
        const QString cell = listRow.value(j);
        row.append(cell.size() < columns.at(j).width ? cell.leftJustified(columns.at(j).width, u' ') : cell);
    }
    return row;
}

} // namespace

bool ConstraintEditModel::appendRow()
{
    for (int attempt = 0; attempt < kAppendTries; ++attempt) {
        if (m_append(m_rows))
            return true;
    }
    return false;
}

bool ConstraintEditModel::DODELETE()
{
    if (!m_hasServer || m_row < 1 || m_row > m_rows.size())
        return false;
    m_rows.removeAt(m_row - 1);
    return true;
}

void ConstraintEditModel::finishDeletion(int n)
{
    GIRDEG = true;
    store();
    BASDURUM();
    MATYAZVDCLOSE();
    setCurrent(n, m_column);
    emit rowsReset();
}

void ConstraintEditModel::PBSIL()
{
    OpenProblem &p = openProblem();
    if (m_rows.isEmpty())
        return;
    OwnChange change(*this);
    const int n = m_row;
    switch (m_kind) {
    case EditorKind::Ingredient:
        if (!askYesNo(m_owner, kWarning, QStringLiteral("Seçili Yem Maddesi Siliniyor!")) || !DODELETE())
            return;
        p.deleteIngredient(n);
        break;
    case EditorKind::Nutrient: {
        const QString name = m_rows.at(n - 1).value(BMNAME).trimmed();
        if (name == kDryMatterNutrient || name == kWeightNutrient) {
            UYARI(m_owner, kWarning, name + QStringLiteral(" rezerve değişken. Silmeye çalışmayınız!"));
            return;
        }
        if (!askYesNo(m_owner, kWarning, QStringLiteral("Seçili besin maddesi siliniyor!")) || !DODELETE())
            return;
        // The decimals follow the rows: entry n goes with the nutrient the problem held there.
        if (p.deleteNutrient(n) && n <= AOFDECS.size())
            AOFDECS.removeAt(n - 1);
        break;
    }
    case EditorKind::Ratio:
        if (!askYesNo(m_owner, kWarning, QStringLiteral("Seçili Besin Maddesi Oranı Siliniyor!")) || !DODELETE())
            return;
        GIRDEG = true;
        store();
        BASDURUM();
        setCurrent(n, m_column);
        emit rowsReset();
        return;
    }
    finishDeletion(n);
}

// --- ingredients ----------------------------------------------------------------------------------

void ConstraintEditModel::YEMMADEKLE()
{
    OpenProblem &p = openProblem();
    OwnChange change(*this);
    if (p.AYMLIST().size() >= kMaxIngredients) {
        ERRMESS(m_owner, QString(), tooManyIngredientsText(int(p.AYMLIST().size()) + 1));
        return;
    }
    if (!editorDialogs().addIngredients(m_owner, kMaxIngredients - int(p.AYMLIST().size()))
        || p.AYMLIST().size() <= m_rows.size()) {
        // A pass that adds nothing may still have changed the problem: a nutrient the reference
        // lacks leaves it on the user's word.
        showWhetherTheSolutionHolds();
        return;
    }
    if (p.AYMLIST().size() > kMaxIngredients) {
        const int asked = int(p.AYMLIST().size());
        while (p.AYMLIST().size() > kMaxIngredients)
            p.deleteIngredient(int(p.AYMLIST().size()));
        ERRMESS(m_owner, QString(), tooManyIngredientsText(asked));
    }
    for (int i = int(m_rows.size()); i < p.AYMLIST().size();) {
        if (appendRow()) {
            m_rows.last() = gridRow(m_kind, p.AYMLIST().at(i));
            change.lists().AYMSTOK.append(true);
            ++i;
        } else {
            // An ingredient the grid cannot show leaves the problem again, so every parallel list
            // keeps one entry per grid row.
            p.deleteIngredient(i + 1);
        }
    }
    GIRDEG = true;
    store();
    emit commandRulesNeeded();
    if (!p.AYMGLIST().isEmpty() && p.AYMADLARI().size() > p.AGMAT().value(0).size())
        askGroups();
    showWhetherTheSolutionHolds();
    if (m_row == 0)
        setCurrent(1, m_column);
    emit rowsReset();
}

// ASKGRUPNAME: each new ingredient joins the group chosen for it, or none.
void ConstraintEditModel::askGroups()
{
    assignNewIngredientGroups(openProblem(), [this](const QString &ingredient) {
        return editorDialogs().assignGroup(m_owner, ingredient);
    });
}

void ConstraintEditModel::YMSTOKKONT()
{
    OpenProblem &p = openProblem();
    if (m_rows.isEmpty() || m_row < 1 || m_row > p.AYMSTOK().size())
        return;
    {
        OwnChange change(*this);
        QList<bool> &stock = change.lists().AYMSTOK;
        stock[m_row - 1] = !stock.at(m_row - 1);
    }
    GIRDEG = true;
    emit rowChanged(m_row);
    // The last solution was made with the old stock: it holds no longer.
    BASDURUM();
}

void ConstraintEditModel::EDISABLE_FD_KAYDET()
{
    emit menuItemEnabled(kPriceSaveItem, LFIATDEG);
    emit menuItemEnabled(kPriceSaveContextItem, LFIATDEG);
}

void ConstraintEditModel::YMFIAKAYDISOR()
{
    if (LFIATDEG && appGlobals().LRMDENOKU)
        YMFIAKAYDET();
}

std::optional<QHash<QString, int>> ConstraintEditModel::referenceRecords()
{
    QHash<QString, int> records;
    DBSERVERR *table = referenceTables().ORMDBF.get();
    if (!table)
        return records;
    const bool read = table->forEachRecord([&] {
        const QString name = table->fieldGet(QStringLiteral("YM_ADI")).toString().trimmed();
        if (!records.contains(name))
            records.insert(name, int(table->recNo()));
        return true;
    });
    if (!read)
        return std::nullopt;
    return records;
}

int ConstraintEditModel::GETRMRECNO(const QString &name)
{
    const std::optional<QHash<QString, int>> records = referenceRecords();
    return records ? records->value(name, 0) : -1;
}

bool ConstraintEditModel::YMFIAKAYDET()
{
    const MessageAnswer answer = askSaveBeforeClosing(
        m_owner, kWarning, QStringLiteral("Yem maddesi fiyatları değişti!\n\nDeğişiklikler temel matrise kaydedilsin mi?"));
    if (answer == MessageAnswer::Cancel)
        return false;
    if (answer == MessageAnswer::No) {
        LFIATDEG = false;
        m_referenceDigest.clear();
        EDISABLE_FD_KAYDET();
        return true;
    }
    if (!RMDATAFOPEN(TableUse::Write))
        return true;
    // A matrix the user protected is not written; the prices stay pending.
    if (referenceTables().ORMDBF->isReadOnly()) {
        const QString cause = referenceReadOnlyCause(referenceMatrixPath());
        referenceTables().ORMDBF->close();
        referenceTables().ORMDBF.reset();
        MESS2(referenceReadOnlySaveText(referenceMatrixPath(),
                                        cause.isEmpty() ? QStringLiteral("dosyaya yazılamıyor") : cause));
        return true;
    }
    // Another program changed the matrix since the prices were typed: its change is not overwritten,
    // and the prices stay pending. A matrix that cannot be read is told as such.
    const QByteArray digest = m_referenceDigest.isEmpty() ? QByteArray() : referenceTables().ORMDBF->contentDigest();
    if (referenceTables().ORMDBF->readError() || digest != m_referenceDigest) {
        MESS2(referenceTables().ORMDBF->readError() ? referenceUnreadText(*referenceTables().ORMDBF)
                                                    : referenceChangedText(kReferenceMatrixFile));
        referenceTables().ORMDBF->close();
        referenceTables().ORMDBF.reset();
        return true;
    }
    bool written = true;
    {
        AlertScope alert(m_owner, QStringLiteral("İşlemler Yürütülüyor..!"));
        DBSERVERR &table = *referenceTables().ORMDBF;
        // The prices go into a copy of the matrix, which takes its place only when every record was
        // read and written: a read or a write that fails leaves the matrix as it was. The first
        // failure is the one told: the table's later steps clear its status.
        QString failure;
        const auto note = [&](bool ok) {
            if (!ok && failure.isEmpty())
                failure = table.readError() ? referenceUnreadText(table)
                                            : kReferenceMatrixFile + QStringLiteral(" veri dosyasına yazılamadı! : ")
                                                  + (table.status() ? table.status()->text() : QString());
            written = ok && written;
            return ok;
        };
        const std::optional<QHash<QString, int>> records = referenceRecords();
        bool whole = note(records.has_value()) && note(table.beginReplacement());
        if (whole) {
            for (const Row &row : std::as_const(m_rows)) {
                const QString name = row.value(YMNAME).trimmed();
                const int r = records->value(name, 0);
                if (r <= 0)
                    continue;
                // A move that fails (a read, or the write of the record before it) ends the pass.
                if (!note(table.goTo(r))) {
                    whole = false;
                    break;
                }
                // A price the column cannot hold is told; the other prices go in.
                const QString price = row.value(YMPRICE);
                if (readNumberText(price) != readNumberText(fieldText(table, QStringLiteral("FIATI"))))
                    note(table.fieldPut(QStringLiteral("FIATI"), price));
            }
            if (!whole || !note(table.finishReplacement()))
                table.abandonReplacement();
            else // what the new matrix could not keep of the old one's rights (its owner, its list) is told
                tellRightsChanged(kReferenceMatrixFile, table.rightsNarrowed());
        }
        if (!written)
            MESS2(failure);
        table.close();
        referenceTables().ORMDBF.reset();
    }
    // A price that could not be written stays pending, so the next attempt offers it again.
    if (!written)
        return true;
    LFIATDEG = false;
    m_referenceDigest.clear();
    EDISABLE_FD_KAYDET();
    return true;
}

void ConstraintEditModel::YMBMMUHTGOR()
{
    if (m_rows.isEmpty() || m_row < 1)
        return;
    editorDialogs().showNutrientContent(m_owner, m_rows.at(m_row - 1).value(YMNAME).trimmed());
}

// --- nutrients ------------------------------------------------------------------------------------

void ConstraintEditModel::BESMADEKLE()
{
    OpenProblem &p = openProblem();
    const OwnChange change(*this);
    if (!editorDialogs().addNutrients(m_owner) || p.ABMLIST().size() <= m_rows.size()) {
        // An ingredient the reference lacks may have left the problem all the same.
        showWhetherTheSolutionHolds();
        return;
    }
    for (int i = int(m_rows.size()); i < p.ABMLIST().size();) {
        if (appendRow()) {
            m_rows.last() = gridRow(m_kind, p.ABMLIST().at(i));
            ++i;
        } else {
            p.deleteNutrient(i + 1);
        }
    }
    GIRDEG = true;
    store();
    emit commandRulesNeeded();
    showWhetherTheSolutionHolds();
    GETAOFDECS();
    if (m_row == 0)
        setCurrent(1, m_column);
    emit rowsReset();
}

void ConstraintEditModel::GETAOFDECS()
{
    const OpenProblem &p = openProblem();
    AOFDECS = QList<int>(p.ABMADLARI().size(), 4);
    for (const NutrientDecimals &d : referenceTables().ABMDESC) {
        const qsizetype at = p.ABMADLARI().indexOf(d.abbreviation);
        if (at >= 0)
            AOFDECS[at] = d.decimals;
    }
}

void ConstraintEditModel::HYMADKATILIYOR()
{
    if (m_rows.isEmpty() || m_row < 1)
        return;
    if (openProblem().NCOZUMSAYISI() == 0) {
        UYARI(m_owner, kWarning, QStringLiteral("Henüz çözüm yapılmadı!"));
        return;
    }
    const Row &row = m_rows.at(m_row - 1);
    editorDialogs().showContributions(m_owner, row.value(BMNAME), row.value(BMACOZUM));
}

// --- ratios ---------------------------------------------------------------------------------------

bool ConstraintEditModel::ISBMOEXIST(const QString &numerator, const QString &denominator) const
{
    const QString a = TRUPPERQV(numerator.trimmed());
    const QString b = TRUPPERQV(denominator.trimmed());
    for (const Row &row : m_rows) {
        if (TRUPPERQV(row.value(BMONAME1).trimmed()) == a && TRUPPERQV(row.value(BMONAME2).trimmed()) == b)
            return true;
    }
    return false;
}

void ConstraintEditModel::PBEKLE()
{
    const OpenProblem &p = openProblem();
    if (p.ABMADLARI().isEmpty() || !m_hasServer)
        return;
    QStringList candidates = p.ABMADLARI();
    candidates.removeOne(kWeightNutrient);
    const int first = editorDialogs().choose(m_owner, QStringLiteral("Bölünen Seçimi"), candidates);
    if (first < 1 || first > candidates.size())
        return;
    const QString numerator = candidates.takeAt(first - 1).trimmed();
    const int second = editorDialogs().choose(m_owner, QStringLiteral("Bölen Seçimi"), candidates);
    if (second < 1 || second > candidates.size())
        return;
    const QString denominator = candidates.at(second - 1).trimmed();
    if (ISBMOEXIST(numerator, denominator)) {
        showMessage(m_owner, kWarning, QStringLiteral("Girilen BMO halen mevcut..."), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!appendRow())
        return;
    Row &row = m_rows.last();
    row[BMONAME1] = numerator.leftJustified(kBmNameWidth, u' ');
    row[BMONAME2] = denominator.leftJustified(kBmNameWidth, u' ');
    GIRDEG = true;
    store();
    // The last solution knew no such ratio.
    BASDURUM();
    setCurrent(int(m_rows.size()), m_column);
    emit rowsReset();
}

} // namespace vexo
