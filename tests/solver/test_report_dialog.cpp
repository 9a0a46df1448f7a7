// The report-data dialog on screen (offscreen): its radio rules, the fields' normalisation, Escape;
// and the progress dialog's stop button against a running solve.

#include "solver_fixture.h"

#include "controls/balloon_tip.h"
#include "controls/edit_subclasses.h"
#include "problem/typed_number.h"
#include "problem/open_problem.h"
#include "scripted_messages.h"
#include "solver/report_data_form.h"
#include "solver/widgets/act_alert.h"
#include "solver/widgets/report_data_dialog.h"
#include "solver/widgets/report_road.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <gtest/gtest.h>

using namespace vexo;
using namespace vexo::test;

namespace {

// Fixture that gives each test a fresh open problem with an eight-entry parameter list: the
// capacity padded to eleven characters and the last entry eleven blanks. The problem is then
// marked stored, so LPRMDEG reads false until a test or the dialog sets it.
class ReportDataDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenProblem &p = openProblem();
        p.reset();
        {
            // The braces end the ProblemChange before markStored runs, so the stored mark is set
            // after the edit has finished and not while it is still open.
            ProblemChange change(p);
            change.lists().APARMLIST = QStringList{QStringLiteral("K"),  QStringLiteral("    1000.00"), QStringLiteral("TL"),
                                      QStringLiteral("Kg"), QStringLiteral("Firma"),       QStringLiteral("Yem"),
                                      QStringLiteral("Ali"), QString(11, u' ')};
        }
        p.markStored();
    }
    // Reset again so the shared open problem carries nothing into the next test.
    void TearDown() override { openProblem().reset(); }

    // Focuses the field and selects all its text, so the first keystroke replaces the whole value
    // instead of inserting into it.
    void type(QVSLE *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        // Key by key, Turkish letters included, as the user types them.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
};

// Every caption is read whole: a one-line caption fits its width, a wrapped one its height, and none
// runs under the field beside it.
TEST_F(ReportDataDialog, EveryCaptionShowsWhole)
{
    ReportDataForm form(openProblem());
    KYPARMGIR_WIN d(nullptr, form);
    // The left edge of the MIXCAPA field is the limit that every label's right edge is checked
    // against.
    const int fieldsStart = d.field(ReportDataForm::MIXCAPA)->geometry().left();
    int labels = 0;
    for (const QLabel *label : d.findChildren<QLabel *>()) {
        ++labels;
        const QRect r = label->contentsRect();
        // Wrapped labels are checked by the height they need at their current width, the others by
        // the advance of their text. A one-line label wider than its contents rect would be
        // clipped.
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(r.width()), label->height()) << label->text().toStdString();
        else
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), r.width()) << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), fieldsStart) << label->text().toStdString();
    }
    // The count pins the number of labels at six, so any label added later fails here until the
    // expectations are revised.
    EXPECT_EQ(labels, 6);
}

TEST_F(ReportDataDialog, OpensWithTheParametersDetailedAndText)
{
    ReportDataForm form(openProblem());
    KYPARMGIR_WIN d(nullptr, form);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Rapor Verileri"));
    EXPECT_EQ(d.field(ReportDataForm::MIXCAPA)->text(), QStringLiteral("    1000.00"));
    EXPECT_EQ(d.field(ReportDataForm::SLE_HAZIR)->text(), QStringLiteral("Ali"));
    EXPECT_TRUE(d.RB_DETAY()->isChecked());
    EXPECT_TRUE(d.RB_TEKST()->isChecked());
    EXPECT_FALSE(d.RB_TEKST()->isEnabled());
    EXPECT_FALSE(d.RB_PDF()->isEnabled());
    EXPECT_EQ(d.RB_PDF()->toolTip(), QStringLiteral("PDF formatında rapor  hazırla ve göster"));
    d.show();
    d.okButton()->click();
    // A result of 1 is QDialog::Accepted.
    EXPECT_EQ(d.result(), 1);
    // Untouched radios give NRTIPI 2 and NFORMAT 2, the same as the empty click sequence in
    // RadioRules.
    EXPECT_EQ(form.NRTIPI, 2);
    EXPECT_EQ(form.NFORMAT, 2);
    // CMCAPAX holds the capacity without its leading blanks: "    1000.00" becomes "1000.00".
    EXPECT_EQ(form.CMCAPAX, QStringLiteral("1000.00"));
    EXPECT_FALSE(openProblem().LPRMDEG()); // nothing typed, nothing stored
}

