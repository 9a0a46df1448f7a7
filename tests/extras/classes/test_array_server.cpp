/*
 * Tests ARRAYSERVER, a cursor over shared in-memory rows with an edit buffer, delete marks,
 * filters and client notifications. A Recorder client logs each notification code and description,
 * and can refuse moves or field values when told. Fixture builds rows from a list of names,
 * registers the Recorder, and exposes the shared row data so tests can compare stored rows with
 * the buffer. The cases cover ends and out-of-range positions, the phantom row past the end,
 * marking and PACK, lambda and text filters, commit timing, silencing notifications, and the
 * append limit.
 */
#include "classes/array_server.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace vexo;

namespace {

// Records every notification in order and answers code 2 as told.
struct Recorder : ArrayServerClient
{
    // Every code received, in order; tests clear it before the step they check.
    QList<int> codes;
    QStringList descriptions;
    // The answer given to NotifyIntentToMove (code 2); false refuses the move.
    bool allowMoves = true;
    // The answer given to every field validation; false rejects the value.
    bool acceptValues = true;
    std::optional<bool> notify(int code, const QString &description) override
    {
        codes.append(code);
        descriptions.append(description);
        if (code == ARRAYSERVER::NotifyIntentToMove)
            return allowMoves;
        // Codes other than the intent to move get no answer.
        return std::nullopt;
    }
    bool fieldValidate(int, const QVariant &) override { return acceptValues; }
};

// Name, type letter, width and decimals; FIELDLEN and the formatted "    1.00" for QTY show width
// 8 with 2 decimals.
const QList<ArrayColumn> kColumns = {{"NAME", "C", 5, 0}, {"QTY", "N", 8, 2}, {"ON", "L", 1, 0}};

// Row i gets QTY i + 1 and ON false, so {"A", "B", "C"} carry QTY 1, 2 and 3, which the filter
// tests rely on.
QList<QVariantList> rowsNamed(const QStringList &names)
{
    QList<QVariantList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({names[i], double(i + 1), false});
    return rows;
}

// `data` is declared before `server`, so it is built first and can be handed to the server's
// constructor.
struct Fixture
{
    explicit Fixture(const QStringList &names, bool hideDeleted = false)
        : data(makeArrayData(rowsNamed(names))), server(kColumns, data, hideDeleted)
    {
        server.addClient(&client);
    }
    // Reads through the server, so it shows the edit buffer, not necessarily the stored row.
    QString name() const { return server.FIELDGET(1).toString(); }
    ArrayData data;
    ARRAYSERVER server;
    Recorder client;
};

} // namespace

// With no rows the cursor sits at 1 with both EOF and BOF set; moves succeed, but only SKIP sends
// a notification.
TEST(ArrayServer, EmptyServerMovesChangeNothingButSkipStillNotifies)
{
    Fixture f({});
    EXPECT_TRUE(f.server.EOF_());
    EXPECT_TRUE(f.server.BOF());
    EXPECT_EQ(f.server.RECNO(), 1u);
    for (auto move : {&ARRAYSERVER::GOTOP, &ARRAYSERVER::GOBOTTOM})
        EXPECT_TRUE((f.server.*move)());
    EXPECT_TRUE(f.server.GOTO(1));
    EXPECT_TRUE(f.server.SKIP(1));
    EXPECT_EQ(f.client.codes, QList<int>({3}));
    // Field reads on the empty server give the blank of each column's type: an empty string for C,
    // 0.0 for N.
    EXPECT_EQ(f.server.FIELDGET(1), QVariant(QString()));
    EXPECT_EQ(f.server.FIELDGET(2), QVariant(0.0));
    EXPECT_TRUE(f.server.APPEND());
    EXPECT_EQ(f.server.RECNO(), 1u);
    EXPECT_FALSE(f.server.EOF_());
    EXPECT_EQ(f.data->size(), 1);
}

