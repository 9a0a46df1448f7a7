#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vexo {

// A limit that is given, or not (nil).
using Limit = std::optional<double>;

// Three parallel lists: fixed values, minimum values, maximum values of the same rows.
struct LimitTriple
{
    std::vector<Limit> fix;
    std::vector<Limit> min;
    std::vector<Limit> max;

    std::size_t size() const { return fix.size(); }
    void append(Limit f, Limit lo, Limit hi);
    void remove(std::size_t k);
    // The first given of fixed, minimum, maximum; nil when none.
    Limit active(std::size_t k) const;
    // "Sabit", "Alt", "Üst" or "Yok".
    QString kind(std::size_t k) const;
    // A fixed value clears the minimum and the maximum beside it.
    void settle();
};

} // namespace vexo
