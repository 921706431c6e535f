#pragma once
// The one-line edit box of the window. The multi-line boxes are TextBoxView.
#include <QLineEdit>

// The one-line box: no length limit (QLineEdit's default is 32767).
class OneLineBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit OneLineBox(QWidget* parent = nullptr);
};