// GOTO(0) clamps to row 1, while a target past the end or -1 lands on the phantom row LASTREC + 1;
// each of the four GOTOs sends 2 then 3.
TEST(ArrayServer, GotoZeroAndBeyondTheEnd)
{
    Fixture f({"A", "B", "C"});
    f.server.GOTO(2);
    f.server.GOTO(0);
    EXPECT_EQ(f.server.RECNO(), 1u);
    EXPECT_TRUE(f.server.BOF());
    EXPECT_EQ(f.name(), "A");
    f.server.GOTO(3 + 5);
    EXPECT_EQ(f.server.RECNO(), 4u);
    EXPECT_TRUE(f.server.EOF_());
    EXPECT_FALSE(f.server.DELETED());
    // The phantom row takes no value, and FIELDPUT answers with the blank string.
    EXPECT_EQ(f.server.FIELDPUT(1, "X"), QVariant(QString())); // nothing stored on the phantom row
    f.server.GOTO(-1);
    EXPECT_TRUE(f.server.EOF_());
    EXPECT_EQ(f.client.codes, QList<int>({2, 3, 2, 3, 2, 3, 2, 3}));
}

// SKIP(0) sends 2, 3, 3 and leaves the buffer as a copy rather than the row itself.
TEST(ArrayServer, SkipZeroReReadsTheRowAndLeavesACopy)
{
    Fixture f({"A", "B"});
    f.client.codes.clear();
    f.server.SKIP(0);
    EXPECT_EQ(f.client.codes, QList<int>({2, 3, 3}));
    EXPECT_FALSE(f.server.bufferIsRow());
}

TEST(ArrayServer, BackwardSkips)
{
    Fixture f({"A", "B", "C", "D", "E"});
    f.server.GOTO(2);
    // Skipping 5 back from row 2 stops at row 1 and sets BOF.
    f.server.SKIP(-5);
    EXPECT_EQ(f.server.RECNO(), 1u);
    EXPECT_TRUE(f.server.BOF());

    // With rows 1 to 3 hidden, no visible row lies before 4, so SKIP(-1) stays at 4 and sets BOF.
    f.server.SETFILTER([](const ARRAYSERVER &s, const ArrayRows &) { return s.RECNO() > 3; }, "");
    f.server.GOTO(4);
    f.server.SKIP(-1);
    EXPECT_EQ(f.server.RECNO(), 4u);
    EXPECT_TRUE(f.server.BOF());
}

// Rows 1 and 2 are marked and row 4 is edited. With SETDELETED on, GOTOP skips the marked rows to
// row 3, sending 2 and 5. Leaving row 4 has already stored "ZZ", and marking left the values of
// rows 1 and 2 untouched.
TEST(ArrayServer, GotopOverMarkedRowsKeepsEveryChange)
{
    Fixture f({"A", "B", "C", "D"});
    f.server.GOTO(1);
    f.server.DELETE();
    f.server.GOTO(2);
    f.server.DELETE();
    f.server.GOTO(4);
    f.server.FIELDPUT("NAME", "ZZ");
    f.server.setSETDELETED(true);
    f.server.GOTO(4);
    f.client.codes.clear();
    f.server.GOTOP();
    EXPECT_EQ(f.server.RECNO(), 3u);
    EXPECT_EQ(f.client.codes, QList<int>({2, 5}));
    EXPECT_EQ(f.data->at(0)->at(0), "A");
    EXPECT_EQ(f.data->at(1)->at(0), "B");
    EXPECT_EQ(f.data->at(3)->at(0), "ZZ");
}

TEST(ArrayServer, DeletedRowStaysCurrentThenCannotBeSkippedTo)
{
    // The second constructor argument hides marked rows: a row just marked stays current, SKIP
    // passes over it both ways (3 back to 1), yet GOTO still reaches it.
    Fixture f({"A", "B", "C"}, true);
    f.server.GOTO(2);
    f.server.DELETE();
    EXPECT_EQ(f.server.RECNO(), 2u);
    EXPECT_TRUE(f.server.DELETED());
    f.server.SKIP(1);
    EXPECT_EQ(f.server.RECNO(), 3u);
    f.server.SKIP(-1);
    EXPECT_EQ(f.server.RECNO(), 1u);
    f.server.GOTO(2);
    EXPECT_EQ(f.server.RECNO(), 2u);
    EXPECT_TRUE(f.server.DELETED());
}

