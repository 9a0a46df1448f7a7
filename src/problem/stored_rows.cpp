#include "problem/stored_rows.h"

#include "problem/number_text.h"
#include "problem/problem_file.h"

#include <algorithm>

namespace vexo {

namespace {

// The saved-solution field receives the current solution; before any solve since opening there is
// none, and the stored saved solution is written back rather than blanked. A result wider than its
// field is stored in it with fewer decimals, and one whose whole part alone is wider is left out.
QString savedSolutionCell(const OpenProblem &p, const Row &row, int current, int saved)
{
    return fittedResultText(p.NCOZUMSAYISI() > 0 ? row.value(current) : row.value(saved)).value_or(emptyNumberText());
}

QString savedCostCell(const OpenProblem &p)
{
    return fittedResultText(Str(p.NMALIYET(), kCellWidth, 3)).value_or(QString(kCellWidth, u' '));
}

// "name (value)" of each row whose saved solution a save leaves out.
void rowsLeftOut(const OpenProblem &p, const RowList &rows, int current, int saved,
                 const std::function<QString(const Row &)> &name, QStringList &out)
{
    for (const Row &row : rows) {
        const QString value = p.NCOZUMSAYISI() > 0 ? row.value(current) : row.value(saved);
        if (!fittedResultText(value))
            out.append(QStringLiteral("%1 (%2)").arg(name(row), value.trimmed()));
    }
}

} // namespace

QString cellsText(const QStringList &cells, qsizetype count)
{
    QStringList clean;
    clean.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        clean.append(QString(cells.value(i)).replace(u',', u' '));
    return encodeYmbmat(clean, count);
}

qsizetype widthOf(const RowList &matrix)
{
    return matrix.isEmpty() ? 0 : matrix.first().size();
}

// Rows of one file may differ in width, and a row cut short would drop its group's later members.
qsizetype membershipCells(const Row &row, const OpenProblem &p)
{
    return std::max(row.size(), p.AYMLIST().size());
}

QStringList arrangedParameters(QStringList parameters)
{
    if (parameters.isEmpty())
        parameters = {QStringLiteral("K"), QStringLiteral("1000.00"), QStringLiteral("TL"), QStringLiteral("Kg")};
    if (parameters.size() == 4)
        parameters << QString(40, u' ') << QString(40, u' ') << QString(40, u' ') << QString(kCellWidth, u' ');
    else if (parameters.size() == 7)
        parameters << QString(kCellWidth, u' ');
    return parameters;
}

QStringList storedParameters(const OpenProblem &p)
{
    QStringList parameters = arrangedParameters(p.APARMLIST());
    if (p.NMALIYET() != 0.0 && parameters.size() >= PARM_COUNT)
        parameters[PARM_SAVEDCOST] = savedCostCell(p);
    return parameters;
}

QStringList resultsLeftOut(const OpenProblem &p, ProblemParts parts)
{
    QStringList out;
    const auto column = [](int c) { return [c](const Row &row) { return row.value(c).trimmed(); }; };
    if (parts & (ProblemPart::Ingredients | ProblemPart::Stock))
        rowsLeftOut(p, p.AYMLIST(), YMACOZUM, YMKCOZUM, column(YMNAME), out);
    if (parts.testFlag(ProblemPart::Nutrients))
        rowsLeftOut(p, p.ABMLIST(), BMACOZUM, BMKCOZUM, column(BMNAME), out);
    if (parts.testFlag(ProblemPart::Ratios))
        rowsLeftOut(p, p.ABMOLIST(), BMOACOZUM, BMOKCOZUM, [](const Row &row) {
            return row.value(BMONAME1).trimmed() + u'/' + row.value(BMONAME2).trimmed();
        }, out);
    if (parts.testFlag(ProblemPart::Groups))
        rowsLeftOut(p, p.AYMGLIST(), YMGACOZUM, YMGKCOZUM, column(YMGNAME), out);
    if (parts & (ProblemPart::Matrix | ProblemPart::Groups | ProblemPart::Parameters) && p.NMALIYET() != 0.0
        && !fittedResultText(Str(p.NMALIYET(), kCellWidth, 3)))
        out.append(QStringLiteral("maliyet (%1)").arg(Str(p.NMALIYET(), kCellWidth, 3).trimmed()));
    return out;
}

QString resultsLeftOutText(const QStringList &leftOut)
{
    if (leftOut.isEmpty())
        return {};
    return QStringLiteral("Tam kısmı 11 karaktere sığmayan çözüm değerleri dosyaya yazılmadı: %1.")
        .arg(leftOut.join(QStringLiteral(", ")));
}

ListLayout ingredientLayout(const OpenProblem &p)
{
    return {{{QStringLiteral("YMADI"), 25}, {QStringLiteral("YMFIAT"), 11}, {QStringLiteral("YMSABIT"), 12},
             {QStringLiteral("YMALTLIM"), 12}, {QStringLiteral("YMUSTLIM"), 12}, {QStringLiteral("YMKCOZUM"), 12}},
            p.AYMLIST().size(),
            [&r = p](qsizetype i) {
                const Row &row = r.AYMLIST().at(i);
                return QStringList{row.value(YMNAME), row.value(YMPRICE), row.value(YMFIX), row.value(YMLLIMIT),
                                   row.value(YMULIMIT), savedSolutionCell(r, row, YMACOZUM, YMKCOZUM)};
            }};
}

ListLayout nutrientLayout(const OpenProblem &p)
{
    return {{{QStringLiteral("BMADI"), 15}, {QStringLiteral("BMBIRIM"), 11}, {QStringLiteral("BMSABIT"), 11},
             {QStringLiteral("BMALTLIM"), 11}, {QStringLiteral("BMUSTLIM"), 11}, {QStringLiteral("BMKCOZUM"), 11}},
            p.ABMLIST().size(),
            [&r = p](qsizetype i) {
                const Row &row = r.ABMLIST().at(i);
                return QStringList{row.value(BMNAME), row.value(BMUNIT), row.value(BMFIX), row.value(BMLLIMIT),
                                   row.value(BMULIMIT), savedSolutionCell(r, row, BMACOZUM, BMKCOZUM)};
            }};
}

ListLayout groupLayout(const OpenProblem &p)
{
    return {{{QStringLiteral("GADI"), kYmgNameWidth}, {QStringLiteral("GSABIT"), 11}, {QStringLiteral("GALTLIM"), 11},
             {QStringLiteral("GUSTLIM"), 11}, {QStringLiteral("GKCOZUM"), 11}},
            p.AYMGLIST().size(),
            [&r = p](qsizetype i) {
                const Row &row = r.AYMGLIST().at(i);
                return QStringList{row.value(YMGNAME), row.value(YMGFIX), row.value(YMGLLIMIT), row.value(YMGULIMIT),
                                   savedSolutionCell(r, row, YMGACOZUM, YMGKCOZUM)};
            }};
}

ListLayout ratioLayout(const OpenProblem &p)
{
    return {{{QStringLiteral("BMADIA"), 15}, {QStringLiteral("BMADIB"), 15}, {QStringLiteral("OSABIT"), 11},
             {QStringLiteral("OALTLIM"), 11}, {QStringLiteral("OUSTLIM"), 11}, {QStringLiteral("OKCOZUM"), 11}},
            p.ABMOLIST().size(),
            [&r = p](qsizetype i) {
                const Row &row = r.ABMOLIST().at(i);
                return QStringList{row.value(BMONAME1), row.value(BMONAME2), row.value(BMOFIX), row.value(BMOLLIMIT),
                                   row.value(BMOULIMIT), savedSolutionCell(r, row, BMOACOZUM, BMOKCOZUM)};
            }};
}

} // namespace vexo
