/*
 * Checks what the reading calls answer for one fixed JSON text, covering leaves, containers,
 * nulls, missing values and paths that cannot be followed. The fixture sets the route switch from
 * the test parameter, loads the text into a new document and turns the native route back on
 * afterwards. The table tests then compare each answer with a literal one. The tests outside the
 * fixture set the switch themselves: one records the script texts the engine is given, the other
 * compares the two routes on values that only a script can build.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "document/json_document.h"
#include "document/path_resolver.h"

// The reading operations of 类_json. Every table runs twice: with checked paths
// resolved natively, and with every query evaluated as a script text.

namespace {

// Written exactly as ToText writes it, without spaces and with 1e+21 spelled the engine's way,
// because tests compare the two texts whole. The member names include ones that are no
// identifiers: with a space, a quote, a dot, or empty. Adding or removing a root member also
// changes the counts 16 and 10 expected further down.
const char kDocument[] =
    "{\"name\":\"n\",\"num\":1.5,\"int\":3,\"t\":true,\"f\":false,\"nul\":null,"
    "\"arr\":[1,\"two\",null,{\"k\":\"v\"},[5]],\"obj\":{\"b\":1,\"a\":2},\"empty\":{},\"ea\":[],"
    "\"first name\":\"fn\",\"q'uote\":\"q\",\"dot.ted\":{\"x\":7},\"\":\"e\",\"中文\":\"值\","
    "\"big\":1e+21}";

class QueryTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Set before the load, so that parsing runs under the chosen route as well.
    SetFastPathEnabled(GetParam());
    ASSERT_TRUE(doc_.解析(QString::fromUtf8(kDocument)));
  }
  // The switch is not part of the document, so a value left at false would carry over into later
  // tests. GoogleTest runs this even when the load in SetUp fails.
  void TearDown() override { SetFastPathEnabled(true); }

  类_json doc_;
};

// Names the runs by route, as in BothRoutes/QueryTest.GetKind/Native, rather than by parameter
// index.
INSTANTIATE_TEST_SUITE_P(BothRoutes, QueryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Evaluated"; });

struct KindCase {
  const char* path;
  // As the table shows: 0 null or missing, 1 boolean, 2 number, 4 object, 5 array, 6 text, -1 no
  // kind to be had.
  int kind;
};

// A value missing at the last step has kind 0, like null, but a step beyond a missing or null
// value gives -1. The empty path, "da" alone and a leading "da[" mean the root, while "da.nul"
// looks for a member named da, finds none and gives -1. "name.length" is 2 because it reads the
// length of the text, which is a number.
TEST_P(QueryTest, GetKind) {
  const KindCase cases[] = {
      {"", 4},
      {"da", 4},
      {"name", 6},
      {"num", 2},
      {"t", 1},
      {"f", 1},
      {"nul", 0},
      {"missing", 0},
      {"missing.x", -1},
      {"nul.x", -1},
      {"arr", 5},
      {"arr[3]", 4},
      {"arr[3].k", 6},
      {"arr[2]", 0},
      {"arr[9]", 0},
      {"arr[4][0]", 2},
      {"obj", 4},
      {"[0]", 0},
      {"da.nul", -1},
      {"first name", -1},
      {"['first name']", 6},
      {"da['q\\'uote']", 6},
      {"['dot.ted'].x", 2},
      {"['']", 6},
      {"中文", 6},
      {"name.length", 2},
      {"x-1", -1},
      {"da['a'b']", -1},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(doc_.GetKind(QString::fromUtf8(c.path)), c.kind) << c.path;
  }
}

struct TextCase {
  const char* path;
  bool asJson;
  const char* text;
};

// JSON form tells null ("null") from missing (empty), while plain form gives an empty text for
// both. Plain containers read as the engine converts them to text: the elements of arr are joined
// by commas and its null adds nothing, hence the two commas in a row.
TEST_P(QueryTest, GeneralPropertyPlainAndJson) {
  const TextCase cases[] = {
      {"nul", true, "null"},
      {"missing", true, ""},
      {"obj", true, "{\"b\":1,\"a\":2}"},
      {"arr", true, "[1,\"two\",null,{\"k\":\"v\"},[5]]"},
      {"name", true, "\"n\""},
      {"中文", true, "\"值\""},
      {"nul", false, ""},
      {"missing", false, ""},
      {"missing.deeper", false, ""},
      {"arr", false, "1,two,,[object Object],5"},
      {"ea", false, ""},
      {"obj", false, "[object Object]"},
      {"name", false, "n"},
      {"num", false, "1.5"},
      {"big", false, "1e+21"},
      {"t", false, "true"},
      {"['']", false, "e"},
  };
  for (const TextCase& c : cases) {
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(doc_.取通用属性(path, c.asJson), QString::fromUtf8(c.text)) << c.path << c.asJson;
    if (c.asJson) {
      EXPECT_EQ(doc_.GetJsonText(path), QString::fromUtf8(c.text)) << c.path;
    }
  }
  EXPECT_EQ(doc_.ToText(), QString::fromUtf8(kDocument));
  EXPECT_EQ(doc_.取通用属性(QString(), true), QString::fromUtf8(kDocument));
}

struct MemberTextCase {
  int index;
  const char* path;
  bool asJson;
  const char* text;
};

// In JSON form an empty answer means there is no such element, since a null element gives "null".
// In plain form the number at index 0 gives an empty text, although its JSON form is "1".
TEST_P(QueryTest, GetMemberText) {
  const MemberTextCase cases[] = {
      {0, "arr", false, ""},  // only a text element has a plain form
      {1, "arr", false, "two"},
      {2, "arr", false, ""},
      {3, "arr", false, ""},
      {0, "arr", true, "1"},
      {1, "arr", true, "\"two\""},
      {2, "arr", true, "null"},
      {3, "arr", true, "{\"k\":\"v\"}"},
      {9, "arr", true, ""},
      {-1, "arr", true, ""},
      {0, "name", false, "n"},  // a text's character
      {0, "obj", true, ""},
      {0, "missing", true, ""},
      {0, "nul", false, ""},
  };
  for (const MemberTextCase& c : cases) {
    EXPECT_EQ(doc_.GetMemberText(c.index, QString::fromUtf8(c.path), c.asJson),
              QString::fromUtf8(c.text))
        << c.index << " " << c.path << " " << c.asJson;
  }
}

struct NamesCase {
  const char* path;
  QStringList names;
};

TEST_P(QueryTest, GetMemberNamesInDocumentOrder) {
  const NamesCase cases[] = {
      {"obj", {"b", "a"}}, {"arr", {}},     {"empty", {}},     {"name", {}},
      {"nul", {}},         {"missing", {}}, {"arr[3]", {"k"}}, {"['dot.ted']", {"x"}},
  };
  for (const NamesCase& c : cases) {
    // The list starts with a stale entry, so the check fails if the call appends instead of
    // replacing.
    QStringList names{QStringLiteral("earlier")};
    EXPECT_EQ(doc_.GetMemberNames(names, QString::fromUtf8(c.path)), c.names.size()) << c.path;
    EXPECT_EQ(names, c.names) << c.path;
  }
  QStringList root;
  EXPECT_EQ(doc_.GetMemberNames(root), 16);
  EXPECT_EQ(root.mid(0, 3), (QStringList{"name", "num", "int"}));
  EXPECT_TRUE(root.contains(QString()));  // the member named by the empty text
  EXPECT_EQ(root.last(), QStringLiteral("big"));
}

struct CountCase {
  const char* path;
  int count;
  double number;
};

// Only arrays have a count: obj has two members and still gives 0. Numbers follow the engine's
// conversion, so true is 1 and the one-element array [5] is 5. Where that conversion yields no
// number, as for the text "n", the answer is 0, and so it is for a path that cannot be followed.
TEST_P(QueryTest, GetCountAndGetNumber) {
  const CountCase cases[] = {
      {"arr", 5, 0},    {"ea", 0, 0},     {"obj", 0, 0},       {"name", 0, 0}, {"missing", 0, 0},
      {"num", 0, 1.5},  {"int", 0, 3},    {"t", 0, 1},         {"nul", 0, 0},  {"arr[4]", 1, 5},
      {"arr[0]", 0, 1}, {"big", 0, 1e21}, {"missing.x", 0, 0},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(doc_.GetCount(QString::fromUtf8(c.path)), c.count) << c.path;
    EXPECT_EQ(doc_.GetNumber(QString::fromUtf8(c.path)), c.number) << c.path;
  }
}

struct ObjectCase {
  // The marker is -2 because -1 is itself tested as an index outside the array.
  int index;  // -2: GetObject of the path itself
  const char* path;
  const char* text;  // ToText of the new document
  int kind;          // its root's kind
};

// A missing value gives a document holding null, of kind 0, not the empty object a new document
// starts with.
TEST_P(QueryTest, GetObjectAndGetMemberCopyTheValue) {
  const ObjectCase cases[] = {
      {-2, "obj", "{\"b\":1,\"a\":2}", 4},
      {-2, "arr", "[1,\"two\",null,{\"k\":\"v\"},[5]]", 5},
      {-2, "name", "\"n\"", 6},
      {-2, "missing", "null", 0},
      {-2, "nul", "null", 0},
      {3, "arr", "{\"k\":\"v\"}", 4},
      {0, "arr", "1", 2},
      {9, "arr", "null", 0},
      {-1, "arr", "null", 0},
      {0, "obj", "null", 0},
  };
  for (const ObjectCase& c : cases) {
    const QString path = QString::fromUtf8(c.path);
    const 类_json copy = c.index == -2 ? doc_.GetObject(path) : doc_.GetMember(c.index, path);
    EXPECT_EQ(copy.ToText(), QString::fromUtf8(c.text)) << c.index << " " << c.path;
    EXPECT_EQ(copy.GetKind(), c.kind) << c.index << " " << c.path;
    EXPECT_NE(copy.GetScriptObject(), doc_.GetScriptObject());
  }
  // Independent both ways.
  类_json obj = doc_.GetObject(QStringLiteral("obj"));
  // Each side changes a different member: the copy gets b = 10 while the source keeps 1, and the
  // source gets a = 20 while the copy keeps 2.
  ASSERT_TRUE(obj.SetNumber(QStringLiteral("b"), 10));
  ASSERT_TRUE(doc_.SetNumber(QStringLiteral("obj.a"), 20));
  EXPECT_EQ(obj.ToText(), QStringLiteral("{\"b\":10,\"a\":2}"));
  EXPECT_EQ(doc_.GetJsonText(QStringLiteral("obj")), QStringLiteral("{\"b\":1,\"a\":20}"));
}

struct ValuesCase {
  const char* path;
  bool recursive;
  QStringList values;
};

// Nulls are left out. Without recursion containers are skipped, so arr gives 1 and two; with it
// their values appear in place, adding v and 5.
TEST_P(QueryTest, GetAllValues) {
  const ValuesCase cases[] = {
      {"arr", false, {"1", "two"}},  {"arr", true, {"1", "two", "v", "5"}},
      {"obj", true, {"1", "2"}},     {"empty", true, {}},
      {"missing", true, {}},         {"nul", true, {}},
      {"['dot.ted']", false, {"7"}},
  };
  for (const ValuesCase& c : cases) {
    QStringList values{QStringLiteral("earlier")};
    EXPECT_EQ(doc_.GetAllValues(values, QString::fromUtf8(c.path), c.recursive), c.values.size())
        << c.path;
    EXPECT_EQ(values, c.values) << c.path;
  }
  QStringList root;
  // Of the 16 root members, nul and the five containers arr, obj, empty, ea and dot.ted drop out,
  // leaving 10. The default call does not descend, or the values inside arr, obj and dot.ted would
  // be counted too.
  EXPECT_EQ(doc_.GetAllValues(root), 10);  // no nulls, no containers
  EXPECT_EQ(root.mid(0, 5), (QStringList{"n", "1.5", "3", "true", "false"}));
}

// A text that contains the separator comes apart into two values. Here the first element yields a
// and b, the null is dropped and 1 follows, which makes 3.
TEST_P(QueryTest, GetAllValuesSplitsAtItsSeparator) {
  类_json doc;
  ASSERT_TRUE(doc.解析(QStringLiteral("[\"a[2020年7月20日20时0分0秒]b\",null,1]")));
  QStringList values;
  EXPECT_EQ(doc.GetAllValues(values), 3);
  EXPECT_EQ(values, (QStringList{"a", "b", "1"}));
}

// A failed load leaves the document holding null, and queries on it still answer. Clear brings
// back the empty object.
TEST_P(QueryTest, KindsAfterClearAndFailedLoad) {
  类_json doc;
  EXPECT_EQ(doc.GetKind(), 4);
  EXPECT_EQ(doc.ToText(), QStringLiteral("{}"));
  ASSERT_FALSE(doc.解析(QStringLiteral("{")));
  EXPECT_EQ(doc.GetKind(), 0);
  EXPECT_EQ(doc.ToText(), QStringLiteral("null"));
  EXPECT_EQ(doc.GetCount(), 0);
  doc.Clear();
  EXPECT_EQ(doc.GetKind(), 4);
}

// Missing and null paths are included because a read must not create what it looks for. Comparing
// the whole text also catches a changed member order.
TEST_P(QueryTest, QueriesChangeNothing) {
  const QString before = doc_.ToText();
  QStringList list;
  for (const char* p : {"", "arr", "obj", "missing", "nul", "arr[3]"}) {
    const QString path = QString::fromUtf8(p);
    doc_.GetKind(path);
    doc_.取通用属性(path, false);
    doc_.GetMemberNames(list, path);
    doc_.GetCount(path);
    doc_.GetObject(path);
    doc_.GetMember(1, path);
    doc_.GetMemberText(1, path, false);
    doc_.GetNumber(path);
    doc_.GetAllValues(list, path, true);
  }
  EXPECT_EQ(doc_.ToText(), before);
}

TEST(QueryRouteTest, NativeRouteCompilesNoScriptForSimplePaths) {
  SetFastPathEnabled(true);
  类_json doc;
  ASSERT_TRUE(doc.解析(QString::fromUtf8(kDocument)));
  QStringList seen;
  // Installed after the load, so the list holds only scripts run by the queries below.
  doc.GetScriptObject()->SetObserver([&](const QString& script) { seen << script; });
  QStringList list;
  for (const char* p : {"name", "arr[3].k", "['first name']", "num"}) {
    const QString path = QString::fromUtf8(p);
    doc.GetKind(path);
    doc.取通用属性(path, true);
    doc.取通用属性(path, false);
    doc.GetNumber(path);
  }
  // Containers and missing values also for the operations that look inside.
  for (const char* p : {"", "arr", "arr[3]", "obj", "['dot.ted']", "missing", "nul.x"}) {
    const QString path = QString::fromUtf8(p);
    doc.GetKind(path);
    doc.取通用属性(path, true);
    doc.取通用属性(path, false);
    doc.GetMemberNames(list, path);
    doc.GetCount(path);
    doc.GetMemberText(0, path, false);
    doc.GetMemberText(1, path, true);
    doc.GetNumber(path);
    doc.GetJsonText(path);
    doc.GetAllValues(list, path, true);
    doc.Exists(path);
  }
  doc.ToText();
  EXPECT_TRUE(seen.isEmpty()) << seen.join(u'\n').toStdString();
  // The switch sends the same queries to the engine as script texts.
  SetFastPathEnabled(false);
  doc.GetKind(QStringLiteral("name"));
  SetFastPathEnabled(true);
  // The evaluated route asks twice, first for null or missing, then for the engine's type tag.
  // Finding both texts also proves that the observer works, without which the empty list above
  // would mean nothing.
  EXPECT_EQ(seen, (QStringList{"da.name != null", "Object.prototype.toString.call(da.name)"}));
}

}  // namespace

namespace {

// Values a caller's own script puts into the document are not JSON; whatever
// kind they get, both routes must give the same one.
TEST(QueryRouteTest, ValuesBuiltByScriptsGetTheSameKindBothWays) {
  类_json doc;
  // The closing true is the script's value, which the assertion needs. The member bare has no
  // prototype and so no toString of its own to call.
  ASSERT_TRUE(doc.GetScriptObject()->EvalBool(QStringLiteral(
      "da.boxed = new String('x'); da.number = new Number(1); da.flag = new Boolean(false);"
      "da.date = new Date(0); da.f = function () {}; da.bare = Object.create(null);"
      "da.re = /x/; da.err = new Error('e'); da.arr = [1]; da.sub = Object.create({}); true")));
  // (A Symbol.toStringTag that a script adds is the one thing the native route
  // does not see; no JSON value can carry one.)
  const QString paths[] = {"boxed", "number", "flag", "date", "f",
                           "bare",  "re",     "err",  "arr",  "sub"};
  // The native answer serves as the reference for the evaluated one; fixed kinds are checked only
  // after the loop.
  for (const QString& path : paths) {
    SetFastPathEnabled(true);
    const int native = doc.GetKind(path);
    const QString nativeText = doc.取通用属性(path, true);
    SetFastPathEnabled(false);
    EXPECT_EQ(doc.GetKind(path), native) << path.toStdString();
    EXPECT_EQ(doc.取通用属性(path, true), nativeText) << path.toStdString();
  }
  SetFastPathEnabled(true);
  // A boxed text carries the engine's String tag and counts as text. A date's tag matches none of
  // the kinds, and an object with an unusual prototype is still an object.
  EXPECT_EQ(doc.GetKind(QStringLiteral("boxed")), 6);
  EXPECT_EQ(doc.GetKind(QStringLiteral("date")), -1);
  EXPECT_EQ(doc.GetKind(QStringLiteral("sub")), 4);
}

}  // namespace
