#include "updater/session_status.h"

#include <gtest/gtest.h>

namespace vexo {
namespace {

TEST(SessionStatus, EveryStageHasItsText)
{
    struct Case
    {
        int stage;
        const char *text; // nullptr: the line stays as it is
    } cases[] = {
        {10, "İsim Çözümleniyor ..."},   {11, "İsim Çözümlendi ..."},     {20, "Server'e Bağlanılıyor ..."},
        {21, "Server'e Bağlanıldı ..."}, {30, "İstek Gönderiliyor ..."},  {31, "İstek gönderildi"},
        {40, "Cevap alınıyor ..."},       {41, "Cevap alındı"},            {42, "CTL Cevap alındı"},
        {43, "Prefetch"},                 {50, "Bağlantı kesiliyor ..."},  {51, "Bağlantı kesildi"},
        {60, nullptr},                    {70, "Tutaç kapanıyor ..."},     {100, "İstek tamam"},
        {110, "Yeniden yönlendirme"},     {0, "Bilinmeyen FTP Durumu"},    {-1, "Bilinmeyen FTP Durumu"},
        {61, "Bilinmeyen FTP Durumu"},
    };
    for (const Case &c : cases) {
        const auto text = sessionStatusText(c.stage);
        if (c.text)
            EXPECT_EQ(text, std::optional<QString>(QString::fromUtf8(c.text))) << c.stage;
        else
            EXPECT_FALSE(text) << c.stage;
    }
}

TEST(SessionStatus, ErrorTexts)
{
    EXPECT_EQ(INETERRORMSG(0), QString());
    EXPECT_EQ(INETERRORMSG(12016), QStringLiteral("İnternet hatası 12016"));
}

// The password goes where it stands as the password, and nowhere else: a short one neither garbles a
// message nor tells which letters it has.
TEST(SessionStatus, ThePasswordIsHiddenWhereItStandsAsThePasswordOnly)
{
    struct Case
    {
        const char *password;
        const char *text;
        const char *shown; // nullptr: the text as it is
    } cases[] = {
        // Messages that hold the letters of a short password but not the password.
        {"p", "Failed to connect to 127.0.0.2 port 18081 after 0 ms: Couldn't connect to server", nullptr},
        {"p", "Operation too slow. Less than 1 bytes/sec transferred the last 1 seconds", nullptr},
        {"1", "Operation too slow. Less than 1 bytes/sec transferred the last 1 seconds", nullptr},
        {"0", "Failed to connect to 127.0.0.1 port 2100 after 0 ms: Couldn't connect to server", nullptr},
        {"a", "Server'e bağlanılıyor ...", nullptr},
        {"ş", "Dosya şema.exe alınamıyor", nullptr},
        {"Access", "Access denied: 530", nullptr},
        {"p", "Sunucu: vexo@127.0.0.1", nullptr},
        {"port", "Failed to connect to 127.0.0.1 port 21 after 0 ms: Couldn't connect to server", nullptr},
        {"Gizli-Parola", "login Gizli-Parola-93 refused", nullptr},
        {"Parola-93", "login Gizli-Parola-93 refused", nullptr},
        // A long password repeated as a word of its own.
        {"KoMuTeL!5274*", "login KoMuTeL!5274* refused", "login *** refused"},
        {"Gizli-Parola-93", "530 'Gizli-Parola-93': Login incorrect.", "530 '***': Login incorrect."},
        {"", "Bağlandı", nullptr},
        // The user information of an address: this password, as typed or as an address carries it,
        // and any other (a proxy's).
        {"p", "Could not reach ftp://vexo:p@127.0.0.1:21/pub", "Could not reach ftp://vexo:***@127.0.0.1:21/pub"},
        {"p@ss:w/rd ğ", "http://vexo:p%40ss%3Aw%2Frd%20%C4%9F@host/", "http://vexo:***@host/"},
        {"p@ss:w/rd ğ", "Geçersiz sunucu adı: vexo:p@ss:w/rd ğ@127.0.0.1", "Geçersiz sunucu adı: vexo:***@127.0.0.1"},
        {"p", "proxy http://ali:Baska-Parola@10.0.0.1:8080 refused", "proxy http://ali:***@10.0.0.1:8080 refused"},
        {"p", "Geçersiz sunucu adı: ali:Baska@127.0.0.1", "Geçersiz sunucu adı: ali:***@127.0.0.1"},
        // The login line of the FTP dialogue and an authorization header, as a verbose log shows them.
        {"p", "> USER vexo\r\n> PASS p\r\n< 230 Login successful.", "> USER vexo\r\n> PASS ***\r\n< 230 Login successful."},
        {"Gizli-Parola-93", "QUOT command failed: PASS Gizli-Parola-93", "QUOT command failed: PASS ***"},
        {"p", "> Authorization: Basic dmV4bzpw\r\n> Accept: */*", "> Authorization: Basic ***\r\n> Accept: */*"},
        {"p", "Proxy-Authorization: Basic YWxpOnA=", "Proxy-Authorization: Basic ***"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(hidePassword(text, QString::fromUtf8(c.password)), c.shown ? QString::fromUtf8(c.shown) : text);
    }
}

} // namespace
} // namespace vexo
