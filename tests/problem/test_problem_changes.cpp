// What counts as a change of the open problem: a part is changed while what a save would store of it
// differs from what its file holds, whoever wrote the lists; the load says what it changed itself,
// and a save with nothing changed leaves the file alone.
#include "problem_fixture.h"

#include "platform/dbf_header.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_file_commands.h"
#include "problem/problem_loader.h"
#include "problem/problem_saver.h"
#include "save_fixture.h"
#include "scripted_messages.h"
#include "source_tree.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vexo;
using test::Record;

namespace {

const QString B11(11, u' ');

QString num(const QString &text)
{
    return text.rightJustified(11, u' ');
}

QList<ProblemPart> partsOf(ProblemParts parts)
{
    QList<ProblemPart> out;
    for (ProblemPart part : kProblemParts) {
        if (parts.testFlag(part))
            out.append(part);
    }
    return out;
}

QList<ProblemPart> heard(const QSignalSpy &spy)
{
    QList<ProblemPart> out;
    for (const QList<QVariant> &signal : spy)
        out.append(signal.at(0).value<ProblemPart>());
    return out;
}

// Three ingredients, HP and KM, the group TAHIL, one ratio: as a file holds it.
void storedProblem()
{
    OpenProblem &p = openProblem();
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    p.reset();
    test::setProblem(3, QStringLiteral("YM"));
    l.ABMOLIST = {Row{QStringLiteral("HP").leftJustified(15), QStringLiteral("KM").leftJustified(15), B11,
                      num("0.1000"), B11, B11, B11, B11, B11, B11, B11}};
    l.APARMLIST = {QStringLiteral("K"), QStringLiteral("1000.00"), QStringLiteral("TL"), QStringLiteral("Kg"),
                   QString(40, u' '), QString(40, u' '), QString(40, u' '), B11};
    p.markStored();
}

struct Edit
{
    const char *what;
    std::function<void(ProblemChange &)> apply;
    ProblemParts changes; // what a save then has to store
};

} // namespace

