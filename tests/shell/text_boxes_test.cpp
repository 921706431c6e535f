// The one-line box takes texts of any length.
#include "shell/text_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "support/qstring_printer.h"

namespace {

void Type(QWidget* box, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(box, &press);
}

TEST(OneLineBoxTest, HoldsTextsBeyondQLineEditsDefaultLimit) {
  OneLineBox box;
  // The path has 2 + 7 * 10000 = 70002 characters, well over the 32767 that QLineEdit allows by
  // default.
  const QString path = QStringLiteral("da") + QStringLiteral(".member").repeated(10000);
  box.setText(path);
  EXPECT_EQ(box.text(), path);
  // Puts the cursor at the end without selecting, so the typed "x" is appended and replaces
  // nothing.
  box.end(false);
  Type(&box, Qt::Key_X, QStringLiteral("x"));
  EXPECT_EQ(box.text(), path + QStringLiteral("x"));
}

}  // namespace
