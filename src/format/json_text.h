#pragma once
// Format and Compress: one pass each over the bytes of a text, knowing only
// strings, backslash escapes and (Format) the structural characters. They never
// parse and never fail; the text is the source box's UTF-8 bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The text a pass writes, kept by a caller between calls so that its memory
// is reused. Its memory is never zero-filled: a pass writes each byte once,
// straight into it, and a buffer kept from a call before writes into pages
// the process already has. A caller that wants the text in memory of its own
// kind (a Qt byte array, handed on without a copy) overrides Reallocate.
class JsonTextBuffer {
 public:
  JsonTextBuffer() = default;
  JsonTextBuffer(JsonTextBuffer&& other) noexcept { *this = std::move(other); }
  JsonTextBuffer& operator=(JsonTextBuffer&& other) noexcept;
  virtual ~JsonTextBuffer() = default;

  std::string_view View() const {
    return data_ ? std::string_view(data_ + kSpareBefore, size_) : std::string_view();
  }

  // For the passes: the bytes they may use before the text (its last two,
  // read back) and store beyond the room they asked for.
  static constexpr std::size_t kSpareBefore = 2;
  static constexpr std::size_t kSpareAfter = 64;
  // Memory for `size` bytes of text with the spare bytes around them; the
  // first `keep` bytes of the memory stay as they were. Returns its start.
  char* Storage(std::size_t size, std::size_t keep);
  void SetSize(std::size_t size) { size_ = size; }

 protected:
  // Memory for at least `bytes` bytes whose first `keep` bytes are those of
  // the memory given before; the rest need not be initialized.
  virtual char* Reallocate(std::size_t bytes, std::size_t keep);

 private:
  std::unique_ptr<char[]> storage_;
  char* data_ = nullptr;      // the memory, spare bytes included
  std::size_t capacity_ = 0;  // text bytes, without the spare ones
  std::size_t size_ = 0;
};

// Every member and element on a line of its own, nesting shown by TABs, CR LF line ends.
std::string FormatJsonText(std::string_view source);

// All whitespace outside strings removed.
std::string CompressJsonText(std::string_view source);

// Format into a buffer takes a text of this size or more in two pieces at
// once, the second on a thread of its own (FormatJsonTextInTwo).
inline constexpr std::size_t kFormatInTwoFrom = std::size_t{8} << 20;

// Format in two pieces at once, the second starting at byte `split` of the
// source (or, at ~0, wherever the two threads end together), with the same
// result as the single pass; a caller past the split first writes the whole
// text. Returns false, the result's text then unspecified, when the result
// would not fit twice the source's size (deep nesting): the single pass
// grows its memory, the pieces cannot.
bool FormatJsonTextInTwo(std::string_view source, std::size_t split, JsonTextBuffer& result);

// A point where Format may split a text in two, with what the single pass
// would have written before it and carry past it, counted by
// FormattedLength on its way through the text.
struct FormatSplit {
  std::size_t at = ~std::size_t{0};  // none
  std::uint64_t first_length = 0;
  std::uint64_t total_length = 0;
  bool in_string = false;
  bool escape = false;
  std::int64_t depth = 0;
  bool line_start = true;
};

// Format into a buffer at a split FormattedLength counted (or in one pass
// where it set none): both pieces are written at once, neither counted again.
void FormatJsonText(std::string_view source, const FormatSplit& split, JsonTextBuffer& result);

// FormatJsonText into a buffer, taking texts of `in_two_from` bytes or more in
// two pieces (kFormatInTwoFrom for the two-argument call).
void FormatJsonText(std::string_view source, JsonTextBuffer& result, std::size_t in_two_from);

// The same, into `result`, whose earlier text is replaced and whose memory is
// reused: a caller that keeps it between calls writes into pages it already has.
void FormatJsonText(std::string_view source, std::string& result);
void CompressJsonText(std::string_view source, std::string& result);
void FormatJsonText(std::string_view source, JsonTextBuffer& result);
void CompressJsonText(std::string_view source, JsonTextBuffer& result);
