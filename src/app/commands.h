#pragma once
// Every command of the window over one toolkit, one method per command, so
// that the window binds each control to a member (&Commands::Parse, ...). What
// a command does lives in its own file: tree_commands, text_commands,
// view_commands, source_commands and save_commands.
//
// While a command's long part runs, every other command is refused with a
// short message rather than queued unseen; only a newer selection replaces a
// selection whose value is still being read, so moving through the tree by
// keys never meets the message.
#include <QByteArray>
#include <QString>
#include <optional>

#include "app/find_commands.h"
#include "app/item_commands.h"
#include "app/save_commands.h"
#include "app/source_commands.h"
#include "app/source_file.h"
#include "app/text_commands.h"
#include "app/toolkit.h"
#include "app/tree_commands.h"
#include "app/user_texts.h"
#include "app/view_commands.h"

class Commands {
 public:
  // toolkit must outlive the commands.
  explicit Commands(Toolkit& toolkit)
      : toolkit_(toolkit),
        tree_(toolkit),
        text_(toolkit),
        view_(toolkit),
        item_(toolkit),
        file_(toolkit),
        save_(toolkit, file_),
        source_(toolkit, file_, save_),
        find_(toolkit, tree_) {}
  Commands(const Commands&) = delete;
  Commands& operator=(const Commands&) = delete;

  // 按钮_解析按钮, 树型框 event 0, 按钮_生成代码.
  void Parse() {
    if (Refused()) return;
    // A count of matches of the tree shown is no longer wanted, and would
    // take a core from the Parse.
    find_.StopCounting();
    tree_.Parse();
  }
  void ShowSelectedNode();
  void GenerateSnippet() {
    if (!Refused()) tree_.GenerateSnippet();
  }
  // The source box's key and menu entry: the caret's item selected in the tree.
  void ShowInTree();
  // The value of a tree item as the source text writes it, while the text is
  // the one parsed (see TreeCommands::RawValue).
  std::optional<QByteArray> RawValue(TreeItem item) const { return tree_.RawValue(item); }

  // 按钮_格式化文本, 按钮_压缩.
  void Format() {
    if (!Refused()) text_.Format();
  }
  void Compress() {
    if (!Refused()) text_.Compress();
  }

  // 按钮_展开, 按钮_收缩.
  void ExpandAll() {
    if (!Refused()) view_.ExpandAll();
  }
  void CollapseAll() {
    if (!Refused()) view_.CollapseAll();
  }
  // Enter in 输出框.
  void GoToPath();

  // A tree item's menu (ItemCommands).
  void CopyItemPath(TreeItem item, PathForm form) {
    if (!Refused()) item_.CopyPath(item, form);
  }
  void CopyItemValue(TreeItem item) {
    if (!Refused()) item_.CopyValue(item);
  }
  void CopyItemText(TreeItem item) {
    if (!Refused()) item_.CopyText(item);
  }
  void CopyItemAsWritten(TreeItem item) {
    if (!Refused()) tree_.CopyAsWritten(item);
  }
  void ExpandItemSubtree(TreeItem item) {
    if (!Refused()) item_.ExpandSubtree(item);
  }
  void CollapseItemSubtree(TreeItem item) {
    if (!Refused()) item_.CollapseSubtree(item);
  }
  // The find bar: Enter, Shift+Enter, F3, Shift+F3 and its buttons.
  void Find(const QString& text, bool forward, bool case_sensitive);

  // 按钮_清空J, 按钮1, 按钮2, 拖放对象1's Got file (and the file the tool
  // starts with), Ctrl+O.
  void Clear() {
    if (!Refused()) source_.Clear();
  }
  void LoadSample1() {
    if (!Refused()) source_.LoadSample1();
  }
  void LoadSample2() {
    if (!Refused()) source_.LoadSample2();
  }
  void LoadFile(const QString& file_name) {
    if (source_.ReadingFile() || !Refused()) source_.LoadFile(file_name);
  }
  void OpenFile() {
    if (!Refused()) source_.OpenFile();
  }

  // Ctrl+S, Ctrl+Shift+S.
  void Save() {
    if (!Refused()) save_.Save();
  }
  void SaveAs() {
    if (!Refused()) save_.SaveAs();
  }
  // The window is asked to close: true when it may close now (see
  // SaveCommands::MayClose).
  bool MayClose() { return save_.MayClose(); }

  // What the window tells: the source box's modified flag changed, a text was
  // pasted or dropped into the empty source box, the window became active.
  void SourceModificationChanged() { file_.ModificationChanged(); }
  void SourcePastedIntoEmpty() { source_.PastedIntoEmpty(); }
  void WindowActivated() { source_.CheckFileOnDisk(); }

  // The file the source text came from; empty for none.
  const QString& FileName() const { return file_.Name(); }

 private:
  // True, after telling the user, while a long part runs.
  bool Refused();
  // Whether the part running is a selection's value read, which a newer
  // selection replaces.
  bool ReadingValue();

  Toolkit& toolkit_;
  TreeCommands tree_;
  TextCommands text_;
  ViewCommands view_;
  ItemCommands item_;
  SourceFile file_;
  SaveCommands save_;
  SourceCommands source_;
  FindCommands find_;
};
