/*
 * Checks the rules behind the group grid and the group lists of an open problem. groupCellEdit,
 * groupPaste, groupCopy, groupCut and groupClear each take one grid row and a column and return a
 * GroupCellOutcome holding the new row, an optional notice, a status text, the clipboard and the
 * changed, tone and statusReset flags. The membership functions write group names (AYMGADLARI) and
 * membership rows (AGMAT) through ProblemChange, and commitGroupRows and followGroupNames bring
 * them in line with the grid. Rows are built from eleven-wide number cells and a 25-wide name.
 */
#include "matrix/group_rules.h"

#include "controls/grid_rules.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Pads a number text on the left to the eleven-character cell width; rightJustified without
// truncation leaves longer text whole.
QString num(const char *text)
{
    return QString::fromUtf8(text).rightJustified(11, u' ');
}

const QString B = QString(11, u' ');

// Empty C strings give the blank cell B, so "" in a case means an empty share; the name is padded
// on the right to 25 characters.
Row groupRow(const char *name, const char *fix, const char *lo, const char *hi)
{
    Row row = blankGroupRow();
    row[YMGNAME] = QString::fromUtf8(name).leftJustified(25, u' ');
    row[YMGFIX] = *fix ? num(fix) : B;
    row[YMGLLIMIT] = *lo ? num(lo) : B;
    row[YMGULIMIT] = *hi ? num(hi) : B;
    return row;
}

// An open problem of four ingredients without groups.
void fourIngredients(OpenProblem &p)
{
    // Each ingredient adds one AYMLIST row, its name in AYMADLARI and a true in AYMSTOK, so the
    // three lists grow together to four entries.
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    p.reset();
    for (const char *name : {"MISIR", "ARPA", "SOYA", "KEPEK"}) {
        Row row(YM_COLUMNS, B);
        row[YMNAME] = QString::fromLatin1(name).leftJustified(25);
        l.AYMLIST << row;
        l.AYMADLARI << QString::fromLatin1(name);
        l.AYMSTOK << true;
    }
}

} // namespace

// The column is 1-based, as the paste test reads out.row[c.column - 1]: 1 name, 2 fixed share, 3
// lower limit, 4 upper limit. When box is set, a notice with kFixedFirstText is expected.
struct EditCase
{
    const char *what;
    const char *fix, *lo, *hi; // the row before
    int column;
    const char *typed;
    const char *fixAfter, *loAfter, *hiAfter;
    bool box;
    QString status = {}; // a refusal's status-bar text; the row then stays as it was
};

