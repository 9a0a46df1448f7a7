// Every read of opening a problem failing once in turn (EIO), as a USB stick or a network share refuses
// one read and answers the next: the file menu's open of a twelve-ingredient problem with a ratio and
// two groups, and of the same problem in the older layout, which the open converts in place. After each
// run the open gave exactly the lists an undisturbed open gives, or it refused with words naming the file
// and the cause, with no problem open and every file of the folder byte for byte as it was: never a
// part of the ingredients, a ratio or a group's members, and never a converted file made from a part. A
// file whose last records turned to zero bytes (what a power cut leaves, the size intact) refuses,
// naming the file and the record.
#include "feed_file.h"
#include "file_bytes.h"
#include "problem_fixture.h"

#include "platform/posix_io.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_file_commands.h"
#include "problem/problem_loader.h"
#include "problem/reference_tables.h"
#include "quiet_file_host.h"
#include "read_faults.h"
#include "save_fixture.h"
#include "scripted_messages.h"
#include "zeroed_tables.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace vexo;

namespace {

void putFiles(const QString &folder, const QMap<QString, QByteArray> &files)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile f(dir.filePath(it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(it.value()), it.value().size());
    }
}

// The lists of the open problem, one line each, for comparing and for showing what differs.
QStringList listsText(const ProblemLists &p)
{
    QStringList out;
    const auto rows = [&](const char *name, const RowList &list) {
        for (const Row &row : list)
            out << QString::fromLatin1(name) + u' ' + row.join(u'|');
    };
    rows("YM", p.AYMLIST);
    rows("BM", p.ABMLIST);
    rows("BMO", p.ABMOLIST);
    rows("YMG", p.AYMGLIST);
    rows("AMAT", p.AAMAT);
    rows("GMAT", p.AGMAT);
    out << QStringLiteral("names ") + p.AYMADLARI.join(u'|') << QStringLiteral("nutrients ") + p.ABMADLARI.join(u'|')
        << QStringLiteral("units ") + p.ABMBIRIMLERI.join(u'|') << QStringLiteral("groups ") + p.AYMGADLARI.join(u'|')
        << QStringLiteral("parameters ") + p.APARMLIST.join(u'|')
        << QStringLiteral("saved cost %1").arg(p.NKAYITLIMALIYET);
    QString stock;
    for (const bool s : p.AYMSTOK)
        stock += s ? u'1' : u'0';
    out << QStringLiteral("stock ") + stock;
    return out;
}

// The older layout of the feed problem: no stock flags and no saved solutions.
QByteArray olderFeedFile()
{
    return test::olderLayoutBytes(test::feedFileRecords());
}

// What one open did.
struct Opening
{
    bool opened = false;
    QStringList lists;
    QStringList shown;
    QMap<QString, QByteArray> files;
};

class ProblemReadFaults : public ::testing::Test
{
protected:
    void TearDown() override { failReadOnce(0, 0); }

    // Opens the file through the file menu's road, as the main window does, and closes it again.
    Opening open(const QString &name)
    {
        Opening o;
        test::ScriptedMessages messages;
        test::QuietHost host;
        o.opened = DOOPENFILE(host, env.path(name));
        EXPECT_EQ(openProblem().isOpen(), o.opened);
        o.lists = listsText(openProblem().lists());
        for (const MessageRequest &m : messages.shown())
            o.shown << m.text;
        o.files = test::folderFiles(env.path(QStringLiteral(".")));
        openProblem().reset();
        return o;
    }

