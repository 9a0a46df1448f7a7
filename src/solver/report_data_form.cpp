/*
 * Keeps the report-data dialog's six texts in step with the problem's parameter list, where field
 * f sits at index PARM_CAPACITY + f. The constructor reads the texts and keeps a copy of the list.
 * Each edit writes its text into the list at once through store. leave checks a changed mixer
 * capacity, and accept calls it first before filling the exported fields. cancel puts the copied
 * list back.
 */
#include "solver/report_data_form.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/typed_number.h"
#include "solver/report_step.h"

namespace vexo {

namespace {

// The parameter record of the problem file separates its values by commas, so no text may carry one.
QString recordSafe(const QString &text)
{
    // Trimming comes first, then commas become spaces: " 10,5 " is stored as "10 5".
    QString t = text.trimmed();
    t.replace(u',', u' ');
    return t;
}

} // namespace

ReportDataForm::ReportDataForm(OpenProblem &problem)
    : m_problem(problem)
{
    const OpenProblem &p = m_problem;
    for (int f = 0; f < FIELD_COUNT; ++f)
        m_text[f] = p.APARMLIST().value(PARM_CAPACITY + f);
    m_parametersAtOpening = p.APARMLIST();
    // The capacity from the file is the value a first refused typing falls back to.
    m_mixerLast = m_text[MIXCAPA];
}

void ReportDataForm::store(Field f)
{
    OpenProblem &p = m_problem;
    QStringList parameters = p.APARMLIST();
    const int at = int(PARM_CAPACITY) + int(f);
    // Pads a short list with empty texts so that index `at` exists before it is written.
    while (parameters.size() <= at)
        parameters.append(QString());
    parameters[at] = m_text[f];
    p.setParameters(parameters);
}

QString ReportDataForm::mixerName()
{
    return QStringLiteral("Mikser kapasitesi");
}

void ReportDataForm::edit(Field f, const QString &text)
{
    m_text[f] = text;
    // Any typing drops a pending refusal, so accept judges the new text and not an old word.
    m_mixerRefused.clear();
    if (f == MIXCAPA)
        m_mixerChanged = true;
    store(f);
}

QString ReportDataForm::leave(Field f)
{
    if (f != MIXCAPA || !m_mixerChanged)
        return QString();
    m_mixerChanged = false;
    const TypedNumberFault fault = typedNumberFault(m_text[MIXCAPA], false);
    bool fits = true;
    // SDAYA runs only on text with no fault; if its number does not fit, the refusal uses
    // NotANumber.
    const QString number = fault == TypedNumberFault::None ? SDAYA(m_text[MIXCAPA], 2, &fits) : QString();
    if (fault != TypedNumberFault::None || !fits) {
        // The problem's list is written back too, since edit already stored the refused text
        // there.
        m_text[MIXCAPA] = m_mixerLast;
        store(MIXCAPA);
        m_mixerRefused = typedNumberRefusal(mixerName(), fits ? fault : TypedNumberFault::NotANumber);
        return m_mixerRefused;
    }
    m_text[MIXCAPA] = m_mixerLast = number;
    store(MIXCAPA);
    return QString();
}

void ReportDataForm::clickDetay()
{
    m_ozet = false;
    m_pdf = false;
    m_formatEnabled = false;
}

void ReportDataForm::clickOzet()
{
    m_ozet = true;
    m_formatEnabled = true;
}

void ReportDataForm::clickTekst()
{
    if (!m_formatEnabled)
        return;
    m_pdf = false;
    m_ozet = true;
}

void ReportDataForm::clickPdf()
{
    if (!m_formatEnabled)
        return;
    m_pdf = true;
    m_ozet = true;
}

bool ReportDataForm::accept(QString *why)
{
    // A capacity typed and confirmed without leaving the field is judged as leaving would do; the one
    // the field then holds (perhaps from the problem file) must be a number too.
    leave(MIXCAPA);
    QString refusal = m_mixerRefused;
    m_mixerRefused.clear();
    // When leave refused nothing (no change was pending), the held text is still checked, because
    // it may come unchanged from the problem file.
    if (refusal.isEmpty())
        refusal = typedNumberRefusal(mixerName(), typedNumberFault(m_text[MIXCAPA], false));
    if (!refusal.isEmpty()) {
        if (why)
            *why = refusal;
        return false;
    }
    CMCAPAX = recordSafe(m_text[MIXCAPA]);
    CPBIRIX = recordSafe(m_text[PARABIRIM]);
    CABIRIX = recordSafe(m_text[AGIRBIRIM]);
    CSKADIX = recordSafe(m_text[SLE_SKADI]);
    CKYADIX = recordSafe(m_text[SLE_KYADI]);
    CHAZIRX = recordSafe(m_text[SLE_HAZIR]);
    NRTIPI = m_ozet ? 1 : 2;
    // Format 1 (PDF) only goes with report type 1 (summary); every other case gives 2.
    NFORMAT = NRTIPI == 1 && m_pdf ? 1 : 2;
    OpenProblem &p = m_problem;
    if (p.LPRMDEG()) {
        QStringList parameters = p.APARMLIST();
        // Padded to PARM_COUNT so all six indices can be written.
        while (parameters.size() < PARM_COUNT)
            parameters.append(QString());
        parameters[PARM_CAPACITY] = CMCAPAX;
        parameters[PARM_CURRENCY] = CPBIRIX;
        parameters[PARM_WEIGHTUNIT] = CABIRIX;
        parameters[PARM_COMPANY] = CSKADIX;
        parameters[PARM_FEEDNAME] = CKYADIX;
        parameters[PARM_PREPARER] = CHAZIRX;
        p.setParameters(parameters);
    }
    return true;
}

void ReportDataForm::cancel()
{
    // Undoes every store made by edit and leave since opening.
    m_problem.setParameters(m_parametersAtOpening);
}

ReportData ReportDataForm::reportData() const
{
    return ReportData{.kind = NRTIPI,
                      .format = NFORMAT,
                      .mixer = CMCAPAX,
                      .currency = CPBIRIX,
                      .weightUnit = CABIRIX,
                      .company = CSKADIX,
                      .feedName = CKYADIX,
                      .preparer = CHAZIRX};
}

} // namespace vexo
