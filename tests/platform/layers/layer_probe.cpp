// A source of one of our libraries for the layer tests (tests/platform/CMakeLists.txt). Each probe
// links one library and names in VEXO_PROBE_SEEN a header of it, which must build; a probe that also
// names VEXO_PROBE_UNSEEN includes a header of a library it does not link, and must not build.
#include "platform/cp1254_codec.h"

#include VEXO_PROBE_SEEN
#ifdef VEXO_PROBE_UNSEEN
#include VEXO_PROBE_UNSEEN
#endif

int layerProbe()
{
    return 1;
}
