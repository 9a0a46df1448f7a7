// A premix's results reach millions and more: a level, a ratio or a share wider than its field's
// eleven characters is saved in them with the decimals that fit, and the save goes through (it was
// refused, and no edit of the problem could be kept while that solution stood); only a result whose
// whole part alone is wider is left out, and the status line says so.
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
    const QString file = path(QStringLiteral("PREMIX.VKD"));
    ASSERT_TRUE(QFile::copy(sourceTree() + QStringLiteral("/tests/solver/fixtures/premix/premix_vitamin_d3_level_3000000.VKD"),
                            file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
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
// saved solution and named on the status line, and the rest of the save goes through.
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
                           num("")}));
    EXPECT_EQ(savedColumn(p.ABMOLIST(), BMOKCOZUM), (QStringList{num("12000000.00"), num("10000000000"), num("0.5000")}));
    EXPECT_EQ(savedColumn(p.AYMLIST(), YMKCOZUM), (QStringList{num("1.200") + u' ', num("98.800") + u' '}));
    EXPECT_NEAR(p.NKAYITLIMALIYET(), 1.016, 1e-12);
    EXPECT_FALSE(p.anyChanged()) << "the file holds what a save of the opened problem stores";
}
