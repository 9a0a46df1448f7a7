// The user table's single-tag unique index: prefix seek, first record per key, kept up to date and
// rebuilt from the table when its file is gone.
#include "platform/dbf_filespec.h"
#include "platform/dbf_index.h"
#include "platform/dbf_table.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Each test gets a new fixture, so a new temporary folder holding an empty two-field user table.
// The index path is only a name here; each test creates, writes or removes that file itself.
class DbfIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deleted-record filtering is a static setting shared by every DbfTable, so it is switched
        // off here rather than left as an earlier test set it.
        DbfTable::setDeleted(false);
        table = dir.filePath(QStringLiteral("KULLANICIID.DBF"));
        index = dir.filePath(QStringLiteral("KULLIDX.CDX"));
        // Both fields are 20 characters wide, which is why keys compare padded to 20, e.g. "PLNV"
        // followed by sixteen spaces.
        ASSERT_TRUE(DbfFileSpec(table).create({{QStringLiteral("KULL_ID"), u'C', 20, 0}, {QStringLiteral("PASSWORD"), u'C', 20, 0}}));
    }

    // ASSERT inside a helper returns only from the helper, so a failed append or put is reported
    // but the calling test keeps running.
    static void addUser(DbfTable &t, const QString &name, const QString &password)
    {
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.fieldPut(QStringLiteral("KULL_ID"), name));
        ASSERT_TRUE(t.fieldPut(QStringLiteral("PASSWORD"), password));
        ASSERT_TRUE(t.commit());
    }

    // The names in index order, as navigation with the order selected sees them.
    static QStringList inOrder(DbfTable &t)
    {
        QStringList names;
        // Walks from goTop by skip until skip fails or eof is reached. After createIndex the walk
        // already follows key order, so a record the unique index left out never shows up.
        for (bool more = t.goTop(); more && !t.eof(); more = t.skip())
            names << t.fieldGet(1).toString().trimmed();
        return names;
    }

    QTemporaryDir dir;
    QString table;
    QString index;
};

TEST_F(DbfIndexTest, SeekFindsTheFirstKeyThatBeginsWithTheTypedText)
{
    DbfTable t(table, false, false);
    addUser(t, QStringLiteral("PLNV"), QStringLiteral("KV47"));
    // Builds a unique index over KULL_ID under the tag KULLIDX and writes its file at once, as the
    // next check shows.
    ASSERT_TRUE(t.createIndex(index, QStringLiteral("KULLIDX"), QStringLiteral("KULL_ID"), true));
    EXPECT_TRUE(QFile::exists(index));
    // A prefix seek: "P" matches the stored key "PLNV" plus padding, moves to that record and sets
    // found.
    ASSERT_TRUE(t.seek(QStringLiteral("P")));
    EXPECT_EQ(t.fieldGet(QStringLiteral("KULL_ID")).toString(), QStringLiteral("PLNV").leftJustified(20));
    EXPECT_EQ(t.fieldGet(QStringLiteral("PASSWORD")).toString().trimmed(), QStringLiteral("KV47"));
    EXPECT_TRUE(t.found());

    struct Case
    {
        const char16_t *typed;
        const char16_t *finds; // nullptr: not found
    };
    addUser(t, QStringLiteral("AHMET"), QStringLiteral("1"));
    addUser(t, QStringLiteral("PLNVA"), QStringLiteral("2"));
    addUser(t, QStringLiteral("İSMAİL"), QStringLiteral("3"));
    // Whole keys and their prefixes hit. A leading space, lower case, a key longer than any stored
    // one, and letters with no key all miss. "B" misses even though PLNV sorts after it, so seek
    // never falls forward to the next key.
    const Case cases[] = {
        {u"P", u"PLNV"},     {u"PLNV", u"PLNV"},  {u"PLNVA", u"PLNVA"}, {u"A", u"AHMET"},  {u"İS", u"İSMAİL"},
        {u"PLNVX", nullptr}, {u" PLNV", nullptr}, {u"plnv", nullptr},   {u"Z", nullptr},   {u"B", nullptr},
    };
    // Each miss must leave the table at eof, and each hit must land on the named user.
    for (const Case &c : cases) {
        const bool hit = t.seek(QString::fromUtf16(c.typed));
        EXPECT_EQ(hit, c.finds != nullptr) << QString::fromUtf16(c.typed).toStdString();
        if (c.finds)
            EXPECT_EQ(t.fieldGet(1).toString().trimmed(), QString::fromUtf16(c.finds));
        else
            EXPECT_TRUE(t.eof());
    }
    // Windows-1254 byte order: plain letters, then the Turkish capitals above 0x80.
    EXPECT_EQ(inOrder(t), (QStringList{"AHMET", "PLNV", "PLNVA", "İSMAİL"}));
}

