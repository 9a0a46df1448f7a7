// A shown shadow price is the change of the formula's cost for one unit of the limit as the user typed
// it: per cent for an ingredient's and a group's limits, the ratio itself for a ratio, the nutrient's
// unit for a nutrient. The programme holds shares as fractions and a ratio as numerator less ratio
// times divisor, so its duals are per 100 % and per unit of that row; what the detailed report, the
// ratio list and the group list show is checked here against GLPK re-solving the problem with the
// typed limit raised by a small step.

#include "degenerate_problems.h"
#include "glpk_oracle.h"
#include "solver_fixture.h"
#include "typed_limits.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "scripted_messages.h"
#include "solver/report_detailed.h"
#include "solver/report_input.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <optional>
#include <cstdio>
#include <random>
#include <string>

using namespace vexo;
using namespace vexo::test;

namespace {

// A broiler starter: ten feeds, energy in MCal/Kg, Ca/P at least 2.2, the protein feeds at least 40 %
// of the mix and Mısır at least 20 %. At the optimum all four of these bind, each with its own price
// (GLPK: Mısır 2.206 per 100 %, the group 8.997 per 100 %, the ratio row 0.4355 over P at 0.45, ME
// 6.826), and no basic variable sits at 0, so each price is the only one.
FeedProblem broilerStarter()
{
    FeedProblem fp;
    fp.ingredients = {
        IngredientSpec{QStringLiteral("Mısır"), 10.6, {}, 20.0, {}},
        IngredientSpec{QStringLiteral("Buğday"), 6.9, {}, {}, {}},
        IngredientSpec{QStringLiteral("Soya Küspesi 48"), 15.0, {}, {}, {}},
        IngredientSpec{QStringLiteral("Mısır Gluteni 60"), 22.0, {}, {}, {}},
        IngredientSpec{QStringLiteral("Bitkisel Yağ"), 45.0, {}, {}, {}},
        IngredientSpec{QStringLiteral("DCP"), 25.0, {}, {}, {}},
        IngredientSpec{QStringLiteral("Mermer Tozu"), 1.5, {}, {}, {}},
        IngredientSpec{QStringLiteral("Tuz"), 3.0, {}, {}, {}},
        IngredientSpec{QStringLiteral("DL-Metiyonin"), 140.0, {}, {}, {}},
        IngredientSpec{QStringLiteral("L-Lizin HCl"), 70.0, {}, {}, {}},
    };
    fp.nutrients = {
        NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")},
        NutrientSpec{QStringLiteral("ME"), {}, 3.0, {}, QStringLiteral("MCal/Kg")},
        NutrientSpec{QStringLiteral("HP"), {}, 22.0, {}, QStringLiteral("%")},
        NutrientSpec{QStringLiteral("Ca"), {}, 0.9, 1.05, QStringLiteral("%")},
        NutrientSpec{QStringLiteral("P"), {}, 0.45, {}, QStringLiteral("%")},
        NutrientSpec{QStringLiteral("Na"), {}, 0.16, {}, QStringLiteral("%")},
        NutrientSpec{QStringLiteral("Lizin"), {}, 1.3, {}, QStringLiteral("%")},
        NutrientSpec{QStringLiteral("Metiyonin"), {}, 0.5, {}, QStringLiteral("%")},
    };
    fp.content = {
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {3.35, 3.10, 2.45, 3.70, 8.8, 0, 0, 0, 0, 0},
        {8.5, 12.0, 47.5, 60.0, 0, 0, 0, 0, 58, 94},
        {0.02, 0.05, 0.30, 0.05, 0, 23, 38, 0, 0, 0},
        {0.08, 0.12, 0.22, 0.20, 0, 18, 0, 0, 0, 0},
        {0.02, 0.03, 0.02, 0.05, 0, 0.1, 0.05, 39, 0, 0},
        {0.25, 0.35, 2.95, 1.00, 0, 0, 0, 0, 0, 78},
        {0.18, 0.20, 0.65, 1.40, 0, 0, 0, 0, 99, 0},
    };
    fp.ratios = {RatioSpec{QStringLiteral("Ca"), QStringLiteral("P"), {}, 2.2, {}}};
    fp.groups = {GroupSpec{QStringLiteral("PROTEİN"), {}, 40.0, {}}};
    fp.membership = {{0, 0, 1, 1, 0, 0, 0, 0, 0, 0}};
    return fp;
}

const QStringList kHeadings{QStringLiteral("Besin Maddesi:"), QStringLiteral("Besin Maddesi Oranı:"),
                            QStringLiteral("Yem Maddesi (%):"), QStringLiteral("Yem Maddesi Grubu (%):")};

// The shadow-price column of a line of the detailed report's limits, under `heading`, whose limit is
// named `name` (as printed); empty when there is none.
QString reportedShadow(const QString &report, const QString &heading, const QString &name)
{
    bool inLimits = false;
    QString section;
    for (const QString &line : report.split(QStringLiteral("\r\n"))) {
        const QString trimmed = line.trimmed();
        if (trimmed == QStringLiteral("§ SINIRLIKLAR:"))
            inLimits = true;
        else if (inLimits && kHeadings.contains(trimmed))
            section = trimmed;
        else if (inLimits && section == heading && line.mid(7, 25).trimmed() == name)
            return line.mid(66, 11); // after the mark, name, kind, wanted and calculated value
    }
    return {};
}

// The least cost GLPK's exact solver finds for the open problem as its lists stand.
double glpkCost()
{
    const OracleResult o = glpkOracle(true);
    EXPECT_TRUE(o.optimum);
    return o.cost;
}

} // namespace

