/*
 * Stock editor dialogs that do nothing and return false or 0, except assignGroup, which asks
 * through askIngredientGroup. A Seam starts with this stock instance, editorDialogs returns the
 * one in use, and setEditorDialogs installs another.
 */
#include "editors/editor_dialogs.h"

#include "matrix/group_dialogs.h"
#include "platform/seam.h"

namespace vexo {


bool EditorDialogs::addIngredients(QWidget *, int)
{
    return false;
}

bool EditorDialogs::addNutrients(QWidget *)
{
    return false;
}

int EditorDialogs::assignGroup(QWidget *owner, const QString &ingredient)
{
    return askIngredientGroup(owner, ingredient);
}

int EditorDialogs::choose(QWidget *, const QString &, const QStringList &)
{
    return 0;
}

void EditorDialogs::showNutrientContent(QWidget *, const QString &) {}

void EditorDialogs::showContributions(QWidget *, const QString &, const QString &) {}

namespace {
constinit Seam<EditorDialogs> g_dialogs{stockOf<EditorDialogs>};
}

EditorDialogs &editorDialogs()
{
    return g_dialogs.get();
}

void setEditorDialogs(EditorDialogs *dialogs)
{
    g_dialogs.install(dialogs);
}

} // namespace vexo