TEST(GroupCellEdit, LimitAndFixedShareRules)
{
    // Typing 40 as the lower limit against an upper of 40.000 stores 40.000 below and blanks the
    // upper. Typing 45 against it keeps both and sets the status built from "45.000" and "40.000".
    const EditCase cases[] = {
        {"lower equal to upper blanks the upper", "", "", "40.000", 3, "40", "", "40.000", "", false},
        {"lower above upper is refused, the old lower kept", "", "10.000", "40.000", 3, "45", "", "10.000", "40.000", false,
         lowerAboveUpperText(QStringLiteral("45.000"), QStringLiteral("40.000"))},
        {"lower below upper is kept", "", "", "40.000", 3, "12,5", "", "12.500", "40.000", false},
        {"upper equal to lower blanks the lower", "", "10.000", "", 4, "10", "", "", "10.000", false},
        {"upper below lower is refused, the old upper kept", "", "10.000", "30.000", 4, "5", "", "10.000", "30.000", false,
         upperBelowLowerText(QStringLiteral("5.000"), QStringLiteral("10.000"))},
        {"a negative share is refused", "", "10.000", "", 3, "-5", "", "10.000", "", false,
         noNegativeText(QStringLiteral("Alt sınır"))},
        {"a negative fixed share is refused", "20.000", "", "", 2, "-20", "20.000", "", "", false,
         noNegativeText(QStringLiteral("Sabit pay"))},
        {"letters keep the old share", "", "", "40.000", 4, "4O", "", "", "40.000", false, notANumberText()},
        {"limit beside a fixed share is refused", "20.000", "", "", 3, "5", "20.000", "", "", true},
        {"upper beside a fixed share is refused", "20.000", "", "", 4, "5", "20.000", "", "", true},
        {"a fixed share clears both limits", "", "5.000", "30.000", 2, "12", "12.000", "", "", false},
        {"a fixed share clears a lone limit", "", "5.000", "", 2, "12", "12.000", "", "", false},
        {"an emptied limit stays empty", "", "5.000", "", 3, "", "", "", "", false},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        const GroupCellOutcome out = groupCellEdit(groupRow("G1", c.fix, c.lo, c.hi), c.column, QString::fromUtf8(c.typed));
        const QString fixAfter = *c.fixAfter ? num(c.fixAfter) : B;
        const QString loAfter = *c.loAfter ? num(c.loAfter) : B;
        const QString hiAfter = *c.hiAfter ? num(c.hiAfter) : B;
        // Values are compared trimmed, so only the number counts here; the stored width is checked
        // in NumbersAreStoredAtCellWidthAndNamesAsTyped.
        EXPECT_EQ(out.row[YMGFIX].trimmed(), fixAfter.trimmed());
        EXPECT_EQ(out.row[YMGLLIMIT].trimmed(), loAfter.trimmed());
        EXPECT_EQ(out.row[YMGULIMIT].trimmed(), hiAfter.trimmed());
        EXPECT_EQ(out.notice.has_value(), c.box);
        if (c.box) {
            EXPECT_EQ(out.notice->text, kFixedFirstText);
        }
        EXPECT_EQ(out.status, c.status);
        // The changed flag is expected exactly when no status text is set, the notice cases
        // included. The tone flag is expected for a notice or a status text.
        EXPECT_EQ(out.changed, c.status.isEmpty());
        EXPECT_EQ(out.tone, c.box || !c.status.isEmpty());
    }
}

TEST(GroupCellEdit, WhatTheFilterEmptiedKeepsTheOldShare)
{
    // Letters typed alone: the filter takes them all out, which is no emptying by the user.
    const Row row = groupRow("G1", "", "5.000", "");
    // The last argument marks the empty text as the filter's doing, so the old lower limit stays
    // and the not-a-number status is set. With false the same empty text clears the limit.
    const GroupCellOutcome kept = groupCellEdit(row, 3, QString(), true);
    EXPECT_FALSE(kept.changed);
    EXPECT_EQ(kept.row, row);
    EXPECT_EQ(kept.status, notANumberText());
    EXPECT_TRUE(kept.tone);
    const GroupCellOutcome emptied = groupCellEdit(row, 3, QString(), false);
    EXPECT_TRUE(emptied.changed);
    EXPECT_EQ(emptied.row[YMGLLIMIT].trimmed(), QString());
}

TEST(GroupCellEdit, NumbersAreStoredAtCellWidthAndNamesAsTyped)
{
    // The comma reads as the decimal point; the value is stored with three decimals and
    // right-justified to eleven characters.
    EXPECT_EQ(groupCellEdit(groupRow("G1", "", "", ""), 3, QStringLiteral("12,5")).row[YMGLLIMIT],
              QStringLiteral("     12.500"));
    // A name is trimmed of its outer spaces but not padded to 25.
    EXPECT_EQ(groupCellEdit(groupRow("G1", "", "", ""), 1, QStringLiteral(" Tahıl & Yağ ")).row[YMGNAME],
              QStringLiteral("Tahıl & Yağ"));
    // On a share column only digits, the comma and the minus survive the filter. On the name
    // column nothing is taken out.
    EXPECT_EQ(filterGroupTyping(3, QStringLiteral("1a2,b5")), QStringLiteral("12,5"));
    EXPECT_EQ(filterGroupTyping(3, QStringLiteral("-5")), QStringLiteral("-5")) << "refused at the end, in words";
    EXPECT_EQ(filterGroupTyping(1, QStringLiteral("1a2,b5")), QStringLiteral("1a2,b5"));
    // statusReset is expected from a share edit but not from a name edit.
    EXPECT_FALSE(groupCellEdit(groupRow("G1", "", "", ""), 1, QStringLiteral("X")).statusReset);
    EXPECT_TRUE(groupCellEdit(groupRow("G1", "", "", ""), 2, QStringLiteral("1")).statusReset);
}

