/*
 * Hosts the ingredient-group window: a grid over the problem's group list, five read-only cost
 * fields and a solution-status button, with menus that dispatch named commands to its methods.
 * Grid edits and the clipboard commands go through the group_rules functions. Their outcomes are
 * written into the grid's server rows and then stored back into the problem by store(). Changes
 * made to the problem elsewhere come back in through problemChanged, which rebuilds the server
 * rows; m_storing keeps the window's own stores from echoing back. The member dialog and the
 * solver are reached through module-wide seams that setMemberDialog and setSolver replace, and a
 * close asked for during a solve waits until the solve ends.
 */
#include "matrix/group_window.h"

#include "controls/barray_server.h"
#include "controls/grid_rules.h"
#include "controls/grid_subclasses.h"
#include "controls/menu_builder.h"
#include "controls/list_look.h"
#include "controls/scrolled_form.h"
#include "matrix/group_menus.h"
#include "platform/dialog_units.h"
#include "platform/process_launcher.h"
#include "platform/seam.h"
#include "problem/messages.h"
#include "problem/open_problem.h"
#include "resources/resource_library.h"
#include "solver/ky_optimizer.h"
#include "solver/result_fields.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace vexo {

namespace {

// The form's rule: the grid leaves this much beside and below it, never less than its least size;
// the status button and the second row's last field stand at these places.
constexpr int kFreeWidth = 300;
constexpr int kFreeHeight = 180;
const QSize kLeastGrid(100, 60);
// These are the same offsets layOut moves the status button and the last second-row field to, and
// the least form size is reckoned from them.
constexpr int kStatusX = 470;
constexpr int kSecondFieldX = 380;
// Below this grid height the form scrolls inside the window: a caption and a few rows.
constexpr int kLeastFormGridHeight = 120;

using namespace windowColours;
// The group window's grid lines and cost fields are a darker cyan than the editors'.
const QColor kCyan(0, 128, 128);

// The default member dialog: runs it modally, then hands back its result code, group name and
// ticked positions, whatever the outcome.
GroupDialogResult runMemberDialog(QWidget *owner, std::optional<GRUP_BELIR_DLG::Existing> existing)
{
    GRUP_BELIR_DLG dlg(owner, std::move(existing));
    dlg.exec();
    return {dlg.RESULT, dlg.CGRPNAME, dlg.ANSELECTED};
}

// The default solver: solves the open problem through a KY_OPTIMIZER with this window as owner,
// and returns the result code and the optimum.
GroupSolveResult runSolver(QWidget *owner)
{
    KY_OPTIMIZER solver;
    const SolveRun run = solveShown(solver, SolveRequest{openProblem(), true, owner});
    return {run.result, run.optimum};
}

// Module-wide, so an installed replacement serves every group window opened after it.
Seam<BYM_GRUBU_WIN::MemberDialog> g_memberDialog{runMemberDialog};
Seam<BYM_GRUBU_WIN::Solver> g_solver{runSolver};

const BYM_GRUBU_WIN::MemberDialog &memberDialog()
{
    return g_memberDialog.get();
}

const BYM_GRUBU_WIN::Solver &solver()
{
    return g_solver.get();
}

// One grid column: the server field name, its two-line caption, its width, whether the user edits
// it, and whether a leading star paints it red.
struct ColumnSpec
{
    const char *field;
    const char *caption;
    int width;
    bool editable;
    bool starred;
};

// The server's fields are built in this order, so it must follow the YMG field order that the
// rules index rows by: name, fixed share, lower limit, upper limit, then six result columns.
const ColumnSpec kColumns[] = {
    {"YMGNAME", "Yem Maddesi\nGrubu Adı", kYmgNameWidth, true, false},
    {"YMGFIX", "Sabit,\n %", kCellWidth, true, false},
    {"YMGLLIMIT", "Alt Sınır,\n%", kCellWidth, true, false},
    {"YMGULIMIT", "Üst Sınır,\n %", kCellWidth, true, false},
    {"YMGACOZUM", "Çözüm,\n %", kCellWidth, false, true},
    {"YMGGFIAT", "Gölge\nFiyat", kCellWidth, false, false},
    {"YMGOCOZUM", "Ö. Çözüm,\n%", kCellWidth, false, true},
    {"YMGCFARKI", "Fark-I,\n %", kCellWidth, false, false},
    {"YMGKCOZUM", "K. Çözüm,\n%", kCellWidth, false, true},
    {"YMGKCFARKI", "Fark-II,\n%", kCellWidth, false, false},
};

} // namespace

