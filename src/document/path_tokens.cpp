#include "document/path_tokens.h"

#include <QChar>

#include "document/array_index.h"

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Reads one code point of an identifier at pos (a surrogate pair counts as one)
// and tells whether it may stand there; pos moves past it when it may. Letters
// above U+007F are judged by their category, so that the check accepts what
// the engine's scanner reads as one name.
bool TakeIdentifierChar(QStringView path, qsizetype& pos, bool first) {
  const char16_t c = path[pos].unicode();
  if (c < 0x80) {
    const bool ok = IsAsciiLetter(c) || c == u'_' || c == u'$' || (!first && IsAsciiDigit(c));
    if (ok) ++pos;
    return ok;
  }
  char32_t code = c;
  qsizetype width = 1;
  if (QChar::isHighSurrogate(c)) {
    if (pos + 1 >= path.size() || !QChar::isLowSurrogate(path[pos + 1].unicode())) return false;
    code = QChar::surrogateToUcs4(c, path[pos + 1].unicode());
    width = 2;
  } else if (QChar::isLowSurrogate(c)) {
    return false;  // a lone low surrogate is no letter
  }
  if (!QChar::isLetter(code)) return false;
  pos += width;
  return true;
}

// The selectors below start at begin (the dot or the opening bracket) and
// fill step when the text there is a whole selector of their kind.

// As many identifier characters as follow the dot: the identifier ends where
// they stop, and whatever stands there must begin the next selector.
bool ReadMember(QStringView path, qsizetype begin, PathStep& step) {
  qsizetype pos = begin + 1;
  bool first = true;
  while (pos < path.size() && TakeIdentifierChar(path, pos, first)) first = false;
  if (first) return false;  // no identifier after the dot
  step = {PathStepKind::Member, path.sliced(begin + 1, pos - begin - 1), begin, pos};
  return true;
}

bool ReadIndex(QStringView path, qsizetype begin, PathStep& step) {
  qsizetype pos = begin + 1;
  while (pos < path.size() && IsAsciiDigit(path[pos].unicode())) ++pos;
  if (pos == begin + 1 || pos >= path.size() || path[pos] != u']') return false;
  step = {PathStepKind::Index, path.sliced(begin + 1, pos - begin - 1), begin, pos + 1};
  return true;
}

// The body runs to the first unescaped quote, which must be followed by the
// closing bracket. A backslash takes the next code unit with it, whatever it
// is, except a line break: a literal cannot be continued onto another line here.
bool ReadName(QStringView path, qsizetype begin, PathStep& step) {
  const qsizetype body = begin + 2;
  for (qsizetype pos = body; pos < path.size(); ++pos) {
    const char16_t c = path[pos].unicode();
    if (IsLineBreak(c)) return false;
    if (c == u'\\') {
      if (pos + 1 >= path.size() || IsLineBreak(path[pos + 1].unicode())) return false;
      ++pos;
      continue;
    }
    if (c == u'\'') {
      // A quote that does not close the selector is one left unescaped in the name.
      if (pos + 1 >= path.size() || path[pos + 1] != u']') return false;
      step = {PathStepKind::Name, path.sliced(body, pos - body), begin, pos + 2};
      return true;
    }
  }
  return false;  // never closed
}

bool ReadSelector(QStringView path, qsizetype begin, PathStep& step) {
  if (path[begin] == u'.') return ReadMember(path, begin, step);
  if (path[begin] != u'[') return false;
  if (begin + 1 < path.size() && path[begin + 1] == u'\'') return ReadName(path, begin, step);
  return ReadIndex(path, begin, step);
}

// Appends the code unit an escape in a name body stands for, when it is one
// the script string literal writes; at moves past the escape. \u is taken only
// for the two line separators the literal writes that way.
bool DecodeEscape(QStringView body, qsizetype& at, QString& key) {
  const char16_t escaped = body[at].unicode();
  switch (escaped) {
    case u'\\':
    case u'\'':
    case u'"':
      key += QChar(escaped);
      break;
    case u'r':
      key += QChar(u'\r');
      break;
    case u'n':
      key += QChar(u'\n');
      break;
    case u'u': {
      const QStringView hex = body.sliced(at + 1).left(4);
      if (hex != u"2028" && hex != u"2029") return false;
      key += QChar(hex == u"2028" ? 0x2028 : 0x2029);
      at += 4;
      break;
    }
    default:
      return false;
  }
  ++at;
  return true;
}

}  // namespace

PathTokenizer::PathTokenizer(QStringView path, QStringView rootName) : path_(path) {
  if (path.startsWith(rootName)) {
    pos_ = rootName.size();
  } else {
    failed_at_ = 0;
  }
}

bool PathTokenizer::Next(PathStep& step) {
  if (Failed() || pos_ >= path_.size()) return false;
  PathStep read;
  if (!ReadSelector(path_, pos_, read)) return Fail();
  pos_ = read.end;
  step = read;
  return true;
}

bool PathTokenizer::Fail() {
  failed_at_ = pos_;
  return false;
}

// Any other escape has rules of its own (octal, \x, \u, line continuation), and
// the engine does not accept a raw U+2028/U+2029 in a literal: those are its to
// read, never ours to guess.
bool DecodeNameSelector(QStringView body, QString& key) {
  key.resize(0);
  key.reserve(body.size());
  qsizetype at = 0;
  while (at < body.size()) {
    const QChar c = body[at];
    if (c.unicode() == 0x2028 || c.unicode() == 0x2029) return false;
    if (c != u'\\') {
      key += c;
      ++at;
      continue;
    }
    if (++at >= body.size() || !DecodeEscape(body, at, key)) return false;
  }
  return true;
}

std::optional<quint32> IndexSelectorValue(QStringView digits) { return ArrayIndexOf(digits); }
