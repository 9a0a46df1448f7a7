/*
 * Drives the definition editor window BM_EDIT_WIN and its entry dialog BM_EKLE_DLG with simulated
 * keys, clicks and queued message-box answers, then checks focus, flags, shown messages and the
 * bytes and modes of the definition and matrix tables on disk. Each slot builds its own fixtures:
 * a RefDbRoot written with definitions and a matrix, a ScriptedMessages whose answers must be
 * queued before the call that asks, and, where status text matters, a StatusLineHost. Slots that
 * save clear referenceTables().ABMDESC before and after, so decimals read later come from what was
 * written and not from an earlier slot.
 */
#include "refdb/bm_edit_win.h"

#include "controls/balloon_tip.h"
#include "controls/button_keys.h"
#include "controls/grid_subclasses.h"
#include "controls/menu_builder.h"
#include "controls/number_field.h"
#include "controls/shell_host.h"
#include "controls/shell_menus.h"
#include "problem/reference_tables.h"
#include "refdb/bm_ekle_dlg.h"
#include "quiet_waits.h"
#include "real_boxes.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <functional>

#include <sys/stat.h>

using namespace vexo;
using vexo::test::Definition;
using vexo::test::RefDbRoot;
using Act = vexo::test::RealBoxes::Act;

// Registers Act as a meta-type so QTest::addColumn<Act> and QFETCH can carry it in a data table.
Q_DECLARE_METATYPE(vexo::test::RealBoxes::Act)

namespace {

// Records are numbered from 1, so the loop runs 1 through LASTREC inclusive and reads column 3,
// trimmed of its padding, for an ordered list the slots compare against.
QStringList abbreviations(BARRAYSERVER &s)
{
    QStringList out;
    for (int r = 1; r <= s.LASTREC(); ++r)
        out.append(s.textAt(r, 3).trimmed());
    return out;
}

// Sends each character with the fixed key code Key_A and the character as the event text, so
// characters with no Qt key code still reach the field.
void type(QLineEdit *field, const QString &text)
{
    // Focusing first means typing into another field later takes the focus away from this one,
    // which is what triggers the normalising and checking done on leaving.
    field->setFocus();
    // Selecting all makes the first typed character replace the padded initial value instead of
    // being appended to it.
    field->selectAll();
    // Any letter, Turkish ones included, typed as the keyboard would send it.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_A, QString(c), Qt::NoModifier);
}

// A main window that only keeps what is put on its status line.
class StatusLineHost : public ShellHost
{
public:
    // Hands itself to setShellHost on construction and clears it on destruction, so later slots do
    // not reach a destroyed host.
    StatusLineHost() { setShellHost(this); }
    ~StatusLineHost() override { setShellHost(nullptr); }
    QWidget *mainWindow() override { return nullptr; }
    QMdiArea *canvas() override { return nullptr; }
    bool runCommand(const QString &) override { return false; }
    // Every status text is appended, so a slot can count how many reached the status line, for
    // example exactly one when the editor opens.
    void setStatusText(const QString &text) override { status << text; }
    void showHelp(const QString &) override {}
    void showAbout() override {}
    BuiltMenu &mainMenu() override { return menu; }
    BuiltMenu *shownMenu() override { return &menu; }
    void showMenu(BuiltMenu *) override {}
    void rebuildMainMenu() override {}
    void MI_ENADISABLE() override {}
    void ADDDATAWINDOW(QWidget *) override {}
    void REMOVEDATAWINDOW(QWidget *) override {}
    QWidget *GETDATAWINDOW(const QString &) const override { return nullptr; }
    QList<QWidget *> GETDATAWINDOWS() const override { return {}; }
    void CLOSINGDATAWINDOWS() override {}
    bool CLOSEWINDOWSEXIST() override { return true; }
    void WHOCHANGES() override {}
    QWidget *openDataWindow(const QString &, const std::function<QWidget *()> &) override { return nullptr; }
    void addCloseParticipant(CloseParticipant *) override {}
    void removeCloseParticipant(CloseParticipant *) override {}
    void setDropHandler(std::function<void(const QStringList &)>) override {}

