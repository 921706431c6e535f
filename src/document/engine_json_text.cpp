#include "document/engine_json_text.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// ---- Numbers ---------------------------------------------------------------

// A positive finite number as its shortest round-trip digits d1 d2 ... dk and
// the place n of the decimal point: value = 0.d1d2...dk * 10^n. These are the k
// and n by which the engine (and ECMAScript's Number::toString) picks a form.
struct ShortestDecimal {
  char digits[20];
  int count = 0;
  int point = 0;
};

// std::to_chars in scientific form without a precision gives the shortest
// round-trip digits, written d[.ddd]e+XX.
ShortestDecimal ShortestDigits(double positive) {
  char text[40];
  const char* end = std::to_chars(text, text + sizeof text, positive,
                                  std::chars_format::scientific).ptr;
  ShortestDecimal decimal;
  const char* at = text;
  for (; at < end && *at != 'e'; ++at) {
    if (*at != '.') decimal.digits[decimal.count++] = *at;
  }
  int exponent = 0;
  std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
  decimal.point = exponent + 1;
  return decimal;
}

char* WriteDigits(char* out, const char* digits, int count) {
  std::memcpy(out, digits, static_cast<std::size_t>(count));
  return out + count;
}

char* WriteRepeated(char* out, char c, int count) {
  std::memset(out, c, static_cast<std::size_t>(count));
  return out + count;
}

// d[.ddd]e+N or e-N, with no leading zeros in N.
char* WriteExponential(char* out, const ShortestDecimal& d) {
  *out++ = d.digits[0];
  if (d.count > 1) {
    *out++ = '.';
    out = WriteDigits(out, d.digits + 1, d.count - 1);
  }
  const int exponent = d.point - 1;
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  return std::to_chars(out, out + 4, exponent < 0 ? -exponent : exponent).ptr;
}

// The forms of Number::toString for a positive number, picked by k and n.
char* WriteEngineForm(char* out, const ShortestDecimal& d) {
  const int k = d.count;
  const int n = d.point;
  if (k <= n && n <= 21) {  // an integer: its digits, then zeros
    out = WriteDigits(out, d.digits, k);
    return WriteRepeated(out, '0', n - k);
  }
  if (0 < n && n <= 21) {  // the point falls among the digits
    out = WriteDigits(out, d.digits, n);
    *out++ = '.';
    return WriteDigits(out, d.digits + n, k - n);
  }
  if (-6 < n && n <= 0) {  // 0.000ddd, at most six zeros after the point
    *out++ = '0';
    *out++ = '.';
    out = WriteRepeated(out, '0', -n);
    return WriteDigits(out, d.digits, k);
  }
  return WriteExponential(out, d);
}

// The digits of a number token without its sign, split at the point.
struct PlainDecimal {
  std::string_view whole;     // before the point
  std::string_view fraction;  // after it; empty without one
};

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A decimal written plainly: digits, then perhaps a point and more digits.
std::optional<PlainDecimal> SplitPlainDecimal(std::string_view digits) {
  const std::size_t point = digits.find('.');
  PlainDecimal decimal{digits.substr(0, point), {}};
  if (point != std::string_view::npos) {
    decimal.fraction = digits.substr(point + 1);
    if (decimal.fraction.empty()) return std::nullopt;
  }
  if (decimal.whole.empty() || !AllDigits(decimal.whole) || !AllDigits(decimal.fraction)) {
    return std::nullopt;
  }
  return decimal;
}

// The digits from the first that is not 0 to the last that is not 0.
std::size_t SignificantDigits(const PlainDecimal& decimal) {
  const std::string_view whole = decimal.whole == "0" ? std::string_view() : decimal.whole;
  std::string_view fraction = decimal.fraction;
  if (whole.empty()) fraction.remove_prefix(std::min(fraction.find_first_not_of('0'), fraction.size()));
  if (!fraction.empty()) return whole.size() + fraction.size();
  return whole.empty() ? 0 : whole.find_last_not_of('0') + 1;
}

// ---- Strings ---------------------------------------------------------------

constexpr char kLowerHex[] = "0123456789abcdef";

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsSurrogate(unsigned unit) { return unit - 0xD800u < 0x800u; }

// The value of each hex digit; -1 for every other byte.
constexpr std::array<std::int8_t, 256> kHexValue = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table['a' + i] = static_cast<std::int8_t>(10 + i);
    table['A' + i] = static_cast<std::int8_t>(10 + i);
  }
  return table;
}();

// The code unit of the \uXXXX escape that starts at raw[at], or -1 when there is none.
int UnicodeEscapeAt(std::string_view raw, std::size_t at) {
  if (raw.size() < at + 6 || raw[at] != '\\' || raw[at + 1] != 'u') return -1;
  int unit = 0;
  int any_invalid = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = kHexValue[static_cast<unsigned char>(raw[i])];
    any_invalid |= digit;
    unit = unit << 4 | (digit & 0xF);
  }
  return any_invalid < 0 ? -1 : unit;
}

