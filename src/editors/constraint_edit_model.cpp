/*
 * Keeps one editor window's copy of a problem list and runs every cell edit, clipboard command,
 * commit and solve on it. Edits go through the cell rules, whose outcome applyToCurrentRow
 * delivers and, when it changed the row, writes back into the open problem inside an OwnChange.
 * problemChanged takes the list again only when someone else changed this editor's part. Commits
 * end the grid's edit in progress with TRICKSERVER before store, so the value still being typed
 * reaches the list.
 */
#include "editors/constraint_edit_model.h"

#include "platform/dbf_table.h"
#include "problem/app_globals.h"
#include "problem/messages.h"
#include "problem/reference_tables.h"
#include "solver/ky_optimizer.h"

namespace vexo {

namespace {

// One text per editor column, each made of spaces as wide as that column.
Row blankRow(EditorKind kind)
{
    Row row;
    for (const EditorColumn &c : editorColumns(kind))
        row.append(QString(c.width, u' '));
    return row;
}

} // namespace

ConstraintEditModel::ConstraintEditModel(EditorKind kind, QWidget *owner, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_owner(owner)
{
    // The default appender never refuses; setRowAppender replaces it with the grid's own.
    m_append = [kind](RowList &rows) {
        rows.append(blankRow(kind));
        return true;
    };
    connect(&openProblem(), &OpenProblem::changed, this, &ConstraintEditModel::problemChanged);
}

void ConstraintEditModel::store()
{
    // The guard keeps m_own set while the change notifies, so problemChanged skips the notice this
    // write causes.
    OwnChange change(*this);
    OpenProblem &p = openProblem();
    p.setRows(editorListField(m_kind), m_rows);
}

void ConstraintEditModel::problemChanged(ProblemPart part)
{
    OpenProblem &p = openProblem();
    // Besides its own changes, skips when the window's rows were released, the part is another
    // editor's, or the list already equals the rows, so the current cell and the redraw stay as
    // they are.
    if (m_own || !m_hasServer || part != editorPart(m_kind) || editorList(p, m_kind) == m_rows)
        return;
    m_rows = editorList(p, m_kind);
    if (m_kind == EditorKind::Nutrient)
        GETAOFDECS();
    // Clamps the current cell to the new rows: row 5 of a list now 3 long becomes row 3.
    setCurrent(m_row, m_column);
    showWhetherTheSolutionHolds();
    emit rowsReset();
}

void ConstraintEditModel::setCurrent(int row, int column)
{
    m_row = m_rows.isEmpty() ? 0 : qBound(1, row, int(m_rows.size()));
    m_column = qBound(1, column, traits().columnCount);
    emit currentChanged(m_row, m_column);
}

void ConstraintEditModel::setUp()
{
    OpenProblem &p = openProblem();
    // From the first editor on, records marked deleted are skipped by every table.
    DbfTable::setDeleted(true);
    LFILTERON = true;
    // The last solve's outcome is shown only when the problem holds solutions.
    if (p.NCOZUMSAYISI() > 0)
        COZDURUM();
    if (p.LAMATHAZIR)
        emit menuItemEnabled(traits().solveItem, true);
    MALIYETVEFARKLARI();
    m_rows = editorList(p, m_kind);
    m_hasServer = true;
    setCurrent(1, traits().firstColumn);
    if (m_kind == EditorKind::Nutrient)
        GETAOFDECS();
    emit rowsReset();
}

// --- cell edits --------------------------------------------------------------------------------

bool ConstraintEditModel::beginEdit(int column)
{
    if (m_row < 1 || m_row > m_rows.size())
        return false;
    const BeginEdit begin =
        beginCellEdit(m_kind, m_rows.at(m_row - 1), column, openProblem().AYMSTOK().value(m_row - 1, true));
    // An outcome holding only the boxes, so delivering it sounds no tone and changes no row.
    EditOutcome shown;
    shown.notices = begin.notices;
    deliver(m_owner, shown);
    return begin.allowed;
}

QString ConstraintEditModel::endEdit(int column, const QString &typed, bool filtered)
{
    // With no current row the grid keeps the typed text as it stands.
    if (m_row < 1 || m_row > m_rows.size())
        return typed;
    const EditOutcome outcome =
        endCellEdit(m_kind, m_rows.at(m_row - 1), column, typed, AOFDECS.value(m_row - 1, 4), filtered);
    applyToCurrentRow(outcome, false);
    if (outcome.priceChanged) {
        // The digest is taken only for the first pending price; later prices keep it until the
        // write-back clears LFIATDEG.
        if (!LFIATDEG)
            m_referenceDigest = DbfTable(referenceMatrixPath(), true, true).contentDigest();
        LFIATDEG = true;
        EDISABLE_FD_KAYDET();
    }
    // The cell after the rules: the stored form of an accepted value, the old text when the entry
    // was refused.
    return outcome.row.value(column - 1);
}

void ConstraintEditModel::valueStored(int column)
{
    // The nutrient editor resets the status only for its editable columns; the other editors for
    // any column.
    if (m_kind != EditorKind::Nutrient || isEditableColumn(m_kind, column))
        BASDURUM();
}

void ConstraintEditModel::applyToCurrentRow(const EditOutcome &outcome, bool outOfDate)
{
    deliver(m_owner, outcome);
    if (!outcome.status.isEmpty())
        emit statusBarText(outcome.status);
    if (!outcome.changed)
        return;
    m_rows[m_row - 1] = outcome.row;
    GIRDEG = true;
    store();
    emit rowChanged(m_row);
    // Clipboard commands reset the status here; a typed edit leaves that to valueStored.
    if (outOfDate)
        BASDURUM();
}

// --- the cell clipboard -------------------------------------------------------------------------

void ConstraintEditModel::COPY()
{
    if (!m_hasServer || m_row < 1)
        return;
    // Copy only replaces the clipboard; the row and GIRDEG stay untouched.
    openProblem().UPANODEGER = copyCell(m_kind, m_rows.at(m_row - 1), m_column, openProblem().UPANODEGER).clipboard;
}

void ConstraintEditModel::CUT()
{
    if (!m_hasServer || m_row < 1)
        return;
    const EditOutcome outcome = cutCell(m_kind, m_rows.at(m_row - 1), m_column, openProblem().UPANODEGER);
    openProblem().UPANODEGER = outcome.clipboard;
    applyToCurrentRow(outcome, true);
}

void ConstraintEditModel::FDELETE()
{
    if (!m_hasServer || m_row < 1)
        return;
    applyToCurrentRow(clearCell(m_kind, m_rows.at(m_row - 1), m_column), true);
}

void ConstraintEditModel::PASTE()
{
    if (!m_hasServer || m_row < 1)
        return;
    const EditOutcome outcome = pasteCell(m_kind, m_rows.at(m_row - 1), m_column, openProblem().UPANODEGER);
    openProblem().UPANODEGER = outcome.clipboard;
    applyToCurrentRow(outcome, true);
}

// --- commits ------------------------------------------------------------------------------------

void ConstraintEditModel::TRICKSERVER()
{
    emit endEditRequested();
    // The whole-data notification reaches the grid class, which takes it for a change.
    GIRDEG = true;
    emit rowsReset();
}

void ConstraintEditModel::SONKONT2()
{
    OpenProblem &p = openProblem();
    // The ingredient editor always ends the edit in progress; the others only when rows were
    // edited.
    if (m_kind == EditorKind::Ingredient)
        TRICKSERVER();
    if (GIRDEG) {
        if (m_kind != EditorKind::Ingredient)
            TRICKSERVER();
        store();
        GIRDEG = false;
    }
    p.UPANODEGER.reset();
}

bool ConstraintEditModel::SONKONT()
{
    OpenProblem &p = openProblem();
    if (m_kind == EditorKind::Ingredient) {
        TRICKSERVER();
        if (GIRDEG) {
            store();
            GIRDEG = false;
        }
        // Returning before m_hasServer is cleared keeps the window's rows, already committed, and
        // its clipboard.
        if (LFIATDEG && appGlobals().LRMDENOKU && !YMFIAKAYDET())
            return false;
    } else if (GIRDEG) {
        TRICKSERVER();
        store();
        GIRDEG = false;
    }
    m_hasServer = false;
    p.UPANODEGER.reset();
    return true;
}

bool ConstraintEditModel::MATYAZVDCLOSE()
{
    OpenProblem &p = openProblem();
    // Refuses a matrix that is not ready or holds more than one row.
    if (!p.LAMATHAZIR || m_rows.size() > 1)
        return false;
    store();
    emit commandRulesNeeded();
    return true;
}

// --- result displays ----------------------------------------------------------------------------

void ConstraintEditModel::COZDURUM()
{
    const QString outcome = openProblem().holdingOutcome();
    // Only the outcomes "E" and "H" change the button; any other leaves it as it was.
    if (outcome != QStringLiteral("E") && outcome != QStringLiteral("H"))
        return;
    m_status = statusAfterSolve(outcome, m_status);
    emit statusChanged(m_status);
}

void ConstraintEditModel::BASDURUM()
{
    m_status = SolutionStatus::NotSolved;
    emit statusChanged(m_status);
}

void ConstraintEditModel::showWhetherTheSolutionHolds()
{
    // An outcome shown that the problem no longer holds turns the button to not solved.
    if (m_status != SolutionStatus::NotSolved && openProblem().holdingOutcome().isEmpty())
        BASDURUM();
}

void ConstraintEditModel::MALIYETVEFARKLARI()
{
    const OpenProblem &p = openProblem();
    m_costs = costTexts(m_costs, p.NMALIYET(), p.NONCEKIMALIYET(), p.NKAYITLIMALIYET());
    emit costsChanged(m_costs);
}

// --- solving ------------------------------------------------------------------------------------

void ConstraintEditModel::PBCOZUM()
{
    OpenProblem &p = openProblem();
    if (!p.LAMATHAZIR) {
        emit statusBarText(traits().notEnoughData);
        return;
    }
    if (GIRDEG)
        TRICKSERVER();
    // The current cell is kept across the solve, whose delivery resets the rows.
    const int row = m_row;
    const int column = m_column;
    if (GIRDEG) {
        store();
        GIRDEG = false;
    }
    SolveRun run;
    {
        // The solver lives only for the run, so it is gone before the displays update.
        KY_OPTIMIZER solver;
        run = solveShown(solver, SolveRequest{p, true, m_owner});
    }
    // A result of 0 leaves the status, costs and grid untouched.
    if (run.result == 0)
        return;
    COZDURUM();
    MALIYETVEFARKLARI();

    // The grid took what the delivery wrote into the list when it was told (problemChanged).
    if (m_kind == EditorKind::Nutrient) {
        for (const QString &text : run.nutrientStatusTexts)
            emit statusBarText(text);
    }
    setCurrent(row, column);
    emit rowsReset();
}

} // namespace vexo
