// The long parts of commands in the real window, on the real document thread.
// The progress dialog comes up only for a part that runs a while, and its Esc
// and Cancel drop the part so the window keeps what it showed; a command that
// comes while a part runs is refused with one message, and the running part's
// result still arrives. What each command does is tested on the in-memory
// toolkit (tests/app); here the widgets, the thread and their wiring are.
//
// To keep a command's part waiting as long as a test needs, a part that waits
// on a semaphore holds the document thread; it is cancelled at once, so the
// runner is free and the command's part queues behind it.
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/sample_documents.h"
#include "document/json_document.h"
#include "file_drops.h"
#include "main_window_fixture.h"
#include "shell/work_progress.h"
#include "format/json_text.h"
#include "support/temp_file.h"
#include "support/tree_dump.h"

namespace {

// Holds the document thread until released (or destroyed): the window waits
// for that thread when it closes, so a hold must never outlive a test.
class DocumentThreadHold {
 public:
  explicit DocumentThreadHold(WorkRunner& runner) {
    runner.Start(LongWork{QStringLiteral("占住文档线程"),
                          [entered = entered_, gate = gate_](ViewedDocument&, WorkProgress&) {
                            entered->release();
                            gate->acquire();
                          },
                          {}});
    // A part cancelled before its turn never runs: it is cancelled only once
    // it holds the thread.
    EXPECT_TRUE(entered_->tryAcquire(1, kHoldDeadlineMs)) << "the hold never reached the thread";
    runner.Cancel();
  }
  ~DocumentThreadHold() { Release(); }
  DocumentThreadHold(const DocumentThreadHold&) = delete;
  DocumentThreadHold& operator=(const DocumentThreadHold&) = delete;

  void Release() {
    if (released_) return;
    released_ = true;
    gate_->release();
  }

 private:
  static constexpr int kHoldDeadlineMs = 20000;
  std::shared_ptr<QSemaphore> entered_ = std::make_shared<QSemaphore>();
  std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
  bool released_ = false;
};

// Everything the window shows that a command could change.
struct WindowState {
  QString source;
  QString path;
  QString display;
  std::vector<DumpedItem> items;
  TreeItem current;
  int rows;
};

// A text whose Parse, Format and Compress each give something new.
const QString kChangedSource = QStringLiteral("{\"名\": [1, {\"b\": 2}]}");

// Generous: a part waits behind the hold, and under a sanitizer everything is slow.
constexpr int kEventDeadlineMs = 20000;

class LongWorkGuiTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
    // Something in every box and in the tree, and a current item.
    Click("按钮1");
    Click("按钮_解析按钮");
    SelectItem(TreeItems().Child(-1, 1));
    ASSERT_FALSE(DisplayText().isEmpty());
  }
  void TearDown() override {
    hold_.reset();  // a test that stopped early must not leave the thread held
    MainWindowFixture::TearDown();
  }

  void HoldDocumentThread() { hold_ = std::make_unique<DocumentThreadHold>(Window().Runner()); }
  // Lets the thread go on, and waits until every part queued behind the hold
  // has left it, with the result of one not cancelled in the window.
  void ReleaseDocumentThread() {
    hold_->Release();
    WaitForWork();
    WaitForQueuedParts();
  }
  // The thread runs parts in turn: once an empty part started now has
  // finished, every part queued before it has.
  void WaitForQueuedParts() {
    auto finished = std::make_shared<bool>(false);
    ASSERT_TRUE(Window().Runner().Start(LongWork{QStringLiteral("排在最后"),
                                                 [](ViewedDocument&, WorkProgress&) {},
                                                 [finished] { *finished = true; }}));
    WaitForWork();
    EXPECT_TRUE(*finished);
  }

  WindowState State() {
    return {SourceText(),
            PathText(),
            DisplayText(),
            Dump(TreeItems()),
            TreeView()->CurrentItem(),
            TreeView()->RowCount()};
  }
  // What a Parse leaves when it does not end: the tree box empty, the rest as before.
  static WindowState WithTreeCleared(WindowState state) {
    state.items.clear();
    state.current = -1;
    state.rows = 0;
    return state;
  }
  void ExpectState(const WindowState& before) {
    const WindowState now = State();
    EXPECT_EQ(now.source, before.source);
    EXPECT_EQ(now.path, before.path);
    EXPECT_EQ(now.display, before.display);
    EXPECT_EQ(now.items, before.items);
    EXPECT_EQ(now.current, before.current);
    EXPECT_EQ(now.rows, before.rows);
  }

  QProgressDialog* ProgressDialog() { return Window().Progress().Dialog(); }
  bool ProgressShown() { return ProgressDialog() != nullptr && ProgressDialog()->isVisible(); }

  // Runs the event loop until the condition holds; false when it never did.
  static bool ProcessEventsUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(kEventDeadlineMs);
    while (!condition() && !deadline.hasExpired()) QTest::qWait(5);
    return condition();
  }

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    return WriteTempFile(dir_, name, bytes);
  }
  void DropOnSourceBox(const QStringList& files) {
    EXPECT_TRUE(DropFiles(SourceBox()->viewport(), files));
  }

  QTemporaryDir dir_;

 private:
  std::unique_ptr<DocumentThreadHold> hold_;
};

