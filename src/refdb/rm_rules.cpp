/*
 * Loads the reference matrix and its nutrient definitions from their tables, holds the rows in
 * memory for the matrix window, and writes them back. GETBMDATA and readReferenceMatrix each open
 * a shared table handle, read it whole or report it, then close it and reset the handle.
 * ReferenceMatrixRows wraps the read rows in a BARRAYSERVER and serves cell edits, clipboard
 * moves, row insertion, deletion and moving, column arithmetic and macro linking, setting
 * `changed` as it goes. Field 3 (the price) and every field from 5 on are number columns kept as
 * fixed-width number texts. The free functions decide what a typed or pasted text becomes.
 * writeTable saves over the live records by position, and only while the file's digest and
 * structure still match what was read.
 */
#include "refdb/rm_rules.h"

#include "controls/grid_rules.h"
#include "matrix/colon_maths.h"
#include "matrix/macro_link.h"
#include "matrix/matrix_dialogs.h"
#include "platform/dbf_cell_text.h"
#include "platform/dbf_table.h"
#include "platform/file_attributes.h"
#include "platform/message_sink.h"
#include "problem/dbserverr.h"
#include "problem/messages.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/reference_tables.h"
#include "problem/turkish_text.h"
#include "problem/typed_number.h"
#include "refdb/read_failures.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vexo {

