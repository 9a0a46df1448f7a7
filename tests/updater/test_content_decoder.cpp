// Undoing the codings a reply travels in: every coding and stacks of them give the bytes back and
// reach their end; a stream cut anywhere never counts as ended; bad bytes, bytes after the end and
// codings we do not know are refused, naming the coding.
#include "compressed_bytes.h"

#include "updater/content_decoder.h"

#include <gtest/gtest.h>

using namespace vexo;
using vexo::test::compressed;
using vexo::test::compressedInTurn;
using vexo::test::compressibleBytes;
using vexo::test::gzipOfSize;
using vexo::test::zstdOfSize;
using vexo::test::setupBytes;

namespace {

struct Decoded
{
    QByteArray bytes;
    bool fed = false;
    bool ended = false;
    QString error;
};

// Feeds `coded` in pieces of `piece` bytes.
Decoded decode(const QByteArrayList &codings, const QByteArray &coded, qsizetype piece)
{
    ContentDecoder decoder(codings);
    Decoded d;
    d.fed = true;
    for (qsizetype i = 0; i < coded.size() && d.fed; i += piece) {
        d.fed = decoder.feed(coded.constData() + i, qMin(piece, coded.size() - i), [&d](const char *data, qsizetype n) {
            d.bytes.append(data, n);
            return true;
        });
    }
    d.ended = decoder.ended();
    d.error = decoder.error();
    return d;
}

QByteArrayList codingsOf(const char *headerValue)
{
    QByteArrayList codings;
    appendCodings(codings, headerValue);
    return codings;
}

} // namespace

// Each coding and stacks of them, fed whole, in blocks and byte by byte: the bytes come back and the
// stream has ended; cut anywhere (after its first byte, halfway, one byte short) it has not, and
// nothing is wrong with the bytes that came.
TEST(ContentDecoder, UndoesEachCodingAndStacksOfThemOnlyToTheirEnd)
{
    const QByteArray program = setupBytes(178413, 7);
    struct Case
    {
        const char *header;           // Content-Encoding as the server names it
        QByteArrayList applied;       // the codings applied, as the test's encoder names them
    };
    const QList<Case> cases{
        {"gzip", {"gzip"}},
        {"x-gzip", {"gzip"}},
        {"deflate", {"deflate"}},
        {"deflate", {"deflate-raw"}},
        {"br", {"br"}},
        {"zstd", {"zstd"}},
        {"gzip, br", {"gzip", "br"}},
        {"zstd, identity, deflate", {"zstd", "deflate"}},
        {"br, gzip, zstd", {"br", "gzip", "zstd"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.header) + " as " + c.applied.join('+').toStdString());
        const QByteArray coded = compressedInTurn(c.applied, program);
        ASSERT_FALSE(coded.isEmpty());
        for (qsizetype piece : {coded.size(), qsizetype(16384), qsizetype(1)}) {
            if (piece == 1 && coded.size() > 100000)
                continue; // byte by byte is the slow road; the smaller streams take it
            const Decoded d = decode(codingsOf(c.header), coded, piece);
            EXPECT_TRUE(d.fed) << d.error.toStdString();
            EXPECT_TRUE(d.ended);
            EXPECT_TRUE(d.error.isEmpty());
            EXPECT_TRUE(d.bytes == program);
        }
        for (qsizetype cut : {qsizetype(1), coded.size() / 2, coded.size() - 1}) {
            SCOPED_TRACE(cut);
            const Decoded d = decode(codingsOf(c.header), coded.left(cut), 4096);
            EXPECT_TRUE(d.fed) << d.error.toStdString();
            EXPECT_FALSE(d.ended);
            EXPECT_TRUE(d.error.isEmpty());
            EXPECT_TRUE(program.startsWith(d.bytes));
        }
    }
    // Byte by byte through a stack, a short stream.
    const QByteArray small = setupBytes(3000, 7);
    const Decoded d = decode(codingsOf("deflate, br"), compressedInTurn({"deflate-raw", "br"}, small), 1);
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(d.bytes, small);
    // gzip members one after another make one file, as gzip reads them; zstd frames too.
    const QByteArray twoMembers = compressed("gzip", small.left(1000)) + compressed("gzip", small.mid(1000));
    EXPECT_EQ(decode({"gzip"}, twoMembers, 700).bytes, small);
    EXPECT_TRUE(decode({"gzip"}, twoMembers, 700).ended);
    EXPECT_FALSE(decode({"gzip"}, twoMembers.chopped(1), 700).ended);
    const QByteArray twoFrames = compressed("zstd", small.left(1000)) + compressed("zstd", small.mid(1000));
    EXPECT_EQ(decode({"zstd"}, twoFrames, 700).bytes, small);
    EXPECT_TRUE(decode({"zstd"}, twoFrames, 700).ended);
    EXPECT_FALSE(decode({"zstd"}, twoFrames.chopped(1), 700).ended);
    // Nothing at all is no stream.
    EXPECT_FALSE(ContentDecoder({"gzip"}).ended());
    EXPECT_FALSE(ContentDecoder({}).ended());
}

