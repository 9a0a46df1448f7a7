// Every write of a problem file job failing once in turn (EIO, then ENOSPC), as a USB stick, a share
// or a quota refuses one write and takes the next: "Kaydet", "Farklı Kaydet" (.VKD and an export to
// .VVD) and the conversion of an older-layout file. After each run the target is either byte for byte
// as it was, with a message naming the file and the cause, or byte for byte what an undisturbed run
// leaves; never a file that lost a row.
#include "problem_fixture.h"

#include "platform/dbf_field.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_file_commands.h"
#include "problem/problem_saver.h"
#include "quiet_file_host.h"
#include "save_fixture.h"
#include "scripted_messages.h"
#include "write_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace vexo;

namespace {

QString num(const QString &text)
{
    return text.rightJustified(11, u' ');
}

void putBytes(const QString &path, const std::optional<QByteArray> &bytes)
{
    QFile::remove(path);
    if (!bytes)
        return;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(*bytes), bytes->size());
}

std::optional<QByteArray> bytesOf(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return test::fileBytes(path);
}

// Files beside the target other than those given (a copy a failed job left behind).
QStringList leftovers(const QString &folder, const QStringList &files)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &f : files)
        names.removeAll(f);
    return names;
}

// One job over its files: the files as they are before each run, what an undisturbed run leaves, the
// job's messages of the last run.
struct ProblemJob
{
    test::ProblemEnvironment env;
    test::QuietHost host;
    QStringList files;                              // names in env
    QList<std::optional<QByteArray>> before, after; // per file
    QStringList shown;
    bool succeeded = false;

    void restore()
    {
        openProblem().reset();
        for (qsizetype i = 0; i < files.size(); ++i)
            putBytes(env.path(files[i]), before[i]);
    }
    QList<std::optional<QByteArray>> now() const
    {
        QList<std::optional<QByteArray>> out;
        for (const QString &f : files)
            out << bytesOf(env.path(f));
        return out;
    }
    // Runs the job undisturbed, then with each write failing; `target` is the file the job replaces or
    // makes, named in its failure message. Answers the number of writes.
    qint64 check(const QString &target, const std::function<void()> &prepare, const std::function<bool()> &job)
    {
        before = now();
        auto run = [&] {
            test::ScriptedMessages messages;
            messages.answer(MessageAnswer::Yes); // a target that exists is replaced
            succeeded = job();
            shown.clear();
            for (const MessageRequest &m : messages.shown())
                shown << m.text;
            openProblem().reset();
        };
        auto start = [&] {
            restore();
            prepare();
        };
        const qint64 writes = test::writesOf(start, run);
        EXPECT_TRUE(succeeded) << shown.join(u'\n').toStdString();
        after = now();
        EXPECT_NE(after, before);
        test::eachWriteFailing(writes, start, run, [&](const test::WriteFault &fault) {
            SCOPED_TRACE(fault.trace());
            EXPECT_TRUE(leftovers(env.path(QStringLiteral(".")), files).isEmpty())
                << leftovers(env.path(QStringLiteral(".")), files).join(u' ').toStdString();
            if (succeeded) {
                EXPECT_EQ(now(), after) << "a job that says it succeeded leaves what an undisturbed one does";
                return;
            }
            EXPECT_EQ(now(), before) << "a job that failed leaves every file as it was";
            EXPECT_TRUE(test::toldWithCause(shown, target, fault.error))
                << "no message names " << target.toStdString() << " and " << test::causeWords(fault.error).toStdString()
                << ":\n" << shown.join(u'\n').toStdString();
        });
        restore();
        return writes;
    }
};

void openAndChange(ProblemJob &job, const QString &file)
{
    ASSERT_TRUE(DOOPENFILE(job.host, job.env.path(file)));
    // More ingredients than the file holds: records are rewritten and appended.
    test::setProblem(6, {QStringLiteral("HP"), QStringLiteral("KM"), QStringLiteral("CA")},
                     {QStringLiteral("TAHIL")}, QStringLiteral("YENI"), QStringLiteral("2.5000"));
}

} // namespace

TEST(ProblemWriteFaults, SaveFailsOnAnyFailedWriteAndLeavesTheFileAsItWas)
{
    ProblemJob job;
    job.files = {QStringLiteral("DOLU.VKD")};
    ASSERT_TRUE(test::writeProblem(job.env.path("DOLU.VKD"), 4, QStringLiteral("ESKI")));
    const qint64 writes = job.check(QStringLiteral("DOLU.VKD"), [&] { openAndChange(job, "DOLU.VKD"); },
                                    [&] { return KAYDET(job.host); });
    EXPECT_GT(writes, 10);
    std::printf("Kaydet: %lld writes\n", static_cast<long long>(writes));
}

TEST(ProblemWriteFaults, SaveAsAndExportFailOnAnyFailedWriteAndLeaveTheTargetAsItWas)
{
    for (const bool vkd : {true, false}) {
        SCOPED_TRACE(vkd ? "save as .VKD" : "export to .VVD");
        ProblemJob job;
        const QString target = vkd ? QStringLiteral("HEDEF.VKD") : QStringLiteral("HEDEF.VVD");
        job.files = {QStringLiteral("DOLU.VKD"), target};
        ASSERT_TRUE(test::writeProblem(job.env.path("DOLU.VKD"), 4, QStringLiteral("ESKI")));
        ASSERT_TRUE(test::writeProblem(job.env.path(target), 2, QStringLiteral("HEDEF")));
        test::ScriptedFileDialogs dialogs;
        const qint64 writes = job.check(target, [&] { openAndChange(job, "DOLU.VKD"); }, [&] {
            dialogs.answer(job.env.path(target));
            dialogs.answerFilter(vkd ? 1 : 2);
            return FKAYDET(job.host);
        });
        EXPECT_GT(writes, 10);
        std::printf("%s: %lld writes\n", vkd ? "Farklı Kaydet" : "export", static_cast<long long>(writes));
    }
}

TEST(ProblemWriteFaults, AConversionFailsOnAnyFailedWriteAndLeavesTheOlderFileAsItWas)
{
    ProblemJob job;
    job.files = {QStringLiteral("ESKI.VKD")};
    DbfStructure older;
    for (const DbfField &f : DATAFILESTRUCT())
        if (f.name != u"YMSTOKVY" && !f.name.endsWith(QStringLiteral("KCOZUM")))
            older.append(f);
    test::writeTable(job.env.path("ESKI.VKD"), older,
                     {{{"YMADI", "A"}, {"BMADI", "HP"}, {"YMBMAT", num("9.5") + "," + num("1.5") + ","}},
                      {{"YMADI", "B"}, {"BMADI", "KM"}, {"YMBMAT", num("2.5") + "," + num("3.5") + ","}},
                      {{"YMBMAT", kPrmMarker}},
                      {{"YMBMAT", "K,1000.00,Krş,Kg,"}}});
    const qint64 writes = job.check(QStringLiteral("ESKI.VKD"), [] {},
                                    [&] { return DOOPENFILE(job.host, job.env.path("ESKI.VKD")); });
    EXPECT_GT(writes, 5);
    std::printf("older layout: %lld writes\n", static_cast<long long>(writes));
}
