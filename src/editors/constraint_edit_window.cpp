/*
 * Builds the editor window for one of three editor kinds: a grid over an array server, a flat
 * status button and five read-only cost fields on a scrolled form, and a menu and context menu
 * that both dispatch named commands. The model holds the rows and their rules. The window copies
 * those rows into the server, whole through syncServer or one row through syncRow, when the model
 * signals, and it passes the grid's cell events back to the model. While the window itself pushes
 * the grid's cell into the model or rewrites the server, m_syncing keeps the model's
 * currentChanged from moving the grid back. While the grid stores a typed value, m_typing stops
 * the row from being written a second time.
 */
#include "editors/constraint_edit_window.h"

#include "controls/grid_rules.h"
#include "controls/grid_subclasses.h"
#include "controls/menu_builder.h"
#include "controls/list_look.h"
#include "controls/scrolled_form.h"
#include "editors/editor_menus.h"
#include "platform/process_launcher.h"
#include "platform/dialog_units.h"
#include "resources/resource_library.h"

#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace vexo {

namespace {

using namespace windowColours;
const QColor kCyan(0, 255, 255);

// The five tooltip texts, in the same order as m_fields and as the object names given in
// buildControls.
struct FieldTips
{
    const char *current, *previous, *currentDifference, *saved, *savedDifference;
};

// Indexes by the kind's integer value, so the three entries must follow the order of EditorKind's
// values, and the kind must be 0 to 2.
const FieldTips &fieldTips(EditorKind kind)
{
    static const FieldTips tips[] = {
        {"Çözüm maliyeti", "Önceki çözüm maliyeti", "Çözüm-önceki çözüm maliyeti farkı", "Kayıtlı çözüm maliyeti",
         "Çözüm-kayıtlı çözüm maliyet farkı"},
        {"Çözüm maliyeti", "Önceki çözüm maliyeti", "Çözüm-önceki çözüm maliyet farkı", "Katıylı çözüm maliyeti",
         "Çözüm-kayıtlı çözüm maliyet farkı"},
        {"Çözüm maliyeti", "Önceki çözüm maliyeti", "Çözüm-önceki çözüm maliyet farkı", "Kayıtlı çözüm maliyeti",
         "Çözüm-kayıtlı çözüm maliyet farkı"},
    };
    return tips[int(kind)];
}

GridClass gridClassOf(EditorKind kind)
{
    // Ingredient gives YM and Nutrient gives BM; Ratio leaves the switch and gets BMO.
    switch (kind) {
    case EditorKind::Ingredient:
        return GridClass::YM;
    case EditorKind::Nutrient:
        return GridClass::BM;
    case EditorKind::Ratio:
        break;
    }
    return GridClass::BMO;
}

// The grid's least size on the form: its caption and a few rows, in a width that shows a column or two.
constexpr int kLeastGridWidth = 160;
// buildControls turns these into the form's least size by subtracting the grid size that
// editorLayout gives for a zero-size form.
constexpr int kLeastGridHeight = 120;

// Sizes of the status button and the cost fields, in dialog units.
QSize statusSize(EditorKind kind)
{
    // Ingredient is 32×25, Nutrient 31×26 and Ratio 33×26; buildControls converts these to pixels
    // with the window font.
    return kind == EditorKind::Ingredient ? QSize(32, 25) : kind == EditorKind::Nutrient ? QSize(31, 26) : QSize(33, 26);
}

} // namespace

ConstraintEditWindow::ConstraintEditWindow(EditorKind kind, QWidget *parent)
    : QWidget(parent)
    , m_model(kind, this)
{
    const EditorTraits &t = m_model.traits();
    setObjectName(t.className);
    setWindowTitle(t.caption);
    setWindowIcon(ResourceLibrary::icon(t.icon));
    // The form calls layOut with the size to arrange; layOut returns early while m_grid is still
    // null, so a call before buildControls does nothing.
    m_form = new ScrolledForm(this, [this](QSize size) { layOut(size); });
    // Must come before connectModel, whose handlers and starting icon use m_status and m_fields.
    buildControls();

    auto dispatch = [this](const QString &command) { runCommand(command); };
    m_menu = std::make_unique<BuiltMenu>(editorMenu(kind), dispatch);
    m_context = std::make_unique<BuiltMenu>(editorContextMenu(kind), dispatch);
    describeInMainWindow(*m_menu, m_context.get());
    // Commands and signal handlers are in place before setUp. A rowsReset sent during setUp finds
    // m_server still null, and syncServer returns at once.
    registerCommands();
    connectModel();
    m_model.setUp();
    // Comes after setUp because it copies m_model.rows() into the new server.
    setUpGrid();
    // Only the ingredient editor follows row moves, to drop the out-of-stock warning on reaching a
    // row that is in stock.
    if (kind == EditorKind::Ingredient && m_grid->selectionModel())
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { withdrawStockWarning(); });
}

