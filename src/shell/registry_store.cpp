#include "shell/registry_store.h"

#include "platform/atomic_file.h"
#include "platform/cp1254_codec.h"
#include "platform/file_attributes.h"
#include "platform/file_lock.h"
#include "platform/posix_io.h"
#include "platform/special_folders.h"
#include "platform/text_damage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>

namespace vexo {

namespace {

QString g_pathOverride;
// Why the registry file could not be changed the last time a change failed.
QString g_lastWriteFailure;
// Why the last read of the registry file failed; empty when it worked.
QString g_lastReadFailure;
// The damage the last read found in the file's own bytes; empty when it found none.
QString g_lastReadDamage;

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool startsWithKey(const QString &key, const QString &prefix)
{
    return key.size() > prefix.size() && key.at(prefix.size()) == u'\\'
           && key.startsWith(prefix, Qt::CaseInsensitive);
}

bool validKey(const QString &key)
{
    const QStringList parts = key.split(u'\\');
    for (const QString &part : parts) {
        if (part.isEmpty())
            return false;
        for (QChar c : part) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return false;
        }
    }
    return true;
}

using Sections = QList<RegistryStore::Section>;

qsizetype findSection(const Sections &sections, const QString &key)
{
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sameName(sections.at(i).key, key))
            return i;
    }
    return -1;
}

// A key exists when it has a section of its own or a section below it; a hive always exists.
bool keyExists(const Sections &sections, const QString &key)
{
    if (!key.contains(u'\\'))
        return true;
    return std::any_of(sections.begin(), sections.end(), [&](const RegistryStore::Section &s) {
        return sameName(s.key, key) || startsWithKey(s.key, key);
    });
}

bool hasSubkeys(const Sections &sections, const QString &key)
{
    return std::any_of(sections.begin(), sections.end(),
                       [&](const RegistryStore::Section &s) { return startsWithKey(s.key, key); });
}

// Gives the key and each of its ancestors a section, so that the file shows the whole tree.
qsizetype ensureSection(Sections &sections, const QString &key)
{
    const QStringList parts = key.split(u'\\');
    QString path;
    qsizetype index = -1;
    for (const QString &part : parts) {
        path = path.isEmpty() ? part : path + u'\\' + part;
        index = findSection(sections, path);
        if (index < 0) {
            sections.append({path, {}});
            index = sections.size() - 1;
        } else {
            path = sections.at(index).key;
        }
    }
    return index;
}

qsizetype findEntry(const RegistryStore::Section &section, const QString &name)
{
    for (qsizetype i = 0; i < section.entries.size(); ++i) {
        if (sameName(section.entries.at(i).name, name))
            return i;
    }
    return -1;
}

QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// Reads a quoted text starting at pos (on the opening quote); pos ends after the closing quote.
// A backslash before a character that is no escape stays, so that hand-written Windows paths survive.
bool unquote(const QString &line, qsizetype &pos, QString *text)
{
    if (pos >= line.size() || line.at(pos) != u'"')
        return false;
    QString out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            pos = i + 1;
            *text = out;
            return true;
        }
        if (c != u'\\' || i + 1 >= line.size()) {
            out += c;
            continue;
        }
        const QChar e = line.at(i + 1);
        switch (e.unicode()) {
        case '\\': out += u'\\'; ++i; break;
        case '"': out += u'"'; ++i; break;
        case 'n': out += u'\n'; ++i; break;
        case 'r': out += u'\r'; ++i; break;
        case 't': out += u'\t'; ++i; break;
        case 'x': {
            bool ok = false;
            const int code = line.mid(i + 2, 2).toInt(&ok, 16);
            if (ok && line.mid(i + 2, 2).size() == 2) {
                out += QChar(code);
                i += 3;
            } else {
                out += c;
            }
            break;
        }
        default: out += c;
        }
    }
    return false;
}

bool onlyBlanksFrom(const QString &line, qsizetype pos)
{
    return line.mid(pos).trimmed().isEmpty();
}

// How a line of the file that is no section, comment or blank line reads as a value.
enum class ValueLine {
    Read,
    NotOne,    // no "Name"=value line at all
    OpenQuote, // a quote left open: a write cut short inside the name or the value
};

