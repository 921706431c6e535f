#pragma once
// Fills a tree box from the document index: exactly the items that BuildTree
// adds over the engine's document of the same text, with the same texts,
// pictures and parents, in the same order.
#include <memory>

#include "document/cancel_token.h"
#include "document/element_marks.h"
#include "document/json_index.h"
#include "tree/tree_sink.h"

class TreeStore;

// True when the index alone can tell every item. Top-level names are read by
// the document as paths, so a name that reads as anything but the root's own
// member (a dot, the root name, "[0]") is left to the engine; so is a name
// holding CR LF, which the member listing splits.
bool IndexBuildsTree(const JsonIndex& index);

// Builds below parent -1. Only where IndexBuildsTree is true. An empty store
// that keeps references is written in one pass (BuildTreeDirectly) where that
// pass is sure; any other box, or any other document, by the walk. A box that keeps
// texts by reference shares the index, which then lives as long as its items.
// Once cancel is cancelled the build stops within a few thousand items,
// leaving the box part-filled (a store: empty). The walk goes over the elements of every
// array it lists and marks the long ones in marks, when given.
void BuildTreeFromIndex(const std::shared_ptr<const JsonIndex>& index, TreeSink& box,
                        const CancelToken* cancel = nullptr, ElementMarks* marks = nullptr);

// The build item by item, whatever the box: the walk the direct build below
// must match.
void BuildTreeByWalk(const std::shared_ptr<const JsonIndex>& index, TreeSink& box,
                     const CancelToken* cancel = nullptr, ElementMarks* marks = nullptr);

// The build BuildTreeFromIndex makes into an empty store that keeps references: the items written
// straight from the index's records in one pass, with no call per item, and
// taken by the store whole. The store ends exactly as the walk would leave
// it. False, with the store untouched, where the pass cannot be sure of that:
// an object it lists whose members the engine orders otherwise, a store that
// already holds items, more records than a reference names. Cancelled, it
// answers true with the store left empty: a cut tree is dropped by whoever
// cancelled it, whether the walk left it part-filled or the pass empty.
bool BuildTreeDirectly(const std::shared_ptr<const JsonIndex>& index, TreeStore& store,
                       const CancelToken* cancel = nullptr, ElementMarks* marks = nullptr);
