// The window's commands while a long part runs: every command is refused with
// a message and changes nothing, a newer selection replaces one still being
// read, files dropped together wait their turn, and a cancelled part leaves
// the window as it was.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "support/fake_toolkit.h"
#include "support/qstring_printer.h"
#include "support/temp_file.h"

namespace {

// An in-memory window: its toolkit and its commands.
struct Window {
  // The window's state before the command.
  void Arrange() {
    toolkit_.Source() = QStringLiteral(R"({"a": [1, {"b": 2}]})");
    toolkit_.Path() = QStringLiteral("a");
    toolkit_.Display() = QStringLiteral("shown");
    toolkit_.tree.AddItem(-1, QStringLiteral("a"), 5);
    toolkit_.tree.SetCurrentSelection(0);
  }
  // tree_cleared: the tree box is empty instead, as a Parse leaves it.
  void ExpectUnchanged(bool tree_cleared = false) {
    EXPECT_EQ(toolkit_.Source(), QStringLiteral(R"({"a": [1, {"b": 2}]})"));
    EXPECT_EQ(toolkit_.Path(), QStringLiteral("a"));
    EXPECT_EQ(toolkit_.Display(), QStringLiteral("shown"));
    if (tree_cleared) {
      EXPECT_EQ(toolkit_.tree.ItemCount(), 0);
      EXPECT_EQ(toolkit_.tree.CurrentSelection(), -1);
    } else {
      ASSERT_EQ(toolkit_.tree.ItemCount(), 1);
      EXPECT_EQ(toolkit_.tree.ItemText(0), QStringLiteral("a"));
      EXPECT_FALSE(toolkit_.tree.IsExpanded(0));
    }
    EXPECT_TRUE(toolkit_.clipboard_offers.empty());
    EXPECT_TRUE(toolkit_.open_dialog_titles.empty());
    EXPECT_TRUE(toolkit_.selected_items.empty());
    EXPECT_FALSE(toolkit_.path_mark);
  }
  // Starts a part that stays running until released.
  void HoldAPart(const QString& title) {
    toolkit_.work.hold_next = true;
    toolkit_.work.Start(LongWork{title, [](ViewedDocument&, WorkProgress&) {}, {}});
  }

