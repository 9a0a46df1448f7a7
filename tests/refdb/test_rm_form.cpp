/*
 * Checks the rules behind the reference-matrix form: nutrient definitions pair with the matrix's
 * fields by their trimmed abbreviation to make form rows, and the form's hand-back is written into
 * a record by field name. Typed contents, prices and codes are normalised to fixed widths, and
 * groups sort in the program's Turkish order. Most tests call the free functions directly with the
 * fixed field list and record below and compare what comes back. The definition tests also get a
 * table from RefDbRoot and catch shown messages with ScriptedMessages, and the last one swaps the
 * form behind the referenceForm slot.
 */
#include "refdb/rm_form.h"
#include "refdb/rm_form_rules.h"

#include "problem/reference_tables.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <gtest/gtest.h>

using namespace vexo;
using vexo::test::Definition;
using vexo::test::RefDbRoot;

namespace {

// Builds a FormDefinition with a name, a unit and four decimals by default, so a test only states
// what it is about. Abbreviations are passed padded, as stored, to show that pairing ignores the
// blanks.
FormDefinition def(int num, const char *abbreviation, int decimals = 4, const char *name = "Ad", const char *unit = "%")
{
    // The brace order is number, name, abbreviation, unit, decimals; the tests below read these
    // back as NUM, NAME, ABRRE and DECIM.
    return {num, QString::fromUtf8(name), QString::fromUtf8(abbreviation), QString::fromUtf8(unit), decimals};
}

// A matrix whose nutrient columns run unlike the definitions: HP before KM, a column ZZ that no
// definition names, and a nutrient field named like a fixed field is impossible (GRUBU is fixed).
const QStringList kFields = {"KOD", "YM_ADI", "FIATI", "GRUBU", "HP", "ZZ", "KM", "CA"};
// The cells are padded texts in kFields order: index 4 is HP (11.0000), 5 is ZZ, 6 is KM (88.0000)
// and 7 is CA (0.0500).
const QStringList kRecord = {"3", "ARPA                     ", "      1.250", "TAHIL      ",
                             "    11.0000", "     9.0000", "    88.0000", "     0.0500"};

} // namespace

// One row comes out per definition whose abbreviation is not blank, in definition order. Its field
// is the index into kFields of the nutrient column named by the trimmed abbreviation. The field is
// -1 when no such column exists, when the name is a fixed field, or when an earlier definition
// already took that name.
TEST(FormRows, ValuesPairWithTheirFieldsByName)
{
    const QList<FormDefinition> defs = {
        def(1, "KM             "), def(2, "  HP", 2), def(3, "   "), def(4, "NA", 3), def(5, "KM", 1),
        def(6, "GRUBU"), def(7, "CA"),
    };
    // Seven definitions go in and six rows come out, because definition 3's abbreviation is only
    // blanks.
    const QList<FormNutrientRow> rows = formNutrientRows(kFields, kRecord, defs);
    struct Expect
    {
        int num;
        int field; // -1: read-only
        const char *value;
        int decimals;
    };
    // The blank abbreviation makes no row; NA has no field; the second KM leaves KM to the first;
    // GRUBU is no nutrient field.
    const QList<Expect> expected = {
        {1, 6, "    88.0000", 4}, {2, 4, "    11.0000", 2}, {4, -1, "", 3},
        {5, -1, "", 1},          {6, -1, "", 4},           {7, 7, "     0.0500", 4},
    };
    // The size is asserted first so that the indexing in the loop stays inside both lists.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Labels each failure with the row index.
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].row.KOD, expected[i].num);
        EXPECT_EQ(rows[i].field, expected[i].field);
        EXPECT_EQ(rows[i].row.AVALUE, QString::fromLatin1(expected[i].value));
        EXPECT_EQ(rows[i].decimals, expected[i].decimals);
    }
    // The shown texts are the definition's as stored.
    EXPECT_EQ(rows[0].row.ABRRE, "KM             ");
    EXPECT_EQ(rows[0].row.UNIT, "%");
}

// A field that exists in the names but lies past the record's end gives an empty value yet keeps
// its index, unlike the -1 of a name with no field.
TEST(FormRows, ARecordShorterThanItsFieldsShowsEmptyValues)
{
    // KOD up to HP are kept, so KM (field 6) is named but has no cell.
    const QStringList shortRecord = kRecord.mid(0, 5); // up to HP
    const QList<FormNutrientRow> rows = formNutrientRows(kFields, shortRecord, {def(1, "KM"), def(2, "HP")});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].field, 6); // the field exists, so the cell can be written
    EXPECT_EQ(rows[0].row.AVALUE, "");
    EXPECT_EQ(rows[1].row.AVALUE, "    11.0000");
}