TEST(ShadowPriceUnits, ABindingMinimumShowsTheCostOfOneUnitOfItsTypedLimit)
{
    ScriptedMessages messages;
    broilerStarter().install();
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_TRUE(s.LOPTI_);
    ASSERT_TRUE(glpkOracle(true).nonDegenerate);
    const QString report =
        detailedReportText(reportInputFrom(s, ReportData{}), QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    const double cost = glpkCost();

    // Each limit: the cell of its typed minimum, the step it is raised by (in the typed unit, as a
    // user would type it), where the report lists it and, for a list that shows the price, its cell.
    const struct
    {
        const char *what;
        ListCell limit;
        double step;
        int decimals;
        QString heading, name;
        ListCell listed;
    } cases[] = {
        {"ingredient minimum", {&ProblemLists::AYMLIST, 0, YMLLIMIT}, 0.001, 3, QStringLiteral("Yem Maddesi (%):"),
         QStringLiteral("Mısır"), {}},
        {"group minimum", {&ProblemLists::AYMGLIST, 0, YMGLLIMIT}, 0.001, 3, QStringLiteral("Yem Maddesi Grubu (%):"),
         QStringLiteral("PROTEİN"), {&ProblemLists::AYMGLIST, 0, YMGGFIAT}},
        {"ratio minimum", {&ProblemLists::ABMOLIST, 0, BMOLLIMIT}, 1e-6, 6, QStringLiteral("Besin Maddesi Oranı:"),
         QStringLiteral("Ca/P"), {&ProblemLists::ABMOLIST, 0, BMOSPRICE}},
        {"nutrient minimum", {&ProblemLists::ABMLIST, 1, BMLLIMIT}, 0.0001, 4, QStringLiteral("Besin Maddesi:"),
         QStringLiteral("ME,MCal/Kg"), {&ProblemLists::ABMLIST, 1, BMSPRICE}},
    };
    for (const auto &c : cases) {
        const QString typed = c.limit.text();
        c.limit.set(Str(Val(typed) + c.step, 11, c.decimals));
        const double perUnit = (glpkCost() - cost) / c.step;
        c.limit.set(typed);
        // A binding limit whose price shows at four decimals.
        EXPECT_GT(perUnit, 0.01) << c.what;

        const QString shown = reportedShadow(report, c.heading, c.name);
        ASSERT_FALSE(shown.trimmed().isEmpty()) << c.what;
        EXPECT_NEAR(Val(shown), perUnit, 0.00005 + 1e-5 * perUnit) << c.what << " report " << shown.toStdString();
        if (c.listed.list) {
            EXPECT_EQ(c.listed.text(), shown) << c.what;
        }
        // The figure behind the texts, to more than their digits.
        qsizetype row = 0;
        while (row < s.ASATIRADI().size() && s.ASATIRADI()[row].trimmed() != c.name.section(u',', 0, 0))
            ++row;
        ASSERT_LT(row, s.ASATIRADI().size()) << c.what;
        const Limit figure = s.limitShadowPrices()[std::size_t(row)];
        ASSERT_TRUE(figure) << c.what;
        EXPECT_NEAR(*figure, perUnit, 1e-5 * (1.0 + perUnit)) << c.what;
    }
    openProblem().reset();
}


// Seeded feed problems with ratios (both bounds too, and limits below zero), groups, fixed shares and
// share limits: wherever GLPK's optimum is not degenerate, so that each limit has one price, every
// shown shadow price is GLPK's change of the cost when the limit as typed is raised by a small step,
// divided by the step.
TEST(ShadowPriceUnits, EveryShownPriceIsWhatRaisingTheTypedLimitCosts)
{
    ScriptedMessages messages;
    int compared[4] = {0, 0, 0, 0}, binding[4] = {0, 0, 0, 0};
    for (unsigned seed = 1; seed <= 160; ++seed) {
        randomProblem(seed, RandomShape{6 + int(seed * 7 % 30), 3 + int(seed * 5 % 14), true}).install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        if (!s.LOPTI_)
            continue;
        const OracleResult o = glpkOracle(true);
        if (!o.optimum || !o.nonDegenerate || o.nearlyOnABound)
            continue;
        forEachPricedLimit(s, [&](std::size_t r, const TypedLimit &t, double shown) {
            const QString typed = t.cell.text();
            // A step small beside the limit itself: a ratio's cost bends as the ratio moves, and a limit
            // a little off another binds within a few of its last digits.
            const double step = 1e-5 * (Val(typed) != 0.0 ? std::fabs(Val(typed)) : 1.0);
            t.cell.set(QString::number(Val(typed) + step, 'f', 12));
            const OracleResult raised = glpkOracle(true);
            t.cell.set(typed);
            if (!raised.optimum)
                return;
            const double perUnit = (raised.cost - o.cost) / step;
            EXPECT_NEAR(shown, perUnit, 1e-4 * (1.0 + std::fabs(perUnit)))
                << "seed " << seed << " row " << s.ASATIRADI()[qsizetype(r)].toStdString() << " "
                << s.ASATIRTIPI()[qsizetype(r)].toStdString();
            ++compared[t.kind];
            binding[t.kind] += std::fabs(perUnit) > 1e-6 ? 1 : 0;
        });
    }
    std::printf("compared (binding): nutrients %d (%d), ratios %d (%d), ingredient limits %d (%d), groups %d (%d)\n",
                compared[0], binding[0], compared[1], binding[1], compared[2], binding[2], compared[3], binding[3]);
    for (int k = 0; k < 4; ++k)
        EXPECT_GE(binding[k], 10) << "kind " << k;
    openProblem().reset();
}

// A ratio's row repeated by a nutrient (M's contents are the numerator's less twice the divisor's, at
// least 0), so that the two share one price in any split: the ratio's own price is not unique. A
// user raising the ratio by one unit meets the end of that range which the divisor's sign decides.
// With the divisor above 0 the ratio's row binds harder and carries the whole price (10/3 per unit
// of the row, the divisor at 1); with both contents below 0 the row is numerator less ratio times a
// negative divisor, raising the ratio slackens it, M still binds, and the cost stays.
TEST(ShadowPriceUnits, ARatioWhosePriceIsNotUniqueShowsWhatRaisingItMeets)
{
    const struct
    {
        const char *what;
        std::vector<double> numerator, divisor;
        const char *shown;
    } cases[] = {
        {"divisor above 0", {0.0, 3.0}, {1.0, 1.0}, "     3.3333"},
        {"divisor below 0", {-4.0, -1.0}, {-1.0, -1.0}, "     0.0000"},
    };
    for (const auto &c : cases) {
        ScriptedMessages messages;
        FeedProblem fp;
        fp.ingredients = {IngredientSpec{QStringLiteral("A"), 10.0, {}, {}, {}},
                          IngredientSpec{QStringLiteral("B"), 20.0, {}, {}, {}}};
        fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")},
                        NutrientSpec{QStringLiteral("N"), {}, {}, {}}, NutrientSpec{QStringLiteral("D"), {}, {}, {}},
                        NutrientSpec{QStringLiteral("M"), {}, 0.0, {}}};
        std::vector<double> m;
        for (std::size_t j = 0; j < 2; ++j)
            m.push_back(c.numerator[j] - 2.0 * c.divisor[j]);
        fp.content = {{1.0, 1.0}, c.numerator, c.divisor, m};
        fp.ratios = {RatioSpec{QStringLiteral("N"), QStringLiteral("D"), {}, 2.0, {}}};
        fp.install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_TRUE(s.LOPTI_) << c.what;
        EXPECT_NEAR(s.costSum(), 50.0 / 3.0, 1e-12) << c.what;
        OpenProblem &p = openProblem();
        EXPECT_EQ(p.ABMOLIST()[0][BMOSPRICE].toStdString(), c.shown) << c.what;

        const double cost = glpkCost();
        const QString typed = p.ABMOLIST()[0][BMOLLIMIT];
        {
            ProblemChange change(p);
            change.lists().ABMOLIST[0][BMOLLIMIT] = Str(2.001, 11, 4);
        }
        const double perUnit = (glpkCost() - cost) / 0.001;
        {
            ProblemChange change(p);
            change.lists().ABMOLIST[0][BMOLLIMIT] = typed;
        }
        EXPECT_EQ(Str(perUnit, 11, 4).toStdString(), c.shown) << c.what;
        const std::size_t ratioRow = s.NBMSAYISI();
        ASSERT_TRUE(s.limitShadowPrices()[ratioRow]) << c.what;
        EXPECT_NEAR(*s.limitShadowPrices()[ratioRow], perUnit, 1e-9) << c.what;
    }
    openProblem().reset();
}

