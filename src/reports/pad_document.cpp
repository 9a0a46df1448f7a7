/*
 * Converts pad text between the editor and disk. Plain text goes through Windows-1254, with line
 * ends normalised to "\n" on reading and to CR LF on writing; rich text goes through the RTF
 * reader and writer.
 */
#include "reports/pad_document.h"

#include "platform/cp1254_codec.h"
#include "platform/posix_io.h"
#include "reports/report_file.h"
#include "reports/rtf_reader.h"
#include "reports/rtf_writer.h"

#include <cerrno>
#include <QTextDocument>

namespace vexo {

QString padTextFromBytes(const QByteArray &bytes)
{
    return padTextFromReport(Cp1254Codec::decode(bytes));
}

QString padTextFromReport(QString text)
{
    // CR LF is replaced before a lone CR; the other order would turn each CR LF into two line
    // ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QByteArray padTextToBytes(const QString &text)
{
    QString crlf = text;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    return Cp1254Codec::encode(crlf);
}

QString padPlainText(const QTextDocument &document)
{
    // toRawText keeps the no-break spaces and form feeds that toPlainText would change; an
    // embedded object leaves only its placeholder character, which is dropped.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

void setPadPlainText(QTextDocument *document, const QString &text)
{
    document->setPlainText(text);
}

bool isRichName(const QString &name)
{
    // Only the last three letters are compared, so both "x.rtf" and "REPORTRTF" count as rich
    // names.
    return name.right(3).toUpper() == QStringLiteral("RTF");
}

bool loadPadFile(const QString &path, QTextDocument *document, QString *why)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes)) {
        if (why)
            *why = errno == ENOENT ? QString() : readFailureCause(errno);
        return false;
    }
    // A file named as rich text whose bytes the RTF reader refuses is loaded as plain text
    // instead.
    if (isRichName(path) && readRtf(bytes, document))
        return true;
    setPadPlainText(document, padTextFromBytes(bytes));
    return true;
}

bool savePadFile(const QString &path, const QTextDocument &document, bool rich, QString *why, QString *narrowed)
{
    return writeFileBytes(path, rich ? writeRtf(document) : padTextToBytes(padPlainText(document)), why, narrowed);
}

} // namespace vexo
