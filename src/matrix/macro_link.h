#pragma once

// "Besin Maddesi Bağla", one rule for the active matrix (a column of one ingredient) and the
// reference matrix (a row of one ingredient): a macro nutrient's content changes to a new value and
// the chosen linked nutrients change in the same proportion.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace vexo {

class MatrixDialogs;

// What the user chose: the macro nutrient, its new text exactly as the value dialog gave it, and the
// linked nutrients in the order of the ticks.
struct MacroLinkChoice
{
    QString macro;
    QString newText;
    QStringList linked;
};

// The dialogs in their order: "Makro BM Seçimi" over `candidates`; a macro whose present value
// (`present`) is blank is refused with "Seçilen makro besin maddesi boş!"; the value dialog with the
// prompt "<ingredient>-><macro> Değerini Giriniz:"; an empty or unchanged value ends silently (a
// cancel hands the present value back); "Bağlı BM'lerin Seçimi" over the other candidates. Nothing
// when any step ends the command.
std::optional<MacroLinkChoice> askMacroLink(MatrixDialogs &dialogs, QWidget *owner, QStringList candidates,
                                            const QString &ingredient,
                                            const std::function<QString(const QString &macro)> &present);

// A linked cell's new text for a number, in the matrix's own form; nothing when it does not fit.
using LinkedCellText = std::function<std::optional<QString>(double)>;

// A macro's value or a linked cell read as a number: `readNumberText` ("1,5" is 1.5), a blank reads 0.
double linkNumber(const QString &text);

// The linked cells scaled by new ÷ old (0 when old is 0). A blank linked cell stays as it is, and so
// does one that holds no number ("abc", "2e+06"), never read as 0. Nothing when one result does not
// fit, so that nothing is written.
std::optional<QStringList> scaleLinkedCells(const QStringList &linked, double oldValue, double newValue,
                                            const LinkedCellText &cellText);

} // namespace vexo