TEST_F(ReportDataDialog, RadioRules)
{
    // Each case is a click sequence, and the fields after it are what the format radios and the
    // form must show once PBTAMAM runs.
    const struct
    {
        const char *clicks;
        int nrtipi, nformat;
        bool formatEnabled, tekst;
    } cases[] = {
        {"", 2, 2, false, true},
        {"O", 1, 2, true, true},
        {"OP", 1, 1, true, false},
        {"OPD", 2, 2, false, true},
        {"OPT", 1, 2, true, true},
        {"OPDO", 1, 2, true, true}, // Detay put Tekst back
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clicks);
        // A new form and dialog for each case, so one sequence's clicks cannot leak into the next.
        ReportDataForm form(openProblem());
        KYPARMGIR_WIN d(nullptr, form);
        d.show();
        for (const char *k = c.clicks; *k; ++k) {
            // Letters map to radios: O is RB_OZET, D is RB_DETAY, P is RB_PDF, any other letter
            // RB_TEKST. For "OPD", RB_OZET enables the format radios, RB_PDF checks PDF (format
            // 1), and RB_DETAY disables them again with RB_TEKST back on, giving 2 and 2.
            QRadioButton *b = *k == 'O' ? d.RB_OZET() : *k == 'D' ? d.RB_DETAY() : *k == 'P' ? d.RB_PDF() : d.RB_TEKST();
            QTest::mouseClick(b, Qt::LeftButton);
        }
        EXPECT_EQ(d.RB_TEKST()->isEnabled(), c.formatEnabled);
        EXPECT_EQ(d.RB_PDF()->isEnabled(), c.formatEnabled);
        EXPECT_EQ(d.RB_TEKST()->isChecked(), c.tekst);
        // PBTAMAM is called directly to write the radio choice into the form without going through
        // the OK button.
        d.PBTAMAM();
        EXPECT_EQ(form.NRTIPI, c.nrtipi);
        EXPECT_EQ(form.NFORMAT, c.nformat);
    }
}

TEST_F(ReportDataDialog, LeavingTheCapacityNormalisesItAndOkStoresCommaFreeTexts)
{
    ReportDataForm form(openProblem());
    KYPARMGIR_WIN d(nullptr, form);
    d.show();
    QApplication::setActiveWindow(&d);
    // A comma decimal is accepted, and LPRMDEG turns true as soon as it is typed, before the field
    // is left.
    type(d.field(ReportDataForm::MIXCAPA), QStringLiteral("2500,5"));
    EXPECT_TRUE(openProblem().LPRMDEG());
    // Leaving the field normalises the value to two decimals, right-aligned in eleven characters
    // ("2500,5" becomes "    2500.50"), and moves focus on to PARABIRIM.
    QTest::keyClick(d.field(ReportDataForm::MIXCAPA), Qt::Key_Return); // Enter moves on as Tab does
    EXPECT_EQ(d.field(ReportDataForm::MIXCAPA)->text(), QStringLiteral("    2500.50"));
    EXPECT_TRUE(d.field(ReportDataForm::PARABIRIM)->hasFocus());
    type(d.field(ReportDataForm::SLE_SKADI), QStringLiteral("  Yem, Gıda  "));
    type(d.field(ReportDataForm::AGIRBIRIM), QStringLiteral("K,g"));
    d.okButton()->click();
    EXPECT_EQ(d.result(), 1);
    // A comma becomes a blank and outer blanks are trimmed. The space after the comma stays, so "
    // Yem, Gıda  " becomes "Yem  Gıda" with two spaces.
    EXPECT_EQ(form.CSKADIX, QStringLiteral("Yem  Gıda"));
    const QStringList &parm = openProblem().APARMLIST();
    // The stored capacity is trimmed the same way as CMCAPAX.
    EXPECT_EQ(parm.at(PARM_CAPACITY), QStringLiteral("2500.50"));
    EXPECT_EQ(parm.at(PARM_WEIGHTUNIT), QStringLiteral("K g"));
    EXPECT_EQ(parm.at(PARM_COMPANY), QStringLiteral("Yem  Gıda"));
    // An entry the dialog did not touch keeps its value.
    EXPECT_EQ(parm.at(PARM_KIND), QStringLiteral("K"));
}

