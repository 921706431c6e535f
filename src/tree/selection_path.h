#pragma once
// The access path of a tree item, rebuilt from the texts of the item and its
// ancestors: member names as shown, element texts "[j]", all-digit pieces put in
// brackets.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "tree/tree_reader.h"

// True when the text has at least one byte and every byte is an ASCII digit.
// Bytes are judged one by one; a byte above 127 is never a digit.
bool IsAllDigits(QByteArrayView bytes);
// The same test on the text's bytes in the system code page (UTF-8): a
// character outside ASCII is never a digit.
bool IsAllDigits(QStringView text);

// The texts of the top-level ancestor, each ancestor below it and the item,
// joined by ".". For an item whose indent level is below 2, its own text.
QString RawItemPath(const TreeReader& box, TreeItem item);

// The relative path of a raw item path: each piece between dots, or "[" + piece
// + "]" for an all-digit piece, joined by "." with every ".[" then turned into "[".
QString PathFromRawPath(const QString& raw);

// The same rule for a stretch of the raw path that need not open it, such as
// one item's text: every piece so written, each with a "." before it unless it
// starts with "[" or is the first piece of a stretch that opens the path. The
// path of a raw path is thus the parts of its items, one after another.
QString PathOfPieces(QStringView raw, bool opens_path);

// The path the path box shows for the item: PathFromRawPath of its raw path.
QString ItemPath(const TreeReader& box, TreeItem item);

class TreeStore;
// The path of the store's current item.
QString SelectedItemPath(const TreeStore& store);
