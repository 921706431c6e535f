// The path of a selected item and the value shown for it.
#include "tree/selection_path.h"

#include <gtest/gtest.h>

#include "fake_toolkit.h"
#include "tree/tree_commands.h"

namespace {

TEST(IsAllDigits, JudgesEveryByte) {
  const struct {
    const char* text;
    bool digits;
  } cases[] = {
      {"", false},    {"0", true},   {"42", true},  {"007", true}, {"4a", false},
      {"a4", false},  {" 1", false}, {"1 ", false}, {"-1", false}, {"1.5", false},
      {"[1]", false}, {"/", false},  {":", false},  {"１", false},  // full-width one
      {"٣", false},  // Arabic-Indic three: a digit to Unicode, not a byte 48..57
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAllDigits(QString::fromUtf8(c.text)), c.digits) << c.text;
    EXPECT_EQ(IsAllDigits(QByteArrayView(c.text)), c.digits) << c.text;
  }
  // Bytes above 127 are never digits, whatever they would decode to.
  EXPECT_FALSE(IsAllDigits(QByteArrayView("\xB3\xB1")));
  EXPECT_TRUE(IsAllDigits(QByteArrayView("0123456789")));
}

TEST(PathFromRawPath, BracketsDigitPiecesAndFoldsDotBracket) {
  const struct {
    const char* raw;
    const char* path;
  } cases[] = {
      {"", ""},
      {"a", "a"},
      {"b.[1]", "b[1]"},
      {"b.[1].c", "b[1].c"},
      {"m.42", "m[42]"},
      {"42", "[42]"},
      {"m.[1].[0]", "m[1][0]"},
      {"a.4a", "a.4a"},
      {"a.x.y", "a.x.y"},  // a member name holding a dot reads as two steps
      {"a.first name", "a.first name"},
      {"data.101.n", "data[101].n"},
      {"7.8", "[7][8]"},
      {"a.", "a."},  // an empty last piece (an empty member name) is kept
      {"a..b", "a..b"},
      {".[0]", "[0]"},
      {"a..[0]", "a.[0]"},  // one pass: the fold does not look at its own result
      {"名字.值", "名字.值"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathFromRawPath(QString::fromUtf8(c.raw)), QString::fromUtf8(c.path)) << c.raw;
  }
}

TEST(RawItemPath, JoinsTheAncestorsFromTheTop) {
  TreeStore store;
  const TreeItem m = store.AddItem(-1, "m", 5);
  const TreeItem e1 = store.AddItem(m, "[1]", 5);
  const TreeItem e0 = store.AddItem(e1, "[0]", 1);
  const TreeItem top42 = store.AddItem(-1, "42", 4);
  const TreeItem x = store.AddItem(top42, "x.y", 1);
  EXPECT_EQ(RawItemPath(store, m), "m");
  EXPECT_EQ(RawItemPath(store, e1), "m.[1]");
  EXPECT_EQ(RawItemPath(store, e0), "m.[1].[0]");
  EXPECT_EQ(PathFromRawPath(RawItemPath(store, e0)), "m[1][0]");
  EXPECT_EQ(PathFromRawPath(RawItemPath(store, top42)), "[42]");
  EXPECT_EQ(PathFromRawPath(RawItemPath(store, x)), "[42].x.y");
  // No selection: the tree answers level 0 and an empty text.
  EXPECT_EQ(RawItemPath(store, -1), "");
}

TEST(RawItemPath, DeepItemsNeedNoNativeRecursion) {
  TreeStore store;
  TreeItem item = -1;
  for (int i = 0; i < 5000; ++i) item = store.AddItem(item, "k", 4);
  const QString raw = RawItemPath(store, item);
  EXPECT_EQ(raw.size(), 5000 * 2 - 1);
  EXPECT_TRUE(raw.startsWith("k.k.k"));
}

// --- ShowSelectedNode ----------------------------------------------------------

const QString kWorkedDocument =
    QStringLiteral(R"({"a": 1, "b": [true, {"c": null}], "d": {"e": {"f": [7]}, "g": [2, "x"]}})");

class ShowSelectedNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit.Source() = kWorkedDocument;
    commands.Parse();
    ASSERT_EQ(toolkit.tree.ItemCount(), 11);
  }
  void Select(TreeItem item) {
    toolkit.tree.SetCurrentSelection(item);
    commands.ShowSelectedNode();
  }

  FakeToolkit toolkit;
  TreeCommands commands{toolkit};
};

