#pragma once
// The simdjson walk behind the document index, in a translation unit of its
// own: On-Demand is compiled for one instruction set at build time, so that
// unit alone is built for AVX2 and runs only where the processor has it. It
// sees no Qt header, so none of Qt's inline code is ever built with those
// instructions. Everything here is plain C++.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace jelvaro::json_walk {

// Where a member's name stands in the text.
struct Name {
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::uint32_t at = kNone;  // offset of the name's body (after its quote)
  std::uint32_t size = 0;    // length of the body in bytes
  bool escaped = false;      // the body holds a backslash
};

// Kinds of value, coded as the document's kinds are.
enum Kind : int { kNull = 0, kBoolean = 1, kNumber = 2, kObject = 4, kArray = 5, kString = 6 };

// Receives the values in document order: a container is opened, everything
// inside it follows, then it is closed.
class Sink {
 public:
  virtual ~Sink() = default;
  // at and size: a string's body (after its quote) or the token of another value.
  virtual void Leaf(Kind kind, const Name& name, std::uint32_t at, std::uint32_t size,
                    bool escaped) = 0;
  // at: the container's opening bracket.
  virtual std::uint32_t Open(Kind kind, const Name& name, std::uint32_t at) = 0;
  virtual void Close(std::uint32_t opened, std::uint32_t children) = 0;
  // Asked before the text is read and then every kValuesPerStopCheck values:
  // true ends the walk there, as a text it refuses would.
  virtual bool Stopped() { return false; }

  // Fresh memory that the sink fills with per_value bytes for each value, in
  // order, from base: a walk that has a second thread makes its pages ready
  // a little ahead of the writing, so the first writes to them cost the
  // sink's thread nothing. Nothing by default.
  struct ValuePages {
    char* base = nullptr;  // page-aligned
    std::size_t bytes = 0;
    std::size_t per_value = 0;
  };
  virtual ValuePages PagesForValues() { return {}; }
};
inline constexpr std::uint32_t kValuesPerStopCheck = 1u << 16;

class Parser;
struct ParserDeleter {
  void operator()(Parser* parser) const;
};
using ParserPtr = std::unique_ptr<Parser, ParserDeleter>;

// True where the processor runs the walk.
bool Available();
// The walk reads the text a window at a time and holds what it found in a few
// windows only: about four bytes per byte of a window, a window read and (on a
// long text) the ring of windows scanned ahead, reused.
inline constexpr std::size_t kWindowBytes = std::size_t{1} << 17;
// A parser whose buffers are kept from one walk to the next; null where the
// walk is not available. window_bytes is rounded down to a multiple of 64.
ParserPtr NewParser(std::size_t window_bytes = kWindowBytes);

// Walks text (size bytes, then at least kPadding readable bytes) and gives
// every value to sink. True when the text is JSON that the engine reads the
// same way: false for any text simdjson refuses, for nesting deeper than
// max_depth, for a number that the engine would refuse (one that is not
// zero but comes out as zero), and when the sink stopped it. The sink is
// also asked between windows. Values may reach the sink before the walk
// finds the text refused.
inline constexpr std::size_t kPadding = 64;
bool Walk(Parser& parser, const char* text, std::size_t size, int max_depth, Sink& sink);

// The same walk done by simdjson's On-Demand API over the whole text at once,
// which takes a structural index of four bytes per structural character and
// cannot be stopped while it builds it. Walk hands it a text whose root is not
// a container; tests hold Walk to it.
bool WalkOnDemand(Parser& parser, const char* text, std::size_t size, int max_depth, Sink& sink);

// The body of a string that starts just after its opening quote: up to the
// first quote not escaped, or up to end.
std::size_t StringBodySize(const char* body, const char* end);

}  // namespace jelvaro::json_walk
