/*
 * Keeps the process-wide record of the last report; each record call sets the path and forgets the
 * kind and the solution stamp.
 */
#include "reports/last_report.h"

namespace vexo {

void LastReport::recordText(const QString &path, const QString &text)
{
    m_path = path;
    m_text = text;
    m_kind.clear();
    m_solution.clear();
}

void LastReport::recordDocument(const QString &path)
{
    m_path = path;
    m_kind.clear();
    m_solution.clear();
}

void LastReport::clear()
{
    m_path.clear();
    m_text.clear();
    m_kind.clear();
    m_solution.clear();
}

LastReport &lastReport()
{
    static LastReport last;
    return last;
}

} // namespace vexo
