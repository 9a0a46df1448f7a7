/*
 * Builds fixed-width report lines and writes report files. reportLine pads or cuts text to
 * kReportLineWidth and adds CR LF, and centred places a title within a width. writeReportFile
 * encodes the text as Windows-1254 and passes it to writeFileBytes, which makes the folder and
 * replaces the file whole. The last two functions tell the user about narrowed rights or a failed
 * write.
 */
#include "problem/report_lines.h"

#include "platform/atomic_file.h"
#include "platform/cp1254_codec.h"
#include "platform/file_attributes.h"
#include "platform/posix_io.h"
#include "problem/messages.h"

#include <QFileInfo>

namespace vexo {

QString reportLine(const QString &content)
{
    return content.leftJustified(kReportLineWidth, u' ', true) + QStringLiteral("\r\n");
}

QString blankReportLine()
{
    return reportLine(QString());
}

QString centred(const QString &text, int width)
{
    if (text.size() >= width)
        return text.left(width);
    const qsizetype left = (width - text.size()) / 2;
    // Example: "AB" in width 5 gives left = 1, so " AB" is padded to " AB  ".
    return (QString(left, u' ') + text).leftJustified(width, u' ');
}

bool writeReportFile(const QString &path, const QString &text, QString *why, QString *narrowed)
{
    return writeFileBytes(path, Cp1254Codec::encode(text), why, narrowed);
}

bool writeFileBytes(const QString &path, const QByteArray &bytes, QString *why, QString *narrowed)
{
    if (why)
        why->clear();
    if (narrowed)
        narrowed->clear();
    // An empty path fails with *why left empty, so reportWriteFailed shows its try-again advice.
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    QString folder;
    // A nonzero code stops before any file is touched; `folder` is what the failure text names.
    if (const int err = makeFolders(info.absolutePath(), &folder); err != 0) {
        if (why)
            *why = folderFailureText(folder, err);
        return false;
    }
    const FileReplacement done = replaceWholeFile(path, {bytes});
    if (why && !done.ok)
        *why = replacementFailureText(path, done);
    // Without a narrowed out-parameter, only a successful write tells the rights notice itself.
    if (narrowed)
        *narrowed = done.narrowed;
    else if (done.ok)
        tellRightsChanged(info.fileName(), done.narrowed);
    return done.ok;
}

void reportRightsNarrowed(QWidget *owner, const QString &path, const QString &narrowed)
{
    if (!narrowed.isEmpty())
        UYARI(owner, QString(), QFileInfo(path).fileName() + QStringLiteral(" kaydedildi, ancak ") + narrowed + u'.');
}

void reportWriteFailed(QWidget *owner, const QString &why)
{
    ERRMESS(owner, QString(),
            QStringLiteral("Rapor dosyası oluşturma başarısız!") + QStringLiteral("\r\n\r\n")
                + (why.isEmpty() ? QStringLiteral("Sonra tekrar deneyiniz..") : why));
}

} // namespace vexo
