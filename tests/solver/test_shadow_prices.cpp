// A shown shadow price (an ingredient's own limits too) is one of the optimal sets of duals (GLPK's optimal face of the dual), and
// where the dual is not unique it is the change of the cost a user moving that limit meets: a
// minimum raised, a maximum lowered, a fixed value lowered, the other way where that leaves no
// formula. A group fixed at 100 % whose row repeats the weight row (and rows holding the ingredients
// left out of it at 0) showed 0.0000, the split the degenerate basis happened to make, though
// lowering its share lowers the cost.

#include "degenerate_problems.h"
#include "glpk_oracle.h"
#include "solver_fixture.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "scripted_messages.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <cstdio>
#include <string>

using namespace vexo;
using namespace vexo::test;

namespace {

struct FaceTally
{
    int problems = 0, rows = 0, notUnique = 0, groups = 0, moved = 0, offFace = 0, offEnd = 0, offMoved = 0;
    int ingredients = 0, ingredientsNotUnique = 0;
};

// The shown shadow prices of the installed problem's optimum, summed per name within each section
// (a limit with a minimum and a maximum has two rows), held against GLPK's optimal face and the
// change of the cost when the limit is moved.
void expectShadowPricesOnTheFace(const std::string &what, FaceTally &tally)
{
    ScriptedMessages messages;
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    const std::vector<RowFace> faces = glpkRowFaces();
    if (!s.LOPTI_ || faces.empty())
        return;
    const OpenProblem &p = openProblem();
    const int groupFirst = int(s.NBMSAYISI() + s.ratioRowCount() + s.ingredientRowCount());
    const PricesByName ours = shadowPricesByName(s, groupFirst);
    const auto &nutrient = ours.nutrient, &ratio = ours.ratio, &group = ours.group, &ingredient = ours.ingredient;
    QHash<QString, int> ratioRows;
    for (const RowFace &f : faces) {
        if (f.kind == OracleRow::Ratio) {
            const Row &r = p.ABMOLIST()[f.index];
            ++ratioRows[KY_OPTIMIZER::GETNTRUNCATED(r[BMONAME1].trimmed(), r[BMONAME2].trimmed())];
        }
    }
    ++tally.problems;
    for (const RowFace &f : faces) {
        double shown = 0.0;
        std::string row;
        if (f.kind == OracleRow::Nutrient) {
            shown = nutrient.value(p.ABMADLARI()[f.index]);
            row = p.ABMADLARI()[f.index].toStdString();
        } else if (f.kind == OracleRow::Ratio) {
            const Row &r = p.ABMOLIST()[f.index];
            const QString name = KY_OPTIMIZER::GETNTRUNCATED(r[BMONAME1].trimmed(), r[BMONAME2].trimmed());
            if (ratioRows.value(name) != 1)
                continue; // two rows under one name
            shown = ratio.value(name);
            row = name.toStdString();
        } else if (f.kind == OracleRow::Ingredient) {
            // Its own limits, where the share sits on one.
            const QString name = p.AYMLIST()[f.index][YMNAME].trimmed();
            if (f.sits == RowFace::Free || !ingredient.contains(name))
                continue;
            shown = ingredient.value(name);
            row = "ingredient " + name.toStdString();
            ++tally.ingredients;
        } else {
            const QString name = p.AYMGLIST()[f.index][YMGNAME].trimmed();
            shown = group.value(name);
            row = name.toStdString();
        }
        const std::string where = what + " row " + row + " shown " + std::to_string(shown) + " face ["
                                  + std::to_string(f.lo) + ", " + std::to_string(f.hi) + "]";
        ++tally.rows;
        const bool onFace = shown >= f.lo - 1e-6 * (1.0 + std::fabs(f.lo)) && shown <= f.hi + 1e-6 * (1.0 + std::fabs(f.hi));
        EXPECT_TRUE(onFace) << where;
        tally.offFace += onFace ? 0 : 1;
        if (!(f.hi - f.lo > 1e-6 * (1.0 + std::fabs(f.lo))))
            continue;
        // Not unique: the end of the face the user moving the limit meets.
        ++tally.notUnique;
        tally.groups += f.kind == OracleRow::Group ? 1 : 0;
        tally.ingredientsNotUnique += f.kind == OracleRow::Ingredient ? 1 : 0;
        const bool raised = f.sits == RowFace::Minimum ? std::isfinite(f.hi) : !std::isfinite(f.lo);
        const double end = raised ? f.hi : f.lo;
        const bool atEnd = std::fabs(shown - end) <= 1e-6 * (1.0 + std::fabs(end));
        EXPECT_TRUE(atEnd) << where << " wanted " << end;
        tally.offEnd += atEnd ? 0 : 1;
        if (!f.moved)
            continue;
        ++tally.moved;
        const bool met = std::fabs(shown - *f.moved) <= 1e-5 * (1.0 + std::fabs(*f.moved));
        EXPECT_TRUE(met) << where << " moved " << *f.moved;
        tally.offMoved += met ? 0 : 1;
    }
}

} // namespace

