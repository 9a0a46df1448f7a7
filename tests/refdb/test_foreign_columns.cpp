// Reference tables another program keeps too, with columns of its own: logicals (T, F, Y, N, ?),
// dates set and empty, and Visual FoxPro's binary integers, doubles, currency, date-times and memo
// links beside their memo file. A save in the matrix editor or the definitions editor writes every
// byte of every field the user did not change as it was, wherever its row moved; a changed value is
// written by its field's type, and one its field cannot hold is refused with words before anything is
// written. The tables are written byte by byte here (or were made by another writer: fixtures/), never
// by the program's table code.
#include "refdb/matrix_rebuild.h"
#include "refdb/nutrient_rows.h"
#include "refdb/reference_additions.h"
#include "refdb/rm_rules.h"

#include "file_bytes.h"
#include "zeroed_tables.h"
#include "platform/cp1254_codec.h"
#include "platform/dbf_table.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/reference_tables.h"
#include "refdb_fixture.h"
#include "scripted_matcher.h"
#include "scripted_messages.h"
#include "write_faults.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

struct RawField
{
    QByteArray name;
    char type = 'C';
    int width = 11;
    char flags = 0; // Visual FoxPro's field flags (0x02 nullable, 0x05 the hidden `_NullFlags`)
};

QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le64(qint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray leDouble(double v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray dateTime(const QDate &day, int msecs)
{
    return le32(qint32(day.toJulianDay())) + le32(msecs);
}

QByteArray text(const QByteArray &t, int width)
{
    return t.leftJustified(width, ' ', true);
}

QByteArray number(const QByteArray &t, int width)
{
    return t.rightJustified(width, ' ', true);
}

// A table file as dBASE III writes it (0x03), or as Visual FoxPro does with a memo file (0x30, the
// 263-byte backlink after the descriptors, no end mark); each record the fields' bytes as given.
QByteArray rawTable(bool foxPro, const QList<RawField> &fields, const QList<QList<QByteArray>> &records,
                    char pad = ' ')
{
    int recordLength = 1;
    for (const RawField &f : fields)
        recordLength += f.width;
    const int headerLength = 32 + 32 * int(fields.size()) + 1 + (foxPro ? 263 : 0);
    QByteArray bytes(32, '\0');
    bytes[0] = foxPro ? char(0x30) : char(0x03);
    bytes[1] = char(124);
    bytes[2] = 5;
    bytes[3] = 1;
    qToLittleEndian(quint32(records.size()), bytes.data() + 4);
    qToLittleEndian(quint16(headerLength), bytes.data() + 8);
    qToLittleEndian(quint16(recordLength), bytes.data() + 10);
    bytes[28] = foxPro ? char(0x02) : char(0); // a memo file beside the table
    bytes[29] = char(DbfHeader::kCodePage);
    int offset = 1;
    for (const RawField &f : fields) {
        QByteArray d(32, '\0');
        d.replace(0, int(f.name.size()), f.name);
        d[11] = f.type;
        if (foxPro)
            qToLittleEndian(quint32(offset), d.data() + 12);
        d[16] = char(f.width);
        d[18] = f.flags;
        bytes += d;
        offset += f.width;
    }
    bytes += '\x0D';
    if (foxPro)
        bytes += QByteArray(263, '\0');
    for (const QList<QByteArray> &record : records) {
        bytes += ' ';
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QByteArray field = record.value(i);
            if (fields[i].type == 'C' && pad != ' ') {
                qsizetype used = field.size();
                while (used > 0 && field[used - 1] == ' ')
                    --used;
                field.replace(used, field.size() - used, QByteArray(field.size() - used, pad));
            }
            bytes += field;
        }
    }
    return foxPro ? bytes : bytes + '\x1A';
}

// A table's records as bytes by field name, read by this test, not by the program's table code.
struct Records
{
    QByteArray header; // without the date of the last change (bytes 1 to 3) and the code page byte
    QList<QMap<QByteArray, QByteArray>> records;
};

Records recordsOf(const QByteArray &file)
{
    Records out;
    if (file.size() < 32)
        return out;
    const quint32 count = qFromLittleEndian<quint32>(file.constData() + 4);
    const int headerLength = qFromLittleEndian<quint16>(file.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(file.constData() + 10);
    out.header = file.left(headerLength);
    out.header.replace(1, 3, "...");
    out.header[29] = '.';
    QList<std::pair<QByteArray, std::pair<int, int>>> fields;
    int offset = 1;
    for (int at = 32; at + 32 <= headerLength && file.at(at) != '\x0D'; at += 32) {
        const QByteArray name = file.mid(at, 11).split('\0').first();
        const int width = quint8(file.at(at + 16));
        fields.append({name, {offset, width}});
        offset += width;
    }
    for (quint32 r = 0; r < count; ++r) {
        const QByteArray record = file.mid(headerLength + qsizetype(r) * recordLength, recordLength);
        QMap<QByteArray, QByteArray> byName;
        byName.insert("*", record.left(1));
        for (const auto &[name, place] : fields)
            byName.insert(name, record.mid(place.first, place.second));
        out.records.append(byName);
    }
    return out;
}

const QList<RawField> kMatrixLead = {{"KOD", 'N', 5}, {"YM_ADI", 'C', 25}, {"FIATI", 'C', 11}, {"GRUBU", 'C', 11},
                                     {"KM", 'C', 11}};

QList<QByteArray> matrixLead(int kod, const QByteArray &name, const QByteArray &price, const QByteArray &km)
{
    return {number(QByteArray::number(kod), 5), text(name, 25), number(price, 11), text("TAHIL", 11),
            number(km, 11)};
}

// dBASE III with a logical and a date column of its own, every kind of logical and a blank date.
QByteArray dbaseMatrix()
{
    QList<RawField> fields = kMatrixLead;
    fields += {{"AKTIF", 'L', 1}, {"TARIH", 'D', 8}};
    return rawTable(false, fields,
                    {matrixLead(1, "MISIR", "0.310", "88.0000") + QList<QByteArray>{"T", "20240501"},
                     matrixLead(2, "ARPA", "0.250", "89.0000") + QList<QByteArray>{"F", "        "},
                     matrixLead(3, "YULAF", "0.280", "89.0000") + QList<QByteArray>{"?", "20231231"},
                     matrixLead(4, "KEPEK", "0.200", "87.0000") + QList<QByteArray>{"Y", "20200229"},
                     matrixLead(5, "BUGDAY", "0.330", "88.5000") + QList<QByteArray>{"N", "19991231"}});
}

// Visual FoxPro with an integer, a double, a currency, a date-time, a logical and a memo link each.
QByteArray foxProMatrix()
{
    QList<RawField> fields = kMatrixLead;
    fields += {{"SAYI", 'I', 4}, {"ORAN", 'B', 8}, {"PARA", 'Y', 8}, {"ZAMAN", 'T', 8}, {"AKTIF", 'L', 1},
               {"NOT", 'M', 4}};
    const QDate day(2024, 5, 1);
    return rawTable(true, fields,
                    {matrixLead(1, "MISIR", "0.310", "88.0000")
                         + QList<QByteArray>{le32(7), leDouble(2.5), le64(32500), dateTime(day, 37800000), "T", le32(8)},
                     matrixLead(2, "ARPA", "0.250", "89.0000")
                         + QList<QByteArray>{le32(-3), leDouble(-0.125), le64(-10000), dateTime(day, 0), "F", le32(9)},
                     matrixLead(3, "YULAF", "0.280", "89.0000")
                         + QList<QByteArray>{le32(0), leDouble(0), le64(0), QByteArray(8, '\0'), " ", le32(0)},
                     matrixLead(4, "KEPEK", "0.200", "87.0000")
                         + QList<QByteArray>{le32(100000), leDouble(1e10), le64(123456789), dateTime(day.addDays(-1), 1),
                                             "?", le32(10)},
                     matrixLead(5, "BUGDAY", "0.330", "88.5000")
                         + QList<QByteArray>{le32(42), leDouble(3), le64(1), dateTime(day.addYears(-30), 86399999), "N",
                                             le32(11)}});
}

// A memo file as Visual FoxPro writes it: the next free block, the block size, then the blocks.
QByteArray foxProMemo()
{
    QByteArray memo(512, '\0');
    qToBigEndian(quint32(12), memo.data());
    qToBigEndian(quint16(64), memo.data() + 6);
    for (const QByteArray &note : {QByteArray("bir not"), QByteArray("ikinci not"), QByteArray("üçüncü"), QByteArray("son")}) {
        QByteArray block(64, '\0');
        qToBigEndian(quint32(1), block.data());
        qToBigEndian(quint32(note.size()), block.data() + 4);
        block.replace(8, int(note.size()), note);
        memo += block;
    }
    return memo;
}

QByteArray definitions(const QList<QList<QByteArray>> &extra = {}, char pad = ' ')
{
    QList<RawField> fields = {{"NUM", 'N', 3}, {"NAME", 'C', 30}, {"ABRRE", 'C', 15}, {"UNIT", 'C', 11}, {"DECIM", 'N', 3}};
    if (!extra.isEmpty())
        fields += {{"AKTIF", 'L', 1}, {"TARIH", 'D', 8}};
    const QList<QByteArray> names = {"Kuru Madde", "Ham Protein", "Kalsiyum", "Fosfor", "Lizin"};
    const QList<QByteArray> abbreviations = {"KM", "HP", "CA", "P", "LIZIN"};
    QList<QList<QByteArray>> records;
    for (qsizetype i = 0; i < names.size(); ++i)
        records.append(QList<QByteArray>{number(QByteArray::number(i + 1), 3), text(names[i], 30),
                                         text(abbreviations[i], 15), text("%", 11), number("4", 3)}
                       + extra.value(i));
    return rawTable(false, fields, records, pad);
}

// The definitions as Visual FoxPro keeps them with UNIT nullable: the hidden `_NullFlags` last,
// LIZIN's unit NULL (its bit set), no memo file.
QByteArray foxProDefinitionsWithANull()
{
    const QList<RawField> fields = {{"NUM", 'N', 3},       {"NAME", 'C', 30}, {"ABRRE", 'C', 15},
                                    {"UNIT", 'C', 11, 0x02}, {"DECIM", 'N', 3}, {"_NullFlags", '0', 1, 0x05}};
    QList<QList<QByteArray>> records;
    const QList<QByteArray> names = {"Kuru Madde", "Ham Protein", "Kalsiyum", "Fosfor", "Lizin"};
    const QList<QByteArray> abbreviations = {"KM", "HP", "CA", "P", "LIZIN"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool null = i == names.size() - 1;
        records.append({number(QByteArray::number(i + 1), 3), text(names[i], 30), text(abbreviations[i], 15),
                        text(null ? "" : "%", 11), number("4", 3), QByteArray(1, null ? '\x01' : '\0')});
    }
    QByteArray table = rawTable(true, fields, records);
    table[28] = 0; // no memo file
    return table + '\x1A';
}

class ForeignColumns : public test::ReferenceFolderTest
{
protected:
    void SetUp() override
    {
        test::ReferenceFolderTest::SetUp();
        // As before any of the problem's editors was opened (the definitions editor turns it on).
        m_deletedHidden = DbfTable::setDeleted(false);
    }
    void TearDown() override
    {
        test::ReferenceFolderTest::TearDown();
        DbfTable::setDeleted(m_deletedHidden);
    }

    void write(const QString &name, const QByteArray &bytes) { ASSERT_TRUE(test::writeFileBytes(path(name), bytes)); }
    // A reference pair another writer made (fixtures/), writable here.
    void copyFixture(const QString &folder) { test::copyReferenceFixture(folder, m_root.path()); }
    // A reference pair another writer made (fixtures/), or this matrix beside the definitions of
    // definitions() and the memo file where one is given.
    void putPair(const QString &fixture, const QByteArray &matrix, const QByteArray &memo)
    {
        m_messages.clear();
        QFile::remove(path(QStringLiteral("MATNRC6.FPT")));
        if (!fixture.isEmpty()) {
            copyFixture(fixture);
            return;
        }
        write(kReferenceMatrixFile, matrix);
        write(kNutrientDefinitionFile, definitions());
        if (!memo.isEmpty())
            write(QStringLiteral("MATNRC6.FPT"), memo);
    }
    std::unique_ptr<ReferenceMatrixRows> openMatrixEditor()
    {
        std::optional<RmTableData> table = readReferenceMatrix();
        const std::optional<RmDescriptions> descriptions = GETBMDATA();
        EXPECT_TRUE(table && descriptions);
        if (!table || !descriptions)
            return nullptr;
        ownMatrixNumbers(*table, *descriptions, nullptr);
        return std::make_unique<ReferenceMatrixRows>(nullptr, std::move(*table), *descriptions);
    }
    // A cell typed into the current row as the editor stores it.
    static void type(ReferenceMatrixRows &rows, int record, const QString &field, const QString &typed)
    {
        rows.server()->GOTO(record);
        const int pos = rows.server()->FIELDPOS(field);
        ASSERT_GT(pos, 0);
        const std::optional<QString> cell = rmTypedCell(pos, typed, rows.decimalsOf(pos), false);
        ASSERT_TRUE(cell.has_value()) << typed.toStdString();
        ASSERT_TRUE(rows.server()->FIELDPUT(pos, *cell));
        rows.changed = true;
    }
    QString lastMessage() const
    {
        return m_messages.shown().isEmpty() ? QString() : m_messages.shown().last().text;
    }

    test::ScriptedMessages m_messages;
    bool m_deletedHidden = false;
};

} // namespace

// One price typed and saved in the matrix editor: every other byte of every record is as it was,
// other programs' logicals, dates, binary numbers and memo links included, and the memo file is not
// touched; in the tables two other writers made and in tables of every kind of such value.
TEST_F(ForeignColumns, TheMatrixEditorsSaveKeepsEveryFieldTheUserDidNotChange)
{
    const struct
    {
        const char *what;
        QString fixture;        // a reference pair from fixtures/
        QByteArray matrix = {}; // or this matrix, with definitions of KM, and a memo file where given
        QByteArray memo = {};
    } cases[] = {
        {"another dBASE III writer's logical and date columns", QStringLiteral("reference_with_logical_and_date_fields")},
        {"a Visual FoxPro table with binary fields and a memo file",
         QStringLiteral("reference_visual_foxpro_binary_fields")},
        {"logicals T, F, ?, Y, N and a blank date", {}, dbaseMatrix()},
        {"Visual FoxPro integers, doubles, currency, date-times, logicals and memo links", {}, foxProMatrix(),
         foxProMemo()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        putPair(c.fixture, c.matrix, c.memo);
        const QByteArray before = test::readBytes(path(kReferenceMatrixFile));
        const QByteArray memoBefore = test::readBytes(path(QStringLiteral("MATNRC6.FPT")));
        std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        type(*rows, 2, QStringLiteral("FIATI"), QStringLiteral("0,5"));
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
        EXPECT_TRUE(m_messages.shown().isEmpty()) << lastMessage().toStdString();

        Records expected = recordsOf(before);
        ASSERT_EQ(expected.records.size(), 16 - (c.fixture.isEmpty() ? 11 : 0));
        expected.records[1]["FIATI"] = "      0.500";
        const Records saved = recordsOf(test::readBytes(path(kReferenceMatrixFile)));
        EXPECT_EQ(saved.header, expected.header);
        ASSERT_EQ(saved.records.size(), expected.records.size());
        for (qsizetype r = 0; r < saved.records.size(); ++r)
            EXPECT_EQ(saved.records[r], expected.records[r]) << "record " << r + 1;
        EXPECT_EQ(test::readBytes(path(QStringLiteral("MATNRC6.FPT"))), memoBefore);
    }
}

// Rows inserted, moved and deleted before the save: each record takes its row's own bytes of every
// column the user did not change, whichever record the row came from, and the row the user added has
// each such column blank as a new record holds it (a blank logical and date, zero and no memo).
TEST_F(ForeignColumns, ARowKeepsItsOwnColumnsWhereverItMoves)
{
    for (const bool foxPro : {false, true}) {
        SCOPED_TRACE(foxPro ? "Visual FoxPro" : "dBASE III");
        m_messages.clear();
        write(kReferenceMatrixFile, foxPro ? foxProMatrix() : dbaseMatrix());
        write(kNutrientDefinitionFile, definitions());
        const Records before = recordsOf(test::readBytes(path(kReferenceMatrixFile)));
        std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        BARRAYSERVER &server = *rows->server();
        // MISIR ARPA YULAF KEPEK BUGDAY, then SORGUM inserted before ARPA.
        server.GOTO(2);
        ASSERT_TRUE(rows->INSBLNKYM());
        ASSERT_TRUE(server.FIELDPUT(2, QStringLiteral("SORGUM")));
        type(*rows, 2, QStringLiteral("FIATI"), QStringLiteral("0.27"));
        // KEPEK (now the fifth row) moved to the top, then YULAF deleted.
        server.GOTO(5);
        rows->YMSEC();
        server.GOTO(1);
        ASSERT_TRUE(rows->YMKAYDIR());
        server.GOTO(5);
        ASSERT_EQ(server.FIELDGET(2).toString().trimmed(), QStringLiteral("YULAF"));
        ASSERT_TRUE(rows->DODELETE());
        rows->changed = true;
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();

        const Records saved = recordsOf(test::readBytes(path(kReferenceMatrixFile)));
        const QList<QByteArray> order = {"KEPEK", "MISIR", "SORGUM", "ARPA", "BUGDAY"};
        ASSERT_EQ(saved.records.size(), order.size());
        const auto source = [&](const QByteArray &name) {
            for (const auto &record : before.records) {
                if (record.value("YM_ADI").trimmed() == name)
                    return record;
            }
            return QMap<QByteArray, QByteArray>();
        };
        for (qsizetype r = 0; r < order.size(); ++r) {
            SCOPED_TRACE(order[r].toStdString());
            const QMap<QByteArray, QByteArray> &record = saved.records[r];
            EXPECT_EQ(record.value("YM_ADI"), text(order[r], 25));
            for (auto field = record.cbegin(); field != record.cend(); ++field) {
                if (field.key() == "KOD" || field.key() == "YM_ADI" || field.key() == "*")
                    continue;
                if (order[r] != "SORGUM") {
                    EXPECT_EQ(field.value(), source(order[r]).value(field.key())) << field.key().constData();
                    continue;
                }
                if (field.key() == "FIATI")
                    EXPECT_EQ(field.value(), number("0.270", 11));
                else if (field.key() == "SAYI" || field.key() == "ORAN" || field.key() == "PARA"
                         || field.key() == "ZAMAN" || field.key() == "NOT")
                    EXPECT_EQ(field.value(), QByteArray(field.value().size(), '\0')) << field.key().constData();
                else
                    EXPECT_EQ(field.value(), QByteArray(field.value().size(), ' ')) << field.key().constData();
            }
        }
    }
}

// A changed value of another program's column is written by its field's type; one the field cannot
// hold is refused with the field's name and why, and nothing is written.
TEST_F(ForeignColumns, AChangedValueIsWrittenByItsTypeOrRefusedBeforeAnythingIsWritten)
{
    const struct
    {
        const char *what;
        bool foxPro;
        QString field;
        QString typed;
        QByteArray stored; // empty: refused
        QString why;
    } cases[] = {
        {"a whole number into an integer", true, QStringLiteral("SAYI"), QStringLiteral("8"), le32(8), {}},
        {"a number into a double", true, QStringLiteral("ORAN"), QStringLiteral("0,75"), leDouble(0.75), {}},
        {"a price into currency", true, QStringLiteral("PARA"), QStringLiteral("4.5"), le64(45000), {}},
        {"a fraction into an integer", true, QStringLiteral("SAYI"), QStringLiteral("8,5"), {},
         QStringLiteral("Sayı, alanın ondalık hanelerine yuvarlanmadan sığmıyor: SAYI")},
        {"a number into a logical", false, QStringLiteral("AKTIF"), QStringLiteral("1"), {},
         QStringLiteral("Değer alanın türüne uymuyor: AKTIF")},
        {"a number into a date", false, QStringLiteral("TARIH"), QStringLiteral("20240502"), {},
         QStringLiteral("Değer alanın türüne uymuyor: TARIH")},
        {"a number into a memo link", true, QStringLiteral("NOT"), QStringLiteral("3"), {},
         QStringLiteral("Değer alanın türüne uymuyor: NOT")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        write(kReferenceMatrixFile, c.foxPro ? foxProMatrix() : dbaseMatrix());
        write(kNutrientDefinitionFile, definitions());
        const QByteArray before = test::readBytes(path(kReferenceMatrixFile));
        std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        type(*rows, 3, c.field, c.typed);
        if (c.stored.isEmpty()) {
            EXPECT_FALSE(rows->KAYDET());
            EXPECT_TRUE(rows->changed);
            ASSERT_EQ(m_messages.shown().size(), 1);
            EXPECT_TRUE(lastMessage().contains(QStringLiteral("\"YULAF\" yem maddesinin satırı yazılamadı")))
                << lastMessage().toStdString();
            EXPECT_TRUE(lastMessage().contains(c.why)) << lastMessage().toStdString();
            EXPECT_EQ(test::readBytes(path(kReferenceMatrixFile)), before);
            continue;
        }
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
        Records expected = recordsOf(before);
        expected.records[2][c.field.toLatin1()] = c.stored;
        EXPECT_EQ(recordsOf(test::readBytes(path(kReferenceMatrixFile))).records, expected.records);
    }
}

// A unit typed in the definitions editor and saved: every other byte of every definition is as it
// was, another writer's logical and date columns included, and a table whose writer pads its texts
// with zero bytes stays one: the new unit is padded so too, and the table opens as before. Visual
// FoxPro's hidden NULL marks are no column of the editor's but stay the table's: the header keeps
// the field, and the NULL unit stays NULL.
TEST_F(ForeignColumns, TheDefinitionsEditorsSaveKeepsEveryFieldTheUserDidNotChange)
{
    const QList<QList<QByteArray>> extra = {
        {"T", "20240501"}, {"F", "        "}, {"?", "20231231"}, {"N", "20200229"}, {" ", "        "}};
    const struct
    {
        const char *what;
        QString fixture;
        QByteArray table = {};
        char pad = ' ';
    } cases[] = {
        {"another dBASE III writer's logical column", QStringLiteral("reference_with_logical_and_date_fields")},
        {"logicals T, F, ?, N and blank, dates set and blank", {}, definitions(extra)},
        {"a writer that pads its texts with zero bytes", {}, definitions(extra, '\0'), '\0'},
        {"Visual FoxPro's nullable unit, one of them NULL", {}, foxProDefinitionsWithANull()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        if (!c.fixture.isEmpty()) {
            copyFixture(c.fixture);
        } else {
            write(kNutrientDefinitionFile, c.table);
            write(kReferenceMatrixFile, dbaseMatrix());
        }
        const QByteArray before = test::readBytes(path(kNutrientDefinitionFile));
        QByteArray digest;
        NutrientDefinitionRows rows(NutrientDefinitionRows::loadDefinitions(&digest), nullptr, digest);
        ASSERT_TRUE(rows.usable());
        rows.server().GOTO(3);
        const QStringList shown = rows.dialogValues();
        NutrientDialogResult typed;
        typed.result = 1;
        typed.LBDEG = true;
        typed.SBMADI = shown[0];
        typed.SBRIM = QStringLiteral("g/kg");
        typed.SDESIM = shown[3];
        ASSERT_TRUE(rows.applyDialog(3, typed));
        ASSERT_TRUE(rows.KAYDET()) << lastMessage().toStdString();

        Records expected = recordsOf(before);
        ASSERT_GE(expected.records.size(), 3);
        expected.records[2]["UNIT"] = "g/kg" + QByteArray(7, c.pad);
        const Records saved = recordsOf(test::readBytes(path(kNutrientDefinitionFile)));
        EXPECT_EQ(saved.header, expected.header);
        EXPECT_EQ(saved.records, expected.records);
        DbfTable reopened(path(kNutrientDefinitionFile), true, true);
        EXPECT_FALSE(reopened.status()) << reopened.status()->text().toStdString();
        EXPECT_EQ(reopened.padsWithZeroBytes(), c.pad == '\0');
    }
}

// --- records another program marked deleted ---------------------------------------------------------

namespace {

// The table with records `deleted` (from 1) marked deleted as dBASE, FoxPro and the scripting
// libraries leave them until a pack, ending with the end mark or without it.
QByteArray withDeleted(QByteArray table, const QList<int> &deleted, bool endMark)
{
    const int headerLength = qFromLittleEndian<quint16>(table.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(table.constData() + 10);
    for (const int r : deleted)
        table[headerLength + (r - 1) * recordLength] = '*';
    if (table.endsWith('\x1A') && !endMark)
        table.chop(1);
    else if (!table.endsWith('\x1A') && endMark)
        table += '\x1A';
    return table;
}

// A file's bytes with the date of its last change (bytes 1 to 3) left out, and its record count too
// where `count` is false.
QByteArray undated(QByteArray file, bool count = true)
{
    file.replace(1, 3, "...");
    if (!count)
        file.replace(4, 4, "....");
    return file;
}

QStringList namesOf(const QList<QMap<QByteArray, QByteArray>> &records)
{
    QStringList names;
    for (const auto &record : records)
        names << Cp1254Codec::decode(record.value("YM_ADI")).trimmed();
    return names;
}

QList<QMap<QByteArray, QByteArray>> liveRecords(const QByteArray &file)
{
    QList<QMap<QByteArray, QByteArray>> live;
    for (const auto &record : recordsOf(file).records) {
        if (record.value("*") != "*")
            live.append(record);
    }
    return live;
}

qsizetype markedRecords(const QByteArray &file)
{
    return recordsOf(file).records.size() - liveRecords(file).size();
}

} // namespace

// Another program's columns show in the matrix editor, and in its form view, as that program stored
// them: a logical as its letter, a date and a date-time as such, a memo link as the mark that it holds
// a memo (nothing where it links none), never "true" or the link's bytes; and a save of an unrelated
// edit still writes them back byte for byte.
TEST_F(ForeignColumns, AnotherProgramsColumnsShowAsItStoredThem)
{
    const struct
    {
        const char *what;
        QString fixture;
        QByteArray matrix = {};
        QByteArray memo = {};
        QMap<QString, QStringList> shown; // field: the trimmed text of each row, from the first
    } cases[] = {
        {"another dBASE III writer's logical and date columns", QStringLiteral("reference_with_logical_and_date_fields"),
         {}, {}, {{"AKTIF", {"T", "T"}}, {"TARIH", {"2024-05-01", "2024-05-01"}}}},
        {"a Visual FoxPro table with a memo file", QStringLiteral("reference_visual_foxpro_binary_fields"), {}, {},
         {{"AKTIF", {"T", "T"}}, {"NOT", {"(not)", "(not)"}}}},
        {"logicals T, F, ?, Y, N and a blank date", {}, dbaseMatrix(), {},
         {{"AKTIF", {"T", "F", "?", "Y", "N"}}, {"TARIH", {"2024-05-01", "", "2023-12-31", "2020-02-29", "1999-12-31"}}}},
        {"Visual FoxPro logicals, date-times and memo links", {}, foxProMatrix(), foxProMemo(),
         {{"AKTIF", {"T", "F", "", "?", "N"}},
          {"ZAMAN", {"2024-05-01 10:30:00", "2024-05-01 00:00:00", "", "2024-04-30 00:00:00", "1994-05-01 23:59:59"}},
          {"NOT", {"(not)", "(not)", "", "(not)", "(not)"}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        putPair(c.fixture, c.matrix, c.memo);
        const QByteArray before = test::readBytes(path(kReferenceMatrixFile));
        std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        EXPECT_TRUE(m_messages.shown().isEmpty()) << lastMessage().toStdString();
        BARRAYSERVER &server = *rows->server();
        for (auto field = c.shown.cbegin(); field != c.shown.cend(); ++field) {
            const int pos = server.FIELDPOS(field.key());
            ASSERT_GT(pos, 4) << field.key().toStdString();
            for (qsizetype r = 0; r < field.value().size(); ++r) {
                const QString text = server.textAt(int(r) + 1, pos);
                EXPECT_EQ(text.trimmed(), field.value()[r]) << field.key().toStdString() << " row " << r + 1;
                // Right-aligned in the column as its numbers are.
                EXPECT_EQ(text, field.value()[r].rightJustified(server.field(pos)->width)) << field.key().toStdString();
            }
            server.GOTO(1);
            EXPECT_EQ(rows->formInput().record.value(pos - 1).trimmed(), field.value()[0]) << field.key().toStdString();
        }
        type(*rows, 2, QStringLiteral("FIATI"), QStringLiteral("0,5"));
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
        Records expected = recordsOf(before);
        expected.records[1]["FIATI"] = "      0.500";
        EXPECT_EQ(recordsOf(test::readBytes(path(kReferenceMatrixFile))).records, expected.records);
    }
}

// Another program's date-times and memo links take no typed text (their codec takes none back): the
// grid does not edit them, and cut, clear, paste and column arithmetic pass them by, so their cells
// keep their bytes; its logicals, dates and binary numbers are typed into as the other columns.
TEST_F(ForeignColumns, DateTimesAndMemoLinksTakeNoTyping)
{
    write(kReferenceMatrixFile, foxProMatrix());
    write(kNutrientDefinitionFile, definitions());
    write(QStringLiteral("MATNRC6.FPT"), foxProMemo());
    std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
    ASSERT_TRUE(rows);
    BARRAYSERVER &server = *rows->server();
    for (const char *name : {"FIATI", "KM", "SAYI", "ORAN", "PARA", "AKTIF"})
        EXPECT_TRUE(rows->typedField(server.FIELDPOS(QString::fromLatin1(name)))) << name;
    EXPECT_FALSE(rows->typedField(1));
    openProblem().UPANODEGER = QStringLiteral("     1.0000");
    for (const char *name : {"ZAMAN", "NOT"}) {
        SCOPED_TRACE(name);
        m_messages.clear();
        const int pos = server.FIELDPOS(QString::fromLatin1(name));
        ASSERT_GT(pos, 4);
        EXPECT_FALSE(rows->typedField(pos));
        server.GOTO(1);
        const QString shown = server.textAt(1, pos);
        EXPECT_FALSE(rows->FDELETE(pos));
        EXPECT_FALSE(rows->CUT(pos));
        EXPECT_FALSE(rows->PASTE(pos));
        EXPECT_FALSE(rows->COLMATHBM(pos, [] { return ColumnMathRequest{QStringLiteral("+"), QStringLiteral("N"), QStringLiteral("1")}; }));
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(lastMessage(), QStringLiteral("Aritmetik için önce sayısal bir kolon seçiniz!"));
        EXPECT_EQ(server.textAt(1, pos), shown);
    }
    EXPECT_FALSE(rows->changed);
    openProblem().UPANODEGER.reset();
}

// Another program's logical and date columns hold no number: the column arithmetic refuses them with
// its words before it asks anything or changes a cell, as the other column of an operation too. A
// letter typed into the logical is taken as its writer stores it (T, F, Y, N or ?) or refused in words
// that name the column, a date the same; what is taken saves as the column's own value.
TEST_F(ForeignColumns, LogicalAndDateColumnsTakeNoArithmeticAndTheirOwnValuesTyped)
{
    copyFixture(QStringLiteral("reference_with_logical_and_date_fields"));
    std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
    ASSERT_TRUE(rows);
    BARRAYSERVER &server = *rows->server();
    const int price = server.FIELDPOS(QStringLiteral("FIATI"));
    const int logical = server.FIELDPOS(QStringLiteral("AKTIF"));
    const int date = server.FIELDPOS(QStringLiteral("TARIH"));
    ASSERT_GT(logical, 4);
    ASSERT_GT(date, 4);
    const ServerRows before = server.DATA();
    int asked = 0;
    const struct
    {
        int field;
        ColumnMathRequest request;
    } refused[] = {
        {logical, {"*", "N", "1"}}, {date, {"+", "N", "1"}}, {price, {"+", "A", "AKTIF"}}, {price, {"K", "A", "TARIH"}}};
    for (const auto &c : refused) {
        m_messages.clear();
        EXPECT_FALSE(rows->COLMATHBM(c.field, [&] {
            ++asked;
            return std::optional<ColumnMathRequest>(c.request);
        }));
        ASSERT_EQ(m_messages.shown().size(), 1) << c.field;
        EXPECT_EQ(lastMessage(), QStringLiteral("Aritmetik için önce sayısal bir kolon seçiniz!"));
        EXPECT_EQ(m_messages.unexpectedQuestions(), 0);
    }
    EXPECT_EQ(asked, 2) << "only the operations with another column ask first";
    EXPECT_EQ(server.DATA(), before);
    EXPECT_FALSE(rows->changed);

    const struct
    {
        int field;
        const char *typed;
        QString stored; // empty: refused
        QString why;
    } typed[] = {
        {logical, "f", QStringLiteral("F"), {}},
        {logical, "?", QStringLiteral("?"), {}},
        {logical, "x", {}, QStringLiteral("AKTIF kolonuna yalnız T, F, Y, N ya da ? yazılabilir: hücredeki eski değer korundu...")},
        {logical, "TF", {}, QStringLiteral("AKTIF kolonuna yalnız T, F, Y, N ya da ? yazılabilir: hücredeki eski değer korundu...")},
        {date, "20240602", QStringLiteral("2024-06-02"), {}},
        {date, "2024-06-03", QStringLiteral("2024-06-03"), {}},
        {date, "abc", {}, QStringLiteral("TARIH kolonuna yalnız bir tarih (yıl-ay-gün) yazılabilir: hücredeki eski değer korundu...")},
        {price, "abc", {}, rmNotANumberText()},
    };
    for (const auto &c : typed) {
        SCOPED_TRACE(c.typed);
        QString why;
        const std::optional<QString> cell = rows->typedCell(c.field, QString::fromLatin1(c.typed), false, &why);
        EXPECT_EQ(cell.value_or(QString()).trimmed(), c.stored);
        EXPECT_EQ(why, c.why);
    }
    // A paste takes what typing takes.
    server.GOTO(2);
    QString why;
    openProblem().UPANODEGER = QStringLiteral("     1.0000");
    EXPECT_FALSE(rows->PASTE(logical, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("AKTIF kolonuna"))) << why.toStdString();
    EXPECT_EQ(server.textAt(2, logical).trimmed(), QStringLiteral("T"));
    openProblem().UPANODEGER = QStringLiteral("          n");
    EXPECT_TRUE(rows->PASTE(logical));
    EXPECT_EQ(server.textAt(2, logical).trimmed(), QStringLiteral("N"));
    openProblem().UPANODEGER.reset();
    server.GOTO(1);
    ASSERT_TRUE(server.FIELDPUT(logical, *rows->typedCell(logical, QStringLiteral("f"), false)));
    ASSERT_TRUE(server.FIELDPUT(date, *rows->typedCell(date, QStringLiteral("20240602"), false)));
    rows->changed = true;
    ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
    const QStringList peer = test::readByPeer(path(kReferenceMatrixFile), {"AKTIF", "TARIH"});
    ASSERT_GE(peer.size(), 2);
    EXPECT_EQ(peer[0], QStringLiteral("False|2024-06-02"));
    EXPECT_EQ(peer[1], QStringLiteral("False|2024-05-01"));
}

// A table in which another program marked records deleted (first, between and last records, with and
// without the end mark, dBASE III and Visual FoxPro): the matrix editor offers the live records only;
// a price typed and saved changes that price and nothing else, the marked records staying marked
// byte for byte; an ingredient deleted and saved leaves the other live records, each as it was, the
// marked ones packed away, and the header as its writer made it but for the count and the date
// (field offsets and flags, table flags, FoxPro's backlink), the memo file untouched.
TEST_F(ForeignColumns, RecordsAnotherProgramDeletedAreNeitherOfferedNorTakenBack)
{
    const struct
    {
        const char *what;
        QString fixture;
        QByteArray matrix = {};
        QByteArray memo = {};
    } cases[] = {
        {"another dBASE III writer's table, records 2, 11 and 16 marked",
         QStringLiteral("reference_with_deleted_records")},
        {"a Visual FoxPro table with a memo file, none marked", QStringLiteral("reference_visual_foxpro_binary_fields")},
        {"the first record marked, with the end mark", {}, withDeleted(dbaseMatrix(), {1}, true)},
        {"a record between marked, without the end mark", {}, withDeleted(dbaseMatrix(), {3}, false)},
        {"the first and the last marked, without the end mark", {}, withDeleted(dbaseMatrix(), {1, 5}, false)},
        {"Visual FoxPro, records 2 and 5 marked", {}, withDeleted(foxProMatrix(), {2, 5}, false), foxProMemo()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        putPair(c.fixture, c.matrix, c.memo);
        const QByteArray before = test::readBytes(path(kReferenceMatrixFile));
        const QByteArray memo = test::readBytes(path(QStringLiteral("MATNRC6.FPT")));
        const QList<QMap<QByteArray, QByteArray>> live = liveRecords(before);

        // A price typed for the first live ingredient.
        std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->columnTexts(2).size(), live.size());
        QStringList shown;
        for (const QString &name : rows->columnTexts(2))
            shown << name.trimmed();
        EXPECT_EQ(shown.join(u','), namesOf(live).join(u','));
        type(*rows, 1, QStringLiteral("FIATI"), QStringLiteral("0,5"));
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
        EXPECT_TRUE(m_messages.shown().isEmpty()) << lastMessage().toStdString();
        QByteArray expected = before;
        const int headerLength = qFromLittleEndian<quint16>(before.constData() + 8);
        const int recordLength = qFromLittleEndian<quint16>(before.constData() + 10);
        const qsizetype first = before.indexOf(live.first().value("YM_ADI"), headerLength);
        const qsizetype price = first - (first - headerLength) % recordLength + 1 + 5 + 25;
        expected.replace(price, 11, number("0.500", 11));
        const QByteArray saved = test::readBytes(path(kReferenceMatrixFile));
        EXPECT_EQ(undated(saved), undated(expected));

        // The second live ingredient deleted.
        rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        rows->server()->GOTO(2);
        ASSERT_TRUE(rows->DODELETE());
        rows->changed = true;
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
        EXPECT_TRUE(m_messages.shown().isEmpty()) << lastMessage().toStdString();
        const QByteArray packed = test::readBytes(path(kReferenceMatrixFile));
        QList<QMap<QByteArray, QByteArray>> kept = liveRecords(saved);
        kept.removeAt(1);
        EXPECT_EQ(recordsOf(packed).records, kept);
        EXPECT_EQ(qFromLittleEndian<quint32>(packed.constData() + 4), quint32(kept.size()));
        EXPECT_EQ(undated(packed.left(headerLength), false), undated(before.left(headerLength), false));
        EXPECT_EQ(packed.size(), headerLength + kept.size() * recordLength + 1);
        EXPECT_TRUE(packed.endsWith('\x1A'));
        EXPECT_EQ(test::readBytes(path(QStringLiteral("MATNRC6.FPT"))), memo);
    }
}

// Every road that reads the reference tables for the user skips what another program marked deleted:
// the definitions read for the matrix editor, the decimals, the definitions editor, the addition of
// nutrients to the problem's ingredients, the matrix rebuild and the problem's editors from their
// set-up on.
TEST_F(ForeignColumns, EveryReaderOfTheReferenceSkipsRecordsAnotherProgramDeleted)
{
    copyFixture(QStringLiteral("reference_with_deleted_records"));
    const QByteArray matrix = test::readBytes(path(kReferenceMatrixFile));
    const QStringList liveNames = namesOf(liveRecords(matrix));
    ASSERT_EQ(liveNames.size(), 13);
    // Another program deletes the definition of HP (record 2).
    QByteArray definitionsFile = test::readBytes(path(kNutrientDefinitionFile));
    ASSERT_EQ(recordsOf(definitionsFile).records.value(1).value("ABRRE").trimmed(), QByteArray("HP"));
    write(kNutrientDefinitionFile, withDeleted(definitionsFile, {2}, true));

    const std::optional<RmDescriptions> descriptions = GETBMDATA();
    ASSERT_TRUE(descriptions);
    EXPECT_EQ(rmDescriptionOf(*descriptions, QStringLiteral("HP")), nullptr);
    ASSERT_TRUE(GETBMDESC());
    for (const NutrientDecimals &d : std::as_const(referenceTables().ABMDESC))
        EXPECT_NE(d.abbreviation, QStringLiteral("HP"));
    {
        ASSERT_TRUE(RMDATAFOPEN());
        NutrientAddition addition(*referenceTables().ORMDBF, nullptr);
        EXPECT_TRUE(addition.GETRNOOFYM());
        EXPECT_EQ(addition.ARMYMADI, liveNames);
        closeReferenceTables();
    }
    // The rebuild carries the live ingredients over, and only those.
    const DbfStructure layout = DbfTable(path(kReferenceMatrixFile), true, true).dbStruct();
    const RebuildOutcome rebuilt = rebuildReferenceMatrix(layout);
    ASSERT_TRUE(rebuilt.ok) << rebuilt.message.toStdString();
    const QByteArray after = test::readBytes(path(kReferenceMatrixFile));
    EXPECT_EQ(markedRecords(after), 0);
    EXPECT_EQ(namesOf(recordsOf(after).records), liveNames);

    NutrientDefinitionRows rows(NutrientDefinitionRows::loadDefinitions(), nullptr);
    ASSERT_TRUE(rows.usable());
    EXPECT_FALSE(rows.ALANSEEK(QStringLiteral("HP")));
}

// A price Visual FoxPro holds as NULL (fixtures/reference_visual_foxpro_null_price: YM03's currency
// price, its bit in `_NullFlags` set, its bytes those of 0) is no price on every road that reads the
// matrix: the matrix editor shows it empty, an addition to the problem takes no price for YM03, and a
// rebuild carries it over as an empty cell; it came as 0 on each. A price typed for another
// ingredient and saved leaves YM03's record as it was, NULL included; a price typed for YM03 and saved
// is a price, its bit cleared, as python3-dbfread reads the table.
TEST_F(ForeignColumns, APriceHeldAsNullIsNoPriceOnEveryRoad)
{
    copyFixture(QStringLiteral("reference_visual_foxpro_null_price"));
    const QByteArray before = test::readBytes(path(kReferenceMatrixFile));
    const QStringList asWritten = {"1|b'\\x00'", "100|b'\\x00'", "0|b'\\x01'"};
    ASSERT_EQ(test::readByPeer(path(kReferenceMatrixFile), {"FIATI", "_NullFlags"}), asWritten);
    {
        std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        BARRAYSERVER &server = *rows->server();
        const int price = server.FIELDPOS(QStringLiteral("FIATI"));
        server.GOTO(3);
        EXPECT_EQ(server.FIELDGET(price).toString().trimmed(), QString());
        server.GOTO(1);
        EXPECT_EQ(server.FIELDGET(price).toString().trimmed(), QStringLiteral("1.000")) << "its exact decimal";
        type(*rows, 1, QStringLiteral("FIATI"), QStringLiteral("2"));
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
    }
    Records expected = recordsOf(before);
    Records saved = recordsOf(test::readBytes(path(kReferenceMatrixFile)));
    ASSERT_EQ(saved.records.size(), 3);
    EXPECT_EQ(saved.records[2], expected.records[2]) << "YM03 as it was, its NULL included";
    EXPECT_EQ(saved.records[1], expected.records[1]);
    EXPECT_EQ(test::readByPeer(path(kReferenceMatrixFile), {"FIATI", "_NullFlags"}),
              (QStringList{"2|b'\\x00'", "100|b'\\x00'", "0|b'\\x01'"}));

    {
        ASSERT_TRUE(RMDATAFOPEN());
        test::ScriptedMatcher matcher;
        matcher.script.enqueue({NameMatchAnswer::Chosen, QStringLiteral("HP")}); // the base row KM
        IngredientAddition addition(*referenceTables().ORMDBF, nullptr);
        ASSERT_TRUE(addition.AMAT_YMEKLE_KY({1, 3})) << lastMessage().toStdString();
        closeReferenceTables();
        const OpenProblem &p = openProblem();
        ASSERT_EQ(p.AYMADLARI(), (QStringList{"YM01", "YM03"}));
        EXPECT_EQ(p.AYMLIST().at(0).value(YMPRICE).trimmed(), QStringLiteral("2.000"));
        EXPECT_EQ(p.AYMLIST().at(1).value(YMPRICE).trimmed(), QString()) << "no price, never 0.000";
        openProblem().reset();
    }

    const RebuildOutcome rebuilt = rebuildReferenceMatrix(matrixLayoutForAbbreviations({QStringLiteral("HP")}));
    ASSERT_TRUE(rebuilt.ok) << rebuilt.message.toStdString();
    EXPECT_EQ(test::readByPeer(path(kReferenceMatrixFile), {"YM_ADI", "FIATI", "HP"}),
              (QStringList{"YM01|2|10", "YM02|100|30", "YM03||40"}));

    // Typed into YM03 and saved: a price, no longer NULL.
    copyFixture(QStringLiteral("reference_visual_foxpro_null_price"));
    {
        std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        type(*rows, 3, QStringLiteral("FIATI"), QStringLiteral("5"));
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
    }
    EXPECT_EQ(test::readByPeer(path(kReferenceMatrixFile), {"FIATI", "_NullFlags"}),
              (QStringList{"1|b'\\x00'", "100|b'\\x00'", "5|b'\\x00'"}));
    saved = recordsOf(test::readBytes(path(kReferenceMatrixFile)));
    ASSERT_EQ(saved.records.size(), 3);
    expected.records[2]["FIATI"] = QByteArray("\x50\xC3\0\0\0\0\0\0", 8); // 50000 ten-thousandths
    expected.records[2]["_NullFlags"] = QByteArray(1, '\0');
    EXPECT_EQ(saved.records[2], expected.records[2]);
}

// Visual FoxPro's hidden `_NullFlags` field (fixtures/reference_visual_foxpro_null_price) is the
// table's own bookkeeping, never a column of the user's: the matrix editor's rows and fields are the
// table's five columns, and the rebuild's question counts the values of HP alone when the layout
// drops it. Its bits still travel with their record: YM03, its price NULL, moved to the top and saved
// keeps its NULL there, the others none. Before, the editor carried `_NullFlags` as a sixth column
// and the question listed "_NullFlags: 3 değer" among the values to go.
TEST_F(ForeignColumns, TheHiddenNullMarksAreNoColumnOfTheEditorNorOfTheRebuildsQuestion)
{
    copyFixture(QStringLiteral("reference_visual_foxpro_null_price"));
    const QStringList columns = {"KOD", "YM_ADI", "FIATI", "GRUBU", "HP"};
    {
        std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        BARRAYSERVER &server = *rows->server();
        QStringList names;
        for (int f = 1; f <= server.FCOUNT(); ++f)
            names << server.FIELDNAME(f);
        EXPECT_EQ(names, columns);
        for (int r = 1; r <= server.LASTREC(); ++r)
            EXPECT_EQ(server.DATA().at(r - 1).size(), columns.size()) << "row " << r;
        server.GOTO(3);
        rows->YMSEC();
        server.GOTO(1);
        ASSERT_TRUE(rows->YMKAYDIR());
        rows->changed = true;
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
    }
    EXPECT_EQ(test::readByPeer(path(kReferenceMatrixFile), {"YM_ADI", "FIATI", "_NullFlags"}),
              (QStringList{"YM03|0|b'\\x01'", "YM01|1|b'\\x00'", "YM02|100|b'\\x00'"}));

    QString why;
    const std::optional<RebuildLoss> loss = rebuildLoss(matrixLayoutForAbbreviations({QStringLiteral("KM")}), &why);
    ASSERT_TRUE(loss) << why.toStdString();
    EXPECT_EQ(loss->dropped, (QList<std::pair<QString, int>>{{QStringLiteral("HP"), 3}}));
    EXPECT_EQ(loss->added, QStringList{QStringLiteral("KM")});
    EXPECT_FALSE(rebuildLossQuestion(*loss).contains(QStringLiteral("_NullFlags"), Qt::CaseInsensitive));
}

// The save after an ingredient was deleted, with each of its writes failing once (EIO, ENOSPC): a
// failure before the file is replaced leaves it as it was and says so; one in the pack leaves the file
// as the save wrote it (the ingredient left over marked, hidden from every reader) and says that the
// table could not be compacted. Nothing is shown twice, and the next save takes nothing back.
TEST_F(ForeignColumns, APackThatFailsLeavesTheTableAsSavedAndSaysSo)
{
    copyFixture(QStringLiteral("reference_with_deleted_records"));
    const QByteArray before = test::readBytes(path(kReferenceMatrixFile));
    std::unique_ptr<ReferenceMatrixRows> rows;
    bool saved = false;
    const auto prepare = [&] {
        write(kReferenceMatrixFile, before);
        m_messages.clear();
        rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        rows->server()->GOTO(1);
        ASSERT_TRUE(rows->DODELETE());
        rows->changed = true;
    };
    const auto job = [&] { saved = rows && rows->KAYDET(); };
    const qint64 writes = test::writesOf(prepare, job);
    ASSERT_TRUE(saved) << lastMessage().toStdString();
    const QByteArray undisturbed = test::readBytes(path(kReferenceMatrixFile));
    const QStringList names = namesOf(liveRecords(undisturbed));
    ASSERT_EQ(names.size(), 12);
    ASSERT_EQ(markedRecords(undisturbed), 0);

    int unpacked = 0;
    test::eachWriteFailing(writes, prepare, job, [&](const test::WriteFault &fault) {
        SCOPED_TRACE(fault.trace());
        const QByteArray now = test::readBytes(path(kReferenceMatrixFile));
        if (!saved) {
            EXPECT_EQ(now, before);
            EXPECT_FALSE(lastMessage().isEmpty());
            return;
        }
        if (now == undisturbed || undated(now) == undated(undisturbed)) {
            EXPECT_TRUE(m_messages.shown().isEmpty()) << lastMessage().toStdString();
            return;
        }
        ++unpacked;
        EXPECT_TRUE(lastMessage().contains(rmUnpackedText())) << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().contains(test::causeWords(fault.error))) << lastMessage().toStdString();
        EXPECT_EQ(liveRecords(now), recordsOf(undisturbed).records);
        EXPECT_EQ(markedRecords(now), 4); // the three another program marked, and the one left over
        // Opened again, the editor shows each live ingredient once; its next save marks nothing live.
        m_messages.clear();
        std::unique_ptr<ReferenceMatrixRows> again = openMatrixEditor();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->server()->LASTREC(), names.size());
        type(*again, 1, QStringLiteral("FIATI"), QStringLiteral("0,5"));
        ASSERT_TRUE(again->KAYDET()) << lastMessage().toStdString();
        EXPECT_EQ(markedRecords(test::readBytes(path(kReferenceMatrixFile))), 4);
        EXPECT_EQ(namesOf(liveRecords(test::readBytes(path(kReferenceMatrixFile)))), names);
    });
    EXPECT_EQ(unpacked, 2) << "the pack's write failing with each cause";
}

// Rows inserted and moved in the definitions editor beside another program's columns: each saved
// definition keeps its own logical and date, wherever its row went; the inserted one has them blank.
TEST_F(ForeignColumns, TheDefinitionsEditorsInsertAndMoveKeepEachRowsOwnColumns)
{
    const QList<QList<QByteArray>> extra = {
        {"T", "20240501"}, {"F", "20230102"}, {"?", "20231231"}, {"N", "20200229"}, {"Y", "19991231"}};
    write(kNutrientDefinitionFile, definitions(extra));
    // A matrix with no column the new definitions drop, so that the rebuild asks nothing.
    write(kReferenceMatrixFile, rawTable(false, kMatrixLead, {matrixLead(1, "MISIR", "0.310", "88.0000")}));
    const Records before = recordsOf(test::readBytes(path(kNutrientDefinitionFile)));
    QByteArray digest;
    NutrientDefinitionRows rows(NutrientDefinitionRows::loadDefinitions(&digest), nullptr, digest);
    ASSERT_TRUE(rows.usable());
    // KM HP CA P LIZIN: a definition inserted before CA, then LIZIN moved before HP.
    rows.server().GOTO(3);
    ASSERT_TRUE(rows.INSBLNKREC());
    NutrientDialogResult typed;
    typed.result = 1;
    typed.LADEG = true;
    typed.SKISALTMA = QStringLiteral("MG");
    typed.LBDEG = true;
    typed.SBMADI = QStringLiteral("Magnezyum");
    typed.SBRIM = QStringLiteral("%");
    typed.SDESIM = QStringLiteral("3");
    ASSERT_TRUE(rows.applyDialog(3, typed));
    rows.server().GOTO(6);
    rows.BMSSEC();
    rows.server().GOTO(2);
    rows.BMSKAYDIR();
    ASSERT_TRUE(rows.KAYDET()) << lastMessage().toStdString();

    const Records saved = recordsOf(test::readBytes(path(kNutrientDefinitionFile)));
    const QList<QByteArray> order = {"KM", "LIZIN", "HP", "MG", "CA", "P"};
    ASSERT_EQ(saved.records.size(), order.size());
    for (qsizetype r = 0; r < order.size(); ++r) {
        SCOPED_TRACE(order[r].toStdString());
        const auto &record = saved.records[r];
        EXPECT_EQ(record.value("ABRRE").trimmed(), order[r]);
        QMap<QByteArray, QByteArray> source = {{"AKTIF", " "}, {"TARIH", "        "}};
        for (const auto &old : before.records) {
            if (old.value("ABRRE").trimmed() == order[r])
                source = old;
        }
        EXPECT_EQ(record.value("AKTIF"), source.value("AKTIF"));
        EXPECT_EQ(record.value("TARIH"), source.value("TARIH"));
    }
}

// Another dBASE III writer that pads its texts with blanks and stores an empty date as eight zero
// bytes, in two records or in every one. The pair opens as its content, those dates empty; a price
// typed and saved changes that price only; an ingredient the editor adds has its texts padded with
// blanks, as the writer pads them; and the table opens again after that writer adds a dated record.
// Every shape zero bytes take in a damaged table of that writer is still refused, naming its record.
TEST_F(ForeignColumns, AnotherWritersEmptyDatesOfZeroBytesAreEmptyDates)
{
    const struct
    {
        const char *what;
        QString fixture;
        QList<int> emptyDates;
    } cases[] = {
        {"two dates zero bytes", QStringLiteral("blank_padding_empty_dates_as_zeros"), {3, 7}},
        {"every date zero bytes", QStringLiteral("blank_padding_every_date_zeros"),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    const QString matrix = path(kReferenceMatrixFile);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        copyFixture(c.fixture);
        const QByteArray before = test::readBytes(matrix);
        {
            DbfTable t(matrix, true, true);
            ASSERT_FALSE(t.status()) << t.status()->text().toStdString();
            EXPECT_FALSE(t.padsWithZeroBytes());
            ASSERT_EQ(t.lastRec(), 16u);
            for (int record = 1; record <= 16; ++record) {
                ASSERT_TRUE(t.goTo(quint32(record)));
                EXPECT_EQ(t.fieldGet(QStringLiteral("TARIH")).toDate(),
                          c.emptyDates.contains(record) ? QDate() : QDate(2024, 5, 1))
                    << "record " << record;
            }
        }

        std::unique_ptr<ReferenceMatrixRows> rows = openMatrixEditor();
        ASSERT_TRUE(rows);
        type(*rows, 2, QStringLiteral("FIATI"), QStringLiteral("0,5"));
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
        Records expected = recordsOf(before);
        expected.records[1]["FIATI"] = "      0.500";
        const Records saved = recordsOf(test::readBytes(matrix));
        EXPECT_EQ(saved.header, expected.header);
        EXPECT_EQ(saved.records, expected.records);

        rows->server()->GOTO(2);
        ASSERT_TRUE(rows->INSBLNKYM());
        ASSERT_TRUE(rows->server()->FIELDPUT(2, QStringLiteral("SORGUM")));
        type(*rows, 2, QStringLiteral("FIATI"), QStringLiteral("0.27"));
        ASSERT_TRUE(rows->KAYDET()) << lastMessage().toStdString();
        EXPECT_TRUE(m_messages.shown().isEmpty()) << lastMessage().toStdString();
        rows.reset();
        QByteArray bytes = test::readBytes(matrix);
        const Records added = recordsOf(bytes);
        ASSERT_EQ(added.records.size(), 17);
        for (auto field = added.records[1].cbegin(); field != added.records[1].cend(); ++field)
            EXPECT_FALSE(field.value().contains('\0')) << field.key().constData();
        EXPECT_EQ(added.records[1].value("YM_ADI"), text("SORGUM", 25));

        // The other writer adds a dated record: its first record's bytes, dated.
        const int headerLength = qFromLittleEndian<quint16>(bytes.constData() + 8);
        const int recordLength = qFromLittleEndian<quint16>(bytes.constData() + 10);
        ASSERT_EQ(bytes.back(), '\x1A');
        bytes.chop(1);
        bytes += bytes.mid(headerLength, recordLength - 8) + "20240601\x1A";
        qToLittleEndian(quint32(18), bytes.data() + 4);
        write(kReferenceMatrixFile, bytes);
        DbfTable dated(matrix, true, true);
        ASSERT_FALSE(dated.status()) << dated.status()->text().toStdString();
        ASSERT_TRUE(dated.goTo(18));
        EXPECT_EQ(dated.fieldGet(QStringLiteral("TARIH")).toDate(), QDate(2024, 6, 1));
        dated.close();
        EXPECT_TRUE(readReferenceMatrix().has_value()) << lastMessage().toStdString();

        for (const test::ZeroedTable &shape : test::zeroedTables(before)) {
            SCOPED_TRACE(shape.what);
            write(kReferenceMatrixFile, shape.bytes);
            DbfTable t(matrix, true, true);
            if (shape.damaged == 0) {
                EXPECT_FALSE(t.status()) << t.status()->text().toStdString();
                continue;
            }
            ASSERT_TRUE(t.status());
            EXPECT_EQ(t.status()->description,
                      kReferenceMatrixFile + QStringLiteral(": ") + dbfDamagedRecordText(shape.damaged));
        }
    }
}