TEST(ArrayServer, PackRemovesExactlyTheMarkedRows)
{
    struct Case
    {
        QStringList rows;
        QList<int> marked;
        int current;
        QStringList left;
        quint32 recNo;
        bool eof;
    };
    // Worked case: rows A to D with 1 and 3 marked and row 2 current leave B and D, and RECNO
    // becomes 1 because B moves up. When the current row itself goes, as with row 4, the cursor
    // ends on the new last row, 2.
    const Case cases[] = {
        {{"A"}, {1}, 1, {}, 0, true},
        {{"A", "B", "C"}, {3}, 3, {"A", "B"}, 2, false},
        {{"A", "B", "C"}, {2}, 2, {"A", "C"}, 2, false},
        // An unmarked current row stays, and every marked row goes, not just the current one.
        {{"A", "B", "C", "D"}, {1, 3}, 2, {"B", "D"}, 1, false},
        {{"A", "B", "C", "D"}, {2, 4}, 4, {"A", "C"}, 2, false},
        {{"A", "B"}, {}, 2, {"A", "B"}, 2, false},
    };
    for (const Case &c : cases) {
        Fixture f(c.rows);
        for (int m : c.marked) {
            f.server.GOTO(m);
            f.server.DELETE();
        }
        f.server.GOTO(c.current);
        f.client.codes.clear();
        f.server.PACK();
        QStringList left;
        for (const ArrayRow &r : std::as_const(*f.data))
            left.append(r->at(0).toString());
        SCOPED_TRACE(c.rows.join(',').toStdString());
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(f.server.RECNO(), c.recNo);
        EXPECT_EQ(f.server.EOF_(), c.eof);
        EXPECT_EQ(f.server.BOF(), c.eof);
        EXPECT_EQ(f.server.LASTREC(), quint32(c.left.size()));
        EXPECT_EQ(f.server.DELMARKS(), QList<bool>(c.left.size(), false));
        // An emptied table sends only 10 and has no buffer row; otherwise 3 precedes 10.
        EXPECT_EQ(f.client.codes, c.eof ? QList<int>({10}) : QList<int>({3, 10}));
        EXPECT_EQ(f.server.bufferIsRow(), !c.eof);
    }
}

TEST(ArrayServer, FieldLookupIsExactForTextsAndCaseFreeForSymbols)
{
    Fixture f({"A"});
    // Text lookup is exact, so a trailing space or lower case misses (0). Symbol lookup ignores
    // case, and index 4 is past the three columns.
    EXPECT_EQ(f.server.FIELDPOS(QString("QTY ")), 0);
    EXPECT_EQ(f.server.FIELDPOS(QString("qty")), 0);
    EXPECT_EQ(f.server.FIELDPOS(ArraySymbol{"qty"}), 2);
    EXPECT_EQ(f.server.FIELDPOS(4), 0);
    EXPECT_EQ(f.server.FIELDNAME(2), "QTY");
    EXPECT_EQ(f.server.FIELDNAME(QString("X")), "");
    EXPECT_EQ(f.server.FIELDLEN(ArraySymbol{"name"}), 5);
    EXPECT_EQ(f.server.FIELDGETFORMATTED(2), QVariant("    1.00"));
    EXPECT_FALSE(f.server.DEFAULTVALUE(9).isValid());
}

