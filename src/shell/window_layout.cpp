/*
 * Places items by stored rectangles rather than by sharing out space. Each item is kept with its
 * place at first_size_ and its follow flags, and each setGeometry works out the new place from
 * that stored one, not from where the item now lies, so repeated resizing adds up no drift.
 * Changes to the items or the first size just invalidate the layout.
 */
#include "shell/window_layout.h"

#include <QWidget>

WindowLayout::WindowLayout(QWidget* window, QSize first_size)
    : QLayout(window), first_size_(first_size) {
  // The places are the client area's own: no margins around them.
  setContentsMargins(0, 0, 0, 0);
  setSizeConstraint(QLayout::SetMinimumSize);
}

WindowLayout::~WindowLayout() {
  // The layout owns its items, and QLayout does not delete them; deleting a widget's item leaves
  // the widget to its parent.
  for (const Placed& placed : placed_) delete placed.item;
}

void WindowLayout::AddControl(QWidget* control, const QRect& first_place, Follows follows) {
  // Parent first: the geometry set next is relative to it.
  addChildWidget(control);
  control->setGeometry(first_place);
  Add(new QWidgetItem(control), first_place, follows);
}

void WindowLayout::addItem(QLayoutItem* item) {
  Add(item, QRect(QPoint(0, 0), item->sizeHint()), {});
}

void WindowLayout::Add(QLayoutItem* item, const QRect& first_place, Follows follows) {
  placed_.push_back(Placed{item, first_place, follows});
  invalidate();
}

void WindowLayout::SetFirstSize(QSize size) {
  first_size_ = size;
  invalidate();
}

QLayoutItem* WindowLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return placed_[static_cast<size_t>(index)].item;
}

// The caller owns the returned item, and later items move down one index.
QLayoutItem* WindowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = placed_[static_cast<size_t>(index)].item;
  placed_.erase(placed_.begin() + index);
  invalidate();
  return item;
}

int WindowLayout::count() const { return static_cast<int>(placed_.size()); }

QSize WindowLayout::sizeHint() const { return first_size_; }

QSize WindowLayout::minimumSize() const { return first_size_; }

QRect WindowLayout::PlaceFor(const QRect& first_place, Follows follows, QSize size) const {
  // A side shorter than the first size counts as no extra. With first size 800x600 and size
  // 1000x700 the extra is 200x100, so a 300x20 control at (10, 500) that grows right and moves
  // down becomes 500x20 at (10, 600).
  const QSize extra = (size - first_size_).expandedTo(QSize(0, 0));
  QRect place = first_place;
  if (follows & Follow::GrowsDown) place.setHeight(place.height() + extra.height());
  if (follows & Follow::GrowsRight) place.setWidth(place.width() + extra.width());
  if (follows & Follow::MovesDown) place.translate(0, extra.height());
  if (follows & Follow::MovesRight) place.translate(extra.width(), 0);
  return place;
}

void WindowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  for (const Placed& placed : placed_) {
    const QRect place =
        PlaceFor(placed.first_place, placed.follows, rect.size()).translated(rect.topLeft());
    // A widget goes exactly to its place; its item would bend the place to
    // the widget's size hint and policy.
    if (QWidget* control = placed.item->widget()) {
      control->setGeometry(place);
    } else {
      placed.item->setGeometry(place);
    }
  }
}
