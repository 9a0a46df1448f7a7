/*
 * A pad window: a rich-text edit below a painted ruler strip, with named commands that the menus
 * and the context menu dispatch to. Loading fills the edit without marking the text changed, while
 * any later edit sets m_changed and emits edited. Saving writes plain or rich text according to
 * the file name, records a plain-text save as the last report and clears m_changed. A close goes
 * through closeEvent, which asks SONKONT (and may save) before letting the window go and emitting
 * closed.
 */
#include "reports/pad_window.h"

#include "controls/edit_subclasses.h"
#include "controls/menu_builder.h"
#include "platform/file_dialogs.h"
#include "platform/message_sink.h"
#include "platform/process_launcher.h"
#include "problem/app_globals.h"
#include "problem/file_names.h"
#include "problem/messages.h"
#include "problem/system_queries.h"
#include "problem/typed_file_names.h"
#include "reports/last_report.h"
#include "reports/margin_dialog.h"
#include "reports/pad_document.h"
#include "reports/pad_font.h"
#include "reports/pad_menus.h"
#include "reports/pad_print.h"
#include "reports/pad_rich_edit.h"
#include "reports/pad_ruler.h"
#include "reports/pad_rules.h"
#include "reports/report_file.h"
#include "resources/resource_library.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHash>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>

namespace vexo {

namespace {

// The pad's commands; the alignment items have names of their own that only the menu-command
// handler knows.
const std::vector<std::pair<QString, void (*)(PADWIN &)>> &padCommands()
{
    // Each entry binds a command name to the member that runs it; the constructor registers every
    // one of them on m_commands.
    static const std::vector<std::pair<QString, void (*)(PADWIN &)>> commands = {
        {QStringLiteral("CLOSE"), [](PADWIN &p) { p.CLOSE(); }},
        {QStringLiteral("CLOSEALL"), [](PADWIN &p) { p.CLOSEALL(); }},
        {QStringLiteral("RTFSAVE"), [](PADWIN &p) { p.RTFSAVE(); }},
        {QStringLiteral("RTFSAVEAS"), [](PADWIN &p) { p.RTFSAVEAS(); }},
        {QStringLiteral("FILEPRINT"), [](PADWIN &p) { p.FILEPRINT(); }},
        {QStringLiteral("SETFONT"), [](PADWIN &p) { p.SETFONT(); }},
        {QStringLiteral("SETMARGINS"), [](PADWIN &p) { p.SETMARGINS(); }},
        {QStringLiteral("CUT"), [](PADWIN &p) { p.CUT(); }},
        {QStringLiteral("COPY"), [](PADWIN &p) { p.COPY(); }},
        {QStringLiteral("PASTE"), [](PADWIN &p) { p.PASTE(); }},
        {QStringLiteral("SELECTALL"), [](PADWIN &p) { p.SELECTALL(); }},
        {QStringLiteral("WIN_HESMAK"), [](PADWIN &p) { p.WIN_HESMAK(); }},
    };
    return commands;
}

const QHash<QString, int> &alignmentCommands()
{
    // The numbers are RTFALIGN's: 1 is left, 2 is right and 3 is centred.
    static const QHash<QString, int> commands = {
        {QStringLiteral("YAZıM_DÜZENLE_SOL"), 1},
        {QStringLiteral("YAZıM_DÜZENLE_SAĞ"), 2},
        {QStringLiteral("YAZıM_DÜZENLE_ORTA"), 3},
    };
    return commands;
}

const QString kSaved = QStringLiteral("Dosya başarıyla kaydedildi!");

} // namespace

PADWIN::PADWIN(QWidget *owner)
    : QWidget(owner)
{
    setObjectName(QStringLiteral("PADWIN"));
    setWindowIcon(ResourceLibrary::icon(QStringLiteral("IDI_COCPADICON")));
    m_edit = new QVRICHEDIT(this);
    // A placeholder size until the first resize, which places the edit below the ruler across the
    // whole window.
    m_edit->setGeometry(10, 10, 2, 2);
    setFocusProxy(m_edit);
    setWindowTitle(QStringLiteral("DataWindow Caption"));
    // POSTINIT runs before textChanged is connected, so its setup does not mark the pad as
    // changed.
    POSTINIT();
    connect(m_edit, &QTextEdit::textChanged, this, &PADWIN::EDITCHANGE);
    connect(m_edit, &QVRICHEDIT::escapePressed, this, [this] { CLOSE(); });

    for (const auto &[name, command] : padCommands())
        m_commands.add(name, [this, command = command] { command(*this); });
    for (const QString &name : alignmentCommands().keys())
        m_commands.add(name, [this, name] { MENUCOMMAND(name); });
    // Context-menu items run through runChildCommand, with this pad as the target.
    m_context = std::make_unique<BuiltMenu>(edContMenu(), [this](const QString &command) {
        runChildCommand(*this, command);
    });
    m_edit->setContextMenuFactory([this] { return m_context->popup(); });
}

PADWIN::~PADWIN() = default;

void PADWIN::POSTINIT()
{
    NLEFTMARGIN = 0;
    // The right indent starts at the full page width in twips.
    NRIGHTMARGIN = kPadPageTwips;
    m_edit->document()->setModified(false);
    m_edit->setTextLimit(kPadTextLimit);
    // INITAPPEARANCE sets NWIDTH and an Arial 10 format, and both are then replaced here: NWIDTH
    // by the ruler's page edge and the format by the 14-pixel pad font.
    INITAPPEARANCE();
    NWIDTH = rulerPageEdge(logicalDpiX());
    // The control takes the pad's font as its default for the whole text.
    const QFont font = CREATEFONT(14, 14).controlFont();
    // The font becomes the document's default as well as the current format, so text without a
    // format of its own shows in it.
    m_edit->document()->setDefaultFont(font);
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    m_edit->setCurrentCharFormat(format);
}

void PADWIN::INITAPPEARANCE()
{
    NWIDTH = kPadPageTwips;
    m_edit->setLineWrapColumnOrWidth(padLineWidth(logicalDpiX()));
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(10);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    m_edit->setCurrentCharFormat(format);
}

void PADWIN::setCFNAME(const QString &name)
{
    m_name = name;
    setWindowTitle(name);
}

void PADWIN::setContentNote(const QString &note)
{
    // An empty note restores the bare name as the title; otherwise the name "A.TXT" with the note
    // "x" shows "A.TXT - x".
    setWindowTitle(note.isEmpty() ? m_name : m_name + QStringLiteral(" - ") + note);
}

bool PADWIN::loadFile(const QString &path, QString *why)
{
    // While m_loading is set, EDITCHANGE ignores the edit's textChanged signals, so a freshly
    // loaded file counts as unchanged.
    m_loading = true;
    // On failure the document stays as it was, yet the cursor and the scroll bars are still reset
    // and the result is passed on.
    const bool ok = loadPadFile(path, m_edit->document(), why);
    m_edit->moveCursor(QTextCursor::Start);
    // The insertion point sits at the first paragraph's indent; the view still opens at the left edge
    // and the top.
    m_edit->horizontalScrollBar()->setValue(0);
    m_edit->verticalScrollBar()->setValue(0);
    m_loading = false;
    return ok;
}

void PADWIN::setPlainText(const QString &text)
{
    m_loading = true;
    setPadPlainText(m_edit->document(), text);
    m_edit->moveCursor(QTextCursor::Start);
    m_loading = false;
}

QString PADWIN::plainText() const
{
    return padPlainText(*m_edit->document());
}

void PADWIN::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawPadRuler(painter, width(), height(), NWIDTH);
}

