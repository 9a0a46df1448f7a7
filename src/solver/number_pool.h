#pragma once

// Where GMP's numbers keep their digits. Solver-internal.
//
// A solve makes and drops tens of thousands of numbers of a few words each (the programme read in
// rationals, the proof, its figures); with the C library's allocator, taking and giving back their
// room was 13 to 15 % of the work of a proved solve. The pool keeps that room in lists per size, per
// thread, so that taking a block is taking the head of a list. GMP is told to use it before any
// number is made (the program's start), and never told otherwise. Blocks above the largest size go
// to the C++ allocator.

#include <cstddef>
#include <functional>

namespace vexo::exact {

// Whether GMP takes its memory from the pool: true in every build. Under the address sanitizer the
// pool lets the sanitizer see what it would see without the pool: a freed block, a chunk's rest, a
// block's bytes past its size and a gap after every block are out of reach, so that a use after
// free or an overrun there is reported; a freed block is held back (the last 8 MiB freed) before it
// is handed out again, so that it stays out of reach for a while after; and a free of a block that
// is not out (freed twice, or never the pool's), or of one with the size of another list, stops the
// program at once with its stack. Elsewhere none of this is built.
bool numberPoolInstalled();

// The pool's own calls, as GMP makes them: `size` (and `old`) are the sizes the block was asked
// for, as GMP always passes them.
void *poolAllocate(std::size_t size);
void *poolReallocate(void *block, std::size_t old, std::size_t size);
void poolFree(void *block, std::size_t size);

// Under the address sanitizer, puts every block held back since its free on its list, where the
// next block of its size is taken from (the last freed first): for tests of how blocks are taken
// again. Elsewhere nothing (no block is held back).
void poolReleaseHeld();

// How many chunks the pool has taken from the C++ allocator: they are never given back, and the
// blocks of a thread that ended serve the threads after it.
std::size_t poolChunks();

// Runs `work` while holding the lock of what ended threads left, which a thread takes where its own
// lists run dry: for tests of what the other threads meet meanwhile.
void whilePoolLocked(const std::function<void()> &work);

// The largest size a list holds; a larger block is the C++ allocator's.
inline constexpr std::size_t kLargestPooled = 512;

} // namespace vexo::exact
