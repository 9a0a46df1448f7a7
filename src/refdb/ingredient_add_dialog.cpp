/*
 * Shows the reference ingredients in a ticked list so the user can pick some and add them to a
 * room through IngredientAddition. The constructor reads the definitions' units and then the whole
 * reference once into m_reference and the group names; FILLGYEMMAD builds a fresh array server
 * from that copy for each group choice. Letters typed on the list open the search field, and
 * EVENTHANDLER routes Enter, arrows and paging from that field to SEARCH and the list. PBEKLE
 * turns the ticked codes into record numbers for the addition, and SONKONT asks before a close
 * drops ticks; both, and the destructor, end with SERVERCLOSE.
 */
#include "refdb/ingredient_add_dialog.h"

#include "controls/barray_server.h"
#include "controls/grid_subclasses.h"
#include "platform/dbf_cell_text.h"
#include "platform/cp1254_codec.h"
#include "platform/message_sink.h"
#include "problem/messages.h"
#include "problem/number_text.h"
#include "problem/reference_tables.h"
#include "problem/turkish_text.h"
#include "problem/dbserverr.h"
#include "refdb/read_failures.h"
#include "refdb/reference_additions.h"

#include "controls/icon_presets.h"
#include "platform/dialog_units.h"
#include "resources/resource_library.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vexo {

