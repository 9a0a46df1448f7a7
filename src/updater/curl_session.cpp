// MYFTP and MYHTTP over libcurl, as they run on the session's thread (curl_engine.h): every request
// runs on the multi interface there, and what it shows in the window goes through the thread's link.
// One easy handle and one multi handle live as long as the connection, so FTP keeps its control
// connection from request to request.
#include "platform/own_temp_files.h"
#include "platform/posix_io.h"
#include "platform/clock.h"
#include "updater/content_decoder.h"
#include "updater/curl_engine.h"
#include "updater/failure_texts.h"
#include "updater/inet_session.h"
#include "updater/session_status.h"
#include "updater/session_thread.h"
#include "updater/setup_content.h"
#include "updater/stall_watch.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {

namespace {

// The number a local file that cannot be made or read is reported with.
constexpr int kLocalFileError = 12016;

void initCurlOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(done);
}

constexpr qint64 kMegabyte = 1024 * 1024;

// The decoder's steps after which the watch judges what one turn's bytes have unfolded to so far
// (CurlSession::run): 64 steps hand on up to 4 MiB, where a real stream's turn hands the file its
// bytes within a few.
constexpr int kStepsJudged = 64;

// A limit as the messages name it: whole megabytes as "MB", anything smaller in bytes.
QString limitText(qint64 bytes)
{
    return bytes >= kMegabyte ? QStringLiteral("%1 MB").arg(bytes / kMegabyte) : QStringLiteral("%1 bayt").arg(bytes);
}

// Room a download needs, in megabytes rounded up, so that it is never told as less than it is.
QString neededText(qint64 bytes)
{
    return bytes >= kMegabyte ? QStringLiteral("%1 MB").arg((bytes + kMegabyte - 1) / kMegabyte)
                              : QStringLiteral("%1 bayt").arg(bytes);
}

// The room a download may take in a folder with `free` bytes free: all but the reserve.
qint64 roomBeside(qint64 free)
{
    return qMax<qint64>(free - kFreeSpaceReserve, 0);
}

// The refusal of a download of `size` bytes that does not fit the `free` bytes of its folder.
QString noRoomText(qint64 size, qint64 free)
{
    return QStringLiteral("Klasörde yer yok: dosya için %1 boş yer gerekiyor (%2 pay ile), klasörde %3 boş yer var")
        .arg(neededText(size + kFreeSpaceReserve), limitText(kFreeSpaceReserve), limitText(qMax<qint64>(free, 0)));
}

// Why the local file could not be written, in the user's words where the disk is full.
QString writeFailureText(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("Disk dolu: indirilen dosya klasöre yazılamadı; önceki kopya yerinde duruyor");
    return withDetail(QStringLiteral("İndirilen dosya klasöre yazılamadı; önceki kopya yerinde duruyor"),
                      osError(error));
}

