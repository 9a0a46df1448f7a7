// Downloads that travel compressed, against a hostile HTTP server (tests/updater/hostile_server.py)
// and real proxies on 127.0.0.1: whole or nothing (a stream cut short is refused as cut, whatever
// length or framing came with it), nothing without end (a reply that brings the file no byte, or far
// more bytes than the file, is ended by the program), and true words on sizes measured in another
// coding. Over FTP the bytes are the file as they are.
#include "compressed_bytes.h"
#include "file_bytes.h"
#include "loopback_server.h"
#include "real_servers.h"

#include "updater/inet_session.h"
#include "updater/listing.h"
#include "updater/transfers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <curl/curl.h>

using namespace vexo;
using vexo::test::compressed;
using vexo::test::compressedInTurn;
using vexo::test::compressibleBytes;
using vexo::test::LoopbackServer;
using vexo::test::readBytes;
using vexo::test::setupBytes;

namespace {

const QString kSetup = QStringLiteral("VXO_Rir26-setup.exe");
const QString kUser = QStringLiteral("vexo");
const QString kPassword = QStringLiteral("Gizli-Parola-93");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QString cutText(qint64 arrived)
{
    return QStringLiteral("Sunucunun sıkıştırarak gönderdiği dosya yarıda kesildi: %1 bayt geldi, sıkıştırılmış "
                          "verinin sonu gelmedi; önceki kopya yerinde duruyor")
        .arg(arrived);
}

class TransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(m_local.isValid());
    }

    QString remote(const QString &name) const { return m_root.filePath(name); }
    QString local(const QString &name) const { return m_local.filePath(name); }
    // The setup file on the hostile server, and how it is sent (hostile_server.py's ".reply").
    void serve(const QByteArray &bytes, const QByteArray &reply)
    {
        ASSERT_TRUE(writeFile(remote(kSetup), bytes));
        ASSERT_TRUE(writeFile(remote(kSetup + QStringLiteral(".reply")), reply));
    }
    std::unique_ptr<InetSession> connected(const LoopbackServer &server, bool http,
                                           InetSession::Limits limits = fastLimits(), const QString &proxy = {})
    {
        auto s = makeInetSession(http, QStringLiteral("VEXO FTP Alıcısı"), {}, limits);
        s->setProxy(proxy);
        EXPECT_TRUE(s->ConnectRemote(server.address(), kUser, kPassword)) << s->ErrorMsg().toStdString();
        return s;
    }
    // Looks the setup file up as the window does and fetches it over the earlier copy.
    bool fetch(InetSession &s)
    {
        const QList<ListingEntry> listing = s.Directory(s.isHttp() ? kSetup : QStringLiteral("*.*"));
        EXPECT_EQ(listing.size(), 1) << s.ErrorMsg().toStdString();
        return s.getFile(kSetup, local(kSetup), expectedDownloadSize(listing, kSetup), {});
    }
    // The earlier copy is there as it was, and nothing beside it.
    void expectEarlierCopyAlone(const QByteArray &earlier) const
    {
        EXPECT_EQ(readBytes(local(kSetup)), earlier);
        EXPECT_EQ(QDir(m_local.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{kSetup});
    }
    static InetSession::Limits fastLimits()
    {
        InetSession::Limits l;
        l.connectTimeoutMs = 3000;
        l.lowSpeedSeconds = 1;
        return l;
    }

    QTemporaryDir m_root;
    QTemporaryDir m_local;
};

// What a transfer showed of its bar and status line.
struct BarRecord
{
    QStringList status;
    QList<int> shown; // the bar's maximum each time it was shown (0: busy)
    int steps = 0;

    TransferView view()
    {
        TransferView v;
        v.status = [this](const QString &text) { status << text; };
        v.barShown = [this](int maximum) { shown << maximum; };
        v.barStep = [this] {
            ++steps;
            return true;
        };
        return v;
    }
    // Where the bar was last shown with a size, it went from 1 to its end, exactly.
    void expectFullAtTheEnd() const
    {
        ASSERT_FALSE(shown.isEmpty());
        if (shown.last() > 0) {
            EXPECT_EQ(steps, shown.last() - 1);
        }
    }
};

} // namespace

