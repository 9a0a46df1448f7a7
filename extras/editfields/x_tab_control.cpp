/*
 * Bars chosen tabs from selection by filtering the tab bar's events. APPENDTAB keeps a flag list
 * in step with the tabs it adds, and PREVENTSELECTION and ALLOWSELECTION flip those flags.
 * eventFilter swallows presses on barred tabs before the bar can act on them.
 */
#include "editfields/x_tab_control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QWheelEvent>

namespace vexo {

XTABCONTROL::XTABCONTROL(QWidget *owner)
    : QTabWidget(owner)
{
    // Without the filter the bar would select a tab on the press before this widget could refuse
    // it.
    tabBar()->installEventFilter(this);
}

int XTABCONTROL::APPENDTAB(const QString &name, const QString &caption, QWidget *page, const QIcon &image)
{
    m_allowed.append(true);
    page->setObjectName(name);
    return addTab(page, image, caption);
}

void XTABCONTROL::PREVENTSELECTION(int index)
{
    if (index >= 0 && index < m_allowed.size())
        m_allowed[index] = false;
}

void XTABCONTROL::ALLOWSELECTION(int index)
{
    if (index >= 0 && index < m_allowed.size())
        m_allowed[index] = true;
}

bool XTABCONTROL::allowed(int index) const
{
    // Indexes without a flag, -1 included, count as allowed.
    return index < 0 || index >= m_allowed.size() || m_allowed.at(index);
}

bool XTABCONTROL::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // tabAt answers -1 when the press falls on no tab; such presses pass through.
            const int k = tabBar()->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (k != -1 && !allowed(k))
                return true;
            break;
        }
        case QEvent::Wheel: return true; // the wheel would step over a barred tab
        // Keys on the bar are swallowed whatever the tab, so arrows never move the selection.
        case QEvent::KeyPress: return true;
        default: break;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void XTABCONTROL::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab and Ctrl+Page Up/Down reach the widget from its pages: they change nothing. Every other
    // key goes on to the window as usual.
    const bool switchesTab = (event->modifiers() & Qt::ControlModifier)
                             && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab
                                 || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown);
    // Accepting ends the key here, and QTabWidget's own handler, which would switch tabs, is never
    // called. An ignored key passes to the parent.
    if (switchesTab)
        event->accept();
    else
        event->ignore();
}

} // namespace vexo
