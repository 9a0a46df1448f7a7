/*
 * Tests the reading, writing and error reporting of the problem file, a DBF table with 25 fields.
 * Each test builds a file with the fixture helpers or DATAFILECREATE and opens it through load().
 * It then checks the lists of the openProblem() singleton, or edits them inside a ProblemChange
 * scope, marks parts unstored and calls PROBDBFUPDATE before reading the records or raw bytes
 * back. A record carries ingredient, nutrient, ratio and group fields side by side. YMBMAT holds a
 * matrix row, or a marker after which come the parameter or group-membership rows. All tests share
 * the singleton, so load() resets it first and several tests reset it before reloading.
 */
#include "problem_fixture.h"

#include "platform/dbf_table.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_loader.h"
#include "problem/problem_saver.h"
#include "child_process.h"
#include "scripted_messages.h"

#include <QDir>
#include <QFile>

#include <cstdio>

#include <gtest/gtest.h>

using namespace vexo;
using vexo::test::Record;

namespace {

// Right-justifies text to 11 characters, the width of a numeric cell in the stored rows. For
// example, num("1.0") gives eight spaces and then "1.0". Longer text is kept whole, because
// rightJustified does not truncate by default.
QString num(const QString &text) { return text.rightJustified(11, u' '); }
// Eleven spaces: the form a blank numeric cell takes after loading and when saving.
const QString B11(11, u' ');

// Resets the shared problem so lists from an earlier test cannot leak in. It then opens the table
// and fills the lists. A failed open returns false without filling anything.
bool load(const QString &path)
{
    openProblem().reset();
    if (!DATAFOPEN(nullptr, path))
        return false;
    return AKTPRODIZOLUSTUR(nullptr);
}

} // namespace

// The record width starts at 1 for the DBF deletion flag byte that precedes each record's fields.
// So 1309 means the 25 field widths add up to 1308.
TEST(ProblemFile, StructureHas25FieldsAndA1309ByteRecord)
{
    const DbfStructure s = DATAFILESTRUCT();
    ASSERT_EQ(s.size(), 25);
    int record = 1;
    for (const DbfField &f : s) {
        EXPECT_EQ(f.decimals, 0);
        record += f.width;
    }
    EXPECT_EQ(record, 1309);
    EXPECT_EQ(s.first(), (DbfField{QStringLiteral("YMADI"), u'C', 25, 0}));
    EXPECT_EQ(s.at(6), (DbfField{QStringLiteral("YMSTOKVY"), u'L', 1, 0}));
    EXPECT_EQ(s.last(), (DbfField{QStringLiteral("YMBMAT"), u'C', 1020, 0}));
}

TEST(ProblemFile, YmbmatDecodingAndMarkers)
{
    // Two 11-wide cells, each closed by a comma, followed by "abc", which has no closing comma.
    const QString two = num("1.0000") + u',' + num("2.5000") + u',' + QStringLiteral("abc");
    // Only cells closed by a comma are decoded, so the trailing "abc" is dropped.
    EXPECT_EQ(decodeYmbmat(two), (QStringList{num("1.0000"), num("2.5000")}));
    EXPECT_TRUE(decodeYmbmat(QStringLiteral("no comma")).isEmpty());
    // Two commas give two empty cells, not an empty list.
    EXPECT_EQ(decodeYmbmat(QStringLiteral(",,")), (QStringList{QString(), QString()}));
    // A marker may have blanks around it, but a comma after it makes it an ordinary row.
    EXPECT_TRUE(isMarker(QStringLiteral("  Prm_Bilgileri_Kaydi   "), kPrmMarker));
    EXPECT_FALSE(isMarker(QStringLiteral("Prm_Bilgileri_Kaydi,"), kPrmMarker));
    // The single cell is padded to the count of 3, and each cell is closed by a comma: "a" + "," +
    // "," + "," gives "a,,,".
    EXPECT_EQ(encodeYmbmat({QStringLiteral("a")}, 3), QStringLiteral("a,,,"));
}

TEST(ProblemFile, CreateFailureAndExclusiveHolderAreReported)
{
    test::ProblemEnvironment env;
    test::ScriptedMessages messages;
    // The folder does not exist, so the create must fail and show exactly one box.
    EXPECT_FALSE(DATAFILECREATE(nullptr, env.path("yok/klasor/A.VKD")));
    ASSERT_EQ(messages.shown().size(), 1);
    // The first line stays as it was; the missing folder and the cause follow it.
    EXPECT_EQ(messages.shown()[0].text.section(QStringLiteral(" : "), 0, 0), QStringLiteral("A.VKD dosyası oluşturulamadı..."));
    // After the plain failure text come the folder and a Turkish cause saying it does not exist.
    // The parenthesis that follows is matched only as a prefix.
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("A.VKD dosyası oluşturulamadı... : ") + env.path("yok/klasor")
                                                    + QStringLiteral(" klasörüne yeni dosya yazılamıyor: klasör yok (")))
        << messages.shown()[0].text.toStdString();
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Hata..."));

    const QString path = env.path("TUTULAN.VKD");
    ASSERT_TRUE(DATAFILECREATE(nullptr, path));
    DbfTable holder(path, false, false); // exclusive
    // An empty status means the holder really opened the file and now holds it.
    ASSERT_FALSE(holder.status().has_value());
    messages.clear();
    // While another handle holds the file, opening must fail, leave the problem closed and report
    // the file by name.
    EXPECT_FALSE(DATAFOPEN(nullptr, path));
    EXPECT_FALSE(openProblem().isOpen());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("TUTULAN.VKD veri dosyası açılamadı! : ")))
        << messages.shown()[0].text.toStdString();
}

