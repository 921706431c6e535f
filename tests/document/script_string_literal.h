#pragma once
// A text as a script string literal, the form of a name selector's body
// (`da['it\'s']`): the tests build paths with it, and the path tokenizer reads
// back exactly these escapes.
#include <QString>
#include <QStringView>

// The text between single quotes with backslash, single quote, double quote, CR
// and LF escaped (in that order), plus U+2028 and U+2029, which the engine
// rejects raw inside a literal.
inline QString ScriptStringLiteral(QStringView text) {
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