// A command's part, started through the command's own control.
struct QueuedCommand {
  const char* label;
  QString title;
  std::function<void()> start;
  bool clears_tree = false;  // as its first step, before its part runs
};

// How the user gives up the part.
enum class CancelBy { Escape, CancelButton };

class ProgressTest : public LongWorkGuiTest {
 protected:
  std::vector<QueuedCommand> QueuedCommands() {
    const QString dropped = WriteFile(QStringLiteral("dropped.json"), "[\"dropped\"]");
    const QString dropped_next = WriteFile(QStringLiteral("next.json"), "[\"next\"]");
    return {
        {"Parse", ParseTitle(), [this] { ClickWithoutWaiting("按钮_解析按钮"); }, true},
        {"Format", FormatTitle(), [this] { ClickWithoutWaiting("按钮_格式化文本"); }},
        {"Compress", CompressTitle(), [this] { ClickWithoutWaiting("按钮_压缩"); }},
        {"two files dropped", ReadFileTitle(),
         [this, dropped, dropped_next] {
           DropOnSourceBox({dropped, dropped_next});
         }},
    };
  }

  // Waits for the dialog, which must not come before its moment, while the
  // window goes on handling events.
  void ExpectDialogAfterItsMoment(const QElapsedTimer& since_start, const QString& title) {
    EXPECT_FALSE(ProgressShown()) << "shown at once";
    QObject timers;  // ends the timer below should the test stop early
    bool ticked = false;
    QTimer::singleShot(50, &timers, [&ticked] { ticked = true; });
    ASSERT_TRUE(ProcessEventsUntil([this] { return ProgressShown(); })) << "never shown";
    EXPECT_GE(since_start.elapsed(), WorkProgressDialog::kShowAfterMs);
    EXPECT_TRUE(ticked) << "the window's events wait while the part runs";
    EXPECT_EQ(ProgressDialog()->windowTitle(), title);
    EXPECT_TRUE(ProgressDialog()->labelText().contains(title));
  }

  void Cancel(CancelBy by) {
    if (by == CancelBy::Escape) {
      QTest::keyClick(ProgressDialog(), Qt::Key_Escape);
      return;
    }
    QPushButton* cancel = nullptr;
    for (QPushButton* button : ProgressDialog()->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("取消")) cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
  }
};

