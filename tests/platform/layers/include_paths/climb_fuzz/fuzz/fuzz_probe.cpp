#include <problem/../shell/window.h>
