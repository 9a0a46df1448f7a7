/*
 * Runs the dialogs of the link command and turns the choice into new cell texts: askMacroLink
 * gathers the macro, its new text and the linked nutrients, and the caller scales the linked cells
 * with scaleLinkedCells, which writes all of them or none.
 */
#include "matrix/macro_link.h"

#include "matrix/matrix_dialogs.h"
#include "problem/messages.h"
#include "problem/number_text.h"

namespace vexo {

std::optional<MacroLinkChoice> askMacroLink(MatrixDialogs &dialogs, QWidget *owner, QStringList candidates,
                                            const QString &ingredient,
                                            const std::function<QString(const QString &macro)> &present)
{
    const int chosen = dialogs.choose(owner, QStringLiteral("Makro BM Seçimi"), candidates);
    // choose answers a 1-based position; anything outside 1..size, such as 0, ends the command.
    if (chosen < 1 || chosen > candidates.size())
        return std::nullopt;
    MacroLinkChoice choice;
    choice.macro = candidates[chosen - 1];
    const QString oldText = present(choice.macro);
    if (oldText.trimmed().isEmpty()) {
        UYARI(owner, QString(), QStringLiteral("Seçilen makro besin maddesi boş!"));
        return std::nullopt;
    }
    const QString prompt = ingredient + QStringLiteral("->") + choice.macro.trimmed() + QStringLiteral(" Değerini Giriniz:");
    choice.newText = dialogs.askValue(owner, prompt, oldText);
    if (choice.newText.isEmpty() || choice.newText == oldText)
        return std::nullopt;
    // The macro leaves the list before the second dialog, so chooseMany's 1-based ticks count the
    // remaining candidates: with A, B, C and B chosen, ticks 1 and 2 mean A and C.
    candidates.removeAt(chosen - 1);
    const QList<int> ticked = dialogs.chooseMany(owner, QStringLiteral("Bağlı BM'lerin Seçimi"), candidates);
    if (ticked.isEmpty())
        return std::nullopt;
    for (int pos : ticked)
        choice.linked.append(candidates.value(pos - 1));
    return choice;
}

double linkNumber(const QString &text)
{
    return readNumberText(text).value_or(0.0);
}

std::optional<QStringList> scaleLinkedCells(const QStringList &linked, double oldValue, double newValue,
                                            const LinkedCellText &cellText)
{
    QStringList out;
    for (const QString &cell : linked) {
        bool read = true;
        (void)readNumberText(cell, &read);
        if (!read || cell.trimmed().isEmpty()) {
            out.append(cell);
            continue;
        }
        // With old 2 and new 3, a cell of 4 becomes 6; with old 0, every readable cell becomes 0.
        const double value = oldValue == 0.0 ? 0.0 : linkNumber(cell) / oldValue * newValue;
        const std::optional<QString> text = cellText(value);
        // One text that does not fit drops the whole list.
        if (!text)
            return std::nullopt;
        out.append(*text);
    }
    return out;
}

} // namespace vexo
