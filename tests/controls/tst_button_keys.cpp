// Enter on a focused button presses it, as Space does: plain buttons of a dialog (which the program
// makes without "auto default"), a tool button, the keypad's Enter; never twice, never a button that
// has no focus, and Enter in a field presses nothing it did not press before.
#include "controls/button_keys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace vexo;

class TstButtonKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installButtonKeys(); }

    void enterPressesTheFocusedButton()
    {
        QDialog dialog;
        auto *field = new QLineEdit(&dialog);
        auto *first = new QPushButton(QStringLiteral("Ekle"), &dialog);
        auto *second = new QPushButton(QStringLiteral("Sil"), &dialog);
        auto *chosen = new QPushButton(QStringLiteral("Tamam"), &dialog);
        auto *tool = new QToolButton(&dialog);
        tool->setFocusPolicy(Qt::StrongFocus);
        first->setGeometry(0, 30, 60, 24);
        second->setGeometry(70, 30, 60, 24);
        chosen->setGeometry(140, 30, 60, 24);
        tool->setGeometry(210, 30, 24, 24);
        for (QPushButton *b : {first, second, chosen})
            b->setAutoDefault(false);
        chosen->setDefault(true);
        QSignalSpy firstClicks(first, &QPushButton::clicked);
        QSignalSpy secondClicks(second, &QPushButton::clicked);
        QSignalSpy chosenClicks(chosen, &QPushButton::clicked);
        QSignalSpy toolClicks(tool, &QToolButton::clicked);
        // The dialog stays open: the default button only counts its clicks.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        second->setFocus();
        QTest::keyClick(second, Qt::Key_Return);
        QCOMPARE(secondClicks.count(), 1);
        QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(secondClicks.count(), 2);
        QCOMPARE(firstClicks.count(), 0);
        QCOMPARE(chosenClicks.count(), 0);

        // The default button pressed by Enter on itself: once.
        chosen->setFocus();
        QTest::keyClick(chosen, Qt::Key_Return);
        QCOMPARE(chosenClicks.count(), 1);

        tool->setFocus();
        QTest::keyClick(tool, Qt::Key_Return);
        QCOMPARE(toolClicks.count(), 1);

        // Enter with a modifier and Enter in a field are not a button's.
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(firstClicks.count(), 0);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(firstClicks.count() + secondClicks.count() + toolClicks.count(), 3);
        QCOMPARE(chosenClicks.count(), 2); // the dialog's own Enter: its default button
    }
};

QTEST_MAIN(TstButtonKeys)
#include "tst_button_keys.moc"
