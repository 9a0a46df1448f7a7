// The general classes' readers with each of their reads failing once in turn (EIO), as a USB stick or
// a network share refuses one read and answers the next: every run gives exactly what an undisturbed
// run gives, or fails and says so (an answer of false, an error held), having taken nothing. A read
// that fails is never an end of a table or a file, and never a shorter one.
#include "classes/array_server.h"
#include "classes/file_object.h"
#include "classes/print_quick.h"
#include "classes/wild_seek.h"

#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/posix_io.h"

#include "file_contents.h"
#include "read_faults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <memory>

using namespace vexo;

namespace {

// What one run gave; `failed` when it answered that it failed.
struct Outcome
{
    bool failed = false;
    QString seen;
};

// Runs the job undisturbed (which must succeed and read), then with each read failing once: the
// outcome is the undisturbed one, or a failure that `failedWell` judges.
void sweep(const char *what, const std::function<void()> &prepare, const std::function<Outcome()> &job,
           const std::function<void(const Outcome &)> &failedWell)
{
    SCOPED_TRACE(what);
    Outcome outcome;
    const auto run = [&] { outcome = job(); };
    const qint64 reads = test::readsOf(prepare, run);
    const Outcome undisturbed = outcome;
    ASSERT_FALSE(undisturbed.failed) << qPrintable(undisturbed.seen);
    ASSERT_GT(reads, 0) << "the job's reads go through the counted reads";
    qint64 failures = 0;
    test::eachReadFailing(reads, prepare, run, [&](qint64 read) {
        SCOPED_TRACE(test::readTrace(read));
        if (!outcome.failed) {
            EXPECT_EQ(outcome.seen, undisturbed.seen);
            return;
        }
        ++failures;
        failedWell(outcome);
    });
    EXPECT_GT(failures, 0) << "no read of the job failed it";
}

const QList<ArrayColumn> kColumns = {{"NAME", "C", 5, 0}, {"QTY", "N", 8, 2}};

// The server a transfer adds to: one row of its own.
std::unique_ptr<ARRAYSERVER> server()
{
    return std::make_unique<ARRAYSERVER>(kColumns, makeArrayData({{QString("OLD"), 1.0}}));
}

// The rows, with the count the server keeps.
QString rowsText(const ARRAYSERVER &s)
{
    QStringList rows{QString::number(s.LASTREC())};
    for (const ArrayRow &r : std::as_const(*s.DATA()))
        rows.append(r->value(0).toString() + u'/' + r->value(1).toString());
    return rows.join(u' ');
}

class GeneralReadFaults : public ::testing::Test
{
protected:
    void TearDown() override { failReadOnce(0, 0); }

    // A table of five rows, indexed by name.
    QString table()
    {
        const QString path = m_dir.filePath(QStringLiteral("ROWS.DBF"));
        EXPECT_TRUE(DbfFileSpec(path).create({{"NAME", u'C', 5, 0}, {"QTY", u'N', 8, 2}}));
        DbfTable t(path, false, false);
        const QStringList names = {"SOYA", "ARPA", "ABC", "MISIR", "ABCD"};
        for (int i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(t.append());
            EXPECT_TRUE(t.fieldPut(1, names[i]));
            EXPECT_TRUE(t.fieldPut(2, double(i) + 0.5));
        }
        EXPECT_TRUE(t.createIndex(m_dir.filePath(QStringLiteral("ROWS.CDX")), "NAME", "NAME", false));
        EXPECT_TRUE(t.commit());
        return path;
    }

    QTemporaryDir m_dir;
};

// A read that failed leaves its words with the table: the file (the table or its index) and the cause.
void heldByTheTable(const DbfTable &t)
{
    const std::optional<DbfError> &failure = t.readError() ? t.readError() : t.status();
    ASSERT_TRUE(failure.has_value());
    const QString words = failure->text();
    EXPECT_TRUE(test::toldWithReadCause({words}, QStringLiteral("ROWS.DBF"))
                || test::toldWithReadCause({words}, QStringLiteral("ROWS.CDX")))
        << qPrintable(words);
}

} // namespace

// Rows join the array server only from a table read whole; a failed read leaves the server as it was.
TEST_F(GeneralReadFaults, ATableJoinsTheArrayWholeOrNotAtAll)
{
    const QString path = table();
    std::unique_ptr<DbfTable> source;
    sweep("APPENDDB", [] {},
          [&] {
              const std::unique_ptr<ARRAYSERVER> s = server();
              source = std::make_unique<DbfTable>(path, true, true);
              const bool ok = s->APPENDDB(*source);
              return Outcome{!ok, rowsText(*s)};
          },
          [&](const Outcome &o) {
              EXPECT_EQ(o.seen, rowsText(*server()));
              heldByTheTable(*source);
          });
}

