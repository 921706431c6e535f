#include "document/engine_json_text.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QString>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The native JSON text pieces against the engine that the document keeps its
// values in: whatever the engine writes, they must write too (lone surrogates
// escaped on both sides).

namespace {

class EngineJsonTextTest : public ::testing::Test {
 protected:
  QString EngineStringify(const QJSValue& value) {
    const QJSValue json = engine_.globalObject().property(QStringLiteral("JSON"));
    return json.property(QStringLiteral("stringify")).callWithInstance(json, {value}).toString();
  }

  // JSON.parse('"' + raw + '"'); fails the test when the engine refuses it.
  QJSValue EngineParseBody(std::string_view raw) {
    const QJSValue json = engine_.globalObject().property(QStringLiteral("JSON"));
    // Quoted before decoding: QString::fromUtf8 drops a U+FEFF at the very start.
    const std::string quoted = '"' + std::string(raw) + '"';
    const QString text = QString::fromUtf8(quoted.data(), std::ssize(quoted));
    const QJSValue value =
        json.property(QStringLiteral("parse")).callWithInstance(json, {QJSValue(text)});
    EXPECT_TRUE(value.isString()) << "the engine refuses " << raw;
    return value;
  }

  QJSEngine engine_;
};

std::string NativeNumber(double value) {
  std::string text;
  AppendEngineNumber(text, value);
  return text;
}

std::string NativeString(std::string_view raw) {
  std::string text;
  AppendStringifiedJsonString(text, raw);
  return text;
}

// A message that names a double exactly.
std::string Describe(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (bits %016llx)", value,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return text;
}

// ---- Numbers ---------------------------------------------------------------

struct NumberCase {
  double value;
  const char* text;
};

TEST_F(EngineJsonTextTest, NumberEdgesWriteTheEnginesForm) {
  const double inf = std::numeric_limits<double>::infinity();
  const NumberCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {5e-324, "5e-324"},
      {-5e-324, "-5e-324"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {1e-7, "1e-7"},  // the fixed form already ends at 1e-6
      {-1e-7, "-1e-7"},
      {1.23e-7, "1.23e-7"},
      {1e-6, "0.000001"},
      {1.0000000000000002e-6, "0.0000010000000000000002"},
      {0.000123, "0.000123"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {-1e21, "-1e+21"},
      {1.5e300, "1.5e+300"},
      {1.23e22, "1.23e+22"},
      {9007199254740993.0, "9007199254740992"},  // the double it parses to
      {123456789012345678901234567890.0, "1.2345678901234568e+29"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(NativeNumber(c.value), c.text) << Describe(c.value);
    EXPECT_EQ(EngineStringify(QJSValue(c.value)), QString::fromUtf8(c.text)) << Describe(c.value);
  }
}

TEST_F(EngineJsonTextTest, NumbersBesideEveryFormBoundaryMatchTheEngine) {
  std::vector<double> values;
  for (const double boundary : {1e-7, 1e-6, 1e21, 1e20, 5e-324, 2.2250738585072014e-308,
                                1.7976931348623157e308, 9007199254740992.0, 1.0}) {
    double below = boundary;
    double above = boundary;
    for (int step = 0; step < 4; ++step) {
      values.push_back(below);
      values.push_back(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, std::numeric_limits<double>::infinity());
    }
  }
  // Every power of ten and its neighbours cross a digit count or a form.
  for (int exponent = -323; exponent <= 308; ++exponent) {
    const double power = std::pow(10.0, exponent);
    values.push_back(power);
    values.push_back(std::nextafter(power, 0.0));
    values.push_back(std::nextafter(power, std::numeric_limits<double>::infinity()));
  }
  for (const double value : values) {
    for (const double signed_value : {value, -value}) {
      EXPECT_EQ(QString::fromStdString(NativeNumber(signed_value)),
                EngineStringify(QJSValue(signed_value)))
          << Describe(signed_value);
    }
  }
}

TEST_F(EngineJsonTextTest, RandomNumbersMatchTheEngine) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<std::int64_t> mantissa(1, 99'999'999'999'999'999);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    // Any finite bit pattern: mostly long digit strings across all magnitudes.
    const double any = std::bit_cast<double>(random());
    if (std::isfinite(any)) {
      ASSERT_EQ(QString::fromStdString(NativeNumber(any)), EngineStringify(QJSValue(any)))
          << Describe(any);
    }
    // Numbers as people write them: short digit strings near the form boundaries.
    const double written = static_cast<double>(mantissa(random) % 1'000'000) *
                           std::pow(10.0, exponent(random));
    ASSERT_EQ(QString::fromStdString(NativeNumber(written)), EngineStringify(QJSValue(written)))
        << Describe(written);
  }
}

// The engine's text of the number JSON.parse reads from a token.
QString EngineNumberOfToken(QJSEngine& engine, std::string_view token) {
  const QJSValue json = engine.globalObject().property(QStringLiteral("JSON"));
  const QJSValue value = json.property(QStringLiteral("parse"))
                             .callWithInstance(json, {QJSValue(QString::fromUtf8(token))});
  return json.property(QStringLiteral("stringify")).callWithInstance(json, {value}).toString();
}

// A token passed as written must be the engine's own text of its number; one
// turned down is merely left to the conversion.
TEST_F(EngineJsonTextTest, TellsTokensTheEngineWritesAsTheyAre) {
  const struct {
    const char* token;
    bool as_written;
  } cases[] = {
      {"0", true},          {"-0", false},        {"7", true},
      {"-12", true},        {"100", true},        {"12345.25", true},
      {"-0.5", true},       {"0.000001", true},   {"0.0000001", false},
      {"0.000123", true},   {"1.0", false},       {"1.50", false},
      {"0.0", false},       {"01", false},        {"-01.5", false},
      {"1e2", false},       {"1E2", false},       {"1.5e300", false},
      {"100000000000000000000", true},              // 1e20: the last integer form
      {"1000000000000000000000", false},            // 1e21
      {"123456789012345", true},                    // fifteen digits
      {"1234567890123456", false},                  // sixteen, left to the conversion
      {"9007199254740993", false},                  // reads as another double
      {"0.30000000000000004", false},               {"1.2345678901234", true},
      {"1.", false},        {".5", false},        {"-", false},
      {"", false},          {"1.2.3", false},     {"+1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsEngineNumberText(c.token), c.as_written) << c.token;
    if (c.as_written) {
      EXPECT_EQ(EngineNumberOfToken(engine_, c.token), QString::fromUtf8(c.token));
    }
  }
}

// Random plain tokens of every shape near the limits: each one passed is
// written back as it is.
TEST(EngineNumberTest, EveryTokenPassedIsWrittenBackAsItIs) {
  std::mt19937 random(20261218);
  const auto digits = [&random](int count, bool nonzero_first) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      const int low = i == 0 && nonzero_first ? 1 : 0;
      text += static_cast<char>('0' + low + static_cast<int>(random() % (10 - low)));
    }
    return text;
  };
  int passed = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string token = random() % 4 == 0 ? "-" : "";
    const bool below_one = random() % 3 == 0;
    token += below_one ? "0" : digits(1 + static_cast<int>(random() % 22), true);
    if (below_one || random() % 2 == 0) {
      token += '.' + std::string(random() % 8, '0') + digits(1 + static_cast<int>(random() % 16), false);
    }
    if (!IsEngineNumberText(token)) continue;
    ++passed;
    double value = 0;
    std::from_chars(token.data(), token.data() + token.size(), value);
    ASSERT_EQ(NativeNumber(value), token);
  }
  EXPECT_GT(passed, 20000);  // the property is checked on enough tokens to mean something
}

