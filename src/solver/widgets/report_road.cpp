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

std::optional<ReportData> InteractiveReportStep::PARMGIR(OpenProblem &problem)
{
    ReportDataForm form(problem);
    if (!askReportData(g_owner, form))
        return std::nullopt;
    return form.reportData();
}

bool InteractiveReportStep::SONUCOZET(const KY_OPTIMIZER &solver, const ReportData &data)
{
    return vexo::SONUCOZET(g_owner, reportInputOf(solver, data));
}

bool InteractiveReportStep::SONUCDOSYA(const KY_OPTIMIZER &solver, const ReportData &data)
{
    return vexo::SONUCDOSYA(g_owner, reportInputOf(solver, data));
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
    SolveRun run;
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
        KY_OPTIMIZER solver;
        run = solveShown(solver, SolveRequest{p, false, owner});
    }
    out.result = run.result;
    out.optimum = run.optimum;
    // Writing the results raises the solve counter; a cancelled, stopped or refused solve does not.
    out.resultsWritten = p.NCOZUMSAYISI() != counterBefore;
    if (out.resultsWritten)
        out.status = out.optimum ? QStringLiteral("E") : QStringLiteral("H");
    out.NRTIPI = run.report.kind;
    out.NFORMAT = run.report.format;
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