// cellAfter is compared trimmed at the pasted column; nullptr means the whole row must stay as it
// was. clipAfter is the clipboard expected afterwards.
struct PasteCase
{
    const char *what;
    const char *fix, *lo, *hi;
    int column;
    const char *clip;
    const char *cellAfter; // nullptr: unchanged
    const char *box;       // text of the box, nullptr none
    const char *clipAfter;
};

TEST(GroupClipboard, PasteRules)
{
    // Pasting "7,5" into the upper limit stores 7.500 and leaves "7,5" on the clipboard. Pasting
    // beside a fixed share leaves the lower limit empty, counts as a change and replaces the
    // clipboard with a blank cell.
    const PasteCase cases[] = {
        {"lower equal to upper is a mismatch", "", "", "40.000", 3, "     40.000", nullptr, "Uyumsuz veri girişi...", "     40.000"},
        {"lower above upper is a mismatch", "", "", "40.000", 3, "50", nullptr, "Uyumsuz veri girişi...", "50"},
        {"upper equal to lower is a mismatch", "", "10.000", "", 4, "10", nullptr, "Uyumsuz veri girişi...", "10"},
        {"a limit below the upper goes in", "", "", "40.000", 3, "     30.000", "30.000", nullptr, "     30.000"},
        {"a name is no number", "", "", "", 2, "MISIR", nullptr, "Uyumsuz veri girişi...", "MISIR"},
        {"a text wider than a cell is no number", "", "", "", 2, "  12345678.123", nullptr, "Uyumsuz veri girişi...", "  12345678.123"},
        {"a limit beside a fixed share empties the clipboard", "20.000", "", "", 3, "5", "", "Alt/Üst sınır girişi için önce sabit girişi siliniz!", "           "},
        {"a fixed share clears the limits", "", "5.000", "30.000", 2, "12", "12.000", nullptr, "12"},
        {"a comma number is normalised", "", "", "", 4, "7,5", "7.500", nullptr, "7,5"},
    };
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Row before = groupRow("G1", c.fix, c.lo, c.hi);
        const GroupCellOutcome out = groupPaste(before, c.column, QString::fromUtf8(c.clip));
        if (c.cellAfter) {
            EXPECT_EQ(out.row[c.column - 1].trimmed(), QString::fromUtf8(c.cellAfter));
        } else {
            EXPECT_EQ(out.row, before);
        }
        // A change is expected exactly when an after-value is given, even an empty one.
        EXPECT_EQ(out.changed, c.cellAfter != nullptr);
        EXPECT_EQ(out.notice ? out.notice->text : QString(), c.box ? QString::fromUtf8(c.box) : QString());
        EXPECT_EQ(out.clipboard, QString::fromUtf8(c.clipAfter));
    }
    // The cleared limits must be the exact blank cell, not merely text that trims to empty.
    const Row fixedShare = groupPaste(groupRow("G1", "", "5.000", "30.000"), 2, QStringLiteral("12")).row;
    EXPECT_EQ(fixedShare[YMGLLIMIT], B);
    EXPECT_EQ(fixedShare[YMGULIMIT], B);
}