// A stream that reached its end is whole at every size: each coding, as the last stage undone (its
// output the file) and as the first (its output the inner coding's stream, made to the size by a
// gzip comment or a zstd skippable frame), at, one below and one above the multiples of the blocks
// the decoders work in (zlib's 32 KiB window, the 64 KiB output block, zstd's 128 KiB block), fed
// whole, in odd pieces and byte by byte.
TEST(ContentDecoder, AStreamThatReachedItsEndIsWholeAtEverySize)
{
    QList<qsizetype> sizes;
    for (qsizetype k = 1; k <= 8; ++k) {
        for (qsizetype d : {-1, 0, 1})
            sizes << k * 32 * 1024 + d;
    }
    const QList<qsizetype> pieces{0, 65537, 4093, 7, 1}; // 0: the stream whole
    // The name a coding goes by in a Content-Encoding line.
    const auto header = [](const QByteArray &coding) { return coding == "deflate-raw" ? QByteArray("deflate") : coding; };
    const auto expectWhole = [&](const QByteArrayList &codings, const QByteArray &coded, const QByteArray &file) {
        ASSERT_FALSE(coded.isEmpty());
        for (qsizetype piece : pieces) {
            SCOPED_TRACE(piece);
            const Decoded d = decode(codings, coded, piece == 0 ? coded.size() : piece);
            EXPECT_TRUE(d.fed) << d.error.toStdString();
            EXPECT_TRUE(d.ended);
            EXPECT_TRUE(d.bytes == file) << d.bytes.size() << " of " << file.size() << " bytes";
        }
    };
    const QByteArrayList codings{"gzip", "deflate", "deflate-raw", "br", "zstd"};
    for (const QByteArray &coding : codings) {
        for (qsizetype size : sizes) {
            SCOPED_TRACE(coding.toStdString() + " of " + std::to_string(size) + " bytes");
            const QByteArray file = compressibleBytes(size, quint32(size));
            expectWhole({header(coding)}, compressed(coding, file), file);
            // The same coding outside an inner stream of this size.
            const QByteArray file2 = compressibleBytes(size / 3, quint32(size));
            for (const QByteArray &inner : {QByteArray("gzip"), QByteArray("zstd")}) {
                SCOPED_TRACE("outside " + inner.toStdString());
                const QByteArray innerStream =
                    inner == "gzip" ? gzipOfSize(file2, size) : zstdOfSize(file2, size);
                ASSERT_EQ(innerStream.size(), size);
                expectWhole({inner, header(coding)}, compressed(coding, innerStream), file2);
            }
        }
    }
}

// A few hundred bytes that unfold to gigabytes through a stack are undone in steps, each taking and
// handing on at most kStepBytes at any depth, so that the caller may stop between any two; what
// waits between two stages stays one step's output. Undone to the end, they are nothing, and whole.
TEST(ContentDecoder, UndoesAStackInBoundedSteps)
{
    const QByteArray reply = vexo::test::nestedNothing(8 * 1024); // 1 GiB on the way
    ASSERT_LT(reply.size(), 2048);
    ContentDecoder decoder(codingsOf("zstd, zstd, gzip"));
    decoder.give(reply.constData(), reply.size());
    const auto nothing = [](const char *, qsizetype) {
        ADD_FAILURE() << "the reply decodes to no byte";
        return false;
    };
    qint64 steps = 0;
    qint64 inner = 0;
    while (decoder.busy() && decoder.innerBytes() < 64 * 1024 * 1024) {
        ASSERT_TRUE(decoder.step(nothing)) << decoder.error().toStdString();
        ++steps;
        EXPECT_LE(decoder.innerBytes() - inner, ContentDecoder::kStepBytes);
        inner = decoder.innerBytes();
    }
    EXPECT_TRUE(decoder.busy()); // stopped by the caller, not at the reply's end
    EXPECT_FALSE(decoder.ended());
    EXPECT_GE(steps, 64 * 1024 * 1024 / ContentDecoder::kStepBytes);

    // A small one to its end: nothing, and whole.
    ContentDecoder small(codingsOf("zstd, zstd, gzip"));
    const QByteArray few = vexo::test::nestedNothing(64);
    EXPECT_TRUE(small.feed(few.constData(), few.size(), nothing));
    EXPECT_FALSE(small.busy());
    EXPECT_TRUE(small.ended());
    EXPECT_EQ(small.innerBytes(), 64 * 128 * 1024 + 8);

    // What the file gets comes in pieces of at most one step's output.
    const QByteArray program = setupBytes(1024 * 1024, 5);
    const QByteArray coded = compressedInTurn({"gzip", "br"}, program);
    ContentDecoder stacked(codingsOf("gzip, br"));
    QByteArray out;
    EXPECT_TRUE(stacked.feed(coded.constData(), coded.size(), [&out](const char *data, qsizetype n) {
        EXPECT_LE(n, ContentDecoder::kStepBytes);
        out.append(data, n);
        return true;
    }));
    EXPECT_TRUE(stacked.ended());
    EXPECT_TRUE(out == program);
}

