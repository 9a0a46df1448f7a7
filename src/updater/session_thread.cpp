#include "updater/session_thread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <thread>

namespace vexo {

std::shared_ptr<SessionThread> SessionThread::start()
{
    std::shared_ptr<SessionThread> thread(new SessionThread);
    // The thread holds its own reference: it ends its work, and goes, whoever else let go of it.
    std::thread([thread] { thread->loop(); }).detach();
    return thread;
}

SessionThread::~SessionThread() = default;

void SessionThread::loop()
{
    for (;;) {
        std::function<void()> job;
        bool last = false;
        {
            std::unique_lock lock(m_mutex);
            m_jobs.wait(lock, [this] { return m_job.has_value() || m_retired; });
            if (m_job) {
                job = std::move(*m_job);
                m_job.reset();
            } else {
                job = std::move(m_last);
                last = true;
            }
        }
        if (job)
            job();
        job = nullptr; // what the job holds goes here, not on the window's thread
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
            wakeWindow();
        }
        if (last)
            return;
    }
}

bool SessionThread::run(std::function<void()> job)
{
    // Without an event loop on this thread there are no events to run: it waits for the notes.
    const bool events = QCoreApplication::instance() != nullptr && QAbstractEventDispatcher::instance() != nullptr;
    QObject waker;
    {
        const std::lock_guard lock(m_mutex);
        m_job = std::move(job);
        m_done = false;
        m_stop = false;
        m_stopTaken = false;
        m_left = false;
        m_notes.clear();
        m_waker = events ? &waker : nullptr;
    }
    m_jobs.notify_all();
    for (;;) {
        if (!handOver())
            break;
        {
            std::unique_lock lock(m_mutex);
            // The session went during the call (retire() from the window's events): the window
            // leaves the call at once, to end by itself.
            if (m_left) {
                m_waker = nullptr;
                return false;
            }
            // A call asked to stop that has not taken the stop up within the patience waits on the
            // network inside libcurl: the window leaves it to end there.
            if (m_stop && !m_stopTaken && !m_done) {
                const QDeadlineTimer patience = m_stopDeadline;
                if (patience.hasExpired()) {
                    m_left = true;
                    m_notes.clear();
                    m_waker = nullptr;
                    m_changed.notify_all();
                    return false;
                }
            }
            if (!events) {
                m_changed.wait_for(lock, std::chrono::milliseconds(50),
                                   [this] { return !m_notes.empty() || m_done || m_stop; });
                continue;
            }
        }
        // Returns once an event came: the window's own, or one a note, the call's end or the
        // patience's end posted.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const std::lock_guard lock(m_mutex);
    m_waker = nullptr;
    return true;
}

bool SessionThread::handOver()
{
    for (;;) {
        Note next;
        {
            const std::lock_guard lock(m_mutex);
            if (m_notes.empty())
                return !m_done;
            next = std::move(m_notes.front());
            m_notes.pop_front();
        }
        if (next.question) {
            const bool answer = next.question();
            const std::lock_guard lock(m_mutex);
            m_answer = answer;
            m_answered = next.number;
            m_changed.notify_all();
        } else if (next.note) {
            next.note();
        }
    }
}

void SessionThread::stop()
{
    QObject *waker = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (m_done || m_stop)
            return;
        m_stop = true;
        m_stopDeadline = QDeadlineTimer(kStopPatienceMs);
        waker = m_waker;
        m_changed.notify_all();
    }
    // The window's wait wakes when the patience ends, whatever else happens meanwhile.
    if (waker)
        QTimer::singleShot(kStopPatienceMs + 1, waker, [] {});
}

void SessionThread::retire(std::function<void()> last)
{
    {
        const std::lock_guard lock(m_mutex);
        m_retired = true;
        m_last = std::move(last);
        m_left = true;
        m_notes.clear();
        m_waker = nullptr;
        m_changed.notify_all();
    }
    m_jobs.notify_all();
}

void SessionThread::tell(std::function<void()> note)
{
    const std::lock_guard lock(m_mutex);
    if (m_left)
        return;
    const bool waiting = m_notes.empty();
    m_notes.push_back(Note{std::move(note), {}, 0});
    // The window takes every note waiting each time it wakes: only the first needs to wake it.
    if (waiting)
        wakeWindow();
}

bool SessionThread::ask(std::function<bool()> question)
{
    std::unique_lock lock(m_mutex);
    if (m_left)
        return false;
    const quint64 number = ++m_asked;
    m_notes.push_back(Note{{}, std::move(question), number});
    wakeWindow();
    m_changed.wait(lock, [this, number] { return m_left || m_answered >= number; });
    return m_answered >= number && m_answer;
}

bool SessionThread::stopping() const
{
    const std::lock_guard lock(m_mutex);
    return m_stop || m_left;
}

void SessionThread::stopTaken()
{
    const std::lock_guard lock(m_mutex);
    m_stopTaken = true;
}

void SessionThread::wakeWindow()
{
    if (m_waker)
        QCoreApplication::postEvent(m_waker, new QEvent(QEvent::User));
    else
        m_changed.notify_all();
}

} // namespace vexo
