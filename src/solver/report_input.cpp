#include "solver/report_input.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "solver/exact_programme.h"
#include "solver/ky_optimizer.h"
#include "solver/report_step.h"

#include <cmath>

namespace vexo {

Figure formulaTotal(const ReportInput &in)
{
    // Every share counts, however small: many trace ingredients at or below what the lists count as 0
    // may still add up to what the total shows.
    if (in.total)
        return *in.total;
    long double total = 0.0L;
    for (const ReportInput::Column &c : in.columns)
        total += c.x.value();
    return double(total);
}

Figure percentOf(const Figure &fraction)
{
    static const Figure hundred = Figure::typed(100.0);
    return product(fraction, hundred);
}

Figure mixerCapacity(const QString &text)
{
    const double m = Val(text);
    mpq_class exact;
    if (readExactNumber(text.trimmed(), exact) == 1 && nearestDouble(exact) == m)
        return Figure(Fraction(exact), m);
    return m;
}

bool isBatch(const Figure &total)
{
    return Str(percentOf(total), 0, 3) == QStringLiteral("100.000");
}

QStringList notABatchLines(const Figure &total)
{
    return {QStringLiteral("Yem maddesi payları toplamı %100 değil: %") + Str(percentOf(total), 0, 3) + u'.',
            QStringLiteral("Mikser Girişi hesaplanmadı; AĞIRLIK sabit değerini (1.0000) kontrol ediniz...")};
}

ColumnSnapshot snapshotColumns(const SimplexTableau &t, unsigned ingredientColumns)
{
    ColumnSnapshot s;
    s.basic.assign(ingredientColumns, 0);
    for (int b : t.basis) {
        if (b >= 0 && unsigned(b) < ingredientColumns)
            s.basic[std::size_t(b)] = 1;
    }
    return s;
}

ReportInput reportInputFrom(const KY_OPTIMIZER &solver, const ReportData &data, const ColumnSnapshot *snapshot)
{
    ReportInput in;
    // The problem the results were delivered into, for its nutrients' units.
    const OpenProblem *p = solver.problem();
    const SolutionFigures &f = solver.figures();
    in.optimum = solver.LOPTI_;
    in.cost = f.costFigure;
    in.total = f.totalFigure;
    in.mixer = data.mixer;
    in.currency = data.currency;
    in.weightUnit = data.weightUnit;
    in.company = data.company;
    in.feedName = data.feedName;
    in.preparer = data.preparer;
    in.format = data.format;
    in.fileName = PROBFILENAME();
    in.fileDir = PROBFILEDIR();

    const unsigned n = solver.NYMSAYISI();
    for (unsigned j = 0; j < n; ++j) {
        ReportInput::Column c;
        c.name = solver.AYMADI().value(qsizetype(j));
        c.price = j < solver.AMALIYET().size() ? solver.AMALIYET()[j] : 0.0;
        c.x = j < f.shareFigures.size() ? f.shareFigures[j] : Figure(0.0);
        const QStringList result = solver.AAUTOYM_.value(qsizetype(j));
        if (snapshot && j < snapshot->basic.size())
            c.basic = snapshot->basic[j] != 0;
        else
            c.basic = c.x != 0.0 || isBlank(result.value(1)); // a left-out column has an entry price
        c.entryPrice = j < f.entryPriceFigures.size() ? f.entryPriceFigures[j] : Figure(0.0);
        in.columns.push_back(c);
    }

    // The full row list in its four groups.
    const QStringList &names = solver.ASATIRADI();
    const std::size_t rows = std::size_t(names.size());
    const std::size_t nutrients = solver.NBMSAYISI();
    const std::size_t ratios = solver.ratioRowCount();
    // The group rows are the ones built after the ingredient limits: there are none when the
    // problem names groups but holds no membership rows.
    const std::size_t groupFirst = nutrients + ratios + solver.ingredientRowCount();
    for (std::size_t r = 0; r < rows; ++r) {
        ReportInput::LimitRow row;
        if (r < nutrients)
            row.group = ReportInput::RowGroup::Nutrient;
        else if (r < nutrients + ratios)
            row.group = ReportInput::RowGroup::Ratio;
        else if (r < groupFirst)
            row.group = ReportInput::RowGroup::Ingredient;
        else
            row.group = ReportInput::RowGroup::Group;
        const QString name = names.at(qsizetype(r)).trimmed();
        row.name = name;
        if (row.group == ReportInput::RowGroup::Nutrient && p) {
            const qsizetype b = p->ABMADLARI().indexOf(name);
            if (b >= 0)
                row.name = name + u',' + p->ABMBIRIMLERI().value(b).trimmed();
        }
        if (row.group == ReportInput::RowGroup::Ingredient && !solver.AYMADI().contains(name))
            continue; // not a column of this solve
        row.kind = solver.ASATIRTIPI().value(qsizetype(r));
        if (const Limit limit = solver.ACTSINVALUE(unsigned(r + 1)))
            row.limit = Figure::typed(*limit);
        row.value = r < solver.rowValues().size() ? solver.rowValues()[r] : QString();
        row.mark = r < solver.rowMarks().size() ? solver.rowMarks()[r] : QString(7, u' ');
        if (!row.limit)
            row.mark = QString(7, u' ');
        if (r < f.limitShadowFigures.size())
            row.shadow = f.limitShadowFigures[r];
        in.rows.push_back(row);
    }
    return in;
}

namespace {

// The snapshot must agree with the solve's results: every column without an entry price is basic,
// and every column in the formula.
bool snapshotFits(const ColumnSnapshot &s, const KY_OPTIMIZER &solver)
{
    if (s.basic.size() < solver.NYMSAYISI() || solver.AAUTOYM_.size() < qsizetype(solver.NYMSAYISI())
        || solver.shares().size() < solver.NYMSAYISI())
        return false;
    for (unsigned j = 0; j < solver.NYMSAYISI(); ++j) {
        const bool chosen = solver.shares()[j] != 0.0 || isBlank(solver.AAUTOYM_.at(j).value(1));
        if (chosen && s.basic[j] == 0)
            return false;
    }
    return true;
}

} // namespace

ReportInput reportInputOf(const KY_OPTIMIZER &solver, const ReportData &data)
{
    // The basic columns of the figures' basis (the proved one), not the tableau's, which may stand
    // elsewhere where it could not take the proved basis.
    const ColumnSnapshot s{solver.figures().basic};
    return reportInputFrom(solver, data, snapshotFits(s, solver) ? &s : nullptr);
}

} // namespace vexo
