// Typed prices saved into the reference matrix, read back by an independent reader (python3-dbfread).
#include "editors/constraint_edit_model.h"

#include "editor_fixture.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/posix_io.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/reference_tables.h"
#include "problem_fixture.h"
#include "read_faults.h"
#include "scripted_messages.h"
#include "shared_file_rights.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;
using vexo::test::ScriptedMessages;

namespace {

const char *kReader = R"(
import json, sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1254', char_decode_errors='strict', load=True)
print(json.dumps({r['YM_ADI']: r['FIATI'] for r in t.records}))
)";

// Name -> FIATI as stored (trailing blanks dropped by the reader).
QJsonObject pricesByPeer(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class PriceWriteBack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::installSmallProblem();
        appGlobals().LRMDENOKU = true;
        path = env.path(kReferenceMatrixFile);
        ASSERT_TRUE(DbfFileSpec(path).create(HKM_STRCREATE()));
        DBSERVERR table(path, false, false);
        ASSERT_FALSE(table.status().has_value());
        const QList<std::pair<const char *, const char *>> records{
            {"MISIR", "     10.000"}, {"SOYA", "12.50"}, {"ARPA", "      5.000"}, {"MISIR KIRMA", "      1.000"}};
        int kod = 0;
        for (const auto &[name, price] : records) {
            ASSERT_TRUE(table.append());
            ASSERT_TRUE(table.fieldPut(QStringLiteral("KOD"), ++kod));
            ASSERT_TRUE(table.fieldPut(QStringLiteral("YM_ADI"), QString::fromUtf8(name)));
            ASSERT_TRUE(table.fieldPut(QStringLiteral("FIATI"), QString::fromUtf8(price)));
        }
        ASSERT_TRUE(table.commit());
        table.close();
    }

    // Types the prices of MISIR (11), SOYA (12,5, the stored value written differently) and KEPEK
    // (not in the reference matrix).
    void typePrices(ConstraintEditModel &m)
    {
        m.setUp();
        for (const auto &[row, price] : {std::pair{1, "11"}, std::pair{2, "12,5"}, std::pair{4, "9"}}) {
            m.setCurrent(row, 2);
            m.endEdit(2, QString::fromLatin1(price));
        }
        ASSERT_TRUE(m.LFIATDEG);
    }

    test::EditorEnvironment env;
    ScriptedMessages messages;
    QString path;
};

TEST_F(PriceWriteBack, ChangedPricesReachTheReferenceMatrixOnClose)
{
    ConstraintEditModel m(EditorKind::Ingredient);
    typePrices(m);
    QSignalSpy enabled(&m, &ConstraintEditModel::menuItemEnabled);
    messages.answer(MessageAnswer::Yes);
    m.SONKONT();

    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text,
              QStringLiteral("Yem maddesi fiyatları değişti!\n\nDeğişiklikler temel matrise kaydedilsin mi?"));
    const QJsonObject prices = pricesByPeer(path);
    EXPECT_EQ(prices.value(QStringLiteral("MISIR")).toString(), QStringLiteral("     11.000"));
    EXPECT_EQ(prices.value(QStringLiteral("SOYA")).toString(), QStringLiteral("12.50")) << "an equal value is not rewritten";
    EXPECT_EQ(prices.value(QStringLiteral("ARPA")).toString(), QStringLiteral("     12.000"))
        << "every price that differs goes back, typed or not";
    EXPECT_EQ(prices.value(QStringLiteral("MISIR KIRMA")).toString(), QStringLiteral("      1.000"))
        << "names match whole, not by their beginning";
    EXPECT_FALSE(m.LFIATDEG);
    EXPECT_EQ(enabled.size(), 2);
    EXPECT_EQ(enabled.first(), (QList<QVariant>{29171, false}));
    EXPECT_FALSE(referenceTables().ORMDBF) << "the reference matrix is closed again";
}

