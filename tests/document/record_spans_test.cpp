// Where each record stands in the text: spans read off the text by hand for
// members, elements, strings with escapes, empty containers, containers that
// end with nested containers, and long arrays that reach their elements
// through marks; the innermost records holding a byte; and UTF-16 positions
// against byte offsets across characters of every width.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "document/record_spans.h"

namespace {

std::shared_ptr<JsonIndex> Indexed(const std::string& text) {
  auto index = std::make_shared<JsonIndex>();
  EXPECT_EQ(index->BuildFromUtf8(text), JsonIndex::Outcome::Loaded) << text;
  return index;
}

std::string SpanText(const RecordSpans& spans, IndexNodeId record) {
  const RecordSpan span = spans.Span(record);
  return std::string(spans.Index().Text().substr(span.begin, span.end - span.begin));
}

TEST(RecordSpans, EveryRecordSpansItsNameAndValue) {
  struct Case {
    const char* text;
    std::vector<std::string> spans;  // per record, in record order
  };
  const Case cases[] = {
      {R"({"b":[1,"x"],"0":null})", {R"({"b":[1,"x"],"0":null})", R"("b":[1,"x"])", "1",
                                      R"("x")", R"("0":null)"}},
      {" [ ] ", {"[ ]"}},
      {"{ \"a\" :\t{ } ,\"b\"\r\n:\n[ ]}", {"{ \"a\" :\t{ } ,\"b\"\r\n:\n[ ]}", "\"a\" :\t{ }",
                                            "\"b\"\r\n:\n[ ]"}},
      {R"([[[1]],[[]] ])", {R"([[[1]],[[]] ])", "[[1]]", "[1]", "1", "[[]]", "[]"}},
      {R"({"a\"b":"c\\\"d","":-1.5e+3})", {R"({"a\"b":"c\\\"d","":-1.5e+3})",
                                          R"("a\"b":"c\\\"d")", R"("":-1.5e+3)"}},
      {R"({"x":{"y":{"z":[true , false ] } }})",
       {R"({"x":{"y":{"z":[true , false ] } }})", R"("x":{"y":{"z":[true , false ] } })",
        R"("y":{"z":[true , false ] })", R"("z":[true , false ])", "true", "false"}},
      {"[\"\xf0\x9f\x98\x80\",{\"\xf0\x9f\x98\x80\":\"\xe4\xb8\xad\"}]",
       {"[\"\xf0\x9f\x98\x80\",{\"\xf0\x9f\x98\x80\":\"\xe4\xb8\xad\"}]", "\"\xf0\x9f\x98\x80\"",
        "{\"\xf0\x9f\x98\x80\":\"\xe4\xb8\xad\"}", "\"\xf0\x9f\x98\x80\":\"\xe4\xb8\xad\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RecordSpans spans(Indexed(c.text));
    ASSERT_EQ(spans.Index().NodeCount(), c.spans.size());
    for (IndexNodeId record = 0; record < c.spans.size(); ++record) {
      EXPECT_EQ(SpanText(spans, record), c.spans[record]) << "record " << record;
    }
  }
}

TEST(RecordSpans, ValueTextIsTheValueAsWritten) {
  const RecordSpans spans(Indexed(R"({"n": 1.10 ,"s":"a\u0041","o" : {"k":[ ]}})"));
  EXPECT_EQ(spans.ValueText(1), "1.10");
  EXPECT_EQ(spans.ValueText(2), R"("a\u0041")");
  EXPECT_EQ(spans.ValueText(3), R"({"k":[ ]})");
  EXPECT_EQ(spans.ValueText(4), "[ ]");
}

// Long arrays end through their marks, and their elements are searched by
// position: each element, nested or not, is found and ends where it should.
TEST(RecordSpans, LongArraysOfLeavesAndOfContainers) {
  for (const bool nested : {false, true}) {
    std::string text = "[";
    for (int i = 0; i < 1000; ++i) {
      if (i > 0) text += ", ";
      text += nested ? "{\"k\":[" + std::to_string(i) + "]}" : std::to_string(i);
    }
    text += "]";
    const RecordSpans spans(Indexed(text));
    EXPECT_EQ(SpanText(spans, 0), text);
    for (std::uint32_t i = 0; i < 1000; i += 37) {
      const IndexNodeId element = *spans.Index().Element(0, i);
      const std::string expected =
          nested ? "{\"k\":[" + std::to_string(i) + "]}" : std::to_string(i);
      EXPECT_EQ(SpanText(spans, element), expected);
      const std::vector<IndexNodeId> chain = spans.RecordsHolding(spans.Span(element).begin);
      ASSERT_GE(chain.size(), 2u);
      EXPECT_EQ(chain[1], element);
    }
  }
}

TEST(RecordSpans, RecordsHoldingAByte) {
  // {"a":[10,{"b":"x"}],"c":2}
  // 0    5    10   15   20
  const RecordSpans spans(Indexed(R"({"a":[10,{"b":"x"}],"c":2})"));
  struct Case {
    std::size_t offset;
    std::vector<IndexNodeId> chain;
  };
  const Case cases[] = {
      {0, {0}},           // the root's brace
      {1, {0, 1}},        // member a's quote
      {5, {0, 1}},        // a's bracket
      {6, {0, 1, 2}},     // inside 10
      {8, {0, 1, 2}},     // right after 10
      {9, {0, 1, 3}},     // the inner object's brace
      {14, {0, 1, 3, 4}}, // the string "x"
      {17, {0, 1, 3, 4}}, // right after "x"
      {18, {0, 1, 3}},    // right after the inner object
      {19, {0, 1}},       // right after a's array
      {20, {0, 5}},       // member c
      {25, {0, 5}},       // right after 2, before the root's closing brace
      {26, {0}},          // right after the root
      {27, {}},           // past the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spans.RecordsHolding(c.offset), c.chain) << "offset " << c.offset;
  }
  // Whitespace around the root is no part of it.
  const RecordSpans padded(Indexed("  [1]  "));
  EXPECT_EQ(padded.RecordsHolding(0), std::vector<IndexNodeId>{});
  EXPECT_EQ(padded.RecordsHolding(3), (std::vector<IndexNodeId>{0, 1}));
  EXPECT_EQ(padded.RecordsHolding(6), std::vector<IndexNodeId>{});
}

TEST(Utf16Offsets, BytesAndUnitsAcrossCharactersOfEveryWidth) {
  // One, two, three and four bytes; CR LF; repeated so that blocks start in
  // the middle of characters.
  const QString piece = QString::fromUtf8("a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\r\n");
  QString text;
  while (text.toUtf8().size() < 3 * static_cast<int>(Utf16Offsets::kBlock)) text += piece;
  text += u'z';
  const QByteArray utf8 = text.toUtf8();
  const Utf16Offsets offsets(std::string_view(utf8.constData(), utf8.size()));
  ASSERT_EQ(offsets.UnitCount(), text.size());
  qsizetype byte = 0;
  for (qsizetype unit = 0; unit < text.size(); ++unit) {
    SCOPED_TRACE(testing::Message() << "unit " << unit);
    if (text[unit].isLowSurrogate()) {
      // Between a pair's halves: the character's start.
      EXPECT_EQ(offsets.ByteOf(unit), offsets.ByteOf(unit - 1));
      continue;
    }
    byte = text.left(unit).toUtf8().size();
    ASSERT_EQ(offsets.ByteOf(unit), static_cast<std::size_t>(byte));
    ASSERT_EQ(offsets.UnitOf(static_cast<std::size_t>(byte)), unit);
  }
  EXPECT_EQ(offsets.ByteOf(text.size()), static_cast<std::size_t>(utf8.size()));
  EXPECT_EQ(offsets.ByteOf(text.size() + 5), static_cast<std::size_t>(utf8.size()));
  EXPECT_EQ(offsets.ByteOf(-1), 0u);
}

TEST(Utf16Offsets, EmptyText) {
  const Utf16Offsets offsets{std::string_view()};
  EXPECT_EQ(offsets.UnitCount(), 0);
  EXPECT_EQ(offsets.ByteOf(0), 0u);
  EXPECT_EQ(offsets.ByteOf(3), 0u);
}

}  // namespace
