#include "app/tree_commands.h"

#include <memory>
#include <optional>

#include "tree/code_snippet.h"
#include "document/json_syntax.h"
#include "tree/selection_path.h"
#include "tree/viewed_document.h"

TreeCommands::TreeCommands(Toolkit& toolkit) : toolkit_(toolkit) {}

void TreeCommands::Parse() {
  const SharedText source = toolkit_.SourceText();
  if (source.IsEmpty()) {
    toolkit_.Tree().Clear();
    shown_tree_ = 0;
    toolkit_.MessageBox(NoSourceMessage(), MessageKind::Information, ParseFailedTitle());
    return;
  }
  // The tree is built into a store of its own and handed over whole at the
  // end, so a cancelled Parse leaves the tree box as it was.
  struct Outcome {
    ScriptErrorInfo error;
    qsizetype error_offset = -1;  // where the error's line and column point, when they do
    TreeStore items;
    int tree = 0;  // the document's number for it
  };
  auto outcome = std::make_shared<Outcome>();
  toolkit_.Work().Start(
      LongWork{ParseTitle(),
               [source, outcome](ViewedDocument& document, WorkProgress& progress) {
                 document.Load(source, progress.Token());
                 if (progress.Cancelled()) return;
                 outcome->error = document.Error();
                 if (outcome->error.Number != 0 && outcome->error.Line > 0) {
                   outcome->error_offset =
                       OffsetInText(document.SourceText(),
                                    TextPosition{outcome->error.Line, outcome->error.Column});
                 }
                 progress.Report(500);
                 if (outcome->error.Number == 0 && !progress.Cancelled()) {
                   document.BuildTree(outcome->items, progress.Token());
                   outcome->tree = document.TreesBuilt();
                 }
               },
               [this, outcome] {
                 ShowParsed(outcome->error, outcome->error_offset, outcome->items, outcome->tree);
               }});
}

void TreeCommands::ShowParsed(const ScriptErrorInfo& error, qsizetype error_offset,
                              TreeStore& items, int tree_number) {
  TreeStore& tree = toolkit_.Tree();
  shown_tree_ = error.Number == 0 ? tree_number : 0;
  // The JSON text null loads as false too, but without a script error: it is
  // JSON that lists nothing, like a number or {}, and gives an empty tree.
  if (error.Number != 0) {
    tree.Clear();
    // Before the message, so that the place shows behind it.
    if (error_offset >= 0) toolkit_.MarkSourcePlace(error_offset);
    toolkit_.MessageBox(InvalidJsonMessage(error.Line, error.Column), MessageKind::Warning,
                        ParseFailedTitle());
    return;
  }
  tree.TakeItems(items);
}

void TreeCommands::ShowSelectedNode() {
  // The path box changes even when no value can be shown: it is written before
  // the source text is read.
  const QString path = SelectedItemPath(toolkit_.Tree());
  toolkit_.SetText(EditBox::Path, path);
  const SharedText source = toolkit_.SourceText();

  auto value = std::make_shared<std::optional<SharedText>>();
  toolkit_.Work().Start(
      LongWork{ShowValueTitle(),
               [source, path, value](ViewedDocument& document, WorkProgress& progress) {
                 // The document is kept for the next selection rather than reset:
                 // reading a value leaves it as loaded, so the next reuse sees
                 // what a fresh load would.
                 document.Load(source, progress.Token());
                 if (document.Loaded()) {
                   *value = document.ValueText(path, progress.Token());
                 }
               },
               [this, value] {
                 if (*value) toolkit_.SetDisplayText(**value);
               }});
}

void TreeCommands::GenerateSnippet() {
  const QString path = toolkit_.Text(EditBox::Path);
  if (path.isEmpty()) {
    toolkit_.MessageBox(NothingParsedMessage(), MessageKind::Warning, CopyFailedTitle());
    return;
  }
  const QString snippet = BuildSnippet(path);
  if (toolkit_.SetClipboardText(snippet)) {
    toolkit_.MessageBox(SnippetNotice() + snippet, MessageKind::Plain, CopiedTitle());
  }
}
