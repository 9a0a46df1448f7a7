// A reference matrix kept in Visual FoxPro: prices and contents in its binary number fields (integer
// I, double B, currency Y) come into a problem as the same numbers written as texts do, plain digits
// however large or small, and the problem solves the same. Tables are written byte by byte by the
// test (foxpro_dbf.h), one pair as a fixture (fixtures/README.md).
#include "foxpro_dbf.h"
#include "glpk_oracle.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_loader.h"
#include "problem/reference_tables.h"
#include "refdb/matrix_rebuild.h"
#include "refdb/rm_rules.h"
#include "refdb_fixture.h"
#include "scripted_matcher.h"
#include "scripted_messages.h"
#include "solver_fixture.h"
#include "spreadsheet_dbf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace vexo;

namespace {

QString num(const QString &text) { return text.rightJustified(11, u' '); }

// What a load took and said, and the solve of what it took.
struct Loaded
{
    QStringList prices;
    RowList contents;
    QStringList said;
    SolveOutcome outcome = SolveOutcome::Infeasible;
    double cost = 0.0;
    std::vector<double> shares;
    test::OracleResult oracle;
};

class BinaryNumberColumns : public test::ReferenceFolderTest
{
protected:
    void TearDown() override
    {
        test::ReferenceFolderTest::TearDown();
        appGlobals().LRMDENOKU = false;
    }
    // Opens a copy of the problem file with the reference option on, as the main window does, and
    // solves what it took.
    Loaded loadAndSolve(const QString &problemFile)
    {
        const QString copy = path(QStringLiteral("COPY.VKD"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(problemFile, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        m_messages.clear();
        openProblem().reset();
        appGlobals().LRMDENOKU = true;
        Loaded out;
        const bool loaded = DATAFOPEN(nullptr, copy) && AKTPRODIZOLUSTUR(nullptr);
        EXPECT_TRUE(loaded);
        if (!loaded)
            return out;
        const OpenProblem &p = openProblem();
        for (const Row &row : p.AYMLIST())
            out.prices.append(row.value(YMPRICE));
        out.contents = p.AAMAT();
        for (const MessageRequest &r : m_messages.shown())
            out.said.append(r.text);
        // GLPK in rational arithmetic: its floating-point simplex ends off the optimum at these scales.
        out.oracle = test::glpkOracle(true);
        KY_OPTIMIZER solved;
        solveShown(solved, SolveRequest{openProblem()});
        out.outcome = solved.outcome();
        out.cost = solved.costSum();
        out.shares = solved.shares();
        openProblem().reset();
        return out;
    }

    test::ScriptedMessages m_messages;
    test::ScriptedMatcher m_matcher;
};

// Loads taken from the binary table and from the same numbers as texts agree in every price,
// content and word, and solve to the same formula, which GLPK finds too (at the same cost only, where
// the problem has more than one cheapest formula: `oneOptimum` false).
void expectSameLoads(const Loaded &binary, const Loaded &text, bool oneOptimum = true)
{
    EXPECT_EQ(binary.prices, text.prices);
    EXPECT_EQ(binary.contents, text.contents);
    EXPECT_EQ(binary.said, text.said);
    ASSERT_EQ(binary.outcome, SolveOutcome::Optimum);
    ASSERT_EQ(text.outcome, SolveOutcome::Optimum);
    EXPECT_EQ(binary.cost, text.cost);
    EXPECT_EQ(binary.shares, text.shares);
    ASSERT_TRUE(binary.oracle.optimum);
    EXPECT_NEAR(binary.cost, binary.oracle.cost, 1e-9 * (1 + binary.oracle.cost));
    if (!oneOptimum)
        return;
    ASSERT_EQ(binary.shares.size(), binary.oracle.x.size());
    for (std::size_t c = 0; c < binary.shares.size(); ++c)
        EXPECT_NEAR(binary.shares[c], binary.oracle.x[c], 1e-9) << c;
}

// The same columns as texts; NB wide enough for the largest double's 309 digits (a character field
// wider than 255 keeps its width's high byte where a number keeps its decimals).
const QList<test::SheetField> kTextMatrix = {{"KOD", 'N', 5, 0},   {"YM_ADI", 'C', 25, 0}, {"FIATI", 'C', 25, 0},
                                             {"GRUBU", 'C', 11, 0}, {"NI", 'C', 25, 0},    {"NB", 'C', 320, 1},
                                             {"NY", 'C', 25, 0}};

} // namespace

// The pair a user kept in Visual FoxPro: prices of 2000000 and 300000 in currency, contents of
// 0.0004 and 0.0001 in a double. Each came in as no number ("2e+06", "4e-04"), the prices stayed the
// problem's 1 and the solve found no formula; now it is YM01 1/3, YM02 2/3 at 18, as from texts.
TEST_F(BinaryNumberColumns, AVisualFoxProPairComesInAsItsNumbers)
{
    test::copyReferenceFixture(QStringLiteral("reference_visual_foxpro_currency_double"), m_root.path());
    const QString problem = path(QStringLiteral("P.VKD"));
    const Loaded binary = loadAndSolve(problem);
    EXPECT_EQ(binary.prices, (QStringList{num("30.000"), num("12.000"), num("2000000.000"), num("300000.000")}));
    ASSERT_EQ(binary.contents.size(), 2);
    EXPECT_EQ(binary.contents[1], (Row{num("0.0004"), num("0.0001"), num("0.0000"), num("0.0000")}));
    EXPECT_TRUE(binary.said.isEmpty()) << binary.said.join(u'\n').toStdString();
    ASSERT_EQ(binary.outcome, SolveOutcome::Optimum);
    EXPECT_NEAR(binary.cost, 18.0, 1e-12);
    ASSERT_EQ(binary.shares.size(), 4U);
    EXPECT_NEAR(binary.shares[0], 1.0 / 3, 1e-12);
    EXPECT_NEAR(binary.shares[1], 2.0 / 3, 1e-12);

    ASSERT_TRUE(test::writeSpreadsheetDbf(path(kReferenceMatrixFile),
                                          {{"KOD", 'N', 5, 0}, {"YM_ADI", 'C', 25, 0}, {"FIATI", 'C', 11, 0},
                                           {"GRUBU", 'C', 11, 0}, {"HP", 'C', 11, 0}},
                                          {{"1", "YM01", "30", "GRUP1", "0.0004"},
                                           {"2", "YM02", "12", "GRUP1", "0.0001"},
                                           {"3", "YM03", "2000000", "GRUP1", "0"},
                                           {"4", "YM04", "300000", "GRUP1", "0"}}));
    expectSameLoads(binary, loadAndSolve(problem));
}

// Every binary number type, with 1e5, 1e6, 1.2e7, 1e-4, 5e-4, 0.00002 (as far as the type holds
// them), a negative number and the largest the field holds, read into a problem as their texts are:
// a number too wide for a cell, or a negative price, is named with the same text either way.
TEST_F(BinaryNumberColumns, EveryBinaryTypeComesInAsTheSameNumbersAsText)
{
    using L = std::numeric_limits<double>;
    const QString dblMax = QStringLiteral("17976931348623157") + QString(292, u'0');
    const struct
    {
        QByteArray price;
        QString priceText;
        qint32 i;
        double b;
        QString bText;
        qint64 y;
        QString yText;
    } rows[] = {
        // The prices stand four rows further on than the same numbers among the contents, so that
        // no ingredient's price is its own content and the problem has one cheapest formula.
        {test::foxCurrency(5), "0.0005", 100000, 1e5, "100000", 1000000000, "100000"},
        {test::foxCurrency(30000), "3", 1000000, 1e6, "1000000", 10000000000, "1000000"},
        {test::foxCurrency(-25000), "-2.5", 12000000, 1.2e7, "12000000", 120000000000, "12000000"},
        {test::foxCurrency(std::numeric_limits<qint64>::max()), "922337203685477.5807", 1, 1e-4, "0.0001", 1, "0.0001"},
        {test::foxCurrency(1000000000), "100000", 5, 5e-4, "0.0005", 5, "0.0005"},
        {test::foxCurrency(10000000000), "1000000", 2, 0.00002, "0.00002", 2, "0.0002"},
        {test::foxCurrency(120000000000), "12000000", -7, -2.5, "-2.5", -25000, "-2.5"},
        {test::foxCurrency(1), "0.0001", std::numeric_limits<qint32>::max(), L::max(), dblMax,
         std::numeric_limits<qint64>::max(), "922337203685477.5807"},
    };
    const QList<test::SheetField> binaryFields = {{"KOD", 'N', 5, 0}, {"YM_ADI", 'C', 25, 0}, {"FIATI", 'Y', 8, 4},
                                                  {"GRUBU", 'C', 11, 0}, {"NI", 'I', 4, 0},     {"NB", 'B', 8, 0},
                                                  {"NY", 'Y', 8, 4}};
    QList<QList<QByteArray>> binary;
    QList<QStringList> texts;
    test::FeedProblem stored;
    stored.nutrients = {{"AĞIRLIK", 1.0, {}, {}, "Kg/Kg"}, {"NI", {}, 1000.0, {}}, {"NB", {}, 1.0, {}},
                        {"NY", {}, 0.0003, {}}};
    for (const auto &r : rows) {
        const int k = int(binary.size()) + 1;
        const QString name = QStringLiteral("YM%1").arg(k);
        binary.append({test::foxText(binaryFields[0], QString::number(k)), test::foxText(binaryFields[1], name), r.price,
                       test::foxText(binaryFields[3], "GRUP1"), test::foxInteger(r.i), test::foxDouble(r.b),
                       test::foxCurrency(r.y)});
        texts.append({QString::number(k), name, r.priceText, "GRUP1", QString::number(r.i), r.bText, r.yText});
        stored.ingredients.append({name, 1.0, {}, {}, {}}); // the problem's own price: 1
    }
    // AĞIRLIK 1 in every ingredient; the reference gives the rest.
    stored.content = {std::vector<double>(binary.size(), 1.0), std::vector<double>(binary.size(), 0.0),
                      std::vector<double>(binary.size(), 0.0), std::vector<double>(binary.size(), 0.0)};
    ASSERT_TRUE(test::writeSheetDefinitions(path(kNutrientDefinitionFile), {"NI", "NB", "NY"}, {3, 30, 15, 11, 3}));
    const QString problem = path(QStringLiteral("TYPES.VKD"));
    stored.saveTo(problem);

    ASSERT_TRUE(test::writeFoxProDbf(path(kReferenceMatrixFile), binaryFields, binary));
    const Loaded fromBinary = loadAndSolve(problem);
    EXPECT_EQ(fromBinary.prices,
              (QStringList{num("0.0005"), num("3.000"), num("1.000"), num("1.000"), num("100000.000"),
                           num("1000000.000"), num("12000000.00"), num("0.0001")}))
        << "a negative price, and one too wide for its cell, leave the problem's own";
    ASSERT_EQ(fromBinary.contents.size(), 4);
    EXPECT_EQ(fromBinary.contents[1][7], num("2147483647"));
    EXPECT_EQ(fromBinary.contents[2][2], num("12000000.00"));
    EXPECT_EQ(fromBinary.contents[2][5], num("0.00002"));
    EXPECT_EQ(fromBinary.contents[2][6], num("-2.5000"));
    EXPECT_EQ(fromBinary.contents[3][6], num("-2.5000"));
    EXPECT_EQ(fromBinary.contents[3][3], num("0.0001"));
    ASSERT_EQ(fromBinary.said.size(), 1);
    const QString said = fromBinary.said[0];
    EXPECT_TRUE(said.contains(QStringLiteral("YM4 - FIATI: \"922337203685477.5807\""))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("YM8 - NY: \"922337203685477.5807\""))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("YM8 - NB: \"") + dblMax + u'"')) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("YM3 - FIATI: \"-2.5\""))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("e+")) || said.contains(QStringLiteral("e-0"))) << said.toStdString();

    ASSERT_TRUE(test::writeSpreadsheetDbf(path(kReferenceMatrixFile), kTextMatrix, texts));
    expectSameLoads(fromBinary, loadAndSolve(problem));
}