void PADWIN::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_edit) {
        const QRect client = rect();
        // The top kPadRulerHeight pixels stay free for the ruler that paintEvent draws.
        m_edit->setGeometry(client.left(), client.top() + kPadRulerHeight, client.width(),
                            client.height() - kPadRulerHeight);
        // Repaints the ruler for the new width.
        update();
    }
}

void PADWIN::EDITCHANGE()
{
    if (m_loading)
        return;
    m_changed = true;
    emit edited(this);
}

bool PADWIN::MENUCOMMAND(const QString &name)
{
    const auto it = alignmentCommands().constFind(name);
    // Unknown names answer false, so the caller can handle them some other way.
    if (it == alignmentCommands().constEnd())
        return false;
    RTFALIGN(*it);
    return true;
}

void PADWIN::RTFALIGN(int alignment)
{
    switch (alignment) {
    case 1:
        m_edit->setAlignment(Qt::AlignLeft);
        break;
    case 2:
        m_edit->setAlignment(Qt::AlignRight);
        break;
    case 3:
        m_edit->setAlignment(Qt::AlignHCenter);
        break;
    default:
        break;
    }
}

void PADWIN::COPY()
{
    m_edit->copy();
}

void PADWIN::CUT()
{
    m_edit->cut();
}

void PADWIN::PASTE()
{
    m_edit->paste();
}

void PADWIN::SELECTALL()
{
    m_edit->selectAll();
}

void PADWIN::FILEPRINT()
{
    QPrinter &printer = padPrinter();
    // Nothing prints when the dialog is cancelled; the document is laid out at the same line width
    // the edit wraps at.
    if (printDialogs().print(this, printer))
        printPadDocument(*m_edit->document(), printer, padLineWidth(logicalDpiX()));
}

void PADWIN::SETFONT()
{
    m_edit->RTFCHANGEFONT();
}