// Every command, cancelled both ways, in one window: the dialog comes up
// again after each cancel. Parse has cleared the tree box as it started.
TEST_F(ProgressTest, CancelledCommandLeavesTheWindowAsItWas) {
  for (const QueuedCommand& command : QueuedCommands()) {
    for (const CancelBy by : {CancelBy::Escape, CancelBy::CancelButton}) {
      SCOPED_TRACE(std::string(command.label) +
                   (by == CancelBy::Escape ? " cancelled by Esc" : " cancelled by its button"));
      SetSourceText(kChangedSource);
      const WindowState before = command.clears_tree ? WithTreeCleared(State()) : State();
      HoldDocumentThread();
      QElapsedTimer since_start;
      since_start.start();
      command.start();
      ASSERT_TRUE(Window().Runner().Busy());
      EXPECT_EQ(Window().Runner().Title(), command.title);
      ExpectDialogAfterItsMoment(since_start, command.title);
      ASSERT_FALSE(HasFatalFailure());

      Cancel(by);
      EXPECT_FALSE(ProgressShown());
      EXPECT_FALSE(Window().Runner().Busy());
      ReleaseDocumentThread();
      ExpectState(before);
      EXPECT_TRUE(Messages().empty());
      if (HasFailure()) return;
    }
  }
}

// A part that ends before its moment never brings the dialog up, however long
// the window then stays idle.
TEST_F(ProgressTest, NoDialogOnceThePartHasEnded) {
  SetSourceText(kChangedSource);
  Click("按钮_格式化文本");
  QTest::qWait(WorkProgressDialog::kShowAfterMs + 100);
  EXPECT_FALSE(ProgressShown());
}

// Giving up a drop gives up the files that waited their turn behind the one
// being read: they do not land behind the next file dropped.
TEST_F(ProgressTest, CancelledDropLeavesNoFileWaiting) {
  const QString first = WriteFile(QStringLiteral("1.json"), "[1]");
  const QString second = WriteFile(QStringLiteral("2.json"), "[2]");
  const QString later = WriteFile(QStringLiteral("3.json"), "[3]");
  const WindowState before = State();
  HoldDocumentThread();
  DropOnSourceBox({first, second});
  ASSERT_TRUE(ProcessEventsUntil([this] { return ProgressShown(); }));
  Cancel(CancelBy::Escape);
  ReleaseDocumentThread();
  ExpectState(before);

  DropOnSourceBox({later});
  WaitForWork();
  WaitForQueuedParts();
  EXPECT_EQ(SourceText(), QStringLiteral("[3]"));
  EXPECT_TRUE(Messages().empty());
}

// A Parse cancelled while it reads a large text stops where it was, the tree
// box empty; the same text parsed again then gives its whole tree, not what
// the cancelled Parse had reached. (The dialog's Cancel reaching the runner
// is tested above.)
TEST_F(LongWorkGuiTest, ParseAfterACancelledParseGivesTheWholeTree) {
  // Large enough that the Parse is still running when Cancel comes, on a
  // loaded machine too.
  constexpr int kElements = 1000000;
  QString source = QStringLiteral("{\"list\": [");
  for (int i = 0; i < kElements; ++i)
    source += i == 0 ? QStringLiteral("{\"a\":1}") : QStringLiteral(",{\"a\":1}");
  source += QStringLiteral("]}");
  SetSourceText(source);
  const WindowState before = WithTreeCleared(State());
  ClickWithoutWaiting("按钮_解析按钮");
  ASSERT_TRUE(Window().Runner().Busy());
  // Mostly lands while the text is being indexed; earlier or later it must
  // leave the window the same way.
  QTest::qWait(15);
  ASSERT_TRUE(Window().Runner().Busy());
  Window().Runner().Cancel();
  WaitForQueuedParts();
  ExpectState(before);

  Click("按钮_解析按钮");
  ASSERT_EQ(TreeItems().ItemCount(), 1 + 2 * kElements);  // list, and each [i] with its a
  EXPECT_EQ(TreeItems().ItemText(TreeItems().Child(-1, 0)), QStringLiteral("list"));
  EXPECT_TRUE(Messages().empty());
}

