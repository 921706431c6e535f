#pragma once
// A shown main window with recording dialogs, for GUI tests on the offscreen
// platform. Controls are reached by their names; clicks go through real mouse
// events, so a button's binding is what is tested.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

#include "app/work_runner.h"
#include "recording_dialogs.h"
#include "shell/main_window.h"
#include "shell/text_box_view.h"
#include "shell/text_boxes.h"
#include "shell/tree_box_view.h"
#include "support/qstring_printer.h"

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<MainWindow>(dialogs_);
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override { window_.reset(); }

  MainWindow& Window() { return *window_; }
  TextBoxView* SourceBox() { return window_->SourceBox(); }
  OneLineBox* PathBox() { return window_->PathBox(); }
  TextBoxView* DisplayBox() { return window_->DisplayBox(); }
  TreeBoxView* TreeView() { return window_->TreeView(); }
  // The items behind the tree view (the window's TreeStore).
  TreeStore& TreeItems() { return window_->TreeItems(); }
  QPushButton* Button(const char* name) { return window_->Button(QString::fromUtf8(name)); }

  // Texts as the commands read and write them (CR LF line breaks).
  QString SourceText() { return window_->Text(EditBox::Source); }
  QString PathText() { return window_->Text(EditBox::Path); }
  QString DisplayText() { return window_->Text(EditBox::Display); }
  void SetSourceText(const QString& text) { window_->SetText(EditBox::Source, text); }

  // A left click in the middle of the named button, pressed and released; it
  // waits for the long part the click starts.
  void Click(const char* name) {
    ClickWithoutWaiting(name);
    WaitForWork();
  }

  // The same click, leaving the long part it starts running.
  void ClickWithoutWaiting(const char* name) {
    QPushButton* button = Button(name);
    ASSERT_NE(button, nullptr) << name;
    const QPointF centre = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
  }

  // Runs the event loop until the command's long part, if any, has finished
  // and its result is in the window.
  void WaitForWork() {
    QDeadlineTimer deadline(30000);
    while (!window_->Runner().Idle() && !deadline.hasExpired()) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_TRUE(window_->Runner().Idle()) << "a long part did not finish";
  }

  // Makes the item the tree view's current item, as a click or an arrow key
  // would; this raises the tree box's event 0.
  void SelectItem(TreeItem item) {
    TreeView()->SelectItem(item);
    WaitForWork();
  }

  const std::vector<RecordedMessage>& Messages() const { return dialogs_.messages; }
  RecordingDialogs& Recorder() { return dialogs_; }

 private:
  RecordingDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
};
