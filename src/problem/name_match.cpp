/*
 * Holds the program's NameMatcher in one Seam: setNameMatcher installs it, nameMatcher returns it.
 */
#include "problem/name_match.h"

#include "platform/seam.h"

namespace vexo {

namespace {
constinit Seam<NameMatcher> g_matcher;
}

NameMatcher *nameMatcher()
{
    return g_matcher.installed();
}

void setNameMatcher(NameMatcher *matcher)
{
    g_matcher.install(matcher);
}

} // namespace vexo