namespace {

// The least cost GLPK's exact solver finds for the open problem as its lists stand; nil without one.
std::optional<double> glpkCostIfAny()
{
    const OracleResult o = glpkOracle(true);
    return o.optimum ? std::optional<double>(o.cost) : std::nullopt;
}

} // namespace

// A binding ratio maximum at a degenerate optimum: a nutrient row M repeats the ratio's row (its
// contents are the numerator's less twice the divisor's), or another row binds at the same corner,
// so the ratio's price is not unique. The price shown is what lowering the maximum by a small step
// costs per unit (GLPK re-solving), or raising it where lowering leaves no formula.
TEST(ShadowPriceUnits, ABindingRatioMaximumShowsWhatMovingItCosts)
{
    const struct
    {
        const char *what;
        std::vector<double> numerator, divisor;
        std::optional<double> mMax; // M's maximum; none: no such row
        std::optional<double> aMax; // A's share at most, per cent
    } cases[] = {
        {"repeated, divisor above 0", {3.0, 0.0}, {1.0, 1.0}, 0.0, {}},
        {"repeated, divisor below 0", {-1.0, -4.0}, {-1.0, -1.0}, 0.0, {}},
        {"A's maximum at the same corner", {3.0, 0.0}, {1.0, 1.0}, {}, 200.0 / 3.0},
        {"repeated, A's maximum at the same corner", {3.0, 0.0}, {1.0, 1.0}, 0.0, 200.0 / 3.0},
    };
    for (const auto &c : cases) {
        ScriptedMessages messages;
        FeedProblem fp;
        fp.ingredients = {IngredientSpec{QStringLiteral("A"), 10.0, {}, {}, c.aMax},
                          IngredientSpec{QStringLiteral("B"), 20.0, {}, {}, {}}};
        fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")},
                        NutrientSpec{QStringLiteral("N"), {}, {}, {}}, NutrientSpec{QStringLiteral("D"), {}, {}, {}},
                        NutrientSpec{QStringLiteral("M"), {}, {}, c.mMax}};
        std::vector<double> m;
        for (std::size_t j = 0; j < 2; ++j)
            m.push_back(c.numerator[j] - 2.0 * c.divisor[j]);
        fp.content = {{1.0, 1.0}, c.numerator, c.divisor, m};
        fp.ratios = {RatioSpec{QStringLiteral("N"), QStringLiteral("D"), {}, {}, 2.0}};
        fp.install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_TRUE(s.LOPTI_) << c.what;
        OpenProblem &p = openProblem();
        const std::optional<double> cost = glpkCostIfAny();
        ASSERT_TRUE(cost) << c.what;
        const QString typed = p.ABMOLIST()[0][BMOULIMIT];
        constexpr double kStep = 1e-4;
        {
            ProblemChange change(p);
            change.lists().ABMOLIST[0][BMOULIMIT] = Str(2.0 - kStep, 11, 4);
        }
        const std::optional<double> lowered = glpkCostIfAny();
        {
            ProblemChange change(p);
            change.lists().ABMOLIST[0][BMOULIMIT] = Str(2.0 + kStep, 11, 4);
        }
        const std::optional<double> raised = glpkCostIfAny();
        {
            ProblemChange change(p);
            change.lists().ABMOLIST[0][BMOULIMIT] = typed;
        }
        const double perUnit = lowered ? (*cost - *lowered) / kStep : (*raised - *cost) / kStep;
        const std::size_t ratioRow = s.NBMSAYISI();
        ASSERT_TRUE(s.limitShadowPrices()[ratioRow]) << c.what;
        std::printf("%s: shown %.6f, lowered %.6f, raised %.6f\n", c.what, *s.limitShadowPrices()[ratioRow],
                    lowered ? (*cost - *lowered) / kStep : NAN, raised ? (*raised - *cost) / kStep : NAN);
        EXPECT_NEAR(*s.limitShadowPrices()[ratioRow], perUnit, 1e-6 * (1.0 + std::fabs(perUnit))) << c.what;
    }
    openProblem().reset();
}

