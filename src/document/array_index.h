#pragma once
// The engine's array-index rule for member names: the canonical decimal form of
// a number from 0 to 4294967294 ("0", "17", never "01" or "-1"). Such names are
// listed before all others, in ascending order, and an index selector "[17]"
// reads the same member as the name "17".
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr std::uint64_t kMaxArrayIndex = 4294967294ull;

namespace jelvaro::detail {
constexpr char32_t CodeOf(char c) { return static_cast<unsigned char>(c); }
constexpr char32_t CodeOf(QChar c) { return c.unicode(); }
}  // namespace jelvaro::detail

template <typename Text>
constexpr std::optional<std::uint32_t> ArrayIndexOfName(const Text& name) {
  using jelvaro::detail::CodeOf;
  const auto size = static_cast<std::size_t>(name.size());
  if (size == 0 || size > 10) return std::nullopt;
  if (size > 1 && CodeOf(name[0]) == U'0') return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char32_t c = CodeOf(name[i]);
    if (c < U'0' || c > U'9') return std::nullopt;
    value = value * 10 + (c - U'0');
  }
  if (value > kMaxArrayIndex) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

inline std::optional<std::uint32_t> ArrayIndexOf(QStringView name) {
  return ArrayIndexOfName(name);
}
inline std::optional<std::uint32_t> ArrayIndexOf(std::string_view utf8) {
  return ArrayIndexOfName(utf8);
}
