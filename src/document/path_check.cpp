#include "document/path_check.h"

#include "document/path_tokens.h"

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

QString RootedPath(const QString& path, const QString& rootName) {
  if (path.isEmpty()) return rootName;
  if (path.startsWith(u'[')) return rootName + path;
  return rootName + u'.' + path;
}

bool IsPlainMemberPath(const QString& name, const QString& rootName) {
  if (name.isEmpty() || name == rootName) return false;
  for (const QChar c : name) {
    if (c == u'.' || c == u'[' || c.isSurrogate()) return false;
  }
  return PathPassesCheck(rootName + u'.' + name, rootName);
}

bool PathPassesCheck(QStringView path, QStringView rootName) {
  PathTokenizer selectors(path, rootName);
  PathStep step;
  // Reading every selector is the check: the tokenizer stops at the first bad one.
  while (selectors.Next(step)) {
  }
  return !selectors.Failed();
}