// Seeded degenerate problems (rows that hold ingredients at 0, groups that repeat rows, twins and
// blends): a limit's price may range over the optimal face, and the one shown is what moving the
// typed limit by a small step one way costs per unit (GLPK re-solving), the limit raised or lowered,
// a way that keeps a formula. The ingredients' own limits too: an ingredient the other limits hold
// at 0 showed what forcing it in would cost per unit where no formula lets it in at all (raising its
// minimum of 0 leaves none, lowering it moves nothing).
TEST(ShadowPriceUnits, AtDegenerateOptimaEveryShownPriceIsWhatMovingTheLimitCosts)
{
    ScriptedMessages messages;
    int compared = 0, twoWays = 0, ownLimits = 0, ownOneWay = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        const RandomShape shape{12 + int(seed * 7 % 20), 8 + int(seed * 5 % 10), true};
        const Base base = seed % 3 == 0 ? Base::Random : seed % 3 == 1 ? Base::Degenerate : Base::MixedScale;
        if (seed % 2)
            zeroDivisorProblem(seed, base, shape).install();
        else
            fullGroupProblem(seed, base, shape).install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        if (!s.LOPTI_)
            continue;
        const OracleResult o = glpkOracle(true);
        if (!o.optimum || o.nonDegenerate || o.nearlyOnABound)
            continue;
        forEachPricedLimit(s, [&](std::size_t r, const TypedLimit &t, double shown) {
            const QString typed = t.cell.text();
            // A step small beside the limit, and a hundred times smaller where another limit lies
            // within the first one (the cost bends there).
            OracleResult raised, lowered;
            double up = 0.0, down = 0.0;
            const auto near = [&](double v) { return std::fabs(shown - v) <= 1e-3 * (1.0 + std::fabs(v)); };
            for (const double relative : {1e-5, 1e-7}) {
                const double step = relative * (Val(typed) != 0.0 ? std::fabs(Val(typed)) : 1.0);
                t.cell.set(QString::number(Val(typed) + step, 'f', 14));
                raised = glpkOracle(true);
                t.cell.set(QString::number(Val(typed) - step, 'f', 14));
                lowered = glpkOracle(true);
                t.cell.set(typed);
                up = (raised.cost - o.cost) / step;
                down = (o.cost - lowered.cost) / step;
                if ((raised.optimum && near(up)) || (lowered.optimum && near(down)))
                    break;
            }
            if (!raised.optimum && !lowered.optimum)
                return;
            ++compared;
            twoWays += raised.optimum && lowered.optimum && std::fabs(up - down) > 1e-4 * (1.0 + std::fabs(up));
            ownLimits += t.kind == 2 ? 1 : 0;
            ownOneWay += t.kind == 2 && raised.optimum != lowered.optimum ? 1 : 0;
            EXPECT_TRUE((raised.optimum && near(up)) || (lowered.optimum && near(down)))
                << "seed " << seed << " row " << s.ASATIRADI()[qsizetype(r)].toStdString() << " "
                << s.ASATIRTIPI()[qsizetype(r)].toStdString() << " shown " << shown << " raised "
                << (raised.optimum ? std::to_string(up) : "none") << " lowered "
                << (lowered.optimum ? std::to_string(down) : "none");
        });
    }
    std::printf("compared %d (own limits %d, of which %d move one way only), of which %d priced differently either way\n",
                compared, ownLimits, ownOneWay, twoWays);
    EXPECT_GE(twoWays, 10);
    EXPECT_GE(ownLimits, 200);
    EXPECT_GE(ownOneWay, 20);
    openProblem().reset();
}

