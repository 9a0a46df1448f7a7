/*
 * Holds the one open problem, reached through openProblem, and tracks which of its parts differ
 * from what is stored. For each part a stamp from storedStamp is kept, and isChanged compares the
 * current stamp with it; an empty stamp always counts as changed. Edits go through a ProblemChange
 * scope. The outermost scope copies the lists, and when it is destroyed it compares the copy with
 * the current lists and emits changed once for each part that differs, so nested scopes signal
 * only once. A load brackets its work with beginLoad, noteLoadChange and endLoad, so that the
 * parts it altered stay unstored together with the reasons it gave.
 */
#include "problem/open_problem.h"

#include "problem/dbserverr.h"
#include "problem/file_names.h"
#include "problem/solution_stamp.h"

#include <QSet>

#include <algorithm>

namespace vexo {

namespace {

// Element by element: Qt's own comparison of two empty lists of bool may hand memcmp a null pointer,
// which the sanitizers rightly refuse.
bool sameMarks(const QList<bool> &a, const QList<bool> &b)
{
    return std::ranges::equal(a, b);
}

// The parts whose lists differ between the two.
ProblemParts differing(const ProblemLists &a, const ProblemLists &o)
{
    // A part counts as changed when any of the lists that make it up differ. Groups also covers
    // the membership matrix AGMAT, and Parameters also covers NMALIYET.
    ProblemParts parts;
    if (a.AYMLIST != o.AYMLIST || a.AYMADLARI != o.AYMADLARI)
        parts |= ProblemPart::Ingredients;
    if (!sameMarks(a.AYMSTOK, o.AYMSTOK))
        parts |= ProblemPart::Stock;
    if (a.ABMLIST != o.ABMLIST || a.ABMADLARI != o.ABMADLARI || a.ABMBIRIMLERI != o.ABMBIRIMLERI)
        parts |= ProblemPart::Nutrients;
    if (a.ABMOLIST != o.ABMOLIST)
        parts |= ProblemPart::Ratios;
    if (a.AYMGLIST != o.AYMGLIST || a.AYMGADLARI != o.AYMGADLARI || a.AGMAT != o.AGMAT)
        parts |= ProblemPart::Groups;
    if (a.AAMAT != o.AAMAT)
        parts |= ProblemPart::Matrix;
    if (a.APARMLIST != o.APARMLIST || a.NMALIYET != o.NMALIYET)
        parts |= ProblemPart::Parameters;
    return parts;
}

} // namespace

namespace {

// Returns the position of the part in kProblemParts, which indexes m_stored.parts; a part not in
// the table gives 0.
std::size_t partIndex(ProblemPart part)
{
    for (std::size_t i = 0; i < kProblemPartCount; ++i) {
        if (kProblemParts[i] == part)
            return i;
    }
    return 0;
}

} // namespace

OpenProblem::OpenProblem()
{
    markStored();
}

OpenProblem::~OpenProblem() = default;

bool OpenProblem::isChanged(ProblemPart part) const
{
    const QByteArray &stored = m_stored.parts[partIndex(part)];
    // markUnstored clears a stamp to empty, and an empty stamp keeps the part changed even when
    // its current lists would stamp the same as before.
    return stored.isEmpty() || storedStamp(*this, part) != stored;
}

ProblemParts OpenProblem::changedParts() const
{
    ProblemParts parts;
    for (ProblemPart part : kProblemParts) {
        if (isChanged(part))
            parts |= part;
    }
    return parts;
}

void OpenProblem::markStored(ProblemParts parts)
{
    // Parts stored now are no longer counted as load changes, so endLoad will not unstore them
    // again.
    m_loadChanged &= ~parts;
    for (ProblemPart part : kProblemParts) {
        if (parts.testFlag(part))
            m_stored.parts[partIndex(part)] = storedStamp(*this, part);
    }
    // What the load changed is in the file once every part is.
    if (!m_stored.loadChanges.isEmpty() && changedParts() == ProblemParts())
        m_stored.loadChanges.clear();
}

void OpenProblem::markUnstored(ProblemParts parts)
{
    for (ProblemPart part : kProblemParts) {
        if (parts.testFlag(part))
            m_stored.parts[partIndex(part)].clear();
    }
}

void OpenProblem::beginLoad()
{
    m_loadChanged = {};
    m_stored.loadChanges.clear();
}

void OpenProblem::noteLoadChange(ProblemParts parts, const QString &why)
{
    m_loadChanged |= parts;
    // The part is unstored at once, so isChanged reports it during the load. A reason already
    // recorded is not added twice, and loadChanges joins the reasons with spaces.
    markUnstored(parts);
    if (!why.isEmpty() && !m_stored.loadChanges.contains(why))
        m_stored.loadChanges.append(why);
}

void OpenProblem::endLoad()
{
    const ProblemParts changed = m_loadChanged;
    // m_loadChanged is copied first because markStored clears the bits of the parts it stores.
    // Example: a load that noted Nutrients and Matrix stamps every other part, while those two
    // stay changed until they are saved.
    markStored(kAllProblemParts & ~changed);
    markUnstored(changed);
    m_loadChanged = {};
}

QString OpenProblem::loadChanges() const
{
    return m_stored.loadChanges.join(u' ');
}

void OpenProblem::setRows(RowListField list, const RowList &rows)
{
    Q_ASSERT(list == &ProblemLists::AYMLIST || list == &ProblemLists::ABMLIST || list == &ProblemLists::ABMOLIST
             || list == &ProblemLists::AYMGLIST || list == &ProblemLists::AAMAT || list == &ProblemLists::AGMAT);
    // Returning early when nothing differs avoids copying the lists into a ProblemChange.
    if (m_lists.*list == rows)
        return;
    ProblemChange change(*this);
    change.lists().*list = rows;
}

void OpenProblem::setParameters(const QStringList &parameters)
{
    if (m_lists.APARMLIST == parameters)
        return;
    ProblemChange change(*this);
    change.lists().APARMLIST = parameters;
}

ProblemChange::ProblemChange(OpenProblem &problem)
    : m_problem(problem)
{
    // Only the outermost scope copies the lists; inner scopes just raise the depth.
    if (m_problem.m_changeDepth++ == 0)
        m_problem.m_before = std::make_unique<ProblemLists>(m_problem.m_lists);
}

ProblemChange::ProblemChange()
    : ProblemChange(openProblem())
{
}

ProblemChange::~ProblemChange()
{
    if (--m_problem.m_changeDepth > 0)
        return;
    // The copy is moved out before any signal is emitted, and the depth is already 0 by then, so a
    // slot that opens its own ProblemChange starts a new outermost scope.
    const std::unique_ptr<ProblemLists> before = std::move(m_problem.m_before);
    const ProblemParts parts = differing(*before, m_problem.m_lists);
    for (ProblemPart part : kProblemParts) {
        if (parts.testFlag(part))
            emit m_problem.changed(part);
    }
}

OpenProblem &openProblem()
{
    // A function-local static, created on the first call and shared by every caller.
    static OpenProblem problem;
    return problem;
}

namespace {

QString openProblemPath()
{
    const OpenProblem &p = openProblem();
    // With no problem table open, the path is empty, and PROBFILENAME, PROBFILEBASE and
    // PROBFILEDIR all return empty texts.
    return p.OPROBDBF ? p.OPROBDBF->path() : QString();
}

} // namespace

QString PROBFILENAME()
{
    const QString path = openProblemPath();
    return path.isEmpty() ? QString() : PROBFILENAME(path);
}

QString PROBFILEBASE()
{
    const QString path = openProblemPath();
    return path.isEmpty() ? QString() : PROBFILEBASE(path);
}

QString PROBFILEDIR()
{
    const QString path = openProblemPath();
    return path.isEmpty() ? QString() : PROBFILEDIR(path);
}

bool isBlank(const QString &cell)
{
    // What trimmed() would remove, without making the trimmed copy (the solver asks this of every
    // cell of the matrices).
    return std::all_of(cell.begin(), cell.end(), [](QChar ch) { return ch.isSpace(); });
}

QString withoutViolationMark(const QString &cell)
{
    QString out = cell;
    // Every "*" in the cell is removed, wherever it stands.
    out.remove(u'*');
    return out;
}

namespace {

bool deleteRow(RowList &matrix, int n)
{
    // n counts rows from 1.
    if (matrix.isEmpty() || n < 1 || n > matrix.size())
        return false;
    matrix.removeAt(n - 1);
    return true;
}

bool deleteCell(RowList &matrix, int n)
{
    // The range is checked against the first row only. A row too short to hold column n is left as
    // it is.
    if (matrix.isEmpty() || n < 1 || n > matrix.first().size())
        return false;
    for (Row &row : matrix) {
        if (n <= row.size())
            row.removeAt(n - 1);
    }
    return true;
}

// Entry n (from 1) of a list parallel to the rows, where the list holds one.
template <typename List>
void deleteEntry(List &list, int n)
{
    if (n >= 1 && n <= list.size())
        list.removeAt(n - 1);
}

void deleteRatiosNaming(RowList &ratios, const QString &name)
{
    const QString trimmed = name.trimmed();
    // Both names are compared after trimming; a ratio naming the nutrient in either slot is
    // removed.
    ratios.removeIf([&trimmed](const Row &row) {
        return row.value(BMONAME1).trimmed() == trimmed || row.value(BMONAME2).trimmed() == trimmed;
    });
}

} // namespace

void OpenProblem::DELMATROW(int n)
{
    // An out-of-range n returns before any ProblemChange is opened, so no lists are copied.
    if (m_lists.AAMAT.isEmpty() || n < 1 || n > m_lists.AAMAT.size())
        return;
    ProblemChange change(*this);
    deleteRow(change.lists().AAMAT, n);
}

void OpenProblem::DELMATCOL(int n)
{
    // With an out-of-range n the lists stay equal, so the closing change emits nothing.
    ProblemChange change(*this);
    deleteCell(change.lists().AAMAT, n);
}

void OpenProblem::DELGMATCOL(int n)
{
    ProblemChange change(*this);
    deleteCell(change.lists().AGMAT, n);
}

void OpenProblem::ORANIDASIL2(const QString &name)
{
    ProblemChange change(*this);
    deleteRatiosNaming(change.lists().ABMOLIST, name);
}

bool OpenProblem::deleteNutrient(int n)
{
    if (n < 1 || n > m_lists.ABMLIST.size())
        return false;
    // A single change covers every parallel list, so listeners see all of them already updated,
    // and each affected part is signalled once.
    ProblemChange change(*this);
    ProblemLists &l = change.lists();
    // The name is read before its row is removed, because the ratios that name it are deleted
    // afterwards.
    const QString name = l.ABMLIST.at(n - 1).value(BMNAME).trimmed();
    l.ABMLIST.removeAt(n - 1);
    deleteEntry(l.ABMADLARI, n);
    deleteEntry(l.ABMBIRIMLERI, n);
    deleteRow(l.AAMAT, n);
    deleteRatiosNaming(l.ABMOLIST, name);
    return true;
}

bool OpenProblem::deleteIngredient(int n)
{
    if (n < 1 || n > m_lists.AYMLIST.size())
        return false;
    ProblemChange change(*this);
    ProblemLists &l = change.lists();
    l.AYMLIST.removeAt(n - 1);
    deleteEntry(l.AYMADLARI, n);
    deleteEntry(l.AYMSTOK, n);
    deleteCell(l.AAMAT, n);
    deleteCell(l.AGMAT, n);
    return true;
}

void OpenProblem::recordOutcome(const QString &outcome)
{
    CCOZUMDURUMU = outcome;
    // The stamp records the solver inputs at this moment; holdingOutcome gives an empty text once
    // the inputs stamp differently.
    m_outcomeStamp = solveInputStamp(*this);
}

QString OpenProblem::holdingOutcome() const
{
    if (CCOZUMDURUMU.isEmpty() || solveInputStamp(*this) != m_outcomeStamp)
        return {};
    return CCOZUMDURUMU;
}

void OpenProblem::KAYITLICOZUM()
{
    // A column counts as saved when any row holds a non-blank cell in it. The flags below are only
    // ever set to true here, never cleared.
    auto anySaved = [](const RowList &list, int column) {
        for (const Row &row : list) {
            if (!isBlank(row.value(column)))
                return true;
        }
        return false;
    };
    ProblemChange change(*this);
    ProblemLists &l = change.lists();
    if (anySaved(l.AYMLIST, YMKCOZUM))
        l.LYMKCOZUMVAR = true;
    if (anySaved(l.ABMLIST, BMKCOZUM))
        l.LBMKCOZUMVAR = true;
    if (anySaved(l.ABMOLIST, BMOKCOZUM))
        l.LBMOKCOZUMVAR = true;
    if (anySaved(l.AYMGLIST, YMGKCOZUM))
        l.LYMGKCOZUMVAR = true;
}

void OpenProblem::STOKARRAY()
{
    // Flags are made only when there are none, one true flag for each ingredient name.
    if (!m_lists.AYMSTOK.isEmpty())
        return;
    ProblemChange change(*this);
    change.lists().AYMSTOK = QList<bool>(m_lists.AYMADLARI.size(), true);
}

void OpenProblem::reset()
{
    // The reset runs inside one change, so each part that was not empty is signalled once.
    // markStored runs after the lists are cleared, so the cleared problem counts as stored.
    ProblemChange change(*this);
    OPROBDBF.reset();
    change.lists() = ProblemLists();
    CCOZUMDURUMU.clear();
    m_outcomeStamp.clear();
    LAMATHAZIR = false;
    m_stored.loadChanges.clear();
    m_loadChanged = {};
    markStored();
}

QStringList OpenProblem::checkInvariants() const
{
    const ProblemLists &l = m_lists;
    QStringList broken;
    auto trimmedNames = [](const RowList &list, int column) {
        QStringList out;
        for (const Row &row : list)
            out.append(row.value(column).trimmed());
        return out;
    };
    // The names are compared with the rows only when the lengths agree, so each list gets at most
    // one report.
    if (l.AYMADLARI.size() != l.AYMLIST.size() || l.AYMSTOK.size() != l.AYMLIST.size())
        broken << QStringLiteral("ingredient names, stock flags and rows differ in length");
    else if (l.AYMADLARI != trimmedNames(l.AYMLIST, YMNAME))
        broken << QStringLiteral("ingredient names do not match the rows");
    if (l.ABMADLARI.size() != l.ABMLIST.size() || l.ABMBIRIMLERI.size() != l.ABMLIST.size())
        broken << QStringLiteral("nutrient names, units and rows differ in length");
    else if (l.ABMADLARI != trimmedNames(l.ABMLIST, BMNAME))
        broken << QStringLiteral("nutrient names do not match the rows");
    if (l.AYMGADLARI.size() != l.AYMGLIST.size())
        broken << QStringLiteral("group names and rows differ in length");
    if (l.AAMAT.size() != l.ABMLIST.size())
        broken << QStringLiteral("active matrix rows differ from the nutrients");
    for (const Row &row : l.AAMAT) {
        if (row.size() != l.AYMLIST.size()) {
            broken << QStringLiteral("an active matrix row differs from the ingredients");
            break;
        }
    }
    if (l.AGMAT.size() != l.AYMGLIST.size())
        broken << QStringLiteral("membership rows differ from the groups");
    for (const Row &row : l.AGMAT) {
        if (row.size() != l.AYMLIST.size()) {
            broken << QStringLiteral("a membership row differs from the ingredients");
            break;
        }
    }
    // Ratio names are checked against the trimmed nutrient names held in ABMADLARI.
    const QSet<QString> nutrients(l.ABMADLARI.cbegin(), l.ABMADLARI.cend());
    for (const Row &row : l.ABMOLIST) {
        if (!nutrients.contains(row.value(BMONAME1).trimmed())
            || !nutrients.contains(row.value(BMONAME2).trimmed())) {
            broken << QStringLiteral("a ratio names a nutrient the problem does not have");
            break;
        }
    }
    auto unique = [](const QStringList &names) {
        return QSet<QString>(names.cbegin(), names.cend()).size() == names.size();
    };
    if (!unique(l.AYMADLARI) || !unique(l.ABMADLARI) || !unique(l.AYMGADLARI))
        broken << QStringLiteral("a name occurs twice in its list");
    QStringList ratios;
    for (const Row &row : l.ABMOLIST)
        ratios << row.value(BMONAME1).trimmed() + u'/' + row.value(BMONAME2).trimmed();
    if (!unique(ratios))
        broken << QStringLiteral("a ratio occurs twice");
    if (l.AYMLIST.size() > kMaxIngredients)
        broken << QStringLiteral("more ingredients than the problem file can hold");
    return broken;
}

} // namespace vexo