namespace {

const QString kWarning = u"Uyarı..."_s;
const QString kSure = u"\n\nYaptığınız işlemden emin misiniz?"_s;
const QString kChooseNumberColumn = u"Aritmetik için önce sayısal bir kolon seçiniz!"_s;
// Shown when column arithmetic or a macro link yields a number rmNumberCell cannot fit; the whole
// operation is then dropped.
const QString kDoesNotFit = u"İşlemin sonucu 11 karakterlik hücreye sığmıyor (en çok 11 karakter, 4 ondalık); "
                            u"hiçbir değer değiştirilmedi."_s;

QString trimRight(const QString &s)
{
    // Unlike trimmed(), keeps leading blanks; used for the ingredient name handed to the macro
    // link dialog.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

bool isArithmetic(const QString &op)
{
    // Any other COPERAT, such as "K" for copy, is not arithmetic.
    return op == u"+" || op == u"-" || op == u"*" || op == u"/";
}

// A cell's number through the program's one reader ("1,5" is 1.5); a blank cell reads 0.
double cellNumber(const QString &text)
{
    return readNumberText(text).value_or(0.0);
}

// Whether a cell holds something that is neither blanks nor a number the reader takes ("2e+06",
// "abc"): the column arithmetic leaves such a cell as it is rather than reading it as 0.
bool unreadCell(const QString &text)
{
    bool ok = true;
    (void)readNumberText(text, &ok);
    return !ok;
}

// Why a number field cannot hold the trimmed, non-blank text (empty when it can): it is no number, or
// a price below zero (as the ingredient editor refuses it; contents may be negative).
QString numberCellRefusal(int field, const QString &text)
{
    // The general number test runs first, so a non-number is reported as such even in the price
    // column; only field 3, the price, also refuses a negative.
    if (!isTypedNumber(text, true))
        return rmNotANumberText();
    if (field == 3 && typedNumberFault(text, false) == TypedNumberFault::Negative)
        return noNegativeText(u"Fiyat"_s);
    return QString();
}

} // namespace

std::optional<RmDescriptions> GETBMDATA()
{
    // BMDATAFOPEN fills the shared referenceTables() handle; past this point every path closes the
    // table and resets the handle.
    if (!BMDATAFOPEN())
        return std::nullopt;
    ReferenceTables &r = referenceTables();
    DBSERVERR &t = *r.OBMDESCDBF;
    RmDescriptions out;
    const bool whole = t.forEachRecord([&] {
        const QString abbreviation = t.fieldGet(u"ABRRE"_s).toString();
        // Definitions with a blank abbreviation are skipped; returning true keeps the iteration
        // going.
        if (abbreviation.trimmed().isEmpty())
            return true;
        RmNutrientDescription d;
        d.NUM = t.fieldGet(u"NUM"_s).toInt();
        d.NAME = t.fieldGet(u"NAME"_s).toString();
        d.ABRRE = abbreviation;
        d.UNIT = t.fieldGet(u"UNIT"_s).toString();
        d.DECIM = definitionDecimals(t.fieldGet(u"DECIM"_s));
        out.append(d);
        return true;
    });
    // A read that stopped part way is reported, and the table is still closed and reset before
    // nothing is returned.
    if (!whole)
        tellUnreadTable(nullptr, t);
    t.close();
    r.OBMDESCDBF.reset();
    if (!whole)
        return std::nullopt;
    return out;
}

const RmNutrientDescription *rmDescriptionOf(const RmDescriptions &descriptions, const QString &field)
{
    const QString name = field.trimmed();
    for (const RmNutrientDescription &d : descriptions) {
        // Both sides are trimmed, so padded names match padded abbreviations; when abbreviations
        // repeat, the first definition wins.
        if (d.ABRRE.trimmed() == name)
            return &d;
    }
    return nullptr;
}

QString rmNutrientCaption(const RmDescriptions &descriptions, const QString &field)
{
    const RmNutrientDescription *d = rmDescriptionOf(descriptions, field);
    // The unit goes on a second header line; without a definition the caption ends right after the
    // CRLF.
    return field + u",\r\n"_s + (d ? d->UNIT.trimmed() : QString());
}

int rmNutrientDecimals(const RmDescriptions &descriptions, const QString &field)
{
    const RmNutrientDescription *d = rmDescriptionOf(descriptions, field);
    // Four decimals when the field has no definition, the same default FormNutrientRow uses.
    return d ? d->DECIM : 4;
}

QString rmCaptionText(const RmDescriptions &descriptions, const QString &field)
{
    const RmNutrientDescription *d = rmDescriptionOf(descriptions, field);
    // A definition with a blank name gets the same placeholder as a field without a definition.
    if (!d || d->NAME.trimmed().isEmpty())
        return u"BM isimleri yazılmamış..."_s;
    return d->NAME;
}

std::optional<RmTableData> readReferenceMatrix()
{
    if (!RMDATAFOPEN())
        return std::nullopt;
    ReferenceTables &r = referenceTables();
    DBSERVERR &t = *r.ORMDBF;
    RmTableData out;
    // Structure and digest are taken before the rows; writeTable later compares both with the file
    // and refuses to save over a table that changed.
    out.structure = t.dbStruct();
    out.digest = t.contentDigest();
    const int n = t.fCount();
    // The digest read above counts too: a table read in part is never shown as the whole.
    const bool whole = t.forEachRecord([&] {
        ServerRow row;
        row.reserve(n);
        // Another program's logicals, dates, date-times and memo links show as it stored them (a
        // letter, a date, a date-time, the memo mark), right-aligned as the column's numbers are; a
        // binary number as its exact decimal, never an exponent.
        for (int j = 1; j <= n; ++j) {
            const QVariant value = referenceCellValue(t, j);
            // Only number fields with a non-zero shown width are padded to kNumberTextWidth; code,
            // name and group cells keep their QVariant.
            const bool shown = dbf::shownWidth(out.structure.at(j - 1)) > 0 && rmNumberField(j);
            row.append(shown ? value.toString().rightJustified(kNumberTextWidth) : value);
        }
        out.rows.append(std::move(row));
        // origins runs parallel to rows; the constructor tags each row with its origin, and putRow
        // uses it when saving.
        out.origins.append(recordOrigin(t));
        return true;
    });
    if (!whole)
        tellUnreadTable(nullptr, t);
    t.close();
    r.ORMDBF.reset();
    if (!whole)
        return std::nullopt;
    return out;
}

void ownMatrixNumbers(RmTableData &table, const RmDescriptions &descriptions, QWidget *owner)
{
    const int name = 1; // YM_ADI, from 0
    // Also from 0: field 3, the price; every number field after it is a nutrient content.
    const int price = 2;
    ReferenceNumberReader numbers;
    for (ServerRow &row : table.rows) {
        const QString ingredient = row.value(name).toString();
        // Starts at the price; a field beyond the structure, a non-number field or one whose type
        // holds no numbers is left untouched.
        for (qsizetype j = price; j < row.size() && j < table.structure.size(); ++j) {
            const DbfField &f = table.structure.at(j);
            if (!rmNumberField(int(j) + 1) || !holdsNumbers(f))
                continue;
            // A number of any field type comes as plain decimal text, a blank or NULL cell as blanks.
            const QString stored = dbf::valueText(f, row.at(j));
            // Every number cell passes through the one ReferenceNumberReader; its tell() runs
            // once, after every row has been read.
            row[j] = j == price ? numbers.price(ingredient, stored)
                                : numbers.content(ingredient, f.name, stored, rmNutrientDecimals(descriptions, f.name));
        }
    }
    numbers.tell(owner);
}

ServerFields rmServerFields(const DbfStructure &structure)
{
    // Built field by field, so fields.size() + 1 is the current field's 1-based number; a number
    // field that is not already a C field becomes one, at least kNumberTextWidth wide, with no
    // decimals.
    ServerFields fields;
    for (const DbfField &f : structure) {
        // The price and the contents are edited as the program's number texts whatever the field
        // type, so that an empty cell stays empty rather than becoming 0.
        if (rmNumberField(int(fields.size()) + 1) && f.type != u'C')
            fields.append({f.name, u'C', std::max(kNumberTextWidth, dbf::shownWidth(f)), 0});
        else
            fields.append({f.name, f.type, f.width, f.decimals});
    }
    return fields;
}

QString rmEditedCell(int field, const QString &typed, int decimals)
{
    // Blank input becomes an empty text; the price gets three decimals through SDAYA, a nutrient
    // its clamped decimals through SDAYA3 (written with four), and fields 1, 2 and 4 keep the
    // trimmed text.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return text;
    if (field == 3)
        return SDAYA(text, 3);
    if (field >= 5)
        return SDAYA3(text, unsigned(qMax(0, decimals)), 4);
    return text;
}

bool rmNumberField(int field)
{
    // Fields 1, 2 and 4 are text; every field from 5 on counts as a number, whatever its stored
    // type.
    return field == 3 || field >= 5;
}

std::optional<QString> rmTypedCell(int field, const QString &typed, int decimals, bool filtered, QString *refusal)
{
    if (rmNumberField(field)) {
        const QString text = typed.trimmed();
        // An empty number cell is accepted, except under a filter, where it is refused as no
        // number.
        const QString why =
            text.isEmpty() ? (filtered ? rmNotANumberText() : QString()) : numberCellRefusal(field, text);
        if (!why.isEmpty()) {
            if (refusal)
                *refusal = why;
            return std::nullopt;
        }
    }
    // Text fields skip the checks but are still trimmed by rmEditedCell.
    return rmEditedCell(field, typed, decimals);
}

QString rmUnpackedText()
{
    return u"Referans matris dosyası sıkıştırılamadı; silinen kayıtlar dosyada silinmiş olarak işaretli kaldı "
           u"ve gösterilmiyor."_s;
}

QString rmNumbersOnlyText()
{
    return u"Bu hücreye yalnız sayı yazılabilir (rakamlar, eksi, nokta ya da virgül)..."_s;
}

QString rmNotANumberText()
{
    return u"Girilen değer bir sayı değil: hücredeki eski değer korundu..."_s;
}

bool rmPasteAllowed(const std::optional<QString> &clipboard, int clipboardColumn, int column, int width,
                    QString *refusal)
{
    // Paste never goes to field 1 and needs a clipboard text exactly as wide as the target field;
    // a text copied from column 4 pastes only into column 4.
    if (column < 2 || !clipboard || clipboard->isEmpty() || clipboard->size() != width)
        return false;
    if (clipboardColumn == 4 && column != 4)
        return false;
    // A number column takes by paste what it takes by typing; blanks empty the cell.
    const QString text = clipboard->trimmed();
    // Blanks pass in a number column and empty the cell; a text column takes any text of the right
    // width.
    const QString why = rmNumberField(column) && !text.isEmpty() ? numberCellRefusal(column, text) : QString();
    if (!why.isEmpty() && refusal)
        *refusal = why;
    return why.isEmpty();
}

double MPRODUCT(const QString &op, double x, double y)
{
    if (op == u"+")
        return x + y;
    if (op == u"-")
        return x - y;
    if (op == u"*")
        return x * y;
    // Division by zero gives 0, not infinity; an unknown operator also gives 0.
    if (op == u"/")
        return y == 0 ? 0 : x / y;
    return 0;
}

std::optional<QString> rmNumberCell(double value, ColumnDecimals decimals)
{
    // shown is clamped to 0..4 and kept to 0..shown: with kept 2 and shown 4, 1.23456 is rounded
    // by MROUND2 to 1.23 and written with four decimals.
    const int shown = qBound(0, decimals.shown, 4);
    double v = MROUND2(value, qBound(0, decimals.kept, shown));
    if (v == 0)
        v = 0; // no "-0.0000"
    // A NaN or infinite result, or a text wider than kNumberTextWidth, yields nothing, so the
    // caller drops the whole operation.
    if (!std::isfinite(v))
        return std::nullopt;
    const QString s = Str(v, kNumberTextWidth, shown);
    if (s.size() > kNumberTextWidth)
        return std::nullopt;
    return s;
}

QString rmColumnCaption(const QString &field)
{
    // Only the four fixed fields get captions; a nutrient column is captioned by its field name.
    static const QList<std::pair<QString, QString>> fixed = {
        {u"KOD"_s, u"Kod"_s}, {u"YM_ADI"_s, u"Yem Maddesi Adı"_s}, {u"FIATI"_s, u"Fiyatı"_s}, {u"GRUBU"_s, u"Grubu"_s}};
    for (const auto &[name, caption] : fixed) {
        if (name == field)
            return caption;
    }
    return field;
}

std::optional<QStringList> columnMathCells(const QStringList &column, const QStringList &operand,
                                           const ColumnMathRequest &request, ColumnDecimals decimals,
                                           QList<int> *unread)
{
    // A row whose cell, or operand cell, holds no number keeps its cell as it is and is counted.
    const bool withColumn = request.CVTYPE == u"A";
    const bool readsCell = request.COPERAT != u"K";
    const auto leftAsItIs = [&](qsizetype i) {
        if ((readsCell && unreadCell(column[i])) || (withColumn && unreadCell(operand.value(i)))) {
            if (unread)
                unread->append(int(i));
            return true;
        }
        return false;
    };
    // A copied text is written as the column writes its numbers; an empty one stays empty.
    const auto copied = [&](const QString &text) -> std::optional<QString> {
        // A blank source writes the column's empty number text rather than 0.
        if (text.trimmed().isEmpty())
            return emptyNumberText();
        return rmNumberCell(cellNumber(text), decimals);
    };
    const auto number = [&](double value) { return rmNumberCell(value, decimals); };
    const QString &op = request.COPERAT;
    const QString blank = emptyNumberText();
    QStringList out;
    out.reserve(column.size());
    if (request.CVTYPE == u"N") {
        // Copying a constant fills every row with the same formatted text; a constant that does
        // not fit refuses the whole column.
        if (op == u"K") {
            const std::optional<QString> r = copied(request.CVALUEX);
            if (!r)
                return std::nullopt;
            for (qsizetype i = 0; i < column.size(); ++i)
                out.append(*r);
            return out;
        }
        if (!isArithmetic(op))
            return std::nullopt;
        // A constant that does not read as a number counts as 0 here; COLMATHBM refuses such
        // constants before calling.
        const double v = cellNumber(request.CVALUEX);
        for (qsizetype i = 0; i < column.size(); ++i) {
            const QString &cell = column[i];
            if (leftAsItIs(i)) {
                out.append(cell);
            } else if (!cell.trimmed().isEmpty()) {
                const std::optional<QString> r = number(MPRODUCT(op, cellNumber(cell), v));
                if (!r)
                    return std::nullopt;
                out.append(*r);
            } else if (op == u"+" || op == u"-") {
                const double result = MPRODUCT(op, 0, v);
                if (result == 0) {
                    out.append(blank);
                    continue;
                }
                const std::optional<QString> r = number(result);
                if (!r)
                    return std::nullopt;
                out.append(*r);
            } else {
                out.append(blank);
            }
        }
        return out;
    }
    if (request.CVTYPE != u"A")
        return std::nullopt;
    if (op == u"K") {
        for (qsizetype i = 0; i < column.size(); ++i) {
            if (leftAsItIs(i)) {
                out.append(column[i]);
                continue;
            }
            // operand.value(i) gives an empty text past the operand's end, which copies as the
            // empty number text.
            const std::optional<QString> r = copied(operand.value(i));
            if (!r)
                return std::nullopt;
            out.append(*r);
        }
        return out;
    }
    if (!isArithmetic(op))
        return std::nullopt;
    for (qsizetype i = 0; i < column.size(); ++i) {
        const QString a = column[i].trimmed();
        const QString b = operand.value(i).trimmed();
        if (leftAsItIs(i)) {
            out.append(column[i]);
        } else if (!a.isEmpty() && !b.isEmpty()) {
            const std::optional<QString> r = number(MPRODUCT(op, cellNumber(a), cellNumber(b)));
            if (!r)
                return std::nullopt;
            out.append(*r);
        } else if (op == u"+" || op == u"-") {
            const double result = MPRODUCT(op, cellNumber(a), cellNumber(b));
            if (result == 0) {
                // A cell that held zero keeps its zero; one that was empty stays empty.
                out.append(!a.isEmpty() && cellNumber(a) == 0 ? *number(0) : blank);
                continue;
            }
            const std::optional<QString> r = number(result);
            if (!r)
                return std::nullopt;
            out.append(*r);
        } else {
            // An empty side under * or / leaves the cell empty.
            out.append(blank);
        }
    }
    return out;
}

QString rmColumnRefusal(int field, const QStringList &cells)
{
    // Only the price column is checked; a single cell reading below zero refuses the whole column,
    // while a blank cell reads 0 and passes.
    if (field != 3)
        return QString();
    for (const QString &cell : cells) {
        if (cellNumber(cell) < 0)
            return u"Fiyat negatif olamaz: kolondaki değerler değiştirilmedi..."_s;
    }
    return QString();
}

std::optional<QStringList> linkedCells(const QStringList &linked, double oldValue, double newValue)
{
    // The scaling itself is done by scaleLinkedCells; each result is formatted by rmNumberCell
    // with its default decimals.
    return scaleLinkedCells(linked, oldValue, newValue, [](double value) { return rmNumberCell(value); });
}

// --- ReferenceMatrixRows ---------------------------------------------------------------------------

ReferenceMatrixRows::ReferenceMatrixRows(QWidget *owner, RmTableData table, RmDescriptions descriptions)
    : m_owner(owner), m_structure(std::move(table.structure)), m_digest(std::move(table.digest)),
      m_descriptions(std::move(descriptions)),
      m_server(std::make_shared<BARRAYSERVER>(rmServerFields(m_structure), std::move(table.rows)))
{
    // Row tags hold each row's record origin; INSBLNKYM and YMKAYDIR move them along with the
    // rows, and writeTable reads them back for putRow.
    tagRowsWithOrigins(*m_server, std::move(table.origins));
}

bool ReferenceMatrixRows::typedField(int field) const
{
    // Field 1 (KOD) is never typed; the field must exist in the structure and be of a type
    // dbf::takesText accepts.
    return field > 1 && field <= m_structure.size() && dbf::takesText(m_structure.at(field - 1));
}

bool ReferenceMatrixRows::numberColumn(int field) const
{
    // A number-position field whose stored type holds no numbers, such as a logical or date, is
    // not a number column.
    return rmNumberField(field) && field <= m_structure.size() && holdsNumbers(m_structure.at(field - 1));
}

std::optional<QString> ReferenceMatrixRows::typedCell(int field, const QString &typed, bool filtered,
                                                      QString *refusal) const
{
    // A field outside the structure counts as C.
    const QChar type = field >= 1 && field <= m_structure.size() ? m_structure.at(field - 1).type : QChar(u'C');
    // Only a number-position field stored as L or D takes the branch below; every other field goes
    // through rmTypedCell.
    if (!rmNumberField(field) || numberColumn(field) || (type != u'L' && type != u'D'))
        return rmTypedCell(field, typed, decimalsOf(field), filtered, refusal);
    // Another program's logical or date, shown right-aligned as the numbers beside it are.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return text;
    if (type == u'L') {
        const QString letter = text.toUpper();
        // A single letter among T, F, Y, N and ?, in either case, is accepted and right-aligned to
        // the number width.
        if (letter.size() == 1 && u"TFYN?"_s.contains(letter))
            return letter.rightJustified(kNumberTextWidth);
    } else {
        QDate day = QDate::fromString(text, Qt::ISODate);
        // ISO dates are tried first, then eight-digit yyyyMMdd; either is written back in ISO
        // form, right-aligned.
        if (!day.isValid())
            day = QDate::fromString(text, u"yyyyMMdd"_s);
        if (day.isValid())
            return day.toString(Qt::ISODate).rightJustified(kNumberTextWidth);
    }
    if (refusal)
        *refusal = (type == u'L' ? u"%1 kolonuna yalnız T, F, Y, N ya da ? yazılabilir: hücredeki eski değer korundu..."_s
                                 : u"%1 kolonuna yalnız bir tarih (yıl-ay-gün) yazılabilir: hücredeki eski değer "
                                   u"korundu..."_s)
                       .arg(fieldName(field));
    return std::nullopt;
}

int ReferenceMatrixRows::fieldWidth(int field) const
{
    const ServerField *f = m_server->field(field);
    // The width rmServerFields gave the server field; 0 for a field that does not exist.
    return f ? f->width : 0;
}

int ReferenceMatrixRows::decimalsOf(int field) const
{
    return rmNutrientDecimals(m_descriptions, fieldName(field));
}

ColumnDecimals ReferenceMatrixRows::columnDecimals(int field) const
{
    // The price keeps and shows three decimals; a nutrient keeps its definition's decimals and
    // shows four.
    if (field == 3)
        return {3, 3};
    return {decimalsOf(field), 4};
}

QStringList ReferenceMatrixRows::rowTexts(int recNo) const
{
    QStringList out;
    for (int j = 1; j <= m_server->FCOUNT(); ++j)
        out.append(m_server->textAt(recNo, j));
    return out;
}

QStringList ReferenceMatrixRows::columnTexts(int field) const
{
    QStringList out;
    out.reserve(m_server->LASTREC());
    for (int r = 1; r <= m_server->LASTREC(); ++r)
        out.append(m_server->textAt(r, field));
    return out;
}

void ReferenceMatrixRows::put(int recNo, int field, const QVariant &value)
{
    // The server writes at its current record, so the cursor is moved only when it is elsewhere.
    if (m_server->RECNO() != recNo)
        m_server->GOTO(recNo);
    m_server->FIELDPUT(field, value);
}

bool ReferenceMatrixRows::appendBlank()
{
    // APPEND is tried up to three times; on success the new row's KOD is set to its record number.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (m_server->APPEND()) {
            m_server->FIELDPUT(1, double(m_server->RECNO()));
            return true;
        }
    }
    return false;
}

