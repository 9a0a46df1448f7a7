#include "../reports/support.h"
#include "shell/window.h"