// --- A command while another runs ----------------------------------------------

struct RefusedCase {
  QueuedCommand running;
  const char* refused_button;
  // The running command's result, once it arrived; before is the window as
  // the running command found it.
  std::function<void(const WindowState& before)> expect_result;
};

TEST_F(LongWorkGuiTest, ACommandWhileAPartRunsIsRefusedAndThePartStillLands) {
  const QString dropped = WriteFile(QStringLiteral("dropped.json"), "[\"dropped\"]");
  const RefusedCase cases[] = {
      {{"Parse", ParseTitle(), [this] { ClickWithoutWaiting("按钮_解析按钮"); }, true},
       "按钮_格式化文本",
       [this](const WindowState& before) {
         ASSERT_EQ(TreeItems().ItemCount(), 4);  // 名, its [0] and [1], and b of [1]
         EXPECT_EQ(TreeItems().ItemText(0), QStringLiteral("名"));
         EXPECT_EQ(SourceText(), before.source);
       }},
      {{"Format", FormatTitle(), [this] { ClickWithoutWaiting("按钮_格式化文本"); }},
       "按钮_解析按钮",
       [this](const WindowState& before) {
         const QByteArray source = before.source.toUtf8();
         EXPECT_EQ(SourceText(), QString::fromStdString(FormatJsonText(
                                     std::string_view(source.constData(), source.size()))));
         EXPECT_EQ(Dump(TreeItems()), before.items);
       }},
      {{"Compress", CompressTitle(), [this] { ClickWithoutWaiting("按钮_压缩"); }},
       "按钮1",
       [this](const WindowState& before) {
         EXPECT_EQ(SourceText(), QStringLiteral("{\"名\":[1,{\"b\":2}]}"));
         EXPECT_EQ(Dump(TreeItems()), before.items);
       }},
      {{"a dropped file", ReadFileTitle(), [this, dropped] { DropOnSourceBox({dropped}); }},
       "按钮_压缩",
       [this](const WindowState&) { EXPECT_EQ(SourceText(), QStringLiteral("[\"dropped\"]")); }},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(std::string(c.running.label) + " running, " + c.refused_button + " clicked");
    SetSourceText(kChangedSource);
    Recorder().messages.clear();
    const WindowState before = State();
    HoldDocumentThread();
    c.running.start();
    const WindowState running = c.running.clears_tree ? WithTreeCleared(before) : before;
    ASSERT_TRUE(Window().Runner().Busy());

    ClickWithoutWaiting(c.refused_button);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, BusyMessage(c.running.title));
    EXPECT_EQ(Messages()[0].kind, MessageKind::Warning);
    EXPECT_EQ(Messages()[0].title, QStringLiteral("Jelvaro"));
    ExpectState(running);
    EXPECT_EQ(Window().Runner().Title(), c.running.title) << "the running part goes on";

    ReleaseDocumentThread();
    c.expect_result(before);
    EXPECT_EQ(Messages().size(), 1u);
    if (HasFailure()) return;
  }
}

// Moving through the tree while a value is still being read: the newer
// selection replaces the older one, with no message, and only its value lands.
TEST_F(LongWorkGuiTest, ANewerSelectionReplacesOneStillReading) {
  const TreeItem data = TreeItems().Child(-1, 0);
  const TreeItem message = TreeItems().Child(-1, 2);
  HoldDocumentThread();
  TreeView()->SelectItem(data);
  ASSERT_EQ(Window().Runner().Title(), ShowValueTitle());
  TreeView()->SelectItem(message);
  EXPECT_TRUE(Messages().empty());
  ReleaseDocumentThread();

  EXPECT_EQ(PathText(), QStringLiteral("message"));
  类_json document;
  ASSERT_TRUE(document.解析(SourceText()));
  EXPECT_EQ(DisplayText(), document.取通用属性(QStringLiteral("message"), true));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
