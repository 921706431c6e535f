#pragma once
// The tree box 树型框: a scroll area that paints the rows of a TreeStore
// itself. It keeps no object per item, only the store's own records and the
// visible rows (a few bytes per item), and it scrolls by rows, so a hundred
// million items stay within int ranges and Expand all costs no pass over the
// items. Only the rows on screen are ever read for text or painted.
#include <QAbstractScrollArea>
#include <QPixmap>
#include <optional>
#include <vector>

#include "tree/tree_observer.h"
#include "tree/tree_store.h"
#include "tree/visible_rows.h"

class TreeBoxView : public QAbstractScrollArea, public TreeObserver {
  Q_OBJECT
 public:
  explicit TreeBoxView(QWidget* parent = nullptr);
  ~TreeBoxView() override;

  // The items shown, which the view observes from then on; null shows none.
  // A store outlives the view or is taken away with SetStore(nullptr) first.
  void SetStore(TreeStore* store);
  // Pictures by NodeImage.
  void SetImages(std::vector<QPixmap> images);
  const std::vector<QPixmap>& Images() const { return images_; }
  QSize IconSize() const;

  // What the store tells the view. Each costs next to nothing: the view
  // catches up once, when it next paints or is asked about its rows.
  void ItemsReset() override;
  void ItemsChanged() override;
  void ExpansionChanged(std::optional<TreeItem> item) override;

  // Keeps a strip of this height over the rows for a bar that lies there,
  // so that no row, the current one included, hides under it; 0 for none.
  void ReserveTop(int height) { setViewportMargins(0, height, 0, 0); }

  // The current item is the store's selection; -1 when there is none.
  TreeItem CurrentItem() const;
  // Makes the item current as a user's click does, and makes it visible as a
  // native tree box's select does: its ancestors expand and it scrolls into
  // view, its whole row above the horizontal scroll bar and the start of its
  // text inside the viewport. CurrentItemChanged follows when the item
  // differs from the current.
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
  // Viewport place of the item's text, as highlighted when it is current;
  // empty when the row is not on screen.
  QRect TextRect(TreeItem item) const;
  const VisibleRows& Rows() const { return *rows_; }

 signals:
  // Another item became current by the mouse, the keyboard or SelectItem.
  void CurrentItemChanged(TreeItem item);
  // The item's own menu is asked for (a right click on it, which makes it
  // current first, or the menu key on the current item), at a global point.
  void ItemMenuRequested(TreeItem item, QPoint global);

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
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int Indentation() const;
  void MarkLayoutStale();
  // Scroll bar ranges for the rows as they are now.
  void UpdateLayout();
  void UpdateScrollRanges();
  void PaintRow(QPainter& painter, TreeItem item, int row_number, bool focused);
  void PaintExpander(QPainter& painter, TreeItem item, const QRect& place);
  QRect RowRectAt(TreeItem item, int row) const;
  QRect TextRectIn(const QRect& row, TreeItem item) const;
  // Content x of an item's expander column, and one past its text's end.
  int ContentLeft(TreeItem item) const;
  int ContentRight(TreeItem item) const;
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
  void ScrollToRow(int row);
  void ScrollToColumns(TreeItem item);
  void UpdateAccessibleDescription();

  TreeStore no_items_;
  TreeStore* store_ = &no_items_;
  std::optional<VisibleRows> rows_;
  std::vector<QPixmap> images_;
  bool layout_stale_ = false;
  // The widest row painted so far, in content pixels: the horizontal range.
  int widest_row_ = 0;
};
