// Problem files with bytes after their 0x1A end mark (zero bytes a crashed file system left, blanks or
// end marks some tools pad with), files without the end mark and files of writers that pad their texts
// with zero bytes open through the program's own open and solve as the same problem, in this process
// and in the headless solve driver, and GLPK finds the same least cost. Whole records past the
// header's count, and zero bytes in the records of a writer that pads with blanks, are refused instead.
#include "glpk_oracle.h"
#include "solver_fixture.h"

#include "platform/dbf_table.h"
#include "problem/open_problem.h"
#include "problem/problem_file_commands.h"
#include "quiet_file_host.h"
#include "scripted_messages.h"
#include "source_tree.h"
#include "solver/ky_optimizer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

using namespace vexo;
using namespace vexo::test;

namespace {

// A broiler starter: nine feeds, energy, protein, calcium (within limits), phosphorus, lysine and
// methionine, a calcium to phosphorus ratio and three groups; thirteen records in its file.
FeedProblem broilerStarter()
{
    FeedProblem fp;
    const struct
    {
        const char *name;
        double price, me, hp, ca, p, lys, met;
    } feeds[] = {
        {"MISIR", 12.0, 3.35, 8.5, 0.02, 0.28, 0.26, 0.18},
        {"BUGDAY", 10.5, 3.05, 12.0, 0.05, 0.35, 0.34, 0.20},
        {"ARPA", 9.0, 2.64, 11.5, 0.06, 0.36, 0.40, 0.17},
        {"SOYA KUSPESI", 21.0, 2.23, 44.0, 0.30, 0.65, 2.70, 0.62},
        {"BALIK UNU", 45.0, 2.90, 62.0, 5.00, 3.00, 4.80, 1.70},
        {"SOYA YAGI", 40.0, 8.80, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"KIREC TASI", 1.0, 0.0, 0.0, 38.0, 0.0, 0.0, 0.0},
        {"DCP", 15.0, 0.0, 0.0, 23.0, 18.0, 0.0, 0.0},
        {"DL-METIYONIN", 150.0, 0.0, 58.0, 0.0, 0.0, 0.0, 99.0},
    };
    fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg/Kg")},
                    NutrientSpec{QStringLiteral("ME"), {}, 3.0, {}, QStringLiteral("MCal/Kg")},
                    NutrientSpec{QStringLiteral("HP"), {}, 21.0, {}},
                    NutrientSpec{QStringLiteral("KALSIYUM"), {}, 0.9, 1.1},
                    NutrientSpec{QStringLiteral("FOSFOR"), {}, 0.45, {}},
                    NutrientSpec{QStringLiteral("LIZIN"), {}, 1.1, {}},
                    NutrientSpec{QStringLiteral("METIYONIN"), {}, 0.5, {}}};
    fp.content.resize(7);
    for (const auto &f : feeds) {
        fp.ingredients.append(IngredientSpec{QString::fromLatin1(f.name), f.price, {}, {}, {}});
        const double values[] = {1.0, f.me, f.hp, f.ca, f.p, f.lys, f.met};
        for (std::size_t j = 0; j < 7; ++j)
            fp.content[j].push_back(values[j]);
    }
    fp.ratios = {RatioSpec{QStringLiteral("KALSIYUM"), QStringLiteral("FOSFOR"), {}, 1.5, 2.5}};
    fp.groups = {GroupSpec{QStringLiteral("TAHIL"), {}, 50.0, {}}, GroupSpec{QStringLiteral("MINERAL"), {}, {}, 4.0},
                 GroupSpec{QStringLiteral("YAG"), {}, {}, 5.0}};
    fp.membership = {{1, 1, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0}};
    return fp;
}

struct Solved
{
    bool opened = false;
    double cost = 0.0;
    QStringList shares;
    QStringList messages;
};

// Opens the file as the main window does and solves it in automatic mode.
Solved openAndSolve(const QString &path)
{
    Solved out;
    ScriptedMessages messages;
    QuietHost host;
    openProblem().reset();
    out.opened = DOOPENFILE(host, path);
    for (const MessageRequest &m : messages.shown())
        out.messages << m.text;
    if (!out.opened)
        return out;
    OpenProblem &p = openProblem();
    p.LAMATHAZIR = true;
    KY_OPTIMIZER solver;
    solveShown(solver, SolveRequest{openProblem()});
    EXPECT_TRUE(solver.LOPTI_) << path.toStdString();
    out.cost = p.NMALIYET();
    for (const Row &row : p.AYMLIST())
        out.shares << row.value(YMACOZUM);
    openProblem().reset();
    return out;
}

