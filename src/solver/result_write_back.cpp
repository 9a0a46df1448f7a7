/*
 * Writes a solve's result table into the result columns of one list: ingredients, nutrients,
 * ratios or groups. A first pass sorts every row with the participation functions and counts the
 * rows that take part; if that count differs from the number of results, nothing is written and ok
 * is false. A second pass gives the k-th result to the k-th taking row, blanks the result cells of
 * Blank rows and skips Leave rows. From the second solve on, it moves the current value into the
 * previous column and fills both differences. For nutrients it also writes each amount on a
 * dry-matter basis.
 */
#include "solver/result_write_back.h"

#include "problem/number_text.h"
#include "problem/stored_rows.h"
#include "solver/shown_figure.h"

#include <cmath>

namespace vexo {

namespace {

// A result whose magnitude is below this reads as zero, both in resultNumber and when deciding
// whether to blank a current cell.
constexpr double kZero = 0.001;

// Right-aligns a text to the shared number-text width, as the price cells are.
QString padded(const QString &s)
{
    return s.rightJustified(kNumberTextWidth, u' ');
}

// A result cell read as a number: marks and leading blanks removed; empty and anything below 0.001
// count as 0.
double resultNumber(const QString &text)
{
    const QString t = withoutViolationMark(text).trimmed();
    if (t.isEmpty())
        return 0.0;
    const double v = Val(t);
    return std::fabs(v) < kZero ? 0.0 : v;
}

struct Columns
{
    // Column indexes of one list: its width, current result, second (price) result, previous and
    // saved solutions, and the difference from each.
    int columns, current, second, previous, saved, diffPrevious, diffSaved;
};

Columns columnsOf(ResultRows which)
{
    switch (which) {
    case ResultRows::Ingredients:
        return {YM_COLUMNS, YMACOZUM, YMAZFIAT, YMOCOZUM, YMKCOZUM, YMCFARKI, YMKCFARKI};
    case ResultRows::Nutrients:
        return {BM_COLUMNS, BMACOZUM, BMSPRICE, BMOCOZUM, BMKCOZUM, BMCFARKI, BMKCFARKI};
    case ResultRows::Ratios:
        return {BMO_COLUMNS, BMOACOZUM, BMOSPRICE, BMOOCOZUM, BMOKCOZUM, BMOCFARKI, BMOKCFARKI};
    case ResultRows::Groups:
        break;
    }
    return {YMG_COLUMNS, YMGACOZUM, YMGGFIAT, YMGOCOZUM, YMGKCOZUM, YMGCFARKI, YMGKCFARKI};
}

// A row beyond the end of the stock list counts as in stock.
Participation participation(ResultRows which, const Row &row, int n, const WriteBackInput &in)
{
    switch (which) {
    case ResultRows::Ingredients:
        return ingredientParticipation(row, in.stock.value(n, true));
    case ResultRows::Nutrients:
        return nutrientParticipation(row);
    case ResultRows::Ratios:
        return ratioParticipation(row, in.nutrientNames);
    case ResultRows::Groups:
        break;
    }
    return groupParticipation(row);
}

// When both values are zero the cell shows the empty number text rather than a zero difference.
QString difference(double now, double before)
{
    return now == 0.0 && before == 0.0 ? emptyNumberText() : Str(now - before, 11, 3);
}

} // namespace

Participation ingredientParticipation(const Row &row, bool inStock)
{
    const bool takes = !isBlank(row.value(YMNAME)) && !isBlank(row.value(YMPRICE)) && inStock;
    return takes ? Participation::Takes : Participation::Blank;
}

Participation nutrientParticipation(const Row &row)
{
    return isBlank(row.value(BMNAME)) ? Participation::Blank : Participation::Takes;
}

Participation ratioParticipation(const Row &row, const QStringList &nutrientNames)
{
    const QString a = row.value(BMONAME1).trimmed();
    const QString b = row.value(BMONAME2).trimmed();
    if (a.isEmpty() || b.isEmpty())
        return Participation::Blank;
    // Both names are present but one is not a nutrient of the problem: Leave, so the second pass
    // skips the row entirely, without even padding it.
    return nutrientNames.contains(a) && nutrientNames.contains(b) ? Participation::Takes : Participation::Leave;
}

Participation groupParticipation(const Row &row)
{
    return isBlank(row.value(YMGNAME)) ? Participation::Blank : Participation::Takes;
}

QString resultMismatchText()
{
    return QStringLiteral("Çözüm sonuçları satırlarla uyuşmuyor, sonuçlar yazılmadı...");
}

WriteBackResult writeBackResults(ResultRows which, RowList &rows, const ResultTable &results,
                                 const WriteBackInput &in)
{
    WriteBackResult out;
    const Columns c = columnsOf(which);

    // Classifies and counts every row before writing anything, so a mismatch leaves all rows as
    // they were.
    QList<Participation> parts;
    parts.reserve(rows.size());
    qsizetype taking = 0;
    double dryMatter = 0.0;
    for (int n = 0; n < rows.size(); ++n) {
        parts.append(participation(which, rows.at(n), n, in));
        if (parts.last() != Participation::Takes)
            continue;
        // The dry-matter value is read from the result this row will receive, at index taking. A
        // later dry-matter row is read only while the value is still 0. The bound check keeps a
        // row past the table's end from being read; the count check then rejects that table.
        if (which == ResultRows::Nutrients && rows.at(n).value(BMNAME).trimmed() == kDryMatterNutrient
            && dryMatter == 0.0 && taking < results.size())
            dryMatter = Val(withoutViolationMark(results.at(taking).value(0)));
        ++taking;
    }
    if (taking != results.size()) {
        out.ok = false;
        return out;
    }

    // The dry matter and the hundred of the nutrients' dry-matter amounts as typed, read once for
    // every row.
    const Figure dryMatterTyped = dryMatter != 0.0 ? Figure::typed(dryMatter) : Figure();
    static const Figure hundred = Figure::typed(100.0);
    qsizetype k = 0;
    for (int n = 0; n < rows.size(); ++n) {
        if (parts.at(n) == Participation::Leave)
            continue;
        Row &row = rows[n];
        // Short rows are padded with empty number texts up to the list's width, so every result
        // column index is valid.
        if (row.size() < c.columns) {
            row.reserve(c.columns);
            while (row.size() < c.columns)
                row.append(emptyNumberText());
        }
        // A Blank row loses its current and second results (for nutrients also the dry-matter
        // amount) but keeps its previous, saved and difference cells.
        if (parts.at(n) == Participation::Blank) {
            row[c.current] = emptyNumberText();
            row[c.second] = emptyNumberText();
            if (which == ResultRows::Nutrients)
                row[BMKMYYUZ] = emptyNumberText();
            continue;
        }
        // k advances only on taking rows, in the same order the first pass counted them.
        const QStringList &result = results.at(k++);
        const QString value = result.value(0);
        // The current text moves to the previous column before it is overwritten; the previous
        // difference is then taken against that moved value.
        if (in.counter >= 2)
            row[c.previous] = row[c.current];
        const double now = (in.savedFlag || in.counter >= 2) ? resultNumber(value) : 0.0;
        if (in.counter >= 2)
            row[c.diffPrevious] = difference(now, resultNumber(row[c.previous]));
        // A result the save left out is no saved value: nothing to set the current one against.
        if (in.savedFlag)
            row[c.diffSaved] = isLeftOutResult(row[c.saved]) ? emptyNumberText() : difference(now, resultNumber(row[c.saved]));

        // A result holding '*' broke its limit; if its value counts as zero, only the mark is
        // kept.
        const bool marked = value.contains(u'*');
        // An ingredient in an optimal formula (no entry price beside it) keeps its amount, however
        // small it shows: it is in.
        const bool inFormula = which == ResultRows::Ingredients && !isBlank(value) && result.value(1) == emptyNumberText();
        // For example, 0.0004 of a nutrient shows empty, while the same amount of an ingredient in
        // the formula keeps its text.
        if (!inFormula && std::fabs(Val(withoutViolationMark(value).trimmed())) < kZero)
            row[c.current] = marked ? QStringLiteral("     *     ") : emptyNumberText();
        else
            row[c.current] = value;
        // A third text is handed back with its row index so a save can store it.
        if (result.size() > 2)
            out.storedTexts.append({n, result.at(2)});

        const QString second = result.value(1);
        if (second.isEmpty()) {
            // No price has a meaning here (the solve found no optimum).
            row[c.second] = emptyNumberText();
        } else if (which == ResultRows::Ingredients) {
            // YMAZFIAT is the second column for ingredients, so the level-zero check below reads
            // the two cells just written.
            row[c.second] = Val(second.trimmed()) < 0.0 ? padded(QStringLiteral("< 0.000")) : second;
            // An ingredient in the basis at level zero has neither an amount nor an entry price.
            if (isBlank(row[YMACOZUM]) && isBlank(row[YMAZFIAT]))
                row[YMAZFIAT] = padded(QStringLiteral("0.000"));
        } else {
            row[c.second] = second;
        }

        // Example: with dry matter 88 and a level of 22, v = 22 / 88 × 100 = 25.0000. The
        // dry-matter row shows its own level and the weight row 1. Without a dry-matter result
        // every row gets 0 to 4 decimals.
        if (which == ResultRows::Nutrients) {
            const QString name = row[BMNAME].trimmed();
            const double level = Val(withoutViolationMark(value).trimmed());
            // In the dry matter, from the exact values of the two texts.
            Figure v = 0.0;
            if (dryMatter != 0.0) {
                if (name == kDryMatterNutrient)
                    v = level;
                else if (name == kWeightNutrient)
                    v = 1.0;
                else
                    v = MROUND(product(quotient(Figure::typed(level), dryMatterTyped), hundred), 4);
            }
            row[BMKMYYUZ] = Str(v, 11, 4);
        }
    }
    // The warning appears only when some nutrient took part, so an empty nutrient list raises
    // none.
    if (which == ResultRows::Nutrients && dryMatter == 0.0 && taking > 0)
        out.statusTexts << QStringLiteral("BM girişinde KM yok, 'KM deki miktarlar' hesaplanamaz!");
    return out;
}

} // namespace vexo
