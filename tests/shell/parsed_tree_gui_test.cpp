// The tree Parse builds on the document thread and hands to the window. Its
// items keep their texts by reference into the document's index and are read
// only when shown or asked for, and the values of a selection are read from
// that index too; selecting them must show exactly what a tree built eagerly
// from the engine's document shows. Expand all and Collapse all then work on
// the tree as handed over.
#include <QStringList>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/sample_documents.h"
#include "document/json_document.h"
#include "document/json_index.h"
#include "main_window_fixture.h"
#include "support/sample_one.h"
#include "support/tree_dump.h"
#include "tree/index_tree_builder.h"
#include "tree/selection_path.h"
#include "tree/tree_builder.h"

namespace {

// A document of a few hundred items: objects and arrays nested a few levels,
// with names the path rules read in ways of their own (all digits, dots,
// escapes, characters outside ASCII and outside the Basic Multilingual Plane)
// and texts to match. Top-level names are the given ones, in turn.
class GeneratedDocument {
 public:
  explicit GeneratedDocument(std::vector<std::string> top_names)
      : top_names_(std::move(top_names)) {}

  QString Text(int top_members) {
    std::string text = "{";
    for (int i = 0; i < top_members; ++i) {
      if (i > 0) text += ',';
      text += '"' + top_names_[i % top_names_.size()] + std::to_string(i) + "\":" + Container(1);
    }
    return QString::fromStdString(text + '}');
  }

 private:
  std::string Container(int depth) {
    std::string text;
    const bool object = Pick(3) != 0;
    const int count = 1 + Pick(4);
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ',';
      if (object) text += '"' + Name() + "\":";
      text += depth < 4 && Pick(2) == 0 ? Container(depth + 1) : Leaf();
    }
    return object ? '{' + text + '}' : '[' + text + ']';
  }

  std::string Name() {
    static const char* const kNames[] = {
        "id", "名字", "0", "12", "007", "a.b", "x.y.z", "😀", "é", "[0]", "da", "tab\\there",
        "say \\\"hi\\\"", "1e3", "-1", "length", " ", "a b", "\\u0031", "名.字"};
    return kNames[Pick(static_cast<int>(std::size(kNames)))];
  }

  std::string Leaf() {
    static const char* const kLeaves[] = {
        "1", "-0.5", "1e21", "true", "false", "null", "\"\"", "\"文本\"", "\"😀\"", "{}", "[]",
        "\"a\\nb\"", "\"\\u00e9\"", "123456789012345678901234567890"};
    return kLeaves[Pick(static_cast<int>(std::size(kLeaves)))];
  }

  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  std::vector<std::string> top_names_;
  std::mt19937 random_{20240611};
};

// Plain top-level names and all-digit ones, which the index reads alone.
QString IndexRouteDocument() {
  return GeneratedDocument({"item", "名", "", "😀"}).Text(40);
}

// The same with dotted top-level names, which only the engine reads.
QString EngineRouteDocument() {
  return GeneratedDocument({"item", "a.b", "名", "x.y"}).Text(60);
}

bool IndexBuildsTreeOf(const QString& source) {
  JsonIndex index;
  return index.BuildFromUtf16(source) == JsonIndex::Outcome::Loaded && IndexBuildsTree(index);
}

class ParsedTreeTest : public MainWindowFixture {
 protected:
  void ParseInWindow(const QString& source) {
    SetSourceText(source);
    Click("按钮_解析按钮");
    EXPECT_TRUE(Messages().empty());
  }

