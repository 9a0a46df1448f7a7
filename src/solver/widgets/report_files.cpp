/*
 * Writes the two solution reports. SONUCOZET builds the summary texts, resets the shared
 * OzetRapor, and then writes either the PDF body file, filling OzetRapor for the PDF writer, or
 * the text report. SONUCDOSYA writes the detailed report. Each text path records which kind the
 * last report now holds.
 */
#include "solver/widgets/report_files.h"

#include "platform/clock.h"
#include "problem/app_globals.h"
#include "reports/last_report.h"
#include "reports/report_file.h"
#include "solver/report_detailed.h"
#include "solver/report_summary.h"

namespace vexo {

OzetRapor &AOZETRAPOR()
{
    // A function-local static, built on first use and shared by every caller afterwards.
    static OzetRapor rapor;
    return rapor;
}

bool SONUCOZET(QWidget *owner, const ReportInput &in)
{
    const SummaryTexts texts = summaryTexts(in, clock().now());
    OzetRapor &rapor = AOZETRAPOR();
    // The reset keeps a text summary from inheriting an earlier PDF summary's chapter title or
    // body file.
    rapor = OzetRapor{};
    rapor.company = texts.company;
    rapor.dateLine = texts.dateLine;
    // 1 selects the PDF form; any other value writes the text report.
    if (in.format == 1) {
        // The body file is not a report the pad shows, so it is not the last report; the PDF
        // document made from it will be.
        const QString body = summaryBodyPath();
        QString why;
        QString narrowed;
        // An empty CVERIKOK fails before any write is tried, so why stays empty.
        if (appGlobals().CVERIKOK.isEmpty() || !writeReportFile(body, texts.pdfBody, &why, &narrowed)) {
            reportWriteFailed(owner, why);
            return false;
        }
        reportRightsNarrowed(owner, body, narrowed);
        rapor.chapterTitle = QStringLiteral("ÇÖZÜM SONUÇLARI :");
        rapor.bodyFile = body;
        return true;
    }
    if (!RFILEANDTEXT(owner, solutionReportPath(), texts.text))
        return false;
    lastReport().recordKind(kSummaryReportKind);
    return true;
}

bool SONUCDOSYA(QWidget *owner, const ReportInput &in)
{
    if (!RFILEANDTEXT(owner, solutionReportPath(), detailedReportText(in, clock().now())))
        return false;
    lastReport().recordKind(kDetailedReportKind);
    return true;
}

} // namespace vexo
