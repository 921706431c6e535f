// The literal the tests write name selectors with: the engine must read it
// back as exactly the text.
#include "document/script_string_literal.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QString>
#include <string_view>

namespace {

using namespace std::literals;

QString FromView(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

TEST(ScriptLiteral, EscapesEverythingThatCouldEndOrBreakTheLiteral) {
  const struct {
    std::u16string_view text;
    std::u16string_view literal;
  } cases[] = {
      {u"", u"''"},
      {u"plain 名字", u"'plain 名字'"},
      {u"a\\b", u"'a\\\\b'"},
      {u"it's", u"'it\\'s'"},
      {u"say \"hi\"", u"'say \\\"hi\\\"'"},
      {u"a\r\nb", u"'a\\r\\nb'"},
      {u"\u2028\u2029", u"'\\u2028\\u2029'"},
      // The backslash goes first, so an escape written for a quote is not doubled.
      {u"\\'", u"'\\\\\\''"},
      {u"\t\0x"sv, u"'\t\0x'"sv},
  };
  for (const auto& c : cases) {
    const QString text = FromView(c.text);
    EXPECT_EQ(ScriptStringLiteral(text), FromView(c.literal)) << text.toStdString();
  }
}

// What matters in the end: the engine reads the literal back as exactly the text.
TEST(ScriptLiteral, EngineReadsBackTheSameText) {
  const std::u16string_view texts[] = {
      u"",          u"\\",     u"'",       u"\"",        u"\\'",   u"\r\n", u"\u2028x\u2029",
      u"\0mid\0"sv, u"名字 😀", u"\\u0041", u"</script>", u"${x}`",
  };
  QJSEngine engine;
  for (const std::u16string_view view : texts) {
    const QString text = FromView(view);
    const QJSValue value = engine.evaluate(ScriptStringLiteral(text));
    ASSERT_FALSE(value.isError()) << value.toString().toStdString();
    EXPECT_EQ(value.toString(), text);
  }
  QJSValue lone = engine.evaluate(ScriptStringLiteral(QString(QChar(0xD800))));
  EXPECT_EQ(lone.toString(), QString(QChar(0xD800)));
}

}  // namespace
