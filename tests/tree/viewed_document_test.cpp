// The document behind Parse and selection: what it reports for a load, and
// that it starts the engine only where the index is not sure, once per text.
// (That its answers are the engine's is the differential test's part.)
#include "tree/viewed_document.h"

#include <gtest/gtest.h>

#include "text/file_text.h"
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
    for (const ViewedDocument* document : {&from_text, &from_bytes}) {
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

TEST(ViewedDocument, ReadsAFileInPlaceOrSaysItCannot) {
  ViewedDocument document;
  EXPECT_FALSE(document.LoadFile(QStringLiteral("/nonexistent/jelvaro/file.json")));
  EXPECT_FALSE(document.LoadFile(QStringLiteral(".")));
}

}  // namespace
