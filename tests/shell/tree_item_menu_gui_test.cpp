// A tree item's menu in the window: a right click on an item (or the menu key
// on the current one) opens it for that item, and each entry reaches its
// command. What the commands do is tested on the in-memory toolkit
// (tests/app/item_commands_test); here one effect per entry shows that it ran.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "main_window_fixture.h"
#include "tree/selection_path.h"

namespace {

class TreeItemMenuTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    SetSourceText(QStringLiteral(R"({"a":{"b c":{"d":"x\ty"}},"e":[1]})"));
    Click("按钮_解析按钮");
    TreeItems().SetAllExpanded(true);
  }

  TreeItem ItemOf(const char* path) {
    for (TreeItem item = 0; item < TreeItems().ItemCount(); ++item) {
      if (ItemPath(TreeItems(), item) == QString::fromUtf8(path)) return item;
    }
    ADD_FAILURE() << path;
    return -1;
  }

  // A right click on the item's text; the menu it opens.
  QMenu* RightClick(TreeItem item) {
    const QPoint point = TreeView()->TextRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                            TreeView()->viewport()->mapToGlobal(point));
    QApplication::sendEvent(TreeView()->viewport(), &event);
    WaitForWork();
    return Window().ItemMenu();
  }

  // Runs the entry of that text (its & left out) and waits for its command.
  void Choose(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
      if (action->text().remove(u'&') == text) {
        ASSERT_TRUE(action->isEnabled()) << text.toStdString();
        action->trigger();
        WaitForWork();
        return;
      }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
  }
};

TEST_F(TreeItemMenuTest, ARightClickMakesTheItemCurrentAndEveryEntryReachesItsCommand) {
  const TreeItem d = ItemOf("a.b c.d");
  QMenu* menu = RightClick(d);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(TreeView()->CurrentItem(), d);
  EXPECT_EQ(PathText(), QStringLiteral("a.b c.d"));
  const struct {
    const char* entry;
    QString copied;
  } copies[] = {
      {"复制路径(P)", QStringLiteral("a.b c.d")},
      {"复制为 JSONPath 路径(J)", QStringLiteral("$['a']['b c']['d']")},
      {"复制为 JSON Pointer 路径(O)", QStringLiteral("/a/b c/d")},
      {"复制为 jq 路径(Q)", QStringLiteral(R"(.a["b c"].d)")},
      {"复制为 Python 路径(Y)", QStringLiteral(R"(["a"]["b c"]["d"])")},
      {"复制值(V)", QStringLiteral(R"("x\ty")")},
      {"复制文本(T)", QStringLiteral("x\ty")},
  };
  for (const auto& c : copies) {
    Choose(RightClick(d), QString::fromUtf8(c.entry));
    EXPECT_EQ(Recorder().clipboard, c.copied) << c.entry;
  }
  Choose(RightClick(ItemOf("e")), QStringLiteral("按原文复制(W)"));
  EXPECT_EQ(Recorder().clipboard, QStringLiteral("[1]"));
  const TreeItem a = ItemOf("a");
  Choose(RightClick(a), QStringLiteral("收缩全部子项(C)"));
  EXPECT_FALSE(TreeItems().IsExpanded(a));
  EXPECT_FALSE(TreeItems().IsExpanded(ItemOf("a.b c")));
  EXPECT_TRUE(TreeItems().IsExpanded(ItemOf("e")));
  Choose(RightClick(a), QStringLiteral("展开全部子项(E)"));
  EXPECT_TRUE(TreeItems().IsExpanded(a));
  EXPECT_TRUE(TreeItems().IsExpanded(ItemOf("a.b c")));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TreeItemMenuTest, TheTextEntryIsForStringsAndTheMenuKeyOpensTheCurrentItems) {
  const TreeItem e = ItemOf("e");
  SelectItem(e);
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
  QApplication::sendEvent(TreeView()->viewport(), &key);
  QMenu* menu = Window().ItemMenu();
  ASSERT_NE(menu, nullptr);
  for (QAction* action : menu->actions()) {
    if (action->text().remove(u'&') == QStringLiteral("复制文本(T)")) {
      EXPECT_FALSE(action->isEnabled());
    }
  }
  // No item under the mouse: no menu.
  menu->close();
  QApplication::processEvents();
  const QPoint below(2, TreeView()->viewport()->height() - 2);
  QContextMenuEvent nowhere(QContextMenuEvent::Mouse, below, TreeView()->mapToGlobal(below));
  QApplication::sendEvent(TreeView()->viewport(), &nowhere);
  EXPECT_EQ(Window().ItemMenu(), nullptr);
}

}  // namespace
