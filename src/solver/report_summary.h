#pragma once

#include "solver/report_input.h"

#include <QDateTime>
#include <QString>

namespace vexo {

// The summary in its two forms: the text report (with its title block and blank separator lines)
// and the body of the PDF document (the same lines without them).
struct SummaryTexts
{
    QString text;
    QString pdfBody;
    QString company;  // AOZETRAPOR's document title
    QString dateLine; // AOZETRAPOR's date line
};

// A solve without an optimum gets no table: its sheet says that no optimal formula was found and
// that the limits are to be checked. Nor does an optimum whose shares do not total 100 % (isBatch):
// its sheet gives the total and names the weight row AĞIRLIK.
SummaryTexts summaryTexts(const ReportInput &in, const QDateTime &now);

// The PDF body file: the data root's "PDF_Out/pdfteks1.txt".
QString summaryBodyPath();
// The text summary's file: the open problem file's path without extension + ".TXT".
QString solutionReportPath();

} // namespace vexo
