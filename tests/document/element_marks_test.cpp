// Elements of long arrays reached through marks: every position gives the
// element the index's own hop over the siblings gives, whether a walk left
// the marks, left them part way, or none did.
#include "document/element_marks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint32_t kEvery = ElementMarks::kElementsBetweenMarks;

// An array of `count` records, each holding an array of `inner` numbers
// inside an object whose members the engine lists in another order than
// written ("0" before "z"), so a walk in the engine's order meets the later
// array first.
std::string Records(std::uint32_t count, std::uint32_t inner) {
  std::string numbers = "[";
  for (std::uint32_t k = 0; k < inner; ++k) numbers += (k ? ",{\"n\":" : "{\"n\":") + std::to_string(k) + "}";
  numbers += ']';
  std::string text = "{\"records\":[";
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += "{\"z\":" + numbers + ",\"0\":" + numbers + ",\"i\":" + std::to_string(i) + '}';
  }
  return text + "]}";
}

// A depth-first walk over every element, objects in the engine's order, as
// the tree's walk goes; it stops after `budget` elements.
void Walk(const JsonIndex& index, IndexNodeId value, ElementMarks& marks, std::size_t& budget) {
  if (index.Kind(value) == kKindObject) {
    index.ForEachMember(value, [&](IndexNodeId member) {
      Walk(index, member, marks, budget);
      return budget > 0;
    });
  }
  if (index.Kind(value) != kKindArray) return;
  const IndexNodeId end = index.SubtreeEnd(value);
  std::uint32_t position = 0;
  for (IndexNodeId e = JsonIndex::FirstChild(value); e < end && budget > 0;
       e = index.NextSibling(e)) {
    --budget;
    marks.Pass(index, e, position++);
    Walk(index, e, marks, budget);
  }
}

// Every array of the index, outermost first.
std::vector<IndexNodeId> Arrays(const JsonIndex& index) {
  std::vector<IndexNodeId> arrays;
  for (IndexNodeId id = 0; id < index.NodeCount(); ++id) {
    if (index.Kind(id) == kKindArray) arrays.push_back(id);
  }
  return arrays;
}

TEST(ElementMarks, ReachTheSameElementAsTheHopOverEverySibling) {
  const struct {
    std::uint32_t count;
    std::uint32_t inner;
  } shapes[] = {
      {0, 0},  {1, 0},         {kEvery - 1, 0},     {kEvery, 0}, {kEvery + 1, 0},
      {2 * kEvery, 1}, {2 * kEvery + 1, 3}, {3 * kEvery + 7, kEvery + 2},
  };
  // How many elements the walk goes over before the lookups: none, a part
  // (stopping inside the outer array), all.
  const std::size_t budgets[] = {0, kEvery + 40, 1u << 30};
  for (const auto& shape : shapes) {
    JsonIndex index;
    ASSERT_EQ(index.BuildFromUtf8(Records(shape.count, shape.inner)), JsonIndex::Outcome::Loaded);
    for (const std::size_t walked : budgets) {
      SCOPED_TRACE(testing::Message() << shape.count << " records of " << shape.inner
                                      << ", walked " << walked);
      ElementMarks marks;
      std::size_t budget = walked;
      Walk(index, JsonIndex::kRoot, marks, budget);
      for (const IndexNodeId array : Arrays(index)) {
        const std::uint32_t count = index.ChildCount(array);
        for (std::uint32_t position = 0; position <= count; ++position) {
          ASSERT_EQ(marks.Element(index, array, position), index.Element(array, position))
              << "array " << array << " position " << position;
        }
      }
      // A whole walk left every mark a lookup needs.
      if (walked == budgets[2]) {
        EXPECT_EQ(marks.MarkedOnLookup(), 0);
      }
    }
  }
}

TEST(ElementMarks, AskNothingOfValuesThatAreNoArrays) {
  JsonIndex index;
  ASSERT_EQ(index.BuildFromUtf8(R"({"o":{"a":1},"s":"text"})"), JsonIndex::Outcome::Loaded);
  ElementMarks marks;
  for (IndexNodeId id = 0; id < index.NodeCount(); ++id) {
    EXPECT_EQ(marks.Element(index, id, 0), std::nullopt) << id;
  }
  EXPECT_EQ(marks.MarkedArrays(), 0u);
}

// Marks belong to the index they were made on; cleared, they are made anew
// for the next one.
TEST(ElementMarks, ClearedServeAnotherIndex) {
  JsonIndex first;
  ASSERT_EQ(first.BuildFromUtf8(Records(3 * kEvery, 2)), JsonIndex::Outcome::Loaded);
  JsonIndex second;
  ASSERT_EQ(second.BuildFromUtf8("[0," + Records(2 * kEvery, 1) + "]"),
            JsonIndex::Outcome::Loaded);
  ElementMarks marks;
  const IndexNodeId records = JsonIndex::FirstChild(JsonIndex::kRoot);
  ASSERT_EQ(marks.Element(first, records, 2 * kEvery + 5), first.Element(records, 2 * kEvery + 5));
  marks.Clear();
  EXPECT_EQ(marks.MarkedArrays(), 0u);
  const IndexNodeId other = JsonIndex::FirstChild(JsonIndex::FirstChild(JsonIndex::kRoot) + 1);
  ASSERT_EQ(second.Kind(other), kKindArray);
  for (std::uint32_t position : {0u, kEvery, 2 * kEvery - 1}) {
    EXPECT_EQ(marks.Element(second, other, position), second.Element(other, position));
  }
}

}  // namespace
