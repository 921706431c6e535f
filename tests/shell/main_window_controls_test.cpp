// Each control of the window reaches its command: every button by a real
// mouse click and, where it has one, by its shortcut; the tree box's event 0
// by its keys, files dropped on the source box, and Ctrl+O. What each command does is tested on the in-memory toolkit
// (tests/app); here one effect per control shows that its command ran.
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <memory>

#include "app/sample_documents.h"
#include "document/json_document.h"
#include "file_drops.h"
#include "main_window_fixture.h"
#include "shell/window_components.h"
#include "format/json_text.h"
#include "support/sample_one.h"
#include "support/small_tree.h"
#include "support/temp_file.h"
#include "support/texts.h"
#include "support/value_at.h"
#include "tree/code_snippet.h"

namespace {

class ControlsTest : public MainWindowFixture {
 protected:
  // Every item of the small tree flagged, and shown by the view, as expanded
  // or as collapsed.
  void ExpectSmallTreeExpanded(bool expanded) {
    for (TreeItem item = 0; item < TreeItems().ItemCount(); ++item) {
      EXPECT_EQ(TreeItems().IsExpanded(item), expanded) << item;
      // A child shows exactly when its parent is open.
      const TreeItem parent = TreeItems().Parent(item);
      EXPECT_EQ(TreeView()->Rows().IsShown(item), parent < 0 || expanded) << item;
    }
  }

  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(TreeView(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(TreeView(), &release);
    WaitForWork();
  }
  TreeItem Current() { return TreeView()->CurrentItem(); }
};

// One row per button: the state that lets its command show, the effect that
// only that command has on it, and the message boxes it brings up.
struct ButtonCase {
  const char* button;
  std::function<void()> arrange;
  std::function<void()> expect;
  size_t messages = 0;
};

TEST_F(ControlsTest, EveryButtonRunsItsCommand) {
  // Non-ASCII text travels as UTF-8 bytes and comes back whole.
  const std::string compact = "{\"名称\":[1,{\"b\":\"x y\"}],\"c\":\"数\"}";
  const ButtonCase cases[] = {
      {"按钮1", [&] { SetSourceText(QStringLiteral("earlier text")); },
       [&] { EXPECT_EQ(SourceText(), SampleDocument1()); }},
      {"按钮2", [&] { SetSourceText(QStringLiteral("earlier text")); },
       [&] { EXPECT_EQ(SourceText(), SampleDocument2()); }},
      {"按钮_解析按钮",
       [&] {
         SetSourceText(SampleDocument1());
         TreeItems().Clear();
       },
       [&] {
         // The view shows the four top-level members, none of them expanded.
         ASSERT_EQ(TreeView()->RowCount(), 4);
         QStringList top;
         for (int row = 0; row < 4; ++row) top << TreeItems().ItemText(TreeView()->ItemAtRow(row));
         EXPECT_EQ(top, kSampleOneTopNames);
         EXPECT_GT(TreeItems().ItemCount(), 100);
         EXPECT_FALSE(TreeView()->Rows().IsShown(TreeItems().Child(0, 0)));
       }},
      {"按钮_格式化文本", [&] { SetSourceText(QString::fromUtf8(Bytes(compact))); },
       [&] {
         const QByteArray formatted = SourceText().toUtf8();
         EXPECT_EQ(formatted, Bytes(FormatJsonText(compact)));
         EXPECT_FALSE(formatted.contains("\r\r"))
             << "line breaks must read back as they were written";
         EXPECT_GT(SourceBox()->Buffer().LineCount(), 1);  // shown on several lines
       }},
      {"按钮_压缩",
       [&] {
         SetSourceText(QString());
         SourceBox()->InsertText(QStringLiteral("{\"a\":\n1}"));  // a break typed with Enter
       },
       [&] {
         EXPECT_EQ(SourceText(), QStringLiteral("{\"a\":1}"));
         EXPECT_EQ(SourceBox()->Buffer().LineCount(), 1);
       }},
      {"按钮_展开",
       [&] {
         TreeItems().Clear();
         AddSmallTree(TreeItems());
       },
       [&] {
         ExpectSmallTreeExpanded(true);
         // Expanded, every item is on show.
         EXPECT_EQ(TreeView()->RowCount(), TreeItems().ItemCount());
         EXPECT_FALSE(TreeView()->RowRect(2).isEmpty());
       }},
      {"按钮_收缩",
       [&] {
         TreeItems().Clear();
         AddSmallTree(TreeItems());
         for (TreeItem item = 0; item < TreeItems().ItemCount(); ++item) TreeItems().Expand(item);
       },
       [&] { ExpectSmallTreeExpanded(false); }},
      {"按钮_清空J", [&] { SetSourceText(QStringLiteral("{\"a\":1}\r\n")); },
       [&] {
         EXPECT_EQ(SourceText(), QString());
         EXPECT_EQ(SourceBox()->Buffer().Length(), 0);
       }},
      {"按钮_生成代码", [&] { PathBox()->setText(QStringLiteral("value")); },
       [&] {
         EXPECT_EQ(Recorder().clipboard, BuildSnippet(QStringLiteral("value")));
         ASSERT_FALSE(Messages().empty());
         EXPECT_EQ(Messages()[0].title, QStringLiteral("Json代码复制成功："));
       },
       1},
  };
  // The buttons whose command a key also runs, from wherever the focus is.
  const std::map<std::string, QKeyCombination> shortcuts = {
      {"按钮_解析按钮", QKeyCombination(Qt::Key_F5)},
      {"按钮_格式化文本", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F)},
      {"按钮_压缩", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_M)},
      {"按钮_生成代码", QKeyCombination(Qt::ControlModifier, Qt::Key_G)},
  };
  QSet<QString> tested;
  int by_key = 0;
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.button);
    c.arrange();
    Recorder().messages.clear();
    Click(c.button);
    c.expect();
    EXPECT_EQ(Messages().size(), c.messages);
    tested.insert(QString::fromUtf8(c.button));

    const auto shortcut = shortcuts.find(c.button);
    if (shortcut == shortcuts.end()) continue;
    SCOPED_TRACE("by its shortcut");
    c.arrange();
    Recorder().messages.clear();
    QWidget* focus = by_key++ % 2 == 0 ? static_cast<QWidget*>(SourceBox()) : TreeView();
    QTest::keyClick(focus, shortcut->second.key(), shortcut->second.keyboardModifiers());
    WaitForWork();
    c.expect();
    EXPECT_EQ(Messages().size(), c.messages);
  }
  EXPECT_EQ(by_key, static_cast<int>(shortcuts.size()));
  // No button of the window is left out.
  for (QPushButton* button : Window().findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    EXPECT_TRUE(tested.contains(button->objectName())) << button->objectName().toStdString();
  }
}

