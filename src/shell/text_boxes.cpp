#include "shell/text_boxes.h"

#include <limits>

OneLineBox::OneLineBox(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
}
