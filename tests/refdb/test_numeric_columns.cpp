// Reference tables whose price and contents are numeric fields (N, F), as GDAL's ogr2ogr writes them
// from a spreadsheet or a CSV with detected types: numbers right-aligned with fifteen decimals, an
// empty cell as NULL ('*' over the whole width) or blanks. Written byte by byte by the test.
#include "refdb/matrix_rebuild.h"
#include "refdb/nutrient_rows.h"
#include "refdb/reference_additions.h"
#include "refdb/rm_form_rules.h"
#include "refdb/rm_rules.h"

#include "file_bytes.h"
#include "glpk_oracle.h"
#include "platform/dbf_table.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_loader.h"
#include "problem/reference_tables.h"
#include "refdb_fixture.h"
#include "scripted_matcher.h"
#include "scripted_messages.h"
#include "solver_fixture.h"
#include "spreadsheet_dbf.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

QString num(const QString &text) { return text.rightJustified(11, u' '); }
const QString B11(11, u' ');
const QString kNull24(24, u'*');

// A number as GDAL writes a real column: fifteen decimals.
QString real(double v) { return QString::asprintf("%.15f", v); }

// KOD, YM_ADI, FIATI, GRUBU and the nutrient columns as ogr2ogr lays them out.
QList<test::SheetField> gdalMatrixFields(const QList<QByteArray> &nutrients, char numberType = 'N')
{
    QList<test::SheetField> fields = {{"KOD", 'N', 10, 0}, {"YM_ADI", 'C', 80, 0}, {"FIATI", numberType, 24, 15},
                                      {"GRUBU", 'C', 80, 0}};
    for (const QByteArray &n : nutrients)
        fields.append({n, numberType, 24, 15});
    return fields;
}

const QString kNoNumbers = QStringLiteral("MATNRC6.DBF tablosunda sayı olmayan değerler var; bunlar değersiz (boş) alındı:\n");
const QString kNegative =
    QStringLiteral("MATNRC6.DBF tablosunda negatif fiyatlar var; fiyat negatif olamaz, bunlar alınmadı:\n");
const QString kNoPrice = QStringLiteral("Fiyatı olmayan yem maddeleri (fiyat verilene kadar çözüme katılmazlar):\n");

class NumericColumns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        appGlobals().CVERIKOK = m_root.path();
        openProblem().reset();
        referenceTables().ABMDESC.clear(); // every nutrient has four decimals
        writeDefinitions({"KM", "VITA"});
        // MISIR's vitamin is 100000 units, ARPA's price is NULL, YULAF's price and vitamin are blank.
        writeMatrix({{"1", "MISIR", real(0.31), "TAHIL", real(88), real(100000)},
                     {"2", "ARPA", kNull24, "TAHIL", real(89), real(0.0001)},
                     {"3", "YULAF", "", "TAHIL", real(89), ""}});
    }
    void TearDown() override
    {
        openProblem().reset();
        appGlobals().LRMDENOKU = false;
    }
    QString path(const QString &name) const { return QDir(m_root.path()).filePath(name); }
    void writeMatrix(const QList<QStringList> &rows, char numberType = 'N')
    {
        ASSERT_TRUE(test::writeSpreadsheetDbf(path(kReferenceMatrixFile), gdalMatrixFields({"KM", "VITA"}, numberType),
                                              rows));
    }
    void writeDefinitions(const QStringList &abbreviations)
    {
        // As ogr2ogr writes an integer column and a text column.
        ASSERT_TRUE(test::writeSheetDefinitions(path(kNutrientDefinitionFile), abbreviations, {10, 80, 80, 80, 10}));
    }
    // MISIR and ARPA (at its own 0.250) with AĞIRLIK 1, KM at least 80, VITA at least 25000.
    test::FeedProblem storedProblem(std::optional<double> arpaPrice = 0.25) const
    {
        test::FeedProblem stored;
        stored.ingredients = {{"MISIR", 0.5, {}, {}, {}}, {"ARPA", arpaPrice, {}, {}, {}}};
        stored.nutrients = {{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"}, {"KM", {}, 80.0, {}, "%"}, {"VITA", {}, 25000.0, {}, "%"}};
        stored.content = {{1, 1}, {1, 1}, {1, 1}};
        return stored;
    }
    bool loadWithTheOptionOn(const QString &file)
    {
        openProblem().reset();
        appGlobals().LRMDENOKU = true;
        return DATAFOPEN(nullptr, file) && AKTPRODIZOLUSTUR(nullptr);
    }
    std::unique_ptr<DBSERVERR> openMatrix()
    {
        auto rm = std::make_unique<DBSERVERR>(path(kReferenceMatrixFile), false, false);
        EXPECT_FALSE(rm->status().has_value());
        return rm;
    }

    QTemporaryDir m_root;
    test::ScriptedMessages m_messages;
    test::ScriptedMatcher m_matcher;
};

} // namespace

