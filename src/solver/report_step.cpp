/*
 * Holds the process-wide report step behind a Seam whose default, CancelledReport, asks nothing
 * and writes no report; setReportStep installs a step and reportStep returns whichever one is in
 * place.
 */
#include "solver/report_step.h"

#include "platform/seam.h"

namespace vexo {

namespace {

class CancelledReport : public ReportStep
{
public:
    std::optional<ReportData> PARMGIR(OpenProblem &) override { return std::nullopt; }
    bool SONUCOZET(const KY_OPTIMIZER &, const ReportData &) override { return false; }
    bool SONUCDOSYA(const KY_OPTIMIZER &, const ReportData &) override { return false; }
};

constinit Seam<ReportStep> g_step{stockOf<ReportStep, CancelledReport>};

} // namespace

void setReportStep(ReportStep *step)
{
    g_step.install(step);
}

ReportStep &reportStep()
{
    return g_step.get();
}

} // namespace vexo