TEST_F(ShowSelectedNodeTest, ShowsThePathAndTheJsonOfTheValue) {
  const struct {
    TreeItem item;
    const char* path;
    const char* value;
  } cases[] = {
      {0, "a", "1"},         {1, "b", R"([true,{"c":null}])"},
      {2, "b[0]", "true"},   {3, "b[1]", R"({"c":null})"},
      {4, "b[1].c", "null"}, {5, "d", R"({"e":{"f":[7]},"g":[2,"x"]})"},
      {7, "d.e.f", "[7]"},   {10, "d.g[1]", R"("x")"},
  };
  for (const auto& c : cases) {
    Select(c.item);
    EXPECT_EQ(toolkit.Path(), QString::fromUtf8(c.path)) << c.item;
    EXPECT_EQ(toolkit.Display(), QString::fromUtf8(c.value)) << c.item;
  }
  // Parse loaded the text once; no selection on the same text loaded it again,
  // and the index answered every one without the engine.
  EXPECT_EQ(commands.LoadCount(), 1);
  EXPECT_EQ(commands.EngineLoadCount(), 0);
}

TEST_F(ShowSelectedNodeTest, TheValueComesFromTheCurrentSourceText) {
  toolkit.Source() = QStringLiteral(R"({"b": [false, {"c": "new"}]})");
  Select(4);
  EXPECT_EQ(toolkit.Path(), "b[1].c");
  EXPECT_EQ(toolkit.Display(), R"("new")");
  EXPECT_EQ(commands.LoadCount(), 2);
  // A path of the old tree that the new text lacks empties the display box.
  Select(0);
  EXPECT_EQ(toolkit.Path(), "a");
  EXPECT_EQ(toolkit.Display(), "");
  EXPECT_EQ(commands.LoadCount(), 2);
  // Back to the first text: a load again, with the same answers as before.
  toolkit.Source() = kWorkedDocument;
  Select(3);
  EXPECT_EQ(toolkit.Display(), R"({"c":null})");
  EXPECT_EQ(commands.LoadCount(), 3);
}

TEST_F(ShowSelectedNodeTest, ThePathBoxIsWrittenBeforeTheSourceIsRead) {
  Select(2);
  EXPECT_EQ(toolkit.path_when_source_read, "b[0]");
}

TEST_F(ShowSelectedNodeTest, ASourceThatDoesNotLoadKeepsTheDisplayBox) {
  Select(1);
  const QString shown = toolkit.Display();
  for (const char* source : {"", "not json", "null", "{\"a\":"}) {
    toolkit.Source() = QString::fromUtf8(source);
    Select(10);
    EXPECT_EQ(toolkit.Path(), "d.g[1]") << source;
    EXPECT_EQ(toolkit.Display(), shown) << source;
  }
  EXPECT_TRUE(toolkit.messages.empty());
}

TEST_F(ShowSelectedNodeTest, ReusedDocumentAnswersLikeAFreshLoadEveryTime) {
  // The same item twice and others between: a document that a read had reset
  // would answer {} or nothing the second time.
  for (int round = 0; round < 2; ++round) {
    Select(5);
    EXPECT_EQ(toolkit.Display(), R"({"e":{"f":[7]},"g":[2,"x"]})");
    toolkit.tree.SetCurrentSelection(-1);
    commands.ShowSelectedNode();
    EXPECT_EQ(toolkit.Path(), "");
    EXPECT_EQ(toolkit.Display(),
              R"({"a":1,"b":[true,{"c":null}],"d":{"e":{"f":[7]},"g":[2,"x"]}})");
  }
  EXPECT_EQ(commands.LoadCount(), 1);
}

TEST(ShowSelectedNode, PathsThatDoNotResolveEmptyTheDisplayBox) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.Source() = QStringLiteral(
      R"({"o": {"first name": {"x": 1}}, "m": {"42": {"q": [5, [6, 7]]}}, "a": {"x.y": 2}, "n": null})");
  commands.Parse();
  auto find = [&](TreeItem parent, const char* text) {
    for (int row = 0; row < toolkit.tree.ChildCount(parent); ++row) {
      const TreeItem item = toolkit.tree.Child(parent, row);
      if (toolkit.tree.ItemText(item) == QString::fromUtf8(text)) return item;
    }
    return TreeItem(-1);
  };
  const struct {
    std::vector<const char*> texts;
    const char* path;
    const char* value;
  } cases[] = {
      {{"o", "first name", "x"}, "o.first name.x", ""},  // listed, yet its path fails the check
      {{"m", "42"}, "m[42]", R"({"q":[5,[6,7]]})"},
      {{"m", "42", "q"}, "m[42].q", "[5,[6,7]]"},
      {{"a", "x.y"}, "a.x.y", ""},  // read as two steps
      {{"n"}, "n", "null"},
  };
  for (const auto& c : cases) {
    TreeItem item = -1;
    for (const char* text : c.texts) item = find(item, text);
    ASSERT_NE(item, -1) << c.path;
    toolkit.Display() = QStringLiteral("before");
    toolkit.tree.SetCurrentSelection(item);
    commands.ShowSelectedNode();
    EXPECT_EQ(toolkit.Path(), QString::fromUtf8(c.path));
    EXPECT_EQ(toolkit.Display(), QString::fromUtf8(c.value)) << c.path;
  }
}

}  // namespace