void BYM_GRUBU_WIN::setMemberDialog(MemberDialog dialog)
{
    g_memberDialog.install(std::move(dialog));
}

void BYM_GRUBU_WIN::setSolver(Solver s)
{
    g_solver.install(std::move(s));
}

BYM_GRUBU_WIN::BYM_GRUBU_WIN(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BYM_GRUBU_WIN"));
    setWindowTitle(QStringLiteral("Yem Maddesi Grupları"));
    setWindowIcon(ResourceLibrary::icon(QStringLiteral("ICON_RECETTE")));
    // Sized in dialog units against the window's font, as are the grid, the status button and the
    // fields.
    resize(dluRect(font(), 0, 0, 489, 235).size());

    // The form calls layOut with its size; layOut returns at once while m_grid is not made yet.
    m_form = new ScrolledForm(this, [this](QSize size) { layOut(size); });
    QWidget *form = m_form->form();
    // m_owner receives the grid's callbacks, which are set further down.
    m_grid = makeGridClass(GridClass::YMG, form, &m_owner).release();
    m_grid->setObjectName(QStringLiteral("BROWSER"));
    m_grid->setGeometry(dluRect(font(), 4, 3, 480, 184));
    m_status = new QPushButton(form);
    m_status->setObjectName(QStringLiteral("PBDURUM"));
    m_status->setFlat(true);
    m_status->setGeometry(dluRect(font(), 316, 195, 33, 26));
    // The icon fills the button, less 3 pixels on each side.
    m_status->setIconSize(m_status->size() - QSize(6, 6));
    const char *names[] = {"SLE_COZUM_MAL", "SLE_OCOZUM_MAL", "SLE_COZUM_FARKI", "SLE_KCOZUM_MAL", "SLE_KCOZUM_FARKI"};
    const char *tips[] = {"Çözüm maliyeti", "Önceki çözüm maliyeti", "Çözüm-önceki çözüm maliyeti farkı",
                          "Kayıtlı çözüm maliyeti", "Çözüm-kayıtlı çözüm maliyet farkı"};
    // Three fields on the first row; the last two sit on a second row, under the second and third.
    const QPoint at[] = {{132, 195}, {192, 195}, {252, 195}, {192, 210}, {252, 210}};
    QPalette cyan = palette();
    cyan.setBrush(QPalette::Base, kCyan);
    for (int i = 0; i < 5; ++i) {
        auto *field = new QLineEdit(form);
        field->setObjectName(QString::fromLatin1(names[i]));
        field->setReadOnly(true);
        field->setToolTip(QString::fromUtf8(tips[i]));
        field->setPalette(cyan);
        field->setAlignment(Qt::AlignRight);
        // The fields stand 90 pixels apart once laid out; a wide font must not let one cover the next.
        const QRect r = dluRect(font(), at[i].x(), at[i].y(), 56, 11);
        field->setGeometry(r.x(), r.y(), std::min(r.width(), 88), r.height());
        m_fields[i] = field;
    }
    // The least form holds the status button and the fields below a grid of a few rows.
    int right = kStatusX + m_status->width();
    for (QLineEdit *field : m_fields)
        right = std::max(right, kSecondFieldX + field->width());
    // The width is the larger of two values: the status button's or second-row field's right edge
    // plus the grid's left margin, or the free width plus the least grid width. The height is 180
    // + 120 = 300.
    m_form->setLeastSize(QSize(std::max(right + m_grid->x(), kFreeWidth + kLeastGrid.width()),
                               kFreeHeight + kLeastFormGridHeight));
    // The status starts as not solved; COZDURUM below may change it.
    BASDURUM();

    // Edits go to cellEdit and editChange. Each changed flag only ever turns m_girdeg on, never
    // off, and status texts go to the shell's status bar.
    m_owner.CELLEDIT = [this](BCellEditEvent &ev) { return cellEdit(ev); };
    m_owner.EDITCHANGE = [this](BCellEditEvent &ev) { editChange(ev); };
    m_owner.GIRDEG = [this](bool changed) { m_girdeg = m_girdeg || changed; };
    m_owner.STATUSMESSAGE = [this](const QString &text) { statusBar(text); };

    auto dispatch = [this](const QString &command) { runCommand(command); };
    m_menu = std::make_unique<BuiltMenu>(ymGrubuMenu(), dispatch);
    m_context = std::make_unique<BuiltMenu>(ymgContMenu(), dispatch);
    describeInMainWindow(*m_menu, m_context.get());
    registerCommands();

    // POSTINIT
    OpenProblem &p = openProblem();
    // m_filtering must be true before any edit, or editChange never runs the typing filter.
    m_filtering = true;
    // The status shows an earlier solution only when the problem holds one, and the solve item is
    // enabled only when the matrix is ready.
    if (p.NCOZUMSAYISI() > 0)
        COZDURUM();
    if (p.LAMATHAZIR)
        m_menu->enable(kGroupSolveItem);
    MALIYETVEFARKLARI();
    setUpGrid();
    // problemChanged still checks m_server, since setUpGrid leaves the grid unconfigured when the
    // server is not in use.
    connect(&openProblem(), &OpenProblem::changed, this, &BYM_GRUBU_WIN::problemChanged);
}

