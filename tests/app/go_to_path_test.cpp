// Enter in the path box: the item of the typed path selected as a click
// selects it, or, for a path that names no item, the path box marked and
// nothing else changed.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/sample_documents.h"
#include "support/fake_toolkit.h"
#include "support/qstring_printer.h"
#include "support/worked_documents.h"
#include "tree/selection_path.h"

namespace {

// An in-memory window whose tree box's selection event runs the selection
// command, as the window binds it.
class GoToPathTest : public ::testing::Test {
 protected:
  GoToPathTest() {
    toolkit_.on_selection = [this] { commands_.ShowSelectedNode(); };
  }
  void Parse(const QString& source) {
    toolkit_.Source() = source;
    commands_.Parse();
  }
  // What a click on the item shows: the path box and the display box.
  std::pair<QString, QString> ShownByClick(TreeItem item) {
    toolkit_.tree.SetCurrentSelection(item);
    commands_.ShowSelectedNode();
    return {toolkit_.Path(), toolkit_.Display()};
  }
  void GoTo(const QString& path) {
    toolkit_.Path() = path;
    commands_.GoToPath();
  }

  FakeToolkit toolkit_;
  Commands commands_{toolkit_};
};

TEST_F(GoToPathTest, SelectsTheItemAndShowsItAsAClickDoes) {
  Parse(kWorkedDocument);
  const struct {
    const char* typed;
    const char* shown_path;
  } cases[] = {
      {"d.g[1]", "d.g[1]"},
      {"['d']['g'][1]", "d.g[1]"},
      {"b[1].c", "b[1].c"},
      {"d.e.f", "d.e.f"},
      {"b", "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    toolkit_.tree.SetCurrentSelection(-1);
    toolkit_.Display() = QStringLiteral("before");
    toolkit_.path_mark = PathMark{0, 1, QStringLiteral("an earlier miss")};
    GoTo(QString::fromUtf8(c.typed));
    const TreeItem selected = toolkit_.tree.CurrentSelection();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(toolkit_.selected_items.back(), selected);
    EXPECT_EQ(SelectedItemPath(toolkit_.tree), QString::fromUtf8(c.shown_path));
    EXPECT_FALSE(toolkit_.path_mark) << "a path that resolves takes the mark away";
    const QString path = toolkit_.Path();
    const QString display = toolkit_.Display();
    EXPECT_EQ(std::make_pair(path, display), ShownByClick(selected));
  }
  EXPECT_TRUE(toolkit_.messages.empty());
}

// A text the path box's own form cannot place is read as JSONPath ($), JSON
// Pointer (/) or jq (.); a miss there marks the piece that names nothing.
TEST_F(GoToPathTest, JsonPathPointerAndJqSelectTheItemOrMarkTheirMiss) {
  Parse(kWorkedDocument);
  const struct {
    const char* typed;
    const char* shown_path;  // empty: no item
    qsizetype begin, end;
  } cases[] = {
      {"$['d']['g'][1]", "d.g[1]", 0, 0},
      {"$.b[-1].c", "b[1].c", 0, 0},
      {"/d/e/f", "d.e.f", 0, 0},
      {".b[0]", "b[0]", 0, 0},
      {".[\"d\"].g", "d.g", 0, 0},
      {"$.d.h", "", 3, 5},
      {"/b/2", "", 2, 4},
      {".d[0]", "", 2, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    toolkit_.tree.SetCurrentSelection(0);
    toolkit_.path_mark.reset();
    GoTo(QString::fromUtf8(c.typed));
    if (*c.shown_path) {
      EXPECT_EQ(SelectedItemPath(toolkit_.tree), QString::fromUtf8(c.shown_path));
      EXPECT_EQ(toolkit_.Path(), QString::fromUtf8(c.shown_path));
      EXPECT_FALSE(toolkit_.path_mark);
      continue;
    }
    EXPECT_EQ(toolkit_.tree.CurrentSelection(), 0);
    ASSERT_TRUE(toolkit_.path_mark);
    EXPECT_EQ(toolkit_.path_mark->begin, c.begin);
    EXPECT_EQ(toolkit_.path_mark->end, c.end);
  }
  // Text that is none of the forms either: marked from where reading stopped.
  GoTo(QStringLiteral("$.d["));
  ASSERT_TRUE(toolkit_.path_mark);
  EXPECT_EQ(toolkit_.path_mark->begin, 3);
  EXPECT_EQ(toolkit_.path_mark->note, QStringLiteral("不是有效的路径，从“[”起无法读取"));
}

// The tree box announces no selection of the current item again; the path box
// still ends up with the item's path, not the text typed, and the value is read anew.
TEST_F(GoToPathTest, TheCurrentItemIsShownAnew) {
  Parse(kWorkedDocument);
  const auto [path, display] = ShownByClick(3);  // [1] below b
  toolkit_.Display() = QStringLiteral("stale");
  GoTo(QStringLiteral("['b'][1]"));
  EXPECT_EQ(toolkit_.tree.CurrentSelection(), 3);
  EXPECT_TRUE(toolkit_.selected_items.empty());
  EXPECT_EQ(toolkit_.Path(), path);
  EXPECT_EQ(toolkit_.Display(), display);
}

TEST_F(GoToPathTest, APathOfNoItemMarksThePathBoxAndChangesNothingElse) {
  Parse(kWorkedDocument);
  ShownByClick(1);
  const struct {
    const char* typed;
    qsizetype begin;
    qsizetype end;
    const char* note;
  } cases[] = {
      {"d.g[2]", 2, 6, "找不到“g[2]”"},
      {"d.nope.x", 2, 6, "找不到“nope”"},
      {"d.g[x]", 3, 6, "不是有效的路径，从“[x]”起无法读取"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString typed = QString::fromUtf8(c.typed);
    toolkit_.Display() = QStringLiteral("shown");
    const int reads_of_source = toolkit_.reads[static_cast<int>(EditBox::Source)];
    GoTo(typed);
    EXPECT_EQ(toolkit_.tree.CurrentSelection(), 1);
    EXPECT_TRUE(toolkit_.selected_items.empty());
    EXPECT_EQ(toolkit_.Path(), typed);
    EXPECT_EQ(toolkit_.Display(), QStringLiteral("shown"));
    EXPECT_EQ(toolkit_.Source(), kWorkedDocument);
    EXPECT_EQ(toolkit_.reads[static_cast<int>(EditBox::Source)], reads_of_source);
    ASSERT_TRUE(toolkit_.path_mark);
    EXPECT_EQ(toolkit_.path_mark->begin, c.begin);
    EXPECT_EQ(toolkit_.path_mark->end, c.end);
    EXPECT_EQ(toolkit_.path_mark->note, QString::fromUtf8(c.note));
  }
  EXPECT_TRUE(toolkit_.messages.empty());
  // A long stretch is named by its start, cut before a character outside the BMP.
  const QString digits(56, u'7');
  GoTo(QStringLiteral("d.g[x]") + digits + QStringLiteral("😀"));
  ASSERT_TRUE(toolkit_.path_mark);
  EXPECT_EQ(toolkit_.path_mark->end, 3 + 3 + 56 + 2);
  EXPECT_EQ(toolkit_.path_mark->note,
            QStringLiteral("不是有效的路径，从“[x]") + digits + QStringLiteral("…”起无法读取"));
}

TEST_F(GoToPathTest, WithNoTreeOnlyTheMarkShows) {
  toolkit_.Source() = kWorkedDocument;
  toolkit_.Display() = QStringLiteral("shown");
  GoTo(QStringLiteral("a"));
  EXPECT_EQ(toolkit_.tree.ItemCount(), 0);
  EXPECT_TRUE(toolkit_.selected_items.empty());
  EXPECT_EQ(toolkit_.Display(), QStringLiteral("shown"));
  EXPECT_TRUE(toolkit_.messages.empty());
  EXPECT_TRUE(toolkit_.work.titles.empty());
  ASSERT_TRUE(toolkit_.path_mark);
  EXPECT_EQ(toolkit_.path_mark->note, QStringLiteral("找不到“a”"));
}

// Going to a path is a selection: it replaces one still reading its value, as
// the next click would, instead of being refused.
TEST_F(GoToPathTest, ReplacesASelectionStillReading) {
  Parse(kWorkedDocument);
  toolkit_.work.hold_next = true;
  toolkit_.tree.SetCurrentSelection(0);
  commands_.ShowSelectedNode();
  ASSERT_TRUE(toolkit_.work.Busy());
  GoTo(QStringLiteral("d.g[1]"));
  EXPECT_TRUE(toolkit_.messages.empty());
  EXPECT_EQ(toolkit_.work.cancels, 1);
  EXPECT_EQ(toolkit_.Path(), QStringLiteral("d.g[1]"));
  EXPECT_EQ(toolkit_.Display(), QStringLiteral("\"x\""));
}

// Every item of the built-in samples: the path a click shows leads back to an
// item of that path, showing the same value.
TEST_F(GoToPathTest, EveryPathShownInTheSamplesLeadsBack) {
  for (const QString& sample : {SampleDocument1(), SampleDocument2()}) {
    Parse(sample);
    ASSERT_GT(toolkit_.tree.ItemCount(), 10);
    for (TreeItem item = 0; item < toolkit_.tree.ItemCount(); ++item) {
      const auto [path, display] = ShownByClick(item);
      toolkit_.tree.SetCurrentSelection(item == 0 ? 1 : 0);
      toolkit_.Display().clear();
      GoTo(path);
      ASSERT_FALSE(toolkit_.path_mark) << path.toStdString();
      EXPECT_EQ(SelectedItemPath(toolkit_.tree), path);
      EXPECT_EQ(toolkit_.Path(), path);
      EXPECT_EQ(toolkit_.Display(), display) << path.toStdString();
    }
  }
}

}  // namespace