  // The window's tree against one built eagerly from the engine's document:
  // the same items; then every stride-th item and the last, selected, show the
  // path and value the engine gives.
  void ExpectSameAsEngineRoute(const QString& source, int stride) {
    类_json document;
    ASSERT_TRUE(document.解析(source));
    TreeStore eager;
    BuildTree(document, eager);
    ASSERT_GT(eager.ItemCount(), 0);
    ASSERT_EQ(Dump(TreeItems()), Dump(eager));  // texts, parents, pictures

    std::vector<TreeItem> selected;
    for (TreeItem item = 0; item < eager.ItemCount(); item += stride) selected.push_back(item);
    if (selected.back() != eager.ItemCount() - 1) selected.push_back(eager.ItemCount() - 1);
    for (const TreeItem item : selected) {
      SelectItem(item);
      const QString path = PathFromRawPath(RawItemPath(eager, item));
      EXPECT_EQ(PathText(), path) << "item " << item;
      EXPECT_EQ(DisplayText(), document.取通用属性(path, true)) << "item " << item << ", " << path.toStdString();
      if (HasFailure()) return;
    }
    EXPECT_TRUE(Messages().empty());
  }
};

TEST_F(ParsedTreeTest, SampleDocumentsSelectAsTheEngineRouteDoes) {
  for (const QString& sample : {SampleDocument1(), SampleDocument2()}) {
    SCOPED_TRACE(sample.left(40).toStdString());
    ParseInWindow(sample);
    ExpectSameAsEngineRoute(sample, 1);
  }
}

TEST_F(ParsedTreeTest, GeneratedDocumentsSelectAsTheEngineRouteDoes) {
  const struct {
    const char* label;
    QString source;
    bool index_route;
  } cases[] = {
      {"read by the index", IndexRouteDocument(), true},
      {"read by the engine", EngineRouteDocument(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each route is what the case says it is, or the case means nothing.
    EXPECT_EQ(IndexBuildsTreeOf(c.source), c.index_route);
    ParseInWindow(c.source);
    EXPECT_GT(TreeItems().ItemCount(), 200);
    ExpectSameAsEngineRoute(c.source, 1);
  }
}

// A value the index reads reaches the display box as its UTF-8 bytes, with
// nothing decoded on the way, and reads as the engine's text.
TEST_F(ParsedTreeTest, AValueFromTheIndexReachesTheDisplayBoxAsItsBytes) {
  const QString source = QStringLiteral(R"({"a": {"b": ["名称", 1e2, null, "\u00e9"]}})");
  ParseInWindow(source);
  SelectItem(0);
  类_json document;
  ASSERT_TRUE(document.解析(source));
  EXPECT_EQ(DisplayText(), document.取通用属性(QStringLiteral("a"), true));
  EXPECT_TRUE(DisplayBox()->WholeTextShared().IsUtf8());
}

// Expand all and Collapse all on a tree as Parse hands it over: every item
// flagged and shown, then only the top level; the current item stays.
TEST_F(ParsedTreeTest, ExpandAllAndCollapseAllAfterParse) {
  Click("按钮1");
  Click("按钮_解析按钮");
  const int items = TreeItems().ItemCount();
  ASSERT_GT(items, 100);
  TreeItem deep = 0;
  for (TreeItem item = 0; item < items; ++item) {
    if (TreeItems().IndentLevel(item) > TreeItems().IndentLevel(deep)) deep = item;
  }
  ASSERT_GE(TreeItems().IndentLevel(deep), 3);
  SelectItem(deep);
  const QString path = PathText();

  Click("按钮_展开");
  for (TreeItem item = 0; item < items; ++item) ASSERT_TRUE(TreeItems().IsExpanded(item)) << item;
  EXPECT_EQ(TreeView()->RowCount(), items);
  EXPECT_EQ(TreeView()->CurrentItem(), deep);

  Click("按钮_收缩");
  for (TreeItem item = 0; item < items; ++item) ASSERT_FALSE(TreeItems().IsExpanded(item)) << item;
  EXPECT_EQ(TreeView()->RowCount(), TreeItems().ChildCount(-1));
  QStringList top;
  for (int row = 0; row < TreeView()->RowCount(); ++row) {
    top << TreeItems().ItemText(TreeView()->ItemAtRow(row));
  }
  EXPECT_EQ(top, kSampleOneTopNames);
  EXPECT_EQ(TreeView()->CurrentItem(), deep);
  EXPECT_EQ(PathText(), path) << "no command selects anew";
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
