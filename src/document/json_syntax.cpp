/*
 * Scans UTF-16 text once from the front and reports the first place where it stops being the JSON
 * accepted here, then turns that report into a message, a line and column, and an excerpt. The
 * scanner keeps open containers on its own stack instead of recursing, and its methods share one
 * read position and one error record. A step that fails fills the record and returns false, and
 * its callers pass that straight up. The functions after the scanner work from the recorded
 * offset, so they need the same text that was scanned.
 */
#include "document/json_syntax.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// Has to equal the context written in the QT_TRANSLATE_NOOP entries below, or the lookup finds no
// translation and the English text is shown.
constexpr char kContext[] = "JsonSyntax";

// The message text of each code, in the order of JsonSyntaxCode.
struct CodeText {
  JsonSyntaxCode code;
  // The untranslated source text; JsonSyntaxMessage translates it and then fills in %1 and %2.
  const char* text;
};
constexpr CodeText kCodeTexts[] = {
    {JsonSyntaxCode::NoValue, QT_TRANSLATE_NOOP("JsonSyntax", "The text holds no JSON value")},
    {JsonSyntaxCode::AfterValue,
     QT_TRANSLATE_NOOP("JsonSyntax", "Unexpected %1 after the JSON value")},
    {JsonSyntaxCode::EndInContainer,
     QT_TRANSLATE_NOOP("JsonSyntax", "Unexpected end of text: ',' or '%1' expected")},
    {JsonSyntaxCode::CommaOrCloserExpected,
     QT_TRANSLATE_NOOP("JsonSyntax", "Unexpected %1: ',' or '%2' expected")},
    {JsonSyntaxCode::MemberNameExpected,
     QT_TRANSLATE_NOOP("JsonSyntax", "Unexpected %1: a member name in double quotes expected")},
    {JsonSyntaxCode::ColonExpected, QT_TRANSLATE_NOOP("JsonSyntax", "Unexpected %1: ':' expected")},
    {JsonSyntaxCode::EndBeforeValue,
     QT_TRANSLATE_NOOP("JsonSyntax", "Unexpected end of text: a value expected")},
    {JsonSyntaxCode::TooDeep, QT_TRANSLATE_NOOP("JsonSyntax", "Nesting deeper than %1 levels")},
    {JsonSyntaxCode::ValueExpected,
     QT_TRANSLATE_NOOP("JsonSyntax", "Unexpected %1: a value expected")},
    {JsonSyntaxCode::UnknownWord, QT_TRANSLATE_NOOP("JsonSyntax", "Unknown word: '%1' expected")},
    {JsonSyntaxCode::UnclosedString,
     QT_TRANSLATE_NOOP("JsonSyntax", "String without its closing quote")},
    {JsonSyntaxCode::ControlCharacter,
     QT_TRANSLATE_NOOP("JsonSyntax", "Control character %1 in a string")},
    {JsonSyntaxCode::BadUnicodeEscape,
     QT_TRANSLATE_NOOP("JsonSyntax", "Invalid \\u escape: four hex digits expected")},
    {JsonSyntaxCode::BadEscape, QT_TRANSLATE_NOOP("JsonSyntax", "Invalid escape \\%1 in a string")},
    {JsonSyntaxCode::DigitsExpected,
     QT_TRANSLATE_NOOP("JsonSyntax", "Invalid number: digits expected")},
    {JsonSyntaxCode::LeadingZero, QT_TRANSLATE_NOOP("JsonSyntax", "Invalid number: leading zero")},
    {JsonSyntaxCode::ExponentDigitsExpected,
     QT_TRANSLATE_NOOP("JsonSyntax", "Invalid number: exponent digits expected")},
    {JsonSyntaxCode::NumberOutOfRange, QT_TRANSLATE_NOOP("JsonSyntax", "Number out of range")},
};

