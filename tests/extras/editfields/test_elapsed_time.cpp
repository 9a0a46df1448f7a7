/*
 * Tests a stopwatch driven by explicit millisecond timestamps. start and stop take the time as an
 * argument, and value(style, now, text) reports the accumulated seconds in one of several shapes.
 */
#include "editfields/elapsed_time.h"

#include <gtest/gtest.h>

using vexo::ElapsedTime;

// Each run is cut to whole seconds before it is added: 3 s from the first run plus 2 s from 10'000
// to 12'900 gives 5.
TEST(ElapsedTime, RunsAddUpTheirWholeSeconds)
{
    ElapsedTime t;
    t.start(1'000);
    t.stop(4'000);
    EXPECT_EQ(t.value(1, 9'000, {}).toLongLong(), 3); // a stopped counter shows its total
    t.start(10'000);
    EXPECT_EQ(t.value(1, 12'000, {}).toLongLong(), 5);
    t.stop(12'900);
    EXPECT_EQ(t.value(1, 20'000, {}).toLongLong(), 5); // part seconds of a run are cut
    t.reset();
    EXPECT_EQ(t.value(1, 20'000, {}).toLongLong(), 0);
    EXPECT_FALSE(t.running());
}

TEST(ElapsedTime, StartAndStopTwiceChangeNothing)
{
    ElapsedTime t;
    t.stop(5'000);
    EXPECT_EQ(t.value(1, 5'000, {}).toLongLong(), 0);
    t.start(1'000);
    t.start(3'000); // keeps the first start
    EXPECT_EQ(t.value(1, 4'000, {}).toLongLong(), 3);
    t.stop(4'000);
    t.stop(8'000);
    EXPECT_EQ(t.value(1, 9'000, {}).toLongLong(), 3);
}

// Style 1 gives seconds and style 2 whole minutes. Style 3 gives minutes rounded to two decimals,
// so 100 s gives 1.67. Style 0 returns the text argument unchanged, and style 4 gives an invalid
// QVariant.
TEST(ElapsedTime, Styles)
{
    struct Case
    {
        int style;
        qint64 elapsedMs;
        QVariant expected;
    };
    const Case cases[] = {
        {1, 119'000, qint64(119)}, {2, 119'000, qint64(1)}, {2, 120'000, qint64(2)},
        {3, 90'000, 1.5},          {3, 100'000, 1.67},      {0, 5'000, QStringLiteral("12:34:56")},
    };
    for (const Case &c : cases) {
        ElapsedTime t;
        t.start(0);
        EXPECT_EQ(t.value(c.style, c.elapsedMs, QStringLiteral("12:34:56")), c.expected) << c.style << " " << c.elapsedMs;
    }
    ElapsedTime t;
    EXPECT_FALSE(t.value(4, 0, {}).isValid());
    // Days of running never wrap.
    t.start(0);
    EXPECT_EQ(t.value(1, 3LL * 86'400'000, {}).toLongLong(), 3 * 86'400);
}