// A compressed stream cut short is refused as cut, naming the bytes that came, and the earlier copy
// stays: in each coding and a stack of two, sent with a true Content-Length for the cut bytes (a
// cache holding a cut ".gz", its HEAD naming the same length), in chunks, or ended by closing the
// connection. The whole stream in the same framing is taken.
TEST_F(TransferTest, ACompressedStreamCutShortIsRefusedAsCut)
{
    const QByteArray program = setupBytes(178413, 1);
    const QByteArray earlier = setupBytes(1100, 2);
    struct Coding
    {
        const char *header;
        QByteArrayList applied;
    };
    const QList<Coding> codings{
        {"gzip", {"gzip"}}, {"deflate", {"deflate"}}, {"br", {"br"}}, {"zstd", {"zstd"}}, {"gzip, br", {"gzip", "br"}},
    };
    LoopbackServer server(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, true);
    for (const Coding &c : codings) {
        const QByteArray coded = compressedInTurn(c.applied, program);
        ASSERT_FALSE(coded.isEmpty());
        const QByteArray cut = coded.left(coded.size() * 3 / 5);
        for (const char *framing : {"length", "chunked", "close"}) {
            SCOPED_TRACE(std::string(c.header) + ", " + framing);
            serve(cut, QStringLiteral(R"({"encoding": ["%1"], "framing": "%2"})")
                           .arg(QString::fromLatin1(c.header), QString::fromLatin1(framing))
                           .toUtf8());
            ASSERT_TRUE(writeFile(local(kSetup), earlier));
            EXPECT_FALSE(fetch(*s));
            EXPECT_GT(s->Error(), 0);
            EXPECT_EQ(s->ErrorMsg(), cutText(cut.size()));
            expectEarlierCopyAlone(earlier);

            serve(coded, QStringLiteral(R"({"encoding": ["%1"], "framing": "%2"})")
                             .arg(QString::fromLatin1(c.header), QString::fromLatin1(framing))
                             .toUtf8());
            EXPECT_TRUE(fetch(*s)) << s->ErrorMsg().toStdString();
            EXPECT_TRUE(readBytes(local(kSetup)) == program);
            // Of no named size, the copy it replaced is kept beside it (inet_session.h).
            EXPECT_EQ(s->lastSizeChecked(), QByteArray(framing) == "length");
            QFile::remove(earlierCopyPath(local(kSetup)));
        }
    }
}

// A cache in front of the server holding a cut ".gz" with its true length: through real proxies
// the cut stream is refused as cut all the same.
TEST_F(TransferTest, ACutStreamThroughAProxyIsRefusedAsCut)
{
    const QByteArray coded = compressed("gzip", setupBytes(178413, 3));
    const QByteArray cut = coded.left(coded.size() / 2);
    serve(cut, R"({"encoding": ["gzip"]})");
    const QByteArray earlier = setupBytes(1100, 4);
    LoopbackServer server(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(server.port(), 0);
    for (const QString &kind : {QStringLiteral("squid"), QStringLiteral("tinyproxy")}) {
        SCOPED_TRACE(kind.toStdString());
        LoopbackServer proxy(kind, QString());
        if (!proxy.missing().isEmpty())
            GTEST_SKIP() << proxy.missing().toStdString() << " is not installed (tools/deps.sh installs it)";
        ASSERT_GT(proxy.port(), 0) << proxy.errors().toStdString();
        auto s = connected(server, true, fastLimits(), QStringLiteral("http://") + proxy.address());
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        EXPECT_FALSE(fetch(*s));
        EXPECT_EQ(s->ErrorMsg(), cutText(cut.size()));
        expectEarlierCopyAlone(earlier);
    }
}

// A listed size is held against the bytes of its own coding: a HEAD that names the plain length of a
// file that comes compressed is held against the decoded bytes (taken when they are all there,
// refused naming the decoded count, or as longer, when not); a HEAD naming the compressed length of
// a file that comes plain is held against nothing of its own coding, and the GET's length decides.
// "gzip" and then "identity" is gzip, and a compression sent as the transfer's is undone too. A
// plain size held against decoded bytes needs no other ceiling.
TEST_F(TransferTest, ASizeIsHeldAgainstTheBytesOfItsOwnCoding)
{
    const QByteArray program = setupBytes(74752, 5);
    const QByteArray coded = compressed("gzip", program);
    const QByteArray earlier = setupBytes(1100, 6);
    const qint64 plain = program.size();
    struct Case
    {
        const char *label;
        QByteArray served;
        QString reply;
        QString message; // empty: taken
        bool sized = true; // a length was named for the bytes that came
    };
    const QList<Case> cases{
        {"plain HEAD, gzip GET", coded, QStringLiteral(R"({"encoding": ["gzip"], "head": {"length": %1, "encoding": []}})").arg(plain), {}},
        {"plain HEAD one byte short, gzip GET", coded,
         QStringLiteral(R"({"encoding": ["gzip"], "head": {"length": %1, "encoding": []}})").arg(plain + 1),
         QStringLiteral("%1 bayt beklenirken %2 bayt alındı").arg(plain + 1).arg(plain)},
        {"plain HEAD one byte long, gzip GET", coded,
         QStringLiteral(R"({"encoding": ["gzip"], "head": {"length": %1, "encoding": []}})").arg(plain - 1),
         QStringLiteral("Dosya listelenen %1 bayttan uzun").arg(plain - 1)},
        {"gzip and identity", coded, QStringLiteral(R"({"encoding": ["gzip", "identity"]})"), {}},
        {"gzip HEAD, plain GET", program,
         QStringLiteral(R"({"head": {"length": %1, "encoding": ["gzip"]}})").arg(coded.size()), {}},
        {"gzip as the transfer's coding", coded, QStringLiteral(R"({"transfer": ["gzip"], "framing": "chunked"})"), {},
         false},
    };
    LoopbackServer server(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        serve(c.served, c.reply.toUtf8());
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        const bool taken = fetch(*s);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(taken) << s->ErrorMsg().toStdString();
            EXPECT_TRUE(readBytes(local(kSetup)) == program);
            EXPECT_EQ(s->lastSizeChecked(), c.sized);
            EXPECT_EQ(QFile::exists(earlierCopyPath(local(kSetup))), !c.sized);
            QFile::remove(earlierCopyPath(local(kSetup)));
        } else {
            EXPECT_FALSE(taken);
            EXPECT_EQ(s->ErrorMsg(), c.message);
            expectEarlierCopyAlone(earlier);
        }
    }
    // A plain size the folder has room for holds the decoded bytes by itself: the ceiling for files
    // of no size plays no part.
    const QByteArray large = setupBytes(3 * 1024 * 1024, 13);
    serve(compressed("gzip", large),
          QStringLiteral(R"({"encoding": ["gzip"], "head": {"length": %1, "encoding": []}})").arg(large.size()).toUtf8());
    InetSession::Limits limits = fastLimits();
    limits.unknownSizeCeiling = 1024 * 1024;
    auto small = connected(server, true, limits);
    EXPECT_TRUE(fetch(*small)) << small->ErrorMsg().toStdString();
    EXPECT_TRUE(readBytes(local(kSetup)) == large);
}

