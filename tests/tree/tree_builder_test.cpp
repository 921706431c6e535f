// The tree builder on a plain store, beside the reference builder.
#include "tree/tree_builder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "document/json_document.h"
#include "reference_tree_builder.h"
#include "support/tree_dump.h"
#include "support/worked_documents.h"
#include "tree/node_image.h"

namespace {

// Every item of the worked document, in the order of adding.
const std::vector<DumpedItem> kWorkedItems = {
    {-1, "a", kImageNumber},    // 0
    {-1, "b", kImageArray},     // 1
    {1, "[0]", kImageBoolean},  // 2
    {1, "[1]", kImageObject},   // 3
    {3, "c", kImageNull},       // 4
    {-1, "d", kImageObject},    // 5
    {5, "e", kImageObject},     // 6
    {6, "f", kImageArray},      // 7: its element is not listed
    {5, "g", kImageArray},      // 8
    {8, "[0]", kImageNumber},   // 9
    {8, "[1]", kImageString},   // 10
};

// The result of loading is not looked at, so a source the engine refuses still goes through the
// builder and is judged by the items it gives.
std::vector<DumpedItem> Build(const QString& source) {
  类_json document;
  document.解析(source);
  TreeStore store;
  BuildTree(document, store);
  return Dump(store);
}

std::vector<DumpedItem> BuildByReference(const QString& source, QStringList* kind_paths = nullptr) {
  TreeStore store;
  ReferenceBuildTree(source, QString(), -1, true, store, {kind_paths});
  return Dump(store);
}

// Picture numbers do not follow the kind codes, so each pair is spelled out. The code 3 lies in a
// gap between the codes the reference builder branches on, and must give picture 0 like those
// beyond either end.
TEST(KindToImage, MapsEveryKindAndGivesTheQuestionMarkOutsideTheTable) {
  const struct {
    JsonKind kind;  // any code, in the table or not
    NodeImage image;
  } cases[] = {{kKindOther, 0},  {kKindNull, 6},   {kKindBoolean, 3}, {kKindNumber, 1},
               {kKindObject, 4}, {kKindArray, 5},  {kKindString, 2},  {JsonKind(3), 0},
               {JsonKind(7), 0}, {JsonKind(-2), 0}, {JsonKind(100), 0}};
  for (const auto& c : cases) EXPECT_EQ(KindToImage(c.kind), c.image) << "kind " << c.kind;
}

TEST(BuildTree, WorkedDocumentGivesEveryItemInOrder) {
  EXPECT_EQ(Build(kWorkedDocument), kWorkedItems);
}

TEST(ReferenceBuildTree, WorkedDocumentGivesTheSameItemsAndAsksTheseKinds) {
  QStringList kind_paths;
  EXPECT_EQ(BuildByReference(kWorkedDocument, &kind_paths), kWorkedItems);
  // The order shows the walk: everything under b is asked before d. Top-level names stand bare and
  // deeper ones are quoted. No path goes below d['e']['f'], which is why the 7 in that array has
  // no item.
  const QStringList expected = {"a",      "b",           "b[0]",   "b[1]",      "b[1]['c']", "d",
                                "d['e']", "d['e']['f']", "d['g']", "d['g'][0]", "d['g'][1]"};
  EXPECT_EQ(kind_paths, expected);
}

TEST(BuildTree, ContainersWithNothingInsideGetTheirPictureAndNoChildren) {
  const std::vector<DumpedItem> expected = {
      {-1, "o", kImageObject}, {-1, "a", kImageArray}, {-1, "w", kImageObject},
      {2, "o", kImageObject},  {2, "a", kImageArray},
  };
  EXPECT_EQ(Build(R"({"o": {}, "a": [], "w": {"o": {}, "a": []}})"), expected);
}

// Only members of a top-level object start a tree, so the array gives nothing even though an
// object with a member sits inside it.
TEST(BuildTree, DocumentsThatListNothingGiveAnEmptyTree) {
  for (const char* source :
       {"[1, {\"a\": 2}]", "\"text\"", "12.5", "true", "false", "null", "{}", "[]", "  {}  "}) {
    EXPECT_TRUE(Build(QString::fromUtf8(source)).empty()) << source;
  }
}

// As deep as the engine loads: the walk keeps its own stack, so the tree is as
// deep as the document.
TEST(BuildTree, DeepNestingBuildsEveryLevel) {
  constexpr int kDepth = 1000;
  QString source;
  for (int i = 0; i < kDepth; ++i) source += QStringLiteral("{\"k\":");
  source += QStringLiteral("[1]");
  for (int i = 0; i < kDepth; ++i) source += u'}';

  类_json document;
  if (!document.解析(source)) GTEST_SKIP() << "the engine does not load this depth";
  TreeStore store;
  BuildTree(document, store);
  // One item per object member, each below the one before.
  ASSERT_GE(store.ItemCount(), kDepth);
  // Items are numbered from 0 in the order of adding, so the innermost k is item 999, while its
  // indent level is 1000 because top items have level 1. It holds [1], hence the array picture.
  // The count above is a lower bound, which leaves room for an item for that array's element.
  const TreeItem last = kDepth - 1;
  EXPECT_EQ(store.ItemText(last), "k");
  EXPECT_EQ(store.Image(last), kImageArray);
  EXPECT_EQ(store.IndentLevel(last), kDepth);
  for (TreeItem i = 1; i < kDepth; ++i) ASSERT_EQ(store.Parent(i), i - 1) << i;
}

}  // namespace
