/*
 * Runs the window that edits the open problem's active matrix in a grid: a frozen name column,
 * then one editable column per ingredient. The grid reads from a BARRAYSERVER built from the
 * problem's lists. Typed values are rounded to the row's decimals, and each stored cell is
 * committed and written back to the problem through store(). problemChanged listens to the
 * problem; m_storing keeps it from echoing the window's own writes, and m_closing keeps it quiet
 * during shutdown. Menu, toolbar and context-menu choices reach the handlers by command name. Cut,
 * copy and paste go through the problem's UPANODEGER value, not the system clipboard.
 */
#include "matrix/bamat_gir_win.h"

#include "controls/grid_subclasses.h"
#include "controls/menu_builder.h"
#include "matrix/amat_rules.h"
#include "matrix/macro_link.h"
#include "matrix/matrix_dialogs.h"
#include "platform/message_sink.h"
#include "platform/process_launcher.h"
#include "problem/number_text.h"
#include "resources/resource_library.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace vexo {

namespace {
QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}
} // namespace

// The main menu table. Level 0 rows open submenus and level 1 rows are their items. The key and
// tool rows refer to items by the same numeric ids, so an id changed here must change in all three
// lists.
MenuTable amatGirMenu()
{
    MenuTable t;
    t.name = u"AMAT_GIRMENU"_s;
    t.rows = {
        submenu(0, 29217, u"&Pencere"_s, u"PENCERE"_s, u"Pencereyi düzenle"_s),
        item(1, 29218, u"&Küçült"_s, u"WINDOWCASCADE"_s, u"Pencereyi küçük olarak düzenle"_s),
        item(1, 29219, u"&Diz..."_s, u"WINDOWTILE"_s, u"Pencereyi dizili olarak düzenle"_s),
        separator(1),
        item(1, 29221, u"Ka&pat..."_s, u"CLOSE"_s, u"Matris yazım penceresini kapat"_s),
        submenu(0, 29222, u"Y&azım"_s, u"YAZIM"_s, u"Yazım işlemleri"_s),
        item(1, 29223, u"&Kes...\tCtrl+X"_s, u"CUT"_s, u"Panoya kopyala ve sil"_s),
        item(1, 29224, u"Ko&pyala\tCtrl+C"_s, u"COPY"_s, u"Panoya kopyala"_s),
        item(1, 29225, u"&Yapıştır\tCtrl+V"_s, u"PASTE"_s, u"Panodan yapıştır"_s),
        separator(1),
        item(1, 29227, u"&Başa Git\tCtrl+Home"_s, u"GOTOP"_s, u"Başa git"_s),
        item(1, 29228, u"&Önceki"_s, u"GOPREVIOUS"_s, u"Önceki kayda git"_s),
        item(1, 29229, u"Son&raki"_s, u"GONEXT"_s, u"Soraki kayda git"_s),
        item(1, 29230, u"&Sona Git\tCtrl+End"_s, u"GOBOTTOM"_s, u"Son kayda git"_s),
        submenu(0, 29231, u"&Araçlar"_s, u"ARACLAR"_s),
        item(1, 29232, u"&Hesap Makinesi"_s, u"WIN_HESMAK"_s, u"Hesap makinesini çağır"_s),
        separator(1),
        item(1, 29234, u"&Besin Maddesi Bağla"_s, u"BMBAGLA"_s, u"Besin maddesi bağla"_s),
        submenu(0, 29235, u"&Yardım"_s, u"YARDIM"_s, u"Yardım"_s),
        item(1, 29236, u"&İndeks\tF1"_s, u"HELPINDEX"_s, u"Yardım indeksi"_s),
        item(1, 29237, u"İçin&dekiler\tF2"_s, u"HELPCONTENTS"_s, u"İçindekiler listesi"_s),
        item(1, 29238, u"İl&gili Yardım\tF3"_s, u"CONTEXTHELP"_s, u"İlgili yardım"_s),
        separator(1),
        item(1, 29240, u"&Hakkında...\tF4"_s, u"OHAKKINDA"_s, u"VEXO_Zud 2.6 hakkında..."_s),
    };
    // Each shortcut names the id of the item whose caption shows it; for example, Ctrl+X goes with
    // 29223, the cut item.
    t.keys = {
        {ctrl(Qt::Key_X), 29223},          {ctrl(Qt::Key_C), 29224},          {ctrl(Qt::Key_V), 29225},
        {ctrl(Qt::Key_Home), 29227},       {ctrl(Qt::Key_End), 29230},       {QKeySequence(Qt::Key_F1), 29236},
        {QKeySequence(Qt::Key_F2), 29237}, {QKeySequence(Qt::Key_F3), 29238}, {QKeySequence(Qt::Key_F4), 29240},
    };
    t.tools = {
        {3, 29221, u"Pencereyi kapat"_s},
        toolSeparator(),
        {101, 29223, u"Kes"_s},
        {31, 29224, u"Kopyala"_s},
        {102, 29225, u"Yapıştır"_s},
        toolSeparator(),
        {129, 29227, u"Başa git"_s},
        {127, 29228, u"Bir önceki kayda git"_s},
        {128, 29229, u"Bir sonraki kayda git"_s},
        {130, 29230, u"Son kayda git"_s},
        toolSeparator(),
        {48, 29232, u"Hesap makinesi"_s},
        {90, 29234, u"Besin maddesi bağla"_s},
        toolSeparator(),
        {120, 29236, u"Yardım indeksi"_s},
    };
    return t;
}

