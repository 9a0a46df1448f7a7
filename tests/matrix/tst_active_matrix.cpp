/*
 * Tests the active-matrix editor BAMAT_GIR_WIN against the shared open problem. Before each test,
 * fillProblem seeds two ingredients and five nutrients, and cleanup drops any scripted dialogs.
 * Tests drive the grid through its server (GOTO, textAt, FIELDPUT) and its browser. They then
 * check what reached openProblem(): SONKONT2 commits the edits, and the linking command BMBAGLA
 * writes scaled values into the matrix at once and marks it changed. ScriptedMatrixDialogs answers
 * the linking's questions, and ScriptedMessages captures warnings. Grid row r, column c maps to
 * AAMAT[r-1][c-2], with column 1 holding the nutrient names.
 */
#include "controls/grid_subclasses.h"
#include "controls/menu_builder.h"
#include "matrix/bamat_gir_win.h"
#include "matrix/matrix_dialogs.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "scripted_messages.h"

#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace vexo;

namespace {

// Formats a value as stored matrix text, 11 wide with four decimals, so 12.5 becomes "
// 12.5000".
QString cell(double v)
{
    return Str(v, 11, 4);
}

// Answers the linking's three questions from a script and records what was offered.
struct ScriptedMatrixDialogs : MatrixDialogs
{
    // Index into the offered macro list, counted from 1 (1 is KM); 0 means nothing was chosen, and
    // the linking stops after one question.
    int choice = 0;
    // A null value echoes back the text offered, so the linking sees the current value unchanged.
    QString value;
    // Indices into offeredLinked, counted from 1, so {1, 2, 3} picks HP, CA and P.
    QList<int> many;
    QStringList offeredMacros, offeredLinked;
    QString prompt, given;
    // Counts questions reached, which tells the tests at which step the linking stopped.
    int asked = 0;
    int choose(QWidget *, const QString &, const QStringList &items) override
    {
        ++asked;
        offeredMacros = items;
        return choice;
    }
    QString askValue(QWidget *, const QString &p, const QString &v) override
    {
        ++asked;
        prompt = p;
        given = v;
        return value.isNull() ? v : value;
    }
    QList<int> chooseMany(QWidget *, const QString &, const QStringList &items) override
    {
        ++asked;
        offeredLinked = items;
        return many;
    }
};

// P's cell under MISIR is left blank (11 spaces). markStored makes LAMATDEG start false, so a test
// can see whether an action set it. The value COPY stores and PASTE reads is cleared.
void fillProblem()
{
    OpenProblem &p = openProblem();
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    p.reset();
    l.AYMADLARI = {"MISIR                    ", "SOYA KUSPESI 44          "};
    l.ABMADLARI = {"AĞIRLIK", "KM", "HP", "CA", "P"};
    l.ABMBIRIMLERI = {"", "%", "%", "%", ""};
    l.AAMAT = {{cell(1), cell(1)},
               {cell(2), cell(88)},
               {cell(0.4), cell(44)},
               {cell(1), cell(0.3)},
               {"           ", cell(0.6)}};
    p.markStored(ProblemPart::Matrix);
    p.UPANODEGER.reset();
}

void typeInCell(BAMAT_GIR_WIN &w, int recNo, int column, const QString &text)
{
    w.server()->GOTO(recNo);
    w.BROWSER()->setCURRENTCOLUMN(column);
    w.BROWSER()->setFocus();
    // The first key press opens the cell editor with that character, so it must be a Latin-1
    // character.
    QTest::keyClick(w.BROWSER(), text.at(0).toLatin1());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    QCOMPARE(editor->text(), CHGALPHA1(text)); // letters vanish as they are typed
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid stores the edit when its edit field closes, a pass after Return.
    QTRY_VERIFY_WITH_TIMEOUT(!w.BROWSER()->currentEditor(), 5000);
}

} // namespace

class TestActiveMatrix : public QObject
{
    Q_OBJECT
private slots:
    void init() { fillProblem(); }
    void cleanup() { setMatrixDialogs(nullptr); }