// A mixer capacity that is no number, empty or negative is refused in place with the tone and a word
// naming the field, and the field keeps 1000.00. A keystroke or paste is refused as it comes; what is
// refused when the field is left also holds back the OK that follows at once.
TEST_F(ReportDataDialog, ACapacityThatIsNoNumberIsRefusedAndTheLastOneKept)
{
    const QString name = QStringLiteral("Mikser kapasitesi");
    // atKeystroke marks faults refused as they are typed or pasted. The others are refused only
    // when the field is left. word is the expected balloon text.
    struct Case { const char *label; QString typed; bool paste; bool atKeystroke; QString word; };
    const Case cases[] = {
        {"letters", QStringLiteral("abc"), false, true, numberCharactersText(name, false)},
        {"pasted 2x5", QStringLiteral("2x5"), true, true, numberCharactersText(name, false)},
        {"emptied", QString(), false, false, typedNumberRefusal(name, TypedNumberFault::Empty)},
        {"negative", QStringLiteral("-5"), false, false, typedNumberRefusal(name, TypedNumberFault::Negative)},
        {"two points", QStringLiteral("1.2.3"), false, false, typedNumberRefusal(name, TypedNumberFault::NotANumber)},
        {"minus inside", QStringLiteral("1-2"), false, false, typedNumberRefusal(name, TypedNumberFault::NotANumber)},
        {"too wide", QStringLiteral("123456789012"), false, false, typedNumberRefusal(name, TypedNumberFault::NotANumber)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedMessages messages;
        // Every case starts from a stored mark and a capacity of "    1000.00", whatever the
        // previous case left.
        openProblem().markStored(ProblemPart::Parameters);
        {
            ProblemChange change(openProblem());
            change.lists().APARMLIST[PARM_CAPACITY] = QStringLiteral("    1000.00"); // as OK of the last case left it
        }
        ReportDataForm form(openProblem());
        KYPARMGIR_WIN d(nullptr, form);
        d.show();
        QApplication::setActiveWindow(&d);
        QVSLE *mixer = d.field(ReportDataForm::MIXCAPA);
        mixer->setFocus();
        mixer->selectAll();
        // Three input routes: a paste from the clipboard, Backspace over the selected text (which
        // empties the field), or typed keys.
        if (c.paste) {
            QApplication::clipboard()->setText(c.typed);
            mixer->paste();
        } else if (c.typed.isEmpty()) {
            QTest::keyClick(mixer, Qt::Key_Backspace);
        } else {
            type(mixer, c.typed);
        }
        // A keystroke refusal leaves the text untouched and never sets LPRMDEG.
        if (c.atKeystroke) {
            EXPECT_EQ(mixer->text(), QStringLiteral("    1000.00"));
            ASSERT_TRUE(visibleBalloonTip());
            EXPECT_EQ(visibleBalloonTip()->text(), c.word);
            EXPECT_FALSE(openProblem().LPRMDEG()); // nothing reached the field
        }
        // For the leave-time faults, this Return runs the check that puts 1000.00 back and shows
        // the balloon.
        QTest::keyClick(mixer, Qt::Key_Return); // leaves the field
        EXPECT_EQ(mixer->text(), QStringLiteral("    1000.00"));
        if (!c.atKeystroke) {
            ASSERT_TRUE(visibleBalloonTip());
            EXPECT_EQ(visibleBalloonTip()->text(), c.word);
            // An OK right after a leave-time refusal is held back: the dialog stays visible and
            // does not accept.
            d.okButton()->click(); // right after the refusal: the report waits
            EXPECT_TRUE(d.isVisible());
            EXPECT_NE(d.result(), 1);
        }
        // Every case sounds the tone at least once.
        EXPECT_FALSE(messages.toneLog().isEmpty());
        // A second OK accepts the value the field kept.
        d.okButton()->click(); // the capacity the field kept
        EXPECT_EQ(d.result(), 1);
        EXPECT_EQ(form.CMCAPAX, QStringLiteral("1000.00"));
    }
}

// No report is made with a capacity the user did not give: an empty or unreadable capacity from the
// problem file holds OK back until a number is typed.
TEST_F(ReportDataDialog, OkWaitsForACapacityTheUserGives)
{
    // Eleven blanks and plain letters are two stored capacities that cannot be read as numbers.
    for (const QString &stored : {QString(11, u' '), QStringLiteral("abc")}) {
        SCOPED_TRACE(stored.toStdString());
        ScriptedMessages messages;
        {
            ProblemChange change(openProblem());
            change.lists().APARMLIST[PARM_CAPACITY] = stored;
        }
        ReportDataForm form(openProblem());
        QString why;
        // Without any dialog, accept on the form alone fails, leaves CMCAPAX empty and NRTIPI 0,
        // and the reason begins with the field's name.
        EXPECT_FALSE(form.accept(&why));
        EXPECT_TRUE(form.CMCAPAX.isEmpty());
        EXPECT_EQ(form.NRTIPI, 0);
        EXPECT_TRUE(why.startsWith(QStringLiteral("Mikser kapasitesi "))) << why.toStdString();

        // With an empty asker set, askReportData shows the dialog modally, which the
        // activeModalWidget lookup below relies on.
        setReportDataAsker({});
        // A zero-delay single shot runs once the modal loop inside askReportData has started, so
        // the lambda drives the open dialog. An ASSERT in it only leaves the lambda.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<KYPARMGIR_WIN *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            // The first OK is refused: the dialog stays up, focus goes to MIXCAPA and the balloon
            // shows. Then "800" is typed and stored as "800.00".
            d->okButton()->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->focusWidget(), d->field(ReportDataForm::MIXCAPA));
            ASSERT_TRUE(visibleBalloonTip());
            QVSLE *mixer = d->field(ReportDataForm::MIXCAPA);
            mixer->selectAll();
            QTest::keyClicks(mixer, QStringLiteral("800"));
            d->okButton()->click();
        });
        ReportDataForm asked(openProblem());
        EXPECT_TRUE(askReportData(nullptr, asked));
        EXPECT_EQ(asked.CMCAPAX, QStringLiteral("800.00"));
        EXPECT_EQ(openProblem().APARMLIST().at(PARM_CAPACITY), QStringLiteral("800.00"));
        EXPECT_FALSE(messages.toneLog().isEmpty());
    }
}

