// The three editors as the user meets them: opened from the main window, typed into, pasted, a row
// deleted, solved with the real solver and closed; the problem's lists and flags checked after.
#include "editor_fixture.h"
#include "feed_file.h"
#include "problem_fixture.h"
#include "quiet_waits.h"
#include "solver_fixture.h"
#include "source_tree.h"
#include "stored_lists.h"

#include "controls/command_registry.h"
#include "controls/grid_subclasses.h"
#include "controls/menu_builder.h"
#include "editors/constraint_edit_window.h"
#include "matrix/bamat_gir_win.h"
#include "matrix/group_window.h"
#include "platform/dbf_filespec.h"
#include "problem/dbserverr.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_saver.h"
#include "refdb/reference_additions.h"
#include "scripted_matcher.h"
#include "problem/app_globals.h"
#include "real_boxes.h"
#include "scripted_messages.h"
#include "reports/report_pads.h"
#include "shell/shell_window.h"
#include "solver/report_data_form.h"
#include "solver/widgets/report_road.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>


#include <functional>

using namespace vexo;
using Act = vexo::test::RealBoxes::Act;

Q_DECLARE_METATYPE(vexo::test::RealBoxes::Act)
Q_DECLARE_METATYPE(vexo::EditorKind)

using namespace Qt::StringLiterals;

namespace {

QString c(const QString &text)
{
    return text.rightJustified(11, u' ');
}

} // namespace

class TestConstraintEditWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::EditorEnvironment> env;
    std::unique_ptr<test::ScriptedMessages> messages;
    std::unique_ptr<test::ScriptedDialogs> dialogs;
    std::unique_ptr<SSHELLWINDOW> shell;

    ConstraintEditWindow *open(EditorKind kind)
    {
        shellCommands().run(editorTraits(kind).command);
        auto *w = qobject_cast<ConstraintEditWindow *>(shell->GETDATAWINDOW(editorTraits(kind).className));
        if (w)
            test::runQueuedEvents(); // the frame's activation is queued
        return w;
    }

    // Moves the grid to a cell, as a click would.
    static void goTo(ConstraintEditWindow *w, int row, int column)
    {
        w->server()->GOTO(row);
        w->BROWSER()->setCURRENTCOLUMN(column);
    }

    // Types into the current cell the way a user does: the keys, then Return.
    static void type(ConstraintEditWindow *w, const QString &text)
    {
        w->BROWSER()->setFocus();
        // The first key reaches the grid, the rest the edit field it opened.
        for (QChar ch : text) {
            QLineEdit *editor = w->BROWSER()->currentEditor();
            QTest::keyClicks(editor ? static_cast<QWidget *>(editor) : w->BROWSER(), QString(ch));
        }
        QLineEdit *editor = w->BROWSER()->currentEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        waitForStoredEdit(w->BROWSER());
    }

    // The grid stores a typed value when its edit field closes, a pass after Return.
    static void waitForStoredEdit(BBROWSER *grid)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!grid->currentEditor(), 5000);
    }

    static QString cell(ConstraintEditWindow *w, int row, int field)
    {
        return w->server()->textAt(row, field);
    }

    // --- the state of the last solve ----------------------------------------------------------------

    // The reference matrix the add dialogs take from: the problem's four ingredients and BUGDAY,
    // with contents for KM, HP and CA.
    std::unique_ptr<DBSERVERR> makeReference()
    {
        const QString path = env->path(QStringLiteral("MATNRC6.DBF"));
        if (!DbfFileSpec(path).create({{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0},
                                       {"GRUBU", u'C', 11, 0}, {"KM", u'C', 11, 0}, {"HP", u'C', 11, 0},
                                       {"CA", u'C', 11, 0}}))
            return nullptr;
        auto reference = std::make_unique<DBSERVERR>(path, false, false);
        const QStringList names = {"MISIR", "SOYA", "ARPA", "KEPEK", "BUGDAY"};
        for (int k = 0; k < names.size(); ++k) {
            if (!reference->append() || !reference->fieldPut(QStringLiteral("KOD"), k + 1)
                || !reference->fieldPut(QStringLiteral("YM_ADI"), names.at(k))
                || !reference->fieldPut(QStringLiteral("FIATI"), c(QStringLiteral("9.000")))
                || !reference->fieldPut(QStringLiteral("KM"), c(QStringLiteral("88.000")))
                || !reference->fieldPut(QStringLiteral("HP"), c(QStringLiteral("12.000")))
                || !reference->fieldPut(QStringLiteral("CA"), c(QStringLiteral("0.100"))))
                return nullptr;
        }
        return reference->commit() ? std::move(reference) : nullptr;
    }

    // The windows that show the state of the last solve, or take changes of the problem.
    enum class Place { Ingredients, Nutrients, Ratios, Groups, Matrix };

    QWidget *openPlace(Place place)
    {
        switch (place) {
        case Place::Ingredients: return open(EditorKind::Ingredient);
        case Place::Nutrients: return open(EditorKind::Nutrient);
        case Place::Ratios: return open(EditorKind::Ratio);
        case Place::Groups:
            shellCommands().run(QStringLiteral("YMGRUBU"));
            return shell->GETDATAWINDOW(QStringLiteral("BYM_GRUBU_WIN"));
        case Place::Matrix:
            shellCommands().run(QStringLiteral("AMAT_GIRIS"));
            return shell->GETDATAWINDOW(QStringLiteral("BAMAT_GIR_WIN"));
        }
        return nullptr;
    }

    // The state button's tool tip of a window that has one; empty for one without.
    static QString shownState(QWidget *window)
    {
        if (auto *editor = qobject_cast<ConstraintEditWindow *>(window))
            return editor->PBDURUM()->toolTip();
        if (auto *groups = qobject_cast<BYM_GRUBU_WIN *>(window))
            return groups->PBDURUM()->toolTip();
        return QString();
    }

    struct ProblemChange
    {
        QString name;
        Place place;
        std::function<void(QWidget *window)> make;
        bool outdates = true;
    };

    // Every road by which the user changes what a solve depends on, and two that change nothing.
    QList<ProblemChange> problemChanges(DBSERVERR *reference)
    {
        auto editor = [](QWidget *w) { return qobject_cast<ConstraintEditWindow *>(w); };
        auto groups = [](QWidget *w) { return qobject_cast<BYM_GRUBU_WIN *>(w); };
        auto run = [editor](QWidget *w, const char *command) {
            QVERIFY(editor(w)->runCommand(QString::fromLatin1(command)));
        };
        // Types into a cell of the group or matrix window's grid, as a user does.
        auto typeIn = [](auto *w, int row, int column, const QString &text) {
            w->server()->GOTO(row);
            w->BROWSER()->setCURRENTCOLUMN(column);
            w->BROWSER()->setFocus();
            QTest::keyClicks(w->BROWSER(), text.left(1));
            QVERIFY(w->BROWSER()->currentEditor());
            QTest::keyClicks(w->BROWSER()->currentEditor(), text.mid(1));
            QTest::keyClick(w->BROWSER()->currentEditor(), Qt::Key_Return);
            waitForStoredEdit(w->BROWSER());
        };
        return {
            {u"stock switched"_s, Place::Ingredients, [=](QWidget *w) { goTo(editor(w), 2, 1); run(w, "YMSTOKKONT"); }},
            {u"price typed"_s, Place::Ingredients, [=](QWidget *w) { goTo(editor(w), 1, 2); type(editor(w), u"15"_s); }},
            {u"ingredient fixed value typed"_s, Place::Ingredients,
             [=](QWidget *w) { goTo(editor(w), 3, 3); type(editor(w), u"10"_s); }},
            {u"ingredient limit typed"_s, Place::Ingredients,
             [=](QWidget *w) { goTo(editor(w), 3, 5); type(editor(w), u"50"_s); }},
            {u"value pasted"_s, Place::Ingredients,
             [=](QWidget *w) {
                 goTo(editor(w), 1, 2);
                 run(w, "COPY");
                 goTo(editor(w), 3, 5);
                 run(w, "PASTE");
             }},
            {u"value cut"_s, Place::Ingredients, [=](QWidget *w) { goTo(editor(w), 4, 2); run(w, "CUT"); }},
            {u"value deleted"_s, Place::Ingredients, [=](QWidget *w) { goTo(editor(w), 4, 2); run(w, "FDELETE"); }},
            {u"ingredient deleted"_s, Place::Ingredients,
             [=, this](QWidget *w) {
                 goTo(editor(w), 4, 1);
                 messages->answer(MessageAnswer::Yes);
                 run(w, "PBSIL");
             }},
            {u"ingredient added from the reference"_s, Place::Ingredients,
             [=, this](QWidget *w) {
                 dialogs->onAddIngredients = [reference, w](int room) {
                     IngredientAddition addition(*reference, w);
                     return addition.AMAT_YMEKLE_KY({5}, room);
                 };
                 run(w, "YEMMADEKLE");
                 QCOMPARE(openProblem().AYMADLARI().last(), u"BUGDAY"_s);
             }},
            {u"add dialog closed without a choice"_s, Place::Ingredients,
             [=, this](QWidget *w) {
                 dialogs->onAddIngredients = [](int) { return false; };
                 run(w, "YEMMADEKLE");
             },
             false},
            {u"the same price typed again"_s, Place::Ingredients,
             [=](QWidget *w) { goTo(editor(w), 1, 2); type(editor(w), u"10"_s); }, false},
            {u"nutrient limit typed"_s, Place::Nutrients,
             [=](QWidget *w) { goTo(editor(w), 3, 5); type(editor(w), u"30"_s); }},
            {u"nutrient fixed value typed"_s, Place::Nutrients,
             [=](QWidget *w) { goTo(editor(w), 2, 3); type(editor(w), u"88"_s); }},
            {u"nutrient deleted"_s, Place::Nutrients,
             [=, this](QWidget *w) {
                 goTo(editor(w), 3, 1);
                 messages->answer(MessageAnswer::Yes);
                 run(w, "PBSIL");
             }},
            {u"nutrient added from the reference"_s, Place::Nutrients,
             [=, this](QWidget *w) {
                 dialogs->onAddNutrients = [reference, w] {
                     NutrientAddition addition(*reference, w);
                     addition.AABRRE = {u"CA"_s};
                     addition.ABIRIM = {u"%"_s};
                     addition.GETRNOOFYM();
                     return addition.BESINMADDESIEKLE({1});
                 };
                 run(w, "BESMADEKLE");
                 QCOMPARE(openProblem().ABMADLARI().last(), u"CA"_s);
             }},
            {u"nothing changed"_s, Place::Nutrients, [](QWidget *) {}, false},
            {u"ratio limit typed"_s, Place::Ratios, [=](QWidget *w) { goTo(editor(w), 1, 5); type(editor(w), u"0,9"_s); }},
            {u"ratio added"_s, Place::Ratios,
             [=, this](QWidget *w) {
                 dialogs->choices = {1, 1};
                 run(w, "PBEKLE");
                 QCOMPARE(editor(w)->server()->LASTREC(), 2);
             }},
            {u"ratio deleted"_s, Place::Ratios,
             [=, this](QWidget *w) {
                 goTo(editor(w), 1, 3);
                 messages->answer(MessageAnswer::Yes);
                 run(w, "PBSIL");
             }},
            {u"group limit typed"_s, Place::Groups, [=](QWidget *w) { typeIn(groups(w), 1, 3, u"70"_s); }},
            {u"group value pasted"_s, Place::Groups,
             [=](QWidget *w) {
                 openProblem().UPANODEGER = c(u"40.000"_s);
                 groups(w)->server()->GOTO(2);
                 groups(w)->BROWSER()->setCURRENTCOLUMN(4);
                 groups(w)->PASTE();
             }},
            {u"group members chosen"_s, Place::Groups,
             [=](QWidget *w) {
                 BYM_GRUBU_WIN::setMemberDialog([](QWidget *, std::optional<GRUP_BELIR_DLG::Existing>) {
                     return GroupDialogResult{1, u"PROTEIN"_s, {2, 4}};
                 });
                 groups(w)->server()->GOTO(2);
                 groups(w)->GRPBELIRLE();
             }},
            {u"group deleted"_s, Place::Groups,
             [=, this](QWidget *w) {
                 messages->answer(MessageAnswer::Yes);
                 groups(w)->server()->GOTO(2);
                 groups(w)->PBSIL();
             }},
            {u"matrix value typed"_s, Place::Matrix,
             [=](QWidget *w) { typeIn(qobject_cast<BAMAT_GIR_WIN *>(w), 3, 2, u"9"_s); }},
            {u"matrix value cut"_s, Place::Matrix,
             [](QWidget *w) {
                 auto *m = qobject_cast<BAMAT_GIR_WIN *>(w);
                 m->server()->GOTO(3);
                 m->BROWSER()->setCURRENTCOLUMN(3);
                 m->CUT();
             }},
        };
    }

    // The fixture's problem as its file KUCUK.VKD holds it (the fixture leaves the file without records).
    void storeTheOpenProblem()
    {
        openProblem().markUnstored();
        QString why;
        QVERIFY2(PROBDBFUPDATE(&why), qPrintable(why));
        QVERIFY(!openProblem().anyChanged());
    }

    // The questions (boxes with more than an OK button) shown from the `from`th box on.
    QStringList questionsSince(qsizetype from) const
    {
        QStringList out;
        for (qsizetype i = from; i < messages->shown().size(); ++i) {
            if (messages->shown().at(i).buttons() != MB_OK)
                out.append(messages->shown().at(i).text);
        }
        return out;
    }

    static QString described(const QList<QStringList> &rows)
    {
        QStringList lines;
        for (const QStringList &row : rows)
            lines.append(u'[' + row.join(u'|') + u']');
        return lines.join(u' ');
    }

    // What another reader finds in the file is what the windows showed, list by list.
    static void compareStored(const test::StoredLists &file, const test::StoredLists &shown)
    {
        const struct
        {
            const char *list;
            const QList<QStringList> &file, &shown;
        } lists[] = {{"ingredients", file.ingredients, shown.ingredients}, {"nutrients", file.nutrients, shown.nutrients},
                     {"ratios", file.ratios, shown.ratios},                {"groups", file.groups, shown.groups},
                     {"matrix", file.matrix, shown.matrix},                {"members", file.members, shown.members}};
        for (const auto &l : lists)
            QVERIFY2(l.file == l.shown, qPrintable(QString::fromLatin1(l.list) + u": file "_s + described(l.file)
                                                  + u" shown "_s + described(l.shown)));
        QCOMPARE(file.parameters, shown.parameters);
    }