// The whole road: a problem loaded with contents from the reference keeps ARPA's own price where the
// reference holds NULL, takes 100000 and 0.0001 as they are, and solves to GLPK's formula for them.
TEST_F(NumericColumns, ALoadKeepsTheOwnPriceOfANullAndTakesEveryNumberWhole)
{
    for (const char type : {'N', 'F'}) {
        SCOPED_TRACE(type);
        writeMatrix({{"1", "MISIR", real(0.31), "TAHIL", real(88), real(100000)},
                     {"2", "ARPA", kNull24, "TAHIL", real(89), real(0.0001)}},
                    type);
        const QString file = path(QStringLiteral("NUMERIC.VKD"));
        storedProblem().saveTo(file);

        test::FeedProblem table = storedProblem();
        table.ingredients[0].price = 0.31;
        table.content = {{1, 1}, {88, 89}, {100000, 0.0001}};
        table.install();
        const test::OracleResult want = test::glpkOracle();
        ASSERT_TRUE(want.optimum);

        ASSERT_TRUE(loadWithTheOptionOn(file));
        const OpenProblem &p = openProblem();
        EXPECT_EQ(p.AYMLIST()[0][YMPRICE], num("0.310"));
        EXPECT_EQ(p.AYMLIST()[1][YMPRICE], num("0.250")) << "a NULL price is no price, never 0";
        EXPECT_EQ(p.AAMAT()[2], (Row{num("100000.0000"), num("0.0001")}));
        KY_OPTIMIZER solved;
        solveShown(solved, SolveRequest{openProblem()});
        ASSERT_EQ(solved.outcome(), SolveOutcome::Optimum);
        EXPECT_NEAR(solved.costSum(), want.cost, 1e-9);
        ASSERT_EQ(solved.shares().size(), want.x.size());
        for (std::size_t c = 0; c < want.x.size(); ++c)
            EXPECT_NEAR(solved.shares()[c], want.x[c], 1e-9) << c;
        // VITA decides: a quarter of MISIR; ARPA free would have cost 0.0775.
        EXPECT_NEAR(solved.costSum(), 0.25 * 0.31 + 0.75 * 0.25, 1e-6);
        EXPECT_TRUE(m_messages.shown().isEmpty());
    }
}

// Without a price in the reference nor in the problem, the user is told at the load which
// ingredient has none; a cell that holds no number is named in the same box.
TEST_F(NumericColumns, ALoadNamesAnIngredientLeftWithoutAPrice)
{
    writeMatrix({{"1", "MISIR", real(0.31), "TAHIL", real(88), "1.0e5x"}, {"2", "ARPA", kNull24, "TAHIL", real(89), ""}});
    const QString file = path(QStringLiteral("NOPRICE.VKD"));
    storedProblem(std::nullopt).saveTo(file);
    ASSERT_TRUE(loadWithTheOptionOn(file));
    EXPECT_EQ(openProblem().AYMLIST()[1][YMPRICE], B11);
    EXPECT_EQ(openProblem().AAMAT()[2], (Row{B11, B11}));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text, kNoNumbers + "MISIR - VITA: \"1.0e5x\"\n\n" + kNoPrice + "ARPA");
}

