/*
 * Checks the updater's listing code from text to screen. MLSD and Unix LIST replies are parsed
 * into ListingEntry values. GETDIR_ turns those into display rows, which setupFileRows filters and
 * rowBefore orders. expectedDownloadSize and GETSIZE_ read sizes straight from the entries. The
 * tests also cover a local folder listing, how a name is split, whether the program is up to date,
 * and how a long path is shortened. Helpers build the inputs by hand. Expected times go through
 * local() so that the checks hold in whatever time zone the machine runs.
 */
#include "updater/inet_session.h"
#include "updater/listing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace vexo {
namespace {

// The local date and time of a UTC moment, as a listing entry shows it.
QPair<QDate, QString> local(const QDate &d, const QTime &t)
{
    // The parsers turn listing times from UTC into the machine's zone, so the expectation must do
    // the same; a fixed local value would fail on a machine in another zone.
    const QDateTime l = QDateTime(d, t, QTimeZone::utc()).toLocalTime();
    return {l.date(), l.time().toString(QStringLiteral("hh:mm:ss"))};
}

TEST(UpdaterListing, MachineListingKeepsFilesAndFoldersAndTurnsUtcToLocal)
{
    // Ten lines, six entries expected. The negative size, the unreadable modify fact, the name
    // holding a slash and the line with no facts are all dropped. Fact names match in any case
    // ("Type=Dir"). The last line ends in a bare \n, and its name keeps both inner blanks and its
    // trailing blank.
    const QByteArray text = "type=cdir;modify=20261201101010; .\r\n"
                            "type=pdir;modify=20261201101010; ..\r\n"
                            "type=file;size=5001;modify=20261209233000.123;perm=r; VXO_Rir26-setup.exe\r\n"
                            "Type=Dir;Modify=20260101000000; sub dir\r\n"
                            "type=OS.unix=slink:/x;modify=20260101000000; link\r\n"
                            "type=file;size=-3;modify=20260101000000; negative\r\n"
                            "type=file;size=1;modify=garbage; bad date\r\n"
                            "type=file;size=1;modify=20260101000000; a/b\r\n"
                            "no facts here\r\n"
                            "type=file;size=12;modify=20260102030405; two  blanks \n";
    const QList<ListingEntry> e = parseMlsd(text);
    // The six entries kept are ".", "..", the setup file, "sub dir", "link" and "two  blanks ", in
    // the order the lines came.
    ASSERT_EQ(e.size(), 6);
    EXPECT_EQ(e[0].name, QStringLiteral("."));
    EXPECT_EQ(e[1].name, QStringLiteral(".."));
    EXPECT_EQ(e[2].name, QStringLiteral("VXO_Rir26-setup.exe"));
    EXPECT_EQ(e[2].size, 5001);
    // The perm fact does not become the entry's attributes: a file's attributes stay empty.
    EXPECT_EQ(e[2].attributes, QString());
    // The modify value 20261209233000.123 drops its fraction, so the entry shows 23:30:00 UTC in
    // local time.
    const auto when = local(QDate(2026, 12, 9), QTime(23, 30, 0));
    EXPECT_EQ(e[2].date, when.first);
    EXPECT_EQ(e[2].time, when.second);
    EXPECT_EQ(e[3].name, QStringLiteral("sub dir"));
    EXPECT_TRUE(e[3].isFolder());
    EXPECT_EQ(e[4].name, QStringLiteral("link")); // offered as the file it names, size unknown
    EXPECT_FALSE(e[4].sizeKnown);
    EXPECT_EQ(e[5].name, QStringLiteral("two  blanks "));
}

// A symbolic link's listed size is the length of the name it points to, not the size of the file a
// download brings: its size is unknown (the download asks the server), whatever the listing says.
TEST(UpdaterListing, ALinksListedSizeIsNoFileSize)
{
    // A fixed "now" in UTC lets LIST dates that carry no year resolve to 2026.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    struct Case
    {
        const char *line;
        bool machine; // MLSD, else LIST
        bool sizeKnown;
        qint64 size;
    } cases[] = {
        {"lrwxrwxrwx    1 0        0              27 Mar 01 09:15 VXO_Rir26-setup.exe -> surum/VXO_Rir26-setup.e", false,
         false, 0},
        {"lrwxrwxrwx    1 0        0               8 Jan 01  2025 VXO_Rir26-setup.exe", false, false, 0},
        {"-rw-r--r--    1 0        0              27 Mar 01 09:15 VXO_Rir26-setup.exe", false, true, 27},
        {"type=OS.unix=symlink;size=27;modify=20260301091500; VXO_Rir26-setup.exe", true, false, 0},
        {"type=OS.unix=slink:/srv/surum/x.exe;size=27;modify=20260301091500; VXO_Rir26-setup.exe", true, false, 0},
        {"type=file;size=27;modify=20260301091500; VXO_Rir26-setup.exe", true, true, 27},
    };
    // Each case is one line. Links in either form (LIST with or without " -> target", MLSD
    // "symlink" or "slink:") end with size 0 and not known, while plain files keep 27 as known.
    for (const Case &c : cases) {
        const QByteArray line = QByteArray(c.line) + "\r\n";
        const QList<ListingEntry> e = c.machine ? parseMlsd(line) : parseUnixList(line, now);
        ASSERT_EQ(e.size(), 1) << c.line;
        EXPECT_EQ(e[0].name, QStringLiteral("VXO_Rir26-setup.exe")) << c.line;
        EXPECT_EQ(e[0].sizeKnown, c.sizeKnown) << c.line;
        EXPECT_EQ(e[0].size, c.size) << c.line;
        EXPECT_FALSE(e[0].isFolder()) << c.line;
        // An unknown size reaches the download as kUnknownSize rather than as the listed 27 bytes.
        EXPECT_EQ(expectedDownloadSize(e, QStringLiteral("VXO_Rir26-setup.exe")), c.sizeKnown ? c.size : kUnknownSize)
            << c.line;
    }
}

TEST(UpdaterListing, UnixListingReadsBothDateFormsAndSkipsTheRest)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    // Eleven lines, seven entries. "total 12", the unknown month "Foo", the impossible "Feb 31"
    // and the garbage line are skipped. The line lacking a group column is still read.
    const QByteArray text = "total 12\r\n"
                            "drwxr-xr-x   2 owner group      4096 Mar 01 09:15 .\r\n"
                            "drwxr-xr-x   2 owner group      4096 Mar 01 09:15 ..\r\n"
                            "-rw-r--r--   1 owner group      5001 Mar 09 23:30 VXO_Rir26-setup.exe\r\n"
                            "-rw-r--r--   1 owner group        10 Dec 24 10:00 last year.txt\r\n"
                            "-rw-r--r--   1 owner group        20 Jun 01  2024 old.txt\r\n"
                            "lrwxrwxrwx   1 owner group         4 Jan 01  2025 ln -> target\r\n"
                            "-rw-r--r--   1 owner             7 Feb 02  2025 nogroup\r\n"
                            "-rw-r--r--   1 owner group        20 Foo 01  2024 bad month\r\n"
                            "-rw-r--r--   1 owner group        20 Feb 31  2024 bad day\r\n"
                            "garbage line\r\n";
    const QList<ListingEntry> e = parseUnixList(text, now);
    ASSERT_EQ(e.size(), 7);
    EXPECT_TRUE(e[0].isFolder());
    EXPECT_EQ(e[1].name, QStringLiteral(".."));
    EXPECT_EQ(e[2].name, QStringLiteral("VXO_Rir26-setup.exe"));
    EXPECT_EQ(e[2].size, 5001);
    const auto when = local(QDate(2026, 3, 9), QTime(23, 30));
    EXPECT_EQ(e[2].date, when.first);
    EXPECT_EQ(e[2].time, when.second);
    // "Dec 24" would fall after the fixed now of 10 March 2026, so it is taken as 24 December
    // 2025.
    EXPECT_EQ(e[3].date, local(QDate(2025, 12, 24), QTime(10, 0)).first); // ahead of now: the year before
    // A line that shows a year carries no time, and its date is compared as listed, without
    // local().
    EXPECT_EQ(e[4].date, QDate(2024, 6, 1));
    EXPECT_EQ(e[4].name, QStringLiteral("old.txt"));
    // A link's name stops before " -> target".
    EXPECT_EQ(e[5].name, QStringLiteral("ln"));
    EXPECT_EQ(e[6].name, QStringLiteral("nogroup"));
    EXPECT_EQ(e[6].size, 7);
}

