// The verdict on a downloaded setup by its structure, on files damaged in the places the system
// reads before it runs a program or installs a package.
#include "setup_fixtures.h"

#include "updater/setup_content.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace vexo;

namespace {

quint32 read32(const QByteArray &b, qsizetype at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
           | quint32(uchar(b[at + 3])) << 24;
}

void write32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

class SetupContent : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    ContentVerdict judge(const QByteArray &bytes, SetupForm form)
    {
        const QString path = m_dir.filePath(QStringLiteral("setup"));
        EXPECT_TRUE(test::putFile(path, bytes));
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        const ContentVerdict verdict = judgeDownloadContent(fd, form);
        ::close(fd);
        return verdict;
    }

    QTemporaryDir m_dir;
};

// The most resident memory the process held while `work` ran, beyond what it held when it began;
// below 0 where the system keeps no peak that can be begun afresh.
qint64 peakGrowth(const std::function<void()> &work)
{
    const auto peak = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        }
        return qint64(-1);
    };
    // "5" begins the peak afresh at the present size.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1 || !refs.flush())
        return -1;
    refs.close();
    const qint64 before = peak();
    work();
    const qint64 after = peak();
    return before < 0 || after < 0 ? -1 : after - before;
}

} // namespace

TEST(SetupForm, TheNameSaysWhatTheSetupMustBe)
{
    EXPECT_EQ(setupFormOf(QStringLiteral("VXO_Rir26-setup.exe")), SetupForm::WindowsProgram);
    EXPECT_EQ(setupFormOf(QStringLiteral("KURULUM.EXE")), SetupForm::WindowsProgram);
    EXPECT_EQ(setupFormOf(QStringLiteral("vexo.Msi")), SetupForm::InstallerPackage);
    EXPECT_EQ(setupFormOf(QStringLiteral("vexo.zip")), SetupForm::AnyBinary);
    EXPECT_EQ(setupFormOf(QStringLiteral("exe")), SetupForm::AnyBinary);
}

// A program whose headers point outside the file, a library, and the smallest whole program.
TEST_F(SetupContent, AProgramIsWholeOnlyWhereEveryPartItNamesIsInTheFile)
{
    const QByteArray program = test::windowsProgramHead() + QByteArray(100, 'x');
    EXPECT_EQ(judge(program, SetupForm::WindowsProgram).kind, DownloadContent::Setup);

    QByteArray farHeader = program;
    write32(farHeader, 0x3C, 0x100000); // the PE header past the end
    EXPECT_EQ(judge(farHeader, SetupForm::WindowsProgram).kind, DownloadContent::BrokenProgram);

    QByteArray farSection = program;
    write32(farSection, 0x138 + 16, 0x200); // 512 bytes of data
    write32(farSection, 0x138 + 20, 0x180); // from byte 384: past the end of 452 bytes
    EXPECT_EQ(judge(farSection, SetupForm::WindowsProgram).kind, DownloadContent::BrokenProgram);
    write32(farSection, 0x138 + 16, 0x40); // 64 bytes from 384: inside
    EXPECT_EQ(judge(farSection, SetupForm::WindowsProgram).kind, DownloadContent::Setup);

    QByteArray noSections = program;
    noSections[0x46] = 0;
    EXPECT_EQ(judge(noSections, SetupForm::WindowsProgram).kind, DownloadContent::BrokenProgram);

    const QByteArray library = test::fileBytes(QStringLiteral("/usr/share/nsis/Plugins/x86-unicode/System.dll"));
    ASSERT_TRUE(library.startsWith("MZ")) << "tools/deps.sh installs nsis";
    const ContentVerdict verdict = judge(library, SetupForm::WindowsProgram);
    EXPECT_EQ(verdict.kind, DownloadContent::Other);
    EXPECT_TRUE(verdict.detail.contains(QStringLiteral("DLL"))) << verdict.detail.toStdString();
}

