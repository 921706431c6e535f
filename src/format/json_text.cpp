#include "format/json_text.h"

#include "format/text_kernels.h"

namespace jelvaro::text_scan {

bool Avx2Available() {
#if defined(__x86_64__) || defined(__i386__)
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

}  // namespace jelvaro::text_scan

void FormatJsonText(std::string_view source, std::string& result) {
  if (jelvaro::text_scan::Avx2Available()) {
    jelvaro::text_scan::FormatAvx2(source, result);
  } else {
    jelvaro::text_scan::FormatSse2(source, result);
  }
}

void CompressJsonText(std::string_view source, std::string& result) {
  if (jelvaro::text_scan::Avx2Available()) {
    jelvaro::text_scan::CompressAvx2(source, result);
  } else {
    jelvaro::text_scan::CompressSse2(source, result);
  }
}

std::string FormatJsonText(std::string_view source) {
  std::string result;
  FormatJsonText(source, result);
  return result;
}

std::string CompressJsonText(std::string_view source) {
  std::string result;
  CompressJsonText(source, result);
  return result;
}