// The bytes free in `folder`, below 0 when the file system does not say.
qint64 fileSystemFreeSpace(const QString &folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// Keeps the file at `path` also under earlierCopyPath(path) (a second name, or a copy where the
// folder takes no links), unless there is no file to keep or something is kept there already.
// *made tells whether this call made it; false with *error when it could not be kept.
bool keepEarlierCopy(const QString &path, bool *made, QString *error)
{
    *made = false;
    const QString kept = earlierCopyPath(path);
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(kept);
    struct stat st{};
    if (::lstat(from.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return true; // nothing there to keep
    if (::lstat(to.constData(), &st) == 0)
        return true; // the copy from before the sizes went unchecked stays
    if (::link(from.constData(), to.constData()) == 0) {
        *made = true;
        return true;
    }
    if (errno == EEXIST)
        return true;
    QFile copy(path);
    if (copy.copy(kept)) {
        *made = true;
        return true;
    }
    *error = copy.errorString();
    return false;
}

// A reply type that names a web page.
bool isWebPageType(const QByteArray &contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "text/html" || type == "application/xhtml+xml";
}

bool hasControlChar(const QString &s)
{
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// A single name inside a directory: no separators, no control characters, not "." or "..".
bool plainName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !hasControlChar(name);
}

bool hasWildcard(const QString &mask)
{
    return mask.contains(u'*') || mask.contains(u'?');
}

bool maskMatches(const QString &mask, const QString &name)
{
    if (mask.isEmpty() || mask == u"*" || mask == u"*.*")
        return true;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

QByteArray encodeSegments(const QStringList &segments)
{
    QByteArrayList parts;
    for (const QString &s : segments)
        parts << QUrl::toPercentEncoding(s);
    return parts.join('/');
}

QStringList pathSegments(const QString &absolute)
{
    return absolute.split(u'/', Qt::SkipEmptyParts);
}

// The path of the reply "257 "<path>" ..." with doubled quotes made single; empty without one.
QString pwdReplyPath(const QByteArray &line)
{
    const qsizetype open = line.indexOf('"');
    if (!line.startsWith("257") || open < 0)
        return {};
    QByteArray path;
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (line[i] == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
                path += '"';
                ++i;
                continue;
            }
            return QString::fromUtf8(path);
        }
        path += line[i];
    }
    return {};
}

class CurlSession final : public CurlEngine
{
public:
    CurlSession(bool http, const QString &agent, Limits limits, SessionLink &link, EngineWindow window)
        : m_http(http), m_agent(agent.toUtf8()), m_window(std::move(window)), m_link(link), m_limits(limits)
    {
        initCurlOnce();
        // The compressions we undo ourselves (content_decoder.h) may be used in transit.
        m_httpHeaders = curl_slist_append(nullptr, "Accept-Encoding: gzip, deflate, br, zstd");
    }
    ~CurlSession() override
    {
        release();
        curl_slist_free_all(m_httpHeaders);
    }

    bool isHttp() const override { return m_http; }
    void setProxy(const QString &proxy) override
    {
        m_proxy = proxy.toUtf8();
        m_proxyText = proxy;
    }

    bool ConnectRemote(const QString &server, const QString &user, const QString &password) override;
    void CloseRemote() override;
    bool SetCurDir(const QString &directory) override;
    QString GetCurDir() override { return m_connected ? m_cwd : QString(); }
    QList<ListingEntry> Directory(const QString &mask) override;
    bool getFile(const QString &name, const QString &localPath, qint64 expectedSize,
                 const Progress &progress) override;
    bool putFile(const QString &localPath, const QString &name, const Progress &progress) override;
    bool DeleteFile(const QString &name) override;
    bool CreateDir(const QString &name) override;
    bool RemoveDir(const QString &name) override;
    // One FTP command on a plain name in the current directory (DELE, MKD, RMD).
    bool nameCommand(const char *verb, const QString &name, const QString &refusal);
    bool lastSizeChecked() const override { return m_sizeChecked; }
    ProgressCount progressCount() const override { return m_progressCount; }
    int Error() const override { return m_error; }
    QString ErrorMsg() const override { return m_errorMsg; }
    bool holdsConnection() const override { return m_easy != nullptr; }

private:
    // Which bytes of a download a listed size is held against: none (no size named, or one measured
    // in another coding than the reply came in), the bytes as they came (the same coding), or the
    // decoded bytes (a plain size, a reply that came compressed).
    enum class SizeCheck { None, AsSent, Decoded };
    // How far a connection being made has come: its name is being looked up (the proxy's, where one
    // is set: the proxy looks up the server's), a connection is being made to the server or the
    // proxy, the proxy was reached and asked for a tunnel to the server, the tunnel is open and the
    // server yet to answer through it, or the server was reached and its encryption (TLS) is
    // being agreed.
    enum class ConnectStep { Lookup, Connect, Tunnel, Tunneled, Handshake };
    // What one request collects or sends besides the options it sets.
    struct Request
    {
        QByteArray body;                  // a listing's text
        QList<QByteArray> replies;        // FTP server replies, one a line
        int target = -1;                  // a download's file descriptor
        int writeErrno = 0;               // why writing the download failed
        QFile *source = nullptr;          // an upload's file
        qint64 answerBytes = 0;           // reply and listing bytes so far
        bool overCeiling = false;         // a listing or reply went past the answer ceiling
        bool overTime = false;            // a listing or command went past the answer time
        bool listing = false;             // a listing of the folder (over HTTP, the setup file's HEAD)
        qint64 limit = -1;                // a download held to no size gives up past this many bytes
        qint64 expectedSize = -1;         // a download's listed size, below 0 when none was named
        QByteArrayList listedCodings;     // ... over HTTP, the codings the listed size was measured in
        SizeCheck sizeCheck = SizeCheck::None; // which bytes the listed size is held against
        qint64 moved = 0;                 // the file's own bytes written (decoded, where they came coded)
        qint64 bodyBytes = 0;             // a download's body bytes as they came
        qint64 wireBytes = 0;             // every byte a download's reply brought: heads, chunk
                                          // framing and extensions, compressed bytes
        qint64 dataBytes = 0;             // ... of them, all but the heads (a head is no data)
        qint64 wireLimit = -1;            // ... given up past this many
        bool overWire = false;            // more came than `wireLimit`
        bool noFileProgress = false;      // a download brought no byte of the file for the idle time
        bool slowFile = false;            // the file came slower than the low-speed rate
        qint64 otherBytes = 0;            // ... either way, the bytes that came meanwhile besides the file
        qint64 fillerMs = 0;              // ... a compressed reply that kept coming: how long it had
        qint64 fillerBytes = 0;           // brought no byte of the file, and its bytes over that time
        qint64 nextBlock = 2500;
        bool countAsSent = false;         // the progress counts `bodyBytes`, not the file's (`moved`)
        bool aborted = false;             // the progress asked to stop
        bool localFailed = false;         // the local file could not be written or read
        bool tooLong = false;             // more bytes came than `limit`
        bool longerThanListed = false;    // more bytes came than the listed size
        bool limitIsRoom = false;         // `limit` is the folder's free space, not the ceiling
        long refusedStatus = 0;           // an HTTP reply other than 200 whose body was refused
        QString webPageType;              // a download's reply named a web page's type: refused
        bool replyChecked = false;        // a download's HTTP status and type were looked at
        QByteArrayList codings;           // the HTTP reply's Content-Encoding, as applied (content_decoder.h)
        QByteArrayList transferCodings;   // ... and its Transfer-Encoding but chunked, applied after
        std::unique_ptr<ContentDecoder> decoder; // undoes them, made at the body's first byte, in
                                          // steps of run()'s loop; the transfer waits meanwhile
        bool paused = false;              // ... the transfer waits for the steps (CURL_WRITEFUNC_PAUSE)
        qint64 arrived = 0;               // ... what of the reply counts as the file arriving
                                          // (ContentDecoder::arrivedBytes)
        bool decodeFailed = false;        // the bytes could not be decoded (`decodeError` why)
        QString decodeError;
        bool overDecodedLimit = false;    // the decoded bytes went past `decodedLimit`
        qint64 decodedLimit = -1;         // a compressed reply's decoded bytes give up past this many
        qint64 innerLimit = -1;           // ... and what a stacked coding unfolds to on the way, this
        bool overInnerLimit = false;      // ... went past it
        bool httpHeadOpen = false;        // an HTTP reply's head began and has not ended
        bool proxyReplyOpen = false;      // FTP through a proxy: its reply to CONNECT began, unended
        bool tunnelOpen = false;          // ... and ended: the server is reached through the tunnel
        bool serverSpoke = false;         // an FTP reply line came from the server
        bool connecting = false;          // a connection is being made (from its name's look-up
                                          // or its socket to the request, a reply line or a body
                                          // byte)
        qint64 connectFrom = 0;           // ... since this monotonic instant
        ConnectStep step = ConnectStep::Connect; // ... and how far it came
        bool connectTimedOut = false;     // libcurl's connect time ran out: the server was not reached
        qint64 connectMs = 0;             // ... after this many milliseconds of trying
        QString lead;                     // what could not be done, told before the cause
        quint64 activity = 0;             // grows with every reply line and every block moved
        int lastStage = 0;
        CurlSession *self = nullptr;
    };

    void stage(Request &r, int s)
    {
        if (s <= r.lastStage)
            return;
        r.lastStage = s;
        if (m_window.stage && !m_http)
            m_link.tell([show = m_window.stage, s] { show(s); });
    }

    void clearError()
    {
        m_error = 0;
        m_errorMsg.clear();
    }
    void setError(int number, const QString &text)
    {
        m_error = number;
        m_errorMsg = hidePassword(text, m_passwordText);
    }
    // The failure in the user's words, `lead` (what could not be done) before it where given, and
    // libcurl's own text on the line after.
    void setCurlError(CURLcode code, const QString &lead = QString(), const QString &cause = QString())
    {
        // The buffer holds a C string: its text ends at the first zero byte, not at the buffer's end.
        QString detail =
            QString::fromUtf8(m_errbuf.data(), qsizetype(qstrnlen(m_errbuf.data(), m_errbuf.size()))).trimmed();
        if (detail.isEmpty())
            detail = QString::fromUtf8(curl_easy_strerror(code));
        long status = 0;
        if (m_http && m_easy)
            curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        const QString sentence = cause.isEmpty() ? failureSentence(int(code), status) : cause;
        setError(int(code), withDetail(lead.isEmpty() ? sentence : lead + QStringLiteral(": ") + sentence, detail));
    }
    // False while another call of this session runs; the running call's error state is left alone.
    bool enter() const { return !m_busy; }
    // Marks the session busy for the whole of a call, the last progress report included.
    struct Busy
    {
        explicit Busy(bool &flag) : m_flag(flag) { m_flag = true; }
        ~Busy() { m_flag = false; }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;
        bool &m_flag;
    };
    bool needConnection()
    {
        if (m_connected && m_easy)
            return true;
        setError(int(CURLE_COULDNT_CONNECT), QStringLiteral("Bağlantı yok"));
        return false;
    }
    bool refuseOnHttp()
    {
        if (!m_http)
            return false;
        setError(int(CURLE_UNSUPPORTED_PROTOCOL), QStringLiteral("HTTP ile işlem mümkün değil..."));
        return true;
    }

    QString resolve(const QString &directory) const;
    QByteArray ftpUrl(const QString &absolute, bool folder) const;
    QByteArray httpUrl(const QString &absolute, bool folder) const;
    QByteArray urlFor(const QString &absolute, bool folder) const
    {
        return m_http ? httpUrl(absolute, folder) : ftpUrl(absolute, folder);
    }
    QString childPath(const QString &name) const
    {
        return m_cwd.endsWith(u'/') ? m_cwd + name : m_cwd + u'/' + name;
    }

    void prepare(Request &r, const QByteArray &url);
    CURLcode run(Request &r);
    // FTP's control connection is made before the server's greeting (which libcurl's reply time
    // governs) and before the callback that ends `connecting` over HTTP: it ends at libcurl's
    // connect time.
    void settleConnecting(Request &r) const
    {
        curl_off_t connected = 0;
        if (r.connecting && !m_http && curl_easy_getinfo(m_easy, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK
            && connected > 0)
            r.connecting = false;
    }
    // The error of a request that failed with `code`; one that went past the answer limits names
    // the limit (`what` is the answer: a listing or the server's reply) and ends the connection.
    void setRequestError(const Request &r, CURLcode code, const QString &what);
    // Where the proxy, not the server, failed the request: the cause naming the proxy; empty
    // where no proxy is in use or the proxy did its part. A server the proxy could not reach is
    // named instead.
    QString proxyFailure(const Request &r, CURLcode code) const;
    // The last reply's head as it came, its status line first: the proxy's where the proxy answered
    // (its reply to CONNECT, or to a request it carries).
    static QList<QByteArray> lastHead(const Request &r)
    {
        qsizetype from = r.replies.size();
        while (from > 0 && !r.replies[from - 1].startsWith("HTTP/"))
            --from;
        return r.replies.mid(qMax<qsizetype>(from - 1, 0));
    }
    // True when the last reply's head holds a line beginning with `name` (lower case, with its colon).
    static bool headHas(const Request &r, const char *name)
    {
        const QList<QByteArray> head = lastHead(r);
        return std::any_of(head.cbegin(), head.cend(), [name](const QByteArray &line) { return line.toLower().startsWith(name); });
    }
    // A server the proxy could not reach, its reply's status `status`: told as the server's name not
    // found where the proxy says so (proxySaysNameNotFound), otherwise as the server not reached.
    QString unreachedByProxy(const Request &r, long status) const
    {
        return proxySaysNameNotFound(lastHead(r)) ? nameNotFoundSentence(serverText(false))
                                                  : serverUnreachedByProxySentence(serverText(), status);
    }
    // What could not be done, told before the cause: a listing's failure, or the request's lead.
    QString requestLead(const Request &r) const;
    // The server the request was at as "host:port" (its name alone without `withPort`): the one a
    // redirect named, where it followed one.
    QString serverText(bool withPort = true) const;
    // A connection never made within libcurl's connect time, told by the machine and the step at
    // which it stopped (Request::step).
    QString unreachedText(const Request &r) const;
    // The cause an FTP server's own refusal gives (a server asking for an encrypted connection, a
    // command it refused), quoting its reply; empty where it gave none.
    QString ftpRefusal(const Request &r, CURLcode code) const;
    // The FTP server's last refusal ("4xx" or "5xx" and its text); empty where it gave none.
    QString lastFtpRefusal(const Request &r) const;
    // Over HTTP without a proxy, a server that answered with no HTTP at all (an FTP server's
    // greeting): the cause saying so; empty otherwise.
    QString nonHttpReply(const Request &r, CURLcode code) const;
    // True when a reply or listing moves no file and so is held to the answer limits.
    static bool answerOnly(const Request &r) { return r.target < 0 && !r.source; }

    // How a download ended: libcurl's answer, the length the reply announced (below 0 when it named
    // none) and, over HTTP, the reply's status.
    struct Reply
    {
        CURLcode code = CURLE_OK;
        qint64 announced = -1;
        long status = 0;
        qint64 received = 0; // the bytes that came, before a compression sent in transit was undone
    };
    // The codings an HTTP reply travelled in, in the order they were applied.
    static QByteArrayList replyCodings(const Request &r) { return r.codings + r.transferCodings; }
    // The bytes a download's reply may bring for a file held to `fileLimit` bytes: the file, its
    // framing or compression with room to spare, and a head of the most an answer may be.
    qint64 wireLimitFor(qint64 fileLimit) const
    {
        const qint64 file = qBound<qint64>(0, fileLimit, std::numeric_limits<qint64>::max() / 4);
        return file + file / 16 + qMax<qint64>(m_limits.answerCeiling, 0);
    }
    // The bytes a download may bring besides the file in one low-speed time and still be no more
    // than a slow or stalled one.
    qint64 slowBytes() const { return qint64(m_limits.lowSpeedBytes) * m_limits.lowSpeedSeconds; }
    // At an HTTP download's first body byte: which bytes its listed size is held against, and the
    // decoder for the codings it came in. False when no decoder can undo them.
    bool settleCoding(Request &r);
    // Takes bytes of the file itself (decoded where they came coded): held to the limits, written,
    // counted as progress. False stops the transfer.
    bool takeFileBytes(Request &r, const char *data, qint64 size);
    // One step of undoing a compressed reply (content_decoder.h), what it makes taken as the file's
    // bytes; false stops the transfer (a fault, or the limit of what a stack may unfold to).
    bool decodeStep(Request &r);
    // The bytes of a compressed reply count as the file arriving, as far as a real stream holds
    // them back (ContentDecoder::arrivedBytes): a block that comes slowly is progress before it
    // unfolds, filler that unfolds to nothing no further.
    static void noteArrival(Request &r);
    // Moves the file `name` of the current directory into `target`, held to `expectedSize` where
    // that is known (not below 0) and otherwise to the ceiling and to the room beside `free`.
    Reply download(Request &r, const QString &name, int target, qint64 expectedSize, qint64 free);
    // The verdict on a finished download: true when it brought the whole file; otherwise false with
    // the error set, the first fault told in this order: the local file, a stop, the server's
    // refusal, a reply typed as a web page, more bytes than allowed (on the wire, decoded, unfolded
    // by a stack of codings on the way, listed, or the ceiling), a compression that cannot be undone
    // or was cut short, bytes that are no setup program (a page, a text, a compressed stream, no
    // whole program where one is named: setup_content.h), the transfer, other bytes than named, no
    // bytes at all. `form` is what the file's name asks for.
    bool judgeDownload(const Request &r, const Reply &reply, qint64 expectedSize, qint64 free, SetupForm form);
    // Puts the whole download in place of the earlier copy. One whose size nothing `checked` may be
    // cut and pass as whole: the copy it replaces is then kept (earlierCopyPath) until a download
    // whose size was checked.
    bool putDownloadInPlace(OwnTempFile &part, const QString &localPath, bool checked);
    // The size the server gives for `name` in the current directory (SIZE); below 0 without one.
    qint64 ftpFileSize(const QString &name);
    // One FTP command on the control connection (with "PWD" after it when asked).
    // FTP commands sent in turn on the control connection; *replies gets the server's reply lines.
    // `lead` says what could not be done where they fail.
    bool ftpCommands(const QList<QByteArray> &commands, QList<QByteArray> *replies, const QString &lead = {});
    bool ftpCommand(const QByteArray &command, bool thenPwd, QString *pwd, const QString &lead = {});
    std::optional<QList<ListingEntry>> ftpListing(bool machine);
    void release();

    static size_t onWrite(char *data, size_t size, size_t count, void *user);
    static size_t onRead(char *data, size_t size, size_t count, void *user);
    static size_t onHeader(char *data, size_t size, size_t count, void *user);
    static int onResolverStart(void *, void *, void *user);
    static int onSockopt(void *user, curl_socket_t, curlsocktype purpose);
    static int onPrereq(void *user, char *, char *, int, int);
    static int onDebug(CURL *, curl_infotype type, char *, size_t size, void *user);
    // Tells the window the blocks the transfer has moved so far; false once it was asked to stop.
    bool blockDone(Request &r);
    // Tells the window the last block, `done` bytes in all, and waits for its answer: false where
    // it asks the transfer to stop, and the file is not put in place.
    bool lastBlock(qint64 done)
    {
        return m_link.ask([block = m_window.block, done, count = m_progressCount] { return !block || block(done, count); });
    }

    bool m_http;
    QByteArray m_agent;
    EngineWindow m_window;
    SessionLink &m_link;
    Limits m_limits;
    QByteArray m_proxy;
    QString m_proxyText; // as the user typed it, for the messages
    QByteArray m_base; // scheme and authority, no trailing "/"
    QByteArray m_user;
    QByteArray m_password;
    QString m_passwordText;
    QString m_cwd = QStringLiteral("/");
    bool m_connected = false;
    bool m_mlsdRefused = false; // the server refused MLSD on this connection: LIST from now on
    // Over HTTP the codings each looked-up file's HEAD reply came in: its length is theirs.
    QHash<QString, QByteArrayList> m_listedCodings;
    curl_slist *m_httpHeaders = nullptr;
    bool m_busy = false;
    bool m_sizeChecked = true; // the last download's size was named somewhere
    ProgressCount m_progressCount = ProgressCount::FileBytes; // what the running download's blocks count
    int m_error = 0;
    QString m_errorMsg;
    CURLM *m_multi = nullptr;
    CURL *m_easy = nullptr;
    std::array<char, CURL_ERROR_SIZE + 1> m_errbuf{};
};

QString CurlSession::resolve(const QString &directory) const
{
    QStringList segments = directory.startsWith(u'/') ? QStringList() : pathSegments(m_cwd);
    for (const QString &s : directory.split(u'/', Qt::SkipEmptyParts)) {
        if (s == u".")
            continue;
        if (s == u"..") {
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments << s;
    }
    return u'/' + segments.join(u'/');
}

QByteArray CurlSession::ftpUrl(const QString &absolute, bool folder) const
{
    // "%2F" makes the path absolute; with no CWD at all libcurl hands the full path to the server.
    QByteArray url = m_base + "/%2F" + encodeSegments(pathSegments(absolute));
    if (folder && !url.endsWith("%2F"))
        url += '/';
    return url;
}

QByteArray CurlSession::httpUrl(const QString &absolute, bool folder) const
{
    const QStringList segments = pathSegments(absolute);
    QByteArray url = m_base + '/' + encodeSegments(segments);
    if (folder && !segments.isEmpty())
        url += '/';
    return url;
}

void CurlSession::prepare(Request &r, const QByteArray &url)
{
    r.self = this;
    curl_easy_reset(m_easy);
    m_errbuf.fill(0);
    CURL *h = m_easy;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_errbuf.data());
    // A download counts every byte its reply brings (onDebug), the reply's framing included; every
    // request sees there how far a connection being made came.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &CurlSession::onDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &r);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // A request that ends while a name is being looked up leaves libcurl's look-up thread to end by
    // itself, rather than waiting for it: a time-out or a stop is told when it comes.
    curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(h, CURLOPT_RESOLVER_START_FUNCTION, &CurlSession::onResolverStart);
    curl_easy_setopt(h, CURLOPT_RESOLVER_START_DATA, &r);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, m_agent.constData());
    // Empty means no proxy, whatever the environment names.
    curl_easy_setopt(h, CURLOPT_PROXY, m_proxy.constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(m_limits.connectTimeoutMs));
    // Over HTTP, and for an FTP download, run()'s watch judges the request from the connection on;
    // libcurl's own low-speed rule, whose time runs from a moment before, would speak first for a
    // server that sent its head (or part of the file) and then nothing, and name no cause: it is
    // left out. FTP's other requests keep it beside its reply time.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, long(qMax(m_limits.lowSpeedBytes, 1)));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, m_http || r.target >= 0 ? 0L : long(m_limits.lowSpeedSeconds));
    if (m_http) {
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
        // Credentials only when the server asks for them, and never to another host.
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
        // A compression used in transit is undone here (content_decoder.h), not by libcurl, which
        // takes a stream cut short for a whole one: libcurl hands over the bytes as they came.
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, m_httpHeaders);
        curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    } else {
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_limits.lowSpeedSeconds));
        // Through an HTTP proxy FTP goes in a tunnel (CONNECT host:port): the proxy would otherwise
        // get "ftp://user:password@..." in its request line and a header, which proxies log.
        if (!m_proxy.isEmpty())
            curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlSession::onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlSession::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &r);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &CurlSession::onSockopt);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &r);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &CurlSession::onPrereq);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &r);
}

