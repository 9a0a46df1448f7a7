// The tray object's record and the commands it sends, through a recording backend.
#include "classes/tray_object.h"

#include <QPixmap>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

struct RecordingTray : TrayBackend
{
    // Installs itself as the backend for its lifetime, so every tray object in a test sends its
    // commands here.
    RecordingTray() { setTrayBackend(this); }
    ~RecordingTray() override { setTrayBackend(nullptr); }
    bool notify(TrayCommand command, const NotifyIconRecord &record) override
    {
        commands << command;
        records << record;
        return false; // a refusal changes nothing for the object
    }
    QList<TrayCommand> commands;
    QList<NotifyIconRecord> records;
};

// A one-colour icon, so a test can tell which icon it got from its centre pixel.
QIcon solidIcon(QColor c)
{
    QPixmap pm(16, 16);
    pm.fill(c);
    return QIcon(pm);
}

class TrayObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window's title and red icon are what a tray object falls back to when its own
        // arguments are missing.
        window.setWindowTitle(QStringLiteral("Yem Rasyonu"));
        window.setWindowIcon(solidIcon(Qt::red));
    }
    RecordingTray tray;
    QWidget window;
};

using C = TrayCommand;

TEST_F(TrayObject, InitFillsTheRecord)
{
    // The arguments are the window, the icon, the tool-tip and the callback message.
    JOVTRAYOBJECT25 t(&window, QVariant::fromValue(solidIcon(Qt::blue)), QStringLiteral("İpucu"), 0x8010);
    const NotifyIconRecord *r = t.record();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->cbSize, 504u);
    EXPECT_EQ(r->uFlags, 7u);
    EXPECT_EQ(r->hWnd, &window);
    // A single icon per window: the ID is 0.
    EXPECT_EQ(r->uID, 0u);
    EXPECT_EQ(r->uCallbackMessage, 0x8010u);
    EXPECT_EQ(r->tip(), QStringLiteral("İpucu"));
    EXPECT_EQ(r->szTip.left(6), QByteArray("\xDDpucu\0", 6)); // Windows-1254 bytes
    EXPECT_FALSE(t.ISVISIBLE());
    EXPECT_TRUE(tray.commands.isEmpty()); // nothing shows before SHOW
}