// A new problem file in a folder that takes none (a full or read-only disk, a folder the user may not
// write): the box names the file, then its folder and the cause in Turkish words, and no file is left.
TEST(ProblemFile, ACreationThatFailsNamesTheFolderAndTheCause)
{
    // Each fault case runs on its own 64 KiB small disk (64 * 1024 bytes), so faults such as a
    // full disk can be made real.
    for (const test::FolderFaultCase &f : test::kFolderFaults) {
        const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &folder) {
            // If the fault cannot be set up, the lambda returns false, which fails that case.
            if (!test::makeFolderFault(f.fault, folder))
                return false;
            test::ScriptedMessages messages;
            const bool made = DATAFILECREATE(nullptr, folder + QStringLiteral("/YENI.VKD"));
            const QString expected = QStringLiteral("YENI.VKD dosyası oluşturulamadı... : ") + folder
                                     + QStringLiteral(" klasörüne yeni dosya yazılamıyor: ") + QString::fromUtf8(f.cause);
            // Hidden files count too, so a half-written temporary file left by the failed create
            // would be caught.
            QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
            // DOLGU is left out of the count, so only files left by the create can fail the check.
            left.removeAll(QStringLiteral("DOLGU"));
            const bool named = !made && messages.shown().size() == 1 && messages.shown()[0].text.startsWith(expected)
                               && left.isEmpty();
            // On failure, the shown text and any leftover files go to stderr to help diagnosis.
            if (!named)
                std::fprintf(stderr, "%s: %s\nleft: %s\n", f.what,
                             qPrintable(messages.shown().isEmpty() ? QString() : messages.shown()[0].text),
                             qPrintable(left.join(u' ')));
            return named;
        });
        // Machines that cannot mount tmpfs skip the whole test rather than fail it.
        if (status == test::kNoSmallDisk)
            GTEST_SKIP() << "this machine allows no tmpfs mount";
        EXPECT_EQ(status, 0) << f.what;
    }
}

TEST(ProblemLoader, UnitConversionsRenamesAndSkippedRecords)
{
    test::ProblemEnvironment env;
    const QString path = env.path("YUKLE.VKD");
    // Records 0 to 3 carry ingredients, nutrients and matrix rows, record 4 is the parameter
    // marker and record 5 the parameter row.
    QList<Record> recs(6);
    // ME_KA in KCAL/KG is converted to MCal/Kg by dividing by 1000, so 2850 becomes 2.8500 and
    // 3100 becomes 3.1000. The blank matrix cell stays blank. The ratio here names only KALSIYUM,
    // so it is dropped.
    recs[0] = {{"YMADI", "Mısır"}, {"YMFIAT", num("0.300")}, {"YMSTOKVY", true}, {"YMKCOZUM", num("55.000")},
               {"BMADI", "ME_KA"}, {"BMBIRIM", "KCAL/KG"}, {"BMALTLIM", num("2850.0000")},
               {"BMADIA", "KALSIYUM"}, {"GADI", "TAHIL"}, {"GSABIT", num("40.000")},
               {"YMBMAT", num("3100.0000") + "," + B11 + "," + num("2800.0000") + ","}};
    recs[1] = {{"YMADI", "Soya"}, {"YMSTOKVY", false}, {"BMADI", "Ağırlık"}, {"BMBIRIM", "Kg/Kg"},
               {"BMSABIT", num("2875.5")}, {"YMBMAT", "1,1,1,"}};
    // The dry-matter nutrient KMO is loaded as KM, but its ratio still names KMO.
    recs[2] = {{"BMADI", "KMO"}, {"BMBIRIM", "%"}, {"BMADIA", "KMO"}, {"BMADIB", "ME_KA"},
               {"YMBMAT", "88,89,90,"}};
    // The lowercase "me_ka" does not match ME_KA, so its limit of 2600 stays unconverted.
    recs[3] = {{"YMADI", "Arpa"}, {"BMADI", "me_ka"}, {"BMBIRIM", "KCAL/KG"}, {"BMALTLIM", num("2600.0000")},
               {"YMBMAT", "2600,2700,2800,"}};
    recs[4] = {{"YMBMAT", kPrmMarker}};
    // The eighth parameter cell, 12.345, is the saved cost that NKAYITLIMALIYET returns.
    recs[5] = {{"YMBMAT", "K,1000.00,TL,Kg," + QString(40, u' ') + "," + QString(40, u' ') + ","
                              + QString(40, u' ') + "," + num("12.345") + ","}};
    test::writeProblemFile(path, recs);
    ASSERT_TRUE(load(path));
    OpenProblem &p = openProblem();
    // Renaming the dry matter leaves the ratios as stored, so the ratio on "KMO" names no nutrient;
    // the file's group has no membership row (no group marker), which the check reports too.
    EXPECT_EQ(p.checkInvariants(), (QStringList{"membership rows differ from the groups",
                                                "a ratio names a nutrient the problem does not have"}));

    EXPECT_EQ(p.AYMADLARI(), (QStringList{"Mısır", "Soya", "Arpa"}));
    // An absent logical field loads as false in this layout. Compare the older layout, where every
    // ingredient comes in stocked.
    EXPECT_EQ(p.AYMSTOK(), (QList<bool>{true, false, false}));
    EXPECT_EQ(p.AYMLIST()[0][YMNAME], QStringLiteral("Mısır").leftJustified(25));
    EXPECT_EQ(p.AYMLIST()[0][YMKCOZUM], num("55.000") + u' '); // the file field is 12 wide
    EXPECT_EQ(p.AYMLIST()[0].size(), 11);

    // Ağırlık is loaded as AĞIRLIK and KMO as KM, while me_ka keeps its case.
    EXPECT_EQ(p.ABMADLARI(), (QStringList{"ME_KA", "AĞIRLIK", "KM", "me_ka"}));
    EXPECT_EQ(p.ABMBIRIMLERI()[0], QStringLiteral("MCal/Kg"));
    // Unit cells are left-justified to 11 characters.
    EXPECT_EQ(p.ABMLIST()[0][BMUNIT], QStringLiteral("MCal/Kg    "));
    EXPECT_EQ(p.ABMLIST()[0][BMLLIMIT], QStringLiteral("     2.8500"));
    EXPECT_EQ(p.ABMLIST()[0][BMULIMIT], B11);
    EXPECT_EQ(p.ABMLIST()[1][BMNAME], QStringLiteral("AĞIRLIK        "));
    EXPECT_EQ(p.ABMLIST()[1][BMFIX], num("2875.5")); // not a converted nutrient
    EXPECT_EQ(p.ABMLIST()[3][BMLLIMIT], num("2600.0000")); // names compare exactly
    EXPECT_EQ(p.ABMLIST()[0].size(), 12);
    // Only the nutrient whose unit was converted is listed, once.
    EXPECT_EQ(p.ADONUSENBM, QStringList{"ME_KA"});
    EXPECT_EQ(p.AAMAT()[0], (QStringList{"     3.1000", B11, "     2.8000"}));
    EXPECT_EQ(p.AAMAT()[3], (QStringList{"2600", "2700", "2800"}));

    // The ratio with only one name is skipped; the renamed KM is not renamed in ratios.
    ASSERT_EQ(p.ABMOLIST().size(), 1);
    EXPECT_EQ(p.ABMOLIST()[0][BMONAME1].trimmed(), QStringLiteral("KMO"));
    EXPECT_EQ(p.AYMGADLARI(), QStringList{"TAHIL"});
    EXPECT_TRUE(p.AGMAT().isEmpty());
    EXPECT_DOUBLE_EQ(p.NKAYITLIMALIYET(), 12.345);
    // The converted units and rows must be saved together.
    EXPECT_TRUE(p.LBMDEG());
    EXPECT_TRUE(p.LAMATDEG());
}

