#pragma once

#include <QDialog>
#include <QVariant>

class QPushButton;

namespace vexo {

class PBFILESLE;

// Asks for the folder of a reference-database backup. The extra argument is a text (a file name kept
// with the chosen folder, usually empty) or a list {file name, dialog caption}. SFFTXTVAL holds the
// confirmed path; it stays empty when the dialog ends any other way than through "Tamam".
class QVFOLDERDIALOGWINDOW : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPathId = 100;

    QVFOLDERDIALOGWINDOW(QWidget *owner, const QVariant &extra);

    QString SFFTXTVAL;

    // What the chosen folder is for. A backup's or a restore's folder must be a full path to a folder:
    // "Tamam" says what is wrong and keeps the dialog open otherwise; a backup's folder that does not
    // exist is made on the user's yes (the proposed one is made by the backup itself).
    enum class FolderUse { Any, Backup, Restore };
    void setUse(FolderUse use) { m_use = use; }

    PBFILESLE *SLEYEDDIZ() const { return m_path; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void PBTAMAM();
    void PBIPTAL();
    // Centres the dialog over its owner, shows it modally and returns SFFTXTVAL.
    QString run();

private:
    void POSTINIT(const QVariant &extra);
    // Whether the typed folder suits its use; says why not (or makes it on the user's yes).
    bool folderAccepted(const QString &typed);

    PBFILESLE *m_path = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    FolderUse m_use = FolderUse::Any;
};

} // namespace vexo
