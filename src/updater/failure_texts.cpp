/*
 * Turns libcurl result codes, HTTP statuses and timing or byte counts into the Turkish sentences
 * shown when an update request fails, and reads a proxy's reply head for a failed name lookup.
 * failureSentence maps a CURLcode to a sentence and calls httpStatusWord only for an HTTP error
 * reply. The timeout and filler builders round milliseconds to whole seconds the same way.
 * withDetail puts libcurl's own text on a line after the sentence. The functions share no state
 * and need no call order; splitOutsideQuotes serves only proxySaysNameNotFound.
 */
#include "updater/failure_texts.h"

#include <curl/curl.h>

namespace vexo {

namespace {

// The pieces of a header field's value between `separator`s outside quoted strings, trimmed.
QList<QByteArray> splitOutsideQuotes(const QByteArray &value, char separator)
{
    QList<QByteArray> pieces;
    QByteArray piece;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Inside quotes, a backslash and the character after it are copied as a pair, so an
        // escaped quote does not end the quoted string; a backslash that is the last byte falls
        // through and is copied alone.
        if (quoted && c == '\\' && i + 1 < value.size()) {
            piece += c;
            piece += value[++i];
            continue;
        }
        // The quote marks themselves stay in the piece, so a quoted value keeps its quotes after
        // splitting.
        if (c == '"')
            quoted = !quoted;
        // Example: `a; b="x;y"` split on ';' gives "a" and `b="x;y"`, because the second ';' lies
        // inside quotes.
        if (c == separator && !quoted) {
            pieces << piece.trimmed();
            piece.clear();
            continue;
        }
        piece += c;
    }
    // The last piece is always added, even when empty, so "" yields one empty piece and "a,,b"
    // yields three.
    pieces << piece.trimmed();
    return pieces;
}

} // namespace

QString httpStatusWord(long status)
{
    QString word;
    switch (status) {
    case 200: word = QStringLiteral("Tamam"); break;
    case 201: word = QStringLiteral("Oluşturuldu"); break;
    case 202: word = QStringLiteral("Kabul edildi, işlenmedi"); break;
    case 203: word = QStringLiteral("Başka kaynaktan bilgi"); break;
    case 204: word = QStringLiteral("İçerik yok"); break;
    case 205: word = QStringLiteral("İçerik sıfırlandı"); break;
    case 206: word = QStringLiteral("Dosyanın yalnız bir parçası"); break;
    case 300: word = QStringLiteral("Birden çok seçenek"); break;
    case 301: word = QStringLiteral("Kalıcı olarak taşındı"); break;
    case 302: word = QStringLiteral("Geçici olarak taşındı"); break;
    case 303: word = QStringLiteral("Başka adrese bakılmalı"); break;
    case 304: word = QStringLiteral("Değişmedi"); break;
    case 305: word = QStringLiteral("Proxy kullanılmalı"); break;
    case 307: word = QStringLiteral("Geçici yönlendirme"); break;
    case 308: word = QStringLiteral("Kalıcı yönlendirme"); break;
    case 400: word = QStringLiteral("Hatalı istek"); break;
    case 401: word = QStringLiteral("Kullanıcı adı ya da şifre kabul edilmedi"); break;
    case 403: word = QStringLiteral("Erişim yasak"); break;
    case 404: word = QStringLiteral("Bulunamadı"); break;
    case 407: word = QStringLiteral("Proxy kullanıcı adı ve şifre istiyor"); break;
    case 408: word = QStringLiteral("İstek zaman aşımına uğradı"); break;
    case 410: word = QStringLiteral("Kaldırıldı"); break;
    case 416: word = QStringLiteral("İstenen aralık verilemiyor"); break;
    case 429: word = QStringLiteral("Çok fazla istek"); break;
    case 500: word = QStringLiteral("Sunucu iç hatası"); break;
    case 501: word = QStringLiteral("Desteklenmiyor"); break;
    case 502: word = QStringLiteral("Ağ geçidi hatası"); break;
    case 503: word = QStringLiteral("Hizmet şu an verilemiyor"); break;
    case 504: word = QStringLiteral("Ağ geçidi zaman aşımı"); break;
    default:
        // Codes without a case of their own fall into a class by range: 418 gives "İstek geri
        // çevrildi (HTTP 418)", and 0 or any 1xx gives "Beklenmeyen cevap".
        if (status >= 500)
            word = QStringLiteral("Sunucu hatası");
        else if (status >= 400)
            word = QStringLiteral("İstek geri çevrildi");
        else if (status >= 300)
            word = QStringLiteral("Yönlendirme");
        else
            word = QStringLiteral("Beklenmeyen cevap");
    }
    // The number is always appended after the word, so both a listed and an unlisted status keep
    // the raw code visible.
    return QStringLiteral("%1 (HTTP %2)").arg(word).arg(status);
}