// Another program appends a record to the reference matrix after the prices were typed: the
// write-back writes nothing over it, says so, and the prices stay pending.
TEST_F(PriceWriteBack, AMatrixAnotherProgramChangedIsNotOverwritten)
{
    ConstraintEditModel m(EditorKind::Ingredient);
    typePrices(m);
    {
        DBSERVERR other(path, true, false);
        ASSERT_TRUE(other.append());
        ASSERT_TRUE(other.fieldPut(QStringLiteral("YM_ADI"), QStringLiteral("YULAF")));
        ASSERT_TRUE(other.commit());
    }
    const QJsonObject theirs = pricesByPeer(path);
    messages.answer(MessageAnswer::Yes);
    m.SONKONT();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[1].text, referenceChangedText(kReferenceMatrixFile));
    EXPECT_EQ(pricesByPeer(path), theirs);
    EXPECT_TRUE(m.LFIATDEG);
    EXPECT_FALSE(referenceTables().ORMDBF);
}

// A stored price in another program's decimal comma is read whole: 11,5 and 12,75 are not the 11 and
// 12 of the problem, so the problem's prices go back.
TEST_F(PriceWriteBack, AStoredDecimalCommaIsReadWholeWhenComparing)
{
    {
        DBSERVERR table(path, false, false);
        ASSERT_FALSE(table.status().has_value());
        for (const auto &[record, price] : {std::pair{1, "11,5"}, std::pair{3, "12,75"}}) {
            ASSERT_TRUE(table.goTo(record));
            ASSERT_TRUE(table.fieldPut(QStringLiteral("FIATI"), QString::fromLatin1(price)));
        }
        ASSERT_TRUE(table.commit());
    }
    ConstraintEditModel m(EditorKind::Ingredient);
    typePrices(m);
    messages.answer(MessageAnswer::Yes);
    m.SONKONT();
    const QJsonObject prices = pricesByPeer(path);
    EXPECT_EQ(prices.value(QStringLiteral("MISIR")).toString(), QStringLiteral("     11.000"));
    EXPECT_EQ(prices.value(QStringLiteral("ARPA")).toString(), QStringLiteral("     12.000"));
    EXPECT_EQ(prices.value(QStringLiteral("SOYA")).toString(), QStringLiteral("12.50"));
    EXPECT_FALSE(m.LFIATDEG);
}

// Another program made FIATI a column of whole numbers (ogr2ogr does so when every price was whole):
// 12.5 cannot go there. It is not rounded to 13: the box names the column and the value, the other
// prices go back, and the price stays pending.
TEST_F(PriceWriteBack, APriceTheColumnsDecimalsCannotHoldIsNotRounded)
{
    DbfStructure whole = HKM_STRCREATE();
    for (DbfField &f : whole) {
        if (f.name == QStringLiteral("FIATI"))
            f = {f.name, u'N', 10, 0};
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(DbfFileSpec(path).create(whole));
    {
        DBSERVERR table(path, false, false);
        int kod = 0;
        for (const auto &[name, price] : {std::pair{"MISIR", 10}, std::pair{"SOYA", 12}, std::pair{"ARPA", 5}}) {
            ASSERT_TRUE(table.append());
            ASSERT_TRUE(table.fieldPut(QStringLiteral("KOD"), ++kod));
            ASSERT_TRUE(table.fieldPut(QStringLiteral("YM_ADI"), QString::fromLatin1(name)));
            ASSERT_TRUE(table.fieldPut(QStringLiteral("FIATI"), price));
        }
        ASSERT_TRUE(table.commit());
    }
    ConstraintEditModel m(EditorKind::Ingredient);
    typePrices(m);
    messages.answer(MessageAnswer::Yes);
    m.SONKONT();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown().last().text.contains(QStringLiteral("FIATI (N 10,0): 12.500")))
        << messages.shown().last().text.toStdString();
    const QJsonObject prices = pricesByPeer(path);
    EXPECT_EQ(prices.value(QStringLiteral("MISIR")).toDouble(), 11.0);
    EXPECT_EQ(prices.value(QStringLiteral("SOYA")).toDouble(), 12.0) << "12.5 is not rounded into the column";
    EXPECT_EQ(prices.value(QStringLiteral("ARPA")).toDouble(), 12.0);
    EXPECT_TRUE(m.LFIATDEG);
}

