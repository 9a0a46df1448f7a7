// The reference-matrix editor's rules over rows: captions by name, cell texts, the clipboard, saving
// (read back by python3-dbfread), column arithmetic, linking, the row commands and the search.
#include "refdb/rm_rules.h"
#include "refdb/rm_edit_window.h"

#include "controls/grid_rules.h"
#include "matrix/colon_maths.h"
#include "matrix/matrix_dialogs.h"
#include "platform/dbf_table.h"
#include "problem/open_problem.h"
#include "problem/reference_tables.h"
#include "problem/typed_number.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace vexo;
using vexo::test::Definition;
using vexo::test::RefDbRoot;

namespace {

// The first four fields are fixed: KOD (numeric, width 5 by default), YM_ADI 25 wide, and FIATI
// and GRUBU 11 wide each. Every nutrient then gets an 11-wide character field. The tests address
// fields 1-based, so the first nutrient is field 5.
DbfStructure layout(const QStringList &nutrients, int kodWidth = 5)
{
    DbfStructure s = {{QStringLiteral("KOD"), u'N', kodWidth, 0},
                      {QStringLiteral("YM_ADI"), u'C', 25, 0},
                      {QStringLiteral("FIATI"), u'C', 11, 0},
                      {QStringLiteral("GRUBU"), u'C', 11, 0}};
    for (const QString &n : nutrients)
        s.append({n, u'C', 11, 0});
    return s;
}

// Rows named "YEM 1".."YEM n" with KOD = record number; nutrient cells as given per row (or blank).
RmTableData table(const QStringList &nutrients, int n, const QList<QStringList> &cells = {})
{
    RmTableData t;
    t.structure = layout(nutrients);
    for (int r = 1; r <= n; ++r) {
        // Each row starts with KOD as a double equal to its 1-based number, then the name, then an
        // empty price and group.
        ServerRow row = {double(r), QStringLiteral("YEM %1").arg(r), QString(), QString()};
        for (int c = 0; c < nutrients.size(); ++c)
            row.append(cells.value(r - 1).value(c));
        t.rows.append(row);
    }
    return t;
}

// "KOD:name" per row: shows order and numbering at once.
QStringList shape(const ReferenceMatrixRows &rows)
{
    QStringList out;
    const BARRAYSERVER &s = *rows.server();
    // Walks records 1 to LASTREC, so an empty table gives an empty list.
    for (int r = 1; r <= s.LASTREC(); ++r)
        out.append(QStringLiteral("%1:%2").arg(s.valueAt(r, 1).toInt()).arg(s.textAt(r, 2).trimmed()));
    return out;
}

// Strips the fixed-width padding so column texts can be compared by content.
QStringList trimmed(const QStringList &list)
{
    QStringList out;
    for (const QString &s : list)
        out.append(s.trimmed());
    return out;
}

// Right-justifies to eleven characters, the width of the price, group and nutrient fields, which
// is how number cells are stored.
QString n11(const char *text)
{
    return QString::fromLatin1(text).rightJustified(11);
}

// The matrix dialogs answered from a script.
struct ScriptedMatrixDialogs : MatrixDialogs
{
    // The constructor installs this object as the matrix dialogs and the destructor removes it
    // again. An instance must therefore live while any command that asks runs.
    ScriptedMatrixDialogs() { setMatrixDialogs(this); }
    ~ScriptedMatrixDialogs() override { setMatrixDialogs(nullptr); }
    // Records the caption and the offered items, then returns chosen. chosen is 1-based: 1 picks
    // HP from HP, KM, CA, P in the linking test.
    int choose(QWidget *, const QString &caption, const QStringList &items) override
    {
        captions.append(caption);
        offered.append(items);
        return chosen;
    }
    QString askValue(QWidget *, const QString &prompt, const QString &value) override
    {
        prompts.append(prompt);
        // A null answer acts as a cancel: the present value is handed back unchanged, which the
        // linking command treats as nothing to do.
        return answer.isNull() ? value : answer;
    }
    QList<int> chooseMany(QWidget *, const QString &caption, const QStringList &items) override
    {
        captions.append(caption);
        offered.append(items);
        // ticked holds 1-based indexes into the list offered second, which leaves out the macro
        // column.
        return ticked;
    }
    int chosen = 0;
    QString answer;
    QList<int> ticked;
    // captions and offered are shared by choose and chooseMany, so both fill them in call order.
    QStringList captions, prompts;
    QList<QStringList> offered;
};

// Lets python3 with dbfread read the saved table independently of the program. It decodes cp1254
// and loads all records. It prints JSON with the field names, the count of deleted records, and
// each row's values as right-trimmed text, with None as empty.
const char *kReader = R"(
import json, sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1254', load=True)
print(json.dumps({'fields': [f.name for f in t.fields], 'deleted': len(t.deleted),
                  'rows': [[str(v).rstrip() if v is not None else '' for v in r.values()] for r in t.records]}))
)";

struct PeerTable
{
    QStringList fields;
    QList<QStringList> rows;
    int deleted = -1;
};

PeerTable readByPeer(const QString &path)
{
    QProcess p;
    // The tests depend on /usr/bin/python3 with dbfread installed; the script is passed with -c
    // and the table path as its argument.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    // Waits up to sixty seconds. These are EXPECTs rather than ASSERTs so the function still
    // returns, and an empty result then fails the comparisons later.
    EXPECT_TRUE(p.waitForFinished(60000));
    // The reader's stderr goes into the failure message.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Output that does not parse gives an empty object, so fields and rows stay empty and deleted
    // reads 0.
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    PeerTable t;
    for (const QJsonValue &f : o.value(QStringLiteral("fields")).toArray())
        t.fields.append(f.toString());
    for (const QJsonValue &r : o.value(QStringLiteral("rows")).toArray()) {
        QStringList row;
        for (const QJsonValue &v : r.toArray())
            row.append(v.toString());
        t.rows.append(row);
    }
    t.deleted = o.value(QStringLiteral("deleted")).toInt();
    return t;
}

// The constructor writes two definitions (KM with 4 decimals, HP with 2) and a five-row matrix
// with KM and HP columns into the test root.
struct Saved
{
    Saved()
    {
        EXPECT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham Protein", "HP", "%", 2}}));
        EXPECT_TRUE(root.writeMatrix({"KM", "HP"}, 5));
    }
    // Reads the matrix and the definitions anew on each call, so reopening after an outside change
    // brings that change in.
    std::unique_ptr<ReferenceMatrixRows> open()
    {
        auto t = readReferenceMatrix();
        auto d = GETBMDATA();
        EXPECT_TRUE(t && d);
        return std::make_unique<ReferenceMatrixRows>(nullptr, *t, *d);
    }
    // The matrix file's path inside this fixture's root.
    QString file() const { return root.path(kReferenceMatrixFile); }
    RefDbRoot root;
    test::ScriptedMessages messages;
};

} // namespace

// --- names, captions, cells ---------------------------------------------------------------------------

TEST(RmRules, ColumnsPairWithDefinitionsByName)
{
    // Definitions are found by trimmed abbreviation ("KM " matches KM), and the first of two HP
    // definitions wins. A nutrient with no definition gets 4 decimals and no unit. The caption
    // text falls back to the fixed message when the name is empty or no definition exists.
    const RmDescriptions d = {{1, "Kuru Madde", "KM ", "%", 4}, {2, "Ham Protein", "HP", "%", 2},
                              {3, "", "CA", "g/kg", 3}, {4, "İkinci HP", "HP", "mg", 1}};
    // The matrix's columns run HP, KM, CA, P — unlike the definitions.
    EXPECT_EQ(rmNutrientCaption(d, "HP"), QStringLiteral("HP,\r\n%"));
    EXPECT_EQ(rmNutrientDecimals(d, "HP"), 2); // the first HP wins
    EXPECT_EQ(rmNutrientCaption(d, "KM"), QStringLiteral("KM,\r\n%"));
    EXPECT_EQ(rmNutrientCaption(d, "CA"), QStringLiteral("CA,\r\ng/kg"));
    EXPECT_EQ(rmNutrientCaption(d, "P"), QStringLiteral("P,\r\n")); // no definition: no unit
    EXPECT_EQ(rmNutrientDecimals(d, "P"), 4);
    EXPECT_EQ(rmCaptionText(d, "KM"), QStringLiteral("Kuru Madde"));
    EXPECT_EQ(rmCaptionText(d, "CA"), QStringLiteral("BM isimleri yazılmamış..."));
    EXPECT_EQ(rmCaptionText(d, "P"), QStringLiteral("BM isimleri yazılmamış..."));
}

TEST(RmRules, EditedCellTexts)
{
    // field is the 1-based column: 2 name, 3 price, 4 group, 5 and up nutrients.
    struct Case { int field; const char *typed; int decimals; const char *stored; };
    const Case cases[] = {
        {5, "12,5", 2, "    12.5000"}, {5, "1,239", 2, "     1.2300"}, {5, "-3", 4, "    -3.0000"},
        {3, "12,5", 0, "     12.500"}, {3, "-1", 0, "     -1.000"}, {2, "  Arpa  ", 0, "Arpa"},
        {4, " TAHIL ", 0, "TAHIL"},       {5, "   ", 2, ""},           {3, "", 0, ""},
    };
    // Nutrients are cut to the given decimals and written with four: "1,239" at 2 becomes "
    // 1.2300". The price ignores the decimals and keeps three, so "12,5" at 0 becomes "
    // 12.500". The name and group are trimmed.
    for (const Case &c : cases)
        EXPECT_EQ(rmEditedCell(c.field, QString::fromUtf8(c.typed), c.decimals), QString::fromLatin1(c.stored))
            << c.field << " " << c.typed;
}