void ConstraintEditWindow::withdrawStockWarning()
{
    // Other kinds, and a window whose server is not in use, keep the status text as it is.
    if (m_model.kind() != EditorKind::Ingredient || !m_server || !m_server->USED())
        return;
    const int row = m_server->RECNO();
    // Records count from 1 and AYMSTOK from 0, so record 3 reads entry 2. A record past the list's
    // end counts as in stock (default true), as it does in the grid's out-of-stock rules.
    if (row > 0 && openProblem().AYMSTOK().value(row - 1, true))
        if (ShellHost *host = shellHost())
            host->withdrawStatusText(kOutOfStockWarning);
}

ConstraintEditWindow::~ConstraintEditWindow()
{
    // The grid is a child of the form and outlives m_owner until QWidget's destructor deletes it,
    // so it must stop calling the owner's callbacks first.
    if (m_grid)
        m_grid->setOWNER(nullptr);
}

void ConstraintEditWindow::buildControls()
{
    const EditorKind kind = m_model.kind();
    QWidget *form = m_form->form();
    // The Qt parent takes ownership, so the unique_ptr lets go of it.
    m_grid = makeGridClass(gridClassOf(kind), form, &m_owner).release();
    m_grid->setObjectName(QStringLiteral("BROWSER"));
    // Only the position is set here, 4 and 3 dialog units in; layOut gives the size.
    m_grid->move(dluRect(font(), 4, 3, 0, 0).topLeft());

    m_status = new QPushButton(form);
    m_status->setObjectName(QStringLiteral("PBDURUM"));
    m_status->setFlat(true);
    const QSize s = statusSize(kind);
    m_status->resize(dluRect(font(), 0, 0, s.width(), s.height()).size());
    // The icon is kept 6 pixels smaller each way than the button so it stays inside the button's
    // edge.
    m_status->setIconSize(m_status->size() - QSize(6, 6));

    const FieldTips &tips = fieldTips(kind);
    // Names and texts pair up index by index; costField maps ids 102 to 106 onto the same order.
    const char *names[] = {"SLE_COZUM_MAL", "SLE_OCOZUM_MAL", "SLE_COZUM_FARKI", "SLE_KCOZUM_MAL", "SLE_KCOZUM_FARKI"};
    const char *texts[] = {tips.current, tips.previous, tips.currentDifference, tips.saved, tips.savedDifference};
    QPalette cyan = palette();
    cyan.setBrush(QPalette::Base, kCyan);
    cyan.setColor(QPalette::Text, kBlack);
    // A flat filled box reads as a blank button; the sunken edge marks a field that shows a value.
    const QString sunken = QStringLiteral("QLineEdit { background-color: %1; color: %2;"
                                          " border: 2px inset rgb(160, 160, 160); padding: 0 1px; }")
                               .arg(kCyan.name(), kBlack.name());
    for (int i = 0; i < 5; ++i) {
        auto *field = new QLineEdit(form);
        field->setObjectName(QString::fromLatin1(names[i]));
        field->setReadOnly(true);
        field->setToolTip(QString::fromUtf8(texts[i]));
        field->setPalette(cyan);
        field->setStyleSheet(sunken);
        field->setAlignment(Qt::AlignRight);
        // The ratio editor's fields are 56 dialog units wide, and its first three are 12 high;
        // every other field is 53 wide and 11 high.
        const int width = kind == EditorKind::Ratio ? 56 : 53;
        const int height = kind == EditorKind::Ratio && i < 3 ? 12 : 11;
        // The fields stand 90 pixels apart; a wider font must not let one cover the next.
        const QSize size = dluRect(font(), 0, 0, width, height).size();
        // The width is capped at 88 pixels: a font that makes 53 units come to 95 pixels still
        // gives an 88-pixel field.
        field->resize(qMin(size.width(), 88), size.height());
        m_fields[i] = field;
    }
    // The least form: the status button and the fields below a grid of a few rows.
    const EditorLayout origin = editorLayout(kind, QSize(0, 0));
    // In a zero-size layout the right edge is the larger of the status button's right side and
    // savedDifference's x plus the widest field.
    int right = origin.status.x() + m_status->width();
    for (QLineEdit *field : m_fields)
        right = std::max(right, origin.savedDifference.x() + field->width());
    const QPoint gridAt = m_grid->pos();
    // The width must hold both the controls' right edge, shifted by the grid's offset, and the
    // grid's least width; the height only has to give the grid its least height.
    m_form->setLeastSize(QSize(std::max(right + gridAt.x(), kLeastGridWidth - origin.grid.width()),
                               kLeastGridHeight - origin.grid.height()));

    // The grid reports edit begins, typed values, stored values and typing through these
    // callbacks.
    m_owner.CELLEDIT = [this](BCellEditEvent &ev) { return cellEdit(ev); };
    m_owner.EDITCHANGE = [this](BCellEditEvent &ev) { editChange(ev); };
    // The model's changed flag follows the grid's.
    m_owner.GIRDEG = [this](bool changed) { m_model.GIRDEG = changed; };
    m_owner.STATUSMESSAGE = [](const QString &text) {
        if (ShellHost *host = shellHost())
            host->setStatusText(text);
    };
    if (kind == EditorKind::Ingredient) {
        // Same stock rule as withdrawStockWarning: a false flag marks the record out of stock.
        m_grid->setOutOfStock([](int recNo) { return !openProblem().AYMSTOK().value(recNo - 1, true); });
    }
}

