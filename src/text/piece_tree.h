#pragma once
// The pieces of a text in order, in a balanced tree (a treap: a binary
// search tree by order, a heap by random priority) in which every node also
// holds the length and the number of line breaks of its subtree. Finding a
// position or a line, and replacing a range, cost time in the logarithm of the
// number of pieces, whatever the length of the text.
#include <QtGlobal>
#include <cstdint>
#include <vector>

#include "text/piece_texts.h"

class PieceTree {
 public:
  explicit PieceTree(const PieceTexts& texts) : texts_(texts) {}

  // Drops every piece and holds `piece` alone (nothing when it is empty).
  void Reset(const Piece& piece);

  qsizetype Length() const { return LengthOf(root_); }
  qsizetype BreakCount() const { return BreaksOf(root_); }
  qsizetype PieceCount() const { return static_cast<qsizetype>(nodes_.size() - free_.size()); }

  struct Found {
    Piece piece;
    qsizetype start = 0;          // of the piece in the text
    qsizetype breaks_before = 0;  // in the pieces before it
  };
  // The piece that holds `position`, which must lie inside the text.
  Found PieceAt(qsizetype position) const;
  // The piece in which line break `number` (from 1) ends.
  Found PieceWithBreak(qsizetype number) const;

  // Where a replacement had to cut a piece in two.
  struct Cuts {
    bool at_from = false;
    bool at_end = false;
  };
  // Puts `pieces` in place of the range [from, from + length); returns the
  // pieces taken out, in order.
  std::vector<Piece> Replace(qsizetype from, qsizetype length, const std::vector<Piece>& pieces,
                             Cuts* cuts);
  // Makes the pieces that meet at `position` one piece, when they are
  // neighbouring runs of the same text.
  void JoinAt(qsizetype position);

  // Calls visit(piece, start) for each piece that overlaps [from, to), in order.
  template <typename Visit>
  void ForEachPiece(qsizetype from, qsizetype to, Visit visit) const {
    VisitRange(root_, 0, from, to, visit);
  }

  qsizetype MemoryBytes() const;

 private:
  using NodeId = int32_t;
  static constexpr NodeId kNone = -1;

  struct Node {
    Piece piece;
    qsizetype length = 0;  // of the subtree
    qsizetype breaks = 0;  // of the subtree
    NodeId left = kNone;
    NodeId right = kNone;
    uint32_t priority = 0;
  };
  struct Halves {
    NodeId left = kNone;
    NodeId right = kNone;
  };

  qsizetype LengthOf(NodeId n) const { return n == kNone ? 0 : nodes_[size_t(n)].length; }
  qsizetype BreaksOf(NodeId n) const { return n == kNone ? 0 : nodes_[size_t(n)].breaks; }
  Node& At(NodeId n) { return nodes_[size_t(n)]; }
  const Node& At(NodeId n) const { return nodes_[size_t(n)]; }

  NodeId NewNode(const Piece& piece);
  void FreeSubtree(NodeId n, std::vector<Piece>* pieces);
  void Update(NodeId n);
  NodeId Merge(NodeId left, NodeId right);
  Halves Split(NodeId n, qsizetype position, bool* cut);
  Halves SplitInsidePiece(NodeId n, qsizetype offset);
  NodeId Build(const std::vector<Piece>& pieces);
  NodeId Leftmost(NodeId n) const;
  NodeId Rightmost(NodeId n) const;

  template <typename Visit>
  void VisitRange(NodeId n, qsizetype base, qsizetype from, qsizetype to, Visit& visit) const {
    if (n == kNone || from >= to) return;
    const Node& node = At(n);
    const qsizetype start = base + LengthOf(node.left);
    const qsizetype end = start + node.piece.length;
    if (from < start) VisitRange(node.left, base, from, to, visit);
    if (from < end && to > start) visit(node.piece, start);
    if (to > end) VisitRange(node.right, end, from, to, visit);
  }

  const PieceTexts& texts_;
  std::vector<Node> nodes_;
  std::vector<NodeId> free_;
  NodeId root_ = kNone;
  uint32_t random_state_ = 0x9E3779B9u;
};
