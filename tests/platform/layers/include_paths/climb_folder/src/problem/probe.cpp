#include "problem/probe.h"
#include "problem/../matrix/group_rules.h"