// A quote at pos that is not closed before the line's end.
bool quoteLeftOpen(const QString &line, qsizetype pos)
{
    QString ignored;
    return pos < line.size() && line.at(pos) == u'"' && !unquote(line, pos, &ignored);
}

ValueLine parseValueLine(const QString &line, RegistryStore::Entry *entry)
{
    qsizetype pos = 0;
    QString name;
    if (line.startsWith(u'@')) {
        pos = 1;
    } else if (!unquote(line, pos, &name)) {
        return quoteLeftOpen(line, pos) ? ValueLine::OpenQuote : ValueLine::NotOne;
    }
    while (pos < line.size() && line.at(pos).isSpace())
        ++pos;
    if (pos >= line.size() || line.at(pos) != u'=')
        return ValueLine::NotOne;
    ++pos;
    while (pos < line.size() && line.at(pos).isSpace())
        ++pos;
    const QString rest = line.mid(pos);
    RegValue value;
    static const QString expandTag = QStringLiteral("expand:");
    static const QString dwordTag = QStringLiteral("dword:");
    // A value in quotes is one quoted text and nothing after it.
    qsizetype quote = -1;
    if (rest.startsWith(u'"'))
        quote = pos;
    else if (rest.startsWith(expandTag + u'"', Qt::CaseInsensitive))
        quote = pos + expandTag.size();
    if (quote >= 0) {
        if (quoteLeftOpen(line, quote))
            return ValueLine::OpenQuote;
        qsizetype p = quote;
        QString text;
        if (!unquote(line, p, &text) || !onlyBlanksFrom(line, p))
            return ValueLine::NotOne;
        value.type = quote == pos ? RegType::String : RegType::ExpandString;
        value.text = text;
    } else if (rest.startsWith(dwordTag, Qt::CaseInsensitive)) {
        bool ok = false;
        const QString digits = rest.mid(dwordTag.size()).trimmed();
        const quint32 n = digits.toUInt(&ok, 16);
        if (ok && digits.size() <= 8) {
            value.type = RegType::Dword;
            value.number = n;
        } else {
            value.type = RegType::Other;
            value.rawData = rest;
        }
    } else {
        value.type = RegType::Other;
        value.rawData = rest;
    }
    entry->name = name;
    entry->value = value;
    return ValueLine::Read;
}

QString valueLine(const RegistryStore::Entry &e)
{
    const QString name = e.name.isEmpty() ? QStringLiteral("@") : quoted(e.name);
    switch (e.value.type) {
    case RegType::String: return name + u'=' + quoted(e.value.text);
    case RegType::ExpandString: return name + QStringLiteral("=expand:") + quoted(e.value.text);
    case RegType::Dword:
        return name + QStringLiteral("=dword:%1").arg(e.value.number, 8, 16, QChar(u'0'));
    case RegType::Other:
    case RegType::None: break;
    }
    return name + u'=' + e.value.rawData;
}

