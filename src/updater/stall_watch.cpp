#include "updater/stall_watch.h"

namespace vexo {

StallWatch::Verdict StallWatch::turn(qint64 now, quint64 activity, qint64 fileBytes, qint64 wireBytes)
{
    if (activity != m_seen) {
        m_seen = activity;
        m_idleFrom = now;
        m_wireAtProgress = wireBytes;
    } else if (m_seen != 0 && now - m_idleFrom >= m_limitMs) {
        m_otherBytes = wireBytes - m_wireAtProgress;
        return Verdict::Idle;
    }
    if (!m_download || m_seen == 0)
        return Verdict::Going;
    if (!m_spanOpen || now - m_spanFrom >= m_limitMs) {
        const qint64 grew = fileBytes - m_fileAtSpan;
        if (m_spanOpen && grew < m_slowBytes) {
            m_otherBytes = qMax<qint64>(wireBytes - m_wireAtSpan - grew, 0);
            return Verdict::Slow;
        }
        m_spanOpen = true;
        m_spanFrom = now;
        m_fileAtSpan = fileBytes;
        m_wireAtSpan = wireBytes;
    }
    return Verdict::Going;
}

} // namespace vexo