// A typed cell keeps its value when what is left is no number, or when the filter took out every
// character typed; names and groups take any text, and an emptied number cell empties.
TEST(RmRules, TypedNumberCellsKeepTheirValueUnlessANumberIsTyped)
{
    struct Case { int field; const char *typed; bool filtered; std::optional<QString> stored; };
    // filtered says the input filter dropped characters. If nothing is left, the cell keeps its
    // value (nullopt), while a text emptied on purpose returns an empty QString that clears the
    // cell. A number left after filtering is still taken.
    const Case cases[] = {
        {3, "12,5", false, QStringLiteral("     12.500")},
        {3, "", true, std::nullopt},         // "abc" over the price: the filter left nothing
        {3, "", false, QString()},           // emptied on purpose
        {5, "-3", false, QStringLiteral("    -3.0000")},
        {5, "1-2", false, std::nullopt},
        {5, "-", false, std::nullopt},
        {5, "1.2.3", false, std::nullopt},
        {6, "7", true, QStringLiteral("     7.0000")}, // a number left after a refused letter
        {2, "Arpa", false, QStringLiteral("Arpa")},
        {4, "TAHIL", false, QStringLiteral("TAHIL")},
    };
    // Every case here uses four decimals.
    for (const Case &c : cases)
        EXPECT_EQ(rmTypedCell(c.field, QString::fromLatin1(c.typed), 4, c.filtered), c.stored)
            << c.field << " '" << c.typed << "' " << c.filtered;
}

// The price takes no minus, as the ingredient editor's price does not; a content may be negative.
// A refusal says why in the status bar's words.
TEST(RmRules, APriceCellRefusesAMinusWithTheEditorsWord)
{
    struct Case { int field; const char *typed; std::optional<QString> stored; QString word; };
    const Case cases[] = {
        {3, "-2", std::nullopt, QStringLiteral("Fiyat negatif olamaz: hücredeki eski değer korundu...")},
        {3, "-0,5", std::nullopt, noNegativeText(QStringLiteral("Fiyat"))},
        {3, "1-2", std::nullopt, rmNotANumberText()},
        {3, "2,5", QStringLiteral("      2.500"), QString()},
        {5, "-2", QStringLiteral("    -2.0000"), QString()},
    };
    // word is fresh per case, so each check also proves that an accepted value sets no word.
    for (const Case &c : cases) {
        QString word;
        EXPECT_EQ(rmTypedCell(c.field, QString::fromLatin1(c.typed), 4, false, &word), c.stored) << c.typed;
        EXPECT_EQ(word, c.word) << c.typed;
    }
}

TEST(RmRules, PasteRules)
{
    // 25 is YM_ADI's width and 11 the width of the other text columns, as in layout.
    const QString name25(25, u'x');
    const QString num11 = n11("1.0000");
    struct Case { std::optional<QString> clip; int clipColumn; int column; int width; bool allowed; };
    const Case cases[] = {
        {name25, 2, 5, 11, false},   // a name does not go into a number column
        {num11, 5, 2, 25, false},    // nor a number into the name column
        {name25, 2, 2, 25, true},
        {num11, 4, 4, 11, true},     // copied from the group column: only into the group column
        {num11, 4, 5, 11, false},
        {num11, 4, 3, 11, false},
        {num11, 5, 4, 11, true},     // a nutrient value goes anywhere 11 wide, the group too
        {num11, 3, 6, 11, true},
        {num11, 0, 5, 11, true},     // copied in another window
        {num11, 5, 1, 5, false},     // never into KOD
        {QString(), 5, 5, 11, false},
        {std::nullopt, 5, 5, 11, false},
    };
    // The arguments are the clip, the column it was copied from, the target column and the
    // target's width. The clip must be as wide as the target, and a clip from the group column
    // goes only back into the group column. Column 0 as source stands for a copy made in another
    // window.
    for (const Case &c : cases)
        EXPECT_EQ(rmPasteAllowed(c.clip, c.clipColumn, c.column, c.width), c.allowed)
            << c.clipColumn << "->" << c.column;
}

// A paste into the price or a nutrient column takes what typing there takes: blanks or a number, and
// in the price no negative one, said with the typed refusal's word; the cell keeps its value.
TEST(RmRules, PasteTakesWhatTypingTakes)
{
    const QString blank(11, u' ');
    struct Case { QString clip; int column; bool allowed; QString word; };
    // Content is checked only against the price (3) and the nutrients (5 and up). The price
    // refuses any negative, as typing does. Letters are refused in both, while the group (4) takes
    // text.
    const QList<Case> cases = {
        {n11("-3.0000"), 3, false, noNegativeText(QStringLiteral("Fiyat"))},
        {n11("-0.5"), 3, false, noNegativeText(QStringLiteral("Fiyat"))},
        {n11("-3.0000"), 5, true, {}},  // contents may be negative
        {n11("-3.0000"), 4, true, {}},  // the group is text
        {n11("2,5"), 3, true, {}},
        {blank, 3, true, {}},           // a cut empty cell empties
        {QStringLiteral("KABA YEM   "), 3, false, rmNotANumberText()},
        {QStringLiteral("KABA YEM   "), 6, false, rmNotANumberText()},
        {QStringLiteral("KABA YEM   "), 4, true, {}},
    };
    for (const Case &c : cases) {
        QString word;
        // Source column 0 leaves only the content rules; every clip here is 11 wide like the
        // target.
        EXPECT_EQ(rmPasteAllowed(c.clip, 0, c.column, 11, &word), c.allowed) << c.clip.toStdString() << c.column;
        EXPECT_EQ(word, c.word) << c.clip.toStdString() << c.column;
    }

    test::ScriptedMessages messages;
    // The same rule, run through the editor. Row 1's KM is -1.5000 and row 2's is 2.0000.
    ReferenceMatrixRows rows(nullptr, table({"KM", "HP"}, 2, {{n11("-1.5000")}, {n11("2.0000")}}), {});
    BARRAYSERVER &s = *rows.server();
    // GOTO makes a record current; COPY and PASTE work on the given field of the current record.
    s.GOTO(1);
    // The copied text goes into the shared openProblem().UPANODEGER, which is why the test resets
    // it at the end.
    rows.COPY(5);
    s.GOTO(2);
    QString why;
    EXPECT_FALSE(rows.PASTE(3, &why));
    EXPECT_EQ(why, noNegativeText(QStringLiteral("Fiyat")));
    // The server hands cells back padded to their width, so the untouched empty price reads as
    // eleven blanks.
    EXPECT_EQ(s.textAt(2, 3), QString(11, u' '));
    EXPECT_FALSE(rows.changed);
    why.clear();
    // The same clip goes into HP (field 6), because a content may be negative.
    EXPECT_TRUE(rows.PASTE(6, &why));
    EXPECT_EQ(s.textAt(2, 6), n11("-1.5000"));
    EXPECT_TRUE(why.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
    // Clears the shared clipboard so later tests start without a clip.
    openProblem().UPANODEGER.reset();
}

TEST(RmRules, ClipboardCommandsOnRows)
{
    test::ScriptedMessages messages;
    // These KM texts are not right-justified; CUT stores them left-justified to the field's width,
    // as checked below.
    ReferenceMatrixRows rows(nullptr, table({"KM"}, 2, {{"1.5000"}, {"2.5000"}}), {});
    BARRAYSERVER &s = *rows.server();
    s.GOTO(1);
    EXPECT_FALSE(rows.CUT(1)); // KOD is never cut, cleared or pasted
    EXPECT_FALSE(rows.FDELETE(1));
    EXPECT_EQ(s.valueAt(1, 1).toInt(), 1);
    EXPECT_FALSE(rows.changed);
    // CUT puts the cell's text into the shared clipboard, blanks the cell and sets changed.
    rows.CUT(5);
    EXPECT_EQ(openProblem().UPANODEGER, QStringLiteral("1.5000").leftJustified(11)); // stored at width
    EXPECT_EQ(s.textAt(1, 5), QString(11, u' '));
    EXPECT_TRUE(rows.changed);
    s.GOTO(2);
    EXPECT_TRUE(rows.PASTE(4)); // a nutrient value may go into the group column
    EXPECT_EQ(s.textAt(2, 4).trimmed(), QStringLiteral("1.5000"));
    // COPY records its source column in clipboardColumn, and PASTE checks it: a clip from column 4
    // goes only into column 4.
    rows.COPY(4);
    EXPECT_EQ(rows.clipboardColumn, 4);
    EXPECT_FALSE(rows.PASTE(5)); // from the group column only into the group column
    EXPECT_TRUE(rows.PASTE(4));
    // A 25-wide name is refused by the 11-wide nutrient column.
    rows.COPY(2);
    EXPECT_FALSE(rows.PASTE(5));
    openProblem().UPANODEGER.reset();
}

// --- saving ---------------------------------------------------------------------------------------------

TEST(RmRules, SaveWithMoreFewerAndNoRows)
{
    // Each step is checked by reading the file back with the Python reader: growing the table,
    // shrinking it, emptying it and filling it again.
    Saved f;
    auto rows = f.open();
    ASSERT_EQ(rows->server()->LASTREC(), 5);
    // With changed false, KAYDET returns true without writing; saved stays false to show that
    // nothing was written.
    EXPECT_TRUE(rows->KAYDET()); // nothing changed: nothing written
    EXPECT_FALSE(rows->saved);

    // Two rows more.
    rows->YM_EKLE();
    rows->server()->FIELDPUT(2, QStringLiteral("Çavdar"));
    rows->YM_EKLE();
    rows->server()->FIELDPUT(2, QStringLiteral("Ş Yulaf"));
    // changed is set by hand so that KAYDET writes.
    rows->changed = true;
    // A write that succeeds sets saved and clears changed.
    ASSERT_TRUE(rows->KAYDET());
    EXPECT_TRUE(rows->saved);
    EXPECT_FALSE(rows->changed);
    PeerTable t = readByPeer(f.file());
    ASSERT_EQ(t.rows.size(), 7);
    // The new row gets KOD 6, its record number; its empty price, group and nutrients read back as
    // empty strings.
    EXPECT_EQ(t.rows[5], (QStringList{"6", "Çavdar", "", "", "", ""}));
    EXPECT_EQ(t.rows[6].value(1), QStringLiteral("Ş Yulaf"));
    EXPECT_EQ(t.rows[0], (QStringList{"1", "YEM 1", "1.5", "", "1.1", "1.2"}));

    // Three rows fewer: the surplus records are deleted and packed away.
    rows->server()->GOTO(2);
    for (int i = 0; i < 4; ++i) {
        // Each YMDELETE asks first, so an answer is queued before every call.
        f.messages.answer(MessageAnswer::Yes);
        EXPECT_TRUE(rows->YMDELETE());
    }
    // RMATRIXKAYDI writes the table itself, without going through KAYDET.
    ASSERT_TRUE(rows->RMATRIXKAYDI());
    t = readByPeer(f.file());
    EXPECT_EQ(t.deleted, 0);
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.rows[1], (QStringList{"2", "Çavdar", "", "", "", ""}));

    // No rows at all: a table without records.
    rows->server()->GOTOP();
    // Deletes from the top until no record is left, answering each question.
    while (rows->server()->LASTREC() > 0) {
        f.messages.answer(MessageAnswer::Yes);
        rows->YMDELETE();
    }
    ASSERT_TRUE(rows->RMATRIXKAYDI());
    t = readByPeer(f.file());
    EXPECT_EQ(t.rows.size(), 0);
    EXPECT_EQ(t.deleted, 0);
    // With no records, the field layout is still written whole.
    EXPECT_EQ(t.fields, (QStringList{"KOD", "YM_ADI", "FIATI", "GRUBU", "KM", "HP"}));

    // And rows into the empty table again.
    rows->YM_EKLE();
    rows->server()->FIELDPUT(2, QStringLiteral("Mısır"));
    rows->changed = true;
    ASSERT_TRUE(rows->KAYDET());
    t = readByPeer(f.file());
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.rows[0].value(1), QStringLiteral("Mısır"));
    // Every question was met by a queued answer.
    EXPECT_EQ(f.messages.unexpectedQuestions(), 0);
}