// Sorts keys part by part, so that every key stands right after its parent.
bool keyLess(const RegistryStore::Section &a, const RegistryStore::Section &b)
{
    const QStringList pa = a.key.split(u'\\');
    const QStringList pb = b.key.split(u'\\');
    for (qsizetype i = 0; i < std::min(pa.size(), pb.size()); ++i) {
        const int c = QString::compare(pa.at(i), pb.at(i), Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
    }
    return pa.size() < pb.size();
}

// The file's text: UTF-8 (after a byte order mark), or Windows-1254 when it is no UTF-8.
QString registryText(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Cp1254Codec::decode(bytes);
    return text;
}

bool ignoredLine(const QString &line)
{
    return line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#');
}

bool sectionLine(const QString &line)
{
    return line.startsWith(u'[') && line.endsWith(u']');
}

// Whether a last line that has no line end is whole by its own form, as an editor that ends a file
// without a line end leaves it: a comment, a section with its closing bracket, a text value with its
// closing quote, a number with all eight of its digits. What a write cut short leaves (a quote left
// open, a number short of digits, a name without its value, a value of a type the program does not
// know, which shows no end of its own) is not.
bool wholeWithoutLineEnd(const QString &line)
{
    if (ignoredLine(line) || sectionLine(line))
        return true;
    RegistryStore::Entry entry;
    if (parseValueLine(line, &entry) != ValueLine::Read)
        return false;
    static const QRegularExpression eightDigits(QStringLiteral("dword:\\s*[0-9a-f]{8}$"),
                                                QRegularExpression::CaseInsensitiveOption);
    switch (entry.value.type) {
    case RegType::String:
    case RegType::ExpandString: return true;
    case RegType::Dword: return eightDigits.match(line).hasMatch();
    case RegType::Other:
    case RegType::None: break;
    }
    return false;
}

// Reads the file's sections from its bytes (that hold no zero byte). The program writes a line end
// after every line, every value's quotes closed; what it cannot take in whole (an empty file, a last
// line without its line end that is not whole by its own form, a line that is no section, comment,
// blank or "Name"=value line, a quote left open) is damage, whose words this answers (they follow
// "okunamadı: "); empty when none.
// Blank lines, CR LF line ends and values of types the program does not know are no damage.
QString readSections(const QByteArray &bytes, Sections *sections)
{
    const QString text = registryText(bytes);
    if (text.trimmed().isEmpty())
        return QStringLiteral("dosya boş");
    const QStringList lines = text.split(u'\n');
    if (!wholeWithoutLineEnd(lines.constLast().trimmed()))
        return QStringLiteral("dosya %1. satırın ortasında bitiyor; dosyanın yazılması yarıda kalmış olabilir").arg(lines.size());
    qsizetype current = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (ignoredLine(line))
            continue;
        if (sectionLine(line)) {
            const QString key = line.mid(1, line.size() - 2);
            current = findSection(*sections, key);
            if (current < 0) {
                sections->append({key, {}});
                current = sections->size() - 1;
            }
            continue;
        }
        RegistryStore::Entry entry;
        switch (parseValueLine(line, &entry)) {
        case ValueLine::Read: break;
        case ValueLine::OpenQuote: return QStringLiteral("%1. satırdaki tırnak kapanmamış").arg(i + 1);
        case ValueLine::NotOne:
            return QStringLiteral("%1. satır bir bölüm başlığı, açıklama ya da \"Ad\"=değer satırı değil").arg(i + 1);
        }
        if (current < 0)
            continue;
        RegistryStore::Section &section = (*sections)[current];
        const qsizetype at = findEntry(section, entry.name);
        if (at >= 0)
            section.entries[at].value = entry.value;
        else
            section.entries.append(entry);
    }
    return {};
}

} // namespace

int RegValue::byteSize() const
{
    switch (type) {
    case RegType::String:
    case RegType::ExpandString: return int(text.size()) + 1;
    case RegType::Dword: return 4;
    case RegType::Other:
    case RegType::None: break;
    }
    return int(rawData.size());
}

RegistryStore::RegistryStore(QString filePath)
    : m_path(std::move(filePath))
{
}

int RegistryStore::load(QList<Section> *sections) const
{
    sections->clear();
    g_lastReadFailure.clear();
    g_lastReadDamage.clear();
    if (!QFileInfo::exists(m_path))
        return REG_OK;
    // A read that fails is never a smaller registry: the caller gets the failure and changes nothing.
    QByteArray bytes;
    if (!readWholeFile(m_path, &bytes)) {
        const int err = errno;
        if (err == ENOENT)
            return REG_OK;
        g_lastReadFailure = QStringLiteral("%1 dosyası okunamadı: %2.").arg(QDir::toNativeSeparators(m_path), readFailureCause(err));
        return err == EACCES || err == EPERM ? REG_ERROR_ACCESS_DENIED : REG_ERROR_IO_FAILED;
    }
    // Zero bytes are damage (a power cut's), never the file's end, and so is a file the program
    // cannot take in whole: read as far as it goes, the start would write the setup's defaults over
    // the options and the program folder it lost.
    QString damage = zeroBytesInTextCause(bytes);
    if (damage.isEmpty())
        damage = readSections(bytes, sections);
    if (!damage.isEmpty()) {
        sections->clear();
        g_lastReadFailure = QStringLiteral("%1 dosyası okunamadı: %2.").arg(QDir::toNativeSeparators(m_path), damage);
        g_lastReadDamage = damage;
        return REG_ERROR_IO_FAILED;
    }
    return REG_OK;
}

