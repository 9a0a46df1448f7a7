#include "reports/report_file.h"

#include "reports/last_report.h"

namespace vexo {

bool RFILEANDTEXT(QWidget *owner, const QString &file, const QString &text)
{
    QString refusal;
    if (!writeReportFile(file, text, &refusal)) {
        reportWriteFailed(owner, refusal);
        return false;
    }
    lastReport().recordText(file, text);
    return true;
}

} // namespace vexo