    void buildsRowsAndCaptions()
    {
        BAMAT_GIR_WIN w;
        QCOMPARE(w.windowTitle(), kActiveMatrixCaption);
        QCOMPARE(w.objectName(), QStringLiteral("BAMAT_GIR_WIN"));
        // The row label joins name and unit, and a nutrient with an empty unit such as P shows its
        // name alone.
        QCOMPARE(w.server()->textAt(2, 1).trimmed(), QStringLiteral("KM, %"));
        QCOMPARE(w.server()->textAt(5, 1).trimmed(), QStringLiteral("P"));
        QCOMPARE(w.BROWSER()->GETCOLUMN(1)->SELECTABLE(), false);
        // Here the padded name loses its trailing spaces and its first space becomes a line break.
        QCOMPARE(w.BROWSER()->GETCOLUMN(3)->CAPTION(), QStringLiteral("SOYA\r\nKUSPESI 44"));
        // The cursor opens on the first ingredient column, with the name column frozen.
        QCOMPARE(w.BROWSER()->CURRENTCOLUMN(), 2);
        QCOMPARE(w.BROWSER()->FREEZE(), 1);
        QCOMPARE(w.childMenu()->table().name, QStringLiteral("AMAT_GIRMENU"));
        QCOMPARE(w.contextMenu()->table().rows.size(), std::size_t(6));
    }

    void openAndCloseWithoutEditChangesNothing()
    {
        const RowList before = openProblem().AAMAT();
        openProblem().UPANODEGER = cell(5);
        {
            auto *w = new BAMAT_GIR_WIN;
            w->show();
            w->CLOSE();
        }
        // Lets work queued by the close run before the problem is checked.
        QCoreApplication::processEvents();
        QCOMPARE(openProblem().AAMAT(), before);
        QVERIFY(!openProblem().LAMATDEG());
        // Closing clears the copied value even when nothing was edited.
        QVERIFY(!openProblem().UPANODEGER.has_value());
    }

    void scriptedEditsThenSaveKeepsTheWindow()
    {
        BAMAT_GIR_WIN w;
        w.resize(700, 400);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // "12,5x" loses its letter and its comma becomes the decimal point, giving "    12.5000".
        typeInCell(w, 3, 2, QStringLiteral("12,5x"));
        QVERIFY(w.girdeg());
        QCOMPARE(w.server()->textAt(3, 2), QStringLiteral("    12.5000"));
        // Copy from one cell, paste into another; the name column takes neither.
        w.server()->GOTO(2);
        w.BROWSER()->setCURRENTCOLUMN(3);
        w.COPY();
        QCOMPARE(openProblem().UPANODEGER.value_or(QString()), cell(88));
        w.server()->GOTO(5);
        w.BROWSER()->setCURRENTCOLUMN(2);
        w.PASTE();
        QCOMPARE(w.server()->textAt(5, 2), cell(88));
        // Non-numeric clipboard text is refused, so row 4 keeps its 1.0000.
        openProblem().UPANODEGER = QStringLiteral("abc");
        w.server()->GOTO(4);
        w.PASTE();
        QCOMPARE(w.server()->textAt(4, 2), cell(1));
        w.FDELETE();
        QCOMPARE(w.server()->textAt(4, 2), QStringLiteral("           "));

        // The commit clears the window's edit flag, keeps it open, marks the matrix changed and
        // clears the copied value.
        w.SONKONT2();
        QVERIFY(!w.girdeg());
        QVERIFY(w.isVisible());
        QVERIFY(openProblem().LAMATDEG());
        QVERIFY(!openProblem().UPANODEGER.has_value());
        const RowList &m = openProblem().AAMAT();
        QCOMPARE(m.size(), 5);
        for (const Row &r : m)
            QCOMPARE(r.size(), 2);
        QCOMPARE(m[2][0], QStringLiteral("    12.5000"));
        QCOMPARE(m[4][0], cell(88));
        QCOMPARE(m[3][0], QStringLiteral("           "));
        QCOMPARE(m[1][1], cell(88));
    }

    // Choosing KM for MISIR changes 2 to 3, a factor of 1.5. HP goes from 0.4 to 0.6, CA from 1 to
    // 1.5, and blank P stays blank. The first nutrient row is never offered as a macro, and the
    // chosen macro is left out of the linked list.
    void linkingScalesTheCurrentColumn()
    {
        ScriptedMatrixDialogs dialogs;
        setMatrixDialogs(&dialogs);
        dialogs.choice = 1;             // KM
        dialogs.value = QStringLiteral("     3.0000");
        dialogs.many = {1, 2, 3};       // HP, CA, P
        BAMAT_GIR_WIN w;
        w.BROWSER()->setCURRENTCOLUMN(2);
        w.BMBAGLA();
        QCOMPARE(dialogs.offeredMacros, (QStringList{"KM", "HP", "CA", "P"}));
        QCOMPARE(dialogs.offeredLinked, (QStringList{"HP", "CA", "P"}));
        QCOMPARE(dialogs.prompt, QStringLiteral("MISIR->KM Değerini Giriniz:"));
        QCOMPARE(dialogs.given, cell(2));
        QCOMPARE(w.server()->textAt(2, 2), QStringLiteral("     3.0000"));
        QCOMPARE(w.server()->textAt(3, 2), QStringLiteral("     0.6000"));
        QCOMPARE(w.server()->textAt(4, 2), QStringLiteral("     1.5000"));
        QCOMPARE(w.server()->textAt(5, 2), QStringLiteral("           ")); // a blank linked cell stays blank
        QCOMPARE(w.server()->textAt(3, 3), cell(44)); // other column untouched
        QVERIFY(openProblem().LAMATDEG());              // before any commit
        QVERIFY(w.girdeg());
        QCOMPARE(openProblem().AAMAT()[2][0], QStringLiteral("     0.6000")); // in the matrix at once
    }

