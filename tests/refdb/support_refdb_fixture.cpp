/*
 * Helpers for reference-table tests. They write and copy tables into a folder, read a file's bytes
 * or a folder's digests, and have an outside Python reader read a table back. ReferenceFolderTest
 * points the data root at its own folder and empties the open problem around each test. The
 * helpers that use ASSERT_* return only from themselves on failure, so a calling test goes on
 * unless it checks for a fatal failure.
 */
#include "refdb_fixture.h"

#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/reference_tables.h"
#include "source_tree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace vexo::test {

// Values go to fields 1 to row.size() in order, and fields past the row's end are left unset.
void writeRows(const QString &path, const DbfStructure &fields, const QList<QVariantList> &rows)
{
    ASSERT_TRUE(DbfFileSpec(path).create(fields));
    DbfTable t(path, false, false);
    ASSERT_TRUE(t.isOpen());
    for (const QVariantList &row : rows) {
        ASSERT_TRUE(t.append());
        for (int i = 0; i < row.size(); ++i)
            ASSERT_TRUE(t.fieldPut(i + 1, row.at(i)));
    }
    ASSERT_TRUE(t.commit());
}

// Checks the folder first, then points the data root at it and clears the open problem and the
// read nutrient decimals (ABMDESC).
void ReferenceFolderTest::SetUp()
{
    ASSERT_TRUE(m_root.isValid());
    appGlobals().CVERIKOK = m_root.path();
    openProblem().reset();
    referenceTables().ABMDESC.clear();
}

void ReferenceFolderTest::TearDown()
{
    openProblem().reset();
}

// The destination is removed first because QFile::copy does not overwrite an existing file. Owner
// read and write are set because a copy keeps the source's permissions.
void copyReferenceFixture(const QString &fixture, const QString &folder)
{
    const QDir from(sourceTree() + QStringLiteral("/tests/refdb/fixtures/") + fixture);
    const QStringList names = from.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty()) << fixture.toStdString();
    for (const QString &name : names) {
        const QString to = QDir(folder).filePath(name);
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from.filePath(name), to));
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // "<missing>" rather than an empty array, so a missing file compares, and digests, differently
    // from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each name gets a row of blank cells, an empty unit and an empty AAMAT row, keeping the four
// lists aligned.
void addBlankNutrients(const QStringList &names)
{
    OpenProblem &p = openProblem();
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    for (const QString &n : names) {
        Row row(BM_COLUMNS, QString(kCellWidth, u' '));
        row[BMNAME] = n.leftJustified(kBmNameWidth);
        l.ABMLIST.append(row);
        l.ABMADLARI.append(n);
        l.ABMBIRIMLERI.append(QString());
        l.AAMAT.append(Row());
    }
}

QStringList readByPeer(const QString &path, const QStringList &fields, bool memoless)
{
    static const char *kReader = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[2], char_decode_errors='strict', load=True, ignore_missing_memofile=sys.argv[1] == '1')
for r in t.records:
    print('|'.join('' if r[f] is None else str(r[f]).strip() for f in sys.argv[3:]))
)";
    // The arguments are the memo flag, the path, and then the field names. A timeout or nonzero
    // exit is only an EXPECT failure, so whatever output exists is still returned. A table with no
    // records gives a list holding one empty string.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral("-c"), QString::fromLatin1(kReader), memoless ? QStringLiteral("1") : QStringLiteral("0"), path}
                + fields);
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
}

// Files only, hidden and system ones included, each mapped to the SHA-256 of its bytes. Subfolders
// are not listed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = QCryptographicHash::hash(bytesOf(dir.filePath(name)), QCryptographicHash::Sha256);
    return files;
}

} // namespace vexo::test