    // Sweeps the open of `name` (the folder holding `files` before each run) over every read of an
    // undisturbed open; answers how many reads it made and how many runs refused. An open that
    // converts the file first may refuse after the conversion went through whole: the file is then
    // the one an undisturbed conversion writes, never one made from a part.
    std::pair<qint64, qint64> sweep(const QString &name, const QMap<QString, QByteArray> &files, bool converts = false)
    {
        Opening run;
        const auto prepare = [&] { putFiles(env.path(QStringLiteral(".")), files); };
        const qint64 reads = test::readsOf(prepare, [&] { run = open(name); });
        const Opening undisturbed = run;
        EXPECT_TRUE(undisturbed.opened) << undisturbed.shown.join(u'\n').toStdString();
        qint64 refusals = 0;
        test::eachReadFailing(reads, prepare, [&] { run = open(name); }, [&](qint64 read) {
            SCOPED_TRACE(test::readTrace(read));
            if (run.opened) {
                EXPECT_EQ(run.lists, undisturbed.lists) << "an open that went through holds the whole file";
                EXPECT_EQ(run.files, undisturbed.files);
                return;
            }
            ++refusals;
            EXPECT_TRUE(test::toldWithReadCause(run.shown, name)) << run.shown.join(u'\n').toStdString();
            // One refusal, one wording: an early read and a later one of the open are told alike (a
            // conversion's own steps say what they were doing).
            for (const QString &text : std::as_const(run.shown)) {
                if (!converts) {
                    EXPECT_TRUE(text.startsWith(name + QStringLiteral(" veri dosyası açılamadı! : "))) << text.toStdString();
                }
            }
            if (converts && run.files == undisturbed.files)
                return;
            EXPECT_EQ(run.files, files) << "a refused open leaves every file as it was";
        });
        return {reads, refusals};
    }

    test::ProblemEnvironment env;
};

} // namespace

TEST_F(ProblemReadFaults, AnOpenGivesTheWholeProblemOrRefusesNamingTheFileAndTheCause)
{
    test::writeProblemFile(env.path("KARMA.VKD"), test::feedFileRecords());
    const QMap<QString, QByteArray> files = test::folderFiles(env.path("."));
    const auto [reads, refusals] = sweep(QStringLiteral("KARMA.VKD"), files);
    EXPECT_GT(refusals, 0);
    std::printf("open: %lld reads, %lld refused\n", static_cast<long long>(reads), static_cast<long long>(refusals));
}

