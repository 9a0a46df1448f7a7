#include "controls/scrolled_form.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace vexo {

namespace {

class Form : public QWidget
{
public:
    Form(std::function<void(QSize)> layOut) : m_layOut(std::move(layOut)) {}

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_layOut)
            m_layOut(event->size());
    }

private:
    std::function<void(QSize)> m_layOut;
};

} // namespace

ScrolledForm::ScrolledForm(QWidget *window, std::function<void(QSize)> layOut) : QScrollArea(window)
{
    setObjectName(QStringLiteral("FORM"));
    setFrameShape(QFrame::NoFrame);
    // Tab and the focus stay with the controls; the form is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(new Form(std::move(layOut)));
    auto *fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);
}

void ScrolledForm::setLeastSize(QSize least)
{
    widget()->setMinimumSize(least);
}

} // namespace vexo