TEST_F(DbfIndexTest, ASecondRecordWithTheSameKeyIsNotIndexed)
{
    DbfTable t(table, false, false);
    addUser(t, QStringLiteral("PLNV"), QStringLiteral("KV47"));
    ASSERT_TRUE(t.createIndex(index, QStringLiteral("KULLIDX"), QStringLiteral("KULL_ID"), true));
    // The second PLNV is stored, so lastRec is 2, but the unique index keeps only record 1's
    // entry. Seek and the ordered walk therefore see one PLNV.
    addUser(t, QStringLiteral("PLNV"), QStringLiteral("IKINCI"));
    EXPECT_EQ(t.lastRec(), 2u);
    ASSERT_TRUE(t.seek(QStringLiteral("PLNV")));
    EXPECT_EQ(t.recNo(), 1u);
    EXPECT_EQ(inOrder(t), QStringList{"PLNV"});
    // Loading from disk shows that the one-entry state was written out. Tag, key field and unique
    // flag survive the round trip.
    const std::optional<DbfIndex> onDisk = DbfIndex::load(index, nullptr);
    ASSERT_TRUE(onDisk);
    ASSERT_EQ(onDisk->entries.size(), 1);
    EXPECT_EQ(onDisk->entries[0].recNo, 1u);
    EXPECT_EQ(onDisk->tag, QStringLiteral("KULLIDX"));
    EXPECT_EQ(onDisk->keyField, QStringLiteral("KULL_ID"));
    EXPECT_TRUE(onDisk->unique);

    // Renaming the first one lets the second take the key.
    EXPECT_TRUE(t.goTo(1));
    // Field 1 is KULL_ID. Once record 1 becomes ZEKİ, the PLNV key is free and record 2 takes it,
    // so the file holds two entries.
    ASSERT_TRUE(t.fieldPut(1, QStringLiteral("ZEKİ")));
    ASSERT_TRUE(t.commit());
    ASSERT_TRUE(t.seek(QStringLiteral("PLNV")));
    EXPECT_EQ(t.recNo(), 2u);
    EXPECT_EQ(DbfIndex::load(index, nullptr)->entries.size(), 2);
}

