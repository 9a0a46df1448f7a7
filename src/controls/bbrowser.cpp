/*
 * Shows the records of a shared array server in a table view and keeps the view's current cell and
 * the server's record cursor moving together. USE attaches a server and opens one column per
 * field. NOTIFY takes the server's changes and either rebuilds the model, repaints one row or
 * moves the cursor to the server's record. The following_ flag marks moves the grid makes itself,
 * so that neither currentChanged nor a server notification echoes them back. storing_ guards the
 * store of a cell edit: resyncs wait and no new edit field opens while it is set. columns_ owns
 * every column object; open_ lists the shown ones in display order; an optional frozen strip
 * shares the model and selection and is laid over the leftmost columns.
 */
#include "controls/bbrowser.h"

#include "controls/bbrowser_parts.h"
#include "platform/widgets/boxes_after_event.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace vexo {

namespace {

// Maps a Qt mouse button to the id that BMouseEvent carries: left 1, right 2, middle 3, and 0 for
// any other button.
int buttonId(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    default: return 0;
    }
}

} // namespace

bool BCellEditEvent::VALUECHANGED() const
{
    // Blanks are trimmed on both sides, so "abc " against "abc" counts as unchanged.
    return TEXTVALUE.trimmed() != originalText.trimmed();
}

BBROWSER::BBROWSER(QWidget *parent, BrowserOwner *owner) : QTableView(parent), owner_(owner)
{
    // The model, delegate and caption bar are parented to the grid, so Qt deletes them with it.
    model_ = new BrowserModel(this);
    delegate_ = new BrowserDelegate(this);
    header_ = new BrowserHeader(this, this);
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(delegate_);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    // Tab and Shift+Tab move between the cells (in a dialog, between its controls: focusNextPrevChild);
    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid.
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of ROWHEIGHT(): the data font's line height plus 5 pixels.
    verticalHeader()->setDefaultSectionSize(ROWHEIGHT());
    verticalHeader()->setMinimumSectionSize(4);
    header_->setSectionsMovable(false);
    connect(header_, &QHeaderView::sectionClicked, this, &BBROWSER::captionClicked);
    // A width the user drags is written back to the column, so it survives the next fitColumns.
    // Widths that fitColumns sets are skipped through fitting_; otherwise the filled widths would
    // become the columns' own widths.
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!fitting_ && logical >= 0 && logical < COLUMNCOUNT() && open_[std::size_t(logical)]->WIDTH() != size) {
            open_[std::size_t(logical)]->setWIDTH(size);
        }
    });
    // Applies the edit triggers for the initial autoEdit_ mode.
    applyEditTriggers();
}

BBROWSER::~BBROWSER()
{
    // For every registered control, the destroyed connection is dropped and the filter removed.
    // After that, no control's signal or event can reach a grid that is being torn down.
    for (auto it = handlers_.cbegin(); it != handlers_.cend(); ++it) {
        disconnect(it->forget);
        it.key()->removeEventFilter(this);
    }
    handlers_.clear();
    if (server_)
        server_->unregisterClient(this);
    server_.reset();
    // The widget base closes and hides the children after this body; nothing may read a column then,
    // nor the grid itself: the caption bars (the grid's and the frozen strip's) are told it is gone.
    for (BrowserHeader *header : findChildren<BrowserHeader *>())
        header->gridGone();
    // open_ and the model are emptied before columns_ frees the column objects, so nothing still
    // points at a freed column while the model resets.
    open_.clear();
    model_->reset(0, 0);
    columns_.clear();
}

// ---- server ---------------------------------------------------------------------------------------

bool BBROWSER::USE(std::shared_ptr<BARRAYSERVER> server)
{
    // Drops any earlier server and all of its columns first, even when the new server is then
    // refused.
    detach();
    // A null server or one that is not in use leaves the grid empty and returns false.
    if (!server || !server->USED()) {
        resync();
        return false;
    }
    server_ = std::move(server);
    server_->registerClient(this);
    // Fields are numbered from 1. Each field gets a data column that columns_ owns and open_ shows
    // in field order, and its width is computed at once.
    for (int i = 1; i <= server_->FCOUNT(); ++i) {
        auto col = std::make_unique<BDATACOLUMN>(server_->FIELDNAME(i), i);
        BDATACOLUMN *raw = ADDCOLUMN(std::move(col));
        open_.push_back(raw);
        raw->CALCULATEWIDTH();
    }
    // currentColumn_ is 1-based, and 0 means there is no current column.
    currentColumn_ = open_.empty() ? 0 : 1;
    // nearestSelectable returns a 0-based index or -1, so +1 yields 0 when no column is
    // selectable. For example, if only the third column is selectable, it returns 2 and
    // currentColumn_ becomes 3.
    if (currentColumn_ && !selectableColumn(0))
        currentColumn_ = nearestSelectable(0, 1) + 1;
    resync();
    return true;
}

void BBROWSER::detach()
{
    // An open edit field closes unstored before the server goes.
    if (editor_)
        closeEditor(editor_, QAbstractItemDelegate::RevertModelCache);
    if (server_)
        server_->unregisterClient(this);
    server_.reset();
    open_.clear();
    // As in resync, following_ is raised around the reset, so index changes it causes are not
    // taken as moves to pass on to the server.
    following_ = true;
    model_->reset(0, 0); // nothing may read a dropped column in between
    following_ = false;
    columns_.clear();
    currentColumn_ = 0;
}

int BBROWSER::recNoOfRow(int row0) const
{
    // Model rows are 0-based and server positions 1-based. The result is 0 when there is no record
    // or no server.
    return server_ ? server_->recNoAt(row0 + 1) : 0;
}

