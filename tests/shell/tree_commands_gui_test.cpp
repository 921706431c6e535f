// Parse, selection and Generate on the real window: buttons clicked with the
// mouse, items chosen through the tree view's own selection and keys, message
// boxes and the clipboard seen through the recording dialogs.
#include <QKeyEvent>
#include <QStringList>

#include "document/json_document.h"
#include "main_window_fixture.h"
#include "shell/sample_documents.h"
#include "tree/code_snippet.h"
#include "tree/tree_builder.h"
#include "tree/tree_store.h"

namespace {

// Adds to the window fixture what these tests share: keys sent to the tree view, its current item,
// and an expected value worked out apart from the window.
class TreeCommandsGuiTest : public MainWindowFixture {
 protected:
  // Both events go straight to the tree view through sendEvent, which returns once they are
  // handled, so a test can check the selection on the next line.
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(TreeView(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(TreeView(), &release);
  }
  TreeItem Current() { return TreeView()->CurrentItem(); }

  // The value a fresh document of the source text gives for a path.
  static QString ValueAt(const QString& source, const QString& path) {
    // A new document for each call keeps the expected value independent of anything the window has
    // loaded. The check is EXPECT because ASSERT returns without a value, which does not compile
    // in a function that returns a QString.
    类_json document;
    EXPECT_TRUE(document.解析(source));
    return document.取通用属性(path, true);
  }
};

TEST_F(TreeCommandsGuiTest, ParseOfSampleOneFillsTheTreeView) {
  Click("按钮1");
  Click("按钮_解析按钮");
  EXPECT_TRUE(Messages().empty());

  // The window shows what the builder lists on a plain store.
  类_json document;
  ASSERT_TRUE(document.解析(SampleDocument1()));
  TreeStore expected;
  BuildTree(document, expected);
  // Guards against two empty trees comparing as equal.
  ASSERT_GT(expected.ItemCount(), 100);
  ASSERT_EQ(TreeItems().ItemCount(), expected.ItemCount());
  // Items are compared by number, and a parent is itself an item number, so equal parents
  // throughout mean the same nesting as well as the same order.
  for (TreeItem i = 0; i < expected.ItemCount(); ++i) {
    ASSERT_EQ(TreeItems().ItemText(i), expected.ItemText(i)) << i;
    ASSERT_EQ(TreeItems().Parent(i), expected.Parent(i)) << i;
    ASSERT_EQ(TreeItems().Image(i), expected.Image(i)) << i;
  }

  // The view shows the four top-level members with their pictures.
  ASSERT_EQ(TreeView()->RowCount(), 4);
  QStringList top;
  for (int row = 0; row < 4; ++row) top << TreeItems().ItemText(TreeView()->ItemAtRow(row));
  EXPECT_EQ(top, (QStringList{"data", "status", "message", "result"}));
  // A parent of -1 stands for the top level, so these are the pictures of data, status and
  // message.
  EXPECT_EQ(TreeItems().Image(TreeItems().Child(-1, 0)), 4);
  EXPECT_EQ(TreeItems().Image(TreeItems().Child(-1, 1)), 1);
  EXPECT_EQ(TreeItems().Image(TreeItems().Child(-1, 2)), 2);
  // Nothing is expanded or selected by Parse.
  EXPECT_FALSE(TreeView()->Rows().IsShown(TreeItems().Child(0, 0)));
  EXPECT_EQ(Current(), -1);
  EXPECT_EQ(PathText(), QString());
}

TEST_F(TreeCommandsGuiTest, KeyboardSelectionShowsPathAndValue) {
  Click("按钮1");
  Click("按钮_解析按钮");
  // The expected values below come from the same text that the window has just parsed.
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

  // Up returns to data, and Right opens it without moving the current item. Without Right, Down
  // would land on status again instead of on the first member.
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

TEST_F(TreeCommandsGuiTest, DigitKeyedRecordsAreAddressedWithBrackets) {
  Click("按钮1");
  Click("按钮_解析按钮");
  const QString source = SourceText();
  // Counts the items that pass the filter, so a loop that matched nothing cannot succeed.
  int checked = 0;
  for (TreeItem i = 0; i < TreeItems().ItemCount(); ++i) {
    const QString text = TreeItems().ItemText(i);
    // Starts false for an empty text, which would otherwise pass as all digits. A text such as
    // "12" stays true, while "[0]" fails at its first character.
    bool digits = !text.isEmpty();
    for (QChar c : text) digits = digits && c.isDigit();
    if (!digits || TreeItems().IndentLevel(i) < 2) continue;
    SelectItem(i);
    EXPECT_TRUE(PathText().endsWith("[" + text + "]")) << PathText().toStdString();
    // The path shown is looked up again in a fresh document, so it must really lead to the value
    // displayed, not just look right.
    EXPECT_EQ(DisplayText(), ValueAt(source, PathText()));
    EXPECT_TRUE(DisplayText().startsWith(u'{')) << DisplayText().toStdString();
    ++checked;
  }
  EXPECT_EQ(checked, 9);
}

TEST_F(TreeCommandsGuiTest, SelectionReadsTheSourceAsItIsNow) {
  SetSourceText(QStringLiteral(R"({"a": {"b": [1, 2]}})"));
  Click("按钮_解析按钮");
  ASSERT_EQ(TreeItems().ItemCount(), 4);  // a, b, [0], [1]
  // There is no second Parse, so the tree keeps its four items although b is now a string. The
  // path comes from the old tree and the value from the new text.
  SetSourceText(QStringLiteral(R"({"a": {"b": "changed"}})"));
  SelectItem(1);
  EXPECT_EQ(PathText(), "a.b");
  EXPECT_EQ(DisplayText(), R"("changed")");
  SetSourceText(QStringLiteral("not json"));
  // The path still follows the selection from a to b's parent, even though no new value can be
  // read.
  SelectItem(0);
  EXPECT_EQ(PathText(), "a");
  EXPECT_EQ(DisplayText(), R"("changed")");  // kept: the text does not load
}

TEST_F(TreeCommandsGuiTest, GenerateCopiesTheSnippetForThePathBox) {
  Click("按钮2");
  Click("按钮_解析按钮");
  SelectItem(TreeItems().Child(-1, 1));  // value
  ASSERT_EQ(PathText(), "value");
  Click("按钮_生成代码");
  const QString snippet = BuildSnippet(QStringLiteral("value"));
  EXPECT_EQ(Recorder().clipboard, snippet);
  // The expected snippet comes from BuildSnippet itself, so this line checks its content
  // separately: the path in curly quotes, then a CR LF line end.
  EXPECT_TRUE(snippet.contains(QStringLiteral("(\u201Cvalue\u201D, 真)\r\n")));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, SnippetNotice() + snippet);
  EXPECT_EQ(Messages()[0].title, QStringLiteral("Json代码复制成功："));
  EXPECT_EQ(Messages()[0].flags, 0);
}

TEST_F(TreeCommandsGuiTest, GenerateWithoutAPathSaysSo) {
  // A known earlier content shows that the clipboard is neither overwritten nor emptied.
  Recorder().clipboard = QStringLiteral("earlier");
  Click("按钮_生成代码");
  EXPECT_EQ(Recorder().clipboard, "earlier");
  EXPECT_TRUE(Recorder().clipboard_calls.empty());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, QStringLiteral("请先解析数据!!!"));
  EXPECT_EQ(Messages()[0].title, QStringLiteral("Json代码复制失败："));
  EXPECT_EQ(Messages()[0].flags, 48);
}

TEST_F(TreeCommandsGuiTest, GenerateWithARefusingClipboardShowsNothing) {
  // The path is put straight into the box with nothing parsed, so Generate has to work from the
  // box's text alone.
  PathBox()->setText(QStringLiteral("data.list[0]"));
  Recorder().clipboard_takes_text = false;
  Click("按钮_生成代码");
  // The attempt is recorded even though the clipboard refuses it, which shows that the command got
  // as far as copying before it stayed silent.
  ASSERT_EQ(Recorder().clipboard_calls.size(), 1u);
  EXPECT_EQ(Recorder().clipboard_calls[0], BuildSnippet(QStringLiteral("data.list[0]")));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TreeCommandsGuiTest, EmptySourceClearsTheTreeAndSaysSo) {
  Click("按钮2");
  Click("按钮_解析按钮");
  // Makes sure there is something to clear; otherwise the zero counts below would prove nothing.
  ASSERT_GT(TreeItems().ItemCount(), 0);
  Click("按钮_清空J");
  Click("按钮_解析按钮");
  EXPECT_EQ(TreeItems().ItemCount(), 0);
  EXPECT_EQ(TreeView()->RowCount(), 0);
  // Exactly one box also shows that the successful Parse before it gave none.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, QStringLiteral("解析失败，没有源文件!!!"));
  EXPECT_EQ(Messages()[0].title, QStringLiteral("解析失败："));
  EXPECT_EQ(Messages()[0].flags, 64);
}

TEST_F(TreeCommandsGuiTest, InvalidJsonClearsTheTreeAndGivesThePlace) {
  Click("按钮2");
  Click("按钮_解析按钮");
  ASSERT_GT(TreeItems().ItemCount(), 0);
  // The break after the first member puts the cut-off word tru on the second line, the line number
  // the message must name.
  SetSourceText(QStringLiteral("{\"a\": 1,\r\n \"b\": tru}"));
  Click("按钮_解析按钮");
  EXPECT_EQ(TreeItems().ItemCount(), 0);
  EXPECT_EQ(TreeView()->RowCount(), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, QStringLiteral("解析失败："));
  EXPECT_EQ(Messages()[0].flags, 48);
  EXPECT_TRUE(Messages()[0].text.contains(QStringLiteral("JSON")));
  EXPECT_TRUE(Messages()[0].text.contains(QStringLiteral("第 2 行")))
      << Messages()[0].text.toStdString();
}

TEST_F(TreeCommandsGuiTest, JsonThatListsNothingGivesAnEmptyTreeQuietly) {
  for (const char* source : {"null", "{}", "42"}) {
    SetSourceText(QString::fromUtf8(source));
    Click("按钮_解析按钮");
    EXPECT_EQ(TreeItems().ItemCount(), 0) << source;
  }
  // Checked after the loop, so one message from any of the three sources fails the test.
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