TEST(ArrayServer, AppendedRowIsBlankButEmptyRowIsPadded)
{
    // Columns C, D and M plus an unknown type letter Q.
    const QList<ArrayColumn> cols = {{"C", "C", 4, 0}, {"D", "D", 8, 0}, {"M", "M", 10, 0}, {"X", "Q", 1, 0}};
    ARRAYSERVER s(cols, makeArrayData({}));
    s.APPEND();
    EXPECT_EQ(s.FIELDGET(1), QVariant(QString()));
    EXPECT_EQ(s.FIELDGET(2), QVariant(QDate()));
    // An appended row holds plain blanks, but EMPTYROW pads C to its width of 4 and gives an
    // invalid value for the unknown type.
    EXPECT_EQ(s.EMPTYROW(), QVariantList({QString("    "), QDate(), QString(), QVariant()}));
    EXPECT_TRUE(s.bufferIsRow());
}

TEST(ArrayServer, FieldPutNotifiesOnlyWhatWasStored)
{
    Fixture f({"A"});
    f.client.codes.clear();
    // FIELDPUT by symbol returns the stored value and notifies -1 with the column name.
    EXPECT_EQ(f.server.FIELDPUT(ArraySymbol{"qty"}, 7.5), QVariant(7.5));
    EXPECT_EQ(f.client.codes, QList<int>({-1}));
    EXPECT_EQ(f.client.descriptions.last(), "QTY");
    EXPECT_EQ(f.data->at(0)->at(1), QVariant(1.0)); // a copy until committed
    f.server.COMMIT();
    EXPECT_EQ(f.data->at(0)->at(1), QVariant(7.5));
    f.client.acceptValues = false;
    // A rejected value returns the numeric blank 0.0 and leaves 7.5 in the buffer.
    EXPECT_EQ(f.server.FIELDPUT(2, 9.0), QVariant(0.0));
    EXPECT_EQ(f.server.FIELDGET(2), QVariant(7.5));
}

TEST(ArrayServer, RefusedMovesChangeNothing)
{
    Fixture f({"A", "B", "C"});
    f.server.FIELDPUT(1, "EDIT");
    f.client.allowMoves = false;
    f.client.codes.clear();
    // While moves are refused, GOTO, APPEND, SETFILTER and SKIP each ask with code 2 and are
    // turned down; nothing moves, no row is added and no filter is set.
    f.server.GOTO(3);
    EXPECT_FALSE(f.server.APPEND());
    f.server.SETFILTER([](const ARRAYSERVER &, const ArrayRows &) { return false; }, "");
    f.server.SKIP(1);
    EXPECT_EQ(f.server.RECNO(), 1u);
    EXPECT_FALSE(f.server.FILTERON());
    EXPECT_EQ(f.data->size(), 3);
    // The refused skip keeps the unstored change instead of reloading the row.
    EXPECT_EQ(f.name(), "EDIT");
    EXPECT_EQ(f.client.codes, QList<int>({2, 2, 2, 2, 3}));
    f.client.allowMoves = true;
    // Once moves are allowed, leaving row 1 stores the kept edit.
    f.server.SKIP(1);
    EXPECT_EQ(f.data->at(0)->at(0), "EDIT");
}

TEST(ArrayServer, FilterOnRowOneChecksOnlyTheMark)
{
    Fixture f({"A", "B", "C"});
    f.client.codes.clear();
    // Setting a filter that hides the current row 1 does not move the cursor (codes 2, 5). After
    // going to row 2, skipping back finds no visible row and stays at 2 with BOF.
    EXPECT_TRUE(f.server.SETFILTER([](const ARRAYSERVER &s, const ArrayRows &) { return s.RECNO() != 1; }, ""));
    EXPECT_EQ(f.server.RECNO(), 1u);
    EXPECT_EQ(f.client.codes, QList<int>({2, 5}));
    f.server.SKIP(1);
    f.server.SKIP(-1);
    EXPECT_EQ(f.server.RECNO(), 2u);
    EXPECT_TRUE(f.server.BOF());
    EXPECT_TRUE(f.server.CLEARFILTER());
    EXPECT_FALSE(f.server.FILTERON());
}