BYM_GRUBU_WIN::~BYM_GRUBU_WIN()
{
    // Detaches the grid from m_owner, whose callbacks capture this window, before the window goes
    // away.
    if (m_grid)
        m_grid->setOWNER(nullptr);
}

void BYM_GRUBU_WIN::setUpGrid()
{
    ServerFields fields;
    // Every field is of character type ('C'), with the width taken from the table.
    for (const ColumnSpec &c : kColumns)
        fields.append(ServerField{QString::fromLatin1(c.field), u'C', c.width, 0});
    m_server = std::make_shared<BARRAYSERVER>(fields, openProblem().AYMGLIST());
    // Without a server in use the grid is left unconfigured; every command below checks USED()
    // before touching it.
    if (!m_server->USED())
        return;
    m_grid->setROWMODE(BrowserRowMode::ABSOLUTE);
    m_grid->setROWCOUNTMODE(BrowserRowCountMode::RECCOUNT);
    m_grid->USE(m_server);
    m_grid->setEDITABLE(true);
    m_grid->setAUTOEDIT(BrowserAutoEdit::EXCEL);
    // Column 1, the group name, stays in place while the other columns scroll.
    m_grid->setFREEZE(1);
    m_grid->setENABLECOLUMNMOVE(false);
    styleListGrid(*m_grid, kCyan);
    for (const ColumnSpec &c : kColumns) {
        BDATACOLUMN *col = m_grid->GETCOLUMN(QString::fromLatin1(c.field));
        if (!col)
            continue;
        col->setCAPTION(QString::fromUtf8(c.caption));
        col->setEDITABLE(c.editable);
        if (c.editable)
            col->setFOREGROUND(kBlue);
        // Solution columns are painted red when their text begins with a star.
        if (c.starred)
            col->addCOLORCONDITION(BCOLORCONDITION{BCOLORCONDITION::startsWithStar(QString::fromLatin1(c.field)), kRed, {}});
        col->CALCULATEWIDTH();
    }
    if (BDATACOLUMN *name = m_grid->GETCOLUMN(1))
        name->setALIGNMENT(Qt::AlignLeft | Qt::AlignVCenter);
    // Delete in the grid clears the current cell, as FDELETE from the menu does.
    m_grid->KEYCOMMAND(Qt::Key_Delete, [this] { FDELETE(); });
    m_grid->RECALCULATE();
    m_server->GOTOP();
    m_grid->setCURRENTCOLUMN(1);
    m_grid->REFRESH();
    m_grid->SETFOCUS();
}

