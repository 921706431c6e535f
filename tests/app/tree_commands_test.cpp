// The tree visualizer's commands on the in-memory toolkit: Parse, the
// selection's path and value, and Generate.
#include "app/tree_commands.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "app/sample_documents.h"
#include "app/user_texts.h"
#include "document/json_document.h"
#include "support/fake_toolkit.h"
#include "support/qstring_printer.h"
#include "support/sample_one.h"
#include "support/tree_dump.h"
#include "support/value_at.h"
#include "support/worked_documents.h"
#include "tree/code_snippet.h"
#include "tree/node_image.h"
#include "tree/tree_builder.h"

namespace {

// What the builder lists for a text on a plain store.
std::vector<DumpedItem> BuilderItems(const QString& source) {
  类_json document;
  EXPECT_TRUE(document.解析(source));
  TreeStore store;
  BuildTree(document, store);
  return Dump(store);
}

// --- The Parse command --------------------------------------------------------

TEST(ParseCommand, FillsTheTreeInsideOneUpdateBracket) {
  for (const QString& source : {kWorkedDocument, SampleDocument1(), SampleDocument2()}) {
    SCOPED_TRACE(source.left(40).toStdString());
    FakeToolkit toolkit;
    TreeCommands commands(toolkit);
    toolkit.Source() = source;
    commands.Parse();
    EXPECT_EQ(Dump(toolkit.tree), BuilderItems(source));
    EXPECT_EQ(toolkit.tree.begin_updates, 1);
    EXPECT_EQ(toolkit.tree.end_updates, 1);
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_TRUE(toolkit.Path().isEmpty());
    EXPECT_TRUE(toolkit.Display().isEmpty());
    // Nothing is expanded or selected by Parse.
    EXPECT_EQ(toolkit.tree.CurrentSelection(), -1);
    for (TreeItem i = 0; i < toolkit.tree.ItemCount(); ++i) {
      ASSERT_FALSE(toolkit.tree.IsExpanded(i)) << i;
    }
  }
}

TEST(ParseCommand, SampleOneListsItsFourMembersWithTheirPictures) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.Source() = SampleDocument1();
  commands.Parse();
  ASSERT_GT(toolkit.tree.ItemCount(), 100);
  const CountingTreeStore& tree = toolkit.tree;
  QStringList top;
  for (int row = 0; row < tree.ChildCount(-1); ++row) top << tree.ItemText(tree.Child(-1, row));
  EXPECT_EQ(top, kSampleOneTopNames);
  EXPECT_EQ(tree.Image(tree.Child(-1, 0)), kImageObject);
  EXPECT_EQ(tree.Image(tree.Child(-1, 1)), kImageNumber);
  EXPECT_EQ(tree.Image(tree.Child(-1, 2)), kImageString);
}

TEST(ParseCommand, EmptySourceClearsTheTreeThenSaysSo) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.tree.AddItem(-1, "old", 1);
  commands.Parse();
  EXPECT_EQ(toolkit.tree.ItemCount(), 0);
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].text, QStringLiteral("解析失败，没有源文件!!!"));
  EXPECT_EQ(toolkit.messages[0].title, QStringLiteral("解析失败："));
  EXPECT_EQ(toolkit.messages[0].kind, MessageKind::Information);
  EXPECT_EQ(toolkit.messages[0].items_when_shown, 0);
}