  FakeToolkit toolkit_;
  Commands commands_{toolkit_};
};

class CommandsTest : public ::testing::Test, protected Window {};

TEST_F(CommandsTest, EveryCommandIsRefusedWhileALongPartRuns) {
  const struct {
    const char* label;
    std::function<void(Commands&)> run;
  } cases[] = {
      {"Parse", [](Commands& c) { c.Parse(); }},
      {"selection", [](Commands& c) { c.ShowSelectedNode(); }},
      {"Generate", [](Commands& c) { c.GenerateSnippet(); }},
      {"Format", [](Commands& c) { c.Format(); }},
      {"Compress", [](Commands& c) { c.Compress(); }},
      {"Expand all", [](Commands& c) { c.ExpandAll(); }},
      {"Collapse all", [](Commands& c) { c.CollapseAll(); }},
      {"Clear", [](Commands& c) { c.Clear(); }},
      {"sample 1", [](Commands& c) { c.LoadSample1(); }},
      {"sample 2", [](Commands& c) { c.LoadSample2(); }},
      {"a dropped file", [](Commands& c) { c.LoadFile(QStringLiteral("/no/such/file.json")); }},
      {"Ctrl+O", [](Commands& c) { c.OpenFile(); }},
      {"Ctrl+S", [](Commands& c) { c.Save(); }},
      {"Ctrl+Shift+S", [](Commands& c) { c.SaveAs(); }},
      {"Enter in the path box", [](Commands& c) { c.GoToPath(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Window window;
    window.Arrange();
    window.HoldAPart(QStringLiteral("格式化"));
    c.run(window.commands_);
    window.ExpectUnchanged();
    const FakeToolkit& toolkit = window.toolkit_;
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].text, BusyMessage(QStringLiteral("格式化")));
    EXPECT_EQ(toolkit.messages[0].title, QStringLiteral("Jelvaro"));
    EXPECT_EQ(toolkit.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(toolkit.work.titles.size(), 1u) << "no second part may start";
  }
}

// Moving through the tree by keys starts a selection per item: the newest
// one replaces the one still reading its value.
TEST_F(CommandsTest, ANewerSelectionReplacesOneStillReading) {
  toolkit_.Source() = QStringLiteral(R"({"a": 1, "b": 2})");
  toolkit_.tree.AddItem(-1, QStringLiteral("a"), 4);
  toolkit_.tree.AddItem(-1, QStringLiteral("b"), 4);
  toolkit_.tree.SetCurrentSelection(0);
  toolkit_.work.hold_next = true;
  commands_.ShowSelectedNode();
  toolkit_.tree.SetCurrentSelection(1);
  commands_.ShowSelectedNode();
  EXPECT_EQ(toolkit_.work.cancels, 1);
  EXPECT_TRUE(toolkit_.messages.empty());
  EXPECT_EQ(toolkit_.Path(), QStringLiteral("b"));
  EXPECT_EQ(toolkit_.Display(), QStringLiteral("2"));
}

// A part cancelled before it finished leaves the tree and the boxes as they
// were; only Parse has cleared the tree box, as its first step.
TEST_F(CommandsTest, ACancelledPartChangesNothing) {
  const struct {
    const char* label;
    std::function<void(Commands&)> run;
    bool tree_cleared;
  } cases[] = {
      {"Parse", [](Commands& c) { c.Parse(); }, true},
      {"Format", [](Commands& c) { c.Format(); }, false},
      {"Compress", [](Commands& c) { c.Compress(); }, false},
      {"selection", [](Commands& c) { c.ShowSelectedNode(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Window window;
    window.Arrange();
    FakeToolkit& toolkit = window.toolkit_;
    toolkit.work.hold_next = true;
    c.run(window.commands_);
    ASSERT_TRUE(toolkit.work.Busy());
    toolkit.work.Cancel();
    toolkit.Path() = QStringLiteral("a");  // a selection writes the path at once
    window.ExpectUnchanged(c.tree_cleared);
    EXPECT_TRUE(toolkit.messages.empty());
  }
}

// Files dropped together are each read in turn: the last one stays, and an
// unreadable one among them is named and skipped.
TEST_F(CommandsTest, FilesDroppedTogetherLoadInTurn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = WriteTempFile(dir, QStringLiteral("1.json"), "[1]");
  const QString second = WriteTempFile(dir, QStringLiteral("2.json"), "[2]");
  const QString missing = dir.filePath(QStringLiteral("missing.json"));

  toolkit_.work.hold_next = true;
  commands_.LoadFile(first);
  commands_.LoadFile(second);
  commands_.LoadFile(missing);
  EXPECT_TRUE(toolkit_.messages.empty()) << "a file that waits its turn is not refused";
  toolkit_.work.Release();
  EXPECT_EQ(toolkit_.Source(), QStringLiteral("[2]"));
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].text, UnreadableFileMessage(missing));
  EXPECT_EQ(toolkit_.work.titles.size(), 3u);
}

// Cancelling the read of a drop gives up the whole drop: the files that
// waited their turn do not come back behind the next file loaded.
TEST_F(CommandsTest, ACancelledDropLeavesNoFileWaiting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = WriteTempFile(dir, QStringLiteral("1.json"), "[1]");
  const QString second = WriteTempFile(dir, QStringLiteral("2.json"), "[2]");
  const QString later = WriteTempFile(dir, QStringLiteral("3.json"), "[3]");

  toolkit_.work.hold_next = true;
  commands_.LoadFile(first);
  commands_.LoadFile(second);
  toolkit_.work.Cancel();
  commands_.LoadFile(later);
  EXPECT_EQ(toolkit_.Source(), QStringLiteral("[3]"));
  EXPECT_EQ(toolkit_.work.titles.size(), 2u) << "only the cancelled read and the later one";
  EXPECT_TRUE(toolkit_.messages.empty());
}

}  // namespace