namespace {

// A small feed problem whose ratio N/D binds where the optimum is not the only one; every
// ingredient has an E, which may be asked for.
struct RatioFace
{
    struct Feed
    {
        double price, n, d, e;
    };
    std::vector<Feed> feeds;
    double eMin;
    int column; // the ratio's typed limit: BMOULIMIT, BMOLLIMIT or BMOFIX
    double limit;

    FeedProblem problem() const
    {
        FeedProblem fp;
        std::vector<double> w, n, d, e;
        for (std::size_t j = 0; j < feeds.size(); ++j) {
            fp.ingredients.append(IngredientSpec{QStringLiteral("Y%1").arg(j), feeds[j].price, {}, {}, {}});
            w.push_back(1.0);
            n.push_back(feeds[j].n);
            d.push_back(feeds[j].d);
            e.push_back(feeds[j].e);
        }
        fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")},
                        NutrientSpec{QStringLiteral("N"), {}, {}, {}}, NutrientSpec{QStringLiteral("D"), {}, {}, {}},
                        NutrientSpec{QStringLiteral("E"), {}, eMin, {}}};
        fp.content = {w, n, d, e};
        RatioSpec ratio{QStringLiteral("N"), QStringLiteral("D"), {}, {}, {}};
        (column == BMOFIX ? ratio.fix : column == BMOLLIMIT ? ratio.min : ratio.max) = limit;
        fp.ratios = {ratio};
        return fp;
    }
};