void PADWIN::SETMARGINS()
{
    MARGINDIALOG dialog(this);
    // A rejected dialog (result 0) leaves the indents as they are.
    if (dialog.exec() == 0)
        return;
    const PadIndents indents = marginIndents(dialog.DCSLELM()->text(), dialog.DCSLERM()->text());
    m_edit->setIndents(indents.left, indents.right);
}

bool PADWIN::saveTo(const QString &path, bool rich)
{
    QString why;
    QString narrowed;
    // A failed write is reported and leaves m_changed set, so the pad still counts as changed.
    if (!savePadFile(path, *m_edit->document(), rich, &why, &narrowed)) {
        reportWriteFailed(this, why);
        return false;
    }
    // A successful save still reports any rights a replaced file could not keep.
    reportRightsNarrowed(this, path, narrowed);
    // Only plain-text saves become the last report; a rich save leaves the last report as it was.
    if (!rich) {
        // The saved text belongs to the saved file: both become the last report together.
        lastReport().recordText(path, QString(plainText()).replace(u'\n', QStringLiteral("\r\n")));
        emit statusMessage(kSaved);
    }
    m_changed = false;
    return true;
}

bool PADWIN::RTFSAVE()
{
    // An untitled pad has no file to save to, so the user is asked for a name.
    if (isUntitledName(m_name))
        return RTFSAVEAS();
    // A titled pad saves into the data folder under its own name, as rich text when that name ends
    // in RTF.
    return saveTo(appGlobals().CVERIDIZIN + u'/' + m_name, isRichName(m_name));
}

bool PADWIN::RTFSAVEAS()
{
    const QString folder = appGlobals().CVERIDIZIN;
    // The dialog starts on the first filter and writes back the one the user chose, which
    // completeSaveName then uses.
    int filter = 1;
    const QString chosen = fileDialogs().saveFileWithFilter(this, QStringLiteral("Farklı Kaydet"),
                                                            folder + u'/' + m_name, padSaveFilters(), filter);
    VXODEFAULTS();
    if (chosen.isEmpty())
        return false;
    const QString made = completeSaveName(chosen, filter);
    if (const QString tooLong = nameTooLongText(made); !tooLong.isEmpty()) {
        ERRMESS(this, QString(), GETFILENAME(made) + QStringLiteral(" dosyası oluşturulamadı... : ") + tooLong);
        return false;
    }
    // A name that differs from an existing file's only in letter case is that file.
    QStringList alike;
    // No name comes back when several existing files match the name in different letter cases;
    // alike then lists them for the message.
    const std::optional<QString> named = fileNamedBy(made, &alike);
    if (!named) {
        ERRMESS(this, QString(), ambiguousNameText(made, alike));
        return false;
    }
    const QString path = *named;
    // Overwriting an existing file needs the user's yes.
    if (QFileInfo::exists(path)
        && !askYesNo(this, QStringLiteral("Uyarı..."),
                     GETFILENAME(path) + QStringLiteral(" dosyası mevcut!") + QStringLiteral("\n\n")
                         + QStringLiteral("Üzerine yazılsın mı?")))
        return false;
    // Whether the save is rich or plain follows the extension of the chosen path.
    if (!saveTo(path, isRichName(SFILEEXT(path))))
        return false;
    // The title changes only after the save has succeeded.
    setCFNAME(GETFILENAME(path));
    return true;
}

bool PADWIN::SONKONT()
{
    // An unchanged pad closes without asking.
    if (!m_changed)
        return true;
    const MessageAnswer answer = showMessage(
        this, QStringLiteral("Uyarı..."),
        m_name + QStringLiteral(" dosyasındaki metin değişti.") + QStringLiteral("\n\n")
            + QStringLiteral("Kaydetmek istiyor musunuz?"),
        MB_YESNOCANCEL | MB_ICONQUESTION);
    switch (answer) {
    case MessageAnswer::Yes:
        // A save that did not happen (dialog cancelled, write failed) keeps the pad open.
        return RTFSAVE();
    case MessageAnswer::No:
        return true;
    // Cancel, or any other answer, keeps the pad open.
    default:
        return false;
    }
}

bool PADWIN::CLOSE()
{
    // Inside an MDI frame, the frame is closed rather than the pad alone.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return frame->close();
    return close();
}

void PADWIN::closeEvent(QCloseEvent *event)
{
    if (!SONKONT()) {
        event->ignore();
        return;
    }
    event->accept();
    // closed is emitted only when the close goes ahead.
    emit closed(this);
}

void PADWIN::CLOSEALL()
{
    // The pad only makes the request; whatever receives closeAllRequested does the closing.
    emit closeAllRequested();
}

void PADWIN::WIN_HESMAK()
{
    launchCalculator();
}

} // namespace vexo