// The grid's right-click menu, shown by contextMenuEvent. It offers only editing and macro
// linking.
MenuTable amContMenu()
{
    MenuTable t;
    t.name = u"AM_CONT_MENU"_s;
    t.rows = {
        submenu(0, 4218, u"&Yazım"_s, u"YAZIM"_s, u"Aktif matris yazım işlemleri"_s),
        item(1, 4219, u"&Kes..."_s, u"CUT"_s, u"Panoya kopyala ve sil"_s),
        item(1, 4220, u"Ko&pyala"_s, u"COPY"_s, u"Panoya kopyala"_s),
        item(1, 4221, u"&Yapıştır"_s, u"PASTE"_s, u"Panodan yapıştır"_s),
        separator(1),
        item(1, 4223, u"Besin Mad. &Bağla"_s, u"BMBAGLA"_s, u"Besin maddesi bağla"_s),
    };
    return t;
}

// WA_DeleteOnClose means the window is destroyed once it closes, so nothing may keep a pointer to
// it past CLOSE.
BAMAT_GIR_WIN::BAMAT_GIR_WIN(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"BAMAT_GIR_WIN"_s);
    setWindowTitle(kActiveMatrixCaption);
    setWindowIcon(ResourceLibrary::icon(u"HALICO"_s));
    setAttribute(Qt::WA_DeleteOnClose);

    // Each menu command name maps to a handler. CLEAR and FDELETE share one handler, and the
    // calculator, help and about entries need no window state.
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"CUT", [this] { CUT(); }},
        {"COPY", [this] { COPY(); }},
        {"PASTE", [this] { PASTE(); }},
        {"FDELETE", [this] { FDELETE(); }},
        {"CLEAR", [this] { FDELETE(); }},
        {"GOTOP", [this] { GOTOP(); }},
        {"GOPREVIOUS", [this] { GOPREVIOUS(); }},
        {"GONEXT", [this] { GONEXT(); }},
        {"GOBOTTOM", [this] { GOBOTTOM(); }},
        {"BMBAGLA", [this] { BMBAGLA(); }},
        {"WIN_HESMAK", [] { launchCalculator(); }},
        {"CONTEXTHELP", [] { if (ShellHost *h = shellHost()) h->showHelp(BAMAT_GIR_WIN::helpKeyword()); }},
        {"OHAKKINDA", [] { if (ShellHost *h = shellHost()) h->showAbout(); }},
        {"CLOSE", [this] { CLOSE(); }},
    };
    for (const auto &[name, handler] : commands)
        m_commands.add(QString::fromLatin1(name), handler);
    // Both menus send their choices through runChildCommand by name, so they reach the handlers
    // registered above.
    auto dispatch = [this](const QString &command) { runChildCommand(*this, command); };
    m_menu = std::make_unique<BuiltMenu>(amatGirMenu(), dispatch);
    m_context = std::make_unique<BuiltMenu>(amContMenu(), dispatch);

    m_grid = new AMAT_BBROWSER(this, this);
    m_grid->setAccessibleName(kActiveMatrixCaption);
    // These hooks are set before buildGrid, so the grid's first edit events already reach this
    // window.
    GIRDEG = [this](bool on) { m_girdeg = on; };
    EDITCHANGE = [this](BCellEditEvent &e) { editChange(e); };
    CELLEDIT = [this](BCellEditEvent &e) { return cellEdit(e); };
    buildGrid();
    resize(800, 600);
    // Only matrix, ingredient and nutrient changes are acted on; problemChanged filters the rest.
    connect(&openProblem(), &OpenProblem::changed, this, &BAMAT_GIR_WIN::problemChanged);
}