// Builds an entry with a fixed time of 10:00:00. An attr of "D" is what the row tests use to mark
// a folder.
ListingEntry entry(const char *name, qint64 size, const char *attr, QDate date = QDate(2026, 1, 2))
{
    return ListingEntry{QString::fromLatin1(name), size, date, QStringLiteral("10:00:00"), QString::fromLatin1(attr)};
}

TEST(UpdaterListing, RowsPutTheParentThenFoldersThenFiles)
{
    const QDateTime now(QDate(2026, 5, 6), QTime(7, 8, 9));
    // "." and ".hidden" give no row. ".." becomes "[..]" at the top, and folders show "<Dir>" for
    // size. Folders come before files. The files keep their listing order (b.exe before a.txt),
    // not an alphabetical one.
    const QList<ListRow> rows = GETDIR_({entry("b.exe", 5, "A"), entry("sub", 0, "D"), entry(".", 0, "D"),
                                         entry("..", 0, "D", QDate(2025, 1, 1)), entry("[x]", 0, "D"),
                                         entry(".hidden", 0, "D"), entry("a.txt", 6, "")},
                                        now);
    QStringList names;
    for (const ListRow &r : rows)
        names << r.name + u'|' + r.sizeText();
    EXPECT_EQ(names, QStringList({"[..]|<Dir>", "[sub]|<Dir>", "[x]|<Dir>", "b.exe|5", "a.txt|6"}));
    // The parent row takes the date of the ".." entry, here 1 January 2025.
    EXPECT_EQ(rows[0].date, QDate(2025, 1, 1));

    // Without ".." the parent row carries the present moment.
    const QList<ListRow> bare = GETDIR_({entry("VXO_Rir26-setup.exe", 5, "")}, now);
    // A parent row is added even with no ".." in the listing, so one file gives two rows.
    ASSERT_EQ(bare.size(), 2);
    EXPECT_EQ(bare[0].date, now.date());
    EXPECT_EQ(bare[0].time, QStringLiteral("07:08:09"));
    EXPECT_EQ(bare[0].attributes, QStringLiteral("D"));
}