void BBROWSER::resync()
{
    if (storing_) {
        // Rows changed while an edit is being stored (an owner's Typed step appended or packed):
        // re-read once the view has finished with the edit field.
        QMetaObject::invokeMethod(this, [this] { if (!storing_) resync(); }, Qt::QueuedConnection);
        return;
    }
    if (editor_) {
        // The rows are read anew and the edited row may be gone: the edit field closes unstored
        // (owners store pending edits first with SKIP(0)).
        QLineEdit *le = editor_;
        editor_ = nullptr;
        QTableView::closeEditor(le, QAbstractItemDelegate::RevertModelCache);
    }
    const int rows = server_ ? server_->shownCount() : 0;
    // Records the shape the model is built from; syncIfStale and NOTIFY compare against this
    // stamp.
    shownStamp_ = server_ ? server_->shapeStamp() : 0;
    // following_ keeps the reset and the refit from moving the server. followServer then places
    // the cursor on the server's own record.
    following_ = true;
    model_->reset(rows, int(open_.size()));
    fitColumns();
    following_ = false;
    updateGeometries();
    followServer();
    repaintCells();
}

void BBROWSER::syncIfStale()
{
    // The count check also catches the shared deleted-records switch flipped behind the server.
    if (server_ && !storing_
        && (server_->shapeStamp() != shownStamp_ || server_->shownCount() != model_->rowCount()))
        resync();
}

void BBROWSER::followServer()
{
    if (!server_ || open_.empty())
        return;
    // positionOf returns a 1-based shown position, or 0 for a record that is not shown; at eof
    // there is no position, so the cursor stays where it is.
    const int pos = server_->eof() ? 0 : server_->positionOf(server_->RECNO());
    if (pos == 0)
        return;
    // The remembered column is clamped into 1..count and made 0-based: with 3 columns, a
    // currentColumn_ of 0 gives column 0. An unselectable column is replaced by the nearest
    // selectable one to the right, then to the left, and finally by column 0.
    int col = std::clamp(currentColumn_, 1, int(open_.size())) - 1;
    if (!selectableColumn(col)) {
        const int alt = nearestSelectable(col, 1);
        col = alt >= 0 ? alt : nearestSelectable(col, -1);
        if (col < 0)
            col = 0;
    }
    const QModelIndex target = model_->index(pos - 1, col);
    if (currentIndex() != target) {
        following_ = true;
        setCurrentIndex(target);
        following_ = false;
    }
}

bool BBROWSER::NOTIFY(int code, const QString &description)
{
    // Without a server the notification is not taken and false is returned.
    if (!server_)
        return false;
    switch (code) {
    case ServerNotify::Closing:
        detach();
        resync();
        break;
    case ServerNotify::IntentToMove:
        // A move the grid makes itself follows the view, which has stored the edit already (and
        // may just have opened the next cell's edit field).
        if (!following_)
            storePendingEdit();
        break;
    case ServerNotify::Field:
        // A change of shape means rows came or went, so the whole model is read again; otherwise
        // only the current record's row changed.
        if (server_->shapeStamp() != shownStamp_)
            resync();
        else
            model_->rowChanged(server_->positionOf(server_->RECNO()) - 1); // repaints that row only
        break;
    case ServerNotify::RecordChange:
    case ServerNotify::GoTop:
    case ServerNotify::GoBottom:
        if (server_->shapeStamp() != shownStamp_)
            resync();
        else
            followServer();
        break;
    default: // Deleted, Appended, FileChange and codes of owners
        resync();
        break;
    }
    Q_UNUSED(description);
    return true;
}

// ---- settings -------------------------------------------------------------------------------------

void BBROWSER::setEDITABLE(bool on)
{
    editable_ = on;
    repaintCells();
}

void BBROWSER::setAUTOEDIT(BrowserAutoEdit mode)
{
    autoEdit_ = mode;
    applyEditTriggers();
}

void BBROWSER::applyEditTriggers()
{
    // Double click and the platform edit key always open an edit field. EXCEL adds typing,
    // SENSITIVE also a click on the current cell, and PERMANENT also any move of the current cell.
    EditTriggers t = DoubleClicked | EditKeyPressed;
    switch (autoEdit_) {
    case BrowserAutoEdit::NONE:
        break;
    case BrowserAutoEdit::EXCEL:
        t |= AnyKeyPressed;
        break;
    case BrowserAutoEdit::SENSITIVE:
        t |= AnyKeyPressed | SelectedClicked;
        break;
    case BrowserAutoEdit::PERMANENT:
        t |= AnyKeyPressed | SelectedClicked | CurrentChanged;
        break;
    }
    setEditTriggers(t);
}

void BBROWSER::setENABLECOLUMNMOVE(bool on)
{
    columnMove_ = on;
    header_->setSectionsMovable(on);
}

void BBROWSER::setGRID(const BGRID &g)
{
    grid_ = g;
    repaintCells();
}

void BBROWSER::setCAPTIONVIEW(const BVIEWSTYLE &style)
{
    captionView_ = style;
    applyHeaderLook();
}

void BBROWSER::setDATAVIEW(const BVIEWSTYLE &style)
{
    dataView_ = style;
    // The data font becomes the widget's font, and the row height is recomputed for the grid and
    // the strip alike.
    if (style.font)
        setFont(*style.font);
    verticalHeader()->setDefaultSectionSize(ROWHEIGHT());
    if (frozenView_)
        frozenView_->verticalHeader()->setDefaultSectionSize(ROWHEIGHT());
    repaintCells();
}