// The message names the line and column, and the source box's caret goes to
// that place (the offset where the error is), before the message shows.
TEST(ParseCommand, TextThatIsNotJsonClearsTheTreeAndGivesWhereTheErrorIs) {
  const struct {
    const char* source;
    qsizetype place;
  } cases[] = {
      {"{a: 1}", 1}, {"{\"a\": 1,}", 8}, {"   ", 3}, {"[1, 2", 5}, {"{\"a\":\n\n  tru}", 9},
  };
  for (const auto& [source, place] : cases) {
    FakeToolkit toolkit;
    TreeCommands commands(toolkit);
    toolkit.tree.AddItem(-1, "old", 1);
    toolkit.Source() = QString::fromUtf8(source);

    类_json probe;
    ScriptErrorInfo error;
    probe.解析(toolkit.Source(), &error);
    ASSERT_NE(error.Number, 0) << source;

    commands.Parse();
    EXPECT_EQ(toolkit.tree.ItemCount(), 0) << source;
    ASSERT_EQ(toolkit.messages.size(), 1u) << source;
    const ShownMessage& box = toolkit.messages[0];
    EXPECT_EQ(box.kind, MessageKind::Warning);
    EXPECT_EQ(box.title, QStringLiteral("解析失败："));
    EXPECT_TRUE(box.text.contains(QStringLiteral("JSON"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("第 %1 行").arg(error.Line)))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("第 %1 列").arg(error.Column)))
        << box.text.toStdString();
    EXPECT_EQ(toolkit.marked_source_places,
              std::vector<FakeToolkit::MarkedPlace>({{place, 0}}))
        << source;
  }
}

TEST(ParseCommand, JsonThatListsNothingGivesAnEmptyTreeAndNoMessage) {
  for (const char* source : {"null", "0", "42", "{}", "[]", "\"x\"", " \r\n true"}) {
    FakeToolkit toolkit;
    TreeCommands commands(toolkit);
    toolkit.tree.AddItem(-1, "old", 1);
    toolkit.Source() = QString::fromUtf8(source);
    commands.Parse();
    EXPECT_EQ(toolkit.tree.ItemCount(), 0) << source;
    EXPECT_TRUE(toolkit.messages.empty()) << source;
    EXPECT_TRUE(toolkit.marked_source_places.empty()) << source;
  }
}

TEST(ParseCommand, EachParseReplacesTheWholeTree) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.Source() = kWorkedDocument;
  commands.Parse();
  toolkit.Source() = QStringLiteral(R"({"z": [1]})");
  commands.Parse();
  const std::vector<DumpedItem> expected = {{-1, "z", kImageArray}, {0, "[0]", kImageNumber}};
  EXPECT_EQ(Dump(toolkit.tree), expected);
  // Each Parse clears the box as it starts and once more as the new tree
  // replaces whatever it holds.
  EXPECT_EQ(toolkit.tree.clears, 4);
}

// Parse clears the tree box before its long part runs, as the command's first
// step: the old tree, its current item and the index it reads are let go
// before the new text is indexed, and a Parse that never ends leaves the box
// empty. The path and display boxes are left as they were.
class ParseClearsFirstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit.Source() = kWorkedDocument;
    commands.Parse();
    ASSERT_EQ(toolkit.tree.ItemCount(), 11);
    toolkit.tree.SetCurrentSelection(3);
    toolkit.Path() = QStringLiteral("b[1]");
    toolkit.Display() = QStringLiteral(R"({"c":null})");
  }
  void ExpectClearedBoxAndBoxesKept() {
    EXPECT_EQ(toolkit.tree.ItemCount(), 0);
    EXPECT_EQ(toolkit.tree.CurrentSelection(), -1);
    EXPECT_EQ(commands.ShownTree(), 0);
    EXPECT_EQ(toolkit.Path(), QStringLiteral("b[1]"));
    EXPECT_EQ(toolkit.Display(), QStringLiteral(R"({"c":null})"));
  }

  FakeToolkit toolkit;
  TreeCommands commands{toolkit};
};

