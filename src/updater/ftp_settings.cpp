#include "updater/ftp_settings.h"

#include "platform/cp1254_codec.h"
#include "platform/crypt.h"
#include "platform/posix_io.h"
#include "platform/text_damage.h"
#include "problem/app_globals.h"
#include "problem/ini_file.h"
#include "problem/number_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#ifndef VEXO_UPDATE_SERVER
#define VEXO_UPDATE_SERVER "update.vexo.invalid"
#endif
#ifndef VEXO_UPDATE_USER
#define VEXO_UPDATE_USER "vexo"
#endif

namespace vexo {

namespace {

const QStringList &settingKeys()
{
    static const QStringList keys = {QStringLiteral("USER"),   QStringLiteral("PASSWORD"),
                                     QStringLiteral("DIRECTORY"), QStringLiteral("SERVER"),
                                     QStringLiteral("PROXY"),  QStringLiteral("USEHTTP")};
    return keys;
}

// The file's text as the profile writer reads it: Windows-1254, or UTF-8 behind its mark; nothing
// of a UTF-16 file, empty where no file is (none, or a folder in its place). Nothing, with the cause
// in *why, when the file cannot be read whole (a read that fails is never a shorter file) or holds
// zero bytes (damage, never its end).
std::optional<QString> settingsText(const QString &file, QString *why = nullptr)
{
    QByteArray bytes;
    if (!readWholeFile(file, &bytes)) {
        if (errno == ENOENT || errno == EISDIR)
            return QString();
        if (why)
            *why = readFailureCause(errno);
        return std::nullopt;
    }
    // UTF-16 text reads as nothing (iniText); zero bytes among 8-bit text are damage.
    if (const QString damage = zeroBytesInTextCause(bytes);
        !damage.isEmpty() && iniEncoding(bytes) != IniEncoding::Unreadable) {
        if (why)
            *why = damage;
        return std::nullopt;
    }
    return iniText(bytes);
}

// The value of the key in the section of the file's text (see GETINISTRING).
QString sectionSetting(const QString &all, const QString &section, const QString &key)
{
    if (all.isEmpty())
        return {};
    const QString header = u'[' + section.toUpper() + u']';
    const qsizetype at = all.indexOf(header, 0, Qt::CaseSensitive);
    if (at < 0)
        return {};
    const qsizetype start = at + header.size();
    // The section runs to the next header, a line that begins with "[" (blanks before it aside); a
    // "[" inside a value, as in a proxy "http://[::1]:3128", is part of that value.
    qsizetype next = start;
    while ((next = all.indexOf(u'[', next)) >= 0) {
        qsizetype before = next - 1;
        while (before >= start && (all.at(before) == u' ' || all.at(before) == u'\t'))
            --before;
        if (before >= start && (all.at(before) == u'\n' || all.at(before) == u'\r'))
            break;
        ++next;
    }
    const QString body = next < 0 ? all.mid(start) : all.mid(start, next - start);
    return GETSECTIONSETTING(body, key, QString());
}

constexpr QChar kBracketStandIn = QChar(0x7F);

} // namespace

QString GETSECTIONSETTING(const QString &text, const QString &key, const QString &defaultValue)
{
    QString pattern = key;
    while (pattern.endsWith(u' '))
        pattern.chop(1);
    pattern = pattern.toUpper() + u'=';
    // The key is the name a line begins with (blanks before it aside), as the writer puts it; the
    // same letters inside another value ("x;SERVER=...") or at the end of a longer key are no key.
    qsizetype at = -1;
    for (qsizetype from = 0; (at = text.indexOf(pattern, from, Qt::CaseSensitive)) >= 0; from = at + 1) {
        qsizetype before = at - 1;
        while (before >= 0 && (text.at(before) == u' ' || text.at(before) == u'\t'))
            --before;
        if (before < 0 || text.at(before) == u'\n' || text.at(before) == u'\r')
            break;
    }
    if (at < 0)
        return defaultValue;
    const qsizetype start = at + pattern.size();
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"), start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

QString GETINISTRING(const QString &section, const QString &key, const QString &file)
{
    return sectionSetting(settingsText(file).value_or(QString()), section, key);
}

QString GETINISTRINGX(const QString &section, const QString &key, const QString &file)
{
    // The platform reader's 260-byte buffer holds 259 characters and the terminator.
    return INIFILE(file).GETSTRING(section, key).left(259);
}

qint32 GETINIINT(const QString &section, const QString &key, const QString &file)
{
    return INIFILE(file).GETINT(section, key);
}

bool SETINISTRING(const QString &section, const QString &key, const QString &file, const QString &value)
{
    return INIFILE(file).SETSTRING(section, key, value);
}

std::optional<QStringList> GETFTPSETUP(const QString &file, QString *why)
{
    const std::optional<QString> all = settingsText(file, why);
    if (!all)
        return std::nullopt;
    QStringList values;
    for (const QString &key : settingKeys())
        values << sectionSetting(*all, QStringLiteral("FTP"), key);
    return values;
}

bool SETFTPSETUP(const QString &file, const QStringList &settings, QString *why)
{
    if (settings.size() < 2)
        return false;
    // The whole file in one replacement or nothing: a read-only file, or a folder in its place,
    // stays as it is. Only a file made here is made private (it holds the password); an existing
    // one keeps the rights its owner gave it.
    QList<QPair<QString, QString>> entries;
    for (qsizetype i = 0; i < settings.size() && i < settingKeys().size(); ++i)
        entries.append({settingKeys().at(i), settings.at(i)});
    return INIFILE(file).SETSTRINGS(QStringLiteral("FTP"), entries, 0600, why);
}

QString settingsFileUnreadable(const QString &file)
{
    return INIFILE(file).unreadableReason();
}

QString proxyRefusal(const QString &proxy)
{
    for (QChar c : proxy) {
        if (c == u'\r' || c == u'\n' || !Cp1254Codec::fits(QString(c)))
            return QStringLiteral("Proxy \"%1\" harfini içeriyor; ayar dosyası (Windows-1254) bu harfi "
                                  "saklayamaz. Ayarlar kaydedilmedi...")
                .arg(c.isPrint() ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper());
    }
    return {};
}

QString scramblePassword(const QString &text, const QString &key)
{
    auto swapBracket = [](QString s) {
        for (QChar &c : s) {
            if (c == u'[')
                c = kBracketStandIn;
            else if (c == kBracketStandIn)
                c = u'[';
        }
        return s;
    };
    return swapBracket(Crypt(text, key));
}

UpdaterBuiltins UpdaterBuiltins::fromBuild()
{
    UpdaterBuiltins b;
    b.server = QStringLiteral(VEXO_UPDATE_SERVER);
    b.user = QStringLiteral(VEXO_UPDATE_USER);
    b.password = QStringLiteral("KoMuTeL!5274*");
    b.directory = QStringLiteral("public_html");
    b.setupDir = QDir(appGlobals().CVERIKOK).filePath(QStringLiteral("VXO-Setup"));
    b.progFile = QCoreApplication::applicationFilePath();
    b.setupFile = QStringLiteral("VXO_Rir26-setup.exe");
    b.pwdKey = QStringLiteral("jwz");
    return b;
}

UpdaterFields UpdaterBuiltins::fields() const
{
    UpdaterFields f;
    f.user = user;
    f.password = password;
    f.directory = directory;
    f.server = server;
    return f;
}

bool saveUpdaterSetup(const QString &file, const UpdaterFields &fields, const QString &pwdKey, QString *why)
{
    return SETFTPSETUP(file,
                       {fields.user, scramblePassword(fields.password, pwdKey), fields.directory, fields.server,
                        fields.proxy, fields.useHttp ? QStringLiteral("1") : QStringLiteral("0")},
                       why);
}

bool readUpdaterSetup(const QString &file, UpdaterFields &fields, const QString &pwdKey, QString *why)
{
    std::optional<QStringList> read = GETFTPSETUP(file, why);
    if (!read)
        return false;
    if (fields.user != read->at(0) || fields.password != scramblePassword(read->at(1), pwdKey)
        || fields.directory != read->at(2) || fields.server != read->at(3)) {
        // A file that cannot be written keeps what it holds, and the fields show that: the read
        // that follows tells the outcome either way.
        (void)saveUpdaterSetup(file, fields, pwdKey);
        read = GETFTPSETUP(file, why);
        if (!read)
            return false;
    }
    const QStringList &a = *read;
    fields.user = a.at(0);
    fields.password = scramblePassword(a.at(1), pwdKey);
    fields.directory = a.at(2);
    fields.server = a.at(3);
    fields.proxy = a.at(4);
    fields.useHttp = Val(a.at(5)) > 0;
    return true;
}

} // namespace vexo
