#pragma once
// What the user reads when a request to the update server fails: a Turkish sentence saying what
// happened. libcurl's own (English) text may follow it on the next line, for whoever has to look
// deeper; it is never the first thing shown.
#include <QByteArray>
#include <QList>
#include <QString>

namespace vexo {

// The sentence for a failed libcurl request (`curlCode` a CURLcode; `httpStatus` the HTTP status the
// server answered with, 0 when none).
QString failureSentence(int curlCode, long httpStatus);

// An HTTP status as a Turkish word with its number, e.g. "İçerik yok (HTTP 204)".
QString httpStatusWord(long status);

// A download given up after the server sent, for `ms` milliseconds, `bytes` bytes of compressed
// data that unfolded to no byte of the file.
QString fillerSentence(qint64 ms, qint64 bytes);

// A download given up after the server sent no byte at all for `seconds`, having sent `sentBefore`
// bytes of the body before that.
QString silenceSentence(int seconds, qint64 sentBefore = 0);

// Which machine a connection never made did not reach, and at which step.
enum class Unreached {
    Proxy,           // the proxy took no connection
    Server,          // the server took none (directly, or through the proxy's tunnel)
    ServerEncryption // the server took the connection and never agreed its encryption (TLS)
};

// A request given up after trying `ms` milliseconds to connect to `machine` ("host:port", or the
// proxy as the user typed it).
QString connectTimeoutSentence(qint64 ms, const QString &machine, Unreached what);

// The server's name (`server`, "host:port") was not found, or not found in time.
QString nameNotFoundSentence(const QString &server);
// The proxy's name (as the user typed it) was not found.
QString proxyNameNotFoundSentence(const QString &proxy);
// The proxy answered CONNECT with `status`, an error of its side: it could not reach `server`.
QString serverUnreachedByProxySentence(const QString &server, long status);
// True when a proxy's reply head (its lines) says that the proxy did not find the name of the
// server it was to reach, or not in time: the standard Proxy-Status field with the error
// "dns_error" or "dns_timeout" for any proxy it lists, or squid's own "X-Squid-Error: ERR_DNS_FAIL".
// A proxy that says neither (tinyproxy answers one 500 for a name and a connection) is not read so.
bool proxySaysNameNotFound(const QList<QByteArray> &head);

// The sentence, with the technical text on a line of its own after it when there is one.
QString withDetail(const QString &sentence, const QString &detail);

} // namespace vexo