TEST_F(ParseClearsFirstTest, TheOldTreeAndItsIndexGoBeforeAnEditedTextIsIndexed) {
  const std::weak_ptr<const JsonIndex> old_index = toolkit.work.document.SharedIndex();
  ASSERT_EQ(old_index.use_count(), 3)
      << "the document, the tree shown and the places of its items in the text";
  const JsonIndex* old_address = old_index.lock().get();
  toolkit.Source() = QStringLiteral(R"({"z": [1]})");
  toolkit.work.hold_next = true;
  commands.Parse();
  ExpectClearedBoxAndBoxesKept();
  EXPECT_EQ(old_index.use_count(), 1) << "the box still holds the old index";
  toolkit.work.Release();
  const std::vector<DumpedItem> expected = {{-1, "z", kImageArray}, {0, "[0]", kImageNumber}};
  EXPECT_EQ(Dump(toolkit.tree), expected);
  // Nothing read the old index any more: the new text was indexed into it,
  // not into a second one beside it.
  EXPECT_EQ(&toolkit.work.document.Index(), old_address);
  EXPECT_EQ(toolkit.work.document.IndexBuilds(), 2);
}

TEST_F(ParseClearsFirstTest, ACancelledParseLeavesTheBoxEmpty) {
  toolkit.Source() = QStringLiteral(R"({"z": [1]})");
  toolkit.work.hold_next = true;
  commands.Parse();
  toolkit.work.Cancel();
  ExpectClearedBoxAndBoxesKept();
  EXPECT_TRUE(toolkit.messages.empty());
  // The earlier text parsed again gives its whole tree.
  toolkit.Source() = kWorkedDocument;
  commands.Parse();
  EXPECT_EQ(Dump(toolkit.tree), BuilderItems(kWorkedDocument));
}

// The text loaded last is not loaded again: the tree is built anew from the
// same index, and the box is cleared first all the same.
TEST_F(ParseClearsFirstTest, AParseOfTheSameTextReusesTheDocument) {
  const JsonIndex* index = &toolkit.work.document.Index();
  toolkit.work.hold_next = true;
  commands.Parse();
  ExpectClearedBoxAndBoxesKept();
  toolkit.work.Release();
  EXPECT_EQ(Dump(toolkit.tree), BuilderItems(kWorkedDocument));
  EXPECT_EQ(toolkit.work.document.IndexBuilds(), 1);
  EXPECT_EQ(&toolkit.work.document.Index(), index);
  EXPECT_EQ(commands.ShownTree(), 2);
}

// --- ShowSelectedNode ----------------------------------------------------------

class ShowSelectedNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit.Source() = kWorkedDocument;
    commands.Parse();
    ASSERT_EQ(toolkit.tree.ItemCount(), 11);
  }
  void Select(TreeItem item) {
    toolkit.tree.SetCurrentSelection(item);
    commands.ShowSelectedNode();
  }

  FakeToolkit toolkit;
  TreeCommands commands{toolkit};
};

TEST_F(ShowSelectedNodeTest, ShowsThePathAndTheJsonOfTheValue) {
  const struct {
    TreeItem item;
    const char* path;
    const char* value;
  } cases[] = {
      {0, "a", "1"},         {1, "b", R"([true,{"c":null}])"},
      {2, "b[0]", "true"},   {3, "b[1]", R"({"c":null})"},
      {4, "b[1].c", "null"}, {5, "d", R"({"e":{"f":[7]},"g":[2,"x"]})"},
      {7, "d.e.f", "[7]"},   {10, "d.g[1]", R"("x")"},
  };
  for (const auto& c : cases) {
    Select(c.item);
    EXPECT_EQ(toolkit.Path(), QString::fromUtf8(c.path)) << c.item;
    EXPECT_EQ(toolkit.Display(), QString::fromUtf8(c.value)) << c.item;
  }
  // Parse loaded the text once; no selection on the same text loaded it again,
  // and the index answered every one without the engine.
  EXPECT_EQ(toolkit.work.document.IndexBuilds(), 1);
  EXPECT_EQ(toolkit.work.document.EngineLoads(), 0);
}

