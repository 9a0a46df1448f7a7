/*
 * Asks for a folder in a modal dialog that has a path field and two picture buttons. The
 * constructor builds the controls and then hands the extra argument to POSTINIT, which prefills
 * the field from the proposed backup folder. "Tamam" checks the typed text with folderAccepted
 * against the use set by setUse. Only when it passes is the text copied into SFFTXTVAL and the
 * dialog ended with 1; "İptal" ends it with 0. run() returns SFFTXTVAL after the modal loop, so
 * callers get an empty string unless the user confirmed.
 */
#include "refdb/qv_folder_dialog.h"

#include "controls/picture_button.h"
#include "controls/window_placement.h"
#include "editfields/file_sle.h"
#include "platform/dialog_units.h"
#include "platform/message_sink.h"
#include "problem/messages.h"
#include "refdb/reference_backup.h"
#include "resources/resource_library.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace vexo {

namespace {

const QString kCaption = QStringLiteral("RM Dosyası (dBF) Yedekleme/Alma");

} // namespace

QVFOLDERDIALOGWINDOW::QVFOLDERDIALOGWINDOW(QWidget *owner, const QVariant &extra)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("QVFOLDERDIALOGWINDOW"));
    setWindowTitle(kCaption);
    setWindowIcon(ResourceLibrary::icon(QStringLiteral("VXOMAIN")));
    setModal(true);
    // The 8-point font is set before any dluRect call, so the fixed size and every control
    // rectangle are measured against this smaller font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(dluRect(font(), 0, 0, 268, 59).size());

    m_path = new PBFILESLE(this, dluRect(font(), 8, 11, 256, 12));
    m_path->setObjectName(QStringLiteral("SLEYEDDIZ"));
    const QRect ok = dluRect(font(), 208, 29, 24, 22);
    const QRect cancel = dluRect(font(), 236, 29, 24, 22);
    m_ok = pictureButton(this, QStringLiteral("VXOOK2"), QStringLiteral("Tamam"), QSize(24, 24), ok.size());
    m_ok->setObjectName(QStringLiteral("PBTAMAM"));
    m_ok->move(ok.topLeft());
    m_ok->setDefault(true);
    m_cancel = pictureButton(this, QStringLiteral("VXOIPTAL2"), QStringLiteral("İptal"), QSize(24, 24),
                             cancel.size());
    m_cancel->setObjectName(QStringLiteral("PBIPTAL"));
    m_cancel->move(cancel.topLeft());
    connect(m_ok, &QPushButton::clicked, this, &QVFOLDERDIALOGWINDOW::PBTAMAM);
    connect(m_cancel, &QPushButton::clicked, this, &QVFOLDERDIALOGWINDOW::PBIPTAL);

    // POSTINIT runs last because it writes into m_path, which must already exist.
    POSTINIT(extra);
}

void QVFOLDERDIALOGWINDOW::POSTINIT(const QVariant &extra)
{
    QString name;
    bool withCaption = false;
    // Only two argument shapes prefill the field: a text, or a list of exactly two entries. Any
    // other type, or a list of another size, returns early and leaves the field's own defaults.
    if (extra.typeId() == QMetaType::QString) {
        name = extra.toString();
    } else if (extra.typeId() == QMetaType::QStringList || extra.typeId() == QMetaType::QVariantList) {
        const QStringList list = extra.toStringList();
        if (list.size() != 2)
            return; // any other argument leaves the field as the field sets itself up
        name = list.at(0);
        withCaption = true;
        setWindowTitle(list.at(1));
    } else {
        return;
    }
    const QString start = proposedBackupFolder();
    m_path->NDIALOGTYPE = 2;
    // With file name "X" and proposed folder F, the field shows "F/X"; with an empty name it shows
    // F alone.
    m_path->setTextValue(name.isEmpty() ? start : start + u'/' + name);
    m_path->XFILTER = QStringList{QStringLiteral("*.DBF"), QStringLiteral("*.*")};
    m_path->SDBFNAME = name;
    if (withCaption) {
        m_path->XFILTERDESC = QStringList{QStringLiteral("Veritabanı Dosyaları"), QStringLiteral("Tüm Dosyalar")};
        m_path->SFDIALOGCAPTION = QStringLiteral("VEXO_Zud 2.5 RM Dosyası Yedekli Dizini Seçiniz");
    } else {
        m_path->SFDIALOGCAPTION = QStringLiteral("RM Dosyasını Yedeklemek/Almak İstediğiniz Dizini Seçiniz:");
    }
}

bool QVFOLDERDIALOGWINDOW::folderAccepted(const QString &typed)
{
    // Any skips every check; only the empty-text test in PBTAMAM can refuse it.
    if (m_use == FolderUse::Any)
        return true;
    const QString folder = typed.trimmed();
    const QString shown = QDir::toNativeSeparators(folder);
    const QString caption = QStringLiteral("Uyarı...");
    // The message suggests the typed text joined onto the proposed backup folder as an example
    // full path.
    if (!QDir::isAbsolutePath(folder)) {
        showMessage(this, caption,
                    QStringLiteral("\"%1\" bir klasörün tam yolu değil.\n\nKlasörü tam yoluyla yazınız "
                                   "(örneğin %2) ya da düğmeyle seçiniz.")
                        .arg(shown, QDir::toNativeSeparators(QDir(proposedBackupFolder()).filePath(folder))),
                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists()) {
        showMessage(this, caption, QStringLiteral("\"%1\" bir klasör değil, bir dosya.").arg(shown),
                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // A restore needs an existing folder, so a missing one is refused without offering to create
    // it.
    if (m_use == FolderUse::Restore) {
        showMessage(this, caption, QStringLiteral("\"%1\" klasörü yok.").arg(shown), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // cleanPath makes "F/" and "F" compare equal. The missing proposed folder is accepted without
    // a question, since the backup creates it.
    if (QDir::cleanPath(folder) == QDir::cleanPath(proposedBackupFolder()))
        return true; // the backup makes it
    if (!askYesNo(this, caption, QStringLiteral("\"%1\" klasörü yok.\n\nOluşturulsun mu?").arg(shown)))
        return false;
    if (!QDir().mkpath(folder)) {
        showMessage(this, caption,
                    QStringLiteral("\"%1\" klasörü oluşturulamadı; yazma izniniz olan bir yer seçiniz.").arg(shown),
                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void QVFOLDERDIALOGWINDOW::PBTAMAM()
{
    // Empty text or a refused folder keeps the dialog open and puts focus back on the field;
    // SFFTXTVAL is left unchanged.
    if (m_path->text().isEmpty() || !folderAccepted(m_path->text())) {
        m_path->setFocus();
        return;
    }
    // The stored text is untrimmed, although folderAccepted checked the trimmed form.
    SFFTXTVAL = m_path->text();
    done(1);
}

void QVFOLDERDIALOGWINDOW::PBIPTAL()
{
    done(0);
}

QString QVFOLDERDIALOGWINDOW::run()
{
    QVMOVEWINDOW(this);
    exec();
    // The result of exec is ignored; SFFTXTVAL is the dialog's only outcome.
    return SFFTXTVAL;
}

} // namespace vexo