// Every edit marks exactly the part whose stored fields it touches, and the listeners hear of every
// list it touched, once; putting the value back leaves nothing changed.
TEST(ProblemChanges, EachEditChangesItsOwnPartUntilItIsUndone)
{
    const QList<Edit> edits = {
        {"a price", [](ProblemChange &c) { c.lists().AYMLIST[1][YMPRICE] = num("12.500"); }, ProblemPart::Ingredients},
        {"an ingredient limit", [](ProblemChange &c) { c.lists().AYMLIST[0][YMULIMIT] = num("40.000"); },
         ProblemPart::Ingredients},
        {"the stock", [](ProblemChange &c) { c.lists().AYMSTOK[2] = false; }, ProblemPart::Stock},
        {"a nutrient minimum", [](ProblemChange &c) { c.lists().ABMLIST[0][BMLLIMIT] = num("18.0000"); },
         ProblemPart::Nutrients},
        {"a nutrient's unit", [](ProblemChange &c) { c.lists().ABMLIST[1][BMUNIT] = QStringLiteral("g/kg").leftJustified(11); },
         ProblemPart::Nutrients},
        {"a ratio maximum", [](ProblemChange &c) { c.lists().ABMOLIST[0][BMOULIMIT] = num("0.2000"); }, ProblemPart::Ratios},
        {"a ratio removed", [](ProblemChange &c) { c.lists().ABMOLIST.clear(); }, ProblemPart::Ratios},
        {"a group limit", [](ProblemChange &c) { c.lists().AYMGLIST[0][YMGULIMIT] = num("60.000"); }, ProblemPart::Groups},
        {"a group member", [](ProblemChange &c) { c.lists().AGMAT[0][1] = QStringLiteral("0.0"); }, ProblemPart::Groups},
        {"a matrix cell", [](ProblemChange &c) { c.lists().AAMAT[1][2] = num("44.0000"); }, ProblemPart::Matrix},
        {"the company", [](ProblemChange &c) { c.lists().APARMLIST[PARM_COMPANY] = QStringLiteral("Yem A.Ş."); },
         ProblemPart::Parameters},
        {"an ingredient deleted", [](ProblemChange &c) { c.problem().deleteIngredient(2); },
         ProblemPart::Ingredients | ProblemPart::Stock | ProblemPart::Matrix | ProblemPart::Groups},
        {"a nutrient deleted", [](ProblemChange &c) { c.problem().deleteNutrient(1); },
         ProblemPart::Nutrients | ProblemPart::Matrix | ProblemPart::Ratios},
        // Columns a save does not store: the windows hear of them, the file needs nothing.
        {"an entry price shown", [](ProblemChange &c) { c.lists().AYMLIST[0][YMAZFIAT] = num("3.000"); }, {}},
        {"a shadow price shown", [](ProblemChange &c) { c.lists().ABMLIST[0][BMSPRICE] = num("0.5000"); }, {}},
        {"the same text again", [](ProblemChange &c) { c.lists().AYMLIST[0][YMPRICE] = QString(c.lists().AYMLIST[0][YMPRICE]); }, {}},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.what);
        storedProblem();
        OpenProblem &p = openProblem();
        const RowList ym = p.AYMLIST(), bm = p.ABMLIST(), bmo = p.ABMOLIST(), ymg = p.AYMGLIST(), amat = p.AAMAT(), gmat = p.AGMAT();
        const QStringList names = p.AYMADLARI(), nutrients = p.ABMADLARI(), units = p.ABMBIRIMLERI(), parameters = p.APARMLIST();
        const QList<bool> stock = p.AYMSTOK();
        ASSERT_FALSE(p.anyChanged());
        QSignalSpy told(&p, &OpenProblem::changed);
        {
            ProblemChange change(p);
            e.apply(change);
        }
        EXPECT_EQ(partsOf(p.changedParts()), partsOf(e.changes));
        for (ProblemPart part : heard(told))
            EXPECT_EQ(heard(told).count(part), 1) << "one word per part";
        for (ProblemPart part : partsOf(e.changes))
            EXPECT_TRUE(heard(told).contains(part));

        // Put back as it was, nothing is left to save.
        {
            ProblemChange change(p);
            ProblemLists &l = change.lists();
            l.AYMLIST = ym, l.ABMLIST = bm, l.ABMOLIST = bmo, l.AYMGLIST = ymg, l.AAMAT = amat, l.AGMAT = gmat;
            l.AYMADLARI = names, l.ABMADLARI = nutrients, l.ABMBIRIMLERI = units, l.APARMLIST = parameters;
            l.AYMSTOK = stock;
        }
        EXPECT_FALSE(p.anyChanged());
    }
    openProblem().reset();
}

// The road the windows write by tells only what differs, and a scope that ends where it began says
// nothing.
TEST(ProblemChanges, TheRoadTellsOnlyWhatDiffers)
{
    storedProblem();
    OpenProblem &p = openProblem();
    QSignalSpy told(&p, &OpenProblem::changed);
    p.setRows(&ProblemLists::AAMAT, p.AAMAT());
    p.setParameters(p.APARMLIST());
    {
        ProblemChange change(p);
        const QString price = p.AYMLIST()[0][YMPRICE];
        change.lists().AYMLIST[0][YMPRICE] = num("99.000");
        change.lists().AYMLIST[0][YMPRICE] = price;
    }
    EXPECT_TRUE(told.isEmpty());

    RowList rows = p.AYMGLIST();
    rows[0][YMGFIX] = num("25.000");
    {
        const ProblemChange outer(p);
        p.setRows(&ProblemLists::AYMGLIST, rows);
        p.setRows(&ProblemLists::AAMAT, RowList(p.AAMAT().size(), Row(3, num("1.0000"))));
        EXPECT_TRUE(told.isEmpty()) << "the outermost scope tells";
    }
    EXPECT_EQ(heard(told), (QList<ProblemPart>{ProblemPart::Groups, ProblemPart::Matrix}));
    EXPECT_EQ(partsOf(p.changedParts()), (QList<ProblemPart>{ProblemPart::Groups, ProblemPart::Matrix}));
    p.reset();
}