BAMAT_GIR_WIN::~BAMAT_GIR_WIN()
{
    // Detaches the grid from the server before the members are destroyed.
    if (m_grid)
        m_grid->USE(nullptr);
}

void BAMAT_GIR_WIN::buildGrid()
{
    OpenProblem &p = openProblem();
    // m_guard enables the text reduction in editChange. It is set before the early return, so it
    // holds even when the server is unusable.
    m_guard = true;
    // There is one field per ingredient plus the name field. problemChanged compares FCOUNT
    // against this same count.
    m_server = std::make_shared<BARRAYSERVER>(matrixFields(int(p.AYMADLARI().size())),
                                              matrixRows(p.AAMAT(), p.ABMADLARI(), p.ABMBIRIMLERI()));
    m_decimals = rowDecimals(p.ABMADLARI(), referenceTables().ABMDESC);
    // With an unusable server the grid stays detached, and every command checks USED() and does
    // nothing.
    if (!m_server->USED())
        return;
    m_grid->setROWMODE(BrowserRowMode::ABSOLUTE);
    m_grid->setROWCOUNTMODE(BrowserRowCountMode::RECCOUNT);
    m_grid->USE(m_server);
    m_grid->setFREEZE(1);
    m_grid->setEDITABLE(true);
    m_grid->setAUTOEDIT(BrowserAutoEdit::EXCEL);
    // The odd-row tint is added only once, so rebuilding the grid does not stack duplicate
    // conditions.
    if (m_grid->colorConditions().isEmpty())
        m_grid->addCOLORCONDITION({BCOLORCONDITION::oddRecNo(), std::nullopt, QBrush(QColor(235, 240, 255))});
    m_grid->setGRID({1, QColor(192, 192, 192)});
    m_grid->setCAPTIONHEIGHT(32);
    BVIEWSTYLE caption;
    QFont font(u"Arial"_s, 8);
    font.setBold(true);
    caption.font = font;
    caption.alignment = Qt::AlignCenter;
    m_grid->setCAPTIONVIEW(caption);
    BVIEWSTYLE data;
    data.alignment = Qt::AlignRight | Qt::AlignVCenter;
    m_grid->setDATAVIEW(data);

    // The name column can be neither edited nor selected, so editableField returns 0 there and
    // cut, paste and delete do nothing.
    if (BDATACOLUMN *name = m_grid->GETCOLUMN(u"MATFNAMEUNIT"_s)) {
        name->setCAPTION(u"\r\nBesin Maddesi"_s);
        BVIEWSTYLE look;
        look.alignment = Qt::AlignCenter;
        name->setCAPTIONVIEW(look);
        name->setALIGNMENT(Qt::AlignLeft | Qt::AlignVCenter);
        name->setEDITABLE(false);
        name->setSELECTABLE(false);
        name->CALCULATEWIDTH();
    }
    const QStringList &ingredients = openProblem().AYMADLARI();
    for (int i = 0; i < ingredients.size(); ++i) {
        if (BDATACOLUMN *c = m_grid->GETCOLUMN(u"MATYMNAME"_s + QString::number(i + 1))) {
            c->setCAPTION(ingredientCaption(ingredients[i]));
            c->setEDITABLE(true);
            c->CALCULATEWIDTH();
        }
    }
    m_grid->KEYCOMMAND(Qt::Key_Delete, [this] { FDELETE(); });
    m_grid->RECALCULATE();
    // Column 2 is the first ingredient.
    m_grid->setCURRENTCOLUMN(2);
    m_grid->SETFOCUS();
}

