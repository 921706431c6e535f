/*
 * Builds one item's menu from a table in which each row pairs a label with a closure calling a
 * Commands method for that item; the rows become actions and separators in table order. The item
 * is fixed at construction, so Commands must outlive the menu's use.
 */
#include "shell/tree_item_menu.h"

#include <functional>

#include "app/commands.h"

TreeItemMenu::TreeItemMenu(Commands& commands, TreeItem item, bool is_string, QWidget* parent)
    : QMenu(parent) {
  Commands* c = &commands;
  struct Entry {
    QString text;  // empty: a separator
    std::function<void()> command;
    bool enabled = true;
  };
  // Captures the pointer, item and form by value, since the command runs after this constructor
  // has returned.
  const auto path = [c, item](PathForm form) { return [c, item, form] { c->CopyItemPath(item, form); }; };
  const Entry entries[] = {
      {tr("Copy &Path"), path(PathForm::PathBox)},
      {tr("Copy Path as &JSONPath"), path(PathForm::JsonPath)},
      {tr("Copy Path as JSON P&ointer"), path(PathForm::Pointer)},
      {tr("Copy Path for j&q"), path(PathForm::Jq)},
      {tr("Copy Path for P&ython"), path(PathForm::Python)},
      {QString(), nullptr},
      {tr("Copy &Value"), [c, item] { c->CopyItemValue(item); }},
      {tr("Copy &Text"), [c, item] { c->CopyItemText(item); }, is_string},
      {tr("Copy as &Written"), [c, item] { c->CopyItemAsWritten(item); }},
      {QString(), nullptr},
      {tr("&Expand All Below"), [c, item] { c->ExpandItemSubtree(item); }},
      {tr("&Collapse All Below"), [c, item] { c->CollapseItemSubtree(item); }},
  };
  for (const Entry& entry : entries) {
    if (entry.text.isEmpty()) {
      addSeparator();
      continue;
    }
    // The action keeps its own copy of the command, so the local table may go.
    QAction* action = addAction(entry.text, this, entry.command);
    action->setEnabled(entry.enabled);
  }
}
