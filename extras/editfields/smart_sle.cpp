/*
 * Makes Enter in a line edit hand the focus on to the next sibling edit, and lets the first typed
 * character replace the old text. Siblings come from AXCONTROLS over the parent, and NEXTSLE finds
 * this edit among them.
 */
#include "editfields/smart_sle.h"

#include <QKeyEvent>

namespace vexo {

QList<QWidget *> AXCONTROLS(const QWidget *window)
{
    return window ? window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly) : QList<QWidget *>();
}

SMARTSLE::SMARTSLE(QWidget *owner)
    : QLineEdit(owner)
{
}

void SMARTSLE::keyPressEvent(QKeyEvent *event)
{
    // Only a key that produces a character counts. Once LEMPTIED is set, later keys skip this
    // step. The text becomes one blank before QLineEdit inserts the key.
    if (!LEMPTIED && !event->text().isEmpty() && event->text().at(0).unicode() > 0) {
        LEMPTIED = true;
        setText(QStringLiteral(" "));
    }
    QLineEdit::keyPressEvent(event);
}

void SMARTSLE::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        NEXTSLE();
}

void SMARTSLE::NEXTSLE()
{
    const QList<QWidget *> controls = AXCONTROLS(parentWidget());
    auto same = [this](const QWidget *w) {
        // When several siblings share the name, the first of them counts as this edit.
        return objectName().isEmpty() ? w == this : w->objectName() == objectName();
    };
    const auto it = std::find_if(controls.cbegin(), controls.cend(), same);
    if (it == controls.cend())
        return;
    const qsizetype i = it - controls.cbegin();
    // Wraps from the last control to the first: with four controls, index 3 goes to 0.
    const qsizetype j = i + 1 == controls.size() ? 0 : i + 1;
    if (auto *next = qobject_cast<SMARTSLE *>(controls.at(j))) {
        next->selectAll();
        next->setFocus();
    }
}

} // namespace vexo
