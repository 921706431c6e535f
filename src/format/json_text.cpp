/*
 * Sends Format and Compress calls to the widest kernel the processor runs, and manages the
 * reusable memory those kernels write into. Format into a JsonTextBuffer may first try two pieces
 * at once, with the single pass as its fallback; a std::string gets the single pass alone. A pass
 * asks Storage for room, writes after the leading spare bytes and ends with SetSize, which View
 * relies on.
 */
#include "format/json_text.h"

#include <cstring>
#include <utility>

#include "format/text_kernels.h"

namespace jelvaro::text_scan {

bool Avx2Available() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("pclmul");
  }();
  return has;
#else
  return false;
#endif
}

bool Avx512Available() {
#if defined(__x86_64__)
  static const bool has = [] {
    __builtin_cpu_init();
    // A processor that passes here passes the AVX2 check too, so callers must ask for AVX-512
    // first or its kernels would never be picked.
    return Avx2Available() && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("avx512bitalg") && __builtin_cpu_supports("bmi2");
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace jelvaro::text_scan

JsonTextBuffer& JsonTextBuffer::operator=(JsonTextBuffer&& other) noexcept {
  storage_ = std::move(other.storage_);
  // The pointer refers to the memory handed over, so the source must lose it too: its View is then
  // empty and its next Storage allocates afresh.
  data_ = std::exchange(other.data_, nullptr);
  capacity_ = std::exchange(other.capacity_, 0);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

char* JsonTextBuffer::Storage(std::size_t size, std::size_t keep) {
  // A fresh buffer asked for 0 bytes passes the size test (0 > 0 is false) yet has no memory, and
  // a pass still stores CR LF before the text; hence the null test.
  if (size > capacity_ || !data_) {
    // For 100 text bytes this asks for 2 + 100 + 64 = 166. `keep` counts from the start of the
    // memory, leading spare bytes included.
    data_ = Reallocate(kSpareBefore + size + kSpareAfter, keep);
    capacity_ = size;
  }
  return data_;
}

char* JsonTextBuffer::Reallocate(std::size_t bytes, std::size_t keep) {
  // Not make_unique: that would zero-fill the bytes the pass is about to write.
  std::unique_ptr<char[]> grown(new char[bytes]);
  // Copied while storage_ still owns the old block, which the assignment below frees.
  if (keep > 0) std::memcpy(grown.get(), storage_.get(), keep);
  storage_ = std::move(grown);
  return storage_.get();
}

namespace {

// The widest instruction set the processor has.
template <class Target>
void Format(std::string_view source, Target& result) {
  if (jelvaro::text_scan::Avx512Available()) {
    jelvaro::text_scan::FormatAvx512(source, result);
  } else if (jelvaro::text_scan::Avx2Available()) {
    jelvaro::text_scan::FormatAvx2(source, result);
  } else {
    jelvaro::text_scan::FormatSse2(source, result);
  }
}

template <class Target>
void Compress(std::string_view source, Target& result) {
  if (jelvaro::text_scan::Avx512Available()) {
    jelvaro::text_scan::CompressAvx512(source, result);
  } else if (jelvaro::text_scan::Avx2Available()) {
    jelvaro::text_scan::CompressAvx2(source, result);
  } else {
    jelvaro::text_scan::CompressSse2(source, result);
  }
}

}  // namespace

bool FormatJsonTextInTwo(std::string_view source, std::size_t split, JsonTextBuffer& result) {
  namespace ts = jelvaro::text_scan;
  if (ts::Avx512Available()) {
    return ts::FormatInTwo(source, split, result, ts::FormattedLengthOfPieceAvx512,
                           ts::FormatPieceAvx512);
  }
  if (ts::Avx2Available()) {
    return ts::FormatInTwo(source, split, result, ts::FormattedLengthOfPieceAvx2,
                           ts::FormatPieceAvx2);
  }
  return ts::FormatInTwo(source, split, result, ts::FormattedLengthOfPieceSse2,
                         ts::FormatPieceSse2);
}

void FormatJsonText(std::string_view source, std::string& result) { Format(source, result); }
void CompressJsonText(std::string_view source, std::string& result) { Compress(source, result); }

void FormatJsonText(std::string_view source, JsonTextBuffer& result, std::size_t in_two_from) {
  if (source.size() >= in_two_from &&
      FormatJsonTextInTwo(source, jelvaro::text_scan::kBalancedSplit, result)) {
    return;
  }
  // Reached for smaller texts and after a failed attempt in two pieces, whose leftovers this pass
  // overwrites from the first byte.
  Format(source, result);
}

void FormatJsonText(std::string_view source, JsonTextBuffer& result) {
  FormatJsonText(source, result, kFormatInTwoFrom);
}

void FormatJsonText(std::string_view source, const FormatSplit& split, JsonTextBuffer& result) {
  namespace ts = jelvaro::text_scan;
  const ts::PieceFormat format = ts::Avx512Available() ? ts::FormatPieceAvx512
                                 : ts::Avx2Available() ? ts::FormatPieceAvx2
                                                       : ts::FormatPieceSse2;
  // An unset split has `at` = ~0, beyond the end of the text, so it goes straight to the single
  // pass.
  if (split.at <= source.size() && ts::FormatInTwoCounted(source, split, result, format)) return;
  Format(source, result);
}
void CompressJsonText(std::string_view source, JsonTextBuffer& result) {
  Compress(source, result);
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
