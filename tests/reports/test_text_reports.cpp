// The active-matrix report, the ingredient price list and the reference-matrix report: golden files
// byte for byte, one layout checker over every output, and the reference table's roads (a read that
// fails part way, the table closed afterwards, the report folder made when missing).
#include "platform/cp1254_codec.h"
#include "platform/dbf_filespec.h"
#include "platform/posix_io.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/reference_tables.h"
#include "reports/last_report.h"
#include "reports/report_file.h"
#include "reports/text_reports.h"
#include "read_faults.h"
#include "scripted_messages.h"
#include "source_tree.h"
#include "file_bytes.h"
#include "foxpro_dbf.h"
#include "child_process.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vexo;
using namespace vexo::test;

namespace {

// The layout every paged report and the price list keep: lines of exactly 100 characters ended by
// CR LF; a form feed is one byte in front of a line (or the last byte, closing the last strip) and the
// line after it is blank; a page number starts in column 76.
void expectReportLayout(const QByteArray &bytes, const std::string &name)
{
    const QString text = Cp1254Codec::decode(bytes);
    qsizetype at = 0;
    int line = 0;
    while (at < text.size()) {
        ++line;
        const bool formFeed = text.at(at) == u'\f';
        if (formFeed) {
            ++at;
            if (at == text.size())
                break; // the form feed that ends the last strip
        }
        const QString body = text.mid(at, kReportLineWidth);
        ASSERT_EQ(body.size(), kReportLineWidth) << name << " line " << line;
        ASSERT_EQ(text.mid(at + kReportLineWidth, 2), QStringLiteral("\r\n")) << name << " line " << line;
        EXPECT_FALSE(body.contains(u'\f') || body.contains(u'\r') || body.contains(u'\n')) << name << " line " << line;
        if (formFeed) {
            EXPECT_EQ(body.trimmed(), QString()) << name << " line " << line << ": a page opens with a blank line";
        }
        const qsizetype page = body.indexOf(QStringLiteral("Sayfa "));
        if (page >= 0) {
            EXPECT_EQ(page, 75) << name << " line " << line;
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^Sayfa [ 1-9][0-9]\\.[1-9][0-9]* *$")).match(body.mid(page)).hasMatch())
                << name << " line " << line;
        }
        at += kReportLineWidth + 2;
    }
}

void expectGolden(const QString &text, const QString &name)
{
    const QByteArray bytes = Cp1254Codec::encode(text);
    expectReportLayout(bytes, name.toStdString());
    const QString golden = sourceTree() + QStringLiteral("/tests/reports/golden/text_reports/") + name;
    if (qEnvironmentVariableIsSet("VEXO_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << golden.toStdString();
        out.write(bytes);
    }
    EXPECT_EQ(bytes, readBytes(golden)) << name.toStdString() << "\n" << bytes.toStdString();
}

// The nutrient rows and matrix of a problem: cell (r, i) holds r and i so a misplaced cell shows.
struct MatrixShape
{
    QStringList ingredients;
    QStringList nutrients;
    RowList matrix;
};

MatrixShape shape(int ingredientCount, int nutrientCount)
{
    MatrixShape s;
    for (int i = 1; i <= ingredientCount; ++i)
        s.ingredients << QStringLiteral("YM%1").arg(i).leftJustified(kYmNameWidth);
    for (int r = 1; r <= nutrientCount; ++r) {
        s.nutrients << QStringLiteral("B%1").arg(r).leftJustified(kBmNameWidth);
        Row row;
        for (int i = 1; i <= ingredientCount; ++i)
            row << QStringLiteral("%1.%2").arg(r).arg(i, 2, 10, QLatin1Char('0')).rightJustified(kCellWidth);
        s.matrix << row;
    }
    return s;
}

int count(const QByteArray &bytes, char c)
{
    return int(bytes.count(c));
}

// A reference matrix made through the table layer: KOD of the width given, the name, price and group,
// then `nutrients` nutrient columns N1, N2, ...; each record is {name, price, group}, and nutrient k of
// record r holds "r/k".
QString makeReferenceTable(const QString &folder, int kodWidth, int nutrients, const QList<QStringList> &records)
{
    const QString path = QDir(folder).filePath(kReferenceMatrixFile);
    DbfStructure fields = {
        {QStringLiteral("KOD"), u'N', kodWidth, 0},
        {QStringLiteral("YM_ADI"), u'C', 25, 0},
        {QStringLiteral("FIATI"), u'C', 11, 0},
        {QStringLiteral("GRUBU"), u'C', 11, 0},
    };
    for (int k = 1; k <= nutrients; ++k)
        fields.append({QStringLiteral("N%1").arg(k), u'C', 11, 0});
    EXPECT_TRUE(DbfFileSpec(path).create(fields));
    DBSERVERR table(path, false, false);
    EXPECT_FALSE(table.status());
    int r = 0;
    for (const QStringList &record : records) {
        ++r;
        EXPECT_TRUE(table.append());
        EXPECT_TRUE(table.fieldPut(QStringLiteral("KOD"), double(r * 7)));
        EXPECT_TRUE(table.fieldPut(QStringLiteral("YM_ADI"), record.value(0)));
        EXPECT_TRUE(table.fieldPut(QStringLiteral("FIATI"), record.value(1)));
        EXPECT_TRUE(table.fieldPut(QStringLiteral("GRUBU"), record.value(2)));
        for (int k = 1; k <= nutrients; ++k)
            EXPECT_TRUE(table.fieldPut(QStringLiteral("N%1").arg(k), QStringLiteral("%1/%2").arg(r).arg(k).rightJustified(kCellWidth)));
    }
    EXPECT_TRUE(table.commit());
    table.close();
    return path;
}

QList<QStringList> namedRecords(int n)
{
    QList<QStringList> out;
    for (int r = 1; r <= n; ++r)
        out << QStringList{QStringLiteral("YEM %1").arg(r), QStringLiteral("  %1.50").arg(r), QStringLiteral("G%1").arg(r % 3)};
    return out;
}

TableReport buildFrom(const QString &path, TableReport (*build)(ReferenceRecords &))
{
    DBSERVERR table(path, false, true);
    EXPECT_FALSE(table.status());
    TableReferenceRecords records(table);
    return build(records);
}

} // namespace

TEST(ActiveMatrixReport, GoldenStripsAndPages)
{
    MatrixShape turkish = shape(6, 3);
    turkish.ingredients[0] = QStringLiteral("  SOYA KÜSPESİ %44       "); // longer than a column: cut
    turkish.ingredients[2] = QStringLiteral("ŞEKER PANCARI POSASI");
    turkish.nutrients[1] = QStringLiteral("ÇİNKO (İz)     ");
    turkish.matrix[0][3] = QString(kCellWidth, u' ');          // no value: 11 blanks
    turkish.matrix[2][5] = QStringLiteral("   12.5    ");       // trimmed, then right-aligned
    const struct
    {
        const char *golden;
        MatrixShape shape;
        QString problem;
    } cases[] = {
        {"amat_6_ingredients.TXT", turkish, QStringLiteral("BUZAĞI")},
        {"amat_7_ingredients.TXT", shape(7, 3), QStringLiteral("SIGIR")},
        {"amat_53_nutrients.TXT", shape(2, 53), QStringLiteral("TAVUK")},
        // Two strips of two pages each; a problem name too long for its place is cut.
        {"amat_54_nutrients_2_strips.TXT", shape(8, 54), QString(90, u'Ğ')},
    };
    for (const auto &c : cases)
        expectGolden(DOAMATREPORT(c.shape.ingredients, c.shape.nutrients, c.shape.matrix, c.problem),
                     QString::fromLatin1(c.golden));
}

TEST(ActiveMatrixReport, FormFeedsSeparatePagesAndStrips)
{
    const struct
    {
        int ingredients, nutrients;
        int formFeeds; // one per further page of a strip, one after each strip
        int pageLines;
    } cases[] = {
        // Six ingredients a strip: 20 make four strips.
        {6, 53, 1, 1}, {6, 54, 2, 2}, {7, 53, 2, 2}, {8, 54, 4, 4}, {12, 53, 2, 2}, {13, 53, 3, 3},
        {20, 106, 8, 8}, {20, 107, 12, 12},
    };
    for (const auto &c : cases) {
        const MatrixShape s = shape(c.ingredients, c.nutrients);
        const QByteArray bytes = Cp1254Codec::encode(DOAMATREPORT(s.ingredients, s.nutrients, s.matrix, QStringLiteral("P")));
        expectReportLayout(bytes, std::to_string(c.ingredients) + "x" + std::to_string(c.nutrients));
        EXPECT_EQ(count(bytes, '\f'), c.formFeeds) << c.ingredients << "x" << c.nutrients;
        EXPECT_EQ(int(bytes.count("Sayfa ")), c.pageLines) << c.ingredients << "x" << c.nutrients;
        EXPECT_TRUE(bytes.endsWith('\f'));
    }
}

namespace {

// The pages of a report, each as its lines without their CR LF, the form feeds taken as page breaks.
QList<QStringList> reportPages(const QString &report)
{
    QList<QStringList> pages;
    for (const QString &page : report.split(u'\f', Qt::SkipEmptyParts)) {
        QStringList lines = page.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        pages.append(lines);
    }
    return pages;
}

// A page read as a table: the heads of its value columns and, for each row below the head line that
// starts with `headStart`, the text before the values (the row's names) and its cells, trimmed. The
// values start at column `valuesFrom` (from 0), 11 characters each with a blank between them.
struct PageTable
{
    bool hasHeads = false;
    QStringList columns;
    struct Row
    {
        QString names;
        QStringList cells;
    };
    QList<Row> rows;
};

PageTable readPage(const QStringList &lines, const QString &headStart, qsizetype valuesFrom)
{
    PageTable table;
    const auto head = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(headStart); });
    if (head == lines.end())
        return table;
    table.hasHeads = true;
    const auto cellsOf = [&](const QString &line) {
        QStringList cells;
        for (qsizetype at = valuesFrom; at < head->size(); at += kCellWidth + 1)
            cells << line.mid(at, kCellWidth).trimmed();
        return cells;
    };
    table.columns = cellsOf(*head);
    for (auto line = head + 1; line != lines.end(); ++line) {
        if (!line->trimmed().isEmpty())
            table.rows.append({line->left(valuesFrom), cellsOf(*line)});
    }
    return table;
}

} // namespace

