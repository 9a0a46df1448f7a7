// The pool GMP's numbers take their room from: every block holds the size asked for apart from the
// others, a block grown or shrunk keeps what it held across the sizes of the lists and past the
// largest, a thread's blocks serve the threads after it when it ends (freed there or elsewhere,
// before or after its end), a child forked while another thread holds the pool's lock makes numbers,
// and numbers worked through it come out right. Under the address sanitizer, which runs the pool as
// every build does, the sanitizer sees what it would see without the pool: a freed block (before and
// after blocks of its size are taken again), a block's bytes past its size and the gap after it are
// out of reach, and touching them is reported; a free of a block that is not out stops the program.

#include "solver/number_pool.h"

#include "child_process.h"

#include <gmpxx.h>
#include <sanitizer/asan_interface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace vexo::exact;

namespace {

struct Held
{
    unsigned char *at;
    std::size_t size;
    unsigned char mark;
};

void fill(const Held &h)
{
    std::memset(h.at, h.mark, h.size);
}

bool intact(const Held &h)
{
    return std::all_of(h.at, h.at + h.size, [&](unsigned char c) { return c == h.mark; });
}

// Sizes on both sides of every list's edge, and past the largest.
std::vector<std::size_t> edgeSizes()
{
    std::vector<std::size_t> sizes{1, 8};
    for (std::size_t edge = 16; edge <= kLargestPooled; edge += 16) {
        sizes.push_back(edge - 1);
        sizes.push_back(edge);
        sizes.push_back(edge + 1);
    }
    sizes.push_back(4096);
    return sizes;
}

TEST(NumberPool, BlocksOfEverySizeHoldTheirBytesApartAndAligned)
{
    std::vector<Held> held;
    unsigned char mark = 1;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t size : edgeSizes()) {
            Held h{static_cast<unsigned char *>(poolAllocate(size)), size, mark++};
            ASSERT_NE(h.at, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h.at) % 16, 0u) << size;
            fill(h);
            held.push_back(h);
        }
    }
    for (const Held &h : held)
        EXPECT_TRUE(intact(h)) << h.size;
    // Freed and taken again: each block still holds its own bytes only.
    for (std::size_t i = 0; i < held.size(); i += 2)
        poolFree(held[i].at, held[i].size);
    for (std::size_t i = 0; i < held.size(); i += 2) {
        held[i].at = static_cast<unsigned char *>(poolAllocate(held[i].size));
        held[i].mark = static_cast<unsigned char>(held[i].mark ^ 0xff);
        fill(held[i]);
    }
    for (const Held &h : held) {
        EXPECT_TRUE(intact(h)) << h.size;
        poolFree(h.at, h.size);
    }
}

TEST(NumberPool, AGrownOrShrunkBlockKeepsWhatItHeld)
{
    const std::vector<std::size_t> sizes = edgeSizes();
    for (std::size_t from : sizes) {
        for (std::size_t to : {std::size_t(1), from + 1, from + 15, from + 16, from * 2, std::size_t(600), from / 2 + 1}) {
            auto *block = static_cast<unsigned char *>(poolAllocate(from));
            for (std::size_t i = 0; i < from; ++i)
                block[i] = static_cast<unsigned char>(i * 7 + from);
            auto *moved = static_cast<unsigned char *>(poolReallocate(block, from, to));
            for (std::size_t i = 0; i < std::min(from, to); ++i)
                ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 7 + from)) << from << " to " << to << " at " << i;
            std::memset(moved, 0xab, to); // the whole new size is the block's
            poolFree(moved, to);
        }
    }
}

TEST(NumberPool, EndedThreadsLeaveTheirBlocksToTheThreadsAfter)
{
    constexpr int kBlocks = 20000; // 1.25 MiB of 64-byte blocks a thread: more than a chunk
    auto work = [] {
        std::vector<void *> blocks;
        for (int i = 0; i < kBlocks; ++i)
            blocks.push_back(poolAllocate(64));
        for (void *b : blocks)
            poolFree(b, 64);
        poolReleaseHeld(); // under the sanitizer, freed blocks are held back: they go to the lists now
    };
    std::thread(work).join();
    const std::size_t after = poolChunks();
    for (int t = 0; t < 20; ++t)
        std::thread(work).join();
    // Each thread in turn takes the blocks and chunk rests the one before left: a chunk or two more
    // at most, never two per thread.
    EXPECT_LE(poolChunks(), after + 2);
}

