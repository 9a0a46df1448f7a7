/*
 * Turns the file names the user types into the names the program reads and writes. Names that
 * differ only in letter case, by the Turkish rules or the general ones, are matched through
 * caseless. filesNamedAlike lists the entries of a path's folder that match its name, and
 * fileNamedBy picks from that list the one file a typed name means, or reports several.
 * longestWritableName and nameTooLongText check a name's bytes against the folder's limit less
 * what temporaries add. saveAsPath builds a save name, and madeNameNote tells how it differs from
 * the typed one.
 */
#include "problem/typed_file_names.h"

#include "platform/own_temp_files.h"
#include "problem/turkish_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <unistd.h>

namespace vexo {

namespace {

QString folderOf(const QString &path)
{
    // A path without '/' has no folder part and gives an empty string; the kept slash lets
    // saveAsPath append the name directly.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString nameOf(const QString &path)
{
    // lastIndexOf gives -1 when there is no slash, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// An extension that is one: a point and three characters, none of them a point.
bool hasRealExtension(const QString &name)
{
    // More than four characters, so a name that is only ".abc" keeps it as its name; "PROB.VXO"
    // has '.' at index 4 and no point in "VXO".
    return name.size() > 4 && name.at(name.size() - 4) == u'.' && !name.right(3).contains(u'.');
}

// The name with every letter case folded away, the four I's of the Turkish alphabet as one letter:
// by the general rule i and I are one, by the Turkish one i and İ, and ı and I.
QString caseless(QString name)
{
    // Every I-like letter first becomes plain i, so toCaseFolded, which alone keeps ı and İ apart
    // from i, folds all four together: "DİZİ" and "DIZI" both end as "dizi".
    for (QChar &c : name) {
        if (c == u'I' || c == u'ı' || c == u'İ')
            c = u'i';
    }
    return name.toCaseFolded();
}

} // namespace

bool sameNameIgnoringCase(const QString &a, const QString &b)
{
    return caseless(a) == caseless(b);
}

QStringList filesNamedAlike(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty())
        return {};
    const QDir folder = info.absoluteDir();
    QStringList exact;
    QStringList others;
    // Hidden and system entries are listed too, so a hidden file that differs only in case is
    // still found.
    for (const QString &entry :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        // The exact match is kept apart so that it comes first whatever its sort position, which
        // fileNamedBy relies on.
        if (entry == name)
            exact.append(folder.filePath(entry));
        else if (sameNameIgnoringCase(entry, name))
            others.append(folder.filePath(entry));
    }
    return exact + others;
}

int longestWritableName(const QString &folder, int temporaries)
{
    // An empty folder is asked about as the current one; a result of -1 (failure or no limit)
    // falls back to NAME_MAX.
    long limit = ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    // Each level of temporaries takes kOwnTempNameExtra bytes from the limit, so with two levels
    // the name may have the limit less twice that.
    return int(limit) - temporaries * kOwnTempNameExtra;
}

QString nameTooLongText(const QString &path, int temporaries)
{
    const QFileInfo info(path);
    // Bytes of the encoded name, not characters: in a UTF-8 locale a Turkish letter takes two
    // bytes, so a name with fewer characters than the limit may still be too long.
    const qsizetype bytes = QFile::encodeName(info.fileName()).size();
    const int longest = longestWritableName(info.absolutePath(), temporaries);
    if (bytes <= longest)
        return {};
    return QStringLiteral("dosya adı çok uzun: %1 bayt; bu klasörde bir dosya adı en çok %2 bayt olabilir")
        .arg(bytes)
        .arg(longest);
}

QString madeNameNote(const QString &typedName, const QString &madeName)
{
    const QString typed = nameOf(typedName);
    const QString made = nameOf(madeName);
    // No note when the made name is the typed one but for case or an added extension: typed
    // "rasyon", made "RASYON.VXO" gives extension ".VXO", and "rasyon.VXO" matches.
    const QString extension = hasRealExtension(made) ? made.right(4) : QString();
    if (typed.isEmpty() || sameNameIgnoringCase(typed, made) || sameNameIgnoringCase(typed + extension, made))
        return {};
    return QStringLiteral(" (yazılan \"%1\" adından %2 yapıldı)").arg(typed, made);
}

QString saveAsPath(const QString &chosen, const QString &extension)
{
    QString name = nameOf(chosen);
    // Only a point and three characters are dropped: "a.b.c" has "b.c" as its last three, so it
    // keeps its whole name and gets the extension after it.
    if (hasRealExtension(name))
        name.chop(4);
    name = TRUPPERQV(CHRCONT(name));
    // A name that the conversion leaves empty gives an empty path.
    if (name.isEmpty())
        return {};
    return folderOf(chosen) + name + extension;
}

std::optional<QString> fileNamedBy(const QString &path, QStringList *alike)
{
    const QStringList found = filesNamedAlike(path);
    if (found.isEmpty())
        return path;
    // The exact name comes first when it exists; a single other match is taken as the file, while
    // two or more others with no exact one give nothing.
    if (nameOf(found.first()) == nameOf(path) || found.size() == 1)
        return found.first();
    // alike may be null when the caller needs only the answer.
    if (alike)
        *alike = found;
    return std::nullopt;
}

QString ambiguousNameText(const QString &path, const QStringList &alike)
{
    QStringList names;
    for (const QString &p : alike)
        names.append(nameOf(p));
    return QStringLiteral("%1 adına, harflerinin büyüklüğü dışında aynı adlı birden çok dosya uyuyor (%2); "
                          "dosya adını bunlardan biri gibi yazınız.")
        .arg(nameOf(path), names.join(QStringLiteral(", ")));
}

} // namespace vexo
