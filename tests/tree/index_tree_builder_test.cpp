// The tree built from the index into a store that keeps only references reads
// exactly as the same build into a store that takes every text at once: the
// pictures the store derives from the index, the kept-apart pictures of
// top-level names read as paths, and element texts told by their rows.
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
  } cases[] = {
      {"every kind", QStringLiteral(R"({"a":[1,"s",true,null,{"b":{"c":[2]}},[3]],"e":{},"f":[]})")},
      {"top-level index names",
       QStringLiteral(R"({"0":[1,2],"1":{"a":{"b":[3,{"c":4}]}},"2":"x","x":[true,{"k":1}]})")},
      {"names no path reads", QStringLiteral(R"({"a b":[1],"-":{"c":1},"x[":2,"\u00e9":[{"d":1}]})")},
      {"escaped names", QStringLiteral(R"({"t\u0061b":{"q\"":[{"\\":1}]}})")},
      {"wide", WideDocument()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto index = std::make_shared<JsonIndex>();
    ASSERT_EQ(index->BuildFromUtf16(c.source), JsonIndex::Outcome::Loaded);
    ASSERT_TRUE(IndexBuildsTree(*index));
    TreeStore references;
    BuildTreeFromIndex(index, references);
    TakesTexts texts;
    BuildTreeFromIndex(index, texts);
    ASSERT_GT(texts.ItemCount(), 0);
    EXPECT_TRUE(references.KeepsOnlyReferences());
    ExpectSameReadings(references, texts);
  }
}

}  // namespace
