// The window in each interface language: English, the source texts, and
// Chinese, today's texts. The window is made after the language is installed,
// as the tool makes it at start-up.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/commands.h"
#include "interface_language_scope.h"
#include "main_window_fixture.h"
#include "shell/find_bar.h"

namespace {

struct ButtonTexts {
  const char* name;
  const char* english_caption;
  const char* chinese_caption;
  const char* english_tip;
  const char* chinese_tip;
};

const ButtonTexts kButtons[] = {
    {"按钮1", "Ex1", "数1", "Sample document 1", "源文件1"},
    {"按钮2", "Ex2", "数2", "Sample document 2", "源文件2"},
    {"按钮_解析按钮", "Parse", "解析", "Parse the JSON text", "JSON解析"},
    {"按钮_格式化文本", "Format", "格式", "Format the source text: a value a line",
     "源文本格式化展开"},
    {"按钮_压缩", "Minify", "压缩", "Compress the source text: no spaces between values",
     "源文本格式化收缩"},
    {"按钮_展开", "Unfold", "展开", "Unfold the whole tree", "视图展开"},
    {"按钮_收缩", "Fold", "收缩", "Fold the whole tree", "视图收缩"},
    {"按钮_清空J", "Clear", "清空", "Clear the source text", "清空源代码文件"},
    {"按钮_生成代码", "E code", "生成E源", "Generate E code for the path", "生成E格式代码"},
};

struct FindBarTexts {
  const char* placeholder;
  const char* previous_tip;
  const char* next_tip;
  const char* case_tip;
  const char* no_matches;
};

const FindBarTexts kEnglishFindBar = {"Find", "Previous (Shift+F3)", "Next (F3)", "Match case",
                                      "No matches"};
const FindBarTexts kChineseFindBar = {"查找", "上一个 (Shift+F3)", "下一个 (F3)", "区分大小写",
                                      "无匹配"};

// A window made once the language is installed, and dropped before the
// default language comes back.
class LanguageWindow : public MainWindowFixture {
 protected:
  void SetUp() override {}
  void Open() { MainWindowFixture::SetUp(); }

  // The captions, tips and find bar of the window, and what a Parse of
  // nothing and a path that names nothing say, in the language.
  void ExpectWindowIn(InterfaceLanguage language) {
    const bool english = language == InterfaceLanguage::English;
    for (const ButtonTexts& texts : kButtons) {
      SCOPED_TRACE(texts.name);
      QPushButton* button = Button(texts.name);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(),
                QString::fromUtf8(english ? texts.english_caption : texts.chinese_caption));
      EXPECT_EQ(button->toolTip(),
                QString::fromUtf8(english ? texts.english_tip : texts.chinese_tip));
    }
    const FindBarTexts& find = english ? kEnglishFindBar : kChineseFindBar;
    FindBar* bar = Window().Finder();
    EXPECT_EQ(bar->Line()->placeholderText(), QString::fromUtf8(find.placeholder));
    EXPECT_EQ(bar->PreviousButton()->toolTip(), QString::fromUtf8(find.previous_tip));
    EXPECT_EQ(bar->NextButton()->toolTip(), QString::fromUtf8(find.next_tip));
    EXPECT_EQ(bar->CaseButton()->toolTip(), QString::fromUtf8(find.case_tip));

    Click("按钮_解析按钮");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, english ? QStringLiteral("Parse failed: there is no source text.")
                                          : QStringLiteral("解析失败，没有源文件!!!"));
    EXPECT_EQ(Messages()[0].title,
              english ? QStringLiteral("Parse failed") : QStringLiteral("解析失败："));
    PathBox()->setText(QStringLiteral("a"));
    Window().WindowCommands().GoToPath();
    EXPECT_EQ(PathBox()->toolTip(),
              english ? QStringLiteral("“a” not found") : QStringLiteral("找不到“a”"));
    bar->Line()->setText(QStringLiteral("zzz"));
    bar->ShowCount(0, 0);
    EXPECT_EQ(bar->CountLabel()->text(), QString::fromUtf8(find.no_matches));
  }
};

using InterfaceLanguageGui = LanguageWindow;

TEST_F(InterfaceLanguageGui, EnglishShowsTheSourceTexts) {
  const InterfaceLanguageScope english(InterfaceLanguage::English);
  Open();
  ExpectWindowIn(InterfaceLanguage::English);
  TearDown();
}

TEST_F(InterfaceLanguageGui, ChineseShowsTodaysTexts) {
  Open();
  ExpectWindowIn(InterfaceLanguage::Chinese);
}

// Run by CTest with LANG set and JELVARO_EXPECTED_INTERFACE naming the
// language that LANG must give; the language is chosen as the tool chooses it
// at start-up, from the system's locale.
using InterfaceLanguageFromEnvironment = LanguageWindow;

TEST_F(InterfaceLanguageFromEnvironment, TheWindowSpeaksTheSystemsLanguage) {
  const QString expected = qEnvironmentVariable("JELVARO_EXPECTED_INTERFACE");
  if (expected.isEmpty()) GTEST_SKIP() << "JELVARO_EXPECTED_INTERFACE is not set";
  ASSERT_TRUE(expected == QLatin1String("English") || expected == QLatin1String("Chinese"));
  const InterfaceLanguage language = expected == QLatin1String("English")
                                         ? InterfaceLanguage::English
                                         : InterfaceLanguage::Chinese;
  const InterfaceLanguageScope back_to_chinese(InterfaceLanguage::Chinese);
  EXPECT_EQ(InstallInterfaceLanguage(), language) << qgetenv("LANG").toStdString();
  Open();
  ExpectWindowIn(language);
  TearDown();
}

}  // namespace