TEST(RmRules, SaveThatCannotWriteWritesNothingAndKeepsTheFlag)
{
    Saved f;
    auto rows = f.open();
    rows->server()->GOTO(1);
    rows->server()->FIELDPUT(2, QStringLiteral("DEĞİŞTİ"));
    rows->changed = true;

    // The table was restored with another structure meanwhile.
    ASSERT_TRUE(f.root.writeMatrix({"KM", "HP", "CA"}, 2));
    // A byte snapshot proves that nothing was written.
    const QByteArray before = f.root.bytes(kReferenceMatrixFile);
    EXPECT_FALSE(rows->KAYDET());
    EXPECT_TRUE(rows->changed);
    EXPECT_FALSE(rows->saved);
    EXPECT_EQ(f.root.bytes(kReferenceMatrixFile), before);
    ASSERT_FALSE(f.messages.shown().isEmpty());
    EXPECT_TRUE(f.messages.shown().last().text.contains(QStringLiteral("Değişiklikler kaydedilmedi.")));

    // The table is gone: the opener says so, and nothing is created.
    QFile::remove(f.file());
    f.messages.clear();
    // With the file removed, the save fails without creating it, and at least two messages are
    // shown.
    EXPECT_FALSE(rows->KAYDET());
    EXPECT_TRUE(rows->changed);
    EXPECT_FALSE(QFile::exists(f.file()));
    EXPECT_GE(f.messages.shown().size(), 2);

    // Someone else holds the table: nothing is written either.
    ASSERT_TRUE(f.root.writeMatrix({"KM", "HP"}, 5));
    const QByteArray held = f.root.bytes(kReferenceMatrixFile);
    {
        // While this second DbfTable holds the file, the save fails and writes nothing.
        DbfTable other(f.file(), false, false);
        ASSERT_TRUE(other.isOpen());
        EXPECT_FALSE(rows->KAYDET());
    }
    EXPECT_TRUE(rows->changed);
    EXPECT_EQ(f.root.bytes(kReferenceMatrixFile), held);
    // After the block closes the other table, the retry goes through with the edits, which changed
    // kept.
    EXPECT_TRUE(rows->KAYDET()); // and once it is free, the save goes through
    EXPECT_EQ(readByPeer(f.file()).rows[0].value(1), QStringLiteral("DEĞİŞTİ"));
}

// Another program changes the table while the editor holds its rows: a sync client's copy renamed
// over it, a rewrite in place, an appended record. The save writes nothing over that change, says so
// and keeps the edits; once reopened, the editor saves again.
TEST(RmRules, ASaveNeverOverwritesWhatAnotherProgramWrote)
{
    // Each function changes the file from outside. The first renames over it a copy with "YEM 2"
    // overwritten, the second rewrites five bytes in place, and the third appends a record through
    // a second DbfTable.
    const std::pair<const char *, std::function<void(const QString &)>> changes[] = {
        {"a copy renamed over it",
         [](const QString &file) {
             QFile in(file);
             ASSERT_TRUE(in.open(QIODevice::ReadOnly));
             QByteArray bytes = in.readAll();
             // Finds the name inside the record bytes; ASSERT_GT rules out "not found" and offset
             // 0 inside the header.
             const qsizetype at = bytes.indexOf("YEM 2");
             ASSERT_GT(at, 0);
             bytes.replace(at, 5, "ARPA ");
             // The copy sits in the same directory as the table, so rename does not cross file
             // systems.
             const QString copy = QFileInfo(file).absolutePath() + QStringLiteral("/.MATNRC6.DBF.Xy12Ab");
             QFile out(copy);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
             out.close();
             // ::rename from cstdio replaces the target; encodeName gives the local 8-bit path.
             ASSERT_TRUE(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()) == 0);
         }},
        {"a rewrite in place",
         [](const QString &file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qsizetype at = f.readAll().indexOf("YEM 3");
             ASSERT_GT(at, 0);
             // "BUGDY" is exactly as long as "YEM 3", so the file's size and layout stay the same
             // and only content changes.
             ASSERT_TRUE(f.seek(at) && f.write("BUGDY") == 5);
         }},
        {"an appended record",
         [](const QString &file) {
             DbfTable other(file, true, false);
             ASSERT_TRUE(other.isOpen());
             ASSERT_TRUE(other.append());
             ASSERT_TRUE(other.fieldPut(QStringLiteral("YM_ADI"), QStringLiteral("YENİ")));
             ASSERT_TRUE(other.commit());
         }},
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        // A fresh fixture per change keeps the cases from seeing each other's files.
        Saved f;
        auto rows = f.open();
        rows->server()->GOTO(1);
        // The edit goes into KM (field 5) of row 1 and must survive the refused save, as checked
        // below.
        rows->server()->FIELDPUT(5, QStringLiteral("     9.9000"));
        rows->changed = true;
        change(f.file());
        // The other program's bytes, which the refused save must leave as they are.
        const QByteArray theirs = f.root.bytes(kReferenceMatrixFile);
        f.messages.clear();
        EXPECT_FALSE(rows->KAYDET());
        EXPECT_EQ(f.root.bytes(kReferenceMatrixFile), theirs);
        EXPECT_TRUE(rows->changed);
        EXPECT_EQ(rows->server()->textAt(1, 5), QStringLiteral("     9.9000"));
        ASSERT_FALSE(f.messages.shown().isEmpty());
        // The last message must contain referenceChangedText for the matrix file.
        EXPECT_TRUE(f.messages.shown().last().text.contains(referenceChangedText(kReferenceMatrixFile)))
            << f.messages.shown().last().text.toStdString();
        // Read again, the rows hold the other program's change and save over it.
        rows = f.open();
        rows->changed = true;
        EXPECT_TRUE(rows->KAYDET());
        // A second save right after the first must not mistake the editor's own write for an
        // outside change.
        rows->changed = true;
        EXPECT_TRUE(rows->KAYDET()); // its own save is no other program's change
    }
}

