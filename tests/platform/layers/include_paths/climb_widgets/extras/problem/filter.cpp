#include "problem/filter.h"
#include "solver/widgets/../../matrix/group_rules.h"
