// A core library's source for the layer tests (tests/platform/CMakeLists.txt). As it stands it builds
// with Qt Core and Gui, the Gui classes Qt Widgets also names (QAction) included; the probes that
// define one of the VEXO_PROBE_ names include a Qt Widgets header and must not build.
#include <QAction>
#include <QImage>
#include <QString>
#include <QtGui/QUndoStack>

#if defined(VEXO_PROBE_QWIDGET)
#include <QWidget>
#elif defined(VEXO_PROBE_QTWIDGETS_PATH)
#include <QtWidgets/QPushButton>
#endif

QString coreProbeText()
{
    QUndoStack stack;
    return QAction(QStringLiteral("Geri Al")).text() + QString::number(QImage(2, 2, QImage::Format_RGB32).width())
           + QString::number(stack.count());
}