// The cost the headless solve driver (another process) finds; NaN when it could not solve.
double driverCost(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral(VEXO_SOLVE_DRIVER), {path});
    process.waitForFinished(60000);
    if (process.exitCode() != 0)
        return std::nan("");
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object().value("cost").toDouble();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PaddedProblemFiles, PaddingAfterTheEndMarkOpensAndSolvesAsWithout)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("ETLIK.VKD"));
    broilerStarter().saveTo(plain);
    const QByteArray bytes = readFile(plain);
    const int headerLength = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(bytes.constData() + 10);
    ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 13u);
    ASSERT_EQ(bytes.size(), headerLength + 13 * recordLength + 1);
    ASSERT_EQ(bytes.back(), '\x1A');

    const Solved expected = openAndSolve(plain);
    ASSERT_TRUE(expected.opened) << expected.messages.join(u'|').toStdString();
    ASSERT_EQ(expected.shares.size(), 9);
    {
        ScriptedMessages messages;
        QuietHost host;
        openProblem().reset();
        ASSERT_TRUE(DOOPENFILE(host, plain));
        const OracleResult o = glpkOracle();
        openProblem().reset();
        ASSERT_TRUE(o.optimum);
        EXPECT_NEAR(expected.cost, o.cost, 1e-3);
    }
    EXPECT_NEAR(driverCost(plain), expected.cost, 1e-9);

    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"1,310 zero bytes after the end mark", bytes + QByteArray(1310, '\0')},
        {"two records' worth of blanks after the end mark", bytes + QByteArray(2 * recordLength, ' ')},
        {"a record's worth of end marks after the end mark", bytes + QByteArray(recordLength, '\x1A')},
        {"no end mark", bytes.chopped(1)},
    };
    const QString padded = dir.filePath(QStringLiteral("DOLGULU.VKD"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(padded, c.bytes);
        const Solved got = openAndSolve(padded);
        EXPECT_TRUE(got.opened);
        EXPECT_TRUE(got.messages.isEmpty()) << got.messages.join(u'|').toStdString();
        EXPECT_EQ(got.cost, expected.cost);
        EXPECT_EQ(got.shares, expected.shares);
        EXPECT_NEAR(driverCost(padded), expected.cost, 1e-9);
        EXPECT_EQ(readFile(padded), c.bytes);
    }

    // A header counting none of the thirteen records (a writer stopped before it counted them) opens
    // as no empty problem: it is refused, naming both counts, and stays as it was.
    QByteArray uncounted = bytes + QByteArray(1310, '\0');
    qToLittleEndian<quint32>(0, uncounted.data() + 4);
    writeFile(padded, uncounted);
    const Solved refused = openAndSolve(padded);
    EXPECT_FALSE(refused.opened);
    ASSERT_EQ(refused.messages.size(), 1);
    EXPECT_TRUE(refused.messages[0].contains(QStringLiteral("Dosyanın başlığında 0 kayıt sayılı, dosyada 13 kayıt var")))
        << refused.messages[0].toStdString();
    EXPECT_FALSE(openProblem().isOpen());
    EXPECT_EQ(readFile(padded), uncounted);
    EXPECT_TRUE(std::isnan(driverCost(padded)));
}

