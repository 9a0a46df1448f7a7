#pragma once
// The updater's internet session: one interface over FTP and HTTP, so the updater window never
// knows which it talks to, and tests can hand the window a scripted session. makeInetSession's
// sessions run every call on a thread of their own (session_thread.h), the caller's thread running
// its events meanwhile: the caller never waits on the network, a name's look-up or the end of a
// connection, and its hooks (the status hook, a transfer's Progress) are called on its own thread.
#include "listing.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vexo {

// The expected size of a download whose listing gave none.
inline constexpr qint64 kUnknownSize = -1;
// A download of unknown size stops past this many bytes (a setup file is a few tens of MB).
inline constexpr qint64 kUnknownSizeCeiling = qint64(512) * 1024 * 1024;
// A download stops before it leaves less than this free in its folder; one whose size is known is
// not begun when the file and this reserve do not fit.
inline constexpr qint64 kFreeSpaceReserve = qint64(16) * 1024 * 1024;
// A folder listing, or any reply that carries no file, ends the connection past this many bytes (a
// real folder's listing is a few kilobytes) ...
inline constexpr qint64 kAnswerCeiling = qint64(4) * 1024 * 1024;
// ... or when it has not ended after this many seconds.
inline constexpr int kAnswerSeconds = 60;

// Where a download whose size could not be checked keeps the copy it replaced, beside it:
// "<name>.onceki.<ext>" ("<name>.onceki" for a name without an extension).
QString earlierCopyPath(const QString &localPath);

class InetSession
{
public:
    // Told each stage a call passes (the stage numbers of session_status.h).
    using StatusHook = std::function<void(int stage)>;
    // Told the bytes moved so far after each block; answers false to abort the transfer. A block is
    // 2500 bytes of what the transfer counts (a download: progressCount()); the last, short
    // (possibly empty) block is told too, so a whole transfer of n bytes makes n / 2500 + 1 calls.
    // The transfer goes on while a block is told (it stops at its next block or turn where the
    // answer is false); the last is answered before the file takes its place.
    using Progress = std::function<bool(qint64 bytesDone)>;

    struct Limits
    {
        int connectTimeoutMs = 15000; // connecting to the server
        int lowSpeedSeconds = 30;     // a transfer moving no byte this long is given up, and a
        int lowSpeedBytes = 512;      // transfer moving fewer bytes a second than this that long too
        qint64 unknownSizeCeiling = kUnknownSizeCeiling;
        qint64 answerCeiling = kAnswerCeiling; // a listing's or a reply's bytes
        int answerSeconds = kAnswerSeconds;    // a listing's or a command's whole time
        // The bytes free in a folder, or below 0 when unknown; empty: the file system's figure.
        std::function<qint64(const QString &folder)> freeSpace;
        // Told each time a transfer waits for the network (for tests that count the waits), on the
        // session's thread, as freeSpace is.
        std::function<void()> networkWait;
    };

    virtual ~InetSession() = default;

    virtual bool isHttp() const = 0;

    // The proxy text as the user typed it; empty means no proxy whatever the environment says.
    virtual void setProxy(const QString &proxy) = 0;
    // `server` may carry ":port". The user and password never go into a URL; through an HTTP proxy
    // FTP goes in a tunnel (CONNECT), so the proxy sees the server's name and port, never the login.
    // Over HTTP the status hook is never called (the HTTP session shows no status texts).
    virtual bool ConnectRemote(const QString &server, const QString &user, const QString &password) = 0;
    virtual void CloseRemote() = 0;
    virtual bool SetCurDir(const QString &directory) = 0;
    // The remote current directory; empty when it cannot be read.
    virtual QString GetCurDir() = 0;
    // The entries of the current directory matching the mask (without regard to case). FTP lists the
    // directory; HTTP cannot, so there the mask must name one file (the setup file), which one HEAD
    // request looks up; a mask with wildcards lists nothing over HTTP. A listing (or any reply) past
    // the limits' answer ceiling or time fails with an error naming the limit and ends the
    // connection (GetCurDir() then answers empty).
    virtual QList<ListingEntry> Directory(const QString &mask) = 0;