QLineEdit *ConstraintEditWindow::costField(int id) const
{
    // Example: id 104 gives m_fields[2], the current difference; any id outside 102 to 106 gives
    // nullptr.
    return id >= 102 && id <= 106 ? m_fields[id - 102] : nullptr;
}

void ConstraintEditWindow::connectModel()
{
    ConstraintEditModel *m = &m_model;
    // Asks the grid to store any edit it still holds open.
    connect(m, &ConstraintEditModel::endEditRequested, this, [this] { m_grid->storePendingEdit(); });
    connect(m, &ConstraintEditModel::rowsReset, this, [this] { syncServer(); });
    connect(m, &ConstraintEditModel::rowChanged, this, [this](int row) {
        // While the grid stores a typed value it writes the cell itself (and then reports it stored).
        if (!m_typing)
            syncRow(row);
        // The stock command changes the row too.
        withdrawStockWarning();
    });
    connect(m, &ConstraintEditModel::currentChanged, this, [this](int row, int column) {
        // Skipped while the window itself set the model's current cell, since the grid is already
        // there.
        if (m_syncing || !m_server || !m_server->USED())
            return;
        // Row 0 means the model has no current row, so the record is left as it is.
        if (row > 0 && m_server->RECNO() != row)
            m_server->GOTO(row);
        if (m_grid->CURRENTCOLUMN() != column)
            m_grid->setCURRENTCOLUMN(column);
    });
    connect(m, &ConstraintEditModel::statusChanged, this, [this](SolutionStatus s) {
        m_status->setIcon(ResourceLibrary::icon(statusIcon(s)));
        m_status->setToolTip(vexo::statusTip(s));
        m_status->update();
    });
    connect(m, &ConstraintEditModel::costsChanged, this, [this](const CostTexts &c) {
        // Same order as m_fields.
        const QString *texts[] = {&c.current, &c.previous, &c.currentDifference, &c.saved, &c.savedDifference};
        for (int i = 0; i < 5; ++i)
            m_fields[i]->setText(*texts[i]);
    });
    connect(m, &ConstraintEditModel::menuItemEnabled, this, [this](int id, bool enabled) {
        // An item id is shared by the menu bar and the context menu, so both follow the model.
        m_menu->setEnabled(id, enabled);
        m_context->setEnabled(id, enabled);
    });
    connect(m, &ConstraintEditModel::statusBarText, this, [](const QString &text) {
        if (ShellHost *host = shellHost())
            host->setStatusText(text);
    });
    connect(m, &ConstraintEditModel::commandRulesNeeded, this, [] {
        if (ShellHost *host = shellHost())
            host->MI_ENADISABLE();
    });
    // The button shows NotSolved until the model reports a status.
    m_status->setIcon(ResourceLibrary::icon(statusIcon(SolutionStatus::NotSolved)));
    m_status->setToolTip(vexo::statusTip(SolutionStatus::NotSolved));
}

