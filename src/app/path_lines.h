#pragma once
// The lines of `jelvaro paths`: one per Parse item, in the tree's order, the
// item's path in one form, a TAB, and what selecting the item shows: a
// scalar's JSON, {} or [] for a container, nothing when selection shows
// nothing. Written in pieces as they are made, so that a large document
// streams its lines instead of holding them all.
#include <functional>
#include <string_view>

#include "tree/path_forms.h"
#include "tree/viewed_document.h"

// Takes the next stretch of lines; false to stop (the output failed).
using PathLinesOutput = std::function<bool(std::string_view)>;

// Builds the document's tree, as Parse would, and writes its lines. The
// path box's form and the pointer write backslash, TAB, CR and LF inside a
// name as \\ \t \r \n, as `jelvaro tree` does, so that each item stays one
// line; the other forms escape them already. False when the output failed.
bool WritePathLines(ViewedDocument& document, PathForm form, const PathLinesOutput& output);