// formHandBack gathers every row's value, five here including NA and the second KM.
// applyFormHandBack then writes each value into the field of its name, and the first row of a name
// wins. Names with no field are skipped, and an emptied value empties the cell.
TEST(FormHandBack, ValuesGoBackIntoTheFieldsOfTheirNames)
{
    const QList<FormDefinition> defs = {def(1, "KM"), def(2, "NA"), def(3, "HP"), def(4, "KM"), def(5, "CA")};
    QList<FormNutrientRow> rows = formNutrientRows(kFields, kRecord, defs);
    rows[0].row.AVALUE = "    90.0000"; // KM
    rows[1].row.AVALUE = "     1.0000"; // NA: no column
    rows[2].row.AVALUE = "";            // HP emptied
    rows[3].row.AVALUE = "    12.0000"; // the second KM must not win
    // Trailing blanks are cut from the name, price and group, but leading ones stay: "      2.000
    // " comes back as "      2.000".
    const RmFormHandBack back = formHandBack("MISIR   ", "      2.000 ", "TAHIL  ", rows);
    EXPECT_EQ(back.CYYADI, "MISIR");
    EXPECT_EQ(back.CYYFIATI, "      2.000");
    EXPECT_EQ(back.CYYGRUBU, "TAHIL");
    ASSERT_EQ(back.AYYDEGERLER.size(), 5);

    QStringList record = kRecord;
    ASSERT_TRUE(applyFormHandBack(kFields, record, back));
    // KOD keeps "3", ZZ keeps 9.0000 because no row names it, KM takes 90.0000 from the first KM
    // row, HP empties and CA keeps its untouched 0.0500.
    const QStringList expected = {"3", "MISIR", "      2.000", "TAHIL", "", "     9.0000", "    90.0000", "     0.0500"};
    EXPECT_EQ(record, expected);
}

// A hand-back without nutrient rows returns false and leaves the whole record untouched, even
// though a new name was given.
TEST(FormHandBack, NothingIsWrittenWithoutRows)
{
    QStringList record = kRecord;
    RmFormHandBack back;
    back.CYYADI = "YENI";
    EXPECT_FALSE(applyFormHandBack(kFields, record, back));
    EXPECT_EQ(record, kRecord);
}

// Rows named like the fixed fields KOD and GRUBU do not overwrite them, yet the call still reports
// true because rows were handed back.
TEST(FormHandBack, ARowNamedLikeAFixedFieldWritesNoFixedField)
{
    QStringList record = kRecord;
    // The aggregate order is name, price, group, then the rows as number, name, abbreviation,
    // unit, value.
    RmFormHandBack back{"ARPA", "      1.250", "TAHIL", {{1, "Ad", "KOD", "", "    77.0000"}, {2, "Ad", "GRUBU", "", "X"}}};
    EXPECT_TRUE(applyFormHandBack(kFields, record, back));
    EXPECT_EQ(record[0], "3");
    EXPECT_EQ(record[3], "TAHIL");
}

// A comma is the decimal point, and digits past the given decimals are cut, not rounded: "1,23456"
// at 4 gives 1.2345, and "1,239" at 2 gives 1.2300. Accepted values come back 11 wide with four
// decimals, blanks give an empty text, and a text too long or with no number is refused.
TEST(FormNumbers, TypedValuesAreNormalised)
{
    struct Case
    {
        const char *typed;
        int decimals;
        const char *value; // nullptr: refused
    };
    const QList<Case> cases = {
        {"12,5", 2, "    12.5000"}, {"1,239", 2, "     1.2300"}, {"1,239", 4, "     1.2390"},
        {"1,23456", 4, "     1.2345"}, {"7", 0, "     7.0000"}, {"12,5", 0, "    12.0000"},
        {"-3,5", 1, "    -3.5000"}, {"", 2, ""}, {"   ", 2, ""}, {"123456789012", 4, nullptr},
        {"1-2", 4, nullptr}, {"-", 4, nullptr}, {"1.2.3", 4, nullptr}, // no number: the old value stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // fromLatin1 is enough because every typed case is ASCII.
        const std::optional<QString> got = formValueText(QString::fromLatin1(c.typed), c.decimals);
        if (!c.value) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, QString::fromLatin1(c.value));
    }
}

