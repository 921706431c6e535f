// Built for AVX2 (see json_walk.h); keep Qt out of this file.
#include "document/json_walk.h"

#include "document/json_walk_parser.h"

#include <cpuid.h>
#include <simdjson.h>

#include <cstring>
#include <string_view>

namespace jelvaro::json_walk {

namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The escapes of a string body that holds a backslash. simdjson checks them
// only when it unescapes a text; the engine accepts exactly these (a lone
// surrogate escape included).
bool EscapesAreValid(std::string_view body) {
  // Each backslash takes its following character along, so an escaped backslash can't be mistaken
  // for the start of the next escape. A backslash that ends the body is refused.
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') continue;
    if (++i >= body.size()) return false;
    switch (body[i]) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        break;
      case 'u':
        for (std::size_t k = 1; k <= 4; ++k) {
          // The length test comes first, so an escape cut short by the end of the body is refused
          // without reading past it.
          if (i + k >= body.size() || !IsHexDigit(body[i + k])) return false;
        }
        i += 4;
        break;
      default:
        return false;
    }
  }
  return true;
}

// A token as simdjson gives it runs up to the next structural character,
// whitespace included.
std::string_view TrimmedToken(std::string_view token) {
  while (!token.empty() && IsJsonSpace(token.back())) token.remove_suffix(1);
  return token;
}