void BYM_GRUBU_WIN::registerCommands()
{
    // Each command name maps to a member function. The lambda captures the member pointer by
    // value, so each entry calls its own member.
    const std::pair<const char *, void (BYM_GRUBU_WIN::*)()> ops[] = {
        {"CUT", &BYM_GRUBU_WIN::CUT},       {"COPY", &BYM_GRUBU_WIN::COPY},
        {"PASTE", &BYM_GRUBU_WIN::PASTE},   {"CLEAR", &BYM_GRUBU_WIN::CLEAR},
        {"FDELETE", &BYM_GRUBU_WIN::FDELETE}, {"PBEKLE", &BYM_GRUBU_WIN::PBEKLE},
        {"GRPBELIRLE", &BYM_GRUBU_WIN::GRPBELIRLE}, {"PBSIL", &BYM_GRUBU_WIN::PBSIL},
        {"PBCOZUM", &BYM_GRUBU_WIN::PBCOZUM},
    };
    for (const auto &[name, op] : ops)
        m_commands.add(QString::fromLatin1(name), [this, op = op] { (this->*op)(); });
    m_commands.add(QStringLiteral("CLOSE"), [this] { CLOSE(); });
    m_commands.add(QStringLiteral("PB_HMAK"), [] { launchCalculator(); });
    m_commands.add(QStringLiteral("OHAKKINDA"), [] {
        if (ShellHost *host = shellHost())
            host->showAbout();
    });
    m_commands.add(QStringLiteral("CONTEXTHELP"), [] {
        if (ShellHost *host = shellHost())
            host->showHelp(helpKeyword());
    });
}

bool BYM_GRUBU_WIN::runCommand(const QString &name)
{
    return runChildCommand(*this, name);
}

void BYM_GRUBU_WIN::statusBar(const QString &text)
{
    if (ShellHost *host = shellHost())
        host->setStatusText(text);
}

QLineEdit *BYM_GRUBU_WIN::costField(int id) const
{
    // Ids 102 to 106 map to m_fields 0 to 4, so 104 gives m_fields[2]; any other id gives null.
    return id >= 102 && id <= 106 ? m_fields[id - 102] : nullptr;
}

RowList BYM_GRUBU_WIN::gridRows() const
{
    if (!m_server)
        return {};
    RowList rows;
    // Walks records 1 to LASTREC and skips those marked deleted but not yet packed; without a
    // server the result is empty.
    for (int r = 1; r <= m_server->LASTREC(); ++r) {
        if (m_server->deletedAt(r))
            continue;
        Row row;
        for (int f = 1; f <= m_server->FCOUNT(); ++f)
            row << m_server->textAt(r, f);
        rows << row;
    }
    return rows;
}

Row BYM_GRUBU_WIN::currentRow() const
{
    Row row;
    for (int f = 1; f <= m_server->FCOUNT(); ++f)
        row << m_server->textAt(m_server->RECNO(), f);
    return row;
}

void BYM_GRUBU_WIN::writeRow(int recNo, const Row &row)
{
    // Only fields whose text differs are written, and the server moves to recNo only before the
    // first such write, so an unchanged row leaves the current record where it was. Fields beyond
    // the shorter of the row and the server are skipped.
    for (int f = 1; f <= m_server->FCOUNT() && f <= row.size(); ++f) {
        if (m_server->textAt(recNo, f) != row.at(f - 1)) {
            if (m_server->RECNO() != recNo)
                m_server->GOTO(recNo);
            m_server->FIELDPUT(f, row.at(f - 1));
        }
    }
}

// Runs in order: beep, then the box, then the clipboard is put into the problem (UPANODEGER), even
// when the row did not change. Only a change writes the row, marks the window changed, stores the
// grid into the problem and refreshes it.
void BYM_GRUBU_WIN::apply(const GroupCellOutcome &out)
{
    OpenProblem &p = openProblem();
    if (out.tone)
        ERRBEEP();
    if (out.notice) {
        if (out.notice->error)
            ERRMESS(this, out.notice->caption, out.notice->text);
        else
            UYARI(this, out.notice->caption, out.notice->text);
    }
    p.UPANODEGER = out.clipboard;
    if (!out.changed)
        return;
    writeRow(m_server->RECNO(), out.row);
    m_girdeg = true;
    store();
    m_grid->REFRESH();
    if (out.statusReset)
        BASDURUM();
}

