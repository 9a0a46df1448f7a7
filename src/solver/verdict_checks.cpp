#include "solver/verdict_checks.h"

namespace vexo::exact {

// The checks of a verdict, each on its own from the programme's rows and costs (not from the
// factors the pivots used): values that meet every row exactly and stand at or above 0 (with the
// artificial variables at 0 where `holdArtificial`) ...
bool valuesMeetRows(const WholeProgramme &p, const std::vector<int> &basis, const Scaled &x, bool holdArtificial)
{
    if (sgn(x.den) <= 0)
        return false;
    std::vector<mpz_class> level(static_cast<std::size_t>(p.m));
    for (std::size_t k = 0; k < basis.size(); ++k) {
        const int s = sgn(x.num[k]);
        if (s < 0 || (s > 0 && holdArtificial && p.artificial[std::size_t(basis[k])]))
            return false;
        if (s == 0)
            continue;
        for (const Term &term : p.columns[std::size_t(basis[k])])
            mpz_addmul(level[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t(), x.num[k].get_mpz_t());
    }
    for (int i = 0; i < p.m; ++i) {
        if (level[std::size_t(i)] != p.rhs[std::size_t(i)] * x.den)
            return false;
    }
    return true;
}

// ... prices under which every basic column costs what it is worth and no column that may enter
// lowers the cost ...
bool pricesOptimal(const WholeProgramme &p, const std::vector<int> &basis, const Scaled &y, const Scaled &cost,
                   bool holdArtificial)
{
    if (sgn(y.den) <= 0 || sgn(cost.den) <= 0 || !mpz_divisible_p(y.den.get_mpz_t(), cost.den.get_mpz_t()))
        return false;
    mpz_class f, t, d;
    mpz_divexact(f.get_mpz_t(), y.den.get_mpz_t(), cost.den.get_mpz_t());
    std::vector<char> basic(static_cast<std::size_t>(p.n), 0);
    for (int b : basis)
        basic[std::size_t(b)] = 1;
    for (int j = 0; j < p.n; ++j) {
        if (!basic[std::size_t(j)] && holdArtificial && p.artificial[std::size_t(j)])
            continue;
        y.dot(p.columns[std::size_t(j)], t);
        d = cost.num[std::size_t(j)] * f - t;
        if (basic[std::size_t(j)] ? sgn(d) != 0 : sgn(d) < 0)
            return false;
    }
    return true;
}

// ... and a ray: a direction that meets every row with 0, keeps every value at or above 0 and the
// artificial ones at 0, and lowers the cost.
bool rayLowersCost(const WholeProgramme &p, const std::vector<int> &basis, int e, const Scaled &alpha, const Scaled &cost)
{
    if (e < 0 || p.artificial[std::size_t(e)] || sgn(alpha.den) <= 0)
        return false;
    std::vector<mpz_class> level(static_cast<std::size_t>(p.m));
    for (const Term &term : p.columns[std::size_t(e)])
        mpz_addmul(level[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t(), alpha.den.get_mpz_t());
    mpz_class costChange = cost.num[std::size_t(e)] * alpha.den;
    for (std::size_t k = 0; k < basis.size(); ++k) {
        const mpz_class &a = alpha.num[k];
        if (sgn(a) == 0)
            continue;
        if (sgn(a) > 0 || p.artificial[std::size_t(basis[k])])
            return false;
        for (const Term &term : p.columns[std::size_t(basis[k])])
            mpz_submul(level[std::size_t(term.row)].get_mpz_t(), term.a.get_mpz_t(), a.get_mpz_t());
        mpz_submul(costChange.get_mpz_t(), cost.num[std::size_t(basis[k])].get_mpz_t(), a.get_mpz_t());
    }
    for (const mpz_class &v : level) {
        if (sgn(v) != 0)
            return false;
    }
    return sgn(costChange) < 0;
}

} // namespace vexo::exact
