#include "solver/widgets/report_road.h"

#include "platform/seam.h"
#include "problem/open_problem.h"
#include "problem/solution_stamp.h"
#include "reports/last_report.h"
#include "reports/pdf_summary.h"
#include "solver/ky_optimizer.h"
#include "solver/progress_sink.h"
#include "solver/report_data_form.h"
#include "solver/report_input.h"
#include "solver/widgets/act_alert.h"
#include "solver/widgets/report_data_dialog.h"
#include "solver/widgets/report_files.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace vexo {

namespace {

// The window the report step's dialog and messages belong to: the owner of the running road.
QPointer<QWidget> g_owner;

bool dialogAsker(QWidget *owner, ReportDataForm &form)
{
    KYPARMGIR_WIN dialog(owner, form);
    return dialog.exec() == 1;
}

// The progress dialog behind the solver's progress seam. The owner may close while events are
// handled, and takes the dialog with it; the solve then goes on without one.
class ActAlertProgress : public ProgressSink
{
public:
    explicit ActAlertProgress(QWidget *owner) : m_owner(owner) {}
    ~ActAlertProgress() override { close(); }

    void open() override
    {
        m_dialog = new ACTALERT(m_owner);
        m_dialog->show();
        QCoreApplication::processEvents();
    }
    bool LDURDUR() const override
    {
        if (m_dialog)
            m_stop = m_dialog->LDURDUR;
        return m_stop;
    }
    void COUNTER() override
    {
        if (m_dialog)
            m_dialog->COUNTER();
    }
    void close() override
    {
        if (m_dialog) {
            m_dialog->hide();
            delete m_dialog.data();
        }
    }

private:
    QWidget *m_owner;
    QPointer<ACTALERT> m_dialog;
    mutable bool m_stop = false;
};


Seam<ReportDataAsker> &asker()
{
    static Seam<ReportDataAsker> seam{dialogAsker};
    return seam;
}

} // namespace

void setReportDataAsker(ReportDataAsker a)
{
    asker().install(std::move(a));
}

bool askReportData(QWidget *owner, ReportDataForm &form)
{
    return asker().get()(owner, form);
}

bool InteractiveReportStep::PARMGIR(KY_OPTIMIZER &solver)
{
    ReportDataForm form;
    if (!askReportData(g_owner, form))
        return false;
    applyReportData(form, solver);
    return true;
}

bool InteractiveReportStep::SONUCOZET(KY_OPTIMIZER &solver)
{
    return vexo::SONUCOZET(g_owner, reportInputOf(solver));
}

bool InteractiveReportStep::SONUCDOSYA(KY_OPTIMIZER &solver)
{
    return vexo::SONUCDOSYA(g_owner, reportInputOf(solver));
}

void installSolverDialogs()
{
    static InteractiveReportStep step;
    setReportStep(&step);
    setProgressFactory([](QWidget *owner) { return std::make_unique<ActAlertProgress>(owner); });
}

SolveRoadResult runInteractiveSolve(QWidget *owner)
{
    SolveRoadResult out;
    OpenProblem &p = openProblem();
    const int counterBefore = p.NCOZUMSAYISI();
    std::unique_ptr<KY_OPTIMIZER> solver;
    {
        struct Restore
        {
            ReportStep *previous = &reportStep();
            ~Restore()
            {
                g_owner = nullptr;
                setReportStep(previous);
            }
        } restore;
        g_owner = owner;
        // The road asks and reports itself, also when the program installed another step.
        static InteractiveReportStep interactive;
        if (!dynamic_cast<InteractiveReportStep *>(restore.previous))
            setReportStep(&interactive);
        solver = std::make_unique<KY_OPTIMIZER>();
        solveShown(*solver, SolveRequest{p, false, owner});
    }
    out.result = solver->RESULT();
    out.optimum = solver->LOPTI_;
    // Writing the results raises the solve counter; a cancelled, stopped or refused solve does not.
    out.resultsWritten = p.NCOZUMSAYISI() != counterBefore;
    if (out.resultsWritten)
        out.status = out.optimum ? QStringLiteral("E") : QStringLiteral("H");
    out.NRTIPI = solver->NRTIPI_;
    out.NFORMAT = solver->NFORMAT_;
    if (out.result != 1)
        return out;
    if (out.NRTIPI == 1 && out.NFORMAT == 1) {
        const QString pdf = showSummaryPdf(AOZETRAPOR());
        if (pdf.isEmpty()) {
            out.result = 0;
            return out;
        }
        lastReport().recordDocument(pdf);
        out.show = SolveRoadResult::Show::Pdf;
        out.report = pdf;
    } else {
        out.show = SolveRoadResult::Show::Pad;
        out.report = lastReport().CSONRAPOR();
    }
    // The report tells the solution it was written for, so a later look can see it is older.
    lastReport().recordSolution(solutionStamp(p));
    return out;
}

} // namespace vexo