CURLcode CurlSession::run(Request &r)
{
    CURLcode result = CURLE_OK;
    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    // A server that has begun to answer and then moves nothing for the low-speed time is given up
    // here, to the second; libcurl's own low-speed check averages over several seconds. A download's
    // rate is that of the file's own bytes, measured over spans of the low-speed time.
    StallWatch watch(qint64(m_limits.lowSpeedSeconds) * 1000, slowBytes(), r.target >= 0);
    // A listing or command that keeps moving bytes is still held to a time of its own.
    const qint64 answerLimitMs = answerOnly(r) ? qint64(m_limits.answerSeconds) * 1000 : -1;
    // The rules judge the program's own time (TurnClock), read once a turn before the turn takes
    // what came: whatever the network had by that instant is counted at it, however long the
    // machine holds the program back afterwards.
    TurnClock turnClock;
    // A compressed reply is undone in steps (content_decoder.h), one a turn of this loop, so that the
    // checks below and a stop come between any two: the transfer waits meanwhile, and the bytes that
    // came before its end are undone after it.
    bool ended = false;
    // The instant the bytes counted so far were taken from the network (the last turn that asked
    // for them): the watch judges them there, once every one of them is undone.
    qint64 takenAt = 0;
    // The decoder's steps since the watch last judged. The undoing of what one turn took is bounded
    // in work: past kStepsJudged steps the watch judges what has been undone so far at the turn's
    // own instant, and again every kStepsJudged steps, so that bytes that take long to unfold to
    // nothing are judged within the idle time like any other (a real stream's turn hands the file
    // its bytes within a few steps).
    int steps = 0;
    // Since when (a judged instant) the body has brought bytes but the file none, and the body's
    // bytes then; below 0 while the file grows.
    qint64 fileless = -1;
    qint64 fileAtTurn = r.moved;
    qint64 bodyAtFile = r.bodyBytes;
    qint64 judgedAt = 0;
    for (;;) {
        // A stop the window asked for ends the transfer at once; what is left waits on nothing.
        if (m_link.stopping()) {
            m_link.stopTaken();
            r.aborted = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        settleConnecting(r);
        const qint64 now = turnClock.read(clock().monotonicMs(), !r.connecting);
        const bool decoding = r.decoder && r.decoder->busy();
        if (decoding) {
            if (!decodeStep(r)) {
                result = CURLE_WRITE_ERROR;
                break;
            }
            ++steps;
        } else if (ended) {
            break;
        } else {
            // Everything that came is undone: the transfer goes on (the write callback may take
            // what libcurl held meanwhile at once).
            if (r.paused) {
                r.paused = false;
                if (curl_easy_pause(m_easy, CURLPAUSE_CONT) != CURLE_OK) {
                    result = CURLE_WRITE_ERROR;
                    break;
                }
            }
            takenAt = now;
            steps = 0;
            int running = 0;
            if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int queued = 0;
            while (CURLMsg *msg = curl_multi_info_read(m_multi, &queued)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy) {
                    result = msg->data.result;
                    ended = true;
                }
            }
            if (running == 0 && !ended)
                break;
            if (ended && !(r.decoder && r.decoder->busy()))
                break;
        }
        if (answerLimitMs >= 0 && now >= answerLimitMs) {
            r.overTime = true;
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // Heads, chunk extensions or compressed filler that bring the file nothing are held to
        // what the file may take.
        if (r.wireLimit >= 0 && r.wireBytes > r.wireLimit) {
            r.overWire = true;
            result = CURLE_FILESIZE_EXCEEDED;
            break;
        }
        // The watch judges what came once it is all undone, and never after the body's end: a
        // transfer that has every byte is judged by its content alone. Undoing that goes on past
        // its bound is judged as it goes, the transfer's end or not: it is the reply's bytes,
        // not the machine, that take so long. A connection being made is held to libcurl's
        // connect time, not to the watch.
        const bool undoing = r.decoder && r.decoder->busy();
        const bool longUndoing = undoing && steps >= kStepsJudged;
        if (longUndoing) {
            takenAt = now;
            steps = 0;
        }
        const bool judged = !r.connecting && ((!ended && !undoing) || longUndoing);
        if (judged && r.moved != fileAtTurn) {
            fileAtTurn = r.moved;
            bodyAtFile = r.bodyBytes;
            fileless = -1;
        } else if (judged && fileless < 0 && r.bodyBytes != bodyAtFile) {
            fileless = judgedAt;
        }
        // A download's progress is the file's own bytes, as they come (coded, where they come coded,
        // as far as a real stream of the coding holds them back): whatever else comes, the idle time
        // runs, and a file that trickles is given up however fast other bytes (compressed filler,
        // chunk extensions) keep the connection busy.
        const StallWatch::Verdict stall =
            judged ? watch.turn(takenAt, {r.activity, r.moved, r.decoder ? r.arrived : r.moved, r.dataBytes})
                   : StallWatch::Verdict::Going;
        if (judged)
            judgedAt = takenAt;
        if (stall != StallWatch::Verdict::Going) {
            r.noFileProgress = stall == StallWatch::Verdict::Idle && r.target >= 0;
            r.slowFile = stall == StallWatch::Verdict::Slow;
            r.otherBytes = watch.otherBytes();
            // Compressed bytes that came over the time the watch judged, past what a real stream
            // holds back, where the file had no byte over it: told for as long as they came so
            // since the file's last byte. Both rules judge the watch's own stretch, so that a stream
            // gets one cause whichever turn the time ran out at (a real block that trickles, the
            // grace unspent, or a file that had a byte in the span, is a slow file). Bytes still
            // being undone past the bound when the time ran out are such bytes too, however few
            // came meanwhile: the decoder kept the transfer waiting on them.
            if (r.decoder && (r.decoder->graceSpent() || longUndoing) && watch.fileGrowth() == 0 && fileless >= 0
                && (r.otherBytes > 0 || longUndoing)) {
                r.fillerMs = takenAt - fileless;
                r.fillerBytes = r.bodyBytes - bodyAtFile;
            }
            result = CURLE_OPERATION_TIMEDOUT;
            m_errbuf.fill(0);
            break;
        }
        // The network is waited for only when nothing else can be done: not while the decoder has
        // bytes to undo, nor while the transfer holds bytes back for it (it goes on next turn).
        if (!ended && !r.paused && !undoing) {
            if (m_limits.networkWait)
                m_limits.networkWait();
            curl_multi_poll(m_multi, nullptr, 0, 50, nullptr);
        }
    }
    settleConnecting(r);
    curl_multi_remove_handle(m_multi, m_easy);
    // libcurl's own time-out while a connection was being made (no watch's, no answer time's): the
    // server was never reached, for as long as the program tried.
    if (result == CURLE_OPERATION_TIMEDOUT && r.connecting && !r.overTime && !r.noFileProgress && !r.slowFile) {
        r.connectTimedOut = true;
        r.connectMs = clock().monotonicMs() - r.connectFrom;
    }
    if (result == CURLE_OK) {
        stage(r, StageReceived);
        stage(r, StageComplete);
    }
    return result;
}

void CurlSession::setRequestError(const Request &r, CURLcode code, const QString &what)
{
    // libcurl reports an FTP server's 421 as a time-out: the server's own word is told instead.
    const bool busy = lastFtpRefusal(r).startsWith(QLatin1String("421"));
    if (r.overCeiling) {
        setError(int(CURLE_FILESIZE_EXCEEDED), QStringLiteral("%1 %2 sınırını aştı; bağlantı kesildi")
                                                   .arg(what, limitText(m_limits.answerCeiling)));
    } else if (r.overTime) {
        setError(int(CURLE_OPERATION_TIMEDOUT), QStringLiteral("%1 %2 saniyede bitmedi; bağlantı kesildi")
                                                    .arg(what)
                                                    .arg(m_limits.answerSeconds));
    } else if (code == CURLE_OPERATION_TIMEDOUT && r.connectTimedOut) {
        // The connection was never made (the server, or the one a redirect named, took no
        // connection, or never began its encrypted one): no answer was late, no file slow.
        setCurlError(code, requestLead(r), unreachedText(r));
        return;
    } else if (code == CURLE_OPERATION_TIMEDOUT && r.listing && !busy) {
        // A listing that stopped coming (every clock of a request but the answer time runs for the
        // low-speed time) is no empty folder: said so, and the connection, in no state to go on
        // with, ends as at the listing's other limits.
        setError(int(code), QStringLiteral("%1 %2 saniye boyunca gelmedi; bağlantı kesildi")
                                .arg(what)
                                .arg(m_limits.lowSpeedSeconds));
    } else if (code == CURLE_OPERATION_TIMEDOUT && r.target >= 0 && !busy && r.fillerMs > 0) {
        setError(int(code), fillerSentence(r.fillerMs, r.fillerBytes));
        return;
    } else if (code == CURLE_OPERATION_TIMEDOUT && r.target >= 0 && !busy && r.noFileProgress && r.otherBytes > slowBytes()) {
        // Bytes that bring the file nothing (compressed filler, chunk extensions) are no progress.
        setError(int(code), QStringLiteral("Sunucu %1 saniye boyunca dosyanın tek baytını göndermedi, bu sürede %2 "
                                           "bayt başka veri geldi; indirme durduruldu")
                                .arg(m_limits.lowSpeedSeconds)
                                .arg(r.otherBytes));
        return;
    } else if (code == CURLE_OPERATION_TIMEDOUT && r.target >= 0 && !busy && r.slowFile && r.otherBytes > slowBytes()) {
        setError(int(code), QStringLiteral("Dosya çok yavaş geliyor: son %1 saniyede saniyede %2 bayttan az geldi, bu "
                                           "sürede %3 bayt başka veri geldi; indirme durduruldu")
                                .arg(m_limits.lowSpeedSeconds)
                                .arg(m_limits.lowSpeedBytes)
                                .arg(r.otherBytes));
        return;
    } else if (code == CURLE_OPERATION_TIMEDOUT && r.target >= 0 && !busy && r.noFileProgress && r.otherBytes == 0) {
        setError(int(code), silenceSentence(m_limits.lowSpeedSeconds, r.bodyBytes));
        return;
    } else if (code == CURLE_OPERATION_TIMEDOUT && r.target >= 0 && !busy && (r.noFileProgress || r.slowFile)) {
        // A download that trickles (or stops) is no download: it would never end by itself.
        setError(int(code), QStringLiteral("Dosya çok yavaş geliyor: son %1 saniyede saniyede %2 bayttan az geldi; "
                                           "indirme durduruldu")
                                .arg(m_limits.lowSpeedSeconds)
                                .arg(m_limits.lowSpeedBytes));
        return;
    } else {
        // The proxy is named where it failed, so that the user does not look for the fault at the
        // server; an FTP server's own refusal is quoted; a name not found is named.
        QString cause = proxyFailure(r, code);
        if (cause.isEmpty())
            cause = ftpRefusal(r, code);
        if (cause.isEmpty())
            cause = nonHttpReply(r, code);
        if (cause.isEmpty() && code == CURLE_COULDNT_RESOLVE_HOST)
            cause = nameNotFoundSentence(serverText(false));
        setCurlError(code, requestLead(r), cause);
        return;
    }
    // The server may still be sending: the connection goes, and with it whatever it would send.
    release();
}

QString CurlSession::requestLead(const Request &r) const
{
    // A listing that failed is told as such, never as an empty folder.
    return !r.lead.isEmpty() ? r.lead
           : !r.listing      ? QString()
           : m_http          ? QStringLiteral("Dosya sunucuda aranamadı")
                             : QStringLiteral("Dizin listesi alınamadı");
}

QString CurlSession::serverText(bool withPort) const
{
    // The server the request was at when it stopped: a redirect's where it followed one.
    const char *address = nullptr;
    if (m_easy)
        curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &address);
    const QUrl url(QString::fromUtf8(address ? address : m_base.constData()));
    const int port = url.port(url.scheme() == u"https" ? 443 : url.scheme() == u"ftp" ? 21 : 80);
    const QString host = url.host();
    if (!withPort)
        return host;
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

QString CurlSession::unreachedText(const Request &r) const
{
    const QString proxy = m_proxy.isEmpty() ? QString() : m_proxyText.trimmed();
    switch (r.step) {
    case ConnectStep::Lookup:
        // Through a proxy the program looks up the proxy's name alone.
        return proxy.isEmpty() ? nameNotFoundSentence(serverText(false)) : proxyNameNotFoundSentence(proxy);
    case ConnectStep::Connect:
        return proxy.isEmpty() ? connectTimeoutSentence(r.connectMs, serverText(), Unreached::Server)
                               : connectTimeoutSentence(r.connectMs, proxy, Unreached::Proxy);
    case ConnectStep::Tunnel:
    case ConnectStep::Tunneled:
        // The proxy took the connection and the request for a tunnel: the server behind it is the
        // one that was not reached.
        return connectTimeoutSentence(r.connectMs, serverText(), Unreached::Server);
    case ConnectStep::Handshake:
        return connectTimeoutSentence(r.connectMs, serverText(), Unreached::ServerEncryption);
    }
    return {};
}

QString CurlSession::proxyFailure(const Request &r, CURLcode code) const
{
    if (m_proxy.isEmpty())
        return {};
    const QString proxy = m_proxyText.trimmed();
    if (code == CURLE_COULDNT_RESOLVE_PROXY)
        return proxyNameNotFoundSentence(proxy);
    // Through a proxy the program connects to the proxy alone.
    if (code == CURLE_COULDNT_CONNECT)
        return QStringLiteral("Proxy sunucusuna bağlanılamadı: %1").arg(proxy);
    long connectCode = 0;
    if (m_easy)
        curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
    // The proxy's answer to CONNECT (FTP's tunnel, an HTTPS server's): an error of the proxy's
    // side (5xx) says that it could not reach the server, whose name it looked up and to which it
    // connected in the program's place; any other refusal is the proxy's own (its rules, its
    // log-in).
    if (connectCode >= 500)
        return unreachedByProxy(r, connectCode);
    if (connectCode >= 300)
        return QStringLiteral("Proxy sunucusu (%1) sunucuya bağlantıyı geri çevirdi: %2")
            .arg(proxy, httpStatusWord(connectCode));
    if (m_http) {
        // The reply of a request sent through the proxy is the proxy's to carry: a connection
        // that broke before any reply came broke at the proxy.
        long status = 0;
        if (m_easy)
            curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        if (status == 0 && (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING))
            return QStringLiteral("Proxy sunucusu (%1) bağlantıyı kesti; sunucuya ulaşılamadı").arg(proxy);
        // A proxy that could not reach the server answers in its place: with a gateway's error
        // (502, 504), or, squid, with a page of its own that says so, or with a Proxy-Status that
        // says why.
        if (status >= 500
            && (status == 502 || status == 504 || headHas(r, "x-squid-error:") || proxySaysNameNotFound(lastHead(r))))
            return unreachedByProxy(r, status);
        // A reply that is no HTTP, or whose head never ends (lines without end, one line too long
        // to hold), came from the proxy: a proxy answers for the server with a reply of its own.
        const bool unintelligible = code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_WEIRD_SERVER_REPLY
                                    || code == CURLE_OUT_OF_MEMORY || code == CURLE_RECV_ERROR;
        if (unintelligible && (r.httpHeadOpen || (status == 0 && r.replies.isEmpty())))
            return QStringLiteral("Proxy sunucusunun (%1) cevabı anlaşılamadı; sunucuya ulaşılamadı").arg(proxy);
        return {};
    }
    // FTP goes through a tunnel the proxy opens with CONNECT.
    if (r.proxyReplyOpen)
        return QStringLiteral("Proxy sunucusunun (%1) cevabı anlaşılamadı; sunucuya bağlanılamadı").arg(proxy);
    if (!r.tunnelOpen && !r.serverSpoke) {
        if (code == CURLE_OPERATION_TIMEDOUT)
            return QStringLiteral("Proxy sunucusu (%1) zamanında cevap vermedi; sunucuya bağlanılamadı").arg(proxy);
        if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING
            || code == CURLE_WEIRD_SERVER_REPLY)
            return QStringLiteral("Proxy sunucusu (%1) bağlantıyı kesti; sunucuya bağlanılamadı").arg(proxy);
    }
    return {};
}