TEST(RmRules, KodThatDoesNotFitIsRefusedBeforeWriting)
{
    RefDbRoot root;
    test::ScriptedMessages messages;
    // A matrix rebuilt from the definitions has KOD three wide: 999 rows fit, 1000 do not.
    RmTableData t = table({"KM"}, 999);
    // KOD three wide holds codes up to 999.
    t.structure[0].width = 3;
    {
        ASSERT_TRUE(DbfFileSpec(root.path(kReferenceMatrixFile)).create(t.structure));
    }
    ReferenceMatrixRows rows(nullptr, t, {});
    rows.changed = true;
    // The first save writes all 999 rows, which fit.
    ASSERT_TRUE(rows.KAYDET());
    const QByteArray before = root.bytes(kReferenceMatrixFile);
    rows.YM_EKLE(); // row 1000: every name is filled, so one is appended
    ASSERT_EQ(rows.server()->LASTREC(), 1000);
    rows.changed = true;
    // KOD 1000 needs four characters. The save refuses before writing, so the bytes equal those of
    // the 999-row save and the message names KOD.
    EXPECT_FALSE(rows.KAYDET());
    EXPECT_TRUE(rows.changed);
    EXPECT_EQ(root.bytes(kReferenceMatrixFile), before);
    EXPECT_TRUE(messages.shown().last().text.contains(QStringLiteral("KOD")));
}

TEST(RmRules, TwoThousandRowsSaveWithoutLoss)
{
    RefDbRoot root;
    test::ScriptedMessages messages;
    QStringList nutrients;
    for (int c = 1; c <= 52; ++c)
        nutrients.append(QStringLiteral("N%1").arg(c));
    QList<QStringList> cells;
    for (int r = 1; r <= 2000; ++r) {
        QStringList row;
        for (int c = 1; c <= 52; ++c)
            row.append(QStringLiteral("%1.%2").arg(r).arg(c, 4, 10, QChar(u'0')).rightJustified(11));
        cells.append(row);
    }
    RmTableData t = table(nutrients, 2000, cells);
    ASSERT_TRUE(DbfFileSpec(root.path(kReferenceMatrixFile)).create(t.structure));
    ReferenceMatrixRows rows(nullptr, t, {});
    rows.changed = true;
    ASSERT_TRUE(rows.KAYDET());
    // Reads the save back through the program's own reader.
    auto back = readReferenceMatrix();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->rows.size(), 2000);
    for (int r = 0; r < 2000; ++r) {
        // value(0) is KOD, value(1) the name and value(4 + c) nutrient c. ASSERT stops at the
        // first mismatch instead of reporting a whole shifted table.
        ASSERT_EQ(back->rows[r].value(0).toInt(), r + 1);
        ASSERT_EQ(back->rows[r].value(1).toString().trimmed(), QStringLiteral("YEM %1").arg(r + 1));
        for (int c = 0; c < 52; ++c)
            ASSERT_EQ(back->rows[r].value(4 + c).toString(), cells[r][c]) << r << "," << c;
    }
}

// --- column arithmetic and linking ------------------------------------------------------------------------

TEST(RmRules, ColumnMathCells)
{
    const QString e = QString(11, u' ');
    const QStringList column = {n11("1.5000"), e, n11("0.0000")};
    struct Case { const char *op; const char *type; const char *value; QStringList operand; QStringList expect; };
    // A blank stays blank under "*" and "/", but "+" and "-" with a number read it as 0, so blank
    // + 5 gives 5.0000. Adding or subtracting 0 leaves the column as it was. "K" copies the value
    // into every cell.
    const QList<Case> cases = {
        {"*", "N", "2", {}, {n11("3.0000"), e, n11("0.0000")}},
        {"+", "N", "5", {}, {n11("6.5000"), n11("5.0000"), n11("5.0000")}},
        {"-", "N", "5", {}, {n11("-3.5000"), n11("-5.0000"), n11("-5.0000")}},
        {"+", "N", "0", {}, {n11("1.5000"), e, n11("0.0000")}},
        {"-", "N", "0", {}, {n11("1.5000"), e, n11("0.0000")}},
        {"/", "N", "0", {}, {n11("0.0000"), e, n11("0.0000")}},
        {"/", "N", "4", {}, {n11("0.3750"), e, n11("0.0000")}},
        {"K", "N", "7.2500", {}, {n11("7.2500"), n11("7.2500"), n11("7.2500")}},
        // column A plus/minus/times column B
        {"+", "A", "HP", {e, e, e}, {n11("1.5000"), e, n11("0.0000")}},
        {"+", "A", "HP", {n11("2.0000"), n11("3.0000"), e}, {n11("3.5000"), n11("3.0000"), n11("0.0000")}},
        {"-", "A", "HP", {n11("1.5000"), e, e}, {n11("0.0000"), e, n11("0.0000")}},
        {"*", "A", "HP", {n11("2.0000"), n11("3.0000"), e}, {n11("3.0000"), e, e}},
        {"/", "A", "HP", {n11("0.0000"), n11("3.0000"), n11("2")}, {n11("0.0000"), e, n11("0.0000")}},
        {"K", "A", "HP", {n11("9.0000"), e, n11("1.0000")}, {n11("9.0000"), e, n11("1.0000")}},
    };
    for (const Case &c : cases) {
        const auto got = columnMathCells(column, c.operand, {c.op, c.type, c.value});
        ASSERT_TRUE(got) << c.op << c.type << c.value;
        EXPECT_EQ(*got, c.expect) << c.op << c.type << c.value;
    }
    // A row with A 2.0000 and B empty keeps 2.0000.
    EXPECT_EQ(*columnMathCells({n11("2.0000")}, {e}, {"+", "A", "HP"}), QStringList{n11("2.0000")});
    // Results that do not fit eleven characters with four decimals refuse the whole column.
    EXPECT_FALSE(columnMathCells({n11("1.0000"), n11("500000")}, {}, {"*", "N", "2"}));
    // -100000.0000 needs twelve characters, while -99999.9999 just fits eleven.
    EXPECT_FALSE(columnMathCells({e}, {}, {"-", "N", "100000"}));
    EXPECT_TRUE(columnMathCells({e}, {}, {"-", "N", "99999.9999"}));
    // MPRODUCT gives 0 for a division by zero and for an unknown operator.
    EXPECT_EQ(MPRODUCT("/", 3, 0), 0);
    EXPECT_EQ(MPRODUCT("x", 3, 4), 0);
    // rmNumberCell rounds to four decimals: -0.00001 gives 0.0000 without a minus, and 1.00005
    // rounds up to 1.0001.
    EXPECT_EQ(*rmNumberCell(-0.00001), n11("0.0000"));
    EXPECT_EQ(*rmNumberCell(1.00005), n11("1.0001"));
}

// A column keeps its own decimals through arithmetic and copies: the price column 3, a nutrient column
// its definition's decimals written with 4.
TEST(RmRules, ColumnMathKeepsTheColumnsDecimals)
{
    const QString e = QString(11, u' ');
    // As the cases show, the first number is the precision the result keeps and the second the
    // decimals it is written with.
    const ColumnDecimals price{3, 3};
    const ColumnDecimals twoPlaces{2, 4};
    struct Case { ColumnDecimals d; QStringList column; const char *op; const char *type; const char *value;
                  QStringList operand; QStringList expect; };
    // 1.5 / 4 is 0.375 exactly, and 2 * 1.23456 = 2.46912 gives 2.469. Copying 1.2346 into the
    // price rounds to 1.235, and a copied blank stays blank. At two places 1 / 3 keeps 0.33 and is
    // written 0.3300.
    const QList<Case> cases = {
        {price, {n11("1.500"), e, n11("0.000")}, "/", "N", "4", {}, {n11("0.375"), e, n11("0.000")}},
        {price, {n11("2.000")}, "*", "N", "1.23456", {}, {n11("2.469")}},
        {price, {n11("1.000"), e}, "K", "N", "4.5000", {}, {n11("4.500"), n11("4.500")}},
        {price, {e, e, n11("0.000")}, "K", "A", "KM", {n11("1.2346"), e, n11("2")}, {n11("1.235"), e, n11("2.000")}},
        {price, {n11("0.000")}, "+", "A", "KM", {e}, {n11("0.000")}},
        {twoPlaces, {n11("1.0000"), e}, "/", "N", "3", {}, {n11("0.3300"), e}},
        {twoPlaces, {n11("1.0000")}, "K", "A", "HP", {n11("0.1234")}, {n11("0.1200")}},
    };
    for (const Case &c : cases) {
        const auto got = columnMathCells(c.column, c.operand, {c.op, c.type, c.value}, c.d);
        ASSERT_TRUE(got) << c.op << c.type << c.value;
        EXPECT_EQ(*got, c.expect) << c.op << c.type << c.value;
    }
}

