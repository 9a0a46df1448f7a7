#pragma once

#include <QByteArray>
#include <QString>

namespace vexo {

// A lock between processes that lives on an open descriptor: flock() on a lock file. The system lets
// it go when the descriptor closes, and so when its holder ends in any way, a kill included; what the
// file holds means nothing (it stays empty), so no file left behind, empty or written by anyone,
// keeps anybody out. The descriptor is closed on exec: a program started meanwhile does not inherit
// the lock.
class FileLock
{
public:
    enum class Outcome {
        Taken,  // this object holds the lock
        Held,   // another holder kept it for the whole wait
        Failed, // the file cannot be made or opened, or belongs to another user (error() says why)
    };

    FileLock() = default;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    // Lets the lock go, keeping the file.
    ~FileLock();

    // Takes the lock of the file at `path` (made readable and writable by its owner when missing),
    // waiting up to `waitMs` milliseconds for another holder to let it go. A file system that takes no
    // locks at all gives the lock unguarded, as it would give it where no other copy ran.
    Outcome take(const QString &path, int waitMs = 0);
    bool isTaken() const { return m_fd >= 0; }
    // The errno of a failed take.
    int error() const { return m_error; }
    // Lets the lock go. With `removeFile` the file is removed first, while still held; a taker waiting
    // on the removed file then finds it gone and makes a new one.
    void release(bool removeFile = false);

private:
    int m_fd = -1;
    int m_error = 0;
    QByteArray m_path;
};

} // namespace vexo