// Bytes that are not the coding, bytes after a stream's end, a coding we do not know and a stack
// too tall are refused, the coding named; what the sink refuses stops the decoding with no error.
TEST(ContentDecoder, RefusesWhatCannotBeUndone)
{
    const QByteArray small = setupBytes(5000, 7);
    struct Case
    {
        QByteArrayList codings;
        QByteArray coded;
        QString errorStart;
    };
    const QList<Case> cases{
        {{"gzip"}, small, QStringLiteral("gzip: ")},
        {{"deflate"}, QByteArray(100, '\xFF'), QStringLiteral("deflate: ")},
        {{"br"}, QByteArray(100, '\xFF'), QStringLiteral("br: ")},
        {{"zstd"}, small, QStringLiteral("zstd: ")},
        {{"deflate"}, compressed("deflate", small) + "x", QStringLiteral("deflate: akışın sonundan sonra veri geldi")},
        {{"br"}, compressed("br", small) + "x", QStringLiteral("br: akışın sonundan sonra veri geldi")},
        {{"gzip"}, compressed("gzip", small) + "garbage!", QStringLiteral("gzip: ")},
        {{"zstd"}, compressed("zstd", small) + "garbage!", QStringLiteral("zstd: ")},
        {{"compress"}, small, QStringLiteral("bilinmeyen sıkıştırma: compress")},
        {{"gzip", "gzip", "gzip", "gzip", "gzip", "gzip"}, small, QStringLiteral("art arda 6 sıkıştırma var, en çok 5 olabilir")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codings.join(',').toStdString() + " / " + c.errorStart.toStdString());
        const Decoded d = decode(c.codings, c.coded, 4096);
        EXPECT_FALSE(d.fed);
        EXPECT_FALSE(d.ended);
        EXPECT_TRUE(d.error.startsWith(c.errorStart)) << d.error.toStdString();
    }
    ContentDecoder decoder({"gzip"});
    const QByteArray coded = compressed("gzip", small);
    EXPECT_FALSE(decoder.feed(coded.constData(), coded.size(), [](const char *, qsizetype) { return false; }));
    EXPECT_TRUE(decoder.error().isEmpty());
}

// The chain is read from every Content-Encoding line in turn; "identity", "none" and "chunked"
// change no byte, "x-gzip" is gzip, names are read without regard to case or blanks.
TEST(ContentDecoder, ReadsTheChainFromEveryLine)
{
    QByteArrayList codings;
    appendCodings(codings, " GZIP ");
    appendCodings(codings, "identity");
    EXPECT_EQ(codings, (QByteArrayList{"gzip"}));
    appendCodings(codings, "X-Gzip ,br,, identity , chunked");
    EXPECT_EQ(codings, (QByteArrayList{"gzip", "gzip", "br"}));
    QByteArrayList none;
    appendCodings(none, "identity");
    appendCodings(none, "");
    appendCodings(none, "none");
    appendCodings(none, " None, NONE ,nOnE;q=1");
    EXPECT_TRUE(none.isEmpty());
    // Another word stays a coding, refused by the decoder with its word.
    appendCodings(none, "nones");
    EXPECT_EQ(none, QByteArrayList{"nones"});
    EXPECT_EQ(ContentDecoder(none).error(), QStringLiteral("bilinmeyen sıkıştırma: nones"));
}