// Replies without end are ended by the program, with their cause: a compressed reply of empty
// blocks, empty gzip members, zstd skippable frames or brotli metadata blocks, all of which decode
// to nothing, ends when the file has had no new byte for the idle time, however many bytes come
// meanwhile, and whether they come fast or at a steady rate above the low-speed rate (counted as the
// file arriving no further than a real stream's longest block); with a byte of the file now and then among them,
// when the file comes slower than the low-speed rate; chunks that each carry a byte of the file
// behind a megabyte of chunk extension (a byte rate no low-speed rule would stop) end when the bytes
// received pass what the file may take. The earlier copy stays. The servers would go on for 20
// seconds and then close, which would be told otherwise: the cause told is the program's own, and
// the low-speed rules end a reply no sooner than the low-speed time.
TEST_F(TransferTest, RepliesWithoutEndAreEndedByTheProgram)
{
    const QByteArray earlier = setupBytes(1100, 7);
    // Filler, told with how long it came and how many bytes: a reply's time, not the idle time's.
    const QString idle = QStringLiteral("Sunucu ");
    const QString fillerEnd = QStringLiteral("bayt), ama açılınca dosyanın tek baytı çıkmadı; indirme durduruldu");
    struct Case
    {
        const char *label;
        QByteArray head; // the file's bytes before the endless part
        QByteArray reply;
        qint64 ceiling;    // of a download of no size
        int lowSpeedBytes; // a second
        QString messageStart;
        bool lowSpeedRule = true; // ended by the low-speed rules, not by the bytes' limit
    };
    const QList<Case> cases{
        // A gzip head, then stored blocks of no bytes, not the last.
        {"gzip filler", QByteArray::fromHex("1f8b0800000000000003"),
         R"({"encoding": ["gzip"], "framing": "close", "repeat": "000000ffff"})", kUnknownSizeCeiling, 512, idle},
        {"deflate filler", QByteArray::fromHex("7801"),
         R"({"encoding": ["deflate"], "framing": "close", "repeat": "000000ffff"})", kUnknownSizeCeiling, 512, idle},
        // A zstd frame head, then raw blocks of no bytes, not the last.
        {"zstd filler", QByteArray::fromHex("28b52ffd0000"),
         R"({"encoding": ["zstd"], "framing": "close", "repeat": "000000"})", kUnknownSizeCeiling, 512, idle},
        {"gzip empty members", compressed("gzip", {}),
         R"({"encoding": ["gzip"], "framing": "close", "repeat": ")" + compressed("gzip", {}).toHex() + R"("})",
         kUnknownSizeCeiling, 512, idle},
        {"zstd skippable frames", vexo::test::zstdSkippableFrame(0),
         R"({"encoding": ["zstd"], "framing": "close", "repeat": ")" + vexo::test::zstdSkippableFrame(0).toHex() + R"("})",
         kUnknownSizeCeiling, 512, idle},
        {"zstd skippable frames at 256 KiB a second", vexo::test::zstdSkippableFrame(0),
         R"({"encoding": ["zstd"], "framing": "close", "rate": 262144, "repeat": ")"
             + vexo::test::zstdSkippableFrame(0).toHex() + R"("})",
         kUnknownSizeCeiling, 512, idle},
        // A brotli stream's head, then metadata blocks of no bytes, not the last.
        {"br filler", QByteArray::fromHex("0c"), R"({"encoding": ["br"], "framing": "close", "repeat": "06"})",
         kUnknownSizeCeiling, 512, idle},
        // Among empty stored blocks, now and then one that holds a byte.
        {"gzip filler with a byte now and then", QByteArray::fromHex("1f8b0800000000000003"),
         R"({"encoding": ["gzip"], "framing": "close", "repeat": "000000ffff", "between": "000100feff41"})",
         kUnknownSizeCeiling, 512,
         QStringLiteral("Dosya çok yavaş geliyor: son 1 saniyede saniyede 512 bayttan az geldi, bu sürede ")},
        {"chunk extensions", setupBytes(5000, 8), R"({"extension": 1048576})", 1024 * 1024, 1,
         QStringLiteral("Sunucudan %1 bayttan fazla veri geldi, bunun yalnızca "), false},
    };
    LoopbackServer server(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(server.port(), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        InetSession::Limits limits = fastLimits();
        limits.unknownSizeCeiling = c.ceiling;
        limits.lowSpeedBytes = c.lowSpeedBytes;
        limits.answerCeiling = 64 * 1024;
        // A reply ended by the bytes' limit is not held to the low-speed time, however slowly a
        // busy machine takes its megabyte before the file's first byte.
        if (!c.lowSpeedRule)
            limits.lowSpeedSeconds = 10;
        const qint64 wireLimit = limits.unknownSizeCeiling + limits.unknownSizeCeiling / 16 + limits.answerCeiling;
        auto s = connected(server, true, limits);
        serve(c.head, c.reply);
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(fetch(*s));
        if (c.lowSpeedRule) {
            EXPECT_GE(took.elapsed(), limits.lowSpeedSeconds * 1000);
        }
        EXPECT_TRUE(s->ErrorMsg().startsWith(c.messageStart.contains(u"%1") ? c.messageStart.arg(wireLimit)
                                                                             : c.messageStart))
            << s->ErrorMsg().toStdString();
        if (c.messageStart == idle) {
            EXPECT_TRUE(s->ErrorMsg().endsWith(fillerEnd)) << s->ErrorMsg().toStdString();
        }
        expectEarlierCopyAlone(earlier);
    }
}

