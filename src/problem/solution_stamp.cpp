#include "problem/solution_stamp.h"

#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/stored_rows.h"

#include <QHash>

#include <array>

namespace vexo {

namespace {

// One hash over texts and rows; separators keep "AB","C" apart from "A","BC". The texts are gathered
// as they are held (UTF-16) and hashed once, with two seeds into 128 bits: a stamp is only ever
// compared with another of the same run of the program, so it needs no cryptographic hash, and the
// matrices of a large problem are stamped at every solve and every question of what changed.
class StampHash
{
public:
    void add(const QString &text)
    {
        m_text.append(text);
        m_text.append(QChar(0x1f));
    }
    // The columns [first, end) of each row; end < 0 for all of them.
    void addRows(const RowList &rows, int first, int end)
    {
        for (const Row &row : rows) {
            for (int c = first; c < row.size() && (end < 0 || c < end); ++c)
                add(row.at(c));
            m_text.append(QChar(0x1e));
        }
        m_text.append(QChar(0x1d));
    }
    void addLayout(const ListLayout &list)
    {
        for (qsizetype i = 0; i < list.rows; ++i) {
            for (const QString &text : list.values(i))
                add(text);
            m_text.append(QChar(0x1e));
        }
        m_text.append(QChar(0x1d));
    }
    void addStock(const QList<bool> &stock)
    {
        for (bool inStock : stock)
            add(inStock ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QByteArray result() const
    {
        const std::size_t bytes = std::size_t(m_text.size()) * sizeof(QChar);
        const std::array<quint64, 2> halves = {quint64(qHashBits(m_text.constData(), bytes, kSeeds[0])),
                                               quint64(qHashBits(m_text.constData(), bytes, kSeeds[1]))};
        return QByteArray(reinterpret_cast<const char *>(halves.data()), qsizetype(sizeof(halves)));
    }

private:
    static constexpr std::size_t kSeeds[2] = {std::size_t(0x9e3779b97f4a7c15ull), std::size_t(0xc2b2ae3d27d4eb4full)};
    QString m_text;
};

// The data a solve reads: the typed columns of the lists (the groups' from `firstGroupColumn` on),
// the matrices and the stock.
void addSolveData(StampHash &hash, const OpenProblem &p, int firstGroupColumn)
{
    hash.addRows(p.AYMLIST(), 0, YMACOZUM);
    hash.addRows(p.ABMLIST(), 0, BMACOZUM);
    hash.addRows(p.ABMOLIST(), 0, BMOACOZUM);
    hash.addRows(p.AYMGLIST(), firstGroupColumn, YMGACOZUM);
    hash.addRows(p.AAMAT(), 0, -1);
    hash.addRows(p.AGMAT(), 0, -1);
    hash.addStock(p.AYMSTOK());
}

} // namespace

QByteArray solutionStamp(const OpenProblem &p)
{
    if (!p.isOpen())
        return {};
    StampHash hash;
    hash.add(p.OPROBDBF->path());
    hash.add(QString::number(p.NCOZUMSAYISI()));
    addSolveData(hash, p, YMGNAME);
    QStringList parameters = p.APARMLIST();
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
            hash.add(QString::number(p.NCOZUMSAYISI()));
    };
    switch (part) {
    case ProblemPart::Ingredients:
        solve(!p.AYMLIST().isEmpty());
        hash.addLayout(ingredientLayout(p));
        break;
    case ProblemPart::Stock:
        hash.addStock(p.AYMSTOK());
        break;
    case ProblemPart::Nutrients:
        solve(!p.ABMLIST().isEmpty());
        hash.addLayout(nutrientLayout(p));
        break;
    case ProblemPart::Ratios:
        solve(!p.ABMOLIST().isEmpty());
        hash.addLayout(ratioLayout(p));
        break;
    case ProblemPart::Groups:
        // The group fields and the membership rows, which the matrix writer stores.
        solve(!p.AYMGLIST().isEmpty());
        hash.addLayout(groupLayout(p));
        for (const Row &row : p.AGMAT())
            hash.add(cellsText(row, membershipCells(row, p)));
        break;
    case ProblemPart::Matrix:
        hash.addRows(p.AAMAT(), 0, -1);
        break;
    case ProblemPart::Parameters:
        solve(true);
        hash.addRows({storedParameters(p)}, 0, -1);
        break;
    }
    return hash.result();
}

} // namespace vexo