TEST(GroupClipboard, CopyCutAndClearStayInTheEditableColumns)
{
    Row row = groupRow("Tahıl", "", "5.000", "");
    row[YMGACOZUM] = num("12.345");
    const std::optional<QString> clip = QStringLiteral("old");
    // Column 5 holds the solution: copying from it keeps the old clipboard and cutting it changes
    // nothing. Pasting into the name column also leaves the row as it was.
    EXPECT_EQ(groupCopy(row, 5, clip).clipboard, clip);
    EXPECT_FALSE(groupCut(row, 5, clip).changed);
    EXPECT_EQ(groupPaste(row, 1, clip).row, row);
    const GroupCellOutcome cut = groupCut(row, 1, clip);
    // Cutting the name puts the whole padded cell on the clipboard and empties the cell.
    EXPECT_EQ(cut.clipboard, row[YMGNAME]);
    EXPECT_TRUE(cut.row[YMGNAME].trimmed().isEmpty());
    EXPECT_TRUE(cut.changed && cut.statusReset);
    // Clearing blanks the cell but keeps the clipboard.
    const GroupCellOutcome cleared = groupClear(row, 3, clip);
    EXPECT_EQ(cleared.row[YMGLLIMIT], B);
    EXPECT_EQ(cleared.clipboard, clip);
    EXPECT_EQ(groupCopy(row, 3, std::nullopt).clipboard, num("5.000"));
    // With no clipboard, a paste changes nothing.
    EXPECT_FALSE(groupPaste(row, 3, std::nullopt).changed);
}

TEST(GroupMembership, AddDefineAndDelete)
{
    OpenProblem p;
    fourIngredients(p);
    // The first group in an empty window.
    RowList grid;
    EXPECT_EQ(rowForNewGroup(grid), 1);
    grid << groupRow("G1", "", "", "");
    placeGroupName(p, 1, QStringLiteral("G1"));
    // Marks ingredients 1 and 2 of four (1-based) as members of group 1: "1.0" for a member, "0.0"
    // otherwise.
    YGKAYDET(p, 1, {1, 2});
    EXPECT_EQ(p.AGMAT(), RowList({{"1.0", "1.0", "0.0", "0.0"}}));
    // G2 with ingredients 1 and 3 of four.
    EXPECT_EQ(rowForNewGroup(grid), 2);
    grid << groupRow("G2", "", "", "");
    placeGroupName(p, 2, QStringLiteral("G2"));
    YGKAYDET(p, 2, {1, 3});
    EXPECT_EQ(p.AGMAT().at(1), Row({"1.0", "0.0", "1.0", "0.0"}));
    EXPECT_EQ(p.AYMGADLARI(), QStringList({"G1", "G2"}));
    EXPECT_TRUE(p.LYMGDEG());
    // Re-defining group 1 keeps its name.
    YGKAYDET(p, 1, {2, 4});
    EXPECT_EQ(p.AGMAT().at(0), Row({"0.0", "1.0", "0.0", "1.0"}));
    commitGroupRows(p, grid);
    // An empty list from checkInvariants means the lists agree; otherwise its lines are joined
    // into the failure message.
    EXPECT_TRUE(p.checkInvariants().isEmpty()) << p.checkInvariants().join(u'\n').toStdString();

    // A short membership row is never written past its end.
    {
        ProblemChange change(p);
        change.lists().AGMAT[0] = Row({"0.0", "0.0"});
    }
    // Of ingredients 1 and 4, only 1 fits the two-cell row, so the row stays two cells long.
    YGKAYDET(p, 1, {1, 4});
    EXPECT_EQ(p.AGMAT().at(0), Row({"1.0", "0.0"}));

    // A row whose name was emptied is reused, and the new name takes its place.
    grid[0][YMGNAME] = QString(25, u' ');
    // The first row with a blank name is offered, 1-based; with none, the row count plus one, as
    // the earlier 1 and 2 show.
    EXPECT_EQ(rowForNewGroup(grid), 1);
    placeGroupName(p, 1, QStringLiteral("G3"));
    YGKAYDET(p, 1, {3, 4});
    grid[0][YMGNAME] = QStringLiteral("G3").leftJustified(25);
    EXPECT_EQ(p.AYMGADLARI(), QStringList({"G3", "G2"}));
    // Ingredients 3 and 4 both lie past the two-cell row, so it keeps only zeros.
    EXPECT_EQ(p.AGMAT().at(0), Row({"0.0", "0.0"}));

    // Deleting the last, then the only group.
    YGMATSIL(p, 2);
    YGNAMSIL(p, 2);
    EXPECT_EQ(p.AYMGADLARI(), QStringList({"G3"}));
    EXPECT_EQ(p.AGMAT().size(), 1);
    YGMATSIL(p, 5); // past the end: nothing
    YGNAMSIL(p, 5);
    EXPECT_EQ(p.AGMAT().size(), 1);
    YGMATSIL(p, 1);
    YGNAMSIL(p, 1);
    EXPECT_TRUE(p.AGMAT().isEmpty() && p.AYMGADLARI().isEmpty());
}

