#pragma once

#include "platform/dbf_field.h"
#include "problem/dbserverr.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace vexo {

inline const QString kReferenceMatrixFile = QStringLiteral("MATNRC6.DBF");
inline const QString kNutrientDefinitionFile = QStringLiteral("VMKBMDESC.DBF");
// What a reference editor says when it refuses to save over a table (MATNRC6.DBF, VMKBMDESC.DBF) that
// another program changed after the editor read it: nothing was written, the edits stay in the window.
inline QString referenceChangedText(const QString &file)
{
    return QStringLiteral("%1 dosyası, bu pencere okuduktan sonra başka bir program tarafından değiştirilmiş; "
                          "diğer programın değişikliklerinin üzerine yazılmadı, sizin değişiklikleriniz "
                          "pencerede duruyor.")
        .arg(file);
}

// The fields of the reference matrix before its nutrient columns.
constexpr int kReferenceFixedFields = 4;

// One nutrient definition that has a matrix column: number, abbreviation, decimals.
struct NutrientDecimals
{
    int num = 0;
    QString abbreviation;
    int decimals = 4;
};

// The reference tables as last opened; the caller of an opener owns the open table and closes it.
struct ReferenceTables
{
    std::unique_ptr<DBSERVERR> ORMDBF;
    std::unique_ptr<DBSERVERR> OBMDESCDBF;
    QList<NutrientDecimals> ABMDESC;
};

// Whether a reference table's field holds the numbers of the matrix: a text field (the program's own
// number texts), a numeric one (N, F) or Visual FoxPro's integer, double and currency (I, B, Y); not
// another program's logical, date, date-time or memo link, which holds no number.
bool holdsNumbers(const DbfField &field);
// The current record's field as the reference editors and reports read it: a number of a Visual
// FoxPro binary field as its exact plain decimal (fieldText: never an exponent, a currency from its
// own integer), another program's logical, date, date-time and memo link as it stored them
// (shownValue), any other field as fieldGet reads it.
QVariant referenceCellValue(DbfTable &table, int pos);

// Brings the number texts of a reference table's records into the program's own form (a decimal
// comma another program wrote counts as the point), and gathers the cells that hold no number so that
// the user is told of them once, in one box, after the whole pass.
class ReferenceNumberReader
{
public:
    explicit ReferenceNumberReader(QString table = kReferenceMatrixFile);

    // The stored price / content of `ingredient` in the own form (a content with its nutrient's
    // decimals); a text that is no number is noted and reads as blanks (no value).
    QString price(const QString &ingredient, const QString &stored);
    // The price as a problem takes it: the same, and a price below zero, which no problem takes, is
    // noted and reads as blanks.
    QString problemPrice(const QString &ingredient, const QString &stored);
    // Notes an ingredient that comes into a problem without a price (the reference has none, nor has
    // the problem), so that the user knows before a solve leaves it out.
    void noteNoPrice(const QString &ingredient);
    QString content(const QString &ingredient, const QString &column, const QString &stored);
    QString content(const QString &ingredient, const QString &column, const QString &stored, int decimals);
    // The stored text of `row`'s `column` in the form `typed` gives (see tableNumberText); a text that
    // is no number is noted and reads as blanks.
    QString number(const QString &row, const QString &column, const QString &stored,
                   const std::function<QString(const QString &, bool *)> &typed);

    bool hasFaults() const { return !m_faults.isEmpty() || !m_negativePrices.isEmpty() || !m_noPrices.isEmpty(); }
    // "<table> tablosunda sayı olmayan değerler..." with one line per cell (the first few of many),
    // then the negative prices not taken and the ingredients left without a price, each part only
    // when it has lines.
    QString faultText() const;
    // Shows faultText() as a warning when there were faults; the list is emptied.
    void tell(QWidget *owner);

private:
    QString noted(const QString &ingredient, const QString &column, const QString &stored);

    QString m_table;
    QStringList m_faults;
    QStringList m_negativePrices;
    QStringList m_noPrices;
};