// "/ 0", and an operand that is no number, are refused with the tone and a word before anything is
// asked: no cell changes and the editor does not count as changed.
TEST(RmRules, ColumnMathRefusesWhatCannotBeDoneBeforeAsking)
{
    test::ScriptedMessages messages;
    ReferenceMatrixRows rows(nullptr, table({"KM"}, 3, {{"1.5000"}, {""}, {"0.0000"}}), {});
    // A snapshot of KM's texts to prove that each refusal changes no cell.
    const QStringList before = rows.columnTexts(5);
    struct Case { const char *op; const char *value; QString word; };
    // A padded "     0.0000" is refused with the same word as "0". An operand that is no number,
    // or an empty one, gets the typed-number refusal with its fault.
    const Case cases[] = {
        {"/", "0", numberOperandRefusal("/", "0")},
        {"/", "     0.0000", numberOperandRefusal("/", "0")},
        {"+", "abc", typedNumberRefusal(operandName(), TypedNumberFault::NotANumber)},
        {"K", "", typedNumberRefusal(operandName(), TypedNumberFault::Empty)},
    };
    for (const Case &c : cases) {
        messages.clear();
        ColumnMathRequest request{c.op, "N", c.value};
        // The lambda plays the dialog by handing the request back.
        EXPECT_FALSE(rows.COLMATHBM(5, [&]() -> std::optional<ColumnMathRequest> { return request; })) << c.op << c.value;
        ASSERT_EQ(messages.shown().size(), 1) << c.op << c.value;
        EXPECT_EQ(messages.shown()[0].text, c.word);
        EXPECT_EQ(messages.shown()[0].buttons(), unsigned(MB_OK)); // told, not asked
        // A non-empty tone log shows that the refusal sounded.
        EXPECT_FALSE(messages.toneLog().isEmpty());
        EXPECT_EQ(rows.columnTexts(5), before);
        EXPECT_FALSE(rows.changed);
    }
    EXPECT_EQ(messages.unexpectedQuestions(), 0);
    EXPECT_EQ(numberOperandRefusal("/", "0"), QStringLiteral("Sıfıra bölünemez: kolondaki değerler değiştirilmedi..."));
}

// Column arithmetic gives the price column no negative number, whichever way it would come; the whole
// operation is refused with the tone and a word naming the price, after the question, and no cell
// changes. A nutrient column takes the same operations.
TEST(RmRules, ColumnMathGivesThePriceNoNegative)
{
    test::ScriptedMessages messages;
    // KM holds -1.5, 2.0 and a blank, and HP holds 1, 1 and a blank.
    RmTableData t = table({"KM", "HP"}, 3, {{n11("-1.5000"), n11("1.0000")}, {n11("2.0000"), n11("1.0000")}, {}});
    // ServerRow is indexed from 0, so index 2 is FIATI; the prices are 2.000, 10.000 and a blank.
    t.rows[0][2] = n11("2.000");
    t.rows[1][2] = n11("10.000");
    ReferenceMatrixRows rows(nullptr, t, {});
    const QStringList prices = rows.columnTexts(3);
    const QList<ColumnMathRequest> refused = {
        {"-", "N", "5"},      // 2 - 5
        {"*", "N", "-1"},
        {"K", "N", "-1"},
        {"K", "A", "KM"},     // a column holding a negative
        {"*", "A", "KM"},     // 2 * -1.5
        {"-", "N", "1"},      // every price stays positive, but the empty third becomes -1
    };
    // Each refused request is confirmed with Yes and only then refused, so two messages show: the
    // question, then the refusal.
    for (const ColumnMathRequest &request : refused) {
        messages.clear();
        messages.answer(MessageAnswer::Yes);
        EXPECT_FALSE(rows.COLMATHBM(3, [&]() -> std::optional<ColumnMathRequest> { return request; }))
            << request.COPERAT.toStdString() << request.CVALUEX.toStdString();
        ASSERT_EQ(messages.shown().size(), 2);
        EXPECT_EQ(messages.shown()[1].text,
                  QStringLiteral("Fiyat negatif olamaz: kolondaki değerler değiştirilmedi..."));
        EXPECT_EQ(messages.shown()[1].buttons(), unsigned(MB_OK));
        EXPECT_FALSE(messages.toneLog().isEmpty());
        EXPECT_EQ(rows.columnTexts(3), prices);
        EXPECT_FALSE(rows.changed);
    }
    // What leaves every price at zero or above goes through; a nutrient column takes negatives.
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    ColumnMathRequest request{"/", "N", "2"};
    auto ask = [&]() -> std::optional<ColumnMathRequest> { return request; };
    // Dividing by 2 gives 2 → 1.000 and 10 → 5.000, and the blank stays blank, so no negative
    // appears.
    EXPECT_TRUE(rows.COLMATHBM(3, ask));
    EXPECT_EQ(rows.columnTexts(3), (QStringList{n11("1.000"), n11("5.000"), QString(11, u' ')}));
    messages.answer(MessageAnswer::Yes);
    request = {"*", "N", "-1"};
    // HP (field 6) takes the multiplication by -1 that the price refused: 1 becomes -1.0000, and
    // the blank stays blank.
    EXPECT_TRUE(rows.COLMATHBM(6, ask));
    EXPECT_EQ(trimmed(rows.columnTexts(6)), (QStringList{"-1.0000", "-1.0000", ""}));
    messages.answer(MessageAnswer::Yes);
    request = {"K", "A", "KM"};
    // Copying KM into HP brings KM's -1.5000 with it.
    EXPECT_TRUE(rows.COLMATHBM(6, ask));
    EXPECT_EQ(trimmed(rows.columnTexts(6)), (QStringList{"-1.5000", "2.0000", ""}));
    // For a nutrient column (5) a negative cell gives no refusal word.
    EXPECT_EQ(rmColumnRefusal(5, {n11("-1.0000")}), QString());
    EXPECT_EQ(messages.unexpectedQuestions(), 0);
}

// Cells are read as every number text of the program is: a decimal comma is the point.
TEST(RmRules, ColumnMathReadsACommaAsThePoint)
{
    const QString e = QString(11, u' ');
    // Commas are read as points in the column, in the other column and in the typed value; results
    // are written with a point.
    EXPECT_EQ(*columnMathCells({n11("1,5"), e}, {}, {"*", "N", "2"}), (QStringList{n11("3.0000"), e}));
    EXPECT_EQ(*columnMathCells({n11("1,5")}, {n11("0,25")}, {"+", "A", "HP"}), QStringList{n11("1.7500")});
    EXPECT_EQ(*columnMathCells({e}, {n11("-0,5")}, {"K", "A", "HP"}), QStringList{n11("-0.5000")});
    EXPECT_EQ(*columnMathCells({n11("1,5")}, {}, {"+", "N", "0,5"}), QStringList{n11("2.0000")});
    // With 2 as its second argument, linkedCells doubles 1.5 to 3.0000 and keeps the blank.
    EXPECT_EQ(*linkedCells({n11("1,5"), e}, 2, 4), (QStringList{n11("3.0000"), e}));
}

// A cell that holds no number and is not blank (a double's text with an exponent, letters) is never
// read as 0: the arithmetic leaves its row as it is and counts it, whether the text is the column's
// own or the other column's; a copy over the column's own reads nothing of it. Linking along a row
// leaves such a cell as it is too.
TEST(RmRules, ColumnMathLeavesACellThatHoldsNoNumberAsItIs)
{
    const QString e = QString(11, u' ');
    struct Case { QStringList column; const char *op; const char *type; const char *value; QStringList operand;
                  QStringList expect; QList<int> unread; };
    // "2e+06" and "abc" are left alone, and rows 0 and 2 are reported, but a blank is never
    // counted. With an operand column, that column's unreadable cells count too: row 2's "x"
    // leaves the blank column cell as it is. Copying a number over "abc" reads nothing of the
    // cell, so nothing is counted.
    const QList<Case> cases = {
        {{n11("2e+06"), n11("1.5"), n11("abc"), e}, "*", "N", "1", {},
         {n11("2e+06"), n11("1.5000"), n11("abc"), e}, {0, 2}},
        {{n11("4e-04"), e}, "+", "N", "1", {}, {n11("4e-04"), n11("1.0000")}, {0}},
        {{n11("1.0000"), n11("2.0000"), e}, "+", "A", "HP", {n11("4e-04"), n11("1"), n11("x")},
         {n11("1.0000"), n11("3.0000"), e}, {0, 2}},
        {{n11("abc"), n11("2.0000")}, "K", "A", "HP", {n11("1"), n11("3e+05")}, {n11("1.0000"), n11("2.0000")}, {1}},
        {{n11("abc")}, "K", "N", "5", {}, {n11("5.0000")}, {}},
    };
    for (const Case &c : cases) {
        QList<int> unread;
        // The fifth argument collects the 0-based rows whose cells were left.
        const auto got = columnMathCells(c.column, c.operand, {c.op, c.type, c.value}, {}, &unread);
        ASSERT_TRUE(got) << c.op << c.type << c.value;
        EXPECT_EQ(*got, c.expect) << c.op << c.type << c.value;
        EXPECT_EQ(unread, c.unread) << c.op << c.type << c.value;
    }
    EXPECT_EQ(*linkedCells({n11("2e+06"), n11("1.5"), e}, 2, 4), (QStringList{n11("2e+06"), n11("3.0000"), e}));
}