// The saved solution's levels are set against the next solve's ("K. Çözüm", "Fark-II"): a converted
// row's saved level and a ratio over it come in the row's new unit, and are saved in it.
TEST(ProblemLoader, SavedLevelsFollowTheirConvertedRows)
{
    test::ProblemEnvironment env;
    const QString path = env.path("KAYITLI.VKD");
    QList<Record> recs(3);
    // ME_KA's saved level of 2900 kcal/kg becomes 2.9000. In the ME_KA/HP ratio the converted
    // nutrient is on top, so the lower limit of 130 and the saved level of 135 are also divided by
    // 1000.
    recs[0] = {{"YMADI", "Mısır"}, {"YMFIAT", num("0.300")}, {"BMADI", "ME_KA"}, {"BMBIRIM", "kcal/kg"},
               {"BMALTLIM", num("2850.0000")}, {"BMKCOZUM", num("2900.0000")},
               {"BMADIA", "ME_KA"}, {"BMADIB", "HP"}, {"OALTLIM", num("130.0000")},
               {"OKCOZUM", num("135.0000")}, {"YMBMAT", num("3100.0000") + "," + num("2500.0000") + ","}};
    // In the HP/ME_KA ratio the converted nutrient is below, so its values are multiplied by 1000:
    // the upper limit 0.0080 becomes 8.0000 and the saved level 0.0074 becomes 7.4000.
    recs[1] = {{"YMADI", "Soya"}, {"BMADI", "HP"}, {"BMBIRIM", "%"}, {"BMKCOZUM", num("21.5000")},
               {"BMADIA", "HP"}, {"BMADIB", "ME_KA"}, {"OUSTLIM", num("0.0080")},
               {"OKCOZUM", num("0.0074")}, {"YMBMAT", num("8.0000") + "," + num("44.0000") + ","}};
    recs[2] = {{"YMBMAT", kPrmMarker}};
    test::writeProblemFile(path, recs);
    ASSERT_TRUE(load(path));
    const OpenProblem &p = openProblem();
    ASSERT_EQ(p.ABMLIST().size(), 2);
    // Both the minimum and the saved level of the converted row come in its new unit, MCal/Kg.
    EXPECT_EQ(p.ABMLIST()[0][BMLLIMIT], QStringLiteral("     2.8500"));
    EXPECT_EQ(p.ABMLIST()[0][BMKCOZUM], QStringLiteral("     2.9000"));
    EXPECT_EQ(p.ABMLIST()[1][BMKCOZUM], num("21.5000")); // a row that was not converted
    ASSERT_EQ(p.ABMOLIST().size(), 2);
    EXPECT_EQ(p.ABMOLIST()[0][BMOLLIMIT], QStringLiteral("     0.1300"));
    EXPECT_EQ(p.ABMOLIST()[0][BMOKCOZUM], QStringLiteral("     0.1350"));
    EXPECT_EQ(p.ABMOLIST()[1][BMOULIMIT], QStringLiteral("     8.0000"));
    EXPECT_EQ(p.ABMOLIST()[1][BMOKCOZUM], QStringLiteral("     7.4000"));
}

