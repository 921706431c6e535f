/*
 * Keeps the pieces as nodes of one array, linked by index, and edits them by cutting the tree with
 * Split and putting it together again with Merge. No node stores its position: lookups add up the
 * subtree lengths and breaks to the left on the way down from the root. These totals must
 * therefore be right after every change of a link. Emptied slots wait in free_ for the next new
 * node, while cutting and joining the pieces themselves is left to texts_.
 */
#include "text/piece_tree.h"

void PieceTree::Reset(const Piece& piece) {
  nodes_.clear();
  // clear() alone keeps the capacity, which MemoryBytes counts.
  nodes_.shrink_to_fit();
  free_.clear();
  free_.shrink_to_fit();
  root_ = kNone;
  if (piece.length > 0) root_ = NewNode(piece);
}

PieceTree::Found PieceTree::PieceAt(qsizetype position) const {
  Found found;
  NodeId n = root_;
  qsizetype base = 0;
  // Nothing here tests for kNone: the walk ends only because the position lies in [0, Length()),
  // so an empty tree must not be asked.
  while (true) {
    const Node& node = At(n);
    const qsizetype start = base + LengthOf(node.left);
    if (position < start) {
      n = node.left;
      continue;
    }
    const qsizetype end = start + node.piece.length;
    if (position < end) {
      found.piece = node.piece;
      found.start = start;
      found.breaks_before += BreaksOf(node.left);
      return found;
    }
    found.breaks_before += BreaksOf(node.left) + node.piece.breaks;
    base = end;
    n = node.right;
  }
}

// The number must be in 1 to BreakCount(). With pieces of 2 and 3 breaks, number 3 passes the
// first piece (breaks_before 2, number now 1) and stops in the second, at its first break.
PieceTree::Found PieceTree::PieceWithBreak(qsizetype number) const {
  Found found;
  NodeId n = root_;
  qsizetype base = 0;
  while (true) {
    const Node& node = At(n);
    const qsizetype left_breaks = BreaksOf(node.left);
    if (number <= left_breaks) {
      n = node.left;
      continue;
    }
    const qsizetype start = base + LengthOf(node.left);
    found.breaks_before += left_breaks;
    number -= left_breaks;
    if (number <= node.piece.breaks) {
      found.piece = node.piece;
      found.start = start;
      return found;
    }
    found.breaks_before += node.piece.breaks;
    number -= node.piece.breaks;
    base = start + node.piece.length;
    n = node.right;
  }
}

std::vector<Piece> PieceTree::Replace(qsizetype from, qsizetype length,
                                      const std::vector<Piece>& pieces, Cuts* cuts) {
  *cuts = Cuts{};
  const Halves before = Split(root_, from, &cuts->at_from);
  // Positions in before.right count from its own start, hence length and not from + length. Taking
  // 4 units at 3 out of a single piece of 10 cuts twice, into 3, 4 and 3; a length of 0 never cuts
  // here.
  const Halves rest = Split(before.right, length, &cuts->at_end);
  std::vector<Piece> removed;
  FreeSubtree(rest.left, &removed);
  // Build runs after the removed nodes are freed, so it can reuse their slots.
  root_ = Merge(before.left, Merge(Build(pieces), rest.right));
  return removed;
}

void PieceTree::JoinAt(qsizetype position) {
  // Past this test both halves hold at least one piece, which Rightmost and Leftmost need.
  if (position <= 0 || position >= Length()) return;
  // A position inside a piece is cut here and joined again below.
  bool cut = false;
  const Halves halves = Split(root_, position, &cut);
  const NodeId last = Rightmost(halves.left);
  const NodeId first = Leftmost(halves.right);
  if (!texts_.Adjoin(At(last).piece, At(first).piece)) {
    root_ = Merge(halves.left, halves.right);
    return;
  }
  // Take both pieces out as single nodes, and put back one in their place.
  const Halves left = Split(halves.left, LengthOf(halves.left) - At(last).piece.length, &cut);
  // Both of these splits fall between pieces, so they cut nothing and create no node: left.right
  // and right.left are each exactly one node.
  const Halves right = Split(halves.right, At(first).piece.length, &cut);
  At(left.right).piece = texts_.Join(At(left.right).piece, At(right.left).piece);
  Update(left.right);
  // The piece lives on in the joined one; only its slot is given back.
  FreeSubtree(right.left, nullptr);
  root_ = Merge(Merge(left.left, left.right), right.right);
}

