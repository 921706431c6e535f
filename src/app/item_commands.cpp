#include "app/item_commands.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/user_texts.h"
#include "format/json_text.h"
#include "tree/selection_path.h"
#include "tree/tree_store.h"
#include "tree/viewed_document.h"

bool DecodedJsonString(QStringView json, QString& text) {
  if (!json.startsWith(u'"')) return false;
  qsizetype end = 0;
  return ReadQuotedText(json, end, text) && end == json.size();
}

bool ItemCommands::IsItem(TreeItem item) {
  return item >= 0 && item < toolkit_.Tree().ItemCount();
}

void ItemCommands::CopyPath(TreeItem item, PathForm form) {
  if (IsItem(item)) toolkit_.SetClipboardText(ItemPathIn(form, toolkit_.Tree(), item));
}

void ItemCommands::CopyValue(TreeItem item) { CopyShownValue(item, ValueCopy::Formatted); }

void ItemCommands::CopyText(TreeItem item) { CopyShownValue(item, ValueCopy::Text); }

// The value is read from the source text as it is now, as a selection reads
// it: the document kept on the long-work thread answers at once while the
// text is the one parsed. Where the path box's path names nothing (a name
// with a space or a quote), the item's own member or element is read: where
// both name a value it is the same one.
void ItemCommands::CopyShownValue(TreeItem item, ValueCopy copy) {
  if (!IsItem(item)) return;
  const QString path = ItemPath(toolkit_.Tree(), item);
  const QString own_path = EnginePath(ItemPieces(toolkit_.Tree(), item));
  const SharedText source = toolkit_.SourceText();
  auto copied = std::make_shared<std::optional<QString>>();
  toolkit_.Work().Start(LongWork{
      ShowValueTitle(),
      [source, path, own_path, copy, copied](ViewedDocument& document, WorkProgress& progress) {
        document.Load(source, progress.Token());
        if (!document.Loaded()) return;
        QString json = document.ValueJson(path, progress.Token());
        if (json.isEmpty()) json = document.ValueJson(own_path, progress.Token());
        if (json.isEmpty()) return;
        if (copy == ValueCopy::Formatted) {
          const QByteArray utf8 = json.toUtf8();
          const std::string formatted =
              FormatJsonText(std::string_view(utf8.constData(), utf8.size()));
          *copied = QString::fromUtf8(formatted.data(), qsizetype(formatted.size()));
          return;
        }
        QString text;
        if (DecodedJsonString(json, text)) *copied = std::move(text);
      },
      [this, copied] {
        if (*copied) toolkit_.SetClipboardText(**copied);
      }});
}

// Where the store knows where subtrees end, the items of one are those right
// after it; otherwise its children are walked.
void ItemCommands::SetSubtreeExpanded(TreeItem item, bool expanded) {
  if (!IsItem(item)) return;
  TreeStore& tree = toolkit_.Tree();
  tree.BeginExpansionBatch();
  const auto set = [&](TreeItem one) { expanded ? tree.Expand(one) : tree.Collapse(one); };
  const TreeItem end = tree.InPreorder() ? tree.SubtreeEnd(item) : -1;
  if (end >= 0) {
    for (TreeItem one = item; one < end; ++one) set(one);
  } else {
    std::vector<TreeItem> open = {item};
    while (!open.empty()) {
      const TreeItem one = open.back();
      open.pop_back();
      set(one);
      for (TreeItem child = tree.FirstChild(one); child >= 0; child = tree.NextSibling(child)) {
        open.push_back(child);
      }
    }
  }
  tree.EndExpansionBatch();
}