TEST_F(ReportDataDialog, OkWithTheFlagAlreadySetStoresTheTexts)
{
    {
        ProblemChange change(openProblem());
        change.lists().APARMLIST[PARM_COMPANY] = QStringLiteral("  Firma, A.Ş.  ");
    }
    // The flag is already set before the form runs, unlike in the other tests.
    openProblem().markUnstored(ProblemPart::Parameters);
    ReportDataForm form(openProblem());
    // accept cleans the company text ("  Firma, A.Ş.  " becomes "Firma  A.Ş.") and leaves the flag
    // set.
    form.accept();
    EXPECT_EQ(openProblem().APARMLIST().at(PARM_COMPANY), QStringLiteral("Firma  A.Ş."));
    EXPECT_TRUE(openProblem().LPRMDEG());
}

TEST_F(ReportDataDialog, EscapeInAFieldCancelsAndRestoresTheFlag)
{
    // Both starting states of the flag are tried, because Escape must give back whichever one it
    // found.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        if (before)
            openProblem().markUnstored(ProblemPart::Parameters);
        else
            openProblem().markStored(ProblemPart::Parameters);
        // A copy of the list, taken before typing, to show after Escape that nothing was stored.
        const QStringList parm = openProblem().APARMLIST();
        ReportDataForm form(openProblem());
        KYPARMGIR_WIN d(nullptr, form);
        d.show();
        QApplication::setActiveWindow(&d);
        type(d.field(ReportDataForm::SLE_KYADI), QStringLiteral("Başka"));
        EXPECT_TRUE(openProblem().LPRMDEG());
        // Escape pressed inside a field, not on the dialog itself, closes it with result 0.
        QTest::keyClick(d.field(ReportDataForm::SLE_KYADI), Qt::Key_Escape);
        EXPECT_EQ(d.result(), 0);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(openProblem().LPRMDEG(), before);
        EXPECT_EQ(openProblem().APARMLIST(), parm);
    }
}

