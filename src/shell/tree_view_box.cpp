/*
 * Shows a TreeStore in a QTreeView. The model answers the view straight from the store's records,
 * with the item number carried in each index's internal id, and the box overrides the store's
 * changes so that they reach the view as row inserts, dataChanged or a model reset. Between
 * BeginUpdate and the matching EndUpdate only the store changes; the outermost end then finishes
 * the reset and puts back the current item and the expansion, which a reset drops. The view's own
 * expanding and collapsing is written back to the store's flags.
 */
#include "shell/tree_view_box.h"

#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeView>

TreeItemModel::TreeItemModel(const TreeStore& store, std::vector<QPixmap> images, QObject* parent)
    : QAbstractItemModel(parent), store_(store), images_(std::move(images)) {}

// The invalid index, Qt's root, becomes -1, which the store takes as the parent of top-level
// items.
TreeItem TreeItemModel::ItemOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<TreeItem>(index.internalId()) : -1;
}

QModelIndex TreeItemModel::IndexOf(TreeItem item) const {
  if (!store_.IsItem(item)) return {};
  return createIndex(store_.Row(item), 0, static_cast<quintptr>(item));
}

QModelIndex TreeItemModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || (parent.isValid() && parent.column() != 0)) return {};
  const TreeItem item = store_.Child(ItemOf(parent), row);
  if (item < 0) return {};
  return createIndex(row, 0, static_cast<quintptr>(item));
}

QModelIndex TreeItemModel::parent(const QModelIndex& child) const {
  return IndexOf(store_.Parent(ItemOf(child)));
}

int TreeItemModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return store_.ChildCount(ItemOf(parent));
}

int TreeItemModel::columnCount(const QModelIndex&) const { return 1; }

bool TreeItemModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TreeItemModel::data(const QModelIndex& index, int role) const {
  const TreeItem item = ItemOf(index);
  if (!store_.IsItem(item)) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return store_.ItemText(item);
    case Qt::DecorationRole: {
      const NodeImage image = store_.Image(item);
      // An image number outside the list gives no picture: with 3 pictures, 0 to 2 are drawn, -1
      // and 3 are not.
      if (image >= 0 && image < static_cast<int>(images_.size())) return images_[image];
      return {};
    }
    default:
      return {};
  }
}

// First and last row are the same, as one item is added. Call it before the store adds the item,
// and EndAppend after.
void TreeItemModel::BeginAppend(TreeItem parent, int row) {
  beginInsertRows(IndexOf(parent), row, row);
}

void TreeItemModel::ItemChanged(TreeItem item) {
  const QModelIndex index = IndexOf(item);
  if (index.isValid()) emit dataChanged(index, index);
}

ShellTreeBox::ShellTreeBox(QTreeView& view, std::vector<QPixmap> images)
    : view_(view), model_(*this, std::move(images)) {
  view_.setModel(&model_);
  // The user's own clicks on the expander keep the store's flags true.
  QObject::connect(&view_, &QTreeView::expanded, &model_,
                   [this](const QModelIndex& index) { OnViewExpanded(index, true); });
  QObject::connect(&view_, &QTreeView::collapsed, &model_,
                   [this](const QModelIndex& index) { OnViewExpanded(index, false); });
}

// The view lets go of the model before the box's members, the model among them, are destroyed.
ShellTreeBox::~ShellTreeBox() { view_.setModel(nullptr); }

// Calls the base versions, which only set the flag; the overrides would call back into the view.
void ShellTreeBox::OnViewExpanded(const QModelIndex& index, bool expanded) {
  const TreeItem item = TreeItemModel::ItemOf(index);
  if (expanded) {
    TreeStore::Expand(item);
  } else {
    TreeStore::Collapse(item);
  }
}

void ShellTreeBox::Clear() {
  // BeginUpdate has already begun a model reset, so a second one must not be nested in it.
  if (update_depth_ > 0) {
    TreeStore::Clear();
    return;
  }
  model_.BeginReset();
  TreeStore::Clear();
  model_.EndReset();
}

TreeItem ShellTreeBox::AddItem(TreeItem parent, const QString& text, NodeImage image) {
  if (update_depth_ > 0) return TreeStore::AddItem(parent, text, image);
  if (!IsItem(parent)) parent = -1;
  // The child count before the add is the new row: a parent with 3 children gets row 3. An unknown
  // parent is turned into -1 first, so that the model and the store name the same place.
  model_.BeginAppend(parent, ChildCount(parent));
  const TreeItem item = TreeStore::AddItem(parent, text, image);
  model_.EndAppend();
  return item;
}

void ShellTreeBox::SetItemText(TreeItem item, const QString& text) {
  TreeStore::SetItemText(item, text);
  if (update_depth_ == 0) model_.ItemChanged(item);
}

void ShellTreeBox::Expand(TreeItem item) {
  TreeStore::Expand(item);
  if (!Deferred() && IsItem(item)) view_.expand(model_.IndexOf(item));
}

void ShellTreeBox::Collapse(TreeItem item) {
  TreeStore::Collapse(item);
  if (!Deferred() && IsItem(item)) view_.collapse(model_.IndexOf(item));
}

void ShellTreeBox::BeginUpdate() {
  if (update_depth_++ == 0) model_.BeginReset();
}

void ShellTreeBox::EndUpdate() {
  if (update_depth_ == 0) return;
  if (--update_depth_ > 0) return;
  model_.EndReset();
  RestoreCurrentItem();
  // If an expansion batch is still open, its end applies the flags instead; whichever bracket
  // closes last does it.
  if (batch_depth_ == 0) ApplyExpansion(/*view_was_reset=*/true);
}

void ShellTreeBox::EndExpansionBatch() {
  if (batch_depth_ == 0) return;
  if (--batch_depth_ == 0 && update_depth_ == 0) ApplyExpansion(/*view_was_reset=*/false);
}

void ShellTreeBox::RestoreCurrentItem() {
  // A reset forgets the view's current item; the store still knows it.
  const TreeItem selected = CurrentSelection();
  if (!IsItem(selected)) return;
  // Listeners to the selection model don't hear of this, as the store's selection has not changed.
  const QSignalBlocker quiet(view_.selectionModel());
  view_.selectionModel()->setCurrentIndex(model_.IndexOf(selected),
                                          QItemSelectionModel::ClearAndSelect);
}

// Counts first, then takes the shortest way: with 5 parents, 5 expanded means expandAll, 0 means a
// reset at most, and 2 means collapseAll and two single expands.
void ShellTreeBox::ApplyExpansion(bool view_was_reset) {
  // Only items with children can show as expanded; a leaf's flag is kept but
  // means nothing to the view.
  int parents = 0;
  int expanded = 0;
  for (TreeItem item = 0; item < ItemCount(); ++item) {
    if (ChildCount(item) == 0) continue;
    ++parents;
    if (IsExpanded(item)) ++expanded;
  }
  const QSignalBlocker quiet(&view_);  // the flags are already right
  if (expanded == parents) {
    if (parents > 0) view_.expandAll();
    return;
  }
  if (expanded == 0) {
    if (view_was_reset) return;  // nothing is expanded after a reset
    // collapseAll drops the view's persistent index of every expanded item one
    // by one, which takes seconds for a hundred thousand; a model reset lets
    // them all go at once.
    model_.BeginReset();
    model_.EndReset();
    RestoreCurrentItem();
    return;
  }
  view_.collapseAll();
  for (TreeItem item = 0; item < ItemCount(); ++item) {
    if (ChildCount(item) > 0 && IsExpanded(item)) view_.expand(model_.IndexOf(item));
  }
}