// A price Visual FoxPro holds as NULL is no price, as a blank price is: the problem keeps its own.
// fixtures/reference_visual_foxpro_null_price: YM01 price 1 HP 10, YM02 price 100 HP 30, YM03 HP 40
// with its price NULL in a nullable currency (its bytes those of 0) and 1 in the problem; HP at least
// 20 %. The solve ends at YM01 2/3, YM03 1/3 at a cost of 1 (every mix of the two with enough HP
// costs 1); YM03 came in at 0.000 and the solve took all of it at a cost of 0. A NULL of a nullable double or integer price comes in the same, whatever
// its bytes hold, and every load is the load of the same table with YM03's price blank.
TEST_F(BinaryNumberColumns, APriceHeldAsNullIsNoPrice)
{
    test::copyReferenceFixture(QStringLiteral("reference_visual_foxpro_null_price"), m_root.path());
    const QString problem = path(QStringLiteral("P.VKD"));
    const Loaded fixture = loadAndSolve(problem);
    ASSERT_EQ(fixture.prices.size(), 3);
    EXPECT_EQ(fixture.prices[0], num("1.000"));
    EXPECT_EQ(fixture.prices[1], num("100.000"));
    EXPECT_EQ(fixture.prices[2].trimmed().toDouble(), 1.0) << "the problem's own price";
    ASSERT_EQ(fixture.outcome, SolveOutcome::Optimum);
    EXPECT_NEAR(fixture.cost, 1.0, 1e-12);
    ASSERT_EQ(fixture.shares.size(), 3U);
    EXPECT_NEAR(fixture.shares[0], 2.0 / 3, 1e-12);
    EXPECT_NEAR(fixture.shares[1], 0.0, 1e-12);
    EXPECT_NEAR(fixture.shares[2], 1.0 / 3, 1e-12);

    const QList<test::SheetField> text = {{"KOD", 'N', 5, 0}, {"YM_ADI", 'C', 25, 0}, {"FIATI", 'C', 11, 0},
                                          {"GRUBU", 'C', 11, 0}, {"HP", 'C', 11, 0}};
    ASSERT_TRUE(test::writeSpreadsheetDbf(path(kReferenceMatrixFile), text,
                                          {{"1", "YM01", "1", "GRUP1", num("10")},
                                           {"2", "YM02", "100", "GRUP1", num("30")},
                                           {"3", "YM03", "", "GRUP1", num("40")}}));
    const Loaded blank = loadAndSolve(problem);
    expectSameLoads(fixture, blank, false);

    const struct
    {
        test::SheetField price;
        QList<QByteArray> prices; // YM01, YM02, and the bytes YM03's NULL holds
    } types[] = {
        {{"FIATI", 'Y', 8, 4}, {test::foxCurrency(10000), test::foxCurrency(1000000), test::foxCurrency(50000)}},
        {{"FIATI", 'B', 8, 2}, {test::foxDouble(1), test::foxDouble(100), test::foxDouble(0)}},
        {{"FIATI", 'I', 4, 0}, {test::foxInteger(1), test::foxInteger(100), test::foxInteger(7)}},
    };
    for (const auto &t : types) {
        SCOPED_TRACE(t.price.type);
        const QList<test::SheetField> fields = {text[0], text[1], t.price, text[3], text[4], {"_NullFlags", '0', 1, 0}};
        const QStringList hp = {"10", "30", "40"};
        QList<QList<QByteArray>> rows;
        for (int k = 0; k < 3; ++k) {
            rows.append({test::foxText(text[0], QString::number(k + 1)),
                         test::foxText(text[1], QStringLiteral("YM0%1").arg(k + 1)), t.prices[k],
                         test::foxText(text[3], "GRUP1"), test::foxText(text[4], num(hp[k])),
                         QByteArray(1, k == 2 ? '\x01' : '\0')}); // YM03's price NULL
        }
        ASSERT_TRUE(test::writeFoxProDbf(path(kReferenceMatrixFile), fields, rows, {0, 0, 2, 0, 0, 5}));
        expectSameLoads(loadAndSolve(problem), blank, false);
    }
}

