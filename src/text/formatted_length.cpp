/*
 * Works out how many bytes a formatted JSON text takes without building it. FormattedLength walks
 * the source once with its string, escape and depth state and reports the output to LengthCounter,
 * which in turn tells it whether an opening bracket already stands on a fresh line.
 */
#include "text/formatted_length.h"

namespace {

// Follows Format's rules byte by byte but keeps only the length and the last
// two output bytes, which the line-start test of an opening bracket reads.
class LengthCounter {
 public:
  void Put(unsigned char b) {
    before_ = last_;
    last_ = b;
    ++length_;
  }
  void Indent(std::int64_t n) {
    Put('\r');
    Put('\n');
    if (n > 0) {
      length_ += static_cast<std::uint64_t>(n);
      before_ = n >= 2 ? '\t' : '\n';
      last_ = '\t';
    }
  }
  bool AtLineStart() const {
    // A colon is followed by a tab too, so the byte before the tab tells that gap from an indent:
    // the bracket in "a":[ still gets a line of its own.
    return length_ == 0 || ((last_ == '\t' || last_ == '\n') && before_ != ':');
  }
  std::uint64_t Length() const { return length_; }

 private:
  std::uint64_t length_ = 0;
  unsigned char last_ = 0;
  unsigned char before_ = 0;
};

}  // namespace

std::uint64_t FormattedLength(std::string_view source) {
  LengthCounter out;
  bool in_string = false;
  bool escape = false;
  std::int64_t depth = 0;
  for (const char c : source) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '"' && !escape) {
      in_string = !in_string;
      out.Put(b);
      continue;
    }
    if (in_string) {
      if (b == '\\') {
        escape = !escape;
        out.Put(b);
      } else if (escape) {
        escape = false;
        out.Put(b);
      } else if (b == '\t') {
        out.Put('\\');
        out.Put('t');
      } else if (b == '\r' || b == '\n') {
        // A raw line break ends the string and is not counted; one right after a backslash was
        // counted above.
        in_string = false;
      } else {
        out.Put(b);
      }
      continue;
    }
    switch (b) {
      case '\r':
      case '\n':
      case ' ':
      case '\t':
        break;
      case '{':
      case '[':
        if (!out.AtLineStart()) out.Indent(depth);
        out.Put(b);
        out.Indent(depth + 1);
        ++depth;
        break;
      case '}':
      case ']':
        // Unmatched closers take depth below zero, where Indent adds only CR LF.
        --depth;
        out.Indent(depth);
        out.Put(b);
        break;
      case ':':
        out.Put(':');
        out.Put('\t');
        break;
      case ',':
        out.Put(',');
        out.Indent(depth);
        break;
      default:
        out.Put(b);
    }
  }
  return out.Length();
}
