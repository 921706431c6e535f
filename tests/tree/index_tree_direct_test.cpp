// The tree written straight from the index's records must leave a store in
// exactly the state the walk leaves it, item by item: every reader call, the
// item of every record, the marks of long arrays, and what the store does
// with an item added after the build (the chain still open, the children
// counted so far). Where the pass cannot be sure it says so and the walk
// builds instead.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <memory>

#include "support/quirky_documents.h"
#include "support/same_readings.h"
#include "support/shared_corpus.h"
#include "tree/index_tree_builder.h"
#include "tree/tree_store.h"

namespace {

std::shared_ptr<JsonIndex> Indexed(const QString& text,
                                   std::uint32_t most_inside_record = IndexNode::kManyInside - 1) {
  auto index = std::make_shared<JsonIndex>(most_inside_record);
  if (index->BuildFromUtf16(text) != JsonIndex::Outcome::Loaded) return nullptr;
  return index;
}

// Each store's own answers item by item, for documents too large for the
// reader's pass over the parents that ExpectSameReadings asks for too.
void ExpectSameAnswers(const TreeStore& direct, const TreeStore& walked) {
  ASSERT_EQ(direct.ItemCount(), walked.ItemCount());
  ASSERT_EQ(direct.ChildCount(-1), walked.ChildCount(-1));
  for (TreeItem item = 0; item < walked.ItemCount(); ++item) {
    SCOPED_TRACE(testing::Message() << "item " << item);
    ASSERT_EQ(direct.Parent(item), walked.Parent(item));
    ASSERT_EQ(direct.Row(item), walked.Row(item));
    ASSERT_EQ(direct.IndentLevel(item), walked.IndentLevel(item));
    ASSERT_EQ(direct.Image(item), walked.Image(item));
    ASSERT_EQ(direct.ItemText(item), walked.ItemText(item));
    ASSERT_EQ(direct.ChildCount(item), walked.ChildCount(item));
    ASSERT_EQ(direct.SubtreeEnd(item), walked.SubtreeEnd(item));
    ASSERT_EQ(direct.NextSibling(item), walked.NextSibling(item));
    ASSERT_EQ(direct.Child(direct.Parent(item), direct.Row(item)), item);
  }
}

constexpr int kItemsForEveryReading = 20000;

void ExpectSameStores(const TreeStore& direct, const TreeStore& walked, const JsonIndex& index) {
  ASSERT_EQ(direct.KeepsOnlyReferences(), walked.KeepsOnlyReferences());
  ASSERT_EQ(direct.FindsEndsFromReferences(), walked.FindsEndsFromReferences());
  ASSERT_EQ(direct.KeepsReferencesAsBits(), walked.KeepsReferencesAsBits());
  if (walked.ItemCount() > kItemsForEveryReading) {
    ExpectSameAnswers(direct, walked);
  } else {
    ExpectSameReadings(direct, walked);
  }
  for (IndexNodeId record = 0; record < index.NodeCount(); ++record) {
    ASSERT_EQ(direct.ItemOfReference(record), walked.ItemOfReference(record)) << "record " << record;
  }
}

// Every element reached through marks left by the two builds, and the
// arrays they had to mark on lookup: a mark told twice or out of place
// shifts every element after it.
void ExpectSameMarks(const JsonIndex& index, ElementMarks& direct, ElementMarks& walked) {
  EXPECT_EQ(direct.MarkedArrays(), walked.MarkedArrays());
  if (index.NodeCount() > kItemsForEveryReading) return;
  for (IndexNodeId array = 0; array < index.NodeCount(); ++array) {
    if (index.Kind(array) != kKindArray) continue;
    for (std::uint32_t position = 0; position < index.ChildCount(array); ++position) {
      ASSERT_EQ(direct.Element(index, array, position), walked.Element(index, array, position))
          << "array " << array << " position " << position;
    }
  }
  EXPECT_EQ(direct.MarkedOnLookup(), walked.MarkedOnLookup());
}

// Builds both ways, compares, then adds an item below the last item's parent
// to both and compares again.
void ExpectDirectAsWalk(const std::shared_ptr<JsonIndex>& index) {
  TreeStore walked;
  ElementMarks walked_marks;
  BuildTreeByWalk(index, walked, nullptr, &walked_marks);
  TreeStore direct;
  ElementMarks direct_marks;
  ASSERT_TRUE(BuildTreeDirectly(index, direct, nullptr, &direct_marks));
  ExpectSameStores(direct, walked, *index);
  ExpectSameMarks(*index, direct_marks, walked_marks);
  if (walked.ItemCount() == 0) return;
  const TreeItem parent = walked.Parent(walked.ItemCount() - 1);
  direct.AddItem(parent, QStringLiteral("added"), kImageOther);
  walked.AddItem(parent, QStringLiteral("added"), kImageOther);
  if (walked.ItemCount() > kItemsForEveryReading) {
    ExpectSameAnswers(direct, walked);
  } else {
    ExpectSameReadings(direct, walked);
  }
}

QString LongArrays() {
  // Elements past the rows the store and the marks keep, some holding
  // objects, and a top level wide enough to be marked too.
  QString text = QStringLiteral("{\"list\":[");
  for (int i = 0; i < 600; ++i) {
    if (i > 0) text += u',';
    text += i % 3 == 0 ? QStringLiteral("{\"id\":%1,\"v\":[%1,[2]],\"o\":{\"k\":{\"d\":[1]}}}").arg(i)
                       : QString::number(i);
  }
  text += QStringLiteral("],\"obj\":{");
  for (int i = 0; i < 300; ++i) text += QStringLiteral("%1\"n%2\":{\"a\":[%2]}").arg(i ? "," : "").arg(i);
  text += u'}';
  for (int i = 0; i < 300; ++i) text += QStringLiteral(",\"m%1\":[%1]").arg(i);
  return text + u'}';
}

TEST(IndexTreeDirect, LeavesTheStoreTheWalkLeaves) {
  const struct {
    const char* label;
    QString source;
    std::uint32_t most_inside_record = IndexNode::kManyInside - 1;
  } cases[] = {
      {"every kind", QStringLiteral(R"({"a":[1,"s",true,null,{"b":{"c":[2]}},[3]],"e":{},"f":[]})")},
      {"top-level index names",
       QStringLiteral(R"({"0":[1,2],"1":{"a":{"b":[3,{"c":4}]}},"2":"x","x":[true,{"k":1}]})")},
      {"names no path reads", QStringLiteral(R"({"a b":[1],"-":{"c":1},"x[":2,"\u00e9":[{"d":1}]})")},
      {"escaped names", QStringLiteral(R"({"t\u0061b":{"q\"":[{"\\":1}]}})")},
      {"only member with the empty name",
       QStringLiteral(R"({"a":{"":[1]},"b":[{"":{"c":1}}],"c":{"d":{"":2}},"e":{"":1,"f":2}})")},
      {"root whose only member has the empty name", QStringLiteral(R"({"":{"a":1}})")},
      {"values left out",
       QStringLiteral(R"({"a":[[1,[2]],{"b":[[3]],"c":{"d":[4]}},[{"e":5}]],"g":{"h":{"i":{"j":[7]}}}})")},
      {"engine order where nothing is listed", QStringLiteral(R"({"a":[[{"1":1,"0":2}]],"b":{"c":{"d":[{"1":0,"0":1}]}}})")},
      {"last item deep", QStringLiteral(R"({"a":1,"b":{"c":{"d":{"e":[1,{"f":{"g":[2]}}]}}}})")},
      {"last item a leaf at the top", QStringLiteral(R"({"a":{"b":[1,2]},"z":0})")},
      {"long arrays and wide objects", LongArrays()},
      {"ends kept beside the records", LongArrays(), 3},
      {"empty root", QStringLiteral("{}")},
      {"array root", QStringLiteral("[1,{\"a\":2}]")},
      {"scalar root", QStringLiteral("7")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::shared_ptr<JsonIndex> index = Indexed(c.source, c.most_inside_record);
    ASSERT_TRUE(index);
    ExpectDirectAsWalk(index);
  }
}

TEST(IndexTreeDirect, LeavesToTheWalkWhatItCannotBeSureOf) {
  const struct {
    const char* label;
    QString source;
  } cases[] = {
      {"root in engine order", QStringLiteral(R"({"b":1,"0":2})")},
      {"listed member in engine order", QStringLiteral(R"({"a":{"b":{"z":1,"1":2}}})")},
      {"listed element in engine order", QStringLiteral(R"({"a":[1,{"z":1,"1":2}]})")},
      {"repeated name", QStringLiteral(R"({"a":{"k":1,"j":2,"k":3}})")},
      {"line-break name", QStringLiteral(R"({"a":{"x\r\ny":1}})")},
      {"top-level name the engine reads", QStringLiteral(R"({"a.b":[1]})")},
      {"engine order after long arrays", LongArrays().chopped(1) + QStringLiteral(R"(,"z":{"b":1,"0":2}})")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::shared_ptr<JsonIndex> index = Indexed(c.source);
    ASSERT_TRUE(index);
    TreeStore direct;
    EXPECT_FALSE(BuildTreeDirectly(index, direct));
    EXPECT_EQ(direct.ItemCount(), 0);
    if (!IndexBuildsTree(*index)) continue;
    // The build that leaves it to the walk is the walk's, the marks the
    // pass told before it gave up included.
    TreeStore built;
    ElementMarks built_marks;
    BuildTreeFromIndex(index, built, nullptr, &built_marks);
    TreeStore walked;
    ElementMarks walked_marks;
    BuildTreeByWalk(index, walked, nullptr, &walked_marks);
    ExpectSameStores(built, walked, *index);
    ExpectSameMarks(*index, built_marks, walked_marks);
  }
  const std::shared_ptr<JsonIndex> index = Indexed(QStringLiteral(R"({"a":1})"));
  TreeStore holding;
  holding.AddItem(-1, QStringLiteral("x"), kImageOther);
  EXPECT_FALSE(BuildTreeDirectly(index, holding));
  EXPECT_EQ(holding.ItemCount(), 1);
}

TEST(IndexTreeDirect, CancelledLeavesTheStoreEmpty) {
  // Past the items between two looks at the token.
  QString text = QStringLiteral("{\"a\":[0");
  for (int i = 1; i < 100000; ++i) text += QStringLiteral(",%1").arg(i);
  const std::shared_ptr<JsonIndex> index = Indexed(text + QStringLiteral("]}"));
  CancelToken token;
  token.Cancel();
  TreeStore store;
  EXPECT_TRUE(BuildTreeDirectly(index, store, &token));
  EXPECT_EQ(store.ItemCount(), 0);
}

TEST(IndexTreeDirect, QuirkyDocumentsAsTheWalk) {
  QuirkyDocuments documents(20261218);
  int direct = 0;
  for (int i = 0; i < 300; ++i) {
    const QString source = documents.Next(1 + i % 80);
    const std::shared_ptr<JsonIndex> index = Indexed(source);
    if (!index || !IndexBuildsTree(*index)) continue;
    SCOPED_TRACE(source.toStdString());
    TreeStore probe;
    if (!BuildTreeDirectly(index, probe)) continue;
    ++direct;
    ExpectDirectAsWalk(index);
    if (testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(direct, 30);
}

TEST(IndexTreeDirect, CorpusDocumentsAsTheWalk) {
  if (!std::filesystem::is_directory(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  QStringList paths;
  for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    paths << QString::fromStdString((CorpusFolder() / name).string());
  }
  const QDir suite(QString::fromStdString((CorpusFolder() / "jsontestsuite").string()));
  for (const QString& name : suite.entryList({QStringLiteral("y_*.json")}, QDir::Files, QDir::Name)) {
    paths << suite.filePath(name);
  }
  int compared = 0;
  for (const QString& path : paths) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    SCOPED_TRACE(path.toStdString());
    const std::shared_ptr<JsonIndex> index = Indexed(QString::fromUtf8(file.readAll()));
    TreeStore probe;
    if (!index || !IndexBuildsTree(*index) || !BuildTreeDirectly(index, probe)) continue;
    ExpectDirectAsWalk(index);
    if (testing::Test::HasFatalFailure()) return;
    ++compared;
  }
  EXPECT_GT(compared, 3);
}

}  // namespace
