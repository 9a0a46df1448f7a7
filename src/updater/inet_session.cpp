// The window's side of the updater's sessions (makeInetSession): every call runs on the session's
// own thread (session_thread.h) while the window's events run, so that the window never waits on
// the network. The engine (curl_engine.h) and its connection live on that thread and end there.
#include "updater/curl_engine.h"
#include "updater/inet_session.h"
#include "updater/session_status.h"
#include "updater/session_thread.h"

#include <curl/curl.h>

#include <functional>
#include <memory>

namespace vexo {

namespace {

class ThreadedSession final : public InetSession
{
public:
    ThreadedSession(bool http, const QString &agent, StatusHook status, Limits limits)
        : m_http(http), m_agent(agent), m_status(std::move(status)), m_limits(std::move(limits))
    {
    }
    ~ThreadedSession() override
    {
        m_status = nullptr; // the owner may be going: tell it nothing more
        *m_alive = false;   // a call still on the window's stack returns without touching this
        retire();
    }
    ThreadedSession(const ThreadedSession &) = delete;
    ThreadedSession &operator=(const ThreadedSession &) = delete;

    bool isHttp() const override { return m_http; }
    void setProxy(const QString &proxy) override { m_proxy = proxy; }

    bool ConnectRemote(const QString &server, const QString &user, const QString &password) override
    {
        if (m_busy)
            return false;
        // A connection held before ends on its own thread; the new one gets a thread of its own.
        retire();
        return call([server, user, password](CurlEngine &engine) { return engine.ConnectRemote(server, user, password); });
    }
    void CloseRemote() override
    {
        if (m_busy)
            return; // the running call ends first; the owner closes after it
        const bool had = m_told.holds;
        if (had)
            show(StageClosing);
        // The connection ends on its thread (an FTP server is told QUIT and may be slow to answer).
        retire();
        if (had)
            show(StageClosed);
    }
    bool SetCurDir(const QString &directory) override
    {
        return !m_busy && call([directory](CurlEngine &engine) { return engine.SetCurDir(directory); });
    }
    QString GetCurDir() override { return m_told.cwd; }
    QList<ListingEntry> Directory(const QString &mask) override
    {
        if (m_busy)
            return {};
        auto listing = std::make_shared<QList<ListingEntry>>();
        call([mask, listing](CurlEngine &engine) {
            *listing = engine.Directory(mask);
            return true;
        });
        return *listing;
    }
    bool getFile(const QString &name, const QString &localPath, qint64 expectedSize,
                 const Progress &progress) override
    {
        if (m_busy)
            return false;
        m_told.count = ProgressCount::FileBytes;
        return transfer(progress, [name, localPath, expectedSize](CurlEngine &engine) {
            return engine.getFile(name, localPath, expectedSize, {});
        });
    }
    bool lastSizeChecked() const override { return m_told.sizeChecked; }
    ProgressCount progressCount() const override { return m_told.count; }
    bool putFile(const QString &localPath, const QString &name, const Progress &progress) override
    {
        if (m_busy)
            return false;
        return transfer(progress, [localPath, name](CurlEngine &engine) { return engine.putFile(localPath, name, {}); });
    }
    bool DeleteFile(const QString &name) override
    {
        return !m_busy && call([name](CurlEngine &engine) { return engine.DeleteFile(name); });
    }
    bool CreateDir(const QString &name) override
    {
        return !m_busy && call([name](CurlEngine &engine) { return engine.CreateDir(name); });
    }
    bool RemoveDir(const QString &name) override
    {
        return !m_busy && call([name](CurlEngine &engine) { return engine.RemoveDir(name); });
    }
    void abortCall() override
    {
        if (m_busy && m_thread)
            m_thread->stop();
    }
    int Error() const override { return m_told.error; }
    QString ErrorMsg() const override { return m_told.errorMsg; }

private:
    // What the window reads of the engine, taken over when a call ends.
    struct Told
    {
        int error = 0;
        QString errorMsg;
        QString cwd;
        bool sizeChecked = true;
        ProgressCount count = ProgressCount::FileBytes;
        bool holds = false; // the engine holds a connection
    };

    // A transfer's call, its progress told its blocks for as long as the call lasts.
    bool transfer(const Progress &progress, std::function<bool(CurlEngine &)> work)
    {
        const std::shared_ptr<bool> alive = m_alive;
        m_progress = &progress;
        const bool ok = call(std::move(work));
        if (*alive)
            m_progress = nullptr;
        return ok;
    }
    // Runs `work` on the session's thread (a new one where none is), with the proxy set now, and
    // takes over what the window reads of the engine when it ends. A call the window left (a stop
    // the engine did not take up in time) is told as stopped: its thread, and the connection, end
    // by themselves.
    bool call(std::function<bool(CurlEngine &)> work)
    {
        if (!m_thread) {
            m_thread = SessionThread::start();
            EngineWindow window;
            window.stage = [this](int stage) { show(stage); };
            window.block = [this](qint64 done, ProgressCount count) { return block(done, count); };
            m_engine = makeCurlEngine(m_http, m_agent, m_limits, *m_thread, std::move(window));
        }
        auto ok = std::make_shared<bool>(false);
        auto told = std::make_shared<Told>();
        m_busy = true;
        const std::shared_ptr<bool> alive = m_alive; // the window's events may end the session meanwhile
        const std::shared_ptr<SessionThread> thread = m_thread; // held while the call lasts
        const bool ended = thread->run([engine = m_engine, proxy = m_proxy, ok, told, work = std::move(work)] {
            engine->setProxy(proxy); // the proxy as set when the call began
            *ok = work(*engine);
            *told = Told{engine->Error(),          engine->ErrorMsg(),      engine->GetCurDir(),
                         engine->lastSizeChecked(), engine->progressCount(), engine->holdsConnection()};
        });
        if (!*alive)
            return false;
        m_busy = false;
        if (!ended) {
            retire();
            m_told.error = int(CURLE_ABORTED_BY_CALLBACK);
            m_told.errorMsg = QStringLiteral("Aktarım durduruldu");
            return false;
        }
        m_told = *told;
        return *ok;
    }
    // Hands the thread the end of its engine, which goes there with its connection; never waits.
    void retire()
    {
        if (m_thread)
            m_thread->retire([engine = std::move(m_engine)]() mutable { engine.reset(); });
        m_thread.reset();
        m_engine.reset();
        m_told.holds = false;
        m_told.cwd.clear();
    }
    void show(int stage) const
    {
        if (m_status && !m_http)
            m_status(stage);
    }
    bool block(qint64 done, ProgressCount count)
    {
        m_told.count = count;
        if (m_progress && *m_progress && !(*m_progress)(done)) {
            if (m_thread)
                m_thread->stop();
            return false;
        }
        return true;
    }

    bool m_http;
    QString m_agent;
    StatusHook m_status;
    Limits m_limits;
    QString m_proxy;
    std::shared_ptr<SessionThread> m_thread;
    std::shared_ptr<CurlEngine> m_engine;
    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // false once the session is going
    const Progress *m_progress = nullptr; // the running transfer's
    Told m_told;                          // as the engine last told it
};

} // namespace

std::unique_ptr<InetSession> makeInetSession(bool http, const QString &agent, InetSession::StatusHook status,
                                             InetSession::Limits limits)
{
    return std::make_unique<ThreadedSession>(http, agent, std::move(status), std::move(limits));
}

} // namespace vexo