QString CurlSession::lastFtpRefusal(const Request &r) const
{
    if (m_http)
        return {};
    static const QRegularExpression refusal(QStringLiteral("^[45]\\d\\d[ -]"));
    QString reply;
    for (const QByteArray &line : r.replies) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (refusal.match(text).hasMatch())
            reply = text;
    }
    return reply;
}

QString CurlSession::ftpRefusal(const Request &r, CURLcode code) const
{
    const QString sftpText = QStringLiteral("Sunucu SFTP (SSH) bağlantısı istiyor; program SFTP ile bağlanmıyor, yalnız "
                                            "FTP ya da HTTP kullanır.\r\nSunucunun cevabı: \"%1\"");
    // An SSH server (where SFTP is served) greets with its version line, no FTP reply at all.
    if (!m_http && !r.replies.isEmpty() && r.replies.first().startsWith("SSH-"))
        return sftpText.arg(QString::fromUtf8(r.replies.first()).trimmed());
    const QString reply = lastFtpRefusal(r);
    if (reply.isEmpty())
        return {};
    // A server that takes only encrypted (TLS) connections says so at the log-in or at the first
    // data connection, in its own words: the policy code 534, or a demand ("must use encryption",
    // "SSL/TLS required", "Policy requires SSL", "use FTP over TLS", "cleartext sessions are not
    // accepted"). A word alone is no demand: "530 User ssl cannot log in." refuses a user of that
    // name, whose name is left out before the words are read. A command's refusal after the log-in
    // answers that command: the names it quotes ("550 /tls: No such file") are no demand either.
    static const QRegularExpression encryption(
        QStringLiteral("^534|encrypt|clear ?text|plain ftp|AUTH +(TLS|SSL)|"
                       "\\b(TLS|SSL|FTPS)\\b.*\\b(required|requires?|must|mandatory|needed|only)\\b|"
                       "\\b(requires?|required|must|needs?|have to|use|only)\\b.*\\b(TLS|SSL|FTPS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QString words = reply;
    if (!m_user.isEmpty()) {
        const QString name = QRegularExpression::escape(QString::fromUtf8(m_user));
        const QRegularExpression user(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(name),
                                      QRegularExpression::CaseInsensitiveOption);
        words.replace(user, QStringLiteral(" "));
    }
    // A server that takes SSH file transfer (SFTP) only asks for another protocol, not for TLS. Either
    // demand may come with any code, 421 too ("421 Sorry, cleartext sessions are not accepted").
    static const QRegularExpression sftp(QStringLiteral("\\b(SFTP|SSH)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (code != CURLE_QUOTE_ERROR && sftp.match(words).hasMatch())
        return sftpText.arg(reply);
    if (code != CURLE_QUOTE_ERROR && encryption.match(words).hasMatch())
        return QStringLiteral("Sunucu şifreli (TLS) bağlantı istiyor; program şifreli FTP bağlantısı kurmuyor."
                              "\r\nSunucunun cevabı: \"%1\"")
            .arg(reply);
    // Another 421: the server will not serve this connection now, most often because it has as many
    // as it takes (libcurl reports it as a time-out); one that says it timed out ended an idle session.
    static const QRegularExpression timedOut(QStringLiteral("time ?out|timed out"), QRegularExpression::CaseInsensitiveOption);
    if (reply.startsWith(QLatin1String("421"))) {
        if (timedOut.match(words).hasMatch())
            return QStringLiteral("Sunucu bağlantıyı zaman aşımı nedeniyle kapattı.\r\nSunucunun cevabı: \"%1\"").arg(reply);
        return QStringLiteral("Sunucu meşgul; şu an bağlantı kabul etmiyor, bir süre sonra yeniden deneyiniz.\r\n"
                              "Sunucunun cevabı: \"%1\"")
            .arg(reply);
    }
    if (code == CURLE_QUOTE_ERROR)
        return QStringLiteral("Sunucunun cevabı: \"%1\"").arg(reply);
    return {};
}

QString CurlSession::nonHttpReply(const Request &r, CURLcode code) const
{
    if (!m_http || !m_proxy.isEmpty() || !m_easy)
        return {};
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    // libcurl takes a reply without an HTTP status line for the ancient HTTP/0.9 and refuses it.
    if (status != 0 || !r.replies.isEmpty()
        || (code != CURLE_UNSUPPORTED_PROTOCOL && code != CURLE_WEIRD_SERVER_REPLY))
        return {};
    return QStringLiteral("Sunucu HTTP ile cevap vermiyor; bir FTP sunucusuysa \"HTTP Kullan\" seçimini kaldırınız");
}

qint64 CurlSession::ftpFileSize(const QString &name)
{
    // Servers size files in binary mode only. "*": a server without SIZE, or one that will not
    // size this file, fails nothing.
    QList<QByteArray> replies;
    if (!ftpCommands({"*TYPE I", "*SIZE " + childPath(name).toUtf8()}, &replies))
        return -1;
    qint64 size = -1;
    for (const QByteArray &line : replies) {
        if (!line.startsWith("213 "))
            continue;
        bool ok = false;
        const qint64 n = line.mid(4).trimmed().toLongLong(&ok);
        if (ok && n >= 0)
            size = n;
    }
    return size;
}

bool CurlSession::blockDone(Request &r)
{
    while ((r.countAsSent ? r.bodyBytes : r.moved) >= r.nextBlock) {
        if (m_window.block)
            m_link.tell([block = m_window.block, done = r.nextBlock, count = m_progressCount] { block(done, count); });
        r.nextBlock += 2500;
    }
    // The window's answers come after the blocks it was told: a stop it asks for ends the transfer
    // at the next block or turn.
    if (m_link.stopping()) {
        r.aborted = true;
        return false;
    }
    return true;
}

size_t CurlSession::onWrite(char *data, size_t size, size_t count, void *user)
{
    auto &r = *static_cast<Request *>(user);
    const size_t n = size * count;
    r.connecting = false;
    r.self->stage(r, StageReceiving);
    if (r.target < 0) {
        ++r.activity;
        r.answerBytes += qint64(n);
        if (r.answerBytes > r.self->m_limits.answerCeiling) {
            r.overCeiling = true;
            return 0;
        }
        r.body.append(data, qsizetype(n));
        return n;
    }
    // Over HTTP only the body of a 200 reply is the file (a 206 is a piece of it, a 3xx without an
    // address a page about it); libcurl hands over no body of a reply it follows.
    if (r.self->m_http && !r.replyChecked) {
        r.replyChecked = true;
        long status = 0;
        curl_easy_getinfo(r.self->m_easy, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            r.refusedStatus = status;
            return 0;
        }
        // A reply that says it is a web page (a log-in or portal page) is no setup program.
        const char *type = nullptr;
        curl_easy_getinfo(r.self->m_easy, CURLINFO_CONTENT_TYPE, &type);
        if (type && isWebPageType(QByteArray(type))) {
            r.webPageType = QString::fromLatin1(type).section(u';', 0, 0).trimmed();
            return 0;
        }
        if (!r.self->settleCoding(r))
            return 0;
    }
    // Bytes that came compressed wait while a step's worth of what came before them waits to be
    // undone (run()).
    if (r.decoder && !r.decoder->hasRoom()) {
        r.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    r.bodyBytes += qint64(n);
    if (r.sizeCheck == SizeCheck::AsSent && r.bodyBytes > r.expectedSize) {
        r.longerThanListed = true;
        return 0;
    }
    if (!r.decoder)
        return r.self->takeFileBytes(r, data, qint64(n)) ? n : 0;
    r.decoder->give(data, qsizetype(n));
    noteArrival(r);
    return r.self->blockDone(r) ? n : 0;
}

bool CurlSession::decodeStep(Request &r)
{
    if (!r.decoder->step([&r](const char *d, qsizetype m) { return r.self->takeFileBytes(r, d, m); })) {
        if (!r.decoder->error().isEmpty()) {
            r.decodeFailed = true;
            r.decodeError = r.decoder->error();
        }
        return false;
    }
    if (r.decoder->innerBytes() > r.innerLimit) {
        r.overInnerLimit = true;
        return false;
    }
    noteArrival(r);
    return true;
}

void CurlSession::noteArrival(Request &r)
{
    if (const qint64 arrived = r.decoder->arrivedBytes(); arrived > r.arrived) {
        r.arrived = arrived;
        ++r.activity;
    }
}

bool CurlSession::settleCoding(Request &r)
{
    const QByteArrayList codings = replyCodings(r);
    if (r.expectedSize >= 0) {
        r.sizeCheck = codings == r.listedCodings ? SizeCheck::AsSent
                      : r.listedCodings.isEmpty() ? SizeCheck::Decoded
                                                  : SizeCheck::None;
    }
    r.wireLimit = wireLimitFor(r.sizeCheck != SizeCheck::None ? r.expectedSize : r.limit);
    // The bar counts the file's bytes against a size named in them; where the only size named is
    // that of the bytes as they came compressed, those bytes; where it is of another coding, nothing.
    r.countAsSent = r.sizeCheck == SizeCheck::AsSent && !codings.isEmpty();
    m_progressCount = r.countAsSent                                            ? ProgressCount::BytesAsSent
                      : r.expectedSize >= 0 && r.sizeCheck == SizeCheck::None ? ProgressCount::FileBytesUnsized
                                                                               : ProgressCount::FileBytes;
    if (codings.isEmpty())
        return true;
    // A stacked coding unfolds, on its way to the file, to a coded form of the file: no more than a
    // reply may bring for it.
    r.innerLimit = wireLimitFor(r.sizeCheck == SizeCheck::Decoded ? r.expectedSize : r.decodedLimit);
    r.decoder = std::make_unique<ContentDecoder>(codings);
    if (r.decoder->error().isEmpty())
        return true;
    r.decodeFailed = true;
    r.decodeError = r.decoder->error();
    return false;
}

bool CurlSession::takeFileBytes(Request &r, const char *data, qint64 size)
{
    if (size <= 0)
        return true;
    if (r.sizeCheck == SizeCheck::Decoded && r.moved + size > r.expectedSize) {
        r.longerThanListed = true;
        return false;
    }
    // A plain size that fit the folder holds the decoded bytes itself; other decoded bytes are held
    // to the ceiling and the room.
    if (r.decoder && r.sizeCheck != SizeCheck::Decoded && r.moved + size > r.decodedLimit) {
        r.overDecodedLimit = true;
        return false;
    }
    if (!r.decoder && r.sizeCheck == SizeCheck::None && r.limit >= 0 && r.moved + size > r.limit) {
        r.tooLong = true;
        return false;
    }
    if (!writeAll(r.target, data, size)) {
        r.writeErrno = errno;
        r.localFailed = true;
        return false;
    }
    r.moved += size;
    ++r.activity; // the file grew: the only progress a download makes
    return blockDone(r);
}

size_t CurlSession::onRead(char *data, size_t size, size_t count, void *user)
{
    auto &r = *static_cast<Request *>(user);
    ++r.activity;
    const qint64 want = qMin<qint64>(qint64(size * count), 2500 - r.moved % 2500);
    const qint64 got = r.source->read(data, want);
    if (got < 0) {
        r.localFailed = true;
        return CURL_READFUNC_ABORT;
    }
    r.moved += got;
    if (!r.self->blockDone(r))
        return CURL_READFUNC_ABORT;
    return size_t(got);
}

size_t CurlSession::onHeader(char *data, size_t size, size_t count, void *user)
{
    auto &r = *static_cast<Request *>(user);
    const size_t n = size * count;
    QByteArray line(data, qsizetype(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // The proxy's reply to CONNECT, its status line to the blank line after its head, is the
    // proxy's: the server behind it is still to be reached (its encryption follows, or FTP's
    // greeting). Any other line is the server answering.
    if (r.connecting && r.step == ConnectStep::Tunnel) {
        if (line.isEmpty())
            r.step = ConnectStep::Tunneled;
    } else {
        r.connecting = false;
    }
    // An HTTP download's head brings no byte of the file: it makes no progress. FTP's replies on
    // the control connection come each in the server's reply time.
    if (!(r.self->m_http && r.target >= 0))
        ++r.activity;
    r.answerBytes += qint64(n);
    if (r.answerBytes > r.self->m_limits.answerCeiling) {
        r.overCeiling = true;
        return 0;
    }
    r.replies << line;
    if (r.self->m_http) {
        // The reply that carries the body is the last; each one says for itself how it is coded.
        if (line.startsWith("HTTP/")) {
            r.codings.clear();
            r.transferCodings.clear();
            r.httpHeadOpen = true;
        } else if (line.isEmpty()) {
            r.httpHeadOpen = false;
        } else if (line.toLower().startsWith("content-encoding:")) {
            // Several lines make one chain: "gzip" and then "identity" is gzip.
            appendCodings(r.codings, line.mid(17));
        } else if (line.toLower().startsWith("transfer-encoding:")) {
            appendCodings(r.transferCodings, line.mid(18));
        }
    } else {
        // Through a proxy the replies of the CONNECT that opens the tunnel come first, as an HTTP
        // head; the FTP server's replies begin with their three-digit number.
        if (line.startsWith("HTTP/")) {
            r.proxyReplyOpen = true;
        } else if (line.isEmpty() && r.proxyReplyOpen) {
            r.proxyReplyOpen = false;
            r.tunnelOpen = true;
        } else if (!r.proxyReplyOpen && line.size() >= 3 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1]))
                   && std::isdigit(uchar(line[2]))) {
            r.serverSpoke = true;
        }
    }
    if (r.lastStage >= StageConnecting)
        r.self->stage(r, StageConnected);
    if (r.lastStage >= StageSending)
        r.self->stage(r, StageSent);
    return n;
}

int CurlSession::onResolverStart(void *, void *, void *user)
{
    auto &r = *static_cast<Request *>(user);
    // A name is looked up for a connection to be made (a redirect's too); an FTP data connection
    // goes to the address the server named.
    if (r.self->m_http || r.replies.isEmpty()) {
        if (!r.connecting)
            r.connectFrom = clock().monotonicMs();
        r.connecting = true;
        r.step = ConnectStep::Lookup;
        r.self->stage(r, StageResolving);
    }
    return 0;
}

int CurlSession::onSockopt(void *user, curl_socket_t, curlsocktype purpose)
{
    auto &r = *static_cast<Request *>(user);
    // A connection to the server (a redirect's too), or FTP's control connection, is being made:
    // an FTP data connection opens after the server's replies, under its reply time.
    if (purpose == CURLSOCKTYPE_IPCXN && (r.self->m_http || r.replies.isEmpty())) {
        if (!r.connecting)
            r.connectFrom = clock().monotonicMs();
        r.connecting = true;
        r.step = ConnectStep::Connect;
    }
    if (purpose == CURLSOCKTYPE_IPCXN && r.lastStage < StageConnecting) {
        r.self->stage(r, StageResolving);
        r.self->stage(r, StageResolved);
        r.self->stage(r, StageConnecting);
    }
    return CURL_SOCKOPT_OK;
}

int CurlSession::onPrereq(void *user, char *, char *, int, int)
{
    auto &r = *static_cast<Request *>(user);
    r.connecting = false;
    ++r.activity; // connected: from here a silent server counts as stalled
    if (r.lastStage >= StageConnecting)
        r.self->stage(r, StageConnected);
    r.self->stage(r, StageSending);
    return CURL_PREREQFUNC_OK;
}

int CurlSession::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto &r = *static_cast<Request *>(user);
    // How far a connection being made came: the proxy took the connection and was asked for a
    // tunnel, or the server (directly, or through the tunnel) began its encryption.
    const bool throughProxy = !r.self->m_proxy.isEmpty();
    if (r.connecting && throughProxy && type == CURLINFO_HEADER_OUT && QByteArrayView(data, qsizetype(size)).startsWith("CONNECT "))
        r.step = ConnectStep::Tunnel;
    if (r.connecting && type == CURLINFO_SSL_DATA_OUT
        && (throughProxy ? r.step == ConnectStep::Tunneled : r.step == ConnectStep::Connect))
        r.step = ConnectStep::Handshake;
    // The bytes as they came off the connection: heads, and bodies before chunks are undone.
    if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN)
        r.wireBytes += qint64(size);
    if (type == CURLINFO_DATA_IN)
        r.dataBytes += qint64(size);
    return 0;
}

void CurlSession::release()
{
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
    m_easy = nullptr;
    m_multi = nullptr;
    m_connected = false;
}

bool CurlSession::ConnectRemote(const QString &server, const QString &user, const QString &password)
{
    if (!enter())
        return false;
    const Busy busy(m_busy);
    clearError();
    release();
    m_mlsdRefused = false;
    m_listedCodings.clear();
    m_cwd = QStringLiteral("/");
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    m_passwordText = password;

    QUrl url;
    url.setScheme(m_http ? QStringLiteral("http") : QStringLiteral("ftp"));
    url.setAuthority(server.trimmed(), QUrl::StrictMode);
    if (server.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()
        || hasControlChar(server)) {
        setError(int(CURLE_URL_MALFORMAT), QStringLiteral("Geçersiz sunucu adı: ") + server);
        return false;
    }
    m_base = url.toEncoded(QUrl::RemovePath | QUrl::StripTrailingSlash);

    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
    if (!m_multi || !m_easy) {
        release();
        setCurlError(CURLE_FAILED_INIT);
        return false;
    }

    Request r;
    prepare(r, urlFor(QStringLiteral("/"), true));
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    if (m_http) // a folder the server will not show still proves the server and the login
        curl_easy_setopt(m_easy, CURLOPT_FAILONERROR, 0L);
    const CURLcode code = run(r);
    if (code != CURLE_OK) {
        setRequestError(r, code, QStringLiteral("Sunucunun cevabı"));
        release();
        return false;
    }
    if (m_http) {
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        if (status == 401 || status == 407 || status >= 500) {
            const QString proxy = proxyFailure(r, CURLE_HTTP_RETURNED_ERROR);
            setError(int(CURLE_HTTP_RETURNED_ERROR),
                     proxy.isEmpty() ? failureSentence(int(CURLE_HTTP_RETURNED_ERROR), status) : proxy);
            release();
            return false;
        }
    }
    if (!m_http) {
        const char *entry = nullptr;
        if (curl_easy_getinfo(m_easy, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && *entry)
            m_cwd = resolve(QString::fromUtf8(entry));
    }
    m_connected = true;
    return true;
}

void CurlSession::CloseRemote()
{
    // The window's side tells the stages of the closing (the connection ends on this thread, after
    // the window went on).
    if (!m_busy)
        release();
}

bool CurlSession::ftpCommands(const QList<QByteArray> &commands, QList<QByteArray> *replies, const QString &lead)
{
    Request r;
    r.lead = lead;
    prepare(r, ftpUrl(QStringLiteral("/"), true));
    curl_slist *list = nullptr;
    for (const QByteArray &command : commands)
        list = curl_slist_append(list, command.constData());
    curl_easy_setopt(m_easy, CURLOPT_QUOTE, list);
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    const CURLcode code = run(r);
    curl_easy_setopt(m_easy, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(list);
    if (code != CURLE_OK) {
        setRequestError(r, code, QStringLiteral("Sunucunun cevabı"));
        return false;
    }
    *replies = r.replies;
    return true;
}

bool CurlSession::ftpCommand(const QByteArray &command, bool thenPwd, QString *pwd, const QString &lead)
{
    QList<QByteArray> replies;
    if (!ftpCommands(thenPwd ? QList<QByteArray>{command, "PWD"} : QList<QByteArray>{command}, &replies, lead))
        return false;
    if (pwd) {
        for (const QByteArray &line : replies) {
            const QString p = pwdReplyPath(line);
            if (!p.isEmpty())
                *pwd = p;
        }
    }
    return true;
}

bool CurlSession::SetCurDir(const QString &directory)
{
    if (!enter() || !needConnection())
        return false;
    const Busy busy(m_busy);
    clearError();
    if (hasControlChar(directory)) {
        setError(int(CURLE_URL_MALFORMAT), QStringLiteral("Geçersiz dizin adı"));
        return false;
    }
    const QString target = resolve(directory);
    if (m_http) {
        m_cwd = target;
        return true;
    }
    QString pwd;
    // A folder the server will not enter is told with the server's reply; the current folder stays.
    if (!ftpCommand("CWD " + target.toUtf8(), true, &pwd,
                    QStringLiteral("Sunucuda %1 dizinine geçilemedi").arg(target)))
        return false;
    m_cwd = pwd.startsWith(u'/') ? resolve(pwd) : target;
    return true;
}

std::optional<QList<ListingEntry>> CurlSession::ftpListing(bool machine)
{
    Request r;
    r.listing = true;
    prepare(r, ftpUrl(m_cwd, true));
    if (machine)
        curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, "MLSD");
    const CURLcode code = run(r);
    if (code != CURLE_OK) {
        setRequestError(r, code, QStringLiteral("Dizin listesi"));
        return std::nullopt;
    }
    return machine ? parseMlsd(r.body) : parseUnixList(r.body, QDateTime::currentDateTimeUtc());
}

QList<ListingEntry> CurlSession::Directory(const QString &mask)
{
    if (!enter() || !needConnection())
        return {};
    const Busy busy(m_busy);
    clearError();
    QList<ListingEntry> all;
    if (m_http) {
        if (hasWildcard(mask) || !plainName(mask))
            return {};
        Request r;
        r.listing = true;
        prepare(r, httpUrl(childPath(mask), false));
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_easy, CURLOPT_FILETIME, 1L);
        const CURLcode code = run(r);
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK) {
            if (code != CURLE_HTTP_RETURNED_ERROR || (status != 404 && status != 410))
                setRequestError(r, code, QStringLiteral("Sunucunun cevabı"));
            return {};
        }
        ListingEntry e;
        e.name = mask;
        curl_off_t length = -1;
        curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // The length is that of the bytes in the codings the reply named; the download holds it only
        // against a reply in the same codings (or, for a plain length, against the decoded bytes).
        m_listedCodings.insert(childPath(mask), replyCodings(r));
        // A reply sent in chunks names no length: the download then takes what the server sends.
        e.size = length >= 0 ? qint64(length) : 0;
        e.sizeKnown = length >= 0;
        curl_off_t stamp = -1;
        curl_easy_getinfo(m_easy, CURLINFO_FILETIME_T, &stamp);
        // Without a date the file counts as new, so that it is never taken as older than a copy.
        const QDateTime utc = stamp >= 0 ? QDateTime::fromSecsSinceEpoch(qint64(stamp), QTimeZone::utc())
                                         : QDateTime::currentDateTimeUtc();
        utcToLocal(utc.date(), utc.time(), e);
        all << e;
    } else {
        // MLSD where the server has it; a server that refuses it gets LIST.
        std::optional<QList<ListingEntry>> listing;
        if (!m_mlsdRefused) {
            listing = ftpListing(true);
            long reply = 0;
            if (m_easy)
                curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &reply);
            // "not understood" or "not implemented", not a folder the server cannot list
            m_mlsdRefused = !listing && m_error == int(CURLE_FTP_COULDNT_RETR_FILE) && reply >= 500 && reply <= 504;
        }
        if (m_mlsdRefused)
            listing = ftpListing(false);
        if (!listing)
            return {};
        clearError();
        all = *listing;
    }
    QList<ListingEntry> out;
    for (const ListingEntry &e : all) {
        if (maskMatches(mask, e.name))
            out << e;
    }
    return out;
}

