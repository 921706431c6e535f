// Format and Compress on the in-memory toolkit: the source text rewritten as
// UTF-8 bytes, and a Format result too large to hold refused.
#include "app/text_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "format/json_text.h"
#include "support/fake_toolkit.h"
#include "support/qstring_printer.h"
#include "support/texts.h"
#include "text/shared_text.h"

namespace {

TEST(TextCommands, FormatAndCompressRewriteTheSourceBytes) {
  FakeToolkit toolkit;
  TextCommands commands(toolkit);
  // Non-ASCII text travels as UTF-8 bytes and comes back whole.
  const std::string compact = "{\"名称\":[1,{\"b\":\"x y\"}],\"c\":\"数\"}";
  toolkit.Source() = QString::fromUtf8(Bytes(compact));
  toolkit.Path() = QStringLiteral("da.x");
  toolkit.Display() = QStringLiteral("1");
  toolkit.tree.AddItem(-1, QStringLiteral("x"), 1);

  commands.Format();
  const QByteArray formatted = toolkit.Source().toUtf8();
  EXPECT_EQ(formatted, Bytes(FormatJsonText(compact)));
  EXPECT_NE(formatted, Bytes(compact));
  EXPECT_TRUE(formatted.contains("\r\n\t"));

  commands.Compress();
  EXPECT_EQ(toolkit.Source().toUtf8(), Bytes(compact));
  // Only the source box changes, and nothing is said.
  EXPECT_EQ(toolkit.Path(), QStringLiteral("da.x"));
  EXPECT_EQ(toolkit.Display(), QStringLiteral("1"));
  EXPECT_EQ(toolkit.tree.ItemCount(), 1);
  EXPECT_TRUE(toolkit.messages.empty());
}

// A file's text held as its UTF-8 bytes is rewritten as the same text typed
// in: the bytes are read as they are, a byte-order mark among them.
TEST(TextCommands, AFileTextHeldAsBytesFormatsAndCompressesAsTheSameTextTyped) {
  const QByteArray files[] = {
      QByteArray("{\"\xE5\x90\x8D\": [1, \"\xF0\x9F\x98\x80\"]}"),
      QByteArray("\xEF\xBB\xBF[1,\r\n{\"a\":\n2}]"),
      QByteArray("[\"\xFF\", 1]"),  // not UTF-8: held as its decoded units
  };
  for (const QByteArray& bytes : files) {
    SCOPED_TRACE(bytes.toStdString());
    for (const bool format : {true, false}) {
      FakeToolkit typed;
      typed.Source() = SharedText::FromFileBytes(bytes).ToUtf16();
      FakeToolkit opened;
      opened.SetSourceText(SharedText::FromFileBytes(bytes));
      for (FakeToolkit* toolkit : {&typed, &opened}) {
        TextCommands commands(*toolkit);
        if (format) {
          commands.Format();
        } else {
          commands.Compress();
        }
      }
      EXPECT_EQ(opened.Source(), typed.Source());
      EXPECT_NE(opened.Source(), SharedText::FromFileBytes(bytes).ToUtf16());
    }
  }
}

// The result is handed on as the pass's own bytes, held as UTF-8, however its
// array had to grow; it reads as the pass's bytes decoded.
TEST(TextCommands, TheResultIsHeldAsThePassBytes) {
  const struct {
    const char* label;
    QString source;
  } cases[] = {
      {"non-ASCII", QStringLiteral("{\"名称\" : [1, \"数\"]}")},
      {"nested deep enough that the array grows", QString(300, QLatin1Char('[')) + QString(300, QLatin1Char(']'))},
      {"empty", QString()},
      {"a lone surrogate typed", QStringLiteral("[\"") + QChar(0xD800) + QStringLiteral("\"]")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = c.source.toUtf8().toStdString();
    const SharedText formatted = FormatSourceText(c.source).text;
    const SharedText compressed = CompressSourceText(c.source);
    ASSERT_TRUE(formatted.IsUtf8());
    ASSERT_TRUE(compressed.IsUtf8());
    EXPECT_EQ(formatted.Utf8(), Bytes(FormatJsonText(bytes)));
    EXPECT_EQ(compressed.Utf8(), Bytes(CompressJsonText(bytes)));
    EXPECT_EQ(formatted.ToUtf16(), QString::fromUtf8(Bytes(FormatJsonText(bytes))));
  }
}

// 100 000 opening brackets would format to about 5 GB of TABs: the source
// must stay as it was and the user be told, instead of the tool running out
// of memory.
TEST(TextCommands, FormatRefusesAResultTooLargeToHoldAndKeepsTheSource) {
  FakeToolkit toolkit;
  TextCommands commands(toolkit);
  const QString deep(100000, QLatin1Char('['));
  toolkit.Source() = deep;
  commands.Format();
  EXPECT_EQ(toolkit.Source(), deep);
  EXPECT_TRUE(toolkit.source_undo.empty());
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(toolkit.messages[0].title, QStringLiteral("格式化失败："));
  EXPECT_TRUE(toolkit.messages[0].text.contains(QStringLiteral("源码框未改动")))
      << toolkit.messages[0].text.toStdString();

  // A large text of ordinary depth formats as usual.
  QString wide = QStringLiteral("[");
  for (int i = 0; i < 20000; ++i) wide += QStringLiteral("{\"k\":[1,2]},");
  wide += QStringLiteral("0]");
  toolkit.Source() = wide;
  commands.Format();
  EXPECT_EQ(toolkit.Source().toUtf8(), Bytes(FormatJsonText(wide.toUtf8().toStdString())));
  EXPECT_EQ(toolkit.messages.size(), 1u);
}

// Each rewrite is one step of the source box's undo, which brings back the
// text before it unit for unit.
TEST(TextCommands, FormatAndCompressAreEachOneStepTheSourceBoxUndoes) {
  const struct {
    const char* label;
    void (TextCommands::*run)();
    QString source;
  } cases[] = {
      {"Format", &TextCommands::Format, QStringLiteral("{\"a\":[1,2]}")},
      {"Compress", &TextCommands::Compress, QStringLiteral("{\r\n\t\"a\": [1,\n 2]\r}")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakeToolkit toolkit;
    TextCommands commands(toolkit);
    toolkit.SetText(EditBox::Source, c.source);
    (commands.*c.run)();
    EXPECT_NE(toolkit.Source(), c.source);
    ASSERT_EQ(toolkit.source_undo.size(), 1u);
    ASSERT_TRUE(toolkit.UndoSource());
    EXPECT_EQ(toolkit.Source(), c.source);
  }
}

TEST(TextCommands, TooLargeMessageGivesTheSizeAndTheLimitInMegabytes) {
  EXPECT_EQ(FormatTooLargeMessage(std::uint64_t{5} << 30),
            QStringLiteral("格式化后的文本过大（约 5120 MB，上限 1024 MB），源码框未改动。"));
}

}  // namespace
