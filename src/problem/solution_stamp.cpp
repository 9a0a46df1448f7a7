#include "problem/solution_stamp.h"

#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/stored_rows.h"

#include <QHash>

#include <array>
#include <string>

namespace vexo {

namespace {

// One hash over texts and rows; separators keep "AB","C" apart from "A","BC". The texts are gathered
// as they are held (UTF-16) and hashed once, with two seeds into 128 bits: a stamp is only ever
// compared with another of the same run of the program, so it needs no cryptographic hash, and the
// matrices of a large problem are stamped at every solve and every question of what changed. They
// are gathered in a plain UTF-16 string, whose appends are inline, not in a QString, which calls
// into the library for each of the thousands of cells; the units hashed are the same.
class StampHash
{
public:
    void add(const QString &text)
    {
        const QStringView units(text);
        m_text.append(units.utf16(), std::size_t(units.size()));
        m_text.push_back(0x1f);
    }
    // The units addRows() adds for these rows: room made at once for many lists is not moved as the
    // text grows.
    static std::size_t unitsOfRows(const RowList &rows, int first, int end)
    {
        std::size_t units = 1;
        for (const Row &row : rows) {
            for (int c = first; c < row.size() && (end < 0 || c < end); ++c)
                units += std::size_t(row.at(c).size()) + 1;
            ++units;
        }
        return units;
    }
    void reserve(std::size_t units) { m_text.reserve(m_text.size() + units); }
    // The columns [first, end) of each row; end < 0 for all of them.
    void addRows(const RowList &rows, int first, int end)
    {
        for (const Row &row : rows) {
            for (int c = first; c < row.size() && (end < 0 || c < end); ++c)
                add(row.at(c));
            m_text.push_back(0x1e);
        }
        m_text.push_back(0x1d);
    }
    void addLayout(const ListLayout &list)
    {
        for (qsizetype i = 0; i < list.rows; ++i) {
            for (const QString &text : list.values(i))
                add(text);
            m_text.push_back(0x1e);
        }
        m_text.push_back(0x1d);
    }
    void addStock(const QList<bool> &stock)
    {
        for (bool inStock : stock)
            add(inStock ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QByteArray result() const
    {
        const std::size_t bytes = m_text.size() * sizeof(char16_t);
        const std::array<quint64, 2> halves = {quint64(qHashBits(m_text.data(), bytes, kSeeds[0])),
                                               quint64(qHashBits(m_text.data(), bytes, kSeeds[1]))};
        return QByteArray(reinterpret_cast<const char *>(halves.data()), qsizetype(sizeof(halves)));
    }

private:
    static constexpr std::size_t kSeeds[2] = {std::size_t(0x9e3779b97f4a7c15ull), std::size_t(0xc2b2ae3d27d4eb4full)};
    std::u16string m_text;
};

// The data a solve reads: the typed columns of the lists (the groups' from `firstGroupColumn` on),
// the matrices and the stock.
void addSolveData(StampHash &hash, const OpenProblem &p, int firstGroupColumn)
{
    struct Part
    {
        const RowList &rows;
        int first, end;
    };
    const Part parts[] = {{p.AYMLIST(), 0, YMACOZUM},
                          {p.ABMLIST(), 0, BMACOZUM},
                          {p.ABMOLIST(), 0, BMOACOZUM},
                          {p.AYMGLIST(), firstGroupColumn, YMGACOZUM},
                          {p.AAMAT(), 0, -1},
                          {p.AGMAT(), 0, -1}};
    // Each stock entry is a digit and a separator.
    std::size_t units = 2 * std::size_t(p.AYMSTOK().size());
    for (const Part &part : parts)
        units += StampHash::unitsOfRows(part.rows, part.first, part.end);
    hash.reserve(units);
    for (const Part &part : parts)
        hash.addRows(part.rows, part.first, part.end);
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