private slots:
    void init()
    {
        env = std::make_unique<test::EditorEnvironment>();
        messages = std::make_unique<test::ScriptedMessages>();
        dialogs = std::make_unique<test::ScriptedDialogs>();
        QVERIFY(test::openSmallProblem(env->path(QStringLiteral("KUCUK.VKD"))));
        installEditorCommands();
        shell = std::make_unique<SSHELLWINDOW>();
        shell->resize(1100, 800);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    }

    void cleanup()
    {
        shell->CLOSEWINDOWSEXIST();
        shell.reset();
        dialogs.reset();
        messages.reset();
        env.reset();
    }

    void ingredientEditor()
    {
        OpenProblem &p = openProblem();
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Yem Maddesi Verileri Girişi"));
        QCOMPARE(shell->shownMenu(), w->childMenu());
        QVERIFY(w->childMenu()->isEnabled(29171));
        QVERIFY(!w->contextMenu()->isEnabled(3403));
        QCOMPARE(w->PBDURUM()->toolTip(), QStringLiteral("Çözüm yapılmadı"));
        QCOMPARE(w->BROWSER()->GETCOLUMN(QStringLiteral("YMPRICE"))->CAPTION(), QStringLiteral("Fiyatı,\r\nKrş/Kg"));

        // Type a price with a comma; letters never reach the cell.
        goTo(w, 1, 2);
        type(w, QStringLiteral("1a2,5"));
        QCOMPARE(cell(w, 1, 2), c("12.500"));
        QVERIFY(w->model().LFIATDEG);
        QVERIFY(w->model().GIRDEG);
        QVERIFY(w->contextMenu()->isEnabled(3403));

        // A fixed value blanks the limits typed before it.
        goTo(w, 2, 4);
        type(w, QStringLiteral("10"));
        QCOMPARE(cell(w, 2, 4), c("10.000"));
        goTo(w, 2, 3);
        type(w, QStringLiteral("30"));
        QCOMPARE(cell(w, 2, 3), c("30.000"));
        QCOMPARE(cell(w, 2, 4), QString(11, u' '));

        // Copy the price and paste it as MISIR's upper limit, by the keys of the menu.
        goTo(w, 1, 2);
        QTest::keyClick(w->BROWSER(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(p.UPANODEGER, std::optional<QString>(c("12.500")));
        goTo(w, 1, 5);
        QTest::keyClick(w->BROWSER(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(w, 1, 5), c("12.500"));

        // Delete KEPEK; its matrix and membership cells go with it.
        goTo(w, 4, 1);
        messages->answer(MessageAnswer::Yes);
        QVERIFY(w->runCommand(QStringLiteral("PBSIL")));
        QCOMPARE(w->server()->LASTREC(), 3);
        QCOMPARE(p.AYMADLARI(), (QStringList{"MISIR", "SOYA", "ARPA"}));
        QCOMPARE(p.AAMAT().first().size(), 3);
        QCOMPARE(p.checkInvariants(), QStringList());

        // Solve from the editor with the real solver.
        goTo(w, 2, 3);
        QVERIFY(w->runCommand(QStringLiteral("PBCOZUM")));
        QCOMPARE(p.NCOZUMSAYISI(), 1);
        QCOMPARE(w->PBDURUM()->toolTip(), QStringLiteral("Çözüm optimum"));
        QCOMPARE(w->server()->RECNO(), 2);
        QCOMPARE(w->BROWSER()->CURRENTCOLUMN(), 3);
        QCOMPARE(cell(w, 2, 6), c("30.000"));
        QCOMPARE(w->costField(102)->text(), Str(p.NMALIYET(), 11, 3));
        QVERIFY(!w->model().GIRDEG);

        // Close: the rows reach the list; the price question is not asked with the option off.
        QVERIFY(w->runCommand(QStringLiteral("CLOSE")));
        QTRY_VERIFY_WITH_TIMEOUT(!shell->GETDATAWINDOW(QStringLiteral("BYM_GIR_WIN")), 5000);
        QCOMPARE(p.AYMLIST().size(), 3);
        QCOMPARE(p.AYMLIST()[0][YMPRICE], c("12.500"));
        QCOMPARE(p.AYMLIST()[1][YMFIX], c("30.000"));
        QVERIFY(p.LYMDEG());
        QVERIFY(!p.UPANODEGER.has_value());
        QCOMPARE(messages->unexpectedQuestions(), 0);
    }

    // The file keeps ingredient limits and saved shares in 12 characters; the grid's cells are 11
    // wide and show such a value whole, also after another cell of its row was typed into.
    void twelveCharacterValuesShowWhole()
    {
        OpenProblem &p = openProblem();
        {
            vexo::ProblemChange change(p);
            change.lists().AYMLIST[0][YMLLIMIT] = QStringLiteral("      12.345");
        }
        {
            vexo::ProblemChange change(p);
            change.lists().AYMLIST[0][YMKCOZUM] = QStringLiteral("       8.000");
        }
        {
            vexo::ProblemChange change(p);
            change.lists().AYMLIST[1][YMULIMIT] = QStringLiteral("     40.000 ");
        }
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        QCOMPARE(cell(w, 1, YMLLIMIT + 1), c("12.345"));
        QCOMPARE(cell(w, 1, YMKCOZUM + 1), c("8.000"));
        QCOMPARE(cell(w, 2, YMULIMIT + 1), c("40.000"));
        goTo(w, 1, 2);
        type(w, QStringLiteral("7"));
        QCOMPARE(cell(w, 1, 2), c("7.000"));
        QCOMPARE(cell(w, 1, YMLLIMIT + 1), c("12.345"));
        QCOMPARE(cell(w, 1, YMKCOZUM + 1), c("8.000"));
        // Only the display drops the blank: the rows keep the texts as stored.
        QCOMPARE(w->model().rows().at(0).at(YMLLIMIT), QStringLiteral("      12.345"));
        QCOMPARE(w->model().rows().at(0).at(YMKCOZUM), QStringLiteral("       8.000"));
    }

    // Cut, copy and paste pressed while a cell is being typed act on the typed text: the editor's
    // one-cell clipboard and the row's limits are not consulted.
    void editKeysWhileTypingActOnTheText()
    {
        OpenProblem &p = openProblem();
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        // The one-cell clipboard holds a value a paste into MISIR's lower limit would refuse.
        goTo(w, 1, 5);
        type(w, QStringLiteral("20"));
        goTo(w, 1, 4);
        type(w, QStringLiteral("50"));
        QCOMPARE(cell(w, 1, 4), QString(11, u' ')); // above the upper limit: blanked as typed
        goTo(w, 1, 5);
        QTest::keyClick(w->BROWSER(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(p.UPANODEGER, std::optional<QString>(c("20.000")));
        const int shownBefore = int(messages->shown().size());

        goTo(w, 1, 4);
        w->BROWSER()->setFocus();
        QTest::keyClicks(w->BROWSER(), QStringLiteral("1"));
        QLineEdit *editor = w->BROWSER()->currentEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("5"));
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("15"));
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(editor->text(), QString());
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("15"));
        QCOMPARE(w->BROWSER()->currentEditor(), editor);
        QCOMPARE(p.UPANODEGER, std::optional<QString>(c("20.000")));
        QCOMPARE(int(messages->shown().size()), shownBefore);
        QTest::keyClick(editor, Qt::Key_Return);
        waitForStoredEdit(w->BROWSER());
        QCOMPARE(cell(w, 1, 4), c("15.000"));
        QCOMPARE(cell(w, 1, 5), c("20.000"));
        // With no cell being typed the keys are the editor's own commands again.
        goTo(w, 2, 5);
        QTest::keyClick(w->BROWSER(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(w, 2, 5), c("20.000"));
    }

    void nutrientEditor()
    {
        OpenProblem &p = openProblem();
        ConstraintEditWindow *w = open(EditorKind::Nutrient);
        QVERIFY(w);
        // The weight row's fixed cell refuses typing with its box.
        goTo(w, 1, 3);
        w->BROWSER()->setFocus();
        QTest::keyClicks(w->BROWSER(), QStringLiteral("2"));
        QVERIFY(!w->BROWSER()->currentEditor());
        test::runQueuedEvents(); // the box opens once the key has been handled
        QVERIFY(!messages->shown().isEmpty());
        QCOMPARE(messages->shown().last().text, QStringLiteral("AGIRLIK rezerve bir alan, değiştirmeye çalışmayınız..."));

        goTo(w, 3, 4);
        type(w, QStringLiteral("19,25"));
        QCOMPARE(cell(w, 3, 4), c("19.2500"));
        QCOMPARE(w->model().rows()[2][BMLLIMIT], c("19.2500"));
        goTo(w, 3, 4);
        w->runCommand(QStringLiteral("COPY"));
        // Pasted into KM's upper limit it is below the lower one: refused.
        goTo(w, 2, 5);
        w->runCommand(QStringLiteral("PASTE"));
        QCOMPARE(cell(w, 2, 5), QString(11, u' '));
        QCOMPARE(messages->shown().last().text, QStringLiteral("Uyumsuz veri girişi..."));
        // Pasted as KM's fixed value it blanks KM's lower limit; the Delete key clears it again.
        goTo(w, 2, 3);
        w->runCommand(QStringLiteral("PASTE"));
        QCOMPARE(cell(w, 2, 3), c("19.2500"));
        QCOMPARE(cell(w, 2, 4), QString(11, u' '));
        QTest::keyClick(w->BROWSER(), Qt::Key_Delete);
        QCOMPARE(cell(w, 2, 3), QString(11, u' '));

        // KM cannot be deleted; HP can, and takes its ratio along.
        goTo(w, 2, 1);
        w->runCommand(QStringLiteral("PBSIL"));
        QCOMPARE(w->server()->LASTREC(), 3);
        QVERIFY(w->runCommand(QStringLiteral("PBCOZUM")));
        QCOMPARE(p.NCOZUMSAYISI(), 1);
        QCOMPARE(cell(w, 1, 8), c("1.0000"));
        QCOMPARE(w->PBDURUM()->toolTip(), QStringLiteral("Çözüm optimum"));
        // A typed value puts the solution out of date.
        goTo(w, 3, 5);
        type(w, QStringLiteral("40"));
        QCOMPARE(cell(w, 3, 5), c("40.0000"));
        QCOMPARE(w->PBDURUM()->toolTip(), QStringLiteral("Çözüm yapılmadı"));
        goTo(w, 3, 1);
        messages->answer(MessageAnswer::Yes);
        w->runCommand(QStringLiteral("PBSIL"));
        QCOMPARE(w->server()->LASTREC(), 2);
        QVERIFY(p.ABMOLIST().isEmpty());
        QCOMPARE(w->PBDURUM()->toolTip(), QStringLiteral("Çözüm yapılmadı"));

        const QString closing = w->model().traits().className;
        w->runCommand(QStringLiteral("CLOSE"));
        QTRY_VERIFY_WITH_TIMEOUT(!shell->GETDATAWINDOW(closing), 5000);
        QCOMPARE(p.ABMLIST().size(), 2);
        QVERIFY(p.LBMDEG());
        QCOMPARE(p.checkInvariants(), QStringList());
    }

    // The weight row's fixed value holds the formula's shares at 100 %: typing there is refused with
    // a box, and so is every other road of the editor that would change it, by key, menu, context
    // menu, tool bar or command. The cell, the problem's list, the clipboard and the solution status
    // stay as they were; the row's limits stay open.
    void theWeightRowsFixedValueKeepsToEveryRoad()
    {
        OpenProblem &p = openProblem();
        ConstraintEditWindow *w = open(EditorKind::Nutrient);
        QVERIFY(w);
        QCOMPARE(w->model().rows().at(0).value(BMNAME).trimmed(), QStringLiteral("AĞIRLIK"));
        QVERIFY(w->runCommand(QStringLiteral("PBCOZUM")));
        QCOMPARE(w->PBDURUM()->toolTip(), QStringLiteral("Çözüm optimum"));
        // Something to paste: KM's minimum.
        goTo(w, 2, 4);
        QTest::keyClick(w->BROWSER(), Qt::Key_C, Qt::ControlModifier);
        const std::optional<QString> clipboard = p.UPANODEGER;
        QVERIFY(clipboard && !isBlank(*clipboard));

        const QString fixed = cell(w, 1, 3);
        QCOMPARE(fixed.trimmed(), QStringLiteral("1.0000"));
        const RowList nutrients = p.ABMLIST();
        const bool changedBefore = p.LBMDEG();
        const QString reserved = QStringLiteral("AGIRLIK rezerve bir alan, değiştirmeye çalışmayınız...");
        const struct
        {
            const char *road;
            std::function<void()> act;
        } roads[] = {
            {"Delete key", [&] { QTest::keyClick(w->BROWSER(), Qt::Key_Delete); }},
            {"Ctrl+X", [&] { QTest::keyClick(w->BROWSER(), Qt::Key_X, Qt::ControlModifier); }},
            {"Ctrl+V", [&] { QTest::keyClick(w->BROWSER(), Qt::Key_V, Qt::ControlModifier); }},
            {"menu cut", [&] { w->childMenu()->action(29352)->trigger(); }},
            {"menu paste", [&] { w->childMenu()->action(29354)->trigger(); }},
            {"context cut", [&] { w->contextMenu()->action(3441)->trigger(); }},
            {"context paste", [&] { w->contextMenu()->action(3443)->trigger(); }},
            {"tool bar cut", [&] { w->childMenu()->toolAction(29352)->trigger(); }},
            {"tool bar paste", [&] { w->childMenu()->toolAction(29354)->trigger(); }},
            {"clear command", [&] { QVERIFY(w->runCommand(QStringLiteral("CLEAR"))); }},
            {"typing", [&] {
                 QTest::keyClicks(w->BROWSER(), QStringLiteral("2"));
                 QVERIFY(!w->BROWSER()->currentEditor());
             }},
        };
        for (const auto &r : roads) {
            goTo(w, 1, 3);
            w->BROWSER()->setFocus();
            const qsizetype shown = messages->shown().size();
            r.act();
            test::runQueuedEvents(); // a box the grid's edit events ask for opens after the key
            QVERIFY2(messages->shown().size() == shown + 1, r.road);
            QVERIFY2(messages->shown().last().text == reserved, r.road);
            QVERIFY2(cell(w, 1, 3) == fixed, r.road);
            QVERIFY2(p.ABMLIST() == nutrients, r.road);
            QVERIFY2(p.UPANODEGER == clipboard, r.road);
            QVERIFY2(p.LBMDEG() == changedBefore, r.road);
            QVERIFY2(!w->model().GIRDEG, r.road);
            QVERIFY2(w->PBDURUM()->toolTip() == QStringLiteral("Çözüm optimum"), r.road);
        }
        // Copying the cell is no change; the row's limits still take what the rules allow (beside
        // the fixed value a limit is refused with its own box).
        goTo(w, 1, 3);
        QTest::keyClick(w->BROWSER(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(p.UPANODEGER, std::optional<QString>(fixed));
        goTo(w, 1, 5);
        QTest::keyClick(w->BROWSER(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(messages->shown().last().text, QStringLiteral("Alt/Üst sınır girişi için önce sabit girişi siliniz!"));
        QCOMPARE(cell(w, 1, 3), fixed);
        QCOMPARE(messages->unexpectedQuestions(), 0);
    }

    void ratioEditor()
    {
        OpenProblem &p = openProblem();
        ConstraintEditWindow *w = open(EditorKind::Ratio);
        QVERIFY(w);
        QCOMPARE(w->BROWSER()->CURRENTCOLUMN(), 3);
        dialogs->choices = {1, 1}; // KM over HP
        w->runCommand(QStringLiteral("PBEKLE"));
        QCOMPARE(w->server()->LASTREC(), 2);

        goTo(w, 2, 4);
        type(w, QStringLiteral("4"));
        QCOMPARE(cell(w, 2, 4), c("4.0000"));
        // An upper limit below the lower one is refused: the cell keeps what it had.
        goTo(w, 2, 5);
        type(w, QStringLiteral("3"));
        QCOMPARE(cell(w, 2, 5), QString(11, u' '));
        // A pasted upper limit not above the lower one is refused.
        goTo(w, 1, 5);
        w->runCommand(QStringLiteral("COPY"));
        goTo(w, 2, 5);
        w->runCommand(QStringLiteral("PASTE"));
        QCOMPARE(cell(w, 2, 5), QString(11, u' '));
        QCOMPARE(messages->shown().last().text, QStringLiteral("Uyumsuz veri girişi..."));
        QCOMPARE(cell(w, 2, 4), c("4.0000"));

        QVERIFY(w->runCommand(QStringLiteral("PBCOZUM")));
        QCOMPARE(p.NCOZUMSAYISI(), 1);
        QVERIFY(!cell(w, 1, 6).trimmed().isEmpty());
        goTo(w, 1, 1);
        messages->answer(MessageAnswer::Yes);
        w->runCommand(QStringLiteral("PBSIL"));
        const QString closing = w->model().traits().className;
        w->runCommand(QStringLiteral("CLOSE"));
        QTRY_VERIFY_WITH_TIMEOUT(!shell->GETDATAWINDOW(closing), 5000);
        QCOMPARE(p.ABMOLIST().size(), 1);
        QCOMPARE(p.ABMOLIST()[0][BMONAME1], kDryMatterNutrient.leftJustified(15));
        QVERIFY(p.LBMODEG());
    }

    void resizeFollowsTheRule()
    {
        ConstraintEditWindow w(EditorKind::Ingredient);
        w.resize(1000, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.BROWSER()->size(), QSize(770, 420));
        QCOMPARE(w.costField(102)->pos(), QPoint(200, 435));
        QCOMPARE(w.costField(106)->pos(), QPoint(380, 465));
        QCOMPARE(w.PBDURUM()->pos(), QPoint(470, 435));
        w.CLOSE();
    }

    // A nutrient added from the reference database that drops an ingredient the reference lacks: the
    // ingredient editor, open before with a typed price, was closed when the nutrient editor opened,
    // so no stale copy of the ingredient rows survives the addition; reopened, it
    // shows the remaining rows, and an edit and a commit there keep the problem whole.
    void aNutrientAdditionThatDropsAnIngredientLeavesNoStaleEditor()
    {
        OpenProblem &p = openProblem();
        const QString path = env->path(QStringLiteral("MATNRC6.DBF"));
        QVERIFY(DbfFileSpec(path).create({{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0},
                                          {"GRUBU", u'C', 11, 0}, {"CA", u'C', 11, 0}}));
        DBSERVERR reference(path, false, false);
        const QStringList names = {QStringLiteral("MISIR"), QStringLiteral("SOYA"), QStringLiteral("ARPA")};
        for (int k = 0; k < names.size(); ++k) {
            QVERIFY(reference.append());
            QVERIFY(reference.fieldPut(QStringLiteral("KOD"), k + 1));
            QVERIFY(reference.fieldPut(QStringLiteral("YM_ADI"), names.at(k)));
            QVERIFY(reference.fieldPut(QStringLiteral("CA"), c(QStringLiteral("0.%1000").arg(k + 1))));
        }
        QVERIFY(reference.commit());

        ConstraintEditWindow *ingredients = open(EditorKind::Ingredient);
        QVERIFY(ingredients);
        QPointer<ConstraintEditWindow> firstIngredients(ingredients);
        goTo(ingredients, 2, 2);
        type(ingredients, QStringLiteral("0,75"));
        QCOMPARE(p.AYMLIST()[1][YMPRICE], c(QStringLiteral("0.750"))); // typed: in the list at once

        ConstraintEditWindow *nutrients = open(EditorKind::Nutrient);
        QVERIFY(nutrients);
        QCOMPARE(shell->GETDATAWINDOWS().size(), 1);
        QVERIFY(!shell->GETDATAWINDOW(QStringLiteral("BYM_GIR_WIN")));
        QTRY_VERIFY(firstIngredients.isNull());
        QCOMPARE(p.AYMLIST()[1][YMPRICE], c(QStringLiteral("0.750")));

        // KEPEK has no reference record; the user skips it, so it leaves the problem.
        test::ScriptedMatcher matcher;
        matcher.script.enqueue({NameMatchAnswer::Skipped, {}});
        dialogs->onAddNutrients = [&] {
            NutrientAddition addition(reference, nutrients);
            addition.AABRRE = {QStringLiteral("CA")};
            addition.ABIRIM = {QStringLiteral("%")};
            addition.GETRNOOFYM();
            return addition.BESINMADDESIEKLE({1});
        };
        QVERIFY(nutrients->runCommand(QStringLiteral("BESMADEKLE")));
        QCOMPARE(matcher.asked.size(), 1);
        QCOMPARE(matcher.asked.first().name, QStringLiteral("KEPEK"));
        QCOMPARE(p.AYMADLARI(), names);
        QCOMPARE(nutrients->server()->LASTREC(), 4);
        QCOMPARE(p.checkInvariants(), QStringList());

        ingredients = open(EditorKind::Ingredient);
        QVERIFY(ingredients);
        QCOMPARE(shell->GETDATAWINDOWS().size(), 1);
        QCOMPARE(ingredients->server()->LASTREC(), 3);
        goTo(ingredients, 3, 2);
        type(ingredients, QStringLiteral("0,4"));
        QVERIFY(ingredients->runCommand(QStringLiteral("CLOSE")));
        QTRY_VERIFY_WITH_TIMEOUT(!shell->GETDATAWINDOW(QStringLiteral("BYM_GIR_WIN")), 5000);

        QCOMPARE(p.checkInvariants(), QStringList());
        QCOMPARE(p.AYMADLARI(), names);
        QCOMPARE(p.AYMLIST()[1][YMPRICE], c(QStringLiteral("0.750")));
        QCOMPARE(p.AYMLIST()[2][YMPRICE], c(QStringLiteral("0.400")));
        QCOMPARE(p.ABMADLARI().last(), QStringLiteral("CA"));
        QCOMPARE(p.AAMAT().last(), (Row{c("0.100"), c("0.200"), c("0.300")}));
        for (const Row &membership : std::as_const(p.AGMAT()))
            QCOMPARE(membership.size(), 3);
    }

    // A context-menu item's description shows while the item is highlighted; when the menu closes
    // the main window's status bar shows its last message again.
    void contextMenuDescriptionsLeaveWithTheMenu()
    {
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        shell->STATUSMESSAGE(QStringLiteral("Çözüm için yeterli veri girişi yapılmadı..."));
        QMenu *popup = w->contextMenu()->popup();
        QVERIFY(popup);
        popup->popup(w->mapToGlobal(QPoint(50, 50)));
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        popup->setActiveAction(w->contextMenu()->action(3395));
        QCOMPARE(shell->statusText(), QStringLiteral("Panoya kopyala"));
        popup->hide();
        QTRY_COMPARE(shell->statusText(), QStringLiteral("Çözüm için yeterli veri girişi yapılmadı..."));
    }

    // Every editor takes the canvas area it is given, at 800 x 600 and narrower: the main window keeps
    // its size, the frame (its close button too) lies within the canvas, and what the window cannot
    // show, the grid's last columns and the fields below it, is reached by scrolling inside it. One
    // opened before the main window grows follows the canvas.
    void editorsTakeTheCanvasTheyAreGiven_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fits"); // the whole form shows without scrolling
        QTest::newRow("800 x 600") << QSize(800, 600) << true;
        QTest::newRow("560 x 450") << QSize(560, 450) << false;
    }

    void editorsTakeTheCanvasTheyAreGiven()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fits);
        installGroupCommands();
        installActiveMatrixCommands();
        shell->showNormal();
        shell->setGeometry(QRect(QPoint(0, 30), size));
        QTRY_COMPARE_WITH_TIMEOUT(shell->geometry(), QRect(QPoint(0, 30), size), 5000);
        const QSize before = shell->size();
        for (Place place : {Place::Ingredients, Place::Nutrients, Place::Ratios, Place::Groups, Place::Matrix}) {
            QWidget *w = openPlace(place);
            QVERIFY(w);
            const QByteArray where = w->objectName().toUtf8();
            auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
            QVERIFY2(sub, where);
            QTRY_VERIFY2_WITH_TIMEOUT(sub->geometry() == shell->mdiArea()->viewport()->rect(), where, 5000);
            // Nothing queued may grow the main window afterwards.
            test::runQueuedEvents();
            QVERIFY2(shell->size() == before, where);

            auto *grid = w->findChild<BBROWSER *>();
            QVERIFY2(grid, where);
            // The last column comes into the grid's view.
            QScrollBar *sideways = grid->horizontalScrollBar();
            sideways->setValue(sideways->maximum());
            const int last = grid->COLUMNCOUNT() - 1;
            QVERIFY2(grid->columnViewportPosition(last) + grid->columnWidth(last) <= grid->viewport()->width() + 1, where);
            QVERIFY2(grid->columnViewportPosition(last) >= 0, where);
            // Every control of the window comes into its view, scrolled there where it must be.
            auto *form = w->findChild<QScrollArea *>(QStringLiteral("FORM"));
            QVERIFY2(form || place == Place::Matrix, where);
            if (form) {
                QVERIFY2(form->horizontalScrollBar()->isVisible() != fits, where);
                for (QWidget *control : form->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (control->isHidden())
                        continue;
                    const QRect at(control->mapTo(form->widget(), QPoint(0, 0)), control->size());
                    form->ensureVisible(at.center().x(), at.center().y(), at.width() / 2 + 1, at.height() / 2 + 1);
                    const QRect shown(control->mapTo(form->viewport(), QPoint(0, 0)), control->size());
                    QVERIFY2(form->viewport()->rect().contains(shown),
                             where + ' ' + control->objectName().toUtf8());
                }
            } else {
                QVERIFY2(w->rect().contains(grid->geometry()), where);
            }
        }

        // Opened before the main window grows, the editor follows the canvas; its grid takes the
        // width and the height the rule gives it.
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        shell->resize(1200, 850);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QTRY_COMPARE_WITH_TIMEOUT(sub->geometry(), shell->mdiArea()->viewport()->rect(), 5000);
        QCOMPARE(w->BROWSER()->size(), QSize(w->width() - 230, w->height() - 180));
    }

    // The editors tell the size that shows every column, and a frame arranged around one (cascade)
    // takes it, not a title strip, within the canvas.
    void aCascadedEditorKeepsAUsefulSize()
    {
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        const QSize hint = w->sizeHint();
        QVERIFY2(hint.width() >= w->BROWSER()->widthForAllColumns() + 230, qPrintable(QString::number(hint.width())));
        QVERIFY(hint.height() >= 180 + 8 * w->BROWSER()->ROWHEIGHT());
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        shell->WINDOWCASCADE();
        QVERIFY2(sub->width() >= std::min(sub->sizeHint().width(), shell->mdiArea()->viewport()->width() - sub->x()),
                 qPrintable(QString::number(sub->width())));
        QVERIFY2(sub->height() > 200, qPrintable(QString::number(sub->height())));
        QVERIFY(sub->geometry().right() < shell->mdiArea()->viewport()->width());
    }

    // Tab moves between the cells of an editor's grid and keeps the focus there.
    void tabMovesBetweenTheCellsOfAnEditor()
    {
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        BBROWSER *grid = w->BROWSER();
        goTo(w, 1, 2);
        grid->SETFOCUS();
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(grid->CURRENTCOLUMN(), 3);
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(grid->CURRENTCOLUMN(), 4);
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(grid->CURRENTCOLUMN(), 3);
        QCOMPARE(QApplication::focusWidget(), grid);
    }

    // The ratio editor opened and then maximised keeps the divisor (the second nutrient) in view
    // beside the frozen first column.
    void theMaximisedRatioEditorShowsTheDivisor()
    {
        dialogs->choices = {1, 1};
        ConstraintEditWindow *w = open(EditorKind::Ratio);
        QVERIFY(w);
        w->runCommand(QStringLiteral("PBEKLE"));
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        sub->showMaximized();
        BBROWSER *grid = w->BROWSER();
        QTRY_VERIFY2_WITH_TIMEOUT(grid->columnViewportPosition(1) >= grid->columnWidth(0),
                                  qPrintable(QString::number(grid->columnViewportPosition(1))), 5000);
        QCOMPARE(grid->CURRENTCOLUMN(), 3);
    }

    // A closed editor's frame, title and menu are gone at once, before any question that follows.
    void aClosedEditorsFrameGoesAtOnce()
    {
        ConstraintEditWindow *w = open(EditorKind::Nutrient);
        QVERIFY(w);
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub && sub->isVisible());
        QVERIFY(shell->CLOSEWINDOWSEXIST());
        // No event has been handled yet.
        QVERIFY(!sub || !sub->isVisible());
        QCOMPARE(shell->shownMenu(), &shell->mainMenu());
    }

    // "Yem maddesi stokda yok!" stays only while it is true: the ingredient back in stock or another
    // ingredient current takes it back; a message of the closed editor goes with the editor.
    void theStockWarningLeavesWhenItStopsBeingTrue()
    {
        OpenProblem &p = openProblem();
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        BBROWSER *grid = w->BROWSER();
        goTo(w, 2, 1);
        QVERIFY(w->runCommand(QStringLiteral("YMSTOKKONT")));
        QVERIFY(!p.AYMSTOK().at(1));
        // A click reaches the grid's row a pass later: each check waits for what the click brings.
        auto clickRow = [&](int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row - 1, 2));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        shell->STATUSMESSAGE(QStringLiteral("Dosya kaydedildi"));
        clickRow(2);
        QTRY_COMPARE_WITH_TIMEOUT(shell->statusText(), kOutOfStockWarning, 5000);
        QVERIFY(w->runCommand(QStringLiteral("YMSTOKKONT")));
        QVERIFY(p.AYMSTOK().at(1));
        QCOMPARE(shell->statusText(), QString());

        QVERIFY(w->runCommand(QStringLiteral("YMSTOKKONT")));
        clickRow(2);
        QTRY_COMPARE_WITH_TIMEOUT(shell->statusText(), kOutOfStockWarning, 5000);
        clickRow(1);
        QTRY_COMPARE_WITH_TIMEOUT(w->server()->RECNO(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shell->statusText(), QString(), 5000);

        // A later message is not taken back; the editor's own message leaves with the editor.
        clickRow(2);
        QTRY_COMPARE_WITH_TIMEOUT(shell->statusText(), kOutOfStockWarning, 5000);
        w->runCommand(QStringLiteral("CLOSE"));
        QTRY_VERIFY_WITH_TIMEOUT(!shell->GETDATAWINDOW(QStringLiteral("BYM_GIR_WIN")), 5000);
        QCOMPARE(shell->statusText(), QString());
    }

    // A solution report is not shown as current after the problem was solved again in an editor:
    // the pad says so first, and the user may prepare a new report instead.
    void anOlderReportSaysSoBeforeItIsRead()
    {
        static InteractiveReportStep step;
        setReportStep(&step);
        int asked = 0;
        setReportDataAsker([&asked](QWidget *, ReportDataForm &form) {
            ++asked;
            form.clickDetay();
            form.accept();
            return true;
        });
        installReportCommands();
        ReportPads *pads = reportPads();
        QVERIFY(pads);
        const QString older = QStringLiteral("Son rapor, problem en son çözülmeden ya da değiştirilmeden önce "
                                             "hazırlandı; güncel çözümü göstermiyor.\n\nYeni bir çözüm raporu "
                                             "hazırlamak ister misiniz?");
        auto questions = [&] {
            int n = 0;
            for (const MessageRequest &m : messages->shown())
                n += m.text == older;
            return n;
        };

        // The main solve writes its report and the pad opens it without a word.
        shell->COZUM();
        QCOMPARE(asked, 1);
        QCOMPARE(pads->GETCHILDWINDOWS().size(), 1);
        QCOMPARE(questions(), 0);
        QVERIFY(shell->CLOSEWINDOWSEXIST());
        shellCommands().run(QStringLiteral("REPORTPAD"));
        QCOMPARE(pads->GETCHILDWINDOWS().size(), 1);
        QCOMPARE(questions(), 0);
        QVERIFY(shell->CLOSEWINDOWSEXIST());

        // Solved again in the editor: the report is older. Hayır opens it all the same.
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        QVERIFY(w->runCommand(QStringLiteral("PBCOZUM")));
        QVERIFY(shell->CLOSEWINDOWSEXIST());
        test::runQueuedEvents();
        messages->answer(MessageAnswer::No);
        shellCommands().run(QStringLiteral("REPORTPAD"));
        QCOMPARE(questions(), 1);
        QCOMPARE(messages->shown().last().caption, QStringLiteral("Uyarı..."));
        QCOMPARE(pads->GETCHILDWINDOWS().size(), 1);
        QVERIFY(shell->CLOSEWINDOWSEXIST());

        // Evet prepares a new report (the report data asked again), which then reads as current.
        messages->answer(MessageAnswer::Yes);
        shellCommands().run(QStringLiteral("REPORTPAD"));
        QCOMPARE(questions(), 2);
        QCOMPARE(asked, 2);
        QCOMPARE(pads->GETCHILDWINDOWS().size(), 1);
        QVERIFY(shell->CLOSEWINDOWSEXIST());
        shellCommands().run(QStringLiteral("REPORTPAD"));
        QCOMPARE(questions(), 2);
        QVERIFY(shell->CLOSEWINDOWSEXIST());

        // A changed price makes it older too.
        {
            vexo::ProblemChange change(openProblem());
            change.lists().AYMLIST[0][YMPRICE] = c("99.000");
        }
        messages->answer(MessageAnswer::No);
        shellCommands().run(QStringLiteral("REPORTPAD"));
        QCOMPARE(questions(), 3);
        QVERIFY(shell->CLOSEWINDOWSEXIST());
        QCOMPARE(messages->unexpectedQuestions(), 0);

        setReportDataAsker({});
        setReportStep(nullptr);
    }

    // --- a typed value is never dropped without a word -------------------------------------------

    // Letters typed over a price (the filter takes them out as they come) leave the price as it was,
    // and the status bar says why; so does a text that is no number.
    void lettersTypedOverANumberKeepItAndSayWhy()
    {
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        goTo(w, 1, 2);
        type(w, QStringLiteral("780"));
        QCOMPARE(cell(w, 1, 2), c("780.000"));
        messages->clear();
        goTo(w, 1, 2);
        type(w, QStringLiteral("abc"));
        QCOMPARE(cell(w, 1, 2), c("780.000"));
        QCOMPARE(w->model().rows().at(0).at(YMPRICE), c("780.000"));
        QCOMPARE(shell->statusText(), notANumberText());
        QCOMPARE(messages->toneLog().size(), 1);

        // A text of number characters that is no number ("1.2.3") keeps the old value too.
        goTo(w, 1, 2);
        type(w, QStringLiteral("1.2.3"));
        QCOMPARE(cell(w, 1, 2), c("780.000"));
        QCOMPARE(shell->statusText(), notANumberText());

        // While typing, a refused letter is told at once.
        goTo(w, 2, 2);
        w->BROWSER()->setFocus();
        QTest::keyClicks(w->BROWSER(), QStringLiteral("4"));
        QLineEdit *editor = w->BROWSER()->currentEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("x"));
        QCOMPARE(editor->text(), QStringLiteral("4"));
        QCOMPARE(shell->statusText(), numbersOnlyText());
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(cell(w, 2, 2), c("4.000"), 5000);

        // Emptying a cell on purpose still empties it, in the nutrient editor too.
        goTo(w, 1, 2);
        w->BROWSER()->setFocus();
        QTest::keyClicks(w->BROWSER(), QStringLiteral("5"));
        editor = w->BROWSER()->currentEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(cell(w, 1, 2), QString(11, u' '), 5000);

        QVERIFY(shell->CLOSEWINDOWSEXIST());
        ConstraintEditWindow *n = open(EditorKind::Nutrient);
        QVERIFY(n);
        goTo(n, 3, 4);
        type(n, QStringLiteral("21"));
        const QString lower = cell(n, 3, 4);
        QCOMPARE(lower.trimmed(), QStringLiteral("21.0000"));
        goTo(n, 3, 4);
        type(n, QStringLiteral("yuksek"));
        QCOMPARE(cell(n, 3, 4), lower);
        QCOMPARE(shell->statusText(), notANumberText());
    }

    // A lower limit typed above the upper one (or an upper below the lower) is refused with a word
    // naming both values, and the limit the row had stays: the next solve keeps that minimum.
    void aCrossedLimitIsRefusedWithAWord()
    {
        ConstraintEditWindow *w = open(EditorKind::Nutrient);
        QVERIFY(w);
        goTo(w, 3, 4);
        type(w, QStringLiteral("21"));
        goTo(w, 3, 5);
        type(w, QStringLiteral("23"));
        messages->clear();
        goTo(w, 3, 4);
        type(w, QStringLiteral("60"));
        QCOMPARE(cell(w, 3, 4).trimmed(), QStringLiteral("21.0000"));
        QCOMPARE(cell(w, 3, 5).trimmed(), QStringLiteral("23.0000"));
        QCOMPARE(w->model().rows().at(2).at(BMLLIMIT).trimmed(), QStringLiteral("21.0000"));
        QCOMPARE(shell->statusText(),
                 QStringLiteral("Alt sınır (60.0000) üst sınırdan (23.0000) büyük olamaz: hücredeki eski değer korundu..."));
        QCOMPARE(messages->toneLog().size(), 1);

        goTo(w, 3, 5);
        type(w, QStringLiteral("20"));
        QCOMPARE(cell(w, 3, 5).trimmed(), QStringLiteral("23.0000"));
        QCOMPARE(shell->statusText(),
                 QStringLiteral("Üst sınır (20.0000) alt sınırdan (21.0000) küçük olamaz: hücredeki eski değer korundu..."));
        QVERIFY(messages->shown().isEmpty());

        const QString closing = w->model().traits().className;
        w->runCommand(QStringLiteral("CLOSE"));
        QTRY_VERIFY_WITH_TIMEOUT(!shell->GETDATAWINDOW(closing), 5000);
        const Row &kept = openProblem().ABMLIST().at(2);
        QCOMPARE(kept.at(BMLLIMIT).trimmed(), QStringLiteral("21.0000"));
        QCOMPARE(kept.at(BMULIMIT).trimmed(), QStringLiteral("23.0000"));
    }

    // What the user types into a cell, key by key: a minus stays in sight and is refused at the end
    // with the cell's own rule, letters are refused, and the old value stays; the next entry that
    // goes in takes the word away.
    void refusedEntriesKeepTheOldValue_data()
    {
        QTest::addColumn<EditorKind>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("status");
        const QString letters = notANumberText();
        QTest::newRow("minus in a price") << EditorKind::Ingredient << 1 << 2 << u"-5"_s
                                          << u"Fiyat negatif olamaz: hücredeki eski değer korundu..."_s;
        QTest::newRow("letters in a price") << EditorKind::Ingredient << 1 << 2 << u"abc"_s << letters;
        QTest::newRow("minus in an ingredient limit")
            << EditorKind::Ingredient << 2 << 5 << u"-10"_s << u"Üst sınır negatif olamaz: hücredeki eski değer korundu..."_s;
        QTest::newRow("minus in a nutrient limit")
            << EditorKind::Nutrient << 3 << 4 << u"-1"_s << u"Alt sınır negatif olamaz: hücredeki eski değer korundu..."_s;
        QTest::newRow("a lone minus in a nutrient limit") << EditorKind::Nutrient << 3 << 4 << u"-"_s << letters;
        QTest::newRow("minus in a ratio's fixed value")
            << EditorKind::Ratio << 1 << 3 << u"-2"_s << u"Sabit değer negatif olamaz: hücredeki eski değer korundu..."_s;
        QTest::newRow("letters in a ratio limit") << EditorKind::Ratio << 1 << 5 << u"x"_s << letters;
    }

    void refusedEntriesKeepTheOldValue()
    {
        QFETCH(EditorKind, kind);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, status);
        ConstraintEditWindow *w = open(kind);
        QVERIFY(w);
        goTo(w, row, column);
        type(w, QStringLiteral("7"));
        const QString before = cell(w, row, column);
        QVERIFY(!before.trimmed().isEmpty());
        messages->clear();

        goTo(w, row, column);
        w->BROWSER()->setFocus();
        QTest::keyClicks(w->BROWSER(), typed.left(1));
        QLineEdit *editor = w->BROWSER()->currentEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, typed.mid(1));
        if (typed.startsWith(u'-'))
            QCOMPARE(editor->text(), typed); // the minus is not taken away unseen
        QTest::keyClick(editor, Qt::Key_Return);
        waitForStoredEdit(w->BROWSER());
        QCOMPARE(cell(w, row, column), before);
        QCOMPARE(w->model().rows().at(row - 1).at(column - 1), before);
        QCOMPARE(shell->statusText(), status);
        QCOMPARE(messages->toneLog().size(), 1);
        QVERIFY(messages->shown().isEmpty());

        // The next entry that goes in leaves no word of the last one behind.
        type(w, QStringLiteral("8"));
        QVERIFY(cell(w, row, column) != before);
        QCOMPARE(shell->statusText(), QString());
    }

    // A word about the last entry leaves with the next action in its window, a command too; a word
    // of the main window stays through the editor's actions.
    void aWordLeavesAtTheNextActionInItsWindow()
    {
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        goTo(w, 1, 2);
        type(w, QStringLiteral("x"));
        QCOMPARE(shell->statusText(), notANumberText());
        goTo(w, 1, 2);
        QVERIFY(w->runCommand(QStringLiteral("COPY")));
        QCOMPARE(shell->statusText(), QString());

        shell->STATUSMESSAGE(QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
        goTo(w, 1, 2);
        type(w, QStringLiteral("9"));
        QVERIFY(w->runCommand(QStringLiteral("COPY")));
        QCOMPARE(shell->statusText(), QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
    }

    // The ratio editor opens with its first columns in view: the divisor beside the frozen name.
    void theRatioEditorOpensAtTheFirstColumn()
    {
        ConstraintEditWindow *w = open(EditorKind::Ratio);
        QVERIFY(w);
        BBROWSER *grid = w->BROWSER();
        QTRY_VERIFY2_WITH_TIMEOUT(grid->columnViewportPosition(1) >= grid->columnWidth(0),
                                  qPrintable(QString::number(grid->columnViewportPosition(1))), 5000);
        QCOMPARE(grid->CURRENTCOLUMN(), 3);
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
    }

    // Taking an ingredient out of stock makes the last solution old, as any other change does.
    void theStockSwitchMarksTheProblemNotSolved()
    {
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        QVERIFY(w->runCommand(QStringLiteral("PBCOZUM")));
        QCOMPARE(w->model().status(), SolutionStatus::Optimal);
        goTo(w, 2, 1);
        QVERIFY(w->runCommand(QStringLiteral("YMSTOKKONT")));
        QCOMPARE(w->model().status(), SolutionStatus::NotSolved);
        QCOMPARE(w->findChild<QPushButton *>(QStringLiteral("PBDURUM"))->toolTip(), QStringLiteral("Çözüm yapılmadı"));
    }

    // After a solve, with or without a solution, every change of what the solve depends on, on every
    // road, shows the not-solved state: in the window where it was made and in every editor opened
    // after it. The results of the last run stay in their columns. A road that changes nothing keeps
    // the state of the last solve.
    void aChangeAfterASolveShowsNotSolvedInEveryEditor_data()
    {
        QTest::addColumn<bool>("infeasible");
        QTest::addColumn<QString>("change");
        for (bool infeasible : {true, false}) {
            for (const ProblemChange &change : problemChanges(nullptr)) {
                const QString tag = (infeasible ? u"no solution, "_s : u"optimum, "_s) + change.name;
                QTest::newRow(qPrintable(tag)) << infeasible << change.name;
            }
        }
    }

    void aChangeAfterASolveShowsNotSolvedInEveryEditor()
    {
        QFETCH(bool, infeasible);
        QFETCH(QString, change);
        installGroupCommands();
        installActiveMatrixCommands();
        OpenProblem &p = openProblem();
        std::unique_ptr<DBSERVERR> reference = makeReference();
        QVERIFY(reference);
        const QList<ProblemChange> changes = problemChanges(reference.get());
        const auto found = std::find_if(changes.begin(), changes.end(),
                                        [&](const ProblemChange &c) { return c.name == change; });
        QVERIFY(found != changes.end());
        const QString notSolved = u"Çözüm yapılmadı"_s;
        const QString verdict = infeasible ? u"Çözüm Yok"_s : u"Çözüm optimum"_s;

        // Solved from the ingredient editor; SOYA out of stock leaves the PROTEIN group without its 5%.
        ConstraintEditWindow *ingredients = open(EditorKind::Ingredient);
        QVERIFY(ingredients);
        if (infeasible) {
            goTo(ingredients, 2, 1);
            QVERIFY(ingredients->runCommand(u"YMSTOKKONT"_s));
        }
        QVERIFY(ingredients->runCommand(u"PBCOZUM"_s));
        QCOMPARE(p.CCOZUMDURUMU, infeasible ? u"H"_s : u"E"_s);
        QCOMPARE(shownState(ingredients), verdict);
        auto shares = [](ConstraintEditWindow *w) {
            QHash<QString, QString> byName;
            for (int r = 1; r <= w->server()->LASTREC(); ++r)
                byName.insert(cell(w, r, YMNAME + 1).trimmed(), cell(w, r, YMACOZUM + 1));
            return byName;
        };
        const QHash<QString, QString> lastShares = shares(ingredients);

        // The window of the change, opened after the solve, shows it as the last one.
        QWidget *window = found->place == Place::Ingredients ? ingredients : openPlace(found->place);
        QVERIFY(window);
        if (found->place != Place::Matrix)
            QCOMPARE(shownState(window), verdict);
        found->make(window);
        if (QTest::currentTestFailed())
            return;
        const QString after = found->outdates ? notSolved : verdict;
        if (found->place != Place::Matrix)
            QCOMPARE(shownState(window), after);

        // Every editor opened afterwards agrees; the ingredient editor keeps the last run's shares.
        for (Place witness : {Place::Ingredients, Place::Nutrients, Place::Ratios, Place::Groups}) {
            if (witness == found->place)
                continue;
            QWidget *shown = openPlace(witness);
            QVERIFY(shown);
            QCOMPARE(shownState(shown), after);
            if (witness == Place::Ingredients) {
                const QHash<QString, QString> now = shares(qobject_cast<ConstraintEditWindow *>(shown));
                for (auto it = now.begin(); it != now.end(); ++it)
                    QCOMPARE(it.value(), lastShares.value(it.key(), QString(11, u' ')));
            }
        }
        QCOMPARE(p.checkInvariants(), QStringList());
        QCOMPARE(messages->unexpectedQuestions(), 0);
        BYM_GRUBU_WIN::setMemberDialog(nullptr);
    }

    // The road of the report: no solution with SOYA out of stock, SOYA back in stock, BUGDAY added
    // from the reference. The editor and every editor opened afterwards say "Çözüm yapılmadı" over the
    // last run's results, broken limits still marked.
    void aRunWithoutSolutionDoesNotOutliveTheStockAndTheAddition()
    {
        OpenProblem &p = openProblem();
        std::unique_ptr<DBSERVERR> reference = makeReference();
        QVERIFY(reference);
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        goTo(w, 2, 1);
        QVERIFY(w->runCommand(u"YMSTOKKONT"_s));
        QVERIFY(w->runCommand(u"PBCOZUM"_s));
        QCOMPARE(w->PBDURUM()->toolTip(), u"Çözüm Yok"_s);
        const QString lastShare = cell(w, 4, YMACOZUM + 1);
        QVERIFY(!lastShare.trimmed().isEmpty());

        goTo(w, 2, 1);
        QVERIFY(w->runCommand(u"YMSTOKKONT"_s));
        QCOMPARE(w->PBDURUM()->toolTip(), u"Çözüm yapılmadı"_s);
        dialogs->onAddIngredients = [&](int room) {
            IngredientAddition addition(*reference, w);
            return addition.AMAT_YMEKLE_KY({5}, room);
        };
        QVERIFY(w->runCommand(u"YEMMADEKLE"_s));
        QCOMPARE(w->server()->LASTREC(), 5);
        QCOMPARE(w->PBDURUM()->toolTip(), u"Çözüm yapılmadı"_s);
        QCOMPARE(cell(w, 4, YMACOZUM + 1), lastShare);

        ConstraintEditWindow *nutrients = open(EditorKind::Nutrient);
        QVERIFY(nutrients);
        QCOMPARE(nutrients->PBDURUM()->toolTip(), u"Çözüm yapılmadı"_s);
        bool marked = false;
        for (int r = 1; r <= nutrients->server()->LASTREC(); ++r)
            marked = marked || cell(nutrients, r, BMACOZUM + 1).trimmed().startsWith(u'*');
        QVERIFY2(marked, "the broken limits of the last run stay marked");
        w = open(EditorKind::Ingredient);
        QVERIFY(w);
        QCOMPARE(w->PBDURUM()->toolTip(), u"Çözüm yapılmadı"_s);
        QCOMPARE(cell(w, 4, YMACOZUM + 1), lastShare);
        QCOMPARE(p.CCOZUMDURUMU, u"H"_s);
        QCOMPARE(messages->unexpectedQuestions(), 0);
    }

    // --- the save questions: Escape and the box's close button keep everything ---------------------

    void escapeOnTheCloseQuestionKeepsTheProblemAndItsEditor_data()
    {
        QTest::addColumn<Act>("act");
        QTest::newRow("Escape") << Act::Escape;
        QTest::newRow("close button") << Act::CloseButton;
    }

    void escapeOnTheCloseQuestionKeepsTheProblemAndItsEditor()
    {
        QFETCH(Act, act);
        const QString path = env->path(QStringLiteral("KUCUK.VKD"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        ConstraintEditWindow *w = open(EditorKind::Ingredient);
        QVERIFY(w);
        goTo(w, 1, 2);
        type(w, QStringLiteral("780"));
        {
            test::RealBoxes boxes({act});
            shellCommands().run(QStringLiteral("FILECLOSE")); // Dosya > Kapat
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("KUCUK.VKD dosyasındaki veriler değişmiş.\n\n"
                                                               "Değişiklikleri kaydetmek istiyor musunuz?")});
            QCOMPARE(boxes.buttons().value(0).count(u'|'), 2); // Evet, Hayır, İptal
            QCOMPARE(boxes.unexpected(), 0);
        }
        QVERIFY(openProblem().isOpen());
        QCOMPARE(shell->GETDATAWINDOW(QStringLiteral("BYM_GIR_WIN")), static_cast<QWidget *>(w));
        QCOMPARE(cell(w, 1, 2), c("780.000"));
        QCOMPARE(openProblem().AYMLIST().at(0).at(YMPRICE), c("780.000"));
        QVERIFY(openProblem().anyChanged());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();

        // Leaving the program: Yes to "Çıkış...", then the same answer to the save question.
        {
            test::RealBoxes boxes({Act::Yes, act});
            QVERIFY(!shell->close());
            QCOMPARE(boxes.texts().size(), 2);
            QCOMPARE(boxes.texts()[1], QStringLiteral("KUCUK.VKD dosyasındaki veriler değişti!\n\nKaydetmek istiyor musunuz?"));
            QCOMPARE(boxes.unexpected(), 0);
        }
        QVERIFY(shell->isVisible());
        QVERIFY(openProblem().isOpen());
        QCOMPARE(openProblem().AYMLIST().at(0).at(YMPRICE), c("780.000"));
        QVERIFY(openProblem().anyChanged());

        // "Hayır" still closes without saving.
        {
            test::RealBoxes boxes({Act::No});
            shellCommands().run(QStringLiteral("FILECLOSE"));
            QCOMPARE(boxes.texts().size(), 1);
        }
        QVERIFY(!openProblem().isOpen());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // Closing the ingredient editor with typed prices asks whether they go into the reference
    // matrix: Escape and the close button keep the editor open with the prices still pending.
    void escapeOnThePriceQuestionKeepsTheEditor_data() { escapeOnTheCloseQuestionKeepsTheProblemAndItsEditor_data(); }

    void escapeOnThePriceQuestionKeepsTheEditor()
    {
        QFETCH(Act, act);
        QPointer<ConstraintEditWindow> w = open(EditorKind::Ingredient);
        QVERIFY(w);
        goTo(w, 2, 2);
        type(w, QStringLiteral("25"));
        QVERIFY(w->model().LFIATDEG);
        appGlobals().LRMDENOKU = true;
        {
            test::RealBoxes boxes({act});
            w->runCommand(QStringLiteral("CLOSE"));
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Yem maddesi fiyatları değişti!\n\n"
                                                               "Değişiklikler temel matrise kaydedilsin mi?")});
        }
        // A refused close deletes nothing later either.
        test::runQueuedEvents();
        QVERIFY(w);
        QCOMPARE(shell->GETDATAWINDOW(QStringLiteral("BYM_GIR_WIN")), static_cast<QWidget *>(w.data()));
        QVERIFY(w->isVisible());
        QVERIFY(w->model().LFIATDEG);
        QCOMPARE(cell(w, 2, 2), c("25.000"));
        // The registry's close-all hears the refusal too.
        {
            test::RealBoxes boxes({act});
            QVERIFY(!shell->CLOSEWINDOWSEXIST());
        }
        QVERIFY(shell->GETDATAWINDOW(QStringLiteral("BYM_GIR_WIN")));
        appGlobals().LRMDENOKU = false;
    }

    // The five cost fields are read-only text fields, not blank buttons: a cyan face, a sunken edge
    // (darker above and left than below and right) and black text, in every window, empty or not.
    void costFieldsReadAsSunkenCyanFields()
    {
        for (EditorKind kind : {EditorKind::Ingredient, EditorKind::Nutrient, EditorKind::Ratio}) {
            ConstraintEditWindow *w = open(kind);
            QVERIFY(w);
            w->costField(102)->setText(QStringLiteral("    123.457"));
            for (int id = 102; id <= 106; ++id) {
                QLineEdit *field = w->costField(id);
                QVERIFY(field->isReadOnly());
                const QImage face = field->grab().toImage();
                const int midY = face.height() / 2;
                // Inside the edge, away from the right-aligned text.
                QCOMPARE(face.pixelColor(4, midY), QColor(0, 255, 255));
                const int above = qGray(face.pixel(face.width() / 2, 0));
                const int below = qGray(face.pixel(face.width() / 2, face.height() - 1));
                const int left = qGray(face.pixel(0, midY));
                const int right = qGray(face.pixel(face.width() - 1, midY));
                QVERIFY2(above < below && left < right, qPrintable(field->objectName()));
                QCOMPARE(field->palette().color(QPalette::Text), QColor(Qt::black));
            }
            // The number itself is drawn: dark pixels on the right of the filled field.
            const QImage filled = w->costField(102)->grab().toImage();
            bool ink = false;
            for (int x = filled.width() / 2; x < filled.width() - 3 && !ink; ++x)
                ink = qGray(filled.pixel(x, filled.height() / 2)) < 80;
            QVERIFY(ink);
        }
    }
    // Every road by which the user changes the problem makes closing it ask, and Evet stores what the
    // windows showed, as another reader of the table finds it; a road that changes nothing asks
    // nothing and leaves the file byte for byte as it was.
    void closingAsksExactlyWhenTheProblemChanged_data()
    {
        QTest::addColumn<QString>("change");
        for (const ProblemChange &change : problemChanges(nullptr))
            QTest::newRow(qPrintable(change.name)) << change.name;
        QTest::newRow("solved in the editor") << u"solved in the editor"_s;
    }

    void closingAsksExactlyWhenTheProblemChanged()
    {
        QFETCH(QString, change);
        installGroupCommands();
        installActiveMatrixCommands();
        storeTheOpenProblem();
        const QString path = env->path(u"KUCUK.VKD"_s);
        std::unique_ptr<DBSERVERR> reference = makeReference();
        QVERIFY(reference);
        QList<ProblemChange> changes = problemChanges(reference.get());
        changes.append({u"solved in the editor"_s, Place::Ingredients, [](QWidget *w) {
                            QVERIFY(qobject_cast<ConstraintEditWindow *>(w)->runCommand(u"PBCOZUM"_s));
                            QCOMPARE(openProblem().NCOZUMSAYISI(), 1);
                        }});
        const auto found = std::find_if(changes.begin(), changes.end(),
                                        [&](const ProblemChange &c) { return c.name == change; });
        QVERIFY(found != changes.end());
        const QByteArray before = test::fileBytes(path);

        QWidget *window = openPlace(found->place);
        QVERIFY(window);
        found->make(window);
        if (QTest::currentTestFailed())
            return;
        shell->WHOCHANGES();
        const test::StoredLists shown = test::storedByTheProblem(openProblem());
        QCOMPARE(openProblem().anyChanged(), found->outdates);

        const qsizetype asked = messages->shown().size();
        if (found->outdates)
            messages->answer(MessageAnswer::Yes);
        shellCommands().run(u"FILECLOSE"_s);
        QVERIFY(!openProblem().isOpen());
        if (found->outdates) {
            QCOMPARE(questionsSince(asked), QStringList{u"KUCUK.VKD dosyasındaki veriler değişmiş.\n\n"
                                                        "Değişiklikleri kaydetmek istiyor musunuz?"_s});
            QVERIFY(test::fileBytes(path) != before);
            compareStored(test::storedInTheFile(path), shown);
        } else {
            QCOMPARE(questionsSince(asked), QStringList());
            QVERIFY(test::fileBytes(path) == before);
        }
        QCOMPARE(messages->unexpectedQuestions(), 0);
        BYM_GRUBU_WIN::setMemberDialog(nullptr);
    }

    // A list written by another road while its window is open shows in the window at once, and an edit
    // made there afterwards keeps it: the window writes back nothing it did not show.
    void aListChangedElsewhereShowsInItsOpenWindow_data()
    {
        QTest::addColumn<int>("place");
        QTest::newRow("ingredients") << int(Place::Ingredients);
        QTest::newRow("nutrients") << int(Place::Nutrients);
        QTest::newRow("ratios") << int(Place::Ratios);
        QTest::newRow("groups") << int(Place::Groups);
        QTest::newRow("matrix") << int(Place::Matrix);
    }

    void aListChangedElsewhereShowsInItsOpenWindow()
    {
        QFETCH(int, place);
        installGroupCommands();
        installActiveMatrixCommands();
        OpenProblem &p = openProblem();
        // The list, the cell written elsewhere (row, list column) with its text, the cell typed in the
        // window (row, list column) with the keys and the text they leave.
        struct Case
        {
            RowListField list;
            int row, column;
            QString elsewhere;
            int typedRow, typedColumn;
            QString keys, typed;
            int gridOffset; // the grid's field of list column c is c + gridOffset
        };
        const Case cases[] = {
            {&ProblemLists::AYMLIST, 1, YMPRICE, c(u"33.000"_s), 2, YMPRICE, u"21"_s, c(u"21.000"_s), 1},
            {&ProblemLists::ABMLIST, 3, BMLLIMIT, c(u"19.0000"_s), 3, BMULIMIT, u"30"_s, c(u"30.0000"_s), 1},
            {&ProblemLists::ABMOLIST, 1, BMOLLIMIT, c(u"0.4000"_s), 1, BMOULIMIT, u"0,9"_s, c(u"0.9000"_s), 1},
            {&ProblemLists::AYMGLIST, 2, YMGULIMIT, c(u"50.000"_s), 1, YMGLLIMIT, u"10"_s, c(u"10.000"_s), 1},
            {&ProblemLists::AAMAT, 3, 0, c(u"9.0000"_s), 3, 1, u"45"_s, c(u"45.0000"_s), 2},
        };
        const Case &k = cases[place];
        QWidget *w = openPlace(Place(place));
        QVERIFY(w);
        BARRAYSERVER *server = nullptr;
        BBROWSER *grid = w->findChild<BBROWSER *>();
        if (auto *e = qobject_cast<ConstraintEditWindow *>(w))
            server = e->server();
        else if (auto *g = qobject_cast<BYM_GRUBU_WIN *>(w))
            server = g->server();
        else if (auto *m = qobject_cast<BAMAT_GIR_WIN *>(w))
            server = m->server();
        QVERIFY(server && grid);

        RowList rows = p.lists().*k.list;
        rows[k.row - 1][k.column] = k.elsewhere;
        p.setRows(k.list, rows);
        QCOMPARE(server->textAt(k.row, k.column + k.gridOffset), k.elsewhere);

        server->GOTO(k.typedRow);
        grid->setCURRENTCOLUMN(k.typedColumn + k.gridOffset);
        grid->setFocus();
        QTest::keyClicks(grid, k.keys.left(1));
        QVERIFY(grid->currentEditor());
        QTest::keyClicks(grid->currentEditor(), k.keys.mid(1));
        QTest::keyClick(grid->currentEditor(), Qt::Key_Return);
        waitForStoredEdit(grid);
        QCOMPARE((p.lists().*k.list).at(k.typedRow - 1).at(k.typedColumn), k.typed);
        QCOMPARE((p.lists().*k.list).at(k.row - 1).at(k.column), k.elsewhere);

        QVERIFY(shell->CLOSEWINDOWSEXIST());
        QCOMPARE((p.lists().*k.list).at(k.typedRow - 1).at(k.typedColumn), k.typed);
        QCOMPARE((p.lists().*k.list).at(k.row - 1).at(k.column), k.elsewhere);
        QCOMPARE(p.checkInvariants(), QStringList());
        QCOMPARE(messages->unexpectedQuestions(), 0);
    }

    // Problem files of every kind the tests use, opened and closed from the main window without a
    // touch: nothing is asked and nothing is written, also by "Kaydet". A file the opening converts
    // (older units, another program's number forms) asks, and says why; saved, it asks no more.
    void openingAndClosingUntouchedAsksNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");
        for (const char *file : {"KUCUK", "DORT_TAHIL", "UC_GRUP", "RASTGELE", "YEM", "solvable", "older_layout",
                                 "empty", "no_ingredients"})
            QTest::newRow(file) << QString::fromLatin1(file) << QString();
        QTest::newRow("BIRIM") << u"BIRIM"_s
                               << u"Dosya açılırken besin maddelerinin birimleri çevrildi (ME_KA: kcal/kg yerine "
                                  "MCal/Kg; KOLIN: mg/kg yerine g/Kg)."_s;
        QTest::newRow("VIRGUL") << u"VIRGUL"_s
                                << u"Dosya açılırken başka bir programın yazdığı sayılar bu programın biçimine "
                                   "çevrildi."_s;
    }

    void openingAndClosingUntouchedAsksNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, why);
        test::ScriptedFileDialogs chooser;
        storeTheOpenProblem();
        shellCommands().run(u"FILECLOSE"_s);
        QVERIFY(!openProblem().isOpen());
        QCOMPARE(questionsSince(0), QStringList());

        // The file, written as the program or the tests write it.
        const QString path = env->path(file + u".VKD"_s);
        auto saveInstalled = [&](const test::FeedProblem &problem) {
            problem.install(); // the lists first: installing resets the open problem
            QVERIFY(DATAFILECREATE(nullptr, path) && DATAFOPEN(nullptr, path));
            openProblem().markUnstored();
            QVERIFY(PROBDBFUPDATE());
            openProblem().reset();
        };
        const QString n11 = u"     8.5000"_s;
        if (file == u"KUCUK") {
            QVERIFY(QFile::copy(env->path(u"KUCUK.VKD"_s), path) || QFileInfo::exists(path));
        } else if (file == u"DORT_TAHIL") {
            saveInstalled(test::fourGrainProblem());
        } else if (file == u"UC_GRUP") {
            saveInstalled(test::threeGroupProblem());
        } else if (file == u"RASTGELE") {
            saveInstalled(test::randomProblem(7, test::RandomShape{20, 12, true}));
        } else if (file == u"YEM") {
            test::writeProblemFile(path, test::feedFileRecords());
        } else if (file == u"BIRIM") {
            test::writeProblemFile(path, {{{"YMADI", "MISIR"}, {"YMSTOKVY", true}, {"BMADI", "ME_KA"},
                                           {"BMBIRIM", "kcal/kg"}, {"BMALTLIM", u"  2850.0000"_s},
                                           {"YMBMAT", u"  3100.0000,"_s}},
                                          {{"BMADI", "KOLIN"}, {"BMBIRIM", "mg/kg"}, {"YMBMAT", u"  1200.0000,"_s}},
                                          {{"YMBMAT", kPrmMarker}},
                                          {{"YMBMAT", "K,1000.00,TL,Kg,"}}});
        } else if (file == u"VIRGUL") {
            test::writeProblemFile(path, {{{"YMADI", "MISIR"}, {"YMFIAT", "0,425"}, {"YMSTOKVY", true},
                                           {"BMADI", "HP"}, {"BMBIRIM", "%"}, {"YMBMAT", n11 + u","_s}},
                                          {{"YMBMAT", kPrmMarker}},
                                          {{"YMBMAT", "K,1000.00,TL,Kg,"}}});
        } else {
            const QString seed = test::sourceTree() + u"/fuzz/corpus_problem/"_s + file + u".vkd"_s;
            QVERIFY(QFile::copy(seed, path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        }

        auto openFile = [&] {
            chooser.answer(path);
            shellCommands().run(u"FILEOPEN"_s);
            QVERIFY(openProblem().isOpen());
            QVERIFY(shell->GETDATAWINDOW(u"BYM_GIR_WIN"_s)); // the ingredient editor, as after every opening
        };
        const QString question = QFileInfo(path).fileName() + u" dosyasındaki veriler değişmiş."_s
                                 + (why.isEmpty() ? QString() : u"\n\n"_s + why)
                                 + u"\n\nDeğişiklikleri kaydetmek istiyor musunuz?"_s;
        openFile();
        if (QTest::currentTestFailed())
            return;
        const QByteArray opened = test::fileBytes(path); // an older layout is converted as it opens
        qsizetype asked = messages->shown().size();
        if (why.isEmpty()) {
            shellCommands().run(u"KAYDET"_s);
            QVERIFY(test::fileBytes(path) == opened);
            shellCommands().run(u"FILECLOSE"_s);
            QCOMPARE(questionsSince(asked), QStringList());
            QVERIFY(test::fileBytes(path) == opened);
        } else {
            messages->answer(MessageAnswer::Yes);
            shellCommands().run(u"FILECLOSE"_s);
            QCOMPARE(questionsSince(asked), QStringList{question});
            QVERIFY(test::fileBytes(path) != opened);
            // Saved, the file holds what the opening made of it.
            openFile();
            asked = messages->shown().size();
            shellCommands().run(u"FILECLOSE"_s);
            QCOMPARE(questionsSince(asked), QStringList());
        }
        QVERIFY(!openProblem().isOpen());
        QCOMPARE(messages->unexpectedQuestions(), 0);
    }
};

QTEST_MAIN(TestConstraintEditWindow)
#include "tst_constraint_edit_window.moc"