// Problems of other writers (fixtures/files). One written without the end mark whose last record,
// YM57, turned to zero bytes from inside its price to the file's end (what a power cut leaves of a
// lost last block): its open and its solve are refused, in this process and in the solve driver,
// naming the file and record 57, and the file stays as it was. The same problem as a writer that pads
// its texts with zero bytes throughout leaves it, without the end mark too: it opens as that problem
// and solves to the cost its truth file holds, here and in the driver.
TEST(PaddedProblemFiles, ZeroBytesAreDamageUnlessTheWriterPadsWithThem)
{
    const QString fixtures = sourceTree() + QStringLiteral("/tests/solver/fixtures/");
    QTemporaryDir dir;
    const auto copy = [&](const QString &name) {
        const QString path = dir.filePath(name + QStringLiteral(".VKD"));
        EXPECT_TRUE(QFile::copy(fixtures + QStringLiteral("files/") + name + QStringLiteral(".VKD"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    };
    const auto truth = [&](const QString &name) {
        QFile f(fixtures + QStringLiteral("files/") + name + QStringLiteral(".truth.json"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    };

    const QString cut = copy(QStringLiteral("problem_no_end_mark_last_record_zeroed"));
    ASSERT_EQ(truth(QStringLiteral("problem_no_end_mark_last_record_zeroed"))[QStringLiteral("outcome")].toString(),
              QStringLiteral("refused"));
    const QByteArray cutBytes = readFile(cut);
    ASSERT_NE(cutBytes.back(), '\x1A');
    const Solved refused = openAndSolve(cut);
    EXPECT_FALSE(refused.opened);
    ASSERT_EQ(refused.messages.size(), 1);
    EXPECT_TRUE(refused.messages[0].startsWith(
        QStringLiteral("problem_no_end_mark_last_record_zeroed.VKD veri dosyası açılamadı! : ")))
        << refused.messages[0].toStdString();
    EXPECT_TRUE(refused.messages[0].contains(QStringLiteral("kayıt 57 bozuk"))) << refused.messages[0].toStdString();
    EXPECT_FALSE(openProblem().isOpen());
    EXPECT_TRUE(std::isnan(driverCost(cut)));
    EXPECT_EQ(readFile(cut), cutBytes);

    const QString padded = copy(QStringLiteral("problem_padded_with_zero_bytes"));
    const QJsonObject paddedTruth = truth(QStringLiteral("problem_padded_with_zero_bytes"));
    ASSERT_EQ(paddedTruth[QStringLiteral("outcome")].toString(), QStringLiteral("optimum"));
    // The cost as the program keeps it, to its three decimals.
    const QString cost = QString::number(paddedTruth[QStringLiteral("cost")].toString().toDouble(), 'f', 3);
    const QByteArray paddedBytes = readFile(padded);
    ASSERT_NE(paddedBytes.back(), '\x1A');
    ASSERT_TRUE(paddedBytes.contains(QByteArray(9, '\0')));
    // The problem as the program writes it, blanks for zero bytes, end mark and all.
    const QString plain = dir.filePath(QStringLiteral("S1.VKD"));
    ASSERT_TRUE(QFile::copy(fixtures + QStringLiteral("numbers/S1_group_fixed_at_0_shadow.VKD"), plain));
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
    const Solved expected = openAndSolve(plain);
    ASSERT_TRUE(expected.opened) << expected.messages.join(u'|').toStdString();
    EXPECT_EQ(QString::number(expected.cost, 'f', 3), cost);
    const QString withMark = dir.filePath(QStringLiteral("MARKED.VKD"));
    writeFile(withMark, paddedBytes + "\x1A");
    for (const QString &path : {padded, withMark}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = readFile(path);
        const Solved got = openAndSolve(path);
        ASSERT_TRUE(got.opened) << got.messages.join(u'|').toStdString();
        EXPECT_TRUE(got.messages.isEmpty()) << got.messages.join(u'|').toStdString();
        EXPECT_EQ(got.cost, expected.cost);
        EXPECT_EQ(QString::number(got.cost, 'f', 3), cost);
        EXPECT_EQ(got.shares, expected.shares);
        EXPECT_EQ(driverCost(path), expected.cost);
        EXPECT_EQ(readFile(path), before);
    }

    // Solved and saved, the problem stays its writer's: the solution and every blank the save writes
    // are padded with zero bytes, so the file opens again as that problem, not as a table of blanks
    // holding zero bytes.
    {
        ScriptedMessages messages;
        QuietHost host;
        openProblem().reset();
        ASSERT_TRUE(DOOPENFILE(host, padded));
        openProblem().LAMATHAZIR = true;
        KY_OPTIMIZER solver;
        solveShown(solver, SolveRequest{openProblem()});
        ASSERT_TRUE(solver.LOPTI_);
        ASSERT_TRUE(KAYDET(host)) << (messages.shown().isEmpty() ? std::string() : messages.shown().last().text.toStdString());
        openProblem().reset();
    }
    EXPECT_NE(readFile(padded), paddedBytes);
    {
        DbfTable saved(padded, true, true);
        ASSERT_FALSE(saved.status()) << saved.status()->text().toStdString();
        EXPECT_TRUE(saved.padsWithZeroBytes());
    }
    const Solved again = openAndSolve(padded);
    ASSERT_TRUE(again.opened) << again.messages.join(u'|').toStdString();
    EXPECT_EQ(again.cost, expected.cost);
    EXPECT_EQ(again.shares, expected.shares);
}

// The same problem written with the end mark, whose last record turned to zero bytes from inside its
// price to the record's end with the mark still after it: the zero run ends where a field and the
// record end, as a writer padding with zero bytes would leave it, but every other record pads with
// blanks. Its open, its solve and a save over it are refused naming record 57, here and in the solve
// driver, and the file stays as it was.
TEST(PaddedProblemFiles, AZeroRunEndingAtTheRecordsEndIsDamageInATableOfBlanks)
{
    const QString fixtures = sourceTree() + QStringLiteral("/tests/solver/fixtures/files/");
    const QString name = QStringLiteral("problem_last_record_zeroed_end_mark_kept");
    QTemporaryDir dir;
    const QString path = dir.filePath(name + QStringLiteral(".VKD"));
    ASSERT_TRUE(QFile::copy(fixtures + name + QStringLiteral(".VKD"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile truthFile(fixtures + name + QStringLiteral(".truth.json"));
    ASSERT_TRUE(truthFile.open(QIODevice::ReadOnly));
    ASSERT_EQ(QJsonDocument::fromJson(truthFile.readAll()).object()[QStringLiteral("outcome")].toString(),
              QStringLiteral("refused"));
    const QByteArray bytes = readFile(path);
    ASSERT_EQ(bytes.back(), '\x1A');
    ASSERT_EQ(bytes.at(bytes.size() - 2), '\0');

    const Solved refused = openAndSolve(path);
    EXPECT_FALSE(refused.opened);
    ASSERT_EQ(refused.messages.size(), 1);
    EXPECT_TRUE(refused.messages[0].startsWith(name + QStringLiteral(".VKD veri dosyası açılamadı! : ")))
        << refused.messages[0].toStdString();
    EXPECT_TRUE(refused.messages[0].contains(QStringLiteral("kayıt 57 bozuk"))) << refused.messages[0].toStdString();
    EXPECT_FALSE(openProblem().isOpen());
    EXPECT_TRUE(std::isnan(driverCost(path)));
    DbfTable table(path, false, false);
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(table.beginReplacement());
    EXPECT_EQ(readFile(path), bytes);
}
