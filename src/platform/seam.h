#pragma once

// One shape for every replaceable service of the program (messages, clock, dialogs, the main window,
// solver hooks, ...): the program's own default, and whatever was installed in its place. Tests
// install doubles, preferably through `ScopedSeam`, which puts back what was there before.

#include <functional>
#include <utility>

namespace vexo {

// A service behind an interface T: `get()` gives the installed object, or the default (`stock`, made
// on first use) when none is; `install(nullptr)` puts the default back. A seam without a default
// (`stock` null) is read through `installed()` only.
//
// A namespace-scope `constinit Seam<T>` needs no dynamic initialisation, so it may be used from any
// other static's constructor.
template <typename T>
class Seam
{
public:
    using Stock = T &(*)();

    constexpr Seam() = default;
    constexpr explicit Seam(Stock stock) : m_stock(stock) {}

    T &get() const { return m_installed ? *m_installed : m_stock(); }
    T *installed() const { return m_installed; }
    void install(T *replacement) { m_installed = replacement; }

private:
    Stock m_stock = nullptr;
    T *m_installed = nullptr;
};

// The usual default of a seam: one object of `D` (T or a class derived from it), made on first use.
template <typename T, typename D = T>
T &stockOf()
{
    static D stock;
    return stock;
}

// The same for a hook held as a function (a dialog, a solver, an observer): an empty function puts
// the default back, so `get()` is never empty when a default was given.
template <typename Signature>
class Seam<std::function<Signature>>
{
public:
    using Function = std::function<Signature>;

    Seam() = default;
    explicit Seam(Function stock) : m_stock(std::move(stock)) {}

    const Function &get() const { return m_installed ? m_installed : m_stock; }
    const Function &installed() const { return m_installed; }
    void install(Function replacement) { m_installed = std::move(replacement); }

private:
    Function m_stock;
    Function m_installed;
};

// Installs a replacement for its own lifetime and then puts back what the seam held before, so that
// doubles nest. Works on a seam itself, or on a service's public getter and setter pair.
template <typename T>
class ScopedSeam
{
public:
    ScopedSeam(Seam<T> &seam, T *replacement) : ScopedSeam([&seam] { return seam.installed(); },
                                                           [&seam](T *t) { seam.install(t); }, replacement)
    {
    }
    ScopedSeam(T &(*get)(), void (*set)(T *), T *replacement)
        : ScopedSeam([get] { return &get(); }, set, replacement)
    {
    }
    ~ScopedSeam() { m_set(m_before); }
    ScopedSeam(const ScopedSeam &) = delete;
    ScopedSeam &operator=(const ScopedSeam &) = delete;

private:
    ScopedSeam(const std::function<T *()> &current, std::function<void(T *)> set, T *replacement)
        : m_set(std::move(set)), m_before(current())
    {
        m_set(replacement);
    }

    std::function<void(T *)> m_set;
    T *m_before;
};

// The same for a function hook: the function held before comes back, an empty one included.
template <typename Signature>
class ScopedSeam<std::function<Signature>>
{
public:
    using Function = std::function<Signature>;
    ScopedSeam(Seam<Function> &seam, Function replacement) : m_seam(seam), m_before(seam.installed())
    {
        seam.install(std::move(replacement));
    }
    ~ScopedSeam() { m_seam.install(std::move(m_before)); }
    ScopedSeam(const ScopedSeam &) = delete;
    ScopedSeam &operator=(const ScopedSeam &) = delete;

private:
    Seam<Function> &m_seam;
    Function m_before;
};

} // namespace vexo