TEST_F(DbfIndexTest, IndexFileIsRebuiltFromTheTableAndTheUsersKept)
{
    {
        // Each scope closes its table, so the next block opens the files fresh, as a later start
        // of the program would.
        DbfTable t(table, false, false);
        addUser(t, QStringLiteral("PLNV"), QStringLiteral("KV47"));
        addUser(t, QStringLiteral("AYŞE"), QStringLiteral("GİZLİ"));
        ASSERT_TRUE(t.createIndex(index, QStringLiteral("KULLIDX"), QStringLiteral("KULL_ID"), true));
    }
    // Next start: the index is attached from its file.
    {
        DbfTable t(table, false, false);
        // The file is attached first and its one tag selected by setOrder(1) before any seek.
        ASSERT_TRUE(t.setIndex(index));
        ASSERT_TRUE(t.setOrder(1));
        ASSERT_TRUE(t.seek(QStringLiteral("AY")));
        EXPECT_EQ(t.fieldGet(2).toString().trimmed(), QStringLiteral("GİZLİ"));
    }
    ASSERT_TRUE(QFile::remove(index));
    {
        DbfTable t(table, false, false);
        // With the file gone, attaching fails and leaves the Index status code. createIndex then
        // rebuilds both users' keys from the table.
        EXPECT_FALSE(t.setIndex(index));
        ASSERT_TRUE(t.status());
        EXPECT_EQ(t.status()->code, DbfErrorCode::Index);
        ASSERT_TRUE(t.createIndex(index, QStringLiteral("KULLIDX"), QStringLiteral("KULL_ID"), true));
        EXPECT_EQ(t.lastRec(), 2u);
        ASSERT_TRUE(t.seek(QStringLiteral("P")));
        EXPECT_EQ(t.fieldGet(2).toString().trimmed(), QStringLiteral("KV47"));
    }
    // An index file whose keys went stale (the table changed without it) is corrected on attach.
    {
        DbfTable t(table, false, false);
        // Record 2 is renamed while no index is attached, so the file still holds the old key
        // AYŞE.
        EXPECT_TRUE(t.goTo(2));
        ASSERT_TRUE(t.fieldPut(1, QStringLiteral("BORA")));
        ASSERT_TRUE(t.commit());
    }
    DbfTable t(table, false, false);
    // Attaching corrects the stale key: "AY" now misses, "BO" hits, and the file's first entry is
    // BORA padded to 20, since BORA sorts before PLNV.
    ASSERT_TRUE(t.setIndex(index));
    t.setOrder(1);
    EXPECT_FALSE(t.seek(QStringLiteral("AY")));
    EXPECT_TRUE(t.seek(QStringLiteral("BO")));
    EXPECT_EQ(DbfIndex::load(index, nullptr)->entries.at(0).key, QByteArray("BORA").leftJustified(20));
}

TEST_F(DbfIndexTest, ForeignOrDamagedIndexFilesAreRefused)
{
    DbfTable t(table, false, false);
    addUser(t, QStringLiteral("PLNV"), QStringLiteral("KV47"));
    QFile f(index);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an index at all");
    f.close();
    // Arbitrary text is refused with the Index code. With no index attached, both seek and
    // setOrder(1) fail.
    EXPECT_FALSE(t.setIndex(index));
    EXPECT_EQ(t.status()->code, DbfErrorCode::Index);
    EXPECT_FALSE(t.seek(QStringLiteral("P")));
    EXPECT_FALSE(t.setOrder(1));

    // A valid one-entry index is built in memory by add, finish and serialize, then parsed back
    // from its bytes.
    DbfIndex good;
    good.tag = QStringLiteral("KULLIDX");
    good.keyField = QStringLiteral("KULL_ID");
    good.keyLength = 20;
    good.add(QByteArray("PLNV").leftJustified(20), 1);
    good.finish();
    const QByteArray bytes = good.serialize();
    EXPECT_TRUE(DbfIndex::parse(bytes, nullptr));
    // A copy one byte short or one byte long is refused, so the byte count must match exactly.
    EXPECT_FALSE(DbfIndex::parse(bytes.left(bytes.size() - 1), nullptr));
    EXPECT_FALSE(DbfIndex::parse(bytes + 'x', nullptr));
    QByteArray wrongField = bytes;
    // The replacement name has the same length, so only the key field's name changes, and setIndex
    // refuses it for this table.
    wrongField.replace("KULL_ID", "NOFIELD");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(wrongField);
    f.close();
    EXPECT_FALSE(t.setIndex(index));
}

