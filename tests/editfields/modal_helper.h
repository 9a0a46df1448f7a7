#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace vexo::test {

// Acts on the next modal dialog of type D as soon as it is shown, so a test can drive a dialog that a
// field opens with exec(). A dialog still open after the action is closed, so no test ever waits.
// Answers a flag set once the looks are over: the action done, or every try made without a dialog. A
// test that expects no dialog waits for it, so that no look outlives the test (a late look would act
// on the next test's dialog, with the variables of a test that has ended).
template <typename D>
std::shared_ptr<bool> whenModal(std::function<void(D *)> action, int triesLeft = 200,
                                std::shared_ptr<bool> over = std::make_shared<bool>(false))
{
    QTimer::singleShot(10, [action, triesLeft, over] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                whenModal<D>(action, triesLeft - 1, over);
            else
                *over = true;
            return;
        }
        action(dialog);
        *over = true;
        if (dialog->isVisible())
            QTimer::singleShot(0, dialog, &QDialog::reject);
    });
    return over;
}

} // namespace vexo::test
