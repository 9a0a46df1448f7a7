#pragma once

#include "platform/file_dialogs.h"

namespace vexo {

// Qt's own choosers, with the kinds of files named in Turkish. The program installs them at start-up
// (`installWidgetSeams`).
class QtFileDialogs : public FileDialogs
{
public:
    QString openFile(QWidget *owner, const QString &caption, const QString &folder,
                     const QString &filter) override;
    QString saveFile(QWidget *owner, const QString &caption, const QString &path,
                     const QString &filter) override;
    QString folder(QWidget *owner, const QString &caption, const QString &start) override;
    QString saveFileWithFilter(QWidget *owner, const QString &caption, const QString &path,
                               const QStringList &filters, int &chosen) override;
};

// The word the choosers show as the kind of a file of no known type.
QString unknownFileKind();

} // namespace vexo