// "Yem Maddesi Ekle" brings the numbers whole and no price where the reference has none, naming the
// ingredients without a price in one box.
TEST_F(NumericColumns, AnAdditionTakesNumbersWholeAndNamesTheIngredientsWithoutAPrice)
{
    OpenProblem &p = openProblem();
    test::addBlankNutrients({"AĞIRLIK", "VITA"});
    auto rm = openMatrix();
    IngredientAddition add(*rm, nullptr);
    ASSERT_TRUE(add.AMAT_YMEKLE_KY({1, 2, 3}));
    ASSERT_EQ(p.AYMLIST().size(), 3);
    EXPECT_EQ(p.AYMLIST()[0][YMPRICE], num("0.310"));
    EXPECT_EQ(p.AYMLIST()[1][YMPRICE], B11);
    EXPECT_EQ(p.AYMLIST()[2][YMPRICE], B11);
    EXPECT_EQ(p.AAMAT()[1], (Row{num("100000.0000"), num("0.0001"), B11}));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text, kNoPrice + "ARPA\nYULAF");
}

// A negative price another program wrote is named and reaches no problem, on either road.
TEST_F(NumericColumns, ANegativePriceIsNamedAndNotTaken)
{
    writeMatrix({{"1", "MISIR", real(0.31), "TAHIL", real(88), real(100000)},
                 {"2", "ARPA", real(-2), "TAHIL", real(89), real(0.0001)}});
    {
        auto rm = openMatrix();
        IngredientAddition add(*rm, nullptr);
        ASSERT_TRUE(add.AMAT_YMEKLE_KY({1, 2}));
        EXPECT_EQ(openProblem().AYMLIST()[1][YMPRICE], B11);
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(m_messages.shown()[0].text,
                  kNegative + "ARPA - FIATI: \"-2.000000000000000\"\n\n" + kNoPrice + "ARPA");
    }
    m_messages.clear();
    const QString file = path(QStringLiteral("NEGATIVE.VKD"));
    storedProblem().saveTo(file);
    ASSERT_TRUE(loadWithTheOptionOn(file));
    EXPECT_EQ(openProblem().AYMLIST()[1][YMPRICE], num("0.250"));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text, kNegative + "ARPA - FIATI: \"-2.000000000000000\"");
}