TEST(ActiveMatrixReport, EveryPageNamesItsRowsAndColumns)
{
    // Each page read on its own, by the names in its column-head line and at the start of its rows,
    // gives every cell of the matrix once.
    const struct
    {
        int ingredients, nutrients;
        int pages;
    } cases[] = {{7, 3, 2}, {13, 54, 6}, {20, 107, 12}};
    for (const auto &c : cases) {
        const MatrixShape s = shape(c.ingredients, c.nutrients);
        const QString report = DOAMATREPORT(s.ingredients, s.nutrients, s.matrix, QStringLiteral("P"));
        const QList<QStringList> pages = reportPages(report);
        ASSERT_EQ(pages.size(), c.pages) << c.ingredients << "x" << c.nutrients;
        QMap<QPair<QString, QString>, int> seen;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const PageTable page = readPage(pages[p], QStringLiteral("  Besin Maddesi"), 2 + kBmNameWidth + 1);
            ASSERT_TRUE(page.hasHeads) << "page " << p + 1 << " has no column heads";
            EXPECT_FALSE(page.rows.isEmpty()) << "page " << p + 1;
            for (const PageTable::Row &row : page.rows) {
                const QString nutrient = row.names.trimmed();
                const qsizetype r = s.nutrients.indexOf(nutrient.leftJustified(kBmNameWidth));
                ASSERT_GE(r, 0) << "page " << p + 1 << ": a row without its name: " << row.names.toStdString();
                for (qsizetype k = 0; k < page.columns.size(); ++k) {
                    const QString cell = row.cells.value(k);
                    if (page.columns[k].isEmpty()) {
                        EXPECT_EQ(cell, QString()) << "page " << p + 1;
                        continue;
                    }
                    const qsizetype i = s.ingredients.indexOf(page.columns[k].leftJustified(kYmNameWidth));
                    ASSERT_GE(i, 0) << page.columns[k].toStdString();
                    EXPECT_EQ(cell, s.matrix[r][i].trimmed()) << "page " << p + 1 << " " << nutrient.toStdString();
                    ++seen[{nutrient, page.columns[k]}];
                }
            }
        }
        EXPECT_EQ(seen.size(), c.ingredients * c.nutrients);
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key().first.toStdString() << " " << it.key().second.toStdString();
    }
}

