/*
 * Reads an INI file whole into a list of classified lines and answers lookups by finding the first
 * section and then the first entry of a name, without regard to case. Every write goes through
 * edit, which checks all names and values first, loads the file, applies its edits to the line
 * list in order and writes the whole text back through writeFileAtomically, in the encoding it was
 * read in. Nothing but m_fileName is kept between calls, so each read or write loads the file
 * again. A missing file loads as empty, so reads give nothing and a write creates it.
 */
#include "problem/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/cp1254_codec.h"
#include "platform/file_attributes.h"
#include "platform/posix_io.h"
#include "platform/text_damage.h"
#include "platform/utf16_text.h"
#include "problem/app_globals.h"

#include <QFileInfo>

#include <cerrno>
#include <limits>

namespace vexo {

namespace {

// Room the platform's 1,024-byte buffers leave for a value and for the list of entry names.
constexpr qsizetype kValueLimit = 1023;
// GETSECTION counts each name's length plus one, so the names "A" and "BC" use 2 + 3 = 5 of it.
constexpr qsizetype kNameListLimit = 1023;

// One line of the file; its text is written back unchanged unless an edit replaces the line, so
// comments and blank lines survive every write.
struct IniLine
{
    enum Kind { Other, Header, Entry };
    QString text;
    Kind kind = Other;
    QString name;  // section of a header, entry name of an entry
    QString value; // entry value as the platform gives it back
};

// The lines and the line end every written line gets; CRLF stays for an empty file or one that
// mixes both ends.
struct IniText
{
    QList<IniLine> lines;
    QString eol = QStringLiteral("\r\n");
    bool utf8Marked = false; // written back as UTF-8 behind its mark
};

// sizeof counts the closing NUL, hence the "- 1" at each use: the mark is three bytes.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// The words for a file the program will not read or write as INI text.
QString unreadableText()
{
    return QStringLiteral("dosya UTF-16 (Unicode) olarak kaydedilmiş; program yalnız ANSI (Windows-1254) ya da "
                          "UTF-8 dosyalarını okur ve yazar");
}

// A failed replacement's cause in the user's words, from the system's text for it.
QString causeOfSystemText(const QString &systemText)
{
    // The first code whose osError text matches gives the user's words; a text matching none of
    // them is passed on as the system gave it.
    for (const int err : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EISDIR, EFBIG, EIO}) {
        if (systemText == osError(err))
            return writeFailureCause(err);
    }
    return systemText;
}

// A value loses its surrounding blanks and one pair of matching quotes around it.
QString profileValue(const QString &raw)
{
    QString v = raw.trimmed();
    // Only matching ends count: "\"a b\"" gives a b, while "'x\"" and a lone quote stay as they
    // are.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// A header's name runs up to the first "]", or to the line's end without one ("[Main" names Main).
// A ";" line is a comment. An entry needs an "=" after a non-blank name; anything else is Other.
// For example, " a = 'x' " is entry a with value x.
IniLine classify(const QString &text)
{
    IniLine line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        line.kind = IniLine::Header;
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    if (t.startsWith(u';'))
        return line;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return line;
    line.name = t.left(eq).trimmed();
    if (line.name.isEmpty())
        return line;
    line.kind = IniLine::Entry;
    line.value = profileValue(t.mid(eq + 1));
    return line;
}

// LF becomes the line end only when no CRLF appears at all. One final newline is dropped so it
// makes no empty last line. Only empty bytes, or the mark alone, give no lines: a file holding
// just "\n" keeps one blank line.
IniText parse(const QByteArray &bytes)
{
    IniText ini;
    ini.utf8Marked = iniEncoding(bytes) == IniEncoding::Utf8Marked;
    QString all = iniText(bytes);
    if (all.contains(u'\n') && !all.contains(QStringLiteral("\r\n")))
        ini.eol = QStringLiteral("\n");
    if (all.endsWith(u'\n'))
        all.chop(1);
    if (all.isEmpty() && bytes.size() == (ini.utf8Marked ? qsizetype(sizeof kUtf8Mark) - 1 : 0))
        return ini;
    for (QString text : all.split(u'\n')) {
        if (text.endsWith(u'\r'))
            text.chop(1);
        ini.lines.append(classify(text));
    }
    return ini;
}

// a comes from classify, already trimmed; only b is trimmed here.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The header line of the first section of that name, or -1.
qsizetype findSection(const IniText &ini, const QString &section)
{
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        if (ini.lines[i].kind == IniLine::Header && sameName(ini.lines[i].name, section))
            return i;
    }
    return -1;
}

// One past the section's last line.
qsizetype sectionEnd(const IniText &ini, qsizetype header)
{
    // Lines before the first header belong to no section and are never searched.
    qsizetype i = header + 1;
    while (i < ini.lines.size() && ini.lines[i].kind != IniLine::Header)
        ++i;
    return i;
}

// Searches only the section at this header, so an entry under a later section of the same name is
// never found.
qsizetype findEntry(const IniText &ini, qsizetype header, const QString &entry)
{
    const qsizetype end = sectionEnd(ini, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (ini.lines[i].kind == IniLine::Entry && sameName(ini.lines[i].name, entry))
            return i;
    }
    return -1;
}

// A folder, a failed read or unreadable bytes fail with the cause in *why; a missing file is an
// empty text.
std::optional<IniText> load(const QString &path, QString *why = nullptr)
{
    const auto fail = [why](const QString &text) -> std::optional<IniText> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    if (!QFileInfo::exists(path))
        return IniText{};
    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("bu adda bir klasör var"));
    // Read whole or not at all: a read that fails is never a shorter file, which a write would keep.
    QByteArray bytes;
    if (!readWholeFile(path, &bytes))
        return fail(QStringLiteral("dosya okunamadı: ") + readFailureCause(errno));
    // UTF-16 files and files holding zero bytes are never parsed, so edit never writes over them.
    if (const QString why = iniUnreadableText(bytes); !why.isEmpty())
        return fail(why);
    return parse(bytes);
}

