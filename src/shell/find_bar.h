#pragma once
// The find bar: a small bar over the top of the tree box, hidden until Ctrl+F.
// A line for the text, the count of matches, previous and next, and a toggle
// for case. It only asks; the window runs the find command and tells it the
// count back.
#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

class FindBar : public QFrame {
  Q_OBJECT
 public:
  // Lies over the top of parent, as wide as it.
  explicit FindBar(QWidget* parent);

  // Shows the bar with its line focused and its text selected.
  void Open();
  // Hides the bar; Closed follows.
  void Close();
  QString Text() const;
  bool CaseSensitive() const;
  // The current match (1-based) of how many; 0 of 0 finds nothing; a total
  // below 0 while the matches are still counted.
  void ShowCount(int current, int total);

  QLineEdit* Line() const { return line_; }
  QLabel* CountLabel() const { return count_; }
  QToolButton* PreviousButton() const { return previous_; }
  QToolButton* NextButton() const { return next_; }
  QToolButton* CaseButton() const { return case_; }

 signals:
  // Enter, Shift+Enter and the buttons: the next (forward) or previous match.
  void FindRequested(bool forward);
  void Opened();
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FollowParentWidth();

  QLineEdit* line_ = nullptr;
  QLabel* count_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QToolButton* case_ = nullptr;
};