void BBROWSER::setCAPTIONHEIGHT(int pixels)
{
    // Negative heights are clamped to 0.
    captionHeight_ = std::max(pixels, 0);
    applyHeaderLook();
}

void BBROWSER::applyHeaderLook()
{
    header_->setFont(captionFont(nullptr));
    if (frozenView_) {
        frozenView_->horizontalHeader()->setFont(captionFont(nullptr));
        // updateGeometries is a protected slot, so another view's can be reached only through the
        // meta-object call by name.
        QMetaObject::invokeMethod(frozenView_, "updateGeometries"); // its caption row follows
    }
    updateGeometries();
    updateFrozenGeometry();
    header_->viewport()->update();
}

int BBROWSER::ROWHEIGHT() const
{
    // Example: a data font 16 pixels high gives rows of 21 pixels.
    return QFontMetrics(dataFont()).height() + 5;
}

void BBROWSER::setCheckBoxView(bool on)
{
    checkBoxView_ = on;
    repaintCells();
}

QFont BBROWSER::dataFont() const
{
    return dataView_.font ? *dataView_.font : font();
}

QFont BBROWSER::captionFont(const BDATACOLUMN *column) const
{
    // A column's own caption font wins, then the grid's caption style, then the widget's font; a
    // null column yields the grid-level font.
    if (column && column->CAPTIONVIEW() && column->CAPTIONVIEW()->font)
        return *column->CAPTIONVIEW()->font;
    return captionView_.font ? *captionView_.font : font();
}

void BBROWSER::addCOLORCONDITION(const BCOLORCONDITION &c)
{
    conditions_.append(c);
    repaintCells();
}

void BBROWSER::repaintCells()
{
    viewport()->update();
    if (frozenView_)
        frozenView_->viewport()->update();
}

// ---- columns --------------------------------------------------------------------------------------

BDATACOLUMN *BBROWSER::GETCOLUMN(int number) const
{
    // Numbers are 1-based over the open columns, and out of range gives null.
    return number >= 1 && number <= COLUMNCOUNT() ? open_[std::size_t(number - 1)] : nullptr;
}

