// The interface's language: which one a system locale gets, and the Chinese
// translation built into the program giving today's texts, byte for byte.
#include "app/interface_language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/qstring_printer.h"
#include "app/user_texts.h"

namespace {

// The rule under test: a locale whose language is Chinese, or that names no language at all, gets
// Chinese, and any other language gets English.
TEST(InterfaceLanguage, ChineseForChineseAndForNoLanguageEnglishForAnyOther) {
  // The region plays no part: zh_CN and zh_TW both give Chinese, en_US and en_GB both give
  // English. QLocale reads "POSIX" as the C locale, so the first two rows are the same case by two
  // names.
  const std::pair<const char*, InterfaceLanguage> cases[] = {
      {"C", InterfaceLanguage::Chinese},     {"POSIX", InterfaceLanguage::Chinese},
      {"zh_CN", InterfaceLanguage::Chinese}, {"zh_TW", InterfaceLanguage::Chinese},
      {"en_US", InterfaceLanguage::English}, {"en_GB", InterfaceLanguage::English},
      {"de_DE", InterfaceLanguage::English}, {"ja_JP", InterfaceLanguage::English},
  };
  for (const auto& [name, language] : cases) {
    // The locale name is streamed because the two enum values alone would not tell which row
    // failed.
    EXPECT_EQ(InterfaceLanguageFor(QLocale(QString::fromLatin1(name))), language) << name;
  }
  // The C locale again, this time taken from QLocale itself, so the no-language case does not rest
  // on how a name is parsed.
  EXPECT_EQ(InterfaceLanguageFor(QLocale::c()), InterfaceLanguage::Chinese);
}

// Chinese again after each test, as every other test of the program expects.
class TranslationTest : public ::testing::Test {
 protected:
  // The installed language is shared by the whole process, so it has to be put back. GoogleTest
  // runs TearDown even when an ASSERT has ended the test body early, so a test that stops while
  // English is installed does not pass it on to the next one.
  void TearDown() override { InstallInterfaceLanguage(InterfaceLanguage::Chinese); }
};

struct TranslatedText {
  // Qt looks a translation up by context and source text together, so both must match the
  // program's strings exactly. When either differs, translate() finds nothing and returns the
  // source text.
  const char* context;
  // Doubles as the text expected when the interface is English.
  const char* source;
  const char* chinese;
};

// The window's texts, in their English source and the Chinese they had
// before they were translated.
const TranslatedText kTexts[] = {
    {"MainWindow", "Ex1", "数1"},
    {"MainWindow", "Ex2", "数2"},
    {"MainWindow", "Parse", "解析"},
    {"MainWindow", "Format", "格式"},
    {"MainWindow", "Minify", "压缩"},
    {"MainWindow", "Unfold", "展开"},
    {"MainWindow", "Fold", "收缩"},
    {"MainWindow", "Clear", "清空"},
    {"MainWindow", "E code", "生成E源"},
    {"MainWindow", "Sample document 1", "源文件1"},
    {"MainWindow", "Parse the JSON text", "JSON解析"},
    {"MainWindow", "Format the source text: a value a line", "源文本格式化展开"},
    {"MainWindow", "Compress the source text: no spaces between values", "源文本格式化收缩"},
    {"MainWindow", "Generate E code for the path", "生成E格式代码"},
    {"FindBar", "Find", "查找"},
    {"FindBar", "Previous (Shift+F3)", "上一个 (Shift+F3)"},
    {"FindBar", "Next (F3)", "下一个 (F3)"},
    {"FindBar", "Match case", "区分大小写"},
    {"FindBar", "No matches", "无匹配"},
    {"WorkProgressDialog", "Cancel", "取消"},
    {"QtDialogs", "JSON (*.json);;All files (*)", "JSON (*.json);;所有文件 (*)"},
    {"QtDialogs", "&Save", "保存(&S)"},
    {"QtDialogs", "Do&n't Save", "不保存(&N)"},
    {"QtDialogs", "&Yes", "是(&Y)"},
    {"QtDialogs", "&No", "否(&N)"},
    {"TextBoxView", "&Undo", "撤销(&U)"},
    {"TextBoxView", "&Redo", "重做(&R)"},
    {"TextBoxView", "Cu&t", "剪切(&T)"},
    {"TextBoxView", "&Copy", "复制(&C)"},
    {"TextBoxView", "&Paste", "粘贴(&P)"},
    {"TextBoxView", "Delete", "删除"},
    {"TextBoxView", "Select All", "全选"},
};

TEST_F(TranslationTest, TheChineseTranslationGivesTodaysTexts) {
  // Asserted, since without the Chinese texts installed each row below would fail for this one
  // reason.
  ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::Chinese));
  for (const TranslatedText& text : kTexts) {
    EXPECT_EQ(QCoreApplication::translate(text.context, text.source),
              QString::fromUtf8(text.chinese))
        << text.context << " " << text.source;
  }
  // Checked apart from the table because its key has a third part, the disambiguation, which must
  // match too. The title put in for %1 is itself translated: 格式化 followed by the translation's ……
  // gives 格式化……, where the English source has a single ellipsis.
  EXPECT_EQ(QCoreApplication::translate("WorkProgressDialog", "%1…",
                                        "the progress of a long part, by its title")
                .arg(FormatTitle()),
            QStringLiteral("格式化……"));
}

