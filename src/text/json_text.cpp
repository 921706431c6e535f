/*
 * Formats and compresses JSON text by handing each call to an AVX2 or an SSE2 kernel, whichever
 * the processor can run, and returns what the kernel wrote.
 */
#include "text/json_text.h"

#include "text/text_kernels.h"

namespace {

bool HasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  // Found at the first call and kept; AVX2 alone is not enough, BMI and POPCNT must be there too.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("popcnt");
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace

std::string IndentText(int n) { return n > 0 ? "\r\n" + std::string(n, '\t') : "\r\n"; }

std::string FormatJsonText(std::string_view source) {
  std::string result;
  if (HasAvx2()) {
    jelvaro_text_scan::FormatAvx2(source, result);
  } else {
    jelvaro_text_scan::FormatSse2(source, result);
  }
  return result;
}

std::string CompressJsonText(std::string_view source) {
  std::string result;
  if (HasAvx2()) {
    jelvaro_text_scan::CompressAvx2(source, result);
  } else {
    jelvaro_text_scan::CompressSse2(source, result);
  }
  return result;
}