BDATACOLUMN *BBROWSER::GETCOLUMN(const QString &name) const
{
    // Searches every owned column, opened or not, case-insensitively, and returns the first match.
    for (const auto &c : columns_)
        if (c->NAME().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

BDATACOLUMN *BBROWSER::GETOPENCOLUMN(const QString &name) const
{
    // Like the lookup above, but only over the columns currently shown.
    for (BDATACOLUMN *c : open_)
        if (c->NAME().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

BDATACOLUMN *BBROWSER::ADDCOLUMN(std::unique_ptr<BDATACOLUMN> column)
{
    // Takes ownership without opening the column; a null column returns null.
    if (!column)
        return nullptr;
    column->attach__(this);
    columns_.push_back(std::move(column));
    return columns_.back().get();
}

bool BBROWSER::OPENCOLUMN(BDATACOLUMN *column, int position)
{
    // Refuses a null column, one whose grid() is not this grid, and one that is already open.
    if (!column || column->grid() != this || columnNumber(column) > 0)
        return false;
    // position is 1-based. With 3 columns, position 2 inserts at index 1, before the old second
    // column; 0 or 9 append at index 3.
    const int at = position >= 1 && position <= COLUMNCOUNT() ? position - 1 : COLUMNCOUNT();
    open_.insert(open_.begin() + at, column);
    // The current column shifts with the insert so the same column stays current. If there was
    // none, the opened column becomes current.
    if (currentColumn_ >= at + 1)
        ++currentColumn_;
    if (currentColumn_ == 0)
        currentColumn_ = 1;
    resync();
    return true;
}

int BBROWSER::columnNumber(const BDATACOLUMN *column) const
{
    auto it = std::find(open_.begin(), open_.end(), column);
    // Returns a 1-based number, or 0 when the column is not open.
    return it == open_.end() ? 0 : int(it - open_.begin()) + 1;
}

void BBROWSER::columnChanged__(BDATACOLUMN *column)
{
    const int n = columnNumber(column);
    // Changes to a column that is not shown need no relayout.
    if (n == 0)
        return;
    fitColumns();
    header_->viewport()->update();
    if (frozenView_)
        frozenView_->horizontalHeader()->viewport()->update();
    repaintCells();
}

bool BBROWSER::selectableColumn(int column0) const
{
    return column0 >= 0 && column0 < COLUMNCOUNT() && open_[std::size_t(column0)]->SELECTABLE();
}

int BBROWSER::nearestSelectable(int column0, int step) const
{
    // Walks from column0 itself in the direction of step and returns -1 when it runs off either
    // end.
    for (int c = column0; c >= 0 && c < COLUMNCOUNT(); c += step)
        if (selectableColumn(c))
            return c;
    return -1;
}

int BBROWSER::CURRENTCOLUMN() const
{
    const QModelIndex cur = currentIndex();
    // A valid view index wins; otherwise the remembered column is reported.
    return cur.isValid() ? cur.column() + 1 : currentColumn_;
}

bool BBROWSER::setCURRENTCOLUMN(int number)
{
    // Refuses a number out of range or a column that cannot be selected.
    if (!selectableColumn(number - 1))
        return false;
    currentColumn_ = number;
    const QModelIndex cur = currentIndex();
    // The row stays the same, so following_ keeps the server where it is. Without a current index,
    // followServer puts the cursor on the server's record in the new column.
    if (cur.isValid() && cur.column() != number - 1) {
        following_ = true;
        setCurrentIndex(model_->index(cur.row(), number - 1));
        following_ = false;
    } else if (!cur.isValid()) {
        followServer();
    }
    return true;
}

bool BBROWSER::cellEditable(int column0) const
{
    // A cell is editable only when the grid is editable, a server is attached, and the column is
    // both editable and selectable.
    return editable_ && server_ && column0 >= 0 && column0 < COLUMNCOUNT()
           && open_[std::size_t(column0)]->EDITABLE() && open_[std::size_t(column0)]->SELECTABLE();
}

QString BBROWSER::cellText(int position, int column0) const
{
    if (column0 < 0 || column0 >= COLUMNCOUNT())
        return {};
    // position is the server's 1-based position and column0 is 0-based.
    return open_[std::size_t(column0)]->textFor(server_ ? server_->recNoAt(position) : 0);
}

// ---- looks ----------------------------------------------------------------------------------------

void BBROWSER::rowLook(int recNo, CellLook &look) const
{
    // Row conditions are the same for every cell of a row: while painting they are tested once per
    // row and paint; outside a paint every call tests them afresh.
    if (painting_ == 0 || rowCacheSerial_ != paintSerial_ || rowCacheRec_ != recNo) {
        // paintSerial_ grows with each paint, so a new paint or another record tests the
        // conditions again. Each matching condition overwrites the colours set before it, so the
        // last match wins; a condition without a test is skipped.
        rowCacheSerial_ = paintSerial_;
        rowCacheRec_ = recNo;
        rowCacheFg_.reset();
        rowCacheBg_.reset();
        for (const BCOLORCONDITION &c : conditions_) {
            if (!c.test || !c.test(*server_, recNo))
                continue;
            if (c.foreground)
                rowCacheFg_ = c.foreground;
            if (c.background)
                rowCacheBg_ = c.background;
        }
    }
    if (rowCacheFg_)
        look.foreground = *rowCacheFg_;
    if (rowCacheBg_)
        look.background = *rowCacheBg_;
}

BBROWSER::CellLook BBROWSER::cellLook(int row0, int column0) const
{
    CellLook look;
    // Precedence from lowest to highest: data style or palette, then the column's colours, then
    // the grid's row conditions, then the column's own conditions.
    look.foreground = dataView_.foreground ? *dataView_.foreground : palette().color(QPalette::Text);
    look.background = dataView_.background ? *dataView_.background : palette().brush(QPalette::Base);
    look.alignment = Qt::AlignLeft;
    if (!server_ || column0 < 0 || column0 >= COLUMNCOUNT())
        return look;
    const BDATACOLUMN *col = open_[std::size_t(column0)];
    const int recNo = server_->recNoAt(row0 + 1);
    if (recNo == 0)
        return look; // a row the server no longer has: blank
    if (col->hasAlignment())
        look.alignment = col->ALIGNMENT() & Qt::AlignHorizontal_Mask;
    else if (dataView_.alignment)
        look.alignment = *dataView_.alignment & Qt::AlignHorizontal_Mask;
    else if (const ServerField *f = server_->field(col->FIELDNO()); f && f->type == u'N')
        look.alignment = Qt::AlignRight;
    if (col->FOREGROUND())
        look.foreground = *col->FOREGROUND();
    if (col->BACKGROUND())
        look.background = *col->BACKGROUND();
    if (!conditions_.isEmpty())
        rowLook(recNo, look);
    for (const BCOLORCONDITION &c : col->colorConditions()) {
        if (!c.test || !c.test(*server_, recNo))
            continue;
        if (c.foreground)
            look.foreground = *c.foreground;
        if (c.background)
            look.background = *c.background;
    }
    // A BCHECKCOLUMN keeps its own tick per record; any other check-box column reads its field's
    // value as a bool.
    if (col->showsCheckBox()) {
        look.checkBox = true;
        if (const auto *tick = dynamic_cast<const BCHECKCOLUMN *>(col))
            look.checked = tick->isChecked(recNo);
        else
            look.checked = server_->valueAt(recNo, col->FIELDNO()).toBool();
    } else {
        look.text = col->textFor(recNo);
    }
    return look;
}

// ---- editing --------------------------------------------------------------------------------------

BCellEditEvent BBROWSER::editEvent(CellEditMode mode, BDATACOLUMN *column, int recNo, const QString &original)
{
    BCellEditEvent ev;
    ev.grid = this;
    ev.mode = mode;
    ev.column = columnNumber(column);
    ev.columnObject = column;
    ev.recNo = recNo;
    ev.originalText = original;
    // TEXTVALUE starts as the original text; an owner answers by rewriting it.
    ev.TEXTVALUE = original;
    return ev;
}

bool BBROWSER::ownerAllows(BCellEditEvent &ev)
{
    // With no owner, or no CELLEDIT handler, every edit is allowed.
    if (!owner_ || !owner_->CELLEDIT)
        return true;
    // The owner's edit events run in the middle of the view's handling of a key, a click or a focus
    // change (an edit that begins, the editor's commit): a box they ask for opens once that is over.
    const BoxesAfterEvent held;
    return owner_->CELLEDIT(ev);
}

bool BBROWSER::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // No new edit field opens while an edit is being stored, for example when the owner's event
    // moves the cursor in PERMANENT mode.
    if (storing_)
        return false;
    return QTableView::edit(index, trigger, event);
}

QLineEdit *BBROWSER::createCellEditor(QWidget *parent, const QModelIndex &index)
{
    // Returning null refuses the edit: the grid is read-only, the column is not editable, the
    // server is at eof, or the row has no record.
    if (!server_ || !cellEditable(index.column()) || server_->eof())
        return nullptr;
    BDATACOLUMN *col = open_[std::size_t(index.column())];
    const int recNo = recNoOfRow(index.row());
    if (recNo == 0)
        return nullptr;
    if (server_->RECNO() != recNo) {
        // An edit field that opens as the cursor arrives (the permanent mode) opens before the
        // grid moves the server; the owner judges the row it will edit, so move there first.
        following_ = true;
        server_->GOTO(recNo);
        following_ = false;
    }
    // The Begin event carries the cell's text trimmed, and the owner may refuse it.
    BCellEditEvent ev = editEvent(CellEditMode::Begin, col, recNo, col->textFor(recNo).trimmed());
    if (!ownerAllows(ev))
        return nullptr;
    auto *le = new QLineEdit(parent);
    le->setFrame(false);
    le->setFont(dataFont());
    le->setAlignment(col->hasAlignment() ? col->ALIGNMENT()
                     : dataView_.alignment ? *dataView_.alignment : Qt::AlignLeft);
    // Character ('C') fields limit the typed length to the field's width.
    if (const ServerField *f = server_->field(col->FIELDNO()); f && f->type == u'C')
        le->setMaxLength(f->width);
    le->setText(ev.originalText);
    editor_ = le;
    editIndex_ = index;
    editOriginal_ = ev.originalText;
    // Each change of text sends a Typed event. The editor_ check drops changes from a field that
    // is no longer the current edit field.
    connect(le, &QLineEdit::textChanged, this, [this, le, col, recNo](const QString &text) {
        if (!owner_ || !owner_->EDITCHANGE || editor_ != le)
            return;
        BCellEditEvent change = editEvent(CellEditMode::Typed, col, recNo, editOriginal_);
        change.TEXTVALUE = text;
        change.editor = le;
        owner_->EDITCHANGE(change);
    });
    return le;
}

void BBROWSER::finishCellEdit(QLineEdit *editor, const QModelIndex &index)
{
    // Ignores nested calls, calls without a server, and edit fields other than the current one.
    if (storing_ || !server_ || editor != editor_)
        return;
    const int recNo = recNoOfRow(index.row());
    BDATACOLUMN *col = GETCOLUMN(index.column() + 1);
    if (recNo == 0 || !col)
        return;
    // storing_ covers both the owner's event and the store: resyncs are queued, edit() refuses,
    // and nested finishes return at once.
    storing_ = true;
    BCellEditEvent ev = editEvent(CellEditMode::Typed, col, recNo, editOriginal_);
    ev.TEXTVALUE = editor->text();
    ev.editor = editor;
    const QString given = ev.TEXTVALUE;
    ownerAllows(ev); // the end of an edit is not refused: the owner rewrites the text instead
    // The owner answers through TEXTVALUE or by rewriting the edit field itself.
    const QString finalText = ev.TEXTVALUE != given ? ev.TEXTVALUE : editor->text();
    const ServerField *f = server_->field(col->FIELDNO());
    // A text that reads as the cell did (blanks aside) stores nothing: no field notification, so no
    // owner flag moves.
    const bool same = finalText.trimmed() == col->textFor(recNo).trimmed();
    if (f && server_->USED() && !same) {
        const QVariant newValue = BARRAYSERVER::convert(*f, finalText);
        // A text that converts to the value already stored also writes nothing.
        if (newValue != server_->valueAt(recNo, col->FIELDNO())) {
            if (server_->RECNO() != recNo)
                server_->GOTO(recNo);
            // The Stored event is sent only if the server really stands on the record and the
            // field was written. Its answer is ignored.
            if (server_->RECNO() == recNo && server_->FIELDPUT(col->FIELDNO(), newValue)) {
                BCellEditEvent stored = ev;
                stored.mode = CellEditMode::Stored;
                stored.TEXTVALUE = finalText;
                ownerAllows(stored);
            }
        }
    }
    storing_ = false;
}

void BBROWSER::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The item delegate ends an edit with Enter by this hint (Tab, a click elsewhere and a stored
    // pending edit give others).
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // The edited cell is taken before the bookkeeping is cleared, because the move down below
    // needs it.
    const QModelIndex edited = editor == editor_ ? editIndex_ : QModelIndex();
    if (editor == editor_) {
        editor_ = nullptr;
        editIndex_ = {};
    }
    QTableView::closeEditor(editor, hint);
    // Enter moves to the same column one row down, except on the last row.
    if (enterMovesDown_ && enter && edited.isValid() && edited.row() + 1 < model_->rowCount())
        setCurrentIndex(model_->index(edited.row() + 1, edited.column()));
}

void BBROWSER::storePendingEdit()
{
    if (!editor_ || storing_)
        return;
    QLineEdit *le = editor_;
    // commitData hands the text to the delegate for storing. The close without a hint then keeps
    // Enter's move down from following.
    commitData(le);
    closeEditor(le, QAbstractItemDelegate::NoHint);
}

void BBROWSER::toggleCheck(const QModelIndex &index)
{
    if (!server_ || !index.isValid() || !cellEditable(index.column()))
        return;
    BDATACOLUMN *col = open_[std::size_t(index.column())];
    if (!col->showsCheckBox())
        return;
    const int recNo = recNoOfRow(index.row());
    if (recNo == 0)
        return;
    // A BCHECKCOLUMN toggles its own tick, with no owner event and no field write.
    if (auto *tick = dynamic_cast<BCHECKCOLUMN *>(col)) {
        tick->toggle(recNo);
        return;
    }
    const bool was = server_->valueAt(recNo, col->FIELDNO()).toBool();
    // A logical field appears in the owner's events as the text "T" or "F".
    BCellEditEvent ev = editEvent(CellEditMode::Begin, col, recNo, was ? QStringLiteral("T") : QStringLiteral("F"));
    if (!ownerAllows(ev))
        return;
    if (server_->RECNO() != recNo)
        server_->GOTO(recNo);
    if (server_->RECNO() == recNo && server_->FIELDPUT(col->FIELDNO(), !was)) {
        ev.mode = CellEditMode::Stored;
        ev.TEXTVALUE = was ? QStringLiteral("F") : QStringLiteral("T");
        ownerAllows(ev);
    }
}

// ---- moving ---------------------------------------------------------------------------------------

void BBROWSER::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    if (!selectableColumn(current.column())) {
        // The cursor never rests on a column that cannot be selected: keep the row, take the
        // nearest selectable column in the direction of the move.
        const int step = previous.isValid() && previous.column() > current.column() ? -1 : 1;
        int c = nearestSelectable(current.column(), step);
        if (c < 0)
            c = nearestSelectable(current.column(), -step);
        if (c >= 0) {
            // setCurrentIndex re-enters currentChanged with a selectable column, and that call
            // does the rest.
            setCurrentIndex(model_->index(current.row(), c));
            return;
        }
    }
    currentColumn_ = current.column() + 1;
    // Moves the grid made itself, or any move without a server, do not move the server's record.
    if (following_ || !server_)
        return;
    const int recNo = recNoOfRow(current.row());
    if (recNo != 0 && recNo != server_->RECNO()) {
        following_ = true;
        server_->GOTO(recNo);
        following_ = false;
    }
}

QModelIndex BBROWSER::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    QModelIndex idx = QTableView::moveCursor(action, modifiers);
    if (action == MoveHome && modifiers == Qt::NoModifier)
        horizontalScrollBar()->setValue(0); // the row's start is in view again, frozen or not
    if (!idx.isValid() || selectableColumn(idx.column()))
        return idx;
    // Left, Shift+Tab (MovePrevious) and Home search backwards; any other move searches forwards.
    const bool back = action == MoveLeft || action == MovePrevious || action == MoveHome;
    int c = nearestSelectable(idx.column(), back ? -1 : 1);
    // With no selectable column in that direction, the cursor stays where it was.
    if (c < 0)
        return cur.isValid() ? cur : idx;
    return model_->index(idx.row(), c);
}

void BBROWSER::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    // The scroll position is saved so it can be restored when the target is a frozen column.
    const int h = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < frozen_) {
        horizontalScrollBar()->setValue(h); // frozen columns are always in view
        return;
    }
    // A column that slid under the frozen ones is brought out to their right.
    const int left = columnViewportPosition(index.column());
    if (frozen_ > 0 && left < frozenWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth() - left));
}

