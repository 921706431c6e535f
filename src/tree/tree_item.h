#pragma once
// A tree item as the builders, the store and its readers name it, and the text
// an array element's item shows.
#include <QString>
#include <QStringView>

#include "tree/node_image.h"

// Index of a tree item in the order items were added; -1 is no item and, as a
// parent, the top level.
using TreeItem = int;

// An array element's item shows its position: "[0]", "[1]", ...; a member's
// item shows the member's name unchanged.
inline QString ElementItemText(quint32 position) {
  return u'[' + QString::number(position) + u']';
}
// Whether a text has the form of an element's ("[" digits "]").
inline bool IsElementItemText(QStringView text) {
  if (text.size() < 3 || text.front() != u'[' || text.back() != u']') return false;
  for (const QChar c : text.sliced(1, text.size() - 2)) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}