QString failureSentence(int curlCode, long httpStatus)
{
    // Any value not named below, including codes this switch does not list, reaches the default's
    // general sentence rather than failing.
    switch (CURLcode(curlCode)) {
    case CURLE_OK:
        // Success gives an empty string, not a sentence.
        return {};
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Sunucu, programın kullanmadığı bir adrese yönlendirdi");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Adres geçersiz");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Proxy sunucusunun adı bulunamadı");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Sunucunun adı bulunamadı; adı ve internet bağlantınızı denetleyiniz");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Sunucuya bağlanılamadı");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("Sunucunun cevabı anlaşılamadı");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Sunucu bu işleme izin vermedi");
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
        return QStringLiteral("Sunucuyla veri bağlantısı kurulamadı");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Sunucu aktarımı yarıda kesti; dosya eksik geldi");
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("Sunucu dosyayı ya da listeyi göndermedi");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("Sunucu komutu geri çevirdi");
    case CURLE_HTTP_RETURNED_ERROR:
        // Only this case reads httpStatus; every other code ignores it, so a 0 passed with another
        // code has no effect.
        return QStringLiteral("Sunucu isteği geri çevirdi: ") + httpStatusWord(httpStatus);
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("Sunucunun sıkıştırarak gönderdiği veri açılamadı");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("İndirilen dosya klasöre yazılamadı");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("Sunucu gönderilen dosyayı kabul etmedi");
    case CURLE_READ_ERROR:
        return QStringLiteral("Gönderilecek dosya okunamadı");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("Sunucunun cevabı işlenemedi: cevap çok büyük ya da bellek yetersiz");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Sunucu zamanında cevap vermedi; bağlantı zaman aşımına uğradı");
    case CURLE_RANGE_ERROR:
    case CURLE_BAD_DOWNLOAD_RESUME:
        return QStringLiteral("Sunucu dosyanın istenen parçasını veremedi");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Sunucuyla güvenli bağlantı kurulamadı");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Aktarım durduruldu");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("Sunucu çok fazla yönlendirme yaptı");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Sunucu hiç cevap vermeden bağlantıyı kapattı");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return QStringLiteral("Sunucuyla bağlantı koptu");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("Sunucunun güvenlik sertifikası doğrulanamadı");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("Dosya izin verilen boyu aşıyor");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Sunucu kullanıcı adını ya da şifreyi kabul etmedi");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("Dosya ya da dizin sunucuda bulunamadı");
    case CURLE_PROXY:
        return QStringLiteral("Proxy sunucusu bağlantıyı kuramadı");
    default:
        return QStringLiteral("Sunucuyla iletişimde bir hata oluştu");
    }
}

QString fillerSentence(qint64 ms, qint64 bytes)
{
    // Adding 500 before dividing rounds to the nearest second, and qMax keeps short spans from
    // showing zero: 200 ms and 1499 ms both give 1, while 1500 ms gives 2.
    return QStringLiteral("Sunucu %1 saniye boyunca sıkıştırılmış veri gönderdi (%2 bayt), ama açılınca dosyanın "
                          "tek baytı çıkmadı; indirme durduruldu")
        .arg(qMax<qint64>(1, (ms + 500) / 1000))
        .arg(bytes);
}

