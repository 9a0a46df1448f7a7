// Every modal dialog gives the keyboard back to the window that opened it, however it ends.
#include "controls/button_keys.h"
#include "controls/modal_focus.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace vexo;

namespace {

// A window with two fields; the second one has the keyboard.
struct Opener : QWidget
{
    Opener()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
        resize(300, 120);
    }
    QLineEdit *first = new QLineEdit(this);
    QLineEdit *second = new QLineEdit(this);
};

// A dialog with a field and the buttons of the program's dialogs (no auto default).
struct Dialog : QDialog
{
    explicit Dialog(QWidget *owner) : QDialog(owner)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(field);
        ok->setAutoDefault(false);
        cancel->setAutoDefault(false);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    QLineEdit *field = new QLineEdit(this);
    QPushButton *ok = new QPushButton(QStringLiteral("Tamam"), this);
    QPushButton *cancel = new QPushButton(QStringLiteral("İptal"), this);
};

using Ending = std::function<void(Dialog *)>;

// Runs the dialog modally over `owner`; `end` ends it once it has the keyboard.
int runDialog(QWidget *owner, const Ending &end)
{
    Dialog dialog(owner);
    QTimer::singleShot(20000, &dialog, [&dialog] { // a dialog the ending missed fails, it does not hang
        QTest::qFail("the dialog did not end", __FILE__, __LINE__);
        dialog.done(-1);
    });
    QTimer::singleShot(0, &dialog, [&dialog, end] {
        dialog.activateWindow();
        if (QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }))
            end(&dialog);
        else
            dialog.reject();
    });
    return dialog.exec();
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class ModalFocusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installModalFocusReturn();
        installButtonKeys();
    }

    void theOpenerGetsTheKeyboardBackHoweverTheDialogEnds_data()
    {
        QTest::addColumn<Ending>("end");
        QTest::newRow("Escape") << Ending([](Dialog *d) { QTest::keyClick(d->field, Qt::Key_Escape); });
        QTest::newRow("Enter on a focused button") << Ending([](Dialog *d) {
            d->ok->setFocus();
            QTest::keyClick(d->ok, Qt::Key_Return);
        });
        QTest::newRow("a click") << Ending([](Dialog *d) { QTest::mouseClick(d->cancel, Qt::LeftButton); });
        QTest::newRow("the close box") << Ending([](Dialog *d) { d->close(); });
        QTest::newRow("its own code") << Ending([](Dialog *d) { d->done(7); });
        // A question on its way out: a dialog of its own, answered, then the first one ends.
        QTest::newRow("a question answered on the way out") << Ending([](Dialog *d) {
            runDialog(d, [](Dialog *question) { QTest::keyClick(question->field, Qt::Key_Escape); });
            d->accept();
        });
    }
    void theOpenerGetsTheKeyboardBackHoweverTheDialogEnds()
    {
        QFETCH(Ending, end);
        Opener window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.second->setFocus();
        QTRY_VERIFY(window.second->hasFocus());
        runDialog(window.second, end);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&window));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.second));
        // Keys reach it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
        QCOMPARE(window.second->text(), QStringLiteral("42"));
    }

    // Where the opener's code moves the focus itself once the dialog is over, that focus stands; and a
    // dialog it opens next keeps the keyboard.
    void theOpenersOwnChoiceAndTheNextDialogStand()
    {
        Opener window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.second->setFocus();
        runDialog(&window, [](Dialog *d) { d->reject(); });
        window.first->setFocus();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&window));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.first));

        QPointer<QWidget> next;
        runDialog(&window, [&window, &next](Dialog *d) {
            d->reject();
            // The opener's code goes on with the next dialog before the event loop runs again.
            auto *following = new Dialog(&window);
            following->setAttribute(Qt::WA_DeleteOnClose);
            following->setModal(true);
            following->show();
            next = following;
        });
        QVERIFY(next);
        QTRY_COMPARE(QApplication::activeWindow(), next.data());
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), next.data());
        next->close();
        QTRY_VERIFY(!next);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&window));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.first));
    }
};

QTEST_MAIN(ModalFocusTest)
#include "tst_modal_focus.moc"