void ConstraintEditWindow::setUpGrid()
{
    const EditorTraits &t = m_model.traits();
    // Column captions take the price unit from the problem's parameter list.
    const QList<EditorColumn> columns = editorColumns(t.kind, priceUnitText(openProblem().APARMLIST()));
    ServerFields fields;
    for (const EditorColumn &c : columns)
        fields.append(ServerField{c.field, u'C', c.width, 0});
    RowList shown = m_model.rows();
    // Only as many cells as there are fields are converted to the form the server holds.
    for (Row &row : shown) {
        for (int f = 0; f < row.size() && f < fields.size(); ++f)
            row[f] = shownCell(row.at(f), fields.at(f).width);
    }
    m_server = std::make_shared<BARRAYSERVER>(fields, shown);
    // With no server in use the grid gets no columns, and every later sync returns early.
    if (!m_server->USED())
        return;
    // The model's appendRow calls this up to three times. Each success adds a blank row of spaces,
    // one cell per field width (fields 30 and 8 wide give 30 and 8 spaces), which the model then
    // overwrites.
    m_model.setRowAppender([this](RowList &rows) {
        if (!m_server->APPEND())
            return false;
        Row blank;
        for (const ServerField &f : m_server->fields())
            blank.append(QString(f.width, u' '));
        rows.append(blank);
        return true;
    });

    m_grid->setROWMODE(BrowserRowMode::ABSOLUTE);
    m_grid->setROWCOUNTMODE(BrowserRowCountMode::RECCOUNT);
    if (t.kind == EditorKind::Ingredient) {
        // Out-of-stock ingredient rows are drawn in cyan.
        m_grid->addCOLORCONDITION(BCOLORCONDITION{
            BCOLORCONDITION::byRecord([](int recNo) { return !openProblem().AYMSTOK().value(recNo - 1, true); }),
            kCyan, {}});
    }
    m_grid->USE(m_server);
    // The first column stays in view while the others scroll.
    m_grid->setFREEZE(1);
    m_grid->setEDITABLE(true);
    m_grid->setAUTOEDIT(BrowserAutoEdit::EXCEL);
    m_grid->setENABLECOLUMNMOVE(false);
    styleListGrid(*m_grid, kCyan, [](BVIEWSTYLE &caption) {
        caption.grid = BGRID{4, kBlack};
        caption.option = 25;
    });
    BVIEWSTYLE nameCaption;
    nameCaption.alignment = Qt::AlignCenter;

    // Name columns get centred captions, left alignment and no editing. Editable columns are drawn
    // blue. The rest are read-only, and starred ones turn red on a cell that begins with a star.
    for (const EditorColumn &c : columns) {
        BDATACOLUMN *col = m_grid->GETCOLUMN(c.field);
        if (!col)
            continue;
        col->setCAPTION(c.caption);
        if (c.leftAligned) {
            col->setCAPTIONVIEW(nameCaption);
            col->setALIGNMENT(Qt::AlignLeft | Qt::AlignVCenter);
            col->setEDITABLE(false);
        } else if (c.editable) {
            col->setFOREGROUND(kBlue);
        } else {
            col->setEDITABLE(false);
            if (c.starred)
                col->addCOLORCONDITION(BCOLORCONDITION{BCOLORCONDITION::startsWithStar(c.field), kRed, {}});
        }
        col->CALCULATEWIDTH();
    }
    // Delete goes through the command registry, so pullCurrent runs before FDELETE.
    m_grid->KEYCOMMAND(Qt::Key_Delete, [this] { runCommand(QStringLiteral("FDELETE")); });
    m_grid->RECALCULATE();
    // Made current before the grid has its size; showEvent scrolls the first columns back.
    m_grid->setCURRENTCOLUMN(t.firstColumn);
    m_grid->REFRESH();
    m_grid->SETFOCUS();
}

