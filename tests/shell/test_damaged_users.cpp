// A users table or index that the program cannot read never keeps everyone out: a damaged table is
// set aside under a name that says so, with a word naming it, and the default account takes its
// place; a damaged index is built again from the table. No message blames the password for a file.
#include "platform/dbf_filespec.h"
#include "platform/dbf_index.h"
#include "platform/dbf_table.h"
#include "shell/user_table.h"
#include "child_process.h"
#include "file_bytes.h"
#include "shell_fixture.h"
#include "zeroed_tables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <grp.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;

namespace {

const QString kBlame = QStringLiteral("Geçersiz giriş teşebbüsü!");

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray randomBytes(int size)
{
    std::mt19937 random(20240611);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(random() & 0xff);
    return bytes;
}

// Runs the work as an ordinary user: directly when the tests are one, otherwise (the superuser reads
// any file) in a child that gives the test's folder to another user and becomes that user. True when
// the work passed.
bool asOrdinaryUser(const QString &folder, const std::function<bool()> &work)
{
    if (::geteuid() != 0)
        return work();
    return test::runInChild([&] {
        constexpr uid_t kOther = 1234;
        for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            if (::lchown(QFile::encodeName(it.next()).constData(), kOther, kOther) != 0)
                return false;
        }
        if (::chown(QFile::encodeName(folder).constData(), kOther, kOther) != 0 || ::setgroups(0, nullptr) != 0
            || ::setgid(kOther) != 0 || ::setuid(kOther) != 0)
            return false;
        return work();
    }) == 0;
}