TEST(ActiveMatrixReport, NoIngredientsGiveAnEmptyReport)
{
    const MatrixShape s = shape(0, 4);
    EXPECT_EQ(DOAMATREPORT(s.ingredients, s.nutrients, s.matrix, QStringLiteral("P")), QString());
}

TEST(ActiveMatrixReport, TurkishLettersAreWindows1254Bytes)
{
    const MatrixShape s = shape(1, 1);
    const QByteArray bytes = Cp1254Codec::encode(DOAMATREPORT(s.ingredients, s.nutrients, s.matrix, QStringLiteral("P")));
    // "AKTİF MATRİS RAPORU" and "P.VKD MATRİSİ": İ is one byte, 0xDD.
    EXPECT_TRUE(bytes.contains("AKT\xDD" "F MATR\xDD" "S RAPORU"));
    EXPECT_TRUE(bytes.contains("  P.VKD MATR\xDD" "S\xDD"));
}

TEST(ReferenceReports, GoldenPriceListAndMatrix)
{
    QTemporaryDir dir;
    QList<QStringList> broken = namedRecords(5);
    broken[2] = {QString(), QStringLiteral("9.99"), QStringLiteral("G0")}; // an empty name in record 3
    broken[0][0] = QStringLiteral("  MISIR (İTHAL) ŞEKERLİ"); // stored with its leading blanks
    broken[1][2] = QStringLiteral("   KABA");
    const struct
    {
        const char *golden;
        int kodWidth, nutrients;
        QList<QStringList> records;
        TableReport (*build)(ReferenceRecords &);
    } cases[] = {
        {"price_list_kod5.TXT", 5, 3, broken, DOHMFIATLIST},
        {"price_list_kod3.TXT", 3, 3, namedRecords(4), DOHMFIATLIST},
        {"rm_empty_name_record_3.TXT", 5, 9, broken, DORM_REPORT},
        {"rm_55_records_2_strips.TXT", 5, 9, namedRecords(55), DORM_REPORT},
    };
    for (const auto &c : cases) {
        QFile::remove(QDir(dir.path()).filePath(kReferenceMatrixFile));
        const QString path = makeReferenceTable(dir.path(), c.kodWidth, c.nutrients, c.records);
        const TableReport report = buildFrom(path, c.build);
        ASSERT_TRUE(report.ok()) << c.golden << ": " << report.error.toStdString();
        expectGolden(report.text, QString::fromLatin1(c.golden));
    }
}