TEST(ArrayServer, EveryRowHidden)
{
    Fixture f({"A", "B"});
    // With every row hidden, GOTOP gives EOF without BOF, while GOBOTTOM gives both and sits on
    // the phantom row 3.
    f.server.SETFILTER([](const ARRAYSERVER &, const ArrayRows &) { return false; }, "");
    f.server.GOTOP();
    EXPECT_TRUE(f.server.EOF_());
    EXPECT_FALSE(f.server.BOF());
    f.server.GOBOTTOM();
    EXPECT_TRUE(f.server.EOF_());
    EXPECT_TRUE(f.server.BOF());
    EXPECT_EQ(f.server.RECNO(), 3u);
}

TEST(ArrayServer, UnbalancedResetSilencesUntilSuspendBringsItBack)
{
    Fixture f({"A", "B"});
    f.client.codes.clear();
    // An unmatched reset silences clients until SUSPENDNOTIFICATION is called, after which GOTO
    // notifies again.
    f.server.RESETNOTIFICATION();
    f.server.GOTO(2);
    EXPECT_TRUE(f.client.codes.isEmpty());
    f.server.SUSPENDNOTIFICATION();
    f.server.GOTO(1);
    EXPECT_EQ(f.client.codes, QList<int>({2, 3}));
}

TEST(ArrayServer, AppendStopsAtTheRowLimit)
{
    // Starts one row short of kMaxAppendRows, so the first APPEND fills the limit and the second
    // is refused.
    QList<QVariantList> rows(int(ARRAYSERVER::kMaxAppendRows) - 1, QVariantList{QString("A"), 1.0, false});
    ARRAYSERVER s(kColumns, makeArrayData(rows));
    EXPECT_TRUE(s.APPEND());
    EXPECT_FALSE(s.APPEND());
    EXPECT_EQ(s.LASTREC(), ARRAYSERVER::kMaxAppendRows);
}

TEST(ArrayServer, CloseCommitsAndNotifies)
{
    Fixture f({"A"});
    f.server.FIELDPUT(1, "B");
    f.client.codes.clear();
    // CLOSE stores the buffered "B" and sends code 0.
    EXPECT_TRUE(f.server.CLOSE());
    EXPECT_EQ(f.client.codes, QList<int>({0}));
    EXPECT_EQ(f.data->at(0)->at(0), "B");
}

TEST(ArrayServer, TextFilters)
{
    struct Case
    {
        QString text;
        QStringList visible; // empty list with `readable` false: the filter stays as it was
        bool readable;
    };
    // Rows are A(1), B(2), C(3) and BB(4). A single = matches by prefix ("B" finds B and BB),
    // while == is exact. # and <> mean not equal. Dotted .AND./.OR. work in either case, and a
    // bare AND, a missing operand or a function call is unreadable.
    const Case cases[] = {
        {"NAME = \"B\"", {"B", "BB"}, true},
        {"name == 'B'", {"B"}, true},
        {"QTY >= 3 .AND. QTY < 5", {"C", "BB"}, true},
        {"QTY = 1 .or. NAME = \"C\"", {"A", "C"}, true},
        {"QTY # 1 .AND. ON = .F. .AND. NAME <> \"C\"", {"B", "BB"}, true},
        {"QTY >", {}, false},
        {"QTY = 1 AND", {}, false},
        {"UPPER(NAME) = \"A\"", {}, false},
    };
    for (const Case &c : cases) {
        Fixture f({"A", "B", "C", "BB"});
        // Each case starts from a filter showing only B. setFILTER returns the text in force
        // afterwards, so an unreadable text gives back "QTY = 2" and leaves that filter.
        f.server.setFILTER("QTY = 2");
        EXPECT_EQ(f.server.setFILTER(c.text), c.readable ? c.text : QString("QTY = 2"));
        QStringList visible;
        for (f.server.GOTOP(); !f.server.EOF_(); f.server.SKIP(1))
            visible.append(f.name());
        EXPECT_EQ(visible, c.readable ? c.visible : QStringList{"B"}) << c.text.toStdString();
    }
}
