#include "solver/report_step.h"

#include "platform/seam.h"

namespace vexo {

namespace {

class CancelledReport : public ReportStep
{
public:
    bool PARMGIR(KY_OPTIMIZER &) override { return false; }
    bool SONUCOZET(KY_OPTIMIZER &) override { return false; }
    bool SONUCDOSYA(KY_OPTIMIZER &) override { return false; }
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
