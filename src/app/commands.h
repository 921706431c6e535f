#pragma once
// Every command of the window over one toolkit, one method per command, so
// that the window binds each control to a member (&Commands::Parse, ...). What
// a command does lives in its own file: tree_commands, text_commands,
// view_commands and source_commands.
#include <QString>

#include "app/source_commands.h"
#include "app/text_commands.h"
#include "app/toolkit.h"
#include "app/tree_commands.h"
#include "app/view_commands.h"

class Commands {
 public:
  // toolkit must outlive the commands.
  explicit Commands(Toolkit& toolkit)
      : tree_(toolkit), text_(toolkit), view_(toolkit), source_(toolkit) {}
  Commands(const Commands&) = delete;
  Commands& operator=(const Commands&) = delete;

  // 按钮_解析按钮, 树型框 event 0, 按钮_生成代码.
  void Parse() { tree_.Parse(); }
  void ShowSelectedNode() { tree_.ShowSelectedNode(); }
  void GenerateSnippet() { tree_.GenerateSnippet(); }

  // 按钮_格式化文本, 按钮_压缩.
  void Format() { text_.Format(); }
  void Compress() { text_.Compress(); }

  // 按钮_展开, 按钮_收缩.
  void ExpandAll() { view_.ExpandAll(); }
  void CollapseAll() { view_.CollapseAll(); }

  // 按钮_清空J, 按钮1, 按钮2, 拖放对象1's Got file (and the file the tool
  // starts with), Ctrl+O.
  void Clear() { source_.Clear(); }
  void LoadSample1() { source_.LoadSample1(); }
  void LoadSample2() { source_.LoadSample2(); }
  void LoadFile(const QString& file_name) { source_.LoadFile(file_name); }
  void OpenFile() { source_.OpenFile(); }

 private:
  TreeCommands tree_;
  TextCommands text_;
  ViewCommands view_;
  SourceCommands source_;
};