// Compressed data that unfolds to nothing keeps a download going once, and is then told as such:
// trickled above the low-speed rate after a real stream that compressed well, in a stack of codings
// declared over one brotli stream of metadata (four of which never get a byte), and in a real stack,
// a brotli stream of random metadata under four whole gzip streams each of the bytes inside it. The
// box says for how long and how many bytes the server sent that unfolded to nothing, counted from
// the file's last byte: at least the low-speed time, and some bytes. How far such data counts, one
// coding's longest stretch whatever the stack, is held where no clock runs
// (test_content_decoder.cpp): the bytes here come at a rate, and a busy machine that judges late
// takes more of them, so they bound no time.
TEST_F(TransferTest, DataThatUnfoldsToNothingKeepsADownloadGoingOnce)
{
    const QByteArray earlier = setupBytes(1100, 15);
    const QByteArray file = compressibleBytes(2 * 1024 * 1024, 16);
    const QByteArray gzipMember = compressed("gzip", {});
    const QByteArrayList fourGzip{"gzip", "gzip", "gzip", "gzip"};
    constexpr int kRate = 256 * 1024;
    struct Case
    {
        const char *label;
        QByteArray head; // before the filler: a real stream, left open
        QByteArray reply;
    };
    const QList<Case> cases{
        {"gzip after a file", vexo::test::openEnded("gzip", file),
         R"({"encoding": ["gzip"], "framing": "close", "repeat": ")" + gzipMember.toHex() + '"'},
        {"deflate after a file", vexo::test::openEnded("deflate", file),
         R"({"encoding": ["deflate"], "framing": "close", "repeat": "000000ffff")"},
        {"zstd after a file", vexo::test::openEnded("zstd", file),
         R"({"encoding": ["zstd"], "framing": "close", "repeat": ")" + vexo::test::zstdSkippableFrame(0).toHex() + '"'},
        {"br after a file", vexo::test::openEnded("br", file), R"({"encoding": ["br"], "framing": "close", "repeat": "06")"},
        {"br five times", QByteArray::fromHex("0c"),
         R"({"encoding": ["br", "br", "br", "br", "br"], "framing": "close", "repeat": "06")"},
        // Each piece whole gzip members four deep, which the gzip decoders take one after another.
        {"br under four real gzip streams", compressedInTurn(fourGzip, vexo::test::brotliMetadata(1, 90)),
         R"({"encoding": ["br", "gzip", "gzip", "gzip", "gzip"], "framing": "close", "repeat": ")"
             + compressedInTurn(fourGzip, vexo::test::brotliMetadata(1, 91).mid(1)).toHex() + '"'},
    };
    const QRegularExpression told(QStringLiteral("^Sunucu (\\d+) saniye boyunca sıkıştırılmış veri gönderdi \\((\\d+) "
                                                 "bayt\\), ama açılınca dosyanın tek baytı çıkmadı; indirme durduruldu$"));
    LoopbackServer server(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(server.port(), 0);
    InetSession::Limits limits = fastLimits();
    limits.lowSpeedBytes = kRate / 4;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.head.isEmpty());
        serve(c.head, c.reply + R"(, "rate": )" + QByteArray::number(kRate) + '}');
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        auto s = connected(server, true, limits);
        EXPECT_FALSE(fetch(*s));
        const QRegularExpressionMatch words = told.match(s->ErrorMsg());
        EXPECT_TRUE(words.hasMatch()) << s->ErrorMsg().toStdString();
        EXPECT_GE(words.captured(1).toLongLong(), limits.lowSpeedSeconds);
        EXPECT_GT(words.captured(2).toLongLong(), 0);
        expectEarlierCopyAlone(earlier);
    }
}