void BAMAT_GIR_WIN::editChange(BCellEditEvent &event)
{
    if (!m_grid->USED() || !event.editor)
        return;
    // setText raises a nested edit change; clearing m_guard first makes that inner call skip the
    // reduction, so it does not recurse.
    if (m_guard) {
        m_guard = false;
        const QString reduced = CHGALPHA1(event.editor->text());
        if (reduced != event.editor->text()) {
            event.editor->setText(reduced);
            // After the reduced text is written back, the selection is cleared and the cursor is
            // put at the end so typing continues there.
            event.editor->setSelection(int(reduced.size()), 0);
            event.editor->setCursorPosition(int(reduced.size()));
        }
        m_guard = true;
    }
    if (event.VALUECHANGED())
        m_girdeg = true;
}

bool BAMAT_GIR_WIN::cellEdit(BCellEditEvent &event)
{
    // Only changed, non-empty text in an ingredient column (column above 1) is rounded. recNo is
    // 1-based, and a row without a decimals entry uses 4.
    if (event.mode == CellEditMode::Typed) {
        const QString text = event.TEXTVALUE.trimmed();
        if (event.VALUECHANGED() && !text.isEmpty() && event.column > 1) {
            const int d = m_decimals.value(event.recNo - 1, 4);
            event.TEXTVALUE = SDAYA3(text, unsigned(qMax(0, d)), 4);
        }
    } else if (event.mode == CellEditMode::Stored && m_server) {
        m_server->COMMIT();
        store();
    }
    return true;
}

void BAMAT_GIR_WIN::store()
{
    if (!m_server || !m_server->USED())
        return;
    // m_storing stays true while setRows runs, so the change signal it raises is ignored by
    // problemChanged. The rollback clears the flag even on an early exit.
    const QScopedValueRollback guard(m_storing, true);
    OpenProblem &p = openProblem();
    p.setRows(&ProblemLists::AAMAT, committedMatrix(m_server->textRows()));
}

void BAMAT_GIR_WIN::problemChanged(ProblemPart part)
{
    if (m_storing || m_closing || !m_server || !m_server->USED())
        return;
    if (part != ProblemPart::Matrix && part != ProblemPart::Ingredients && part != ProblemPart::Nutrients)
        return;
    const OpenProblem &p = openProblem();
    const QList<QStringList> rows = matrixRows(p.AAMAT(), p.ABMADLARI(), p.ABMBIRIMLERI());
    // When the grid already shows exactly the problem's rows, nothing is written. This also
    // absorbs any echo of this window's own store.
    if (rows == m_server->textRows())
        return;
    // LASTREC is the row count and FCOUNT is the ingredient count plus the name field. If either
    // differs, updating cell by cell would miss fields.
    if (rows.size() != m_server->LASTREC() || p.AYMADLARI().size() + 1 != m_server->FCOUNT()) {
        // Other rows or columns: the grid is built again over the matrix as it is now.
        m_grid->USE(nullptr);
        buildGrid();
        return;
    }
    // The record position is kept so that the GOTO calls below do not move the user's current row.
    const int at = m_server->RECNO();
    // Notifications are suspended so only changed cells are written, without a redraw each time;
    // one REFRESH follows at the end.
    m_server->SUSPENDNOTIFICATION();
    for (int r = 1; r <= rows.size(); ++r) {
        for (int f = 1; f <= rows.at(r - 1).size(); ++f) {
            if (m_server->textAt(r, f) != rows.at(r - 1).at(f - 1)) {
                m_server->GOTO(r);
                m_server->FIELDPUT(f, rows.at(r - 1).at(f - 1));
            }
        }
    }
    m_server->GOTO(at);
    m_server->COMMIT();
    m_server->RESETNOTIFICATION();
    m_grid->REFRESH();
}

