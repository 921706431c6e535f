#pragma once
// The first pass of the document walk: finds, one window of the text at a
// time, the bytes the walk has to stop at, so that the walk never holds more
// than one window's worth of them whatever the size of the text. Built for
// AVX2 like the walk (see json_walk.h); plain C++, no Qt.
//
// A window's stops, in text order, are the offsets of
//   - the structural characters { } [ ] : , outside strings,
//   - every quotation mark that opens or closes a string,
//   - every byte outside strings that starts a run of bytes other than
//     whitespace, structural characters and quotation marks (a number, a
//     literal, or something that is neither),
//   - every backslash inside a string that escapes the byte after it.
// The scan refuses the text where no JSON text can have what it sees: a
// control character inside a string, a backslash outside one, a string left
// open at the end, or bytes that are not UTF-8. Everything else (the grammar,
// the tokens, the escapes) is the walk's to check.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace jelvaro::json_walk {

class StructureScan {
 public:
  // window_bytes: a multiple of 64.
  explicit StructureScan(std::size_t window_bytes);

  std::size_t WindowBytes() const { return window_bytes_; }

  void Start(const char* text, std::size_t size);
  bool Done() const { return at_ >= size_; }
  // Scans the next window; its stops are Stops()[0 .. the count returned).
  // Sets Refused() when the window shows the text is not JSON.
  std::size_t ScanWindow();
  const std::uint32_t* Stops() const { return stops_.get(); }
  // The same into a buffer of StopsCapacity() stops.
  std::size_t ScanWindowInto(std::uint32_t* stops);
  std::size_t StopsCapacity() const;
  bool Refused() const { return refused_; }

 private:
  void ScanBlock(const unsigned char* block, std::uint32_t offset, std::uint32_t*& out);
  void CheckUtf8(std::size_t window_end);

  std::size_t window_bytes_;
  // One window's stops, and room for the unconditional writes past the last.
  std::unique_ptr<std::uint32_t[]> stops_;

  const char* text_ = nullptr;
  std::size_t size_ = 0;
  std::size_t at_ = 0;         // where the next window starts
  std::size_t utf8_from_ = 0;  // where the UTF-8 check goes on
  // Carried from one block to the next.
  std::uint64_t in_string_ = 0;    // all ones while inside a string
  std::uint64_t escaped_next_ = 0;  // 1 when the last byte was an escaping backslash
  std::uint64_t scalar_last_ = 0;   // 1 when the last byte continued a token
  bool refused_ = false;
};

}  // namespace jelvaro::json_walk