// Writes \uXXXX in lowercase hex, as JSON.stringify writes the code units it
// escapes; as UTF-8 or as UTF-16.
template <typename Unit>
Unit* WriteHexEscape(Unit* out, unsigned unit) {
  *out++ = '\\';
  *out++ = 'u';
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = kLowerHex[(unit >> shift) & 0xF];
  return out;
}

char* WriteUtf8(char* out, unsigned code_point) {
  if (code_point < 0x80) {
    *out++ = static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code_point >> 6));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code_point >> 12));
    *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code_point >> 18));
    *out++ = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

// The short escape JSON.stringify writes for a code unit, or 0 when it has none.
char ShortEscapeLetter(unsigned unit) {
  switch (unit) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
  }
}

// One code unit that stands alone (not half of a pair), as JSON.stringify
// writes it, except that a lone surrogate gets its escape.
char* WriteStringifiedUnit(char* out, unsigned unit) {
  if (const char letter = ShortEscapeLetter(unit)) {
    *out++ = '\\';
    *out++ = letter;
    return out;
  }
  if (unit < 0x20 || IsSurrogate(unit)) return WriteHexEscape(out, unit);
  return WriteUtf8(out, unit);
}

// Writes the value of the \uXXXX escape at raw[at], taking in the \uXXXX of its
// low half when it starts a pair. Returns where the text goes on.
std::size_t StringifyUnicodeEscape(char*& out, std::string_view raw, std::size_t at) {
  const int unit = UnicodeEscapeAt(raw, at);
  if (unit < 0) {  // not JSON; kept as written
    *out++ = '\\';
    *out++ = 'u';
    return at + 2;
  }
  const std::size_t next = at + 6;
  if (IsHighSurrogate(static_cast<unsigned>(unit))) {
    const int low = UnicodeEscapeAt(raw, next);
    if (low >= 0 && IsLowSurrogate(static_cast<unsigned>(low))) {
      out = WriteUtf8(out, 0x10000u + ((static_cast<unsigned>(unit) - 0xD800u) << 10) +
                               (static_cast<unsigned>(low) - 0xDC00u));
      return next + 6;
    }
  }
  out = WriteStringifiedUnit(out, static_cast<unsigned>(unit));
  return next;
}

// Writes the value of the escape at raw[at] as JSON.stringify writes it.
// Returns where the text goes on.
std::size_t StringifyEscape(char*& out, std::string_view raw, std::size_t at) {
  if (at + 1 >= raw.size()) return raw.size();  // a lone backslash at the end is not JSON
  const char letter = raw[at + 1];
  if (letter == 'u') return StringifyUnicodeEscape(out, raw, at);
  if (letter == '/') {
    *out++ = '/';  // the only short escape JSON.stringify never writes
  } else {
    *out++ = '\\';  // \" \\ \b \f \n \r \t: written as they were
    *out++ = letter;
  }
  return at + 2;
}

char* WriteBytes(char* out, std::string_view raw, std::size_t from, std::size_t to) {
  std::memcpy(out, raw.data() + from, to - from);
  return out + (to - from);
}

// Writes what JSON.stringify writes for raw (without quotes), escape being the
// place of its first backslash. Everything but an escape is copied as it is.
char* StringifyEscapedBody(char* out, std::string_view raw, std::size_t escape) {
  std::size_t from = 0;
  for (; escape != std::string_view::npos; escape = raw.find('\\', from)) {
    out = WriteBytes(out, raw, from, escape);
    from = StringifyEscape(out, raw, escape);
  }
  return WriteBytes(out, raw, from, raw.size());
}

// The code unit an escape other than \uXXXX stands for.
char16_t ShortEscapeUnit(char letter) {
  switch (letter) {
    case 'b': return u'\b';
    case 'f': return u'\f';
    case 'n': return u'\n';
    case 'r': return u'\r';
    case 't': return u'\t';
    default: return static_cast<char16_t>(static_cast<unsigned char>(letter));  // " \ /
  }
}

// Decodes the escape at raw[at] into *out. Returns where the text goes on.
std::size_t DecodeEscape(QChar*& out, std::string_view raw, std::size_t at) {
  if (at + 1 >= raw.size()) return raw.size();
  const char letter = raw[at + 1];
  if (letter != 'u') {
    *out++ = QChar(ShortEscapeUnit(letter));
    return at + 2;
  }
  const int unit = UnicodeEscapeAt(raw, at);
  if (unit < 0) return at + 2;  // not JSON
  *out++ = QChar(static_cast<char16_t>(unit));  // a surrogate stays a unit of its own
  return at + 6;
}

// ---- Lone surrogates in UTF-16 ---------------------------------------------