// Returns the 1-based field number of the current cell, or 0 when it cannot be edited or the
// server is at end of file. Callers use 0 as false.
int BAMAT_GIR_WIN::editableField() const
{
    if (!m_grid || !m_grid->USED())
        return 0;
    // The grid column number is used as the field number, since column i shows field i.
    BDATACOLUMN *c = m_grid->GETCOLUMN(m_grid->CURRENTCOLUMN());
    if (!c || !c->EDITABLE() || m_server->eof())
        return 0;
    return c->FIELDNO();
}

// Callers check editableField first; it is read again here to pick the field to write.
void BAMAT_GIR_WIN::writeCurrent(const QString &value)
{
    const int field = editableField();
    m_server->FIELDPUT(field, value);
    m_girdeg = true;
    store();
    m_grid->REFRESH();
}

// The copy is kept on the open problem, so it lasts until commit() resets it.
void BAMAT_GIR_WIN::COPY()
{
    if (const int field = editableField())
        openProblem().UPANODEGER = m_server->FIELDGET(field).toString();
}

void BAMAT_GIR_WIN::CUT()
{
    // Cut copies the value first, then blanks the cell through the same path as delete.
    if (const int field = editableField()) {
        openProblem().UPANODEGER = m_server->FIELDGET(field).toString();
        writeCurrent(emptyNumberText());
    }
}

void BAMAT_GIR_WIN::FDELETE()
{
    if (editableField())
        writeCurrent(emptyNumberText());
}

void BAMAT_GIR_WIN::PASTE()
{
    const std::optional<QString> &clip = openProblem().UPANODEGER;
    // Paste does nothing without an editable cell or a previous cut or copy.
    if (!editableField() || !clip)
        return;
    // Only a number text fits a matrix cell; anything else pastes nothing.
    if (const std::optional<QString> cell = pastedCell(*clip, m_decimals.value(m_server->RECNO() - 1, 4)))
        writeCurrent(*cell);
}

void BAMAT_GIR_WIN::GOTOP()
{
    if (m_grid && m_grid->USED())
        m_server->GOTOP();
}

void BAMAT_GIR_WIN::GOPREVIOUS()
{
    if (m_grid && m_grid->USED())
        m_server->SKIP(-1);
}

void BAMAT_GIR_WIN::GONEXT()
{
    // Unlike the other moves, this one checks the record bound itself and stops at the last
    // record.
    if (m_grid && m_grid->USED() && m_server->RECNO() < m_server->LASTREC())
        m_server->SKIP(1);
}

void BAMAT_GIR_WIN::GOBOTTOM()
{
    if (m_grid && m_grid->USED())
        m_server->GOBOTTOM();
}