// A file whose attributes cannot be read is not taken for read-only; the write itself then
// decides.
bool isReadOnly(const QString &path)
{
    const auto flags = readFileAttributes(path);
    return flags && (*flags & FA_READONLY);
}

bool breaksLine(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

// Both UTF-16 marks are tested before the UTF-8 mark; bytes that are neither are Windows-1254.
IniEncoding iniEncoding(const QByteArray &bytes)
{
    // UTF-16 begins with its mark (either order) or holds a NUL beside each of its Latin letters; a
    // stray NUL among 8-bit text makes no UTF-16 (it is damage: iniUnreadableText).
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bareUtf16Order(bytes) != Utf16Order::None)
        return IniEncoding::Unreadable;
    return bytes.startsWith(kUtf8Mark) ? IniEncoding::Utf8Marked : IniEncoding::Cp1254;
}

QString iniUnreadableText(const QByteArray &bytes)
{
    if (iniEncoding(bytes) == IniEncoding::Unreadable)
        return unreadableText();
    return zeroBytesInTextCause(bytes);
}

QString iniText(const QByteArray &bytes)
{
    switch (iniEncoding(bytes)) {
    case IniEncoding::Unreadable:
        return {};
    case IniEncoding::Utf8Marked:
        return QString::fromUtf8(bytes.mid(qsizetype(sizeof kUtf8Mark) - 1));
    case IniEncoding::Cp1254:
        break;
    }
    return Cp1254Codec::decode(bytes);
}

// Returns the object so that calls can follow in one expression.
INIFILE &INIFILE::INIT(const QString &fileName)
{
    m_fileName = fileName;
    return *this;
}

// "x.ini" becomes CPROGDIZIN/x.ini; a name holding "/" is used as it stands, and so is any name
// when CPROGDIZIN is empty.
QString INIFILE::filePath() const
{
    if (m_fileName.contains(u'/') || appGlobals().CPROGDIZIN.isEmpty())
        return m_fileName;
    return appGlobals().CPROGDIZIN + u'/' + m_fileName;
}

// Empty names and "WIN" are refused, and so is a read-only file. Otherwise zero bytes replace the
// file, so an existing one loses its content and any UTF-8 mark.
bool INIFILE::CREATE() const
{
    // The name of the system's own profile is never created or emptied.
    if (m_fileName.trimmed().toUpper() == u"WIN" || m_fileName.isEmpty())
        return false;
    const QString path = filePath();
    if (isReadOnly(path))
        return false;
    return writeFileAtomically(path, QByteArray());
}