QString silenceSentence(int seconds, qint64 sentBefore)
{
    // Zero or a negative count picks the shorter sentence, which mentions no earlier bytes.
    if (sentBefore > 0)
        return QStringLiteral("Sunucu %1 bayt gönderdikten sonra durdu: %2 saniye boyunca hiç veri göndermedi; "
                              "indirme durduruldu")
            .arg(sentBefore)
            .arg(seconds);
    return QStringLiteral("Sunucu %1 saniye boyunca hiç veri göndermedi; indirme durduruldu").arg(seconds);
}

QString connectTimeoutSentence(qint64 ms, const QString &machine, Unreached what)
{
    // Rounded as in fillerSentence, so a 10 400 ms attempt reads as 10 seconds.
    const qint64 seconds = qMax<qint64>(1, (ms + 500) / 1000);
    switch (what) {
    case Unreached::Proxy:
        return QStringLiteral("Proxy sunucusuna (%1) ulaşılamadı: %2 saniye denendi, bağlantı kurulamadı")
            .arg(machine)
            .arg(seconds);
    // Server shares the plain sentence after the switch with any value outside the three
    // enumerators, so the function returns a sentence on every path.
    case Unreached::Server:
        break;
    case Unreached::ServerEncryption:
        return QStringLiteral("Sunucuya (%1) ulaşılamadı: %2 saniye denendi, güvenli bağlantı kurulamadı")
            .arg(machine)
            .arg(seconds);
    }
    return QStringLiteral("Sunucuya (%1) ulaşılamadı: %2 saniye denendi, bağlantı kurulamadı").arg(machine).arg(seconds);
}

QString nameNotFoundSentence(const QString &server)
{
    return QStringLiteral("Sunucunun adı (%1) bulunamadı; adı ve internet bağlantınızı denetleyiniz").arg(server);
}

QString proxyNameNotFoundSentence(const QString &proxy)
{
    return QStringLiteral("Proxy sunucusunun adı bulunamadı: %1").arg(proxy);
}

QString serverUnreachedByProxySentence(const QString &server, long status)
{
    return QStringLiteral("Sunucuya (%1) ulaşılamadı: proxy sunucusu sunucuya bağlanamadı (HTTP %2)").arg(server).arg(status);
}

bool proxySaysNameNotFound(const QList<QByteArray> &head)
{
    for (const QByteArray &line : head) {
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or one starting with it (such as a status line without one), is
        // skipped.
        if (colon <= 0)
            continue;
        // The field name is lowercased, so "Proxy-Status" and "proxy-status" match alike; only the
        // value keeps its case.
        const QByteArray field = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // squid's own: the error page's name, then the system's error number.
        if (field == "x-squid-error" && value.split(' ').first() == "ERR_DNS_FAIL")
            return true;
        if (field != "proxy-status")
            continue;
        // A list of the proxies the reply passed, each a name and its parameters
        // ("cache.example; error=dns_error; rcode=NXDOMAIN"); the field may come on several lines.
        for (const QByteArray &proxy : splitOutsideQuotes(value, ',')) {
            for (const QByteArray &parameter : splitOutsideQuotes(proxy, ';')) {
                // Example: "cache; error=dns_timeout" splits into "cache" and "error=dns_timeout",
                // and the second matches.
                if (parameter == "error=dns_error" || parameter == "error=dns_timeout")
                    return true;
            }
        }
    }
    return false;
}

QString withDetail(const QString &sentence, const QString &detail)
{
    // An empty detail, or one identical to the sentence, adds nothing, so the user never reads the
    // same text twice.
    if (detail.isEmpty() || detail == sentence)
        return sentence;
    // Example: sentence "Adres geçersiz" with detail "URL rejected" gives "Adres geçersiz", a CR
    // LF line break, then "(URL rejected)".
    return sentence + QStringLiteral("\r\n(") + detail + u')';
}

} // namespace vexo