// A group record stored without a name is no group: its membership row leaves with it, so the group
// after it keeps its own members.
TEST(ProblemLoader, AGroupRecordWithoutANameTakesItsMembershipRowAlong)
{
    test::ProblemEnvironment env;
    const QString path = env.path("GRUPLAR.VKD");
    // Record 1 sets a group lower limit but has no group name. The second of the three membership
    // rows belongs to it.
    QList<Record> recs = {
        {{"YMADI", "MISIR"}, {"BMADI", "HP"}, {"GADI", "TAHIL"}, {"GUSTLIM", num("65.000")},
         {"YMBMAT", num("8.5") + "," + num("44") + "," + num("11.5") + ","}},
        {{"YMADI", "SOYA"}, {"GALTLIM", num("70.000")}, {"YMBMAT", kPrmMarker}},
        {{"YMADI", "ARPA"}, {"GADI", "KARMA"}, {"GALTLIM", num("75.000")}, {"YMBMAT", "K,1000.00,Krş,Kg,"}},
        {{"YMBMAT", kGrupMarker}},
        {{"YMBMAT", "1.0,0.0,1.0,"}},
        {{"YMBMAT", "0.0,1.0,1.0,"}},
        {{"YMBMAT", "1.0,1.0,0.0,"}},
    };
    test::writeProblemFile(path, recs);
    ASSERT_TRUE(load(path));
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMGADLARI(), (QStringList{"TAHIL", "KARMA"}));
    ASSERT_EQ(p.AYMGLIST().size(), 2);
    EXPECT_EQ(p.AYMGLIST()[1][YMGLLIMIT], num("75.000"));
    // The first and third membership rows remain. KARMA keeps its own row and its lower limit of
    // 75, not the row or limit of the dropped group.
    EXPECT_EQ(p.AGMAT(), (RowList{{"1.0", "0.0", "1.0"}, {"1.0", "1.0", "0.0"}}));
    EXPECT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u',').toStdString();
}

TEST(ProblemLoader, ConversionOfAMinimumKeepsFourDecimals)
{
    test::ProblemEnvironment env;
    const QString path = env.path("DONUSUM.VKD");
    // ME_RU in kcal/kg is divided by 1000. KOLIN in MG/KG becomes g/Kg by the same factor. DEMIR
    // is already in g/Kg and stays unchanged.
    test::writeProblemFile(path, {{{"BMADI", "ME_RU"}, {"BMBIRIM", "kcal/kg"}, {"BMALTLIM", num("2875.5")},
                                   {"BMUSTLIM", num("3000")}, {"YMADI", "A"}, {"YMBMAT", num("1") + ","}},
                                  {{"BMADI", "KOLIN"}, {"BMBIRIM", "MG/KG"}, {"BMSABIT", num("1500")},
                                   {"YMBMAT", num("1500") + ","}},
                                  {{"BMADI", "DEMIR"}, {"BMBIRIM", "g/Kg"}, {"BMSABIT", num("1500")},
                                   {"YMBMAT", num("7") + ","}},
                                  {{"YMBMAT", kPrmMarker}}});
    ASSERT_TRUE(load(path));
    OpenProblem &p = openProblem();
    // 2875.5 / 1000 = 2.8755: the fourth decimal is kept rather than rounded away.
    EXPECT_EQ(p.ABMLIST()[0][BMLLIMIT], QStringLiteral("     2.8755"));
    EXPECT_EQ(p.ABMLIST()[0][BMULIMIT], QStringLiteral("     3.0000"));
    EXPECT_EQ(p.ABMLIST()[1][BMUNIT], QStringLiteral("g/Kg       "));
    EXPECT_EQ(p.ABMLIST()[1][BMFIX], QStringLiteral("     1.5000"));
    EXPECT_EQ(p.ABMLIST()[2][BMFIX], num("1500")); // already g/Kg
    // The matrix cell 1 kcal/kg becomes 0.0010 MCal/Kg.
    EXPECT_EQ(p.AAMAT()[0], QStringList{"     0.0010"});
    EXPECT_EQ(p.AAMAT()[1], QStringList{"     1.5000"});
    EXPECT_EQ(p.AAMAT()[2], QStringList{num("7")}); // already g/Kg
    // The file has a parameter marker but no parameter row, so the list is empty and the saved
    // cost is zero.
    EXPECT_TRUE(p.APARMLIST().isEmpty());
    EXPECT_EQ(p.NKAYITLIMALIYET(), 0.0);
}

