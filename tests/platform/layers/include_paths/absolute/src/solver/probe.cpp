#include "solver/probe.h"
#include "/home/builder/vexo/src/shell/window.h"
