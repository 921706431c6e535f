// Built for AVX2 (see json_walk.h); keep Qt out of this file.
//
// The walk over the stops StructureScan finds, a window at a time: it checks
// the grammar, the tokens and the escapes, and gives the values to the sink.
// It accepts exactly the texts the On-Demand walk accepts, with the same
// values; what only On-Demand can say (a number far from 1, a text whose
// root is not a container) it asks On-Demand.
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "document/json_walk.h"
#include "document/json_walk_parser.h"

namespace jelvaro::json_walk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What may follow a number or literal: anything else would continue its token.
bool EndsToken(char c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r':
    case ',': case ':': case '[': case ']': case '{': case '}': case '"':
      return true;
    default:
      return false;
  }
}

// The digits of a number, as its grammar was read.
struct NumberShape {
  std::size_t digits = 0;           // before and after the point
  std::size_t exponent_digits = 0;  // 0 without an exponent
  unsigned exponent = 0;            // its size, read while it has at most 3 digits
};

// A number whose digits fit simdjson's 64-bit fast path, with a small
// exponent, is finite and, unless all its digits are zero, not zero: no check
// of its value can refuse it. Longer ones On-Demand reads by rules of its own
// (it refuses some with many zeros after "0.").
bool IsPlainNumber(const NumberShape& shape) {
  return shape.digits <= 19 &&
         (shape.exponent_digits == 0 || (shape.exponent_digits <= 3 && shape.exponent <= 250));
}

// A container being read: the record it opened, its values so far.
struct Frame {
  std::uint32_t opened;
  std::uint32_t count;
  char closer;
};

class WindowWalker {
 public:
  WindowWalker(Parser& parser, const char* text, std::size_t size, int max_depth, Sink& sink)
      : parser_(parser),
        scan_(parser.scan),
        text_(text),
        size_(static_cast<std::uint32_t>(size)),
        max_depth_(static_cast<std::size_t>(max_depth)),
        sink_(sink) {
    if (size >= kWindowsWorthAThread * scan_.WindowBytes()) {
      // Where no thread can be had, the scan runs here as on a short text.
      try {
        ahead_.emplace(scan_, parser.ahead, text, size, sink.PagesForValues());
        return;
      } catch (const std::system_error&) {
      }
    }
    scan_.Start(text, size);
  }

  // The root is a container.
  bool Run() {
    const bool read = Containers(Next());
    // Nothing but whitespace may follow the root.
    return read && Next() == size_ && !failed_;
  }

 private:
  char At(std::uint32_t at) const { return at < size_ ? text_[at] : '\0'; }

  // The next stop, or size_ past the last one (or once the walk failed).
  std::uint32_t Next() {
    if (next_ < count_) return stops_[next_++];
    return NextWindow();
  }

  std::uint32_t NextWindow() {
    while (!failed_) {
      if (!ahead_ && scan_.Done()) break;
      if (sink_.Stopped()) {
        failed_ = true;
        break;
      }
      if (!ReadWindow()) break;
      if (!failed_ && count_ > 0) return stops_[next_++];
    }
    count_ = next_ = 0;
    return size_;
  }

  // The next window's stops, scanned here or taken from the scan ahead; false
  // when the text has none left.
  bool ReadWindow() {
    next_ = 0;
    if (ahead_) {
      ahead_->Reached(values_);
      ScanAhead::Window window;
      if (!ahead_->Next(window)) return false;
      stops_ = window.stops;
      count_ = window.count;
      failed_ = window.refused;
      return true;
    }
    count_ = scan_.ScanWindow();
    stops_ = scan_.Stops();
    failed_ = scan_.Refused();
    return true;
  }

  // Counts the values inside containers; the sink is asked every so many.
  bool Stopped() { return (++values_ % kValuesPerStopCheck) == 0 && sink_.Stopped(); }

  bool Containers(std::uint32_t root);
  bool Open(std::uint32_t at, const Name& name);
  bool Member(std::uint32_t at, Name& name, std::uint32_t& value);
  bool Value(std::uint32_t at, const Name& name);
  bool StringValue(std::uint32_t at, const Name& name);
  bool StringBody(std::uint32_t quote, std::uint32_t& size, bool& escaped);
  bool EscapeIsValid(std::uint32_t backslash) const;
  bool Literal(std::uint32_t at, const Name& name);
  bool Number(std::uint32_t at, const Name& name);
  bool NumberGrammar(std::uint32_t at, std::uint32_t& end, NumberShape& shape) const;

  Parser& parser_;
  StructureScan& scan_;
  const char* text_;
  std::uint32_t size_;
  std::size_t max_depth_;
  Sink& sink_;
  std::optional<ScanAhead> ahead_;
  const std::uint32_t* stops_ = nullptr;
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  bool failed_ = false;
  std::uint32_t values_ = 0;
  std::vector<Frame> frames_;
};

// The containers from the root's down, without recursion: one frame each.
bool WindowWalker::Containers(std::uint32_t root) {
  if ((At(root) != '{' && At(root) != '[') || !Open(root, Name())) return false;
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    std::uint32_t at = Next();
    if (At(at) == frame.closer) {
      sink_.Close(frame.opened, frame.count);
      frames_.pop_back();
      continue;
    }
    if (frame.count > 0) {
      if (At(at) != ',') return false;
      at = Next();
    }
    if (Stopped()) return false;
    ++frame.count;
    Name name;
    if (frame.closer == '}' && !Member(at, name, at)) return false;
    if (!Value(at, name)) return false;
  }
  return true;
}

