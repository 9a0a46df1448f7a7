#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "problem/system_queries.h"
#include "shell/settings_store.h"
#include "shell/tip_of_the_day.h"
#include "file_bytes.h"
#include "shared_file_rights.h"
#include "shell_fixture.h"
#include "zeroed_tables.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;

namespace {

class SettingsStoreTest : public test::ProgramFolderTest
{
protected:
    void TearDown() override
    {
        setSettingsFileEraser({});
        ProgramFolderTest::TearDown();
    }
    static mode_t modeOf(const QString &path)
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    QString storePath() const { return inProgram(QStringLiteral("VEXO_Rir26.VSF")); }
    std::unique_ptr<REGFREECONTROL> open()
    {
        return std::make_unique<REGFREECONTROL>(m_program, kSettingsStoreName, kSettingsStoreKey);
    }
    // The raw field as the file holds it, padding included.
    QString raw(const QString &field)
    {
        DbfTable t(storePath(), true, true);
        EXPECT_TRUE(t.goTop());
        return t.fieldGet(field).toString();
    }
};

TEST_F(SettingsStoreTest, AFirstOpeningCreatesTheNineFieldsAndOneBlankRecord)
{
    {
        auto store = open();
        ASSERT_EQ(store->RESULT(), 1);
        for (const auto &pair : store->GETVTABLE())
            EXPECT_TRUE(pair.second.isEmpty()) << pair.first.toStdString();
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
    DbfTable t(storePath(), true, true);
    ASSERT_TRUE(t.isOpen());
    EXPECT_EQ(t.lastRec(), 1u);
    const DbfStructure expected = {
        {"VKpath", u'C', 100, 0}, {"VKlstrt", u'C', 1, 0}, {"VKlatip", u'C', 2, 0},
        {"VKldlg", u'C', 1, 0},   {"VKlogo", u'C', 1, 0},  {"VKrmdo", u'C', 1, 0},
        {"VKScrPos", u'C', 20, 0}, {"VKkvtt", u'C', 1, 0}, {"VKtpdf", u'C', 1, 0},
    };
    ASSERT_EQ(t.fCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(t.dbStruct().at(i).name.toUpper(), expected.at(i).name.toUpper());
        EXPECT_EQ(t.dbStruct().at(i).width, expected.at(i).width);
    }
}

TEST_F(SettingsStoreTest, ValuesAreTrimmedCutToTheirWidthAndKeptAcrossOpenings)
{
    {
        auto store = open();
        store->PUTSTR("VKlstrt", "1");
        store->PUTSTR("vkscrpos", "1234567890123456789012345"); // names are found without case
        store->PUTSTR("VKlatip", lastTipSettingText(7));
        store->PUTSTR("NoSuchField", "x");
        store->KAPAT();
    }
    EXPECT_EQ(raw("VKlatip"), QStringLiteral(" 7"));
    auto store = open();
    EXPECT_EQ(store->GETSTR("VKlstrt"), QStringLiteral("1"));
    EXPECT_EQ(store->GETSTR("VKScrPos"), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(lastTipFromSetting(store->GETSTR("VKlatip")), 7);
    EXPECT_EQ(store->GETSTR("VKldlg"), QString());
    EXPECT_EQ(store->GETSTR("NoSuchField"), QString());
    store->PUTSTR("VKlatip", lastTipSettingText(44));
    EXPECT_EQ(lastTipFromSetting(store->GETSTR("VKlatip")), 44);
    EXPECT_EQ(store->GETSTRS({"VKlstrt", "VKlogo", "VKlatip"}), QStringList({"1", "", "44"}));
    store->PUTSTRS({"VKlogo", "VKrmdo"}, {"0", "1"}, {false, false});
    EXPECT_EQ(store->GETSTR("VKrmdo"), QStringLiteral("1"));
}

TEST_F(SettingsStoreTest, AScrambledValueIsStoredScrambledWithTheStoreKey)
{
    auto store = open();
    store->PUTSTR("VKScrPos", "10,20,30,40", true);
    const QString stored = store->GETSTR("VKScrPos");
    EXPECT_NE(stored, QStringLiteral("10,20,30,40"));
    EXPECT_EQ(CRYPTX(stored, kSettingsStoreKey, false), QStringLiteral("10,20,30,40"));
}

TEST_F(SettingsStoreTest, TheStoreIsHeldExclusivelyWhileOpen)
{
    auto store = open();
    ASSERT_EQ(store->RESULT(), 1);
    auto second = open();
    EXPECT_EQ(second->RESULT(), 0);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().at(0).caption, QStringLiteral("Hata..."));
    EXPECT_TRUE(m_messages.shown().at(0).text.startsWith(QStringLiteral("VEXO_Rir26.VSF veri dosyası açılamadı! : ")));
    store->KAPAT();
    EXPECT_EQ(open()->RESULT(), 1);
}

TEST_F(SettingsStoreTest, AStoreWithOtherFieldsIsErasedAndMadeAgain)
{
    DbfFileSpec spec(storePath());
    ASSERT_TRUE(spec.create({{"VKpath", u'C', 100, 0}, {"VKlstrt", u'C', 1, 0}}));
    {
        DbfTable t(storePath(), false, false);
        ASSERT_TRUE(t.append());
        EXPECT_TRUE(t.fieldPut("VKlstrt", "1"));
        EXPECT_TRUE(t.commit());
    }
    auto store = open();
    ASSERT_EQ(store->RESULT(), 1);
    EXPECT_EQ(store->GETSTR("VKlstrt"), QString()) << "the old values are gone";
    EXPECT_EQ(store->GETVTABLE().size(), 9);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// A store with other fields whose name is a link to a store kept in another folder: the user's own
// link, in a plain folder or in a sticky one everybody may write, stays a link, and the store it
// names is the one erased and made again. Another user's link there is not followed: the store ends
// with its message, and neither the link nor the store it names is touched. Before, the link was
// erased and a store of its own made in its place, the linked store left with its other fields.
TEST_F(SettingsStoreTest, AStoreReachedThroughALinkIsMadeAgainWhereTheLinkLeads)
{
    const QString elsewhere = m_dir.filePath(QStringLiteral("Ortak"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString file = QDir(elsewhere).filePath(QStringLiteral("VEXO_Rir26.VSF"));
    const QByteArray folder = QFile::encodeName(m_program);
    for (const test::LinkShape &shape : test::linkShapes()) {
        SCOPED_TRACE(shape.what);
        const bool followed = shape.followed();
        if (!shape.possible())
            continue;
        m_messages.clear();
        QFile::remove(file);
        QFile::remove(storePath());
        ASSERT_TRUE(DbfFileSpec(file).create({{"VKpath", u'C', 100, 0}, {"VKlstrt", u'C', 1, 0}}));
        // Shared with a colleague where the tools are there, private otherwise: made again, it keeps that.
        if (test::fileSharingMissing().isEmpty()) {
            ASSERT_TRUE(test::shareWithColleague(file));
        } else {
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
        }
        const test::FileRights rights = test::fileRightsOf(file);
        const QByteArray old = test::readBytes(file);
        ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(storePath()).constData()), 0);
        if (!followed) {
            ASSERT_EQ(::lchown(QFile::encodeName(storePath()).constData(), shape.linkOwner, shape.linkOwner), 0);
        }
        ASSERT_EQ(::chmod(folder.constData(), shape.folderMode), 0);
        {
            auto store = open();
            EXPECT_EQ(store->RESULT(), followed ? 1 : 0);
        }
        ::chmod(folder.constData(), 0755);
        EXPECT_TRUE(QFileInfo(storePath()).isSymLink()) << "the link was replaced by a store of its own";
        EXPECT_EQ(QFile::symLinkTarget(storePath()), file);
        if (followed) {
            EXPECT_TRUE(m_messages.shown().isEmpty());
            EXPECT_EQ(DbfTable(file, true, true).fCount(), 9);
            EXPECT_EQ(test::fileRightsOf(file), rights);
        } else {
            ASSERT_EQ(m_messages.shown().size(), 1);
            const QString told = m_messages.shown().at(0).text;
            EXPECT_TRUE(told.startsWith(QStringLiteral("VEXO_Rir26.VSF dosyası silinip yeniden oluşturulamadı..! : ")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("başka bir kullanıcının (4242) bağlantısı"))) << told.toStdString();
            EXPECT_EQ(test::readBytes(file), old);
        }
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("VEXO_Rir26.VSF")});
    }
}

// A store behind a link that cannot be read is set aside where the link leads, beside the file the
// link names, and the message names where; the link stays, and the new store is made where it leads.
// Before, the link itself was renamed aside and a store of its own took the link's name.
TEST_F(SettingsStoreTest, AnUnreadableStoreBehindALinkIsSetAsideWhereTheLinkLeads)
{
    const QString elsewhere = m_dir.filePath(QStringLiteral("Ortak"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString file = QDir(elsewhere).filePath(QStringLiteral("VEXO_Rir26.VSF"));
    ASSERT_TRUE(test::writeFileBytes(file, "bozuk"));
    ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(storePath()).constData()), 0);
    {
        auto store = open();
        EXPECT_EQ(store->RESULT(), 1);
    }
    EXPECT_TRUE(QFileInfo(storePath()).isSymLink()) << "the link was set aside";
    EXPECT_EQ(QFile::symLinkTarget(storePath()), file);
    EXPECT_EQ(test::readBytes(file + QStringLiteral(".okunamadi")), "bozuk");
    EXPECT_EQ(DbfTable(file, true, true).fCount(), 9);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(texts().at(0).contains(QDir::toNativeSeparators(file) + QStringLiteral(".okunamadi adıyla bir kenara kondu")))
        << texts().at(0).toStdString();
    EXPECT_EQ(QDir(m_program).entryList({QStringLiteral("*.okunamadi*")}, QDir::AllEntries | QDir::Hidden), QStringList{});
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeErasedEndsWithAMessageInsteadOfLooping)
{
    DbfFileSpec spec(storePath());
    ASSERT_TRUE(spec.create({{"VKpath", u'C', 100, 0}}));
    int erasures = 0;
    setSettingsFileEraser([&](const QString &) {
        ++erasures;
        return false;
    });
    auto store = open();
    EXPECT_EQ(store->RESULT(), 0);
    EXPECT_EQ(erasures, 1);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().at(0).caption, QStringLiteral("Hata..."));
    EXPECT_TRUE(m_messages.shown().at(0).text.startsWith(QStringLiteral("VEXO_Rir26.VSF")));
    EXPECT_EQ(store->GETSTR("VKpath"), QString());
    EXPECT_TRUE(QFileInfo::exists(storePath())) << "the file is left as it was";
}

