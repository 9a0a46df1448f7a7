#include "problem/report_lines.h"

#include "platform/atomic_file.h"
#include "platform/cp1254_codec.h"
#include "platform/file_attributes.h"
#include "problem/messages.h"

#include <QDir>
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
    return (QString(left, u' ') + text).leftJustified(width, u' ');
}

bool writeReportFile(const QString &path, const QString &text, QString *refusal, QString *narrowed)
{
    return writeFileBytes(path, Cp1254Codec::encode(text), refusal, narrowed);
}

bool writeFileBytes(const QString &path, const QByteArray &bytes, QString *refusal, QString *narrowed)
{
    if (refusal)
        refusal->clear();
    if (narrowed)
        narrowed->clear();
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const FileReplacement done = replaceWholeFile(path, {bytes});
    if (refusal && done.refused)
        *refusal = done.error;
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

void reportWriteFailed(QWidget *owner, const QString &refusal)
{
    ERRMESS(owner, QString(),
            QStringLiteral("Rapor dosyası oluşturma başarısız!") + QStringLiteral("\r\n\r\n")
                + (refusal.isEmpty() ? QStringLiteral("Sonra tekrar deneyiniz..") : refusal));
}

} // namespace vexo
