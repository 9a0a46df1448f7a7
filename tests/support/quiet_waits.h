#pragma once

// The waits a test may make that are not for a condition. Anything that is to happen is waited for
// (QTRY_VERIFY_WITH_TIMEOUT, QTRY_COMPARE_WITH_TIMEOUT, QTest::qWaitFor); these are for the rest,
// and name why they wait.

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace vexo::test {

// Delivers what is queued now (queued calls, posted events, deferred deletions), then returns: after
// it, whatever the last step set off without a timer has happened.
inline void runQueuedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lets the event loop run for `ms` milliseconds, for a test that proves that something does NOT
// happen within a time (a stopped timer that must not fire, a window that must stay, a count that
// must not grow), or that holds a window for a person to look at. Never a wait for something to
// happen.
inline void letTimePass(int ms)
{
    QTest::qWait(ms);
}

} // namespace vexo::test
