/*
 * Builds the solver's progress dialog: a counter label above a stop button. COUNTER raises the
 * count, shows it and then pumps events through YIELD. That pumping is what lets a click on the
 * stop button reach PBDURDUR and set LDURDUR while a solve is running.
 */
#include "solver/widgets/act_alert.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexo {

ACTALERT::ACTALERT(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("İşlemler yürütülüyor! Lütfen bekleyiniz..."));
    setModal(false);
    m_counter = new QLabel(QStringLiteral("Hazırlanıyor..."), this);
    m_counter->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Microsoft Sans Serif"), 11);
    m_counter->setFont(f);
    m_stop = new QPushButton(QStringLiteral("Durdur"), this);
    m_stop->setAutoDefault(false);
    connect(m_stop, &QPushButton::clicked, this, &ACTALERT::PBDURDUR);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_counter, 1);
    layout->addWidget(m_stop, 0, Qt::AlignHCenter);
    // 251 by 40 dialog units.
    const QFontMetrics fm(font());
    // The units come from the dialog's own font, not the label's 11-point font. With an 8-pixel
    // average width and a 16-pixel height the minimum is 502 by 80 pixels.
    setMinimumSize(qRound(251 * fm.averageCharWidth() / 4.0), qRound(40 * fm.height() / 8.0));
    m_count = 0;
}

void ACTALERT::COUNTER()
{
    ++m_count;
    m_counter->setText(QStringLiteral("iterasyon: ") + QString::number(m_count));
    YIELD();
}

bool ACTALERT::YIELD()
{
    QCoreApplication::processEvents();
    return true;
}

void ACTALERT::PBDURDUR()
{
    LDURDUR = true;
}

void ACTALERT::closeEvent(QCloseEvent *event)
{
    // Ignoring every close request keeps the dialog up through the window manager's close. Only
    // code that hides or deletes it takes it away.
    event->ignore();
}

} // namespace vexo
