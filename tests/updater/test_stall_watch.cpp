#include "updater/stall_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexo {
namespace {

using Verdict = StallWatch::Verdict;

struct Turn
{
    qint64 now;
    quint64 activity;
    qint64 file;         // the file's bytes so far
    qint64 wire;         // every byte received so far but the heads
    qint64 arrived = -1; // the bytes received that count as the file arriving; below 0: the file's
};

struct Timeline
{
    const char *label;
    bool download;
    std::vector<Turn> turns; // every turn but the last goes on
    Verdict verdict;         // the last turn's
    qint64 otherBytes = 0;   // told with a verdict
    qint64 fileGrowth = 0;   // ... and the file's bytes over the time judged
};

// A turn is judged at one instant. The low-speed time is a second and the low-speed rate 512 bytes
// a second. A turn the machine held back (here by seconds) is judged like any other: where the file
// has had no byte since the watch began, the cause is that, never a slow file, whichever time ran
// out first. Where the file comes compressed, the bytes that count as it arriving (the caller's)
// keep it going as they come, and the file's own growth does too. With its verdict the watch tells
// the other bytes and the file's growth over the stretch it judged (a caller names the cause by
// them): none of the file over an idle time, the few bytes of a slow span. A span that ends in
// silence (nothing at all since the file's last byte) is left to the idle rule: a server that
// stopped is no slow file.
TEST(StallWatch, EveryTurnIsJudgedAtOneInstant)
{
    const std::vector<Timeline> timelines{
        {"not yet connected: no time runs", true, {{0, 0, 0, 0}, {60000, 0, 0, 0}}, Verdict::Going},
        {"filler only, to the millisecond",
         true,
         {{0, 1, 0, 0}, {400, 1, 0, 300000}, {999, 1, 0, 700000}, {1000, 1, 0, 710000}},
         Verdict::Idle,
         710000},
        {"filler only, the turn held back past both times",
         true,
         {{0, 1, 0, 0}, {250, 1, 0, 20000}, {5000, 1, 0, 90000}},
         Verdict::Idle,
         90000},
        {"the first turn after connecting held back", true, {{3, 1, 0, 10}, {9000, 1, 0, 4000}}, Verdict::Idle, 3990},
        {"a byte of the file now and then among filler",
         true,
         {{0, 1, 0, 0}, {300, 2, 1, 65537}, {600, 3, 2, 131074}, {900, 4, 3, 196611}, {1000, 4, 3, 200000}},
         Verdict::Slow,
         199997,
         3},
        {"the file at the rate, then trickling",
         true,
         {{0, 1, 0, 0},
          {500, 2, 400, 400},
          {1000, 3, 800, 800},
          {1500, 4, 900, 900},
          {1900, 5, 1000, 1000},
          {2000, 6, 1001, 1001}},
         Verdict::Slow,
         0,
         201},
        // A span whose last progress was followed by nothing at all waits for the idle time: the
        // server stopped, it did not trickle.
        {"the file at the rate, then a little, then nothing at all",
         true,
         {{0, 1, 0, 0},
          {500, 2, 400, 400},
          {1000, 3, 800, 800},
          {1500, 4, 900, 900},
          {1900, 5, 1000, 1000},
          {2000, 5, 1000, 1000},
          {2899, 5, 1000, 1000},
          {2900, 5, 1000, 1000}},
         Verdict::Idle},
        {"a hundred bytes of the file, then nothing at all",
         true,
         {{0, 1, 0, 0}, {10, 2, 100, 100}, {1000, 2, 100, 100}, {1010, 2, 100, 100}},
         Verdict::Idle},
        {"a byte of the file just before the span ends, the turn held back",
         true,
         {{0, 1, 0, 0}, {990, 2, 1, 5000}, {1980, 2, 1, 9000}},
         Verdict::Slow,
         8999,
         1},
        {"the file at the rate for spans on end",
         true,
         {{0, 1, 0, 0}, {1000, 2, 600, 600}, {2000, 3, 1200, 1200}, {3000, 4, 1712, 1712}, {3999, 4, 1712, 1712}},
         Verdict::Going},
        {"the file a byte short of the rate",
         true,
         {{0, 1, 0, 0}, {1000, 2, 600, 600}, {2000, 3, 1111, 1200}},
         Verdict::Slow,
         89,
         511},
        {"a listing: a trickle is progress", false, {{0, 1, 0, 0}, {900, 2, 0, 10}, {1800, 3, 0, 20}},
         Verdict::Going},
        // Compressed: the bytes that count as the file arriving come before the file grows.
        {"a compressed block coming at the rate, none of it unfolded yet",
         true,
         {{0, 1, 0, 0, 0}, {1000, 2, 0, 610, 600}, {2000, 3, 0, 1220, 1200}, {3000, 4, 0, 1830, 1800},
          {3999, 4, 0, 1830, 1800}},
         Verdict::Going},
        {"a compressed block coming below the rate",
         true,
         {{0, 1, 0, 0, 0}, {500, 2, 0, 150, 140}, {1000, 3, 0, 300, 290}},
         Verdict::Slow,
         10},
        {"a few compressed bytes unfolding to much of the file",
         true,
         {{0, 1, 0, 0, 0}, {1000, 2, 60000, 100, 90}, {2000, 3, 120000, 200, 180}, {2999, 3, 120000, 200, 180}},
         Verdict::Going},
        {"filler past the longest block: nothing more counts, bytes keep coming",
         true,
         {{0, 1, 0, 0, 0}, {300, 2, 0, 130000, 130000}, {600, 2, 0, 300000, 130000}, {1300, 2, 0, 500000, 130000}},
         Verdict::Idle,
         370000},
        {"a listing that stops", false, {{0, 1, 0, 0}, {900, 2, 0, 10}, {1900, 2, 0, 12}}, Verdict::Idle, 2},
    };
    for (const Timeline &t : timelines) {
        SCOPED_TRACE(t.label);
        StallWatch watch(1000, 512, t.download);
        for (size_t i = 0; i < t.turns.size(); ++i) {
            const Turn &turn = t.turns[i];
            const Verdict v =
                watch.turn(turn.now, {turn.activity, turn.file, turn.arrived < 0 ? turn.file : turn.arrived, turn.wire});
            if (i + 1 < t.turns.size()) {
                ASSERT_EQ(v, Verdict::Going) << "turn at " << turn.now;
            } else {
                EXPECT_EQ(v, t.verdict);
                if (t.verdict != Verdict::Going) {
                    EXPECT_EQ(watch.otherBytes(), t.otherBytes);
                    EXPECT_EQ(watch.fileGrowth(), t.fileGrowth);
                }
            }
        }
    }
}

} // namespace
} // namespace vexo