void ReferenceMatrixRows::renumber(int from)
{
    // KOD is rewritten only where it differs from the row's position; a from below 1 starts at 1.
    for (int r = qMax(1, from); r <= m_server->LASTREC(); ++r) {
        if (m_server->valueAt(r, 1).toInt() != r)
            put(r, 1, double(r));
    }
}

// --- saving ------------------------------------------------------------------------------------------

bool ReferenceMatrixRows::writeTable(QString *why, QString *unpacked)
{
    const ServerRows &rows = m_server->DATA();
    const int kod = 1;
    // Before the file is opened, every KOD must fit a numeric KOD field's width, or the save stops
    // with the file untouched.
    if (!m_structure.isEmpty() && m_structure[0].type == u'N') {
        const DbfField &f = m_structure[0];
        for (const ServerRow &row : rows) {
            if (Str(row.value(kod - 1).toDouble(), f.width, f.decimals).size() > f.width) {
                *why = u"Yem maddesi sayısı KOD alanına (%1 karakter) sığmıyor."_s.arg(f.width);
                return false;
            }
        }
    }
    if (!RMDATAFOPEN(TableUse::Write)) {
        *why = u"Referans matris dosyası açılamadı."_s;
        return false;
    }
    ReferenceTables &refs = referenceTables();
    DBSERVERR &t = *refs.ORMDBF;
    // Every exit after the open goes through done, which closes the table and resets the shared
    // handle.
    auto done = [&](bool ok) {
        t.close();
        refs.ORMDBF.reset();
        return ok;
    };
    // reason appends the table's status text, if there is one, and always yields false.
    auto reason = [&](const QString &text) {
        *why = text + (t.status() ? u" : "_s + t.status()->text() : QString());
        return false;
    };
    // A table the user protected, or may not write, is left as it is.
    if (t.isReadOnly()) {
        const QString cause = referenceReadOnlyCause(t.path());
        *why = referenceReadOnlySaveText(t.path(), cause.isEmpty() ? u"dosyaya yazılamıyor"_s : cause);
        return done(false);
    }
    // A file whose digest differs from the one taken at reading is not overwritten.
    if (!m_digest.isEmpty() && t.contentDigest() != m_digest) {
        *why = referenceChangedText(t.label());
        return done(false);
    }
    if (t.dbStruct() != m_structure) {
        *why = u"Referans matris dosyasının yapısı pencere açıldıktan sonra değişmiş."_s;
        return done(false);
    }
    // The writes below go through the replacement begun here, which is abandoned on any failure
    // and finished only when every row is written.
    if (!t.beginReplacement())
        return done(reason(u"Referans matris dosyasının kopyası yazılamadı."_s));
    const int n = int(rows.size());
    // Rows go over the live records by position. A record another program marked deleted is hidden
    // (as every reader of the reference tables hides it), so it is neither shown nor written: it stays
    // as it is, marked, until a pack drops it.
    t.hideDeletedRecords();
    // With rows to write, start at the top, appending a first record if the file has no live ones.
    bool ok = n == 0 || (t.goTop() && (!t.eof() || t.append()));
    QString refusedRow; // the ingredient whose value a column refused
    for (int i = 0; i < n && ok; ++i) {
        // A cell nobody changed keeps the bytes its record had in the file (the table is the one
        // read): its number as the other program wrote it, a text that is no number, another
        // program's logical, date, binary number or memo link.
        ok = putRow(t, rows[i], rowOrigin(m_server->rowTag(i + 1)));
        if (!ok) {
            // The ingredient name (field 2) identifies the refused row in the message.
            refusedRow = rows[i].value(1).toString().trimmed();
            break;
        }
        // The move writes the row: a write that fails fails the save.
        ok = t.skip() && (!t.eof() || i == n - 1 || t.append());
    }
    // The live records past the rows are marked deleted; from then on no reader offers them, packed
    // or not.
    int removed = 0;
    // With no rows, every live record from the top is marked deleted.
    if (ok && n == 0)
        ok = t.goTop();
    // Each live record past the last row is marked deleted; removed counts them to decide on the
    // pack.
    while (ok && !t.eof()) {
        ok = t.deleteRecord() && t.skip();
        ++removed;
    }
    if (!ok) {
        reason(refusedRow.isEmpty()
                   ? u"Referans matris dosyasına yazılamadı."_s
                   : u"Referans matris dosyasına \"%1\" yem maddesinin satırı yazılamadı."_s.arg(refusedRow));
        t.abandonReplacement();
        return done(false);
    }
    if (!t.finishReplacement()) {
        reason(u"Referans matris dosyasına yazılamadı."_s);
        t.abandonReplacement();
        return done(false);
    }
    tellRightsChanged(QFileInfo(t.path()).fileName(), t.rightsNarrowed());
    // The save is whole once the copy took the name; the pack only drops the marked records for good.
    // One that fails leaves the file as saved, and the user is told.
    if (removed > 0 && !t.pack())
        *unpacked = rmUnpackedText() + (t.status() ? u" : "_s + t.status()->text() : QString());
    // Nothing is pending after the finished save: the commit only settles the digest taken next.
    (void)t.commit();
    // The new digest becomes the baseline that the next save compares against.
    m_digest = t.contentDigest();
    return done(true);
}

