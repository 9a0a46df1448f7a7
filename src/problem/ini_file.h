#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vexo {

// How the bytes of an INI file are written: Windows-1254 text, or UTF-8 behind its byte-order mark
// (what a Windows editor saves as "UTF-8"). UTF-16 (with its mark, or without it: platform/
// utf16_text.h) is no text the program reads or writes; other bytes, a stray NUL among them, are
// Windows-1254.
enum class IniEncoding { Cp1254, Utf8Marked, Unreadable };
IniEncoding iniEncoding(const QByteArray &bytes);
// Why the bytes are no INI text the program reads or writes, in the user's words: UTF-16, or zero bytes
// among 8-bit text (damage: platform/text_damage.h); empty when they are one.
QString iniUnreadableText(const QByteArray &bytes);
// The text the bytes hold by their encoding, without the mark; empty for IniEncoding::Unreadable.
QString iniText(const QByteArray &bytes);

// An INI file read and written the way the Windows profile functions do it: "[section]" headers,
// "entry=value" lines, sections and entries found without regard to case (the first of equal names
// counts), values trimmed and freed of one pair of enclosing quotes. Other lines (comments, blank
// lines) are kept as they are. The file is Windows-1254 text; every write replaces it through a
// temporary file. A name without a folder is taken from the program folder. No handle is kept
// between calls. A file that begins with UTF-8's byte-order mark is read as UTF-8 and written back
// with the mark; a UTF-16 file, and one holding zero bytes, reads as empty and is never written over.
class INIFILE
{
public:
    INIFILE() = default;
    explicit INIFILE(const QString &fileName) { INIT(fileName); }

    INIFILE &INIT(const QString &fileName);
    const QString &FILENAME() const { return m_fileName; }
    void FILENAME(const QString &fileName) { m_fileName = fileName; }
    // The file the name stands for.
    QString filePath() const;

    // Creates the file, emptying an existing one; refuses the name "WIN" (any case, blanks around).
    bool CREATE() const;

    // The value, at most 1,023 characters, without blanks around it; empty when missing.
    QString GETSTRING(const QString &section, const QString &entry) const;
    QString GETSTRINGUPPER(const QString &section, const QString &entry) const;
    // The leading decimal number of the value (sign allowed, clamped to 32 bits); 0 when missing.
    qint32 GETINT(const QString &section, const QString &entry) const;
    // True for "TRUE", "ON" and "YES" in any case, exactly; anything else is false.
    bool GETLOGIC(const QString &section, const QString &entry) const;
    // {entry, value} pairs of the section in file order; entry names beyond the platform's
    // 1,024-byte name list are left off.
    QList<QPair<QString, QString>> GETSECTION(const QString &section) const;

    // Writes refuse texts that would break the file's lines or cannot be held in Windows-1254.
    [[nodiscard]] bool SETSTRING(const QString &section, const QString &entry, const QString &value) const;
    [[nodiscard]] bool SETINT(const QString &section, const QString &entry, qint32 value) const;
    [[nodiscard]] bool SETLOGIC(const QString &section, const QString &entry, bool value) const;
    // Several {entry, value} pairs of one section in one replacement of the file: all of them or,
    // when one is refused or the file cannot be written, none, with the cause in *why (in the
    // user's words: read-only, a folder in its place, a full disk, ...). A file this makes gets
    // `newFileMode` (before the umask); an existing file keeps its rights.
    [[nodiscard]] bool SETSTRINGS(const QString &section, const QList<QPair<QString, QString>> &entries,
                    unsigned newFileMode = 0666, QString *why = nullptr) const;
    // Why the file cannot be read as INI text (a UTF-16 file, one holding zero bytes, one the user may
    // not read); empty when it can, or when it does not exist.
    QString unreadableReason() const;
    // Removing what is not there succeeds and leaves the file untouched.
    [[nodiscard]] bool DELETEENTRY(const QString &section, const QString &entry) const;
    [[nodiscard]] bool DELETESECTION(const QString &section) const;

private:
    // One change: an entry set (value) or removed (no value), or the whole section removed (no entry).
    struct Edit
    {
        std::optional<QString> entry;
        std::optional<QString> value;
    };
    [[nodiscard]] bool write(const QString &section, const std::optional<QString> &entry,
               const std::optional<QString> &value) const;
    [[nodiscard]] bool edit(const QString &section, const QList<Edit> &edits, unsigned newFileMode, QString *why) const;

    QString m_fileName;
};

} // namespace vexo
