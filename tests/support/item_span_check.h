#pragma once
// Checks every tree item's stretch of the source text against the engine: its
// value part, read alone, shows what the engine shows at the item's place;
// and a caret at the stretch's start finds the item again. Shared by the
// route fuzzer and the tests.
#include <QString>
#include <string>

#include "tree/item_spans.h"
#include "tree/tree_store.h"

// A path the engine reads one way only: each name quoted, each element by
// position (below an array, as the index holds the item's parent).
QString QuotedPath(const TreeStore& tree, const ItemSpans& spans, TreeItem item);

// Empty when every item passes; else the first fault.
std::string CheckItemSpans(const QString& source);