bool ReferenceMatrixRows::RMATRIXKAYDI()
{
    QString why;
    QString unpacked;
    if (!writeTable(&why, &unpacked)) {
        ERRMESS(m_owner, QString(), why + u"\nDeğişiklikler kaydedilmedi."_s);
        return false;
    }
    if (!unpacked.isEmpty())
        UYARI(m_owner, kWarning, unpacked + u"\nDeğişiklikler kaydedildi."_s);
    // The flags change only on success; after a failed save changed stays set, so KAYDET tries
    // again.
    changed = false;
    saved = true;
    return true;
}

bool ReferenceMatrixRows::KAYDET()
{
    // Nothing changed counts as saved.
    return !changed || RMATRIXKAYDI();
}

// --- clipboard ---------------------------------------------------------------------------------------

void ReferenceMatrixRows::COPY(int field)
{
    // Field 1 and fields past the last are never copied; clipboardColumn keeps the source column
    // for the column-4 paste rule.
    if (field < 2 || field > m_server->FCOUNT() || m_server->eof())
        return;
    clipboardColumn = field;
    openProblem().UPANODEGER = m_server->FIELDGET(field).toString();
}

bool ReferenceMatrixRows::CUT(int field)
{
    if (!typedField(field) || field > m_server->FCOUNT() || m_server->eof())
        return false;
    COPY(field);
    return FDELETE(field);
}