class DamagedUsers : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // Each case starts from a start's own table with one more user than the default.
        ASSERT_TRUE(KONTPWDBF());
        KSERVER users;
        ASSERT_FALSE(users.status());
        ASSERT_TRUE(users.append());
        ASSERT_TRUE(users.KULL_ID(QStringLiteral("ALI")));
        ASSERT_TRUE(users.PASSWORD(QStringLiteral("A1")));
        ASSERT_TRUE(users.commit());
    }

    QStringList users()
    {
        QStringList out;
        DbfTable t(userTablePath(), true, true);
        for (bool more = t.goTop(); more && !t.eof(); more = t.skip(1))
            out.append(t.fieldGet("KULL_ID").toString().trimmed() + u'/' + t.fieldGet("PASSWORD").toString().trimmed());
        return out;
    }
    // A fresh logon session's one attempt; whether it let the user in.
    bool logsOn(const QString &name, const QString &password)
    {
        LogonSession s;
        s.NTRIES = 3;
        s.attempt(nullptr, name, password);
        return s.LOGONOK;
    }
    QStringList setAside() const
    {
        return QDir(m_program).entryList({QStringLiteral("*.okunamadi*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }
};

struct Damage
{
    const char *what;
    std::function<void(const QString &path)> apply;
    bool unreadable = false; // tried as an ordinary user, whom its mode keeps out
};

const Damage kDamages[] = {
    {"0 bytes", [](const QString &p) { writeBytes(p, {}); }},
    {"random bytes", [](const QString &p) { writeBytes(p, randomBytes(300)); }},
    {"cut by 20 bytes", [](const QString &p) { writeBytes(p, test::readBytes(p).chopped(20)); }},
    {"a folder in its place",
     [](const QString &p) {
         ASSERT_TRUE(QFile::remove(p));
         ASSERT_TRUE(QDir().mkdir(p));
         writeBytes(QDir(p).filePath(QStringLiteral("inside")), "kept");
     }},
    {"unreadable", [](const QString &p) { ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0), 0); }, true},
};

// Each damaged table goes aside with its bytes under "<table>.okunamadi", the start says so naming
// both names, and PLNV / KV47 logs on at once; the next start changes nothing more.
TEST_F(DamagedUsers, ADamagedTableIsSetAsideAndTheDefaultAccountLetsPlnvIn)
{
    const QString table = userTablePath();
    const QString aside = table + QStringLiteral(".okunamadi");
    for (const Damage &d : kDamages) {
        SCOPED_TRACE(d.what);
        for (const QString &name : setAside())
            ASSERT_TRUE(QFileInfo(inProgram(name)).isDir() ? QDir(inProgram(name)).removeRecursively()
                                                           : QFile::remove(inProgram(name)));
        QFile::remove(table);
        ASSERT_TRUE(KONTPWDBF());
        const QByteArray good = test::readBytes(table);
        d.apply(table);
        if (HasFatalFailure())
            return;
        const bool folder = QFileInfo(table).isDir();
        const QByteArray damaged = d.unreadable ? good : test::readBytes(table);
        m_messages.clear();

        const bool passed = asOrdinaryUser(m_dir.path(), [&] {
            EXPECT_TRUE(KONTPWDBF());
            EXPECT_EQ(m_messages.shown().size(), 1) << texts().join(u'|').toStdString();
            const QString word = texts().value(0);
            EXPECT_TRUE(word.startsWith(QStringLiteral("KULLANICIID.DBF kullanıcı dosyası okunamadı (")))
                << word.toStdString();
            EXPECT_TRUE(word.contains(QStringLiteral("KULLANICIID.DBF.okunamadi adıyla bir kenara kondu")))
                << word.toStdString();
            EXPECT_TRUE(QFileInfo::exists(aside));
            EXPECT_EQ(users(), QStringList({QStringLiteral("PLNV/KV47")}));
            EXPECT_TRUE(logsOn(QStringLiteral("PLNV"), QStringLiteral("KV47")));
            EXPECT_EQ(m_messages.shown().size(), 1) << "the logon says nothing more";

            const QByteArray made = test::readBytes(table);
            EXPECT_TRUE(KONTPWDBF());
            EXPECT_EQ(setAside(), QStringList({QStringLiteral("KULLANICIID.DBF.okunamadi")})) << "once is enough";
            EXPECT_EQ(test::readBytes(table), made);
            return !HasFailure();
        });
        EXPECT_TRUE(passed);
        if (folder) {
            EXPECT_EQ(test::readBytes(QDir(aside).filePath(QStringLiteral("inside"))), QByteArray("kept"));
        } else {
            QFile::setPermissions(aside, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(test::readBytes(aside), damaged) << "the damaged bytes are kept as they were";
        }
        if (HasFailure())
            return;
    }
}

// A table of another structure is no users table either.
TEST_F(DamagedUsers, ATableWithoutTheNameFieldIsSetAside)
{
    ASSERT_TRUE(QFile::remove(userTablePath()));
    ASSERT_TRUE(QFile::remove(userIndexPath()));
    DbfFileSpec spec(userTablePath());
    ASSERT_TRUE(spec.create({{"AD", u'C', 20, 0}, {"PASSWORD", u'C', 20, 0}}));
    m_messages.clear();
    EXPECT_TRUE(KONTPWDBF());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().at(0).contains(QStringLiteral("KULL_ID"))) << texts().at(0).toStdString();
    EXPECT_TRUE(QFileInfo::exists(userTablePath() + QStringLiteral(".okunamadi")));
    EXPECT_TRUE(logsOn(QStringLiteral("PLNV"), QStringLiteral("KV47")));
}

// A damaged index is built again from the table, the users kept, at the start and at a logon alike;
// nobody is told a password is wrong. An index that cannot be replaced where it is goes aside.
TEST_F(DamagedUsers, ADamagedIndexIsBuiltAgainFromTheTable)
{
    const QString index = userIndexPath();
    const Damage otherField = {"an index of the passwords", [](const QString &p) {
                                   DbfTable t(userTablePath(), false, false);
                                   ASSERT_TRUE(t.createIndex(p, QStringLiteral("KULLIDX"), QStringLiteral("PASSWORD"), true));
                               }};
    QList<const Damage *> damages;
    for (const Damage &d : kDamages)
        damages.append(&d);
    damages.append(&otherField);
    for (const bool atStart : {true, false}) {
        for (const Damage *d : damages) {
            SCOPED_TRACE(std::string(d->what) + (atStart ? " at the start" : " at a logon"));
            for (const QString &name : setAside()) {
                QFile::setPermissions(inProgram(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                if (QFileInfo(inProgram(name)).isDir())
                    QDir(inProgram(name)).removeRecursively();
                else
                    QFile::remove(inProgram(name));
            }
            if (QFileInfo(index).isDir())
                QDir(index).removeRecursively();
            QFile::remove(index);
            ASSERT_TRUE(KONTPWDBF());
            d->apply(index);
            if (HasFatalFailure())
                return;
            m_messages.clear();

            const auto asIs = [](const QString &, const std::function<bool()> &work) { return work(); };
            const std::function<bool(const QString &, const std::function<bool()> &)> runner =
                d->unreadable ? std::function<bool(const QString &, const std::function<bool()> &)>(asOrdinaryUser)
                              : asIs;
            const bool passed = runner(m_dir.path(), [&] {
                if (atStart) {
                    EXPECT_TRUE(KONTPWDBF());
                }
                EXPECT_TRUE(logsOn(QStringLiteral("ALI"), QStringLiteral("A1")));
                EXPECT_TRUE(logsOn(QStringLiteral("PLNV"), QStringLiteral("KV47")));
                EXPECT_FALSE(texts().contains(kBlame));
                EXPECT_EQ(users(), QStringList({QStringLiteral("PLNV/KV47"), QStringLiteral("ALI/A1")}));
                QString why;
                const std::optional<DbfIndex> rebuilt = DbfIndex::load(index, &why);
                EXPECT_TRUE(rebuilt) << why.toStdString();
                EXPECT_EQ(rebuilt ? rebuilt->keyField : QString(), QStringLiteral("KULL_ID"));
                EXPECT_EQ(rebuilt ? rebuilt->entries.size() : 0, 2);
                if (QFileInfo::exists(index + QStringLiteral(".okunamadi"))) {
                    EXPECT_EQ(texts().size(), 1);
                    EXPECT_TRUE(texts().value(0).contains(QStringLiteral("KULLIDX.CDX.okunamadi")))
                        << texts().value(0).toStdString();
                } else {
                    EXPECT_EQ(texts(), QStringList()) << "an index is rebuilt without a word";
                }
                return !HasFailure();
            });
            EXPECT_TRUE(passed);
            if (HasFailure())
                return;
        }
    }
}

// A table another process holds is no damaged table: it stays where it is, byte for byte, and the
// logon says it cannot open it, not that the password is wrong.
TEST_F(DamagedUsers, ATableHeldByAnotherIsNotSetAside)
{
    const QByteArray before = test::readBytes(userTablePath());
    DbfTable holder(userTablePath(), false, false);
    ASSERT_TRUE(holder.isOpen());
    m_messages.clear();
    KONTPWDBF();
    LogonSession s;
    EXPECT_EQ(s.attempt(nullptr, QStringLiteral("PLNV"), QStringLiteral("KV47")), LogonSession::Step::TryAgain);
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_EQ(test::readBytes(userTablePath()), before);
    EXPECT_FALSE(texts().contains(kBlame));
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().startsWith(QStringLiteral("Koruma dosyası açılamadı... :")));
    holder.close();
    EXPECT_EQ(s.attempt(nullptr, QStringLiteral("PLNV"), QStringLiteral("KV47")), LogonSession::Step::Finished);
    EXPECT_TRUE(s.LOGONOK);
}

// A table whose last records turned to zero bytes, its size intact (what a power cut leaves), at a
// record's start or from inside one, with the end mark or written without it, or holding a zeroed
// stretch inside a record: the start sets it aside with its bytes, naming the file and the first
// record that is no record, and the users it lost are not read as a smaller table.
TEST_F(DamagedUsers, ATableWhoseTailTurnedToZerosIsSetAsideNamingTheRecord)
{
    {
        KSERVER users;
        ASSERT_TRUE(users.append());
        ASSERT_TRUE(users.KULL_ID(QStringLiteral("VELI")));
        ASSERT_TRUE(users.PASSWORD(QStringLiteral("V1")));
        ASSERT_TRUE(users.commit());
    }
    const QByteArray good = test::readBytes(userTablePath());
    const int header = quint8(good[8]) | quint8(good[9]) << 8;
    const int length = quint8(good[10]) | quint8(good[11]) << 8;
    const auto zeroedFrom = [&](qint64 from) {
        QByteArray zeroed = good;
        return zeroed.replace(from, zeroed.size() - from, QByteArray(zeroed.size() - from, '\0'));
    };
    QList<test::ZeroedTable> cases = {
        {"from the third record's start", zeroedFrom(header + 2 * length), 3},
        {"from inside the second record", zeroedFrom(header + length + 7), 2},
    };
    for (const test::ZeroedTable &shape : test::zeroedTables(good)) {
        if (shape.damaged != 0)
            cases.append(shape);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : setAside())
            ASSERT_TRUE(QFile::remove(inProgram(name)));
        writeBytes(userTablePath(), c.bytes);
        m_messages.clear();
        EXPECT_TRUE(KONTPWDBF());
        ASSERT_EQ(texts().size(), 1);
        EXPECT_TRUE(texts().at(0).startsWith(QStringLiteral("KULLANICIID.DBF kullanıcı dosyası okunamadı (")))
            << texts().at(0).toStdString();
        EXPECT_TRUE(texts().at(0).contains(QStringLiteral("kayıt %1 bozuk").arg(c.damaged))) << texts().at(0).toStdString();
        EXPECT_EQ(test::readBytes(userTablePath() + QStringLiteral(".okunamadi")), c.bytes);
        EXPECT_EQ(users(), QStringList({QStringLiteral("PLNV/KV47")}));
        writeBytes(userTablePath(), good);
    }
}

// A good table with a good index: starts and logons change neither file and say nothing.
TEST_F(DamagedUsers, AGoodTableWithAGoodIndexIsLeftAsItIs)
{
    const QByteArray table = test::readBytes(userTablePath());
    const QByteArray index = test::readBytes(userIndexPath());
    m_messages.clear();
    EXPECT_TRUE(KONTPWDBF());
    EXPECT_TRUE(logsOn(QStringLiteral("ALI"), QStringLiteral("A1")));
    EXPECT_FALSE(logsOn(QStringLiteral("ALI"), QStringLiteral("A2")));
    EXPECT_TRUE(KONTPWDBF());
    EXPECT_EQ(test::readBytes(userTablePath()), table);
    EXPECT_EQ(test::readBytes(userIndexPath()), index);
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// An index that can be neither read nor made again (a program folder the user may not write): the
// logon names the index's fault on every attempt and never blames the password.
TEST_F(DamagedUsers, AnIndexThatCannotBeMadeAgainIsToldAsSuch)
{
    writeBytes(userIndexPath(), randomBytes(100));
    ASSERT_EQ(::chmod(QFile::encodeName(m_program).constData(), 0500), 0);
    m_messages.clear();
    const bool passed = asOrdinaryUser(m_dir.path(), [&] {
        LogonSession s;
        s.attempt(nullptr, QStringLiteral("PLNV"), QStringLiteral("KV47"));
        s.attempt(nullptr, QStringLiteral("PLNV"), QStringLiteral("KV47"));
        EXPECT_EQ(s.attempt(nullptr, QStringLiteral("PLNV"), QStringLiteral("KV47")), LogonSession::Step::Finished);
        EXPECT_FALSE(s.LOGONOK);
        EXPECT_FALSE(texts().contains(kBlame));
        EXPECT_EQ(texts().size(), 3);
        for (const QString &text : texts()) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Koruma dosyası açılamadı... :"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("KULLIDX.CDX"))) << text.toStdString();
        }
        return !HasFailure();
    });
    EXPECT_TRUE(passed);
    ::chmod(QFile::encodeName(m_program).constData(), 0700);
}

} // namespace
