// The item a typed path names: found by every form of path, the stretch that
// fails when none is, and every path the path box shows leading back to an
// item of that path.
#include "tree/path_items.h"

#include <gtest/gtest.h>

#include <map>

#include "support/quirky_documents.h"
#include "support/qstring_printer.h"
#include "tree/selection_path.h"
#include "tree/tree_store.h"
#include "tree/viewed_document.h"

namespace {

void BuildTree(const QString& source, TreeStore& store) {
  ViewedDocument document;
  document.Load(source);
  ASSERT_TRUE(document.Loaded()) << source.toStdString();
  document.BuildTree(store);
}

QString PathOf(const TreeReader& box, TreeItem item) {
  return PathFromRawPath(RawItemPath(box, item));
}

// Texts of the item and its ancestors, which tell items of one path apart.
QString RawOf(const TreeReader& box, TreeItem item) {
  return item < 0 ? QStringLiteral("<none>") : RawItemPath(box, item);
}

const char kSmallDocument[] =
    R"({"data":{"items":[{"name":"x"},{"name":"y"}],"42":{"k":1},"a.b":1,"a":{"b":2},)"
    R"("first name":{"x":1},"it's":3,"":{"e":4},"[0]":5},"list":[[1,2],[3]],"007":true,)"
    R"("0":{"a":[5]}})";

TEST(FindPathItem, FindsTheItemOfEveryFormOfPath) {
  TreeStore store;
  BuildTree(QString::fromUtf8(kSmallDocument), store);
  const struct {
    const char* path;
    const char* raw;  // of the item found
  } cases[] = {
      {"data", "data"},
      {"data.items[1].name", "data.items.[1].name"},
      {"data['items'][0]", "data.items.[0]"},
      {"['data'].items[0].name", "data.items.[0].name"},
      {"data[42].k", "data.42.k"},           // a member named by digits, as the box writes it
      {"data['42'].k", "data.42.k"},         // the same member by its quoted name
      {"[007]", "007"},                      // digits kept as typed: a member, no element
      {"data.first name.x", "data.first name.x"},  // as the box writes a name with a space
      {"data['first name'].x", "data.first name.x"},
      {"data.it's", "data.it's"},
      {"data['it\\'s']", "data.it's"},
      {"data.a.b", "data.a.b"},     // the member "a.b" comes first in the tree
      {"data['a'].b", "data.a.b"},  // here only the member a and its b fit
      {"data..e", "data..e"},       // below the member with the empty name
      {"data[''].e", "data..e"},
      {"data[0]", "data.[0]"},  // a member named "[0]", as the box writes it
      {"list[1]", "list.[1]"},
      {"[0].a[0]", "0.a.[0]"},  // a leading index: the member named 0 at the top
  };
  for (const auto& c : cases) {
    const PathItemLookup lookup = FindPathItem(store, QString::fromUtf8(c.path));
    EXPECT_EQ(RawOf(store, lookup.item), QString::fromUtf8(c.raw)) << c.path;
    EXPECT_EQ(lookup.miss, PathMiss::None) << c.path;
  }
  // data.a.b is also the path of the member b of data.a: both are items of it.
  const TreeItem dotted = FindPathItem(store, u"data.a.b").item;
  EXPECT_EQ(store.ItemText(dotted), "a.b");
}

TEST(FindPathItem, NamesTheStretchThatFails) {
  TreeStore store;
  BuildTree(QString::fromUtf8(kSmallDocument), store);
  const struct {
    const char* path;
    PathMiss miss;
    const char* stretch;
  } cases[] = {
      // Nothing below what came before: the piece between dots that holds it.
      {"nope", PathMiss::NotFound, "nope"},
      {"nope.x", PathMiss::NotFound, "nope"},
      {"data.nope.x", PathMiss::NotFound, "nope"},
      {"data.items[2].name", PathMiss::NotFound, "items[2]"},
      {"data.items[0].name.more", PathMiss::NotFound, "more"},
      {"data.items[01]", PathMiss::NotFound, "items[01]"},  // "[1]" is element 1's text
      {"data['a.b'].x", PathMiss::NotFound, "x"},
      {"['no.pe'].x", PathMiss::NotFound, "['no.pe']"},  // a quoted dot divides nothing
      {"list[2]", PathMiss::NotFound, "list[2]"},
      {"list[0][0]", PathMiss::NotFound, "list[0][0]"},  // an element lists no elements
      {"list['0']", PathMiss::NotFound, "list['0']"},  // elements have no names
      {"", PathMiss::NotFound, ""},  // the root, which has no item
      // Text the path grammar cannot read, from where it stops.
      {"data.items[x]", PathMiss::NotAPath, "[x]"},
      {"data.items[0", PathMiss::NotAPath, "[0"},
      {"data.it ems", PathMiss::NotAPath, " ems"},
      {"no pe.x", PathMiss::NotAPath, " pe.x"},
      // Past where the grammar stops, an item was found: a piece that names nothing.
      {"data.first name.y", PathMiss::NotFound, "y"},
  };
  for (const auto& c : cases) {
    const QString path = QString::fromUtf8(c.path);
    const PathItemLookup lookup = FindPathItem(store, path);
    EXPECT_EQ(lookup.item, -1) << c.path;
    EXPECT_EQ(lookup.miss, c.miss) << c.path;
    EXPECT_EQ(path.sliced(lookup.begin, lookup.end - lookup.begin), QString::fromUtf8(c.stretch))
        << c.path;
  }
}

TEST(FindPathItem, AnEmptyTreeHasNoItemForAnyPath) {
  TreeStore store;
  const PathItemLookup lookup = FindPathItem(store, u"data.items[3]");
  EXPECT_EQ(lookup.item, -1);
  EXPECT_EQ(lookup.miss, PathMiss::NotFound);
  EXPECT_EQ(lookup.begin, 0);
  EXPECT_EQ(lookup.end, 4);
}

// Counts the texts read, to see which items a lookup looks at.
class CountingStore : public TreeStore {
 public:
  QString ItemText(TreeItem item) const override {
    ++texts_read;
    return TreeStore::ItemText(item);
  }
  mutable int texts_read = 0;
};

TEST(FindPathItem, ReadsOnlyTheChildrenAlongThePath) {
  QString source = QStringLiteral(R"({"big":[)");
  for (int i = 0; i < 5000; ++i) source += QStringLiteral(R"({"v":[%1,2]},)").arg(i);
  source += QStringLiteral(R"(0],"tail":1})");
  CountingStore store;
  BuildTree(source, store);
  store.texts_read = 0;
  const TreeItem found = FindPathItem(store, u"big[4321].v[1]").item;
  // The two members at the top, then one element, one member, one element.
  EXPECT_EQ(store.texts_read, 2 + 1 + 1 + 1);
  EXPECT_EQ(RawOf(store, found), "big.[4321].v.[1]");
  store.texts_read = 0;
  EXPECT_EQ(FindPathItem(store, u"big[4321].w").item, -1);
  EXPECT_EQ(store.texts_read, 2 + 1 + 1);
}

// Every item's path, as the path box shows it, leads to the first item in tree
// order with that path: the item itself unless an earlier one shares it.
void ExpectEveryPathLeadsBack(const TreeStore& store, const QString& source) {
  std::map<QString, TreeItem> first_with_path;
  for (TreeItem item = 0; item < store.ItemCount(); ++item) {
    first_with_path.try_emplace(PathOf(store, item), item);
  }
  for (TreeItem item = 0; item < store.ItemCount(); ++item) {
    const QString path = PathOf(store, item);
    const PathItemLookup lookup = FindPathItem(store, path);
    ASSERT_EQ(lookup.item, first_with_path[path])
        << "path " << path.toStdString() << " of item " << item << " in " << source.toStdString();
  }
}

TEST(FindPathItem, EveryShownPathLeadsBackInQuirkyDocuments) {
  QuirkyDocuments documents(20261217);
  int shared_paths = 0;
  int items = 0;
  for (int i = 0; i < 400; ++i) {
    const QString source = documents.Next(1 + i % 120);
    TreeStore store;
    ViewedDocument document;
    document.Load(source);
    if (!document.Loaded()) continue;
    document.BuildTree(store);
    ExpectEveryPathLeadsBack(store, source);
    if (HasFailure()) return;
    std::map<QString, int> paths;
    for (TreeItem item = 0; item < store.ItemCount(); ++item) ++paths[PathOf(store, item)];
    items += store.ItemCount();
    shared_paths += store.ItemCount() - static_cast<int>(paths.size());
  }
  // The documents must hold what makes the walk hard: many items, and paths
  // that several items share.
  EXPECT_GT(items, 1500);
  EXPECT_GT(shared_paths, 30);
}

TEST(FindPathItem, TheWalkOfAStoreOutOfPreorderFindsTheSameItems) {
  // Items added out of preorder: the store walks children by its child index.
  TreeStore store;
  const TreeItem a = store.AddItem(-1, "a", 4);
  const TreeItem b = store.AddItem(-1, "b", 5);
  const TreeItem a_x = store.AddItem(a, "x", 1);
  const TreeItem b_1 = store.AddItem(b, "[0]", 1);
  const TreeItem b_2 = store.AddItem(b, "[1]", 4);
  const TreeItem b_2_y = store.AddItem(b_2, "y", 1);
  ASSERT_FALSE(store.InPreorder());
  EXPECT_EQ(FindPathItem(store, u"a.x").item, a_x);
  EXPECT_EQ(FindPathItem(store, u"b[0]").item, b_1);
  EXPECT_EQ(FindPathItem(store, u"b[1].y").item, b_2_y);
  EXPECT_EQ(FindPathItem(store, u"b[2]").item, -1);
}

}  // namespace
