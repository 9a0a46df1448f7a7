#pragma once
// Undoing the compression an HTTP reply travelled in (its Content-Encoding, and a Transfer-Encoding
// other than chunked): gzip, deflate, br and zstd, stacked in any order, decoded here by zlib, brotli
// and zstd rather than by libcurl, so that a stream cut short is told from a whole one: a reply
// counts only when every stream of its chain reached its own end (gzip and deflate with their
// check values, br its last block, zstd the end of its frame).
//
// The work goes in bounded steps: a step is one call of one coding's decoder, taking and handing on
// at most kStepBytes, so that a few bytes that unfold to gigabytes (at any depth of a stack) never
// hold the caller longer than one step; the caller looks at its limits and clocks between steps.
#include <QByteArrayList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vexo {

// Adds the codings one Content-Encoding or Transfer-Encoding value names to `codings`, in the order
// they were applied: lower case, "x-gzip" as "gzip", and "identity", "none" (as common clients read
// it) and "chunked" left out (they change no byte libcurl hands over). "gzip, identity" is gzip.
void appendCodings(QByteArrayList &codings, const QByteArray &headerValue);

class ContentDecoder
{
public:
    // Takes decoded bytes; false stops the decoding (the taker's own reason).
    using Sink = std::function<bool(const char *data, qsizetype size)>;
    // At most this many codings are undone in a row; a longer chain is refused.
    static constexpr int kMaxCodings = 5;
    // The most bytes one step takes in, and the most it hands on.
    static constexpr qsizetype kStepBytes = 64 * 1024;

    // `codings` in the order the server applied them (appendCodings); they are undone last to first.
    explicit ContentDecoder(const QByteArrayList &codings);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Holds the next `size` bytes of the reply for the steps to undo. Given while busy(), they wait
    // behind what waits already: a caller that gives only while hasRoom() holds at most a step's
    // input and one piece.
    void give(const char *data, qsizetype size);
    // True while bytes given, or what a stage made of them, wait for a step.
    bool busy() const;
    // True while fewer bytes given wait for the first coding than one step takes in: more may be
    // given without the decoder holding more than a step's input and the piece given last.
    bool hasRoom() const;
    // One step: the stage nearest the file that has work undoes a piece, handing what it made to the
    // next stage, or from the last stage to `sink`. False when the bytes cannot be decoded (error()
    // says why: bad data, bytes after a stream's end, a coding we do not know) or when the sink said
    // stop (error() stays empty). Does nothing while not busy().
    bool step(const Sink &sink);
    // Gives `size` bytes and steps until nothing waits.
    bool feed(const char *data, qsizetype size, const Sink &sink);
    // True when every stream of the chain reached its end and nothing followed it.
    bool ended() const;
    // Why the bytes could not be decoded, naming the coding; empty while they could.
    QString error() const { return m_error; }
    // The most bytes one stage before the last has handed on so far: how far the reply unfolded on
    // its way to the file.
    qint64 innerBytes() const;
    // The reply's bytes given so far, as far as they count as the file arriving: a real stream
    // holds back no more of them than it may need for what it has handed to the file, so that the
    // bytes of a block that comes slowly count as they come, while compressed data that unfolds to
    // nothing (empty blocks or members, skippable frames, metadata, a stack that unfolds to filler)
    // counts no further. Over any stretch of the download, the bytes taken count up to an eighth
    // more at each coding than the file received over it, and beyond that by one grace: the longest
    // stretch that hands on nothing of one coding that has been given bytes (grace()). The grace is
    // had once per download: once bytes went past it (no real stream would), the bytes taken after
    // count only as far as the file grows after them.
    qint64 arrivedBytes() const;
    // The most reply bytes a real stream in these codings may take in to hand the file `fileBytes`
    // bytes: at each coding an eighth more than it hands on, and the grace.
    qint64 mostCodedFor(qint64 fileBytes) const;
    // The longest stretch that hands on nothing of the codings given bytes so far (content_decoder.cpp
    // names each), in the reply's bytes whatever codings lie outside it: a coding never given a byte
    // has none, and the stretches of a stack count once, not each, and get no eighth more for the
    // codings around them (a real writer keeps compressed bytes near their size).
    qint64 grace() const;
    // True once bytes went past the grace: data that no real stream would take without handing on.
    bool graceSpent() const { return m_graceSpent; }

    class Stage;

private:
    // The reply bytes `fileBytes` may take at an eighth more at each coding.
    qint64 codedFor(qint64 fileBytes) const;
    // Where no step waits: how far the bytes taken run beyond what the file's bytes take, and
    // whether that spent the grace.
    void noteSilence();

    std::vector<std::unique_ptr<Stage>> m_stages; // in the order they are undone
    QString m_error;
    qint64 m_leastOver = 0;      // the least, over the download, of the bytes taken less codedFor()
    bool m_graceSpent = false;   // the bytes taken went past it by more than the grace
    qint64 m_leastOverSince = 0; // ... the least since then
};

} // namespace vexo
