// The tree box that writes Parse items as lines: what a builder reads back
// from it, and items renamed after they were written.
#include "app/tree_lines.h"

#include <gtest/gtest.h>

#include "tree/node_image.h"

namespace {

// root {a: [x, y]}, then b, as a builder adds them.
class TreeLinesTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = lines_.AddItem(-1, "root", kImageObject);
    a_ = lines_.AddItem(root_, "a", kImageArray);
    x_ = lines_.AddItem(a_, "[0]", kImageNumber);
    y_ = lines_.AddItem(a_, "[1]", kImageString);
    b_ = lines_.AddItem(-1, "b", kImageNull);
  }

  TreeLines lines_;
  TreeItem root_, a_, x_, y_, b_;
};

TEST_F(TreeLinesTest, ReadsBackLevelsParentsAndTexts) {
  EXPECT_EQ(lines_.ItemCount(), 5);
  const struct {
    TreeItem item;
    int level;
    TreeItem parent;
    const char* text;
  } cases[] = {{root_, 1, -1, "root"}, {a_, 2, root_, "a"}, {x_, 3, a_, "[0]"}, {y_, 3, a_, "[1]"},
               {b_, 1, -1, "b"},       {99, 0, -1, ""},     {-1, 0, -1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(lines_.IndentLevel(c.item), c.level) << c.item;
    EXPECT_EQ(lines_.Parent(c.item), c.parent) << c.item;
    EXPECT_EQ(lines_.ItemText(c.item), QString::fromUtf8(c.text)) << c.item;
  }
}

TEST_F(TreeLinesTest, EscapedTextsReadBackAsAdded) {
  const QString text = QStringLiteral("名\t\\t\r\n\\");
  const TreeItem item = lines_.AddItem(b_, text, kImageString);
  EXPECT_EQ(lines_.ItemText(item), text);
  EXPECT_TRUE(lines_.Text().ends_with("\t文 名\\t\\\\t\\r\\n\\\\\n"));
}

TEST_F(TreeLinesTest, ARenamedItemsLineIsRewrittenInPlace) {
  lines_.SetItemText(a_, "first");
  lines_.SetItemText(a_, "{\"v\":\n1}");  // the last name counts
  lines_.SetItemText(b_, "");
  lines_.SetItemText(42, "no such item");
  EXPECT_EQ(lines_.Text(), "对 root\n\t组 {\"v\":\\n1}\n\t\t数 [0]\n\t\t文 [1]\n空 \n");
  EXPECT_EQ(lines_.ItemText(a_), "{\"v\":\n1}");

  // Items added after the text was read, and renamed again, follow on.
  lines_.AddItem(x_, "z", kImageOther);
  lines_.SetItemText(root_, "R");
  EXPECT_EQ(lines_.Text(), "对 R\n\t组 {\"v\":\\n1}\n\t\t数 [0]\n\t\t文 [1]\n空 \n\t\t\t? z\n");
}

TEST_F(TreeLinesTest, ClearStartsOver) {
  lines_.SetItemText(a_, "renamed");
  lines_.Clear();
  EXPECT_EQ(lines_.ItemCount(), 0);
  EXPECT_EQ(lines_.Text(), "");
  lines_.AddItem(-1, "only", 7);  // outside the image list
  EXPECT_EQ(lines_.Text(), "? only\n");
}

}  // namespace
