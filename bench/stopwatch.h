#pragma once
// Wall time and the process's CPU time of a step: on a shared machine the
// wall time includes waiting for a core, the CPU time does not.
#include <time.h>

#include <chrono>

inline double CpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Span {
  double wall = 0;
  double cpu = 0;
};

class Stopwatch {
 public:
  using Clock = std::chrono::steady_clock;
  Stopwatch() : wall_(Clock::now()), cpu_(CpuMilliseconds()) {}
  Span Elapsed() const {
    return {std::chrono::duration<double, std::milli>(Clock::now() - wall_).count(),
            CpuMilliseconds() - cpu_};
  }

 private:
  Clock::time_point wall_;
  double cpu_;
};
