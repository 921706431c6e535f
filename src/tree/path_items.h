#pragma once
// The tree item a typed path names: the way back from a path to the item, as
// the path box writes an item's path, or as the path grammar reads one.
#include <QStringView>
#include <QtGlobal>

#include "tree/tree_reader.h"

// Why a path names no item.
enum class PathMiss {
  None,      // an item was found
  NotFound,  // the piece names nothing below what came before it
  NotAPath,  // the path grammar cannot read the text from there on
};

struct PathItemLookup {
  TreeItem item = -1;  // -1 when the path names no item
  PathMiss miss = PathMiss::None;
  // The stretch of the typed path that failed: the piece that names nothing
  // (between dots that no quoted name holds), or the text from where the
  // path check fails to the end.
  qsizetype begin = 0;
  qsizetype end = 0;
};

// The item of the box that the relative path names, walking only the children
// of each item along the path. One step from an item to a child takes:
// - the child's part of the path as the path box writes it (PathOfPieces), so
//   that every path the box shows leads back to an item of that path, member
//   names with dots, spaces or quotes included;
// - or a quoted name selector ['...'] whose decoded name is the child's text.
// "[j]" thus takes an element "[j]" and a member named j, as the path box
// writes both. An array item's children are its elements "[0]", "[1]", ...,
// so below one only the element of that position is read. Where several items
// fit (repeated names, names with dots), the first in tree order wins; an
// item whose path, as the path box writes it, is the text itself wins over
// one reached by reading quoted names.
PathItemLookup FindPathItem(const TreeReader& box, QStringView path);