// A package whose allocation table names a sector past the end, whose directory runs in a circle,
// or whose header names no allocation table, is no whole package.
TEST_F(SetupContent, APackageIsWholeOnlyWhereEverySectorItUsesIsInTheFile)
{
    QTemporaryDir tools;
    QString why;
    const QByteArray msi = test::msiPackage(tools.path(), &why);
    ASSERT_FALSE(msi.isEmpty()) << why.toStdString() << " (tools/deps.sh installs wixl)";
    EXPECT_EQ(judge(msi, SetupForm::InstallerPackage).kind, DownloadContent::Setup);
    const qint64 sectors = msi.size() / 512 - 1;
    const qsizetype fat = (qsizetype(read32(msi, 0x4C)) + 1) * 512; // the first allocation sector
    const quint32 directory = read32(msi, 0x30);

    // The directory's first sector leads past the end.
    QByteArray outside = msi;
    write32(outside, fat + qsizetype(directory) * 4, quint32(sectors + 5));
    EXPECT_EQ(judge(outside, SetupForm::InstallerPackage).kind, DownloadContent::BrokenPackage);

    // The directory's first sector leads back to itself.
    QByteArray circle = msi;
    write32(circle, fat + qsizetype(directory) * 4, directory);
    EXPECT_EQ(judge(circle, SetupForm::InstallerPackage).kind, DownloadContent::BrokenPackage);

    // A sector in use past the end: the table's entry for it is taken.
    QByteArray used = msi;
    write32(used, fat + qsizetype(sectors + 2) * 4, 0xFFFFFFFE);
    EXPECT_EQ(judge(used, SetupForm::InstallerPackage).kind, DownloadContent::BrokenPackage);

    QByteArray noTable = msi;
    write32(noTable, 0x2C, 0);
    EXPECT_EQ(judge(noTable, SetupForm::InstallerPackage).kind, DownloadContent::BrokenPackage);

    QByteArray oddSectors = msi;
    oddSectors[0x1E] = 10; // 1024-byte sectors: no such compound file
    EXPECT_EQ(judge(oddSectors, SetupForm::InstallerPackage).kind, DownloadContent::BrokenPackage);
}

// Judging a file of 64 MB costs a few of its pieces in memory, whatever it holds and whatever the
// name asks for: a text our own scan reads to its end, a text of a kind only libmagic reads
// (Shift_JIS), and a text with one byte no text has at its very end, which under another name is
// taken as binary bytes: every byte was looked at, none held longer than its piece.
TEST_F(SetupContent, JudgingAFileCostsAFewPiecesOfItInMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine: the peak says nothing here";
#endif
    constexpr qint64 kSize = 64 * 1024 * 1024;
    const QByteArray turkish = QStringLiteral("Sürüm notları: yağ, şeker, ılık süt, ÇÖĞÜŞİ.\r\n").toUtf8();
    const QByteArray shiftJis("\x8D\x58\x90\x56\x82\xCC\x82\xA8\x92\x6D\x82\xE7\x82\xB9\x81\x42\x0A");
    struct Case
    {
        const char *label;
        QByteArray unit; // repeated up to the size
        QByteArray end;  // after it
        DownloadContent anyName;
        DownloadContent program;
    };
    const QList<Case> cases{
        {"UTF-8 text", turkish, {}, DownloadContent::Text, DownloadContent::Text},
        {"Shift_JIS text", shiftJis, {}, DownloadContent::Text, DownloadContent::Text},
        {"text with a zero byte at its end", turkish, QByteArray(1, '\0'), DownloadContent::Setup, DownloadContent::Text},
    };
    const QString path = m_dir.filePath(QStringLiteral("setup"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray piece;
            while (piece.size() < 1024 * 1024)
                piece += c.unit;
            for (qint64 written = 0; written < kSize; written += piece.size())
                ASSERT_EQ(f.write(piece), piece.size());
            ASSERT_EQ(f.write(c.end), c.end.size());
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (const SetupForm form : {SetupForm::AnyBinary, SetupForm::WindowsProgram}) {
            SCOPED_TRACE(form == SetupForm::AnyBinary ? "another name" : "a program's name");
            ContentVerdict verdict;
            const qint64 growth = peakGrowth([&] { verdict = judgeDownloadContent(fd, form); });
            if (growth < 0) {
                ::close(fd);
                GTEST_SKIP() << "the system keeps no peak of the resident memory to begin afresh (/proc/self/clear_refs)";
            }
            EXPECT_EQ(verdict.kind, form == SetupForm::AnyBinary ? c.anyName : c.program);
            EXPECT_LT(growth, 32 * 1024 * 1024);
        }
        ::close(fd);
    }
}