TEST(ProblemLoader, OlderLayoutWithoutStockAndSavedSolutions)
{
    test::ProblemEnvironment env;
    const QString path = env.path("ESKI.VKD");
    // This layout lacks the stock and saved-solution fields. Its records are 242 bytes of fields
    // plus YMBMAT.
    const QByteArray bytes = test::olderLayoutBytes({{{"YMADI", "A"}, {"BMADI", "HP"}, {"YMBMAT", num("9.5") + "," + num("1.5") + ","}},
                                                     {{"YMADI", "B"}, {"YMBMAT", kPrmMarker}},
                                                     {{"YMBMAT", "K,1000.00,Krş,Kg,"}}});
    // 32-byte header, 20 field descriptors of 32 bytes each, 1 terminator byte, then 3 records of
    // 1 + 242 + 1020 bytes and one final byte: 4463 bytes in all.
    ASSERT_EQ(bytes.size(), 32 + 20 * 32 + 1 + 3 * (1 + 242 + 1020) + 1);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    ASSERT_TRUE(load(path));
    OpenProblem &p = openProblem();
    EXPECT_EQ(p.AYMADLARI(), (QStringList{"A", "B"}));
    EXPECT_EQ(p.AAMAT(), (RowList{{num("9.5"), num("1.5")}}));
    // The stock field is missing, so every ingredient loads as stocked.
    EXPECT_EQ(p.AYMSTOK(), (QList<bool>{true, true}));
    // Saved-solution cells that the file lacks load as blank 11-wide cells.
    EXPECT_EQ(p.AYMLIST()[0][YMKCOZUM], B11);
    EXPECT_EQ(p.ABMLIST()[0][BMKCOZUM], B11);
    EXPECT_EQ(p.APARMLIST(), (QStringList{"K", "1000.00", "Krş", "Kg"}));
}

TEST(ProblemSaver, TwoNutrientsThreeIngredientsOneGroupLayout)
{
    test::ProblemEnvironment env;
    const QString path = env.path("YERLESIM.VKD");
    ASSERT_TRUE(DATAFILECREATE(nullptr, path));
    ASSERT_TRUE(DATAFOPEN(nullptr, path));
    // PROBFILENAME is the bare file name without folder or extension. PROBFILEBASE is the full
    // path without ".VKD".
    EXPECT_EQ(PROBFILENAME(), QStringLiteral("YERLESIM"));
    EXPECT_EQ(PROBFILEBASE() + QStringLiteral(".VKD"), path);
    OpenProblem &p = openProblem();
    {
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        for (const char *n : {"Mısır", "Soya", "Arpa"}) {
            l.AYMADLARI << QString::fromUtf8(n);
            l.AYMLIST << Row{QString::fromUtf8(n).leftJustified(25), num("0.250"), B11, B11, B11, B11, B11, B11, B11, B11, B11};
            l.AYMSTOK << true;
        }
        for (const char *n : {"HP", "KM"}) {
            l.ABMADLARI << QString::fromLatin1(n);
            l.ABMBIRIMLERI << "%";
            l.ABMLIST << Row{QString::fromLatin1(n).leftJustified(15), QStringLiteral("%").leftJustified(11), B11,
                             num("10.0000"), B11, B11, B11, B11, B11, B11, B11, B11};
            l.AAMAT << Row{num("8.5000"), num("44.0000"), num("11.0000")};
        }
        l.AYMGADLARI << "TAHIL";
        l.AYMGLIST << Row{QStringLiteral("TAHIL").leftJustified(25), B11, B11, num("60.000"), B11, B11, B11, B11, B11, B11};
        l.AGMAT << Row{"1.0", "0.0", "1.0"};
        l.APARMLIST = {"K", "1000.00", "Krş", "Kg", QString(40, u' '), QString(40, u' '), QString(40, u' '), B11};
    }
    // Marks every part for saving, so the save writes the whole layout.
    p.markUnstored();
    ASSERT_TRUE(PROBDBFUPDATE());
    // A successful save clears every changed flag.
    EXPECT_FALSE(p.anyChanged());
    p.reset();

    const QList<Record> recs = test::readTable(path);
    // Two nutrient records, the parameter marker, the parameter row, the group marker and one
    // membership row: six records in all.
    ASSERT_EQ(recs.size(), 6);
    // Three 11-wide cells each closed by a comma take 36 characters. The last comma sits at index
    // 35, and everything after it must be blank.
    EXPECT_EQ(recs[0]["YMBMAT"].toString().lastIndexOf(u',') + 1, 36);
    EXPECT_TRUE(recs[0]["YMBMAT"].toString().mid(36).trimmed().isEmpty());
    EXPECT_EQ(recs[2]["YMBMAT"].toString().trimmed(), kPrmMarker);
    EXPECT_TRUE(recs[3]["YMBMAT"].toString().startsWith(QStringLiteral("K,1000.00,Krş,Kg,")));
    EXPECT_EQ(recs[4]["YMBMAT"].toString().trimmed(), kGrupMarker);
    EXPECT_EQ(recs[5]["YMBMAT"].toString().trimmed(), QStringLiteral("1.0,0.0,1.0,"));
    for (int r = 0; r < 6; ++r) {
        // Ingredient names fill the first three records and nutrient names the first two. Later
        // records leave these fields blank.
        EXPECT_EQ(recs[r]["YMADI"].toString().trimmed().isEmpty(), r >= 3) << r;
        EXPECT_EQ(recs[r]["BMADI"].toString().trimmed().isEmpty(), r >= 2) << r;
    }

    ASSERT_TRUE(load(path));
    EXPECT_EQ(openProblem().AAMAT().size(), 2);
    EXPECT_EQ(openProblem().AAMAT()[1][1], num("44.0000"));
    EXPECT_EQ(openProblem().AGMAT(), (RowList{{"1.0", "0.0", "1.0"}}));
    EXPECT_EQ(openProblem().AYMGLIST()[0][YMGULIMIT], num("60.000"));
    // The group name is stored 25 wide but read back in a 15-wide cell.
    EXPECT_EQ(openProblem().AYMGLIST()[0][YMGNAME], QStringLiteral("TAHIL").leftJustified(15));
}

