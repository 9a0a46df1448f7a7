#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vexo {

// A limit that is given, or not (nil).
using Limit = std::optional<double>;

// Three parallel lists: fixed values, minimum values, maximum values of the same rows, of numbers N
// (doubles for what the lists and reports show, rationals for the programme the solve proves).
template <typename N>
struct Triple
{
    using Value = std::optional<N>;
    std::vector<Value> fix;
    std::vector<Value> min;
    std::vector<Value> max;

    std::size_t size() const { return fix.size(); }
    // Room for n entries in all: a rational held in an optional is made anew each time a list that
    // grows moves it, which room made at once spares.
    void reserve(std::size_t n)
    {
        fix.reserve(n);
        min.reserve(n);
        max.reserve(n);
    }
    void append(Value f, Value lo, Value hi)
    {
        fix.push_back(std::move(f));
        min.push_back(std::move(lo));
        max.push_back(std::move(hi));
    }
    void remove(std::size_t k)
    {
        fix.erase(fix.begin() + std::ptrdiff_t(k));
        min.erase(min.begin() + std::ptrdiff_t(k));
        max.erase(max.begin() + std::ptrdiff_t(k));
    }
    // The first given of fixed, minimum, maximum; nil when none. (Not a copy: a rational's would make
    // its two whole numbers anew where most callers only ask whether there is one, or read it.)
    const Value &active(std::size_t k) const { return fix[k] ? fix[k] : min[k] ? min[k] : max[k]; }
    // "Sabit", "Alt", "Üst" or "Yok".
    QString kind(std::size_t k) const
    {
        return fix[k]   ? QStringLiteral("Sabit")
               : min[k] ? QStringLiteral("Alt")
               : max[k] ? QStringLiteral("Üst")
                        : QStringLiteral("Yok");
    }
    // A fixed value clears the minimum and the maximum beside it.
    void settle()
    {
        for (std::size_t k = 0; k < size(); ++k) {
            if (fix[k]) {
                min[k].reset();
                max[k].reset();
            }
        }
    }
};

using LimitTriple = Triple<double>;

} // namespace vexo
