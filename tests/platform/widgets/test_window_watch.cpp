#include "platform/widgets/window_watch.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "quiet_waits.h"

using namespace vexo;

// Where there is no X server (here Qt's offscreen platform, as with every window test but the X11
// ones under x11/), the system shows the windows itself: the watch, past its grace, leaves a dialog
// and a modal window as they were, shown as asked, and a second show after a hide as well.
TEST(WindowWatch, WithoutAnXServerItLeavesTheWindowsAlone)
{
    installWindowWatch();
    installWindowWatch();
    QWidget owner;
    owner.show();
    QDialog help(&owner);
    QDialog modal(&owner);
    modal.setModal(true);
    for (int round = 0; round < 2; ++round) {
        help.show();
        modal.show();
        // Proves the watch does nothing to them: beyond the grace it gives the window manager.
        test::letTimePass(kWindowManagerGraceMs + 300);
        for (QDialog *dialog : {&help, &modal}) {
            EXPECT_TRUE(dialog->isVisible());
            ASSERT_NE(dialog->windowHandle(), nullptr);
            EXPECT_TRUE(dialog->windowHandle()->isExposed());
            EXPECT_FALSE(dialog->windowHandle()->flags().testFlag(Qt::BypassWindowManagerHint));
        }
        modal.hide();
        help.hide();
    }
}