// A solve's results are a change a user may save, whatever their texts: every list that holds rows
// and the parameters with the cost; a save then stores them and nothing is left.
TEST(ProblemChanges, ResultsOfASolveAreAChangeUntilSaved)
{
    test::ProblemEnvironment env;
    ASSERT_TRUE(test::writeProblem(env.path("COZUM.VKD"), 3, QStringLiteral("YM")));
    ASSERT_TRUE(test::loadProblem(env.path("COZUM.VKD")));
    OpenProblem &p = openProblem();
    ASSERT_FALSE(p.anyChanged());
    // What a solve delivers: the counter, the cost, the current columns (the same blanks here).
    {
        ProblemChange change(p);
        change.lists().NCOZUMSAYISI = 1;
        change.lists().NMALIYET = 12.5;
    }
    EXPECT_EQ(partsOf(p.changedParts()),
              (QList<ProblemPart>{ProblemPart::Ingredients, ProblemPart::Nutrients, ProblemPart::Groups,
                                  ProblemPart::Parameters}));
    ASSERT_TRUE(PROBDBFUPDATE());
    EXPECT_FALSE(p.anyChanged());
    EXPECT_EQ(p.APARMLIST().value(PARM_SAVEDCOST), num("12.500"));
    p.reset();
}

// Saving a problem the file holds as it is writes nothing: not its bytes, not its date or code page
// byte (another program wrote it, long ago), not even a new copy under its name.
TEST(ProblemChanges, SavingAnUnchangedProblemLeavesTheFileAlone)
{
    test::ProblemEnvironment env;
    const QString path = env.path("ESKI.VKD");
    test::writeProblemFile(path, {{{"YMADI", "MISIR"}, {"YMFIAT", num("0.425")}, {"YMSTOKVY", true},
                                   {"BMADI", "HP"}, {"BMBIRIM", "%"}, {"BMALTLIM", num("12.5000")},
                                   {"YMBMAT", num("8.5000") + ","}},
                                  {{"YMBMAT", kPrmMarker}},
                                  {{"YMBMAT", "K,1000.00,TL,Kg,"}}});
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(1));
        ASSERT_EQ(f.write(QByteArray("\x65\x01\x02", 3)), 3); // last changed 2001-01-02
        ASSERT_TRUE(f.seek(29));
        ASSERT_EQ(f.write(QByteArray(1, '\0')), 1); // no code page
    }
    const QByteArray before = test::fileBytes(path);
    struct stat was = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &was), 0);

    ASSERT_TRUE(test::loadProblem(path));
    EXPECT_FALSE(openProblem().anyChanged());
    QString why;
    EXPECT_TRUE(PROBDBFUPDATE(&why)) << why.toStdString();
    openProblem().reset();

    struct stat is = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &is), 0);
    EXPECT_EQ(test::fileBytes(path), before);
    EXPECT_EQ(is.st_ino, was.st_ino) << "no copy took the file's place";
    EXPECT_EQ(is.st_mtim.tv_sec, was.st_mtim.tv_sec);
    EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
}

