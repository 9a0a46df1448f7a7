/*
 * Lists every nutrient definition with a tick column so the user can tick rows one at a time
 * (click or space) or all at once, and on Ekle hands the ticked positions, with the full
 * abbreviation and unit lists, to NutrientAddition, which adds them to the reference matrix table.
 * The constructor reads the definitions table whole into m_AABRRE and m_ABIRIM and then opens the
 * matrix table; only when both succeed is m_opened set and the grid built over an in-memory array
 * server. m_CHKDEG records that ticks may have changed, and PBEKLE and SONKONT act on the ticks
 * only when it is set. SERVERCLOSE closes the reference tables and the array server from PBEKLE,
 * SONKONT, the failing constructor paths and the destructor.
 */
#include "refdb/nutrient_add_dialog.h"

#include "controls/barray_server.h"
#include "controls/grid_subclasses.h"
#include "problem/dbserverr.h"
#include "problem/messages.h"
#include "problem/reference_tables.h"
#include "refdb/ingredient_add_dialog.h"
#include "refdb/read_failures.h"
#include "refdb/reference_additions.h"

#include "controls/icon_presets.h"
#include "platform/dialog_units.h"
#include "resources/resource_library.h"

#include <QLabel>
#include <QPushButton>

namespace vexo {

namespace {

// Array-server field numbers, 1-based in the order of the fields built below: CHK=1, NUM=2,
// BMNAME_=3, BIRIM=4.
enum ListField { CHK = 1, NUM, BMNAME_, BIRIM };

} // namespace

BBESMADEKLE_DLG::BBESMADEKLE_DLG(QWidget *owner)
    : TickListDialog(owner)
{
    setObjectName(QStringLiteral("BBesMadEkle_Dlg"));
    setWindowTitle(QStringLiteral("Besin Maddesi Ekleme Diyaloğu"));
    setWindowIcon(ResourceLibrary::icon(QStringLiteral("BMMUHT")));
    setModal(true);
    const QFont dialogFont = font();
    auto dlu = [&](int x, int y, int w, int h) { return dluRect(dialogFont, x, y, w, h); };
    // Sizes are in dialog units converted through the dialog's font, so the layout follows the
    // font rather than fixed pixels.
    setFixedSize(dlu(0, 0, 252, 193).size());
    BROWSER = new BMEKLE_BBROWSER(this, &m_gridOwner);
    BROWSER->setObjectName(QStringLiteral("BROWSER"));
    BROWSER->setGeometry(dlu(6, 6, 168, 162));
    PBHSEC_ = new HSECPUSHBUTTON(this, QStringLiteral("Hep. Seç "));
    PBHSEC_->setObjectName(QStringLiteral("PBHSEC"));
    PBHSEC_->setToolTip(QStringLiteral("Hepsini seç"));
    PBHSEC_->setGeometry(dlu(182, 6, 64, 16));
    PBHKALDIR_ = new HKALPUSHBUTTON(this, QStringLiteral("Hep. Kaldır "));
    PBHKALDIR_->setObjectName(QStringLiteral("PBHKALDIR"));
    PBHKALDIR_->setToolTip(QStringLiteral("Hepsini kaldır"));
    PBHKALDIR_->setGeometry(dlu(182, 26, 64, 16));
    PBEKLE_ = new OKPUSHBUTTON(this, QStringLiteral("Ekle "));
    PBEKLE_->setObjectName(QStringLiteral("PBEKLE"));
    PBEKLE_->setToolTip(QStringLiteral("Seçili besin maddelerini ekle"));
    PBEKLE_->setGeometry(dlu(182, 132, 64, 16));
    PBIPTAL_ = new CANCELPUSHBUTTON(this, QStringLiteral("İptal "));
    PBIPTAL_->setObjectName(QStringLiteral("PBIPTAL"));
    PBIPTAL_->setToolTip(QStringLiteral("İptal"));
    PBIPTAL_->setGeometry(dlu(182, 152, 64, 16));
    // With autoDefault off, no button turns into the dialog's default as focus passes over it, so
    // Enter in the grid presses none of them.
    for (QPushButton *b : {PBHSEC_, PBHKALDIR_, PBEKLE_, PBIPTAL_})
        b->setAutoDefault(false);
    FT_ACIKLAMA = new QLabel(QStringLiteral("Tek tıklama veya boşluk tuşu ile seçim"), this);
    FT_ACIKLAMA->setObjectName(QStringLiteral("FT_ACIKLAMA"));
    FT_ACIKLAMA->setAlignment(Qt::AlignCenter);
    FT_ACIKLAMA->setGeometry(dlu(6, 174, 168, 12));

    // Ticks changed inside the grid reach the dialog through this callback, setting the same
    // m_CHKDEG flag that CHKSELECT and PBHSEC set.
    m_gridOwner.CHKDEG = [this](bool on) { m_CHKDEG = on; };
    connect(PBHSEC_, &QPushButton::clicked, this, &BBESMADEKLE_DLG::PBHSEC);
    connect(PBHKALDIR_, &QPushButton::clicked, this, &BBESMADEKLE_DLG::PBHKALDIR);
    connect(PBEKLE_, &QPushButton::clicked, this, &BBESMADEKLE_DLG::PBEKLE);
    connect(PBIPTAL_, &QPushButton::clicked, this, &BBESMADEKLE_DLG::PBIPTAL);

    // When the definitions table cannot be opened, m_opened stays false and addNutrients returns
    // false without showing the dialog.
    if (!BMDATAFOPEN())
        return;
    // The list shows every definition or the dialog does not open.
    DBSERVERR &defs = *referenceTables().OBMDESCDBF;
    // Records with a blank abbreviation are skipped for both lists, so index i in m_AABRRE and
    // m_ABIRIM always belongs to the same definition; the callback returns true to keep reading.
    const bool read = defs.forEachRecord([&] {
        const QString abbreviation = defs.fieldGet(QStringLiteral("ABRRE")).toString().trimmed();
        if (!abbreviation.isEmpty()) {
            m_AABRRE.append(abbreviation);
            m_ABIRIM.append(defs.fieldGet(QStringLiteral("UNIT")).toString().trimmed());
        }
        return true;
    });
    if (!read) {
        tellUnreadTable(this, defs);
        SERVERCLOSE();
        return;
    }
    if (!RMDATAFOPEN()) {
        SERVERCLOSE();
        return;
    }
    m_opened = true;
    // The text of the largest number sets the NUM column's width; with 120 definitions it is
    // recordNumberText(120, 120).
    const QString widest = recordNumberText(quint32(m_AABRRE.size()), quint32(m_AABRRE.size()));
    ServerRows rows;
    for (int i = 0; i < m_AABRRE.size(); ++i)
        rows.append({false, recordNumberText(quint32(i + 1), quint32(m_AABRRE.size())), m_AABRRE.at(i),
                     m_ABIRIM.at(i)});
    const ServerFields fields = {{QStringLiteral("CHK"), u'L', 1, 0}, {QStringLiteral("NUM"), u'C', int(widest.size()), 0},
                                 {QStringLiteral("BMNAME"), u'C', 15, 0}, {QStringLiteral("BIRIM"), u'C', 11, 0}};
    m_server = std::make_shared<BARRAYSERVER>(fields, rows);
    BROWSER->USE(m_server);
    BROWSER->setEDITABLE(false);
    BROWSER->setENABLECOLUMNMOVE(false);
    BROWSER->setCheckBoxView(true);
    // The first two columns, tick and number, stay frozen.
    BROWSER->setFREEZE(2);
    BROWSER->addCOLORCONDITION({BCOLORCONDITION::oddRecNo(), std::nullopt, QBrush(QColor(235, 242, 250))});
    BROWSER->setGRID(BGRID{1, QColor(223, 223, 223)});
    BVIEWSTYLE caption = BROWSER->CAPTIONVIEW();
    QFont captionFont(QStringLiteral("Arial"), 8);
    captionFont.setStyleHint(QFont::SansSerif);
    captionFont.setBold(true);
    caption.font = captionFont;
    caption.alignment = Qt::AlignCenter;
    BROWSER->setCAPTIONVIEW(caption);
    const QStringList captions = {QStringLiteral("Seç"), QStringLiteral("No:"), QStringLiteral("Besin Maddesi Adı"),
                                  QStringLiteral("Birim")};
    for (int c = 1; c <= BROWSER->COLUMNCOUNT(); ++c) {
        BDATACOLUMN *col = BROWSER->GETCOLUMN(c);
        col->setCAPTION(captions.value(c - 1));
        // Columns up to NUM (tick and number) are centred; name and unit are left-aligned.
        col->setALIGNMENT(c <= NUM ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        col->CALCULATEWIDTH();
    }
    fitGridWidth(BROWSER, {PBHSEC_, PBHKALDIR_, PBEKLE_, PBIPTAL_}, {FT_ACIKLAMA});
    BROWSER->KEYCOMMAND(Qt::Key_Space, [this] { CHKSELECT(); });
    BROWSER->setCURRENTCOLUMN(BMNAME_);
    BROWSER->SETFOCUS();
}

BBESMADEKLE_DLG::~BBESMADEKLE_DLG()
{
    SERVERCLOSE();
}

// Toggles the current row's tick; does nothing when the server is missing, closed or at eof. The
// notify and refresh make the grid repaint the changed cell.
void BBESMADEKLE_DLG::CHKSELECT()
{
    BARRAYSERVER *s = BROWSER->SERVER();
    if (!s || !s->USED() || s->eof())
        return;
    s->FIELDPUT(CHK, !s->FIELDGET(CHK).toBool());
    s->NOTIFY(ServerNotify::FileChange);
    m_CHKDEG = true;
    BROWSER->REFRESH();
    BROWSER->SETFOCUS();
}

void BBESMADEKLE_DLG::PBHSEC()
{
    setAllTicks(BROWSER, CHK, true);
    m_CHKDEG = true;
}

void BBESMADEKLE_DLG::PBHKALDIR()
{
    setAllTicks(BROWSER, CHK, false);
    // With every tick removed there is nothing to add, so the flag is cleared and closing asks no
    // question.
    m_CHKDEG = false;
}

bool BBESMADEKLE_DLG::ANYCHCKED()
{
    return anyTicked(BROWSER, CHK);
}

// Always ends the dialog through finish; NRESULT becomes 1 only when rows were ticked, the matrix
// table is open, GETRNOOFYM succeeds and the addition succeeds, and stays 0 otherwise, including
// when no tick was touched.
void BBESMADEKLE_DLG::PBEKLE()
{
    NRESULT = 0;
    if (m_CHKDEG) {
        // The ticked rows' NUM values, 1-based positions into m_AABRRE and m_ABIRIM, which the
        // addition receives whole.
        const QList<int> chosen = tickedNumbers(BROWSER, CHK, NUM);
        if (!chosen.isEmpty() && referenceTables().ORMDBF) {
            NutrientAddition addition(*referenceTables().ORMDBF, this);
            addition.AABRRE = m_AABRRE;
            addition.ABIRIM = m_ABIRIM;
            if (addition.GETRNOOFYM() && addition.BESINMADDESIEKLE(chosen))
                NRESULT = 1;
        }
        m_CHKDEG = false;
    }
    SERVERCLOSE();
    finish(NRESULT);
}

// The closing check: a question only when ticks changed and at least one row is ticked. Cancel
// keeps the dialog open with its ticks; Yes runs PBEKLE, which closes and finishes itself; No
// closes without adding. True lets the dialog close.
bool BBESMADEKLE_DLG::SONKONT()
{
    NRESULT = 0;
    if (m_CHKDEG && ANYCHCKED()) {
        const MessageAnswer answer = askSaveBeforeClosing(
            this, QStringLiteral("Uyarı..."), QStringLiteral("Seçilen besin maddeleri var!\r\n\r\nAktif matrise eklensin mi?"));
        if (answer == MessageAnswer::Cancel)
            return false; // the list stays with its ticks
        if (answer == MessageAnswer::Yes)
            PBEKLE();
    }
    SERVERCLOSE();
    return true;
}

void BBESMADEKLE_DLG::SERVERCLOSE()
{
    closeReferenceTables();
    if (m_server && m_server->USED())
        m_server->CLOSE();
}

// True only when the dialog opened and ended with NRESULT 1; a dialog that failed to open is never
// shown.
bool ReferenceEditorDialogs::addIngredients(QWidget *owner, int room)
{
    DATADLGSENSITIVESEARCH dialog(owner, room);
    if (!dialog.opened())
        return false;
    dialog.exec();
    return dialog.NRESULT == 1;
}

bool ReferenceEditorDialogs::addNutrients(QWidget *owner)
{
    BBESMADEKLE_DLG dialog(owner);
    if (!dialog.opened())
        return false;
    dialog.exec();
    return dialog.NRESULT == 1;
}

} // namespace vexo