TEST_F(ShowSelectedNodeTest, TheValueComesFromTheCurrentSourceText) {
  toolkit.Source() = QStringLiteral(R"({"b": [false, {"c": "new"}]})");
  Select(4);
  EXPECT_EQ(toolkit.Path(), "b[1].c");
  EXPECT_EQ(toolkit.Display(), R"("new")");
  EXPECT_EQ(toolkit.work.document.IndexBuilds(), 2);
  // A path of the old tree that the new text lacks empties the display box.
  Select(0);
  EXPECT_EQ(toolkit.Path(), "a");
  EXPECT_EQ(toolkit.Display(), "");
  EXPECT_EQ(toolkit.work.document.IndexBuilds(), 2);
  // Back to the first text: a load again, with the same answers as before.
  toolkit.Source() = kWorkedDocument;
  Select(3);
  EXPECT_EQ(toolkit.Display(), R"({"c":null})");
  EXPECT_EQ(toolkit.work.document.IndexBuilds(), 3);
}

TEST_F(ShowSelectedNodeTest, ThePathBoxIsWrittenBeforeTheSourceIsRead) {
  Select(2);
  EXPECT_EQ(toolkit.path_when_source_read, "b[0]");
}

TEST_F(ShowSelectedNodeTest, ASourceThatDoesNotLoadKeepsTheDisplayBox) {
  Select(1);
  const QString shown = toolkit.Display();
  for (const char* source : {"", "not json", "null", "{\"a\":"}) {
    toolkit.Source() = QString::fromUtf8(source);
    Select(10);
    EXPECT_EQ(toolkit.Path(), "d.g[1]") << source;
    EXPECT_EQ(toolkit.Display(), shown) << source;
  }
  EXPECT_TRUE(toolkit.messages.empty());
}

TEST_F(ShowSelectedNodeTest, ReusedDocumentAnswersLikeAFreshLoadEveryTime) {
  // The same item twice and others between: a document that a read had reset
  // would answer {} or nothing the second time.
  for (int round = 0; round < 2; ++round) {
    Select(5);
    EXPECT_EQ(toolkit.Display(), R"({"e":{"f":[7]},"g":[2,"x"]})");
    toolkit.tree.SetCurrentSelection(-1);
    commands.ShowSelectedNode();
    EXPECT_EQ(toolkit.Path(), "");
    EXPECT_EQ(toolkit.Display(),
              R"({"a":1,"b":[true,{"c":null}],"d":{"e":{"f":[7]},"g":[2,"x"]}})");
  }
  EXPECT_EQ(toolkit.work.document.IndexBuilds(), 1);
}

TEST(ShowSelectedNode, PathsThatDoNotResolveEmptyTheDisplayBox) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.Source() = QStringLiteral(
      R"({"o": {"first name": {"x": 1}}, "m": {"42": {"q": [5, [6, 7]]}}, "a": {"x.y": 2}, "n": null})");
  commands.Parse();
  auto find = [&](TreeItem parent, const char* text) {
    for (int row = 0; row < toolkit.tree.ChildCount(parent); ++row) {
      const TreeItem item = toolkit.tree.Child(parent, row);
      if (toolkit.tree.ItemText(item) == QString::fromUtf8(text)) return item;
    }
    return TreeItem(-1);
  };
  const struct {
    std::vector<const char*> texts;
    const char* path;
    const char* value;
  } cases[] = {
      {{"o", "first name", "x"}, "o.first name.x", ""},  // listed, yet its path fails the check
      {{"m", "42"}, "m[42]", R"({"q":[5,[6,7]]})"},
      {{"m", "42", "q"}, "m[42].q", "[5,[6,7]]"},
      {{"a", "x.y"}, "a.x.y", ""},  // read as two steps
      {{"n"}, "n", "null"},
  };
  for (const auto& c : cases) {
    TreeItem item = -1;
    for (const char* text : c.texts) item = find(item, text);
    ASSERT_NE(item, -1) << c.path;
    toolkit.Display() = QStringLiteral("before");
    toolkit.tree.SetCurrentSelection(item);
    commands.ShowSelectedNode();
    EXPECT_EQ(toolkit.Path(), QString::fromUtf8(c.path));
    EXPECT_EQ(toolkit.Display(), QString::fromUtf8(c.value)) << c.path;
  }
}

