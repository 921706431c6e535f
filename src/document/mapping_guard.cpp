#include "document/mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace jelvaro::mapping_guard {
namespace {

// The handler reads these without a lock, so each field is an atomic of its
// own; a range is published by its begin, stored last.
struct WatchedRange {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> lost{false};
};

// Mappings live one per open file and command; a few are ever open at once.
constexpr std::size_t kSlots = 64;
std::array<WatchedRange, kSlots> ranges;
std::uintptr_t page_size = 4096;
struct sigaction previous_action {};
std::once_flag installed;

// Hands a signal the guard does not own to the handler before it. With none,
// the default action is put back and the signal raised again: it arrives as
// the handler returns and ends the process as it would have without the
// guard. A signal another program sent stays ignored if it was; a fault
// cannot be ignored.
void PassOn(int signal, siginfo_t* info, void* context) {
  if (previous_action.sa_flags & SA_SIGINFO) {
    previous_action.sa_sigaction(signal, info, context);
    return;
  }
  const bool sent = info->si_code <= 0;
  if (previous_action.sa_handler == SIG_IGN && sent) return;
  if (previous_action.sa_handler == SIG_DFL || previous_action.sa_handler == SIG_IGN) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &default_action, nullptr);
    raise(signal);
    return;
  }
  previous_action.sa_handler(signal);
}

// Zeroed pages from the faulting one to the range's end: one fault covers
// all of a file cut short, and the read resumes on them.
bool MapZerosFrom(WatchedRange& range, std::uintptr_t address) {
  const std::uintptr_t page = address & ~(page_size - 1);
  const std::uintptr_t end = range.end.load(std::memory_order_acquire);
  void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (zeros == MAP_FAILED) return false;
  range.lost.store(true, std::memory_order_release);
  return true;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  // A page past the end of a file reads as BUS_ADRERR; anything else (a
  // signal sent by another program among them) is not the guard's.
  if (info->si_code != BUS_ADRERR) {
    PassOn(signal, info, context);
    return;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // The interrupted code may be about to read errno, which mmap can set.
  const int interrupted_errno = errno;
  for (WatchedRange& range : ranges) {
    const std::uintptr_t begin = range.begin.load(std::memory_order_acquire);
    if (begin == 0 || address < begin) continue;
    if (address >= range.end.load(std::memory_order_acquire)) continue;
    const bool answered = MapZerosFrom(range, address);
    errno = interrupted_errno;
    if (answered) return;
    break;
  }
  PassOn(signal, info, context);
}

void Install() {
  page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &previous_action);
}

}  // namespace

Slot Watch(const void* begin, std::size_t size) {
  std::call_once(installed, Install);
  for (std::size_t i = 0; i < kSlots; ++i) {
    WatchedRange& range = ranges[i];
    bool free = false;
    if (!range.taken.compare_exchange_strong(free, true)) continue;
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    range.lost.store(false, std::memory_order_relaxed);
    range.end.store(at + size, std::memory_order_release);
    range.begin.store(at, std::memory_order_release);
    return static_cast<Slot>(i);
  }
  return kNone;
}

void Unwatch(Slot slot) {
  if (slot == kNone) return;
  WatchedRange& range = ranges[static_cast<std::size_t>(slot)];
  range.begin.store(0, std::memory_order_release);
  range.end.store(0, std::memory_order_release);
  range.taken.store(false, std::memory_order_release);
}

bool Lost(Slot slot) {
  return slot != kNone && ranges[static_cast<std::size_t>(slot)].lost.load(std::memory_order_acquire);
}

}  // namespace jelvaro::mapping_guard
