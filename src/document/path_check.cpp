#include "document/path_check.h"

#include <QChar>

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads one code point of an identifier at pos (a surrogate pair counts as one)
// and tells whether it may stand there; pos moves past it when it may.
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

bool TakeMemberSelector(QStringView path, qsizetype& pos) {
  ++pos;  // the dot
  if (pos >= path.size() || !TakeIdentifierChar(path, pos, true)) return false;
  while (pos < path.size() && path[pos] != u'.' && path[pos] != u'[') {
    if (!TakeIdentifierChar(path, pos, false)) return false;
  }
  return true;
}

bool TakeIndexSelector(QStringView path, qsizetype& pos) {
  ++pos;  // the opening bracket
  const qsizetype start = pos;
  while (pos < path.size() && IsAsciiDigit(path[pos].unicode())) ++pos;
  if (pos == start || pos >= path.size() || path[pos] != u']') return false;
  ++pos;
  return true;
}

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

bool TakeNameSelector(QStringView path, qsizetype& pos) {
  pos += 2;  // the bracket and the quote
  while (pos < path.size()) {
    const char16_t c = path[pos].unicode();
    if (c == u'\'') {
      if (pos + 1 < path.size() && path[pos + 1] == u']') {
        pos += 2;
        return true;
      }
      return false;  // a quote left unescaped inside the name
    }
    if (IsLineBreak(c)) return false;
    if (c == u'\\') {
      if (pos + 1 >= path.size() || IsLineBreak(path[pos + 1].unicode())) return false;
      pos += 2;
      continue;
    }
    ++pos;
  }
  return false;  // never closed
}

}  // namespace

QString ScriptStringLiteral(QStringView text) {
  QString out;
  out.reserve(text.size() + 2 + text.size() / 8);
  out += u'\'';
  for (const QChar ch : text) {
    switch (ch.unicode()) {
      case u'\\':
        out += u"\\\\";
        break;
      case u'\'':
        out += u"\\'";
        break;
      case u'"':
        out += u"\\\"";
        break;
      case u'\r':
        out += u"\\r";
        break;
      case u'\n':
        out += u"\\n";
        break;
      case 0x2028:
        out += u"\\u2028";
        break;
      case 0x2029:
        out += u"\\u2029";
        break;
      default:
        out += ch;
    }
  }
  out += u'\'';
  return out;
}

bool PathPassesCheck(QStringView path, QStringView rootName) {
  if (!path.startsWith(rootName)) return false;
  qsizetype pos = rootName.size();
  while (pos < path.size()) {
    const QChar c = path[pos];
    bool ok = false;
    if (c == u'.') {
      ok = TakeMemberSelector(path, pos);
    } else if (c == u'[') {
      if (pos + 1 < path.size() && path[pos + 1] == u'\'') {
        ok = TakeNameSelector(path, pos);
      } else {
        ok = TakeIndexSelector(path, pos);
      }
    }
    if (!ok) return false;
  }
  return true;
}
