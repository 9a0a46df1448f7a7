#include "solver/shown_figure.h"

#include "solver/exact_programme.h"

#include "problem/number_text.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

namespace vexo {

namespace {

// 10^n, from a table for the places a figure is shown to.
const mpz_class &tenToThe(int n)
{
    static const std::array<mpz_class, 21> table = [] {
        std::array<mpz_class, 21> t;
        for (std::size_t k = 0; k < t.size(); ++k)
            mpz_ui_pow_ui(t[k].get_mpz_t(), 10, static_cast<unsigned long>(k));
        return t;
    }();
    if (n >= 0 && std::size_t(n) < table.size())
        return table[std::size_t(n)];
    thread_local mpz_class other;
    mpz_ui_pow_ui(other.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return other;
}

// The exact value of a decimal text std::to_chars wrote: an optional minus, digits with an optional
// point, an optional exponent.
Fraction decimalText(const std::string &text)
{
    std::string digits;
    int exponent = 0;
    bool negative = false;
    bool point = false;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.')
            point = true;
        else {
            digits += text[i];
            exponent -= point ? 1 : 0;
        }
    }
    if (i < text.size())
        exponent += std::stoi(text.substr(i + 1));
    mpz_class n(digits, 10);
    if (negative)
        n = -n;
    if (exponent >= 0)
        return Fraction(n * tenToThe(exponent), 1);
    return Fraction(n, tenToThe(-exponent));
}

// The whole number that `decimals` places of f's exact value (of its magnitude where `magnitude`)
// round to: value × 10^decimals, its floor and the remainder over the denominator, made in place
// (a figure's numbers may have hundreds of digits; each copy of them is an allocation).
struct Scaled
{
    mpz_class floor, remainder;
};

Scaled scaledBy(const Fraction &f, int decimals, bool magnitude = false)
{
    Scaled s;
    if (decimals > 0)
        mpz_mul(s.floor.get_mpz_t(), f.num.get_mpz_t(), tenToThe(decimals).get_mpz_t());
    else
        mpz_set(s.floor.get_mpz_t(), f.num.get_mpz_t());
    if (magnitude)
        mpz_abs(s.floor.get_mpz_t(), s.floor.get_mpz_t());
    mpz_fdiv_qr(s.floor.get_mpz_t(), s.remainder.get_mpz_t(), s.floor.get_mpz_t(), f.den.get_mpz_t());
    return s;
}

// The lists' rule on an exact value: up where the fraction is above 1/2 - 1e-10 (so at a half and a
// hair below it, as MROUND lets the multiplication's rounding do), a value below 0 cut toward 0.
mpz_class roundedByTheListsRule(const Fraction &f, int decimals)
{
    Scaled s = scaledBy(f, decimals);
    bool up = false;
    if (sgn(f.num) < 0) {
        up = sgn(s.remainder) != 0;
    } else if (sgn(f.num) > 0) {
        // remainder / den > (5e9 - 1) / 1e10
        thread_local mpz_class edge;
        mpz_mul_ui(edge.get_mpz_t(), f.den.get_mpz_t(), 4999999999UL);
        mpz_mul_ui(s.remainder.get_mpz_t(), s.remainder.get_mpz_t(), 10000000000UL);
        up = cmp(s.remainder, edge) > 0;
    }
    if (up)
        mpz_add_ui(s.floor.get_mpz_t(), s.floor.get_mpz_t(), 1);
    return std::move(s.floor);
}

// Half away from zero: the magnitude rounded half up, with the value's sign.
mpz_class roundedHalfAway(const Fraction &f, int decimals)
{
    Scaled s = scaledBy(f, decimals, true);
    mpz_mul_2exp(s.remainder.get_mpz_t(), s.remainder.get_mpz_t(), 1);
    if (cmp(s.remainder, f.den) >= 0)
        mpz_add_ui(s.floor.get_mpz_t(), s.floor.get_mpz_t(), 1);
    if (sgn(f.num) < 0)
        mpz_neg(s.floor.get_mpz_t(), s.floor.get_mpz_t());
    return std::move(s.floor);
}

// The text of the whole number n over 10^decimals as QString::number(..., 'f', decimals) writes a
// double of that value, without a sign where it is 0, right-aligned in `width` (made in one text).
QString decimalText(const mpz_class &n, int decimals, int width)
{
    // The digits of the magnitude: of one machine word (nearly every figure shown) written from the
    // word, without the copy and the buffers of GMP's text.
    std::string digits;
    if (mpz_size(n.get_mpz_t()) <= 1) {
        char buffer[32];
        const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, mpz_getlimbn(n.get_mpz_t(), 0));
        digits.assign(buffer, written.ptr);
    } else {
        digits = mpz_class(abs(n)).get_str();
    }
    if (decimals > 0) {
        if (digits.size() <= std::size_t(decimals))
            digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - std::size_t(decimals), 1, '.');
    }
    if (sgn(n) < 0)
        digits.insert(0, 1, '-');
    if (digits.size() < std::size_t(std::max(width, 0)))
        digits.insert(0, std::size_t(width) - digits.size(), ' ');
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

} // namespace

Figure::Figure(Fraction exact)
    : m_value(nearestDouble(exact))
    , m_exact(std::make_shared<const Fraction>(std::move(exact)))
{
}

Figure::Figure(Fraction exact, double nearest)
    : m_value(nearest)
    , m_exact(std::make_shared<const Fraction>(std::move(exact)))
{
}

Figure Figure::typed(double value)
{
    if (!std::isfinite(value))
        return Figure(value);
    char buffer[64];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (written.ec != std::errc())
        return Figure(value);
    Figure f(decimalText(std::string(buffer, written.ptr)));
    f.m_value = value;
    return f;
}

Figure product(const Figure &a, const Figure &b)
{
    if (a.exact() != nullptr && b.exact() != nullptr)
        return Figure(*a.exact() * *b.exact());
    return a.value() * b.value();
}

Figure difference(const Figure &a, const Figure &b)
{
    if (a.exact() != nullptr && b.exact() != nullptr)
        return Figure(*a.exact() - *b.exact());
    return a.value() - b.value();
}

Figure sum(const Figure &a, const Figure &b)
{
    if (a.exact() != nullptr && b.exact() != nullptr)
        return Figure(*a.exact() + *b.exact());
    return a.value() + b.value();
}

Figure quotient(const Figure &a, const Figure &b)
{
    if (a.exact() != nullptr && b.exact() != nullptr && sgn(b.exact()->num) != 0)
        return Figure(*a.exact() / *b.exact());
    return a.value() / b.value();
}

Figure MROUND(const Figure &f, int decimals)
{
    if (f.exact() == nullptr || decimals < 0)
        return MROUND(f.value(), decimals);
    return Figure(Fraction(roundedByTheListsRule(*f.exact(), decimals), tenToThe(decimals)));
}

QString Str(const Figure &f, int width, int decimals)
{
    if (f.exact() == nullptr || decimals < 0)
        return Str(f.value(), width, decimals);
    // A figure MROUND made to these places is its numerator over 10^decimals: those are its digits,
    // without the multiplication and division that would give them back.
    const Fraction &q = *f.exact();
    if (q.den == tenToThe(decimals))
        return decimalText(q.num, decimals, width);
    return decimalText(roundedHalfAway(q, decimals), decimals, width);
}

std::optional<QString> storedResultText(const QString &shown, const Figure &f, int width)
{
    return fittedResultText(shown, width, [&f](int decimals) { return Str(f, 0, decimals); });
}

} // namespace vexo
