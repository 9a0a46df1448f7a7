/*
 * Builds seeded feed problems with the ties and tight spots that make a simplex basis degenerate,
 * for testing the solver against GLPK. degenerateProblem draws a smaller randomProblem, rounds it,
 * and appends twin and blend ingredients. It then installs the problem and asks glpkOracle for its
 * optimum, more than once, to decide which ingredient to shut out, which member to cap with a
 * group, and which binding nutrient rows to sum into new rows. zeroDivisorProblem takes one of
 * three base problems and adds a ratio whose divisor only zero-capped ingredients contain, plus a
 * group fixed at 0. Each function's own draws come from an mt19937 seeded by seed × 7919 + 17.
 */
#include "degenerate_problems.h"

#include "glpk_oracle.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"

#include <glpk.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace vexo::test {

namespace {

// How many twins, blends and tight rows degenerateProblem adds; they are taken off the shape's
// ingredient and nutrient counts before the base problem is drawn.
constexpr int kTwins = 2;
constexpr int kBlends = 2;
constexpr int kTightRows = 3;

// Only ingredients with a price and in stock are copied, since a twin or blend takes its price
// from them.
bool usable(const IngredientSpec &i)
{
    return i.price.has_value() && i.stock;
}

// Appends an ingredient with the given contents; its memberships are those given (0 elsewhere).
void addIngredient(FeedProblem &fp, const IngredientSpec &spec, const std::vector<double> &content,
                   const std::vector<double> &membership)
{
    // n is the new ingredient's index. Content rows may be shorter than the list (contentOf reads
    // a missing entry as 0), so each is padded with zeros to n before the new value goes in at
    // index n.
    const std::size_t n = std::size_t(fp.ingredients.size());
    fp.ingredients.append(spec);
    for (std::size_t b = 0; b < fp.content.size(); ++b) {
        fp.content[b].resize(n, 0.0);
        fp.content[b].push_back(content[b]);
    }
    for (std::size_t g = 0; g < fp.membership.size(); ++g) {
        // A missing entry means no membership. A row is only padded and extended when the new
        // ingredient is a member, so rows of groups it stays out of remain short.
        const double m = g < membership.size() ? membership[g] : 0.0;
        if (m != 0.0) {
            fp.membership[g].resize(n, 0.0);
            fp.membership[g].push_back(m);
        }
    }
}

// Reads past a stored row's end as 0, since addIngredient and the lists keep rows short.
double contentOf(const FeedProblem &fp, std::size_t b, std::size_t j)
{
    return j < fp.content[b].size() ? fp.content[b][j] : 0.0;
}

double memberOf(const FeedProblem &fp, std::size_t g, std::size_t j)
{
    return j < fp.membership[g].size() ? fp.membership[g][j] : 0.0;
}

// GLPK's shares of the installed problem by ingredient (0 for one that takes no part); empty when
// there is no optimum. The statuses of the nutrient rows come with them.
std::vector<double> optimalShares(const FeedProblem &fp, std::vector<int> *nutrientStatus = nullptr)
{
    // The oracle reads the installed open problem, so fp must be installed again after each change
    // before it is solved.
    fp.install();
    const OracleResult o = glpkOracle();
    if (!o.optimum)
        return {};
    std::vector<double> x(std::size_t(fp.ingredients.size()), 0.0);
    // The oracle's columns map back to list rows; an ingredient it left out keeps share 0.
    for (std::size_t c = 0; c < o.columnOf.size(); ++c)
        x[std::size_t(o.columnOf[c])] = o.x[c];
    if (nutrientStatus)
        *nutrientStatus = o.nutrientStatus;
    return x;
}

} // namespace