// A 20 and B 10 make up the group fixed at 100 %, with P (A 10, B 2) at least 6: half of each, at
// 15. C at 5 is held out by the group alone. The prices of the weight and the group are not unique:
// only their sum (7.5) is, and C priced out takes the weight's to at most 5, so the group's is at
// least 2.5. Lowering the group's share by one unit lets that much C in and A and B rebalance: 2.5
// cheaper. The basis showed the group at 0 and the whole 7.5 on the weight, which C would beat.
TEST(ShadowPrices, AGroupFixedAtAHundredBesideTheWeightShowsWhatLoweringItSaves)
{
    ScriptedMessages messages;
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{"A", 20.0, {}, {}, {}}, IngredientSpec{"B", 10.0, {}, {}, {}},
                      IngredientSpec{"C", 5.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"}, NutrientSpec{"P", {}, 6.0, {}}};
    fp.content = {{1, 1, 1}, {10, 2, 0}};
    fp.groups = {GroupSpec{"TAHIL", 100.0, {}, {}}};
    fp.membership = {{1, 1, 0}};
    fp.install();
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_TRUE(s.LOPTI_);
    EXPECT_NEAR(s.costSum(), 15.0, 1e-12);
    const auto &sp = s.shadowPrices();
    const int group = int(s.ASATIRADI().lastIndexOf(QStringLiteral("TAHIL")));
    ASSERT_GE(group, 0);
    ASSERT_TRUE(sp[0] && sp[1] && sp[std::size_t(group)]);
    EXPECT_NEAR(*sp[0], 5.0, 1e-9);
    EXPECT_NEAR(*sp[1], 1.25, 1e-9);
    EXPECT_NEAR(*sp[std::size_t(group)], 2.5, 1e-9);
    // The list shows it per per cent of the mix.
    EXPECT_EQ(s.AAUTOYMG_.value(0).value(1).toStdString(), "     0.0250");
    EXPECT_EQ(s.AAUTOBM_.value(0).value(1).toStdString(), "     5.0000");
    // GLPK: every optimal price of the group is at least 2.5, and lowering it saves 2.5 per unit.
    bool seen = false;
    for (const RowFace &f : glpkRowFaces()) {
        if (f.kind != OracleRow::Group)
            continue;
        seen = true;
        EXPECT_NEAR(f.lo, 2.5, 1e-9);
        EXPECT_TRUE(std::isinf(f.hi));
        ASSERT_TRUE(f.moved);
        EXPECT_NEAR(*f.moved, 2.5, 1e-6);
    }
    EXPECT_TRUE(seen);
    openProblem().reset();
}

// Groups fixed at 100 % beside the weight row, over plain, degenerate and mixed-scale problems; the
// ingredients' own limits of the same problems (the minimum of 0 every ingredient gets among them),
// whose price the final basis's reduced cost gave wherever a basic variable sat at 0, off the end a
// user moving the limit meets.
TEST(ShadowPrices, DependentGroupRowsLieOnTheOptimalFace)
{
    FaceTally tally;
    for (unsigned seed = 1; seed <= 240; ++seed) {
        const RandomShape shape{8 + int(seed * 7 % 40), 4 + int(seed * 5 % 20), true};
        const Base base = seed % 3 == 0 ? Base::Random : seed % 3 == 1 ? Base::Degenerate : Base::MixedScale;
        fullGroupProblem(seed, base, shape).install();
        expectShadowPricesOnTheFace("seed " + std::to_string(seed), tally);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("problems %d, rows %d (ingredient limits %d), not unique %d (groups %d, ingredient limits %d, "
                "re-solved %d), off the face %d, not its end %d, not what moving meets %d\n",
                tally.problems, tally.rows, tally.ingredients, tally.notUnique, tally.groups,
                tally.ingredientsNotUnique, tally.moved, tally.offFace, tally.offEnd, tally.offMoved);
    EXPECT_GE(tally.ingredientsNotUnique, 300);
    EXPECT_GE(tally.problems, 150);
    EXPECT_GE(tally.groups, 40);
    EXPECT_GE(tally.moved, 200);
    openProblem().reset();
}

// The problems of the solution texts whose own-limit prices moved onto the face's end: the minimum of
// 0 of an ingredient left out showed its reduced cost at a basis with an artificial variable at 0 in
// an equality row (-280.83 on a minimum, where raising it costs 147.04), or a limit the other end.
TEST(ShadowPrices, OwnLimitsOfTheSolutionTextProblemsLieOnTheFace)
{
    const struct
    {
        const char *name;
        FeedProblem (*make)();
    } cases[] = {
        {"random_7", [] { return randomProblem(7, RandomShape{12, 9, true}); }},
        {"degenerate_13", [] { return degenerateProblem(13, RandomShape{12, 8, true}); }},
        {"zero_divisor_12", [] { return zeroDivisorProblem(12, Base::Random); }},
    };
    for (const auto &c : cases) {
        FaceTally tally;
        c.make().install();
        expectShadowPricesOnTheFace(c.name, tally);
        EXPECT_EQ(tally.problems, 1) << c.name;
        EXPECT_GE(tally.ingredients, 2) << c.name;
    }
    openProblem().reset();
}