bool CurlSession::getFile(const QString &name, const QString &localPath, qint64 expectedSize,
                          const Progress & /*told through the window's block*/)
{
    if (!enter() || !needConnection())
        return false;
    const Busy busy(m_busy);
    clearError();
    if (!plainName(name)) {
        setError(int(CURLE_URL_MALFORMAT), QStringLiteral("Geçersiz dosya adı: ") + name);
        return false;
    }
    // A listing that named no size: the FTP server may still name it when asked.
    if (expectedSize < 0 && !m_http) {
        expectedSize = ftpFileSize(name);
        if (m_error > 0)
            return false;
    }
    const QString folder = QFileInfo(localPath).absolutePath();
    const qint64 free = m_limits.freeSpace ? m_limits.freeSpace(folder) : fileSystemFreeSpace(folder);
    // A file that would not fit is not begun: the disk is never filled to its last byte.
    if (expectedSize >= 0 && free >= 0 && expectedSize > roomBeside(free)) {
        setError(kLocalFileError, noRoomText(expectedSize, free));
        return false;
    }
    // The bytes go to one of our temporaries beside the earlier copy (marked and held while written,
    // platform/own_temp_files.h) and replace it only when all of them came. One that a process left
    // when it ended mid-download goes first; anything else beside the file stays.
    OwnTempFile part = OwnTempFile::create(localPath, OwnTempFile::Hold::Exclusive, 0666);
    if (!part.isOpen()) {
        setError(kLocalFileError, withDetail(QStringLiteral("İndirilecek dosya klasörde açılamadı"), part.errorString()));
        return false;
    }
    m_sizeChecked = true;
    m_progressCount = ProgressCount::FileBytes;
    Request r;
    const Reply reply = download(r, name, part.fd(), expectedSize, free);
    if (!judgeDownload(r, reply, expectedSize, free, setupFormOf(name)))
        return false; // the temporary goes with `part`
    if (!lastBlock(r.countAsSent ? r.bodyBytes : r.moved)) {
        setError(int(CURLE_ABORTED_BY_CALLBACK), QStringLiteral("Aktarım durduruldu"));
        return false;
    }
    return putDownloadInPlace(part, localPath, r.sizeCheck != SizeCheck::None || (m_http && reply.announced >= 0));
}

