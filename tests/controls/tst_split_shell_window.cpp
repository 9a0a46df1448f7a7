// The split-pane frame as the main window builds it, with an MDI child, drawn for a person to look at:
// the pictures land in the temporary folder (split_shell_window.png, split_shell_window_drag.png).
#include "controls/icon_presets.h"
#include "controls/split_bar.h"
#include "controls/split_shell_window.h"
#include "controls/window_placement.h"
#include "resources/resource_library.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRubberBand>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

using namespace vexo;

// The test class has one slot, which builds the window, checks its geometry and saves two
// pictures. QTEST_MAIN at the end runs it, and the moc include supplies its meta-object.
class tst_SplitShellWindow : public QObject
{
    Q_OBJECT

private slots:
    void frameWithAnMdiChild();
};

namespace {

// Fetches a picture from the resource library by name. The name is read as Latin-1, so only plain
// ASCII keys are used with it.
QIcon picture(const char *name)
{
    return ResourceLibrary::icon(QString::fromLatin1(name));
}

// A stand-in for the navigation pane: the pane's pictures in a list.
QWidget *navigationStandIn()
{
    auto *list = new QListWidget;
    list->setIconSize(QSize(32, 32));
    list->setFrameShape(QFrame::NoFrame);
    // Each pair is a resource picture name and the item's label. The labels hold non-ASCII text,
    // which is why they go through fromUtf8.
    const std::pair<const char *, const char *> items[] = {
        {"ICON_DEPENSE", "Yem Maddesi Verileri"}, {"ICON_COMPTES", "Besin Maddesi Verileri"},
        {"HALICO", "Aktif Matris Yazımı"},        {"ICON_AA", "Besin Maddesi Oranları"},
        {"ICON_RECETTE", "Yem Maddesi Grupları"}, {"RUNMODE", "Yem Formülü"},
        {"RUNMODE2", "Aktif Matris"},             {"RUNMODE4", "Ham Madde Fiyatları"},
    };
    for (const auto &[icon, text] : items)
        list->addItem(new QListWidgetItem(picture(icon), QString::fromUtf8(text)));
    return list;
}

// Builds the widget that becomes the MDI child: a 5 by 5 grid, a status picture and three
// fixed-size buttons. Its window title and icon are set so that the subwindow's frame shows them.
QWidget *ingredientEditor()
{
    auto *editor = new QWidget;
    editor->setWindowTitle(QStringLiteral("Yem Maddeleri"));
    editor->setWindowIcon(picture("ICON_DEPENSE"));
    auto *layout = new QVBoxLayout(editor);
    auto *grid = new QTableWidget(5, 5);
    grid->setHorizontalHeaderLabels({QStringLiteral("Yem Maddesi"), QStringLiteral("Fiyat"), QStringLiteral("Sabit"),
                                     QStringLiteral("Alt Limit"), QStringLiteral("Üst Limit")});
    // The rows must match the 5 by 5 table and the loop bounds below. Empty strings still create
    // items, which show as blank cells.
    const char *rows[][5] = {
        {"Arpa", "9.2500", "", "0.0000", "40.0000"},
        {"Mısır", "10.4000", "", "0.0000", "50.0000"},
        {"Soya Küspesi", "21.7500", "", "5.0000", "30.0000"},
        {"Buğday Kepeği", "6.9000", "", "0.0000", "15.0000"},
        {"Mermer Tozu", "1.1000", "1.2000", "", ""},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(QString::fromUtf8(rows[r][c]));
            // Every column except the first, the names, is right-aligned as numbers are.
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    // The last column stretches to fill the width, and the first is sized to its longest name.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->resizeColumnToContents(0);
    layout->addWidget(grid);
    auto *buttons = new QHBoxLayout;
    auto *status = new QLabel;
    status->setPixmap(ResourceLibrary::icon(QStringLiteral("OKCVar")).pixmap(24));
    status->setToolTip(QStringLiteral("Çözüm optimum"));
    buttons->addWidget(status);
    buttons->addStretch();
    auto *all = new HSECPUSHBUTTON(editor, QStringLiteral("Hepsini seç"));
    auto *ok = new OKPUSHBUTTON(editor, QStringLiteral("Tamam"));
    auto *cancel = new CANCELPUSHBUTTON(editor, QStringLiteral("İptal"));
    // Each button is cast to ICONPUSHBUTTON so that one initializer list can hold all three types.
    // Each then gets the same 112 by 28 size.
    for (ICONPUSHBUTTON *b : {static_cast<ICONPUSHBUTTON *>(all), static_cast<ICONPUSHBUTTON *>(ok),
                              static_cast<ICONPUSHBUTTON *>(cancel)}) {
        b->setFixedSize(112, 28);
        buttons->addWidget(b);
    }
    cancel->DISABLE();
    layout->addLayout(buttons);
    return editor;
}

// Delivers a synthetic mouse event straight to w. sendEvent is synchronous, so the widget's
// handler has finished before this returns. The position is in w's own coordinates, and the global
// one is mapped from it. button is the button that changed; buttons are those held afterwards, so
// a drag move passes NoButton with LeftButton held.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

void tst_SplitShellWindow::frameWithAnMdiChild()
{
    JOVSPLITSHELLWINDOW shell;
    shell.setWindowTitle(QStringLiteral("VEXO_Zud"));
    shell.setWindowIcon(picture("VXOMAIN"));
    // Menu names contain non-ASCII letters, hence fromUtf8.
    for (const char *menu : {"Dosya", "Düzen", "Problem", "Raporlar", "Pencere", "Yardım"})
        shell.menuBar()->addMenu(QString::fromUtf8(menu));
    QToolBar *tools = shell.addToolBar(QStringLiteral("Araçlar"));
    tools->setIconSize(QSize(24, 24));
    tools->setMovable(false);
    // Each tool action uses its picture name as its text.
    for (const char *icon : {"ICON_NEW", "DiskUp", "PRINTERUP", "RunRun", "VxoYildirim", "ICOHELPUP"})
        tools->addAction(picture(icon), QString::fromLatin1(icon));
    shell.statusBar()->showMessage(QStringLiteral("Hazır"));
    shell.resize(960, 620);

    // The main window's own set-up.
    QWidget *pane = navigationStandIn();
    shell.setLEFTPANE(pane);
    shell.setLEFTSIZEPIXEL(170);
    shell.setPOSTYPE(PaneSizing::PIXEL);
    shell.setCANRESIZELEFTPANE(true);
    shell.setSHOWLEFTPANE(true);
    shell.show();
    // Waits until the window is really on screen, so the geometry checked below is the laid-out
    // one and grab() draws a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(&shell));

    QWidget *editor = ingredientEditor();
    QMdiSubWindow *sub = shell.mdiArea()->addSubWindow(editor);
    sub->resize(600, 330);
    editor->show();
    QVMOVEWINDOW(editor, 1);
    // Lets queued layout and move events run before positions are read.
    QCoreApplication::processEvents();

    // Worked geometry: the pane is 170 wide, the bar's left edge is at 170, and the MDI area
    // starts at 175. That leaves 5 pixels from the bar's left edge to the MDI area.
    QCOMPARE(pane->width(), 170);
    QCOMPARE(shell.vertSplitBar()->geometry().left(), 170);
    QCOMPARE(shell.mdiArea()->x(), 175);
    QCOMPARE(sub->pos(), QPoint(0, 0));

    const QString folder = QDir::tempPath();
    // grab() renders the whole window, including its menu, tool bar and status bar. The test fails
    // if the file cannot be written.
    QVERIFY(shell.grab().save(folder + QStringLiteral("/split_shell_window.png")));

    // Half-way through a drag of the split bar: the tracking rectangle 60 pixels to the right.
    JOVSPLITBAR *bar = shell.vertSplitBar();
    // The press at x 2 lands inside the bar. The move to x 62, with the left button still held, is
    // the 60-pixel drag; both points are in the bar's own coordinates.
    mouse(bar, QEvent::MouseButtonPress, QPoint(2, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(bar, QEvent::MouseMove, QPoint(62, 100), Qt::NoButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The pointer is checked for null before isVisible, because the rectangle may not exist
    // outside a drag.
    QVERIFY(bar->trackingRect() && bar->trackingRect()->isVisible());
    QVERIFY(shell.grab().save(folder + QStringLiteral("/split_shell_window_drag.png")));
    mouse(bar, QEvent::MouseButtonRelease, QPoint(62, 100), Qt::LeftButton, Qt::NoButton);
    // After the release, the pane has grown by the drag: 170 + 60 = 230.
    QCOMPARE(pane->width(), 230);
}

QTEST_MAIN(tst_SplitShellWindow)
#include "tst_split_shell_window.moc"