// A definitions table whose DECIM cells are NULL or blank (as GDAL writes an empty cell) states no
// decimals: those nutrients have the 4 decimals of a nutrient without a definition, on every road
// that reads them (contents taken into a problem, the matrix editor, its form view, the definition
// editor), never 0 decimals that would cut 11.5678 to 11.
TEST_F(NumericColumns, ABlankDecimalsCellStatesNoDecimals)
{
    ASSERT_TRUE(test::writeSpreadsheetDbf(path(kNutrientDefinitionFile),
                                          {{"NUM", 'N', 10, 0}, {"NAME", 'C', 80, 0}, {"ABRRE", 'C', 80, 0},
                                           {"UNIT", 'C', 80, 0}, {"DECIM", 'N', 10, 0}},
                                          {{"1", "Kuru madde", "KM", "%", QString(10, u'*')},
                                           {"2", "Vitamin", "VITA", "%", ""},
                                           {"3", "Kalsiyum", "CA", "%", "2"},
                                           {"4", "Fosfor", "P", "%", "0"}}));
    GETBMDESC();
    EXPECT_EQ(nutrientDecimals(QStringLiteral("KM")), 4);
    EXPECT_EQ(nutrientDecimals(QStringLiteral("VITA")), 4);
    EXPECT_EQ(nutrientDecimals(QStringLiteral("CA")), 2);
    EXPECT_EQ(nutrientDecimals(QStringLiteral("P")), 0);

    writeMatrix({{"1", "MISIR", real(0.31), "TAHIL", real(11.5678), real(0.0001)}});
    test::addBlankNutrients({"AĞIRLIK", "KM", "VITA"});
    auto rm = openMatrix();
    IngredientAddition add(*rm, nullptr);
    ASSERT_TRUE(add.AMAT_YMEKLE_KY({1}));
    EXPECT_EQ(openProblem().AAMAT()[1], Row{num("11.5678")});
    EXPECT_EQ(openProblem().AAMAT()[2], Row{num("0.0001")});

    const std::optional<RmDescriptions> editor = GETBMDATA();
    ASSERT_TRUE(editor.has_value());
    ASSERT_EQ(editor->size(), 4);
    EXPECT_EQ((QList<int>{editor->at(0).DECIM, editor->at(1).DECIM, editor->at(2).DECIM, editor->at(3).DECIM}),
              (QList<int>{4, 4, 2, 0}));
    const QList<FormDefinition> form = readFormDefinitions(nullptr);
    ASSERT_EQ(form.size(), 4);
    EXPECT_EQ((QList<int>{form[0].DECIM, form[1].DECIM, form[2].DECIM, form[3].DECIM}), (QList<int>{4, 4, 2, 0}));
    const std::shared_ptr<BARRAYSERVER> rows = NutrientDefinitionRows::loadDefinitions();
    ASSERT_TRUE(rows);
    QList<int> shown;
    for (int n = 1; n <= 4; ++n)
        shown << rows->valueAt(n, 5).toInt();
    EXPECT_EQ(shown, (QList<int>{4, 4, 2, 0}));
}

namespace {

// Name and the texts of FIATI, KM and VITA per record, read by python3-dbfread.
QStringList readByPeer(const QString &path)
{
    return test::readByPeer(path, {"YM_ADI", "FIATI", "KM", "VITA"});
}

} // namespace

// A rebuild (a definition added) writes each number as the number it is and each blank or NULL as
// blanks into the new text columns.
TEST_F(NumericColumns, ARebuildWritesTheNumbersWholeAndTheBlanksBlank)
{
    writeDefinitions({"KM", "VITA", "CA"});
    ASSERT_TRUE(rebuildReferenceMatrixFromDefinitions(nullptr))
        << (m_messages.shown().isEmpty() ? std::string() : m_messages.shown().last().text.toStdString());
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text, kRebuildDone);
    EXPECT_EQ(readByPeer(path(kReferenceMatrixFile)),
              (QStringList{"MISIR|0.31|88|100000", "ARPA||89|0.0001", "YULAF||89|"}));
    DbfTable rebuilt(path(kReferenceMatrixFile), true, true);
    ASSERT_FALSE(rebuilt.status().has_value());
    EXPECT_EQ(rebuilt.fieldGet(QStringLiteral("VITA")).toString(), QStringLiteral("     100000"));
}

// The matrix editor shows the numbers of numeric columns in the program's form and a NULL as an empty
// cell, and writes them back as the numbers they are.
TEST_F(NumericColumns, TheMatrixEditorKeepsNumbersAndBlanksOfNumericColumns)
{
    std::optional<RmTableData> table = readReferenceMatrix();
    const std::optional<RmDescriptions> descriptions = GETBMDATA();
    ASSERT_TRUE(table && descriptions);
    ownMatrixNumbers(*table, *descriptions, nullptr);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    ASSERT_EQ(table->rows.size(), 3);
    EXPECT_EQ(table->rows[0].value(2).toString(), num("0.310"));
    EXPECT_EQ(table->rows[0].mid(4), (ServerRow{num("88.0000"), num("100000.0000")}));
    EXPECT_EQ(table->rows[1].value(2).toString(), B11);

    ReferenceMatrixRows rows(nullptr, std::move(*table), *descriptions);
    EXPECT_EQ(rows.server()->FIELDGET(3).toString(), num("0.310"));
    rows.changed = true;
    ASSERT_TRUE(rows.KAYDET());
    EXPECT_EQ(readByPeer(path(kReferenceMatrixFile)),
              (QStringList{"MISIR|0.31|88.0|100000.0", "ARPA||89.0|0.0001", "YULAF||89.0|"}));
}