TEST_F(SettingsStoreTest, AnEraserThatLeavesTheWrongFileStopsAfterOneRebuild)
{
    DbfFileSpec spec(storePath());
    ASSERT_TRUE(spec.create({{"VKpath", u'C', 100, 0}}));
    int erasures = 0;
    setSettingsFileEraser([&](const QString &) { return ++erasures < 100; }); // claims success, erases nothing
    auto store = open();
    EXPECT_EQ(store->RESULT(), 0);
    EXPECT_EQ(erasures, 1);
    EXPECT_EQ(m_messages.shown().size(), 1);
}

// Opening a store never changes its mode: a protected one is read as it is and takes no setting
// (with a word), and a writable one keeps its mode, set-group-id bit included, across a write.
TEST_F(SettingsStoreTest, OpeningAndWritingLeaveTheStoresModeAsItWas)
{
    struct ModeCase
    {
        mode_t mode;
        bool protectedByUser;
    };
    for (const ModeCase c : {ModeCase{0444, true}, ModeCase{0400, true}, ModeCase{02644, false}, ModeCase{0604, false}}) {
        SCOPED_TRACE(c.mode);
        QFile::remove(storePath());
        m_messages.clear();
        {
            auto store = open();
            store->PUTSTR("VKlogo", "0");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(storePath()).constData(), c.mode), 0);
        const QByteArray before = test::readBytes(storePath());
        EXPECT_EQ(readSetting("VKlogo"), QStringLiteral("0"));
        EXPECT_EQ(modeOf(storePath()), c.mode) << "a reading";
        EXPECT_EQ(writeSetting("VKlogo", "1"), !c.protectedByUser);
        EXPECT_EQ(modeOf(storePath()), c.mode) << "a writing";
        if (c.protectedByUser) {
            EXPECT_EQ(test::readBytes(storePath()), before);
            EXPECT_EQ(texts(), QStringList({QStringLiteral("VEXO_Rir26.VSF dosyası %1 klasörüne yazılamadı, ayar kaydedilmedi! : "
                                                           "dosya salt okunur")
                                                .arg(QFileInfo(storePath()).absolutePath())}));
        } else {
            EXPECT_EQ(readSetting("VKlogo"), QStringLiteral("1"));
            EXPECT_TRUE(m_messages.shown().isEmpty());
        }
    }
}

