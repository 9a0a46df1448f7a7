/*
 * Checks the timer wrapper and its control from the outside: identifiers drawn from a shared
 * counter, start and stop rules that depend on having an owner, and the QTimer children a running
 * timer leaves on that owner. Child counts are taken after deferred deletes have been run, so
 * timers already let go no longer show up. The control tests run a real event loop with a
 * one-millisecond interval. They watch how the owner's ONJOVTIMER answer decides whether ticking
 * goes on.
 */
#include "controls/jov_timer.h"

#include "quiet_waits.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace vexo;

namespace {

// Runs every pending deleteLater at once, without entering an event loop, so a child count taken
// right afterwards only sees objects still alive.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each new timer takes the identifier after the shared last one. After 2031 the two timers get
// 2032 and 2033, and after 65534 the next is 65535 while the one after wraps back to 2032, not to
// 0. A plain timer defaults to 1000 ms, a control's timer to 100 ms, and a new control is not
// running.
TEST(JovTimer, IdentifiersCountUpAndWrap)
{
    JOVTIMER::setLastIdentifier(2031);
    JOVTIMER first, second;
    EXPECT_EQ(first.ID(), 2032);
    EXPECT_EQ(second.ID(), 2033);
    EXPECT_EQ(first.Interval(), 1000);
    JOVTIMERCONTROL control;
    EXPECT_EQ(control.Timer().Interval(), 100);
    EXPECT_FALSE(control.Running());

    JOVTIMER::setLastIdentifier(65534);
    JOVTIMER top, wrapped;
    EXPECT_EQ(top.ID(), 65535);
    EXPECT_EQ(wrapped.ID(), 2032);
}

TEST(JovTimer, StartStopIntervalAndOwnerRules)
{
    // Without an owner there is nothing for a QTimer to belong to, so Start refuses.
    JOVTIMER orphan;
    EXPECT_FALSE(orphan.Start());
    EXPECT_FALSE(orphan.Running());

    QObject owner;
    JOVTIMER timer(&owner, 500);
    EXPECT_EQ(timer.setInterval(700), 700); // stopped: only stored
    EXPECT_FALSE(timer.Running());
    EXPECT_TRUE(timer.Start());
    EXPECT_FALSE(timer.Start()); // already running
    EXPECT_TRUE(timer.Running());
    // Starting leaves exactly one QTimer under the owner, carrying the interval stored while
    // stopped.
    ASSERT_EQ(owner.findChildren<QTimer *>().size(), 1);
    EXPECT_EQ(owner.findChildren<QTimer *>().first()->interval(), 700);

    EXPECT_EQ(timer.setInterval(300), 300); // running: set again with the new period
    EXPECT_TRUE(timer.Running());
    // Once deferred deletes have run, the owner still holds exactly one QTimer, now with the 300
    // ms period.
    flushDeletes();
    ASSERT_EQ(owner.findChildren<QTimer *>().size(), 1);
    EXPECT_EQ(owner.findChildren<QTimer *>().first()->interval(), 300);

    QObject other;
    EXPECT_EQ(timer.setOwner(&other), &other); // moves to the new owner's side
    flushDeletes();
    EXPECT_TRUE(timer.Running());
    // The running tick now lives only under the new owner.
    EXPECT_TRUE(owner.findChildren<QTimer *>().isEmpty());
    EXPECT_EQ(other.findChildren<QTimer *>().size(), 1);

    timer.Stop();
    EXPECT_FALSE(timer.Running());
    timer.Stop(); // harmless
    flushDeletes();
    EXPECT_TRUE(other.findChildren<QTimer *>().isEmpty());
}

// Leaving the scope of a running timer removes its QTimer from the owner. Destroying the owner
// mid-run leaves the timer stopped and unable to start again.
TEST(JovTimer, DestructionAndOwnerLossStopTheTick)
{
    QObject owner;
    {
        JOVTIMER timer(&owner, 5);
        ASSERT_TRUE(timer.Start());
    }
    flushDeletes();
    EXPECT_TRUE(owner.findChildren<QTimer *>().isEmpty());

    auto doomed = std::make_unique<QObject>();
    JOVTIMER timer(doomed.get(), 5);
    ASSERT_TRUE(timer.Start());
    doomed.reset();
    EXPECT_FALSE(timer.Running());
    EXPECT_FALSE(timer.Start()); // no owner any more
}

// A window that counts its timer ticks and answers as told.
struct TickOwner : QWidget, TimerOwner
{
    explicit TickOwner(std::optional<bool> answer)
    {
        // Counts ticks, remembers whether the control ever claimed to be running during a call,
        // and returns the answer fixed at construction.
        ONJOVTIMER = [this, answer](JOVTIMERCONTROL &control) {
            ++ticks;
            runningDuringCall = runningDuringCall || control.Running();
            return answer;
        };
    }
    int ticks = 0;
    bool runningDuringCall = false;
};

// An answer of false stops the control after that tick, so each Start yields exactly one tick.
TEST(JovTimerControl, FalseAnswerMakesAOneShot)
{
    TickOwner owner(false);
    auto *control = new JOVTIMERCONTROL(&owner);
    control->Timer().setInterval(1);
    control->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.ticks > 0; }, 5000));
    test::letTimePass(30); // thirty intervals: no second tick may come
    EXPECT_EQ(owner.ticks, 1);
    EXPECT_FALSE(control->Running());
    EXPECT_FALSE(owner.runningDuringCall);
    control->Start(); // one more tick after each start
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.ticks > 1; }, 5000));
    test::letTimePass(30); // nor a third
    EXPECT_EQ(owner.ticks, 2);
}

// Both true and an empty optional keep the control going past three ticks, yet the handler never
// sees Running() as true.
TEST(JovTimerControl, TrueOrNoAnswerKeepsTicking)
{
    for (const std::optional<bool> answer : {std::optional<bool>(true), std::optional<bool>()}) {
        TickOwner owner(answer);
        auto *control = new JOVTIMERCONTROL(&owner);
        control->Timer().setInterval(1);
        control->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return owner.ticks >= 3; }, 5000));
        EXPECT_TRUE(control->Running());
        EXPECT_FALSE(owner.runningDuringCall); // stopped while the owner works
    }
}

// A plain QWidget is no TimerOwner, so there is no handler to stop the control. Deleting the
// control removes its QTimer from the owner.
TEST(JovTimerControl, OwnerWithoutHandlerKeepsTheTimerRunning)
{
    QWidget owner;
    auto *control = new JOVTIMERCONTROL(&owner);
    control->Timer().setInterval(1);
    control->Start();
    test::letTimePass(20); // twenty intervals: none may stop it
    EXPECT_TRUE(control->Running());
    delete control; // destruction kills its tick
    flushDeletes();
    EXPECT_TRUE(owner.findChildren<QTimer *>().isEmpty());
}

} // namespace
