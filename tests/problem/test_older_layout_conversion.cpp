// Two copies of the program converting older-layout problems at the same moment: each conversion
// works in temporaries of its own, and puts its file only over the file it read.

#include "problem_fixture.h"
#include "child_process.h"
#include "platform/dbf_table.h"
#include "platform/seam.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_file_commands.h"
#include "quiet_file_host.h"
#include "save_fixture.h"
#include "scripted_messages.h"
#include "shared_file_rights.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;
using vexo::test::Record;

namespace {

QString num(const QString &text) { return text.rightJustified(11, u' '); }

// An older-layout problem (no stock flags, no saved solutions) with the two ingredients named.
void writeOlderProblem(const QString &path, const QString &first, const QString &second)
{
    DbfStructure older;
    for (const DbfField &f : DATAFILESTRUCT())
        if (f.name != u"YMSTOKVY" && !f.name.endsWith(QStringLiteral("KCOZUM")))
            older.append(f);
    test::writeTable(path, older, {{{"YMADI", first}, {"BMADI", "HP"}, {"YMBMAT", num("9.5") + "," + num("1.5") + ","}},
                                   {{"YMADI", second}, {"YMBMAT", kPrmMarker}},
                                   {{"YMBMAT", "K,1000.00,Krş,Kg,"}}});
}

// What one copy came to: it opened the problem it read, or refused with a word, or neither.
enum Came : char { OwnProblem = 'o', RefusedWithAWord = 'r', Other = 'x' };

// One copy of the program opening `path`: its conversion says so on `said` once the converted file is
// written, and waits there for a byte on `go`; at the end it says what it came to.
int startCopy(const QString &path, const QStringList &names, int said, int go)
{
    return test::startChild([=] {
        test::ScriptedMessages messages;
        test::QuietHost host;
        const ScopedSeam<std::function<void()>> hook(conversionWrittenHook(), [&] {
            char c = 'w';
            if (::write(said, &c, 1) != 1 || ::read(go, &c, 1) != 1)
                ::_exit(9);
        });
        Came came = Other;
        if (DOOPENFILE(host, path))
            came = openProblem().AYMADLARI() == names ? OwnProblem : Other;
        else if (messages.shown().size() == 2
                 && messages.shown()[0].text.contains(QStringLiteral("dönüştürülemedi; dosya olduğu gibi kaldı. : ")))
            came = RefusedWithAWord;
        for (const MessageRequest &m : messages.shown())
            std::fprintf(stderr, "box: %s\n", qPrintable(m.text));
        const char c = came;
        return ::write(said, &c, 1) == 1;
    });
}

struct Copy
{
    QString path;
    QStringList names;
    int said[2] = {-1, -1};
    int go[2] = {-1, -1};
    int pid = -1;
};

char readByte(int fd)
{
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : 0;
}

// Both copies convert at once; both have written their converted files before either puts its file in
// place, and then they go on one after the other in the order given. With one data root, as two copies
// of the program on one machine have.
TEST(OlderLayoutConversion, TwoCopiesAtOnceEachGetTheirOwnProblemOrAWord)
{
    const struct
    {
        const char *what;
        bool oneFile;
        bool secondFirst;
    } cases[] = {
        {"same names in two folders, the first copy first", false, false},
        {"same names in two folders, the second copy first", false, true},
        {"one file, the first copy first", true, false},
        {"one file, the second copy first", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::ProblemEnvironment env;
        Copy copies[2];
        for (int i = 0; i < 2; ++i) {
            const QString folder = env.path(c.oneFile ? QStringLiteral("ORTAK") : QStringLiteral("KLASOR%1").arg(i + 1));
            ASSERT_TRUE(QDir().mkpath(folder));
            copies[i].path = QDir(folder).filePath(QStringLiteral("ESKI.VKD"));
            copies[i].names = c.oneFile ? QStringList{"ARPA", "MISIR"}
                                        : QStringList{QStringLiteral("ARPA%1").arg(i + 1), QStringLiteral("MISIR%1").arg(i + 1)};
            if (i == 0 || !c.oneFile)
                writeOlderProblem(copies[i].path, copies[i].names[0], copies[i].names[1]);
        }
        for (Copy &copy : copies) {
            ASSERT_EQ(::pipe(copy.said), 0);
            ASSERT_EQ(::pipe(copy.go), 0);
            copy.pid = startCopy(copy.path, copy.names, copy.said[1], copy.go[0]);
            ASSERT_GT(copy.pid, 0);
            ::close(copy.said[1]);
            ::close(copy.go[0]);
        }
        // In the one file both copies read the older file before either changes it.
        for (Copy &copy : copies)
            ASSERT_EQ(readByte(copy.said[0]), 'w') << "a copy did not reach its conversion's moment";
        QList<char> came;
        for (int k = 0; k < 2; ++k) {
            Copy &copy = copies[c.secondFirst ? 1 - k : k];
            char go = 'g';
            ASSERT_EQ(::write(copy.go[1], &go, 1), 1);
            came.append(readByte(copy.said[0]));
            EXPECT_EQ(test::waitChild(copy.pid), 0);
            ::close(copy.go[1]);
            ::close(copy.said[0]);
        }
        // The copy that goes first converts; the second gets its own problem in its own folder, or, in
        // the one file that the first converted meanwhile, a refusal that says why.
        EXPECT_EQ(came[0], OwnProblem);
        EXPECT_EQ(came[1], c.oneFile ? RefusedWithAWord : OwnProblem);
        for (const Copy &copy : copies) {
            test::ScriptedMessages messages;
            ASSERT_TRUE(test::loadProblem(copy.path));
            EXPECT_EQ(openProblem().AYMADLARI(), copy.names) << copy.path.toStdString();
            EXPECT_EQ(openProblem().OPROBDBF->fCount(), 25);
            openProblem().reset();
            const QStringList left = QDir(QFileInfo(copy.path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(left, QStringList{"ESKI.VKD"});
        }
    }
}

} // namespace

// An older-layout problem the user may write, in a folder that takes no new file (a full disk, a
// folder the user may not write): its conversion is refused in words that name the file, the folder
// and the cause, and the file stays as it was. (On a read-only disk the file itself opens read-only.)
TEST(OlderLayoutConversion, AFolderThatTakesNoNewFileIsNamedWithItsCause)
{
    for (const test::FolderFaultCase &f : test::kFolderFaults) {
        if (f.fault == test::FolderFault::ReadOnlyDisk)
            continue;
        const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &folder) {
            const QString path = folder + QStringLiteral("/ESKI.VKD");
            writeOlderProblem(path, QStringLiteral("ARPA"), QStringLiteral("MISIR"));
            if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                                 | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup))
                return false;
            const QByteArray before = test::fileBytes(path);
            if (!test::makeFolderFault(f.fault, folder))
                return false;
            test::ScriptedMessages messages;
            test::QuietHost host;
            const bool opened = DOOPENFILE(host, path);
            QStringList boxes;
            for (const MessageRequest &m : messages.shown())
                boxes << m.text;
            const QString expected = QStringLiteral("ESKI.VKD dosyası yeni biçime dönüştürülemedi; dosya olduğu gibi kaldı. : ")
                                     + folder + QStringLiteral(" klasörüne yeni dosya yazılamıyor: ") + QString::fromUtf8(f.cause);
            QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
            left.removeAll(QStringLiteral("DOLGU"));
            const bool named = !opened && boxes.size() == 2 && boxes.at(0).startsWith(expected)
                               && boxes.at(1) == QStringLiteral("Dosya dönüştürme başarısız...") && !openProblem().isOpen()
                               && test::fileBytes(path) == before && left == QStringList{QStringLiteral("ESKI.VKD")};
            if (!named)
                std::fprintf(stderr, "%s: %s\nleft: %s\n", f.what, qPrintable(boxes.join(u'|')), qPrintable(left.join(u' ')));
            return named;
        });
        if (status == test::kNoSmallDisk)
            GTEST_SKIP() << "this machine allows no tmpfs mount";
        EXPECT_EQ(status, 0) << f.what;
    }
}


// An older-layout problem shared with a group, converted when a member of the group who is not its
// owner opens it: the converted file cannot stay the owner's, and a warning says so, as Kaydet's
// does. Before, its owner changed without a word.
TEST(OlderLayoutConversion, AConversionThatCannotKeepTheOwnerSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test opens the problem as a member of another user's group, which needs the superuser";
    test::ProblemEnvironment env;
    const QString path = env.path("ESKI.VKD");
    writeOlderProblem(path, QStringLiteral("MISIR"), QStringLiteral("ARPA"));
    ASSERT_TRUE(test::shareWithGroup(path));
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0777), 0);
    test::ScriptedMessages messages;
    test::QuietHost host;
    const std::optional<QStringList> told = test::noticesOfGroupMember(
        [&] { return DOOPENFILE(host, path) && openProblem().AYMADLARI() == QStringList{"MISIR", "ARPA"}; }, &messages);
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, QStringList{QStringLiteral("ESKI.VKD kaydedildi, ancak dosyanın sahibi (daemon) korunamadı, nobody oldu.")});
    EXPECT_EQ(DbfTable(path, true, true).dbStruct(), DATAFILESTRUCT()) << "converted";
}