TEST_F(ReportDataDialog, TheProgramsAskerRunsTheDialogModally)
{
    setReportDataAsker({});
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<KYPARMGIR_WIN *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // RB_OZET then RB_PDF gives NRTIPI 1 and NFORMAT 1, as in the "OP" case of RadioRules.
        d->RB_OZET()->click();
        d->RB_PDF()->click();
        d->okButton()->click();
    });
    ReportDataForm form(openProblem());
    EXPECT_TRUE(askReportData(nullptr, form));
    EXPECT_EQ(form.NRTIPI, 1);
    EXPECT_EQ(form.NFORMAT, 1);

    // The second round cancels with Escape, so askReportData returns false.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<KYPARMGIR_WIN *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ReportDataForm cancelled(openProblem());
    EXPECT_FALSE(askReportData(nullptr, cancelled));
}

// The stop button of the real progress dialog ends a running solve at the next count: nothing is
// written and no count follows the click.
TEST(ActAlertStop, StopButtonEndsTheSolveAtTheNextCount)
{
    ScriptedMessages messages;
    // A seeded random problem, so the solve runs the same way on every run.
    FeedProblem fp = randomProblem(7, RandomShape{30, 20, true});
    fp.install();
    installSolverDialogs();
    // The row list from before the solve, used to show that a stopped solve writes nothing back.
    const RowList ym = openProblem().AYMLIST();
    int clickedAt = -1;
    int highest = 0;
    int seen = 0;
    QTimer poll;
    // A zero interval fires on every pass of the event loop, so the click lands at the first count
    // the poll sees.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *a = qobject_cast<ACTALERT *>(w);
            if (!a || !a->isVisible())
                continue;
            ++seen;
            EXPECT_EQ(a->windowTitle(), QStringLiteral("İşlemler yürütülüyor! Lütfen bekleyiniz..."));
            highest = std::max(highest, int(a->count()));
            // The stop button is clicked only once, at the first count of 1 or more, and clickedAt
            // records that count.
            if (clickedAt < 0 && a->count() >= 1) {
                EXPECT_EQ(a->FT_COUNTER()->text(), QStringLiteral("iterasyon: ") + QString::number(a->count()));
                clickedAt = int(a->count());
                QTest::mouseClick(a->stopButton(), Qt::LeftButton);
            }
        }
    });
    poll.start();
    KY_OPTIMIZER solver;
    solveShown(solver, SolveRequest{openProblem()});
    poll.stop();
    // The dialog hooks are undone so later tests in the same program run without them.
    setProgressFactory({});
    setReportStep(nullptr);
    ASSERT_GT(seen, 0);
    ASSERT_GE(clickedAt, 1) << "the solve ended before its first count";
    // A highest count equal to clickedAt shows that no count advanced after the click.
    EXPECT_EQ(highest, clickedAt);
    EXPECT_EQ(solver.RESULT(), 0);
    EXPECT_EQ(solver.outcome(), SolveOutcome::Stopped);
    EXPECT_EQ(openProblem().AYMLIST(), ym);
    EXPECT_EQ(openProblem().CCOZUMDURUMU, QStringLiteral("H"));
    // By the time solveShown returns, the progress dialog must already be destroyed, not just
    // hidden.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ACTALERT *>(w)) << "the dialog was not destroyed";
    openProblem().reset();
}

} // namespace
