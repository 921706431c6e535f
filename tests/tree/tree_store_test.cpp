#include "tree/tree_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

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

}  // namespace