// Sample one keeps nine records under all-digit names: their paths bracket the
// name, and each shows its record.
TEST(ShowSelectedNode, DigitNamedRecordsAreAddressedWithBrackets) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.Source() = SampleDocument1();
  commands.Parse();
  int checked = 0;
  for (TreeItem i = 0; i < toolkit.tree.ItemCount(); ++i) {
    const QString text = toolkit.tree.ItemText(i);
    bool digits = !text.isEmpty();
    for (QChar c : text) digits = digits && c.isDigit();
    if (!digits || toolkit.tree.IndentLevel(i) < 2) continue;
    toolkit.tree.SetCurrentSelection(i);
    commands.ShowSelectedNode();
    EXPECT_TRUE(toolkit.Path().endsWith("[" + text + "]")) << toolkit.Path().toStdString();
    EXPECT_EQ(toolkit.Display(), ValueAt(SampleDocument1(), toolkit.Path()));
    EXPECT_TRUE(toolkit.Display().startsWith(u'{')) << toolkit.Display().toStdString();
    ++checked;
  }
  EXPECT_EQ(checked, 9);
}

// --- GenerateSnippet ----------------------------------------------------------

TEST(GenerateSnippet, CopiesTheSnippetAndShowsItBelowTheNotice) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.Path() = QStringLiteral("value[0].name");
  commands.GenerateSnippet();
  const QString snippet = BuildSnippet(QStringLiteral("value[0].name"));
  ASSERT_EQ(toolkit.clipboard.size(), 1u);
  EXPECT_EQ(toolkit.clipboard[0], snippet);
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(
      toolkit.messages[0].text,
      QStringLiteral("Tumsel模块自行导入，代码直接粘贴到子程序即可！代码如下：\r\n") + snippet);
  EXPECT_EQ(toolkit.messages[0].title, QStringLiteral("Json代码复制成功："));
  EXPECT_EQ(toolkit.messages[0].kind, MessageKind::Plain);
  EXPECT_EQ(toolkit.Path(), "value[0].name");
}

TEST(GenerateSnippet, EmptyPathBoxLeavesTheClipboardAndSaysSo) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  commands.GenerateSnippet();
  EXPECT_TRUE(toolkit.clipboard_offers.empty());
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].text, QStringLiteral("请先解析数据!!!"));
  EXPECT_EQ(toolkit.messages[0].title, QStringLiteral("Json代码复制失败："));
  EXPECT_EQ(toolkit.messages[0].kind, MessageKind::Warning);
}

TEST(GenerateSnippet, BlankPathIsNotEmpty) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.Path() = QStringLiteral(" ");
  commands.GenerateSnippet();
  ASSERT_EQ(toolkit.clipboard.size(), 1u);
  EXPECT_EQ(toolkit.clipboard[0], BuildSnippet(QStringLiteral(" ")));
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].kind, MessageKind::Plain);
}

TEST(GenerateSnippet, RefusedClipboardShowsNothing) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.clipboard_accepts = false;
  toolkit.Path() = QStringLiteral("a");
  commands.GenerateSnippet();
  EXPECT_EQ(toolkit.clipboard_offers, std::vector<QString>{BuildSnippet(QStringLiteral("a"))});
  EXPECT_TRUE(toolkit.messages.empty());
}

TEST(GenerateSnippet, UsesThePathBoxAsItStandsNotTheTree) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.Source() = QStringLiteral(R"({"a": {"b": 1}})");
  commands.Parse();
  toolkit.tree.SetCurrentSelection(1);
  commands.ShowSelectedNode();
  ASSERT_EQ(toolkit.Path(), "a.b");
  toolkit.Source().clear();
  toolkit.Path() = QStringLiteral("typed.by[3].hand");
  commands.GenerateSnippet();
  ASSERT_EQ(toolkit.clipboard.size(), 1u);
  EXPECT_EQ(toolkit.clipboard[0], BuildSnippet(QStringLiteral("typed.by[3].hand")));
}

