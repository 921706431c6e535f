#pragma once
// The structural scan run on a thread of its own, a few windows ahead of the
// walk that reads its stops: the walk, the longer of the two, then no longer
// waits for the scan, and the scan's first reading of the text (a mapped
// file's pages coming in) is off the walk's thread too. A small ring of
// windows bounds what is held whatever the text's size; the scan waits for a
// free window when the walk is behind. Plain C++, no Qt.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "document/json_structure_scan.h"
#include "document/json_walk.h"

namespace jelvaro::json_walk {

// The buffers of the ring, kept from one text to the next.
struct ScanAheadBuffers {
  static constexpr std::size_t kWindows = 3;
  std::array<std::unique_ptr<std::uint32_t[]>, kWindows> stops;
};

class ScanAhead {
 public:
  // One window's stops as the scan found them.
  struct Window {
    const std::uint32_t* stops = nullptr;
    std::size_t count = 0;
    bool refused = false;
  };

  // Starts scanning text with scan, which the thread alone uses until this
  // ends.
  ScanAhead(StructureScan& scan, ScanAheadBuffers& buffers, const char* text, std::size_t size,
            Sink::ValuePages pages);
  // Stops the scan wherever it is and waits for its thread.
  ~ScanAhead();
  ScanAhead(const ScanAhead&) = delete;
  ScanAhead& operator=(const ScanAhead&) = delete;

  // The next window, waited for; the window taken before is given back to
  // the scan. False when the text has no window left (after a refused one,
  // none is left).
  bool Next(Window& window);
  // How many values the reader has given to the sink: the thread makes the
  // sink's pages ready a little past them.
  void Reached(std::size_t values) { reached_values_.store(values, std::memory_order_relaxed); }

 private:
  enum State : int { kFree, kFull, kLast, kStopped };
  struct Slot {
    std::atomic<int> state{kFree};
    std::size_t count = 0;
    bool refused = false;
  };

  void Scan();
  void PreparePages();

  StructureScan& scan_;
  ScanAheadBuffers& buffers_;
  std::array<Slot, ScanAheadBuffers::kWindows> slots_;
  std::atomic<bool> stop_{false};
  Sink::ValuePages pages_;
  std::atomic<std::size_t> reached_values_{0};
  std::size_t prepared_bytes_ = 0;  // the thread's own
  std::size_t taken_ = 0;     // windows taken by the reader
  bool held_ = false;         // the reader holds window taken_ - 1
  bool ended_ = false;        // the reader took the last window
  std::thread thread_;
};

// Texts shorter than this many windows are scanned on the walk's thread: a
// thread's start would cost more than it saves.
inline constexpr std::size_t kWindowsWorthAThread = 4;

}  // namespace jelvaro::json_walk