int RegistryStore::save(const QList<Section> &unsorted) const
{
    QList<Section> sections = unsorted;
    std::stable_sort(sections.begin(), sections.end(), keyLess);
    QString text = QStringLiteral("; VEXO_Zud registry (UTF-8). Keys are sections; values are\n"
                                  "; \"Name\"=\"text\", \"Name\"=expand:\"text\" or \"Name\"=dword:hex.\n");
    for (const Section &s : sections) {
        text += QStringLiteral("\n[") + s.key + QStringLiteral("]\n");
        for (const Entry &e : s.entries)
            text += valueLine(e) + u'\n';
    }
    const FileReplacement done = replaceWholeFile(m_path, {text.toUtf8()});
    if (!done.ok) {
        g_lastWriteFailure = replacementFailureText(m_path, done);
        const QFileInfo info(m_path);
        const bool denied = (info.exists() && !info.isWritable()) || !QFileInfo(info.absolutePath()).isWritable();
        return denied ? REG_ERROR_ACCESS_DENIED : REG_ERROR_IO_FAILED;
    }
    tellRightsChanged(QFileInfo(m_path).fileName(), done.narrowed);
    return REG_OK;
}

template<typename Change>
int RegistryStore::modify(Change change) const
{
    g_lastWriteFailure.clear();
    const QFileInfo info(m_path);
    QString folder;
    if (const int err = makeFolders(info.absolutePath(), &folder); err != 0) {
        g_lastWriteFailure = folderFailureText(folder, err);
        return REG_ERROR_ACCESS_DENIED;
    }
    // One writer at a time. The lock dies with its holder, so a writer killed at any moment keeps
    // nobody out; the lock file goes when the lock is let go.
    FileLock lock;
    switch (lock.take(m_path + QStringLiteral(".lock"), 5000)) {
    case FileLock::Outcome::Taken: break;
    case FileLock::Outcome::Held:
        g_lastWriteFailure = QStringLiteral("%1 dosyasını şu anda başka bir program yazıyor.").arg(QDir::toNativeSeparators(m_path));
        return REG_ERROR_IO_FAILED;
    case FileLock::Outcome::Failed:
        g_lastWriteFailure = QStringLiteral("%1 kilit dosyası %2 klasöründe oluşturulamadı: %3.")
                                 .arg(QFileInfo(m_path).fileName() + QStringLiteral(".lock"),
                                      QDir::toNativeSeparators(info.absolutePath()), writeFailureCause(lock.error()));
        return lock.error() == EACCES || lock.error() == EPERM || lock.error() == EROFS ? REG_ERROR_ACCESS_DENIED
                                                                                      : REG_ERROR_IO_FAILED;
    }
    QList<Section> sections;
    int rc = load(&sections);
    if (rc != REG_OK)
        g_lastWriteFailure = g_lastReadFailure;
    if (rc == REG_OK)
        rc = change(sections);
    if (rc == REG_OK)
        rc = save(sections);
    lock.release(true);
    return rc;
}

int RegistryStore::queryValue(const QString &key, const QString &name, RegValue *value) const
{
    *value = {};
    if (!validKey(key))
        return REG_ERROR_BAD_PATHNAME;
    QList<Section> sections;
    if (const int rc = load(&sections); rc != REG_OK)
        return rc;
    if (!keyExists(sections, key))
        return REG_ERROR_FILE_NOT_FOUND;
    const qsizetype s = findSection(sections, key);
    const qsizetype e = s < 0 ? -1 : findEntry(sections.at(s), name);
    if (e < 0)
        return REG_ERROR_FILE_NOT_FOUND;
    *value = sections.at(s).entries.at(e).value;
    return REG_OK;
}

int RegistryStore::createKey(const QString &key) const
{
    if (!validKey(key))
        return REG_ERROR_BAD_PATHNAME;
    return modify([&](Sections &sections) {
        ensureSection(sections, key);
        return int(REG_OK);
    });
}

