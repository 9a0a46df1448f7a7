#pragma once
// Real servers from Debian in a GoogleTest test (tests/updater/real_server.py through LoopbackServer):
// started for one test, which skips, saying why, where the program is not installed.
#include "loopback_server.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// A real server for one test; the test skips, saying why, where its program is not installed.
#define START_REAL_SERVER(var, kind, root, options)                                                                  \
    vexo::test::LoopbackServer var(QString::fromLatin1(kind), root, options);                                       \
    if (!var.missing().isEmpty())                                                                                    \
        GTEST_SKIP() << var.missing().toStdString() << " is not installed (tools/deps.sh installs it)";              \
    ASSERT_GT(var.port(), 0) << var.errors().toStdString()

namespace vexo::test {

// A folder a real server can read and enter when it runs as another user (started by root, it runs
// as "nobody").
inline void openToAll(const QString &path)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther));
}

} // namespace vexo::test
