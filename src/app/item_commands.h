#pragma once
// The tree item's own menu: its path copied in each form, its value copied as
// the display box shows it (formatted) or, for a string, as its text, and its
// whole subtree expanded or collapsed. The clipboard goes through the toolkit.
#include <QString>

#include "app/toolkit.h"
#include "tree/path_forms.h"

class ItemCommands {
 public:
  explicit ItemCommands(Toolkit& toolkit) : toolkit_(toolkit) {}

  // The item's path in the form onto the clipboard.
  void CopyPath(TreeItem item, PathForm form);
  // What selecting the item shows (or, where that is nothing, the item's own
  // value), formatted as Format writes it, onto the clipboard. The value is
  // read on the long-work thread, as selection reads it.
  void CopyValue(TreeItem item);
  // For an item whose selection shows a string: the string's text itself,
  // escapes decoded. Nothing for any other value.
  void CopyText(TreeItem item);
  // The item and every item below it expanded (collapsed), in one batch.
  void ExpandSubtree(TreeItem item) { SetSubtreeExpanded(item, true); }
  void CollapseSubtree(TreeItem item) { SetSubtreeExpanded(item, false); }

 private:
  enum class ValueCopy { Formatted, Text };
  void CopyShownValue(TreeItem item, ValueCopy copy);
  void SetSubtreeExpanded(TreeItem item, bool expanded);
  bool IsItem(TreeItem item);

  Toolkit& toolkit_;
};

// The text of a JSON string value ("a\nb" gives a, a line break, b); false
// when json is not one string.
bool DecodedJsonString(QStringView json, QString& text);
