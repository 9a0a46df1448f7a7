#include "problem/open_problem.h"

#include "problem/dbserverr.h"
#include "problem/file_names.h"
#include "problem/solution_stamp.h"

#include <QSet>

#include <algorithm>

namespace vexo {

// The lists as a ProblemChange found them; copies share the lists' data until one side changes.
struct OpenProblem::Lists
{
    RowList AYMLIST, ABMLIST, ABMOLIST, AYMGLIST, AAMAT, AGMAT;
    QStringList AYMADLARI, ABMADLARI, ABMBIRIMLERI, AYMGADLARI, APARMLIST;
    QList<bool> AYMSTOK;
    double NMALIYET = 0.0;

    static Lists of(const OpenProblem &p)
    {
        return {p.AYMLIST,   p.ABMLIST,   p.ABMOLIST,     p.AYMGLIST,   p.AAMAT,     p.AGMAT,
                p.AYMADLARI, p.ABMADLARI, p.ABMBIRIMLERI, p.AYMGADLARI, p.APARMLIST, p.AYMSTOK,
                p.NMALIYET};
    }
    // The parts whose lists differ between the two.
    ProblemParts differing(const Lists &o) const
    {
        ProblemParts parts;
        if (AYMLIST != o.AYMLIST || AYMADLARI != o.AYMADLARI)
            parts |= ProblemPart::Ingredients;
        if (AYMSTOK != o.AYMSTOK)
            parts |= ProblemPart::Stock;
        if (ABMLIST != o.ABMLIST || ABMADLARI != o.ABMADLARI || ABMBIRIMLERI != o.ABMBIRIMLERI)
            parts |= ProblemPart::Nutrients;
        if (ABMOLIST != o.ABMOLIST)
            parts |= ProblemPart::Ratios;
        if (AYMGLIST != o.AYMGLIST || AYMGADLARI != o.AYMGADLARI || AGMAT != o.AGMAT)
            parts |= ProblemPart::Groups;
        if (AAMAT != o.AAMAT)
            parts |= ProblemPart::Matrix;
        if (APARMLIST != o.APARMLIST || NMALIYET != o.NMALIYET)
            parts |= ProblemPart::Parameters;
        return parts;
    }
};

namespace {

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
    markUnstored(parts);
    if (!why.isEmpty() && !m_stored.loadChanges.contains(why))
        m_stored.loadChanges.append(why);
}

void OpenProblem::endLoad()
{
    const ProblemParts changed = m_loadChanged;
    markStored(kAllProblemParts & ~changed);
    markUnstored(changed);
    m_loadChanged = {};
}

QString OpenProblem::loadChanges() const
{
    return m_stored.loadChanges.join(u' ');
}

void OpenProblem::setRows(RowList &list, const RowList &rows)
{
    Q_ASSERT(&list == &AYMLIST || &list == &ABMLIST || &list == &ABMOLIST || &list == &AYMGLIST || &list == &AAMAT
             || &list == &AGMAT);
    if (list == rows)
        return;
    ProblemChange change(*this);
    list = rows;
}

void OpenProblem::setParameters(const QStringList &parameters)
{
    if (APARMLIST == parameters)
        return;
    ProblemChange change(*this);
    APARMLIST = parameters;
}

ProblemChange::ProblemChange(OpenProblem &problem)
    : m_problem(problem)
{
    if (m_problem.m_changeDepth++ == 0)
        m_problem.m_before = std::make_unique<OpenProblem::Lists>(OpenProblem::Lists::of(m_problem));
}

ProblemChange::ProblemChange()
    : ProblemChange(openProblem())
{
}

ProblemChange::~ProblemChange()
{
    if (--m_problem.m_changeDepth > 0)
        return;
    const std::unique_ptr<OpenProblem::Lists> before = std::move(m_problem.m_before);
    const ProblemParts parts = before->differing(OpenProblem::Lists::of(m_problem));
    for (ProblemPart part : kProblemParts) {
        if (parts.testFlag(part))
            emit m_problem.changed(part);
    }
}

OpenProblem &openProblem()
{
    static OpenProblem problem;
    return problem;
}

namespace {

QString openProblemPath()
{
    const OpenProblem &p = openProblem();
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
    out.remove(u'*');
    return out;
}

void OpenProblem::DELMATROW(int n)
{
    if (AAMAT.isEmpty() || n < 1 || n > AAMAT.size())
        return;
    ProblemChange change(*this);
    AAMAT.removeAt(n - 1);
}

namespace {

bool deleteCell(RowList &matrix, int n)
{
    if (matrix.isEmpty() || n < 1 || n > matrix.first().size())
        return false;
    for (Row &row : matrix) {
        if (n <= row.size())
            row.removeAt(n - 1);
    }
    return true;
}

} // namespace

void OpenProblem::DELMATCOL(int n)
{
    ProblemChange change(*this);
    deleteCell(AAMAT, n);
}

void OpenProblem::DELGMATCOL(int n)
{
    ProblemChange change(*this);
    deleteCell(AGMAT, n);
}

void OpenProblem::ORANIDASIL2(const QString &name)
{
    ProblemChange change(*this);
    for (qsizetype i = ABMOLIST.size() - 1; i >= 0; --i) {
        const Row &row = ABMOLIST.at(i);
        const QString a = row.value(BMONAME1).trimmed();
        const QString b = row.value(BMONAME2).trimmed();
        if (a == name || b == name)
            ABMOLIST.removeAt(i);
    }
}

void OpenProblem::deleteNutrient(int n)
{
    if (n < 1 || n > ABMLIST.size())
        return;
    ProblemChange change(*this);
    const QString name = ABMADLARI.value(n - 1);
    if (n <= ABMADLARI.size())
        ABMADLARI.removeAt(n - 1);
    ABMLIST.removeAt(n - 1);
    if (n <= ABMBIRIMLERI.size())
        ABMBIRIMLERI.removeAt(n - 1);
    DELMATROW(n);
    ORANIDASIL2(name);
}

void OpenProblem::deleteIngredient(int n)
{
    if (n < 1 || n > AYMLIST.size())
        return;
    ProblemChange change(*this);
    if (n <= AYMADLARI.size())
        AYMADLARI.removeAt(n - 1);
    AYMLIST.removeAt(n - 1);
    if (n <= AYMSTOK.size())
        AYMSTOK.removeAt(n - 1);
    DELMATCOL(n);
    DELGMATCOL(n);
}

void OpenProblem::recordOutcome(const QString &outcome)
{
    CCOZUMDURUMU = outcome;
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
    auto anySaved = [](const RowList &list, int column) {
        for (const Row &row : list) {
            if (!isBlank(row.value(column)))
                return true;
        }
        return false;
    };
    if (anySaved(AYMLIST, YMKCOZUM))
        LYMKCOZUMVAR = true;
    if (anySaved(ABMLIST, BMKCOZUM))
        LBMKCOZUMVAR = true;
    if (anySaved(ABMOLIST, BMOKCOZUM))
        LBMOKCOZUMVAR = true;
    if (anySaved(AYMGLIST, YMGKCOZUM))
        LYMGKCOZUMVAR = true;
}

void OpenProblem::STOKARRAY()
{
    if (AYMSTOK.isEmpty())
        AYMSTOK = QList<bool>(AYMADLARI.size(), true);
}

void OpenProblem::reset()
{
    ProblemChange change(*this);
    OPROBDBF.reset();
    APARMLIST.clear();
    ABMLIST.clear();
    AYMLIST.clear();
    ABMOLIST.clear();
    AAMAT.clear();
    AYMADLARI.clear();
    ABMADLARI.clear();
    ABMBIRIMLERI.clear();
    AYMGADLARI.clear();
    AYMGLIST.clear();
    AGMAT.clear();
    CCOZUMDURUMU.clear();
    m_outcomeStamp.clear();
    LAMATHAZIR = false;
    NMALIYET = NONCEKIMALIYET = NKAYITLIMALIYET = 0.0;
    NCOZUMSAYISI = 0;
    LYMKCOZUMVAR = LBMKCOZUMVAR = LBMOKCOZUMVAR = LYMGKCOZUMVAR = false;
    AYMSTOK.clear();
    m_stored.loadChanges.clear();
    m_loadChanged = {};
    markStored();
}

QStringList OpenProblem::checkInvariants() const
{
    QStringList broken;
    auto trimmedNames = [](const RowList &list, int column) {
        QStringList out;
        for (const Row &row : list)
            out.append(row.value(column).trimmed());
        return out;
    };
    if (AYMADLARI.size() != AYMLIST.size() || AYMSTOK.size() != AYMLIST.size())
        broken << QStringLiteral("ingredient names, stock flags and rows differ in length");
    else if (AYMADLARI != trimmedNames(AYMLIST, YMNAME))
        broken << QStringLiteral("ingredient names do not match the rows");
    if (ABMADLARI.size() != ABMLIST.size() || ABMBIRIMLERI.size() != ABMLIST.size())
        broken << QStringLiteral("nutrient names, units and rows differ in length");
    else if (ABMADLARI != trimmedNames(ABMLIST, BMNAME))
        broken << QStringLiteral("nutrient names do not match the rows");
    if (AYMGADLARI.size() != AYMGLIST.size())
        broken << QStringLiteral("group names and rows differ in length");
    if (AAMAT.size() != ABMLIST.size())
        broken << QStringLiteral("active matrix rows differ from the nutrients");
    for (const Row &row : AAMAT) {
        if (row.size() != AYMLIST.size()) {
            broken << QStringLiteral("an active matrix row differs from the ingredients");
            break;
        }
    }
    if (AGMAT.size() != AYMGLIST.size())
        broken << QStringLiteral("membership rows differ from the groups");
    for (const Row &row : AGMAT) {
        if (row.size() != AYMLIST.size()) {
            broken << QStringLiteral("a membership row differs from the ingredients");
            break;
        }
    }
    const QSet<QString> nutrients(ABMADLARI.cbegin(), ABMADLARI.cend());
    for (const Row &row : ABMOLIST) {
        if (!nutrients.contains(row.value(BMONAME1).trimmed())
            || !nutrients.contains(row.value(BMONAME2).trimmed())) {
            broken << QStringLiteral("a ratio names a nutrient the problem does not have");
            break;
        }
    }
    auto unique = [](const QStringList &names) {
        return QSet<QString>(names.cbegin(), names.cend()).size() == names.size();
    };
    if (!unique(AYMADLARI) || !unique(ABMADLARI) || !unique(AYMGADLARI))
        broken << QStringLiteral("a name occurs twice in its list");
    QStringList ratios;
    for (const Row &row : ABMOLIST)
        ratios << row.value(BMONAME1).trimmed() + u'/' + row.value(BMONAME2).trimmed();
    if (!unique(ratios))
        broken << QStringLiteral("a ratio occurs twice");
    if (AYMLIST.size() > kMaxIngredients)
        broken << QStringLiteral("more ingredients than the problem file can hold");
    return broken;
}

} // namespace vexo
