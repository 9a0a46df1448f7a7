// A problem file may hold an entry twice: an ingredient, nutrient or group name, or a ratio, written
// by hand or by another program (the editors never make one). The load keeps every stored row, so the
// user sees both and can mend them, nothing is lost, and the solve honours both rows: the least cost
// is that of the problem with the two rows' limits joined in one.
#include "solver_fixture.h"

#include "problem/open_problem.h"
#include "problem/problem_file_commands.h"
#include "quiet_file_host.h"
#include "scripted_messages.h"
#include "solver/problem_probe.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace vexo;
using namespace vexo::test;

namespace {

struct Loaded
{
    qsizetype ingredients = 0, nutrients = 0, ratios = 0, groups = 0;
    bool optimum = false;
    double cost = 0.0;
};

// Saves the problem into a file of its own, opens it as the main window does and solves it in
// automatic mode.
Loaded saveOpenAndSolve(const FeedProblem &fp, const QString &path)
{
    Loaded out;
    fp.saveTo(path);
    ScriptedMessages messages;
    QuietHost host;
    openProblem().reset();
    if (!DOOPENFILE(host, path))
        return out;
    OpenProblem &p = openProblem();
    out.ingredients = p.AYMLIST().size();
    out.nutrients = p.ABMLIST().size();
    out.ratios = p.ABMOLIST().size();
    out.groups = p.AYMGLIST().size();
    const SolveVerdict v = solveInstalled();
    out.optimum = v.optimum;
    out.cost = v.cost;
    openProblem().reset();
    return out;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TwiceCase
{
    const char *what;
    std::function<void(FeedProblem &)> storeTwice; // the file's problem
    std::function<void(FeedProblem &)> joined;     // the same limits in one row each
};

} // namespace

TEST(EntriesStoredTwice, LoadKeepsEveryStoredRowAndTheSolveHonoursBoth)
{
    const auto ratio = [](QString numerator, Opt fix, Opt min, Opt max) {
        return RatioSpec{std::move(numerator), QStringLiteral("AĞIRLIK"), fix, min, max};
    };
    const TwiceCase cases[] = {
        {"a ratio twice alike",
         [&](FeedProblem &fp) { fp.ratios = {ratio("HP", {}, 0.1, {}), ratio("HP", {}, 0.1, {})}; },
         [&](FeedProblem &fp) { fp.ratios = {ratio("HP", {}, 0.1, {})}; }},
        // Two equal fixed rows: one of them says nothing the other does not.
        {"a fixed ratio twice",
         [&](FeedProblem &fp) { fp.ratios = {ratio("HP", 30.0, {}, {}), ratio("HP", 30.0, {}, {})}; },
         [&](FeedProblem &fp) { fp.ratios = {ratio("HP", 30.0, {}, {})}; }},
        // The names are read trimmed: a leading blank names the same nutrient.
        {"a ratio twice with its limits apart",
         [&](FeedProblem &fp) { fp.ratios = {ratio("HP", {}, 27.0, {}), ratio(" HP", {}, {}, 35.0)}; },
         [&](FeedProblem &fp) { fp.ratios = {ratio("HP", {}, 27.0, 35.0)}; }},
        {"a nutrient twice",
         [](FeedProblem &fp) {
             fp.nutrients.append(NutrientSpec{"HP", {}, 27.0, {}});
             fp.content.push_back(fp.content.at(1));
         },
         [](FeedProblem &fp) { fp.nutrients[1].min = 27.0; }},
        {"an ingredient twice",
         [](FeedProblem &fp) {
             fp.ingredients.append(IngredientSpec{"SOYA", 0.90, {}, {}, {}});
             for (auto &row : fp.content)
                 row.push_back(row.at(1));
             for (auto &row : fp.membership)
                 row.push_back(row.at(1));
         },
         [](FeedProblem &) {}},
        {"a group twice",
         [](FeedProblem &fp) {
             fp.groups.append(GroupSpec{"TAHIL", {}, {}, 60.0});
             fp.membership.push_back(fp.membership.at(0));
         },
         [](FeedProblem &fp) { fp.groups[0].max = 60.0; }},
    };
    for (const TwiceCase &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        FeedProblem twice = threeGroupProblem();
        c.storeTwice(twice);
        FeedProblem joined = threeGroupProblem();
        c.joined(joined);

        const Loaded stored = saveOpenAndSolve(twice, dir.filePath(QStringLiteral("TWICE.VKD")));
        EXPECT_EQ(stored.ingredients, twice.ingredients.size());
        EXPECT_EQ(stored.nutrients, twice.nutrients.size());
        EXPECT_EQ(stored.ratios, twice.ratios.size());
        EXPECT_EQ(stored.groups, twice.groups.size());
        const Loaded one = saveOpenAndSolve(joined, dir.filePath(QStringLiteral("JOINED.VKD")));
        ASSERT_TRUE(one.optimum);
        EXPECT_TRUE(stored.optimum);
        EXPECT_NEAR(stored.cost, one.cost, 1e-9);

        // The fuzzer's probe takes the file as the user's own to mend, and solves it.
        QStringList broken;
        EXPECT_EQ(probeProblemBytes(fileBytes(dir.filePath(QStringLiteral("TWICE.VKD"))), &broken),
                  ProblemProbeEnd::Solved)
            << broken.join(u';').toStdString();
        EXPECT_FALSE(broken.isEmpty());
    }
}
