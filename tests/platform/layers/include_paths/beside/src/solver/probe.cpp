#include "solver/probe.h"

#include "widgets/dialog.h"
