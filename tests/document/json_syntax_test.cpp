/*
 * Holds FindJsonSyntaxError to two kinds of expectation. Whether a text is JSON at all is compared
 * with JSON.parse in a QJSEngine, which supplies the answer for the plain cases and for deep
 * nesting. What is wrong and where is compared with written tables: the error's offset goes
 * through PositionInText and back through OffsetInText, and its code and arguments go through
 * JsonSyntaxMessage. An error's other fields are looked at only for texts expected to be refused.
 */
#include "document/json_syntax.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QString>
#include <string_view>
#include <vector>

#include "support/texts.h"

// The scanner only says where a text stops being JSON, so it must agree with the
// engine's JSON.parse on what is JSON at all; every case is checked both ways.

namespace {

// A script exception comes back from callWithInstance as an error value, so isError() is the
// refusal. No JSON text parses to an Error object, so an accepted text can't be mistaken for a
// refused one.
bool EngineAccepts(QJSEngine& engine, const QString& text) {
  const QJSValue json = engine.globalObject().property(QStringLiteral("JSON"));
  return !json.property(QStringLiteral("parse")).callWithInstance(json, {QJSValue(text)}).isError();
}

// Each repeat adds as many levels as `open` has brackets, so a caller passing a unit of two, such
// as `[{"k":`, has to halve the depth.
QString Nested(int depth, const QString& open, const QString& inner, const QString& close) {
  return open.repeated(depth) + inner + close.repeated(depth);
}

TEST(JsonSyntaxTest, AgreesWithTheEngineOnWhatIsJson) {
  // No entry says whether it is JSON; the engine decides when the test runs. A new case therefore
  // needs only its text, but must hold no NUL, since a view made from a literal ends at the first
  // one.
  const std::u16string_view cases[] = {
      u"",
      u" ",
      u"\t\r\n",
      u"1",
      u" 1 ",
      u"\t\n\r 1\r\n",
      u"\"a\"",
      u"null",
      u"true",
      u"false",
      u"nul",
      u"truex",
      u"True",
      u"{}",
      u"[]",
      u"{ }",
      u"[ ]",
      u"[1,]",
      u"[,1]",
      u"[1 2]",
      u"1 2",
      u"{\"a\":1,}",
      u"{\"a\":1,\"a\":2}",
      u"{a:1}",
      u"{\"a\" 1}",
      u"{\"a\":}",
      u"{,}",
      u"{\"a\"}",
      u"[\"a\":1]",
      u"{\"a\":1]",
      u"[1}",
      u"[1]]",
      u"[[1]",
      u"'a'",
      // numbers, with the engine's own leniency about the decimal point
      u"01",
      u"-",
      u"-a",
      u"1.",
      u".5",
      u"-.5",
      u".",
      u"-1.",
      u"1.e5",
      u".e5",
      u"00",
      u"00.5",
      u"+1",
      u"1e",
      u"1e+",
      u"1E5",
      u"1e05",
      u"-0",
      u"-0e0",
      u"1.5.",
      u"1.2.3",
      u"0x10",
      u"NaN",
      u"Infinity",
      u"-Infinity",
      u"1e308",
      u"1.7976931348623157e308",
      u"1.7976931348623159e308",
      u"1e400",
      u"-1e400",
      u"5e-324",
      u"2.5e-324",
      u"2.4e-324",
      u"1e-500",
      u"0e999",
      u"0.0e-500",
      u"123456789012345678901234567890",
      u"[.5, 1., -.5]",
      // strings
      u"\"\\x41\"",
      u"\"\\'\"",
      u"\"\\/\"",
      u"\"\\u00e9\\u00E9\"",
      u"\"\\u12\"",
      u"\"\\u12g4\"",
      u"\"\\ud800\"",
      u"\"\t\"",
      u"\"\x7f\"",
      u"\"\\",
      u"\"abc",
      u"\"a\"\"b\"",
      u"\"\u2028\u2029\"",
      u"\"\U0001F600\"",
      // whitespace the engine does not take
      u"\u00a01",
      u"\v1",
      u"\f1",
      u"\u20281",
      u"\ufeff1",
      u"1\ufeff",
  };
  QJSEngine engine;
  for (const std::u16string_view c : cases) {
    const QString text = FromView(c);
    SCOPED_TRACE(text.toStdString());
    // Both sides are "is JSON": found means refused, hence the negation.
    EXPECT_EQ(!FindJsonSyntaxError(text).found, EngineAccepts(engine, text));
  }
  // Built from QChar(0) because a literal turned into a view would be cut at the NUL. Both sides
  // are checked against a fixed answer here, so scanner and engine can't pass by being wrong
  // together.
  const QString withNul[] = {QStringLiteral("\"a") + QChar(0) + QStringLiteral("b\""),
                             QStringLiteral("1") + QChar(0), QString(QChar(0))};
  for (const QString& text : withNul) {
    EXPECT_TRUE(FindJsonSyntaxError(text).found);
    EXPECT_FALSE(EngineAccepts(engine, text));
  }
  const QString lone = QStringLiteral("\"") + QChar(0xD800) + QStringLiteral("\"");
  EXPECT_FALSE(FindJsonSyntaxError(lone).found);
  EXPECT_TRUE(EngineAccepts(engine, lone));
}

TEST(JsonSyntaxTest, AgreesWithTheEngineOnNesting) {
  QJSEngine engine;
  // One below the limit, the limit itself, one past it, and far past it: the scanner's limit has
  // to fall on exactly the level where the engine's does.
  for (const int depth : {kMaxJsonNesting - 1, kMaxJsonNesting, kMaxJsonNesting + 1, 10000}) {
    // The scalar 1 adds no level, but the innermost [] of the third text does. With depth / 2
    // rounding down, an odd depth of 7 gives 3 pairs and 7 levels, while an even 8 gives 4 pairs
    // and 9 levels.
    const QString texts[] = {
        Nested(depth, QStringLiteral("["), QString(), QStringLiteral("]")),
        Nested(depth, QStringLiteral("{\"a\":"), QStringLiteral("1"), QStringLiteral("}")),
        Nested(depth / 2, QStringLiteral("[{\"k\":"), QStringLiteral("[]"), QStringLiteral("}]")),
    };
    for (const QString& text : texts) {
      SCOPED_TRACE(depth);
      EXPECT_EQ(!FindJsonSyntaxError(text).found, EngineAccepts(engine, text));
    }
  }
}

using Code = JsonSyntaxCode;

// Line and column count from 1, and a column counts a surrogate pair once. In the case with two
// emoji, '@' is at offset 9 but in column 8.
struct PositionCase {
  std::u16string_view text;
  int line;
  int column;
  Code code;                           // what is wrong
  std::vector<const char*> arguments;  // and what the message shows of it
};

TEST(JsonSyntaxTest, ReportsWhereAndWhatIsWrong) {
  // The position depends on the kind of fault. A bad number is reported at its first character, an
  // unclosed string at its opening quotation mark, a bad escape at its backslash, and a text that
  // ends too soon one past its last character: `[1, 2` has 5 characters and gives column 6. "\r\n"
  // is one line break, and so is a lone "\r".
  const PositionCase cases[] = {
      {u"", 1, 1, Code::NoValue, {}},
      {u"   ", 1, 4, Code::NoValue, {}},
      {u"{a:1}", 1, 2, Code::MemberNameExpected, {"'a'"}},
      {u"{\"a\":1,}", 1, 8, Code::MemberNameExpected, {"'}'"}},
      {u"{\"a\":1", 1, 7, Code::EndInContainer, {"}"}},
      {u"[1,\n 2,\n x]", 3, 2, Code::ValueExpected, {"'x'"}},
      {u"[1,\r\n2 3]", 2, 3, Code::CommaOrCloserExpected, {"'3'", "]"}},
      {u"[1,\r2 3]", 2, 3, Code::CommaOrCloserExpected, {"'3'", "]"}},
      {u"{\"a\":1} x", 1, 9, Code::AfterValue, {"'x'"}},
      {u"[\"\U0001F600\U0001F600\", @]", 1, 8, Code::ValueExpected, {"'@'"}},  // a pair is one
      {u"[\"abc", 1, 2, Code::UnclosedString, {}},
      {u"[\"a\\qb\"]", 1, 4, Code::BadEscape, {"q"}},
      {u"[\"a\\u12x4\"]", 1, 4, Code::BadUnicodeEscape, {}},
      {u"[\"a\tb\"]", 1, 4, Code::ControlCharacter, {"U+0009"}},
      {u"[01]", 1, 2, Code::LeadingZero, {}},
      {u"[-]", 1, 2, Code::DigitsExpected, {}},
      {u"[1e+]", 1, 2, Code::ExponentDigitsExpected, {}},
      {u"[1e400]", 1, 2, Code::NumberOutOfRange, {}},
      {u"[1, 2", 1, 6, Code::EndInContainer, {"]"}},
      {u"[1,", 1, 4, Code::EndBeforeValue, {}},
      {u"{\"a\" 1}", 1, 6, Code::ColonExpected, {"'1'"}},
      {u"{\"a\"", 1, 5, Code::ColonExpected, {"end of text"}},
      {u"[tru]", 1, 2, Code::UnknownWord, {"true"}},
  };
  for (const PositionCase& c : cases) {
    const QString text = FromView(c.text);
    SCOPED_TRACE(text.toStdString());
    const JsonSyntaxError error = FindJsonSyntaxError(text);
    ASSERT_TRUE(error.found);
    const TextPosition position = PositionInText(text, error.offset);
    EXPECT_EQ(position.line, c.line);
    EXPECT_EQ(position.column, c.column);
    EXPECT_EQ(OffsetInText(text, position), error.offset);  // and back again
    EXPECT_EQ(error.code, c.code) << JsonSyntaxMessage(error).toStdString();
    // Compared as a whole list, so a missing, extra or swapped argument fails too.
    QStringList arguments;
    for (const char* argument : c.arguments) arguments << QString::fromUtf8(argument);
    EXPECT_EQ(error.arguments, arguments) << JsonSyntaxMessage(error).toStdString();
  }
}

// The table's texts, as a load reports them, with the arguments in place.
TEST(JsonSyntaxTest, MessagesReadAsTheTableWritesThem) {
  const struct {
    std::u16string_view text;
    const char* message;
  } cases[] = {
      {u" ", "The text holds no JSON value"},
      {u"[1 2]", "Unexpected '2': ',' or ']' expected"},
      {u"{\"a\":1", "Unexpected end of text: ',' or '}' expected"},
      {u"{\"a\":1 x", "Unexpected 'x': ',' or '}' expected"},
      {u"[\"\\x\"]", "Invalid escape \\x in a string"},
      {u"[\"\\u00\"]", "Invalid \\u escape: four hex digits expected"},
      {u"[\"\x01\"]", "Control character U+0001 in a string"},
      {u"{\"a\"", "Unexpected end of text: ':' expected"},
  };
  for (const auto& c : cases) {
    const QString text = FromView(c.text);
    EXPECT_EQ(JsonSyntaxMessage(FindJsonSyntaxError(text)).toStdString(), c.message)
        << text.toStdString();
  }
  // The table's raw text keeps its %1; only JsonSyntaxMessage puts arguments in.
  EXPECT_STREQ(JsonSyntaxText(JsonSyntaxCode::TooDeep), "Nesting deeper than %1 levels");
  EXPECT_EQ(SyntaxErrorInfo(u"nul", FindJsonSyntaxError(u"nul")).Description,
            QStringLiteral("Unknown word: 'null' expected"));
}

TEST(JsonSyntaxTest, PositionsBeyondALineOrTheTextGoToTheirEnd) {
  // Offsets: "ab" 0-1, "\r\n" 2-3, "cd" 4-5, "\n" 6, "ef" 7-8, end 9. A column too far stops
  // before the line break, so {1, 40} gives 2, in front of the "\r"; a line too far gives the end,
  // 9.
  const QString text = QStringLiteral("ab\r\ncd\nef");
  const struct {
    int line;
    int column;
    qsizetype offset;
  } cases[] = {
      {1, 1, 0}, {1, 3, 2}, {1, 40, 2}, {2, 2, 5}, {2, 9, 6}, {3, 3, 9}, {3, 9, 9}, {7, 1, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OffsetInText(text, TextPosition{c.line, c.column}), c.offset)
        << c.line << ":" << c.column;
  }
}

TEST(JsonSyntaxTest, NestingTooDeepIsReportedAtTheFirstBracketPastTheLimit) {
  // Must be longer than kMaxJsonNesting. No bracket is ever closed, yet the depth is what gets
  // reported, as the limit is met before the end of the text.
  const QString text = QString(2000, u'[');
  const JsonSyntaxError error = FindJsonSyntaxError(text);
  ASSERT_TRUE(error.found);
  // Offsets count from 0, so the bracket at offset kMaxJsonNesting is the first one past the
  // allowed number.
  EXPECT_EQ(error.offset, kMaxJsonNesting);
  EXPECT_EQ(error.code, JsonSyntaxCode::TooDeep);
  EXPECT_EQ(error.arguments, QStringList{QString::number(kMaxJsonNesting)});
}

}  // namespace