TEST(EngineNumberTest, AppendsAfterWhatIsThere) {
  std::string text = "[1,";
  AppendEngineNumber(text, 2.5);
  EXPECT_EQ(text, "[1,2.5");
}

// ---- Strings ---------------------------------------------------------------

struct StringCase {
  const char* raw;         // a JSON string body as written in a JSON text
  const char* stringified;  // what the native JSON.stringify writes, as UTF-8
};

// Every escape form of JSON, the characters that JSON.stringify escapes and
// those it leaves alone, and surrogates alone and in pairs.
const StringCase kStringCases[] = {
    {"", "\"\""},
    {"plain text", "\"plain text\""},
    {"\\/", "\"/\""},
    {"\\\"", "\"\\\"\""},
    {"\\\\", "\"\\\\\""},
    {"\\b\\f\\n\\r\\t", "\"\\b\\f\\n\\r\\t\""},
    {"\\u0041", "\"A\""},
    {"\\u00e9", "\"\xC3\xA9\""},
    {"\\u00E9", "\"\xC3\xA9\""},
    {"\\u0000", "\"\\u0000\""},
    {"\\u0001\\u001f\\u001F", "\"\\u0001\\u001f\\u001f\""},
    {"\\u000b\\u000E", "\"\\u000b\\u000e\""},
    {"\\u0008\\u000c\\u000a\\u000D\\u0009", "\"\\b\\f\\n\\r\\t\""},
    {"\\u0022", "\"\\\"\""},
    {"\\u005c\\u005C", "\"\\\\\\\\\""},
    {"\\u002f", "\"/\""},
    {"\\u007f", "\"\x7F\""},
    {"\\u0080\\u00ad", "\"\xC2\x80\xC2\xAD\""},
    {"\\u2028\\u2029", "\"\xE2\x80\xA8\xE2\x80\xA9\""},
    {"\xE2\x80\xA8", "\"\xE2\x80\xA8\""},
    {"\\ufeff\\uFFFF", "\"\xEF\xBB\xBF\xEF\xBF\xBF\""},
    {"\xEF\xBB\xBF" "a", "\"\xEF\xBB\xBF" "a\""},
    {"\\n\xEF\xBB\xBF", "\"\\n\xEF\xBB\xBF\""},  // U+FEFF right after an escape
    {"\\u4E2D\xE4\xB8\xAD", "\"\xE4\xB8\xAD\xE4\xB8\xAD\""},
    {"\\ud83d\\ude00", "\"\xF0\x9F\x98\x80\""},
    {"\\uD83D\\uDE00", "\"\xF0\x9F\x98\x80\""},
    {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    {"\\udbff\\udfff", "\"\xF4\x8F\xBF\xBF\""},
    {"\\ud800", "\"\\ud800\""},
    {"\\uD800", "\"\\ud800\""},
    {"\\udc00", "\"\\udc00\""},
    {"\\uDFFF", "\"\\udfff\""},
    {"\\ud800x", "\"\\ud800x\""},
    {"\\udc00x", "\"\\udc00x\""},
    {"\\ud800\\u0041", "\"\\ud800A\""},
    {"\\ud800\\n", "\"\\ud800\\n\""},
    {"\\ud800\\ud800\\udc00", "\"\\ud800\xF0\x90\x80\x80\""},
    {"\\udc00\\ud800", "\"\\udc00\\ud800\""},
    {"\\ud83d\xF0\x9F\x98\x80", "\"\\ud83d\xF0\x9F\x98\x80\""},
    {"\\ud83d\\ud83d\\ude00\\ude00", "\"\\ud83d\xF0\x9F\x98\x80\\ude00\""},
    {"a\\\"b\\\\c/d", "\"a\\\"b\\\\c/d\""},
};

TEST_F(EngineJsonTextTest, StringBodiesWriteTheEnginesForm) {
  for (const StringCase& c : kStringCases) {
    const std::string native = NativeString(c.raw);
    EXPECT_EQ(native, c.stringified) << c.raw;
    EXPECT_EQ(QString::fromStdString(native),
              EscapeLoneSurrogates(EngineStringify(EngineParseBody(c.raw))))
        << c.raw;
  }
}

TEST_F(EngineJsonTextTest, StringBodiesDecodeAsTheEngineParsesThem) {
  for (const StringCase& c : kStringCases) {
    EXPECT_EQ(DecodeJsonString(c.raw), EngineParseBody(c.raw).toString()) << c.raw;
  }
}

// A random JSON string body built from the pieces a JSON text may hold.
std::string RandomBody(std::mt19937& random) {
  static const char* const kPieces[] = {
      "a", "Z", " ", "'", "/", "\x7F", "\xC3\xA9", "\xE2\x80\xA8", "\xE4\xB8\xAD", "\xEF\xBB\xBF",
      "\xF0\x9F\x98\x80", "\\\"", "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r", "\\t",
  };
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) + 5);
  // Code units for \u escapes: controls, quote and backslash, and surrogates
  // that may or may not meet their partner.
  std::uniform_int_distribution<int> unit_kind(0, 3);
  std::uniform_int_distribution<unsigned> low_range(0, 0x7F);
  std::uniform_int_distribution<unsigned> surrogate(0xD800, 0xDFFF);
  std::uniform_int_distribution<unsigned> any_unit(0, 0xFFFF);
  std::uniform_int_distribution<int> upper(0, 1);
  std::string body;
  for (int i = length(random); i > 0; --i) {
    const std::size_t chosen = piece(random);
    if (chosen < std::size(kPieces)) {
      body += kPieces[chosen];
      continue;
    }
    const int kind = unit_kind(random);
    const unsigned unit = kind == 0 ? low_range(random)
                          : kind == 1 ? any_unit(random)
                                      : surrogate(random);
    char escape[8];
    std::snprintf(escape, sizeof escape, upper(random) ? "\\u%04X" : "\\u%04x", unit);
    body += escape;
  }
  return body;
}

