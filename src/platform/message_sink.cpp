#include "platform/message_sink.h"

#include "platform/seam.h"

#include <cstdio>

namespace vexo {

namespace {

// The sink of a program that shows no windows: the box's words go to the standard error, and the
// box answers as nobody pressing a button would.
class UnattendedMessages : public MessageSink
{
public:
    MessageAnswer show(const MessageRequest &request) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.caption), qUtf8Printable(request.text));
        return unattendedAnswer(request);
    }
    void tones(const QList<Tone> &) override {}
};

constinit Seam<MessageSink> g_sink{stockOf<MessageSink, UnattendedMessages>};

} // namespace

MessageAnswer unattendedAnswer(const MessageRequest &request)
{
    switch (request.buttons()) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return MessageAnswer::No;
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

MessageSink &messageSink()
{
    return g_sink.get();
}

void setMessageSink(MessageSink *sink)
{
    g_sink.install(sink);
}

MessageAnswer showMessage(QWidget *owner, const QString &caption, const QString &text, unsigned style)
{
    MessageRequest request;
    request.owner = owner;
    request.caption = caption;
    request.text = text;
    request.style = style;
    return messageSink().show(request);
}

void playTones(const QList<Tone> &sequence)
{
    messageSink().tones(sequence);
}

} // namespace vexo