int BBROWSER::pageRows() const
{
    // Example: a viewport 210 pixels high with rows of 21 pixels gives 10 rows. The result is at
    // least 1.
    return std::max(1, viewport()->height() / std::max(1, ROWHEIGHT()));
}

// ---- frozen columns -------------------------------------------------------------------------------

void BBROWSER::setFREEZE(int columns)
{
    frozen_ = std::max(columns, 0);
    if (frozen_ > 0 && !frozenView_) {
        // The strip is created once; with a freeze of 0 it is only hidden.
        frozenView_ = new FrozenView(this);
        frozenView_->setModel(model_);
        // A delegate of its own: a shared one would send its edit signals to both views.
        frozenView_->setItemDelegate(new BrowserDelegate(this));
        // A shared selection model keeps one current cell across the grid and the strip.
        frozenView_->setSelectionModel(selectionModel());
        frozenView_->horizontalHeader()->setFont(captionFont(nullptr));
        frozenView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozenView_->verticalHeader()->setDefaultSectionSize(ROWHEIGHT());
        // The grid's viewport goes under the strip, so the strip paints over the leftmost columns.
        viewport()->stackUnder(frozenView_);
        // The two scroll bars follow each other. setValue with an unchanged value emits nothing,
        // so the link does not loop.
        connect(frozenView_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozenView_->verticalScrollBar(),
                &QAbstractSlider::setValue);
        // An appended row reaches the grid's range before the strip's: the strip's value, clamped
        // to its old range meanwhile, is set again once its range has grown.
        connect(frozenView_->verticalScrollBar(), &QAbstractSlider::rangeChanged, this, [this] {
            if (frozenView_)
                frozenView_->verticalScrollBar()->setValue(verticalScrollBar()->value());
        });
    }
    if (frozenView_)
        frozenView_->setVisible(frozen_ > 0);
    updateFrozenColumns();
}