TEST_F(TrayObject, MissingArgumentsComeFromTheWindow)
{
    JOVTRAYOBJECT25 t(&window);
    ASSERT_TRUE(t.ICON());
    EXPECT_EQ(t.ICON()->pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(t.TOOLTIP(), QStringLiteral("Yem Rasyonu"));
    EXPECT_EQ(t.record()->tip(), QStringLiteral("Yem Rasyonu"));
    // With no message given, 32770 is used.
    EXPECT_EQ(t.MESSAGE(), 32770u);

    // No window at all: no icon, no tool-tip, both flags off.
    JOVTRAYOBJECT25 bare(nullptr);
    EXPECT_FALSE(bare.ICON());
    // Only the message flag remains, and the tip starts with its terminator.
    EXPECT_EQ(bare.record()->uFlags, NotifyIconRecord::NIF_MESSAGE);
    EXPECT_EQ(bare.record()->szTip.at(0), '\0');
}

TEST_F(TrayObject, ToolTipKeepsSixtyThreeCharacters)
{
    JOVTRAYOBJECT25 t(&window);
    // A run of 100 x's with "AB" at positions 62 and 63, so a 63-character cut keeps the A and
    // puts the terminator where the B was.
    const QString longTip = QString(100, QLatin1Char('x')).replace(62, 2, QStringLiteral("AB"));
    EXPECT_EQ(t.setTOOLTIP(longTip), longTip); // the object keeps it whole
    const QByteArray &tip = t.record()->szTip;
    EXPECT_EQ(tip.left(63), longTip.left(63).toLatin1());
    EXPECT_EQ(tip.at(62), 'A');
    EXPECT_EQ(tip.at(63), '\0');
    EXPECT_EQ(t.record()->tip().size(), 63);

    // Any value that is not a string clears both the text and the NIF_TIP flag; a later string
    // sets them again.
    t.setTOOLTIP(QVariant(12)); // not a string: cleared
    EXPECT_EQ(t.TOOLTIP(), QString());
    EXPECT_EQ(tip.at(0), '\0');
    EXPECT_EQ(t.record()->uFlags & NotifyIconRecord::NIF_TIP, 0u);
    t.setTOOLTIP(QStringLiteral("ab"));
    EXPECT_EQ(t.record()->tip(), QStringLiteral("ab"));
    EXPECT_NE(t.record()->uFlags & NotifyIconRecord::NIF_TIP, 0u);
}

TEST_F(TrayObject, MessageTakesNumbersOnly)
{
    // A string is not parsed, even one that reads as a number, so the default stays.
    JOVTRAYOBJECT25 t(&window, {}, {}, QStringLiteral("0x8005"));
    EXPECT_EQ(t.MESSAGE(), 32770u);
    // Numbers of any type are taken, and -1 wraps to 0xFFFFFFFF. A non-numeric string or an empty
    // value falls back to 32770. Each accepted value is also written into the record.
    const struct { QVariant value; quint32 want; } cases[] = {
        {QVariant(0x8005), 0x8005u},
        {QVariant(QStringLiteral("abc")), 32770u},
        {QVariant(), 32770u},
        {QVariant(-1), 0xFFFFFFFFu}, // kept as an unsigned 32-bit value
        {QVariant(1024.0), 1024u},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(t.setMESSAGE(c.value), c.want) << c.value.toString().toStdString();
        EXPECT_EQ(t.record()->uCallbackMessage, c.want);
    }
}

TEST_F(TrayObject, ShowTwiceAddsThenModifies)
{
    JOVTRAYOBJECT25 t(&window);
    t.SHOW();
    EXPECT_TRUE(t.ISVISIBLE()); // even though the backend refused
    t.SHOW();
    t.REFRESH();
    // While shown, a second SHOW and a REFRESH each send Modify.
    EXPECT_EQ(tray.commands, (QList<C>{C::Add, C::Modify, C::Modify}));
    t.HIDE();
    t.HIDE(); // hidden already: nothing
    t.REFRESH();
    // A HIDE while shown sends one Delete; a HIDE or a REFRESH while hidden sends nothing.
    EXPECT_EQ(tray.commands, (QList<C>{C::Add, C::Modify, C::Modify, C::Delete}));
    EXPECT_FALSE(t.ISVISIBLE());
    t.SHOW();
    // After a HIDE, SHOW adds the icon anew.
    EXPECT_EQ(tray.commands.last(), C::Add);
}

TEST_F(TrayObject, EveryChangeFollowsAtOnceWhileShown)
{
    JOVTRAYOBJECT25 t(&window);
    // While hidden, setters change only the record.
    t.setTOOLTIP(QStringLiteral("hidden")); // not shown: no command
    EXPECT_TRUE(tray.commands.isEmpty());
    t.SHOW();
    t.setTOOLTIP(QStringLiteral("yeni"));
    t.setICON(QVariant::fromValue(solidIcon(Qt::green)));
    t.setMESSAGE(0x9000);
    t.setICON(QVariant()); // cleared: the flag goes, the record keeps the old handle
    // While shown, each setter sends one Modify carrying the record as it now stands.
    EXPECT_EQ(tray.commands, (QList<C>{C::Add, C::Modify, C::Modify, C::Modify, C::Modify}));
    EXPECT_EQ(tray.records.at(1).tip(), QStringLiteral("yeni"));
    EXPECT_EQ(tray.records.at(3).uCallbackMessage, 0x9000u);
    const NotifyIconRecord &last = tray.records.last();
    EXPECT_EQ(last.uFlags & NotifyIconRecord::NIF_ICON, 0u);
    EXPECT_EQ(last.hIcon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_FALSE(t.ICON());
}

TEST_F(TrayObject, ClearingTheWindowRemovesTheIcon)
{
    JOVTRAYOBJECT25 t(&window);
    t.SHOW();
    EXPECT_EQ(t.setWINDOW(nullptr), nullptr);
    // Clearing the window while shown sends Delete, then clears hWnd in the record.
    EXPECT_EQ(tray.commands, (QList<C>{C::Add, C::Delete}));
    EXPECT_EQ(tray.records.last().hWnd, &window); // deleted under the window it was added for
    EXPECT_FALSE(t.ISVISIBLE());
    EXPECT_EQ(t.record()->hWnd, nullptr);
    QWidget other;
    t.setOWNER(&other); // a new window while hidden shows nothing
    EXPECT_EQ(tray.commands.size(), 2);
    // setOWNER sets the same window that WINDOW returns.
    EXPECT_EQ(t.WINDOW(), &other);
}

TEST_F(TrayObject, DestroyHidesAndReleasesTheRecord)
{
    {
        JOVTRAYOBJECT25 t(&window);
        t.SHOW();
        t.DESTROY();
        EXPECT_EQ(t.record(), nullptr);
        EXPECT_FALSE(t.ISVISIBLE());
        // A destroyed object does nothing any more.
        t.SHOW();
        t.HIDE();
        t.DESTROY();
        t.setTOOLTIP(QStringLiteral("x"));
        // Only the first SHOW and the DESTROY reached the backend.
        EXPECT_EQ(tray.commands, (QList<C>{C::Add, C::Delete}));
    }
    // Going out of scope while shown takes the icon away.
    tray.commands.clear();
    {
        JOVTRAYOBJECT25 t(&window);
        t.SHOW();
    }
    // The destructor of a shown object sends Delete.
    EXPECT_EQ(tray.commands, (QList<C>{C::Add, C::Delete}));
}

TEST(TrayMouseMessages, ActivationsAsMouseMessages)
{
    // Each activation reason maps to a fixed mouse-message number; Unknown gives 0.
    EXPECT_EQ(trayMouseMessage(QSystemTrayIcon::Trigger), 0x202u);
    EXPECT_EQ(trayMouseMessage(QSystemTrayIcon::DoubleClick), 0x203u);
    EXPECT_EQ(trayMouseMessage(QSystemTrayIcon::Context), 0x205u);
    EXPECT_EQ(trayMouseMessage(QSystemTrayIcon::MiddleClick), 0x208u);
    EXPECT_EQ(trayMouseMessage(QSystemTrayIcon::Unknown), 0u);
}

} // namespace