// A Parse that fails puts the source box's caret where the message says, with
// the message box as it always was.
TEST_F(ControlsTest, AFailedParsePointsTheSourceBoxAtTheError) {
  SetSourceText(QStringLiteral("{\r\n  \"a\": 1,\r\n  b: 2\r\n}"));
  Click("按钮_解析按钮");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Messages()[0].text.contains(QStringLiteral("第 3 行，第 3 列")));
  EXPECT_EQ(SourceBox()->CaretPosition(), 16);  // the b
  EXPECT_EQ(SourceBox()->MarkedLine(), 2);
  EXPECT_TRUE(SourceBox()->hasFocus());
}

// --- The tree box's event 0 ---------------------------------------------------

TEST_F(ControlsTest, KeyboardSelectionShowsPathAndValue) {
  Click("按钮1");
  Click("按钮_解析按钮");
  const QString source = SourceText();
  TreeView()->setFocus();

  SelectItem(0);
  EXPECT_EQ(PathText(), "data");
  EXPECT_EQ(DisplayText(), ValueAt(source, "data"));

  Key(Qt::Key_Down);  // data is collapsed: the next top-level item
  EXPECT_EQ(Current(), TreeItems().Child(-1, 1));
  EXPECT_EQ(PathText(), "status");
  EXPECT_EQ(DisplayText(), ValueAt(source, "status"));
  EXPECT_FALSE(DisplayText().isEmpty());

  Key(Qt::Key_Up);
  Key(Qt::Key_Right);  // opens data
  Key(Qt::Key_Down);   // its first member
  const TreeItem first = TreeItems().Child(0, 0);
  ASSERT_EQ(Current(), first);
  const QString path = "data." + TreeItems().ItemText(first);
  EXPECT_EQ(PathText(), path);
  EXPECT_EQ(DisplayText(), ValueAt(source, path));
  EXPECT_FALSE(DisplayText().isEmpty());
  EXPECT_TRUE(Messages().empty());
}

