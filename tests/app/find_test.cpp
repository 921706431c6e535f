// Find: the matches of a text visited one after another from the current
// item, wrapping, with the count told to the bar; one search per text and tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "app/commands.h"
#include "support/fake_toolkit.h"
#include "support/qstring_printer.h"
#include "support/worked_documents.h"
#include "tree/selection_path.h"

namespace {

const QString kCat = QStringLiteral("cat");

class FindTest : public ::testing::Test {
 protected:
  FindTest() {
    toolkit_.on_selection = [this] { commands_.ShowSelectedNode(); };
  }
  void Parse(const QString& source) {
    toolkit_.Source() = source;
    commands_.Parse();
  }
  // The item selected and the count told by one step.
  std::pair<TreeItem, std::pair<int, int>> Step(const QString& text, bool forward,
                                                bool case_sensitive = false) {
    commands_.Find(text, forward, case_sensitive);
    const std::pair<int, int> count =
        toolkit_.find_counts.empty() ? std::pair{-1, -1} : toolkit_.find_counts.back();
    return {toolkit_.tree.CurrentSelection(), count};
  }
  long Searches() const {
    return std::count(toolkit_.work.titles.begin(), toolkit_.work.titles.end(), FindTitle());
  }

  FakeToolkit toolkit_;
  Commands commands_{toolkit_};
};

using Seen = std::pair<TreeItem, std::pair<int, int>>;

TEST_F(FindTest, StepsThroughTheMatchesBothWaysAndWraps) {
  Parse(kFindDocument);
  EXPECT_EQ(Step(kCat, true), (Seen{4, {1, 3}}));
  EXPECT_EQ(toolkit_.Path(), QStringLiteral("b[1].c"));
  EXPECT_EQ(toolkit_.Display(), QStringLiteral("\"cat\""));
  EXPECT_EQ(Step(kCat, true), (Seen{5, {2, 3}}));
  EXPECT_EQ(Step(kCat, true), (Seen{7, {3, 3}}));
  EXPECT_EQ(Step(kCat, true), (Seen{4, {1, 3}}));
  EXPECT_EQ(Step(kCat, false), (Seen{7, {3, 3}}));
  EXPECT_EQ(Step(kCat, false), (Seen{5, {2, 3}}));
  EXPECT_EQ(Searches(), 1) << "stepping with the same text uses the list found";
  EXPECT_TRUE(toolkit_.messages.empty());
}

// The first match is selected before all are counted; a step meanwhile looks
// for its own match, and the count, once known, is told for the current item.
TEST_F(FindTest, SelectsAMatchBeforeTheCountAndStepsOnWhileCounting) {
  Parse(kFindDocument);
  toolkit_.work.hold_beside = true;
  EXPECT_EQ(Step(kCat, true), (Seen{4, {0, -1}}));
  EXPECT_EQ(toolkit_.Display(), QStringLiteral("\"cat\""));
  EXPECT_EQ(Step(kCat, true), (Seen{5, {0, -1}}));
  EXPECT_EQ(Searches(), 2);
  toolkit_.work.ReleaseBeside();
  EXPECT_EQ(toolkit_.find_counts.back(), (std::pair{2, 3}));
  EXPECT_EQ(Step(kCat, true), (Seen{7, {3, 3}}));
  EXPECT_EQ(Step(kCat, false), (Seen{5, {2, 3}}));
  EXPECT_EQ(Searches(), 2) << "the list counted is used";
}

// A count still running for a text that was replaced is never told.
TEST_F(FindTest, ACountForAnotherTextIsDropped) {
  Parse(kFindDocument);
  toolkit_.work.hold_beside = true;
  Step(kCat, true);
  EXPECT_EQ(Step(QStringLiteral("x"), true), (Seen{6, {0, -1}}));
  const std::size_t told = toolkit_.find_counts.size();
  toolkit_.work.ReleaseBeside();
  const std::vector<std::pair<int, int>> told_after(toolkit_.find_counts.begin() + told,
                                                   toolkit_.find_counts.end());
  EXPECT_EQ(told_after, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// Parse stops a count still running; the same text is then searched anew.
TEST_F(FindTest, ParseDropsACountStillRunning) {
  Parse(kFindDocument);
  toolkit_.work.hold_beside = true;
  Step(kCat, true);
  Parse(kFindDocument);
  const std::size_t told = toolkit_.find_counts.size();
  toolkit_.work.ReleaseBeside();
  EXPECT_EQ(toolkit_.find_counts.size(), told) << "the dropped count is never told";
  toolkit_.work.hold_beside = false;
  EXPECT_EQ(Step(kCat, true), (Seen{4, {1, 3}}));
  EXPECT_EQ(Searches(), 2);
}

TEST_F(FindTest, StartsFromTheCurrentItem) {
  Parse(kFindDocument);
  toolkit_.tree.SetCurrentSelection(6);
  EXPECT_EQ(Step(kCat, true), (Seen{7, {3, 3}}));
  toolkit_.tree.SetCurrentSelection(6);
  EXPECT_EQ(Step(kCat, false), (Seen{5, {2, 3}}));
}

TEST_F(FindTest, CaseIsAnotherSearch) {
  Parse(kFindDocument);
  EXPECT_EQ(Step(QStringLiteral("Cat"), true, true), (Seen{5, {1, 1}}));
  EXPECT_EQ(Step(QStringLiteral("Cat"), true, false), (Seen{7, {3, 3}}));
  EXPECT_EQ(Searches(), 2);
}

TEST_F(FindTest, NoMatchChangesNothing) {
  Parse(kFindDocument);
  toolkit_.tree.SetCurrentSelection(2);
  toolkit_.Display() = QStringLiteral("shown");
  EXPECT_EQ(Step(QStringLiteral("zzz"), true), (Seen{2, {0, 0}}));
  EXPECT_TRUE(toolkit_.selected_items.empty());
  EXPECT_EQ(toolkit_.Display(), QStringLiteral("shown"));
  EXPECT_TRUE(toolkit_.messages.empty());
}

TEST_F(FindTest, RefusedWhileAnotherPartRuns) {
  Parse(kFindDocument);
  toolkit_.work.hold_next = true;
  commands_.Format();
  ASSERT_TRUE(toolkit_.work.Busy());
  const QString running = toolkit_.work.Title();
  commands_.Find(kCat, true, false);
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].text, BusyMessage(running));
  EXPECT_EQ(Searches(), 0);
  EXPECT_TRUE(toolkit_.find_counts.empty());
}

TEST_F(FindTest, ReplacesASelectionStillReading) {
  Parse(kFindDocument);
  toolkit_.work.hold_next = true;
  toolkit_.tree.SetCurrentSelection(0);
  commands_.ShowSelectedNode();
  ASSERT_TRUE(toolkit_.work.Busy());
  EXPECT_EQ(Step(kCat, true), (Seen{4, {1, 3}}));
  EXPECT_TRUE(toolkit_.messages.empty());
  EXPECT_EQ(toolkit_.work.cancels, 1);
  EXPECT_EQ(toolkit_.Display(), QStringLiteral("\"cat\""));
}

// A search that finds the item whose value read it dropped shows that value again.
TEST_F(FindTest, ShowsAgainTheValueItsSearchDropped) {
  Parse(kFindDocument);
  toolkit_.work.hold_next = true;
  toolkit_.tree.SetCurrentSelection(7);
  toolkit_.Display().clear();
  commands_.ShowSelectedNode();
  EXPECT_EQ(Step(QStringLiteral("scat"), true), (Seen{7, {1, 1}}));
  EXPECT_EQ(toolkit_.Display(), QStringLiteral("\"scat\""));
}

TEST_F(FindTest, CancelledSearchLeavesEverythingAsItWas) {
  Parse(kFindDocument);
  toolkit_.tree.SetCurrentSelection(1);
  toolkit_.work.hold_next = true;
  commands_.Find(kCat, true, false);
  ASSERT_TRUE(toolkit_.work.Busy());
  toolkit_.work.Cancel();
  EXPECT_EQ(toolkit_.tree.CurrentSelection(), 1);
  EXPECT_TRUE(toolkit_.find_counts.empty());
  EXPECT_EQ(Step(kCat, true), (Seen{4, {1, 3}}));
  EXPECT_EQ(Searches(), 2) << "nothing of the cancelled search is kept";
}

TEST_F(FindTest, ANewParseDropsTheList) {
  Parse(kFindDocument);
  Step(kCat, true);
  Parse(QStringLiteral(R"({"x": {"cat": 1}})"));
  EXPECT_EQ(Step(kCat, true), (Seen{1, {1, 1}}));
  EXPECT_EQ(Searches(), 2);
  // A Parse that fails empties the tree: nothing is left to find.
  Parse(QStringLiteral("{"));
  EXPECT_EQ(Step(kCat, true).second, (std::pair{0, 0}));
}

// A tree the engine built has only its item texts at hand: names are found,
// values not.
TEST_F(FindTest, ATreeTheEngineBuiltIsSearchedByItsNames) {
  Parse(QStringLiteral(R"({"a.b": "cat", "x": "cat"})"));
  ASSERT_GE(toolkit_.tree.ItemCount(), 2);
  EXPECT_EQ(Step(kCat, true).second, (std::pair{0, 0}));
  const TreeItem found = Step(QStringLiteral("X"), true).first;
  ASSERT_GE(found, 0);
  EXPECT_EQ(toolkit_.tree.ItemText(found), QStringLiteral("x"));
}

TEST_F(FindTest, AnEmptyTextFindsNothing) {
  Parse(kFindDocument);
  EXPECT_EQ(Step(QString(), true), (Seen{-1, {0, 0}}));
  EXPECT_EQ(Searches(), 0);
}

}  // namespace