void BAMAT_GIR_WIN::BMBAGLA()
{
    if (!m_grid || !m_grid->USED())
        return;
    OpenProblem &p = openProblem();
    const int column = m_grid->CURRENTCOLUMN();
    // Column 1 is the name column. Column c is ingredient c-2 in AYMADLARI.
    if (column < 2)
        return;
    // The grid's current row becomes the macro nutrient's row as its value is read.
    auto present = [&](const QString &macro) {
        m_server->GOTO(int(p.ABMADLARI().indexOf(macro)) + 1);
        return m_server->FIELDGET(column).toString();
    };
    const std::optional<MacroLinkChoice> choice = askMacroLink(
        matrixDialogs(), this, macroCandidates(p.ABMADLARI()), p.AYMADLARI().value(column - 2).trimmed(), present);
    if (!choice)
        return;
    QStringList cells;
    // The whole ingredient column is read, indexed by nutrient row, to match the order of
    // ABMADLARI.
    for (int rec = 1; rec <= m_server->LASTREC(); ++rec)
        cells.append(m_server->textAt(rec, column));
    const std::optional<LinkResult> result =
        linkColumn(cells, p.ABMADLARI(), choice->macro, choice->newText, choice->linked);
    // When any scaled value does not fit, a warning is shown and no cell changes.
    if (!result) {
        showMessage(this, u"Uyarı..."_s,
                    u"Bağlı besin maddelerinin yeni değerleri hücreye sığmıyor; hiçbir değer değiştirilmedi."_s,
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // All writes happen while updates and notifications are suspended, then go to the problem once
    // through store().
    m_grid->SUSPENDUPDATE();
    m_server->SUSPENDNOTIFICATION();
    for (const auto &[row, text] : result->writes) {
        // Write rows are 0-based and records are 1-based.
        m_server->GOTO(row + 1);
        m_server->FIELDPUT(column, text);
    }
    m_server->COMMIT();
    m_server->RESETNOTIFICATION();
    m_grid->RESTOREUPDATE();
    m_grid->REFRESH();
    m_girdeg = true;
    store();
}

void BAMAT_GIR_WIN::TRICKSERVER()
{
    if (!m_server || !m_server->USED())
        return;
    // A skip of zero keeps the record position. The file-change notice then goes to the server's
    // listeners before store() reads the rows.
    m_server->SKIP(0);
    m_server->NOTIFY(ServerNotify::FileChange);
}

void BAMAT_GIR_WIN::commit()
{
    // Writes back only when an edit has set m_girdeg, but always forgets the copied value.
    if (m_girdeg && m_server) {
        TRICKSERVER();
        store();
        m_girdeg = false;
    }
    openProblem().UPANODEGER.reset();
}

void BAMAT_GIR_WIN::SONKONT()
{
    // SONKONT commits and closes the server; SONKONT2 only commits.
    commit();
    if (m_server && m_server->USED())
        m_server->CLOSE();
}

void BAMAT_GIR_WIN::SONKONT2()
{
    commit();
}

void BAMAT_GIR_WIN::CLOSE()
{
    // Closing the frame or the widget comes back through closeEvent. m_closing stops that second
    // call, and it also keeps problemChanged quiet from here on.
    if (m_closing)
        return;
    m_closing = true;
    SONKONT();
    if (ShellHost *h = shellHost())
        h->REMOVEDATAWINDOW(this);
    // Inside an MDI area the sub-window frame is closed, which takes this widget with it.
    if (QWidget *frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        close();
}

void BAMAT_GIR_WIN::closeEvent(QCloseEvent *event)
{
    // A close started from outside first runs CLOSE, so the edits are committed. The event is
    // always accepted.
    if (!m_closing)
        CLOSE();
    event->accept();
}

void BAMAT_GIR_WIN::resizeEvent(QResizeEvent *event)
{
    // The grid leaves 4 pixels at the right and 30 at the bottom, never going below zero size.
    if (m_grid)
        m_grid->setGeometry(0, 0, qMax(0, width() - 4), qMax(0, height() - 30));
    QWidget::resizeEvent(event);
}

void BAMAT_GIR_WIN::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_context && m_context->popup())
        m_context->popup()->popup(event->globalPos());
}

void installActiveMatrixCommands()
{
    // Opens the editor only when there is a shell host and a problem is open; otherwise the
    // command does nothing.
    shellCommands().add(u"AMAT_GIRIS"_s, [] {
        ShellHost *h = shellHost();
        if (!h || !openProblem().isOpen())
            return;
        h->openDataWindow(u"BAMAT_GIR_WIN"_s, [] { return new BAMAT_GIR_WIN(); });
    });
}

} // namespace vexo