QString INIFILE::GETSTRING(const QString &section, const QString &entry) const
{
    // An unreadable file reads as empty here; load's cause is not asked for.
    const auto ini = load(filePath());
    if (!ini)
        return {};
    const qsizetype header = findSection(*ini, section);
    if (header < 0)
        return {};
    const qsizetype line = findEntry(*ini, header, entry);
    if (line < 0)
        return {};
    // The cut to 1,023 characters can end in blanks, hence the second trim.
    return ini->lines[line].value.left(kValueLimit).trimmed();
}

QString INIFILE::GETSTRINGUPPER(const QString &section, const QString &entry) const
{
    return GETSTRING(section, entry).toUpper();
}

// Reads one sign and then digits up to the first non-digit: "12ab" gives 12, while "ab" and "-"
// give 0. GETSTRING has already removed leading blanks.
qint32 INIFILE::GETINT(const QString &section, const QString &entry) const
{
    const QString text = GETSTRING(section, entry);
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        // Capping at 2^31 keeps the qint64 from overflowing on long digit runs; the clamp below
        // then lets "-2147483648" through exactly and turns "99999999999" into 2147483647.
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
            magnitude = qint64(std::numeric_limits<qint32>::max()) + 1;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    return static_cast<qint32>(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

bool INIFILE::GETLOGIC(const QString &section, const QString &entry) const
{
    const QString value = GETSTRINGUPPER(section, entry);
    // "1", "Y" and "T" are all false.
    return value == u"TRUE" || value == u"ON" || value == u"YES";
}

// The first name that takes the count past 1,023 is left off, and so is every name after it. A
// repeated name appears each time it occurs.
QList<QPair<QString, QString>> INIFILE::GETSECTION(const QString &section) const
{
    QList<QPair<QString, QString>> pairs;
    const auto ini = load(filePath());
    if (!ini)
        return pairs;
    const qsizetype header = findSection(*ini, section);
    if (header < 0)
        return pairs;
    const qsizetype end = sectionEnd(*ini, header);
    qsizetype used = 0;
    for (qsizetype i = header + 1; i < end; ++i) {
        const IniLine &line = ini->lines[i];
        if (line.kind != IniLine::Entry)
            continue;
        used += line.name.size() + 1; // each name ends with a NUL in the platform's list
        if (used > kNameListLimit)
            break;
        // A repeated name reads the value of its first occurrence, as a lookup by name does.
        const IniLine &first = ini->lines[findEntry(*ini, header, line.name)];
        pairs.append({line.name, first.value.left(kValueLimit).trimmed()});
    }
    return pairs;
}

bool INIFILE::SETSTRING(const QString &section, const QString &entry, const QString &value) const
{
    return write(section, entry, value);
}

bool INIFILE::SETINT(const QString &section, const QString &entry, qint32 value) const
{
    return SETSTRING(section, entry, QString::number(value));
}

bool INIFILE::SETLOGIC(const QString &section, const QString &entry, bool value) const
{
    return SETSTRING(section, entry, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

bool INIFILE::DELETEENTRY(const QString &section, const QString &entry) const
{
    return write(section, entry, std::nullopt);
}

bool INIFILE::DELETESECTION(const QString &section) const
{
    return write(section, std::nullopt, std::nullopt);
}

// One edit with 0666 for a new file and no cause passed back.
bool INIFILE::write(const QString &section, const std::optional<QString> &entry,
                    const std::optional<QString> &value) const
{
    return edit(section, {{entry, value}}, 0666, nullptr);
}

// Edits apply in list order, so an entry given twice ends with its last value.
bool INIFILE::SETSTRINGS(const QString &section, const QList<QPair<QString, QString>> &entries,
                         unsigned newFileMode, QString *why) const
{
    QList<Edit> edits;
    for (const auto &[entry, value] : entries)
        edits.append({entry, value});
    return edit(section, edits, newFileMode, why);
}

// Empty for an empty name, and for any file load accepts, a missing one included.
QString INIFILE::unreadableReason() const
{
    QString why;
    if (m_fileName.isEmpty() || load(filePath(), &why))
        return {};
    return why;
}

// All edits are checked before the file is read, so one refused name or value leaves the file
// untouched.
bool INIFILE::edit(const QString &section, const QList<Edit> &edits, unsigned newFileMode, QString *whyOut) const
{
    QString ignored;
    QString &why = whyOut ? *whyOut : ignored;
    const auto refuse = [&why](const QString &text) {
        why = text;
        return false;
    };
    // "]" is refused because classify ends a header's name at the first one.
    const QString sectionName = section.trimmed();
    if (sectionName.isEmpty() || sectionName.contains(u']') || breaksLine(sectionName)
        || !Cp1254Codec::fits(sectionName))
        return refuse(QStringLiteral("bölüm adı dosyaya yazılamaz"));
    for (const Edit &e : edits) {
        if (e.entry) {
            const QString entryName = e.entry->trimmed();
            // A name the reader would take for a header or a comment, or that holds "=", could never
            // be read back.
            if (entryName.isEmpty() || entryName.contains(u'=') || entryName.startsWith(u'[')
                || entryName.startsWith(u';') || breaksLine(entryName) || !Cp1254Codec::fits(entryName))
                return refuse(QStringLiteral("\"%1\" adı dosyaya yazılamaz").arg(entryName));
        }
        if (e.value && (breaksLine(*e.value) || !Cp1254Codec::fits(*e.value)))
            return refuse(QStringLiteral("bir değer satır sonu ya da Windows-1254'te olmayan bir harf içeriyor"));
    }

    const QString path = filePath();
    if (m_fileName.isEmpty())
        return refuse(QStringLiteral("dosya adı yok"));
    auto ini = load(path, &why);
    if (!ini)
        return false;

    bool changed = false;
    for (const Edit &e : edits) {
        // Looked up again for each edit, since earlier edits may have added or removed lines.
        const qsizetype header = findSection(*ini, sectionName);
        if (!e.entry) {
            if (header >= 0) {
                // Removes the header and every line up to the next header, comments included; a
                // later section of the same name stays.
                ini->lines.remove(header, sectionEnd(*ini, header) - header);
                changed = true;
            }
            continue;
        }
        const QString entryName = e.entry->trimmed();
        if (!e.value) {
            const qsizetype line = header < 0 ? -1 : findEntry(*ini, header, entryName);
            if (line >= 0) {
                // Only the first entry of the name goes; a later duplicate then becomes the one
                // lookups find.
                ini->lines.removeAt(line);
                changed = true;
            }
            continue;
        }
        // Written without quotes, so a value with enclosing quotes or blanks reads back trimmed
        // and unquoted.
        const QString text = entryName + u'=' + *e.value;
        if (header < 0) {
            // A new section goes at the end of the file, after one blank line unless the file is
            // empty or already ends blank.
            if (!ini->lines.isEmpty() && !ini->lines.back().text.trimmed().isEmpty())
                ini->lines.append(classify(QString()));
            ini->lines.append(classify(u'[' + sectionName + u']'));
            ini->lines.append(classify(text));
            changed = true;
        } else if (const qsizetype line = findEntry(*ini, header, entryName); line >= 0) {
            // The entry keeps the spelling it has in the file.
            const QString kept = ini->lines[line].name + u'=' + *e.value;
            // A line that already reads exactly name=value is left alone; "a = 1" differs from
            // "a=1" and is rewritten as "a=1".
            if (ini->lines[line].text != kept) {
                ini->lines[line] = classify(kept);
                changed = true;
            }
        } else {
            // A new entry goes after the section's last entry, before blank lines and comments.
            qsizetype at = header + 1;
            for (qsizetype i = header + 1; i < sectionEnd(*ini, header); ++i) {
                if (ini->lines[i].kind == IniLine::Entry)
                    at = i + 1;
            }
            ini->lines.insert(at, classify(text));
            changed = true;
        }
    }
    // Nothing changed, so nothing is written: removing what is missing succeeds even on a
    // read-only file.
    if (!changed)
        return true;
    if (isReadOnly(path))
        return refuse(QStringLiteral("dosya salt okunur"));

    QString all;
    // Every line gets the line end, the last one included.
    for (const IniLine &line : ini->lines)
        all += line.text + ini->eol;
    // The file keeps the encoding it was read in: a file marked as UTF-8 stays so, mark and all.
    const QByteArray bytes = ini->utf8Marked ? QByteArray(kUtf8Mark) + all.toUtf8() : Cp1254Codec::encode(all);
    QString systemText;
    // newFileMode is passed for a file that does not exist yet; on failure systemText holds the
    // system's cause.
    if (writeFileAtomically(path, {bytes}, &systemText, nullptr, mode_t(newFileMode)))
        return true;
    return refuse(causeOfSystemText(systemText));
}

} // namespace vexo