TEST(UpdaterListing, FilterAndSizeMatchNamesExactly)
{
    const QList<ListingEntry> listing = {entry("VXO_Rir26-setup.exe.part", 1, ""), entry("vxo_rir26-setup.exe", 2, ""),
                                         entry("VXO_Rir26-setup.exe", 3, ""), entry("[VXO_Rir26-setup.exe]", 0, "D")};
    // Only the exact-case file survives the filter. The ".part" name, the lower-case copy and the
    // bracketed folder are all left out.
    const QList<ListRow> rows = setupFileRows(GETDIR_(listing, QDateTime::currentDateTime()),
                                              QStringLiteral("VXO_Rir26-setup.exe"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].size, 3);
    struct Case
    {
        const char *name;
        qint64 size;
    } cases[] = {{"VXO_Rir26-setup.exe", 3}, {"VXO_Rir26-setup", 0}, {"VXO_RIR26-SETUP.EXE", 0}, {"", 0}};
    // GETSIZE_ matches names exactly: a missing name, a name differing only in case and an empty
    // name all give 0.
    for (const Case &c : cases)
        EXPECT_EQ(GETSIZE_(listing, QString::fromLatin1(c.name)), c.size) << c.name;
}

TEST(UpdaterListing, LocalFolderMaskIgnoresCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three files of 3 bytes each. The mask "*.EXE" takes A.EXE and b.exe whatever their case, and
    // never c.txt.
    for (const char *n : {"A.EXE", "b.exe", "c.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("xyz");
    }
    QStringList names;
    for (const ListingEntry &e : listLocalFolder(dir.path(), QStringLiteral("*.EXE")))
        names << e.name + u'|' + QString::number(e.size);
    EXPECT_EQ(names, QStringList({"A.EXE|3", "b.exe|3"}));
}

TEST(UpdaterListing, NamesSplitAtTheFirstDot)
{
    struct Case
    {
        const char *name, *shown, *ext;
    } cases[] = {{"VXO_Rir26-setup.exe", "VXO_Rir26-setup", "exe"}, {"a.tar.gz", "a", "tar.gz"},
                 {"noext", "noext", ""}, {"[dir.x]", "[dir.x]", ""}, {".profile", "", "profile"}};
    for (const Case &c : cases) {
        // Names split at the first dot, so "a.tar.gz" gives "a" and "tar.gz". A bracketed folder
        // name is not split, and ".profile" shows an empty name.
        const auto s = splitListName(QString::fromLatin1(c.name));
        EXPECT_EQ(s.first, QString::fromLatin1(c.shown)) << c.name;
        EXPECT_EQ(s.second, QString::fromLatin1(c.ext)) << c.name;
    }
}

TEST(UpdaterListing, SortingIsAStrictOrderInBothDirections)
{
    // The size is optional: ab.txt has none, and Size ascending puts it first.
    auto row = [](const char *name, std::optional<qint64> size, QDate d, const char *t) {
        return ListRow{QString::fromLatin1(name), size, d, QString::fromLatin1(t), QString()};
    };
    const QList<ListRow> rows = {row("ab.exe", 10, QDate(2026, 2, 1), "10:00:00"),
                                 row("abc.exe", 2, QDate(2025, 12, 31), "10:00:00"),
                                 row("ab.txt", std::nullopt, QDate(2026, 2, 1), "09:00:00"),
                                 row("ab", 10, QDate(2026, 1, 15), "23:59:59")};
    struct Case
    {
        ListColumn column;
        bool ascending;
        QStringList expected;
    } cases[] = {
        {ListColumn::Name, true, {"ab", "ab.exe", "ab.txt", "abc.exe"}},
        {ListColumn::Name, false, {"abc.exe", "ab.txt", "ab.exe", "ab"}},
        {ListColumn::Ext, true, {"ab", "ab.exe", "abc.exe", "ab.txt"}},
        {ListColumn::Size, true, {"ab.txt", "abc.exe", "ab.exe", "ab"}},
        // Dates as dates: 31.12.2025 before 15.01.2026 before 01.02.2026, then by time.
        {ListColumn::Date, true, {"abc.exe", "ab", "ab.txt", "ab.exe"}},
        {ListColumn::Time, false, {"ab.exe", "ab.txt", "ab", "abc.exe"}},
        {ListColumn::Attr, true, {"ab.exe", "abc.exe", "ab.txt", "ab"}},
    };
    for (const Case &c : cases) {
        QList<ListRow> sorted = rows;
        // stable_sort keeps input order among equal rows. Attr ascending therefore returns the
        // input order, since every attribute is empty, and on Size ab.exe stays ahead of ab at 10
        // each.
        std::stable_sort(sorted.begin(), sorted.end(), [&](const ListRow &a, const ListRow &b) {
            return rowBefore(c.column, c.ascending, a, b);
        });
        QStringList names;
        for (const ListRow &r : sorted)
            names << r.name;
        // Time descending orders by date and time together. That is why ab at 23:59:59 on
        // 15.01.2026 comes after both rows of 01.02.2026.
        EXPECT_EQ(names, c.expected) << int(c.column) << c.ascending;
        // Irreflexive and asymmetric for every pair.
        for (const ListRow &a : rows) {
            // stable_sort needs a strict weak order; a comparator that holds for (a, a) or both
            // ways is undefined behaviour for it.
            EXPECT_FALSE(rowBefore(c.column, c.ascending, a, a));
            for (const ListRow &b : rows)
                EXPECT_FALSE(rowBefore(c.column, c.ascending, a, b) && rowBefore(c.column, c.ascending, b, a));
        }
    }
}

TEST(UpdaterListing, UpToDateTestByDates)
{
    const QString setup = QStringLiteral("VXO_Rir26-setup.exe");
    const QString prog = QStringLiteral("VEXO_Rir26.EXE");
    const QDate day(2026, 6, 15);
    auto remote = [&](QDate d) {
        return std::optional<ListRow>(ListRow{setup, 5, d, QStringLiteral("12:00:00"), QString()});
    };
    auto exe = [](const QString &n, QDate d) {
        return QList<ListingEntry>{ListingEntry{n, 1, d, QStringLiteral("23:00:00"), QString()}};
    };
    // The message reported when the copy in the setup folder decides; it names the folder and the
    // setup file.
    const QString inFolder = QStringLiteral("/data/VXO-Setup/VXO_Rir26-setup.exe kur dosyası güncel...");
    struct Case
    {
        const char *what;
        UpToDateInput in;
        bool upToDate;
        QString message;
    } cases[] = {
        {"program of the same day", {true, exe(prog, day), prog, remote(day), {}, setup, "/data/VXO-Setup"}, true, {}},
        {"program older, no copy", {true, exe(prog, day.addDays(-1)), prog, remote(day), {}, setup, "/data/VXO-Setup"},
         false, {}},
        {"program named in other case, copy decides",
         {true, exe(QStringLiteral("vexo_rir26.exe"), day), prog, remote(day), exe(setup, day), setup, "/data/VXO-Setup"},
         true, inFolder},
        {"copy older", {true, {}, prog, remote(day), exe(setup, day.addDays(-1)), setup, "/data/VXO-Setup"}, false, {}},
        {"copy named in other case", {true, {}, prog, remote(day), exe(QStringLiteral("VXO_RIR26-SETUP.EXE"), day), setup,
                                      "/data/VXO-Setup"}, false, {}},
        {"empty local list", {false, exe(prog, day.addYears(1)), prog, remote(day), exe(setup, day), setup, "/data/VXO-Setup"},
         false, {}},
        {"no remote row", {true, exe(prog, day), prog, std::nullopt, exe(setup, day), setup, "/data/VXO-Setup"}, false, {}},
    };
    for (const Case &c : cases) {
        // The local program counts only under its exact name, and only with a date not before the
        // remote row's. The date alone is compared: 23:00 against 12:00 on the same day is up to
        // date. A program in the wrong case lets the copy decide, and a copy in the wrong case
        // does not count. A false first field or a missing remote row gives not up to date, even
        // with newer dates.
        const UpToDate r = GUNCELMI(c.in);
        EXPECT_EQ(r.upToDate, c.upToDate) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
}

} // namespace
} // namespace vexo