TEST(ReferenceReports, AnEmptyNameEndsEveryStripWithoutAFormFeed)
{
    QTemporaryDir dir;
    QList<QStringList> records = namedRecords(6);
    records[3][0] = QStringLiteral("   "); // record 4 is blank but for its blanks
    // 18 nutrients: 22 fields in four strips.
    const QString path = makeReferenceTable(dir.path(), 5, 18, records);
    const TableReport report = buildFrom(path, DORM_REPORT);
    ASSERT_TRUE(report.ok());
    const QByteArray bytes = Cp1254Codec::encode(report.text);
    EXPECT_EQ(count(bytes, '\f'), 0);
    EXPECT_EQ(int(bytes.count("Sayfa ")), 4);
    for (const char *seen : {"  1 YEM 1", "  2 YEM 2", "  3 YEM 3", "3/18"})
        EXPECT_TRUE(bytes.contains(seen)) << seen;
    for (const char *unseen : {"YEM 5", "5/1", "4/1", "6/18"})
        EXPECT_FALSE(bytes.contains(unseen)) << unseen;
    // The price list prints every record, the blank one and those after it included.
    const TableReport list = buildFrom(path, DOHMFIATLIST);
    ASSERT_TRUE(list.ok());
    EXPECT_TRUE(list.text.contains(QStringLiteral("YEM 6")));
    EXPECT_EQ(list.text.count(QStringLiteral("\r\n")), 4 + 6);
}

// Another program's logical and date columns print as it stored them (a logical's letter, not "true"
// or "false"), right-aligned under their names as the nutrient values are.
TEST(ReferenceReports, AnotherProgramsLogicalsAndDatesPrintAsStoredUnderTheirNames)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(kReferenceMatrixFile);
    const DbfStructure fields = {{QStringLiteral("KOD"), u'N', 5, 0},     {QStringLiteral("YM_ADI"), u'C', 25, 0},
                                 {QStringLiteral("FIATI"), u'C', 11, 0},  {QStringLiteral("GRUBU"), u'C', 11, 0},
                                 {QStringLiteral("AKTIF"), u'L', 1, 0},   {QStringLiteral("TARIH"), u'D', 8, 0},
                                 {QStringLiteral("N1"), u'C', 11, 0}};
    ASSERT_TRUE(DbfFileSpec(path).create(fields));
    const QList<std::pair<QByteArray, QByteArray>> stored = {
        {"T", "20240501"}, {"Y", "        "}, {"N", "19991231"}, {"?", "20200229"}, {"F", "20231231"}, {" ", "20240101"}};
    {
        DBSERVERR table(path, false, false);
        ASSERT_FALSE(table.status());
        for (qsizetype r = 0; r < stored.size(); ++r) {
            ASSERT_TRUE(table.append());
            ASSERT_TRUE(table.fieldPut(1, double(r + 1)));
            ASSERT_TRUE(table.fieldPut(2, QStringLiteral("YEM %1").arg(r + 1)));
            ASSERT_TRUE(table.fieldPutBytes(5, stored[r].first));
            ASSERT_TRUE(table.fieldPutBytes(6, stored[r].second));
            ASSERT_TRUE(table.fieldPut(7, QStringLiteral("%1").arg(r + 1).rightJustified(kCellWidth)));
        }
        ASSERT_TRUE(table.commit());
        table.close();
    }
    const TableReport report = buildFrom(path, DORM_REPORT);
    ASSERT_TRUE(report.ok());
    EXPECT_FALSE(report.text.contains(QStringLiteral("true")) || report.text.contains(QStringLiteral("false")));
    const QStringList lines = report.text.split(QStringLiteral("\r\n"));
    const auto head = std::find_if(lines.cbegin(), lines.cend(), [](const QString &l) { return l.contains(QStringLiteral("AKTIF")); });
    ASSERT_NE(head, lines.cend());
    const qsizetype logicalEnd = head->indexOf(QStringLiteral("AKTIF")) + 5;
    const qsizetype dateEnd = head->indexOf(QStringLiteral("TARIH")) + 5;
    const qsizetype numberEnd = head->indexOf(QStringLiteral("N1")) + 2;
    const QStringList logicals = {"T", "Y", "N", "?", "F", " "};
    const QStringList dates = {"2024-05-01", "          ", "1999-12-31", "2020-02-29", "2023-12-31", "2024-01-01"};
    for (qsizetype r = 0; r < stored.size(); ++r) {
        SCOPED_TRACE(r + 1);
        const auto line = std::find_if(lines.cbegin(), lines.cend(), [r](const QString &l) {
            return l.startsWith(QStringLiteral("  %1 YEM %2 ").arg(r + 1, 3).arg(r + 1));
        });
        ASSERT_NE(line, lines.cend());
        EXPECT_EQ(line->mid(logicalEnd - kCellWidth, kCellWidth), logicals[r].rightJustified(kCellWidth));
        EXPECT_EQ(line->mid(dateEnd - kCellWidth, kCellWidth), dates[r].rightJustified(kCellWidth));
        EXPECT_EQ(line->mid(numberEnd - kCellWidth, kCellWidth), QString::number(r + 1).rightJustified(kCellWidth));
    }
}