// The command changes every other cell and then names each cell it left, with its ingredient.
TEST(RmRules, ColumnMathNamesTheCellsItLeft)
{
    test::ScriptedMessages messages;
    // KM holds 1.5, abc and a blank; HP holds 2e+06, 1 and 2.
    ReferenceMatrixRows rows(nullptr, table({"KM", "HP"}, 3, {{"1.5000", "2e+06"}, {"abc", "1"}, {"", "2"}}), {});
    messages.answer(MessageAnswer::Yes);
    // KM * 2 turns 1.5 into 3.0000, leaves abc and keeps the blank, and the report names YEM 2
    // with its text.
    EXPECT_TRUE(rows.COLMATHBM(5, [] { return std::optional<ColumnMathRequest>(ColumnMathRequest{"*", "N", "2"}); }));
    EXPECT_EQ(trimmed(rows.columnTexts(5)), (QStringList{"3.0000", "abc", ""}));
    messages.answer(MessageAnswer::Yes);
    // For HP + KM, row 1's own 2e+06 is unreadable and row 2's KM abc is unreadable, so both rows
    // keep their values; row 3 gives 2 + blank = 2.0000. The report lists each row with the
    // unreadable text, from whichever column it came.
    EXPECT_TRUE(rows.COLMATHBM(6, [] { return std::optional<ColumnMathRequest>(ColumnMathRequest{"+", "A", "KM"}); }));
    EXPECT_EQ(trimmed(rows.columnTexts(6)), (QStringList{"2e+06", "1", "2.0000"}));
    ASSERT_EQ(messages.shown().size(), 4); // each question and what was left
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Sayı olarak okunamayan hücreler olduğu gibi bırakıldı (KM):\nYEM 2: abc"));
    EXPECT_EQ(messages.shown()[3].text,
              QStringLiteral("Sayı olarak okunamayan hücreler olduğu gibi bırakıldı (HP):\nYEM 1: 2e+06\nYEM 2: abc"));
    EXPECT_EQ(messages.unexpectedQuestions(), 0);
}

TEST(RmRules, ColumnMathCommand)
{
    test::ScriptedMessages messages;
    ReferenceMatrixRows rows(nullptr, table({"KM", "HP"}, 3, {{"1.5000"}, {""}, {"0.0000", "2.0000"}}), {});
    int asked = 0;
    ColumnMathRequest request{"*", "N", "2"};
    auto ask = [&]() -> std::optional<ColumnMathRequest> { ++asked; return request; };

    // KOD (1), the name (2) and the group (4) are refused with the warning before the dialog is
    // asked, so asked stays 0.
    for (int refused : {1, 2, 4}) {
        messages.clear();
        EXPECT_FALSE(rows.COLMATHBM(refused, ask));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Aritmetik için önce sayısal bir kolon seçiniz!"));
        EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Uyarı..."));
    }
    EXPECT_EQ(asked, 0);

    messages.clear();
    // Answering No to the confirmation changes nothing.
    messages.answer(MessageAnswer::No);
    EXPECT_FALSE(rows.COLMATHBM(5, ask));
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Seçili kolona (KM=KM*2) işlemi uygulanacak\n\n"
                                                       "Yaptığınız işlemden emin misiniz?"));
    EXPECT_FALSE(rows.changed);
    EXPECT_EQ(rows.server()->textAt(1, 5).trimmed(), QStringLiteral("1.5000"));

    messages.answer(MessageAnswer::Yes);
    EXPECT_TRUE(rows.COLMATHBM(5, ask));
    EXPECT_EQ(trimmed(rows.columnTexts(5)), (QStringList{"3.0000", "", "0.0000"}));
    EXPECT_TRUE(rows.changed);
    // After the command the current record is record 1.
    EXPECT_EQ(rows.server()->RECNO(), 1);

    // The price column takes arithmetic too, named by its caption and kept at three decimals; copying
    // a number fills every row.
    messages.clear();
    request = {"K", "N", "4.5000"};
    messages.answer(MessageAnswer::Yes);
    // The price is named by its caption in the question, and the copied 4.5000 is written with
    // three decimals into every row, blanks included.
    EXPECT_TRUE(rows.COLMATHBM(3, ask));
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Seçili kolona (Fiyatı) 4.5000 değeri kopyalanacak...\n\n"
                                                       "Yaptığınız işlemden emin misiniz?"));
    EXPECT_EQ(rows.columnTexts(3), (QStringList{n11("4.500"), n11("4.500"), n11("4.500")}));
    messages.clear();
    request = {"/", "N", "4.0000"};
    messages.answer(MessageAnswer::Yes);
    // 4.5 / 4 = 1.125, exactly three decimals.
    EXPECT_TRUE(rows.COLMATHBM(3, ask));
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Seçili kolona (Fiyatı=Fiyatı/4.0000) işlemi uygulanacak\n\n"
                                                       "Yaptığınız işlemden emin misiniz?"));
    EXPECT_EQ(rows.columnTexts(3), (QStringList{n11("1.125"), n11("1.125"), n11("1.125")}));

    // The same column as operand.
    messages.clear();
    // The padded " KM " still names the column itself; it is refused with a warning without
    // asking. changed is cleared first to show that it stays false.
    request = {"+", "A", " KM "};
    rows.changed = false;
    EXPECT_FALSE(rows.COLMATHBM(5, ask));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Farklı bir besin maddesi seçilmedi..."));
    EXPECT_FALSE(rows.changed);

    messages.clear();
    request = {"+", "A", "HP"};
    messages.answer(MessageAnswer::Yes);
    // With a column operand the question names the reference matrix. KM + HP gives 3 + blank = 3,
    // blank + blank stays blank, and 0 + 2 = 2.
    EXPECT_TRUE(rows.COLMATHBM(5, ask));
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Seçili referans matrise (KM=KM+HP) işlemi uygulanacak\n\n"
                                                       "Yaptığınız işlemden emin misiniz?"));
    EXPECT_EQ(trimmed(rows.columnTexts(5)), (QStringList{"3.0000", "", "2.0000"}));

    messages.clear();
    request = {"K", "A", "KM"};
    messages.answer(MessageAnswer::Yes);
    // Copying KM into HP takes over KM's texts exactly.
    EXPECT_TRUE(rows.COLMATHBM(6, ask));
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Seçili kolona (HP), KM alan değerleri kopyalanacak...\n\n"
                                                       "Yaptığınız işlemden emin misiniz?"));
    EXPECT_EQ(rows.columnTexts(6), rows.columnTexts(5));

    // A result too wide for the cell changes nothing.
    messages.clear();
    rows.changed = false;
    const QStringList before = rows.columnTexts(5);
    // 3 * 1000000 needs twelve characters. The refusal comes after the question, so two messages
    // show, and nothing changes.
    request = {"*", "N", "1000000"};
    messages.answer(MessageAnswer::Yes);
    EXPECT_FALSE(rows.COLMATHBM(5, ask));
    EXPECT_EQ(rows.columnTexts(5), before);
    EXPECT_FALSE(rows.changed);
    EXPECT_EQ(messages.shown().size(), 2);

    // A cancelled dialog ends silently.
    messages.clear();
    // An empty operator with type "U" is what the dialog hands back on cancel; the command ends
    // without a message.
    request = {"", "U", ""};
    EXPECT_FALSE(rows.COLMATHBM(5, ask));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(RmRules, LinkingAlongTheCurrentRow)
{
    test::ScriptedMessages messages;
    ScriptedMatrixDialogs dialogs;
    // Row 1 holds HP 20, KM 4, CA blank and P 8, and row 2 the same with HP 0.
    ReferenceMatrixRows rows(nullptr,
                             table({"HP", "KM", "CA", "P"}, 2,
                                   {{n11("20.0000"), n11("4.0000"), "", n11("8.0000")},
                                    {n11("0.0000"), n11("4.0000"), "", n11("8.0000")}}),
                             {});
    rows.server()->GOTO(1);
    dialogs.chosen = 1; // HP
    // HP goes from 20 to 25, a ratio of 1.25. Ticked KM goes 4 → 5.0000, ticked CA stays blank and
    // unticked P keeps 8. The macro cell stores the typed answer left-justified, not reformatted.
    dialogs.answer = QStringLiteral("25");
    dialogs.ticked = {1, 2}; // KM, CA of the list without HP
    messages.answer(MessageAnswer::Yes);
    ASSERT_TRUE(rows.BMBAGLA(dialogs));
    EXPECT_EQ(dialogs.offered[0], (QStringList{"HP", "KM", "CA", "P"})); // never the price or group
    // The second list leaves out the macro column, so ticked {1, 2} means KM and CA.
    EXPECT_EQ(dialogs.offered[1], (QStringList{"KM", "CA", "P"}));
    EXPECT_EQ(dialogs.prompts[0], QStringLiteral("YEM 1->HP Değerini Giriniz:"));
    EXPECT_EQ(dialogs.captions, (QStringList{"Makro BM Seçimi", "Bağlı BM'lerin Seçimi"}));
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Referans Matrisi bir satır boyunca değiştirmek üzeresiniz..."
                                                       "\n\nYaptığınız işlemden emin misiniz?"));
    EXPECT_EQ(rows.rowTexts(1).mid(4), (QStringList{QStringLiteral("25").leftJustified(11), n11("5.0000"),
                                                    QString(11, u' '), n11("8.0000")}));
    EXPECT_EQ(rows.rowTexts(2).mid(4, 2), (QStringList{n11("0.0000"), n11("4.0000")})); // other rows keep theirs
    EXPECT_TRUE(rows.changed);

    // Old value 0.0000: every non-empty linked value becomes 0.0000.
    rows.server()->GOTO(2);
    messages.answer(MessageAnswer::Yes);
    ASSERT_TRUE(rows.BMBAGLA(dialogs));
    // The answer is 25 again, but the old HP is 0, so KM becomes 0.0000 and the blank CA stays
    // blank.
    EXPECT_EQ(rows.rowTexts(2).mid(5, 2), (QStringList{n11("0.0000"), QString(11, u' ')}));

    // An empty macro value is refused with its warning; unchanged or cancelled values end silently.
    rows.changed = false;
    // The current record is still 2, whose CA is blank.
    dialogs.chosen = 3; // CA, empty
    messages.clear();
    EXPECT_FALSE(rows.BMBAGLA(dialogs));
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Seçilen makro besin maddesi boş!"));
    // P with a null answer hands back the present value, so nothing changes and no message shows.
    dialogs.chosen = 4;
    dialogs.answer = QString();
    messages.clear();
    EXPECT_FALSE(rows.BMBAGLA(dialogs)); // cancel hands the present value back
    EXPECT_TRUE(messages.shown().isEmpty());
    // A result too wide refuses the whole linking before any cell changes.
    dialogs.answer = QStringLiteral("99999999");
    dialogs.ticked = {1};
    const QStringList before = rows.rowTexts(2);
    messages.answer(MessageAnswer::Yes);
    rows.server()->GOTO(1);
    const QStringList before1 = rows.rowTexts(1);
    EXPECT_FALSE(rows.BMBAGLA(dialogs));
    EXPECT_EQ(rows.rowTexts(1), before1);
    EXPECT_FALSE(rows.changed);
}