void BYM_GRUBU_WIN::COPY()
{
    // Acts only on a record; past the last record (eof) the command does nothing.
    if (m_server && m_server->USED() && !m_server->eof())
        apply(groupCopy(currentRow(), m_grid->CURRENTCOLUMN(), openProblem().UPANODEGER));
}

void BYM_GRUBU_WIN::CUT()
{
    if (m_server && m_server->USED() && !m_server->eof())
        apply(groupCut(currentRow(), m_grid->CURRENTCOLUMN(), openProblem().UPANODEGER));
}

void BYM_GRUBU_WIN::CLEAR()
{
    if (m_server && m_server->USED() && !m_server->eof())
        apply(groupClear(currentRow(), m_grid->CURRENTCOLUMN(), openProblem().UPANODEGER));
}

void BYM_GRUBU_WIN::FDELETE()
{
    CLEAR();
}

void BYM_GRUBU_WIN::PASTE()
{
    if (m_server && m_server->USED() && !m_server->eof())
        apply(groupPaste(currentRow(), m_grid->CURRENTCOLUMN(), openProblem().UPANODEGER));
}

void BYM_GRUBU_WIN::TRICKSERVER()
{
    if (!m_server || !m_server->USED())
        return;
    // SKIP(0) stays on the current record and is followed by the FileChange notice; commit calls
    // this before store.
    m_server->SKIP(0);
    m_server->NOTIFY(ServerNotify::FileChange);
}

bool BYM_GRUBU_WIN::cellEdit(BCellEditEvent &ev)
{
    if (ev.mode == CellEditMode::Begin) {
        // A new entry: what the window said about the last one is old now.
        if (ShellHost *host = shellHost())
            host->clearStatusTextOf(this);
    } else if (ev.mode == CellEditMode::Typed) {
        // An edit that changed nothing passes untouched.
        if (!ev.VALUECHANGED())
            return true;
        const GroupCellOutcome out =
            groupCellEdit(currentRow(), ev.column, ev.TEXTVALUE, ev.editor && ev.editor == m_filteredEditor);
        if (out.tone)
            ERRBEEP();
        if (out.notice)
            UYARI(this, out.notice->caption, out.notice->text);
        if (!out.status.isEmpty())
            statusBar(out.status);
        // The edited cell takes the rule's value: the old cell on refusal, otherwise the
        // normalised text. It goes back to the grid through ev.TEXTVALUE.
        ev.TEXTVALUE = out.row.value(ev.column - 1);
        // Other fields the rule changed, such as limits emptied by a fixed share, are written
        // straight to the server; the edited field is skipped because it goes back through
        // ev.TEXTVALUE.
        for (int f = 1; f <= m_server->FCOUNT(); ++f) {
            if (f != ev.column && m_server->textAt(ev.recNo, f) != out.row.value(f - 1))
                m_server->FIELDPUT(f, out.row.value(f - 1));
        }
        // Marked changed even when the entry was refused.
        m_girdeg = true;
    } else if (ev.mode == CellEditMode::Stored) {
        // Once the grid has stored the cell, the server commits and the whole grid goes into the
        // problem; a number column also resets the status.
        m_server->COMMIT();
        store();
        if (ev.column >= 2 && ev.column <= 4)
            BASDURUM();
    }
    return true;
}

void BYM_GRUBU_WIN::editChange(BCellEditEvent &ev)
{
    if (!ev.editor || !m_server || !m_server->USED())
        return;
    // m_filtering is false while the text is replaced, so a call made back into editChange during
    // setText skips the filter.
    if (m_grid->CURRENTCOLUMN() >= 2 && m_filtering) {
        m_filtering = false;
        const QString filtered = filterGroupTyping(m_grid->CURRENTCOLUMN(), ev.editor->text());
        if (filtered != ev.editor->text()) {
            ev.editor->setText(filtered);
            // Said at once; the end of the edit keeps the old value when nothing of a number is left.
            m_filteredEditor = ev.editor;
            statusBar(numbersOnlyText());
        }
        // The cursor goes to the end whether or not the text was filtered.
        ev.editor->setCursorPosition(int(filtered.size()));
        m_filtering = true;
    }
    if (ev.VALUECHANGED())
        m_girdeg = true;
}

