#pragma once
// The window's geometry: every control lies at the place it has when the
// window has its first size, and follows the window as it grows beyond that
// size, each in its own way (its height or width takes the extra, or it keeps
// its distance from the bottom or the right). The first size is also the
// least: the layout makes it the window's minimum size.
//
// Controls are placed exactly where they belong, whatever their size hints
// and size policies say: the window is drawn to fixed places.
#include <QFlags>
#include <QLayout>
#include <QRect>
#include <QSize>
#include <vector>

class WindowLayout : public QLayout {
  Q_OBJECT
 public:
  enum class Follow : unsigned {
    GrowsDown = 1,   // its height takes the extra height
    GrowsRight = 2,  // its width takes the extra width
    MovesDown = 4,   // it keeps its distance from the bottom
    MovesRight = 8,  // it keeps its distance from the right
  };
  Q_DECLARE_FLAGS(Follows, Follow)

  // Becomes the window's layout; first_size is the size of its client area
  // that the places are given for.
  WindowLayout(QWidget* window, QSize first_size);
  ~WindowLayout() override;

  // Adds a control of the window at its place (in client area pixels) at the
  // first size, where it goes at once.
  void AddControl(QWidget* control, const QRect& first_place, Follows follows);
  // The client area's first size has changed: the places stay, what the
  // controls follow is the window's growth beyond the new size. Takes effect
  // at the next activate().
  void SetFirstSize(QSize size);
  QSize FirstSize() const { return first_size_; }

  // QLayout. An item added without a place stays at the top left at its size hint.
  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Placed {
    QLayoutItem* item;
    QRect first_place;
    Follows follows;
  };
  void Add(QLayoutItem* item, const QRect& first_place, Follows follows);
  // The place of a control of first_place that follows so, in a client area of
  // that size.
  QRect PlaceFor(const QRect& first_place, Follows follows, QSize size) const;

  std::vector<Placed> placed_;
  QSize first_size_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WindowLayout::Follows)