// The engine refuses a number that is not zero but comes out as zero.
bool UnderflowsToZero(std::string_view number) {
  for (const char c : number) {
    // Digits of the exponent say nothing about zero: 0e5 is a true zero and gives false, while
    // 1e-400 has a nonzero digit before its exponent and gives true.
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

// Walks one On-Demand document by recursion and passes each value to the sink as offsets into the
// text, copying no text. On-Demand reads forward only, so each value must be handled before the
// iteration moves on. A false from any method ends the whole walk, and containers already opened
// then get no Close.
class Walker {
 public:
  Walker(const char* text, std::size_t size, int max_depth, Sink& sink)
      : text_(text), end_(text + size), max_depth_(max_depth), sink_(sink) {}

  // A root container goes through Value with no name and depth 0, a root scalar through
  // RootScalar.
  bool Run(simdjson::ondemand::document& document) {
    simdjson::ondemand::json_type type;
    if (document.type().get(type)) return false;
    bool ok = false;
    if (type == simdjson::ondemand::json_type::object ||
        type == simdjson::ondemand::json_type::array) {
      simdjson::ondemand::value root;
      ok = !document.get_value().get(root) && Value(root, Name(), 0);
    } else {
      ok = RootScalar(document, type);
    }
    // Nothing but whitespace may follow the value.
    const char* after = nullptr;
    // Here an error is the good outcome: current_location fails once no token is left. If it
    // succeeds, something still stands after the value and the text is refused, whatever ok says.
    if (document.current_location().get(after)) return ok;  // at the end
    return false;
  }

 private:
  // The cast loses nothing, because texts longer than kMaxText are refused before a Walker is
  // made. Offsets thus also stay below Name::kNone. The pointer must point into the text itself,
  // not into a copy.
  std::uint32_t Offset(const char* p) const { return static_cast<std::uint32_t>(p - text_); }
  std::uint32_t Size(std::string_view s) const { return static_cast<std::uint32_t>(s.size()); }

  // depth counts the containers around the value. Only a container adds one, so with max_depth 1
  // the text [1] passes and [[1]] fails at its inner array.
  bool Value(simdjson::ondemand::value value, const Name& name, int depth) {
    simdjson::ondemand::json_type type;
    // simdjson tells the type from the first character alone; for numbers and literals, the typed
    // getters below check the rest of the token.
    if (value.type().get(type)) return false;
    // The token runs from the value's first byte; reading it moves nothing.
    const std::string_view token = value.raw_json_token();
    switch (type) {
      case simdjson::ondemand::json_type::object:
        return Object(value, name, Offset(token.data()), depth + 1);
      case simdjson::ondemand::json_type::array:
        return Array(value, name, Offset(token.data()), depth + 1);
      case simdjson::ondemand::json_type::string:
        return String(TrimmedToken(token), name);
      case simdjson::ondemand::json_type::number: {
        double number;
        if (value.get_double().get(number)) return false;
        return Number(TrimmedToken(token), number, name);
      }
      case simdjson::ondemand::json_type::boolean: {
        bool truth;
        if (value.get_bool().get(truth)) return false;
        // The size is that of the literal, 4 for true and 5 for false, since the raw token may
        // carry trailing whitespace.
        sink_.Leaf(kBoolean, name, Offset(token.data()), truth ? 4 : 5, false);
        return true;
      }
      case simdjson::ondemand::json_type::null: {
        bool is_null = false;
        if (value.is_null().get(is_null) || !is_null) return false;
        sink_.Leaf(kNull, name, Offset(token.data()), 4, false);
        return true;
      }
    }
    return false;
  }

  // simdjson doesn't hand out a scalar root as a value, so this repeats the scalar cases of Value
  // on the document itself.
  bool RootScalar(simdjson::ondemand::document& document, simdjson::ondemand::json_type type) {
    std::string_view token;
    // Taken before the typed getters, which move the document past its token.
    if (document.raw_json_token().get(token)) return false;
    token = TrimmedToken(token);
    switch (type) {
      case simdjson::ondemand::json_type::string:
        return String(token, Name());
      case simdjson::ondemand::json_type::number: {
        double number;
        return !document.get_double().get(number) && Number(token, number, Name());
      }
      case simdjson::ondemand::json_type::boolean: {
        bool truth;
        if (document.get_bool().get(truth)) return false;
        sink_.Leaf(kBoolean, Name(), Offset(token.data()), truth ? 4 : 5, false);
        return true;
      }
      case simdjson::ondemand::json_type::null: {
        bool is_null = false;
        if (document.is_null().get(is_null) || !is_null) return false;
        sink_.Leaf(kNull, Name(), Offset(token.data()), 4, false);
        return true;
      }
      default:
        return false;
    }
  }

  // Reports the body without its quotes and with its escapes left as written. The size test keeps
  // a lone quote from counting as both the opening and the closing one.
  bool String(std::string_view token, const Name& name) {
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') return false;
    const std::string_view body = token.substr(1, token.size() - 2);
    const bool escaped = body.find('\\') != std::string_view::npos;
    if (escaped && !EscapesAreValid(body)) return false;
    sink_.Leaf(kString, name, Offset(body.data()), Size(body), escaped);
    return true;
  }

  bool Number(std::string_view token, double number, const Name& name) {
    // Only a result of zero needs its digits looked at: 0.0 passes, 1e-400 is refused.
    if (number == 0 && UnderflowsToZero(token)) return false;
    sink_.Leaf(kNumber, name, Offset(token.data()), Size(token), false);
    return true;
  }

  // depth already includes this array. The limit is checked before Open, so a container nested too
  // deep never reaches the sink, and the recursion is bounded by max_depth.
  bool Array(simdjson::ondemand::value value, const Name& name, std::uint32_t at, int depth) {
    if (depth > max_depth_) return false;
    simdjson::ondemand::array array;
    if (value.get_array().get(array)) return false;
    const std::uint32_t opened = sink_.Open(kArray, name, at);
    std::uint32_t count = 0;
    for (auto element : array) {
      simdjson::ondemand::value item;
      // The order matters: the stop check comes before any work on the element, and Value runs
      // only on an element simdjson could read.
      if (Stopped() || element.get(item) || !Value(item, Name(), depth)) return false;
      ++count;
    }
    // The number Open returned goes back to the sink with the count of direct children; values
    // nested deeper are counted by their own container.
    sink_.Close(opened, count);
    return true;
  }

  // Works as Array does, but reads each member's name before its value, as forward-only reading
  // demands.
  bool Object(simdjson::ondemand::value value, const Name& name, std::uint32_t at, int depth) {
    if (depth > max_depth_) return false;
    simdjson::ondemand::object object;
    if (value.get_object().get(object)) return false;
    const std::uint32_t opened = sink_.Open(kObject, name, at);
    std::uint32_t count = 0;
    for (auto member : object) {
      simdjson::ondemand::field field;
      Name member_name;
      if (Stopped() || std::move(member).get(field) ||
          !MemberName(field.key().raw(), member_name)) {
        return false;
      }
      if (!Value(field.value(), member_name, depth)) return false;
      ++count;
    }
    sink_.Close(opened, count);
    return true;
  }

  // Fills name before the escapes are checked, so its contents count only when this returns true.
  bool MemberName(const char* body_start, Name& name) {
    const std::string_view body(body_start, StringBodySize(body_start, end_));
    name.at = Offset(body.data());
    name.size = Size(body);
    name.escaped = body.find('\\') != std::string_view::npos;
    if (name.escaped && !EscapesAreValid(body)) return false;
    return true;
  }

  // Counts the values inside containers; the sink is asked every so many.
  bool Stopped() { return (++values_ % kValuesPerStopCheck) == 0 && sink_.Stopped(); }

  const char* text_;
  const char* end_;
  int max_depth_;
  Sink& sink_;
  std::uint32_t values_ = 0;
};

}  // namespace

// Defined here because json_walk.h only declares Parser, and delete needs the complete type to run
// its destructor.
void ParserDeleter::operator()(Parser* parser) const { delete parser; }

namespace {

// LZCNT has no name that every compiler's __builtin_cpu_supports knows.
bool HasLeadingZeroCount() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Fails where the processor doesn't offer this extended leaf, which counts as not having the
  // instruction.
  if (!__get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx)) return false;
  return (ecx & (1u << 5)) != 0;
}

}  // namespace

