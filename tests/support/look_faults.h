#pragma once
// A job run once with each of its looks on the way to a file failing in turn (the status of a name,
// of the folder a link is in, the text of a link: lookAtName, lookThrough, readLinkText), as a network
// share or a failing disk answers one look with an error: the job is run undisturbed first to count
// its looks, then once per look and cause with that look failing once (failLookOnce). The test judges
// each run: refused with words naming the file and the cause, every link a link, nothing written.

#include "platform/posix_io.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <initializer_list>
#include <string>

namespace vexo::test {

struct LookFault
{
    qint64 look = 0; // the failing look, from 1
    int error = 0;   // EIO or EACCES

    std::string trace() const
    {
        return "look " + std::to_string(look) + " on the way to the file failing with "
               + (error == EIO ? std::string("EIO") : std::string("EACCES"));
    }
};

// Runs `prepare`, then `job` undisturbed, and answers how many looks the job made.
inline qint64 looksOf(const std::function<void()> &prepare, const std::function<void()> &job)
{
    prepare();
    failLookOnce(0, 0);
    job();
    return lookCalls();
}

// Runs `prepare` and `job` once for each of the job's `looks` looks and each cause (a failing disk,
// and a refusal, unless the test names fewer), that look failing once, and hands each fault to
// `judge` after the run; no fault is left set afterwards.
inline void eachLookFailing(qint64 looks, const std::function<void()> &prepare, const std::function<void()> &job,
                            const std::function<void(const LookFault &)> &judge,
                            std::initializer_list<int> causes = {EIO, EACCES})
{
    for (qint64 n = 1; n <= looks; ++n) {
        for (const int error : causes) {
            prepare();
            failLookOnce(n, error);
            job();
            failLookOnce(0, 0);
            judge({n, error});
        }
    }
}

// Whether one of the messages names the file and the failed look's cause.
inline bool toldWithLookCause(const QStringList &messages, const QString &file, int error)
{
    for (const QString &text : messages)
        if (text.contains(file) && (text.contains(writeFailureCause(error)) || text.contains(osError(error))))
            return true;
    return false;
}

} // namespace vexo::test
