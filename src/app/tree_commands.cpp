#include "app/tree_commands.h"

#include <memory>
#include <optional>

#include "tree/code_snippet.h"
#include "document/json_syntax.h"
#include "tree/selection_path.h"
#include "tree/viewed_document.h"

TreeCommands::TreeCommands(Toolkit& toolkit) : toolkit_(toolkit) {}

namespace {

// Empties the tree box at once, and lets its items go on the document's
// thread, ahead of any part started after: freeing a large tree takes a
// while, and with it goes the last hold on the index its texts are read
// from, so that a new text is indexed into memory the old one no longer
// holds.
void ClearTreeBox(Toolkit& toolkit) {
  auto released = std::make_shared<std::unique_ptr<TreeStore>>(std::make_unique<TreeStore>());
  (*released)->TakeItems(toolkit.Tree());
  toolkit.Work().Prepare([released](ViewedDocument&, WorkProgress&) { released->reset(); });
}

}  // namespace

void TreeCommands::Parse() {
  // The box is cleared first, so the old tree is gone even when the Parse
  // stops early; the old document is never held beside the new one.
  ClearTreeBox(toolkit_);
  shown_tree_ = 0;
  spans_.reset();
  toolkit_.TintSource(0, 0);
  const quint64 changes = toolkit_.SourceChangeCount();
  const SharedText source = toolkit_.SourceText();
  if (source.IsEmpty()) {
    toolkit_.MessageBox(NoSourceMessage(), MessageKind::Information, ParseFailedTitle());
    return;
  }
  // The tree is built into a store of its own and handed over whole at the
  // end, so the box shows it in one change.
  struct Outcome {
    ScriptErrorInfo error;
    qsizetype error_offset = -1;  // where the error's line and column point, when they do
    TreeStore items;
    int tree = 0;  // the document's number for it
    std::shared_ptr<const ItemSpans> spans;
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
                   // The text's units are counted here, off the window's thread.
                   outcome->spans = std::make_shared<const ItemSpans>(
                       document.SharedIndex(), document.IndexNamesItemsOf(outcome->tree));
                 }
               },
               [this, outcome, changes] {
                 ShowParsed(outcome->error, outcome->error_offset, outcome->items, outcome->tree);
                 if (shown_tree_ != 0) {
                   spans_ = outcome->spans;
                   parsed_changes_ = changes;
                 }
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

const ItemSpans* TreeCommands::Spans() const {
  if (!spans_ || shown_tree_ == 0 || toolkit_.SourceChangeCount() != parsed_changes_) {
    return nullptr;
  }
  return spans_.get();
}

std::optional<QByteArray> TreeCommands::RawValue(TreeItem item) const {
  const ItemSpans* spans = Spans();
  if (!spans) return std::nullopt;
  return spans->RawValue(toolkit_.Tree(), item);
}

void TreeCommands::CopyAsWritten(TreeItem item) {
  const std::optional<QByteArray> raw = RawValue(item);
  if (!raw) {
    toolkit_.MessageBox(AsWrittenNotKnownMessage(), MessageKind::Information,
                        CopyAsWrittenTitle());
    return;
  }
  toolkit_.SetClipboardText(QString::fromUtf8(*raw));
}

void TreeCommands::TintSelectedItem() {
  const ItemSpans* spans = Spans();
  const TreeStore& tree = toolkit_.Tree();
  const std::optional<TextStretchOfItem> stretch =
      spans ? spans->Stretch(tree, tree.CurrentSelection()) : std::nullopt;
  if (stretch) {
    toolkit_.TintSource(stretch->begin, stretch->end);
  } else {
    toolkit_.TintSource(0, 0);
  }
}

void TreeCommands::ShowInTree() {
  if (shown_tree_ == 0) {
    toolkit_.MessageBox(NothingParsedMessage(), MessageKind::Information, ShowInTreeTitle());
    return;
  }
  const ItemSpans* spans = Spans();
  if (!spans) {
    toolkit_.MessageBox(SourceChangedSinceParseMessage(), MessageKind::Information,
                        ShowInTreeTitle());
    return;
  }
  if (!spans->Ready()) {
    toolkit_.MessageBox(NoPlacesInTextMessage(), MessageKind::Information, ShowInTreeTitle());
    return;
  }
  const std::optional<TreeItem> item = spans->ItemAt(toolkit_.Tree(), toolkit_.SourceCaret());
  if (!item) {
    toolkit_.MessageBox(NoItemAtCaretMessage(), MessageKind::Information, ShowInTreeTitle());
    return;
  }
  toolkit_.SelectTreeItem(*item);
  // The current item hears no selection event again; its text is tinted
  // and scrolled to all the same.
  TintSelectedItem();
}

void TreeCommands::ShowSelectedNode() {
  // Once the text changed, the index of the one parsed is let go: the value
  // read below may load the new text, and two indexes would be held.
  if (!Spans()) spans_.reset();
  TintSelectedItem();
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