// Text files join the array whole or not at all: a read that fails is never a shorter file.
TEST_F(GeneralReadFaults, ATextFileJoinsTheArrayWholeOrNotAtAll)
{
    const QString path = m_dir.filePath(QStringLiteral("in.txt"));
    QByteArray lines;
    for (int i = 0; i < 400; ++i)
        lines += "AB" + QByteArray::number(i % 10) + ",1.5\r\n";
    ASSERT_TRUE(test::writeBytes(path, lines));
    for (const bool sdf : {false, true}) {
        sweep(sdf ? "APPENDSDF" : "APPENDDELIMITED", [] {},
              [&] {
                  const std::unique_ptr<ARRAYSERVER> s = server();
                  const bool ok = sdf ? s->APPENDSDF(path) : s->APPENDDELIMITED(path);
                  return Outcome{!ok, rowsText(*s)};
              },
              [](const Outcome &o) { EXPECT_EQ(o.seen, rowsText(*server())); });
    }
}

// The file object's lines: a read that fails takes nothing (the position stays at the line's start),
// says so in ERROR and ERRORCODE, and the count of lines is never a smaller one.
TEST_F(GeneralReadFaults, TheFileObjectNeverTakesAFailedReadForAShorterFile)
{
    const QString path = m_dir.filePath(QStringLiteral("lines.txt"));
    // A line longer than a block of the line reader, between short ones.
    ASSERT_TRUE(test::writeBytes(path, "bir\r\n" + QByteArray(1500, 'x') + "\r\niki\nuc"));
    std::unique_ptr<FILEOBJECT> f;
    const auto open = [&] {
        if (f)
            f->CLOSE();
        f = std::make_unique<FILEOBJECT>(path);
        ASSERT_GT(f->OPEN(FO_READ), 0);
    };
    sweep("LINECOUNT", open,
          [&] {
              const int lines = f->LINECOUNT();
              return Outcome{lines < 0, QString::number(lines)};
          },
          [&](const Outcome &o) {
              EXPECT_EQ(o.seen, QStringLiteral("-1"));
              EXPECT_TRUE(f->ERROR());
              EXPECT_EQ(f->ERRORCODE(), quint32(EIO));
          });
    // A reader that tries a failed line again gets every line whole.
    const QString whole = QStringLiteral("bir|") + QString(1500, u'x') + QStringLiteral("|iki|uc");
    sweep("GETS", open,
          [&] {
              Outcome o;
              QStringList got;
              while (!f->EOF_()) {
                  const qint64 at = f->TELL();
                  const QString line = f->GETS();
                  if (!f->ERROR()) {
                      got.append(line);
                      continue;
                  }
                  o.failed = true;
                  EXPECT_EQ(f->ERRORCODE(), quint32(EIO));
                  EXPECT_EQ(f->TELL(), at) << "a failed line takes nothing";
                  EXPECT_EQ(line, QString());
              }
              o.seen = got.join(u'|');
              return o;
          },
          [&](const Outcome &o) { EXPECT_EQ(o.seen, whole); });
    f->CLOSE();
}

// A line-printer job sends its whole spool or nothing: the port keeps its old bytes.
TEST_F(GeneralReadFaults, APrintJobSendsItsWholeSpoolOrNothing)
{
    const QString port = m_dir.filePath(QStringLiteral("port.prn"));
    std::unique_ptr<PRINTQUICK> job;
    sweep("PRINTIT",
          [&] {
              ASSERT_TRUE(test::writeBytes(port, "old"));
              job = std::make_unique<PRINTQUICK>();
              for (int i = 0; i < 2000; ++i)
                  job->QOUT(QStringLiteral("satır %1").arg(i));
          },
          [&] {
              const bool ok = job->PRINTIT(port);
              return Outcome{!ok, QString::number(test::fileBytes(port).size())};
          },
          [&](const Outcome &) { EXPECT_EQ(test::fileBytes(port), "old"); });
}

// A wildcard search that could not read is no search that found nothing: the table holds the failure.
TEST_F(GeneralReadFaults, AWildcardSearchThatCouldNotReadSaysSo)
{
    const QString path = table();
    std::unique_ptr<DbfTable> t;
    for (const char *pattern : {"AB?D", "*R*", "M*", "SOYA"}) {
        sweep(pattern, [] {},
              [&] {
                  t = std::make_unique<DbfTable>(path, true, true);
                  if (!t->isOpen() || !t->setIndex(m_dir.filePath(QStringLiteral("ROWS.CDX"))) || !t->setOrder(1))
                      return Outcome{true, {}};
                  const bool found = WILDSEEK(*t, QString::fromLatin1(pattern));
                  if (t->readError())
                      return Outcome{true, {}};
                  return Outcome{false, found ? t->fieldGet(1).toString() : QStringLiteral("none")};
              },
              [&](const Outcome &) { heldByTheTable(*t); });
    }
}
