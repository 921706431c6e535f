// The document behind Parse and selection: what it reports for a load, and
// that it starts the engine only where the index is not sure, once per text.
// (That its answers are the engine's is the differential test's part.)
#include "tree/viewed_document.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/file_changes.h"
#include "support/resident_pages.h"
#include "support/temp_file.h"
#include "support/value_at.h"
#include "document/padded_bytes.h"
#include "text/file_text.h"
#include "document/cancel_token.h"
#include "document/padded_bytes.h"
#include "text/shared_text.h"
#include "text/text_buffer.h"
#include "tree/tree_store.h"

namespace {

TEST(ViewedDocument, StartsTheEngineOnlyWhereTheIndexIsNotSure) {
  const struct {
    const char* what;
    const char* source;
    const char* path;
    int engine_loads;
  } cases[] = {
      {"plain data", R"({"a": {"b": [1, {"c": "x"}]}})", "a.b[1].c", 0},
      {"a missing member", R"({"a": {"b": 1}})", "a.x.y", 0},
      {"a name the engine's objects inherit", R"({"a": {"b": 1}})", "a.constructor", 1},
      {"a member of a text", R"({"s": "text"})", "s.length", 1},
      {"an index with a leading zero", R"({"a": [1, 2]})", "a[01]", 1},
      {"a top-level name read as a path", R"({"a.b": 1, "a": {"b": 2}})", "a", 1},
      {"a number only the engine reads", R"({"n": .5})", "n", 1},
  };
  for (const auto& c : cases) {
    ViewedDocument document;
    document.Load(QString::fromUtf8(c.source));
    TreeStore store;
    document.BuildTree(store);
    for (int again = 0; again < 2; ++again) (void)document.ValueJson(QString::fromUtf8(c.path));
    EXPECT_EQ(document.EngineLoads(), c.engine_loads) << c.what;
  }
}

TEST(ViewedDocument, ReportsTheLoadAsTheDocumentWould) {
  const struct {
    const char* source;
    bool loaded;
    int error_number, line, column;
  } cases[] = {
      {R"({"a": 1})", true, 0, 0, 0},
      {"null", false, 0, 0, 0},
      {"[1,\n 2,]", false, 1, 2, 4},
      {"", false, 1, 1, 1},
      {"\xEF\xBB\xBF{}", false, 1, 1, 1},
  };
  for (const auto& c : cases) {
    // The text as the source box holds a dropped file's bytes (a byte-order
    // mark kept).
    ViewedDocument from_text;
    from_text.Load(BytesToText(QByteArray(c.source)));
    ViewedDocument from_bytes;
    from_bytes.LoadBytes(QByteArray(c.source));
    ViewedDocument from_file_text;
    from_file_text.Load(SharedText::FromFileBytes(QByteArray(c.source)));
    for (const ViewedDocument* document : {&from_text, &from_bytes, &from_file_text}) {
      EXPECT_EQ(document->Loaded(), c.loaded) << c.source;
      EXPECT_EQ(document->Error().Number, c.error_number) << c.source;
      EXPECT_EQ(document->Error().Line, c.line) << c.source;
      EXPECT_EQ(document->Error().Column, c.column) << c.source;
    }
  }
}

TEST(ViewedDocument, KeepsTheDocumentWhileTheTextIsUnchanged) {
  ViewedDocument document;
  const QString text = QStringLiteral(R"({"a": [1, 2]})");
  document.Load(text);
  document.Load(QString(text));  // equal, not the same object
  EXPECT_EQ(document.IndexBuilds(), 1);
  document.Load(QStringLiteral(R"({"a": [3]})"));
  EXPECT_EQ(document.IndexBuilds(), 2);
  EXPECT_EQ(document.ValueJson(QStringLiteral("a")), "[3]");
}

// Elements deep in long arrays, read after a Parse, after a prepared Parse
// and with no tree at all, give the engine's values; the tree's walk leaves
// the long arrays marked, so no selection goes over them again.
TEST(ViewedDocument, ReadsElementsOfLongArraysAsTheEngineDoes) {
  QString text = QStringLiteral(R"({"list": [)");
  for (int i = 0; i < 700; ++i) {
    if (i > 0) text += u',';
    text += QStringLiteral(R"({"i": %1, "inner": [[%1], {"k": [%1, "x"]}]})").arg(i);
  }
  text += QStringLiteral("]}");
  const char* const paths[] = {"list[0]",   "list[255]",          "list[256]",
                               "list[257]", "list[512].inner[1]", "list[699].inner[1].k[1]",
                               "list[700]", "list[699].inner[0][0]"};
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    ViewedDocument document;
    TreeStore tree;
    if (way == 1) document.Prepare(text);
    document.Load(text);
    if (way != 2) document.BuildTree(tree);
    for (const char* path : paths) {
      EXPECT_EQ(document.ValueJson(QString::fromUtf8(path)), ValueAt(text, QString::fromUtf8(path)))
          << path;
    }
  }
}

