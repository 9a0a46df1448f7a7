// Names the user types for files the program writes: one name on a file system where letter case
// makes names differ, the safe name "Farklı Kaydet" makes, and names too long for the file system.
#include "problem_fixture.h"

#include "problem/typed_file_names.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vexo;

TEST(TypedFileNames, NamesDifferingOnlyInLetterCaseAreOneFile)
{
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        {"deneme.vkd", "DENEME.VKD", true},
        {"kılıç.vkd", "KILIÇ.VKD", true},    // dotless ı and I
        {"bilgi.vkd", "BİLGİ.VKD", true},    // dotted i and İ
        {"BILGI.VKD", "BİLGİ.VKD", true},    // I and İ: one letter where the program came from
        {"kir.vkd", "KIR.VKD", true},        // i and I by the general rule
        {"ÇİĞ ŞÖÜ.vkd", "çiğ şöü.VKD", true},
        {"deneme.vkd", "deneme2.vkd", false},
        {"ab.vkd", "a b.vkd", false},
        {"şeker.vkd", "seker.vkd", false},   // another letter, not another case
        {"öğün.vkd", "ogun.vkd", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sameNameIgnoringCase(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same);
        EXPECT_EQ(sameNameIgnoringCase(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), c.same);
    }
}

TEST(TypedFileNames, SaveAsMakesASafeNameInCapitalsWithTheChosenExtension)
{
    const struct
    {
        const char *chosen;
        const char *made;
    } cases[] = {
        {"/veri/deneme", "/veri/DENEME.VKD"},
        {"/veri/deneme.vkd", "/veri/DENEME.VKD"},
        {"/veri/rapor.txt", "/veri/RAPOR.VKD"},          // an extension that is one is replaced
        {"/veri/a.b.c", "/veri/A_B_C.VKD"},             // ".b.c" is no extension: the points are kept safe
        {"/veri/yeni dosya.VKD", "/veri/YENİ DOSYA.VKD"}, // Turkish capitals, the blank kept
        {"/veri/a:b*c", "/veri/A_B_C.VKD"},
        {"/veri/ılık", "/veri/ILIK.VKD"},
        {"/veri/.vkd", "/veri/_VKD.VKD"},
        {"/veri/   ", ""},
        {"/veri/", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(saveAsPath(QString::fromUtf8(c.chosen), QStringLiteral(".VKD")), QString::fromUtf8(c.made));
    }
}

TEST(TypedFileNames, TheMadeNameIsToldWhenItIsNotTheTypedOne)
{
    EXPECT_EQ(madeNameNote(QStringLiteral("/v/deneme"), QStringLiteral("/v/DENEME.VKD")), QString());
    EXPECT_EQ(madeNameNote(QStringLiteral("/v/deneme.vkd"), QStringLiteral("/v/DENEME.VKD")), QString());
    EXPECT_EQ(madeNameNote(QStringLiteral("/v/kılıç"), QStringLiteral("/v/KILIÇ.VKD")), QString());
    EXPECT_EQ(madeNameNote(QStringLiteral("/v/a.b.c"), QStringLiteral("/v/A_B_C.VKD")),
              QStringLiteral(" (yazılan \"a.b.c\" adından A_B_C.VKD yapıldı)"));
    EXPECT_EQ(madeNameNote(QStringLiteral("/v/rapor.txt"), QStringLiteral("/v/RAPOR.VKD")),
              QStringLiteral(" (yazılan \"rapor.txt\" adından RAPOR.VKD yapıldı)"));
}

// The limit is the file system's, in bytes of its encoding, less what the program's temporaries add.
TEST(TypedFileNames, ANameTooLongForTheFileSystemIsTold)
{
    test::ProblemEnvironment env;
    const QString folder = env.path(QStringLiteral("."));
    EXPECT_EQ(longestWritableName(folder), 255 - 17);
    EXPECT_EQ(longestWritableName(folder, kProblemFileTemporaries), 255 - 2 * 17);
    const struct
    {
        QString name;
        qsizetype bytes;
        bool fits;
    } cases[] = {
        {QString(234, u'A') + QStringLiteral(".VKD"), 238, true},
        {QString(235, u'A') + QStringLiteral(".VKD"), 239, false},
        {QString(117, u'Ç') + QStringLiteral(".VKD"), 238, true},
        {QString(118, u'Ç') + QStringLiteral(".VKD"), 240, false},
        {QString(300, u'a'), 300, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_EQ(QFile::encodeName(c.name).size(), c.bytes);
        const QString told = nameTooLongText(QDir(folder).filePath(c.name));
        if (c.fits) {
            EXPECT_EQ(told, QString());
            // and the program can write it
            QFile f(QDir(folder).filePath(QStringLiteral(".") + c.name + QStringLiteral(".vexo-tmp-AbCdEf")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
            f.remove();
        } else {
            EXPECT_EQ(told, QStringLiteral("dosya adı çok uzun: %1 bayt; bu klasörde bir dosya adı en çok 238 bayt olabilir")
                                .arg(c.bytes));
        }
    }
}

TEST(TypedFileNames, ATypedNameNamesTheOneFileItFits)
{
    test::ProblemEnvironment env;
    const QDir folder(QDir::cleanPath(env.path(QStringLiteral("."))));
    for (const char *name : {"deneme.vkd", "KILIÇ.VKD", "iki.vkd", "IKI.VKD", "İKİ.vkd"}) {
        QFile f(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct
    {
        const char *typed;
        const char *named; // nullptr: several fit
    } cases[] = {
        {"DENEME.VKD", "deneme.vkd"}, {"kılıç.vkd", "KILIÇ.VKD"}, {"YENI.VKD", "YENI.VKD"},
        {"IKI.VKD", "IKI.VKD"},       {"iKi.VKD", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList alike;
        const std::optional<QString> named = fileNamedBy(folder.filePath(QString::fromUtf8(c.typed)), &alike);
        if (c.named) {
            ASSERT_TRUE(named.has_value());
            EXPECT_EQ(*named, folder.filePath(QString::fromUtf8(c.named)));
        } else {
            EXPECT_FALSE(named.has_value());
            EXPECT_EQ(alike.size(), 3);
        }
    }
}