// --- row commands ---------------------------------------------------------------------------------------

TEST(RmRules, AddGoesToAnEmptyNameOrAppends)
{
    test::ScriptedMessages messages;
    // On the empty table the first add appends a row. The second finds that row's empty name, goes
    // there and returns false. Neither add sets changed.
    ReferenceMatrixRows empty(nullptr, table({"KM"}, 0), {});
    EXPECT_TRUE(empty.YM_EKLE());
    EXPECT_EQ(shape(empty), QStringList{"1:"});
    EXPECT_FALSE(empty.YM_EKLE()); // the second add finds the empty name
    EXPECT_EQ(empty.server()->LASTREC(), 1);
    EXPECT_FALSE(empty.changed);

    ReferenceMatrixRows rows(nullptr, table({"KM"}, 10), {});
    rows.server()->GOTO(3);
    // Every name is filled, so the add appends row 11 and makes it current.
    EXPECT_TRUE(rows.YM_EKLE());
    EXPECT_EQ(rows.server()->LASTREC(), 11);
    EXPECT_EQ(rows.server()->RECNO(), 11);
    EXPECT_EQ(shape(rows).last(), QStringLiteral("11:"));
    rows.server()->GOTO(1);
    // From row 1 the add finds row 11's empty name and goes there instead of appending.
    EXPECT_FALSE(rows.YM_EKLE());
    EXPECT_EQ(rows.server()->RECNO(), 11);
    EXPECT_EQ(rows.server()->LASTREC(), 11);

    ReferenceMatrixRows refused(nullptr, table({"KM"}, 3), {});
    int attempts = 0;
    // The gate decides whether an append may happen. Refused each time, the add tries three times,
    // gives up and leaves the rows as they were.
    refused.server()->setAppendGate([&] { ++attempts; return false; });
    EXPECT_FALSE(refused.YM_EKLE());
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(shape(refused), (QStringList{"1:YEM 1", "2:YEM 2", "3:YEM 3"}));
}

TEST(RmRules, InsertKeepsEveryRow)
{
    test::ScriptedMessages messages;
    ReferenceMatrixRows rows(nullptr, table({"KM"}, 3, {{"1"}, {"2"}, {"3"}}), {});
    rows.server()->GOTO(1);
    // Inserting at row 1 moves every row down and leaves a blank row 1. The KODs are renumbered,
    // the current record stays 1 and changed is not set.
    ASSERT_TRUE(rows.INSBLNKYM());
    EXPECT_EQ(shape(rows), (QStringList{"1:", "2:YEM 1", "3:YEM 2", "4:YEM 3"}));
    EXPECT_EQ(trimmed(rows.columnTexts(5)), (QStringList{"", "1", "2", "3"}));
    EXPECT_EQ(rows.server()->RECNO(), 1);
    EXPECT_FALSE(rows.changed);

    // A refused append loses nothing (the rows below the insertion point stay).
    rows.server()->GOTO(3);
    // With appends refused, the insert fails and keeps all rows and the current record, since it
    // grows the table through an append.
    rows.server()->setAppendGate([] { return false; });
    EXPECT_FALSE(rows.INSBLNKYM());
    EXPECT_EQ(shape(rows), (QStringList{"1:", "2:YEM 1", "3:YEM 2", "4:YEM 3"}));
    EXPECT_EQ(rows.server()->RECNO(), 3);
}

