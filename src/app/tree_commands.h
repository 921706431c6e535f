#pragma once
// The three commands of the tree visualizer, bound by the shell to Parse, the
// tree box's selection event and Generate. Parse and the selection read the
// document on the toolkit's long-work thread, where the document loaded by the
// last of them is kept, so a selection on an unchanged source text needs no
// second load.
#include <QString>
#include <memory>

#include "app/toolkit.h"
#include "app/user_texts.h"
#include "document/script_error_info.h"
#include "tree/item_spans.h"
#include "tree/tree_store.h"

class TreeCommands {
 public:
  explicit TreeCommands(Toolkit& toolkit);
  TreeCommands(const TreeCommands&) = delete;
  TreeCommands& operator=(const TreeCommands&) = delete;

  // 按钮_解析按钮: clears the tree box, then fills it from the source text.
  // The box stays empty when the Parse is cancelled.
  void Parse();
  // 树型框 event 0: the selected item's path into 输出框, its value into 显示框.
  void ShowSelectedNode();
  // 按钮_生成代码: a code snippet for the path in 输出框 onto the clipboard.
  void GenerateSnippet();
  // Selects the innermost item whose text holds the source box's caret, as
  // a click on it would; says why instead when the text changed since Parse
  // or no item is there.
  void ShowInTree();

  // The places of the tree's items in the source text while the text is the
  // one parsed; null otherwise.
  const ItemSpans* Spans() const;
  // The value of a tree item exactly as the source text writes it (UTF-8),
  // while the text is the one parsed; nullopt otherwise.
  std::optional<QByteArray> RawValue(TreeItem item) const;
  // The item's value as the source text writes it onto the clipboard; while
  // the text is not the one parsed, says so instead.
  void CopyAsWritten(TreeItem item);

  // The number the document gave the tree the box shows (ViewedDocument::
  // TreesBuilt); 0 while the box shows no parsed tree.
  int ShownTree() const { return shown_tree_; }

 private:
  void ShowParsed(const ScriptErrorInfo& error, qsizetype error_offset, TreeStore& items, int tree);
  // Tints the current item's text in the source box, or takes the tint away.
  void TintSelectedItem();

  Toolkit& toolkit_;
  int shown_tree_ = 0;
  // Of the tree shown, and the source box's change count it was parsed at.
  std::shared_ptr<const ItemSpans> spans_;
  quint64 parsed_changes_ = 0;
};