bool ReferenceMatrixRows::FDELETE(int field)
{
    if (!typedField(field) || field > m_server->FCOUNT() || m_server->eof())
        return false;
    // The cell is filled with blanks as wide as the field.
    m_server->FIELDPUT(field, QString(fieldWidth(field), u' '));
    changed = true;
    return true;
}

bool ReferenceMatrixRows::PASTE(int field, QString *refusal)
{
    if (!typedField(field) || field > m_server->FCOUNT() || m_server->eof())
        return false;
    const std::optional<QString> &clip = openProblem().UPANODEGER;
    // A number-position field stored as a logical or date checks the clipboard through typedCell;
    // every other field goes through rmPasteAllowed.
    if (rmNumberField(field) && !numberColumn(field)) {
        // Another program's logical or date takes by paste what it takes by typing.
        const std::optional<QString> text =
            clip && clip->size() == fieldWidth(field) ? typedCell(field, *clip, false, refusal) : std::nullopt;
        if (!text)
            return false;
        m_server->FIELDPUT(field, *text);
        changed = true;
        return true;
    }
    if (!rmPasteAllowed(clip, clipboardColumn, field, fieldWidth(field), refusal))
        return false;
    m_server->FIELDPUT(field, *clip);
    changed = true;
    return true;
}

// --- rows ----------------------------------------------------------------------------------------------