TEST(ReferenceReports, EveryPageOfTheMatrixNamesItsRowsAndColumns)
{
    // Each page read on its own, by the field names of its head line and the number and name at the
    // start of its rows, gives every field of every record once.
    const struct
    {
        int nutrients, records;
        int pages;
    } cases[] = {{9, 3, 3}, {18, 55, 8}, {3, 2, 1}};
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QList<QStringList> records = namedRecords(c.records);
        const QString path = makeReferenceTable(dir.path(), 5, c.nutrients, records);
        const TableReport report = buildFrom(path, DORM_REPORT);
        ASSERT_TRUE(report.ok()) << report.error.toStdString();
        const QList<QStringList> pages = reportPages(report.text);
        ASSERT_EQ(pages.size(), c.pages) << c.nutrients << "x" << c.records;
        const int nameWidth = 25;
        const qsizetype valuesFrom = 2 + 3 + 1 + nameWidth + 1;
        QMap<QPair<int, QString>, int> seen;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const PageTable page = readPage(pages[p], QStringLiteral("  KOD YM_ADI"), valuesFrom);
            ASSERT_TRUE(page.hasHeads) << "page " << p + 1 << " has no column heads";
            EXPECT_FALSE(page.rows.isEmpty()) << "page " << p + 1;
            for (const PageTable::Row &row : page.rows) {
                const int r = row.names.mid(2, 3).trimmed().toInt();
                ASSERT_TRUE(r >= 1 && r <= c.records) << "page " << p + 1 << ": " << row.names.toStdString();
                EXPECT_EQ(row.names.mid(2 + 3 + 1, nameWidth).trimmed(), records[r - 1][0]) << "page " << p + 1;
                for (qsizetype k = 0; k < page.columns.size(); ++k) {
                    const QString field = page.columns[k];
                    QString expected;
                    if (field == QStringLiteral("FIATI"))
                        expected = records[r - 1][1].trimmed();
                    else if (field == QStringLiteral("GRUBU"))
                        expected = records[r - 1][2];
                    else if (field.startsWith(u'N'))
                        expected = QStringLiteral("%1/%2").arg(r).arg(field.mid(1));
                    else
                        EXPECT_EQ(field, QString()) << "page " << p + 1 << ": an unknown column";
                    EXPECT_EQ(row.cells.value(k), expected) << "page " << p + 1 << " record " << r << " " << field.toStdString();
                    if (!field.isEmpty())
                        ++seen[{r, field}];
                }
            }
        }
        EXPECT_EQ(seen.size(), c.records * (2 + c.nutrients));
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key().first << " " << it.key().second.toStdString();
    }
}

TEST(ReferenceReports, AnUnreadableRecordStopsTheReportWithTheTablesError)
{
    for (auto build : {DOHMFIATLIST, DORM_REPORT}) {
        QTemporaryDir dir;
        const QString path = makeReferenceTable(dir.path(), 5, 3, namedRecords(5));
        DBSERVERR table(path, false, true);
        ASSERT_FALSE(table.status());
        // The file loses its last three records while the table is open.
        const qint64 recordLength = 1 + 5 + 25 + 11 + 11 + 3 * 11;
        QFile file(path);
        ASSERT_TRUE(file.resize(file.size() - 1 - 3 * recordLength)); // the end mark and three records
        TableReferenceRecords records(table);
        const TableReport report = build(records);
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(report.text, QString());
        EXPECT_TRUE(report.error.contains(QStringLiteral("kayıt 3"))) << report.error.toStdString();
    }
}