TEST(ProblemSaver, OnlyTheDirtyPartChangesAndShrunkListsAreBlanked)
{
    test::ProblemEnvironment env;
    const QString path = env.path("KIRLI.VKD");
    QList<Record> recs;
    // Five records, each with one ingredient and one nutrient, then the parameter marker and row:
    // seven records.
    for (int i = 1; i <= 5; ++i)
        recs.append({{"YMADI", QStringLiteral("YM%1").arg(i)}, {"YMSTOKVY", true},
                     {"BMADI", QStringLiteral("BM%1").arg(i)}, {"BMBIRIM", "%"},
                     {"YMBMAT", QStringLiteral("%1,").arg(num("1.0000")).repeated(5)}});
    recs.append({{"YMBMAT", kPrmMarker}});
    recs.append({{"YMBMAT", QStringLiteral("K,1000.00,TL,Kg,")}});
    test::writeProblemFile(path, recs);
    ASSERT_TRUE(load(path));
    OpenProblem &p = openProblem();
    // Raw bytes taken before the edit, to compare byte by byte after the save.
    const QByteArray before = test::fileBytes(path);

    // Only the nutrient list: three rows remain.
    p.deleteNutrient(5);
    p.deleteNutrient(4);
    {
        ProblemChange change(p);
        change.lists().ABMLIST[0][BMLLIMIT] = num("1.0000");
    }
    // Deleting nutrients may dirty the matrix and the ratios. Marking them stored leaves only the
    // nutrient part for the save to write.
    p.markStored(ProblemPart::Matrix);
    p.markStored(ProblemPart::Ratios);
    ASSERT_TRUE(p.LBMDEG());
    ASSERT_TRUE(PROBDBFUPDATE());
    const QByteArray after = test::fileBytes(path);
    // A shrunk list blanks fields in place, so the file neither gains nor loses records.
    ASSERT_EQ(before.size(), after.size());
    // Header of 32 bytes, 25 field descriptors of 32 bytes, and 1 terminator byte: 833 bytes
    // before the first record.
    const int header = 32 + 32 * 25 + 1;
    const int bmStart = 86, bmEnd = 156; // the nutrient fields' bytes within a record
    for (int i = 0; i < after.size(); ++i) {
        if (before[i] == after[i])
            continue;
        // The first 32 header bytes include the record count and the date, which a save may
        // rewrite.
        if (i < 32) // record count and date of the header
            continue;
        ASSERT_GE(i, header) << "header byte " << i << " changed";
        // Each changed byte past the header must fall within the nutrient fields of its 1309-byte
        // record.
        const int offset = (i - header) % 1309;
        ASSERT_TRUE(offset >= bmStart && offset < bmEnd) << "byte " << offset << " of a record changed";
    }
    p.reset();
    const QList<Record> saved = test::readTable(path);
    EXPECT_EQ(saved[2]["BMADI"].toString().trimmed(), QStringLiteral("BM3"));
    // The fourth and fifth records lose their nutrient fields but keep their ingredient names.
    EXPECT_TRUE(saved[3]["BMADI"].toString().trimmed().isEmpty());
    EXPECT_TRUE(saved[4]["BMBIRIM"].toString().trimmed().isEmpty());
    EXPECT_EQ(saved[4]["YMADI"].toString().trimmed(), QStringLiteral("YM5"));
}

TEST(ProblemSaver, GrowingListsAppendRecordsAndEmptyListsBlank)
{
    test::ProblemEnvironment env;
    const QString path = env.path("BUYU.VKD");
    test::writeProblemFile(path, {{{"BMADI", "HP"}, {"YMADI", "A"}, {"YMBMAT", num("1") + "," + num("2") + ","}},
                                  {{"BMADI", "KM"}, {"YMADI", "B"}, {"YMBMAT", num("3") + "," + num("4") + ","}}});
    ASSERT_TRUE(load(path));
    OpenProblem &p = openProblem();
    {
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        for (const char *n : {"C", "D"}) {
            l.AYMADLARI << QString::fromLatin1(n);
            l.AYMLIST << Row{QString::fromLatin1(n).leftJustified(25), B11, B11, B11, B11, B11, B11, B11, B11, B11, B11};
            l.AYMSTOK << true;
        }
    }
    {
        ProblemChange change(p);
        // The matrix is cleared here but marked stored below, so the save does not write it.
        change.lists().AAMAT.clear();
    }
    // Everything is marked stored and then only ingredients unstored, so this save writes just the
    // ingredient fields.
    p.markStored();
    p.markUnstored(ProblemPart::Ingredients);
    ASSERT_TRUE(PROBDBFUPDATE());
    QList<Record> recs = test::readTable(path);
    // Four ingredients in a two-record table: two records are appended, and their nutrient fields
    // stay blank.
    ASSERT_EQ(recs.size(), 4);
    EXPECT_EQ(recs[3]["YMADI"].toString().trimmed(), QStringLiteral("D"));
    EXPECT_TRUE(recs[3]["BMADI"].toString().trimmed().isEmpty());

    // An empty list blanks every record's fields of its group.
    {
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        l.AYMLIST.clear();
        l.AYMADLARI.clear();
        l.AYMSTOK.clear();
    }
    p.markUnstored(ProblemPart::Ingredients);
    ASSERT_TRUE(PROBDBFUPDATE());
    recs = test::readTable(path);
    for (const Record &r : recs)
        EXPECT_TRUE(r["YMADI"].toString().trimmed().isEmpty());
    p.reset();

    // Into a table without records one blank record is created.
    const QString empty = env.path("BOS.VKD");
    ASSERT_TRUE(DATAFILECREATE(nullptr, empty));
    ASSERT_TRUE(DATAFOPEN(nullptr, empty));
    openProblem().markUnstored(ProblemPart::Nutrients);
    ASSERT_TRUE(PROBDBFUPDATE());
    // The empty nutrient part still needs a record to be written into, so the save creates exactly
    // one.
    EXPECT_EQ(openProblem().OPROBDBF->lastRec(), 1u);
}