bool ReferenceMatrixRows::YM_EKLE()
{
    if (!m_server->USED())
        return false;
    // An empty table simply gets its first row.
    if (m_server->LASTREC() == 0)
        return appendBlank();
    // If a row already has a blank name, the cursor moves there and false is returned instead of
    // adding another row.
    for (int r = 1; r <= m_server->LASTREC(); ++r) {
        if (m_server->textAt(r, 2).trimmed().isEmpty()) {
            m_server->GOTO(r);
            return false;
        }
    }
    if (!appendBlank())
        return false;
    renumber(1);
    m_server->GOBOTTOM();
    return true;
}

bool ReferenceMatrixRows::INSBLNKYM()
{
    if (!m_server->USED())
        return false;
    // At end of file the insertion point is one past the last row, which is the appended row
    // itself.
    const int r = m_server->eof() ? m_server->LASTREC() + 1 : m_server->RECNO();
    // The blank row is appended first and the rows below the insertion point move down one by one in
    // memory, so a refused append leaves every row where it was.
    if (!appendBlank())
        return false;
    const int last = m_server->LASTREC();
    const int fields = m_server->FCOUNT();
    const ServerRows &data = m_server->DATA();
    // Fields 2 on are shifted down from the bottom; data[rec - 2] is the row above rec, and KOD is
    // left for renumber.
    for (int rec = last; rec > r; --rec) {
        m_server->GOTO(rec);
        for (int j = 2; j <= fields; ++j)
            m_server->FIELDPUT(j, data[rec - 2][j - 1]);
        m_server->setRowTag(rec, m_server->rowTag(rec - 1)); // the row's origin moves with it
    }
    m_server->GOTO(r);
    for (int j = 2; j <= fields; ++j)
        m_server->FIELDPUT(j, BARRAYSERVER::blankValue(*m_server->field(j)));
    // The inserted blank row carries no origin.
    m_server->setRowTag(r, QVariant());
    renumber(r);
    m_server->GOTO(r);
    return true;
}