CurlSession::Reply CurlSession::download(Request &r, const QString &name, int target, qint64 expectedSize,
                                         qint64 free)
{
    r.target = target;
    r.expectedSize = expectedSize;
    if (m_http)
        r.listedCodings = m_listedCodings.value(childPath(name));
    // Over FTP the bytes come as they are; over HTTP the reply's codings settle it at its first byte.
    r.sizeCheck = expectedSize >= 0 ? SizeCheck::AsSent : SizeCheck::None;
    // Without a size to hold the server to: a ceiling, and the room the folder has.
    r.limit = qMax<qint64>(m_limits.unknownSizeCeiling, 0);
    if (free >= 0 && roomBeside(free) < r.limit) {
        r.limit = roomBeside(free);
        r.limitIsRoom = true;
    }
    // Bytes sent compressed in transit are held to the listed size where it is theirs; what they
    // stand for, to the ceiling and the room the folder has.
    r.decodedLimit = qMax<qint64>(m_limits.unknownSizeCeiling, 0);
    if (free >= 0)
        r.decodedLimit = qMin(r.decodedLimit, roomBeside(free));
    r.wireLimit = wireLimitFor(m_http ? qMax(expectedSize, r.limit) : expectedSize >= 0 ? expectedSize : r.limit);
    prepare(r, urlFor(childPath(name), false));
    // libcurl would end an FTP transfer quietly at the size SIZE gave, cutting a longer stream to
    // the length announced; the write callback holds the stream to the size instead.
    if (!m_http)
        curl_easy_setopt(m_easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    Reply reply;
    reply.code = run(r);
    curl_off_t announced = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    reply.announced = qint64(announced);
    reply.received = r.bodyBytes;
    if (m_http)
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &reply.status);
    if (r.refusedStatus != 0)
        reply.status = r.refusedStatus;
    return reply;
}