// Small problems of whole numbers, many of whose optima are not the only one: three to five feeds,
// half of them without the divisor.
RatioFace seededRatioFace(unsigned seed)
{
    std::mt19937 g(seed);
    const auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    RatioFace f;
    const int n = whole(3, 5);
    for (int j = 0; j < n; ++j) {
        const double price = whole(1, 6), num = whole(0, 3);
        const double den = whole(0, 1) ? whole(1, 2) : 0;
        f.feeds.push_back({price, num, den, double(whole(0, 2))});
    }
    f.eMin = whole(0, 1);
    const int kind = whole(0, 2);
    f.column = kind == 0 ? BMOULIMIT : kind == 1 ? BMOLLIMIT : BMOFIX;
    f.limit = whole(1, 3);
    return f;
}

// The change of GLPK's least cost per unit of the open problem's ratio limit in `column` moved `way`
// by a small step; nil where no formula is left, or the cost jumps there (a formula the limit held
// alone is lost, and no other is near it).
std::optional<double> glpkRatioRate(int column, int way, double cost)
{
    OpenProblem &p = openProblem();
    const QString typed = p.ABMOLIST()[0][column];
    constexpr double kStep = 1e-6;
    {
        ProblemChange change(p);
        change.lists().ABMOLIST[0][column] = QString::number(Val(typed) + way * kStep, 'f', 12);
    }
    const std::optional<double> moved = glpkCostIfAny();
    ProblemChange change(p);
    change.lists().ABMOLIST[0][column] = typed;
    if (!moved)
        return std::nullopt;
    const double rate = (*moved - cost) / (way * kStep);
    return std::fabs(rate) < 1e4 ? std::optional<double>(rate) : std::nullopt;
}

// The price a ratio's limit shows, from the rates of moving it either way: the tightening one (a
// minimum raised, a maximum or a fixed value lowered), unless that leaves no formula, or costs
// nothing while loosening lowers the cost. Nil where neither way is left.
std::optional<double> expectedRatioPrice(int column, const std::optional<double> &raised,
                                         const std::optional<double> &lowered)
{
    const bool raise = column == BMOLLIMIT;
    const std::optional<double> &tight = raise ? raised : lowered;
    const std::optional<double> &loose = raise ? lowered : raised;
    const bool saves = loose && (raise ? *loose > 1e-9 : *loose < -1e-9);
    if (tight && (std::fabs(*tight) > 1e-9 || !saves))
        return tight;
    return loose;
}

} // namespace

