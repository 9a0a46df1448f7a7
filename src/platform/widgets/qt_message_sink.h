#pragma once

#include "platform/message_sink.h"

namespace vexo {

// Shows real message boxes (modal, with the owner as parent while its window shows, and with no grab
// left to keep the keys from them) and beeps. The program installs it at
// start-up (`installWidgetSeams`).
class QtMessageSink : public MessageSink
{
public:
    MessageAnswer show(const MessageRequest &request) override;
    void tones(const QList<Tone> &sequence) override;
};

} // namespace vexo
