#pragma once
// A deliberately plain, byte-at-a-time Format and Compress, written straight
// from the rules with no attempt at speed. The fast scanners in src/text must
// give exactly the same bytes; the tests and the fuzz targets compare the two.
#include <cstdint>
#include <string>
#include <string_view>

namespace reference_text {

inline void AppendIndent(std::string& out, int64_t n) {
  out += "\r\n";
  for (int64_t i = 0; i < n; ++i) out += '\t';
}

inline bool AtLineStart(const std::string& out) {
  if (out.empty()) return true;
  unsigned char last = static_cast<unsigned char>(out.back());
  unsigned char before = out.size() >= 2 ? static_cast<unsigned char>(out[out.size() - 2]) : 0;
  return (last == 9 || last == 10) && before != 58;
}

// Inside a string both scanners behave alike; returns true when the byte was
// taken care of by the string rules.
struct StringState {
  bool in_string = false;
  bool escape = false;

  bool Take(unsigned char b, std::string& out) {
    if (b == '"' && !escape) {
      in_string = !in_string;
      out += static_cast<char>(b);
      return true;
    }
    if (!in_string) return false;
    if (b == '\\') {
      escape = !escape;
      out += static_cast<char>(b);
    } else if (escape) {
      escape = false;
      out += static_cast<char>(b);
    } else if (b == '\t') {
      out += "\\t";
    } else if (b == '\r' || b == '\n') {
      in_string = false;
    } else {
      out += static_cast<char>(b);
    }
    return true;
  }
};

inline std::string Compress(std::string_view source) {
  std::string out;
  StringState st;
  for (char c : source) {
    unsigned char b = static_cast<unsigned char>(c);
    if (st.Take(b, out)) continue;
    if (b == '\r' || b == '\n' || b == '\t' || b == ' ' || b == '\f') continue;
    out += c;
  }
  return out;
}

inline std::string Format(std::string_view source) {
  std::string out;
  StringState st;
  int64_t depth = 0;
  for (char c : source) {
    unsigned char b = static_cast<unsigned char>(c);
    if (st.Take(b, out)) continue;
    switch (b) {
      case '\r':
      case '\n':
      case ' ':
      case '\t':
        break;
      case '{':
      case '[':
        if (AtLineStart(out)) {
          out += c;
        } else {
          AppendIndent(out, depth);
          out += c;
        }
        AppendIndent(out, depth + 1);
        ++depth;
        break;
      case '}':
      case ']':
        --depth;
        AppendIndent(out, depth);
        out += c;
        break;
      case ':':
        out += ":\t";
        break;
      case ',':
        out += ',';
        AppendIndent(out, depth);
        break;
      default:
        out += c;
    }
  }
  return out;
}

// What the string rules meet inside strings. A raw CR or LF that no backslash
// escapes ends the string, so a second pass over an output reads the strings
// after it differently from the first pass: the round-trip properties hold
// only without such breaks. One that a backslash escapes is copied as it
// stands, so Format's output then holds a line break outside a CR LF pair.
struct StringLineBreaks {
  bool unescaped = false;
  bool escaped = false;
};

inline StringLineBreaks FindStringLineBreaks(std::string_view source) {
  StringLineBreaks found;
  bool in_string = false;
  bool escape = false;
  for (char c : source) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b == '"' && !escape) {
      in_string = !in_string;
    } else if (in_string) {
      bool line_break = b == '\r' || b == '\n';
      if (b == '\\') {
        escape = !escape;
      } else if (escape) {
        if (line_break) found.escaped = true;
        escape = false;
      } else if (line_break) {
        found.unescaped = true;
        in_string = false;
      }
    }
  }
  return found;
}

// The deepest nesting Format reaches on the text. Format's output grows with
// the square of it (each line holds its depth in TABs), so callers use it to
// keep pathological texts out of checks that would take gigabytes.
inline int64_t MaxFormatDepth(std::string_view source) {
  std::string sink;
  StringState st;
  int64_t depth = 0, deepest = 0;
  for (char c : source) {
    unsigned char b = static_cast<unsigned char>(c);
    sink.clear();
    if (st.Take(b, sink)) continue;
    if (b == '{' || b == '[') {
      if (++depth > deepest) deepest = depth;
    } else if (b == '}' || b == ']') {
      --depth;
    }
  }
  return deepest;
}

// True when every CR and LF in the text belongs to a CR LF pair.
inline bool LineBreaksArePairs(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
      ++i;
    } else if (text[i] == '\n') {
      return false;
    }
  }
  return true;
}

}  // namespace reference_text
