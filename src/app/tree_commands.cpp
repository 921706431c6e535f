#include "app/tree_commands.h"

#include "tree/code_snippet.h"
#include "tree/selection_path.h"

namespace {

const QString kParseFailedTitle = QStringLiteral("解析失败：");

}  // namespace

TreeCommands::TreeCommands(Toolkit& toolkit) : toolkit_(toolkit) {}
TreeCommands::~TreeCommands() = default;

void TreeCommands::Parse() {
  TreeBox& tree = toolkit_.Tree();
  tree.Clear();
  const QString source = toolkit_.Text(EditBox::Source);
  if (source.isEmpty()) {
    toolkit_.MessageBox(QStringLiteral("解析失败，没有源文件!!!"), kMessageInformation,
                        kParseFailedTitle);
    return;
  }

  document_.Load(source);
  // The JSON text null loads as false too, but without a script error: it is
  // JSON that lists nothing, like a number or {}, and gives an empty tree.
  const ScriptErrorInfo& error = document_.Error();
  if (error.Number != 0) {
    toolkit_.MessageBox(
        QStringLiteral("解析失败，源文件不是有效的JSON：第 %1 行，第 %2 列有错误!!!")
            .arg(error.Line)
            .arg(error.Column),
        kMessageExclamation, kParseFailedTitle);
    return;
  }

  tree.BeginUpdate();
  document_.BuildTree(tree);
  tree.EndUpdate();
}

void TreeCommands::ShowSelectedNode() {
  // The path box changes even when no value can be shown: it is written before
  // the source text is read.
  const QString path = SelectedItemPath(toolkit_.Tree());
  toolkit_.SetText(EditBox::Path, path);

  document_.Load(toolkit_.Text(EditBox::Source));
  // The document is kept for the next selection rather than reset: reading a
  // value leaves it as loaded, so the next reuse sees what a fresh load would.
  if (document_.Loaded()) toolkit_.SetText(EditBox::Display, document_.ValueJson(path));
}

void TreeCommands::GenerateSnippet() {
  const QString path = toolkit_.Text(EditBox::Path);
  if (path.isEmpty()) {
    toolkit_.MessageBox(QStringLiteral("请先解析数据!!!"), kMessageExclamation,
                        QStringLiteral("Json代码复制失败："));
    return;
  }
  const QString snippet = BuildSnippet(path);
  if (toolkit_.SetClipboardText(snippet)) {
    toolkit_.MessageBox(SnippetNotice() + snippet, kMessageOk,
                        QStringLiteral("Json代码复制成功："));
  }
}