void BBROWSER::updateFrozenColumns()
{
    if (!frozenView_ || frozen_ == 0)
        return;
    for (int c = 0; c < COLUMNCOUNT(); ++c) {
        // The strip hides every column past the frozen ones and copies the grid's widths for the
        // rest.
        frozenView_->setColumnHidden(c, c >= frozen_);
        if (c < frozen_)
            frozenView_->setColumnWidth(c, columnWidth(c));
    }
    frozenView_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    updateFrozenGeometry();
}

int BBROWSER::frozenWidth() const
{
    int w = 0;
    for (int c = 0; c < std::min(frozen_, COLUMNCOUNT()); ++c)
        w += columnWidth(c);
    return w;
}

int BBROWSER::widthForAllColumns() const
{
    // Adds up both frame sides, the vertical scroll bar, the row header when shown, and each open
    // column's own width.
    int w = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (verticalHeader()->isVisible())
        w += verticalHeader()->width();
    for (const BDATACOLUMN *column : open_)
        w += column->WIDTH();
    return w;
}

void BBROWSER::fitColumns()
{
    // Columns narrower together than the data area widen to fill it, each by its share of its own
    // width; the last takes what rounding leaves. Wider ones keep their own widths and scroll.
    int own = 0;
    for (const BDATACOLUMN *column : open_)
        own += column->WIDTH();
    // Example: own widths 100, 50 and 50 (sum 200) in a viewport of 300 leave extra 100. The
    // columns get 50, 25 and 25, becoming 150, 75 and 75.
    const int extra = own > 0 ? std::max(0, viewport()->width() - own) : 0;
    bool changed = false;
    int given = 0;
    fitting_ = true;
    for (std::size_t i = 0; i < open_.size(); ++i) {
        const int width = open_[i]->WIDTH();
        // The product is taken in 64 bits, so it cannot overflow. A sum of 0 gives no extra, so
        // there is no division by zero.
        const int add = i + 1 == open_.size() ? extra - given : int(qint64(extra) * width / own);
        given += add;
        if (columnWidth(int(i)) != width + add) {
            setColumnWidth(int(i), width + add);
            changed = true;
        }
    }
    fitting_ = false;
    // The strip copies the widths whenever they change or columns are frozen.
    if (changed || frozen_ > 0)
        updateFrozenColumns();
}