// Prices keep three decimals, cut rather than rounded ("12,5678" gives 12.567), and are written 11
// wide. Blanks give an empty text. A minus sign, a lone point, two commas and a 12-digit text are
// refused.
TEST(FormNumbers, PricesTakeThreeDecimalsCutNotRounded)
{
    const QList<std::pair<const char *, const char *>> cases = {
        {"12,5", "     12.500"}, {"12,5678", "     12.567"}, {"0,1", "      0.100"},
        {"", ""}, {"  ", ""}, {"123456789012", nullptr}, {".", nullptr}, {"1,2,3", nullptr},
        {"-2", nullptr}, {"-0,5", nullptr},
    };
    for (const auto &[typed, price] : cases) {
        SCOPED_TRACE(typed);
        const std::optional<QString> got = formPriceText(QString::fromLatin1(typed));
        if (!price) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, QString::fromLatin1(price));
    }
}

// The code is trimmed and right-justified to three characters, so "    42" becomes " 42".
TEST(FormNumbers, CodeIsThreeCharactersWide)
{
    EXPECT_EQ(formCodeText("1"), "  1");
    EXPECT_EQ(formCodeText("    42"), " 42");
    EXPECT_EQ(formCodeText("1200"), "1200"); // wider codes are shown whole
}

// The program's Turkish order: upper-cased, then by code-page bytes (the Turkish capitals follow Z).
TEST(FormGroups, SortedWithTurkishUpperCase)
{
    const QStringList groups = {"yağlı", "Çekirdek", "arpa", "ilave", "Işık", "Ürün", "Zeytin", "Ot"};
    EXPECT_EQ(sortedFormGroups(groups),
              QStringList({"arpa", "Işık", "Ot", "yağlı", "Zeytin", "Çekirdek", "Ürün", "ilave"}));
}

// The definition with an empty abbreviation is dropped. Record numbers survive as NUM (1 and 3),
// opened is set, the table is closed after reading, and no message is shown.
TEST(FormDefinitions, ReadsDefinitionsWithAnAbbreviation)
{
    RefDbRoot root;
    test::ScriptedMessages messages;
    // Each entry is name, abbreviation, unit and decimals, and the record numbers follow the list
    // order.
    ASSERT_TRUE(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Boş", "", "", 2}, {"Ham Protein", "HP", "%", 2}}));
    bool opened = false;
    const QList<FormDefinition> defs = readFormDefinitions(&opened);
    EXPECT_TRUE(opened);
    ASSERT_EQ(defs.size(), 2);
    EXPECT_EQ(defs[0].NUM, 1);
    EXPECT_EQ(defs[0].NAME.trimmed(), "Kuru Madde");
    EXPECT_EQ(defs[1].NUM, 3);
    EXPECT_EQ(defs[1].ABRRE.trimmed(), "HP");
    EXPECT_EQ(defs[1].DECIM, 2);
    EXPECT_FALSE(referenceTables().OBMDESCDBF) << "the table is closed again";
    EXPECT_TRUE(messages.shown().isEmpty());
}

// With no definitions table the reader returns nothing, clears opened (preset to true so the
// change shows) and shows one message naming the file.
TEST(FormDefinitions, AMissingTableIsToldAndGivesNoRow)
{
    RefDbRoot root;
    test::ScriptedMessages messages;
    bool opened = true;
    EXPECT_TRUE(readFormDefinitions(&opened).isEmpty());
    EXPECT_FALSE(opened);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, "VMKBMDESC.DBF dosyası yok..!");
}

// setReferenceForm replaces the function that referenceForm returns. Passing an empty function
// puts a callable form back in place.
TEST(FormSlot, TestsReplaceTheFormAndPutItBack)
{
    int calls = 0;
    setReferenceForm([&](QWidget *, const RmFormInput &) -> std::optional<RmFormHandBack> {
        ++calls;
        return RmFormHandBack{};
    });
    EXPECT_TRUE(referenceForm()(nullptr, {}).has_value());
    EXPECT_EQ(calls, 1);
    setReferenceForm({});
    EXPECT_TRUE(bool(referenceForm()));
}
