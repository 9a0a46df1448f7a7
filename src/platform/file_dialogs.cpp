/*
 * Backs the file and folder choosers with a base that chooses nothing: each method returns an
 * empty string, which callers read as a cancel, and fileDialogs() hands out whatever the seam
 * holds, as setFileDialogs installs it.
 */
#include "platform/file_dialogs.h"

#include "platform/seam.h"

namespace vexo {

namespace {
constinit Seam<FileDialogs> g_dialogs{stockOf<FileDialogs>};
} // namespace

QString FileDialogs::openFile(QWidget *, const QString &, const QString &, const QString &)
{
    return {};
}

QString FileDialogs::saveFile(QWidget *, const QString &, const QString &, const QString &)
{
    return {};
}

QString FileDialogs::folder(QWidget *, const QString &, const QString &)
{
    return {};
}

// Leaves chosen untouched, so the caller still sees the filter it passed in as the one shown
// first.
QString FileDialogs::saveFileWithFilter(QWidget *, const QString &, const QString &, const QStringList &, int &)
{
    return {};
}

FileDialogs &fileDialogs()
{
    return g_dialogs.get();
}

void setFileDialogs(FileDialogs *dialogs)
{
    g_dialogs.install(dialogs);
}

} // namespace vexo