TEST(RmRules, DeleteLastAndMiddle)
{
    test::ScriptedMessages messages;
    ReferenceMatrixRows rows(nullptr, table({"KM"}, 10), {});
    rows.server()->GOTO(10);
    // Answering No to the deletion question leaves all ten rows.
    messages.answer(MessageAnswer::No);
    EXPECT_FALSE(rows.YMDELETE());
    EXPECT_EQ(rows.server()->LASTREC(), 10);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Seçili yem maddesi siliniyor!"));
    // The question uses yes/no buttons with the question icon.
    EXPECT_EQ(messages.shown()[0].style, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_FALSE(rows.changed);

    messages.answer(MessageAnswer::Yes);
    // Deleting the last row makes the new last row, 9, current.
    EXPECT_TRUE(rows.YMDELETE());
    EXPECT_EQ(rows.server()->LASTREC(), 9);
    EXPECT_EQ(rows.server()->RECNO(), 9);
    EXPECT_TRUE(rows.changed);

    // Deleting row 4 (YEM 4) moves later rows up and renumbers them; the current record stays 4.
    rows.server()->GOTO(4);
    messages.answer(MessageAnswer::Yes);
    EXPECT_TRUE(rows.YMDELETE());
    EXPECT_EQ(shape(rows), (QStringList{"1:YEM 1", "2:YEM 2", "3:YEM 3", "4:YEM 5", "5:YEM 6", "6:YEM 7",
                                        "7:YEM 8", "8:YEM 9"}));
    EXPECT_EQ(rows.server()->RECNO(), 4);
}

TEST(RmRules, MoveRows)
{
    test::ScriptedMessages messages;
    // Takes what follows the first space of shape's "KOD:YEM n", that is n, and joins the numbers
    // into one order line.
    auto names = [](const ReferenceMatrixRows &r) {
        QStringList out;
        for (const QString &s : shape(r))
            out.append(s.section(u' ', 1));
        return out.join(u',');
    };
    // Moves must renumber KOD so that it equals the record number again.
    auto kodsAreRecordNumbers = [](const ReferenceMatrixRows &r) {
        for (int i = 1; i <= r.server()->LASTREC(); ++i)
            if (r.server()->valueAt(i, 1).toInt() != i)
                return false;
        return true;
    };
    {
        ReferenceMatrixRows rows(nullptr, table({"KM"}, 10), {});
        rows.server()->GOTO(5);
        // YMSEC marks row 5 to move and enables moving. YMKAYDIR puts it at the current row 2 and
        // pushes the rest down. Afterwards moving is disabled, changed is set, and moveRow still
        // holds 5.
        rows.YMSEC();
        EXPECT_TRUE(rows.moveEnabled());
        rows.server()->GOTO(2);
        EXPECT_TRUE(rows.YMKAYDIR());
        EXPECT_EQ(names(rows), QStringLiteral("1,5,2,3,4,6,7,8,9,10"));
        EXPECT_TRUE(kodsAreRecordNumbers(rows));
        EXPECT_EQ(rows.server()->RECNO(), 2);
        EXPECT_FALSE(rows.moveEnabled());
        EXPECT_TRUE(rows.changed);
        EXPECT_EQ(rows.moveRow, 5);
    }
    {
        ReferenceMatrixRows rows(nullptr, table({"KM"}, 10, {{}, {"2.0000"}}), {});
        rows.server()->GOTO(2);
        rows.YMSEC();
        rows.server()->GOTO(5);
        // Moving row 2 down to row 5 lands it at 4, because its removal shifts the later rows up;
        // its KM 2.0000 moves along.
        EXPECT_TRUE(rows.YMKAYDIR());
        EXPECT_EQ(names(rows), QStringLiteral("1,3,4,2,5,6,7,8,9,10"));
        EXPECT_EQ(rows.server()->RECNO(), 4);
        EXPECT_EQ(rows.server()->textAt(4, 5).trimmed(), QStringLiteral("2.0000")); // every field moves along
        EXPECT_TRUE(kodsAreRecordNumbers(rows));
    }
    {
        ReferenceMatrixRows rows(nullptr, table({"KM"}, 10), {});
        rows.server()->GOTO(3);
        rows.YMSEC();
        EXPECT_FALSE(rows.YMKAYDIR()); // onto itself
        EXPECT_EQ(names(rows), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        EXPECT_TRUE(kodsAreRecordNumbers(rows));
        EXPECT_FALSE(rows.moveEnabled());
        EXPECT_FALSE(rows.changed);
    }
    {
        // A move whose blank row cannot be appended changes nothing.
        ReferenceMatrixRows rows(nullptr, table({"KM"}, 10), {});
        rows.server()->GOTO(7);
        rows.YMSEC();
        rows.server()->GOTO(1);
        // The move needs an append for its blank row; with appends refused, nothing changes.
        rows.server()->setAppendGate([] { return false; });
        EXPECT_FALSE(rows.YMKAYDIR());
        EXPECT_EQ(names(rows), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
    }
}

TEST(RmRules, SearchWithTurkishLetters)
{
    test::ScriptedMessages messages;
    RmTableData t = table({"KM"}, 6);
    // Row 4's blank name is where every search starts.
    const char *names[] = {"ARPA", "İNCE KEPEK", "IRMIK", "", "ince", "MISIR"};
    for (int i = 0; i < 6; ++i)
        t.rows[i][1] = QString::fromUtf8(names[i]);
    ReferenceMatrixRows rows(nullptr, t, {});
    struct Case { const char *typed; int found; };
    // Names match after Turkish upper-casing. "i" becomes İ and finds İNCE KEPEK rather than
    // IRMIK, while "ı" and "I" find IRMIK, and "misir" becomes MİSİR, missing MISIR. "ince" finds
    // row 2, not row 5, so the search begins at the first record, not the current one.
    const Case cases[] = {
        {"i", 2}, {"in", 2}, {"İnce k", 2}, {"ı", 3}, {"I", 3}, {"ır", 3}, {"ince", 2}, {"mısır", 6},
        {"misir", 0}, {"ARPAXXXXX", 0}, {"arp", 1},
    };
    for (const Case &c : cases) {
        messages.clear();
        rows.server()->GOTO(4);
        const bool found = rows.PBARA(QString::fromUtf8(c.typed));
        EXPECT_EQ(found, c.found > 0) << c.typed;
        // When nothing is found, the current record stays where it was.
        EXPECT_EQ(rows.server()->RECNO(), c.found ? c.found : 4) << c.typed;
        if (!c.found) {
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Duyuru..."));
            EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Yem maddesi bulunamadı..."));
        }
    }
    messages.clear();
    // A search text of blanks returns false without a message.
    EXPECT_FALSE(rows.PBARA(QStringLiteral("   ")));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// --- form hand-back ---------------------------------------------------------------------------------------

TEST(RmRules, FormHandBackFollowsFieldNames)
{
    test::ScriptedMessages messages;
    // The matrix's nutrient columns run CA, KM, HP; the definitions KM, HP, CA.
    ReferenceMatrixRows rows(nullptr, table({"CA", "KM", "HP"}, 2, {{"1", "2", "3"}, {"4", "5", "6"}}),
                             {{1, "Kuru Madde", "KM", "%", 4}, {2, "Ham Protein", "HP", "%", 2},
                              {3, "Kalsiyum", "CA", "%", 3}});
    rows.server()->GOTO(2);
    // formInput gives the form the field names in the matrix's own order and the current record's
    // texts.
    const RmFormInput in = rows.formInput();
    EXPECT_EQ(in.fieldNames, (QStringList{"KOD", "YM_ADI", "FIATI", "GRUBU", "CA", "KM", "HP"}));
    EXPECT_EQ(in.record.value(0), QStringLiteral("2"));
    RmFormHandBack back;
    back.CYYADI = QStringLiteral("Buğday");
    back.CYYFIATI = QStringLiteral("     12.500");
    back.CYYGRUBU = QStringLiteral("TAHIL");
    back.AYYDEGERLER = {{1, "Kuru Madde", "KM", "%", n11("88.0000")},
                        {2, "Ham Protein", "HP", "%", n11("11.0000")},
                        {3, "Kalsiyum", "CA", "%", n11("0.0500")}};
    // Values go to the fields of their abbreviations, so CA (field 5) takes 0.0500 though listed
    // third. The name, price and group are replaced, and row 1 stays as it was.
    ASSERT_TRUE(rows.applyForm(back));
    EXPECT_EQ(trimmed(rows.rowTexts(2)),
              (QStringList{"2", "Buğday", "12.500", "TAHIL", "0.0500", "88.0000", "11.0000"}));
    EXPECT_EQ(trimmed(rows.rowTexts(1)), (QStringList{"1", "YEM 1", "", "", "1", "2", "3"}));
    EXPECT_TRUE(rows.changed);
    rows.changed = false;
    // An empty hand-back returns false and sets no change.
    EXPECT_FALSE(rows.applyForm({})); // nothing handed back
    EXPECT_FALSE(rows.changed);
}

TEST(RmRules, LoadReadsDefinitionsWithAbbreviationsOnly)
{
    RefDbRoot root;
    test::ScriptedMessages messages;
    ASSERT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Boş", "", "", 2}, {"Ham Protein", "HP", "%", 2}}));
    ASSERT_TRUE(root.writeMatrix({"HP", "KM"}, 3));
    // GETBMDATA drops the definition without an abbreviation and keeps record numbers, so Ham
    // Protein is NUM 3.
    const auto d = GETBMDATA();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->size(), 2);
    EXPECT_EQ((*d)[1].NAME.trimmed(), QStringLiteral("Ham Protein"));
    EXPECT_EQ((*d)[1].NUM, 3);
    EXPECT_EQ((*d)[1].DECIM, 2);
    const auto t = readReferenceMatrix();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows.size(), 3);
    EXPECT_EQ(t->structure.size(), 6);
    EXPECT_FALSE(referenceTables().ORMDBF); // closed again
    // With the definitions file removed, GETBMDATA returns nothing and shows one message.
    QFile::remove(root.path(kNutrientDefinitionFile));
    EXPECT_FALSE(GETBMDATA());
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST(RmRules, SaveOverATableWithDeletedRecordsLosesNoRow)
{
    Saved f;
    {
        // A second table marks record 3 deleted before the editor reads the file.
        DbfTable t(f.file(), false, false);
        ASSERT_TRUE(t.goTo(3));
        ASSERT_TRUE(t.deleteRecord());
        ASSERT_TRUE(t.commit());
    }
    // setDeleted(true) hides deleted records while reading and saving; it returns the former
    // setting, which is put back afterwards.
    const bool hidden = DbfTable::setDeleted(true);
    auto rows = f.open();
    ASSERT_EQ(rows->server()->LASTREC(), 4); // the deleted record is not shown
    rows->changed = true;
    ASSERT_TRUE(rows->KAYDET());
    DbfTable::setDeleted(hidden);
    const PeerTable t = readByPeer(f.file());
    EXPECT_EQ(t.deleted, 1); // stays marked: the save wrote over the live records only
    ASSERT_EQ(t.rows.size(), 4);
    QStringList names;
    for (const QStringList &r : t.rows)
        names.append(r.value(1));
    EXPECT_EQ(names, (QStringList{"YEM 1", "YEM 2", "YEM 4", "YEM 5"}));
}

TEST(RmRules, ContextMenuTable)
{
    const MenuTable t = dwContMenu();
    // Separators show as "-", and other rows as id, text and command.
    QStringList shape;
    for (const MenuRow &r : t.rows)
        shape.append(r.kind == MenuRowKind::Separator ? QStringLiteral("-")
                                                      : QStringLiteral("%1 %2 %3").arg(r.id).arg(r.text, r.command));
    EXPECT_EQ(shape, (QStringList{"30892 &Yazım EDIT", "30893 &Kes... CUT", "30894 Ko&pya COPY",
                                  "30895 &Yapıştır PASTE", "-", "30897 Yem Mad. &Formda Yaz RMINDEDIT", "-",
                                  "30899 Yem Mad. &Ekle YM_EKLE", "30900 Araya Yem Mad. &Gir INSBLNKYM",
                                  "30901 Yem Mad. &Sil... YMDELETE", "-", "30903 Seç... YMSEC",
                                  "30904 Kaydır YMKAYDIR", "-", "30906 Kolon &Aritmetiği COLMATHBM",
                                  "30907 Besin Maddesi &Bağla BMBAGLA"}));
    // Kaydır starts disabled; MoveRows shows moving enabled only after YMSEC.
    EXPECT_EQ(t.row(30904)->state, MenuState::Disabled);
    EXPECT_EQ(t.row(30899)->status, QStringLiteral("Yeni yem maddesi ekle "));
    EXPECT_EQ(t.row(30892)->status, QStringLiteral("Yem maddelerinin besin maddesi muhtevaları yazımı"));
    // The menu carries no key bindings.
    EXPECT_TRUE(t.keys.empty());
}