// One stored number reads the same whatever the column's width, and a save after one unrelated typed
// cell writes every other number back as it was: in the program's own text columns, as GDAL writes
// numbers (N 24,15), as a spreadsheet writes them (N 11,5, or text set to the left).
TEST_F(NumericColumns, ASaveOfOneTypedCellLeavesEveryOtherValueAsItWas)
{
    const struct
    {
        const char *name;
        char type;
        int width;
        int decimals;
        QStringList misir; // FIATI, KM, VITA as stored
    } layouts[] = {
        {"the program's own text columns", 'C', 11, 0, {num("0.21255"), num("8.51236"), num("11.00004")}},
        {"text set to the left", 'C', 11, 0, {"0.21255", "8.51236", "11.00004"}},
        {"GDAL's N 24,15", 'N', 24, 15, {real(0.21255), real(8.51236), real(11.00004)}},
        {"a spreadsheet's N 11,5", 'N', 11, 5, {"0.21255", "8.51236", "11.00004"}},
    };
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.name);
        QList<test::SheetField> fields = {{"KOD", 'N', 10, 0}, {"YM_ADI", 'C', 25, 0}, {"FIATI", l.type, l.width, l.decimals},
                                          {"GRUBU", 'C', 11, 0}};
        for (const QByteArray &n : {QByteArray("KM"), QByteArray("VITA")})
            fields.append({n, l.type, l.width, l.decimals});
        ASSERT_TRUE(test::writeSpreadsheetDbf(path(kReferenceMatrixFile), fields,
                                              {QStringList{"1", "MISIR", l.misir[0], "TAHIL", l.misir[1], l.misir[2]},
                                               QStringList{"2", "ARPA", "0.5", "TAHIL", "0.1", "2"}}));
        const QStringList before = readByPeer(path(kReferenceMatrixFile));
        std::optional<RmTableData> table = readReferenceMatrix();
        const std::optional<RmDescriptions> descriptions = GETBMDATA();
        ASSERT_TRUE(table && descriptions);
        ownMatrixNumbers(*table, *descriptions, nullptr);
        EXPECT_EQ(table->rows[0].value(2).toString(), num("0.21255"));
        EXPECT_EQ(table->rows[0].mid(4), (ServerRow{num("8.51236"), num("11.00004")}));

        ReferenceMatrixRows rows(nullptr, std::move(*table), *descriptions);
        rows.server()->GOTO(2);
        ASSERT_TRUE(rows.server()->FIELDPUT(4, QStringLiteral("KEPEK")));
        rows.changed = true;
        ASSERT_TRUE(rows.KAYDET());
        EXPECT_EQ(readByPeer(path(kReferenceMatrixFile)), before);
        DbfTable saved(path(kReferenceMatrixFile), true, true);
        ASSERT_TRUE(saved.goTo(2));
        EXPECT_EQ(saved.fieldGet(QStringLiteral("GRUBU")).toString().trimmed(), QStringLiteral("KEPEK"));
        EXPECT_TRUE(m_messages.shown().isEmpty());
    }
}