    // A menu built from emptyShellMenu with a no-op callback, returned by both mainMenu and
    // shownMenu.
    BuiltMenu menu{emptyShellMenu(), [](const QString &) {}};
    QStringList status;
};

} // namespace

// Each private slot runs as one Qt Test case, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestBmEditWin : public QObject
{
    Q_OBJECT
private slots:
    // The four strings are name, abbreviation, unit and decimals, in the same order as the fields
    // listed in okSaysWhichFieldIsEmpty.
    void dialogFlagsFollowTheUser()
    {
        // An existing definition: the abbreviation is locked; changing the unit alone is a change.
        BM_EKLE_DLG d(nullptr, {"Kuru Madde", "KM", "%", "    4"});
        d.show();
        QVERIFY(!d.SLE_KISALTMA->isEnabled());
        QVERIFY(!d.LBDEG && !d.LADEG); // filling in is no change
        type(d.SLE_BRIM, QStringLiteral("g/kg"));
        // PB_OK is called directly rather than through a click, and RESULT 1 marks the dialog as
        // accepted.
        d.PB_OK();
        QCOMPARE(d.RESULT, 1);
        // Typing only the unit sets LBDEG and leaves LADEG clear.
        QVERIFY(d.LBDEG && !d.LADEG);
        QCOMPARE(d.SBRIM, QStringLiteral("g/kg"));
        // Decimals come back right-aligned to width 11: the input "    4" (width 5) becomes ten
        // spaces followed by 4.
        QCOMPARE(d.SDESIM, QStringLiteral("          4"));

        // OK without a change is Cancel.
        BM_EKLE_DLG same(nullptr, {"Kuru Madde", "KM", "%", "    4"});
        same.PB_OK();
        QCOMPARE(same.RESULT, 0);
        // Besides the zero RESULT, the output strings are left empty.
        QVERIFY(same.SBMADI.isEmpty() && same.SDESIM.isEmpty());
    }

    // Fields padded only with spaces, at widths 25, 15, 11 and 5, make the dialog treat the row as
    // new, so the abbreviation is editable and limited to 10 characters.
    void blankRowNeedsAllFourAndSoundValues()
    {
        test::ScriptedMessages messages;
        BM_EKLE_DLG d(nullptr, {QString(25, u' '), QString(15, u' '), QString(11, u' '), QString(5, u' ')});
        d.show();
        // The "|| true" makes this check always pass; the wait only gives the window a chance to
        // become active.
        QVERIFY(QTest::qWaitForWindowActive(&d) || true);
        QVERIFY(d.SLE_KISALTMA->isEnabled());
        QCOMPARE(d.SLE_KISALTMA->maxLength(), 10);
        type(d.SLE_BMADI, QStringLiteral("Çinko"));
        d.PB_OK();
        QVERIFY(d.isVisible());
        // Focus is accepted either application-wide or as the dialog's own focus widget, because
        // the dialog may not be the active window.
        QCOMPARE(QApplication::focusWidget() == d.SLE_KISALTMA || d.focusWidget() == d.SLE_KISALTMA, true);
        QCOMPARE(messages.shown().size(), 1); // an empty field takes the focus and says why
        QCOMPARE(messages.shown()[0].text, QStringLiteral("Kısaltma girilmedi..."));
        messages.clear();
        type(d.SLE_BRIM, QStringLiteral("mg"));
        type(d.SLE_DESIM, QStringLiteral("2"));
        // Refused values are told, and the focus goes to the field to mend.
        type(d.SLE_KISALTMA, QStringLiteral("Ёж"));
        // Typing anything into the abbreviation sets LADEG even before the value is accepted.
        QVERIFY(d.LADEG);
        d.PB_OK();
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), d.SLE_KISALTMA);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("Uyarı..."));
        // The message is the refusal text, then " : ", then a reason.
        QVERIFY2(messages.shown()[0].text.startsWith(kAbbreviationRefused + QStringLiteral(" : ")),
                 qPrintable(messages.shown()[0].text));
        QVERIFY(messages.shown()[0].text.size() > kAbbreviationRefused.size() + 3); // the table's reason
        type(d.SLE_KISALTMA, QStringLiteral(" çinko-ön"));
        // Typing into the unit takes the focus off the abbreviation, which is when it is
        // normalised.
        type(d.SLE_BRIM, QStringLiteral("mg"));
        QCOMPARE(d.SLE_KISALTMA->text(), QStringLiteral("CINKO_ON")); // normalised on leaving
        // Both a negative count and 7 are refused at OK with the same text, and the focus returns
        // to the decimals field each time.
        for (const char *bad : {"-2", "7"}) {
            messages.clear();
            type(d.SLE_DESIM, QString::fromLatin1(bad));
            d.PB_OK();
            QVERIFY2(d.isVisible(), bad);
            QCOMPARE(d.focusWidget(), d.SLE_DESIM);
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown()[0].text, kDecimalsRefused);
        }
        messages.clear();
        type(d.SLE_DESIM, QStringLiteral("2"));
        d.PB_OK();
        QCOMPARE(d.RESULT, 1);
        QVERIFY(d.LADEG && d.LBDEG);
        QCOMPARE(d.SKISALTMA, QStringLiteral("CINKO_ON"));
        QCOMPARE(d.SBMADI, QStringLiteral("Çinko"));
        // Again padded to width 11, so "2" becomes ten spaces and 2.
        QCOMPARE(d.SDESIM, QStringLiteral("          2"));
        QVERIFY(messages.shown().isEmpty());
    }

    // Typing and then erasing leaves the abbreviation empty while LADEG stays set; OK still
    // catches the empty field.
    void typingThenClearingKeepsTheFlagButOkStops()
    {
        test::ScriptedMessages messages;
        BM_EKLE_DLG d(nullptr, {"Yeni", "", "mg", "    1"});
        d.show();
        type(d.SLE_KISALTMA, QStringLiteral("A"));
        QTest::keyClick(d.SLE_KISALTMA, Qt::Key_Backspace);
        QVERIFY(d.LADEG);
        d.PB_OK();
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), d.SLE_KISALTMA);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].text, QStringLiteral("Kısaltma girilmedi..."));
        // Enter moves the focus on.
        QTest::keyClick(d.SLE_KISALTMA, Qt::Key_Return);
        // Return moves the focus from the abbreviation to the unit, the next field in order.
        QCOMPARE(d.focusWidget(), d.SLE_BRIM);
    }

    // OK with an empty field puts the focus there and says which field it waits for.
    void okSaysWhichFieldIsEmpty_data()
    {
        // "empty" indexes the fields array built in the test: 0 name, 1 abbreviation, 2 unit, 3
        // decimals.
        QTest::addColumn<int>("empty");
        QTest::addColumn<QString>("word");
        QTest::newRow("name") << 0 << "Besin maddesi adı girilmedi...";
        QTest::newRow("abbreviation") << 1 << "Kısaltma girilmedi...";
        QTest::newRow("unit") << 2 << "Birim girilmedi...";
        QTest::newRow("decimals") << 3 << "Desimal hane sayısı girilmedi...";
    }
    void okSaysWhichFieldIsEmpty()
    {
        QFETCH(int, empty);
        QFETCH(QString, word);
        test::ScriptedMessages messages;
        BM_EKLE_DLG d(nullptr, {QString(25, u' '), QString(15, u' '), QString(11, u' '), QString(5, u' ')});
        d.show();
        QLineEdit *fields[] = {d.SLE_BMADI, d.SLE_KISALTMA, d.SLE_BRIM, d.SLE_DESIM};
        const char *values[] = {"Çinko", "ZN", "mg", "2"};
        // Only the row's chosen field is left blank, so exactly one message is expected and it
        // names that field.
        for (int i = 0; i < 4; ++i) {
            if (i != empty)
                type(fields[i], QString::fromUtf8(values[i]));
        }
        d.PB_OK();
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), fields[empty]);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("Uyarı..."));
        QCOMPARE(messages.shown()[0].text, word);
    }

    // A number of places that is none is refused in place with the tone and a word, and the field keeps
    // the number it had; the OK right after a refusal on leaving ends nothing.
    void decimalsThatAreNoneKeepTheLastOne_data()
    {
        // "atKeystroke" rows are refused as the characters arrive, with a balloon and the field
        // unchanged; the others are accepted as typed and refused only when the focus leaves.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<bool>("atKeystroke");
        QTest::addColumn<QString>("word");
        // The expected keystroke text comes from numberCharactersText for field 3's name, so the
        // row follows that text whatever it says.
        const QString chars = numberCharactersText(BM_EKLE_DLG::fieldName(3), false);
        QTest::newRow("letters") << "abc" << false << true << chars;
        QTest::newRow("pasted 2x") << "2x" << true << true << chars;
        QTest::newRow("negative") << "-1" << false << false << kDecimalsRefused;
        QTest::newRow("too many") << "7" << false << false << kDecimalsRefused;
        QTest::newRow("a fraction") << "1.5" << false << false << kDecimalsRefused;
        QTest::newRow("two points") << "1.2.3" << false << false << kDecimalsRefused;
    }
    void decimalsThatAreNoneKeepTheLastOne()
    {
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(bool, atKeystroke);
        QFETCH(QString, word);
        test::ScriptedMessages messages;
        BM_EKLE_DLG d(nullptr, {"Kuru Madde", "KM", "%", "    4"});
        d.show();
        // Making the dialog active lets setFocus actually move the keyboard focus to the decimals
        // field.
        QApplication::setActiveWindow(&d);
        d.SLE_DESIM->setFocus();
        d.SLE_DESIM->selectAll();
        if (paste) {
            // The pasted row goes through the clipboard so the whole string arrives at once rather
            // than key by key.
            QApplication::clipboard()->setText(typed);
            d.SLE_DESIM->paste();
        } else {
            QTest::keyClicks(d.SLE_DESIM, typed);
        }
        if (atKeystroke) {
            // The field still holds the original padded "    4", so none of the refused characters
            // went in.
            QCOMPARE(d.SLE_DESIM->text(), QStringLiteral("    4"));
            QVERIFY(visibleBalloonTip());
            QCOMPARE(visibleBalloonTip()->text(), word);
        }
        // Moving the focus to the unit runs the leave check; for rows accepted as typed the field
        // falls back to 4 here.
        d.SLE_BRIM->setFocus(); // leaving the field
        QCOMPARE(d.SLE_DESIM->text().trimmed(), QStringLiteral("4"));
        if (!atKeystroke) {
            QVERIFY(visibleBalloonTip());
            QCOMPARE(visibleBalloonTip()->text(), word);
            // The OK right after the refusal does not close the dialog and puts the focus back on
            // the decimals field.
            d.PB_OK();
            QVERIFY(d.isVisible());
            QCOMPARE(d.focusWidget(), d.SLE_DESIM);
        }
        // The refusal sounded a tone yet showed no message box.
        QVERIFY(!messages.toneLog().isEmpty());
        QVERIFY(messages.shown().isEmpty()); // told in place, no box
        // A valid value afterwards is accepted, so the refusal leaves nothing that blocks OK.
        type(d.SLE_DESIM, QStringLiteral("2"));
        d.PB_OK();
        QCOMPARE(d.RESULT, 1);
        QCOMPARE(d.SDESIM, QStringLiteral("          2"));
    }

    void scriptedPass()
    {
        RefDbRoot root;
        test::ScriptedMessages messages;
        QVERIFY(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham protein", "HP", "%", 2},
                                       {"Kalsiyum", "CA", "%", 3}, {"Fosfor", "P", "%", 3}}));
        // Matrix columns match the four abbreviations and the table gets 3 rows, the count checked
        // after saving.
        QVERIFY(root.writeMatrix({"KM", "HP", "CA", "P"}, 3));
        referenceTables().ABMDESC.clear();
        BM_EDIT_WIN w(nullptr);
        QVERIFY(w.opened());
        // The runner replaces showing the dialog: it receives the dialog and fills it as a user
        // would, with a lowercase abbreviation that comes back as "LIZIN".
        w.setDialogRunner([](BM_EKLE_DLG &d) {
            d.show();
            type(d.SLE_BMADI, QStringLiteral("Lizin"));
            type(d.SLE_KISALTMA, QStringLiteral("lizin"));
            type(d.SLE_BRIM, QStringLiteral("%"));
            type(d.SLE_DESIM, QStringLiteral("3"));
            d.PB_OK();
        });
        w.show();
        BARRAYSERVER &s = w.rows()->server();
        // The grid starts with column 2 current.
        QCOMPARE(w.grid()->CURRENTCOLUMN(), 2);

        w.addButton->click();                         // add
        // Adding puts the cursor on the new record 5, after the four written ones.
        QCOMPARE(s.RECNO(), 5);
        // Return on the grid opens the dialog through the runner and fills record 5.
        QTest::keyClick(w.grid(), Qt::Key_Return);    // fill
        QCOMPARE(abbreviations(s), QStringList({"KM", "HP", "CA", "P", "LIZIN"}));

        s.GOTO(5);                                    // move LIZIN before HP
        // BMSSEC marks record 5 and enables the move action; BMSKAYDIR on record 2 puts it before
        // that record and disables the action again.
        w.BMSSEC();
        QVERIFY(w.kaydirAction()->isEnabled());
        s.GOTO(2);
        w.BMSKAYDIR();
        QVERIFY(!w.kaydirAction()->isEnabled());
        QCOMPARE(abbreviations(s), QStringList({"KM", "LIZIN", "HP", "CA", "P"}));

        s.GOTO(4);                                    // delete CA
        // Deleting asks two questions, so two Yes answers are queued before the click; any further
        // question would be counted by unexpectedQuestions.
        messages.answer(MessageAnswer::Yes);
        messages.answer(MessageAnswer::Yes);
        w.deleteButton->click();
        QCOMPARE(abbreviations(s), QStringList({"KM", "LIZIN", "HP", "P"}));

        // Under a real display a picture of the editor can be kept for looking at.
        if (const QString dir = qEnvironmentVariable("VEXO_SCREENSHOT_DIR"); !dir.isEmpty())
            w.grab().save(dir + QStringLiteral("/bm_edit_win.png"));
        w.saveButton->click();                        // save
        // A successful save closes the editor.
        QVERIFY(!w.isVisible());
        DbfTable matrix(root.path(kReferenceMatrixFile), true, true);
        // Eight fields: the four fixed columns plus one per remaining definition, in the edited
        // order, with CA gone.
        QCOMPARE(matrix.dbStruct().size(), 8);
        QStringList columns;
        for (const DbfField &f : matrix.dbStruct())
            columns << f.name;
        QCOMPARE(columns, QStringList({"KOD", "YM_ADI", "FIATI", "GRUBU", "KM", "LIZIN", "HP", "P"}));
        // The matrix keeps its 3 rows through the column change.
        QCOMPARE(matrix.lastRec(), 3u);
        QCOMPARE(messages.unexpectedQuestions(), 0);
        // The saved definitions' decimals reach the editors at once.
        QCOMPARE(nutrientDecimals(QStringLiteral("LIZIN")), 3);
        QCOMPARE(nutrientDecimals(QStringLiteral("HP")), 2);
        QCOMPARE(nutrientDecimals(QStringLiteral("CA")), 4);
        // Cleared again so later slots do not see these definitions.
        referenceTables().ABMDESC.clear();
    }

    // Enter on the focused ✓ presses it, as Space does (the program's key for every focused button).
    void enterOnTheFocusedTickSaves()
    {
        // Installed before the window exists so Return on a focused button presses it.
        installButtonKeys();
        RefDbRoot root;
        test::ScriptedMessages messages;
        QVERIFY(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham protein", "HP", "%", 2}}));
        QVERIFY(root.writeMatrix({"KM", "HP"}, 2));
        BM_EDIT_WIN w(nullptr);
        w.show();
        w.activateWindow();
        // The window must be active for the key event to reach the focused save button.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.saveButton->setFocus();
        QTest::keyClick(w.saveButton, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        // Saving with no edits still closes with result 1.
        QCOMPARE(w.result(), 1);
        QCOMPARE(messages.unexpectedQuestions(), 0);
        referenceTables().ABMDESC.clear();
    }

    // The editor opens wide enough for all five columns, "Birim" and "Desimal" too.
    void theEditorOpensWideEnoughForItsColumns()
    {
        RefDbRoot root;
        test::ScriptedMessages messages;
        QVERIFY(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham protein", "HP", "%", 2}}));
        QVERIFY(root.writeMatrix({"KM", "HP"}, 2));
        BM_EDIT_WIN w(nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        BCLASSBROWSER *grid = w.grid();
        QCOMPARE(grid->COLUMNCOUNT(), 5);
        int columns = 0;
        for (int c = 0; c < grid->COLUMNCOUNT(); ++c)
            columns += grid->columnWidth(c);
        // The five column widths together must fit the viewport, and a horizontal scroll maximum
        // of 0 means nothing is left to scroll to.
        QVERIFY2(columns <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(grid->viewport()->width())));
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    }

    // After "Ekle" scrolls to the new last row, the frozen "No" column stands level with it.
    void frozenNumbersStayLevelAfterAnAdd()
    {
        RefDbRoot root;
        test::ScriptedMessages messages;
        QList<Definition> definitions;
        QStringList names;
        // Thirty definitions give more rows than the 520 by 320 window can show, so adding a row
        // must scroll.
        for (int i = 1; i <= 30; ++i) {
            definitions.append({QStringLiteral("Madde %1").arg(i), QStringLiteral("M%1").arg(i), QStringLiteral("%"), 2});
            names << QStringLiteral("M%1").arg(i);
        }
        QVERIFY(root.writeDefinitions(definitions));
        QVERIFY(root.writeMatrix(names, 2));
        BM_EDIT_WIN w(nullptr);
        QVERIFY(w.opened());
        w.resize(520, 320);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The frozen "No" strip is found as the grid's child QTableView.
        auto *frozen = w.grid()->findChild<QTableView *>();
        QVERIFY(frozen && frozen->isVisible());
        w.addButton->click();
        // The new row comes into view, the grid scrolled.
        QTRY_VERIFY_WITH_TIMEOUT(w.grid()->verticalScrollBar()->value() > 0, 5000);
        // Lets queued events run so the frozen strip can follow the grid's scroll.
        test::runQueuedEvents();
        BARRAYSERVER &s = w.rows()->server();
        QCOMPARE(s.RECNO(), 31);
        QCOMPARE(frozen->verticalScrollBar()->value(), w.grid()->verticalScrollBar()->value());
        const QModelIndex current = w.grid()->currentIndex();
        // Zero-based row 30 is record 31.
        QCOMPARE(current.row(), 30);
        const QPoint inGrid = w.grid()->visualRect(current).center();
        // A point five pixels into the grid's viewport at the height of the current row's centre,
        // mapped through global coordinates into the strip; the strip row under it must also be
        // 30, so the two line up on screen.
        const QPoint inStrip = frozen->viewport()->mapFromGlobal(w.grid()->viewport()->mapToGlobal(QPoint(5, inGrid.y())));
        QCOMPARE(frozen->indexAt(inStrip).row(), 30);
    }

    void escapeOnTheSaveQuestionKeepsTheEditor_data()
    {
        // How the real save question box is dismissed.
        QTest::addColumn<Act>("act");
        QTest::newRow("Escape") << Act::Escape;
        QTest::newRow("close button") << Act::CloseButton;
    }

    // Leaving with changed definitions asks to save; Escape or the box's close button keep the
    // editor open with its rows and write nothing, whether it was left by "Çıkış", Escape or its
    // close box.
    void escapeOnTheSaveQuestionKeepsTheEditor()
    {
        QFETCH(Act, act);
        RefDbRoot root;
        QVERIFY(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham protein", "HP", "%", 2}}));
        QVERIFY(root.writeMatrix({"KM", "HP"}, 2));
        const QByteArray defs = root.bytes(kNutrientDefinitionFile);
        BM_EDIT_WIN w(nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        {
            test::ScriptedMessages messages;
            w.rows()->server().GOTO(2);
            messages.answer(MessageAnswer::Yes);
            messages.answer(MessageAnswer::Yes);
            w.PBSIL();
        }
        QVERIFY(w.rows()->BMCHANGE);
        const int rows = w.rows()->server().LASTREC();
        // The three ways of leaving are tried in turn against the same window, each of which must
        // ask once and then stay open.
        for (const auto &leave : {std::function<void()>([&] { w.PBCIKIS(); }),
                                  std::function<void()>([&] { QTest::keyClick(&w, Qt::Key_Escape); }),
                                  std::function<void()>([&] { w.close(); })}) {
            // Each attempt gets a fresh RealBoxes with the single act to perform on the box.
            test::RealBoxes boxes({act});
            leave();
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Besin maddesi tanımları değişti.\n\nKaydetmek istiyor musunuz?")});
            QCOMPARE(boxes.unexpected(), 0);
            QVERIFY(w.isVisible());
            QVERIFY(w.rows()->BMCHANGE);
            QCOMPARE(w.rows()->server().LASTREC(), rows);
            QCOMPARE(root.bytes(kNutrientDefinitionFile), defs);
        }
        // Finally answering No closes the editor without writing the definitions.
        test::RealBoxes boxes({Act::No});
        w.PBCIKIS();
        QVERIFY(!w.isVisible());
        QCOMPARE(root.bytes(kNutrientDefinitionFile), defs);
    }

    // A table of the pair that the user protected is named when the editor opens; the save that
    // would write it refuses, names why and keeps the edits, and the files keep bytes and mode.
    void aProtectedTableIsToldAtOpeningAndNeverWritten_data()
    {
        // "file" is the table made read-only, "mode" its permission bits, and "columnsChange"
        // chooses a delete, which changes matrix columns, or a name edit, which does not.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("columnsChange");
        QTest::newRow("definitions 0444, a name") << kNutrientDefinitionFile << 0444 << false;
        QTest::newRow("definitions 0400, a name") << kNutrientDefinitionFile << 0400 << false;
        QTest::newRow("definitions 0444, a column") << kNutrientDefinitionFile << 0444 << true;
        QTest::newRow("matrix 0444, a column") << kReferenceMatrixFile << 0444 << true;
        QTest::newRow("matrix 0400, a column") << kReferenceMatrixFile << 0400 << true;
    }
    void aProtectedTableIsToldAtOpeningAndNeverWritten()
    {
        QFETCH(QString, file);
        QFETCH(int, mode);
        QFETCH(bool, columnsChange);
        RefDbRoot root;
        StatusLineHost host;
        test::ScriptedMessages messages;
        QVERIFY(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham protein", "HP", "%", 2}}));
        QVERIFY(root.writeMatrix({"KM", "HP"}, 2));
        const QByteArray path = QFile::encodeName(root.path(file));
        // The mode is set before the editor opens, so the protection is seen at opening.
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        const QByteArray defs = root.bytes(kNutrientDefinitionFile), matrix = root.bytes(kReferenceMatrixFile);
        const QString word = file + QStringLiteral(" dosyası salt okunur açıldı (dosyanın yazma izni kapalı)");

        BM_EDIT_WIN w(nullptr);
        QVERIFY(w.opened());
        w.show();
        // Opening puts exactly one text on the status line, and it names only the protected table.
        QCOMPARE(host.status.size(), 1);
        QVERIFY2(host.status[0].startsWith(word), qPrintable(host.status[0]));
        QVERIFY(!host.status[0].contains(file == kReferenceMatrixFile ? kNutrientDefinitionFile : kReferenceMatrixFile));
        if (columnsChange) {
            w.rows()->server().GOTO(2);
            messages.answer(MessageAnswer::Yes);
            messages.answer(MessageAnswer::Yes);
            w.PBSIL();
        } else {
            QVERIFY(w.rows()->applyDialog(1, {1, false, true, QStringLiteral("Kuru madde oranı"), QStringLiteral("KM"),
                                              QStringLiteral("%"), QStringLiteral("4")}));
        }
        // Counted before saving so exactly one new message is expected from the refusal.
        const qsizetype told = messages.shown().size();
        w.PBKAYDET();
        QVERIFY(w.isVisible());
        QVERIFY(w.rows()->BMCHANGE);
        QCOMPARE(w.rows()->ALAN3DEG, columnsChange);
        QCOMPARE(messages.shown().size(), told + 1);
        const QString refusal = messages.shown().last().text;
        QVERIFY2(refusal.startsWith(word) && refusal.contains(QStringLiteral("değişiklikleriniz pencerede duruyor")),
                 qPrintable(refusal));
        QCOMPARE(root.bytes(kNutrientDefinitionFile), defs);
        QCOMPARE(root.bytes(kReferenceMatrixFile), matrix);
        struct stat st = {};
        QCOMPARE(::stat(path.constData(), &st), 0);
        // Only the permission bits (07777) are compared, so the refused save left the mode as set.
        QCOMPARE(int(st.st_mode & 07777), mode);
        // The closing question is answered No so the editor closes without another save attempt.
        messages.answer(MessageAnswer::No);
        w.PBCIKIS();
        QVERIFY(!w.isVisible());
    }

    void failedSaveKeepsTheEditorOpen()
    {
        RefDbRoot root;
        test::ScriptedMessages messages;
        QVERIFY(root.writeDefinitions({{"Kuru Madde", "KM", "%", 4}, {"Ham protein", "HP", "%", 2}}));
        QVERIFY(root.writeMatrix({"KM", "HP"}, 2));
        const QByteArray defs = root.bytes(kNutrientDefinitionFile);
        BM_EDIT_WIN w(nullptr);
        w.show();
        w.rows()->server().GOTO(2);
        messages.answer(MessageAnswer::Yes);
        messages.answer(MessageAnswer::Yes);
        w.PBSIL();
        // Makes the Replace step of the rebuild fail, so the save stops after the matrix work with
        // the files untouched.
        w.setRebuildFault([](RebuildStep s) { return s == RebuildStep::Replace; });
        w.PBKAYDET();
        QVERIFY(w.isVisible());
        // Both change flags survive the failure, so the edits can be saved again.
        QVERIFY(w.rows()->BMCHANGE && w.rows()->ALAN3DEG);
        QCOMPARE(root.bytes(kNutrientDefinitionFile), defs);
        QCOMPARE(messages.shown().last().text, kRebuildReplaceFailed);
        // Closing now asks, and No leaves everything as it was.
        messages.answer(MessageAnswer::No);
        w.PBCIKIS();
        QVERIFY(!w.isVisible());
        QCOMPARE(root.bytes(kNutrientDefinitionFile), defs);
    }
};

// Creates the application and runs every slot; the moc include is needed because this Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestBmEditWin)
#include "tst_bm_edit_win.moc"