bool CurlSession::judgeDownload(const Request &r, const Reply &reply, qint64 expectedSize, qint64 free,
                                SetupForm form)
{
    const auto refuse = [this](int number, const QString &text) {
        setError(number, text);
        return false;
    };
    if (r.localFailed)
        return refuse(kLocalFileError, writeFailureText(r.writeErrno));
    if (r.aborted)
        return refuse(int(CURLE_ABORTED_BY_CALLBACK), QStringLiteral("Aktarım durduruldu"));
    if (m_http && (r.refusedStatus != 0 || (reply.code == CURLE_OK && reply.status != 200)))
        return refuse(int(CURLE_HTTP_RETURNED_ERROR),
                      QStringLiteral("Sunucu dosyayı göndermedi, cevabı: %1; önceki kopya yerinde duruyor")
                          .arg(httpStatusWord(reply.status)));
    // Only the setup program replaces the setup program: a web page in its place (a log-in or
    // portal page, however long) is refused whatever its length.
    if (!r.webPageType.isEmpty())
        return refuse(int(CURLE_WEIRD_SERVER_REPLY),
                      QStringLiteral("Sunucu kurulum programı yerine bir web sayfası gönderdi (%1); önceki kopya "
                                     "yerinde duruyor")
                          .arg(r.webPageType));
    if (r.overWire)
        return refuse(int(CURLE_FILESIZE_EXCEEDED),
                      QStringLiteral("Sunucudan %1 bayttan fazla veri geldi, bunun yalnızca %2 baytı dosyanın "
                                     "kendisiydi; indirme durduruldu")
                          .arg(r.wireLimit)
                          .arg(r.moved));
    if (r.overDecodedLimit)
        return refuse(int(CURLE_FILESIZE_EXCEEDED),
                      QStringLiteral("Sunucunun sıkıştırarak gönderdiği dosya açılınca %1 sınırını aştı; indirme "
                                     "durduruldu")
                          .arg(limitText(r.decodedLimit)));
    if (r.overInnerLimit)
        return refuse(int(CURLE_FILESIZE_EXCEEDED),
                      QStringLiteral("Sunucunun iç içe sıkıştırarak gönderdiği veri açılırken %1 baytı aştı, bunun "
                                     "yalnızca %2 baytı dosyanın kendisiydi; indirme durduruldu")
                          .arg(r.innerLimit)
                          .arg(r.moved));
    if (r.longerThanListed)
        return refuse(int(CURLE_PARTIAL_FILE), QStringLiteral("Dosya listelenen %1 bayttan uzun").arg(expectedSize));
    // The reply named a length after all, one the folder has no room for.
    if (r.tooLong && r.limitIsRoom && reply.announced > r.limit)
        return refuse(kLocalFileError, noRoomText(reply.announced, free));
    if (r.tooLong && r.limitIsRoom)
        return refuse(int(CURLE_FILESIZE_EXCEEDED), QStringLiteral("Sunucu dosyanın boyunu bildirmedi; indirme, "
                                                                   "klasördeki boş yerin sınırında (%1) durduruldu")
                                                        .arg(limitText(r.limit)));
    if (r.tooLong)
        return refuse(int(CURLE_FILESIZE_EXCEEDED),
                      QStringLiteral("Sunucu dosyanın boyunu bildirmedi; indirme %1 sınırında durduruldu")
                          .arg(limitText(r.limit)));
    if (r.decodeFailed)
        return refuse(int(CURLE_BAD_CONTENT_ENCODING),
                      withDetail(failureSentence(int(CURLE_BAD_CONTENT_ENCODING), 0), r.decodeError));
    // A compressed stream counts only where it reached its own end: one cut short (whatever the
    // transfer said of it, a true length for the cut bytes included) is refused as cut.
    if (r.decoder && !r.decoder->ended()) {
        if (reply.code == CURLE_OPERATION_TIMEDOUT) {
            setRequestError(r, reply.code, QStringLiteral("Sunucunun cevabı"));
            return false;
        }
        return refuse(int(CURLE_PARTIAL_FILE),
                      QStringLiteral("Sunucunun sıkıştırarak gönderdiği dosya yarıda kesildi: %1 bayt geldi, "
                                     "sıkıştırılmış verinin sonu gelmedi; önceki kopya yerinde duruyor")
                          .arg(r.bodyBytes));
    }
    // A download stopped at its limit was never whole and is told so, above. Whatever it was
    // called, what came is judged by its bytes as a whole (after a compression sent in transit was
    // undone): a setup named as a program is a whole program, one named as a package a whole
    // package; a page, any text or a stream still compressed is never a setup.
    // A program or package cut short by the transfer is told by the transfer's fault, below.
    const bool cut = reply.code != CURLE_OK
                     || (r.sizeCheck == SizeCheck::AsSent && reply.received < expectedSize)
                     || (r.sizeCheck == SizeCheck::Decoded && r.moved < expectedSize);
    if (r.moved > 0) {
        const ContentVerdict verdict = judgeDownloadContent(r.target, form);
        const bool broken =
            verdict.kind == DownloadContent::BrokenProgram || verdict.kind == DownloadContent::BrokenPackage;
        // Fewer bytes than a setup's first header, beginning as it does, say nothing but that the
        // transfer stopped: told by the transfer's fault where it has one. Nothing but the start of
        // its signature, where the reply named no length and ended, is the program or package cut
        // short, never text.
        const bool tooFew = cut && shortOfHeader(r.target, form);
        const ContentVerdict told =
            !signatureStartOnly(r.target, form)
                ? verdict
                : ContentVerdict{form == SetupForm::InstallerPackage ? DownloadContent::BrokenPackage
                                                                      : DownloadContent::BrokenProgram,
                                 {}};
        if (verdict.kind != DownloadContent::Setup && !(broken && cut) && !tooFew)
            return refuse(int(CURLE_WEIRD_SERVER_REPLY),
                          QStringLiteral("Sunucudan gelen dosya %1, kurulum programı değil; önceki kopya yerinde "
                                         "duruyor")
                              .arg(contentWord(told)));
    }
    if (reply.code != CURLE_OK) {
        setRequestError(r, reply.code, QStringLiteral("Sunucunun cevabı"));
        return false;
    }
    // A listed size is held against the bytes in its own coding: as they came where the reply came
    // as the listing was measured, decoded where a plain size met a compressed reply.
    const bool announcedOther = m_http && reply.announced >= 0 && reply.announced != expectedSize;
    if (r.sizeCheck == SizeCheck::AsSent && (reply.received != expectedSize || announcedOther))
        return refuse(int(CURLE_PARTIAL_FILE),
                      QStringLiteral("%1 bayt beklenirken %2 bayt alındı").arg(expectedSize).arg(reply.received));
    if (r.sizeCheck == SizeCheck::Decoded && r.moved != expectedSize)
        return refuse(int(CURLE_PARTIAL_FILE),
                      QStringLiteral("%1 bayt beklenirken %2 bayt alındı").arg(expectedSize).arg(r.moved));
    // An empty file is no setup program, whatever the listing said of it.
    if (r.moved == 0)
        return refuse(int(CURLE_GOT_NOTHING),
                      QStringLiteral("Sunucudaki dosya boş (0 bayt); kurulum programı olamaz, "
                                     "önceki kopya yerinde duruyor"));
    return true;
}

