/*
 * Applies the group grid's cell rules to plain copies of rows and keeps the open problem's group
 * lists in step, with no widgets involved. The edit, copy, cut, clear and paste functions each
 * take a row and the clipboard and return a GroupCellOutcome that the caller applies: the new row,
 * whether it changed, whether to beep, show a box or reset the status, and the clipboard
 * afterwards. The list functions open a ProblemChange on the problem and edit its names
 * (AYMGADLARI), membership rows (AGMAT) and group rows (AYMGLIST). commitGroupRows ties them
 * together: it copies the grid rows in, trims the lists to one length with MATDUZENLE, then
 * renames the groups from the rows' name cells.
 */
#include "matrix/group_rules.h"

#include "controls/grid_rules.h"
#include "problem/number_text.h"

#include <cmath>

namespace vexo {

namespace {

const QString kWarningCaption = QStringLiteral("Uyarı...");
const QString kErrorCaption = QStringLiteral("Hata...");

// The text a number cell holds when it has no value; every cleared or displaced limit and share
// below is set to it.
QString blanks() { return emptyNumberText(); }

// A typed or pasted number as it is stored: 3 decimals, right-aligned in 11 characters.
QString normalised(const QString &text, bool *ok = nullptr)
{
    return SDAYA2(text, 3, 3, ok);
}

double numberOf(const QString &text)
{
    // Reads a text through its stored form, so typed and stored values are compared on the same
    // 3-decimal footing.
    return Val(normalised(text));
}

// A field past the row's end reads as an empty string through value(), and isBlank then judges it
// like any other text.
bool present(const Row &row, int field) { return !isBlank(row.value(field)); }

// The starting outcome of the clipboard rules: the row as it was, changed false, no tone or
// notice, and the clipboard passed through as given.
GroupCellOutcome unchanged(const Row &row, const std::optional<QString> &clipboard)
{
    GroupCellOutcome out;
    out.row = row;
    out.clipboard = clipboard;
    return out;
}

// Whether a clipboard text may go into a number cell: blanks, or a number that fits the cell.
bool pastableNumber(const QString &value)
{
    const QString t = value.trimmed();
    // A text of spaces only counts as blanks, as long as it is no wider than a cell.
    if (t.isEmpty())
        return value.size() <= kCellWidth;
    // Otherwise the whole text, its spaces included, must fit in a cell before its characters are
    // even looked at.
    if (value.size() > kCellWidth)
        return false;
    // Only digits and both decimal marks pass, so a minus sign or any letter refuses the paste.
    for (QChar ch : t) {
        if (!ch.isDigit() && ch != u'.' && ch != u',')
            return false;
    }
    // Last, the stored form must be made without error and must not come out blank.
    bool ok = false;
    const QString n = normalised(t, &ok);
    return ok && !isBlank(n);
}

} // namespace

// The name cell is spaces at the name width; all the later YMG_COLUMNS fields get the blank number
// text.
Row blankGroupRow()
{
    Row row;
    row << QString(kYmgNameWidth, u' ');
    for (int i = 1; i < YMG_COLUMNS; ++i)
        row << blanks();
    return row;
}

bool groupColumnEditable(int column)
{
    // The result columns (5 and up) fail here, which makes copy, cut and clear do nothing on them.
    return column >= 1 && column <= 4;
}

QString filterGroupTyping(int column, const QString &text)
{
    // Column 1, and any column below 2, passes through as typed.
    return column >= 2 ? filterNumberTyping(text) : text;
}

// Starts from the old row with changed true; every refusal returns early with changed false, so
// the caller keeps the old cell. The checks run in order: not a number or negative first, then a
// limit blocked by a fixed share, then each limit against the other, and only after all of them is
// the value normalised and written.
GroupCellOutcome groupCellEdit(const Row &row, int column, const QString &typed, bool filtered)
{
    GroupCellOutcome out;
    out.row = row;
    out.changed = true;
    // Trimmed, so a text of spaces becomes empty, skips every number rule below and goes into the
    // cell as an empty string.
    QString value = typed.trimmed();
    if (column >= 2 && column <= 4) {
        // Indexed by column - 2: column 2 names the fixed share, 3 the lower limit and 4 the upper
        // limit in the negative-value message.
        static const QString names[] = {QStringLiteral("Sabit pay"), QStringLiteral("Alt sınır"),
                                        QStringLiteral("Üst sınır")};
        const TypedCell kind = readTypedCell(value, filtered);
        if (kind == TypedCell::NotANumber || kind == TypedCell::Negative) {
            out.changed = false;
            out.tone = true;
            out.status = kind == TypedCell::Negative ? noNegativeText(names[column - 2]) : notANumberText();
            return out;
        }
    }
    if (!value.isEmpty() && column >= 2 && column <= 4) {
        const double n = numberOf(value);
        // A limit cannot go in beside a fixed share: the warning is asked for and changed stays
        // true, but the early return leaves out.row as the old row, so the typed limit is dropped.
        if ((column == 3 || column == 4) && present(row, YMGFIX)) {
            out.tone = true;
            out.notice = GroupNotice{kWarningCaption, kFixedFirstText, false};
            return out;
        }
        // For example, with an upper limit of 20 a typed lower limit of 25 is refused, while a
        // typed 20 is accepted and empties the upper limit.
        if (column == 3 && present(row, YMGULIMIT)) {
            const double upper = numberOf(row.value(YMGULIMIT));
            if (n > upper) {
                // Refused: the lower limit the row had stays, and the status bar names both values.
                out.changed = false;
                out.tone = true;
                out.status = lowerAboveUpperText(normalised(value), row.value(YMGULIMIT));
                return out;
            }
            if (n == upper)
                out.row[YMGULIMIT] = blanks();
        }
        // The mirror of the lower-limit check: an upper limit below the lower is refused, and one
        // equal to it empties the lower limit.
        if (column == 4 && present(row, YMGLLIMIT)) {
            const double lower = numberOf(row.value(YMGLLIMIT));
            if (n < lower) {
                out.changed = false;
                out.tone = true;
                out.status = upperBelowLowerText(normalised(value), row.value(YMGLLIMIT));
                return out;
            }
            if (n == lower)
                out.row[YMGLLIMIT] = blanks();
        }
        if (column == 2) {
            // A fixed share leaves no room for a limit beside it.
            out.row[YMGLLIMIT] = blanks();
            out.row[YMGULIMIT] = blanks();
        }
        // Only a non-empty value is normalised; an empty one goes into the cell as it is.
        value = normalised(value);
    }
    // The column counts from 1 and the row from 0; the bound keeps a short row from being written
    // past its end.
    if (column >= 1 && column <= out.row.size())
        out.row[column - 1] = value;
    // Any number-column edit that gets this far puts the solve status back to not solved.
    if (column >= 2 && column <= 4)
        out.statusReset = true;
    return out;
}

GroupCellOutcome groupCopy(const Row &row, int column, const std::optional<QString> &clipboard)
{
    GroupCellOutcome out = unchanged(row, clipboard);
    // Copy only replaces the clipboard with the cell's stored text; the row is left as it was and
    // changed stays false.
    if (groupColumnEditable(column))
        out.clipboard = row.value(column - 1);
    return out;
}

GroupCellOutcome groupCut(const Row &row, int column, const std::optional<QString> &clipboard)
{
    // Cut is a clear plus a copy. The clipboard takes the cell from the incoming row, not the
    // cleared one, so it holds the old value.
    GroupCellOutcome out = groupClear(row, column, clipboard);
    if (groupColumnEditable(column))
        out.clipboard = row.value(column - 1);
    return out;
}

GroupCellOutcome groupClear(const Row &row, int column, const std::optional<QString> &clipboard)
{
    GroupCellOutcome out = unchanged(row, clipboard);
    if (!groupColumnEditable(column))
        return out;
    // The name cell is refilled with spaces at the name width, and a number cell with blanks.
    out.row[column - 1] = column == 1 ? QString(kYmgNameWidth, u' ') : blanks();
    out.changed = true;
    out.statusReset = true;
    return out;
}

GroupCellOutcome groupPaste(const Row &row, int column, const std::optional<QString> &clipboard)
{
    GroupCellOutcome out = unchanged(row, clipboard);
    // Nothing is pasted into the name or result columns, or from an absent or empty clipboard; the
    // outcome then only carries the clipboard back.
    if (column < 2 || column > 4 || !clipboard || clipboard->isEmpty())
        return out;
    QString value = *clipboard;
    if (!pastableNumber(value)) {
        out.notice = GroupNotice{kErrorCaption, kMismatchText, true};
        return out;
    }
    // A blank paste skips the limit comparison below.
    const bool blankValue = isBlank(value);
    const double n = numberOf(value);
    // Unlike a typed entry, a pasted limit equal to the other limit is refused too: with an upper
    // limit of 20, a pasted lower limit of 20 gets the mismatch box.
    if (!blankValue && ((column == 3 && present(row, YMGULIMIT) && n >= numberOf(row.value(YMGULIMIT)))
                        || (column == 4 && present(row, YMGLLIMIT) && n <= numberOf(row.value(YMGLLIMIT))))) {
        out.notice = GroupNotice{kErrorCaption, kMismatchText, true};
        return out;
    }
    // With a fixed share present, a pasted limit is blanked rather than refused, and the clipboard
    // is emptied along with it; the paste still counts as a change.
    if ((column == 3 || column == 4) && present(row, YMGFIX)) {
        out.tone = true;
        out.notice = GroupNotice{kWarningCaption, kFixedFirstText, false};
        out.clipboard = blanks();
        value = blanks();
    }
    // A non-blank fixed share clears both limits, as a typed one does; a blank paste leaves the
    // limits as they are.
    if (column == 2 && !isBlank(value)) {
        out.row[YMGLLIMIT] = blanks();
        out.row[YMGULIMIT] = blanks();
    }
    out.row[column - 1] = isBlank(value) ? blanks() : normalised(value);
    out.changed = true;
    out.statusReset = true;
    return out;
}

bool MATDUZENLE(OpenProblem &p)
{
    // Only the counts of names and membership rows are compared. When they are equal nothing is
    // cut, whatever AYMGLIST holds; otherwise AYMGLIST is cut as well. For example, 4 names, 3
    // rows and 5 list rows all end at 3.
    const qsizetype names = p.AYMGADLARI().size();
    const qsizetype rows = p.AGMAT().size();
    if (names == rows)
        return false;
    const qsizetype keep = std::min(names, rows);
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    l.AYMGADLARI = l.AYMGADLARI.mid(0, keep);
    l.AGMAT = l.AGMAT.mid(0, keep);
    l.AYMGLIST = l.AYMGLIST.mid(0, keep);
    return true;
}

void commitGroupRows(OpenProblem &p, const RowList &gridRows)
{
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    // Order matters: the new rows must be in AYMGLIST before MATDUZENLE trims it, and the names
    // follow only the rows left after trimming.
    l.AYMGLIST = gridRows;
    MATDUZENLE(p);
    followGroupNames(p, l.AYMGLIST);
}

void followGroupNames(OpenProblem &p, const RowList &gridRows)
{
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    // Only indices present in both lists are renamed; surplus rows add no names and surplus names
    // keep theirs.
    const qsizetype n = std::min(l.AYMGADLARI.size(), gridRows.size());
    for (qsizetype k = 0; k < n; ++k)
        l.AYMGADLARI[k] = gridRows.at(k).value(YMGNAME).trimmed();
}

void YGKAYDET(OpenProblem &p, int r, const QList<int> &positions)
{
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    // r counts from 1. Any r past the end appends one row, not r - size rows: with 2 rows, r = 5
    // becomes row 3. A new row is as wide as the ingredient list, and r below 1 does nothing.
    if (r > l.AGMAT.size()) {
        Row row(l.AYMADLARI.size(), QStringLiteral("0.0"));
        for (int pos : positions) {
            if (pos >= 1 && pos <= row.size())
                row[pos - 1] = QStringLiteral("1.0");
        }
        l.AGMAT.append(row);
    } else if (r >= 1) {
        Row &row = l.AGMAT[r - 1];
        // An existing row is zeroed across its own width first, so members left out of positions
        // drop out.
        for (QString &cell : row)
            cell = QStringLiteral("0.0");
        for (int pos : positions) {
            if (pos >= 1 && pos <= row.size())
                row[pos - 1] = QStringLiteral("1.0");
        }
    }
}

int rowForNewGroup(const RowList &gridRows)
{
    // A name of spaces counts as empty: names "A", "  ", "B" give row 2, and with no empty name
    // the result is size + 1.
    for (int i = 0; i < gridRows.size(); ++i) {
        if (gridRows.at(i).value(YMGNAME).trimmed().isEmpty())
            return i + 1;
    }
    return int(gridRows.size()) + 1;
}

void placeGroupName(OpenProblem &p, int r, const QString &name)
{
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    // An r outside the names appends; a name meant for row 5 when there are 3 names becomes the
    // 4th name.
    if (r >= 1 && r <= l.AYMGADLARI.size())
        l.AYMGADLARI[r - 1] = name;
    else
        l.AYMGADLARI.append(name);
}

void YGMATSIL(OpenProblem &p, int r)
{
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    // An out-of-range r is ignored, so the membership rows and the names each lose row r only when
    // they have it.
    if (r >= 1 && r <= l.AGMAT.size())
        l.AGMAT.removeAt(r - 1);
}

void YGNAMSIL(OpenProblem &p, int r)
{
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    // Same bounds as YGMATSIL, applied to the name list on its own.
    if (r >= 1 && r <= l.AYMGADLARI.size())
        l.AYMGADLARI.removeAt(r - 1);
}

std::optional<QString> solveRefusal(const OpenProblem &p, int gridRows)
{
    // Checked in order: fewer names than grid rows first, then whether the matrix is ready
    // (LAMATHAZIR); nullopt lets the solve run.
    if (p.AYMGADLARI().size() < gridRows)
        return kNamedNotDefinedText;
    if (!p.LAMATHAZIR)
        return kNoDataText;
    return std::nullopt;
}

QList<int> membersOf(const Row &membershipRow)
{
    QList<int> out;
    for (int i = 0; i < membershipRow.size(); ++i) {
        // Read as the solver reads it, so that the dialog ticks exactly the members the solve counts.
        if (readNumberText(membershipRow.at(i)) == 1.0)
            out.append(i + 1);
    }
    return out;
}

std::optional<GroupNotice> groupSaveRefusal(int ticked, const QString &name)
{
    // Fewer than two ticked members is refused before the name is looked at.
    if (ticked < 2) {
        return GroupNotice{kWarningCaption,
                           QStringLiteral("En az iki yem maddesi bir gurup olabilir!\r\n\r\n"
                                          "Yada Çıkış için <İptal>'i tuşlayınız..."),
                           false};
    }
    if (name.trimmed().isEmpty())
        return GroupNotice{kWarningCaption, QStringLiteral("Grup ismi girilmedi..."), false};
    return std::nullopt;
}

bool groupNameTaken(const QStringList &names, const QString &typed)
{
    const QString t = typed.trimmed();
    // Only the typed text is trimmed, and it must match a name exactly; an empty name is never
    // taken.
    return !t.isEmpty() && names.contains(t);
}

void assignNewIngredientGroups(OpenProblem &p, const std::function<int(const QString &)> &ask)
{
    if (p.AGMAT().isEmpty() || p.AYMGADLARI().isEmpty())
        return;
    // The width of the first membership row is taken as the number of ingredients the matrix was
    // built with; ingredients from that index on are new.
    const qsizetype built = p.AGMAT().first().size();
    if (p.AYMADLARI().size() <= built)
        return;
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    for (qsizetype i = built; i < l.AYMADLARI.size(); ++i) {
        // ask is called once per new ingredient, before any row is touched; with no ask callback,
        // every new ingredient joins no group (0).
        const int chosen = ask ? ask(l.AYMADLARI.at(i)) : 0;
        for (int r = 0; r < l.AGMAT.size(); ++r) {
            Row &row = l.AGMAT[r];
            // Every row gets the ingredient's cell at its own place, so no row runs short or long.
            while (row.size() < i)
                row.append(QStringLiteral("0.0000"));
            // A row already longer than i is left as it is, so no cell is written twice. For
            // example, with a first-row width of 3 and 5 ingredients, indices 3 and 4 are asked
            // and each row gets cells 4 and 5.
            if (row.size() == i)
                row.append(r + 1 == chosen ? QStringLiteral("1.0000") : QStringLiteral("0.0000"));
        }
    }
}

} // namespace vexo
