#pragma once
// Fills a tree box from the document index: exactly the items that BuildTree
// adds over the engine's document of the same text, with the same texts,
// pictures and parents, in the same order.
#include <memory>

#include "document/cancel_token.h"
#include "document/element_marks.h"
#include "document/json_index.h"
#include "tree/tree_sink.h"

// True when the index alone can tell every item. Top-level names are read by
// the document as paths, so a name that reads as anything but the root's own
// member (a dot, the root name, "[0]") is left to the engine; so is a name
// holding CR LF, which the member listing splits.
bool IndexBuildsTree(const JsonIndex& index);

// Builds below parent -1. Only where IndexBuildsTree is true. A box that keeps
// texts by reference shares the index, which then lives as long as its items.
// Once cancel is cancelled the build stops within a few thousand items,
// leaving the box part-filled. The walk goes over the elements of every
// array it lists and marks the long ones in marks, when given.
void BuildTreeFromIndex(const std::shared_ptr<const JsonIndex>& index, TreeSink& box,
                        const CancelToken* cancel = nullptr, ElementMarks* marks = nullptr);
