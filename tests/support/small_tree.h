#pragma once
// A small tree for the commands and controls that open and close items.
#include "tree/tree_sink.h"

// Two top-level items with children, in order of adding: 0{1{2}} 3{4}.
void AddSmallTree(TreeSink& tree);
