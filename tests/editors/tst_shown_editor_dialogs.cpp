/*
 * Checks that once installShownEditorDialogs has run, the editor dialog calls open real modal
 * windows, each told apart by object name or title. A small problem with one food, two nutrients
 * and their matrix is loaded first. The whenModal helper arms a zero-delay timer before each
 * blocking call. The timer fires inside that dialog's own modal loop, records what it needs and
 * closes the window so the call can return.
 */
#include "editors/shown_editor_dialogs.h"
#include "matrix/contribution_viewers.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"

#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace vexo;

namespace {

// Reads the modal dialog that opens next, then closes it through its own button.
template <typename Check>
void whenModal(Check check)
{
    // A zero-delay shot only runs once the event loop turns, which here is the modal loop of the
    // dialog opened next, so the lambda must be armed before the blocking call.
    QTimer::singleShot(0, [check] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        check(modal);
        // Closing ends the modal loop; without it the show call under test would never return.
        modal->close();
    });
}

} // namespace

class TestShownEditorDialogs : public QObject
{
    Q_OBJECT
private slots:
    void slotsOpenTheMatrixDialogs()
    {
        OpenProblem &p = openProblem();
        // The lists are filled inside a ProblemChange scope that ends before the dialogs are
        // installed, so the dialogs read the finished problem.
        p.reset();
        {
            ProblemChange change(p);
            ProblemLists &l = change.lists();
            l.AYMADLARI = {"MISIR"};
            l.ABMADLARI = {"KM", "HP"};
            l.ABMBIRIMLERI = {"%", "%"};
            l.AAMAT = {{Str(88, 11, 4)}, {Str(8.8, 11, 4)}};
        }
        installShownEditorDialogs();
        QString seen;
        whenModal([&seen](QWidget *w) { seen = w->objectName(); });
        editorDialogs().showNutrientContent(nullptr, QStringLiteral("MISIR"));
        QCOMPARE(seen, QStringLiteral("BM_MUHT_GOR_WIN"));
        whenModal([&seen](QWidget *w) { seen = w->objectName(); });
        editorDialogs().showContributions(nullptr, QStringLiteral("HP"), QStringLiteral("    12.0000"));
        QCOMPARE(seen, QStringLiteral("HYM_KATILIYOR_WIN"));
        whenModal([&seen](QWidget *w) { seen = w->windowTitle(); });
        // The choice dialog is closed by whenModal, and the test expects index 0 from that.
        QCOMPARE(editorDialogs().choose(nullptr, QStringLiteral("Bölünen Seçimi"), {"KM", "HP"}), 0);
        QCOMPARE(seen, QStringLiteral("Bölünen Seçimi"));
        // Clears the installed dialogs so they do not outlive this test.
        setEditorDialogs(nullptr);
    }
};

QTEST_MAIN(TestShownEditorDialogs)
#include "tst_shown_editor_dialogs.moc"
