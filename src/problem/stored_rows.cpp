#include "problem/stored_rows.h"

#include "problem/number_text.h"
#include "problem/problem_file.h"

#include <algorithm>

namespace vexo {

namespace {

// The current and the saved solution's columns of one of the four row lists, and a letter that tells
// the list in the keys of wideResults.
struct ResultColumns
{
    int current, saved;
    char16_t tag;
};

ResultColumns columnsOf(RowListField list)
{
    if (list == &ProblemLists::AYMLIST)
        return {YMACOZUM, YMKCOZUM, u'Y'};
    if (list == &ProblemLists::ABMLIST)
        return {BMACOZUM, BMKCOZUM, u'B'};
    if (list == &ProblemLists::ABMOLIST)
        return {BMOACOZUM, BMOKCOZUM, u'O'};
    return {YMGACOZUM, YMGKCOZUM, u'G'};
}

QString rowName(RowListField list, const Row &row)
{
    if (list == &ProblemLists::ABMOLIST)
        return row.value(BMONAME1).trimmed() + u'/' + row.value(BMONAME2).trimmed();
    return row.value(0).trimmed(); // YMNAME, BMNAME, YMGNAME
}

// What a save stores of the result `shown`: where it is wider than its field, as the solve that wrote
// it rounded it (under `key`), else as fittedResultText fits it; nothing when it is left out.
std::optional<QString> storedResult(const OpenProblem &p, const QString &key, const QString &shown)
{
    if (shown.trimmed().size() > kNumberTextWidth) {
        const auto solved = p.lists().wideResults.constFind(key);
        if (solved != p.lists().wideResults.cend())
            return isLeftOutResult(*solved) ? std::nullopt : std::optional<QString>(*solved);
    }
    return fittedResultText(shown);
}

// The saved-solution field receives the current solution; before any solve since opening there is
// none, and the stored saved solution is written back rather than blanked. A result wider than its
// field is stored in it with fewer decimals, and one whose whole part alone is wider is left out.
std::optional<QString> savedSolution(const OpenProblem &p, RowListField list, const Row &row)
{
    if (p.NCOZUMSAYISI() == 0)
        return fittedResultText(row.value(columnsOf(list).saved));
    return storedResult(p, wideResultKey(list, row), row.value(columnsOf(list).current));
}

QString savedSolutionCell(const OpenProblem &p, RowListField list, const Row &row)
{
    return savedSolution(p, list, row).value_or(leftOutResultText());
}

std::optional<QString> savedCost(const OpenProblem &p)
{
    const QString cost = Str(p.NMALIYET(), kCellWidth, 3);
    return storedResult(p, wideCostKey(cost), cost);
}

QString savedCostCell(const OpenProblem &p)
{
    return savedCost(p).value_or(QString(kCellWidth, u' '));
}

// "name (value)" of each row whose saved solution a save leaves out.
void rowsLeftOut(const OpenProblem &p, RowListField list, QStringList &out)
{
    for (const Row &row : p.lists().*list) {
        if (!savedSolution(p, list, row)) {
            const ResultColumns c = columnsOf(list);
            const QString value = row.value(p.NCOZUMSAYISI() > 0 ? c.current : c.saved);
            out.append(QStringLiteral("%1 (%2)").arg(rowName(list, row), value.trimmed()));
        }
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

QString leftOutResultText()
{
    return QString(kNumberTextWidth, u'*');
}

bool isLeftOutResult(const QString &cell)
{
    return cell.trimmed() == leftOutResultText();
}

QString wideResultKey(RowListField list, const Row &row)
{
    const ResultColumns c = columnsOf(list);
    return QChar(c.tag) + rowName(list, row) + u'\n' + row.value(c.current);
}

QString wideCostKey(const QString &cost)
{
    return QStringLiteral("C\n") + cost;
}

QStringList resultsLeftOut(const OpenProblem &p, ProblemParts parts)
{
    QStringList out;
    if (parts & (ProblemPart::Ingredients | ProblemPart::Stock))
        rowsLeftOut(p, &ProblemLists::AYMLIST, out);
    if (parts.testFlag(ProblemPart::Nutrients))
        rowsLeftOut(p, &ProblemLists::ABMLIST, out);
    if (parts.testFlag(ProblemPart::Ratios))
        rowsLeftOut(p, &ProblemLists::ABMOLIST, out);
    if (parts.testFlag(ProblemPart::Groups))
        rowsLeftOut(p, &ProblemLists::AYMGLIST, out);
    if (parts & (ProblemPart::Matrix | ProblemPart::Groups | ProblemPart::Parameters) && p.NMALIYET() != 0.0
        && !savedCost(p))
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
                                   row.value(YMULIMIT), savedSolutionCell(r, &ProblemLists::AYMLIST, row)};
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
                                   row.value(BMULIMIT), savedSolutionCell(r, &ProblemLists::ABMLIST, row)};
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
                                   savedSolutionCell(r, &ProblemLists::AYMGLIST, row)};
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
                                   row.value(BMOULIMIT), savedSolutionCell(r, &ProblemLists::ABMOLIST, row)};
            }};
}

} // namespace vexo
