#pragma once
// The tree box 树型框: a scroll area that paints the rows of a TreeStore
// itself. It keeps no object per item, only the store's own records and the
// visible rows (a few bytes per item), and it scrolls by rows, so a hundred
// million items stay within int ranges and Expand all costs one pass over the
// flags. Only the rows on screen are ever read for text or painted.
#include <QAbstractScrollArea>
#include <QPixmap>
#include <optional>
#include <vector>

#include "tree/tree_store.h"
#include "tree/visible_rows.h"

class TreeBoxView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TreeBoxView(QWidget* parent = nullptr);
  ~TreeBoxView() override;

  // The items shown; null shows none. A store outlives the view or is taken
  // away with SetStore(nullptr) first.
  void SetStore(TreeStore* store);
  // Pictures by NodeImage.
  void SetImages(std::vector<QPixmap> images);
  const std::vector<QPixmap>& Images() const { return images_; }
  QSize IconSize() const;

  // What the store tells the view. Each costs next to nothing: the view
  // catches up once, when it next paints or is asked about its rows.
  void ItemsReset();  // the store was cleared (and perhaps refilled)
  void ItemsChanged();  // items added or texts changed
  // -1: any number of flags.
  void ExpansionChanged(TreeItem item);

  // Keeps a strip of this height over the rows for a bar that lies there,
  // so that no row, the current one included, hides under it; 0 for none.
  void ReserveTop(int height) { setViewportMargins(0, height, 0, 0); }

  // The current item is the store's selection; -1 when there is none.
  TreeItem CurrentItem() const;
  // Makes the item current as a user's click does, and makes it visible as a
  // native tree box's select does: its ancestors expand and it scrolls into
  // view. CurrentItemChanged follows when the item differs from the current.
  void SelectItem(TreeItem item);

  // The rows as shown now.
  int RowCount() const { return rows_->RowCount(); }
  int RowOf(TreeItem item) const { return rows_->RowOf(item); }
  TreeItem ItemAtRow(int row) const { return rows_->ItemAtRow(row); }
  // The row at the top of the viewport.
  int FirstRow() const;
  int RowHeight() const;
  // Rows that fit wholly in the viewport.
  int RowsPerPage() const;
  // Viewport places of an item's row and of its expander; empty when the row
  // is not on screen.
  QRect RowRect(TreeItem item) const;
  QRect ExpanderRect(TreeItem item) const;
  const VisibleRows& Rows() const { return *rows_; }

 signals:
  // Another item became current by the mouse, the keyboard or SelectItem.
  void CurrentItemChanged(TreeItem item);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int Indentation() const;
  void MarkLayoutStale();
  // Scroll bar ranges for the rows as they are now.
  void UpdateLayout();
  void UpdateScrollRanges();
  void PaintRow(QPainter& painter, TreeItem item, int row_number, bool focused);
  void PaintExpander(QPainter& painter, TreeItem item, const QRect& place);
  QRect RowRectAt(TreeItem item, int row) const;
  TreeItem ItemAt(QPoint point) const;
  // The item a key makes current (-1: none), or nothing for a key the tree
  // leaves to its parent.
  std::optional<TreeItem> KeyTarget(int key, TreeItem from);
  // Left, Right, + and - on a shown item.
  TreeItem OpenOrClose(int key, TreeItem item);
  void SetExpanded(TreeItem item, bool expanded);
  void Toggle(TreeItem item) { SetExpanded(item, !store_->IsExpanded(item)); }
  void MakeCurrent(TreeItem item);
  void ScrollTo(TreeItem item);
  void UpdateAccessibleDescription();

  TreeStore no_items_;
  TreeStore* store_ = &no_items_;
  std::optional<VisibleRows> rows_;
  std::vector<QPixmap> images_;
  bool layout_stale_ = false;
  // The widest row painted so far, in content pixels: the horizontal range.
  int widest_row_ = 0;
};

// The TreeBox of the window: a TreeStore that tells its view of every change.
class ShellTreeBox : public TreeStore {
 public:
  ShellTreeBox(TreeBoxView& view, std::vector<QPixmap> images);
  ~ShellTreeBox() override;

  void Clear() override;
  TreeItem AddItem(TreeItem parent, const QString& text, NodeImage image) override;
  TreeItem AddItemByReference(TreeItem parent, const std::shared_ptr<const ItemTexts>& texts,
                              std::uint32_t reference, NodeImage image) override;
  void SetItemText(TreeItem item, const QString& text) override;
  void Expand(TreeItem item) override;
  void Collapse(TreeItem item) override;
  // The view refreshes once when the outermost bracket ends.
  void BeginUpdate() override;
  void EndUpdate() override;

  // Expand all and Collapse all bracket their loop with these: the view hears
  // of the whole batch once, instead of once per item.
  void BeginExpansionBatch() override { ++batch_depth_; }
  void EndExpansionBatch() override;

  TreeBoxView& View() { return view_; }

 private:
  TreeBoxView& view_;
  int update_depth_ = 0;
  int batch_depth_ = 0;
  bool cleared_in_update_ = false;
};
