#include "platform/widgets/boxes_after_event.h"

#include "platform/message_sink.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace vexo {

namespace {

struct HeldBox
{
    QPointer<QWidget> owner;
    MessageRequest request;
};

// Stands in front of the installed sink while a scope lives.
class HoldingSink : public MessageSink
{
public:
    MessageAnswer show(const MessageRequest &request) override;
    void tones(const QList<Tone> &sequence) override { below->tones(sequence); }

    MessageSink *below = nullptr;
    int depth = 0;
};

HoldingSink g_holding;
QList<HeldBox> g_held;
bool g_posted = false;
bool g_opening = false;

// The sink that shows boxes now: the one under the holding sink while a scope lives.
MessageSink &openingSink()
{
    return g_holding.depth > 0 && g_holding.below ? *g_holding.below : messageSink();
}

void openHeld()
{
    g_posted = false;
    // A box open now (whose loop ran this) opens the rest in turn once it is answered.
    if (g_opening)
        return;
    g_opening = true;
    while (!g_held.isEmpty()) {
        HeldBox box = g_held.takeFirst();
        box.request.owner = box.owner;
        openingSink().show(box.request);
    }
    g_opening = false;
}

MessageAnswer HoldingSink::show(const MessageRequest &request)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (request.buttons() != MB_OK || !app)
        return below->show(request);
    g_held.append(HeldBox{request.owner, request});
    if (!g_posted) {
        g_posted = true;
        QMetaObject::invokeMethod(app, &openHeld, Qt::QueuedConnection);
    }
    return MessageAnswer::Ok;
}

} // namespace

BoxesAfterEvent::BoxesAfterEvent()
{
    if (g_holding.depth++ == 0) {
        g_holding.below = &messageSink();
        setMessageSink(&g_holding);
    }
}

BoxesAfterEvent::~BoxesAfterEvent()
{
    if (--g_holding.depth == 0) {
        if (&messageSink() == &g_holding)
            setMessageSink(g_holding.below);
        g_holding.below = nullptr;
    }
}

} // namespace vexo