// The bar steps a block of the file's bytes against a size known in them, and is full when the last
// block came. Where HEAD and GET both name the length of the bytes compressed (a server sending a
// stored ".gz"), it steps their blocks instead and the status line says that only the compressed
// size is known; where HEAD named the length in another coding than the GET came in, the bar is
// shown busy.
TEST_F(TransferTest, TheBarCountsTheBytesItsSizeIsKnownIn)
{
    const QByteArray program = setupBytes(400000, 14);
    const QByteArray coded = compressed("gzip", program);
    const QString wireNote = QStringLiteral("Dosya alınıyor ... (yalnız sıkıştırılmış boyu biliniyor)");
    struct Case
    {
        const char *label;
        QByteArray served;
        QString reply;
        QList<int> shown; // the bar's maximum each time it was shown (0: busy)
        int steps;
        bool noted; // the status line says only the compressed size is known
    };
    const int fileSteps = int(program.size() / 2500) + 1;
    const QList<Case> cases{
        {"plain", program, QStringLiteral("{}"), {transferBarMaximum(program.size())}, fileSteps, false},
        {"gzip HEAD and GET", coded, QStringLiteral(R"({"encoding": ["gzip"]})"), {transferBarMaximum(coded.size())},
         int(coded.size() / 2500) + 1, true},
        {"plain HEAD, gzip GET", coded,
         QStringLiteral(R"({"encoding": ["gzip"], "head": {"length": %1, "encoding": []}})").arg(program.size()),
         {transferBarMaximum(program.size())}, fileSteps, false},
        {"gzip HEAD, plain GET", program,
         QStringLiteral(R"({"head": {"length": %1, "encoding": ["gzip"]}})").arg(coded.size()),
         {transferBarMaximum(coded.size()), 0}, fileSteps, false},
    };
    LoopbackServer server(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(server.port(), 0);
    auto s = connected(server, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        serve(c.served, c.reply.toUtf8());
        const QList<ListingEntry> listing = s->Directory(kSetup);
        ASSERT_EQ(listing.size(), 1);
        BarRecord bar;
        EXPECT_TRUE(GETLOWLEVEL(*s, m_local.path(), kSetup, expectedDownloadSize(listing, kSetup), bar.view()))
            << s->ErrorMsg().toStdString();
        EXPECT_TRUE(readBytes(local(kSetup)) == program);
        EXPECT_EQ(bar.shown, c.shown);
        EXPECT_EQ(bar.steps, c.steps);
        bar.expectFullAtTheEnd();
        EXPECT_EQ(bar.status.contains(wireNote), c.noted) << bar.status.join(u'|').toStdString();
        EXPECT_EQ(bar.status.last(), QStringLiteral("Dosya alındı"));
        QFile::remove(earlierCopyPath(local(kSetup)));
    }
}

// A reply of a few hundred bytes whose stack of codings unfolds to a gigabyte on its way to no byte
// of the file ends with its cause, the limit of what a stack may unfold to for a file held to the
// ceiling, which the program looks at between the steps of the decoding. Closing the window while
// such a reply is being undone ends the transfer at once: the window's events run while the steps
// go on (here a timer that asks for the stop at its 100th turn, the call still running, long
// before the reply could unfold to its limit), and the stop they ask for is taken at the next step.
// Either way the earlier copy stays.
TEST_F(TransferTest, ANestedReplyThatUnfoldsToNothingEndsAtItsLimitOrAtAStop)
{
    const QByteArray earlier = setupBytes(1100, 12);
    serve(vexo::test::nestedNothing(8 * 1024), R"({"encoding": ["zstd", "zstd", "gzip"]})");
    LoopbackServer server(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(server.port(), 0);
    InetSession::Limits limits = fastLimits();
    limits.lowSpeedSeconds = 30; // the limit or the stop, not the idle time, ends it
    {
        InetSession::Limits small = limits;
        small.unknownSizeCeiling = 4 * 1024 * 1024;
        const qint64 unfoldLimit = small.unknownSizeCeiling + small.unknownSizeCeiling / 16 + small.answerCeiling;
        auto s = connected(server, true, small);
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        EXPECT_FALSE(fetch(*s));
        EXPECT_EQ(s->ErrorMsg(), QStringLiteral("Sunucunun iç içe sıkıştırarak gönderdiği veri açılırken %1 baytı aştı, "
                                                "bunun yalnızca 0 baytı dosyanın kendisiydi; indirme durduruldu")
                                     .arg(unfoldLimit));
        expectEarlierCopyAlone(earlier);
    }
    auto s = connected(server, true, limits);
    const QList<ListingEntry> listing = s->Directory(kSetup);
    ASSERT_EQ(listing.size(), 1);
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (++turns == 100) {
            s->abortCall();
            turn.stop();
        }
    });
    turn.start();
    EXPECT_FALSE(s->getFile(kSetup, local(kSetup), expectedDownloadSize(listing, kSetup), {}));
    turn.stop();
    EXPECT_EQ(turns, 100);
    EXPECT_EQ(s->ErrorMsg(), QStringLiteral("Aktarım durduruldu"));
    expectEarlierCopyAlone(earlier);
}