namespace {

const QString kGroupPrompt = QStringLiteral(" < Bir YM grubu seçiniz > ");
const QString kAllGroups = QStringLiteral("HEPSİ");
// These are the list's 1-based column numbers: 1 holds the tick, 2 the code, 3 the name and 4 the
// price. Row values are 0-based, hence YMNAME_ - 1 below.
enum ListField { CHCK = 1, KODU, YMNAME_, YMFIAT };

// The system's exclamation sound, through the message seam's tones.
void exclamationSound()
{
    playTones({{800, 2}});
}

// A key that types a character into a text, as the platform's character messages carry them:
// printable, without Ctrl or Alt, and not the Delete key.
bool typesCharacter(const QKeyEvent *key)
{
    // Delete is excluded by key code because the platform gives it the DEL character (127), which
    // the range test below also rejects.
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Delete
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    return text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

// Only spaces are dropped, and only at the end, so "ARPA  " becomes "ARPA" while leading blanks
// and tabs stay.
QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

// The list's order: the Turkish upper-case name by its code-page bytes, letters outside the code
// page after them, as turkishLess (the name-matching dialog's order) compares.
QString orderKey(const ServerRow &row)
{
    QString key;
    for (QChar ch : TRUPPERQV(row.value(YMNAME_ - 1).toString())) {
        const int byte = Cp1254Codec::fromUnicode(ch);
        // A character the code page lacks sorts as 0x100 plus its code, past every byte, so U+0400
        // gives 0x500. Codes from 0xD6FF up are capped at 0xD7FF so the key never holds a
        // surrogate half.
        key.append(QChar(byte >= 0 ? byte : qMin(0x100 + int(ch.unicode()), 0xD7FF)));
    }
    return key;
}

} // namespace

DTWSENSITIVESEARCH_::DTWSENSITIVESEARCH_(QWidget *owner)
    : TickListDialog(owner)
{
    setObjectName(QStringLiteral("_dtwSensitiveSearch"));
    setWindowTitle(QStringLiteral("Yem Maddesi Ekle"));
    setWindowIcon(ResourceLibrary::icon(QStringLiteral("HAVUCH")));
    setModal(true);
    const QFont dialogFont = font();
    auto dlu = [&](int x, int y, int w, int h) { return dluRect(dialogFont, x, y, w, h); };
    // Every geometry below is in dialog units of the dialog's own font, so the layout scales with
    // that font.
    setFixedSize(dlu(0, 0, 268, 230).size());

    CBGROUPS = new QComboBox(this);
    CBGROUPS->setObjectName(QStringLiteral("CBGROUPS"));
    CBGROUPS->setToolTip(QStringLiteral("Yem maddesi grubu seçimi"));
    CBGROUPS->setGeometry(dlu(4, 4, 120, 13));
    SEARCHFIELD = new QLineEdit(this);
    SEARCHFIELD->setObjectName(QStringLiteral("SEARCHFIELD"));
    SEARCHFIELD->setToolTip(QStringLiteral("Arama harfi girişi"));
    SEARCHFIELD->setGeometry(dlu(128, 4, 58, 13));
    SEARCHBUTTON = new QPushButton(this);
    SEARCHBUTTON->setObjectName(QStringLiteral("SEARCH"));
    SEARCHBUTTON->setToolTip(QStringLiteral("Ara"));
    SEARCHBUTTON->setIcon(ResourceLibrary::icon(QStringLiteral("RSEARCH")));
    // Neither this button nor the four below becomes the default button on focus, so Return typed
    // in the search field reaches EVENTHANDLER and does not press Ekle or İptal.
    SEARCHBUTTON->setAutoDefault(false);
    SEARCHBUTTON->setGeometry(dlu(188, 3, 16, 15));
    BROWSER = new SSEARCH_BBROWSER(this, &m_gridOwner);
    BROWSER->setObjectName(QStringLiteral("BROWSER"));
    BROWSER->setGeometry(dlu(4, 21, 200, 177));
    PBHSEC_ = new HSECPUSHBUTTON(this, QStringLiteral("H. Seç "));
    PBHSEC_->setObjectName(QStringLiteral("PBHSEC"));
    PBHSEC_->setToolTip(QStringLiteral("Hepsini seç"));
    PBHSEC_->setGeometry(dlu(210, 21, 54, 16));
    PBHKALDIR_ = new HKALPUSHBUTTON(this, QStringLiteral("H. Kaldır "));
    PBHKALDIR_->setObjectName(QStringLiteral("PBHKALDIR"));
    PBHKALDIR_->setToolTip(QStringLiteral("Hepsini kaldır"));
    PBHKALDIR_->setGeometry(dlu(210, 41, 54, 16));
    PBEKLE_ = new OKPUSHBUTTON(this, QStringLiteral("Ekle "));
    PBEKLE_->setObjectName(QStringLiteral("PBEKLE"));
    PBEKLE_->setToolTip(QStringLiteral("Ekle"));
    PBEKLE_->setGeometry(dlu(210, 162, 54, 16));
    PBIPTAL_ = new CANCELPUSHBUTTON(this, QStringLiteral("İptal "));
    PBIPTAL_->setObjectName(QStringLiteral("PBIPTAL"));
    PBIPTAL_->setToolTip(QStringLiteral("İptal"));
    PBIPTAL_->setGeometry(dlu(210, 182, 54, 16));
    for (QPushButton *b : {PBHSEC_, PBHKALDIR_, PBEKLE_, PBIPTAL_})
        b->setAutoDefault(false);
    FT_ACIKLAMA = new QLabel(
        QStringLiteral("Tek tıklama ile seçim, harf + buton/enter tuşu ile indeksli YM arama."), this);
    FT_ACIKLAMA->setObjectName(QStringLiteral("FT_ACIKLAMA"));
    QFont hintFont(QStringLiteral("Microsoft Sans Serif"), 9);
    hintFont.setStyleHint(QFont::SansSerif);
    FT_ACIKLAMA->setFont(hintFont);
    FT_ACIKLAMA->setAlignment(Qt::AlignCenter);
    FT_ACIKLAMA->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FT_ACIKLAMA->setWordWrap(true);
    FT_ACIKLAMA->setGeometry(dlu(4, 202, 260, 24));
}

DATADLGSENSITIVESEARCH::DATADLGSENSITIVESEARCH(QWidget *owner, int room)
    : DTWSENSITIVESEARCH_(owner)
    , m_room(room)
{
    // CHKDEG means there may be ticks to add. It is set by any stored tick edit and by H. Seç, and
    // cleared by H. Kaldır and after an addition.
    m_gridOwner.CHKDEG = [this](bool on) { m_CHKDEG = on; };
    m_gridOwner.CELLEDIT = [this](BCellEditEvent &e) {
        // Only a stored edit of the tick column counts; the server is committed at once so
        // tickedNumbers and anyTicked see the new tick.
        if (e.mode == CellEditMode::Stored && e.column == CHCK) {
            m_CHKDEG = true;
            if (m_server)
                m_server->COMMIT();
        }
        return true;
    };
    connect(SEARCHBUTTON, &QPushButton::clicked, this, &DATADLGSENSITIVESEARCH::SEARCH);
    connect(PBHSEC_, &QPushButton::clicked, this, &DATADLGSENSITIVESEARCH::PBHSEC);
    connect(PBHKALDIR_, &QPushButton::clicked, this, &DATADLGSENSITIVESEARCH::PBHKALDIR);
    connect(PBEKLE_, &QPushButton::clicked, this, &DATADLGSENSITIVESEARCH::PBEKLE);
    connect(PBIPTAL_, &QPushButton::clicked, this, &DATADLGSENSITIVESEARCH::PBIPTAL);

    // Any edit of the search text makes the next search a new one, keys passed to the field included.
    connect(SEARCHFIELD, &QLineEdit::textEdited, this, [this] { m_LYENIARAMA = true; });

    BROWSER->setCheckBoxView(true);
    // The tick column alone is editable; its edits reach CELLEDIT as stored ticks.
    BROWSER->setEDITABLE(true);
    BROWSER->setENABLECOLUMNMOVE(false);
    BROWSER->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    BROWSER->addCOLORCONDITION({BCOLORCONDITION::oddOrderPosition(), std::nullopt, QBrush(QColor(235, 242, 250))});
    BVIEWSTYLE caption = BROWSER->CAPTIONVIEW();
    QFont captionFont(QStringLiteral("Arial"), 8);
    captionFont.setStyleHint(QFont::SansSerif);
    captionFont.setBold(true);
    caption.font = captionFont;
    BROWSER->setCAPTIONVIEW(caption);

    // When a table cannot be opened, m_opened stays false, so FILLGYEMMAD does nothing and the
    // list stays empty.
    if (!RMDATAFOPEN())
        return;
    // The definitions' units decide how contents come into the problem's rows.
    if (!BMDATAFOPEN()) {
        SERVERCLOSE();
        return;
    }
    DBSERVERR &definitions = *referenceTables().OBMDESCDBF;
    const std::optional<QHash<QString, QString>> units = definitionUnits(definitions);
    const bool unitsRead = units.has_value();
    if (unitsRead)
        m_units = *units;
    else
        tellUnreadTable(this, definitions);
    // The definitions are closed and released whether or not their units were read; only the
    // reference stays open afterwards.
    definitions.close();
    referenceTables().OBMDESCDBF.reset();
    // The list shows the whole reference or the dialog does not open: it is read once, here, and
    // every group's list is taken from what was read.
    DBSERVERR &rm = *referenceTables().ORMDBF;
    QStringList groups{kGroupPrompt, kAllGroups};
    // When the units were not read, the short-circuit skips the reference read entirely, and read
    // is false.
    const bool read = unitsRead && rm.forEachRecord([&] {
        const QString name = rm.fieldGet(QStringLiteral("YM_ADI")).toString();
        const QString g = fieldText(rm, QStringLiteral("GRUBU"));
        // The first two entries are the prompt and "all", so only real group names are checked for
        // duplicates. A blank group is never offered, but its ingredients still show under "all".
        if (!g.trimmed().isEmpty() && !groups.mid(2).contains(g))
            groups.append(g);
        // The price as the addition will bring it in; a text that is no number is shown as it
        // stands (the addition names it).
        const QString price = fieldText(rm, QStringLiteral("FIATI"));
        // A row with a blank name is left out of the list, though its group was already counted
        // above.
        if (!name.trimmed().isEmpty())
            m_reference.append({rm.recNo(), name, g, tablePriceText(price).value_or(price)});
        return true;
    });
    // The last record number later sets the width of the code column.
    m_lastRecord = rm.lastRec();
    // The reference is reported only when the units were read, so one failed open tells the user
    // about one table, not two.
    if (unitsRead && (!read || rm.readError()))
        tellUnreadTable(this, rm);
    if (!read || rm.readError()) {
        SERVERCLOSE();
        return;
    }
    m_opened = true;
    // The items are added and the first is chosen before currentIndexChanged is connected, so this
    // start fills the list once, through the explicit call below.
    CBGROUPS->addItems(groups);
    CBGROUPS->setCurrentIndex(0);
    SEARCHCLOSE();
    FILLGYEMMAD();
    fitGridWidth(BROWSER, {PBHSEC_, PBHKALDIR_, PBEKLE_, PBIPTAL_}, {FT_ACIKLAMA});
    // The refill and its focus move happen at once, so keys typed ahead of the list (End Tab space)
    // reach the controls the list leads them to, in the order they were typed.
    connect(CBGROUPS, &QComboBox::currentIndexChanged, this, &DATADLGSENSITIVESEARCH::FILLGYEMMAD);
    // The grid, the search field and the search button all report their keys and focus changes to
    // EVENTHANDLER; the destructor unregisters the same three.
    for (QObject *control : {static_cast<QObject *>(BROWSER), static_cast<QObject *>(SEARCHFIELD),
                             static_cast<QObject *>(SEARCHBUTTON)})
        BROWSER->bRegisterByEventHandler(control, [this](QObject *c, QEvent *e) { return EVENTHANDLER(c, e); });
}

DATADLGSENSITIVESEARCH::~DATADLGSENSITIVESEARCH()
{
    // The handlers are removed before the tables close, so no event reaches EVENTHANDLER while the
    // dialog is being torn down.
    BROWSER->bUnregisterByEventHandler(BROWSER);
    BROWSER->bUnregisterByEventHandler(SEARCHFIELD);
    BROWSER->bUnregisterByEventHandler(SEARCHBUTTON);
    SERVERCLOSE();
}

void DATADLGSENSITIVESEARCH::FILLGYEMMAD()
{
    if (!m_opened)
        return;
    const QString g = CBGROUPS->currentText();
    ServerRows rows;
    // The prompt gives an empty list. Every row starts unticked, so ticks made under another group
    // are not carried over to the new list.
    if (g != kGroupPrompt) {
        for (const ReferenceIngredient &i : std::as_const(m_reference)) {
            if (g == kAllGroups || i.group == g)
                rows.append({false, recordNumberText(i.record, m_lastRecord), i.name, i.price});
        }
    }
    // The code text of the last record number sets the width of the code field.
    const int codeWidth = int(recordNumberText(m_lastRecord, m_lastRecord).size());
    const ServerFields fields = {{QStringLiteral("CHCK"), u'L', 1, 0}, {QStringLiteral("KODU"), u'C', codeWidth, 0},
                                 {QStringLiteral("YMNAME"), u'C', 25, 0}, {QStringLiteral("YMFIAT"), u'C', 11, 0}};
    // The previous group's server is closed before the grid takes the new one.
    if (m_server)
        m_server->CLOSE();
    m_server = std::make_shared<BARRAYSERVER>(fields, rows);
    m_server->SETORDER(orderKey);
    m_server->GOTOP();
    BROWSER->USE(m_server);
    const QStringList captions = {QStringLiteral("Seç"), QStringLiteral("Kod"), QStringLiteral("Yem Maddesi Adı"),
                                  QStringLiteral("Fiyatı")};
    const QList<Qt::Alignment> aligns = {Qt::AlignCenter, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                         Qt::AlignRight | Qt::AlignVCenter};
    // Grid columns are 1-based; only the tick column stays editable, matching the CELLEDIT filter.
    for (int c = 1; c <= BROWSER->COLUMNCOUNT(); ++c) {
        BDATACOLUMN *col = BROWSER->GETCOLUMN(c);
        col->setCAPTION(captions.value(c - 1));
        col->setALIGNMENT(aligns.value(c - 1));
        col->setEDITABLE(c == CHCK);
        col->CALCULATEWIDTH();
    }
    BROWSER->setCURRENTCOLUMN(YMNAME_);
    BROWSER->REFRESH();
    // The keyboard goes where the user sees it: the list's current row, or, while the list is empty
    // (the prompt at the opening, a group without named ingredients), the group choice.
    if (m_server->LASTREC() > 0)
        BROWSER->SETFOCUS();
    else
        CBGROUPS->setFocus(Qt::OtherFocusReason);
}

bool DATADLGSENSITIVESEARCH::searchOpen() const
{
    return !SEARCHFIELD->isHidden();
}

// A new search starts from an empty field, so the letter EVENTHANDLER forwards next becomes its
// first character.
bool DATADLGSENSITIVESEARCH::SEARCHOPEN(int)
{
    m_LYENIARAMA = true;
    SEARCHFIELD->clear();
    SEARCHFIELD->show();
    SEARCHBUTTON->show();
    SEARCHFIELD->setFocus(Qt::OtherFocusReason);
    return true;
}

bool DATADLGSENSITIVESEARCH::SEARCHCLOSE()
{
    SEARCHFIELD->hide();
    SEARCHBUTTON->hide();
    return true;
}

void DATADLGSENSITIVESEARCH::SEARCH()
{
    BARRAYSERVER *s = BROWSER->SERVER();
    const int column = BROWSER->CURRENTCOLUMN();
    bool found = false;
    if (s && s->USED() && s->LASTREC() > 0 && column > 0) {
        // A repeated Enter after a hit keeps the current row as the answer; on end-of-file it
        // steps back one row onto the last record.
        if (!m_LYENIARAMA) {
            found = true;
            if (s->eof())
                s->SKIP(-1);
        } else {
            const QString text = SEARCHFIELD->text();
            // On the tick column, a text that is any piece of "JYT", such as "J" or "YT", looks
            // for a ticked row; any other text looks for an unticked one.
            const bool wanted = QStringLiteral("JYT").contains(text.trimmed());
            const QString t = TRUPPERQV(withoutTrailingBlanks(text));
            // Rows are tried in the shown order, so the first hit in the list wins. On every
            // column except the tick column, the name is compared as a prefix: "arp" upper-cased
            // matches "ARPA  ".
            for (int pos = 1; pos <= s->shownCount() && !found; ++pos) {
                const int rec = s->recNoAt(pos);
                if (column == CHCK)
                    found = s->valueAt(rec, CHCK).toBool() == wanted;
                else
                    found = TRUPPERQV(withoutTrailingBlanks(s->textAt(rec, YMNAME_))).startsWith(t);
                if (found)
                    s->GOTO(rec);
            }
        }
    }
    if (found) {
        m_LYENIARAMA = false;
    } else {
        exclamationSound();
        m_LYENIARAMA = true;
    }
    SEARCHFIELD->setFocus(Qt::OtherFocusReason);
}

bool DATADLGSENSITIVESEARCH::EVENTHANDLER(QObject *control, QEvent *event)
{
    BARRAYSERVER *s = BROWSER->SERVER();
    const bool hasRows = s && s->USED() && s->LASTREC() > 0;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (control == BROWSER) {
            if (hasRows && typesCharacter(key) && BROWSER->CURRENTCOLUMN() > 0) {
                // The search field opens on the grid's current column, and the typed key is sent
                // to it at once, before the original key is swallowed, so the letter starts the
                // text.
                SEARCHOPEN(BROWSER->CURRENTCOLUMN());
                // The letter goes into the field now, before any key typed after it.
                QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text);
                QCoreApplication::sendEvent(SEARCHFIELD, &typed);
                return true;
            }
            return false;
        }
        if (control == SEARCHFIELD) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                SEARCH();
                return true;
            case Qt::Key_Escape:
                SEARCHCLOSE();
                BROWSER->SETFOCUS();
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                if (!hasRows)
                    return false;
                // One page is as many rows as fit in the viewport: 340 pixels at 17 per row gives
                // 20. A zero row height still gives a step of at least one.
                const int page = qMax(1, BROWSER->viewport()->height() / qMax(1, BROWSER->ROWHEIGHT()));
                const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1
                                 : key->key() == Qt::Key_PageUp ? -page : page;
                // The new position is clamped to the first and last shown rows, so PageUp near the
                // top lands on row 1.
                const int pos = qBound(1, s->positionOf(s->RECNO()) + step, s->shownCount());
                s->GOTO(s->recNoAt(pos));
                return true;
            }
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Backspace:
                return true; // the field keeps the focus; Backspace edits nothing
            case Qt::Key_Delete:
                return false; // a key, not a character: it reaches the field
            default:
                break;
            }
            // A typed character changes the search text, so the next Enter starts a new search
            // instead of repeating the last hit.
            if (typesCharacter(key)) {
                m_LYENIARAMA = true;
                return false;
            }
            if (text.isEmpty() || text.at(0).unicode() == 127)
                return false; // other keys (Left, Right, Home, End, ...) reach the field
            return true; // the other control characters (Ctrl+V and the like)
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut && (control == SEARCHFIELD || control == SEARCHBUTTON)) {
        // The focus change is checked once the event loop settles, when focusWidget names the new
        // owner. The search closes only when focus moved to another control of this dialog, so
        // switching to another window keeps it open.
        QMetaObject::invokeMethod(this, [this] {
            QWidget *now = QApplication::focusWidget();
            if (now && isAncestorOf(now) && now != SEARCHFIELD && now != SEARCHBUTTON)
                SEARCHCLOSE();
        }, Qt::QueuedConnection);
    }
    return false;
}

