#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vexo {

// Names the user types for a file the program writes: what the name means on a file system where
// names differ by letter case, and whether the system can hold it.

// Whether two file names differ only in letter case, by the Turkish rules (i and İ, ı and I) or by
// the general ones (i and I): where the program came from such names were one file.
bool sameNameIgnoringCase(const QString &a, const QString &b);

// The existing files in the folder of `path` whose names differ from its name only in letter case,
// the exact name first, the others in name order; empty when none exists.
QStringList filesNamedAlike(const QString &path);

// The longest name, in bytes of the file system's encoding, of a file the program can write in the
// folder: the system's limit less what its temporaries add (kOwnTempNameExtra), `temporaries` deep (a
// problem saved under another name is written into a temporary that is itself saved through one).
constexpr int kProblemFileTemporaries = 2;
int longestWritableName(const QString &folder, int temporaries = 1);
// "dosya adı çok uzun: ..." when the name of `path` is longer than longestWritableName; empty when it
// fits.
QString nameTooLongText(const QString &path, int temporaries = 1);

// What a typed name became, for a message about the made one: " (yazılan "<typed>" adından <made>
// yapıldı)" when the made name is not the typed one but for letter case and an added extension;
// empty otherwise.
QString madeNameNote(const QString &typedName, const QString &madeName);

// The path "Farklı Kaydet" makes of the chosen one: its name without an extension that is one (a point
// and three characters, none of them a point), safe (CHRCONT) and in Turkish capitals, with
// `extension` appended. Empty when no name is left.
QString saveAsPath(const QString &chosen, const QString &extension);

// The one existing file a typed path names, where names differing only in letter case are one file:
// the path itself when no file has such a name; the exact file, or the one other; nothing when
// several others do (*alike then lists them).
std::optional<QString> fileNamedBy(const QString &path, QStringList *alike = nullptr);

// The words for a name that several files fit but for letter case.
QString ambiguousNameText(const QString &path, const QStringList &alike);

} // namespace vexo