ReferenceTables &referenceTables();

QString referenceMatrixPath();
QString nutrientDefinitionPath();

// Open the reference matrix / nutrient definitions: shared for reading, so that readers never refuse
// each other; exclusively for writing (openTableFor). On failure they tell the user and
// answer false.
bool RMDATAFOPEN(TableUse use);
bool BMDATAFOPEN(TableUse use);
inline bool RMDATAFOPEN() { return RMDATAFOPEN(TableUse::Read); }
inline bool BMDATAFOPEN() { return BMDATAFOPEN(TableUse::Read); }
void closeReferenceTables();
// What the user is told when a reference table could not be read whole: the file, and the record and
// the cause where the table knows them (readFailureText).
QString referenceUnreadText(const DbfTable &table);

// Why the reference table at `path` can only be read, as the openers decide it (openTableAsAllowed):
// its owner may not write it (the user protected it) or writing it is refused; empty when it may be
// written or does not exist.
QString referenceReadOnlyCause(const QString &path);
// The status-line word of an editor that opened such a table: its saves cannot write it.
QString referenceOpenedReadOnlyText(const QString &path, const QString &cause);
// What an editor says when it refuses to save into such a table: nothing was written, the edits stay.
QString referenceReadOnlySaveText(const QString &path, const QString &cause);

// The 56 fields of a newly created reference matrix.
DbfStructure HKM_STRCREATE();
// The nutrient-definition table's fields (`DECIM` width 3 as the definition editor creates it).
DbfStructure nutrientDefinitionStructure();
// The reference matrix rebuilt from the nutrient definitions: KOD N 3, YM_ADI C 25, FIATI C 11,
// GRUBU C 11, then one C 11 column per stored abbreviation (ABRRE) in record order. Abbreviations are
// trimmed; a blank one has no column, and of equal names (case-sensitive, the four fixed fields
// included) only the first makes one.
DbfStructure referenceLayoutFromAbbreviations(const QStringList &abbreviations);
// The same layout read from the definitions table (opened and closed again through BMDATAFOPEN); an
// empty list when the table cannot be opened or read whole, after the user was told why.
DbfStructure referenceLayoutFromDefinitions();
// Creates a table that is missing as a whole: its structure and the records `fill` appends are written,
// every write checked, into one of the program's temporaries beside the name, which takes the name only
// then and never from a table made there meanwhile (that one stands, and the answer is true). A failure
// or a kill at any step leaves no table under the name, and a failure says why in *why. A name that
// is a link to a table yet to be made gets its table where the link leads (replacementTarget: the link
// stays; one that may not be followed is refused in words). A table made again in the place of one
// that had to go takes that one's rights (copyFileRights from `rightsOf`, an open descriptor of it,
// -1 for none): the owner, group, mode, access-control list and attributes, or a refusal in words
// where they cannot be kept; what it could not keep although it may is told (the rights notice).
[[nodiscard]] bool createTableWhole(const QString &path, const DbfStructure &fields,
                      const std::function<bool(DbfTable &)> &fill, QString *why, int rightsOf = -1);
// Creates a reference matrix with one empty record whose KOD is 1 (createTableWhole); a failure is
// told to the user.
bool RMAT_CREATE(QWidget *owner);
// Loads the decimals of the nutrients from the definitions; false when the table could not be opened
// or read whole, told to the user, the decimals kept as they were (never those of a part).
bool GETBMDESC();
// GETBMDESC at start-up and after the definitions changed. A data root without the definitions table
// keeps the list as it is and shows no box (the editors then use four decimals); a table that is
// there but cannot be opened or read is told.
void loadNutrientDecimals();
// The decimals a nutrient is entered with: its definition's, 4 when it has none.
int nutrientDecimals(const QString &abbreviation);
// The decimals a definition's DECIM cell states. A blank or NULL cell (another program's table)
// states none: the nutrient then has the 4 decimals of a nutrient without a definition, never 0.
int definitionDecimals(const QVariant &cell);

} // namespace vexo
