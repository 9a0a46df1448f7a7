#include "problem/probe.h"
#include "../shell/window.h"
