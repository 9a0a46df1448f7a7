/*
 * Builds the ingredient form's nutrient rows from the definition table and one matrix record,
 * normalises the price and nutrient texts typed into the form, and packs what the form hands back.
 * Rows are matched to record fields by trimmed abbreviation. The price and value helpers put a
 * text through the typed-number checks before formatting it with SDAYA or SDAYA3. formHandBack
 * copies the rows' texts as they stand.
 */
#include "refdb/rm_form_rules.h"

#include "problem/number_text.h"
#include "problem/reference_tables.h"
#include "problem/turkish_text.h"

#include <QSet>

#include <algorithm>

namespace vexo {

namespace {

QString trimmedRight(QString text)
{
    // Drops trailing whitespace only, unlike trimmed(), so leading blanks of the name, price and
    // group reach the hand-back as typed.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

QList<FormDefinition> readFormDefinitions(bool *opened)
{
    const std::optional<RmDescriptions> read = GETBMDATA();
    if (opened)
        *opened = read.has_value();
    return read.value_or(RmDescriptions());
}

QList<FormNutrientRow> formNutrientRows(const QStringList &fieldNames, const QStringList &record,
                                        const QList<FormDefinition> &definitions)
{
    QList<FormNutrientRow> rows;
    QSet<QString> owned;
    for (const FormDefinition &d : definitions) {
        const QString name = d.ABRRE.trimmed();
        if (name.isEmpty())
            continue;
        FormNutrientRow row;
        row.row = {d.NUM, d.NAME, d.ABRRE, d.UNIT, QString()};
        row.decimals = d.DECIM;
        // Searching from kReferenceFixedFields keeps fixed fields such as KOD from matching a
        // nutrient abbreviation; a miss gives -1, which the check below also rejects.
        const int field = int(fieldNames.indexOf(name, kReferenceFixedFields));
        if (field >= kReferenceFixedFields && !owned.contains(name)) {
            owned.insert(name);
            row.field = field;
            // A record shorter than the field list leaves the value empty, yet the row still owns
            // its field.
            if (field < record.size())
                row.row.AVALUE = record[field];
        }
        rows.append(row);
    }
    return rows;
}

QString formCodeText(const QString &kod)
{
    return Str(Val(kod), 3, 0);
}

std::optional<QString> formPriceText(const QString &typed, TypedNumberFault *fault)
{
    if (typed.trimmed().isEmpty())
        return QString();
    const auto refused = [fault](TypedNumberFault why) -> std::optional<QString> {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    // Only NotANumber and Negative are refused here; any other fault is left to SDAYA, whose
    // failure is reported as NotANumber.
    const TypedNumberFault read = typedNumberFault(typed, false);
    if (read == TypedNumberFault::NotANumber || read == TypedNumberFault::Negative)
        return refused(read);
    bool ok = true;
    const QString text = SDAYA(typed, 3, &ok);
    if (!ok)
        return refused(TypedNumberFault::NotANumber);
    return text;
}

std::optional<QString> formValueText(const QString &typed, int decimals)
{
    if (typed.trimmed().isEmpty())
        return QString();
    if (!isTypedNumber(typed, true))
        return std::nullopt;
    bool ok = true;
    // Negative decimals are clamped to 0 before the unsigned cast, which would otherwise wrap to a
    // huge count.
    const QString text = SDAYA3(typed.trimmed(), unsigned(std::max(decimals, 0)), 4, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QStringList sortedFormGroups(const QStringList &groups)
{
    QStringList sorted = groups;
    std::stable_sort(sorted.begin(), sorted.end(), turkishLess);
    return sorted;
}

RmFormHandBack formHandBack(const QString &name, const QString &price, const QString &group,
                            const QList<FormNutrientRow> &rows)
{
    RmFormHandBack back;
    back.CYYADI = trimmedRight(name);
    back.CYYFIATI = trimmedRight(price);
    back.CYYGRUBU = trimmedRight(group);
    for (const FormNutrientRow &r : rows)
        back.AYYDEGERLER.append(r.row);
    return back;
}

} // namespace vexo
