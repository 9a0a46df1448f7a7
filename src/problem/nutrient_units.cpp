/*
 * Applies the unit rules for nutrient rows. unitCrossing sorts two unit names into the same unit,
 * a known pair a factor of 1000 apart, or units that differ. crossedCell uses a Scaled crossing to
 * rewrite one stored cell, and loadedUnit uses unitCrossing to choose the unit a load converts an
 * older row into. problemRowUnit and definitionUnits gather the units being compared, and the text
 * functions build the Turkish question shown when units differ and the message shown when a
 * converted value does not fit its cell.
 */
#include "problem/nutrient_units.h"

#include "platform/dbf_table.h"
#include "problem/messages.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"

namespace vexo {

namespace {

// The units of a known pair, in small letters: the first is 1000 of the second.
struct KnownPair
{
    const char16_t *small;
    const char16_t *large;
};
// Entries are written in lower case because unitKey lowers both sides before comparing, so any new
// pair must be written the same way.
constexpr KnownPair kKnownPairs[] = {{u"kcal/kg", u"mcal/kg"}, {u"mg/kg", u"g/kg"}};

QString unitKey(const QString &unit)
{
    return unit.trimmed().toLower();
}

} // namespace

// Example: from "kcal/kg" to " MCal/Kg " gives the keys "kcal/kg" and "mcal/kg". These match the
// first pair from small to large, so values are multiplied by 1 and divided by 1000.
UnitCrossing unitCrossing(const QString &from, const QString &to)
{
    const QString a = unitKey(from);
    const QString b = unitKey(to);
    // A blank unit on either side, or two keys that are equal, returns the default crossing, which
    // is Same.
    if (a.isEmpty() || b.isEmpty() || a == b)
        return {};
    for (const KnownPair &pair : kKnownPairs) {
        const QString small = QString::fromUtf16(pair.small);
        const QString large = QString::fromUtf16(pair.large);
        if (a == small && b == large)
            return {UnitCrossing::Scaled, 1.0, 1000.0};
        if (a == large && b == small)
            return {UnitCrossing::Scaled, 1000.0, 1.0};
    }
    // Both units are given, differ, and match no known pair in either direction.
    return {UnitCrossing::Differ, 1.0, 1.0};
}

std::optional<QString> crossedCell(const QString &cell, const UnitCrossing &crossing)
{
    // A blank cell reads as no number, so it comes back unchanged, as does every cell under a
    // crossing other than Scaled.
    const std::optional<double> number = readNumberText(cell);
    // A cell that holds no number keeps its text, so that whoever reads it next names it.
    if (crossing.kind != UnitCrossing::Scaled || !number)
        return cell;
    // The value is rounded once before the width search, so each try writes the same value.
    // Example: 1234567.89 written with 4 decimals is "1234567.8900", 12 characters, so the loop
    // falls back to 3 decimals: "1234567.890", which fits 11.
    const double value = MROUND(*number * crossing.multiply / crossing.divide, 4);
    for (int decimals = 4; decimals >= 0; --decimals) {
        const QString text = Str(value, kCellWidth, decimals);
        if (text.size() <= kCellWidth)
            return text;
    }
    // Reached only when even the text with no decimals is wider than kCellWidth.
    return std::nullopt;
}

QString loadedUnit(const QString &name, const QString &storedUnit)
{
    QString unit;
    // The names are matched case-sensitively, while the units are matched through unitKey.
    if (name == u"ME_KA" || name == u"ME_RU")
        unit = QStringLiteral("MCal/Kg");
    else if (name == u"KOLIN" || name == u"DEMIR")
        unit = QStringLiteral("g/Kg");
    else
        return {};
    // Example: "ME_KA" stored in "kcal/kg" gives Scaled with divide 1000, so the result is
    // "MCal/Kg". Stored already in "mcal/kg" it is Same, and in any other unit it is Same or
    // Differ, so the result is empty and the stored unit is kept.
    const UnitCrossing c = unitCrossing(storedUnit, unit);
    // Only the smaller unit of the pair is converted; the row's values are divided by 1000.
    return c.kind == UnitCrossing::Scaled && c.divide == 1000.0 ? unit : QString();
}

QString problemRowUnit(const OpenProblem &p, qsizetype j)
{
    const QString cell = p.ABMLIST().value(j).value(BMUNIT).trimmed();
    return cell.isEmpty() ? p.ABMBIRIMLERI().value(j).trimmed() : cell;
}

std::optional<QHash<QString, QString>> definitionUnits(DbfTable &definitions)
{
    QHash<QString, QString> units;
    // The callback returns true so that every record is visited. An abbreviation already in the
    // hash is skipped, which is why the first definition wins.
    const bool read = definitions.forEachRecord([&] {
        const QString abbreviation = definitions.fieldGet(QStringLiteral("ABRRE")).toString().trimmed();
        if (!abbreviation.isEmpty() && !units.contains(abbreviation))
            units.insert(abbreviation, definitions.fieldGet(QStringLiteral("UNIT")).toString().trimmed());
        return true;
    });
    // A failed read discards the units gathered so far rather than returning part of them.
    if (!read)
        return std::nullopt;
    return units;
}

QString dryMatterUnit(const QHash<QString, QString> &units)
{
    const QString unit = units.value(kDryMatterNutrient).trimmed();
    return unit.isEmpty() ? QStringLiteral("%") : unit;
}

QString differingUnitsText(const QString &nutrient, const QString &problemUnit, const QString &referenceUnit,
                           UnitRoad road)
{
    QString text = QStringLiteral("%1 besin maddesinin birimi problemde \"%2\", referans veritabanında \"%3\".\r\n"
                                  "Bu iki birim birbirine çevrilemiyor.\r\n\r\n")
                       .arg(nutrient.trimmed(), problemUnit.trimmed(), referenceUnit.trimmed());
    // The road only changes the second paragraph, which says what answering No does. The lines are
    // separated by "\r\n".
    if (road == UnitRoad::IngredientAddition)
        text += QStringLiteral("Referans değerleri olduğu gibi eklensin mi?\r\n(Hayır: hiçbir yem maddesi eklenmez.)");
    else
        text += QStringLiteral("Referans değerleri olduğu gibi alınsın ve birim \"%1\" olsun mu?\r\n"
                               "(Hayır: bu besin maddesinin dosyadaki değerleri ve birimi kalır.)")
                    .arg(referenceUnit.trimmed());
    return text;
}

bool askTakeDifferingUnit(QWidget *owner, const QString &nutrient, const QString &problemUnit,
                          const QString &referenceUnit, UnitRoad road)
{
    return askYesNo(owner, QStringLiteral("Uyarı..."), differingUnitsText(nutrient, problemUnit, referenceUnit, road),
                    MB_ICONQUESTION | MB_DEFBUTTON2);
}

QString unconvertibleValueText(const QString &nutrient, const QString &ingredient, const QString &cell,
                               const QString &fromUnit, const QString &toUnit)
{
    return QStringLiteral("%1 yem maddesinin %2 değeri (%3 %4) \"%5\" birimine çevrilince 11 karaktere sığmıyor.")
        .arg(ingredient.trimmed(), nutrient.trimmed(), cell.trimmed(), fromUnit.trimmed(), toUnit.trimmed());
}

} // namespace vexo
