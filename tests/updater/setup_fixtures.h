#pragma once
// Setups for the updater's tests: the smallest Windows program there is (its headers and one section
// with no data), and real ones made here by Debian's own tools (makensis, wixl, zip), with the bytes
// that must never pass for one.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace vexo::test {

namespace setup_detail {

inline void put16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

inline void put32(QByteArray &b, int at, quint32 v)
{
    put16(b, at, quint16(v & 0xFFFF));
    put16(b, at + 2, quint16(v >> 16));
}

} // namespace setup_detail

// The headers of a Windows program (PE32, one section without data in the file): 352 bytes.
inline QByteArray windowsProgramHead()
{
    using namespace setup_detail;
    QByteArray b(352, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 0x3C, 0x40);
    b.replace(0x40, 4, QByteArray("PE\0\0", 4));
    put16(b, 0x44, 0x14C); // i386
    put16(b, 0x46, 1);     // one section
    put16(b, 0x54, 0xE0);  // the optional header's size
    put16(b, 0x56, 0x0102); // an executable image, 32-bit
    put16(b, 0x58, 0x10B); // PE32
    put32(b, 0x58 + 56, 0x2000); // SizeOfImage
    put32(b, 0x58 + 60, 352);    // SizeOfHeaders
    put16(b, 0x58 + 68, 2);      // a GUI program
    put32(b, 0x58 + 92, 16);     // the data directories
    b.replace(0x138, 5, ".text");
    put32(b, 0x138 + 8, 0x1000);  // VirtualSize
    put32(b, 0x138 + 12, 0x1000); // VirtualAddress
    put32(b, 0x138 + 36, 0x60000020);
    return b;
}

// `n` bytes from `seed`; from 352 bytes on they begin with a Windows program's headers, so that they
// pass for a setup program named ".exe".
inline QByteArray programBytes(qint64 n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (qint64 i = 0; i < n; ++i)
        b[i] = char(gen.generate() & 0xFF);
    const QByteArray head = windowsProgramHead();
    if (n >= head.size())
        b.replace(0, head.size(), head);
    return b;
}

// Runs a tool in `folder`; its error output, or an empty text when it ended well.
inline QString runTool(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return program + QStringLiteral(" did not start");
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
    return {};
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// An NSIS installer made by makensis in `folder` carrying `textBytes` of text (0: a small one);
// empty, with *why set, where it could not be made.
inline QByteArray nsisInstaller(const QString &folder, qint64 textBytes, QString *why)
{
    const QDir dir(folder);
    QByteArray text;
    for (int line = 0; text.size() < textBytes; ++line)
        text += "Satır " + QByteArray::number(line) + ": yem formülleri için sürüm notları, ğüşıöç ĞÜŞİÖÇ.\r\n";
    if (!putFile(dir.filePath(QStringLiteral("notlar.txt")), text.isEmpty() ? "Sürüm notları\r\n" : text)) {
        *why = QStringLiteral("the notes could not be written");
        return {};
    }
    const QByteArray script = "Unicode true\nName \"VEXO\"\nOutFile \"kurulum.exe\"\nInstallDir \"$PROGRAMFILES\\VEXO\"\n"
                              "SetCompress off\nRequestExecutionLevel user\n"
                              "Section\nSetOutPath $INSTDIR\nFile notlar.txt\nSectionEnd\n";
    if (!putFile(dir.filePath(QStringLiteral("kurulum.nsi")), script)) {
        *why = QStringLiteral("the script could not be written");
        return {};
    }
    *why = runTool(folder, QStringLiteral("makensis"), {QStringLiteral("-V1"), QStringLiteral("kurulum.nsi")});
    return why->isEmpty() ? fileBytes(dir.filePath(QStringLiteral("kurulum.exe"))) : QByteArray();
}

// An installer package made by wixl in `folder`.
inline QByteArray msiPackage(const QString &folder, QString *why)
{
    const QDir dir(folder);
    putFile(dir.filePath(QStringLiteral("oku.txt")), "VEXO\r\n");
    const QByteArray wxs =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
        " <Product Id=\"*\" Name=\"VEXO\" Language=\"1033\" Version=\"26.0.0\" Manufacturer=\"VEXO\"\n"
        "          UpgradeCode=\"6C2A6F34-7F0E-4C51-9D2B-0A1B2C3D4E5F\">\n"
        "  <Package InstallerVersion=\"200\" Compressed=\"yes\"/>\n"
        "  <Media Id=\"1\" Cabinet=\"vexo.cab\" EmbedCab=\"yes\"/>\n"
        "  <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\n"
        "   <Directory Id=\"ProgramFilesFolder\"><Directory Id=\"INSTALLDIR\" Name=\"VEXO\">\n"
        "    <Component Id=\"Oku\" Guid=\"1B2C3D4E-5F60-4718-8293-A4B5C6D7E8F9\"><File Id=\"OkuTxt\" Name=\"oku.txt\" Source=\"oku.txt\"/></Component>\n"
        "   </Directory></Directory>\n"
        "  </Directory>\n"
        "  <Feature Id=\"Ana\" Level=\"1\"><ComponentRef Id=\"Oku\"/></Feature>\n"
        " </Product>\n"
        "</Wix>\n";
    putFile(dir.filePath(QStringLiteral("vexo.wxs")), wxs);
    *why = runTool(folder, QStringLiteral("wixl"), {QStringLiteral("-o"), QStringLiteral("vexo.msi"), QStringLiteral("vexo.wxs")});
    return why->isEmpty() ? fileBytes(dir.filePath(QStringLiteral("vexo.msi"))) : QByteArray();
}

// The program NSIS puts before every installer it makes: a Windows program by itself.
inline QByteArray nsisStub()
{
    return fileBytes(QStringLiteral("/usr/share/nsis/Stubs/zlib-x86-unicode"));
}

// A self-extracting zip: `stub` with a zip archive after it, its offsets set right by zip -A.
inline QByteArray selfExtractingZip(const QString &folder, const QByteArray &stub, QString *why)
{
    const QDir dir(folder);
    putFile(dir.filePath(QStringLiteral("oku.txt")), QByteArray(20000, 'k'));
    *why = runTool(folder, QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("arsiv.zip"), QStringLiteral("oku.txt")});
    if (!why->isEmpty())
        return {};
    if (!putFile(dir.filePath(QStringLiteral("sfx.exe")), stub + fileBytes(dir.filePath(QStringLiteral("arsiv.zip"))))) {
        *why = QStringLiteral("the archive could not be written");
        return {};
    }
    *why = runTool(folder, QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("sfx.exe")});
    return why->isEmpty() ? fileBytes(dir.filePath(QStringLiteral("sfx.exe"))) : QByteArray();
}

} // namespace vexo::test