// A ratio's limit is a coefficient of its row, not a right-hand side, so the cost need not bend the
// same way on both sides of it, and where the optimum is not the only one the divisor's level ranges
// over the optimal formulas. Each case below was shown a price no move of the limit has:
// - a maximum met by Y2 (2/2), as cheap as Y0 without the divisor, on which the solve ends: lowering
//   it costs nothing, raising it lets Y1 in beside Y2 and saves 2 per unit, and 0.0000 was shown;
// - a minimum met by Y1 alone (2/1), as cheap as Y3 without the divisor: moving it costs nothing
//   either way, and 1.0000 was shown;
// - a ratio fixed at 1 met by Y0 and Y2: lowering it costs 1 per unit, raising it 0.5, and 0.5000
//   was shown.
TEST(ShadowPriceUnits, ARatioLimitShowsWhatMovingItCostsWhereTheDivisorRangesOverTheOptima)
{
    const struct
    {
        const char *what;
        RatioFace face;
        double shown;
        const char *text;
    } cases[] = {
        {"maximum", {{{4, 0, 0, 2}, {1, 3, 0, 2}, {4, 2, 2, 2}, {4, 2, 0, 0}, {6, 2, 1, 0}}, 1, BMOULIMIT, 1}, -2.0,
         "   < 0.0000"},
        {"minimum", {{{4, 1, 1, 0}, {1, 2, 1, 2}, {2, 1, 0, 1}, {1, 0, 0, 1}}, 1, BMOLLIMIT, 2}, 0.0, "     0.0000"},
        {"fixed", {{{1, 0, 1, 2}, {5, 3, 1, 0}, {3, 1, 0, 2}, {3, 2, 1, 1}}, 1, BMOFIX, 1}, 1.0, "     1.0000"},
    };
    for (const auto &c : cases) {
        ScriptedMessages messages;
        c.face.problem().install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        ASSERT_TRUE(s.LOPTI_) << c.what;
        const std::size_t ratioRow = s.NBMSAYISI();
        ASSERT_TRUE(s.limitShadowPrices()[ratioRow]) << c.what;
        EXPECT_EQ(*s.limitShadowPrices()[ratioRow], c.shown) << c.what;
        EXPECT_EQ(openProblem().ABMOLIST()[0][BMOSPRICE].toStdString(), c.text) << c.what;

        const std::optional<double> cost = glpkCostIfAny();
        ASSERT_TRUE(cost) << c.what;
        const std::optional<double> raised = glpkRatioRate(c.face.column, 1, *cost);
        const std::optional<double> lowered = glpkRatioRate(c.face.column, -1, *cost);
        const std::optional<double> expected = expectedRatioPrice(c.face.column, raised, lowered);
        ASSERT_TRUE(expected) << c.what;
        EXPECT_NEAR(*expected, c.shown, 1e-4) << c.what;
    }
    openProblem().reset();
}

// The same over seeded problems of whole numbers, against GLPK moving the limit either way.
TEST(ShadowPriceUnits, EveryRatioLimitShowsWhatMovingItCostsOverSeededFaces)
{
    ScriptedMessages messages;
    int compared = 0, twoRates = 0, loosened = 0;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        const RatioFace face = seededRatioFace(seed);
        face.problem().install();
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        const std::size_t ratioRow = s.NBMSAYISI();
        if (!s.LOPTI_ || !s.limitShadowPrices()[ratioRow])
            continue;
        const std::optional<double> cost = glpkCostIfAny();
        ASSERT_TRUE(cost) << "seed " << seed;
        const std::optional<double> raised = glpkRatioRate(face.column, 1, *cost);
        const std::optional<double> lowered = glpkRatioRate(face.column, -1, *cost);
        const std::optional<double> expected = expectedRatioPrice(face.column, raised, lowered);
        if (!expected)
            continue;
        ++compared;
        twoRates += raised && lowered && std::fabs(*raised - *lowered) > 1e-6 ? 1 : 0;
        const std::optional<double> &tight = face.column == BMOLLIMIT ? raised : lowered;
        loosened += tight && expected != tight ? 1 : 0;
        EXPECT_NEAR(*s.limitShadowPrices()[ratioRow], *expected, 1e-4 * (1.0 + std::fabs(*expected)))
            << "seed " << seed << " raised " << (raised ? std::to_string(*raised) : "none") << " lowered "
            << (lowered ? std::to_string(*lowered) : "none");
    }
    std::printf("compared %d, of which %d priced differently either way and %d by loosening\n", compared, twoRates,
                loosened);
    EXPECT_GE(compared, 1000);
    EXPECT_GE(twoRates, 100);
    EXPECT_GE(loosened, 5);
    openProblem().reset();
}
