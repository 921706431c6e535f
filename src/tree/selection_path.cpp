#include "tree/selection_path.h"

#include <QStringList>
#include <algorithm>
#include <vector>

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

QString RawItemPath(const TreeBox& box, TreeItem item) {
  const int level = box.IndentLevel(item);
  if (level < 2) return box.ItemText(item);
  // One ancestor per level above the item, nearest first.
  std::vector<QString> texts;
  texts.reserve(level);
  TreeItem p = box.Parent(item);
  for (int pass = 1; pass < level; ++pass) {
    texts.push_back(box.ItemText(p));
    p = box.Parent(p);
  }
  QString raw;
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    raw += *it;
    raw += u'.';
  }
  raw += box.ItemText(item);
  return raw;
}

QString PathFromRawPath(const QString& raw) {
  QString path;
  path.reserve(raw.size() + 8);
  for (const QString& piece : raw.split(u'.')) {
    if (IsAllDigits(piece)) {
      path += u'[';
      path += piece;
      path += u']';
    } else {
      path += piece;
    }
    path += u'.';
  }
  path.chop(1);
  path.replace(QStringLiteral(".["), QStringLiteral("["));
  return path;
}

QString SelectedItemPath(const TreeBox& box) {
  return PathFromRawPath(RawItemPath(box, box.CurrentSelection()));
}
