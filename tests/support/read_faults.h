#pragma once
// A job run once with each of its reads failing in turn, as a USB stick or a network share refuses one
// read and answers the next: the job is run undisturbed first to count its reads (every file read of
// the table layer goes through preadAll/preadSome), then once per read with that read failing once
// with EIO (failReadOnce). The test judges each run: exactly as the undisturbed run, or refused with
// words naming the file and the cause (readFailureCause), every file as it was.

#include "platform/posix_io.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <string>

namespace vexo::test {

// Runs `prepare` (the files put back as they were, the job's window opened), then `job` undisturbed,
// and answers how many reads the job made.
inline qint64 readsOf(const std::function<void()> &prepare, const std::function<void()> &job)
{
    prepare();
    failReadOnce(0, 0);
    job();
    return readCalls();
}

// Runs `prepare` and `job` once for each of the job's `reads` reads, that read failing once with EIO,
// and hands the failing read (from 1) to `judge` after the run; no fault is left set afterwards.
inline void eachReadFailing(qint64 reads, const std::function<void()> &prepare, const std::function<void()> &job,
                            const std::function<void(qint64)> &judge)
{
    for (qint64 n = 1; n <= reads; ++n) {
        prepare();
        failReadOnce(n, EIO);
        job();
        failReadOnce(0, 0);
        judge(n);
    }
}

inline std::string readTrace(qint64 read)
{
    return "read " + std::to_string(read) + " of the job failing with EIO";
}

// Whether one of the messages names the file and the failed read's cause in its words.
inline bool toldWithReadCause(const QStringList &messages, const QString &file, int error = EIO)
{
    for (const QString &text : messages)
        if (text.contains(file) && text.contains(readFailureCause(error)))
            return true;
    return false;
}

} // namespace vexo::test
