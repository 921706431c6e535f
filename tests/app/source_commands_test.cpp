// The commands that put a new source text in place, on the in-memory toolkit:
// Clear, the two samples, a file loaded (dropped, or given at start) and a
// file opened through the file dialog.
#include "app/source_commands.h"
#include "app/memory_room.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "app/sample_documents.h"
#include "app/tree_commands.h"
#include "app/user_texts.h"
#include "support/fake_toolkit.h"
#include "support/file_changes.h"
#include "support/qstring_printer.h"
#include "support/resident_pages.h"
#include "support/temp_file.h"
#include "support/tree_dump.h"
#include "text/file_text.h"
#include "tree/node_image.h"

namespace {

// The source commands as the window has them, beside its file and saving.
struct SourceCommandsOf {
  explicit SourceCommandsOf(Toolkit& toolkit)
      : file(toolkit), save(toolkit, file), commands(toolkit, file, save) {}
  SourceFile file;
  SaveCommands save;
  SourceCommands commands;
};

// Each command replaces the source text and nothing else: the tree, the path
// and display boxes stay, and no message box comes up.
TEST(SourceCommands, ClearAndTheSamplesReplaceTheSourceTextOnly) {
  const struct {
    const char* label;
    std::function<void(SourceCommands&)> run;
    QString source;
  } cases[] = {
      {"Clear", [](SourceCommands& c) { c.Clear(); }, QString()},
      {"sample 1", [](SourceCommands& c) { c.LoadSample1(); }, SampleDocument1()},
      {"sample 2", [](SourceCommands& c) { c.LoadSample2(); }, SampleDocument2()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakeToolkit toolkit;
    SourceCommandsOf source(toolkit);
    SourceCommands& commands = source.commands;
    toolkit.Source() = QStringLiteral("{\"a\":1}\r\n");
    toolkit.Path() = QStringLiteral("da.a");
    toolkit.Display() = QStringLiteral("1");
    toolkit.tree.AddItem(-1, QStringLiteral("a"), 1);
    c.run(commands);
    EXPECT_EQ(toolkit.Source(), c.source);
    EXPECT_EQ(toolkit.Path(), QStringLiteral("da.a"));
    EXPECT_EQ(toolkit.Display(), QStringLiteral("1"));
    EXPECT_EQ(toolkit.tree.ItemCount(), 1);
    EXPECT_EQ(toolkit.tree.clears, 0);
    EXPECT_TRUE(toolkit.messages.empty());
  }
}

// Each is one step of the source box's undo, which brings back the text
// before it; a file loaded is a fresh text with nothing to undo.
TEST(SourceCommands, ClearAndTheSamplesAreUndoneOneStepEach) {
  const QString typed = QStringLiteral("{\"a\":\r1}\n");
  FakeToolkit toolkit;
  SourceCommandsOf source(toolkit);
  SourceCommands& commands = source.commands;
  toolkit.SetText(EditBox::Source, typed);
  commands.LoadSample1();
  commands.LoadSample2();
  commands.Clear();
  EXPECT_EQ(toolkit.Source(), QString());
  ASSERT_TRUE(toolkit.UndoSource());
  EXPECT_EQ(toolkit.Source(), SampleDocument2());
  ASSERT_TRUE(toolkit.UndoSource());
  EXPECT_EQ(toolkit.Source(), SampleDocument1());
  ASSERT_TRUE(toolkit.UndoSource());
  EXPECT_EQ(toolkit.Source(), typed);
  EXPECT_FALSE(toolkit.UndoSource());
}

class SourceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    return WriteTempFile(dir_, name, bytes);
  }

  QTemporaryDir dir_;
  FakeToolkit toolkit_;
  SourceCommandsOf source_{toolkit_};
  SourceCommands& commands_ = source_.commands;
};

TEST_F(SourceFileTest, AFilesBytesBecomeTheSourceTextByteForByte) {
  struct Case {
    const char* label;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"UTF-8 with Chinese", QByteArray("{\"名\":\"值\"}")},
      {"CR LF, lone LF, lone CR", QByteArray("[1,\r\n2,\n3,\r4]\r\n")},
      {"byte-order mark kept", QByteArray("\xEF\xBB\xBF{}")},
      {"not JSON at all", QByteArray("hello\tworld")},
      {"empty file", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    toolkit_.Source() = QStringLiteral("old text");
    toolkit_.ReplaceSourceText(QStringLiteral("formatted"));
    commands_.LoadFile(WriteFile(QStringLiteral("in.json"), c.bytes));
    EXPECT_EQ(toolkit_.Source().toUtf8(), c.bytes);
    EXPECT_TRUE(toolkit_.source_undo.empty()) << "a file loaded starts a fresh history";
  }
  EXPECT_TRUE(toolkit_.messages.empty());
}

