#include "tree/selection_path.h"

#include <algorithm>
#include <vector>

#include "tree/tree_store.h"

bool IsAllDigits(QByteArrayView bytes) {
  if (bytes.isEmpty()) return false;
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 48 && byte <= 57;
  });
}

bool IsAllDigits(QStringView text) {
  // A character outside ASCII encodes to bytes above 127, none of them digits,
  // so judging the UTF-16 units gives the same answer as the bytes.
  if (text.isEmpty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
}

QString RawItemPath(const TreeReader& box, TreeItem item) {
  const std::vector<ItemPlace> lineage = box.Lineage(item);
  if (lineage.size() < 2) return box.ItemText(item);
  // One text per level, the top level's first.
  QString raw;
  for (const ItemPlace& place : lineage) {
    if (place.item != item) {
      raw += box.ItemText(place.item);
      raw += u'.';
    }
  }
  raw += box.ItemText(item);
  return raw;
}

// Every dot of the joined text is one that split it, and no piece written
// holds a dot, so each ".[" the fold removes is the dot before a piece that
// starts with "[": leaving that dot out piece by piece gives the same text.
QString PathOfPieces(QStringView raw, bool opens_path) {
  QString path;
  path.reserve(raw.size() + 8);
  bool first = opens_path;
  qsizetype begin = 0;
  while (true) {
    const qsizetype dot = raw.indexOf(u'.', begin);
    const QStringView piece = raw.sliced(begin, (dot < 0 ? raw.size() : dot) - begin);
    const bool digits = IsAllDigits(piece);
    if (!first && !digits && !piece.startsWith(u'[')) path += u'.';
    first = false;
    if (digits) {
      path += u'[';
      path += piece;
      path += u']';
    } else {
      path += piece;
    }
    if (dot < 0) return path;
    begin = dot + 1;
  }
}

QString PathFromRawPath(const QString& raw) { return PathOfPieces(raw, true); }

QString ItemPath(const TreeReader& box, TreeItem item) {
  return PathFromRawPath(RawItemPath(box, item));
}

QString SelectedItemPath(const TreeStore& store) {
  return ItemPath(store, store.CurrentSelection());
}
