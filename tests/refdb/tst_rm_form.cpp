/*
 * Drives ReferenceIngredientForm through real key, mouse and clipboard events under Qt Test, then
 * checks what it shows, what it marks as changed in YYCHANGE and what handBack() returns. Before
 * each test, init builds a fresh RefDbRoot and ScriptedMessages and writes four nutrient
 * definitions, and cleanup fails the test if any question box was shown without a scripted answer.
 * The shared input() record lists its nutrient columns in a different order from the definitions,
 * and one definition has no column, so every value must be matched by name. The helpers open and
 * activate the form, type into the value column of a grid row, type into a field and tab away.
 * Later tests feed the hand-back to applyFormHandBack to check how it is written back into a
 * record.
 */
#include "refdb/rm_form.h"
#include "refdb/rm_form_dialog.h"

#include "controls/balloon_tip.h"
#include "controls/number_field.h"
#include "problem/typed_number.h"
#include "controls/bdata_column.h"
#include "controls/edit_subclasses.h"
#include "controls/grid_subclasses.h"
#include "problem/reference_tables.h"
#include "refdb/rm_rules.h"
#include "refdb/starter_database.h"
#include "quiet_waits.h"
#include "real_boxes.h"
#include "refdb_root.h"
#include "scripted_messages.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QClipboard>
#include <QtTest>


#include <functional>

using namespace vexo;
using vexo::test::RefDbRoot;
using Act = vexo::test::RealBoxes::Act;

// Registers the Act type so that QTest::addColumn<Act> and QFETCH can carry it as a data-driven
// column.
Q_DECLARE_METATYPE(vexo::test::RealBoxes::Act)

namespace {

// The record the editor hands over: its nutrient columns run HP, KM, CA while the definitions run
// KM, HP, NA (no column), CA.
RmFormInput input()
{
    // A record with one nutrient per field, named to match the definitions' short names; the
    // values are padded the way the test expects them to come back from the form.
    RmFormInput in;
    // The nutrient fields come in the order HP, KM, CA, while the grid rows follow the
    // definitions, so position alone would put each value on the wrong row.
    in.fieldNames = {"KOD", "YM_ADI", "FIATI", "GRUBU", "HP", "KM", "CA"};
    // HP holds 11 and KM holds 88, and CA is empty; opensOverTheRecordWithValuesByName checks that
    // each value lands on the row of its own name.
    in.record = {"3", "ARPA                     ", "      1.250", "TAHIL      ", "    11.0000", "    88.0000", ""};
    // The groups are given unsorted; the test expects the combo to list them as ARPA KEPEK, TAHIL,
    // YAG.
    in.groups = {"YAG", "TAHIL", "ARPA KEPEK"};
    return in;
}

// These are the 1-based grid row numbers of the definitions in the order init writes them. NA is
// row 3 and has no field in input(), so its value cell cannot be edited.
enum Row { KM = 1, HP, NA, CA };

} // namespace

