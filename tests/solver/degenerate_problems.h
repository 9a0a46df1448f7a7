#pragma once

#include "solver_fixture.h"

namespace vexo::test {

// A seeded feed problem (randomProblem's, contents to 3 decimals and prices to 2) made degenerate
// the ways feed problems are: twins of ingredients (at the same price or a little above), even blends
// of two ingredients (at the blend's price or a little above), an ingredient of the formula held at
// a maximum of 0 or fixed at 0, a group whose maximum equals its member's maximum, on which that
// member sits, and nutrient rows that are sums of rows binding at the optimum (so they are tight
// there too). GLPK's optimum of the problem built so far decides where the last three go (it is
// installed for that; install the result before solving it). The added ingredients and rows keep
// the problem within the shape.
FeedProblem degenerateProblem(unsigned seed, const RandomShape &shape);

enum class Base { Random, Degenerate, MixedScale };

// A seeded feed problem (the weight fixed at 1) with three ratios, the last one over a divisor that
// only ingredients held at a maximum of 0 contain, its limit a fixed value, a minimum or a maximum;
// and a group fixed at 0 after the problem's own groups. Most of them cannot be met, some can.
FeedProblem zeroDivisorProblem(unsigned seed, Base base, const RandomShape &shape = RandomShape{15, 11, true});

} // namespace vexo::test
