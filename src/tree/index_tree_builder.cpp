#include "tree/index_tree_builder.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/array_index.h"
#include "document/path_check.h"
#include "tree/json_kind.h"

// How the engine route lists a document made only of data. Every value below
// a top-level member is reached through its own members and elements, so a
// listing shows each object's members as the engine enumerates them and an
// array's elements where the array is met as a listed member:
//   - a member listing: an object member lists its own members, one level, each
//     of which lists its members in turn; an array member lists its elements;
//   - an element, or a member of a member, lists members only if an object.
// One quirk of the member listing holds everywhere: names travel joined by CR
// LF, so an object whose only member has the empty name lists nothing.

namespace {

const QString kRootName = QStringLiteral("da");

// How the document reads a top-level name as a path.
enum class TopName {
  Member,  // the root's own member of that name
  Index,   // an array-index name: the kind is asked of a path that fails the check,
           // the second try reads the member itself
  Dead,    // no reading of it passes the check: picture 0, nothing below
  Engine,  // read in some other way
};

TopName ClassifyTopName(const QString& name) {
  if (IsPlainMemberPath(name, kRootName)) return TopName::Member;
  if (ArrayIndexOf(QStringView(name))) return TopName::Index;
  const bool dead = !PathPassesCheck(name) && !PathPassesCheck(RootedPath(name, kRootName)) &&
                    !PathPassesCheck(kRootName + u'[' + name + u']');
  return dead ? TopName::Dead : TopName::Engine;
}

// An element's reference has this bit set and its position in the rest; a
// member's is its index node.
constexpr std::uint32_t kElementReference = 0x80000000u;

QString ElementTextAt(std::uint32_t position) {
  return u'[' + QString::number(position) + u']';
}

// The texts of the items of one index, told when an item is read.
class IndexItemTexts : public ItemTexts {
 public:
  explicit IndexItemTexts(std::shared_ptr<const JsonIndex> index) : index_(std::move(index)) {}
  QString Text(std::uint32_t reference) const override {
    if (reference & kElementReference) return ElementTextAt(reference & ~kElementReference);
    return index_->NameText(reference);
  }

 private:
  std::shared_ptr<const JsonIndex> index_;
};

class IndexTreeBuilder {
 public:
  IndexTreeBuilder(const std::shared_ptr<const JsonIndex>& index, TreeBox& box)
      : index_(*index), box_(box) {
    if (box.KeepsTextReferences()) texts_ = std::make_shared<IndexItemTexts>(index);
  }

  void Run() {
    // Every item stands for a value of the index, never the root.
    box_.ReserveItems(static_cast<int>(std::min<std::size_t>(index_.NodeCount() - 1, INT_MAX)));
    ForEachListedMember(JsonIndex::kRoot, [&](IndexNodeId member) {
      const QString& name = Name(member);
      const JsonKind kind = index_.Kind(member);
      switch (ClassifyTopName(name)) {
        case TopName::Member: {
          const TreeItem item = AddMember(-1, member, KindToImage(kind));
          if (kind == kKindArray) Elements(member, item);
          if (kind == kKindObject) Members(member, item);
          break;
        }
        case TopName::Index: {
          const TreeItem item = AddMember(-1, member, kImageOther);
          if (kind == kKindObject) Members(member, item);
          break;
        }
        case TopName::Dead:
        case TopName::Engine:  // not met: IndexBuildsTree said no
          AddMember(-1, member, kImageOther);
          break;
      }
    });
  }

 private:
  template <typename Visit>
  void ForEachListedMember(IndexNodeId object, Visit&& visit) {
    if (index_.Kind(object) != kKindObject) return;
    if (index_.MemberCount(object) == 1 && index_.NameBody(index_.FirstChild(object)).empty()) {
      return;  // the only name is empty: joined and split, it is no name at all
    }
    index_.ForEachMember(object, [&](IndexNodeId member) {
      visit(member);
      return true;
    });
  }

  void Members(IndexNodeId object, TreeItem parent) {
    ForEachListedMember(object, [&](IndexNodeId member) {
      const JsonKind kind = index_.Kind(member);
      const TreeItem item = AddMember(parent, member, KindToImage(kind));
      if (kind == kKindObject) MembersOfMember(member, item);
      if (kind == kKindArray) Elements(member, item);
    });
  }

  void MembersOfMember(IndexNodeId object, TreeItem parent) {
    ForEachListedMember(object, [&](IndexNodeId member) {
      const JsonKind kind = index_.Kind(member);
      const TreeItem item = AddMember(parent, member, KindToImage(kind));
      if (kind == kKindObject) Members(member, item);
    });
  }

  void Elements(IndexNodeId array, TreeItem parent) {
    const IndexNodeId end = index_.SubtreeEnd(array);
    std::uint32_t position = 0;
    for (IndexNodeId element = JsonIndex::FirstChild(array); element < end;
         element = index_.NextSibling(element)) {
      const JsonKind kind = index_.Kind(element);
      const TreeItem item = AddElement(parent, position++, KindToImage(kind));
      if (kind == kKindObject) Members(element, item);
    }
  }

  TreeItem AddMember(TreeItem parent, IndexNodeId member, NodeImage image) {
    if (texts_) return box_.AddItemByReference(parent, texts_, member, image);
    return box_.AddItem(parent, Name(member), image);
  }

  TreeItem AddElement(TreeItem parent, std::uint32_t position, NodeImage image) {
    if (texts_) return box_.AddItemByReference(parent, texts_, position | kElementReference, image);
    return box_.AddItem(parent, ElementText(position), image);
  }

  // Member names repeat from record to record: one text per distinct name.
  const QString& Name(IndexNodeId member) {
    if (index_.Node(member).flags & IndexNode::kEscapedName) {
      escaped_name_ = index_.NameText(member);
      return escaped_name_;
    }
    const std::string_view body = index_.NameBody(member);
    auto found = names_.find(body);
    if (found == names_.end()) found = names_.emplace(body, index_.NameText(member)).first;
    return found->second;
  }

  const QString& ElementText(std::uint32_t position) {
    while (element_texts_.size() <= position) {
      element_texts_.push_back(ElementTextAt(static_cast<std::uint32_t>(element_texts_.size())));
    }
    return element_texts_[position];
  }

  const JsonIndex& index_;
  TreeBox& box_;
  std::shared_ptr<const ItemTexts> texts_;  // when the box keeps references
  std::unordered_map<std::string_view, QString> names_;
  QString escaped_name_;
  std::vector<QString> element_texts_;  // "[0]", "[1]", ... shared by every array
};

}  // namespace

bool IndexBuildsTree(const JsonIndex& index) {
  if (!index.Loaded() || index.HasLineBreakNames()) return false;
  bool sure = true;
  if (index.Kind(JsonIndex::kRoot) != kKindObject) return true;
  index.ForEachMember(JsonIndex::kRoot, [&](IndexNodeId member) {
    sure = ClassifyTopName(index.NameText(member)) != TopName::Engine;
    return sure;
  });
  return sure;
}

void BuildTreeFromIndex(const std::shared_ptr<const JsonIndex>& index, TreeBox& box) {
  IndexTreeBuilder(index, box).Run();
}