TEST_F(DbfIndexTest, AppendedAndDeletedRecordsAndPackKeepTheIndexRight)
{
    DbfTable t(table, false, false);
    addUser(t, QStringLiteral("CAN"), QStringLiteral("1"));
    addUser(t, QStringLiteral("ALİ"), QStringLiteral("2"));
    ASSERT_TRUE(t.createIndex(index, QStringLiteral("KULLIDX"), QStringLiteral("KULL_ID"), true));
    // BEN goes into the index on append. The walk shows key order ALİ, BEN, CAN, not record order
    // CAN, ALİ, BEN.
    addUser(t, QStringLiteral("BEN"), QStringLiteral("3"));
    EXPECT_EQ(inOrder(t), (QStringList{"ALİ", "BEN", "CAN"}));
    ASSERT_TRUE(t.seek(QStringLiteral("ALİ")));
    ASSERT_TRUE(t.deleteRecord());
    // With deleted records filtered, the marked ALİ is hidden from both seek and the ordered walk.
    DbfTable::setDeleted(true);
    EXPECT_FALSE(t.seek(QStringLiteral("AL")));
    EXPECT_EQ(inOrder(t), (QStringList{"BEN", "CAN"}));
    DbfTable::setDeleted(false);
    // Pack removes ALİ, record 2, so CAN stays record 1 and BEN moves from 3 to 2. The index
    // follows those new numbers.
    ASSERT_TRUE(t.pack());
    EXPECT_EQ(t.lastRec(), 2u);
    ASSERT_TRUE(t.seek(QStringLiteral("C")));
    EXPECT_EQ(t.recNo(), 1u);
    ASSERT_TRUE(t.seek(QStringLiteral("B")));
    EXPECT_EQ(t.recNo(), 2u);
}

TEST_F(DbfIndexTest, TheFileIsACompactCompoundIndexWithOneTagAcrossManyPages)
{
    DbfTable t(table, false, false);
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(t.append());
        // Keys are U plus five digits of (i*7919) mod 100000: i=1 gives U07919, i=13 gives U02947.
        // 7919 shares no factor with 100000, so all 300 keys differ and none is dropped as a
        // duplicate.
        ASSERT_TRUE(t.fieldPut(1, QStringLiteral("U%1").arg((i * 7919) % 100000, 5, 10, QChar(u'0'))));
    }
    // The tag is given in lower case; parse reads it back as KULLIDX.
    ASSERT_TRUE(t.createIndex(index, QStringLiteral("kullidx"), QStringLiteral("KULL_ID"), true));
    QFile f(index);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file consists of whole 512-byte blocks.
    ASSERT_EQ(bytes.size() % 512, 0);
    ASSERT_GT(bytes.size(), 1024 + 512 + 1024 + 2 * 512); // several leaves and a root above them
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 12), 10);   // tag names are the keys of the tag list
    EXPECT_EQ(uchar(bytes[14]), 0xE0);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 1536 + 12), 20);
    EXPECT_EQ(uchar(bytes[1536 + 14]), 0x61); // compact, compound, unique
    EXPECT_EQ(bytes.mid(1536 + 512, 8), QByteArray("KULL_ID\0", 8));

    const std::optional<DbfIndex> idx = DbfIndex::parse(bytes, nullptr);
    ASSERT_TRUE(idx);
    EXPECT_EQ(idx->tag, QStringLiteral("KULLIDX"));
    ASSERT_EQ(idx->entries.size(), 300);
    // Keys must rise strictly across every page: sorted, with no repeats.
    for (qsizetype i = 1; i < idx->entries.size(); ++i)
        EXPECT_LT(idx->entries[i - 1].key, idx->entries[i].key);
    // The prefix U0791 lands on U07919, the key written for i = 1.
    ASSERT_TRUE(t.seek(QStringLiteral("U0791")));
    EXPECT_EQ(t.fieldGet(1).toString().trimmed(), QStringLiteral("U07919"));
    // A seek on the parsed index gives the position of the table's current record, so the file and
    // the table's own index agree.
    EXPECT_EQ(qsizetype(idx->seek("U07919")), idx->positionOf(t.recNo()));

    // A sibling link that loops back is caught, not followed for ever.
    QByteArray loop = bytes;
    const quint32 firstLeaf = 1024 + 512 + 1024;
    // Writes the first leaf's own offset into the link field 8 bytes into the page after it.
    // Following links would then cycle, and parse must refuse the file instead.
    qToLittleEndian<quint32>(firstLeaf, loop.data() + firstLeaf + 512 + 8);
    EXPECT_FALSE(DbfIndex::parse(loop, nullptr));
}

} // namespace
