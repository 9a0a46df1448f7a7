#pragma once

#include <QString>

#include <optional>

namespace vexo {

class KY_OPTIMIZER;
class OpenProblem;

// The report data of an interactive solve, as the report-data dialog confirmed them: the report's
// kind and format and the six texts its heading prints.
struct ReportData
{
    unsigned short kind = 0;   // NRTIPI: 1 summary, 2 detailed file; 0 when none was confirmed
    unsigned short format = 0; // NFORMAT: 1 PDF, 2 text
    QString mixer, currency, weightUnit, company, feedName, preparer;
    bool operator==(const ReportData &) const = default;
};

// The interactive solve's last stage: the report-data dialog and the chosen report. The windows
// install the real one; without it the report data are never confirmed, so an interactive solve
// delivers nothing (RESULT 0) and leaves the problem's lists as they were.
class ReportStep
{
public:
    virtual ~ReportStep() = default;
    // Asks the report data of a solve of `problem` (the request's: what is typed goes into its
    // parameters). Nothing when the dialog was cancelled.
    virtual std::optional<ReportData> PARMGIR(OpenProblem &problem) = 0;
    // The summary report of a delivered solve, of the problem it was delivered into
    // (KY_OPTIMIZER::problem()); FALSE when it could not be written.
    virtual bool SONUCOZET(const KY_OPTIMIZER &solver, const ReportData &data) = 0;
    // The detailed report, likewise; FALSE when it could not be written.
    virtual bool SONUCDOSYA(const KY_OPTIMIZER &solver, const ReportData &data) = 0;
};

// Installs the report step (not owned); nullptr puts the cancelling default back.
void setReportStep(ReportStep *step);
ReportStep &reportStep();

} // namespace vexo
