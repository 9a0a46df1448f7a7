/*
 * Builds two StoredLists for the same problem so a test can compare them with ==. One is read from
 * the open problem's layouts and its AAMAT and AGMAT rows. The other comes from running a Python
 * script over the saved table. Both sides trim every cell, so fixed-width padding never counts as
 * a difference. The file side walks the records once: it sorts them into the four name lists by
 * which name field is filled, and into matrix, parameter and member rows by marker records in the
 * YMBMAT field.
 */
#pragma once
// What a problem file holds, list by list, as another reader of dBASE tables (python3-dbfread) finds
// it, beside what a save of the open problem would store: the two are compared field by field.

#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/stored_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace vexo::test {

// Each row holds one record's fields in a fixed order. The defaulted == compares every list
// element by element with order included, so the same rows in another order make the two sides
// unequal.
struct StoredLists
{
    QList<QStringList> ingredients, nutrients, ratios, groups, matrix, members;
    QStringList parameters;
    bool operator==(const StoredLists &) const = default;
};

// Keeps the count and order of the texts and strips only leading and trailing whitespace, so
// padded cells compare by content.
inline QStringList trimmedAll(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        out.append(t.trimmed());
    return out;
}

// Reads rows 0 to list.rows - 1 through list.values, so a layout of zero rows gives an empty list.
inline QList<QStringList> trimmedRows(const ListLayout &list)
{
    QList<QStringList> out;
    for (qsizetype i = 0; i < list.rows; ++i)
        out.append(trimmedAll(list.values(i)));
    return out;
}

// What a save of the open problem stores, trimmed; the stock flag closes each ingredient's row.
inline StoredLists storedByTheProblem(const OpenProblem &p)
{
    StoredLists s;
    s.ingredients = trimmedRows(ingredientLayout(p));
    for (qsizetype i = 0; i < s.ingredients.size(); ++i)
        s.ingredients[i].append(p.AYMSTOK().value(i, true) ? QStringLiteral("T") : QStringLiteral("F"));
    s.nutrients = trimmedRows(nutrientLayout(p));
    s.ratios = trimmedRows(ratioLayout(p));
    s.groups = trimmedRows(groupLayout(p));
    // All matrix rows are cut to one width taken from AAMAT as a whole, while each membership row
    // below gets its own cell count from membershipCells.
    for (const Row &row : p.AAMAT())
        s.matrix.append(trimmedAll(decodeYmbmat(cellsText(row, widthOf(p.AAMAT())))));
    for (const Row &row : p.AGMAT())
        s.members.append(trimmedAll(decodeYmbmat(cellsText(row, membershipCells(row, p)))));
    s.parameters = trimmedAll(storedParameters(p));
    return s;
}

// The same read from the file by python3-dbfread; empty lists when it cannot be read.
inline StoredLists storedInTheFile(const QString &path)
{
    // Prints the records as one JSON array of objects. True and false become T and F, and null or
    // any other falsy value becomes an empty string. With strict cp1254 decoding, an undecodable
    // byte makes the script fail, which leads to the empty result below.
    static const char *reader = R"(
import json, sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict', load=True)
print(json.dumps([{k: ('T' if v is True else 'F' if v is False else (v or '')) for k, v in r.items()}
                  for r in t.records]))
)";
    QProcess python;
    // Runs the script with the table's path as argv[1].
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(reader), path});
    StoredLists s;
    // A process that has not finished within 20 seconds, or that exits nonzero, gives empty lists,
    // which differ from any problem that has rows.
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return s;
    // Output that is not a JSON array parses to an empty array, so no records are read.
    const QJsonArray records = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // A missing or non-string field reads as empty text.
    auto fields = [](const QJsonObject &r, std::initializer_list<const char *> names) {
        QStringList out;
        for (const char *n : names)
            out.append(r.value(QLatin1String(n)).toString().trimmed());
        return out;
    };
    // The part carries over from record to record. Matrix rows are those before the first marker,
    // and after a marker every record belongs to that part until the next marker.
    enum { Active, Parameters, Groups } part = Active;
    for (const QJsonValue &v : records) {
        const QJsonObject r = v.toObject();
        // Each test stands alone, so one record can add to several lists at once.
        if (!r.value(QStringLiteral("YMADI")).toString().trimmed().isEmpty())
            s.ingredients.append(fields(r, {"YMADI", "YMFIAT", "YMSABIT", "YMALTLIM", "YMUSTLIM", "YMKCOZUM", "YMSTOKVY"}));
        if (!r.value(QStringLiteral("BMADI")).toString().trimmed().isEmpty())
            s.nutrients.append(fields(r, {"BMADI", "BMBIRIM", "BMSABIT", "BMALTLIM", "BMUSTLIM", "BMKCOZUM"}));
        // A ratio needs both names; a record with only one of them is skipped.
        if (!r.value(QStringLiteral("BMADIA")).toString().trimmed().isEmpty()
            && !r.value(QStringLiteral("BMADIB")).toString().trimmed().isEmpty())
            s.ratios.append(fields(r, {"BMADIA", "BMADIB", "OSABIT", "OALTLIM", "OUSTLIM", "OKCOZUM"}));
        if (!r.value(QStringLiteral("GADI")).toString().trimmed().isEmpty())
            s.groups.append(fields(r, {"GADI", "GSABIT", "GALTLIM", "GUSTLIM", "GKCOZUM"}));
        const QString text = r.value(QStringLiteral("YMBMAT")).toString();
        // A blank YMBMAT skips only the marker logic; the record has already counted for the name
        // lists above.
        if (text.trimmed().isEmpty())
            continue;
        if (text.trimmed() == kPrmMarker) {
            part = Parameters;
        } else if (text.trimmed() == kGrupMarker) {
            part = Groups;
        } else if (part == Active) {
            s.matrix.append(trimmedAll(decodeYmbmat(text)));
        } else if (part == Parameters && s.parameters.isEmpty()) {
            s.parameters = trimmedAll(decodeYmbmat(text));
        } else if (part == Groups) {
            s.members.append(trimmedAll(decodeYmbmat(text)));
        }
    }
    return s;
}

} // namespace vexo::test
