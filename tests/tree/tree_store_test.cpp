#include "tree/tree_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "support/same_readings.h"

namespace {

// Children of one parent are interleaved with their own descendants in the
// order of adding; the store must still list each parent's children in order.
TEST(TreeStore, ListsChildrenInOrderOfAddingAcrossInterleavedDescendants) {
  TreeStore store;
  const TreeItem a = store.AddItem(-1, "a", 4);
  const TreeItem a0 = store.AddItem(a, "[0]", 5);
  const TreeItem a00 = store.AddItem(a0, "x", 1);
  const TreeItem a1 = store.AddItem(a, "[1]", 2);
  const TreeItem b = store.AddItem(-1, "b", 6);
  // Reading before the last additions must not freeze the children lists.
  EXPECT_EQ(store.Child(a, 1), a1);
  const TreeItem a2 = store.AddItem(a, "[2]", 3);
  const TreeItem a01 = store.AddItem(a0, "y", 1);

  EXPECT_EQ(store.ItemCount(), 7);
  EXPECT_EQ(store.ChildCount(-1), 2);
  EXPECT_EQ(store.Child(-1, 0), a);
  EXPECT_EQ(store.Child(-1, 1), b);
  EXPECT_EQ(store.ChildCount(a), 3);
  EXPECT_EQ(store.Child(a, 0), a0);
  EXPECT_EQ(store.Child(a, 1), a1);
  EXPECT_EQ(store.Child(a, 2), a2);
  EXPECT_EQ(store.Child(a0, 1), a01);
  EXPECT_EQ(store.Child(a, 3), -1);
  EXPECT_EQ(store.Child(a, -1), -1);
  EXPECT_EQ(store.Row(a2), 2);
  EXPECT_EQ(store.Row(b), 1);
  EXPECT_EQ(store.Parent(a00), a0);
  EXPECT_EQ(store.Parent(a), -1);
  EXPECT_EQ(store.IndentLevel(a00), 3);
  EXPECT_EQ(store.IndentLevel(b), 1);
  EXPECT_EQ(store.Image(a2), 3);
  EXPECT_EQ(store.ItemText(a01), "y");
}

// A parent of many children, each with a subtree of its own size: every
// child is found by its row and every row by its child, across however many
// children the store skips at once.
TEST(TreeStore, FindsChildrenByRowAmongManyAddedInPreorder) {
  for (const int count : {1, 255, 256, 257, 1000}) {
    SCOPED_TRACE(count);
    TreeStore store;
    store.AddItem(-1, "before", 1);
    const TreeItem parent = store.AddItem(-1, "parent", 5);
    std::vector<TreeItem> children;
    for (int row = 0; row < count; ++row) {
      children.push_back(store.AddItem(parent, "c", 4));
      TreeItem below = children.back();
      for (int depth = 0; depth < row % 3; ++depth) below = store.AddItem(below, "d", 4);
      if (row % 5 == 0) store.AddItem(children.back(), "e", 1);
    }
    EXPECT_EQ(store.ChildCount(parent), count) << "while its subtree is still open";
    store.AddItem(-1, "after", 1);
    ASSERT_TRUE(store.InPreorder());
    ASSERT_EQ(store.ChildCount(parent), count);
    ASSERT_EQ(store.ChildCount(-1), 3);
    for (int row = 0; row < count; ++row) {
      ASSERT_EQ(store.Child(parent, row), children[row]) << row;
      ASSERT_EQ(store.Row(children[row]), row) << row;
      const int below = (row % 3 > 0 ? 1 : 0) + (row % 5 == 0 ? 1 : 0);
      ASSERT_EQ(store.ChildCount(children[row]), below) << row;
      ASSERT_EQ(store.HasChildren(children[row]), below > 0) << row;
    }
    EXPECT_EQ(store.Child(parent, count), -1);
    EXPECT_EQ(store.Child(-1, 2), store.ItemCount() - 1);
    EXPECT_EQ(store.Row(store.ItemCount() - 1), 2);
  }
}

TEST(TreeStore, ClearForgetsItemsSelectionAndChildren) {
  TreeStore store;
  const TreeItem a = store.AddItem(-1, "a", 4);
  store.AddItem(a, "b", 1);
  store.SetCurrentSelection(a);
  store.Expand(a);
  store.Clear();
  EXPECT_EQ(store.ItemCount(), 0);
  EXPECT_EQ(store.ChildCount(-1), 0);
  EXPECT_EQ(store.CurrentSelection(), -1);
  const TreeItem again = store.AddItem(-1, "c", 2);
  EXPECT_EQ(again, 0);
  EXPECT_FALSE(store.IsExpanded(again));
  EXPECT_EQ(store.ChildCount(again), 0);
  EXPECT_EQ(store.Child(-1, 0), again);
}

// Every flag set at once ends as setting each item in turn does, and single
// changes after it, and a clear, behave the same on both.
TEST(TreeStore, SetAllExpandedEndsAsSettingEveryItemInTurn) {
  const auto flags = [](const TreeStore& store) {
    std::vector<bool> expanded;
    for (TreeItem item = 0; item < store.ItemCount(); ++item) {
      expanded.push_back(store.IsExpanded(item));
    }
    return expanded;
  };
  const auto fill = [](TreeStore& store, const std::vector<TreeItem>& expanded) {
    store.Clear();
    const TreeItem a = store.AddItem(-1, "a", 4);
    store.AddItem(store.AddItem(a, "b", 4), "c", 1);
    store.AddItem(-1, "d", 1);
    for (const TreeItem item : expanded) store.Expand(item);
  };
  for (const std::vector<TreeItem>& before : {std::vector<TreeItem>{}, {1}, {0, 1, 2, 3}}) {
    for (const bool expand : {true, false}) {
      SCOPED_TRACE(testing::Message() << before.size() << " expanded before, " << expand);
      TreeStore at_once;
      TreeStore in_turn;
      fill(at_once, before);
      fill(in_turn, before);
      at_once.SetAllExpanded(expand);
      for (TreeItem item = 0; item < in_turn.ItemCount(); ++item) {
        if (expand) {
          in_turn.Expand(item);
        } else {
          in_turn.Collapse(item);
        }
      }
      EXPECT_EQ(flags(at_once), std::vector<bool>(4, expand));
      EXPECT_EQ(flags(in_turn), std::vector<bool>(4, expand));
      for (TreeStore* store : {&at_once, &in_turn}) {
        store->Collapse(1);
        store->Expand(3);
        store->Expand(3);
      }
      EXPECT_EQ(flags(at_once), flags(in_turn));
      EXPECT_FALSE(at_once.IsExpanded(1));
      EXPECT_TRUE(at_once.IsExpanded(3));
      EXPECT_FALSE(at_once.IsExpanded(4));
      fill(at_once, {});
      EXPECT_EQ(flags(at_once), std::vector<bool>(4, false));
    }
  }
}

// Texts told by reference are asked for when read; a renamed item keeps its
// new text, and a second source does not replace the first.
TEST(TreeStore, TextsByReferenceAreReadFromTheirSourceUntilRenamed) {
  class Numbers : public ItemTexts {
   public:
    explicit Numbers(QString prefix) : prefix_(std::move(prefix)) {}
    QString Text(std::uint32_t reference) const override {
      ++asked;
      return prefix_ + QString::number(reference);
    }
    mutable int asked = 0;

   private:
    QString prefix_;
  };
  const auto first = std::make_shared<Numbers>("n");
  const auto second = std::make_shared<Numbers>("m");
  TreeStore store;
  const TreeItem a = store.AddItemByReference(-1, first, 7, 4);
  const TreeItem b = store.AddItemByReference(a, first, 8, 1);
  const TreeItem c = store.AddItemByReference(a, second, 9, 2);
  const TreeItem d = store.AddItem(a, "plain", 3);
  EXPECT_EQ(first->asked, 0);
  EXPECT_EQ(store.ItemText(a), "n7");
  EXPECT_EQ(store.ItemText(b), "n8");
  EXPECT_EQ(store.ItemText(c), "m9");
  EXPECT_EQ(store.ItemText(d), "plain");
  EXPECT_EQ(store.Image(b), 1);
  EXPECT_EQ(store.IndentLevel(b), 2);

  store.SetItemText(a, "renamed");
  store.SetItemText(d, "again");
  EXPECT_EQ(store.ItemText(a), "renamed");
  EXPECT_EQ(store.ItemText(d), "again");
  EXPECT_EQ(store.ItemText(b), "n8");

  store.Clear();
  store.AddItemByReference(-1, second, 1, 1);
  EXPECT_EQ(store.ItemText(0), "m1");
}

class Letters : public ItemTexts {
 public:
  QString Text(std::uint32_t reference) const override { return QChar(u'a' + reference); }
};

// A store built on another thread: texts by reference and as strings, a
// renamed item, children interleaved with their descendants.
TreeStore BuiltStore(const std::shared_ptr<const ItemTexts>& texts) {
  TreeStore built;
  const TreeItem top = built.AddItemByReference(-1, texts, 0, 4);
  const TreeItem child = built.AddItem(top, "child", 1);
  built.AddItemByReference(child, texts, 2, 3);
  built.AddItemByReference(top, texts, 3, 5);
  built.SetItemText(child, "renamed");
  return built;
}

std::vector<std::tuple<TreeItem, QString, int>> Items(const TreeReader& box, const TreeStore& images) {
  std::vector<std::tuple<TreeItem, QString, int>> items;
  for (TreeItem item = 0; item < box.ItemCount(); ++item) {
    items.emplace_back(box.Parent(item), box.ItemText(item), images.Image(item));
  }
  return items;
}

TEST(TreeStore, TakesOverTheItemsOfAStoreBuiltElsewhere) {
  const auto texts = std::make_shared<Letters>();
  TreeStore expected = BuiltStore(texts);
  TreeStore built = BuiltStore(texts);
  TreeStore store;
  store.AddItem(-1, "old", 1);
  store.SetCurrentSelection(0);
  store.TakeItems(built);
  EXPECT_EQ(Items(store, store), Items(expected, expected));
  EXPECT_EQ(store.CurrentSelection(), -1);
  EXPECT_EQ(store.ChildCount(0), 2);
  EXPECT_EQ(store.Child(0, 1), 3);
  EXPECT_EQ(built.ItemCount(), 0);
}

// A box that is no store gets the items one by one, in one build bracket.
TEST(TreeStore, AnyOtherBoxTakesTheItemsOneByOne) {
  class Bracketed : public TreeStore {
   public:
    bool KeepsTextReferences() const override { return false; }
    void BeginUpdate() override { ++begins; }
    void EndUpdate() override { ++ends; }
    int begins = 0;
    int ends = 0;
  };
  const auto texts = std::make_shared<Letters>();
  TreeStore expected = BuiltStore(texts);
  TreeStore built = BuiltStore(texts);
  Bracketed box;
  box.AddItem(-1, "old", 1);
  box.TreeSink::TakeItems(built);
  EXPECT_EQ(Items(box, box), Items(expected, expected));
  EXPECT_EQ(box.begins, 1);
  EXPECT_EQ(box.ends, 1);
  EXPECT_EQ(built.ItemCount(), 0);
}

// While items come as a document walk adds them, each subtree is the run of
// items after its root; one item added out of that order ends the promise.
TEST(TreeStore, KeepsSubtreeEndsWhileItemsComeInPreorder) {
  TreeStore store;
  const TreeItem a = store.AddItem(-1, "a", 4);
  const TreeItem a0 = store.AddItem(a, "a0", 1);
  const TreeItem a00 = store.AddItem(a0, "a00", 1);
  const TreeItem a1 = store.AddItem(a, "a1", 1);
  const TreeItem b = store.AddItem(-1, "b", 1);
  ASSERT_TRUE(store.InPreorder());
  EXPECT_EQ(store.SubtreeEnd(a), b);
  EXPECT_EQ(store.SubtreeEnd(a0), a1);
  EXPECT_EQ(store.SubtreeEnd(a00), a1);
  EXPECT_EQ(store.SubtreeEnd(a1), b);
  EXPECT_EQ(store.SubtreeEnd(b), 5);  // still open: ends with the items
  const TreeItem b0 = store.AddItem(b, "b0", 1);
  EXPECT_EQ(store.SubtreeEnd(b), b0 + 1);

  TreeStore taken;
  taken.TakeItems(store);
  EXPECT_TRUE(taken.InPreorder());
  EXPECT_EQ(taken.SubtreeEnd(a0), a1);

  taken.AddItem(a0, "late", 1);  // a0's subtree is no longer one run
  EXPECT_FALSE(taken.InPreorder());
  EXPECT_EQ(taken.SubtreeEnd(a0), -1);
  taken.Clear();
  EXPECT_TRUE(taken.InPreorder());
}

// The children of parent by FirstChild and NextSibling, of the store and of
// the pass any box makes.
std::vector<TreeItem> WalkedChildren(const TreeStore& store, TreeItem parent, bool any_box) {
  std::vector<TreeItem> children;
  TreeItem child = any_box ? store.TreeReader::FirstChild(parent) : store.FirstChild(parent);
  while (child >= 0) {
    children.push_back(child);
    child = any_box ? store.TreeReader::NextSibling(child) : store.NextSibling(child);
  }
  return children;
}

TEST(TreeStore, WalksChildrenOneAfterAnotherInAndOutOfPreorder) {
  // 0{1{2} 3} 4{5}, then 6 below 1 breaks the preorder.
  TreeStore store;
  const std::vector<TreeItem> parents = {-1, 0, 1, 0, -1, 4};
  for (const TreeItem parent : parents) store.AddItem(parent, QStringLiteral("x"), 0);
  for (const bool preorder : {true, false}) {
    if (!preorder) store.AddItem(1, QStringLiteral("late"), 0);
    ASSERT_EQ(store.InPreorder(), preorder);
    for (TreeItem parent = -1; parent < store.ItemCount(); ++parent) {
      std::vector<TreeItem> expected;
      for (int row = 0; row < store.ChildCount(parent); ++row) {
        expected.push_back(store.Child(parent, row));
      }
      EXPECT_EQ(WalkedChildren(store, parent, false), expected) << parent;
      EXPECT_EQ(WalkedChildren(store, parent, true), expected) << parent;
    }
  }
  EXPECT_EQ(store.FirstChild(99), -1);
  EXPECT_EQ(store.NextSibling(-1), -1);
}

// Writes down what the store tells it, one word a call.
class RecordingObserver : public TreeObserver {
 public:
  void ItemsReset() override { heard.push_back("reset"); }
  void ItemsChanged() override { heard.push_back("changed"); }
  void ExpansionChanged(std::optional<TreeItem> item) override {
    heard.push_back(item ? "expansion " + std::to_string(*item) : std::string("expansion all"));
  }
  std::vector<std::string> heard;
};

// Each change is told once, at the end of the outermost bracket when there is
// one; a clear in a bracket makes the whole build a reset.
TEST(TreeStore, TellsItsObserversOfResetsChangesAndExpansion) {
  struct Case {
    const char* label;
    void (*change)(TreeStore&);
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"add", [](TreeStore& s) { s.AddItem(0, "x", 1); }, {"changed"}},
      {"rename", [](TreeStore& s) { s.SetItemText(0, "x"); }, {"changed"}},
      {"clear", [](TreeStore& s) { s.Clear(); }, {"reset"}},
      {"expand", [](TreeStore& s) { s.Expand(1); }, {"expansion 1"}},
      {"collapse", [](TreeStore& s) { s.Collapse(0); }, {"expansion 0"}},
      {"no such item", [](TreeStore& s) { s.Expand(9); s.SetItemText(9, "x"); }, {}},
      {"all flags", [](TreeStore& s) { s.SetAllExpanded(true); }, {"expansion all"}},
      {"nested build",
       [](TreeStore& s) {
         s.BeginUpdate();
         s.AddItem(-1, "x", 1);
         s.BeginUpdate();
         s.SetItemText(0, "y");
         s.EndUpdate();
         s.EndUpdate();
       },
       {"changed"}},
      {"rebuild",
       [](TreeStore& s) {
         s.BeginUpdate();
         s.Clear();
         s.AddItem(-1, "x", 1);
         s.EndUpdate();
       },
       {"reset"}},
      {"taken over",
       [](TreeStore& s) {
         TreeStore built;
         built.AddItem(-1, "x", 1);
         s.TakeItems(built);
       },
       {"reset"}},
      {"nested batch",
       [](TreeStore& s) {
         s.BeginExpansionBatch();
         s.Expand(0);
         s.BeginExpansionBatch();
         s.SetAllExpanded(false);
         s.EndExpansionBatch();
         s.Collapse(1);
         s.EndExpansionBatch();
       },
       {"expansion all"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TreeStore store;
    store.AddItem(store.AddItem(-1, "a", 4), "b", 4);
    RecordingObserver observer;
    store.AddObserver(&observer);
    c.change(store);
    EXPECT_EQ(observer.heard, c.heard);
    store.RemoveObserver(&observer);
    store.Expand(0);
    EXPECT_EQ(observer.heard, c.heard) << "removed observers hear nothing";
  }
}

TEST(TreeStore, UnknownItemsAreHarmless) {
  TreeStore store;
  store.AddItem(-1, "a", 1);
  // An unknown parent adds at the top level, as -1 does.
  EXPECT_EQ(store.Parent(store.AddItem(42, "b", 2)), -1);
  store.SetCurrentSelection(7);
  EXPECT_EQ(store.CurrentSelection(), -1);
  store.Expand(99);
  store.SetItemText(-3, "x");
  EXPECT_EQ(store.ItemText(99), "");
  EXPECT_EQ(store.IndentLevel(-1), 0);
  EXPECT_EQ(store.Row(5), -1);
}


// --- Trees kept as references only -------------------------------------------

// Texts "n<reference>" and the picture reference % 7, as a document's source
// tells the picture of each value by its kind.
class NumberedTexts : public ItemTexts {
 public:
  QString Text(std::uint32_t reference) const override {
    return u'n' + QString::number(reference);
  }
  NodeImage Image(std::uint32_t reference) const override {
    return static_cast<NodeImage>((reference & ~kRowTextReference) % 7);
  }
};

// One item of a tree shape, in preorder: its parent, whether its text is its
// row (an element's), and whether it shows another picture than its source
// tells (a top-level array-index name's).
struct ShapeItem {
  TreeItem parent;
  bool row_text = false;
  bool other_picture = false;
};
using Shape = std::vector<ShapeItem>;

// Adds the same item to a store that keeps references and, as strings, to
// one that keeps full records.
class TwinStores {
 public:
  void Add(const ShapeItem& item) {
    const auto reference = static_cast<std::uint32_t>(3 * compact.ItemCount() + 1) |
                           (item.row_text ? kRowTextReference : 0u);
    const NodeImage told = texts->Image(reference);
    const NodeImage image = item.other_picture ? (told + 1) % 7 : told;
    const int row = full.ChildCount(item.parent);
    const QString text = item.row_text ? ElementItemText(static_cast<quint32>(row))
                                       : texts->Text(reference);
    EXPECT_EQ(compact.AddItemByReference(item.parent, texts, reference, image),
              full.AddItem(item.parent, text, image));
  }

  std::shared_ptr<NumberedTexts> texts = std::make_shared<NumberedTexts>();
  TreeStore compact;
  TreeStore full;
};

// A parent of children, each with a few items below it; the children's texts
// are rows when row_text, and every 7th shows another picture.
void AddFamily(Shape& shape, TreeItem parent, int children, bool row_text) {
  for (int row = 0; row < children; ++row) {
    const auto child = static_cast<TreeItem>(shape.size());
    shape.push_back({parent, row_text, row % 7 == 3});
    TreeItem below = child;
    for (int depth = 0; depth < row % 3; ++depth) {
      shape.push_back({below, false, false});
      below = static_cast<TreeItem>(shape.size() - 1);
    }
    if (row % 5 == 0) shape.push_back({child, true, false});
  }
}

Shape DeepChain(int depth) {
  Shape shape;
  for (int level = 0; level < depth; ++level) {
    const TreeItem parent = level == 0 ? -1 : static_cast<TreeItem>(shape.size() - 1);
    if (level % 4 == 2) shape.push_back({parent, true, false});  // a leaf before the next level
    shape.push_back({parent, level % 2 == 1, level % 10 == 0});
  }
  return shape;
}

Shape WideParents() {
  // Top-level items past the mark interval, one parent of many children among
  // them, and a child of that parent with many children of its own.
  Shape shape;
  AddFamily(shape, -1, 300, false);
  const auto wide = static_cast<TreeItem>(shape.size());
  shape.push_back({-1, false, true});
  AddFamily(shape, wide, 600, true);
  const auto inner = static_cast<TreeItem>(shape.size());
  shape.push_back({wide, true, false});
  AddFamily(shape, inner, 700, false);
  AddFamily(shape, wide, 100, true);
  shape.push_back({-1, false, false});
  return shape;
}

Shape RandomPreorder(unsigned seed, int count) {
  // Each item goes below the item added last or one of its ancestors.
  Shape shape;
  std::vector<TreeItem> chain;
  unsigned state = seed;
  const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < count; ++i) {
    const std::size_t keep = chain.empty() ? 0 : next() % (chain.size() + 1);
    chain.resize(keep);
    shape.push_back({chain.empty() ? -1 : chain.back(), next() % 3 == 0, next() % 11 == 0});
    chain.push_back(i);
  }
  return shape;
}

// The derived parents, levels, rows, pictures and texts read as the full
// records do, while items are still coming (open subtrees) and once done.
TEST(TreeStore, KeepsOnlyReferencesAndReadsAsFullRecords) {
  const struct {
    const char* label;
    Shape shape;
  } cases[] = {
      {"one item", {{-1}}},
      {"deep chain", DeepChain(1100)},
      {"wide parents", WideParents()},
      {"random", RandomPreorder(7, 2000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TwinStores stores;
    const std::size_t checks = 5;
    for (std::size_t i = 0; i < c.shape.size(); ++i) {
      stores.Add(c.shape[i]);
      if ((i + 1) % (c.shape.size() / checks + 1) == 0) {
        ExpectSameReadings(stores.compact, stores.full);
        if (HasFailure()) return;
      }
    }
    ExpectSameReadings(stores.compact, stores.full);
    EXPECT_TRUE(stores.compact.KeepsOnlyReferences());
    EXPECT_FALSE(stores.full.KeepsOnlyReferences());

    TreeStore taken;
    taken.TakeItems(stores.compact);
    EXPECT_TRUE(taken.KeepsOnlyReferences());
    ExpectSameReadings(taken, stores.full);
  }
}

// The first item that comes any other way turns the store to full records,
// which then read as a store given strings all along; items by reference in
// preorder may follow.
TEST(TreeStore, FallsBackToFullRecordsForAnyOtherItem) {
  const auto other_source = std::make_shared<NumberedTexts>();
  const struct {
    const char* label;
    void (*change)(TwinStores&, const std::shared_ptr<NumberedTexts>&);
  } cases[] = {
      {"an item as a string",
       [](TwinStores& s, const std::shared_ptr<NumberedTexts>&) {
         s.compact.AddItem(5, "s", 2);
         s.full.AddItem(5, "s", 2);
       }},
      {"a renamed item",
       [](TwinStores& s, const std::shared_ptr<NumberedTexts>&) {
         s.compact.SetItemText(4, "renamed");
         s.full.SetItemText(4, "renamed");
       }},
      {"a renamed row",
       [](TwinStores& s, const std::shared_ptr<NumberedTexts>&) {
         s.compact.SetItemText(1, "renamed");
         s.full.SetItemText(1, "renamed");
       }},
      {"an item out of preorder",
       [](TwinStores& s, const std::shared_ptr<NumberedTexts>&) { s.Add({0, false, false}); }},
      {"a row out of preorder",
       [](TwinStores& s, const std::shared_ptr<NumberedTexts>&) { s.Add({0, true, true}); }},
      {"a row from another source",
       [](TwinStores& s, const std::shared_ptr<NumberedTexts>& other) {
         s.compact.AddItemByReference(0, other, 5 | kRowTextReference, 1);
         s.full.AddItem(0, ElementItemText(static_cast<quint32>(s.full.ChildCount(0))), 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TwinStores stores;
    // 0{1 2{3} 4} 5{6 ...
    for (const ShapeItem& item : Shape{{-1}, {0, true}, {0, true, true}, {2}, {0}, {-1}, {5, true}}) {
      stores.Add(item);
    }
    ASSERT_TRUE(stores.compact.KeepsOnlyReferences());
    c.change(stores, other_source);
    EXPECT_FALSE(stores.compact.KeepsOnlyReferences());
    ExpectSameReadings(stores.compact, stores.full);
    const TreeItem last = stores.full.ItemCount() - 1;
    for (const ShapeItem& item : Shape{{last, true}, {last}, {-1, false, true}}) stores.Add(item);
    ExpectSameReadings(stores.compact, stores.full);
  }
}

// A box that takes texts at once gets each row's text as the row it is at.
TEST(TreeStore, CopiesRowTextsAsTheirRowsToABoxThatTakesTexts) {
  class TakesTexts : public TreeStore {
   public:
    bool KeepsTextReferences() const override { return false; }
  };
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    TwinStores stores;
    for (const ShapeItem& item : RandomPreorder(3, 400)) stores.Add(item);
    if (full) stores.compact.SetItemText(0, stores.full.ItemText(0));
    TakesTexts box;
    box.TreeSink::TakeItems(stores.compact);
    EXPECT_FALSE(box.KeepsOnlyReferences());
    ExpectSameReadings(box, stores.full);
  }
}

// --- Trees whose subtree ends are found from the references -----------------

// References laid out as a document's records: an item's record, then the
// records inside it, its range. Children may be laid out in another order
// than they are added (as an object whose members the engine lists in another
// order), and records the tree leaves out (values it does not list) lie before
// some children and after the last. The children of `reversed` (a parent, or
// -1 for the top level) are laid out last first, always.
constexpr TreeItem kNoParent = -2;
class NestedReferences : public ItemTexts {
 public:
  NestedReferences(const Shape& shape, bool reorder, TreeItem reversed = kNoParent)
      : shape_(shape), reorder_(reorder), reversed_(reversed) {
    children_.resize(shape.size() + 1);
    for (std::size_t item = 0; item < shape.size(); ++item) {
      children_[static_cast<std::size_t>(shape[item].parent + 1)].push_back(
          static_cast<TreeItem>(item));
    }
    references_.resize(shape.size());
    std::uint32_t next = 0;
    LayOut(-1, next);
  }

  std::uint32_t Reference(TreeItem item) const {
    return references_[static_cast<std::size_t>(item)] |
           (shape_[static_cast<std::size_t>(item)].row_text ? kRowTextReference : 0u);
  }
  QString Text(std::uint32_t reference) const override {
    return u'n' + QString::number(reference);
  }
  NodeImage Image(std::uint32_t reference) const override {
    return static_cast<NodeImage>((reference & ~kRowTextReference) % 7);
  }
  bool TellsReferenceEnds() const override { return true; }
  std::uint32_t ReferenceEnd(std::uint32_t reference) const override {
    return ends_.at(reference);
  }

 private:
  unsigned Next() { return (state_ = state_ * 1103515245u + 12345u) >> 16; }

  void LayOut(TreeItem parent, std::uint32_t& next) {
    std::vector<TreeItem> order = children_[static_cast<std::size_t>(parent + 1)];
    if (reorder_ && order.size() > 1 && Next() % 3 == 0) {
      std::rotate(order.begin(), order.begin() + Next() % order.size(), order.end());
      if (Next() % 2 == 0) std::reverse(order.begin(), order.end());
    }
    if (parent == reversed_) std::reverse(order.begin(), order.end());
    for (const TreeItem child : order) {
      next += Next() % 4 == 0 ? 1 + Next() % 3 : 0;
      const std::uint32_t first = next++;
      references_[static_cast<std::size_t>(child)] = first;
      LayOut(child, next);
      next += Next() % 5 == 0 ? 1 : 0;
      ends_[first] = next;
    }
  }

  Shape shape_;
  bool reorder_;
  TreeItem reversed_;
  unsigned state_ = 99;
  std::vector<std::vector<TreeItem>> children_;
  std::vector<std::uint32_t> references_;
  std::unordered_map<std::uint32_t, std::uint32_t> ends_;
};

// Adds a shape's items by their laid-out references to one store, and as
// strings to another.
void AddNestedTwins(const Shape& shape, const std::shared_ptr<NestedReferences>& texts,
                    TreeStore& compact, TreeStore& full, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const ShapeItem& item = shape[i];
    const std::uint32_t reference = texts->Reference(static_cast<TreeItem>(i));
    const NodeImage told = texts->Image(reference);
    const NodeImage image = item.other_picture ? (told + 1) % 7 : told;
    const int row = full.ChildCount(item.parent);
    const QString text = item.row_text ? ElementItemText(static_cast<quint32>(row))
                                       : texts->Text(reference);
    ASSERT_EQ(compact.AddItemByReference(item.parent, texts, reference, image),
              full.AddItem(item.parent, text, image));
  }
}

// The ends found from the references read as the full records do, whatever
// the order of the records of a parent's children and however many records
// the tree leaves out, while items are still coming and once done.
TEST(TreeStore, FindsSubtreeEndsFromNestedReferences) {
  const struct {
    const char* label;
    Shape shape;
    bool reorder;
  } cases[] = {
      {"one item", {{-1}}, false},
      {"deep chain", DeepChain(1100), false},
      {"deep chain, reordered", DeepChain(1100), true},
      {"wide parents", WideParents(), false},
      {"wide parents, reordered", WideParents(), true},
      {"random", RandomPreorder(7, 3000), false},
      {"random, reordered", RandomPreorder(11, 3000), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto texts = std::make_shared<NestedReferences>(c.shape, c.reorder);
    TreeStore compact;
    TreeStore full;
    const std::size_t step = c.shape.size() / 4 + 1;
    for (std::size_t from = 0; from < c.shape.size(); from += step) {
      AddNestedTwins(c.shape, texts, compact, full, from, std::min(from + step, c.shape.size()));
      ExpectSameReadings(compact, full);
      if (HasFailure()) return;
    }
    EXPECT_TRUE(compact.FindsEndsFromReferences());
    // Laid out in order, the references stay bits.
    EXPECT_EQ(compact.KeepsReferencesAsBits(), !c.reorder);

    TreeStore taken;
    taken.TakeItems(compact);
    EXPECT_TRUE(taken.FindsEndsFromReferences());
    EXPECT_EQ(taken.KeepsReferencesAsBits(), !c.reorder);
    ExpectSameReadings(taken, full);
  }
}

// Each reference value tells its item, and a value that names none nothing.
void ExpectItemsOfReferences(const TreeStore& store, const NestedReferences& texts, int items) {
  std::uint32_t value = 0;
  for (TreeItem item = 0; item < items; ++item) {
    const std::uint32_t reference = texts.Reference(item) & ~kRowTextReference;
    for (; value < reference; ++value) ASSERT_EQ(store.ItemOfReference(value), std::nullopt) << value;
    ASSERT_EQ(store.ItemOfReference(value++), item);
  }
  EXPECT_EQ(store.ItemOfReference(value), std::nullopt);
  EXPECT_EQ(store.ItemOfReference(value + 1000), std::nullopt);
}

// Parents of two children or more, in the order of their items.
std::vector<TreeItem> ParentsOfSiblings(const Shape& shape) {
  std::map<TreeItem, int> children;
  for (const ShapeItem& item : shape) ++children[item.parent];
  std::vector<TreeItem> parents;
  for (const auto& [parent, count] : children) {
    if (count > 1) parents.push_back(parent);
  }
  return parents;
}

// References that come in order are kept as bits, and each tells its item;
// the first out of order (the second child of a parent whose children are
// laid out last first) turns them into a reference per item, which read as
// before, while the ends are still found from the references.
TEST(TreeStore, KeepsReferencesAsBitsWhileTheyComeInOrder) {
  const Shape random = RandomPreorder(5, 3000);
  const std::vector<TreeItem> parents = ParentsOfSiblings(random);
  ASSERT_GT(parents.size(), 3u);
  const struct {
    const char* label;
    Shape shape;
    TreeItem reversed;
  } cases[] = {
      {"empty", {}, kNoParent},
      {"deep chain", DeepChain(1100), kNoParent},
      {"wide parents", WideParents(), kNoParent},
      {"random", random, kNoParent},
      {"out of order at the start", random, -1},
      {"out of order at the start of a parent", random, parents[1]},
      {"out of order in the middle", random, parents[parents.size() / 2]},
      {"out of order at the end", random, parents.back()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto texts = std::make_shared<NestedReferences>(c.shape, false, c.reversed);
    // The first item out of order: the reversed parent's second child.
    auto first_out = static_cast<std::size_t>(c.shape.size());
    for (std::size_t item = 0, seen = 0; item < c.shape.size() && c.reversed != kNoParent; ++item) {
      if (c.shape[item].parent == c.reversed && ++seen == 2) first_out = item;
    }
    TreeStore compact;
    TreeStore full;
    compact.ReserveItems(static_cast<int>(c.shape.size()));
    for (const std::size_t to : {first_out / 2, first_out, first_out + 1, c.shape.size()}) {
      const auto from = static_cast<std::size_t>(full.ItemCount());
      if (to < from || to > c.shape.size()) continue;
      AddNestedTwins(c.shape, texts, compact, full, from, to);
      EXPECT_EQ(compact.KeepsReferencesAsBits(), to <= first_out) << to;
      EXPECT_TRUE(compact.FindsEndsFromReferences());
      ExpectSameReadings(compact, full);
      if (compact.KeepsReferencesAsBits()) {
        ExpectItemsOfReferences(compact, *texts, compact.ItemCount());
      }
      if (HasFailure()) return;
    }
    if (!compact.KeepsReferencesAsBits()) {
      EXPECT_EQ(compact.ItemOfReference(0), std::nullopt);
    }
  }
}

// A reader on another thread keeps the bits as they were when it took them,
// however many items the store adds after.
TEST(TreeStore, SharedReferencesStayAsTaken) {
  const Shape shape = RandomPreorder(9, 1000);
  const auto texts = std::make_shared<NestedReferences>(shape, false);
  TreeStore compact;
  TreeStore full;
  AddNestedTwins(shape, texts, compact, full, 0, 500);
  const std::shared_ptr<const AscendingReferences> taken = compact.SharedReferences();
  ASSERT_NE(taken, nullptr);
  AddNestedTwins(shape, texts, compact, full, 500, shape.size());
  ExpectSameReadings(compact, full);
  EXPECT_EQ(taken->Count(), 500u);
  EXPECT_EQ(compact.SharedReferences()->Count(), shape.size());
  compact.Clear();
  EXPECT_EQ(taken->Count(), 500u);
  EXPECT_EQ(taken->Reference(499), texts->Reference(499));
}

// Ranges told by a table: an item that does not nest as told turns the store
// to keeping its ends, which then read as before, and so does any other change.
TEST(TreeStore, KeepsSubtreeEndsOnceAnItemDoesNotNestAsTold) {
  class ToldRanges : public ItemTexts {
   public:
    QString Text(std::uint32_t reference) const override {
      return u'n' + QString::number(reference);
    }
    bool TellsReferenceEnds() const override { return true; }
    std::uint32_t ReferenceEnd(std::uint32_t reference) const override {
      return ends.at(reference);
    }
    std::map<std::uint32_t, std::uint32_t> ends{{10, 30}, {11, 12}, {13, 20}, {14, 15}, {21, 22},
                                                {30, 40}, {31, 32}, {33, 34}, {35, 37}, {36, 37},
                                                {38, 45}, {50, 51}, {5, 60}};
  };
  struct Added {
    TreeItem parent;
    std::uint32_t reference;
  };
  // 0{1 2{3} 4} 5{6
  const std::vector<Added> tree{{-1, 10}, {0, 11}, {0, 13}, {2, 14}, {0, 21}, {-1, 30}, {5, 31}};
  const struct {
    const char* label;
    std::vector<Added> added;
    bool nests;
  } cases[] = {
      {"nesting as told", {{5, 33}, {5, 35}, {8, 36}, {-1, 50}}, true},
      {"reordered, apart from the sibling", {{5, 36}, {5, 33}, {-1, 50}}, true},
      {"outside the parent's range", {{6, 50}, {5, 35}}, false},
      {"a range past the parent's end", {{5, 38}, {-1, 50}}, false},
      {"the parent's own reference", {{6, 31}, {5, 33}}, false},
      {"a range meeting the sibling's", {{5, 35}, {5, 36}}, false},
      {"a range holding the sibling's", {{-1, 5}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto texts = std::make_shared<ToldRanges>();
    TreeStore compact;
    TreeStore full;
    for (const std::vector<Added>* added : {&tree, &c.added}) {
      for (const Added& item : *added) {
        const NodeImage image = static_cast<NodeImage>(item.reference % 5);
        ASSERT_EQ(compact.AddItemByReference(item.parent, texts, item.reference, image),
                  full.AddItem(item.parent, texts->Text(item.reference), image));
      }
      ExpectSameReadings(compact, full);
    }
    EXPECT_EQ(compact.FindsEndsFromReferences(), c.nests);
    EXPECT_TRUE(compact.KeepsOnlyReferences());
    compact.SetItemText(1, "renamed");
    full.SetItemText(1, "renamed");
    EXPECT_FALSE(compact.FindsEndsFromReferences());
    ExpectSameReadings(compact, full);
  }
}

}  // namespace
