#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace vexo {

// Text reports are lines of exactly this many characters, blank-filled on the right and ended by
// CR LF; files hold Windows-1254 bytes.
constexpr int kReportLineWidth = 100;

// One report line: padded with blanks or cut to the line width, followed by CR LF.
QString reportLine(const QString &content);
// A blank report line.
QString blankReportLine();
// The text centred in `width` characters (cut when longer); an odd number of blanks leaves the extra
// one on the right.
QString centred(const QString &text, int width);

// Writes the bytes as the whole content of the file (created or replaced through a temporary file,
// replaceWholeFile), creating the file's folder when it is missing. False when any step failed; an
// old file is then left as it was, and *why (when given) says why in words for the user: a file that
// may not be replaced (the user protected it, a link the system would not let this user follow,
// rights the new file could not keep) is refused with its own words, any other failure names the file,
// its folder and the cause (a full disk, no permission, a read-only medium, a folder that cannot be
// made). What a replaced file could not keep of its rights (another user's file becoming this user's)
// goes into *narrowed for the caller to tell (reportRightsNarrowed), or to the rights notice without one.
[[nodiscard]] bool writeFileBytes(const QString &path, const QByteArray &bytes, QString *why = nullptr,
                    QString *narrowed = nullptr);

// Writes the text as the whole content of the file, as writeFileBytes does.
[[nodiscard]] bool writeReportFile(const QString &path, const QString &text, QString *why = nullptr,
                     QString *narrowed = nullptr);

// Tells, in a warning owned by `owner`, that the file was written but could not keep all of its
// rights ("<file> kaydedildi, ancak <narrowed>."); nothing when `narrowed` is empty.
void reportRightsNarrowed(QWidget *owner, const QString &path, const QString &narrowed);

// The message of a report that could not be written, owned by `owner`: its first line, and the
// failure's words (writeFileBytes) in place of the advice to try again later, which stays only when
// no cause is known.
void reportWriteFailed(QWidget *owner, const QString &why = {});

} // namespace vexo
