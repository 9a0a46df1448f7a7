/*
 * Runs test work in forked child processes, so that a file size limit, a tiny tmpfs, a bindfs FUSE
 * mount or a lost write permission touches only the child. startChild forks, and the child leaves
 * with _exit carrying the work's answer. waitChild reaps the child and turns a signal death or a
 * failed wait into -1. runInChild and its wrappers all take that path. The two mount wrappers
 * first unshare the mount namespace and make every mount private, so their mounts never reach the
 * parent. makeFolderFault is meant to be called inside a runOnSmallDisk child, on the folder that
 * child was given.
 */
#include "child_process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vexo::test {

int startChild(const std::function<bool()> &work)
{
    // A failed fork gives -1, and waitChild answers that with -1 at once; pid 0 is the child.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(120); // a child that hangs (a box nobody answers) dies rather than stall the run
        // _exit: the child must not run the test program's exit handlers or flush its buffers twice.
        const bool ok = work();
        ::_exit(ok ? 0 : 1);
    }
    return int(pid);
}

int waitChild(int pid)
{
    if (pid < 0)
        return -1;
    int status = 0;
    // A child killed by a signal, such as the SIGALRM from alarm(120), is not WIFEXITED and
    // answers -1.
    if (::waitpid(pid_t(pid), &status, 0) != pid_t(pid) || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int startHoldingChild(const std::function<bool()> &take, int holdMs)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    // The lambda's captures by reference stay valid in the child, since fork copies the caller's
    // stack.
    const int pid = startChild([&] {
        ::close(ready[0]);
        const char taken = take() ? '1' : '0';
        if (::write(ready[1], &taken, 1) != 1 || taken != '1')
            return false;
        if (holdMs < 0)
            ::pause();
        else
            ::usleep(useconds_t(holdMs) * 1000);
        return true;
    });
    ::close(ready[1]);
    char taken = '0';
    // The read blocks until the child writes its byte; a child that dies first closes the last
    // write end (the parent closed its own above), so read returns 0 and the child counts as not
    // holding.
    const bool holding = pid > 0 && ::read(ready[0], &taken, 1) == 1 && taken == '1';
    ::close(ready[0]);
    // A child whose take failed ends at once, so this wait does not block and leaves no zombie
    // behind.
    if (!holding && pid > 0)
        waitChild(pid);
    return holding ? pid : -1;
}

int runInChild(const std::function<bool()> &work)
{
    return waitChild(startChild(work));
}

int runWithFileSizeLimit(qint64 limitBytes, const std::function<bool()> &work)
{
    return runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {};
        limit.rlim_cur = rlim_t(limitBytes);
        limit.rlim_max = rlim_t(limitBytes);
        // Exit status 2 sets a refused limit apart from the work's own answers, 0 and 1.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        return work();
    });
}

int runOnSmallDisk(qint64 bytes, const std::function<bool(const QString &folder)> &work)
{
    return runInChild([&] {
        char folder[] = "/tmp/vexo-small-disk-XXXXXX";
        // The mount lives in this child's own namespace and goes with it.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || !::mkdtemp(folder))
            ::_exit(kNoSmallDisk);
        // The tmpfs size is given in bytes: a bytes of 65536 makes the option "size=65536".
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (::mount("tmpfs", folder, "tmpfs", 0, options.constData()) != 0) {
            ::rmdir(folder);
            ::_exit(kNoSmallDisk);
        }
        const bool ok = work(QString::fromLocal8Bit(folder));
        ::umount(folder);
        ::rmdir(folder);
        return ok;
    });
}

int runOnFuseMount(const std::function<bool(const QString &folder)> &work, const QList<QByteArray> &options)
{
    // Checked in the parent, so no child is forked when bindfs or /dev/fuse is absent.
    const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
    if (bindfs.isEmpty() || !QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return kNoFuseMount;
    return runInChild([&] {
        char folder[] = "/tmp/vexo-fuse-XXXXXX";
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || !::mkdtemp(folder))
            ::_exit(kNoFuseMount);
        const QString root = QString::fromLocal8Bit(folder);
        const QString source = root + QStringLiteral("/src");
        const QString mountPoint = root + QStringLiteral("/mnt");
        auto cleanUp = [&] { QDir(root).removeRecursively(); };
        if (!QDir().mkpath(source) || !QDir().mkpath(mountPoint)) {
            cleanUp();
            ::_exit(kNoFuseMount);
        }
        const QByteArray program = QFile::encodeName(bindfs), sourceArg = QFile::encodeName(source),
                         mountArg = QFile::encodeName(mountPoint);
        // bindfs runs in the foreground (-f), so this pid is the daemon to kill once the work is
        // done.
        const pid_t daemon = ::fork();
        if (daemon == 0) {
            // bindfs needs a working folder that exists; the test's own may be a removed temporary one.
            if (::chdir("/") != 0)
                ::_exit(127);
            const int devNull = ::open("/dev/null", O_RDWR);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            QList<char *> argv = {const_cast<char *>(program.constData()), const_cast<char *>("-f")};
            for (const QByteArray &option : options)
                argv << const_cast<char *>(option.constData());
            argv << const_cast<char *>(sourceArg.constData()) << const_cast<char *>(mountArg.constData()) << nullptr;
            ::execv(program.constData(), argv.data());
            ::_exit(127);
        }
        constexpr long kFuseMagic = 0x65735546;
        bool mounted = false;
        // Polls up to 500 times, 10 ms apart (about five seconds), until statfs reports the
        // kFuseMagic type at the mount point.
        for (int i = 0; i < 500 && !mounted; ++i) {
            struct statfs fs = {};
            mounted = ::statfs(mountArg.constData(), &fs) == 0 && fs.f_type == kFuseMagic;
            if (!mounted)
                ::usleep(10000);
        }
        if (!mounted) {
            ::kill(daemon, SIGKILL);
            ::waitpid(daemon, nullptr, 0);
            cleanUp();
            ::_exit(kNoFuseMount);
        }
        const bool ok = work(mountPoint);
        ::umount2(mountArg.constData(), MNT_DETACH);
        ::kill(daemon, SIGTERM);
        ::waitpid(daemon, nullptr, 0);
        cleanUp();
        return ok;
    });
}

namespace {

// Fills the disk under the folder with one file until not a byte more fits.
bool fillDisk(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/DOLGU")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    // Whole 4096-byte blocks go first, until one is short or fails; single bytes then take up
    // whatever space is left.
    while (::write(fd, block.constData(), size_t(block.size())) == block.size()) {
    }
    while (::write(fd, "f", 1) == 1) {
    }
    // Only ENOSPC from the last failed write counts as full; any other error answers false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

} // namespace

bool makeFolderFault(FolderFault fault, const QString &smallDisk)
{
    switch (fault) {
    case FolderFault::FullDisk:
        return fillDisk(smallDisk);
    case FolderFault::ReadOnlyDisk:
        return ::mount(nullptr, QFile::encodeName(smallDisk).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    case FolderFault::NoPermission: {
        // The folders the work writes into belong to the superuser and let others only read them.
        constexpr uid_t nobody = 65534;
        // Mode 0755 leaves write access to the owner, the superuser, alone.
        if (::chmod(QFile::encodeName(smallDisk).constData(), 0755) != 0)
            return false;
        ::setfsgid(nobody);
        ::setfsuid(nobody);
        // setfsuid(-1) changes nothing and returns the current fsuid, so reading it back confirms
        // the switch to nobody.
        return uid_t(::setfsuid(uid_t(-1))) == nobody;
    }
    }
    return false;
}

} // namespace vexo::test
