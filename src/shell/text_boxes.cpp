#include "shell/text_boxes.h"

#include <limits>

OneLineBox::OneLineBox(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
  // Whoever changes the text, the person or a command, answers the mark.
  connect(this, &QLineEdit::textChanged, this, &OneLineBox::ClearMark);
}

void OneLineBox::Mark(qsizetype begin, qsizetype end, const QString& note) {
  if (!marked_) {
    unmarked_palette_ = palette();
    unmarked_tip_ = toolTip();
  }
  marked_ = true;
  QPalette tinted = unmarked_palette_;
  tinted.setColor(QPalette::Base, QColor(255, 214, 214));
  setPalette(tinted);
  setToolTip(note);
  // The stretch selected, so that typing replaces it.
  setSelection(static_cast<int>(begin), static_cast<int>(end - begin));
}

void OneLineBox::ClearMark() {
  if (!marked_) return;
  marked_ = false;
  setPalette(unmarked_palette_);
  setToolTip(unmarked_tip_);
}
