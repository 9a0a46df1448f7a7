#include "problem/filter.h"
#include "shell/window.h"