// Over FTP, and over HTTP sent as it is (no coding named, or one named "identity" or "none" in any
// letter case), the file is its bytes: a program that carries compressed streams inside (as
// installers do) arrives byte for byte, nothing undone. A coding of another name is refused with
// its word, and the earlier copy stays.
TEST_F(TransferTest, BytesSentAsTheyAreArriveAsTheyAre)
{
    const QByteArray inner = setupBytes(20000, 9);
    const QByteArray program = setupBytes(30000, 10) + compressed("gzip", inner) + compressed("br", inner)
                               + compressed("zstd", inner) + setupBytes(3000, 11).mid(2);
    ASSERT_TRUE(writeFile(remote(kSetup), program));
    LoopbackServer ftp(QStringLiteral("ftp"), m_root.path(), {QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword});
    ASSERT_GT(ftp.port(), 0);
    auto s = connected(ftp, false);
    ASSERT_TRUE(fetch(*s)) << s->ErrorMsg().toStdString();
    EXPECT_TRUE(readBytes(local(kSetup)) == program);

    LoopbackServer http(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(http.port(), 0);
    for (const char *reply : {"{}", R"({"encoding": ["identity"], "framing": "chunked"})", R"({"encoding": ["none"]})",
                              R"({"encoding": ["None", "IDENTITY"], "framing": "chunked"})",
                              R"({"encoding": ["NONE"], "framing": "close"})"}) {
        SCOPED_TRACE(reply);
        ASSERT_TRUE(writeFile(remote(kSetup + QStringLiteral(".reply")), reply));
        ASSERT_TRUE(QFile::remove(local(kSetup)));
        auto h = connected(http, true);
        ASSERT_TRUE(fetch(*h)) << h->ErrorMsg().toStdString();
        EXPECT_TRUE(readBytes(local(kSetup)) == program);
    }
    QFile::remove(earlierCopyPath(local(kSetup)));
    ASSERT_TRUE(writeFile(remote(kSetup + QStringLiteral(".reply")), R"({"encoding": ["nonesuch"]})"));
    auto h = connected(http, true);
    EXPECT_FALSE(fetch(*h));
    EXPECT_EQ(h->ErrorMsg(), QStringLiteral("Sunucunun sıkıştırarak gönderdiği veri açılamadı\r\n(bilinmeyen "
                                            "sıkıştırma: nonesuch)"));
    expectEarlierCopyAlone(program);
}

// A download that comes compressed waits for the network no more than the same download plain: the
// transfer waits only when the decoder has nothing to undo and the transfer holds no bytes back for
// it, never while bytes handed to the decoder wait to be undone. A setup that hardly compresses, as
// fast as the loopback server sends it, in each coding; the waits are counted per megabyte (a wait
// for bytes that were there already once cost 50 ms, every 16 KiB: 64 a megabyte).
TEST_F(TransferTest, ACompressedDownloadWaitsForTheNetworkNoMoreThanAPlainOne)
{
    constexpr int kMegabytes = 4;
    const QByteArray program = vexo::test::programBytes(kMegabytes * 1024 * 1024, 21);
    LoopbackServer server(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(server.port(), 0);
    int waits = 0;
    InetSession::Limits limits = fastLimits();
    limits.networkWait = [&waits] { ++waits; };
    auto s = connected(server, true, limits);
    QMap<QByteArray, double> perMegabyte;
    for (const QByteArray &coding : {QByteArray("identity"), QByteArray("gzip"), QByteArray("deflate"), QByteArray("br"),
                                     QByteArray("zstd")}) {
        SCOPED_TRACE(coding.toStdString());
        serve(coding == "identity" ? program : compressed(coding, program),
              R"({"encoding": [")" + coding + R"("]})");
        const QList<ListingEntry> listing = s->Directory(kSetup);
        ASSERT_EQ(listing.size(), 1) << s->ErrorMsg().toStdString();
        waits = 0;
        ASSERT_TRUE(s->getFile(kSetup, local(kSetup), expectedDownloadSize(listing, kSetup), {}))
            << s->ErrorMsg().toStdString();
        EXPECT_TRUE(readBytes(local(kSetup)) == program);
        perMegabyte[coding] = double(waits) / kMegabytes;
    }
    for (auto it = perMegabyte.cbegin(); it != perMegabyte.cend(); ++it) {
        EXPECT_LE(it.value(), perMegabyte["identity"] + 4) << it.key().toStdString();
    }
}

// Over a slow but steady link, a setup that comes compressed is taken whole in every coding: the
// bytes of the reply are the file arriving, for the idle and for the low-speed rule, before they
// unfold; a zstd block (nearly 128 KiB of these bytes, sent at twice the low-speed rate) hands on
// nothing for longer than the low-speed time until it is whole. One that truly trickles below the
// rate is given up as before, with the same words, and the earlier copy stays.
TEST_F(TransferTest, ACompressedSetupOverASlowSteadyLinkIsJudgedOnItsBytesAsTheyCome)
{
    const QByteArray program = vexo::test::narrowBytes(150000, 22, 100);
    const QByteArray earlier = setupBytes(1100, 23);
    InetSession::Limits limits = fastLimits();
    limits.lowSpeedSeconds = 2;
    limits.lowSpeedBytes = 16 * 1024;
    const QString slow = QStringLiteral("Dosya çok yavaş geliyor: son 2 saniyede saniyede 16384 bayttan az geldi; "
                                        "indirme durduruldu");
    struct Case
    {
        QByteArray coding;
        int rate;        // bytes a second
        QString message; // empty: taken
    };
    const QList<Case> cases{
        {"zstd", 32 * 1024, {}}, {"gzip", 32 * 1024, {}}, {"br", 32 * 1024, {}},
        {"zstd", 8 * 1024, slow}, {"gzip", 8 * 1024, slow},
    };
    LoopbackServer server(QStringLiteral("hostile"), m_root.path());
    ASSERT_GT(server.port(), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.coding.toStdString() + " at " + std::to_string(c.rate));
        serve(compressed(c.coding, program),
              QStringLiteral(R"({"encoding": ["%1"], "rate": %2})").arg(QString::fromLatin1(c.coding)).arg(c.rate).toUtf8());
        ASSERT_TRUE(writeFile(local(kSetup), earlier));
        auto s = connected(server, true, limits);
        const bool taken = fetch(*s);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(taken) << s->ErrorMsg().toStdString();
            EXPECT_TRUE(readBytes(local(kSetup)) == program);
            QFile::remove(earlierCopyPath(local(kSetup)));
        } else {
            EXPECT_FALSE(taken);
            EXPECT_EQ(s->ErrorMsg(), c.message);
            expectEarlierCopyAlone(earlier);
        }
    }
}