void DATADLGSENSITIVESEARCH::PBHSEC()
{
    // Ticking everything counts as a choice to add; clearing everything, below, leaves nothing to
    // add.
    setAllTicks(BROWSER, CHCK, true);
    m_CHKDEG = true;
}

void DATADLGSENSITIVESEARCH::PBHKALDIR()
{
    setAllTicks(BROWSER, CHCK, false);
    m_CHKDEG = false;
}

bool DATADLGSENSITIVESEARCH::CHKSTATUS()
{
    return anyTicked(BROWSER, CHCK);
}

void DATADLGSENSITIVESEARCH::PBEKLE()
{
    // The result stays 0 unless the addition succeeds; the dialog is closed with it either way.
    NRESULT = 0;
    if (m_CHKDEG) {
        m_ASECKAYIT.clear();
        // The record numbers are taken from the code column of the ticked rows.
        for (int record : tickedNumbers(BROWSER, CHCK, KODU))
            m_ASECKAYIT.append(quint32(record));
        // SERVERCLOSE releases the reference, so an addition can run only while the reference
        // table is still open.
        if (!m_ASECKAYIT.isEmpty() && referenceTables().ORMDBF) {
            IngredientAddition addition(*referenceTables().ORMDBF, this, m_units);
            if (addition.AMAT_YMEKLE_KY(m_ASECKAYIT, m_room))
                NRESULT = 1;
        }
        m_CHKDEG = false;
    }
    SERVERCLOSE();
    finish(int(NRESULT));
}

bool DATADLGSENSITIVESEARCH::SONKONT()
{
    NRESULT = 0;
    // The question comes only when a tick was changed and some row is still ticked; otherwise
    // closing loses nothing.
    if (m_CHKDEG && CHKSTATUS()) {
        const MessageAnswer answer =
            askSaveBeforeClosing(this, QStringLiteral("Uyarı..."),
                                 QStringLiteral("Seçilen yem maddeleri var!\r\n\r\nAktif matrise ekleyecek misiniz?"));
        if (answer == MessageAnswer::Cancel)
            return false; // the list stays with its ticks
        // Yes adds the ticks and closes the dialog through PBEKLE; No closes without adding, and
        // NRESULT stays 0.
        if (answer == MessageAnswer::Yes)
            PBEKLE();
    }
    SERVERCLOSE();
    return true;
}

// Both steps check their state first, so a second call, as after PBEKLE from SONKONT, does
// nothing.
void DATADLGSENSITIVESEARCH::SERVERCLOSE()
{
    if (referenceTables().ORMDBF) {
        referenceTables().ORMDBF->close();
        referenceTables().ORMDBF.reset();
    }
    if (m_server && m_server->USED())
        m_server->CLOSE();
}

} // namespace vexo