// --- The tree and the source text as one ------------------------------------

// A text with a pair beyond the BMP, CR LF, an array inside an array and a
// name given twice; the tree shows a, b, b[0], b[1], b[1].x, c.
class SourcePlacesTest : public testing::Test {
 protected:
  void SetUp() override {
    toolkit.on_selection = [this] { commands.ShowSelectedNode(); };
    toolkit.SetText(EditBox::Source, kSource);
    commands.Parse();
    ASSERT_EQ(toolkit.tree.ItemCount(), 6);
  }
  void Select(TreeItem item) {
    toolkit.tree.SetCurrentSelection(item);
    commands.ShowSelectedNode();
  }
  QString Tinted() const {
    const auto [from, to] = toolkit.source_tint;
    return kSource.mid(from, to - from);
  }
  void ShowInTreeAt(const QString& before) {
    toolkit.source_caret = kSource.indexOf(before);
    ASSERT_GE(toolkit.source_caret, 0) << before.toStdString();
    commands.ShowInTree();
  }

  const QString kSource = QString::fromUtf8(
      "{\"a\": \"\xf0\x9f\x98\x80\",\r\n \"b\": [[1, 2], {\"x\": \"\xe4\xb8\xad\"}],\r\n"
      " \"c\": 0, \"c\": 1.10}");
  FakeToolkit toolkit;
  TreeCommands commands{toolkit};
};

TEST_F(SourcePlacesTest, SelectionTintsTheItemsTextAndNothingElse) {
  const struct {
    TreeItem item;
    const char* tinted;
  } cases[] = {
      {0, "\"a\": \"\xf0\x9f\x98\x80\""},
      {1, "\"b\": [[1, 2], {\"x\": \"\xe4\xb8\xad\"}]"},
      {2, "[1, 2]"},
      {3, "{\"x\": \"\xe4\xb8\xad\"}"},
      {4, "\"x\": \"\xe4\xb8\xad\""},
      {5, "\"c\": 1.10"},  // the name the engine keeps, not the first
  };
  for (const auto& c : cases) {
    Select(c.item);
    EXPECT_EQ(Tinted(), QString::fromUtf8(c.tinted)) << c.item;
  }
  // A tint only: no place marked, the text untouched, nothing copied.
  EXPECT_TRUE(toolkit.marked_source_places.empty());
  EXPECT_EQ(toolkit.Source(), kSource);
  EXPECT_TRUE(toolkit.clipboard_offers.empty());
  EXPECT_EQ(*commands.RawValue(5), QByteArray("1.10"));
}

// Copy as written puts the value's own text on the clipboard, digits and
// spaces kept; once the text is edited it says so and copies nothing.
TEST_F(SourcePlacesTest, CopyAsWrittenCopiesTheTextOrSaysItIsNoLongerKnown) {
  commands.CopyAsWritten(5);
  commands.CopyAsWritten(3);
  ASSERT_EQ(toolkit.clipboard.size(), 2u);
  EXPECT_EQ(toolkit.clipboard[0], QStringLiteral("1.10"));
  EXPECT_EQ(toolkit.clipboard[1], QString::fromUtf8("{\"x\": \"\xe4\xb8\xad\"}"));
  EXPECT_TRUE(toolkit.messages.empty());
  toolkit.TypeInSource(kSource + u' ');
  commands.CopyAsWritten(5);
  EXPECT_EQ(toolkit.clipboard.size(), 2u);
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].text, AsWrittenNotKnownMessage());
}