void BBROWSER::updateFrozenGeometry()
{
    if (!frozenView_ || frozen_ == 0)
        return;
    // The same caption height and data height as the grid, so both scroll over the same range and
    // the frozen rows stay level with the others down to the last row.
    frozenView_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The strip sits inside the frame at the top left, as wide as the frozen columns and as high
    // as the caption row plus the data area.
    frozenView_->setGeometry(frameWidth(), frameWidth(), frozenWidth(),
                             viewport()->height() + horizontalHeader()->height());
}

void BBROWSER::RECALCULATE()
{
    fitColumns();
    updateGeometries();
    updateFrozenGeometry();
    repaintCells();
}

void BBROWSER::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
    updateFrozenGeometry();
}

// ---- refresh, suspension, rows --------------------------------------------------------------------

void BBROWSER::REFRESH()
{
    resync();
}

void BBROWSER::SUSPENDUPDATE()
{
    // Calls nest: only the outermost SUSPENDUPDATE stops painting, and only the matching outermost
    // RESTOREUPDATE resumes it. A RESTOREUPDATE without a SUSPENDUPDATE does nothing.
    if (updateSuspend_++ == 0)
        setUpdatesEnabled(false);
}

void BBROWSER::RESTOREUPDATE()
{
    if (updateSuspend_ == 0)
        return;
    if (--updateSuspend_ == 0) {
        syncIfStale();
        setUpdatesEnabled(true);
        repaintCells();
    }
}

bool BBROWSER::DELETE()
{
    if (!server_ || server_->eof())
        return false;
    // A pending edit is stored into its record before that record is deleted; the server's answer
    // is returned.
    storePendingEdit();
    return server_->DELETE();
}

bool BBROWSER::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QTableView::viewportEvent(event);
    // Paints are bracketed so rowLook can cache per row within one paint, and so stale rows are
    // read anew before painting.
    paintBegins();
    const bool done = QTableView::viewportEvent(event);
    paintEnds();
    return done;
}

void BBROWSER::paintBegins()
{
    syncIfStale();
    ++paintSerial_;
    ++painting_;
}

void BBROWSER::paintEnds()
{
    // The counter never drops below zero.
    if (painting_ > 0)
        --painting_;
}

// ---- where things are -----------------------------------------------------------------------------

BCELL BBROWSER::GETCELLTOPOINT(QPoint pos) const
{
    BCELL cell;
    // pos is in viewport coordinates. A point outside the viewport, with no server, or over a row
    // without a record gives an empty BCELL.
    if (!server_ || pos.x() < 0 || pos.y() < 0 || pos.x() >= viewport()->width() || pos.y() >= viewport()->height())
        return cell;
    int column = -1;
    // columnAt would give the scrolled column under the strip, so frozen widths are walked
    // instead. Example: frozen widths 80 and 60 with x 100 give the second column.
    if (frozen_ > 0 && pos.x() < frozenWidth()) {
        int x = 0;
        for (int c = 0; c < std::min(frozen_, COLUMNCOUNT()); ++c) {
            x += columnWidth(c);
            if (pos.x() < x) {
                column = c;
                break;
            }
        }
    } else {
        column = columnAt(pos.x());
    }
    const int row = rowAt(pos.y());
    if (column < 0 || row < 0 || row >= model_->rowCount() || recNoOfRow(row) == 0)
        return cell;
    cell.COLUMN = column + 1;
    cell.ROW = row + 1;
    return cell;
}

int BBROWSER::GETROWNO() const
{
    if (!server_ || server_->eof())
        return 0;
    // Returns the 1-based shown position of the server's record, or 0 at eof or without a server.
    return server_->positionOf(server_->RECNO());
}

bool BBROWSER::ISACTIVE() const
{
    const QWidget *f = QApplication::focusWidget();
    // True when the focus is on the grid or on any widget inside it, including an edit field.
    return f && (f == this || isAncestorOf(f));
}

