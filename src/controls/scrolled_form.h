#pragma once

#include <QScrollArea>

#include <functional>

namespace vexo {

// The controls of a child window laid out by pixel rules, on a form that fills the window. The form
// takes the window's size and lays its controls out for it; where the window is smaller than the
// form's least size, the form keeps that size and scroll bars inside the window reach the rest, so
// the window never needs more room than it is given.
class ScrolledForm : public QScrollArea
{
    Q_OBJECT
public:
    // Fills `window` from now on; `layOut` places the controls for the form's size, at every change.
    ScrolledForm(QWidget *window, std::function<void(QSize)> layOut);

    // The parent of the window's controls.
    QWidget *form() const { return widget(); }
    void setLeastSize(QSize least);
};

} // namespace vexo