// The same pair through the reference-matrix editor: its cells, its form and the rebuild hold the
// exact numbers ("2000000.000", "0.0004"), never "2e+06" or "4e-04"; the column arithmetic works on
// them as the numbers they are, and the save stores the exact values the file is read back with.
TEST_F(BinaryNumberColumns, TheMatrixEditorWorksOnAVisualFoxProPairsExactNumbers)
{
    test::copyReferenceFixture(QStringLiteral("reference_visual_foxpro_currency_double"), m_root.path());
    const QString matrix = path(kReferenceMatrixFile);
    std::optional<RmTableData> table = readReferenceMatrix();
    std::optional<RmDescriptions> descriptions = GETBMDATA();
    ASSERT_TRUE(table && descriptions);
    ownMatrixNumbers(*table, *descriptions, nullptr);
    ReferenceMatrixRows rows(nullptr, std::move(*table), std::move(*descriptions));
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.shown().value(0).text.toStdString();
    const int price = rows.server()->FIELDPOS(QStringLiteral("FIATI"));
    const int hp = rows.server()->FIELDPOS(QStringLiteral("HP"));
    EXPECT_EQ(rows.columnTexts(price), (QStringList{num("30.000"), num("12.000"), num("2000000.000"), num("300000.000")}));
    EXPECT_EQ(rows.columnTexts(hp), (QStringList{num("0.0004"), num("0.0001"), num("0.0000"), num("0.0000")}));
    rows.server()->GOTO(3);
    EXPECT_EQ(rows.formInput().record.value(price - 1), num("2000000.000"));

    // Times 1 changes no number, times 2 doubles each; the save stores them exactly.
    const auto times = [](const char *factor) {
        return [factor] { return std::optional<ColumnMathRequest>(ColumnMathRequest{"*", "N", factor}); };
    };
    m_messages.answer(MessageAnswer::Yes);
    ASSERT_TRUE(rows.COLMATHBM(hp, times("1")));
    m_messages.answer(MessageAnswer::Yes);
    ASSERT_TRUE(rows.COLMATHBM(price, times("1")));
    ASSERT_TRUE(rows.KAYDET()) << m_messages.shown().last().text.toStdString();
    EXPECT_EQ(test::readByPeer(matrix, {"FIATI", "HP"}, true),
              (QStringList{"30|0.0004", "12|0.0001", "2000000|0.0", "300000|0.0"}));
    m_messages.answer(MessageAnswer::Yes);
    ASSERT_TRUE(rows.COLMATHBM(price, times("2")));
    ASSERT_TRUE(rows.KAYDET()) << m_messages.shown().last().text.toStdString();
    EXPECT_EQ(test::readByPeer(matrix, {"FIATI", "HP"}, true),
              (QStringList{"60|0.0004", "24|0.0001", "4000000|0.0", "600000|0.0"}));
    EXPECT_EQ(m_messages.shown().size(), 3) << "the three questions alone";

    // The rebuild carries the numbers into its text columns as they are.
    ASSERT_TRUE(rebuildReferenceMatrixFromDefinitions(nullptr));
    EXPECT_EQ(test::readByPeer(matrix, {"FIATI", "HP"}), (QStringList{"60|0.0004", "24|0.0001", "4000000|0", "600000|0"}));
}