int BBROWSER::LASTRECNO() const
{
    // This is the number of shown rows, not a record number.
    return server_ ? server_->shownCount() : 0;
}

// ---- mouse and keys -------------------------------------------------------------------------------

void BBROWSER::mousePressEvent(QMouseEvent *event)
{
    // The view's default press handling is passed in as the platform step, which MOUSEBUTTONDOWN
    // runs.
    framePress(event, [this, event] { QTableView::mousePressEvent(event); }, event->position().toPoint());
}

void BBROWSER::framePress(QMouseEvent *event, std::function<void()> platform, QPoint viewportPos)
{
    BMouseEvent me;
    me.BUTTONID = event ? buttonId(event->button()) : 0;
    me.pos = viewportPos;
    me.platform = std::move(platform);
    MOUSEBUTTONDOWN(me);
}

void BBROWSER::MOUSEBUTTONDOWN(BMouseEvent &event)
{
    // An event built without a platform step moves the cursor directly to the cell under pos. In
    // both cases, a left click can then toggle a check box.
    if (event.platform) {
        event.platform();
    } else {
        const BCELL cell = GETCELLTOPOINT(event.pos);
        if (cell.ROW > 0 && cell.COLUMN > 0)
            setCurrentIndex(model_->index(cell.ROW - 1, cell.COLUMN - 1));
    }
    if (event.ISLEFTBUTTON() && clickTogglesCheckBoxes()) {
        const BCELL cell = GETCELLTOPOINT(event.pos);
        if (cell.ROW > 0 && cell.COLUMN > 0 && open_[std::size_t(cell.COLUMN - 1)]->showsCheckBox())
            toggleCheck(model_->index(cell.ROW - 1, cell.COLUMN - 1));
    }
}

void BBROWSER::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    cellDoubleClicked(event->position().toPoint());
}

void BBROWSER::cellDoubleClicked(QPoint viewportPos)
{
    if (owner_ && owner_->CELLDOUBLECLICK)
        owner_->CELLDOUBLECLICK(*this, GETCELLTOPOINT(viewportPos));
}

void BBROWSER::captionClicked(int column0)
{
    // Column numbers are 1-based; the owner is told only while caption clicks are enabled.
    if (captionClick_ && owner_ && owner_->CAPTIONCLICK)
        owner_->CAPTIONCLICK(*this, column0 + 1);
}

void BBROWSER::KEYCOMMAND(int key, std::function<void()> action, Qt::KeyboardModifiers modifiers)
{
    // There is one action per key and modifier pair, so binding again replaces the old action.
    removeKEYCOMMAND(key, modifiers);
    keys_.push_back({key, modifiers, std::move(action)});
}

void BBROWSER::removeKEYCOMMAND(int key, Qt::KeyboardModifiers modifiers)
{
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(),
                               [&](const KeyBinding &b) { return b.key == key && b.modifiers == modifiers; }),
                keys_.end());
}

bool BBROWSER::focusNextPrevChild(bool next)
{
    // A grid in a dialog is one of the dialog's controls, a list among its fields and buttons: Tab
    // goes on to the next control. A window's grid is its working surface: Tab goes to the next cell.
    if (qobject_cast<QDialog *>(window()))
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void BBROWSER::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is masked out, so keypad keys match bindings made without it.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    for (const KeyBinding &b : keys_) {
        if (b.key == event->key() && b.modifiers == mods) {
            const auto action = b.action; // the action may rebind keys
            event->accept();
            if (action)
                action();
            return;
        }
    }
    // Ctrl+Tab moves focus forward and Ctrl+Shift+Tab backward along the widget chain, past the
    // cell navigation.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        event->accept();
        return;
    }
    const QModelIndex cur = currentIndex();
    // Space on a check-box cell toggles it instead of starting an edit.
    if (event->key() == Qt::Key_Space && mods == Qt::NoModifier && cur.isValid()
        && open_[std::size_t(cur.column())]->showsCheckBox()) {
        toggleCheck(cur);
        event->accept();
    } else {
        QTableView::keyPressEvent(event);
    }
    // The owner's KEYDOWN sees every key not taken by a binding or Ctrl+Tab, after the grid has
    // handled it.
    if (owner_ && owner_->KEYDOWN)
        owner_->KEYDOWN(*this, *event);
}

// ---- event handlers of owners ---------------------------------------------------------------------

void BBROWSER::bRegisterByEventHandler(QObject *control, EventHandler handler)
{
    if (!control)
        return;
    // A control gets one filter and one destroyed connection. Registering it again only replaces
    // its handler.
    auto it = handlers_.find(control);
    if (it == handlers_.end()) {
        control->installEventFilter(this);
        // When the control is destroyed its entry is removed, so the map never keeps a dead
        // pointer.
        const auto forget = connect(control, &QObject::destroyed, this, [this, control] { handlers_.remove(control); });
        it = handlers_.insert(control, {{}, forget});
    }
    it->handler = std::move(handler);
}

void BBROWSER::bUnregisterByEventHandler(QObject *control)
{
    const auto it = handlers_.find(control);
    // A control that was never registered is ignored.
    if (it == handlers_.end())
        return;
    disconnect(it->forget);
    control->removeEventFilter(this);
    handlers_.erase(it);
}

bool BBROWSER::eventFilter(QObject *watched, QEvent *event)
{
    if (auto it = handlers_.constFind(watched); it != handlers_.constEnd() && it->handler) {
        const EventHandler handler = it->handler; // the handler may unregister itself
        // A handler that returns true consumes the event; otherwise the view's own filtering runs.
        if (handler(watched, event))
            return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace vexo