class ReportCommandRoads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = appGlobals();
        appGlobals().CVERIKOK = root.path();
        lastReport().clear();
    }
    void TearDown() override
    {
        closeReferenceTables();
        appGlobals() = saved;
        lastReport().clear();
    }

    // The reference table is closed: nothing holds it and an exclusive open succeeds.
    void expectTableClosed()
    {
        EXPECT_FALSE(referenceTables().ORMDBF);
        DBSERVERR again(QDir(root.path()).filePath(kReferenceMatrixFile), false, false);
        EXPECT_FALSE(again.status()) << again.status()->text().toStdString();
    }

    // The three report commands and the files they write into Temp_Data.
    struct ReportCommand
    {
        bool (*write)(QWidget *);
        QString path;
    };
    static QList<ReportCommand> reportCommands()
    {
        return {
            {writePriceListReport, priceListReportPath()},
            {writeReferenceMatrixReport, referenceMatrixReportPath()},
            {writeActiveMatrixReport, activeMatrixReportPath()},
        };
    }

    QTemporaryDir root;
    AppGlobals saved;
    ScriptedMessages messages;
};

TEST_F(ReportCommandRoads, AMissingReferenceMatrixGivesTheOpenersMessageAndNoReport)
{
    for (auto write : {writePriceListReport, writeReferenceMatrixReport}) {
        messages.clear();
        EXPECT_FALSE(write(nullptr));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Uyarı..."));
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("MATNRC6.DBF dosyası yok..!"));
        EXPECT_EQ(lastReport().CSONRAPOR(), QString());
        EXPECT_FALSE(QDir(root.path()).exists(QStringLiteral("Temp_Data")));
    }
}

// A reference matrix kept in Visual FoxPro (the refdb folder's fixture), its prices in currency and
// its contents in a double: the matrix report and the price list print their exact numbers, never
// "2e+06", "3e+05" or "4e-04".
TEST_F(ReportCommandRoads, AVisualFoxProMatrixPrintsItsExactNumbers)
{
    const QDir from(sourceTree() + QStringLiteral("/tests/refdb/fixtures/reference_visual_foxpro_currency_double"));
    for (const QString &name : {kReferenceMatrixFile, kNutrientDefinitionFile})
        ASSERT_TRUE(QFile::copy(from.filePath(name), QDir(root.path()).filePath(name))) << name.toStdString();
    // Each row's words from its name on: the name, then the price (and the group and HP in the
    // matrix report).
    const auto rowsOf = [](const QString &text) {
        QStringList rows;
        for (const QString &line : text.split(QStringLiteral("\r\n"))) {
            const qsizetype name = line.indexOf(QStringLiteral("YM0"));
            if (name >= 0)
                rows.append(line.mid(name).split(u' ', Qt::SkipEmptyParts).join(u' '));
        }
        return rows;
    };
    ASSERT_TRUE(writeReferenceMatrixReport(nullptr));
    EXPECT_EQ(rowsOf(lastReport().CSONRAPORMETNI()),
              (QStringList{"YM01 30 GRUP1 0.0004", "YM02 12 GRUP1 0.0001", "YM03 2000000 GRUP1 0",
                           "YM04 300000 GRUP1 0"}));
    ASSERT_TRUE(writePriceListReport(nullptr));
    EXPECT_EQ(rowsOf(lastReport().CSONRAPORMETNI()),
              (QStringList{"YM01 30", "YM02 12", "YM03 2000000", "YM04 300000"}));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// A matrix kept in Visual FoxPro with nullable columns: the matrix report prints a NULL as a blank
// cell and the table's hidden `_NullFlags` field nowhere. Before, it printed as a column of its own
// raw bytes, and YM02's byte 0x0A (its HP and CA NULL) broke that record's line in two.
TEST_F(ReportCommandRoads, AVisualFoxProMatrixsNullMarksAreNoColumnOfTheReport)
{
    const QList<test::SheetField> fields = {{"KOD", 'N', 5, 0},   {"YM_ADI", 'C', 25, 0}, {"FIATI", 'Y', 8, 4},
                                            {"GRUBU", 'C', 11, 0}, {"HP", 'C', 11, 0},    {"P", 'C', 11, 0},
                                            {"CA", 'C', 11, 0},    {"_NullFlags", '0', 1, 0}};
    const auto text = [&](int field, const char *value) { return test::foxText(fields[field], QString::fromLatin1(value)); };
    const QList<QList<QByteArray>> rows = {
        {text(0, "1"), text(1, "YM01"), test::foxCurrency(10000), text(3, "GRUP1"), text(4, "10"), text(5, "1"),
         text(6, "2"), QByteArray(1, '\x00')},
        {text(0, "2"), text(1, "YM02"), test::foxCurrency(1000000), text(3, "GRUP1"), text(4, "30"), text(5, "3"),
         text(6, "4"), QByteArray(1, '\x0A')},
    };
    ASSERT_TRUE(test::writeFoxProDbf(QDir(root.path()).filePath(kReferenceMatrixFile), fields, rows,
                                     {0, 0, 2, 0, 2, 2, 2, 5}));
    ASSERT_TRUE(writeReferenceMatrixReport(nullptr));
    const QStringList lines = lastReport().CSONRAPORMETNI().split(QStringLiteral("\r\n"));
    QStringList heads;
    QStringList rowsShown;
    for (const QString &line : lines) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (line.contains(QStringLiteral("YM_ADI")))
            heads.append(words.join(u' '));
        else if (line.contains(QStringLiteral("YM0")))
            rowsShown.append(words.join(u' '));
    }
    EXPECT_EQ(heads, QStringList{QStringLiteral("KOD YM_ADI FIATI GRUBU HP P CA")});
    EXPECT_EQ(rowsShown, (QStringList{"1 YM01 1 GRUP1 10 1 2", "2 YM02 100 GRUP1 3"}));
    EXPECT_FALSE(lastReport().CSONRAPORMETNI().contains(QStringLiteral("_NullFlags"), Qt::CaseInsensitive));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ReportCommandRoads, ReportsAreWrittenIntoAFreshTempDataAndLeaveTheTableClosed)
{
    for (const ReportCommand &c : reportCommands()) {
        QDir(root.path()).removeRecursively();
        QDir().mkpath(root.path());
        if (c.write != writeActiveMatrixReport)
            makeReferenceTable(root.path(), 5, 3, namedRecords(3));
        EXPECT_TRUE(c.write(nullptr)) << c.path.toStdString();
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_EQ(QFileInfo(c.path).path(), QDir(root.path()).filePath(QStringLiteral("Temp_Data")));
        EXPECT_EQ(lastReport().CSONRAPOR(), c.path);
        EXPECT_EQ(readBytes(c.path), Cp1254Codec::encode(lastReport().CSONRAPORMETNI()));
        if (c.write != writeActiveMatrixReport)
            expectTableClosed();
    }
    // No open problem: no ingredients, so an empty report file that is still the last report.
    EXPECT_TRUE(QFileInfo::exists(activeMatrixReportPath()));
    EXPECT_EQ(QFileInfo(activeMatrixReportPath()).size(), 0);
}

