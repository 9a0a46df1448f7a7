// The pool GMP's numbers take their room from: every block holds the size asked for apart from the
// others, a block grown or shrunk keeps what it held across the sizes of the lists and past the
// largest, a thread's blocks serve the threads after it when it ends (freed there or elsewhere,
// before or after its end), a child forked while another thread holds the pool's lock makes numbers,
// and numbers worked through it come out right.

#include "solver/number_pool.h"

#include "child_process.h"

#include <gmpxx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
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
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_FALSE(numberPoolInstalled());
#else
    EXPECT_TRUE(numberPoolInstalled());
#endif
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

} // namespace
