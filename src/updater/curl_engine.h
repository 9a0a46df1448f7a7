#pragma once
// The updater's sessions over libcurl as they run on the session's thread (session_thread.h): every
// call of a CurlEngine, and everything it waits on, runs there. What a call shows in the window goes
// to the window's thread through the thread's link; makeInetSession (inet_session.h) is the
// window's side.
#include "updater/inet_session.h"

#include <functional>
#include <memory>

namespace vexo {

class SessionLink;

// What a call shows in the window. Each runs on the window's thread, handed over by the link.
struct EngineWindow
{
    // A stage the call passed (session_status.h).
    std::function<void(int stage)> stage;
    // A block of a transfer moved (InetSession::Progress), `count` being what the blocks count;
    // false where the window asks the transfer to stop.
    std::function<bool(qint64 done, InetSession::ProgressCount count)> block;
};

class CurlEngine : public InetSession
{
public:
    // True while the engine holds a connection (or its handles) to let go of.
    virtual bool holdsConnection() const = 0;
};

// The engine of makeInetSession's session. A transfer's Progress is never called by the engine:
// its blocks go to the window's `block`.
std::unique_ptr<CurlEngine> makeCurlEngine(bool http, const QString &agent, InetSession::Limits limits,
                                           SessionLink &link, EngineWindow window);

} // namespace vexo
