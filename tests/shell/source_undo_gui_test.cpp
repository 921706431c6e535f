// A command that rewrites the source box is taken back by the box's own undo:
// Format pressed in the window, then Ctrl+Z in the source box, gives the text
// back byte for byte, and Ctrl+Y the formatted one again.
#include <QTest>

#include "main_window_fixture.h"

namespace {

using SourceUndoGui = MainWindowFixture;

TEST_F(SourceUndoGui, CtrlZAfterFormatBringsBackTheOriginalByteForByte) {
  // Every kind of line break, so that a read-back as edited would show.
  const QByteArray original("{\"a\":[1,\r2],\n\"b\":\"\xE4\xB8\xAD\"}\r\n");
  SetSourceText(QString::fromUtf8(original));
  Click("按钮_格式化文本");
  const QString formatted = SourceText();
  ASSERT_NE(formatted.toUtf8(), original);
  EXPECT_TRUE(SourceBox()->IsModified());

  SourceBox()->setFocus();
  QTest::keyClick(SourceBox(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(SourceText().toUtf8(), original);
  EXPECT_FALSE(SourceBox()->IsModified());

  QTest::keyClick(SourceBox(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(SourceText(), formatted);
}

}  // namespace