namespace {

// Feeds `coded` in pieces of `piece` bytes, each undone before the next, and calls `after` with the
// decoder, the bytes given so far and the file's bytes so far after each piece.
template <typename After>
void feedInPieces(ContentDecoder &decoder, const QByteArray &coded, qsizetype piece, const After &after)
{
    qint64 file = 0;
    for (qsizetype i = 0; i < coded.size(); i += piece) {
        const qsizetype n = qMin(piece, coded.size() - i);
        ASSERT_TRUE(decoder.feed(coded.constData() + i, n, [&file](const char *, qsizetype m) {
            file += m;
            return true;
        })) << decoder.error().toStdString();
        after(decoder, qint64(i + n), file);
    }
}

} // namespace

// A real stream's bytes count as the file arriving as they come, before they unfold: in each coding
// and stacks of them (a zstd stream under four real gzip streams), byte by byte, every byte given counts at once, the bytes of a zstd block that
// hands on nothing until it is whole included (narrow bytes come in compressed blocks of nearly
// 128 KiB).
TEST(ContentDecoder, EveryByteOfARealStreamCountsAsItArrives)
{
    struct Data
    {
        const char *label;
        QByteArray bytes;
    };
    const QList<Data> data{
        {"random", vexo::test::programBytes(300000, 3)},
        {"narrow", vexo::test::narrowBytes(300000, 4, 100)},
        {"setup", setupBytes(300000, 5)},
        {"compressible", compressibleBytes(300000, 6)},
    };
    struct Coding
    {
        const char *header;
        QByteArrayList applied;
    };
    const QList<Coding> codings{
        {"gzip", {"gzip"}}, {"deflate", {"deflate"}}, {"deflate", {"deflate-raw"}}, {"br", {"br"}},
        {"zstd", {"zstd"}}, {"zstd, gzip", {"zstd", "gzip"}}, {"br, zstd", {"br", "zstd"}},
        {"zstd, gzip, gzip, gzip, gzip", {"zstd", "gzip", "gzip", "gzip", "gzip"}},
    };
    for (const Data &d : data) {
        for (const Coding &c : codings) {
            SCOPED_TRACE(std::string(d.label) + " in " + c.header);
            const QByteArray coded = compressedInTurn(c.applied, d.bytes);
            ASSERT_FALSE(coded.isEmpty());
            ContentDecoder decoder(codingsOf(c.header));
            qint64 uncounted = 0; // pieces given that did not all count
            feedInPieces(decoder, coded, 1, [&](const ContentDecoder &dec, qint64 given, qint64) {
                uncounted += dec.arrivedBytes() != given ? 1 : 0;
            });
            EXPECT_TRUE(decoder.ended());
            EXPECT_EQ(decoder.arrivedBytes(), coded.size());
            EXPECT_EQ(uncounted, 0);
        }
    }
}