TEST_F(ReportCommandRoads, AnUnwritableReportIsToldAndTheTableStillCloses)
{
    makeReferenceTable(root.path(), 5, 3, namedRecords(3));
    // A file where the report folder should be.
    QFile blocker(QDir(root.path()).filePath(QStringLiteral("Temp_Data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    lastReport().recordText(QStringLiteral("/eski/RAPOR.TXT"), QStringLiteral("eski"));
    for (auto write : {writePriceListReport, writeReferenceMatrixReport, writeActiveMatrixReport}) {
        messages.clear();
        EXPECT_FALSE(write(nullptr));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Rapor dosyası oluşturma başarısız!\r\n\r\n%1 klasörü "
                                                           "oluşturulamadı: bu adda bir dosya var (File exists).")
                                                .arg(blocker.fileName()));
        EXPECT_EQ(lastReport().CSONRAPOR(), QStringLiteral("/eski/RAPOR.TXT"));
        expectTableClosed();
    }
}

// A report in Temp_Data that the user protected (its owner may not write it) stays as it was, whoever
// runs the program, the superuser too; the refusal names the file and why, and the table still closes.
TEST_F(ReportCommandRoads, AProtectedReportIsRefusedWithWordsAndStaysAsItWas)
{
    makeReferenceTable(root.path(), 5, 3, namedRecords(3));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Temp_Data")));
    for (const ReportCommand &c : reportCommands()) {
        SCOPED_TRACE(c.path.toStdString());
        QFile old(c.path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("eski rapor\r\n");
        old.close();
        ASSERT_TRUE(QFile::setPermissions(c.path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        messages.clear();
        lastReport().recordText(QStringLiteral("/eski/RAPOR.TXT"), QStringLiteral("eski"));
        EXPECT_FALSE(c.write(nullptr));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Rapor dosyası oluşturma başarısız!\r\n\r\n")
                                                + QFileInfo(c.path).fileName()
                                                + QStringLiteral(" dosyası korunuyor (dosyanın yazma izni kapalı); "
                                                                 "üzerine yazılmadı."));
        EXPECT_EQ(readBytes(c.path), QByteArray("eski rapor\r\n"));
        EXPECT_EQ(lastReport().CSONRAPOR(), QStringLiteral("/eski/RAPOR.TXT"));
        if (c.write != writeActiveMatrixReport) {
            expectTableClosed();
        }
    }
}

// A report that cannot be written into Temp_Data says why: the disk is full, the disk is read-only
// or the folder is not the user's to write, naming the file and the folder. Before, every one of them
// said only to try again later.
TEST_F(ReportCommandRoads, AFailedWriteNamesTheFolderAndTheCause)
{
    for (const test::FolderFaultCase &f : test::kFolderFaults) {
        for (const ReportCommand &c : reportCommands()) {
            const QString name = QFileInfo(c.path).fileName();
            // Without an open problem the active-matrix report is empty, which takes no room.
            if (f.fault == test::FolderFault::FullDisk && c.write == writeActiveMatrixReport)
                continue;
            const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &disk) {
                appGlobals().CVERIKOK = disk;
                makeReferenceTable(disk, 5, 3, namedRecords(3));
                const QString folder = QDir(disk).filePath(QStringLiteral("Temp_Data"));
                if (!QDir().mkpath(folder) || !test::makeFolderFault(f.fault, disk))
                    return false;
                messages.clear();
                lastReport().recordText(QStringLiteral("/eski/RAPOR.TXT"), QStringLiteral("eski"));
                const bool written = c.write(nullptr);
                const QString told = messages.shown().isEmpty() ? QString() : messages.shown()[0].text;
                const QString expected = QStringLiteral("Rapor dosyası oluşturma başarısız!\r\n\r\n%1 dosyası %2 klasörüne "
                                                        "yazılamadı: %3")
                                             .arg(name, folder, QString::fromUtf8(f.cause));
                const bool named = !written && messages.shown().size() == 1 && told.startsWith(expected)
                                   && told.endsWith(u").") && lastReport().CSONRAPOR() == QStringLiteral("/eski/RAPOR.TXT")
                                   && !QFileInfo::exists(c.path);
                if (!named)
                    std::fprintf(stderr, "%s, %s: %s\n", f.what, qPrintable(name), qPrintable(told));
                return named;
            });
            if (status == test::kNoSmallDisk)
                GTEST_SKIP() << "this machine allows no tmpfs mount";
            EXPECT_EQ(status, 0) << f.what << ", " << name.toStdString();
        }
    }
}

TEST_F(ReportCommandRoads, AReadFailureIsToldWritesNothingAndClosesTheTable)
{
    const QString path = makeReferenceTable(root.path(), 5, 3, namedRecords(4));
    // The header promises more records than the file holds: the table refuses to read them.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(4));
    const char count[4] = {9, 0, 0, 0};
    ASSERT_EQ(file.write(count, 4), 4);
    file.close();
    for (auto write : {writePriceListReport, writeReferenceMatrixReport}) {
        messages.clear();
        EXPECT_FALSE(write(nullptr));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("MATNRC6.DBF veri dosyası")))
            << messages.shown()[0].text.toStdString();
        EXPECT_EQ(lastReport().CSONRAPOR(), QString());
        EXPECT_FALSE(QDir(root.path()).exists(QStringLiteral("Temp_Data")));
        EXPECT_FALSE(referenceTables().ORMDBF);
    }
}