    // Fetches `name` from the current directory into `localPath`. The bytes go to one of the
    // program's temporaries beside it (platform/own_temp_files.h), renamed over an earlier copy only
    // when exactly `expectedSize` bytes came and the transfer reported no error; otherwise the
    // earlier copy stays as it was and no temporary is left behind. A temporary of `localPath` that
    // a process left when it ended mid-download goes at the start; no other file beside it is
    // touched (a browser's "<name>.part" stays).
    // More bytes than expected fail as soon as they come (over FTP as over HTTP), fewer when the
    // transfer ends. A known size that does not fit the folder's free space with kFreeSpaceReserve
    // to spare is refused before anything is fetched; a disk that fills all the same fails the
    // download with a message saying so.
    // With `expectedSize` kUnknownSize (a listing that gave no size) FTP asks the server for the
    // size (SIZE); where it names none the transfer stops past the limits' ceiling, or before the
    // folder's free space falls under kFreeSpaceReserve, with an error naming the limit. A transfer the server ends without an error is then taken whatever its
    // length, but where the reply named no length either its size goes unchecked (lastSizeChecked):
    // the copy it replaces is kept at earlierCopyPath, unless a copy is kept there already. A
    // download whose size was checked removes the kept copy.
    // Over HTTP only a 200 reply to the GET (after redirects) is the file: any other status (204,
    // 206, 304, a 3xx without an address) is refused with its word. Over HTTP a compression sent in
    // transit (Content-Encoding, stacked or not) is undone: the decoded bytes are the file, taken only
    // where every compressed stream reached its end (one cut short is refused as cut, naming the
    // bytes that came); a listed size is held against the bytes in the coding its HEAD came in. On
    // either protocol the bytes are judged as a whole (setup_content.h): a name ending in ".exe"
    // takes a whole Windows program only, one ending in ".msi" a whole installer package only; a
    // file of 0 bytes, a page or any other text, or a stream still compressed is never taken. What is
    // refused is named. Either way the earlier copy stays.
    // A transfer bringing the file no byte, or fewer than lowSpeedBytes a second, for lowSpeedSeconds
    // is given up, whatever other bytes come (a compressed reply's bytes count as the file as they
    // come, as far as a real stream holds them back: ContentDecoder::arrivedBytes); the error then
    // says for how long compressed bytes came that unfolded to no byte of the file, or that no byte
    // came at all. The bytes the reply brings are held to the file's limit.
    virtual bool getFile(const QString &name, const QString &localPath, qint64 expectedSize,
                         const Progress &progress) = 0;
    // After a successful getFile: false when no size was named anywhere, so that a file the server
    // cut short could not be told from a whole one.
    virtual bool lastSizeChecked() const = 0;
    // What the blocks a download reports (Progress) count, settled when its reply shows it (over
    // HTTP at the body's first byte, before the first block is told): the file's own bytes, against
    // the size the listing named in them (or none); the bytes as they came, where the listed size is
    // that of the bytes compressed in transit, the file's own size unknown; or the file's bytes where
    // the listed size was measured in another coding than the reply came in, so that it says nothing
    // of them.
    enum class ProgressCount { FileBytes, BytesAsSent, FileBytesUnsized };
    virtual ProgressCount progressCount() const { return ProgressCount::FileBytes; }
    // Sends the local file as `name` into the current directory.
    virtual bool putFile(const QString &localPath, const QString &name, const Progress &progress) = 0;
    virtual bool DeleteFile(const QString &name) = 0;
    virtual bool CreateDir(const QString &name) = 0;
    virtual bool RemoveDir(const QString &name) = 0;

    // Asks the call running now to end at once, as an aborted transfer ends; made from the events
    // that run during a call (the window closing). Does nothing between calls. The call returns
    // at once, also where the session's thread is inside a wait of the network's it cannot leave
    // (a look-up, a reply libcurl waits for): it is then told stopped, the connection goes, and the
    // thread ends that wait by itself.
    virtual void abortCall() {}

    // The number of the last failure (greater than 0 after one) and its text; every call that asks
    // the server something begins with none.
    virtual int Error() const = 0;
    virtual QString ErrorMsg() const = 0;
};

// MYFTP when `http` is false, MYHTTP otherwise, both over libcurl. `agent` is the user agent text.
std::unique_ptr<InetSession> makeInetSession(bool http, const QString &agent, InetSession::StatusHook status,
                                             InetSession::Limits limits = {});

} // namespace vexo
