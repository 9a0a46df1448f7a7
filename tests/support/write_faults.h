#pragma once
// A job run once with each of its writes failing in turn, as a USB stick, a network share or a quota
// refuses one write and takes the next: the job is run undisturbed first to count its writes (every
// write of the program goes through writeAll/pwriteAll), then once per write and cause with that write
// failing once (failWriteOnce). The test judges each run: the target as it was with words naming the
// file and the cause, or exactly as the undisturbed run left it.

#include "platform/posix_io.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <string>

namespace vexo::test {

struct WriteFault
{
    qint64 write = 0; // the failing write, from 1
    int error = 0;    // EIO or ENOSPC

    std::string trace() const
    {
        return "write " + std::to_string(write) + " of the job failing with "
               + (error == EIO ? std::string("EIO") : std::string("ENOSPC"));
    }
};

// Runs `prepare` (the target put back as it was, the job's window opened), then `job` undisturbed,
// and answers how many writes the job made.
inline qint64 writesOf(const std::function<void()> &prepare, const std::function<void()> &job)
{
    prepare();
    failWriteOnce(0, 0);
    job();
    return writeCalls();
}

// Runs `prepare` and `job` once for each of the job's `writes` writes and each cause, that write of
// the job failing once, and hands each fault to `judge` after the run; no fault is left set afterwards.
inline void eachWriteFailing(qint64 writes, const std::function<void()> &prepare, const std::function<void()> &job,
                             const std::function<void(const WriteFault &)> &judge)
{
    for (qint64 n = 1; n <= writes; ++n) {
        for (const int error : {EIO, ENOSPC}) {
            prepare();
            failWriteOnce(n, error);
            job();
            failWriteOnce(0, 0);
            judge({n, error});
        }
    }
}

// The words a failed write is told with: the cause in Turkish and the system's text.
inline QString causeWords(int error)
{
    return writeFailureCause(error);
}

// Whether one of the messages names the file and the failed write's cause: in its words, or in the
// system's own text after the file.
inline bool toldWithCause(const QStringList &messages, const QString &file, int error)
{
    for (const QString &text : messages)
        if (text.contains(file) && (text.contains(causeWords(error)) || text.contains(osError(error))))
            return true;
    return false;
}

} // namespace vexo::test
