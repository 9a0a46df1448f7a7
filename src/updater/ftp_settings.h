#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vexo {

// The updater's settings file VXOFTP.INI: one "[FTP]" section with USER, PASSWORD (scrambled),
// DIRECTORY, SERVER, PROXY and USEHTTP.

// The updater's own reader. The header "[" + upper-case section + "]" is found case-sensitively in
// the raw file text; the section runs to the next line that begins with "[". Empty when anything
// is missing, or when the file cannot be read (the program reads through GETFTPSETUP, which tells).
QString GETINISTRING(const QString &section, const QString &key, const QString &file);
// The text after the first plain occurrence of upper-case key (trailing blanks removed) + "=" up to
// the next CR LF, blanks kept; cDefault when the pattern does not occur.
QString GETSECTIONSETTING(const QString &text, const QString &key, const QString &defaultValue);
// Readers and the writer through the profile-style INIFILE.
QString GETINISTRINGX(const QString &section, const QString &key, const QString &file);
qint32 GETINIINT(const QString &section, const QString &key, const QString &file);
bool SETINISTRING(const QString &section, const QString &key, const QString &file, const QString &value);

// The six values USER, PASSWORD, DIRECTORY, SERVER, PROXY, USEHTTP in this order, read from the file in
// one read (empty values for a missing file); nothing, with the cause in *why, when the file could not
// be read whole.
std::optional<QStringList> GETFTPSETUP(const QString &file, QString *why = nullptr);
// Fewer than two values: nothing is written, false. The file is written whole in one replacement
// or not at all (false, with the cause in *why): a read-only file, a folder in its place or a UTF-16
// file stays as it is. A missing file is made as "[FTP]" with the keys, readable and writable by its
// owner only; an existing one keeps its rights and its encoding (UTF-8 behind its mark stays so).
bool SETFTPSETUP(const QString &file, const QStringList &settings, QString *why = nullptr);
// Why the settings file cannot be read (a UTF-16 file, a read that failed); empty when it can or is
// missing.
QString settingsFileUnreadable(const QString &file);
// Why the settings file cannot keep this proxy text as typed (a letter outside Windows-1254, a line
// break); empty when it can.
QString proxyRefusal(const QString &proxy);

// The stored form of the password: the keyed Crypt, with "[" (which Crypt leaves alone and which
// would end the section for the reader) swapped with DEL, a character no password field holds.
// Its own inverse under one key.
QString scramblePassword(const QString &text, const QString &key);

// What the updater window shows and saves.
struct UpdaterFields
{
    QString user;
    QString password;
    QString directory;
    QString server;
    QString proxy;
    bool useHttp = false;
};

// The connection values the window starts from. Server and user come from the build (see README);
// tests point them at 127.0.0.1.
struct UpdaterBuiltins
{
    QString server;
    QString user;
    QString password;
    QString directory;
    QString setupDir;   // the download folder
    QString progFile;   // the running program's own file
    QString setupFile;  // the setup file looked for on the server
    QString pwdKey;

    // The build's values, with the download folder under the data root and the program file taken
    // from the running program.
    static UpdaterBuiltins fromBuild();
    UpdaterFields fields() const;
};

// Writes the fields over the file (the password scrambled, USEHTTP "1" or "0"); false with the
// cause in *why where it could not.
[[nodiscard]] bool saveUpdaterSetup(const QString &file, const UpdaterFields &fields, const QString &pwdKey,
                      QString *why = nullptr);
// Loads the fields (holding the built-ins) from an existing file; when user, password, directory or
// server differ from the fields, the fields are first written over the file and it is read again.
// False, the fields as given and the cause in *why, when the file could not be read: nothing read in
// part is taken, nor written back over the file.
[[nodiscard]] bool readUpdaterSetup(const QString &file, UpdaterFields &fields, const QString &pwdKey,
                                    QString *why = nullptr);

} // namespace vexo