TEST(ProblemSaver, ParametersCostAndCommas)
{
    test::ProblemEnvironment env;
    const QString path = env.path("PARM.VKD");
    test::writeProblemFile(path, {{{"YMADI", "A"}, {"YMBMAT", kPrmMarker}}, {{"YMBMAT", "K,1000.00,TL,Kg,"}}});
    ASSERT_TRUE(load(path));
    OpenProblem &p = openProblem();
    p.markStored();
    // Completes the parameter list to its full eight cells.
    QVPARMARRANGE();
    // Every save completes the list so: completing it changes nothing a save stores.
    EXPECT_FALSE(p.LPRMDEG());
    ASSERT_EQ(p.APARMLIST().size(), 8);
    // The three text cells at indexes 4 to 6 are 40 blanks wide, and the cost cell at index 7 is
    // 11 blanks wide.
    EXPECT_EQ(p.APARMLIST()[4], QString(40, u' '));
    EXPECT_EQ(p.APARMLIST()[7], B11);

    {
        ProblemChange change(p);
        // A comma in a parameter would split its cell, so it is stored as a space, as the check
        // after reloading shows.
        change.lists().APARMLIST[PARM_COMPANY] = QStringLiteral("Yem, Sanayi A.Ş.").leftJustified(40);
    }
    {
        ProblemChange change(p);
        // 123.4567 is saved as the cost rounded to three decimals, right-justified to 11
        // characters: "    123.457".
        change.lists().NMALIYET = 123.4567;
    }
    ASSERT_TRUE(PROBDBFUPDATE());
    p.reset();
    ASSERT_TRUE(load(path));
    ASSERT_EQ(openProblem().APARMLIST().size(), 8);
    EXPECT_EQ(openProblem().APARMLIST()[PARM_COMPANY], QStringLiteral("Yem  Sanayi A.Ş.").leftJustified(40));
    EXPECT_EQ(openProblem().APARMLIST()[PARM_SAVEDCOST], QStringLiteral("    123.457"));
    EXPECT_DOUBLE_EQ(openProblem().NKAYITLIMALIYET(), 123.457);

    // Without a solve the stored cost stays.
    openProblem().markUnstored(ProblemPart::Parameters);
    ASSERT_TRUE(PROBDBFUPDATE());
    openProblem().reset();
    ASSERT_TRUE(load(path));
    EXPECT_EQ(openProblem().APARMLIST()[PARM_SAVEDCOST], QStringLiteral("    123.457"));

    // An empty list gets the defaults with the currency TL.
    {
        ProblemChange change(openProblem());
        change.lists().APARMLIST.clear();
    }
    QVPARMARRANGE();
    // An empty list is rebuilt with the default first four cells and TL as the currency.
    EXPECT_EQ(openProblem().APARMLIST().mid(0, 4), (QStringList{"K", "1000.00", "TL", "Kg"}));
}

// The saved cost is read as every stored number is: wholly one number or none.
TEST(ProblemLoader, ASavedCostThatIsNoNumberIsNone)
{
    test::ProblemEnvironment env;
    int n = 0;
    // "12.3.4" and "12.5 TL" are not whole numbers, so each gives a cost of zero, while "12.345"
    // gives 12.345.
    for (const auto &[stored, cost] : {std::pair{"    12.3.4", 0.0}, std::pair{"  12.5 TL", 0.0},
                                       std::pair{"     12.345", 12.345}}) {
        const QString path = env.path(QStringLiteral("MALIYET%1.VKD").arg(++n));
        test::writeProblemFile(path, {{{"YMADI", "A"}, {"YMBMAT", kPrmMarker}},
                                      {{"YMBMAT", QStringLiteral("K,1000.00,TL,Kg,F,A,H,%1,").arg(QLatin1String(stored))}}});
        ASSERT_TRUE(load(path));
        // The cost cell's text is kept exactly as stored, even when it does not parse.
        EXPECT_EQ(openProblem().APARMLIST().value(PARM_SAVEDCOST), QLatin1String(stored));
        EXPECT_DOUBLE_EQ(openProblem().NKAYITLIMALIYET(), cost) << stored;
    }
}

