#include "shell/tree_box_view.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "shell/node_images.h"

namespace {

// Room above and below the taller of the text and the picture.
constexpr int kRowPadding = 2;
// Between the expander column and the picture, and the picture and the text.
constexpr int kPictureGap = 2;
constexpr int kTextPadding = 3;
constexpr int kHorizontalStep = 20;

}  // namespace

TreeBoxView::TreeBoxView(QWidget* parent) : QAbstractScrollArea(parent) {
  rows_.emplace(*store_);
  store_->AddObserver(this);
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(kHorizontalStep);
}

TreeBoxView::~TreeBoxView() { store_->RemoveObserver(this); }

void TreeBoxView::SetStore(TreeStore* store) {
  store_->RemoveObserver(this);
  store_ = store != nullptr ? store : &no_items_;
  store_->AddObserver(this);
  rows_.emplace(*store_);
  ItemsReset();
}

void TreeBoxView::SetImages(std::vector<QPixmap> images) {
  images_ = std::move(images);
  viewport()->update();
}

QSize TreeBoxView::IconSize() const { return QSize(kNodeImageWidth, kNodeImageHeight); }

void TreeBoxView::ItemsReset() {
  widest_row_ = 0;
  rows_->Invalidate();
  MarkLayoutStale();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateAccessibleDescription();
}

void TreeBoxView::ItemsChanged() {
  rows_->Invalidate();
  MarkLayoutStale();
  UpdateAccessibleDescription();
}

void TreeBoxView::ExpansionChanged(std::optional<TreeItem> item) {
  if (item) {
    rows_->InvalidateExpansion(*item);
  } else {
    rows_->InvalidateExpansion();
  }
  MarkLayoutStale();
}

void TreeBoxView::MarkLayoutStale() {
  // Expand all calls this once per item: only the first call of a run asks
  // for a paint and a layout.
  if (layout_stale_) return;
  layout_stale_ = true;
  viewport()->update();
  QMetaObject::invokeMethod(this, &TreeBoxView::UpdateLayout, Qt::QueuedConnection);
}

void TreeBoxView::UpdateLayout() {
  if (!layout_stale_) return;
  layout_stale_ = false;
  UpdateScrollRanges();
}

void TreeBoxView::UpdateScrollRanges() {
  const int page = RowsPerPage();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, std::max(0, RowCount() - page));
  vertical->setPageStep(page);
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, widest_row_ - viewport()->width()));
  horizontal->setPageStep(viewport()->width());
}

int TreeBoxView::FirstRow() const { return verticalScrollBar()->value(); }

int TreeBoxView::RowHeight() const {
  return std::max(fontMetrics().height(), kNodeImageHeight) + 2 * kRowPadding;
}

int TreeBoxView::RowsPerPage() const { return std::max(1, viewport()->height() / RowHeight()); }

int TreeBoxView::Indentation() const {
  return style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
}

QRect TreeBoxView::RowRectAt(TreeItem item, int row) const {
  const int top = (row - FirstRow()) * RowHeight();
  const int left = store_->IndentLevel(item) * Indentation() - horizontalScrollBar()->value();
  // A deep item may start past the right edge; its rectangle still holds at
  // least its picture, so that it is never taken for a row off screen.
  const int width = std::max(viewport()->width() - left, kNodeImageWidth + 2 * kPictureGap);
  return QRect(left, top, width, RowHeight());
}

QRect TreeBoxView::RowRect(TreeItem item) const {
  const int row = RowOf(item);
  if (row < FirstRow() || row > FirstRow() + RowsPerPage()) return {};
  return RowRectAt(item, row);
}

QRect TreeBoxView::ExpanderRect(TreeItem item) const {
  const QRect row = RowRect(item);
  if (row.isEmpty() || !rows_->HasChildren(item)) return {};
  return QRect(row.left() - Indentation(), row.top(), Indentation(), row.height());
}

QRect TreeBoxView::TextRect(TreeItem item) const {
  const QRect row = RowRect(item);
  return row.isEmpty() ? QRect() : TextRectIn(row, item);
}

QRect TreeBoxView::TextRectIn(const QRect& row, TreeItem item) const {
  const int width = fontMetrics().horizontalAdvance(store_->ItemText(item)) + 2 * kTextPadding;
  return QRect(row.left() + 2 * kPictureGap + kNodeImageWidth, row.top(), width, row.height());
}

