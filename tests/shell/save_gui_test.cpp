// Saving as the window does it: Ctrl+S and Ctrl+Shift+S reach the commands,
// the window's title follows the file and its edits, and closing with edits
// asks first. What a save does is tested with the commands.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "app/commands.h"
#include "main_window_fixture.h"

namespace {

class SaveGui : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
  }

  QString Open(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Window().WindowCommands().LoadFile(path);
    WaitForWork();
    return path;
  }
  // Keys typed at the end of the source box.
  void TypeAtEnd(const QString& text) {
    SourceBox()->setFocus();
    QTest::keyClick(SourceBox(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(SourceBox(), text);
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(SourceBox(), key, modifiers);
    WaitForWork();
  }
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }

  QTemporaryDir dir_;
};

TEST_F(SaveGui, CtrlSWritesTheEditedTextBackByteForByte) {
  // After an edit the box reads every break as CR LF; the file keeps its LF.
  const QByteArray bytes("{\"名\": [1,\n2]}\n");
  const QString path = Open(QStringLiteral("data.json"), bytes);
  TypeAtEnd(QStringLiteral("x"));
  ASSERT_TRUE(SourceBox()->IsModified());
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(FileBytes(path), bytes + "x");
  EXPECT_FALSE(SourceBox()->IsModified());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveGui, CtrlShiftSAsksForANameAndWritesThere) {
  const QString path = Open(QStringLiteral("old.json"), "[1]");
  Recorder().file_to_save = dir_.filePath(QStringLiteral("new.json"));
  Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(Recorder().save_dialogs.size(), 1u);
  EXPECT_EQ(Recorder().save_dialogs[0].second, path);
  EXPECT_EQ(FileBytes(Recorder().file_to_save), QByteArray("[1]"));
  EXPECT_EQ(Window().windowFilePath(), Recorder().file_to_save);
}

TEST_F(SaveGui, TheTitleNamesTheFileAndMarksItsEdits) {
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("Jelvaro"));
  const QString path = Open(QStringLiteral("data.json"), "[1]");
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("data.json[*] \u2014 Jelvaro"));
  EXPECT_EQ(Window().windowFilePath(), path);
  EXPECT_FALSE(Window().isWindowModified());
  TypeAtEnd(QStringLiteral(" "));
  EXPECT_TRUE(Window().isWindowModified());
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Window().isWindowModified());
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("data.json[*] \u2014 Jelvaro"));
}

TEST_F(SaveGui, ClosingWithEditsAndCancelKeepsTheWindowAndText) {
  Open(QStringLiteral("data.json"), "[1]");
  TypeAtEnd(QStringLiteral("2"));
  const QString edited = SourceText();
  Recorder().save_changes_answer = SaveChangesAnswer::Cancel;
  EXPECT_FALSE(Window().close());
  ASSERT_EQ(Recorder().save_questions.size(), 1u);
  EXPECT_TRUE(Recorder().save_questions[0].contains(QStringLiteral("data.json")));
  EXPECT_TRUE(Window().isVisible());
  EXPECT_EQ(SourceText(), edited);
  EXPECT_TRUE(SourceBox()->IsModified());
}

// Save chosen on close: the close waits for the save running in the
// background, in no nested loop, and the window closes once it is written.
TEST_F(SaveGui, ClosingWithSaveClosesOnceTheFileIsWritten) {
  const QString path = Open(QStringLiteral("data.json"), "[1]");
  TypeAtEnd(QStringLiteral("2"));
  Recorder().save_changes_answer = SaveChangesAnswer::Save;
  EXPECT_FALSE(Window().close());
  EXPECT_TRUE(Window().isVisible());
  WaitForWork();
  QDeadlineTimer deadline(10000);
  while (Window().isVisible() && !deadline.hasExpired()) QApplication::processEvents();
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(FileBytes(path), QByteArray("[1]2"));
  EXPECT_EQ(Recorder().save_questions.size(), 1u);
}

// A text pasted into the empty box came from no file and holds nothing to
// lose; typed on, it does.
TEST_F(SaveGui, APasteIntoTheEmptyBoxIsNoEdit) {
  QGuiApplication::clipboard()->setText(QStringLiteral("{\"pasted\": 1}"));
  SourceBox()->setFocus();
  QTest::keyClick(SourceBox(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(SourceText(), QStringLiteral("{\"pasted\": 1}"));
  EXPECT_FALSE(SourceBox()->IsModified());
  EXPECT_TRUE(Window().WindowCommands().MayClose());
  TypeAtEnd(QStringLiteral(" "));
  Recorder().save_changes_answer = SaveChangesAnswer::Cancel;
  EXPECT_FALSE(Window().WindowCommands().MayClose());
}

}  // namespace