TEST_F(TranslationTest, EnglishShowsTheSourceTexts) {
  ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::English));
  for (const TranslatedText& text : kTexts) {
    // translate() also returns the source text for a key it does not know, so it is the Chinese
    // test above that proves the keys in the table.
    EXPECT_EQ(QCoreApplication::translate(text.context, text.source),
              QString::fromUtf8(text.source));
  }
}

// The commands' texts, arguments and all.
struct CommandText {
  // Only labels the row in a failure message.
  const char* name;
  QString (*text)();
  const char* english;
  const char* chinese;
};

// Each row holds a function, not a finished text, so the text is made after a language is
// installed and not while statics are initialised. Texts with arguments are wrapped in lambdas
// without captures, which convert to the plain function pointer. In "too large", 5 << 30 bytes
// divided by 2^20 is the 5120 MB shown; the 64-bit type is needed because the value does not fit
// in 32 bits. The path "/tmp/a %1.json" checks that a %1 inside an argument comes through
// unchanged.
const CommandText kCommandTexts[] = {
    {"parse title", &ParseTitle, "Parsing", "解析"},
    {"value title", &ShowValueTitle, "Reading the selected value", "读取选中的值"},
    {"format title", &FormatTitle, "Formatting", "格式化"},
    {"compress title", &CompressTitle, "Compressing", "压缩"},
    {"read file title", &ReadFileTitle, "Reading the file", "读取文件"},
    {"find title", &FindTitle, "Finding", "查找"},
    {"busy", [] { return BusyMessage(FormatTitle()); },
     "Formatting is in progress. Try again once it has finished or been cancelled.",
     "正在格式化，请等它完成或取消后再试。"},
    {"parse failed", &ParseFailedTitle, "Parse failed", "解析失败："},
    {"no source", &NoSourceMessage, "Parse failed: there is no source text.",
     "解析失败，没有源文件!!!"},
    {"invalid JSON", [] { return InvalidJsonMessage(3, 17); },
     "Parse failed: the source text is not valid JSON. The error is at line 3, column 17.",
     "解析失败，源文件不是有效的JSON：第 3 行，第 17 列有错误!!!"},
    {"not parsed", &NothingParsedMessage, "Parse the data first.", "请先解析数据!!!"},
    {"copy failed", &CopyFailedTitle, "Copying the code failed", "Json代码复制失败："},
    {"copied", &CopiedTitle, "Code copied", "Json代码复制成功："},
    {"format failed", &FormatFailedTitle, "Format failed", "格式化失败："},
    {"too large", [] { return FormatTooLargeMessage(std::uint64_t{5} << 30); },
     "The formatted text would be too large (about 5120 MB, the limit is 1024 MB). The source box "
     "is unchanged.",
     "格式化后的文本过大（约 5120 MB，上限 1024 MB），源码框未改动。"},
    {"unreadable", [] { return UnreadableFileMessage(QStringLiteral("/tmp/a %1.json")); },
     "Cannot read the file. The source box is unchanged:\r\n/tmp/a %1.json",
     "无法读取文件，源码框未改动：\r\n/tmp/a %1.json"},
    {"changed while read", [] { return FileChangedWhileReadMessage(QStringLiteral("/tmp/a.json")); },
     "The file changed while it was read. The source box is unchanged; open the file again to "
     "read it as it is now:\r\n/tmp/a.json",
     "读取期间文件被改动，源码框未改动；请重新打开文件以读取其当前内容：\r\n/tmp/a.json"},
    {"open title", &OpenFileTitle, "Open JSON File", "打开JSON文件"},
    {"not a path", [] { return NotAPathNote(QStringLiteral("[x]")); },
     "Not a valid path: cannot read from “[x]” on", "不是有效的路径，从“[x]”起无法读取"},
    {"no item", [] { return NoSuchItemNote(QStringLiteral("g[2]")); }, "“g[2]” not found",
     "找不到“g[2]”"},
    {"save title", &SaveTitle, "Saving", "保存"},
    {"save as title", &SaveAsTitle, "Save As", "另存为"},
    {"save failed",
     [] { return SaveFailedMessage(QStringLiteral("/tmp/a.json"), QStringLiteral("No space")); },
     "Cannot save the file. The text in the window is unchanged:\r\n/tmp/a.json\r\nNo space",
     "无法保存文件，窗口中的文本未改动：\r\n/tmp/a.json\r\nNo space"},
    {"save before closing", [] { return SaveFileBeforeClosingQuestion(QStringLiteral("a.json")); },
     "Save the changes to a.json before closing?", "关闭前要保存对 a.json 的修改吗？"},
    {"reload", [] { return ReloadQuestion(QStringLiteral("/tmp/a.json")); },
     "The file /tmp/a.json was changed by another program. Reload it?",
     "文件 /tmp/a.json 已被其他程序修改。要重新载入吗？"},
};

TEST_F(TranslationTest, CommandTextsInBothLanguages) {
  // Both languages run in one test, so the second pass also shows that installing Chinese replaces
  // English. A function that kept its first result would still give English there and fail.
  for (const InterfaceLanguage language :
       {InterfaceLanguage::English, InterfaceLanguage::Chinese}) {
    ASSERT_TRUE(InstallInterfaceLanguage(language));
    for (const CommandText& text : kCommandTexts) {
      const char* expected = language == InterfaceLanguage::Chinese ? text.chinese : text.english;
      // The text is made here, under the language just installed, and compared whole, including
      // the \r\n breaks before paths.
      EXPECT_EQ(text.text(), QString::fromUtf8(expected)) << text.name;
    }
  }
}

}  // namespace