void BYM_GRUBU_WIN::showStatus(SolutionStatus status)
{
    // Remembered so that COZDURUM can pass it to statusAfterSolve as the status shown before.
    m_shownStatus = status;
    m_status->setIcon(ResourceLibrary::icon(statusIcon(status)));
    m_status->setToolTip(vexo::statusTip(status));
    m_status->update();
}

void BYM_GRUBU_WIN::BASDURUM()
{
    showStatus(SolutionStatus::NotSolved);
}

void BYM_GRUBU_WIN::COZDURUM()
{
    showStatus(statusAfterSolve(openProblem().holdingOutcome(), m_shownStatus));
}

void BYM_GRUBU_WIN::MALIYETVEFARKLARI()
{
    const OpenProblem &p = openProblem();
    // The texts shown now go in together with the three costs, and costTexts gives all five texts
    // back afresh.
    const CostTexts shown{m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text(), m_fields[3]->text(),
                          m_fields[4]->text()};
    const CostTexts t = costTexts(shown, p.NMALIYET(), p.NONCEKIMALIYET(), p.NKAYITLIMALIYET());
    const QString *texts[] = {&t.current, &t.previous, &t.currentDifference, &t.saved, &t.savedDifference};
    for (int i = 0; i < 5; ++i)
        m_fields[i]->setText(*texts[i]);
}

bool BYM_GRUBU_WIN::commit()
{
    // Nothing is stored unless m_girdeg is set or no server is in use; the result says whether a
    // store took place.
    if (!m_girdeg || !m_server || !m_server->USED())
        return false;
    TRICKSERVER();
    store();
    return true;
}

void BYM_GRUBU_WIN::store()
{
    if (!m_server || !m_server->USED())
        return;
    // m_storing is true for the store and restored afterwards, so the problem's change signal does
    // not rebuild the grid from the rows just written.
    const QScopedValueRollback guard(m_storing, true);
    commitGroupRows(openProblem(), gridRows());
}

void BYM_GRUBU_WIN::problemChanged(ProblemPart part)
{
    // Ignores other parts of the problem, the window's own stores, a closing window and a server
    // not in use.
    if (part != ProblemPart::Groups || m_storing || m_closing || !m_server || !m_server->USED())
        return;
    const RowList rows = openProblem().AYMGLIST();
    // When the rows are unchanged, the grid and its current record are left alone.
    if (rows == gridRows())
        return;
    const int at = m_server->RECNO();
    m_grid->SUSPENDUPDATE();
    m_server->SUSPENDNOTIFICATION();
    // Pending deletions are packed first so that LASTREC counts live rows. Records are then
    // appended until the count matches, stopping if APPEND fails, or the surplus records are
    // deleted and packed: with 5 records and 3 rows, records 4 and 5 go.
    m_server->PACK();
    while (m_server->LASTREC() < rows.size() && m_server->APPEND()) {
    }
    if (m_server->LASTREC() > rows.size()) {
        for (int r = int(rows.size()) + 1; r <= m_server->LASTREC(); ++r) {
            m_server->GOTO(r);
            m_server->DELETE();
        }
        m_server->PACK();
    }
    for (int r = 1; r <= rows.size() && r <= m_server->LASTREC(); ++r)
        writeRow(r, rows.at(r - 1));
    // The earlier record is clamped into the new range: record 5 with 3 rows left goes to 3, and
    // an empty list gives 1.
    m_server->GOTO(std::clamp(at, 1, std::max(1, m_server->LASTREC())));
    m_server->RESETNOTIFICATION();
    m_grid->RESTOREUPDATE();
    m_grid->REFRESH();
    // The groups the last solution was made with may be gone.
    if (openProblem().holdingOutcome().isEmpty())
        BASDURUM();
}

