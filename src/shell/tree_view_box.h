#pragma once
// The tree box 树型框: the flat TreeStore shown by a QTreeView through a model
// that reads the store directly. No object is made per item, so a document of a
// million members stays cheap; a build bracketed by BeginUpdate/EndUpdate resets
// the model once instead of announcing every item.
#include <QAbstractItemModel>
#include <QPixmap>
#include <vector>

#include "tree/tree_store.h"

class QTreeView;

// Reads a TreeStore: one column, the item's text, its picture as decoration.
// The internal id of an index is the item's TreeItem.
class TreeItemModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  TreeItemModel(const TreeStore& store, std::vector<QPixmap> images, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The index of a store item; invalid for -1 or an unknown item.
  QModelIndex IndexOf(TreeItem item) const;
  static TreeItem ItemOf(const QModelIndex& index);
  const std::vector<QPixmap>& Images() const { return images_; }

  // The store changes under the model; these announce it.
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  void BeginAppend(TreeItem parent, int row);
  void EndAppend() { endInsertRows(); }
  void ItemChanged(TreeItem item);

 private:
  const TreeStore& store_;
  std::vector<QPixmap> images_;
};

// The TreeBox of the window: every change to the store reaches the view.
class ShellTreeBox : public TreeStore {
 public:
  ShellTreeBox(QTreeView& view, std::vector<QPixmap> images);
  ~ShellTreeBox() override;

  void Clear() override;
  TreeItem AddItem(TreeItem parent, const QString& text, NodeImage image) override;
  void SetItemText(TreeItem item, const QString& text) override;
  void Expand(TreeItem item) override;
  void Collapse(TreeItem item) override;
  void BeginUpdate() override;
  void EndUpdate() override;

  // Expanding a million items one by one in the view takes minutes; between
  // these two calls Expand and Collapse only set the store's flags, and the
  // view takes the end state in one go.
  void BeginExpansionBatch() override { ++batch_depth_; }
  void EndExpansionBatch() override;

  TreeItemModel& Model() { return model_; }
  QTreeView& View() { return view_; }

 private:
  bool Deferred() const { return update_depth_ > 0 || batch_depth_ > 0; }
  // Makes the view's expanded items those flagged in the store.
  void ApplyExpansion(bool view_was_reset);
  void RestoreCurrentItem();
  void OnViewExpanded(const QModelIndex& index, bool expanded);

  QTreeView& view_;
  TreeItemModel model_;
  int update_depth_ = 0;
  int batch_depth_ = 0;
};
