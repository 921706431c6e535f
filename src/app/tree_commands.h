#pragma once
// The three commands of the tree visualizer, bound by the shell to Parse, the
// tree box's selection event and Generate. They hold the document loaded by the
// last Parse or selection, so a selection on an unchanged source text needs no
// second load.
#include "app/toolkit.h"
#include "tree/viewed_document.h"

class TreeCommands {
 public:
  explicit TreeCommands(Toolkit& toolkit);
  ~TreeCommands();
  TreeCommands(const TreeCommands&) = delete;
  TreeCommands& operator=(const TreeCommands&) = delete;

  // 按钮_解析按钮: fills the tree box from the source text.
  void Parse();
  // 树型框 event 0: the selected item's path into 输出框, its value into 显示框.
  void ShowSelectedNode();
  // 按钮_生成代码: a code snippet for the path in 输出框 onto the clipboard.
  void GenerateSnippet();

  // How many times a source text has been loaded, by Parse or by a selection on
  // a changed text, and how many of those loads needed the engine.
  int LoadCount() const { return document_.IndexBuilds(); }
  int EngineLoadCount() const { return document_.EngineLoads(); }

 private:
  Toolkit& toolkit_;
  ViewedDocument document_;
};