bool CurlSession::putDownloadInPlace(OwnTempFile &part, const QString &localPath, bool checked)
{
    bool madeCopy = false;
    QString why;
    if (!checked && !keepEarlierCopy(localPath, &madeCopy, &why)) {
        setError(kLocalFileError, withDetail(QStringLiteral("Önceki kopya saklanamadı; dosya indirilmedi"), why));
        return false;
    }
    if (!part.renameOver(localPath)) {
        if (madeCopy)
            QFile::remove(earlierCopyPath(localPath));
        setError(kLocalFileError,
                 withDetail(QStringLiteral("İndirilen dosya yerine konamadı; önceki kopya yerinde duruyor"),
                            part.errorString()));
        return false;
    }
    m_sizeChecked = checked;
    if (checked)
        QFile::remove(earlierCopyPath(localPath));
    return true;
}

bool CurlSession::putFile(const QString &localPath, const QString &name, const Progress & /*as getFile's*/)
{
    if (!enter() || !needConnection() || refuseOnHttp())
        return false;
    const Busy busy(m_busy);
    clearError();
    if (!plainName(name)) {
        setError(int(CURLE_URL_MALFORMAT), QStringLiteral("Geçersiz dosya adı: ") + name);
        return false;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(kLocalFileError, withDetail(QStringLiteral("Gönderilecek dosya okunamadı"), file.errorString()));
        return false;
    }
    Request r;
    r.source = &file;
    prepare(r, ftpUrl(childPath(name), false));
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &CurlSession::onRead);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, &r);
    curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    const CURLcode code = run(r);
    if (r.localFailed) {
        setError(kLocalFileError, withDetail(QStringLiteral("Gönderilecek dosya okunamadı"), file.errorString()));
        return false;
    }
    if (r.aborted) {
        setError(int(CURLE_ABORTED_BY_CALLBACK), QStringLiteral("Aktarım durduruldu"));
        return false;
    }
    if (code != CURLE_OK) {
        setRequestError(r, code, QStringLiteral("Sunucunun cevabı"));
        return false;
    }
    if (!lastBlock(r.moved)) {
        setError(int(CURLE_ABORTED_BY_CALLBACK), QStringLiteral("Aktarım durduruldu"));
        return false;
    }
    return true;
}

bool CurlSession::DeleteFile(const QString &name)
{
    return nameCommand("DELE ", name, QStringLiteral("Geçersiz dosya adı: "));
}

bool CurlSession::CreateDir(const QString &name)
{
    return nameCommand("MKD ", name, QStringLiteral("Geçersiz dizin adı: "));
}

bool CurlSession::RemoveDir(const QString &name)
{
    return nameCommand("RMD ", name, QStringLiteral("Geçersiz dizin adı: "));
}

bool CurlSession::nameCommand(const char *verb, const QString &name, const QString &refusal)
{
    if (!enter() || !needConnection() || refuseOnHttp())
        return false;
    const Busy busy(m_busy);
    clearError();
    if (!plainName(name)) {
        setError(int(CURLE_URL_MALFORMAT), refusal + name);
        return false;
    }
    return ftpCommand(QByteArray(verb) + childPath(name).toUtf8(), false, nullptr);
}

} // namespace

QString earlierCopyPath(const QString &localPath)
{
    const QFileInfo info(localPath);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + QStringLiteral(".onceki") + (suffix.isEmpty() ? QString() : u'.' + suffix));
}

std::unique_ptr<CurlEngine> makeCurlEngine(bool http, const QString &agent, InetSession::Limits limits,
                                           SessionLink &link, EngineWindow window)
{
    return std::make_unique<CurlSession>(http, agent, limits, link, std::move(window));
}

} // namespace vexo