TEST(GroupCommit, MatduzenleCutsToTheShorter)
{
    struct Case
    {
        int names, memberships, gridRows;
        int namesAfter, membershipsAfter, listAfter;
        bool cut;
    };
    // The name and membership lists are cut to the shorter of the two. AYMGLIST follows the grid
    // rows unless that cut happens, and then takes the cut length: 5, 4, 5 gives 4, 4, 4, while 4,
    // 4, 5 keeps five rows.
    const Case cases[] = {
        {4, 4, 5, 4, 4, 5, false},
        {5, 4, 5, 4, 4, 4, true},
        {3, 4, 4, 3, 3, 3, true},
        {2, 2, 2, 2, 2, 2, false},
    };
    for (const Case &c : cases) {
        // The three counts are packed into one number as digits, such as 545, to tell the cases
        // apart.
        SCOPED_TRACE(c.names * 100 + c.memberships * 10 + c.gridRows);
        OpenProblem p;
        fourIngredients(p);
        RowList grid;
        for (int i = 0; i < c.gridRows; ++i)
            grid << groupRow(QStringLiteral("G%1").arg(i + 1).toUtf8().constData(), "", "", "");
        for (int i = 0; i < c.names; ++i) {
            ProblemChange change(p);
            change.lists().AYMGADLARI << QStringLiteral("G%1").arg(i + 1);
        }
        for (int i = 0; i < c.memberships; ++i) {
            ProblemChange change(p);
            change.lists().AGMAT << Row(4, QStringLiteral("0.0"));
        }
        commitGroupRows(p, grid);
        EXPECT_EQ(p.AYMGADLARI().size(), c.namesAfter);
        EXPECT_EQ(p.AGMAT().size(), c.membershipsAfter);
        EXPECT_EQ(p.AYMGLIST().size(), c.listAfter);
        EXPECT_TRUE(p.LYMGDEG());
        // The last kept name is G<namesAfter>, so the cut drops entries from the end.
        EXPECT_EQ(p.AYMGADLARI().value(c.namesAfter - 1), QStringLiteral("G%1").arg(c.namesAfter));
    }
}

TEST(GroupSolve, RefusalsGoToTheStatusBar)
{
    OpenProblem p;
    fourIngredients(p);
    {
        ProblemChange change(p);
        change.lists().AYMGADLARI = {"G1", "G2"};
    }
    p.LAMATHAZIR = true;
    // With the matrix ready and two group names, a count of 3 is refused and 2 passes. With no
    // ready matrix, kNoDataText comes before any count check.
    EXPECT_EQ(solveRefusal(p, 3), kNamedNotDefinedText);
    EXPECT_EQ(solveRefusal(p, 2), std::nullopt);
    p.LAMATHAZIR = false;
    EXPECT_EQ(solveRefusal(p, 2), kNoDataText);
}