bool WindowWalker::Open(std::uint32_t at, const Name& name) {
  if (frames_.size() >= max_depth_) return false;
  const bool object = text_[at] == '{';
  const std::uint32_t opened = sink_.Open(object ? kObject : kArray, name, at);
  frames_.push_back({opened, 0, object ? '}' : ']'});
  return true;
}

// A member's name and colon; value is where its value starts.
bool WindowWalker::Member(std::uint32_t at, Name& name, std::uint32_t& value) {
  if (At(at) != '"' || !StringBody(at, name.size, name.escaped)) return false;
  name.at = at + 1;
  if (At(Next()) != ':') return false;
  value = Next();
  return true;
}

bool WindowWalker::Value(std::uint32_t at, const Name& name) {
  switch (At(at)) {
    case '{':
    case '[':
      return Open(at, name);
    case '"':
      return StringValue(at, name);
    case 't':
    case 'f':
    case 'n':
      return Literal(at, name);
    default:
      return Number(at, name);
  }
}

bool WindowWalker::StringValue(std::uint32_t at, const Name& name) {
  std::uint32_t size;
  bool escaped;
  if (!StringBody(at, size, escaped)) return false;
  sink_.Leaf(kString, name, at + 1, size, escaped);
  return true;
}

// Inside a string the only stops are its escaping backslashes, then the
// closing quotation mark.
bool WindowWalker::StringBody(std::uint32_t quote, std::uint32_t& size, bool& escaped) {
  escaped = false;
  std::uint32_t at = Next();
  while (At(at) == '\\') {
    if (!EscapeIsValid(at)) return false;
    escaped = true;
    at = Next();
  }
  if (at >= size_ || text_[at] != '"') return false;
  size = at - quote - 1;
  return true;
}

// The escapes the engine reads (a lone surrogate's included). The padding
// after the text makes the bytes after a backslash readable.
bool WindowWalker::EscapeIsValid(std::uint32_t backslash) const {
  const char* escape = text_ + backslash + 1;
  switch (*escape) {
    case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
      return true;
    case 'u':
      return backslash + 5 < size_ && IsHexDigit(escape[1]) && IsHexDigit(escape[2]) &&
             IsHexDigit(escape[3]) && IsHexDigit(escape[4]);
    default:
      return false;
  }
}

bool WindowWalker::Literal(std::uint32_t at, const Name& name) {
  static constexpr std::string_view kTrueText = "true", kFalseText = "false", kNullText = "null";
  const std::string_view literal = text_[at] == 't'   ? kTrueText
                                   : text_[at] == 'f' ? kFalseText
                                                      : kNullText;
  const std::size_t end = at + literal.size();
  if (end > size_ || std::memcmp(text_ + at, literal.data(), literal.size()) != 0) return false;
  if (end < size_ && !EndsToken(text_[end])) return false;
  const auto size = static_cast<std::uint32_t>(literal.size());
  sink_.Leaf(text_[at] == 'n' ? kNull : kBoolean, name, at, size, false);
  return true;
}

bool WindowWalker::Number(std::uint32_t at, const Name& name) {
  std::uint32_t end;
  NumberShape shape;
  if (!NumberGrammar(at, end, shape)) return false;
  if (end < size_ && !EndsToken(text_[end])) return false;
  if (!IsPlainNumber(shape) &&
      !OnDemandReadsNumber(parser_, std::string_view(text_ + at, end - at))) {
    return false;
  }
  sink_.Leaf(kNumber, name, at, end - at, false);
  return true;
}

// -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
bool WindowWalker::NumberGrammar(std::uint32_t at, std::uint32_t& end, NumberShape& shape) const {
  const char* p = text_ + at;
  const char* const last = text_ + size_;
  if (p < last && *p == '-') ++p;
  const char* const digits = p;
  if (p < last && *p == '0') {
    ++p;
  } else {
    while (p < last && IsDigit(*p)) ++p;
    if (p == digits) return false;
  }
  shape.digits = static_cast<std::size_t>(p - digits);
  if (p < last && *p == '.') {
    const char* const fraction = ++p;
    while (p < last && IsDigit(*p)) ++p;
    if (p == fraction) return false;
    shape.digits += static_cast<std::size_t>(p - fraction);
  }
  if (p < last && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < last && (*p == '+' || *p == '-')) ++p;
    const char* const exponent = p;
    while (p < last && IsDigit(*p)) {
      if (p - exponent < 3) shape.exponent = shape.exponent * 10 + static_cast<unsigned>(*p - '0');
      ++p;
    }
    shape.exponent_digits = static_cast<std::size_t>(p - exponent);
    if (shape.exponent_digits == 0) return false;
  }
  end = static_cast<std::uint32_t>(p - text_);
  return true;
}

// The first byte that is not whitespace.
char FirstByte(const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (!IsJsonSpace(text[i])) return text[i];
  }
  return '\0';
}

}  // namespace

bool Walk(Parser& parser, const char* text, std::size_t size, int max_depth, Sink& sink) {
  if (size > kMaxText) return false;
  // A text that is one scalar holds a single value, however long: On-Demand
  // reads it at no cost worth a window, and its rules for a value at the root
  // are its own.
  const char first = FirstByte(text, size);
  if (first != '{' && first != '[') return WalkOnDemand(parser, text, size, max_depth, sink);
  if (sink.Stopped()) return false;
  return WindowWalker(parser, text, size, max_depth, sink).Run();
}

}  // namespace jelvaro::json_walk
