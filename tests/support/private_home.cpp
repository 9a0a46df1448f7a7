#include "private_home.h"

#include <QByteArray>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace vexo::test {

namespace {

// Plain storage with no destructor: usePrivateHome() may run from another file's static initialiser,
// before any object of this file is constructed, and removeHome() runs at exit after some static
// destructors already ran. Neither may depend on the order of either.
char g_home[PATH_MAX] = {};
pid_t g_maker = 0;

void removeHome()
{
    // Forked children that exit normally must not take their parent's folder with them.
    if (::getpid() != g_maker)
        return;
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
}

} // namespace

QString usePrivateHome()
{
    if (!g_home[0]) {
        const char *tmp = std::getenv("TMPDIR");
        QByteArray pattern = QByteArray(tmp && *tmp ? tmp : "/tmp") + "/vexo-test-home-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("vexo tests: no private home folder");
            std::abort();
        }
        if (std::size_t(pattern.size()) >= sizeof g_home) {
            std::fputs("vexo tests: private home path too long\n", stderr);
            std::abort();
        }
        std::memcpy(g_home, pattern.constData(), std::size_t(pattern.size()) + 1);
        g_maker = ::getpid();
        std::atexit(removeHome);
        qputenv("HOME", pattern);
        qputenv("XDG_CONFIG_HOME", pattern + "/.config");
        qputenv("XDG_DATA_HOME", pattern + "/.local/share");
        qputenv("XDG_CACHE_HOME", pattern + "/.cache");
        qputenv("XDG_RUNTIME_DIR", pattern); // made 0700 by mkdtemp
    }
    return QString::fromLocal8Bit(g_home);
}

} // namespace vexo::test
