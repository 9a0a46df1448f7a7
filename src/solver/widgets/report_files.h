#pragma once

#include "reports/pdf_summary.h"
#include "solver/report_input.h"

#include <QString>

class QWidget;

namespace vexo {

// AOZETRAPOR: the summary the PDF writer renders; its chapter and body file are set only after the
// body file of a PDF summary was written.
OzetRapor &AOZETRAPOR();

// Both solution reports are written into the one file beside the problem (NAME.TXT); the last report
// records which of them it holds, and the report pad says it after the name.
inline const QString kSummaryReportKind = QStringLiteral("Özet çözüm raporu");
inline const QString kDetailedReportKind = QStringLiteral("Detaylı çözüm raporu");

// SONUCOZET: writes the summary in the chosen format. The text form goes through RFILEANDTEXT (the
// last report); the PDF form writes the body file and fills AOZETRAPOR for the PDF writer. A file
// that cannot be written is told to the user; the result is false then.
bool SONUCOZET(QWidget *owner, const ReportInput &in);

// SONUCDOSYA: writes the detailed report beside the problem file through RFILEANDTEXT.
bool SONUCDOSYA(QWidget *owner, const ReportInput &in);

} // namespace vexo