// JsonSyntaxText indexes the table by code without a search, so a row out of place would give the
// wrong message. NumberOutOfRange has to stay the last code, as the table's size is measured
// against it.
constexpr bool TableFollowsTheCodes() {
  for (std::size_t i = 0; i < std::size(kCodeTexts); ++i) {
    if (static_cast<std::size_t>(kCodeTexts[i].code) != i) return false;
  }
  return std::size(kCodeTexts) == static_cast<std::size_t>(JsonSyntaxCode::NumberOutOfRange) + 1;
}
static_assert(TableFollowsTheCodes(), "kCodeTexts lists every code once, in order");

// Just the four whitespace characters of the JSON grammar; a no-break space, for one, is reported
// as unexpected.
bool IsJsonSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHex(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QString Shown(char16_t c) {
  // Characters that cannot be displayed alone, surrogate halves among them, are shown by code: a
  // line feed becomes U+000A, while x becomes 'x' in quotes.
  if (c < 0x20 || c == 0x7f || (c >= 0xD800 && c <= 0xDFFF)) {
    return QStringLiteral("U+%1").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0')).toUpper();
  }
  return QStringLiteral("'") + QChar(c) + QStringLiteral("'");
}

// Good for one Run, since the position, stack and error are not reset. The position moves forward
// until a failure sets it to the offset to report.
class Scanner {
 public:
  Scanner(QStringView text, const CancelToken* cancel) : text_(text), cancel_(cancel) {}

  JsonSyntaxError Run() {
    SkipSpace();
    if (AtEnd()) return Fail(JsonSyntaxCode::NoValue);
    // Each pass reads one value, then whatever closes or continues its containers.
    while (true) {
      // A cancelled scan returns the same default result as a valid text, so the caller has to ask
      // the token which of the two it was.
      if (Stopped()) return JsonSyntaxError();
      if (!Value()) return error_;
      while (true) {
        SkipSpace();
        // With no container open the outermost value is complete, and only whitespace may follow
        // it.
        if (open_.empty()) {
          if (!AtEnd()) return Fail(JsonSyntaxCode::AfterValue, {Here()});
          return error_;
        }
        const char16_t closer = open_.back() == u'[' ? u']' : u'}';
        if (AtEnd()) {
          return Fail(JsonSyntaxCode::EndInContainer, {QString(QChar(closer))});
        }
        const char16_t c = Peek();
        if (c == closer) {
          open_.pop_back();
          // The closed container is itself a finished value of its parent, so the same checks run
          // again: after the 1 in [[1]] this loop pops twice.
          ++pos_;
          continue;
        }
        if (c != u',') {
          return Fail(JsonSyntaxCode::CommaOrCloserExpected, {Here(), QString(QChar(closer))});
        }
        ++pos_;
        SkipSpace();
        // Only an object needs a name before the next value. A comma commits to another element:
        // [1,] fails in Value at the bracket, and an object with a trailing comma fails here at
        // the brace.
        if (open_.back() == u'{' && !MemberName()) return error_;
        break;
      }
    }
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  char16_t Peek() const { return text_[pos_].unicode(); }
  QString Here() const {
    return AtEnd() ? QCoreApplication::translate(kContext, "end of text") : Shown(Peek());
  }

  // Records the current position as the error's offset, so pos_ must already stand where the error
  // is to be shown.
  JsonSyntaxError Fail(JsonSyntaxCode code, QStringList arguments = {}) {
    error_.found = true;
    error_.offset = pos_;
    error_.code = code;
    error_.arguments = std::move(arguments);
    return error_;
  }
  // Returns false in every case so that a reading step can fail and report in one return
  // statement.
  bool FailAt(qsizetype pos, JsonSyntaxCode code, QStringList arguments = {}) {
    pos_ = pos;
    Fail(code, std::move(arguments));
    return false;
  }

  void SkipSpace() {
    while (!AtEnd() && IsJsonSpace(Peek())) ++pos_;
  }

  // A member name and its colon, then leaves pos_ at the member's value.
  bool MemberName() {
    // The end of the text lands here too, with Here() naming it in place of a character.
    if (AtEnd() || Peek() != u'"') {
      return FailAt(pos_, JsonSyntaxCode::MemberNameExpected, {Here()});
    }
    if (!String()) return false;
    SkipSpace();
    if (AtEnd() || Peek() != u':') {
      return FailAt(pos_, JsonSyntaxCode::ColonExpected, {Here()});
    }
    ++pos_;
    SkipSpace();
    return true;
  }

  // One value; an opened container is left on the stack with its first member
  // (if any) read, the rest is read by the loop in Run.
  bool Value() {
    // Loops for directly nested openings, so depth costs stack entries in open_ and not call
    // frames: for [[1 both brackets are pushed in one call before the number is read.
    while (true) {
      if (AtEnd()) return FailAt(pos_, JsonSyntaxCode::EndBeforeValue);
      const char16_t c = Peek();
      if (c == u'[' || c == u'{') {
        // Tested before the push, so exactly kMaxJsonNesting open containers are accepted and the
        // next bracket is the one reported.
        if (open_.size() >= static_cast<std::size_t>(kMaxJsonNesting)) {
          return FailAt(pos_, JsonSyntaxCode::TooDeep, {QString::number(kMaxJsonNesting)});
        }
        open_.push_back(c);
        ++pos_;
        SkipSpace();
        const char16_t closer = c == u'[' ? u']' : u'}';
        // An empty container has to be closed here; otherwise its closer would be read as a value
        // or member name and refused.
        if (!AtEnd() && Peek() == closer) {
          open_.pop_back();
          ++pos_;
          return true;
        }
        if (c == u'{' && !MemberName()) return false;
        continue;  // the first member's value
      }
      if (c == u'"') return String();
      // A leading point is let through because Mantissa accepts .5; a leading plus sign is not,
      // and ends as ValueExpected.
      if (c == u'-' || c == u'.' || IsDigit(c)) return Number();
      if (c == u't') return Literal(u"true");
      if (c == u'f') return Literal(u"false");
      if (c == u'n') return Literal(u"null");
      return FailAt(pos_, JsonSyntaxCode::ValueExpected, {Here()});
    }
  }

  bool Literal(QStringView word) {
    // Only the prefix is compared. In truex the word passes and Run then reports the x as
    // unexpected.
    if (text_.sliced(pos_).startsWith(word)) {
      pos_ += word.size();
      return true;
    }
    return FailAt(pos_, JsonSyntaxCode::UnknownWord, {word.toString()});
  }

  bool String() {
    const qsizetype start = pos_;
    ++pos_;
    while (true) {
      // An unclosed string is reported at its opening quote, not at the end of the text where the
      // scan ran out.
      if (AtEnd()) return FailAt(start, JsonSyntaxCode::UnclosedString);
      const char16_t c = Peek();
      if (c == u'"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) {
        return FailAt(pos_, JsonSyntaxCode::ControlCharacter, {Shown(c)});
      }
      if (c != u'\\') {
        ++pos_;
        continue;
      }
      const qsizetype escape = pos_;
      ++pos_;
      if (AtEnd()) return FailAt(start, JsonSyntaxCode::UnclosedString);
      const char16_t e = Peek();
      if (e == u'u') {
        // pos_ is on the u, so the digits are at pos_ + 1 to pos_ + 4, and a text that ends among
        // them fails as well. Surrogate escapes are not checked for pairing.
        for (int i = 1; i <= 4; ++i) {
          if (pos_ + i >= text_.size() || !IsHex(text_[pos_ + i].unicode())) {
            return FailAt(escape, JsonSyntaxCode::BadUnicodeEscape);
          }
        }
        // Steps over the u and its four digits: with the backslash at 10 and the u at 11, reading
        // goes on at 16.
        pos_ += 5;
        continue;
      }
      if (e == u'"' || e == u'\\' || e == u'/' || e == u'b' || e == u'f' || e == u'n' ||
          e == u'r' || e == u't') {
        ++pos_;
        continue;
      }
      return FailAt(escape, JsonSyntaxCode::BadEscape, {QString(QChar(e))});
    }
  }

  // A number as the engine's JSON.parse reads it, kept in `normal` in a form
  // the locale-free converter reads, to tell whether it stays in range.
  struct NumberText {
    QString normal;
    bool nonzero = false;  // a digit other than 0 was read
  };

  bool Number() {
    const qsizetype start = pos_;
    NumberText number;
    if (Peek() == u'-') {
      number.normal += u'-';
      ++pos_;
    }
    if (!Mantissa(start, number)) return false;
    // Taken before Exponent runs, because Digits also sets the flag for exponent digits. Otherwise
    // 0e5 would look like a nonzero number that came out as 0.
    const bool mantissa_nonzero = number.nonzero;
    if (!Exponent(start, number)) return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(number.normal, &ok);
    // Overflow such as 1e400 and underflow such as 1e-400 are both refused; a mantissa of zeros
    // may be 0 with no loss.
    if (!ok || std::isinf(value) || (value == 0 && mantissa_nonzero)) {
      return FailAt(start, JsonSyntaxCode::NumberOutOfRange);
    }
    return true;
  }

  // Takes as many digits as there are, copies them to the normalized text and returns their count;
  // zero is for the caller to judge.
  qsizetype Digits(NumberText& number) {
    const qsizetype from = pos_;
    while (!AtEnd() && IsDigit(Peek())) {
      if (Peek() != u'0') number.nonzero = true;
      number.normal += QChar(Peek());
      ++pos_;
    }
    return pos_ - from;
  }

  // What stands before the exponent: "1", "1.", ".5" or "1.5", all four of
  // which the engine takes.
  bool Mantissa(qsizetype start, NumberText& number) {
    if (!AtEnd() && Peek() == u'.') {
      ++pos_;
      // The converter is given a digit before the point, so .5 becomes 0.5 and -.5 becomes -0.5.
      number.normal += QStringLiteral("0.");
      return Digits(number) != 0 || FailAt(start, JsonSyntaxCode::DigitsExpected);
    }
    const qsizetype integer_start = pos_;
    const qsizetype count = Digits(number);
    if (count == 0) return FailAt(start, JsonSyntaxCode::DigitsExpected);
    // Looks at the first digit after the sign: 01 and -00 are refused, while 0 and 0.5 have a
    // single integer digit and pass.
    if (count > 1 && text_[integer_start] == u'0') {
      return FailAt(start, JsonSyntaxCode::LeadingZero);
    }
    if (!AtEnd() && Peek() == u'.') {
      ++pos_;
      number.normal += u'.';
      // No digit has to follow the point here; 1. is completed to 1.0 for the converter.
      if (Digits(number) == 0) number.normal += u'0';
    }
    return true;
  }

  // An absent exponent counts as success. Once the e is read a digit must follow, so 1e+ fails,
  // reported at the number's start.
  bool Exponent(qsizetype start, NumberText& number) {
    if (AtEnd() || (Peek() != u'e' && Peek() != u'E')) return true;
    number.normal += u'e';
    ++pos_;
    if (!AtEnd() && (Peek() == u'+' || Peek() == u'-')) {
      number.normal += QChar(Peek());
      ++pos_;
    }
    return Digits(number) != 0 || FailAt(start, JsonSyntaxCode::ExponentDigitsExpected);
  }

  // The token is read once every kValuesPerCheck values.
  bool Stopped() { return ++values_ % kValuesPerCheck == 0 && Cancelled(cancel_); }
  // A power of two divides the counter's range evenly, so the checks stay equally spaced even
  // after values_ wraps.
  static constexpr std::uint32_t kValuesPerCheck = 1u << 16;

  // A view, not a copy: the caller's text has to stay alive and unchanged during the scan.
  QStringView text_;
  const CancelToken* cancel_;
  std::uint32_t values_ = 0;
  qsizetype pos_ = 0;
  // The opening brackets not yet closed, innermost last; its size is the current nesting depth.
  std::vector<char16_t> open_;
  JsonSyntaxError error_;
};

}  // namespace

JsonSyntaxError FindJsonSyntaxError(QStringView text, const CancelToken* cancel) {
  return Scanner(text, cancel).Run();
}

const char* JsonSyntaxText(JsonSyntaxCode code) {
  // The code is used as an index with no range check, which the static_assert on the table's order
  // makes valid for the listed codes.
  return kCodeTexts[static_cast<std::size_t>(code)].text;
}

QString JsonSyntaxMessage(const JsonSyntaxError& error) {
  const QString text = QCoreApplication::translate(kContext, JsonSyntaxText(error.code));
  const QStringList& a = error.arguments;
  switch (a.size()) {
    case 0:
      return text;
    case 1:
      return text.arg(a[0]);
    default:
      // Both arguments go in with one call, so a percent sequence inside the first is not taken as
      // a place for the second.
      return text.arg(a[0], a[1]);
  }
}

namespace {

// The position after unit i, from the position before it.
void StepOver(QStringView text, qsizetype i, TextPosition& position) {
  const char16_t c = text[i].unicode();
  // LF ends a line, and so does a CR with no LF after it. A CR LF pair counts once, at its LF.
  if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
    ++position.line;
    position.column = 1;
  } else if (c == u'\r') {
    // the CR of a CR LF: the LF ends the line
  } else if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(text[i - 1].unicode())) {
    // second half of a character already counted
  } else {
    ++position.column;
  }
}

}  // namespace