namespace {

// A real web server from Debian compressing in transit in one coding (tests/updater/real_server.py).
struct RealCoding
{
    const char *server;
    const char *coding;   // real_server.py's --coding
    const char *encoding; // the Content-Encoding of its replies
};

void PrintTo(const RealCoding &c, std::ostream *out)
{
    *out << c.server << ' ' << c.coding;
}

// What the head of a reply to `url` says, asked (GET or HEAD) as the session asks.
struct ReplyHead
{
    QByteArray encoding; // Content-Encoding
    bool length = false; // a Content-Length
};

ReplyHead replyHead(const QString &url, bool head)
{
    ReplyHead reply;
    CURL *h = curl_easy_init();
    if (!h)
        return reply;
    curl_slist *accept = curl_slist_append(nullptr, "Accept-Encoding: gzip, deflate, br, zstd");
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, accept);
    curl_easy_setopt(h, CURLOPT_NOBODY, head ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, +[](char *data, size_t size, size_t count, void *user) {
        auto &r = *static_cast<ReplyHead *>(user);
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        if (line.toLower().startsWith("content-encoding:"))
            r.encoding = line.mid(17).trimmed();
        r.length = r.length || line.toLower().startsWith("content-length:");
        return size * count;
    });
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &reply);
    // The head is all that is wanted: the transfer stops at the body's first bytes.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, +[](char *, size_t, size_t, void *) { return size_t(0); });
    curl_easy_perform(h);
    curl_easy_cleanup(h);
    curl_slist_free_all(accept);
    return reply;
}

class RealServerTest : public TransferTest, public ::testing::WithParamInterface<RealCoding>
{
};

} // namespace