TEST(NumberPool, BlocksFreedByAnotherThreadOrAfterTheirThreadEnded)
{
    std::vector<void *> made;
    std::thread([&] {
        for (int i = 0; i < 5000; ++i)
            made.push_back(poolAllocate(24));
    }).join();
    // Freed in another thread, after the thread that took them ended; and taken there again.
    std::vector<void *> again;
    std::thread([&] {
        for (void *b : made)
            poolFree(b, 24);
        poolReleaseHeld();
        for (int i = 0; i < 5000; ++i)
            again.push_back(poolAllocate(24));
        for (void *b : again)
            std::memset(b, 2, 24);
        for (void *b : again)
            poolFree(b, 24);
    }).join();
    std::sort(made.begin(), made.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(made, again);

    // A thread's own number freed as the thread ends, after its lists may have been handed over.
    std::thread([] {
        thread_local mpz_class late;
        late = 1;
        late <<= 3000;
        static_cast<void>(poolAllocate(40));
    }).join();
    std::thread([] {
        mpz_class after = 1;
        after <<= 3000;
        EXPECT_EQ(mpz_sizeinbase(after.get_mpz_t(), 2), 3001u);
    }).join();

    // A block freed after its thread handed its lists over (the destructor of a thread-local made
    // before the thread's first block runs after the hand-over) is not lost: the next thread that
    // needs a block of its size takes it.
    struct FreedLate
    {
        void *block = nullptr;
        FreedLate() = default;
        FreedLate(const FreedLate &) = delete;
        FreedLate &operator=(const FreedLate &) = delete;
        ~FreedLate()
        {
            if (block != nullptr)
                poolFree(block, 200);
        }
    };
    void *late = nullptr;
    std::thread([&late] {
        thread_local FreedLate holder;
        FreedLate &h = holder;
        h.block = poolAllocate(200);
        std::memset(h.block, 3, 200);
        late = h.block;
    }).join();
    void *next = nullptr;
    std::thread([&next] {
        poolReleaseHeld();
        next = poolAllocate(200);
        poolFree(next, 200);
    }).join();
    EXPECT_EQ(next, late);
}

// The child has one thread, the one that forked; that thread had taken no block, so it has neither
// lists nor a chunk of its own, and its first block needs the lock, which the thread holding it in the
// parent is not there to let go.
TEST(NumberPool, AChildForkedWhileAnotherThreadHoldsTheLockMakesNumbers)
{
    std::mutex m;
    std::condition_variable changed;
    bool held = false;
    bool forking = false;
    bool forked = false;
    std::thread holder([&] {
        whilePoolLocked([&] {
            std::unique_lock lock(m);
            held = true;
            changed.notify_all();
            changed.wait(lock, [&] { return forking; });
            // A fork that waits for the pool's lock comes back only once it is let go, so the holder
            // lets go after a while whatever happens; a fork that does not wait comes back at once,
            // while the lock is still held.
            changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return forked; });
        });
    });
    int status = -2;
    std::thread([&] {
        {
            std::unique_lock lock(m);
            changed.wait(lock, [&] { return held; });
            forking = true;
            changed.notify_all();
        }
        // A child that waits for the lock for ever is ended by startChild's alarm: status -1.
        const int child = vexo::test::startChild([] {
            void *first = poolAllocate(48);
            std::memset(first, 5, 48);
            poolFree(first, 48);
            mpz_class f = 1;
            for (int i = 2; i <= 100; ++i)
                f *= i;
            mpz_class g;
            mpz_fac_ui(g.get_mpz_t(), 100);
            return f == g && poolChunks() > 0;
        });
        {
            const std::lock_guard lock(m);
            forked = true;
        }
        changed.notify_all();
        status = vexo::test::waitChild(child);
    }).join();
    holder.join();
    EXPECT_EQ(status, 0);
}

