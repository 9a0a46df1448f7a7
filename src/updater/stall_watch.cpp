/*
 * Judges one turn of a transfer against the counts it has reached. Any change in the activity
 * count restarts the idle time and records the byte counts at that progress, and the idle rule is
 * asked before any span is judged. For a download, once a first progress has been seen, spans of
 * limitMs are measured, and each span's growth is set against slowBytes.
 */
#include "updater/stall_watch.h"

namespace vexo {

StallWatch::Verdict StallWatch::turn(qint64 now, const Counts &counts)
{
    const bool progressed = counts.activity != m_seen;
    if (progressed) {
        m_seen = counts.activity;
        m_idleFrom = now;
        m_dataAtProgress = counts.dataBytes;
        m_fileAtProgress = counts.fileBytes;
    } else if (m_seen != 0 && now - m_idleFrom >= m_limitMs) {
        m_otherBytes = counts.dataBytes - m_dataAtProgress;
        m_fileGrowth = counts.fileBytes - m_fileAtProgress;
        return Verdict::Idle;
    }
    if (!m_download || m_seen == 0)
        return Verdict::Going;
    if (!m_spanOpen || now - m_spanFrom >= m_limitMs) {
        const qint64 arrived = counts.arrivedBytes - m_arrivedAtSpan;
        // The larger of the written and the arrived growth is judged, so bytes that came but are
        // not yet written still count: 300 arrived and 0 written gives 300.
        const qint64 grew = qMax(counts.fileBytes - m_fileAtSpan, arrived);
        // A server that went silent after its last progress is judged by the idle rule.
        const bool silent = !progressed && counts.dataBytes == m_dataAtProgress;
        if (m_spanOpen && grew < m_slowBytes && silent)
            return Verdict::Going;
        if (m_spanOpen && grew < m_slowBytes) {
            m_otherBytes = qMax<qint64>(counts.dataBytes - m_dataAtSpan - arrived, 0);
            m_fileGrowth = counts.fileBytes - m_fileAtSpan;
            return Verdict::Slow;
        }
        // Reached on the first span or after a span that met slowBytes: the next span starts from
        // this turn's counts.
        m_spanOpen = true;
        m_spanFrom = now;
        m_fileAtSpan = counts.fileBytes;
        m_arrivedAtSpan = counts.arrivedBytes;
        m_dataAtSpan = counts.dataBytes;
    }
    return Verdict::Going;
}

} // namespace vexo