bool ReferenceMatrixRows::YMDELETE()
{
    if (!m_server->USED() || m_server->eof())
        return false;
    const int r = m_server->RECNO();
    if (!askYesNo(m_owner, kWarning, u"Seçili yem maddesi siliniyor!"_s))
        return false;
    // The global deleted setting is switched off around the delete and pack, then put back to what
    // it was.
    const bool hidden = DbfTable::setDeleted(false);
    bool done = false;
    if (m_server->DELETE() && m_server->DELETED()) {
        m_server->PACK();
        changed = true;
        done = true;
    }
    DbfTable::setDeleted(hidden);
    // After deleting the last row the cursor goes to the new last row; otherwise later rows are
    // renumbered and the cursor stays at the same position.
    if (r > m_server->LASTREC()) {
        m_server->GOBOTTOM();
    } else {
        renumber(r);
        m_server->GOTO(r);
    }
    return done;
}

bool ReferenceMatrixRows::DODELETE()
{
    // Deletes and packs without asking the user and without setting changed.
    if (!m_server->USED() || m_server->eof())
        return false;
    if (!m_server->DELETE())
        return false;
    m_server->PACK();
    return true;
}

void ReferenceMatrixRows::YMSEC()
{
    if (!m_server->USED() || m_server->eof())
        return;
    // YMSEC marks the row to move; YMKAYDIR later moves it to the current row.
    moveRow = m_server->RECNO();
    m_moveEnabled = true;
}

bool ReferenceMatrixRows::YMKAYDIR()
{
    m_moveEnabled = false;
    // The move mark is cleared whatever happens next.
    if (!m_server->USED() || m_server->eof() || moveRow < 1 || moveRow > m_server->LASTREC())
        return false;
    const int t = m_server->RECNO();
    int s = moveRow;
    // A blank row is inserted at the target t; a source below t is pushed down one by it.
    if (!INSBLNKYM())
        return false;
    if (t < s)
        ++s;
    // Moving a row onto itself removes the inserted blank again and returns false, without setting
    // changed.
    if (t == s) {
        m_server->GOTO(t);
        DODELETE();
        renumber(t);
        m_server->GOTO(t);
        return false;
    }
    const int fields = m_server->FCOUNT();
    // Fields 2 on and the origin tag are copied into the blank row; the source is then deleted and
    // the rows from the lower of the two positions renumbered.
    const ServerRow source = m_server->DATA()[s - 1];
    m_server->GOTO(t);
    for (int j = 2; j <= fields; ++j)
        m_server->FIELDPUT(j, source[j - 1]);
    m_server->setRowTag(t, m_server->rowTag(s));
    changed = true;
    m_server->GOTO(s);
    DODELETE();
    renumber(qMin(s, t));
    // Deleting a source above t pulls the moved row up one: for s 2 and t 5 it ends at 4.
    m_server->GOTO(t > s ? t - 1 : t);
    return true;
}

bool ReferenceMatrixRows::PBARA(const QString &text)
{
    if (!m_server->USED())
        return false;
    const int r = m_server->RECNO();
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return false;
    const QString upper = TRUPPERQV(wanted);
    for (int rec = 1; rec <= m_server->LASTREC(); ++rec) {
        QString name = m_server->textAt(rec, 2).trimmed();
        // Prefix match: each name is cut to the typed length, so typing three letters compares
        // only the first three letters of each name in TRUPPERQV form.
        if (name.size() > wanted.size())
            name.truncate(wanted.size());
        if (!name.isEmpty() && TRUPPERQV(name) == upper) {
            m_server->GOTO(rec);
            return true;
        }
    }
    showMessage(m_owner, u"Duyuru..."_s, u"Yem maddesi bulunamadı..."_s, MB_OK | MB_ICONINFORMATION);
    // If nothing is found, the cursor returns to where the search started.
    m_server->GOTO(r);
    return false;
}

// --- column tools --------------------------------------------------------------------------------------

bool ReferenceMatrixRows::COLMATHBM(int field, const std::function<std::optional<ColumnMathRequest>()> &ask)
{
    if (!m_server->USED())
        return false;
    // Another program's logical, date, date-time or memo link holds no number to work on.
    if (field > m_server->FCOUNT() || !numberColumn(field)) {
        UYARI(m_owner, QString(), kChooseNumberColumn);
        return false;
    }
    // ask is the caller's dialog; no answer, no operator or an unknown value type ends without a
    // message.
    const std::optional<ColumnMathRequest> request = ask ? ask() : std::nullopt;
    if (!request || request->COPERAT.isEmpty() || (request->CVTYPE != u"N" && request->CVTYPE != u"A"))
        return false;
    const QString f = fieldName(field);
    const QString caption = rmColumnCaption(f);
    const QString &op = request->COPERAT;
    QStringList operand;
    QString question;
    if (request->CVTYPE == u"N") {
        // What is no number, and a division by zero, is refused before anything is asked.
        if (const QString why = numberOperandRefusal(op, request->CVALUEX); !why.isEmpty()) {
            ERRBEEP();
            UYARI(m_owner, QString(), why);
            return false;
        }
        if (op == u"K")
            question = u"Seçili kolona ("_s + caption + u") "_s + request->CVALUEX + u" değeri kopyalanacak..."_s;
        else
            question = u"Seçili kolona ("_s + caption + u"="_s + caption + op + request->CVALUEX + u") işlemi uygulanacak"_s;
    } else {
        const QString o = request->CVALUEX.trimmed();
        // Using the column itself as its operand is refused with a message.
        if (o == f) {
            showMessage(m_owner, kWarning, u"Farklı bir besin maddesi seçilmedi..."_s, MB_OK | MB_ICONINFORMATION);
            return false;
        }
        const int p = m_server->FIELDPOS(o);
        // An operand name not found in the table ends without a message.
        if (p < 1)
            return false;
        if (!numberColumn(p)) {
            UYARI(m_owner, QString(), kChooseNumberColumn);
            return false;
        }
        operand = columnTexts(p);
        const QString other = rmColumnCaption(o);
        if (op == u"K")
            question = u"Seçili kolona ("_s + caption + u"), "_s + other + u" alan değerleri kopyalanacak..."_s;
        else
            question = u"Seçili referans matrise ("_s + caption + u"="_s + caption + op + other + u") işlemi uygulanacak"_s;
    }
    if (!askYesNo(m_owner, kWarning, question + kSure))
        return false;
    // before is kept to name unreadable cells afterwards; the whole column is computed before
    // anything is written, so a refusal leaves it untouched.
    const QStringList before = columnTexts(field);
    QList<int> unread;
    const std::optional<QStringList> cells = columnMathCells(before, operand, *request, columnDecimals(field), &unread);
    if (!cells) {
        UYARI(m_owner, QString(), kDoesNotFit);
        return false;
    }
    if (const QString why = rmColumnRefusal(field, *cells); !why.isEmpty()) {
        ERRBEEP();
        UYARI(m_owner, QString(), why);
        return false;
    }
    // Notifications are suspended while every row is written and restored once the cursor is back
    // at the top.
    m_server->SUSPENDNOTIFICATION();
    for (int r = 1; r <= m_server->LASTREC(); ++r)
        put(r, field, cells->value(r - 1));
    m_server->GOTOP();
    m_server->RESETNOTIFICATION();
    if (!unread.isEmpty()) {
        // Named by ingredient, each with the text that is no number (its own or the other column's).
        QStringList lines;
        for (int i : std::as_const(unread)) {
            const QString own = before.value(i).trimmed();
            // The message shows the cell's own text when that is the unreadable one, otherwise the
            // operand's.
            const QString text = unreadCell(own) ? own : operand.value(i).trimmed();
            lines.append(m_server->textAt(i + 1, 2).trimmed() + u": "_s + text);
        }
        UYARI(m_owner, kWarning,
              u"Sayı olarak okunamayan hücreler olduğu gibi bırakıldı ("_s + caption + u"):\n"_s + lines.join(u'\n'));
    }
    changed = true;
    return true;
}

