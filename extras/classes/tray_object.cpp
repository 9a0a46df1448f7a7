/*
 * Keeps a notification-area icon record for the tray object and sends it to an exchangeable
 * backend as Add, Modify or Delete commands. The default backend keeps one QSystemTrayIcon for
 * each window and identifier pair and posts a TrayCallbackEvent to the window when the icon is
 * activated. Each setter of the tray object updates both its own field and the record, then
 * REFRESH sends Modify, but only while the icon is shown, so the setters the constructor calls
 * send nothing. After DESTROY the record is gone and SHOW does nothing.
 */
#include "classes/tray_object.h"

#include "platform/cp1254_codec.h"
#include "platform/seam.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

namespace vexo {

QString NotifyIconRecord::tip() const
{
    // With no NUL, all 128 bytes are decoded.
    const qsizetype end = szTip.indexOf('\0');
    return Cp1254Codec::decode(end < 0 ? szTip : szTip.left(end));
}

QEvent::Type TrayCallbackEvent::eventType()
{
    // Registered on the first call only; the static local keeps the same type for every later
    // call.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

quint32 trayMouseMessage(int activationReason)
{
    switch (activationReason) {
    case QSystemTrayIcon::Trigger: return 0x0202;     // WM_LBUTTONUP
    case QSystemTrayIcon::DoubleClick: return 0x0203; // WM_LBUTTONDBLCLK
    case QSystemTrayIcon::Context: return 0x0205;     // WM_RBUTTONUP
    case QSystemTrayIcon::MiddleClick: return 0x0208; // WM_MBUTTONUP
    default: return 0;
    }
}

// ---- The desktop's tray ----

struct QtTrayBackend::Shown
{
    QPointer<QWidget> window;
    quint32 id = 0;
    quint32 message = 0;
    std::unique_ptr<QSystemTrayIcon> icon;
};

QtTrayBackend::QtTrayBackend() = default;

QtTrayBackend::~QtTrayBackend()
{
    // Deleting each entry also destroys its icon through the unique_ptr.
    qDeleteAll(m_shown);
}

QSystemTrayIcon *QtTrayBackend::iconFor(const QWidget *window, quint32 id) const
{
    for (Shown *s : m_shown)
        if (s->window == window && s->id == id)
            return s->icon.get();
    return nullptr;
}

bool QtTrayBackend::notify(TrayCommand command, const NotifyIconRecord &record)
{
    Shown *shown = nullptr;
    // At most one entry can match, because Add refuses a pair that is already shown.
    for (Shown *s : m_shown)
        if (s->window == record.hWnd && s->id == record.uID)
            shown = s;
    switch (command) {
    case TrayCommand::Add: {
        if (shown)
            return false;
        shown = new Shown;
        shown->window = record.hWnd;
        shown->id = record.uID;
        shown->icon = std::make_unique<QSystemTrayIcon>();
        m_shown.append(shown);
        // The icon itself is the connection's context, so the lambda and its raw pointer die with
        // the icon when Delete destroys the entry.
        QObject::connect(shown->icon.get(), &QSystemTrayIcon::activated, shown->icon.get(),
                         [shown](QSystemTrayIcon::ActivationReason reason) {
                             const quint32 mouse = trayMouseMessage(reason);
                             // Nothing is posted when the window has gone or the activation has no
                             // mouse message. The message is read at click time, so the value from
                             // the latest Add or Modify is the one delivered.
                             if (shown->window && mouse)
                                 QCoreApplication::postEvent(shown->window,
                                                             new TrayCallbackEvent(shown->message, shown->id, mouse));
                         });
        break;
    }
    case TrayCommand::Modify:
        if (!shown)
            return false;
        break;
    case TrayCommand::Delete:
        if (!shown)
            return false;
        m_shown.removeOne(shown);
        delete shown;
        return true;
    }
    // Add and Modify end here. The icon changes only when its flag is set, but the tool-tip is
    // cleared when its flag is not set, and show() runs every time.
    shown->message = record.uCallbackMessage;
    if (record.uFlags & NotifyIconRecord::NIF_ICON)
        shown->icon->setIcon(record.hIcon);
    shown->icon->setToolTip((record.uFlags & NotifyIconRecord::NIF_TIP) ? record.tip() : QString());
    shown->icon->show();
    return true;
}

namespace {
// Falls back to a QtTrayBackend while no backend is installed.
constinit Seam<TrayBackend> installedBackend{stockOf<TrayBackend, QtTrayBackend>};
}

TrayBackend &trayBackend()
{
    return installedBackend.get();
}

void setTrayBackend(TrayBackend *backend)
{
    installedBackend.install(backend);
}

// ---- The tray object ----

JOVTRAYOBJECT25::JOVTRAYOBJECT25(QWidget *window, const QVariant &icon, const QVariant &toolTip,
                                 const QVariant &message)
    : m_record(std::make_unique<NotifyIconRecord>())
{
    m_record->cbSize = 504;
    // All three flags start out set; setICON and setTOOLTIP below clear a flag when no usable
    // value comes.
    m_record->uFlags = NotifyIconRecord::NIF_MESSAGE | NotifyIconRecord::NIF_ICON | NotifyIconRecord::NIF_TIP;
    if (window)
        setWINDOW(window);
    const bool isIcon = icon.canConvert<QIcon>() && icon.metaType() == QMetaType::fromType<QIcon>();
    // setICON refuses a null QIcon, so a window without an icon leaves the icon flag cleared.
    setICON(isIcon ? icon : (window ? QVariant::fromValue(window->windowIcon()) : QVariant()));
    const bool isText = toolTip.metaType() == QMetaType::fromType<QString>();
    // A window with an empty caption still sets the tool-tip flag, with empty text.
    setTOOLTIP(isText ? toolTip : (window ? QVariant(window->windowTitle()) : QVariant()));
    setMESSAGE(message);
}

JOVTRAYOBJECT25::~JOVTRAYOBJECT25()
{
    AXIT();
}

void JOVTRAYOBJECT25::SHOW()
{
    if (!m_record)
        return;
    if (m_visible) {
        trayBackend().notify(TrayCommand::Modify, *m_record);
    } else {
        // The backend's answer is ignored, so the object counts as visible even when Add is
        // refused.
        trayBackend().notify(TrayCommand::Add, *m_record);
        m_visible = true;
    }
}

void JOVTRAYOBJECT25::HIDE()
{
    if (!m_record || !m_visible)
        return;
    trayBackend().notify(TrayCommand::Delete, *m_record);
    m_visible = false;
}

void JOVTRAYOBJECT25::REFRESH()
{
    if (m_visible)
        SHOW();
}

void JOVTRAYOBJECT25::DESTROY()
{
    if (!m_record)
        return;
    HIDE();
    m_record.reset();
}

QWidget *JOVTRAYOBJECT25::setWINDOW(QWidget *window)
{
    if (window) {
        m_window = window;
        if (m_record)
            m_record->hWnd = window;
    } else {
        // Hides first, so that Delete still carries the old window in its key.
        HIDE();
        m_window = nullptr;
        if (m_record)
            m_record->hWnd = nullptr;
    }
    REFRESH();
    return m_window;
}

std::optional<QIcon> JOVTRAYOBJECT25::setICON(const QVariant &icon)
{
    // The variant must hold exactly a QIcon; a convertible value is refused.
    if (icon.metaType() == QMetaType::fromType<QIcon>() && !icon.value<QIcon>().isNull()) {
        m_icon = icon.value<QIcon>();
        if (m_record) {
            m_record->uFlags |= NotifyIconRecord::NIF_ICON;
            m_record->hIcon = *m_icon;
        }
    } else {
        // The record keeps the old handle; only the flag says there is none.
        m_icon.reset();
        if (m_record)
            m_record->uFlags &= ~NotifyIconRecord::NIF_ICON;
    }
    REFRESH();
    return m_icon;
}

QString JOVTRAYOBJECT25::setTOOLTIP(const QVariant &toolTip)
{
    if (toolTip.metaType() == QMetaType::fromType<QString>()) {
        m_toolTip = toolTip.toString();
        if (m_record) {
            m_record->uFlags |= NotifyIconRecord::NIF_TIP;
            const QByteArray bytes = Cp1254Codec::encode(m_toolTip.left(63));
            m_record->szTip.replace(0, bytes.size(), bytes);
            // Only the leading bytes are overwritten, and the NUL cuts off older text: "Hello
            // world" then "Hi" leaves "Hi\0lo world…", which tip() reads as "Hi".
            m_record->szTip[bytes.size()] = '\0';
        }
    } else {
        m_toolTip.clear();
        if (m_record) {
            m_record->szTip[0] = '\0';
            m_record->uFlags &= ~NotifyIconRecord::NIF_TIP;
        }
    }
    REFRESH();
    return m_toolTip;
}

quint32 JOVTRAYOBJECT25::setMESSAGE(const QVariant &message)
{
    bool number = false;
    // Only numeric meta types count; a string such as "32770" falls back to 0x8002. A double is
    // cut by toLongLong (3.9 gives 3), and −1 wraps to 0xFFFFFFFF.
    switch (message.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float:
        number = true;
        break;
    default:
        break;
    }
    m_message = number ? static_cast<quint32>(message.toLongLong()) : DefaultMessage;
    if (m_record)
        m_record->uCallbackMessage = m_message;
    REFRESH();
    return m_message;
}

} // namespace vexo
