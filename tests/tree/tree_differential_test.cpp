// The one-load builder against the per-level reference on documents full of the
// quirks of top-level names, member names and kinds: item by item, the same
// parent, text and picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>

#include "document/json_document.h"
#include "reference_tree_builder.h"
#include "support/shared_corpus.h"
#include "support/tree_dump.h"
#include "tree/tree_builder.h"

namespace {

// Builds the tree both ways into separate stores and compares the dumps. The ASSERT macros return
// from this helper alone, so a caller that loops goes on to its next document after a mismatch.
void ExpectSameTree(const QString& source) {
  TreeStore expected_store;
  ReferenceBuildTree(source, QString(), -1, true, expected_store);
  const std::vector<DumpedItem> expected = Dump(expected_store);

  类_json document;
  document.解析(source);
  TreeStore actual_store;
  BuildTree(document, actual_store);
  const std::vector<DumpedItem> actual = Dump(actual_store);

  // The sizes must agree first, because the loop below indexes both lists by the length of the
  // expected one.
  ASSERT_EQ(actual.size(), expected.size()) << source.toStdString();
  for (size_t i = 0; i < expected.size(); ++i) {
    // Stops at the first difference: one missing or extra item shifts all later positions, and the
    // mismatches after it would say nothing new.
    ASSERT_EQ(actual[i], expected[i]) << "item " << i << " of " << source.toStdString();
  }
}

// Puts depth copies of open before inner and as many of close after it: depth 2 with "[", "1" and
// "]" gives [[1]], and depth 0 gives inner alone. The close text is repeated as given, so one that
// ends several brackets must already have them in closing order, such as "}]" for an open text of
// "[{".
QString Nested(int depth, const QString& open, const QString& inner, const QString& close) {
  QString text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// Both pointers refer to string literals, which live as long as the program, so the copies the
// test framework makes of a case stay valid.
struct Case {
  const char* what;
  const char* source;
};

// Many sources turn on the reference builder using a top-level name as a path: the name a.b beside
// an object a can be read as member b of a, so the picture and children may come from there and
// not from the member's own value. The tests are numbered by position in this table, so a case put
// in the middle renumbers those after it, while one added at the end leaves the existing names
// alone.
const Case kCases[] = {
    {"worked document",
     R"({"a": 1, "b": [true, {"c": null}], "d": {"e": {"f": [7]}, "g": [2, "x"]}})"},
    {"kinds at every level",
     R"({"s":"t","n":-1.5e3,"t":true,"f":false,"z":null,"o":{"s":"t","n":2,"z":null,"b":false,)"
     R"("o":{"a":[1,[2,[3]],{"x":{"y":[4]}}],"o":{"p":{"q":{}}}}},"a":[[1,2],{"a":[3]},null,"s",[]]})"},
    {"a member named da holding an object",
     R"({"x": 1, "da": {"y": 2, "z": [3]}, "w": {"da": 4}})"},
    {"a member named da holding a number", R"({"x": {"p": 1}, "da": 7})"},
    {"a member named da holding null", R"({"x": null, "da": null, "y": {"q": 1}})"},
    {"a member named da holding an array", R"({"da": [1, {"a": 2}], "b": 3})"},
    {"da nested in da", R"({"da": {"da": {"da": 1}}, "toJSON": null})"},
    {"a name with a dot", R"({"a.b": 5, "a": {"b": [1, 2], "c": 3}, "x.y": {"k": 1}})"},
    {"a dotted name that resolves to an object",
     R"({"a": {"b": {"c": 1, "d": [2]}}, "a.b": "shadow"})"},
    {"names with spaces, digits, Chinese, $ and _",
     R"({"first name": {"x": 1}, "a1": {"b2": [1]}, "名字": {"值": "文本"}, "$x": {"_y": 2},)"
     R"("_": [3], "a-b": {"c": 1}, "a:b": 2, "1a": {"z": 1}, "x y": [1]})"},
    {"all-digit names holding objects, arrays and scalars",
     R"({"0": {"a": 1, "b": {"c": 2}}, "12": [1, 2], "7": "seven", "01": {"q": 1},)"
     R"("4294967295": {"big": 1}, "3": null, "99": {"a": [4]}})"},
    {"toJSON members of every kind",
     R"({"a": {"toJSON": 1, "b": 2}, "c": {"toJSON": null}, "d": {"toJSON": {"x": 1}},)"
     R"("e": [{"toJSON": "s"}], "toJSON": {"toJSON": [1]}})"},
    {"toJSON below da where the lookup fails", R"({"da": null, "w": {"toJSON": null, "k": 1}})"},
    {"toJSON on the root relisted through da", R"({"da": {"toJSON": 3}, "toJSON": null})"},
    {"toJSON that cannot be looked up renames its parent",
     R"({"da": null, "toJSON": null, "a": 1})"},
    {"toJSON deep below a relisted root",
     R"({"da": null, "w": {"x": {"toJSON": null, "k": 1}, "y": [{"toJSON": null, "m": [1]}]}})"},
    {"null members of a relisted root read through a string",
     R"({"da": "s", "toString": null, "length": null, "constructor": null, "__proto__": null,)"
     R"("0": null, "w": {"k": 1}})"},
    {"null members of a relisted root read through an array",
     R"({"da": [1, {"a": 2}], "length": null, "0": null, "1": null, "concat": null, "x": [3]})"},
    {"null members of a relisted root read through an object",
     R"({"da": {"a": 1, "o": {"p": [2]}}, "__proto__": null, "hasOwnProperty": null, "a": null,)"
     R"("o": null, "toJSONString": null})"},
    {"top-level names outside the Basic Multilingual Plane",
     R"({"😀": {"a": [1]}, "a😀": {"b": {"c": 2}}, "名😀字": [1, {"d": 3}], "x": "😀",)"
     R"("𠀀": {"e": {"f": 1}}, "a𠀀b": [{"g": 2}], "𝒜": {"h": null}})"},
    {"top-level digit names with and without leading zeros",
     R"({"0": {"a": {"b": 1}}, "00": {"c": 2}, "010": {"d": 3}, "8": {"e": [4]},)"
     R"("4294967294": {"f": 5}, "12345678901": {"g": 6}, "1": [7]})"},
    {"a relisted root whose members lead into the engine's own objects",
     R"({"da": {"a": 1}, "__proto__": null, "constructor": {"prototype": null, "name": null},)"
     R"("valueOf": {"call": {"x": null}}})"},
    {"empty names", R"({"": 1, "a": {"": {"": 2}, "b": 3}, "c": {"": null}})"},
    {"an empty name alone at the top", R"({"": {"a": 1}})"},
    {"an empty name holding an object", R"({"": {"a": {"b": 1}}, "z": 2})"},
    {"__proto__ members", R"({"__proto__": {"a": 1}, "b": {"__proto__": [1], "c": 2}})"},
    {"names that are reserved words",
     R"({"null": {"a": 1}, "class": [1], "if": 2, "true": {"b": null}, "this": {"c": 1},)"
     R"("function": "f", "length": {"d": 1}, "constructor": {"e": 2}})"},
    {"names that clash with prototype members",
     R"({"o": {"toString": 1, "hasOwnProperty": {"x": 1}, "valueOf": [2], "toJSONString": 3,)"
     R"("parseJSON": {"y": 2}}, "length": 4})"},
    {"names with quotes, backslashes and line breaks",
     R"({"q": {"it's": 1, "say \"hi\"": {"x": 2}, "back\\slash": [1], "cr\rlf\n": {"y": 3},)"
     R"("crlf\r\nsplit": 4, "tab\there": null, "u\u2028v": {"z": 5}}})"},
    {"line breaks in top-level names", R"({"a\r\nb": 1, "b": {"c": 2}})"},
    {"brackets and quotes in top-level names",
     R"({"[0]": 1, "x[0]": {"a": 1}, "x": [{"y": 2}], "['x']": {"b": 2}, "da['x']": 3,)"
     R"("da.x": 4, "da[0]": {"c": 1}, "it's": 5})"},
    {"nested arrays", R"({"m": [[1, [2, [3]]], [[{"a": 1}]], []], "n": {"m": [[1], {"a": [2]}]}})"},
    {"null members", R"({"a": null, "b": {"c": null, "d": [null, {"e": null}]}})"},
    {"duplicate names", R"({"a": 1, "b": {"x": 1, "x": {"y": 2}}, "a": {"z": 3}})"},
    {"numeric and text keys mixed",
     R"({"o": {"b": 1, "2": 2, "a": 3, "1": {"c": 4}, "-1": 5, "1.5": 6, "007": 7}})"},
    {"a top-level array", R"([{"a": 1}, [2], 3])"},
    {"a sample-like record map",
     R"({"data": {"list": [{"id": 1, "tags": ["a"], "meta": {"k": [1]}}],)"
     R"("map": {"101": {"n": "x"}, "102": {"n": "y"}}}, "status": 0, "message": "ok"})"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Holds no state; it only ties the parameter type to the tests below.
class TreeDifferential : public ::testing::TestWithParam<Case> {};

TEST_P(TreeDifferential, OneLoadGivesTheItemsOfThePerLevelBuild) {
  ExpectSameTree(QString::fromUtf8(GetParam().source));
}

INSTANTIATE_TEST_SUITE_P(Documents, TreeDifferential, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest allows only letters, digits and underscores in a
                           // parameter's test name, and each must be unique. The descriptions
                           // contain spaces, so the index is used instead, giving case0, case1 and
                           // so on.
                           return "case" + std::to_string(info.index);
                         });

TEST(TreeDifferentialDeep, DeepObjectsAndArrays) {
  // Objects alone, 60 deep below top. The reference takes these two levels per call, the odd k in
  // its outer loop and the even k in its inner one. The 60th is therefore an inner one, and its
  // array must show no elements; an odd depth would end in the outer loop and list them.
  ExpectSameTree(
      QStringLiteral("{\"top\":") +
      Nested(60, QStringLiteral("{\"k\":"), QStringLiteral("[1,{\"a\":2}]"), QStringLiteral("}")) +
      u'}');
  // Arrays and objects in turn: each array is met by a loop that lists elements, so no level is
  // cut short. Every repetition adds an item [0] and a k below it, which makes 121 items with top.
  ExpectSameTree(QStringLiteral("{\"top\":") +
                 Nested(60, QStringLiteral("[{\"k\":"), QStringLiteral("1"), QStringLiteral("}]")) +
                 u'}');
  // An empty array stands before the member that goes deeper, so each level has a childless
  // sibling that is added first. A builder that hung the next level on the item added last would
  // put it under k instead of o.
  ExpectSameTree(QStringLiteral("{\"top\":") +
                 Nested(40, QStringLiteral("[{\"k\":[],\"o\":"), QStringLiteral("null"),
                        QStringLiteral("}]")) +
                 u'}');
}

// Real documents from the shared corpus, when small enough for the per-level build.
TEST(TreeDifferentialCorpus, SmallCorpusDocuments) {
  if (!std::filesystem::is_directory(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  const QDir dir(QString::fromStdString((CorpusFolder() / "jsontestsuite").string()));
  // In this suite the prefix y_ marks the texts a parser must accept. Sorting by name keeps the
  // order the same from run to run.
  const QStringList files = dir.entryList({QStringLiteral("y_*.json")}, QDir::Files, QDir::Name);
  int compared = 0;
  for (const QString& name : files) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    // The limit counts bytes as stored, before decoding, and a file of exactly 2000 is still
    // compared. The reference loads the whole text again for each call of its recursion, so its
    // cost grows with both length and depth.
    if (bytes.size() > 2000) continue;
    // Adds the file name to any failure inside the helper, whose own messages show only the source
    // text.
    SCOPED_TRACE(name.toStdString());
    ExpectSameTree(QString::fromUtf8(bytes));
    ++compared;
  }
  // Without this the test would pass when the folder is missing or when every file was skipped as
  // unreadable or too large.
  EXPECT_GT(compared, 0);
}

}  // namespace