TEST(GroupCommit, NamesFollowTheNameCells)
{
    OpenProblem p;
    fourIngredients(p);
    {
        ProblemChange change(p);
        change.lists().AYMGADLARI = {"G1", "G2", "G3"};
    }
    {
        ProblemChange change(p);
        change.lists().AGMAT = {Row(4, "0.0"), Row(4, "0.0"), Row(4, "0.0")};
    }
    RowList grid = {groupRow("TAHIL", "", "", ""), groupRow("", "", "", ""), groupRow("G3", "", "", "")};
    // Names are taken from the grid's name cells, trimmed; an emptied cell leaves an empty name in
    // its place.
    commitGroupRows(p, grid);
    EXPECT_EQ(p.AYMGADLARI(), QStringList({"TAHIL", "", "G3"}));
    // A name given in the grid to a row the member dialog never defined stays out of the names.
    grid << groupRow("YENI", "", "", "");
    // The fourth grid row has no membership row, so its name is not added.
    followGroupNames(p, grid);
    EXPECT_EQ(p.AYMGADLARI(), QStringList({"TAHIL", "", "G3"}));
    EXPECT_FALSE(groupNameTaken(p.AYMGADLARI(), QStringLiteral("G2")));
    EXPECT_TRUE(groupNameTaken(p.AYMGADLARI(), QStringLiteral("TAHIL")));
}

TEST(GroupDialogs, PreTickingSaveChecksAndNames)
{
    // Members are the 1-based places of cells that read exactly 1 after trimming: 1.01 and text do
    // not count.
    EXPECT_EQ(membersOf({"1.0", "0.0", "1.0000", " 1 ", "1.01", "x"}), QList<int>({1, 3, 4}));
    // A comma is the decimal point here as in the solve: "1,0" is a member for both, "1,5" for neither.
    EXPECT_EQ(membersOf({"     1,0000", "1,5", "0,0", "1,"}), QList<int>({1, 4}));
    // Fewer than two members are refused, then a blank name; two members with a name pass.
    EXPECT_EQ(groupSaveRefusal(1, QStringLiteral("G"))->text.left(41),
              QStringLiteral("En az iki yem maddesi bir gurup olabilir!"));
    EXPECT_EQ(groupSaveRefusal(2, QStringLiteral("   "))->text, QStringLiteral("Grup ismi girilmedi..."));
    EXPECT_FALSE(groupSaveRefusal(2, QStringLiteral("G")).has_value());
    const QStringList names = {"Tahıl", "Protein"};
    // The name is trimmed before the comparison, which is exact and case-sensitive. An empty name
    // never counts as taken.
    EXPECT_TRUE(groupNameTaken(names, QStringLiteral(" Tahıl ")));
    EXPECT_FALSE(groupNameTaken(names, QStringLiteral("Tahıllar")));
    EXPECT_FALSE(groupNameTaken(names, QStringLiteral("tahıl")));
    EXPECT_FALSE(groupNameTaken(names, QStringLiteral("")));
}

TEST(GroupAssignment, NewIngredientsGetOneCellPerGroup)
{
    OpenProblem p;
    fourIngredients(p);
    {
        ProblemChange change(p);
        change.lists().AYMGADLARI = {"G1", "G2"};
    }
    {
        ProblemChange change(p);
        change.lists().AGMAT = {Row({"1.0", "1.0"}), Row({"0.0", "1.0"})};
    }
    QStringList asked;
    const QList<int> answers = {2, 0};
    // The callback is asked once for each ingredient beyond the membership rows' two cells and
    // returns a 1-based group, or 0 for none. Every row gains one cell: "1.0000" for the chosen
    // group, "0.0000" elsewhere, so SOYA's answer 2 marks only the second row.
    assignNewIngredientGroups(p, [&](const QString &name) {
        asked << name;
        return answers.at(asked.size() - 1);
    });
    EXPECT_EQ(asked, QStringList({"SOYA", "KEPEK"}));
    EXPECT_EQ(p.AGMAT().at(0), Row({"1.0", "1.0", "0.0000", "0.0000"}));
    EXPECT_EQ(p.AGMAT().at(1), Row({"0.0", "1.0", "1.0000", "0.0000"}));
    EXPECT_TRUE(p.LYMGDEG());

    OpenProblem none;
    fourIngredients(none);
    // Without groups no question is asked and the problem stays unchanged.
    assignNewIngredientGroups(none, [&](const QString &) { ADD_FAILURE() << "asked without groups"; return 0; });
    EXPECT_FALSE(none.LYMGDEG());
}