TEST_F(EngineJsonTextTest, RandomStringBodiesMatchTheEngine) {
  std::mt19937 random(7);
  for (int i = 0; i < 5000; ++i) {
    const std::string raw = RandomBody(random);
    const QJSValue parsed = EngineParseBody(raw);
    ASSERT_EQ(QString::fromStdString(NativeString(raw)),
              EscapeLoneSurrogates(EngineStringify(parsed)))
        << raw;
    ASSERT_EQ(DecodeJsonString(raw), parsed.toString()) << raw;
  }
}

TEST(EngineStringTest, LongBodiesKeepEveryPiece) {
  // Long runs without an escape are copied whole; escapes among them still count.
  const std::string run(1000, 'x');
  const std::string raw = run + "\\n" + run + "\\ud800" + run;
  EXPECT_EQ(NativeString(raw), '"' + run + "\\n" + run + "\\ud800" + run + '"');
  const QString decoded = DecodeJsonString(raw);
  ASSERT_EQ(decoded.size(), 3002);
  EXPECT_EQ(decoded[1000], u'\n');
  EXPECT_EQ(decoded[2001], QChar(0xD800));
}

TEST(EngineStringTest, AppendsAfterWhatIsThere) {
  std::string text = "{\"k\":";
  AppendStringifiedJsonString(text, "v\\u0000");
  EXPECT_EQ(text, "{\"k\":\"v\\u0000\"");
}