void BYM_GRUBU_WIN::SONKONT2()
{
    // Stores pending changes as commit does, dropping its result.
    commit();
}

void BYM_GRUBU_WIN::DOGRPBELIRLE(bool newGroup)
{
    if (!m_grid || !m_server || !m_server->USED())
        return;
    OpenProblem &p = openProblem();
    // A half-typed cell is stored first so that its text counts.
    m_grid->storePendingEdit();
    const QScopedValueRollback guard(m_storing, true);
    // The member dialog checks a new name against the names the grid shows now.
    followGroupNames(p, gridRows());
    // With no rows there is nothing to edit, so the dialog opens for a new group.
    if (m_server->LASTREC() == 0)
        newGroup = true;
    const int noted = m_server->RECNO();
    std::optional<GRUP_BELIR_DLG::Existing> existing;
    // Editing passes the current record and its name cell to the dialog.
    if (!newGroup)
        existing = GRUP_BELIR_DLG::Existing{noted, m_server->textAt(noted, 1)};
    const GroupDialogResult result = memberDialog()(this, existing);
    // A cancelled dialog or fewer than two members leaves everything as it was, before updates are
    // suspended.
    if (result.RESULT == 0 || result.ANSELECTED.size() < 2)
        return;
    m_grid->SUSPENDUPDATE();
    m_server->SUSPENDNOTIFICATION();
    int row = noted;
    bool placed = true;
    if (newGroup) {
        // A new group reuses the first row with an empty name. Past the end a record is appended,
        // with up to three APPEND attempts; if all of them fail, nothing is written.
        row = rowForNewGroup(gridRows());
        if (row > m_server->LASTREC()) {
            placed = false;
            for (int i = 0; i < 3 && !placed; ++i)
                placed = m_server->APPEND();
        }
        if (placed) {
            m_server->GOTO(row);
            m_server->FIELDPUT(1, result.CGRPNAME);
            // The grid's name cell and the problem's name list both take the dialog's name.
            placeGroupName(p, row, result.CGRPNAME);
        }
    }
    if (placed) {
        // Writes the membership row for the reused, appended or edited row, all of them counted
        // from 1 as YGKAYDET expects.
        YGKAYDET(p, row, result.ANSELECTED);
        m_girdeg = true;
        store();
        BASDURUM();
    }
    // Notifications and updates are restored on every path past the dialog, whether or not the
    // group was placed.
    m_server->RESETNOTIFICATION();
    m_grid->RESTOREUPDATE();
    m_grid->setCURRENTCOLUMN(1);
    m_grid->REFRESH();
}

void BYM_GRUBU_WIN::PBSIL()
{
    if (!m_server || !m_server->USED() || m_server->LASTREC() == 0)
        return;
    // The deletion goes ahead only after a yes.
    if (!askYesNo(this, QStringLiteral("Uyarı..."), kDeleteGroupQuestion))
        return;
    OpenProblem &p = openProblem();
    m_grid->storePendingEdit();
    const QScopedValueRollback guard(m_storing, true);
    const int r = m_server->RECNO();
    // Read before the deletion; only a named group resets the status.
    const bool named = !m_server->textAt(r, 1).trimmed().isEmpty();
    m_grid->SUSPENDUPDATE();
    m_server->SUSPENDNOTIFICATION();
    // Nothing is deleted past the last record, or when the grid's DELETE fails.
    if (!m_server->eof() && m_grid->DELETE()) {
        m_server->PACK();
        // The same index, counted from 1, removes the membership row and the name, each only when
        // that list has it.
        YGMATSIL(p, r);
        YGNAMSIL(p, r);
        m_girdeg = true;
        if (named)
            BASDURUM();
        // With no rows left the membership matrix is emptied. Otherwise the record moves to r or
        // to the new last record, so deleting the last of 4 lands on 3.
        if (m_server->LASTREC() == 0) {
            ProblemChange change(p);
            change.lists().AGMAT.clear();
        } else {
            m_server->GOTO(std::min(r, m_server->LASTREC()));
        }
        store();
    }
    m_server->RESETNOTIFICATION();
    m_grid->RESTOREUPDATE();
    m_grid->setCURRENTCOLUMN(1);
    m_grid->REFRESH();
    m_grid->SETFOCUS();
}

