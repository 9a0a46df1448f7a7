/*
 * Tests the two add dialogs that bring reference rows into the open problem:
 * DATADLGSENSITIVESEARCH, which lists MATNRC6.DBF by GRUBU, and BBESMADEKLE_DLG, which lists the
 * definitions in VMKBMDESC.DBF. init resets the open problem, points CVERIKOK at a temporary
 * folder and rewrites both tables with writeReference. Every test therefore starts from the same
 * six ingredient rows and two definitions, KM and HP. The tests drive the dialogs by calling slots
 * such as PBHSEC, PBEKLE and PBIPTAL directly, by simulated keys and clicks, and by posted key
 * events. ScriptedMessages and RealBoxes record and answer message boxes. Outcomes are read from
 * NRESULT, the problem's lists, and whether the reference tables are closed again.
 */
#include "controls/barray_server.h"
#include "controls/grid_subclasses.h"
#include "platform/dbf_filespec.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/reference_tables.h"
#include "refdb/ingredient_add_dialog.h"
#include "refdb/nutrient_add_dialog.h"
#include "platform/message_sink.h"
#include "real_boxes.h"
#include "scripted_messages.h"
#include "spreadsheet_dbf.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexo;
using Act = vexo::test::RealBoxes::Act;

namespace {

// name is written to YM_ADI and group to GRUBU. An empty name gives a row that the list leaves
// out.
struct Ingredient { QString name, group; };

// Rewrites MATNRC6.DBF with one record per ingredient and VMKBMDESC.DBF with the definitions of KM
// and HP. A QVERIFY failure here returns from this helper only. The test is marked failed but its
// body carries on.
void writeReference(const QString &folder, const QList<Ingredient> &ingredients)
{
    const QString path = QDir(folder).filePath("MATNRC6.DBF");
    // The old file is removed first, so the table holds only the rows written by this call.
    QFile::remove(path);
    // KM and HP are named like the definition rows written below, so they are the matrix's
    // nutrient columns.
    QVERIFY(DbfFileSpec(path).create({{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0},
                                      {"GRUBU", u'C', 11, 0}, {"KM", u'C', 11, 0}, {"HP", u'C', 11, 0}}));
    DBSERVERR t(path, false, false);
    int n = 0;
    for (const Ingredient &i : ingredients) {
        QVERIFY(t.append());
        // KOD counts from 1 in list order. For kTurkishNames that gives ZEYTIN 1, IRMIK 2, İNCİR
        // 3, ARPA 4, ÇAYIR 5 and the nameless row 6.
        QVERIFY(t.fieldPut("KOD", ++n));
        QVERIFY(t.fieldPut("YM_ADI", i.name));
        // Numbers go into the 11-wide character fields right-justified. KM holds the running
        // count, so each row's KM equals its KOD.
        QVERIFY(t.fieldPut("FIATI", QStringLiteral("0.250").rightJustified(11)));
        QVERIFY(t.fieldPut("GRUBU", i.group));
        QVERIFY(t.fieldPut("KM", QString::number(n).rightJustified(11)));
        QVERIFY(t.fieldPut("HP", QStringLiteral("1.5").rightJustified(11)));
    }
    // The appended records are committed before the table is closed.
    QVERIFY(t.commit());
    t.close();
    const QString defs = QDir(folder).filePath("VMKBMDESC.DBF");
    QFile::remove(defs);
    QVERIFY(DbfFileSpec(defs).create(nutrientDefinitionStructure()));
    DBSERVERR d(defs, false, false);
    // KM comes first and HP second, so the nutrient dialog lists them as records 1 and 2.
    const QList<std::pair<QString, QString>> rows = {{"KM", "%"}, {"HP", "% HP"}};
    for (const auto &[abbreviation, unit] : rows) {
        QVERIFY(d.append());
        QVERIFY(d.fieldPut("ABRRE", abbreviation));
        QVERIFY(d.fieldPut("UNIT", unit));
    }
    QVERIFY(d.commit());
    d.close();
}

const QList<Ingredient> kTurkishNames = {{"ZEYTIN", "A"}, {"IRMIK", "A"}, {"İNCİR", "B"}, {"ARPA", "A"},
                                         {"ÇAYIR", "B"}, {"", "C"}};

// Column 3 of the list is the name. The server's RECNO() is the current record.
QString currentName(DATADLGSENSITIVESEARCH &d)
{
    BARRAYSERVER *s = d.BROWSER->SERVER();
    return s->textAt(s->RECNO(), 3).trimmed();
}

// Index 1 is "HEPSİ" (all groups). Index 0 is the prompt item, under which the list stays empty.
// processEvents lets anything queued by the choice finish before the test checks the list.
void showAll(DATADLGSENSITIVESEARCH &d)
{
    d.CBGROUPS->setCurrentIndex(1);
    QCoreApplication::processEvents();
}

// Sends presses only, using the upper-case key code with the character as event text. The focus
// widget is read again after each key: the first letter on the list moves the focus into the
// search field, and the later letters must go there.
void type(QWidget *w, const QString &text)
{
    // Character by character with its text, as a keyboard of any layout delivers it.
    for (QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
        QCoreApplication::processEvents();
        w = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    }
}

// Queues the keys (press and release) on the window all at once, as a user typing ahead of a busy
// program does: each goes to the control that has the focus when its turn comes, after the keys
// before it and before anything the program queued while answering them.
void typeAhead(QWidget *window, const QList<std::pair<Qt::Key, QString>> &keys)
{
    for (const auto &[key, text] : keys) {
        // The events are posted to the QWindow, not a widget, so Qt hands each one to whichever
        // widget has the focus when that event is dispatched.
        QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
}

// Shows the dialog as the active window, as the program opens it.
bool shownActive(QDialog &d)
{
    d.show();
    d.activateWindow();
    // Returns false if the window is not active within QTest's default wait.
    return QTest::qWaitForWindowActive(&d);
}

// Counts the shown rows whose column 1 (the tick) is true. Positions are 1-based, and recNoAt maps
// a shown position to its record number.
int tickedRows(DATADLGSENSITIVESEARCH &d)
{
    int ticked = 0;
    BARRAYSERVER *s = d.BROWSER->SERVER();
    // The s check makes a missing server count as zero ticks.
    for (int pos = 1; s && pos <= s->shownCount(); ++pos)
        ticked += s->valueAt(s->recNoAt(pos), 1).toBool() ? 1 : 0;
    return ticked;
}

} // namespace

class TestReferenceAddDialogs : public QObject
{
    Q_OBJECT
private:
    // One temporary folder serves the whole test object. init rewrites its tables before each test
    // function.
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        // Resetting first ensures no lists from an earlier test carry into this one.
        openProblem().reset();
        appGlobals().CVERIKOK = m_dir.path();
        writeReference(m_dir.path(), kTurkishNames);
    }
    void cleanup() { openProblem().reset(); }