// The first surrogate unit at or after from, or size. Blocks without one are
// passed over by a test that the compiler turns into vector code.
qsizetype FindSurrogate(const char16_t* units, qsizetype size, qsizetype from) {
  constexpr qsizetype kBlock = 32;
  for (; from + kBlock <= size; from += kBlock) {
    // Sixteen-bit arithmetic throughout, so that a vector holds eight units.
    char16_t found = 0;
    for (qsizetype i = 0; i < kBlock; ++i) {
      found |= static_cast<char16_t>(units[from + i] - 0xD800u) < 0x800u;
    }
    if (found) break;
  }
  while (from < size && !IsSurrogate(units[from])) ++from;
  return from;
}

// The first surrogate unit at or after from that is not half of a pair, or size.
qsizetype FindLoneSurrogate(const char16_t* units, qsizetype size, qsizetype from) {
  for (;;) {
    const qsizetype at = FindSurrogate(units, size, from);
    if (at == size) return size;
    if (!IsHighSurrogate(units[at]) || at + 1 == size || !IsLowSurrogate(units[at + 1])) {
      return at;
    }
    from = at + 2;
  }
}

}  // namespace

void AppendEngineNumber(std::string& utf8_out, double value) {
  if (!std::isfinite(value)) {
    utf8_out += "null";
    return;
  }
  if (value == 0) {  // also -0
    utf8_out += '0';
    return;
  }
  char text[40];
  char* end = text;
  if (value < 0) *end++ = '-';
  end = WriteEngineForm(end, ShortestDigits(std::fabs(value)));
  utf8_out.append(text, static_cast<std::size_t>(end - text));
}

bool IsEngineNumberText(std::string_view token) {
  const bool negative = !token.empty() && token[0] == '-';
  if (negative) token.remove_prefix(1);
  const std::optional<PlainDecimal> decimal = SplitPlainDecimal(token);
  if (!decimal) return false;
  const std::string_view whole = decimal->whole;
  const std::string_view fraction = decimal->fraction;
  if (whole.size() > 1 && whole[0] == '0') return false;  // a leading zero
  if (!fraction.empty() && fraction.back() == '0') return false;
  const std::size_t significant = SignificantDigits(*decimal);
  if (significant == 0) return !negative;  // 0, but not -0
  if (significant > 15 || whole.size() > 21) return false;
  // Below 1e-6 the engine writes an exponent: at most five zeros after the point.
  return whole != "0" || fraction.find_first_not_of('0') <= 5;
}

void AppendStringifiedJsonString(std::string& utf8_out, std::string_view raw) {
  const std::size_t first_escape = raw.find('\\');
  if (first_escape == std::string_view::npos) {  // the common case: one copy
    utf8_out.reserve(utf8_out.size() + raw.size() + 2);
    utf8_out += '"';
    utf8_out.append(raw);
    utf8_out += '"';
    return;
  }
  // No escape writes more bytes than it is written with, so raw's length and
  // the quotes bound the text.
  const std::size_t start = utf8_out.size();
  utf8_out.resize(start + raw.size() + 2);
  char* out = utf8_out.data() + start;
  *out++ = '"';
  out = StringifyEscapedBody(out, raw, first_escape);
  *out++ = '"';
  utf8_out.resize(static_cast<std::size_t>(out - utf8_out.data()));
}

QString DecodeJsonString(std::string_view raw) {
  // Every UTF-8 sequence and every escape gives at most as many UTF-16 units as
  // it has bytes, so the text never outgrows raw's length.
  QString decoded(static_cast<qsizetype>(raw.size()), Qt::Uninitialized);
  QChar* const begin = decoded.data();
  QChar* out = begin;
  // A U+FEFF at the start of a segment is a character of the string, never a mark.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                QStringDecoder::Flag::ConvertInitialBom);
  std::size_t from = 0;
  for (std::size_t escape; (escape = raw.find('\\', from)) != std::string_view::npos;) {
    out = utf8.appendToBuffer(out, QByteArrayView(raw.data() + from, escape - from));
    from = DecodeEscape(out, raw, escape);
  }
  out = utf8.appendToBuffer(out, QByteArrayView(raw.data() + from, raw.size() - from));
  decoded.truncate(out - begin);
  return decoded;
}

QString EscapeLoneSurrogates(QString text) {
  const auto* units = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype size = text.size();
  qsizetype lone = FindLoneSurrogate(units, size, 0);
  if (lone == size) return text;
  QString escaped;
  escaped.reserve(size + 16);
  qsizetype from = 0;
  for (; lone < size; lone = FindLoneSurrogate(units, size, from)) {
    escaped.append(QStringView(units + from, lone - from));
    char16_t escape[6];
    WriteHexEscape(escape, units[lone]);
    escaped.append(QStringView(escape, 6));
    from = lone + 1;
  }
  escaped.append(QStringView(units + from, size - from));
  return escaped;
}
