#include "refdb/reference_additions.h"

#include "platform/dbf_cell_text.h"
#include "platform/dbf_table.h"
#include "problem/messages.h"
#include "problem/name_match.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/problem_saver.h"
#include "problem/reference_tables.h"
#include "refdb/read_failures.h"

#include <tuple>
#include <utility>

namespace vexo {

namespace {

const QString kBlankCell(kCellWidth, u' ');
const QString kFixedWeight = QStringLiteral("1.0000");

// The current record's nutrient field in the program's own number form, a text that is no number
// noted by `numbers` (or, without one, taken as blanks); blanks when the table has no such nutrient
// field (the leading fields hold the code, name, price and group, never a nutrient's content).
QString referenceCell(DbfTable &table, const QString &field, ReferenceNumberReader *numbers = nullptr)
{
    if (table.fieldPos(field) <= kReferenceFixedFields)
        return kBlankCell;
    const QString stored = fieldText(table, field);
    if (numbers)
        return numbers->content(table.fieldGet(QStringLiteral("YM_ADI")).toString(), field, stored);
    return tableContentText(stored, nutrientDecimals(field)).value_or(kBlankCell);
}

Row nutrientRow(const QString &name, const QString &unit, const QString &fixed = QString())
{
    Row row(BM_COLUMNS, kBlankCell);
    row[BMNAME] = name.leftJustified(kBmNameWidth, u' ');
    row[BMUNIT] = unit.leftJustified(kCellWidth, u' ');
    if (!fixed.isEmpty())
        row[BMFIX] = fixed;
    return row;
}

void appendNutrient(ProblemLists &l, const QString &name, const QString &unit, const QString &fixed = QString())
{
    l.ABMADLARI.append(name);
    l.ABMBIRIMLERI.append(unit);
    l.ABMLIST.append(nutrientRow(name, unit, fixed));
    l.AAMAT.append(Row());
}

// Asks the matcher with the candidates the problem does not use yet; the chosen candidate's
// position in `all` (from 0), or -1 with the answer's result when nothing was chosen.
std::pair<NameMatchAnswer::Result, int> askMatch(QWidget *owner, const QString &caption, const QString &name,
                                                 const QStringList &all, qsizetype from, const QStringList &used)
{
    QStringList offered;
    QList<int> positions;
    for (qsizetype i = from; i < all.size(); ++i) {
        if (!used.contains(all.at(i)) && !offered.contains(all.at(i))) {
            offered.append(all.at(i));
            positions.append(int(i));
        }
    }
    NameMatchAnswer answer = nameMatcher()->choose(owner, caption, name, offered);
    if (answer.result == NameMatchAnswer::Chosen) {
        if (answer.position < 1 || answer.position > positions.size())
            return {NameMatchAnswer::Cancelled, -1};
        return {NameMatchAnswer::Chosen, positions.at(answer.position - 1)};
    }
    return {answer.result == NameMatchAnswer::Skipped ? NameMatchAnswer::Skipped : NameMatchAnswer::Cancelled, -1};
}

} // namespace

QString centredIn(const QString &text, int width)
{
    const int left = qMax(0, (width - int(text.size())) / 2);
    return (QString(left, u' ') + text).leftJustified(width, u' ');
}

QString recordNumberText(quint32 record, quint32 lastRecord)
{
    const int width = qMax(3, int(QString::number(lastRecord).size()));
    return QString::number(record).rightJustified(width, u' ');
}

// --- ingredients ----------------------------------------------------------------------------------

IngredientAddition::IngredientAddition(DbfTable &reference, QWidget *owner, QHash<QString, QString> units)
    : m_rm(reference)
    , m_owner(owner)
    , m_units(std::move(units))
{
}

std::optional<UnitCrossing> IngredientAddition::settleUnit(const QString &field, const QString &rowUnit)
{
    const QString referenceUnit = m_units.value(field);
    const UnitCrossing crossing = unitCrossing(referenceUnit, rowUnit);
    if (crossing.kind == UnitCrossing::Differ) {
        if (!askTakeDifferingUnit(m_owner, field, rowUnit, referenceUnit, UnitRoad::IngredientAddition))
            return std::nullopt;
        return UnitCrossing(); // taken as stored
    }
    if (crossing.kind == UnitCrossing::Scaled) {
        for (quint32 k : m_records) {
            if (!m_rm.goTo(k))
                return std::nullopt; // the caller tells the failed read
            const QString stored = referenceCell(m_rm, field);
            if (!crossedCell(stored, crossing)) {
                ERRMESS(m_owner, QString(),
                        unconvertibleValueText(field, m_rm.fieldGet(QStringLiteral("YM_ADI")).toString(), stored,
                                               referenceUnit, rowUnit));
                return std::nullopt;
            }
        }
    }
    return crossing;
}

QString IngredientAddition::crossedReferenceCell(const QString &field)
{
    const QString stored = referenceCell(m_rm, field, &m_numbers);
    return crossedCell(stored, m_crossings.value(field)).value_or(stored);
}

namespace {

// The problem's lists that an ingredient addition changes.
auto additionTouches(ProblemLists &l)
{
    return std::tie(l.AYMADLARI, l.AYMLIST, l.ABMADLARI, l.ABMBIRIMLERI, l.ABMLIST, l.ABMOLIST, l.AAMAT);
}

// Keeps what an addition changes from the moment it starts changing it and puts it back when the
// addition ends without commit(): a pass cut short at any step leaves the problem as it was.
class AdditionRollback
{
public:
    explicit AdditionRollback(ProblemLists &l)
        : m_lists(l)
        , m_kept(additionTouches(l))
    {
    }
    ~AdditionRollback()
    {
        if (!m_committed)
            additionTouches(m_lists) = m_kept;
    }
    AdditionRollback(const AdditionRollback &) = delete;
    AdditionRollback &operator=(const AdditionRollback &) = delete;

