#pragma once
// Fills a tree box with the members and elements of a loaded document: one item
// per member of an object and per element of an array, with the picture of its
// kind, depth-first in the order of adding.
#include "document/json_document.h"
#include "tree/tree_sink.h"

// Builds below parent -1 from the document as it was loaded; the document is
// read, never changed. Whatever the load gave (a failed load, a root that is not
// an object) adds just what its queries list, which may be nothing.
//
// The items are those of listing each value through the document's own queries
// (GetMemberNames, GetKind, GetCount, 取通用属性) at the paths the top-level names
// and selectors make, top-level names taken as written, a second try of an
// unresolved top-level name as "[name]", arrays opened only where met as a
// listed member. The document is loaded once; its values are read from its
// engine directly, with no script compiled per value, and the walk keeps its own
// stack, so no depth limit applies.
//
// Cancelling the token stops the build within a few thousand items and
// interrupts the engine, leaving the box part-filled.
void BuildTree(const 类_json& document, TreeSink& box, const CancelToken* cancel = nullptr);