// A load that makes the problem differ from its file says so, and the parts it changed stay
// changed until a save stores them; a load of the program's own file changes nothing.
TEST(ProblemChanges, ALoadThatChangesTheFileSaysWhyUntilSaved)
{
    const struct
    {
        const char *what;
        QList<Record> records;
        QList<ProblemPart> changed;
        QString why;
    } cases[] = {
        {"units converted",
         {{{"YMADI", "MISIR"}, {"YMSTOKVY", true}, {"BMADI", "ME_KA"}, {"BMBIRIM", "kcal/kg"},
           {"BMALTLIM", num("2850.0000")}, {"BMADIA", "KOLIN"}, {"BMADIB", "HP"}, {"OALTLIM", num("1.0000")},
           {"YMBMAT", num("3100.0000") + ","}},
          {{"BMADI", "KOLIN"}, {"BMBIRIM", "mg/kg"}, {"YMBMAT", num("1200.0000") + ","}},
          {{"BMADI", "HP"}, {"BMBIRIM", "%"}, {"YMBMAT", num("8.5000") + ","}},
          {{"YMBMAT", kPrmMarker}},
          {{"YMBMAT", "K,1000.00,TL,Kg,"}}},
         {ProblemPart::Nutrients, ProblemPart::Ratios, ProblemPart::Matrix},
         QStringLiteral("Dosya açılırken besin maddelerinin birimleri çevrildi (ME_KA: kcal/kg yerine MCal/Kg; "
                        "KOLIN: mg/kg yerine g/Kg).")},
        {"another program's numbers",
         {{{"YMADI", "MISIR"}, {"YMFIAT", "0,425"}, {"YMSTOKVY", true}, {"BMADI", "HP"}, {"BMBIRIM", "%"},
           {"YMBMAT", num("8.5000") + ","}},
          {{"YMBMAT", kPrmMarker}},
          {{"YMBMAT", "K,1000.00,TL,Kg,"}}},
         {ProblemPart::Ingredients},
         QStringLiteral("Dosya açılırken başka bir programın yazdığı sayılar bu programın biçimine çevrildi.")},
        {"the program's own file",
         {{{"YMADI", "MISIR"}, {"YMFIAT", num("0.425")}, {"YMSTOKVY", true}, {"BMADI", "ME_KA"},
           {"BMBIRIM", "MCal/Kg"}, {"BMALTLIM", num("2.8500")}, {"YMBMAT", num("3.1000") + ","}},
          {{"YMBMAT", kPrmMarker}},
          {{"YMBMAT", "K,1000.00,TL,Kg,"}}},
         {},
         {}},
        // The weight row's fixed value as the additions lay it, centred; other values whose blanks
        // stand elsewhere: the program's own digits, no change.
        {"the program's own digits with their blanks placed otherwise",
         {{{"YMADI", "MISIR"}, {"YMFIAT", QStringLiteral("0.425").leftJustified(11)}, {"YMSTOKVY", true},
           {"BMADI", "AĞIRLIK"}, {"BMBIRIM", "Kg/Kg"}, {"BMSABIT", "  1.0000   "}, {"BMADIA", "HP"},
           {"BMADIB", "AĞIRLIK"}, {"OALTLIM", " 0.2000"}, {"YMBMAT", "  1.0000   ,"}},
          {{"BMADI", "HP"}, {"BMBIRIM", "%"}, {"BMALTLIM", QStringLiteral("18.0000").leftJustified(11)},
           {"YMBMAT", num("8.5000") + ","}},
          {{"YMBMAT", kPrmMarker}},
          {{"YMBMAT", "K,1000.00,TL,Kg,"}}},
         {},
         {}},
        {"a decimal comma beside centred digits",
         {{{"YMADI", "MISIR"}, {"YMFIAT", "  0,425    "}, {"YMSTOKVY", true}, {"BMADI", "AĞIRLIK"},
           {"BMBIRIM", "Kg/Kg"}, {"BMSABIT", "  1.0000   "}, {"YMBMAT", "  1.0000   ,"}},
          {{"YMBMAT", kPrmMarker}},
          {{"YMBMAT", "K,1000.00,TL,Kg,"}}},
         {ProblemPart::Ingredients},
         QStringLiteral("Dosya açılırken başka bir programın yazdığı sayılar bu programın biçimine çevrildi.")},
        // The weight row's fixed value left blank (an older build's Delete, another program): the
        // load puts 1.0000 back as the program lays it, and says so, under either spelling of the name.
        {"the weight row's fixed value blank",
         {{{"YMADI", "MISIR"}, {"YMFIAT", num("0.425")}, {"YMSTOKVY", true}, {"BMADI", "AĞIRLIK"},
           {"BMBIRIM", "Kg/Kg"}, {"YMBMAT", num("1.0000") + ","}},
          {{"YMBMAT", kPrmMarker}},
          {{"YMBMAT", "K,1000.00,TL,Kg,"}}},
         {ProblemPart::Nutrients},
         QStringLiteral("Dosya açılırken AĞIRLIK satırının boş sabit değeri 1.0000 yapıldı.")},
        {"the weight row's fixed value blank, the older spelling",
         {{{"YMADI", "MISIR"}, {"YMFIAT", num("0.425")}, {"YMSTOKVY", true}, {"BMADI", "AGIRLIK"},
           {"BMBIRIM", "Kg/Kg"}, {"BMALTLIM", num("0.9000")}, {"YMBMAT", num("1.0000") + ","}},
          {{"YMBMAT", kPrmMarker}},
          {{"YMBMAT", "K,1000.00,TL,Kg,"}}},
         {ProblemPart::Nutrients},
         QStringLiteral("Dosya açılırken AĞIRLIK satırının boş sabit değeri 1.0000 yapıldı.")},
        // A stored number stays as stored, 1 or not: the editor takes 1 in its place.
        {"the weight row's fixed value another number",
         {{{"YMADI", "MISIR"}, {"YMFIAT", num("0.425")}, {"YMSTOKVY", true}, {"BMADI", "AĞIRLIK"},
           {"BMBIRIM", "Kg/Kg"}, {"BMSABIT", num("2.5000")}, {"YMBMAT", num("1.0000") + ","}},
          {{"YMBMAT", kPrmMarker}},
          {{"YMBMAT", "K,1000.00,TL,Kg,"}}},
         {},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::ProblemEnvironment env;
        test::ScriptedMessages messages;
        const QString path = env.path("DONUSUM.VKD");
        test::writeProblemFile(path, c.records);
        ASSERT_TRUE(test::loadProblem(path));
        OpenProblem &p = openProblem();
        EXPECT_EQ(partsOf(p.changedParts()), c.changed);
        EXPECT_EQ(p.loadChanges(), c.why);
        // The weight row's fixed value: the stored number, or 1.0000 where the file left it blank.
        if (const qsizetype w = p.ABMADLARI().indexOf(kWeightNutrient); w >= 0) {
            const QString stored = c.records.at(0).value(QStringLiteral("BMSABIT")).toString();
            EXPECT_EQ(p.ABMLIST().at(w).at(BMFIX), stored.isEmpty() ? QStringLiteral("  1.0000   ") : stored);
        }
        const QString question = QStringLiteral("\n\nDeğişiklikleri kaydetmek istiyor musunuz?");
        EXPECT_EQ(withLoadChanges(question), c.why.isEmpty() ? question : QStringLiteral("\n\n") + c.why + question);

        // Saved, the file holds what the load made of it: the next load changes nothing.
        ASSERT_TRUE(PROBDBFUPDATE());
        EXPECT_FALSE(p.anyChanged());
        EXPECT_TRUE(p.loadChanges().isEmpty());
        ASSERT_TRUE(test::loadProblem(path));
        EXPECT_FALSE(openProblem().anyChanged());
        EXPECT_TRUE(openProblem().loadChanges().isEmpty());
        openProblem().reset();
    }
}

// Every problem file of the fuzzer's corpus that loads is unchanged by its load unless the load says
// why, and one that is unchanged keeps its bytes through a save.
TEST(ProblemChanges, EveryCorpusFileLoadsUnchangedOrSaysWhy)
{
    const QDir corpus(test::sourceTree() + QStringLiteral("/fuzz/corpus_problem"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_GE(files.size(), 4);
    int unchanged = 0;
    int changed = 0;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        test::ProblemEnvironment env;
        test::ScriptedMessages messages;
        const QString path = env.path("KORPUS.VKD");
        ASSERT_TRUE(QFile::copy(corpus.filePath(name), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        openProblem().reset();
        if (!DATAFOPEN(nullptr, path) || !openProblem().OPROBDBF || openProblem().OPROBDBF->lastRec() == 0
            || !AKTPRODIZOLUSTUR(nullptr)) {
            openProblem().reset();
            continue;
        }
        OpenProblem &p = openProblem();
        EXPECT_EQ(p.anyChanged(), !p.loadChanges().isEmpty()) << p.loadChanges().toStdString();
        if (p.anyChanged()) {
            ++changed;
        } else {
            ++unchanged;
            const QByteArray before = test::fileBytes(path);
            EXPECT_TRUE(PROBDBFUPDATE());
            EXPECT_EQ(test::fileBytes(path), before);
        }
        openProblem().reset();
    }
    EXPECT_GE(unchanged, 4);
    EXPECT_GE(changed, 1);
}
