#pragma once
// The one-line edit box of the window. The multi-line boxes are TextBoxView.
#include <QLineEdit>
#include <QPalette>
#include <QString>

// The one-line box: no length limit (QLineEdit's default is 32767). It can
// carry a mark: a light red ground and a tooltip telling what is wrong with its
// text, which goes once the text changes.
class OneLineBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit OneLineBox(QWidget* parent = nullptr);

  // Marks the text, with the stretch [begin, end) of it selected.
  void Mark(qsizetype begin, qsizetype end, const QString& note);
  void ClearMark();
  bool Marked() const { return marked_; }

 private:
  bool marked_ = false;
  QPalette unmarked_palette_;
  QString unmarked_tip_;
};
