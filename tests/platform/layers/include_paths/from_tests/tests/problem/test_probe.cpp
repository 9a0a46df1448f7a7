#include "../../src/shell/window.h"