    // As in the reference matrix: a macro nutrient without a value in the column is refused with its
    // warning before the value is asked, and a comma in a stored cell is its decimal point.
    void linkingReadsCellsAsTheReferenceMatrixDoes()
    {
        test::ScriptedMessages messages;
        ScriptedMatrixDialogs dialogs;
        setMatrixDialogs(&dialogs);
        dialogs.choice = 4; // P, blank in MISIR's column
        dialogs.value = QStringLiteral("     3.0000");
        dialogs.many = {1};
        BAMAT_GIR_WIN w;
        w.BROWSER()->setCURRENTCOLUMN(2);
        const auto before = w.server()->textRows();
        // Only the macro choice is asked before the warning, and neither the grid nor the matrix
        // changes.
        w.BMBAGLA();
        QCOMPARE(dialogs.asked, 1);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().text, QStringLiteral("Seçilen makro besin maddesi boş!"));
        QCOMPARE(w.server()->textRows(), before);
        QVERIFY(!w.girdeg());
        QVERIFY(!openProblem().LAMATDEG());

        w.server()->GOTO(3);
        // Rewrites HP as "        0,4". KM is still 2 after the refused link, so scaling to 3
        // reads the comma as a decimal point and gives 0.6000.
        w.server()->FIELDPUT(2, QStringLiteral("        0,4"));
        dialogs.choice = 1;        // KM, 2.0000
        dialogs.many = {1};        // HP
        w.BMBAGLA();
        QCOMPARE(w.server()->textAt(3, 2), QStringLiteral("     0.6000"));
    }

    // Each row names where the linking stops and how many questions it reached. Both value rows
    // hand back cell(2): the null value through the script's echo, the other directly.
    void linkingStopsQuietly_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("many");
        QTest::addColumn<int>("asked");
        QTest::newRow("no macro") << 0 << QString() << QList<int>{1} << 1;
        QTest::newRow("value cancelled") << 1 << QString() << QList<int>{1} << 2;
        QTest::newRow("value unchanged") << 1 << cell(2) << QList<int>{1} << 2;
        QTest::newRow("no linked") << 1 << cell(3) << QList<int>{} << 3;
    }
    void linkingStopsQuietly()
    {
        QFETCH(int, choice);
        QFETCH(QString, value);
        QFETCH(QList<int>, many);
        QFETCH(int, asked);
        ScriptedMatrixDialogs dialogs;
        setMatrixDialogs(&dialogs);
        dialogs.choice = choice;
        dialogs.value = value;
        dialogs.many = many;
        // The current column stays at its opening value of 2, MISIR.
        BAMAT_GIR_WIN w;
        const auto before = w.server()->textRows();
        w.BMBAGLA();
        QCOMPARE(dialogs.asked, asked);
        QCOMPARE(w.server()->textRows(), before);
        QVERIFY(!w.girdeg());
        QVERIFY(!openProblem().LAMATDEG());
    }

    void fullSizeMatrixCommitsItsShape()
    {
        OpenProblem &p = openProblem();
        {
            ProblemChange change(p);
            ProblemLists &l = change.lists();
            l.AYMADLARI.clear();
            l.ABMADLARI.clear();
            l.ABMBIRIMLERI.clear();
            l.AAMAT.clear();
        }
        // Each append runs in its own ProblemChange, so the open problem takes many separate
        // changes while it is built.
        for (int i = 1; i <= kMaxIngredients; ++i) {
            ProblemChange change(p);
            // Pads names to 25 characters like the seeded ones.
            change.lists().AYMADLARI.append(QStringLiteral("YEM %1 KIRMA").arg(i).leftJustified(25));
        }
        for (int j = 1; j <= 60; ++j) {
            {
                ProblemChange change(p);
                change.lists().ABMADLARI.append(j == 1 ? QStringLiteral("KM") : QStringLiteral("BM%1").arg(j));
            }
            {
                ProblemChange change(p);
                change.lists().ABMBIRIMLERI.append(QStringLiteral("%"));
            }
            Row row;
            for (int i = 1; i <= kMaxIngredients; ++i)
                row.append(cell((i * 7 + j) % 100 / 10.0));
            {
                ProblemChange change(p);
                change.lists().AAMAT.append(row);
            }
        }
        const RowList before = p.AAMAT();
        QElapsedTimer timer;
        timer.start();
        auto *w = new BAMAT_GIR_WIN;
        w->resize(1200, 900);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const qint64 opened = timer.restart();
        w->server()->GOTO(60);
        // Column 86 is the last ingredient's column, as the check on index kMaxIngredients - 1
        // below shows.
        w->BROWSER()->setCURRENTCOLUMN(86);
        w->FDELETE();
        w->SONKONT2();
        const qint64 committed = timer.elapsed();
        // Timings are only logged, never asserted.
        qInfo("85 x 60: opened in %lld ms, committed in %lld ms", opened, committed);
        // The frozen name column stays level with the rows at the bottom of a long matrix.
        QCoreApplication::processEvents();
        for (auto *frozen : w->BROWSER()->findChildren<QTableView *>()) {
            QCOMPARE(frozen->verticalScrollBar()->value(), w->BROWSER()->verticalScrollBar()->value());
            QCOMPARE(frozen->rowAt(frozen->viewport()->height() - 2), w->BROWSER()->rowAt(w->BROWSER()->viewport()->height() - 2));
        }
        // Setting this environment variable to a file path saves a screenshot of the full grid.
        if (const QByteArray shot = qgetenv("VEXO_MATRIX_SHOT"); !shot.isEmpty()) {
            w->grab().save(QString::fromLocal8Bit(shot));
        }
        QCOMPARE(p.AAMAT().size(), 60);
        QCOMPARE(p.AAMAT()[59].size(), kMaxIngredients);
        QCOMPARE(p.AAMAT()[59][kMaxIngredients - 1], QStringLiteral("           "));
        {
            ProblemChange change(p);
            // Restoring the one deleted cell must give back the whole matrix, which proves the
            // commit changed nothing else.
            change.lists().AAMAT[59][kMaxIngredients - 1] = before[59][kMaxIngredients - 1];
        }
        QCOMPARE(p.AAMAT(), before);
        w->CLOSE();
    }

    // A nutrient added elsewhere while the matrix is open: the grid is built again over the new rows,
    // and an edit made afterwards keeps them.
    void aRowAddedElsewhereShowsAndStays()
    {
        OpenProblem &p = openProblem();
        BAMAT_GIR_WIN w;
        QCOMPARE(w.server()->LASTREC(), 5);
        {
            // The grid is checked only after both nested changes have ended.
            const ProblemChange change(p);
            {
                ProblemChange change(p);
                ProblemLists &l = change.lists();
                l.ABMADLARI.append(QStringLiteral("NA"));
                l.ABMBIRIMLERI.append(QStringLiteral("%"));
                l.AAMAT.append({cell(0.1), cell(0.2)});
            }
        }
        QCOMPARE(w.server()->LASTREC(), 6);
        QCOMPARE(w.server()->textAt(6, 1).trimmed(), QStringLiteral("NA, %"));
        QCOMPARE(w.server()->textAt(6, 3), cell(0.2));
        w.server()->GOTO(6);
        w.BROWSER()->setCURRENTCOLUMN(2);
        // The delete shows in the problem's matrix at once, with the new row's shape intact and
        // earlier rows unchanged.
        w.FDELETE();
        QCOMPARE(p.AAMAT().size(), 6);
        QCOMPARE(p.AAMAT()[5], (Row{QStringLiteral("           "), cell(0.2)}));
        QCOMPARE(p.AAMAT()[2][0], cell(0.4));
    }

    void linkingThatDoesNotFitChangesNothing()
    {
        test::ScriptedMessages messages;
        ScriptedMatrixDialogs dialogs;
        setMatrixDialogs(&dialogs);
        {
            ProblemChange change(openProblem());
            change.lists().AAMAT[1][0] = cell(0.0001);
        }
        {
            ProblemChange change(openProblem());
            change.lists().AAMAT[2][0] = cell(500);
        }
        // Clears the changed flag set by the two edits, so the final check sees only what the
        // linking did.
        openProblem().markStored(ProblemPart::Matrix); // as the file holds it
        dialogs.choice = 1;
        dialogs.value = QStringLiteral("  9000.0000");
        // HP under MISIR would scale by 9000 / 0.0001 from 500 to 45,000,000,000. The single
        // warning and the unchanged grid show that such a value is refused whole.
        dialogs.many = {1};
        BAMAT_GIR_WIN w;
        const auto before = w.server()->textRows();
        w.BMBAGLA();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(w.server()->textRows(), before);
        QVERIFY(!openProblem().LAMATDEG());
    }
};

QTEST_MAIN(TestActiveMatrix)
#include "tst_active_matrix.moc"
