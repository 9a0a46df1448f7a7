#pragma once
// What sync clients do to a file whose bytes did not change: copy it beside itself keeping its mode
// and times (`cp -p`), and rename the copy over it (`mv`), with the real programs.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <functional>
#include <sys/stat.h>

namespace vexo::test {

inline bool haveCpAndMv()
{
    return !QStandardPaths::findExecutable(QStringLiteral("cp")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("mv")).isEmpty();
}

// `cp -p` the file to a hidden name beside it, let `change` act on the copy, `mv` the copy over the
// file. False when a step failed or the name still holds the file it held.
inline bool renameCopyOver(const QString &path, const std::function<bool(const QString &copy)> &change = {})
{
    const QString copy = QFileInfo(path).absolutePath() + QStringLiteral("/.sync-kopya");
    struct stat before = {};
    struct stat after = {};
    return ::stat(QFile::encodeName(path).constData(), &before) == 0
           && QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), path, copy}) == 0
           && (!change || change(copy)) && QProcess::execute(QStringLiteral("mv"), {copy, path}) == 0
           && ::stat(QFile::encodeName(path).constData(), &after) == 0 && after.st_ino != before.st_ino;
}

// Changes one byte of the file near its end (the last record), keeping its size.
inline bool changeOneByteOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    if (bytes.size() < 3)
        return false;
    char &byte = bytes[bytes.size() - 3];
    byte = byte == 'X' ? 'Y' : 'X';
    return f.seek(0) && f.write(bytes) == bytes.size();
}

} // namespace vexo::test