// ---- Lone surrogates in engine text ----------------------------------------

struct LoneCase {
  std::u16string text;
  std::u16string escaped;
};

TEST(EscapeLoneSurrogatesTest, EscapesOnlyUnpairedUnits) {
  const LoneCase cases[] = {
      {u"", u""},
      {u"\"\xD800\"", u"\"\\ud800\""},
      {u"\"\xDC00x\"", u"\"\\udc00x\""},
      {u"\"\xDBFF\xDFFF\"", u"\"\xDBFF\xDFFF\""},
      {u"\xD800\xD800\xDC00", u"\\ud800\xD800\xDC00"},
      {u"\xDC00\xD800", u"\\udc00\\ud800"},
      {u"\xD83D\xDE00\xDE00", u"\xD83D\xDE00\\ude00"},
      {u"end \xD800", u"end \\ud800"},
      {u"{\"\xDFFF\":1}", u"{\"\\udfff\":1}"},
  };
  for (const LoneCase& c : cases) {
    EXPECT_EQ(EscapeLoneSurrogates(QString::fromStdU16String(c.text)),
              QString::fromStdU16String(c.escaped))
        << QString::fromStdU16String(c.escaped).toStdString();
  }
}

TEST(EscapeLoneSurrogatesTest, FindsSurrogatesAtEveryPlaceOfALongText) {
  // The scan passes over blocks of units; a surrogate at a block's edge, or a
  // pair split by one, must be seen like any other.
  for (qsizetype at = 0; at < 100; ++at) {
    QString lone(100, u'a');
    lone[at] = QChar(0xDC01);
    QString expected = lone.left(at) + QStringLiteral("\\udc01") + lone.mid(at + 1);
    EXPECT_EQ(EscapeLoneSurrogates(lone), expected) << at;

    if (at + 1 < 100) {
      QString pair(100, u'a');
      pair[at] = QChar(0xD801);
      pair[at + 1] = QChar(0xDC01);
      EXPECT_EQ(EscapeLoneSurrogates(pair), pair) << at;
    }
  }
}

TEST(EscapeLoneSurrogatesTest, ReturnsTheTextItselfWhenNothingIsLone) {
  const QString text = QString(5000, u'a') + QString::fromUtf16(u"\xD83D\xDE00 \x2028");
  const QString result = EscapeLoneSurrogates(text);
  EXPECT_EQ(result, text);
  EXPECT_EQ(result.constData(), text.constData());  // shared, not copied
}

}  // namespace