void ConstraintEditWindow::registerCommands()
{
    // Each model command first takes the grid's current cell, so it acts on the row and column the
    // user sees.
    auto add = [this](const char *name, void (ConstraintEditModel::*op)()) {
        m_commands.add(QString::fromLatin1(name), [this, op] {
            pullCurrent();
            (m_model.*op)();
        });
    };
    add("CUT", &ConstraintEditModel::CUT);
    add("COPY", &ConstraintEditModel::COPY);
    add("PASTE", &ConstraintEditModel::PASTE);
    add("CLEAR", &ConstraintEditModel::CLEAR);
    add("FDELETE", &ConstraintEditModel::FDELETE);
    add("PBSIL", &ConstraintEditModel::PBSIL);
    add("PBCOZUM", &ConstraintEditModel::PBCOZUM);
    switch (m_model.kind()) {
    case EditorKind::Ingredient:
        add("YEMMADEKLE", &ConstraintEditModel::YEMMADEKLE);
        add("YMSTOKKONT", &ConstraintEditModel::YMSTOKKONT);
        add("YMFIAKAYDISOR", &ConstraintEditModel::YMFIAKAYDISOR);
        add("YMBMMUHTGOR", &ConstraintEditModel::YMBMMUHTGOR);
        break;
    case EditorKind::Nutrient:
        add("BESMADEKLE", &ConstraintEditModel::BESMADEKLE);
        add("HYMADKATILIYOR", &ConstraintEditModel::HYMADKATILIYOR);
        break;
    case EditorKind::Ratio:
        add("PBEKLE", &ConstraintEditModel::PBEKLE);
        break;
    }
    m_commands.add(QStringLiteral("CLOSE"), [this] { CLOSE(); });
    m_commands.add(QStringLiteral("CONTEXTHELP"), [this] { CONTEXTHELP(); });
    m_commands.add(QStringLiteral("WIN_HESMAK"), [this] { WIN_HESMAK(); });
    // The about command's name comes from the kind's traits, unlike the fixed names above.
    m_commands.add(m_model.traits().aboutCommand, [this] { ABOUT(); });
}

bool ConstraintEditWindow::runCommand(const QString &name)
{
    return runChildCommand(*this, name);
}

void ConstraintEditWindow::pullCurrent()
{
    if (!m_server || !m_server->USED())
        return;
    // Keeps the model's currentChanged from being sent back to the grid it came from.
    m_syncing = true;
    m_model.setCurrent(m_server->RECNO(), m_grid->CURRENTCOLUMN());
    m_syncing = false;
}

QString ConstraintEditWindow::shown(int field, const QString &cell) const
{
    const ServerField *f = m_server->field(field);
    // A field number the server lacks leaves the cell text as the model holds it.
    return f ? shownCell(cell, f->width) : cell;
}

void ConstraintEditWindow::syncServer()
{
    // m_syncing also blocks a sync started from inside another sync.
    if (!m_server || !m_server->USED() || m_syncing)
        return;
    m_syncing = true;
    const RowList &rows = m_model.rows();
    BARRAYSERVER &s = *m_server;
    // The grid is not told of each write; the single REFRESH below redraws it once.
    s.SUSPENDNOTIFICATION();
    // Appends until the record count reaches the model's row count or an append fails.
    while (s.LASTREC() < rows.size() && s.APPEND()) {
    }
    // Example: 5 records for 3 rows deletes records 4 and 5, then PACK removes them.
    if (s.LASTREC() > rows.size()) {
        for (int r = int(rows.size()) + 1; r <= s.LASTREC(); ++r) {
            s.GOTO(r);
            s.DELETE();
        }
        s.PACK();
    }
    // Only cells whose shown text differs are written. Fields count from 1, row cells from 0.
    for (int r = 1; r <= rows.size() && r <= s.LASTREC(); ++r) {
        const Row &row = rows.at(r - 1);
        for (int f = 1; f <= s.FCOUNT() && f <= row.size(); ++f) {
            if (s.textAt(r, f) != shown(f, row.at(f - 1))) {
                s.GOTO(r);
                s.FIELDPUT(f, shown(f, row.at(f - 1)));
            }
        }
    }
    // The record pointer follows the model's current row after the writes have moved it.
    if (m_model.currentRow() > 0)
        s.GOTO(m_model.currentRow());
    s.RESETNOTIFICATION();
    m_grid->REFRESH();
    if (m_model.currentColumn() != m_grid->CURRENTCOLUMN())
        m_grid->setCURRENTCOLUMN(m_model.currentColumn());
    m_syncing = false;
}

