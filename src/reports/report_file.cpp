/*
 * Writes the report; a failed write is shown to the owner and returns false, otherwise the text is
 * recorded as last report before any narrowed rights are reported.
 */
#include "reports/report_file.h"

#include "reports/last_report.h"

namespace vexo {

bool RFILEANDTEXT(QWidget *owner, const QString &file, const QString &text)
{
    QString why;
    QString narrowed;
    if (!writeReportFile(file, text, &why, &narrowed)) {
        reportWriteFailed(owner, why);
        return false;
    }
    lastReport().recordText(file, text);
    reportRightsNarrowed(owner, file, narrowed);
    return true;
}

} // namespace vexo