// A file's text, held as its bytes when they are UTF-8, parses as the same
// text typed in: the same tree, the same message, and an error's place in the
// same UTF-16 units the box counts.
TEST_F(SourceFileTest, AFileParsesAsTheSameTextTypedIn) {
  struct Case {
    const char* label;
    QByteArray bytes;
    bool held_as_utf8;
  };
  const Case cases[] = {
      {"Chinese and beyond the BMP", QByteArray("{\"\xE5\x90\x8D\": [\"\xF0\x9F\x98\x80\", 1]}"),
       true},
      {"an error after characters beyond the BMP",
       QByteArray("[\"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\",\r\n \"\xF0\x9F\x98\x80\", tru]"), true},
      {"a byte-order mark", QByteArray("\xEF\xBB\xBF[1]"), true},
      {"NUL", QByteArray("[1,\0]", 5), true},
      {"bytes that are not UTF-8 in a string", QByteArray("[\"\xFF\xFE\", 2]"), false},
      {"bytes that are not UTF-8, then an error", QByteArray("[\"\xC0\", 2,,]"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeToolkit typed;
    typed.Source() = BytesToText(c.bytes);
    TreeCommands(typed).Parse();

    toolkit_.messages.clear();
    toolkit_.marked_source_places.clear();
    commands_.LoadFile(WriteFile(QStringLiteral("in.json"), c.bytes));
    EXPECT_EQ(toolkit_.SourceText().IsUtf8(), c.held_as_utf8);
    TreeCommands(toolkit_).Parse();
    EXPECT_EQ(Dump(toolkit_.tree), Dump(typed.tree));
    ASSERT_EQ(toolkit_.messages.size(), typed.messages.size());
    if (!typed.messages.empty()) {
      EXPECT_EQ(toolkit_.messages[0].text, typed.messages[0].text);
    }
    EXPECT_EQ(toolkit_.marked_source_places, typed.marked_source_places);
  }
}

// A file opened is most likely parsed next: the document is readied with its
// text, so Parse finds it loaded. An unreadable file readies nothing.
TEST_F(SourceFileTest, AFileLoadedIsReadiedForParse) {
  commands_.LoadFile(WriteFile(QStringLiteral("in.json"), "{\"a\": [1, 2]}"));
  EXPECT_EQ(toolkit_.work.preparations, 1);
  EXPECT_TRUE(toolkit_.work.document.IsLoadedFrom(toolkit_.SourceText()));
  commands_.LoadFile(dir_.filePath(QStringLiteral("missing.json")));
  EXPECT_EQ(toolkit_.work.preparations, 1);
}

// A file opened over a parsed document: the tree shown stays until Parse and
// reads its own index, so only the file's index is readied, not a second
// whole tree beside the one shown. Over an empty box the tree is built ahead
// too. Parse then gives the file's tree either way, with no second load.
TEST_F(SourceFileTest, AFileOpenedOverAShownTreeReadiesItsIndexOnly) {
  for (const bool tree_shown : {true, false}) {
    SCOPED_TRACE(tree_shown ? "a tree shown" : "an empty box");
    FakeToolkit toolkit;
    SourceCommandsOf source(toolkit);
    TreeCommands tree(toolkit);
    if (tree_shown) {
      toolkit.Source() = QStringLiteral(R"({"old": [1, 2]})");
      tree.Parse();
      ASSERT_EQ(toolkit.tree.ItemCount(), 3);
    }
    source.commands.LoadFile(WriteFile(QStringLiteral("in.json"), "{\"new\": {\"b\": 1}}"));
    ASSERT_TRUE(toolkit.work.document.IsLoadedFrom(toolkit.SourceText()));
    if (tree_shown) {
      EXPECT_EQ(toolkit.tree.ItemText(0), QStringLiteral("old"));
    }
    // The document holds the index; a tree built ahead would read it too.
    EXPECT_EQ(toolkit.work.document.SharedIndex().use_count(), tree_shown ? 2 : 3);
    const int builds = toolkit.work.document.IndexBuilds();
    tree.Parse();
    const std::vector<DumpedItem> expected = {{-1, "new", kImageObject}, {0, "b", kImageNumber}};
    EXPECT_EQ(Dump(toolkit.tree), expected);
    EXPECT_EQ(toolkit.work.document.IndexBuilds(), builds);
  }
}

// A file opened over a parsed tree: the text parsed lets its pages go before
// the file is read, so the two are not both held whole, and the tree shown
// still names its items from it: a selection writes the same path as before
// and shows that path's value in the new text.
TEST_F(SourceFileTest, AFileOpenedOverATreeLetsTheParsedTextGoWhileTheTreeStays) {
  if (!TemporaryFolderOnADisk()) GTEST_SKIP() << "the temporary folder is not on a disk";
  const FileBackedFrom every_text(1);
  const AvailableMemoryOverride short_of_memory(0);
  QByteArray old_json = "{";
  for (int i = 0; old_json.size() < (qsizetype{2} << 20); ++i) {
    old_json += "\"member " + QByteArray::number(i) + "\": {\"n\": [" + QByteArray::number(i) +
                "]},";
  }
  old_json += "\"last\": 0}";
  commands_.LoadFile(WriteFile(QStringLiteral("old.json"), old_json));
  TreeCommands tree(toolkit_);
  tree.Parse();
  const SharedText parsed = toolkit_.SourceText();
  const TreeItem item = toolkit_.tree.ItemCount() / 2;
  toolkit_.tree.SetCurrentSelection(item);
  tree.ShowSelectedNode();
  const QString path = toolkit_.Path();
  ASSERT_TRUE(path.startsWith(QStringLiteral("member "))) << path.toStdString();

  commands_.LoadFile(WriteFile(QStringLiteral("new.json"), "{\"member 1\": 5}"));
  ASSERT_EQ(toolkit_.Source(), QStringLiteral("{\"member 1\": 5}"));
  EXPECT_LT(ResidentPages(parsed.Utf8()), parsed.Utf8().size() / PageBytes() / 4);
  toolkit_.tree.SetCurrentSelection(0);
  toolkit_.tree.SetCurrentSelection(item);
  tree.ShowSelectedNode();
  EXPECT_EQ(toolkit_.Path(), path);
  EXPECT_EQ(toolkit_.tree.ItemText(0), QStringLiteral("member 0"));
  EXPECT_EQ(toolkit_.Display(), QString()) << "the new text has no such value";
  tree.Parse();
  EXPECT_EQ(toolkit_.tree.ItemCount(), 1);
}

// With memory to spare, the parsed text stays where it is: letting it go
// would cost the time of writing it out before the new text shows.
TEST_F(SourceFileTest, AFileOpenedOverATreeWithMemoryToSpareLeavesTheParsedTextInPlace) {
  const FileBackedFrom every_text(1);
  const AvailableMemoryOverride plenty(qint64{1} << 40);
  commands_.LoadFile(WriteFile(QStringLiteral("old.json"), QByteArray(3 << 20, ' ') + "[1]"));
  TreeCommands(toolkit_).Parse();
  const SharedText parsed = toolkit_.SourceText();
  commands_.LoadFile(WriteFile(QStringLiteral("new.json"), "[2]"));
  ASSERT_EQ(toolkit_.Source(), QStringLiteral("[2]"));
  EXPECT_GT(ResidentPages(parsed.Utf8()), parsed.Utf8().size() / PageBytes() * 3 / 4);
}

// The text of a file lives once: the index readied for Parse reads the very
// bytes the source box holds, not a copy.
TEST_F(SourceFileTest, AFileLoadedIsIndexedInTheBytesTheBoxHolds) {
  const QByteArray bytes("{\"a\": [1, \"\xE5\x90\x8D\"]}");
  commands_.LoadFile(WriteFile(QStringLiteral("in.json"), bytes));
  const SharedText held = toolkit_.SourceText();
  ASSERT_TRUE(held.IsUtf8());
  const JsonIndex& index = toolkit_.work.document.Index();
  EXPECT_EQ(index.Text().data(), held.Utf8().constData());
  EXPECT_EQ(index.Text(), std::string_view(bytes.constData(), bytes.size()));
}

TEST_F(SourceFileTest, UnreadableFileKeepsTheTextAndSaysWhichFile) {
  const QString missing = dir_.filePath(QStringLiteral("missing.json"));
  const QString folder = dir_.filePath(QStringLiteral("a folder"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString locked = WriteFile(QStringLiteral("locked.json"), "[3]");
  QFile::setPermissions(locked, QFileDevice::Permissions());
  const bool locked_is_unreadable = !QFile(locked).open(QIODevice::ReadOnly);  // not so for root

  for (const QString& file : {missing, folder, locked}) {
    if (file == locked && !locked_is_unreadable) continue;
    SCOPED_TRACE(file.toStdString());
    toolkit_.messages.clear();
    toolkit_.Source() = QStringLiteral("the user's text\r\n");
    commands_.LoadFile(file);
    EXPECT_EQ(toolkit_.Source(), QStringLiteral("the user's text\r\n"));
    ASSERT_EQ(toolkit_.messages.size(), 1u);
    EXPECT_EQ(toolkit_.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(toolkit_.messages[0].title, QStringLiteral("Jelvaro"));
    EXPECT_TRUE(toolkit_.messages[0].text.contains(QStringLiteral("源码框未改动")));
    EXPECT_TRUE(toolkit_.messages[0].text.contains(QDir::toNativeSeparators(file)));
  }

  // Of several files in turn, the unreadable one is skipped and the others load.
  toolkit_.messages.clear();
  toolkit_.Source() = QStringLiteral("before");
  commands_.LoadFile(WriteFile(QStringLiteral("good.json"), "[4]"));
  commands_.LoadFile(missing);
  EXPECT_EQ(toolkit_.Source(), QStringLiteral("[4]"));
  EXPECT_EQ(toolkit_.messages.size(), 1u);
}

// Another program changes the file between its mapping and the read. A text
// read as the file was (deleted, or another file put in its place) loads; one
// that may be neither the old text nor the new is dropped, and the box keeps
// its own.
TEST_F(SourceFileTest, AFileChangedWhileReadLoadsWholeOrNotAtAll) {
  const QByteArray bytes = "{\"a\": [1, 2, 3]}";
  const struct {
    const char* what;
    std::function<void(const QString&)> change;
    bool loads;
  } cases[] = {
      {"deleted", DeleteFile, true},
      {"replaced", [](const QString& path) { ReplaceFile(path, "[9]"); }, true},
      {"shortened to nothing", [](const QString& path) { ShortenFile(path, 0); }, false},
      {"shortened", [](const QString& path) { ShortenFile(path, 5); }, false},
      {"rewritten", [](const QString& path) { RewriteFileInPlace(path, "[7]    "); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    toolkit_.messages.clear();
    toolkit_.Source() = QStringLiteral("the user's text");
    const QString file = WriteFile(QStringLiteral("changing.json"), bytes);
    {
      const ChangeEveryMappedFile change(c.change);
      commands_.LoadFile(file);
    }
    if (c.loads) {
      EXPECT_EQ(toolkit_.Source().toUtf8(), bytes);
      EXPECT_TRUE(toolkit_.messages.empty());
    } else {
      EXPECT_EQ(toolkit_.Source(), QStringLiteral("the user's text"));
      ASSERT_EQ(toolkit_.messages.size(), 1u);
      EXPECT_EQ(toolkit_.messages[0].kind, MessageKind::Warning);
      EXPECT_EQ(toolkit_.messages[0].text, FileChangedWhileReadMessage(file));
    }
  }
}

TEST_F(SourceFileTest, OpenFileLoadsThePickedFileAndNothingWhenCancelled) {
  toolkit_.file_to_open = WriteFile(QStringLiteral("picked.json"), "{\"a\": [1]}");
  toolkit_.Source() = QStringLiteral("old text");
  commands_.OpenFile();
  EXPECT_EQ(toolkit_.open_dialog_titles, std::vector<QString>{QStringLiteral("打开JSON文件")});
  EXPECT_EQ(toolkit_.Source(), QStringLiteral("{\"a\": [1]}"));

  // Cancelled: nothing changes and nothing is said.
  toolkit_.file_to_open.clear();
  commands_.OpenFile();
  EXPECT_EQ(toolkit_.open_dialog_titles.size(), 2u);
  EXPECT_EQ(toolkit_.Source(), QStringLiteral("{\"a\": [1]}"));
  EXPECT_TRUE(toolkit_.messages.empty());

  // A file that cannot be read keeps the text and names the file.
  toolkit_.file_to_open = dir_.filePath(QStringLiteral("missing.json"));
  commands_.OpenFile();
  EXPECT_EQ(toolkit_.Source(), QStringLiteral("{\"a\": [1]}"));
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_TRUE(toolkit_.messages[0].text.contains(QStringLiteral("missing.json")));
}

}  // namespace