int RegistryStore::setValue(const QString &key, const QString &name, const RegValue &value) const
{
    if (!validKey(key))
        return REG_ERROR_BAD_PATHNAME;
    return modify([&](Sections &sections) {
        Section &section = sections[ensureSection(sections, key)];
        const qsizetype at = findEntry(section, name);
        if (at >= 0)
            section.entries[at].value = value;
        else
            section.entries.append({name, value});
        return int(REG_OK);
    });
}

int RegistryStore::deleteValue(const QString &key, const QString &name) const
{
    if (!validKey(key))
        return REG_ERROR_BAD_PATHNAME;
    return modify([&](Sections &sections) {
        if (!keyExists(sections, key))
            return int(REG_ERROR_FILE_NOT_FOUND);
        const qsizetype s = findSection(sections, key);
        const qsizetype e = s < 0 ? -1 : findEntry(sections.at(s), name);
        if (e < 0)
            return int(REG_ERROR_FILE_NOT_FOUND);
        sections[s].entries.removeAt(e);
        return int(REG_OK);
    });
}

int RegistryStore::deleteKey(const QString &key) const
{
    if (!validKey(key))
        return REG_ERROR_BAD_PATHNAME;
    if (!key.contains(u'\\'))
        return REG_ERROR_ACCESS_DENIED;
    return modify([&](Sections &sections) {
        if (!keyExists(sections, key))
            return int(REG_ERROR_FILE_NOT_FOUND);
        if (hasSubkeys(sections, key))
            return int(REG_ERROR_ACCESS_DENIED);
        sections.removeAt(findSection(sections, key));
        return int(REG_OK);
    });
}

int RegistryStore::subkeyNames(const QString &key, QStringList *names) const
{
    names->clear();
    if (!validKey(key))
        return REG_ERROR_BAD_PATHNAME;
    QList<Section> sections;
    if (const int rc = load(&sections); rc != REG_OK)
        return rc;
    if (!keyExists(sections, key))
        return REG_ERROR_FILE_NOT_FOUND;
    for (const Section &s : sections) {
        if (!startsWithKey(s.key, key))
            continue;
        const QString child = s.key.mid(key.size() + 1).section(u'\\', 0, 0);
        const bool known = std::any_of(names->begin(), names->end(),
                                       [&](const QString &n) { return sameName(n, child); });
        if (!known)
            names->append(child);
    }
    std::sort(names->begin(), names->end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return REG_OK;
}

QString registryFilePath()
{
    if (!g_pathOverride.isEmpty())
        return g_pathOverride;
    return configFolder() + QStringLiteral("/registry.ini");
}

QString registryWriteFailure()
{
    return g_lastWriteFailure;
}

QString registryReadFailure()
{
    return g_lastReadFailure;
}

QString registryReadDamage()
{
    return g_lastReadDamage;
}

std::optional<QString> textInDamagedRegistry(const QByteArray &bytes, const QString &key, const QString &name)
{
    std::optional<QString> found;
    bool inKey = false;
    for (const QString &raw : registryText(bytes).split(u'\n')) {
        // What zero bytes hid is gone.
        const QString line = raw.section(QChar(0), 0, 0).trimmed();
        if (sectionLine(line)) {
            inKey = sameName(line.mid(1, line.size() - 2), key);
            continue;
        }
        qsizetype pos = 0;
        QString lineName;
        if (!inKey || ignoredLine(line) || !unquote(line, pos, &lineName) || !sameName(lineName, name))
            continue;
        const QString rest = line.mid(pos).trimmed();
        if (!rest.startsWith(u'='))
            continue;
        QString value = rest.mid(1).trimmed();
        const QString expandTag = QStringLiteral("expand:");
        if (value.startsWith(expandTag, Qt::CaseInsensitive))
            value = value.mid(expandTag.size());
        qsizetype at = 0;
        QString text;
        if (!value.startsWith(u'"'))
            found = QString();
        else if (unquote(value, at, &text))
            found = text;
        else
            found = value.mid(1); // a quote left open: what is left of the value
    }
    return found;
}

void setRegistryFilePath(const QString &path)
{
    g_pathOverride = path;
}

} // namespace vexo