int TreeBoxView::ContentLeft(TreeItem item) const {
  return (store_->IndentLevel(item) - 1) * Indentation();
}

int TreeBoxView::ContentRight(TreeItem item) const {
  return TextRectIn(RowRectAt(item, FirstRow()), item).right() + 1 + horizontalScrollBar()->value();
}

TreeItem TreeBoxView::CurrentItem() const { return store_->CurrentSelection(); }

// --- Painting -----------------------------------------------------------------

void TreeBoxView::paintEvent(QPaintEvent* event) {
  UpdateLayout();
  QPainter painter(viewport());
  const int height = RowHeight();
  const int first = FirstRow() + event->rect().top() / height;
  const int last = std::min(FirstRow() + event->rect().bottom() / height, RowCount() - 1);
  const bool focused = hasFocus();
  const int widest_before = widest_row_;
  for (int row = first; row <= last; ++row) PaintRow(painter, ItemAtRow(row), row, focused);
  if (widest_row_ > widest_before) UpdateScrollRanges();
}

void TreeBoxView::PaintRow(QPainter& painter, TreeItem item, int row_number, bool focused) {
  const QRect row = RowRectAt(item, row_number);
  const int top = row.top();
  if (rows_->HasChildren(item)) {
    PaintExpander(painter, item, QRect(row.left() - Indentation(), top, Indentation(), row.height()));
  }
  const int left = row.left() + kPictureGap;
  const NodeImage image = store_->Image(item);
  if (image >= 0 && image < static_cast<int>(images_.size())) {
    painter.drawPixmap(left, top + (row.height() - kNodeImageHeight) / 2, images_[image]);
  }
  const QString text = store_->ItemText(item);
  const QRect text_place = TextRectIn(row, item);
  const QPalette::ColorGroup group = focused ? QPalette::Active : QPalette::Inactive;
  if (item == CurrentItem()) {
    painter.fillRect(text_place, palette().brush(group, QPalette::Highlight));
    painter.setPen(palette().color(group, QPalette::HighlightedText));
  } else {
    painter.setPen(palette().color(group, QPalette::Text));
  }
  painter.drawText(text_place.adjusted(kTextPadding, 0, -kTextPadding, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  widest_row_ = std::max(widest_row_, text_place.right() + 1 + horizontalScrollBar()->value());
}

void TreeBoxView::PaintExpander(QPainter& painter, TreeItem item, const QRect& place) {
  QStyleOption option;
  option.initFrom(this);
  option.rect = place;
  option.state |= QStyle::State_Item | QStyle::State_Children;
  if (store_->IsExpanded(item)) option.state |= QStyle::State_Open;
  style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, this);
}

// --- Events -------------------------------------------------------------------

void TreeBoxView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRanges();
}

void TreeBoxView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    MarkLayoutStale();
  }
}

void TreeBoxView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();  // the current row's highlight takes the active colours
}

void TreeBoxView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void TreeBoxView::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

TreeItem TreeBoxView::ItemAt(QPoint point) const {
  if (point.y() < 0) return -1;
  return ItemAtRow(FirstRow() + point.y() / RowHeight());
}

void TreeBoxView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  const TreeItem item = ItemAt(point);
  if (item < 0) return;
  if (ExpanderRect(item).contains(point)) {
    Toggle(item);
  } else {
    MakeCurrent(item);
  }
}

// By the mouse, the item under it; by the keyboard, the current item, the
// menu opening at its text.
void TreeBoxView::contextMenuEvent(QContextMenuEvent* event) {
  const bool by_mouse = event->reason() == QContextMenuEvent::Mouse;
  const TreeItem item = by_mouse ? ItemAt(event->pos()) : CurrentItem();
  if (item < 0 || (!by_mouse && rows_->RowOf(item) < 0)) return;
  if (by_mouse) MakeCurrent(item);
  const QPoint global = by_mouse ? event->globalPos()
                                 : viewport()->mapToGlobal(TextRect(item).bottomLeft());
  emit ItemMenuRequested(item, global);
}

void TreeBoxView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The press before it made the item current, or toggled an expander; a
  // double click on the expander toggles once more, as a second press would.
  const TreeItem item = event->button() == Qt::LeftButton ? ItemAt(event->position().toPoint()) : -1;
  if (item < 0) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  if (rows_->HasChildren(item)) Toggle(item);
}