void BYM_GRUBU_WIN::PBCOZUM()
{
    // m_solving blocks a second solve while one is running.
    if (!m_server || !m_server->USED() || m_solving)
        return;
    OpenProblem &p = openProblem();
    const int column = m_grid->CURRENTCOLUMN();
    // The pending cell is stored and the grid committed before the refusal checks, so they see the
    // rows as shown.
    m_grid->storePendingEdit();
    const int recNo = m_server->RECNO();
    commit();
    // LASTREC, the grid's row count, is what the name count is checked against.
    if (auto refusal = solveRefusal(p, m_server->LASTREC())) {
        statusBar(*refusal);
        return;
    }
    m_solving = true;
    // The grid takes the results the solve delivers into the group list when it is told
    // (problemChanged).
    const GroupSolveResult result = solver()(this);
    m_solving = false;
    // A zero result leaves the status, the costs and the position as they were.
    if (result.RESULT != 0) {
        COZDURUM();
        MALIYETVEFARKLARI();
        // Returns to the record and column held before the solve, with the record clamped to the
        // last one.
        showResultsAt(recNo, column);
    }
    // A close asked for while the solver ran happens now.
    if (m_closeAsked)
        CLOSE();
}

void BYM_GRUBU_WIN::showResultsAt(int recNo, int column)
{
    if (!m_server || !m_server->USED())
        return;
    m_server->GOTO(std::min(recNo, m_server->LASTREC()));
    m_grid->setCURRENTCOLUMN(column);
    m_grid->REFRESH();
    m_grid->SETFOCUS();
}

void BYM_GRUBU_WIN::CLOSE()
{
    // During a solve the close is only noted; PBCOZUM calls CLOSE again once the solver returns.
    if (m_solving) {
        m_closeAsked = true;
        return;
    }
    // m_closing stops a second close and makes problemChanged ignore the changes the final commit
    // causes.
    if (m_closing)
        return;
    m_closing = true;
    commit();
    if (m_server) {
        m_server->CLOSE();
        // The grid lets go of the server once the server is closed.
        m_grid->USE(nullptr);
    }
    endDataWindow(this);
}

void BYM_GRUBU_WIN::layOut(QSize size)
{
    if (!m_grid)
        return;
    const QRect r(QPoint(0, 0), size);
    // The grid takes what is left after the free width and height, never less than 100 by 60; an
    // 800 by 500 form gives a 500 by 320 grid.
    m_grid->resize(std::max(r.width() - kFreeWidth, kLeastGrid.width()), std::max(r.height() - kFreeHeight, kLeastGrid.height()));
    const int bottom = r.bottom();
    // The first row stands 165 pixels above the bottom and the second row 135, with fields 90
    // pixels apart from x = 200.
    m_fields[0]->move(r.left() + 200, bottom - 165);
    m_fields[1]->move(r.left() + 290, bottom - 165);
    m_fields[2]->move(r.left() + 380, bottom - 165);
    m_status->move(r.left() + kStatusX, bottom - 165);
    m_fields[3]->move(r.left() + 290, bottom - 135);
    m_fields[4]->move(r.left() + kSecondFieldX, bottom - 135);
}

void BYM_GRUBU_WIN::closeEvent(QCloseEvent *event)
{
    CLOSE();
    // A close asked for during a solve waits for its end.
    event->setAccepted(!m_solving);
}

void BYM_GRUBU_WIN::contextMenuEvent(QContextMenuEvent *event)
{
    popUpContextMenu(m_context.get(), event);
}

QWidget *openGroupWindow()
{
    // Opened by its object name, which the constructor sets to the same text.
    return openDataWindow(QStringLiteral("BYM_GRUBU_WIN"), [] { return new BYM_GRUBU_WIN; });
}

void installGroupCommands()
{
    shellCommands().add(QStringLiteral("YMGRUBU"), [] { openGroupWindow(); });
}

} // namespace vexo