TEST_F(ProblemReadFaults, AnOlderLayoutIsConvertedOnlyFromAWholeRead)
{
    QFile f(env.path("ESKI.VKD"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(olderFeedFile()), olderFeedFile().size());
    f.close();
    const QMap<QString, QByteArray> files = test::folderFiles(env.path("."));
    const auto [reads, refusals] = sweep(QStringLiteral("ESKI.VKD"), files, true);
    EXPECT_GT(refusals, 0);
    std::printf("older layout: %lld reads, %lld refused\n", static_cast<long long>(reads),
                static_cast<long long>(refusals));
}

// The road without a window (the solve driver's, the fuzzer's probe): a load refused on a failed read
// hands nothing on, and the lists the problem held before stay as they were.
TEST_F(ProblemReadFaults, ARefusedLoadLeavesTheListsAsTheyWere)
{
    const QString path = env.path("KARMA.VKD");
    test::writeProblemFile(path, test::feedFileRecords());
    test::setProblem(3, QStringLiteral("ONCE"));
    const QStringList before = listsText(openProblem().lists());
    test::ScriptedMessages messages;
    ASSERT_TRUE(DATAFOPEN(nullptr, path));
    // The fifth read after the open: one of the records the load walks.
    failReadOnce(5, EIO);
    EXPECT_FALSE(AKTPRODIZOLUSTUR(nullptr));
    failReadOnce(0, 0);
    EXPECT_EQ(listsText(openProblem().lists()), before);
    QStringList shown;
    for (const MessageRequest &m : messages.shown())
        shown << m.text;
    EXPECT_TRUE(test::toldWithReadCause(shown, QStringLiteral("KARMA.VKD"))) << shown.join(u'\n').toStdString();
}

// Records turned to zero bytes with the file's size intact, from a record's start and from inside a
// record to the end, with and without the end mark, or a zeroed stretch inside a record: the open
// refuses naming the file and the first damaged record, and the file stays. The same problem written
// by a writer that pads its texts with zero bytes opens as the problem written. The older layout's
// open, which converts the file in place, refuses the damaged ones before it writes anything.
TEST_F(ProblemReadFaults, RecordsTurnedToZerosRefuseTheOpenNamingTheRecord)
{
    const QString path = env.path("KARMA.VKD");
    test::writeProblemFile(path, test::feedFileRecords());
    const QByteArray good = test::fileBytes(path);
    int recordLength = 1;
    for (const DbfField &f : DATAFILESTRUCT())
        recordLength += f.width;
    const int header = 32 + 32 * int(DATAFILESTRUCT().size()) + 1;
    ASSERT_GE(good.size(), header + 12 * recordLength);
    const auto zeroedFrom = [&](int from) { return good.left(from) + QByteArray(good.size() - from, '\0'); };
    QList<test::ZeroedTable> cases = {
        {"the last two records", zeroedFrom(header + 10 * recordLength), 11},
        {"from inside the ninth record", zeroedFrom(header + 8 * recordLength + 600), 9},
        {"the last record", zeroedFrom(header + 11 * recordLength), 12},
    };
    cases += test::zeroedTables(good);
    putFiles(env.path("."), {{QStringLiteral("KARMA.VKD"), good}});
    const QStringList written = open(QStringLiteral("KARMA.VKD")).lists;
    for (const QByteArray &older : {QByteArray(), olderFeedFile()}) {
        for (const test::ZeroedTable &c : older.isEmpty() ? cases : test::zeroedTables(older)) {
            SCOPED_TRACE(c.what + (older.isEmpty() ? "" : ", the older layout"));
            putFiles(env.path("."), {{QStringLiteral("KARMA.VKD"), c.bytes}});
            const Opening o = open(QStringLiteral("KARMA.VKD"));
            if (c.damaged == 0) {
                EXPECT_TRUE(o.opened) << o.shown.join(u'\n').toStdString();
                EXPECT_TRUE(o.shown.isEmpty()) << o.shown.join(u'\n').toStdString();
                if (older.isEmpty()) {
                    EXPECT_EQ(o.lists, written);
                    EXPECT_EQ(o.files.value(QStringLiteral("KARMA.VKD")), c.bytes);
                }
                continue;
            }
            EXPECT_FALSE(o.opened);
            ASSERT_EQ(o.shown.size(), 1);
            EXPECT_TRUE(o.shown[0].startsWith(QStringLiteral("KARMA.VKD veri dosyası açılamadı! : ")))
                << o.shown[0].toStdString();
            EXPECT_TRUE(o.shown[0].contains(QStringLiteral("kayıt %1 bozuk").arg(c.damaged))) << o.shown[0].toStdString();
            EXPECT_EQ(o.files.value(QStringLiteral("KARMA.VKD")), c.bytes);
            EXPECT_EQ(o.files.size(), 1);
        }
    }
}

namespace {

QString cell(const char *text)
{
    return QString::fromLatin1(text).rightJustified(11, u' ');
}

// A reference matrix and its definitions holding every ingredient and nutrient of referenceProblem(),
// in the same units: a load that takes its contents asks nothing.
void writeReference(const test::ProblemEnvironment &env)
{
    const DbfStructure rm = {{"KOD", u'N', 5, 0},      {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0},
                             {"GRUBU", u'C', 11, 0},   {"KM", u'C', 11, 0},     {"HP", u'C', 11, 0},
                             {"KALSIYUM", u'C', 11, 0}};
    test::writeTable(env.path("MATNRC6.DBF"), rm,
                     {{{"KOD", 1}, {"YM_ADI", "MISIR"}, {"FIATI", cell("0.310")}, {"KM", cell("88.0000")},
                       {"HP", cell("8.5000")}, {"KALSIYUM", cell("0.0200")}},
                      {{"KOD", 2}, {"YM_ADI", "KEPEK"}, {"FIATI", cell("0.200")}, {"KM", cell("89.0000")},
                       {"HP", cell("15.0000")}, {"KALSIYUM", cell("0.1000")}},
                      {{"KOD", 3}, {"YM_ADI", "ARPA"}, {"FIATI", cell("0.250")}, {"KM", cell("89.0000")},
                       {"HP", cell("11.0000")}, {"KALSIYUM", cell("0.0500")}}});
    test::writeTable(env.path("VMKBMDESC.DBF"), nutrientDefinitionStructure(),
                     {{{"NUM", 1}, {"NAME", "Kuru Madde"}, {"ABRRE", "KM"}, {"UNIT", "%"}, {"DECIM", 4}},
                      {{"NUM", 2}, {"NAME", "Kalsiyum"}, {"ABRRE", "KALSIYUM"}, {"UNIT", "%"}, {"DECIM", 2}},
                      {{"NUM", 3}, {"NAME", "Ham Protein"}, {"ABRRE", "HP"}, {"UNIT", "%"}, {"DECIM", 3}}});
}

QList<test::Record> referenceProblem()
{
    return {{{"YMADI", "MISIR"}, {"YMFIAT", cell("0.500")}, {"BMADI", "KM"}, {"BMBIRIM", "%"},
             {"YMBMAT", "1,2,"}},
            {{"YMADI", "ARPA"}, {"YMFIAT", cell("0.700")}, {"BMADI", "HP"}, {"BMBIRIM", "%"}, {"YMBMAT", "3,4,"}},
            {{"BMADI", "KALSIYUM"}, {"BMBIRIM", "%"}, {"YMBMAT", "5,6,"}},
            {{"YMBMAT", kPrmMarker}},
            {{"YMBMAT", "K,1000.00,TL,Kg,"}}};
}

} // namespace

// With the reference option on, the open reads the reference matrix and the definitions too: each of
// their reads failing refuses the open naming the table and the cause, never a problem with a part of
// the reference's contents.
TEST_F(ProblemReadFaults, AnOpenTakingTheReferenceGivesItWholeOrRefuses)
{
    writeReference(env);
    test::writeProblemFile(env.path("REF.VKD"), referenceProblem());
    appGlobals().LRMDENOKU = true;
    const QMap<QString, QByteArray> files = test::folderFiles(env.path("."));
    Opening run;
    const auto prepare = [&] { putFiles(env.path("."), files); };
    const qint64 reads = test::readsOf(prepare, [&] { run = open(QStringLiteral("REF.VKD")); });
    const Opening undisturbed = run;
    ASSERT_TRUE(undisturbed.opened) << undisturbed.shown.join(u'\n').toStdString();
    EXPECT_TRUE(undisturbed.lists.contains(QStringLiteral("AMAT ") + cell("88.0000") + u'|' + cell("89.0000")))
        << undisturbed.lists.join(u'\n').toStdString();
    QSet<QString> named;
    test::eachReadFailing(reads, prepare, [&] { run = open(QStringLiteral("REF.VKD")); }, [&](qint64 read) {
        SCOPED_TRACE(test::readTrace(read));
        EXPECT_EQ(run.files, files) << "the open writes nothing";
        if (run.opened) {
            EXPECT_EQ(run.lists, undisturbed.lists);
            return;
        }
        bool told = false;
        for (const QString &file : {QStringLiteral("REF.VKD"), QStringLiteral("MATNRC6.DBF"), QStringLiteral("VMKBMDESC.DBF")})
            if (test::toldWithReadCause(run.shown, file)) {
                named.insert(file);
                told = true;
            }
        EXPECT_TRUE(told) << run.shown.join(u'\n').toStdString();
    });
    EXPECT_EQ(named.size(), 3) << "every table's reads were met";
}

// The nutrients' decimals and the reference layout read from the definitions: the whole table or, told
// with the file and the cause, nothing of it (the decimals kept as they were, an empty layout).
TEST_F(ProblemReadFaults, TheDefinitionsAreReadWholeOrNotAtAll)
{
    writeReference(env);
    const QMap<QString, QByteArray> files = test::folderFiles(env.path("."));
    const auto decimalsText = [] {
        QStringList out;
        for (const NutrientDecimals &d : referenceTables().ABMDESC)
            out << QStringLiteral("%1 %2 %3").arg(d.num).arg(d.abbreviation).arg(d.decimals);
        return out;
    };
    const QList<NutrientDecimals> earlier = {{7, QStringLiteral("ONCEKI"), 1}};
    struct Run
    {
        bool read = false;
        QStringList seen;
        QStringList shown;
    } run;
    const struct
    {
        const char *what;
        std::function<Run()> job;
    } jobs[] = {
        {"the decimals",
         [&] {
             test::ScriptedMessages messages;
             referenceTables().ABMDESC = earlier;
             Run r;
             r.read = GETBMDESC();
             r.seen = decimalsText();
             for (const MessageRequest &m : messages.shown())
                 r.shown << m.text;
             return r;
         }},
        {"the reference layout",
         [&] {
             test::ScriptedMessages messages;
             Run r;
             for (const DbfField &f : referenceLayoutFromDefinitions())
                 r.seen << f.name;
             r.read = !r.seen.isEmpty();
             for (const MessageRequest &m : messages.shown())
                 r.shown << m.text;
             return r;
         }},
    };
    for (const auto &j : jobs) {
        SCOPED_TRACE(j.what);
        const auto prepare = [&] { putFiles(env.path("."), files); };
        const qint64 reads = test::readsOf(prepare, [&] { run = j.job(); });
        const Run undisturbed = run;
        ASSERT_TRUE(undisturbed.read) << undisturbed.shown.join(u'\n').toStdString();
        qint64 refusals = 0;
        test::eachReadFailing(reads, prepare, [&] { run = j.job(); }, [&](qint64 read) {
            SCOPED_TRACE(test::readTrace(read));
            EXPECT_EQ(test::folderFiles(env.path(".")), files);
            if (run.read) {
                EXPECT_EQ(run.seen, undisturbed.seen);
                EXPECT_TRUE(run.shown.isEmpty());
                return;
            }
            ++refusals;
            EXPECT_TRUE(test::toldWithReadCause(run.shown, QStringLiteral("VMKBMDESC.DBF")))
                << run.shown.join(u'\n').toStdString();
            // Nothing of the table is handed on: the decimals stay those from before.
            if (QByteArray(j.what) == "the decimals") {
                EXPECT_EQ(run.seen, QStringList{QStringLiteral("7 ONCEKI 1")});
            }
        });
        EXPECT_GT(refusals, 0);
    }
    referenceTables().ABMDESC.clear();
}

// Kaydet with each of its own reads failing once (the save's copy of the file and the moves over it):
// the file takes the whole problem, as an undisturbed save leaves it, or it stays byte for byte, the
// change still marked and the failure told with the file and the cause.
TEST_F(ProblemReadFaults, ASaveWhoseReadFailsLeavesTheFileAsItWas)
{
    test::writeProblemFile(env.path("KARMA.VKD"), test::feedFileRecords());
    const QMap<QString, QByteArray> files = test::folderFiles(env.path("."));
    test::QuietHost host;
    bool saved = false;
    QStringList shown;
    const auto prepare = [&] {
        openProblem().reset();
        putFiles(env.path("."), files);
        test::ScriptedMessages quiet;
        ASSERT_TRUE(DOOPENFILE(host, env.path("KARMA.VKD")));
        test::changeOnePrice(QStringLiteral("0.333"));
    };
    const auto job = [&] {
        test::ScriptedMessages messages;
        saved = KAYDET(host);
        shown.clear();
        for (const MessageRequest &m : messages.shown())
            shown << m.text;
    };
    const qint64 reads = test::readsOf(prepare, job);
    ASSERT_TRUE(saved) << shown.join(u'\n').toStdString();
    const QMap<QString, QByteArray> after = test::folderFiles(env.path("."));
    ASSERT_NE(after, files);
    qint64 refusals = 0;
    test::eachReadFailing(reads, prepare, job, [&](qint64 read) {
        SCOPED_TRACE(test::readTrace(read));
        if (saved) {
            EXPECT_EQ(test::folderFiles(env.path(".")), after);
            EXPECT_FALSE(openProblem().LYMDEG());
            return;
        }
        ++refusals;
        EXPECT_EQ(test::folderFiles(env.path(".")), files) << "a save that failed leaves the file as it was";
        EXPECT_TRUE(openProblem().LYMDEG());
        EXPECT_TRUE(test::toldWithReadCause(shown, QStringLiteral("KARMA.VKD"))) << shown.join(u'\n').toStdString();
    });
    openProblem().reset();
    EXPECT_GT(refusals, 0);
    std::printf("Kaydet: %lld reads, %lld refused\n", static_cast<long long>(reads), static_cast<long long>(refusals));
}