TEST(NumberPool, NumbersWorkedThroughThePoolComeOutRight)
{
    EXPECT_TRUE(numberPoolInstalled());
    // Grown a word at a time through every list and past the largest, and shrunk back.
    mpz_class power = 1;
    for (int k = 1; k <= 6000; ++k) {
        power *= 3;
        if (k % 1000 == 0) {
            mpz_class direct;
            mpz_ui_pow_ui(direct.get_mpz_t(), 3, static_cast<unsigned long>(k));
            ASSERT_EQ(power, direct) << k;
        }
    }
    mpz_class down = power;
    for (int k = 0; k < 5999; ++k)
        mpz_divexact_ui(down.get_mpz_t(), down.get_mpz_t(), 3);
    EXPECT_EQ(down, 3);
    mpq_class q(power, power * 7 + 1);
    q.canonicalize();
    EXPECT_EQ(q.get_den() - q.get_num() * 7, 1);
    // Many threads at once, each its own numbers.
    std::vector<std::thread> threads;
    std::vector<int> right(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &right] {
            mpz_class f = 1;
            for (int i = 2; i <= 300 + t; ++i)
                f *= i;
            mpz_class g;
            mpz_fac_ui(g.get_mpz_t(), static_cast<unsigned long>(300 + t));
            right[std::size_t(t)] = f == g ? 1 : 0;
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(right, std::vector<int>(8, 1));
}

#if defined(__SANITIZE_ADDRESS__)

bool poisoned(const void *at, std::size_t bytes)
{
    return __asan_region_is_poisoned(const_cast<void *>(at), bytes) != nullptr;
}

// What the sanitizer sees of a block through its life: the size asked for open and the rest of its
// list's size and the gap after it closed, held back and on the list all of it closed, grown or shrunk where it stays open to its new
// size only, and a GMP number's words closed once the number is gone.
TEST(NumberPool, UnderTheSanitizerABlockIsOpenToItsSizeOnly)
{
    for (std::size_t size : edgeSizes()) {
        if (size > kLargestPooled)
            continue;
        const std::size_t rest = (size + 15) / 16 * 16 - size;
        auto *block = static_cast<unsigned char *>(poolAllocate(size));
        EXPECT_FALSE(poisoned(block, size)) << size;
        EXPECT_EQ(poisoned(block + size, rest), rest > 0) << size;
        EXPECT_TRUE(poisoned(block + size + rest, 16)) << size; // the gap after it
        poolFree(block, size);
        EXPECT_TRUE(poisoned(block, size)) << size;
        // Held back, then the list's next block: closed until it is handed out again.
        poolReleaseHeld();
        EXPECT_TRUE(poisoned(block, size)) << size;
        auto *again = static_cast<unsigned char *>(poolAllocate(size));
        EXPECT_EQ(again, block) << size;
        EXPECT_FALSE(poisoned(again, size)) << size;
        poolFree(again, size);
    }
    // In place: grown to the end of its 48 bytes, then shrunk back below them.
    auto *block = static_cast<unsigned char *>(poolAllocate(33));
    ASSERT_EQ(poolReallocate(block, 33, 48), block);
    EXPECT_FALSE(poisoned(block, 48));
    ASSERT_EQ(poolReallocate(block, 48, 36), block);
    EXPECT_FALSE(poisoned(block, 36));
    EXPECT_TRUE(poisoned(block + 36, 1));
    poolFree(block, 36);

    mpz_class *number = new mpz_class(1);
    *number <<= 300;
    const mp_limb_t *words = mpz_limbs_read(number->get_mpz_t());
    EXPECT_FALSE(poisoned(words, sizeof(mp_limb_t) * 5));
    delete number;
    EXPECT_TRUE(poisoned(words, sizeof(mp_limb_t)));
}

// Blocks of `size` taken and written, as a number's digits are; kept out until the program ends.
void takeMany(std::size_t size, int count)
{
    for (int i = 0; i < count; ++i)
        std::memset(poolAllocate(size), 7, size);
}

// A block of 48 bytes freed, then `takenAfter` blocks of its size taken (which, without the blocks
// held back, take it first), then the byte `at` of it read.
int readFreed(std::size_t at, int takenAfter)
{
    auto *block = static_cast<unsigned char *>(poolAllocate(48));
    std::memset(block, 1, 48);
    poolFree(block, 48);
    takeMany(48, takenAfter);
    return static_cast<int>(*static_cast<volatile unsigned char *>(block + at));
}

// A block of `size` written to its end, shrunk in place to `shrunk`, then written one byte past it.
void writePast(std::size_t size, std::size_t shrunk)
{
    auto *block = static_cast<unsigned char *>(poolAllocate(size));
    std::memset(block, 1, size);
    block = static_cast<unsigned char *>(poolReallocate(block, size, shrunk));
    std::memset(block, 2, shrunk);
    *static_cast<volatile unsigned char *>(block + shrunk) = 3;
}

// Two blocks of a size no list holds yet taken one after the other by a new thread (which carves
// them from one chunk side by side, but for the gap), and the first written one byte past its end.
void overrunIntoTheNext()
{
    std::thread([] {
        auto *first = static_cast<unsigned char *>(poolAllocate(496));
        auto *second = static_cast<unsigned char *>(poolAllocate(496));
        std::memset(second, 4, 496);
        std::memset(first, 5, 496);
        *static_cast<volatile unsigned char *>(first + 496) = 6;
    }).join();
}

// A GMP number's digits read after it is gone, once `madeAfter` numbers of its size were made.
unsigned long readGoneNumber(int madeAfter)
{
    auto *number = new mpz_class(1);
    *number <<= 300;
    const mp_limb_t *words = mpz_limbs_read(number->get_mpz_t());
    delete number;
    for (int i = 0; i < madeAfter; ++i) {
        auto *other = new mpz_class(1); // never freed: each keeps its digits out
        *other <<= 300;
    }
    return static_cast<unsigned long>(*static_cast<const volatile mp_limb_t *>(words + 2));
}

// Without the check the program would go on (a block twice on its list loops it for ever at the
// thread's end): it ends at once with status 0, which is no death.
void freeTwice()
{
    void *block = poolAllocate(48);
    poolFree(block, 48);
    poolFree(block, 48);
    std::_Exit(0);
}

void freeForeign()
{
    auto *foreign = new unsigned char[64];
    poolFree(foreign + 16, 48);
    std::_Exit(0);
}

// The sanitizer stops the program at the first misuse, as it would without the pool: a freed block
// read (its first word, which links it into its list, and a word past it) before blocks of its size
// are taken again and after, a block written one byte past its size (into the rest of its list's
// size, or one past the size it was shrunk to in place), one byte past its end (where the next
// block would lie), a GMP number's words read after it is gone (before numbers of its size are made
// again and after), a block freed twice and a pointer the pool never gave out freed.
TEST(NumberPoolDeathTest, EveryMisuseOfABlockIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char *const poisoned = "AddressSanitizer: use-after-poison";
    const struct
    {
        const char *misuse;
        std::function<void()> act;
        const char *report;
    } cases[] = {
        {"freed block's link read", [] { readFreed(0, 0); }, poisoned},
        {"freed block read", [] { readFreed(24, 0); }, poisoned},
        {"freed block read after its size was taken again", [] { readFreed(24, 64); }, poisoned},
        {"written into the rest of its list's size", [] { writePast(40, 40); }, poisoned},
        {"written past the size it was shrunk to", [] { writePast(48, 35); }, poisoned},
        {"overrun into the next block", overrunIntoTheNext, poisoned},
        {"gone number's digits read", [] { readGoneNumber(0); }, poisoned},
        {"gone number's digits read after its size was made again", [] { readGoneNumber(64); }, poisoned},
        {"freed twice", freeTwice, "number pool: attempting double-free"},
        {"never the pool's", freeForeign, "number pool: attempting double-free, or free of a block the pool never gave out"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.misuse);
        EXPECT_DEATH(c.act(), c.report);
    }
}

#endif

} // namespace
