#include "tree/tree_commands.h"

#include "document/json_document.h"
#include "document/script_error_info.h"
#include "tree/code_snippet.h"
#include "tree/selection_path.h"
#include "tree/tree_builder.h"

// The document loaded by the last Parse or selection, with the source text it was
// loaded from. Loading the same text again gives the same document, and neither
// building the tree nor reading a value changes it, so it stands in for a fresh
// load as long as the source text is unchanged.
struct TreeCommands::LoadedDocument {
  QString source;
  类_json document;
  bool loaded = false;  // what 解析 returned
};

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

  // The earlier document goes first, so two large documents are never held at once.
  loaded_.reset();
  auto fresh = std::make_unique<LoadedDocument>();
  fresh->source = source;
  ScriptErrorInfo error;
  fresh->loaded = fresh->document.解析(source, &error);
  ++load_count_;
  loaded_ = std::move(fresh);
  // The JSON text null loads as false too, but without a script error: it is
  // JSON that lists nothing, like a number or {}, and gives an empty tree.
  if (error.Number != 0) {
    toolkit_.MessageBox(
        QStringLiteral("解析失败，源文件不是有效的JSON：第 %1 行，第 %2 列有错误!!!")
            .arg(error.Line)
            .arg(error.Column),
        kMessageExclamation, kParseFailedTitle);
    return;
  }

  tree.BeginUpdate();
  BuildTree(loaded_->document, tree);
  tree.EndUpdate();
}

void TreeCommands::ShowSelectedNode() {
  // The path box changes even when no value can be shown: it is written before
  // the source text is read.
  const QString path = SelectedItemPath(toolkit_.Tree());
  toolkit_.SetText(EditBox::Path, path);

  const QString source = toolkit_.Text(EditBox::Source);
  if (!loaded_ || loaded_->source != source) {
    loaded_.reset();
    auto fresh = std::make_unique<LoadedDocument>();
    fresh->source = source;
    fresh->loaded = fresh->document.解析(source);
    ++load_count_;
    loaded_ = std::move(fresh);
  }
  // The document is kept for the next selection rather than reset: reading a
  // value leaves it as loaded, so the next reuse sees what a fresh load would.
  if (loaded_->loaded) toolkit_.SetText(EditBox::Display, loaded_->document.取通用属性(path, true));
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
