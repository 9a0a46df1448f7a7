// A premix's results reach millions and more: a level, a ratio or a share wider than its field's
// eleven characters is saved in them with the decimals that fit, and the save goes through (it was
// refused, and no edit of the problem could be kept while that solution stood); only a result whose
// whole part alone is wider is left out, and the status line says so.
#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_file_commands.h"
#include "problem/problem_loader.h"
#include "quiet_file_host.h"
#include "scripted_messages.h"
#include "solver_fixture.h"
#include "source_tree.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexo;
using namespace vexo::test;

namespace {

QString num(const QString &text) { return text.rightJustified(11, u' '); }

bool reopen(const QString &path)
{
    openProblem().reset();
    return DATAFOPEN(nullptr, path) && AKTPRODIZOLUSTUR(nullptr);
}

// The saved solution of column `saved` of every row of the list, as the file gave it.
QStringList savedColumn(const RowList &rows, int saved)
{
    QStringList out;
    for (const Row &row : rows)
        out.append(row.value(saved));
    return out;
}

// The "current minus saved" column of each list.
QStringList savedDifferences()
{
    const OpenProblem &p = openProblem();
    return savedColumn(p.AYMLIST(), YMKCFARKI) + savedColumn(p.ABMLIST(), BMKCFARKI)
        + savedColumn(p.ABMOLIST(), BMOKCFARKI) + savedColumn(p.AYMGLIST(), YMGKCFARKI);
}

bool solve()
{
    KY_OPTIMIZER solved;
    solveShown(solved, SolveRequest{openProblem()});
    return solved.outcome() == SolveOutcome::Optimum;
}

class WideResults : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { openProblem().reset(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Opens the file as the file menu does (which notes the saved solutions it holds).
    bool open(const QString &file)
    {
        openProblem().reset();
        return DOOPENFILE(m_host, file);
    }
    // A writable copy of a premix fixture.
    QString premix(const QString &fixture)
    {
        const QString file = path(fixture);
        EXPECT_TRUE(QFile::copy(sourceTree() + QStringLiteral("/tests/solver/fixtures/premix/") + fixture, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }

    QTemporaryDir m_dir;
    ScriptedMessages m_messages;
    ScriptedFileDialogs m_dialogs;
    QuietHost m_host;
};

} // namespace

// Vitamin D3 at least 3,000,000 IU/kg: 3 % of the premix, 97 % carrier, at 2.091. The level's text
// 3000000.0000 is twelve characters: Kaydet and Farklı Kaydet both refused the save.
TEST_F(WideResults, APremixLevelOfMillionsIsSavedAndReadBack)
{
    const QString file = premix(QStringLiteral("premix_vitamin_d3_level_3000000.VKD"));
    ASSERT_TRUE(reopen(file));
    ASSERT_TRUE(solve());
    const OpenProblem &p = openProblem();
    EXPECT_NEAR(p.NMALIYET(), 2.091, 1e-12);
    ASSERT_EQ(p.ABMLIST().size(), 2);
    EXPECT_EQ(p.ABMLIST()[1][BMACOZUM].trimmed(), QStringLiteral("3000000.0000"));

    ASSERT_TRUE(KAYDET(m_host));
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.shown().value(0).text.toStdString();
    EXPECT_TRUE(m_host.status.isEmpty()) << m_host.status.toStdString();
    const QString copy = path(QStringLiteral("KOPYA.VKD"));
    m_dialogs.answer(copy);
    ASSERT_TRUE(FKAYDET(m_host));
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.shown().value(0).text.toStdString();
    EXPECT_EQ(m_host.status, QStringLiteral("Dosya başarıyla farklı kaydedildi..."));

    for (const QString &saved : {file, copy}) {
        SCOPED_TRACE(saved.toStdString());
        ASSERT_TRUE(reopen(saved));
        EXPECT_EQ(savedColumn(p.ABMLIST(), BMKCOZUM), (QStringList{num("1.0000"), num("3000000.000")}));
        // The shares' field is twelve characters: the eleven of the text and a blank.
        EXPECT_EQ(savedColumn(p.AYMLIST(), YMKCOZUM), (QStringList{num("3.000") + u' ', num("97.000") + u' '}));
        EXPECT_NEAR(p.NKAYITLIMALIYET(), 2.091, 1e-12);
    }
}

// Levels and ratios from a million to ten thousand million keep their whole part and the decimals
// that fit; a level of 1.2e12, whose whole part alone is wider than the field, is left out of the
// saved solution (its field filled with "*") and named on the status line, and the rest of the save
// goes through.
TEST_F(WideResults, LevelsAndRatiosUpToTenThousandMillionAreSavedInTheirFields)
{
    FeedProblem premix;
    premix.ingredients = {{"PREMIX", 60.0, {}, {}, {}}, {"TASIYICI", 0.3, {}, {}, {}}};
    premix.nutrients = {{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"}, {"VITA", {}, 120000.0, {}, "IU/Kg"},
                        {"VITD", {}, {}, {}, "IU/Kg"},     {"VITE", {}, {}, {}, "IU/Kg"},
                        {"KM", {}, {}, {}, "%"},           {"BIG", {}, {}, {}, "IU/Kg"}};
    premix.content = {{1, 1}, {1e7, 0}, {1e9, 0}, {5e8, 0}, {0.1, 0}, {1e14, 0}};
    premix.ratios = {{"VITD", "AĞIRLIK", {}, {}, {}}, {"VITD", "KM", {}, {}, {}}, {"VITE", "VITD", {}, {}, {}}};
    const QString file = path(QStringLiteral("WIDE.VKD"));
    premix.saveTo(file);
    ASSERT_TRUE(reopen(file));
    ASSERT_TRUE(solve());
    const OpenProblem &p = openProblem();
    EXPECT_NEAR(p.NMALIYET(), 1.016, 1e-12); // 1.2 % at 60 and 98.8 % at 0.3, to three decimals
    EXPECT_EQ(savedColumn(p.ABMLIST(), BMACOZUM),
              (QStringList{num("1.0000"), num("120000.0000"), "12000000.0000", "6000000.0000", num("0.0012"),
                           "1200000000000.0000"}));
    EXPECT_EQ(savedColumn(p.ABMOLIST(), BMOACOZUM), (QStringList{"12000000.0000", "10000000000.0000", num("0.5000")}));

    ASSERT_TRUE(KAYDET(m_host));
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.shown().value(0).text.toStdString();
    EXPECT_EQ(m_host.status,
              QStringLiteral("Tam kısmı 11 karaktere sığmayan çözüm değerleri dosyaya yazılmadı: BIG (1200000000000.0000)."));

    ASSERT_TRUE(reopen(file));
    EXPECT_EQ(savedColumn(p.ABMLIST(), BMKCOZUM),
              (QStringList{num("1.0000"), num("120000.0000"), num("12000000.00"), num("6000000.000"), num("0.0012"),
                           "***********"}));
    EXPECT_EQ(savedColumn(p.ABMOLIST(), BMOKCOZUM), (QStringList{num("12000000.00"), num("10000000000"), num("0.5000")}));
    EXPECT_EQ(savedColumn(p.AYMLIST(), YMKCOZUM), (QStringList{num("1.200") + u' ', num("98.800") + u' '}));
    EXPECT_NEAR(p.NKAYITLIMALIYET(), 1.016, 1e-12);
    EXPECT_FALSE(p.anyChanged()) << "the file holds what a save of the opened problem stores";
}

// The premix held at 2.4 % VIT A 500: its ratio VITA/SE, 122950819672.1311..., is wider than eleven
// characters whatever its decimals, and the save leaves it out and names it. Reopened and solved
// again unchanged, the "current minus saved" column took the field's blank for a saved 0 and showed
// the whole ratio as the change; a result left out is no saved value, and nothing is set against it.
TEST_F(WideResults, AResultLeftOutOfTheSaveHasNoCurrentMinusSaved)
{
    const QString file = premix(QStringLiteral("premix_ratio_too_wide_to_store.VKD"));
    ASSERT_TRUE(open(file));
    ASSERT_TRUE(solve());
    const OpenProblem &p = openProblem();
    EXPECT_NEAR(p.NMALIYET(), 1.448, 1e-12); // 2.4 % at 40 and 97.6 % at 0.5
    EXPECT_EQ(savedColumn(p.ABMOLIST(), BMOACOZUM), (QStringList{"122950819672.1311", "12000000.0000"}));
    ASSERT_TRUE(KAYDET(m_host));
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.shown().value(0).text.toStdString();
    EXPECT_EQ(m_host.status,
              QStringLiteral("Tam kısmı 11 karaktere sığmayan çözüm değerleri dosyaya yazılmadı: VITA/SE (122950819672.1311)."));

    ASSERT_TRUE(open(file));
    EXPECT_EQ(savedColumn(p.ABMOLIST(), BMOKCOZUM), (QStringList{"***********", num("12000000.00")}));
    EXPECT_TRUE(p.LBMOKCOZUMVAR());
    EXPECT_FALSE(p.anyChanged()) << "the file holds what a save of the opened problem stores";
    ASSERT_TRUE(solve());
    EXPECT_EQ(savedColumn(p.ABMOLIST(), BMOKCFARKI), (QStringList{num(""), num("0.000")}));
    for (const QString &difference : savedDifferences())
        EXPECT_TRUE(difference.trimmed().isEmpty() || difference.trimmed() == QStringLiteral("0.000"))
            << difference.toStdString();

    // Saved again, the ratio is left out again and told; the file is as the first save left it.
    ASSERT_TRUE(KAYDET(m_host));
    EXPECT_EQ(m_host.status,
              QStringLiteral("Tam kısmı 11 karaktere sığmayan çözüm değerleri dosyaya yazılmadı: VITA/SE (122950819672.1311)."));
    ASSERT_TRUE(open(file));
    EXPECT_EQ(savedColumn(p.ABMOLIST(), BMOKCOZUM), (QStringList{"***********", num("12000000.00")}));
}

// A result wider than its field is stored rounded once, from the solve's exact value, to the decimals
// that fit: rounding its shown text (four decimals, rounded already) again put it a unit above the
// nearest value in its last stored place. The shares 12.345 % and 87.655 % make the ratio A/B
// 1580653.55545708... (shown 1580653.5555) and the unit cost 10000001.31499705 (shown 10000001.315).
TEST_F(WideResults, AWideResultIsStoredRoundedOnceFromItsValue)
{
    FeedProblem feed;
    feed.ingredients = {{"P", 1.0, 12.345, {}, {}}, {"T", 0.001, 87.655, {}, {}}};
    feed.nutrients = {{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"}, {"A", {}, {}, {}, "%"}, {"B", {}, {}, {}, "%"}};
    feed.content = {{1, 1}, {123456.7891, 0}, {0, 0.011}};
    feed.ratios = {{"A", "B", {}, {}, {}}};
    const QString file = path(QStringLiteral("ONCE.VKD"));
    feed.saveTo(file);
    ASSERT_TRUE(open(file));
    OpenProblem &p = openProblem();
    {
        // A price of eight whole digits, as the editor stores it typed.
        ProblemChange change(p);
        change.lists().AYMLIST[0][YMPRICE] = QStringLiteral("81004465.89");
    }
    ASSERT_TRUE(solve());
    EXPECT_EQ(p.ABMOLIST()[0][BMOACOZUM], QStringLiteral("1580653.5555"));
    EXPECT_EQ(Str(p.NMALIYET(), 11, 3), QStringLiteral("10000001.315"));

    ASSERT_TRUE(KAYDET(m_host));
    EXPECT_TRUE(m_host.status.isEmpty()) << m_host.status.toStdString();
    ASSERT_TRUE(open(file));
    EXPECT_EQ(p.ABMOLIST()[0][BMOKCOZUM], QStringLiteral("1580653.555"));
    EXPECT_EQ(p.APARMLIST().value(PARM_SAVEDCOST), QStringLiteral("10000001.31"));
    EXPECT_FALSE(p.anyChanged()) << "the file holds what a save of the opened problem stores";
}