namespace vexo {
namespace {
TEST(UpdaterListing, LongPathsShowTheirEnd)
{
    // Forty characters sit exactly at the limit and must come back unchanged.
    const QString forty = QString(40, u'x');
    struct Case
    {
        QString name;
        int limit;
        QString shown;
    } cases[] = {
        {QString(), 40, QString()},
        {forty, 40, forty},
        {forty + u'y', 40, "..." + forty + u'y'},
        {QStringLiteral("/home/user/VXO-Setup"), 10, QStringLiteral("...r/VXO-Setup")},
    };
    // A name longer than the limit keeps its last limit+1 characters behind "...". With
    // "/home/user/VXO-Setup" and 10, that is "r/VXO-Setup", eleven characters.
    for (const Case &c : cases)
        EXPECT_EQ(ADJUSTNAME_(c.name, c.limit), c.shown) << c.name.toStdString();
}
} // namespace
} // namespace vexo

namespace vexo {
namespace {

// A size is known only where the listing names one: an MLSD line without the size fact, or a LIST
// size column that holds no number that fits, leaves it unknown rather than 0.
TEST(UpdaterListing, ASizeIsKnownOnlyWhereTheListingNamesIt)
{
    // The line without a size fact is unknown, while size=0 is a known zero.
    const QList<ListingEntry> mlsd = parseMlsd("type=file;size=5000;modify=20260101000000; sized.exe\r\n"
                                               "type=file;modify=20260101000000; unsized.exe\r\n"
                                               "type=file;size=0;modify=20260101000000; empty.exe\r\n");
    // A "-" in the size column, or a 20-digit number too large for qint64, leaves the size
    // unknown; both lines are still kept as entries.
    const QList<ListingEntry> list =
        parseUnixList("-rw-r--r--   1 owner group      5000 Jan 01  2026 sized.exe\r\n"
                      "-rw-r--r--   1 owner group         - Jan 01  2026 unsized.exe\r\n"
                      "-rw-r--r--   1 owner group         0 Jan 01  2026 empty.exe\r\n"
                      "-rw-r--r--   1 owner group 99999999999999999999 Jan 01  2026 huge.exe\r\n",
                      QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc()));
    for (const QList<ListingEntry> &listing : {mlsd, list}) {
        EXPECT_EQ(expectedDownloadSize(listing, QStringLiteral("sized.exe")), 5000);
        EXPECT_EQ(expectedDownloadSize(listing, QStringLiteral("unsized.exe")), kUnknownSize);
        EXPECT_EQ(expectedDownloadSize(listing, QStringLiteral("empty.exe")), 0);
        // For the same unknown entry, the list shows 0 while the download is given kUnknownSize.
        EXPECT_EQ(GETSIZE_(listing, QStringLiteral("unsized.exe")), 0); // the list shows 0
    }
    ASSERT_EQ(list.size(), 4);
    EXPECT_FALSE(list[3].sizeKnown);
    EXPECT_EQ(expectedDownloadSize(list, QStringLiteral("huge.exe")), kUnknownSize);
}

} // namespace
} // namespace vexo
