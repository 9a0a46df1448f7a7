#pragma once
// A file transfer that kills its own process at a chosen step, for tests that run the work in a
// forked child (child_process.h) and look at what the kill left.
#include "refdb/file_pair_replace.h"

#include <csignal>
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

} // namespace vexo::test
