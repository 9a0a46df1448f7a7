#pragma once

// A figure of a solve as the lists and the reports show it: the double nearest its value, and where
// the value is known exactly (read from a proved basis in rational arithmetic, or a number as typed),
// that value, from which every text of it is rounded. Rounded from the double, a value that sits on
// the edge of its last shown place lost a unit there: a level of -1.5292 met exactly, held as
// -1.52919999..., was cut toward 0 to -1.5291.

#include <QString>

#include <memory>
#include <optional>

namespace vexo {

struct Fraction;

class Figure
{
public:
    Figure() = default;
    // A figure known only as this double (read in floating point, or a state made by hand).
    Figure(double value)
        : m_value(value)
    {
    }
    // Exactly this value; the double is the nearest (`nearest`, where it is at hand). The value is
    // taken over where it is a temporary (most figures are sums, products and roundings).
    explicit Figure(Fraction exact);
    Figure(Fraction exact, double nearest);
    // A number as typed, held as a double: the decimal of the shortest text that reads back as that
    // double (a number of a list's eleven characters is that decimal).
    static Figure typed(double value);

    operator double() const { return m_value; }
    double value() const { return m_value; }
    // The exact value, nil where only the double is known.
    const Fraction *exact() const { return m_exact.get(); }

private:
    double m_value = 0.0;
    std::shared_ptr<const Fraction> m_exact;
};

// a × b, a − b, a + b and a / b (b not 0): exact where both are, else of the doubles as before.
Figure product(const Figure &a, const Figure &b);
Figure difference(const Figure &a, const Figure &b);
Figure sum(const Figure &a, const Figure &b);
Figure quotient(const Figure &a, const Figure &b);

// The lists' rule (MROUND in number_text.h) to `decimals` places: a value above 0 rounds up where
// its fraction there is above one half less 1e-10 and is cut otherwise; a value below 0 is cut
// toward 0. Of the exact value where known, which the result then is too.
Figure MROUND(const Figure &f, int decimals);
// The text Str (number_text.h) writes: `decimals` places, rounded half away from zero, a value that
// rounds to 0 without a sign, right-aligned in `width`. Of the exact value where known.
QString Str(const Figure &f, int width, int decimals);

// What the saved solution stores of a result shown as `shown` (marks for a broken limit in front,
// then the value to its decimals) whose value is `f`: the shown text where it fits in `width`, else
// `f` rounded once, half away from zero, to as many of the shown decimals as fit beside the marks,
// never the shown text rounded again; nothing when the whole part alone is wider (fittedResultText).
std::optional<QString> storedResultText(const QString &shown, const Figure &f, int width = 11);

} // namespace vexo