// The reference reports with each read of the matrix failing once (EIO): the report is the whole
// table's, as an undisturbed one, or none is written and the message names the matrix and the cause.
TEST_F(ReportCommandRoads, EveryReadFailingOnceGivesTheWholeReportOrNone)
{
    makeReferenceTable(root.path(), 5, 3, namedRecords(4));
    for (const ReportCommand &c : reportCommands().mid(0, 2)) {
        SCOPED_TRACE(c.path.toStdString());
        bool written = false;
        const auto prepare = [&] {
            QDir(root.path()).rmdir(QStringLiteral("Temp_Data")); // a failed run leaves none
            QFile::remove(c.path);
            messages.clear();
            lastReport().clear();
        };
        const auto job = [&] { written = c.write(nullptr); };
        const qint64 reads = test::readsOf(prepare, job);
        ASSERT_TRUE(written);
        const QByteArray whole = test::readBytes(c.path);
        qint64 refusals = 0;
        test::eachReadFailing(reads, prepare, job, [&](qint64 read) {
            SCOPED_TRACE(test::readTrace(read));
            EXPECT_FALSE(referenceTables().ORMDBF);
            if (written) {
                EXPECT_EQ(test::readBytes(c.path), whole);
                return;
            }
            ++refusals;
            EXPECT_FALSE(QFile::exists(c.path));
            QStringList shown;
            for (const MessageRequest &m : messages.shown())
                shown << m.text;
            EXPECT_TRUE(test::toldWithReadCause(shown, kReferenceMatrixFile)) << shown.join(u'\n').toStdString();
        });
        EXPECT_GT(refusals, 0);
    }
}
