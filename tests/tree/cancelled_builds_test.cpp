// Building a tree and loading a document, cancelled: the builders of both
// routes stop soon after the token is cancelled, and the document is left as
// it was before the cancelled step (a load leaves nothing loaded, a tree
// leaves the tree before it as the one the index names).
#include <gtest/gtest.h>

#include <memory>

#include "document/cancel_token.h"
#include "document/json_document.h"
#include "document/json_walk.h"
#include "support/tree_dump.h"
#include "tree/index_tree_builder.h"
#include "tree/tree_builder.h"
#include "tree/tree_store.h"
#include "tree/viewed_document.h"

namespace {

// {"list": [{"a": 1, "b": [true]}, ...]} with three items per element, after
// `before` at the top.
QString ListDocument(int elements, const QString& before = QString()) {
  QString text = u'{' + before + QStringLiteral(R"("list": [)");
  for (int i = 0; i < elements; ++i) {
    if (i > 0) text += u',';
    text += QStringLiteral(R"({"a": 1, "b": [true]})");
  }
  return text + QStringLiteral("]}");
}

// Counts the items added and cancels the token once it holds cancel_at.
class CancellingSink : public TreeSink {
 public:
  CancellingSink(CancelToken& token, int cancel_at) : token_(token), cancel_at_(cancel_at) {}
  void Clear() override { items = 0; }
  TreeItem AddItem(TreeItem, const QString&, NodeImage) override {
    if (++items == cancel_at_) token_.Cancel();
    return items - 1;
  }
  void SetItemText(TreeItem, const QString&) override {}

  int items = 0;

 private:
  CancelToken& token_;
  int cancel_at_;
};

// Both routes: the index's (plain names) and the engine's (a top-level name
// read as a path), each cancelled a tenth of the way through.
TEST(CancelledTreeBuild, StopsSoonAfterTheCancel) {
  if (!jelvaro::json_walk::Available()) GTEST_SKIP() << "the index needs AVX2";
  const struct {
    const char* route;
    QString source;
  } cases[] = {
      {"index", ListDocument(100000)},
      {"engine", ListDocument(10000, QStringLiteral(R"("a.b": 1, )"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    auto index = std::make_shared<JsonIndex>();
    ASSERT_EQ(index->BuildFromUtf16(c.source), JsonIndex::Outcome::Loaded);
    const bool by_index = IndexBuildsTree(*index);
    ASSERT_EQ(by_index, c.route == std::string("index"));
    类_json document;
    if (!by_index) {
      ASSERT_TRUE(document.解析(c.source));
    }
    TreeStore whole;
    if (by_index) {
      BuildTreeFromIndex(index, whole);
    } else {
      BuildTree(document, whole);
    }

    CancelToken token;
    CancellingSink sink(token, whole.ItemCount() / 10);
    if (by_index) {
      BuildTreeFromIndex(index, sink, &token);
    } else {
      BuildTree(document, sink, &token);
    }
    EXPECT_GE(sink.items, whole.ItemCount() / 10);
    EXPECT_LT(sink.items, whole.ItemCount() / 5);
    // The engine the build interrupted answers again.
    if (!by_index) {
      EXPECT_EQ(document.GetCount(QStringLiteral("list")), 10000);
    }
  }
}

// A tree cancelled on a document already shown: the shown tree stays the one
// the index names, and the next build gives the whole tree.
TEST(CancelledTreeBuild, LeavesTheShownTreeNamedByTheIndex) {
  const QString source = ListDocument(30000);
  ViewedDocument document;
  document.Load(source);
  TreeStore shown;
  document.BuildTree(shown);
  const int shown_tree = document.TreesBuilt();
  ASSERT_TRUE(document.IndexNamesItemsOf(shown_tree));

  CancelToken token;
  CancellingSink cut(token, 1000);
  document.BuildTree(cut, &token);
  EXPECT_LT(cut.items, shown.ItemCount());
  EXPECT_EQ(document.TreesBuilt(), shown_tree);
  EXPECT_TRUE(document.IndexNamesItemsOf(shown_tree));

  TreeStore again;
  document.BuildTree(again);
  EXPECT_EQ(Dump(again), Dump(shown));
}

// A load or a preparation cancelled leaves no text loaded: the same text
// loaded next is read afresh and gives what a fresh document gives.
TEST(CancelledLoad, LeavesNothingLoadedAndTheNextLoadWhole) {
  const QString sources[] = {
      QStringLiteral(R"({"a": {"b": [1, {"c": "x"}]}, "d": 2})"),  // the index's
      QStringLiteral(R"({"n": .5, "m": [1]})"),                    // the engine's
      QStringLiteral(R"({"a": [1, 2,]})"),                         // not JSON
  };
  for (const QString& source : sources) {
    for (const bool prepare : {false, true}) {
      SCOPED_TRACE(source.toStdString() + (prepare ? ", prepared" : ", loaded"));
      ViewedDocument fresh;
      fresh.Load(source);
      TreeStore expected;
      if (fresh.Error().Number == 0) fresh.BuildTree(expected);

      ViewedDocument document;
      document.Load(QStringLiteral(R"({"earlier": 1})"));
      CancelToken token;
      token.Cancel();
      if (prepare) {
        document.Prepare(source, &token);
      } else {
        document.Load(source, &token);
      }
      EXPECT_FALSE(document.IsLoadedFrom(source));
      EXPECT_FALSE(document.Loaded());

      document.Load(source);
      EXPECT_EQ(document.Loaded(), fresh.Loaded());
      EXPECT_EQ(document.Error().Line, fresh.Error().Line);
      TreeStore items;
      if (document.Error().Number == 0) document.BuildTree(items);
      EXPECT_EQ(Dump(items), Dump(expected));
      EXPECT_EQ(document.ValueJson(QStringLiteral("m")), fresh.ValueJson(QStringLiteral("m")));
    }
  }
}

}  // namespace
