#pragma once
// The thread a session's calls run on, so that the window's thread never waits on the network: a
// name look-up, a connection being made, a reply, the end of a connection and libcurl's own waits
// (the look-up thread it joins, an FTP server's last reply) all happen there. The window's thread
// hands it one call at a time and runs its events while the call lasts; what the call shows in the
// window (a status text, a block of the progress bar) comes back to the window's thread as a note,
// in the order it was told.
#include <QDeadlineTimer>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

namespace vexo {

// The running call's side of the thread, used from the session's thread.
class SessionLink
{
public:
    virtual ~SessionLink() = default;
    // Runs `note` on the window's thread while the call lasts, after the notes told before it; it
    // is dropped where the window left the call.
    virtual void tell(std::function<void()> note) = 0;
    // Runs `question` on the window's thread (after the notes told before it) and waits for its
    // answer; false where the window left the call.
    virtual bool ask(std::function<bool()> question) = 0;
    // True once the window asked the running call to stop.
    virtual bool stopping() const = 0;
    // The call took the stop up: what is left of it waits on nothing (no network, no look-up).
    virtual void stopTaken() = 0;
};

class SessionThread final : public SessionLink, public std::enable_shared_from_this<SessionThread>
{
public:
    // How long the window waits for a call it asked to stop to take the stop up. A call that has
    // not taken it up by then is inside a wait of libcurl's, and the window leaves it.
    static constexpr int kStopPatienceMs = 500;

    // A new thread, waiting for its first call. It is never joined: it ends after retire()'s job.
    static std::shared_ptr<SessionThread> start();

    SessionThread(const SessionThread &) = delete;
    SessionThread &operator=(const SessionThread &) = delete;
    ~SessionThread() override;

    // From the window's thread. Runs `job` on the session's thread and returns once it ended, the
    // window's events and the call's notes running meanwhile. False where the window left the
    // call: it was asked to stop and did not take the stop up in time, or the session went
    // (retire()) meanwhile. The thread then ends the job by itself, and takes no other call.
    bool run(std::function<void()> job);
    // From the window's events during run(): asks the running call to stop.
    void stop();
    // Hands the thread its last job, run after the call it may be running; the thread ends after
    // it. Never waits. The notes of a call left behind are dropped.
    void retire(std::function<void()> last = {});

    void tell(std::function<void()> note) override;
    bool ask(std::function<bool()> question) override;
    bool stopping() const override;
    void stopTaken() override;

private:
    // A note, or a question with its answer.
    struct Note
    {
        std::function<void()> note;
        std::function<bool()> question;
        quint64 number = 0; // a question's, to find its answer
    };

    SessionThread() = default;
    void loop();
    // Runs the notes waiting (on the window's thread). False once the call has ended and every note
    // before its end ran.
    bool handOver();
    // Wakes the window's thread from its wait for events; with m_mutex held.
    void wakeWindow();

    mutable std::mutex m_mutex;
    std::condition_variable m_jobs;    // the thread waits for a job
    std::condition_variable m_changed; // a question waits for its answer; the window without events
    std::optional<std::function<void()>> m_job;
    std::function<void()> m_last;
    bool m_retired = false;
    bool m_done = true;        // the last job handed over has ended
    bool m_stop = false;       // the window asked the running call to stop
    bool m_stopTaken = false;  // ... and the call took the stop up
    QDeadlineTimer m_stopDeadline; // ... and the window leaves it, unless taken up, at this time
    bool m_left = false;       // the window left the running call
    std::deque<Note> m_notes;
    quint64 m_asked = 0;       // the questions asked so far
    quint64 m_answered = 0;    // ... and answered (in order)
    bool m_answer = false;     // the last answer
    QObject *m_waker = nullptr; // on the window's thread while run() lasts: events posted to it wake
                                // the window's wait
};

} // namespace vexo
