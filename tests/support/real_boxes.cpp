/*
 * Installs the program's real message sink and polls every 10 ms for the active modal message box.
 * It records each new box's text, title and button texts, then answers it with the next scripted
 * act. The destructor stops polling and puts back the sink that was installed before.
 */
#include "real_boxes.h"

#include "platform/message_sink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

namespace vexo::test {

// The earlier sink is read before the constructor replaces it, so the destructor can restore it.
RealBoxes::RealBoxes(QList<Act> acts) : m_acts(std::move(acts)), m_before(&messageSink())
{
    setMessageSink(&m_real);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &RealBoxes::poll);
    m_timer.start();
}

RealBoxes::~RealBoxes()
{
    m_timer.stop();
    setMessageSink(m_before);
}

void RealBoxes::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // The property marks a box already answered, so a box still showing on the next tick is not
    // recorded or answered twice.
    if (!box || !box->isVisible() || box->property("vexoAnswered").toBool())
        return;
    box->setProperty("vexoAnswered", true);
    m_texts << box->text();
    m_captions << box->windowTitle();
    QStringList offered;
    for (QAbstractButton *b : box->buttons())
        offered << b->text();
    m_buttons << offered.join(u'|');
    // When the script has run out, the box gets Escape and counts as unexpected.
    Act act = Act::Escape;
    if (m_acts.isEmpty())
        ++m_unexpected;
    else
        act = m_acts.takeFirst();
    // The QPointer turns null if the act destroys the box, so the check below does not touch a
    // deleted box.
    QPointer<QMessageBox> guard(box);
    const auto press = [&](QMessageBox::StandardButton which) {
        if (QAbstractButton *b = box->button(which))
            b->click();
        else
            ++m_unexpected;
    };
    switch (act) {
    case Act::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Act::CloseButton:
        box->close();
        break;
    case Act::Yes:
        press(QMessageBox::Yes);
        break;
    case Act::No:
        press(QMessageBox::No);
        break;
    case Act::Ok:
        press(QMessageBox::Ok);
        break;
    }
    // A box that ignored the act (a question without an escape button, say) must not hold the test.
    if (guard && guard->isVisible()) {
        ++m_unexpected;
        const QList<QAbstractButton *> all = guard->buttons();
        if (!all.isEmpty())
            all.last()->click();
    }
}

} // namespace vexo::test