TEST_F(PriceWriteBack, NoForgetsTheChangeAndWritesNothing)
{
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ConstraintEditModel m(EditorKind::Ingredient);
    typePrices(m);
    messages.answer(MessageAnswer::No);
    m.YMFIAKAYDISOR();
    EXPECT_FALSE(m.LFIATDEG);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(m.rows()[0][YMPRICE], QStringLiteral("     11.000")) << "the typed prices stay in the problem";
    m.YMFIAKAYDISOR();
    EXPECT_EQ(messages.shown().size(), 1) << "nothing pending, nothing asked";
}

TEST_F(PriceWriteBack, WithTheOptionOffNothingIsAsked)
{
    appGlobals().LRMDENOKU = false;
    ConstraintEditModel m(EditorKind::Ingredient);
    typePrices(m);
    m.SONKONT();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(pricesByPeer(path).value(QStringLiteral("MISIR")).toString(), QStringLiteral("     10.000"));
}

TEST_F(PriceWriteBack, AMissingReferenceMatrixKeepsThePricesPending)
{
    ASSERT_TRUE(QFile::remove(path));
    ConstraintEditModel m(EditorKind::Ingredient);
    typePrices(m);
    messages.answer(MessageAnswer::Yes);
    m.YMFIAKAYDISOR();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("MATNRC6.DBF dosyası yok..!"));
    EXPECT_TRUE(m.LFIATDEG);
}

TEST_F(PriceWriteBack, RecordNumbersByWholeTrimmedName)
{
    ASSERT_TRUE(RMDATAFOPEN());
    EXPECT_EQ(ConstraintEditModel::GETRMRECNO(QStringLiteral("SOYA")), 2);
    EXPECT_EQ(ConstraintEditModel::GETRMRECNO(QStringLiteral("MISIR KIRMA")), 4);
    EXPECT_EQ(ConstraintEditModel::GETRMRECNO(QStringLiteral("KEPEK")), 0);
    closeReferenceTables();
}

// A record another program marked deleted is no ingredient of the matrix: the price of an ingredient
// goes to its live record, never to a deleted one of the same name. From the set-up of the problem's
// first editor on, every table skips such records.
TEST_F(PriceWriteBack, ARecordAnotherProgramDeletedTakesNoPrice)
{
    {
        DBSERVERR other(path, false, false);
        ASSERT_TRUE(other.goTop());
        ASSERT_TRUE(other.deleteRecord()); // MISIR, record 1
        ASSERT_TRUE(other.append());
        ASSERT_TRUE(other.fieldPut(QStringLiteral("KOD"), 5));
        ASSERT_TRUE(other.fieldPut(QStringLiteral("YM_ADI"), QStringLiteral("MISIR")));
        ASSERT_TRUE(other.commit());
    }
    const bool hidden = DbfTable::setDeleted(false);
    ASSERT_TRUE(RMDATAFOPEN());
    EXPECT_EQ(ConstraintEditModel::GETRMRECNO(QStringLiteral("MISIR")), 5);
    closeReferenceTables();
    ConstraintEditModel m(EditorKind::Ingredient);
    m.setUp();
    EXPECT_TRUE(DbfTable::deletedHidden());
    DbfTable::setDeleted(hidden);
}

} // namespace

