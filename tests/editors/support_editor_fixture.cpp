/*
 * Sets up the shared globals that editor tests run against, builds a small fixed feed problem, and
 * answers the editor's dialogs from queued test data. EditorEnvironment empties the open problem
 * and the reference descriptions and points the data and program folders at its own directory. Its
 * destructor empties them again. openSmallProblem creates and opens a problem file, then installs
 * the small problem's lists while keeping the opened table. The two add functions append a row and
 * grow the matrix to match, inside a ProblemChange, and mark the matrix unstored.
 */
#include "editor_fixture.h"

#include "problem/app_globals.h"
#include "problem/number_text.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/reference_tables.h"
#include "solver_fixture.h"

#include <QDir>

namespace vexo::test {

EditorEnvironment::EditorEnvironment()
{
    // UPANODEGER is reset separately, beside the whole problem. LRMDENOKU starts false, so each
    // test begins from the same globals.
    openProblem().reset();
    openProblem().UPANODEGER.reset();
    referenceTables().ABMDESC.clear();
    AppGlobals &g = appGlobals();
    g.CVERIKOK = m_dir.path();
    g.CVERIDIZIN = m_dir.path();
    g.CPROGDIZIN = m_dir.path();
    g.LRMDENOKU = false;
}

EditorEnvironment::~EditorEnvironment()
{
    // Also closes the reference tables, then undoes the constructor's resets, so the next test
    // starts from the same empty state.
    closeReferenceTables();
    referenceTables().ABMDESC.clear();
    openProblem().reset();
    openProblem().UPANODEGER.reset();
    appGlobals().LRMDENOKU = false;
}

QString EditorEnvironment::path(const QString &name) const
{
    // Only builds a name inside the environment's directory; the file need not exist.
    return QDir(m_dir.path()).filePath(name);
}

// Builds four ingredients and three nutrients. content has one row per nutrient and one column per
// ingredient, so its 3 by 4 shape must follow those two lists. membership has one row per group
// and one column per ingredient.
void installSmallProblem()
{
    FeedProblem fp;
    auto ingredient = [](const char *name, double price) {
        IngredientSpec s;
        s.name = QString::fromLatin1(name);
        s.price = price;
        return s;
    };
    auto nutrient = [](const QString &name, Opt fix, Opt min) {
        NutrientSpec s;
        s.name = name;
        s.fix = fix;
        s.min = min;
        return s;
    };
    fp.ingredients = {ingredient("MISIR", 10.0), ingredient("SOYA", 20.0), ingredient("ARPA", 12.0),
                      ingredient("KEPEK", 8.0)};
    fp.nutrients = {nutrient(kWeightNutrient, 1.0, {}), nutrient(kDryMatterNutrient, {}, 88.0),
                    nutrient(QStringLiteral("HP"), {}, 18.0)};
    fp.content = {{1, 1, 1, 1}, {88, 89, 89, 88}, {8.5, 44, 11, 15}};
    fp.ratios = {RatioSpec{QStringLiteral("HP"), kDryMatterNutrient, {}, {}, 0.5}};
    fp.groups = {GroupSpec{QStringLiteral("TAHIL"), {}, {}, 80.0}, GroupSpec{QStringLiteral("PROTEIN"), {}, 5.0, {}}};
    fp.membership = {{1, 0, 1, 0}, {0, 1, 0, 0}};
    fp.install();
    // Set after install, so this value holds whatever install left there.
    openProblem().LAMATHAZIR = true;
}

bool openSmallProblem(const QString &path)
{
    // Returns false when the file cannot be created or opened; the problem has already been reset
    // by then.
    OpenProblem &p = openProblem();
    p.reset();
    if (!DATAFILECREATE(nullptr, path) || !DATAFOPEN(nullptr, path))
        return false;
    // The lists go in beside the open table, which the fixture's reset would close.
    std::unique_ptr<DBSERVERR> table = std::move(p.OPROBDBF);
    installSmallProblem();
    p.OPROBDBF = std::move(table);
    return true;
}

ScriptedDialogs::ScriptedDialogs()
{
    // Registers itself as the editor's dialogs for its lifetime; the destructor sets them back to
    // null.
    setEditorDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    setEditorDialogs(nullptr);
}

bool ScriptedDialogs::addIngredients(QWidget *, int room)
{
    // Every dialog call is logged in asked, so a test can check which dialogs opened and in what
    // order. With no handler set, the call returns false.
    asked << QStringLiteral("addIngredients %1").arg(room);
    return onAddIngredients ? onAddIngredients(room) : false;
}

bool ScriptedDialogs::addNutrients(QWidget *)
{
    asked << QStringLiteral("addNutrients");
    return onAddNutrients ? onAddNutrients() : false;
}

int ScriptedDialogs::assignGroup(QWidget *, const QString &ingredient)
{
    asked << QStringLiteral("assignGroup ") + ingredient;
    // Answers come from the groups queue in order; once the queue is empty, each call returns 0.
    return groups.isEmpty() ? 0 : groups.takeFirst();
}

int ScriptedDialogs::choose(QWidget *, const QString &title, const QStringList &items)
{
    asked << QStringLiteral("choose ") + title;
    // Every item list shown is kept in choiceItems, even when no choice is queued.
    choiceItems << items;
    return choices.isEmpty() ? 0 : choices.takeFirst();
}

void ScriptedDialogs::showNutrientContent(QWidget *, const QString &ingredient)
{
    asked << QStringLiteral("content ") + ingredient;
}

void ScriptedDialogs::showContributions(QWidget *, const QString &nutrient, const QString &level)
{
    asked << QStringLiteral("contributions ") + nutrient + u'|' + level;
}

void addIngredientAsDialogDoes(const QString &name, const QString &price)
{
    OpenProblem &p = openProblem();
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    // Every column starts as 11 spaces. The name is then left-aligned to kYmNameWidth and the
    // price right-aligned to 11, taken as given with no check that it is a number.
    Row row(YM_COLUMNS, QString(11, u' '));
    row[YMNAME] = name.leftJustified(kYmNameWidth);
    row[YMPRICE] = price.rightJustified(11);
    l.AYMLIST.append(row);
    l.AYMADLARI.append(name);
    // Each matrix row gains one cell, Str(1.0, 11, 4), for the new ingredient, so the matrix keeps
    // one column per ingredient.
    for (Row &m : l.AAMAT)
        m.append(Str(1.0, 11, 4));
    p.markUnstored(ProblemPart::Matrix);
}

void addNutrientAsDialogDoes(const QString &name, const QString &unit)
{
    OpenProblem &p = openProblem();
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    Row row(BM_COLUMNS, QString(11, u' '));
    row[BMNAME] = name.leftJustified(kBmNameWidth);
    row[BMUNIT] = unit.leftJustified(11);
    l.ABMLIST.append(row);
    l.ABMADLARI.append(name);
    l.ABMBIRIMLERI.append(unit);
    // The new nutrient's matrix row gets one Str(2.0, 11, 4) cell per ingredient now in AYMLIST.
    l.AAMAT.append(Row(l.AYMLIST.size(), Str(2.0, 11, 4)));
    p.markUnstored(ProblemPart::Matrix);
}

} // namespace vexo::test