// Through a real web server compressing in transit, a small setup and one at, one below and one
// above the multiples of 64 KiB (and so of 128 KiB) comes whole: lighttpd's mod_deflate in each of
// its codings, nginx's gzip and brotli filters and its gzip_static (a stored ".gz" sent with its
// length to HEAD and GET alike), Apache's mod_deflate and mod_brotli (which name the compressed
// length of a reply they compress at once). The bar is full exactly at the end wherever it knows a
// size, and where the HEAD names only the compressed length it counts those bytes and says so.
TEST_P(RealServerTest, EverySetupComesWhole)
{
    const RealCoding &c = GetParam();
    vexo::test::openToAll(m_root.path());
    START_REAL_SERVER(server, c.server, m_root.path(),
                      (QStringList{QStringLiteral("--coding"), QString::fromLatin1(c.coding)}));
    auto s = connected(server, true);
    const QString wireNote = QStringLiteral("Dosya alınıyor ... (yalnız sıkıştırılmış boyu biliniyor)");
    QList<qsizetype> sizes{3000};
    for (const qsizetype blocks : {1, 2, 4}) {
        for (const qsizetype off : {-1, 0, 1})
            sizes << blocks * 64 * 1024 + off;
    }
    for (const qsizetype size : sizes) {
        SCOPED_TRACE(size);
        const QByteArray file = setupBytes(size, quint32(size));
        ASSERT_TRUE(writeFile(remote(kSetup), file));
        if (QByteArray(c.coding) == "gzip-static") {
            ASSERT_TRUE(writeFile(remote(kSetup + QStringLiteral(".gz")), compressed("gzip", file)));
        }
        const QString url = QStringLiteral("http://%1/%2").arg(server.address(), kSetup);
        ASSERT_EQ(replyHead(url, false).encoding, QByteArray(c.encoding));
        const ReplyHead head = replyHead(url, true);
        const QList<ListingEntry> listing = s->Directory(kSetup);
        ASSERT_EQ(listing.size(), 1) << s->ErrorMsg().toStdString();
        BarRecord bar;
        ASSERT_TRUE(GETLOWLEVEL(*s, m_local.path(), kSetup, expectedDownloadSize(listing, kSetup), bar.view()))
            << s->ErrorMsg().toStdString();
        EXPECT_TRUE(readBytes(local(kSetup)) == file);
        bar.expectFullAtTheEnd();
        EXPECT_EQ(bar.status.contains(wireNote), head.length && !head.encoding.isEmpty())
            << bar.status.join(u'|').toStdString();
        QFile::remove(earlierCopyPath(local(kSetup)));
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, RealServerTest,
                         ::testing::Values(RealCoding{"lighttpd", "gzip", "gzip"}, RealCoding{"lighttpd", "deflate", "deflate"},
                                           RealCoding{"lighttpd", "br", "br"}, RealCoding{"lighttpd", "zstd", "zstd"},
                                           RealCoding{"nginx", "gzip", "gzip"}, RealCoding{"nginx", "br", "br"},
                                           RealCoding{"nginx", "gzip-static", "gzip"},
                                           RealCoding{"apache2", "gzip", "gzip"}, RealCoding{"apache2", "br", "br"}),
                         [](const ::testing::TestParamInfo<RealCoding> &info) {
                             return std::string(info.param.server) + "_"
                                    + QByteArray(info.param.coding).replace('-', '_').toStdString();
                         });

namespace {

class RateLimitedLighttpdTest : public TransferTest, public ::testing::WithParamInterface<const char *>
{
};

} // namespace

// Through a real lighttpd compressing in transit and holding the connection to its rate (a burst
// each second), a setup whose first zstd block comes for longer than the low-speed time before it
// unfolds is taken whole: at three times the low-speed rate, in each of its codings.
TEST_P(RateLimitedLighttpdTest, ACompressedSetupAtASteadyRateIsTaken)
{
    const QByteArray coding(GetParam());
    const QByteArray program = vexo::test::narrowBytes(140000, 24, 100);
    ASSERT_TRUE(writeFile(remote(kSetup), program));
    vexo::test::openToAll(m_root.path());
    START_REAL_SERVER(server, "lighttpd", m_root.path(),
                      (QStringList{QStringLiteral("--coding"), QString::fromLatin1(coding), QStringLiteral("--rate"),
                                   QStringLiteral("24")}));
    ASSERT_EQ(replyHead(QStringLiteral("http://%1/%2").arg(server.address(), kSetup), false).encoding, coding);
    InetSession::Limits limits = fastLimits();
    limits.lowSpeedSeconds = 3; // lighttpd's bursts come a second or two apart
    limits.lowSpeedBytes = 8 * 1024;
    auto s = connected(server, true, limits);
    EXPECT_TRUE(fetch(*s)) << s->ErrorMsg().toStdString();
    EXPECT_TRUE(readBytes(local(kSetup)) == program);
}

INSTANTIATE_TEST_SUITE_P(Debian, RateLimitedLighttpdTest, ::testing::Values("gzip", "br", "zstd"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
