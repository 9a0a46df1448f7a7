// The prices of one optimum (of its rows, the entry prices and the prices of the own limits) read the
// optimal face through one programme, made once. A price must not depend on what was read before it
// from the same face: each one starts from the face's rows as they were made, whatever pivots the one
// before it took.

#include "degenerate_problems.h"
#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "scripted_messages.h"
#include "solver/entry_prices.h"
#include "solver/simplex_tableau.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace vexo;
using namespace vexo::test;

namespace {

// Equal to the last bit, NaN equal to NaN.
bool same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

void expectSame(const std::vector<double> &fresh, const std::vector<double> &shared, const std::string &what)
{
    ASSERT_EQ(fresh.size(), shared.size()) << what;
    for (std::size_t k = 0; k < fresh.size(); ++k)
        EXPECT_TRUE(same(fresh[k], shared[k])) << what << " [" << k << "] fresh " << fresh[k] << " shared " << shared[k];
}

} // namespace

TEST(OptimalFace, APriceReadsTheSameWhateverWasReadBeforeIt)
{
    int faces = 0, moved = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const RandomShape shape{10 + int(seed * 7 % 30), 5 + int(seed * 5 % 15), true};
        (seed % 2 ? degenerateProblem(seed, shape) : fullGroupProblem(seed, Base::Degenerate, shape)).install();
        ScriptedMessages messages;
        KY_OPTIMIZER s;
        solveShown(s, SolveRequest{openProblem()});
        if (!s.LOPTI_)
            continue;
        const SimplexTableau &t = s.tableau();
        const std::vector<double> y = t.shadowPrices();
        const std::vector<double> reduced = t.reducedCosts(y);
        // Every ingredient column left out, and every row moved either way.
        std::vector<int> basic(std::size_t(t.columns()), 0);
        for (int b : t.basis)
            basic[std::size_t(b)] = 1;
        std::vector<EntryColumn> columns;
        for (int j = 0; j < int(s.NYMSAYISI()); ++j) {
            if (!basic[std::size_t(j)])
                columns.push_back(EntryColumn{j, t.cost[std::size_t(j)] - reduced[std::size_t(j)], {}});
        }
        const std::vector<int> raise(columns.size(), 1), lower(columns.size(), -1);
        const std::vector<int> rowsUp(y.size(), 1), rowsDown(y.size(), -1);

        const auto freshEntry = [&] {
            OptimalFace f(t, reduced);
            return entryThresholds(f, columns);
        };
        const auto freshWorths = [&](const std::vector<int> &move) {
            OptimalFace f(t, reduced);
            return ownLimitWorths(f, columns, move);
        };
        const auto freshRows = [&](const std::vector<int> &move) {
            OptimalFace f(t, reduced);
            return limitPrices(f, y, move);
        };
        const std::vector<double> entry = freshEntry(), up = freshWorths(raise), down = freshWorths(lower),
                                  rowsRaised = freshRows(rowsUp), rowsLowered = freshRows(rowsDown);

        OptimalFace shared(t, reduced);
        const std::string what = "seed " + std::to_string(seed);
        expectSame(rowsLowered, limitPrices(shared, y, rowsDown), what + " rows lowered");
        expectSame(down, ownLimitWorths(shared, columns, lower), what + " own limits lowered");
        expectSame(entry, entryThresholds(shared, columns), what + " entry prices");
        expectSame(rowsRaised, limitPrices(shared, y, rowsUp), what + " rows raised");
        expectSame(up, ownLimitWorths(shared, columns, raise), what + " own limits raised");
        expectSame(entry, entryThresholds(shared, columns), what + " entry prices again");

        ++faces;
        for (std::size_t n = 0; n < columns.size(); ++n)
            moved += !same(up[n], columns[n].worth) || !same(down[n], columns[n].worth) ? 1 : 0;
    }
    // The problems are degenerate enough that the face moves prices, so reads take pivots.
    EXPECT_GE(faces, 40);
    EXPECT_GE(moved, 20);
    openProblem().reset();
}