TEST_F(SourcePlacesTest, AnEditedTextIsNeitherTintedNorSearched) {
  Select(1);
  ASSERT_FALSE(Tinted().isEmpty());
  toolkit.TypeInSource(kSource + u' ');
  Select(2);
  EXPECT_EQ(toolkit.source_tint, std::make_pair(qsizetype(0), qsizetype(0)));
  EXPECT_EQ(commands.RawValue(2), std::nullopt);
  toolkit.selected_items.clear();
  ShowInTreeAt(QStringLiteral("2]"));
  EXPECT_TRUE(toolkit.selected_items.empty());
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].text, SourceChangedSinceParseMessage());
  // Parsed again, the places come back.
  commands.Parse();
  Select(2);
  EXPECT_EQ(Tinted(), QStringLiteral("[1, 2]"));
}

TEST_F(SourcePlacesTest, ShowInTreeSelectsTheInnermostItemAtTheCaret) {
  const struct {
    const char* before;  // the caret stands before this text's first match
    TreeItem item;
    const char* path;
  } cases[] = {
      {"\"a\"", 0, "a"},
      {"\xf0\x9f\x98\x80", 0, "a"},
      {"2]", 2, "b[0]"},  // inside [1, 2]: the array inside lists nothing below it
      {"{\"x\"", 3, "b[1]"},
      {"\"x\"", 4, "b[1].x"},
      {"[[", 1, "b"},
      {"1.10", 5, "c"},
  };
  for (const auto& c : cases) {
    ShowInTreeAt(QString::fromUtf8(c.before));
    EXPECT_EQ(toolkit.tree.CurrentSelection(), c.item) << c.before;
    EXPECT_EQ(toolkit.Path(), QString::fromUtf8(c.path)) << c.before;
    EXPECT_EQ(Tinted(), kSource.mid(toolkit.source_tint.first,
                                    toolkit.source_tint.second - toolkit.source_tint.first));
  }
  // Between the halves of the pair: the character's item.
  toolkit.source_caret = kSource.indexOf(QChar(0xde00));
  commands.ShowInTree();
  EXPECT_EQ(toolkit.tree.CurrentSelection(), 0);
  EXPECT_TRUE(toolkit.messages.empty());
}

TEST_F(SourcePlacesTest, ShowInTreeSaysWhyWhenNoItemIsThere) {
  const struct {
    const char* before;
    QString message;
  } cases[] = {
      {"{\"a\"", NoItemAtCaretMessage()},  // the root's brace: no item
      {"\"c\": 0", NoItemAtCaretMessage()},  // the name the engine drops
  };
  for (const auto& c : cases) {
    toolkit.messages.clear();
    toolkit.selected_items.clear();
    ShowInTreeAt(QString::fromUtf8(c.before));
    EXPECT_TRUE(toolkit.selected_items.empty()) << c.before;
    ASSERT_EQ(toolkit.messages.size(), 1u) << c.before;
    EXPECT_EQ(toolkit.messages[0].text, c.message);
  }
}

TEST(ShowInTree, NothingParsedOrOnlyTheEngineReadsTheText) {
  FakeToolkit toolkit;
  TreeCommands commands(toolkit);
  toolkit.SetText(EditBox::Source, QStringLiteral("{\"a\": 1}"));
  commands.ShowInTree();
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].text, NothingParsedMessage());
  // A lone surrogate: the tree is the engine's, with no places in the text.
  toolkit.SetText(EditBox::Source, QStringLiteral("{\"a\": \"") + QChar(0xd800) + QStringLiteral("\"}"));
  commands.Parse();
  ASSERT_EQ(toolkit.tree.ItemCount(), 1);
  toolkit.source_caret = 2;
  commands.ShowInTree();
  ASSERT_EQ(toolkit.messages.size(), 2u);
  EXPECT_EQ(toolkit.messages[1].text, NoPlacesInTextMessage());
  toolkit.tree.SetCurrentSelection(0);
  commands.ShowSelectedNode();
  EXPECT_EQ(toolkit.source_tint, std::make_pair(qsizetype(0), qsizetype(0)));
}

}  // namespace
