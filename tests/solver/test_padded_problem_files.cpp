// Problem files with bytes after their 0x1A end mark (zero bytes a crashed file system left, blanks or
// end marks some tools pad with) and files without the end mark open through the program's own open
// and solve as the same problem, in this process and in the headless solve driver, and GLPK finds the
// same least cost. Whole records past the header's count are refused instead.
#include "glpk_oracle.h"
#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "problem/problem_file_commands.h"
#include "quiet_file_host.h"
#include "scripted_messages.h"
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
