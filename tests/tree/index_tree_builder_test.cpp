// The tree built from the index into a store that keeps only references reads
// exactly as the same build into a store that takes every text at once: the
// pictures the store derives from the index, the kept-apart pictures of
// top-level names read as paths, element texts told by their rows, and the
// subtree ends the store finds from the index's ranges of records.
#include "tree/index_tree_builder.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/same_readings.h"
#include "tree/tree_store.h"

namespace {

class TakesTexts : public TreeStore {
 public:
  bool KeepsTextReferences() const override { return false; }
};

QString WideDocument() {
  // 300 top-level members, one of them an array of 700 records.
  QString text = QStringLiteral("{\"list\":[");
  for (int i = 0; i < 700; ++i) {
    if (i > 0) text += u',';
    text += QStringLiteral("{\"id\":%1,\"v\":[%1,\"s\",null,[1]],\"o\":{\"k\":{\"d\":true}}}").arg(i);
  }
  text += u']';
  for (int i = 0; i < 300; ++i) text += QStringLiteral(",\"m%1\":[%1]").arg(i);
  return text + u'}';
}

TEST(IndexTreeBuilder, TreeOfReferencesReadsAsTheTreeOfTexts) {
  const struct {
    const char* label;
    QString source;
    bool references_in_order = true;
    std::uint32_t most_inside_record = IndexNode::kManyInside - 1;
  } cases[] = {
      {"every kind", QStringLiteral(R"({"a":[1,"s",true,null,{"b":{"c":[2]}},[3]],"e":{},"f":[]})")},
      {"top-level index names",
       QStringLiteral(R"({"0":[1,2],"1":{"a":{"b":[3,{"c":4}]}},"2":"x","x":[true,{"k":1}]})")},
      {"names no path reads", QStringLiteral(R"({"a b":[1],"-":{"c":1},"x[":2,"\u00e9":[{"d":1}]})")},
      {"escaped names", QStringLiteral(R"({"t\u0061b":{"q\"":[{"\\":1}]}})")},
      {"wide", WideDocument()},
      // Members listed in another order than written, and values the tree
      // leaves out between the ones it lists.
      {"members in engine order",
       QStringLiteral(R"({"b":{"z":[1],"1":[2,{"q":{"r":[3]}}],"0":{"y":[[4]]}},"2":[{"5":1,"a":2}]})"),
       false},
      {"repeated names",
       QStringLiteral(R"({"a":{"k":[1],"j":2,"k":{"m":[3]}},"a":{"k":{"n":[[4],{"o":5}]},"k":6},"c":1})")},
      {"values left out",
       QStringLiteral(R"({"a":[[1,[2]],{"b":[[3]],"c":{"d":[4]}},[{"e":5}]],"f":{"":[6]},"g":{"h":{"i":{"j":[7]}}}})")},
      {"ends kept beside the records", WideDocument(), true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto index = std::make_shared<JsonIndex>(c.most_inside_record);
    ASSERT_EQ(index->BuildFromUtf16(c.source), JsonIndex::Outcome::Loaded);
    ASSERT_TRUE(IndexBuildsTree(*index));
    TreeStore references;
    BuildTreeFromIndex(index, references);
    TakesTexts texts;
    BuildTreeFromIndex(index, texts);
    ASSERT_GT(texts.ItemCount(), 0);
    EXPECT_TRUE(references.KeepsOnlyReferences());
    EXPECT_TRUE(references.FindsEndsFromReferences());
    EXPECT_EQ(references.KeepsReferencesAsBits(), c.references_in_order);
    ExpectSameReadings(references, texts);
  }
}

}  // namespace
