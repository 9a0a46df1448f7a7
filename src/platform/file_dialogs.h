#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vexo {

// File and folder choosers pass through one seam like the message boxes, so that tests answer them.
// An empty result means the user cancelled. This base class chooses nothing, as a program without
// windows must; the program installs Qt's choosers (`QtFileDialogs`, platform/widgets) at start-up.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual QString openFile(QWidget *owner, const QString &caption, const QString &folder,
                             const QString &filter);
    virtual QString saveFile(QWidget *owner, const QString &caption, const QString &path,
                             const QString &filter);
    virtual QString folder(QWidget *owner, const QString &caption, const QString &start);
    // A save chooser offering several filters; `chosen` (from 1) holds the filter shown first when
    // called and the filter the user left selected on return. It does not ask about an existing
    // file: the caller does.
    virtual QString saveFileWithFilter(QWidget *owner, const QString &caption, const QString &path,
                                       const QStringList &filters, int &chosen);
};

FileDialogs &fileDialogs();
// Installs a chooser (not owned); nullptr puts the one that chooses nothing back.
void setFileDialogs(FileDialogs *dialogs);

} // namespace vexo
