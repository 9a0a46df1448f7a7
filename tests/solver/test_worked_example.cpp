// The two-ingredient example that every step of the solver is checked against: one nutrient with a
// minimum of 20, contents 8 and 44, prices 10 and 30.

#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "scripted_messages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vexo;
using namespace vexo::test;

namespace {

FeedProblem example()
{
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{QStringLiteral("ARPA"), 10.0, {}, {}, {}},
                      IngredientSpec{QStringLiteral("SOYA"), 30.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{QStringLiteral("HP"), {}, 20.0, {}}};
    fp.content = {{8.0, 44.0}};
    return fp;
}

// Builds the example problem: ARPA at price 10 and SOYA at 30, one nutrient HP with its 20.0 given
// in the second limit slot, held at 8 in ARPA and 44 in SOYA; SetUp installs it as the open
// problem before every test.
struct Step
{
    std::vector<double> zjcj;
    int entering = 0; // from 1
    std::vector<std::pair<int, double>> ratios;
    int leaving = 0;
    int leavingBasic = 0;
    double pivot = 0.0;
};

class WorkedExample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        example().install();
        // Built copies the starting tableau and BeforePivot records a Step; every other event
        // overwrites last, so last ends as the tableau of the final event seen.
        KY_OPTIMIZER::setObserver([this](const SimplexTableau &t, SolveEvent e) {
            if (e == SolveEvent::Built) {
                start = t;
            } else if (e == SolveEvent::BeforePivot) {
                Step s;
                s.zjcj = t.zjcj;
                s.entering = t.entering + 1;
                for (int i = 0; i < t.rows(); ++i) {
                    // Only entries above 1e-9 give a ratio. In step 0 the entering column is
                    // SOYA's, and row 2 (ARPA's row) holds 0 there, so only rows 1 and 3 appear:
                    // 20 / 44 = 0.4545 and 0 / 1 = 0.
                    if (t.at(i, t.entering) > 1e-9)
                        s.ratios.emplace_back(i + 1, t.rhs[std::size_t(i)] / t.at(i, t.entering));
                }
                s.leaving = t.leaving + 1;
                s.leavingBasic = t.basis[std::size_t(t.leaving)] + 1;
                s.pivot = t.at(t.leaving, t.entering);
                steps.push_back(s);
            } else {
                last = t;
            }
        });
    }
    // The observer captures this, so it is cleared before the fixture goes; a later solve would
    // otherwise call into a destroyed test.
    void TearDown() override { KY_OPTIMIZER::setObserver(nullptr); }

    ScriptedMessages messages;
    ProgressScope progress;
    SimplexTableau start, last;
    std::vector<Step> steps;
};

// Compares element by element within tol and names columns from 1. A size mismatch returns from
// this helper only; the calling test goes on.
void expectRow(const std::vector<double> &got, const std::vector<double> &want, double tol = 1e-8)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t j = 0; j < got.size(); ++j)
        EXPECT_NEAR(got[j], want[j], tol) << "column " << j + 1;
}

} // namespace

