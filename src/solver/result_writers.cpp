// Results into the problem's lists: the final basis becomes the texts of the four result tables,
// the unit cost and the solve counter, and the tables are written into the lists.

#include "solver/exact_optimum.h"
#include "solver/exact_programme.h"
#include "solver/ky_optimizer.h"
#include "solver/report_input.h"
#include "solver/result_write_back.h"
#include "solver/solution_figures.h"

#include "platform/message_sink.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/stored_rows.h"

#include <cmath>

namespace vexo {

namespace {

constexpr double kEqual = 1e-15;

const QString kNoMark = QString(7, u' ');
const QString kMark = QStringLiteral("      *");
// The value of a ratio whose divisor is 0 in the mix.
const QString kUndefined = QStringLiteral("      -    ");

QString leftTrimmed(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

QString padded(const QString &s)
{
    return s.rightJustified(kNumberTextWidth, u' ');
}

QString shadowText(const Figure &s)
{
    if (s < -kEqual)
        return padded(QStringLiteral("< 0.0000"));
    if (std::fabs(s) < kEqual)
        return padded(QStringLiteral("0.0000"));
    return padded(Str(s, 11, 4));
}

QString markedText(const QString &mark, const QString &value)
{
    return padded(leftTrimmed(mark) + leftTrimmed(value));
}

QString markText(bool broken)
{
    return broken ? kMark : kNoMark;
}

// A percentage of the mix (a share or a group's sum), from a fraction.
QString percentText(const Figure &fraction)
{
    return Str(MROUND(percentOf(fraction), 3), 11, 3);
}

// The calculated value of a row: contents and ratios to 4 decimals, ingredient and group rows as
// percentages.
QString valueText(const SolutionFigures &f, std::size_t r)
{
    if (f.undefined[r])
        return kUndefined;
    if (r < f.ingredientFirst)
        return Str(MROUND(f.valueFigures[r], 4), 11, 4);
    return percentText(f.valueFigures[r]);
}

// The figure a row's value text shows: contents and ratios as they are, ingredient and group rows as
// percentages.
Figure shownFigure(const SolutionFigures &f, std::size_t r)
{
    return r < f.ingredientFirst ? f.valueFigures[r] : percentOf(f.valueFigures[r]);
}

// A result wider than its field gets a third text: what a save stores of it, rounded once from its
// figure, or the left-out mark.
void addStoredText(QStringList &result, const Figure &shown)
{
    const QString &value = result.first();
    if (value.trimmed().size() > kNumberTextWidth)
        result.append(storedResultText(value, shown).value_or(leftOutResultText()));
}

// A proved price by the sign of its exact value; one read in floating point within a hair of 0 is
// 0, and one that did not settle there no number at all.
QString entryPriceText(const Figure &m)
{
    if (std::isnan(m))
        return QString();
    int sign = m > kEqual ? 1 : 0;
    if (m.exact() != nullptr)
        sign = sgn(m.exact()->num);
    else if (m < -kEqual)
        sign = -1;
    if (sign > 0)
        return padded(Str(m, 11, 3));
    if (sign < 0)
        return padded(QStringLiteral("< 0.000"));
    return padded(QStringLiteral("0.000"));
}

// Per ingredient column: its amount (blank when it is not basic, with a mark in front for each of its
// limits that is broken) and its entry price. An ingredient in the formula is in, however small its
// share shows: no entry price. Without an optimum the entry prices are those of a penalty basis and
// mean nothing: the second text is left empty (not blanks), which the lists take as no price at all.
ResultTable ingredientResults(const SolutionFigures &f, const std::vector<int> &ingredientRowColumn, bool optimum)
{
    ResultTable table;
    for (std::size_t j = 0; j < f.shares.size(); ++j) {
        const QString amount = f.basic[j] ? padded(percentText(f.shareFigures[j])) : emptyNumberText();
        QString entryPrice;
        if (optimum)
            entryPrice = f.inFormula[j] ? emptyNumberText() : entryPriceText(f.entryPriceFigures[j]);
        table.append(QStringList{amount, entryPrice});
    }
    for (std::size_t q = 0; q < ingredientRowColumn.size(); ++q) {
        if (f.broken[f.ingredientFirst + q]) {
            QString &amount = table[qsizetype(ingredientRowColumn[q])][0];
            amount = markedText(kMark, amount);
        }
    }
    for (std::size_t j = 0; j < f.shares.size(); ++j)
        addStoredText(table[qsizetype(j)], percentOf(f.shareFigures[j]));
    return table;
}

// The rows from `first` to before `last` as their list rows show them: the marked value (`values`:
// every row's valueText) and the shadow price, which without an optimum (a penalty basis) is left
// empty as the entry prices are.
ResultTable rowResults(const SolutionFigures &f, const std::vector<QString> &values, std::size_t first, std::size_t last,
                       bool optimum)
{
    ResultTable table;
    for (std::size_t r = first; r < last; ++r) {
        const QString value = markedText(markText(f.shownBroken[r]), values[r]);
        if (!optimum)
            table.append(QStringList{value, QString()});
        else
            table.append(QStringList{value, f.shownShadowFigures[r] ? shadowText(*f.shownShadowFigures[r]) : emptyNumberText()});
        addStoredText(table.last(), shownFigure(f, r));
    }
    return table;
}

} // namespace

QString KY_OPTIMIZER::ISARETVARMI(unsigned row, double calculated, double limit, int decimals) const
{
    return markText(row >= 1 && limitBroken(AILKSINIR_, LOPTI_, row - 1, calculated, limit, decimals));
}

bool KY_OPTIMIZER::readFigures()
{
    notify(SolveEvent::ReadingFigures);
    try {
        m_readFigures = solutionFigures(FinalBasis{m_t, LOPTI_, NYMSAYISI_, NBMSAYISI_, AILKTABLO_, ABMOSATIR_num_,
                                                   ABMOSATIR_den_, m_ingredientRowColumn, AYMGMATRIS_, AILKSINIR_,
                                                   std::size_t(ASATIRADI_.size()), m_flipped, AMALIYET_, AILKBAZ_,
                                                   m_splitRows, ASINIR_, m_exact.get(), m_exactOptimum.get(),
                                                   [this] { return DOCOUNT(); }});
    } catch (const ExactOptimum::Stopped &) {
        // DOCOUNT has closed the dialog and called the solve stopped.
        return false;
    }
    // The cost of an optimum is the exact stage's (the double nearest the exact sum of the prices
    // times the shares), not a sum of rounded products.
    if (LOPTI_ && m_exactCost)
        m_readFigures.costSum = *m_exactCost;
    if (!m_readFigures.costFigure.exact())
        m_readFigures.costFigure = m_readFigures.costSum;
    notify(SolveEvent::FiguresRead);
    return true;
}

void KY_OPTIMIZER::AUTOSOLUTION(OpenProblem &p)
{
    // The numbers of the final basis, read by the run.
    m_figures = std::move(m_readFigures);
    const SolutionFigures &f = m_figures;

    // Costs and the counter; the problem's listeners hear of the new results once they are in.
    ProblemChange delivered(p);
    ProblemLists &l = delivered.lists();
    if (l.NMALIYET != 0.0)
        l.NONCEKIMALIYET = l.NMALIYET;
    l.NMALIYET = MROUND(f.costFigure, 3);
    ++l.NCOZUMSAYISI;
    const QString cost = Str(l.NMALIYET, kCellWidth, 3);
    if (cost.trimmed().size() > kNumberTextWidth)
        l.wideResults.insert(wideCostKey(cost), storedResultText(cost, f.costFigure).value_or(leftOutResultText()));

    // Then their texts: the rows of the full row list before a split maximum copy is folded into its
    // own row (the detailed report shows both), and the four result tables.
    m_rowValues.clear();
    m_rowMarks.clear();
    for (std::size_t r = 0; r < f.values.size(); ++r) {
        m_rowValues.push_back(valueText(f, r));
        m_rowMarks.push_back(markText(f.broken[r]));
    }
    AAUTOYM_ = ingredientResults(f, m_ingredientRowColumn, LOPTI_);
    AAUTOBM_ = rowResults(f, m_rowValues, 0, f.ratioFirst, LOPTI_);
    AAUTOBMO_ = rowResults(f, m_rowValues, f.ratioFirst, f.ingredientFirst, LOPTI_);
    AAUTOYMG_ = rowResults(f, m_rowValues, f.groupFirst, f.values.size(), LOPTI_);
    // The second rows of two-sided limits stand at the end of their tables.
    for (auto &copies : m_copyRows)
        copies = 0;
    for (const auto &[copy, own] : m_splitRows) {
        const auto c = std::size_t(copy);
        ++m_copyRows[c < f.ratioFirst ? 0 : c < f.ingredientFirst ? 1 : 2];
    }

    ADDRESULTS2(p);
    ADDRESULTS3(p);
    ADDRESULTS1(p);
    ADDRESULTS4(p);
}

ResultTable KY_OPTIMIZER::ownResults(ResultRows which) const
{
    switch (which) {
    case ResultRows::Ingredients:
        return AAUTOYM_;
    case ResultRows::Nutrients:
        return AAUTOBM_.mid(0, AAUTOBM_.size() - m_copyRows[0]);
    case ResultRows::Ratios:
        return AAUTOBMO_.mid(0, AAUTOBMO_.size() - m_copyRows[1]);
    case ResultRows::Groups:
        break;
    }
    return AAUTOYMG_.mid(0, AAUTOYMG_.size() - m_copyRows[2]);
}

namespace {

// The solver's own write-back into a list of the problem; a table that does not fit its list is
// written nowhere and told (a stop box over no window, without the error tone). What a save stores of
// each result wider than its field goes beside the lists. Answers the write-back's status-bar texts.
QStringList writeList(const OpenProblem &p, ResultRows which, ProblemLists &lists, RowListField list,
                      const ResultTable &table, bool savedFlag, QList<SolveMessage> &told)
{
    if (table.isEmpty())
        return {};
    const WriteBackInput input{p.NCOZUMSAYISI(), savedFlag, p.AYMSTOK(), p.ABMADLARI()};
    RowList &rows = lists.*list;
    const WriteBackResult written = writeBackResults(which, rows, table, input);
    if (!written.ok)
        told.append(SolveMessage{QStringLiteral("Hata..."), resultMismatchText(), MB_ICONSTOP, false, false});
    for (const auto &[row, stored] : written.storedTexts)
        lists.wideResults.insert(wideResultKey(list, rows.at(row)), stored);
    return written.statusTexts;
}

} // namespace

void KY_OPTIMIZER::ADDRESULTS1(OpenProblem &p)
{
    ProblemChange change(p);
    writeList(p, ResultRows::Ingredients, change.lists(), &ProblemLists::AYMLIST, ownResults(ResultRows::Ingredients),
              p.LYMKCOZUMVAR(), m_told);
}

void KY_OPTIMIZER::ADDRESULTS2(OpenProblem &p)
{
    ProblemChange change(p);
    m_nutrientStatusTexts = writeList(p, ResultRows::Nutrients, change.lists(), &ProblemLists::ABMLIST,
                                      ownResults(ResultRows::Nutrients), p.LBMKCOZUMVAR(), m_told);
}

void KY_OPTIMIZER::ADDRESULTS3(OpenProblem &p)
{
    ProblemChange change(p);
    writeList(p, ResultRows::Ratios, change.lists(), &ProblemLists::ABMOLIST, ownResults(ResultRows::Ratios),
              p.LBMOKCOZUMVAR(), m_told);
}

void KY_OPTIMIZER::ADDRESULTS4(OpenProblem &p)
{
    ProblemChange change(p);
    writeList(p, ResultRows::Groups, change.lists(), &ProblemLists::AYMGLIST, ownResults(ResultRows::Groups),
              p.LYMGKCOZUMVAR(), m_told);
}

} // namespace vexo