bool ReferenceMatrixRows::BMBAGLA(MatrixDialogs &dialogs)
{
    if (!m_server->USED() || m_server->eof())
        return false;
    // The fixed fields are never offered for linking.
    static const QStringList fixed = {u"KOD"_s, u"YM_ADI"_s, u"FIATI"_s, u"GRUBU"_s};
    QStringList names;
    for (int j = 1; j <= m_server->FCOUNT(); ++j) {
        if (!fixed.contains(fieldName(j)))
            names.append(fieldName(j));
    }
    // present reads a field's current text in the current row for the dialog.
    auto present = [this](const QString &macro) { return m_server->FIELDGET(m_server->FIELDPOS(macro)).toString(); };
    const std::optional<MacroLinkChoice> choice =
        askMacroLink(dialogs, m_owner, names, trimRight(m_server->FIELDGET(2).toString()), present);
    if (!choice)
        return false;
    if (!askYesNo(m_owner, kWarning, u"Referans Matrisi bir satır boyunca değiştirmek üzeresiniz..."_s + kSure))
        return false;
    QList<int> linkedFields;
    QStringList linked;
    for (const QString &name : choice->linked) {
        const int field = m_server->FIELDPOS(name);
        // Linked names missing from the table are skipped, so linkedFields and linked stay
        // aligned.
        if (field < 1)
            continue;
        linkedFields.append(field);
        linked.append(m_server->FIELDGET(field).toString());
    }
    const int macroField = m_server->FIELDPOS(choice->macro);
    // The linked cells are scaled from the macro field's old value to its new one; if any result
    // does not fit, nothing is written.
    const std::optional<QStringList> scaled =
        linkedCells(linked, linkNumber(m_server->FIELDGET(macroField).toString()), linkNumber(choice->newText));
    if (!scaled) {
        UYARI(m_owner, QString(), kDoesNotFit);
        return false;
    }
    m_server->SUSPENDNOTIFICATION();
    for (qsizetype i = 0; i < linkedFields.size(); ++i)
        m_server->FIELDPUT(linkedFields[i], scaled->value(i));
    // The macro field takes the new text exactly as entered.
    m_server->FIELDPUT(macroField, choice->newText);
    m_server->RESETNOTIFICATION();
    changed = true;
    return true;
}

// --- form view -----------------------------------------------------------------------------------------

RmFormInput ReferenceMatrixRows::formInput() const
{
    // Field names, the current row's texts and the distinct non-blank groups in row order; sorting
    // is left to sortedFormGroups.
    RmFormInput in;
    for (int j = 1; j <= m_server->FCOUNT(); ++j)
        in.fieldNames.append(fieldName(j));
    in.record = rowTexts(m_server->RECNO());
    for (int r = 1; r <= m_server->LASTREC(); ++r) {
        const QString group = m_server->textAt(r, 4).trimmed();
        if (!group.isEmpty() && !in.groups.contains(group))
            in.groups.append(group);
    }
    return in;
}

bool ReferenceMatrixRows::applyForm(const RmFormHandBack &handBack)
{
    if (!m_server->USED() || m_server->eof())
        return false;
    // applyFormHandBack edits a copy of the current row; only fields 2 on that differ are written
    // back.
    const RmFormInput in = formInput();
    QStringList record = in.record;
    if (!applyFormHandBack(in.fieldNames, record, handBack))
        return false;
    for (int j = 2; j <= m_server->FCOUNT(); ++j) {
        if (record.value(j - 1) != in.record.value(j - 1))
            m_server->FIELDPUT(j, record.value(j - 1));
    }
    // changed is set even when no field differed.
    changed = true;
    return true;
}

} // namespace vexo