TEST_F(WorkedExample, StartingTableau)
{
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_EQ(start.rows(), 3);
    ASSERT_EQ(start.columns(), 8);
    // Row 1 is HP, rows 2 and 3 hold ARPA and SOYA at or above 0, each with its own surplus
    // column; the artificial columns 6 to 8 form the starting basis.
    const double want[3][8] = {{8, 44, -1, 0, 0, 1, 0, 0}, {1, 0, 0, -1, 0, 0, 1, 0}, {0, 1, 0, 0, -1, 0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(start.at(i, j), want[i][j]) << i << "," << j;
    EXPECT_EQ(start.rhs, (std::vector<double>{20, 0, 0}));
    EXPECT_EQ(start.basis, (std::vector<int>{5, 6, 7}));
    // Every artificial costs the big M of 30000, checked just below.
    EXPECT_EQ(start.cb, (std::vector<double>{30000, 30000, 30000}));
    EXPECT_EQ(start.cost, (std::vector<double>{10, 30, 0, 0, 0, 30000, 30000, 30000}));
    EXPECT_EQ(s.UBUYUKM(), 30000.0);
    EXPECT_EQ(s.ASATIRADI(), (QStringList{"HP", "ARPA", "SOYA"}));
    EXPECT_EQ(s.ASATIRTIPI(), (QStringList{"Alt", "Alt", "Alt"}));
}

TEST_F(WorkedExample, FourIterations)
{
    KY_OPTIMIZER s;
    solveShown(s, SolveRequest{openProblem()});
    ASSERT_EQ(steps.size(), 3u);
    // zj - cj of column 1 is 30000 × (8 + 1) - 10 = 269990, of column 2 it is 30000 × (44 + 1) -
    // 30 = 1349970; the larger one makes SOYA enter.
    expectRow(steps[0].zjcj, {269990, 1349970, -30000, -30000, -30000, 0, 0, 0});
    EXPECT_EQ(steps[0].entering, 2);
    ASSERT_EQ(steps[0].ratios.size(), 2u);
    EXPECT_EQ(steps[0].ratios[0].first, 1);
    EXPECT_NEAR(steps[0].ratios[0].second, 0.45454545, 1e-8);
    // Row 3's ratio of 0 is the least, so row 3 and its artificial in column 8 leave at a
    // degenerate pivot.
    EXPECT_EQ(steps[0].ratios[1], (std::pair<int, double>{3, 0.0}));
    EXPECT_EQ(steps[0].leaving, 3);
    EXPECT_EQ(steps[0].leavingBasic, 8);
    EXPECT_EQ(steps[0].pivot, 1.0);

    expectRow(steps[1].zjcj, {269990, 0, -30000, -30000, 1319970, 0, 0, -1349970});
    EXPECT_EQ(steps[1].entering, 5);
    ASSERT_EQ(steps[1].ratios.size(), 1u);
    EXPECT_EQ(steps[1].ratios[0].first, 1);
    EXPECT_EQ(steps[1].leaving, 1);
    EXPECT_EQ(steps[1].leavingBasic, 6);
    EXPECT_EQ(steps[1].pivot, 44.0);

    // ARPA enters; rows 1 and 3 tie at 2.5, but row 2's ratio of 0 is smaller, so row 2 leaves.
    expectRow(steps[2].zjcj, {29995.45454545, 0, -0.68181818, -30000, 0, -29999.31818182, 0, -30000});
    EXPECT_EQ(steps[2].entering, 1);
    ASSERT_EQ(steps[2].ratios.size(), 3u);
    EXPECT_NEAR(steps[2].ratios[0].second, 2.5, 1e-8);
    EXPECT_EQ(steps[2].ratios[1], (std::pair<int, double>{2, 0.0}));
    EXPECT_NEAR(steps[2].ratios[2].second, 2.5, 1e-8);
    EXPECT_EQ(steps[2].leaving, 2);
    EXPECT_EQ(steps[2].leavingBasic, 7);
    EXPECT_EQ(steps[2].pivot, 1.0);

    // The fourth pricing finds no improving column.
    expectRow(last.zjcj, {0, 0, -0.68181818, -4.54545455, 0, -29999.31818182, -29995.45454545, -30000});
    // Zero-based: row 1 holds the surplus of SOYA's row, row 2 holds ARPA at 0, and row 3 holds
    // SOYA at 20 / 44.
    EXPECT_EQ(last.basis, (std::vector<int>{4, 0, 1}));
    expectRow(last.rhs, {0.45454545, 0, 0.45454545});
    // Three pivots, then a fourth pricing that finds no improving column, make four iterations.
    EXPECT_EQ(s.iterations(), 4);
}

TEST_F(WorkedExample, SharesCostShadowPriceAndListTexts)
{
    KY_OPTIMIZER s;
    const SolveRun run = solveShown(s, SolveRequest{openProblem()});
    EXPECT_EQ(s.RESULT(), 1);
    EXPECT_TRUE(s.LOPTI_);
    EXPECT_EQ(s.outcome(), SolveOutcome::Optimum);
    ASSERT_EQ(s.shares().size(), 2u);
    EXPECT_EQ(s.shares()[0], 0.0);
    EXPECT_NEAR(s.shares()[1], 0.45454545, 1e-8);
    EXPECT_NEAR(s.costSum(), 30 * 0.45454545, 1e-6);
    // zj of HP's artificial column is HP's shadow price, 30 / 44 = 0.681818.
    EXPECT_NEAR(last.zj[5], 0.68181818, 1e-12);
    ASSERT_TRUE(s.shadowPrices()[0]);
    // The shadow price itself is 30 / 44 without the pricing's rounding of products to 1e-8.
    EXPECT_NEAR(*s.shadowPrices()[0], 30.0 / 44.0, 1e-15);

    // ARPA is left out at level 0 and would enter below 8 times the shadow price of HP.
    EXPECT_EQ(s.AAUTOYM_, (ResultTable{{"      0.000", "      5.455"}, {"     45.455", "           "}}));
    // HP is met at exactly 20.0000, and its shadow price is shown in the same 11-character,
    // four-decimal field.
    EXPECT_EQ(s.AAUTOBM_, (ResultTable{{"    20.0000", "     0.6818"}}));
    EXPECT_TRUE(s.AAUTOBMO_.isEmpty());
    EXPECT_TRUE(s.AAUTOYMG_.isEmpty());
    EXPECT_EQ(run.report.kind, 0);
    EXPECT_EQ(run.report.format, 0);

    const OpenProblem &p = openProblem();
    // 30 × 20 / 44 = 13.6364, which is compared exactly at three decimals.
    EXPECT_EQ(p.NMALIYET(), 13.636);
    EXPECT_EQ(p.NONCEKIMALIYET(), 0.0);
    EXPECT_EQ(p.NCOZUMSAYISI(), 1);
    EXPECT_TRUE(p.LPRMDEG() && p.LYMDEG() && p.LBMDEG());
    EXPECT_FALSE(p.LBMODEG() || p.LYMGDEG());
    // A basic ingredient at level 0 shows no amount and its entry price.
    EXPECT_EQ(p.AYMLIST()[0][YMACOZUM], "           ");
    // 8 × 30 / 44 = 5.4545, shown as 5.455.
    EXPECT_EQ(p.AYMLIST()[0][YMAZFIAT], "      5.455");
    EXPECT_EQ(p.AYMLIST()[1][YMACOZUM], "     45.455");
    EXPECT_EQ(p.AYMLIST()[1][YMAZFIAT], "           ");
    EXPECT_EQ(p.ABMLIST()[0][BMACOZUM], "    20.0000");
    EXPECT_EQ(p.ABMLIST()[0][BMSPRICE], "     0.6818");
    EXPECT_EQ(p.ABMLIST()[0][BMKMYYUZ], "     0.0000");
    // The first solve fills no previous-result column.
    EXPECT_EQ(p.AYMLIST()[1][YMOCOZUM], "           ");
    EXPECT_EQ(p.AYMLIST()[1][YMCFARKI], "           ");
    EXPECT_TRUE(messages.shown().isEmpty());
    // One solve opens and closes the progress display once.
    EXPECT_EQ(progress.log.opened, 1);
    EXPECT_EQ(progress.log.closed, 1);
}
