/*
 * Runs each of the three dialogs modally and hands back what it left behind: a 1-based position, a
 * text or a list of positions. matrixDialogs answers whatever the seam holds, which starts as the
 * stock implementation; setMatrixDialogs installs another.
 */
#include "matrix/matrix_dialogs.h"

#include "matrix/choice_dialogs.h"
#include "matrix/mbm_wind.h"
#include "platform/seam.h"

namespace vexo {

int MatrixDialogs::choose(QWidget *owner, const QString &caption, const QStringList &items)
{
    BCHOICE d(owner, caption, items);
    d.exec();
    return d.NSELECTED;
}

QString MatrixDialogs::askValue(QWidget *owner, const QString &prompt, const QString &value)
{
    MBM_WIND d(owner, prompt, value);
    d.exec();
    return d.CTXTVAL;
}

QList<int> MatrixDialogs::chooseMany(QWidget *owner, const QString &caption, const QStringList &items)
{
    BMARKTOPBOT d(owner, caption, items);
    d.exec();
    return d.ANSELECTED;
}

namespace {
// constinit makes the seam's initial value a compile-time one, so it is set before any other
// static initialiser can call matrixDialogs.
constinit Seam<MatrixDialogs> g_installed{stockOf<MatrixDialogs>};
}

MatrixDialogs &matrixDialogs()
{
    return g_installed.get();
}

void setMatrixDialogs(MatrixDialogs *dialogs)
{
    g_installed.install(dialogs);
}

} // namespace vexo
