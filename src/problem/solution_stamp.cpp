#include "problem/solution_stamp.h"

#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/stored_rows.h"

#include <QCryptographicHash>

namespace vexo {

namespace {

// One hash over texts and rows; separators keep "AB","C" apart from "A","BC".
class StampHash
{
public:
    void add(const QString &text)
    {
        m_hash.addData(text.toUtf8());
        m_hash.addData(QByteArrayView("\x1f", 1));
    }
    // The columns [first, end) of each row; end < 0 for all of them.
    void addRows(const RowList &rows, int first, int end)
    {
        for (const Row &row : rows) {
            for (int c = first; c < row.size() && (end < 0 || c < end); ++c)
                add(row.at(c));
            m_hash.addData(QByteArrayView("\x1e", 1));
        }
        m_hash.addData(QByteArrayView("\x1d", 1));
    }
    void addLayout(const ListLayout &list)
    {
        for (qsizetype i = 0; i < list.rows; ++i) {
            for (const QString &text : list.values(i))
                add(text);
            m_hash.addData(QByteArrayView("\x1e", 1));
        }
        m_hash.addData(QByteArrayView("\x1d", 1));
    }
    void addStock(const QList<bool> &stock)
    {
        for (bool inStock : stock)
            add(inStock ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QByteArray result() const { return m_hash.result(); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha1};
};

// The data a solve reads: the typed columns of the lists (the groups' from `firstGroupColumn` on),
// the matrices and the stock.
void addSolveData(StampHash &hash, const OpenProblem &p, int firstGroupColumn)
{
    hash.addRows(p.AYMLIST, 0, YMACOZUM);
    hash.addRows(p.ABMLIST, 0, BMACOZUM);
    hash.addRows(p.ABMOLIST, 0, BMOACOZUM);
    hash.addRows(p.AYMGLIST, firstGroupColumn, YMGACOZUM);
    hash.addRows(p.AAMAT, 0, -1);
    hash.addRows(p.AGMAT, 0, -1);
    hash.addStock(p.AYMSTOK);
}

} // namespace

QByteArray solutionStamp(const OpenProblem &p)
{
    if (!p.isOpen())
        return {};
    StampHash hash;
    hash.add(p.OPROBDBF->path());
    hash.add(QString::number(p.NCOZUMSAYISI));
    addSolveData(hash, p, YMGNAME);
    QStringList parameters = p.APARMLIST;
    if (parameters.size() > PARM_SAVEDCOST)
        parameters[PARM_SAVEDCOST].clear();
    hash.addRows({parameters}, 0, -1);
    return hash.result();
}

QByteArray solveInputStamp(const OpenProblem &p)
{
    StampHash hash;
    addSolveData(hash, p, YMGFIX);
    return hash.result();
}

QByteArray storedStamp(const OpenProblem &p, ProblemPart part)
{
    StampHash hash;
    // Results a solve writes back are a change that may be saved, whatever their texts: a list that
    // holds rows, and the parameters with the cost, count the solve they were last written by.
    const auto solve = [&](bool counts) {
        if (counts)
            hash.add(QString::number(p.NCOZUMSAYISI));
    };
    switch (part) {
    case ProblemPart::Ingredients:
        solve(!p.AYMLIST.isEmpty());
        hash.addLayout(ingredientLayout(p));
        break;
    case ProblemPart::Stock:
        hash.addStock(p.AYMSTOK);
        break;
    case ProblemPart::Nutrients:
        solve(!p.ABMLIST.isEmpty());
        hash.addLayout(nutrientLayout(p));
        break;
    case ProblemPart::Ratios:
        solve(!p.ABMOLIST.isEmpty());
        hash.addLayout(ratioLayout(p));
        break;
    case ProblemPart::Groups:
        // The group fields and the membership rows, which the matrix writer stores.
        solve(!p.AYMGLIST.isEmpty());
        hash.addLayout(groupLayout(p));
        for (const Row &row : p.AGMAT)
            hash.add(cellsText(row, membershipCells(row, p)));
        break;
    case ProblemPart::Matrix:
        hash.addRows(p.AAMAT, 0, -1);
        break;
    case ProblemPart::Parameters:
        solve(true);
        hash.addRows({storedParameters(p)}, 0, -1);
        // A list too short to hold the cost gets it when a save completes the list.
        if (p.APARMLIST.size() < PARM_COUNT && p.NMALIYET != 0.0)
            hash.add(QString::number(p.NMALIYET, 'g', 17));
        break;
    }
    return hash.result();
}

} // namespace vexo
