#include "document/json_scan_ahead.h"

#include <sys/mman.h>

#include <algorithm>

namespace jelvaro::json_walk {

ScanAhead::ScanAhead(StructureScan& scan, ScanAheadBuffers& buffers, const char* text,
                     std::size_t size, Sink::ValuePages pages)
    : scan_(scan), buffers_(buffers), pages_(pages) {
  for (auto& stops : buffers_.stops) {
    if (!stops) stops.reset(new std::uint32_t[scan_.StopsCapacity()]);
  }
  scan_.Start(text, size);
  thread_ = std::thread([this] { Scan(); });
}

ScanAhead::~ScanAhead() {
  stop_.store(true);
  // A changed state wakes a scan that waits for its slot.
  for (Slot& slot : slots_) {
    slot.state.store(kStopped);
    slot.state.notify_all();
  }
  thread_.join();
}

// Fills the slots in turn; each waits until the reader gave it back. The
// window that ends the text, or that the scan refuses, is the last.
void ScanAhead::Scan() {
  for (std::size_t window = 0;; ++window) {
    Slot& slot = slots_[window % slots_.size()];
    for (int state = slot.state.load(); state != kFree; state = slot.state.load()) {
      if (stop_.load()) return;
      PreparePages();
      slot.state.wait(state);
    }
    if (stop_.load()) return;
    slot.count = scan_.ScanWindowInto(buffers_.stops[window % slots_.size()].get());
    slot.refused = scan_.Refused();
    const bool last = scan_.Done() || slot.refused;
    slot.state.store(last ? kLast : kFull);
    slot.state.notify_all();
    if (last) return;
  }
}

// Ready pages reach a huge page past the one being written: enough for the
// windows the reader has ahead, and no more than a huge page's worth of memory
// that may stay unwritten.
void ScanAhead::PreparePages() {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (pages_.base == nullptr) return;
  const std::size_t written = reached_values_.load(std::memory_order_relaxed) * pages_.per_value;
  const std::size_t target =
      std::min(pages_.bytes, (written / kHugePage + 2) * kHugePage);
  if (target <= prepared_bytes_) return;
  // The kernel makes the pages ready without writing them, whoever writes
  // them at the same time; where it cannot, the writer's own first write does.
  madvise(pages_.base + prepared_bytes_, target - prepared_bytes_, MADV_POPULATE_WRITE);
  prepared_bytes_ = target;
}

bool ScanAhead::Next(Window& window) {
  if (held_) {
    Slot& given_back = slots_[(taken_ - 1) % slots_.size()];
    given_back.state.store(kFree);
    given_back.state.notify_all();
    held_ = false;
  }
  if (ended_) return false;
  Slot& slot = slots_[taken_ % slots_.size()];
  for (int state = slot.state.load(); state == kFree; state = slot.state.load()) {
    slot.state.wait(state);
  }
  ended_ = slot.state.load() == kLast;
  window.stops = buffers_.stops[taken_ % slots_.size()].get();
  window.count = slot.count;
  window.refused = slot.refused;
  ++taken_;
  held_ = true;
  return true;
}

}  // namespace jelvaro::json_walk
