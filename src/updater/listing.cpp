/*
 * Turns FTP listings (MLSD fact lines and Unix-style LIST lines) and local folders into
 * ListingEntry values, then into the rows the updater window shows: one "[..]" row first, then
 * bracketed folders, then files. Server names are decoded by nameFromBytes and filtered by
 * acceptableName, and server times are read as UTC and moved to local time. Further helpers look
 * up a name's size, order rows by a column, shorten long names, and decide in GUNCELMI whether a
 * local program or setup copy is at least as new as the selected remote row.
 */
#include "updater/listing.h"

#include "platform/cp1254_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

namespace vexo {

namespace {

QString timeText(const QTime &t)
{
    // Fixed width, e.g. 9:05:03 becomes "09:05:03", so rows' time texts compare correctly as
    // strings in compareRows.
    return t.toString(QStringLiteral("hh:mm:ss"));
}

// A name a listing may carry: no path separators, no control characters, not empty.
bool acceptableName(const QString &name)
{
    // A name holding '/' or '\' would name a path rather than one entry, so it is refused along
    // with the empty name.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

QList<QByteArray> listingLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    // Splitting on '\n' and chopping one trailing '\r' reads CRLF and LF listings alike; blank
    // lines, including the one after a final newline, are dropped.
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Names arrive as UTF-8 from today's servers; bytes that are not UTF-8 are read as Windows-1254.
QString nameFromBytes(const QByteArray &bytes)
{
    const QString utf8 = QString::fromUtf8(bytes);
    // Invalid UTF-8 shows up as the replacement character; if it appears anywhere, even where the
    // bytes held a real U+FFFD, the whole name is decoded as Windows-1254 instead.
    if (!utf8.contains(QChar::ReplacementCharacter))
        return utf8;
    return Cp1254Codec::decode(bytes);
}

} // namespace

void utcToLocal(const QDate &date, const QTime &time, ListingEntry &entry)
{
    // The day can change too: 23:30 UTC becomes 02:30 of the next day in a zone three hours ahead.
    const QDateTime local = QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    entry.date = local.date();
    entry.time = timeText(local.time());
}

QList<ListingEntry> parseMlsd(const QByteArray &text)
{
    QList<ListingEntry> out;
    for (const QByteArray &line : listingLines(text)) {
        // The facts end at the first space; the rest, spaces included, is the name. A line with no
        // space, or one starting with one, is skipped.
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        ListingEntry e;
        e.name = nameFromBytes(line.mid(space + 1));
        // A size is known only where a fact names it.
        e.sizeKnown = false;
        bool haveType = false;
        bool link = false;
        bool sizeOk = true;
        for (const QByteArray &fact : line.left(space).split(';')) {
            const qsizetype eq = fact.indexOf('=');
            if (eq <= 0)
                continue;
            const QByteArray key = fact.left(eq).toLower();
            const QByteArray value = fact.mid(eq + 1);
            if (key == "type") {
                haveType = true;
                const QByteArray t = value.toLower();
                if (t == "cdir" || t == "pdir" || t == "dir") {
                    e.attributes = QStringLiteral("D");
                    if (t == "cdir")
                        e.name = QStringLiteral(".");
                    else if (t == "pdir")
                        e.name = QStringLiteral("..");
                } else if (t.startsWith("os.unix=slink") || t == "os.unix=symlink") {
                    link = true; // offered as the file it names, whose size is not the link's
                } else if (t != "file") {
                    // Clearing haveType drops the entry at the final check.
                    haveType = false; // devices and the like are not offered
                }
            } else if (key == "size") {
                // A size that is not a number or is negative drops the whole entry, not just its
                // size.
                e.size = value.toLongLong(&sizeOk);
                sizeOk = sizeOk && e.size >= 0;
                e.sizeKnown = true;
            } else if (key == "modify") {
                // Only the first 14 characters are read, so fractional seconds such as ".123" are
                // ignored; a shorter or invalid stamp leaves the date invalid and the entry
                // dropped.
                const QByteArray stamp = value.left(14);
                const QDateTime dt = QDateTime::fromString(QString::fromLatin1(stamp),
                                                           QStringLiteral("yyyyMMddHHmmss"));
                if (stamp.size() == 14 && dt.isValid())
                    utcToLocal(dt.date(), dt.time(), e);
            }
        }
        // An entry must carry a kept type, a readable size if one is given, a valid modify time
        // and an acceptable name; "." and ".." from cdir and pdir pass.
        if (!haveType || !sizeOk || !e.date.isValid() || !acceptableName(e.name))
            continue;
        // Applied after all facts, so a size fact seen for a link is discarded whatever its
        // position.
        if (link) {
            e.size = 0;
            e.sizeKnown = false;
        }
        out << e;
    }
    return out;
}

QList<ListingEntry> parseUnixList(const QByteArray &text, const QDateTime &nowUtc)
{
    // Captures: 1 entry kind, 2 size or "-", 3 month, 4 day, 5 time or year, 6 name; the optional
    // field lets lines with or without a group column match.
    static const QRegularExpression re(QStringLiteral(
        R"(^([-dl])[-rwxsStTl]{9}\S*\s+\d+\s+\S+(?:\s+\S+)?\s+(\d+|-)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4}) (.+)$)"));
    static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    QList<ListingEntry> out;
    const QDateTime now = nowUtc.toUTC();
    for (const QByteArray &line : listingLines(text)) {
        const auto m = re.match(nameFromBytes(line));
        if (!m.hasMatch())
            continue;
        // An unknown month gives indexOf -1, so month 0 and the line is skipped.
        const int month = int(months.indexOf(m.captured(3).toLower())) + 1;
        const int day = m.captured(4).toInt();
        if (month <= 0)
            continue;
        ListingEntry e;
        QString name = m.captured(6);
        if (m.captured(1) == u"l") {
            // A link line "a -> b" is named by its link side "a".
            const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
            if (arrow >= 0)
                name.truncate(arrow);
        }
        e.name = name;
        // A size column that holds no number that fits ("-", or more digits than any file has) leaves
        // the size unknown; so does a link's, which is the length of the name it points to, not the
        // size of the file a download brings.
        bool sizeOk = false;
        // Fails on "-" and on a number too long for qint64.
        e.size = m.captured(2).toLongLong(&sizeOk);
        if (m.captured(1) == u"l")
            sizeOk = false;
        e.sizeKnown = sizeOk;
        if (!sizeOk)
            e.size = 0;
        if (m.captured(1) == u"d")
            e.attributes = QStringLiteral("D");
        const QString yearOrTime = m.captured(5);
        if (yearOrTime.contains(u':')) {
            const QTime t = QTime::fromString(yearOrTime, QStringLiteral("H:mm"));
            // E.g. with now in March, "Dec 5 14:00" would lie ahead in this year, so it is taken
            // as December of last year.
            QDate d(now.date().year(), month, day);
            // Without a year the entry lies within the past year; a date ahead of today (with a day
            // of slack for clocks) belongs to the year before.
            if (d.isValid() && QDateTime(d, t, QTimeZone::utc()) > now.addDays(1))
                d = QDate(now.date().year() - 1, month, day);
            // A day invalid in the current year, such as Feb 29 outside a leap year, is skipped
            // rather than tried in the year before.
            if (!d.isValid() || !t.isValid())
                continue;
            utcToLocal(d, t, e);
        } else {
            // A year form has no time, so midnight is used with no UTC conversion.
            e.date = QDate(yearOrTime.toInt(), month, day);
            e.time = QStringLiteral("00:00:00");
        }
        if (!e.date.isValid() || !acceptableName(e.name))
            continue;
        out << e;
    }
    return out;
}

QList<ListingEntry> listLocalFolder(const QString &folder, const QString &mask)
{
    QList<ListingEntry> out;
    QDir dir(folder);
    dir.setNameFilters({mask});
    // QDir::Dirs without NoDotAndDotDot also lists "." and "..", which GETDIR_ folds into its
    // parent row.
    dir.setFilter(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name);
    // Without QDir::CaseSensitive the mask matches without regard to case.
    for (const QFileInfo &fi : dir.entryInfoList()) {
        ListingEntry e;
        e.name = fi.fileName();
        e.size = fi.isDir() ? 0 : fi.size();
        const QDateTime m = fi.lastModified();
        e.date = m.date();
        e.time = timeText(m.time());
        if (fi.isDir())
            e.attributes = QStringLiteral("D");
        // Flags: "D" for a folder, "R" appended when not writable, "A" when neither; a read-only
        // folder gives "DR".
        if (!fi.isWritable())
            e.attributes += u'R';
        if (e.attributes.isEmpty())
            e.attributes = QStringLiteral("A");
        out << e;
    }
    return out;
}

QList<ListRow> GETDIR_(const QList<ListingEntry> &listing, const QDateTime &now)
{
    std::optional<ListRow> parent;
    QList<ListRow> folders;
    QList<ListRow> files;
    for (const ListingEntry &e : listing) {
        // Every folder whose name starts with '.' is left out; the last ".."-prefixed one becomes
        // the parent row.
        if (e.isFolder() && e.name.startsWith(u'.')) {
            if (e.name.startsWith(QStringLiteral("..")))
                parent = ListRow{QStringLiteral("[..]"), std::nullopt, e.date, e.time, e.attributes};
            continue;
        }
        if (e.isFolder()) {
            // Names already containing '[' are kept as they are rather than bracketed again.
            const QString name = e.name.contains(u'[') ? e.name : u'[' + e.name + u']';
            folders << ListRow{name, std::nullopt, e.date, e.time, e.attributes};
        } else {
            files << ListRow{e.name, e.size, e.date, e.time, e.attributes};
        }
    }
    // With no ".." entry the parent row is made from `now`.
    if (!parent)
        parent = ListRow{QStringLiteral("[..]"), std::nullopt, now.date(), timeText(now.time()), QStringLiteral("D")};
    // Folders and files each keep their listing order.
    return QList<ListRow>{*parent} + folders + files;
}

QList<ListRow> setupFileRows(const QList<ListRow> &rows, const QString &setupFile)
{
    QList<ListRow> out;
    for (const ListRow &r : rows) {
        if (r.name == setupFile)
            out << r;
    }
    return out;
}

qint64 GETSIZE_(const QList<ListingEntry> &listing, const QString &name)
{
    for (const ListingEntry &e : listing) {
        if (e.name == name)
            return e.size;
    }
    // An absent name gives 0.
    return 0;
}

qint64 expectedDownloadSize(const QList<ListingEntry> &listing, const QString &name)
{
    for (const ListingEntry &e : listing) {
        if (e.name == name)
            return e.sizeKnown ? e.size : -1;
    }
    return 0;
}

QPair<QString, QString> splitListName(const QString &name)
{
    // Splits at the first dot: "setup.v2.exe" gives "setup" and "v2.exe"; bracketed folder names
    // and dotless names get an empty extension.
    const qsizetype dot = name.indexOf(u'.');
    if (name.contains(u'[') || dot < 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot + 1)};
}

namespace {

// -1, 0 or 1 for one key.
template<typename T>
int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareRows(ListColumn column, const ListRow &a, const ListRow &b)
{
    switch (column) {
    case ListColumn::Name:
        if (int c = order(a.name, b.name))
            return c;
        return order(splitListName(a.name).second, splitListName(b.name).second);
    case ListColumn::Ext:
        if (int c = order(splitListName(a.name).second, splitListName(b.name).second))
            return c;
        return order(a.name, b.name);
    case ListColumn::Size:
        // Folder rows carry no size and sort as 0.
        return order(a.size.value_or(0), b.size.value_or(0));
    case ListColumn::Date:
    case ListColumn::Time:
        // Date and Time order alike: date first, then the fixed-width time text.
        if (int c = order(a.date, b.date))
            return c;
        return order(a.time, b.time);
    case ListColumn::Attr:
        // All rows tie, so rowBefore is false both ways and the order is whatever the sort leaves.
        return 0;
    }
    return 0;
}

} // namespace

bool rowBefore(ListColumn column, bool ascending, const ListRow &a, const ListRow &b)
{
    const int c = compareRows(column, a, b);
    // Descending flips the test rather than negating it, so ties stay false both ways and the
    // ordering stays strict.
    return ascending ? c < 0 : c > 0;
}

UpToDate GUNCELMI(const UpToDateInput &in)
{
    if (!in.localListHasRows)
        return {};
    const auto find = [](const QList<ListingEntry> &list, const QString &name) -> const ListingEntry * {
        for (const ListingEntry &e : list) {
            if (e.name == name)
                return &e;
        }
        return nullptr;
    };
    // Without a selected remote row there is nothing to compare with.
    if (!in.remoteRow)
        return {};
    const ListingEntry *program = find(in.programFolderExes, in.progFile);
    // Dates only, not times, are compared, and the program copy counts only when the selected
    // remote row is the setup file itself.
    if (program && in.remoteRow->name == in.setupFile && program->date >= in.remoteRow->date)
        return {true, QString()};
    const ListingEntry *setup = find(in.setupFolderExes, in.setupFile);
    // Otherwise a setup copy in the setup folder at least as new also counts, with a message
    // naming its native path.
    if (setup && setup->date >= in.remoteRow->date)
        return {true, QDir::toNativeSeparators(QDir(in.setupFolder).filePath(in.setupFile))
                          + QStringLiteral(" kur dosyası güncel...")};
    return {};
}

} // namespace vexo

namespace vexo {
QString ADJUSTNAME_(const QString &name, int limit)
{
    if (name.size() <= limit)
        return name;
    // Keeps the last limit + 1 characters, so the result is limit + 4 long: limit 5 turns
    // "abcdefgh" into "...cdefgh".
    return QStringLiteral("...") + name.right(limit + 1);
}
} // namespace vexo