// A column another program made for whole numbers (ogr2ogr's integer columns, N 10,0) cannot hold
// 88.5: the save says which column and value, and the table stays as it was, instead of storing 89.
TEST_F(NumericColumns, TheMatrixEditorRoundsNoNumberIntoAColumnOfFewerDecimals)
{
    ASSERT_TRUE(test::writeSpreadsheetDbf(path(kReferenceMatrixFile),
                                          {{"KOD", 'N', 10, 0}, {"YM_ADI", 'C', 80, 0}, {"FIATI", 'N', 10, 0},
                                           {"GRUBU", 'C', 80, 0}, {"KM", 'N', 10, 0}, {"VITA", 'N', 10, 0}},
                                          {{"1", "MISIR", "12", "TAHIL", "88", "100000"}}));
    const QByteArray before = test::readBytes(path(kReferenceMatrixFile));
    std::optional<RmTableData> table = readReferenceMatrix();
    const std::optional<RmDescriptions> descriptions = GETBMDATA();
    ASSERT_TRUE(table && descriptions);
    ownMatrixNumbers(*table, *descriptions, nullptr);
    ReferenceMatrixRows rows(nullptr, std::move(*table), *descriptions);
    rows.server()->GOTOP();
    ASSERT_TRUE(rows.server()->FIELDPUT(5, num("88.5000")));
    rows.changed = true;
    EXPECT_FALSE(rows.KAYDET());
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.shown()[0].text.contains(QStringLiteral("KM (N 10,0): 88.5000")))
        << m_messages.shown()[0].text.toStdString();
    EXPECT_TRUE(m_messages.shown()[0].text.contains(QStringLiteral("\"MISIR\" yem maddesinin")))
        << m_messages.shown()[0].text.toStdString();
    EXPECT_EQ(test::readBytes(path(kReferenceMatrixFile)), before);

    // Whole numbers still go in.
    m_messages.clear();
    ASSERT_TRUE(rows.server()->FIELDPUT(5, num("90.0000")));
    EXPECT_TRUE(rows.KAYDET());
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_EQ(test::readByPeer(path(kReferenceMatrixFile), {"YM_ADI", "FIATI", "KM", "VITA"}),
              QStringList{"MISIR|12|90|100000"});
}

// Where GDAL is at hand, a table it writes from a CSV with detected types reads as the test's own.
TEST_F(NumericColumns, ATableOgr2ogrWritesLoadsTheSame)
{
    const QString ogr2ogr = QStandardPaths::findExecutable(QStringLiteral("ogr2ogr"));
    if (ogr2ogr.isEmpty())
        GTEST_SKIP() << "ogr2ogr is not installed";
    QFile csv(path(QStringLiteral("matrix.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("KOD,YM_ADI,FIATI,GRUBU,KM,VITA\n1,MISIR,0.31,TAHIL,88,100000\n2,ARPA,,TAHIL,89,0.0001\n");
    csv.close();
    QDir(m_root.path()).remove(kReferenceMatrixFile);
    QProcess p;
    p.start(ogr2ogr, {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), QStringLiteral("-oo"),
                      QStringLiteral("AUTODETECT_TYPE=YES"), QStringLiteral("-lco"), QStringLiteral("ENCODING=CP1254"),
                      path(QStringLiteral("MATNRC6.dbf")), csv.fileName()});
    ASSERT_TRUE(p.waitForFinished(60000));
    if (p.exitCode() != 0)
        GTEST_SKIP() << "ogr2ogr could not write the table: " << p.readAllStandardError().toStdString();
    if (!QFile::exists(path(kReferenceMatrixFile)))
        QFile::rename(path(QStringLiteral("MATNRC6.dbf")), path(kReferenceMatrixFile));

    const QString file = path(QStringLiteral("GDAL.VKD"));
    storedProblem().saveTo(file);
    ASSERT_TRUE(loadWithTheOptionOn(file));
    const OpenProblem &p2 = openProblem();
    EXPECT_EQ(p2.AYMLIST()[1][YMPRICE], num("0.250"));
    EXPECT_EQ(p2.AAMAT()[2], (Row{num("100000.0000"), num("0.0001")}));
}
