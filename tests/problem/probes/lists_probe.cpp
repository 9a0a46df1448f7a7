// The open problem's lists for the write probes (tests/problem/CMakeLists.txt). As it stands it reads
// the lists and writes them through a ProblemChange, and builds; each VEXO_PROBE_ name writes a list
// outside that road, which the compiler must refuse.
#include "problem/open_problem.h"

namespace vexo {

qsizetype listsProbe(OpenProblem &p, const Row &row)
{
    {
        ProblemChange change(p);
        change.lists().AYMLIST.append(row);
    }
#if defined(VEXO_PROBE_APPEND)
    p.AYMLIST().append(row);
#elif defined(VEXO_PROBE_ASSIGN)
    p.AAMAT() = RowList{row};
#elif defined(VEXO_PROBE_CELL)
    p.ABMLIST()[0][BMFIX] = row.value(0);
#elif defined(VEXO_PROBE_COUNTER)
    p.NCOZUMSAYISI() = 3;
#elif defined(VEXO_PROBE_STORAGE)
    p.m_lists.AYMSTOK.append(true);
#elif defined(VEXO_PROBE_DROPPED)
    ProblemLists &kept = ProblemChange{p}.lists();
    kept.AYMLIST.append(row);
#endif
    return p.AYMLIST().size();
}

} // namespace vexo
