// The code snippet: its exact text.
#include "tree/code_snippet.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The template as UTF-8 bytes, spelled out so that a changed character shows.
const char kTemplateUtf8[] =
    ".\xE7\x89\x88\xE6\x9C\xAC 2\r\n"                                    // .版本 2
    "\r\n"                                                               //
    ".\xE5\xB1\x80\xE9\x83\xA8\xE5\x8F\x98\xE9\x87\x8F Json, "           // .局部变量 Json,
    "\xE7\xB1\xBB_json\r\n"                                              // 类_json
    ".\xE5\xB1\x80\xE9\x83\xA8\xE5\x8F\x98\xE9\x87\x8F str, "            // .局部变量 str,
    "\xE6\x96\x87\xE6\x9C\xAC\xE5\x9E\x8B\r\n"                           // 文本型
    "\r\n"                                                               //
    "Json.\xE8\xA7\xA3\xE6\x9E\x90 (#Json\xE6\x96\x87\xE6\x9C\xAC)\r\n"  // Json.解析 (#Json文本)
    "str \xEF\xBC\x9D Json."                                             // str ＝ Json.
    "\xE5\x8F\x96\xE9\x80\x9A\xE7\x94\xA8\xE5\xB1\x9E\xE6\x80\xA7 ("     // 取通用属性 (
    "\xE2\x80\x9C[\xE4\xBB\xA3\xE7\xA0\x81]\xE2\x80\x9D, "               // “[代码]”,
    "\xE7\x9C\x9F)\r\n";                                                 // 真)

TEST(CodeSnippet, TemplateIsSevenLinesEachEndedByCrLf) {
  EXPECT_EQ(SnippetTemplate().toUtf8(), QByteArray(kTemplateUtf8));
  const QStringList lines = SnippetTemplate().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 8);  // seven lines and the empty text after the last CR LF
  EXPECT_TRUE(lines[7].isEmpty());
  EXPECT_EQ(SnippetTemplate().count(u'\n'), 7);
  EXPECT_EQ(SnippetTemplate().count(u'\r'), 7);
  // Each character above ASCII is one double-byte character of code page 936
  // there: 125 bytes in all.
  qsizetype gbk_bytes = 0;
  for (const QChar c : SnippetTemplate()) gbk_bytes += c.unicode() < 0x80 ? 1 : 2;
  EXPECT_EQ(gbk_bytes, 125);
}

TEST(CodeSnippet, PathReplacesThePlaceholderUnchanged) {
  const struct {
    QString path;
  } cases[] = {
      {QStringLiteral("data.list[0].name")},
      {QStringLiteral("   ")},
      {QStringLiteral("a\u201Cb\u201Dc")},
      {QStringLiteral("it's \"x\" \\ [代码]")},
      {QStringLiteral("[0]")},
  };
  for (const auto& c : cases) {
    QString expected = QString::fromUtf8(kTemplateUtf8);
    expected.replace(QStringLiteral("[代码]"), c.path);
    EXPECT_EQ(BuildSnippet(c.path), expected) << c.path.toStdString();
    EXPECT_TRUE(BuildSnippet(c.path).contains(QStringLiteral("\u201C") + c.path +
                                              QStringLiteral("\u201D, 真)\r\n")));
  }
}

}  // namespace
