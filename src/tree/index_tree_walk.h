#pragma once
// The one walk of the document index that the tree follows. Parse's items are
// the items this walk adds, in the order it adds them, so the tree builder and
// anything that must name tree items without the tree (the search) both walk
// here: item number n is the n-th item the walk adds.
//
// How the engine route lists a document made only of data. Every value below
// a top-level member is reached through its own members and elements, so a
// listing shows each object's members as the engine enumerates them and an
// array's elements where the array is met as a listed member:
//   - a member listing: an object member lists its own members, one level, each
//     of which lists its members in turn; an array member lists its elements;
//   - an element, or a member of a member, lists members only if an object.
// One quirk of the member listing holds everywhere: names travel joined by CR
// LF, so an object whose only member has the empty name lists nothing.
#include <QString>
#include <cstdint>
#include <optional>

#include "document/json_index.h"
#include "tree/node_image.h"
#include "tree/tree_item.h"

// How the document reads a top-level name as a path.
enum class TopName {
  Member,  // the root's own member of that name
  Index,   // an array-index name: the kind is asked of a path that fails the check,
           // the second try reads the member itself
  Dead,    // no reading of it passes the check: picture 0, nothing below
  Engine,  // read in some other way
};
TopName ClassifyTopName(const QString& name);

// What a visitor answers for an item whose subtree it does not want walked.
// The items inside then take no numbers from the visitor either.
inline constexpr TreeItem kSkipSubtree = -2;

// Walks the items of the index in the tree's order. The visitor answers:
//   const QString& TopLevelName(IndexNodeId member);  // decoded
//   TreeItem Member(TreeItem parent, IndexNodeId member, NodeImage image);
//   TreeItem Element(TreeItem parent, std::uint32_t position, IndexNodeId element,
//                    NodeImage image);
//   bool Stopped();  // true to end the walk early
// Only where IndexBuildsTree is true.
template <typename Visitor>
class IndexTreeWalk {
 public:
  IndexTreeWalk(const JsonIndex& index, Visitor& visit) : index_(index), visit_(visit) {}

  void Run() {
    ForEachListedMember(JsonIndex::kRoot, [&](IndexNodeId member) {
      const JsonKind kind = index_.Kind(member);
      switch (ClassifyTopName(visit_.TopLevelName(member))) {
        case TopName::Member: {
          const TreeItem item = visit_.Member(-1, member, KindToImage(kind));
          if (item == kSkipSubtree) break;
          if (kind == kKindArray) Elements(member, item);
          if (kind == kKindObject) Members(member, item);
          break;
        }
        case TopName::Index: {
          const TreeItem item = visit_.Member(-1, member, kImageOther);
          if (item == kSkipSubtree) break;
          if (kind == kKindObject) Members(member, item);
          break;
        }
        case TopName::Dead:
        case TopName::Engine:  // not met: IndexBuildsTree said no
          visit_.Member(-1, member, kImageOther);
          break;
      }
    });
  }

 private:
  template <typename Visit>
  void ForEachListedMember(IndexNodeId object, Visit&& visit) {
    if (index_.Kind(object) != kKindObject) return;
    const std::optional<IndexNodeId> only = index_.OnlyMember(object);
    if (only && index_.NameBody(*only).empty()) {
      return;  // the only name is empty: joined and split, it is no name at all
    }
    index_.ForEachMember(object, [&](IndexNodeId member) {
      visit(member);
      return !visit_.Stopped();
    });
  }

  void Members(IndexNodeId object, TreeItem parent) {
    ForEachListedMember(object, [&](IndexNodeId member) {
      const JsonKind kind = index_.Kind(member);
      const TreeItem item = visit_.Member(parent, member, KindToImage(kind));
      if (item == kSkipSubtree) return;
      if (kind == kKindObject) MembersOfMember(member, item);
      if (kind == kKindArray) Elements(member, item);
    });
  }

  void MembersOfMember(IndexNodeId object, TreeItem parent) {
    ForEachListedMember(object, [&](IndexNodeId member) {
      const JsonKind kind = index_.Kind(member);
      const TreeItem item = visit_.Member(parent, member, KindToImage(kind));
      if (item == kSkipSubtree) return;
      if (kind == kKindObject) Members(member, item);
    });
  }

  void Elements(IndexNodeId array, TreeItem parent) {
    const IndexNodeId end = index_.SubtreeEnd(array);
    std::uint32_t position = 0;
    for (IndexNodeId element = JsonIndex::FirstChild(array); element < end && !visit_.Stopped();
         element = index_.NextSibling(element)) {
      const JsonKind kind = index_.Kind(element);
      const TreeItem item = visit_.Element(parent, position++, element, KindToImage(kind));
      if (kind == kKindObject && item != kSkipSubtree) Members(element, item);
    }
  }

  const JsonIndex& index_;
  Visitor& visit_;
};
