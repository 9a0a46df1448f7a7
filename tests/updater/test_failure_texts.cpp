#include "updater/failure_texts.h"

#include <gtest/gtest.h>

namespace vexo {
namespace {

// A proxy's head says that it did not find the server's name where its Proxy-Status names the
// error dns_error or dns_timeout (for any proxy the list holds, on any of its lines), or squid's
// X-Squid-Error names ERR_DNS_FAIL; anything else (another error, a word that only looks like it,
// one inside a quoted detail, a head that says nothing) is no name not found.
TEST(FailureTexts, AProxysHeadSaysTheNameWasNotFound)
{
    struct Case
    {
        const char *label;
        QList<QByteArray> head;
        bool notFound;
    } cases[] = {
        {"Proxy-Status, dns_error", {"HTTP/1.1 502 Bad Gateway", "Proxy-Status: cache.example; error=dns_error; rcode=NXDOMAIN"}, true},
        {"Proxy-Status, dns_timeout", {"HTTP/1.1 504 Gateway Timeout", "Proxy-Status: cache.example; error=dns_timeout"}, true},
        {"the field's name in any case, no space", {"HTTP/1.1 502 Bad Gateway", "proxy-status:p;error=dns_error"}, true},
        {"the second proxy of a list", {"HTTP/1.1 502 Bad Gateway", "Proxy-Status: outer, inner; error=dns_error"}, true},
        {"a second line of the field", {"HTTP/1.1 502 Bad Gateway", "Proxy-Status: outer", "Proxy-Status: inner; error=dns_timeout"}, true},
        {"a quoted detail with a comma first", {"HTTP/1.1 502 Bad Gateway", R"(Proxy-Status: p; details="a, b; c"; error=dns_error)"}, true},
        {"X-Squid-Error", {"HTTP/1.1 503 Service Unavailable", "X-Squid-Error: ERR_DNS_FAIL 0"}, true},
        {"X-Squid-Error without its number", {"HTTP/1.1 503 Service Unavailable", "X-Squid-Error: ERR_DNS_FAIL"}, true},
        {"Proxy-Status, another error", {"HTTP/1.1 502 Bad Gateway", "Proxy-Status: p; error=connection_refused"}, false},
        {"Proxy-Status, no error", {"HTTP/1.1 200 OK", "Proxy-Status: p; received-status=200"}, false},
        {"Proxy-Status, the error inside a quoted detail", {"HTTP/1.1 502 Bad Gateway", R"(Proxy-Status: p; details="not; error=dns_error; here")"}, false},
        {"Proxy-Status, a longer error name", {"HTTP/1.1 502 Bad Gateway", "Proxy-Status: p; error=dns_errors"}, false},
        {"X-Squid-Error, another page", {"HTTP/1.1 500 Internal Server Error", "X-Squid-Error: ERR_CANNOT_FORWARD 0"}, false},
        {"X-Squid-Error, a longer page name", {"HTTP/1.1 503 Service Unavailable", "X-Squid-Error: ERR_DNS_FAILURE 0"}, false},
        {"the words in another field", {"HTTP/1.1 502 Bad Gateway", "X-Note: error=dns_error ERR_DNS_FAIL"}, false},
        {"neither (tinyproxy)", {"HTTP/1.0 500 Unable to connect", "Server: tinyproxy/1.11.1", "Content-Type: text/html"}, false},
        {"no head", {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(proxySaysNameNotFound(c.head), c.notFound) << c.label;
}

} // namespace
} // namespace vexo