qsizetype PieceTree::MemoryBytes() const {
  return static_cast<qsizetype>(nodes_.capacity() * sizeof(Node) +
                                free_.capacity() * sizeof(NodeId));
}

PieceTree::NodeId PieceTree::NewNode(const Piece& piece) {
  // xorshift: priorities need only be spread, not unpredictable.
  random_state_ ^= random_state_ << 13;
  // The state must never be zero, since these steps would keep it zero and give every node the
  // same priority. It starts nonzero, and they never turn a nonzero state into zero.
  random_state_ ^= random_state_ >> 17;
  random_state_ ^= random_state_ << 5;
  Node node;
  node.piece = piece;
  node.length = piece.length;
  node.breaks = piece.breaks;
  node.priority = random_state_;
  if (!free_.empty()) {
    const NodeId n = free_.back();
    free_.pop_back();
    // Overwrites the whole slot, so links left from its former use go back to kNone.
    At(n) = node;
    return n;
  }
  nodes_.push_back(node);
  return static_cast<NodeId>(nodes_.size() - 1);
}

// Frees the nodes of a subtree, handing their pieces out in order.
void PieceTree::FreeSubtree(NodeId n, std::vector<Piece>* pieces) {
  if (n == kNone) return;
  FreeSubtree(At(n).left, pieces);
  if (pieces != nullptr) pieces->push_back(At(n).piece);
  FreeSubtree(At(n).right, pieces);
  free_.push_back(n);
}

// Reads only the direct children, whose totals must be right already; Merge and Split therefore
// update on the way back up.
void PieceTree::Update(NodeId n) {
  Node& node = At(n);
  node.length = LengthOf(node.left) + node.piece.length + LengthOf(node.right);
  node.breaks = BreaksOf(node.left) + node.piece.breaks + BreaksOf(node.right);
}

// Everything in left comes before everything in right. The root with the higher priority stays on
// top, and the other tree is merged into its inner side, which keeps both the order and the heap.
PieceTree::NodeId PieceTree::Merge(NodeId left, NodeId right) {
  if (left == kNone) return right;
  if (right == kNone) return left;
  if (At(left).priority > At(right).priority) {
    const NodeId merged = Merge(At(left).right, right);
    At(left).right = merged;
    Update(left);
    return left;
  }
  const NodeId merged = Merge(left, At(right).left);
  At(right).left = merged;
  Update(right);
  return right;
}

// The subtree split into the first `position` units and the rest; a piece
// across the split is cut in two, and *cut says so.
PieceTree::Halves PieceTree::Split(NodeId n, qsizetype position, bool* cut) {
  if (n == kNone) return {};
  const qsizetype start = LengthOf(At(n).left);
  // A split at either edge of a piece leaves it whole. With 4 units on the left and a piece of 6,
  // position 4 puts n in the right half, 10 in the left half, and 7 cuts the piece at offset 3.
  if (position <= start) {
    const Halves halves = Split(At(n).left, position, cut);
    At(n).left = halves.right;
    Update(n);
    return {halves.left, n};
  }
  const qsizetype end = start + At(n).piece.length;
  if (position >= end) {
    const Halves halves = Split(At(n).right, position - end, cut);
    At(n).right = halves.left;
    Update(n);
    return {n, halves.right};
  }
  *cut = true;
  return SplitInsidePiece(n, position - start);
}

// Node n keeps its left subtree and the head of its piece; the tail becomes a
// node of its own, merged with n's right subtree.
PieceTree::Halves PieceTree::SplitInsidePiece(NodeId n, qsizetype offset) {
  const auto [head, tail] = texts_.Cut(At(n).piece, offset);
  const NodeId tail_node = NewNode(tail);  // may move the nodes: no references held
  const NodeId right = At(n).right;
  At(n).piece = head;
  At(n).right = kNone;
  Update(n);
  // The tail has a random priority of its own, so it may belong below nodes of the right subtree;
  // Merge finds its place.
  return {n, Merge(tail_node, right)};
}

PieceTree::NodeId PieceTree::Build(const std::vector<Piece>& pieces) {
  NodeId built = kNone;
  for (const Piece& piece : pieces) {
    // An empty piece gets no node, as it would hold no position to find.
    if (piece.length > 0) built = Merge(built, NewNode(piece));
  }
  return built;
}

PieceTree::NodeId PieceTree::Leftmost(NodeId n) const {
  while (At(n).left != kNone) n = At(n).left;
  return n;
}

PieceTree::NodeId PieceTree::Rightmost(NodeId n) const {
  while (At(n).right != kNone) n = At(n).right;
  return n;
}
