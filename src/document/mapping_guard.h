#pragma once
// Keeps a file mapping from taking the process down. Reading a page of a
// mapped file that another program has shortened raises SIGBUS. Once a range
// is watched, a process-wide handler answers such a fault inside it by
// mapping zeroed pages over the rest of the range, from the faulting page on,
// and noting that the range lost its file: the reader finishes on zeros, and
// its owner, who asks afterwards, drops what it read. Faults anywhere else go
// on to the handler that was there before (or the default, which ends the
// process as it would have).
#include <cstddef>

namespace jelvaro::mapping_guard {

// A watched range's handle; kNone when none could be had.
using Slot = int;
inline constexpr Slot kNone = -1;

// Watches the bytes [begin, begin + size), a whole number of pages starting
// on a page. kNone when every slot is taken: the caller then does without the
// mapping.
Slot Watch(const void* begin, std::size_t size);
// Stops watching; the range must not be read through the guard any more.
void Unwatch(Slot slot);
// True once a fault in the range was answered with zeros.
bool Lost(Slot slot);

}  // namespace jelvaro::mapping_guard