void ConstraintEditWindow::syncRow(int row)
{
    // The row must exist both in the server and in the model; anything else is ignored.
    if (!m_server || !m_server->USED() || row < 1 || row > m_server->LASTREC() || row > m_model.rows().size())
        return;
    BARRAYSERVER &s = *m_server;
    // The user's record is put back after the writes, which may move the pointer.
    const int at = s.RECNO();
    const Row &cells = m_model.rows().at(row - 1);
    s.SUSPENDNOTIFICATION();
    for (int f = 1; f <= s.FCOUNT() && f <= cells.size(); ++f) {
        if (s.textAt(row, f) != shown(f, cells.at(f - 1))) {
            s.GOTO(row);
            s.FIELDPUT(f, shown(f, cells.at(f - 1)));
        }
    }
    s.GOTO(at);
    s.RESETNOTIFICATION();
    m_grid->REFRESH();
}

bool ConstraintEditWindow::cellEdit(BCellEditEvent &ev)
{
    switch (ev.mode) {
    case CellEditMode::Begin:
        // m_syncing stops the currentChanged this sends from moving the grid while it is opening
        // an editor.
        m_syncing = true;
        m_model.setCurrent(ev.recNo, ev.column);
        m_syncing = false;
        // Returning false refuses the edit, and the grid keeps the cell closed.
        if (!m_model.beginEdit(ev.column))
            return false;
        // A new entry: what the window said about the last one is old now.
        if (ShellHost *host = shellHost())
            host->clearStatusTextOf(this);
        return true;
    case CellEditMode::Typed: {
        // A value left unchanged is accepted without asking the model.
        if (!ev.VALUECHANGED())
            return true;
        m_syncing = true;
        m_model.setCurrent(ev.recNo, ev.column);
        m_syncing = false;
        // The rowChanged that endEdit may send skips syncRow, since the grid writes this cell
        // itself from TEXTVALUE.
        m_typing = true;
        // The model's text replaces what was typed. The last argument says whether the typing
        // filter took characters out of this very editor.
        ev.TEXTVALUE = m_model.endEdit(ev.column, ev.TEXTVALUE, ev.editor && ev.editor == m_filteredEditor);
        m_typing = false;
        // The rules may have blanked the row's other limits: write them through the server.
        const Row &row = m_model.rows().at(ev.recNo - 1);
        for (int f = 1; f <= m_server->FCOUNT() && f <= row.size(); ++f) {
            if (f != ev.column && m_server->textAt(ev.recNo, f) != shown(f, row.at(f - 1)))
                m_server->FIELDPUT(f, shown(f, row.at(f - 1)));
        }
        return true;
    }
    case CellEditMode::Stored:
        // The grid has written the value; the model runs what follows a stored value.
        m_model.valueStored(ev.column);
        return true;
    }
    return true;
}

void ConstraintEditWindow::editChange(BCellEditEvent &ev)
{
    if (!ev.editor || !m_server || !m_server->USED())
        return;
    // The flag stays off while the filter rewrites the text, so an editChange raised by setText
    // does not filter again.
    if (m_model.LFILTERON) {
        m_model.LFILTERON = false;
        const QString filtered = filterTyping(ev.editor->text());
        if (filtered != ev.editor->text()) {
            ev.editor->setText(filtered);
            // Said at once; the end of the edit keeps the old value when nothing of a number is left.
            m_filteredEditor = ev.editor;
            if (ShellHost *host = shellHost())
                host->setStatusText(numbersOnlyText());
        }
        // Puts the cursor at the end of the filtered text with nothing selected.
        ev.editor->setSelection(int(filtered.size()), 0);
        ev.editor->setCursorPosition(int(filtered.size()));
        m_model.LFILTERON = true;
    }
    if (ev.VALUECHANGED())
        m_model.typingChanged();
}