void TreeBoxView::keyPressEvent(QKeyEvent* event) {
  const std::optional<TreeItem> target = KeyTarget(event->key(), rows_->NearestShown(CurrentItem()));
  if (!target) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  if (*target >= 0) MakeCurrent(*target);
}

std::optional<TreeItem> TreeBoxView::KeyTarget(int key, TreeItem from) {
  // With nothing current the row is -1: a move starts just above the first row.
  const int row = RowOf(from);
  const int last = RowCount() - 1;
  switch (key) {
    case Qt::Key_Up:
      return ItemAtRow(std::max(0, row - 1));
    case Qt::Key_Down:
      return ItemAtRow(std::min(last, row + 1));
    case Qt::Key_Home:
      return ItemAtRow(0);
    case Qt::Key_End:
      return ItemAtRow(last);
    case Qt::Key_PageUp:
      return ItemAtRow(std::max(0, row - RowsPerPage()));
    case Qt::Key_PageDown:
      return ItemAtRow(std::min(last, row + RowsPerPage()));
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      return from < 0 ? ItemAtRow(0) : OpenOrClose(key, from);
    default:
      return std::nullopt;
  }
}

TreeItem TreeBoxView::OpenOrClose(int key, TreeItem item) {
  // Left closes an open item, else goes up to the parent; Right opens a closed
  // item, else goes down to the first child; + and - only open and close.
  const bool opens = rows_->HasChildren(item);
  const bool open = opens && store_->IsExpanded(item);
  if (key == Qt::Key_Left && !open) return store_->Parent(item);
  if (key == Qt::Key_Right && open) return rows_->FirstChild(item);
  if (opens) SetExpanded(item, key == Qt::Key_Right || key == Qt::Key_Plus);
  return item;
}

// --- Changes by the user --------------------------------------------------------

void TreeBoxView::SetExpanded(TreeItem item, bool expanded) {
  if (expanded) {
    store_->Expand(item);
  } else {
    store_->Collapse(item);
  }
}

void TreeBoxView::MakeCurrent(TreeItem item) {
  ScrollTo(item);
  if (item == CurrentItem()) return;
  store_->SetCurrentSelection(item);
  viewport()->update();
  UpdateAccessibleDescription();
  emit CurrentItemChanged(CurrentItem());
}

void TreeBoxView::SelectItem(TreeItem item) {
  if (!store_->IsItem(item)) item = -1;
  // The ancestors, nearest first, found in one walk.
  const std::vector<ItemPlace> lineage = store_->Lineage(item);
  for (auto above = lineage.rbegin(); above != lineage.rend(); ++above) {
    if (above->item != item && !store_->IsExpanded(above->item)) SetExpanded(above->item, true);
  }
  MakeCurrent(item);
}

void TreeBoxView::ScrollTo(TreeItem item) {
  const int row = RowOf(item);
  if (row < 0) return;
  UpdateLayout();
  // A row wider than any painted so far widens the horizontal range, which may
  // bring the horizontal scroll bar and so take height from the viewport. The
  // scroll area shows or hides its bars in a queued call: that is taken now,
  // so that the row is placed in the viewport as it will be.
  const int right = ContentRight(item);
  if (right > widest_row_) {
    widest_row_ = right;
    UpdateScrollRanges();
  }
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  ScrollToRow(row);
  ScrollToColumns(item);
}

void TreeBoxView::ScrollToRow(int row) {
  QScrollBar* vertical = verticalScrollBar();
  if (row < vertical->value()) {
    vertical->setValue(row);
  } else if (row >= vertical->value() + RowsPerPage()) {
    vertical->setValue(row - RowsPerPage() + 1);
  }
}

// The row from its expander to the end of its text comes into view; where it
// is wider than the viewport, its start does, so that its text starts on screen.
void TreeBoxView::ScrollToColumns(TreeItem item) {
  QScrollBar* horizontal = horizontalScrollBar();
  const int left = ContentLeft(item);
  const int right = ContentRight(item);
  const int width = viewport()->width();
  if (left < horizontal->value()) {
    horizontal->setValue(left);
  } else if (right > horizontal->value() + width) {
    horizontal->setValue(std::min(left, right - width));
  }
}

void TreeBoxView::UpdateAccessibleDescription() {
  setAccessibleDescription(store_->ItemText(CurrentItem()));
}
