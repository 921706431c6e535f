// A tree item's menu: its path in each form, its value formatted, a string's
// text and its subtree expanded or collapsed, each through the toolkit.
#include "app/item_commands.h"

#include <gtest/gtest.h>

#include "app/commands.h"
#include "support/fake_toolkit.h"
#include "support/qstring_printer.h"

namespace {

// The parse command and the item commands under test share one fake toolkit, so the tree one
// builds is the tree the other reads, and the toolkit's clipboard and messages record the outcome.
class ItemCommandsTest : public ::testing::Test {
 protected:
  // Runs the real parse command on the source text, which fills the toolkit's tree; call it before
  // Item.
  void Parse(const QString& source) {
    toolkit_.Source() = source;
    commands_.Parse();
  }
  // The item of a path as the path box writes it.
  TreeItem Item(const char* path) {
    for (TreeItem item = 0; item < toolkit_.tree.ItemCount(); ++item) {
      if (ItemPathIn(PathForm::PathBox, toolkit_.tree, item) == QString::fromUtf8(path)) return item;
    }
    // A wrong path fails the test without ending it, and the caller goes on with -1, which is no
    // item of the tree.
    ADD_FAILURE() << "no item " << path;
    return -1;
  }

  // Declared first because the two members below are constructed from it, and members are built in
  // declaration order.
  FakeToolkit toolkit_;
  Commands commands_{toolkit_};
  ItemCommands items_{toolkit_};
};

const QString kDocument = QStringLiteral(
    R"({"a":{"it's":[1,{"s":"x\ty\"\u00e9\ud83d\ude00\ud800"}],"n":2.5},"b":[true]})");

TEST_F(ItemCommandsTest, CopyPathPutsEachFormOnTheClipboard) {
  Parse(kDocument);
  const TreeItem item = Item("a.it's[1].s");
  const struct {
    PathForm form;
    QString copied;
  } cases[] = {
      {PathForm::PathBox, QStringLiteral("a.it's[1].s")},
      {PathForm::JsonPath, QStringLiteral(R"($['a']['it\'s'][1]['s'])")},
      {PathForm::Pointer, QStringLiteral("/a/it's/1/s")},
      {PathForm::Jq, QStringLiteral(R"(.a["it's"][1].s)")},
      {PathForm::Python, QStringLiteral(R"(["a"]["it's"][1]["s"])")},
  };
  for (const auto& c : cases) {
    items_.CopyPath(item, c.form);
    ASSERT_FALSE(toolkit_.clipboard.empty());
    EXPECT_EQ(toolkit_.clipboard.back(), c.copied);
  }
  EXPECT_TRUE(toolkit_.messages.empty());
}

// "a.it's" names nothing in the path box's grammar: the items below it copy
// their own values.
TEST_F(ItemCommandsTest, CopyValueIsTheShownValueFormattedAndCopyTextAStringsText) {
  Parse(kDocument);
  const struct {
    const char* path;
    bool text;
    QString copied;  // empty: nothing copied
  } cases[] = {
      {"a.it's", false, QStringLiteral("[\r\n\t1,\r\n\t{\r\n\t\t\"s\":\t\"x\\ty\\\"\u00e9\U0001F600\\ud800\"\r\n\t}\r\n]")},
      {"a.n", false, QStringLiteral("2.5")},
      {"a.it's[1].s", true, QStringLiteral("x\ty\"\u00e9\U0001F600") + QChar(0xd800)},
      {"a.n", true, QString()},  // not a string
      {"a.it's[1]", false, QStringLiteral("{\r\n\t\"s\":\t\"x\\ty\\\"\u00e9\U0001F600\\ud800\"\r\n}")},
      {"b", true, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    toolkit_.clipboard.clear();
    c.text ? items_.CopyText(Item(c.path)) : items_.CopyValue(Item(c.path));
    if (c.copied.isEmpty()) {
      EXPECT_TRUE(toolkit_.clipboard.empty());
      continue;
    }
    ASSERT_EQ(toolkit_.clipboard.size(), 1u);
    EXPECT_EQ(toolkit_.clipboard.back(), c.copied);
  }
}

TEST_F(ItemCommandsTest, ExpandAndCollapseReachTheWholeSubtreeAndNothingElse) {
  Parse(kDocument);
  TreeStore& tree = toolkit_.tree;
  // Everything starts collapsed here, and expanded before the second half, so each change seen
  // must come from the command called.
  tree.SetAllExpanded(false);
  const TreeItem a = Item("a");
  items_.ExpandSubtree(a);
  for (const char* path : {"a", "a.it's", "a.it's[1]"}) EXPECT_TRUE(tree.IsExpanded(Item(path))) << path;
  EXPECT_FALSE(tree.IsExpanded(Item("b")));
  tree.SetAllExpanded(true);
  items_.CollapseSubtree(Item("a.it's"));
  EXPECT_FALSE(tree.IsExpanded(Item("a.it's")));
  EXPECT_FALSE(tree.IsExpanded(Item("a.it's[1]")));
  EXPECT_TRUE(tree.IsExpanded(a));
  EXPECT_TRUE(tree.IsExpanded(Item("b")));
}

TEST(DecodedJsonString, OnlyOneWholeStringDecodes) {
  const struct {
    const char* json;
    bool decodes;
    QString text;
  } cases[] = {
      {R"("a\nb\u0041\/")", true, QStringLiteral("a\nbA/")},
      {R"("")", true, QString()},
      {R"("a" )", false, QString()},
      {R"(12)", false, QString()},
      {R"("a\x")", false, QString()},
  };
  for (const auto& c : cases) {
    QString text;
    EXPECT_EQ(DecodedJsonString(QString::fromUtf8(c.json), text), c.decodes) << c.json;
    // The empty literal decodes to an empty text, so the return value alone tells success; after a
    // refusal the text is left unchecked.
    if (c.decodes) {
      EXPECT_EQ(text, c.text) << c.json;
    }
  }
}

}  // namespace