// Each slot builds its own forms through open(), and each form is freed when its unique_ptr leaves
// scope.
class TestRmForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<RefDbRoot> root;
    // Records each message box, its caption, text, buttons, icon and owner, and each tone. It also
    // holds answers queued with answer(); cleanup requires unexpectedQuestions() to be zero.
    std::unique_ptr<test::ScriptedMessages> messages;

    // Shows and activates the form, then waits until it is the active window so that focus checks
    // start from the form's own initial focus. The wait's result is deliberately ignored, and
    // processEvents lets queued focus events settle before the caller acts.
    std::unique_ptr<ReferenceIngredientForm> open(const RmFormInput &in = input())
    {
        auto form = std::make_unique<ReferenceIngredientForm>(nullptr, in);
        form->show();
        form->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form.get());
        QCoreApplication::processEvents();
        return form;
    }

    // Types into the value cell of a row as a user does, then Enter.
    static void typeValue(ReferenceIngredientForm &f, int row, const QString &text)
    {
        // Selects the record, which is the grid row, and column 5, the only editable value column.
        f.server()->GOTO(row);
        f.BROWSER->setCURRENTCOLUMN(5);
        f.BROWSER->setFocus();
        // The first key goes to the grid, which is expected to open a cell editor; each later key
        // goes to that editor once it exists. On a row with no column no editor opens, so every
        // key falls on the grid.
        for (QChar ch : text) {
            QLineEdit *editor = f.BROWSER->currentEditor();
            QTest::keyClicks(editor ? static_cast<QWidget *>(editor) : f.BROWSER, QString(ch));
        }
        // Return commits the edit only if an editor opened, which lets callers type into the NA
        // row without failing here.
        if (QLineEdit *editor = f.BROWSER->currentEditor())
            QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Focus is set and processed before typing so that any focus-in handling, such as selecting
    // the text, has already run.
    static void typeInto(QWidget *field, const QString &text)
    {
        field->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClicks(field, text);
    }

    // Leaving by Tab is the step that makes the form normalise and accept a price;
    // priceIsNormalisedWhenLeft shows YYCHANGE stays false until then.
    static void tabAway(QWidget *from)
    {
        QTest::keyClick(from, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // Reads the displayed text of the value column, with its padding to width 11.
    static QString value(ReferenceIngredientForm &f, int row) { return f.server()->textAt(row, 5); }

private slots:
    // Each definition is name, short name, unit and decimal count; the counts 4, 2, 3, 4 become
    // AYYDECIM and decide how far a typed value is cut.
    void init()
    {
        root = std::make_unique<RefDbRoot>();
        messages = std::make_unique<test::ScriptedMessages>();
        QVERIFY(root->writeDefinitions({{"Kuru Madde", "KM", "%", 4},
                                        {"Ham Protein", "HP", "%", 2},
                                        {"Sodyum", "NA", "%", 3},
                                        {"Kalsiyum", "CA", "%", 4}}));
    }

    // The count is checked before the messages object is reset, while it still exists.
    void cleanup()
    {
        QCOMPARE(messages->unexpectedQuestions(), 0);
        messages.reset();
        root.reset();
    }

    // The code 3 is shown right-aligned as "  3" and cannot be edited. The name keeps its padding
    // in the field, though the hand-back later trims it.
    void opensOverTheRecordWithValuesByName()
    {
        auto f = open();
        QCOMPARE(f->windowTitle(), QStringLiteral("Referans Matris Yem Maddesi Yazımı"));
        QCOMPARE(f->KOD->text(), QStringLiteral("  3"));
        QVERIFY(f->KOD->isReadOnly());
        QCOMPARE(f->YM_ADI->text(), QStringLiteral("ARPA                     "));
        QCOMPARE(f->FIATI->text(), QStringLiteral("      1.250"));
        QCOMPARE(f->CB_GRUB->currentText(), QStringLiteral("TAHIL      "));
        QStringList items;
        for (int i = 0; i < f->CB_GRUB->count(); ++i)
            items.append(f->CB_GRUB->itemText(i));
        // The group list comes back sorted even though input() lists the groups out of order.
        QCOMPARE(items, QStringList({"ARPA KEPEK", "TAHIL", "YAG"}));

        // There is one grid row per definition (four), including NA, which has no field in the
        // record.
        QCOMPARE(f->server()->LASTREC(), 4);
        QCOMPARE(value(*f, KM), QStringLiteral("    88.0000"));
        QCOMPARE(value(*f, HP), QStringLiteral("    11.0000"));
        // NA is blank because the record has no field of that name.
        QCOMPARE(value(*f, NA).trimmed(), QString());
        QCOMPARE(f->AYYDECIM, QList<int>({4, 2, 3, 4}));
        const QStringList captions = {"Kod", "Besin Maddesi Adı", "Kısaltma", "Birim", "Değerler"};
        // Only the value column, 5, is editable, and the first two columns are frozen.
        for (int c = 1; c <= 5; ++c) {
            QCOMPARE(f->BROWSER->GETCOLUMN(c)->CAPTION(), captions[c - 1]);
            QCOMPARE(f->BROWSER->GETCOLUMN(c)->EDITABLE(), c == 5);
        }
        QCOMPARE(f->BROWSER->FREEZE(), 2);
        QCOMPARE(f->BROWSER->CURRENTCOLUMN(), 5);
        // Opening the form is not a change, and it is not a save either.
        QVERIFY(!f->YYCHANGE);
        QVERIFY(!f->LYYKAYDET);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->YM_ADI));
    }

    // Checks the context menu's captions, status tips and tooltips and the command numbers carried
    // in each action's data.
    void contextMenuItems()
    {
        auto f = open();
        const QList<QAction *> actions = f->contextMenu()->actions();
        QCOMPARE(f->contextMenu()->title(), QStringLiteral("&Yazım"));
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("&Kaydet"));
        QCOMPARE(actions[0]->statusTip(), QStringLiteral("Değişiklikleri kaydet ve çık"));
        QCOMPARE(actions[0]->data().toInt(), 570);
        QVERIFY(actions[1]->isSeparator());
        QCOMPARE(actions[2]->text(), QStringLiteral("&Çıkış..."));
        QCOMPARE(actions[2]->statusTip(), QStringLiteral("Çıkış"));
        QCOMPARE(actions[2]->data().toInt(), 572);
        QCOMPARE(f->PBKAYDET_->toolTip(), QStringLiteral("Kaydet"));
        QCOMPARE(f->PBIPTAL_->toolTip(), QStringLiteral("Çıkış"));
    }

    // Without a change, neither Çıkış nor Kaydet asks anything, and neither hands anything back.
    void cikisWithoutAChangeAsksNothing()
    {
        auto f = open();
        QTest::mouseClick(f->PBIPTAL_, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QVERIFY(messages->shown().isEmpty());
        QVERIFY(!f->handBack());

        // "Kaydet" without a change hands nothing back either.
        auto g = open();
        QTest::mouseClick(g->PBKAYDET_, Qt::LeftButton);
        QVERIFY(!g->isVisible());
        QVERIFY(!g->handBack());
        QVERIFY(messages->shown().isEmpty());
    }

    // Runs the closing question once answered Yes and once answered No.
    void cikisAfterAChangeAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes hands back") << true;
        QTest::newRow("No drops the change") << false;
    }

    void cikisAfterAChangeAsks()
    {
        QFETCH(bool, yes);
        auto f = open();
        // The comma is taken as the decimal point. HP has 2 decimals, so 1,239 is cut to 1.23, not
        // rounded, and shown with 4 decimals in width 11.
        typeValue(*f, HP, QStringLiteral("1,239"));
        QCOMPARE(value(*f, HP), QStringLiteral("     1.2300")); // cut to 2 decimals, shown with 4
        QVERIFY(f->YYCHANGE);
        messages->answer(yes ? MessageAnswer::Yes : MessageAnswer::No);
        QTest::mouseClick(f->PBIPTAL_, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QCOMPARE(messages->shown().size(), 1);
        const MessageRequest &q = messages->shown()[0];
        QCOMPARE(q.caption, QStringLiteral("Uyarı..."));
        QCOMPARE(q.text, QStringLiteral("Seçili Yem Maddesinin içeriği değişti!\n\nKaydetmek istiyor musunuz?"));
        // Cancel is among the buttons, so Escape on this box keeps the form;
        // escapeOnTheClosingQuestionKeepsTheForm covers that path.
        QCOMPARE(q.buttons(), unsigned(MB_YESNOCANCEL)); // Escape stays
        QCOMPARE(q.icon(), unsigned(MB_ICONQUESTION));
        QCOMPARE(q.owner, static_cast<QWidget *>(f.get()));
        const std::optional<RmFormHandBack> back = f->handBack();
        QCOMPARE(back.has_value(), yes);
        if (!yes)
            return;
        // The name and group come back trimmed, while the price keeps its field padding.
        QCOMPARE(back->CYYADI, QStringLiteral("ARPA"));
        QCOMPARE(back->CYYFIATI, QStringLiteral("      1.250"));
        QCOMPARE(back->CYYGRUBU, QStringLiteral("TAHIL"));
        // AYYDEGERLER has one entry per definition in row order, so index 1 is HP, whatever order
        // the record's fields have.
        QCOMPARE(back->AYYDEGERLER.size(), 4);
        QCOMPARE(back->AYYDEGERLER[1].AVALUE, QStringLiteral("     1.2300"));

        // The editor writes it back by name into a record whose columns run otherwise.
        RmFormInput in = input();
        // The value for each name lands in its own field: HP in field 4, KM in field 5 and CA in
        // field 6. The empty CA comes back as 11 spaces, and NA, which has no field, is dropped.
        QVERIFY(applyFormHandBack(in.fieldNames, in.record, *back));
        QCOMPARE(in.record, QStringList({"3", "ARPA", "      1.250", "TAHIL", "     1.2300", "    88.0000",
                                         QString(11, u' ')}));
    }

    // The first key opens the editor on the grid. After that, only digits and the comma from "a0
    // ,5x%" are accepted, giving "90,5" with the cursor at its end, and KM's 4 decimals store it
    // as 90.5000.
    void valuesAreFilteredAndNormalised()
    {
        auto f = open();
        f->server()->GOTO(KM);
        f->BROWSER->setCURRENTCOLUMN(5);
        f->BROWSER->setFocus();
        QTest::keyClicks(f->BROWSER, QStringLiteral("9"));
        QLineEdit *editor = f->BROWSER->currentEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("a0 ,5x%"));
        QCOMPARE(editor->text(), QStringLiteral("90,5")); // only number characters reach the cell
        QCOMPARE(editor->cursorPosition(), 4);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(value(*f, KM), QStringLiteral("    90.5000"));
        // On the NA row no editor opens, so the cell stays blank.
        typeValue(*f, NA, QStringLiteral("5")); // no column: nothing to edit
        QVERIFY(!f->BROWSER->currentEditor());
        QCOMPARE(value(*f, NA).trimmed(), QString());
        // Clearing a cell stores an empty value.
        f->YYCHANGE = false;
        // typeValue with empty text types nothing, so F2 is used to open the editor, which is then
        // cleared and committed with Return.
        typeValue(*f, HP, QString());
        f->server()->GOTO(HP);
        QTest::keyClick(f->BROWSER, Qt::Key_F2);
        if (QLineEdit *editor = f->BROWSER->currentEditor()) {
            editor->clear();
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        QCOMPARE(value(*f, HP).trimmed(), QString());
        QVERIFY(f->YYCHANGE);
    }

    // Letters are refused key by key, but the price is normalised only when the field is left:
    // "12,5" becomes "     12.500", width 11 with 3 decimals.
    void priceIsNormalisedWhenLeft()
    {
        auto f = open();
        f->FIATI->clear();
        typeInto(f->FIATI, QStringLiteral("12,5 TL"));
        QCOMPARE(f->FIATI->text(), QStringLiteral("12,5")); // letters never reach the field
        QVERIFY(!f->YYCHANGE);                           // not before the field is left
        tabAway(f->FIATI);
        QCOMPARE(f->FIATI->text(), QStringLiteral("     12.500"));
        QVERIFY(f->YYCHANGE);
        // Tab moves on to the group combo, which may take more than one event cycle, hence QTRY.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->CB_GRUB));

        // A fourth decimal is cut off.
        f->FIATI->setFocus(Qt::BacktabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->FIATI)); // a step back stays
        f->FIATI->clear();
        // The fourth decimal is cut off, not rounded: 1,2349 becomes 1.234.
        QTest::keyClicks(f->FIATI, QStringLiteral("1,2349"));
        tabAway(f->FIATI);
        QCOMPARE(f->FIATI->text(), QStringLiteral("      1.234"));
        QTest::mouseClick(f->PBKAYDET_, Qt::LeftButton);
        QVERIFY(f->handBack());
        QCOMPARE(f->handBack()->CYYFIATI, QStringLiteral("      1.234"));
    }

    // A group typed into the combo's field is a change of its own: "Kaydet" hands it back.
    void aTypedGroupIsAChange()
    {
        // selectAll makes the typed text replace the current group, not add to it.
        auto f = open();
        f->CB_GRUB->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        f->CB_GRUB->lineEdit()->selectAll();
        QTest::keyClicks(f->CB_GRUB->lineEdit(), QStringLiteral("KEPEK"));
        QCOMPARE(f->CB_GRUB->currentText(), QStringLiteral("KEPEK"));
        QTest::mouseClick(f->PBKAYDET_, Qt::LeftButton);
        QVERIFY(f->handBack());
        QCOMPARE(f->handBack()->CYYGRUBU, QStringLiteral("KEPEK"));
        // Only the group changed; the KM value handed back still shows 11, as in input().
        QCOMPARE(f->handBack()->AYYDEGERLER[1].AVALUE, QStringLiteral("    11.0000")); // the rest as it was

        // With another change the typed text goes back as the group.
        auto g = open();
        g->CB_GRUB->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        g->CB_GRUB->lineEdit()->selectAll();
        QTest::keyClicks(g->CB_GRUB->lineEdit(), QStringLiteral("KEPEK"));
        // A value change made after the group was typed must not replace the typed group with the
        // list's entry.
        typeValue(*g, CA, QStringLiteral("2"));
        QTest::mouseClick(g->PBKAYDET_, Qt::LeftButton);
        QVERIFY(g->handBack());
        QCOMPARE(g->handBack()->CYYGRUBU, QStringLiteral("KEPEK"));
        QCOMPARE(g->handBack()->AYYDEGERLER[3].AVALUE, QStringLiteral("     2.0000"));

        // A choice from the list is a change.
        auto h = open();
        h->CB_GRUB->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Down picks another list entry, which sets YYCHANGE straight away.
        QTest::keyClick(h->CB_GRUB, Qt::Key_Down);
        QVERIFY(h->YYCHANGE);
    }

    // Escape in the group field closes its list at most: the price typed before and the group typed
    // there stay, and "Kaydet" hands both back.
    void escapeInTheGroupFieldKeepsWhatWasTyped()
    {
        // The price 780 is typed and left by Tab, so it is normalised before the group field is
        // entered.
        auto f = open();
        f->FIATI->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        f->FIATI->selectAll();
        QTest::keyClicks(f->FIATI, QStringLiteral("780"));
        tabAway(f->FIATI);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->CB_GRUB));
        f->CB_GRUB->lineEdit()->selectAll();
        QTest::keyClicks(f->CB_GRUB, QStringLiteral("KEPEK"));
        // Escape in the group field must not close the form or ask the closing question.
        QTest::keyClick(f->CB_GRUB, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(f->isVisible());
        // With the list open, Escape closes the list only.
        f->CB_GRUB->showPopup();
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(f->isVisible());
        QVERIFY(messages->shown().isEmpty());
        // Both Escapes leave the normalised price and the typed group in place.
        QCOMPARE(f->FIATI->text(), QStringLiteral("    780.000"));
        QCOMPARE(f->CB_GRUB->currentText(), QStringLiteral("KEPEK"));
        QTest::mouseClick(f->PBKAYDET_, Qt::LeftButton);
        QVERIFY(f->handBack());
        QCOMPARE(f->handBack()->CYYFIATI, QStringLiteral("    780.000"));
        QCOMPARE(f->handBack()->CYYGRUBU, QStringLiteral("KEPEK"));
    }

    // A fresh database has no group to choose: the group is typed, and it is handed back.
    void onAFreshDatabaseTheGroupIsTyped()
    {
        // Removing the definitions file and writing the starter database gives a database with no
        // group to choose.
        QVERIFY(QFile::remove(root->path(kNutrientDefinitionFile)));
        QVERIFY(writeStarterReferenceDatabase());
        RmFormInput in;
        // The field names come from HKM_STRCREATE, and every field is blank except the code, so a
        // new ingredient is built over a blank record.
        for (const DbfField &field : HKM_STRCREATE())
            in.fieldNames.append(field.name);
        in.record = QStringList(in.fieldNames.size(), QString());
        in.record[0] = QStringLiteral("1");
        auto f = open(in);
        // With no groups the combo is empty but still editable, so a group can only be typed.
        QCOMPARE(f->CB_GRUB->count(), 0);
        QVERIFY(f->CB_GRUB->isEditable());
        typeInto(f->YM_ADI, QStringLiteral("MISIR"));
        tabAway(f->YM_ADI);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->FIATI));
        QTest::keyClicks(f->FIATI, QStringLiteral("780"));
        tabAway(f->FIATI);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->CB_GRUB));
        QTest::keyClicks(f->CB_GRUB, QStringLiteral("TAHIL"));
        QCOMPARE(f->CB_GRUB->currentText(), QStringLiteral("TAHIL"));
        QTest::mouseClick(f->PBKAYDET_, Qt::LeftButton);
        QVERIFY(f->handBack());
        QCOMPARE(f->handBack()->CYYADI, QStringLiteral("MISIR"));
        QCOMPARE(f->handBack()->CYYFIATI, QStringLiteral("    780.000"));
        QCOMPARE(f->handBack()->CYYGRUBU, QStringLiteral("TAHIL"));
    }

    // The closing question answered with Escape or its close button keeps the form with its values.
    void escapeOnTheClosingQuestionKeepsTheForm_data()
    {
        // Act decides how the real question box is dismissed: by Escape or by its close button.
        QTest::addColumn<Act>("act");
        QTest::newRow("Escape") << Act::Escape;
        QTest::newRow("close button") << Act::CloseButton;
    }

    void escapeOnTheClosingQuestionKeepsTheForm()
    {
        QFETCH(Act, act);
        auto f = open();
        typeValue(*f, KM, QStringLiteral("7"));
        // The form is left in three ways: the Çıkış button, close() and Escape in the name field.
        // All three must ask the same question.
        for (const auto &leave : {std::function<void()>([&] { QTest::mouseClick(f->PBIPTAL_, Qt::LeftButton); }),
                                  std::function<void()>([&] { f->close(); }),
                                  std::function<void()>([&] { QTest::keyClick(f->YM_ADI, Qt::Key_Escape); })}) {
            // A fresh RealBoxes is made for each way of leaving and dismisses the real box with
            // the row's act; it goes out of scope at the end of the iteration.
            test::RealBoxes boxes({act});
            leave();
            QCOMPARE(boxes.texts(),
                     QStringList{QStringLiteral("Seçili Yem Maddesinin içeriği değişti!\n\nKaydetmek istiyor musunuz?")});
            QCOMPARE(boxes.unexpected(), 0);
            // After the box is dismissed, the form is still open and keeps the typed 7.
            QVERIFY(f->isVisible());
            QCOMPARE(value(*f, KM), QStringLiteral("     7.0000"));
        }
        // Saving after the dismissed questions hands back the kept value at index 0, which is KM.
        QTest::mouseClick(f->PBKAYDET_, Qt::LeftButton);
        QVERIFY(f->handBack());
        QCOMPARE(f->handBack()->AYYDEGERLER[0].AVALUE, QStringLiteral("     7.0000"));
    }

    // Letters typed over the price or a value leave it as it was, with the tone and a balloon that
    // says why; emptying the field on purpose still empties it.
    void lettersTypedOverANumberKeepIt()
    {
        auto f = open();
        // "abc" never becomes a number in the cell, and "1-2" is refused when committed. KM keeps
        // 88, and the balloon shows rmNotANumberText.
        typeValue(*f, KM, QStringLiteral("abc"));
        QCOMPARE(value(*f, KM), QStringLiteral("    88.0000"));
        typeValue(*f, KM, QStringLiteral("1-2"));
        QCOMPARE(value(*f, KM), QStringLiteral("    88.0000"));
        QVERIFY(visibleBalloonTip());
        QCOMPARE(visibleBalloonTip()->text(), rmNotANumberText());

        f->FIATI->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        f->FIATI->selectAll();
        // Letters typed over the selected price are refused; when the field is left it shows 1.250
        // again, and nothing counts as changed.
        QTest::keyClicks(f->FIATI, QStringLiteral("abc"));
        tabAway(f->FIATI);
        QCOMPARE(f->FIATI->text(), QStringLiteral("      1.250"));
        QVERIFY(!f->YYCHANGE);
        // At least three tones were played across the refused attempts in the cell and the price
        // field.
        QVERIFY(messages->toneLog().size() >= 3);

        f->FIATI->setFocus(Qt::BacktabFocusReason); // a step back from the group field stays
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->FIATI));
        QCoreApplication::processEvents();
        f->FIATI->selectAll();
        // Emptying the price on purpose is accepted on leaving, and it is a change.
        QTest::keyClick(f->FIATI, Qt::Key_Backspace);
        tabAway(f->FIATI);
        QCOMPARE(f->FIATI->text(), QString());
        QVERIFY(f->YYCHANGE);
        // No is queued in advance so that a closing question from the changed form as it goes away
        // counts as scripted.
        messages->answer(MessageAnswer::No);
    }

    // A keystroke or paste that brings a character no number has is refused as it comes, with the tone
    // and a word, and the price or value stays as it was ("2x5" never becomes 25); what is no number
    // when the field is left is refused with a word naming the price. A price takes no minus, as in the
    // ingredient editor; a nutrient value may be negative.
    void typedPriceAndValuesFollowTheOneRule_data()
    {
        // Each row gives the target (cell or price), the text, whether it is pasted, the expected
        // stored text and the balloon word. An empty word means no refusal is expected.
        const QString price = ReferenceIngredientForm::priceName();
        QTest::addColumn<bool>("cell");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("word");
        // A pasted "2x5" is refused as a whole, so the price keeps 1.250 and never becomes 25.
        QTest::newRow("price: pasted 2x5") << false << "2x5" << true << "      1.250" << numberCharactersText(price, false);
        // The x is refused as it is typed, so the field holds "2" and the rest of the row stops at
        // the immediate check.
        QTest::newRow("price: x typed") << false << "2x" << false << "2" << numberCharactersText(price, false);
        QTest::newRow("price: two points") << false << "1.2.3" << false << "      1.250"
                                           << typedNumberRefusal(price, TypedNumberFault::NotANumber);
        QTest::newRow("price: negative") << false << "-2" << false << "      1.250"
                                         << typedNumberRefusal(price, TypedNumberFault::Negative);
        // A negative value is accepted in a cell and stored with KM's 4 decimals, while a negative
        // price is refused on leaving.
        QTest::newRow("value: negative") << true << "-2" << false << "    -2.0000" << QString();
        QTest::newRow("value: pasted 2x5") << true << "2x5" << true << "    88.0000" << rmNumbersOnlyText();
        QTest::newRow("value: x typed") << true << "2x" << false << "2" << rmNumbersOnlyText();
    }
    void typedPriceAndValuesFollowTheOneRule()
    {
        QFETCH(bool, cell);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, stored);
        QFETCH(QString, word);
        auto f = open();
        QLineEdit *field = f->FIATI;
        // For a cell, F2 opens the editor on the KM value, and that editor becomes the field under
        // test.
        if (cell) {
            f->server()->GOTO(KM);
            f->BROWSER->setCURRENTCOLUMN(5);
            f->BROWSER->setFocus();
            QTest::keyClick(f->BROWSER, Qt::Key_F2);
            field = f->BROWSER->currentEditor();
            QVERIFY(field);
        } else {
            field->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
        }
        field->selectAll();
        // Earlier tones and messages are cleared so that the checks below see only this attempt.
        messages->clear();
        if (paste) {
            QApplication::clipboard()->setText(typed);
            field->paste();
        } else {
            QTest::keyClicks(field, typed);
        }
        // A paste, or an x typed as the last key, is refused as it arrives. The field shows its
        // old text after a paste, and the accepted prefix after typing.
        if (paste || typed.endsWith(u'x')) {
            // Told as it comes; what the field held stays.
            QCOMPARE(field->text().trimmed(), paste ? (cell ? QStringLiteral("88.0000") : QStringLiteral("1.250")) : stored);
            QVERIFY(visibleBalloonTip());
            QCOMPARE(visibleBalloonTip()->text(), word);
            QVERIFY(!messages->toneLog().isEmpty());
            if (!paste)
                return;
        }
        // Other inputs reach the check only on commit: Return for a cell, Tab for the price.
        if (cell) {
            QTest::keyClick(field, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCOMPARE(value(*f, KM), stored);
        } else {
            tabAway(field);
            QCOMPARE(f->FIATI->text(), stored);
            // A price refused on leaving shows the balloon and a tone and is not marked as a
            // change.
            if (!word.isEmpty() && !paste) {
                QVERIFY(visibleBalloonTip());
                QCOMPARE(visibleBalloonTip()->text(), word);
                QVERIFY(!messages->toneLog().isEmpty());
                QVERIFY(!f->YYCHANGE);
            }
        }
        // If the row's input was accepted, the form is changed, so No is queued for any question
        // on the way out.
        if (f->YYCHANGE)
            messages->answer(MessageAnswer::No);
    }

    // Delete on a value cell blanks it to 11 spaces and marks a change; on the NA row, which has
    // no column, it does nothing.
    void delBlanksOnlyAValueCell()
    {
        auto f = open();
        f->BROWSER->setFocus();
        f->server()->GOTO(KM);
        f->BROWSER->setCURRENTCOLUMN(5);
        QTest::keyClick(f->BROWSER, Qt::Key_Delete);
        QCOMPARE(value(*f, KM), QString(11, u' '));
        QVERIFY(f->YYCHANGE);

        auto g = open();
        g->BROWSER->setFocus();
        g->server()->GOTO(NA); // a definition without a column
        g->BROWSER->setCURRENTCOLUMN(5);
        QTest::keyClick(g->BROWSER, Qt::Key_Delete);
        QVERIFY(!g->YYCHANGE);
    }

    // Escape in the name field works like Çıkış: it asks once, and No closes the form without a
    // hand-back.
    void escInTheNameIsCikis()
    {
        auto f = open();
        typeValue(*f, KM, QStringLiteral("1"));
        f->YM_ADI->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        messages->answer(MessageAnswer::No);
        QTest::keyClick(f->YM_ADI, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(messages->shown().size(), 1);
        QVERIFY(!f->handBack());
    }

    // "Kaydet" reached while a field still has the focus (the context menu) takes what it holds.
    void aNameStillBeingTypedCounts()
    {
        // The open form starts with the focus on the name, and the typed X replaces the selected
        // name.
        auto f = open();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->YM_ADI));
        QTest::keyClicks(f->YM_ADI, QStringLiteral("X"));
        // The menu action is triggered while the name field keeps the focus, so the field is never
        // left; the save must still take the typed text.
        f->contextMenu()->actions()[0]->trigger(); // "&Kaydet" while the name keeps the focus
        QVERIFY(!f->isVisible());
        QVERIFY(f->handBack());
        QCOMPARE(f->handBack()->CYYADI, QStringLiteral("X")); // typed over the selected name
        QVERIFY(messages->shown().isEmpty());

        // A price still being typed when the form is closed is asked about, not dropped.
        auto p = open();
        // A price still being typed when close() is called is counted as a change. Yes saves it
        // normalised to "      5.000".
        p->FIATI->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        p->FIATI->selectAll();
        QTest::keyClicks(p->FIATI, QStringLiteral("5"));
        messages->answer(MessageAnswer::Yes);
        p->close();
        QCOMPARE(messages->shown().size(), 1);
        QVERIFY(p->handBack());
        QCOMPARE(p->handBack()->CYYFIATI, QStringLiteral("      5.000"));

        // Left for the next field, it counts.
        auto g = open();
        // Once the name is left by Tab, YYCHANGE is already set before the save.
        g->YM_ADI->selectAll();
        QTest::keyClicks(g->YM_ADI, QStringLiteral("ARPA EZME"));
        tabAway(g->YM_ADI);
        QVERIFY(g->YYCHANGE);
        g->contextMenu()->actions()[0]->trigger();
        QVERIFY(g->handBack());
        QCOMPARE(g->handBack()->CYYADI, QStringLiteral("ARPA EZME"));
    }

    // While keyboardNavigation() is on, Enter moves from the name to the price, to the group and
    // into the grid on column 5. Reaching the grid ends the mode without closing the form or
    // changing anything.
    void enterMovesOnThroughTheFields()
    {
        auto f = open();
        QVERIFY(f->keyboardNavigation());
        QTest::keyClick(f->YM_ADI, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->FIATI));
        QTest::keyClick(f->FIATI, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->CB_GRUB));
        QTest::keyClick(f->CB_GRUB, Qt::Key_Return);
        QTRY_VERIFY(f->BROWSER->hasFocus());
        QVERIFY(!f->keyboardNavigation());
        QCOMPARE(f->BROWSER->CURRENTCOLUMN(), 5);
        QVERIFY(f->isVisible());
        QVERIFY(!f->YYCHANGE);
    }

    // A column of values is typed one after another: Enter stores the value and goes on to the
    // next nutrient's value.
    void enterGoesOnToTheNextValue()
    {
        // The helper types one key at a time as typeValue does, but it requires an editor before
        // pressing Return.
        auto f = open();
        f->server()->GOTO(KM);
        f->BROWSER->setCURRENTCOLUMN(5);
        f->BROWSER->setFocus();
        const auto typeAndEnter = [&](const QString &text) {
            for (QChar ch : text) {
                QLineEdit *editor = f->BROWSER->currentEditor();
                QTest::keyClicks(editor ? static_cast<QWidget *>(editor) : f->BROWSER, QString(ch));
            }
            QLineEdit *editor = f->BROWSER->currentEditor();
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        // Enter on KM stores 89 and moves to HP, which is row 2, staying on column 5.
        typeAndEnter(QStringLiteral("89"));
        QCOMPARE(f->server()->RECNO(), HP);
        QCOMPARE(f->BROWSER->CURRENTCOLUMN(), 5);
        typeAndEnter(QStringLiteral("46"));
        QCOMPARE(value(*f, KM), QStringLiteral("    89.0000"));
        QCOMPARE(value(*f, HP), QStringLiteral("    46.0000"));
        // After HP the cursor moves to NA, row 3, even though that row has no editable cell.
        QCOMPARE(f->server()->RECNO(), NA);
        // On the last row Enter stores and stays.
        f->server()->GOTO(CA);
        typeAndEnter(QStringLiteral("3"));
        QCOMPARE(value(*f, CA), QStringLiteral("     3.0000"));
        QCOMPARE(f->server()->RECNO(), CA);
        // Leaving a cell another way stays on its row.
        f->server()->GOTO(KM);
        f->BROWSER->setFocus();
        QTest::keyClicks(f->BROWSER, QStringLiteral("7"));
        QVERIFY(f->BROWSER->currentEditor());
        // storePendingEdit commits the open editor without moving the row, unlike Return.
        f->BROWSER->storePendingEdit();
        QCOMPARE(value(*f, KM), QStringLiteral("     7.0000"));
        QCOMPARE(f->server()->RECNO(), KM);
    }

    // Focusing a field puts the grid back on record 1 and turns keyboardNavigation on. A mouse
    // click in the grid turns it off.
    void aFieldTakesTheGridBackToItsFirstRowAndAClickEndsTheEnterMode()
    {
        auto f = open();
        f->server()->GOTO(CA);
        f->FIATI->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(f->server()->RECNO(), 1);
        QVERIFY(f->keyboardNavigation());
        // The model index is 0-based, so (2, 4) is record 3 in column 5.
        const QRect cell = f->BROWSER->visualRect(f->BROWSER->model()->index(2, 4));
        QTest::mouseClick(f->BROWSER->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
        QVERIFY(!f->keyboardNavigation());
        QCOMPARE(f->server()->RECNO(), 3);
        // Enter in a field does nothing while the mode is off (no default button closes the form).
        QTest::keyClick(f->FIATI, Qt::Key_Return);
        QVERIFY(f->isVisible());
    }

    // The window's close box asks like Çıkış, and Yes hands back the new KM value.
    void theCloseBoxAsksWhenChanged()
    {
        auto f = open();
        typeValue(*f, KM, QStringLiteral("7"));
        messages->answer(MessageAnswer::Yes);
        f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(messages->shown().size(), 1);
        QVERIFY(f->handBack());
        QCOMPARE(f->handBack()->AYYDEGERLER[0].AVALUE, QStringLiteral("     7.0000"));
    }

    // YM_YAZ_WIND and referenceForm() run the form modally, so the singleShot callbacks reach it
    // through activeModalWidget() once the modal loop has started, 50 ms later.
    void theModalFormAnswersTheHandBack()
    {
        // Left without a change: nothing.
        QTimer::singleShot(50, [] {
            if (auto *f = qobject_cast<ReferenceIngredientForm *>(QApplication::activeModalWidget()))
                f->PBIPTAL_->click();
        });
        QVERIFY(!YM_YAZ_WIND(nullptr, input()));

        // Changed and saved: the hand-back.
        QTimer::singleShot(50, [] {
            if (auto *f = qobject_cast<ReferenceIngredientForm *>(QApplication::activeModalWidget())) {
                f->server()->GOTO(KM);
                // FIELDPUT writes the KM value straight into the server. Kaydet is expected to
                // hand it back as a change.
                f->server()->FIELDPUT(5, QStringLiteral("    50.0000"));
                f->PBKAYDET_->click();
            }
        });
        const std::optional<RmFormHandBack> back = referenceForm()(nullptr, input());
        QVERIFY(back);
        QCOMPARE(back->AYYDEGERLER[0].AVALUE, QStringLiteral("    50.0000"));
    }

    // Without the definitions file the form reports it once, shows empty fields and has zero rows,
    // but it can still be saved.
    void withoutDefinitionsTheFormIsEmpty()
    {
        QVERIFY(QFile::remove(root->path(kNutrientDefinitionFile)));
        auto f = open();
        QCOMPARE(messages->shown().size(), 1);
        QCOMPARE(messages->shown()[0].text, QStringLiteral("VMKBMDESC.DBF dosyası yok..!"));
        QVERIFY(f->YM_ADI->text().isEmpty());
        QVERIFY(f->KOD->text().isEmpty());
        QCOMPARE(f->server()->LASTREC(), 0);
        typeInto(f->YM_ADI, QStringLiteral("YENI"));
        tabAway(f->YM_ADI);
        QTest::mouseClick(f->PBKAYDET_, Qt::LeftButton);
        // Handed back without rows: the editor writes nothing.
        QVERIFY(f->handBack());
        RmFormInput in = input();
        // A hand-back without values makes applyFormHandBack return false and leave the record
        // exactly as it was.
        QVERIFY(!applyFormHandBack(in.fieldNames, in.record, *f->handBack()));
        QCOMPARE(in.record, input().record);
    }

    void overTheStarterDatabase()
    {
        // Builds the form over the starter database's definitions and a blank record whose fields
        // come from HKM_STRCREATE.
        QVERIFY(QFile::remove(root->path(kNutrientDefinitionFile)));
        QVERIFY(writeStarterReferenceDatabase());
        RmFormInput in;
        for (const DbfField &f : HKM_STRCREATE())
            in.fieldNames.append(f.name);
        in.record = QStringList(in.fieldNames.size(), QString());
        in.record[0] = QStringLiteral("1");
        ReferenceIngredientForm f(nullptr, in);
        // The starter database yields 52 definition rows; column 2 shows the name and column 4 the
        // unit.
        QCOMPARE(f.server()->LASTREC(), 52);
        QCOMPARE(f.server()->textAt(1, 2).trimmed(), QStringLiteral("Kuru Madde"));
        QCOMPARE(f.server()->textAt(1, 4).trimmed(), QStringLiteral("%"));
        for (int rec = 1; rec <= 52; ++rec) {
            // Definition number rec owns field rec + 3, and its short name in column 3 equals that
            // field's name.
            QCOMPARE(f.rows()[rec - 1].field, rec + 3); // every definition owns its column
            QCOMPARE(f.server()->textAt(rec, 3).trimmed(), in.fieldNames[rec + 3]);
        }
        QCOMPARE(f.KOD->text(), QStringLiteral("  1"));
        // The form is shown only when VEXO_FORM_HOLD_MS is set above zero, so normal runs stay
        // headless for this test.
        if (const int ms = qEnvironmentVariableIntValue("VEXO_FORM_HOLD_MS"); ms > 0) {
            f.move(40, 40);
            f.show();
            test::letTimePass(ms); // held for a person to look at
        }
    }

    // Run with VEXO_FORM_HOLD_MS set (and a real display) to look at the form.
    void holdForALook()
    {
        // This test is skipped unless VEXO_FORM_HOLD_MS is set. When it is set, the test shows a
        // cut HP value with the NA row selected, then waits.
        const int ms = qEnvironmentVariableIntValue("VEXO_FORM_HOLD_MS");
        if (ms <= 0)
            QSKIP("VEXO_FORM_HOLD_MS not set");
        auto f = open();
        f->move(40, 40);
        typeValue(*f, HP, QStringLiteral("1,239"));
        f->server()->GOTO(NA);
        f->BROWSER->REFRESH();
        test::letTimePass(ms); // held for a person to look at
    }
};

// Creates the application object the widget tests need and runs every private slot in order, with
// init and cleanup around each one.
QTEST_MAIN(TestRmForm)
#include "tst_rm_form.moc"