bool Available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("pclmul") &&
         __builtin_cpu_supports("popcnt") && HasLeadingZeroCount();
}

ParserPtr NewParser(std::size_t window_bytes) {
  // The processor is checked before a Parser is constructed, so callers must test the pointer for
  // null.
  return Available() ? ParserPtr(new Parser(window_bytes)) : ParserPtr();
}

namespace {

bool WalkOnDemandKeepingBuffers(simdjson::ondemand::parser& parser, const char* text,
                                std::size_t size, int max_depth, Sink& sink) {
  if (size > kMaxText) return false;
  // The walk refuses nesting past max_depth itself; simdjson's own limit must
  // lie beyond it (its depth counts the document too), or it would stop first.
  const auto simdjson_depth = static_cast<std::size_t>(max_depth) + 8;
  // Allocates only when the kept parser's depth is too small: a max_depth of 1024 asks for 1032,
  // and later walks with that limit skip this step.
  if (parser.max_depth() < simdjson_depth &&
      parser.allocate(size, simdjson_depth) != simdjson::SUCCESS) {
    return false;
  }
  if (sink.Stopped()) return false;
  simdjson::ondemand::document document;
  // The third argument tells simdjson how many bytes are readable, so the caller must really
  // provide kPadding bytes after the text.
  if (parser.iterate(text, size, size + kPadding).get(document)) return false;
  // Finding the structure takes a pass over the whole text before any value.
  if (sink.Stopped()) return false;
  return Walker(text, size, max_depth, sink).Run(document);
}


// Buffers On-Demand took for a text larger than this are let go after it.
constexpr std::size_t kKeepOnDemandBuffersBelow = std::size_t{16} << 20;

}  // namespace

bool WalkOnDemand(Parser& parser, const char* text, std::size_t size, int max_depth, Sink& sink) {
  const bool walked = WalkOnDemandKeepingBuffers(parser.on_demand, text, size, max_depth, sink);
  // Must wait until the walk is over, because the document reads from these buffers. A text of
  // exactly 16 MiB still keeps them; after a larger one a fresh parser replaces them.
  if (size > kKeepOnDemandBuffersBelow) parser.on_demand = simdjson::ondemand::parser{kMaxText};
  return walked;
}

// Reuses the parser's On-Demand part and number buffer, and a simdjson parser serves one document
// at a time, so no other document of this parser may be in use during the call.
bool OnDemandReadsNumber(Parser& parser, std::string_view token) {
  // Inside an array, as the whole walk reads it: a number at the root is read
  // through a buffer of limited size.
  const std::size_t size = token.size() + 2;
  // Fills the buffer with spaces, which also form the padding simdjson needs. For 1e300, size is 7
  // and the text becomes [1e300] with the padding after it.
  parser.number.assign(size + simdjson::SIMDJSON_PADDING, ' ');
  parser.number[0] = '[';
  std::memcpy(parser.number.data() + 1, token.data(), token.size());
  parser.number[size - 1] = ']';
  simdjson::ondemand::document document;
  if (parser.on_demand.iterate(parser.number.data(), size, parser.number.size()).get(document)) {
    return false;
  }
  double number;
  // The array holds just the one number, so the loop returns in its first round; the return after
  // it is reached only if no element comes.
  for (auto element : document.get_array()) {
    if (element.get_double().get(number)) return false;
    return number != 0 || !UnderflowsToZero(token);
  }
  return false;
}

// Counts the backslashes directly before each quote. An even run is made of escaped backslashes
// and the quote closes the string; an odd run escapes the quote. In a\"b" the quote at 2 follows
// one backslash and is skipped, so the size is 4; in a\\" the quote at 3 follows two and ends the
// body, size 3.
std::size_t StringBodySize(const char* body, const char* end) {
  const char* quote = body;
  while (true) {
    quote =
        static_cast<const char*>(std::memchr(quote, '"', static_cast<std::size_t>(end - quote)));
    if (!quote) return static_cast<std::size_t>(end - body);
    const char* escapes = quote;
    while (escapes > body && escapes[-1] == '\\') --escapes;
    if ((quote - escapes) % 2 == 0) return static_cast<std::size_t>(quote - body);
    // May step to end, where memchr searches zero bytes and gives null, so an unclosed string
    // returns everything up to end.
    ++quote;
  }
}

}  // namespace jelvaro::json_walk