// A matrix whose owner may not write it (the user protected it) is not written, even by the superuser:
// the cause is told and the prices stay pending.
TEST_F(PriceWriteBack, AProtectedMatrixIsNotWrittenAndThePricesStayPending)
{
    const QFileDevice::Permissions r400 = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    // The bits of the running user (the superuser may write anything), not those of the file.
    const QFileDevice::Permissions kUserBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    for (const QFileDevice::Permissions mode : {r400 | QFileDevice::ReadGroup | QFileDevice::ReadOther, r400}) {
        SCOPED_TRACE(QString::number(int(mode), 16).toStdString());
        ASSERT_TRUE(QFile::setPermissions(path, mode));
        const QJsonObject before = pricesByPeer(path);
        ConstraintEditModel m(EditorKind::Ingredient);
        typePrices(m);
        messages.clear();
        messages.answer(MessageAnswer::Yes);
        m.SONKONT();
        ASSERT_EQ(messages.shown().size(), 2);
        EXPECT_EQ(messages.shown()[1].text,
                  referenceReadOnlySaveText(path, QStringLiteral("dosyanın yazma izni kapalı")));
        EXPECT_EQ(pricesByPeer(path), before);
        EXPECT_EQ(QFile::permissions(path) & ~kUserBits, mode & ~kUserBits);
        EXPECT_TRUE(m.LFIATDEG);
        EXPECT_FALSE(referenceTables().ORMDBF);
    }
}

// Each read of the write-back failing once (EIO), as a USB stick or a network share refuses one read:
// the matrix takes every price as an undisturbed write-back gives it, or none, byte for byte as it was,
// with the file and the cause told and the prices still pending. A read that fails is never a record
// left out, nor an ingredient missing from the matrix.
TEST_F(PriceWriteBack, AReadThatFailsWritesNoPriceAndSaysWhy)
{
    const QByteArray before = test::fileBytes(path);
    std::unique_ptr<ConstraintEditModel> m;
    const auto prepare = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(before), before.size());
        f.close();
        m = std::make_unique<ConstraintEditModel>(EditorKind::Ingredient);
        typePrices(*m);
        messages.clear();
        messages.answer(MessageAnswer::Yes);
    };
    QStringList shown;
    const auto job = [&] {
        m->SONKONT();
        shown.clear();
        for (const MessageRequest &r : messages.shown())
            shown << r.text;
    };
    const qint64 reads = test::readsOf(prepare, job);
    ASSERT_FALSE(m->LFIATDEG) << shown.join(u'\n').toStdString();
    const QByteArray written = test::fileBytes(path);
    ASSERT_NE(written, before);
    qint64 refusals = 0;
    test::eachReadFailing(reads, prepare, job, [&](qint64 read) {
        SCOPED_TRACE(test::readTrace(read));
        EXPECT_FALSE(referenceTables().ORMDBF);
        if (!m->LFIATDEG) {
            EXPECT_EQ(test::fileBytes(path), written);
            return;
        }
        ++refusals;
        EXPECT_EQ(test::fileBytes(path), before) << "a write-back that read a part writes nothing";
        EXPECT_TRUE(test::toldWithReadCause(shown, kReferenceMatrixFile)) << shown.join(u'\n').toStdString();
    });
    EXPECT_GT(refusals, 0);
    std::printf("price write-back: %lld reads, %lld refused\n", static_cast<long long>(reads),
                static_cast<long long>(refusals));
}

// A reference matrix shared with a group, its prices written back by a member of the group who is
// not its owner: the new matrix cannot stay the owner's, and the user is told so, as a save in the
// matrix editor tells it. Before, its owner changed without a word.
TEST_F(PriceWriteBack, AMatrixThatCannotKeepItsOwnerSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test saves as a member of another user's group, which needs the superuser";
    ASSERT_TRUE(test::shareWithGroup(path));
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0); // the data folder, a temporary one
    const std::optional<QStringList> told = test::noticesOfGroupMember([&] {
        ConstraintEditModel m(EditorKind::Ingredient);
        typePrices(m);
        messages.answer(MessageAnswer::Yes);
        m.SONKONT();
        return !m.LFIATDEG;
    });
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, QStringList{QStringLiteral("MATNRC6.DBF kaydedildi, ancak dosyanın sahibi (daemon) korunamadı, nobody oldu.")});
    EXPECT_EQ(pricesByPeer(path).value(QStringLiteral("MISIR")).toString(), QStringLiteral("     11.000"));
}
