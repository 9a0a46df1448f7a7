#pragma once

// What a verdict must stand before it is said. Solver-internal (GMP).

#include "solver/common_denominator.h"
#include "solver/whole_programme.h"

#include <vector>

namespace vexo::exact {

// The checks of a verdict, each on its own from the programme's rows and costs (not from the
// factors the pivots used): values that meet every row exactly and stand at or above 0 (with the
// artificial variables at 0 where `holdArtificial`) ...
bool valuesMeetRows(const WholeProgramme &p, const std::vector<int> &basis, const Scaled &x, bool holdArtificial);

// ... prices under which every basic column costs what it is worth and no column that may enter
// lowers the cost ...
bool pricesOptimal(const WholeProgramme &p, const std::vector<int> &basis, const Scaled &y, const Scaled &cost,
                   bool holdArtificial);

// ... and a ray: a direction that meets every row with 0, keeps every value at or above 0 and the
// artificial ones at 0, and lowers the cost.
bool rayLowersCost(const WholeProgramme &p, const std::vector<int> &basis, int e, const Scaled &alpha, const Scaled &cost);

} // namespace vexo::exact