void ConstraintEditWindow::CLOSE()
{
    // Stops a second close while one runs. After a finished close it stays true, so later calls do
    // nothing.
    if (m_closing)
        return;
    m_closing = true;
    // SONKONT may ask about the prices; a cancel keeps the window open.
    if (!m_model.SONKONT()) {
        m_closing = false; // the price question was cancelled: the editor stays
        return;
    }
    // The server is closed and the grid let go of it before the window is ended.
    if (m_server) {
        m_server->CLOSE();
        m_grid->USE(nullptr);
    }
    endDataWindow(this);
}

void ConstraintEditWindow::CONTEXTHELP()
{
    if (ShellHost *host = shellHost())
        host->showHelp(m_model.traits().helpKeyword);
}

void ConstraintEditWindow::WIN_HESMAK()
{
    launchCalculator();
}

void ConstraintEditWindow::ABOUT()
{
    if (ShellHost *host = shellHost())
        host->showAbout();
}

void ConstraintEditWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_grid)
        return;
    // The current column was made current before the grid had its size, which scrolled the
    // columns beside the frozen one out of view (the ratio editor's divisor).
    firstColumnsInView();
    m_grid->SETFOCUS();
}

void ConstraintEditWindow::firstColumnsInView()
{
    // The scroll goes to the far left first, then back only as far as the current cell needs.
    m_grid->horizontalScrollBar()->setValue(0);
    if (m_grid->currentIndex().isValid())
        m_grid->scrollTo(m_grid->currentIndex());
}

QSize ConstraintEditWindow::sizeHint() const
{
    if (!m_grid)
        return QWidget::sizeHint();
    // The rows are held to 8 to 20: 3 rows count as 8 and 50 as 20. Example: caption 20, rows
    // 8×18, frame 2 and scroll bar 16 give a grid 182 high.
    const int frame = 2 * m_grid->frameWidth();
    const int gridWidth = m_grid->widthForAllColumns();
    const int rows = std::clamp(int(m_model.rows().size()), 8, 20);
    const int gridHeight =
        m_grid->CAPTIONHEIGHT() + rows * m_grid->ROWHEIGHT() + frame + m_grid->horizontalScrollBar()->sizeHint().height();
    const EditorLayout l = editorLayout(m_model.kind(), QSize(0, 0));
    // Removing the zero-layout grid size turns the grid's wanted size into the window's.
    return QSize(gridWidth - l.grid.width(), gridHeight - l.grid.height());
}

void ConstraintEditWindow::layOut(QSize size)
{
    if (!m_grid)
        return;
    const EditorLayout l = editorLayout(m_model.kind(), size);
    m_grid->resize(l.grid);
    // The grid scrolled its current column into the size it had before; with the new size the
    // leftmost columns come back as far as the current one stays in view.
    firstColumnsInView();
    // Same field order as m_fields and the cost texts.
    m_fields[0]->move(l.currentCost);
    m_fields[1]->move(l.previousCost);
    m_fields[2]->move(l.currentDifference);
    m_status->move(l.status);
    m_fields[3]->move(l.savedCost);
    m_fields[4]->move(l.savedDifference);
}

void ConstraintEditWindow::closeEvent(QCloseEvent *event)
{
    // Accepted only when CLOSE got through or a close was already running; a cancelled close has
    // reset m_closing.
    CLOSE();
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

void ConstraintEditWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // The popup may not exist; the event is accepted either way, so it does not reach the parent.
    if (QMenu *popup = m_context->popup())
        popup->popup(event->globalPos());
    event->accept();
}

QWidget *openEditor(EditorKind kind)
{
    ShellHost *host = shellHost();
    // Without a main window no editor opens.
    if (!host)
        return nullptr;
    // The factory builds a new window only when the host asks for one.
    return host->openDataWindow(editorTraits(kind).className, [kind] { return new ConstraintEditWindow(kind); });
}

void installEditorCommands()
{
    // Each of the three kinds registers its traits' command to open its editor.
    for (EditorKind kind : {EditorKind::Ingredient, EditorKind::Nutrient, EditorKind::Ratio})
        shellCommands().add(editorTraits(kind).command, [kind] { openEditor(kind); });
}

} // namespace vexo