// The display box takes a value from the index as its UTF-8 bytes, never
// decoded on the way; the engine's answers come as its UTF-16 text. Either
// reads as the engine's text.
TEST(ViewedDocument, HandsAValueOnAsTheIndexOrTheEngineHoldsIt) {
  const struct {
    const char* source;
    const char* path;
    bool from_index;
  } cases[] = {
      {R"({"a": {"b": ["名称", 1e2, null, true]}})", "a", true},
      {R"({"s": "\ud800 and \u00e9 and \n"})", "s", true},
      {R"({"a": [1]})", "a[5]", true},
      {R"({"a": [1]})", "x.y", true},
      {R"({"s": "text"})", "s.length", false},
      {R"({"a": {"b": 1}})", "a.constructor", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const QString source = QString::fromUtf8(c.source);
    const QString path = QString::fromUtf8(c.path);
    ViewedDocument document;
    document.Load(source);
    const SharedText value = document.ValueText(path);
    EXPECT_EQ(value.IsUtf8(), c.from_index);
    EXPECT_EQ(value.ToUtf16(), ValueAt(source, path));
  }
}

// A large value written in a file's text exactly as JSON.stringify writes it
// reaches the display box as those very bytes, which the box keeps alive once
// another text is loaded; a small part of the text is copied, so that showing
// it never holds the whole text.
TEST(ViewedDocument, ShowsALargeValueAsTheBytesOfTheFilesText) {
  std::string text = R"({"small":[1,2],"large":[)";
  for (int i = 0; i < 2000; ++i) {
    text += (i ? "," : "") + std::string(R"({"i":)") + std::to_string(i) + R"(,"t":"名称"})";
  }
  text += "]}";
  const QString large_path = QStringLiteral("large");
  const QString expected_large = ValueAt(QString::fromStdString(text), large_path);
  ViewedDocument document;
  const char* begin = nullptr;
  const char* end = nullptr;
  {
    const QByteArray bytes = PaddedBytes(text);  // as a file is read for the source box
    begin = bytes.constData();
    end = begin + bytes.size();
    document.Load(SharedText::FromFileBytes(bytes));
  }
  const SharedText large = document.ValueText(large_path);
  const SharedText small = document.ValueText(QStringLiteral("small"));
  const auto in_file_text = [&](const SharedText& value) {
    const char* at = value.Utf8().constData();
    return at >= begin && at < end;
  };
  EXPECT_TRUE(in_file_text(large));
  EXPECT_FALSE(in_file_text(small));
  document.Load(QStringLiteral("[3]"));
  EXPECT_EQ(large.ToUtf16(), expected_large);
  EXPECT_EQ(small.ToUtf16(), "[1,2]");
}

// A tree built from the index reads its names when shown: loading another
// text must not change what the earlier tree shows.
TEST(ViewedDocument, ATreeKeepsItsTextsWhenAnotherTextIsLoaded) {
  ViewedDocument document;
  document.Load(QStringLiteral(R"({"first": {"inner": [1]}})"));
  TreeStore store;
  document.BuildTree(store);
  document.Load(QStringLiteral(R"({"second": {"other": 2}, "third": 3})"));
  TreeStore next;
  document.BuildTree(next);
  ASSERT_EQ(store.ItemCount(), 3);
  EXPECT_EQ(store.ItemText(0), "first");
  EXPECT_EQ(store.ItemText(1), "inner");
  EXPECT_EQ(store.ItemText(2), "[0]");
  EXPECT_EQ(next.ItemText(0), "second");
  EXPECT_EQ(next.ItemText(2), "third");
}

std::vector<std::tuple<TreeItem, QString, NodeImage>> ItemsOf(const TreeStore& store) {
  std::vector<std::tuple<TreeItem, QString, NodeImage>> items;
  for (TreeItem item = 0; item < store.ItemCount(); ++item) {
    items.emplace_back(store.Parent(item), store.ItemText(item), store.Image(item));
  }
  return items;
}

// A text prepared ahead gives the same load and items as one loaded by Parse,
// without a second load where the index took it; a text the index refuses is
// left for Parse.
TEST(ViewedDocument, APreparedTextLoadsAndBuildsAsParseWould) {
  const struct {
    const char* source;
    int loads_after_parse;
  } cases[] = {
      {R"({"a": {"b": [1, {"c": "x"}]}, "d": 2})", 1},
      {R"({"a.b": 1, "a": {"b": 2}})", 1},  // indexed; the engine lists the tree
      {R"({"a": [1, 2,]})", 2},             // not JSON: left for Parse
      {"null", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const QString source = QString::fromUtf8(c.source);
    ViewedDocument fresh;
    fresh.Load(source);
    TreeStore expected;
    if (fresh.Error().Number == 0) fresh.BuildTree(expected);

    for (const ViewedDocument::Ahead ahead :
         {ViewedDocument::Ahead::IndexAndTree, ViewedDocument::Ahead::IndexOnly}) {
      SCOPED_TRACE(ahead == ViewedDocument::Ahead::IndexOnly ? "index only" : "index and tree");
      ViewedDocument prepared;
      prepared.Prepare(source, nullptr, ahead);
      prepared.Load(source);
      TreeStore items;
      if (prepared.Error().Number == 0) prepared.BuildTree(items);
      EXPECT_EQ(prepared.Loaded(), fresh.Loaded());
      EXPECT_EQ(prepared.Error().Line, fresh.Error().Line);
      EXPECT_EQ(ItemsOf(items), ItemsOf(expected));
      EXPECT_EQ(prepared.IndexBuilds(), c.loads_after_parse);
    }
  }
}

// A text held as UTF-8 bytes (a file's) loads, lists and shows values as its
// units do, and a Prepare of it is found again by the Load of the same text.
TEST(ViewedDocument, ATextHeldAsUtf8LoadsAsItsUnitsDo) {
  const struct {
    const char* source;
    const char* path;
  } cases[] = {
      {R"({"a": {"b": [1, {"c": "x"}]}, "d": 2})", "a.b[1]"},
      {"{\"\xF0\x9F\x98\x80\": [\"\xE4\xB8\xAD\", \"\\ud83d\"]}", "['\xF0\x9F\x98\x80'][1]"},
      {R"({"a.b": 1, "a": {"b": 2}})", "a"},
      {"\xEF\xBB\xBF{\"a\": 1}", "a"},
      {"[1,\n \"\xF0\x9F\x98\x80\", 2,]", "[0]"},
      {R"({"n": .5})", "n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const QByteArray bytes(c.source);
    ASSERT_TRUE(IsValidUtf8(std::string_view(bytes.constData(), bytes.size())));
    const QString path = QString::fromUtf8(c.path);
    ViewedDocument from_units;
    from_units.Load(BytesToText(bytes));
    TreeStore expected;
    if (from_units.Error().Number == 0) from_units.BuildTree(expected);

    const SharedText text = SharedText::FromUtf8(bytes);
    ViewedDocument from_bytes;
    from_bytes.Prepare(text);
    from_bytes.Load(SharedText::FromUtf8(bytes));
    EXPECT_TRUE(from_bytes.IsLoadedFrom(text));
    TreeStore items;
    if (from_bytes.Error().Number == 0) from_bytes.BuildTree(items);
    EXPECT_EQ(from_bytes.Loaded(), from_units.Loaded());
    EXPECT_EQ(from_bytes.Error().Number, from_units.Error().Number);
    EXPECT_EQ(from_bytes.Error().Line, from_units.Error().Line);
    EXPECT_EQ(from_bytes.Error().Column, from_units.Error().Column);
    EXPECT_EQ(ItemsOf(items), ItemsOf(expected));
    EXPECT_EQ(from_bytes.SourceText(), from_units.SourceText());
    if (from_units.Loaded()) {
      EXPECT_EQ(from_bytes.ValueJson(path), from_units.ValueJson(path));
    }
    EXPECT_EQ(from_bytes.IndexBuilds(), from_bytes.Index().Loaded() ? 1 : 2);
  }
}

// The source box's text after an edit comes as a snapshot of its pieces,
// read back on the document's thread: it loads, lists and shows values as the
// text the box reads back does, by the index or, for a lone surrogate typed,
// by the engine. A load cancelled leaves nothing loaded.
TEST(ViewedDocument, AnEditedTextLoadsAsItsTextReadBackDoes) {
  const struct {
    const char* what;
    QString original;
    bool utf8;
    qsizetype from, removed;
    QString inserted;
    const char* path;
  } cases[] = {
      {"a value added", QStringLiteral(R"({"a": [1, 2]})"), true, 11, 0, QStringLiteral(", 3"),
       "a[2]"},
      {"breaks become CR LF", QStringLiteral("{\r\"b\": \"\U0001F600\"\n}"), false, 1, 0,
       QStringLiteral("\n"), "b"},
      {"a lone surrogate typed", QStringLiteral(R"(["x"])"), true, 2, 0, QString(QChar(0xD800)),
       "[0]"},
      {"a syntax error made", QStringLiteral("[1,\n 2]"), true, 5, 1, QStringLiteral("x"), "[0]"},
      {"a byte order mark typed", QStringLiteral("[1]"), false, 0, 0, QString(QChar(0xFEFF)),
       "[0]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextBuffer buffer;
    buffer.SetText(c.utf8 ? SharedText::FromUtf8(c.original.toUtf8())
                          : SharedText::FromUtf16(c.original));
    buffer.Replace(c.from, c.removed, c.inserted);
    const SharedText snapshot = buffer.Snapshot();
    ASSERT_TRUE(snapshot.IsEdited());
    const QString path = QString::fromUtf8(c.path);
    ViewedDocument from_text;
    from_text.Load(buffer.Text());
    TreeStore expected;
    if (from_text.Error().Number == 0) from_text.BuildTree(expected);

    ViewedDocument from_snapshot;
    CancelToken cancelled;
    cancelled.Cancel();
    from_snapshot.Load(snapshot, &cancelled);
    EXPECT_FALSE(from_snapshot.IsLoadedFrom(snapshot));
    EXPECT_FALSE(from_snapshot.Loaded());
    from_snapshot.Load(snapshot);
    EXPECT_TRUE(from_snapshot.IsLoadedFrom(buffer.Snapshot()));
    TreeStore items;
    if (from_snapshot.Error().Number == 0) from_snapshot.BuildTree(items);
    EXPECT_EQ(from_snapshot.Loaded(), from_text.Loaded());
    EXPECT_EQ(from_snapshot.Error().Number, from_text.Error().Number);
    EXPECT_EQ(from_snapshot.Error().Line, from_text.Error().Line);
    EXPECT_EQ(from_snapshot.Error().Column, from_text.Error().Column);
    EXPECT_EQ(ItemsOf(items), ItemsOf(expected));
    EXPECT_EQ(from_snapshot.SourceText(), buffer.Text());
    if (from_text.Loaded()) {
      EXPECT_EQ(from_snapshot.ValueJson(path), from_text.ValueJson(path));
    }
  }
}

// A large UTF-8 text, in padded room as a file's text is read.
QByteArray LargeJsonBytes() {
  QByteArray json = "{";
  for (int i = 0; json.size() < (qsizetype{2} << 20); ++i) {
    const QByteArray number = QByteArray::number(i);
    json += "\"item" + number + "\": {\"name\": \"\xE5\x80\xBC " + number + "\", \"v\": [" +
            QByteArray::number(i * 7) + ", true, null]},\n";
  }
  json += "\"last\": 0}";
  QByteArray padded = PaddedArray(json.size());
  std::memcpy(padded.data(), json.constData(), static_cast<size_t>(json.size()));
  return padded;
}

// Before another text comes in, the pages of the text parsed leave memory
// where a file can take them, whether it came from a file or from an edit
// read back; its tree, its values and the next load read as before. Without
// a temporary folder on a disk the text stays in memory and all reads alike.
TEST(ViewedDocument, ATextsPagesLeaveMemoryAndItsTreeStillReadsIt) {
  const FileBackedFrom every_text(1);
  const QByteArray bytes = LargeJsonBytes();
  const bool on_disk = TemporaryFolderOnADisk();
  const QByteArray temporary_folder = qgetenv("TMPDIR");
  const QString path = QStringLiteral("item20000.v[0]");
  for (const bool edited : {false, true}) {
    for (const bool folder_missing : {false, true}) {
      SCOPED_TRACE(edited ? "an edit read back" : "a file's text");
      SCOPED_TRACE(folder_missing ? "no temporary folder" : "the temporary folder");
      TextBuffer buffer;
      buffer.SetText(SharedText::FromFileBytes(bytes));
      if (edited) buffer.Replace(1, 0, u"\"first\": 7, ");
      const SharedText source = buffer.Snapshot();
      ViewedDocument document;
      document.Load(source);
      TreeStore tree;
      document.BuildTree(tree);
      const auto items = ItemsOf(tree);
      const QString value = document.ValueJson(path);
      ASSERT_EQ(value, QStringLiteral("140000"));
      ASSERT_EQ(tree.ItemText(0), edited ? QStringLiteral("first") : QStringLiteral("item0"));
      ASSERT_GT(tree.ItemCount(), 100000);
      const std::string_view text = document.Index().Text();
      const char* const begin = text.data();
      const auto size = static_cast<qsizetype>(text.size());
      const std::string_view records = document.Index().RecordBytes();
      const auto records_size = static_cast<qsizetype>(records.size());

      if (folder_missing) qputenv("TMPDIR", "/nonexistent/jelvaro-test");
      document.LetTextPagesGo();
      qputenv("TMPDIR", temporary_folder);
      const qsizetype pages = size / PageBytes();
      // The tree reads the index: its records go as well.
      const qsizetype record_pages = records_size / PageBytes();
      if (on_disk && !folder_missing) {
        EXPECT_LT(ResidentPages(begin, size), pages / 4);
        EXPECT_LT(ResidentPages(records.data(), records_size), record_pages / 4);
      } else {
        EXPECT_GE(ResidentPages(begin, size), pages);
        EXPECT_GE(ResidentPages(records.data(), records_size), record_pages);
      }
      EXPECT_EQ(ItemsOf(tree), items);
      EXPECT_EQ(document.ValueJson(path), value);
      EXPECT_TRUE(document.IsLoadedFrom(source));
      document.Load(QStringLiteral(R"({"next": 1})"));
      TreeStore next;
      document.BuildTree(next);
      EXPECT_EQ(next.ItemText(0), QStringLiteral("next"));
      EXPECT_EQ(ItemsOf(tree), items) << "the tree before reads its own text still";
    }
  }
}

// The index a tree reads is never rebuilt under it, however many texts follow,
// and the index the last tree let go is used again.
TEST(ViewedDocument, TreesKeepTheirTextsAcrossManyLoads) {
  ViewedDocument document;
  std::vector<TreeStore> trees(4);
  for (int i = 0; i < 4; ++i) {
    document.Load(QStringLiteral(R"({"name%1": [%1]})").arg(i));
    document.BuildTree(trees[i]);
    if (i >= 2) trees[i - 2].Clear();  // a tree replaced lets its index go
  }
  EXPECT_EQ(trees[2].ItemText(0), "name2");
  EXPECT_EQ(trees[3].ItemText(0), "name3");
  EXPECT_EQ(trees[3].ItemText(1), "[0]");
}

// A large document must not be held twice: once nothing reads the index (the
// tree shown, a tree built ahead), the next text is indexed into it; while a
// tree reads it, the next text gets an index of its own, and the old one goes
// as soon as that tree lets it go.
TEST(ViewedDocument, HoldsNoSecondIndexOnceNoTreeReadsTheFirst) {
  ViewedDocument document;
  document.Load(QStringLiteral(R"({"first": [1]})"));
  const JsonIndex* first = &document.Index();
  {
    TreeStore shown;
    document.BuildTree(shown);
  }
  document.Load(QStringLiteral(R"({"second": [2]})"));
  EXPECT_EQ(&document.Index(), first) << "no tree read it";

  // A tree built ahead reads the index too, and goes with its text.
  document.Prepare(QStringLiteral(R"({"third": [3]})"));
  document.Prepare(QStringLiteral(R"({"fourth": [4]})"));
  EXPECT_EQ(&document.Index(), first) << "the tree built ahead still read it";

  auto shown = std::make_unique<TreeStore>();
  document.BuildTree(*shown);
  const std::weak_ptr<const JsonIndex> read_by_shown = document.SharedIndex();
  document.Load(QStringLiteral(R"({"fifth": [5]})"));
  EXPECT_NE(&document.Index(), first) << "rebuilt under the tree shown";
  EXPECT_EQ(shown->ItemText(0), "fourth");
  shown.reset();
  EXPECT_TRUE(read_by_shown.expired()) << "kept beside the current index";
  EXPECT_EQ(document.ValueJson(QStringLiteral("fifth")), "[5]");
}

TEST(ViewedDocument, ReadsAFileInPlaceOrSaysItCannot) {
  ViewedDocument document;
  EXPECT_FALSE(document.LoadFile(QStringLiteral("/nonexistent/jelvaro/file.json")));
  EXPECT_FALSE(document.LoadFile(QStringLiteral(".")));
}

// The document reads its file through the mapping for as long as it lives:
// a later query of a file shortened or written meanwhile reads without a
// fault, and the document tells that its answers may be wrong. The text the
// engine reads (here for a number only it reads) is decoded from the same
// mapping when first needed.
TEST(ViewedDocument, QueriesAfterItsFileChangedTellTheyMayBeWrong) {
  QTemporaryDir folder;
  for (const char* last : {"0", ".5"}) {
    QByteArray bytes = "{\"a\":[";
    for (int i = 0; i < 3000; ++i) bytes += "\"value " + QByteArray::number(i) + "\",";
    bytes += QByteArray(last) + "]}";
    const struct {
      const char* what;
      std::function<void(const QString&)> change;
      bool reads_as_it_was;
    } changes[] = {
        {"nothing", [](const QString&) {}, true},
        {"deleted", DeleteFile, true},
        {"shortened", [](const QString& path) { ShortenFile(path, 100); }, false},
        {"written over", [](const QString& path) { RewriteFileInPlace(path, "[0]  "); }, false},
    };
    for (const auto& c : changes) {
      SCOPED_TRACE(std::string(last) + ", " + c.what);
      const QString path = WriteTempFile(folder, QStringLiteral("document.json"), bytes);
      ViewedDocument document;
      ASSERT_TRUE(document.LoadFile(path));
      ASSERT_TRUE(document.Loaded());
      c.change(path);
      TreeStore store;
      document.BuildTree(store);
      const QString value = document.ValueJson(QStringLiteral("a[2999]"));
      EXPECT_EQ(document.FileChanged(), !c.reads_as_it_was);
      if (c.reads_as_it_was) {
        EXPECT_EQ(value, QStringLiteral("\"value 2999\""));
        EXPECT_EQ(store.ItemCount(), 1 + 3001);
      }
    }
  }
}

}  // namespace