TEST(ProblemSaver, SaveBeforeAnySolveKeepsTheSavedSolution)
{
    test::ProblemEnvironment env;
    const QString path = env.path("KAYITLI.VKD");
    test::writeProblemFile(path, {{{"YMADI", "A"}, {"YMKCOZUM", num("60.000")}, {"BMADI", "HP"},
                                   {"BMKCOZUM", num("18.0000")}, {"YMBMAT", num("18") + ","}}});
    ASSERT_TRUE(load(path));
    OpenProblem &p = openProblem();
    // No solve has run, so saving everything must write back the saved solution levels read from
    // the file.
    p.markUnstored();
    ASSERT_TRUE(PROBDBFUPDATE());
    p.reset();
    ASSERT_TRUE(load(path));
    EXPECT_EQ(openProblem().AYMLIST()[0][YMKCOZUM].trimmed(), QStringLiteral("60.000"));
    EXPECT_EQ(openProblem().ABMLIST()[0][BMKCOZUM].trimmed(), QStringLiteral("18.0000"));

    // After a solve the current solution becomes the saved one.
    {
        ProblemChange change(openProblem());
        // With NCOZUMSAYISI at 1, the next save writes the current levels, such as YMACOZUM, into
        // the saved-level cells.
        change.lists().NCOZUMSAYISI = 1;
    }
    {
        ProblemChange change(openProblem());
        change.lists().AYMLIST[0][YMACOZUM] = num("100.000");
    }
    openProblem().markUnstored(ProblemPart::Ingredients);
    ASSERT_TRUE(PROBDBFUPDATE());
    openProblem().reset();
    ASSERT_TRUE(load(path));
    EXPECT_EQ(openProblem().AYMLIST()[0][YMKCOZUM].trimmed(), QStringLiteral("100.000"));
}

TEST(ProblemSaver, TooManyIngredientsAreRefusedAndNothingIsWritten)
{
    test::ProblemEnvironment env;
    const QString path = env.path("BUYUK.VKD");
    ASSERT_TRUE(DATAFILECREATE(nullptr, path));
    ASSERT_TRUE(DATAFOPEN(nullptr, path));
    OpenProblem &p = openProblem();
    // Rebuilds the ingredient list with n ingredients and a single matrix row of n cells, then
    // marks every part for saving.
    const auto fill = [&](int n) {
        {
            ProblemChange change(p);
            ProblemLists &l = change.lists();
            l.AYMLIST.clear();
            l.AYMADLARI.clear();
            l.AYMSTOK.clear();
            l.AAMAT = {Row()};
            for (int i = 1; i <= n; ++i) {
                l.AYMADLARI << QStringLiteral("YM%1").arg(i);
                l.AYMLIST << Row{p.AYMADLARI().last().leftJustified(25), B11, B11, B11, B11, B11, B11, B11, B11, B11, B11};
                l.AYMSTOK << true;
                l.AAMAT[0] << num("1.2345");
            }
        }
        p.markUnstored();
    };
    // 86 cells of 11 characters plus a comma need 1032 characters, more than the 1020-wide YMBMAT
    // field.
    fill(86);
    const QByteArray before = test::fileBytes(path);
    QString why;
    EXPECT_FALSE(PROBDBFUPDATE(&why));
    // The refusal reason names the limit of 85 ingredients.
    EXPECT_TRUE(why.contains(QStringLiteral("85")));
    // The refusal comes before any write, so the file's bytes are unchanged.
    EXPECT_EQ(test::fileBytes(path), before);
    // The flags stay set, so the unsaved changes are not lost.
    EXPECT_TRUE(p.LYMDEG() && p.LAMATDEG());

    // 85 cells fill the matrix field exactly and come back whole.
    fill(85);
    ASSERT_TRUE(PROBDBFUPDATE());
    p.reset();
    ASSERT_TRUE(load(path));
    ASSERT_EQ(openProblem().AAMAT().size(), 1);
    EXPECT_EQ(openProblem().AAMAT()[0].size(), 85);
}

namespace {

// A problem table whose appends are refused after a number of good ones.
class RefusingTable : public DBSERVERR
{
public:
    RefusingTable(const QString &path, int goodAppends) : DBSERVERR(path, true, false), m_left(goodAppends) {}

protected:
    // Passes appends through until m_left reaches zero. After that it refuses them without calling
    // the base class.
    bool baseAppend(bool releaseLocks) override
    {
        if (m_left <= 0)
            return false;
        --m_left;
        return DBSERVERR::baseAppend(releaseLocks);
    }

private:
    // How many more appends will succeed. It counts down to zero and never goes below.
    int m_left;
};

} // namespace

TEST(ProblemSaver, ARefusedAppendFailsTheSaveAndKeepsTheFlags)
{
    test::ProblemEnvironment env;
    test::ManualClock clock;
    test::ScriptedMessages messages;
    const QString path = env.path("RED.VKD");
    ASSERT_TRUE(DATAFILECREATE(nullptr, path));
    OpenProblem &p = openProblem();
    // The new table has no records and only one append is allowed, so saving two ingredients has
    // its second append refused.
    p.OPROBDBF = std::make_unique<RefusingTable>(path, 1);
    {
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        for (const char *n : {"A", "B"}) {
            l.AYMADLARI << QString::fromLatin1(n);
            l.AYMLIST << Row{QString::fromLatin1(n).leftJustified(25), B11, B11, B11, B11, B11, B11, B11, B11, B11, B11};
            l.AYMSTOK << true;
        }
    }
    p.markUnstored(ProblemPart::Ingredients);
    // The box shown for the refused append is answered with Cancel.
    messages.answer(MessageAnswer::Cancel);
    QString why;
    EXPECT_FALSE(PROBDBFUPDATE(&why));
    EXPECT_FALSE(why.isEmpty());
    // The ingredient part stays flagged, so a later save can try again.
    EXPECT_TRUE(p.LYMDEG());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].style, 21u);
}
