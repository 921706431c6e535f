/*
 * Fills a tree box with the members and elements of a document index. BuildTreeFromIndex tries the
 * direct build on a TreeStore that keeps references and otherwise runs the walk, which calls
 * IndexTreeBuilder for each item. The builder adds an item by reference where it can, and with its
 * text where it can't. IndexBuildsTree is the check to make beforehand: it uses ClassifyTopName to
 * find top-level names that the index can't settle.
 */
#include "tree/index_tree_builder.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/array_index.h"
#include "document/path_check.h"
#include "document/root_name.h"
#include "tree/index_item_texts.h"
#include "tree/index_tree_walk.h"
#include "tree/tree_store.h"
#include "tree/node_image.h"

namespace {

class IndexTreeBuilder {
 public:
  IndexTreeBuilder(const std::shared_ptr<const JsonIndex>& index, TreeSink& box,
                   const CancelToken* cancel, ElementMarks* marks)
      : index_(*index), box_(box), cancel_(cancel), marks_(marks) {
    // For any other box texts_ stays null, which sends AddMember and AddElement to their text
    // branches.
    if (box.KeepsTextReferences()) texts_ = std::make_shared<IndexItemTexts>(index);
  }

  void Run() {
    // Every item stands for a value of the index, never the root.
    box_.ReserveItems(static_cast<int>(std::min<std::size_t>(index_.NodeCount() - 1, INT_MAX)));
    IndexTreeWalk<IndexTreeBuilder>(index_, *this).Run();
  }

  // The walk's visitor.
  const QString& TopLevelName(IndexNodeId member) { return Name(member); }
  TreeItem Member(TreeItem parent, IndexNodeId member, NodeImage image) {
    return AddMember(parent, member, image);
  }
  TreeItem Element(TreeItem parent, std::uint32_t position, IndexNodeId element,
                   NodeImage image) {
    if (marks_) marks_->Pass(index_, element, position);
    return AddElement(parent, position, element, image);
  }
  // Asked after every item; the token is read every kItemsPerCheck items.
  bool Stopped() {
    // Once stopped_ is set, the token is not read again. The first read comes at the 16,384th
    // call, so a shorter build never notices a cancel.
    if (!stopped_ && ++items_since_check_ == kItemsPerCheck) {
      items_since_check_ = 0;
      stopped_ = Cancelled(cancel_);
    }
    return stopped_;
  }

 private:
  // A node past what a reference can name (never met below 2^31 nodes) takes
  // its text at once.
  static bool Referable(IndexNodeId node) { return node < kRowTextReference; }

  TreeItem AddMember(TreeItem parent, IndexNodeId member, NodeImage image) {
    if (texts_ && Referable(member)) return box_.AddItemByReference(parent, texts_, member, image);
    return box_.AddItem(parent, Name(member), image);
  }

  TreeItem AddElement(TreeItem parent, std::uint32_t position, IndexNodeId element,
                      NodeImage image) {
    if (texts_ && Referable(element)) {
      // The flag shares the number with the node, so the node must lie below it, which Referable
      // has checked.
      return box_.AddItemByReference(parent, texts_, element | kRowTextReference, image);
    }
    return box_.AddItem(parent, ElementText(position), image);
  }

  // Member names repeat from record to record: one text per distinct name.
  const QString& Name(IndexNodeId member) {
    // An escaped name is decoded anew each time into one field, so the returned reference holds
    // only until the next escaped name.
    if (index_.NameEscaped(member)) {
      escaped_name_ = index_.NameText(member);
      return escaped_name_;
    }
    const std::string_view body = index_.NameBody(member);
    auto found = names_.find(body);
    // The keys are views, so the bytes behind NameBody must stay in place as long as names_. The
    // returned texts stay put when the map grows.
    if (found == names_.end()) found = names_.emplace(body, index_.NameText(member)).first;
    return found->second;
  }

  const QString& ElementText(std::uint32_t position) {
    // Grows only as far as the longest array needs: position 2 on an empty list makes the texts
    // for 0, 1 and 2. Growing may move the strings, so a returned reference holds only until the
    // next call.
    while (element_texts_.size() <= position) {
      element_texts_.push_back(ElementItemText(static_cast<std::uint32_t>(element_texts_.size())));
    }
    return element_texts_[position];
  }

  static constexpr int kItemsPerCheck = 1 << 14;

  const JsonIndex& index_;
  TreeSink& box_;
  const CancelToken* cancel_;
  ElementMarks* marks_;
  int items_since_check_ = 0;
  bool stopped_ = false;
  std::shared_ptr<const ItemTexts> texts_;  // when the box keeps references
  std::unordered_map<std::string_view, QString> names_;
  QString escaped_name_;
  std::vector<QString> element_texts_;  // "[0]", "[1]", ... shared by every array
};

}  // namespace

TopName ClassifyTopName(const QString& name) {
  // The order of the tests matters: a plain member name is settled first, then an index. A name is
  // Dead only when it fails the path check in all three spellings: bare, below the root name, and
  // in brackets after it. Passing any one leaves it to the engine.
  if (IsPlainMemberPath(name, kRootName)) return TopName::Member;
  if (ArrayIndexOf(QStringView(name))) return TopName::Index;
  const bool dead = !PathPassesCheck(name) && !PathPassesCheck(RootedPath(name, kRootName)) &&
                    !PathPassesCheck(kRootName.toString() + u'[' + name + u']');
  return dead ? TopName::Dead : TopName::Engine;
}

bool IndexBuildsTree(const JsonIndex& index) {
  if (!index.Loaded() || index.HasLineBreakNames()) return false;
  bool sure = true;
  if (index.Kind(JsonIndex::kRoot) != kKindObject) return true;
  index.ForEachMember(JsonIndex::kRoot, [&](IndexNodeId member) {
    // Each member overwrites sure, so the visit has to end at the first Engine name, or a later
    // plain name would hide it.
    sure = ClassifyTopName(index.NameText(member)) != TopName::Engine;
    return sure;
  });
  return sure;
}

void BuildTreeFromIndex(const std::shared_ptr<const JsonIndex>& index, TreeSink& box,
                        const CancelToken* cancel, ElementMarks* marks) {
  auto* store = box.KeepsTextReferences() ? dynamic_cast<TreeStore*>(&box) : nullptr;
  // A cancelled direct build answers true as well, so the walk is not started after it.
  if (store && BuildTreeDirectly(index, *store, cancel, marks)) return;
  BuildTreeByWalk(index, box, cancel, marks);
}

void BuildTreeByWalk(const std::shared_ptr<const JsonIndex>& index, TreeSink& box,
                     const CancelToken* cancel, ElementMarks* marks) {
  IndexTreeBuilder(index, box, cancel, marks).Run();
}
