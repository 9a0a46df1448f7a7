#pragma once
// A file transfer that kills its own process at a chosen step, for tests that run the work in a
// forked child (child_process.h) and look at what the kill left.
#include "child_process.h"
#include "refdb/file_pair_replace.h"

#include <csignal>
#include <functional>
#include <unistd.h>

namespace vexo::test {

// Kills the process (SIGKILL, nothing of it runs on) at its n-th step of a replacement: a copy or a
// kept file written, a rename, the removal of the record of the change. Counts the steps when n is 0.
class KillingTransfer : public FileTransfer
{
public:
    explicit KillingTransfer(int at) : m_at(at) { setFileTransfer(this); }
    ~KillingTransfer() override { setFileTransfer(nullptr); }
    int steps() const { return m_steps; }

    bool write(const QString &path, const QByteArray &bytes) override
    {
        step();
        return FileTransfer::write(path, bytes);
    }
    bool rename(const QString &from, const QString &to) override
    {
        step();
        return FileTransfer::rename(from, to);
    }
    bool removeRecord(const QString &path) override
    {
        step();
        return FileTransfer::removeRecord(path);
    }

private:
    void step()
    {
        if (++m_steps == m_at)
            ::kill(::getpid(), SIGKILL);
    }
    int m_at;
    int m_steps = 0;
};

// The steps a whole replacement takes (KillingTransfer's count): `run` in a child with a counting
// transfer; -1 when it failed there.
inline int stepsOfReplacement(const std::function<bool()> &run)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const int status = runInChild([&] {
        KillingTransfer count(0);
        const bool done = run();
        const int n = count.steps();
        return done && ::write(fds[1], &n, sizeof n) == sizeof n;
    });
    ::close(fds[1]);
    int steps = -1;
    if (status != 0 || ::read(fds[0], &steps, sizeof steps) != ssize_t(sizeof steps))
        steps = -1;
    ::close(fds[0]);
    return steps;
}

} // namespace vexo::test