FeedProblem degenerateProblem(unsigned seed, const RandomShape &shape)
{
    // The base is drawn smaller so the ingredients and rows added below fit the shape.
    RandomShape base = shape;
    base.ingredients = std::max(2, shape.ingredients - kTwins - kBlends);
    base.nutrients = std::max(1, shape.nutrients - kTightRows);
    FeedProblem fp = randomProblem(seed, base);
    std::mt19937 rng(seed * 7919u + 17u);
    // Uniform index 0..n-1 by modulo; n must be positive.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; };

    // Contents to 3 decimals and prices to 2, so that even blends are exact in the lists' 4 and 3.
    for (auto &row : fp.content) {
        for (double &c : row)
            c = MROUND2(c, 3);
    }
    for (IngredientSpec &i : fp.ingredients) {
        if (i.price)
            i.price = MROUND2(*i.price, 2);
    }
    // n0 is taken before anything is added, so twins and blends are only ever copied from base
    // ingredients.
    const int n0 = int(fp.ingredients.size());
    std::vector<int> candidates;
    for (int j = 0; j < n0; ++j) {
        if (usable(fp.ingredients[j]))
            candidates.push_back(j);
    }
    // A blend needs two distinct parents; with fewer than two usable ingredients the rounded base
    // is returned as is.
    if (candidates.size() < 2)
        return fp;
    // Price steps added to a copy: 0 makes an exact tie with its source, 0.25 and 2.0 put it a
    // little above.
    const double extra[3] = {0.0, 0.25, 2.0};

    // Twins and even blends.
    for (int t = 0; t < kTwins; ++t) {
        const int a = candidates[std::size_t(pick(int(candidates.size())))];
        // A twin has its source's contents and memberships and no limits of its own.
        IngredientSpec s{QStringLiteral("İKİZ %1").arg(t + 1), *fp.ingredients[a].price + extra[pick(3)], {}, {}, {}};
        std::vector<double> content, membership;
        for (std::size_t b = 0; b < fp.content.size(); ++b)
            content.push_back(contentOf(fp, b, std::size_t(a)));
        for (std::size_t g = 0; g < fp.membership.size(); ++g)
            membership.push_back(memberOf(fp, g, std::size_t(a)));
        addIngredient(fp, s, content, membership);
    }
    for (int t = 0; t < kBlends; ++t) {
        const int a = candidates[std::size_t(pick(int(candidates.size())))];
        int b = candidates[std::size_t(pick(int(candidates.size())))];
        // If both draws hit the same ingredient, the next candidate in cyclic order is used, so
        // the parents always differ.
        if (b == a)
            b = candidates[(std::find(candidates.begin(), candidates.end(), a) - candidates.begin() + 1)
                           % std::ptrdiff_t(candidates.size())];
        // Example: parents at 1.20 and 1.50 average 1.35, plus 0.25 gives 1.60. Averages of
        // 2-decimal prices fit in 3 decimals, and averages of 3-decimal contents (0.125 and 0.130
        // give 0.1275) fit in 4.
        const double price = (*fp.ingredients[a].price + *fp.ingredients[b].price) / 2.0 + extra[pick(3)];
        IngredientSpec s{QStringLiteral("KARIŞIM %1").arg(t + 1), MROUND2(price, 3), {}, {}, {}};
        std::vector<double> content;
        for (std::size_t r = 0; r < fp.content.size(); ++r)
            content.push_back((contentOf(fp, r, std::size_t(a)) + contentOf(fp, r, std::size_t(b))) / 2.0);
        // A blend joins no group.
        addIngredient(fp, s, content, {});
    }

    // An ingredient of the formula held out by its own limit of 0.
    std::vector<double> x = optimalShares(fp);
    if (x.empty())
        return fp;
    std::vector<int> inFormula;
    for (int j = 0; j < int(x.size()); ++j) {
        const IngredientSpec &i = fp.ingredients[j];
        // Only ingredients in the formula with no limit of their own qualify, so setting a limit
        // never overwrites one.
        if (x[std::size_t(j)] > 1e-6 && !i.fix && !i.min && !i.max)
            inFormula.push_back(j);
    }
    // Half the time, when at least three qualify, one gets a maximum of 0 or a fixed 0 (evenly).
    // The problem is solved again because the formula changes.
    if (inFormula.size() >= 3 && chance(0.5)) {
        IngredientSpec &i = fp.ingredients[inFormula[std::size_t(pick(int(inFormula.size())))]];
        if (chance(0.5))
            i.max = 0.0;
        else
            i.fix = 0.0;
        x = optimalShares(fp);
        if (x.empty())
            return fp;
    }

    // A group whose maximum is its member's maximum, just below the member's share.
    inFormula.clear();
    for (int j = 0; j < int(x.size()); ++j) {
        const IngredientSpec &i = fp.ingredients[j];
        if (x[std::size_t(j)] > 2e-5 && !i.fix && !i.min && !i.max)
            inFormula.push_back(j);
    }
    if (!inFormula.empty() && chance(0.7)) {
        const int a = inFormula[std::size_t(pick(int(inFormula.size())))];
        // The cap is the share in per cent, cut down to 3 decimals: 0.123456 becomes 12.345. The
        // 2e-5 threshold keeps this at 0.002 or more.
        const double top = std::floor(x[std::size_t(a)] * 100.0 * 1000.0) / 1000.0;
        // The member and the group get the same maximum, so at the new optimum the column bound
        // and the group row meet the same value.
        fp.ingredients[a].max = top;
        std::vector<double> members(std::size_t(fp.ingredients.size()), 0.0);
        members[std::size_t(a)] = 1.0;
        for (std::size_t j = 0; j < members.size(); ++j) {
            // Ingredients with share exactly 0 may join the group too, one in three.
            if (x[j] == 0.0 && chance(0.3))
                members[j] = 1.0;
        }
        fp.groups.append(GroupSpec{QStringLiteral("ÜST SINIR"), {}, {}, top});
        fp.membership.push_back(members);
    }
    std::vector<int> status;
    // Solved once more, now with the final statuses of the nutrient rows.
    x = optimalShares(fp, &status);
    if (x.empty())
        return fp;

    // Rows tight at the optimum: sums of two nutrient rows of one sense that GLPK's final basis holds
    // on their bounds (so the vertex meets them exactly), or twice one.
    struct Binding
    {
        std::size_t row;
        double limit;
        bool lower; // a minimum (or a fixed value); otherwise a maximum
    };
    std::vector<Binding> binding;
    for (std::size_t b = 0; b < status.size() && b < std::size_t(fp.nutrients.size()); ++b) {
        const NutrientSpec &s = fp.nutrients[qsizetype(b)];
        // A fixed row held on its value counts as both a minimum and a maximum, so it can pair
        // with rows of either sense.
        if (s.fix && status[b] == GLP_NS) {
            binding.push_back({b, *s.fix, true});
            binding.push_back({b, *s.fix, false});
        } else if (s.min && status[b] == GLP_NL) {
            binding.push_back({b, *s.min, true});
        } else if (s.max && status[b] == GLP_NU) {
            binding.push_back({b, *s.max, false});
        }
    }
    // Up to three rows, none when no nutrient row sits on a bound.
    for (int t = 0; t < kTightRows && !binding.empty(); ++t) {
        const Binding &p = binding[std::size_t(pick(int(binding.size())))];
        const Binding *q = &p;
        // Four draws to find a partner of the same sense on another row; failing that q stays p
        // and the new row is p doubled.
        for (int tries = 0; tries < 4; ++tries) {
            const Binding &c = binding[std::size_t(pick(int(binding.size())))];
            if (c.lower == p.lower && c.row != p.row) {
                q = &c;
                break;
            }
        }
        NutrientSpec s{QStringLiteral("SIKI %1").arg(t + 1), {}, {}, {}};
        const double limit = MROUND2(p.limit + q->limit, 4);
        (p.lower ? s.min : s.max) = limit;
        // Sized to the full list, so the new row is never short.
        std::vector<double> content(std::size_t(fp.ingredients.size()), 0.0);
        for (std::size_t j = 0; j < content.size(); ++j)
            content[j] = contentOf(fp, p.row, j) + contentOf(fp, q->row, j);
        fp.nutrients.append(s);
        fp.content.push_back(content);
    }
    return fp;
}