// --- Files dropped on the window ---------------------------------------------

class DropTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
  }

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    return WriteTempFile(dir_, name, bytes);
  }

  // Drops the files on the control and waits for the reads the drop starts;
  // true when the drop was taken.
  bool DropOn(QWidget* target, const QStringList& files) {
    const bool taken = DropFiles(target, files);
    WaitForWork();
    return taken;
  }

  QTemporaryDir dir_;
};

// The file's bytes reach the box unchanged, whatever their line breaks and
// byte-order mark.
TEST_F(DropTest, FileDroppedOnTheSourceBoxBecomesItsText) {
  const QByteArray bytes("\xEF\xBB\xBF[1,\r\n2,\n3,\r\"名\"]\r\n");
  SetSourceText(QStringLiteral("old text"));
  const QString path = WriteFile(QStringLiteral("in.json"), bytes);
  // Drag events of a scroll area arrive at its viewport.
  EXPECT_TRUE(DropOn(SourceBox()->viewport(), {path}));
  EXPECT_EQ(SourceText().toUtf8(), bytes);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DropTest, SeveralFilesLoadInTurnAndTheLastStays) {
  const QString first = WriteFile(QStringLiteral("1.json"), "[1]");
  const QString second = WriteFile(QStringLiteral("2.json"), "[2]");
  std::vector<QString> reported;
  QObject::connect(Window().DropTarget(), &FileDropTarget::GotFile,
                   [&reported](const QString& file) { reported.push_back(file); });
  EXPECT_TRUE(DropOn(SourceBox()->viewport(), {first, second}));
  EXPECT_EQ(reported, (std::vector<QString>{first, second}));
  EXPECT_EQ(SourceText(), QStringLiteral("[2]"));
}

TEST_F(DropTest, OtherControlsRefuseFiles) {
  const QString path = WriteFile(QStringLiteral("in.json"), "[1]");
  SetSourceText(QStringLiteral("source"));
  PathBox()->setText(QStringLiteral("path"));
  DisplayBox()->SetWholeText(QStringLiteral("display"));
  std::vector<QString> reported;
  QObject::connect(Window().DropTarget(), &FileDropTarget::GotFile,
                   [&reported](const QString& file) { reported.push_back(file); });

  QList<QWidget*> targets = {PathBox(),  DisplayBox(),           DisplayBox()->viewport(),
                             TreeView(), TreeView()->viewport(), &Window()};
  for (QPushButton* button : Window().findChildren<QPushButton*>()) targets.push_back(button);
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    EXPECT_FALSE(DropOn(target, {path}));
  }
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(SourceText(), QStringLiteral("source"));
  EXPECT_EQ(PathText(), QStringLiteral("path"));
  EXPECT_EQ(DisplayText(), QStringLiteral("display"));
  EXPECT_EQ(Window().DropTarget()->Registered(), SourceBox());
}

TEST_F(DropTest, TextDragsStillWorkInTheEditBoxes) {
  // Only files are refused: dragging text between boxes is ordinary editing.
  QMimeData mime;
  mime.setText(QStringLiteral("typed"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(PathBox(), &enter);
  EXPECT_TRUE(enter.isAccepted());
}

// --- Files opened with Ctrl+O -------------------------------------------------

// Ctrl+O, wherever the focus is, reaches the file dialog, and the file picked
// loads as a dropped one does.
TEST_F(DropTest, CtrlOOpensTheFileThePickerGives) {
  const QString path = WriteFile(QStringLiteral("picked.json"), "{\"a\": [1]}");
  Recorder().file_to_open = path;
  SetSourceText(QStringLiteral("old text"));
  QTest::keyClick(SourceBox(), Qt::Key_O, Qt::ControlModifier);
  WaitForWork();
  EXPECT_EQ(Recorder().open_dialog_titles, std::vector<QString>{QStringLiteral("打开JSON文件")});
  EXPECT_EQ(SourceText(), QStringLiteral("{\"a\": [1]}"));

  Recorder().file_to_open = WriteFile(QStringLiteral("second.json"), "[2]");
  QTest::keyClick(TreeView(), Qt::Key_O, Qt::ControlModifier);
  WaitForWork();
  EXPECT_EQ(Recorder().open_dialog_titles.size(), 2u);
  EXPECT_EQ(SourceText(), QStringLiteral("[2]"));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
