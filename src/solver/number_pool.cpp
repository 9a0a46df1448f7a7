#include "solver/number_pool.h"

#include <gmp.h>
#include <pthread.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VEXO_POOL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXO_POOL_CHECKED 1
#endif
#endif

#if VEXO_POOL_CHECKED
#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unordered_map>
#endif

namespace vexo::exact {

namespace {

// Sizes by steps of 16 bytes (every block stays aligned for GMP's words), from chunks of 1 MiB.
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = kLargestPooled / kStep;
constexpr std::size_t kChunk = std::size_t(1) << 20;

struct Block
{
    Block *next;
};
using Lists = std::array<Block *, kClasses>;

std::size_t classOf(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / kStep;
}

std::size_t bytesOf(std::size_t sizeClass)
{
    return (sizeClass + 1) * kStep;
}

// Under the address sanitizer every block is followed by a gap no caller may touch, so that an
// overrun past a block meets it rather than the next block; elsewhere blocks lie side by side.
#if VEXO_POOL_CHECKED
constexpr std::size_t kGap = kStep;
#else
constexpr std::size_t kGap = 0;
#endif

// The room a block of a class takes in its chunk.
std::size_t slotOf(std::size_t sizeClass)
{
    return bytesOf(sizeClass) + kGap;
}

// Under the address sanitizer the pool marks what no caller may touch, so that a read or write there
// is reported as it would be on the sanitizer's own allocator: a chunk's rest not yet handed out, a
// block freed (held back or on a list; its link too: the pool opens it around its own reads and
// writes), the bytes of a block past the size it was asked for, and the gap after it. Elsewhere these
// calls are nothing.
void closeBytes(void *at, std::size_t bytes)
{
    ASAN_POISON_MEMORY_REGION(at, bytes);
}

void openBytes(void *at, std::size_t bytes)
{
    ASAN_UNPOISON_MEMORY_REGION(at, bytes);
}

Block *nextOf(Block *b)
{
    openBytes(b, sizeof(Block));
    Block *next = b->next;
    closeBytes(b, sizeof(Block));
    return next;
}

void setNext(Block *b, Block *next)
{
    openBytes(b, sizeof(Block));
    b->next = next;
    closeBytes(b, sizeof(Block));
}

// What threads that ended left, for the threads after them: their lists, and the rest of their
// chunks. Never destroyed: numbers are still freed while the program ends.
struct Shared
{
    std::mutex lock;
    Lists lists{};
    std::vector<std::pair<char *, char *>> spare; // the rest of a chunk, from .first to .second
    std::vector<void *> chunks;                   // every chunk taken, never given back
};
// A child forked while another thread held the lock would find it held for ever (the holder is not
// in the child): fork takes it first and lets it go on both sides. Registered where the lock is
// made, before any thread can hold it.
Shared &shared()
{
    static auto *const s = [] {
        auto *made = new Shared;
        pthread_atfork([] { shared().lock.lock(); }, [] { shared().lock.unlock(); },
                       [] { shared().lock.unlock(); });
        return made;
    }();
    return *s;
}

// One thread's lists and the rest of its chunk. Nothing to destroy: a number freed after the
// thread handed its lists over (its own thread-local numbers, the program's statics in the main
// thread) still finds it, marked as ended, and goes to the shared lists.
struct Local
{
    Lists lists{};
    char *next = nullptr;
    char *end = nullptr;
    bool live = false;  // registered for the hand-over, which has not come yet
    bool ended = false; // handed over
};
thread_local Local local;

// Hands a thread's lists and the rest of its chunk over when the thread ends.
struct Handover
{
    bool armed = false;
    Handover() = default;
    Handover(const Handover &) = delete;
    Handover &operator=(const Handover &) = delete;
    ~Handover()
    {
        Local &l = local;
        Shared &s = shared();
        const std::lock_guard guard(s.lock);
        for (std::size_t c = 0; c < kClasses; ++c) {
            Block *first = l.lists[c];
            if (first == nullptr)
                continue;
            Block *last = first;
            while (Block *next = nextOf(last))
                last = next;
            setNext(last, s.lists[c]);
            s.lists[c] = first;
            l.lists[c] = nullptr;
        }
        if (l.next != l.end)
            s.spare.emplace_back(l.next, l.end);
        l.next = l.end = nullptr;
        l.live = false;
        l.ended = true;
    }
};
thread_local Handover handover;

char *newChunk(Shared &s)
{
    auto *chunk = static_cast<char *>(::operator new(kChunk));
    closeBytes(chunk, kChunk);
    s.chunks.push_back(chunk);
    return chunk;
}

// The first rest of a chunk that holds `bytes` (the end of the list where none does).
std::vector<std::pair<char *, char *>>::iterator spareHolding(Shared &s, std::size_t bytes)
{
    return std::find_if(s.spare.begin(), s.spare.end(),
                        [bytes](const auto &r) { return std::size_t(r.second - r.first) >= bytes; });
}

// A block of a class for a thread that handed its lists over: from the shared lists, all under the
// lock.
void *endedAllocate(std::size_t c)
{
    Shared &s = shared();
    const std::lock_guard guard(s.lock);
    if (Block *b = s.lists[c]) {
        s.lists[c] = nextOf(b);
        return b;
    }
    const std::size_t bytes = slotOf(c);
    if (const auto r = spareHolding(s, bytes); r != s.spare.end()) {
        char *block = r->first;
        r->first += bytes;
        return block;
    }
    char *chunk = newChunk(s);
    s.spare.emplace_back(chunk + bytes, chunk + kChunk);
    return chunk;
}

// A thread's first call: the hand-over at its end is registered (a thread-local with a destructor
// is made, and its destructor registered, where the thread first touches it).
void registerThread()
{
    if (local.ended || local.live)
        return;
    handover.armed = true;
    local.live = true;
}

// Where the thread's list of the class is empty: the rest of its chunk, or what ended threads left
// (that class's whole list, or the rest of a chunk), or a new chunk. Kept out of the callers, whose
// common road is a list's head.
__attribute__((noinline)) void *carve(std::size_t c)
{
    registerThread();
    if (local.ended)
        return endedAllocate(c);
    Local &l = local;
    const std::size_t bytes = slotOf(c);
    if (std::size_t(l.end - l.next) < bytes) {
        Shared &s = shared();
        const std::lock_guard guard(s.lock);
        if (Block *b = s.lists[c]) {
            s.lists[c] = nullptr;
            l.lists[c] = nextOf(b);
            return b;
        }
        if (const auto fits = spareHolding(s, bytes); fits != s.spare.end()) {
            l.next = fits->first;
            l.end = fits->second;
            s.spare.erase(fits);
        }
        else {
            l.next = newChunk(s);
            l.end = l.next + kChunk;
        }
    }
    char *block = l.next;
    l.next += bytes;
    return block;
}

void freeSlow(Block *b, std::size_t c)
{
    registerThread();
    if (local.ended) {
        Shared &s = shared();
        const std::lock_guard guard(s.lock);
        setNext(b, s.lists[c]);
        s.lists[c] = b;
        return;
    }
    setNext(b, local.lists[c]);
    local.lists[c] = b;
}

// A block whose bytes are closed goes on its thread's list of its class.
void toList(Block *b, std::size_t c)
{
    Local &l = local;
    if (!l.live) {
        freeSlow(b, c);
        return;
    }
    setNext(b, l.lists[c]);
    l.lists[c] = b;
}

#if VEXO_POOL_CHECKED
// Under the address sanitizer the pool keeps, as the sanitizer's own allocator does, what lets it see
// every misuse it would see there: which blocks are out (each with its list), so that a free of a
// block that is not out (freed twice, or never the pool's) stops the program at once rather than
// hand one block to two owners; and the blocks freed last, held back closed before they go on a
// list, so that a freed block is still out of reach when blocks of its size are taken again.
struct Checked
{
    std::mutex lock;
    std::unordered_map<void *, std::size_t> out;     // each block handed out, with its list
    std::deque<std::pair<void *, std::size_t>> held; // freed, oldest first, with their lists
    std::size_t heldBytes = 0;
};

// The room held back before the oldest freed block goes on its list.
constexpr std::size_t kHeldBytes = std::size_t(8) << 20;

Checked &checked()
{
    static auto *const k = [] {
        auto *made = new Checked;
        pthread_atfork([] { checked().lock.lock(); }, [] { checked().lock.unlock(); },
                       [] { checked().lock.unlock(); });
        return made;
    }();
    return *k;
}

[[noreturn]] void reportFree(const void *block, std::size_t size, const char *what)
{
    std::fprintf(stderr, "ERROR: number pool: %s: %p (size %zu)\n", what, block, size);
    __sanitizer_print_stack_trace();
    std::abort();
}

void noteTaken(void *block, std::size_t c)
{
    Checked &k = checked();
    const std::lock_guard guard(k.lock);
    k.out[block] = c;
}

// The record of a block freed, grown or shrunk with `size`, which must be out with the list of that
// size (under the lock).
std::unordered_map<void *, std::size_t>::iterator outEntry(Checked &k, void *block, std::size_t size)
{
    const auto it = k.out.find(block);
    if (it == k.out.end())
        reportFree(block, size, "attempting double-free, or free of a block the pool never gave out");
    if (it->second != classOf(size))
        reportFree(block, size, "free of a block with the size of another list");
    return it;
}

void checkLive(void *block, std::size_t size)
{
    Checked &k = checked();
    const std::lock_guard guard(k.lock);
    outEntry(k, block, size);
}

// Holds a freed block of `size` back, once it is known to be out (under the same lock, so that two
// threads freeing one block are told apart); gives the oldest block held back where they take more
// than their room, with its list in `c`, for that list (nothing otherwise).
void *holdBack(void *block, std::size_t size, std::size_t &c)
{
    Checked &k = checked();
    const std::lock_guard guard(k.lock);
    k.out.erase(outEntry(k, block, size));
    k.held.emplace_back(block, c);
    k.heldBytes += slotOf(c);
    if (k.heldBytes <= kHeldBytes)
        return nullptr;
    const auto [oldest, itsClass] = k.held.front();
    k.held.pop_front();
    k.heldBytes -= slotOf(itsClass);
    c = itsClass;
    return oldest;
}
#else
void noteTaken(void *, std::size_t) {}
void checkLive(void *, std::size_t) {}
#endif

bool g_installed = false;

// Before any static object of the program makes a number (the constructors of priority 101 run
// before those of the program's objects), so that every block GMP frees or grows is one of the pool's.
__attribute__((constructor(101))) void installAtStart()
{
    mp_set_memory_functions(poolAllocate, poolReallocate, poolFree);
    g_installed = true;
}

} // namespace

bool numberPoolInstalled()
{
    return g_installed;
}

std::size_t poolChunks()
{
    Shared &s = shared();
    const std::lock_guard guard(s.lock);
    return s.chunks.size();
}

void whilePoolLocked(const std::function<void()> &work)
{
    const std::lock_guard guard(shared().lock);
    work();
}

void *poolAllocate(std::size_t size)
{
    if (size > kLargestPooled)
        return ::operator new(size);
    const std::size_t c = classOf(size);
    Local &l = local;
    void *block = nullptr;
    if (Block *b = l.lists[c]) {
        // The next block of the list is read when it is taken: asked for now, it is in the cache by then.
        l.lists[c] = nextOf(b);
        __builtin_prefetch(l.lists[c]);
        block = b;
    }
    else {
        block = carve(c);
    }
    noteTaken(block, c);
    openBytes(block, size);
    return block;
}

void poolFree(void *block, std::size_t size)
{
    if (size > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    std::size_t c = classOf(size);
    closeBytes(block, bytesOf(c));
#if VEXO_POOL_CHECKED
    block = holdBack(block, size, c);
    if (block == nullptr)
        return;
#endif
    toList(static_cast<Block *>(block), c);
}

void *poolReallocate(void *block, std::size_t old, std::size_t size)
{
    if (old <= kLargestPooled && size <= kLargestPooled && classOf(old) == classOf(size)) {
        checkLive(block, old);
        // The block's bytes past the new size are closed again.
        closeBytes(block, bytesOf(classOf(size)));
        openBytes(block, size);
        return block;
    }
    if (old <= kLargestPooled)
        checkLive(block, old); // before its bytes are read
    void *moved = poolAllocate(size);
    std::memcpy(moved, block, std::min(old, size));
    poolFree(block, old);
    return moved;
}

void poolReleaseHeld()
{
#if VEXO_POOL_CHECKED
    std::deque<std::pair<void *, std::size_t>> held;
    {
        Checked &k = checked();
        const std::lock_guard guard(k.lock);
        held.swap(k.held);
        k.heldBytes = 0;
    }
    for (const auto &[block, c] : held)
        toList(static_cast<Block *>(block), c);
#endif
}

} // namespace vexo::exact
