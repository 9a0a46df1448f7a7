#pragma once

#include <QtGlobal>

namespace vexo {

// Watches a transfer turn by turn for a server that stops or trickles. Every turn is judged at one
// instant, read once: its rules agree on what time it is, however long the machine kept the
// program from the turn or paused it between them.
//
// - Idle: nothing counted as progress (`activity`, which is 0 until the first) for `limitMs`. For a
//   download that is the file's own bytes, as they come; whatever else comes meanwhile is told as
//   other bytes.
// - Slow (downloads only): over a span of `limitMs`, from the first progress on, the file grew by
//   fewer than `slowBytes`, counted either as it came or as written. A span over which the file had
//   no byte at all is idle as well, and told as such: the idle rule is asked first. A span whose
//   last progress was followed by nothing at all is not judged until something comes (then it is
//   slow) or the idle time runs out (then the server stopped, and is told so).
class StallWatch
{
public:
    enum class Verdict { Going, Idle, Slow };

    // What a transfer has done so far.
    struct Counts
    {
        quint64 activity = 0;   // grows with every progress
        qint64 fileBytes = 0;   // the file's own bytes written
        qint64 arrivedBytes = 0; // ... as they came: where they came compressed, the bytes received
                                 // that count as the file arriving (content_decoder.h)
        qint64 dataBytes = 0;    // every byte received but the replies' heads: a head is no data,
                                 // so that a server that sends its head and then nothing is silent
    };

    StallWatch(qint64 limitMs, qint64 slowBytes, bool download)
        : m_limitMs(limitMs), m_slowBytes(slowBytes), m_download(download)
    {
    }

    // One turn at `now` (milliseconds, any origin that does not move back).
    Verdict turn(qint64 now, const Counts &counts);

    // Since the watch gave its verdict: the bytes that came besides the file's over the time judged,
    // and the file's own growth over it (none for the idle rule; for the slow rule, the few bytes
    // the span brought), so that a caller telling the cause judges the same stretch.
    qint64 otherBytes() const { return m_otherBytes; }
    qint64 fileGrowth() const { return m_fileGrowth; }

private:
    qint64 m_limitMs;
    qint64 m_slowBytes;
    bool m_download;
    quint64 m_seen = 0; // not 0: a first progress was seen, and the idle time runs
    qint64 m_idleFrom = 0;
    qint64 m_dataAtProgress = 0;
    qint64 m_fileAtProgress = 0;
    bool m_spanOpen = false;
    qint64 m_spanFrom = 0;
    qint64 m_fileAtSpan = 0;
    qint64 m_arrivedAtSpan = 0;
    qint64 m_dataAtSpan = 0;
    qint64 m_otherBytes = 0;
    qint64 m_fileGrowth = 0;
};

// The time a transfer's rules judge: the program's own, read once a turn. A turn comes every 50 ms
// or sooner; a longer gap between two turns is the machine holding the program back (a busy or
// swapping machine, a suspended process), not the server: it counts as kHeldMs, however long it
// was, so that bytes the server sent meanwhile are judged by the time they had. The time a new
// connection is being made (libcurl's connect time governs it) does not count at all.
class TurnClock
{
public:
    static constexpr qint64 kHeldMs = 1000;

    // The judged time at the monotonic instant `monotonicMs`; `counting` false: the time since the
    // last read passes uncounted.
    qint64 read(qint64 monotonicMs, bool counting)
    {
        if (m_last >= 0 && counting)
            m_time += qBound<qint64>(0, monotonicMs - m_last, kHeldMs);
        m_last = monotonicMs;
        return m_time;
    }

private:
    qint64 m_last = -1;
    qint64 m_time = 0;
};

} // namespace vexo