    // While an addition runs no other window of the program takes input, so no other editor can be
    // opened or edited with a copy of the lists the addition is changing.
    void bothAddDialogsBlockEveryOtherWindow()
    {
        test::ScriptedMessages messages;
        {
            // The inner scope destroys the ingredient dialog before the nutrient dialog is built.
            DATADLGSENSITIVESEARCH ingredients(nullptr);
            QVERIFY(ingredients.opened());
            QCOMPARE(ingredients.windowModality(), Qt::ApplicationModal);
        }
        BBESMADEKLE_DLG nutrients(nullptr);
        QVERIFY(nutrients.opened());
        QCOMPARE(nutrients.windowModality(), Qt::ApplicationModal);
    }

    void groupsAndAlphabeticalList()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        QVERIFY(d.opened());
        QStringList groups;
        for (int i = 0; i < d.CBGROUPS->count(); ++i)
            groups << d.CBGROUPS->itemText(i).trimmed();
        // The prompt item comes first, then HEPSİ, then the groups A, B and C. Until a group is
        // chosen the list has no records.
        QCOMPARE(groups, (QStringList{"< Bir YM grubu seçiniz >", "HEPSİ", "A", "B", "C"}));
        QCOMPARE(d.BROWSER->SERVER()->LASTREC(), 0);
        showAll(d);
        BARRAYSERVER *s = d.BROWSER->SERVER();
        QStringList names;
        for (int pos = 1; pos <= s->shownCount(); ++pos)
            names << s->textAt(s->recNoAt(pos), 3).trimmed();
        // Names beginning with Ç and İ sort after Z, and the nameless row is not listed. The code
        // column is three wide, so ARPA's KOD 4 shows as "  4".
        QCOMPARE(names, (QStringList{"ARPA", "IRMIK", "ZEYTIN", "ÇAYIR", "İNCİR"}));
        QCOMPARE(s->textAt(s->recNoAt(1), 2), QStringLiteral("  4"));
        d.CBGROUPS->setCurrentIndex(3); // B
        // The refill comes with the choice, before any key typed after it is taken.
        QCOMPARE(d.BROWSER->SERVER()->LASTREC(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(d.BROWSER->SERVER()->LASTREC(), 2);
        // After the refill the current column is the name column (3).
        QCOMPARE(d.BROWSER->CURRENTCOLUMN(), 3);
        d.CBGROUPS->setCurrentIndex(4); // C: its only record has no name
        QCoreApplication::processEvents();
        QCOMPARE(d.BROWSER->SERVER()->LASTREC(), 0);
    }

    // A spreadsheet's decimal comma shows as the price the addition brings in; a text that is no
    // number shows as it stands.
    void listShowsSpreadsheetPricesAsTheProgramsOwn()
    {
        test::ScriptedMessages messages;
        // Replaces MATNRC6.DBF with a spreadsheet-style table that uses decimal commas.
        QVERIFY(test::writeSpreadsheetDbf(QDir(m_dir.path()).filePath(QStringLiteral("MATNRC6.DBF")),
                                          test::sheetMatrixFields({"KM"}),
                                          {{"1", "İSPANAKÇIK", "0,425", "A", "77,5"}, {"2", "ARPA", "abc", "A", "89"}}));
        DATADLGSENSITIVESEARCH d(nullptr);
        QVERIFY(d.opened());
        showAll(d);
        BARRAYSERVER *s = d.BROWSER->SERVER();
        QCOMPARE(s->shownCount(), 2);
        QCOMPARE(s->textAt(s->recNoAt(1), 4).trimmed(), QStringLiteral("abc"));
        // ARPA sorts first, so recNoAt(2) is İSPANAKÇIK. Its "0,425" shows as "0.425"
        // right-justified to 11, while "abc" is left as typed.
        QCOMPARE(s->textAt(s->recNoAt(2), 4), QStringLiteral("      0.425"));
    }

    void typeAheadFindsTurkishLetters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("i") << "i" << "İNCİR";
        QTest::newRow("ı") << "ı" << "IRMIK";
        QTest::newRow("İ") << "İ" << "İNCİR";
        QTest::newRow("I") << "I" << "IRMIK";
        QTest::newRow("çay") << "çay" << "ÇAYIR";
    }
    void typeAheadFindsTurkishLetters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        showAll(d);
        QVERIFY(!d.searchOpen());
        // The first letter typed on the list opens the search with that letter already in the
        // field.
        type(d.BROWSER, typed);
        QVERIFY(d.searchOpen());
        QCOMPARE(d.SEARCHFIELD->text(), typed);
        // Return runs the search. An empty tone log means the search found a row.
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return);
        QCOMPARE(currentName(d), found);
        QVERIFY(messages.toneLog().isEmpty());
        QVERIFY(d.searchOpen());
    }

    void searchKeysAndMisses()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        showAll(d);
        // Column 2 is KOD, yet the typed letters are still matched against the names.
        d.BROWSER->setCURRENTCOLUMN(2); // Kod: names are searched all the same
        type(d.BROWSER, "ze");
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return);
        QCOMPARE(currentName(d), QStringLiteral("ZEYTIN"));
        // Backspace leaves "ze" unchanged. Up then moves from ZEYTIN to the row above it, IRMIK.
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Backspace);
        QCOMPARE(d.SEARCHFIELD->text(), QStringLiteral("ze"));
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Up);
        QCOMPARE(currentName(d), QStringLiteral("IRMIK"));
        // Return with no new typing since the last search keeps the current row.
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return); // nothing typed: stays
        QCOMPARE(currentName(d), QStringLiteral("IRMIK"));
        QVERIFY(messages.toneLog().isEmpty());
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Escape);
        QVERIFY(!d.searchOpen());

        // A leading blank keeps its place in the text and finds nothing.
        d.BROWSER->setFocus();
        // The blank is kept as the first character, so no name can match it.
        type(d.BROWSER, " a");
        QCOMPARE(d.SEARCHFIELD->text(), QStringLiteral(" a"));
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return);
        // Each missed search adds one entry to the tone log.
        QCOMPARE(messages.toneLog().size(), 1);
        QVERIFY(d.searchOpen());
    }

    void searchFieldKeepsTabAndPassesEditingKeys()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        showAll(d);
        type(d.BROWSER, "ar");
        // Tab and Backtab do not move the focus out of the field, so the search stays open.
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Tab);
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.SEARCHFIELD));
        QVERIFY(d.searchOpen());
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return);
        QCOMPARE(currentName(d), QStringLiteral("ARPA"));
        // Left and Delete reach the field ("ar" -> "r"); the changed text is searched anew.
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Home);
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Delete);
        QCOMPARE(d.SEARCHFIELD->text(), QStringLiteral("r"));
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return);
        // The search matches from the start of a name, so "r" does not find ARPA.
        QCOMPARE(messages.toneLog().size(), 1); // no name begins with R
        // Ctrl+V is a control character the field never gets.
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d.SEARCHFIELD->text(), QStringLiteral("r"));
    }

    void typingAnotherLetterSearchesFromTheTop()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        showAll(d);
        type(d.BROWSER, "i");
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return);
        QCOMPARE(currentName(d), QStringLiteral("İNCİR"));
        // PageUp jumps to the first sorted row (ARPA) and PageDown to the last (İNCİR).
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_PageUp);
        QCOMPARE(currentName(d), QStringLiteral("ARPA"));
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Down);
        QCOMPARE(currentName(d), QStringLiteral("IRMIK"));
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_PageDown);
        QCOMPARE(currentName(d), QStringLiteral("İNCİR"));
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_PageUp);
        QCOMPARE(currentName(d), QStringLiteral("ARPA"));
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return); // nothing typed since: the row stays
        QCOMPARE(currentName(d), QStringLiteral("ARPA"));
        // The new letter is appended to "i", giving "in". The search then restarts from the top,
        // so İNCİR is found even though ARPA is current.
        type(d.SEARCHFIELD, "n");
        QCOMPARE(d.SEARCHFIELD->text(), QStringLiteral("in"));
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return); // a new search from the top
        QCOMPARE(currentName(d), QStringLiteral("İNCİR"));
        QVERIFY(messages.toneLog().isEmpty());
        type(d.SEARCHFIELD, "x");
        // "inx" matches nothing: one tone, and the row stays on İNCİR.
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return);
        QCOMPARE(messages.toneLog().size(), 1);
        QCOMPARE(currentName(d), QStringLiteral("İNCİR"));
    }

    void tickColumnSearchesJYT_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        // With IRMIK ticked and the tick column current, J and T find the ticked row. N and
        // lower-case y find the first unticked row, ARPA.
        QTest::newRow("J: a ticked row") << "J" << "IRMIK";
        QTest::newRow("T: a ticked row") << "T" << "IRMIK";
        QTest::newRow("N: an unticked row") << "N" << "ARPA";
        QTest::newRow("y in lower case: unticked") << "y" << "ARPA";
    }
    void tickColumnSearchesJYT()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        showAll(d);
        BARRAYSERVER *s = d.BROWSER->SERVER();
        // recNoAt(2) is IRMIK in sorted order. The tick is set directly through FIELDPUT on column
        // 1.
        s->GOTO(s->recNoAt(2)); // IRMIK
        s->FIELDPUT(1, true);
        d.BROWSER->setCURRENTCOLUMN(1);
        type(d.BROWSER, typed);
        QTest::keyClick(d.SEARCHFIELD, Qt::Key_Return);
        QCOMPARE(currentName(d), found);
    }

    void leavingTheSearchForAnotherControlClosesIt()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.activateWindow();
        showAll(d);
        type(d.BROWSER, "z");
        QVERIFY(d.searchOpen());
        // Focus on any control other than the list, the field or the search button closes the
        // search.
        d.SEARCHBUTTON->setFocus(); // the "Ara" button keeps it open
        QCoreApplication::processEvents();
        QVERIFY(d.searchOpen());
        d.CBGROUPS->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(!d.searchOpen());
    }

    // Both dialogs open with the keyboard where the user sees it: on a control that shows its current
    // item. The ingredients' list is empty until a group is chosen, so the group choice has it; a
    // group with rows gives it to the list on its current row, an empty one leaves it on the choice.
    void bothAddDialogsOpenWithTheFocusOnAShownCurrentItem()
    {
        test::ScriptedMessages messages;
        {
            DATADLGSENSITIVESEARCH d(nullptr);
            QVERIFY(shownActive(d));
            // QTRY_COMPARE polls because the focus may arrive only after the window becomes
            // active.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.CBGROUPS));
            QCOMPARE(d.CBGROUPS->currentIndex(), 0);
            // Down moves the combo from index 0 to HEPSİ, which fills the list and hands it the
            // focus on row 0.
            QTest::keyClick(d.CBGROUPS, Qt::Key_Down); // HEPSİ
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.BROWSER));
            QVERIFY(d.BROWSER->currentIndex().isValid());
            QCOMPARE(d.BROWSER->currentIndex().row(), 0);
            QCOMPARE(currentName(d), QStringLiteral("ARPA"));
            d.CBGROUPS->setFocus();
            // End selects the last group, C, whose list is empty, so the focus stays on the combo.
            QTest::keyClick(d.CBGROUPS, Qt::Key_End); // C: its only record has no name
            QTRY_COMPARE(d.BROWSER->SERVER()->LASTREC(), 0);
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.CBGROUPS));
        }
        BBESMADEKLE_DLG n(nullptr);
        QVERIFY(shownActive(n));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(n.BROWSER));
        QVERIFY(n.BROWSER->currentIndex().isValid());
        QCOMPARE(n.BROWSER->currentIndex().row(), 0);
        QVERIFY(messages.shown().isEmpty());
    }

    // Keys typed ahead are taken in their order, however long the dialog takes to answer each: End
    // chooses the last group and gives its list the focus, Tab leads on to "H. Seç ", whose space
    // ticks every row of that group.
    void groupChosenAheadOfTheKeysThatFollowIt()
    {
        // Only group B has two rows (ZEYTIN, İNCİR). It is the last group, so End picks it and the
        // Space press ticks 2 rows.
        writeReference(m_dir.path(), {{"ARPA", "A"}, {"ZEYTIN", "B"}, {"İNCİR", "B"}});
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        QVERIFY(shownActive(d));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.CBGROUPS));
        // All six events are queued before any runs. End carries no text, while Tab and Space
        // carry theirs.
        typeAhead(&d, {{Qt::Key_End, QString()}, {Qt::Key_Tab, QStringLiteral("\t")}, {Qt::Key_Space, QStringLiteral(" ")}});
        QTRY_COMPARE(tickedRows(d), 2);
        QCOMPARE(d.CBGROUPS->currentText().trimmed(), QStringLiteral("B"));
        QCOMPARE(d.BROWSER->SERVER()->shownCount(), 2);
        QVERIFY(d.chkdeg());
        QVERIFY(messages.shown().isEmpty());
    }

    // A letter typed on the list opens the search with that letter in it before the keys typed
    // after it: Enter then searches for it, and the field holds it alone.
    void letterTypedAheadOfEnterIsSearchedFor()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        QVERIFY(shownActive(d));
        showAll(d);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.BROWSER));
        QCOMPARE(currentName(d), QStringLiteral("ARPA"));
        // The letter and Return are queued together, so the field must hold "z" before Return
        // reaches it.
        typeAhead(&d, {{Qt::Key_Z, QStringLiteral("z")}, {Qt::Key_Return, QStringLiteral("\r")}});
        QTRY_COMPARE(currentName(d), QStringLiteral("ZEYTIN"));
        QCoreApplication::processEvents();
        QVERIFY(d.searchOpen());
        QCOMPARE(d.SEARCHFIELD->text(), QStringLiteral("z"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.SEARCHFIELD));
    }

    void promptListOpensNoSearch()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // With no group chosen the list is empty. The letter opens no search, and PBEKLE adds
        // nothing and shows no message.
        type(d.BROWSER, "a");
        QVERIFY(!d.searchOpen());
        d.PBEKLE();
        QCOMPARE(d.NRESULT, 0u);
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(openProblem().AYMADLARI().isEmpty());
    }

    void clickTicksTheRowAndMakesTheNameCurrent()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        showAll(d);
        QVERIFY(!d.chkdeg());
        BBROWSER *g = d.BROWSER;
        const QRect cell = g->visualRect(g->model()->index(1, 1)); // IRMIK's code
        // A click on this cell ticks the row and moves the current column to the name (3).
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(d.chkdeg());
        QVERIFY(d.CHKSTATUS());
        QCOMPARE(g->CURRENTCOLUMN(), 3);
        // A second click on the same cell unticks the row.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!d.CHKSTATUS());
        // Ticked and unticked again: "İptal" asks nothing.
        d.PBIPTAL();
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(d.NRESULT, 0u);
    }

    void onlyAStoredTickEditCounts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("counts");
        // Only a Stored edit of column 1 sets chkdeg. A tick edit that begins or is typed does
        // not, and neither does a stored edit of the name column.
        QTest::newRow("stored tick") << int(CellEditMode::Stored) << 1 << true;
        QTest::newRow("tick edit begins") << int(CellEditMode::Begin) << 1 << false;
        QTest::newRow("tick typed") << int(CellEditMode::Typed) << 1 << false;
        QTest::newRow("stored name") << int(CellEditMode::Stored) << 3 << false;
    }
    void onlyAStoredTickEditCounts()
    {
        QFETCH(int, mode);
        QFETCH(int, column);
        QFETCH(bool, counts);
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        showAll(d);
        QVERIFY(d.BROWSER->EDITABLE());
        QVERIFY(d.BROWSER->GETCOLUMN(1)->EDITABLE() && !d.BROWSER->GETCOLUMN(3)->EDITABLE());
        BCellEditEvent e;
        e.grid = d.BROWSER;
        e.mode = CellEditMode(mode);
        e.column = column;
        // CELLEDIT accepts the event in every row.
        QVERIFY(d.BROWSER->OWNER()->CELLEDIT(e));
        QCOMPARE(d.chkdeg(), counts);
    }

    void allTickedAlreadyPresentStillReportsSuccess()
    {
        test::ScriptedMessages messages;
        OpenProblem &p = openProblem();
        for (const QString &name : {QStringLiteral("ÇAYIR"), QStringLiteral("İNCİR")}) {
            // Both names are put into the problem first: a blank row padded to kCellWidth, with
            // the name left-justified to kYmNameWidth.
            Row row(YM_COLUMNS, QString(kCellWidth, u' '));
            row[YMNAME] = name.leftJustified(kYmNameWidth);
            {
                ProblemChange change(p);
                ProblemLists &l = change.lists();
                l.AYMLIST.append(row);
                l.AYMADLARI.append(name);
                l.AYMSTOK.append(true);
            }
        }
        DATADLGSENSITIVESEARCH d(nullptr);
        d.CBGROUPS->setCurrentIndex(3); // B: ÇAYIR and İNCİR
        QCoreApplication::processEvents();
        d.PBHSEC();
        d.PBEKLE();
        // NRESULT is 1 even though both ticked names were already there. No duplicates are added,
        // and LYMDEG and LAMATDEG are both set.
        QCOMPARE(d.NRESULT, 1u);
        QCOMPARE(p.AYMADLARI().size(), 2);
        QVERIFY(p.LYMDEG() && p.LAMATDEG());
        // An empty list from checkInvariants means no problem rule is reported broken.
        QCOMPARE(p.checkInvariants(), QStringList());
    }

    void closeBoxWithTicksAsks()
    {
        test::ScriptedMessages messages;
        // The Yes answer is queued before the close that raises the question.
        messages.answer(MessageAnswer::Yes);
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.CBGROUPS->setCurrentIndex(3);
        QCoreApplication::processEvents();
        d.PBHSEC();
        d.close();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).caption, QStringLiteral("Uyarı..."));
        QCOMPARE(messages.shown().at(0).style, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION)); // Escape stays
        // Yes adds both rows of group B and accepts the dialog.
        QCOMPARE(d.NRESULT, 1u);
        QCOMPARE(d.result(), 1);
        QCOMPARE(openProblem().AYMADLARI(), (QStringList{"ÇAYIR", "İNCİR"}));
    }

    // Leaving either add dialog with ticked rows asks whether they are added; Escape or the box's
    // close button keep the dialog with its ticks, and nothing is added.
    void escapeOnTheAddQuestionKeepsTheTicks()
    {
        // Each act is tried once after Escape and once after the close box. The final Yes adds the
        // rows, so every pass resets the problem first.
        for (Act act : {Act::Escape, Act::CloseButton}) {
            openProblem().reset();
            // init is called by hand to rewrite the tables, since Qt runs it only once per test
            // function.
            init();
            DATADLGSENSITIVESEARCH d(nullptr);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.CBGROUPS->setCurrentIndex(3);
            QCoreApplication::processEvents();
            d.PBHSEC();
            for (const bool byKey : {false, true}) {
                // A fresh RealBoxes holds the single act for this one box.
                test::RealBoxes boxes({act});
                if (byKey)
                    QTest::keyClick(&d, Qt::Key_Escape);
                else
                    d.close();
                QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Seçilen yem maddeleri var!\r\n\r\nAktif matrise ekleyecek misiniz?")});
                QVERIFY(d.isVisible());
                QVERIFY(d.chkdeg());
                QVERIFY(openProblem().AYMADLARI().isEmpty());
            }
            // Yes at the end adds both rows of group B.
            test::RealBoxes boxes({Act::Yes});
            d.close();
            QCOMPARE(openProblem().AYMADLARI(), (QStringList{"ÇAYIR", "İNCİR"}));
        }

        BBESMADEKLE_DLG e(nullptr);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        // Record 2 is HP, and CHKSELECT ticks it.
        e.BROWSER->SERVER()->GOTO(2);
        e.CHKSELECT();
        const QStringList before = openProblem().ABMADLARI();
        {
            test::RealBoxes boxes({Act::Escape});
            e.PBIPTAL();
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Seçilen besin maddeleri var!\r\n\r\nAktif matrise eklensin mi?")});
        }
        QVERIFY(e.isVisible());
        QVERIFY(e.chkdeg());
        QCOMPARE(openProblem().ABMADLARI(), before);
        // No closes the dialog and leaves the nutrient list as it was.
        test::RealBoxes boxes({Act::No});
        e.PBIPTAL();
        QVERIFY(!e.isVisible());
        QCOMPARE(openProblem().ABMADLARI(), before);
    }

    void groupChangeDropsTicks()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        showAll(d);
        d.PBHSEC();
        QVERIFY(d.CHKSTATUS());
        // Index 2 is group A. Changing group drops the ticks, so PBEKLE then adds nothing.
        d.CBGROUPS->setCurrentIndex(2);
        QCoreApplication::processEvents();
        QVERIFY(!d.CHKSTATUS());
        d.PBEKLE();
        QCOMPARE(d.NRESULT, 0u);
        QVERIFY(openProblem().AYMADLARI().isEmpty());
    }

    void cancelWithTicksAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No adds nothing") << false;
        QTest::newRow("Yes adds") << true;
    }
    void cancelWithTicksAsks()
    {
        QFETCH(bool, yes);
        test::ScriptedMessages messages;
        messages.answer(yes ? MessageAnswer::Yes : MessageAnswer::No);
        DATADLGSENSITIVESEARCH d(nullptr);
        d.CBGROUPS->setCurrentIndex(3);
        QCoreApplication::processEvents();
        d.PBHSEC();
        d.PBIPTAL();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text,
                 QStringLiteral("Seçilen yem maddeleri var!\r\n\r\nAktif matrise ekleyecek misiniz?"));
        QCOMPARE(d.NRESULT, yes ? 1u : 0u);
        QCOMPARE(openProblem().AYMADLARI(), yes ? (QStringList{"ÇAYIR", "İNCİR"}) : QStringList());
        // ORMDBF is closed again once the dialog is done, whether the answer was Yes or No.
        QVERIFY(!referenceTables().ORMDBF);
    }

    void tickAllUntickAllCancelAsksNothing()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        showAll(d);
        d.PBHSEC();
        d.PBHKALDIR();
        d.PBIPTAL();
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(d.NRESULT, 0u);
    }

    void recordNumbersAboveNineHundredNinetyNine()
    {
        QList<Ingredient> many;
        // 1001 rows, only the last of them named. The list shows that one row, as record 1, with
        // the four-digit code "1001".
        for (int i = 1; i <= 1001; ++i)
            many.append({i == 1001 ? QStringLiteral("SONUNCU") : QString(), "A"});
        writeReference(m_dir.path(), many);
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        showAll(d);
        BARRAYSERVER *s = d.BROWSER->SERVER();
        QCOMPARE(s->LASTREC(), 1);
        QCOMPARE(s->textAt(1, 2), QStringLiteral("1001"));
        d.PBHSEC();
        d.PBEKLE();
        QCOMPARE(d.NRESULT, 1u);
        QCOMPARE(openProblem().AYMADLARI(), QStringList{"SONUNCU"});
        // Entry 1 of AAMAT holds the KM value that writeReference gave the 1001st row: "1001",
        // right-justified to 11.
        QCOMPARE(openProblem().AAMAT().at(1), Row{QStringLiteral("1001").rightJustified(11)});
    }

    void nutrientDialogTicksAndAdds()
    {
        test::ScriptedMessages messages;
        BBESMADEKLE_DLG d(nullptr);
        QVERIFY(d.opened());
        BARRAYSERVER *s = d.BROWSER->SERVER();
        QCOMPARE(s->LASTREC(), 2);
        // With two definitions the code column is three wide: "  2".
        QCOMPARE(s->textAt(2, 2), QStringLiteral("  2"));
        d.PBHSEC();
        d.PBHKALDIR();
        d.PBIPTAL();
        QVERIFY(messages.shown().isEmpty());
        // NRESULT is compared as an int here but as unsigned in the ingredient dialog.
        QCOMPARE(d.NRESULT, 0);

        BBESMADEKLE_DLG e(nullptr);
        e.BROWSER->SERVER()->GOTO(2);
        e.CHKSELECT();
        QVERIFY(e.chkdeg());
        messages.answer(MessageAnswer::Yes);
        e.PBIPTAL();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(e.NRESULT, 1);
        // Ticking only HP still gives AĞIRLIK and KM ahead of it in the problem's list.
        QCOMPARE(openProblem().ABMADLARI(), (QStringList{"AĞIRLIK", "KM", "HP"}));
        QCOMPARE(openProblem().checkInvariants(), QStringList());
        QVERIFY(!referenceTables().ORMDBF && !referenceTables().OBMDESCDBF);
    }

    void nutrientDialogSpaceAndClickTick()
    {
        test::ScriptedMessages messages;
        messages.answer(MessageAnswer::Yes);
        BBESMADEKLE_DLG d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        BBROWSER *g = d.BROWSER;
        // The current column is 3, but Space ticks the current row, KM, from any column.
        QCOMPARE(g->CURRENTCOLUMN(), 3);
        QTest::keyClick(g, Qt::Key_Space); // KM
        QVERIFY(d.chkdeg());
        QVERIFY(d.ANYCHCKED());
        QTest::keyClick(g, Qt::Key_Space);
        QVERIFY(!d.ANYCHCKED());
        const QRect cell = g->visualRect(g->model()->index(1, 3)); // HP's unit
        // A click on HP's row ticks it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(d.ANYCHCKED());
        // The close box asks; Yes adds.
        d.close();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text,
                 QStringLiteral("Seçilen besin maddeleri var!\r\n\r\nAktif matrise eklensin mi?"));
        QCOMPARE(d.NRESULT, 1);
        QCOMPARE(openProblem().ABMADLARI(), (QStringList{"AĞIRLIK", "KM", "HP"}));
    }

    void nutrientDialogUntickAllThenAddAddsNothing()
    {
        test::ScriptedMessages messages;
        BBESMADEKLE_DLG d(nullptr);
        d.PBHSEC();
        d.PBHKALDIR();
        d.PBEKLE();
        QCOMPARE(d.NRESULT, 0);
        QVERIFY(openProblem().ABMADLARI().isEmpty());
        QVERIFY(messages.shown().isEmpty());
    }

    void nutrientTickedAndUntickedAsksNothing()
    {
        test::ScriptedMessages messages;
        BBESMADEKLE_DLG d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Two presses tick and untick. chkdeg stays true, but nothing is ticked, so PBIPTAL asks
        // nothing.
        QTest::keyClick(d.BROWSER, Qt::Key_Space);
        QTest::keyClick(d.BROWSER, Qt::Key_Space);
        QVERIFY(d.chkdeg());
        d.PBIPTAL();
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(d.NRESULT, 0);
        QCOMPARE(d.result(), 0);
        QVERIFY(openProblem().ABMADLARI().isEmpty());
        QVERIFY(!referenceTables().ORMDBF && !referenceTables().OBMDESCDBF);
    }

    void nutrientNumbersAboveNineHundredNinetyNine()
    {
        const QString defs = QDir(m_dir.path()).filePath("VMKBMDESC.DBF");
        QFile::remove(defs);
        QVERIFY(DbfFileSpec(defs).create(nutrientDefinitionStructure()));
        {
            DBSERVERR t(defs, false, false);
            // The definitions become X1 to X1000, with HP last, so HP's number needs four digits.
            for (int i = 1; i <= 1001; ++i) {
                QVERIFY(t.append());
                QVERIFY(t.fieldPut("ABRRE", i == 1001 ? QStringLiteral("HP") : QStringLiteral("X%1").arg(i)));
                QVERIFY(t.fieldPut("UNIT", QStringLiteral("%")));
            }
            QVERIFY(t.commit());
            t.close();
        }
        test::ScriptedMessages messages;
        BBESMADEKLE_DLG d(nullptr);
        QVERIFY(d.opened());
        BARRAYSERVER *s = d.BROWSER->SERVER();
        QCOMPARE(s->LASTREC(), 1001);
        // The code column widens to four here, so record 1 shows as "   1".
        QCOMPARE(s->textAt(1, 2), QStringLiteral("   1"));
        QCOMPARE(s->textAt(1001, 2), QStringLiteral("1001"));
        s->GOTO(1001);
        d.CHKSELECT();
        d.PBEKLE();
        // With no ingredient in the problem, KM is not among these definitions, so it is not
        // added.
        QCOMPARE(d.NRESULT, 1);
        // No ingredient in the problem: "AĞIRLIK", then "KM" is not a definition here, then HP.
        QCOMPARE(openProblem().ABMADLARI(), (QStringList{"AĞIRLIK", "HP"}));
    }

    void everyColumnShowsWithoutScrollingSideways()
    {
        test::ScriptedMessages messages;
        DATADLGSENSITIVESEARCH d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        showAll(d);
        // There is no sideways scroll bar, and the tick-all button sits right of the list.
        QVERIFY(!d.BROWSER->horizontalScrollBar()->isVisible());
        QVERIFY(d.PBHSEC_->x() >= d.BROWSER->geometry().right());
        QCOMPARE(d.windowIcon().isNull(), false);
        BBESMADEKLE_DLG e(nullptr);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QVERIFY(!e.BROWSER->horizontalScrollBar()->isVisible());
        QVERIFY(e.PBHSEC_->x() >= e.BROWSER->geometry().right());
        QCOMPARE(e.windowIcon().isNull(), false);
    }

    // "Ekle" brings the contents into the unit of the problem's row: wheat's energy, stored in
    // kcal/kg in the reference, comes into a problem whose energy row is in MCal/kg divided by 1000.
    void ingredientDialogBringsContentsIntoTheRowsUnit()
    {
        test::ScriptedMessages messages;
        const QString matrix = QDir(m_dir.path()).filePath("MATNRC6.DBF");
        QFile::remove(matrix);
        QVERIFY(DbfFileSpec(matrix).create({{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0},
                                            {"GRUBU", u'C', 11, 0}, {"ME_KA", u'C', 11, 0}}));
        {
            DBSERVERR t(matrix, false, false);
            QVERIFY(t.append());
            QVERIFY(t.fieldPut("KOD", 1));
            QVERIFY(t.fieldPut("YM_ADI", "BUGDAY"));
            QVERIFY(t.fieldPut("FIATI", QStringLiteral("0.180").rightJustified(11)));
            QVERIFY(t.fieldPut("GRUBU", "A"));
            // 3050 in Kcal/Kg becomes 3.0500 in the problem's MCal/Kg row: divided by 1000, four
            // decimals, right-justified to 11.
            QVERIFY(t.fieldPut("ME_KA", QStringLiteral("3050.0000").rightJustified(11)));
            QVERIFY(t.commit());
        }
        const QString defs = QDir(m_dir.path()).filePath("VMKBMDESC.DBF");
        QFile::remove(defs);
        QVERIFY(DbfFileSpec(defs).create(nutrientDefinitionStructure()));
        {
            DBSERVERR d(defs, false, false);
            QVERIFY(d.append());
            QVERIFY(d.fieldPut("ABRRE", "ME_KA"));
            QVERIFY(d.fieldPut("UNIT", "Kcal/Kg"));
            QVERIFY(d.commit());
        }
        OpenProblem &p = openProblem();
        Row energy(BM_COLUMNS, QString(kCellWidth, u' '));
        energy[BMNAME] = QStringLiteral("ME_KA").leftJustified(kBmNameWidth);
        energy[BMUNIT] = QStringLiteral("MCal/Kg").leftJustified(kCellWidth);
        {
            ProblemChange change(p);
            ProblemLists &l = change.lists();
            l.ABMLIST = {energy};
            l.ABMADLARI = {"ME_KA"};
            l.ABMBIRIMLERI = {"MCal/Kg"};
            // AAMAT starts with one empty row, matching the one row of ABMLIST.
            l.AAMAT = {Row()};
        }

        DATADLGSENSITIVESEARCH d(nullptr);
        QVERIFY(d.opened());
        QVERIFY(!referenceTables().OBMDESCDBF); // the units were read, the definitions closed again
        showAll(d);
        d.PBHSEC();
        d.PBEKLE();
        QCOMPARE(d.NRESULT, 1u);
        QCOMPARE(p.AAMAT(), (RowList{{QStringLiteral("3.0500").rightJustified(11)}}));
        QVERIFY(messages.shown().isEmpty());

        // Without the definitions the units are unknown: the dialog says so and does not open.
        QFile::remove(defs);
        // Without VMKBMDESC.DBF the dialog shows one message, does not open, and leaves both
        // tables closed.
        DATADLGSENSITIVESEARCH e(nullptr);
        QVERIFY(!e.opened());
        QVERIFY(!referenceTables().ORMDBF && !referenceTables().OBMDESCDBF);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text, QStringLiteral("VMKBMDESC.DBF dosyası yok..!"));
    }

    // The nutrient dialog lays the dry matter in its definition's unit, as its contents come.
    void nutrientDialogLaysTheDryMatterInItsDefinitionsUnit()
    {
        test::ScriptedMessages messages;
        const QString defs = QDir(m_dir.path()).filePath("VMKBMDESC.DBF");
        {
            DBSERVERR d(defs, false, false);
            // The first definition is KM. Its unit is changed to g/kg.
            QVERIFY(d.goTop());
            QVERIFY(d.fieldPut("UNIT", "g/kg")); // KM
            QVERIFY(d.commit());
        }
        OpenProblem &p = openProblem();
        Row row(YM_COLUMNS, QString(kCellWidth, u' '));
        row[YMNAME] = QStringLiteral("ARPA").leftJustified(kYmNameWidth);
        {
            ProblemChange change(p);
            ProblemLists &l = change.lists();
            l.AYMLIST = {row};
            l.AYMADLARI = {"ARPA"};
            l.AYMSTOK = {true};
        }
        BBESMADEKLE_DLG d(nullptr);
        QVERIFY(d.opened());
        // Ticking HP also brings KM in at index 1, and KM keeps the g/kg unit of its definition.
        d.BROWSER->SERVER()->GOTO(2); // HP
        d.CHKSELECT();
        d.PBEKLE();
        QCOMPARE(d.NRESULT, 1);
        QCOMPARE(p.ABMADLARI(), (QStringList{"AĞIRLIK", "KM", "HP"}));
        QCOMPARE(p.ABMBIRIMLERI().at(1), QStringLiteral("g/kg"));
        QCOMPARE(p.ABMLIST().at(1).at(BMUNIT), QStringLiteral("g/kg").leftJustified(kCellWidth));
    }

    void missingReferenceGivesNothing()
    {
        test::ScriptedMessages messages;
        // Without MATNRC6.DBF neither dialog opens. Each shows one message, and both tables are
        // left closed.
        QFile::remove(QDir(m_dir.path()).filePath("MATNRC6.DBF"));
        DATADLGSENSITIVESEARCH d(nullptr);
        QVERIFY(!d.opened());
        BBESMADEKLE_DLG e(nullptr);
        QVERIFY(!e.opened());
        QVERIFY(!referenceTables().ORMDBF && !referenceTables().OBMDESCDBF);
        QCOMPARE(messages.shown().size(), 2);
    }
};

QTEST_MAIN(TestReferenceAddDialogs)
#include "tst_reference_add_dialogs.moc"