FeedProblem zeroDivisorProblem(unsigned seed, Base base, const RandomShape &shape)
{
    // The base problem picks the kind of degeneracy the zero divisor is laid over.
    FeedProblem fp = base == Base::Random       ? randomProblem(seed, shape)
                     : base == Base::Degenerate ? degenerateProblem(seed, shape)
                                                : mixedScaleProblem(seed, shape);
    std::mt19937 rng(seed * 7919u + 17u);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const int n = int(fp.ingredients.size());
    const int k = int(fp.nutrients.size());
    // The divisor: a nutrient without a limit of its own, in one to three ingredients, each held at a
    // maximum of 0.
    const int d = 1 + pick(k - 1);
    // The divisor's row is cleared, so only the holders chosen below contain it. The row is drawn
    // from 1..k-1.
    std::vector<double> &den = fp.content[std::size_t(d)];
    std::fill(den.begin(), den.end(), 0.0);
    // One to three draws of a holder; a repeat draw just overwrites the same ingredient.
    const int holders = 1 + pick(3);
    for (int h = 0; h < holders; ++h) {
        const int j = pick(n);
        den[std::size_t(j)] = MROUND2(uni(0.5, 50.0), 4);
        IngredientSpec &s = fp.ingredients[j];
        // The holder's own limits give way to a maximum of 0, so in any feasible formula the
        // divisor's level is 0.
        s.fix.reset();
        s.min.reset();
        s.max = 0.0;
    }
    NutrientSpec &divisor = fp.nutrients[d];
    divisor.fix.reset();
    divisor.min.reset();
    divisor.max.reset();
    int a = 1 + pick(k - 1);
    // The numerator is another row from 1..k-1, moved off the divisor when the draws coincide.
    if (a == d)
        a = d == 1 ? 2 : 1;
    RatioSpec zero{fp.nutrients.at(a).name, divisor.name, {}, {}, {}};
    const int kind = pick(3);
    (kind == 0 ? zero.fix : kind == 1 ? zero.min : zero.max) = MROUND2(uni(0.1, 5.0), 4);
    // Two ordinary ratios before it: the problem's own, or minima between two nutrients.
    fp.ratios = fp.ratios.mid(0, 2);
    while (fp.ratios.size() < 2) {
        const int x = 1 + pick(k - 1);
        int y = 1 + pick(k - 1);
        if (y == x)
            y = x == 1 ? 2 : 1;
        fp.ratios.append(RatioSpec{fp.nutrients.at(x).name, fp.nutrients.at(y).name, {}, MROUND2(uni(0.01, 0.5), 4), {}});
    }
    fp.ratios.append(zero);
    // Each ingredient joins the closed group with chance one in three.
    std::vector<double> members(std::size_t(n), 0.0);
    for (double &m : members)
        m = pick(3) == 0 ? 1.0 : 0.0;
    // Membership is cut or padded to the group count first, so the new row lines up with the new
    // group.
    fp.membership.resize(std::size_t(fp.groups.size()));
    fp.groups.append(GroupSpec{QStringLiteral("KAPALI"), 0.0, {}, {}});
    fp.membership.push_back(members);
    return fp;
}


} // namespace vexo::test