    void commit() { m_committed = true; }

private:
    template <typename... T>
    static std::tuple<T...> copied(const std::tuple<T &...> &touched)
    {
        return touched;
    }
    using Kept = decltype(copied(additionTouches(std::declval<ProblemLists &>())));

    ProblemLists &m_lists;
    const Kept m_kept;
    bool m_committed = false;
};

} // namespace

void IngredientAddition::readFieldNames()
{
    AALANADLARI.clear();
    for (int i = 1; i <= m_rm.fCount(); ++i)
        AALANADLARI.append(m_rm.fieldName(i));
}

bool IngredientAddition::hasReferenceColumn(const QString &nutrient) const
{
    return AALANADLARI.indexOf(nutrient) >= kReferenceFixedFields;
}

IngredientAddition::NewIngredients IngredientAddition::newIngredients(const QList<quint32> &records)
{
    const OpenProblem &p = openProblem();
    NewIngredients added;
    for (quint32 k : records) {
        if (!m_rm.goTo(k))
            return added; // the caller tells the failed read
        const QString name = m_rm.fieldGet(QStringLiteral("YM_ADI")).toString().trimmed();
        if (name.isEmpty() || p.AYMADLARI().contains(name) || added.names.contains(name))
            continue;
        added.names.append(name);
        added.prices.append(m_numbers.problemPrice(name, fieldText(m_rm, QStringLiteral("FIATI"))));
        if (isBlank(added.prices.last()))
            m_numbers.noteNoPrice(name);
        added.records.append(k);
    }
    return added;
}

bool IngredientAddition::settleUnits(const QList<std::pair<QString, QString>> &rows)
{
    m_crossings.clear();
    for (const auto &[nutrient, unit] : rows) {
        if (!hasReferenceColumn(nutrient))
            continue;
        const std::optional<UnitCrossing> crossing = settleUnit(nutrient, unit);
        if (!crossing)
            return false;
        m_crossings.insert(nutrient, *crossing);
    }
    return true;
}

bool IngredientAddition::settleRowsWithoutColumn()
{
    const OpenProblem &p = openProblem();
    for (int j = 1; j <= p.ABMADLARI().size();) {
        const QString nutrient = p.ABMADLARI().at(j - 1);
        if (hasReferenceColumn(nutrient) || nutrient.trimmed() == kWeightNutrient) {
            ++j;
            continue;
        }
        const int settled = BMKONTROL(nutrient, j);
        if (settled == 0)
            return false;
        if (settled == 1)
            ++j;
    }
    return true;
}

void IngredientAddition::layMatrixRows(bool baseRows, const QString &dryMatterUnit)
{
    OpenProblem &problem = openProblem();
    ProblemChange change(problem);
    ProblemLists &l = change.lists();
    const qsizetype present = l.AYMADLARI.size();
    if (baseRows) {
        l.ABMADLARI.clear();
        l.ABMBIRIMLERI.clear();
        l.ABMLIST.clear();
        appendNutrient(l, kWeightNutrient, QStringLiteral("Kg/Kg"), centredIn(kFixedWeight, kCellWidth));
        appendNutrient(l, kDryMatterNutrient, dryMatterUnit);
    } else {
        for (qsizetype i = 0; i < l.ABMADLARI.size(); ++i)
            l.AAMAT.append(Row());
    }
    // Ingredients already present get their cells in the new rows.
    for (qsizetype j = 0; j < l.AAMAT.size(); ++j) {
        const bool weight = l.ABMADLARI.at(j).trimmed() == kWeightNutrient;
        l.AAMAT[j] = Row(present, weight ? kFixedWeight.rightJustified(kCellWidth, u' ') : kBlankCell);
    }
}

void IngredientAddition::appendIngredients(const NewIngredients &added)
{
    OpenProblem &problem = openProblem();
    ProblemChange change(problem);
    ProblemLists &l = change.lists();
    for (qsizetype n = 0; n < added.names.size(); ++n) {
        // A record that cannot be read again leaves its failure in readError(): the caller takes
        // the whole pass back.
        if (!m_rm.goTo(added.records.at(n)))
            return;
        l.AYMADLARI.append(added.names.at(n));
        Row row(YM_COLUMNS, kBlankCell);
        row[YMNAME] = added.names.at(n).leftJustified(kYmNameWidth, u' ');
        row[YMPRICE] = added.prices.at(n);
        l.AYMLIST.append(row);
        // Every row has a reference column or is "AĞIRLIK" by now.
        const qsizetype c = l.AYMADLARI.size();
        for (qsizetype j = 0; j < l.AAMAT.size(); ++j) {
            Row &cells = l.AAMAT[j];
            cells.resize(c, kBlankCell);
            const QString &nutrient = l.ABMADLARI.at(j);
            if (hasReferenceColumn(nutrient))
                cells[c - 1] = crossedReferenceCell(nutrient);
            else if (nutrient.trimmed() == kWeightNutrient)
                cells[c - 1] = kFixedWeight.rightJustified(kCellWidth, u' ');
            else
                cells[c - 1] = kBlankCell;
        }
    }
}

bool IngredientAddition::AMAT_YMEKLE_KY(const QList<quint32> &ASECKAYIT, int room)
{
    OpenProblem &problem = openProblem();
    // The problem's listeners hear of the addition once it is over (and of nothing when it is taken back).
    ProblemChange change(problem);
    ProblemLists &l = change.lists();
    m_numbers = ReferenceNumberReader();
    readFieldNames();
    // A record that could not be read ends the pass with words, whatever step read it: the problem
    // never takes a part of the ticked ingredients, or cells that were not read, as the whole.
    const auto refused = [&] {
        if (m_rm.readError())
            tellUnreadTable(m_owner, m_rm);
        return false;
    };

    // Everything that may refuse the addition or be cancelled is settled before the addition changes
    // anything: the names to add (too many are refused whole), how every row filled from a reference
    // column takes its contents (in the row's unit, or as stored where the user says so) and the
    // problem's own nutrients without a reference column (the user's matches and removals stay even
    // when a later question is cancelled).
    const NewIngredients added = newIngredients(ASECKAYIT);
    if (m_rm.readError())
        return refused();
    if (room < 0)
        room = kMaxIngredients - int(l.AYMADLARI.size());
    if (added.names.size() > qMin(room, kMaxIngredients - int(l.AYMADLARI.size()))) {
        ERRMESS(m_owner, QString(), tooManyIngredientsText(int(l.AYMADLARI.size() + added.names.size())));
        return false;
    }
    const bool layBaseRows = l.AAMAT.isEmpty() && l.ABMADLARI.isEmpty();
    const QString dryMatter = dryMatterUnit(m_units);
    m_records = added.records;
    if (!added.names.isEmpty()) {
        QList<std::pair<QString, QString>> rows; // nutrient, unit
        if (layBaseRows) {
            rows = {{kWeightNutrient, QStringLiteral("Kg/Kg")}, {kDryMatterNutrient, dryMatter}};
        } else {
            for (qsizetype j = 0; j < l.ABMADLARI.size(); ++j)
                rows.append({l.ABMADLARI.at(j), problemRowUnit(problem, j)});
        }
        if (!settleUnits(rows))
            return refused();
        if (!layBaseRows && !settleRowsWithoutColumn())
            return refused();
    }

    // What follows is this pass's own: the base rows laid for a problem without nutrients are asked
    // about like the problem's own, and a cancel there takes the whole pass back.
    AdditionRollback rollback(l);
    if (l.AAMAT.isEmpty())
        layMatrixRows(layBaseRows, dryMatter);
    if (!added.names.isEmpty() && layBaseRows && !settleRowsWithoutColumn())
        return refused();
    appendIngredients(added);
    if (m_rm.readError())
        return refused();
    rollback.commit();
    m_numbers.tell(m_owner);
    return true;
}

int IngredientAddition::BMKONTROL(const QString &nutrient, int j)
{
    OpenProblem &problem = openProblem();
    ProblemChange change(problem);
    ProblemLists &l = change.lists();
    const QString name = nutrient; // the caller's text may be the list entry renamed below
    const auto [result, chosen] =
        askMatch(m_owner, QString(), name, AALANADLARI, kReferenceFixedFields, l.ABMADLARI);
    if (result == NameMatchAnswer::Chosen) {
        const QString newName = AALANADLARI.at(chosen);
        // The chosen column's unit is settled before the match changes anything.
        const std::optional<UnitCrossing> crossing = settleUnit(newName, problemRowUnit(problem, j - 1));
        if (!crossing)
            return 0;
        m_crossings.insert(newName, *crossing);
        l.ABMADLARI[j - 1] = newName;
        l.ABMLIST[j - 1][BMNAME] = newName.leftJustified(kBmNameWidth, u' ');
        ABMOGIRCHK(l, name, newName);
        return 1;
    }
    if (result == NameMatchAnswer::Skipped) {
        problem.deleteNutrient(j);
        return 2;
    }
    return 0;
}

void ABMOGIRCHK(ProblemLists &l, const QString &oldName, const QString &newName)
{
    for (Row &row : l.ABMOLIST) {
        for (int column : {int(BMONAME1), int(BMONAME2)}) {
            if (row.value(column).trimmed() == oldName)
                row[column] = newName.leftJustified(kBmNameWidth, u' ');
        }
    }
}

void DELBMOGIRCHK(const QString &name)
{
    openProblem().ORANIDASIL2(name);
}

// --- nutrients ------------------------------------------------------------------------------------

NutrientAddition::NutrientAddition(DbfTable &reference, QWidget *owner)
    : m_rm(reference)
    , m_owner(owner)
{
}

bool NutrientAddition::GETRNOOFYM()
{
    ARMYMADI.clear();
    ARMRECNO.clear();
    const bool read = m_rm.forEachRecord([&] {
        const QString name = m_rm.fieldGet(QStringLiteral("YM_ADI")).toString().trimmed();
        if (!name.isEmpty()) {
            ARMYMADI.append(name);
            ARMRECNO.append(m_rm.recNo());
        }
        return true;
    });
    if (!read) {
        ARMYMADI.clear();
        ARMRECNO.clear();
        tellUnreadTable(m_owner, m_rm);
    }
    return read;
}

QString NutrientAddition::cellOf(quint32 record, const QString &field)
{
    if (!m_rm.goTo(record))
        return kBlankCell;
    return referenceCell(m_rm, field, &m_numbers);
}

// Fills matrix row `row` from the reference field for every ingredient, settling the missing ones.
void NutrientAddition::fillRow(int row, const QString &field, int &count, bool *aborted)
{
    OpenProblem &problem = openProblem();
    ProblemChange change(problem);
    ProblemLists &l = change.lists();
    l.AAMAT[row - 1] = Row(count, kBlankCell);
    for (int i = 1; i <= count;) {
        const qsizetype at = ARMYMADI.indexOf(l.AYMADLARI.at(i - 1));
        if (at >= 0) {
            l.AAMAT[row - 1][i - 1] = cellOf(ARMRECNO.at(at), field);
            ++i;
            continue;
        }
        const int settled = YMKONTROL(row, field, i);
        if (settled == 0) {
            *aborted = true;
            return;
        }
        if (settled == 1)
            ++i;
        else
            --count;
    }
}

bool NutrientAddition::BESINMADDESIEKLE(QList<int> ASECILEN)
{
    OpenProblem &problem = openProblem();
    ProblemChange change(problem);
    ProblemLists &l = change.lists();
    m_numbers = ReferenceNumberReader();
    int count = int(l.AAMAT.isEmpty() ? l.AYMADLARI.size() : l.AAMAT.first().size());
    const qsizetype before = l.AAMAT.isEmpty() ? 0 : l.ABMADLARI.size();
    bool aborted = false;
    auto takeBack = [&] {
        l.ABMADLARI.resize(before);
        l.ABMBIRIMLERI.resize(before);
        l.ABMLIST.resize(before);
        l.AAMAT.resize(before);
        return false;
    };

    if (l.AAMAT.isEmpty()) {
        const QString fixed = centredIn(kFixedWeight, kCellWidth);
        l.ABMADLARI.clear();
        l.ABMBIRIMLERI.clear();
        l.ABMLIST.clear();
        appendNutrient(l, kWeightNutrient, QStringLiteral("Kg/Kg"), fixed);
        if (count > 0) {
            l.AAMAT[0] = Row(count, fixed);
            // Its contents come from its reference column, so the row takes its definition's unit.
            const qsizetype km = AABRRE.indexOf(kDryMatterNutrient);
            appendNutrient(l, kDryMatterNutrient,
                           dryMatterUnit({{kDryMatterNutrient, km >= 0 ? ABIRIM.value(km) : QString()}}));
            fillRow(2, kDryMatterNutrient, count, &aborted);
            if (aborted)
                return takeBack();
        } else {
            const int km = int(AABRRE.indexOf(kDryMatterNutrient)) + 1;
            if (km > 0 && !ASECILEN.contains(km))
                ASECILEN.prepend(km);
        }
    }

    for (int position : ASECILEN) {
        if (position < 1 || position > AABRRE.size())
            continue;
        const QString name = AABRRE.at(position - 1);
        if (l.ABMADLARI.contains(name))
            continue;
        appendNutrient(l, name, ABIRIM.value(position - 1));
        if (count > 0) {
            fillRow(int(l.AAMAT.size()), name, count, &aborted);
            if (aborted)
                return takeBack();
        }
    }
    // A cell whose record could not be read is never taken for a blank one: the rows go back.
    if (m_rm.readError()) {
        tellUnreadTable(m_owner, m_rm);
        return takeBack();
    }
    m_numbers.tell(m_owner);
    return true;
}

int NutrientAddition::YMKONTROL(int row, const QString &field, int i)
{
    OpenProblem &problem = openProblem();
    ProblemChange change(problem);
    ProblemLists &l = change.lists();
    const auto [result, chosen] = askMatch(m_owner, QStringLiteral("Yem Maddelerini Eşleştir"),
                                           l.AYMADLARI.at(i - 1), ARMYMADI, 0, l.AYMADLARI);
    if (result == NameMatchAnswer::Chosen) {
        const QString name = ARMYMADI.at(chosen);
        l.AYMADLARI[i - 1] = name;
        l.AYMLIST[i - 1][YMNAME] = name.leftJustified(kYmNameWidth, u' ');
        l.AAMAT[row - 1][i - 1] = cellOf(ARMRECNO.at(chosen), field);
        return 1;
    }
    if (result == NameMatchAnswer::Skipped) {
        problem.deleteIngredient(i);
        return 2;
    }
    return 0;
}

} // namespace vexo