// Compressed data that unfolds to nothing counts as the file arriving no further than the longest
// stretch a real stream of its coding hands on nothing (named in content_decoder.cpp): empty
// blocks, empty gzip members, zstd's skippable frames, brotli's metadata blocks, alone or after a
// real stream, however much of it comes. A byte now and then among it adds no more than it allows
// for that byte.
TEST(ContentDecoder, DataThatUnfoldsToNothingCountsNoFurtherThanABlock)
{
    const auto repeated = [](const QByteArray &unit) {
        QByteArray filler;
        while (filler.size() < 2 * 1024 * 1024)
            filler += unit;
        return filler;
    };
    const QByteArray real = setupBytes(70000, 8);
    struct Case
    {
        const char *label;
        QByteArrayList codings;
        QByteArray head; // before the filler
        QByteArray unit; // the filler, again and again
        qint64 most;     // the coding's longest stretch that hands on nothing, about
    };
    const QList<Case> cases{
        {"gzip, empty stored blocks", {"gzip"}, QByteArray::fromHex("1f8b0800000000000003"), QByteArray::fromHex("000000ffff"),
         80 * 1024},
        {"gzip, empty members", {"gzip"}, {}, compressed("gzip", {}), 80 * 1024},
        {"gzip, empty members after the file", {"gzip"}, compressed("gzip", real), compressed("gzip", {}), 80 * 1024},
        {"deflate, empty stored blocks", {"deflate"}, QByteArray::fromHex("7801"), QByteArray::fromHex("000000ffff"), 1024},
        {"zstd, empty raw blocks", {"zstd"}, QByteArray::fromHex("28b52ffd0000"), QByteArray::fromHex("000000"),
         130 * 1024},
        {"zstd, empty skippable frames", {"zstd"}, {}, vexo::test::zstdSkippableFrame(0), 130 * 1024},
        {"zstd, a skippable frame of a megabyte after the file", {"zstd"}, compressed("zstd", real),
         vexo::test::zstdSkippableFrame(1024 * 1024), 130 * 1024},
        // The stream's head (a window of 64 KiB), then empty metadata blocks, not the last.
        {"br, empty metadata blocks", {"br"}, QByteArray::fromHex("0c"), QByteArray::fromHex("06"), 288 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ContentDecoder decoder(c.codings);
        const QByteArray coded = c.head + repeated(c.unit);
        qint64 atHalf = -1;
        qint64 file = 0;
        feedInPieces(decoder, coded, 4096, [&](const ContentDecoder &dec, qint64 given, qint64 fileBytes) {
            file = fileBytes;
            if (atHalf < 0 && given >= coded.size() / 2)
                atHalf = dec.arrivedBytes();
        });
        EXPECT_EQ(decoder.arrivedBytes(), atHalf); // nothing more counted over the last megabyte
        // Filler after the file counts no further than the grace beyond the file's bytes
        // (DataThatUnfoldsToNothingCountsOncePerDownload); filler alone, just the grace.
        EXPECT_LE(decoder.arrivedBytes(), decoder.mostCodedFor(file));
        if (file == 0) {
            EXPECT_EQ(decoder.arrivedBytes(), decoder.mostCodedFor(0));
        }
        EXPECT_LE(decoder.mostCodedFor(0), c.most);
    }
    // Among empty stored blocks, a block of one byte after each 64 KiB of them.
    QByteArray sparse = QByteArray::fromHex("1f8b0800000000000003");
    const QByteArray empty = repeated(QByteArray::fromHex("000000ffff")).left(65535);
    for (int i = 0; i < 32; ++i)
        sparse += empty + QByteArray::fromHex("000100feff41");
    ContentDecoder decoder({"gzip"});
    qint64 file = 0;
    feedInPieces(decoder, sparse, 4096, [&file](const ContentDecoder &, qint64, qint64 fileBytes) { file = fileBytes; });
    EXPECT_EQ(file, 32);
    EXPECT_EQ(decoder.arrivedBytes(), decoder.mostCodedFor(32));
    EXPECT_LE(decoder.arrivedBytes(), decoder.mostCodedFor(0) + 32 * 2);
}

namespace {

// Bytes that unfold to nothing in one coding, again and again to `size`: after a stream of the
// coding left open (openEnded), empty gzip members, empty stored deflate blocks, zstd skippable
// frames, brotli metadata blocks.
QByteArray fillerOf(const QByteArray &coding, qsizetype size)
{
    const QByteArray unit = coding == "gzip"   ? compressed("gzip", {})
                            : coding == "zstd" ? vexo::test::zstdSkippableFrame(0)
                            : coding == "br"   ? QByteArray::fromHex("06")
                                               : QByteArray::fromHex("000000ffff");
    QByteArray filler;
    while (filler.size() < size)
        filler += unit;
    return filler;
}

// Feeds `coded` in pieces of 4 KiB; the bytes that count as arriving after it.
qint64 arrivedAfter(ContentDecoder &decoder, const QByteArray &coded)
{
    feedInPieces(decoder, coded, 4096, [](const ContentDecoder &, qint64, qint64) {});
    return decoder.arrivedBytes();
}

} // namespace

// Compressed data that unfolds to nothing counts once a download, never more than one coding's
// longest stretch that hands on nothing: after a real stream that compressed well (the eighth more
// a coding may take for what it hands on is no room for filler), in a declared stack of which only
// one coding is given bytes, in a stack that unfolds to filler of an inner coding. The real
// stream's own bytes count, every one.
TEST(ContentDecoder, DataThatUnfoldsToNothingCountsOncePerDownload)
{
    const QByteArray file = compressibleBytes(1024 * 1024, 31);
    QByteArray randomFrames; // zstd skippable frames of bytes that do not compress
    for (int i = 0; i < 32; ++i)
        randomFrames += vexo::test::zstdSkippableHead(64 * 1024) + vexo::test::programBytes(64 * 1024, quint32(40 + i));
    struct Case
    {
        const char *label;
        QByteArrayList codings; // as applied
        QByteArray real;        // a real stream before the filler
        QByteArray filler;
        qint64 most; // one coding's longest stretch that hands on nothing, about
    };
    const QList<Case> cases{
        {"gzip, empty members after a file", {"gzip"}, vexo::test::openEnded("gzip", file),
         fillerOf("gzip", 2 * 1024 * 1024), 80 * 1024},
        {"deflate, empty blocks after a file", {"deflate"}, vexo::test::openEnded("deflate", file),
         fillerOf("deflate", 2 * 1024 * 1024), 1024},
        {"zstd, skippable frames after a file", {"zstd"}, vexo::test::openEnded("zstd", file),
         fillerOf("zstd", 2 * 1024 * 1024), 130 * 1024},
        {"br, metadata after a file", {"br"}, vexo::test::openEnded("br", file), fillerOf("br", 2 * 1024 * 1024),
         288 * 1024},
        // "br, br, br, br, br" over one brotli stream of metadata: four codings never get a byte.
        {"br five times over one stream of metadata", {"br", "br", "br", "br", "br"}, QByteArray::fromHex("0c"),
         fillerOf("br", 2 * 1024 * 1024), 288 * 1024},
        {"zstd skippable frames sent in br", {"zstd", "br"}, {}, compressed("br", randomFrames), 288 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.filler.isEmpty());
        ContentDecoder decoder(c.codings);
        EXPECT_EQ(arrivedAfter(decoder, c.real), c.real.size());
        EXPECT_LE(arrivedAfter(decoder, c.filler) - c.real.size(), c.most);
    }
}

// The grace is had once: filler that spent it, a real stream, then filler again, which counts no
// further than the bytes before it, however well the real stream compressed.
TEST(ContentDecoder, TheGraceForFillerIsNotHadAgainAfterARealStream)
{
    const QByteArray member = compressed("gzip", compressibleBytes(1024 * 1024, 32));
    ContentDecoder decoder({"gzip"});
    const qint64 afterFiller = arrivedAfter(decoder, fillerOf("gzip", 512 * 1024));
    EXPECT_LE(afterFiller, 80 * 1024);
    const qint64 afterMember = arrivedAfter(decoder, member);
    EXPECT_GE(afterMember, afterFiller + member.size());
    EXPECT_EQ(arrivedAfter(decoder, fillerOf("gzip", 2 * 1024 * 1024)), afterMember);
}

// A stream that unfolds to nothing under real outer codings (each a whole stream of the bytes inside
// it, as a server stacking them writes it) counts no further than its own coding's longest stretch,
// 288 KiB for brotli and about 130 KiB for zstd, however many codings lie around it: brotli metadata
// of random bytes under gzip four times and under zstd and deflate, zstd skippable frames of random
// bytes under gzip twice.
TEST(ContentDecoder, AStreamUnderRealOuterCodingsCountsNoFurtherThanItsOwnStretch)
{
    const QByteArray metadata = vexo::test::brotliMetadata(10, 60);
    QByteArray randomFrames;
    for (int i = 0; i < 8; ++i)
        randomFrames += vexo::test::zstdSkippableHead(64 * 1024) + vexo::test::programBytes(64 * 1024, quint32(70 + i));
    struct Case
    {
        const char *label;
        QByteArrayList codings; // as applied, the first innermost
        QByteArray inner;       // the first coding's stream
        qint64 most;            // its longest stretch that hands on nothing
    };
    const QList<Case> cases{
        {"br, gzip, gzip, gzip, gzip", {"br", "gzip", "gzip", "gzip", "gzip"}, metadata, 288 * 1024},
        {"br, zstd, deflate", {"br", "zstd", "deflate"}, metadata, 288 * 1024},
        {"zstd, gzip, gzip", {"zstd", "gzip", "gzip"}, randomFrames, 130 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray coded = compressedInTurn(c.codings.mid(1), c.inner);
        ASSERT_FALSE(coded.isEmpty());
        ContentDecoder decoder(c.codings);
        qint64 file = -1;
        feedInPieces(decoder, coded, 4096, [&file](const ContentDecoder &, qint64, qint64 fileBytes) { file = fileBytes; });
        EXPECT_TRUE(decoder.error().isEmpty()) << decoder.error().toStdString();
        EXPECT_EQ(file, 0);
        EXPECT_TRUE(decoder.graceSpent());
        EXPECT_LE(decoder.arrivedBytes(), c.most);
    }
}
