#pragma once
// 按钮_格式化文本 and 按钮_压缩: the source text reshaped in place, as UTF-8 bytes.
#include <QString>
#include <cstdint>

#include "app/toolkit.h"
#include "app/user_texts.h"
#include "text/shared_text.h"

// Format refuses to build a text larger than this (UTF-8 bytes): a box cannot
// hold it, and building it could exhaust memory.
inline constexpr std::uint64_t kLargestFormattedText = std::uint64_t{1} << 30;

// The long parts of the two commands, run away from the window on the source
// box's text.
struct FormattedSource {
  SharedText text;
  // The length Format would have given, when too large to build; else 0.
  std::uint64_t too_large_length = 0;
};
// A text held as UTF-8 (a file's, unedited) is read as its bytes, without
// the round trip through UTF-16; the result is held as UTF-8 bytes.
FormattedSource FormatSourceText(const SharedText& text);
SharedText CompressSourceText(const SharedText& text);
inline FormattedSource FormatSourceText(const QString& text) {
  return FormatSourceText(SharedText::FromUtf16(text));
}
inline SharedText CompressSourceText(const QString& text) {
  return CompressSourceText(SharedText::FromUtf16(text));
}

class TextCommands {
 public:
  explicit TextCommands(Toolkit& toolkit) : toolkit_(toolkit) {}

  // 按钮_格式化文本: every member and element on a line of its own, nesting
  // shown by TABs; a result too large to hold leaves the source as it is and
  // says so.
  void Format();
  // 按钮_压缩: all whitespace outside strings removed.
  void Compress();

 private:
  Toolkit& toolkit_;
};
