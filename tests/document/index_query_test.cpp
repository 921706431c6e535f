// A value's JSON text found where the index's text already holds it: only
// the bytes JSON.stringify would write are taken from there, and every other
// value is written in full. Either way the text is the engine's.
#include "document/index_query.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <string>

#include "support/value_at.h"

namespace {

// The value's text, wherever the index found it.
QByteArray TextOf(const JsonIndex& index, const IndexValueJson& json) {
  if (!json.in_text) return json.written;
  EXPECT_LE(json.text_offset + json.size, index.Text().size());
  return QByteArray(index.Text().data() + json.text_offset, static_cast<qsizetype>(json.size));
}

struct ValueCase {
  const char* what;
  const char* source;
  const char* path;
  bool in_text;
};

void ExpectEnginesText(const ValueCase& c) {
  SCOPED_TRACE(c.what);
  JsonIndex index;
  ASSERT_EQ(index.BuildFromUtf8(c.source), JsonIndex::Outcome::Loaded);
  const QString path = QString::fromUtf8(c.path);
  const std::optional<IndexValueJson> json = IndexValueJsonAt(index, path);
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ(json->in_text, c.in_text);
  const QByteArray text = TextOf(index, *json);
  EXPECT_EQ(QString::fromUtf8(text), ValueAt(QString::fromUtf8(c.source), path));
  EXPECT_EQ(json->size, static_cast<std::size_t>(text.size()));
}

TEST(IndexValueJson, TakesTheTextWhereItIsWrittenAsTheEngineWritesIt) {
  const ValueCase cases[] = {
      {"a compact member", R"({"m":1,"a":{"b":[1,"x",true,null,-2.5,{},[]]}})", "a", true},
      {"the root, with spaces after it", "[1,\"名称\",0.000123]  \n", "", true},
      {"a text of another plane, written raw", "{\"s\":\"名称 😀 \u2028\"}", "s", true},
      {"short escapes JSON.stringify writes too", R"({"a":["\n\"\\\t"]})", "a", true},
      {"a lone surrogate's escape in lowercase", R"({"a":["\ud800"]})", "a", true},
      {"an integer beyond fifteen digits that reads back", R"({"a":[1234567890123456]})", "a",
       true},
      {"an element of a long array", "[0,1,2,3,4,[5,6],7]", "[5]", true},
  };
  for (const ValueCase& c : cases) ExpectEnginesText(c);
}

TEST(IndexValueJson, WritesEveryValueThatIsWrittenOtherwise) {
  const ValueCase cases[] = {
      {"spaces between values", R"({"a": [1, 2]})", "a", false},
      {"a space before the end", R"({"a":[1,2 ]})", "a", false},
      {"an escaped slash", R"({"a":["\/"]})", "a", false},
      {"a letter escaped", R"({"a":["\u0041"]})", "a", false},
      {"a lone surrogate's escape in capitals", R"({"a":["\uD800"]})", "a", false},
      {"a pair of escapes for another plane", R"({"a":["\ud83d\ude00"]})", "a", false},
      {"an escaped name", R"({"a":{"\u0062":1}})", "a", false},
      {"a point with a zero after it", R"({"a":[1.0]})", "a", false},
      {"an exponent", R"({"a":[1e2]})", "a", false},
      {"minus zero", R"({"a":[-0]})", "a", false},
      {"a name given twice", R"({"a":{"k":1,"k":2}})", "a", false},
      {"members the engine lists in another order", R"({"a":{"b":1,"2":0}})", "a", false},
      {"a difference at the very end", R"({"a":[1,2,3,4,5,6,7,8,9,{"z":1.50}]})", "a", false},
      {"a path that names nothing", R"({"a":1})", "b", false},
  };
  for (const ValueCase& c : cases) ExpectEnginesText(c);
}

// Numbers the engine writes longer than they are written make a value's text
// outgrow its extent in the text; whitespace dropped makes it shorter.
TEST(IndexValueJson, WritesTextsLongerAndShorterThanTheirExtent) {
  for (const char* element : {"1e20", "\t1e-7 ", "\n  \"x\" "}) {
    std::string source = "{\"a\":[";
    for (int i = 0; i < 5000; ++i) source += std::string(i ? "," : "") + element;
    source += "]}";
    ExpectEnginesText({element, source.c_str(), "a", false});
  }
}

}  // namespace