// A store the program cannot read is set aside under a name that says so, and the program goes on
// with the default settings in a new store; a second one takes the next free name.
TEST_F(SettingsStoreTest, AStoreThatCannotBeReadIsSetAsideAndTheDefaultsTakeItsPlace)
{
    QByteArray good;
    {
        auto store = open();
        store->PUTSTR("VKlogo", "1");
    }
    good = test::readBytes(storePath());
    QByteArray miscounted = good;
    miscounted[4] = 0; // the header counts no record, the file holds one: what a crash in an append left
    // Its record turned to zero bytes, the size intact (what a power cut leaves), from the record's
    // start or from inside it on.
    const int header = quint8(good[8]) | quint8(good[9]) << 8;
    const auto zeroedFrom = [&](qint64 from) {
        QByteArray bytes = good;
        return bytes.replace(from, bytes.size() - from, QByteArray(bytes.size() - from, '\0'));
    };
    struct Case
    {
        std::string name;
        QByteArray bytes;
        QString named = {}; // what the words say of the record
    };
    QList<Case> cases = {
        {"empty", QByteArray()},
        {"damaged", QByteArray(300, '\x7F')},
        {"cut", good.left(40)},
        {"miscounted", miscounted},
        {"folder", QByteArray()},
        {"zeroed record", zeroedFrom(header), QStringLiteral("kayıt 1 bozuk")},
        {"zeros from inside the record", zeroedFrom(header + 5), QStringLiteral("kayıt 1 bozuk")},
    };
    // The store is a table of one record: zero bytes in it are damage unless the end mark follows a
    // record padded with them.
    for (const test::ZeroedTable &shape : test::zeroedTables(good)) {
        if (shape.damaged != 0)
            cases.append({shape.what, shape.bytes, QStringLiteral("kayıt %1 bozuk").arg(shape.damaged)});
    }
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        QFile::remove(storePath());
        if (c.name == "folder") {
            ASSERT_TRUE(QDir().mkpath(storePath() + "/inside"));
        } else {
            QFile f(storePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const QString aside = storePath() + ".okunamadi" + (n++ == 0 ? QString() : QStringLiteral("-%1").arg(n));
        {
            auto store = open();
            ASSERT_EQ(store->RESULT(), 1);
            EXPECT_EQ(store->GETSTR("VKlogo"), QString()) << "the default settings";
        }
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_TRUE(texts().at(0).startsWith("VEXO_Rir26.VSF ayar dosyası okunamadı (")) << texts().at(0).toStdString();
        EXPECT_TRUE(texts().at(0).contains(c.named)) << texts().at(0).toStdString();
        EXPECT_TRUE(texts().at(0).contains(QFileInfo(aside).fileName() + " adıyla bir kenara kondu; program "
                                           "varsayılan ayarlarla başlıyor."))
            << texts().at(0).toStdString();
        if (c.name == "folder")
            EXPECT_TRUE(QFileInfo::exists(aside + "/inside"));
        else
            EXPECT_EQ(test::readBytes(aside), c.bytes) << "set aside as it was";
        DbfTable t(storePath(), true, true);
        EXPECT_EQ(t.lastRec(), 1u);
        EXPECT_EQ(t.recordsInFile(), 1);
    }
}

// A store another writer padded with zero bytes, the end mark after its record, reads as written.
TEST_F(SettingsStoreTest, AStorePaddedWithZeroBytesBeforeTheEndMarkReadsAsWritten)
{
    {
        auto store = open();
        store->PUTSTR("VKlogo", "1");
    }
    int opened = 0;
    for (const test::ZeroedTable &c : test::zeroedTables(test::readBytes(storePath()))) {
        if (c.damaged != 0)
            continue;
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.bytes.contains('\0'));
        QFile f(storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        f.close();
        m_messages.clear();
        {
            auto store = open();
            ASSERT_EQ(store->RESULT(), 1);
            EXPECT_EQ(store->GETSTR("VKlogo"), QStringLiteral("1"));
        }
        EXPECT_TRUE(texts().isEmpty()) << texts().join(u'\n').toStdString();
        ++opened;
    }
    EXPECT_EQ(opened, 1);
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeCreatedSaysSo)
{
    auto store = std::make_unique<REGFREECONTROL>(m_dir.filePath("Missing"), kSettingsStoreName, kSettingsStoreKey);
    EXPECT_EQ(store->RESULT(), 0);
    ASSERT_EQ(texts(), QStringList({QStringLiteral("VEXO_Rir26.VSF dosyası oluşturulamadı... : VEXO_Rir26.VSF dosyası %1 "
                                                   "klasörüne yazılamadı: klasör yok (No such file or directory).")
                                        .arg(m_dir.filePath("Missing"))}));
}

TEST_F(SettingsStoreTest, WithoutAProgramFolderNoStoreIsMadeInTheCurrentFolder)
{
    QDir::setCurrent(m_program);
    auto store = std::make_unique<REGFREECONTROL>(QString(), kSettingsStoreName, kSettingsStoreKey);
    EXPECT_EQ(store->RESULT(), 0);
    EXPECT_EQ(texts(), QStringList({"VEXO_Rir26.VSF dosyası oluşturulamadı..."}));
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    appGlobals().CPROGDIZIN.clear();
    EXPECT_FALSE(STARTUPTIPCONT(true));
    EXPECT_FALSE(QFileInfo::exists(storePath()));
}

struct WriterCase
{
    bool (*writer)(bool);
    const char *field;
    bool ShellGlobals::*global;
};

TEST_F(SettingsStoreTest, TheOptionWritersStoreOneOrZeroAndSetTheirOption)
{
    const WriterCase cases[] = {
        {STARTLOGONCONT, "VKldlg", &ShellGlobals::LACILISGIRIS},
        {STARTLOGOSHOWCONT, "VKlogo", &ShellGlobals::LACILISLOGO},
        {STARTUPTIPCONT, "VKlstrt", &ShellGlobals::LACILISTUYO},
        {ACTMATKAYCONT, "VKrmdo", nullptr},
        {RTEXTORPDF, "VKtpdf", nullptr},
    };
    for (const WriterCase &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(c.writer(true));
        EXPECT_EQ(readSetting(c.field), QStringLiteral("1"));
        if (c.global) {
            EXPECT_TRUE(shellGlobals().*c.global);
        }
        EXPECT_TRUE(c.writer(false));
        EXPECT_EQ(readSetting(c.field), QStringLiteral("0"));
        if (c.global) {
            EXPECT_FALSE(shellGlobals().*c.global);
        }
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(SettingsStoreTest, AWriterWithoutAStoreChangesNothing)
{
    shellGlobals().LACILISGIRIS = true;
    auto holder = open(); // the store is busy
    EXPECT_FALSE(STARTLOGONCONT(false));
    EXPECT_TRUE(shellGlobals().LACILISGIRIS);
    holder.reset();
    EXPECT_EQ(readSetting("VKldlg"), QString());
}

} // namespace

// A store shared with a group, saved by a member of the group who is not its owner: the new store
// cannot stay the owner's, and the user is told so, as a save in the matrix editor tells it. Before,
// its owner changed without a word.
TEST_F(SettingsStoreTest, AStoreThatCannotKeepItsOwnerSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test saves as a member of another user's group, which needs the superuser";
    {
        auto store = open();
        ASSERT_EQ(store->RESULT(), 1);
        ASSERT_TRUE(store->KAPAT());
    }
    ASSERT_TRUE(test::shareWithGroup(storePath()));
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_program).constData(), 0777), 0);
    const std::optional<QStringList> told = test::noticesOfGroupMember([&] {
        auto store = open();
        store->PUTSTR("VKlstrt", "1");
        return store->KAPAT();
    });
    ASSERT_TRUE(told) << texts().join(u'|').toStdString();
    EXPECT_EQ(*told, QStringList{QStringLiteral("VEXO_Rir26.VSF kaydedildi, ancak dosyanın sahibi (daemon) korunamadı, nobody oldu.")});
    EXPECT_EQ(raw(QStringLiteral("VKlstrt")).trimmed(), QStringLiteral("1"));
}