TextPosition PositionInText(QStringView text, qsizetype offset) {
  TextPosition position;
  // An offset past the end gives the position at the end. The count runs from the start of the
  // text, so the cost grows with the offset.
  const qsizetype end = std::min(offset, text.size());
  for (qsizetype i = 0; i < end; ++i) StepOver(text, i, position);
  return position;
}

qsizetype OffsetInText(QStringView text, TextPosition wanted) {
  TextPosition position;
  qsizetype line_end = 0;  // the first offset of the latest position seen on the line
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (position.line == wanted.line && position.column >= wanted.column) return i;
    // The wanted line was shorter than the wanted column. In "ab\ncd", column 10 of the first line
    // gives 2, the offset of the line feed.
    if (position.line > wanted.line) return line_end;
    const TextPosition before = position;
    StepOver(text, i, position);
    // A CR before its LF leaves the position as it was, so line_end stays in front of the whole
    // line break.
    const bool moved = position.line != before.line || position.column != before.column;
    if (moved && position.line == wanted.line) line_end = i + 1;
  }
  // Reached when the text runs out first, as for a line number beyond the last line.
  return text.size();
}

namespace {

// The text of the line that holds offset, cut to a readable length.
QString LineAround(QStringView text, qsizetype offset) {
  // Counted in UTF-16 units, at most half of them before offset: deep in one long line, offset
  // 1000 shows 900 up to 1100. Near the line's start the unused half goes to the text after it.
  constexpr qsizetype kMaxShown = 200;
  qsizetype begin = offset;
  while (begin > 0 && text[begin - 1] != u'\n' && text[begin - 1] != u'\r' &&
         offset - begin < kMaxShown / 2) {
    --begin;
  }
  qsizetype end = offset;
  while (end < text.size() && text[end] != u'\n' && text[end] != u'\r' && end - begin < kMaxShown) {
    ++end;
  }
  return text.sliced(begin, end - begin).toString();
}

}  // namespace

// Meant for an error that was found in this same text; the offset is used directly to cut the
// excerpt and must not exceed the text's size.
ScriptErrorInfo SyntaxErrorInfo(QStringView text, const JsonSyntaxError& error) {
  ScriptErrorInfo info;
  info.Number = 1;
  info.Source = QStringLiteral("SyntaxError");
  const TextPosition position = PositionInText(text, error.offset);
  info.Description = JsonSyntaxMessage(error);
  info.Line = position.line;
  info.Column = position.column;
  info.Text = LineAround(text, error.offset);
  return info;
}
